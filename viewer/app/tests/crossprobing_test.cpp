// Cross-probing and entity search through the whole program: the example
// design's schematic and board in two windows, a group started from the
// schematic with the cross-probe dialog, a pick in the schematic shown on
// the board, and the board's entity search with its export.
#include <CrossProbe.h>
#include <CrossProbeManager.h>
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
  CNyxView* schematic = nullptr;
  CNyxView* board = nullptr;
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
}

}  // namespace
}  // namespace nyxtest
