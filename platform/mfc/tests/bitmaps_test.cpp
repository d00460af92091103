// Bitmap resources from PNG pictures, image lists drawn transparently, and
// buttons showing a bitmap.
#include <afxcmn.h>
#include <afxctlmsg.h>
#include <afxcursors.h>
#include <afxext.h>
#include <afxrescode.h>
#include <gdi/gdiextra.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

namespace {

// 4 x 2 RGBA: red, clear, green at half alpha, blue / blue, white, black, red.
const unsigned char kPng[] = {
    0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0x00, 0x00, 0x00, 0x0d, 0x49, 0x48, 0x44, 0x52, 0x00,
    0x00, 0x00, 0x04, 0x00, 0x00, 0x00, 0x02, 0x08, 0x06, 0x00, 0x00, 0x00, 0x7f, 0xa8, 0x7d, 0x63, 0x00,
    0x00, 0x00, 0x1b, 0x49, 0x44, 0x41, 0x54, 0x78, 0xda, 0x05, 0xc1, 0x01, 0x01, 0x00, 0x00, 0x08, 0xc3,
    0x20, 0xde, 0xdc, 0xe6, 0x13, 0x44, 0x20, 0x47, 0x8d, 0x2a, 0xb6, 0x09, 0x0f, 0xbc, 0x96, 0x0a, 0x7b,
    0x00, 0xb0, 0x4d, 0xba, 0x00, 0x00, 0x00, 0x00, 0x49, 0x45, 0x4e, 0x44, 0xae, 0x42, 0x60, 0x82};

// Pixel (x, y) of a 32-bit DIB section as 0xAARRGGBB.
uint32_t Pixel(HBITMAP bmp, int x, int y) {
  // GetObject fills the whole structure just for a DIB section; a device bitmap or a null handle
  // returns a different size and yields the marker value, which no test expects.
  DIBSECTION ds{};
  if (::GetObject(bmp, sizeof ds, &ds) != (int)sizeof ds || !ds.dsBm.bmBits) return 0xDEADBEEF;
  ::GdiFlush();
  // A positive height means rows are stored bottom-up: in a picture 2 high, y = 0 is stored row 1.
  int row = ds.dsBmih.biHeight > 0 ? ds.dsBm.bmHeight - 1 - y : y;
  const uint8_t* p = static_cast<const uint8_t*>(ds.dsBm.bmBits) + (size_t)row * ds.dsBm.bmWidthBytes + x * 4;
  // Bytes lie as blue, green, red, alpha. Alpha is widened before the shift because 128 or more
  // shifted by 24 does not fit a signed int.
  return (uint32_t)p[3] << 24 | p[2] << 16 | p[1] << 8 | p[0];
}

// The structure starts zeroed, so a bad handle gives 0 x 0 and fails the comparison instead of
// returning garbage.
CSize SizeOf(HBITMAP bmp) {
  BITMAP bm{};
  ::GetObject(bmp, sizeof bm, &bm);
  return {bm.bmWidth, bm.bmHeight};
}

// Holds the bitmaps a test owns and deletes them after its body, by which time none may still be
// selected into a device context.
class BitmapResources : public ::testing::Test {
 protected:
  // Registers the pictures once for the suite; the tests then refer to them by id alone.
  static void SetUpTestSuite() {
    AfxRegisterBitmap(9001, kPng, sizeof kPng);
    // The last two arguments select columns: 2 and 2 end exactly at the sheet's width of 4.
    AfxRegisterBitmap(9002, kPng, sizeof kPng, 2, 2);     // the right half of the sheet
    AfxRegisterBitmap(9003, kPng, 40);                     // cut short
    // Static, so that the bytes outlive this function as kPng does.
    static const unsigned char junk[] = "not a picture at all, only text";
    AfxRegisterBitmap(9004, junk, sizeof junk);
    // 3 and 5 reach to column 8 of a sheet that has 4.
    AfxRegisterBitmap(9005, kPng, sizeof kPng, 3, 5);     // beyond the sheet
  }
  void TearDown() override {
    for (HGDIOBJ o : made) ::DeleteObject(o);
  }
  // Passes the handle through, so a load can be wrapped in place and still be checked for null; a
  // null is not stored. Bitmaps held by a CBitmap must not go through here, or they would be
  // deleted twice.
  HBITMAP Keep(HANDLE h) {
    if (h) made.push_back((HGDIOBJ)h);
    return (HBITMAP)h;
  }
  std::vector<HGDIOBJ> made;
};

TEST_F(BitmapResources, LoadedWholeOrAsAPartOfTheSheet) {
  HBITMAP whole = Keep(AfxLoadBitmap(9001));
  ASSERT_NE(whole, nullptr);
  EXPECT_EQ(SizeOf(whole), CSize(4, 2));
  EXPECT_EQ(Pixel(whole, 0, 0), 0xFFFF0000u);
  EXPECT_EQ(Pixel(whole, 1, 0), 0x00C0C0C0u) << "clear pixels carry the button face";
  // The opposite corner, which would be blue or another colour if rows or columns were mixed up.
  EXPECT_EQ(Pixel(whole, 3, 1), 0xFFFF0000u);

  HBITMAP part = Keep(::LoadImage(nullptr, MAKEINTRESOURCE(9002), IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION));
  ASSERT_NE(part, nullptr);
  EXPECT_EQ(SizeOf(part), CSize(2, 2));
  EXPECT_EQ(Pixel(part, 0, 0) >> 24, 128u);
  // Green stays at full strength beside an alpha of 128, so colours are not premultiplied;
  // otherwise this would be about 0x80.
  EXPECT_EQ(Pixel(part, 0, 0) & 0xFFFFFF, 0x00FF00u);
  // Column 1 of the part is column 3 of the sheet, the blue pixel.
  EXPECT_EQ(Pixel(part, 1, 0), 0xFF0000FFu);

  CBitmap bitmap;
  // The CBitmap owns this one and deletes it in its destructor.
  EXPECT_TRUE(bitmap.LoadBitmap(9001));
  EXPECT_EQ(SizeOf(bitmap), CSize(4, 2));
  EXPECT_NE(Keep(::LoadBitmap(nullptr, MAKEINTRESOURCE(9001))), nullptr);
}

TEST_F(BitmapResources, MissingOrBadPicturesLoadNothing) {
  // Never registered, unlike the next three, which are registered but cannot be turned into a
  // picture.
  EXPECT_EQ(AfxLoadBitmap(9999), nullptr);
  EXPECT_EQ(AfxLoadBitmap(9003), nullptr);
  EXPECT_EQ(AfxLoadBitmap(9004), nullptr);
  EXPECT_EQ(AfxLoadBitmap(9005), nullptr);
  EXPECT_EQ(::LoadBitmap(nullptr, "NAMED"), nullptr);
  // The id exists, but asking for an icon must not hand out a bitmap.
  EXPECT_EQ(::LoadImage(nullptr, MAKEINTRESOURCE(9001), IMAGE_ICON, 0, 0, 0), nullptr);
  CBitmap bitmap;
  EXPECT_FALSE(bitmap.LoadBitmap(9004));
}

TEST_F(BitmapResources, CursorsAreOurPicturesWithTheirHotSpots) {
  AfxRegisterCursor(9101, kPng, sizeof kPng, 1, 0);
  HCURSOR cursor = AfxLoadCursor(9101);
  ASSERT_NE(cursor, nullptr);
  EXPECT_EQ(AfxLoadCursor(9101), cursor) << "one handle per id";
  // Rules out a silent fallback to the arrow.
  EXPECT_NE(cursor, ::LoadCursor(nullptr, IDC_ARROW));
  EXPECT_EQ(AfxLoadCursor(9102), nullptr) << "no picture, no cursor";
  CWinApp app("CursorApp");
  EXPECT_EQ(app.LoadCursor(9101), cursor);
  EXPECT_EQ(app.LoadCursor(9102), nullptr);
  EXPECT_EQ(app.LoadStandardCursor(IDC_ARROW), ::LoadCursor(nullptr, IDC_ARROW));

  // Starts at values that the expected 1 and 0 cannot be confused with, so an unwritten hot spot
  // shows.
  POINT hot{-1, -1};
  // The caller receives a bitmap of its own and has to delete it.
  HBITMAP picture = AfxGetCursorPicture(cursor, &hot);
  ASSERT_NE(picture, nullptr);
  EXPECT_EQ(SizeOf(picture), CSize(4, 2));
  EXPECT_EQ(Pixel(picture, 0, 0), 0xFFFF0000u);
  // Compares alpha alone, leaving open which colour lies beneath a clear pixel.
  EXPECT_EQ(Pixel(picture, 1, 0) >> 24, 0u) << "transparent pixels stay transparent";
  EXPECT_EQ(hot.x, 1);
  EXPECT_EQ(hot.y, 0);
  ::DeleteObject(picture);
  EXPECT_EQ(AfxGetCursorPicture(::LoadCursor(nullptr, IDC_ARROW), &hot), nullptr) << "a system cursor";
}

TEST_F(BitmapResources, ImageListsSplitStripsAndDrawTransparently) {
  CImageList list;
  ASSERT_TRUE(list.Create(2, 2, ILC_COLOR32, 4, 4));
  HBITMAP sheet = Keep(AfxLoadBitmap(9001));
  // The strip is cut by image width: 4 columns make two 2 x 2 images. Add returns the index of the
  // first, and CLR_NONE means that alpha, not a mask colour, decides what is clear.
  EXPECT_EQ(list.Add(sheet, CLR_NONE), 0);
  EXPECT_EQ(list.GetImageCount(), 2);
  BYTE alpha = 0;
  // Pixel (0, 0) of image 1 is column 2 of the sheet, the half transparent green.
  EXPECT_EQ(list.GetPixel(1, 0, 0, &alpha), RGB(0, 255, 0));
  EXPECT_EQ(alpha, 128);
  // Indices 0 and 1 exist, so 2 is the first one out of range.
  EXPECT_EQ(list.GetPixel(2, 0, 0), CLR_NONE);

  // Drawn over white: opaque pixels replace it, clear ones keep it, half
  // transparent ones mix.
  CDC dc;
  ASSERT_TRUE(dc.CreateCompatibleDC(nullptr));
  CBitmap target;
  ASSERT_TRUE(target.CreateBitmap(8, 4, 1, 32, nullptr));
  CBitmap* old = dc.SelectObject(&target);
  dc.FillSolidRect(0, 0, 8, 4, RGB(255, 255, 255));
  EXPECT_TRUE(list.Draw(&dc, 0, CPoint(0, 0), ILD_NORMAL));
  EXPECT_TRUE(list.Draw(&dc, 1, CPoint(4, 0), ILD_NORMAL));
  // Index 7 does not exist: the call fails, and the red drawn at (0, 0) must survive it.
  EXPECT_FALSE(list.Draw(&dc, 7, CPoint(0, 0), ILD_NORMAL));
  EXPECT_EQ(::GetPixel(dc.GetSafeHdc(), 0, 0), RGB(255, 0, 0));
  // Image 0 is clear here, so the white fill shows.
  EXPECT_EQ(::GetPixel(dc.GetSafeHdc(), 1, 0), RGB(255, 255, 255));
  COLORREF mixed = ::GetPixel(dc.GetSafeHdc(), 4, 0);
  // Red comes from the white alone: 255 * (255 - 128) / 255 = 127, with 2 allowed for rounding.
  // Green is 255 in both layers and stays exact.
  EXPECT_NEAR(GetRValue(mixed), 127, 2);
  EXPECT_EQ(GetGValue(mixed), 255);
  EXPECT_EQ(::GetPixel(dc.GetSafeHdc(), 5, 0), RGB(0, 0, 255));
  // Greyed: no colour of its own.
  EXPECT_TRUE(list.Draw(&dc, 0, CPoint(0, 2), ILD_BLEND50));
  COLORREF grey = ::GetPixel(dc.GetSafeHdc(), 1, 2);  // black of the picture, greyed
  EXPECT_EQ(GetRValue(grey), GetGValue(grey));
  EXPECT_EQ(GetGValue(grey), GetBValue(grey));
  EXPECT_GT(GetRValue(grey), 128);
  // The target has to leave the device context before its destructor deletes it.
  dc.SelectObject(old);

  // A picture without alpha is clear where it has the mask colour.
  CImageList masked;
  ASSERT_TRUE(masked.Create(4, 2, ILC_COLOR24, 1, 1));
  // Values are 0xRRGGBB with a zero top byte. Taken as alpha, that byte would make the whole
  // picture clear, so opacity must come from the mask colour instead.
  const uint32_t pixels[8] = {0xFF00FF, 0x0000FF, 0xFF00FF, 0x00FF00, 0, 0, 0, 0};
  CBitmap plain;
  ASSERT_TRUE(plain.CreateBitmap(4, 2, 1, 32, pixels));
  EXPECT_EQ(masked.Add(plain, RGB(255, 0, 255)), 0);
  masked.GetPixel(0, 0, 0, &alpha);
  EXPECT_EQ(alpha, 0);
  // 0x0000FF in the bitmap is blue, while a COLORREF keeps red in its low byte; a mix-up of the
  // two orders would return red.
  EXPECT_EQ(masked.GetPixel(0, 1, 0, &alpha), RGB(0, 0, 255));
  EXPECT_EQ(alpha, 255);
}

}  // namespace

// A button's BM_SETIMAGE bitmap is painted: centred for BS_BITMAP or without
// text, else before the text; clear pixels leave the face.
TEST_F(BitmapResources, PushButtonsPaintTheirBitmap) {
  CWnd parent;
  ASSERT_TRUE(parent.CreateEx(0, AFX_WND_CLASS, "p", WS_POPUP | WS_VISIBLE, 0, 0, 100, 40, nullptr, nullptr));
  HBITMAP image = Keep(AfxLoadBitmap(9001));
  ASSERT_NE(image, nullptr);
  struct Case {
    DWORD style;
    const char* text;
    // Centred, (24 - 4) / 2 = 10 across and (14 - 2) / 2 = 6 down, so the picture's rows are 6 and
    // 7 below. With text beside it, the picture moves left to 5.
    int x;  // where the 4 x 2 picture starts in a 24 x 14 button
  } cases[] = {
      {BS_PUSHBUTTON | BS_BITMAP, "Text", 10},
      {BS_AUTOCHECKBOX | BS_PUSHLIKE, "", 10},
      {BS_PUSHBUTTON, "Go", 5},
  };
  for (const Case& c : cases) {
    CButton button;
    ASSERT_TRUE(button.Create(c.text, WS_CHILD | WS_VISIBLE | c.style, CRect(0, 0, 24, 14), &parent, 7));
    // One bitmap serves all three buttons and belongs to the fixture, so destroying a button must
    // leave it alive.
    button.SetBitmap(image);
    // Paints the window into a new bitmap, which the test deletes once it is out of the device
    // context.
    HBITMAP pic = GdiRenderWindow(button.m_hWnd);
    ASSERT_NE(pic, nullptr);
    HDC dc = ::CreateCompatibleDC(nullptr);
    HGDIOBJ old = ::SelectObject(dc, pic);
    EXPECT_EQ(::GetPixel(dc, c.x, 6), RGB(255, 0, 0)) << c.style;
    EXPECT_EQ(::GetPixel(dc, c.x + 1, 6), ::GetSysColor(COLOR_BTNFACE)) << "clear: " << c.style;
    EXPECT_EQ(::GetPixel(dc, c.x + 3, 6), RGB(0, 0, 255)) << c.style;
    EXPECT_EQ(::GetPixel(dc, c.x + 1, 7), RGB(255, 255, 255)) << c.style;
    ::SelectObject(dc, old);
    ::DeleteDC(dc);
    ::DeleteObject(pic);
    // Each round reuses the same id and place, so the window goes before the next one is created.
    button.DestroyWindow();
  }
  parent.DestroyWindow();
}

// A bitmap static paints its STM_SETIMAGE bitmap at its top left.
TEST_F(BitmapResources, BitmapStaticsPaintTheirBitmap) {
  CWnd parent;
  ASSERT_TRUE(parent.CreateEx(0, AFX_WND_CLASS, "p", WS_POPUP | WS_VISIBLE, 0, 0, 100, 40, nullptr, nullptr));
  HBITMAP image = Keep(AfxLoadBitmap(9001));
  ASSERT_NE(image, nullptr);
  CStatic picture;
  // The static is larger than the picture, so position can be told: a centred picture would start
  // at (3, 4), not (0, 0).
  ASSERT_TRUE(picture.Create("", WS_CHILD | WS_VISIBLE | SS_BITMAP, CRect(0, 0, 10, 10), &parent, 8));
  picture.SetBitmap(image);
  HBITMAP pic = GdiRenderWindow(picture.m_hWnd);
  ASSERT_NE(pic, nullptr);
  HDC dc = ::CreateCompatibleDC(nullptr);
  HGDIOBJ old = ::SelectObject(dc, pic);
  EXPECT_EQ(::GetPixel(dc, 0, 0), RGB(255, 0, 0));
  EXPECT_EQ(::GetPixel(dc, 3, 0), RGB(0, 0, 255));
  EXPECT_EQ(::GetPixel(dc, 1, 1), RGB(255, 255, 255));
  ::SelectObject(dc, old);
  ::DeleteDC(dc);
  ::DeleteObject(pic);
  picture.DestroyWindow();
  parent.DestroyWindow();
}

namespace {

// 3 x 2 palette picture of 2-bit indices: red green blue / blue green red
// (its palette has a fourth entry, black).
const unsigned char kPalette3[] = {
    0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0x00, 0x00, 0x00, 0x0d, 0x49, 0x48, 0x44, 0x52, 0x00, 0x00, 0x00,
    0x03, 0x00, 0x00, 0x00, 0x02, 0x02, 0x03, 0x00, 0x00, 0x00, 0xe0, 0x1a, 0x8e, 0x89, 0x00, 0x00, 0x00, 0x0c, 0x50,
    0x4c, 0x54, 0x45, 0xff, 0x00, 0x00, 0x00, 0xff, 0x00, 0x00, 0x00, 0xff, 0x00, 0x00, 0x00, 0xfb, 0xbe, 0x46, 0xe4,
    0x00, 0x00, 0x00, 0x0c, 0x49, 0x44, 0x41, 0x54, 0x78, 0x9c, 0x63, 0x90, 0x60, 0x98, 0x00, 0x00, 0x00, 0xdc, 0x00,
    0xa9, 0x6c, 0xe7, 0xc0, 0x23, 0x00, 0x00, 0x00, 0x00, 0x49, 0x45, 0x4e, 0x44, 0xae, 0x42, 0x60, 0x82};
// 17 x 1 palette picture, pixel x has index x; colour i is (10 i, i, 255 - 10 i).
const unsigned char kPalette17[] = {
    0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0x00, 0x00, 0x00, 0x0d, 0x49, 0x48, 0x44, 0x52, 0x00, 0x00, 0x00,
    0x11, 0x00, 0x00, 0x00, 0x01, 0x08, 0x03, 0x00, 0x00, 0x00, 0x0f, 0x65, 0xb5, 0x53, 0x00, 0x00, 0x00, 0x33, 0x50,
    0x4c, 0x54, 0x45, 0x00, 0x00, 0xff, 0x0a, 0x01, 0xf5, 0x14, 0x02, 0xeb, 0x1e, 0x03, 0xe1, 0x28, 0x04, 0xd7, 0x32,
    0x05, 0xcd, 0x3c, 0x06, 0xc3, 0x46, 0x07, 0xb9, 0x50, 0x08, 0xaf, 0x5a, 0x09, 0xa5, 0x64, 0x0a, 0x9b, 0x6e, 0x0b,
    0x91, 0x78, 0x0c, 0x87, 0x82, 0x0d, 0x7d, 0x8c, 0x0e, 0x73, 0x96, 0x0f, 0x69, 0xa0, 0x10, 0x5f, 0x8f, 0x1c, 0x98,
    0x35, 0x00, 0x00, 0x00, 0x1a, 0x49, 0x44, 0x41, 0x54, 0x78, 0x9c, 0x63, 0x60, 0x60, 0x64, 0x62, 0x66, 0x61, 0x65,
    0x63, 0xe7, 0xe0, 0xe4, 0xe2, 0xe6, 0xe1, 0xe5, 0xe3, 0x17, 0x00, 0x00, 0x03, 0x42, 0x00, 0x89, 0x0d, 0x24, 0x0c,
    0x65, 0x00, 0x00, 0x00, 0x00, 0x49, 0x45, 0x4e, 0x44, 0xae, 0x42, 0x60, 0x82};

// Returns the packed bitmap, that is the header followed directly by colour table and pixel rows,
// or null when no such resource is found. The memory belongs to the resource and is not freed by
// the caller.
const BITMAPINFOHEADER* ResourceDib(UINT id) {
  HRSRC found = ::FindResource(nullptr, MAKEINTRESOURCE(id), RT_BITMAP);
  return found ? static_cast<const BITMAPINFOHEADER*>(::LockResource(::LoadResource(nullptr, found))) : nullptr;
}

}  // namespace

TEST(BitmapResourceData, PalettePicturesKeepTheirColoursAndOthersBecomeTrueColour) {
  AfxRegisterBitmap(9101, kPalette3, sizeof kPalette3);
  AfxRegisterBitmap(9102, kPalette17, sizeof kPalette17);
  AfxRegisterBitmap(9103, kPng, sizeof kPng);
  static const unsigned char junk[] = "no picture";
  AfxRegisterBitmap(9104, junk, sizeof junk);

  // Few colours: 4 bits a pixel, rows bottom-up and padded to 4 bytes.
  const BITMAPINFOHEADER* small = ResourceDib(9101);
  ASSERT_NE(small, nullptr);
  EXPECT_EQ(small->biWidth, 3);
  EXPECT_EQ(small->biHeight, 2);
  // Bitmaps have no common 2-bit format, so the indices are widened to 4 bits.
  EXPECT_EQ(small->biBitCount, 4);
  // The unused fourth entry is kept, which also fixes where the pixels begin.
  EXPECT_EQ(small->biClrUsed, 4u);
  auto* table = reinterpret_cast<const RGBQUAD*>(small + 1);
  EXPECT_EQ(table[0].rgbRed, 0xFF);
  EXPECT_EQ(table[2].rgbBlue, 0xFF);
  auto* bits = reinterpret_cast<const uint8_t*>(table + 4);
  // Two pixels share a byte, the left one in the high half: blue is index 2 and green 1, giving
  // 0x21. Red, index 0, and an unused half make the next byte 0x00.
  EXPECT_EQ(bits[0], 0x21) << "bottom row first: blue, green";
  EXPECT_EQ(bits[1], 0x00);
  // Three pixels need 12 bits, so 2 bytes, padded to 4; the second stored row therefore starts at
  // offset 4.
  EXPECT_EQ(bits[4], 0x01) << "top row: red, green";
  EXPECT_EQ(bits[5], 0x20);
  // 40 bytes of header, 16 of colours and 8 of rows make 64, so nothing trails the pixels.
  EXPECT_EQ(::SizeofResource(nullptr, ::FindResource(nullptr, MAKEINTRESOURCE(9101), RT_BITMAP)),
            sizeof(BITMAPINFOHEADER) + 4 * 4 + 2 * 4);

  const BITMAPINFOHEADER* wide = ResourceDib(9102);
  ASSERT_NE(wide, nullptr);
  // 17 colours are one more than 4 bits can index, so the next depth is used.
  EXPECT_EQ(wide->biBitCount, 8);
  EXPECT_EQ(wide->biClrUsed, 17u);
  auto* colours = reinterpret_cast<const RGBQUAD*>(wide + 1);
  // The last entry by the formula above: 10 * 16 = 160, 16, and 255 - 160 = 95.
  EXPECT_EQ(colours[16].rgbRed, 160);
  EXPECT_EQ(colours[16].rgbGreen, 16);
  EXPECT_EQ(colours[16].rgbBlue, 95);
  // Pixels start after 17 table entries, and with one byte a pixel, pixel 16 is byte 16.
  EXPECT_EQ(reinterpret_cast<const uint8_t*>(colours + 17)[16], 16);

  const BITMAPINFOHEADER* rgb = ResourceDib(9103);
  ASSERT_NE(rgb, nullptr);
  EXPECT_EQ(rgb->biBitCount, 24);
  EXPECT_EQ(rgb->biClrUsed, 0u);
  // Four pixels of 3 bytes fill 12 bytes, which needs no padding. With no colour table the rows
  // follow the header, and the second one stored is the top row.
  auto* top = reinterpret_cast<const uint8_t*>(rgb + 1) + 12;  // second stored row
  EXPECT_EQ(top[2], 0xFF) << "red, stored blue-green-red";
  EXPECT_EQ(top[0], 0x00);

  // A registered id whose data is no picture looks the same as an unknown id.
  EXPECT_EQ(ResourceDib(9104), nullptr);
  EXPECT_EQ(ResourceDib(9999), nullptr);
  // The id is known, but under another resource type it must not be found.
  EXPECT_EQ(::FindResource(nullptr, MAKEINTRESOURCE(9101), MAKEINTRESOURCE(14)), nullptr);
}

// A toolbar draws the picture of each button from the bitmap of its own
// id, centred on the button, greyed when the button is disabled; buttons
// without a picture keep the face.
TEST_F(BitmapResources, ToolbarsPaintThePicturesOfTheirBitmap) {
  // The separator takes index 1, so the buttons are 0, 2 and 3 while their pictures count 0, 1 and
  // none.
  AfxRegisterToolBar(9010, {101, 0, 102, 103});
  AfxRegisterBitmap(9010, kPng, sizeof kPng);  // two 2 x 2 pictures for three buttons
  auto* frame = new CFrameWnd;  // deletes itself with its window
  ASSERT_TRUE(frame->Create(nullptr, "f", WS_POPUP | WS_VISIBLE, CRect(0, 0, 200, 60)));
  CToolBar bar;
  ASSERT_TRUE(bar.Create(frame));
  ASSERT_TRUE(bar.LoadToolBar(9010));
  // Buttons of 10 x 8 with pictures of 2 x 2; the picture size must match the sheet for the strip
  // to be cut in the right places.
  bar.SetSizes(CSize(10, 8), CSize(2, 2));
  // Adds the disabled bit to the existing style; index 2 is the second button.
  bar.SetButtonStyle(2, bar.GetButtonStyle(2) | TBBS_DISABLED);
  bar.SetWindowPos(nullptr, 0, 0, 60, 12, SWP_NOZORDER);
  HBITMAP pic = GdiRenderWindow(bar.m_hWnd);
  ASSERT_NE(pic, nullptr);
  HDC dc = ::CreateCompatibleDC(nullptr);
  HGDIOBJ old = ::SelectObject(dc, pic);
  // Repeats the expected layout: one pixel of border, then centring. For a 10 x 8 item, 8 x 6
  // remain, so the picture starts 1 + 3 = 4 across and 1 + 2 = 3 down.
  auto origin = [&](int index) {
    CRect r;
    bar.GetItemRect(index, &r);
    r.DeflateRect(1, 1);
    return CPoint(r.left + (r.Width() - 2) / 2, r.top + (r.Height() - 2) / 2);
  };
  const CPoint first = origin(0), second = origin(2), third = origin(3);
  EXPECT_EQ(::GetPixel(dc, first.x, first.y), RGB(255, 0, 0));
  EXPECT_EQ(::GetPixel(dc, first.x + 1, first.y), ::GetSysColor(COLOR_BTNFACE));  // clear
  EXPECT_EQ(::GetPixel(dc, first.x, first.y + 1), RGB(0, 0, 255));
  // The second picture greyed: its blue as a light grey over the face.
  const COLORREF grey = ::GetPixel(dc, second.x + 1, second.y);
  for (int channel : {GetRValue(grey), GetGValue(grey), GetBValue(grey)}) EXPECT_GT(channel, 128);
  // Leaves room for a slight tint from blending, but not for a visible blue.
  EXPECT_LT(std::abs(GetRValue(grey) - GetBValue(grey)), 16);
  // The third button has no picture in the sheet.
  EXPECT_EQ(::GetPixel(dc, third.x, third.y), ::GetSysColor(COLOR_BTNFACE));
  ::SelectObject(dc, old);
  ::DeleteDC(dc);
  ::DeleteObject(pic);
  // The bar is destroyed while its parent window still exists; the frame follows and takes its own
  // object with it.
  bar.DestroyWindow();
  frame->DestroyWindow();
}
