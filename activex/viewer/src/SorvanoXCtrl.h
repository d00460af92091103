// The viewer control library: its application object with the profile, the
// printer and the GUI factory the viewer code asks for, the sibling and
// search-path services, the control and its property pages.
#pragma once

#include <afxctl.h>
#include <afxdlgs.h>

#include <IPanApp.h>
#include <NyxGuiFactory.h>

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
#define IDB_SORVANOX 10003
#define IDS_SORVANOX_PPG_CAPTION 200
#define IDD_PROPPAGE_SORVANOX 200
#define IDS_SORVANOX_MARKUPPAGE_CAPTION 201
#define IDD_PROPPAGE_SORVANOX_MARKUP 201
#define IDS_SORVANOX_VIEWPAGE_CAPTION 202
#define IDD_PROPPAGE_SORVANOX_VIEW 202

// Registers the library's strings and dialog templates (once).
void SorvanoXRegisterResources();

class CPrintUtils;

// The GUI factory of the control: no toolbar kit, plain tree panels.
class CNyxGuiFactory : public INyxGuiFactory {
 public:
  INyxGuiManager* CreateGuiManager(CFrameWnd*) override { return nullptr; }
  INyxToolBar* CreateToolBar(CWnd*, DWORD, UINT, LPCSTR) override { return nullptr; }
  INyxMenuBar* CreateMenuBar(CWnd*, DWORD, UINT, LPCSTR) override { return nullptr; }
  INyxTree* CreateTree(int mode) override;
  void DestroyToolBar(INyxToolBar*) override {}
  void ReleaseMenuBar(INyxMenuBar*) override {}
  void ReleaseGuiManager() override {}
};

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

// The registered library path of the control (InprocServer32); false when
// it cannot be read.
bool SorvanoXRegisteredPath(std::string* path);

// ---- the control ------------------------------------------------------------------------------------

class CSorvanoXCtrl : public COleControl {
 public:
  CSorvanoXCtrl();
  ~CSorvanoXCtrl() override;

  static const ole::DispatchTable& DispatchTable();
  static const ole::DispatchTable& EventTable();

  void AboutBox();
  void OnCreated(HWND hParent) override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

  // The source: a path, a file:// URL or an http(s) URL downloaded into
  // the control's own cache. 1 when a load was started.
  const std::string& GetSRC() const { return m_strSRC; }
  void SetSRC(const std::string& src);
  int LoadSource();
  const std::string& LocalPath() const { return m_strLocalPath; }
  const std::string& CacheFolder() const { return m_cache.Folder(); }
  short GetPage() const { return m_nPage; }
  void SetPage(short page);

  // The frame of the single-document application inside the control.
  CMainFrame* Frame() const { return m_pFrame; }
  void SetFrame(CMainFrame* frame) { m_pFrame = frame; }
  // The document's load routine opens (or, with an empty path, closes)
  // the file in the view's engine window; false when the engine could not
  // open it.
  bool ApplyFileToEngine(const std::string& path, HWND engine);
  // The view destroys its engine window.
  void EngineWindowGone(HWND engine);
  // Features switched off because their sibling could not be registered.
  BOOL PrintAvailable() const { return m_bPrintAvailable; }
  BOOL MarkupAvailable() const { return m_bMarkupAvailable; }
  BOOL PrintEnabled() const { return m_bPrintEnabled; }
  BOOL MarkupEnabled() const { return m_bMarkupEnabled; }

 private:
  afx_msg void OnSize(UINT type, int cx, int cy);
  DECLARE_MESSAGE_MAP()
  void LoadSourceAndRepaint();

  std::string m_strSRC;
  std::string m_strLocalPath;
  short m_nPage = 1;
  sorvanox::CSourceCache m_cache;
  CNyxXDocTemplate* m_pDocTemplate = nullptr;
  CMainFrame* m_pFrame = nullptr;
  HWND m_hEngine = nullptr;
  bool m_bDeferredLoad = false;
  bool m_bInternalChange = false;
  bool m_bOnPath = false;
  bool m_bEngineLoaded = false;
  BOOL m_bPrintAvailable = FALSE;
  BOOL m_bMarkupAvailable = FALSE;
  BOOL m_bPrintEnabled = FALSE;
  BOOL m_bMarkupEnabled = FALSE;
};

// ---- property pages ---------------------------------------------------------------------------------

class CSorvanoXPropPage : public COlePropertyPage {
 public:
  CSorvanoXPropPage();
  BOOL OnInitDialog() override;
};

class CMarkupPropPage : public COlePropertyPage {
 public:
  CMarkupPropPage();
  BOOL OnInitDialog() override;
};

class CViewPropPage : public COlePropertyPage {
 public:
  CViewPropPage();
  BOOL OnInitDialog() override;
};
