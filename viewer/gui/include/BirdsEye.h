// The bird's-eye window: a small frame over a view that shows the whole page
// in a clone of the view's engine control and marks, with a tracker
// rectangle drawn over the clone, what the main view shows.
#pragma once

#include <afxwin.h>
#include <ctlbase.h>

class CDOLVControl;

#define IDR_BIRDSEYE 2015
// Commands of the window's menu.
#define ID_BIRDSEYE_BOX 2016
#define ID_BIRDSEYE_MOVE 2017
#define ID_BIRDSEYE_EXIT 2018
#define ID_OPTIONS_DYNAMIC 2019
// Posted to the view when the user closes the window (w 0, l 0).
#define WM_NYX_BIRDSEYECLOSED 1809

class CBird : public CFrameWnd {
 public:
  // Handle size of the tracker; the clone is inset by it on every side.
  static constexpr int kHandle = 7;

  CBird();
  ~CBird() override;
  // The client size for a page of width w and height h turned by rotation
  // degrees: 256 pixels along the longer side, the other side by the page's
  // aspect, each side at least 30 pixels (a flat page stays usable).
  static CSize ClientSizeFor(double w, double h, int rotation);
  // Makes the frame over the view: caption, system menu, sizing border and
  // minimise box; titled, at the view's (20, 20) with size 280 x 280; its
  // menu (resource 2015, when registered) translated. As a child of the
  // view the frame shows no menu bar; as a window the view owns (child
  // FALSE) its menu is its menu bar.
  BOOL CreateFor(CWnd* view, BOOL child = TRUE);
  // Sizes the frame to the page's aspect (256 pixels along the longer side),
  // clones the view's control (control id 99) into it, shows the whole page
  // and marks the main view's rectangle.
  BOOL Open(CDOLVControl* mainControl, CWnd* view);
  // Moves the rectangle to a world range (by default the main control's
  // view), clipped to the clone, and repaints around the old and the new one.
  void UpdateViewRect(const tagPAN_Rect* range = nullptr);
  // Shows the rectangle (clone client coordinates) in the main view.
  void ApplyTrackerRect(const RECT& rect);
  void OnViewRotated(int angle);
  void OnViewFlipped(int flip);
  void SetInvert(BOOL on);
  void SetContrast(int value);
  CDOLVControl* GetClone() const { return m_pClone; }
  // The rectangle of the main view in the clone's client coordinates.
  const RECT& GetViewRect() const { return m_viewRect; }
  BOOL IsDynamic() const { return m_bDynamic; }
  BOOL m_bOpen = FALSE;
  HMENU GetFrameMenu() const { return m_hMenuDefault; }

  // Shows the whole page in the clone again and marks the view on it.
  void ShowWholePage();

  // Tracker parts under a point of the frame's client area: 0-3 the corner
  // handles (top-left, top-right, bottom-right, bottom-left), 4-7 the edge
  // handles (top, right, bottom, left), 8 inside, -1 none.
  int HitTest(CPoint point) const;
  // Keeps a rectangle's height / width ratio while a handle drags it.
  static void AdjustRect(int handle, double aspect, RECT& rect);
  // While the view follows a drag: at most one update each 200 ms (shared
  // by all windows) but the last.
  static constexpr DWORD kDynamicPeriod = 200;
  BOOL IsDragging() const { return m_nHandle >= 0; }

 protected:
  // The frame's rectangle where SetWindowPos places it.
  CRect FrameInParent() const;
  // Places the clone in the client area, inset by the handle size.
  void PlaceClone(int cx, int cy);
  // The tracker over the clone's picture, on the device context it painted.
  void DrawTracker(HDC dc) const;
  afx_msg void OnSize(UINT type, int cx, int cy);
  // Over the frame or the clone: the cursor of the tracker part under the
  // pointer (none: the arrow); elsewhere the framework's.
  afx_msg BOOL OnSetCursor(CWnd* wnd, UINT hit, UINT message);
  // With a clone: the client area in the clone's background colour and the
  // tracker over it.
  afx_msg BOOL OnEraseBkgnd(CDC* dc);
  afx_msg void OnSysCommand(UINT id, LPARAM l);
  afx_msg void OnLButtonDblClk(UINT flags, CPoint point);
  afx_msg void OnLButtonDown(UINT flags, CPoint point);
  afx_msg void OnMouseMove(UINT flags, CPoint point);
  afx_msg void OnLButtonUp(UINT flags, CPoint point);
  afx_msg void OnBox();
  afx_msg void OnMove();
  // Starts dragging a handle from a point of the frame's client area.
  void BeginDrag(int handle, CPoint point);
  void DragTo(CPoint point);
  // The drag changed the rectangle: the main view follows in dynamic mode.
  void OnChangedRect();
  afx_msg LRESULT OnClonePainted(WPARAM w, LPARAM l);
  afx_msg void OnExit();
  afx_msg void OnDynamic();
  afx_msg void OnUpdateDynamic(CCmdUI* ui);
  void Hide();
  void PostNcDestroy() override {}  // the view deletes the window object
  DECLARE_MESSAGE_MAP()

  CDOLVControl* m_pMain = nullptr;
  CDOLVControl* m_pClone = nullptr;
  CWnd* m_pView = nullptr;
  RECT m_viewRect{};
  BOOL m_bDynamic = FALSE;
  int m_nHandle = -1;
  double m_dAspect = 0;
  RECT m_dragStart{};
  CPoint m_ptStart, m_ptLast;
  BOOL m_bFinished = TRUE;
  static DWORD s_lastDynamic;
};
