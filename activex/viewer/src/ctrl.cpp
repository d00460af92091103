// The viewer control: construction with its search path, sibling controls,
// feature switches and engine library, its dispatch interface and events,
// and destruction.
#include "SorvanoXCtrl.h"

#include <DOLVControl.h>
#include <DOLVException.h>
#include <ctlbase.h>
#include <ctlbase/panmsgs.h>
#include <ole/searchpath.h>
#include <uilang.h>

#include <filesystem>

#include "CrossProbeX.h"
#include "SorvanoXDoc.h"

namespace {

// The general page, the view page, the markup page and the stock colour page.
constexpr CLSID CLSID_StockColorPage = {0x0BE35201, 0x8F91, 0x11CE, {0x9D, 0xE3, 0x00, 0xAA, 0x00, 0x4B, 0xB8, 0x51}};
const CLSID* const kPropertyPages[] = {&CLSID_SorvanoXPropPage, &CLSID_SorvanoXViewPropPage,
                                       &CLSID_SorvanoXMarkupPropPage, &CLSID_StockColorPage};

const COleControl::ClassInfo& ViewerControlClass() {
  static const COleControl::ClassInfo info{&CLSID_SorvanoXCtrl,    &CSorvanoXCtrl::DispatchTable(),
                                           &DIID__DSorvanoXEvents, &CSorvanoXCtrl::EventTable(),
                                           SORVANOX_MISCSTATUS,    &SorvanoXApp(),
                                           kPropertyPages,         4,
                                           &CSorvanoXCtrl::TypeLibrary()};
  return info;
}

using ole::Variant;

CSorvanoXCtrl& Self(ole::DispCall& c) { return static_cast<CSorvanoXCtrl&>(*COleControl::FromCall(c)); }

}  // namespace

BEGIN_MESSAGE_MAP(CSorvanoXCtrl, COleControl)
  ON_WM_SIZE()
END_MESSAGE_MAP()

CSorvanoXCtrl::CSorvanoXCtrl() : COleControl(ViewerControlClass()) {
  CSorvanoXApp& app = SorvanoXApp();
  // The engine and the libraries it loads are found beside the control;
  // the whole search path is kept, and the folder goes on it once for all
  // the controls of the process.
  std::string server;
  if (SorvanoXRegisteredPath(&server)) m_bOnPath = ole::OwnFolderOnPath::Acquire(ole::FolderOfPath(server));

  const char* profile = Profile();
  auto disabled = [profile](const char* key) { return GetPrivateProfileIntA("Disable", key, 0, profile) != 0; };
  m_bPrintEnabled = !disabled("Print");
  m_bMarkupEnabled = !disabled("Markup");
  m_bLayersEnabled = !disabled("Layers");
  m_bBlocksEnabled = !disabled("Blocks");
  const char* const options[] = {"PrintHeadersFooters", "PrintWatermarks", "PrintMargins", "PrintStamps",
                                 "PrintPenSettings",    "PrintToFile",     "PrintSettings"};
  for (int i = 0; i < 7; ++i) m_bPrintOptions[i] = !disabled(options[i]);
  m_bPrintAvailable = app.RegisterSiblingControl(SORVANOX_PRINT_SIBLING, CLSID_NyxPrintXCtrl);
  m_bMarkupAvailable = app.RegisterSiblingControl(SORVANOX_MARKUP_SIBLING, CLSID_NyxMrkpXCtrl);
  if (!m_bMarkupAvailable) m_bMarkupEnabled = FALSE;
  if (!m_bPrintAvailable) m_bPrintEnabled = FALSE;

  // Every control holds one load of the engine library and gives back only
  // its own.
  try {
    LoadDOLVControls(profile);
    m_bEngineLoaded = true;
  } catch (CDOLVException* e) {
    e->Delete();
  }
  m_bCreationAllowed = true;
  m_pCrossProbe = std::make_unique<CCrossProbeMngrX>(this);
}

CSorvanoXCtrl::~CSorvanoXCtrl() {
  DropPreview();
  delete m_pDocTemplate;
  m_pDocTemplate = nullptr;
  // A stand-alone engine window goes before the engine library is freed.
  if (m_pStandalone) {
    RemoveEngineWindow(m_pStandalone->GetSafeHwnd());
    if (m_pStandalone->GetSafeHwnd()) IgnoreDOLVError([this] { m_pStandalone->DestroyWindow(); });
    m_pStandalone.reset();
  }
  if (m_bOnPath) ole::OwnFolderOnPath::Release();
  if (m_bEngineLoaded) IgnoreDOLVError([] { FreeDOLVControls(); });
}

LPCSTR CSorvanoXCtrl::Profile() const {
  const char* profile = SorvanoXApp().ProfileName();
  return profile ? profile : "nyxx.ini";
}

// ---- dispatch -------------------------------------------------------------------------------------

const ole::DispatchTable& CSorvanoXCtrl::DispatchTable() {
  static const ole::DispatchTable table = [] {
    ole::DispatchTable d;
    d.property(
        SORVANOX_SRC, "SRC", VT_BSTR,
        [](ole::DispCall& c) {
          c.result() = Variant(Self(c).GetSRC());
          return S_OK;
        },
        [](ole::DispCall& c) {
          Self(c).SetSRC(c.text(c.count() - 1));
          return S_OK;
        });
    AddMembers(d);
    d.method(DISPID_ABOUTBOX, "AboutBox", VT_EMPTY, {}, [](ole::DispCall& c) {
      Self(c).AboutBox();
      return S_OK;
    });
    return d;
  }();
  return table;
}

const ole::DispatchTable& CSorvanoXCtrl::EventTable() {
  static const ole::DispatchTable table = [] {
    ole::DispatchTable d;
    d.event(SORVANOX_EVENT_MODECHANGED, "ModeChanged", {{VT_I2, "nOldMode"}, {VT_I2, "nNewMode"}});
    d.event(SORVANOX_EVENT_STATUSCHANGED, "StatusChanged", {{VT_I2, "nNewStatus"}});
    d.event(SORVANOX_EVENT_HELPSTRING, "HelpString", {{VT_BSTR, "szMsg"}});
    d.event(SORVANOX_EVENT_EXTENTSCHANGED, "ExtentsChanged",
            {{VT_R8, "ExtMinX"}, {VT_R8, "ExtMinY"}, {VT_R8, "ExtMaxX"}, {VT_R8, "ExtMaxY"}});
    d.event(SORVANOX_EVENT_PAGECHANGED, "PageChanged", {{VT_I2, "nNewPage"}});
    d.event(SORVANOX_EVENT_ROTATECHANGED, "RotateChanged", {{VT_I2, "nNewRotate"}});
    d.event(SORVANOX_EVENT_FLIPCHANGED, "FlipChanged", {{VT_I2, "nNewFlip"}});
    d.event(SORVANOX_EVENT_BOOKMARKFIRED, "BookmarkFired", {{VT_BSTR, "szFileName"}});
    const char* const mouse[] = {"OnLMButtonDown", "OnLMButtonUp", "OnLMButtonDblClk", "OnRMButtonDown",
                                 "OnRMButtonUp",   "OnRMButtonDblClk", "OnMMButtonDown", "OnMMButtonUp",
                                 "OnMMButtonDblClk", "OnMouseMove"};
    for (int i = 0; i < 10; ++i)
      d.event(SORVANOX_EVENT_ONLMBUTTONDOWN + i, mouse[i], {{VT_R8, "xPos"}, {VT_R8, "yPos"}});
    d.event(SORVANOX_EVENT_ONNEWDOCUMENT, "OnNewDocument", {{VT_BSTR, "szFileName"}});
    d.event(SORVANOX_EVENT_ONFILELOADPROGRESS, "OnFileLoadProgress", {{VT_R8, "percent"}});
    d.event(SORVANOX_EVENT_CROSSPROBEEVENT, "CrossProbeEvent", {{VT_I2, "nEventType"}});
    d.event(SORVANOX_EVENT_BASEFILEHYPERLINKEVENT, "BasefileHyperlinkEvent",
            {{VT_I2, "nEventType"}, {VT_I2, "nArg1"}, {VT_BSTR, "szArg2"}});
    return d;
  }();
  return table;
}

const ole::TypeLibDesc& CSorvanoXCtrl::TypeLibrary() {
  static const ole::TypeLibDesc lib = ole::ControlTypeLib(
      LIBID_SORVANOXLib, 1, 2, 0x409, "SORVANOXLib", "SorvanoX ActiveX Control module", "SorvanoX.hlp",
      {DIID__DSorvanoX, "_DSorvanoX", "Dispatch interface for SorvanoX Control", &DispatchTable(),
       TYPEFLAG_FHIDDEN | TYPEFLAG_FDISPATCHABLE},
      {DIID__DSorvanoXEvents, "_DSorvanoXEvents", "Event interface for SorvanoX Control", &EventTable()},
      {CLSID_SorvanoXCtrl, "SorvanoX", "SorvanoX Control"});
  return lib;
}

// ---- window, frame and source ---------------------------------------------------------------------

int CSorvanoXCtrl::OnCreated(HWND) {
  if (!m_bCreationAllowed) return 0;
  m_bExtentsPending = true;
  m_pDocTemplate = new CNyxXDocTemplate(IDR_MAINFRAME_VIEWX, RUNTIME_CLASS(CNyxXDoc), RUNTIME_CLASS(CMainFrame),
                                        RUNTIME_CLASS(CNyxXView), this);
  m_pDocTemplate->OpenDocumentFile(nullptr, TRUE);
  if (!m_pFrame) return 0;
  m_pFrame->ShowToolBarGroup(10027, m_props.showMainToolBar);
  m_pFrame->ShowToolBarGroup(10033, FALSE);
  m_pFrame->ShowToolBarGroup(10028, m_props.showAuxiToolBar);
  m_pFrame->ShowToolBarGroup(10103, FALSE);
  m_pFrame->ShowStatusBar(m_props.showStatusBar);
  ApplyBackgroundColours();
  CRect client;
  GetClientRect(&client);
  m_pFrame->MoveWindow(0, 0, client.Width(), client.Height(), TRUE);
  m_pFrame->ShowWindow(SW_SHOW);
  m_pFrame->UpdateWindow();
  m_pFrame->m_pOwnerCtrl = this;
  if (!m_strSRC.empty()) m_bDeferredLoad = true;
  if (CNyxXView* view = ActiveView()) m_hEngine = view->EngineWindow();
  return 0;
}

LRESULT CSorvanoXCtrl::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (m_bDeferredLoad) {
    m_bDeferredLoad = false;
    LoadSourceAndRepaint();
  }
  bool handled = false;
  LRESULT answer = PrintViewMessage(message, wParam, lParam, &handled);
  if (handled) return answer;
  // A preview still running goes before the frame and view it shows.
  if (message == WM_DESTROY) DropPreview();
  LRESULT result = COleControl::WindowProc(message, wParam, lParam);
  if (message == WM_NCDESTROY) {
    m_pFrame = nullptr;
    m_hEngine = nullptr;
  }
  return result;
}

void CSorvanoXCtrl::OnSize(UINT type, int cx, int cy) {
  COleControl::OnSize(type, cx, cy);
  if (cx <= 0 || cy <= 0) return;
  if (HWND preview = PreviewWindow()) {
    ::MoveWindow(preview, 0, 0, cx, cy, TRUE);
  } else if (m_pFrame && m_pFrame->GetSafeHwnd()) {
    m_pFrame->MoveWindow(0, 0, cx, cy, TRUE);
  }
}

void CSorvanoXCtrl::OnDraw(CDC* pDC, const CRect& rcBounds, const CRect&) {
  if (!m_bCreationAllowed) return;
  // Before the control's window exists the container's picture comes from
  // an engine window of its own, off screen; the view adopts it later.
  CRect offScreen = rcBounds;
  offScreen.OffsetRect(2000, 2000);
  if (!m_pFrame && !m_pStandalone) {
    auto engine = std::make_unique<CNyxXEngine>();
    RECT r{offScreen.left, offScreen.top, offScreen.Width(), offScreen.Height()};
    bool made = false;
    IgnoreDOLVError([&] { made = engine->Create(r, nullptr, 100, nullptr, &SorvanoXEngineNotify) != FALSE; });
    if (made) {
      m_pStandalone = std::move(engine);
      AddEngineWindow(m_pStandalone->GetSafeHwnd(), nullptr, this);
      ::MoveWindow(m_pStandalone->GetSafeHwnd(), offScreen.left, offScreen.top, offScreen.Width(),
                   offScreen.Height(), FALSE);
      if (LoadSource() == 1 && !m_pFrame && !m_strLocalPath.empty())
        ApplyFileToEngine(m_strLocalPath, m_pStandalone.get());
    }
  }
  if (!m_pFrame && m_pStandalone && m_pStandalone->GetSafeHwnd()) {
    CRect now;
    ::GetWindowRect(m_pStandalone->GetSafeHwnd(), &now);
    if (now != offScreen) {
      ::MoveWindow(m_pStandalone->GetSafeHwnd(), offScreen.left, offScreen.top, offScreen.Width(), offScreen.Height(),
                   FALSE);
      if (!m_strSRC.empty()) IgnoreDOLVError([this] { m_pStandalone->Paint(); });
    }
  }
  // While the frame covers the control it paints itself; the container's
  // picture of the control is the engine's rendering once the Edit verb ran.
  if (m_strSRC.empty() || (m_pFrame && !m_bActivatedByVerb)) return;
  CDOLVControl* engine = EngineInUse();
  if (!engine) return;
  IgnoreDOLVError([&] {
    tagPAN_Rect extents{};
    engine->GetViewExtents(extents);
    PAN_CtlRenderOptions render{};
    render.hDC = pDC->GetSafeHdc();
    render.Range = extents;
    render.rcDest = rcBounds;
    render.nXRes = render.nYRes = pDC->GetDeviceCaps(LOGPIXELSX);
    engine->RenderOntoDC(render);
  });
}

std::unique_ptr<CDOLVControl> CSorvanoXCtrl::TakeStandaloneEngine() {
  if (m_pStandalone) RemoveEngineWindow(m_pStandalone->GetSafeHwnd());
  return std::move(m_pStandalone);
}

BOOL CSorvanoXCtrl::OnEdit(LPMSG lpMsg, HWND hParent, LPCRECT lpRect) {
  m_bInternalChange = true;
  m_bActivatedByVerb = true;
  BOOL result = COleControl::OnEdit(lpMsg, hParent, lpRect);
  m_bInternalChange = false;
  return result;
}

CNyxXView* CSorvanoXCtrl::ActiveView() const { return m_pFrame && m_pFrame->GetSafeHwnd() ? m_pFrame->GetView() : nullptr; }

CDOLVControl* CSorvanoXCtrl::EngineInUse() const {
  if (CNyxXView* view = ActiveView()) return view->Engine();
  return m_pStandalone && m_pStandalone->GetSafeHwnd() ? m_pStandalone.get() : nullptr;
}

// ---- events the view raises ----------------------------------------------------------------------------

void CSorvanoXCtrl::FireStatusChanged(short status) { FireEvent(SORVANOX_EVENT_STATUSCHANGED, {Variant(status)}); }

void CSorvanoXCtrl::FireHelpString(const std::string& text) { FireEvent(SORVANOX_EVENT_HELPSTRING, {Variant(text)}); }

void CSorvanoXCtrl::FirePageChanged(short page) {
  m_props.page = page;
  FireEvent(SORVANOX_EVENT_PAGECHANGED, {Variant(page)});
}

void CSorvanoXCtrl::FireRotateChanged(short rotate) {
  if (m_bActivatedByVerb) m_props.rotate = rotate;
  if (GetSafeHwnd()) Invalidate();
  FireEvent(SORVANOX_EVENT_ROTATECHANGED, {Variant(rotate)});
}

void CSorvanoXCtrl::FireFlipChanged(short flip) {
  if (m_bActivatedByVerb) m_props.flip = flip;
  if (GetSafeHwnd()) Invalidate();
  FireEvent(SORVANOX_EVENT_FLIPCHANGED, {Variant(flip)});
}

void CSorvanoXCtrl::FireMouseEvent(int id, double x, double y) {
  if (id >= SORVANOX_EVENT_ONLMBUTTONDOWN && id <= SORVANOX_EVENT_ONMOUSEMOVE) FireEvent(id, {Variant(x), Variant(y)});
}

BOOL CSorvanoXCtrl::SourceIsLocalFile() const {
  std::error_code ec;
  return !m_strSRC.empty() && std::filesystem::is_regular_file(m_strSRC, ec);
}

void CSorvanoXCtrl::MarkModified() { SetModifiedFlag(); }

void CSorvanoXCtrl::SetSRC(const std::string& src) {
  m_strSRC = src;
  LoadSourceAndRepaint();
}

void CSorvanoXCtrl::LoadSourceAndRepaint() {
  if (LoadSource() == 1) {
    MarkModified();
    if (GetSafeHwnd()) Invalidate();
  }
  // Whatever the load did, the probe list belongs to the file before.
  m_pCrossProbe->ClearProbeEntities();
}

namespace {

// [Options] DOWNLOADMAXMB (megabytes, default 1024), DOWNLOADTIMEOUT
// (seconds, default 600) and DOWNLOADCAFILE of the control's profile; a
// value out of range keeps the default.
sorvanox::DownloadLimits DownloadLimitsOf(const char* profile) {
  sorvanox::DownloadLimits limits;
  const int megabytes = int(GetPrivateProfileIntA("Options", "DOWNLOADMAXMB", 1024, profile));
  if (megabytes >= 1 && megabytes <= (1 << 20)) limits.maxBytes = int64_t(megabytes) << 20;
  const int seconds = int(GetPrivateProfileIntA("Options", "DOWNLOADTIMEOUT", 600, profile));
  if (seconds >= 1 && seconds <= 86400) limits.timeoutSeconds = seconds;
  char ca[MAX_PATH] = {};
  GetPrivateProfileStringA("Options", "DOWNLOADCAFILE", "", ca, sizeof ca, profile);
  limits.caFile = ca;
  return limits;
}

}  // namespace

// The English text of the download failure.
constexpr char kCannotDownload[] = "The file could not be downloaded.";

int CSorvanoXCtrl::LoadSource() {
  // Print preview and markup mode hold the shown file.
  if (m_pPreview || RunningMarkup()) return 0;
  // The previous download goes whatever this load does.
  m_cache.Discard();
  auto activeDocument = [this]() -> CNyxXDoc* {
    CView* view = m_pFrame ? m_pFrame->GetActiveView() : nullptr;
    return view ? dynamic_cast<CNyxXDoc*>(view->GetDocument()) : nullptr;
  };
  if (m_strSRC.empty()) {
    if (CNyxXDoc* doc = activeDocument()) doc->LoadFile("");
    m_strLocalPath.clear();
    return 0;
  }
  std::string local;
  switch (sorvanox::ClassifySource(m_strSRC, &local)) {
    case sorvanox::SourceKind::Refused:
      AfxMessageBox(CTranslationUtils::sTranslate("IDS_CANNOT_DOWNLOAD", kCannotDownload), MB_ICONINFORMATION);
      return 0;
    case sorvanox::SourceKind::Url: {
      m_cache.SetLimits(DownloadLimitsOf(Profile()));
      std::string error;
      if (!m_cache.Download(m_strSRC, &local, &error)) {
        // The reason goes under the text: a size or time limit, a refused
        // redirect, the server's answer.
        CString text = CTranslationUtils::sTranslate("IDS_CANNOT_DOWNLOAD", kCannotDownload);
        if (!error.empty()) text += CString("\r\n") + error.c_str();
        AfxMessageBox(text, MB_ICONINFORMATION);
        return 0;
      }
      break;
    }
    case sorvanox::SourceKind::Path:
      break;
  }
  m_strLocalPath = local;
  if (!m_pDocTemplate) {
    // Without a template the document of a frame's view loads the source
    // itself; without either the window does not exist yet and the load
    // waits for it.
    CNyxXDoc* doc = activeDocument();
    if (!doc) return 1;
    FireEvent(SORVANOX_EVENT_ONFILELOADPROGRESS, {Variant(0.0)});
    doc->LoadFile(m_strSRC.c_str());
    FireEvent(SORVANOX_EVENT_ONNEWDOCUMENT, {Variant(std::filesystem::path(m_strSRC).filename().string())});
    FireEvent(SORVANOX_EVENT_ONFILELOADPROGRESS, {Variant(100.0)});
    return 1;
  }
  FireEvent(SORVANOX_EVENT_ONFILELOADPROGRESS, {Variant(0.0)});
  if (!m_pDocTemplate->OpenDocumentFile(m_strLocalPath.c_str(), TRUE)) {
    m_strSRC.clear();
    FireEvent(SORVANOX_EVENT_ONNEWDOCUMENT, {Variant("")});
    return 1;
  }
  FireEvent(SORVANOX_EVENT_ONNEWDOCUMENT, {Variant(std::filesystem::path(m_strLocalPath).filename().string())});
  FireEvent(SORVANOX_EVENT_ONFILELOADPROGRESS, {Variant(100.0)});
  return 1;
}

