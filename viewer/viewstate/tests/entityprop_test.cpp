// The entity properties window over a real board (tree of related entities
// by type, attribute text, back/forward/expand history), the grid column
// orders and the new layer-set name dialog.
#include <DOLVControl.h>
#include <EntityAccess.h>
#include <EntityPropDlg.h>
#include <GridCompare.h>
#include <afxresponder.h>
#include <gtest/gtest.h>
#include <sftctl.h>
#include <viewcore/ecadkeys.h>

#include <string>
#include <vector>

namespace {

// Drives the entity properties dialog against a real control that has loaded a board, then checks
// grid comparison functions and a modal dialog without the fixture. SetUp builds the parent
// window, the control, the entity access and the R1 entity in that order, since each step needs
// the one before it. Open then creates the dialog, which asks for its selection through a callback
// that reads the fixture's selection member. The tests act through tree selections and button
// commands, and judge by the root item's text, the attribute text, the button states and the
// history sizes.
class EntityPropTest : public ::testing::Test {
 protected:
  void SetUp() override {
    LoadDOLVControls("nyxtest.ini");
    ASSERT_TRUE(parent.CreateEx(0, AFX_WND_CLASS, "view", WS_POPUP | WS_VISIBLE, 0, 0, 600, 400, nullptr, nullptr));
    ASSERT_TRUE(control.Create(RECT{0, 0, 300, 200}, &parent, 1));
    control.SetFile((std::string(NYX_SOURCE_DIR) + "/platform/ctlbase/tests/ecad/board2.json").c_str());
    access = std::make_unique<CEntityAccess>(control.GetHwnd());
    r1 = access->FindEntityByName(ECAD_ENTITY_TYPE_COMPINST, "R1");
    ASSERT_TRUE(r1);
  }
  // Runs even when an assertion in SetUp has failed, and some tests could end before the dialog
  // exists, so both the pointer and its window are checked. The dialog goes before the access it
  // was given, and the access before the control whose window handle it was built from.
  void TearDown() override {
    if (dlg && dlg->GetSafeHwnd()) dlg->DestroyWindow();
    dlg.reset();
    access.reset();
    control.DestroyWindow();
    parent.DestroyWindow();
    FreeDOLVControls();
  }
  void Open(CVecEntityList selection) {
    // The parameter hides the member of the same name, so the callback spells out this->selection.
    // It reads the member at the time of the call, which is why the member can be filled on the
    // next line, before Create, and why a test can change it later and call ShowSelection.
    dlg = std::make_unique<CEntityPropDlg>(nullptr, access.get(), [this] { return this->selection; });
    this->selection = std::move(selection);
    ASSERT_TRUE(dlg->Create(IDD_ENTITYPROPS, &parent));
  }
  bool Enabled(UINT id) { return dlg->GetDlgItem(id)->IsWindowEnabled() != FALSE; }
  // SendMessage returns only after the dialog has handled the command, so results can be checked
  // at once. The command goes straight to the dialog and not through the button, so it arrives
  // even when the button is disabled.
  void Click(UINT id) { dlg->SendMessage(WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0); }
  std::string Shown() { return dlg->GetTree().GetItemText(dlg->GetTree().GetRootItem()).GetString(); }
  // The first entity item under the root's group of that type.
  HTREEITEM ItemOfType(const char* type) {
    CTreeCtrl& tree = dlg->GetTree();
    // Walks the type groups directly under the root. The result is null when no group has that
    // type's name, or when the group has no children.
    for (HTREEITEM g = tree.GetChildItem(tree.GetRootItem()); g; g = tree.GetNextSiblingItem(g))
      if (tree.GetItemText(g) == type) return tree.GetChildItem(g);
    return nullptr;
  }

  CWnd parent;
  CDOLVControl control;
  std::unique_ptr<CEntityAccess> access;
  std::unique_ptr<CEntityPropDlg> dlg;
  CVecEntityList selection;
  IVecEntityPtr r1;
};

TEST_F(EntityPropTest, TheSelectedEntityShowsWithItsRelatedEntitiesGroupedByTypeAndItsAttributes) {
  Open({r1});
  CTreeCtrl& tree = dlg->GetTree();
  EXPECT_EQ(Shown(), "R1");
  EXPECT_EQ(dlg->GetItemEntity(tree.GetRootItem()), r1);
  // The related entities, in the order the entity access gives them, each
  // type under one group.
  CVecEntityList related;
  access->CollectRelatedEntities(related, r1);
  ASSERT_FALSE(related.empty());
  std::vector<std::string> expected, shown;
  std::vector<std::string> groups;
  for (const IVecEntityPtr& e : related)
    if (std::find(groups.begin(), groups.end(), e->GetTypeName()) == groups.end()) groups.push_back(e->GetTypeName());
  // Groups come in the order their type first appears, and entities keep their order within a
  // group. Related types PIN, NET, PIN would thus give PIN, PIN, NET.
  for (const std::string& g : groups)
    for (const IVecEntityPtr& e : related)
      if (e->GetTypeName() == g) expected.push_back(g + "/" + GetEcadEntityDisplayName(e));
  int pins = 0;
  for (HTREEITEM g = tree.GetChildItem(tree.GetRootItem()); g; g = tree.GetNextSiblingItem(g)) {
    EXPECT_FALSE(dlg->GetItemEntity(g)) << "a group item shows no entity";
    for (HTREEITEM i = tree.GetChildItem(g); i; i = tree.GetNextSiblingItem(i)) {
      shown.push_back(std::string(tree.GetItemText(g)) + "/" + std::string(tree.GetItemText(i)));
      pins += tree.GetItemText(g) == ECAD_ENTITY_TYPE_PIN;
    }
  }
  EXPECT_EQ(shown, expected);
  EXPECT_EQ(pins, 2) << "both pins of R1 under one group";

  const std::string text = (LPCSTR)dlg->GetText();
  // Searching backwards from position 0 can match only at the very start, so this is a prefix
  // test: 0 when the text begins so, npos otherwise.
  EXPECT_EQ(text.rfind("< COMPINST >\r\n\r\n", 0), 0u) << text;
  EXPECT_NE(text.find("VALUE  =  10k\r\n"), std::string::npos) << text;
  EXPECT_EQ(text.find("Minimum Angle"), std::string::npos);

  // Tooltips on the three buttons, all disabled at the start.
  EXPECT_EQ(dlg->GetToolTipText(IDC_ENTITYPROP_BACK), "Back to ...");
  EXPECT_EQ(dlg->GetToolTipText(IDC_ENTITYPROP_EXPAND), "Expand the currently selected entity");
  for (UINT id : {IDC_ENTITYPROP_BACK, IDC_ENTITYPROP_FORWARD, IDC_ENTITYPROP_EXPAND}) EXPECT_FALSE(Enabled(id));
  // Opening already records R1. The back history includes the entity on show, so a size of 1 means
  // there is nothing to go back to.
  ASSERT_EQ(dlg->GetBackHistory().size(), 1u);
}

TEST_F(EntityPropTest, BackForwardAndExpandWalkTheEntitiesShown) {
  Open({r1});
  CTreeCtrl& tree = dlg->GetTree();
  HTREEITEM pin = ItemOfType(ECAD_ENTITY_TYPE_PIN);
  ASSERT_NE(pin, nullptr);
  // The name is copied before expanding, because the expanded pin becomes the root of the tree and
  // the item handle is not used after that.
  const std::string pinName = (LPCSTR)tree.GetItemText(pin);
  // Picking an entity item shows its text and allows expanding it; a group
  // does not.
  tree.SelectItem(tree.GetParentItem(pin));
  EXPECT_FALSE(Enabled(IDC_ENTITYPROP_EXPAND));
  tree.SelectItem(pin);
  EXPECT_TRUE(Enabled(IDC_ENTITYPROP_EXPAND));
  EXPECT_EQ(std::string((LPCSTR)dlg->GetText()).rfind("< PIN >", 0), 0u);
  Click(IDC_ENTITYPROP_EXPAND);
  EXPECT_EQ(Shown(), pinName);
  // The history now holds R1 and the pin, the last being the one shown.
  EXPECT_EQ(dlg->GetBackHistory().size(), 2u);
  EXPECT_TRUE(Enabled(IDC_ENTITYPROP_BACK));
  EXPECT_FALSE(Enabled(IDC_ENTITYPROP_FORWARD));

  // Back from two entries: "<" off, ">" on; forward restores the second.
  Click(IDC_ENTITYPROP_BACK);
  EXPECT_EQ(Shown(), "R1");
  EXPECT_FALSE(Enabled(IDC_ENTITYPROP_BACK));
  EXPECT_TRUE(Enabled(IDC_ENTITYPROP_FORWARD));
  // Back is disabled here, but the command still reaches the handler, which must leave the last
  // remaining entry in place.
  Click(IDC_ENTITYPROP_BACK);
  EXPECT_EQ(Shown(), "R1") << "nothing further back";
  Click(IDC_ENTITYPROP_FORWARD);
  EXPECT_EQ(Shown(), pinName);
  EXPECT_FALSE(Enabled(IDC_ENTITYPROP_FORWARD));
  EXPECT_TRUE(dlg->GetForwardHistory().empty());

  // Expand after going back empties the forward history.
  Click(IDC_ENTITYPROP_BACK);
  // Going back moved the pin from the back history to the forward one.
  ASSERT_EQ(dlg->GetForwardHistory().size(), 1u);
  tree.SelectItem(ItemOfType(ECAD_ENTITY_TYPE_PIN));
  Click(IDC_ENTITYPROP_EXPAND);
  EXPECT_TRUE(dlg->GetForwardHistory().empty());
  EXPECT_FALSE(Enabled(IDC_ENTITYPROP_FORWARD));

  // A new selection is shown and added without touching the buttons.
  const size_t before = dlg->GetBackHistory().size();
  selection = {r1};
  dlg->ShowSelection();
  EXPECT_EQ(Shown(), "R1");
  EXPECT_EQ(dlg->GetBackHistory().size(), before + 1);
}

TEST_F(EntityPropTest, ANetShowsItsMinimumAngleOnlyWhenThereIsOne) {
  CVecEntityList nets;
  access->ListEntitiesByType(nets, ECAD_ENTITY_TYPE_NET);
  ASSERT_FALSE(nets.empty());
  // The window opens with no entity, and the loop feeds each net straight to ShowProperties, which
  // fills the text without a selection in the tree.
  Open({});
  bool some = false, none = false;
  for (const IVecEntityPtr& net : nets) {
    ASSERT_TRUE(dlg->ShowProperties(net));
    const std::string text = (LPCSTR)dlg->GetText();
    const double angle = access->GetMinimumAngle(net);
    char line[64];
    // Must match the dialog's own format to the character, with five decimals: an angle of 90
    // gives "Minimum Angle  =  90.00000". A negative angle means the net has none, and then the
    // line must be missing.
    std::snprintf(line, sizeof line, "Minimum Angle  =  %.5lf\r\n", angle);
    if (angle < 0) {
      none = true;
      EXPECT_EQ(text.find("Minimum Angle"), std::string::npos) << net->GetName();
    } else {
      some = true;
      EXPECT_NE(text.find(line), std::string::npos) << text;
    }
  }
  EXPECT_TRUE(some || none);
}

TEST_F(EntityPropTest, WithoutOneSelectedEntityTheWindowOpensEmptyWithItsButtonsOn) {
  Open({});
  EXPECT_EQ(dlg->GetTree().GetCount(), 0u);
  EXPECT_TRUE(dlg->GetBackHistory().empty());
  EXPECT_EQ(dlg->GetToolTipText(IDC_ENTITYPROP_BACK), "");
  for (UINT id : {IDC_ENTITYPROP_BACK, IDC_ENTITYPROP_FORWARD, IDC_ENTITYPROP_EXPAND}) EXPECT_TRUE(Enabled(id));
  // With both histories empty and no item selected, the three handlers still run and must change
  // nothing.
  Click(IDC_ENTITYPROP_BACK);
  Click(IDC_ENTITYPROP_FORWARD);
  Click(IDC_ENTITYPROP_EXPAND);
  EXPECT_EQ(dlg->GetTree().GetCount(), 0u);
  // Nothing to show without entity access or an entity; the text stays.
  CEntityPropDlg bare(nullptr);
  EXPECT_FALSE(bare.ShowEntity(r1));
  EXPECT_FALSE(dlg->ShowProperties(IVecEntityPtr()));
}

// ---- grid orders ----

struct Row : IGridRowState {
  Row(bool v, COLORREF c) : visible(v), colour(c) {}
  bool IsRowVisible() const override { return visible; }
  COLORREF GetRowColour() const override { return colour; }
  bool visible;
  COLORREF colour;
};

TEST(GridCompareTest, EachColumnOrderComparesItsOwnWay) {
  struct Case {
    SFTTREE_SORTPROC compare;
    const char *a, *b;
    int sign;
  } cases[] = {
      {CompareRealAsc, "1.25", "1.5", -1}, {CompareRealDesc, "1.25", "1.5", 1}, {CompareRealAsc, "2", "2.0", 0},
      {CompareTextAsc, "10", "9", -1},     {CompareTextDesc, "10", "9", 1},     {CompareIntAsc, "10", "9", 1},
      {CompareIntDesc, "10", "9", -1},     {CompareIntAsc, "7.9", "7", 0},
  };
  // The same pair shows how the orders differ: "10" sorts before "9" as text because '1' is below
  // '9', but after it as an integer. "7.9" equals "7" as an integer since the fraction is dropped,
  // and "2" equals "2.0" as a real.
  for (const Case& c : cases) {
    // These comparisons work on the two texts alone, so a null window and zero item data will do.
    const int r = c.compare(nullptr, c.a, c.b, 0, 0);
    // Reduces the result to -1, 0 or 1, as only its sign matters: 5 gives 1 - 0 = 1.
    EXPECT_EQ((r > 0) - (r < 0), c.sign) << c.a << " " << c.b;
  }

  // Visibility and colour come from the rows' objects.
  CWnd host;
  ASSERT_TRUE(host.CreateEx(0, AFX_WND_CLASS, "grid", WS_POPUP, 0, 0, 300, 200, nullptr, nullptr));
  CWnd placeholder;
  // SetWndDlgItem finds this control in the host by its id 100, so it must exist before the grid
  // is set up.
  ASSERT_TRUE(placeholder.Create("Static", "", WS_CHILD, CRect(0, 0, 300, 200), &host, 100));
  CSftCtl grid;
  ASSERT_TRUE(grid.SetWndDlgItem(&host, 100));
  ASSERT_TRUE(grid.CreateTree(101, CSftCtl::SFTCTL_DEFAULT_WINDOW_STYLE));
  tagColumnEx column{};
  column.width = 100;
  column.lpszTitle = "Name";
  grid.SetColumns(1, &column);
  Row shown(true, 0x00FF0000), hidden(false, 0x000000FF);
  LPCSTR a[] = {"a"}, b[] = {"b"};
  // The grid keeps plain pointers to the two local rows, so it is destroyed below while they still
  // exist.
  grid.SetItemDataPtr(grid.AddLine(a, 1), &shown);
  grid.SetItemDataPtr(grid.AddLine(b, 1), &hidden);
  const ULONG da = grid.GetItemData(0), db = grid.GetItemData(1);
  HWND g = grid.GetSafeHwnd();
  // By text "a" would come before "b", so a positive result shows that the row objects decide:
  // visible ranks above hidden, and colour 0x00FF0000 above 0x000000FF as a number.
  EXPECT_GT(CompareVisibleAsc(g, "a", "b", da, db), 0);
  EXPECT_LT(CompareVisibleDesc(g, "a", "b", da, db), 0);
  EXPECT_GT(CompareColourAsc(g, "a", "b", da, db), 0);
  EXPECT_LT(CompareColourDesc(g, "a", "b", da, db), 0);
  ASSERT_TRUE(grid.SortDependents(-1, 0, CompareVisibleAsc));
  EXPECT_EQ(grid.GetText(0, 0), CString("b")) << "the hidden row first";
  grid.DestroyWindow();
  host.DestroyWindow();
}

TEST(AddLayersetDlgTest, OkKeepsTheTypedName) {
  // The responder acts in place of a user while DoModal runs: it types the name first and then
  // presses OK, so the name is there to be kept.
  AfxSetModalResponder([](CWnd* w) {
    w->SetDlgItemText(IDC_ADDLAYERSET_NAME, "Top and inner");
    w->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_ADDLAYERSET_OK, BN_CLICKED), 0);
    return INT_PTR(-1);  // the dialog has ended itself
  });
  CAddLayersetDlg dlg;
  EXPECT_EQ(dlg.DoModal(), IDOK);
  EXPECT_EQ(dlg.m_strName, "Top and inner");
  // The responder is not tied to this dialog object, so it is cleared to keep it from answering a
  // later modal dialog.
  AfxSetModalResponder(nullptr);
}

}  // namespace
