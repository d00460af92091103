// The server item: a viewer document as its container draws and sizes it.
#include <DOLVControl.h>
#include <DOLVException.h>
#include <MarkupControl.h>
#include <NyxDocs.h>
#include <NyxOle.h>
#include <gdi/gdifuncs.h>

#include <cstring>

#include "docutil.h"

// Answers an OLE container's requests about a viewer document: how large it is, what it looks like
// and which file a link would name. Size and picture both come from the engine control's window,
// so they follow its current client area, and default dimensions stand in for the size when no
// usable window exists. A draw refreshes the extent first, then has the control render into the
// container's DC, then lays the markups over it with the same target rectangle. m_nDrawing spans
// the whole draw and turns a nested one away.
IMPLEMENT_DYNAMIC(CNyxSrvrItem, COleServerItem)

CNyxSrvrItem::CNyxSrvrItem(CNyxBaseDoc* doc) : COleServerItem(doc, TRUE) {}

CNyxSrvrItem::~CNyxSrvrItem() = default;

CNyxBaseDoc* CNyxSrvrItem::GetNyxDocument() const { return dynamic_cast<CNyxBaseDoc*>(GetDocument()); }

void CNyxSrvrItem::Serialize(CArchive& ar) {
  if (!IsLinkedItem())
    if (CNyxBaseDoc* doc = GetNyxDocument()) doc->Serialize(ar);
}

// Only the content aspect is measured here; the icon and other aspects go to the base class. A
// missing document, control or window is no error: the default size is converted instead.
BOOL CNyxSrvrItem::OnGetExtent(DVASPECT nDrawAspect, CSize& rSize) {
  if (nDrawAspect != DVASPECT_CONTENT) return COleServerItem::OnGetExtent(nDrawAspect, rSize);
  int width = kDefaultWidth, height = kDefaultHeight;
  CNyxBaseDoc* doc = GetNyxDocument();
  CDOLVControl* control = doc ? doc->GetViewControl() : nullptr;
  if (HWND hwnd = control ? control->GetHwnd() : nullptr; hwnd && ::IsWindow(hwnd)) {
    RECT rc{};
    ::GetClientRect(hwnd, &rc);
    if (rc.right - rc.left > 0 && rc.bottom - rc.top > 0) {
      width = rc.right - rc.left;
      height = rc.bottom - rc.top;
    }
  }
  // Pixels to HIMETRIC at the screen's resolution.
  HDC screen = ::GetDC(nullptr);
  int dpiX = screen ? ::GetDeviceCaps(screen, LOGPIXELSX) : 96;
  int dpiY = screen ? ::GetDeviceCaps(screen, LOGPIXELSY) : 96;
  if (screen) ::ReleaseDC(nullptr, screen);
  // A device that reports 0 dots per inch would otherwise cause a division by zero below.
  if (dpiX <= 0) dpiX = 96;
  if (dpiY <= 0) dpiY = 96;
  // Rounded to the nearest unit.
  rSize.cx = LONG((int64_t(width) * 2540 + dpiX / 2) / dpiX);
  // At 96 dpi, 600 pixels give (1524000 + 48) / 96 = 15875 units. The 64-bit product keeps large
  // sizes from overflowing before the division.
  rSize.cy = LONG((int64_t(height) * 2540 + dpiY / 2) / dpiY);
  return TRUE;
}

void CNyxSrvrItem::OnShow() { OnOpen(); }

BOOL CNyxSrvrItem::GetLinkSourcePath(CString& path) {
  auto* doc = dynamic_cast<CNyxDoc*>(GetNyxDocument());
  path.Empty();
  // A fetched record has no source path to offer, so the caller gets FALSE and the emptied string.
  if (!doc || doc->GetFileRecord().m_nLocal == 0) return FALSE;
  path = doc->GetFilePath();
  return !path.IsEmpty();
}

BOOL CNyxSrvrItem::OnDraw(CDC* pDC, CSize& rSize) {
  if (m_nDrawing) return TRUE;
  m_nDrawing = 1;
  // The destructor resets the flag on each way out, early returns and exceptions included; a flag
  // left set would make later draws return without painting.
  struct Clear {
    int& flag;
    ~Clear() { flag = 0; }
  } clear{m_nDrawing};

  OnGetExtent(DVASPECT_CONTENT, rSize);
  CNyxBaseDoc* doc = GetNyxDocument();
  CDOLVControl* control = doc ? doc->GetViewControl() : nullptr;
  if (!control || !pDC) return TRUE;

  PAN_CtlRenderOptions request;
  std::memset(&request, 0, sizeof request);
  bool vector = false;
  try {
    PAN_CtlFileInfo info;
    ReadFileInfo(control, info);
    vector = info.nType == PAN_KIND_VECTOR;
    DWORD flags = vector ? 0 : (PAN_RENDER_BACKGROUND | PAN_RENDER_BAND);
    if (control->GetMode(0) & 0x100) flags |= PAN_RENDER_BLACK;
    tagPAN_Rect extents{};
    control->GetViewExtents(extents);
    RECT client{};
    if (HWND hwnd = control->GetHwnd()) ::GetClientRect(hwnd, &client);
    double w = extents.max.x - extents.min.x, h = extents.max.y - extents.min.y;
    if (w < 0) w = -w;
    if (h < 0) h = -h;
    // An empty drawing range or window leaves nothing to scale, so the draw ends as done, without
    // rendering or markups.
    if (w < 0.0001 || h < 0.0001 || client.right <= client.left || client.bottom <= client.top) return TRUE;
    request.hDC = pDC->m_hDC;
    request.dwFlags = flags;
    request.Range = extents;
    request.rcDest = client;
    control->RenderOntoDC(request);
  } catch (CDOLVException* e) {
    LogDOLVError(e);
    return FALSE;
  }

  // doc needs no check of its own: a non-null control was obtained through it.
  if (CMarkupControl* markups = doc->GetMarkupControl()) {
    MRK_DrawRequest draw;
    draw.hDC = request.hDC;
    draw.dwOptions = request.dwFlags;
    draw.drawing = request.Range;
    // Markups count y the other way round on vector drawings.
    if (vector) std::swap(draw.drawing.min.y, draw.drawing.max.y);
    draw.device = request.rcDest;
    try {
      markups->DrawMarkups(draw);
    } catch (CResourceException* e) {
      e->Delete();
      return FALSE;
    }
  }
  return TRUE;
}
