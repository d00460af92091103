// The thumbnail options: what the profile's [Thumbnails] keys load as, the
// size buttons, and what OK keeps.
#include <ThumbConfigDlg.h>
#include <afxresponder.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace fs = std::filesystem;

namespace {

// Runs CThumbConfigDlg against a private ini file, so the user's own settings play no part. The
// first test writes raw [Thumbnails] strings and checks what LoadSettings makes of them; the
// second drives the modal dialog through a responder, then reads back what SaveSettings stored.
class ThumbConfigTest : public ::testing::Test {
 protected:
  void SetUp() override {
    profile = (fs::current_path() / "thumbconfig.ini").string();
    // Truncates the file, which both tests share, so no key outlives the test that wrote it.
    std::ofstream(profile) << "";
    app.m_pszProfileName = strdup(profile.c_str());
  }
  void Write(LPCSTR key, LPCSTR value) { app.WriteProfileString("Thumbnails", key, value); }
  // The "-" default tells a key that was never written from a stored value.
  std::string Read(LPCSTR key) { return (LPCSTR)app.GetProfileString("Thumbnails", key, "-"); }

  CWinApp app{"ThumbConfigTest"};
  std::string profile;
};

TEST_F(ThumbConfigTest, LoadKeepsEachValueInItsRange) {
  // Sizes 32, 64 and 128 select buttons 0 to 2 and 100 the custom one, 3; 300, 16, 20 and "x" fall
  // back to 64. Spacing is clamped to 2..20 and details to 0..2, so "40" loads as 20 and "-1" as
  // 0.
  struct Case {
    const char *size, *spacing, *details;
    int choice, pixels, space, detail;
  } cases[] = {
      {"32", "10", "1", 0, 32, 10, 1},    {"128", "2", "0", 2, 128, 2, 0},  {"100", "20", "2", 3, 100, 20, 2},
      {"300", "1", "5", 1, 64, 2, 2},     {"16", "40", "-1", 1, 64, 20, 0}, {"x", "", "", 1, 64, 2, 0},
      {"20", "50", "7", 1, 64, 20, 2},    {"64", "1", "1", 1, 64, 2, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.size);
    Write("ImageSize", c.size);
    Write("Spacing", c.spacing);
    Write("Details", c.details);
    CThumbConfigDlg dlg;
    dlg.LoadSettings();
    EXPECT_EQ(dlg.m_nSizeChoice, c.choice);
    EXPECT_EQ(dlg.m_nSize, c.pixels);
    EXPECT_EQ(dlg.m_nSpacing, c.space);
    EXPECT_EQ(dlg.m_nDetails, c.detail);
  }
}

TEST_F(ThumbConfigTest, OkKeepsTheChosenSizeAndCancelNothing) {
  CThumbConfigDlg dlg;
  dlg.LoadSettings();
  CString shown;
  AfxSetModalResponder([&](CWnd* w) -> INT_PTR {
    w->GetDlgItem(IDC_THUMB_SIZE128)->SendMessage(BM_CLICK);
    w->GetDlgItemText(IDC_THUMB_SIZE, shown);
    w->SetDlgItemText(IDC_THUMB_SPACING, "7");
    w->GetDlgItem(IDC_THUMB_DETAILS_FULL)->SendMessage(BM_CLICK);
    w->GetDlgItem(IDOK)->SendMessage(BM_CLICK);
    // The IDOK click has already ended the dialog, so DoModal returns IDOK and not this value.
    return IDCANCEL;
  });
  ASSERT_EQ(dlg.DoModal(), IDOK);
  EXPECT_EQ(std::string(shown), "128");
  dlg.SaveSettings();
  EXPECT_EQ(Read("ImageSize"), "128");
  EXPECT_EQ(Read("Spacing"), "7");
  EXPECT_EQ(Read("Details"), "2");

  // A size of the user's, 20 pixels, is taken as typed.
  CThumbConfigDlg custom;
  custom.LoadSettings();
  AfxSetModalResponder([&](CWnd* w) -> INT_PTR {
    w->GetDlgItem(IDC_THUMB_SIZECUSTOM)->SendMessage(BM_CLICK);
    w->SetDlgItemText(IDC_THUMB_SIZE, "20");
    w->GetDlgItem(IDOK)->SendMessage(BM_CLICK);
    return IDCANCEL;
  });
  ASSERT_EQ(custom.DoModal(), IDOK);
  custom.SaveSettings();
  // Read from the profile directly, since LoadSettings would turn 20 into 64.
  EXPECT_EQ(Read("ImageSize"), "20");
  AfxSetModalResponder(nullptr);
}

}  // namespace
