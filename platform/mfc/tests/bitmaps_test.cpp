// Bitmap resources from PNG pictures, image lists drawn transparently, and
// buttons showing a bitmap.
#include <afxcmn.h>
#include <afxctlmsg.h>
#include <afxrescode.h>
#include <gdi/gdiextra.h>
#include <gtest/gtest.h>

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
  DIBSECTION ds{};
  if (::GetObject(bmp, sizeof ds, &ds) != (int)sizeof ds || !ds.dsBm.bmBits) return 0xDEADBEEF;
  ::GdiFlush();
  int row = ds.dsBmih.biHeight > 0 ? ds.dsBm.bmHeight - 1 - y : y;
  const uint8_t* p = static_cast<const uint8_t*>(ds.dsBm.bmBits) + (size_t)row * ds.dsBm.bmWidthBytes + x * 4;
  return (uint32_t)p[3] << 24 | p[2] << 16 | p[1] << 8 | p[0];
}

CSize SizeOf(HBITMAP bmp) {
  BITMAP bm{};
  ::GetObject(bmp, sizeof bm, &bm);
  return {bm.bmWidth, bm.bmHeight};
}

class BitmapResources : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    AfxRegisterBitmap(9001, kPng, sizeof kPng);
    AfxRegisterBitmap(9002, kPng, sizeof kPng, 2, 2);     // the right half of the sheet
    AfxRegisterBitmap(9003, kPng, 40);                     // cut short
    static const unsigned char junk[] = "not a picture at all, only text";
    AfxRegisterBitmap(9004, junk, sizeof junk);
    AfxRegisterBitmap(9005, kPng, sizeof kPng, 3, 5);     // beyond the sheet
  }
  void TearDown() override {
    for (HGDIOBJ o : made) ::DeleteObject(o);
  }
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
  EXPECT_EQ(Pixel(whole, 3, 1), 0xFFFF0000u);

  HBITMAP part = Keep(::LoadImage(nullptr, MAKEINTRESOURCE(9002), IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION));
  ASSERT_NE(part, nullptr);
  EXPECT_EQ(SizeOf(part), CSize(2, 2));
  EXPECT_EQ(Pixel(part, 0, 0) >> 24, 128u);
  EXPECT_EQ(Pixel(part, 0, 0) & 0xFFFFFF, 0x00FF00u);
  EXPECT_EQ(Pixel(part, 1, 0), 0xFF0000FFu);

  CBitmap bitmap;
  EXPECT_TRUE(bitmap.LoadBitmap(9001));
  EXPECT_EQ(SizeOf(bitmap), CSize(4, 2));
  EXPECT_NE(Keep(::LoadBitmap(nullptr, MAKEINTRESOURCE(9001))), nullptr);
}

TEST_F(BitmapResources, MissingOrBadPicturesLoadNothing) {
  EXPECT_EQ(AfxLoadBitmap(9999), nullptr);
  EXPECT_EQ(AfxLoadBitmap(9003), nullptr);
  EXPECT_EQ(AfxLoadBitmap(9004), nullptr);
  EXPECT_EQ(AfxLoadBitmap(9005), nullptr);
  EXPECT_EQ(::LoadBitmap(nullptr, "NAMED"), nullptr);
  EXPECT_EQ(::LoadImage(nullptr, MAKEINTRESOURCE(9001), IMAGE_ICON, 0, 0, 0), nullptr);
  CBitmap bitmap;
  EXPECT_FALSE(bitmap.LoadBitmap(9004));
}

TEST_F(BitmapResources, ImageListsSplitStripsAndDrawTransparently) {
  CImageList list;
  ASSERT_TRUE(list.Create(2, 2, ILC_COLOR32, 4, 4));
  HBITMAP sheet = Keep(AfxLoadBitmap(9001));
  EXPECT_EQ(list.Add(sheet, CLR_NONE), 0);
  EXPECT_EQ(list.GetImageCount(), 2);
  BYTE alpha = 0;
  EXPECT_EQ(list.GetPixel(1, 0, 0, &alpha), RGB(0, 255, 0));
  EXPECT_EQ(alpha, 128);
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
  EXPECT_FALSE(list.Draw(&dc, 7, CPoint(0, 0), ILD_NORMAL));
  EXPECT_EQ(::GetPixel(dc.GetSafeHdc(), 0, 0), RGB(255, 0, 0));
  EXPECT_EQ(::GetPixel(dc.GetSafeHdc(), 1, 0), RGB(255, 255, 255));
  COLORREF mixed = ::GetPixel(dc.GetSafeHdc(), 4, 0);
  EXPECT_NEAR(GetRValue(mixed), 127, 2);
  EXPECT_EQ(GetGValue(mixed), 255);
  EXPECT_EQ(::GetPixel(dc.GetSafeHdc(), 5, 0), RGB(0, 0, 255));
  // Greyed: no colour of its own.
  EXPECT_TRUE(list.Draw(&dc, 0, CPoint(0, 2), ILD_BLEND50));
  COLORREF grey = ::GetPixel(dc.GetSafeHdc(), 1, 2);  // black of the picture, greyed
  EXPECT_EQ(GetRValue(grey), GetGValue(grey));
  EXPECT_EQ(GetGValue(grey), GetBValue(grey));
  EXPECT_GT(GetRValue(grey), 128);
  dc.SelectObject(old);

  // A picture without alpha is clear where it has the mask colour.
  CImageList masked;
  ASSERT_TRUE(masked.Create(4, 2, ILC_COLOR24, 1, 1));
  const uint32_t pixels[8] = {0xFF00FF, 0x0000FF, 0xFF00FF, 0x00FF00, 0, 0, 0, 0};
  CBitmap plain;
  ASSERT_TRUE(plain.CreateBitmap(4, 2, 1, 32, pixels));
  EXPECT_EQ(masked.Add(plain, RGB(255, 0, 255)), 0);
  masked.GetPixel(0, 0, 0, &alpha);
  EXPECT_EQ(alpha, 0);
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
    int x;  // where the 4 x 2 picture starts in a 24 x 14 button
  } cases[] = {
      {BS_PUSHBUTTON | BS_BITMAP, "Text", 10},
      {BS_AUTOCHECKBOX | BS_PUSHLIKE, "", 10},
      {BS_PUSHBUTTON, "Go", 5},
  };
  for (const Case& c : cases) {
    CButton button;
    ASSERT_TRUE(button.Create(c.text, WS_CHILD | WS_VISIBLE | c.style, CRect(0, 0, 24, 14), &parent, 7));
    button.SetBitmap(image);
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
    button.DestroyWindow();
  }
  parent.DestroyWindow();
}
