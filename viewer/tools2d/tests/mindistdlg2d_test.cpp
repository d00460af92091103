// The minimum-distance page on a board: entities picked into two sets with
// the entity snap (alone or with their whole net, removed with Control),
// the engine's smallest distance between the sets with and without line
// weights and with calibration, the line, the zoom and the markup record.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>

#include <ctlbase/panmsgs.h>
#include <profileutils.h>

#include "DOLVControl.h"
#include "EcadLogic.h"
#include "FakePanView.h"
#include "Measure2DMessages.h"
#include "MinDistDlg2D.h"
#include "viewcore/ecadkeys.h"

namespace {

std::string Path(const char* name) { return (std::filesystem::current_path() / name).string(); }

// Two vias (discs of radius 0.4) 5 apart, each on a net with a trace.
const char kBoard[] = R"({
  "kind": "vector", "description": "MinDist board",
  "ecad": { "type": "board", "designs": [ { "name": "D", "pcbPage": 1 } ],
    "padstacks": [ { "name": "VIA", "shape": "round", "diameter": 0.8, "hole": 0.4 } ],
    "pages": [ { "title": "Board", "width": 20, "height": 20,
      "layers": [ { "name": "TOP", "color": "#c00000", "physical": "L1", "function": "COPPER" } ],
      "nets": [ { "name": "A", "traces": [ { "layer": "TOP", "width": 0.2, "points": [[0, 0], [-5, 0]] } ] },
                { "name": "B", "traces": [ { "layer": "TOP", "width": 0.2, "points": [[3, 4], [8, 4]] } ] } ],
      "vias": [ { "name": "V1", "net": "A", "at": [0, 0], "padstack": "VIA" },
               { "name": "V2", "net": "B", "at": [3, 4], "padstack": "VIA" } ]
    } ] } })";

void Pump() {
  MSG m;
  while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&m);
}

class MinDistPageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::ofstream(Path("mindist2d.ini")) << "";
    std::ofstream(Path("mindist.json")) << kBoard;
    app.m_pszProfileName = strdup(Path("mindist2d.ini").c_str());
    LoadDOLVControls("nyxtest.ini");
    ASSERT_TRUE(parent.CreateEx(0, AFX_WND_CLASS, "view", WS_POPUP | WS_VISIBLE, 0, 0, 400, 400, nullptr, nullptr));
    ASSERT_TRUE(c.Create(RECT{0, 0, 400, 400}, &parent, 1));
    c.SetFile(Path("mindist.json").c_str());
    SetExtents(-10, -10, 10, 10);  // twenty pixels a unit
    access = std::make_unique<CEcadLogic>(c.GetHwnd());
    PAN_CtlFileInfo info{};
    access->GetFile(info);
    CProfileUtils::WriteProfileInt("Options", "DEFAULTUNITS", info.Insert.nUnits);
    view.access = access.get();
    view.ecad = TRUE;
    view.fileInfo = info;
  }
  void TearDown() override {
    if (page && page->GetSafeHwnd()) page->DestroyWindow();
    page.reset();
    delete view.snap;
    view.snap = nullptr;
    access.reset();
    c.DestroyWindow();
    parent.DestroyWindow();
    FreeDOLVControls();
  }
  void SetExtents(double x0, double y0, double x1, double y1) {
    tagPAN_Rect extents{{x0, y0, 0}, {x1, y1, 0}};
    SendMessageA(c.GetHwnd(), PAN_CTLM_SETVIEWEXTENTS, 0, LPARAM(&extents));
  }
  C2DMinDistDlg* Open() {
    page = std::make_unique<C2DMinDistDlg>(&parent, &view);
    EXPECT_TRUE(page->CreatePage(&parent));
    return page.get();
  }
  // A click on the view at a world point: the entity snap posts to the page.
  void Click(double x, double y, UINT flags = MK_LBUTTON) {
    auto* snap = dynamic_cast<C2DSnap*>(view.snap);
    ASSERT_TRUE(snap);
    C2DSnapSettings settings;
    page->GetSnapSettings(&settings);
    snap->Snap(&settings, WorldToClient2D(access.get(), CPanPoint(x, y, 0)));
    snap->PostResult(flags);
    Pump();
  }
  std::vector<std::string> Names(int set) {
    std::vector<std::string> names;
    for (const auto& e : page->GetSet(set)) names.push_back(e->GetTypeName() + ":" + e->GetName());
    return names;
  }
  std::string Text(int id) {
    CString text;
    page->GetDlgItemText(id, text);
    return std::string(text);
  }

  CWinApp app{"MinDistPageTest"};
  CWnd parent;
  CDOLVControl c;
  std::unique_ptr<CEcadLogic> access;
  CFakePanView view;
  std::unique_ptr<C2DMinDistDlg> page;
};

TEST_F(MinDistPageTest, TwoViasPickedIntoTheSets) {
  C2DMinDistDlg* p = Open();
  ASSERT_TRUE(dynamic_cast<C2DEntitySnap*>(view.snap)) << "the page picks with the entity snap";
  p->OnViaFilter();
  C2DSnapSettings s;
  p->GetSnapSettings(&s);
  EXPECT_EQ(s.acceptedTypes, std::vector<std::string>{ECAD_ENTITY_TYPE_VIA});
  Click(0.1, 0.1);
  EXPECT_EQ(Names(1), std::vector<std::string>{"VIA:V1"});
  Click(0.1, 0.2);
  EXPECT_EQ(p->GetSet(1).size(), 1u) << "an entity already in the set is not added again";
  EXPECT_FALSE(p->GetDlgItem(IDC_MINDIST_COMPUTE)->IsWindowEnabled());

  p->OnSet2();
  EXPECT_EQ(p->GetActiveSet(), 2);
  p->OnViaFilter();
  Click(3.1, 4.1);
  EXPECT_EQ(Names(2), std::vector<std::string>{"VIA:V2"});
  EXPECT_TRUE(p->GetDlgItem(IDC_MINDIST_COMPUTE)->IsWindowEnabled());

  // The discs' outlines are 5 − 0.8 apart along the line of their centres.
  p->OnCompute();
  EXPECT_NEAR(p->GetDistance(), 4.2, 1e-9);
  EXPECT_NEAR(p->GetDeltaX(), 2.52, 1e-9);
  EXPECT_NEAR(p->GetDeltaY(), 3.36, 1e-9);
  EXPECT_NEAR(p->GetSum(), 5.88, 1e-9);
  EXPECT_EQ(Text(IDC_MINDIST_VALUE), "4.2000000");
  ASSERT_EQ(p->GetCurrentPoints().size(), 2u) << "the line is drawn";
  EXPECT_NEAR(p->GetCurrentPoints()[0].x, 0.24, 1e-9);
  // The view zooms to the two points with half their box around them.
  tagPAN_Rect shown{};
  SendMessageA(c.GetHwnd(), PAN_CTLM_GETVIEWEXTENTS, 0, LPARAM(&shown));
  EXPECT_LT(shown.min.x, 0.24);
  EXPECT_GT(shown.max.x, 2.76);
  EXPECT_LT(shown.max.x - shown.min.x, 10);

  // Centre lines only, and a calibration of 2.5 for the document's format.
  CProfileUtils::WriteProfileInt("Options", "SHOWLINEWEIGHT", 0);
  p->OnCompute();
  EXPECT_NEAR(p->GetDistance(), 5, 1e-9);
  p->DestroyWindow();
  WriteProfileReal2D("Calibrate", view.fileInfo.szDesc, 2.5);
  SetExtents(-10, -10, 10, 10);
  p = Open();
  EXPECT_TRUE(p->GetSet(1).empty()) << "a new page starts with empty sets";
  EXPECT_EQ(p->GetFilter(1)[2], 1) << "but keeps the filters";
  EXPECT_EQ(p->GetFilter(2)[0], 0);
  Click(0.1, 0.1);
  p->OnSet2();
  Click(3.1, 4.1);
  p->OnCompute();
  EXPECT_NEAR(p->GetDistance(), 12.5, 1e-9);
  EXPECT_NEAR(p->GetDeltaY(), 10, 1e-9);
}

TEST_F(MinDistPageTest, NetModeTakesTheWholeNetAndControlRemovesIt) {
  C2DMinDistDlg* p = Open();
  EXPECT_EQ(p->GetFilter(1)[0], 1) << "nets by default";
  Click(0.1, 0.1);
  std::vector<std::string> names = Names(1);
  ASSERT_EQ(names.size(), 2u) << "the via and the trace of net A";
  EXPECT_NE(std::find(names.begin(), names.end(), "VIA:V1"), names.end());
  Click(-3, 0.05, MK_LBUTTON | MK_CONTROL);
  EXPECT_TRUE(p->GetSet(1).empty());
  // Control on an entity in neither set adds it like a plain click.
  Click(-3, 0.05, MK_LBUTTON | MK_CONTROL);
  EXPECT_EQ(p->GetSet(1).size(), 2u);
  p->OnResetPage();
  EXPECT_TRUE(p->GetSet(1).empty());
}

TEST_F(MinDistPageTest, MarkupModeSendsTheDistanceRecord) {
  view.markupMode = TRUE;
  std::vector<PAN_MeasureDistanceRecord> sent;
  view.onSend = [&](UINT msg, WPARAM w, LPARAM l) -> LRESULT {
    if (msg == WM_NYX_ADDMEASUREMARKUP && w == 4) sent.push_back(*reinterpret_cast<const PAN_MeasureDistanceRecord*>(l));
    return 0;
  };
  C2DMinDistDlg* p = Open();
  p->SetMarkupEntityMode(1);
  p->OnViaFilter();
  Click(0.1, 0.1);
  p->OnSet2();
  p->OnViaFilter();
  Click(3.1, 4.1);
  p->OnCompute();
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_NEAR(sent[0].p1[0], 0.24, 1e-9);
  EXPECT_NEAR(sent[0].p2[1], 4 - 0.32, 1e-9);
  EXPECT_EQ(sent[0].snapped1, 1);
  EXPECT_EQ(sent[0].snapped2, 1);
  EXPECT_NEAR(sent[0].distance, 4.2, 1e-9);
  EXPECT_EQ(sent[0].unit, p->GetUnit());
  EXPECT_TRUE(p->GetCurrentPoints().empty()) << "no line of the page's own";
}

// The page locks the markups while it is open, and keeps its two check
// boxes as a form record (an earlier integer list still reads; a bad record
// gives the defaults).
TEST_F(MinDistPageTest, MarkupLockAndRememberedChecks) {
  C2DMinDistDlg* p = Open();
  EXPECT_EQ(view.markupLocks, std::vector<int>{1});
  EXPECT_EQ(p->IsDlgButtonChecked(IDC_MINDIST_ZOOM), BST_CHECKED);
  p->CheckDlgButton(IDC_MINDIST_ZOOM, BST_UNCHECKED);
  p->DestroyWindow();
  EXPECT_EQ(view.markupLocks, (std::vector<int>{1, 0})) << "unlocked when the page goes";
  EXPECT_EQ(std::string(CProfileUtils::GetProfileStringA("ECADDLGSETTING", "3DMINDIST_SETTING", "")),
            "1097=0 1254=1");
  const struct {
    const char* stored;
    bool zoom, add;
  } cases[] = {{"1097=0 1254=1", false, true}, {" 0 1", false, true}, {" 1 0", true, false},
               {"1097=x 1254", true, true}};
  for (const auto& k : cases) {
    if (page && page->GetSafeHwnd()) page->DestroyWindow();
    CProfileUtils::WriteProfileStringA("ECADDLGSETTING", "3DMINDIST_SETTING", k.stored);
    p = Open();
    EXPECT_EQ(p->IsDlgButtonChecked(IDC_MINDIST_ZOOM) == BST_CHECKED, k.zoom) << k.stored;
    EXPECT_EQ(p->IsDlgButtonChecked(IDC_MINDIST_ADD_TO_MARKUP) == BST_CHECKED, k.add) << k.stored;
  }
}

}  // namespace
