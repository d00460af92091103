// The PDF control: opening at paint, the view window taken over, page and
// view operations, coordinates, search, copy, print, banded EMF rendering
// and the notifications back to the viewer.
#include "pdfcontrol.h"

#include <memshared.h>
#include <wingdi.h>
#include <win32/process.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <vector>

#include <ctlbase/panmsgs.h>

#include "plugin.h"

namespace zephpdf {

namespace {

constexpr double kFixed = 65536.0;

void Order(ZephRect& r) {
  if (r.min.x > r.max.x) std::swap(r.min.x, r.max.x);
  if (r.min.y > r.max.y) std::swap(r.min.y, r.max.y);
  r.min.z = r.max.z = 0;
}

std::string Upper(std::string s) {
  for (char& c : s) c = char(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

}  // namespace

CPDFControl::~CPDFControl() {
  CloseDocument();
  if (m_hSender) CloseHandle(m_hSender);
}

BOOL CPDFControl::Create(HWND parent, HANDLE sender, const RECT& rect, int id, HWND notify) {
  if (m_hWnd || !sender) return FALSE;
  RECT r = rect;
  if (r.right <= r.left || r.bottom <= r.top) r = RECT{0, 0, 100, 100};
  // A window of another process cannot hold ours: the control is then a
  // window of its own, and the parent still gets the mouse.
  bool child = parent && IsWindow(parent) && (DWORD_PTR(parent) >> 32) == 0;
  m_hWnd = CreateWindowExA(0, ZEPH_PDFCTL_CLASS, "", child ? (WS_CHILD | WS_CLIPSIBLINGS) : WS_OVERLAPPED, r.left,
                           r.top, r.right - r.left, r.bottom - r.top, child ? parent : nullptr,
                           child ? reinterpret_cast<HMENU>(intptr_t(id)) : nullptr, nullptr, nullptr);
  if (!m_hWnd) {
    m_nError = ZEPHPDF_ERR_CREATE;
    return FALSE;
  }
  ShowWindow(m_hWnd, SW_HIDE);
  m_hSender = sender;
  m_hNotify = notify;
  m_hParent = parent;
  m_ownProc = reinterpret_cast<WNDPROC>(GetWindowLongPtrA(m_hWnd, GWLP_WNDPROC));
  SetWindowLongPtrA(m_hWnd, 0, reinterpret_cast<LONG_PTR>(this));
  return TRUE;
}

CPDFControl* CPDFControl::FromWindow(HWND h) {
  char cls[256] = {};
  if (!h || !GetClassNameA(h, cls, sizeof cls) || std::strcmp(cls, ZEPH_PDFCTL_CLASS) != 0) return nullptr;
  return reinterpret_cast<CPDFControl*>(GetWindowLongPtrA(h, 0));
}

CPDFControl* CPDFControl::FromPageView(PVPageView view) {
  if (!view || !V().win) return nullptr;
  for (HWND w = V().win->PageViewGetWindow(view); w; w = GetParent(w))
    if (CPDFControl* c = FromWindow(w)) return c;
  return nullptr;
}

CPDFControl* CPDFControl::FromDocument(PVDoc doc) {
  return doc && V().view ? FromPageView(V().view->DocGetPageView(doc)) : nullptr;
}

PVPDFDoc CPDFControl::GetPdfDocument() { return m_doc && V().view ? V().view->DocGetPDFDoc(m_doc) : nullptr; }
PVPageView CPDFControl::GetPageView() { return m_doc && V().view ? V().view->DocGetPageView(m_doc) : nullptr; }

uint32_t CPDFControl::GetPermissions() {
  PVPDFDoc pdf = GetPdfDocument();
  if (!pdf) return 0;
  uint32_t p = V().model->DocPermissions(pdf);
  return (p & 0x1F) | (p & 0x20);
}

// ---- notifications ---------------------------------------------------------------------

LRESULT CPDFControl::Notify(UINT message, WPARAM w, const void* payload, size_t size) {
  if (!m_hNotify) return 0;
  if (!payload || !size) return SendMessageA(m_hNotify, message, w, 0);
  CMemShared block;
  if (!block.Write(payload, DWORD(size))) return 0;
  return SendMessageA(m_hNotify, message, w, LPARAM(uintptr_t(block.GetHandle())));
}

// ---- opening and closing ---------------------------------------------------------------

void CPDFControl::OnPaint() {
  if (!m_bOpen && !m_bOpening && !m_path.empty()) {
    PAINTSTRUCT ps;
    BeginPaint(m_hWnd, &ps);
    EndPaint(m_hWnd, &ps);
    std::string path = m_path;
    OpenDocument(path.c_str());
    return;
  }
  CallWindowProcA(m_ownProc, m_hWnd, WM_PAINT, 0, 0);
}

BOOL CPDFControl::OpenDocument(const char* path) {
  if (m_bOpen && !CloseDocument()) return FALSE;
  if (!m_hWnd || !IsWindow(m_hWnd) || !path) return FALSE;
  const Viewer& v = V();
  m_bOpening = true;
  PVPath vpath = v.support->PathFromPlatformPath(path);
  if (!vpath) {
    v.support->Alert("Platform path is bad");
    m_bOpening = false;
    return FALSE;
  }
  if (v.support->OpenFile(vpath, "r", &m_file) != 0) {
    v.support->Alert("ASFileSysOpenFile error");
    v.support->PathRelease(vpath);
    m_file = nullptr;
    m_bOpening = false;
    return FALSE;
  }
  m_status |= 0x2;
  SendMessageA(m_hNotify, ZEPHPDF_N_UPDATED, 0, m_status);
  PVExternalViewParams server{};
  server.size = 40;
  server.parent = m_hWnd;
  if (v.major > 2) {
    server.openLink = v.openLink;
    server.openLinkData = m_hWnd;
  }
  PVOpenParams params{};
  params.size = 56;
  params.serverType = v.support->AtomFromString("EXTERNAL");
  params.viewType = v.support->AtomFromString("AVDocView");
  params.server = &server;
  m_doc = v.view->DocOpenFromFileWithParams(m_file, vpath, "External Doc", &params);
  v.support->PathRelease(vpath);
  if (!m_doc) {
    v.support->Alert("Cannot open document");
  } else {
    m_path = path;
    TakeOverViewWindow();
    struct stat st {};
    if (::stat(path, &st) == 0) {
      m_fileSize = int32_t(st.st_size);
      m_fileTime = int32_t(st.st_mtime);
    } else {
      m_fileSize = m_fileTime = 0;
    }
    m_bOpen = true;
  }
  m_status &= ~0x2;
  SendMessageA(m_hNotify, ZEPHPDF_N_UPDATED, 0, m_status | 0x10);
  m_bOpening = false;
  return m_doc != nullptr;
}

BOOL CPDFControl::CloseDocument() {
  m_fileSize = m_fileTime = 0;
  m_path.clear();
  m_bOpen = false;
  if (m_hViewWnd && m_viewProc && IsWindow(m_hViewWnd))
    SetWindowLongPtrA(m_hViewWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(m_viewProc));
  m_hViewWnd = nullptr;
  m_viewProc = nullptr;
  if (m_doc && V().view) {
    V().view->DocClose(m_doc, TRUE);
    if (V().view->DocIsOpen(m_doc)) return FALSE;
  }
  m_doc = nullptr;
  if (m_hWnd && m_ownProc && IsWindow(m_hWnd))
    SetWindowLongPtrA(m_hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(m_ownProc));
  if (m_file && V().support) V().support->CloseFile(m_file);
  m_file = nullptr;
  return TRUE;
}

void CPDFControl::OnClose() {
  if (m_busy == 0 && CloseDocument()) {
    SendMessageA(m_hNotify, ZEPHPDF_N_CLOSING, 0, 0);
    HWND h = m_hWnd;
    SetWindowLongPtrA(h, 0, 0);
    delete this;
    return;
  }
  PostMessageA(m_hWnd, PAN_CTLM_CLOSE, 0, 0);
}

void CPDFControl::OnViewerDocumentClosing(PVDoc doc) {
  if (doc == m_doc) {
    m_doc = nullptr;
    m_bOpen = false;
    m_hViewWnd = nullptr;
    m_viewProc = nullptr;
  }
}

// The deepest child under the centre of the visible page area.
void CPDFControl::TakeOverViewWindow() {
  RECT b;
  GetViewBounds(b);
  POINT at{(b.left + b.right) / 2, (b.top + b.bottom) / 2};
  HWND level = m_hWnd, found = nullptr;
  // The page view is laid out before its window is known: its own window
  // is the fallback.
  PVPageView view = GetPageView();
  HWND pageWindow = view && V().win ? V().win->PageViewGetWindow(view) : nullptr;
  for (;;) {
    HWND next = nullptr;
    for (HWND c = ::GetWindow(level, GW_CHILD); c; c = ::GetWindow(c, GW_HWNDNEXT)) {
      RECT r;
      GetWindowRect(c, &r);
      POINT p = at;
      ClientToScreen(m_hWnd, &p);
      if (p.x > r.left && p.x < r.right && p.y > r.top && p.y < r.bottom) next = c;
    }
    if (!next) break;
    found = level = next;
  }
  if (!found) found = pageWindow;
  if (!found) return;
  m_hViewWnd = found;
  m_viewProc = reinterpret_cast<WNDPROC>(
      SetWindowLongPtrA(found, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&CPDFControl::ViewWindowProc)));
}

LRESULT CALLBACK CPDFControl::ViewWindowProc(HWND h, UINT m, WPARAM w, LPARAM l) {
  CPDFControl* c = nullptr;
  for (HWND a = GetParent(h); a && !c; a = GetParent(a)) {
    CPDFControl* candidate = FromWindow(a);
    if (candidate && candidate->m_hViewWnd == h) c = candidate;
  }
  if (!c) return DefWindowProcA(h, m, w, l);
  if (m >= WM_MOUSEMOVE && m <= WM_RBUTTONDBLCLK) {
    POINT p{short(LOWORD(l)), short(HIWORD(l))};
    MapWindowPoints(h, c->m_hWnd, &p, 1);
    c->OnViewMouse(m, w, p);
    bool left = m == WM_LBUTTONDOWN || m == WM_LBUTTONUP || m == WM_LBUTTONDBLCLK;
    bool right = m == WM_RBUTTONDOWN || m == WM_RBUTTONUP || m == WM_RBUTTONDBLCLK;
    if (!(c->m_caps & 0x80) || (left && !c->m_left) || right) return 0;
    if (left && (c->m_left == 100 || c->m_left == 101) && m != WM_LBUTTONDBLCLK) {
      if (m == WM_LBUTTONUP) {
        if (c->m_left == 100) c->ZoomIn();
        else c->ZoomOut();
      }
      return 0;
    }
  } else if (m == ZEPHPDF_N_PAINTED && w == WPARAM(c)) {
    auto* drawn = reinterpret_cast<RECT*>(l);
    c->ReportDrawn(drawn);
    delete drawn;
    return 0;
  }
  return CallWindowProcA(c->m_viewProc, h, m, w, l);
}

void CPDFControl::OnViewMouse(UINT m, WPARAM w, POINT p) {
  bool left = m == WM_LBUTTONDOWN || m == WM_LBUTTONUP;
  bool right = m == WM_RBUTTONDOWN || m == WM_RBUTTONUP;
  if ((m_caps & 0x80) && ((left && m_left) || (right && GetRightAction()))) return;
  if (m_hParent) PostMessageA(m_hParent, m, w, MAKELPARAM(p.x, p.y));
}

BOOL CPDFControl::OnAdjustCursor() {
  if (!(m_caps & 0x80000000u)) return TRUE;
  if (!(m_caps & 0x80)) return FALSE;
  int id = m_left == 2 ? 0 : m_left == 100 ? 1003 : m_left == 101 ? 1004 : -1;
  if (id < 0) return FALSE;
  V().view->SetCursor(V().view->GetStdCursor(id));
  return TRUE;
}

void CPDFControl::OnViewChanged() {
  RECT b;
  GetViewBounds(b);
  if (!EqualRect(&b, &m_lastBounds)) {
    RECT c{};
    GetClientRect(m_hWnd, &c);
    SendMessageA(m_hNotify, ZEPHPDF_N_CLIENTSIZE, 0, MAKELPARAM(c.right - c.left, c.bottom - c.top));
    m_lastBounds = b;
  }
  ZephRect area{};
  GetViewExtents(area);
  Notify(ZEPHPDF_N_VIEWCHANGED, 0, &area, sizeof area);
  PVPageView view = GetPageView();
  int layout = view ? V().view->PageViewGetLayoutMode(view) : 1;
  if (layout != 1) SendMessageA(m_hNotify, ZEPHPDF_N_SINGLEPAGELAYOUT, layout > 3 ? 4 : layout, 0);
}

void CPDFControl::OnViewDrawn(const PVDevRect* drawn) {
  if (V().major >= 5 && m_hViewWnd) {
    RECT* r = nullptr;
    if (drawn) {
      POINT o = GetViewOrigin();
      r = new RECT{drawn->left + o.x, drawn->top + o.y, drawn->right + o.x, drawn->bottom + o.y};
    }
    if (!PostMessageA(m_hViewWnd, ZEPHPDF_N_PAINTED, WPARAM(this), LPARAM(r))) delete r;
    return;
  }
  RECT r{};
  if (drawn) r = RECT{drawn->left, drawn->top, drawn->right, drawn->bottom};
  ReportDrawn(drawn ? &r : nullptr);
}

void CPDFControl::ReportDrawn(const RECT* drawn) {
  BeginBusy();
  m_status &= ~0x4;
  SendMessageA(m_hNotify, ZEPHPDF_N_UPDATED, 0, m_status);
  if (drawn) {
    int32_t r[4] = {drawn->left, drawn->top, drawn->right, drawn->bottom};
    Notify(ZEPHPDF_N_PAINTED, 0, r, sizeof r);
  } else {
    SendMessageA(m_hNotify, ZEPHPDF_N_PAINTED, 0, 0);
  }
  EndBusy();
}

void CPDFControl::OnOpenLink(PVPath path) {
  char* di = V().support->PathToDIPath(path);
  if (!di) return;
  // The viewer's device-independent paths are this system's own paths (it
  // has no drive letters), so the path goes as it is. One longer than the
  // record holds would name another file once cut: it is not passed on.
  std::string text = di;
  V().support->FreeText(di);
  if (!text.empty() && text.size() <= 319) Notify(ZEPHPDF_N_OPENLINK, 0, text.c_str(), text.size() + 1);
}

// ---- pages, views and coordinates ------------------------------------------------------

void CPDFControl::GetFormatText(char* buffer, size_t length) {
  int16_t major = 0, minor = 0;
  if (PVPDFDoc pdf = GetPdfDocument()) V().model->DocVersion(pdf, &major, &minor);
  if (length) std::snprintf(buffer, length, "%s%d.%d", "PDF v", major, minor);
}

BOOL CPDFControl::GoToPage(int page) {
  PVPageView view = GetPageView();
  if (!view || page < 1 || page > GetPageCount()) return FALSE;
  V().view->PageViewGoTo(view, page - 1);
  return TRUE;
}

int CPDFControl::GetPage() {
  PVPageView view = GetPageView();
  return view ? V().view->PageViewGetPageNum(view) + 1 : 0;
}

int CPDFControl::GetPageCount() {
  PVPDFDoc pdf = GetPdfDocument();
  return pdf ? V().model->DocNumPages(pdf) : 0;
}

void CPDFControl::GetPageExtents(ZephRect& r) {
  r = ZephRect{};
  PVPageView view = GetPageView();
  PVPage page = view ? V().view->PageViewGetPage(view) : nullptr;
  if (!page) return;
  PVFixedRect box{};
  V().model->PageMediaBox(page, &box);
  V().model->PageRelease(page);
  r.min = ZephPoint{box.left / kFixed, box.bottom / kFixed, 0};
  r.max = ZephPoint{box.right / kFixed, box.top / kFixed, 0};
  Order(r);
}

void CPDFControl::GetViewExtents(ZephRect& r) {
  r = ZephRect{};
  PVPageView view = GetPageView();
  if (!view) return;
  PVDevRect a;
  V().view->PageViewGetAperture(view, &a);
  PVFixedRect f;
  V().view->PageViewDeviceRectToPage(view, &a, &f);
  r.min = ZephPoint{f.left / kFixed, f.top / kFixed, 0};
  r.max = ZephPoint{f.right / kFixed, f.bottom / kFixed, 0};
  Order(r);
}

void CPDFControl::SetViewExtents(const ZephRect& want) {
  PVPageView view = GetPageView();
  if (!view) return;
  ZephRect r = want, cur;
  Order(r);
  GetViewExtents(cur);
  double a = cur.max.x - cur.min.x, c = cur.max.y - cur.min.y;
  double w = r.max.x - r.min.x, h = r.max.y - r.min.y;
  if (a <= 0 || c <= 0 || w <= 0 || h <= 0) return;
  double t = h * a / c - w;
  if (t >= 0) {
    r.min.x -= t / 2, r.max.x += t / 2;
  } else {
    double grow = -t * c / a / 2;
    r.min.y -= grow, r.max.y += grow;
  }
  SetZoom(0, GetZoomFactor() * a / (r.max.x - r.min.x));
  PVFixedRect f{PVFixed(std::lround(r.min.x * kFixed)), PVFixed(std::lround(r.max.y * kFixed)),
                PVFixed(std::lround(r.max.x * kFixed)), PVFixed(std::lround(r.min.y * kFixed))};
  PVDevRect d;
  V().view->PageViewRectToDevice(view, &f, &d);
  V().view->PageViewScrollToRect(view, &d, TRUE, FALSE, 0);
}

double CPDFControl::GetZoomFactor() {
  PVPageView view = GetPageView();
  return view ? V().view->PageViewGetZoom(view) / kFixed : 1.0;
}

void CPDFControl::SetZoom(int type, double factor) {
  PVPageView view = GetPageView();
  if (!view || type < 0 || type > 4) return;
  V().view->PageViewZoomTo(view, type, PVFixed(factor * kFixed + 0.5));
}

int CPDFControl::GetRotation() {
  PVPageView view = GetPageView();
  PVPage page = view ? V().view->PageViewGetPage(view) : nullptr;
  if (!page) return 0;
  int r = V().model->PageRotate(page);
  V().model->PageRelease(page);
  return r == 90 ? 270 : r == 270 ? 90 : r;
}

void CPDFControl::SetRotation(int angle) {
  if ((angle != 0 && angle != 90 && angle != 180 && angle != 270) || !(GetPermissions() & PV_PERM_EDIT)) return;
  PVPageView view = GetPageView();
  PVPage page = view ? V().view->PageViewGetPage(view) : nullptr;
  if (!page) return;
  V().model->PageSetRotate(page, angle);
  V().model->PageRelease(page);
  V().view->PageViewDrawNow(view);
}

POINT CPDFControl::GetViewOrigin() {
  PVPageView view = GetPageView();
  if (!view) return POINT{0, 0};
  RECT c{};
  GetClientRect(m_hWnd, &c);
  PVDevRect a;
  V().view->PageViewGetAperture(view, &a);
  int freeW = std::abs(int(c.right - c.left)) - std::abs(a.right - a.left) - GetSystemMetrics(SM_CYVSCROLL);
  int freeH = V().major < 6 ? std::abs(int(c.bottom - c.top)) - std::abs(a.bottom - a.top) -
                                  GetSystemMetrics(SM_CXHSCROLL)
                            : 0;
  return POINT{freeW - a.left, freeH - a.top};
}

void CPDFControl::ClientToWorld(ZephPoint& p) {
  PVPageView view = GetPageView();
  POINT o = GetViewOrigin();
  PVFixedPoint f{0, 0};
  if (view) V().view->PageViewDevicePointToPage(view, int(p.x) - o.x, int(p.y) - o.y, &f);
  p = ZephPoint{f.h / kFixed, f.v / kFixed, 0};
}

void CPDFControl::WorldToClient(ZephPoint& p) {
  PVPageView view = GetPageView();
  POINT o = GetViewOrigin();
  PVFixedPoint f{PVFixed(p.x * kFixed + 0.5), PVFixed(p.y * kFixed + 0.5)};
  int32_t x = 0, y = 0;
  if (view) V().view->PageViewPointToDevice(view, &f, &x, &y);
  p = ZephPoint{double(x + o.x), double(y + o.y), 0};
}

void CPDFControl::GetViewBounds(RECT& r) {
  ZephRect e;
  GetViewExtents(e);
  ZephPoint a = e.min, b = e.max;
  WorldToClient(a);
  WorldToClient(b);
  r = RECT{LONG(std::min(a.x, b.x)), LONG(std::min(a.y, b.y)), LONG(std::max(a.x, b.x)), LONG(std::max(a.y, b.y))};
}

// ---- search, copy, commands ------------------------------------------------------------

BOOL CPDFControl::Search(ZephSearchRecord& rec, const char* text, size_t textLength) {
  // The text is read within its block only, at most 127 characters.
  size_t n = 0;
  while (n < textLength && n < 127 && text[n]) ++n;
  std::string want(text, n);
  if (!rec.matchCase) want = Upper(want);
  PVPDFDoc pdf = GetPdfDocument();
  if (want.empty() || !pdf) return FALSE;
  const PVModelTable* model = V().model;
  PVWordFinder finder = model->DocCreateWordFinder(pdf);
  if (!finder) return FALSE;
  int pages = model->DocNumPages(pdf);
  int prevPage = rec.page, prevOffset = rec.offset;
  bool forward = rec.forward != 0;
  bool found = false;
  for (int page = rec.page; !found && page >= 1 && page <= pages; page += forward ? 1 : -1) {
    int32_t count = 0;
    PVWordList list = model->WordFinderAcquireWordList(finder, page - 1, &count);
    if (!list) continue;
    for (int k = 0; k < count && !found; ++k) {
      int i = forward ? k : count - 1 - k;
      int offset = model->WordGetCharOffset(list, i);
      if (page == prevPage && (forward ? offset <= prevOffset : offset >= prevOffset)) continue;
      char word[128] = {};
      model->WordGetString(list, i, word, sizeof word);
      std::string w = rec.matchCase ? std::string(word) : Upper(word);
      if (rec.wholeWord ? w == want : w.find(want) != std::string::npos) {
        found = true;
        GoToPage(page);
        rec.found = 1;
        rec.hitPage = page;
        rec.hitOffset = int32_t((uint32_t(offset) & 0xFFFF) | (uint32_t(want.size()) << 16));
        if (PVTextSelect sel = model->TextSelectCreateRange(pdf, page - 1, offset, int32_t(want.size()))) {
          if (V().view->DocSetSelection(m_doc, V().support->AtomFromString("Text"), sel))
            V().view->DocShowSelection(m_doc);
          else
            model->TextSelectDestroy(sel);
        }
      }
    }
    model->WordFinderReleaseWordList(finder, list);
  }
  model->WordFinderDestroy(finder);
  return found;
}

BOOL CPDFControl::RunViewerCommand(const char* name, BOOL enableFirst) {
  if (!name) return FALSE;
  if (std::strncmp(name, "Copy", 5) == 0)
    return m_doc && V().view->DocHasSelection(m_doc) && V().view->DocCopySelection(m_doc);
  PVMenuItem item = V().view->MenubarAcquireItemByName(name);
  if (!item) return FALSE;
  if (enableFirst) V().view->MenuItemIsEnabled(item);
  V().view->MenuItemExecute(item);
  V().view->MenuItemRelease(item);
  return TRUE;
}

void CPDFControl::SelectTool(const char* name) {
  if (PVTool tool = V().view->AppGetToolByName(V().support->AtomFromString(name)))
    V().view->AppSetActiveTool(tool, TRUE);
}

void CPDFControl::SetLeftAction(int code) {
  bool copy = (GetPermissions() & PV_PERM_COPY) != 0;
  switch (code) {
    case 0:
      break;
    case 1:
      if (!copy) return;
      SelectTool("SelectGraphics");
      break;
    case 2:
    case 100:
    case 101:
      SelectTool("Zoom");
      break;
    case 4:
      SelectTool("Hand");
      break;
    case 102:
      if (!copy) return;
      SelectTool("Select");
      break;
    default:
      return;
  }
  m_left = int16_t(code);
}

void CPDFControl::SetPageLayout(int code) {
  if (PVPageView view = GetPageView()) V().view->PageViewSetLayoutMode(view, code >= 1 && code <= 4 ? code : 0);
}

void CPDFControl::SetViewMode(int code) {
  if (m_doc) V().view->DocSetViewMode(m_doc, code == 1 ? 1 : code == 2 ? 3 : code == 3 ? 2 : 0);
}

int CPDFControl::GetViewMode() {
  int m = m_doc ? V().view->DocGetViewMode(m_doc) : 0;
  return m == 1 ? 1 : m == 3 ? 2 : m == 2 ? 3 : 0;
}

void CPDFControl::PrintCurrentPage(const void* options) {
  if (options || !m_doc || !(GetPermissions() & PV_PERM_PRINT)) return;
  PVPrintParams p{};
  auto put32 = [&](size_t at, uint32_t v) { std::memcpy(p.bytes + at, &v, 4); };
  auto put16 = [&](size_t at, uint16_t v) { std::memcpy(p.bytes + at, &v, 2); };
  int page = GetPage() - 1;
  put32(0, 72);
  put16(4, 1);
  put32(8, uint32_t(page));
  put32(12, uint32_t(page));
  put32(16, 2);
  put16(22, 1);
  put16(60, 1);
  put16(64, 2);
  put32(68, 1);
  V().view->DocPrintPagesWithParams(m_doc, &p);
}

// ---- rendering -------------------------------------------------------------------------

int CPDFControl::BandSize(int width, int height, int bits, int budgetKb, int screenBits, bool across) {
  long long budget = (long long)budgetKb * 1024;
  int d = std::max(screenBits, bits);
  long long band;
  if (!across) {
    long long row = ((long long)d * width + 31) / 32 * 4;
    band = row > 0 ? (budget / row + 31) / 32 * 32 : 32;
    band = std::min<long long>(band, height);
  } else {
    long long h2 = (height + 1) / 2 * 2;
    long long col = (long long)d * h2 / 8;
    band = col > 0 ? (budget / col + 31) / 32 * 32 : 32;
    band = std::min<long long>(band, width);
  }
  // A budget of nothing still draws: one 32-row band at a time.
  return int(std::max<long long>(band, std::min(32, across ? width : height)));
}

BOOL CPDFControl::RenderToMetafile(const ZephRenderRecord& rec, const char* path) {
  PVPageView view = GetPageView();
  PVPage page = view ? V().view->PageViewGetPage(view) : nullptr;
  if (!page) return FALSE;
  // Only a new file: an existing one is never written over.
  int fd = ::open(path, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (fd < 0) {
    V().model->PageRelease(page);
    m_nError = ZEPHPDF_ERR_NOWINDOW;
    return FALSE;
  }
  ::close(fd);
  HDC emf = CreateEnhMetaFileA(nullptr, path, nullptr, nullptr);
  if (!emf) {
    ::unlink(path);
    V().model->PageRelease(page);
    return FALSE;
  }
  SetMapMode(emf, MM_TEXT);
  SetWindowOrgEx(emf, 0, 0, nullptr);
  SetViewportOrgEx(emf, 0, 0, nullptr);
  int bits = (rec.flags & 0x100) ? 1 : (rec.flags & 0x80000000u) ? 4 : 24;
  int W = rec.target[2] - rec.target[0], H = rec.target[3] - rec.target[1];
  int rotation = V().model->PageRotate(page);
  bool across = rotation == 90 || rotation == 270;
  HDC screen = GetDC(nullptr);
  int screenBits = GetDeviceCaps(screen, BITSPIXEL);
  ReleaseDC(nullptr, screen);
  ZephRect area = rec.area;
  Order(area);
  double aw = area.max.x - area.min.x, ah = area.max.y - area.min.y;
  if (W > 0 && H > 0 && aw > 0 && ah > 0) {
    int band = BandSize(W, H, bits, rec.budgetKb, screenBits, across);
    int extent = across ? W : H;
    HGDIOBJ oldPen = SelectObject(emf, GetStockObject(NULL_PEN));
    for (int at = 0; at < extent; at += band) {
      int size = std::min(band, extent - at);
      int bw = across ? size : W, bh = across ? H : size;
      struct {
        BITMAPINFOHEADER h;
        RGBQUAD colours[16];
      } bmi{};
      bmi.h.biSize = sizeof bmi.h;
      bmi.h.biWidth = bw;
      bmi.h.biHeight = bh;
      bmi.h.biPlanes = 1;
      bmi.h.biBitCount = WORD(bits);
      bmi.h.biCompression = BI_RGB;
      static const BYTE sixteen[16][3] = {{0, 0, 0},       {0, 0, 255},    {0, 255, 0},     {0, 255, 255},
                                          {255, 0, 0},     {255, 0, 255},  {255, 85, 0},    {170, 170, 170},
                                          {85, 85, 85},    {85, 85, 255},  {85, 255, 85},   {85, 255, 255},
                                          {255, 85, 85},   {255, 85, 255}, {255, 255, 85},  {255, 255, 255}};
      if (bits == 1) {
        bmi.colours[1] = RGBQUAD{255, 255, 255, 0};
        bmi.h.biClrUsed = 2;
      } else if (bits == 4) {
        for (int i = 0; i < 16; ++i) bmi.colours[i] = RGBQUAD{sixteen[i][2], sixteen[i][1], sixteen[i][0], 0};
        bmi.h.biClrUsed = 16;
      }
      void* pixels = nullptr;
      HDC mem = CreateCompatibleDC(nullptr);
      HBITMAP section = CreateDIBSection(mem, reinterpret_cast<BITMAPINFO*>(&bmi), DIB_RGB_COLORS, &pixels, nullptr, 0);
      HGDIOBJ oldSection = SelectObject(mem, section);
      // The band's slice of the page area, drawn on white. Fewer bits: drawn
      // on a screen-like bitmap first, then reduced to the palette.
      HDC draw = mem;
      HDC full = nullptr;
      HBITMAP fullBmp = nullptr;
      HGDIOBJ oldFull = nullptr;
      if (bits <= 8) {
        full = CreateCompatibleDC(nullptr);
        fullBmp = CreateBitmap(bw, bh, 1, 32, nullptr);
        oldFull = SelectObject(full, fullBmp);
        draw = full;
      }
      RECT all{0, 0, bw, bh};
      FillRect(draw, &all, reinterpret_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
      double sx = W / aw, sy = H / ah;
      // Page point → target pixel (top down), turned by the page's rotation,
      // then moved so that this band's slice starts at 0.
      PVMatrix m{};
      switch (rotation) {
        case 90:
          m = PVMatrix{0, H / aw, W / ah, 0, -area.min.y * W / ah, -area.min.x * H / aw};
          break;
        case 180:
          m = PVMatrix{-sx, 0, 0, sy, area.max.x * sx, -area.min.y * sy};
          break;
        case 270:
          m = PVMatrix{0, -H / aw, -W / ah, 0, area.max.y * W / ah, area.max.x * H / aw};
          break;
        default:
          m = PVMatrix{sx, 0, 0, -sy, -area.min.x * sx, area.max.y * sy};
      }
      if (across) m.h -= at;
      else m.v -= at;
      PVDevRect update{0, 0, bw, bh};
      V().model->PageDrawContentsToDC(page, draw, &m, &update);
      if (full) {
        BitBlt(mem, 0, 0, bw, bh, full, 0, 0, SRCCOPY);
        SelectObject(full, oldFull);
        DeleteObject(fullBmp);
        DeleteDC(full);
      }
      GdiFlush();
      // Each band takes its own slice of the turned picture.
      int x = rec.target[0] + (across ? at : 0), y = rec.target[1] + (across ? 0 : at);
      Rectangle(emf, x, y, x + bw + 1, y + bh + 1);
      StretchDIBits(emf, x, y, bw, bh, 0, 0, bw, bh, pixels, reinterpret_cast<BITMAPINFO*>(&bmi), DIB_RGB_COLORS,
                    SRCCOPY);
      SelectObject(mem, oldSection);
      DeleteObject(section);
      DeleteDC(mem);
    }
    SelectObject(emf, oldPen);
  }
  V().model->PageRelease(page);
  HENHMETAFILE done = CloseEnhMetaFile(emf);
  if (done) DeleteEnhMetaFile(done);
  return done != nullptr;
}

// ---- the protocol -----------------------------------------------------------------------

LRESULT CPDFControl::OnMessage(UINT msg, WPARAM w, LPARAM l, void* rec, size_t size, const char* text,
                               size_t textSize) {
  auto out32 = [&](uint32_t v) { std::memcpy(rec, &v, 4); };
  auto out16 = [&](uint16_t v) { std::memcpy(rec, &v, 2); };
  switch (msg) {
    case PAN_CTLM_GETINFO: {
      int32_t info[2] = {GetDocumentKind(), 0};
      std::memcpy(rec, info, sizeof info);
      break;
    }
    case PAN_CTLM_GETSTATUS:
      out32(uint32_t(m_status));
      break;
    case PAN_CTLM_GETCAPS:
      out32(w ? ZEPHPDF_FULL_CAPS : m_caps);
      break;
    case PAN_CTLM_SETCAPS:
      m_caps = w ? ZEPHPDF_FULL_CAPS : uint32_t(l);
      break;
    case PAN_CTLM_GETMBACTION:
      out16(w == 1 ? 0 : uint16_t(m_left));
      break;
    case PAN_CTLM_SETMBACTION:
      if (l != 1) SetLeftAction(int(w));
      break;
    case PAN_CTLM_GETFILE: {
      ZephFileInfo info{};
      if (m_bOpen) {
        info.kind = 2;
        std::snprintf(info.path, sizeof info.path, "%s", m_path.c_str());
        info.size = m_fileSize;
        info.time = m_fileTime;
        GetFormatText(info.format, sizeof info.format);
        GetPageExtents(info.extents);
        info.depth = 24;
        info.pages = GetPageCount();
        info.res[0] = info.res[1] = info.res[2] = 72.0;
      }
      std::memcpy(rec, &info, sizeof info);
      break;
    }
    case PAN_CTLM_SETFILE: {
      CloseDocument();
      // The path ends at its NUL or at the block's end.
      const char* p = static_cast<const char*>(rec);
      std::string path = p ? std::string(p, strnlen(p, size)) : std::string();
      if (!path.empty()) {
        m_path = path;
        InvalidateRect(m_hWnd, nullptr, TRUE);
        // A window that stands in for a child of another process is never
        // shown there, so it asks for its own paint.
        if (!IsWindowVisible(m_hWnd)) PostMessageA(m_hWnd, WM_PAINT, 0, 0);
      }
      break;
    }
    case PAN_CTLM_RENDERONTODC: {
      if (!text) {
        m_nError = ZEPHPDF_ERR_NOWINDOW;
        break;
      }
      std::string path(text, strnlen(text, textSize));
      RenderToMetafile(*static_cast<const ZephRenderRecord*>(rec), path.c_str());
      break;
    }
    case PAN_CTLM_GETNUMPAGES:
      out32(uint32_t(GetPageCount()));
      break;
    case PAN_CTLM_GETPAGE:
      out16(uint16_t(GetPage()));
      break;
    case PAN_CTLM_SETPAGE:
      if (!GoToPage(int(w & 0xFFFF))) m_nError = ZEPHPDF_ERR_PAGE;
      break;
    case PAN_CTLM_GETPAGESIZE:
    case PAN_CTLM_GETVIEWEXTENTS: {
      ZephRect r;
      if (msg == PAN_CTLM_GETPAGESIZE) GetPageExtents(r);
      else GetViewExtents(r);
      std::memcpy(rec, &r, sizeof r);
      break;
    }
    case PAN_CTLM_COPY:
      if (!(m_caps & 0x2) || !(GetPermissions() & PV_PERM_COPY)) m_nError = ZEPHPDF_ERR_NOCOPY;
      else RunViewerCommand("Copy", FALSE);
      break;
    case PAN_CTLM_SEARCH: {
      auto* s = static_cast<ZephSearchRecord*>(rec);
      s->found = 0;
      if (text) Search(*s, text, textSize);
      break;
    }
    case PAN_CTLM_CLIENTTOWORLD:
      ClientToWorld(*static_cast<ZephPoint*>(rec));
      break;
    case PAN_CTLM_WORLDTOCLIENT:
      WorldToClient(*static_cast<ZephPoint*>(rec));
      break;
    case PAN_CTLM_SETVIEWEXTENTS:
      SetViewExtents(*static_cast<const ZephRect*>(rec));
      break;
    case PAN_CTLM_GETOFFSET: {
      ZephRect r;
      GetViewExtents(r);
      *static_cast<ZephPoint*>(rec) = ZephPoint{r.min.x, r.min.y, 0};
      break;
    }
    case PAN_CTLM_SETOFFSET: {
      ZephRect r;
      GetViewExtents(r);
      auto* p = static_cast<const ZephPoint*>(rec);
      double dx = p->x - r.min.x, dy = p->y - r.min.y;
      SetViewExtents(ZephRect{{r.min.x + dx, r.min.y + dy, 0}, {r.max.x + dx, r.max.y + dy, 0}});
      break;
    }
    case PAN_CTLM_GETZOOM:
      if (int(w) == -1) out16(uint16_t(m_zoomKind));
      else out32(uint32_t(GetZoomFactor() * 100000.0));
      break;
    case PAN_CTLM_SETZOOM:
      if (l == -1) {
        SetZoom(w == 0 ? 2 : w == 1 ? 3 : 1, GetZoomFactor());
        m_zoomKind = int16_t(w);
      } else {
        SetZoom(0, double(l) / 100000.0);
        m_zoomKind = 102;
      }
      break;
    case PAN_CTLM_ROTATE: {
      int a = int(w);
      SetRotation(a == 90 ? 270 : a == 270 ? 90 : a == 180 ? 180 : 0);
      break;
    }
    case PAN_CTLM_FLIP:
      m_nError = ZEPHPDF_ERR_UNSUPPORTED;
      break;
    case PAN_CTLM_GETFGBGCOLOR:
      out32(w ? m_background : m_foreground);
      break;
    case PAN_CTLM_SETFGBGCOLOR: {
      uint32_t c = 0;
      std::memcpy(&c, rec, 4);
      if (w == 1 || w == 3) m_background = c;
      else m_foreground = c;
      if (m_hViewWnd) InvalidateRect(m_hViewWnd, nullptr, TRUE);
      break;
    }
    case PAN_CTLM_PRINT:
      PrintCurrentPage(rec);
      break;
    case PAN_CTLM_CLOSE:
      OnClose();
      return 0;
    case PAN_CTLM_GETDIMS: {
      ZephRect r;
      GetPageExtents(r);
      *static_cast<ZephPoint*>(rec) = ZephPoint{r.max.x - r.min.x, r.max.y - r.min.y, 0};
      break;
    }
    case ZEPHPDF_GETVIEWWINDOW:
      out32(NyxWindowValue(m_hViewWnd));
      break;
    case ZEPHPDF_SETPAGELAYOUT:
      SetPageLayout(int(w));
      break;
    case ZEPHPDF_GETROTATION:
      out32(uint32_t(GetRotation()));
      break;
    case ZEPHPDF_SETPANELMODE:
      SetViewMode(int(w));
      break;
    case ZEPHPDF_HISTORY:
      if (PVPageView view = GetPageView()) {
        if (w == 0) V().view->PageViewGoBack(view);
        else V().view->PageViewGoForward(view);
      }
      break;
    case ZEPHPDF_GETPERMISSIONS:
      out32(GetPermissions());
      break;
    case ZEPHPDF_GETPANELMODE:
      out16(uint16_t(GetViewMode()));
      break;
  }
  return m_nError;
}

}  // namespace zephpdf
