// The design-rule check dialog over a small board: values and units from the
// profile, the limit's repair, cell edits and their messages, a run with its
// list, picks and Reset, Stop and closing during a run, and what Close and
// Escape keep.
#include "EcadDlgFixture.h"

#include <profileutils.h>
#include <unitutils.h>

#include "EcadVerifyDlg.h"

using namespace ecaddlgtest;

namespace {

// Two traces of 0.3 mm on a board in millimetres.
const char kBoard[] = R"({"ecad": {"type": "board", "designs": [{"name": "B", "pcbPage": 1}],
  "pages": [{"title": "Board", "width": 100, "height": 80,
    "layers": [{"name": "TOP", "color": "#c00000"}],
    "nets": [{"name": "N1", "traces": [{"layer": "TOP", "width": 0.3, "points": [[10, 10], [40, 10]]}]},
             {"name": "N2", "traces": [{"layer": "TOP", "width": 0.3, "points": [[10, 30], [40, 30]]}]}]}]}})";

// Rule ids as GetRule takes them, not the violation kinds of DesignError.h, where the minimum
// route width is 18. The tests also use 12 for the maximum route width, 14 for the maximum route
// length and 15 for empty nets.
constexpr int kMinRouteWidth = 11, kAcute = 8;

// Finds a rule's row by its description, because ticked rules are listed first and a row number is
// therefore not a rule id. Gives -1 when no row matches.
int RowOf(CEcadVuvVerifyDlg& dlg, int id) {
  CPanGridCtrl& grid = dlg.GetGrid();
  for (int i = 0; i < grid.GetItemCount(); ++i)
    if (dlg.GetRule(id).description == std::string((LPCSTR)grid.GetItemText(i, 1))) return i;
  return -1;
}

// Column 2 holds the value as it is displayed, in the current unit. The rule must be in the grid,
// as a row of -1 is not caught here.
std::string Cell(CEcadVuvVerifyDlg& dlg, int id) { return (LPCSTR)dlg.GetGrid().GetItemText(RowOf(dlg, id), 2); }

std::string ItemText(CWnd& dlg, int id) {
  CString text;
  dlg.GetDlgItem(id)->GetWindowText(text);
  return (LPCSTR)text;
}

// Sends the click without looking at whether the button is enabled. It returns after the handler,
// so a check started this way is over by the next line.
void Click(CWnd& dlg, int id) { dlg.SendMessage(WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), LPARAM(dlg.GetDlgItem(id)->GetSafeHwnd())); }

// Fixture for the check dialog. It fixes the unit and collects message box texts; each test writes
// its profile values before Open, which is when the dialog reads them.
class VerifyTest : public EcadDlgTest {
 protected:
  void SetUp() override {
    EcadDlgTest::SetUp();
    // Unit 2 is millimetres, the board's own unit, so values show as they are stored unless a test
    // picks another one.
    CProfileUtils::WriteProfileInt("Options", "DEFAULTUNITS", 2);
    // Answers each message box with OK, so no test waits for a user, and keeps the text for the
    // checks.
    NyxTest_SetMessageBoxResponder([this](HWND, const char* text, const char*, UINT) {
      boxes.emplace_back(text);
      return IDOK;
    });
  }
  void Profile(const char* key, const char* value) { CProfileUtils::WriteProfileStringA("ECAD", key, value); }
  std::unique_ptr<CEcadVuvVerifyDlg> Open() {
    auto dlg = std::make_unique<CEcadVuvVerifyDlg>(&owner, &view);
    // EXPECT and not ASSERT, because ASSERT returns without a value and cannot be used in a
    // function that returns the dialog.
    EXPECT_TRUE(dlg->CreateTool(&owner));
    return dlg;
  }
  std::vector<std::string> boxes;
};

}  // namespace

TEST_F(VerifyTest, RuleTextsFollowTheirKinds) {
  struct Case {
    const char* text;
    bool integer, real;
  } cases[] = {{"", true, true},     {"12", true, true},   {"-3", true, true}, {"+", false, false},
               {"1.", false, true},  {".5", false, true},  {"-.5", false, true}, {".", false, false},
               {"1e3", false, false}, {"1.2.3", false, false}, {"abc", false, false}};
  // A text needs at least one digit and may have a sign, and a real may have one point, so "+" and
  // "." fail while "1." and ".5" pass. Negative numbers pass here; the cell edit turns them down
  // with its own message.
  for (const Case& c : cases) {
    EXPECT_EQ(DRCRuleRecord::IsIntegerText(c.text), c.integer) << c.text;
    EXPECT_EQ(DRCRuleRecord::IsRealText(c.text), c.real) << c.text;
  }
}

TEST_F(VerifyTest, StoredMillimetresShowInTheChosenUnitAndTheAngleNever) {
  Load("board.json", kBoard);
  CProfileUtils::WriteProfileInt("Options", "DEFAULTUNITS", 2);
  Profile("ECAD_DRC_CHECK_MINROUTEWIDTH", "1");
  Profile("ECAD_DRC_EDIT_MINROUTEWIDTH", "0.2");
  Profile("ECAD_DRC_CHECK_ACUTEANGLE", "1");
  Profile("ECAD_DRC_EDIT_ACUTEANGLE", "30");
  Profile("ECAD_DRC_EDIT_MAXROUTEWIDTH", "0");
  Profile("ECAD_DRC_EDIT_MAXVIOLATION", "1200");
  auto dlg = Open();
  EXPECT_EQ(Cell(*dlg, kMinRouteWidth), "0.2");
  EXPECT_EQ(ItemText(*dlg, 1185), "500") << "a stored limit above 1000";
  CComboBox& units = dlg->GetUnits();
  // The selection alone sends no notification, so the dialog learns of the new unit from the
  // message that follows.
  ASSERT_TRUE(CUnitUtils::SelectItemByData(&units, 1));
  dlg->SendMessage(WM_COMMAND, MAKEWPARAM(1247, CBN_SELCHANGE), LPARAM(units.GetSafeHwnd()));
  EXPECT_EQ(dlg->GetDisplayUnit(), 1);
  // 0.2 mm divided by 25.4 is 0.0078740..., shown with six decimals.
  EXPECT_EQ(Cell(*dlg, kMinRouteWidth), "0.007874");
  // An angle is no length, so the change of unit must not scale it.
  EXPECT_EQ(Cell(*dlg, kAcute), "30");
  EXPECT_EQ(Cell(*dlg, 12), "0");
  EXPECT_EQ(dlg->GetReportContext().dUnitFactor, 1 / 25.4);
  dlg->DestroyWindow();
}

TEST_F(VerifyTest, TheLimitIsRepairedAndAZeroLimitRunsNothing) {
  Load("board.json", kBoard);
  Profile("ECAD_DRC_CHECK_MINROUTEWIDTH", "1");
  Profile("ECAD_DRC_EDIT_MAXVIOLATION", "0");
  auto dlg = Open();
  // Zero stays as it is when the dialog opens, unlike a value above 1000, and is refused only when
  // the check is started.
  EXPECT_EQ(ItemText(*dlg, 1185), "0");
  Click(*dlg, 1194);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0], "Please enter a positive integer value.");
  // The check never started, so the dialog is still ready for another try.
  EXPECT_EQ(dlg->GetState(), CEcadVuvVerifyDlg::STATE_READY);
  // A refused limit longer than its field is selected with its end in view.
  const std::string zeros(40, '0');
  // Forty zeros are still the number zero, so the limit is refused again, this time with a text
  // too long for the field.
  dlg->SetDlgItemText(1185, zeros.c_str());
  Click(*dlg, 1194);
  ASSERT_EQ(boxes.size(), 2u);
  auto* limit = static_cast<CEdit*>(dlg->GetDlgItem(1185));
  int from = -1, to = -1;
  limit->GetSel(from, to);
  EXPECT_EQ(std::make_pair(from, to), std::make_pair(0, 40));
  // For a single-line edit control this is the index of the first visible character, so a value
  // above 0 means that the text has scrolled.
  EXPECT_GT(limit->GetFirstVisibleLine(), 0);
  dlg->SetDlgItemText(1185, "");
  // Setting the text moves no focus, so the loss of focus that triggers the repair is sent by
  // hand.
  dlg->SendMessage(WM_COMMAND, MAKEWPARAM(1185, EN_KILLFOCUS), LPARAM(dlg->GetDlgItem(1185)->GetSafeHwnd()));
  EXPECT_EQ(ItemText(*dlg, 1185), "500");
  dlg->DestroyWindow();
}

TEST_F(VerifyTest, CellEditsOnlyForTickedValuesAndBadTextsBringTheOldValueBack) {
  Load("board.json", kBoard);
  Profile("ECAD_DRC_CHECK_MINROUTEWIDTH", "1");
  Profile("ECAD_DRC_EDIT_MINROUTEWIDTH", "0.5");
  auto dlg = Open();
  int row = RowOf(*dlg, kMinRouteWidth);
  // Message 33469 asks whether the cell at this row and column may be edited: 0 allows it and 7
  // refuses. Message 33470 reports the end of the edit.
  EXPECT_EQ(dlg->SendMessage(33469, WPARAM(RowOf(*dlg, 12)), 2), 7) << "an unticked rule";
  EXPECT_EQ(dlg->SendMessage(33469, WPARAM(RowOf(*dlg, 15)), 2), 7) << "a switch";
  EXPECT_EQ(dlg->SendMessage(33469, WPARAM(row), 1), 7) << "the description";
  struct Case {
    const char* text;
    const char* message;
    const char* cell;
  } cases[] = {{"-3", "Negative value is not valid in this field.\nThe value will be reset to the previous positive value.", "0.5"},
               {"abc", "Please enter a positive real value.", "0.5"},
               {"0.250", nullptr, "0.25"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    boxes.clear();
    ASSERT_EQ(dlg->SendMessage(33469, WPARAM(row), 2), 0);
    // The text is put into the cell between the two messages, as an editor would do before it
    // reports its end.
    dlg->GetGrid().SetItemText(row, 2, c.text);
    dlg->SendMessage(33470, WPARAM(row), 0);
    EXPECT_EQ(boxes, c.message ? std::vector<std::string>{c.message} : std::vector<std::string>{});
    EXPECT_EQ(Cell(*dlg, kMinRouteWidth), c.cell);
  }
  dlg->DestroyWindow();
}

TEST_F(VerifyTest, ARunListsTheViolationsAndAPickShowsThemInTheView) {
  Load("board.json", kBoard);
  Profile("ECAD_DRC_CHECK_MINROUTEWIDTH", "1");
  // The limit of 0.5 mm is above the 0.3 mm of both traces, so each trace breaks the rule.
  Profile("ECAD_DRC_EDIT_MINROUTEWIDTH", "0.5");
  CProfileUtils::WriteProfileInt("Options", "DEFAULTUNITS", 2);
  auto dlg = Open();
  EXPECT_TRUE(dlg->GetDlgItem(1194)->IsWindowEnabled());
  Click(*dlg, 1194);
  EXPECT_EQ(dlg->GetState(), CEcadVuvVerifyDlg::STATE_FINISHED);
  // The exact number is left open, but it is kept for the status text and for the comparison with
  // the second run.
  int found = dlg->GetViolations().GetCount();
  ASSERT_GE(found, 2) << "both traces are too narrow";
  EXPECT_EQ(ItemText(*dlg, 1191), "Verify design done. Found " + std::to_string(found) +
                                      " violations.\r\nClick on a pair to view violation information.\r\nPress Reset "
                                      "to define a new check.");
  EXPECT_TRUE(dlg->GetDlgItem(1192)->IsWindowEnabled());
  EXPECT_TRUE(dlg->GetDlgItem(1227)->IsWindowEnabled());
  // After a run, Verify stays disabled until Reset (1227) has cleared the result.
  EXPECT_FALSE(dlg->GetDlgItem(1194)->IsWindowEnabled());

  dlg->GetViolations().SetCurSel(0);
  dlg->SendMessage(WM_COMMAND, MAKEWPARAM(1190, LBN_SELCHANGE), LPARAM(dlg->GetViolations().GetSafeHwnd()));
  // The pick must reach the view's selection with at least one entity, besides changing the status
  // text.
  EXPECT_GE(selector->GetCount(), 1u);
  EXPECT_NE(ItemText(*dlg, 1191).find("Route Width"), std::string::npos) << ItemText(*dlg, 1191);

  Click(*dlg, 1227);
  EXPECT_EQ(dlg->GetState(), CEcadVuvVerifyDlg::STATE_READY);
  EXPECT_EQ(dlg->GetViolations().GetCount(), 0);
  EXPECT_TRUE(dlg->GetDlgItem(1194)->IsWindowEnabled());
  Click(*dlg, 1194);
  // The second run must find just as many as the first; fewer or more would mean that something
  // was left over from before Reset.
  EXPECT_EQ(dlg->GetViolations().GetCount(), found) << "a new checker after Reset";
  dlg->DestroyWindow();
}

TEST_F(VerifyTest, StopKeepsAStoppedTextAndEscapeOrCloseDuringTheRunIsRefused) {
  Load("board.json", kBoard);
  Profile("ECAD_DRC_CHECK_MINROUTEWIDTH", "1");
  Profile("ECAD_DRC_EDIT_MINROUTEWIDTH", "0.5");
  auto dlg = Open();
  // The clicks wait in the queue; the run's idle calls deliver them.
  dlg->PostMessage(WM_COMMAND, IDCANCEL, 0);
  dlg->PostMessage(WM_COMMAND, MAKEWPARAM(1228, BN_CLICKED), LPARAM(dlg->GetDlgItem(1228)->GetSafeHwnd()));
  // The button that starts the run also stops it while it is going on. This click is posted last,
  // so that Escape and Close both meet a running check.
  dlg->PostMessage(WM_COMMAND, MAKEWPARAM(1194, BN_CLICKED), LPARAM(dlg->GetDlgItem(1194)->GetSafeHwnd()));
  // This click starts the run and returns only after the three posted messages have been handled
  // inside it.
  Click(*dlg, 1194);
  ASSERT_NE(dlg->GetSafeHwnd(), nullptr) << "Escape and Close wait for the run";
  // One message for Escape and one for Close.
  EXPECT_EQ(boxes, (std::vector<std::string>(2, "Please stop the tests before closing this window")));
  EXPECT_EQ(dlg->GetState(), CEcadVuvVerifyDlg::STATE_STOPPED);
  std::string status = ItemText(*dlg, 1191);
  // A stopped run has not looked at everything, so its text must not claim that the board has no
  // errors.
  EXPECT_EQ(status.find("No errors found"), std::string::npos) << status;
  EXPECT_NE(status.find("stopped"), std::string::npos) << status;
  EXPECT_TRUE(dlg->GetDlgItem(1227)->IsWindowEnabled());
  EXPECT_FALSE(dlg->GetDlgItem(1194)->IsWindowEnabled());
  dlg->DestroyWindow();
}

TEST_F(VerifyTest, CloseSavesTicksAndValuesEscapeDoesNotAndBothTellTheView) {
  Load("board.json", kBoard);
  struct Case {
    UINT command;
    const char* stored;
  } cases[] = {{IDCANCEL, "0"}, {1228, "1"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command);
    // Written anew for each case, so that a value saved by one case cannot decide the next.
    Profile("ECAD_DRC_CHECK_EMPTYNETS", "0");
    view.posted.clear();
    auto dlg = Open();
    // Changes the tick in the dialog only. The profile still holds "0", and just the Close command
    // (1228) may turn it into "1".
    dlg->GetGrid().SetCheck(RowOf(*dlg, 15), TRUE);
    dlg->SendMessage(WM_COMMAND, MAKEWPARAM(c.command, BN_CLICKED), 0);
    EXPECT_EQ(dlg->GetSafeHwnd(), nullptr);
    EXPECT_EQ(std::string((LPCSTR)CProfileUtils::GetProfileStringA("ECAD", "ECAD_DRC_CHECK_EMPTYNETS", "")), c.stored);
    EXPECT_TRUE(view.WasPosted(WM_NYX_VERIFYDESIGN_CLOSED));
  }
}

TEST_F(VerifyTest, TheGridEditsTickedValuesInPlaceAndItsBoxesEnableVerify) {
  Load("board.json", kBoard);
  Profile("ECAD_DRC_CHECK_MINROUTEWIDTH", "1");
  Profile("ECAD_DRC_EDIT_MINROUTEWIDTH", "0.5");
  Profile("ECAD_DRC_CHECK_MAXROUTELENGTH", "1");
  Profile("ECAD_DRC_EDIT_MAXROUTELENGTH", "40");
  auto dlg = Open();
  CPanGridCtrl& grid = dlg->GetGrid();
  // Rules 11 and 14 are ticked and take rows 0 and 1; the unticked ones follow from rule 1 on.
  EXPECT_EQ(RowOf(*dlg, kMinRouteWidth), 0) << "ticked rules come first";
  EXPECT_EQ(RowOf(*dlg, 14), 1);
  EXPECT_EQ(RowOf(*dlg, 1), 2) << "the others keep the rule order";
  // Unlike the test that sends the edit messages itself, this one goes through real mouse input,
  // so the grid decides whether to open an editor.
  auto click = [&](int row, int column) {
    CPoint p = grid.GetCellRect(row, column).CenterPoint();
    grid.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(p.x, p.y));
  };
  click(RowOf(*dlg, 12), 2);
  EXPECT_EQ(grid.GetCellEditor(), nullptr) << "an unticked rule is not edited";
  int row = RowOf(*dlg, kMinRouteWidth);
  struct Case {
    const char* typed;
    size_t boxes;
    const char* cell;
  } cases[] = {{"-3", 1, "0.5"}, {"abc", 1, "0.5"}, {"0.250", 0, "0.25"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    boxes.clear();
    // The editor is opened afresh for each text, because Enter ends the edit whether the text is
    // accepted or not.
    click(row, 2);
    CEdit* edit = grid.GetCellEditor();
    ASSERT_NE(edit, nullptr);
    edit->SetWindowText(c.typed);
    edit->SendMessage(WM_KEYDOWN, VK_RETURN, 0);
    EXPECT_EQ(boxes.size(), c.boxes);
    EXPECT_EQ(Cell(*dlg, kMinRouteWidth), c.cell);
  }
  // Verify ends an edit still open and runs with the typed value.
  click(row, 2);
  ASSERT_NE(grid.GetCellEditor(), nullptr);
  grid.GetCellEditor()->SetWindowText("0.1");
  Click(*dlg, 1194);
  EXPECT_EQ(grid.GetCellEditor(), nullptr);
  // The typed value must be in the rule, not only in the cell, since the rule is what the check
  // works with.
  EXPECT_DOUBLE_EQ(dlg->GetRule(kMinRouteWidth).real, 0.1);
  // Reset makes Verify available again. Without it the button would already be disabled by the
  // finished run, and the check after the loop would prove nothing.
  Click(*dlg, 1227);

  // Unticking both rules through their boxes disables Verify.
  for (int id : {kMinRouteWidth, 14}) {
    // The row is looked up again for each rule, so the click does not depend on where the rules
    // stand at that moment.
    CPoint box = grid.GetCheckboxRect(RowOf(*dlg, id)).CenterPoint();
    grid.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(box.x, box.y));
  }
  EXPECT_FALSE(dlg->GetDlgItem(1194)->IsWindowEnabled());
  // Rule 15 is a switch without a value, and ticking it alone is enough to enable Verify.
  CPoint box = grid.GetCheckboxRect(RowOf(*dlg, 15)).CenterPoint();
  grid.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(box.x, box.y));
  EXPECT_TRUE(dlg->GetDlgItem(1194)->IsWindowEnabled());
  dlg->DestroyWindow();
}

TEST_F(VerifyTest, AStoredUnitThatIsNoneShowsTheDocumentsUnit) {
  Load("board.json", kBoard);
  // No unit has the number 99, so the dialog falls back on the document's unit, which is 2 for
  // this board.
  CProfileUtils::WriteProfileInt("Options", "DEFAULTUNITS", 99);
  auto dlg = Open();
  EXPECT_EQ(dlg->GetDisplayUnit(), 2);
  CComboBox& units = dlg->GetUnits();
  // Without a selection the index would be CB_ERR, and the item data read next would mean nothing.
  ASSERT_NE(units.GetCurSel(), CB_ERR);
  EXPECT_EQ(units.GetItemData(units.GetCurSel()), 2u) << "the document's millimetres";
  dlg->SendMessage(WM_COMMAND, MAKEWPARAM(1228, BN_CLICKED), 0);
  // Close writes the unit in use to the profile, which replaces the 99.
  EXPECT_EQ(CProfileUtils::GetProfileIntA("Options", "DEFAULTUNITS", 0), 2);
}

// The view may delete the dialog through its observer part: the whole
// dialog goes, its window too, and the view is not told again.
TEST_F(VerifyTest, DeletingTheObserverDeletesTheWholeDialog) {
  Load("board.json", kBoard);
  auto dlg = Open();
  // The handle is taken while the dialog exists, because afterwards it is the only way to ask
  // whether the window is gone.
  HWND window = dlg->GetSafeHwnd();
  ASSERT_TRUE(::IsWindow(window));
  view.posted.clear();
  // The unique_ptr gives up the dialog here, or it would be deleted a second time at the end of
  // the test.
  IDesignErrorObserver* observer = dlg.release();
  delete observer;
  EXPECT_FALSE(::IsWindow(window));
  EXPECT_FALSE(view.WasPosted(WM_NYX_VERIFYDESIGN_CLOSED));
}
