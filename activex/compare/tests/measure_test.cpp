// The compare control's measurement dialog: the unit shown first, unit
// changes and their resolution, what OK and Cancel leave in the profile,
// the title by kind and the value's decimal point; and the view's distance
// command and 2D popup that lead to it.
#include "ViewMeasureDlg.h"
#include "comparex_fixture.h"

#include <win32/menu.h>

#include <clocale>
#include <cstdlib>
#include <functional>

using namespace comparex_test;
using ControlMeasureDlg = nyxcomparex::CViewMeasureDlg;

namespace {

// An engine window whose file is what the test says.
class CFileWindow : public CDOLVControl {
 public:
  // Only the kind and the horizontal resolution are set. The rest of info keeps its zero
  // initialisation, so the default resolution of 0 stands for a file that has none of its own.
  explicit CFileWindow(int kind, double resolution = 0) {
    info.nType = kind;
    info.Insert.Resolution.x = resolution;
  }
  // Answers the dialog's question about the file with a copy of info, so no real file or engine is
  // needed.
  void GetFile(PAN_CtlFileInfo& out) override { out = info; }
  PAN_CtlFileInfo info{};
};

// These numbers serve as the item data of the unit list and as the values stored in the profile,
// so changing one breaks both lookups.
constexpr WORD kPixels = 0, kInches = 1, kMillimetres = 2;

// Gives each test an application whose profile is a fresh ini file, and drives the dialog through
// the modal responder instead of a user.
class MeasureDlgTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = fs::temp_directory_path() / ("comparex_measure_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    // Opening the stream truncates the file. The folder name depends only on the process id, so
    // tests of one run share the path and must not inherit each other's units.
    std::ofstream(dir / "nyxx.ini") << "";
    app = std::make_unique<CTestApp>((dir / "nyxx.ini").string());
  }
  void TearDown() override {
    // The responder set by Run holds references to that call's locals and parameters, so it must
    // not outlive the test. The application goes next, before the folder with its ini file is
    // removed.
    AfxSetModalResponder(nullptr);
    app.reset();
    fs::remove_all(dir);
  }
  void Remember(const char* key, int unit) { app->WriteProfileInt("Calibrate", key, unit); }
  // Reads -99 when the key is missing; no unit has that value, so "nothing remembered" can't be
  // mistaken for pixels, which are 0.
  int Remembered(const char* key) { return (int)app->GetProfileInt("Calibrate", key, -99); }

  // Runs the dialog; act sees it open and gives the button that ends it.
  INT_PTR Run(ControlMeasureDlg& dlg, const std::function<int(ControlMeasureDlg&)>& act) {
    // The responder takes the user's place while DoModal runs, and its return value becomes the
    // dialog's result. Dialogs of another class are cancelled.
    AfxSetModalResponder([&](CWnd* wnd) -> INT_PTR {
      auto* d = dynamic_cast<ControlMeasureDlg*>(wnd);
      if (!d) return IDCANCEL;
      // act must run before the click, while the controls still hold what the test wants to read.
      // It has to return the ID of a button the dialog has, because the result of GetDlgItem is
      // used unchecked.
      const int button = act(*d);
      // The click is sent, so the dialog's own OK or Cancel handling has finished before the
      // responder returns.
      d->GetDlgItem(button)->SendMessage(BM_CLICK);
      return button;
    });
    return dlg.DoModal();
  }
  static std::string Shown(ControlMeasureDlg& d) {
    CString text;
    // Control 1288 holds the value as text; reading it checks the formatting as well as the
    // number.
    d.GetDlgItem(1288)->GetWindowText(text);
    return std::string(text);
  }
  // Picks the unit in the list as the user would.
  static void Pick(ControlMeasureDlg& d, WORD unit) {
    // Entries are found by item data rather than by position or label. If no entry has the unit,
    // the selection stays as it was, yet the change is still announced below.
    auto* combo = static_cast<CComboBox*>(d.GetDlgItem(1000));
    for (int i = 0; i < combo->GetCount(); ++i)
      if (combo->GetItemData(i) == unit) combo->SetCurSel(i);
    // SetCurSel does not raise CBN_SELCHANGE by itself, so the notification is sent by hand;
    // without it the dialog would not convert the value.
    d.SendMessage(WM_COMMAND, MAKEWPARAM(1000, CBN_SELCHANGE), (LPARAM)combo->GetSafeHwnd());
  }

  fs::path dir;
  std::unique_ptr<CTestApp> app;
};

TEST_F(MeasureDlgTest, InchesToMillimetresAndBackGiveTheValueAgainAndOkRemembersTheUnit) {
  CFileWindow drawing(2);
  // Nothing is remembered yet, so the value opens in the inches it is given in.
  ControlMeasureDlg dlg(0, 1.23456789012, kInches, &drawing, nullptr);
  std::vector<std::string> seen;
  EXPECT_EQ(Run(dlg,
                [&](ControlMeasureDlg& d) {
                  seen.push_back(Shown(d));
                  Pick(d, kMillimetres);
                  seen.push_back(Shown(d));
                  Pick(d, kInches);
                  seen.push_back(Shown(d));
                  Pick(d, kMillimetres);
                  return IDOK;
                }),
            IDOK);
  // The middle value follows from the seven decimals shown, not from the full input: 1.2345679 *
  // 25.4 = 31.35802466, shown as 31.3580247, while 1.23456789012 * 25.4 would show 31.3580244.
  // Dividing by 25.4 gives the first text again.
  EXPECT_EQ(seen, (std::vector<std::string>{"1.2345679", "31.3580247", "1.2345679"}));
  // The last unit picked is the one stored, and a distance leaves the area key unwritten.
  EXPECT_EQ(Remembered("DistanceUnits"), kMillimetres);
  EXPECT_EQ(Remembered("AreaUnits"), -99);
}

TEST_F(MeasureDlgTest, PixelsConvertWithTheFilesResolutionElse200ForARasterAnd1000ForADrawing) {
  // Expected values are pixels divided by pixels per inch: 200 / 200 = 1, 200 / 1000 = 0.2 and 200
  // / 300 = 0.6666667. Areas divide by the square: 80000 / 200² = 2 and 2000000 / 1000² = 2.
  const struct {
    int type;
    int kind;
    double resolution;
    double value;
    std::string shown;
  } cases[] = {
      {0, 1, 0, 200, "1.0000000"},      // raster without a resolution
      {0, 2, 0, 200, "0.2000000"},      // drawing
      {0, 1, 300, 200, "0.6666667"},    // the file's own resolution
      {1, 1, 0, 500, "2.5000000"},      // a cumulative distance as a distance
      {2, 1, 0, 80000, "2.0000000"},    // an area: the factor squared
      {2, 2, 0, 2000000, "2.0000000"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.shown + " kind " + std::to_string(c.kind) + " type " + std::to_string(c.type));
    // Areas have a key of their own; both kinds of distance share the other. Remembering inches
    // makes the dialog convert the pixel value as it opens, without a pick.
    Remember(c.type == 2 ? "AreaUnits" : "DistanceUnits", kInches);
    CFileWindow window(c.kind, c.resolution);
    ControlMeasureDlg dlg(c.type, c.value, kPixels, &window, nullptr);
    std::string shown;
    Run(dlg, [&](ControlMeasureDlg& d) { return shown = Shown(d), IDCANCEL; });
    EXPECT_EQ(shown, c.shown);
    // The shown unit is still readable from the object after the dialog has closed.
    EXPECT_EQ(dlg.GetShownUnit(), kInches);
  }
}

TEST_F(MeasureDlgTest, TheUnitShownFirstFollowsTheRememberedOneUnlessItIsNoneOrPixelsOfADrawing) {
  // From 3.5 mm, pixels of a raster are 3.5 / 25.4 * 200 = 27.5590551 and inches are 3.5 / 25.4 =
  // 0.1377953. The other rows fall back to the unit given.
  const struct {
    int remembered;  // -1: no key
    int kind;
    WORD shownUnit;
    std::string shown;
  } cases[] = {
      {-1, 2, kMillimetres, "3.5000000"},    // first use: as given
      {16, 2, kMillimetres, "3.5000000"},    // not a unit
      {0, 2, kMillimetres, "3.5000000"},     // pixels of a drawing
      {0, 1, kPixels, "27.5590551"},         // pixels of a raster, 200 an inch
      {1, 2, kInches, "0.1377953"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.remembered);
    // The row with -1 must stay first: the profile lacks the key only until a later row writes it,
    // and Cancel writes nothing.
    if (c.remembered >= 0) Remember("DistanceUnits", c.remembered);
    CFileWindow window(c.kind);
    ControlMeasureDlg dlg(0, 3.5, kMillimetres, &window, nullptr);
    std::string shown;
    // 99 is no unit, so it remains when the list has no selection and the check below fails
    // visibly.
    DWORD_PTR selected = 99;
    Run(dlg, [&](ControlMeasureDlg& d) {
      auto* combo = static_cast<CComboBox*>(d.GetDlgItem(1000));
      if (combo->GetCurSel() >= 0) selected = combo->GetItemData(combo->GetCurSel());
      return shown = Shown(d), IDCANCEL;
    });
    EXPECT_EQ(shown, c.shown);
    EXPECT_EQ(dlg.GetShownUnit(), c.shownUnit);
    // For pixels the selection is left unchecked; only the value and the unit reported are
    // compared.
    if (c.shownUnit != kPixels) EXPECT_EQ(selected, c.shownUnit) << "the list shows the unit";
  }
}

TEST_F(MeasureDlgTest, CancelKeepsTheRememberedUnit) {
  Remember("AreaUnits", kMillimetres);
  CFileWindow drawing(2);
  // 645.16 is 25.4 squared, so this area in square millimetres is exactly one square inch.
  ControlMeasureDlg dlg(2, 645.16, kMillimetres, &drawing, nullptr);
  std::string shown;
  EXPECT_EQ(Run(dlg,
                [&](ControlMeasureDlg& d) {
                  Pick(d, kInches);
                  shown = Shown(d);
                  return IDCANCEL;
                }),
            IDCANCEL);
  EXPECT_EQ(shown, "1.0000000");
  EXPECT_EQ(Remembered("AreaUnits"), kMillimetres);
}

TEST_F(MeasureDlgTest, TheTitleNamesTheKindAndTheValueKeepsItsPointInAnyLocale) {
  const struct {
    int type;
    std::string title;
  } cases[] = {{0, "Distance"}, {1, "Cumulative Distance"}, {2, "Area"}, {7, "Distance"}};
  // An unknown type such as 7 gets the distance title. The title needs no window, so both pointers
  // may be null here.
  for (const auto& c : cases) EXPECT_EQ(std::string(ControlMeasureDlg(c.type, 0, kInches, nullptr, nullptr).GetTitle()), c.title);

  // A null locale only queries the current one. The name is copied because a later setlocale call
  // may overwrite the returned buffer.
  const std::string before = std::setlocale(LC_NUMERIC, nullptr);
  if (!std::setlocale(LC_NUMERIC, "de_DE.UTF-8") && !std::setlocale(LC_NUMERIC, "fr_FR.UTF-8"))
    GTEST_SKIP() << "no locale with a decimal comma is installed";
  CFileWindow drawing(2);
  ControlMeasureDlg dlg(0, 2.5, kInches, &drawing, nullptr);
  EXPECT_EQ(std::string(dlg.GetValueText()), "2.5000000");
  std::string shown;
  Run(dlg, [&](ControlMeasureDlg& d) {
    Pick(d, kMillimetres);
    return shown = Shown(d), IDCANCEL;
  });
  // The locale belongs to the whole process, so it is put back before the last check and later
  // tests format as before.
  std::setlocale(LC_NUMERIC, before.c_str());
  // 2.5 * 25.4 = 63.5. The pick goes through reading and writing the value, so a decimal comma in
  // either step would show here.
  EXPECT_EQ(shown, "63.5000000");
}

// The distance command picks two points on the active side and shows the
// distance in the control's dialog; the 2D popup offers the command.
TEST_F(CompareXTest, TheDistanceCommandShowsTwoPickedPointsDistanceInTheMeasurementDialog) {
  const std::string a = File("a.json", kLineA), b = File("b.json", kLineB);
  ASSERT_TRUE(view->OpenFiles(a.c_str(), b.c_str()));
  CComControl* side = doc->GetFirstSide();
  ASSERT_NE(side, nullptr);
  view->SetActiveSide(side);
  // A small extent of two units spreads the points over many pixels, which keeps the rounding to
  // whole pixels within the tolerance below.
  tagPAN_Rect close{{0.5, 0.5, 0}, {2.5, 2.5, 0}};
  side->SetViewExtents(close);
  // Goes from drawing units to the side's client pixels and then to the view's, since the clicks
  // are addressed to the view and not to the side.
  auto inView = [&](double x, double y) {
    tagPAN_Point pt{x, y, 0};
    side->WorldToClient(pt);
    POINT p{LONG(std::lround(pt.x)), LONG(std::lround(pt.y))};
    ::MapWindowPoints(side->GetSafeHwnd(), view->GetSafeHwnd(), &p, 1);
    return MAKELPARAM(p.x, p.y);
  };
  // The clicks are posted, not sent: they wait in the queue until the command, sent further down,
  // picks them up as its two points.
  view->PostMessage(WM_LBUTTONDOWN, MK_LBUTTON, inView(1, 1));
  view->PostMessage(WM_LBUTTONUP, 0, inView(1, 1));
  view->PostMessage(WM_LBUTTONDOWN, MK_LBUTTON, inView(2, 2));
  int shown = 0;
  std::string title, value;
  AfxSetModalResponder([&](CWnd* wnd) -> INT_PTR {
    auto* d = dynamic_cast<ControlMeasureDlg*>(wnd);
    if (!d) return IDCANCEL;
    ++shown;
    CString text;
    d->GetDlgItem(1289)->GetWindowText(text);
    title = text;
    d->GetDlgItem(1288)->GetWindowText(text);
    value = text;
    return IDCANCEL;
  });
  // Sending returns only after the command has finished, dialog included, so title and value are
  // filled when they are checked.
  view->SendMessage(WM_COMMAND, 63317);
  ASSERT_EQ(shown, 1);
  EXPECT_EQ(title, "Distance");
  // From (1, 1) to (2, 2) is the square root of 2, about 1.414; the tolerance allows for clicks
  // landing on whole pixels.
  EXPECT_NEAR(std::atof(value.c_str()), std::sqrt(2.0), 0.05) << value;

  UINT last = 0;
  // The responder replaces the popup's tracking: it notes the last item's ID and returns 0, so no
  // command is carried out.
  NyxMenuResponder old = NyxTest_SetMenuResponder([&](HMENU menu, UINT, int, int, HWND) -> UINT {
    last = ::GetMenuItemID(menu, ::GetMenuItemCount(menu) - 1);
    return 0;
  });
  view->SendMessage(WM_RBUTTONDOWN, 0, MAKELPARAM(20, 20));
  NyxTest_SetMenuResponder(old);
  EXPECT_EQ(last, 63317u);
}

}  // namespace
