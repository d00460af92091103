// The viewer control: construction with its search path, sibling controls,
// feature switches and engine library, its dispatch interface and events,
// and destruction.
#include "SorvanoXCtrl.h"

#include <DOLVException.h>
#include <ole/searchpath.h>

namespace {

// The general page, the view page, the markup page and the stock colour page.
constexpr CLSID CLSID_StockColorPage = {0x0BE35201, 0x8F91, 0x11CE, {0x9D, 0xE3, 0x00, 0xAA, 0x00, 0x4B, 0xB8, 0x51}};
const CLSID* const kPropertyPages[] = {&CLSID_SorvanoXPropPage, &CLSID_SorvanoXViewPropPage,
                                       &CLSID_SorvanoXMarkupPropPage, &CLSID_StockColorPage};

const COleControl::ClassInfo& ViewerControlClass() {
  static const COleControl::ClassInfo info{&CLSID_SorvanoXCtrl,    &CSorvanoXCtrl::DispatchTable(),
                                           &DIID__DSorvanoXEvents, &CSorvanoXCtrl::EventTable(),
                                           SORVANOX_MISCSTATUS,    &SorvanoXApp(),
                                           kPropertyPages,         4};
  return info;
}

CSorvanoXCtrl& Self(ole::DispCall& c) { return static_cast<CSorvanoXCtrl&>(*COleControl::FromCall(c)); }

}  // namespace

CSorvanoXCtrl::CSorvanoXCtrl() : COleControl(ViewerControlClass()) {
  CSorvanoXApp& app = SorvanoXApp();
  // The engine and the libraries it loads are found beside the control;
  // the whole search path is kept, and the folder goes on it once for all
  // the controls of the process.
  std::string server;
  if (SorvanoXRegisteredPath(&server)) m_bOnPath = ole::OwnFolderOnPath::Acquire(ole::FolderOfPath(server));

  const char* profile = app.ProfileName() ? app.ProfileName() : "nyxx.ini";
  m_bPrintAvailable = app.RegisterSiblingControl(SORVANOX_PRINT_SIBLING, CLSID_NyxPrintXCtrl);
  m_bMarkupAvailable = app.RegisterSiblingControl(SORVANOX_MARKUP_SIBLING, CLSID_NyxMrkpXCtrl);
  m_bPrintEnabled = m_bPrintAvailable && GetPrivateProfileIntA("Disable", "Print", 0, profile) == 0;
  m_bMarkupEnabled = m_bMarkupAvailable && GetPrivateProfileIntA("Disable", "Markup", 0, profile) == 0;

  // Every control holds one load of the engine library and gives back only
  // its own.
  try {
    LoadDOLVControls(profile);
    m_bEngineLoaded = true;
  } catch (CDOLVException* e) {
    e->Delete();
  }
}

CSorvanoXCtrl::~CSorvanoXCtrl() {
  if (m_bOnPath) ole::OwnFolderOnPath::Release();
  if (m_bEngineLoaded) IgnoreDOLVError([] { FreeDOLVControls(); });
}

// ---- dispatch -------------------------------------------------------------------------------------

const ole::DispatchTable& CSorvanoXCtrl::DispatchTable() {
  static const ole::DispatchTable table = [] {
    ole::DispatchTable d;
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
