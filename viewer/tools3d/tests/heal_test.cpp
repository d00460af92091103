// The check and heal bar over an STL cube without its lid: the counts and
// entities found per row, rows left out, Cancel during a run, the report
// file and its overwrite question, and a report over the document refused.
#include "model3d_fixture.h"

#include <DOLVEntityQueries.h>
#include <Tool3DDialogs.h>

#include <cstdint>
#include <fstream>

namespace fs = std::filesystem;

namespace {

class HealBarTest : public Model3DTest {
 protected:
  void SetUp() override {
    Model3DTest::SetUp();
    stl = dir / "m.stl";
    WriteOpenCube(stl);
    control.SetFile(stl.c_str());
    ASSERT_EQ(control.GetError(), 0);
    bar = new CNyxHealDlg(&view);
    ASSERT_EQ(bar->CreateBar(&parent, 0), 1);
    bar->ShowWindow(SW_SHOW);
  }
  void TearDown() override {
    DestroyTool(bar);
    Model3DTest::TearDown();
  }
  // A binary STL of the unit cube's bottom and four sides.
  static void WriteOpenCube(const fs::path& file) {
    const float p[8][3] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}, {0, 0, 1}, {1, 0, 1}, {0, 1, 1}, {1, 1, 1}};
    const int t[10][3] = {{0, 2, 3}, {0, 3, 1}, {0, 1, 5}, {0, 5, 4}, {2, 6, 7},
                          {2, 7, 3}, {0, 4, 6}, {0, 6, 2}, {1, 3, 7}, {1, 7, 5}};
    std::ofstream out(file, std::ios::binary);
    char header[80] = {};
    out.write(header, 80);
    const uint32_t n = 10;
    out.write(reinterpret_cast<const char*>(&n), 4);
    for (const auto& tri : t) {
      const float normal[3] = {0, 0, 0};
      out.write(reinterpret_cast<const char*>(normal), 12);
      for (int k : tri) out.write(reinterpret_cast<const char*>(p[k]), 12);
      const uint16_t attr = 0;
      out.write(reinterpret_cast<const char*>(&attr), 2);
    }
  }
  void Click(int id) { bar->SendMessage(WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0); }
  std::string Count(int row) { return bar->GetCountText(row); }
  // A left click on the grid at a point of its client area.
  void ClickGrid(POINT at) {
    CSftCtl& grid = bar->GetGrid();
    POINT screen = at;
    grid.ClientToScreen(&screen);
    ::SetCursorPos(screen.x, screen.y);
    grid.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(at.x, at.y));
    grid.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(at.x, at.y));
  }
  bool Enabled(int id) { return bar->GetDlgItem(id)->IsWindowEnabled() != FALSE; }

  fs::path stl;
  CNyxHealDlg* bar = nullptr;
};

// An engine answer whose counts claim more entries than its block holds.
class COverCountingControl : public CDOLVControl {
 public:
  void HealGeometry(PAN_CtlHealRequest& request) override {
    request.hFound = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, 2 * sizeof(PanNodeRef));
    auto* found = static_cast<PanNodeRef*>(GlobalLock(request.hFound));
    found[0] = {11, 0};
    found[1] = {12, 0};
    GlobalUnlock(request.hFound);
    request.nFound = 2;
    request.nCounts[0] = 1;
    request.nCounts[1] = 500;
    request.nCounts[5] = 1000;
  }
};

}  // namespace

TEST_F(HealBarTest, CountsBeyondTheFoundBlockReadOnlyWhatItHolds) {
  COverCountingControl lying;
  view.control = &lying;
  Click(IDC_HEAL_ANALYZE);
  view.control = &control;
  ASSERT_EQ(bar->GetFound(CNyxHealDlg::kVertices).size(), 1u);
  EXPECT_EQ(bar->GetFound(CNyxHealDlg::kVertices)[0].id, 11);
  ASSERT_EQ(bar->GetFound(CNyxHealDlg::kEdges).size(), 1u);
  EXPECT_EQ(bar->GetFound(CNyxHealDlg::kEdges)[0].id, 12);
  EXPECT_TRUE(bar->GetFound(CNyxHealDlg::kFaces).empty());
}

TEST_F(HealBarTest, AnalyzeCountsAndKeepsTheBadEntitiesOfEachRow) {
  EXPECT_FALSE(Enabled(IDC_HEAL_CANCEL));
  EXPECT_FALSE(bar->GetDlgItem(IDC_HEAL_HEAL)->IsWindowVisible());
  Click(IDC_HEAL_ANALYZE);
  EXPECT_EQ(Count(CNyxHealDlg::kVertices), "4") << "the corners of the missing lid";
  EXPECT_EQ(bar->GetFound(CNyxHealDlg::kVertices).size(), 4u);
  EXPECT_NE(Count(CNyxHealDlg::kEdges), "0");
  EXPECT_EQ(Count(CNyxHealDlg::kEdges), std::to_string(bar->GetFound(CNyxHealDlg::kEdges).size()));
  EXPECT_EQ(Count(CNyxHealDlg::kFaces), "0");
  // Each found vertex is a vertex of the model.
  for (const PanNodeRef& ref : bar->GetFound(CNyxHealDlg::kVertices)) {
    DOLV_EntityInfoRequest info{uint32_t(ref.id), nullptr, 0, 0};
    control.GetEntityInfo1(info);
    EXPECT_EQ(info.nWord1, 7);
  }
  // Analyze waits for a new selection; Cancel and Close are back as before.
  EXPECT_FALSE(Enabled(IDC_HEAL_ANALYZE));
  EXPECT_FALSE(Enabled(IDC_HEAL_CANCEL));
  EXPECT_TRUE(Enabled(IDCANCEL));
  bar->OnSelectionChanged();
  EXPECT_TRUE(Enabled(IDC_HEAL_ANALYZE));

  // A row left out is neither checked nor counted; its highlight goes too.
  bar->SetRowChecked(CNyxHealDlg::kEdges, false);
  EXPECT_FALSE(bar->IsRowHighlighted(CNyxHealDlg::kEdges));
  Click(IDC_HEAL_ANALYZE);
  EXPECT_EQ(Count(CNyxHealDlg::kEdges), "");
  EXPECT_TRUE(bar->GetFound(CNyxHealDlg::kEdges).empty());
  EXPECT_EQ(Count(CNyxHealDlg::kVertices), "4");
}

TEST_F(HealBarTest, CancelDuringARunLeavesTheCountsEmptyAndTheNextRunWorks) {
  // Cancel waits in the queue; the engine's first progress call pumps it.
  bar->PostMessage(WM_COMMAND, MAKEWPARAM(IDC_HEAL_CANCEL, BN_CLICKED), 0);
  Click(IDC_HEAL_ANALYZE);
  for (int row = 0; row < 3; ++row) EXPECT_EQ(Count(row), "") << row;
  EXPECT_TRUE(bar->GetFound(CNyxHealDlg::kVertices).empty());
  EXPECT_TRUE(Enabled(IDC_HEAL_ANALYZE));
  EXPECT_FALSE(bar->IsCancelled());
  Click(IDC_HEAL_ANALYZE);
  EXPECT_EQ(Count(CNyxHealDlg::kVertices), "4");
}

TEST_F(HealBarTest, TheReportFileIsWrittenAndAnExistingOneIsReplacedOnlyWhenAllowed) {
  const fs::path report = dir / "report.txt";
  ASSERT_TRUE(bar->TakeOutputPath(report.string()));
  Click(IDC_HEAL_ANALYZE);
  ASSERT_TRUE(fs::exists(report));
  EXPECT_GT(fs::file_size(report), 0u);

  std::ofstream(report) << "keep";
  NyxTest_SetMessageBoxResponder([](HWND, const char*, const char*, UINT) { return IDNO; });
  bar->OnSelectionChanged();
  Click(IDC_HEAL_ANALYZE);
  EXPECT_EQ(fs::file_size(report), 4u) << "No keeps the file and checks nothing";
  EXPECT_EQ(Count(CNyxHealDlg::kVertices), "4") << "the counts of the run before stay";
  ASSERT_FALSE(NyxTest_MessageBoxLog().empty());
  EXPECT_EQ(NyxTest_MessageBoxLog().back().text, "Output file " + report.string() + " already exists. Overwrite it?");

  NyxTest_SetMessageBoxResponder([](HWND, const char*, const char*, UINT) { return IDYES; });
  Click(IDC_HEAL_ANALYZE);
  EXPECT_GT(fs::file_size(report), 4u);
}

TEST_F(HealBarTest, AReportOverTheDocumentItselfIsRefusedHoweverItIsWritten) {
  const fs::path report = dir / "r.txt";
  ASSERT_TRUE(bar->TakeOutputPath(report.string()));
  for (const fs::path& same : {stl, dir / "." / "m.stl", dir / "sub" / ".." / "m.stl"}) {
    NyxTest_ClearMessageBoxLog();
    EXPECT_FALSE(bar->TakeOutputPath(same.string())) << same;
    ASSERT_EQ(NyxTest_MessageBoxLog().size(), 1u);
    EXPECT_EQ(NyxTest_MessageBoxLog()[0].text, "Target Same as Source : Cancelled");
    EXPECT_EQ(bar->GetOutputPath(), report.string());
  }
  CString shown;
  bar->GetDlgItemText(IDC_HEAL_OUTPUT, shown);
  EXPECT_EQ(std::string(shown), report.string());
}

TEST_F(HealBarTest, GridClicksOnTheChecksLeaveOutRowsAndSwitchHighlights) {
  CSftCtl& grid = bar->GetGrid();
  ASSERT_EQ(grid.GetCount(), 3);
  EXPECT_EQ(std::string(grid.GetText(0, 0)), "Bad vertices");
  Click(IDC_HEAL_ANALYZE);
  ASSERT_EQ(Count(CNyxHealDlg::kVertices), "4");
  CRect vertices, faces;
  ASSERT_TRUE(grid.GetDisplayCellRect(CNyxHealDlg::kVertices, 2, FALSE, &vertices));
  ASSERT_TRUE(grid.GetDisplayCellRect(CNyxHealDlg::kFaces, 0, FALSE, &faces));
  // The highlight check of the vertices row, a little left of the centre.
  ClickGrid({vertices.CenterPoint().x - 4, vertices.CenterPoint().y});
  EXPECT_FALSE(bar->IsRowHighlighted(CNyxHealDlg::kVertices));
  EXPECT_FALSE(grid.GetCheck(CNyxHealDlg::kVertices, 2));
  EXPECT_TRUE(bar->IsRowChecked(CNyxHealDlg::kVertices));
  // Beside the check: nothing changes.
  ClickGrid({vertices.CenterPoint().x + 12, vertices.CenterPoint().y});
  EXPECT_FALSE(bar->IsRowHighlighted(CNyxHealDlg::kVertices));
  // The faces row's own check, at the grid's left edge: left out, and its
  // highlight with it.
  ClickGrid({faces.left + 4, faces.CenterPoint().y});
  EXPECT_FALSE(bar->IsRowChecked(CNyxHealDlg::kFaces));
  EXPECT_FALSE(grid.GetItemLabelCheck(CNyxHealDlg::kFaces));
  EXPECT_FALSE(bar->IsRowHighlighted(CNyxHealDlg::kFaces));
  EXPECT_TRUE(Enabled(IDC_HEAL_ANALYZE));
  Click(IDC_HEAL_ANALYZE);
  EXPECT_EQ(Count(CNyxHealDlg::kFaces), "") << "a row left out shows no count";
  EXPECT_EQ(Count(CNyxHealDlg::kVertices), "4");
}
