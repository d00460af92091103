// The magnifier of a 2D view: a glass that follows the pointer (mode 0) or
// a window showing the part around a centre point the view sets (mode 1),
// both three times larger, rendered by the view's engine control into an
// off-screen picture larger than what is shown so that small moves only copy.
#pragma once

#include <afxwin.h>

class IPanConvertView;

class CMagnifyWnd : public CWnd {
 public:
  explicit CMagnifyWnd(int mode);
  ~CMagnifyWnd() override;

  // Creates the window over the source window (owner: the view's outside
  // interface); size 16 for a width or height of 0 or less; oversampling
  // from n (odd, 1 to 9).
  BOOL Create(IPanConvertView* owner, CWnd* source, int width, int height, DWORD style, double zoom, int n);
  // Centres the window on (x, y) (the parent's coordinates: the screen for
  // a popup), keeping its size.
  void MoveCenterTo(int x, int y, BOOL repaint);
  // The window mode's source centre (view client pixels).
  void SetCenter(int x, int y) { m_center = POINT{x, y}; }
  POINT GetCenter() const { return m_center; }
  int GetKind() const { return m_nMode; }
  double GetZoom() const { return m_dZoom; }
  int GetOversampling() const { return m_nOversampling; }
  static int OversamplingFor(int n);
  // The source rectangle shown now (view client pixels).
  RECT GetSourceRect() const;
  // Forgets the picture rendered for the source (the view changed under
  // it): the next paint renders again.
  void EmptySource() { m_cached = RECT{}; }
  BOOL HasRenderedSource() const { return !::IsRectEmpty(&m_cached); }

 protected:
  afx_msg void OnPaint();
  afx_msg BOOL OnEraseBkgnd(CDC*) { return TRUE; }
  afx_msg void OnMouseMove(UINT flags, CPoint point);
  afx_msg void OnLButtonUp(UINT flags, CPoint point);
  afx_msg void OnSize(UINT type, int cx, int cy);
  // Sized between 64 x 64 and 256 x 256; maximised 256 x 256 at (0, 0).
  afx_msg void OnGetMinMaxInfo(MINMAXINFO* info);
  afx_msg void OnSysCommand(UINT id, LPARAM l);
  afx_msg void OnExit();
  void PostNcDestroy() override {}
  DECLARE_MESSAGE_MAP()

 private:
  void Render(const RECT& source);

  int m_nMode;
  int m_nWidth = 16, m_nHeight = 16;
  CWnd* m_pSource = nullptr;
  IPanConvertView* m_pOwner = nullptr;
  double m_dZoom = 1;
  RECT m_cached{};
  POINT m_anchor{};
  HBITMAP m_hPicture = nullptr;
  int m_nOversampling = 1;
  POINT m_center{};
};
