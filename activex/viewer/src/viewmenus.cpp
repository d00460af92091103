// The control view's 3D "views" submenu with the native and user views,
// the commands that apply them, and the rows of the 3D tree panel's views
// tab.
#include <DOLVControl.h>
#include <DOLVException.h>
#include <UserDataMngr.h>
#include <UserViewMngr.h>
#include <ViewHelpers.h>
#include <nyxtree.h>
#include <uilang.h>

#include <algorithm>

#include "SorvanoXCmds.h"
#include "SorvanoXDoc.h"

namespace {

// Positions inside the "views" submenu and its popup in the 3D menu.
constexpr int kNativeViews = 8, kUserViews = 10, kViewsInPopup = 11;
constexpr int kMaxMenuViews = 30;

}  // namespace

void CNyxXView::ApplyNativeView(int) {
  CDOLVControl* c = Engine();
  if (!Is3D() || !c) return;
  IgnoreDOLVError([&] { c->GetViewNames(nullptr, 0); });
}

void CNyxXView::OnUserViewCommand(UINT id) {
  if (QueryCommandEnabled(&CNyxXView::OnUpdate3DInput)) ApplyUserView(int(id - ID_USER_VIEW_FIRST));
}
void CNyxXView::OnNativeViewCommand(UINT id) {
  if (QueryCommandEnabled(&CNyxXView::OnUpdate3DInput)) ApplyNativeView(int(id - ID_NATIVE_VIEW_FIRST));
}

void CNyxXView::UpdateViewsMenu(CMenu* popup, int position, bool fill) {
  CMenu* views = popup ? popup->GetSubMenu(position) : nullptr;
  if (!views) return;
  // The native views list nothing: emptied, and grayed once filled.
  if (CMenu* native = views->GetSubMenu(kNativeViews))
    while (native->GetMenuItemCount() > 0) native->RemoveMenu(0, MF_BYPOSITION);
  if (fill) views->EnableMenuItem(kNativeViews, MF_BYPOSITION | MF_GRAYED);
  CMenu* user = views->GetSubMenu(kUserViews);
  if (!user) return;
  // The add-view item and the separator after it stay.
  while (user->GetMenuItemCount() >= 3) user->RemoveMenu(2, MF_BYPOSITION);
  user->EnableMenuItem(0, MF_BYPOSITION | MF_ENABLED);
  CUserViewMngr* manager = fill ? GetUserViewManager() : nullptr;
  if (!manager) return;
  const int page = manager->GetCurrentPage();
  const int n = std::min(manager->GetCount(page), kMaxMenuViews);
  for (int i = 0; i < n; ++i)
    user->InsertMenu(UINT(2 + i), MF_BYPOSITION | MF_STRING, ID_USER_VIEW_FIRST + UINT(i),
                     manager->GetName(i, page).c_str());
}

void CNyxXView::RefreshViewsMenu(bool fill) {
  auto* frame = dynamic_cast<CMainFrame*>(GetParentFrame());
  if (!Is3D() || !frame || !frame->ModelMenus().GetSafeHmenu()) return;
  UpdateViewsMenu(frame->ModelMenus().GetSubMenu(0), kViewsInPopup, fill);
}

void CNyxXView::FillStandardViewsTab() {
  INyxTree* panel = GetModelTreePanel();
  if (!panel || !Engine()) return;
  int row = 0;
  auto add = [&](const ViewsTabRow& r) {
    panel->AddItem(TREE_VIEWS, CTranslationUtils::sTranslate(r.key, r.text), row++, r.level, r.picture, 0, nullptr, 1,
                   1.0);
  };
  for (const ViewsTabRow& r : kStandardViewRows) add(r);
  add(kUserViewsHeading);
  // The current page's user views follow from row 9 on.
  if (CUserViewMngr* manager = GetUserViewManager())
    for (int i = 0, n = manager->GetCount(-1); i < n; ++i) panel->AddView(manager->GetName(i, -1).c_str());
}

void CNyxXView::RefreshUserViews() {
  CDOLVControl* c = Engine();
  CUserViewMngr* manager = GetUserViewManager();
  if (!Is3D() || !c || !manager) return;
  // The rows of the page left go; those of the engine's page come.
  const int n = manager->GetCount(-1);
  int page = manager->GetCurrentPage();
  IgnoreDOLVError([&] { page = int(c->GetPage()); });
  manager->SetCurrentPage(page);
  if (INyxTree* panel = GetModelTreePanel()) {
    const int rows = panel->GetNumItems(TREE_VIEWS);
    for (int i = 0; i < n && rows - n >= 0; ++i) panel->DeleteItem(TREE_VIEWS, rows - n);
    for (int i = 0; i < manager->GetCount(page); ++i) panel->AddView(manager->GetName(i, page).c_str());
  }
  RefreshViewsMenu(true);
}
