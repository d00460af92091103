// The bird's-eye window: a small frame over a view that shows the whole page
// in a clone of the view's engine control and keeps, in the clone's client
// coordinates, the rectangle of what the main view shows.
#pragma once

#include <afxwin.h>
#include <ctlbase.h>

class CDOLVControl;

#define IDR_BIRDSEYE 2015
// Posted to the view when the user closes the window (w 0, l 0).
#define WM_NYX_BIRDSEYECLOSED 1809

class CBird : public CFrameWnd {
 public:
  CBird();
  ~CBird() override;
  // Makes the frame as a child of the view: caption, system menu, sizing
  // border and minimise box; titled, at (20, 20) with size 280 x 280.
  BOOL CreateFor(CWnd* view);
  // Clones the view's control (control id 99) and shows the whole page in it.
  BOOL Open(CDOLVControl* mainControl, CWnd* view);
  // The rectangle of a world range (by default the main control's view) in
  // the clone's client coordinates.
  void UpdateViewRect(const tagPAN_Rect* range = nullptr);
  void OnViewRotated(int angle);
  void OnViewFlipped(int flip);
  void SetInvert(BOOL on);
  void SetContrast(int value);
  CDOLVControl* GetClone() const { return m_pClone; }
  const RECT& GetViewRect() const { return m_viewRect; }
  BOOL m_bOpen = FALSE;

 protected:
  void ShowWholePage();
  afx_msg void OnSize(UINT type, int cx, int cy);
  afx_msg void OnSysCommand(UINT id, LPARAM l);
  void PostNcDestroy() override {}  // the view deletes the window object
  DECLARE_MESSAGE_MAP()

  CDOLVControl* m_pMain = nullptr;
  CDOLVControl* m_pClone = nullptr;
  CWnd* m_pView = nullptr;
  RECT m_viewRect{};
};
