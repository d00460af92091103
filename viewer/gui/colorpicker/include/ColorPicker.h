// The colour button of the viewer's dialogs, its popup palette and the
// translated colour dialog behind the palette's other-colour button.
#pragma once

#include <afxdlgs.h>
#include <afxwin.h>
#include <bcgpcolorbar.h>

// The popup's answer to its owner (posted, w = colour or -1, l = 0) and the
// picker's to its parent (sent, w = colour or -1, l = the picker's id).
#define WM_NYX_COLORPICKED 2025

class CColorBarNyx : public CBCGPColorBar {
 public:
  CColorBarNyx() = default;
  BOOL OpenColorDialog(const COLORREF colorDefault, COLORREF& colorRes) override;
  // 0 while the custom colour dialog is open, so the popup stays.
  int m_bCloseOnFocusLoss = 1;
};

class CNyxColorPopup : public CWnd {
 public:
  // Creates and shows the popup at screen point (x, y); the owner receives
  // WM_NYX_COLORPICKED and deletes the object afterwards.
  CNyxColorPopup(CWnd* pOwner, int x, int y, COLORREF color);
  ~CNyxColorPopup() override;
  COLORREF GetColor() const { return m_color; }
  CColorBarNyx& GetPalette() { return m_palette; }

 protected:
  afx_msg void OnClose();
  afx_msg void OnKillFocus(CWnd* pNewWnd);
  afx_msg void OnColorChosen();
  DECLARE_MESSAGE_MAP()

  void Answer(COLORREF color);

  CWnd* m_pOwner;
  CColorBarNyx m_palette;
  CStatic m_placeholder;
  COLORREF m_color;
  bool m_bAnswered = false;
};

class CColorPicker : public CButton {
 public:
  CColorPicker() = default;
  ~CColorPicker() override;
  void SetColor(COLORREF color) { m_color = color; }
  COLORREF GetColor() const { return m_color; }
  CNyxColorPopup* GetPopup() const { return m_pPopup; }
  void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) override;

 protected:
  void PreSubclassWindow() override;
  afx_msg void OnClicked();
  afx_msg LRESULT OnColorPicked(WPARAM wParam, LPARAM lParam);
  DECLARE_MESSAGE_MAP()

  CNyxColorPopup* m_pPopup = nullptr;
  COLORREF m_color = 255;
};

class CTraColorDialog : public CColorDialog {
 public:
  explicit CTraColorDialog(COLORREF clrInit = 0, DWORD dwFlags = 0, CWnd* pParentWnd = nullptr);
  BOOL OnInitDialog() override;

 protected:
  afx_msg void OnSize(UINT nType, int cx, int cy);
  DECLARE_MESSAGE_MAP()
  int m_bInitialised = 0;
};
