// The program's answers to what the main view asks of the rest of the
// viewer (see NyxViewHooks.h): one object set at start-up and cleared at
// exit. Each part of the program that owns one of the asked-for objects
// answers its hooks here.
#pragma once

#include <MarkupToolbarHooks.h>
#include <NyxViewHooks.h>

class CNyxMainFrame;

class CNyxAppViewHooks : public INyxViewHooks {
 public:
  // The main frame's status bar, menus and toolbar mode.
  void RefreshStatusBar(CNyxView* view) override;
  void RefreshStatusBarAfterView(BOOL viewStillActive) override;
  void RefreshMenus(CNyxView* view) override;
  void ReselectToolbarMode(CNyxView* view) override;
  void FillLayerSetCombo(CNyxView* view) override;
  int GetActiveUcsChoice(CNyxView* view) override;
  // The design import dialog over the view's imported designs.
  INT_PTR RunImportDesign(CNyxView* view) override;
  // Import files through the document management when one is connected.
  BOOL SelectImportFiles(CFileDialog* dialog, int dmsMode, BOOL open, std::vector<std::string>& files) override;
  // Markup mode (markuphooks.cpp): the mode's toolbars follow the markup
  // control, engine shapes become markup lines, the markups follow the page.
  void RefreshMarkupToolbar(CNyxView* view, HWND markupControl) override;
  BOOL CreateMarkupEntity(CNyxView* view, const double* record) override;
  void ResyncMarkupPage(CNyxView* view) override;
  void RebuildMenusAfterMarkupEntry(CNyxView* view) override;
  // The loaded tool libraries of the Tools menu.
  int RunToolDll(int index) override;
  BOOL IsToolDllEnabled(int index) override;
  // The thumbnail options dialog; its choice is kept after OK.
  BOOL ShowThumbnailSettings(CNyxView* view) override;
  // The thumbnail browser (thumbhost.cpp): an open one closes, else one is
  // made showing the folder.
  BOOL HasThumbnailBrowser() override;
  void ToggleThumbnailBrowser(CNyxView* view, LPCSTR folder) override;
  // The engine's METAFILE_CACHING answer, asked through the view's control.
  BOOL IsControlMetafileCachingOff(HWND control) override;
  // The application's script runner.
  int RunScriptFile(CNyxView* view, LPCSTR path) override;
  // Objects pasted into the view's document: whether it holds any, and
  // after a paint the document counts as changed and, when asked, the
  // containers showing it take the new picture.
  BOOL HasOleItems(CNyxView* view) override;
  void UpdateOleItems(CNyxView* view, BOOL notifyServers) override;
  void* DrawFirstOleItem(CNyxView* view, CDC* dc, const RECT& rect) override;

  // The user tools of the Tools menu, their list dialog and the mail
  // options dialog.
  BOOL RunUserTool(CNyxView* view, int index) override;
  INT_PTR ShowListToolsDlg(CNyxView* view) override;
  INT_PTR ShowMailOptionsDlg(CWnd* view) override;

  // The main frame when it is the program's main window; null otherwise.
  static CNyxMainFrame* MainFrame();
};

// What the thumbnail browser asks of the program.
class IThumbHost;
IThumbHost* NyxAppThumbHost();

// The markup view's calls to the main frame's markup toolbars.
class CNyxAppMarkupToolbarHooks : public IMarkupToolbarHooks {
 public:
  int GetComboSelection(UINT id) override;
  void SelectComboItem(UINT id, int index) override;
  BOOL GetComboFontName(int index, CString& face) override;
  int GetComboFontSize() override;
  void SetFontCombos(const LOGFONTA& font, BOOL mixed) override;
  void SelectActiveMarkup(HWND control, int index) override;
  void RefreshFromMarkup(CNyxView* view, HWND control) override;
};
