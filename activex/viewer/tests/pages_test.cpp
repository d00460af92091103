// The control view between a drawing page and a model page of one
// document: mouse actions, overlays, tool windows and the 3D tree panel at
// each turn, the tool windows' close messages, and the bookmarks tab of the
// 3D tree panel.
#include <BookmarkRows.h>
#include <DOLVControl.h>
#include <Overlays.h>
#include <Tool3DDialogs.h>
#include <baseio.h>
#include <nyxtree.h>
#include <treecontainers.h>

#include <cstring>
#include <fstream>
#include <functional>
#include <sstream>

#include "SorvanoXCmds.h"
#include "SorvanoXDoc.h"
#include "viewerhost.h"

using namespace sorvanoxtest;

namespace {

const std::string kSite = std::string(NYX_SOURCE_DIR) + "/examples/site.dxf";
const std::string kBolts = std::string(NYX_SOURCE_DIR) + "/examples/bolts.json";

// A drawing page, then the model's page; bookmarks when given.
std::string TwoPageDocument(const std::string& bookmarks) {
  std::string doc = R"({"kind": "vector", "description": "Drawing and model",
    "pages": [{"title": "Plan", "width": 200, "height": 100,
               "entities": [{"type": "line", "points": [[10, 10], [190, 90]]}]}],
    "modelPage": 2,
    "model": {"name": "Block", "children": [{"type": "part", "name": "Plate",
              "children": [{"type": "body", "name": "Box", "box": [0, 0, 0, 40, 20, 5]}]}]})";
  if (!bookmarks.empty()) doc += R"(, "bookmarks": )" + bookmarks;
  return doc + "}";
}

class ControlPages : public MarkupLoggedControl {
 protected:
  CNyxXView* View() { return Control().ActiveView(); }
  void OpenTwoPages(const std::string& bookmarks = "") {
    const fs::path file = dir / "twopages.json";
    std::ofstream(file) << TwoPageDocument(bookmarks);
    Open(file.string());
    ASSERT_EQ(View()->Engine()->GetNumPages(), 2);
  }
  void TurnTo(int page) {
    View()->SelectPage(0, page, 1, 0);
    ASSERT_EQ(int(View()->Engine()->GetPage()), page);
  }
};

TEST_F(ControlPages, TurningToTheModelPageAndBackSwitchesTheViewsSetUp) {
  WritePrivateProfileStringA("Options", "AMBIENTLIGHT", "0.55", "nyxx.ini");
  OpenTwoPages();
  CNyxXView* view = View();
  CDOLVControl* engine = view->Engine();
  ASSERT_FALSE(view->Is3D());
  EXPECT_EQ(engine->GetLMBAction(), 2);
  Variant added;
  ASSERT_EQ(Call("AddOverlay", {Variant(kSite)}, &added), S_OK);
  ASSERT_EQ(view->Overlays()->GetCount(), 1);
  HWND overlay = view->Overlays()->GetControl(0)->GetSafeHwnd();
  ASSERT_TRUE(IsWindowVisible(overlay));

  TurnTo(2);
  EXPECT_TRUE(view->Is3D());
  EXPECT_EQ(engine->GetLMBAction(), 3);
  EXPECT_TRUE(engine->GetCaps(0) & 0x100);
  EXPECT_DOUBLE_EQ(engine->GetAmbientLight(), 0.55);
  EXPECT_FALSE(IsWindowVisible(overlay)) << "overlays lie over drawings only";
  INyxTree* panel = view->GetModelTreePanel();
  ASSERT_NE(panel, nullptr);
  EXPECT_TRUE(panel->IsDialogBarVisible());
  EXPECT_GT(panel->GetNumItems(TREE_MODELS), 0);
  EXPECT_GT(panel->GetNumItems(TREE_VIEWS), 0);
  EXPECT_FALSE(panel->IsTabAdded(TREE_BOOKMARKS));
  ASSERT_EQ(view->Create3DViewToolsDlg(), 1);

  TurnTo(1);
  EXPECT_FALSE(view->Is3D());
  EXPECT_EQ(engine->GetLMBAction(), 2);
  EXPECT_FALSE(engine->GetCaps(0) & 0x100);
  EXPECT_TRUE(IsWindowVisible(overlay));
  EXPECT_EQ(view->m_p3DViewToolsDlg, nullptr) << "the model page's tools end with it";
  EXPECT_FALSE(panel->IsDialogBarVisible());
  EXPECT_EQ(view->GetModelTreePanel(), panel) << "kept for the next turn";

  // And again: the same panel shows, filled once more.
  TurnTo(2);
  EXPECT_EQ(view->GetModelTreePanel(), panel);
  EXPECT_TRUE(panel->IsDialogBarVisible());
  EXPECT_GT(panel->GetNumItems(TREE_MODELS), 0);
}

TEST_F(ControlPages, InMarkupModeTheTurnBringsTheMarkupToolbarsAndPanelOfThePagesKind) {
  OpenTwoPages();
  Variant on;
  ASSERT_EQ(Call("EnterMarkupMode", {}, &on), S_OK);
  ASSERT_TRUE(on.vt == VT_BOOL && on.boolVal);
  CMainFrame* frame = Control().Frame();
  auto shown = [&](UINT id) { return frame->ToolBar(id) && frame->ToolBar(id)->IsWindowVisible(); };
  ASSERT_TRUE(shown(IDR_TOOLBAR_MRKMAIN));
  const size_t before = FileBytes(log).size();
  TurnTo(2);
  EXPECT_TRUE(shown(IDR_TOOLBAR_3DMRKMAIN));
  EXPECT_TRUE(shown(IDR_TOOLBAR_3DMRKENTITIES));
  EXPECT_FALSE(shown(IDR_TOOLBAR_MRKMAIN));
  EXPECT_FALSE(shown(IDR_TOOLBAR_MRKENTITIES));
  // The model's panel goes to the markup control.
  EXPECT_NE(FileBytes(log).find("SendMarkupMessage 3192 0 ", before), std::string::npos);
  TurnTo(1);
  EXPECT_TRUE(shown(IDR_TOOLBAR_MRKMAIN));
  EXPECT_TRUE(shown(IDR_TOOLBAR_MRKENTITIES));
  EXPECT_FALSE(shown(IDR_TOOLBAR_3DMRKMAIN));
  EXPECT_FALSE(shown(IDR_TOOLBAR_3DMRKENTITIES));
}

TEST_F(ControlPages, TheBookmarksTabIsThereOnlyWithBookmarks) {
  const struct {
    const char* bookmarks;
    int rows;
  } kCases[] = {{"", 0},
                {R"([{"name": "Plan", "target": "PAGE=1"}, {"name": "Model", "target": "PAGE=2", "level": 1}])", 2}};
  for (const auto& k : kCases) {
    SCOPED_TRACE(k.rows);
    OpenTwoPages(k.bookmarks);
    TurnTo(2);
    INyxTree* panel = View()->GetModelTreePanel();
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(panel->IsTabAdded(TREE_MODELS));
    EXPECT_TRUE(panel->IsTabAdded(TREE_VIEWS));
    EXPECT_EQ(panel->IsTabAdded(TREE_BOOKMARKS), k.rows > 0);
    EXPECT_EQ(panel->GetBookmark(), k.rows > 0 ? 1 : 0);
    if (k.rows == 0) continue;
    ASSERT_EQ(panel->GetNumItems(TREE_BOOKMARKS), k.rows);
    EXPECT_EQ(std::string(panel->GetItemLabel(TREE_BOOKMARKS, 1)), "Model");
    EXPECT_EQ(std::string(panel->GetBmRowData(1)->GetTarget()), "PAGE=2");
    // Filled again, not added to.
    View()->FillModelTreeBookmarks(k.rows);
    EXPECT_EQ(panel->GetNumItems(TREE_BOOKMARKS), k.rows);
  }
}

TEST_F(ControlPages, ARasterPassesThePageSwitchAtOnce) {
  const fs::path picture = dir / "picture.png";
  ASSERT_TRUE(GdiRenderWindowToPng(frame, picture.c_str()));
  Open(picture.string());
  CNyxXView* view = View();
  ASSERT_EQ(view->GetFileInfo().nType, PAN_KIND_RASTER);
  ASSERT_EQ(view->Create3DViewToolsDlg(), 1);
  EXPECT_EQ(view->OnPageSwitch(2), 1);
  EXPECT_NE(view->m_p3DViewToolsDlg, nullptr) << "nothing of a vector page's is closed";
}

TEST_F(ControlPages, AToolWindowsCloseMessageClosesAndForgetsThatWindow) {
  Open(kBolts);
  CNyxXView* view = View();
  using Made = std::function<int()>;
  using Held = std::function<const void*()>;
  const struct {
    UINT message;
    Made make;
    Held held;
  } kCases[] = {
      {WM_NYX_3DVIEWTOOLS_CLOSED, [&] { return view->Create3DViewToolsDlg(); }, [&] { return view->m_p3DViewToolsDlg; }},
      {WM_NYX_3DLIGHTTOOLS_CLOSED, [&] { return view->Create3DLightToolsDlg(); }, [&] { return view->m_p3DLightToolsDlg; }},
      {WM_NYX_3DTRANSPARENCY_CLOSED, [&] { return view->Create3DTransparencyDlg(); },
       [&] { return view->m_p3DTransparencyDlg; }},
      {WM_NYX_3DRECENTER_CLOSED, [&] { return view->Create3DReCenterDlg(); }, [&] { return view->m_p3DReCenterDlg; }},
      {WM_NYX_3DMEASURE_CLOSED, [&] { return view->Create3DMeasureSheet(0, FALSE); },
       [&] { return view->m_p3DMeasureSheet; }},
      {WM_NYX_SECTIONBAR_CLOSED, [&] { return view->CreateSectionDlgBar(); }, [&] { return view->m_pSectionDlgBar; }},
      {WM_NYX_USERCOORDSYS_CLOSED, [&] { return view->CreateUserCoordinateSysDlg(); },
       [&] { return view->m_pUserCoordSysDlg; }},
      {WM_NYX_PARTALIGN_CLOSED, [&] { return view->CreatePartAlignDlg(); }, [&] { return view->m_pPartAlignDlg; }},
      {WM_NYX_CLEARANCE_CLOSED, [&] { return view->Create3DClearanceDlg(); }, [&] { return view->m_p3DClearanceDlg; }},
      {WM_NYX_3DEXPLODE_CLOSED, [&] { return view->Create3DExplodeDlg(); }, [&] { return view->m_p3DExplodeDlg; }},
      {WM_NYX_3DBOM_CLOSED, [&] { return view->Create3DBomDlg(); }, [&] { return view->m_p3DBomDlg; }},
      {WM_NYX_3DSEARCH_CLOSED, [&] { return view->Create3DSearchSheet(); }, [&] { return view->m_p3DSearchSheet; }},
  };
  for (const auto& k : kCases) {
    SCOPED_TRACE(k.message);
    ASSERT_EQ(k.make(), 1);
    ASSERT_NE(k.held(), nullptr);
    EXPECT_EQ(view->SendMessage(k.message, 1, 0), 0);
    EXPECT_EQ(k.held(), nullptr);
  }
  // The heal bar's message is not one of the control view's.
  ASSERT_EQ(view->CreateHealDlg(), 1);
  view->SendMessage(WM_NYX_HEALBAR_CLOSED, 1, 0);
  EXPECT_NE(view->m_pHealDlg, nullptr);
}

TEST_F(ControlPages, TheCoordinateSystemsCloseMessageReachesTheMarkupControlFirst) {
  Open(kBolts);
  CNyxXView* view = View();
  Variant on;
  ASSERT_EQ(Call("EnterMarkupMode", {}, &on), S_OK);
  ASSERT_TRUE(on.vt == VT_BOOL && on.boolVal);
  ASSERT_EQ(view->CreateUserCoordinateSysDlg(), 1);
  const size_t before = FileBytes(log).size();
  view->SendMessage(WM_NYX_USERCOORDSYS_CLOSED, 5, 6);
  EXPECT_EQ(view->m_pUserCoordSysDlg, nullptr);
  std::istringstream lines(FileBytes(log).substr(before));
  std::string first;
  std::getline(lines, first);
  EXPECT_EQ(first, "SendMarkupMessage 3197 5 6");
}

TEST(ModelBookmarkTab, RecordsWithoutTerminatorsAreReadWithinTheirFields) {
  CFrameWnd& frame = *new CFrameWnd;  // deletes itself with its window
  ASSERT_TRUE(frame.Create(nullptr, "frame", WS_OVERLAPPEDWINDOW, CRect(0, 0, 400, 300)));
  CNyxTree tree(TREEMODE_3D);
  tree.SetBookmark(1);
  tree.CreateTree(&frame);
  tree.AddTab(TREE_MODELS);
  tree.AddTab(TREE_BOOKMARKS);
  tree.ChangeTreeView(TREE_BOOKMARKS, 1);
  ASSERT_EQ(tree.GetCurrentTab(), 1);
  // The record without terminators comes last in a block of the records'
  // own size: a read past a field leaves the allocation.
  std::vector<PAN_BOOKMARK> marks(2);
  const std::u16string japanese = u"\u65e5\u672c";
  std::memcpy(marks[0].szName, japanese.data(), japanese.size() * sizeof(char16_t));
  std::memcpy(marks[0].szTarget, "PAGE=2", 6);
  marks[0].nLevel = 1;
  std::fill(std::begin(marks[1].szName), std::end(marks[1].szName), u'\u00e9');
  std::memset(marks[1].szTarget, 'A', sizeof marks[1].szTarget);
  FillModelBookmarkTab(&tree, marks);
  ASSERT_EQ(tree.GetNumItems(TREE_BOOKMARKS), 2);
  EXPECT_EQ(std::string(tree.GetItemLabel(TREE_BOOKMARKS, 0)), "\xe6\x97\xa5\xe6\x9c\xac");
  int charset = 0;
  LONG weight = 0;
  tree.GetTreeItemTextFont(TREE_BOOKMARKS, 0, 0, charset, weight);
  EXPECT_EQ(charset, PAN_SHIFTJIS_CHARSET);
  EXPECT_EQ(weight, 400);
  std::string title;
  for (int i = 0; i < 130; ++i) title += "\xc3\xa9";
  EXPECT_EQ(std::string(tree.GetItemLabel(TREE_BOOKMARKS, 1)), title) << "the whole characters of 260 bytes";
  EXPECT_EQ(std::string(tree.GetBmRowData(1)->GetTarget()), std::string(1024, 'A'));
  EXPECT_EQ(tree.GetCurrentTab(), 0) << "the models tab, the first, shows after the fill";
  frame.DestroyWindow();
}

}  // namespace
