// The print options page: stored choices read within the document's pages
// and kinds, scale texts, thickness lists, paper names and the sheet limit.
#include <DOLVControl.h>
#include <PrintMarginsDlg.h>
#include <PrintOptionsDlg.h>
#include <PrintPageUtils.h>
#include <afxresponder.h>
#include <profileutils.h>
#include <win32/systest.h>

#include <cstring>
#include <functional>

#include "printer_fixture.h"

namespace {

// An engine window with a document of some kind and page count.
class CDocControl : public CDOLVControl {
 public:
  int pages = 5, kind = 2;
  UINT current = 3;
  tagPAN_Rect pageRect{{0, 0, 0}, {100, 100, 0}};
  int GetNumPages() override { return pages; }
  UINT GetPage() override { return current; }
  void GetFile(PAN_CtlFileInfo& info) override {
    std::memset(&info, 0, sizeof info);
    info.nType = kind;
    info.Insert.Scale = {1, 1, 1};
    std::strcpy(info.szDesc, desc.c_str());
  }
  void GetPageSize(tagPAN_Rect& r, UINT) override { r = pageRect; }
  std::string desc = "Drawing";
};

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
    control.DestroyWindow();
    dialog.m_pd.hDC = nullptr;
    AfxSetModalResponder(nullptr);
    NyxTest_SetMessageBoxResponder(nullptr);
    PrinterTest::TearDown();
  }
  static void Write(std::initializer_list<std::pair<const char*, const char*>> keys) {
    for (auto& [k, v] : keys) CProfileUtils::WriteProfileStringA("NyxPrintOptions", k, v);
  }
  CWinApp app{"PrintOptionsTest"};
  CDocControl control;
  CPrintDialog dialog{FALSE};
};

TEST_F(PrintOptionsTest, StoredChoicesLoadWithinTheDocument) {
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
    CProfileUtils::DeleteProfileEntry("NyxPrintOptions", nullptr);
    Write(c.keys);
    control.kind = c.kind;
    CNyxPrintOptionsDlg page(nullptr, &dialog, &control, nullptr, FALSE, FALSE, nullptr);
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
  EXPECT_EQ(page.m_nArea, 3);
  EXPECT_TRUE(page.m_bRegionValid);
  EXPECT_DOUBLE_EQ(page.m_region.max.y, 4);
}

TEST(PrintOptionTexts, ScalesThicknessListsAndPaperNames) {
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
  EXPECT_EQ(list, (std::vector<double>{1, 2, 4}));
  EXPECT_FALSE(CNyxPrintOptionsDlg::ParseThicknessScaleList("", list));
  std::string many;
  for (int i = 1; i <= 40; ++i) many += std::to_string(i) + ",";
  CNyxPrintOptionsDlg::ParseThicknessScaleList(many.c_str(), list);
  EXPECT_EQ(list.size(), 32u);
  EXPECT_STREQ(CNyxPrintOptionsDlg::GetPaperName(9), "A4 210 x 297 mm");
  EXPECT_STREQ(CNyxPrintOptionsDlg::GetPaperName(22), "Envelope #12 4 \xBE x 11");
  EXPECT_STREQ(CNyxPrintOptionsDlg::GetPaperName(70), "");
  EXPECT_STREQ(CNyxPrintOptionsDlg::GetPaperName(0), "");
}

// A drawing of 100 x 100 units at one unit to the inch needs 12 x 10
// letter sheets: the scale is refused with a message and fit is chosen.
TEST_F(PrintOptionsTest, AScaleNeedingTooManySheetsTurnsToFit) {
  Write({{"Scaling", "1"}, {"Factor1", "1"}, {"Factor2", "1"}, {"Units", "1"}});
  int shown = 0;
  NyxTest_SetMessageBoxResponder([&](HWND, const char*, const char*, UINT) { return ++shown, IDOK; });
  CNyxPrintOptionsDlg page(nullptr, &dialog, &control, nullptr, FALSE, FALSE, nullptr);
  page.LoadSettings();
  EXPECT_EQ(page.SheetsNeeded(control.pageRect), 120);
  EXPECT_TRUE(page.RefuseBadScaling(control.pageRect));
  EXPECT_EQ(page.m_nScaling, 0);
  EXPECT_EQ(shown, 1);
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
  AfxSetModalResponder([&](CWnd* w) -> INT_PTR {
    if (w != &sheet) return IDCANCEL;
    EXPECT_NE(sheet.GetDlgItem(IDC_PARTIAL_PREVIEW), nullptr);
    auto* units = static_cast<CComboBox*>(page.GetDlgItem(6150));
    units->SetCurSel(2);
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
  EXPECT_EQ(scales, nullptr);
}

}  // namespace
