// The cross-probing windows: the dialog that starts a group (who joins,
// who leaves, the script it queues, the close box) and the tool window of a
// view (representations, occurrences and their buttons, the AUTOMATIC box).
#include <afxdlgs.h>
#include <afxresponder.h>
#include <afxwin.h>
#include <profileutils.h>
#include <viewcore/ecadkeys.h>
#include <viewcore/nullpanview.h>
#include <win32/systest.h>

#include "CrossProbe.h"
#include "CrossProbeManager.h"
#include "EcadFixture.h"

namespace {

using ecadtest::EcadWindowTest;

// Both views are bare popup windows, since the dialog and the manager need only real handles. The
// manager and the queued commands live as long as the test, so a second Run sees the registrations
// the first one made, while the dialog itself is built anew for each Run.
class FilesDialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (CWnd& v : views) ASSERT_TRUE(v.CreateEx(0, AFX_WND_CLASS, "v", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr));
  }
  // Both responders are global. The one Run installs refers to Run's own parameter, which is gone
  // once Run returns, so it must not stay in place for a later modal dialog.
  void TearDown() override {
    AfxSetModalResponder(nullptr);
    NyxTest_SetMessageBoxResponder(nullptr);
    for (CWnd& v : views) v.DestroyWindow();
  }
  // Runs the dialog; act answers it.
  INT_PTR Run(std::function<INT_PTR(CCrossProbeDlg&)> act) {
    // The cast holds because the only modal dialog these tests open is the cross-probe one;
    // message boxes go to a responder of their own.
    AfxSetModalResponder([&](CWnd* w) { return act(*static_cast<CCrossProbeDlg*>(w)); });
    // The order of this list fixes the row numbers: row 0 stands for views[0] and row 1 for
    // views[1], which is what the SetCheck calls in the tests rely on. Commands land in queued and
    // are never executed.
    CCrossProbeDlg dialog(nullptr, &manager, {{&views[0], "/d/amp_schematic.json"}, {&views[1], "/d/amp_board.json"}},
                          [this](const std::string& command) { queued.push_back(command); });
    return dialog.DoModal();
  }
  static bool OkEnabled(CCrossProbeDlg& d) { return d.GetDlgItem(IDC_CROSSPROBE_FILES_OK)->IsWindowEnabled(); }
  CWnd views[2];
  CCrossProbeManager manager;
  std::vector<std::string> queued;
};

// Three runs against one manager: the first forms the group, the second repeats it unchanged, and
// the third takes a view out. The later runs depend on the registrations left by the earlier ones.
TEST_F(FilesDialogTest, TickedViewsJoinAndAddedFilesOpenInNewWindows) {
  bool enabledAtStart = false, enabledWithOne = true;
  Run([&](CCrossProbeDlg& d) {
    EXPECT_EQ(d.GetList().GetItemCount(), 2);
    enabledAtStart = OkEnabled(d);
    d.GetList().SetCheck(1, FALSE);
    // Called by hand after each SetCheck, so that the button state read next belongs to the new
    // ticks.
    d.EnableOK();
    enabledWithOne = OkEnabled(d);
    d.GetList().SetCheck(1, TRUE);
    d.EnableOK();
    // The blanks around the path are deliberate: the command and the pending document below both
    // carry it trimmed.
    d.AddFileRow("  /d/first.json ");
    d.AddFileRow("/d/sec;ond.json");
    // The click does the work. The IDCANCEL returned afterwards is ignored here, because this
    // Run's result is not looked at.
    d.GetDlgItem(IDC_CROSSPROBE_FILES_OK)->SendMessage(BM_CLICK);
    return IDCANCEL;
  });
  EXPECT_TRUE(enabledAtStart);
  EXPECT_FALSE(enabledWithOne) << "a group needs two";
  EXPECT_TRUE(manager.IsRegistered(&views[0]));
  EXPECT_TRUE(manager.IsRegistered(&views[1]));
  // CHILD NEW has to come before each VIEW, or the second file would replace the first in the same
  // window. Tiling comes once, after the last file.
  EXPECT_EQ(queued, (std::vector<std::string>{"CHILD NEW", "VIEW \"/d/first.json\"", "CHILD NEW",
                                              "VIEW \"/d/sec;ond.json\"", "WINDOW TILE"}));
  EXPECT_TRUE(manager.IsPendingDocument("/d/first.json"));

  // The same again changes nothing and tiles nothing.
  queued.clear();
  Run([&](CCrossProbeDlg& d) {
    d.GetDlgItem(IDC_CROSSPROBE_FILES_OK)->SendMessage(BM_CLICK);
    return IDCANCEL;
  });
  EXPECT_TRUE(queued.empty());

  // Unticked: the view is asked to leave.
  Run([&](CCrossProbeDlg& d) {
    d.GetList().SetCheck(0, FALSE);
    d.GetList().SetCheck(1, TRUE);
    // With row 0 unticked, the added file brings the ticked rows back to two, the number a group
    // needs for OK to be enabled.
    d.AddFileRow("/d/third.json");
    d.GetDlgItem(IDC_CROSSPROBE_FILES_OK)->SendMessage(BM_CLICK);
    return IDCANCEL;
  });
  MSG m;
  // The request is posted, not sent, so it still waits in the view's queue. The filter admits this
  // one message number and leaves anything else queued.
  ASSERT_TRUE(::PeekMessage(&m, views[0].GetSafeHwnd(), WM_NYX_CROSSPROBEEND, WM_NYX_CROSSPROBEEND, PM_REMOVE));
  EXPECT_EQ(m.wParam, 2u);
}

// Add File lists what the program's chooser chose, in its order, ticked;
// a chooser that chose nothing adds nothing.
TEST_F(FilesDialogTest, AddFileListsTheFilesTheChooserChose) {
  // Captured by reference, so clearing it between the two clicks turns the second answer into an
  // empty, refused one without installing another chooser.
  std::vector<std::string> answer{"/v/amp_layout.json", "/v/amp_power.json"};
  int asked = 0;
  SetCrossProbeFileChooser([&](CFileDialog& dialog, std::vector<std::string>& paths) {
    ++asked;
    EXPECT_NE(dialog.m_ofn.Flags & OFN_ALLOWMULTISELECT, 0u);
    paths = answer;
    return !answer.empty();
  });
  std::vector<std::string> rows;
  bool checked = true;
  Run([&](CCrossProbeDlg& d) {
    d.GetDlgItem(IDC_CROSSPROBE_FILES_ADD)->SendMessage(BM_CLICK);
    answer.clear();
    d.GetDlgItem(IDC_CROSSPROBE_FILES_ADD)->SendMessage(BM_CLICK);
    // Two rows from the constructor and two from the first click make four; the second click must
    // leave that count alone. A single unticked row turns checked false for good.
    for (int i = 0; i < d.GetList().GetItemCount(); ++i) {
      rows.push_back((LPCSTR)d.GetList().GetItemText(i, 0));
      checked = checked && d.GetList().GetCheck(i);
    }
    return IDCANCEL;
  });
  // The chooser is global and refers to locals of this test, so it is taken out before they go.
  SetCrossProbeFileChooser(nullptr);
  EXPECT_EQ(asked, 2);
  EXPECT_EQ(rows, (std::vector<std::string>{"/d/amp_schematic.json", "/d/amp_board.json", "/v/amp_layout.json",
                                            "/v/amp_power.json"}));
  EXPECT_TRUE(checked);
}

// The responder answers IDOK on purpose: the result must still be IDCANCEL, which shows that
// closing the dialog decides the outcome and not the responder's return value.
TEST_F(FilesDialogTest, TheCloseBoxAppliesNothing) {
  INT_PTR result = Run([&](CCrossProbeDlg& d) {
    d.AddFileRow("/d/first.json");
    d.SendMessage(WM_CLOSE);
    return IDOK;
  });
  EXPECT_EQ(result, IDCANCEL);
  // Both views were ticked and OK could have been pressed, so only the way of closing keeps them
  // out of the group.
  EXPECT_FALSE(manager.IsRegistered(&views[0]));
  EXPECT_TRUE(queued.empty());
  EXPECT_FALSE(manager.IsPendingDocument("/d/first.json"));
}

// A path travels between double quotes, where blanks and semicolons are plain characters. A double
// quote or a line break cannot be carried that way, and MakeViewCommand answers such a path with
// an empty string.
TEST_F(FilesDialogTest, APathTheScriptCannotCarryIsRefusedNotInjected) {
  struct {
    const char* path;
    const char* command;
  } cases[] = {{"/d/a b.json", "VIEW \"/d/a b.json\""},
               {"/d/a;QUIT.json", "VIEW \"/d/a;QUIT.json\""},
               {"/d/a\";QUIT;\".json", ""},
               {"/d/two\nlines.json", ""}};
  for (const auto& c : cases) EXPECT_EQ(CCrossProbeDlg::MakeViewCommand(c.path), c.command) << c.path;

  std::vector<std::string> boxes;
  NyxTest_SetMessageBoxResponder([&](HWND, const char* text, const char*, UINT) {
    boxes.push_back(text);
    return IDOK;
  });
  // The two views remain ticked, so OK is enabled and the refused row is reached through the same
  // route as a good one.
  Run([&](CCrossProbeDlg& d) {
    d.AddFileRow("/d/a\";QUIT;\".json");
    d.GetDlgItem(IDC_CROSSPROBE_FILES_OK)->SendMessage(BM_CLICK);
    return IDCANCEL;
  });
  for (const std::string& command : queued) EXPECT_EQ(command.find("QUIT"), std::string::npos) << command;
  EXPECT_FALSE(manager.IsPendingDocument("/d/a\";QUIT;\".json"));
  // Asserted rather than expected, because the next line reads the first element.
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_NE(boxes[0].find("QUIT"), std::string::npos) << "the user is told which file";
}

// ---- the tool window ----------------------------------------------------------------------

// A partner with three occurrences on a board, a schematic and a board page.
class FakeTarget : public ICrossProbeTarget {
 public:
  // Emptying the list here matters: ProbeEntities only appends, so without a reset before it a
  // second probe would add to the first one's occurrences.
  void Reset(bool clear) override {
    resets.push_back(clear);
    occurrences.clear();
  }
  // Kind 1 is answered by 2, and every other kind by 1. The design passes through unchanged and
  // the choice never fails.
  bool ChooseTarget(const std::string& design, int kind, std::string& outDesign, int& outKind) override {
    outDesign = design;
    outKind = kind == 1 ? 2 : 1;
    return true;
  }
  void CollectKinds(const std::string&, std::set<int>& kinds) override { kinds = {1, 2}; }
  std::string GetCurrentDesignName() override { return "MAIN"; }
  int GetCurrentPageKind() override { return currentKind; }
  void GoToPage(int page) override { pages.push_back(page); }
  void OnSelectionChange(const CrossProbeOccurrence& o) override { shown.push_back(o.label); }
  // Makes count occurrences for each entity, numbered from 1: U12 with a count of 3 gives "U12 #1"
  // to "U12 #3". The kind is kept so that a test can tell which representation was probed.
  void ProbeEntities(const CrossProbeEntities& entities, const std::string&, int kind) override {
    probedKind = kind;
    for (const auto& [type, name] : entities)
      for (int i = 1; i <= count; ++i) occurrences.push_back({i, type, name, name + " #" + std::to_string(i)});
  }
  const std::vector<CrossProbeOccurrence>& GetOccurrences() const override { return occurrences; }

  // A probedKind of -1 means no probe has arrived yet.
  int currentKind = 1, probedKind = -1, count = 3;
  std::vector<bool> resets;
  std::vector<int> pages;
  std::vector<std::string> shown;
  std::vector<CrossProbeOccurrence> occurrences;
};

class ToolView : public CNullPanView {
 public:
  CEcadLogic* GetEcadLogic() override { return access; }
  const PAN_CtlFileInfo& GetFileInfo() const override { return info; }
  // Keeps the message and its wParam for the tests and drops the lParam; nothing reaches a real
  // queue.
  BOOL PostToView(UINT message, WPARAM w, LPARAM) override {
    posted.emplace_back(message, w);
    return TRUE;
  }
  CEcadLogic* access = nullptr;
  PAN_CtlFileInfo info{};
  std::vector<std::pair<UINT, WPARAM>> posted;
};

class ProbingWindowTest : public EcadWindowTest {
 protected:
  // The base class goes first, and the board is loaded before its access object is lent to the
  // view.
  void SetUp() override {
    EcadWindowTest::SetUp();
    Load("board.json", ecadtest::kBoard);
    view.access = access.get();
    std::strcpy(view.info.szFile, "/d/amp_board.json");
  }
  // The raw target pointer goes to the dialog. The tests never delete it and read it only while
  // its dialog exists; each call replaces the fixture's pointer with a new fake.
  CCrossProbingDlg* Make(int originKind) {
    target = new FakeTarget;
    auto* dialog = new CCrossProbingDlg(&owner, &view, &owner, &manager, "MAIN", originKind, target);
    EXPECT_TRUE(dialog->CreateTool(&owner));
    return dialog;
  }
  CComboBox* Combo(CCrossProbingDlg* d, int id) { return static_cast<CComboBox*>(d->GetDlgItem(id)); }
  // With no selection GetCurSel is negative, and the answer is an empty string.
  std::string Chosen(CCrossProbingDlg* d, int id) {
    CString text;
    CComboBox* c = Combo(d, id);
    if (c->GetCurSel() >= 0) c->GetLBText(c->GetCurSel(), text);
    return (LPCSTR)text;
  }
  ToolView view;
  CCrossProbeManager manager;
  FakeTarget* target = nullptr;
};

// For origin kind 1 the fake answers 2, listed as "PCB", and the view moves to that page. Origin
// kind 0 marks the view that started the group: no page change, and the list shows the target's
// current kind, 1, as "Schematic".
TEST_F(ProbingWindowTest, AJoiningViewTakesTheRepresentationThatAnswersTheOrigin) {
  CProfileUtils::WriteProfileInt("ECAD", "ECAD_CROSSPROBE_AUTOMATIC", 1);
  CCrossProbingDlg* dialog = Make(1);
  CString title;
  dialog->GetWindowText(title);
  EXPECT_EQ(title, "amp_board.json");
  EXPECT_EQ(Combo(dialog, IDC_CROSSPROBE_TYPE)->GetCount(), 2);
  EXPECT_EQ(Chosen(dialog, IDC_CROSSPROBE_TYPE), "PCB") << "the board answers a schematic";
  EXPECT_EQ(target->pages, std::vector<int>{1}) << "the design's board page";
  EXPECT_FALSE(Combo(dialog, IDC_CROSSPROBE_TYPE)->IsWindowEnabled()) << "AUTOMATIC chooses";

  // The origin view itself stays where it is.
  dialog->DestroyQuietly();
  delete dialog;
  dialog = Make(0);
  EXPECT_TRUE(target->pages.empty());
  EXPECT_EQ(Chosen(dialog, IDC_CROSSPROBE_TYPE), "Schematic");
  dialog->DestroyQuietly();
  delete dialog;
}

TEST_F(ProbingWindowTest, OccurrencesAreListedAndSteppedRoundAndClosingEndsTheViewsPart) {
  CCrossProbingDlg* dialog = Make(0);
  // The last argument is the sender's kind. AUTOMATIC puts it through ChooseTarget, so 1 becomes a
  // probe of kind 2.
  CCrossProbeRequest request(0, PAN_CtlFileInfo{}, "AMP", 1);
  request.probeEntities = {{ECAD_ENTITY_TYPE_COMPINST, "U12"}};
  dialog->OnProbeRequest(&request);
  EXPECT_EQ(target->resets, std::vector<bool>{true});
  EXPECT_EQ(target->probedKind, 2) << "AUTOMATIC: the kind answering the sender's";
  EXPECT_EQ(target->shown, std::vector<std::string>{"U12 #1"}) << "the first shown at once";
  CComboBox* list = Combo(dialog, IDC_CROSSPROBE_OCCURRENCES);
  EXPECT_EQ(list->GetCount(), 3);
  EXPECT_TRUE(dialog->GetDlgItem(IDC_CROSSPROBE_NEXT)->IsWindowEnabled());
  // Selecting from code sends no selection-change notification, so this only moves the index. Next
  // then starts from the last of three entries and has to wrap to the first.
  list->SetCurSel(2);
  dialog->SendMessage(WM_COMMAND, IDC_CROSSPROBE_NEXT, 0);
  EXPECT_EQ(target->shown.back(), "U12 #1") << "after the last comes the first";
  dialog->SendMessage(WM_COMMAND, IDC_CROSSPROBE_PREVIOUS, 0);
  EXPECT_EQ(target->shown.back(), "U12 #3");
  EXPECT_TRUE(dialog->m_bForwardSelection) << "the echo flag is back";

  // One occurrence: nothing to step through. With AUTOMATIC off the list's
  // representation is used.
  dialog->CheckDlgButton(IDC_CROSSPROBE_AUTOMATIC, BST_UNCHECKED);
  // One label for U12 instead of three. The list stays usable, but both step buttons go grey
  // because there is no other entry to go to.
  target->count = 1;
  dialog->OnProbeRequest(&request);
  EXPECT_EQ(target->probedKind, 1) << "the representation chosen in the list";
  EXPECT_TRUE(list->IsWindowEnabled());
  EXPECT_FALSE(dialog->GetDlgItem(IDC_CROSSPROBE_NEXT)->IsWindowEnabled());
  EXPECT_FALSE(dialog->GetDlgItem(IDC_CROSSPROBE_PREVIOUS)->IsWindowEnabled());

  // A sender whose selection was emptied: only the target is reset.
  CCrossProbeRequest empty(0, PAN_CtlFileInfo{}, "AMP", 1);
  dialog->OnProbeRequest(&empty);
  EXPECT_EQ(list->GetCount(), 0);
  EXPECT_FALSE(list->IsWindowEnabled());

  // Unlike DestroyQuietly, a close writes the AUTOMATIC choice to the profile and tells the view
  // that its part has ended. The read below has 1 as its default, so 0 can only come from a stored
  // value.
  dialog->SendMessage(WM_CLOSE);
  EXPECT_EQ(CProfileUtils::GetProfileIntA("ECAD", "ECAD_CROSSPROBE_AUTOMATIC", 1), 0) << "kept for the next window";
  // Exactly one message: the probing and stepping above posted nothing to the view.
  ASSERT_EQ(view.posted.size(), 1u);
  EXPECT_EQ(view.posted[0], std::make_pair(UINT(WM_NYX_CROSSPROBEEND), WPARAM(2)));
  delete dialog;
}

// Covers both ways of keeping the window inside: Reposition moves a window already placed, while
// OnMoving corrects the rectangle of a drag still under way.
TEST_F(ProbingWindowTest, TheWindowStaysInsideItsView) {
  CCrossProbingDlg* dialog = Make(0);
  CRect v;
  owner.GetWindowRect(&v);
  CRect d;
  dialog->GetWindowRect(&d);
  // Half of the window hangs over the view's right edge.
  dialog->MoveWindow(v.right - d.Width() / 2, v.top + 10, d.Width(), d.Height());
  dialog->Reposition();
  CRect after;
  dialog->GetWindowRect(&after);
  EXPECT_EQ(after.right, v.right) << "flush with the right edge";
  EXPECT_EQ(after.Width(), d.Width());
  RECT dragged{v.left - 30, v.top + 5, v.left - 30 + d.Width(), v.top + 5 + d.Height()};
  // The rectangle is corrected in place: it starts 30 pixels left of the view and must come back
  // with its left side on the view's edge.
  dialog->OnMoving(0, &dragged);
  EXPECT_EQ(dragged.left, v.left);
  dialog->DestroyQuietly();
  delete dialog;
}

}  // namespace
