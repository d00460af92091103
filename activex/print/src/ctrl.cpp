// The print control: construction, its dispatch interface and events, the
// methods, the wrappers of the host's engine and markup windows and the
// print view it answers from its host window.
#include "NyxPrintXCtrl.h"

#include <DOLVControl.h>
#include <DOLVException.h>
#include <ctlbase.h>
#include <uilang.h>
#include <viewcore/panprintsettings.h>

#include <cstring>

namespace {

const char kMarkupWindowClass[] = "NotelibMarkupCtl";
constexpr DWORD kMiscStatus = 0x20191;

const CLSID* const kPropertyPages[] = {&CLSID_NyxPrintXPropPage};

const COleControl::ClassInfo& PrintControlClass() {
  // The descriptor is built on the first call and kept, so the tables it points to exist by then,
  // whatever the order in which static objects are set up.
  static const COleControl::ClassInfo info{&CLSID_NyxPrintXCtrl,   &CNyxPrintXCtrl::DispatchTable(),
                                           &DIID__DNyxPrintXEvents, &CNyxPrintXCtrl::EventTable(),
                                           kMiscStatus,            &NyxPrintXApp(),
                                           kPropertyPages,         1,
                                           &CNyxPrintXCtrl::TypeLibrary()};
  return info;
}

// Each dispatch handler reaches its control through this cast, which holds because the table
// belongs to this class alone.
CNyxPrintXCtrl& Self(ole::DispCall& c) { return static_cast<CNyxPrintXCtrl&>(*COleControl::FromCall(c)); }

bool IsWindowOfClass(HWND h, const char* className) {
  // The handle comes from a caller as a plain number, so it is tested before its class is asked
  // for. The buffer starts zeroed: if the class name can't be read, the comparison is with an
  // empty name and fails.
  if (!h || !::IsWindow(h)) return false;
  char name[64] = {};
  ::GetClassNameA(h, name, sizeof name);
  return std::strcmp(name, className) == 0;
}

}  // namespace

const ole::TypeLibDesc& CNyxPrintXCtrl::TypeLibrary() {
  // The library is described from the same tables that serve the calls and events, so names, ids
  // and parameters can't drift apart. A new method needs an entry in its table only.
  static const ole::TypeLibDesc lib = ole::ControlTypeLib(
      LIBID_NYXPRINTXLib, 1, 0, 0, "NYXPRINTXLib", "NyxPrintX ActiveX Control module", "NyxPrintX.hlp",
      {DIID__DNyxPrintX, "_DNyxPrintX", "Dispatch interface for NyxPrintX Control", &DispatchTable(),
       TYPEFLAG_FHIDDEN | TYPEFLAG_FDISPATCHABLE},
      {DIID__DNyxPrintXEvents, "_DNyxPrintXEvents", "Event interface for NyxPrintX Control", &EventTable()},
      {CLSID_NyxPrintXCtrl, "NyxPrintX", "NyxPrintX Control"});
  return lib;
}

BEGIN_MESSAGE_MAP(CNyxPrintXCtrl, COleControl)
  ON_WM_SIZE()
END_MESSAGE_MAP()

CNyxPrintXCtrl::CNyxPrintXCtrl() : COleControl(PrintControlClass()) {
  // The rendering engine and the libraries it loads are found beside the
  // control.
  std::string server;
  // The folder is taken from the control's own registration. If that can't be read, nothing is put
  // on the path and the control is still constructed.
  if (ole::ReadClassesDefault("CLSID\\" + ole::GuidToString(CLSID_NyxPrintXCtrl) + "\\InprocServer32", &server))
    m_bOnPath = nyxprintx::OwnFolderOnPath::Acquire(nyxprintx::FolderOfPath(server));
}

CNyxPrintXCtrl::~CNyxPrintXCtrl() {
  // The host's windows outlive this control, so the wrappers must let go of them first.
  ReleaseWrappers();
  // Release pairs with a successful Acquire; a control that got none must not give one back.
  if (m_bOnPath) nyxprintx::OwnFolderOnPath::Release();
}

// ---- dispatch -------------------------------------------------------------------------------------

const ole::DispatchTable& CNyxPrintXCtrl::DispatchTable() {
  // The lambda fills the table once, on first use. Each handler reads its arguments by their
  // position in the parameter list beside it, so the two have to be changed together.
  static const ole::DispatchTable table = [] {
    ole::DispatchTable d;
    d.method(NYXPRINTX_PRINTIT, "PrintIt", VT_EMPTY, {{VT_I4, "hDolvControl"}, {VT_I4, "hMarkupControl"}, {VT_BOOL, "bPrintDirect"}},
             [](ole::DispCall& c) {
               Self(c).PrintIt(c.i4(0), c.i4(1), c.boolean(2));
               return S_OK;
             });
    d.method(NYXPRINTX_PRINTFILE, "PrintFile", VT_EMPTY, {{VT_BSTR, "szFileName"}, {VT_BOOL, "bPrintDirect"}},
             [](ole::DispCall& c) {
               // The string made by text(0) lives until the end of this statement, so the pointer
               // holds for the whole PrintFile call and no longer.
               Self(c).PrintFile(c.text(0).c_str(), c.boolean(1));
               return S_OK;
             });
    d.method(NYXPRINTX_PRINTPREVIEW, "PrintPreview", VT_EMPTY,
             {{VT_I4, "hDolvControl"}, {VT_I4, "hMarkupControl"}, {VT_BOOL, "bPreviewDirect"}, {VT_BOOL, "bWantFrame"}},
             [](ole::DispCall& c) {
               Self(c).PrintPreview(c.i4(0), c.i4(1), c.boolean(2), c.boolean(3));
               return S_OK;
             });
    d.method(NYXPRINTX_PRINTPREVIEWFILE, "PrintPreviewFile", VT_EMPTY,
             {{VT_BSTR, "szFileName"}, {VT_BOOL, "bPreviewDirect"}, {VT_BOOL, "bWantFrame"}}, [](ole::DispCall& c) {
               Self(c).PrintPreviewFile(c.text(0).c_str(), c.boolean(1), c.boolean(2));
               return S_OK;
             });
    // These methods take no arguments and differ only in the command they send to the preview, so
    // one loop registers them.
    const std::pair<DISPID, std::pair<const char*, UINT>> commands[] = {
        {NYXPRINTX_PREVIEWPRINT, {"PreviewPrint", AFX_ID_PREVIEW_PRINT}},
        {NYXPRINTX_PREVIEWNEXTPAGE, {"PreviewNextPage", AFX_ID_PREVIEW_NEXT}},
        {NYXPRINTX_PREVIEWPREVPAGE, {"PreviewPrevPage", AFX_ID_PREVIEW_PREV}},
        {NYXPRINTX_PREVIEWNUMPAGE, {"PreviewNumPage", AFX_ID_PREVIEW_NUMPAGE}},
        {NYXPRINTX_PREVIEWZOOMIN, {"PreviewZoomIn", AFX_ID_PREVIEW_ZOOMIN}},
        {NYXPRINTX_PREVIEWZOOMOUT, {"PreviewZoomOut", AFX_ID_PREVIEW_ZOOMOUT}},
        {NYXPRINTX_PREVIEWCLOSE, {"PreviewClose", AFX_ID_PREVIEW_CLOSE}}};
    for (const auto& [id, command] : commands) {
      // The id is copied so that the handler can hold it by value; it runs long after the loop has
      // ended.
      UINT cmd = command.second;
      d.method(id, command.first, VT_EMPTY, {}, [cmd](ole::DispCall& c) {
        Self(c).PreviewCommand(cmd);
        return S_OK;
      });
    }
    d.method(NYXPRINTX_SETPRINTPAGEORIENTATION, "SetPrintPageOrientation", VT_EMPTY, {{VT_BOOL, "bLandscape"}},
             [](ole::DispCall& c) {
               Self(c).SetPrintPageOrientation(c.boolean(0));
               return S_OK;
             });
    d.method(NYXPRINTX_ENABLEPRINTOPTIONS, "EnablePrintOptions", VT_EMPTY, {{VT_I2, "nOption"}, {VT_BOOL, "bEnable"}},
             [](ole::DispCall& c) {
               Self(c).EnablePrintOptions(c.i2(0), c.boolean(1));
               return S_OK;
             });
    d.method(DISPID_ABOUTBOX, "AboutBox", VT_EMPTY, {}, [](ole::DispCall& c) {
      Self(c).AboutBox();
      return S_OK;
    });
    return d;
  }();
  return table;
}

const ole::DispatchTable& CNyxPrintXCtrl::EventTable() {
  static const ole::DispatchTable table = [] {
    ole::DispatchTable d;
    d.event(NYXPRINTX_EVENT_ENDPRINTPREVIEW, "EndPrintPreview", {});
    d.event(NYXPRINTX_EVENT_ENDPRINT, "EndPrint", {});
    return d;
  }();
  return table;
}

void CNyxPrintXCtrl::DoPropExchange(ole::PropExchange& px) {
  // The version is a local value: nothing read from the host's storage is kept, and no other
  // property is exchanged here.
  LONG version = 0x10000;  // 1.0
  px.exchange("_Version", version, 0x10000);
}

// ---- window -----------------------------------------------------------------------------------------

int CNyxPrintXCtrl::OnCreated(HWND hParent) {
  // This window answers the print view questions further down, such as Is3DView and GetViewRange.
  // Until it is set, they give their empty results.
  m_hHost = hParent;
  return 0;
}

void CNyxPrintXCtrl::OnSize(UINT, int cx, int cy) {
  // A minimised window reports a zero size; the preview keeps its last size then.
  if (cx <= 0 || cy <= 0) return;
  // With a frame, the frame fills the control; otherwise the view does. With neither, there is
  // nothing to resize.
  CWnd* fill = m_pPreviewFrame ? static_cast<CWnd*>(m_pPreviewFrame) : static_cast<CWnd*>(m_pPreviewView);
  if (fill && fill->GetSafeHwnd()) {
    fill->MoveWindow(0, 0, cx, cy, TRUE);
    fill->Invalidate(TRUE);
  }
}

void CNyxPrintXCtrl::OnDraw(CDC* pDC, const CRect& rcBounds, const CRect&) {
  COLORREF back = TranslateColor(AmbientBackColor()), fore = TranslateColor(AmbientForeColor());
  pDC->FillSolidRect(&rcBounds, back);
  pDC->SetBkColor(back);
  pDC->SetTextColor(fore);
  // DrawText takes a writable rectangle, so it gets a copy of the bounds.
  CRect r = rcBounds;
  pDC->DrawText("NyxPrintX", -1, &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
}

// ---- methods ------------------------------------------------------------------------------------------

bool CNyxPrintXCtrl::ValidEngineWindow(HWND h) const { return IsWindowOfClass(h, PAN_CTLCLASS); }
bool CNyxPrintXCtrl::ValidMarkupWindow(HWND h) const { return IsWindowOfClass(h, kMarkupWindowClass); }

void CNyxPrintXCtrl::PrintIt(long hDolvControl, long hMarkupControl, BOOL bPrintDirect) {
  // Only windows that are engine (markup) windows are used; any other
  // handle counts as none.
  HWND engine = reinterpret_cast<HWND>((intptr_t)(uint32_t)hDolvControl);
  // Both handles pass through 32 unsigned bits, so one with its top bit set is widened with zeros
  // and not with its sign.
  HWND markup = reinterpret_cast<HWND>((intptr_t)(uint32_t)hMarkupControl);
  if (hDolvControl && ValidEngineWindow(engine) && engine != m_hEngine) {
    // ReleaseWrappers clears both handles, so the markup handle is carried across it. Its wrapper
    // is gone, and GetMarkupControl makes a new one when asked.
    HWND keptMarkup = m_hMarkup;  // a markup window named before stays
    ReleaseWrappers();
    m_hMarkup = keptMarkup;
    m_hEngine = engine;
  }
  ApplyPrinterDefaults();
  // A call without a usable engine handle goes on with the engine named before. That window may
  // have been destroyed since, so it is tested again before it is wrapped.
  if (!m_hEngine || !ValidEngineWindow(m_hEngine) || !GetEngineControl()) return;
  if (hMarkupControl && ValidMarkupWindow(markup) && markup != m_hMarkup) {
    // The old wrapper must go with its handle, because GetMarkupControl returns an existing one
    // without comparing windows.
    m_pMarkup.reset();
    m_hMarkup = markup;
  }
  // The choice between direct printing and showing the sheet holds for this job only; the earlier
  // value is put back afterwards.
  BOOL saved = m_bShowSheet;
  m_bShowSheet = bPrintDirect ? FALSE : TRUE;
  RunPrintJob();
  m_bShowSheet = saved;
}

void CNyxPrintXCtrl::PrintFile(LPCSTR fileName, BOOL bPrintDirect) {
  auto temporary = std::make_unique<CDOLVControl>();
  bool opened = false;
  try {
    // The file is loaded into a child window of one pixel, so the control needs no engine window
    // from the host.
    RECT place{0, 0, 1, 1};
    if (temporary->Create(place, this, 99)) {
      temporary->SetMode(0, 17);
      temporary->SetFile(fileName ? fileName : "", 0xFFFF);
      PAN_CtlFileInfo info{};
      temporary->GetFile(info);
      // Whether the file opened is read back from the engine: a type of zero means it did not.
      opened = info.nType != 0;
    }
  } catch (CDOLVException* e) {
    // MFC exceptions caught by pointer are freed with Delete, not with the delete operator.
    e->Delete();
    opened = false;
  }
  // A file that does not open prints nothing.
  if (opened && temporary->GetSafeHwnd()) {
    // This also forgets a markup window named by an earlier PrintIt, so a file is printed without
    // markups. The next PrintIt has to name its engine window again.
    ReleaseWrappers();
    m_hEngine = temporary->GetSafeHwnd();
    ApplyPrinterDefaults();
    if (GetEngineControl()) {
      BOOL saved = m_bShowSheet;
      m_bShowSheet = bPrintDirect ? FALSE : TRUE;
      RunPrintJob();
      m_bShowSheet = saved;
    }
  }
  // The temporary window goes; the job's own wrapper of it went with the
  // end of printing (or goes now).
  if (m_hEngine && temporary->GetSafeHwnd() == m_hEngine) ReleaseWrappers();
  // The window is destroyed last, after the job's wrapper has let go of it; otherwise that wrapper
  // would be left with a dead handle.
  if (temporary->GetSafeHwnd()) temporary->DestroyWindow();
}

void CNyxPrintXCtrl::PreviewCommand(UINT id) {
  // The command is sent, not posted, so the preview has handled it when this returns. Without an
  // open preview it does nothing.
  if (m_pPreviewView && m_pPreviewView->GetSafeHwnd()) m_pPreviewView->SendMessage(WM_COMMAND, id, 0);
}

void CNyxPrintXCtrl::SetPrintPageOrientation(BOOL bLandscape) {
  // The setting goes to the profile and so outlasts this control. 2 is landscape and 1 portrait,
  // the two values ValidOrientation accepts.
  NyxPrintXApp().WriteProfileInt("NyxPrintOptions", "Orientation", bLandscape ? 2 : 1);
}

void CNyxPrintXCtrl::EnablePrintOptions(short nOption, BOOL bEnable) {
  // The cast keeps a negative option within 16 bits: -1 arrives as 65535.
  NyxPrintXApp().EnablePrintOption((unsigned short)nOption, bEnable);
}

// ---- wrappers -----------------------------------------------------------------------------------------

CDOLVControl* CNyxPrintXCtrl::GetEngineControl() {
  // The wrapper is made on first need and kept until ReleaseWrappers. Null means no window is
  // named or memory ran out, so callers have to test for it.
  if (m_pEngine) return m_pEngine;
  if (!m_hEngine) return nullptr;
  auto* engine = new (std::nothrow) CDOLVControl;
  if (!engine) return nullptr;
  // A window its creator wraps already is borrowed, never owned.
  m_bEngineBorrowed = !engine->Attach(m_hEngine);
  // The handle is only written into the object, without attaching. ReleaseWrappers relies on the
  // flag to undo this in the matching way.
  if (m_bEngineBorrowed) engine->m_hWnd = m_hEngine;
  m_pEngine = engine;
  return m_pEngine;
}

nyxprintx::CMarkupControl* CNyxPrintXCtrl::GetMarkupControl() {
  if (!m_pMarkup && m_hMarkup) m_pMarkup = std::make_unique<nyxprintx::CMarkupControl>(m_hMarkup);
  return m_pMarkup.get();
}

void CNyxPrintXCtrl::ReleaseWrappers() {
  if (m_pEngine) {
    // The wrapper has to lose its handle before it is deleted, since a CWnd that still holds one
    // destroys the window. A borrowed handle is simply cleared; an attached one is detached.
    if (m_bEngineBorrowed) m_pEngine->m_hWnd = nullptr;
    else m_pEngine->Detach();
    delete m_pEngine;
    m_pEngine = nullptr;
  }
  m_pMarkup.reset();
  m_hEngine = nullptr;
  m_hMarkup = nullptr;
}

void CNyxPrintXCtrl::ReadDocInfo() {
  CDOLVControl* engine = GetEngineControl();
  if (!engine) return;
  try {
    // A local record is filled first, so an engine error leaves the earlier document data as it
    // was. ExpandText takes the file path from there.
    PAN_CtlFileInfo info{};
    engine->GetFile(info);
    m_docInfo = info;
  } catch (CDOLVException* e) {
    e->Delete();
  }
}

// ---- the print view, answered by the host -------------------------------------------------------------

BOOL CNyxPrintXCtrl::Is3DView() const {
  if (!m_hHost || !::IsWindow(m_hHost)) return 0;
  // The host writes its answer through this address. SendMessage waits for it, so a local is
  // enough, and a host that doesn't answer leaves zero.
  int32_t value = 0;
  ::SendMessage(m_hHost, WM_NYX_PRINTVIEW_IS3D, (WPARAM)&value, 0);
  return value;
}

int CNyxPrintXCtrl::GetSelectedNodeCount() {
  // This asks an existing wrapper only and never creates one, so the count is zero before
  // GetEngineControl has run.
  if (!m_pEngine) return 0;
  try {
    return m_pEngine->GetNumSels() & 0xFFFF;
  } catch (CDOLVException* e) {
    e->Delete();
    return 0;
  }
}

BOOL CNyxPrintXCtrl::GetPageRange(tagPAN_Rect& range, BOOL flag) {
  if (!m_hHost || !::IsWindow(m_hHost)) return 0;
  ::SendMessage(m_hHost, WM_NYX_PRINTVIEW_EXTENTS, (WPARAM)&range, (LPARAM)flag);
  // The result tells that the host was asked, not that it answered. The range keeps the caller's
  // values if the host writes nothing.
  return 1;
}

int CNyxPrintXCtrl::GetDocumentUnits() {
  if (!m_hHost || !::IsWindow(m_hHost)) return 0;
  int32_t value = 0;
  ::SendMessage(m_hHost, WM_NYX_PRINTVIEW_UNITS, (WPARAM)&value, 0);
  return value;
}

void CNyxPrintXCtrl::GetViewRange(tagPAN_Rect& range, int kind, const std::vector<PanNodeRef>*) {
  // Cleared first, so a bad kind, a missing host or an unanswered message all give an empty range.
  range = tagPAN_Rect{};
  // The kind is added to the first message number, so anything outside 0 to 3 would send some
  // other message.
  if (kind < 0 || kind > 3 || !m_hHost || !::IsWindow(m_hHost)) return;
  ::SendMessage(m_hHost, WM_NYX_PRINTVIEW_RANGE0 + kind, (WPARAM)&range, 0);
}

// ---- markup window ------------------------------------------------------------------------------------

namespace nyxprintx {

LRESULT CMarkupControl::SendMsg(UINT message, WPARAM w, LPARAM l) {
  // A missing or destroyed window gives 1 without sending, so a result of 0 always comes from a
  // live window.
  if (!m_hWnd || !::IsWindow(m_hWnd)) return 1;
  return ::SendMessage(m_hWnd, message, w, l);
}

}  // namespace nyxprintx
