// The application as code shared by every front end sees it: the printer,
// feature switches, open documents, the script hold, the tray, popup menus,
// the main menu bar, the GUI factory and the mail service. Each front end
// implements it on its application object and provides GetPanApp.
#pragma once

#include <afxwin.h>

#include <string>
#include <utility>
#include <vector>

struct tagPDA;  // PRINTDLG
class CPrintDialog;
class INyxGuiFactory;
class CNYXMapi;
class CCrossProbeManager;
class IPanConvertView;

class IPanApp {
 public:
  virtual int IsPrintRestricted() = 0;
  virtual int GetPrinterOrientation(tagPDA* pd) = 0;
  virtual void SetPrinterFromDialog(tagPDA* pd) = 0;
  virtual int SetPrinterNumCopies(CPrintDialog* dlg, int copies) = 0;
  // 0 available, 1 off by the user, 2 locked off by the site; 0 for a name
  // that is not a switch.
  virtual int IsFeatureDisabled(LPCSTR name) = 0;
  virtual void GetOpenDocumentPaths(CStringList& paths) = 0;
  virtual void SetScriptHold(BYTE hold) = 0;
  virtual BOOL SetSystemTray(BOOL show, BOOL store) = 0;
  virtual int TrackPopupMenu(HMENU menu, int x, int y, CWnd* owner) = 0;
  virtual int SetMainMenuHandle(HMENU menu) = 0;
  virtual HMENU GetMainMenuHandle() = 0;
  virtual INyxGuiFactory* GetGuiFactory() = 0;
  virtual CNYXMapi* GetMailer() = 0;
  // False when the application disabled the command.
  virtual BOOL IsCommandEnabled(UINT id) = 0;
  // A context menu the main frame loaded and translated: resource 16 (the
  // views' menus) or 278 (the tree panel's); null without one.
  virtual HMENU GetContextMenuHandle(UINT resource) {
    (void)resource;
    return nullptr;
  }
  // Hands an engine event to the notification procedure a plug-in set.
  virtual void CallNotifyProc(HWND window, int event, LPCSTR text, LPARAM data) {
    (void)window, (void)event, (void)text, (void)data;
  }
  // The layer-sets popup menu the application keeps; null without one.
  virtual HMENU GetLayerSetsMenuHandle() { return nullptr; }
  // Print setup is locked by the program that embeds the viewer: the
  // header and footer page cannot be changed. The desktop program never
  // locks it.
  virtual BOOL IsPrintSetupLocked() { return FALSE; }
  // The cross-probe manager between ECAD views; null without one.
  virtual CCrossProbeManager* GetAppCrossProbeManager() { return nullptr; }
  // The main views of the open documents that can take part in
  // cross-probing, with the text a list shows for each (the path, or the
  // display name of a document from a package), in document order.
  virtual void GetCrossProbeCandidates(std::vector<std::pair<CWnd*, std::string>>& out) { (void)out; }
  // Appends one script command to the end of the application's queue.
  virtual void QueueScriptCommand(LPCSTR text) { (void)text; }
  // The status bar shows the active view again (clear: its panes emptied).
  virtual void RefreshStatusBar(int clear) { (void)clear; }
  // The main frame shows the toolbars of the active document's kind again,
  // its mode-toolbar switch kept as it stands.
  virtual void ReapplyModeToolbars() {}
  // A menu of the menu bar or a popup menu is open: menus must not be
  // rebuilt under it.
  virtual BOOL IsMenuTracked() { return FALSE; }
  // Sets (TRUE) or clears the application's busy flag: while it is set no
  // queued script command starts and the conversion commands do nothing.
  // Calls nest; each set is cleared once.
  virtual void SetBusy(BOOL busy) { (void)busy; }
  virtual BOOL IsAppBusy() { return FALSE; }
  // The main view of the open view document whose path is exactly this one
  // (case-sensitive); null when none is open.
  virtual IPanConvertView* FindOpenDocumentView(LPCSTR path) {
    (void)path;
    return nullptr;
  }

 protected:
  ~IPanApp() = default;
};

// The running application's interface; null without an application object.
IPanApp* GetPanApp();
