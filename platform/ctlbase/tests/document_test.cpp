/*
 * Checks how documents get into the engine and how their records behave once there. The JSON and
 * raster cases call the loaders directly and compare error codes and fields, while the EngineTest
 * cases go through control messages and read the outcome from PAN_GetCtlErrorCode, filled
 * structures or rendered pixels. Input files are written to the working directory under relative
 * names and then opened by the same names, so writing has to come first. The EntityRecord cases
 * copy records and edit the copy to show that the source keeps its values.
 */
#include <fstream>

#include <gdi/gdiextra.h>

#include "fixture.h"

using namespace ctlbase;

TEST(JsonDocument, MalformedInputIsRefusedWithAReason) {
  // Some entries are broken as JSON (a missing closing brace, text after the end, a lone
  // surrogate, a number beyond the range of a double, 200 unclosed brackets). Others parse but
  // describe no usable document, such as an empty page list, a page of width 0, a line with a
  // single point or an unknown entity type. Both sorts must give the same error code.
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
    // Document and reason are new in each round, so a reason left by an earlier case cannot
    // satisfy the check that one was given.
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
  // An assertion rather than an expectation, because the checks below index pages 0 to 2.
  ASSERT_EQ(doc.pages.size(), 3u);
  const Page& site = doc.pages[0];
  EXPECT_EQ(site.extents.high.x, 200);
  ASSERT_EQ(site.layers.size(), 2u);
  EXPECT_TRUE(site.layers[1].noPrint);
  const Entity& wall = site.entities[1];
  EXPECT_EQ(wall.color, RGB(255, 0, 0));
  // An entity refers to its layer by the layer's id, not by its position in the page's list.
  EXPECT_EQ(wall.layer, site.layers[0].id);
  // The cast must name the stored type exactly: any_cast throws for an attribute holding anything
  // but a std::string, and at() throws when the key is absent.
  EXPECT_EQ(boost::any_cast<std::string>(wall.attributes.at("part")), "W-12");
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
  // A RECT excludes its right and bottom edges, so 0 to 15 and 15 to 30 cover the 30 columns
  // without a gap or an overlap.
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
  // The range is the whole 30 x 20 page and the target is 60 x 40, so one image pixel becomes 2 x
  // 2. Canvas pixel (5, 5) shows image column 2, in the red half, and (55, 35) shows column 27, in
  // the blue half.
  ro.Range = {{0, 0, 0}, {30, 20, 0}};
  Send(PAN_CTLM_RENDERONTODC, 0, &ro);
  // Pixel gives 0xRRGGBB, unlike the COLORREF that RGB() builds, which has red in its lowest byte.
  EXPECT_EQ(out.Pixel(5, 5), 0xFF0000u);
  EXPECT_EQ(out.Pixel(55, 35), 0x0000FFu);
  // Inverted by the image option.
  Send(PAN_CTLM_SETIMAGEEX, 2, LPARAM(1));
  Send(PAN_CTLM_RENDERONTODC, 0, &ro);
  // Red 0xFF0000 with every channel inverted is 0x00FFFF.
  EXPECT_EQ(out.Pixel(5, 5), 0x00FFFFu);
}

TEST_F(EngineTest, RasterRowsRunDownInTheViewZoomedAndPanned) {
  // A 40 x 30 white image with a red block at columns 28-35, rows 4-9
  // (counted from the top).
  Canvas img(40, 30);
  RECT all{0, 0, 40, 30}, block{28, 4, 36, 10};
  HBRUSH white = CreateSolidBrush(RGB(255, 255, 255)), red = CreateSolidBrush(RGB(255, 0, 0));
  FillRect(img.dc(), &all, white);
  FillRect(img.dc(), &block, red);
  DeleteObject(white);
  DeleteObject(red);
  ASSERT_TRUE(GdiSaveBitmapPng(img.bitmap(), "block.png"));
  Send(PAN_CTLM_SETFILE, 0xFFFF, "block.png");
  ASSERT_EQ(PAN_GetCtlErrorCode(), 0);
  ShowWindow(hwnd, SW_SHOWNA);

  // The window's own paint, read back at a client pixel.
  auto painted = [&](int x, int y) {
    HBITMAP shot = GdiRenderWindow(hwnd);
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, shot);
    COLORREF c = GetPixel(dc, x, y);
    // The bitmap has to be out of the device context before it is deleted, since GDI does not
    // delete a bitmap that is still selected.
    SelectObject(dc, old);
    DeleteDC(dc);
    DeleteObject(shot);
    return c;
  };
  auto toClient = [&](double x, double y) {
    tagPAN_Point p{x, y, 0};
    // The message converts in place: the point goes in with world coordinates and comes back with
    // client ones.
    Send(PAN_CTLM_WORLDTOCLIENT, 0, &p);
    return p;
  };

  // Zoomed on the top right quarter (rows 0-15), then panned by half a view
  // to the left and down: the block's centre (column 32, row 7) stays red
  // wherever the mapping puts it, and the top of the view is the smaller row.
  struct Case {
    tagPAN_Rect view;
  } cases[] = {
      {{{20, 0, 0}, {40, 15, 0}}},
      {{{14, 3, 0}, {34, 18, 0}}},
      {{{28, 4, 0}, {36, 10, 0}}},
  };
  for (const auto& c : cases) {
    tagPAN_Rect view = c.view;
    Send(PAN_CTLM_SETVIEWEXTENTS, 0, &view);
    tagPAN_Point centre = toClient(32, 7);
    EXPECT_EQ(painted(int(centre.x), int(centre.y)), RGB(255, 0, 0)) << view.min.x << "," << view.min.y;
    // Rows below the block (row 12) are white and lower on the screen.
    tagPAN_Point below = toClient(32, 12);
    EXPECT_GT(below.y, centre.y);
    // The third view asks for rows 4 to 10, so row 12 can fall below the window. Its colour is
    // read back just when the point lands on client rows 0 to 99.
    if (below.y >= 0 && below.y < 100) {
      EXPECT_EQ(painted(int(below.x), int(below.y)), RGB(255, 255, 255));
    }
    tagPAN_Point corner{0, 0, 0};
    Send(PAN_CTLM_CLIENTTOWORLD, 0, &corner);
    tagPAN_Rect shown{};
    Send(PAN_CTLM_GETVIEWEXTENTS, 0, &shown);
    // The client origin must show the smallest row of the view, which fails if y is flipped. It is
    // compared with the view read back, not the one requested, so an engine that adjusts the view
    // to the window's shape still passes.
    EXPECT_NEAR(corner.y, shown.min.y, 1e-6);
  }

  // Scrolling down moves the view towards the rows further down.
  tagPAN_Rect view{{20, 0, 0}, {40, 10, 0}}, after{};
  Send(PAN_CTLM_SETVIEWEXTENTS, 0, &view);
  // Read back before scrolling, so that the comparison starts from the view actually in force.
  Send(PAN_CTLM_GETVIEWEXTENTS, 0, &view);
  Send(PAN_CTLM_VSCROLL, SB_LINEDOWN);
  Send(PAN_CTLM_GETVIEWEXTENTS, 0, &after);
  EXPECT_GT(after.min.y, view.min.y);
  Send(PAN_CTLM_VSCROLL, SB_TOP);
  Send(PAN_CTLM_GETVIEWEXTENTS, 0, &after);
  EXPECT_NEAR(after.min.y, 0, 1e-6);
  // The window's scroll messages (a scroll bar, the wheel of a view) do
  // the same.
  SendMessageA(hwnd, WM_VSCROLL, SB_LINEDOWN, 0);
  Send(PAN_CTLM_GETVIEWEXTENTS, 0, &after);
  EXPECT_GT(after.min.y, 0.5);
  // SB_LINEDOWN has the same value as SB_LINERIGHT, so on the horizontal bar it scrolls right. The
  // variable after still holds the view from before this message and serves as the starting point.
  SendMessageA(hwnd, WM_HSCROLL, SB_LINEDOWN, 0);
  tagPAN_Rect across{};
  Send(PAN_CTLM_GETVIEWEXTENTS, 0, &across);
  EXPECT_GT(across.min.x, after.min.x);
}

#include <cstdio>

#include <jpeglib.h>

TEST(RasterReaders, JpegAndDamagedImages) {
  // A 16 x 8 JPEG, red on the left, blue on the right.
  {
    FILE* f = std::fopen("halves.jpg", "wb");
    ASSERT_NE(f, nullptr);
    jpeg_compress_struct c;
    jpeg_error_mgr err;
    // The error manager must be set before the compressor is created, and must live as long as it.
    // The standard one ends the process on a fatal error.
    c.err = jpeg_std_error(&err);
    jpeg_create_compress(&c);
    jpeg_stdio_dest(&c, f);
    c.image_width = 16;
    c.image_height = 8;
    c.input_components = 3;
    c.in_color_space = JCS_RGB;
    // The defaults depend on the input colour space, so this call has to follow the assignment of
    // in_color_space.
    jpeg_set_defaults(&c);
    jpeg_set_quality(&c, 100, TRUE);
    jpeg_start_compress(&c, TRUE);
    unsigned char row[16 * 3];
    for (int x = 0; x < 16; ++x) {
      row[x * 3] = x < 8 ? 255 : 0;
      row[x * 3 + 1] = 0;
      row[x * 3 + 2] = x < 8 ? 0 : 255;
    }
    // jpeg_write_scanlines advances next_scanline, which ends the loop after 8 passes. The same
    // row is written each time.
    while (c.next_scanline < c.image_height) {
      JSAMPROW p = row;
      jpeg_write_scanlines(&c, &p, 1);
    }
    jpeg_finish_compress(&c);
    jpeg_destroy_compress(&c);
    // libjpeg's stdio destination leaves the file open. It is closed after jpeg_finish_compress
    // has written the remaining data, and before the reader opens it.
    std::fclose(f);
  }
  Raster r;
  ASSERT_EQ(LoadJpegRaster("halves.jpg", r), PAN_ERR_NONE);
  EXPECT_EQ(r.width, 16);
  EXPECT_EQ(r.height, 8);
  EXPECT_EQ(r.bitsPerPixel, 24);
  // Rows are 16 pixels wide, so index 8 * 2 + 1 = 17 is row 1, column 1, and 8 * 2 + 14 = 30 is
  // row 1, column 14. JPEG is lossy even at quality 100, hence a threshold of 200 instead of
  // exactly 255.
  EXPECT_GT((r.pixels[8 * 2 + 1] >> 16) & 0xFF, 200u);  // red channel on the left
  EXPECT_GT(r.pixels[8 * 2 + 14] & 0xFF, 200u);         // blue channel on the right

  // Cut files and wrong signatures are refused, not read past their end.
  std::ifstream in("halves.jpg", std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::ofstream("cut.jpg", std::ios::binary) << bytes.substr(0, bytes.size() / 2);
  // The explicit length of 16 keeps the embedded zero bytes, at which a plain C string would end:
  // 8 bytes of signature, 4 of chunk length and 4 of chunk name. The 13 bytes the header announces
  // do not follow.
  std::ofstream("cut.png", std::ios::binary) << std::string("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR", 16);
  std::ofstream("fake.png", std::ios::binary) << "GIF89a";
  Raster x;
  EXPECT_EQ(LoadJpegRaster("cut.jpg", x), PAN_ERR_BADFORMAT);
  EXPECT_EQ(LoadPngRaster("cut.png", x), PAN_ERR_BADFORMAT);
  EXPECT_EQ(LoadPngRaster("fake.png", x), PAN_ERR_BADFORMAT);
  // A file that does not exist has its own error code, apart from one that cannot be decoded.
  EXPECT_EQ(LoadPngRaster("none.png", x), PAN_ERR_FILENOTFOUND);
}

TEST_F(EngineTest, FileTypeGivesTheKindAndThePlaceInTheFormatList) {
  Canvas img(4, 4);
  ASSERT_TRUE(GdiSaveBitmapPng(img.bitmap(), "dot.png"));
  std::ofstream("letter.json") << R"({"kind": "document", "pages": [{"width": 1, "height": 1}]})";
  std::ofstream("plan.json") << R"({"pages": [{"width": 1, "height": 1}]})";

  PAN_CtlFileFmtList list{};
  Send(PAN_CTLM_GETFILEFMTS, 0, &list);
  ASSERT_GE(list.nFormats, 3);
  ASSERT_NE(list.hFormats, nullptr);
  // The pointer is valid until GlobalUnlock, so formatOf must not be called after that. The caller
  // also frees the handle.
  auto* fmts = static_cast<const PAN_CtlFileFmt*>(GlobalLock(list.hFormats));
  auto formatOf = [&](const char* path) {
    LRESULT type = Send(PAN_CTLM_GETFILETYPE, 0, path);
    // The answer packs two values: the low 16 bits are the kind, the bits above them the index in
    // the format list. An index outside the list yields an empty description, so the comparison
    // fails instead of reading past the array.
    size_t index = size_t(type >> 16);
    return std::make_pair(int(type & 0xFFFF), index < list.nFormats ? std::string(fmts[index].szDesc) : "");
  };
  EXPECT_EQ(formatOf("dot.png"), std::make_pair(PAN_KIND_RASTER, std::string("Portable Network Graphics")));
  EXPECT_EQ(formatOf("letter.json"), std::make_pair(PAN_KIND_DOCUMENT, std::string("Nyx JSON document")));
  // Both JSON files share one format entry but differ in kind, so the kind comes from the content.
  // Without a "kind" member the file counts as a vector drawing.
  EXPECT_EQ(formatOf("plan.json"), std::make_pair(PAN_KIND_VECTOR, std::string("Nyx JSON document")));
  GlobalUnlock(list.hFormats);
  GlobalFree(list.hFormats);

  PAN_CtlTransform t{};
  Send(PAN_CTLM_GETTRANSFORM, PAN_TRANSFORM_VIEW, &t);
  EXPECT_EQ(PAN_GetCtlErrorCode(), 0);
  EXPECT_EQ(t.Matrix.m[0][0], 1);
  EXPECT_EQ(t.Matrix.m[3][3], 1);
  EXPECT_EQ(t.Matrix.unit, 1);
}

TEST(EntityRecord, TextAndPatternsAreKeptApartAndCopiedWithTheirEntity) {
  auto doc = DocumentBuilder().AddPage(100, 100).AddLine(0, 0, 10, 10).AddText(5, 5, 2, "Door").Build();
  // Taken by value, so the edits to line below leave the document's entity alone, while text
  // refers into the document that doc keeps alive.
  Entity line = doc->pages[0].entities[0];
  const Entity& text = doc->pages[0].entities[1];
  // An entity without text reads the defaults a text starts from.
  EXPECT_TRUE(line.Text().text.empty());
  EXPECT_EQ(line.Text().widthFactor, 1);
  EXPECT_EQ(line.Text().fontCharset, 1);
  EXPECT_EQ(text.Text().text, "Door");
  EXPECT_EQ(text.Text().height, 2);
  // A copy has its own text, dashes and rings.
  Entity copy = text;
  copy.EditText().text = "Window";
  copy.EditText().widthFactor = 0.5;
  EXPECT_EQ(text.Text().text, "Door");
  EXPECT_EQ(text.Text().widthFactor, 1);
  line.EditDashPattern().dashes = {4, -2};
  // Copied after the dashes were set, so both records start with {4, -2} and doubling the copy's
  // must leave the first as it was.
  Entity dashed = line;
  for (double& d : dashed.EditDashPattern().dashes) d *= 2;
  EXPECT_EQ(line.DashPattern().dashes, (std::vector<double>{4, -2}));
  EXPECT_EQ(dashed.DashPattern().dashes, (std::vector<double>{8, -4}));
  EXPECT_TRUE(text.DashPattern().dashes.empty());  // continuous
  dashed.rings.push_back(3);
  dashed.rings.push_back(4);
  EXPECT_EQ(dashed.rings.size(), 2u);
  EXPECT_EQ(dashed.rings[1], 4u);
  EXPECT_TRUE(line.rings.empty());
  for (uint32_t& n : dashed.rings) n *= 2;
  EXPECT_EQ(dashed.rings.get(), (std::vector<uint32_t>{6, 8}));
  dashed.rings = std::vector<uint32_t>{};
  EXPECT_TRUE(dashed.rings.empty());
  for (uint32_t& n : dashed.rings) n = 1;  // nothing to walk
  // So has its content: a copy that shows another raster leaves the first's.
  auto raster = std::make_shared<Raster>();
  Entity image;
  image.type = EntityType::Image;
  image.EditContent().image = raster;
  Entity other = image;
  // Clearing the copy's image must not clear the first one's.
  other.EditContent().image = nullptr;
  EXPECT_EQ(image.Content().image, raster);
  EXPECT_EQ(line.Content().image, nullptr);
  EXPECT_EQ(line.Content().viewport, nullptr);
}

TEST(EntityRecord, SourcesKeepTheirDetailApart) {
  EntitySource line;
  line.linetype = "BYLAYER";
  EXPECT_TRUE(line.Detail().block.empty());
  EXPECT_TRUE(line.Detail().attribs.empty());
  EXPECT_EQ(line.Detail().frame, nullptr);
  // Copied while line has no detail yet, so the first edit has to give insert its own without line
  // gaining any.
  EntitySource insert = line;
  insert.EditDetail().block = "MARK";
  insert.EditDetail().attribs = {{"TAG", "A-1"}};
  EntitySource copy = insert;
  copy.EditDetail().attribs[0].second = "A-2";
  EXPECT_EQ(insert.Detail().attribs[0].second, "A-1");
  EXPECT_EQ(copy.Detail().block, "MARK");
  EXPECT_TRUE(line.Detail().block.empty());
  // Linetype names are shared by the sources that copy them.
  EXPECT_EQ(copy.linetype.str(), "BYLAYER");
  // Comparing addresses shows that one string object is shared, not merely equal text, even after
  // two copies (line to insert to copy).
  EXPECT_EQ(&copy.linetype.str(), &line.linetype.str());
  EXPECT_TRUE(EntitySource().linetype.empty());
}
