// The main view's tree panel and bookmarks, its text search, copy and print
// commands, over the example plan and small documents of the tests.
#include <BatchPrint.h>
#include <FilePropPages.h>
#include <NyxDMS.h>
#include <NyxOptionDlgs.h>
#include <NyxUserTools.h>
#include <MassPropDlg.h>
#include <NyxView.h>
#include <NyxViewFile.h>
#include <NyxViewTools.h>
#include <NyxViewTree.h>
#include <PrintOptionsDlg.h>
#include <TextSearchDlg.h>
#include <ThumbConfigDlg.h>
#include <Tool3DDialogs.h>
#include <ctlbase/panquery.h>
#include <gdi/gdiextra.h>
#include <nyxtree.h>

#include <cstdio>

#include <win32/systest.h>

#include "doc_fixture.h"

namespace nyxtest {
namespace {

const fs::path kPlan = fs::path(NYX_SOURCE_DIR) / "examples" / "plan.json";

class ViewFileTest : public DocTest {
 protected:
  void OpenPlan() { Run("VIEW \"" + kPlan.string() + "\""); }
  // The document built here, shown in the active view of the plan.
  void Show(const char* name, std::shared_ptr<ctlbase::Document> doc) {
    if (View()->GetOpenFileKind() == 0) OpenPlan();
    ctlbase::RegisterDocument(name, doc);
    Control()->SetFile(name);
    View()->RefreshFileInfo();
  }
  INyxTree* Tree() { return View()->GetShownTree(); }
  std::vector<std::string> Rows(INyxTree* tree) {
    std::vector<std::string> out;
    for (int i = 0; i < tree->GetNumItems(TREE_BOOKMARKS); ++i)
      out.push_back((LPCSTR)tree->GetItemLabel(TREE_BOOKMARKS, i));
    return out;
  }
  int SelectedRow(INyxTree* tree) {
    for (int i = 0; i < tree->GetNumItems(TREE_BOOKMARKS); ++i)
      if (tree->GetSel(TREE_BOOKMARKS, i)) return i;
    return -1;
  }
  bool Enabled(void (CNyxView::*update)(CCmdUI*), UINT id) { return View()->IsCommandEnabled(update, id) != FALSE; }
  // The plan's document becomes the test library's copy of "plan.json".
  void HoldPlanInLibrary() {
    CNyxFile record;
    record.m_strDMSLibrary = "dmstest.dll";
    record.m_strDMSRef = "plan.json";
    record.m_strPath = kPlan.c_str();
    record.m_nLocal = 0;
    Doc()->SetFileRecord(record);
  }
};

// ---- tree panel ---------------------------------------------------------------------------------

TEST_F(ViewFileTest, BookmarksOfThePlanFollowThePage) {
  OpenPlan();
  INyxTree* tree = Tree();
  ASSERT_NE(tree, nullptr);
  EXPECT_TRUE(tree->IsTabAdded(TREE_BOOKMARKS));
  EXPECT_EQ(Rows(tree), (std::vector<std::string>{"Site plan", "Details"}));
  ASSERT_NE(tree->GetBmRowData(1), nullptr);
  EXPECT_STREQ(tree->GetBmRowData(1)->GetTarget(), "PAGE=2");
  EXPECT_EQ(SelectedRow(tree), 0);
  EXPECT_TRUE(tree->IsDialogBarVisible());
  EXPECT_EQ(View()->GetInitialTreeTab(), TREE_BOOKMARKS);

  Run("PAGE 2");
  EXPECT_EQ(SelectedRow(tree), 1);
  Run("PAGE 3");  // no bookmark names the legend page
  EXPECT_EQ(SelectedRow(tree), -1);

  // Hide all, then show all; each enabled only while it changes something.
  EXPECT_TRUE(Enabled(&CNyxView::OnUpdateHideAllTrees, ID_OPTIONS_HIDE_ALLTREES));
  View()->SendMessage(WM_COMMAND, ID_OPTIONS_HIDE_ALLTREES);
  EXPECT_FALSE(tree->IsDialogBarVisible());
  EXPECT_FALSE(Enabled(&CNyxView::OnUpdateHideAllTrees, ID_OPTIONS_HIDE_ALLTREES));
  View()->SendMessage(WM_COMMAND, ID_OPTIONS_SHOW_ALLTREES);
  EXPECT_TRUE(tree->IsDialogBarVisible());

  // The panel's visibility is kept when it goes.
  View()->SendMessage(WM_COMMAND, ID_OPTIONS_HIDE_ALLTREES);
  View()->SaveTreeState();
  EXPECT_EQ(app->GetProfileInt("Options", "SHOWTREE", 1), 0);
  EXPECT_EQ(View()->GetViewTreePanel(), nullptr);
}

TEST_F(ViewFileTest, TreePanelOnlyForBookmarksMarkupOrEcad) {
  Run("VIEW \"" + Drawing("plain.json") + "\"");
  EXPECT_EQ(View()->GetViewTreePanel(), nullptr);
  EXPECT_FALSE(View()->EnsureTreePanel());
  EXPECT_EQ(View()->GetInitialTreeTab(), TREE_NONE);
  // The same view with a bookmark naming page 12: the row is marked there
  // and not on page 1; a DOC row is never the page's row.
  std::string pages;
  for (int i = 0; i < 12; ++i) pages += std::string(i ? "," : "") + "{\"width\": 10, \"height\": 10}";
  Run("VIEW \"" + File("twelve.json", "{\"pages\": [" + pages +
                          "], \"bookmarks\": [{\"name\": \"Other\", \"target\": \"DOC=x.json\\nPAGE=12\"},"
                          "{\"name\": \"Twelve\", \"target\": \"PAGE=12\"}]}") +
      "\"");
  INyxTree* tree = Tree();
  ASSERT_NE(tree, nullptr);
  EXPECT_EQ(SelectedRow(tree), -1);
  Run("PAGE 12");
  EXPECT_EQ(SelectedRow(tree), 1);
}

// ---- search -------------------------------------------------------------------------------------

TEST_F(ViewFileTest, SearchTurnsToTheHitAndFramesIt) {
  OpenPlan();
  ASSERT_EQ(Control()->GetPage(), 1u);
  Run("SEARCH \"Legend\"");
  EXPECT_TRUE(Reported("search: \"Legend\" found on page 3"));
  EXPECT_EQ(Control()->GetPage(), 3u);
  EXPECT_TRUE(View()->m_bDrawHitHighlight);
  // The text at (20, 270), 10 high, widened by its width on every side.
  tagPAN_Rect view{};
  Control()->GetViewExtents(view);
  const PAN_CtlSearchInfo& hit = View()->GetSearchRecord();
  double x1 = std::min(hit.Corners[0].x, hit.Corners[2].x), x2 = std::max(hit.Corners[0].x, hit.Corners[2].x);
  double y1 = std::min(hit.Corners[0].y, hit.Corners[2].y), y2 = std::max(hit.Corners[0].y, hit.Corners[2].y);
  double grow = std::max(x2 - x1, y2 - y1);
  EXPECT_NEAR(y1, 270, 1e-6);
  EXPECT_LE(view.min.x, x1 - grow + 1e-6);
  EXPECT_GE(view.max.x, x2 + grow - 1e-6);
  EXPECT_LE(view.min.y, y1 - grow + 1e-6);
  EXPECT_GE(view.max.y, y2 + grow - 1e-6);
  EXPECT_LT(view.max.x - view.min.x, 210);  // framed, not the whole page
  // What a person sees: the frame with the hit drawn in the view.
  View()->UpdateWindow();
  Frame()->UpdateWindow();
  fs::path picture = dir / "search_legend.png";
  ASSERT_TRUE(GdiRenderWindowToPng(Frame()->GetSafeHwnd(), picture.c_str()));
  if (const char* keep = getenv("NYX_KEEP_PICTURES")) fs::copy_file(picture, fs::path(keep) / picture.filename(), fs::copy_options::overwrite_existing);

  // Searching on finds nothing more: the hit stays and a message says so.
  int boxes = 0;
  NyxTest_SetMessageBoxResponder([&](HWND, const char*, const char*, UINT) {
    ++boxes;
    return IDOK;
  });
  View()->SendMessage(WM_COMMAND, ID_EDIT_REPEATSEARCH);
  EXPECT_EQ(boxes, 1);
  EXPECT_EQ(Control()->GetPage(), 3u);

  // A script's search that finds nothing says so in the script's words,
  // without a message box, and leaves the status as it is.
  app->SetExitCode(0);
  Run("SEARCH \"Nowhere at all\"");
  EXPECT_EQ(boxes, 1);
  EXPECT_TRUE(Reported("script: \"SEARCH \"Nowhere at all\"\" [script file]: the text was not found"));
  EXPECT_EQ(app->GetExitCode(), 0);
  NyxTest_SetMessageBoxResponder(nullptr);
}

TEST_F(ViewFileTest, TextSearchDialogListsTheTextsAndHandsSearchesToTheView) {
  auto doc = ctlbase::DocumentBuilder()
                 .Kind(2)
                 .AddPage(100, 100)
                 .AddText(1, 90, 5, "Apple")
                 .AddText(1, 80, 5, "apple")
                 .AddText(1, 70, 5, "pear")
                 .AddPage(100, 100)
                 .AddText(1, 90, 5, "plum")
                 .AddText(1, 80, 5, "Grüße")
                 .Build();
  Show("mem:texts", doc);
  ASSERT_EQ(View()->GetOpenFileKind(), 2);
  View()->GetSearchRecord().bDown = FALSE;
  View()->GetSearchRecord().bWholeWord = TRUE;
  View()->GetSearchRecord().bMatchCase = TRUE;
  View()->SendMessage(WM_COMMAND, ID_EDIT_SEARCH);
  auto* dlg = dynamic_cast<CTextSearchDlg*>(View()->m_pTextSearchDlg);
  ASSERT_NE(dlg, nullptr);
  // Options 0x6: match case and whole word checked, direction up.
  EXPECT_EQ(dlg->IsDlgButtonChecked(IDC_TEXTSEARCH_MATCHCASE), BST_CHECKED);
  EXPECT_EQ(dlg->IsDlgButtonChecked(IDC_TEXTSEARCH_WHOLEWORD), BST_CHECKED);
  EXPECT_EQ(dlg->IsDlgButtonChecked(IDC_TEXTSEARCH_UP), BST_CHECKED);
  EXPECT_EQ(dlg->GetFlags(), 0x6u);
  // The texts of every page, not only the page shown, each quoted; texts
  // that differ only in case are listed once.
  auto* list = static_cast<CListBox*>(dlg->GetDlgItem(IDC_TEXTSEARCH_LIST));
  ASSERT_NE(list, nullptr);
  ASSERT_EQ(list->GetCount(), 4);
  CString first;
  list->GetText(0, first);
  EXPECT_EQ(first.CompareNoCase("\"apple\""), 0);
  EXPECT_NE(list->FindStringExact(-1, "\"plum\""), LB_ERR);
  EXPECT_NE(list->FindStringExact(-1, "\"Grüße\""), LB_ERR);
  CWnd* findNext = dlg->GetDlgItem(IDC_TEXTSEARCH_FINDNEXT);
  EXPECT_FALSE(findNext->IsWindowEnabled());
  // Picking "pear" puts it unquoted into the edit and enables Find Next;
  // a double click searches it.
  list->SetCurSel(list->FindStringExact(-1, "\"pear\""));
  dlg->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_TEXTSEARCH_LIST, LBN_DBLCLK), (LPARAM)list->GetSafeHwnd());
  CString edit;
  dlg->GetDlgItem(IDC_TEXTSEARCH_TEXT)->GetWindowText(edit);
  EXPECT_EQ(edit, "pear");
  EXPECT_TRUE(findNext->IsWindowEnabled());
  EXPECT_EQ(View()->m_strSearchText, "pear");
  // Closing tells the view the search ended: it forgets the dialog.
  dlg->SendMessage(WM_COMMAND, IDCANCEL);
  EXPECT_EQ(View()->m_pTextSearchDlg, nullptr);
  // A dialog detached from its view (the view going away) is destroyed
  // without calling the view back.
  View()->SendMessage(WM_COMMAND, ID_EDIT_SEARCH);
  dlg = dynamic_cast<CTextSearchDlg*>(View()->m_pTextSearchDlg);
  ASSERT_NE(dlg, nullptr);
  dlg->DetachOwner();
  dlg->DestroyWindow();
  EXPECT_NE(View()->m_pTextSearchDlg, nullptr);
  View()->m_pTextSearchDlg = nullptr;
}

// Whether the search opens the dialog is decided by the texts of every page:
// a drawing whose only text is on a later page gets the dialog, one without
// any text gets the message instead.
TEST_F(ViewFileTest, TextSearchOpensOnTextOfAnyPageAndTellsWhenThereIsNone) {
  std::vector<std::string> messages;
  NyxTest_SetMessageBoxResponder([&](HWND, const char* text, const char*, UINT) {
    messages.push_back(text ? text : "");
    return IDOK;
  });
  struct Case {
    const char* name;
    bool laterText;
  } cases[] = {{"mem:later-text", true}, {"mem:no-text", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    messages.clear();
    ctlbase::DocumentBuilder builder;
    builder.Kind(2).AddPage(100, 100).AddPage(100, 100);
    if (c.laterText) builder.AddText(1, 90, 5, "plum");
    Show(c.name, builder.Build());
    ASSERT_EQ(View()->GetOpenFileKind(), 2);
    ASSERT_EQ(Control()->GetPage(), 1u) << "the page shown has no text";
    View()->SendMessage(WM_COMMAND, ID_EDIT_SEARCH);
    auto* dlg = dynamic_cast<CTextSearchDlg*>(View()->m_pTextSearchDlg);
    if (c.laterText) {
      ASSERT_NE(dlg, nullptr);
      EXPECT_TRUE(messages.empty());
      auto* list = static_cast<CListBox*>(dlg->GetDlgItem(IDC_TEXTSEARCH_LIST));
      ASSERT_EQ(list->GetCount(), 1);
      EXPECT_NE(list->FindStringExact(-1, "\"plum\""), LB_ERR);
      dlg->SendMessage(WM_COMMAND, IDCANCEL);
      EXPECT_EQ(View()->m_pTextSearchDlg, nullptr);
    } else {
      EXPECT_EQ(dlg, nullptr);
      ASSERT_EQ(messages.size(), 1u);
      EXPECT_EQ(messages[0], "The document has no text.");
    }
  }
  NyxTest_SetMessageBoxResponder(nullptr);
}

TEST_F(ViewFileTest, TableSearchAdvancesByRowUntilTheCaretMoves) {
  auto doc = ctlbase::DocumentBuilder()
                 .Kind(4)
                 .AddPage(100, 100)
                 .AddText(1, 90, 5, "apple")
                 .AddText(1, 80, 5, "pear")
                 .AddText(1, 70, 5, "apple pie")
                 .AddText(1, 60, 5, "apple tart")
                 .Build();
  Show("mem:table", doc);
  ASSERT_EQ(View()->GetOpenFileKind(), 4);
  PAN_CtlCaretPos caret{};
  ASSERT_TRUE(View()->FindInTable(kFindDown, "apple"));
  Control()->GetCaretPos(caret);
  EXPECT_EQ(caret.nRow, 1);
  ASSERT_TRUE(View()->FindInTable(kFindDown, "apple"));
  Control()->GetCaretPos(caret);
  EXPECT_EQ(caret.nRow, 3);
  // The caret moved to row 2 by the person: the search starts there.
  Control()->SetCaretPos(PAN_CtlCaretPos{1, 2, 0});
  ASSERT_TRUE(View()->FindInTable(kFindDown, "apple"));
  Control()->GetCaretPos(caret);
  EXPECT_EQ(caret.nRow, 3);
  ASSERT_TRUE(View()->FindInTable(kFindDown, "apple"));
  Control()->GetCaretPos(caret);
  EXPECT_EQ(caret.nRow, 4);
  // The find dialog's record reaches the same search (here upwards from the
  // last hit); its closing only forgets the dialog.
  View()->SendMessage(WM_COMMAND, ID_EDIT_SEARCH);
  ASSERT_NE(View()->m_pFindDlg, nullptr);
  View()->m_pFindDlg->Request("pear", nullptr, FR_FINDNEXT);
  Control()->GetCaretPos(caret);
  EXPECT_EQ(caret.nRow, 2);
  EXPECT_EQ(View()->m_strSearchText, "pear");
  View()->m_pFindDlg->Request(nullptr, nullptr, FR_DIALOGTERM);
  EXPECT_EQ(View()->m_pFindDlg, nullptr);
}

// ---- copy ---------------------------------------------------------------------------------------

TEST_F(ViewFileTest, CopyAsksTheFormatsOfTheFileKind) {
  struct Case {
    int kind;
    LPARAM formats;
  };
  for (Case c : {Case{1, 0x1 | 0x2 | 0x8}, Case{4, 0x10 | 0x20 | 0x100}, Case{5, 0x10 | 0x20}}) {
    SCOPED_TRACE(c.kind);
    auto doc = ctlbase::DocumentBuilder().Kind(c.kind).AddPage(100, 100).AddText(1, 90, 5, "cell").Build();
    std::string name = "mem:copy" + std::to_string(c.kind);
    Show(name.c_str(), doc);
    ASSERT_EQ(View()->GetOpenFileKind(), c.kind);
    // Nothing selected: the command is off and sends nothing.
    ctlbase::test::ClearMessageLog(Control()->GetHwnd());
    View()->SendMessage(WM_COMMAND, ID_EDIT_COPY);
    EXPECT_TRUE(Sent(PAN_CTLM_COPY).empty());
    Control()->SetSel(0, PAN_CtlCaretRange{{1, 0, 0}, {1, 0, 0}});
    View()->SendMessage(WM_COMMAND, ID_EDIT_COPY);
    auto copies = Sent(PAN_CTLM_COPY);
    ASSERT_EQ(copies.size(), 1u);
    EXPECT_EQ(copies[0].l, c.formats);
  }
}

TEST_F(ViewFileTest, CopyOfAModelLiftsTheSelectionHighlightAroundTheCopy) {
  Run("VIEW \"" + std::string(NYX_SOURCE_DIR) + "/examples/bolts.json\"");
  ASSERT_TRUE(View()->Is3DView());
  Control()->HighlightNode(1, 1);
  View()->OnSelectionChanged3D();
  ASSERT_EQ(Control()->GetSelectedIds().size(), 1u);
  ctlbase::test::ClearMessageLog(Control()->GetHwnd());
  View()->SendMessage(WM_COMMAND, ID_EDIT_COPY);
  std::vector<UINT> order;
  for (const auto& e : ctlbase::test::MessageLog(Control()->GetHwnd()))
    if (e.msg == PAN_CTLM_SHOWENTITY || e.msg == PAN_CTLM_COPY) order.push_back(e.msg);
  EXPECT_EQ(order, (std::vector<UINT>{PAN_CTLM_SHOWENTITY, PAN_CTLM_COPY, PAN_CTLM_SHOWENTITY}))
      << "the highlight goes off for the copy and comes back";
}

TEST_F(ViewFileTest, DoubleClickOnAModelWithASelectionAsksItsMassProperties) {
  Run("VIEW \"" + std::string(NYX_SOURCE_DIR) + "/examples/bolts.json\"");
  ASSERT_TRUE(View()->Is3DView());
  // Nothing selected: no sheet.
  View()->SendMessage(WM_LBUTTONDBLCLK, 0, MAKELPARAM(5, 5));
  EXPECT_EQ(View()->m_p3DEntityPropSheet, nullptr);
  Control()->HighlightNode(1, 2);
  View()->OnSelectionChanged3D();
  ASSERT_EQ(View()->GetSelectedNodeCount(), 1);
  // The sheet opens on the tab it was closed on with OK: the mass tab.
  AfxGetApp()->WriteProfileInt("Options", "ENTITY_PROPERTY_PAGE", 2);
  ctlbase::test::ClearMessageLog(Control()->GetHwnd());
  View()->SendMessage(WM_LBUTTONDBLCLK, 0, MAKELPARAM(5, 5));
  ASSERT_NE(View()->m_p3DEntityPropSheet, nullptr);
  EXPECT_EQ(View()->m_p3DEntityPropSheet->GetActiveIndex(), 2);
  EXPECT_EQ(Sent(PAN_CTLM_GETMASSPROPERTIES).size(), 1u);
  const CNyxMassPropDlg* mass = View()->m_p3DEntityPropSheet->GetMassPage();
  EXPECT_EQ(mass->GetSelectedNodes().size(), 1u);
  EXPECT_GT(mass->GetResult()->dVolume, 0.0) << "the node's volume";
}

// ---- printing -----------------------------------------------------------------------------------

TEST_F(ViewFileTest, PrintToTheProfilesFileWritesEveryPageAndForgetsTheFile) {
  OpenPlan();
  fs::path out = dir / "plan print.pdf";
  int asked = 0;
  AfxSetModalResponder([&](CWnd*) {
    ++asked;
    return (INT_PTR)IDCANCEL;
  });
  Run("PRINT-OPTION OUTPUTFILE \"" + out.string() + "\"");
  ASSERT_EQ((std::string)(LPCSTR)app->GetProfileString("NyxPrintOptions", "OUTPUTFILE", ""), out.string());
  Run("PRINT");
  EXPECT_EQ(asked, 0);  // no print dialog, no file name asked
  ASSERT_TRUE(fs::exists(out));
  EXPECT_EQ(app->GetProfileString("NyxPrintOptions", "OUTPUTFILE", "<none>"), "<none>");
  EXPECT_EQ(Control()->GetPage(), 1u);  // the view shows the page it showed
  std::string command = "pdfinfo \"" + out.string() + "\" 2>&1";
  FILE* pipe = popen(command.c_str(), "r");
  ASSERT_NE(pipe, nullptr);
  std::string info;
  char line[256];
  while (fgets(line, sizeof line, pipe)) info += line;
  int status = pclose(pipe);
  if (WEXITSTATUS(status) == 127) GTEST_SKIP() << "pdfinfo is not installed";
  EXPECT_NE(info.find("Pages:           3"), std::string::npos) << info;
}

TEST_F(ViewFileTest, PrintToFileWithoutAProfileFileAsksForOne) {
  OpenPlan();
  fs::path out = dir / "asked.prn";
  std::vector<std::string> asked;
  AfxSetModalResponder([&](CWnd* dlg) {
    if (auto* sheet = dynamic_cast<CPrintPropSheetDlg*>(dlg)) {
      asked.push_back("print");
      auto* options = dynamic_cast<CNyxPrintOptionsDlg*>(sheet->GetPage(0));
      EXPECT_NE(options, nullptr);
      if (options) options->m_bPrintToFile = 1;
      return (INT_PTR)IDOK;
    }
    if (auto* file = dynamic_cast<CFileDialog*>(dlg)) {
      asked.push_back(std::string("file ") + file->m_ofn.lpstrTitle);
      file->SetResultPath(out.c_str());
      return (INT_PTR)IDOK;
    }
    return (INT_PTR)IDCANCEL;
  });
  View()->SendMessage(WM_COMMAND, ID_FILE_PRINT);
  EXPECT_EQ(asked, (std::vector<std::string>{"print", "file Print to File"}));
  EXPECT_TRUE(fs::exists(out));
  // Cancelling the print sheet prints nothing.
  fs::remove(out);
  AfxSetModalResponder([&](CWnd*) { return (INT_PTR)IDCANCEL; });
  View()->SendMessage(WM_COMMAND, ID_FILE_PRINT);
  EXPECT_FALSE(fs::exists(out));
}

TEST_F(ViewFileTest, BatchPrintOfNoFilesPrintsNothing) {
  OpenPlan();
  int printed = 0;
  AfxSetModalResponder([&](CWnd* dlg) {
    if (dynamic_cast<CBatchPrintDlg*>(dlg)) return (INT_PTR)IDOK;  // an empty choice
    ++printed;
    return (INT_PTR)IDCANCEL;
  });
  View()->SendMessage(WM_COMMAND, ID_FILE_BATCH_PRINT);
  EXPECT_EQ(printed, 0);
  EXPECT_FALSE(View()->m_bBatchPrint);
}


// ---- properties and markup entry ----------------------------------------------------------------

TEST_F(ViewFileTest, PropertiesSheetHasThePagesOfTheFileKind) {
  struct Case {
    int kind;
    std::vector<UINT> pages;  // templates, in order
  };
  const Case cases[] = {{1, {IDD_FILEPROP_RASTER}},
                        {2, {IDD_FILEPROP_VECTOR, IDD_FILEPROP_RESOURCES}},
                        {3, {IDD_FILEPROP_GENERAL}},
                        {4, {IDD_FILEPROP_GENERAL, IDD_FILEPROP_RESOURCES}},
                        {5, {IDD_FILEPROP_DOCUMENT, IDD_FILEPROP_RESOURCES}},
                        {6, {IDD_FILEPROP_DOCUMENT}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    std::string name = "mem:props" + std::to_string(c.kind);
    Show(name.c_str(), ctlbase::DocumentBuilder().Kind(c.kind).AddPage(100, 100).Build());
    std::vector<UINT> seen;
    int sheets = 0;
    AfxSetModalResponder([&](CWnd* w) {
      if (auto* sheet = dynamic_cast<CPropertySheet*>(w)) {
        ++sheets;
        for (int i = 0; i < sheet->GetPageCount(); ++i)
          if (auto* page = dynamic_cast<CFilePropPage*>(sheet->GetPage(i))) {
            seen.push_back(page->GetTemplateID());
            if (page->GetTemplateID() == IDD_FILEPROP_VECTOR)
              EXPECT_EQ(static_cast<CVecPropDlg*>(page)->GetFileInfo().nType, 2);
          }
      }
      return (INT_PTR)IDCANCEL;
    });
    View()->SendMessage(WM_COMMAND, ID_FILE_PROPERTIES);
    EXPECT_EQ(sheets, 1);
    EXPECT_EQ(seen, c.pages);
  }
}

TEST_F(ViewFileTest, MarkupCommandEntersMarkupModeOnce) {
  OpenPlan();
  ASSERT_TRUE(View()->CanMarkup(ID_FILE_MARKUP_VIEW));
  View()->SendMessage(WM_COMMAND, ID_FILE_MARKUP_VIEW);
  EXPECT_EQ(Doc()->GetDocType(), NYX_DOC_2D_MARKUP);
  ASSERT_NE(Doc()->GetMarkupControl(), nullptr);
  // With a markup control the command is off.
  EXPECT_FALSE(View()->CanMarkup(ID_FILE_MARKUP_VIEW));
  EXPECT_FALSE(Enabled(&CNyxView::OnUpdateFileMarkup, ID_FILE_MARKUP_VIEW));
}

// A document its document-management system keeps from markups cannot start
// markup mode; its existing markups may still be opened.
TEST_F(ViewFileTest, ADocumentItsLibraryKeepsFromMarkupsStartsNoMarkupMode) {
  DmsVault vault(dir / "vault");
  vault.Put("plan.json", "x", "0=vault/plans/plan.json\n35=1\n");
  ASSERT_TRUE(CNyxDMS::AddLibrary("dmstest.dll"));
  OpenPlan();
  ASSERT_TRUE(View()->CanMarkup(ID_FILE_MARKUP_VIEW));
  HoldPlanInLibrary();
  EXPECT_TRUE(View()->DmsMarkupTest());
  EXPECT_FALSE(View()->CanMarkup(ID_FILE_MARKUP_VIEW));
  EXPECT_FALSE(Enabled(&CNyxView::OnUpdateFileMarkup, ID_FILE_MARKUP_VIEW));
  EXPECT_TRUE(View()->CanMarkup(ID_MARKUP_OPEN_VIEW));
  View()->SendMessage(WM_COMMAND, ID_FILE_MARKUP_VIEW);
  EXPECT_EQ(Doc()->GetMarkupControl(), nullptr);
  CNyxDMS::FreeLibraries();
  EXPECT_FALSE(View()->DmsMarkupTest());
  EXPECT_TRUE(View()->CanMarkup(ID_FILE_MARKUP_VIEW));
}

TEST_F(ViewFileTest, MarkupEntryEndsTheMeasurementThatDrawsOnTheDrawingOrStaysOutWhenCancelled) {
  OpenPlan();
  // The person cancels the choice of markups: no markup mode.
  app->WriteProfileInt("Options", "EnableOldMarkupOpen", 1);
  AfxSetModalResponder([](CWnd*) -> INT_PTR { return IDCANCEL; });
  View()->SendMessage(WM_COMMAND, ID_FILE_MARKUP_VIEW);
  AfxSetModalResponder(nullptr);
  EXPECT_EQ(Doc()->GetDocType(), 1);
  EXPECT_EQ(Doc()->GetMarkupControl(), nullptr);
  EXPECT_TRUE(View()->CanMarkup(ID_FILE_MARKUP_VIEW));

  // A measurement on its second page ends with its sheet.
  app->WriteProfileInt("Options", "EnableOldMarkupOpen", 0);
  View()->StartEcadMeasure(1);
  ASSERT_NE(View()->Get2DMeasureSheet(), nullptr);
  View()->SendMessage(WM_COMMAND, ID_FILE_MARKUP_VIEW);
  EXPECT_EQ(Doc()->GetDocType(), NYX_DOC_2D_MARKUP);
  EXPECT_EQ(View()->Get2DMeasureSheet(), nullptr);
}

TEST_F(ViewFileTest, AnEntryThatOpensNothingEndsTheMarkupControlLeftOver) {
  OpenPlan();
  View()->SendMessage(WM_COMMAND, ID_FILE_MARKUP_VIEW);
  ASSERT_NE(Doc()->GetMarkupControl(), nullptr);
  // Entered again (the command path of a view in markup mode), the person
  // keeps nothing: the control ends and the document is plain again.
  NyxTest_SetMessageBoxResponder([](HWND, const char*, const char*, UINT) { return IDNO; });
  AfxSetModalResponder([](CWnd*) -> INT_PTR { return IDCANCEL; });
  EXPECT_TRUE(View()->OpenMarkupMode(TRUE));
  AfxSetModalResponder(nullptr);
  NyxTest_SetMessageBoxResponder(nullptr);
  EXPECT_EQ(Doc()->GetMarkupControl(), nullptr);
  EXPECT_EQ(Doc()->GetDocType(), 1);
  EXPECT_TRUE(View()->CanMarkup(ID_FILE_MARKUP_VIEW));
}

TEST_F(ViewFileTest, CustomPropertiesOfTheFileGetAPageOnlyWhenThereAreAny) {
  auto pagesFor = [&](const std::string& path, std::vector<std::unique_ptr<CPropertyPage>>& pages) {
    Run("VIEW \"" + path + "\"");
    CPropertySheet sheet("props");
    View()->BuildPropertyPages(sheet, pages);
    for (auto& p : pages)
      if (auto* custom = dynamic_cast<CCusPropDlg*>(p.get())) return custom;
    return static_cast<CCusPropDlg*>(nullptr);
  };
  std::vector<std::unique_ptr<CPropertyPage>> plain;
  EXPECT_EQ(pagesFor(Drawing("bare.json"), plain), nullptr);

  std::vector<std::unique_ptr<CPropertyPage>> pages;
  CCusPropDlg* custom = pagesFor(
      Drawing("props.json", R"("properties": {"Author": "Ann \u00c5s", "Project": "\u041c\u043e\u0441\u0442 7 \u03b3\u03ad\u03c6\u03c5\u03c1\u03b1"}, )"), pages);
  ASSERT_NE(custom, nullptr);
  ASSERT_EQ(custom->GetProperties().size(), 2u);
  EXPECT_EQ(custom->GetProperties()[0].first, u"Author");
  EXPECT_EQ(custom->GetProperties()[0].second, u"Ann \u00c5s");
  // The page lists a row per property.
  std::vector<std::string> rows;
  CPropertySheet sheet("props");
  for (auto& p : pages) sheet.AddPage(p.get());
  AfxSetModalResponder([&](CWnd* dlg) -> INT_PTR {
    static_cast<CPropertySheet*>(dlg)->SetActivePage(custom);
    auto* list = static_cast<CListCtrl*>(custom->GetDlgItem(IDC_CUSTOM_PROPERTY_LIST));
    if (!list) return IDCANCEL;
    for (int i = 0; i < list->GetItemCount(); ++i)
      rows.push_back(std::string(list->GetItemText(i, 0)) + "=" + std::string(list->GetItemText(i, 1)));
    return IDCANCEL;
  });
  sheet.DoModal();
  AfxSetModalResponder(nullptr);
  // Latin, Cyrillic and Greek side by side: every script shown, as UTF-8.
  EXPECT_EQ(rows, (std::vector<std::string>{"Author=Ann \xc3\x85s", "Project=\u041c\u043e\u0441\u0442 7 \u03b3\u03ad\u03c6\u03c5\u03c1\u03b1"}));
}

// A document its document-management library holds gets the attributes page
// with the library's names and values; a name the library has no value for,
// and the same document as a plain file, show nothing.
TEST_F(ViewFileTest, DocumentManagementAttributesGetAPageOfTheirOwn) {
  DmsVault vault(dir / "vault");
  vault.Put("plan.json", "x", "0=vault/plans/plan.json\n6=Owner;;Project;Retired\n7:Owner=Jane Roe\n7:Project=Alpha\n");
  ASSERT_TRUE(CNyxDMS::AddLibrary("dmstest.dll"));
  OpenPlan();
  auto attributePage = [&](std::vector<std::unique_ptr<CPropertyPage>>& pages) {
    CPropertySheet sheet("props");
    View()->BuildPropertyPages(sheet, pages);
    for (auto& p : pages)
      if (auto* page = dynamic_cast<CDmsAttributeDlg*>(p.get())) return page;
    return static_cast<CDmsAttributeDlg*>(nullptr);
  };
  std::vector<std::unique_ptr<CPropertyPage>> plain;
  EXPECT_EQ(attributePage(plain), nullptr);

  HoldPlanInLibrary();
  CString value;
  EXPECT_FALSE(Doc()->GetAttributeValue("Retired", value));
  std::vector<std::string> rows;
  AfxSetModalResponder([&](CWnd* dlg) -> INT_PTR {
    auto* sheet = static_cast<CPropertySheet*>(dlg);
    for (int i = 0; i < sheet->GetPageCount(); ++i)
      if (auto* page = dynamic_cast<CDmsAttributeDlg*>(sheet->GetPage(i))) {
        sheet->SetActivePage(page);
        auto* tree = static_cast<CTreeCtrl*>(page->GetDlgItem(IDC_DMS_ATTRIBUTE_TREE));
        if (!tree) break;
        CString caption;
        sheet->GetWindowText(caption);
        rows.push_back((LPCSTR)caption);
        HTREEITEM root = tree->GetRootItem();
        rows.push_back((LPCSTR)tree->GetItemText(root));
        for (HTREEITEM c = tree->GetChildItem(root); c; c = tree->GetNextSiblingItem(c))
          rows.push_back((LPCSTR)tree->GetItemText(c));
      }
    return (INT_PTR)IDCANCEL;
  });
  View()->SendMessage(WM_COMMAND, ID_FILE_PROPERTIES);
  AfxSetModalResponder(nullptr);
  EXPECT_EQ(rows, (std::vector<std::string>{"File Properties", "DMS Attributes", "Owner = Jane Roe", "Project = Alpha"}));

  // Once its library is gone the document has no attributes to show.
  CNyxDMS::FreeLibraries();
  std::vector<std::unique_ptr<CPropertyPage>> orphan;
  EXPECT_EQ(attributePage(orphan), nullptr);
}

// A document of a document-management library with a PNG rendition.
class CRenditionHooks : public INyxViewFileHooks {
 public:
  CString rendition;
  BOOL IsPlainFile(CNyxView*) override { return FALSE; }
  BOOL HasPngRendition(CNyxView*) override { return !rendition.IsEmpty(); }
  BOOL GetPngRendition(CNyxView*, CString& path) override {
    path = rendition;
    return !rendition.IsEmpty();
  }
};

TEST_F(ViewFileTest, PngRenditionOpensInANewWindowMarkedAsOne) {
  OpenPlan();
  CRenditionHooks hooks;
  INyxViewFileHooks* before = NyxGetViewFileHooks();
  NyxSetViewFileHooks(&hooks);
  EXPECT_FALSE(Enabled(&CNyxView::OnUpdateCollabPngRendition, ID_COLLAB_PNG_RENDITION));
  hooks.rendition = (dir / "rend.png").c_str();
  View()->SendMessage(WM_COMMAND, ID_COLLAB_PNG_RENDITION);
  // A name that cannot stay one script word queues nothing.
  hooks.rendition = "bad\"name.png";
  View()->SendMessage(WM_COMMAND, ID_COLLAB_PNG_RENDITION);
  NyxSetViewFileHooks(before);
  EXPECT_EQ(Queued(), (std::vector<std::string>{"CHILD NEW", "VIEW \"" + (dir / "rend.png").string() + "\"",
                                               "INTERNAL SETDOCTYPE PNGRENDITION"}));
}

// ---- mail ------------------------------------------------------------------------------------

// The messages the mail stand-in spooled, as python3's email package reads
// them: the subject, the text and "name=size" of each attachment.
std::string ReadMail(const fs::path& message) {
  std::string command =
      "/usr/bin/python3 -c \""
      "import email,sys\n"
      "from email import policy\n"
      "m=email.message_from_bytes(open(sys.argv[1],'rb').read(),policy=policy.default)\n"
      "print('subject='+str(m['Subject']))\n"
      "b=m.get_body(('plain',))\n"
      "print('text='+(b.get_content().strip() if b else ''))\n"
      "[print(a.get_filename()+'='+str(len(a.get_content()))) for a in m.iter_attachments()]\n"
      "\" \"" + message.string() + "\" 2>&1";
  FILE* pipe = popen(command.c_str(), "r");
  std::string out;
  char line[1024];
  while (pipe && fgets(line, sizeof line, pipe)) out += line;
  if (pipe) pclose(pipe);
  return out;
}

TEST_F(ViewFileTest, MailSendsTheDocumentAsTheOptionSays) {
  OpenPlan();
  fs::path spool = dir / "spool";
  ::WriteProfileStringA("Mail", "Outbox", spool.c_str());
  const std::string size = std::to_string(fs::file_size(kPlan));
  struct Case {
    int option;
    std::string mail;
  } cases[] = {
      {2, "subject=plan.json\ntext=\nplan.json=" + size + "\n"},
      {1, "subject=plan.json\ntext=Reference to: " + kPlan.string() + "\n"},
      {0, "subject=\ntext=\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.option);
    fs::remove_all(spool);
    app->WriteProfileInt("Mail", "Document Options", c.option);
    ASSERT_TRUE(Enabled(&CNyxView::OnUpdateFileMail, ID_FILE_MAIL));
    View()->SendMessage(WM_COMMAND, ID_FILE_MAIL);
    ASSERT_TRUE(fs::exists(spool));
    std::vector<fs::path> sent(fs::directory_iterator(spool), fs::directory_iterator{});
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(ReadMail(sent[0]), c.mail);
  }
  ::WriteProfileStringA("Mail", "Outbox", nullptr);
}

// The option commands of the view open the program's dialogs: the user tools
// list, the mail options, whose choice the next mail follows, and the
// thumbnail options, stored on OK only and off with the thumbnail feature.
TEST_F(ViewFileTest, OptionCommandsOpenTheirDialogsAndTheirChoicesHold) {
  OpenPlan();
  std::vector<std::string> opened;
  auto note = [&](CWnd* w) {
    opened.push_back(dynamic_cast<CListToolsDlg*>(w)     ? "tools"
                     : dynamic_cast<CMailOptionsDlg*>(w) ? "mail"
                     : dynamic_cast<CThumbConfigDlg*>(w) ? "thumbnails"
                                                         : "other");
  };
  AfxSetModalResponder([&](CWnd* w) -> INT_PTR {
    note(w);
    return IDCANCEL;
  });
  View()->SendMessage(WM_COMMAND, ID_OPTIONS_TOOLS);

  // The mail options: "no document" chosen; the next mail has no attachment.
  app->WriteProfileInt("Mail", "Document Options", 2);
  CString mailCaption, okText;
  AfxSetModalResponder([&](CWnd* w) -> INT_PTR {
    note(w);
    w->GetWindowText(mailCaption);
    w->GetDlgItemText(IDOK, okText);
    w->GetDlgItem(1078)->SendMessage(BM_CLICK);
    w->SendMessage(WM_COMMAND, IDOK);
    return IDOK;
  });
  View()->SendMessage(WM_COMMAND, ID_OPTION_CFG_MAIL);
  EXPECT_EQ(app->GetProfileInt("Mail", "Document Options", -1), 0);
  EXPECT_EQ(std::string(mailCaption) + "|" + std::string(okText), "Mail Options|OK") << "texts, not their keys";
  fs::path spool = dir / "optionspool";
  ::WriteProfileStringA("Mail", "Outbox", spool.c_str());
  View()->SendMessage(WM_COMMAND, ID_FILE_MAIL);
  ::WriteProfileStringA("Mail", "Outbox", nullptr);
  std::vector<fs::path> sent;
  if (fs::exists(spool)) sent.assign(fs::directory_iterator(spool), fs::directory_iterator{});
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(ReadMail(sent[0]), "subject=\ntext=\n");

  // The thumbnail options: 128 chosen and cancelled keeps the stored size;
  // chosen and confirmed stores it.
  app->WriteProfileString("Thumbnails", "ImageSize", "64");
  for (UINT answer : {IDCANCEL, IDOK}) {
    AfxSetModalResponder([&](CWnd* w) -> INT_PTR {
      note(w);
      w->GetDlgItem(IDC_THUMB_SIZE128)->SendMessage(BM_CLICK);
      if (answer == IDOK) w->GetDlgItem(IDOK)->SendMessage(BM_CLICK);
      return IDCANCEL;
    });
    View()->SendMessage(WM_COMMAND, ID_OPTION_CFG_THUMBNAILS);
    EXPECT_EQ(app->GetProfileString("Thumbnails", "ImageSize", ""), answer == IDOK ? "128" : "64");
  }
  app->WriteProfileInt("Disable", "Thumbnails", 1);
  app->ReadFeatureSwitches();
  EXPECT_FALSE(Enabled(&CNyxView::OnUpdateOptionCfgThumbnails, ID_OPTION_CFG_THUMBNAILS));
  View()->SendMessage(WM_COMMAND, ID_OPTION_CFG_THUMBNAILS);
  app->WriteProfileInt("Disable", "Thumbnails", 0);
  app->ReadFeatureSwitches();
  AfxSetModalResponder(nullptr);
  EXPECT_EQ(opened, (std::vector<std::string>{"tools", "mail", "thumbnails", "thumbnails"}));
}

}  // namespace
}  // namespace nyxtest
