// The 2D measurement sheet: its pages and their order, the start page, the
// requests it forwards to the active page, its buttons, the Help button, the
// pages' button pictures, Escape passed to the view, and the end of measuring
// when it closes; a picture of it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>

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
#include "MinDistDlg2D.h"
#include <uilang.h>

namespace {

// Resolves a name against the current directory, so the fixture's settings and drawing files are
// written where the test runs and are handed on as full paths.
std::string Path(const char* name) { return (std::filesystem::current_path() / name).string(); }

const char kDrawing[] = R"({
  "kind": "vector", "description": "Sheet drawing",
  "ecad": { "type": "board", "designs": [ { "name": "D", "pcbPage": 1 } ],
    "pages": [ { "title": "Board", "width": 20, "height": 20,
      "layers": [ { "name": "TOP", "color": "#c00000", "physical": "L1", "function": "COPPER" } ],
      "nets": [ { "name": "N", "traces": [ { "layer": "TOP", "width": 0.1, "points": [[0, 0], [3, 4]] } ] } ]
    } ] } })";

// Drains this thread's queue without waiting, so messages posted by the code under test arrive
// before the next check. Messages go straight to DispatchMessage, not through PreTranslateMessage,
// which is why the Escape test calls that one itself.
void Pump() {
  MSG m;
  while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&m);
}

// The application, keeping the help requests it is asked for.
class CHelpApp : public CWinApp {
 public:
  using CWinApp::CWinApp;
  // Records the request without calling the base class, so no help viewer opens during a test.
  void WinHelpInternal(DWORD_PTR data, UINT command) override { helps.emplace_back(data, command); }
  std::vector<std::pair<DWORD_PTR, UINT>> helps;
};

// The pixels of the bitmap a button shows; empty without one.
std::vector<uint8_t> Picture(CWnd* page, int id) {
  CWnd* button = page->GetDlgItem(id);
  // BM_GETIMAGE hands out the button's own handle, not a copy, so it must not be deleted here.
  HBITMAP bmp = button ? HBITMAP(button->SendMessage(BM_GETIMAGE, IMAGE_BITMAP, 0)) : nullptr;
  DIBSECTION ds{};
  // GetObject fills a whole DIBSECTION for a DIB section alone; for a device-dependent bitmap it
  // returns the smaller BITMAP size. Such a bitmap, a missing button and a button without a
  // picture therefore all give an empty vector.
  if (!bmp || ::GetObject(bmp, sizeof ds, &ds) != int(sizeof ds) || !ds.dsBm.bmBits) return {};
  const auto* bits = static_cast<const uint8_t*>(ds.dsBm.bmBits);
  // The height is negative in a top-down bitmap, hence the absolute value. Rows are counted with
  // their padding through bmWidthBytes.
  return std::vector<uint8_t>(bits, bits + size_t(ds.dsBm.bmWidthBytes) * std::abs(ds.dsBm.bmHeight));
}

// Hosts a real drawing control in a popup frame, with a fake view standing between the sheet and
// the control. The fake records what the sheet and its pages start, send and post, and the tests
// read those records.
class MeasureSheetTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Truncates the file, so settings saved by an earlier test cannot change this one's defaults.
    std::ofstream(Path("sheet2d.ini")) << "";
    std::ofstream(Path("sheet.json")) << kDrawing;
    // Allocated with strdup because the MFC application object releases its profile name with
    // free.
    app.m_pszProfileName = strdup(Path("sheet2d.ini").c_str());
    LoadDOLVControls("nyxtest.ini");
    ASSERT_TRUE(frame.CreateEx(0, AFX_WND_CLASS, "frame", WS_POPUP | WS_VISIBLE, 0, 0, 400, 400, nullptr, nullptr));
    ASSERT_TRUE(c.Create(RECT{0, 0, 400, 400}, &frame, 1));
    c.SetFile(Path("sheet.json").c_str());
    // Needs the control's window, so it is made after Create; the view then borrows the raw
    // pointer while the fixture keeps ownership.
    access = std::make_unique<CEcadLogic>(c.GetHwnd());
    view.access = access.get();
    view.ecad = TRUE;
  }
  // Takes things down in reverse order of use: the sheet while its view and frame still exist,
  // then whatever it left in the queue, then the snap, and the access object before the control
  // window it was made from.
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
  // Returns a borrowed pointer; the fixture owns the sheet. The assignment builds the new sheet
  // before it destroys an old one, so a test that opens a second sheet resets the first beforehand
  // to keep the two from overlapping.
  C2DMeasurePropSheetDlg* Open(UINT start = 0, int noHelp = 0, IPanConvertView* with = nullptr) {
    sheet = std::make_unique<C2DMeasurePropSheetDlg>(IDS_MEAS_TYPE_NAME, &frame, with ? with : &view, 0, start,
                                                     noHelp);
    EXPECT_TRUE(sheet->CreateModeless(&frame));
    return sheet.get();
  }

  CHelpApp app{"MeasureSheetTest"};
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
  // Clears the snap set up when the page opened, so the vertex snap found below must come from
  // CreateSnapProvider.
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
  // With four pages the valid indices are 0 to 3; the refused 7 leaves the earlier page active.
  EXPECT_EQ(s->GetActivePage(), s->GetDistancePage());

  // This sheet has no view and is never given a window. Although the minimum-distance page is
  // asked for, no page is added, and each request must cope with there being no active page.
  C2DMeasurePropSheetDlg bare(IDS_MEAS_TYPE_NAME, &frame, nullptr, 1, 0, 0);
  EXPECT_EQ(bare.GetPageCount(), 0);
  EXPECT_EQ(bare.GetActivePage(), nullptr);
  C2DSnapSettings settings;
  EXPECT_FALSE(bare.GetSnapSettings(&settings));
  EXPECT_FALSE(bare.CreateSnapProvider());
  EXPECT_FALSE(bare.OnRButtonDown(0, 1, 1));
  EXPECT_FALSE(bare.IsCumulativeDistance());
  // Returns nothing to check; the test is that it comes back without an active page.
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
  // The layout follows the tab control's width in integer division. At a width of 320, Reset
  // starts 20 pixels in from the left edge, Close starts 20 after Reset ends, and Close is 80
  // wide. All the rectangles are in screen coordinates, so they compare directly.
  EXPECT_EQ(r.left, tab.left + tab.Width() / 16);
  EXPECT_EQ(cl.left, r.right + tab.Width() / 16);
  EXPECT_EQ(cl.Width(), tab.Width() / 4);
  EXPECT_GE(r.top, tab.bottom) << "below the tabs";
  EXPECT_GE(tab.bottom, page.bottom) << "the page stays inside the tab control";
  sheet.reset();
  Open(0, 1);
  EXPECT_EQ(sheet->GetDlgItem(IDC_MEASURE_SHEET_HELP), nullptr) << "no Help with the no-help flag";
}

// The minimum-distance tab is titled by its page's caption key, so a
// translation of that key names it.
TEST_F(MeasureSheetTest, TheMinimumDistanceTabTakesItsCaptionsTranslation) {
  CString language = CTranslationUtils::sGetCurLangAbbr();
  CTranslationUtils::AddTexts("xmd", {{"D_ECADVIEW_MEASUREMINDISTANCE_CAPTION", "Kleinster Abstand"}});
  CTranslationUtils::SetCurLang("xmd");
  sheet = std::make_unique<C2DMeasurePropSheetDlg>(IDS_MEAS_TYPE_NAME, &frame, &view, 1, 0, 0);
  bool created = sheet->CreateModeless(&frame);
  // Index 4 is the fifth tab, which exists because the sheet was built with the minimum-distance
  // flag set to 1.
  CString tab = created ? CString(sheet->GetTabControl()->GetItemText(4)) : CString();
  // Restored before the first assertion, since a failing ASSERT returns at once and would leave
  // the test language set for later tests.
  CTranslationUtils::SetCurLang(language);
  ASSERT_TRUE(created);
  EXPECT_EQ(std::string(tab), "Kleinster Abstand");
}

TEST_F(MeasureSheetTest, HelpOpensTheProgramsHelpOnTheActivePage) {
  C2DMeasurePropSheetDlg* s = Open();
  // Moves off the start page, so the help number checked below shows that the active page was
  // asked.
  ASSERT_TRUE(s->SetActivePage(C2DMeasurePropSheetDlg::kArea));
  CWnd* help = s->GetDlgItem(IDC_MEASURE_SHEET_HELP);
  ASSERT_NE(help, nullptr);
  help->SendMessage(BM_CLICK);
  // Dialog help is numbered from 0x20000 by template; 1 asks for a context.
  ASSERT_EQ(app.helps.size(), 1u);
  EXPECT_EQ(app.helps[0], std::make_pair(DWORD_PTR(0x20000 + IDD_2DAREA), UINT(1)));
  EXPECT_TRUE(s->GetSafeHwnd()) << "the sheet stays open";
}

TEST_F(MeasureSheetTest, ButtonsShowTheirPictures) {
  sheet = std::make_unique<C2DMeasurePropSheetDlg>(IDS_MEAS_TYPE_NAME, &frame, &view, 1, 0, 0);
  ASSERT_TRUE(sheet->CreateModeless(&frame));
  ASSERT_EQ(sheet->GetPageCount(), 5);
  // 20 by 20 pixels at four bytes each, 1600 bytes; rows of 80 bytes need no padding.
  const size_t kBytes = 20 * 20 * 4;
  // Each page's seven snap buttons: a picture each, all different, and the
  // tooltip of the button.
  for (int i = 0; i < 4; ++i) {
    ASSERT_TRUE(sheet->SetActivePage(i));
    CWnd* page = sheet->GetPage(i);
    // Made anew for each page: pictures must differ within a page but may repeat on another.
    std::set<std::vector<uint8_t>> seen;
    for (int id : {1009, 1010, 1011, 1012, 1013, 1014, 1017}) {
      std::vector<uint8_t> picture = Picture(page, id);
      ASSERT_EQ(picture.size(), kBytes) << "page " << i << " button " << id;
      EXPECT_TRUE(seen.insert(picture).second) << "page " << i << " button " << id;
    }
    // The cast succeeds only if the page attached its own CToolTipButton to the control; otherwise
    // GetDlgItem gives a plain CWnd.
    auto* end = dynamic_cast<CToolTipButton*>(page->GetDlgItem(1009));
    ASSERT_NE(end, nullptr) << i;
    EXPECT_EQ(std::string(end->GetToolTipText()), "End point") << i;
  }
  // The minimum-distance page: its four filters, and the active set's
  // picture on the active set's button.
  ASSERT_TRUE(sheet->SetActivePage(C2DMeasurePropSheetDlg::kMinDistance));
  CWnd* minDist = sheet->GetPage(4);
  std::set<std::vector<uint8_t>> filters;
  for (int id : {IDC_MINDIST_NET, IDC_MINDIST_PIN, IDC_MINDIST_VIA, IDC_MINDIST_TRACE}) {
    std::vector<uint8_t> picture = Picture(minDist, id);
    ASSERT_EQ(picture.size(), kBytes) << id;
    EXPECT_TRUE(filters.insert(picture).second) << id;
  }
  std::vector<uint8_t> active = Picture(minDist, IDC_MINDIST_SET1), inactive = Picture(minDist, IDC_MINDIST_SET2);
  ASSERT_EQ(active.size(), kBytes);
  ASSERT_EQ(inactive.size(), kBytes);
  EXPECT_NE(active, inactive);
  // Set 1 is active at first. After the click the two pictures must have changed places, compared
  // by pixels and not by bitmap handle.
  minDist->GetDlgItem(IDC_MINDIST_SET2)->SendMessage(BM_CLICK);
  EXPECT_EQ(Picture(minDist, IDC_MINDIST_SET2), active);
  EXPECT_EQ(Picture(minDist, IDC_MINDIST_SET1), inactive);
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
  // The key is aimed at a control inside the page, as when that control has the focus. In the last
  // value the low word is a repeat count of 1 and the next byte is the scan code 1; it must reach
  // the view unchanged.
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
  // Forgets earlier posts, so the end message looked for below must come from what follows.
  view.posted.clear();

  // Reset reaches the page (posted).
  s->SendMessage(WM_COMMAND, IDC_MEASURE_SHEET_RESET, 0);
  // The reset is still queued until this runs; without it the point would still be there.
  Pump();
  EXPECT_TRUE(distance->GetCurrentPoints().empty());

  distance->AddPoint(0, CPanPoint(0, 0, 0), TRUE);
  distance->AddPoint(0, CPanPoint(3, 4, 0), TRUE);
  // The second point completes the distance, which moves into the previous points.
  ASSERT_FALSE(distance->GetPreviousPoints().empty());
  s->SendMessage(WM_COMMAND, IDC_MEASURE_SHEET_CLOSE, 0);
  // The windows are gone but the C++ objects live on in the fixture's pointer, so the sheet and
  // its page can still be questioned. No Pump comes between, so closing must reset the page
  // directly.
  EXPECT_EQ(s->GetSafeHwnd(), nullptr);
  EXPECT_EQ(distance->GetSafeHwnd(), nullptr);
  EXPECT_TRUE(distance->GetPreviousPoints().empty()) << "the page was reset before it went";
  EXPECT_NE(std::find(view.posted.begin(), view.posted.end(), std::make_pair(UINT(WM_NYX_END2DMEASURE), WPARAM(1))),
            view.posted.end());

  // IDCANCEL closes it too.
  sheet.reset();
  // Cleared again, or the first sheet's end message would satisfy the check for IDCANCEL.
  view.posted.clear();
  Open();
  sheet->SendMessage(WM_COMMAND, IDCANCEL, 0);
  EXPECT_EQ(sheet->GetSafeHwnd(), nullptr);
  EXPECT_NE(std::find(view.posted.begin(), view.posted.end(), std::make_pair(UINT(WM_NYX_END2DMEASURE), WPARAM(1))),
            view.posted.end());
}

TEST_F(MeasureSheetTest, Pictures) {
  // One picture of the sheet on each of its pages, to look at.
  sheet = std::make_unique<C2DMeasurePropSheetDlg>(IDS_MEAS_TYPE_NAME, &frame, &view, 1, 0, 0);
  ASSERT_TRUE(sheet->CreateModeless(&frame));
  C2DMeasurePropSheetDlg* s = sheet.get();
  s->ShowWindow(SW_SHOW);
  for (int page = 0; page < s->GetPageCount(); ++page) {
    ASSERT_TRUE(s->SetActivePage(page));
    // The files, numbered 0 to 4 here, stay in the current directory after the test.
    std::filesystem::path out = std::filesystem::current_path() / ("measuresheet2d-" + std::to_string(page) + ".png");
    ASSERT_TRUE(GdiRenderWindowToPng(s->GetSafeHwnd(), out.c_str()));
    // A rough check that something was drawn and written; the look of it is left to the eye.
    EXPECT_GT(std::filesystem::file_size(out), 1000u);
  }
}

}  // namespace
