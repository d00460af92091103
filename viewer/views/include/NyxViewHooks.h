// What the main view's engine notifications ask of objects other parts of the
// viewer own (the main frame's bars and menus, OLE items, the 2D measurement
// sheet, the markup control's entities, the PDF viewer link, the magnifier,
// the tree panels, the engine's metafile-caching attribute). The program sets
// one object for the run; without one, or where it answers "none", the view
// skips the step.
#pragma once

#include <afxwin.h>

#include <string>
#include <vector>

class CFileDialog;
class CNyxView;

class INyxViewHooks {
 public:
  virtual ~INyxViewHooks() = default;

  // The main frame: status bar, menus and the toolbar mode of the active
  // document type. Only called when the main window is the main frame.
  virtual void RefreshStatusBar(CNyxView* view) { (void)view; }
  virtual void RefreshMenus(CNyxView* view) { (void)view; }
  virtual void ReselectToolbarMode(CNyxView* view) { (void)view; }
  // The status bar after a view ended; viewStillActive: another view is
  // active.
  virtual void RefreshStatusBarAfterView(BOOL viewStillActive) { (void)viewStillActive; }
  // The markup toolbar follows the markup control of a view in markup mode.
  virtual void RefreshMarkupToolbar(CNyxView* view, HWND markupControl) { (void)view, (void)markupControl; }
  // After a markup entry (whether it opened markups or not): the view's
  // entity menu and the Tools menus are rebuilt unless the application
  // holds them.
  virtual void RebuildMenusAfterMarkupEntry(CNyxView* view) { (void)view; }

  // OLE client items of the view's document: whether there are any, and
  // their update after a paint (notifyServers: tell the server items too).
  virtual BOOL HasOleItems(CNyxView* view) {
    (void)view;
    return FALSE;
  }
  virtual void UpdateOleItems(CNyxView* view, BOOL notifyServers) { (void)view, (void)notifyServers; }
  // Draws the document's first OLE client item into the rectangle of the
  // device context; the item drawn, or null when the document has none.
  virtual void* DrawFirstOleItem(CNyxView* view, CDC* dc, const RECT& rect) {
    (void)view, (void)dc, (void)rect;
    return nullptr;
  }
  // The window of the document's in-place active OLE item; null without one.
  virtual HWND GetInPlaceActiveItemWindow(CNyxView* view) {
    (void)view;
    return nullptr;
  }

  // The 2D measurement sheet draws its feedback after a 2D paint (only
  // called while the sheet has a window).
  virtual BOOL HasMeasureSheet(CNyxView* view) {
    (void)view;
    return FALSE;
  }
  virtual void DrawMeasureFeedback(CNyxView* view) { (void)view; }

  // A markup entity from an engine shape record of doubles; false when no
  // markup control takes it.
  virtual BOOL CreateMarkupEntity(CNyxView* view, const double* record) {
    (void)view, (void)record;
    return FALSE;
  }
  // The markup view makes its markup control follow the PDF viewer's page.
  virtual void ResyncMarkupPage(CNyxView* view) { (void)view; }

  // A document shown through the outside PDF viewer: its current page and
  // the single-page layout request.
  virtual BOOL IsPdfViewerMode(CNyxView* view) {
    (void)view;
    return FALSE;
  }
  virtual int GetPdfCurrentPage(CNyxView* view) {
    (void)view;
    return 1;
  }
  virtual void SetPdfSinglePageLayout(CNyxView* view, int on) { (void)view, (void)on; }

  // The magnifier forgets the source rectangle it showed.
  virtual void EmptyMagnifierSource(CNyxView* view) { (void)view; }

  // The main frame's toolbars refill their layer-set combos from the view's
  // layer sets (only when the main window is the main frame).
  virtual void FillLayerSetCombo(CNyxView* view) { (void)view; }

  // The tree panels of the view: made again after a new file was loaded in
  // place, and refreshed.
  virtual void SetUpTreePanels(CNyxView* view) { (void)view; }
  virtual void RefreshTreePanel(CNyxView* view) { (void)view; }

  // True when the engine reports its METAFILE_CACHING global attribute as
  // false; false when it is true or not reported.
  // The Tools menu: the user tools (0-9) and the loaded tool libraries;
  // the document-management description a tool library is handed.
  virtual BOOL RunUserTool(CNyxView* view, int index) {
    (void)view, (void)index;
    return FALSE;
  }
  virtual int RunToolDll(int index) {
    (void)index;
    return 0;
  }
  virtual BOOL IsToolDllEnabled(int index) {
    (void)index;
    return FALSE;
  }
  virtual void PassDmsToToolDll(CNyxView* view, int index) { (void)view, (void)index; }
  // The modal tools list and mail options dialogs; the thumbnail settings
  // dialog (true after OK, the settings saved) and the thumbnail browser
  // (shown for a folder, or closed when it has a document).
  virtual INT_PTR ShowListToolsDlg(CNyxView* view) {
    (void)view;
    return IDCANCEL;
  }
  virtual INT_PTR ShowMailOptionsDlg(CWnd* view) {
    (void)view;
    return IDCANCEL;
  }
  virtual BOOL ShowThumbnailSettings(CNyxView* view) {
    (void)view;
    return FALSE;
  }
  virtual BOOL HasThumbnailBrowser() { return FALSE; }
  virtual void ToggleThumbnailBrowser(CNyxView* view, LPCSTR folder) { (void)view, (void)folder; }
  // The coordinate system chosen in the main frame's active-system combo;
  // -1 without one.
  virtual int GetActiveUcsChoice(CNyxView* view) {
    (void)view;
    return -1;
  }
  // The files the user adds to an import list through the file dialog
  // (dmsMode: the document-management selection mode; open: each must
  // open); false when none were chosen. Without a program the dialog's own
  // paths.
  virtual BOOL SelectImportFiles(CFileDialog* dialog, int dmsMode, BOOL open, std::vector<std::string>& files);
  // The design import dialog of a 3D view; IDCANCEL without one.
  virtual INT_PTR RunImportDesign(CNyxView* view) {
    (void)view;
    return IDCANCEL;
  }
  virtual BOOL IsControlMetafileCachingOff(HWND control) {
    (void)control;
    return FALSE;
  }
  // Runs a script file of the command language (a markup link's script);
  // 0 when it cannot be read.
  virtual int RunScriptFile(CNyxView* view, LPCSTR path) {
    (void)view, (void)path;
    return 0;
  }
};

// The program's hooks (never null: an object that skips every step while
// none is set). The caller keeps the object alive while it is set.
INyxViewHooks* NyxGetViewHooks();
void NyxSetViewHooks(INyxViewHooks* hooks);
