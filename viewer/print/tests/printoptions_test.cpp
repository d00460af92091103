// The print options page: stored choices read within the document's pages
// and kinds, scale texts, thickness lists, paper names and the sheet limit.
#include <DOLVControl.h>
#include <PrintMarginsDlg.h>
#include <PrintOptionsDlg.h>
#include <PrintPageUtils.h>
#include <afxresponder.h>
#include <profileutils.h>
#include <win32/systest.h>

#include <BatchPrint.h>
#include "test_panapp.h"
#include <viewcore/panprintsettings.h>

#include <cstring>
#include <functional>

#include "printer_fixture.h"

namespace {

// An engine window with a document of some kind and page count.
class CDocControl : public CDOLVControl {
 public:
  // The tests lean on these defaults: Pages "1" loads as 3 to 3 because page 3 is current, and a
  // last page of 99 is cut to 5.
  int pages = 5, kind = 2;
  UINT current = 3;
  // Corners in drawing units; the sheet counts and the orientation are worked out from this
  // rectangle.
  tagPAN_Rect pageRect{{0, 0, 0}, {100, 100, 0}};
  int GetNumPages() override { return pages; }
  UINT GetPage() override { return current; }
  void GetFile(PAN_CtlFileInfo& info) override {
    // Cleared first, so that hints and other fields not set here read as zero.
    std::memset(&info, 0, sizeof info);
    info.nType = kind;
    info.Insert.Scale = scale;
    info.Insert.Offset = offset;
    std::strcpy(info.szDesc, desc.c_str());
  }
  void GetPageSize(tagPAN_Rect& r, UINT) override { r = pageRect; }
  // A print area the file keeps, in file units; none when empty.
  BOOL GetFilePrintSettings(int, CPanPrintSettings* settings) override {
    // A range that was never given bounds is not valid, which stands for a file that keeps no
    // print area.
    if (!limits.IsValid()) return FALSE;
    settings->m_range = limits;
    return TRUE;
  }
  std::string desc = "Drawing";
  tagPAN_Point scale{1, 1, 1}, offset{0, 0, 0};
  CPanRange limits;
};

// A printer's settings block as the system print dialog hands it over.
HGLOBAL MakeDevMode(const char* device, short paper, short orientation, short copies, const char* form = "") {
  // The block starts zeroed and the copies stop one short, so both names end in a zero byte. The
  // caller owns the handle; once it is stored in dialog, TearDown frees it.
  HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, sizeof(DEVMODEA));
  auto* dm = static_cast<DEVMODEA*>(GlobalLock(h));
  std::strncpy(reinterpret_cast<char*>(dm->dmDeviceName), device, CCHDEVICENAME - 1);
  std::strncpy(reinterpret_cast<char*>(dm->dmFormName), form, CCHFORMNAME - 1);
  dm->dmSize = sizeof(DEVMODEA);
  // The form name is filled in without a bit of its own here, and the page still prefers it to the
  // name of the paper size.
  dm->dmFields = DM_ORIENTATION | DM_PAPERSIZE | DM_COPIES;
  dm->dmPaperSize = paper;
  dm->dmOrientation = orientation;
  dm->dmCopies = copies;
  GlobalUnlock(h);
  return h;
}

// Adds an empty profile, an engine window and a print dialog to the test printer. The dialog holds
// the fixture's DC only on loan. A test stores its choices with Write before the page loads them.
class PrintOptionsTest : public PrinterTest {
 protected:
  void SetUp() override {
    PrinterTest::SetUp();
    app.m_pszProfileName = strdup(std::filesystem::absolute("options.ini").string().c_str());
    std::ofstream(app.m_pszProfileName) << "";
    ASSERT_TRUE(control.CreateEx(0, AFX_WND_CLASS, "engine", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr));
    dialog.m_pd.hDC = dc;
  }
  void TearDown() override {
    if (dialog.m_pd.hDevMode) GlobalFree(dialog.m_pd.hDevMode);
    dialog.m_pd.hDevMode = nullptr;
    control.DestroyWindow();
    // Taken back before PrinterTest::TearDown deletes the DC, so the dialog is not left with a
    // dead handle.
    dialog.m_pd.hDC = nullptr;
    AfxSetModalResponder(nullptr);
    NyxTest_SetMessageBoxResponder(nullptr);
    PrinterTest::TearDown();
  }
  // Adds to what the profile holds and clears nothing; a loop over cases that must start clean
  // deletes the entries first.
  static void Write(std::initializer_list<std::pair<const char*, const char*>> keys) {
    for (auto& [k, v] : keys) CProfileUtils::WriteProfileStringA("NyxPrintOptions", k, v);
  }
  // Declared first, so the application object exists before the window objects and is destroyed
  // after them.
  CWinApp app{"PrintOptionsTest"};
  CDocControl control;
  CPrintDialog dialog{FALSE};
};

TEST_F(PrintOptionsTest, StoredChoicesLoadWithinTheDocument) {
  // Rows give a document kind and the stored texts, then what must come out. Pages 0 to 99 become
  // 1 to 5. A factor of -3 turns to 1 while 0 is kept, and area 7 and scaling 5 fall back to 0.
  // The spreadsheet row turns scaling 1 into 2, and the text row loses both choices.
  struct Case {
    int kind;
    std::initializer_list<std::pair<const char*, const char*>> keys;
    int from, to, area, scaling;
    double factor1;
  } cases[] = {
      {2, {{"Pages", "2"}, {"FromPage", "0"}, {"ToPage", "99"}}, 1, 5, 0, 0, 1},
      {2, {{"Pages", "2"}, {"FromPage", "4"}, {"ToPage", "2"}}, 4, 2, 0, 0, 1},  // the dialog's check orders them
      {2, {{"Pages", "1"}}, 3, 3, 0, 0, 1},
      {2, {{"Pages", "0"}, {"Factor1", "-3"}, {"Area", "7"}, {"Scaling", "5"}}, 1, 5, 0, 0, 1},
      {2, {{"Factor1", "0"}, {"Area", "1"}, {"Scaling", "1"}}, 1, 5, 1, 1, 0},
      {4, {{"Area", "1"}, {"Scaling", "1"}}, 1, 5, 0, 2, 1},  // spreadsheet: extents, scale for factor
      {5, {{"Area", "1"}, {"Scaling", "2"}}, 1, 5, 0, 0, 1},  // text: fit and extents
      {2, {{"Area", "3"}, {"Pages", "1"}, {"AreaSelectMin", "0,0,0"}}, 3, 3, 0, 0, 1},  // no region stored
  };
  for (const Case& c : cases) {
    // Keys left from the row before would mix with this one, as Write only adds.
    CProfileUtils::DeleteProfileEntry("NyxPrintOptions", nullptr);
    Write(c.keys);
    control.kind = c.kind;
    CNyxPrintOptionsDlg page(nullptr, &dialog, &control, nullptr, FALSE, FALSE, nullptr);
    // The page has no window here, so loading must work on the members alone.
    page.LoadSettings();
    EXPECT_EQ(page.m_nFromPage, c.from) << c.kind << " " << c.keys.begin()->second;
    EXPECT_EQ(page.m_nToPage, c.to) << c.kind;
    EXPECT_EQ(page.m_nArea, c.area) << c.kind;
    EXPECT_EQ(page.m_nScaling, c.scaling) << c.kind;
    EXPECT_DOUBLE_EQ(page.m_dFactor1, c.factor1) << c.kind;
  }
  // A stored region is used when one page prints.
  CProfileUtils::DeleteProfileEntry("NyxPrintOptions", nullptr);
  Write({{"Pages", "1"}, {"Area", "3"}, {"AreaSelectMin", "1,2,0"}, {"AreaSelectMax", "3,4,0"}});
  CNyxPrintOptionsDlg page(nullptr, &dialog, &control, nullptr, FALSE, FALSE, nullptr);
  page.LoadSettings();
  // Area 3 holds here because Pages is 1 and both corners are stored; with the second corner
  // missing, the last row above fell back to 0.
  EXPECT_EQ(page.m_nArea, 3);
  EXPECT_TRUE(page.m_bRegionValid);
  EXPECT_DOUBLE_EQ(page.m_region.max.y, 4);
}

TEST_F(PrintOptionsTest, OnlyKindsOneToFourAndSixPrintToScale) {
  CNyxPrintOptionsDlg page(nullptr, &dialog, &control, nullptr, FALSE, FALSE, nullptr);
  // The page is built once and the kind changed under it, so the answer must come from the control
  // at each call. The kinds refused are 0, 5, 7 and 8.
  for (int kind = 0; kind <= 8; ++kind) {
    control.kind = kind;
    EXPECT_EQ(page.CanPrintToScale() != FALSE, (kind >= 1 && kind <= 4) || kind == 6) << kind;
  }
  // No engine window: nothing is known of the document.
  control.kind = 2;
  CNyxPrintOptionsDlg none(nullptr, &dialog, nullptr, nullptr, FALSE, FALSE, nullptr);
  EXPECT_FALSE(none.CanPrintToScale());
}

TEST(EnableDlgItemTest, AnItemIsSwitchedAndAMissingOneIgnored) {
  CWnd dlg;
  ASSERT_TRUE(dlg.CreateEx(0, AFX_WND_CLASS, "dialog", WS_POPUP, 0, 0, 100, 100, nullptr, nullptr));
  CWnd button;
  ASSERT_TRUE(button.Create("Button", "b", WS_CHILD, CRect(0, 0, 10, 10), &dlg, 7));
  EnableDlgItem(&dlg, 7, FALSE);
  EXPECT_FALSE(button.IsWindowEnabled());
  // Any nonzero value switches the item on, not just TRUE.
  EnableDlgItem(&dlg, 7, 5);
  EXPECT_TRUE(button.IsWindowEnabled());
  EnableDlgItem(&dlg, 8, FALSE);  // no such item
  EXPECT_TRUE(button.IsWindowEnabled());
  // A null parent must be ignored too; the check is that the call returns.
  EnableDlgItem(nullptr, 7, FALSE);
  dlg.DestroyWindow();
}

TEST(PrintOptionTexts, ScalesThicknessListsAndPaperNames) {
  // The value is a fraction of full size, and num over den is the same scale as a pair. A number
  // without a percent sign is still a percentage, so 0.5 gives 0.005 as 1 to 200. 141 percent has
  // no smaller whole pair, and 12.5 stays over 100 instead of becoming 1 to 8.
  struct Case {
    const char* text;
    double value, num, den;
  } cases[] = {{"75%", 0.75, 3, 4}, {"141%", 1.41, 141, 100}, {"0.5", 0.005, 1, 200},
               {"12.5", 0.125, 12.5, 100}, {"100%", 1, 1, 1}, {"1000%", 10, 10, 1}};
  for (const Case& c : cases) {
    double n = 0, d = 0;
    EXPECT_DOUBLE_EQ(CNyxPrintOptionsDlg::ParseScalingFactor(c.text, &n, &d), c.value) << c.text;
    EXPECT_DOUBLE_EQ(n, c.num) << c.text;
    EXPECT_DOUBLE_EQ(d, c.den) << c.text;
  }
  std::vector<double> list;
  EXPECT_TRUE(CNyxPrintOptionsDlg::ParseThicknessScaleList("1, 2,-3,x,4", list));
  // Entries that are negative or not a number are dropped and the rest keep their order.
  EXPECT_EQ(list, (std::vector<double>{1, 2, 4}));
  EXPECT_FALSE(CNyxPrintOptionsDlg::ParseThicknessScaleList("", list));
  std::string many;
  // Forty entries and a trailing comma; the list stops at 32.
  for (int i = 1; i <= 40; ++i) many += std::to_string(i) + ",";
  CNyxPrintOptionsDlg::ParseThicknessScaleList(many.c_str(), list);
  EXPECT_EQ(list.size(), 32u);
  EXPECT_STREQ(CNyxPrintOptionsDlg::GetPaperName(9), "A4 210 x 297 mm");
  EXPECT_STREQ(CNyxPrintOptionsDlg::GetPaperName(22), "Envelope #12 4 \xBE x 11");
  EXPECT_STREQ(CNyxPrintOptionsDlg::GetPaperName(70), "");
  EXPECT_STREQ(CNyxPrintOptionsDlg::GetPaperName(0), "");
  // French names where they differ; the rest as in English.
  struct Name {
    int code;
    // Accented letters are written as byte escapes. The literal for code 3 is split after \xEF
    // because the d that follows is a hex digit and would be read into the escape.
    const char* french;
  } names[] = {{1, "Lettre US 8 1/2 x 11 pc"},
               {3, "Tablo\xEF" "d US 11 x 17 pc"},
               {8, "A3 297 x 420 mm"},
               {24, "Feuille taille C"},
               {29, "Enveloppe C3  324 x 458 mm"},
               {41, "Allemand L\xE9" "gal Fanfold 8 1/2 x 13 pc"},
               {56, "Lettre US Extra Transversale 9\xBD x 12 pc"},
               {66, "A2 420 x 594 mm"},
               {68, "A3 Extra Transversale 322 x 445 mm"},
               {69, ""}};
  for (const Name& n : names) EXPECT_STREQ(CNyxPrintOptionsDlg::GetPaperName(n.code, true), n.french) << n.code;
}

// A drawing of 100 x 100 units at one unit to the inch needs 12 x 10
// letter sheets: the scale is refused with a message and fit is chosen.
TEST_F(PrintOptionsTest, AScaleNeedingTooManySheetsTurnsToFit) {
  Write({{"Scaling", "1"}, {"Factor1", "1"}, {"Factor2", "1"}, {"Units", "1"}});
  int shown = 0;
  NyxTest_SetMessageBoxResponder([&](HWND, const char*, const char*, UINT) { return ++shown, IDOK; });
  CNyxPrintOptionsDlg page(nullptr, &dialog, &control, nullptr, FALSE, FALSE, nullptr);
  page.LoadSettings();
  // Letter paper is 8.5 x 11 in: 100 / 8.5 rounds up to 12 across and 100 / 11 to 10 down, 120
  // sheets in all.
  EXPECT_EQ(page.SheetsNeeded(control.pageRect), 120);
  EXPECT_TRUE(page.RefuseBadScaling(control.pageRect));
  EXPECT_EQ(page.m_nScaling, 0);
  EXPECT_EQ(shown, 1);
  // The refusal has put fit in its place, so scaling is chosen again.
  page.m_nScaling = 1;
  page.m_dFactor2 = 0.1;  // 10 units to the inch: 2 x 1 sheets
  EXPECT_FALSE(page.RefuseBadScaling(control.pageRect));
  EXPECT_EQ(page.m_nScaling, 1);
}

TEST_F(PrintOptionsTest, ThePageConvertsFactorsAndSavesEveryPageItOwns) {
  Write({{"Units", "1"}, {"Factor2", "1"}, {"Scaling", "1"}, {"Alignment", "0"}, {"OffsetX", "2"}});
  control.pageRect = tagPAN_Rect{{0, 0, 0}, {5, 5, 0}};  // one sheet at any of these scales
  CPrintPropSheetDlg sheet(20004, nullptr);
  CNyxPrintOptionsDlg page(nullptr, &dialog, &control, nullptr, FALSE, FALSE, &sheet);
  sheet.AddPage(&page);
  // Runs in place of the modal loop, while the sheet's windows exist; control texts can be read
  // only in here.
  AfxSetModalResponder([&](CWnd* w) -> INT_PTR {
    if (w != &sheet) return IDCANCEL;
    EXPECT_NE(sheet.GetDlgItem(IDC_PARTIAL_PREVIEW), nullptr);
    CString caption;
    sheet.GetWindowText(caption);
    EXPECT_STREQ(caption, "Print Properties");
    auto* units = static_cast<CComboBox*>(page.GetDlgItem(6150));
    units->SetCurSel(2);
    // The combo box sends no message for SetCurSel, so the page is told here. One unit to 1 inch
    // becomes one unit to 25.4 mm, the same size on paper.
    page.SendMessage(WM_COMMAND, MAKEWPARAM(6150, CBN_SELCHANGE), (LPARAM)units->GetSafeHwnd());
    EXPECT_DOUBLE_EQ(page.m_dFactor2, 25.4);
    CString offset;
    page.GetDlgItemText(6139, offset);
    EXPECT_STREQ(offset, "2") << "offsets keep their numbers";
    EXPECT_TRUE(sheet.PressButton(PSBTN_OK));
    return IDOK;
  });
  sheet.DoModal();
  short marginUnit;
  double l, t, r, b;
  BOOL ignore;
  page.GetMarginsPage()->GetMargins(marginUnit, l, t, r, b, ignore);  // read, so it saves
  // The sheet has closed by now, so what is saved must come from the members that OK filled.
  page.SaveSettings();
  EXPECT_EQ(CProfileUtils::GetProfileIntA("NyxPrintOptions", "Units", -1), 2);
  EXPECT_DOUBLE_EQ(NyxGetProfileReal("NyxPrintOptions", "Factor2", 0), 25.4);
  EXPECT_NE(CProfileUtils::GetProfileStringA("NyxPrintMargins", "Left", ""), "") << "the margins page saved too";
  int pages, from, to, area, mode, unit, adjust, tsu, alignment;
  double f1, f2, offsets[2];
  BOOL black, notes, one, file;
  short count;
  const double* scales;
  UINT copies;
  page.GetPrintSettings(pages, from, to, area, mode, f1, f2, unit, black, adjust, notes, one, tsu, count, scales, file,
                        copies, alignment, offsets);
  EXPECT_EQ(unit, 2);
  EXPECT_EQ(alignment, 0);
  EXPECT_DOUBLE_EQ(offsets[0], 2);
  // No thickness scales are stored, so there is no list to point to.
  EXPECT_EQ(scales, nullptr);
}

// The printer lines show the job's printer; Print Setup takes another one,
// stores it and hands its DC on; a cancelled setup keeps the old DC.
TEST_F(PrintOptionsTest, PrinterLinesAndPrintSetup) {
  TestPanApp panApp;
  // Paper 8 and three copies differ from the printer's own letter paper, so the lines must come
  // from this block.
  dialog.m_pd.hDevMode = MakeDevMode("Letter", 8, DMORIENT_LANDSCAPE, 3);
  HDC other = CreateDC(nullptr, "Borderless", nullptr, nullptr);
  ASSERT_NE(other, nullptr);
  CPrintPropSheetDlg sheet(20004, nullptr);
  CNyxPrintOptionsDlg page(nullptr, &dialog, &control, nullptr, FALSE, FALSE, &sheet);
  sheet.AddPage(&page);
  auto text = [&](int id) {
    CString t;
    page.GetDlgItemText(id, t);
    return std::string(t);
  };
  bool cancel = true;
  AfxSetModalResponder([&](CWnd* w) -> INT_PTR {
    // Print Setup runs on the same dialog object, so its modal call arrives here while the sheet's
    // call is still running.
    if (w == &dialog) {
      EXPECT_TRUE(dialog.m_pd.Flags & PD_PRINTSETUP);
      EXPECT_EQ(dialog.m_pd.hDC, nullptr) << "the dialog makes its own DC";
      if (cancel) return IDCANCEL;
      // The dialog holds one block at a time: the old one is freed before its handle is
      // overwritten, and TearDown frees the new one.
      GlobalFree(dialog.m_pd.hDevMode);
      dialog.m_pd.hDevMode = MakeDevMode("Borderless", 9, DMORIENT_PORTRAIT, 2, "A4 Office");
      dialog.m_pd.hDC = other;
      return IDOK;
    }
    if (w != &sheet) return IDCANCEL;
    EXPECT_EQ(text(6157), "Letter");
    EXPECT_EQ(text(6158), "Paper: A3 297 x 420 mm");
    EXPECT_EQ(text(6159), "Orientation: Landscape");
    EXPECT_EQ(text(6133), "3") << "the printer's copies";
    // The application is given the very handle, not a copy.
    EXPECT_EQ(panApp.adopted, dialog.m_pd.hDevMode);
    page.SendMessage(WM_COMMAND, MAKEWPARAM(6156, BN_CLICKED), 0);
    EXPECT_EQ(dialog.m_pd.hDC, dc) << "cancelled: the old DC is back";
    EXPECT_EQ(text(6157), "Letter");
    cancel = false;
    page.SendMessage(WM_COMMAND, MAKEWPARAM(6156, BN_CLICKED), 0);
    EXPECT_EQ(dialog.m_pd.hDC, other);
    EXPECT_FALSE(dialog.m_pd.Flags & PD_PRINTSETUP) << "the job's flags are kept";
    EXPECT_EQ(text(6157), "Borderless");
    EXPECT_EQ(text(6158), "Paper: A4 Office");
    EXPECT_EQ(text(6159), "Orientation: Portrait");
    EXPECT_EQ(text(6133), "2");
    EXPECT_EQ(panApp.adopted, dialog.m_pd.hDevMode);
    sheet.PressButton(PSBTN_CANCEL);
    return IDCANCEL;
  });
  sheet.DoModal();
  // Print Setup stores these itself: the sheet was left with Cancel.
  EXPECT_EQ(CProfileUtils::GetProfileStringA("NyxPrintOptions", "PrinterName", ""), "Borderless");
  EXPECT_EQ(CProfileUtils::GetProfileStringA("NyxPrintOptions", "PaperFormName", ""), "A4 Office");
  EXPECT_EQ(CProfileUtils::GetProfileIntA("NyxPrintOptions", "PaperSize", 0), 9);
  EXPECT_EQ(CProfileUtils::GetProfileIntA("NyxPrintOptions", "Orientation", 0), DMORIENT_PORTRAIT);
  dialog.m_pd.hDC = dc;  // the fixture deletes its own
  DeleteDC(other);
}

// The area radios follow the view and the file: the stored limits need
// Current; a selected area needs a region or, in pan mode, a selection;
// notes need a view with notes; the batch message shows the file count.
TEST_F(PrintOptionsTest, AreasFollowTheViewAndTheFile) {
  control.pages = 1;
  control.scale = {2, 2, 1};
  control.offset = {10, 0, 0};
  // The first seven members set up the row, the rest are what the page must show. An area that is
  // not available falls back to 0: in the fourth row pan mode has nothing selected, in the fifth
  // it has.
  struct Case {
    const char* pages;
    const char* area;
    bool panMode;
    int selected;
    bool limits, notes, batch;
    int areaAfter;
    bool limitsOn, selectedOn, selectVisible, notesOn, batchVisible;
  } cases[] = {
      {"1", "2", false, 0, true, false, false, 2, true, false, true, false, false},
      {"0", "2", false, 0, true, false, false, 0, false, false, true, false, false},  // limits need Current
      {"1", "2", false, 0, false, true, false, 0, false, false, true, true, false},   // the file keeps none
      {"1", "3", true, 0, false, false, false, 0, false, false, false, false, false},
      {"1", "3", true, 2, false, false, true, 3, false, true, false, true, true},
  };
  CStringList batchFiles;
  batchFiles.AddTail("/data/a.dwg");
  batchFiles.AddTail("/data/b.dwg");
  for (const Case& c : cases) {
    CProfileUtils::DeleteProfileEntry("NyxPrintOptions", nullptr);
    Write({{"Pages", c.pages}, {"Area", c.area}});
    control.limits = c.limits ? CPanRange({1, 2, 0}, {5, 6, 0}) : CPanRange();
    // The batch list is kept outside the page and lasts from row to row, so every row sets or
    // clears it.
    if (c.batch) SetBatchPrintList(batchFiles);
    else ClearBatchPrintList();
    CPrintPropSheetDlg sheet(20004, nullptr);
    CNyxPrintOptionsDlg page(nullptr, &dialog, &control, nullptr, FALSE, c.batch, &sheet);
    // Given before the sheet is shown, because the responder checks the controls as they stand
    // when the page opens.
    page.SetViewState(c.panMode, c.selected, c.notes);
    sheet.AddPage(&page);
    AfxSetModalResponder([&](CWnd* w) -> INT_PTR {
      if (w != &sheet) return IDCANCEL;
      auto on = [&](int id) { return page.GetDlgItem(id)->IsWindowEnabled() != FALSE; };
      std::string at = std::string("pages ") + c.pages + " area " + c.area + (c.panMode ? " pan" : "");
      EXPECT_EQ(page.m_nArea, c.areaAfter) << at;
      EXPECT_EQ(on(6135), c.limitsOn) << at;
      EXPECT_EQ(on(6114), c.selectedOn) << at;
      EXPECT_EQ(page.GetDlgItem(6137)->IsWindowVisible() != FALSE, c.selectVisible) << at;
      EXPECT_EQ(on(6130), c.notesOn) << at;
      EXPECT_EQ(page.GetDlgItem(6155)->IsWindowVisible() != FALSE, c.batchVisible) << at;
      if (c.batch) {
        CString message;
        page.GetDlgItemText(6155, message);
        EXPECT_NE(std::string(message).find('2'), std::string::npos) << message;
      }
      sheet.PressButton(PSBTN_CANCEL);
      return IDCANCEL;
    });
    sheet.DoModal();
  }
  ClearBatchPrintList();
  // The stored print area in document units: scaled by 2, moved by 10.
  control.limits = CPanRange({1, 2, 0}, {5, 6, 0});
  CNyxPrintOptionsDlg page(nullptr, &dialog, &control, nullptr, FALSE, FALSE, nullptr);
  page.m_nArea = 2;
  tagPAN_Rect range{};
  page.ComputePrintSettings(range);
  // Each coordinate is multiplied by the scale and then moved: 1 * 2 + 10 = 12 and 5 * 2 + 10 =
  // 20, while y has no offset, so 2 * 2 = 4 and 6 * 2 = 12. Moving first would give 22 for the
  // first.
  EXPECT_DOUBLE_EQ(range.min.x, 12);
  EXPECT_DOUBLE_EQ(range.min.y, 4);
  EXPECT_DOUBLE_EQ(range.max.x, 20);
  EXPECT_DOUBLE_EQ(range.max.y, 12);
  EXPECT_TRUE(page.HasFilePrintLimits());
  control.limits = CPanRange();
  // Asked of the control afresh, so the answer changes with no reload.
  EXPECT_FALSE(page.HasFilePrintLimits());
}

// OK hands the copies to the application; a locked print-to-file switch
// clears and hides the choice.
TEST_F(PrintOptionsTest, CopiesGoToTheApplicationAndLockedSwitchesHide) {
  TestPanApp panApp;
  // The lock outweighs the stored 1: the choice reads as 0 besides being hidden.
  panApp.locked = "PrintToFile";
  Write({{"PrintToFile", "1"}, {"Copies", "4"}});
  control.pageRect = tagPAN_Rect{{0, 0, 0}, {5, 5, 0}};
  CPrintPropSheetDlg sheet(20004, nullptr);
  CNyxPrintOptionsDlg page(nullptr, &dialog, &control, nullptr, FALSE, FALSE, &sheet);
  sheet.AddPage(&page);
  AfxSetModalResponder([&](CWnd* w) -> INT_PTR {
    if (w != &sheet) return IDCANCEL;
    EXPECT_FALSE(page.GetDlgItem(6132)->IsWindowVisible());
    EXPECT_EQ(page.m_bPrintToFile, 0);
    // The arrows step the copies within 1-999.
    auto text = [&](int id) {
      CString t;
      page.GetDlgItemText(id, t);
      return std::string(t);
    };
    CWnd* spin = page.GetDlgItem(6134);
    // Checked by hand because ASSERT_NE returns without a value, which a lambda returning INT_PTR
    // does not allow.
    if (!spin) {
      ADD_FAILURE() << "no up-down control for the copies";
      return (INT_PTR)IDCANCEL;
    }
    spin->SendMessage(WM_KEYDOWN, VK_UP);
    EXPECT_EQ(text(6133), "5");
    page.SetDlgItemText(6133, "999");
    spin->SendMessage(WM_KEYDOWN, VK_UP);
    EXPECT_EQ(text(6133), "999");
    page.SetDlgItemText(6133, "7");
    EXPECT_TRUE(sheet.PressButton(PSBTN_OK));
    return IDOK;
  });
  sheet.DoModal();
  EXPECT_EQ(panApp.copies, 7);
  EXPECT_EQ(page.m_nCopies, 7u);
}

// A page wider than high turns a portrait printer to landscape and back.
TEST_F(PrintOptionsTest, OrientationFollowsThePage) {
  dialog.m_pd.hDevMode = MakeDevMode("Letter", 1, DMORIENT_PORTRAIT, 1);
  control.pageRect = tagPAN_Rect{{0, 0, 0}, {200, 100, 0}};
  EXPECT_EQ(ChooseOrientationForPage(&control, &dialog, 1, DMORIENT_PORTRAIT), DMORIENT_LANDSCAPE);
  // With the third argument 0 the wide page has no effect and the orientation passed in comes
  // back. Without a control the same holds, even for 7, which is no orientation.
  EXPECT_EQ(ChooseOrientationForPage(&control, &dialog, 0, DMORIENT_PORTRAIT), DMORIENT_PORTRAIT);
  EXPECT_EQ(ChooseOrientationForPage(nullptr, &dialog, 1, 7), 7);
  control.pageRect = tagPAN_Rect{{0, 0, 0}, {100, 200, 0}};
  EXPECT_EQ(ChooseOrientationForPage(&control, &dialog, 1, DMORIENT_PORTRAIT), DMORIENT_PORTRAIT);
  auto* dm = static_cast<DEVMODEA*>(GlobalLock(dialog.m_pd.hDevMode));
  // The settings block is turned as well as the argument, so that both agree that the printer now
  // stands in landscape.
  dm->dmOrientation = DMORIENT_LANDSCAPE;
  GlobalUnlock(dialog.m_pd.hDevMode);
  EXPECT_EQ(ChooseOrientationForPage(&control, &dialog, 1, DMORIENT_LANDSCAPE), DMORIENT_PORTRAIT);
  PAN_CtlFileInfo info{};
  info.nType = 5;
  // Kind 5 is turned by default, kind 2 only with the 0x800 hint, and a stored 0 overrules the
  // hint.
  EXPECT_TRUE(GetAutoOrientationSetting(info));
  info.nType = 2;
  EXPECT_FALSE(GetAutoOrientationSetting(info));
  info.dwHints = 0x800;
  EXPECT_TRUE(GetAutoOrientationSetting(info));
  Write({{"AutoOrientation", "0"}});
  EXPECT_FALSE(GetAutoOrientationSetting(info));
}

}  // namespace

// The factor's label names a drawing unit of the document's kind and is on
// only while the factor pair is.
TEST_F(PrintOptionsTest, TheFactorLabelNamesTheDocumentsUnit) {
  // Kind 4 does not print by a factor pair: its stored 1 loads as 2, so the label and the unit
  // stay off.
  struct {
    int kind;
    const char* scaling;
    const char* label;
    bool on;
  } cases[] = {{1, "1", "pixels per", true}, {2, "1", "units per", true}, {2, "0", "units per", false},
               {4, "1", "twips per", false}};
  for (const auto& c : cases) {
    control.kind = c.kind;
    // Every row writes this key, so no scaling is left over from the row before.
    Write({{"Scaling", c.scaling}});
    CPrintPropSheetDlg sheet(20004, nullptr);
    CNyxPrintOptionsDlg page(nullptr, &dialog, &control, nullptr, FALSE, FALSE, &sheet);
    sheet.AddPage(&page);
    AfxSetModalResponder([&](CWnd* w) -> INT_PTR {
      if (w != &sheet) return IDCANCEL;
      CString label;
      page.GetDlgItemText(6151, label);
      EXPECT_STREQ(label, c.label) << c.kind;
      EXPECT_EQ(page.GetDlgItem(6151)->IsWindowEnabled() != FALSE, c.on) << c.kind << " " << c.scaling;
      EXPECT_EQ(page.GetDlgItem(6141)->IsWindowEnabled() != FALSE, c.on) << c.kind << " " << c.scaling;
      return IDCANCEL;
    });
    sheet.DoModal();
  }
}

// The unit names beside the factor and the offsets follow the unit chosen.
TEST_F(PrintOptionsTest, UnitNamesFollowTheChosenUnit) {
  Write({{"Units", "1"}, {"Scaling", "1"}});
  CPrintPropSheetDlg sheet(20004, nullptr);
  CNyxPrintOptionsDlg page(nullptr, &dialog, &control, nullptr, FALSE, FALSE, &sheet);
  sheet.AddPage(&page);
  AfxSetModalResponder([&](CWnd* w) -> INT_PTR {
    if (w != &sheet) return IDCANCEL;
    // Joins the long name beside the factor and the short names beside the X and Y offsets, to
    // compare all three at once.
    auto names = [&] {
      CString longName, x, y;
      page.GetDlgItemText(6141, longName);
      page.GetDlgItemText(6142, x);
      page.GetDlgItemText(6143, y);
      return std::string(longName) + "|" + std::string(x) + "|" + std::string(y);
    };
    EXPECT_EQ(names(), "inches|in|in");
    auto* units = static_cast<CComboBox*>(page.GetDlgItem(6150));
    units->SetCurSel(2);
    // This one message must refresh all three texts.
    page.SendMessage(WM_COMMAND, MAKEWPARAM(6150, CBN_SELCHANGE), (LPARAM)units->GetSafeHwnd());
    EXPECT_EQ(names(), "millimetres|mm|mm");
    return IDCANCEL;
  });
  sheet.DoModal();
}
