// The single-document application inside the viewer control: its template
// (owned by the control, frames made as children of the control window),
// its document with the load routine, its frame and the view that holds the
// engine window.
#pragma once

#include <afxext.h>
#include <afxwin.h>

#include <viewcore/nullpanview.h>

#include "LineMenus.h"

#include <memory>
#include <string>
#include <vector>

class CDOLVControl;
class CNyxXView;
class IPanViewStateProxy;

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
  // The context menus of the tree panels (10062), of markup mode (10057)
  // and of the 3D view (10056), translated.
  void LoadContextMenus();
  CMenu& TreeMenus() { return m_treeMenus; }
  CMenu& MarkupMenus() { return m_markupMenus; }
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

 protected:
  afx_msg int OnCreate(LPCREATESTRUCT cs);
  afx_msg void OnShowProperties();
  afx_msg void OnPrintCommand();
  afx_msg void OnPrintPreviewCommand();
  afx_msg void OnUpdatePrintCommand(CCmdUI* ui);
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

class CNyxXViewStateProxy;
class CViewStateMngr;
class CNyxMarkupX;
class CEcadLogic;

class COverlays;

// The view of the control: the engine window over its client area, with
// the view-state set of the shown document. To the conversion, bill of
// materials and overlay code it is an outside view interface; what it
// does not answer there is answered with nothing.
class CNyxXView : public CView, public CNullPanView {
  DECLARE_DYNCREATE(CNyxXView)
 public:
  CNyxXView();
  ~CNyxXView() override;
  HWND EngineWindow() const;
  CDOLVControl* Engine() const;
  CSorvanoXCtrl* OwnerControl() const;
  CViewStateMngr* ViewStates() const { return m_pViewStates.get(); }
  IPanViewStateProxy* StateProxy() const;
  // A fresh view-state set and entity access for the next file.
  void ResetViewStates();
  // The entity access of the shown file over the engine window; null
  // without an engine window.
  CEcadLogic* EntityAccess();
  // The document kind tests of the shown file.
  BOOL Is3D() const;
  BOOL IsEcad() const;
  void OnDraw(CDC*) override {}

  // Markup mode: the outside markup control attached to the engine window,
  // with the markup folder it saves into. Begin fails when the markup
  // control cannot start; End fails while the markup control keeps it on.
  CNyxMarkupX* Markup() const { return m_pMarkup.get(); }
  BOOL BeginMarkup(const std::string& folder);
  BOOL EndMarkup();

  // The overlay list over the engine window, made with the view.
  COverlays* Overlays() const { return m_pOverlays.get(); }
  // Named views of a vector drawing: applied by index or by name (without
  // regard to case, the first match); others do nothing.
  void ApplyNamedView(int index, const PAN_VIEW& view);
  void SetNamedView(int index);
  void SetNamedViewByName(const std::string& name);

  // The overlays of the file before go; a fresh list serves the next one.
  void CreateOverlays();

  // ---- the outside view interface ----
  BOOL Is3DView() const override { return Is3D(); }
  BOOL IsEcad2DView() const override { return IsEcad(); }
  CDOLVControl* GetViewControl() const override { return Engine(); }
  const PAN_CtlFileInfo& GetFileInfo() const override;
  std::string GetDisplayPath() override;
  std::string GetDocumentPath() override { return GetDisplayPath(); }
  int GetDocumentKind() override { return GetFileInfo().nType; }
  int GetDocumentUnitCode() override { return GetFileInfo().Insert.nUnits; }
  BOOL GetPageRange(tagPAN_Rect& range, BOOL withoutOverlays) override;
  void GetViewRange(tagPAN_Rect& range, int kind, const std::vector<PanNodeRef>* nodes) override;
  BOOL IsMarkupMode() override { return m_pMarkup != nullptr; }
  IPanViewStateProxy* GetViewStateProxy() override { return StateProxy(); }
  CViewStateMngr* GetViewStateMngr() override { return ViewStates(); }
  CEcadLogic* GetEcadLogic() override { return EntityAccess(); }
  std::string GetNodeName(int id) override;
  void GetMarkupNames(std::vector<std::string>& names) override;
  HWND GetMarkupControlWindow() override;
  void AddOverlaysToCvtOptions(CCvtOptions* options) override;
  void AddMarkupsToCvtOptions(CCvtOptions* options) override;
  void InvalidateViewRect(const RECT* rect, BOOL erase) override;

 protected:
  afx_msg int OnCreate(LPCREATESTRUCT cs);
  afx_msg void OnSize(UINT type, int cx, int cy);
  afx_msg void OnDestroy();
  DECLARE_MESSAGE_MAP()

 private:
  std::unique_ptr<CDOLVControl> m_pEngine;
  std::unique_ptr<CNyxXViewStateProxy> m_pProxy;
  std::unique_ptr<CViewStateMngr> m_pViewStates;
  std::unique_ptr<CNyxMarkupX> m_pMarkup;
  std::unique_ptr<CEcadLogic> m_pEntityAccess;
  std::unique_ptr<COverlays> m_pOverlays;
  mutable PAN_CtlFileInfo m_shownInfo{};
  std::vector<PAN_VIEW> ReadNamedViews();
};
