// The plug-in's entry and handshake with the PDF viewer, its start and
// unload, the hooks it puts into the viewer, the inter-application window
// and the control windows' message entry with their shared-memory records.
#include <windows.h>
#include <wingdi.h>
#include <win32/process.h>

#include <ctlbase/panmsgs.h>
#include <memshared.h>

#include <cstring>
#include <vector>

#include "pdfcontrol.h"
#include "plugin.h"

namespace zephpdf {

Viewer& V() {
  static Viewer v;
  return v;
}

namespace {

struct PlugInState {
  void* extensionId = nullptr;
  void* module = nullptr;
  const PVCoreTable* core = nullptr;
  HWND iac = nullptr;
  bool quitOnRelease = false;
  HANDLE self = nullptr;
  PVCanQuitProc viewerCanQuit = nullptr;
  bool hooked = false;
  // The windows of the controls made for other processes; those still open
  // when the plug-in unloads are closed with it.
  std::vector<HWND> controls;
};
PlugInState& S() {
  static PlugInState s;
  return s;
}

// ---- the control window's entry ---------------------------------------------------

// The least size of the record a message reads or writes; -1: no record.
int RecordSize(UINT m, WPARAM w) {
  switch (m) {
    case PAN_CTLM_GETINFO:
      return 8;
    case PAN_CTLM_GETSTATUS:
    case PAN_CTLM_GETCAPS:
    case PAN_CTLM_GETNUMPAGES:
    case PAN_CTLM_GETFGBGCOLOR:
    case PAN_CTLM_SETFGBGCOLOR:
    case ZEPHPDF_GETVIEWWINDOW:
    case ZEPHPDF_GETROTATION:
    case ZEPHPDF_GETPERMISSIONS:
      return 4;
    case PAN_CTLM_GETMBACTION:
    case PAN_CTLM_GETPAGE:
    case ZEPHPDF_GETPANELMODE:
      return 2;
    case PAN_CTLM_GETFILE:
      return int(sizeof(ZephFileInfo));
    case PAN_CTLM_SETFILE:
      return 1;
    case PAN_CTLM_RENDERONTODC:
      return 94;
    case PAN_CTLM_GETPAGESIZE:
    case PAN_CTLM_GETVIEWEXTENTS:
    case PAN_CTLM_SETVIEWEXTENTS:
      return 48;
    case PAN_CTLM_SEARCH:
      return 52;
    case PAN_CTLM_CLIENTTOWORLD:
    case PAN_CTLM_WORLDTOCLIENT:
    case PAN_CTLM_GETOFFSET:
    case PAN_CTLM_SETOFFSET:
    case PAN_CTLM_GETDIMS:
      return 24;
    case PAN_CTLM_GETZOOM:
      return int(w) == -1 ? 2 : 4;
    case PAN_CTLM_PRINT:
      return 0;  // optional
  }
  return -1;
}

bool IsControlMessage(UINT m) {
  switch (m) {
    case PAN_CTLM_SETCAPS:
    case PAN_CTLM_SETMBACTION:
    case PAN_CTLM_SETPAGE:
    case PAN_CTLM_COPY:
    case PAN_CTLM_SETZOOM:
    case PAN_CTLM_ROTATE:
    case PAN_CTLM_FLIP:
    case PAN_CTLM_CLOSE:
    case ZEPHPDF_SETPAGELAYOUT:
    case ZEPHPDF_SETPANELMODE:
    case ZEPHPDF_HISTORY:
      return true;
  }
  return false;
}

// A handle of the sender's process carried in a record.
HANDLE Carried(const void* record, size_t at) {
  uint32_t v = 0;
  std::memcpy(&v, static_cast<const char*>(record) + at, 4);
  return reinterpret_cast<HANDLE>(uintptr_t(v));
}

LRESULT CALLBACK ControlProc(HWND h, UINT m, WPARAM w, LPARAM l) {
  auto* c = reinterpret_cast<CPDFControl*>(GetWindowLongPtrA(h, 0));
  if (!c || c->GetWindow() != h) return m == PAN_CTLM_GETSTATUS && !c ? -1 : DefWindowProcA(h, m, w, l);
  switch (m) {
    case WM_PAINT:
      c->OnPaint();
      return 0;
    case WM_CLOSE:
      c->OnClose();
      if (GetWindowLongPtrA(h, 0)) {
        for (int i = 0; i < 4; ++i) PostMessageA(h, WM_NULL, 0, 0);
        PostMessageA(h, WM_CLOSE, 0, 0);
      } else {
        DestroyWindow(h);
      }
      return 0;
    case WM_DESTROY:
      SendMessageA(h, PAN_CTLM_CLOSE, 0, 0);
      return 0;
  }
  int need = RecordSize(m, w);
  if (need < 0 && !IsControlMessage(m)) {
    if (m == WM_ERASEBKGND) {
      RECT r;
      GetClientRect(h, &r);
      HBRUSH b = CreateSolidBrush(c->GetBackground());
      FillRect(reinterpret_cast<HDC>(w), &r, b);
      DeleteObject(b);
      return 1;
    }
    return DefWindowProcA(h, m, w, l);
  }
  c->ClearError();
  if (!IsWindow(h)) return ZEPHPDF_ERR_NOWINDOW;
  // Records come only from the process that made the control, in blocks at
  // least as large as the record; a missing or short one is error 9.
  CMemShared block, second;
  void* record = nullptr;
  size_t size = 0;
  if (need >= 0 && l) {
    record = block.Lock(reinterpret_cast<HANDLE>(l), c->GetSenderProcess(), 0, FALSE, DUPLICATE_SAME_ACCESS);
    size = record ? block.GetSize() : 0;
  }
  if (need > 0 && (!record || size < size_t(need))) {
    c->SetError(ZEPHPDF_ERR_NORECORD);
    return ZEPHPDF_ERR_NORECORD;
  }
  const char* text = nullptr;
  size_t textSize = 0;
  if (m == PAN_CTLM_SEARCH || m == PAN_CTLM_RENDERONTODC) {
    HANDLE carried = Carried(record, m == PAN_CTLM_SEARCH ? 20 : 0);
    text = carried ? static_cast<const char*>(
                         second.Lock(carried, c->GetSenderProcess(), 0, FALSE, DUPLICATE_SAME_ACCESS))
                   : nullptr;
    textSize = text ? second.GetSize() : 0;
  }
  return c->OnMessage(m, w, l, size ? record : nullptr, size, text, textSize);
}

// ---- the inter-application window ------------------------------------------------

LRESULT CreateControl(WPARAM w, LPARAM l) {
  HANDLE sender = OpenProcess(PROCESS_DUP_HANDLE, FALSE, DWORD(w));
  if (!sender) return FALSE;
  CMemShared block;
  auto* b = static_cast<ZephCreateBlock*>(
      block.Lock(reinterpret_cast<HANDLE>(l), sender, 0, FALSE, DUPLICATE_SAME_ACCESS));
  if (!b || block.GetSize() < sizeof(ZephCreateBlock)) {
    CloseHandle(sender);
    return FALSE;
  }
  b->control = 0;
  b->processId = 0;
  RECT r{b->rect[0], b->rect[1], b->rect[2], b->rect[3]};
  auto* control = new CPDFControl;
  if (!control->Create(NyxWindowOfProcess(DWORD(w), b->parent), sender, r, b->id,
                       NyxWindowOfProcess(DWORD(w), b->notify))) {
    delete control;
    CloseHandle(sender);
    return FALSE;
  }
  b->control = NyxWindowValue(control->GetWindow());
  b->processId = GetCurrentProcessId();
  std::erase_if(S().controls, [](HWND h) { return !IsWindow(h); });
  S().controls.push_back(control->GetWindow());
  return TRUE;
}

LRESULT CALLBACK IacProc(HWND h, UINT m, WPARAM w, LPARAM l) {
  switch (m) {
    case ZEPHIAC_CREATECONTROL:
      return CreateControl(w, l);
    case ZEPHIAC_SETQUITONRELEASE:
      S().quitOnRelease = w != 0;
      return 1;
    case ZEPHIAC_RELEASE:
      if (S().quitOnRelease) {
        if (PVMenuItem quit = V().view->MenubarAcquireItemByName("Quit")) {
          V().view->MenuItemExecute(quit);
          V().view->MenuItemRelease(quit);
        }
      }
      return 1;
  }
  return DefWindowProcA(h, m, w, l);
}

// ---- hooks --------------------------------------------------------------------------

BOOL CanQuit() {
  for (int i = 0, n = V().view->AppDocCount(); i < n; ++i)
    if (CPDFControl::FromDocument(V().view->AppDocByIndex(i))) return FALSE;
  return S().viewerCanQuit ? S().viewerCanQuit() : TRUE;
}

void OnNotification(int32_t kind, void* subject, void*) {
  if (kind == PV_NOTIFY_PAGE_VIEW_CHANGED) {
    if (CPDFControl* c = CPDFControl::FromPageView(static_cast<PVPageView>(subject))) c->OnViewChanged();
  } else if (kind == PV_NOTIFY_DOC_WILL_CLOSE) {
    auto doc = static_cast<PVDoc>(subject);
    if (CPDFControl* c = CPDFControl::FromDocument(doc)) c->OnViewerDocumentClosing(doc);
  }
}

void OnDrawn(PVPageView view, const PVDevRect* drawn, void*) {
  if (CPDFControl* c = CPDFControl::FromPageView(view)) c->OnViewDrawn(drawn);
}

BOOL OnCursor(PVPageView view, int32_t, int32_t, void*) {
  CPDFControl* c = CPDFControl::FromPageView(view);
  return c ? c->OnAdjustCursor() : FALSE;
}

BOOL OnOpenLink(PVPath path, void* data) {
  CPDFControl* c = CPDFControl::FromWindow(static_cast<HWND>(data));
  if (c) c->OnOpenLink(path);
  return c != nullptr;
}

void InstallHooks() {
  Viewer& v = V();
  v.view->AppGetVersion(&v.major, &v.minor);
  S().viewerCanQuit = v.view->AppCanQuit;
  v.view->AppCanQuit = CanQuit;
  if (v.major > 2) v.openLink = OnOpenLink;
  v.view->AppRegisterDrawProc(OnDrawn, nullptr);
  v.view->AppRegisterNotification(PV_NOTIFY_PAGE_VIEW_CHANGED, OnNotification, nullptr);
  v.view->AppRegisterCursorProc(OnCursor, nullptr);
  v.view->AppRegisterNotification(PV_NOTIFY_DOC_WILL_CLOSE, OnNotification, nullptr);
  S().hooked = true;
}

void RemoveHooks() {
  if (!S().hooked) return;
  Viewer& v = V();
  v.view->AppCanQuit = S().viewerCanQuit;
  v.view->AppUnregisterDrawProc(OnDrawn, nullptr);
  v.view->AppUnregisterNotification(PV_NOTIFY_PAGE_VIEW_CHANGED, OnNotification, nullptr);
  v.view->AppUnregisterCursorProc(OnCursor, nullptr);
  v.view->AppUnregisterNotification(PV_NOTIFY_DOC_WILL_CLOSE, OnNotification, nullptr);
  v.openLink = nullptr;
  S().hooked = false;
}

// ---- start and unload ---------------------------------------------------------------

BOOL Start() {
  if (!RegisterWindowClasses()) return FALSE;
  S().iac = CreateWindowA(ZEPH_IAC_CLASS, ZEPH_IAC_TITLE, WS_OVERLAPPED, 50, 50, 100, 100, nullptr, nullptr, nullptr,
                          nullptr);
  if (S().iac) ShowWindow(S().iac, SW_HIDE);
  else V().support->Alert("Unable to create invisible window");
  InstallHooks();
  DuplicateHandle(GetCurrentProcess(), GetCurrentProcess(), GetCurrentProcess(), &S().self, PROCESS_DUP_HANDLE, FALSE,
                  0);
  return TRUE;
}

BOOL Unload() {
  for (HWND h : S().controls)
    if (CPDFControl* c = CPDFControl::FromWindow(h)) {
      SetWindowLongPtrA(h, 0, 0);
      delete c;
      DestroyWindow(h);
    }
  S().controls.clear();
  if (S().iac) DestroyWindow(S().iac);
  S().iac = nullptr;
  RemoveHooks();
  if (S().self) CloseHandle(S().self);
  S().self = nullptr;
  UnregisterWindowClasses();
  return TRUE;
}

BOOL Handshake(uint32_t version, PVHandshakeData* data) {
  if (version != PV_HANDSHAKE_V0200 || !data) return FALSE;
  data->extensionName = V().support->AtomFromString("ZPH1:ZEPHPDFEX");
  data->exportTables = nullptr;
  data->importReplaceAndRegister = nullptr;
  data->init = Start;
  data->unload = Unload;
  return TRUE;
}

// Each table at the first version the viewer offers, highest first.
template <class T>
T* Import(const char* name, std::initializer_list<uint32_t> versions) {
  for (uint32_t v : versions)
    if (void* t = S().core->GetTable(name, v)) return static_cast<T*>(t);
  return nullptr;
}

BOOL Setup(uint32_t version, void* handshake) {
  auto* data = static_cast<PVSetupData*>(handshake);
  if (version != PV_HANDSHAKE_V0200 || !data || data->handshakeVersion != PV_HANDSHAKE_V0200 || !data->core)
    return FALSE;
  S().extensionId = data->extensionId;
  S().core = data->core;
  Viewer& v = V();
  v.support = Import<const PVSupportTable>("AcroSupport", {0x20002});
  v.cos = Import<const PVCosTable>("Cos", {0x20002});
  v.model = Import<const PVModelTable>("PDModel", {0x20003, 0x20002});
  v.view = Import<PVViewTable>("AcroView", {0x20003, 0x20002});
  v.win = Import<const PVWinTable>("Win", {0x20002, 0x20001, 0x20000});
  if (!v.support || !v.cos || !v.model || !v.view || !v.win) return FALSE;
  data->handshakeCallback = Handshake;
  return TRUE;
}

}  // namespace

bool RegisterWindowClasses() {
  WNDCLASSA control{};
  control.style = CS_DBLCLKS;
  control.lpfnWndProc = ControlProc;
  control.cbWndExtra = sizeof(void*);
  control.lpszClassName = ZEPH_PDFCTL_CLASS;
  WNDCLASSA iac{};
  iac.style = CS_DBLCLKS;
  iac.lpfnWndProc = IacProc;
  iac.lpszClassName = ZEPH_IAC_CLASS;
  return RegisterClassA(&control) && RegisterClassA(&iac);
}

void UnregisterWindowClasses() {
  UnregisterClassA(ZEPH_PDFCTL_CLASS, nullptr);
  UnregisterClassA(ZEPH_IAC_CLASS, nullptr);
}

}  // namespace zephpdf

extern "C" __attribute__((visibility("default"))) BOOL PlugInMain(uint32_t appVersion, uint32_t* version,
                                                                  PVSetupProc* setup, void* sdkData) {
  auto** words = static_cast<void**>(sdkData);
  if (words) {
    zephpdf::S().extensionId = words[0];
    zephpdf::S().module = words[1];
  }
  if (version) *version = appVersion < PV_HANDSHAKE_V0200 ? appVersion : PV_HANDSHAKE_V0200;
  if (setup) *setup = zephpdf::Setup;
  return TRUE;
}

// The band size rule, for the tests of the renderer.
extern "C" __attribute__((visibility("default"))) int ZephPdfBandSize(int width, int height, int bits, int budgetKb,
                                                                      int screenBits, int across) {
  return zephpdf::CPDFControl::BandSize(width, height, bits, budgetKb, screenBits, across != 0);
}
