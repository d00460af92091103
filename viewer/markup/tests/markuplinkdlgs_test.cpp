// The link and note-printing dialogs answered headless: the link kinds and
// their fields, the attachment size limit, the link history's answers, and
// the note margins, units and font face of the note printing options.
#include "gridpicture.h"

#include <MarkupDMS.h>
#include <MarkupLinkDlgs.h>
#include <afxdlgs.h>
#include <afxresponder.h>
#include <gdi/gdiextra.h>
#include <gtest/gtest.h>
#include <stringutils.h>
#include <uilang.h>
#include <win32/systest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

class LinkDlgTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = fs::current_path() / ("linkdlgs_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    // Files left by an earlier run are removed first, so they cannot pass for results of this one.
    fs::remove_all(dir);
    fs::create_directories(dir);
    profile = (dir / "markup.ini").string();
    std::ofstream(profile) << "";
    // MFC's CWinApp frees this string itself, so it gets a heap copy and not a pointer into the
    // member string.
    app.m_pszProfileName = strdup(profile.c_str());
    ASSERT_TRUE(parent.CreateEx(0, AFX_WND_CLASS, "view", WS_POPUP, 0, 0, 200, 200, nullptr, nullptr));
    // The message box log is shared by the whole process, so it is emptied before a test counts
    // its entries.
    NyxTest_ClearMessageBoxLog();
  }
  void TearDown() override {
    // The responder refers to locals of the test that set it, so it must not last beyond the test.
    AfxSetModalResponder(nullptr);
    parent.DestroyWindow();
  }
  static CString Text(CWnd* dlg, int id) {
    CString s;
    dlg->GetDlgItem(id)->GetWindowText(s);
    return s;
  }
  // Goes through the button itself, so the dialog gets the same notification as from a real click.
  static void Click(CWnd* dlg, int id) { dlg->GetDlgItem(id)->SendMessage(BM_CLICK); }
  static void Choose(CWnd* dlg, int id, int index) {
    static_cast<CComboBox*>(dlg->GetDlgItem(id))->SetCurSel(index);
    // SetCurSel does not notify the parent, so CBN_SELCHANGE is sent by hand; without it the
    // dialog would keep the fields of the old choice.
    dlg->SendMessage(WM_COMMAND, MAKEWPARAM(id, CBN_SELCHANGE), (LPARAM)dlg->GetDlgItem(id)->GetSafeHwnd());
  }
  static INT_PTR Run(CDialog& dlg, std::function<void(CDialog*)> what) {
    // Set anew just before the DoModal it belongs to, since it refers to the caller's function.
    AfxSetModalResponder([&](CWnd* w) {
      what(static_cast<CDialog*>(w));
      return (INT_PTR)IDCANCEL;
    });
    return dlg.DoModal();
  }

  fs::path dir;
  std::string profile;
  CWinApp app{"LinkDlgApp"};
  CWnd parent;
};

TEST_F(LinkDlgTest, LinkKindsMapToTheTypeListAndBack) {
  for (int kind = 0; kind <= 5; ++kind) {
    BOOL attachment = FALSE;
    // Kind 5 sets the attachment flag and the others clear it. The flag has to go back in with the
    // index, as the index alone is not the whole answer.
    int index = LinkTypeIndexOf(kind, attachment);
    EXPECT_EQ(attachment, kind == 5);
    EXPECT_EQ(LinkKindOfTypeIndex(index, attachment), kind);
  }
  // Starts as TRUE so that the check shows the function clearing it for an unknown kind.
  BOOL attachment = TRUE;
  EXPECT_EQ(LinkTypeIndexOf(9, attachment), 0);
  EXPECT_FALSE(attachment);
}

TEST_F(LinkDlgTest, ADdeTargetFillsThreeFieldsAndComesBackAfterATypeChange) {
  CHyperEstablishDlg dlg(FALSE, &parent, FALSE);
  // The target is split at its semicolons into the first three fields, and the commands go into
  // the fourth.
  dlg.SetLink(0, "name", "", "app;server;topic", "[OPEN]\n[QUIT]", "", FALSE);
  std::vector<CString> shown, afterProgram, back;
  INT_PTR answer = Run(dlg, [&](CDialog* d) {
    for (int id : {IDC_LINK_FIELD1, IDC_LINK_FIELD2, IDC_LINK_FIELD3, IDC_LINK_FIELD4}) shown.push_back(Text(d, id));
    // Another type shows its own, still empty, first field and hides the third.
    Choose(d, IDC_LINK_TYPE, 1);
    afterProgram.push_back(Text(d, IDC_LINK_FIELD1));
    EXPECT_FALSE(d->GetDlgItem(IDC_LINK_FIELD3)->IsWindowVisible());
    // Row 3 is the type the link started with. Its texts must come back, so the dialog has to keep
    // them while another type is shown.
    Choose(d, IDC_LINK_TYPE, 3);
    for (int id : {IDC_LINK_FIELD1, IDC_LINK_FIELD2, IDC_LINK_FIELD3}) back.push_back(Text(d, id));
    // Just the middle part is changed, so the joined target shows that the other two parts
    // survived the type changes: app;other;topic.
    d->GetDlgItem(IDC_LINK_FIELD2)->SetWindowText("other");
    Click(d, IDOK);
  });
  ASSERT_EQ(answer, IDOK);
  EXPECT_EQ(shown, (std::vector<CString>{"app", "server", "topic", "[OPEN]\n[QUIT]"}));
  EXPECT_EQ(afterProgram, (std::vector<CString>{""}));
  EXPECT_EQ(back, (std::vector<CString>{"app", "server", "topic"}));
  int kind = -1;
  BOOL viewer = TRUE;
  CString name, description, target, second, icon;
  dlg.GetLink(kind, viewer, name, description, target, second, icon);
  EXPECT_EQ(kind, 0);
  EXPECT_EQ(target, "app;other;topic");
  EXPECT_EQ(second, "[OPEN]\n[QUIT]");
}

// A label whose translation outgrows its place widens, and the field
// beside it moves right, each time the link type shows other labels.
TEST_F(LinkDlgTest, ALongLabelWidensAndPushesItsFieldAlong) {
  const CString lang = CTranslationUtils::sGetCurLangAbbr();
  // Kept so that the text can be put back: the text table is shared, and later tests would
  // otherwise see the long label.
  const CString before = CTranslationUtils::sTranslate("IDS_DDETOPIC");
  const char* kLong = "The topic of the conversation the link opens with the server";
  CTranslationUtils::AddTexts(lang, {{"IDS_DDETOPIC", kLong}});
  CRect label, field;
  int needed = 0;
  CHyperEstablishDlg dlg(FALSE, &parent, FALSE);
  dlg.SetLink(0, "name", "", "file.txt", "", "", FALSE);
  Run(dlg, [&](CDialog* d) {
    // Choosing the type sets its labels anew, which is when the third label takes the long text
    // and is measured.
    Choose(d, IDC_LINK_TYPE, 3);
    CWnd* w = d->GetDlgItem(IDC_LINK_LABEL1 + 2);
    w->GetWindowRect(&label);
    d->GetDlgItem(IDC_LINK_FIELD3)->GetWindowRect(&field);
    CClientDC dc(w);
    CFont* font = w->GetFont();
    // A new device context has the default font; the text must be measured in the label's own font
    // or the width would not be comparable.
    if (font) dc.SelectObject(font);
    needed = dc.GetTextExtent(CString(kLong)).cx;
  });
  CTranslationUtils::AddTexts(lang, {{"IDS_DDETOPIC", before}});
  // A label need not grow past 300: if the text takes 340, a width of 300 is enough, and if it
  // takes 250, the label must have 250.
  EXPECT_GE(label.Width(), std::min(needed, 300)) << "the label fits its text as far as the dialog allows";
  EXPECT_GT(label.Width(), 100);
  EXPECT_GE(field.left, label.right) << "the field moved out of the label's way";
}

// The list of links: a grid of one row a link with its markup, text, layer
// and the layer's state under four titled columns fitted to their texts;
// Fire answers the chosen row, and does nothing without one.
TEST_F(LinkDlgTest, TheLinkListFiresTheChosenRowOnly) {
  // Two column titles come from the translated texts and two from the string table, so replacing
  // the first two shows that translations are used.
  CTranslationUtils::AddTexts(CTranslationUtils::sGetCurLangAbbr(),
                              {{"IDS__HYPERLINK", "Link (tr)"}, {"IDS__STATUS", "Status (tr)"}});
  CHyperListDlg dlg(&parent);
  HyperlinkRow a, b;
  a.strMarkup = "first.xml";
  a.strLink = "PAGE=2 of the general arrangement drawing";
  a.strLayer = "Notes";
  b.strMarkup = "second.xml";
  b.strLink = "DOC=plan.dwg";
  b.strLayer = "Hidden";
  // Just this row has its layer hidden, so the two rows must differ in their state text.
  b.bLayerShown = 0;
  dlg.m_rows = {a, b};
  GridPicture shown;
  bool textHidden = false, stayedWithoutRow = false, oneRowOnly = false, gridShown = false;
  INT_PTR answer = Run(dlg, [&](CDialog* d) {
    CSftCtl& grid = static_cast<CHyperListDlg*>(d)->GetGrid();
    // The grid must be visible while the control that marks its place in the dialog is hidden.
    gridShown = grid.GetSafeHwnd() && grid.IsWindowVisible() && !d->GetDlgItem(IDC_HYPERLINK_GRID)->IsWindowVisible();
    oneRowOnly = (grid.GetStyle() & SFTTREESTYLE_EXTENDEDSEL) == 0;
    // Copies titles, widths and cells while the window exists; the checks run after it is gone.
    shown = ReadGrid(grid);
    textHidden = !d->GetDlgItem(2104)->IsWindowVisible();
    // No row is chosen yet, so Fire must leave the dialog open and visible.
    Click(d, IDC_HYPERLINK_FIRE);
    stayedWithoutRow = ::IsWindow(d->GetSafeHwnd()) && d->IsWindowVisible();
    grid.SetCurSel(1);
    Click(d, IDC_HYPERLINK_FIRE);
  });
  // The answer is the Fire button's own id and not IDOK, and m_nChosen tells which row it was for.
  EXPECT_EQ(answer, IDC_HYPERLINK_FIRE);
  EXPECT_EQ(dlg.m_nChosen, 1);
  EXPECT_TRUE(stayedWithoutRow);
  EXPECT_TRUE(textHidden);
  EXPECT_TRUE(gridShown) << "the grid takes the list's place";
  EXPECT_TRUE(oneRowOnly);
  EXPECT_EQ(shown.titles, (std::vector<CString>{CStringUtils::LoadStringA(52), "Link (tr)",
                                                CStringUtils::LoadStringA(53), "Status (tr)"}));
  // The last column is the one without the flag that stops a column from expanding.
  EXPECT_EQ(shown.flags, (std::vector<WORD>{SFTCTL_COLNOEXPAND, SFTCTL_COLNOEXPAND, SFTCTL_COLNOEXPAND, 0}));
  ASSERT_EQ(shown.widths.size(), 4u);
  for (size_t j = 0; j < 4; ++j)
    EXPECT_GE(shown.widths[j], shown.contentWidths[j]) << "column " << j << " fits its texts";
  EXPECT_GT(shown.widths[1], 64) << "the long link widened its column";
  ASSERT_EQ(shown.cells.size(), 2u);
  EXPECT_EQ(shown.cells[0], (std::vector<CString>{"first.xml", a.strLink, "Notes", CStringUtils::LoadStringA(55)}));
  EXPECT_EQ(shown.cells[1],
            (std::vector<CString>{"second.xml", "DOC=plan.dwg", "Hidden", CStringUtils::LoadStringA(56)}));
  EXPECT_NE(CStringUtils::LoadStringA(55), CStringUtils::LoadStringA(56)) << "shown and hidden layers read differently";

  CHyperListDlg empty(&parent);
  bool noGrid = false;
  EXPECT_EQ(Run(empty, [&](CDialog* d) {
              // Without rows no grid window is made at all, so Fire finds no choice and the dialog
              // ends by the responder's IDCANCEL.
              noGrid = !static_cast<CHyperListDlg*>(d)->GetGrid().GetSafeHwnd();
              Click(d, IDC_HYPERLINK_FIRE);
            }),
            IDCANCEL);
  EXPECT_TRUE(noGrid);
  EXPECT_EQ(empty.m_nChosen, -1);
}

TEST_F(LinkDlgTest, AnAttachmentOverTheSizeLimitIsRefusedWithBothSizes) {
  fs::path big = dir / "big.bin";
  // 600000 bytes lie between the two limits used here: over 0.5 megabyte (524288 bytes) and under
  // 1 megabyte (1048576).
  std::ofstream(big, std::ios::binary) << std::string(600000, 'x');
  app.WriteProfileString("Markup Options", "ATTACHMENT_MAX_SIZE", "0.5");
  CHyperEstablishDlg dlg(FALSE, &parent, FALSE);
  dlg.SetLink(5, "", "", big.c_str(), "", "", TRUE);
  bool stayed = false;
  Run(dlg, [&](CDialog* d) {
    Click(d, IDOK);
    stayed = ::IsWindow(d->GetSafeHwnd()) && d->IsWindowVisible();
    // OK was refused, so the dialog has to be closed by another button.
    Click(d, IDCANCEL);
  });
  EXPECT_TRUE(stayed) << "the dialog stays open";
  auto log = NyxTest_MessageBoxLog();
  ASSERT_EQ(log.size(), 1u);
  // The message gives both sizes in kilobytes: 600000 / 1024 is 585.938, and the limit of 0.5
  // megabyte is 512.000.
  EXPECT_NE(log[0].text.find("585.938"), std::string::npos) << log[0].text;
  EXPECT_NE(log[0].text.find("512.000"), std::string::npos) << log[0].text;
  EXPECT_TRUE(log[0].type & MB_ICONERROR);

  // Within the limit, an attachment without a name is named for what it is.
  app.WriteProfileString("Markup Options", "ATTACHMENT_MAX_SIZE", "1");
  // The refusal from the first run is still in the log and would spoil the check for an empty one.
  NyxTest_ClearMessageBoxLog();
  CHyperEstablishDlg again(FALSE, &parent, FALSE);
  again.SetLink(5, "", "", big.c_str(), "", "", TRUE);
  EXPECT_EQ(Run(again, [&](CDialog* d) { Click(d, IDOK); }), IDOK);
  EXPECT_TRUE(NyxTest_MessageBoxLog().empty());
  EXPECT_FALSE(again.m_strName.IsEmpty());
  int kind = -1;
  BOOL viewer = FALSE;
  CString name, description, target, second, icon;
  again.GetLink(kind, viewer, name, description, target, second, icon);
  EXPECT_EQ(kind, 5);
  EXPECT_TRUE(viewer);
  EXPECT_EQ(target, CString(big.c_str()));
}

// A document-management library as the link dialog sees it: its browser
// chooses one document, its files come with a local copy and a title.
class CLinkDMS : public IMarkupDMS {
 public:
  CString chosen;                 // the browser's document; empty: no browser
  CString localCopy;              // where a fetched document lies
  // 0 lets a fetch succeed; another value is returned as the library's refusal.
  int openResult = 0;
  CString title;
  // The paths asked for, so that a test can tell both which document was fetched and how often.
  std::vector<std::string> opened;
  BOOL IsPlainDocument(const CObject*) override { return FALSE; }
  CString GetLibraryName(const CObject*) override { return "vault.dll"; }
  int GetDocInfoString(const CObject*, int, CString&) override { return 1; }
  int GetMarkupInfoString(const CNyxMarkupFile&, int, CString&) override { return 1; }
  int SelectMarkupFiles(const CObject*, std::vector<CNyxMarkupFile*>&) override { return 2; }
  int OpenMarkupFile(CNyxMarkupFile& file) override {
    // Noted before the result is decided, so a refused fetch is counted as well.
    opened.push_back((LPCSTR)file.m_strPath);
    // A local path is set just for a library file that was fetched; after a refusal the record
    // stays without one. A plain file succeeds whatever openResult says.
    if (!file.m_nPlainFile && openResult == 0) file.m_strLocalPath = localCopy;
    return file.m_nPlainFile ? 0 : openResult;
  }
  void CloseMarkupFile(const CNyxMarkupFile&) override {}
  BOOL IsActionAllowed(const CObject*, const CNyxMarkupFile&, LPCSTR) override { return TRUE; }
  int CheckInMarkupFile(CNyxMarkupFile&) override { return 1; }
  int BrowseLinkFile(const CObject*, CNyxMarkupFile& file) override {
    // 2 tells the dialog that the library offers no browser, and it then turns to the program's
    // own file dialog.
    if (chosen.IsEmpty()) return 2;
    file.m_strDMSLibrary = "vault.dll";
    file.m_strPath = chosen;
    // Marks the record as the library's, which is what OpenMarkupFile and GetFileTitle go by.
    file.m_nPlainFile = 0;
    return 0;
  }
  CString GetFileTitle(const CNyxMarkupFile& file) override { return file.m_nPlainFile ? CString() : title; }
  CString GetFilePath(const CNyxMarkupFile&) override { return CString(); }
};

// The library is set for the whole process. The destructor takes it out again even when a failed
// ASSERT leaves the test early, and since the scope is declared after the library object, it ends
// first.
struct LinkDMSScope {
  explicit LinkDMSScope(IMarkupDMS* dms) { MarkupSetDMS(dms); }
  ~LinkDMSScope() { MarkupSetDMS(nullptr); }
};

// Browse offers the library's browser first for a data file; OK fetches an
// attachment through the library, keeps its local copy and names a nameless
// link after the library's title. A file the library cannot give, or whose
// local copy is missing, keeps the dialog open.
TEST_F(LinkDlgTest, ADataFileComesThroughTheDocumentLibrary) {
  fs::path copy = dir / "fetched.pdf";
  std::ofstream(copy, std::ios::binary) << "local copy";
  CLinkDMS dms;
  LinkDMSScope scope(&dms);
  dms.chosen = "vault://drawings/42";
  dms.localCopy = copy.c_str();
  dms.title = "Pump housing";
  // The second case fails because the library refuses. In the third the library reports success,
  // but the path it gives has no file, so the dialog must look for the copy itself.
  struct Case {
    const char* what;
    int openResult;
    bool copyThere;
    bool accepted;
  } cases[] = {{"fetched", 0, true, true}, {"refused", 3, true, false}, {"no local copy", 0, false, false}};
  for (const Case& c : cases) {
    dms.openResult = c.openResult;
    // The temporary path lives until the end of this statement, long enough for the CString to
    // copy its text.
    dms.localCopy = c.copyThere ? copy.c_str() : (dir / "gone.pdf").c_str();
    dms.opened.clear();
    NyxTest_ClearMessageBoxLog();
    CHyperEstablishDlg dlg(FALSE, &parent, FALSE);
    dlg.SetLink(5, "", "", "", "", "", FALSE);
    int fileDialogs = 0;
    CString field;
    bool stayed = false;
    // Set directly and not through Run, because a file dialog would come to the same responder and
    // has to be told apart and counted.
    AfxSetModalResponder([&](CWnd* w) -> INT_PTR {
      if (dynamic_cast<CFileDialog*>(w)) {
        ++fileDialogs;
        return IDCANCEL;
      }
      Click(w, IDC_LINK_BROWSE);
      field = Text(w, IDC_LINK_FIELD1);
      Click(w, IDOK);
      // A refusal is told and the dialog stays for another try.
      stayed = !NyxTest_MessageBoxLog().empty();
      // Without the refusal OK has already closed the dialog, so Cancel is pressed just when it
      // stayed open.
      if (stayed) Click(w, IDCANCEL);
      return IDCANCEL;
    });
    INT_PTR answer = dlg.DoModal();
    EXPECT_EQ(fileDialogs, 0) << c.what;
    EXPECT_EQ(field, dms.chosen) << c.what;
    // Browse and OK together cause one fetch, whether it succeeds or not.
    EXPECT_EQ(dms.opened, std::vector<std::string>{"vault://drawings/42"}) << c.what;
    EXPECT_EQ(answer == IDOK, c.accepted) << c.what;
    EXPECT_EQ(stayed, !c.accepted) << c.what;
    // A failed try must not leave a path behind that would pass for a fetched file.
    if (!c.accepted) EXPECT_TRUE(dlg.m_strLocalCopy.IsEmpty()) << c.what;
    auto log = NyxTest_MessageBoxLog();
    if (c.accepted) {
      EXPECT_TRUE(log.empty()) << c.what;
      EXPECT_EQ(dlg.m_strName, "Pump housing");
      EXPECT_EQ(dlg.m_strLocalCopy, CString(copy.c_str()));
      int kind = -1;
      BOOL viewer = FALSE;
      CString name, description, target, second, icon;
      dlg.GetLink(kind, viewer, name, description, target, second, icon);
      EXPECT_EQ(kind, 5);
      // The link keeps the library's path as its target; the local copy is held apart in
      // m_strLocalCopy.
      EXPECT_EQ(target, dms.chosen);
    } else {
      ASSERT_EQ(log.size(), 1u) << c.what;
      // Both kinds of failure are told with the same message.
      EXPECT_NE(log[0].text.find("Failed to retrieve the attached file"), std::string::npos) << log[0].text;
      EXPECT_TRUE(log[0].type & MB_ICONERROR);
    }
  }

  // Without the library's browser the program's file dialog is shown; a
  // file typed in is a plain file with no title of the library.
  dms.chosen.Empty();
  fs::path plain = dir / "plain.txt";
  std::ofstream(plain) << "x";
  CHyperEstablishDlg dlg(FALSE, &parent, FALSE);
  dlg.SetLink(3, "", "", "", "", "", FALSE);
  int fileDialogs = 0;
  AfxSetModalResponder([&](CWnd* w) -> INT_PTR {
    // Pressing Browse opens the file dialog from inside the link dialog's own responder call, so
    // this function is entered a second time before that click returns.
    if (auto* files = dynamic_cast<CFileDialog*>(w)) {
      ++fileDialogs;
      // Stands for the user's choice; together with IDOK it makes the path the answer of the file
      // dialog.
      files->SetResultPath(plain.c_str());
      return IDOK;
    }
    Click(w, IDC_LINK_BROWSE);
    Click(w, IDOK);
    return IDCANCEL;
  });
  EXPECT_EQ(dlg.DoModal(), IDOK);
  EXPECT_EQ(fileDialogs, 1);
  EXPECT_EQ(dlg.m_strField[0], CString(plain.c_str()));
  EXPECT_TRUE(dlg.m_strName.IsEmpty()) << "a document link is never named for an attachment";
}

TEST_F(LinkDlgTest, HistoryAnswersARowOnlyThroughJumpTo) {
  CHyperHistoryDlg dlg(&parent);
  dlg.m_entries = {"newest", "older"};
  // OK closes the history without a jump, so the index stays at -1.
  Run(dlg, [&](CDialog* d) { Click(d, IDOK); });
  EXPECT_EQ(dlg.m_nIndex, -1);
  CHyperHistoryDlg jump(&parent);
  jump.m_entries = {"newest", "older"};
  Run(jump, [&](CDialog* d) {
    // The index is the row's place in m_entries: row 1 is "older".
    static_cast<CListBox*>(d->GetDlgItem(IDC_HYPERLINK_HISTORYLIST))->SetCurSel(1);
    Click(d, IDC_HYPERLINK_JUMPTO);
  });
  EXPECT_EQ(jump.m_nIndex, 1);
}

TEST_F(LinkDlgTest, NoteMarginsTurnToMillimetresAndTheFaceFitsItsField) {
  std::string ini = (dir / "notes.ini").string();
  // Units=2 is a value without a row of its own, and the face name of 40 letters is longer than a
  // LOGFONT can hold.
  std::ofstream(ini) << "[NyxPrintNotes]\nUnits=2\nFacename=" << std::string(40, 'F') << "\n";
  CNotePrintOptions dlg(ini.c_str(), nullptr, &parent);
  CString inches, millimetres;
  int unitShown = -1;
  INT_PTR answer = Run(dlg, [&](CDialog* d) {
    unitShown = static_cast<CComboBox*>(d->GetDlgItem(IDC_NOTEPRINT_UNITS))->GetCurSel();
    // The settings file names no margins, so this is the default of a quarter inch.
    inches = Text(d, IDC_NOTEPRINT_LEFT);
    // Changing the unit converts the margins already shown: 0.25 inch times 25.4 is 6.35
    // millimetres.
    Choose(d, IDC_NOTEPRINT_UNITS, 1);
    millimetres = Text(d, IDC_NOTEPRINT_TOP);
    Click(d, IDOK);
  });
  ASSERT_EQ(answer, IDOK);
  EXPECT_EQ(unitShown, 0) << "a Units value of 2 reads as inches";
  EXPECT_EQ(inches, "0.25");
  EXPECT_EQ(millimetres, "6.35");
  // The face field has 32 characters with its closing zero, which leaves 31 for the name.
  EXPECT_EQ(std::strlen(dlg.m_font.lfFaceName), 31u);
  // The buffer for the face is larger than the 40 letters, so a name saved uncut would show up
  // here.
  char units[8] = {}, face[64] = {};
  ::GetPrivateProfileStringA("NyxPrintNotes", "Units", "", units, sizeof units, ini.c_str());
  ::GetPrivateProfileStringA("NyxPrintNotes", "Facename", "", face, sizeof face, ini.c_str());
  // What is saved is the unit chosen in the dialog, so the 2 from the file is replaced.
  EXPECT_STREQ(units, "1");
  EXPECT_EQ(std::string(face), std::string(31, 'F'));
}

// The Font button's dialog lists the printer's fonts, starts from the note
// font at the printer's resolution and writes the choice into it, size
// included; OK keeps it in the settings file.
TEST_F(LinkDlgTest, TheNoteFontIsChosenForThePrinterAndKept) {
  std::ofstream(dir / "printers.ini") << "[Printers]\nDefault=Notes\nNames=Notes\n\n[Notes]\nFolder="
                                      << dir.string() << "\nPaper=1\nResolution=300\nMargin=0\n";
  // Must be in place before CreateDC, which looks up the printer "Notes" and its resolution there.
  GdiSetPrinterSettingsFile((dir / "printers.ini").c_str());
  CPrintDialog print(FALSE);
  print.m_pd.hDC = ::CreateDC(nullptr, "Notes", nullptr, nullptr);
  ASSERT_NE(print.m_pd.hDC, nullptr);
  std::string ini = (dir / "notes.ini").string();
  // The first number is the font height in printer pixels, negative for the height of the
  // characters.
  std::ofstream(ini) << "[NyxPrintNotes]\nLogFont=-50,0,0,0,400,0,0,0,0,0,0,0,0\nFacename=DejaVu Sans\n";
  CNotePrintOptions dlg(ini.c_str(), &print, &parent);
  CString startSize;
  bool printerFonts = false;
  AfxSetModalResponder([&](CWnd* w) -> INT_PTR {
    // The Font button opens this dialog from inside the options dialog, so one responder serves
    // both and tells them apart by type.
    if (auto* fonts = dynamic_cast<CPanFontDialog*>(w)) {
      // The flag alone would not do: the font dialog must also have been given this printer's
      // device context.
      printerFonts = (fonts->m_cf.Flags & CF_PRINTERFONTS) && fonts->m_cf.hDC == print.m_pd.hDC;
      startSize = Text(w, IDC_PANFONT_SIZE);
      w->GetDlgItem(IDC_PANFONT_FACE)->SetWindowText("DejaVu Serif");
      w->GetDlgItem(IDC_PANFONT_SIZE)->SetWindowText("14");
      Click(w, IDC_PANFONT_UNDERLINE);
      Click(w, IDOK);
      return IDCANCEL;
    }
    if (w != &dlg) return IDCANCEL;
    Click(w, IDC_NOTEPRINT_FONT);
    Click(w, IDOK);
    return IDCANCEL;
  });
  ASSERT_EQ(dlg.DoModal(), IDOK);
  ::DeleteDC(print.m_pd.hDC);
  // The setting holds for the whole process and would point later tests at this test's folder.
  GdiSetPrinterSettingsFile(nullptr);
  EXPECT_TRUE(printerFonts);
  // 50 * 72 / 300 gives 12 points.
  EXPECT_EQ(startSize, "12") << "50 printer pixels at 300 dpi";
  EXPECT_STREQ(dlg.m_font.lfFaceName, "DejaVu Serif");
  // 14 * 300 / 72 is 58.33, which becomes 58 whole pixels; the sign is kept negative.
  EXPECT_EQ(dlg.m_font.lfHeight, -58) << "14 points at 300 dpi";
  EXPECT_EQ(dlg.m_font.lfUnderline, 1);
  char logFont[256] = {}, face[64] = {};
  ::GetPrivateProfileStringA("NyxPrintNotes", "LogFont", "", logFont, sizeof logFont, ini.c_str());
  ::GetPrivateProfileStringA("NyxPrintNotes", "Facename", "", face, sizeof face, ini.c_str());
  // The comma is compared too, so that a longer number starting with -58 would not pass.
  EXPECT_EQ(std::string(logFont).substr(0, 4), "-58,");
  EXPECT_STREQ(face, "DejaVu Serif");
}

}  // namespace
