// The batch print list and its dialog, the printing window's abort flag and
// the short unit names.
#include <BatchPrint.h>
#include <afxresponder.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Exercises the batch print list through its free functions and through the dialog that edits it,
// then the abort flag and the unit names. The list outlives a single test, so each test that uses
// it clears it first. AfxSetModalResponder puts a lambda in the user's place: it gets the dialog,
// works its controls and returns the dialog's result. Batch and Lines turn the stored list and a
// list box into vectors that can be compared.
std::vector<std::string> Batch() {
  CStringList list;
  GetBatchPrintList(list);
  std::vector<std::string> out;
  for (POSITION p = list.GetHeadPosition(); p;) out.push_back((LPCSTR)list.GetNext(p));
  return out;
}

std::vector<std::string> Lines(HWND list) {
  std::vector<std::string> out;
  int n = (int)::SendMessage(list, LB_GETCOUNT, 0, 0);
  for (int i = 0; i < n; ++i) {
    // LB_GETTEXT is not told the buffer's size, so the test paths have to stay below 260
    // characters.
    char text[260] = {};
    ::SendMessage(list, LB_GETTEXT, (WPARAM)i, (LPARAM)text);
    out.push_back(text);
  }
  return out;
}

// Runs even when an ASSERT leaves the test early. The lambdas capture locals by reference, so one
// left installed would refer to variables that are gone.
struct ResponderReset {
  ~ResponderReset() { AfxSetModalResponder(nullptr); }
};

}  // namespace

TEST(BatchPrint, TheListIsCopiedOutAndCounted) {
  ClearBatchPrintList();
  AddBatchPrintFile("/plans/b.dwg");
  AddBatchPrintFile("/plans/a.dwg");
  // A null list asks for the count alone.
  EXPECT_EQ(GetBatchPrintList(nullptr), 2);
  CStringList out;
  // The result has to count the two batch files, not the entry already in the caller's list.
  out.AddTail("stale");
  EXPECT_EQ(GetBatchPrintList(&out), 2);
  EXPECT_EQ(Batch(), (std::vector<std::string>{"/plans/b.dwg", "/plans/a.dwg"}));
  ClearBatchPrintList();
  EXPECT_EQ(GetBatchPrintList(nullptr), 0);
}

TEST(BatchPrint, TheDialogListsEachPathOnceAndOkMakesItTheBatch) {
  ResponderReset reset;
  ClearBatchPrintList();
  AddBatchPrintFile("/plans/a.dwg.bak");
  // An empty name must not become a line: the lines read below hold three paths and no blank.
  AddBatchPrintFile("");
  std::vector<std::string> shown;
  // Starts as true, so the final check for false also proves that the responder ran.
  bool removeAtStart = true;
  AfxSetModalResponder([&](CWnd* w) -> INT_PTR {
    auto* dlg = dynamic_cast<CBatchPrintDlg*>(w);
    if (!dlg) return IDCANCEL;
    removeAtStart = ::IsWindowEnabled(::GetDlgItem(dlg->GetSafeHwnd(), 6195));
    // A path that only begins like a listed one is a file of its own.
    EXPECT_TRUE(dlg->AddLine("/plans/a.dwg"));
    EXPECT_FALSE(dlg->AddLine("/PLANS/A.DWG")) << "the same path in other letters";
    EXPECT_FALSE(dlg->AddLine(""));
    EXPECT_TRUE(dlg->AddLine("/plans/c.dwg"));
    // Read before the removal, so three lines are expected here and two in the batch afterwards.
    shown = Lines(dlg->List());
    // Removing the selected line.
    SetListBoxSel(dlg->List(), 2, TRUE);
    // A selection made from code sends no change notice, so the button's state is updated by hand.
    dlg->UpdateRemove();
    EXPECT_TRUE(::IsWindowEnabled(::GetDlgItem(dlg->GetSafeHwnd(), 6195)));
    ::SendMessage(::GetDlgItem(dlg->GetSafeHwnd(), 6195), BM_CLICK, 0, 0);
    ::SendMessage(::GetDlgItem(dlg->GetSafeHwnd(), IDOK), BM_CLICK, 0, 0);
    return IDOK;
  });
  CBatchPrintDlg dlg(nullptr, nullptr);
  EXPECT_EQ(dlg.DoModal(), IDOK);
  EXPECT_FALSE(removeAtStart);
  // The lines are in sorted order, although the .bak path was there first; index 2 above is
  // therefore c.dwg.
  EXPECT_EQ(shown, (std::vector<std::string>{"/plans/a.dwg", "/plans/a.dwg.bak", "/plans/c.dwg"}));
  EXPECT_EQ(Batch(), (std::vector<std::string>{"/plans/a.dwg", "/plans/a.dwg.bak"}));
}

TEST(BatchPrint, OkWithAnEmptyListLeavesTheBatchEmpty) {
  ResponderReset reset;
  ClearBatchPrintList();
  AfxSetModalResponder([&](CWnd* w) -> INT_PTR {
    ::SendMessage(::GetDlgItem(w->GetSafeHwnd(), IDOK), BM_CLICK, 0, 0);
    return IDOK;
  });
  CBatchPrintDlg dlg(nullptr, nullptr);
  EXPECT_EQ(dlg.DoModal(), IDOK);
  EXPECT_EQ(GetBatchPrintList(nullptr), 0);
}

TEST(BatchPrint, CancelInThePrintingWindowStopsTheJobUntilTheNextWindow) {
  {
    CPrintingDialog printing(nullptr);
    ASSERT_NE(printing.GetSafeHwnd(), nullptr);
    printing.SetItemText(204, "Page 3");
    EXPECT_EQ(printing.GetItemText(204), "Page 3");
    // GDI's convention for an abort procedure: nonzero goes on printing, zero ends the job.
    EXPECT_TRUE(PrintAbortProc(nullptr, 0));
    ::SendMessage(::GetDlgItem(printing.GetSafeHwnd(), IDCANCEL), BM_CLICK, 0, 0);
    EXPECT_TRUE(IsPrintAborted());
    EXPECT_FALSE(PrintAbortProc(nullptr, 0));
    printing.DestroyWindow();
  }
  // Making a new window clears the flag, so one cancelled job does not stop the next.
  CPrintingDialog next(nullptr);
  EXPECT_FALSE(IsPrintAborted());
  EXPECT_TRUE(PrintAbortProc(nullptr, 0));
  next.DestroyWindow();
}

TEST(BatchPrint, UnitNames) {
  EXPECT_EQ(GetPrintUnitsName(1), "in");
  EXPECT_EQ(GetPrintUnitsName(2), "mm");
  // Codes without a name, negative ones included, give an empty string.
  EXPECT_EQ(GetPrintUnitsName(5), "");
  EXPECT_EQ(GetPrintUnitsName(-1), "");
}
