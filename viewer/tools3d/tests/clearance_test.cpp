// The clearance bar over cubes and over the bolted plate in a real engine
// window: the pair within the clearance, the result text, Stop, the CSV
// export read back by Python's csv module, sets picked in the view, the
// Delete key and the set buttons, the pair shown and the view put back,
// the options dialog and the display unit.
#include "PictureCheck.h"
#include "model3d_fixture.h"

#include <Tool3DDialogs.h>
#include <afxcmn.h>
#include <afxlistnotify.h>
#include <afxresponder.h>

#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

namespace {

// What view states ask of the view: its engine control.
class CControlProxy : public CNullViewStateProxy {
 public:
  CDOLVControl* GetControl() override { return control; }
  BOOL ResolveDmsFile(std::string&, DWORD) override { return FALSE; }
  CDOLVControl* control = nullptr;
};

class CNamedView : public CFakeView3D {
 public:
  std::string GetNodeName(int id) override {
    char name[256] = "";
    control->GetName(name, PAN_EntityRef(uint32_t(id), nullptr));
    return name;
  }
  IPanViewStateProxy* GetViewStateProxy() override {
    proxy.control = control;
    return &proxy;
  }
  // What the bar tells the view about picking and the model tree, in order.
  void NotifyToolActive(BOOL active) override { calls.push_back(active ? "tool on" : "tool off"); }
  void EnableViewSelection(BOOL on) override { calls.push_back(on ? "select on" : "select off"); }
  int EndSnap(BOOL repaint) override {
    if (recordSnaps) calls.push_back(repaint ? "stop snap" : "stop snap quietly");
    return 1;
  }
  void RefreshModelTree(BOOL rebuild, BOOL state, BOOL panel, int resync, int selection, BOOL display) override {
    calls.push_back("tree " + std::to_string(rebuild) + std::to_string(state) + std::to_string(panel) +
                    std::to_string(resync) + std::to_string(selection) + std::to_string(display));
  }
  BOOL PostToView(UINT message, WPARAM w, LPARAM) override {
    posted.emplace_back(message, w);
    return TRUE;
  }
  CControlProxy proxy;
  std::vector<std::string> calls;
  bool recordSnaps = false;
  std::vector<std::pair<UINT, WPARAM>> posted;
};

// A pick in the view: the node hit.
class CPick : public CSnap {
 public:
  explicit CPick(uint32_t node) {
    m_bHit = true;
    m_hit = {int32_t(node), 0};
  }
  bool HitTest(int, int, UINT) override { return false; }
};

class ClearanceBarTest : public Model3DTest {
 protected:
  void TearDown() override {
    DestroyTool(bar);
    Model3DTest::TearDown();
  }
  // Two cubes, the second where boxB puts it, and a third far off.
  void Open(const char* boxB) {
    const fs::path file = dir / "pair.json";
    std::ofstream(file) << R"({"model": {"name": "Pair", "children": [
      {"type": "part", "name": "Left, front", "children": [{"type": "body", "name": "A", "box": [0, 0, 0, 1, 1, 1]}]},
      {"type": "part", "name": "Far", "children": [{"type": "body", "name": "F", "box": [20, 0, 0, 21, 1, 1]}]},
      {"type": "part", "name": "Right \"R\"", "children": [{"type": "body", "name": "B", "box": )"
                        << boxB << "}]}]}}";
    control.SetFile(file.c_str());
    ASSERT_EQ(control.GetError(), 0);
    CPanTreeInfo info;
    nodes.clear();
    control.GetModelTreeInfo(&info, &nodes);
    MakeBar();
  }
  void MakeBar() {
    AfxGetApp()->WriteProfileString("Options", "AnimatedTransitionDuration", "0");
    named.control = &control;
    named.selector = selector;
    named.tree = tree;
    bar = new C3DClearanceDlg(&named);
    ASSERT_EQ(bar->CreateBar(&parent, 0), 1);
  }
  void Click(UINT id) { bar->SendMessage(WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0); }
  void Pick(uint32_t node, bool controlDown) {
    CPick pick(node);
    NyxTest_SetKeyDown(VK_CONTROL, controlDown);
    bar->SendMessage(WM_NYX_SNAP3D, 0, reinterpret_cast<LPARAM>(&pick));
    NyxTest_SetKeyDown(VK_CONTROL, FALSE);
  }
  std::vector<uint32_t> Set(int set) {
    std::vector<uint32_t> ids;
    for (const ClearanceSetItem& i : bar->m_set[set]) ids.push_back(i.nID);
    return ids;
  }
  std::vector<std::string> Listed(UINT id) {
    auto* list = static_cast<CListBox*>(bar->GetDlgItem(id));
    std::vector<std::string> names;
    for (int i = 0; i < list->GetCount(); ++i) {
      CString text;
      list->GetText(i, text);
      names.push_back(std::string(text));
    }
    return names;
  }
  void Run(double clearance) {
    bar->SetDlgItemText(IDC_CLEARANCE_VALUE, std::to_string(clearance).c_str());
    bar->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_CLEARANCE_RUN, BN_CLICKED), 0);
  }
  CString Text() {
    CString t;
    bar->GetDlgItemText(IDC_CLEARANCE_TEXT, t);
    return t;
  }
  CNamedView named;
  C3DClearanceDlg* bar = nullptr;
};

}  // namespace

TEST_F(ClearanceBarTest, TwoCubesHalfApartGiveOnePairWithinAClearanceOfOne) {
  Open("[1.5, 0, 0, 2.5, 1, 1]");
  EXPECT_EQ(bar->GetScope(), 1);
  Run(1);
  ASSERT_EQ(bar->GetResults().size(), 1u);
  EXPECT_EQ(std::string(Text()), "1 pairs found.");
  auto* list = static_cast<CListCtrl*>(bar->GetDlgItem(IDC_CLEARANCE_RESULTS));
  ASSERT_EQ(list->GetItemCount(), 1);
  EXPECT_EQ(std::string(list->GetItemText(0, 0)), "Left, front");
  EXPECT_TRUE(bar->GetDlgItem(IDC_CLEARANCE_EXPORT)->IsWindowEnabled());
  EXPECT_TRUE(bar->GetDlgItem(IDC_CLEARANCE_OPTIONS)->IsWindowEnabled());
  bar->ShowResultPair(0);
  ASSERT_EQ(bar->GetOverlay().size(), 2u) << "the line between the closest points";
  EXPECT_DOUBLE_EQ(bar->GetOverlay()[1].x - bar->GetOverlay()[0].x, 0.5);
  // Any pair of facing points is closest; three lines for a positive distance.
  const std::string shown(Text());
  EXPECT_EQ(shown.substr(0, 52), "Minimum distance = 0.500000\r\nFirst point: (1.000000,");
  EXPECT_NE(shown.find("\r\nSecond point: (1.500000, "), std::string::npos);
  EXPECT_EQ(shown.substr(shown.size() - 4), ")\r\n ");

  bar->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_CLEARANCE_RESET, BN_CLICKED), 0);
  Run(0.25);
  EXPECT_TRUE(bar->GetResults().empty());
  EXPECT_EQ(std::string(Text()), "No interference found.");
  EXPECT_FALSE(bar->GetDlgItem(IDC_CLEARANCE_EXPORT)->IsWindowEnabled());
}

// A touching pair and an apart pair: nine fields in every row, the names
// with their comma and quotes whole.
TEST_F(ClearanceBarTest, TheCsvExportHasNineFieldsInEveryRow) {
  Open("[0.5, 0.25, 0.25, 1.5, 0.75, 0.75]");
  Run(0);
  ASSERT_EQ(bar->GetResults().size(), 1u);
  bar->ShowResultPair(0);
  EXPECT_TRUE(bar->GetOverlay().empty()) << "no distance line for a touching pair";
  EXPECT_FALSE(bar->GetCrossings().empty()) << "where the two surfaces cross";
  const fs::path csv = dir / "results.csv";
  ASSERT_TRUE(bar->ExportResults(csv.c_str()));
  std::ifstream in(csv);
  std::stringstream text;
  text << in.rdbuf();
  const std::string written = text.str();
  EXPECT_EQ(written.substr(0, written.find('\n') + 1),
            "First Entity,Second Entity,Minimum Distance,Pt1 X,Pt1 Y,Pt1 Z,Pt2 X,Pt2 Y,Pt2 Z\n");
  const std::string row = "\"Left, front\",\"Right \"\"R\"\"\",0.000000,";
  EXPECT_EQ(written.substr(written.find('\n') + 1, row.size()), row);
  EXPECT_EQ(written.substr(written.size() - 4), ",,,\n") << "no second point for a touching pair";
  if (std::system("/usr/bin/python3 -c 'import csv' 2>/dev/null") != 0) GTEST_SKIP() << "python3 missing";
  const fs::path out = dir / "fields.txt";
  const std::string command = "/usr/bin/python3 -c \"import csv,sys; rows=list(csv.reader(open(sys.argv[1]))); "
                              "print([len(r) for r in rows], rows[1][0], rows[1][1])\" " +
                              csv.string() + " > " + out.string();
  ASSERT_EQ(std::system(command.c_str()), 0);
  std::ifstream result(out);
  std::string line;
  std::getline(result, line);
  EXPECT_EQ(line, "[9, 9] Left, front Right \"R\"");
}

// Messages waiting for the bar are handled while the engine reports pairs:
// closing is refused and the export does nothing until the check is done.
TEST_F(ClearanceBarTest, WhileACheckRunsTheBarStaysAndExportsNothing) {
  Open("[1.5, 0, 0, 2.5, 1, 1]");
  NyxTest_ClearMessageBoxLog();
  int fileDialogs = 0;
  AfxSetModalResponder([&](CWnd*) -> INT_PTR {
    ++fileDialogs;
    return IDCANCEL;
  });
  bar->PostMessage(WM_COMMAND, MAKEWPARAM(IDC_CLEARANCE_CLOSE, BN_CLICKED), 0);
  bar->PostMessage(WM_COMMAND, MAKEWPARAM(IDC_CLEARANCE_EXPORT, BN_CLICKED), 0);
  Run(1);
  AfxSetModalResponder({});
  ASSERT_TRUE(bar->GetSafeHwnd());
  ASSERT_EQ(NyxTest_MessageBoxLog().size(), 1u);
  EXPECT_EQ(NyxTest_MessageBoxLog()[0].text, "Please stop the tests before closing this window");
  EXPECT_EQ(fileDialogs, 0);
  EXPECT_EQ(bar->GetResults().size(), 1u);
  bar->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_CLEARANCE_CLOSE, BN_CLICKED), 0);
  EXPECT_FALSE(bar->GetSafeHwnd()) << "an idle bar closes";
}

// Picks fill the active set as its items cover each other: an assembly
// takes the place of the bodies below it, a covered pick opens the ancestor
// menu and leaves the set, an ancestor level replaces the covering item,
// and only a Control pick of the item itself removes it.
TEST_F(ClearanceBarTest, PicksInTheViewAndAncestorLevelsEditTheActiveSet) {
  MakeBar();
  bar->SetScope(4);
  EXPECT_EQ(bar->m_nActiveSet, 1);
  EXPECT_TRUE(bar->IsDlgButtonChecked(IDC_CLEARANCE_PICK1));
  const uint32_t shank = Node("Shank"), head = Node("Head"), fasteners = Node("Fasteners"), bolt = Node("Bolt 1");
  Pick(shank, false);
  EXPECT_EQ(Set(0), std::vector<uint32_t>{shank});
  EXPECT_EQ(bar->m_set[0][0].nType, 4u) << "a body";
  ASSERT_TRUE(bar->ToggleSetItem({fasteners, 0, 0}, false));
  EXPECT_EQ(Set(0), std::vector<uint32_t>{fasteners}) << "the assembly replaces the body below it";
  EXPECT_EQ(Listed(IDC_CLEARANCE_SET1), std::vector<std::string>{"Fasteners"});

  named.menus.clear();
  Pick(head, false);
  EXPECT_EQ(Set(0), std::vector<uint32_t>{fasteners}) << "a covered pick adds nothing";
  ASSERT_EQ(named.menus.size(), 1u);
  EXPECT_EQ(named.menus[0], (std::pair<int, int>(1, int(fasteners)))) << "the ancestor menu of the covering item";
  bar->SelectAncestorLevel(1);
  EXPECT_EQ(Set(0), std::vector<uint32_t>{bolt}) << "the head's part in place of the assembly";

  Pick(head, true);
  EXPECT_EQ(Set(0), std::vector<uint32_t>{bolt}) << "a Control pick below an item removes nothing";
  ASSERT_TRUE(bar->ToggleSetItem({bolt, 0, 3}, true));
  EXPECT_TRUE(Set(0).empty()) << "a Control pick of the item removes it";
  EXPECT_TRUE(Listed(IDC_CLEARANCE_SET1).empty());
}

// The pick buttons switch the active set; Delete removes the selected
// entries of the active set's list and CLEAR empties a set; Run needs both
// sets in set-to-set scope.
TEST_F(ClearanceBarTest, PickButtonsDeleteKeyAndClearEditTheSets) {
  MakeBar();
  bar->SetScope(4);
  const uint32_t plate = Node("Slab"), shank = Node("Shank"), head = Node("Head");
  Pick(plate, false);
  Pick(shank, false);
  EXPECT_FALSE(bar->GetDlgItem(IDC_CLEARANCE_RUN)->IsWindowEnabled()) << "the second set is empty";
  Click(IDC_CLEARANCE_PICK2);
  EXPECT_EQ(bar->m_nActiveSet, 2);
  EXPECT_FALSE(bar->IsDlgButtonChecked(IDC_CLEARANCE_PICK1));
  EXPECT_TRUE(bar->IsDlgButtonChecked(IDC_CLEARANCE_PICK2));
  EXPECT_FALSE(bar->GetDlgItem(IDC_CLEARANCE_CLEAR1)->IsWindowEnabled());
  Pick(head, false);
  EXPECT_EQ(Set(1), std::vector<uint32_t>{head});
  EXPECT_TRUE(bar->GetDlgItem(IDC_CLEARANCE_RUN)->IsWindowEnabled());

  // Delete in the first list does nothing while the second set is active.
  auto* first = static_cast<CListBox*>(bar->GetDlgItem(IDC_CLEARANCE_SET1));
  auto deleteKey = [&](CListBox* list) {
    bar->SendMessage(WM_VKEYTOITEM, MAKEWPARAM(VK_DELETE, 0), reinterpret_cast<LPARAM>(list->GetSafeHwnd()));
  };
  first->SetSel(0, TRUE);
  deleteKey(first);
  EXPECT_EQ(Set(0).size(), 2u);
  Click(IDC_CLEARANCE_PICK1);
  first->SetSel(-1, FALSE);
  first->SetSel(0, TRUE);
  const uint32_t deleted = uint32_t(first->GetItemData(0));
  deleteKey(first);
  ASSERT_EQ(Set(0).size(), 1u);
  EXPECT_NE(Set(0)[0], deleted);
  EXPECT_EQ(Listed(IDC_CLEARANCE_SET1).size(), 1u);

  Click(IDC_CLEARANCE_CLEAR2);
  EXPECT_TRUE(Set(1).empty());
  EXPECT_EQ(Set(0).size(), 1u) << "CLEAR empties its own set only";
  EXPECT_EQ(bar->m_nActiveSet, 1);
  EXPECT_FALSE(bar->GetDlgItem(IDC_CLEARANCE_RUN)->IsWindowEnabled());
}

// The active set's pick button shows the active picture, the other the
// inactive one.
TEST_F(ClearanceBarTest, PickButtonsShowWhichSetIsActive) {
  MakeBar();
  bar->SetScope(4);
  ASSERT_EQ(bar->m_nActiveSet, 1);
  EXPECT_TRUE(ShowsPicture(bar, IDC_CLEARANCE_PICK1, 1078));
  EXPECT_TRUE(ShowsPicture(bar, IDC_CLEARANCE_PICK2, 1083));
  Click(IDC_CLEARANCE_PICK2);
  EXPECT_TRUE(ShowsPicture(bar, IDC_CLEARANCE_PICK1, 1083));
  EXPECT_TRUE(ShowsPicture(bar, IDC_CLEARANCE_PICK2, 1078));
}

// Help on the bar is the topic of its template.
TEST_F(ClearanceBarTest, HelpShowsTheBarsTopic) {
  MakeBar();
  EXPECT_EQ(app->PressHelp(bar), (std::vector<UINT>{IDD_CLEARANCE}));
}

// The pair shown: zoomed onto, the rest of the model hidden, the pair
// see-through; the options dialog hides the pair instead and stores the
// options; Reset puts back the view the first run started from.
TEST_F(ClearanceBarTest, ThePairShownAndTheOptionsChangeTheViewUntilReset) {
  Open("[1.5, 0, 0, 2.5, 1, 1]");
  const uint32_t a = Node("A"), b = Node("B"), far = Node("F");
  const uint32_t left = Node("Left, front"), right = Node("Right \"R\"");
  tagPAN_Rect before{};
  control.GetViewExtents(before);
  const double opaque = control.GetTranslucency(PAN_EntityRef(left, nullptr));
  // The pair's bodies are shaded with outlines before the tool runs.
  for (uint32_t id : {left, right}) control.SetDisplayMode(0x11, PAN_EntityRef(id, nullptr), TRUE);
  Run(1);
  ASSERT_EQ(bar->GetResults().size(), 1u);
  ASSERT_TRUE(bar->GetSavedViewState());
  auto* list = static_cast<CListCtrl*>(bar->GetDlgItem(IDC_CLEARANCE_RESULTS));
  list->SetItemState(0, LVIS_SELECTED, LVIS_SELECTED);
  NMLISTVIEW changed{};
  changed.hdr.hwndFrom = list->GetSafeHwnd();
  changed.hdr.idFrom = IDC_CLEARANCE_RESULTS;
  changed.hdr.code = LVN_ITEMCHANGED;
  changed.uNewState = LVIS_SELECTED;
  bar->SendMessage(WM_NOTIFY, IDC_CLEARANCE_RESULTS, LPARAM(&changed.hdr));
  EXPECT_FALSE(control.GetVisible(PAN_EntityRef(far, nullptr))) << "the rest is hidden";
  EXPECT_TRUE(control.GetVisible(PAN_EntityRef(a, nullptr)));
  EXPECT_DOUBLE_EQ(control.GetTranslucency(PAN_EntityRef(left, nullptr)), 0.5) << "the pair is see-through";
  EXPECT_EQ(control.GetDisplayMode(PAN_EntityRef(right, nullptr)), 0x20001u);
  EXPECT_EQ(bar->GetShownPair().size(), 2u);
  tagPAN_Rect zoomed{};
  control.GetViewExtents(zoomed);
  EXPECT_LT(zoomed.max.x - zoomed.min.x, before.max.x - before.min.x) << "zoomed onto the pair";

  int dialogs = 0;
  AfxSetModalResponder([&](CWnd* dlg) -> INT_PTR {
    ++dialogs;
    EXPECT_TRUE(dlg->IsDlgButtonChecked(IDC_CLEARANCEOPT_PAIRTRANSP));
    dlg->CheckRadioButton(IDC_CLEARANCEOPT_PAIROPAQUE, IDC_CLEARANCEOPT_PAIRHIDE, IDC_CLEARANCEOPT_PAIRHIDE);
    dlg->CheckDlgButton(IDC_CLEARANCEOPT_ZOOMTO, 0);
    dlg->GetDlgItem(IDOK)->SendMessage(BM_CLICK);
    return IDOK;
  });
  Click(IDC_CLEARANCE_OPTIONS);
  AfxSetModalResponder({});
  EXPECT_EQ(dialogs, 1);
  EXPECT_EQ(bar->m_nPairDisplay, 2);
  EXPECT_EQ(bar->m_nZoomToPair, 0);
  EXPECT_EQ(AfxGetApp()->GetProfileInt("Options", "INTERFERCHECKOPTSPAIR", -1), 2);
  EXPECT_EQ(AfxGetApp()->GetProfileInt("Options", "INTERFERCHECKZOOMTO", -1), 0);
  EXPECT_FALSE(control.GetVisible(PAN_EntityRef(left, nullptr))) << "the pair hidden";
  EXPECT_TRUE(bar->GetShownPair().empty());
  EXPECT_DOUBLE_EQ(control.GetTranslucency(PAN_EntityRef(left, nullptr)), opaque)
      << "the earlier pair display is undone first";

  Click(IDC_CLEARANCE_RESET);
  EXPECT_FALSE(bar->GetSavedViewState());
  for (uint32_t id : {far, left, right}) EXPECT_TRUE(control.GetVisible(PAN_EntityRef(id, nullptr))) << id;
  tagPAN_Rect after{};
  control.GetViewExtents(after);
  EXPECT_NEAR(after.max.x - after.min.x, before.max.x - before.min.x, 1e-9) << "the view as it was";
  for (uint32_t id : {left, right})
    EXPECT_EQ(control.GetDisplayMode(PAN_EntityRef(id, nullptr)) & 0xC03Fu, 0x11u) << "outlines kept on " << id;
}

// The bar holds the picking while it is open and the view's own selection
// while results stand; Reset and closing give both back, the model tree read
// again after the view is restored.
TEST_F(ClearanceBarTest, TheViewsPickingIsTakenWhileResultsStandAndGivenBack) {
  Open("[1.5, 0, 0, 2.5, 1, 1]");
  using V = std::vector<std::string>;
  EXPECT_EQ(named.calls, (V{"tool off", "tool on"})) << "the scope all-to-all is applied first";
  named.calls.clear();
  Run(1);
  ASSERT_EQ(bar->GetResults().size(), 1u);
  EXPECT_EQ(named.calls, (V{"select off"}));
  named.calls.clear();
  Click(IDC_CLEARANCE_RESET);
  EXPECT_EQ(named.calls, (V{"tree 100101", "select on"}));
  Run(1);
  named.calls.clear();
  named.recordSnaps = true;
  bar->DestroyWindow();
  EXPECT_EQ(named.calls, (V{"stop snap", "tool off", "tree 100101", "select on", "tool off", "stop snap"}))
      << "the picks end with the holder, and snapping stops once more when all is released";
  ASSERT_FALSE(named.posted.empty());
  EXPECT_EQ(named.posted.back(), (std::pair<UINT, WPARAM>(WM_NYX_CLEARANCE_CLOSED, 1)));
}

// The clearance is typed in the display unit and sent in the document's
// (inches here); results show in the display unit.
TEST_F(ClearanceBarTest, TheDisplayUnitConvertsTheClearanceShownAndTheResults) {
  Open("[1.5, 0, 0, 2.5, 1, 1]");
  bar->SetDlgItemText(IDC_CLEARANCE_VALUE, "1");
  bar->ChangeDisplayUnit(2);
  EXPECT_EQ(bar->GetDisplayUnit(), 2);
  EXPECT_DOUBLE_EQ(bar->m_dClearance, 25.4);
  Run(6.35);  // a quarter inch: the pair half an inch apart is not within it
  EXPECT_TRUE(bar->GetResults().empty());
  Click(IDC_CLEARANCE_RESET);
  Run(25.4);
  ASSERT_EQ(bar->GetResults().size(), 1u);
  bar->ShowResultPair(0);
  EXPECT_EQ(std::string(Text()).substr(0, 29), "Minimum distance = 12.700000\r");
}
