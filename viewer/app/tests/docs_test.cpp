// The documents: the file record and the plain-file road of the
// document-management integration, kinds and their menus, the hyperlink and
// view histories, opening and the load step, passwords, closing and
// temporary files.
#include <ExtractedFiles.h>
#include <MarkupControl.h>
#include <MarkupDMS.h>
#include <NyxMarkupDMS.h>
#include <NyxDMS.h>
#include <NyxScript.h>
#include <NyxToolbars.h>
#include <Overlays.h>
#include <PasswordDlg.h>
#include <afxdlgs.h>
#include <baseio.h>
#include <pdfviewer/host.h>
#include <win32/testapi.h>

#include "doc_fixture.h"
#include "pdffixtures.h"

void NyxInsertionRotation(const PAN_CtlFileInfo& info, WORD* rotation, WORD* flip);

namespace {

using nyxtest::DocTest;
namespace fs = std::filesystem;

// ---- file record and the plain-file road ----------------------------------------------

TEST(FileRecord, CopyReplacesEveryFieldAndPlainRecordsNeedNoLibrary) {
  CNyxFile context;
  CNyxFile dms;
  dms.m_strDMSLibrary = "lib.dll";
  dms.m_strDMSRef = "ref";
  dms.m_strPath = "/tmp/copy.dwg";
  dms.m_nLocal = 0;
  dms.m_nDMSMode = 6;
  dms.m_pDMSContext = &context;
  CNyxFile plain;
  plain.m_strDMSRef = plain.m_strPath = "/a/b/plan.json";
  EXPECT_EQ(plain.CopyTo(dms), 1);
  EXPECT_EQ(dms.m_strDMSLibrary, "");
  EXPECT_EQ(dms.m_strDMSRef, "/a/b/plan.json");
  EXPECT_EQ(dms.m_nLocal, 1);
  EXPECT_EQ(dms.m_nDMSMode, 1);
  EXPECT_EQ(dms.m_pDMSContext, nullptr);

  CNyxFile empty;
  EXPECT_EQ(GetRecordSourcePath(&empty), "");
  EXPECT_EQ(GetRecordSourcePath(nullptr), "");
  EXPECT_EQ(GetRecordFileName(&plain), "plan.json");
  EXPECT_EQ(QueryDMSItem1(&plain), -1) << "no library: the document works its number out itself";
  EXPECT_FALSE(plain.IsFromPackage());
}

TEST(PlainFileRoad, OpeningFillsWhicheverOfPathAndReferenceIsEmpty) {
  struct Case {
    const char* ref;
    const char* path;
    const char* wantRef;
    const char* wantPath;
  } cases[] = {{"/x/a.dwg", "", "/x/a.dwg", "/x/a.dwg"},
               {"", "/x/b.dwg", "/x/b.dwg", "/x/b.dwg"},
               {"ref", "/x/c.dwg", "ref", "/x/c.dwg"}};
  for (const Case& c : cases) {
    CNyxFile r;
    r.m_strDMSRef = c.ref;
    r.m_strPath = c.path;
    r.m_nLocal = 0;
    CNyxDMS dms;
    EXPECT_EQ(dms.OpenFile(r, 0), 0);
    EXPECT_EQ(r.m_nLocal, 1);
    EXPECT_EQ(r.m_strDMSRef, c.wantRef);
    EXPECT_EQ(r.m_strPath, c.wantPath);
  }
}

TEST(PlainFileRoad, MarkupModeAsksThroughTheDocumentManagementLayer) {
  InstallMarkupDMS();
  IMarkupDMS* dms = MarkupGetDMS();
  CNyxFile plainDoc;
  plainDoc.m_strPath = "/a/plan.json";
  CNyxFile managedDoc;
  managedDoc.m_nLocal = 0;
  managedDoc.m_strDMSLibrary = "vault.dll";
  EXPECT_TRUE(dms->IsPlainDocument(&plainDoc));
  EXPECT_FALSE(dms->IsPlainDocument(&managedDoc));
  EXPECT_TRUE(dms->IsPlainDocument(nullptr)) << "a document without a record is a plain file";
  EXPECT_EQ(dms->GetLibraryName(&managedDoc), "vault.dll");

  // Without a loaded library nothing is refused, nothing chosen by it, and
  // nothing can be checked in.
  CNyxMarkupFile markup;
  markup.m_strPath = "/a/nyxred/plan.001";
  markup.m_nPlainFile = 0;
  markup.m_pDocFile = &managedDoc;
  EXPECT_TRUE(dms->IsActionAllowed(&managedDoc, markup, "MP_ACTION_SAVENEWMARKUP"));
  std::vector<CNyxMarkupFile*> chosen;
  EXPECT_EQ(dms->SelectMarkupFiles(&managedDoc, chosen), 2) << "the program's own dialog";
  EXPECT_TRUE(chosen.empty());
  EXPECT_EQ(dms->OpenMarkupFile(markup), 0);
  EXPECT_EQ(markup.GetFullPath(), "/a/nyxred/plan.001") << "the file itself is the local copy";
  EXPECT_NE(dms->CheckInMarkupFile(markup), 0);
  CString answer = "ENTER_MARKUP";
  EXPECT_EQ(dms->GetDocInfoString(&managedDoc, 11, answer), 1) << "no library, nothing refused";
  EXPECT_EQ(answer, "ENTER_MARKUP");
  MarkupSetDMS(nullptr);
}

TEST(PlainFileRoad, SelectionsComeFromTheFileDialogInReverseOrder) {
  CNyxDMS dms;
  EXPECT_EQ(dms.SelectFiles(nullptr, 1, nullptr, 0), 2);
  CFileDialog dlg(TRUE);
  AfxSetModalResponder([](CWnd*) { return (INT_PTR)IDCANCEL; });
  EXPECT_EQ(dms.SelectFiles(&dlg, 1, nullptr, 0), 1);
  CNyxFile related;
  AfxSetModalResponder([](CWnd* w) {
    CStringArray paths;
    for (const char* p : {"/d/1.dwg", "/d/2.dwg", "/d/3.dwg"}) paths.Add(p);
    dynamic_cast<CFileDialog*>(w)->SetResultPaths(paths);
    return (INT_PTR)IDOK;
  });
  ASSERT_EQ(dms.SelectFiles(&dlg, 3, &related, 0), 0);
  AfxSetModalResponder(nullptr);
  ASSERT_EQ(dms.GetFileCount(), 3);
  const char* expect[] = {"/d/3.dwg", "/d/2.dwg", "/d/1.dwg"};
  for (int i = 0; i < 3; ++i) {
    CNyxFile* r = dms.GetFile(i);
    EXPECT_EQ(r->m_strDMSRef, expect[i]);
    EXPECT_EQ(r->m_strPath, "") << "filled when the file is opened";
    EXPECT_EQ(r->m_nLocal, 1);
    EXPECT_EQ(r->m_nDMSMode, 3);
    EXPECT_EQ(r->m_pDMSContext, &related);
  }
  EXPECT_EQ(dms.GetFile(3), nullptr);
}

// ---- kinds, menus and the histories ----------------------------------------------------------

TEST_F(DocTest, EachKindHasItsMenu) {
  struct Case {
    int kind, ecad;
    bool inPlace;
    UINT id;
  } cases[] = {{1, 0, false, 8},   {1, 1, false, 277}, {3, 1, false, 277}, {1, 0, true, 10},
               {3, 0, true, 7},    {2, 0, false, 19},  {5, 0, false, 329}, {6, 0, false, 160},
               {7, 1, false, 160}, {8, 0, false, 178}, {9, 0, false, 0},   {4, 0, false, 0},
               {0, 0, false, 0}};
  CNyxBaseDoc doc;
  for (const Case& c : cases) {
    doc.SetDocType(c.kind);
    doc.m_nEcad = c.ecad;
    EXPECT_EQ(doc.ChooseKindMenuId(c.inPlace), c.id) << c.kind << " " << c.ecad << " " << c.inPlace;
  }

  doc.SetDocType(1);
  doc.m_nEcad = 0;
  app->m_nDocumentMenus = 1;
  HMENU menu = doc.GetKindMenu(false);
  ASSERT_NE(menu, nullptr);
  EXPECT_EQ(doc.GetKindMenu(false), menu) << "loaded once";
  app->m_nDocumentMenus = 0;
  EXPECT_EQ(doc.GetKindMenu(false), nullptr) << "the toolkit's menu bar is in use";
  EXPECT_EQ(doc.GetKindAccelerator(), nullptr);
  doc.SetDocType(5);
  EXPECT_NE(doc.GetKindAccelerator(), nullptr) << "only the thumbnail browser has accelerators";
}

TEST(HyperlinkHistory, GoingBackDropsTheNewerSteps) {
  CNyxBaseDoc doc;
  CLinkHistory* entries[5];
  for (int i = 0; i < 5; ++i) {
    entries[i] = new CLinkHistory;
    entries[i]->m_nActiveMarkup = i;
    doc.AddHyperlinkHistory(entries[i]);
  }
  EXPECT_EQ(doc.GetHyperlinkHistory(5, true), nullptr);
  EXPECT_EQ(doc.GetHyperlinkHistory(-1, true), nullptr);
  CLinkHistory* third = doc.GetHyperlinkHistory(2, true);
  ASSERT_EQ(third, entries[2]);
  delete third;
  EXPECT_EQ(doc.GetHyperlinkHistoryCount(), 2);
  EXPECT_EQ(doc.GetHyperlinkHistory(0, false), entries[1]);
  EXPECT_TRUE(doc.HasHyperlinkHistory());
}

TEST(ViewHistory, KeepsTheTwentyNewestViews) {
  CViewHistory h;
  for (int i = 1; i <= 25; ++i) h.Push(tagPAN_Rect{{double(i), 0, 0}, {double(i) + 1, 1, 0}}, i);
  EXPECT_EQ(h.count, 20);
  EXPECT_EQ(h.entries[0].zoom, 25);
  EXPECT_EQ(h.entries[19].zoom, 6);
  EXPECT_EQ(h.entries[19].extents.min.x, 6.0);
}

TEST_F(DocTest, TheViewRemembersAViewOnlyWhenTheZoomChanged) {
  ASSERT_TRUE(Doc()->OnOpenDocument(Drawing("plan.json").c_str()));
  CNyxView* view = View();
  view->m_viewHistory = CViewHistory{};
  // The engine reports each change of the view.
  Control()->SetOffset(tagPAN_Point{5, 5, 0});
  Control()->SetOffset(tagPAN_Point{9, 9, 0});
  EXPECT_EQ(view->m_viewHistory.count, 1) << "a pan at the same zoom adds nothing";
  Control()->SetZoom(PAN_ZOOM_FACTOR, 2000);
  EXPECT_EQ(view->m_viewHistory.count, 2);
  EXPECT_EQ(view->m_viewHistory.entries[0].zoom, Control()->GetZoom(PAN_ZOOM_PERCENT));
}

// ---- opening and the load step ---------------------------------------------------------------

TEST(RotationRule, InsertionRotationsNearAQuarterTurnTurnTheDrawing) {
  struct Case {
    double scale, rotation;
    int flip;
    WORD wantRotation, wantFlip;
  } cases[] = {{1, 1.5707963, 0, 90, 0},  {1, M_PI, 2, 180, 2},   {1, 3 * M_PI / 2, 1, 270, 1},
               {1, 0.00005, 3, 0, 3},     {1, 0.7, 1, 77, 1},     {0, M_PI / 2, 2, 0, 0},
               {1, M_PI / 2 + 0.001, 0, 77, 0}};
  for (const Case& c : cases) {
    PAN_CtlFileInfo info{};
    info.Insert.Scale = {c.scale, 1, 1};
    info.Insert.Rotation = c.rotation;
    info.Insert.nFlip = (int16_t)c.flip;
    WORD rotation = 77, flip = 77;  // what the control had
    NyxInsertionRotation(info, &rotation, &flip);
    EXPECT_EQ(rotation, c.wantRotation) << c.rotation;
    EXPECT_EQ(flip, c.wantFlip) << c.rotation;
  }
}

TEST_F(DocTest, APlacedDrawingIsTurnedByItsInsertionRotation) {
  std::string path = Placed("scan.placed", "kind 1 scale 1 rotation 1.5707963267948966 flip 2 depth 1\n");
  ctlbase::test::ClearMessageLog(Control()->GetHwnd());
  ASSERT_TRUE(Doc()->OnOpenDocument(path.c_str()));
  EXPECT_EQ(Control()->GetRotation(), 90);
  EXPECT_EQ(Control()->GetFlip(), 2);
  auto rotations = Sent(PAN_CTLM_ROTATE);
  ASSERT_FALSE(rotations.empty());
  EXPECT_EQ(rotations.back().w, 90u) << "the engine was told";

  // With ResetRotateAndFlip off the control keeps the profile's start values.
  app->WriteProfileInt("Options", "ResetRotateAndFlip", 0);
  app->WriteProfileInt("Options", "Rotate", 45);
  app->WriteProfileInt("Options", "Flip", 2);
  app->OnNewChild();
  EXPECT_EQ(Control()->GetRotation(), 0) << "45 is no rotation";
  EXPECT_EQ(Control()->GetFlip(), 2);
  ASSERT_TRUE(Doc()->OnOpenDocument(path.c_str()));
  EXPECT_EQ(Control()->GetRotation(), 0);
  EXPECT_EQ(Control()->GetFlip(), 2);
}

TEST_F(DocTest, ImagesAreKindOneAndTitledWithTheirColours) {
  struct Case {
    bool palette;
    const char* title;
  } cases[] = {{false, "photo.png 40x30 Truecolor"}, {true, "photo.png 40x30 x 256"}};
  for (const Case& c : cases) {
    std::string path = Png("photo.png", 40, 30, c.palette);
    Doc()->SetDocType(NYX_DOC_3D);
    ASSERT_TRUE(Doc()->OnOpenDocument(path.c_str()));
    EXPECT_EQ(Doc()->GetDocType(), NYX_DOC_2D);
    EXPECT_EQ(View()->GetOpenFileKind(), PAN_KIND_RASTER);
    EXPECT_EQ(Doc()->GetTitle(), c.title);
    EXPECT_EQ(Doc()->GetBackgroundColor(), 0xFFFFFFu);
    EXPECT_EQ(Control()->GetFgBgColor(0), 0x000000u);
  }
  app->WriteProfileInt("Options", "ShowRasterInfoInTitle", 0);
  ASSERT_TRUE(Doc()->OnOpenDocument(Png("plain.png", 4, 4, false).c_str()));
  EXPECT_EQ(Doc()->GetTitle(), "plain.png");
}

TEST_F(DocTest, TheFileDecidesBetween2DAnd3DAndTheEcadMenu) {
  app->WriteProfileInt("UI Colors", "BKCOLOREDA", 0x102030);
  struct Case {
    const char* hints;
    int startKind, kind, ecad;
    COLORREF background;
  } cases[] = {{"1024", 1, 6, 0, 0xC0C0C0},   {"0", 6, 1, 0, 0xC0C0C0},   {"1024", 7, 7, 0, 0xC0C0C0},
               {"524288", 1, 1, 1, 0x102030}, {"0", 1, 1, 0, 0xC0C0C0}};
  for (const Case& c : cases) {
    Doc()->SetDocType(c.startKind);
    std::string path = Drawing("d.json", std::string("\"hints\": ") + c.hints + ",");
    ASSERT_TRUE(Doc()->OnOpenDocument(path.c_str())) << c.hints;
    EXPECT_EQ(Doc()->GetDocType(), c.kind) << c.hints << " from " << c.startKind;
    EXPECT_EQ(Doc()->m_nEcad, c.ecad) << c.hints;
    EXPECT_EQ(Doc()->GetBackgroundColor(), c.background) << c.hints;
  }
  EXPECT_EQ(Doc()->ChooseKindMenuId(false), 8u) << "a plain file after an ECAD design";
}

TEST_F(DocTest, TextDocumentsAreFormattedForTheDisplayWhenAsked) {
  for (const char* device : {"display", "PRINTER"}) {
    app->WriteProfileString("Options", "FORMATDEVICE", device);
    ctlbase::test::ClearMessageLog(Control()->GetHwnd());
    ASSERT_TRUE(Doc()->OnOpenDocument(Drawing("t.json", "\"kind\": \"document\",").c_str()));
    auto sent = Sent(PAN_CTLM_SETFORMATDEVICE);
    // The load step runs for the engine's notification and again at the end of the open.
    EXPECT_EQ(sent.size(), strcmp(device, "display") == 0 ? 2u : 0u) << device;
    if (!sent.empty()) EXPECT_EQ(sent[0].w, 1u);
  }
}

// A PDF shown in the PDF viewer's window opens with that window's pan tool
// (capability 0x80, left button 4); a drawing after it with the engine's 2.
TEST_F(DocTest, APdfInThePdfViewersWindowTakesItsPanTool) {
  NyxTestRuntimeFolder runtime;
  ASSERT_TRUE(runtime.ok());
  ASSERT_TRUE(FindWindowExA(nullptr, nullptr, "ZEPHIACWindow", nullptr) || pdfviewer::LoadPlugIn(ZEPHPDF_PLUGIN));
  app->WriteProfileString("Options", "UseExchange", "1");
  std::string pdf = (dir / "sheets.pdf").string();
  pdffixtures::WriteSheets(pdf);
  ASSERT_TRUE(Doc()->OnOpenDocument(pdf.c_str()));
  auto* control = dynamic_cast<CDOLVPDFControl*>(Control());
  ASSERT_NE(control, nullptr);
  ASSERT_EQ(control->GetWindowKind(), 2);
  EXPECT_EQ(control->GetLMBAction(), 4);
  EXPECT_NE(control->GetCaps(0) & 0x80, 0u);
  CWnd* pdfBar = GetNyxToolbars()->GetToolbarWnd(CNyxToolbars::kPdf);
  ASSERT_NE(pdfBar, nullptr);
  EXPECT_TRUE(pdfBar->IsWindowVisible()) << "the frame's bars follow the PDF viewer's window";
  // Out of the PDF viewer's window the view has the keyboard again.
  Frame()->SetFocus();
  app->WriteProfileString("Options", "UseExchange", "0");
  ASSERT_TRUE(Doc()->OnOpenDocument(Drawing("plan.json").c_str()));
  EXPECT_EQ(Control()->GetLMBAction(), 2);
  EXPECT_FALSE(pdfBar->IsWindowVisible());
  EXPECT_EQ(::GetFocus(), View()->GetSafeHwnd());
}

TEST_F(DocTest, ModelsGetTheirLightsFromTheProfile) {
  struct Case {
    int defaultLight;
    std::vector<WPARAM> requests;
  } cases[] = {{2, {WPARAM(-2), WPARAM(-1), 1, 0}}, {1, {WPARAM(-2)}}};
  for (const Case& c : cases) {
    app->WriteProfileInt("Options", "LIGHTCOUNT", 2);
    app->WriteProfileInt("Options", "DEFAULTLIGHT", c.defaultLight);
    Doc()->SetDocType(NYX_DOC_2D);
    ctlbase::test::ClearMessageLog(Control()->GetHwnd());
    ASSERT_TRUE(Doc()->OnOpenDocument(Drawing("m.json", "\"hints\": 1024,").c_str()));
    std::vector<WPARAM> got;
    for (const auto& e : Sent(PAN_CTLM_SET3DLIGHTS)) got.push_back(e.w);
    // The load step runs for the engine's notification and again at the end of the open.
    ASSERT_EQ(got.size(), 2 * c.requests.size());
    EXPECT_EQ(std::vector<WPARAM>(got.begin(), got.begin() + (long)c.requests.size()), c.requests);
    // However often the step runs, the engine holds the two stored lights.
    if (c.defaultLight == 2) EXPECT_EQ(Control()->GetLightCount(), 2);
  }
}

TEST_F(DocTest, AScannedImageWithAPlacementGetsTheFirstDrawingBesideIt) {
  std::string scan = Placed("scan.placed", "kind 1 scale 1 depth 1\n");
  File("scan.dxf", "x");
  File("scan.dwg", "x");
  fs::create_directories(dir / "xrefs");
  nyxtest::WriteText(dir / "xrefs" / "other.drw", "x");
  ASSERT_TRUE(Doc()->OnOpenDocument(scan.c_str()));
  COverlays* overlays = View()->m_pOverlays;
  ASSERT_NE(overlays, nullptr);
  ASSERT_EQ(overlays->GetCount(), 1);
  EXPECT_EQ(fs::path((LPCSTR)overlays->GetOverlay(0)->GetPath()).filename(), "scan.dwg") << "dwg comes before dxf";

  // Not beside it: searched along the reference paths.
  std::string other = Placed("other.placed", "kind 1 scale 1 depth 1\n");
  app->WriteProfileString("Options", "XREFPATHS", (dir / "xrefs").c_str());
  ASSERT_TRUE(Doc()->OnOpenDocument(other.c_str()));
  ASSERT_EQ(View()->m_pOverlays->GetCount(), 1);
  EXPECT_EQ(fs::path((LPCSTR)View()->m_pOverlays->GetOverlay(0)->GetPath()), dir / "xrefs" / "other.drw");

  // Without a placement nothing is overlaid.
  ASSERT_TRUE(Doc()->OnOpenDocument(Placed("scan.placed", "kind 1 scale 0\n").c_str()));
  EXPECT_EQ(View()->m_pOverlays->GetCount(), 0);
}

TEST_F(DocTest, OpeningIsRefusedInMarkupModeAndKeepsTheFileShown) {
  std::string first = Drawing("first.json");
  ASSERT_TRUE(Doc()->OnOpenDocument(first.c_str()));
  CNyxMarkupControl markup;
  Doc()->SetMarkupControl(&markup);
  EXPECT_FALSE(Doc()->OnOpenDocument(Drawing("second.json").c_str()));
  PAN_CtlFileInfo info{};
  Control()->GetFile(info);
  EXPECT_EQ(std::string(info.szFile), first);
  Doc()->ForgetMarkupControl();
}

TEST_F(DocTest, MarkupFilesAreCountedWithoutBackupsAndTheDocumentItself) {
  struct Case {
    int autoPath;
    const char* userPath;  // relative to the scratch folder
    int count;
  } cases[] = {{1, "", 2}, {0, "files", 2}, {0, "files/", 2}};
  std::string doc = Drawing("plan.json");
  for (const char* name : {"plan.rdl", "plan.xml", "plan.BAK", "other.rdl"}) File("nyxred/" + std::string(name), "x");
  for (const char* name : {"plan.mk1", "plan.mk2", "plan.bak1"}) File(name, "x");
  for (const Case& c : cases) {
    app->WriteProfileInt("Markup Options", "REDAUTOPATH", c.autoPath);
    std::string user = *c.userPath ? (dir / "files").string() + (strlen(c.userPath) > 5 ? "/" : "") : "";
    app->WriteProfileString("Markup Options", "USERREDLINEPATH", user.c_str());
    ASSERT_TRUE(Doc()->OnOpenDocument(doc.c_str()));
    EXPECT_EQ(Doc()->GetMarkupFileCount(false), c.count) << c.userPath;
  }
  CStringList full;
  ASSERT_TRUE(Doc()->ListMarkupFiles(full, true));
  EXPECT_EQ(full.GetCount(), 2);
}

// ---- passwords ---------------------------------------------------------------------------------

// The password prompt is answered "wrong" the first time and "sesame" every
// time after; prompts counts the prompts shown.
void AnswerPasswords(int& prompts) {
  AfxSetModalResponder([&prompts](CWnd* w) {
    auto* dlg = dynamic_cast<CPasswordDlg*>(w);
    if (!dlg) return (INT_PTR)IDCANCEL;
    dlg->GetDlgItem(IDC_PASSWORD_EDIT)->SetWindowText(prompts == 0 ? "wrong" : "sesame");
    ++prompts;
    dlg->GetDlgItem(IDOK)->SendMessage(BM_CLICK);
    return (INT_PTR)IDOK;
  });
}

TEST_F(DocTest, APasswordIsAskedUntilRightAndBelongsToItsDocumentOnly) {
  std::string path = Drawing("secret.json", "\"password\": \"sesame\",");
  int prompts = 0;
  AnswerPasswords(prompts);
  ASSERT_TRUE(Doc()->OnOpenDocument(path.c_str()));
  EXPECT_EQ(prompts, 2) << "a wrong password shows the prompt again";
  EXPECT_EQ(View()->GetOpenFileKind(), PAN_KIND_VECTOR);
  EXPECT_EQ(Doc()->GetDocumentPassword(), "sesame");

  // Another window does not get the password; neither does the next file of
  // this window.
  prompts = 0;
  app->OnNewChild();
  ASSERT_TRUE(Doc()->OnOpenDocument(path.c_str()));
  EXPECT_EQ(prompts, 2);
  prompts = 1;
  ASSERT_TRUE(Doc()->OnOpenDocument(path.c_str()));
  EXPECT_EQ(prompts, 2) << "asked again in the same window";

  AfxSetModalResponder([](CWnd*) { return (INT_PTR)IDCANCEL; });
  CNyxDoc* doc = Doc();
  EXPECT_FALSE(doc->PromptDocumentPassword(nullptr));
  doc->DeleteContents();
  ASSERT_TRUE(doc->OnOpenDocument(path.c_str())) << "the open itself went through";
  EXPECT_EQ(View()->GetOpenFileKind(), PAN_KIND_NONE) << "cancelled: the engine shows nothing";
  EXPECT_EQ(Doc()->GetDocumentPassword(), "");
}

TEST_F(DocTest, AnEncryptedPdfOpensThroughThePasswordPrompt) {
  const std::string path =
      File("locked.pdf", pdffixtures::WritePdf({{300, 400, pdffixtures::Text(20, 300, 12, "secret plan")}}, "sesame"));
  int prompts = 0;
  AnswerPasswords(prompts);
  ASSERT_TRUE(Doc()->OnOpenDocument(path.c_str()));
  EXPECT_EQ(prompts, 2) << "the file itself refused the wrong password";
  EXPECT_EQ(View()->GetOpenFileKind(), PAN_KIND_VECTOR);
  EXPECT_EQ(Doc()->GetDocumentPassword(), "sesame");
}

// ---- closing and temporary files -----------------------------------------------------------------

TEST_F(DocTest, AnUnsavedResultIsDeletedOnlyAfterASaveOrAnExplicitNo) {
  struct Case {
    int answer;         // to "save changes?"
    bool saveChosen;    // the save dialog got a name
    bool closes, fileKept, saved;
  } cases[] = {{IDNO, false, true, false, false},
               {IDCANCEL, false, false, true, false},
               {IDYES, true, true, false, true},
               {IDYES, false, false, true, false}};
  int n = 0;
  for (const Case& c : cases) {
    std::string result = Drawing("result" + std::to_string(n) + ".json");
    fs::path target = dir / ("saved" + std::to_string(n++) + ".json");
    ASSERT_TRUE(Doc()->OnOpenDocument(result.c_str()));
    Doc()->m_nPromptOnClose = 1;
    NyxTest_SetMessageBoxResponder([&](HWND, const char*, const char*, UINT) { return c.answer; });
    AfxSetModalResponder([&](CWnd* w) {
      if (!c.saveChosen) return (INT_PTR)IDCANCEL;
      dynamic_cast<CFileDialog*>(w)->SetResultPath(target.c_str());
      return (INT_PTR)IDOK;
    });
    EXPECT_EQ(Doc()->PromptClose(), c.closes ? TRUE : FALSE) << n;
    EXPECT_EQ(fs::exists(result), c.fileKept) << n;
    EXPECT_EQ(fs::exists(target), c.saved) << n;
    EXPECT_EQ(Doc()->m_nPromptOnClose, c.closes ? 0 : 1) << n;
    Doc()->m_nPromptOnClose = 0;
  }
}

TEST_F(DocTest, OnlyFilesTheProgramExtractedAreDeletedWithTheirDocument) {
  fs::path temp = dir / "tmp" / "member.json";
  nyxtest::WriteText(temp, "{\"pages\": [{\"width\": 10, \"height\": 10}]}");
  std::string outside = Drawing("outside.json");
  struct Case {
    std::string path;
    bool noted;
    const char* flag;
    bool deleted;
  } cases[] = {{temp.string(), false, "ARCHIVECONTENT", false},
               {outside, true, "ARCHIVECONTENT", false},
               {temp.string(), true, "archivecontent", false},
               {temp.string(), true, "ARCHIVECONTENT", true}};
  for (const Case& c : cases) {
    if (c.noted) NyxNoteExtractedFile(c.path.c_str());
    Run("VIEW \"" + c.path + "\" " + c.flag);
    EXPECT_EQ(Doc()->GetFilePath(), c.path.c_str());
    EXPECT_EQ(Doc()->m_nTempFile, c.deleted ? 1 : 0) << c.path << " " << c.flag;
    Doc()->DeleteContents();
    EXPECT_EQ(fs::exists(c.path), !c.deleted) << c.path << " " << c.flag;
    NyxForgetExtractedFile(c.path.c_str());
  }
  // A member is not recorded as the last file; a plain open is.
  app->WriteProfileString("Recent File List", "LASTFILE", "");
  nyxtest::WriteText(temp, "{\"pages\": [{\"width\": 10, \"height\": 10}]}");
  Run("VIEW \"" + temp.string() + "\" ARCHIVECONTENT");
  EXPECT_EQ(app->GetProfileString("Recent File List", "LASTFILE", ""), "");
  Run("VIEW \"" + temp.string() + "\" archivecontent");
  EXPECT_EQ(app->GetProfileString("Recent File List", "LASTFILE", ""), temp.c_str());
}

TEST_F(DocTest, ClosingAfterAHyperlinkGoesBack) {
  auto* entry = new CLinkHistory;
  entry->m_strDocument = "/x/previous.json";
  Doc()->AddHyperlinkHistory(entry);
  HWND frame = View()->GetParentFrame()->m_hWnd;
  Doc()->OnCmdMsg(ID_FILE_CLOSE, CN_COMMAND, nullptr, nullptr);
  EXPECT_TRUE(::IsWindow(frame)) << "not closed";
  MSG msg;
  ASSERT_TRUE(::PeekMessageA(&msg, frame, WM_COMMAND, WM_COMMAND, PM_REMOVE));
  EXPECT_EQ(LOWORD(msg.wParam), ID_HYPERLINK_GO_BACK);

  Doc()->ClearHyperlinkHistory();
  Doc()->OnCmdMsg(ID_FILE_CLOSE, CN_COMMAND, nullptr, nullptr);
  EXPECT_FALSE(::IsWindow(frame));
}

TEST_F(DocTest, TheDocumentsAutomationQueuesCommandsForItself) {
  std::string plan = Drawing("plan.json");
  ASSERT_TRUE(Doc()->OnOpenDocument(plan.c_str()));
  Doc()->SetPathName(plan.c_str(), FALSE);
  Doc()->QuikFileView("A 1;B 2");
  EXPECT_EQ(Queued(), (std::vector<std::string>{"WINDOW SHOW", "CHILD NEW", "CHILD MAXIMIZE", "A 1", "B 2"}));
  for (const auto& c : app->GetQueuedCommands()) {
    EXPECT_EQ(c.callingDoc, Doc());
    EXPECT_EQ(c.source, NyxCmdSource::Automation);
  }
  CString text;
  EXPECT_EQ(Doc()->GetProperty("DocFileName", &text), 1);
  EXPECT_EQ(text, plan.c_str());
  text = "untouched";
  Doc()->GetProperty("isidle", &text);
  EXPECT_EQ(text, "untouched");
  CString dms;
  EXPECT_FALSE(Doc()->QueryInfo34(dms)) << "a plain file has no document-management answers";
}

// A document closed by a command it queued: its other queued commands run
// on behalf of no document (the active window), never reaching the freed
// document.
TEST_F(DocTest, CommandsOfADocumentThatClosedRunWithoutIt) {
  app->OnNewChild();
  CNyxDoc* second = Doc();
  ASSERT_TRUE(second);
  second->TransmitCommand("CHILD CLOSE;CHILD MINIMIZE");
  ASSERT_EQ(Queued().size(), 2u);
  app->OnIdle(0);
  ASSERT_EQ(Queued(), std::vector<std::string>{"CHILD MINIMIZE"});
  EXPECT_EQ(app->GetQueuedCommands()[0].callingDoc, nullptr);
  ASSERT_NE(Frame()->MDIGetActive(), nullptr) << "the first window is active again";
  app->OnIdle(0);
  EXPECT_TRUE(Queued().empty());
  EXPECT_TRUE(Frame()->MDIGetActive()->IsIconic()) << "the window that is left took the command";
}

// ---- template ------------------------------------------------------------------------------------------

TEST_F(DocTest, OpeningInvisiblyRestoresTheOuterState) {
  CNyxDocTemplate* t = app->GetViewTemplate();
  app->m_nOpenInvisibly = 1;  // inside an invisible open
  ASSERT_NE(t->OpenDocumentFile(nullptr, TRUE), nullptr);
  EXPECT_EQ(app->m_nOpenInvisibly, 1);
  app->m_nOpenInvisibly = 0;
  ASSERT_NE(t->OpenDocumentFile(nullptr, FALSE), nullptr);
  EXPECT_EQ(app->m_nOpenInvisibly, 0);
  CString name;
  ASSERT_TRUE(t->GetDocString(name, CDocTemplate::docName));
  EXPECT_EQ(name, app->GetOemText(0)) << "the branded product name";
}

}  // namespace
