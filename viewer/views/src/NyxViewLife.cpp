// The main view's life cycle: construction, the watermark, activation,
// drawing, the tool-closed messages, the per-document helpers and the
// teardown.
#include <DOLVControl.h>
#include <EcadDialogs.h>
#include <EcadLogic.h>
#include <EcadSelector.h>
#include <EntityPropDlg.h>
#include <ModelTools3D.h>
#include <ModelTreeInfo.h>
#include <NyxView.h>
#include <TextSearch.h>
#include <TextSearchDlg.h>
#include <PrintTextPages.h>
#include <NyxViewHooks.h>
#include <nyxtree.h>
#include <NyxViewStateProxy.h>
#include <Overlays.h>
#include <Tool3DDialogs.h>
#include <ViewPainter.h>
#include <Watermark.h>
#include <afxdlgs.h>

#include <cstring>

namespace {

CNyxView* g_pLastActiveView = nullptr;

CMDIFrameWnd* MainFrame() { return dynamic_cast<CMDIFrameWnd*>(AfxGetMainWnd()); }

}  // namespace

CNyxView::CNyxView()
    : m_pViewStateProxy(new CNyxViewStateProxy(this)),
      m_pModelTreeInfo(new C3DModelTreeInfo(static_cast<IPanConvertView*>(this))) {
  ResetSearchRecord();
  // The print pages list the document-management fields of the view.
  NyxSetDmsFieldNamesProvider(&CNyxView::DMSFieldNamesOf);
}

CNyxView::~CNyxView() {
  DeleteFilePrintSettings();
  EndSearchDialogs();
  ForgetSearchHits();
  DeleteBirdsEye();
  // The document keeps the overlays; they must not reach back into this view.
  if (m_pOverlays) m_pOverlays->DetachOwner();
  m_pOverlays = nullptr;
  if (g_pLastActiveView == this) g_pLastActiveView = nullptr;
  if (CMDIFrameWnd* main = MainFrame()) {
    CFrameWnd* active = main->GetActiveFrame();
    CView* view = active ? active->GetActiveView() : nullptr;
    NyxGetViewHooks()->RefreshStatusBarAfterView(view != nullptr && view != this);
  }
  SaveTreeVisibility();
  SaveTreeState();
  DestroyToolDialogs();
  DeleteToolObjects();
  DestroyEcadDialogs();
  EndEcadMeasurement(TRUE);
  m_pViewStateProxy->Detach();
  delete m_pViewStateProxy;
  m_pViewStateProxy = nullptr;
  DeleteDocumentHelpers();
  DeleteUserDataMngr();
  DeleteEcadObjects();
  delete m_pModelTreeInfo;
  m_pModelTreeInfo = nullptr;
  delete m_pSnap2D;
  m_pSnap2D = nullptr;
  delete m_pWatermark;
  m_pWatermark = nullptr;
}

CNyxView* CNyxView::GetLastActiveView() { return g_pLastActiveView; }

BOOL CNyxView::IsEcad2DView() const {
  INyxViewDocument* doc = GetViewDocument();
  if (!doc) return FALSE;
  int type = doc->GetDocType();
  return (type == 1 || type == 3) && doc->IsEcadDocument();
}

void CNyxView::LoadWatermark() {
  CWinApp* app = AfxGetApp();
  if (!app) return;
  CString text = app->GetProfileString("WATERMARK", "Text", "");
  if (text.IsEmpty()) return;
  auto real = [&](LPCSTR key, double fallback) {
    CString value = app->GetProfileString("WATERMARK", key, "");
    return value.IsEmpty() ? fallback : atof(value);
  };
  int alpha = (int)app->GetProfileInt("WATERMARK", "Alpha", 128);
  COLORREF colour = (COLORREF)app->GetProfileInt("WATERMARK", "Color", 255);
  double y = real("YFactor", 0.5), x = real("XFactor", 0.5);
  int style = (int)app->GetProfileInt("WATERMARK", "FontStyle", 0);
  int size = (int)app->GetProfileInt("WATERMARK", "FontSize", 12);
  CString face = app->GetProfileString("WATERMARK", "FontName", "Serif");
  int orientation = (int)app->GetProfileInt("WATERMARK", "Orientation", 1);
  if (!m_pWatermark) m_pWatermark = new CWatermark;
  m_pWatermark->Set(text, orientation, face, size, style, x, y, colour, alpha);
}

void CNyxView::ResetSearchRecord() {
  ForgetSearchHits();
  m_searchRecord = NewSearchRequest();
}

void CNyxView::EndSearchDialogs() {
  if (m_pTextSearchDlg) {
    // Detached first: the dialog does not call back into a view that is
    // going away.
    if (auto* dlg = dynamic_cast<CTextSearchDlg*>(m_pTextSearchDlg)) dlg->DetachOwner();
    if (m_pTextSearchDlg->GetSafeHwnd()) m_pTextSearchDlg->DestroyWindow();
    m_pTextSearchDlg = nullptr;
  } else if (m_pFindDlg) {
    // The find dialog deletes itself with its window.
    if (m_pFindDlg->GetSafeHwnd()) m_pFindDlg->DestroyWindow();
    m_pFindDlg = nullptr;
  }
}

void CNyxView::DeleteBirdsEye() {
  if (!m_pBirdsEye) return;
  if (m_pBirdsEye->GetSafeHwnd()) m_pBirdsEye->DestroyWindow();
  delete m_pBirdsEye;
  m_pBirdsEye = nullptr;
}

LRESULT CNyxView::OnBirdsEyeClosed(WPARAM, LPARAM) {
  DeleteBirdsEye();
  return 1;
}

void CNyxView::OnActivateView(BOOL activate, CView* activated, CView* deactivated) {
  CBaseRegView::OnActivateView(activate, activated, deactivated);
  if (!activate) return;
  INyxViewDocument* doc = GetViewDocument();
  if (doc) doc->NotifyDmsAction(11, "WINDOW_ACTIVATED");
  if (m_fileInfo.nType != 0 && GetViewControl()) OnQueryNewPalette();
  if (!MainFrame() || activated != this || g_pLastActiveView == this) return;
  INyxViewHooks* hooks = NyxGetViewHooks();
  hooks->RefreshStatusBar(this);
  if (IsMarkupMode())
    if (HWND markup = doc ? doc->GetMarkupWindow() : nullptr) hooks->RefreshMarkupToolbar(this, markup);
  g_pLastActiveView = this;
}

void CNyxView::OnDraw(CDC* dc) {
  // The engine window fills the view and paints the document itself; an
  // OLE item of the document is drawn over the device context's viewport.
  if (!dc || !dc->GetSafeHdc()) return;
  POINT origin{};
  SIZE extent{};
  ::GetViewportOrgEx(dc->GetSafeHdc(), &origin);
  ::GetViewportExtEx(dc->GetSafeHdc(), &extent);
  RECT rect{origin.x, origin.y, origin.x + extent.cx, origin.y + extent.cy};
  if (void* item = NyxGetViewHooks()->DrawFirstOleItem(this, dc, rect)) m_pSelectedOleItem = item;
}

void CNyxView::OnSetFocus(CWnd* old) {
  if (HWND item = NyxGetViewHooks()->GetInPlaceActiveItemWindow(this); item && ::IsWindow(item)) {
    ::SetFocus(item);
    return;
  }
  CBaseRegView::OnSetFocus(old);
}

int CNyxView::CloseToolDialogs(const std::map<int, BOOL>* selection) {
  auto on = [&](int item) {
    if (!selection) return true;
    auto it = selection->find(item);
    return it != selection->end() && it->second;
  };
  auto endManipulators = [&] { EndManipulateMode(TRUE); };
  if (!selection) {
    DestroyPartAlignDlg(TRUE);
    Destroy3DReCenterDlg(TRUE);
    endManipulators();
    Destroy3DClearanceDlg(TRUE);
    Destroy3DMeasureSheet(FALSE, FALSE);
    DestroyUserCoordinateSysDlg(FALSE);
    Destroy3DSearchSheet(FALSE);
    EndMarkupTool();
    Destroy3DExplodeDlg(TRUE);
    return 1;
  }
  if (on(1)) Destroy3DMeasureSheet(TRUE, FALSE);
  if (on(2)) Destroy3DClearanceDlg(TRUE);
  if (on(3)) DestroyPartAlignDlg(TRUE);
  if (on(4)) Destroy3DReCenterDlg(TRUE);
  if (on(5)) DestroyUserCoordinateSysDlg(TRUE);
  if (on(6)) endManipulators();
  if (on(7)) Destroy3DExplodeDlg(TRUE);
  if (on(8)) Destroy3DViewToolsDlg(TRUE);
  if (on(9)) Destroy3DSearchSheet(TRUE);
  if (on(10)) EndMarkupTool();
  return 1;
}


LRESULT CNyxView::OnToolClosed(UINT message) {
  if (CloseTool3DOnMessage(message)) return 0;
  switch (message) {
    case WM_NYX_ECADENTITYSV_CLOSED: DestroyEcadEntitySVDlg(TRUE); break;
    case WM_NYX_ECADBOM_CLOSED: DestroyEcadBomDlg(TRUE); break;
    case WM_NYX_ENTITYPROPS_CLOSED: DestroyEntityPropDlg(TRUE); break;
    default: break;
  }
  return 0;
}

void CNyxView::OnDestroy() {
  DeleteBirdsEye();
  SaveTreeVisibility();
  SaveTreeState();
  DestroyToolDialogs();
  DeleteToolObjects();
  DestroyEcadDialogs();
  EndCrossProbing();
  EndMagnifier();
  CBaseRegView::OnDestroy();
}

void CNyxView::DestroyModelessWindows() {
  EndSearchDialogs();
  DeleteBirdsEye();
  DestroyEcadDialogs();
  EndMagnifier();
}

void CNyxView::DropFileWindows() {
  EndToolWindow();
  DestroyModelessWindows();
  DestroyToolDialogs();
  EndMouseMode();
}

void CNyxView::SaveTreeVisibility() {
  // The 3D view's model-tree panel.
  if (!Is3D() || !m_pViewTreePanel) return;
  INyxTree* tree = m_pViewTreePanel;
  m_pViewTreePanel = nullptr;
  if (m_pModelTree) m_pModelTree->SetPanel(nullptr);
  try {
    if (CWinApp* app = AfxGetApp()) app->WriteProfileInt("Options", "SHOWTREE", tree->TreeStatus());
    tree->ShowDialogBar(false);
  } catch (CException* e) {
    e->Delete();
  }
  delete tree;
}

void CNyxView::SaveTreeState() {
  // The 2D view's tree panel.
  if (!m_pViewTreePanel) return;
  if (!Is3D())
    if (CWinApp* app = AfxGetApp()) app->WriteProfileInt("Options", "SHOWTREE", m_pViewTreePanel->TreeStatus());
  DeleteTreePanel();
}

void CNyxView::CreateDocumentHelpers() {
  IPanConvertView* self = this;
  CreateUserDataMngr(GetViewStateProxy());
  if (!m_p3DSelector) m_p3DSelector = new C3DSelector(self);
  if (!m_pModelTree) {
    m_pModelTree = new C3DModelTree(self);
    m_pModelTree->SetPanel(m_pViewTreePanel);
  }
  if (!m_pManipulatorMngr) m_pManipulatorMngr = new CManipulatorMngr(self);
  if (!m_pViewPainter) m_pViewPainter = new CViewPainter(GetViewControl());
  // An ECAD board or schematic gets its entity access; what it knew of
  // the file before is dropped.
  if (m_fileInfo.nType == PAN_KIND_VECTOR && (m_fileInfo.dwHints & 0x180000)) {
    if (EnsureEcadHelpers()) {
      m_pEcadLogic->ResetEntityDefinitions();
      m_pEcadSelector->Clear(TRUE, 0);
    }
  } else {
    DeleteEcadObjects();
  }
  SetUpBrowseTips();
  SetUpHyperlinkSnap();
}

void CNyxView::DeleteDocumentHelpers() {
  // The snap may work on the manipulators about to go.
  EndSnap(FALSE);
  DeleteUserDataMngr();
  delete m_p3DSelector;
  m_p3DSelector = nullptr;
  delete m_pModelTree;
  m_pModelTree = nullptr;
  delete m_pManipulatorMngr;
  m_pManipulatorMngr = nullptr;
  delete m_pViewPainter;
  m_pViewPainter = nullptr;
  while (!m_viewOwnedList.IsEmpty()) delete m_viewOwnedList.RemoveHead();
}

void CNyxView::ClearPageBlocks() {
  DeleteDocumentHelpers();
  CBaseRegView::ClearPageBlocks();
}
