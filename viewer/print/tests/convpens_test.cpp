// The conversion pen tables: the pen mapping of [Pen Mapping] and the pen
// thickness tables of ".cpt" files in the pen folder.
#include <ConvPens.h>
#include <PenFiles.h>
#include <afxresponder.h>
#include <gtest/gtest.h>
#include <profileutils.h>
#include <win32/systest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>

namespace fs = std::filesystem;

namespace {

// Each test gets an emptied pen folder and an empty profile. The profile calls in the tests name
// no file; they reach this one through the app member, which lives as long as the fixture object.
class ConvPensTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder = fs::absolute("cptpens");
    fs::remove_all(folder);
    fs::create_directories(folder);
    NyxSetPenFolder(folder.string().c_str());
    // The temporary string dies at the end of this statement, so the app is given a heap copy of
    // the path.
    app.m_pszProfileName = strdup(fs::absolute("convpens.ini").string().c_str());
    std::ofstream(app.m_pszProfileName) << "";
  }
  void TearDown() override {
    // The responders hold references to locals of the test body and must be gone before another
    // test opens a dialog.
    NyxSetPenFolder(nullptr);
    AfxSetModalResponder(nullptr);
    NyxTest_SetMessageBoxResponder(nullptr);
  }
  fs::path folder;
  CWinApp app{"ConvPensTest"};
};

TEST_F(ConvPensTest, PenMappingBlocksReadWhatTheyHoldAndWriteEveryEntry) {
  // The key covers pens 8 to 15. The three bracketed entries fill pens 8, 9 and 10 in turn, and
  // "junk" ends the reading, so 11 to 15 stay as they were. A blank after a comma is accepted.
  CProfileUtils::WriteProfileStringA("Pen Mapping", "PENS8-15", "[3, 0.020000000,40][9,0,7][1,0.5,2]junk");
  CPens pens(nullptr, 1);
  EXPECT_EQ(pens.m_outPen[8], 3);
  EXPECT_DOUBLE_EQ(pens.m_thickness[8], 0.02);
  EXPECT_EQ(pens.m_third[8], 40);
  EXPECT_DOUBLE_EQ(pens.m_thickness[9], 0.00001) << "0 reads as the smallest thickness";
  EXPECT_EQ(pens.m_outPen[10], 1);
  EXPECT_EQ(pens.m_outPen[11], 11) << "the rest of the block keeps its defaults";
  EXPECT_DOUBLE_EQ(pens.m_thickness[11], 0.01);
  EXPECT_EQ(pens.m_third[11], 36);
  pens.SaveToProfile();
  CString block = CProfileUtils::GetProfileStringA("Pen Mapping", "PENS0-7", "");
  // One entry is 19 characters long, so pen 3 starts at 57 and the eight entries make 152. This
  // block was not in the profile before: saving writes the defaults too.
  EXPECT_EQ(block.Find("[3, 0.010000000,36]"), 3 * 19) << LPCSTR(block);
  EXPECT_EQ(block.GetLength(), 8 * 19);
}

TEST_F(ConvPensTest, MillimetreThicknessesShowAndStoreInInches) {
  CPens pens(nullptr, 2);
  AfxSetModalResponder([&](CWnd* w) -> INT_PTR {
    if (w != &pens) return IDCANCEL;
    CString shown;
    pens.GetDlgItemText(6199, shown);
    // The default of 0.01 inch times 25.4 gives 0.254; the 2.54 entered below goes back as 0.1
    // inch.
    EXPECT_STREQ(shown, "0.254");
    pens.SetDlgItemText(6199, "2.54");
    pens.OnOK();
    return IDOK;
  });
  pens.DoModal();
  EXPECT_DOUBLE_EQ(pens.m_thickness[0], 0.1);
  // Read with the other unit argument, the stored number must be the same, so the profile does not
  // depend on the unit shown.
  CPens again(nullptr, 1);
  EXPECT_DOUBLE_EQ(again.m_thickness[0], 0.1);
}

TEST_F(ConvPensTest, ThicknessTablesInUseOnlyWhenSetAndOverridden) {
  CCvtPenThickness fresh;
  // Starts as the opposite of the expected answer, so the call has to write it.
  bool inUse = true;
  EXPECT_TRUE(fresh.GetPenTable(inUse).empty());
  EXPECT_FALSE(inUse);
  // Only colour 4 has a line; colours without one read as 0xFFFF, the mark for unset. The profile
  // names the file without folder or extension.
  std::ofstream(folder / "thin.cpt") << "[Conversion/WidthTable]\nColor4=3\n";
  CProfileUtils::WriteProfileStringA("Output Options", "PenThicknessFname", "thin");
  CCvtPenThickness set;
  auto table = set.GetPenTable(inUse);
  ASSERT_TRUE(inUse);
  EXPECT_EQ(table[4], 3);
  EXPECT_EQ(table[5], 0xFFFF);
  // The table file and its name stay in place, so this switch alone must put the table out of use.
  CProfileUtils::WriteProfileStringA("Output Options", "OverrideThickLines", "0");
  CCvtPenThickness off;
  EXPECT_TRUE(off.GetPenTable(inUse).empty());
  EXPECT_FALSE(inUse);
}

// Save As keeps only the base name, in the pen folder; deleting asks.
TEST_F(ConvPensTest, SaveAsAndDeleteStayInThePenFolder) {
  CCvtPenThickness dlg;
  int asked = 0;
  NyxTest_SetMessageBoxResponder([&](HWND, const char*, const char*, UINT) { return ++asked == 1 ? IDNO : IDYES; });
  AfxSetModalResponder([&](CWnd* w) -> INT_PTR {
    // The Save As dialog opens while the button message below is still being handled, so this
    // responder is entered a second time from within itself.
    if (auto* save = dynamic_cast<CPenSaveAsDlg*>(w)) {
      save->m_strFileName = "../elsewhere/wide.cpt";
      return IDOK;
    }
    if (w != &dlg) return IDCANCEL;
    auto* list = static_cast<CListBox*>(dlg.GetDlgItem(6197));
    // Row 2 of the list gets thickness 5, which is why m_working[2] is the entry checked after the
    // deletion.
    list->SetSel(2, TRUE);
    dlg.SetSelected(5);
    dlg.SendMessage(WM_COMMAND, MAKEWPARAM(6190, BN_CLICKED), 0);
    EXPECT_TRUE(fs::exists(folder / "wide.cpt"));
    CString first;
    static_cast<CComboBox*>(dlg.GetDlgItem(6196))->GetLBText(0, first);
    EXPECT_STREQ(first, "wide");
    dlg.SendMessage(WM_COMMAND, MAKEWPARAM(6191, BN_CLICKED), 0);  // answered No
    EXPECT_TRUE(fs::exists(folder / "wide.cpt"));
    dlg.SendMessage(WM_COMMAND, MAKEWPARAM(6191, BN_CLICKED), 0);  // answered Yes
    EXPECT_FALSE(fs::exists(folder / "wide.cpt"));
    EXPECT_EQ(dlg.m_working[2], 0xFFFF) << "the table goes back to unset";
    return IDCANCEL;
  });
  dlg.DoModal();
  EXPECT_EQ(asked, 2);
  // This is where "../elsewhere" would have led from the pen folder.
  EXPECT_FALSE(fs::exists(folder.parent_path() / "elsewhere"));
}

}  // namespace

// A third value anywhere in the range the field accepts is stored and read
// back as entered.
TEST_F(ConvPensTest, ThirdValuesUpTo64000SurviveASaveAndAReload) {
  CPens pens(nullptr, 1);
  AfxSetModalResponder([&](CWnd* w) -> INT_PTR {
    if (w != &pens) return IDCANCEL;
    // 40000 lies above 32767: a signed 16-bit field would hand it back as -25536.
    pens.SetDlgItemText(6200, "40000");
    pens.OnOK();
    return IDOK;
  });
  pens.DoModal();
  EXPECT_EQ(pens.m_third[0], 40000);
  CPens again(nullptr, 1);
  EXPECT_EQ(again.m_third[0], 40000);
}
