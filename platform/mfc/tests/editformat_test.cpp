// Edits and tooltips as a tip is built from them: an edit's font and
// formatting rectangle, a rich edit's own background, a tooltip's margins.
#include <afxcmn.h>
#include <afxwin.h>
#include <gdi/gdiextra.h>
#include <gtest/gtest.h>

namespace {

// The tests' controls are locals of the test body, so they are gone before TearDown destroys the
// owner window.
class EditFormatTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(owner.CreateEx(0, AFX_WND_CLASS, "owner", WS_POPUP | WS_VISIBLE, 0, 0, 300, 200, nullptr, nullptr));
  }
  void TearDown() override { owner.DestroyWindow(); }
  CWnd owner;
};

TEST_F(EditFormatTest, AnEditKeepsItsFontAndFormattingRectangle) {
  CEdit edit;
  CRichEditCtrl rich;
  ASSERT_TRUE(edit.Create(WS_CHILD | WS_VISIBLE, CRect(0, 0, 100, 40), &owner, 1));
  ASSERT_TRUE(rich.Create(WS_CHILD | WS_VISIBLE | ES_MULTILINE, CRect(0, 40, 100, 80), &owner, 2));
  // Until set, the client area less the margins: a plain edit keeps two
  // pixels at each side, a rich edit none.
  CRect plainFormat, richFormat;
  edit.GetRect(&plainFormat);
  rich.GetRect(&richFormat);
  EXPECT_EQ(plainFormat, CRect(2, 0, 98, 40));
  // The rich edit lies at y 40 to 80 in its owner, but the rectangle is in the control's own
  // client coordinates and so starts at 0.
  EXPECT_EQ(richFormat, CRect(0, 0, 100, 40));
  CRect moved(5, 1, 90, 30);
  rich.SetRect(&moved);
  rich.GetRect(&richFormat);
  EXPECT_EQ(richFormat, moved);
  // Zero means that no font was set and the control draws with the system font.
  EXPECT_EQ(edit.SendMessage(WM_GETFONT), 0);
  HFONT font = (HFONT)::GetStockObject(DEFAULT_GUI_FONT);
  // The control keeps the handle without owning it. A stock font needs no deleting, so nothing has
  // to be cleaned up.
  edit.SendMessage(WM_SETFONT, (WPARAM)font, FALSE);
  EXPECT_EQ((HFONT)edit.SendMessage(WM_GETFONT), font);
}

TEST_F(EditFormatTest, ARichEditPaintsItsOwnBackground) {
  CRichEditCtrl rich;
  ASSERT_TRUE(rich.Create(WS_CHILD | WS_VISIBLE | ES_MULTILINE | ES_READONLY, CRect(0, 0, 60, 30), &owner, 1));
  // The call returns the previous colour. FALSE means use the colour given, TRUE go back to the
  // system's and ignore the second argument, which is why the last check gets the yellow back.
  EXPECT_EQ(rich.SetBackgroundColor(FALSE, RGB(0xFF, 0xFF, 0xC4)), ::GetSysColor(COLOR_WINDOW));
  HBITMAP picture = GdiRenderWindow(rich.GetSafeHwnd());
  HDC dc = ::CreateCompatibleDC(nullptr);
  HGDIOBJ old = ::SelectObject(dc, picture);
  // The middle of an empty 60 by 30 control, away from any border.
  EXPECT_EQ(::GetPixel(dc, 30, 15), RGB(0xFF, 0xFF, 0xC4));
  ::SelectObject(dc, old);
  ::DeleteDC(dc);
  ::DeleteObject(picture);
  EXPECT_EQ(rich.SetBackgroundColor(TRUE, 0), RGB(0xFF, 0xFF, 0xC4)) << "back to the system's colour";
}

TEST_F(EditFormatTest, ATooltipGrowsByItsMargins) {
  CToolTipCtrl tip;
  ASSERT_TRUE(tip.Create(&owner));
  CRect area(0, 0, 100, 100);
  // The tip appears for a mouse move over this area. The message relayed below has a zero lParam,
  // the point (0, 0), which lies inside.
  tip.AddTool(&owner, "x", &area, 0);
  MSG move{};
  move.hwnd = owner.GetSafeHwnd();
  move.message = WM_MOUSEMOVE;
  tip.RelayEvent(&move);
  tip.Update();
  CRect plain;
  tip.GetWindowRect(&plain);
  // Four separate margins and not a rectangle: left 0, top 0, right 40, bottom 30. The window
  // should grow by left plus right, 40, and by top plus bottom, 30.
  CRect margin(0, 0, 40, 30), kept;
  tip.SetMargin(&margin);
  tip.GetMargin(&kept);
  EXPECT_EQ(kept, margin);
  // The window is measured after an update both times, so the two sizes differ by the margins
  // alone.
  tip.Update();
  CRect grown;
  tip.GetWindowRect(&grown);
  EXPECT_EQ(grown.Width(), plain.Width() + 40);
  EXPECT_EQ(grown.Height(), plain.Height() + 30);
  tip.DestroyWindow();
}

}  // namespace
