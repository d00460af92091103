// The colour chooser of the 3D view's colour command: the colour dialog on
// its own template, with a reset button that asks for the model's own
// colours instead of a colour.
#pragma once

#include <afxdlgs.h>

#define IDD_3DENTITYCOLOR 1120
#define IDC_3DENTITYCOLOR_RESET 1039

class CColorEntity : public CColorDialog {
  DECLARE_DYNAMIC(CColorEntity)
 public:
  CColorEntity(COLORREF initial = 0, DWORD flags = 0, CWnd* parent = nullptr);
  ~CColorEntity() override = default;
  BOOL OnInitDialog() override;
  // Set when the dialog ended through the reset button.
  BOOL IsResetRequested() const { return m_bReset; }
  // What the view writes: -1 after a reset, else the chosen colour.
  COLORREF GetResultColor() const { return m_bReset ? COLORREF(-1) : GetColor(); }

 protected:
  afx_msg void OnReset();
  afx_msg void OnSize(UINT type, int cx, int cy);
  DECLARE_MESSAGE_MAP()

  BYTE m_bReset = 0;
  BYTE m_bInitialised = 0;
};
