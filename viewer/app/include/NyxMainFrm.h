// The main frame of the viewer: creation and closing (ending the program or
// going to the tray), the window placement in the profile, the program's own
// messages, raw DDE execute, the mode toolbars with the status layout, the
// status panes of the active document, the menu state and next/previous file.
#pragma once

#include <NyxStatusBar.h>
#include <NyxTrayIcon.h>
#include <bcgp.h>

class CBrowseDlg;
class CClipBoardOptDlg;
class CNyxToolbars;
class CNyxView;
class INyxMenuBar;
struct CPrintPreviewState;

class CNyxMainFrame : public CBCGPMDIFrameWnd {
  DECLARE_DYNCREATE(CNyxMainFrame)
 public:
  CNyxMainFrame();
  ~CNyxMainFrame() override;

  // Writes [MainWindow] "Position" from the window's placement.
  void SaveWindowPlacement();
  // The saved placement, with the defaults for what is missing or off screen.
  void LoadWindowPlacement(WINDOWPLACEMENT* out);
  // Reads one number of the saved placement text at *p and moves past it;
  // numbers beyond an int's reach are cut to it.
  static int ParsePlacementNumber(const char** p);
  // Moves and shrinks a window rectangle until it lies on the virtual
  // display (at least one pixel wide and high).
  static void ClampToDisplay(RECT* r);

  // The context menus loaded and translated at creation: 16 (the views'),
  // 278 (the tree panel's) and 259 (the markup property menus); null for
  // another resource.
  HMENU GetContextMenu(UINT resource) const;

  // ---- mode toolbars and status layout
  // 1 on, 0 off, -1 toggles; then the toolbars of the active document kind.
  // Returns the previous setting.
  int ShowModeToolbars(int mode);
  int GetModeToolbarsOn() const { return m_nModeToolbars; }
  // Shows the toolbars of a document kind (0 none, 9 a child ended with no
  // other to take its place) and selects the status layout and cursor timer.
  void ApplyModeToolbars(int kind);
  // The toolbar builder; null before creation.
  CNyxToolbars* GetToolbars() const { return m_pToolbars; }
  INyxMenuBar* GetNyxMenuBar() const { return m_pNyxMenuBar; }
  void ApplyToolbarCommandTable();
  // The tooltip of a toolbar button: the translated text of its command (of
  // the default command a drop-down button holds), from its first line feed
  // on; TRUE.
  BOOL GetToolbarButtonToolTipText(CBCGPToolbarButton* button, CString& text);
  // A popup menu about to be shown: the markup style items become drawn
  // items and style sub-menus; TRUE.
  BOOL OnShowPopupMenu(CBCGPPopupMenu* pMenuPopup) override;
  // A menu for the frame and its menu bar; none while the script has the
  // menu bar off.
  BOOL OnSetMenu(HMENU hMenu) override;

  // ---- status bar
  enum { kStatusNone = 0, kStatusView = 1, kStatusThumbnail = 3, kStatusCompare = 4 };
  static constexpr UINT kCursorTimer = 1000;
  int GetStatusLayout() const { return m_nStatusLayout; }
  // Refreshes the panes for the active view (nothing while busy).
  void UpdateStatusBar(int clear);
  void UpdateViewStatus(int clear, CNyxView* view);
  void UpdateCompareStatus(int clear, CView* view);
  void ClearStatusPanes();
  int SetViewStatusLayout();
  int SetCompareStatusLayout();
  int SetThumbnailStatusLayout();
  void UpdateCursorPane();
  int GetStatusCharWidth();
  void ShowStatusBar(bool show);
  // The text of a pane; empty for a pane that does not exist.
  CString GetStatusPaneText(int pane) const;
  // The bar; null before creation.
  CNyxStatusBar* GetStatusBar() { return m_wndStatusBar.GetSafeHwnd() ? &m_wndStatusBar : nullptr; }
  // Pane texts of the view layout.
  static CString FormatZoomText(long zoom);
  static CString FormatPageText(UINT page, int count);
  static CString FormatSizeText(long size);
  static CString FormatDateText(long date);

  // ---- menus
  // Enables or greys the popups of the active document's menu.
  void UpdateMenuState();
  // The menu whose popup directly holds the command (its position in
  // *position); null and -1 when no popup holds it.
  static CMenu* FindMenuContaining(CMenu* menu, int id, unsigned* position);
  // The position of the first item with the command; -1 when absent.
  static int IndexOfCommand(CMenu* menu, int id);

  // ---- tray icon and options
  // Adds the tray icon (id 18, the callback WM_NYX_TRAYNOTIFY) when a task
  // bar exists; true while the icon is there.
  bool AddTrayIcon();
  void RemoveTrayIcon();
  CTrayNotifyIcon& GetTrayIcon() { return m_trayIcon; }
  // The clipboard choices of the run; null before creation.
  CClipBoardOptDlg* GetClipboardOptions() const { return m_pClipboardOptions; }
  // The file browser, made hidden with the frame; null before creation.
  CBrowseDlg* GetBrowseDlg() const { return m_pBrowseDlg; }

  int m_nExitRequested = 0;
  CString m_strStatusText;
  // Set while a view's print preview starts.
  CPrintPreviewState* m_pPrintPreviewState = nullptr;

 protected:
  afx_msg int OnCreate(LPCREATESTRUCT lpcs);
  afx_msg void OnClose();
  afx_msg void OnPaint();
  afx_msg void OnTimer(UINT_PTR id);
  afx_msg BOOL OnQueryEndSession();
  afx_msg void OnPaletteChanged(CWnd* focus);
  afx_msg BOOL OnQueryNewPalette();
  afx_msg void OnFileExit();
  afx_msg void OnExitApp();
  afx_msg void OnShowApp();
  afx_msg void OnUpdateFileExit(CCmdUI* pCmdUI);
  afx_msg void OnViewToolbar();
  afx_msg void OnUpdateViewToolbar(CCmdUI* pCmdUI);
  afx_msg void OnFileClose();
  afx_msg void OnUpdateFileClose(CCmdUI* pCmdUI);
  afx_msg void OnFileBatchPrint();
  afx_msg void OnResetAllToolbars();
  afx_msg void OnCustomizeToolbar();
  afx_msg void OnOptionsClipboard();
  afx_msg void OnOptionsToolbars();
  afx_msg void OnOptionsTools();
  afx_msg void OnOptionsMail();
  afx_msg void OnUpdateSwitchedCommand(CCmdUI* pCmdUI);
  afx_msg void OnFileBrowse();
  afx_msg void OnUpdateFileBrowse(CCmdUI* pCmdUI);
  afx_msg void OnFileNext();
  afx_msg void OnFilePrevious();
  afx_msg void OnUpdateFileNext(CCmdUI* pCmdUI);
  afx_msg void OnHelpFileVersions();
  afx_msg void OnHelpChangeLanguage();
  afx_msg void OnScanSelectSource();
  afx_msg void OnScanAcquire();
  afx_msg void OnUpdateScan(CCmdUI* pCmdUI);
  afx_msg LRESULT OnOpenDocument(WPARAM w, LPARAM l);
  afx_msg LRESULT OnGetConfigPath(WPARAM w, LPARAM l);
  afx_msg LRESULT OnQueueScript(WPARAM w, LPARAM l);
  afx_msg LRESULT OnSetStatusText(WPARAM w, LPARAM l);
  afx_msg LRESULT OnGetStatusText(WPARAM w, LPARAM l);
  afx_msg LRESULT OnGetCommandLine(WPARAM w, LPARAM l);
  afx_msg LRESULT OnGetProperty(WPARAM w, LPARAM l);
  afx_msg LRESULT OnTrayNotify(WPARAM w, LPARAM l);
  afx_msg LRESULT OnClosePopupMenu(WPARAM w, LPARAM l);
  afx_msg LRESULT OnDdeExecute(WPARAM w, LPARAM l);
  afx_msg LRESULT OnComboCommand(WPARAM w, LPARAM l);
  // A right click on a toolbar: the toolbar context menu (resource 267).
  afx_msg LRESULT OnToolbarContextMenu(WPARAM w, LPARAM l);
  // A drop-down button dropped on a toolbar while customising gets the
  // default command of its drop-down (w: the button).
  afx_msg LRESULT OnToolbarDrop(WPARAM w, LPARAM l);
  afx_msg LRESULT OnCustomizeClose(WPARAM w, LPARAM l);
  DECLARE_MESSAGE_MAP()

  // Selects the next (step 1) or previous (-1) file of the browser's list,
  // skipping folders, and opens it.
  void StepBrowserFile(int step);
  // Next and previous file need the command on and an active view.
  bool CanStepFiles(UINT id);
  // Closes every child; FALSE when one refused and the close was re-posted.
  // limit: at most that many steps (0: no limit).
  BOOL CloseAllChildren(int limit);
  // Throws away the toolkit's saved bar layouts of another format version.
  void ResetToolbarLayoutIfChanged();
  void SetPane(int pane, LPCSTR text);
  int ApplyStatusLayout(int layout, const int* widths, int count);

  CNyxToolbars* m_pToolbars = nullptr;
  INyxMenuBar* m_pNyxMenuBar = nullptr;
  CNyxStatusBar m_wndStatusBar;
  int m_nStatusLayout = kStatusNone;
  CMenu m_viewContextMenu;
  CMenu m_treeContextMenu;
  CMenu m_markupPropertyMenu;
  CTrayNotifyIcon m_trayIcon;
  CClipBoardOptDlg* m_pClipboardOptions = nullptr;
  CBrowseDlg* m_pBrowseDlg = nullptr;
  int m_nModeToolbars = 1;
  BOOL m_bCursorTimer = FALSE;
};
