// The viewer control library: its application object with the profile, the
// printer and the GUI factory the viewer code asks for, the sibling and
// search-path services, the control and its property pages.
#pragma once

#include <afxctl.h>
#include <afxdisp.h>
#include <afxdlgs.h>

#include <IPanApp.h>
#include <PlainGuiFactory.h>

#include <memory>
#include <string>

#include <NyxPrintXIds.h>

#include "SorvanoXIds.h"
#include "SourceCache.h"

class CMainFrame;
class CNyxXDocTemplate;

// Resources of the library.
#define IDS_SORVANOX_TYPENAME 10001
#define IDD_ABOUTBOX_SORVANOX 10002
#define IDB_SORVANOX 10003  // the toolbox picture, 16 x 15
// The type names the property pages are registered with.
#define IDS_SORVANOX_PPG 10005
#define IDS_MARKUP_PPG 10006
#define IDS_VIEW_PPG 10007
#define IDS_SORVANOX_PPG_CAPTION 10049
#define IDD_PROPPAGE_SORVANOX 10052
#define IDS_SORVANOX_MARKUPPAGE_CAPTION 10050
#define IDD_PROPPAGE_SORVANOX_MARKUP 10024
#define IDS_SORVANOX_VIEWPAGE_CAPTION 10051
#define IDD_PROPPAGE_SORVANOX_VIEW 10053

// Controls of the pages.
#define IDC_PPG_SRC 1010
#define IDC_PPG_BROWSE 1011
#define IDC_PPG_SCROLLBARS 1012
#define IDC_PPG_MAINTOOLBAR 1013
#define IDC_PPG_AUXITOOLBAR 1014
#define IDC_PPG_STATUSBAR 1015
#define IDC_PPG_POPUPMENU 1016
#define IDC_PPG_MRKFOLDER 1017
#define IDC_PPG_MRKBROWSE 1018
#define IDC_PPG_MRKMAIN 1019
#define IDC_PPG_MRKPENS 1020
#define IDC_PPG_MRKENTITIES 1021
#define IDC_PPG_MRKCOLORS 1022
#define IDC_PPG_ROT0 1023    // to 1026: 0, 90, 180, 270
#define IDC_PPG_FLIP0 1027   // to 1030: none, horizontal, vertical, both
#define IDC_PPG_PAGE 1032
#define IDC_PPG_EXTMINX 1033
#define IDC_PPG_EXTMINY 1034
#define IDC_PPG_EXTMAXX 1035
#define IDC_PPG_EXTMAXY 1036
#define IDC_PPG_ROTATE 1037
#define IDC_PPG_FLIP 1038
#define IDC_PPG_EXTUNCHANGED 1039
#define IDC_PPG_EXTFIT 1040
#define IDC_PPG_EXTENTS 1041
#define IDC_PPG_EXTFITWIDTH 1042
#define IDC_PPG_EXTCUSTOM 1043

// Registers the library's strings, pictures and dialog templates (once;
// the library does it when it is loaded).
void SorvanoXRegisterResources();

class CPrintUtils;

// The GUI factory of the control: no toolbar kit, plain tree panels.
using CNyxGuiFactory = CPlainGuiFactory;

// ---- the application object ------------------------------------------------------------------------

class CSorvanoXApp : public COleControlModule, public IPanApp {
 public:
  CSorvanoXApp();
  ~CSorvanoXApp() override;
  BOOL InitInstance() override;

  // The profile chosen from "SORVANOX_INI" (see ChooseProfile).
  void ChooseProfile();
  LPCSTR ProfileName() const { return m_pszProfileName; }

  // IPanApp
  int IsPrintRestricted() override { return 0; }
  int GetPrinterOrientation(tagPDA* pd) override;
  void SetPrinterFromDialog(tagPDA* pd) override;
  int SetPrinterNumCopies(CPrintDialog* dlg, int copies) override;
  int IsFeatureDisabled(LPCSTR) override { return 0; }
  void GetOpenDocumentPaths(CStringList& paths) override { paths.RemoveAll(); }
  void SetScriptHold(BYTE) override {}
  BOOL SetSystemTray(BOOL, BOOL) override { return FALSE; }
  int TrackPopupMenu(HMENU menu, int x, int y, CWnd* owner) override;
  int SetMainMenuHandle(HMENU) override { return 0; }
  HMENU GetMainMenuHandle() override { return nullptr; }
  INyxGuiFactory* GetGuiFactory() override { return &m_guiFactory; }
  CNYXMapi* GetMailer() override { return nullptr; }
  BOOL IsCommandEnabled(UINT) override { return TRUE; }

  // Printer services of the print options (pass-throughs on the
  // application's printer settings).
  BOOL SetPrinterOrientation(int orientation);
  BOOL SetPrinterPaperSize(int size);
  BOOL SetPrinterPaperTray(int tray);
  BOOL SetPrinterDevice(LPCSTR name);

  // Makes sure a sibling control is registered: registered already, or
  // registered by its own library loaded from this control's folder (never
  // through the search path).
  BOOL RegisterSiblingControl(LPCSTR fileName, REFCLSID sibling);

 private:
  CPrintUtils* Printer();
  std::unique_ptr<CPrintUtils> m_pPrintUtils;
  CNyxGuiFactory m_guiFactory;
};

CSorvanoXApp& SorvanoXApp();

// The control's class factory. UpdateRegistry(TRUE) registers the control
// class (type name 10001, toolbox picture 10003, apartment threading, its
// status, type library version 1.1); FALSE removes its class id and ProgID.
class CSorvanoXCtrlFactory : public COleObjectFactory {
 public:
  CSorvanoXCtrlFactory();
  BOOL UpdateRegistry(BOOL bRegister) override;
};

// A property page's class factory: it registers the page class with the
// type name of its registration string, or removes it.
class CSorvanoXPageFactory : public COleObjectFactory {
 public:
  CSorvanoXPageFactory(REFCLSID clsid, Create create, LPCSTR progId, UINT idTypeName);
  BOOL UpdateRegistry(BOOL bRegister) override;

 private:
  UINT m_nTypeName;
};

// The library's factories: the control's, then the general, markup and
// view pages'.
COleObjectFactory* const* SorvanoXFactories(size_t* count);

// The registered library path of the control (InprocServer32); false when
// it cannot be read.
bool SorvanoXRegisteredPath(std::string* path);

// ---- the control ------------------------------------------------------------------------------------

class CDOLVControl;
class CNyxXView;
class CNyxPrintX;
class CNyxMarkupX;
class CCrossProbeMngrX;
class COverlay;
class COverlays;

class CSorvanoXCtrl : public COleControl {
 public:
  CSorvanoXCtrl();
  ~CSorvanoXCtrl() override;

  static const ole::DispatchTable& DispatchTable();
  static const ole::DispatchTable& EventTable();
  // SORVANOXLib: the dispatch and event interfaces and the control class.
  static const ole::TypeLibDesc& TypeLibrary();
  // Properties 2-20 and the methods.
  static void AddMembers(ole::DispatchTable& d);

  void AboutBox();
  void ShowFileVersionInfoDlg();
  int OnCreated(HWND hParent) override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  void DoPropExchange(ole::PropExchange& px) override;
  void OnDraw(CDC* pDC, const CRect& rcBounds, const CRect& rcInvalid) override;
  void BeginModalState() override { EnableWindow(FALSE); }
  void EndModalState() override { EnableWindow(TRUE); }
  // The Edit verb: activates the control in place, and from then on lets
  // OnDraw paint and the rotate and flip events update their properties.
  BOOL OnEdit(LPMSG lpMsg, HWND hParent, LPCRECT lpRect) override;

  // The source: a path, a file:// URL or an http(s) URL downloaded into
  // the control's own cache. 1 when a load was started.
  const std::string& GetSRC() const { return m_strSRC; }
  void SetSRC(const std::string& src);
  int LoadSource();
  const std::string& LocalPath() const { return m_strLocalPath; }
  const std::string& CacheFolder() const { return m_cache.Folder(); }
  // True when SRC names an existing local file.
  BOOL SourceIsLocalFile() const;

  // Persistent properties 2-20 (SRC is 1).
  struct Properties {
    bool showScrollBars = true, showMainToolBar = true, showAuxiToolBar = true, showStatusBar = false;
    bool enablePopupMenu = true;
    bool mrkMainToolbar = true, mrkPensToolbar = true, mrkEntitiesToolbar = true, mrkColorsToolbar = true;
    OLE_COLOR bgColor = 0xFFFFFF;
    short rotate = 0, flip = 0, page = 1, extents = 0;
    double extMinX = 0, extMinY = 0, extMaxX = 0, extMaxY = 0;
    std::string mrkFileLocation;
  };
  const Properties& Props() const { return m_props; }
  short GetPage() const { return m_props.page; }
  void SetPage(short page);
  void SetRotate(short rotate);
  void SetFlip(short flip);
  void SetExtentsProperty(int which, double value);  // 0 Extents, 1-4 ExtMinX..ExtMaxY
  void SetBgColor(OLE_COLOR colour);
  void SetToolbarProperty(int id, bool value);       // dispatch ids 2-10
  void SetMrkFileLocation(const std::string& folder);

  // The frame of the single-document application inside the control.
  CMainFrame* Frame() const { return m_pFrame; }
  void SetFrame(CMainFrame* frame) { m_pFrame = frame; }
  CNyxXView* ActiveView() const;
  CDOLVControl* EngineInUse() const;
  // The document's load routine opens (or, with an empty path, closes)
  // the file in the view's engine window; false when the engine could not
  // open it.
  bool ApplyFileToEngine(const std::string& path, CDOLVControl* engine);
  // The view destroys its engine window.
  void EngineWindowGone(HWND engine);
  // The engine window OnDraw made before the control's window existed; the
  // view takes it over when it is created.
  std::unique_ptr<CDOLVControl> TakeStandaloneEngine();
  CDOLVControl* StandaloneEngine() const { return m_pStandalone.get(); }

  // Events the view raises. The page and, once the Edit verb ran, the
  // rotation and flip properties follow the view first.
  void FireStatusChanged(short status);
  void FireHelpString(const std::string& text);
  void FirePageChanged(short page);
  void FireRotateChanged(short rotate);
  void FireFlipChanged(short flip);
  // A mouse event (OnLMButtonDown to OnMouseMove) at a client position.
  void FireMouseEvent(int id, double x, double y);
  // Toolbar groups that fit the shown document, as the properties ask.
  void ApplyMainToolBarRule();
  void ApplyAuxiToolBarRule();
  // In markup mode (not in preview) the markup main and entities toolbars
  // of the shown document's kind follow their properties; the other
  // kind's are hidden.
  void ApplyMarkupToolBarRule();
  // The engine's colours for the shown document's kind.
  void ApplyBackgroundColours();
  // A toolbar the user showed or hid: the matching property follows.
  void ToolBarVisibilityChanged(UINT id, bool visible);
  // Whether a property allows the toolbar of that id.
  bool ToolBarAllowed(UINT id) const;

  // Features switched off because their sibling could not be registered.
  BOOL PrintAvailable() const { return m_bPrintAvailable; }
  BOOL MarkupAvailable() const { return m_bMarkupAvailable; }
  BOOL PrintEnabled() const { return m_bPrintEnabled; }
  BOOL MarkupEnabled() const { return m_bMarkupEnabled; }
  BOOL LayersEnabled() const { return m_bLayersEnabled; }
  BOOL BlocksEnabled() const { return m_bBlocksEnabled; }
  BOOL PrintOption(int n) const { return n >= 1 && n <= 7 ? m_bPrintOptions[n - 1] : FALSE; }
  bool IsPrinting() const { return m_bPrinting; }
  bool InternalChange() const { return m_bInternalChange; }

  CNyxMarkupX* RunningMarkup() const;

  // Methods.
  short GetMode() const;
  BOOL EnableMarkup(BOOL show);
  void RunViewCommand(UINT id);
  void ZoomByFactor(double factor);
  BOOL GetMousePos(double* x, double* y);
  void ZoomInWorld(double minX, double minY, double maxX, double maxY);
  void SetPageByTitle(const std::string& title);
  long GetNumPages();
  long ImageOption(int index);
  long SetContrast(long value);
  long SetAntiAlias(long value);
  long ReCenter(short type);
  BOOL IsView3D() const;
  BOOL IsViewEcad() const;

  // Printing through the print control.
  void PrintIt(BOOL bPrintDirect);
  void PrintPreview(BOOL bPreviewDirect, BOOL bWantFrame);
  void EndPrintPreview();
  // The preview print control goes without a word (the control is closing).
  void DropPreview();
  CNyxPrintX* PreviewControl() const { return m_pPreview; }
  HWND PreviewWindow() const;
  IDispatch* PreviewDispatch() const;
  void SetPrintOptions(const std::string& entry, const std::string& value);
  void SetConvertOptions(const std::string& entry, const std::string& value1, const std::string& value2);

  // Conversion of the shown document: the conversion dialog (its result),
  // and the conversion with the stored output options (false when nothing
  // was written; error says why).
  static void AddConversionMembers(ole::DispatchTable& d);
  long ShowConvertDialog();
  BOOL ConvertIt(std::string* error = nullptr);
  // The 3D bill of materials as a CSV file; false for other documents or
  // when the file cannot be written.
  BOOL Export3DBom(const std::string& fileName);

  // Overlays over the shown 2D drawing, addressed by the list's numbers:
  // -1 (or FALSE) when the file cannot be laid over it or the user cancels
  // a placement, which then leaves no overlay behind.
  static void AddOverlayMembers(ole::DispatchTable& d);
  static void AddNamedViewMembers(ole::DispatchTable& d);
  COverlays* ViewOverlays() const;
  COverlays* OverlaysFor(const std::string& path) const;
  COverlay* FindOverlay(long id) const;
  long SelectOverlay();
  long AddOverlay(const std::string& path);
  long LoadOverlay(const std::string& path, double x, double y, double scale, BOOL positionByUser, BOOL sizeByUser);
  BOOL SetOverlayParameters(long id, double x, double y, double scale, BOOL positionByUser, BOOL sizeByUser);
  BOOL RemoveOverlay(long id);
  void RemoveOverlays();

  // ECAD entities, definitions and designs of the shown document.
  static void AddEcadMembers(ole::DispatchTable& d);
  // The probe list and the cross-probe methods.
  static void AddCrossProbeMembers(ole::DispatchTable& d);
  CCrossProbeMngrX& CrossProbe() { return *m_pCrossProbe; }

  // Files of the shown document.
  BOOL DumpModelTree(const std::string& fileName);
  BOOL SaveViewStateToFile(const std::string& fileName);
  BOOL RestoreViewStateFromFile(const std::string& fileName);

 private:
  afx_msg void OnSize(UINT type, int cx, int cy);
  DECLARE_MESSAGE_MAP()
  void LoadSourceAndRepaint();
  void ApplyExtents();
  void SetOrientation(bool flip, short value);
  LRESULT PrintViewMessage(UINT message, WPARAM wParam, LPARAM lParam, bool* handled);
  void MarkModified();
  void RepaintOverlays();
  LPCSTR Profile() const;

  std::string m_strSRC;
  std::string m_strLocalPath;
  Properties m_props;
  sorvanox::CSourceCache m_cache;
  std::unique_ptr<CCrossProbeMngrX> m_pCrossProbe;
  CNyxXDocTemplate* m_pDocTemplate = nullptr;
  CMainFrame* m_pFrame = nullptr;
  HWND m_hEngine = nullptr;
  std::unique_ptr<CDOLVControl> m_pStandalone;
  CNyxPrintX* m_pPreview = nullptr;
  int m_nPreviewState = 0;  // 0 idle, 1 starting, 2 ended while starting
  bool m_bPrinting = false;
  bool m_bDeferredLoad = false;
  bool m_bInternalChange = false;
  bool m_bActivatedByVerb = false;
  bool m_bExtentsPending = true;
  bool m_bCreationAllowed = false;
  bool m_bOnPath = false;
  bool m_bEngineLoaded = false;
  BOOL m_bPrintAvailable = FALSE;
  BOOL m_bMarkupAvailable = FALSE;
  BOOL m_bPrintEnabled = FALSE;
  BOOL m_bMarkupEnabled = FALSE;
  BOOL m_bLayersEnabled = TRUE;
  BOOL m_bBlocksEnabled = TRUE;
  BOOL m_bPrintOptions[7] = {TRUE, TRUE, TRUE, TRUE, TRUE, TRUE, TRUE};
};

// ---- property pages ---------------------------------------------------------------------------------

// The file and window parts.
class CSorvanoXPropPage : public COlePropertyPage {
 public:
  CSorvanoXPropPage();
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* pDX) override;
  afx_msg void OnBrowse();
  CString m_strSRC;
  int m_bShowMainToolBar = 0, m_bShowAuxiToolBar = 0, m_bShowStatusBar = 0, m_bShowScrollBars = 0,
      m_bEnablePopupMenu = 0;
  DECLARE_MESSAGE_MAP()
};

// The markup folder and the markup toolbars.
class CMarkupPropPage : public COlePropertyPage {
 public:
  CMarkupPropPage();
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* pDX) override;
  afx_msg void OnBrowse();
  CString m_strFolder;
  int m_bMain = 0, m_bPens = 0, m_bEntities = 0, m_bColors = 0;
  DECLARE_MESSAGE_MAP()
};

// Page, rotation, flip and the initial extents.
class CViewPropPage : public COlePropertyPage {
 public:
  CViewPropPage();
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* pDX) override;
  afx_msg void OnRotation(UINT id);
  afx_msg void OnFlip(UINT id);
  afx_msg void OnExtents(UINT id);
  int m_nPage = 1;
  double m_dExtMinX = 0, m_dExtMinY = 0, m_dExtMaxX = 0, m_dExtMaxY = 0;
  int m_nFlip = 0, m_nRotate = 0, m_nExtents = 0;
  DECLARE_MESSAGE_MAP()

 private:
  void EnableCoordinates();
};
