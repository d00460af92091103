// The toolbar pictures: bitmap resources of the image table at both sizes,
// the drop-down strips, and the shared image list drawn into a picture.
#include <NyxCmdDefs.h>
#include <NyxToolbarImages.h>
#include <gdi/gdiextra.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <vector>

namespace {

struct Loaded {
  HBITMAP bmp = nullptr;
  ~Loaded() {
    if (bmp) ::DeleteObject(bmp);
  }
};

CSize SizeOf(HBITMAP bmp) {
  BITMAP bm{};
  ::GetObject(bmp, sizeof bm, &bm);
  return {bm.bmWidth, bm.bmHeight};
}

// 0xAARRGGBB of a pixel of a 32-bit DIB section.
uint32_t Pixel(HBITMAP bmp, int x, int y) {
  DIBSECTION ds{};
  if (::GetObject(bmp, sizeof ds, &ds) != (int)sizeof ds) return 0;
  int row = ds.dsBmih.biHeight > 0 ? ds.dsBm.bmHeight - 1 - y : y;
  const uint8_t* p = static_cast<const uint8_t*>(ds.dsBm.bmBits) + (size_t)row * ds.dsBm.bmWidthBytes + x * 4;
  return (uint32_t)p[3] << 24 | p[2] << 16 | p[1] << 8 | p[0];
}

TEST(ToolbarPictures, BitmapResourcesOfBothSizes) {
  NyxRegisterBitmaps();
  const struct {
    UINT id;
    int cy;
    CSize size;
  } cases[] = {
      {57601, 0, {24, 24}},          {57601, 24, {24, 24}},         {57601, 16, {16, 16}},
      {nyxres::kBitmapTools, 0, {240, 24}}, {nyxres::kBitmapPdf, 16, {304, 16}}, {nyxres::kBitmapColors, 24, {384, 24}},
      {nyxres::kBitmapLineStyles, 0, {560, 16}}, {nyxres::kBitmapLineWidths, 0, {480, 16}},
      {nyxres::kBitmapArrows, 0, {384, 16}},
  };
  for (const auto& c : cases) {
    Loaded l{(HBITMAP)::LoadImage(nullptr, MAKEINTRESOURCE(c.id), IMAGE_BITMAP, 0, c.cy, LR_CREATEDIBSECTION)};
    ASSERT_NE(l.bmp, nullptr) << c.id;
    EXPECT_EQ(SizeOf(l.bmp), c.size) << c.id << " at " << c.cy;
  }
  EXPECT_EQ(::LoadImage(nullptr, MAKEINTRESOURCE(4242), IMAGE_BITMAP, 0, 0, 0), nullptr);

  // The open picture: a yellow folder, clear in its corner.
  Loaded open{AfxLoadBitmap(57601)};
  uint32_t folder = Pixel(open.bmp, 12, 15);
  EXPECT_GT(folder >> 24, 240u);
  EXPECT_GT((folder >> 16) & 0xFF, 220u);
  EXPECT_GT((folder >> 8) & 0xFF, 180u);
  EXPECT_LT(folder & 0xFF, 170u);
  EXPECT_EQ(Pixel(open.bmp, 0, 0) >> 24, 0u);
  // Swatch 2 of the colour strip is red.
  Loaded colours{AfxLoadBitmap(nyxres::kBitmapColors)};
  uint32_t red = Pixel(colours.bmp, 2 * 24 + 12, 12);
  EXPECT_GT((red >> 16) & 0xFF, 240u);
  EXPECT_LT((red >> 8) & 0xFF, 20u);
  EXPECT_LT(red & 0xFF, 20u);
}

TEST(ToolbarPictures, SharedImageListDrawsEveryCommand) {
  CImageList images;
  ASSERT_TRUE(NyxLoadToolbarImages(images, 24));
  ASSERT_EQ(images.GetImageCount(), GetToolbarImageTotal());
  CImageList small;
  ASSERT_TRUE(NyxLoadToolbarImages(small, 16));
  EXPECT_EQ(small.GetIconSize(), CSize(16, 16));

  // Every image shows something, and no two single pictures are the same.
  int n = 0;
  const NyxToolbarImageEntry* table = GetToolbarImageTable(&n);
  std::set<std::vector<COLORREF>> seen;
  for (int i = 0, index = 0; i < n; index += table[i].count, ++i) {
    std::vector<COLORREF> opaque;
    for (int y = 0; y < 24; ++y)
      for (int x = 0; x < 24; ++x) {
        BYTE a = 0;
        COLORREF c = images.GetPixel(index, x, y, &a);
        if (a > 128) opaque.push_back(c | (y * 24 + x) << 24);
      }
    EXPECT_GT(opaque.size(), 20u) << "bitmap " << table[i].bitmap;
    if (table[i].count == 1) EXPECT_TRUE(seen.insert(opaque).second) << "bitmap " << table[i].bitmap;
  }

  // The whole list drawn in rows over a toolbar face, for a person to look at.
  const int columns = 20, rows = (images.GetImageCount() + columns - 1) / columns;
  CDC dc;
  ASSERT_TRUE(dc.CreateCompatibleDC(nullptr));
  CBitmap sheet;
  ASSERT_TRUE(sheet.CreateBitmap(columns * 28, rows * 28, 1, 32, nullptr));
  CBitmap* old = dc.SelectObject(&sheet);
  dc.FillSolidRect(0, 0, columns * 28, rows * 28, RGB(236, 233, 216));
  for (int i = 0; i < images.GetImageCount(); ++i)
    ASSERT_TRUE(images.Draw(&dc, i, CPoint(2 + (i % columns) * 28, 2 + (i / columns) * 28), ILD_NORMAL));
  // The face shows around the pictures, the open folder is drawn.
  EXPECT_EQ(::GetPixel(dc.GetSafeHdc(), 0, 0), RGB(236, 233, 216));
  EXPECT_EQ(::GetPixel(dc.GetSafeHdc(), 2, 2), RGB(236, 233, 216));
  COLORREF folder = ::GetPixel(dc.GetSafeHdc(), 2 + 12, 2 + 15);
  EXPECT_GT(GetRValue(folder), 220);
  EXPECT_LT(GetBValue(folder), 170);
  dc.SelectObject(old);
  std::filesystem::path out = std::filesystem::path(NYX_TEST_WORK_DIR) / "toolbar-images.png";
  EXPECT_TRUE(GdiSaveBitmapPng(sheet, out.c_str()));
}

}  // namespace
