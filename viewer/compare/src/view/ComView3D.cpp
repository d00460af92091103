// The compare view's 3D parts and its switch between the compare types: the
// 3D control and windows from the document, the model-tree pane, paging the
// second model, rebuilding a 2D compare as a 3D one and back, the compare
// menu's submenu states and the palette.
#include <ComView.h>
#include <DOLVException.h>
#include <IPanApp.h>
#include <ModelTools3D.h>
#include <afxole.h>
#include <NyxGuiFactory.h>
#include <nyxtree.h>

namespace {

bool HasWindow(CWnd* w) { return w && w->GetSafeHwnd(); }

// The menu (or submenu) holding the submenu that holds the command, and the
// submenu's position in it.
CMenu* FindMenuHolding(CMenu* menu, UINT id, int& position) {
  if (!menu || !menu->GetSafeHmenu()) return nullptr;
  // Searches depth first, testing a submenu's direct items before going deeper. For a command in
  // the bar's second submenu it returns the bar with position 1. GetMenuItemID gives -1 for an
  // item that opens a submenu, so such items do not match a real command. The position is written
  // only on success.
  for (int i = 0, n = menu->GetMenuItemCount(); i < n; ++i) {
    CMenu* popup = menu->GetSubMenu(i);
    if (!popup) continue;
    for (int j = 0, m = popup->GetMenuItemCount(); j < m; ++j)
      if (popup->GetMenuItemID(j) == id) {
        position = i;
        return menu;
      }
    if (CMenu* found = FindMenuHolding(popup, id, position)) return found;
  }
  return nullptr;
}

}  // namespace

C3DComControl* CComView::Get3DControl() {
  IComDocument* d = GetComDocument();
  return d ? d->Get3DSide() : nullptr;
}

// The document numbers its windows 0 for the first, 1 for the second and 2 for the result.
CWnd* CComView::GetFirstWindow() {
  IComDocument* d = GetComDocument();
  return d ? d->GetSideWindow(0) : nullptr;
}

CWnd* CComView::GetSecondWindow() {
  IComDocument* d = GetComDocument();
  return d ? d->GetSideWindow(1) : nullptr;
}

CWnd* CComView::GetResultWindow() {
  IComDocument* d = GetComDocument();
  return d ? d->GetSideWindow(2) : nullptr;
}

// ---- model tree -------------------------------------------------------------------------------

BOOL CComView::CreateModelTreePane() {
  // Can be called repeatedly: an existing pane and tree are kept, and only what is missing gets
  // created.
  if (!Is3DCompare()) return FALSE;
  Create3DHelpers();
  if (!m_pModelTreePane) {
    IPanApp* app = GetPanApp();
    INyxGuiFactory* factory = app ? app->GetGuiFactory() : nullptr;
    // The view owns the pane and deletes it in DestroyModelTreePane.
    m_pModelTreePane = factory ? factory->CreateTree(2) : nullptr;
    if (!m_pModelTreePane) return FALSE;
  }
  if (m_pModelTree) m_pModelTree->SetPanel(m_pModelTreePane);
  if (!m_pModelTreePane->IsTreeCreated()) {
    CFrameWnd* frame = GetParentFrame();
    if (!frame) return FALSE;
    m_pModelTreePane->CreateTree(frame);
    m_pModelTreePane->AddTab(TREE_MODELS);
    // Hidden while the tree is being filled; the stored setting decides below whether it appears.
    m_pModelTreePane->ShowDialogBar(false);
  }
  if (m_pModelTree) {
    m_pModelTree->m_nPage = 0;
    UpdateModelTree();
  }
  // Shown as the user left it.
  CWinApp* app = AfxGetApp();
  if ((app ? app->GetProfileInt("Options", "SHOWTREE", 1) : 1) && m_pModelTreePane->IsTreeCreated())
    m_pModelTreePane->ShowDialogBar(true);
  return TRUE;
}

void CComView::DestroyModelTreePane() {
  INyxTree* pane = m_pModelTreePane;
  if (!pane) return;
  // The member is cleared first, so code that reads it during the tear-down finds no pane instead
  // of one half destroyed.
  m_pModelTreePane = nullptr;
  if (m_pModelTree) m_pModelTree->SetPanel(nullptr);
  // The status must be read before the pane is hidden, or the hidden state would be stored. It is
  // saved only while the document is still a 3D compare.
  if (Is3DCompare() && pane->IsTreeCreated())
    if (CWinApp* app = AfxGetApp()) app->WriteProfileInt("Options", "SHOWTREE", pane->TreeStatus());
  if (pane->IsTreeCreated()) pane->ShowDialogBar(false);
  delete pane;
}

// ---- compare type of the pages shown --------------------------------------------------------------

int CComView::GetPageCompareType(CString& first, CString& second, int& firstPage, int& secondPage) {
  IComDocument* d = GetComDocument();
  CDOLVControl* view = GetViewControl();
  if (!d || !view) return 0;
  int type = d->GetCompareDocType();
  // 0 means that there is nothing to decide; SwitchCompareType rejects it and the caller carries
  // on with the present sides.
  if (type != 8 && type != 2) return 0;
  first = d->GetSideFilePath(TRUE);
  second = d->GetSideFilePath(FALSE);
  if (type == 8) {
    C3DComControl* c = Get3DControl();
    PAN_CtlFileInfo info{};
    c->GetSecondFileInfo(info);
    firstPage = (int)c->GetPage();
    // The page number sits in the low 16 bits: 0x00020003 gives page 3.
    secondPage = info.Insert.nPage & 0xFFFF;
    return (c->FileInfo().dwHints & 0x400) ? 8 : 2;
  }
  CComControl* a = GetFirstControl();
  CComControl* b = GetSecondControl();
  // The result side gives no answer about the type, so paging it never causes a switch.
  if (view == GetResultControl() || !a || !b) return 0;
  firstPage = (int)a->GetPage();
  secondPage = (int)b->GetPage();
  auto* shown = static_cast<CComControl*>(view);
  // Moving from 2D to 3D takes hint 0x400 on both files. If either lacks it the answer is 2, and
  // the compare stays as it is.
  if (!(shown->FileInfo().dwHints & 0x400)) return 2;
  CComControl* other = shown == a ? b : a;
  return (other->FileInfo().dwHints & 0x400) ? 8 : 2;
}

// Destroys the controls but keeps the view window, so CreateSides can fill it again. Tools are
// closed before their controls go, and the raw pointers are cleared after.
void CComView::CloseCompare() {
  DeleteLayersetMngrs();
  CloseTools(TRUE, TRUE);
  if (IComDocument* d = GetComDocument()) d->DestroyControls();
  m_pActiveSide = nullptr;
  m_pActive3DWindow = nullptr;
}

// FALSE means nothing was changed and the caller may go on with its controls. TRUE means the old
// controls are gone, even if building the new ones failed.
BOOL CComView::SwitchCompareType(int type, LPCSTR first, LPCSTR second, int firstPage, int secondPage) {
  IComDocument* d = GetComDocument();
  if (!first || !second || (type != 2 && type != 8) || !d || !AfxGetApp()) return FALSE;
  int current = d->GetCompareDocType();
  // With current type 2, a request for 8 goes on, while 2 is turned away as no change.
  if ((current != 2 && current != 8) || current == type) return FALSE;
  // The paths outlive the sides that are about to go.
  const CString firstPath = first, secondPath = second;
  if (Is3DCompare()) {
    // The tree is locked while the selection is cleared, and the earlier lock value is put back
    // afterwards. A failing ClearSels is logged, so the unlocking and the rest of the switch still
    // happen.
    int lock = LockModelTreeUpdates(1);
    SetTreeOption(0);
    if (C3DComControl* c = Get3DControl(); HasWindow(c)) {
      try {
        c->ClearSels();
      } catch (CDOLVException* e) {
        LogDOLVError(e);
      }
    }
    SetTreeOption(1);
    LockModelTreeUpdates(lock);
  }
  if (IsPanMode()) CancelMode();
  if (Is3DPickActive()) End3DPick(TRUE);
  DiscardDifferenceMasks();
  DestroyNodeCompareDlg(TRUE);
  CloseCompare();
  DestroyModelTreePane();
  DeleteGdiObjects();
  Delete3DHelpers();
  // Set only after the tear-down, because DestroyModelTreePane still asks for the old type, and
  // before the menu and the sides, which are built for the new one.
  d->SetCompareDocType(type);
  RefreshFrameMenu(TRUE);
  if (!CreateSides()) return TRUE;
  Create3DHelpers();
  LoadFiles(firstPath, secondPath, firstPage, secondPage);
  return TRUE;
}

// ---- paging the second model --------------------------------------------------------------------

void CComView::GoTo3DPage(int direction, int page, BOOL skipSamePage) {
  C3DComControl* c = Get3DControl();
  IComDocument* d = GetComDocument();
  if (!Is3DCompare() || !c || !d) return;
  PAN_CtlFileInfo info{};
  c->GetSecondFileInfo(info);
  // The second model's page comes from its own file info, masked to 16 bits as in
  // GetPageCompareType.
  int current = info.Insert.nPage & 0xFFFF;
  int count = info.nPages;
  if (direction == -1) {
    if (current >= 2) GoTo3DPage(0, current - 1, TRUE);
    return;
  }
  if (direction == 1) {
    if (!(count > 0 && count < current + 1)) GoTo3DPage(0, current + 1, TRUE);
    return;
  }
  if ((count > 0 && page > count) || page == 0 || (skipSamePage && page == current)) return;
  CString first, second;
  // The page is not set directly: the document works out the compare type for it, and both models
  // are then loaded again, the first on its present page.
  int type = d->DetectPageCompareType(d->GetSideFilePath(FALSE), first, second, page);
  int firstPage = (int)c->GetPage();
  if (type == d->GetCompareDocType()) LoadFiles(first, second, firstPage, page);
  else SwitchCompareType(type, first, second, firstPage, page);
}

void CComView::RefreshFrameMenu(BOOL resetMenuBar) {
  // In place in a container: the shared menus are built again for the new
  // compare type and the document window is active again.
  auto* server = dynamic_cast<COleServerDoc*>(m_pDocument);
  IComDocument* d = GetComDocument();
  // If the in-place menus could not be refreshed, the code goes on to the application's own frame
  // window.
  if (server && d && (server->IsEmbedded() || server->IsInPlaceActive()) && d->RefreshInPlaceMenus()) return;
  auto* main = dynamic_cast<CMDIFrameWnd*>(AfxGetMainWnd());
  if (!main || !main->GetSafeHwnd()) return;
  // Given a null handle, MFC takes the menu from the active child window or its document.
  main->OnUpdateFrameMenu(nullptr);
  if (resetMenuBar) ResetMenuBar();
}

void CComView::ResetMenuBar() {
  if (IPanApp* app = GetPanApp())
    if (HMENU bar = app->GetMainMenuHandle()) app->SetMainMenuHandle(bar);
}

// ---- submenus and palette ---------------------------------------------------------------------

void CComView::UpdateMenuPopups() {
  CWnd* main = AfxGetMainWnd();
  if (!main || !main->IsKindOf(RUNTIME_CLASS(CMDIFrameWnd)) || !m_pDocument) return;
  if (!m_pActiveSide && !m_pActive3DWindow) return;
  HMENU handle = m_pDocument->GetDefaultMenu();
  if (!handle) return;
  CMenu* menu = CMenu::FromHandle(handle);
  // A submenu has no command id of its own, so it is found through a command inside it and
  // switched by position. An id that is not in the menu is ignored.
  auto rule = [&](UINT id, BOOL enabled) {
    int position = -1;
    if (CMenu* holder = FindMenuHolding(menu, id, position))
      holder->EnableMenuItem(UINT(position), MF_BYPOSITION | (enabled ? MF_ENABLED : MF_GRAYED));
  };
  const BOOL loaded = IsActiveSideLoaded();
  rule(32114, loaded);
  rule(32110, loaded);
  rule(32100, HasActiveFile());
  rule(32084, HasActiveFile());
  rule(32088, IsImageAdjustable());
  rule(32096, HasSeveralPages());
  rule(32104, IsActiveVector());
  const PAN_CtlFileInfo& f = GetActiveFileInfo();
  auto* server = dynamic_cast<COleServerDoc*>(m_pDocument);
  const BOOL embedded = server && (server->IsEmbedded() || server->IsInPlaceActive());
  rule(32117, IsSide(m_pActiveSide) && f.nType == 2 && (f.dwHints & 0x1) && !embedded);
  rule(63320, CanMeasure());
}

BOOL CComView::OnQueryNewPalette() {
  CComControl* c = m_pActiveSide;
  // When the result side is active, the first side stands in for it.
  if (c && c == GetResultControl()) c = GetFirstControl();
  if (!c || c->FileInfo().nType <= 0) return FALSE;
  if (!HasWindow(c)) return FALSE;
  c->QueryNewPalette(c);
  return TRUE;
}

LRESULT CComView::OnNodeCompareClosed(WPARAM, LPARAM) {
  // OnDestroy and SwitchCompareType make the same call later, so it has to cope with a dialog that
  // is already gone.
  DestroyNodeCompareDlg(TRUE);
  return 0;
}
