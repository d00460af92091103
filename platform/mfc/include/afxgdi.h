// Graphic objects and device contexts of the framework, over the drawing
// stand-in (platform/gdi). Included by afxwin.h.
#pragma once

#include <wingdi.h>

// Wraps drawing handles and device contexts in classes whose methods follow the C drawing
// functions. CGdiObject holds one handle, and the pen, brush, font, bitmap, palette and region
// classes add typed creation and conversion but no fields of their own. A CDC draws with the
// objects selected into it, so the usual order is to create an object, select it, draw, and select
// the previous one back before the new one is deleted. The window classes at the end tie a context
// to a window and remember its handle until destruction.
class CWnd;

// FromHandle of the classes below hands out temporary wrappers for handles the
// framework does not own; the idle pass drops them (as it drops temporary
// windows), so callers must not keep them.
class AFX_EXT_CLASS CGdiObject : public CObject {
  DECLARE_DYNCREATE(CGdiObject)
 public:
  CGdiObject() = default;
  ~CGdiObject() override;
  // Null means nothing is attached, which is how a default-constructed wrapper starts.
  HGDIOBJ m_hObject = nullptr;
  operator HGDIOBJ() const { return this ? m_hObject : nullptr; }
  HGDIOBJ GetSafeHandle() const { return this ? m_hObject : nullptr; }
  static CGdiObject* FromHandle(HGDIOBJ hObject);
  static void DeleteTempMap();
  BOOL Attach(HGDIOBJ hObject);
  // After this the caller holds the handle and has to see to its deletion.
  HGDIOBJ Detach();
  BOOL DeleteObject();
  int GetObject(int nCount, LPVOID lpObject) const;
  BOOL CreateStockObject(int nIndex);
};

class AFX_EXT_CLASS CPen : public CGdiObject {
  DECLARE_DYNAMIC(CPen)
 public:
  CPen() = default;
  CPen(int nPenStyle, int nWidth, COLORREF crColor);
  operator HPEN() const { return (HPEN)GetSafeHandle(); }
  static CPen* FromHandle(HPEN hPen) { return (CPen*)CGdiObject::FromHandle(hPen); }
  BOOL CreatePen(int nPenStyle, int nWidth, COLORREF crColor);
};

class AFX_EXT_CLASS CBrush : public CGdiObject {
  DECLARE_DYNAMIC(CBrush)
 public:
  CBrush() = default;
  // Explicit because COLORREF is a plain integer: otherwise any number passed where a CBrush is
  // expected would quietly become a brush.
  explicit CBrush(COLORREF crColor);
  operator HBRUSH() const { return (HBRUSH)GetSafeHandle(); }
  static CBrush* FromHandle(HBRUSH hBrush) { return (CBrush*)CGdiObject::FromHandle(hBrush); }
  BOOL CreateSolidBrush(COLORREF crColor);
  BOOL CreateSysColorBrush(int nIndex);
};

class AFX_EXT_CLASS CFont : public CGdiObject {
  DECLARE_DYNAMIC(CFont)
 public:
  operator HFONT() const { return (HFONT)GetSafeHandle(); }
  static CFont* FromHandle(HFONT hFont) { return (CFont*)CGdiObject::FromHandle(hFont); }
  BOOL CreateFontIndirect(const LOGFONT* lpLogFont);
  // nPointSize in tenths of a point, at 96 pixels per inch.
  BOOL CreatePointFont(int nPointSize, LPCSTR lpszFaceName, class CDC* pDC = nullptr);
  int GetLogFont(LOGFONT* pLogFont) const;
};

class AFX_EXT_CLASS CBitmap : public CGdiObject {
  DECLARE_DYNAMIC(CBitmap)
 public:
  operator HBITMAP() const { return (HBITMAP)GetSafeHandle(); }
  static CBitmap* FromHandle(HBITMAP hBitmap) { return (CBitmap*)CGdiObject::FromHandle(hBitmap); }
  // A bitmap resource (AfxLoadBitmap).
  BOOL LoadBitmap(UINT nIDResource);
  BOOL LoadBitmap(LPCSTR lpszResourceName);
  BOOL CreateBitmap(int nWidth, int nHeight, UINT nPlanes, UINT nBitcount, const void* lpBits);
  // CDC is defined further down, so "class" introduces the name here; it denotes the same type.
  BOOL CreateCompatibleBitmap(class CDC* pDC, int nWidth, int nHeight);
  int GetBitmap(BITMAP* pBitMap) const;
  CSize GetBitmapDimension() const;
};

class AFX_EXT_CLASS CPalette : public CGdiObject {
 public:
  operator HPALETTE() const { return (HPALETTE)GetSafeHandle(); }
  // The :: is needed because this member hides the global function of the same name, and the
  // member returns a BOOL, not a handle to attach.
  BOOL CreatePalette(const LOGPALETTE* lpLogPalette) { return Attach(::CreatePalette(lpLogPalette)); }
};

class AFX_EXT_CLASS CRgn : public CGdiObject {
  DECLARE_DYNAMIC(CRgn)
 public:
  operator HRGN() const { return (HRGN)GetSafeHandle(); }
  BOOL CreateRectRgn(int x1, int y1, int x2, int y2);
  BOOL CreateRectRgnIndirect(LPCRECT lpRect);
};

class AFX_EXT_CLASS CDC : public CObject {
  DECLARE_DYNCREATE(CDC)
 public:
  CDC() = default;
  ~CDC() override;
  HDC m_hDC = nullptr;
  // Kept apart from m_hDC; the HDC conversion and GetSafeHdc give out m_hDC only.
  HDC m_hAttribDC = nullptr;
  operator HDC() const { return this ? m_hDC : nullptr; }
  HDC GetSafeHdc() const { return this ? m_hDC : nullptr; }
  static CDC* FromHandle(HDC hDC);
  static void DeleteTempMap();
  BOOL Attach(HDC hDC);
  HDC Detach();
  BOOL CreateCompatibleDC(CDC* pDC);
  BOOL DeleteDC();
  CWnd* GetWindow() const;

  // Returns the number to pass to RestoreDC, which brings back the selected objects, colours and
  // clipping together.
  int SaveDC();
  BOOL RestoreDC(int nSavedDC);
  int GetDeviceCaps(int nIndex) const;
  CGdiObject* SelectStockObject(int nIndex);
  CPen* SelectObject(CPen* pPen);
  CBrush* SelectObject(CBrush* pBrush);
  CFont* SelectObject(CFont* pFont);
  CBitmap* SelectObject(CBitmap* pBitmap);
  // The object SelectStockObject gave back goes back in (a wrapper, not
  // a handle).
  CGdiObject* SelectObject(CGdiObject* pObject);
  // HGDIOBJ is an untyped pointer, so without the CGdiObject* overload a wrapper's address would
  // convert to it silently and be taken for a handle. A bare nullptr fits several overloads
  // equally and does not compile.
  HGDIOBJ SelectObject(HGDIOBJ hObject);
  CFont* GetCurrentFont() const;

  COLORREF SetTextColor(COLORREF crColor);
  COLORREF GetTextColor() const;
  COLORREF SetBkColor(COLORREF crColor);
  COLORREF GetBkColor() const;
  int SetBkMode(int nBkMode);
  int SetROP2(int nDrawMode);

  CPoint MoveTo(int x, int y);
  CPoint MoveTo(POINT point) { return MoveTo(point.x, point.y); }
  BOOL LineTo(int x, int y);
  BOOL LineTo(POINT point) { return LineTo(point.x, point.y); }
  BOOL Rectangle(int x1, int y1, int x2, int y2);
  // Passes edges, not a size: {10, 20, 110, 70} becomes Rectangle(10, 20, 110, 70). The pointer is
  // read at once, so it must not be null.
  BOOL Rectangle(LPCRECT lpRect) { return Rectangle(lpRect->left, lpRect->top, lpRect->right, lpRect->bottom); }
  BOOL Ellipse(int x1, int y1, int x2, int y2);
  BOOL Polygon(const POINT* lpPoints, int nCount);
  BOOL Polyline(const POINT* lpPoints, int nCount);
  void FillRect(LPCRECT lpRect, CBrush* pBrush);
  void FrameRect(LPCRECT lpRect, CBrush* pBrush);
  void FillSolidRect(LPCRECT lpRect, COLORREF clr);
  // Takes a size, unlike Rectangle: 10, 20, 100, 50 covers the rectangle {10, 20, 110, 70}.
  void FillSolidRect(int x, int y, int cx, int cy, COLORREF clr);
  void Draw3dRect(LPCRECT lpRect, COLORREF clrTopLeft, COLORREF clrBottomRight);
  void Draw3dRect(int x, int y, int cx, int cy, COLORREF clrTopLeft, COLORREF clrBottomRight);
  // The rectangle is not const because BF_ADJUST shrinks it to the area inside the edge.
  BOOL DrawEdge(LPRECT lpRect, UINT nEdge, UINT nFlags);
  BOOL DrawFrameControl(LPRECT lpRect, UINT nType, UINT nState);
  void DrawFocusRect(LPCRECT lpRect);
  BOOL PatBlt(int x, int y, int nWidth, int nHeight, DWORD dwRop);
  BOOL BitBlt(int x, int y, int nWidth, int nHeight, CDC* pSrcDC, int xSrc, int ySrc, DWORD dwRop);
  BOOL StretchBlt(int x, int y, int nWidth, int nHeight, CDC* pSrcDC, int xSrc, int ySrc, int nSrcWidth,
                  int nSrcHeight, DWORD dwRop);

  BOOL TextOut(int x, int y, LPCSTR lpszString, int nCount);
  BOOL TextOut(int x, int y, const CString& str);
  int DrawText(LPCSTR lpszString, int nCount, LPRECT lpRect, UINT nFormat);
  int DrawText(const CString& str, LPRECT lpRect, UINT nFormat);
  CSize GetTextExtent(LPCSTR lpszString, int nCount) const;
  CSize GetTextExtent(const CString& str) const;
  BOOL GetTextMetrics(LPTEXTMETRIC lpMetrics) const;
  // Can only narrow the clipping; to widen it again, bracket the drawing with SaveDC and
  // RestoreDC.
  int IntersectClipRect(int x1, int y1, int x2, int y2);
  int IntersectClipRect(LPCRECT lpRect);
  int ExcludeClipRect(int x1, int y1, int x2, int y2);
  int GetClipBox(LPRECT lpRect) const;
  int SelectClipRgn(CRgn* pRgn);
};

// Device contexts of a window: painting (BeginPaint/EndPaint), the client
// area and the whole window.
class AFX_EXT_CLASS CPaintDC : public CDC {
 public:
  explicit CPaintDC(CWnd* pWnd);
  ~CPaintDC() override;
  // EndPaint needs the same structure that BeginPaint filled, so it lives as long as the object.
  PAINTSTRUCT m_ps;

 protected:
  HWND m_hWnd;
};

class AFX_EXT_CLASS CClientDC : public CDC {
 public:
  explicit CClientDC(CWnd* pWnd);
  ~CClientDC() override;

 protected:
  // Releasing a window's context takes the window as well as the context, hence the stored handle.
  HWND m_hWnd;
};

// The origin is the window's own top left corner, so (0, 0) falls on the border or caption when
// there is one.
class AFX_EXT_CLASS CWindowDC : public CDC {
 public:
  explicit CWindowDC(CWnd* pWnd);
  ~CWindowDC() override;

 protected:
  HWND m_hWnd;
};
