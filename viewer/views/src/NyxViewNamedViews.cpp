// Named views of the main view: the engine's named views of a drawing or
// model, the user views of a page, the "Views" submenus, the views tab (2)
// and the bookmarks tab (3) of the tree panel; the view's user-data sets.
#include <BirdsEye.h>
#include <BookmarkRows.h>
#include <DOLVControl.h>
#include <IPanApp.h>
#include <NyxView.h>
#include <NyxView3DTools.h>
#include <NyxViewNamed.h>
#include <UserDataMngr.h>
#include <UserDataSets.h>
#include <UserViewMngr.h>
#include <ViewAddDlg.h>
#include <ViewStateMngr.h>
#include <ViewDirection3D.h>
#include <ViewHelpers.h>
#include <Tool3DDialogs.h>
#include <baseio.h>
#include <nyxtree.h>
#include <uilang.h>
#include <strings.h>

#include <cmath>
#include <cstring>
#include <string>

namespace {

// Both submenus number their commands from a first id upward, so this cap keeps each of them to 30
// consecutive ids, first to first + 29. A larger cap would reach into the ids that follow.
constexpr int kMaxMenuViews = 30;
// Rows of the views tab of a 3D document before its native views.
constexpr int kStandardRows = 8;

// The engine's name array may be filled to its last byte without a terminator, so the length is
// bounded by the array size. An empty name becomes "Native View 0" for index 0, counted from zero
// like the engine's list.
std::string NativeViewName(const PAN_VIEW& v, int index) {
  std::string name(v.szName, strnlen(v.szName, sizeof v.szName));
  return name.empty() ? "Native View " + std::to_string(index) : name;
}

// The position of the item of menu whose text is text; -1 when none.
int FindMenuItem(HMENU menu, const CString& text) {
  // A null menu counts as empty, and the -1 that a failed count returns also skips the loop, so
  // callers may pass the result of an earlier lookup untested.
  int n = menu ? ::GetMenuItemCount(menu) : 0;
  for (int i = 0; i < n; ++i) {
    char buffer[256] = {};
    ::GetMenuStringA(menu, (UINT)i, buffer, sizeof buffer, MF_BYPOSITION);
    // The comparison is exact and includes the ampersand of the mnemonic, so the text passed in
    // must be the same translated string that the menu was built with.
    if (text == buffer) return i;
  }
  return -1;
}

// The popup of menu (searched in depth) that holds the command.
HMENU FindMenuContaining(HMENU menu, UINT command) {
  // The result is the innermost popup that holds the command directly, not the top-level menu
  // above it. A null menu gives null.
  int n = menu ? ::GetMenuItemCount(menu) : 0;
  for (int i = 0; i < n; ++i) {
    // Items that open a popup have no command id of their own, so they are searched and the others
    // are compared.
    if (HMENU sub = ::GetSubMenu(menu, i)) {
      if (HMENU found = FindMenuContaining(sub, command)) return found;
    } else if (::GetMenuItemID(menu, i) == command) {
      return menu;
    }
  }
  return nullptr;
}

}  // namespace

// ---- user data ------------------------------------------------------------------------------------

void CNyxView::CreateUserDataMngr(IPanViewStateProxy* proxy) {
  // A second call keeps the existing manager and ignores the new proxy, but still registers this
  // view and its design list with the view states again.
  if (!m_pUserDataMngr) m_pUserDataMngr = new CUserDataMngr(proxy);
  if (!m_pDesigns) m_pDesigns = std::make_shared<std::vector<ImportedDesign>>();
  if (CViewStateMngr* states = m_pUserDataMngr->GetViewStateMngr()) {
    states->SetOwner(this);
    // The state manager gets a raw pointer while the view holds the shared one, so m_pDesigns must
    // not be replaced as long as the manager may use the list.
    states->SetDesignList(m_pDesigns.get());
  }
}

// Clearing the pointer makes GetUserViewMngr return null afterwards and lets CreateUserDataMngr
// build a new manager.
void CNyxView::DeleteUserDataMngr() {
  delete m_pUserDataMngr;
  m_pUserDataMngr = nullptr;
}

CUserViewMngr* CNyxView::GetUserViewMngr() { return m_pUserDataMngr ? m_pUserDataMngr->GetUserViewMngr() : nullptr; }

// ---- named views of the engine --------------------------------------------------------------------

int CNyxView::GetNamedViews(std::vector<PAN_VIEW>& views) {
  views.clear();
  CDOLVControl* control = GetViewControl();
  if (!control || !control->GetSafeHwnd()) return 0;
  try {
    // The engine is asked twice: a call without a buffer gives the number of views, the second
    // fills the records.
    int n = control->GetViewNames(nullptr, 0);
    if (n <= 0) return 0;
    views.assign((size_t)n, PAN_VIEW{});
    int filled = control->GetViewNames(views.data(), n);
    // The second count may differ from the first, so it is clamped to 0..n. With n = 5, a result
    // of 3 keeps three records, 7 keeps five and -1 keeps none.
    views.resize((size_t)std::max(0, std::min(filled, n)));
  } catch (CDOLVException* e) {
    LogDOLVError(e);
    // After an engine error the list is emptied, so that callers see zero views and not
    // half-filled records.
    views.clear();
  }
  return (int)views.size();
}

// Named views of a 2D drawing do not count as native views. The vector is cleared for them too, so
// a reused one keeps no old entries.
int CNyxView::GetNativeViewList(std::vector<PAN_VIEW>& views) {
  if (!Is3D()) {
    views.clear();
    return 0;
  }
  return GetNamedViews(views);
}

// Applies the view to the main control and then to the bird's eye. Each has its own try block, so
// an error in one does not keep the other from being updated.
void CNyxView::SetNamedView(int index, const PAN_VIEW* view) {
  CDOLVControl* control = GetViewControl();
  if (!control || !control->GetSafeHwnd()) return;
  try {
    control->SetView(index, view);
    control->Regen(9);
    if (index != -1 && view) {
      double dx = view->vMax.x - view->vMin.x, dy = view->vMax.y - view->vMin.y;
      // A view without width or height gives no usable rectangle, so the extents stay as they are.
      // For example, corners (0,0) and (0,5) give dx = 0 and the call is skipped.
      if (std::fabs(dx) > 1e-12 && std::fabs(dy) > 1e-12)
        control->SetViewExtents(tagPAN_Rect{view->vMin, view->vMax});
    }
  } catch (CDOLVException* e) {
    LogDOLVError(e);
  }
  if (CDOLVControl* bird = GetBirdsEyeControl()) {
    try {
      bird->SetView(index, view);
      bird->Regen(9);
    } catch (CDOLVException* e) {
      LogDOLVError(e);
    }
    // The bird's eye takes the view's orientation but not its extents: it goes back to the whole
    // page, even when its SetView failed.
    GetBirdsEye()->ShowWholePage();
  }
}

BOOL CNyxView::ApplyIndexedView(int index) {
  std::vector<PAN_VIEW> views;
  // A negative index is refused before the engine is asked for its list.
  if (index < 0 || index >= GetNamedViews(views)) return FALSE;
  SetNamedView(index, &views[(size_t)index]);
  return TRUE;
}

BOOL CNyxView::ApplyNamedView(LPCSTR name) {
  if (!name || !*name) return FALSE;
  std::vector<PAN_VIEW> views;
  int n = GetNamedViews(views);
  // Names are compared without regard to case and within the array size, since they may lack a
  // terminator. Where two views share a name the first one is applied.
  for (int i = 0; i < n; ++i)
    if (strncasecmp(views[(size_t)i].szName, name, sizeof views[(size_t)i].szName) == 0) {
      SetNamedView(i, &views[(size_t)i]);
      return TRUE;
    }
  return FALSE;
}

// Index -1 is a request for the view whose record carries nID -1; if the model has none, nothing
// happens. Other indexes are positions in the engine's list.
void CNyxView::ApplyNativeView(int index) {
  CDOLVControl* control = GetViewControl();
  if (!Is3D() || !control || !control->GetSafeHwnd()) return;
  std::vector<PAN_VIEW> views;
  int n = GetNamedViews(views);
  if (index == -1) {
    for (int i = 0; i < n && index == -1; ++i)
      if (views[(size_t)i].nID == -1) index = i;
    if (index == -1) return;
  }
  if (index < 0 || index >= n) return;
  PAN_VIEW& v = views[(size_t)index];
  bool none = true;
  for (const auto& row : v.Matrix.m)
    for (double d : row) none = none && d == 0;
  if (none) create_unitmatrix(&v.Matrix);
  try {
    Reset3DView(control);
    // Only the index is passed, without a record, so the engine uses its own data for the view.
    // The bird's eye is not updated on this path, unlike in SetNamedView.
    control->SetView(index, nullptr);
  } catch (CDOLVException* e) {
    LogDOLVError(e);
  }
}

void CNyxView::ApplyUserView(int index) {
  CDOLVControl* control = GetViewControl();
  CUserViewMngr* views = GetUserViewMngr();
  // User views are also refused while the explode dialog is visible, a test that native views do
  // not make.
  if (!Is3D() || !control || !control->GetSafeHwnd() || m_bExplodeDialogVisible || !views) return;
  views->ApplyUserView(index);
}

// Gives the row of the first user view, derived from the layout that FillViewsTab builds; the two
// must change together. The eight standard rows are 0 to 7. With native views come a heading at 8,
// the views from 9 and the user heading at 9 + n, so three native views put the first user view at
// 13. Without native views the heading is at 8 and the first user view at 9.
int CNyxView::FirstUserViewRow() {
  std::vector<PAN_VIEW> native;
  int n = GetNativeViewList(native);
  return n > 0 ? n + kStandardRows + 2 : kStandardRows + 1;
}

// The parameter is a row number of the views tab. Rows that match no case, such as row 0 and the
// headings, do nothing.
void CNyxView::ApplyViewsTabItem(int type) {
  if (!Is3D()) return;
  std::vector<PAN_VIEW> native;
  int n = GetNativeViewList(native);
  if (type >= 1 && type <= 7) {
    OnView3DStandard(StandardViewCommand(type));
    return;
  }
  // Native rows start at 9, after their heading at row 8. With three native views, row 10 applies
  // native view 1, row 12 is the user heading and row 14 applies user view 1.
  if (n > 0 && type >= 9 && type <= 8 + n) {
    ApplyNativeView(type - 9);
    return;
  }
  int first = FirstUserViewRow();
  if (type >= first) ApplyUserView(type - first);
}

// ---- menus ----------------------------------------------------------------------------------------

void CNyxView::UpdateViewsSubmenu(HMENU menu, int position, BOOL fill) {
  HMENU views = menu ? ::GetSubMenu(menu, position) : nullptr;
  if (!views) return;
  // The submenus are found by their translated text, so this lookup must use the same key and
  // default as the menu itself.
  int nativeAt = FindMenuItem(views, CTranslationUtils::sTranslate("MS_NATIVE_VIEWS", "&Native Views"));
  // The native popup holds nothing but generated items, so it is emptied completely. Deleting
  // position 0 repeatedly works because the remaining items move up.
  if (HMENU native = nativeAt >= 0 ? ::GetSubMenu(views, nativeAt) : nullptr) {
    while (::GetMenuItemCount(native) > 0) ::DeleteMenu(native, 0, MF_BYPOSITION);
    // Without fill the popup stays empty, and its entry in the parent menu is then grayed.
    if (fill) {
      std::vector<PAN_VIEW> list;
      int n = std::min(GetNativeViewList(list), kMaxMenuViews);
      for (int i = 0; i < n; ++i)
        ::AppendMenuA(native, MF_STRING, ID_NATIVE_VIEW_FIRST + i, NativeViewName(list[(size_t)i], i).c_str());
    }
    ::EnableMenuItem(views, (UINT)nativeAt,
                     MF_BYPOSITION | (::GetMenuItemCount(native) > 0 ? MF_ENABLED : MF_GRAYED));
  }
  int userAt = FindMenuItem(views, CTranslationUtils::sTranslate("MS_POPUP_NYX3DVIEW_USER_DEFINED_VIEWS",
                                                                 "&User Defined Views"));
  // The first two items of this popup are fixed. Deletion and insertion both start at position 2,
  // and index i goes to position 2 + i, which keeps the order of the set.
  if (HMENU user = userAt >= 0 ? ::GetSubMenu(views, userAt) : nullptr) {
    while (::GetMenuItemCount(user) > 2) ::DeleteMenu(user, 2, MF_BYPOSITION);
    ::EnableMenuItem(user, 0, MF_BYPOSITION | MF_ENABLED);
    CUserViewMngr* set = GetUserViewMngr();
    if (fill && set) {
      int n = std::min(set->GetCount(), kMaxMenuViews);
      for (int i = 0; i < n; ++i)
        ::InsertMenuA(user, (UINT)(2 + i), MF_BYPOSITION | MF_STRING, ID_USER_VIEW_FIRST + i, set->GetName(i).c_str());
    }
  }
}

void CNyxView::UpdateViewsMenus(BOOL fill, BOOL refreshMenuBar) {
  if (!Is3D()) return;
  IPanApp* app = GetPanApp();
  HMENU main = app ? app->GetMainMenuHandle() : nullptr;
  // The popup is recognised by a command it holds, with a second command as fallback, so its
  // position in the menu bar does not matter.
  HMENU popup = FindMenuContaining(main, 41002);
  if (!popup) popup = FindMenuContaining(main, 41004);
  int at = FindMenuItem(popup, CTranslationUtils::sTranslate("MS_POPUP_NYX3DVIEW_VIEWS", "&Views"));
  // A position can only be found if the application and its main menu exist, which is why app is
  // used below without another test.
  if (at >= 0) {
    UpdateViewsSubmenu(popup, at, fill);
    if (refreshMenuBar) app->SetMainMenuHandle(main);
  }
  // The 3D popups of the views' context menu: view, selection and markup.
  HMENU context = app ? app->GetContextMenuHandle(16) : nullptr;
  for (int position : {2, 3, 5}) {
    HMENU menu = context ? ::GetSubMenu(context, position) : nullptr;
    int views = FindMenuItem(menu, CTranslationUtils::sTranslate("MS_POPUP_NYX3DVIEW_VIEWS", "&Views"));
    if (views >= 0) UpdateViewsSubmenu(menu, views, fill);
  }
}

// Returns FALSE and changes no menu while the control is busy, so a caller can tell that the
// refresh is still due.
BOOL CNyxView::RefreshViewMenus(BOOL refreshMenuBar) {
  if (IsControlBusy()) return FALSE;
  if (IsEcad2DView()) BuildLayerSetMenu(FALSE);
  if (IsMarkupMode()) BuildEntityMenu(0);
  if (refreshMenuBar)
    if (IPanApp* app = GetPanApp()) app->SetMainMenuHandle(app->GetMainMenuHandle());
  return TRUE;
}

BOOL CNyxView::Refresh3DMenus(BOOL refreshMenuBar) {
  if (!Is3D()) return FALSE;
  // A model whose engine keeps no layers lists none.
  IgnoreDOLVError([&] { UpdateLayerSetCombo(this); });
  // This stands outside the guarded call above, so the views menus are updated even when the
  // layers cannot be listed.
  UpdateViewsMenus(TRUE, refreshMenuBar);
  return TRUE;
}

// ---- tree tabs ------------------------------------------------------------------------------------

void CNyxView::FillViewsTab() {
  INyxTree* tree = m_pViewTreePanel;
  CDOLVControl* control = GetViewControl();
  if (!tree || !control || !control->GetSafeHwnd() || !Is3D()) return;
  std::vector<PAN_VIEW> views;
  int n = GetNamedViews(views);
  auto add = [&](const CString& text, int row, int level, int bitmap) {
    tree->AddItem(TREE_VIEWS, text, row, level, bitmap, 0, nullptr, 1, 1.0);
  };
  // Rows are numbered by hand in the order they are added. FirstUserViewRow and ApplyViewsTabItem
  // compute with these numbers, so a row added or left out here shifts their results.
  int row = 0;
  for (const auto& s : kStandardViewRows) add(CTranslationUtils::sTranslate(s.key, s.text), row++, s.level, s.picture);
  // The heading appears only together with native views, which is the case distinction
  // FirstUserViewRow makes.
  if (n > 0) {
    add(CTranslationUtils::sTranslate("IDS_3DVIEW_NATIVE", "Native Views"), row++, 0, 0);
    for (int i = 0; i < n; ++i) add(NativeViewName(views[(size_t)i], i).c_str(), row++, 1, 0);
  }
  add(CTranslationUtils::sTranslate(kUserViewsHeading.key, kUserViewsHeading.text), row++, kUserViewsHeading.level,
      kUserViewsHeading.picture);
  if (CUserViewMngr* set = GetUserViewMngr())
    for (int i = 0; i < set->GetCount(); ++i) tree->AddView(set->GetName(i).c_str());
}

void CNyxView::FillUserViewsTab(BOOL refreshMenuBar) {
  INyxTree* tree = m_pViewTreePanel;
  CDOLVControl* control = GetViewControl();
  CUserViewMngr* set = GetUserViewMngr();
  if (!Is3D() || !control || !control->GetSafeHwnd()) return;
  // The page has to be set first, because the names and the count read below, for the tree and for
  // the menus, are those of the set's current page.
  if (set) set->SetCurrentPage((int)control->GetPage());
  if (tree) {
    int first = FirstUserViewRow();
    // Rows are deleted from the bottom up, so the numbers of the rows still to be deleted do not
    // change.
    for (int row = tree->GetNumItems(TREE_VIEWS) - 1; row >= first; --row) tree->DeleteItem(TREE_VIEWS, row);
    if (set)
      for (int i = 0; i < set->GetCount(); ++i) tree->AddView(set->GetName(i).c_str());
  }
  // The menus are updated even when there is no tree panel.
  UpdateViewsMenus(TRUE, refreshMenuBar);
}

void CNyxView::FillModelTreeBookmarksTab(int count, BOOL selectCurrentPage) {
  INyxTree* tree = m_pViewTreePanel;
  CDOLVControl* control = GetViewControl();
  if (!tree || !control || !control->GetSafeHwnd() || count <= 0) return;
  std::vector<PAN_BOOKMARK> marks = ReadBookmarks(control);
  // This return comes before the list is cleared and redrawing is turned off, so an empty result
  // leaves the tab as it was.
  if (marks.empty()) return;
  if (marks.size() > size_t(count)) marks.resize(size_t(count));
  int page = (int)control->GetPage();
  // Redrawing stays off while the rows are replaced and is turned on again at the end. A return
  // added in between would leave the tab without redraw.
  tree->SetRedrawFlag(TREE_BOOKMARKS, 0);
  tree->ClearList(TREE_BOOKMARKS);
  int selected = -1;
  const UINT ansi = PanCharset2Codepage(1);
  for (int i = 0; i < int(marks.size()); ++i) {
    const PAN_BOOKMARK& b = marks[(size_t)i];
    AddBookmarkRow(tree, b, i, ansi);
    if (!selectCurrentPage) continue;
    const std::string target = BookmarkTarget(b);
    size_t at = target.find("PAGE");
    // The five characters skipped are "PAGE" and one separator. For a target "PAGE=3;X" the rest
    // is "3;X", which is cut at the semicolon to "3"; without a semicolon the whole rest is used.
    if (at == std::string::npos || at + 5 > target.size()) continue;
    std::string number = target.substr(at + 5);
    number = number.substr(0, number.find(';'));
    // When several bookmarks lead to the current page, the last of them is selected.
    if (!number.empty() && std::atoi(number.c_str()) == page) selected = i;
  }
  if (selected >= 0) tree->SetSel(TREE_BOOKMARKS, selected, 1);
  tree->SetRedrawFlag(TREE_BOOKMARKS, 1);
}

// The tabs are refreshed in a fixed order. The model step sets the user views' current page, so
// the views step after it lists those of the new page; the views step alone uses the page set
// earlier. The unnamed parameter is ignored.
void CNyxView::RefreshViewTreeTabs(BOOL model, BOOL views, BOOL bookmarks, BOOL resync, int, BOOL refreshMenuBar) {
  INyxTree* tree = m_pViewTreePanel;
  CDOLVControl* control = GetViewControl();
  if (!tree || !control || !control->GetSafeHwnd()) return;
  if (model) {
    // The model tab again, with the PMI the user chose to list and show.
    if (Is3D()) RefreshModelTab(m_pModelTree, resync);
    FillUserViewsTab(refreshMenuBar);
    if (m_pUserDataMngr && m_pUserDataMngr->GetUserCoordSysMngr()) {
      m_pUserDataMngr->GetUserCoordSysMngr()->SetCurrentPage((int)control->GetPage());
      // A shown coordinate-systems dialog opens again for the page's systems.
      CUserCoordinateSysDlg* systems = GetUserCoordinateSysDlg();
      if (systems && systems->GetSafeHwnd() && systems->IsWindowVisible()) {
        DestroyUserCoordinateSysDlg(FALSE);
        // The command is posted, not sent, so the dialog opens again only after this refresh has
        // returned to the message loop.
        PostMessage(WM_COMMAND, ID_VIEW_COORD_SYSTEM, 0);
      }
    }
  }
  if (views) {
    tree->ClearList(TREE_VIEWS);
    FillViewsTab();
  }
  if (bookmarks) {
    // The count stays 0 when the engine reports an error, and the bookmarks tab then keeps its
    // rows.
    int count = 0;
    try {
      count = (int)control->GetBookmarks(nullptr, 0);
    } catch (CDOLVException* e) {
      LogDOLVError(e);
    }
    if (count > 0) FillModelTreeBookmarksTab(count, TRUE);
  }
}

// ---- commands -------------------------------------------------------------------------------------

void CNyxView::OnNativeViewCommand(UINT id) { ApplyNativeView((int)id - ID_NATIVE_VIEW_FIRST); }

// Reverses the numbering of UpdateViewsSubmenu: the first id is user view 0.
void CNyxView::OnUserViewCommand(UINT id) { ApplyUserView((int)id - ID_USER_VIEW_FIRST); }

void CNyxView::OnUpdateAddUserView(CCmdUI* ui) {
  if (!IsCommandAllowed(ui->m_nID)) {
    ui->Enable(FALSE);
    return;
  }
  CDOLVControl* control = GetViewControl();
  if (!m_pViewTreePanel || !control) return;
  ui->Enable(Is3D() && control->GetSafeHwnd() != nullptr);
}

BOOL CNyxView::AddUserViewByDialog() {
  CUserViewMngr* set = GetUserViewMngr();
  CDOLVControl* control = GetViewControl();
  if (!m_pViewTreePanel || !control || !set) return FALSE;
  // A refused name opens a new dialog; only Cancel or an accepted name ends the loop.
  for (;;) {
    CViewAddDlg dlg(this);
    if (dlg.DoModal() != IDOK) return FALSE;
    std::string name = (LPCSTR)dlg.m_strName;
    if (!set->AddUserView(name)) continue;  // empty or used: ask again
    // The row is added only after the set has accepted the name, so the order of the rows stays
    // that of the set.
    m_pViewTreePanel->AddView(name.c_str());
    m_pViewTreePanel->HightLightItem(m_pViewTreePanel->GetSelectedItem(TREE_VIEWS), false);
    UpdateViewsMenus(TRUE, TRUE);
    return TRUE;
  }
}

void CNyxView::OnAddUserViewCommand() {
  if (!IsCommandEnabled(&CNyxView::OnUpdateAddUserView, ID_RBMENU_VIEW3D_ADDVIEW)) return;
  AddUserViewByDialog();
}

void CNyxView::OnUpdateDeleteUserView(CCmdUI* ui) {
  CDOLVControl* control = GetViewControl();
  // The pointer tests come first because the later terms use them. A selected row above the first
  // user view, or no selection at -1, disables the command.
  bool ok = IsCommandAllowed(ui->m_nID) && m_pViewTreePanel && control &&
            m_pViewTreePanel->GetSelectedItem(TREE_VIEWS) >= FirstUserViewRow() && Is3D();
  ui->Enable(ok);
}

void CNyxView::DeleteSelectedUserView() {
  CUserViewMngr* set = GetUserViewMngr();
  if (!m_pViewTreePanel || !set) return;
  if (AfxMessageBox(CTranslationUtils::sTranslate("IDS_MSG_DELETE", "Delete?"), MB_YESNO | MB_ICONQUESTION) == IDNO)
    return;
  // The set counts from 0, so the first user row is subtracted: with three native views, row 14 is
  // user view 1.
  int index = m_pViewTreePanel->GetSelectedItem(TREE_VIEWS) - FirstUserViewRow();
  // The row goes only if the set really deleted the view, otherwise later rows would no longer
  // match their indexes.
  if (set->DeleteUserView(index)) m_pViewTreePanel->DeleteView();
  UpdateViewsMenus(TRUE, TRUE);
}

void CNyxView::OnDeleteUserViewCommand() {
  if (!IsCommandEnabled(&CNyxView::OnUpdateDeleteUserView, ID_RBMENU_VIEW3D_DELETEVIEW)) return;
  DeleteSelectedUserView();
}

int CNyxView::ShowViewsTreeContextMenu(int position) {
  CDOLVControl* control = GetViewControl();
  if (position == 2 && m_pViewTreePanel && control) {
    int row = m_pViewTreePanel->GetSelectedItem(TREE_VIEWS);
    // Rows above the user heading are returned to the caller without a popup. With three native
    // views these are rows 0 to 11; from the heading at row 12 on, the popup is shown and the
    // result is -1.
    if (row >= 0 && row < FirstUserViewRow() - 1) return row;
  }
  ShowViewPopup(position);
  return -1;
}

void CNyxView::ShowViewPopup(int position) {
  IPanApp* app = GetPanApp();
  HMENU tree = app ? app->GetContextMenuHandle(278) : nullptr;
  if (HMENU popup = tree ? ::GetSubMenu(tree, position) : nullptr) {
    POINT at{};
    ::GetCursorPos(&at);
    // A popup exists only if the application supplied its menu, so app needs no second test here.
    app->TrackPopupMenu(popup, at.x, at.y, AfxGetMainWnd());
  }
}
