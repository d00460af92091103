// The overlay and design import dialogs: OK makes the view's overlay set,
// or the designs in its 3D model, equal to the list.
#include <DOLVControl.h>
#include <ModelTreeInfo.h>
#include <ModelTreeState.h>
#include <NyxImportDlgs.h>
#include <NyxView.h>
#include <NyxView3DTools.h>
#include <Overlays.h>
#include <ViewStateMngr.h>
#include <afxresponder.h>
#include <nyxtree.h>
#include <solidlib/pantreeinfo.h>
#include <viewcore/panstorage.h>
#include <win32/systest.h>

#include <algorithm>

#include "doc_fixture.h"

namespace {

using nyxtest::DocTest;
using nyxtest::WriteText;
namespace fs = std::filesystem;

class ImportOverlayTest : public DocTest {
 protected:
  void SetUp() override {
    DocTest::SetUp();
    ASSERT_TRUE(Doc()->OnOpenDocument(Drawing("base.json").c_str()));
    overlays = View()->m_pOverlays;
    ASSERT_NE(overlays, nullptr);
    for (const char* name : {"o1.json", "o2.json"}) {
      paths.push_back(Drawing(name));
      ASSERT_GE(overlays->AddOverlay(paths.back().c_str(), TRUE, 0, 0, 1, TRUE), 0);
    }
    ASSERT_EQ(overlays->GetCount(), 2);
  }
  std::vector<COverlay*> Current() const {
    std::vector<COverlay*> v;
    for (int i = 0; i < overlays->GetCount(); ++i) v.push_back(overlays->GetOverlay(i));
    return v;
  }
  COverlays* overlays = nullptr;
  std::vector<std::string> paths;
};

TEST_F(ImportOverlayTest, OkWithoutChangesKeepsEveryOverlay) {
  std::vector<COverlay*> before = Current();
  CImportOverlayDlg dlg(Frame(), overlays);
  ASSERT_TRUE(dlg.Create(IDD_IMPORT_FILES, Frame()));
  auto* list = static_cast<CListBox*>(dlg.GetDlgItem(IDC_IMPORT_LIST));
  ASSERT_EQ(list->GetCount(), 2);
  EXPECT_FALSE(dlg.GetDlgItem(IDC_IMPORT_REMOVE)->IsWindowEnabled());
  EXPECT_EQ(dlg.ApplyList(), 1);
  EXPECT_EQ(Current(), before) << "nothing removed, nothing added again";

  // The same path twice: the second copy is a new overlay.
  list->AddString(paths[0].c_str());
  dlg.ApplyList();
  ASSERT_EQ(overlays->GetCount(), 3);
  EXPECT_EQ(overlays->GetOverlay(0), before[0]);
  EXPECT_EQ(overlays->GetOverlay(1), before[1]);
  EXPECT_EQ(overlays->GetOverlay(2)->GetPath(), CString(paths[0].c_str()));
  dlg.DestroyWindow();
}

TEST_F(ImportOverlayTest, RemovedEntriesTakeTheirOverlaysAway) {
  CImportOverlayDlg dlg(Frame(), overlays);
  ASSERT_TRUE(dlg.Create(IDD_IMPORT_FILES, Frame()));
  auto* list = static_cast<CListBox*>(dlg.GetDlgItem(IDC_IMPORT_LIST));
  for (const char* extra : {"x1", "x2", "x3"}) list->AddString(extra);
  // Entries 0, 2 and 4 (o1, x1, x3) selected: exactly those go.
  for (int i : {0, 2, 4}) list->SetSel(i, TRUE);
  dlg.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_IMPORT_LIST, LBN_SELCHANGE), LPARAM(list->GetSafeHwnd()));
  EXPECT_TRUE(dlg.GetDlgItem(IDC_IMPORT_REMOVE)->IsWindowEnabled());
  dlg.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_IMPORT_REMOVE, BN_CLICKED), 0);
  std::vector<std::string> left;
  for (int i = 0; i < list->GetCount(); ++i) {
    CString t;
    list->GetText(i, t);
    left.push_back(std::string(t));
  }
  EXPECT_EQ(left, (std::vector<std::string>{paths[1], "x2"}));
  EXPECT_FALSE(dlg.GetDlgItem(IDC_IMPORT_REMOVE)->IsWindowEnabled());
  list->DeleteString(1);
  COverlay* kept = overlays->GetOverlay(1);
  dlg.ApplyList();
  ASSERT_EQ(overlays->GetCount(), 1);
  EXPECT_EQ(overlays->GetOverlay(0), kept);
  dlg.DestroyWindow();
}

}  // namespace

namespace {

TEST_F(ImportOverlayTest, TheViewsOverlayCommandRunsThisDialog) {
  int listed = -1;
  AfxSetModalResponder([&](CWnd* dlg) -> INT_PTR {
    if (!dynamic_cast<CImportOverlayDlg*>(dlg)) return IDCANCEL;
    auto* list = static_cast<CListBox*>(dlg->GetDlgItem(IDC_IMPORT_LIST));
    listed = list->GetCount();
    list->DeleteString(0);
    dlg->GetDlgItem(IDOK)->SendMessage(BM_CLICK);
    return IDCANCEL;
  });
  View()->SendMessage(WM_COMMAND, 32030);
  AfxSetModalResponder(nullptr);
  EXPECT_EQ(listed, 2);
  ASSERT_EQ(overlays->GetCount(), 1);
  EXPECT_EQ(overlays->GetOverlay(0)->GetPath(), CString(paths[1].c_str()));
}

}  // namespace

// ---- Designs imported into a 3D model ------------------------------------------------------------

namespace {

class ImportDesignTest : public DocTest {
 protected:
  void SetUp() override {
    DocTest::SetUp();
    Run("VIEW \"" + std::string(NYX_SOURCE_DIR) + "/examples/bolts.json\"");
    ASSERT_NE(View(), nullptr);
    ASSERT_TRUE(View()->Is3DView());
    design = (fs::current_path() / "bracket.json").string();
    WriteText(design, R"({"model": {"name": "Bracket", "children": [
      {"type": "part", "name": "Foot", "children": [{"type": "body", "name": "F", "box": [0, 0, 20, 4, 4, 22]}]}]}})");
    notModel = (fs::current_path() / "notes.txt").string();
    WriteText(notModel, "just words\n");
  }
  void TearDown() override {
    AfxSetModalResponder(nullptr);
    NyxTest_SetMessageBoxResponder({});
    DocTest::TearDown();
  }
  // The names of the model's nodes, in model-tree order.
  std::vector<std::string> Names() {
    CPanTreeInfo info;
    std::vector<PAN_EntityRef> nodes;
    Control()->GetModelTreeInfo(&info, &nodes);
    std::vector<std::string> names;
    for (const PAN_EntityRef& r : nodes) {
      char text[256] = "";
      Control()->GetName(text, PAN_EntityRef(r.first, nullptr));
      names.push_back(text);
    }
    return names;
  }
  bool Has(const std::string& name) {
    std::vector<std::string> n = Names();
    return std::find(n.begin(), n.end(), name) != n.end();
  }
  std::vector<ImportedDesign>& Designs() { return *View()->GetViewStateMngr()->GetDesignList(); }
  std::string design, notModel;
};

TEST_F(ImportDesignTest, CancelledDialogImportsNothing) {
  const size_t before = Names().size();
  bool asked = false;
  AfxSetModalResponder([&](CWnd* dlg) -> INT_PTR {
    asked = dynamic_cast<CImportDesignDlg*>(dlg) != nullptr;
    return IDCANCEL;
  });
  View()->SendMessage(WM_COMMAND, ID_VIEW3D_IMPORTMODEL);
  EXPECT_TRUE(asked);
  EXPECT_EQ(Names().size(), before);
  EXPECT_TRUE(Designs().empty());
}

TEST_F(ImportDesignTest, AddedFilesJoinTheModelAndRemovedOnesLeaveIt) {
  const size_t before = Names().size();
  std::string reported;
  NyxTest_SetMessageBoxResponder([&](HWND, const char* text, const char*, UINT) {
    reported = text;
    return IDOK;
  });
  AfxSetModalResponder([&](CWnd* dlg) -> INT_PTR {
    if (!dynamic_cast<CImportDesignDlg*>(dlg)) return IDCANCEL;
    auto* list = static_cast<CListBox*>(dlg->GetDlgItem(IDC_IMPORT_LIST));
    EXPECT_EQ(list->GetCount(), 0);
    list->SetItemData(list->AddString(design.c_str()), 0);
    list->SetItemData(list->AddString(notModel.c_str()), 0);
    dlg->GetDlgItem(IDOK)->SendMessage(BM_CLICK);
    return IDOK;
  });
  View()->SendMessage(WM_COMMAND, ID_VIEW3D_IMPORTMODEL);
  // The design hangs in the model under its file's name; the text file is
  // reported and left out.
  EXPECT_TRUE(Has("bracket.json"));
  EXPECT_TRUE(Has("Foot"));
  EXPECT_EQ(Names().size(), before + 3);
  EXPECT_NE(reported.find("notes.txt"), std::string::npos) << reported;
  ASSERT_EQ(Designs().size(), 1u);
  EXPECT_EQ(Designs()[0].path, design);
  EXPECT_EQ(Designs()[0].nodeCount, 3);
  EXPECT_EQ(Designs()[0].firstNode, int(before) + 1) << "behind the model's own nodes";

  // Opened again it lists the design; taken off the list it leaves the model.
  int listed = -1;
  AfxSetModalResponder([&](CWnd* dlg) -> INT_PTR {
    if (!dynamic_cast<CImportDesignDlg*>(dlg)) return IDCANCEL;
    auto* list = static_cast<CListBox*>(dlg->GetDlgItem(IDC_IMPORT_LIST));
    listed = list->GetCount();
    list->DeleteString(0);
    dlg->GetDlgItem(IDOK)->SendMessage(BM_CLICK);
    return IDOK;
  });
  View()->SendMessage(WM_COMMAND, ID_VIEW3D_IMPORTMODEL);
  EXPECT_EQ(listed, 1);
  EXPECT_FALSE(Has("Foot"));
  EXPECT_EQ(Names().size(), before);
  EXPECT_TRUE(Designs().empty());
}

TEST_F(ImportDesignTest, DesignsRecordedForThePageLoadWhenThePageIsShown) {
  const size_t before = Names().size();
  ImportedDesign recorded;
  recorded.path = design;
  recorded.page = int(Control()->GetPage());
  recorded.firstNode = 40;  // where a saved file had it
  recorded.nodeCount = 3;
  Designs().push_back(recorded);
  View()->OnPageSwitch(recorded.page);
  ASSERT_EQ(Designs().size(), 1u);
  EXPECT_TRUE(Designs()[0].loaded);
  EXPECT_TRUE(Has("Foot"));
  EXPECT_EQ(Names().size(), before + 3);
  EXPECT_EQ(Designs()[0].firstNode, int(before) + 1);
  // Shown again, a loaded design is not loaded twice.
  View()->OnPageSwitch(recorded.page);
  EXPECT_EQ(Names().size(), before + 3);
}

TEST_F(ImportDesignTest, TheTreePanelIsTheViewsPanelWindow) {
  CWnd* panel = View()->GetTreePanel();
  ASSERT_NE(panel, nullptr) << "a 3D view shows its model tab";
  auto* tree = dynamic_cast<INyxTree*>(panel);
  ASSERT_NE(tree, nullptr);
  EXPECT_TRUE(tree->IsTreeCreated());
  EXPECT_GT(tree->GetNumItems(TREE_MODELS), 0);
}

}  // namespace

namespace {

// Node numbers of the model tree and a design taken out of the model: the
// saved 3D states of its page lose its numbers and the numbers above it, and
// the designs above it, move down.
class DesignNumbersTest : public DocTest {
 protected:
  void SetUp() override {
    DocTest::SetUp();
    // Walk order: model 0, Plate 1, Slab 2, Fasteners 3, Bolt A 4, Shank A 5,
    // Bolt B 6, Shank B 7, Cover 8, Lid 9.
    Run("VIEW \"" + File("model.json", R"({"model": {"name": "M", "children": [
      {"type": "part", "name": "Plate", "children": [{"name": "Slab", "box": [0, 0, 0, 40, 30, 4]}]},
      {"type": "assembly", "name": "Fasteners", "children": [
        {"type": "part", "name": "Bolt A", "children": [{"name": "Shank A", "box": [5, 5, 4, 7, 7, 9]}]},
        {"type": "part", "name": "Bolt B", "children": [{"name": "Shank B", "box": [30, 5, 4, 32, 7, 9]}]}]},
      {"type": "part", "name": "Cover", "children": [{"name": "Lid", "box": [0, 0, 9, 40, 30, 10]}]}]}})") +
        "\"");
    ASSERT_TRUE(View() && View()->Is3DView());
    states = View()->GetViewStateMngr();
    ASSERT_NE(states, nullptr);
    designs = states->GetDesignList();
    ASSERT_NE(designs, nullptr);
    tree = View()->GetModelTreeInfo();
    ASSERT_NE(tree, nullptr);
  }
  uint32_t Node(const char* name) {
    CPanTreeInfo info;
    std::vector<PAN_EntityRef> nodes;
    Control()->GetModelTreeInfo(&info, &nodes);
    for (const PAN_EntityRef& r : nodes) {
      char text[256] = "";
      if (Control()->GetName(text, PAN_EntityRef(r.first, nullptr)) && std::string(text) == name)
        return uint32_t(r.first);
    }
    return 0;
  }
  int Index(const char* name) { return tree->GetIndexFromID(Node(name)); }
  // A saved 3D state of the page that hides the nodes at these numbers.
  CViewState3D* AddState(int page, std::initializer_list<uint32_t> hidden) {
    auto* s = new CViewState3D(states->GetProxy());
    for (uint32_t i : hidden) s->GetModelTreeState()->visibility[i] = 0;
    // The page lives in the record: give it through a write and a read.
    CPanMemoryStorage out(nullptr, -1, 0, 0x20000);
    s->Write(out);
    std::vector<uint8_t> bytes(out.GetBuffer(), out.GetBuffer() + out.GetBufferSize());
    bytes[10] = uint8_t(page);
    bytes[11] = bytes[12] = bytes[13] = 0;
    CPanMemoryStorage in(bytes.data(), (long)bytes.size(), 0, 0);
    EXPECT_GT(s->Read(in), 0);
    states->AddState(s);
    return s;
  }
  static std::vector<uint32_t> Hidden(CViewState3D* s) {
    std::vector<uint32_t> v;
    for (const auto& [index, visible] : s->GetModelTreeState()->visibility) v.push_back(index);
    return v;
  }
  CViewStateMngr* states = nullptr;
  std::vector<ImportedDesign>* designs = nullptr;
  C3DModelTreeInfo* tree = nullptr;
};

TEST_F(DesignNumbersTest, NodesAreNumberedInWalkOrderFromTheModel) {
  EXPECT_EQ(tree->GetNodeCount(), 10);
  EXPECT_EQ(Index("Plate"), 1);
  EXPECT_EQ(Index("Fasteners"), 3);
  EXPECT_EQ(Index("Shank B"), 7);
  EXPECT_EQ(Index("Lid"), 9);
  EXPECT_EQ(tree->GetIDFromIndex(8), Node("Cover"));
}

TEST_F(DesignNumbersTest, ATakenOutDesignLeavesTheStatesAndMovesWhatLiesAbove) {
  // Two designs as imports leave them: the fasteners and the cover.
  designs->push_back({1, 0, "fasteners.json", 3, true, 5});
  designs->push_back({1, 0, "cover.json", 8, true, 2});
  uint32_t fasteners = Node("Fasteners"), cover = Node("Cover");
  CViewState3D* here = AddState(1, {2, 5, 8});
  CViewState3D* other = AddState(2, {5, 8});
  EXPECT_FALSE(states->RemoveImportedDesign(Node("Plate"), 1)) << "no design starts there";
  EXPECT_FALSE(states->RemoveImportedDesign(fasteners, 2)) << "not a design of that page";

  ASSERT_TRUE(states->RemoveImportedDesign(fasteners, 1));
  EXPECT_EQ(Node("Bolt A"), 0u) << "out of the model";
  ASSERT_EQ(designs->size(), 1u);
  EXPECT_EQ(designs->front().path, "cover.json");
  EXPECT_EQ(designs->front().firstNode, 3);
  EXPECT_EQ(Index("Cover"), 3);
  EXPECT_EQ(Hidden(here), (std::vector<uint32_t>{2, 3})) << "5 went with the design, 8 moved down";
  EXPECT_EQ(Hidden(other), (std::vector<uint32_t>{5, 8})) << "another page keeps its numbers";

  EXPECT_TRUE(states->RemoveImportedDesign(cover, 1));
  EXPECT_TRUE(designs->empty());
  EXPECT_EQ(tree->GetNodeCount(), 3);
}

}  // namespace

