// Print pen tables: the ".pcp" reader, the ".c2t" format, where pen files
// live, and the pens page.
#include <PenFiles.h>
#include <gtest/gtest.h>
#include <PrintPensDlg.h>
#include <afxresponder.h>
#include <profileutils.h>
#include <uilang.h>
#include <win32/systest.h>

#include <cstring>
#include <functional>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

namespace {

// Runs the pen table code against real files in a folder of its own, and the pens page inside a
// property sheet that a responder drives. PenFilesTest empties the folder before each test and
// points the library at it, so tests share no pen files. Tables hold widths in inches, with -1 for
// a pen not set. Tests that show a page first write a pen file and the profile key naming it, then
// make the page and hand their steps to Run.
class PenFilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder = fs::absolute("pens");
    fs::remove_all(folder);
    fs::create_directories(folder);
    NyxSetPenFolder(folder.string().c_str());
  }
  void TearDown() override { NyxSetPenFolder(nullptr); }
  // The temporary stream closes at the end of the statement, so the text is on disk before a
  // reader opens the file.
  void Put(const char* name, const char* text) { std::ofstream(folder / name) << text; }
  std::string Slurp(const fs::path& p) {
    std::stringstream s;
    s << std::ifstream(p).rdbuf();
    return s.str();
  }
  fs::path folder;
};

TEST_F(PenFilesTest, PcpFilesAreReadInTheirUnitsAndNeedThreeEntries) {
  // Entry and value name one pen and its width in inches after the read. Pen 0 lands at entry 1,
  // the later of two weights wins, a colour block without a weight gives 0, and END_COLOR may be
  // missing. The last three texts fail for want of a colour, for an empty unit and for lower-case
  // keys.
  struct Case {
    const char* text;
    bool valid;
    int entry;
    double value;
  } cases[] = {
      {"UNITS = _MM\nPEN_WIDTH = 0.25\nBEGIN_COLOR = 3\nPEN_NUMBER = 3\nPEN_WEIGHT = 0.5\nEND_COLOR\n", true, 3, 0.5 / 25.4},
      {"; comment\nUNITS=INCH\nPEN_WIDTH=0.02\nBEGIN_COLOR=0\n  PEN_WEIGHT=0.3\nEND_COLOR\n", true, 1, 0.3},
      // Pen 256 is beyond the table: read as pen 1 like any other number out of range.
      {"UNITS=INCH\nPEN_WIDTH=0.02\nBEGIN_COLOR=256\nPEN_WEIGHT=0.7\nEND_COLOR\n", true, 1, 0.7},
      {"UNITS=INCH\nPEN_WIDTH=0.02\nBEGIN_COLOR=255\nPEN_WEIGHT=0.1\nPEN_WEIGHT=0.2\n", true, 255, 0.2},
      {"UNITS=INCH\nPEN_WIDTH=0.02\nBEGIN_COLOR=7\nEND_COLOR\n", true, 7, 0},
      {"UNITS = _MM\nPEN_WIDTH = 0.25\n", false, 0, 0},
      {"UNITS =\nPEN_WIDTH = 0.25\nBEGIN_COLOR = 3\nEND_COLOR\n", false, 0, 0},
      {"units = _MM\npen_width = 1\nbegin_color = 3\n", false, 0, 0},
  };
  for (const Case& c : cases) {
    Put("t.pcp", c.text);
    NyxPenTable t;
    NyxResetPenTable(t);
    EXPECT_EQ(NyxReadPcpFile((folder / "t.pcp").c_str(), t), c.valid) << c.text;
    if (!c.valid) {
      // The text without a colour does carry PEN_WIDTH, so this catches a reader that fills entry
      // 0 before it knows the file is complete.
      EXPECT_EQ(t[0], -1) << "an invalid file leaves the table";
      continue;
    }
    EXPECT_DOUBLE_EQ(t[c.entry], c.value) << c.text;
    // No text names pen 2, so it must still hold the -1 of the reset.
    EXPECT_EQ(t[2], -1);
  }
  Put("t.pcp", cases[0].text);
  NyxPenTable t;
  NyxResetPenTable(t);
  ASSERT_TRUE(NyxReadPcpFile((folder / "t.pcp").c_str(), t));
  // PEN_WIDTH goes to entry 0: 0.25 mm / 25.4 is about 0.00984 in.
  EXPECT_DOUBLE_EQ(t[0], 0.25 / 25.4);
  EXPECT_FALSE(NyxReadPcpFile((folder / "missing.pcp").c_str(), t));
}

TEST_F(PenFilesTest, C2tFilesWriteNineDecimalsAndReadMissingKeysAsUnset) {
  NyxPenTable t;
  NyxResetPenTable(t);
  t[0] = 0.01;
  t[5] = 1;
  fs::path file = folder / "a.c2t";
  ASSERT_TRUE(NyxWriteC2tFile(file.c_str(), t));
  std::string text = Slurp(file);
  EXPECT_NE(text.find("[Plotter/Device/WidthTable]"), std::string::npos);
  // A blank stands where a minus sign would, so 0.01 and -1 take the same twelve characters.
  EXPECT_NE(text.find("Color0= 0.010000000"), std::string::npos) << text.substr(0, 200);
  EXPECT_NE(text.find("Color1=-1.000000000"), std::string::npos);
  EXPECT_LT(text.find("Color9="), text.find("Color10=")) << "keys in index order";
  NyxPenTable back;
  back.fill(0);
  NyxReadC2tFile(file.c_str(), back);
  EXPECT_DOUBLE_EQ(back[0], 0.01);
  EXPECT_DOUBLE_EQ(back[5], 1);
  EXPECT_EQ(back[255], -1);
  // back still holds 0.01 at entry 0; the read must replace it with -1, since this file has no
  // Color0.
  Put("b.c2t", "[Plotter/Device/WidthTable]\nColor3=0.5\n");
  NyxReadC2tFile((folder / "b.c2t").c_str(), back);
  EXPECT_DOUBLE_EQ(back[3], 0.5);
  EXPECT_EQ(back[0], -1);
}

// Names from the profile only name files of the pen folder.
TEST_F(PenFilesTest, PenFileNamesStayInThePenFolder) {
  std::string f = folder.string() + "/";
  // Directories are cut at either kind of slash, and the default extension is added only to a name
  // without one. A null path stands for an empty result, when no file name is left.
  struct Case {
    const char *name, *path;
  } cases[] = {{"pens", "pens.c2t"},         {"pens.pcp", "pens.pcp"},  {"..\\..\\evil.c2t", "evil.c2t"},
               {"C:\\Windows\\x.c2t", "x.c2t"}, {"../../etc/passwd", "passwd.c2t"}, {"..", nullptr},
               {"", nullptr},                {"sub/", nullptr}};
  for (const Case& c : cases)
    EXPECT_EQ(NyxPenFilePath(c.name, ".c2t"), c.path ? f + c.path : std::string()) << c.name;
}

class PensPageTest : public PenFilesTest {
 protected:
  void SetUp() override {
    PenFilesTest::SetUp();
    app.m_pszProfileName = strdup(fs::absolute("pens.ini").string().c_str());
    // Truncates the profile, so that choices saved by an earlier test or run are gone.
    std::ofstream(app.m_pszProfileName) << "";
  }
  void TearDown() override {
    // The responders capture locals of the test by reference and must not outlive it.
    AfxSetModalResponder(nullptr);
    NyxTest_SetMessageBoxResponder(nullptr);
    PenFilesTest::TearDown();
  }
  // Shows the page in a sheet and runs act while its windows exist. A modal window opened from
  // within act comes back to the same responder and goes to answer, or is cancelled when answer is
  // empty.
  void Run(CNyxPrintPensDlg& page, const std::function<void()>& act) {
    CPropertySheet sheet("Print");
    sheet.AddPage(&page);
    AfxSetModalResponder([&](CWnd* w) -> INT_PTR {
      if (w != &sheet) return answer ? answer(w) : IDCANCEL;
      act();
      sheet.PressButton(PSBTN_CANCEL);
      return IDCANCEL;
    });
    sheet.DoModal();
  }
  static CString Line(CNyxPrintPensDlg& page, int i) {
    CString text;
    static_cast<CListBox*>(page.GetDlgItem(6197))->GetText(i, text);
    return text;
  }
  std::function<INT_PTR(CWnd*)> answer;
  CWinApp app{"PensPageTest"};
};

TEST_F(PensPageTest, AFreshProfileHandsBackNoTable) {
  CNyxPrintPensDlg page;
  EXPECT_TRUE(page.GetPenTable().empty());
  NyxPenTable t;
  NyxResetPenTable(t);
  t[2] = 0.02;
  NyxWriteC2tFile((folder / "set.c2t").c_str(), t);
  CProfileUtils::WriteProfileStringA("NyxPrintOptions", "PenThicknessFname", "set");
  CNyxPrintPensDlg chosen;
  ASSERT_EQ(chosen.GetPenTable().size(), 256u);
  EXPECT_DOUBLE_EQ(chosen.GetPenTable()[2], 0.02);
}

TEST_F(PensPageTest, LinesShowWidthsInTheChosenUnitAndEditsKeepTheirUnit) {
  NyxPenTable t;
  NyxResetPenTable(t);
  t[5] = 0.01;
  t[6] = 1;
  NyxWriteC2tFile((folder / "set.c2t").c_str(), t);
  CProfileUtils::WriteProfileStringA("NyxPrintOptions", "PenThicknessFname", "set.c2t");
  CNyxPrintPensDlg page;
  Run(page, [&] {
    EXPECT_STREQ(Line(page, 5), "  5\t 0.01");
    EXPECT_STREQ(Line(page, 6), "  6\t 1.");
    EXPECT_EQ(Line(page, 7), CString("  7\t") + CTranslationUtils::sTranslate("DEFAULT", "Default"));
    auto* units = static_cast<CComboBox*>(page.GetDlgItem(6105));
    units->SetCurSel(1);
    // SetCurSel sends no notification, so the change is announced by hand. Entry 1 is millimetres:
    // 0.01 in shows as 0.254.
    page.SendMessage(WM_COMMAND, MAKEWPARAM(6105, CBN_SELCHANGE), (LPARAM)units->GetSafeHwnd());
    EXPECT_STREQ(Line(page, 5), "  5\t 0.254");
    auto* list = static_cast<CListBox*>(page.GetDlgItem(6197));
    list->SetSel(9, TRUE);
    // Set before the click, because the click opens the dialog that this answers.
    answer = [](CWnd* w) -> INT_PTR {
      auto* dlg = dynamic_cast<CModifyPens*>(w);
      if (!dlg) return IDCANCEL;
      CString shown;
      dlg->GetDlgItemText(6199, shown);
      EXPECT_STREQ(shown, "") << "a pen not set opens empty";
      dlg->SetDlgItemText(6199, "2.54");
      dlg->OnOK();
      return IDOK;
    };
    page.SendMessage(WM_COMMAND, MAKEWPARAM(7162, BN_CLICKED), 0);
    // 2.54 typed in millimetres is 0.1 in the table, which stays in inches; only the list text
    // follows the unit.
    EXPECT_DOUBLE_EQ(page.m_table[9], 0.1);
    EXPECT_STREQ(Line(page, 9), "  9\t 2.54");
    page.SendMessage(WM_COMMAND, MAKEWPARAM(6189, BN_CLICKED), 0);  // save
  });
  EXPECT_EQ(CProfileUtils::GetProfileIntA("NyxPrintOptions", "PenThicknessUnits", -1), 1);
  NyxPenTable back;
  NyxReadC2tFile((folder / "set.c2t").c_str(), back);
  EXPECT_DOUBLE_EQ(back[9], 0.1);
}

// Saving a ".pcp" table is refused visibly; deleting asks first and only
// touches the pen folder, whatever the profile names.
TEST_F(PensPageTest, PcpTablesAreReadOnlyAndDeletingAsks) {
  Put("plot.pcp", "UNITS = _MM\nPEN_WIDTH = 0.25\nBEGIN_COLOR = 3\nPEN_WEIGHT = 0.5\nEND_COLOR\n");
  fs::path outside = folder.parent_path() / "outside.c2t";
  std::ofstream(outside) << "[Plotter/Device/WidthTable]\n";
  // A file of the same name inside the folder shows which of the two a delete reaches.
  Put("outside.c2t", "[Plotter/Device/WidthTable]\nColor1=0.3\n");
  std::vector<std::string> boxes;
  NyxTest_SetMessageBoxResponder([&](HWND, const char* text, const char*, UINT type) {
    boxes.push_back(text);
    // The box being answered is already counted: the refusal is 1, the first delete question is 2
    // and gets No, the second is 3 and gets Yes.
    return (type & MB_YESNO) ? (boxes.size() == 2 ? IDNO : IDYES) : IDOK;
  });
  CProfileUtils::WriteProfileStringA("NyxPrintOptions", "PenThicknessFname", "plot.pcp");
  CNyxPrintPensDlg page;
  Run(page, [&] {
    EXPECT_TRUE(page.m_bFromPcp);
    EXPECT_FALSE(page.GetDlgItem(6189)->IsWindowEnabled());
    // Called directly, since the button is disabled.
    page.OnSave();
    EXPECT_EQ(boxes.size(), 1u) << "the refusal is shown";
    // The profile names a file outside the pen folder.
    page.m_strPenFileName = "../outside.c2t";
    page.OnDelete();  // answered No
    EXPECT_TRUE(fs::exists(folder / "outside.c2t"));
    page.m_strPenFileName = "../outside.c2t";
    page.OnDelete();  // answered Yes
    EXPECT_EQ(boxes.size(), 3u);
  });
  EXPECT_TRUE(fs::exists(outside)) << "nothing outside the pen folder is deleted";
  EXPECT_FALSE(fs::exists(folder / "outside.c2t"));
  EXPECT_TRUE(fs::exists(folder / "plot.pcp"));
}

}  // namespace
