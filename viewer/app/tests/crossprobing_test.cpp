// Cross-probing and entity search through the whole program: the example
// design's schematic, board and the board's 3D model in windows of their
// own, a group started from the schematic with the cross-probe dialog, a
// pick in the schematic shown on the board and in the model, a part picked
// in the model shown on the board, and the board's entity search with its
// export.
#include <CrossProbe.h>
#include <CrossProbeManager.h>
#include <CrossProbeTarget.h>
#include <EcadLogic.h>
#include <EcadSelector.h>
#include <EntitySearch.h>
#include <NyxApp.h>
#include <NyxView.h>
#include <NyxViewCrossProbe.h>
#include <NyxViewEcad.h>
#include <gdi/gdiextra.h>
#include <gdi/gdifuncs.h>
#include <viewcore/ecadkeys.h>

#include "doc_fixture.h"

namespace nyxtest {
namespace {

const std::string kExamples = std::string(NYX_SOURCE_DIR) + "/examples/";

class CrossProbingTest : public DocTest {
 protected:
  void PumpAll() {
    MSG m;
    while (::PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) {
      ::TranslateMessage(&m);
      ::DispatchMessage(&m);
    }
  }
  // The schematic in the first window, the board in a second one.
  void OpenBoth() {
    Run("VIEW \"" + kExamples + "amp_schematic.json\"");
    schematic = View();
    Run("CHILD NEW");
    Run("VIEW \"" + kExamples + "amp_board.json\"");
    board = View();
    ASSERT_TRUE(schematic && board && schematic != board);
    ASSERT_TRUE(schematic->IsCrossProbeCapable() && board->IsCrossProbeCapable());
  }
  // The group of every open window, started from the schematic.
  void StartGroup() {
    AfxSetModalResponder([&](CWnd* w) -> INT_PTR {
      auto* dialog = dynamic_cast<CCrossProbeDlg*>(w);
      if (!dialog) return IDCANCEL;
      offered = dialog->GetList().GetItemCount();
      dialog->GetDlgItem(IDC_CROSSPROBE_FILES_OK)->SendMessage(BM_CLICK);
      return IDOK;
    });
    schematic->SendMessage(WM_COMMAND, ID_FILE_ECAD_CROSSPROBE);
    PumpAll();
  }
  // Picks the schematic's entity at a world point.
  void PickInSchematic(double x, double y) {
    tagPAN_Point at{x, y, 0};
    schematic->GetEcadLogic()->WorldToClient(at);
    schematic->PickEcadEntity(0, int(at.x), int(at.y));
    PumpAll();
  }
  // The names of the model's selected nodes.
  static std::vector<std::string> SelectedNames(CNyxView* view) {
    std::vector<std::string> names;
    CDOLVControl* control = view->GetViewControl();
    for (uint32_t id : control->GetSelectedIds()) {
      char name[256] = {};
      control->GetName(name, PAN_EntityRef(id, nullptr));
      names.push_back(name);
    }
    return names;
  }
  CNyxView* schematic = nullptr;
  CNyxView* board = nullptr;
  int offered = 0;
};

TEST_F(CrossProbingTest, APickInTheSchematicIsShownOnTheBoardPage) {
  OpenBoth();
  app->WriteProfileInt("ECAD", "ECAD_CROSSPROBE_AUTOMATIC", 1);
  std::vector<std::string> rows;
  AfxSetModalResponder([&](CWnd* w) -> INT_PTR {
    auto* dialog = dynamic_cast<CCrossProbeDlg*>(w);
    if (!dialog) return IDCANCEL;
    for (int i = 0; i < dialog->GetList().GetItemCount(); ++i) rows.push_back((LPCSTR)dialog->GetList().GetItemText(i, 0));
    dialog->GetDlgItem(IDC_CROSSPROBE_FILES_OK)->SendMessage(BM_CLICK);
    return IDOK;
  });
  schematic->SendMessage(WM_COMMAND, ID_FILE_ECAD_CROSSPROBE);
  PumpAll();
  EXPECT_EQ(rows.size(), 2u) << "both open documents offered";
  CCrossProbeManager* manager = app->GetCrossProbeManager();
  ASSERT_TRUE(manager->IsRegistered(schematic) && manager->IsRegistered(board));
  ASSERT_NE(board->GetCrossProbingWindow(), nullptr);
  ASSERT_NE(schematic->GetCrossProbingWindow(), nullptr);

  // Pick U12 in the schematic.
  CEcadLogic* logic = schematic->GetEcadLogic();
  ASSERT_NE(logic, nullptr);
  tagPAN_Point at{75, 40, 0};
  logic->WorldToClient(at);
  schematic->PickEcadEntity(0, int(at.x), int(at.y));
  ASSERT_EQ(schematic->GetEcadSelector()->GetCount(), 1u);
  PumpAll();

  CEcadLogic* boardLogic = board->GetEcadLogic();
  ASSERT_NE(boardLogic, nullptr);
  EXPECT_EQ(boardLogic->GetPage(), 1) << "the design's board page";
  const auto& occurrences = board->GetCrossProbingWindow()->GetTarget()->GetOccurrences();
  ASSERT_EQ(occurrences.size(), 1u);
  EXPECT_EQ(occurrences[0].label, "Board: U12");
  CEcadSelector* selector = board->GetEcadSelector();
  ASSERT_EQ(selector->GetCount(), 1u);
  EXPECT_EQ(selector->GetSelection().front()->GetName(), "U12");
  EXPECT_TRUE(schematic->GetEcadSelector()->GetCount() == 1) << "no echo back to the schematic";

  // The board drawn: U12's outline in the highlight colour.
  std::string png = (dir / "board.png").string();
  HWND engine = boardLogic->GetControlWindow();
  ASSERT_TRUE(GdiRenderWindowToPng(engine, png.c_str()));
  HBITMAP picture = GdiRenderWindow(engine);
  HDC dc = ::CreateCompatibleDC(nullptr);
  HGDIOBJ old = ::SelectObject(dc, picture);
  tagPAN_Point edge{28, 20, 0};  // the left edge of U12's outline
  boardLogic->WorldToClient(edge);
  int yellow = 0;
  for (int dx = -2; dx <= 2; ++dx)
    if (::GetPixel(dc, int(edge.x) + dx, int(edge.y)) == RGB(255, 255, 0)) ++yellow;
  ::SelectObject(dc, old);
  ::DeleteDC(dc);
  ::DeleteObject(picture);
  EXPECT_GT(yellow, 0) << "see " << png;
}

TEST_F(CrossProbingTest, TheBoardsThreeDModelShowsPicksOfTheOthersAndSendsItsOwn) {
  OpenBoth();
  Run("CHILD NEW");
  Run("VIEW \"" + kExamples + "amp_board3d.json\"");
  CNyxView* model = View();
  ASSERT_TRUE(model && model != board && model->Is3DView());
  ASSERT_TRUE(model->IsCrossProbeCapable()) << "the 3D model of a board";
  app->WriteProfileInt("ECAD", "ECAD_CROSSPROBE_AUTOMATIC", 1);
  StartGroup();
  EXPECT_EQ(offered, 3);
  CCrossProbeManager* manager = app->GetCrossProbeManager();
  ASSERT_TRUE(manager->IsRegistered(model));
  CCrossProbingDlg* window = model->GetCrossProbingWindow();
  ASSERT_NE(window, nullptr);
  auto* types = static_cast<CComboBox*>(window->GetDlgItem(IDC_CROSSPROBE_TYPE));
  ASSERT_EQ(types->GetCount(), 1);
  CString shown;
  types->GetLBText(0, shown);
  EXPECT_EQ(shown, "PCB 3D View") << "the model's one representation";

  // U12 picked in the schematic: the model selects its part of that name.
  PickInSchematic(75, 40);
  ASSERT_EQ(schematic->GetEcadSelector()->GetCount(), 1u);
  const auto& occurrences = window->GetTarget()->GetOccurrences();
  ASSERT_EQ(occurrences.size(), 1u);
  EXPECT_EQ(occurrences[0].label, "Model: U12:A") << "the schematic's instance with its gate";
  EXPECT_EQ(SelectedNames(model), (std::vector<std::string>{"U12"}));
  EXPECT_EQ(board->GetEcadSelector()->GetSelection().front()->GetName(), "U12") << "the board follows too";
  // The model zooms to the part (8 by 10 of the board's 60 by 40).
  tagPAN_Rect extents{};
  model->GetEcadLogic()->GetViewExtents(extents);
  EXPECT_LT(extents.max.x - extents.min.x, 20);
  EXPECT_LT(extents.max.y - extents.min.y, 15);
  std::string png = (dir / "model.png").string();
  EXPECT_TRUE(GdiRenderWindowToPng(model->GetViewControl()->GetHwnd(), png.c_str()));
  // [ECAD] ECAD_CROSSPROBE_ZOOM 2: the part chosen again shows the whole board.
  app->WriteProfileInt("ECAD", "ECAD_CROSSPROBE_ZOOM", 2);
  window->GetTarget()->OnSelectionChange(occurrences[0]);
  model->GetEcadLogic()->GetViewExtents(extents);
  EXPECT_GE(extents.max.x - extents.min.x, 60 - 1e-6);
  EXPECT_GE(extents.max.y - extents.min.y, 40 - 1e-6);
  app->WriteProfileInt("ECAD", "ECAD_CROSSPROBE_ZOOM", 1);

  // A gate after the instance still finds its part; a net has no part in
  // the model: nothing listed, the selection emptied.
  auto* target = dynamic_cast<CCrossProbeTarget*>(window->GetTarget());
  ASSERT_NE(target, nullptr);
  std::vector<uint32_t> gate;
  EXPECT_TRUE(target->Find3DNodes(ECAD_ENTITY_TYPE_COMPINST, std::string("U12") + ECAD_CROSSPROBE_DELIMITER + "A", gate));
  EXPECT_EQ(gate.size(), 1u);
  target->Reset(false);
  target->AddEntries("AMP", 3, ECAD_ENTITY_TYPE_NET, "OUT");
  EXPECT_TRUE(target->GetOccurrences().empty());
  EXPECT_TRUE(SelectedNames(model).empty());

  // R7 picked in the model goes to the board and the schematic.
  std::vector<uint32_t> r7;
  ASSERT_TRUE(target->Find3DNodes(ECAD_ENTITY_TYPE_COMPINST, "R7", r7));
  ASSERT_EQ(r7.size(), 1u);
  CDOLVControl* control = model->GetViewControl();
  control->SelectEntity(2, PAN_EntityRef(r7[0], nullptr));
  model->OnControlNotify(control, PAN_CTLN_PICKDONE, 0, 0);
  PumpAll();
  ASSERT_EQ(board->GetEcadSelector()->GetCount(), 1u);
  EXPECT_EQ(board->GetEcadSelector()->GetSelection().front()->GetName(), "R7");
  const auto& onBoard = board->GetCrossProbingWindow()->GetTarget()->GetOccurrences();
  ASSERT_EQ(onBoard.size(), 1u);
  EXPECT_EQ(onBoard[0].label, "Board: R7");
  const auto& onSheet = schematic->GetCrossProbingWindow()->GetTarget()->GetOccurrences();
  ASSERT_EQ(onSheet.size(), 1u);
  EXPECT_EQ(onSheet[0].label, "Input: R7") << "a component without a gate";
  ASSERT_EQ(schematic->GetEcadSelector()->GetCount(), 1u);
  EXPECT_EQ(schematic->GetEcadSelector()->GetSelection().front()->GetName(), "R7");
  EXPECT_EQ(SelectedNames(model), (std::vector<std::string>{"R7"})) << "no echo back into the model";
}

// Moving the document window brings its cross-probing window back inside
// the view it probes for.
TEST_F(CrossProbingTest, TheProbingWindowFollowsItsDocumentWindow) {
  OpenBoth();
  StartGroup();
  CCrossProbingDlg* probing = board->GetCrossProbingWindow();
  ASSERT_NE(probing, nullptr);
  auto* child = dynamic_cast<CMDIChildWnd*>(board->GetParentFrame());
  ASSERT_NE(child, nullptr);
  child->MDIRestore();
  child->MoveWindow(0, 0, 600, 400);
  CRect inside, at;
  board->GetWindowRect(&inside);
  probing->GetWindowRect(&at);
  ASSERT_LT(at.Width(), inside.Width());
  ASSERT_LT(at.Height(), inside.Height());
  // The window moves away from its probing window.
  child->MoveWindow(200, 150, 600, 400);
  board->GetWindowRect(&inside);
  probing->GetWindowRect(&at);
  EXPECT_GE(at.left, inside.left);
  EXPECT_GE(at.top, inside.top);
  EXPECT_LE(at.right, inside.right);
  EXPECT_LE(at.bottom, inside.bottom);
}

TEST_F(CrossProbingTest, TheBoardsEntitySearchFindsAndExports) {
  OpenBoth();
  CEntitySearchDlg sheet(Frame(), board);
  ASSERT_TRUE(sheet.Create(Frame()));
  CEntTypeSearchPage& types = sheet.GetTypePage();
  CString chosen;
  types.TypeList()->GetLBText(types.TypeList()->GetCurSel(), chosen);
  EXPECT_EQ(chosen, ECAD_ENTITY_TYPE_NET);
  EXPECT_EQ(types.GetResultList().GetItemCount(), 5) << "the board's nets";
  std::string csv = (dir / "nets.csv").string();
  EXPECT_TRUE(types.ExportTo(csv));
  std::ifstream in(csv);
  std::string header;
  std::getline(in, header);
  EXPECT_NE(header.find("Pin List"), std::string::npos) << header;

  // A right click on a row selects its net on the board, then offers the
  // navigation panel's menu.
  std::vector<UINT> items;
  NyxTest_SetMenuResponder([&](HMENU menu, UINT, int, int, HWND) -> UINT {
    for (int i = 0; i < ::GetMenuItemCount(menu); ++i) items.push_back(::GetMenuItemID(menu, i));
    return 0;
  });
  CPanListCtrl& list = types.GetResultList();
  list.SetItemState(0, LVIS_SELECTED, LVIS_SELECTED);
  NMHDR click{list.GetSafeHwnd(), UINT_PTR(IDC_TYPESEARCH_RESULTS), UINT(NM_RCLICK)};
  types.SendMessage(WM_NOTIFY, IDC_TYPESEARCH_RESULTS, LPARAM(&click));
  NyxTest_SetMenuResponder(nullptr);
  EXPECT_EQ(board->GetEcadSelector()->GetCount(), 1u);
  ASSERT_GE(items.size(), 2u);
  EXPECT_EQ(items[0], UINT(ID_ECAD_ZOOM_SELECTED));
  EXPECT_EQ(items[1], UINT(ID_ECAD_ENTITY_PROPERTIES));
}

}  // namespace
}  // namespace nyxtest
