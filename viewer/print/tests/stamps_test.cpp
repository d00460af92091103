// The stamps page: stored stamps, their place on the paper, one paper limit
// for the fields and the fit test, adding, removing and moving stamps.
#include <DOLVControl.h>
#include <PrintPageUtils.h>
#include <PrintStampDlg.h>
#include <afxresponder.h>
#include <gtest/gtest.h>
#include <profileutils.h>
#include <win32/systest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>

namespace {

// An engine that takes every file for a raster, or none.
class CKindControl : public CDOLVControl {
 public:
  LRESULT kind = 1;
  LRESULT GetFileType(LPCSTR) override { return kind; }
};

class StampsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    app.m_pszProfileName = strdup(std::filesystem::absolute("stamps.ini").string().c_str());
    std::ofstream(app.m_pszProfileName) << "";
    NyxTest_SetMessageBoxResponder([&](HWND, const char* text, const char*, UINT) { return messages.push_back(text), IDOK; });
  }
  void TearDown() override {
    AfxSetModalResponder(nullptr);
    NyxTest_SetMessageBoxResponder(nullptr);
  }
  void Run(CPropertyPage& page, const std::function<void()>& act) {
    CPropertySheet sheet("Print");
    sheet.AddPage(&page);
    AfxSetModalResponder([&](CWnd* w) -> INT_PTR {
      if (auto* files = dynamic_cast<CFileDialog*>(w)) {
        files->SetResultPath(nextFile.c_str());
        return IDOK;
      }
      if (w != &sheet) return IDCANCEL;
      act();
      if (!sheet.PressButton(PSBTN_OK)) sheet.PressButton(PSBTN_CANCEL);
      return IDOK;
    });
    sheet.DoModal();
  }
  static void Field(CWnd& page, int id, const char* text) {
    page.SetDlgItemText(id, text);
    page.SendMessage(WM_COMMAND, MAKEWPARAM(id, EN_KILLFOCUS), (LPARAM)page.GetDlgItem(id)->GetSafeHwnd());
  }
  static void Click(CWnd& page, int id) {
    page.SendMessage(WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), (LPARAM)page.GetDlgItem(id)->GetSafeHwnd());
  }
  CWinApp app{"StampsTest"};
  std::vector<std::string> messages;
  std::string nextFile = "/stamps/logo.png";
};

TEST(StampPlace, MapsOntoTheSheetAndFitsThePreview) {
  RECT paper{100, 50, 100 + 2150, 50 + 2790}, r;
  STAMPInfo inches(1, 2, 1, 0.5, "a.png", 0, 2);
  inches.MapToPage(r, paper, 215, 279);
  EXPECT_EQ(r.left, 100 + (LONG)(2150 * 25.4 / 215));
  EXPECT_EQ(r.top, 50 + (LONG)(2790 * 50.8 / 279));
  EXPECT_EQ(r.bottom, 50 + (LONG)(2790 * 63.5 / 279));
  STAMPInfo mm(21.5, 0, 21.5, 27.9, "b.png", 1, 2);
  mm.MapToPage(r, paper, 215, 279);
  EXPECT_EQ(r.left, 315);
  EXPECT_EQ(r.right, 530);
  EXPECT_EQ(r.bottom, 50 + 279);
  EXPECT_EQ(CNyxStampDlg::FitPaperRect(CRect(0, 0, 170, 220), 215, 279), CRect(0, 0, 169, 220));
  EXPECT_EQ(CNyxStampDlg::FitPaperRect(CRect(0, 0, 300, 100), 215, 279), CRect(111, 0, 188, 100));
  EXPECT_EQ(CNyxStampDlg::FitPaperRect(CRect(0, 0, 100, 300), 215, 279), CRect(0, 0, 100, 129));
}

TEST_F(StampsTest, LoadingStopsAtTheFirstStampWithoutAFile) {
  for (auto [k, v] : {std::pair{"NumberOfStamp", "3"}, {"Stamp_entry_Filename_0", "/a.png"},
                      {"Stamp_entry_Posx_0", "1.5"}, {"Stamp_entry_PageChoice_0", "1.9"},
                      {"Stamp_entry_Filename_2", "/c.png"}})
    CProfileUtils::WriteProfileStringA("NyxPrintStamp", k, v);
  CNyxStampDlg page;
  ASSERT_EQ(page.GetStampList().size(), 1u);
  EXPECT_DOUBLE_EQ(page.GetStampList()[0]->m_x, 1.5);
  EXPECT_EQ(page.GetStampList()[0]->m_nPageChoice, 1);
  page.SaveSettings();
  EXPECT_EQ(CProfileUtils::GetProfileIntA("NyxPrintStamp", "NumberOfStamp", -1), 1);
  CNyxStampDlg unread;
  unread.SaveSettings();  // never loaded: writes nothing
  EXPECT_EQ(CProfileUtils::GetProfileIntA("NyxPrintStamp", "NumberOfStamp", -1), 1);
}

// On 215 x 279 mm paper in inches the paper is 8.46 in wide for the fields
// and for the fit test alike; a stamp beyond it is refused with a message
// and its record keeps the last values that fitted.
TEST_F(StampsTest, NewStampsAreAnInchAtTheCornerAndStayOnThePaper) {
  CKindControl control;
  CNyxStampDlg page(nullptr, &control);
  Run(page, [&] {
    EXPECT_FALSE(page.GetDlgItem(6175)->IsWindowEnabled()) << "no stamp: nothing to edit";
    Click(page, 6178);
    ASSERT_EQ(page.m_stamps.size(), 1u);
    STAMPInfo* s = page.m_stamps[0];
    EXPECT_EQ(std::make_tuple(s->m_x, s->m_y, s->m_width, s->m_height, s->m_nUnits, s->m_nPageChoice),
              std::make_tuple(0.0, 0.0, 1.0, 1.0, 0, 2));
    EXPECT_STREQ(s->m_strFileName, "/stamps/logo.png");
    Field(page, 6175, "7.4");
    EXPECT_DOUBLE_EQ(s->m_x, 7.4);
    Field(page, 6175, "7.5");  // 7.5 + 1 lies beyond 8.46
    EXPECT_EQ(messages.size(), 1u);
    EXPECT_DOUBLE_EQ(s->m_x, 7.4);
    Field(page, 6175, "8.9");
    EXPECT_EQ(messages.size(), 2u);
    Field(page, 6175, "1");
    auto* units = static_cast<CComboBox*>(page.GetDlgItem(6180));
    units->SetCurSel(1);
    page.SendMessage(WM_COMMAND, MAKEWPARAM(6180, CBN_SELCHANGE), (LPARAM)units->GetSafeHwnd());
    EXPECT_DOUBLE_EQ(s->m_x, 25.4);
    EXPECT_EQ(s->m_nUnits, 1);
    control.kind = 4;
    Click(page, 6178);  // not a raster or vector file
    EXPECT_EQ(page.m_stamps.size(), 1u);
    EXPECT_EQ(messages.size(), 3u);
  });
  page.SaveSettings();
  EXPECT_DOUBLE_EQ(NyxGetProfileReal("NyxPrintStamp", "Stamp_entry_Posx_0", 0), 25.4);
  EXPECT_EQ(CProfileUtils::GetProfileIntA("NyxPrintStamp", "Stamp_entry_Units_0", -1), 1);
}

TEST_F(StampsTest, RemovingAndDraggingStamps) {
  CKindControl control;
  CNyxStampDlg page(nullptr, &control);
  Run(page, [&] {
    Click(page, 6178);
    nextFile = "/stamps/seal.png";
    Click(page, 6178);
    // Drag the selected (second) stamp by its middle one inch across.
    CWnd* preview = page.GetDlgItem(6177);
    CRect paper = page.PaperInPreview();
    RECT r;
    page.m_stamps[1]->MapToPage(r, paper, 215, 279);
    page.m_tracker.m_rect = r;
    CPoint mid((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    int inch = (int)(paper.Width() * 25.4 / 215);
    CPoint to(mid.x + inch, mid.y);
    ::PostMessage(preview->GetSafeHwnd(), WM_MOUSEMOVE, 0, MAKELPARAM(to.x, to.y));
    ::PostMessage(preview->GetSafeHwnd(), WM_LBUTTONUP, 0, MAKELPARAM(to.x, to.y));
    CPoint press = mid;
    ::MapWindowPoints(preview->GetSafeHwnd(), page.GetSafeHwnd(), &press, 1);
    page.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(press.x, press.y));
    double pixel = 215 / 25.4 / paper.Width();  // one preview pixel in inches
    EXPECT_NEAR(page.m_stamps[1]->m_x, 1.0, 2 * pixel);
    EXPECT_NEAR(page.m_stamps[1]->m_width, 1.0, 2 * pixel);
    EXPECT_GT(page.m_stamps[1]->m_x, 0.5) << "moved by the drag";
    EXPECT_DOUBLE_EQ(page.m_stamps[0]->m_x, 0) << "the other stamp stays";
    static_cast<CListBox*>(page.GetDlgItem(6193))->SetCurSel(0);
    Click(page, 6179);
    EXPECT_TRUE(page.GetDlgItem(6175)->IsWindowEnabled());
    Click(page, 6179);
    EXPECT_FALSE(page.GetDlgItem(6175)->IsWindowEnabled());
  });
  EXPECT_TRUE(page.m_stamps.empty());
}

}  // namespace
