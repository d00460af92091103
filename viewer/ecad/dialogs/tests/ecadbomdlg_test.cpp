// The bill-of-materials dialogs over a schematic: the scope question and its
// profile key, the column list and its OK button, stopping a design walk,
// the result rows, their selection in the view, export and failed starts.
#include "EcadDlgFixture.h"

#include <algorithm>
#include <fstream>
#include <sstream>

#include <afxdlgs.h>
#include <profileutils.h>
#include <viewcore/ecadkeys.h>

#include "EcadBomDlg.h"

using namespace ecaddlgtest;

namespace {

// Answers the scope dialog with a radio button (or Cancel) and the
// configuration dialog with what the test does in it.
struct Answers {
  // Counts the showings, so a test can also prove that the question was not asked.
  int scopeShown = 0;
  int scopeButton = 1242;  // 0: Cancel
  // Left empty, the configuration dialog is cancelled.
  std::function<INT_PTR(CEcadBomConfigDlg*)> config;
};

// The answers are held by reference: a test may change them after this call, but they must outlive
// any dialog shown. Dialogs of other types are cancelled.
void Install(Answers& answers) {
  AfxSetModalResponder([&answers](CWnd* dialog) -> INT_PTR {
    if (auto* scope = dynamic_cast<CEcadBomScopeDlg*>(dialog)) {
      ++answers.scopeShown;
      if (!answers.scopeButton) return IDCANCEL;
      // Checks one button of the pair and clears the other. The command then runs the dialog's own
      // OK handler, which is what stores the choice.
      scope->CheckRadioButton(1242, 1243, answers.scopeButton);
      scope->SendMessage(WM_COMMAND, IDOK, 0);
      return IDOK;
    }
    if (auto* config = dynamic_cast<CEcadBomConfigDlg*>(dialog)) return answers.config ? answers.config(config) : IDCANCEL;
    return IDCANCEL;
  });
}

// Setting a check from code is no click, so the notification a real click would cause is sent by
// hand.
void ClickList(CEcadBomConfigDlg* dlg) {
  NMHDR header{dlg->GetList().GetSafeHwnd(), 1093, UINT(NM_CLICK)};
  dlg->SendMessage(WM_NOTIFY, 1093, LPARAM(&header));
  Pump();  // the OK state follows on the posted timer
}

// Three cells fit the results here: the count, the one chosen attribute and the designators.
std::vector<std::string> Row(CListCtrl& list, int row) {
  std::vector<std::string> cells;
  for (int c = 0; c < 3; ++c) cells.emplace_back((LPCSTR)list.GetItemText(row, c));
  return cells;
}

}  // namespace

// Button 1243 means the entire design: it gives page flag 0 and is stored as 1. The second dialog
// must start from that stored value.
TEST_F(EcadDlgTest, ScopeDialogShowsAndStoresTheRememberedChoice) {
  Answers answers;
  Install(answers);
  answers.scopeButton = 1243;
  CEcadBomScopeDlg first(&owner);
  ASSERT_EQ(first.DoModal(), IDOK);
  EXPECT_EQ(first.m_nCurrentPage, 0);
  // The default of -1 tells a missing key from a stored 0.
  EXPECT_EQ(CProfileUtils::GetProfileIntA("ECAD", "EDASCHSCOPE", -1), 1);

  bool designChecked = false;
  // This responder touches no button, so OK confirms just what the dialog had preselected.
  AfxSetModalResponder([&](CWnd* dialog) -> INT_PTR {
    designChecked = dialog->IsDlgButtonChecked(1243) && !dialog->IsDlgButtonChecked(1242);
    dialog->SendMessage(WM_COMMAND, IDOK, 0);
    return IDOK;
  });
  CEcadBomScopeDlg second(&owner);
  ASSERT_EQ(second.DoModal(), IDOK);
  EXPECT_TRUE(designChecked) << "the remembered answer is preselected";
  EXPECT_EQ(second.m_nCurrentPage, 0);
}

TEST_F(EcadDlgTest, ConfigurationListsCandidatesAndOkFollowsTheTicks) {
  Load("two.json", kTwoPages);
  Answers answers;
  answers.scopeButton = 1243;  // entire design
  std::vector<std::string> listed;
  BOOL okAfterFill = FALSE, okNoneTicked = TRUE, okOneTicked = FALSE;
  answers.config = [&](CEcadBomConfigDlg* dlg) -> INT_PTR {
    Pump();  // the collection runs once the dialog is shown
    CListCtrl& list = dlg->GetList();
    for (int i = 0; i < list.GetItemCount(); ++i) listed.emplace_back((LPCSTR)list.GetItemText(i, 0));
    okAfterFill = dlg->GetDlgItem(IDOK)->IsWindowEnabled();
    // Clearing the ticks alone leaves the OK button as it was; its state is looked at again on the
    // click that follows.
    for (int i = 0; i < list.GetItemCount(); ++i) list.SetCheck(i, FALSE);
    ClickList(dlg);
    okNoneTicked = dlg->GetDlgItem(IDOK)->IsWindowEnabled();
    for (int i = 0; i < list.GetItemCount(); ++i)
      if (list.GetItemText(i, 0) == "VALUE") list.SetCheck(i, TRUE);
    ClickList(dlg);
    okOneTicked = dlg->GetDlgItem(IDOK)->IsWindowEnabled();
    dlg->SendMessage(WM_COMMAND, IDOK, 0);
    return IDOK;
  };
  Install(answers);
  CEcadBomConfigDlg dlg(&owner, access.get());
  ASSERT_EQ(dlg.DoModal(), IDOK);
  EXPECT_EQ(answers.scopeShown, 1) << "a design of two pages asks for the scope";
  EXPECT_EQ(dlg.GetCurrentPage(), 0);
  // Also guards the next check, where end() - 2 would lie before the start of a shorter list.
  ASSERT_GE(listed.size(), 2u);
  // Only the tail is compared, so the test does not depend on how many attributes the engine puts
  // in front.
  EXPECT_EQ(std::vector<std::string>(listed.end() - 2, listed.end()), (std::vector<std::string>{"PART", "VALUE"}))
      << "the file's attributes after the engine's";
  // The designators have a column of their own in the result, so they are not offered as a choice.
  EXPECT_EQ(std::count(listed.begin(), listed.end(), std::string(ECAD_ATTRIB_REFDES)), 0);
  EXPECT_TRUE(okAfterFill) << "bill-of-materials attributes come ticked";
  EXPECT_FALSE(okNoneTicked);
  EXPECT_TRUE(okOneTicked);
  EXPECT_EQ(dlg.GetChosenNames(), (std::vector<std::string>{"VALUE"}));
}

// The scope is asked only where it matters. With one page the answer 1243 is prepared but never
// used, and the configuration stays on the current page.
TEST_F(EcadDlgTest, ConfigurationScopeRules) {
  struct Case {
    const char* what;
    const char* json;
    int scopeButton;
    INT_PTR result;
    int scopeShown;
  } cases[] = {
      {"one page: no question", kOnePage, 1243, IDOK, 0},
      {"cancelled scope ends the configuration", kTwoPages, 0, IDCANCEL, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The first letter of the description picks the file name: "one page" gives one.json,
    // "cancelled" gives two.json.
    Load(c.what[0] == 'o' ? "one.json" : "two.json", c.json);
    Answers answers;
    answers.scopeButton = c.scopeButton;
    answers.config = [](CEcadBomConfigDlg* dlg) -> INT_PTR {
      Pump();
      dlg->SendMessage(WM_COMMAND, IDOK, 0);
      return IDOK;
    };
    // Installed anew in each round, since the answers live only as long as the loop body.
    Install(answers);
    CEcadBomConfigDlg dlg(&owner, access.get());
    EXPECT_EQ(dlg.DoModal(), c.result);
    EXPECT_EQ(answers.scopeShown, c.scopeShown);
    if (c.result == IDOK) {
      EXPECT_EQ(dlg.GetCurrentPage(), 1);
    }
  }
}

// The cancel arrives while the pages are being walked. The walk has to end early, leave the list
// empty, restore the page and end the dialog as cancelled.
TEST_F(EcadDlgTest, CloseDuringTheDesignWalkStopsItAndEndsTheConfiguration) {
  Load("two.json", kTwoPages);
  Answers answers;
  answers.scopeButton = 1243;
  bool stoppedWhileRunning = false;
  answers.config = [&](CEcadBomConfigDlg* dlg) -> INT_PTR {
    // The click waits behind the start of the collection, which pumps it.
    dlg->PostMessage(WM_COMMAND, IDCANCEL, 0);
    Pump();
    stoppedWhileRunning = dlg->GetList().GetItemCount() == 0;
    // This IDOK does not count: the dialog has already ended itself, and DoModal reports IDCANCEL.
    return IDOK;
  };
  Install(answers);
  CEcadBomConfigDlg dlg(&owner, access.get());
  EXPECT_EQ(dlg.DoModal(), IDCANCEL);
  EXPECT_TRUE(stoppedWhileRunning);
  EXPECT_EQ(access->GetPage(), 1) << "the walk put the control back on its page";
}

namespace {

// A result dialog whose build is interrupted by a click of the given button.
class CInterruptedBomDlg : public CEcadBomDlg {
 public:
  // The final 1 asks for the whole design, so the build has several pages to walk when the click
  // comes.
  CInterruptedBomDlg(IPanConvertView* view, UINT button) : CEcadBomDlg(nullptr, view, {"VALUE"}, 1), m_button(button) {}
  // The build polls this to learn whether to stop, which makes it a hook into the middle of the
  // work. The click is posted before the base class looks, so it waits in the queue like a user's.
  bool IsCancelled() override {
    if (m_button) PostMessage(WM_COMMAND, m_button, 0);
    // Cleared after the first poll, so one click is posted however often the build asks.
    m_button = 0;
    return CEcadBomDlg::IsCancelled();
  }
  UINT m_button;
};

}  // namespace

// On page one R1 and R2 share a value and form one row with count 2, and C1 forms the other. R3 is
// on page two and must not be counted.
TEST_F(EcadDlgTest, ResultListsRowsAndSelectsEveryListedPartInTheView) {
  Load("two.json", kTwoPages);
  // The last argument is 0 for the current page and 1 for the entire design, the reverse of
  // GetCurrentPage in the configuration dialog.
  CEcadBomDlg dlg(&owner, &view, {"VALUE"}, 0);
  ASSERT_TRUE(dlg.CreateTool(&owner));
  ASSERT_NE(dlg.GetSafeHwnd(), nullptr);
  CPanListCtrl& list = dlg.GetList();
  EXPECT_EQ(list.GetHeadingText(0), "Count");
  EXPECT_EQ(list.GetHeadingText(1), "VALUE");
  EXPECT_EQ(list.GetHeadingText(2), "RefDes");
  ASSERT_EQ(list.GetItemCount(), 2) << "current page only";
  // The value itself holds a comma and a blank, so it must arrive as one cell.
  EXPECT_EQ(Row(list, 0), (std::vector<std::string>{"2", "0603, 1%", "R1, R2"}));
  CString caption;
  dlg.GetDlgItem(IDOK)->GetWindowText(caption);
  EXPECT_EQ(caption, "Close");
  EXPECT_TRUE(dlg.GetDlgItem(1039)->IsWindowEnabled());

  // The row is selected first because the notification below carries no row number; the handler
  // has to take it from the list.
  list.SetItemState(0, LVIS_SELECTED, LVIS_SELECTED);
  NMHDR header{list.GetSafeHwnd(), 1041, UINT(NM_CLICK)};
  dlg.SendMessage(WM_NOTIFY, 1041, LPARAM(&header));
  // The cell "R1, R2" must be split and trimmed: a name kept as " R2" would find no part, and the
  // count would be 1.
  EXPECT_EQ(selector->GetCount(), 2u) << "both designators, the one after the blank too";
  EXPECT_TRUE(selector->IsSelected(Find(ECAD_ENTITY_TYPE_COMPINST, "R1")));
  EXPECT_TRUE(selector->IsSelected(Find(ECAD_ENTITY_TYPE_COMPINST, "R2")));

  dlg.SendMessage(WM_COMMAND, IDOK, 0);
  EXPECT_EQ(dlg.GetSafeHwnd(), nullptr) << "Close destroys the window after the build";
  EXPECT_TRUE(view.WasPosted(WM_NYX_ECADBOM_CLOSED));
}

// Over both pages R3 joins R1 and R2, so the count rises from 2 to 3, while C1 keeps its own row.
TEST_F(EcadDlgTest, WholeDesignRowsAndExportWithItsFailureReported) {
  Load("two.json", kTwoPages);
  CEcadBomDlg dlg(&owner, &view, {"VALUE"}, 1);
  ASSERT_TRUE(dlg.CreateTool(&owner));
  ASSERT_EQ(dlg.GetList().GetItemCount(), 2);
  EXPECT_EQ(Row(dlg.GetList(), 0), (std::vector<std::string>{"3", "0603, 1%", "R1, R2, R3"}));

  std::string target = Path("bom.csv");
  std::string answer = target;
  // The path is captured by reference, so changing it later redirects the second export without a
  // new responder.
  AfxSetModalResponder([&](CWnd* dialog) -> INT_PTR {
    auto* file = dynamic_cast<CFileDialog*>(dialog);
    if (!file) return IDCANCEL;
    file->SetResultPath(answer.c_str(), 2);
    return IDOK;
  });
  std::vector<std::string> boxes;
  NyxTest_SetMessageBoxResponder([&](HWND, const char* text, const char*, UINT) {
    boxes.emplace_back(text);
    return IDOK;
  });
  dlg.SendMessage(WM_COMMAND, MAKEWPARAM(1039, BN_CLICKED), LPARAM(dlg.GetDlgItem(1039)->GetSafeHwnd()));
  std::ifstream in(target);
  std::string first;
  std::getline(in, first);
  // A search backwards from position 0 can match only at the start, so this is a prefix test and
  // the header may go on after it.
  EXPECT_EQ(first.rfind("Count,VALUE,RefDes", 0), 0u) << first;
  // A successful export shows no message.
  EXPECT_TRUE(boxes.empty());

  // The folder does not exist, so the file cannot be created.
  answer = Path("missing-folder/bom.csv");
  dlg.SendMessage(WM_COMMAND, MAKEWPARAM(1039, BN_CLICKED), LPARAM(dlg.GetDlgItem(1039)->GetSafeHwnd()));
  // Stops the test on an empty list, as the next line reads its first entry.
  ASSERT_EQ(boxes.size(), 1u) << "a failed export is reported";
  EXPECT_NE(boxes[0].find("missing-folder"), std::string::npos) << boxes[0];
  dlg.DestroyWindow();
}

// CreateTool returns TRUE even when the start fails and the window is already gone. A caller has
// to look at the window handle, not at the result.
TEST_F(EcadDlgTest, AFailedOrStoppedStartDestroysTheWindowAndTellsTheView) {
  Load("two.json", kTwoPages);
  {
    SCOPED_TRACE("no entity access");
    // Without an access object this view offers no ECAD document to build from.
    CDlgTestView empty;
    CEcadBomDlg dlg(&owner, &empty, {"VALUE"}, 0);
    EXPECT_TRUE(dlg.CreateTool(&owner));
    EXPECT_EQ(dlg.GetSafeHwnd(), nullptr);
    EXPECT_TRUE(empty.WasPosted(WM_NYX_ECADBOM_CLOSED)) << "the view deletes it and may open another";
  }
  for (UINT button : {UINT(IDOK), UINT(IDCANCEL)}) {
    SCOPED_TRACE(button == IDOK ? "Close during the build" : "Escape during the build");
    // The view serves both rounds, so the first round's closing message must not satisfy the check
    // of the second.
    view.posted.clear();
    CInterruptedBomDlg dlg(&view, button);
    EXPECT_TRUE(dlg.CreateTool(&owner));
    EXPECT_EQ(dlg.GetSafeHwnd(), nullptr);
    EXPECT_TRUE(view.WasPosted(WM_NYX_ECADBOM_CLOSED));
    // The stopped build had to put back the page it started from.
    EXPECT_EQ(access->GetPage(), 1);
  }
}
