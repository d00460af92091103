// The compare control: construction with its search path and engine
// library, window creation and size, persistence, the dispatch interface
// and the events, and destruction.
#include "NyxCompareXCtrl.h"

#include <DOLVException.h>
#include <ole/searchpath.h>
#include <uilang.h>

#include "CompareXViewOps.h"

namespace {

// Connects the host's dispatch calls, saved properties and window messages with the compare view
// inside the control. The dispatch table turns an id into a call on a setter or method, and the
// class info hands it to COleControl together with the event table, the type library and the
// pages. The constructor loads the engine, and OnCreated later builds document, frame and view and
// applies the saved properties. Window code reaches the screen through m_pFrame, which is null
// until a frame exists and again after the control's window is gone.
const CLSID* const kPropertyPages[] = {&CLSID_NyxCompareXPropPage, &CLSID_ComXViewPropPage};

// Built on first use, because it takes the addresses of tables and of a module object from another
// source file, whose construction order is not fixed. The 2 is the length of kPropertyPages and
// must grow with it.
const COleControl::ClassInfo& CompareControlClass() {
  static const COleControl::ClassInfo info{&CLSID_NyxCompareXCtrl,     &CNyxCompareXCtrl::DispatchTable(),
                                           &DIID__DNyxCompareXEvents, &CNyxCompareXCtrl::EventTable(),
                                           NYXCOMPAREX_MISCSTATUS,    &NyxCompareXApp(),
                                           kPropertyPages,            2,
                                           &CNyxCompareXCtrl::TypeLibrary()};
  return info;
}

using ole::Variant;

// The downcast holds because the handlers using it sit in the table of this class alone. The call
// must carry a control, since the pointer is not tested.
CNyxCompareXCtrl& Self(ole::DispCall& c) { return static_cast<CNyxCompareXCtrl&>(*COleControl::FromCall(c)); }

// The text of the last system error put into the translated format at its
// "%s"; the format is never handed to a formatting function.
std::string LoadFailureText() {
  // The zeroed buffer leaves an empty text if the system has no message. The error code is fetched
  // before the translation below, which could change it.
  char system[512] = {};
  ::FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, ::GetLastError(), 0, system,
                   sizeof system, nullptr);
  std::string text = CTranslationUtils::sTranslate("IDS_FAILED_DOLV_LOAD", "The rendering engine could not be loaded: %s").GetString();
  // Just the first "%s" is replaced: "Failed: %s" with "Not found" gives "Failed: Not found". A
  // translation without the mark gets the system text at its end.
  const size_t at = text.find("%s");
  if (at != std::string::npos)
    text.replace(at, 2, system);
  else
    text += system;
  return text;
}

}  // namespace

const ole::TypeLibDesc& CNyxCompareXCtrl::TypeLibrary() {
  // The library is described from the same static tables that serve the calls, so ids, names and
  // types cannot drift apart between the two.
  static const ole::TypeLibDesc lib = ole::ControlTypeLib(
      LIBID_NYXCOMPAREXLib, 1, 0, 1033, "NYXCOMPAREXLib", "nyxcompareX ActiveX Control module", "nyxcompareX.hlp",
      {DIID__DNyxCompareX, "_DNyxCompareX", "Dispatch interface for NyxCompareX Control", &DispatchTable(),
       TYPEFLAG_FHIDDEN | TYPEFLAG_FDISPATCHABLE},
      {DIID__DNyxCompareXEvents, "_DNyxCompareXEvents", "Event interface for NyxCompareX Control", &EventTable()},
      {CLSID_NyxCompareXCtrl, "NyxCompareX", "NyxCompareX Control"});
  return lib;
}

CCompareXMainFrm* CNyxCompareXCtrl::FrameOf(CDocument* document) {
  if (!document) return nullptr;
  // One view is enough, as the frame is the parent they share. A document without views gives a
  // null position, and a parent of another class gives null through the cast.
  POSITION pos = document->GetFirstViewPosition();
  CView* view = pos ? document->GetNextView(pos) : nullptr;
  return view ? dynamic_cast<CCompareXMainFrm*>(view->GetParentFrame()) : nullptr;
}

BEGIN_MESSAGE_MAP(CNyxCompareXCtrl, COleControl)
  ON_WM_SIZE()
END_MESSAGE_MAP()

CNyxCompareXCtrl::CNyxCompareXCtrl() : COleControl(CompareControlClass()) {
  // The engine and the libraries it loads lie beside the control: its
  // folder goes on the search path once for all controls of the process,
  // and the whole path comes back after the last one.
  std::string server;
  // m_bOnPath records whether this control took its share of the search path, so that the
  // destructor gives back no more than was taken. This must come before the engine is loaded.
  if (NyxCompareXRegisteredPath(&server)) m_bOnPath = ole::OwnFolderOnPath::Acquire(ole::FolderOfPath(server));
  // A failed load must not leave the constructor as an exception. The object is completed with the
  // flag down, and OnCreated then refuses the window.
  try {
    LoadDOLVControls(Profile());
    m_bEngineLoaded = true;
  } catch (CDOLVException*) {
    m_bEngineLoaded = false;
  }
  if (!m_bEngineLoaded) AfxMessageBox(LoadFailureText().c_str(), MB_ICONINFORMATION);
}

CNyxCompareXCtrl::~CNyxCompareXCtrl() {
  // The template belongs to the control and is deleted here. The frame is a window that deletes
  // itself, so its pointer is merely dropped.
  delete m_pDocTemplate;
  m_pDocTemplate = nullptr;
  m_pFrame = nullptr;
  if (m_bOnPath) ole::OwnFolderOnPath::Release();
  // An engine that never loaded is not freed, and the wrapper keeps an engine error from escaping
  // the destructor.
  if (m_bEngineLoaded) IgnoreDOLVError([] { FreeDOLVControls(); });
}

nyxcomparex::CComView* CNyxCompareXCtrl::ActiveView() const {
  // The frame object can be there without a window, so the handle is tested as well. An active
  // view of another class also gives null.
  return m_pFrame && m_pFrame->GetSafeHwnd() ? dynamic_cast<nyxcomparex::CComView*>(m_pFrame->GetActiveView())
                                              : nullptr;
}

// ---- dispatch -------------------------------------------------------------------------------------

const ole::DispatchTable& CNyxCompareXCtrl::DispatchTable() {
  // One table serves all controls of the process. Its handlers therefore hold no control and find
  // theirs through Self(c) on each call.
  static const ole::DispatchTable table = [] {
    ole::DispatchTable d;
    // The handlers outlive this loop, so they capture the number by value: 1 stays bound to File1
    // and 2 to File2.
    for (int which : {1, 2})
      d.property(
          which == 1 ? NYXCOMPAREX_FILE1 : NYXCOMPAREX_FILE2, which == 1 ? "File1" : "File2", VT_BSTR,
          [which](ole::DispCall& c) {
            c.result() = Variant(which == 1 ? Self(c).Props().file1 : Self(c).Props().file2);
            return S_OK;
          },
          [which](ole::DispCall& c) {
            // In a property put the new value is the last argument; with a single argument,
            // count() - 1 is index 0.
            Self(c).SetFile(which, c.text(c.count() - 1));
            return S_OK;
          });
    struct Flag {
      int id;
      const char* name;
      bool Properties::*member;
    };
    const Flag flags[] = {{NYXCOMPAREX_SHOWMAINTOOLBAR, "ShowMainToolBar", &Properties::showMainToolBar},
                          {NYXCOMPAREX_SHOWAUXITOOLBAR, "ShowAuxiToolBar", &Properties::showAuxiToolBar},
                          {NYXCOMPAREX_SHOWSTATUSBAR, "ShowStatusBar", &Properties::showStatusBar},
                          {NYXCOMPAREX_SHOWSCROLLBAR, "ShowScrollBar", &Properties::showScrollBar},
                          {NYXCOMPAREX_ENABLEPOPUPMENU, "EnablePopupMenu", &Properties::enablePopupMenu},
                          {NYXCOMPAREX_VIEWADDITIONS, "ViewAdditions", &Properties::viewAdditions},
                          {NYXCOMPAREX_VIEWDELETIONS, "ViewDeletions", &Properties::viewDeletions},
                          {NYXCOMPAREX_VIEWUNCHANGED, "ViewUnchanged", &Properties::viewUnchanged}};
    for (const Flag& f : flags) {
      // Copies for the handlers to capture. The flags array is gone once the table is built, so a
      // reference into it would dangle.
      const int id = f.id;
      bool Properties::*member = f.member;
      d.property(
          id, f.name, VT_BOOL,
          [member](ole::DispCall& c) {
            c.result() = Variant(Self(c).Props().*member);
            return S_OK;
          },
          [id](ole::DispCall& c) {
            const bool value = c.boolean(c.count() - 1);
            // The ids alone decide the setter: 17 to 19 are result filters and lower ones are
            // frame switches, so 18 goes to SetResultFilterProperty and 4 to SetToolbarProperty. A
            // new flag with a higher id would land among the filters.
            if (id >= NYXCOMPAREX_VIEWADDITIONS)
              Self(c).SetResultFilterProperty(id, value);
            else
              Self(c).SetToolbarProperty(id, value);
            return S_OK;
          });
    }
    d.property(
        NYXCOMPAREX_CTLBGCOLOR, "CtlBgColor", VT_I4,
        [](ole::DispCall& c) {
          // The unsigned colour travels as a signed 32-bit value with its bits unchanged:
          // 0x80000005 reaches the host as -2147483643 and comes back the same through the cast in
          // the put handler.
          c.result() = Variant(LONG(Self(c).Props().ctlBgColor));
          return S_OK;
        },
        [](ole::DispCall& c) {
          Self(c).SetCtlBgColor(OLE_COLOR(c.i4(c.count() - 1)));
          return S_OK;
        });
    // Unlike the flags, each of these properties has a setter of its own, so the row carries a
    // member pointer for reading and a method pointer for writing.
    struct Short {
      int id;
      const char* name;
      short Properties::*member;
      void (CNyxCompareXCtrl::*set)(short);
    };
    const Short shorts[] = {{NYXCOMPAREX_ROTATE, "Rotate", &Properties::rotate, &CNyxCompareXCtrl::SetRotate},
                            {NYXCOMPAREX_FLIP, "Flip", &Properties::flip, &CNyxCompareXCtrl::SetFlip},
                            {NYXCOMPAREX_PAGE, "Page", &Properties::page, &CNyxCompareXCtrl::SetPage},
                            {NYXCOMPAREX_ZOOMTYPE, "ZoomType", &Properties::zoomType, &CNyxCompareXCtrl::SetZoomType}};
    for (const Short& p : shorts) {
      short Properties::*member = p.member;
      void (CNyxCompareXCtrl::*set)(short) = p.set;
      d.property(
          p.id, p.name, VT_I2,
          [member](ole::DispCall& c) {
            c.result() = Variant(Self(c).Props().*member);
            return S_OK;
          },
          [set](ole::DispCall& c) {
            (Self(c).*set)(c.i2(c.count() - 1));
            return S_OK;
          });
    }
    // The index ties four things together: these names, consecutive ids from NYXCOMPAREX_EXTMINX,
    // the values array below and the index SetExtent takes. For i = 2 they are ExtMaxX, the first
    // id plus 2, and extMaxX.
    const char* const extentNames[4] = {"ExtMinX", "ExtMinY", "ExtMaxX", "ExtMaxY"};
    for (int i = 0; i < 4; ++i)
      d.property(
          NYXCOMPAREX_EXTMINX + i, extentNames[i], VT_R8,
          [i](ole::DispCall& c) {
            const Properties& p = Self(c).Props();
            const double values[4] = {p.extMinX, p.extMinY, p.extMaxX, p.extMaxY};
            c.result() = Variant(values[i]);
            return S_OK;
          },
          [i](ole::DispCall& c) {
            Self(c).SetExtent(i, c.r8(c.count() - 1));
            return S_OK;
          });

    // Methods without arguments.
    struct Plain {
      int id;
      const char* name;
      void (*run)(CNyxCompareXCtrl&);
    };
    // Each row binds a method to fixed arguments. ZoomFit passes type 3, which is also the default
    // of the ZoomType property, and the contrast methods send the levels -50, 0, 66 and 100. The
    // lambdas capture nothing, which lets them convert to plain function pointers.
    const Plain plain[] = {
        {NYXCOMPAREX_ZOOMFIT, "ZoomFit", [](CNyxCompareXCtrl& x) { x.Zoom(3, 1.0); }},
        {NYXCOMPAREX_ZOOMPREVIOUS, "ZoomPrevious", [](CNyxCompareXCtrl& x) { x.ZoomPrevious(); }},
        {NYXCOMPAREX_ZOOMWIDTH, "ZoomWidth", [](CNyxCompareXCtrl& x) { x.Zoom(1, 1.0); }},
        {NYXCOMPAREX_ZOOMHEIGHT, "ZoomHeight", [](CNyxCompareXCtrl& x) { x.Zoom(2, 1.0); }},
        {NYXCOMPAREX_ZOOMFULLRESOLUTION, "ZoomFullResolution", [](CNyxCompareXCtrl& x) { x.Zoom(4, 1.0); }},
        {NYXCOMPAREX_PAGENEXT, "PageNext", [](CNyxCompareXCtrl& x) { x.GoToPageStep(1); }},
        {NYXCOMPAREX_PAGEPREVIOUS, "PagePrevious", [](CNyxCompareXCtrl& x) { x.GoToPageStep(-1); }},
        {NYXCOMPAREX_PAGESELECT, "PageSelect",
         [](CNyxCompareXCtrl& x) { x.RunCommand(int(CompareXCommand::PageSelect)); }},
        {NYXCOMPAREX_SETCONTRASTLIGHT, "SetContrastLight", [](CNyxCompareXCtrl& x) { x.SetContrast(-50); }},
        {NYXCOMPAREX_SETCONTRASTDARK, "SetContrastDark", [](CNyxCompareXCtrl& x) { x.SetContrast(66); }},
        {NYXCOMPAREX_SETCONTRASTNORMAL, "SetContrastNormal", [](CNyxCompareXCtrl& x) { x.SetContrast(0); }},
        {NYXCOMPAREX_SETCONTRASTDARKEST, "SetContrastDarkest", [](CNyxCompareXCtrl& x) { x.SetContrast(100); }},
        {NYXCOMPAREX_SETANTIALIAS, "SetAntiAlias", [](CNyxCompareXCtrl& x) { x.SetAntiAlias(); }},
        {NYXCOMPAREX_INVERTIMAGE, "InvertImage", [](CNyxCompareXCtrl& x) { x.InvertImage(); }},
        {NYXCOMPAREX_TILEMODEAUTOMATIC, "TileModeAutomatic", [](CNyxCompareXCtrl& x) { x.SetTileMode(-1); }},
        {NYXCOMPAREX_TILEMODEPAPARSPACE, "TileModePaparSpace", [](CNyxCompareXCtrl& x) { x.SetTileMode(0); }},
        {NYXCOMPAREX_TILEMODEMODELSPACE, "TileModeModelSpace", [](CNyxCompareXCtrl& x) { x.SetTileMode(1); }},
        {NYXCOMPAREX_TILEMODENOVIEWPORTS, "TileModeNoViewPorts", [](CNyxCompareXCtrl& x) { x.SetTileMode(2); }},
        {NYXCOMPAREX_SHOWLAYERSDLG, "ShowLayersDlg",
         [](CNyxCompareXCtrl& x) { x.RunCommand(int(CompareXCommand::Layers)); }},
        {NYXCOMPAREX_SHOWBLOCKSDLG, "ShowBlocksDlg",
         [](CNyxCompareXCtrl& x) { x.RunCommand(int(CompareXCommand::Blocks)); }},
        {NYXCOMPAREX_SHOWNAMEDVIEWSDLG, "ShowNamedViewsDlg",
         [](CNyxCompareXCtrl& x) { x.RunCommand(int(CompareXCommand::NamedViews)); }},
        {NYXCOMPAREX_SHOWXREFDLG, "ShowXRefDlg", [](CNyxCompareXCtrl& x) { x.RunCommand(int(CompareXCommand::XRefs)); }},
    };
    for (const Plain& m : plain) {
      // Copying the function pointer frees the handler from the local array.
      auto run = m.run;
      d.method(m.id, m.name, VT_EMPTY, {}, [run](ole::DispCall& c) {
        run(Self(c));
        return S_OK;
      });
    }
    d.method(NYXCOMPAREX_ZOOMFACTOR, "ZoomFactor", VT_EMPTY, {{VT_R8, "factor"}}, [](ole::DispCall& c) {
      Self(c).ZoomFactor(c.r8(0));
      return S_OK;
    });
    // Print and PrintPreview share RunPrint: its first argument tells them apart and the second
    // passes on the host's flag.
    d.method(NYXCOMPAREX_PRINTPREVIEW, "PrintPreview", VT_EMPTY, {{VT_BOOL, "bDirectPreview"}}, [](ole::DispCall& c) {
      Self(c).RunPrint(TRUE, c.boolean(0));
      return S_OK;
    });
    d.method(NYXCOMPAREX_PRINT, "Print", VT_EMPTY, {{VT_BOOL, "bDirectPrint"}}, [](ole::DispCall& c) {
      Self(c).RunPrint(FALSE, c.boolean(0));
      return S_OK;
    });
    d.method(NYXCOMPAREX_GETCONTRAST, "GetContrast", VT_I4, {}, [](ole::DispCall& c) {
      // VT_I4 holds 32 bits, while long can be wider on some platforms, hence the cast to LONG.
      c.result() = Variant(LONG(Self(c).GetContrast()));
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

const ole::DispatchTable& CNyxCompareXCtrl::EventTable() {
  // The parameters listed for an event must match, in number, order and type, the values that its
  // Fire method passes to FireEvent.
  static const ole::DispatchTable table = [] {
    ole::DispatchTable d;
    d.event(NYXCOMPAREX_EVENT_STATUSCHANGED, "StatusChanged", {{VT_I2, "nNewStatus"}});
    d.event(NYXCOMPAREX_EVENT_HELPSTRING, "HelpString", {{VT_BSTR, "szMsg"}});
    d.event(NYXCOMPAREX_EVENT_EXTENTSCHANGED, "ExtentsChanged",
            {{VT_R8, "ExtMinX"}, {VT_R8, "ExtMinY"}, {VT_R8, "ExtMaxX"}, {VT_R8, "ExtMaxY"}});
    d.event(NYXCOMPAREX_EVENT_PAGECHANGED, "PageChanged", {{VT_I2, "nNewPage"}});
    d.event(NYXCOMPAREX_EVENT_ROTATECHANGED, "RotateChanged", {{VT_I2, "nNewRotate"}});
    d.event(NYXCOMPAREX_EVENT_FLIPCHANGED, "FlipChanged", {{VT_I2, "nNewFlip"}});
    return d;
  }();
  return table;
}

void CNyxCompareXCtrl::DoPropExchange(ole::PropExchange& px) {
  COleControl::DoPropExchange(px);
  // The values go straight into m_props and past the setters, since there may be no view yet;
  // OnCreated brings them to the screen. The names are the keys of the saved state, so a renamed
  // one no longer finds its old value. The defaults repeat the initialisers of Properties and must
  // stay equal to them.
  px.exchange("File1", m_props.file1, std::string());
  px.exchange("File2", m_props.file2, std::string());
  px.exchange("ShowMainToolBar", m_props.showMainToolBar, true);
  px.exchange("ShowAuxiToolBar", m_props.showAuxiToolBar, true);
  px.exchange("ShowStatusBar", m_props.showStatusBar, true);
  px.exchange("ShowScrollBar", m_props.showScrollBar, true);
  px.exchange("EnablePopupMenu", m_props.enablePopupMenu, true);
  px.exchange("CtlBgColor", m_props.ctlBgColor, OLE_COLOR(0xFFFFFF));
  px.exchange("Rotate", m_props.rotate, short(0));
  px.exchange("Flip", m_props.flip, short(0));
  px.exchange("Page", m_props.page, short(1));
  px.exchange("ZoomType", m_props.zoomType, short(3));
  px.exchange("ExtMinX", m_props.extMinX, 0.0);
  px.exchange("ExtMinY", m_props.extMinY, 0.0);
  px.exchange("ExtMaxX", m_props.extMaxX, 0.0);
  px.exchange("ExtMaxY", m_props.extMaxY, 0.0);
  px.exchange("ViewAdditions", m_props.viewAdditions, true);
  px.exchange("ViewDeletions", m_props.viewDeletions, true);
  px.exchange("ViewUnchanged", m_props.viewUnchanged, true);
}

// ---- window ---------------------------------------------------------------------------------------

int CNyxCompareXCtrl::OnCreated(HWND) {
  // Without the engine the host gets no control window.
  if (!m_bEngineLoaded) return -1;
  // The control's document and view classes (of the control's namespace).
  auto* doc = const_cast<CRuntimeClass*>(&nyxcomparex::CComDoc::classCComDoc);
  auto* view = const_cast<CRuntimeClass*>(&nyxcomparex::CComView::classCComView);
  auto* frame = const_cast<CRuntimeClass*>(&CCompareXMainFrm::classCCompareXMainFrm);
  // The control owns the template until its destructor. The null path below asks for an untitled
  // document, and its frame becomes a child of this window.
  m_pDocTemplate = new nyxcomparex::CCompareXDocTemplate(IDR_NYXCOMPAREX_FRAME, doc, frame, view, this);
  CDocument* document = m_pDocTemplate->OpenDocumentFile(nullptr, TRUE);
  // CreateNewFrame has already stored the frame in the control. If opening failed after that, the
  // frame was destroyed and the document is null, so this assignment also clears the stale
  // pointer.
  m_pFrame = FrameOf(document);
  // Returning 0 keeps the control's window, though it stays empty; the -1 above is what refuses
  // it.
  if (!m_pFrame) return 0;
  // The frame starts with the 2D toolbars, in line with the template's m_b3D, which begins as
  // FALSE.
  ShowModeToolbars(FALSE);
  m_pFrame->ShowStatusBar(m_props.showStatusBar);
  if (!ActiveView()) return 0;
  if (ICompareXView* ops = ViewOps()) {
    // The switches are set before the files are opened, so the compare below already runs with the
    // saved choices.
    ops->SetScrollBarSwitch(m_props.showScrollBar);
    ops->SetPopupSwitch(m_props.enablePopupMenu);
  }
  // The persisted files take the road their setters take, so that two 3D
  // models open in 3D mode.
  RunCompareRoad();
  ShowFrame();
  // -1 serves as the mark for a missing entry. Any other number replaces the saved colour: an
  // entry of 255 makes ctlBgColor 0x0000FF.
  const int colour = ::GetPrivateProfileIntA("UI Colors", "BKCOLOR", -1, Profile());
  if (colour != -1) m_props.ctlBgColor = OLE_COLOR(colour);
  return 0;
}

void CNyxCompareXCtrl::ShowFrame() {
  if (!m_pFrame || !m_pFrame->GetSafeHwnd()) return;
  CRect client;
  GetClientRect(&client);
  // The frame is a child window, so 0, 0 is the corner of the control's client area and not of the
  // screen.
  m_pFrame->MoveWindow(0, 0, client.Width(), client.Height(), TRUE);
  m_pFrame->ShowWindow(SW_SHOW);
  m_pFrame->UpdateWindow();
}

LRESULT CNyxCompareXCtrl::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  LRESULT result = COleControl::WindowProc(message, wParam, lParam);
  // By this message the child windows are already destroyed and the frame has deleted itself with
  // its window, so the pointer must not be used again.
  if (message == WM_NCDESTROY) m_pFrame = nullptr;
  return result;
}

void CNyxCompareXCtrl::OnSize(UINT type, int cx, int cy) {
  COleControl::OnSize(type, cx, cy);
  // Sizes also arrive before OnCreated has made a frame, and an empty area leaves nothing to lay
  // out.
  if (cx <= 0 || cy <= 0 || !m_pFrame || !m_pFrame->GetSafeHwnd()) return;
  m_pFrame->MoveWindow(0, 0, cx, cy, TRUE);
}

// ---- events ---------------------------------------------------------------------------------------

void CNyxCompareXCtrl::FireStatusChanged(short status) { FireEvent(NYXCOMPAREX_EVENT_STATUSCHANGED, {Variant(status)}); }

void CNyxCompareXCtrl::FireHelpString(const std::string& text) { FireEvent(NYXCOMPAREX_EVENT_HELPSTRING, {Variant(text)}); }

void CNyxCompareXCtrl::FireExtentsChanged(double minX, double minY, double maxX, double maxY) {
  FireEvent(NYXCOMPAREX_EVENT_EXTENTSCHANGED, {Variant(minX), Variant(minY), Variant(maxX), Variant(maxY)});
}

void CNyxCompareXCtrl::FirePageChanged(short page) {
  // The property is set before the event, so a host that reads Page in its handler sees the new
  // number. It is written directly because the view has already moved and SetPage is not needed.
  m_props.page = page;
  FireEvent(NYXCOMPAREX_EVENT_PAGECHANGED, {Variant(page)});
}

void CNyxCompareXCtrl::FireRotateChanged(short rotate) {
  // Stored first for the same reason as the page: the handler may read Rotate back.
  m_props.rotate = rotate;
  FireEvent(NYXCOMPAREX_EVENT_ROTATECHANGED, {Variant(rotate)});
}

void CNyxCompareXCtrl::FireFlipChanged(short flip) {
  // Flip too must hold the new code by the time the host is told.
  m_props.flip = flip;
  FireEvent(NYXCOMPAREX_EVENT_FLIPCHANGED, {Variant(flip)});
}

void CNyxCompareXCtrl::AboutBox() {
  // The dialog template has to be registered before CDialog can find it by id; repeated calls do
  // no harm, as registration happens once.
  NyxCompareXRegisterResources();
  CDialog about(IDD_ABOUTBOX_NYXCOMPAREX, this);
  // The host is told that a modal dialog is up, and each begin needs its matching end or the host
  // stays in that state.
  BeginModalState();
  about.DoModal();
  EndModalState();
}
