// The single-document application inside the viewer control: its template
// (owned by the control, frames made as children of the control window),
// its document with the load routine, its frame and the view that holds the
// engine window.
#pragma once

#include <afxext.h>
#include <afxwin.h>

#include "LineMenus.h"

#include <memory>
#include <string>
#include <vector>

class CDOLVControl;
class CNyxXView;

class CSorvanoXCtrl;

#define IDR_MAINFRAME_VIEWX 10025

class CNyxXDocTemplate : public CSingleDocTemplate {
 public:
  CNyxXDocTemplate(UINT id, CRuntimeClass* doc, CRuntimeClass* frame, CRuntimeClass* view, CSorvanoXCtrl* owner);
  CDocument* OpenDocumentFile(LPCSTR path, BOOL bMakeVisible = TRUE) override;
  CFrameWnd* CreateNewFrame(CDocument* doc, CFrameWnd* other) override;
  CSorvanoXCtrl* Owner() const { return m_pOwner; }

 private:
  CSorvanoXCtrl* m_pOwner;
};

class CNyxXDoc : public CDocument {
  DECLARE_DYNCREATE(CNyxXDoc)
 public:
  BOOL OnNewDocument() override { return CDocument::OnNewDocument() ? 1 : 0; }
  BOOL OnOpenDocument(LPCSTR path) override { return LoadFile(path); }
  // Opens the file (an empty path closes the shown one) in the first view's
  // engine window through the owner control; 0 without a view or when the
  // engine cannot open the file.
  BOOL LoadFile(LPCSTR path);
  // A fresh overlay list for the view.
  static void CreateOverlays(CNyxXView* view);
};

class CMainFrame;

// Registers the context menus of the view and the frame (once).
void RegisterContextMenus();

// A toolbar of the frame that tells the control when the user shows or
// hides it.
class CNyxXToolBar : public CToolBar {
 public:
  CMainFrame* m_pFrame = nullptr;
  UINT m_nResourceId = 0;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
};

// The status bar shows string keys translated, up to their first line break.
class CNyxXStatusBar : public CStatusBar {
 public:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
};

// The frame: a child of the control window, knowing its control, with the
// control's toolbars and status bar.
class CMainFrame : public CFrameWnd {
  DECLARE_DYNCREATE(CMainFrame)
 public:
  CMainFrame();
  ~CMainFrame() override;
  CSorvanoXCtrl* m_pOwnerCtrl = nullptr;  // not owned; set before the window exists
  // Set while the template makes the window: a window that fails as it is
  // made deletes its frame, which says so here.
  bool* m_pGone = nullptr;
  BOOL m_bLayoutReady = FALSE;
  int m_nPreviewOrigin = 0;

  CNyxXView* GetView() const;
  // Shows or hides the toolbar of a resource id (partners of the pairs
  // 10027/10063 and 10028/10064 are hidden with it).
  void ShowToolBarGroup(UINT id, BOOL show);
  void ShowStatusBar(BOOL show);
  // The toolbars of plain viewing and of markup mode.
  void ResetToolBars();
  void ShowMarkupToolBars();
  // Docks toolbar id on the side where toolbar besideId lies, just right
  // of it.
  void DockBeside(UINT id, UINT besideId);
  // The context menus of the tree panels (10062), of markup mode (10057)
  // and of the 3D view (10056), translated.
  void LoadContextMenus();
  CMenu& TreeMenus() { return m_treeMenus; }
  CMenu& MarkupMenus() { return m_markupMenus; }
  // The 3D view menu, whose views submenu the view keeps up to date.
  CMenu& ModelMenus() { return m_3DMenu; }
  // The owner-drawn submenus go into the markup context menus once each;
  // false while those menus lack the item they replace.
  BOOL AttachLineThicknessMenu();
  BOOL AttachLineStyleMenu();
  BOOL AttachArrowStyleMenu();
  CLineThicknessMenu* LineThicknessMenu() const { return m_pLineThickness.get(); }
  CLineStyleMenu* LineStyleMenu() const { return m_pLineStyle.get(); }
  CArrowStyleMenu* ArrowStyleMenu() const { return m_pArrowStyle.get(); }
  CNyxXToolBar* ToolBar(UINT id) const;
  CNyxXStatusBar* StatusBar() const { return m_pStatusBar.get(); }
  // Runs the module's idle update once per message; a message sent while
  // that update runs does not start another.
  LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  int IdleRuns() const { return m_nIdleRuns; }
  // A tooltip's text (hdr: the TTN_NEEDTEXT record): the translated string
  // of the tool's id, after its first line break, at most 79 characters;
  // 0 when the id has no string.
  virtual BOOL GetToolTipText(NMHDR* hdr);

 protected:
  afx_msg int OnCreate(LPCREATESTRUCT cs);
  afx_msg void OnShowProperties();
  afx_msg void OnPrintCommand();
  afx_msg void OnPrintPreviewCommand();
  afx_msg void OnUpdatePrintCommand(CCmdUI* ui);
  // Notifications of the tree panel go to the control's view.
  afx_msg LRESULT OnTreeCheck(WPARAM w, LPARAM l);
  afx_msg LRESULT OnTreeMenu(WPARAM w, LPARAM l);
  afx_msg LRESULT OnTreeView(WPARAM w, LPARAM l);
  afx_msg LRESULT OnTreeRefreshModel(WPARAM w, LPARAM l);
  afx_msg LRESULT OnTreeClearState(WPARAM w, LPARAM l);
  afx_msg LRESULT OnTreeBookmark(WPARAM w, LPARAM l);
  afx_msg LRESULT OnTreeMarkup(WPARAM w, LPARAM l);
  afx_msg LRESULT OnTreeMarkupEntity(WPARAM w, LPARAM l);
  afx_msg LRESULT OnTreeEcad(WPARAM w, LPARAM l);
  afx_msg BOOL OnToolTipNeedText(UINT id, NMHDR* hdr, LRESULT* result);
  DECLARE_MESSAGE_MAP()

 private:
  std::vector<std::unique_ptr<CNyxXToolBar>> m_toolBars;
  std::unique_ptr<CNyxXStatusBar> m_pStatusBar;
  BOOL AttachLineMenu(CLineMenuBase* menu, BOOL& attached, UINT item,
                      const std::vector<std::pair<UINT, ULONG_PTR>>& entries, UINT textItem, const char* textKey);
  std::unique_ptr<CLineThicknessMenu> m_pLineThickness;
  std::unique_ptr<CLineStyleMenu> m_pLineStyle;
  std::unique_ptr<CArrowStyleMenu> m_pArrowStyle;
  BOOL m_bLineThicknessAttached = FALSE, m_bLineStyleAttached = FALSE, m_bArrowStyleAttached = FALSE;
  CMenu m_treeMenus, m_markupMenus, m_3DMenu;
  bool m_bInIdle = false;
  int m_nIdleRuns = 0;
};

#include "SorvanoXView.h"
