// The 3D compare dialogs against a compare of two small trees: building
// the two node sets, what OK hands on, and the node-compare lists.
#include <3DComDialogs.h>
#include <gtest/gtest.h>
#include <solidlib/pantreeinfo.h>
#include <viewcore/entitytypes.h>
#include <viewcore/pancompare.h>

#include <MeasureFormat3D.h>

#include <cmath>
#include <cstdlib>
#include <utility>
#include <vector>
#include <cstring>
#include <memory>

namespace {

// Page 1 > Assembly 10 > Part 11, Part 12 (first model; ids + 100 in the
// second). Every node matches its partner.
CPanTreeInfo* Tree(uint32_t base) {
  auto* root = new CPanTreeInfo(std::string(), 0, std::string());
  // The base shifts the ids, so the second model's page, assembly and parts are 101, 110, 111 and
  // 112.
  auto* page = new CPanTreeInfo("Rig", base + 1, DOLV3D_ENTITY_TYPE_PAGE);
  root->Add(page);
  auto* assembly = new CPanTreeInfo("Frame", base + 10, DOLV3D_ENTITY_TYPE_ASSEMBLY);
  page->Add(assembly);
  assembly->Add(new CPanTreeInfo("Left", base + 11, DOLV3D_ENTITY_TYPE_PART));
  assembly->Add(new CPanTreeInfo("Right", base + 12, DOLV3D_ENTITY_TYPE_PART));
  return root;
}

// A compare in which the first model's ids double as compare node ids. Node 11 has a record, which
// a test fills in through `record`; the file infos are zeroed and the matching follows from the
// fixed distance of 100 between the models.
class FakeCompare : public IPan3DComCtl {
 public:
  FakeCompare() : first(Tree(0)), second(Tree(100)) {}
  CPanTreeInfo* GetFirstTreeInfo() override { return first.get(); }
  CPanTreeInfo* GetSecondTreeInfo() override { return second.get(); }
  bool GetNodeEntry(uint32_t node, C3DNodeCompareRecord& r) override {
    // Other nodes are refused, so a dialog gets the record only if it has resolved its selection
    // to compare node 11.
    if (node != 11) return false;
    r = record;
    return true;
  }
  int SetNodeSets(int, const std::vector<uint32_t>*, const std::vector<uint32_t>*) override { return 1; }
  void GetSecondFileInfo(PAN_CtlFileInfo& info) override { std::memset(&info, 0, sizeof info); }
  void GetFirstFileInfo(PAN_CtlFileInfo& info) override { std::memset(&info, 0, sizeof info); }
  std::string GetModelFileName(bool isFirst) override { return isFirst ? "a.json" : "b.json"; }
  uint32_t GetMatchedNode(uint32_t node, bool) override { return node; }
  bool FindNodeByMatch(uint32_t model, uint32_t& node) override {
    // Takes an id from either model back to the compare node: 111 becomes 11, and 11 stays 11.
    node = model > 100 ? model - 100 : model;
    return true;
  }
  bool GetMatchedNode1(uint32_t node, uint32_t& out) override { return out = node, true; }
  bool GetMatchedNode2(uint32_t node, uint32_t& out) override { return out = node + 100, true; }
  std::unique_ptr<CPanTreeInfo> first, second;
  C3DNodeCompareRecord record;
};

// Keeps what a dialog hands over. A null set is recorded as an empty one, and `handed` counts the
// calls, so a test can tell one delivery from none or several.
class FakeView : public IPanCompareView {
 public:
  IPan3DComCtl* Get3DCompareInterface() override { return &compare; }
  std::vector<std::pair<uint32_t, const void*>> GetSelectedEntities(int) override { return selection; }
  int SetCompareNodeSets(int, const std::vector<uint32_t>* a, const std::vector<uint32_t>* b) override {
    set1 = a ? *a : std::vector<uint32_t>{};
    set2 = b ? *b : std::vector<uint32_t>{};
    ++handed;
    return 1;
  }
  FakeCompare compare;
  std::vector<std::pair<uint32_t, const void*>> selection;
  std::vector<uint32_t> set1, set2;
  int handed = 0;
};

// Creates the dialog modeless, so a test can drive it step by step without a modal loop. The view
// is declared before the dialog and therefore outlives it, which matters because the dialog is
// given a pointer to the view.
class ComSetsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dlg = std::make_unique<C3DComSetsDlg>(nullptr, &view);
    ASSERT_TRUE(dlg->Create(IDD_3DCOMSETS, nullptr));
  }
  void TearDown() override {
    if (dlg->GetSafeHwnd()) dlg->DestroyWindow();
  }
  // Looks in the tree of the given side, so the id must be that model's own: part "Right" is 12 in
  // the first and 112 in the second.
  CPanTreeInfo* Node(bool first, uint32_t id) {
    return (first ? view.compare.first : view.compare.second)->FindNode(id);
  }
  bool OkEnabled() { return dlg->GetDlgItem(IDOK)->IsWindowEnabled() != FALSE; }
  FakeView view;
  std::unique_ptr<C3DComSetsDlg> dlg;
};

// A set does not hold a node together with one of its ancestors. Adding assembly 10 takes the rows
// of its parts 11 and 12 away and leaves one row; part 12 is then refused because its parent
// already covers it.
TEST_F(ComSetsTest, AnAssemblyReplacesItsListedPartsAndThenRefusesThem) {
  CListBox& list = dlg->GetList(true);
  dlg->AddToActiveSet(Node(true, 11), "Left (a.json)");
  dlg->AddToActiveSet(Node(true, 12), "Right (a.json)");
  dlg->AddToActiveSet(Node(true, 11), "Left (a.json)");  // already listed
  ASSERT_EQ(list.GetCount(), 2);
  dlg->AddToActiveSet(Node(true, 10), "Frame (a.json)");
  ASSERT_EQ(list.GetCount(), 1);
  CString text;
  list.GetText(0, text);
  EXPECT_STREQ(text, "Frame (a.json)");
  dlg->AddToActiveSet(Node(true, 12), "Right (a.json)");  // below a listed node
  EXPECT_EQ(list.GetCount(), 1);
  EXPECT_EQ(dlg->GetList(false).GetCount(), 0) << "the first set was the active one";
}

// OK is enabled while both sets have an entry, so the test fills one, then the other, and then
// empties the first again.
TEST_F(ComSetsTest, OkNeedsBothSetsAndClearingOneTakesItAway) {
  EXPECT_FALSE(OkEnabled());
  dlg->AddToActiveSet(Node(true, 11), "Left (a.json)");
  EXPECT_FALSE(OkEnabled());
  dlg->SetActiveSet(false);
  EXPECT_EQ(dlg->GetButtonImage(false), UINT(IDB_3DCOMSETS_ACTIVE));
  EXPECT_EQ(dlg->GetButtonImage(true), UINT(IDB_3DCOMSETS_INACTIVE));
  dlg->AddToActiveSet(Node(false, 101), "Rig (b.json)");  // a page stands for its children
  EXPECT_TRUE(OkEnabled());
  EXPECT_EQ(dlg->SetIds(true), std::vector<uint32_t>{11});
  // Page 101 has a single child, assembly 110, and that id is listed in its place.
  EXPECT_EQ(dlg->SetIds(false), std::vector<uint32_t>{110});
  dlg->ClearSet(true);
  EXPECT_EQ(dlg->GetList(true).GetCount(), 0);
  EXPECT_FALSE(OkEnabled()) << "an emptied set would silently compare the whole models";
}

TEST_F(ComSetsTest, DeleteWithoutSelectionRemovesNothingAndOkHandsBothSets) {
  dlg->AddToActiveSet(Node(true, 11), "Left (a.json)");
  dlg->AddToActiveSet(Node(true, 12), "Right (a.json)");
  CListBox& list = dlg->GetList(true);
  // A list box reports a key to its parent with this message, the key in the low word and its own
  // handle in lParam. Sending it directly stands in for pressing Delete in the first list.
  dlg->SendMessageA(WM_VKEYTOITEM, MAKEWPARAM(VK_DELETE, 0), reinterpret_cast<LPARAM>(list.GetSafeHwnd()));
  EXPECT_EQ(list.GetCount(), 2);
  // Row 1 is "Right", node 12, so node 11 must be what remains.
  list.SetSel(1, TRUE);
  dlg->SendMessageA(WM_VKEYTOITEM, MAKEWPARAM(VK_DELETE, 0), reinterpret_cast<LPARAM>(list.GetSafeHwnd()));
  ASSERT_EQ(list.GetCount(), 1);
  EXPECT_EQ(dlg->SetIds(true), std::vector<uint32_t>{11});
  dlg->SetActiveSet(false);
  dlg->AddToActiveSet(Node(false, 112), "Right (b.json)");
  // Called directly instead of clicking the button. Each set must arrive with its own model's ids,
  // 11 from the first and 112 from the second, in a single call.
  dlg->OnOK();
  EXPECT_EQ(view.handed, 1);
  EXPECT_EQ(view.set1, std::vector<uint32_t>{11});
  EXPECT_EQ(view.set2, std::vector<uint32_t>{112});
}

// The pixels of the bitmap a button shows; empty without one.
std::vector<uint8_t> Picture(CWnd* dialog, int id) {
  CWnd* button = dialog->GetDlgItem(id);
  // BM_GETIMAGE returns the handle the button goes on using, so the bitmap is not deleted here.
  HBITMAP bmp = button ? HBITMAP(button->SendMessage(BM_GETIMAGE, IMAGE_BITMAP, 0)) : nullptr;
  DIBSECTION ds{};
  // GetObject fills a whole DIBSECTION only for a bitmap made as a DIB section. For other bitmaps
  // it returns a smaller size, and there are no bits to read directly.
  if (!bmp || ::GetObject(bmp, sizeof ds, &ds) != int(sizeof ds) || !ds.dsBm.bmBits) return {};
  const auto* bits = static_cast<const uint8_t*>(ds.dsBm.bmBits);
  // The row size in bytes includes padding. The bytes are copied, so the result stays valid after
  // the button changes its picture.
  return std::vector<uint8_t>(bits, bits + size_t(ds.dsBm.bmWidthBytes) * std::abs(ds.dsBm.bmHeight));
}

// Compares pixels and not handles, so it holds whether the dialog swaps bitmaps or loads new ones.
// The inactive button must have a picture too, or the exchange could not be seen.
TEST_F(ComSetsTest, TheActiveSetsButtonShowsTheActiveMarker) {
  const std::vector<uint8_t> first = Picture(dlg.get(), IDC_3DCOMSETS_ACTIVATE1);
  const std::vector<uint8_t> second = Picture(dlg.get(), IDC_3DCOMSETS_ACTIVATE2);
  ASSERT_FALSE(first.empty()) << "the first set starts active with its marker";
  ASSERT_FALSE(second.empty());
  EXPECT_NE(first, second);
  // The second set taken: the markers change places.
  dlg->SendMessageA(WM_COMMAND, MAKEWPARAM(IDC_3DCOMSETS_ACTIVATE2, BN_CLICKED),
                    LPARAM(dlg->GetDlgItem(IDC_3DCOMSETS_ACTIVATE2)->GetSafeHwnd()));
  // After the click the first button must show what the second showed before, and the other way
  // round.
  EXPECT_FALSE(dlg->IsFirstSetActive());
  EXPECT_EQ(Picture(dlg.get(), IDC_3DCOMSETS_ACTIVATE1), second);
  EXPECT_EQ(Picture(dlg.get(), IDC_3DCOMSETS_ACTIVATE2), first);
}

// The application, keeping the help requests it is asked for.
class CHelpApp : public CWinApp {
 public:
  using CWinApp::CWinApp;
  // Records the request in place of opening help, so the test needs no help file or viewer.
  void WinHelpInternal(DWORD_PTR data, UINT command) override { helps.emplace_back(data, command); }
  std::vector<std::pair<DWORD_PTR, UINT>> helps;
};

// The application object is constructed first, so that it is the current one when the dialogs ask
// for help. MFC forms a dialog's help context by adding 0x20000 to its template id, which lets the
// two requests be told apart by 1148 and 1147.
TEST(ComDialogsHelpTest, HelpAsksForEachDialogsTemplate) {
  CHelpApp app("ComDialogsHelpTest");
  FakeView view;
  C3DComSetsDlg sets(nullptr, &view);
  ASSERT_TRUE(sets.Create(IDD_3DCOMSETS, nullptr));
  C3DNodeComDlg node(nullptr, &view);
  ASSERT_TRUE(node.Create(IDD_3DNODECOMPARE, nullptr));
  for (CDialog* d : {static_cast<CDialog*>(&sets), static_cast<CDialog*>(&node)})
    d->SendMessageA(WM_COMMAND, MAKEWPARAM(ID_HELP, BN_CLICKED), LPARAM(d->GetDlgItem(ID_HELP)->GetSafeHwnd()));
  ASSERT_EQ(app.helps.size(), 2u);
  EXPECT_EQ(app.helps[0].first, DWORD_PTR(0x20000 + 1148));
  EXPECT_EQ(app.helps[1].first, DWORD_PTR(0x20000 + 1147));
  EXPECT_EQ(app.helps[0].second, 1u);
  sets.DestroyWindow();
  node.DestroyWindow();
}

// The selection names node 111 of the second model, which has to be resolved to compare node 11
// before the record is found. One changed and two added attributes fill the lists in mode 0; the
// transformation button is disabled because the record holds no placement difference.
TEST(NodeComDlgTest, ListsFollowTheSelectedNodesRecord) {
  FakeView view;
  view.selection = {{111, nullptr}};  // the second model's node of compare node 11
  view.compare.record.bAttributesEqual = 0;
  view.compare.record.changedAttributes = {"Material"};
  view.compare.record.addedAttributes = {"Finish", "Coating"};
  C3DNodeComDlg dlg(nullptr, &view);
  ASSERT_TRUE(dlg.Create(IDD_3DNODECOMPARE, nullptr));
  EXPECT_EQ(dlg.GetViewMode(), 0);
  EXPECT_EQ(dlg.GetChangedList().GetItemCount(), 1);
  EXPECT_EQ(dlg.GetAddedList().GetItemCount(), 2);
  EXPECT_EQ(dlg.GetRemovedList().GetItemCount(), 0);
  EXPECT_FALSE(dlg.GetDlgItem(IDC_NODECOMPARE_TRANSFORM)->IsWindowEnabled());

  // Equal attributes, only a rotation: transformation mode with one row.
  view.compare.record = C3DNodeCompareRecord();
  // The first placement keeps its default, so the 30 degree turn about Z is the whole difference
  // and gives the single ROTATION row.
  view.compare.record.bLocalPlacementEqual = 0;
  view.compare.record.secondLocal = CPanTransform::RotationZ(30);
  dlg.Refresh();
  EXPECT_EQ(dlg.GetViewMode(), 1);
  EXPECT_FALSE(dlg.GetDlgItem(IDC_NODECOMPARE_ATTRIBS)->IsWindowEnabled());
  ASSERT_EQ(dlg.GetChangedList().GetItemCount(), 1);
  EXPECT_EQ(std::string(dlg.GetChangedList().GetItemText(0, 0)), "ROTATION");
  std::string turned;
  // The expected text comes from the formatter itself, so the test checks the angles 0, 0, 30 in
  // column 2 and does not tie itself to a number format.
  FormatPoint3D(turned, CPanPoint(0, 0, 30), 6);
  EXPECT_EQ(std::string(dlg.GetChangedList().GetItemText(0, 2)), turned);
  dlg.DestroyWindow();
}

// A turn about one axis (degrees, counter-clockwise, p' = p * M).
CPanTransform Turn(int axis, double degrees) {
  CPanTransform t;
  // The divisor is the number of degrees in a radian.
  const double a = degrees / 57.29577951308232, c = std::cos(a), s = std::sin(a);
  // The other two axes are taken in cyclic order, which keeps the sense of the turn the same for
  // each axis: axis 2 gives 0 and 1, axis 1 gives 2 and 0. With row vectors, a turn of 90 about
  // axis 2 takes (1, 0, 0) to (0, 1, 0).
  const int i = (axis + 1) % 3, j = (axis + 2) % 3;
  t.m[i][i] = c, t.m[i][j] = s, t.m[j][i] = -s, t.m[j][j] = c;
  return t;
}

TEST(NodeComDlgTest, EulerAnglesUndoTheTurnsAboutXThenYThenZ) {
  // The turns are chained X, Y, Z; another order would give other angles. The uniform scaling by 2
  // at the end checks that the angles do not depend on the matrix's scale.
  const CPanTransform r = Turn(0, 10).Then(Turn(1, 20)).Then(Turn(2, 30)).Then(CPanTransform::Scaling(2, 2, 2));
  CPanPoint e = ToEulerAnglesXYZ(r);
  // The angles come back in radians and are turned into degrees for the comparison.
  EXPECT_NEAR(e.x * 57.29577951308232, 10, 1e-9);
  EXPECT_NEAR(e.y * 57.29577951308232, 20, 1e-9);
  EXPECT_NEAR(e.z * 57.29577951308232, 30, 1e-9);
}

}  // namespace
