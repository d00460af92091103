// An owner-drawn push button shaped by a region: several of them cut one
// picture into buttons. Three looks (normal, hover, pressed), repeats its
// command while held, and writes its help text into the parent's status field.
#pragma once

#include <afxwin.h>

// The parent's status field the help texts go to.
#define IDC_UNIBUTTON_STATUS 5288

class CUniButton : public CButton {
 public:
  CUniButton();
  ~CUniButton() override;

  // The three source pictures (not owned); before Create.
  void SetStateBitmaps(HBITMAP normal, HBITMAP hover, HBITMAP pressed);
  // Creates the button over the region's bounding box from (0, 0); the region
  // is copied, the given handle stays the caller's. The picture is drawn at
  // (x, y) of the client area. Returns 1.
  BOOL Create(LPCSTR caption, DWORD style, int x, int y, HRGN region, CWnd* parent, UINT id);
  using CButton::Create;

  void BuildStateBitmaps();
  void TrackHover(int x, int y);
  BOOL IsHover() const { return m_bHover; }
  BOOL IsPressed() const { return m_bPressed; }
  POINT GetRegionCentre() const { return m_centre; }

  static constexpr UINT kRepeatTimer = 3000;
  static constexpr UINT kRepeatPeriod = 150;
  // The step-size buttons: one click per press, never the hover look.
  static bool IsStepSize(UINT id) { return id == 10006 || id == 10015; }
  static bool Repeats(UINT id) { return id >= 10000 && id <= 10015 && !IsStepSize(id); }

 protected:
  void PreSubclassWindow() override;
  LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  void DrawItem(LPDRAWITEMSTRUCT dis) override;
  afx_msg BOOL OnEraseBkgnd(CDC* pDC);
  afx_msg void OnMouseMove(UINT nFlags, CPoint point);
  afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
  afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
  afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
  afx_msg void OnTimer(UINT_PTR nIDEvent);
  DECLARE_MESSAGE_MAP()

 private:
  void SetStatus(const CString& text);
  void StopRepeat();
  bool InRegion(int x, int y) const;
  void RedrawNow();

  POINT m_origin{0, 0};
  HBITMAP m_source[3] = {};  // normal, hover, pressed
  UINT_PTR m_nTimer = 0;
  HBITMAP m_normal = nullptr, m_pressed = nullptr, m_hover = nullptr, m_normal2 = nullptr;
  POINT m_centre{0, 0};
  BOOL m_bPressed = FALSE, m_bHover = FALSE, m_bCaptured = FALSE;
  HRGN m_region = nullptr;
  BOOL m_bPending = TRUE;
};
