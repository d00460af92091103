// The desktop compare view's measurement dialog: the unit shown first, the
// value's decimals, unit changes with their resolution and what OK and
// Cancel leave in [Options] DEFAULTUNITS.
#include <MeasureUnitDlgs.h>
#include <afxresponder.h>
#include <gtest/gtest.h>
#include <unitutils.h>
#include <viewcore/nullpanview.h>

#include <functional>
#include <string>

namespace {

// An engine window whose file is what the test says.
class CFileWindow : public CDOLVControl {
 public:
  // A resolution left at 0 stands for a file that states none of its own; the dialog then falls
  // back on a figure that depends on the kind, as the cases with 400 and 3000 pixels below show.
  explicit CFileWindow(int kind, double resolution = 0) {
    info.nType = kind;
    info.Insert.Resolution.x = resolution;
  }
  void GetFile(PAN_CtlFileInfo& out) override { out = info; }
  PAN_CtlFileInfo info{};
};

// A view whose document is in the unit the test says.
class CUnitView : public CNullPanView {
 public:
  explicit CUnitView(int unit) : unit(unit) {}
  int GetDocumentUnits() override { return unit; }
  // Codes below 16 pass through as units and anything from 16 up becomes the document's unit, so
  // 99 in a document in inches gives 1.
  int GetFileUnits(int code) override { return code < 16 ? code : unit; }
  int unit;
};

// The same numbers serve as the unit list's item data and as the value stored under DEFAULTUNITS,
// so the tests compare both with these constants.
constexpr WORD kPixels = 0, kInches = 1, kMillimetres = 2, kCentimetres = 5;

class ViewMeasureDlgTest : public ::testing::Test {
 protected:
  void SetUp() override {
    app = std::make_unique<CWinApp>("ViewMeasureDlgTest");
    app->m_pszProfileName = strdup("viewmeasure.ini");
  }
  void TearDown() override {
    // The responder holds references into a finished Run call, so it must not outlive the test.
    AfxSetModalResponder(nullptr);
    app.reset();
  }
  // Runs the dialog; act sees it open and gives the button that ends it.
  INT_PTR Run(CViewMeasureDlg& dlg, const std::function<int(CViewMeasureDlg&)>& act) {
    AfxSetModalResponder([&](CWnd* wnd) -> INT_PTR {
      auto* d = dynamic_cast<CViewMeasureDlg*>(wnd);
      // Any other modal window is cancelled without running act, so the test cannot hang on it.
      if (!d) return IDCANCEL;
      const int button = act(*d);
      // The click goes through the dialog's own button handling while its window still exists;
      // returning the button alone would not exercise what OK and Cancel store.
      d->GetDlgItem(button)->SendMessage(BM_CLICK);
      return button;
    });
    return dlg.DoModal();
  }
  static std::string Shown(CViewMeasureDlg& d) {
    CString text;
    d.GetDlgItem(1288)->GetWindowText(text);
    return std::string(text);
  }
  static int Chosen(CViewMeasureDlg& d) {
    auto* combo = static_cast<CComboBox*>(d.GetDlgItem(1000));
    // The unit is read from the item data, so the order of the list does not matter; -1 means
    // nothing is selected.
    return combo->GetCurSel() == CB_ERR ? -1 : int(combo->GetItemData(combo->GetCurSel()));
  }
  static void Pick(CViewMeasureDlg& d, WORD unit) {
    auto* combo = static_cast<CComboBox*>(d.GetDlgItem(1000));
    // A failed assertion leaves only Pick, before the message is sent; the calling test runs on.
    ASSERT_TRUE(CUnitUtils::SelectItemByData(combo, unit));
    // Selecting an item from code raises no CBN_SELCHANGE, so the notification a user's choice
    // would cause is sent by hand.
    d.SendMessage(WM_COMMAND, MAKEWPARAM(1000, CBN_SELCHANGE), (LPARAM)combo->GetSafeHwnd());
  }
  std::unique_ptr<CWinApp> app;
};

}  // namespace

// In the converted case 1.235 inches times 25.4 is 31.369 mm, shown as 31.3690000 although
// DECIMALDIGITS is 3.
TEST_F(ViewMeasureDlgTest, TheValueShowsInTheStoredUnitWithSevenDecimalsOnceConverted) {
  CFileWindow drawing(2);
  CUnitView view(kInches);
  struct Case {
    int stored;
    int digits;
    std::string shown;
    int chosen;
  } cases[] = {{kInches, 3, "1.235", kInches},              // the document's own unit: DECIMALDIGITS
               {kMillimetres, 3, "31.3690000", kMillimetres},  // converted: seven decimals
               {99, 3, "1.235", kInches}};                   // not a unit: the document's
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored);
    app->WriteProfileInt("Options", "DEFAULTUNITS", c.stored);
    app->WriteProfileInt("Options", "DECIMALDIGITS", c.digits);
    CViewMeasureDlg dlg(0, 1.235, &view, &drawing, nullptr);
    std::string shown, title;
    // Neither a unit nor the -1 of Chosen, so a dialog that never reached the responder fails the
    // comparison.
    int chosen = -2;
    Run(dlg, [&](CViewMeasureDlg& d) {
      shown = Shown(d);
      chosen = Chosen(d);
      CString group;
      d.GetDlgItem(1289)->GetWindowText(group);
      title = std::string(group);
      return IDCANCEL;
    });
    EXPECT_EQ(shown, c.shown);
    EXPECT_EQ(chosen, c.chosen);
    EXPECT_EQ(title, "Distance");
    EXPECT_EQ(app->GetProfileInt("Options", "DEFAULTUNITS", -1), UINT(c.stored)) << "Cancel changes nothing";
  }
}

// 254 mm become 10 inches, and those 10 inches, not the opening value, become 25.4 cm.
TEST_F(ViewMeasureDlgTest, UnitChangesConvertTheLastValueAndOkKeepsTheUnit) {
  CFileWindow drawing(2);
  CUnitView view(kMillimetres);
  app->WriteProfileInt("Options", "DEFAULTUNITS", kMillimetres);
  CViewMeasureDlg dlg(1, 254, &view, &drawing, nullptr);
  std::vector<std::string> shown;
  EXPECT_EQ(Run(dlg,
                [&](CViewMeasureDlg& d) {
                  Pick(d, kInches);
                  shown.push_back(Shown(d));
                  Pick(d, kCentimetres);
                  shown.push_back(Shown(d));
                  return IDOK;
                }),
            IDOK);
  EXPECT_EQ(shown, (std::vector<std::string>{"10.0000000", "25.4000000"}));
  EXPECT_EQ(dlg.GetTitle(), CString("Cumulative Distance"));
  EXPECT_EQ(app->GetProfileInt("Options", "DEFAULTUNITS", -1), UINT(kCentimetres));
}

// Areas scale by the square of the length factor: 100 mm² divided by 10 twice is 1 cm². Pixels are
// divided by the resolution, so 400 give 2 inches at 200 and 4 at 100.
TEST_F(ViewMeasureDlgTest, AreasAndPixelsConvertWithTheFilesResolution) {
  struct Case {
    int kind;
    double resolution;
    int documentUnit, stored, type;
    double value;
    std::string shown;
  } cases[] = {{2, 0, kMillimetres, kCentimetres, 2, 100, "1.0000000"},  // mm² to cm²
               {1, 0, kPixels, kInches, 0, 400, "2.0000000"},           // a raster at 200 per inch
               {1, 100, kPixels, kInches, 0, 400, "4.0000000"},         // its own resolution
               {2, 0, kPixels, kInches, 0, 3000, "3.0000000"}};         // another file at 1000
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shown);
    CFileWindow file(c.kind, c.resolution);
    CUnitView view(c.documentUnit);
    app->WriteProfileInt("Options", "DEFAULTUNITS", c.stored);
    CViewMeasureDlg dlg(c.type, c.value, &view, &file, nullptr);
    std::string shown;
    bool pixels = false;
    Run(dlg, [&](CViewMeasureDlg& d) {
      shown = Shown(d);
      // Pixels, when offered, are expected as the first entry, so looking at item 0 is enough.
      pixels = static_cast<CComboBox*>(d.GetDlgItem(1000))->GetItemData(0) == kPixels;
      return IDCANCEL;
    });
    EXPECT_EQ(shown, c.shown);
    EXPECT_EQ(pixels, c.documentUnit == kPixels && c.type != 2) << "a distance in pixels offers pixels";
  }
}
