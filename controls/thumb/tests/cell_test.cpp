/*
 * Checks what the control draws by reading single pixels back from rendered bitmaps, and checks
 * the text helpers by their results. The grid test goes the whole way from files on disk through a
 * rebuild to a painted window. The others draw one item onto a canvas, or call the helpers without
 * any control. Expected positions are worked out from cell size, spacing and margins, so a change
 * of layout shows up as a wrong colour.
 */
#include <bitmapapi.h>

#include "fixture.h"

namespace {

// Pixels read back as 0xRRGGBB, whereas a COLORREF keeps red in the low byte. Greys are the same
// in both orders, so these constants serve for either.
constexpr uint32_t kFill = 0xC0C0C0, kBack = 0x404040;

}  // namespace

TEST_F(ThumbTest, PaintedGridShowsEachImageFittedInItsCellAtTheComputedPitch) {
  std::string dir = Folder("painted");
  WritePng(dir + "/a.png", 200, 100, RGB(255, 0, 0));
  WritePng(dir + "/b.png", 100, 200, RGB(0, 255, 0));
  WritePng(dir + "/c.png", 50, 50, RGB(0, 0, 255));
  WriteJson(dir + "/d.json", 100, 50, "#ff00ff");
  int32_t v = 64, frame = 2;
  Send(THUMB_CTLM_SETPROPERTY, THUMB_PROP_IMAGEWIDTH, &v);
  Send(THUMB_CTLM_SETPROPERTY, THUMB_PROP_IMAGEHEIGHT, &v);
  Send(THUMB_CTLM_SETPROPERTY, THUMB_PROP_FRAME, &frame);
  // The details value travels in LPARAM itself, while the other properties here are passed by
  // pointer.
  Send(THUMB_CTLM_SETPROPERTY, THUMB_PROP_DETAILS, LPARAM(2));
  COLORREF back = kBack;
  Send(THUMB_CTLM_SETCOLOR, 1, &back);
  ASSERT_EQ(Show(dir, THUMB_SHOW_CREATE | THUMB_SHOW_BYNAME), 0);
  ASSERT_EQ(Rebuild(), 0);
  // The probes below number the items in this order, so it has to hold before any pixel is
  // checked.
  ASSERT_EQ(Names(), (std::vector<std::string>{"..", "a.png", "b.png", "c.png", "d.json"}));
  ShowWindow(hwnd, SW_SHOW);

  // Cell 78 x 97; spacing 10 across, 11 down so that the row pitch is 108.
  int32_t cw = 0, ch = 0;
  Send(THUMB_CTLM_GETPROPERTY, THUMB_PROP_CELLWIDTH, &cw);
  Send(THUMB_CTLM_GETPROPERTY, THUMB_PROP_CELLHEIGHT, &ch);
  int16_t rowPitch = 0, colPitch = 0;
  Send(THUMB_CTLM_GETROWPITCH, 0, &rowPitch);
  Send(THUMB_CTLM_GETCOLPITCH, 0, &colPitch);
  // 64 for the image plus a margin of 5 and a frame of 2 on either side.
  EXPECT_EQ(cw, 78);
  EXPECT_EQ(ch, 97);
  // The default spacing of 10 would give 107. One more pixel makes the pitch divisible by 4, so
  // each quarter row scrolls by exactly 27 pixels.
  EXPECT_EQ(rowPitch, 108);
  EXPECT_EQ(colPitch, 88);

  HBITMAP pic = GdiRenderWindow(hwnd);
  ASSERT_NE(pic, nullptr);
  GdiSaveBitmapPng(pic, (Root() + "/painted.png").c_str());
  // Four columns in 400 pixels: item i sits at column i % 4, row i / 4; its
  // image area starts 7 pixels (margin and frame) inside the cell.
  auto area = [&](int i) { return POINT{10 + i % 4 * 88 + 7, 11 + i / 4 * 108 + 7}; };
  // dx and dy count from the corner of the image area. The 200 x 100 picture is fitted as 64 x 32
  // and centred, filling rows 16 to 47, so 17 is inside while 14 and 50 must show the cell fill.
  struct Probe {
    int item, dx, dy;
    uint32_t colour;
  } probes[] = {
      {1, 32, 32, 0xFF0000}, {1, 32, 17, 0xFF0000}, {1, 32, 14, kFill}, {1, 32, 50, kFill},  // 64 x 32, 16 down
      {2, 32, 32, 0x00FF00}, {2, 17, 32, 0x00FF00}, {2, 14, 32, kFill}, {2, 50, 32, kFill},  // 32 x 64, 16 across
      {3, 1, 1, 0x0000FF},   {3, 62, 62, 0x0000FF},                                          // square: all of it
      {4, 32, 32, 0xFF00FF}, {4, 32, 14, kFill},                                             // the drawing, 2 : 1
      {0, 10, 40, 0xFFFF00},                                                                 // the folder icon
  };
  for (const Probe& p : probes) {
    // Item 4 wraps to column 0 of row 1, so its area starts at (17, 126).
    POINT a = area(p.item);
    EXPECT_EQ(PixelOf(pic, a.x + p.dx, a.y + p.dy), p.colour) << "item " << p.item << " at " << p.dx << "," << p.dy;
  }
  // Between the cells: the background.
  EXPECT_EQ(PixelOf(pic, 5, 5), kBack);
  // The first cell ends at x = 88 and the next starts at 98, so 93 is in the gap. On the line
  // below, y = 113 lies between 108 and 119.
  EXPECT_EQ(PixelOf(pic, 10 + 78 + 5, 50), kBack);
  EXPECT_EQ(PixelOf(pic, 50, 11 + 97 + 5), kBack);
  DeleteObject(pic);
}

TEST_F(ThumbTest, RenderItemFillsTheDestinationWithTheImage) {
  std::string dir = Folder("render");
  WritePng(dir + "/c.png", 50, 50, RGB(0, 0, 255));
  ASSERT_EQ(Show(dir, THUMB_SHOW_CREATE | THUMB_SHOW_BYNAME), 0);
  ASSERT_EQ(Rebuild(), 0);
  Canvas out(100, 60);
  PAN_CtlRenderOptions ro{};
  ro.hDC = out.dc();
  ro.rcDest = {10, 10, 90, 50};
  // The index is 0-based here: 0 would be the ".." entry.
  EXPECT_EQ(Send(THUMB_CTLM_RENDERITEM, 1, &ro), 0);
  // A square image stretched over 80 x 40, without margins.
  EXPECT_EQ(out.Pixel(50, 30), 0x0000FFu);
  // A square kept in proportion would cover only x from 30 to 70, so colour this near the corner
  // proves the stretch.
  EXPECT_EQ(out.Pixel(85, 45), 0x0000FFu);
  EXPECT_EQ(out.Pixel(5, 5), 0u);
  Canvas none(20, 20);
  ro.hDC = none.dc();
  EXPECT_EQ(Send(THUMB_CTLM_RENDERITEM, 7, &ro), 0);  // no such item: nothing drawn
  EXPECT_EQ(none.Pixel(15, 15), 0u);
}

TEST_F(ThumbTest, AnIconCodeWinsOverTheImages) {
  thumb::CThumbnail item;
  item.name = "letter.doc";
  item.path = "/nowhere/letter.doc";
  item.icon = 509;
  Canvas red(8, 8);
  RECT all{0, 0, 8, 8};
  HBRUSH br = CreateSolidBrush(RGB(255, 0, 0));
  FillRect(red.dc(), &all, br);
  DeleteObject(br);
  HBITMAP b = static_cast<HBITMAP>(GetCurrentObject(red.dc(), OBJ_BITMAP));
  // Slot 1 serves the default image size of 64. The item takes over the block and frees it in its
  // destructor.
  item.images[1] = BitmapToDIB(b, nullptr);
  ASSERT_NE(item.images[1], nullptr);

  Canvas out(100, 120);
  RECT cell{0, 0, 78, 97};
  EXPECT_TRUE(item.DrawCell(out.dc(), cell, Ctl(), false, false, false));
  // The text-document picture: white paper where the image would be red.
  EXPECT_EQ(out.Pixel(7 + 30, 7 + 31), 0xFFFFFFu);
  // With the code cleared the same pixel turns red, so the image was usable all along and the icon
  // had been chosen over it.
  item.icon = 0;
  EXPECT_TRUE(item.DrawCell(out.dc(), cell, Ctl(), false, false, false));
  EXPECT_EQ(out.Pixel(7 + 30, 7 + 31), 0xFF0000u);
}

// The sizes sit on both sides of the step from bytes to Kb. 1000999 also shows that the thousands
// part is padded to three digits and that the remainder is dropped.
TEST(ThumbCell, SizeLinesReadAsBytesKilobytesOrThousandsOfKilobytes) {
  struct Case {
    uint32_t size;
    const char* text;
  } cases[] = {{999, "999 bytes"}, {1, "1 byte"}, {0, "0 byte"}, {2, "2 bytes"}, {1000, "1 Kb"},
               {12345, "12 Kb"},   {12345678, "12,345 Kb"}, {1000999, "1,000 Kb"}};
  for (const Case& c : cases) EXPECT_EQ(thumb::SizeText(c.size), c.text) << c.size;
}

TEST(ThumbCell, ALongCaptionEndsInDotsAndFitsTheCell) {
  Canvas c(10, 10);
  HFONT font = CreateFontA(14, 0, 0, 0, FW_MEDIUM, 0, 0, 0, 0, 0, 0, 0, 0, "Arial");
  // Widths are measured with the font selected into the DC, so this has to come before any
  // FitCaption call.
  HGDIOBJ old = SelectObject(c.dc(), font);
  EXPECT_EQ(thumb::FitCaption(c.dc(), "a.png", 78), "a.png");
  std::string long_ = thumb::FitCaption(c.dc(), "a_very_long_file_name_for_a_small_cell.png", 78);
  // Three dots and at least one character of the name.
  ASSERT_GE(long_.size(), 4u);
  EXPECT_EQ(long_.substr(long_.size() - 3), "...");
  EXPECT_EQ(std::string("a_very_long_file_name_for_a_small_cell.png").compare(0, long_.size() - 3, long_, 0,
                                                                               long_.size() - 3),
            0);
  SIZE sz{};
  GetTextExtentPoint32A(c.dc(), long_.c_str(), int(long_.size()), &sz);
  EXPECT_LE(sz.cx, 78);
  // Characters are never cut in half.
  std::string accented = thumb::FitCaption(c.dc(), "\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9", 20);
  // Each accented letter takes two bytes in UTF-8, so an even number must remain before the dots.
  // The uncut text of 14 bytes would give 11 and fail as well.
  EXPECT_EQ((accented.size() - 3) % 2, 0u);
  // A font still selected into a DC must not be deleted, so the old one goes back first.
  SelectObject(c.dc(), old);
  DeleteObject(font);
}
