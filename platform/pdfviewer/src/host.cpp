// The PDF viewer's core: documents read and drawn by poppler on cairo, page
// views in windows of their own, tools, a menu bar of named items, printing
// to the printer stand-in, notifications, and the function tables plug-ins
// import by name and version.
#include "pdfviewer/host.h"

#include <windows.h>
#include <wingdi.h>
#include <winspool.h>
#include <win32/clipboard.h>

#include <cairo.h>
#include <dlfcn.h>
#include <poppler.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "pdfviewer/pvsdk.h"

// ---- the objects behind the handles ---------------------------------------------

struct PVPathRec {
  std::string path;
};
struct PVFileRec {
  std::string path;
};
struct PVPDFDocRec {
  PopplerDocument* poppler = nullptr;
  std::map<int, int> rotation;  // pages turned in the viewer
  ~PVPDFDocRec() {
    if (poppler) g_object_unref(poppler);
  }
};
struct PVPageRec {
  PVPDFDocRec* doc = nullptr;
  int index = 0;
  PopplerPage* poppler = nullptr;
  ~PVPageRec() {
    if (poppler) g_object_unref(poppler);
  }
};
struct PVWordListRec {
  struct Word {
    std::string text;
    int offset = 0;
  };
  std::vector<Word> words;
};
struct PVWordFinderRec {
  PVPDFDocRec* doc = nullptr;
};
struct PVTextSelectRec {
  int page = 0, start = 0, length = 0;
  std::string text;
};
struct PVToolRec {
  std::string name;
};
struct PVMenuItemRec {
  std::string name;
};

struct ViewState {
  int page = 0;
  PVFixed zoom = 65536;
  int sx = 0, sy = 0;
};

struct PVPageViewRec {
  PVDocRec* doc = nullptr;
  HWND window = nullptr;
  ViewState state;
  int layout = 1;
  std::vector<ViewState> back, forward;
};

struct PVDocRec {
  std::unique_ptr<PVPDFDocRec> pdf;
  std::unique_ptr<PVPageViewRec> view;
  int viewMode = 1;
  std::unique_ptr<PVTextSelectRec> selection;
  bool open = true;
  std::string path;
  PVOpenLinkProc openLink = nullptr;  // the external view's hook for links to other files
  void* openLinkData = nullptr;
};

namespace {

using namespace pdfviewer;

struct Registration {
  int kind = 0;
  void* proc = nullptr;
  void* data = nullptr;
};

struct PlugIn {
  void* library = nullptr;
  PVHandshakeData handshake{};
  bool started = false;
};

struct Host {
  std::vector<std::string> atoms{""};
  std::vector<std::unique_ptr<PVDocRec>> docs;
  std::vector<Registration> notes, draws, cursors;
  std::vector<std::unique_ptr<PlugIn>> plugIns;
  std::vector<std::unique_ptr<PVToolRec>> tools;
  PVToolRec* activeTool = nullptr;
  std::vector<std::pair<int, int>> drawLog;
  int printed = 0;
  bool quit = false;
  std::string lastAlert;
};
Host& H() {
  static auto* h = new Host;
  return *h;
}

// ---- support --------------------------------------------------------------------------

PVAtom AtomFromString(const char* text) {
  std::string t = text ? text : "";
  auto& atoms = H().atoms;
  for (size_t i = 0; i < atoms.size(); ++i)
    if (atoms[i] == t) return PVAtom(i);
  atoms.push_back(t);
  return PVAtom(atoms.size() - 1);
}
const char* AtomGetString(PVAtom atom) { return atom < H().atoms.size() ? H().atoms[atom].c_str() : ""; }
void Alert(const char* text) {
  H().lastAlert = text ? text : "";
  std::fprintf(stderr, "pdfviewer: %s\n", H().lastAlert.c_str());
}
PVPath PathFromPlatformPath(const char* path) {
  if (!path || !*path) return nullptr;
  std::string p = path;
  std::replace(p.begin(), p.end(), '\\', '/');
  return new PVPathRec{p};
}
void PathRelease(PVPath path) { delete path; }
char* PathToDIPath(PVPath path) { return path ? strdup(path->path.c_str()) : nullptr; }
void FreeText(char* text) { std::free(text); }
int OpenFile(PVPath path, const char* mode, PVFile* out) {
  if (!path || !out || (mode && std::strchr(mode, 'w'))) return 1;
  FILE* f = std::fopen(path->path.c_str(), "rb");
  if (!f) return 2;
  std::fclose(f);
  *out = new PVFileRec{path->path};
  return 0;
}
void CloseFile(PVFile file) { delete file; }

int32_t DocObjectCount(PVPDFDoc) { return 0; }

// ---- model ----------------------------------------------------------------------------

int32_t DocNumPages(PVPDFDoc doc) { return doc && doc->poppler ? poppler_document_get_n_pages(doc->poppler) : 0; }

uint32_t DocPermissions(PVPDFDoc doc) {
  if (!doc || !doc->poppler) return 0;
  PopplerPermissions p = poppler_document_get_permissions(doc->poppler);
  uint32_t bits = 0x3;  // opening and secure operations
  if (p & POPPLER_PERMISSIONS_OK_TO_PRINT) bits |= PV_PERM_PRINT;
  if (p & POPPLER_PERMISSIONS_OK_TO_MODIFY) bits |= PV_PERM_EDIT;
  if (p & POPPLER_PERMISSIONS_OK_TO_COPY) bits |= PV_PERM_COPY;
  if (p & POPPLER_PERMISSIONS_OK_TO_ADD_NOTES) bits |= PV_PERM_EDIT_NOTES;
  return bits;
}

void DocVersion(PVPDFDoc doc, int16_t* major, int16_t* minor) {
  guint ma = 0, mi = 0;
  if (doc && doc->poppler) poppler_document_get_pdf_version(doc->poppler, &ma, &mi);
  if (major) *major = int16_t(ma);
  if (minor) *minor = int16_t(mi);
}

PVPage DocAcquirePage(PVPDFDoc doc, int32_t n) {
  if (!doc || n < 0 || n >= DocNumPages(doc)) return nullptr;
  auto* page = new PVPageRec;
  page->doc = doc;
  page->index = n;
  page->poppler = poppler_document_get_page(doc->poppler, n);
  if (!page->poppler) {
    delete page;
    return nullptr;
  }
  return page;
}
void PageRelease(PVPage page) { delete page; }

PVFixed ToFixed(double v) { return PVFixed(std::lround(v * 65536.0)); }
double FromFixed(PVFixed v) { return v / 65536.0; }

// Page size in points as the page is laid out (upright).
void PageSize(PVPage page, double* w, double* h) {
  *w = *h = 0;
  if (page && page->poppler) poppler_page_get_size(page->poppler, w, h);
}

void PageMediaBox(PVPage page, PVFixedRect* box) {
  double w = 0, h = 0;
  PageSize(page, &w, &h);
  *box = PVFixedRect{0, ToFixed(h), ToFixed(w), 0};
}

int32_t PageRotate(PVPage page) {
  if (!page) return 0;
  auto it = page->doc->rotation.find(page->index);
  return it == page->doc->rotation.end() ? 0 : it->second;
}
void PageSetRotate(PVPage page, int32_t angle) {
  if (page && (angle == 0 || angle == 90 || angle == 180 || angle == 270)) page->doc->rotation[page->index] = angle;
}

// Draws the page over white into an image of the update rectangle and puts
// it into the DC there.
void DrawPage(PVPage page, HDC dc, const PVMatrix* m, const PVDevRect* update, bool log) {
  if (!page || !dc || !m || !update) return;
  int w = update->right - update->left, h = update->bottom - update->top;
  if (w <= 0 || h <= 0) return;
  if (log) H().drawLog.emplace_back(w, h);
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, w, h);
  cairo_t* cr = cairo_create(surface);
  cairo_set_source_rgb(cr, 1, 1, 1);
  cairo_paint(cr);
  double pw = 0, ph = 0;
  PageSize(page, &pw, &ph);
  // poppler draws the page top down from its top left corner: (u, v) is
  // the page point (u, ph - v), which the matrix takes to the device.
  cairo_matrix_t toDevice;
  cairo_matrix_init(&toDevice, m->a, m->b, m->c, m->d, m->h - update->left, m->v - update->top);
  cairo_matrix_t flip;
  cairo_matrix_init(&flip, 1, 0, 0, -1, 0, ph);
  cairo_matrix_t all;
  cairo_matrix_multiply(&all, &flip, &toDevice);
  cairo_set_matrix(cr, &all);
  poppler_page_render(page->poppler, cr);
  cairo_destroy(cr);
  cairo_surface_flush(surface);
  BITMAPINFO bmi{};
  bmi.bmiHeader.biSize = sizeof bmi.bmiHeader;
  bmi.bmiHeader.biWidth = w;
  bmi.bmiHeader.biHeight = -h;
  bmi.bmiHeader.biPlanes = 1;
  bmi.bmiHeader.biBitCount = 32;
  bmi.bmiHeader.biCompression = BI_RGB;
  std::vector<uint32_t> rows(size_t(w) * size_t(h));
  int stride = cairo_image_surface_get_stride(surface);
  const unsigned char* data = cairo_image_surface_get_data(surface);
  for (int y = 0; y < h; ++y) std::memcpy(&rows[size_t(y) * size_t(w)], data + size_t(y) * size_t(stride), size_t(w) * 4);
  SetDIBitsToDevice(dc, update->left, update->top, DWORD(w), DWORD(h), 0, 0, 0, UINT(h), rows.data(), &bmi,
                    DIB_RGB_COLORS);
  cairo_surface_destroy(surface);
}

void PageDrawContentsToDC(PVPage page, HDC dc, const PVMatrix* m, const PVDevRect* update) {
  DrawPage(page, dc, m, update, true);
}

// Words of a page: the page's text split at white space, each with the
// offset of its first character in the page's text.
PVWordList ReadWords(PVPDFDocRec* doc, int n, std::string* allText = nullptr) {
  if (!doc || n < 0 || n >= DocNumPages(doc)) return nullptr;
  PopplerPage* page = poppler_document_get_page(doc->poppler, n);
  if (!page) return nullptr;
  char* text = poppler_page_get_text(page);
  auto* list = new PVWordListRec;
  std::string all = text ? text : "";
  g_free(text);
  g_object_unref(page);
  int chars = 0;
  std::string word;
  int start = 0;
  for (const char* p = all.c_str(); *p;) {
    gunichar c = g_utf8_get_char(p);
    const char* next = g_utf8_next_char(p);
    if (g_unichar_isspace(c)) {
      if (!word.empty()) list->words.push_back({word, start});
      word.clear();
    } else {
      if (word.empty()) start = chars;
      word.append(p, size_t(next - p));
    }
    ++chars;
    p = next;
  }
  if (!word.empty()) list->words.push_back({word, start});
  if (allText) *allText = all;
  return list;
}

PVWordFinder DocCreateWordFinder(PVPDFDoc doc) { return doc ? new PVWordFinderRec{doc} : nullptr; }
void WordFinderDestroy(PVWordFinder finder) { delete finder; }
PVWordList WordFinderAcquireWordList(PVWordFinder finder, int32_t page, int32_t* count) {
  PVWordList list = finder ? ReadWords(finder->doc, page) : nullptr;
  if (count) *count = list ? int32_t(list->words.size()) : 0;
  return list;
}
void WordFinderReleaseWordList(PVWordFinder, PVWordList list) { delete list; }
void WordGetString(PVWordList list, int32_t n, char* buffer, int32_t length) {
  if (!buffer || length <= 0) return;
  buffer[0] = 0;
  if (!list || n < 0 || size_t(n) >= list->words.size()) return;
  const std::string& t = list->words[size_t(n)].text;
  size_t k = std::min(t.size(), size_t(length - 1));
  while (k > 0 && k < t.size() && (static_cast<unsigned char>(t[k]) & 0xC0) == 0x80) --k;
  std::memcpy(buffer, t.data(), k);
  buffer[k] = 0;
}
int32_t WordGetCharOffset(PVWordList list, int32_t n) {
  return list && n >= 0 && size_t(n) < list->words.size() ? list->words[size_t(n)].offset : -1;
}

PVTextSelect TextSelectCreateRange(PVPDFDoc doc, int32_t page, int32_t start, int32_t length) {
  std::string all;
  PVWordList words = ReadWords(doc, page, &all);
  if (!words) return nullptr;
  delete words;
  auto* s = new PVTextSelectRec{page, start, length, {}};
  const char* p = all.c_str();
  for (int i = 0; i < start && *p; ++i) p = g_utf8_next_char(p);
  const char* e = p;
  for (int i = 0; i < length && *e; ++i) e = g_utf8_next_char(e);
  s->text.assign(p, size_t(e - p));
  return s;
}
void TextSelectDestroy(PVTextSelect s) { delete s; }

// ---- page views -----------------------------------------------------------------------

constexpr const char* kPageViewClass = "PVPageView";

PVPage CurrentPage(PVPageView v) { return v && v->doc ? DocAcquirePage(v->doc->pdf.get(), v->state.page) : nullptr; }

// Page to device: the page upright and turned by its rotation, scaled by the
// zoom, less the scroll position.
PVMatrix PageToDevice(PVPageView v) {
  PVMatrix m{1, 0, 0, -1, 0, 0};
  PVPage page = CurrentPage(v);
  if (!page) return m;
  double w = 0, h = 0;
  PageSize(page, &w, &h);
  int r = PageRotate(page);
  PageRelease(page);
  double z = FromFixed(v->state.zoom);
  // (x, y) → top-down (u, v) = (x, h - y), then turned clockwise.
  double a, b, c, d, e, f;
  switch (r) {
    case 90:  // (h - v, u) = (y, x)
      a = 0, b = 1, c = 1, d = 0, e = 0, f = 0;
      break;
    case 180:  // (w - u, h - v) = (w - x, y)
      a = -1, b = 0, c = 0, d = 1, e = w, f = 0;
      break;
    case 270:  // (v, w - u) = (h - y, w - x)
      a = 0, b = -1, c = -1, d = 0, e = h, f = w;
      break;
    default:  // (x, h - y)
      a = 1, b = 0, c = 0, d = -1, e = 0, f = h;
  }
  return PVMatrix{a * z, b * z, c * z, d * z, e * z - v->state.sx, f * z - v->state.sy};
}

void Apply(const PVMatrix& m, double x, double y, double* ox, double* oy) {
  *ox = m.a * x + m.c * y + m.h;
  *oy = m.b * x + m.d * y + m.v;
}
void ApplyInverse(const PVMatrix& m, double x, double y, double* ox, double* oy) {
  double det = m.a * m.d - m.b * m.c;
  if (det == 0) {
    *ox = *oy = 0;
    return;
  }
  x -= m.h;
  y -= m.v;
  *ox = (m.d * x - m.c * y) / det;
  *oy = (-m.b * x + m.a * y) / det;
}

void Notify(int kind, void* subject) {
  std::vector<Registration> notes = H().notes;
  for (const Registration& r : notes)
    if (r.kind == kind) reinterpret_cast<PVNotifyProc>(r.proc)(kind, subject, r.data);
}

void ViewChanged(PVPageView v) {
  if (v->window) InvalidateRect(v->window, nullptr, TRUE);
  Notify(PV_NOTIFY_PAGE_VIEW_CHANGED, v);
}

void Remember(PVPageView v) {
  v->back.push_back(v->state);
  v->forward.clear();
}

void PageViewGetAperture(PVPageView v, PVDevRect* r) {
  RECT c{};
  if (v && v->window) GetClientRect(v->window, &c);
  *r = PVDevRect{c.left, c.top, c.right, c.bottom};
}

// A click on a link to another file hands that file, resolved against the
// document's folder, to the hook of the view's opener; true when it took it.
bool FollowLink(PVPageView v, int x, int y) {
  PVDocRec* doc = v ? v->doc : nullptr;
  if (!doc || !doc->openLink) return false;
  PVPage page = CurrentPage(v);
  if (!page) return false;
  double px = 0, py = 0;
  ApplyInverse(PageToDevice(v), x, y, &px, &py);
  std::string target;
  GList* links = page->poppler ? poppler_page_get_link_mapping(page->poppler) : nullptr;
  for (GList* l = links; l && target.empty(); l = l->next) {
    const auto* link = static_cast<const PopplerLinkMapping*>(l->data);
    const PopplerRectangle& a = link->area;
    if (px < std::min(a.x1, a.x2) || px > std::max(a.x1, a.x2) || py < std::min(a.y1, a.y2) ||
        py > std::max(a.y1, a.y2) || !link->action)
      continue;
    const char* file = link->action->type == POPPLER_ACTION_GOTO_REMOTE ? link->action->goto_remote.file_name
                       : link->action->type == POPPLER_ACTION_LAUNCH    ? link->action->launch.file_name
                                                                        : nullptr;
    if (file) target = file;
  }
  if (links) poppler_page_free_link_mapping(links);
  PageRelease(page);
  if (target.empty()) return false;
  std::replace(target.begin(), target.end(), '\\', '/');
  std::filesystem::path file(target);
  if (file.is_relative()) file = std::filesystem::path(doc->path).parent_path() / file;
  PVPathRec path{file.lexically_normal().string()};
  return doc->openLink(&path, doc->openLinkData) != FALSE;
}

LRESULT CALLBACK PageViewProc(HWND w, UINT m, WPARAM wp, LPARAM lp) {
  auto* v = reinterpret_cast<PVPageViewRec*>(GetWindowLongPtrA(w, GWLP_USERDATA));
  switch (m) {
    case WM_ERASEBKGND:
      return 1;
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(w, &ps);
      RECT c{};
      GetClientRect(w, &c);
      HBRUSH grey = CreateSolidBrush(RGB(128, 128, 128));
      FillRect(dc, &c, grey);
      DeleteObject(grey);
      PVDevRect drawn{0, 0, 0, 0};
      if (PVPage page = v ? CurrentPage(v) : nullptr) {
        PVMatrix mx = PageToDevice(v);
        double pw = 0, ph = 0;
        PageSize(page, &pw, &ph);
        double x[4], y[4];
        Apply(mx, 0, 0, &x[0], &y[0]);
        Apply(mx, pw, 0, &x[1], &y[1]);
        Apply(mx, 0, ph, &x[2], &y[2]);
        Apply(mx, pw, ph, &x[3], &y[3]);
        PVDevRect r{int(std::floor(*std::min_element(x, x + 4))), int(std::floor(*std::min_element(y, y + 4))),
                    int(std::ceil(*std::max_element(x, x + 4))), int(std::ceil(*std::max_element(y, y + 4)))};
        drawn = PVDevRect{std::max<int>(r.left, c.left), std::max<int>(r.top, c.top), std::min<int>(r.right, c.right),
                          std::min<int>(r.bottom, c.bottom)};
        if (drawn.right > drawn.left && drawn.bottom > drawn.top) DrawPage(page, dc, &mx, &drawn, false);
        PageRelease(page);
      }
      EndPaint(w, &ps);
      if (v) {
        std::vector<Registration> draws = H().draws;
        for (const Registration& r : draws) reinterpret_cast<PVPageViewDrawProc>(r.proc)(v, &drawn, r.data);
      }
      return 0;
    }
    case WM_LBUTTONUP:
      FollowLink(v, short(LOWORD(lp)), short(HIWORD(lp)));
      break;
    case WM_SETCURSOR:
    case WM_MOUSEMOVE:
      if (v) {
        std::vector<Registration> cursors = H().cursors;
        for (const Registration& r : cursors)
          if (reinterpret_cast<PVCursorProc>(r.proc)(v, short(LOWORD(lp)), short(HIWORD(lp)), r.data)) return 1;
      }
      break;
  }
  return DefWindowProcA(w, m, wp, lp);
}

bool RegisterPageViewClass() {
  static bool done = false;
  if (done) return true;
  WNDCLASSA wc{};
  wc.lpfnWndProc = PageViewProc;
  wc.lpszClassName = kPageViewClass;
  wc.style = CS_DBLCLKS;
  done = RegisterClassA(&wc) != 0;
  return done;
}

// The page view fills its parent but for a vertical scroll bar's width.
void PlacePageView(PVPageView v) {
  HWND parent = GetParent(v->window);
  RECT c{0, 0, 600, 800};
  if (parent) GetClientRect(parent, &c);
  int w = std::max<int>(1, c.right - c.left - GetSystemMetrics(SM_CYVSCROLL));
  MoveWindow(v->window, 0, 0, w, std::max<int>(1, c.bottom - c.top), FALSE);
}

// ---- documents and views ---------------------------------------------------------------

void AppGetVersion(int16_t* major, int16_t* minor) {
  if (major) *major = 9;
  if (minor) *minor = 0;
}

template <class Proc>
BOOL Register(std::vector<Registration>& list, int kind, Proc proc, void* data) {
  if (!proc) return FALSE;
  list.push_back({kind, reinterpret_cast<void*>(proc), data});
  return TRUE;
}
template <class Proc>
BOOL Unregister(std::vector<Registration>& list, int kind, Proc proc, void* data) {
  auto it = std::find_if(list.begin(), list.end(), [&](const Registration& r) {
    return r.kind == kind && r.proc == reinterpret_cast<void*>(proc) && r.data == data;
  });
  if (it == list.end()) return FALSE;
  list.erase(it);
  return TRUE;
}
BOOL AppRegisterNotification(int32_t kind, PVNotifyProc p, void* d) { return Register(H().notes, kind, p, d); }
BOOL AppUnregisterNotification(int32_t kind, PVNotifyProc p, void* d) { return Unregister(H().notes, kind, p, d); }
BOOL AppRegisterDrawProc(PVPageViewDrawProc p, void* d) { return Register(H().draws, 0, p, d); }
BOOL AppUnregisterDrawProc(PVPageViewDrawProc p, void* d) { return Unregister(H().draws, 0, p, d); }
BOOL AppRegisterCursorProc(PVCursorProc p, void* d) { return Register(H().cursors, 0, p, d); }
BOOL AppUnregisterCursorProc(PVCursorProc p, void* d) { return Unregister(H().cursors, 0, p, d); }
int32_t AppDocCount() { return int32_t(H().docs.size()); }
PVDoc AppDocByIndex(int32_t n) { return n >= 0 && size_t(n) < H().docs.size() ? H().docs[size_t(n)].get() : nullptr; }
BOOL DefaultCanQuit() { return TRUE; }

PVDoc DocOpenFromFileWithParams(PVFile file, PVPath path, const char*, const PVOpenParams* params) {
  if (!file || !path || !params || params->size != 56 || !params->server || params->server->size != 40) return nullptr;
  if (std::strcmp(AtomGetString(params->serverType), "EXTERNAL") != 0 ||
      std::strcmp(AtomGetString(params->viewType), "AVDocView") != 0)
    return nullptr;
  GError* error = nullptr;
  gchar* uri = g_filename_to_uri(std::filesystem::absolute(path->path).c_str(), nullptr, nullptr);
  PopplerDocument* poppler = uri ? poppler_document_new_from_file(uri, nullptr, &error) : nullptr;
  g_free(uri);
  if (error) g_error_free(error);
  if (!poppler) return nullptr;
  auto doc = std::make_unique<PVDocRec>();
  doc->pdf = std::make_unique<PVPDFDocRec>();
  doc->pdf->poppler = poppler;
  doc->view = std::make_unique<PVPageViewRec>();
  doc->view->doc = doc.get();
  RegisterPageViewClass();
  HWND parent = params->server->parent;
  doc->view->window = CreateWindowA(kPageViewClass, "", parent ? (WS_CHILD | WS_VISIBLE) : WS_OVERLAPPEDWINDOW, 0, 0,
                                    600, 800, parent, nullptr, nullptr, nullptr);
  if (!doc->view->window) return nullptr;
  doc->path = std::filesystem::absolute(path->path).string();
  doc->openLink = params->server->openLink;
  doc->openLinkData = params->server->openLinkData;
  SetWindowLongPtrA(doc->view->window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(doc->view.get()));
  PlacePageView(doc->view.get());
  H().docs.push_back(std::move(doc));
  return H().docs.back().get();
}

BOOL DocIsOpen(PVDoc doc) {
  for (auto& d : H().docs)
    if (d.get() == doc) return TRUE;
  return FALSE;
}

BOOL DocClose(PVDoc doc, BOOL) {
  if (!DocIsOpen(doc)) return TRUE;
  Notify(PV_NOTIFY_DOC_WILL_CLOSE, doc);
  if (doc->view && doc->view->window) {
    SetWindowLongPtrA(doc->view->window, GWLP_USERDATA, 0);
    DestroyWindow(doc->view->window);
  }
  auto& docs = H().docs;
  docs.erase(std::remove_if(docs.begin(), docs.end(), [&](auto& d) { return d.get() == doc; }), docs.end());
  return TRUE;
}

PVPDFDoc DocGetPDFDoc(PVDoc doc) { return DocIsOpen(doc) ? doc->pdf.get() : nullptr; }
PVPageView DocGetPageView(PVDoc doc) { return DocIsOpen(doc) ? doc->view.get() : nullptr; }
int32_t DocGetViewMode(PVDoc doc) { return DocIsOpen(doc) ? doc->viewMode : 0; }
void DocSetViewMode(PVDoc doc, int32_t mode) {
  if (DocIsOpen(doc)) doc->viewMode = mode >= 1 && mode <= 3 ? mode : 1;
}
BOOL DocHasSelection(PVDoc doc) { return DocIsOpen(doc) && doc->selection != nullptr; }
BOOL DocCopySelection(PVDoc doc) {
  if (!DocHasSelection(doc) || !OpenClipboard(nullptr)) return FALSE;
  EmptyClipboard();
  const std::string& t = doc->selection->text;
  HGLOBAL g = GlobalAlloc(GMEM_MOVEABLE, t.size() + 1);
  std::memcpy(GlobalLock(g), t.c_str(), t.size() + 1);
  GlobalUnlock(g);
  SetClipboardData(CF_TEXT, g);
  CloseClipboard();
  return TRUE;
}
BOOL DocSetSelection(PVDoc doc, PVAtom type, void* data) {
  if (!DocIsOpen(doc) || std::strcmp(AtomGetString(type), "Text") != 0) return FALSE;
  doc->selection.reset(static_cast<PVTextSelectRec*>(data));
  return TRUE;
}
void DocShowSelection(PVDoc doc) {
  if (DocHasSelection(doc) && doc->view->state.page != doc->selection->page) {
    Remember(doc->view.get());
    doc->view->state.page = doc->selection->page;
    ViewChanged(doc->view.get());
  }
}

// The print record: size 72, interactive at 4, first and last page at 8
// and 12. The printer stand-in's default printer takes one sheet a page.
BOOL DocPrintPagesWithParams(PVDoc doc, const PVPrintParams* params) {
  if (!DocIsOpen(doc) || !params) return FALSE;
  uint32_t size = 0;
  int32_t first = 0, last = 0;
  std::memcpy(&size, params->bytes, 4);
  std::memcpy(&first, params->bytes + 8, 4);
  std::memcpy(&last, params->bytes + 12, 4);
  if (size != 72 || first < 0 || last < first || last >= DocNumPages(doc->pdf.get())) return FALSE;
  char name[256] = {};
  DWORD n = sizeof name;
  if (!GetDefaultPrinterA(name, &n)) return FALSE;
  HDC dc = CreateDCA(nullptr, name, nullptr, nullptr);
  if (!dc) return FALSE;
  DOCINFOA info{};
  info.cbSize = sizeof info;
  info.lpszDocName = "PDF";
  bool ok = StartDocA(dc, &info) > 0;
  int dpiX = GetDeviceCaps(dc, LOGPIXELSX), dpiY = GetDeviceCaps(dc, LOGPIXELSY);
  for (int p = first; ok && p <= last; ++p) {
    PVPage page = DocAcquirePage(doc->pdf.get(), p);
    double w = 0, h = 0;
    PageSize(page, &w, &h);
    ok = page && StartPage(dc) > 0;
    if (ok) {
      PVMatrix m{dpiX / 72.0, 0, 0, -dpiY / 72.0, 0, h * dpiY / 72.0};
      PVDevRect all{0, 0, int(std::ceil(w * dpiX / 72.0)), int(std::ceil(h * dpiY / 72.0))};
      DrawPage(page, dc, &m, &all, false);
      ok = EndPage(dc) > 0;
      if (ok) ++H().printed;
    }
    PageRelease(page);
  }
  if (ok) EndDoc(dc);
  else AbortDoc(dc);
  DeleteDC(dc);
  return ok;
}

PVPage PageViewGetPage(PVPageView v) { return CurrentPage(v); }
int32_t PageViewGetPageNum(PVPageView v) { return v ? v->state.page : -1; }
void PageViewGoTo(PVPageView v, int32_t page) {
  if (!v || page < 0 || page >= DocNumPages(v->doc->pdf.get()) || page == v->state.page) return;
  Remember(v);
  v->state.page = page;
  v->state.sx = v->state.sy = 0;
  ViewChanged(v);
}
PVFixed PageViewGetZoom(PVPageView v) { return v ? v->state.zoom : 65536; }
void PageViewZoomTo(PVPageView v, int32_t type, PVFixed zoom) {
  if (!v) return;
  PVDevRect a;
  PageViewGetAperture(v, &a);
  double aw = std::max(1, a.right - a.left), ah = std::max(1, a.bottom - a.top);
  double pw = 0, ph = 0;
  if (PVPage page = CurrentPage(v)) {
    PageSize(page, &pw, &ph);
    if (PageRotate(page) % 180) std::swap(pw, ph);
    PageRelease(page);
  }
  double z = FromFixed(zoom);
  if (pw > 0 && ph > 0) {
    if (type == 1 || type == 4) z = std::min(aw / pw, ah / ph);
    else if (type == 2) z = aw / pw;
    else if (type == 3) z = ah / ph;
  }
  if (z <= 0) return;
  Remember(v);
  v->state.zoom = ToFixed(z);
  if (type != 0) v->state.sx = v->state.sy = 0;
  ViewChanged(v);
}
void PageViewScrollToRect(PVPageView v, const PVDevRect* r, BOOL favorLeft, BOOL favorTop, int32_t margin) {
  if (!v || !r) return;
  PVDevRect a;
  PageViewGetAperture(v, &a);
  int dx = favorLeft ? r->left - margin : (r->left + r->right - a.right) / 2;
  int dy = favorTop ? r->top - margin : (r->top + r->bottom - a.bottom) / 2;
  v->state.sx += dx;
  v->state.sy += dy;
  ViewChanged(v);
}
void PageViewGoBack(PVPageView v) {
  if (!v || v->back.empty()) return;
  v->forward.push_back(v->state);
  v->state = v->back.back();
  v->back.pop_back();
  ViewChanged(v);
}
void PageViewGoForward(PVPageView v) {
  if (!v || v->forward.empty()) return;
  v->back.push_back(v->state);
  v->state = v->forward.back();
  v->forward.pop_back();
  ViewChanged(v);
}
void PageViewDrawNow(PVPageView v) {
  if (v && v->window) {
    InvalidateRect(v->window, nullptr, TRUE);
    UpdateWindow(v->window);
  }
}
void PageViewDevicePointToPage(PVPageView v, int32_t x, int32_t y, PVFixedPoint* out) {
  double px = 0, py = 0;
  ApplyInverse(PageToDevice(v), x, y, &px, &py);
  *out = PVFixedPoint{ToFixed(px), ToFixed(py)};
}
void PageViewPointToDevice(PVPageView v, const PVFixedPoint* p, int32_t* x, int32_t* y) {
  double dx = 0, dy = 0;
  Apply(PageToDevice(v), FromFixed(p->h), FromFixed(p->v), &dx, &dy);
  *x = int32_t(std::lround(dx));
  *y = int32_t(std::lround(dy));
}
void PageViewDeviceRectToPage(PVPageView v, const PVDevRect* r, PVFixedRect* out) {
  PVFixedPoint a, b;
  PageViewDevicePointToPage(v, r->left, r->top, &a);
  PageViewDevicePointToPage(v, r->right, r->bottom, &b);
  *out = PVFixedRect{a.h, a.v, b.h, b.v};
}
void PageViewRectToDevice(PVPageView v, const PVFixedRect* r, PVDevRect* out) {
  PVFixedPoint a{r->left, r->top}, b{r->right, r->bottom};
  int32_t x1, y1, x2, y2;
  PageViewPointToDevice(v, &a, &x1, &y1);
  PageViewPointToDevice(v, &b, &x2, &y2);
  *out = PVDevRect{std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2)};
}
int32_t PageViewGetLayoutMode(PVPageView v) { return v ? v->layout : 0; }
void PageViewSetLayoutMode(PVPageView v, int32_t mode) {
  if (!v) return;
  v->layout = mode >= 1 && mode <= 4 ? mode : 1;
  ViewChanged(v);
}
PVDoc PageViewGetDoc(PVPageView v) { return v ? v->doc : nullptr; }

PVTool AppGetToolByName(PVAtom name) {
  static const char* const known[] = {"Hand", "Zoom", "Select", "SelectGraphics"};
  std::string n = AtomGetString(name);
  if (std::find(std::begin(known), std::end(known), n) == std::end(known)) return nullptr;
  for (auto& t : H().tools)
    if (t->name == n) return t.get();
  H().tools.push_back(std::make_unique<PVToolRec>(PVToolRec{n}));
  return H().tools.back().get();
}
void AppSetActiveTool(PVTool tool, BOOL) { H().activeTool = tool; }
PVTool AppGetActiveTool() { return H().activeTool; }

PVMenuItem MenubarAcquireItemByName(const char* name) {
  static const char* const known[] = {"Quit", "Copy", "Print"};
  if (!name || std::find_if(std::begin(known), std::end(known), [&](const char* k) { return !std::strcmp(k, name); }) ==
                   std::end(known))
    return nullptr;
  return new PVMenuItemRec{name};
}
BOOL MenuItemIsEnabled(PVMenuItem item) { return item != nullptr; }
void MenuItemExecute(PVMenuItem item) {
  if (item && item->name == "Quit") {
    CloseAllDocuments();
    H().quit = true;
    PostQuitMessage(0);
  }
}
void MenuItemRelease(PVMenuItem item) { delete item; }
HCURSOR GetStdCursor(int32_t id) { return LoadCursorA(nullptr, MAKEINTRESOURCEA(id == 0 ? 32512 : 32512 + id)); }
void SetCursorProc(HCURSOR cursor) { ::SetCursor(cursor); }

HWND PageViewGetWindow(PVPageView v) { return v ? v->window : nullptr; }

// ---- the tables ------------------------------------------------------------------------

PVSupportTable g_support{sizeof(PVSupportTable), AtomFromString, AtomGetString,        Alert,    PathFromPlatformPath,
                         PathRelease,            PathToDIPath,   FreeText,             OpenFile, CloseFile};
PVCosTable g_cos{sizeof(PVCosTable), DocObjectCount};
PVModelTable g_model{sizeof(PVModelTable),
                     DocNumPages,
                     DocPermissions,
                     DocVersion,
                     DocAcquirePage,
                     PageRelease,
                     PageMediaBox,
                     PageRotate,
                     PageSetRotate,
                     PageDrawContentsToDC,
                     DocCreateWordFinder,
                     WordFinderDestroy,
                     WordFinderAcquireWordList,
                     WordFinderReleaseWordList,
                     WordGetString,
                     WordGetCharOffset,
                     TextSelectCreateRange,
                     TextSelectDestroy};
PVViewTable g_view{sizeof(PVViewTable),
                   AppGetVersion,
                   AppRegisterNotification,
                   AppUnregisterNotification,
                   AppRegisterDrawProc,
                   AppUnregisterDrawProc,
                   AppRegisterCursorProc,
                   AppUnregisterCursorProc,
                   AppDocCount,
                   AppDocByIndex,
                   Alert,
                   DefaultCanQuit,
                   DocOpenFromFileWithParams,
                   DocClose,
                   DocIsOpen,
                   DocGetPDFDoc,
                   DocGetPageView,
                   DocGetViewMode,
                   DocSetViewMode,
                   DocHasSelection,
                   DocCopySelection,
                   DocSetSelection,
                   DocShowSelection,
                   DocPrintPagesWithParams,
                   PageViewGetPage,
                   PageViewGetPageNum,
                   PageViewGoTo,
                   PageViewGetZoom,
                   PageViewZoomTo,
                   PageViewScrollToRect,
                   PageViewGoBack,
                   PageViewGoForward,
                   PageViewDrawNow,
                   PageViewGetAperture,
                   PageViewDevicePointToPage,
                   PageViewPointToDevice,
                   PageViewDeviceRectToPage,
                   PageViewRectToDevice,
                   PageViewGetLayoutMode,
                   PageViewSetLayoutMode,
                   PageViewGetDoc,
                   AppGetToolByName,
                   AppSetActiveTool,
                   AppGetActiveTool,
                   MenubarAcquireItemByName,
                   MenuItemIsEnabled,
                   MenuItemExecute,
                   MenuItemRelease,
                   GetStdCursor,
                   SetCursorProc};
PVWinTable g_win{sizeof(PVWinTable), PageViewGetWindow};

// Each table at the versions it is offered.
void* GetTable(const char* name, uint32_t version) {
  if (!name) return nullptr;
  std::string n = name;
  if (n == "AcroSupport" && version == 0x20002) return &g_support;
  if (n == "Cos" && version == 0x20002) return &g_cos;
  if (n == "PDModel" && (version == 0x20003 || version == 0x20002)) return &g_model;
  if (n == "AcroView" && (version == 0x20003 || version == 0x20002)) return &g_view;
  if (n == "Win" && version >= 0x20000 && version <= 0x20002) return &g_win;
  return nullptr;
}
const PVCoreTable g_core{sizeof(PVCoreTable), GetTable};

}  // namespace

namespace pdfviewer {

bool LoadPlugIn(const std::string& path) {
  auto plugIn = std::make_unique<PlugIn>();
  plugIn->library = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!plugIn->library) {
    std::fprintf(stderr, "pdfviewer: %s\n", dlerror());
    return false;
  }
  auto main = reinterpret_cast<PVPlugInMainProc>(dlsym(plugIn->library, "PlugInMain"));
  void* sdkData[2] = {plugIn.get(), plugIn->library};
  uint32_t version = 0;
  PVSetupProc setup = nullptr;
  PVSetupData data{PV_HANDSHAKE_V0200, plugIn.get(), &g_core, nullptr};
  plugIn->handshake.size = sizeof plugIn->handshake;
  bool ok = main && main(PV_HANDSHAKE_V0200, &version, &setup, sdkData) && version == PV_HANDSHAKE_V0200 && setup &&
            setup(version, &data) && data.handshakeCallback &&
            data.handshakeCallback(PV_HANDSHAKE_V0200, &plugIn->handshake) &&
            (!plugIn->handshake.importReplaceAndRegister || plugIn->handshake.importReplaceAndRegister()) &&
            (!plugIn->handshake.init || plugIn->handshake.init());
  if (!ok) {
    dlclose(plugIn->library);
    return false;
  }
  plugIn->started = true;
  H().plugIns.push_back(std::move(plugIn));
  return true;
}

int LoadPlugIns(const std::string& folder) {
  std::error_code ec;
  std::vector<std::string> files;
  for (const auto& e : std::filesystem::directory_iterator(folder, ec))
    if (e.path().extension() == ".api") files.push_back(e.path().string());
  std::sort(files.begin(), files.end());
  int n = 0;
  for (const std::string& f : files) n += LoadPlugIn(f) ? 1 : 0;
  return n;
}

void UnloadPlugIns() {
  CloseAllDocuments();
  for (auto& p : H().plugIns) {
    if (p->started && p->handshake.unload) p->handshake.unload();
    dlclose(p->library);
  }
  H().plugIns.clear();
  g_view.AppCanQuit = DefaultCanQuit;
}

bool RequestQuit() {
  if (!g_view.AppCanQuit || !g_view.AppCanQuit()) return false;
  CloseAllDocuments();
  H().quit = true;
  PostQuitMessage(0);
  return true;
}

bool QuitRequested() { return H().quit; }

void CloseAllDocuments() {
  while (!H().docs.empty()) DocClose(H().docs.back().get(), TRUE);
}

std::vector<std::pair<int, int>>& DrawLog() { return H().drawLog; }
int PrintedPages() { return H().printed; }

}  // namespace pdfviewer
