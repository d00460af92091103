// Named views in the main view: the script's NAMEDVIEW and INDEXEDVIEW on
// drawings (a corpus design file among them), the views tab and "Views"
// submenus of 3D models with their native and user views, and the bookmarks
// tab.
#include <NyxView.h>
#include <NyxViewNamed.h>
#include <UserDataMngr.h>
#include <UserViewMngr.h>
#include <ViewAddDlg.h>
#include <sfttree.h>
#include <treecontainers.h>
#include <uilang.h>
#include <win32/systest.h>

#include "doc_fixture.h"

namespace nyxtest {
namespace {

class NamedViewsTest : public DocTest {
 protected:
  void TearDown() override {
    if (View()) View()->SetViewTreePanel(nullptr);
    delete tree;
    tree = nullptr;
    DocTest::TearDown();
  }
  tagPAN_Rect Extents() {
    tagPAN_Rect r{};
    Control()->GetViewExtents(r);
    return r;
  }
  // The view shows the window: it lies inside the visible extents, centred.
  void ExpectShows(double x1, double y1, double x2, double y2, const std::string& what) {
    tagPAN_Rect r = Extents();
    double tol = 1e-6 * std::max(x2 - x1, y2 - y1) + 1e-9;
    EXPECT_LE(r.min.x, x1 + tol) << what;
    EXPECT_LE(r.min.y, y1 + tol) << what;
    EXPECT_GE(r.max.x, x2 - tol) << what;
    EXPECT_GE(r.max.y, y2 - tol) << what;
    EXPECT_NEAR((r.min.x + r.max.x) / 2, (x1 + x2) / 2, 1e-3 * (x2 - x1)) << what;
    EXPECT_NEAR((r.min.y + r.max.y) / 2, (y1 + y2) / 2, 1e-3 * (y2 - y1)) << what;
    // Fitted: one side is the window's.
    bool fits = std::fabs((r.max.x - r.min.x) - (x2 - x1)) <= 1e-3 * (x2 - x1) ||
                std::fabs((r.max.y - r.min.y) - (y2 - y1)) <= 1e-3 * (y2 - y1);
    EXPECT_TRUE(fits) << what;
  }
  CNyxTree* AttachTree(TREEMODE mode) {
    // In place of the panel the view made for a model.
    if (INyxTree* made = View()->GetViewTreePanel()) {
      View()->SetViewTreePanel(nullptr);
      made->ShowDialogBar(false);
      delete made;
    }
    tree = new CNyxTree(mode);
    tree->SetBookmark(1);
    tree->CreateTree(Frame());
    tree->AddTab(TREE_VIEWS);
    tree->AddTab(TREE_BOOKMARKS);
    View()->SetViewTreePanel(tree);
    return tree;
  }
  // Selects a row as a click does: it becomes the grid's caret row.
  void Select(TREEID id, int row) {
    if (CSftTree* grid = FindTreeGrid(Frame(), id)) grid->SetCaretIndex(row);
    else ADD_FAILURE() << "no grid for tab " << id;
  }
  std::vector<std::string> Rows(TREEID id) {
    std::vector<std::string> out;
    for (int i = 0; i < tree->GetNumItems(id); ++i) out.push_back((LPCSTR)tree->GetItemLabel(id, i));
    return out;
  }
  // A 3D model with n native views (the first unnamed).
  std::string Model(const std::string& name, int n) {
    std::string views;
    for (int i = 0; i < n; ++i)
      views += std::string(i ? "," : "") + "{\"name\": \"" + (i ? "V" + std::to_string(i) : "") +
               "\", \"range\": [0, 0, " + std::to_string(10 + i) + ", 10]}";
    return Drawing(name, "\"hints\": 1024, \"views\": [" + views + "],");
  }
  CNyxTree* tree = nullptr;
};

TEST_F(NamedViewsTest, NamedAndIndexedViewsOfADrawingRestoreTheirWindow) {
  Run("VIEW " + Drawing("views.json",
                        "\"views\": [{\"name\": \"North\", \"range\": [0, 50, 100, 100]},"
                        " {\"name\": \"Detail A\", \"range\": [150, 10, 170, 30]}],"));
  ASSERT_EQ(View()->GetOpenFileKind(), PAN_KIND_VECTOR);
  Run("NAMEDVIEW North");
  ExpectShows(0, 50, 100, 100, "North");
  Run("NAMEDVIEW \"Detail A\"");
  ExpectShows(150, 10, 170, 30, "Detail A");
  Run("INDEXEDVIEW 0");
  ExpectShows(0, 50, 100, 100, "index 0");
  // Names match in any case, as every word of a script does.
  Run("NAMEDVIEW \"DETAIL a\"");
  ExpectShows(150, 10, 170, 30, "DETAIL a");
  Run("NAMEDVIEW north");
  ExpectShows(0, 50, 100, 100, "north");

  // Unknown names and indexes change nothing.
  tagPAN_Rect before = Extents();
  EXPECT_FALSE(View()->ApplyNamedView("Nowhere"));
  EXPECT_FALSE(View()->ApplyNamedView("North A"));
  EXPECT_FALSE(View()->ApplyIndexedView(2));
  Run("INDEXEDVIEW 7");
  tagPAN_Rect after = Extents();
  EXPECT_DOUBLE_EQ(after.min.x, before.min.x);
  EXPECT_DOUBLE_EQ(after.max.y, before.max.y);

}

TEST_F(NamedViewsTest, ANamedViewOfACorpusDrawingRestoresItsWindow) {
  fs::path file = fs::path(NYX_SOURCE_DIR) / ".." / "shared" / "corpus" / "dgn" / "lines2d.dgn";
  if (!fs::exists(file)) GTEST_SKIP() << "no corpus at " << file.parent_path();
  // The design file keeps eight saved views; the engine names them View 1 to 8.
  Run("VIEW \"" + fs::canonical(file).string() + "\"");
  ASSERT_EQ(View()->GetOpenFileKind(), PAN_KIND_VECTOR);
  std::vector<PAN_VIEW> views;
  ASSERT_EQ(View()->GetNamedViews(views), 8);
  for (int i = 0; i < 8; ++i) {
    const PAN_VIEW& v = views[(size_t)i];
    View()->Zoom(3, 1);
    std::string name = v.szName;
    EXPECT_EQ(name, "View " + std::to_string(i + 1));
    Run("NAMEDVIEW \"" + name + "\"");
    ExpectShows(v.vMin.x, v.vMin.y, v.vMax.x, v.vMax.y, name);
  }
  // The second view (x 202.8 to 353.4, y -63.2 to 53.4) again, by index.
  Run("INDEXEDVIEW 1");
  ExpectShows(views[1].vMin.x, views[1].vMin.y, views[1].vMax.x, views[1].vMax.y, "index 1");
  EXPECT_NEAR(views[1].vMin.x, 202.779, 1e-3);
  EXPECT_NEAR(views[1].vMax.y, 53.4459, 1e-3);
}

TEST_F(NamedViewsTest, NativeViewsFillTheViewsTabAndUpToThirtyFillTheMenu) {
  Run("VIEW " + Model("model.json", 35));
  ASSERT_TRUE(View()->Is3D());
  AttachTree(TREEMODE_3D);
  View()->RefreshViewTreeTabs(FALSE, TRUE, FALSE, FALSE, 0, FALSE);
  std::vector<std::string> rows = Rows(TREE_VIEWS);
  ASSERT_EQ(rows.size(), 8u + 1 + 35 + 1);
  EXPECT_EQ(rows[0], "Standard Views");
  EXPECT_EQ(rows[4], "Front");
  EXPECT_EQ(rows[8], "Native Views");
  EXPECT_EQ(rows[9], "Native View 0");
  EXPECT_EQ(rows[10], "V1");
  EXPECT_EQ(rows[44], "User Defined Views");
  EXPECT_EQ(View()->FirstUserViewRow(), 45);

  // The main menu: a popup with 41002 whose "&Views" item holds the two lists.
  HMENU main = ::CreateMenu(), popup = ::CreatePopupMenu(), views = ::CreatePopupMenu();
  HMENU native = ::CreatePopupMenu(), user = ::CreatePopupMenu();
  ::AppendMenuA(user, MF_STRING, 41109, "&Add View");
  ::AppendMenuA(user, MF_SEPARATOR, 0, nullptr);
  ::AppendMenuA(user, MF_STRING, 32205, "stale");
  ::AppendMenuA(views, MF_POPUP, (UINT_PTR)native, "&Native Views");
  ::AppendMenuA(views, MF_POPUP, (UINT_PTR)user, "&User Defined Views");
  ::AppendMenuA(popup, MF_STRING, 41002, "&Model Tree");
  ::AppendMenuA(popup, MF_POPUP, (UINT_PTR)views, "&Views");
  ::AppendMenuA(main, MF_POPUP, (UINT_PTR)popup, "&3D");
  HMENU old = app->GetMainMenuHandle();
  app->SetMainMenuHandle(main);
  View()->UpdateViewsMenus(TRUE, FALSE);
  EXPECT_EQ(::GetMenuItemCount(native), 30);
  EXPECT_EQ(::GetMenuItemID(native, 0), 41110u);
  EXPECT_EQ(::GetMenuItemID(native, 29), 41139u);
  char text[64] = {};
  ::GetMenuStringA(native, 0, text, sizeof text, MF_BYPOSITION);
  EXPECT_STREQ(text, "Native View 0");
  EXPECT_FALSE(::GetMenuState(views, 0, MF_BYPOSITION) & MF_GRAYED);
  EXPECT_EQ(::GetMenuItemCount(user), 2);  // the fixed items stay, the stale one goes

  // Command 41110 + i shows native view i by its index alone, after the
  // neutral view (a record of the plan view's matrix).
  ctlbase::test::ClearMessageLog(Control()->GetHwnd());
  View()->SendMessage(WM_COMMAND, 41110 + 3);
  std::vector<ctlbase::test::LogEntry> set = Sent(PAN_CTLM_SETVIEW);
  ASSERT_EQ(set.size(), 2u);
  EXPECT_EQ((int16_t)set[0].w, -2);
  EXPECT_EQ(set[1].w, 3u);
  EXPECT_EQ(set[1].l, 0);
  // Row 9 + i of the tab is native view i.
  View()->ApplyViewsTabItem(9 + 5);
  set = Sent(PAN_CTLM_SETVIEW);
  ASSERT_EQ(set.size(), 4u);
  EXPECT_EQ(set[3].w, 5u);

  // A model without native views: the item is greyed, the user group is row 8.
  Run("VIEW " + Model("bare.json", 0));
  ASSERT_TRUE(View()->Is3D());
  View()->UpdateViewsMenus(TRUE, FALSE);
  EXPECT_EQ(::GetMenuItemCount(native), 0);
  EXPECT_TRUE(::GetMenuState(views, 0, MF_BYPOSITION) & MF_GRAYED);
  View()->RefreshViewTreeTabs(FALSE, TRUE, FALSE, FALSE, 0, FALSE);
  rows = Rows(TREE_VIEWS);
  ASSERT_EQ(rows.size(), 9u);
  EXPECT_EQ(rows[8], "User Defined Views");
  app->SetMainMenuHandle(old);
  ::DestroyMenu(main);
}

TEST_F(NamedViewsTest, UserViewsAreAddedByNameAppliedAndDeletedAfterAsking) {
  Run("VIEW " + Model("model.json", 2));
  ASSERT_NE(View()->GetUserViewMngr(), nullptr);  // made by the document's open
  AttachTree(TREEMODE_3D);
  View()->RefreshViewTreeTabs(FALSE, TRUE, FALSE, FALSE, 0, FALSE);
  int first = View()->FirstUserViewRow();
  ASSERT_EQ(first, 12);  // 8 standard rows, a header and 2 native views, a header

  std::vector<std::string> answers;
  int shown = 0;
  // The add-view dialog answered with the next of the answers, then cancelled.
  auto nameView = [&](CWnd* w) {
    auto* dlg = dynamic_cast<CViewAddDlg*>(w);
    if (!dlg || (size_t)shown >= answers.size()) return (INT_PTR)IDCANCEL;
    dlg->GetDlgItem(IDC_VIEW_ADD_NAME)->SetWindowText(answers[(size_t)shown++].c_str());
    dlg->GetDlgItem(IDOK)->SendMessage(BM_CLICK);
    return (INT_PTR)IDOK;
  };
  AfxSetModalResponder(nameView);
  tagPAN_Rect part{{1, 2, 0}, {5, 6, 0}};
  Control()->SetViewExtents(part);
  tagPAN_Rect saved = Extents();
  answers = {"front"};
  View()->SendMessage(WM_COMMAND, ID_RBMENU_VIEW3D_ADDVIEW);
  EXPECT_EQ(shown, 1);
  // A name in use (or none) shows the dialog again; Cancel ends it.
  shown = 0;
  answers = {"front", ""};
  View()->SendMessage(WM_COMMAND, ID_VIEW3D_USERVIEW_ADDVIEW);
  EXPECT_EQ(shown, 2);
  AfxSetModalResponder(nullptr);
  EXPECT_EQ(View()->GetUserViewMngr()->GetCount(), 1);
  std::vector<std::string> rows = Rows(TREE_VIEWS);
  ASSERT_EQ((int)rows.size(), first + 1);
  EXPECT_EQ(rows.back(), "front");

  // The tab row of a user view shows it again.
  Control()->SetViewExtents(tagPAN_Rect{{0, 0, 0}, {10, 10, 0}});
  View()->ApplyViewsTabItem(first);
  tagPAN_Rect back = Extents();
  EXPECT_NEAR(back.min.x, saved.min.x, 1e-9);
  EXPECT_NEAR(back.max.y, saved.max.y, 1e-9);

  // Deleting asks first: No keeps the view, Yes deletes it and its row.
  Select(TREE_VIEWS, first);
  ASSERT_EQ(tree->GetSelectedItem(TREE_VIEWS), first);
  std::vector<std::string> asked;
  int answer = IDNO;
  NyxTest_SetMessageBoxResponder([&](HWND, const char* text, const char*, UINT) {
    asked.push_back(text);
    return answer;
  });
  View()->SendMessage(WM_COMMAND, ID_RBMENU_VIEW3D_DELETEVIEW);
  EXPECT_EQ(asked.size(), 1u);
  EXPECT_EQ(View()->GetUserViewMngr()->GetCount(), 1);
  EXPECT_EQ((int)Rows(TREE_VIEWS).size(), first + 1);
  answer = IDYES;
  View()->SendMessage(WM_COMMAND, ID_RBMENU_VIEW3D_DELETEVIEW);
  EXPECT_EQ(asked.size(), 2u);
  EXPECT_EQ(View()->GetUserViewMngr()->GetCount(), 0);
  EXPECT_EQ((int)Rows(TREE_VIEWS).size(), first);
  // A standard-view row is no user view: nothing is asked.
  Select(TREE_VIEWS, 2);
  View()->SendMessage(WM_COMMAND, ID_RBMENU_VIEW3D_DELETEVIEW);
  EXPECT_EQ(asked.size(), 2u);
  EXPECT_EQ(View()->ShowViewsTreeContextMenu(2), 2);

  // The tools add one through the outside interface (the explode dialog's
  // save view) as the command does.
  shown = 0;
  answers = {"side"};
  AfxSetModalResponder(nameView);
  IPanConvertView* tools = View();
  EXPECT_TRUE(tools->AddUserView(nullptr));
  EXPECT_FALSE(tools->AddUserView(nullptr)) << "cancelled";
  AfxSetModalResponder(nullptr);
  EXPECT_EQ(shown, 1);
  EXPECT_EQ(View()->GetUserViewMngr()->GetCount(), 1);
  EXPECT_EQ(Rows(TREE_VIEWS).back(), "side");
  // and fill the tabs again through it.
  tree->ClearList(TREE_VIEWS);
  tools->RefreshTreeTabs(TRUE, TRUE, FALSE, FALSE, 0, FALSE);
  EXPECT_EQ((int)Rows(TREE_VIEWS).size(), first + 1);
}

TEST_F(NamedViewsTest, TheBookmarksTabSelectsTheBookmarkOfTheCurrentPage) {
  Run("VIEW " + Drawing("marks.json",
                        "\"bookmarks\": [{\"name\": \"Intro\", \"target\": \"PAGE=1;\"},"
                        " {\"name\": \"Plan \u00e9tage\", \"level\": 1, \"target\": \"PAGE=3;ZOOM=2\"},"
                        " {\"name\": \"Notes\", \"target\": \"POS=1,2\"}],",
                        3));
  AttachTree(TREEMODE_2D);
  Run("PAGE 3");
  View()->RefreshViewTreeTabs(FALSE, FALSE, TRUE, FALSE, 0, FALSE);
  EXPECT_EQ(Rows(TREE_BOOKMARKS), (std::vector<std::string>{"Intro", "Plan \u00e9tage", "Notes"}));
  int selected[4] = {-1, -1, -1, -1};
  ASSERT_EQ(tree->GetSels(TREE_BOOKMARKS, selected), 1);
  EXPECT_EQ(selected[0], 1);
  const CRowData* data = tree->GetBmRowData(1);
  ASSERT_NE(data, nullptr);
  EXPECT_EQ(std::string(data->GetTarget()), "PAGE=3;ZOOM=2");
}

}  // namespace
}  // namespace nyxtest
