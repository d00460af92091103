#include <fstream>

#include <gdi/gdiextra.h>

#include "fixture.h"

using namespace ctlbase;

namespace {
class Quiet : public LoadContext {
 public:
  bool Progress(const char*) override { return true; }
};
}  // namespace

TEST(JsonDocument, MalformedInputIsRefusedWithAReason) {
  const std::string cases[] = {
      "",
      "[]",
      "{\"pages\": []}",
      "{\"pages\": [{\"width\": 0, \"height\": 5}]}",
      "{\"pages\": [{\"width\": 5, \"height\": 5, \"entities\": [{\"type\": \"spline\"}]}]}",
      "{\"pages\": [{\"width\": 5, \"height\": 5, \"entities\": [{\"type\": \"line\", \"points\": [[0,0]]}]}]}",
      "{\"pages\": [{\"width\": 5, \"height\": 5, \"entities\": [{\"type\": \"arc\", \"center\": [0,0]}]}]}",
      "{\"pages\": [{\"width\": 5, \"height\": 5, \"entities\": [{\"type\": \"line\", \"color\": \"red\", "
      "\"points\": [[0,0],[1,1]]}]}]}",
      "{\"pages\": [{\"width\": 5, \"height\": 5, \"entities\": [{\"type\": \"image\", \"from\": [0,0], "
      "\"to\": [1,1], \"file\": \"nowhere.png\"}]}]}",
      "{\"pages\": [{\"width\": 5, \"height\": 5}], \"kind\": \"movie\"}",
      "{\"pages\": [{\"width\": 5, \"height\": 5}]",
      "{\"pages\": [{\"width\": 5, \"height\": 5}]} trailing",
      "{\"a\": \"\\ud800\"}",
      "{\"a\": 1e999}",
      std::string(200, '['),
  };
  for (const std::string& text : cases) {
    Document doc;
    Quiet q;
    std::string why;
    EXPECT_EQ(LoadJsonDocument(text, ".", q, doc, &why), PAN_ERR_BADFORMAT) << text;
    EXPECT_FALSE(why.empty()) << text;
  }
}

TEST(JsonDocument, TheExampleDocumentHasEverything) {
  std::ifstream f(std::string(NYX_SOURCE_DIR) + "/examples/plan.json");
  std::string text((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
  Document doc;
  Quiet q;
  std::string why;
  ASSERT_EQ(LoadJsonDocument(text, ".", q, doc, &why), PAN_ERR_NONE) << why;
  ASSERT_EQ(doc.pages.size(), 3u);
  const Page& site = doc.pages[0];
  EXPECT_EQ(site.extents.high.x, 200);
  ASSERT_EQ(site.layers.size(), 2u);
  EXPECT_TRUE(site.layers[1].noPrint);
  const Entity& wall = site.entities[1];
  EXPECT_EQ(wall.color, RGB(255, 0, 0));
  EXPECT_EQ(wall.layer, site.layers[0].id);
  EXPECT_EQ(wall.attributes.at("part"), "W-12");
  EXPECT_FALSE(doc.pages[1].layers[1].visible);
  EXPECT_FALSE(doc.pages[1].layers[2].thawed);
  EXPECT_EQ(doc.pages[2].strings.back(), "Walls are brick unless noted");
  EXPECT_EQ(doc.blocks.at(0).extents.high.x, 9);
  EXPECT_EQ(doc.bookmarks.at(1).name, u"Details");
  EXPECT_TRUE(doc.resources.at(0).missing);
  EXPECT_EQ(doc.insertion.units, 2);
}

TEST_F(EngineTest, PngOpensAsARasterDocumentWithItsPixelSize) {
  // A 30 x 20 image, left half red, right half blue, written through gdi.
  Canvas img(30, 20);
  RECT left{0, 0, 15, 20}, right{15, 0, 30, 20};
  HBRUSH red = CreateSolidBrush(RGB(255, 0, 0)), blue = CreateSolidBrush(RGB(0, 0, 255));
  FillRect(img.dc(), &left, red);
  FillRect(img.dc(), &right, blue);
  DeleteObject(red);
  DeleteObject(blue);
  ASSERT_TRUE(GdiSaveBitmapPng(img.bitmap(), "halves.png"));

  Send(PAN_CTLM_SETFILE, 0xFFFF, "halves.png");
  ASSERT_EQ(PAN_GetCtlErrorCode(), 0);
  PAN_CtlFileInfo fi{};
  Send(PAN_CTLM_GETFILE, 0, &fi);
  EXPECT_EQ(fi.nType, PAN_KIND_RASTER);
  EXPECT_EQ(fi.Coords.max.x, 30);
  EXPECT_EQ(fi.Coords.max.y, 20);
  EXPECT_GT(fi.nColorDepth, 0);
  EXPECT_EQ(fi.nPages, 1);
  EXPECT_STREQ(fi.szFile, "halves.png");

  // Rendered at twice its size the halves stay where they were.
  Canvas out(60, 40);
  PAN_CtlRenderOptions ro{};
  ro.hDC = out.dc();
  ro.dwFlags = PAN_RENDER_BACKGROUND;
  ro.rcDest = {0, 0, 60, 40};
  ro.Range = {{0, 0, 0}, {30, 20, 0}};
  Send(PAN_CTLM_RENDERONTODC, 0, &ro);
  EXPECT_EQ(out.Pixel(5, 5), 0xFF0000u);
  EXPECT_EQ(out.Pixel(55, 35), 0x0000FFu);
  // Inverted by the image option.
  Send(PAN_CTLM_SETIMAGEEX, 2, LPARAM(1));
  Send(PAN_CTLM_RENDERONTODC, 0, &ro);
  EXPECT_EQ(out.Pixel(5, 5), 0x00FFFFu);
}
