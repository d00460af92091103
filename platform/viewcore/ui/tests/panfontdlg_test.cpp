// The font dialog driven through its controls: the starting font, the font
// written back on OK, the checks of face and size, printer resolutions and
// the effects that come and go with CF_EFFECTS.
#include <afxresponder.h>
#include <gdi/gdiextra.h>
#include <gtest/gtest.h>
#include <viewcore/panfontdlg.h>
#include <win32/systest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>

namespace {

// Tests that play the user of a CPanFontDialog: a LOGFONTA goes in, and Run opens the dialog with
// a callback that reads and changes its controls. A callback that wants the choice accepted sends
// IDOK itself; without that the run counts as cancelled. What a callback reads is kept in locals
// of the test and checked once the dialog has closed, together with the caller's LOGFONTA and the
// dialog's getters. The responders that make this work stay installed after a run, so the fixture
// removes them after each test.
class PanFontDialogTest : public ::testing::Test {
 protected:
  // Runs after a failed ASSERT too. The installed lambdas hold references to locals of finished
  // calls, so they must be gone before another test opens a window.
  void TearDown() override {
    AfxSetModalResponder(nullptr);
    NyxTest_SetMessageBoxResponder(nullptr);
  }
  // Runs the dialog; act works on its window and returns what ends it.
  static INT_PTR Run(CPanFontDialog& dlg, const std::function<void(CWnd*)>& act) {
    // The responder answers IDCANCEL even after act has sent IDOK. A result of IDOK from DoModal
    // therefore means that the dialog accepted the command, and IDCANCEL that it was still open
    // when act returned.
    AfxSetModalResponder([&](CWnd* w) -> INT_PTR {
      // Another modal window opened during the run is cancelled, so act only ever sees dlg.
      if (w != &dlg) return IDCANCEL;
      act(w);
      return IDCANCEL;
    });
    return dlg.DoModal();
  }
  static CString Text(CWnd* w, int id) {
    CString s;
    w->GetDlgItem(id)->GetWindowText(s);
    return s;
  }
  static void Choose(CWnd* w, int id, int index) {
    auto* combo = static_cast<CComboBox*>(w->GetDlgItem(id));
    combo->SetCurSel(index);
    // SetCurSel sends no notification, so the CBN_SELCHANGE that a user's click would cause is
    // sent by hand; without it the dialog would not hear of the choice.
    w->SendMessage(WM_COMMAND, MAKEWPARAM(id, CBN_SELCHANGE), (LPARAM)combo->GetSafeHwnd());
  }
  // Fields not set here are zero. The face must fit lfFaceName with its terminator, 31 characters
  // at most, as strcpy checks nothing. The character set is non-zero so that a dialog that cleared
  // it would be noticed.
  static LOGFONTA Font(const char* face, LONG height, LONG weight) {
    LOGFONTA lf{};
    std::strcpy(lf.lfFaceName, face);
    lf.lfHeight = height;
    lf.lfWeight = weight;
    lf.lfCharSet = 128;
    return lf;
  }
};

TEST_F(PanFontDialogTest, StartsFromTheFontAndWritesTheChoiceBack) {
  // 12 points on a 96 dpi screen are 16 pixels.
  LOGFONTA lf = Font("DejaVu Sans", 16, FW_BOLD);
  lf.lfUnderline = 1;
  CPanFontDialog dlg(&lf, CF_SCREENFONTS | CF_EFFECTS | CF_INITTOLOGFONTSTRUCT);
  // Set before the run so that the last check can show that this bit is kept while the style bits
  // are added.
  dlg.m_cf.nFontType = SCREEN_FONTTYPE;
  CString face, size, style;
  bool underline = false;
  size_t faces = 0;
  LOGFONTA shown{};
  INT_PTR result = Run(dlg, [&](CWnd* w) {
    face = Text(w, IDC_PANFONT_FACE), size = Text(w, IDC_PANFONT_SIZE), style = Text(w, IDC_PANFONT_STYLE);
    underline = w->IsDlgButtonChecked(IDC_PANFONT_UNDERLINE) == BST_CHECKED;
    faces = static_cast<CComboBox*>(w->GetDlgItem(IDC_PANFONT_FACE))->GetCount();
    w->GetDlgItem(IDC_PANFONT_FACE)->SetWindowText("DejaVu Serif");
    w->GetDlgItem(IDC_PANFONT_SIZE)->SetWindowText("24");
    Choose(w, IDC_PANFONT_STYLE, 1);  // italic
    static_cast<CButton*>(w->GetDlgItem(IDC_PANFONT_STRIKEOUT))->SetCheck(BST_CHECKED);
    Choose(w, IDC_PANFONT_COLOR, 9);  // red
    // Taken before IDOK is sent, so it has to reflect the edited controls and not an accepted
    // result.
    dlg.GetCurrentFont(&shown);
    w->SendMessage(WM_COMMAND, IDOK, 0);
  });
  ASSERT_EQ(result, IDOK);
  EXPECT_EQ(face, "DejaVu Sans");
  EXPECT_EQ(size, "12");
  EXPECT_EQ(style, "Bold");
  EXPECT_TRUE(underline);
  EXPECT_EQ(faces, dlg.GetFaces().size());
  EXPECT_GT(faces, 0u) << "the installed fonts are listed";
  EXPECT_STREQ(shown.lfFaceName, "DejaVu Serif") << "the controls as they stand";
  // The caller's font is the result, as Windows' dialog leaves it.
  EXPECT_STREQ(lf.lfFaceName, "DejaVu Serif");
  // 24 points at 96 dpi are 24 * 96 / 72 = 32 pixels; the result is negative, a character height,
  // although the font came in with a positive one.
  EXPECT_EQ(lf.lfHeight, -32);
  // The italic style replaces the starting bold one, so the weight falls back to normal.
  EXPECT_EQ(lf.lfWeight, FW_NORMAL);
  // The dialog marks italic with 255, not 1, and the comparison is exact.
  EXPECT_EQ(lf.lfItalic, 255);
  EXPECT_EQ(lf.lfUnderline, 1);
  EXPECT_EQ(lf.lfStrikeOut, 1);
  EXPECT_EQ(lf.lfCharSet, 128) << "the character set stays";
  // GetSize counts tenths of a point: 24 points give 240.
  EXPECT_EQ(dlg.GetSize(), 240);
  EXPECT_EQ(dlg.GetFaceName(), "DejaVu Serif");
  EXPECT_TRUE(dlg.IsItalic());
  EXPECT_EQ(dlg.GetColor(), RGB(255, 0, 0));
  EXPECT_EQ(dlg.m_cf.nFontType, SCREEN_FONTTYPE | REGULAR_FONTTYPE | ITALIC_FONTTYPE);
}

TEST_F(PanFontDialogTest, AFaceOrSizeThatCannotBeTakenKeepsTheDialogOpen) {
  // Each case has one thing wrong and is otherwise valid, so the single message expected can only
  // come from that. The flags are added to those common to all cases.
  struct Case {
    const char *what, *face, *size;
    DWORD flags;
  } cases[] = {
      {"no face", "", "10", 0},
      {"a size that is no number", "DejaVu Sans", "big", 0},
      {"a size of nothing", "DejaVu Sans", "0", 0},
      {"a size too large", "DejaVu Sans", "2000", 0},
      {"a face not installed when it must exist", "No Such Face", "10", CF_FORCEFONTEXIST},
  };
  for (const Case& c : cases) {
    LOGFONTA lf = Font("DejaVu Sans", 16, FW_NORMAL);
    const LOGFONTA before = lf;
    CPanFontDialog dlg(&lf, CF_SCREENFONTS | CF_INITTOLOGFONTSTRUCT | c.flags);
    int messages = 0;
    NyxTest_SetMessageBoxResponder([&](HWND, const char*, const char*, UINT) { return ++messages, IDOK; });
    EXPECT_EQ(Run(dlg,
                  [&](CWnd* w) {
                    w->GetDlgItem(IDC_PANFONT_FACE)->SetWindowText(c.face);
                    w->GetDlgItem(IDC_PANFONT_SIZE)->SetWindowText(c.size);
                    w->SendMessage(WM_COMMAND, IDOK, 0);
                  }),
              IDCANCEL)
        << c.what;
    EXPECT_EQ(messages, 1) << c.what;
    // Compares all bytes, so a refused OK may not change even a field that has no control.
    EXPECT_EQ(std::memcmp(&lf, &before, sizeof lf), 0) << c.what << ": the caller's font is untouched";
  }
  // A face that is not installed is taken when the dialog does not insist.
  LOGFONTA lf = Font("Arial", 16, FW_NORMAL);
  CPanFontDialog dlg(&lf, CF_SCREENFONTS | CF_INITTOLOGFONTSTRUCT);
  EXPECT_EQ(Run(dlg, [](CWnd* w) { w->SendMessage(WM_COMMAND, IDOK, 0); }), IDOK);
  EXPECT_STREQ(lf.lfFaceName, "Arial");
  // 16 pixels at 96 dpi are 12 points, 120 tenths.
  EXPECT_EQ(dlg.GetSize(), 120);
}

TEST_F(PanFontDialogTest, APrintersResolutionSizesTheFontAndEffectsCanBeLeftOut) {
  auto dir = std::filesystem::absolute("panfont_printers");
  std::filesystem::create_directories(dir / "jobs");
  // The stream is a temporary, closed at the end of this statement, so the settings are on disk
  // before they are read.
  std::ofstream(dir / "printers.ini") << "[Printers]\nDefault=Fine\nNames=Fine\n\n[Fine]\nFolder="
                                     << (dir / "jobs").string() << "\nPaper=1\nResolution=300\nMargin=0\n";
  GdiSetPrinterSettingsFile((dir / "printers.ini").c_str());
  HDC printer = ::CreateDC(nullptr, "Fine", nullptr, nullptr);
  ASSERT_NE(printer, nullptr);
  {
    // 10 points at 300 dpi: a height of 42 (41.67) printer pixels.
    LOGFONTA lf = Font("DejaVu Sans", -42, FW_NORMAL);
    CPanFontDialog dlg(&lf, CF_SCREENFONTS | CF_PRINTERFONTS | CF_INITTOLOGFONTSTRUCT, CDC::FromHandle(printer));
    CString size;
    bool effects = true;
    EXPECT_EQ(Run(dlg,
                  [&](CWnd* w) {
                    size = Text(w, IDC_PANFONT_SIZE);
                    effects = w->GetDlgItem(IDC_PANFONT_UNDERLINE)->IsWindowVisible();
                    w->GetDlgItem(IDC_PANFONT_SIZE)->SetWindowText("12");
                    w->SendMessage(WM_COMMAND, IDOK, 0);
                  }),
              IDOK);
    // 42 * 72 / 300 = 10.08 points, shown with one decimal. At the screen's 96 dpi it would be
    // 31.5, so this proves that the printer's resolution is used.
    EXPECT_EQ(size, "10.1");
    EXPECT_FALSE(effects);
    // 12 points at 300 dpi: 12 * 300 / 72 = 50.
    EXPECT_EQ(lf.lfHeight, -50);
    EXPECT_EQ(dlg.m_cf.nFontType & PRINTER_FONTTYPE, PRINTER_FONTTYPE);
  }
  ::DeleteDC(printer);
  // TearDown does not reset the settings file, so the test does it, after the device context is
  // deleted.
  GdiSetPrinterSettingsFile(nullptr);
}

TEST_F(PanFontDialogTest, TheSampleShowsTheChosenColour) {
  LOGFONTA lf = Font("DejaVu Sans", 48, FW_BOLD);
  CPanFontDialog dlg(&lf, CF_SCREENFONTS | CF_EFFECTS | CF_INITTOLOGFONTSTRUCT);
  int blue = 0, black = 0;
  Run(dlg, [&](CWnd* w) {
    HWND sample = w->GetDlgItem(IDC_PANFONT_SAMPLE)->GetSafeHwnd();
    // Renders the sample afresh at each call and counts exact matches only. Blended pixels at the
    // edges of letters do not count, which is why the font is large and bold.
    auto count = [&](COLORREF colour) {
      HBITMAP picture = GdiRenderWindow(sample);
      HDC dc = ::CreateCompatibleDC(nullptr);
      HGDIOBJ old = ::SelectObject(dc, picture);
      BITMAP info{};
      ::GetObject(picture, sizeof info, &info);
      int n = 0;
      for (int y = 0; y < info.bmHeight; ++y)
        for (int x = 0; x < info.bmWidth; ++x)
          if (::GetPixel(dc, x, y) == colour) ++n;
      ::SelectObject(dc, old);
      ::DeleteDC(dc);
      ::DeleteObject(picture);
      return n;
    };
    // Has to be counted before the colour changes.
    black = count(RGB(0, 0, 0));
    Choose(w, IDC_PANFONT_COLOR, 12);  // blue
    blue = count(RGB(0, 0, 255));
  });
  EXPECT_GT(black, 20) << "the sample text in the starting colour";
  EXPECT_GT(blue, 20) << "and in the chosen one";
}

}  // namespace
