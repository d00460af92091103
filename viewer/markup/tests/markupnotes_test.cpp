// The note list's printing through the note print options and the printer
// stand-in, and the save-all question before pack-and-go and conversion.
#include "markupviewfixture.h"

#include <MarkupLinkDlgs.h>
#include <NyxMarkupFile.h>
#include <gdi/gdiextra.h>

namespace {

// Tests here call Answer before anything that opens a modal dialog, then judge the view by its
// return value and by the dialogs list. That list only grows within a test, so counts taken late
// in a test include earlier dialogs.
class MarkupNotesTest : public MarkupViewFixture {
 protected:
  // The entity starts zeroed, so the fields not set here are 0. The length leaves out the
  // terminating null, and the returned id is tested as a truth value, with 0 meaning the note was
  // not added.
  int32_t AddNote(int32_t owner, const char* rtf) {
    MRK_CtlEntity note{};
    note.nKind = MRK_KIND_NOTE;
    note.nAttachTo = owner;
    note.note.pszRtf = const_cast<char*>(rtf);
    note.note.nRtfLength = (int32_t)std::strlen(rtf);
    return Markup()->AddEntity(&note);
  }
  // Every modal dialog is answered: the note print options by OK (or
  // Cancel), everything else by Cancel; their class names are kept.
  void Answer(INT_PTR notePrintOptions) {
    AfxSetModalResponder([this, notePrintOptions](CWnd* dlg) -> INT_PTR {
      // A dialog without a runtime class is kept as "?", so the size of the list still counts
      // every dialog that was answered.
      dialogs.push_back(dlg->GetRuntimeClass() ? dlg->GetRuntimeClass()->m_lpszClassName : "?");
      return dynamic_cast<CNotePrintOptions*>(dlg) ? notePrintOptions : IDCANCEL;
    });
  }
  std::vector<std::string> dialogs;
};

}  // namespace

TEST_F(MarkupNotesTest, MarkedNotesPrintAsAJobOfTheCurrentPrinter) {
  namespace fs = std::filesystem;
  int32_t owner = Add(MRK_KIND_LINE, {{0, 0, 0}, {20, 20, 0}});
  ASSERT_TRUE(AddNote(owner, "{\\rtf1 first note}"));
  ASSERT_TRUE(AddNote(Add(MRK_KIND_LINE, {{30, 30, 0}, {40, 40, 0}}), "{\\rtf1 second note}"));
  std::vector<CNoteEntryInfo*> rows;
  view->CollectNoteRows(rows);
  ASSERT_EQ(rows.size(), 2u);
  // PrintNoteRows receives the whole list each time and picks by this mark, which is why the same
  // rows serve both the printing and the nothing-marked case.
  for (CNoteEntryInfo* row : rows) row->m_bSelected = 1;
  // One note to a page.
  ::WritePrivateProfileStringA("NyxPrintNotes", "OneNotePerPage", "1", profile.c_str());
  fs::path folder = dir / "printed";
  fs::create_directories(folder);
  GdiSetPrintFolder(folder.c_str());

  Answer(IDCANCEL);
  // The cancelled run comes first, while the folder is still empty; after a real print the
  // emptiness check would prove nothing.
  EXPECT_EQ(view->PrintNoteRows(rows), 0) << "cancelled options print nothing";
  EXPECT_TRUE(fs::is_empty(folder));

  Answer(IDOK);
  EXPECT_EQ(view->PrintNoteRows(rows), 2);
  ASSERT_FALSE(fs::is_empty(folder));
  std::string pdf = GdiLastPrintFile();
  EXPECT_EQ(fs::path(pdf).parent_path(), folder);
  std::ifstream in(pdf, std::ios::binary);
  // Five zeroed bytes with four read leave a null at the end, which the string comparison needs.
  char head[5] = {};
  in.read(head, 4);
  EXPECT_STREQ(head, "%PDF");

  // Nothing marked: nothing printed.
  for (CNoteEntryInfo* row : rows) row->m_bSelected = 0;
  // The options would still be answered with OK here, so the 0 comes from the cleared marks and
  // not from a cancel.
  EXPECT_EQ(view->PrintNoteRows(rows), 0);
  // CollectNoteRows leaves the rows to its caller, so they are deleted once the last print call is
  // done with them.
  for (CNoteEntryInfo* row : rows) delete row;
  GdiSetPrintFolder(nullptr);
}

TEST_F(MarkupNotesTest, TheNoteListKeepsANotesPositionWhole) {
  MRK_CtlEntity note{};
  note.nKind = MRK_KIND_NOTE;
  // A fraction and a negative value show up any rounding: cut to whole numbers, this point would
  // come back as 12 and -3.
  note.textPos = tagPAN_Point{12.75, -3.5, 0};
  note.note.pszRtf = const_cast<char*>("{\\rtf1 here}");
  note.note.nRtfLength = (int32_t)std::strlen(note.note.pszRtf);
  ASSERT_TRUE(Markup()->AddEntity(&note));
  std::vector<CNoteEntryInfo*> rows;
  view->CollectNoteRows(rows);
  ASSERT_EQ(rows.size(), 1u);
  const tagPAN_Point at = rows[0]->GetPosition();
  EXPECT_DOUBLE_EQ(at.x, 12.75) << "go to centres the view on the note itself";
  EXPECT_DOUBLE_EQ(at.y, -3.5);
  for (CNoteEntryInfo* row : rows) delete row;
}

TEST_F(MarkupNotesTest, ConversionAsksToSaveChangedMarkupsFirstAndStopsOnCancel) {
  Add(MRK_KIND_LINE, {{0, 0, 0}, {20, 20, 0}});
  Answer(IDCANCEL);
  int asked = 0;
  NyxTest_SetMessageBoxResponder([&](HWND, const char* text, const char*, UINT) {
    ++asked;
    EXPECT_NE(std::string(text).find("save all markup"), std::string::npos) << text;
    return IDCANCEL;
  });
  view->SendMessage(WM_COMMAND, 32022);
  EXPECT_EQ(asked, 1);
  EXPECT_TRUE(dialogs.empty()) << "the conversion did not start";

  // No: the conversion goes on without saving.
  NyxTest_SetMessageBoxResponder([&](HWND, const char*, const char*, UINT) {
    ++asked;
    return IDNO;
  });
  view->SendMessage(WM_COMMAND, 32022);
  // Both responders raise the same counter, so 2 means one question for each command so far; after
  // the save it must stay at 2.
  EXPECT_EQ(asked, 2);
  EXPECT_EQ(dialogs.size(), 1u) << "the conversion dialog";
  EXPECT_TRUE(view->HasUnsavedMarkup());

  // Saved markups: no question.
  Markup()->GetMarkupAt(0)->SetSavedPath((dir / "docs" / "plan.mrk").c_str());
  ASSERT_EQ(view->SaveMarkup(nullptr, FALSE), 1);
  ASSERT_FALSE(view->HasUnsavedMarkup());
  view->SendMessage(WM_COMMAND, 32022);
  EXPECT_EQ(asked, 2);
  // One dialog came from the answer No and one from this run; the cancelled first run added none.
  EXPECT_EQ(dialogs.size(), 2u);
}

TEST_F(MarkupNotesTest, A2DDrawingAnswersNo3DSnap) {
  double xyz[3] = {10, 20, 0};
  // The mask 0x3E asks for every snap kind, so the 0 is due to the drawing and not to an empty
  // request.
  EXPECT_EQ(view->SendMessage(MRK_CTLN_SNAP3D, 0x3E, reinterpret_cast<LPARAM>(xyz)), 0);
  EXPECT_EQ(xyz[0], 10);
  EXPECT_EQ(xyz[1], 20);
}
