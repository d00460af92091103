// The 2D measurement sheet: its pages and their order, the start page, the
// requests it forwards to the active page, its buttons, Escape passed to the
// view, and the end of measuring when it closes; a picture of it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>

#include <gdi/gdiextra.h>
#include <profileutils.h>

#include "DOLVControl.h"
#include "AngleDlg2D.h"
#include "ArcDlg2D.h"
#include "AreaDlg2D.h"
#include "DistDlg2D.h"
#include "EcadLogic.h"
#include "FakePanView.h"
#include "Measure2DMessages.h"
#include "MeasureSheet2D.h"

namespace {

std::string Path(const char* name) { return (std::filesystem::current_path() / name).string(); }

const char kDrawing[] = R"({
  "kind": "vector", "description": "Sheet drawing",
  "ecad": { "type": "board", "designs": [ { "name": "D", "pcbPage": 1 } ],
    "pages": [ { "title": "Board", "width": 20, "height": 20,
      "layers": [ { "name": "TOP", "color": "#c00000", "physical": "L1", "function": "COPPER" } ],
      "nets": [ { "name": "N", "traces": [ { "layer": "TOP", "width": 0.1, "points": [[0, 0], [3, 4]] } ] } ]
    } ] } })";

void Pump() {
  MSG m;
  while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&m);
}

class MeasureSheetTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::ofstream(Path("sheet2d.ini")) << "";
    std::ofstream(Path("sheet.json")) << kDrawing;
    app.m_pszProfileName = strdup(Path("sheet2d.ini").c_str());
    LoadDOLVControls("nyxtest.ini");
    ASSERT_TRUE(frame.CreateEx(0, AFX_WND_CLASS, "frame", WS_POPUP | WS_VISIBLE, 0, 0, 400, 400, nullptr, nullptr));
    ASSERT_TRUE(c.Create(RECT{0, 0, 400, 400}, &frame, 1));
    c.SetFile(Path("sheet.json").c_str());
    access = std::make_unique<CEcadLogic>(c.GetHwnd());
    view.access = access.get();
    view.ecad = TRUE;
  }
  void TearDown() override {
    sheet.reset();
    Pump();
    delete view.snap;
    view.snap = nullptr;
    access.reset();
    c.DestroyWindow();
    frame.DestroyWindow();
    FreeDOLVControls();
  }
  C2DMeasurePropSheetDlg* Open(UINT start = 0, int noHelp = 0, IPanConvertView* with = nullptr) {
    sheet = std::make_unique<C2DMeasurePropSheetDlg>(IDS_MEAS_TYPE_NAME, &frame, with ? with : &view, 0, start,
                                                     noHelp);
    EXPECT_TRUE(sheet->CreateModeless(&frame));
    return sheet.get();
  }

  CWinApp app{"MeasureSheetTest"};
  CWnd frame;
  CDOLVControl c;
  std::unique_ptr<CEcadLogic> access;
  CFakePanView view;
  std::unique_ptr<C2DMeasurePropSheetDlg> sheet;
};

TEST_F(MeasureSheetTest, PagesInTabOrderAndTheActivePageAnswers) {
  C2DMeasurePropSheetDlg* s = Open();
  ASSERT_NE(s->GetDistancePage(), nullptr);
  ASSERT_EQ(s->GetPageCount(), 4) << "no minimum distance unless asked for";
  const CPropertyPage* tabs[] = {s->GetDistancePage(), s->GetAreaPage(), s->GetAnglePage(), s->GetArcPage()};
  for (int i = 0; i < 4; ++i) EXPECT_EQ(s->GetPage(i), tabs[i]) << i;
  EXPECT_EQ(s->GetActiveIndex(), 0);
  EXPECT_EQ(s->GetActivePage(), s->GetDistancePage());
  EXPECT_EQ(std::string(s->GetTabControl()->GetItemText(0)), "Distance");
  CString title;
  s->GetWindowText(title);
  EXPECT_EQ(std::string(title), "Measure");
  EXPECT_TRUE(s->GetExStyle() & WS_EX_TOOLWINDOW);
  EXPECT_EQ(view.started, std::vector<int>{0}) << "the page told the view what it measures";

  C2DSnapSettings settings;
  EXPECT_TRUE(s->GetSnapSettings(&settings));
  EXPECT_EQ(settings.freePoint, 1);
  view.SetSnap2D(nullptr);
  EXPECT_TRUE(s->CreateSnapProvider());
  EXPECT_NE(dynamic_cast<C2DVertexSnap*>(view.snap), nullptr);
  EXPECT_FALSE(s->OnRButtonDown(MK_RBUTTON, 10, 10)) << "no distance in progress";
  EXPECT_FALSE(s->IsCumulativeDistance());
  C2DDistDlg* distance = s->GetDistancePage();
  distance->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_CUMULATIVE, BN_CLICKED), 0);
  EXPECT_TRUE(s->IsCumulativeDistance());

  s->SetMarkupEntityMode(1);
  s->GetWindowText(title);
  EXPECT_EQ(std::string(title), "Measure (add to markup)");
  EXPECT_EQ(distance->IsAddToMarkup(), 1);
  s->SetMarkupEntityMode(0);
  EXPECT_EQ(distance->IsAddToMarkup(), 0);
  s->GetWindowText(title);
  EXPECT_EQ(std::string(title), "Measure");
}

TEST_F(MeasureSheetTest, IndexWithoutPageAndSheetWithoutView) {
  C2DMeasurePropSheetDlg* s = Open();
  // An index that names no page: nothing is forwarded.
  EXPECT_FALSE(s->SetActivePage(7));
  EXPECT_EQ(s->GetActivePage(), s->GetDistancePage());

  C2DMeasurePropSheetDlg bare(IDS_MEAS_TYPE_NAME, &frame, nullptr, 1, 0, 0);
  EXPECT_EQ(bare.GetPageCount(), 0);
  EXPECT_EQ(bare.GetActivePage(), nullptr);
  C2DSnapSettings settings;
  EXPECT_FALSE(bare.GetSnapSettings(&settings));
  EXPECT_FALSE(bare.CreateSnapProvider());
  EXPECT_FALSE(bare.OnRButtonDown(0, 1, 1));
  EXPECT_FALSE(bare.IsCumulativeDistance());
  bare.DrawFeedback();
}

TEST_F(MeasureSheetTest, ButtonsBelowThePage) {
  C2DMeasurePropSheetDlg* s = Open();
  CWnd* reset = s->GetDlgItem(IDC_MEASURE_SHEET_RESET);
  CWnd* close = s->GetDlgItem(IDC_MEASURE_SHEET_CLOSE);
  CWnd* help = s->GetDlgItem(IDC_MEASURE_SHEET_HELP);
  ASSERT_TRUE(reset && close && help);
  CString text;
  reset->GetWindowText(text);
  EXPECT_EQ(std::string(text), "Reset");
  close->GetWindowText(text);
  EXPECT_EQ(std::string(text), "Close");
  EXPECT_FALSE(s->GetDlgItem(IDOK)->IsWindowVisible()) << "the standard buttons are hidden";
  CRect tab, r, cl, page;
  s->GetTabControl()->GetWindowRect(&tab);
  reset->GetWindowRect(&r);
  close->GetWindowRect(&cl);
  s->GetDistancePage()->GetWindowRect(&page);
  EXPECT_EQ(r.left, tab.left + tab.Width() / 16);
  EXPECT_EQ(cl.left, r.right + tab.Width() / 16);
  EXPECT_EQ(cl.Width(), tab.Width() / 4);
  EXPECT_GE(r.top, tab.bottom) << "below the tabs";
  EXPECT_GE(tab.bottom, page.bottom) << "the page stays inside the tab control";
  sheet.reset();
  Open(0, 1);
  EXPECT_EQ(sheet->GetDlgItem(IDC_MEASURE_SHEET_HELP), nullptr) << "no Help with the no-help flag";
}

TEST_F(MeasureSheetTest, EscapeGoesToTheView) {
  C2DMeasurePropSheetDlg* s = Open();
  std::vector<std::pair<UINT, WPARAM>> sent;
  LPARAM keyData = 0;
  view.onSend = [&](UINT msg, WPARAM w, LPARAM l) -> LRESULT {
    sent.emplace_back(msg, w);
    keyData = l;
    return 0;
  };
  MSG escape{s->GetDistancePage()->GetDlgItem(IDC_DIST_UNITS)->GetSafeHwnd(), WM_KEYDOWN, VK_ESCAPE, 0x10001};
  EXPECT_TRUE(s->PreTranslateMessage(&escape));
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0], std::make_pair(UINT(WM_KEYDOWN), WPARAM(VK_ESCAPE)));
  EXPECT_EQ(keyData, 0x10001);
  EXPECT_TRUE(s->GetSafeHwnd()) << "the view decides what Escape ends";
}

TEST_F(MeasureSheetTest, CloseResetsThePageAndEndsMeasuring) {
  C2DMeasurePropSheetDlg* s = Open();
  C2DDistDlg* distance = s->GetDistancePage();
  distance->AddPoint(0, CPanPoint(0, 0, 0), TRUE);
  ASSERT_EQ(distance->GetCurrentPoints().size(), 1u);
  view.posted.clear();

  // Reset reaches the page (posted).
  s->SendMessage(WM_COMMAND, IDC_MEASURE_SHEET_RESET, 0);
  Pump();
  EXPECT_TRUE(distance->GetCurrentPoints().empty());

  distance->AddPoint(0, CPanPoint(0, 0, 0), TRUE);
  distance->AddPoint(0, CPanPoint(3, 4, 0), TRUE);
  ASSERT_FALSE(distance->GetPreviousPoints().empty());
  s->SendMessage(WM_COMMAND, IDC_MEASURE_SHEET_CLOSE, 0);
  EXPECT_EQ(s->GetSafeHwnd(), nullptr);
  EXPECT_EQ(distance->GetSafeHwnd(), nullptr);
  EXPECT_TRUE(distance->GetPreviousPoints().empty()) << "the page was reset before it went";
  EXPECT_NE(std::find(view.posted.begin(), view.posted.end(), std::make_pair(UINT(WM_NYX_END2DMEASURE), WPARAM(1))),
            view.posted.end());

  // IDCANCEL closes it too.
  sheet.reset();
  view.posted.clear();
  Open();
  sheet->SendMessage(WM_COMMAND, IDCANCEL, 0);
  EXPECT_EQ(sheet->GetSafeHwnd(), nullptr);
  EXPECT_NE(std::find(view.posted.begin(), view.posted.end(), std::make_pair(UINT(WM_NYX_END2DMEASURE), WPARAM(1))),
            view.posted.end());
}

TEST_F(MeasureSheetTest, Pictures) {
  // One picture of the sheet on each of its pages, to look at.
  C2DMeasurePropSheetDlg* s = Open();
  s->ShowWindow(SW_SHOW);
  for (int page = 0; page < s->GetPageCount(); ++page) {
    ASSERT_TRUE(s->SetActivePage(page));
    std::filesystem::path out = std::filesystem::current_path() / ("measuresheet2d-" + std::to_string(page) + ".png");
    ASSERT_TRUE(GdiRenderWindowToPng(s->GetSafeHwnd(), out.c_str()));
    EXPECT_GT(std::filesystem::file_size(out), 1000u);
  }
}

}  // namespace
