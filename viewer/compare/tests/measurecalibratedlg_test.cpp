// The compare view's calibration dialog: the unit it opens in, unit changes
// with their resolution, what OK and Cancel leave in [Calibrate]
// DistanceUnits, and the factor of the typed and the measured distance.
#include <MeasureCalibrateDlg.h>
#include <afxresponder.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>

namespace {

namespace fs = std::filesystem;

// An engine window whose file is what the test says.
class CFileWindow : public CDOLVControl {
 public:
  explicit CFileWindow(int kind, double resolution = 0) {
    info.nType = kind;
    info.Insert.Resolution.x = resolution;
  }
  void GetFile(PAN_CtlFileInfo& out) override { out = info; }
  PAN_CtlFileInfo info{};
};

class CProfileApp : public CWinApp {
 public:
  explicit CProfileApp(const std::string& ini) : CWinApp("calibrate") { m_pszProfileName = strdup(ini.c_str()); }
};

constexpr WORD kPixels = 0, kInches = 1, kMillimetres = 2, kCentimetres = 5;
constexpr int kEdit = 1288, kUnits = 3001;

class MeasureCalibrateDlgTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = fs::temp_directory_path() / ("nyxcompare_calibrate_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    std::ofstream(dir / "nyxwin.ini") << "";
    app = std::make_unique<CProfileApp>((dir / "nyxwin.ini").string());
  }
  void TearDown() override {
    AfxSetModalResponder(nullptr);
    app.reset();
    fs::remove_all(dir);
  }
  void Store(int unit) { app->WriteProfileInt("Calibrate", "DistanceUnits", unit); }
  int Stored() { return (int)app->GetProfileInt("Calibrate", "DistanceUnits", -99); }

  // Runs the dialog; act sees it open and gives the button that ends it.
  INT_PTR Run(CViewMeasureCalibrateDlg& dlg, const std::function<int(CViewMeasureCalibrateDlg&)>& act) {
    AfxSetModalResponder([&](CWnd* wnd) -> INT_PTR {
      auto* d = dynamic_cast<CViewMeasureCalibrateDlg*>(wnd);
      if (!d) return IDCANCEL;
      const int button = act(*d);
      d->GetDlgItem(button)->SendMessage(BM_CLICK);
      return button;
    });
    return dlg.DoModal();
  }
  static std::string Shown(CViewMeasureCalibrateDlg& d) {
    CString text;
    d.GetDlgItemText(kEdit, text);
    return std::string(text);
  }
  static int Chosen(CViewMeasureCalibrateDlg& d) {
    auto* combo = static_cast<CComboBox*>(d.GetDlgItem(kUnits));
    return combo->GetCurSel() == CB_ERR ? -1 : int(combo->GetItemData(combo->GetCurSel()));
  }
  // Picks the unit in the list as the user would.
  static void Pick(CViewMeasureCalibrateDlg& d, WORD unit) {
    auto* combo = static_cast<CComboBox*>(d.GetDlgItem(kUnits));
    for (int i = 0; i < combo->GetCount(); ++i)
      if (combo->GetItemData(i) == unit) combo->SetCurSel(i);
    d.SendMessage(WM_COMMAND, MAKEWPARAM(kUnits, CBN_SELCHANGE), (LPARAM)combo->GetSafeHwnd());
  }

  fs::path dir;
  std::unique_ptr<CProfileApp> app;
};

}  // namespace

// The stored unit unless it is none, out of range, or pixels for a drawing;
// a distance shown in another unit than measured is converted.
TEST_F(MeasureCalibrateDlgTest, TheDistanceOpensInTheStoredUnitUnlessItDoesNotApply) {
  struct Case {
    int kind;
    int stored;
    int chosen;
    std::string shown;
  } cases[] = {{2, -1, kInches, "2.0000000"},       // nothing stored
               {2, 16, kInches, "2.0000000"},       // not a unit
               {2, kPixels, kInches, "2.0000000"},  // pixels mean nothing in a drawing
               {2, kMillimetres, kMillimetres, "50.8000000"},
               {1, kPixels, kPixels, "400.0000000"},  // a raster without resolution: 200 an inch
               {3, kPixels, kPixels, "2000.0000000"}};  // other files: 1000 an inch
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "kind " << c.kind << " stored " << c.stored);
    Store(c.stored);
    CFileWindow file(c.kind);
    CViewMeasureCalibrateDlg dlg(2.0, kInches, &file, nullptr);
    std::string shown;
    int chosen = -2;
    Run(dlg, [&](CViewMeasureCalibrateDlg& d) {
      shown = Shown(d);
      chosen = Chosen(d);
      return IDCANCEL;
    });
    EXPECT_EQ(shown, c.shown);
    if (c.chosen != kPixels) EXPECT_EQ(chosen, c.chosen) << "the list shows the unit";
    EXPECT_EQ(Stored(), c.stored) << "Cancel keeps the stored unit";
  }
}

// The file's own resolution converts pixels; unit changes convert from the
// distance as last converted, and OK keeps the last unit.
TEST_F(MeasureCalibrateDlgTest, UnitChangesConvertAndOkKeepsTheUnit) {
  Store(kInches);
  CFileWindow scan(1, 300);
  CViewMeasureCalibrateDlg dlg(600, kPixels, &scan, nullptr);
  std::vector<std::string> shown;
  EXPECT_EQ(Run(dlg,
                [&](CViewMeasureCalibrateDlg& d) {
                  shown.push_back(Shown(d));
                  Pick(d, kMillimetres);
                  shown.push_back(Shown(d));
                  Pick(d, kCentimetres);
                  shown.push_back(Shown(d));
                  return IDOK;
                }),
            IDOK);
  EXPECT_EQ(shown, (std::vector<std::string>{"2.0000000", "50.8000000", "5.0800000"}));
  EXPECT_EQ(dlg.GetCurrentUnit(), kCentimetres);
  EXPECT_EQ(Stored(), kCentimetres);
  EXPECT_EQ(std::string(dlg.GetDistanceText()), "5.0800000") << "the edit's text after OK";
  EXPECT_DOUBLE_EQ(dlg.GetFactor(), 1.0) << "the distance as shown";
}

// The factor is the typed distance over the measured one in the unit shown;
// a typed zero, a text that is no number, or a ratio within a thousandth of
// one give 1.
TEST_F(MeasureCalibrateDlgTest, TheFactorIsTheTypedDistanceOverTheMeasuredOne) {
  Store(kMillimetres);
  CFileWindow drawing(2);
  struct Case {
    const char* typed;
    double factor;
  } cases[] = {{"101.6", 2.0}, {"25.4", 0.5}, {"0", 1.0}, {"abc", 1.0}, {"50.82", 1.0}, {"50.9", 50.9 / 50.8}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    CViewMeasureCalibrateDlg dlg(2.0, kInches, &drawing, nullptr);
    Run(dlg, [&](CViewMeasureCalibrateDlg& d) {
      d.SetDlgItemText(kEdit, c.typed);
      return IDOK;
    });
    EXPECT_NEAR(dlg.GetFactor(), c.factor, 1e-9);
  }
}
