// The 3D compare window from a script: both models in one control under the
// three caption windows, the display mode following the active window with
// snapshots in the other two, the captions of node sets, hiding a selected
// part with what belongs to it, and a 2D compare that becomes a 3D one when
// a model replaces the drawing beside another model.
#include <ComView.h>
#include <gdi/gdiextra.h>
#include <nyxtree.h>
#include <solidlib/pantreeinfo.h>

#include <cstring>
#include <functional>
#include <map>

#include "compare3d_fixture.h"

namespace nyxtest {
namespace {

TEST_F(Compare3DTest, TheModelsShareOneControlThatFollowsTheActiveWindow) {
  CComView* view = Open();
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(Compare()->GetDocType(), NYX_DOC_COMPARE_3D);
  C3DComControl* control = view->Get3DControl();
  ASSERT_NE(control, nullptr);
  ASSERT_TRUE(control->IsModelLoaded());
  CWnd* windows[3] = {view->GetFirstWindow(), view->GetSecondWindow(), view->GetResultWindow()};
  for (CWnd* w : windows) ASSERT_TRUE(w && w->GetSafeHwnd());
  EXPECT_EQ(view->GetFirstControl(), nullptr);
  EXPECT_EQ(view->GetViewControl(), control);

  // The result window is active: the control shows the compare over it.
  EXPECT_EQ(view->GetActive3DWindow(), windows[2]);
  EXPECT_EQ(control->GetCompareMode(), 2);
  CRect placed;
  control->GetWindowRect(&placed);
  view->ScreenToClient(&placed);
  EXPECT_EQ(placed, ClientInView(windows[2], view));
  CString caption;
  windows[0]->GetWindowText(caption);
  EXPECT_EQ(std::string(caption), "first3d.json");
  windows[1]->GetWindowText(caption);
  EXPECT_EQ(std::string(caption), "second3d.json");

  // Removed red, added green, unchanged blue.
  auto colours = Colours(control, "result3d.png");
  EXPECT_GT(colours[0xFF0000], 20);
  EXPECT_GT(colours[0x00FF00], 20);
  EXPECT_GT(colours[0x0000FF], 20);

  // The other two windows get snapshots of their modes; the control ends in
  // the active one's.
  ASSERT_TRUE(view->EnsureSnapshots());
  for (int i = 0; i < 3; ++i) EXPECT_NE(view->GetSnapshot(i), nullptr) << i;
  EXPECT_EQ(control->GetCompareMode(), 2);

  // A window made active switches the mode and takes the control; the
  // record shown is that model's.
  struct Case {
    int window;
    int mode;
    const char* file;
  } cases[] = {{1, 1, "second3d.json"}, {0, 0, "first3d.json"}, {2, 2, nullptr}};
  for (const Case& c : cases) {
    view->SetActive3DWindow(windows[c.window]);
    EXPECT_EQ(control->GetCompareMode(), c.mode) << c.window;
    EXPECT_EQ(view->GetActiveCompareSide(), c.window);
    control->GetWindowRect(&placed);
    view->ScreenToClient(&placed);
    EXPECT_EQ(placed, ClientInView(windows[c.window], view)) << c.window;
    CNyxFile* shown = Compare()->GetShownFileRecord();
    if (!c.file) {
      EXPECT_EQ(shown, nullptr);
      EXPECT_FALSE(Compare()->IsViewOnCompareFile());
      continue;
    }
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(fs::path((LPCSTR)shown->m_strPath).filename().string(), c.file);
    EXPECT_TRUE(Compare()->IsViewOnCompareFile());
  }
  // Only the first mode shows the first model's record.
  view->SetActive3DWindow(windows[1]);
  PAN_CtlFileInfo info{};
  control->GetDocumentInfo(info);
  EXPECT_EQ(fs::path(info.szFile).filename().string(), "second3d.json");
}

TEST_F(Compare3DTest, NodeSetsCaptionTheWindowsUntilTheCompareIsWholeAgain) {
  CComView* view = Open();
  ASSERT_NE(view, nullptr);
  C3DComControl* control = view->Get3DControl();
  ASSERT_NE(control, nullptr);
  const std::vector<uint32_t> set1{1}, set2{2};
  ASSERT_EQ(view->SetCompareNodeSets(0, &set1, &set2), 1);
  EXPECT_TRUE(view->HasBothNodeSets());
  CString caption;
  view->GetFirstWindow()->GetWindowText(caption);
  EXPECT_EQ(std::string(caption), "Set 1");
  view->GetSecondWindow()->GetWindowText(caption);
  EXPECT_EQ(std::string(caption), "Set 2");
  // The command again returns to whole models and file names.
  view->OnCompareSets();
  EXPECT_FALSE(view->HasBothNodeSets());
  view->GetSecondWindow()->GetWindowText(caption);
  EXPECT_EQ(std::string(caption), "second3d.json");
}

TEST_F(Compare3DTest, RangesOfThePageTheViewAndEntities) {
  CComView* view = Open();
  ASSERT_NE(view, nullptr);
  C3DComControl* control = view->Get3DControl();
  ASSERT_NE(control, nullptr);
  // The view extents as they are; the page of the result holds both models
  // (placed where the fit at loading centred them).
  tagPAN_Rect extents{};
  control->GetViewExtents(extents);
  tagPAN_Rect r = view->Get3DRange(1, {});
  EXPECT_EQ(std::memcmp(&r, &extents, sizeof r), 0);
  const tagPAN_Rect page = view->Get3DRange(0, {});
  EXPECT_NEAR(page.max.x - page.min.x, 10, 1e-6);
  EXPECT_NEAR(page.max.y - page.min.y, 10, 1e-6);
  EXPECT_NEAR(page.max.z - page.min.z, 4, 1e-6);
  // The body only the second model holds, by its compare-tree node.
  uint32_t added = 0;
  std::function<void(CPanTreeInfo*)> walk = [&](CPanTreeInfo* n) {
    if (!n) return;
    if (n->GetName() == "N") added = n->GetID();
    for (int i = 0; i < n->GetSize(); ++i) walk(n->GetAt(i));
  };
  walk(control->GetCompareState()->GetNodeMap()->GetCompareTree());
  ASSERT_NE(added, 0u);
  r = view->Get3DRange(3, {PanNodeRef{int32_t(added), 0}});
  EXPECT_NEAR(r.min.x - page.min.x, 7, 1e-6);
  EXPECT_NEAR(r.min.y - page.min.y, 7, 1e-6);
  EXPECT_NEAR(r.max.x - page.min.x, 10, 1e-6);
  // Another kind: the empty range.
  r = view->Get3DRange(7, {});
  EXPECT_EQ(r.max.x - r.min.x, 0);
}

TEST_F(Compare3DTest, HidingAPartHidesWhatBelongsToItInItsOwnRight) {
  CComView* view = Open();
  ASSERT_NE(view, nullptr);
  C3DComControl* control = view->Get3DControl();
  INyxTree* pane = view->GetModelTreePane();
  ASSERT_NE(pane, nullptr);
  C3DCompareNodeMap* map = control->GetCompareState()->GetNodeMap();
  ASSERT_NE(map, nullptr);
  // The compare-tree node of the part only the first model holds, and of
  // its body.
  uint32_t part = 0, body = 0;
  std::function<void(CPanTreeInfo*)> walk = [&](CPanTreeInfo* n) {
    if (!n) return;
    if (n->GetName() == "Gone") part = n->GetID();
    if (n->GetName() == "G") body = n->GetID();
    for (int i = 0; i < n->GetSize(); ++i) walk(n->GetAt(i));
  };
  walk(map->GetCompareTree());
  ASSERT_NE(part, 0u);
  ASSERT_NE(body, 0u);
  uint32_t partModel = control->GetMatchedNode(part, true), bodyModel = control->GetMatchedNode(body, true);
  ASSERT_NE(bodyModel, 0u);
  control->SelectEntity(2, PAN_EntityRef(part, nullptr));
  ASSERT_GE(pane->GetIndex_fromItemID(int(body), TREE_MODELS), 0);
  // The pane's current rows (its own clicks fill them) are not empty.
  pane->Get_CurIdList()->AddTail("0");
  EXPECT_EQ(view->GetSelectionVisibility(), 1);

  view->SetSelectionVisibility(FALSE);
  // The body is hidden itself, not only marked: its own visibility is off.
  EXPECT_FALSE(control->GetVisible(PAN_EntityRef(bodyModel, nullptr)));
  EXPECT_FALSE(control->GetVisible(PAN_EntityRef(partModel, nullptr)));
  for (uint32_t node : {part, body}) EXPECT_EQ(pane->GetNodeState(pane->GetIndex_fromItemID(int(node), TREE_MODELS), 0), 0);
}

TEST_F(Compare3DTest, AModelBesideAModelTurnsA2DCompareInto3D) {
  std::string plan = File("plan.json", R"({"kind": "vector", "pages": [{"width": 100, "height": 50,
    "entities": [{"type": "line", "points": [[0, 0], [100, 50]]}]}]})");
  // A model beside a drawing stays a 2D compare.
  Run("VIEW " + plan);
  Run("COMPARE " + first);
  ASSERT_NE(Compare(), nullptr);
  ASSERT_EQ(Compare()->GetDocType(), NYX_DOC_COMPARE_2D);
  CNyxFile record, a, b;
  record.m_strPath = second.c_str();
  // In place of the model the new one stays beside the drawing: 2D.
  ComView()->SetActiveSide(ComView()->GetSecondControl());
  EXPECT_EQ(Compare()->DetermineCompareKind(record, a, b, 0), NYX_DOC_COMPARE_2D);
  ComView()->SetActiveSide(ComView()->GetFirstControl());
  EXPECT_EQ(Compare()->DetermineCompareKind(record, a, b, 0), NYX_DOC_COMPARE_3D);
  // Replacing the drawing with a model beside the model: a 3D compare of
  // the two models in a new window.
  ASSERT_TRUE(app->OpenInCompareDocument(Compare(), &record));
  ASSERT_NE(Compare(), nullptr);
  EXPECT_EQ(Compare()->GetDocType(), NYX_DOC_COMPARE_3D);
  CComView* view = ComView();
  ASSERT_NE(view, nullptr);
  ASSERT_NE(view->Get3DControl(), nullptr);
  EXPECT_TRUE(view->Get3DControl()->IsModelLoaded());
  EXPECT_EQ(fs::path((LPCSTR)Compare()->GetFileRecord(true).m_strPath).filename().string(), "second3d.json");
  EXPECT_EQ(fs::path((LPCSTR)Compare()->GetFileRecord(false).m_strPath).filename().string(), "first3d.json");
  // The page of a drawing as the second file needs the 2D compare again.
  CString x, y;
  EXPECT_EQ(Compare()->DetectPageCompareType(plan.c_str(), x, y, 1), NYX_DOC_COMPARE_2D);
  EXPECT_EQ(Compare()->DetectPageCompareType(first.c_str(), x, y, 1), NYX_DOC_COMPARE_3D);
}

TEST_F(Compare3DTest, TheViewRebuildsItselfAsTheOtherCompareType) {
  std::string plan = File("plan.json", R"({"kind": "vector", "pages": [{"width": 100, "height": 50,
    "entities": [{"type": "line", "points": [[0, 0], [100, 50]]}]}]})");
  Run("VIEW " + plan);
  Run("COMPARE " + plan);
  CComView* view = ComView();
  ASSERT_NE(view, nullptr);
  ASSERT_EQ(Compare()->GetDocType(), NYX_DOC_COMPARE_2D);
  // The same type changes nothing.
  EXPECT_FALSE(view->SwitchCompareType(2, first.c_str(), second.c_str(), 1, 1));
  ASSERT_TRUE(view->SwitchCompareType(8, first.c_str(), second.c_str(), 1, 1));
  EXPECT_EQ(ComView(), view);
  EXPECT_EQ(Compare()->GetDocType(), NYX_DOC_COMPARE_3D);
  EXPECT_EQ(view->GetFirstControl(), nullptr);
  ASSERT_NE(view->Get3DControl(), nullptr);
  EXPECT_TRUE(view->Get3DControl()->IsModelLoaded());
  EXPECT_EQ(view->GetActive3DWindow(), view->GetResultWindow());
  ASSERT_TRUE(view->SwitchCompareType(2, plan.c_str(), plan.c_str(), 1, 1));
  EXPECT_EQ(Compare()->GetDocType(), NYX_DOC_COMPARE_2D);
  EXPECT_EQ(view->Get3DControl(), nullptr);
  ASSERT_NE(view->GetFirstControl(), nullptr);
  EXPECT_EQ(view->GetFileInfo2().nType, 2);
  // The switch leaves how new compares start alone.
  view->SwitchCompareType(8, first.c_str(), second.c_str(), 1, 1);
  Run("VIEW " + plan);
  Run("COMPARE " + plan);
  ASSERT_NE(Compare(), nullptr);
  EXPECT_EQ(Compare()->GetDocType(), NYX_DOC_COMPARE_2D);
}

}  // namespace
}  // namespace nyxtest
