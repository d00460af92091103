// The distance page and its base: distances between snapped points through
// the snap provider's message, cumulative paths, the markup record, the
// calibration written to the profile, and the shared formatting and profile
// list routines.
#include <gtest/gtest.h>

#include <afxresponder.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>

#include <ctlbase/panmsgs.h>
#include <ctlbase/panrecords.h>
#include <profileutils.h>

#include "DOLVControl.h"
#include "DistCalibrate.h"
#include "DistDlg2D.h"
#include "EcadLogic.h"
#include "FakePanView.h"
#include "Measure2DMessages.h"

namespace {

// Profiles and drawings are written to the current directory and named by absolute path.
std::string Path(const char* name) { return (std::filesystem::current_path() / name).string(); }

// A board with one trace from (0, 0) to (3, 4) and on to (3, 8).
const char kBoard[] = R"({
  "kind": "vector", "description": "Distance board",
  "ecad": { "type": "board", "designs": [ { "name": "D", "pcbPage": 1 } ],
    "pages": [ { "title": "Board", "width": 20, "height": 20,
      "layers": [ { "name": "TOP", "color": "#c00000", "physical": "L1", "function": "COPPER" } ],
      "nets": [ { "name": "N", "traces": [ { "layer": "TOP", "width": 0.1, "points": [[0, 0], [3, 4], [3, 8]] } ] } ]
    } ] } })";

// A button click as the control reports it to the page.
void Command(CWnd* page, int id) {
  // A page may lack the control; the notification then goes out with a null handle.
  CWnd* control = page->GetDlgItem(id);
  page->SendMessage(WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), LPARAM(control ? control->GetSafeHwnd() : nullptr));
}

// Handles what is queued at this moment and returns as soon as the queue is empty. Posted snap
// results reach the page only through this.
void Pump() {
  MSG m;
  while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&m);
}

class DistPageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // An empty profile for each test: stored factors and button states would otherwise leak from
    // one test into the next.
    std::ofstream(Path("dist2d.ini")) << "";
    std::ofstream(Path("dist.json")) << kBoard;
    // The application keeps a bare pointer, and the string Path returns dies at the end of this
    // statement, hence the copy.
    app.m_pszProfileName = strdup(Path("dist2d.ini").c_str());
    LoadDOLVControls("nyxtest.ini");
    ASSERT_TRUE(parent.CreateEx(0, AFX_WND_CLASS, "view", WS_POPUP | WS_VISIBLE, 0, 0, 400, 400, nullptr, nullptr));
    ASSERT_TRUE(c.Create(RECT{0, 0, 400, 400}, &parent, 1));
    c.SetFile(Path("dist.json").c_str());
    tagPAN_Rect extents{{-10, -10, 0}, {10, 10, 0}};  // twenty pixels a unit
    SendMessageA(c.GetHwnd(), PAN_CTLM_SETVIEWEXTENTS, 0, LPARAM(&extents));
    // Built only once the control has its window, its file and its extents, as it works through
    // the window handle.
    access = std::make_unique<CEcadLogic>(c.GetHwnd());
    PAN_CtlFileInfo info{};
    access->GetFile(info);
    // Show values in the document's own unit.
    CProfileUtils::WriteProfileInt("Options", "DEFAULTUNITS", info.Insert.nUnits);
    view.access = access.get();
    view.ecad = TRUE;
  }
  void TearDown() override {
    // Some tests close the page themselves, so the window is destroyed only if it still exists.
    // The page goes first because it uses the view and the access object, and the control goes
    // only after the access object that holds its handle.
    if (page && page->GetSafeHwnd()) page->DestroyWindow();
    page.reset();
    // The page leaves its snap provider in the view, and the fixture deletes it there once the
    // page is gone.
    delete view.snap;
    view.snap = nullptr;
    access.reset();
    c.DestroyWindow();
    parent.DestroyWindow();
    FreeDOLVControls();
  }
  // Tests set the view's threeD, ecad and markupMode flags before this call, so the page is
  // created with them in force. When a test opens a second page, it first destroys the window of
  // the old one, which the assignment here deletes.
  C2DDistDlg* Open() {
    page = std::make_unique<C2DDistDlg>(&parent, &view);
    EXPECT_TRUE(page->CreatePage(&parent));
    return page.get();
  }
  // A left click on the view at a world point: the view's provider snaps
  // and posts its result to the page.
  void Click(double x, double y) {
    // A failed assertion leaves only this helper; the calling test runs on.
    auto* snap = dynamic_cast<C2DSnap*>(view.snap);
    ASSERT_TRUE(snap);
    C2DSnapSettings settings;
    // Read afresh for every click, so that a snap button changed between two clicks counts.
    page->GetSnapSettings(&settings);
    // Off the vertex by a little, so that the snap has to find it.
    CPoint at = WorldToClient2D(access.get(), CPanPoint(x + 0.05, y - 0.05, 0));
    // At twenty pixels a unit, the offset of 0.05 is one pixel in each direction.
    snap->Snap(&settings, at);
    snap->PostResult(MK_LBUTTON);
    Pump();
  }
  CString Text(int id) {
    CString text;
    page->GetDlgItemText(id, text);
    return text;
  }

  // Declared first, so it is constructed before the windows and destroyed after them.
  CWinApp app{"DistPageTest"};
  CWnd parent;
  CDOLVControl c;
  std::unique_ptr<CEcadLogic> access;
  CFakePanView view;
  std::unique_ptr<C2DDistDlg> page;
};

// The picks lie on two vertices of the trace: deltas 3 and 4, distance 5, and a sum of 3 + 4 = 7.
// The second pick completes the pair, which moves from the current points to the previous ones.
TEST_F(DistPageTest, SnappedPicksShowDistanceAndDeltas) {
  C2DDistDlg* p = Open();
  ASSERT_TRUE(dynamic_cast<C2DVertexSnap*>(view.snap)) << "the page hands the view its vertex snap";
  Click(0, 0);
  EXPECT_EQ(p->GetCurrentPoints().size(), 1u);
  Click(3, 4);
  EXPECT_DOUBLE_EQ(p->GetDistance(), 5);
  EXPECT_DOUBLE_EQ(p->GetDeltaX(), 3);
  EXPECT_DOUBLE_EQ(p->GetDeltaY(), 4);
  EXPECT_DOUBLE_EQ(p->GetSum(), 7);
  EXPECT_EQ(Text(IDC_DIST_VALUE), "5.000000");
  EXPECT_EQ(Text(IDC_DIST_DX), "3.000000");
  EXPECT_EQ(Text(IDC_DIST_DY), "4.000000");
  EXPECT_EQ(Text(IDC_DIST_SUM), "7.000000");
  EXPECT_TRUE(p->GetDlgItem(IDC_CALIBRATE)->IsWindowEnabled());
  EXPECT_TRUE(p->GetCurrentPoints().empty());
  EXPECT_EQ(p->GetPreviousPoints().size(), 2u) << "kept for the feedback drawing";

  // The first point of the next measurement clears the shown result, even
  // when the click is then refused (nothing near, no free point).
  p->CheckDlgButton(IDC_SNAP_FREE, BST_UNCHECKED);
  // The last argument says whether the point was snapped. An unsnapped point is refused while free
  // points are off, yet the old result must be gone by then.
  p->AddPoint(0, CPanPoint(9, 9, 0), FALSE);
  EXPECT_TRUE(Text(IDC_DIST_VALUE).IsEmpty());
  EXPECT_TRUE(p->GetCurrentPoints().empty());
}

// The measured 5 is declared to be 10, so the factor is 10 / 5 = 2. It applies to the deltas as
// well as to the distance: 3 becomes 6 and 4 becomes 8.
TEST_F(DistPageTest, CalibratingFiveToTenStoresFactorTwo) {
  C2DDistDlg* p = Open();
  p->AddPoint(0, CPanPoint(0, 0, 0), TRUE);
  p->AddPoint(0, CPanPoint(3, 4, 0), TRUE);
  ASSERT_DOUBLE_EQ(p->GetDistance(), 5);
  double shownMeasured = 0;
  // Stands in for the user while the dialog is modal: it reads the measured value, types the new
  // one and presses OK before Command returns.
  AfxSetModalResponder([&](CWnd* dlg) -> INT_PTR {
    CString text;
    dlg->GetDlgItemText(IDC_CALIB_MEASURED, text);
    shownMeasured = atof(text);
    dlg->SetDlgItemText(IDC_CALIB_TO, "10");
    dlg->GetDlgItem(IDOK)->SendMessage(BM_CLICK);
    return IDOK;
  });
  Command(p, IDC_CALIBRATE);
  // The responder refers to a local variable and is global, so it is removed as soon as the dialog
  // has closed.
  AfxSetModalResponder(nullptr);
  EXPECT_DOUBLE_EQ(shownMeasured, 5);
  EXPECT_DOUBLE_EQ(p->GetCalibration(), 2);
  EXPECT_DOUBLE_EQ(p->GetDistance(), 10);
  EXPECT_DOUBLE_EQ(p->GetDeltaX(), 6);
  EXPECT_EQ(Text(IDC_DIST_VALUE), "10.000000");
  EXPECT_EQ(Text(IDC_DIST_DY), "8.000000");
  // The factor is stored under the file's description, which is why the page opened next finds it
  // again.
  EXPECT_DOUBLE_EQ(GetProfileReal2D("Calibrate", p->GetFileInfo().szDesc, 0), 2);

  // A new page of the same format starts with the stored factor.
  p->DestroyWindow();
  C2DDistDlg* again = Open();
  EXPECT_DOUBLE_EQ(again->GetCalibration(), 2);
  // The same two points as before: 5 times the stored 2 gives 10 without another calibration.
  again->AddPoint(0, CPanPoint(0, 0, 0), TRUE);
  again->AddPoint(0, CPanPoint(3, 4, 0), TRUE);
  EXPECT_DOUBLE_EQ(again->GetDistance(), 10);

  // Cancelling changes nothing.
  AfxSetModalResponder([](CWnd*) -> INT_PTR { return IDCANCEL; });
  Command(again, IDC_CALIBRATE);
  AfxSetModalResponder(nullptr);
  EXPECT_DOUBLE_EQ(again->GetCalibration(), 2);
  EXPECT_DOUBLE_EQ(again->GetDistance(), 10);
}

// Here the factor is typed directly: 5 × 0.5 = 2.5. The mode button is clicked before the text is
// set, because the factor field is disabled in the other mode.
TEST_F(DistPageTest, FactorModeReplacesTheFactor) {
  C2DDistDlg* p = Open();
  p->AddPoint(0, CPanPoint(0, 0, 0), TRUE);
  p->AddPoint(0, CPanPoint(3, 4, 0), TRUE);
  AfxSetModalResponder([](CWnd* dlg) -> INT_PTR {
    dlg->GetDlgItem(IDC_CALIB_MODE_FACTOR)->SendMessage(BM_CLICK);
    dlg->SetDlgItemText(IDC_CALIB_FACTOR, "0.5");
    dlg->GetDlgItem(IDOK)->SendMessage(BM_CLICK);
    return IDOK;
  });
  Command(p, IDC_CALIBRATE);
  AfxSetModalResponder(nullptr);
  EXPECT_DOUBLE_EQ(p->GetCalibration(), 0.5);
  EXPECT_DOUBLE_EQ(p->GetDistance(), 2.5);
}

// The path runs (0, 0), (3, 4), (3, 8): lengths 5 + 4 make 9, and the deltas come to 3 and 8. In
// this mode the second point does not end the measurement; the right click does.
TEST_F(DistPageTest, CumulativePathAndRightClickEnd) {
  C2DDistDlg* p = Open();
  Command(p, IDC_CUMULATIVE);
  ASSERT_TRUE(p->IsCumulative());
  p->AddPoint(0, CPanPoint(0, 0, 0), TRUE);
  p->AddPoint(0, CPanPoint(3, 4, 0), TRUE);
  EXPECT_DOUBLE_EQ(p->GetDistance(), 5);
  // The right click adds its own point (snapped to (3, 8)) and ends the path.
  CPoint at = WorldToClient2D(access.get(), CPanPoint(3.05, 7.95, 0));
  // The return value tells whether the click was used: TRUE when it ends a path, FALSE when there
  // is none to end, as the repeated click below shows.
  EXPECT_TRUE(p->OnRButtonDown(MK_RBUTTON, at.x, at.y));
  EXPECT_DOUBLE_EQ(p->GetDistance(), 9);
  EXPECT_DOUBLE_EQ(p->GetDeltaX(), 3);
  EXPECT_DOUBLE_EQ(p->GetDeltaY(), 8);
  EXPECT_TRUE(p->GetCurrentPoints().empty());
  EXPECT_EQ(p->GetPreviousPoints().size(), 3u);
  EXPECT_FALSE(p->OnRButtonDown(MK_RBUTTON, at.x, at.y)) << "no path in progress";
}

// In markup mode a finished pair is sent to the view as a record and not kept by the page, so the
// previous points stay empty.
TEST_F(DistPageTest, MarkupModeSendsTheDistanceRecord) {
  view.markupMode = TRUE;
  PAN_MeasureDistanceRecord got{};
  int sent = 0;
  view.onSend = [&](UINT msg, WPARAM w, LPARAM l) -> LRESULT {
    if (msg == WM_NYX_ADDMEASUREMARKUP && w == 4) {
      // Copied during the call, since the pointer is the sender's and need not stay valid after
      // the handler returns.
      memcpy(&got, reinterpret_cast<const void*>(l), sizeof got);
      ++sent;
    }
    return 0;
  };
  C2DDistDlg* p = Open();
  p->SetMarkupEntityMode(1);
  // The second point is passed as unsnapped and would be refused with free points off. The record
  // must then show 1 for the first point and 0 for the second.
  p->CheckDlgButton(IDC_SNAP_FREE, BST_CHECKED);
  p->AddPoint(0, CPanPoint(1, 1, 0), TRUE);
  p->AddPoint(0, CPanPoint(4, 5, 0), FALSE);
  ASSERT_EQ(sent, 1);
  // From (1, 1) to (4, 5) the deltas are 3 and 4, and the distance is 5.
  EXPECT_EQ(got.p1[0], 1);
  EXPECT_EQ(got.p2[1], 5);
  EXPECT_EQ(got.snapped1, 1);
  EXPECT_EQ(got.snapped2, 0);
  EXPECT_DOUBLE_EQ(got.deltaX, 3);
  EXPECT_DOUBLE_EQ(got.deltaY, 4);
  EXPECT_EQ(got.zero, 0.0);
  EXPECT_DOUBLE_EQ(got.distance, 5);
  EXPECT_EQ(got.unit, p->GetUnit());
  EXPECT_TRUE(p->GetPreviousPoints().empty()) << "the markup view draws it";
}

TEST_F(DistPageTest, SnapSettingsFollowTheButtonsAndAreSaved) {
  C2DDistDlg* p = Open();
  C2DSnapSettings s;
  ASSERT_TRUE(p->GetSnapSettings(&s));
  EXPECT_EQ(s.hitMode, IVec2DSnap::PAN_SNAP_END | IVec2DSnap::PAN_SNAP_MIDDLE | IVec2DSnap::PAN_SNAP_CENTER |
                           IVec2DSnap::PAN_SNAP_DEFAULT);
  EXPECT_EQ(s.acceptedTypes, (std::vector<std::string>{"COMPINST", "PIN", "VIA"}));
  EXPECT_EQ(s.freePoint, 1);
  // Clears every source of a hit, including the default bit and the free point, so that no click
  // could be accepted with these settings.
  Command(p, IDC_SNAP_ALLOFF);
  C2DSnapSettings none;
  p->GetSnapSettings(&none);
  EXPECT_EQ(none.hitMode, 0);
  EXPECT_TRUE(none.acceptedTypes.empty());
  EXPECT_EQ(none.freePoint, 0);
  EXPECT_FALSE(p->GetSnapSettings(nullptr));

  // Closing tells the view and keeps the cumulative choice and the buttons.
  p->CheckDlgButton(IDC_CUMULATIVE, BST_CHECKED);
  Command(p, IDC_CUMULATIVE);
  p->CheckDlgButton(IDC_SNAP_VIA, BST_CHECKED);
  p->DestroyWindow();
  ASSERT_FALSE(view.posted.empty());
  EXPECT_EQ(view.posted.back(), std::make_pair(UINT(WM_NYX_END2DMEASURE), WPARAM(2)));
  EXPECT_EQ(std::string(CProfileUtils::GetProfileStringA("ECADDLGSETTING", "DISTDLGSETTINGS", "")), "1");
  // Seven states in button order. After everything was switched off only the via button was
  // ticked, and it is the fifth number.
  EXPECT_EQ(std::string(CProfileUtils::GetProfileStringA("ECADDLGSETTING", "MESUREDISTANCESETTING", "")),
            "0 0 0 0 1 0 0");
}

// On a 3D view the snap buttons are hidden, so points passed as unsnapped must be accepted: (1, 1)
// to (1, 3) measures 2.
TEST_F(DistPageTest, WithoutSnapGroupEveryPickIsAFreePoint) {
  view.threeD = TRUE;
  C2DDistDlg* p = Open();
  EXPECT_FALSE(p->GetDlgItem(IDC_SNAP_END)->IsWindowVisible());
  EXPECT_FALSE(p->GetDlgItem(IDC_SNAPMODE_GROUP)->IsWindowVisible());
  C2DSnapSettings s;
  p->GetSnapSettings(&s);
  // The default bit is masked out, as this test makes no demand on it; all the other modes must be
  // off.
  EXPECT_EQ(s.hitMode & ~IVec2DSnap::PAN_SNAP_DEFAULT, 0);
  EXPECT_EQ(s.freePoint, 1);
  // The results moved up by the hidden group's height.
  WINDOWPLACEMENT result{};
  // GetWindowPlacement requires the length to be filled in beforehand.
  result.length = sizeof result;
  p->GetDlgItem(IDC_RESULT_GROUP)->GetWindowPlacement(&result);
  EXPECT_EQ(result.rcNormalPosition.top, 5);
  p->AddPoint(0, CPanPoint(1, 1, 0), FALSE);
  p->AddPoint(0, CPanPoint(1, 3, 0), FALSE);
  EXPECT_DOUBLE_EQ(p->GetDistance(), 2);
  p->DestroyWindow();
  // The default "-" comes back, so closing a page without snap buttons has written no states that
  // would overwrite those of a page that has them.
  EXPECT_EQ(std::string(CProfileUtils::GetProfileStringA("ECADDLGSETTING", "MESUREDISTANCESETTING", "-")), "-");
}

// The stored list starts with a blank, which reading has to skip. The first number belongs to the
// end button, the second to the middle one and the last to the free point; ticking the middle
// button changes just the second from 0 to 1 on saving.
TEST_F(DistPageTest, PlainDrawingKeepsSnapButtonStates) {
  view.ecad = FALSE;
  CProfileUtils::WriteProfileStringA("ECADDLGSETTING", "MESUREDISTANCESETTING", " 1 0 1 1 1 1 0");
  C2DDistDlg* p = Open();
  EXPECT_EQ(p->IsDlgButtonChecked(IDC_SNAP_END), BST_CHECKED);
  EXPECT_EQ(p->IsDlgButtonChecked(IDC_SNAP_MIDDLE), BST_UNCHECKED);
  EXPECT_EQ(p->IsDlgButtonChecked(IDC_SNAP_FREE), BST_UNCHECKED);
  p->CheckDlgButton(IDC_SNAP_MIDDLE, BST_CHECKED);
  p->DestroyWindow();
  EXPECT_EQ(std::string(CProfileUtils::GetProfileStringA("ECADDLGSETTING", "MESUREDISTANCESETTING", "")),
            "1 1 1 1 1 1 0");
}

// Digit counts of 19 and -1 both fall back to four decimals, so 1.5 gives "1.5000". Ordinary
// values get the decimals asked for, while 1234567 with 3 digits becomes "1.23e+06", where the 3
// counts significant digits.
TEST(MeasurePageBase, FormatValue) {
  struct Case {
    double value;
    int digits;
    const char* text;
  } cases[] = {
      {0, 6, "0"},          {0.0001, 6, "0.0001"}, {123.5, 6, "123.500000"}, {99999, 6, "99999"},
      {1.5, 19, "1.5000"},  {-2.25, 2, "-2.25"},   {1234567, 3, "1.23e+06"},  {1.5, -1, "1.5000"},
  };
  for (const auto& k : cases) {
    // Starts with a text, so that a case which left the string untouched would show.
    CString text = "old";
    C2DMeasureDlg::FormatValue(k.value, text, k.digits);
    EXPECT_EQ(std::string(text), k.text) << k.value << " / " << k.digits;
  }
}

TEST(MeasurePageBase, ProfileIntListsAnyLength) {
  CWinApp app("ListTest");
  std::ofstream(Path("lists.ini")) << "";
  app.m_pszProfileName = strdup(Path("lists.ini").c_str());
  int ones[7] = {1, 1, 1, 1, 1, 1, 1};
  C2DMeasureDlg::WriteProfileIntList("S", "K", ones, 7);
  EXPECT_EQ(std::string(CProfileUtils::GetProfileStringA("S", "K", "")), "1 1 1 1 1 1 1");

  // A missing key must leave the caller's numbers alone; callers can therefore put their defaults
  // into the array before reading.
  int kept[3] = {7, 8, 9};
  C2DMeasureDlg::ReadProfileIntList("S", "Missing", kept, 3);
  EXPECT_EQ(kept[0], 7);
  EXPECT_EQ(kept[2], 9);

  // A text far longer than 128 characters is read whole.
  std::string longText;
  // Ten blanks before each number make 200 characters, and the digits add 87 more. A read cut off
  // at a fixed short length would lose the later numbers.
  for (int i = 0; i < 20; ++i) longText += "          " + std::to_string(i * 1000);
  ASSERT_GT(longText.size(), 200u);
  CProfileUtils::WriteProfileStringA("S", "Long", longText.c_str());
  // One slot more than the text has numbers, preset to -1 to show that the surplus slot is not
  // written.
  int values[21];
  for (int& v : values) v = -1;
  C2DMeasureDlg::ReadProfileIntList("S", "Long", values, 21);
  EXPECT_EQ(values[0], 0);
  EXPECT_EQ(values[19], 19000);
  EXPECT_EQ(values[20], -1) << "numbers the text lacks stay as they were";
}

// The factor is the wanted value over the measured one: 1 / 4 = 0.25. It stays 1 when either value
// is zero, and also when the two nearly agree, as with 4 and 4.00001.
TEST(CalibrationDialog, FactorOfTheCalibrateToValue) {
  struct Case {
    double measured, to, factor;
  } cases[] = {{5, 10, 2}, {5, 5, 1}, {5, 0, 1}, {0, 3, 1}, {4, 4.00001, 1}, {4, 1, 0.25}};
  for (const auto& k : cases) {
    CDistCalibrate dlg(0, nullptr, k.measured, 1.0, 1);
    AfxSetModalResponder([&](CWnd* w) -> INT_PTR {
      char text[32];
      // Six decimals keep the 4.00001 case distinct from 4 in the text, so the dialog itself has
      // to treat the two as equal.
      snprintf(text, sizeof text, "%.6f", k.to);
      w->SetDlgItemText(IDC_CALIB_TO, text);
      w->GetDlgItem(IDOK)->SendMessage(BM_CLICK);
      return IDOK;
    });
    EXPECT_EQ(dlg.DoModal(), IDOK);
    AfxSetModalResponder(nullptr);
    EXPECT_TRUE(dlg.IsCalibrateToMode());
    EXPECT_DOUBLE_EQ(dlg.GetFactor(), k.factor) << k.measured << " to " << k.to;
  }
}

// Each mode's field is recomputed from the other when the mode changes. With 5 measured under a
// factor of 1.5, typing 10 gives a factor of 3; typing 6 then doubles that, and the wanted value
// doubles from 10 to 20.
TEST(CalibrationDialog, SwitchingModesCarriesTheEdit) {
  CDistCalibrate dlg(0, nullptr, 5, 1.5, 1);
  double factor = 0, to = 0;
  AfxSetModalResponder([&](CWnd* w) -> INT_PTR {
    // The dialog opens in the mode that takes a wanted value, so the factor field is disabled
    // until its mode is chosen.
    EXPECT_FALSE(w->GetDlgItem(IDC_CALIB_FACTOR)->IsWindowEnabled());
    w->SetDlgItemText(IDC_CALIB_TO, "10");
    w->GetDlgItem(IDC_CALIB_MODE_FACTOR)->SendMessage(BM_CLICK);
    EXPECT_TRUE(w->GetDlgItem(IDC_CALIB_FACTOR)->IsWindowEnabled());
    CString text;
    w->GetDlgItemText(IDC_CALIB_FACTOR, text);
    factor = atof(text);  // 10 / 5 × 1.5
    w->SetDlgItemText(IDC_CALIB_FACTOR, "6");
    w->GetDlgItem(IDC_CALIB_MODE_TO)->SendMessage(BM_CLICK);
    w->GetDlgItemText(IDC_CALIB_TO, text);
    to = atof(text);  // 6 / 3 × 10
    w->GetDlgItem(IDCANCEL)->SendMessage(BM_CLICK);
    return IDCANCEL;
  });
  EXPECT_EQ(dlg.DoModal(), IDCANCEL);
  AfxSetModalResponder(nullptr);
  EXPECT_DOUBLE_EQ(factor, 3);
  EXPECT_DOUBLE_EQ(to, 20);
}

}  // namespace
