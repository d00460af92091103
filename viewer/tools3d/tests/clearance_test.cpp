// The clearance bar over two cubes in a real engine window: the pair within
// the clearance, the result text, Stop, and the CSV export read back by
// Python's csv module.
#include "model3d_fixture.h"

#include <Tool3DDialogs.h>
#include <afxcmn.h>
#include <afxresponder.h>

#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

namespace {

class CNamedView : public CFakeView3D {
 public:
  std::string GetNodeName(int id) override {
    char name[256] = "";
    control->GetName(name, PAN_EntityRef(uint32_t(id), nullptr));
    return name;
  }
};

class ClearanceBarTest : public Model3DTest {
 protected:
  void TearDown() override {
    if (bar) {
      if (bar->GetSafeHwnd()) bar->DestroyQuietly();
      delete bar;
    }
    Model3DTest::TearDown();
  }
  void Open(const char* boxB) {
    const fs::path file = dir / "pair.json";
    std::ofstream(file) << R"({"model": {"name": "Pair", "children": [
      {"type": "part", "name": "Left, front", "children": [{"type": "body", "name": "A", "box": [0, 0, 0, 1, 1, 1]}]},
      {"type": "part", "name": "Right \"R\"", "children": [{"type": "body", "name": "B", "box": )"
                        << boxB << "}]}]}}";
    control.SetFile(file.c_str());
    ASSERT_EQ(control.GetError(), 0);
    named.control = &control;
    named.selector = selector;
    named.tree = tree;
    bar = new C3DClearanceDlg(&named);
    ASSERT_EQ(bar->CreateBar(&parent, 0), 1);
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
