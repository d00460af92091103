// Graphic objects and device contexts over the drawing stand-in.
#include "pch.h"

#include <unordered_map>

// Wraps drawing handles in C++ objects and forwards drawing calls to the global functions. A
// wrapper takes a handle through Attach, which refuses null or a second one, and frees whatever it
// still holds when destroyed. Handles returned by a selection or query go through FromHandle,
// which keeps one temporary wrapper per handle in per-thread maps until DeleteTempMap or the end
// of the thread. Temporaries do not own their handles, so these are nulled before the wrapper is
// deleted. The window contexts near the end follow the same rule: they empty themselves before the
// base destructor runs, because their handles are released, not deleted.
IMPLEMENT_DYNCREATE(CGdiObject, CObject)
IMPLEMENT_DYNAMIC(CPen, CGdiObject)
IMPLEMENT_DYNAMIC(CBrush, CGdiObject)
IMPLEMENT_DYNAMIC(CFont, CGdiObject)
IMPLEMENT_DYNAMIC(CBitmap, CGdiObject)
IMPLEMENT_DYNAMIC(CRgn, CGdiObject)
IMPLEMENT_DYNCREATE(CDC, CObject)

namespace {

// Wrappers of handles this framework did not create; one per handle.
template <class H, class W>
struct TempObjects {
  // Owns the wrappers but not the handles they point at.
  std::unordered_map<H, W*> map;
  ~TempObjects() { Clear(); }
  void Clear() {
    for (auto& [h, w] : map) Release(w);
    map.clear();
  }
  static void Release(CGdiObject* w) {
    // Null the handle first: the destructor calls DeleteObject, which would otherwise destroy an
    // object that belongs to someone else.
    w->m_hObject = nullptr;
    delete w;
  }
  static void Release(CDC* w) {
    // ~CDC looks at m_hDC alone, so clearing this one is enough to keep DeleteDC from running.
    w->m_hDC = nullptr;
    delete w;
  }
};

// Each thread has its own map, so two threads asking for the same handle get different wrappers,
// and clearing one thread's map leaves the other's pointers valid.
TempObjects<HGDIOBJ, CGdiObject>& TempGdi() {
  thread_local TempObjects<HGDIOBJ, CGdiObject> t;
  return t;
}
TempObjects<HDC, CDC>& TempDCs() {
  thread_local TempObjects<HDC, CDC> t;
  return t;
}

// The wrapper class that matches the kind of object behind a handle, so that a
// temporary CFont* really is a CFont.
CGdiObject* NewWrapper(HGDIOBJ h) {
  // The typed SelectObject overloads cast the result without a check, so every kind they can
  // return needs its own case here. Both pen kinds share CPen; an unknown kind gets the plain base
  // class.
  switch (::GetObjectType(h)) {
    case OBJ_PEN:
    case OBJ_EXTPEN: return new CPen;
    case OBJ_BRUSH: return new CBrush;
    case OBJ_FONT: return new CFont;
    case OBJ_BITMAP: return new CBitmap;
    case OBJ_REGION: return new CRgn;
    default: return new CGdiObject;
  }
}

}  // namespace

// CGdiObject -------------------------------------------------------------------------

CGdiObject::~CGdiObject() { DeleteObject(); }

// Only temporaries are searched. A handle held by a CPen of the program still gets a second
// wrapper here, so compare handles, not pointers. The map keeps ownership of the result: callers
// must neither delete it nor hold it past DeleteTempMap.
CGdiObject* CGdiObject::FromHandle(HGDIOBJ hObject) {
  if (!hObject) return nullptr;
  auto& temps = TempGdi().map;
  auto it = temps.find(hObject);
  if (it != temps.end()) return it->second;
  CGdiObject* p = NewWrapper(hObject);
  p->m_hObject = hObject;
  temps[hObject] = p;
  return p;
}

void CGdiObject::DeleteTempMap() { TempGdi().Clear(); }

// On FALSE the wrapper keeps what it held before and has taken nothing over.
BOOL CGdiObject::Attach(HGDIOBJ hObject) {
  if (!hObject || m_hObject) return FALSE;
  m_hObject = hObject;
  return TRUE;
}

HGDIOBJ CGdiObject::Detach() {
  HGDIOBJ h = m_hObject;
  m_hObject = nullptr;
  return h;
}

// Detach runs before the handle is destroyed, so the wrapper is empty whatever the result. A
// second call, or the destructor after an explicit call, then finds null and does nothing.
BOOL CGdiObject::DeleteObject() {
  if (!m_hObject) return FALSE;
  return ::DeleteObject(Detach());
}

int CGdiObject::GetObject(int nCount, LPVOID lpObject) const { return ::GetObject(m_hObject, nCount, lpObject); }

BOOL CGdiObject::CreateStockObject(int nIndex) { return Attach(::GetStockObject(nIndex)); }

// A constructor returns no result: if creation fails the pen simply stays without a handle.
CPen::CPen(int nPenStyle, int nWidth, COLORREF crColor) { CreatePen(nPenStyle, nWidth, crColor); }
BOOL CPen::CreatePen(int nPenStyle, int nWidth, COLORREF crColor) {
  return Attach(::CreatePen(nPenStyle, nWidth, crColor));
}

CBrush::CBrush(COLORREF crColor) { CreateSolidBrush(crColor); }
BOOL CBrush::CreateSolidBrush(COLORREF crColor) { return Attach(::CreateSolidBrush(crColor)); }
// The system colour is read once, now; a later change of the colour scheme does not reach this
// brush.
BOOL CBrush::CreateSysColorBrush(int nIndex) { return Attach(::CreateSolidBrush(::GetSysColor(nIndex))); }

BOOL CFont::CreateFontIndirect(const LOGFONT* lpLogFont) { return Attach(::CreateFontIndirect(lpLogFont)); }

// The device context is ignored: the size is always worked out for 96 pixels per inch.
BOOL CFont::CreatePointFont(int nPointSize, LPCSTR lpszFaceName, CDC*) {
  LOGFONT lf{};
  // nPointSize is in tenths of a point, 720 to the inch, and 360 is half the divisor, for
  // rounding. A size of 90 gives -(8640 + 360) / 720 = -12.5, cut towards zero to -12. The
  // negative sign asks for character height rather than cell height.
  lf.lfHeight = -(nPointSize * 96 + 360) / 720;
  lf.lfWeight = FW_NORMAL;
  lf.lfCharSet = DEFAULT_CHARSET;
  // strncpy does not terminate a name that fills its limit; the zeroed structure supplies the
  // final zero. A null name leaves the face empty.
  if (lpszFaceName) strncpy(lf.lfFaceName, lpszFaceName, LF_FACESIZE - 1);
  return CreateFontIndirect(&lf);
}

int CFont::GetLogFont(LOGFONT* pLogFont) const { return GetObject(sizeof(LOGFONT), pLogFont); }

BOOL CBitmap::CreateBitmap(int nWidth, int nHeight, UINT nPlanes, UINT nBitcount, const void* lpBits) {
  return Attach(::CreateBitmap(nWidth, nHeight, nPlanes, nBitcount, lpBits));
}

BOOL CBitmap::CreateCompatibleBitmap(CDC* pDC, int nWidth, int nHeight) {
  return Attach(::CreateCompatibleBitmap(pDC->GetSafeHdc(), nWidth, nHeight));
}

int CBitmap::GetBitmap(BITMAP* pBitMap) const { return GetObject(sizeof(BITMAP), pBitMap); }

// The size comes from the bitmap's own description, in pixels. With no bitmap attached or a failed
// query the result is a default CSize.
CSize CBitmap::GetBitmapDimension() const {
  BITMAP bm{};
  if (!GetBitmap(&bm)) return CSize();
  return CSize(bm.bmWidth, bm.bmHeight);
}

BOOL CRgn::CreateRectRgn(int x1, int y1, int x2, int y2) { return Attach(::CreateRectRgn(x1, y1, x2, y2)); }
BOOL CRgn::CreateRectRgnIndirect(LPCRECT r) { return Attach(::CreateRectRgnIndirect(r)); }

// CDC --------------------------------------------------------------------------------

CDC::~CDC() {
  // DeleteDC suits contexts made by CreateCompatibleDC. A wrapper around a window's context must
  // be emptied before it gets here.
  if (m_hDC) ::DeleteDC(Detach());
}

CDC* CDC::FromHandle(HDC hDC) {
  if (!hDC) return nullptr;
  auto& temps = TempDCs().map;
  auto it = temps.find(hDC);
  if (it != temps.end()) return it->second;
  CDC* p = new CDC;
  // Both handles name the same context; Attach and Detach also change them together.
  p->m_hDC = p->m_hAttribDC = hDC;
  temps[hDC] = p;
  return p;
}

void CDC::DeleteTempMap() { TempDCs().Clear(); }

BOOL CDC::Attach(HDC hDC) {
  if (!hDC || m_hDC) return FALSE;
  m_hDC = m_hAttribDC = hDC;
  return TRUE;
}

HDC CDC::Detach() {
  HDC h = m_hDC;
  m_hDC = m_hAttribDC = nullptr;
  return h;
}

// A null device context asks for one compatible with the screen.
BOOL CDC::CreateCompatibleDC(CDC* pDC) { return Attach(::CreateCompatibleDC(pDC ? pDC->GetSafeHdc() : nullptr)); }

BOOL CDC::DeleteDC() {
  if (!m_hDC) return FALSE;
  return ::DeleteDC(Detach());
}

CWnd* CDC::GetWindow() const { return CWnd::FromHandle(::WindowFromDC(m_hDC)); }

int CDC::SaveDC() { return ::SaveDC(m_hDC); }
BOOL CDC::RestoreDC(int nSavedDC) { return ::RestoreDC(m_hDC, nSavedDC); }
int CDC::GetDeviceCaps(int nIndex) const { return ::GetDeviceCaps(m_hDC, nIndex); }

// Returns the object that was selected before, as a temporary wrapper, or null if the selection
// failed.
CGdiObject* CDC::SelectStockObject(int nIndex) {
  return CGdiObject::FromHandle(::SelectObject(m_hDC, ::GetStockObject(nIndex)));
}
HGDIOBJ CDC::SelectObject(HGDIOBJ hObject) { return ::SelectObject(m_hDC, hObject); }
// A null p selects nothing and returns null. Otherwise keep the returned object and select it back
// before p is destroyed, since a drawing object must not be deleted while a context uses it.
CGdiObject* CDC::SelectObject(CGdiObject* p) {
  return p ? CGdiObject::FromHandle(SelectObject(p->GetSafeHandle())) : nullptr;
}
// Selecting a pen hands back the previous pen, and NewWrapper makes a CPen for it, which is what
// makes this cast valid. The brush, font and bitmap overloads rely on the same match.
CPen* CDC::SelectObject(CPen* p) { return (CPen*)CGdiObject::FromHandle(SelectObject(p->GetSafeHandle())); }
CBrush* CDC::SelectObject(CBrush* p) { return (CBrush*)CGdiObject::FromHandle(SelectObject(p->GetSafeHandle())); }
CFont* CDC::SelectObject(CFont* p) { return (CFont*)CGdiObject::FromHandle(SelectObject(p->GetSafeHandle())); }
CBitmap* CDC::SelectObject(CBitmap* p) {
  return (CBitmap*)CGdiObject::FromHandle(SelectObject(p->GetSafeHandle()));
}
CFont* CDC::GetCurrentFont() const { return (CFont*)CGdiObject::FromHandle(::GetCurrentObject(m_hDC, OBJ_FONT)); }

COLORREF CDC::SetTextColor(COLORREF c) { return ::SetTextColor(m_hDC, c); }
COLORREF CDC::GetTextColor() const { return ::GetTextColor(m_hDC); }
COLORREF CDC::SetBkColor(COLORREF c) { return ::SetBkColor(m_hDC, c); }
COLORREF CDC::GetBkColor() const { return ::GetBkColor(m_hDC); }
int CDC::SetBkMode(int nBkMode) { return ::SetBkMode(m_hDC, nBkMode); }
int CDC::SetROP2(int nDrawMode) { return ::SetROP2(m_hDC, nDrawMode); }

CPoint CDC::MoveTo(int x, int y) {
  // Zeroed so that the result is defined even if the call fails.
  POINT old{};
  ::MoveToEx(m_hDC, x, y, &old);
  return CPoint(old);
}
BOOL CDC::LineTo(int x, int y) { return ::LineTo(m_hDC, x, y); }
BOOL CDC::Rectangle(int x1, int y1, int x2, int y2) { return ::Rectangle(m_hDC, x1, y1, x2, y2); }
BOOL CDC::Ellipse(int x1, int y1, int x2, int y2) { return ::Ellipse(m_hDC, x1, y1, x2, y2); }
BOOL CDC::Polygon(const POINT* p, int n) { return ::Polygon(m_hDC, p, n); }
BOOL CDC::Polyline(const POINT* p, int n) { return ::Polyline(m_hDC, p, n); }
void CDC::FillRect(LPCRECT r, CBrush* b) { ::FillRect(m_hDC, r, (HBRUSH)b->GetSafeHandle()); }
void CDC::FrameRect(LPCRECT r, CBrush* b) { ::FrameRect(m_hDC, r, (HBRUSH)b->GetSafeHandle()); }
void CDC::FillSolidRect(LPCRECT r, COLORREF c) { ::FillSolidRect(m_hDC, r, c); }
void CDC::FillSolidRect(int x, int y, int cx, int cy, COLORREF c) {
  // Turns a size into edges: x = 10 with cx = 5 gives left 10 and right 15.
  RECT r{x, y, x + cx, y + cy};
  ::FillSolidRect(m_hDC, &r, c);
}
void CDC::Draw3dRect(LPCRECT r, COLORREF tl, COLORREF br) { ::Draw3dRect(m_hDC, r, tl, br); }
void CDC::Draw3dRect(int x, int y, int cx, int cy, COLORREF tl, COLORREF br) {
  RECT r{x, y, x + cx, y + cy};
  ::Draw3dRect(m_hDC, &r, tl, br);
}
BOOL CDC::DrawEdge(LPRECT r, UINT nEdge, UINT nFlags) { return ::DrawEdge(m_hDC, r, nEdge, nFlags); }
BOOL CDC::DrawFrameControl(LPRECT r, UINT nType, UINT nState) { return ::DrawFrameControl(m_hDC, r, nType, nState); }
void CDC::DrawFocusRect(LPCRECT r) { ::DrawFocusRect(m_hDC, r); }
BOOL CDC::PatBlt(int x, int y, int w, int h, DWORD rop) { return ::PatBlt(m_hDC, x, y, w, h, rop); }
BOOL CDC::BitBlt(int x, int y, int w, int h, CDC* src, int xs, int ys, DWORD rop) {
  return ::BitBlt(m_hDC, x, y, w, h, src->GetSafeHdc(), xs, ys, rop);
}
BOOL CDC::StretchBlt(int x, int y, int w, int h, CDC* src, int xs, int ys, int ws, int hs, DWORD rop) {
  return ::StretchBlt(m_hDC, x, y, w, h, src->GetSafeHdc(), xs, ys, ws, hs, rop);
}

BOOL CDC::TextOut(int x, int y, LPCSTR s, int n) { return ::TextOut(m_hDC, x, y, s, n); }
BOOL CDC::TextOut(int x, int y, const CString& s) { return ::TextOut(m_hDC, x, y, s, s.GetLength()); }
int CDC::DrawText(LPCSTR s, int n, LPRECT r, UINT f) { return ::DrawText(m_hDC, s, n, r, f); }
int CDC::DrawText(const CString& s, LPRECT r, UINT f) { return ::DrawText(m_hDC, s, s.GetLength(), r, f); }
CSize CDC::GetTextExtent(LPCSTR s, int n) const {
  SIZE sz{};
  ::GetTextExtentPoint32(m_hDC, s, n, &sz);
  return CSize(sz);
}
CSize CDC::GetTextExtent(const CString& s) const { return GetTextExtent(s, s.GetLength()); }
BOOL CDC::GetTextMetrics(LPTEXTMETRIC tm) const { return ::GetTextMetrics(m_hDC, tm); }
int CDC::IntersectClipRect(int x1, int y1, int x2, int y2) { return ::IntersectClipRect(m_hDC, x1, y1, x2, y2); }
int CDC::IntersectClipRect(LPCRECT r) { return IntersectClipRect(r->left, r->top, r->right, r->bottom); }
int CDC::ExcludeClipRect(int x1, int y1, int x2, int y2) { return ::ExcludeClipRect(m_hDC, x1, y1, x2, y2); }
int CDC::GetClipBox(LPRECT r) const { return ::GetClipBox(m_hDC, r); }
// A null region removes the clipping instead of setting an empty one.
int CDC::SelectClipRgn(CRgn* pRgn) { return ::SelectClipRgn(m_hDC, pRgn ? (HRGN)*pRgn : nullptr); }

// Window device contexts -------------------------------------------------------------------

CPaintDC::CPaintDC(CWnd* pWnd) : m_ps{}, m_hWnd(pWnd->GetSafeHwnd()) { Attach(::BeginPaint(m_hWnd, &m_ps)); }
CPaintDC::~CPaintDC() {
  // EndPaint gives the context back, so the wrapper lets go first; ~CDC would otherwise call
  // DeleteDC on it.
  Detach();
  ::EndPaint(m_hWnd, &m_ps);
}

CClientDC::CClientDC(CWnd* pWnd) : m_hWnd(pWnd->GetSafeHwnd()) { Attach(::GetDC(m_hWnd)); }
// Detach supplies the handle and empties the wrapper in one step, so the base destructor has
// nothing left to delete.
CClientDC::~CClientDC() { ::ReleaseDC(m_hWnd, Detach()); }

// Unlike CClientDC this covers the whole window, frame and caption included.
CWindowDC::CWindowDC(CWnd* pWnd) : m_hWnd(pWnd->GetSafeHwnd()) { Attach(::GetWindowDC(m_hWnd)); }
CWindowDC::~CWindowDC() { ::ReleaseDC(m_hWnd, Detach()); }

// Fonts and device contexts of CWnd --------------------------------------------------------

CFont* CWnd::GetFont() const { return CFont::FromHandle((HFONT)SendMessage(WM_GETFONT)); }
// The window receives only the handle, so pFont has to stay alive as long as the window draws with
// it.
void CWnd::SetFont(CFont* pFont, BOOL bRedraw) { SendMessage(WM_SETFONT, (WPARAM)pFont->GetSafeHandle(), bRedraw); }
// Pair with ReleaseDC. Clearing the temporary map drops the wrapper but does not release the
// context itself.
CDC* CWnd::GetDC() { return CDC::FromHandle(::GetDC(m_hWnd)); }
CDC* CWnd::GetWindowDC() { return CDC::FromHandle(::GetWindowDC(m_hWnd)); }
int CWnd::ReleaseDC(CDC* pDC) {
  if (!pDC) return 0;
  // Read now, because pDC may be deleted before the handle is released.
  HDC h = pDC->m_hDC;
  auto& temps = TempDCs().map;
  auto it = temps.find(h);
  // Delete only a wrapper the map made. A CDC that belongs to the caller is not in the map and is
  // left alone.
  if (it != temps.end() && it->second == pDC) {
    // The entry goes before the object does; otherwise the next Clear would release a deleted
    // wrapper.
    temps.erase(it);
    pDC->m_hDC = pDC->m_hAttribDC = nullptr;
    delete pDC;
  }
  return ::ReleaseDC(m_hWnd, h);
}
