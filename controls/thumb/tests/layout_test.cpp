/*
 * Checks the geometry and the look of the control through its messages: cell size, columns and
 * rows, scrolling, hit testing, caption colours and font. The expected numbers mostly rest on the
 * default cell of 78 x 97 pixels with gaps of 10 across and 11 down, which makes a pitch of 88 x
 * 108. Scrolling moves in quarters of a row, 27 pixels, and the tests read the position back by
 * converting a client point to document coordinates. The tests that need items fill a folder
 * first, show it, rebuild it and then set the size.
 */
#include "fixture.h"

namespace {

// The vertical scroll offset in pixels, as the control converts client to
// document coordinates.
double Offset(const ThumbTest* t, HWND hwnd) {
  // The client origin goes in, so the y that comes back is exactly the distance scrolled.
  double pt[3] = {0, 0, 0};
  SendMessageA(hwnd, THUMB_CTLM_CLIENTTODOC, 0, reinterpret_cast<LPARAM>(pt));
  return pt[1];
}

}  // namespace

// The caption line is as high as the font, image / 16 + 10, plus 5. For an image of 32 with a
// frame that is 32 + 14 = 46 wide and 46 + 12 + 5 = 63 high. The requested spacing of 10 then
// grows until the row pitch divides by 4: 63 + 10 = 73 becomes 76, so the spacing reads 13.
TEST_F(ThumbTest, CellSizeFollowsImageFrameAndDetailsAndRowsPitchInWholeQuarters) {
  struct Case {
    int image, frame, details;
    int width, height, vSpacing, hMargin;
  } cases[] = {
      {64, 2, 2, 78, 97, 11, 5},  // 64 + 2 (5 + 2); 78 + 14 + 5; 97 + 11 = 108
      {64, 2, 3, 78, 144, 12, 5},
      {64, 2, 1, 78, 78, 10, 5},
      {64, 1, 2, 64, 83, 13, 0},  // no frame, no margins
      {32, 3, 2, 46, 63, 13, 5},  // font height 32 / 16 + 10
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.image << " " << c.frame << " " << c.details);
    int32_t ten = 10, five = 5;
    // The margins are set again in every round, because the case without a frame brings them to 0
    // and the next one expects 5.
    Send(THUMB_CTLM_SETPROPERTY, THUMB_PROP_HMARGIN, &five);
    Send(THUMB_CTLM_SETPROPERTY, THUMB_PROP_VMARGIN, &five);
    int32_t image = c.image, frame = c.frame;
    Send(THUMB_CTLM_SETPROPERTY, THUMB_PROP_IMAGEWIDTH, &image);
    Send(THUMB_CTLM_SETPROPERTY, THUMB_PROP_IMAGEHEIGHT, &image);
    Send(THUMB_CTLM_SETPROPERTY, THUMB_PROP_FRAME, &frame);
    Send(THUMB_CTLM_SETPROPERTY, THUMB_PROP_DETAILS, LPARAM(c.details));
    // The spacing is rounded up with the cell height of the moment, so it comes last.
    Send(THUMB_CTLM_SETPROPERTY, THUMB_PROP_VSPACING, &ten);
    // The margin starts at -1 because 0 is one of the expected answers.
    int32_t w = 0, h = 0, vs = 0, hm = -1, shown = 0;
    Send(THUMB_CTLM_GETPROPERTY, THUMB_PROP_CELLWIDTH, &w);
    Send(THUMB_CTLM_GETPROPERTY, THUMB_PROP_CELLHEIGHT, &h);
    Send(THUMB_CTLM_GETPROPERTY, THUMB_PROP_VSPACING, &vs);
    Send(THUMB_CTLM_GETPROPERTY, THUMB_PROP_HMARGIN, &hm);
    Send(THUMB_CTLM_GETPROPERTY, THUMB_PROP_FRAME, &shown);
    EXPECT_EQ(w, c.width);
    EXPECT_EQ(h, c.height);
    EXPECT_EQ(vs, c.vSpacing);
    // A row pitch that divides by 4 makes each scroll step a whole number of pixels.
    EXPECT_EQ((h + vs) % 4, 0);
    EXPECT_EQ(hm, c.hMargin);
    // A frame value of 3 reads back as 2.
    EXPECT_EQ(shown, c.frame == 1 ? 1 : 2);
  }
}

TEST_F(ThumbTest, LayoutKeepsOneColumnAndOneRowAndLeavesRoomForTheScrollBar) {
  double grid[3];
  // Empty and just wide enough for one cell (10 + 78 + 10).
  Send(THUMB_CTLM_SIZE, 0, MAKELPARAM(98, 120));
  Send(THUMB_CTLM_GETGRIDSIZE, 0, grid);
  EXPECT_EQ(grid[0], 1);
  EXPECT_EQ(grid[1], 1);
  // Narrower than a single cell, and the grid still has one column.
  Send(THUMB_CTLM_SIZE, 0, MAKELPARAM(40, 40));
  Send(THUMB_CTLM_GETGRIDSIZE, 0, grid);
  EXPECT_EQ(grid[0], 1);

  std::string dir = Folder("many");
  // Starting at 100 gives all names three digits, so name order is number order. The parent entry
  // makes the count 20.
  for (int i = 0; i < 19; ++i) WriteText(dir + "/f" + std::to_string(100 + i) + ".txt", 1);
  ASSERT_EQ(Show(dir), 0);
  ASSERT_EQ(Rebuild(), 0);
  ASSERT_EQ(Count(), 20);
  // Three columns fit 274 pixels, but twenty items need scrolling, which
  // takes 16 pixels: two columns of ten rows.
  Send(THUMB_CTLM_SIZE, 0, MAKELPARAM(274, 300));
  Send(THUMB_CTLM_GETGRIDSIZE, 0, grid);
  EXPECT_EQ(grid[0], 2);
  EXPECT_EQ(grid[1], 10);
  double e[6];
  Send(THUMB_CTLM_GETEXTENTS, 0, e);
  // The far corner is one leading gap plus a full pitch for each column and row: 186 and 1091.
  EXPECT_EQ(e[3], 10 + 2 * 88);
  EXPECT_EQ(e[4], 11 + 10 * 108);
  // Three columns need seven rows, 11 + 7 * 108 = 767 pixels, which fit without a scroll bar, so
  // its 16 pixels are free again.
  Send(THUMB_CTLM_SIZE, 0, MAKELPARAM(274, 3000));
  Send(THUMB_CTLM_GETGRIDSIZE, 0, grid);
  EXPECT_EQ(grid[0], 3);
}

TEST_F(ThumbTest, ScrollRequestsMoveInQuarterRowsWithinTheRange) {
  std::string dir = Folder("scroll");
  for (int i = 0; i < 39; ++i) WriteText(dir + "/f" + std::to_string(100 + i) + ".txt", 1);
  ASSERT_EQ(Show(dir), 0);
  ASSERT_EQ(Rebuild(), 0);
  Send(THUMB_CTLM_SIZE, 0, MAKELPARAM(400, 300));
  // Four columns of ten rows: 40 quarter rows, 11 of them visible, so the
  // position runs to 29; a page is 300 / 27 = 11 quarters.
  struct Step {
    WPARAM request;
    // In pixels, and used by SB_THUMBPOSITION: 27 * 5 = 135 leads to position 5.
    int thumb;
    // In quarter rows. The steps build on each other, so their order matters: a page down from 1
    // gives 12, and a page up from the end at 29 gives 18.
    int position;
  } steps[] = {{SB_LINEDOWN, 0, 1},        {SB_LINEDOWN, 0, 2},  {SB_LINEUP, 0, 1},   {SB_PAGEDOWN, 0, 12},
               {SB_THUMBPOSITION, 27 * 5, 5}, {SB_BOTTOM, 0, 29}, {SB_LINEDOWN, 0, 29}, {SB_PAGEDOWN, 0, 29},
               {SB_PAGEUP, 0, 18},         {SB_TOP, 0, 0},       {SB_LINEUP, 0, 0}};
  for (const Step& s : steps) {
    Send(THUMB_CTLM_VSCROLL, s.request, LPARAM(s.thumb));
    EXPECT_EQ(Offset(this, hwnd), 27.0 * s.position) << "request " << s.request;
  }
  Send(THUMB_CTLM_VSCROLL, SB_LINEDOWN, LPARAM(0));
  // The standard scroll message carries the thumb position in its high word and has to reach the
  // same code.
  Send(WM_VSCROLL, MAKEWPARAM(SB_THUMBTRACK, 27 * 7), 0);
  EXPECT_EQ(Offset(this, hwnd), 27.0 * 7);

  // Without the scrolling style nothing moves.
  Send(THUMB_CTLM_SETSTYLE, 0, LPARAM(0x100));
  // The offset is 189 at this point, so a request for the top that was obeyed would show.
  Send(THUMB_CTLM_VSCROLL, SB_TOP, LPARAM(0));
  EXPECT_EQ(Offset(this, hwnd), 27.0 * 7);
}

TEST_F(ThumbTest, CoordinatesOfItemsCountTheScrollOffset) {
  std::string dir = Folder("coords");
  for (int i = 0; i < 39; ++i) WriteText(dir + "/f" + std::to_string(100 + i) + ".txt", 1);
  ASSERT_EQ(Show(dir, THUMB_SHOW_CREATE | THUMB_SHOW_BYNAME), 0);
  ASSERT_EQ(Rebuild(), 0);
  Send(THUMB_CTLM_SIZE, 0, MAKELPARAM(400, 300));
  Send(THUMB_CTLM_VSCROLL, SB_LINEDOWN, LPARAM(0));
  Send(THUMB_CTLM_VSCROLL, SB_LINEDOWN, LPARAM(0));  // half a row: 54 pixels

  double y = 100;
  Send(THUMB_CTLM_DOCTOCLIENT, 0, &y);
  EXPECT_EQ(y, 46);

  THUMB_ItemPosRequest req{};
  req.nItem = 10;  // row 2, column 1
  // The result of the message is itself a pointer to the position, vertical value first, or 0 for
  // a number outside 1 to 40. Item 10 has index 9, and 9 / 4 is row 2 with column 1 left over. The
  // 54 scrolled pixels are not subtracted.
  auto* pos = reinterpret_cast<const double*>(Send(THUMB_CTLM_GETITEMPOS, 0, &req));
  ASSERT_NE(pos, nullptr);
  EXPECT_EQ(pos[0], 11 + 2 * 108);
  EXPECT_EQ(pos[1], 10 + 88);
  for (int32_t bad : {0, 41}) {
    req.nItem = bad;
    EXPECT_EQ(Send(THUMB_CTLM_GETITEMPOS, 0, &req), 0) << bad;
  }

  struct Hit {
    double x, y;  // document coordinates
    // Coordinates are then given at 20 units to the pixel.
    bool twips;
    // Counted from 1; 0 means that no item was hit. The last case lies far below the visible part,
    // which makes no difference in document coordinates.
    LRESULT item;
  } hits[] = {{10 + 88 + 5, 11 + 2 * 108 + 5, false, 10},
              {20 * (10 + 88 + 5), 20 * (11 + 2 * 108 + 5), true, 10},
              {10 + 88 + 5, 11 + 2 * 108 - 3, false, 0},  // in the spacing between rows
              {5, 11 + 2 * 108 + 5, false, 0},            // left of the first column
              {10 + 5, 11 + 9 * 108 + 5, false, 37}};
  for (const Hit& h : hits) {
    double pt[3] = {h.x, h.y, 0};
    EXPECT_EQ(Send(THUMB_CTLM_HITTEST, h.twips, pt), h.item) << h.x << "," << h.y;
  }
}

TEST_F(ThumbTest, BackgroundColourChoosesTheCaptionColours) {
  struct Case {
    COLORREF background;
    COLORREF text, selText, selBack;
  } cases[] = {{RGB(200, 10, 10), 0x000000, 0xFFFFFF, 0x000000}, {RGB(20, 30, 127), 0xFFFFFF, 0x000000, 0xFFFFFF}};
  for (const Case& c : cases) {
    COLORREF v = c.background, got = 0;
    Send(THUMB_CTLM_SETCOLOR, 1, &v);
    Send(THUMB_CTLM_GETCOLOR, 1, &got);
    EXPECT_EQ(got, c.background);
    EXPECT_EQ(Ctl().captionBack, c.background);
    EXPECT_EQ(Ctl().textColour, c.text);
    EXPECT_EQ(Ctl().selTextColour, c.selText);
    EXPECT_EQ(Ctl().selCaptionBack, c.selBack);
  }
  COLORREF fill = RGB(1, 2, 3), got = 0;
  Send(THUMB_CTLM_SETCOLOR, 0, &fill);
  Send(THUMB_CTLM_GETCOLOR, 0, &got);
  EXPECT_EQ(got, fill);
}

TEST_F(ThumbTest, TheCaptionFontTakesEverythingButItsHeight) {
  LOGFONTA lf{};
  Send(THUMB_CTLM_GETFONT, 0, &lf);
  EXPECT_EQ(lf.lfHeight, 14);
  EXPECT_EQ(lf.lfWeight, FW_MEDIUM);
  EXPECT_STREQ(lf.lfFaceName, "Arial");
  // This height must be ignored, since the control derives it from the image size: 64 / 16 + 10 =
  // 14.
  lf.lfHeight = 99;
  lf.lfWeight = FW_BOLD;
  Send(THUMB_CTLM_SETFONT, 0, &lf);
  LOGFONTA now{};
  Send(THUMB_CTLM_GETFONT, 0, &now);
  EXPECT_EQ(now.lfHeight, 14);
  EXPECT_EQ(now.lfWeight, FW_BOLD);
  int32_t image = 128;
  // Changing the width alone is enough to move the font height to 128 / 16 + 10 = 18.
  Send(THUMB_CTLM_SETPROPERTY, THUMB_PROP_IMAGEWIDTH, &image);
  Send(THUMB_CTLM_GETFONT, 0, &now);
  EXPECT_EQ(now.lfHeight, 18);
}
