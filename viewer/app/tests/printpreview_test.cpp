// The print preview of the main view: the print sheet once, the sheets of a
// three-page drawing shown and paged, two at a time, the view given back
// on close, and printing from the preview with the sheet's settings.
#include <NyxPreviewView.h>
#include <NyxView.h>
#include <PrintOptionsDlg.h>
#include <afxpreview.h>
#include <gdi/gdiextra.h>

#include "doc_fixture.h"

namespace nyxtest {
namespace {

// Opens a three-page drawing whose pages differ only in the length of a red line, so that a test
// can tell which sheet is painted by counting red pixels. A modal responder accepts the dialogs in
// place of a user, which lets the preview command run to its end inside one call. The tests send
// commands to the child frame, then check the preview's state, its toolbar or the rendered
// picture.
class PrintPreviewTest : public DocTest {
 protected:
  int sheets = 0;  // print sheets shown
  bool frameKnewPreview = false;  // the main frame held the preview state while the sheet showed
  void SetUp() override {
    DocTest::SetUp();
    ResetPrintSettings();
    // Every dialog is accepted, but only the print sheet is counted. The frame's preview state has
    // to be read in here, because it is null again once the command has returned.
    AfxSetModalResponder([this](CWnd* dlg) {
      if (dynamic_cast<CPrintPropSheetDlg*>(dlg)) {
        ++sheets;
        frameKnewPreview = Frame() && Frame()->m_pPrintPreviewState;
      }
      return (INT_PTR)IDOK;
    });
    // Page n holds a red line n quarters of the page wide.
    std::string pages;
    // The lines end at x = 50, 100 and 150 on a page 200 wide. The comma goes before pages 2 and 3
    // only, which keeps the array valid JSON.
    for (int n = 1; n <= 3; ++n)
      pages += std::string(n > 1 ? "," : "") +
               "{\"width\": 200, \"height\": 100, \"entities\": [{\"type\": \"line\", \"color\": \"#ff0000\", "
               "\"width\": 3, \"points\": [[0, 50], [" + std::to_string(50 * n) + ", 50]]}]}";
    Run("VIEW \"" + File("three.json", "{\"kind\": \"vector\", \"pages\": [" + pages + "]}") + "\"");
    ASSERT_NE(View(), nullptr);
  }
  CFrameWnd* Child() { return View() ? View()->GetParentFrame() : nullptr; }
  // Null means that no preview is showing: the cast also fails when another window holds the first
  // pane's id.
  CNyxPreviewView* Preview() {
    CFrameWnd* child = Child();
    return child ? dynamic_cast<CNyxPreviewView*>(child->GetDlgItem(AFX_IDW_PANE_FIRST)) : nullptr;
  }
  // SendMessage returns after the command is handled, so its effects can be checked on the next
  // line. A document must be open.
  void Command(UINT id) { Child()->SendMessage(WM_COMMAND, id); }
  // Forces the update pass that an idle message loop would make, as the buttons are otherwise not
  // refreshed here. A missing bar or button also counts as disabled.
  bool Enabled(UINT id) {
    CWnd* bar = Child()->GetDlgItem(AFX_IDW_PREVIEW_BAR);
    if (!bar) return false;
    bar->SendMessage(WM_IDLEUPDATECMDUI, TRUE, 0);
    CWnd* button = bar->GetDlgItem(id);
    return button && button->IsWindowEnabled();
  }
  // Widths of the red runs on the shown sheets, in the picture of the window.
  std::vector<int> RedWidths(CNyxPreviewView* preview, int sheetsShown, const char* png = nullptr) {
    HWND top = Child()->GetSafeHwnd();
    if (png) GdiRenderWindowToPng(top, png);
    HBITMAP pic = GdiRenderWindow(top);
    HDC dc = ::CreateCompatibleDC(nullptr);
    HGDIOBJ old = ::SelectObject(dc, pic);
    CRect topRect;
    ::GetWindowRect(top, &topRect);
    CPoint origin(0, 0);
    preview->ClientToScreen(&origin);
    std::vector<int> widths;
    for (int i = 0; i < sheetsShown; ++i) {
      CRect r = preview->GetPageRect(i);
      // Moves the sheet from the preview's client coordinates to those of the picture, which
      // begins at the frame's outer corner. With the frame at (100, 100) and the client origin at
      // (110, 140) on the screen, the shift is (10, 40).
      r.OffsetRect(origin.x - topRect.left, origin.y - topRect.top);
      int widest = 0;
      for (int y = r.top; y < r.bottom; ++y) {
        // Counts all red pixels of the row: a gap does not reset it.
        int run = 0;
        for (int x = r.left; x < r.right; ++x) {
          COLORREF c = ::GetPixel(dc, x, y);
          // The limits let slightly blended edge pixels count: (255, 100, 100) is red, (255, 128,
          // 128) is not.
          if (GetRValue(c) > 150 && GetGValue(c) < 120 && GetBValue(c) < 120) ++run;
        }
        widest = std::max(widest, run);
      }
      widths.push_back(widest);
    }
    ::SelectObject(dc, old);
    ::DeleteDC(dc);
    ::DeleteObject(pic);
    return widths;
  }
};

TEST_F(PrintPreviewTest, SheetsArePaintedPagedAndTheViewComesBack) {
  CNyxView* view = View();
  Command(ID_FILE_PRINT_PREVIEW);
  CNyxPreviewView* preview = Preview();
  ASSERT_NE(preview, nullptr);
  EXPECT_EQ(sheets, 1);
  EXPECT_TRUE(frameKnewPreview);
  EXPECT_EQ(Frame()->m_pPrintPreviewState, nullptr) << "only while the preview starts";
  EXPECT_TRUE(view->m_bInPreview);
  EXPECT_FALSE(view->GetParent()->IsWindowVisible()) << "the document's panes are hidden";
  EXPECT_FALSE(Child()->IsFrameWnd()) << "no frame while its view previews";
  // The toolbar speaks the user's language.
  CString text;
  Child()->GetDlgItem(AFX_IDW_PREVIEW_BAR)->GetDlgItemText(AFX_ID_PREVIEW_CLOSE, text);
  EXPECT_EQ(text, "Close");

  std::vector<int> first = RedWidths(preview, 1, (dir / "preview1.png").c_str());
  ASSERT_EQ(first.size(), 1u);
  // This width is the unit for the later sheets. Were it 0, blank sheets would pass the
  // comparisons below.
  ASSERT_GT(first[0], 10) << "the first sheet shows its line";
  // The repeated commands at either end check that paging stops at sheets 3 and 1 instead of
  // wrapping round.
  const struct {
    UINT command;
    UINT sheet;
  } steps[] = {{AFX_ID_PREVIEW_NEXT, 2}, {AFX_ID_PREVIEW_NEXT, 3}, {AFX_ID_PREVIEW_NEXT, 3},
               {AFX_ID_PREVIEW_PREV, 2}, {AFX_ID_PREVIEW_PREV, 1}, {AFX_ID_PREVIEW_PREV, 1}};
  for (const auto& s : steps) {
    Command(s.command);
    EXPECT_EQ(preview->GetCurrentPage(), s.sheet);
    // If the first line is 40 pixels wide, sheet 3 must show 120, give or take 3 for rounding.
    EXPECT_NEAR(RedWidths(preview, 1)[0], first[0] * (int)s.sheet, 3) << "sheet " << s.sheet;
    EXPECT_EQ(Enabled(AFX_ID_PREVIEW_NEXT), s.sheet < 3);
  }
  // Two sheets side by side; the button then offers one.
  Child()->GetDlgItem(AFX_IDW_PREVIEW_BAR)->GetDlgItemText(AFX_ID_PREVIEW_NUMPAGE, text);
  EXPECT_EQ(text, "Two Page");
  EXPECT_TRUE(Enabled(AFX_ID_PREVIEW_NUMPAGE));
  Command(AFX_ID_PREVIEW_NUMPAGE);
  // The label changes in the update pass, so one is forced before the text is read.
  Child()->GetDlgItem(AFX_IDW_PREVIEW_BAR)->SendMessage(WM_IDLEUPDATECMDUI, TRUE, 0);
  Child()->GetDlgItem(AFX_IDW_PREVIEW_BAR)->GetDlgItemText(AFX_ID_PREVIEW_NUMPAGE, text);
  EXPECT_EQ(text, "One Page");
  std::vector<int> two = RedWidths(preview, 2, (dir / "preview2.png").c_str());
  // Sheets 1 and 2 are compared with each other, not with the single sheet's width, since showing
  // two may change the scale.
  EXPECT_NEAR(two[0] * 2, two[1], 4);

  Command(AFX_ID_PREVIEW_CLOSE);
  EXPECT_EQ(Preview(), nullptr);
  EXPECT_FALSE(view->m_bInPreview);
  EXPECT_TRUE(Child()->IsFrameWnd());
  EXPECT_TRUE(view->GetParent()->IsWindowVisible());
  EXPECT_EQ(Child()->GetActiveView(), view);
  EXPECT_EQ(Child()->GetDlgItem(AFX_IDW_PREVIEW_BAR), nullptr);
  EXPECT_EQ(Control()->GetPage(), 1u) << "the view shows the page it showed";
}

TEST_F(PrintPreviewTest, PrintingFromThePreviewKeepsTheSheetsSettings) {
  fs::path out = dir / "from_preview.pdf";
  // A file left from before would satisfy the check for the output below.
  fs::remove(out);
  Run("PRINT-OPTION OUTPUTFILE \"" + out.string() + "\"");
  Command(ID_FILE_PRINT_PREVIEW);
  ASSERT_NE(Preview(), nullptr);
  Command(AFX_ID_PREVIEW_PRINT);
  EXPECT_EQ(Preview(), nullptr);
  EXPECT_EQ(sheets, 1) << "the print sheet is not shown a second time";
  EXPECT_TRUE(fs::exists(out));
  EXPECT_EQ(View()->m_nPrintDialog, 1);
}

TEST_F(PrintPreviewTest, ACancelledSheetEndsThePreviewAtOnce) {
  // Replaces the fixture's responder, so the sheet is answered with Cancel and not counted.
  AfxSetModalResponder([this](CWnd*) {
    frameKnewPreview = Frame() && Frame()->m_pPrintPreviewState;
    return (INT_PTR)IDCANCEL;
  });
  Command(ID_FILE_PRINT_PREVIEW);
  EXPECT_TRUE(frameKnewPreview);
  EXPECT_EQ(Frame()->m_pPrintPreviewState, nullptr);
  EXPECT_EQ(Preview(), nullptr);
  EXPECT_FALSE(View()->m_bInPreview);
  EXPECT_TRUE(View()->GetParent()->IsWindowVisible());
  EXPECT_EQ(Child()->GetDlgItem(AFX_IDW_PREVIEW_BAR), nullptr);
}

// Page Down and Page Up turn the sheets and Escape ends the preview, as the
// keys reach the window with the focus.
TEST_F(PrintPreviewTest, PageKeysTurnTheSheetsAndEscapeCloses) {
  Command(ID_FILE_PRINT_PREVIEW);
  CNyxPreviewView* preview = Preview();
  ASSERT_NE(preview, nullptr);
  // Hands the key to the program as a message loop would before dispatching it; true means that
  // the key was consumed.
  auto press = [&](UINT key) {
    MSG msg{};
    msg.hwnd = preview->GetSafeHwnd();
    msg.message = WM_KEYDOWN;
    msg.wParam = key;
    return app->PreTranslateMessage(&msg) != FALSE;
  };
  // The third VK_NEXT finds no further sheet, yet the key must still be consumed.
  const struct {
    UINT key;
    UINT sheet;
  } steps[] = {{VK_NEXT, 2}, {VK_NEXT, 3}, {VK_NEXT, 3}, {VK_PRIOR, 2}};
  for (const auto& s : steps) {
    EXPECT_TRUE(press(s.key));
    EXPECT_EQ(preview->GetCurrentPage(), s.sheet);
  }
  EXPECT_TRUE(press(VK_ESCAPE));
  EXPECT_EQ(Preview(), nullptr);
  EXPECT_EQ(Child()->GetActiveView(), View());
  EXPECT_FALSE(View()->m_bInPreview);
}

TEST_F(PrintPreviewTest, AOneSheetDocumentOffersNoSecondPage) {
  Run("VIEW \"" + Drawing("one.json", "\"kind\": \"vector\",") + "\"");
  Command(ID_FILE_PRINT_PREVIEW);
  ASSERT_NE(Preview(), nullptr);
  EXPECT_FALSE(Enabled(AFX_ID_PREVIEW_NUMPAGE));
  EXPECT_FALSE(Enabled(AFX_ID_PREVIEW_NEXT));
  EXPECT_FALSE(Enabled(AFX_ID_PREVIEW_PREV));
  // Proves that the bar is there and updated, since Enabled() would also give false without one.
  EXPECT_TRUE(Enabled(AFX_ID_PREVIEW_ZOOMIN));
  Command(AFX_ID_PREVIEW_CLOSE);
}

TEST_F(PrintPreviewTest, ACorpusDrawingIsPreviewed) {
  fs::path corpus = fs::path(NYX_CORPUS_DIR) / "dwg" / "2000" / "Arc.dwg";
  // A machine without the corpus skips the test instead of failing it.
  if (!fs::exists(corpus)) GTEST_SKIP() << "the corpus is not at " << corpus;
  Run("VIEW \"" + corpus.string() + "\"");
  Run("PRINT-OPTION LH \"%f\"");
  Command(ID_FILE_PRINT_PREVIEW);
  CNyxPreviewView* preview = Preview();
  ASSERT_NE(preview, nullptr);
  // The picture stays in the test's folder for a person to look at.
  fs::path png = dir / "corpus_preview.png";
  ASSERT_TRUE(GdiRenderWindowToPng(Child()->GetSafeHwnd(), png.c_str()));
  HBITMAP pic = GdiRenderWindow(Child()->GetSafeHwnd());
  HDC dc = ::CreateCompatibleDC(nullptr);
  HGDIOBJ old = ::SelectObject(dc, pic);
  CRect top;
  Child()->GetWindowRect(&top);
  CPoint origin(0, 0);
  preview->ClientToScreen(&origin);
  CRect page = preview->GetPageRect(0);
  page.OffsetRect(origin.x - top.left, origin.y - top.top);
  int inked = 0, white = 0;
  // Two pixels along each edge are left out, so that the sheet's border does not count as ink.
  for (int y = page.top + 2; y < page.bottom - 2; ++y)
    for (int x = page.left + 2; x < page.right - 2; ++x) {
      COLORREF c = ::GetPixel(dc, x, y);
      // Anything but pure white is ink, blended edge pixels included.
      if (c == RGB(255, 255, 255)) ++white;
      else ++inked;
    }
  ::SelectObject(dc, old);
  ::DeleteDC(dc);
  ::DeleteObject(pic);
  EXPECT_GT(white, inked) << "the paper is white";
  EXPECT_GT(inked, 20) << "the drawing and its header show on it";
  Command(AFX_ID_PREVIEW_CLOSE);
}

}  // namespace
}  // namespace nyxtest
