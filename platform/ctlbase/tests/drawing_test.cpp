// Drawing documents through the drawing library: the example and corpus
// drawings open, paint and close; damaged files fail cleanly; layers, pages
// and viewports, true colours, plot flags and views; hostile geometry stays
// bounded.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

#include <gdi/gdiextra.h>

#include "drawing/sources.h"
#include "drawing_fixture.h"
#include "ink_compare.h"

namespace fs = std::filesystem;
using namespace drawtest;

TEST_F(DrawingTest, ExampleOpensWithPagesLayersAndViewport) {
  ASSERT_EQ(OpenFile(kExample.string()), PAN_ERR_NONE);
  PAN_CtlFileInfo fi{};
  Send(PAN_CTLM_GETFILE, 0, &fi);
  EXPECT_EQ(fi.nType, PAN_KIND_VECTOR);
  EXPECT_STREQ(fi.szDesc, "DXF drawing");
  EXPECT_EQ(fi.nPages, 2);  // model space, then the paper space

  // The layer list gives the drawing's layers with their colours.
  int count = int(Send(PAN_CTLM_GETLAYERSTATE, 0, LPARAM(0)));
  ASSERT_GE(count, 6);
  std::vector<PAN_LAYER> layers(static_cast<size_t>(count));
  ASSERT_EQ(Send(PAN_CTLM_GETLAYERSTATE, WPARAM(count), layers.data()), count);
  std::map<std::string, uint32_t> colors;
  for (const auto& l : layers) colors[l.szName] = l.dwColor;
  EXPECT_EQ(colors["WALLS"], RGB(255, 0, 0));
  EXPECT_EQ(colors["DOORS"], RGB(0, 0, 255));
  EXPECT_EQ(colors["TEXT"], RGB(0, 255, 0));

  // Walls are red; switched off, they leave the picture.
  Canvas c(300, 300);
  Render(c, 300, 300);
  int red = Count(c, 300, 300, 0xFF0000);
  EXPECT_GT(red, 200);
  EXPECT_GT(Count(c, 300, 300, 0x0000FF), 20);  // the doors: inserts of a block on a blue layer
  for (auto& l : layers)
    if (std::string(l.szName) == "WALLS") l.nState = 0;
  Send(PAN_CTLM_SETLAYERSTATE, WPARAM(count), layers.data());
  Render(c, 300, 300);
  EXPECT_LT(Count(c, 300, 300, 0xFF0000), red / 10);  // the red text on layer TEXT stays
  EXPECT_GT(Count(c, 300, 300, 0x0000FF), 20);

  // The texts of the drawing are its strings.
  int strings = int(Send(PAN_CTLM_GETSTRING, WPARAM(-1), LPARAM(0)));
  std::vector<std::string> texts;
  for (int i = 0; i < strings; ++i) {
    char buf[MAX_PATH] = {};
    Send(PAN_CTLM_GETSTRING, WPARAM(i), buf);
    texts.push_back(buf);
  }
  EXPECT_NE(std::find(texts.begin(), texts.end(), "SITE PLAN"), texts.end());

  // Page 2 shows model space through its viewport: the walls again, smaller.
  Send(PAN_CTLM_SETPAGE, 2, 0);
  ASSERT_EQ(PAN_GetCtlErrorCode(), PAN_ERR_NONE);
  Render(c, 300, 300);
  int onSheet = Count(c, 300, 300, 0xFF0000);
  EXPECT_GT(onSheet, 100);
  EXPECT_LT(onSheet, red * 2);
}

TEST_F(DrawingTest, MissingLibraryIsAnErrorAndAnEmptyWindow) {
  ctlbase::test::SetDrawingLibrary("/nonexistent/dwgacc.dll");
  EXPECT_EQ(OpenFile(kExample.string()), PAN_ERR_NOTLOADED);
  EXPECT_FALSE(HasDocument());
  ctlbase::test::SetDrawingLibrary(nullptr);
  EXPECT_EQ(OpenFile(kExample.string()), PAN_ERR_NONE);
  EXPECT_TRUE(HasDocument());
}

// Coordinates far out or not numbers, a huge polyline, a block inserting
// itself and a large array: the drawing opens and paints in bounded work.
TEST_F(DrawingTest, HostileGeometryStaysBounded) {
  std::ostringstream big;
  big << "0\nPOLYLINE\n8\n0\n66\n1\n10\n0\n20\n0\n30\n0\n";
  for (int i = 0; i < 1000000; ++i) big << "0\nVERTEX\n8\n0\n10\n" << (i % 1000) << "\n20\n" << (i / 1000) << "\n30\n0\n";
  big << "0\nSEQEND\n8\n0\n";
  std::string self =
      "0\nBLOCK\n8\n0\n2\nSELF\n70\n0\n10\n0\n20\n0\n30\n0\n" + Line("0", 0, 0, 1, 1) +
      "0\nINSERT\n8\n0\n2\nSELF\n10\n1\n20\n1\n30\n0\n0\nENDBLK\n8\n0\n"
      "0\nBLOCK\n8\n0\n2\nA\n70\n0\n10\n0\n20\n0\n30\n0\n0\nINSERT\n8\n0\n2\nB\n10\n0\n20\n0\n30\n0\n0\nENDBLK\n8\n0\n"
      "0\nBLOCK\n8\n0\n2\nB\n70\n0\n10\n0\n20\n0\n30\n0\n0\nINSERT\n8\n0\n2\nA\n10\n0\n20\n0\n30\n0\n0\nENDBLK\n8\n0\n";
  std::string entities = Line("0", 0, 0, 1e300, 1e300) + Line("0", 0, 0, 10, 10) +
                         "0\nCIRCLE\n8\n0\n10\nnan\n20\n0\n30\n0\n40\n1e300\n" +
                         "0\nINSERT\n8\n0\n2\nSELF\n10\n0\n20\n0\n30\n0\n" +
                         "0\nINSERT\n8\n0\n2\nA\n10\n0\n20\n0\n30\n0\n" +
                         "0\nINSERT\n8\n0\n2\nSELF\n10\n0\n20\n0\n30\n0\n70\n30000\n71\n30000\n44\n1\n45\n1\n" +
                         big.str();
  fs::path p = Temp("hostile.dxf");
  WriteAll(p, Dxf({{"0", 7}}, entities, self));
  ASSERT_EQ(OpenFile(p.string()), PAN_ERR_NONE);
  PAN_CtlFileInfo fi{};
  Send(PAN_CTLM_GETFILE, 0, &fi);
  // The far line and the bad circle stay out of the extents.
  EXPECT_LT(fi.Coords.max.x, 1e4);
  Canvas c(200, 200);
  Render(c, 200, 200);
  EXPECT_GT(Count(c, 200, 200, 0x000000), 100);
}

// What each entity came from: one source a handle, whichever order the
// file gives its handles in (rising, falling, or one handle twice, which
// names one entity).
TEST_F(DrawingTest, EntitiesOfOneHandleShareOneSource) {
  const char* handles[] = {"30", "10", "20", "10", "30", "40"};
  std::string entities;
  for (int i = 0; i < 6; ++i)
    entities += "0\nLINE\n5\n" + std::string(handles[i]) + "\n8\n0\n10\n" + std::to_string(i) +
                "\n20\n0\n30\n0\n11\n" + std::to_string(i) + "\n21\n1\n31\n0\n";
  fs::path p = Temp("handles.dxf");
  WriteAll(p, Dxf({{"0", 7}}, entities));
  ctlbase::QuietLoad ctx;
  int error = 0;
  auto doc = ctlbase::LoadDocument(p.string(), ctx, error);
  ASSERT_TRUE(doc) << error;
  const auto& lines = doc->pages.at(0).entities;
  ASSERT_EQ(lines.size(), 6u);
  ASSERT_EQ(doc->sources.size(), 5u);  // none, then 30, 10, 20 and 40
  for (int i = 0; i < 6; ++i) {
    ASSERT_LT(lines[size_t(i)].source, doc->sources.size());
    EXPECT_EQ(doc->sources[lines[size_t(i)].source].handle, std::stoull(handles[i], nullptr, 16)) << i;
  }
  EXPECT_EQ(lines[0].source, lines[4].source);
  EXPECT_EQ(lines[1].source, lines[3].source);
  EXPECT_NE(lines[0].source, lines[1].source);
  EXPECT_NE(lines[2].source, lines[5].source);
}

// Rays and construction lines reach out of every window: a drawing of only
// those fits their base points (and a unit along them) and shows them; beside
// other entities they leave the extents to those.
TEST_F(DrawingTest, RaysAndConstructionLinesFitByTheirBasePoints) {
  const char* script = R"PY(
import sys
import ezdxf
doc = ezdxf.new("R2000")
msp = doc.modelspace()
msp.add_ray((100, 100), (1, 0), dxfattribs={"color": 1})
msp.add_xline((100, 105), (0, 1), dxfattribs={"color": 5})
if sys.argv[1].endswith("line.dxf"):
    msp.add_line((0, 0), (10, 10), dxfattribs={"color": 3})
doc.saveas(sys.argv[1])
)PY";
  auto ink = [](const Canvas& c, int w, int h) {
    int n = 0;
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) n += (c.Pixel(x, y) & 0xFFFFFF) != 0xFFFFFF;
    return n;
  };
  fs::path alone = Temp("rays.dxf"), beside = Temp("rays_and_line.dxf");
  if (!Ezdxf(script, alone) || !Ezdxf(script, beside)) GTEST_SKIP() << "python3-ezdxf is not installed";
  {
    ASSERT_EQ(OpenFile(alone.string()), PAN_ERR_NONE);
    PAN_CtlFileInfo fi{};
    Send(PAN_CTLM_GETFILE, 0, &fi);
    EXPECT_LE(fi.Coords.min.x, 100);
    EXPECT_GE(fi.Coords.max.x, 101);
    EXPECT_LE(fi.Coords.min.y, 100);
    EXPECT_GE(fi.Coords.max.y, 105);
    EXPECT_LT(fi.Coords.max.x - fi.Coords.min.x, 20);
    Canvas c(200, 200);
    Render(c, 200, 200);
    EXPECT_GT(Count(c, 200, 200, 0xFF0000), 20);
    EXPECT_GT(Count(c, 200, 200, 0x0000FF), 100);
  }
  {
    ASSERT_EQ(OpenFile(beside.string()), PAN_ERR_NONE);
    PAN_CtlFileInfo fi{};
    Send(PAN_CTLM_GETFILE, 0, &fi);
    // The line's extents with the room around them.
    EXPECT_NEAR(fi.Coords.min.x, -0.1, 1e-6);
    EXPECT_NEAR(fi.Coords.min.y, -0.1, 1e-6);
    EXPECT_NEAR(fi.Coords.max.x, 10.1, 1e-6);
    EXPECT_NEAR(fi.Coords.max.y, 10.1, 1e-6);
  }
  for (const char* file : {"dwg/2007/RAY.dwg", "dwg/2007/ConstructionLine.dwg", "dxf/2007/RAY.dxf"}) {
    SCOPED_TRACE(file);
    const fs::path path = kCorpus / file;
    if (!fs::exists(path)) continue;
    ASSERT_EQ(OpenFile(path.string()), PAN_ERR_NONE);
    Canvas c(200, 200);
    Render(c, 200, 200);
    EXPECT_GT(ink(c, 200, 200), 50);
  }
}

// A document file that goes on after the document ends (zero bytes, other
// bytes no text holds, content after a DXF's EOF record) is refused with
// the reason; blanks after the end are not a fault.
TEST_F(DrawingTest, FilesThatGoOnAfterTheirDocumentAreRefused) {
  const std::string plan = ReadAll(fs::path(NYX_SOURCE_DIR) / "examples" / "plan.json");
  const std::string dxf = Dxf({{"0", 7}}, Line("0", 0, 0, 10, 10));
  const std::string zeros(4096, '\0');
  std::string noise;
  std::mt19937 random(7);
  for (int i = 0; i < 4096; ++i) noise += char(random() & 0xFF);
  const std::string trailing = "the document is followed by bytes that are not part of it";
  const struct {
    const char* name;
    std::string content;
    const char* reason;  // null: opens
  } cases[] = {
      {"plan.json", plan + "\n \r\n\t", nullptr},
      {"plan-zeros.json", plan + zeros, trailing.c_str()},
      {"plan-noise.json", plan + noise, trailing.c_str()},
      {"plan-text.json", plan + "\nnot json", trailing.c_str()},
      {"two-plans.json", plan + zeros + plan, "malformed JSON: a zero byte at offset "},
      {"line.dxf", dxf + "\r\n\x1A", nullptr},
      {"line-zeros.dxf", dxf + zeros, trailing.c_str()},
      {"line-noise.dxf", dxf + noise + "\n", trailing.c_str()},
      {"line-more.dxf", dxf + Line("0", 0, 10, 10, 0), trailing.c_str()},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path p = Temp(c.name);
    WriteAll(p, c.content);
    OpenFile("");
    const int error = OpenFile(p.string());
    char why[256] = {};
    PAN_GetCtlErrorText(hwnd, why, sizeof why);
    if (!c.reason) {
      EXPECT_EQ(error, PAN_ERR_NONE) << why;
      continue;
    }
    EXPECT_EQ(error, PAN_ERR_BADFORMAT);
    EXPECT_EQ(std::string(why).rfind(c.reason, 0), 0u) << why;
    PAN_CtlFileInfo fi{};
    Send(PAN_CTLM_GETFILE, 0, &fi);
    EXPECT_EQ(fi.nPages, 0) << "nothing opened";
  }
}

// Dash patterns: a dashed line leaves gaps, one of zero length or too fine
// to see is drawn solid.
TEST_F(DrawingTest, DashPatterns) {
  auto doc = ctlbase::DocumentBuilder().AddPage(100, 10).AddLine(0, 5, 100, 5, RGB(0, 0, 0)).Build();
  doc->pages[0].entities.push_back(doc->pages[0].entities[0]);
  doc->pages[0].entities[0].EditDashPattern().dashes = {5, -5};
  doc->pages[0].entities[1].EditDashPattern().dashes = {0, 0};
  doc->pages[0].entities[1].points = {{0, 2, 0}, {100, 2, 0}};
  ASSERT_EQ(Open(doc), PAN_ERR_NONE);
  Canvas c(200, 20);
  tagPAN_Rect all{{0, 0, 0}, {100, 10, 0}};
  Render(c, 200, 20, &all);
  int dashed = 0, solid = 0;
  for (int x = 0; x < 200; ++x) {
    if ((c.Pixel(x, 10) & 0xFFFFFF) == 0) ++dashed;
    if ((c.Pixel(x, 16) & 0xFFFFFF) == 0) ++solid;
  }
  EXPECT_GT(dashed, 80);
  EXPECT_LT(dashed, 120);
  EXPECT_GE(solid, 198);
}

// An R2004 drawing with layouts: pages in tab order, layer true colours and
// plot flags in the layer list, entity true colours in the picture, and a
// layout whose viewports show model space from above (a layer frozen there)
// and from the front.
TEST_F(DrawingTest, LayoutsTrueColoursAndViewportViews) {
  const char* script = R"PY(
import sys
import ezdxf
doc = ezdxf.new("R2004")
wall = doc.layers.add("WALL")
wall.rgb = (200, 50, 20)
doc.layers.add("NOPLOT", color=3).dxf.plot = 0
doc.layers.add("HIDE", color=5)
msp = doc.modelspace()
msp.add_polyline2d([(0, 0), (100, 0), (100, 100), (0, 100)], close=True, dxfattribs={"layer": "WALL"})
msp.add_line((0, 50), (100, 50)).rgb = (20, 160, 60)
msp.add_line((50, 0, 0), (50, 0, 100), dxfattribs={"layer": "HIDE"})
msp.add_line((0, 20), (100, 20), dxfattribs={"layer": "NOPLOT"})
sheet = doc.layouts.new("Sheet")
sheet.page_setup(size=(420, 297), margins=(0, 0, 0, 0), units="mm")
top = sheet.add_viewport(center=(105, 150), size=(190, 190), view_center_point=(50, 50), view_height=110)
top.frozen_layers = ["HIDE"]
front = sheet.add_viewport(center=(315, 150), size=(190, 190), view_center_point=(50, 50), view_height=110)
front.dxf.view_direction_vector = (0, -1, 0)
doc.saveas(sys.argv[1])
)PY";
  fs::path p = Temp("layouts.dxf");
  if (!Ezdxf(script, p)) GTEST_SKIP() << "python3-ezdxf is not installed";
  ASSERT_EQ(OpenFile(p.string()), PAN_ERR_NONE);
  ASSERT_EQ(int(Send(PAN_CTLM_GETNUMPAGES)), 3);
  std::vector<std::string> titles;
  for (int page = 1; page <= 3; ++page) {
    PAN_CtlPageInfo info{};
    Send(PAN_CTLM_GETPAGEINFO, WPARAM(page), &info);
    titles.push_back(info.szTitle);
  }
  EXPECT_EQ(titles, (std::vector<std::string>{"Model", "Layout1", "Sheet"}));

  std::map<std::string, PAN_LAYER> layers;
  for (const auto& l : Layers()) layers[l.szName] = l;
  EXPECT_EQ(layers["WALL"].dwColor, RGB(200, 50, 20));
  EXPECT_EQ(layers["WALL"].bNoPrint, 0);
  EXPECT_EQ(layers["NOPLOT"].bNoPrint, 1);

  // Model space from above: the wall, the green line, the line along z a dot.
  Canvas c(420, 297);
  Render(c, 420, 297);
  EXPECT_GT(Count(c, 420, 297, 0xC83214), 300);
  EXPECT_GT(Count(c, 420, 297, 0x14A03C), 100);
  EXPECT_LT(Count(c, 420, 297, 0x0000FF), 10);

  // The sheet: from above on the left without the frozen layer; from the
  // front on the right, where the line along z stands upright.
  Send(PAN_CTLM_SETPAGE, 3, 0);
  Render(c, 420, 297);
  EXPECT_GT(CountIn(c, 0, 210, 297, 0xC83214), 300);
  EXPECT_GT(CountIn(c, 0, 210, 297, 0x14A03C), 100);
  EXPECT_EQ(CountIn(c, 0, 210, 297, 0x0000FF), 0);
  EXPECT_GT(CountIn(c, 210, 420, 297, 0x0000FF), 100);
  EXPECT_GT(InkHeight(c, 420, 297, 0x0000FF), 120);
  GdiSaveBitmapPng(c.bitmap(), "layouts-sheet.png");
}

// A layout whose only viewport shows the model (numbered 2, no sheet
// viewport before it) shows the model through it, clipped to its frame.
TEST_F(DrawingTest, LayoutWithOnlyAModelViewport) {
  const char* script = R"PY(
import sys
import ezdxf
doc = ezdxf.new("R2000")
msp = doc.modelspace()
msp.add_circle((50, 50), 40, dxfattribs={"color": 1})
msp.add_line((-1000, 50), (1000, 50), dxfattribs={"color": 5})
layout = doc.layouts.get("Layout1")
vp = layout.add_viewport(center=(100, 100), size=(100, 100), view_center_point=(50, 50), view_height=100)
assert (vp.dxf.id, vp.dxf.status) == (2, 1)
layout.add_line((0, 0), (200, 0), dxfattribs={"color": 3})
layout.add_line((0, 200), (200, 200), dxfattribs={"color": 3})
doc.saveas(sys.argv[1])
)PY";
  fs::path p = Temp("floorplan.dxf");
  if (!Ezdxf(script, p)) GTEST_SKIP() << "python3-ezdxf is not installed";
  ASSERT_EQ(OpenFile(p.string()), PAN_ERR_NONE);
  ASSERT_EQ(int(Send(PAN_CTLM_GETNUMPAGES)), 2);
  Send(PAN_CTLM_SETPAGE, 2, 0);
  Canvas c(200, 200);
  tagPAN_Rect sheet{{0, 0, 0}, {200, 200, 0}};
  Render(c, 200, 200, &sheet);
  // The viewport holds the middle half of the sheet, the circle inside it
  // and the blue line cut at its frame.
  EXPECT_GT(Count(c, 200, 200, 0xFF0000), 150);
  EXPECT_GT(CountIn(c, 55, 145, 200, 0x0000FF), 60);
  EXPECT_EQ(CountIn(c, 0, 45, 200, 0x0000FF), 0);
  EXPECT_EQ(CountIn(c, 155, 200, 200, 0x0000FF), 0);
}

// An R11 sheet: saved with paper space active and nothing in model space,
// the drawing opens on its layout unless a page is asked for; with
// anything in model space, or with model space active, on the model.
TEST_F(DrawingTest, PaperSpaceSheetOpensOnItsLayout) {
  auto drawing = [](int tilemode, bool model) {
    std::string paper = Line("0", 0, 0, 100, 0, 1);
    paper.insert(paper.find("62\n"), "67\n1\n");
    std::string d = Dxf({{"0", 7}}, paper + (model ? Line("0", 0, 0, 10, 10, 5) : std::string()));
    d.insert(d.find("0\nENDSEC"), "9\n$TILEMODE\n70\n" + std::to_string(tilemode) + "\n");
    return d;
  };
  struct Case {
    int tilemode;
    bool model;
    int asked, shown;
  } cases[] = {{0, false, 0xFFFF, 2}, {0, false, 0, 2}, {0, false, 1, 1}, {1, false, 0xFFFF, 1}, {0, true, 0xFFFF, 1}};
  for (const auto& k : cases) {
    SCOPED_TRACE(testing::Message() << "tilemode " << k.tilemode << " model " << k.model << " page " << k.asked);
    fs::path p = Temp("sheet.dxf");
    { std::ofstream(p) << drawing(k.tilemode, k.model); }
    PAN_ClearCtlErrorCode();
    Send(PAN_CTLM_SETFILE, WPARAM(k.asked), p.string().c_str());
    ASSERT_EQ(PAN_GetCtlErrorCode(), PAN_ERR_NONE);
    ASSERT_EQ(int(Send(PAN_CTLM_GETNUMPAGES)), 2);
    EXPECT_EQ(int(Send(PAN_CTLM_GETPAGE)), k.shown);
  }
}

// A table (ACAD_TABLE) is drawn once from its anonymous block; its own
// groups (columns, rows, spacings) do not make an array of it.
TEST_F(DrawingTest, TableDrawnFromItsBlock) {
  const char* script = R"PY(
import sys
import ezdxf
doc = ezdxf.new("R2000")
blk = doc.blocks.new_anonymous_block(type_char="T")
blk.add_lwpolyline([(0, 0), (60, 0), (60, -30), (0, -30)], close=True, dxfattribs={"color": 1})
blk.add_line((0, -15), (60, -15), dxfattribs={"color": 1})
msp = doc.modelspace()
msp.add_blockref(blk.name, (10, 40))
msp.add_line((0, 0), (200, 0), dxfattribs={"color": 5})
msp.add_line((0, 100), (200, 100), dxfattribs={"color": 5})
doc.saveas(sys.argv[1])
text = open(sys.argv[1]).read()
at = text.index("\n  0\nINSERT\n")
text = text[:at] + "\n  0\nACAD_TABLE\n" + text[at + len("\n  0\nINSERT\n"):]
end = text.index("\n  0\n", at + 5)
table = "\n100\nAcDbTable\n342\n0\n 11\n0.0\n 21\n1.0\n 31\n0.0\n 70\n3\n 71\n3\n 44\n70.0\n 45\n40.0\n 41\n2.0\n 50\n90.0\n141\n15.0\n142\n30.0\n  1\ncell"
text = text[:end] + table + text[end:]
open(sys.argv[1], "w").write(text)
)PY";
  fs::path p = Temp("table.dxf");
  if (!Ezdxf(script, p)) GTEST_SKIP() << "python3-ezdxf is not installed";
  ASSERT_EQ(OpenFile(p.string()), PAN_ERR_NONE);
  Canvas c(200, 100);
  Render(c, 200, 100);
  // The table spans x 10..70, y 10..40 of the 200 x 100 drawing, upright.
  EXPECT_GT(CountIn(c, 8, 73, 100, 0xFF0000), 150);
  EXPECT_EQ(CountIn(c, 76, 200, 100, 0xFF0000), 0);
  EXPECT_GT(InkHeight(c, 200, 100, 0xFF0000), 25);
  EXPECT_LT(InkHeight(c, 200, 100, 0xFF0000), 40);
}

// A MESH is drawn as the edges of its faces; an ACIS body (here a REGION)
// as its straight, circular and elliptical edges, an arc from its start to
// its end vertex the way its curve runs.
TEST_F(DrawingTest, MeshesAndAcisBodiesAsWireEdges) {
  const char* script = R"PY(
import sys
import ezdxf
doc = ezdxf.new("R2000")
msp = doc.modelspace()
mesh = msp.add_mesh(dxfattribs={"color": 1})
with mesh.edit_data() as d:
    d.vertices = [(0, 0, 0), (80, 0, 0), (80, 80, 0), (0, 80, 0), (40, 40, 30)]
    d.faces = [(0, 1, 4), (1, 2, 4), (2, 3, 4), (3, 0, 4)]
sat = """400 11 1 0
16 Autodesk AutoCAD 19 ASM 223.0.1.1930 NT 0
1 9.9999999999999995e-07 1e-10
body $-1 $-1 $-1 $-1 #
edge $-1 $4 $5 $-1 $8 forward #
edge $-1 $5 $4 $-1 $9 forward #
edge $-1 $6 $6 $-1 $10 forward #
vertex $-1 $1 $11 #
vertex $-1 $1 $12 #
vertex $-1 $3 $13 #
straight-curve $-1 100 -100 0 1 0 0 I I #
straight-curve $-1 200 -100 0 -1 0 0 I I #
ellipse-curve $-1 150 -100 0 0 0 1 50 0 0 1 I I #
ellipse-curve $-1 250 -50 0 0 0 1 0 20 0 0.5 I I #
point $-1 100 -100 0 #
point $-1 200 -100 0 #
point $-1 250 -30 0 #
End-of-ACIS-data
"""
region = msp.add_region(dxfattribs={"color": 5})
region.sat = sat.splitlines()
msp.add_line((0, -170), (300, -170), dxfattribs={"color": 3})
doc.saveas(sys.argv[1])
)PY";
  fs::path p = Temp("wires.dxf");
  if (!Ezdxf(script, p)) GTEST_SKIP() << "python3-ezdxf is not installed";
  ASSERT_EQ(OpenFile(p.string()), PAN_ERR_NONE);
  // The drawing spans x 0..300, y -170..80: 300 x 250 pixels at scale 1.
  Canvas c(300, 250);
  Render(c, 300, 250);
  auto red = [&](int x0, int x1, int y0, int y1) { return CountIn(c, x0, x1, y1, 0xFF0000, y0); };
  auto blue = [&](int x0, int x1, int y0, int y1) { return CountIn(c, x0, x1, y1, 0x0000FF, y0); };
  // The mesh: its square and the four edges to its apex, the diagonals.
  EXPECT_GT(red(0, 85, 0, 85), 300);
  EXPECT_GT(red(15, 25, 15, 25), 5);   // on the diagonal from (0,80) to (40,40)
  EXPECT_EQ(red(30, 50, 5, 20), 0);    // inside a face
  // The region: the chord along y = -100 (row 180), the arc above it
  // (rows 130..180), none below; the ellipse round (250, -50).
  EXPECT_GT(blue(105, 195, 178, 183), 80);
  EXPECT_GT(blue(140, 160, 125, 135), 5);
  EXPECT_EQ(blue(100, 200, 186, 240), 0);
  EXPECT_GT(blue(235, 265, 105, 155), 60);
  EXPECT_EQ(blue(246, 254, 122, 138), 0);  // inside the ellipse
}

// Model space as the active view shows it: its direction and its twist.
TEST_F(DrawingTest, ModelSpaceInTheActiveView) {
  // A red line along y and a blue one along z from the origin, and a green
  // 3D face standing in the x-z plane.
  std::string entities = Line("0", 0, 0, 0, 100, 1) +
                         "0\nLINE\n8\n0\n62\n5\n10\n0\n20\n0\n30\n0\n11\n0\n21\n0\n31\n100\n" +
                         "0\n3DFACE\n8\n0\n62\n3\n10\n10\n20\n0\n30\n10\n11\n90\n21\n0\n31\n10\n"
                         "12\n90\n22\n0\n32\n90\n13\n10\n23\n0\n33\n90\n";
  // How each shows: 0 a dot, 1 a flat line, 2 upright.
  struct Case {
    const char* name;
    double dx, dy, dz, twist;
    int red, blue, green;
  } cases[] = {{"plan", 0, 0, 1, 0, 2, 0, 1}, {"front", 0, -1, 0, 0, 0, 2, 2}, {"plan turned", 0, 0, 1, 90, 1, 0, 2}};
  for (const auto& k : cases) {
    SCOPED_TRACE(k.name);
    std::ostringstream vport;
    vport << "0\nSECTION\n2\nTABLES\n0\nTABLE\n2\nVPORT\n70\n1\n0\nVPORT\n2\n*ACTIVE\n70\n0\n10\n0\n20\n0\n11\n1\n21\n1\n"
          << "12\n50\n22\n50\n16\n" << k.dx << "\n26\n" << k.dy << "\n36\n" << k.dz << "\n17\n0\n27\n0\n37\n0\n40\n100\n"
          << "41\n1\n51\n" << k.twist << "\n0\nENDTAB\n";
    std::string text = Dxf({{"0", 7}}, entities);
    text.replace(text.find("0\nSECTION\n2\nTABLES\n"), 19, vport.str());
    fs::path p = Temp("view.dxf");
    WriteAll(p, text);
    ASSERT_EQ(OpenFile(p.string()), PAN_ERR_NONE);
    Canvas c(200, 200);
    Render(c, 200, 200);
    GdiSaveBitmapPng(c.bitmap(), (std::string("view-") + k.name + ".png").c_str());
    auto shape = [&](uint32_t rgb) {
      int h = InkHeight(c, 200, 200, rgb), n = Count(c, 200, 200, rgb);
      return n < 12 ? 0 : h > 60 ? 2 : h < 10 ? 1 : -1;
    };
    EXPECT_EQ(shape(0xFF0000), k.red);
    EXPECT_EQ(shape(0x0000FF), k.blue);
    EXPECT_EQ(shape(0x00FF00), k.green);
    Send(PAN_CTLM_SETFILE, 0xFFFF, "");
  }
}

// Design files: colours from the default colour table (white on paper is
// black), and line codes drawn as dashes of screen pixels at any zoom.
TEST_F(DrawingTest, DesignFileColoursAndLineCodes) {
  if (std::system("ogr2ogr --version > /dev/null 2>&1") != 0) GTEST_SKIP() << "ogr2ogr (gdal-bin) is not installed";
  fs::path json = Temp("codes.geojson"), dgn = Temp("codes.dgn");
  // Red long dashes (line code 3: 12 pixels on, 6 off), a blue solid line,
  // a white one.
  WriteAll(json, R"({"type":"FeatureCollection","features":[
{"type":"Feature","properties":{"ColorIndex":3,"Style":3},"geometry":{"type":"LineString","coordinates":[[0,10],[100,10]]}},
{"type":"Feature","properties":{"ColorIndex":1,"Style":0},"geometry":{"type":"LineString","coordinates":[[0,20],[100,20]]}},
{"type":"Feature","properties":{"ColorIndex":0,"Style":0},"geometry":{"type":"LineString","coordinates":[[0,30],[100,30]]}},
{"type":"Feature","properties":{"ColorIndex":2,"Style":1},"geometry":{"type":"LineString","coordinates":[[0,35],[100,35]]}}]})");
  std::string command = "ogr2ogr -f DGN '" + dgn.string() + "' '" + json.string() + "' > /dev/null 2>&1";
  ASSERT_EQ(std::system(command.c_str()), 0);
  ASSERT_EQ(OpenFile(dgn.string()), PAN_ERR_NONE);

  constexpr int kW = 400, kH = 160;
  auto red = [](uint32_t p) { return ((p >> 16) & 0xFF) > 200 && ((p >> 8) & 0xFF) < 80 && (p & 0xFF) < 80; };
  // Runs of red along the row with the most red: lengths of dashes and gaps
  // between the first and the last dash.
  auto runs = [&](const Canvas& c, std::vector<int>& dashes, std::vector<int>& gaps) {
    int best = -1, most = 0;
    for (int y = 0; y < kH; ++y) {
      int n = 0;
      for (int x = 0; x < kW; ++x) n += red(c.Pixel(x, y));
      if (n > most) most = n, best = y;
    }
    ASSERT_GE(best, 0) << "no red line";
    std::vector<std::pair<bool, int>> r;
    for (int x = 0; x < kW; ++x) {
      bool on = red(c.Pixel(x, best));
      if (r.empty() || r.back().first != on) r.push_back({on, 0});
      r.back().second++;
    }
    while (!r.empty() && !r.front().first) r.erase(r.begin());
    while (!r.empty() && !r.back().first) r.pop_back();
    // The first and last dash may be cut by the view.
    for (size_t i = 1; i + 1 < r.size(); ++i) (r[i].first ? dashes : gaps).push_back(r[i].second);
  };
  size_t counts[2];
  int zoom = 0;
  for (tagPAN_Rect range : {tagPAN_Rect{{0, 0, 0}, {100, 40, 0}}, tagPAN_Rect{{0, 0, 0}, {50, 20, 0}}}) {
    SCOPED_TRACE("view " + std::to_string(range.max.x));
    Canvas c(kW, kH);
    Render(c, kW, kH, &range);
    std::vector<int> dashes, gaps;
    runs(c, dashes, gaps);
    ASSERT_GE(dashes.size(), 8u);
    for (int d : dashes) EXPECT_NEAR(d, 12, 2);
    for (int g : gaps) EXPECT_NEAR(g, 6, 2);
    counts[zoom++] = dashes.size();
    if (range.max.x == 100) {
      EXPECT_GT(Count(c, kW, kH, 0x0000FF), kW * 9 / 10);  // colour 1: blue, solid
      EXPECT_GT(Count(c, kW, kH, 0x000000), kW * 9 / 10);  // colour 0: white, drawn black
      // Colour 2, line code 1: green dots 3 pixels apart.
      int dots = Count(c, kW, kH, 0x00FF00);
      EXPECT_GT(dots, kW / 5);
      EXPECT_LT(dots, kW / 2);
    }
  }
  // The same pixel pattern over half the world length.
  EXPECT_NEAR(double(counts[1]), double(counts[0]), 2.0);
}

// Design-file weights as pen widths: weight w is w pixels wide (0 and 1 a
// one-pixel line), as the independent reader's pen styles give them.
TEST_F(DrawingTest, DesignFileWeightsArePixelWidths) {
  if (std::system("ogr2ogr --version > /dev/null 2>&1") != 0) GTEST_SKIP() << "ogr2ogr (gdal-bin) is not installed";
  struct Case {
    int color, weight;  // design-file colour index and weight
    uint32_t rgb;
    int pixels;
  } cases[] = {{3, 2, 0xFF0000, 2}, {1, 5, 0x0000FF, 5}, {2, 0, 0x00FF00, 1}, {5, 1, 0xFF00FF, 1}};
  fs::path json = Temp("weights.geojson"), dgn = Temp("weights.dgn");
  std::ostringstream features;
  int y = 10;
  for (const Case& c : cases) {
    features << (y > 10 ? "," : "") << R"({"type":"Feature","properties":{"ColorIndex":)" << c.color
             << R"(,"Weight":)" << c.weight << R"(},"geometry":{"type":"LineString","coordinates":[[0,)" << y
             << "],[100," << y << "]]}}";
    y += 20;
  }
  WriteAll(json, R"({"type":"FeatureCollection","features":[)" + features.str() + "]}");
  std::string command = "ogr2ogr -f DGN '" + dgn.string() + "' '" + json.string() + "' > /dev/null 2>&1";
  ASSERT_EQ(std::system(command.c_str()), 0);
  ASSERT_EQ(OpenFile(dgn.string()), PAN_ERR_NONE);
  constexpr int kW = 200, kH = 200;
  tagPAN_Rect range{{0, 0, 0}, {100, 100, 0}};
  Canvas c(kW, kH);
  Render(c, kW, kH, &range);
  for (const Case& k : cases) {
    SCOPED_TRACE("weight " + std::to_string(k.weight));
    EXPECT_EQ(InkHeight(c, kW, kH, k.rgb), k.pixels);
  }
}

// Lines of text in a picture: the bands of rows with ink, and the ink's
// left, right, top and bottom pixels.
struct Ink {
  std::vector<std::pair<int, int>> bands;  // first and last row
  int left = 1 << 30, right = -1, top = 1 << 30, bottom = -1;
};
Ink InkOf(const Canvas& c, int w, int h) {
  Ink ink;
  bool in = false;
  for (int y = 0; y < h; ++y) {
    bool any = false;
    for (int x = 0; x < w; ++x)
      if ((c.Pixel(x, y) & 0xFFFFFF) != 0xFFFFFF) {
        any = true;
        ink.left = std::min(ink.left, x), ink.right = std::max(ink.right, x);
        ink.top = std::min(ink.top, y), ink.bottom = std::max(ink.bottom, y);
      }
    if (any && !in) ink.bands.push_back({y, y});
    if (any) ink.bands.back().second = y;
    in = any;
  }
  return ink;
}

// A paragraph text wraps to its reference width: six words of which two fit
// the width make three lines, centred on the insertion point as its
// attachment (middle centre) asks.
TEST_F(DrawingTest, ParagraphTextWrapsToItsWidth) {
  fs::path p = Temp("paragraph.dxf");
  WriteAll(p, Dxf({{"0", 7}}, "0\nMTEXT\n8\n0\n10\n50\n20\n50\n30\n0\n40\n2\n41\n18\n71\n5\n"
                              "1\naaaa bbbb cccc dddd eeee ffff\n"));
  ASSERT_EQ(OpenFile(p.string()), PAN_ERR_NONE);
  int strings = int(Send(PAN_CTLM_GETSTRING, WPARAM(-1), LPARAM(0)));
  if (strings <= 0) GTEST_SKIP() << "the DXF reader gives no paragraph texts";
  constexpr int kW = 800, kH = 400;  // 20 pixels a unit
  tagPAN_Rect range{{30, 40, 0}, {70, 60, 0}};
  Canvas c(kW, kH);
  Render(c, kW, kH, &range);
  ASSERT_TRUE(GdiSaveBitmapPng(c.bitmap(), "paragraph-wrapped.png"));  // for a look
  Ink ink = InkOf(c, kW, kH);
  EXPECT_EQ(ink.bands.size(), 3u);
  EXPECT_NEAR((ink.left + ink.right) / 2.0, 400, 12);  // centred on x = 50
  EXPECT_LE(ink.right - ink.left, 18 * 20);
  EXPECT_GT(ink.right - ink.left, 9 * 20);
  // The block from the first line's top to the last base line: 2 + 2 x 2 x
  // 5/3 units, around y = 50.
  EXPECT_NEAR((ink.top + ink.bottom) / 2.0, 200, 10);
  EXPECT_NEAR(ink.bottom - ink.top, (2 + 4 * 5.0 / 3) * 20, 12);
}

// Paragraph texts: the spacing factor of the entity moves the lines apart;
// underlines, overlines and strokes through are drawn beside or across the
// letters; indents and paragraph alignment move lines in their column.
TEST_F(DrawingTest, ParagraphTextSpacingDecorationsAndIndents) {
  constexpr int kW = 800, kH = 400;  // 20 pixels a unit
  tagPAN_Rect range{{30, 40, 0}, {70, 60, 0}};
  // An MTEXT of height 2 attached top left at (32, 58), with extra groups.
  auto ink = [&](const std::string& text, const std::string& groups, const char* name,
                 const std::string& after = {}) {
    fs::path p = Temp(name);
    WriteAll(p, Dxf({{"0", 7}}, "0\nMTEXT\n8\n0\n10\n32\n20\n58\n30\n0\n40\n2\n41\n30\n71\n1\n" + groups + "1\n" +
                                    text + "\n" + after));
    EXPECT_EQ(OpenFile(p.string()), PAN_ERR_NONE);
    Canvas c(kW, kH);
    Render(c, kW, kH, &range);
    GdiSaveBitmapPng(c.bitmap(), (std::string(name) + ".png").c_str());  // for a look
    return InkOf(c, kW, kH);
  };
  Ink plain = ink("HHHH\\PHHHH", "", "plain.dxf");
  ASSERT_EQ(plain.bands.size(), 2u);
  double gap = plain.bands[1].first - plain.bands[0].first;
  EXPECT_NEAR(gap, 2 * 5.0 / 3 * 20, 3);
  Ink wide = ink("HHHH\\PHHHH", "44\n2.0\n73\n1\n", "spaced.dxf");
  ASSERT_EQ(wide.bands.size(), 2u);
  EXPECT_NEAR(wide.bands[1].first - wide.bands[0].first, 2 * gap, 4);
  // Exactly: lines as far apart as the text's height says, a taller run or not.
  Ink tall = ink("HHHH\\P{\\H2x;HHHH}", "44\n1.5\n73\n2\n", "exactly.dxf");
  ASSERT_EQ(tall.bands.size(), 2u);
  EXPECT_NEAR(tall.bands[1].second - tall.bands[0].second, 1.5 * gap, 4);

  // Lines beside the letters: a fifth of the height (8 pixels) below the
  // base line, above the top; the stroke through adds no rows.
  Ink one = ink("HHHH", "", "one.dxf");
  struct Case {
    const char* text;
    int top, bottom;  // rows the ink grows by
  } cases[] = {{"\\LHHHH", 0, 8}, {"\\OHHHH", 8, 0}, {"\\KHHHH", 0, 0}, {"{\\LHH}HH\\l", 0, 8}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    Ink i = ink(c.text, "", "decorated.dxf");
    EXPECT_NEAR(one.top - i.top, c.top, 2);
    EXPECT_NEAR(i.bottom - one.bottom, c.bottom, 2);
    EXPECT_EQ(i.bands.size(), c.top || c.bottom ? 2u : 1u);
  }
  // Indents in text heights: a left indent of 2 moves the line 4 units (80
  // pixels); a centred paragraph sits in the middle of its 30-unit column.
  Ink indented = ink("\\pxl2;HHHH", "", "indented.dxf");
  EXPECT_NEAR(indented.left - one.left, 80, 3);
  Ink centred = ink("\\pxqc;HHHH", "", "centred.dxf");
  EXPECT_NEAR((centred.left + centred.right) / 2.0, (32 + 15 - 30) * 20, 6);

  // Columns 8 wide, 2 apart: a line that would pass the column's height of
  // 4 goes to the next column (the last one takes the rest); \N begins one.
  const std::string columns = "101\nEmbedded Object\n70\n1\n41\n4\n71\n1\n72\n2\n44\n8\n45\n2\n";
  Ink flowed = ink("HHHH HHHH HHHH HHHH", "", "columns.dxf", columns);
  EXPECT_EQ(flowed.bands.size(), 3u);
  EXPECT_NEAR(flowed.left, one.left, 3);
  EXPECT_GT(flowed.right, 240);
  Ink broken = ink("HHHH\\NHHHH", "", "column-break.dxf", columns);
  EXPECT_EQ(broken.bands.size(), 1u);
  EXPECT_GT(broken.right, 240);
  EXPECT_NEAR(broken.left, one.left, 3);
}

// A complex linetype draws its text elements along the line: at the end of
// the element that carries them, moved by their offsets (here above the
// line), turned with the line; a plain linetype of the same lengths leaves
// the rows above the line empty.
TEST_F(DrawingTest, ComplexLinetypeTextsAlongTheLine) {
  std::string script = R"(
import sys, ezdxf
doc = ezdxf.new("R2000")
doc.header["$LTSCALE"] = 1
doc.linetypes.add("MARKED", pattern='A,5,-2,["X",STANDARD,S=2,R=0.0,X=-0.5,Y=1],-3', description="marked", length=10)
doc.linetypes.add("PLAIN", pattern=[10, 5, -5], description="plain")
msp = doc.modelspace()
msp.add_line((0, 10), (100, 10), dxfattribs={"linetype": sys.argv[2], "color": 1})
msp.add_line((110, 0), (110, 100), dxfattribs={"linetype": sys.argv[2], "color": 5})
doc.saveas(sys.argv[1])
)";
  constexpr int kW = 600, kH = 500;  // 5 pixels a unit
  tagPAN_Rect range{{0, 0, 0}, {120, 100, 0}};
  auto draw = [&](const char* linetype, Canvas& c) {
    fs::path p = Temp(std::string(linetype) + ".dxf");
    fs::path py = Temp("make.py");
    WriteAll(py, script);
    std::string cmd = "/usr/bin/python3 '" + py.string() + "' '" + p.string() + "' " + linetype;
    ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;
    ASSERT_EQ(OpenFile(p.string()), PAN_ERR_NONE);
    Render(c, kW, kH, &range);
    GdiSaveBitmapPng(c.bitmap(), (std::string("linetype-") + linetype + ".png").c_str());  // for a look
  };
  if (std::system("/usr/bin/python3 -c 'import ezdxf' >/dev/null 2>&1") != 0) GTEST_SKIP() << "no python3-ezdxf";
  Canvas marked(kW, kH), plain(kW, kH);
  draw("MARKED", marked);
  draw("PLAIN", plain);
  // The line lies on row 450; the texts (2 units high, 1 above it) on rows
  // 435 to 445. Every tenth unit holds one: nine or ten along the line.
  int rows = CountIn(marked, 0, 500, 446, 0xFF0000, 430);
  EXPECT_GT(rows, 9 * 6) << "texts above the horizontal line";
  EXPECT_EQ(CountIn(plain, 0, 500, 446, 0xFF0000, 430), 0);
  // Along the vertical line "above" is to its left: columns 540 to 545.
  EXPECT_GT(CountIn(marked, 535, 548, kH, 0x0000FF), 9 * 6);
  EXPECT_EQ(CountIn(plain, 535, 548, kH, 0x0000FF), 0);
  // The first text stands where its element ends (7 units), half a unit
  // back: its ink begins near column 32, not at the element's start (25).
  int first = kW;
  for (int x = 0; x < 100 && first == kW; ++x)
    if (CountIn(marked, x, x + 1, 446, 0xFF0000, 430) > 0) first = x;
  EXPECT_NEAR(first, 32, 3);
}

// A multiline draws each line of its style in its colour, through the
// points its vertices' miters give (offsets times the scale), with the
// style's round start cap and square end cap.
TEST_F(DrawingTest, MultilinesDrawEveryLineOfTheirStyle) {
  std::string script = R"(
import sys, ezdxf
doc = ezdxf.new("R2000")
st = doc.mline_styles.new("TRIPLE")
st.elements.append(1.0, 1)
st.elements.append(0.0, 3)
st.elements.append(-1.0, 5)
st.dxf.flags = st.START_ROUND | st.END_SQUARE
msp = doc.modelspace()
msp.add_mline([(10, 10), (40, 10), (40, 30)], dxfattribs={"style_name": "TRIPLE", "justification": 1, "scale_factor": 2})
doc.saveas(sys.argv[1])
)";
  fs::path p = Temp("mline.dxf");
  if (!Ezdxf(script, p)) GTEST_SKIP() << "python3-ezdxf is not installed";
  ASSERT_EQ(OpenFile(p.string()), PAN_ERR_NONE);
  constexpr int kW = 500, kH = 400;  // 10 pixels a unit, y = 400 - 10 * world y
  tagPAN_Rect range{{0, 0, 0}, {50, 40, 0}};
  Canvas c(kW, kH);
  Render(c, kW, kH, &range);
  GdiSaveBitmapPng(c.bitmap(), "multiline.png");  // for a look
  // First segment: red 2 units above the base line, green on it, blue 2 below.
  EXPECT_GT(CountIn(c, 150, 350, 282, 0xFF0000, 278), 150);
  EXPECT_GT(CountIn(c, 150, 350, 302, 0x00FF00, 298), 150);
  EXPECT_GT(CountIn(c, 150, 350, 322, 0x0000FF, 318), 150);
  // Second segment: red on the left of the base line (offsets turn with it).
  EXPECT_GT(CountIn(c, 378, 382, 250, 0xFF0000, 150), 80);
  EXPECT_GT(CountIn(c, 418, 422, 250, 0x0000FF, 150), 80);
  // The round cap bulges left of the start (x < 10); the square end cap
  // runs across the end at y = 30 (row 100).
  EXPECT_GT(CountIn(c, 70, 98, 330, 0xFF0000, 270) + CountIn(c, 70, 98, 330, 0x0000FF, 270), 10);
  EXPECT_GT(CountIn(c, 382, 418, 102, 0xFF0000, 98) + CountIn(c, 382, 418, 102, 0x0000FF, 98), 25);
}

// Paragraph breaks of a corpus paragraph text: three lines hanging below the
// insertion point (attached top left), none wrapped by its wide reference
// width.
TEST_F(DrawingTest, ParagraphBreaksOfACorpusText) {
  if (!fs::is_directory(kCorpus)) GTEST_SKIP() << "no drawing corpus at " << kCorpus;
  ASSERT_EQ(OpenFile((kCorpus / "dwg/example_r13.dwg").string()), PAN_ERR_NONE);
  // "Teksto granda nur por testi.\PAlia linio.\PAlia pli." at (6909.32,
  // 4954.12), height 50, width 1465.77.
  constexpr int kW = 800, kH = 200;  // 2 units a pixel
  tagPAN_Rect range{{6889.32, 4654.12, 0}, {8489.32, 5054.12, 0}};
  Canvas c(kW, kH);
  Render(c, kW, kH, &range);
  ASSERT_TRUE(GdiSaveBitmapPng(c.bitmap(), "paragraph-breaks.png"));  // for a look
  Ink ink = InkOf(c, kW, kH);
  EXPECT_EQ(ink.bands.size(), 3u);
  EXPECT_NEAR(ink.left, 10, 3);
  EXPECT_NEAR(ink.top, 50, 3);
  EXPECT_LT(ink.right, 10 + 1465.77 / 2);
}

// Page 2 of an R2004 DXF with layouts shows its layout's viewport: the solid
// of model space inside the frame, smaller than on the model page (as an
// independent reader draws that layout).
TEST_F(DrawingTest, CorpusDxfLayoutShowsItsViewport) {
  if (!fs::is_directory(kCorpus)) GTEST_SKIP() << "no drawing corpus at " << kCorpus;
  ASSERT_EQ(OpenFile((kCorpus / "dxf/2004/material.dxf").string()), PAN_ERR_NONE);
  ASSERT_EQ(int(Send(PAN_CTLM_GETNUMPAGES)), 3);
  Canvas c(200, 200);
  Render(c, 200, 200);
  int model = Count(c, 200, 200, 0x000000);
  Send(PAN_CTLM_SETPAGE, 2, 0);
  Render(c, 200, 200);
  int sheet = Count(c, 200, 200, 0x000000);
  EXPECT_GT(model, 200 * 200 / 4);
  EXPECT_GT(sheet, model / 4);
  EXPECT_LT(sheet, model);
}

// Every corpus drawing opens, paints and closes, or fails with the engine's
// error and leaves the window empty.
TEST_F(DrawingTest, CorpusDrawingsOpenPaintAndClose) {
  if (!fs::is_directory(kCorpus)) GTEST_SKIP() << "no drawing corpus at " << kCorpus;
  int opened = 0, files = 0;
  Canvas c(256, 256);
  for (const auto& entry : fs::recursive_directory_iterator(kCorpus)) {
    std::string ext = entry.path().extension().string();
    if (ext != ".dwg" && ext != ".dxf" && ext != ".dgn") continue;
    ++files;
    int err = OpenFile(entry.path().string());
    if (err == PAN_ERR_NONE) {
      ++opened;
      int pages = int(Send(PAN_CTLM_GETNUMPAGES));
      for (int p = 1; p <= pages && p <= 3; ++p) {
        Send(PAN_CTLM_SETPAGE, WPARAM(p), 0);
        Render(c, 256, 256);
      }
    } else {
      EXPECT_EQ(err, PAN_ERR_BADFORMAT) << entry.path();
      EXPECT_FALSE(HasDocument()) << entry.path();
    }
    Send(PAN_CTLM_SETFILE, 0xFFFF, "");
  }
  EXPECT_GT(files, 100);
  EXPECT_GE(opened, files - 3);
}

// Truncations and bit flips of a few drawings: each opens and paints or is
// refused; none crashes or trips the sanitizers.
TEST_F(DrawingTest, DamagedDrawings) {
  if (!fs::is_directory(kCorpus)) GTEST_SKIP() << "no drawing corpus at " << kCorpus;
  const char* sources[] = {"dwg/r11/entities-2d.dwg", "dwg/sample_2000.dwg", "dwg/2007/Line.dwg",
                           "dxf/r12/Leader.dxf", "dgn/lines2d.dgn"};
  std::mt19937 rng(25);
  Canvas c(64, 64);
  int runs = 0;
  for (const char* s : sources) {
    std::string data = ReadAll(kCorpus / s);
    ASSERT_FALSE(data.empty()) << s;
    fs::path p = Temp(std::string("damaged") + fs::path(s).extension().string());
    std::vector<std::string> variants;
    for (size_t cut : {size_t(0), size_t(6), data.size() / 7, data.size() / 2, data.size() - 1})
      variants.push_back(data.substr(0, cut));
    for (int i = 0; i < 40; ++i) {
      std::string d = data;
      for (int k = 0; k < 1 + i % 4; ++k) d[rng() % d.size()] ^= char(1 << (rng() % 8));
      variants.push_back(d);
    }
    for (const auto& v : variants) {
      WriteAll(p, v);
      int err = OpenFile(p.string());
      if (err == PAN_ERR_NONE) Render(c, 64, 64);
      else EXPECT_FALSE(HasDocument());
      Send(PAN_CTLM_SETFILE, 0xFFFF, "");
      ++runs;
    }
  }
  EXPECT_EQ(runs, 5 * 45);
}

// Pictures of five corpus drawings, compared with the reference pictures kept
// beside the tests (each was checked by eye against an independent reader's
// drawing of the same file). A pixel of ink counts as matched when the other
// picture has ink of a like colour within one pixel; a few per cent may
// differ (font hinting, rounding). The pictures made go to the work folder.
TEST_F(DrawingTest, ReferencePictures) {
  if (!fs::is_directory(kCorpus)) GTEST_SKIP() << "no drawing corpus at " << kCorpus;
  const fs::path refs = fs::path(NYX_SOURCE_DIR) / "platform" / "ctlbase" / "tests" / "reference";
  struct Case {
    const char* file;
    const char* picture;
    int page;
  } cases[] = {{"dwg/r11/entities-2d.dwg", "r12-entities.png", 1},
               {"dwg/sample_2000.dwg", "r2000-sample.png", 1},
               {"dwg/2007/Ellipse.dwg", "r2007-ellipse.png", 1},
               {"dxf/r2.6/dim.dxf", "dxf-dimensions.png", 1},
               {"dgn/lines2d.dgn", "dgn-lines2d.png", 1}};
  constexpr int kSize = 200;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    ASSERT_EQ(OpenFile((kCorpus / c.file).string()), PAN_ERR_NONE);
    Send(PAN_CTLM_SETPAGE, WPARAM(c.page), 0);
    Canvas canvas(kSize, kSize);
    Render(canvas, kSize, kSize);
    ASSERT_TRUE(GdiSaveBitmapPng(canvas.bitmap(), c.picture));
    ctlbase::Raster made, want;
    ASSERT_EQ(ctlbase::LoadPngRaster(c.picture, made), PAN_ERR_NONE);
    if (ctlbase::LoadPngRaster((refs / c.picture).string(), want) != PAN_ERR_NONE) {
      ADD_FAILURE() << "no reference picture " << refs / c.picture;
      continue;
    }
    ASSERT_EQ(made.width, want.width);
    ASSERT_EQ(made.height, want.height);
    auto ink = [](uint32_t p) { return (p & 0xFFFFFF) != 0xFFFFFF; };
    auto misses = [&](const ctlbase::Raster& a, const ctlbase::Raster& b, int& total) {
      return inkcmp::Misses(a, b, total, ink, inkcmp::Like);
    };
    int madeInk = 0, wantInk = 0;
    int lost = misses(want, made, wantInk), extra = misses(made, want, madeInk);
    EXPECT_GT(wantInk, 50);
    EXPECT_LE(lost, wantInk / 25 + 10) << "ink of the reference missing";
    EXPECT_LE(extra, madeInk / 25 + 10) << "ink not in the reference";
  }
}

// A DXF of release 2000 with only the entity kinds of later releases and a
// header without extents: each is painted in its layer's colour, the image
// from its file beside the drawing, and the drawing fills the view.
TEST_F(DrawingTest, LaterDxfKindsArePainted) {
  Canvas photo(8, 8);
  RECT all{0, 0, 8, 8};
  HBRUSH yellow = CreateSolidBrush(RGB(255, 255, 0));
  FillRect(photo.dc(), &all, yellow);
  DeleteObject(yellow);
  ASSERT_TRUE(GdiSaveBitmapPng(photo.bitmap(), Temp("photo.png").string().c_str()));
  std::ostringstream s;
  s << "0\nSECTION\n2\nHEADER\n9\n$ACADVER\n1\nAC1015\n0\nENDSEC\n"
       "0\nSECTION\n2\nTABLES\n0\nTABLE\n2\nLAYER\n70\n4\n";
  for (auto [name, color] : std::vector<std::pair<const char*, int>>{{"R", 1}, {"G", 3}, {"B", 5}, {"M", 6}})
    s << "0\nLAYER\n2\n" << name << "\n70\n0\n62\n" << color << "\n6\nCONTINUOUS\n";
  s << "0\nENDTAB\n0\nENDSEC\n0\nSECTION\n2\nENTITIES\n"
       "0\nLWPOLYLINE\n5\n10\n8\nR\n90\n4\n70\n1\n43\n0.5\n10\n0\n20\n0\n10\n20\n20\n0\n10\n20\n20\n20\n10\n0\n20\n20\n"
       "0\nELLIPSE\n5\n11\n8\nG\n10\n40\n20\n10\n30\n0\n11\n9\n21\n0\n31\n0\n40\n0.5\n41\n0\n42\n6.283185307\n"
       "0\nSPLINE\n5\n12\n8\nB\n70\n8\n71\n3\n72\n8\n73\n4\n40\n0\n40\n0\n40\n0\n40\n0\n40\n1\n40\n1\n40\n1\n40\n1\n"
       "10\n55\n20\n0\n30\n0\n10\n60\n20\n40\n30\n0\n10\n70\n20\n-20\n30\n0\n10\n75\n20\n20\n30\n0\n"
       "0\nMTEXT\n5\n13\n8\nM\n10\n0\n20\n45\n30\n0\n40\n10\n71\n1\n1\nWWWW\\PWWWW\n"
       "0\nIMAGE\n5\n14\n8\nR\n10\n80\n20\n0\n30\n0\n11\n1\n21\n0\n31\n0\n12\n0\n22\n1\n32\n0\n13\n20\n23\n20\n340\n2F\n"
       "0\nENDSEC\n0\nSECTION\n2\nOBJECTS\n0\nIMAGEDEF\n5\n2F\n1\nphoto.png\n0\nENDSEC\n0\nEOF\n";
  fs::path p = Temp("later.dxf");
  WriteAll(p, s.str());
  ASSERT_EQ(OpenFile(p.string()), PAN_ERR_NONE);
  Canvas c(300, 300);
  Render(c, 300, 300);
  EXPECT_GT(Count(c, 300, 300, 0xFF0000), 100) << "LWPOLYLINE";
  EXPECT_GT(Count(c, 300, 300, 0x00FF00), 40) << "ELLIPSE";
  EXPECT_GT(Count(c, 300, 300, 0x0000FF), 50) << "SPLINE";
  EXPECT_GT(Count(c, 300, 300, 0xFF00FF), 200) << "MTEXT";
  EXPECT_GT(Count(c, 300, 300, 0xFFFF00), 400) << "IMAGE";
  // The page is the drawing's (from x 0 to 100), not the reader's stand-in
  // extents (-100 to 100), and the square of the LWPOLYLINE (0 to 20) lies
  // at its place in the view.
  tagPAN_Rect page{};
  Send(PAN_CTLM_GETPAGESIZE, 0, &page);
  EXPECT_NEAR(page.min.x, 0, 3);
  EXPECT_NEAR(page.max.x, 100, 3);
  double scale = std::min(300 / (page.max.x - page.min.x), 300 / (page.max.y - page.min.y));
  auto dev = [&](double x, double y) {
    return std::pair<int, int>{int(150 + (x - (page.min.x + page.max.x) / 2) * scale),
                               int(150 - (y - (page.min.y + page.max.y) / 2) * scale)};
  };
  auto [left, bottom] = dev(0, 0);
  auto [right, top] = dev(20, 20);
  int inside = CountIn(c, left - 2, right + 3, bottom + 3, 0xFF0000, top - 2);
  EXPECT_GT(inside, 100);
  EXPECT_EQ(Count(c, 300, 300, 0xFF0000), inside) << "red outside the square's place";
  // The texts are the drawing's strings, the image one of its resources.
  char text[MAX_PATH] = {};
  ASSERT_GE(Send(PAN_CTLM_GETSTRING, WPARAM(-1), LPARAM(0)), 1);
  Send(PAN_CTLM_GETSTRING, 0, text);
  EXPECT_STREQ(text, "WWWW WWWW");
}

// Images take the place their pixel vectors give them: scaled, turned,
// cut to their clip boundary, and a picture whose file is missing leaves its
// frame there.
TEST_F(DrawingTest, ImagesSpanTheirPixelVectors) {
  for (auto [name, rgb] : std::vector<std::pair<const char*, COLORREF>>{
           {"yellow.png", RGB(255, 255, 0)}, {"cyan.png", RGB(0, 255, 255)}, {"magenta.png", RGB(255, 0, 255)}}) {
    Canvas photo(8, 8);
    RECT all{0, 0, 8, 8};
    HBRUSH brush = CreateSolidBrush(rgb);
    FillRect(photo.dc(), &all, brush);
    DeleteObject(brush);
    ASSERT_TRUE(GdiSaveBitmapPng(photo.bitmap(), Temp(name).string().c_str()));
  }
  // Each image is 8 x 8 pixels of 2.5 units: 20 units a side.
  auto image = [](const char* handle, const char* def, double x, double y, const char* u, const char* v,
                  const std::string& clip) {
    std::ostringstream s;
    s << "0\nIMAGE\n5\n" << handle << "\n8\nR\n10\n" << x << "\n20\n" << y << "\n30\n0\n" << u << v
      << "13\n8\n23\n8\n70\n7\n340\n" << def << "\n" << clip;
    return s.str();
  };
  const char* right = "11\n2.5\n21\n0\n31\n0\n";
  const char* up = "12\n0\n22\n2.5\n32\n0\n";
  std::ostringstream s;
  s << "0\nSECTION\n2\nHEADER\n9\n$ACADVER\n1\nAC1015\n0\nENDSEC\n"
       "0\nSECTION\n2\nTABLES\n0\nTABLE\n2\nLAYER\n70\n1\n0\nLAYER\n2\nR\n70\n0\n62\n1\n6\nCONTINUOUS\n"
       "0\nENDTAB\n0\nENDSEC\n0\nSECTION\n2\nENTITIES\n"
    << image("20", "2A", 0, 0, right, up, "")
    // Turned a quarter: its rows run up, its columns to the left.
    << image("21", "2B", 70, 0, "11\n0\n21\n2.5\n31\n0\n", "12\n-2.5\n22\n0\n32\n0\n", "")
    // Cut to the triangle of its upper left half (pixel y runs down).
    << image("22", "2C", 0, 50, right, up,
             "280\n1\n71\n2\n91\n4\n14\n-0.5\n24\n-0.5\n14\n7.5\n24\n-0.5\n14\n-0.5\n24\n7.5\n14\n-0.5\n24\n-0.5\n")
    << image("23", "2D", 50, 50, right, up, "")
    << "0\nENDSEC\n0\nSECTION\n2\nOBJECTS\n"
       "0\nIMAGEDEF\n5\n2A\n1\nyellow.png\n0\nIMAGEDEF\n5\n2B\n1\ncyan.png\n"
       "0\nIMAGEDEF\n5\n2C\n1\nmagenta.png\n0\nIMAGEDEF\n5\n2D\n1\nmissing.png\n0\nENDSEC\n0\nEOF\n";
  fs::path p = Temp("images.dxf");
  WriteAll(p, s.str());
  ASSERT_EQ(OpenFile(p.string()), PAN_ERR_NONE);
  constexpr int kSize = 200;  // two pixels a unit
  tagPAN_Rect range{{0, 0, 0}, {100, 100, 0}};
  Canvas c(kSize, kSize);
  Render(c, kSize, kSize, &range);
  GdiSaveBitmapPng(c.bitmap(), "images-span.png");
  auto at = [&](double x, double y) { return c.Pixel(int(x * 2), int(kSize - y * 2)) & 0xFFFFFF; };
  // 40 x 40 pixels each; the clipped one half of that.
  EXPECT_NEAR(Count(c, kSize, kSize, 0xFFFF00), 1600, 160);
  EXPECT_NEAR(Count(c, kSize, kSize, 0x00FFFF), 1600, 160);
  EXPECT_NEAR(Count(c, kSize, kSize, 0xFF00FF), 800, 120);
  EXPECT_EQ(at(18, 18), 0xFFFF00u);
  EXPECT_EQ(at(52, 18), 0x00FFFFu);
  EXPECT_EQ(at(5, 65), 0xFF00FFu);
  EXPECT_EQ(at(15, 55), 0xFFFFFFu) << "outside the clip boundary";
  // The frame of the missing picture: its right edge 20 units on, nothing inside.
  EXPECT_GT(CountIn(c, 139, 142, 80, 0xFF0000, 60), 15) << "right edge of the frame";
  EXPECT_EQ(at(60, 60), 0xFFFFFFu);
  // The page holds the images at their size.
  tagPAN_Rect page{};
  Send(PAN_CTLM_GETPAGESIZE, 0, &page);
  EXPECT_LT(page.max.x - page.min.x, 80);
  EXPECT_LT(page.max.y - page.min.y, 80);
}

// The Leader drawings hold five clipped pictures of 300 pixels of 0.028
// units: their pages hold the drawing as ezdxf measures its DXF twin, and are
// not twice as large.
TEST_F(DrawingTest, CorpusImagesKeepTheirSize) {
  if (!fs::is_directory(kCorpus)) GTEST_SKIP() << "no drawing corpus at " << kCorpus;
  if (std::system("/usr/bin/python3 -c 'import ezdxf' >/dev/null 2>&1") != 0) GTEST_SKIP() << "python3-ezdxf is not installed";
  fs::path py = Temp("extents.py"), out = Temp("extents.txt");
  WriteAll(py, "import sys, ezdxf\nfrom ezdxf import bbox\n"
               "b = bbox.extents(ezdxf.readfile(sys.argv[1]).modelspace())\n"
               "print(b.extmin.x, b.extmin.y, b.extmax.x, b.extmax.y)\n");
  std::string cmd = "/usr/bin/python3 '" + py.string() + "' '" + (kCorpus / "dxf/2000/Leader.dxf").string() +
                    "' > '" + out.string() + "' 2>/dev/null";
  ASSERT_EQ(std::system(cmd.c_str()), 0);
  double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  std::istringstream(ReadAll(out)) >> x0 >> y0 >> x1 >> y1;
  ASSERT_GT(x1 - x0, 1);
  for (const char* file : {"dxf/2000/Leader.dxf", "dwg/2000/Leader.dwg", "dwg/r14/Leader.dwg", "dwg/2007/Leader.dwg"}) {
    SCOPED_TRACE(file);
    ASSERT_EQ(OpenFile((kCorpus / file).string()), PAN_ERR_NONE);
    tagPAN_Rect page{};
    Send(PAN_CTLM_GETPAGESIZE, 0, &page);
    EXPECT_LE(page.min.x, x0 + 0.01);
    EXPECT_LE(page.min.y, y0 + 0.01);
    EXPECT_GE(page.max.x, x1 - 0.01);
    EXPECT_GE(page.max.y, y1 - 0.01);
    EXPECT_LT(page.max.x - page.min.x, 2 * (x1 - x0));
    EXPECT_LT(page.max.y - page.min.y, 2 * (y1 - y0));
  }
}

// A TrueType style draws its texts in the face it names (its "ACAD"
// extended data), bold and italic as it says: fontconfig finds "DejaVu
// Serif" by that name, where the font file's own name ("DejaVuSerif") would
// fall back to the sans face; a style that names none takes its font
// file's name.
TEST_F(DrawingTest, TextStylesDrawInTheFaceTheyName) {
  fs::path p = Temp("faces.dxf");
  if (!Ezdxf(R"(import sys, ezdxf
doc = ezdxf.new("R2004")
named = doc.styles.new("NAMED", dxfattribs={"font": "DejaVuSerif.ttf"})
named.set_extended_font_data(family="DejaVu Serif", bold=True, italic=True)
doc.styles.new("FILE", dxfattribs={"font": "DejaVuSerif.ttf"})
msp = doc.modelspace()
msp.add_text("Hamburg", dxfattribs={"height": 10, "style": "NAMED", "insert": (0, 0)})
msp.add_text("Hamburg", dxfattribs={"height": 10, "style": "FILE", "insert": (0, 30)})
doc.saveas(sys.argv[1])
)",
             p))
    GTEST_SKIP() << "python3-ezdxf is not installed";
  Quiet q;
  int error = -1;
  auto doc = ctlbase::LoadDocument(p.string(), q, error);
  ASSERT_TRUE(doc) << q.reason;
  std::vector<const ctlbase::Entity*> texts;
  for (const ctlbase::Page& page : doc->pages)
    for (const ctlbase::Entity& e : page.entities)
      if (e.type == ctlbase::EntityType::Text && e.Text().text == "Hamburg") texts.push_back(&e);
  ASSERT_EQ(texts.size(), 2u);
  if (texts[0]->points.at(0).y > texts[1]->points.at(0).y) std::swap(texts[0], texts[1]);
  const ctlbase::Entity& named = *texts[0];
  EXPECT_EQ(named.Text().font, "DejaVu Serif");
  EXPECT_TRUE(named.Text().fontBold);
  EXPECT_TRUE(named.Text().fontItalic);
  EXPECT_EQ(texts[1]->Text().font, "DejaVuSerif");
  EXPECT_FALSE(texts[1]->Text().fontBold);

  // Drawn: the text as the drawing gives it, and the same text set in the
  // faces by hand, one page each.
  auto picture = [&](const ctlbase::Entity& text) {
    auto one = std::make_shared<ctlbase::Document>();
    ctlbase::Page page;
    page.extents = {{-5, -5, 0}, {75, 15, 0}};
    page.layers.push_back(ctlbase::Layer{});
    ctlbase::Entity e = text;
    e.points = {{0, 0, 0}};
    e.color = 0;
    page.entities.push_back(e);
    one->pages.push_back(page);
    EXPECT_EQ(Open(one), PAN_ERR_NONE);
    constexpr int kW = 640, kH = 160;
    Canvas c(kW, kH);
    Render(c, kW, kH);
    std::vector<uint32_t> pixels;
    for (int y = 0; y < kH; ++y)
      for (int x = 0; x < kW; ++x) pixels.push_back(c.Pixel(x, y));
    return pixels;
  };
  ctlbase::Entity serif = named;
  serif.EditText().fontItalic = false;
  ctlbase::Entity sans = named;
  sans.EditText().font = "DejaVu Sans";
  const auto drawn = picture(named);
  EXPECT_NE(drawn, picture(serif));  // italic
  EXPECT_NE(drawn, picture(sans));   // the named face, not a stand-in
}

// The DXF twin of a DWG of release 2000 paints like it (its LWPOLYLINE,
// which only the DWG used to show, included).
TEST_F(DrawingTest, Release2000DxfPaintsLikeItsDwgTwin) {
  if (!fs::is_directory(kCorpus)) GTEST_SKIP() << "no drawing corpus at " << kCorpus;
  constexpr int kSize = 200;
  auto picture = [&](const char* file, ctlbase::Raster& out) {
    ASSERT_EQ(OpenFile((kCorpus / file).string()), PAN_ERR_NONE);
    Canvas c(kSize, kSize);
    Render(c, kSize, kSize);
    out.width = out.height = kSize;
    for (int y = 0; y < kSize; ++y)
      for (int x = 0; x < kSize; ++x) out.pixels.push_back(c.Pixel(x, y));
  };
  for (const char* name : {"2000/entities-2d", "2000/Leader"}) {
    SCOPED_TRACE(name);
    ctlbase::Raster dwg, dxf;
    picture((std::string("dwg/") + name + ".dwg").c_str(), dwg);
    picture((std::string("dxf/") + name + ".dxf").c_str(), dxf);
    // Ink of one picture with any ink within a pixel in the other.
    auto ink = [](uint32_t p) { return p != 0xFFFFFF; };
    auto misses = [&](const ctlbase::Raster& a, const ctlbase::Raster& b, int& total) {
      return inkcmp::Misses(a, b, total, ink, [](uint32_t, uint32_t) { return true; });
    };
    int dwgInk = 0, dxfInk = 0;
    int lost = misses(dwg, dxf, dwgInk), extra = misses(dxf, dwg, dxfInk);
    EXPECT_GT(dwgInk, 200);
    EXPECT_LE(lost, dwgInk / 20 + 10);
    EXPECT_LE(extra, dxfInk / 20 + 10);
  }
}

// Blocks, texts and 2D solids seen along a 3D view direction: block contents
// keep their z through the inserts (scaled, turned, arrays, nested), texts
// and solids stand in their own planes.
class ViewDirectionTest : public DrawingTest {
 protected:
  // A drawing of posts (a red line up the block's z, a green one along its
  // x), a blue solid in a block set upright, texts "I" (yellow standing in
  // the x-z plane, magenta lying in the x-y plane, cyan in a block set
  // upright) and a black polyline 85 up; the active view looks along the
  // direction given.
  fs::path Make(const std::string& direction) {
    std::string script = R"(import sys, ezdxf
doc = ezdxf.new("R2000")
vp = doc.viewports.get("*Active")
vp = vp[0] if isinstance(vp, list) else vp
vp.dxf.direction = (DIRECTION)
doc.styles.new("SANS", dxfattribs={"font": "DejaVuSans.ttf"})
post = doc.blocks.new("POST")
post.add_line((0, 0, 0), (0, 0, 10), dxfattribs={"color": 1})
post.add_line((0, 0, 0), (10, 0, 0), dxfattribs={"color": 3})
doc.blocks.new("NEST").add_blockref("POST", (0, 0, 0), dxfattribs={"zscale": 3})
doc.blocks.new("PANEL").add_solid([(0, 0), (10, 0), (0, 10), (10, 10)], dxfattribs={"color": 5})
doc.blocks.new("TAG").add_text("I", dxfattribs={"height": 5, "style": "SANS", "color": 4})
msp = doc.modelspace()
msp.add_blockref("POST", (0, 0, 0), dxfattribs={"zscale": 2})
msp.add_blockref("POST", (40, 0, 0)).grid(size=(1, 3), spacing=(0, 15))
msp.add_blockref("POST", (85, 0, 0), dxfattribs={"rotation": 90})
msp.add_blockref("NEST", (20, 0, 40))
msp.add_blockref("PANEL", (0, 50, 0), dxfattribs={"extrusion": (0, -1, 0)})
msp.add_text("I", dxfattribs={"height": 10, "style": "SANS", "color": 2, "extrusion": (0, -1, 0), "insert": (45, 40, 0)})
msp.add_text("I", dxfattribs={"height": 10, "style": "SANS", "color": 6, "insert": (45, 0, 25)})
msp.add_blockref("TAG", (45, 65, 0), dxfattribs={"extrusion": (0, -1, 0), "xscale": 2, "yscale": 2})
msp.add_lwpolyline([(60, 0), (80, 0)], dxfattribs={"elevation": 85, "color": 7})
doc.saveas(sys.argv[1])
)";
    script.replace(script.find("DIRECTION"), 9, direction);
    fs::path p = Temp("view3d.dxf");
    if (!Ezdxf(script, p)) return {};
    return p;
  }
  // Whether a pixel within one of (x, y) has the colour.
  static bool Near(const Canvas& c, int x, int y, uint32_t rgb) {
    for (int dy = -1; dy <= 1; ++dy)
      for (int dx = -1; dx <= 1; ++dx)
        if (CountIn(c, x + dx, x + dx + 1, y + dy + 1, rgb, y + dy) > 0) return true;
    return false;
  }
  // The direction of the ink of a colour on the page, in degrees from +x
  // counter-clockwise, folded into [0, 180): its principal axis.
  static double InkAngle(const Canvas& c, int w, int h, uint32_t rgb) {
    double n = 0, sx = 0, sy = 0, sxx = 0, syy = 0, sxy = 0;
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x)
        if (CountIn(c, x, x + 1, y + 1, rgb, y) > 0) {
          double px = x, py = -y;  // page y runs up
          n += 1, sx += px, sy += py, sxx += px * px, syy += py * py, sxy += px * py;
        }
    if (n < 10) return -1;
    double cxx = sxx / n - sx * sx / n / n, cyy = syy / n - sy * sy / n / n, cxy = sxy / n - sx * sy / n / n;
    double a = 0.5 * std::atan2(2 * cxy, cxx - cyy) * 180 / M_PI;
    return a < 0 ? a + 180 : a;
  }
};

TEST_F(ViewDirectionTest, FrontViewShowsBlockHeightsSolidsAndTextPlanes) {
  fs::path p = Make("0, -1, 0");
  if (p.empty()) GTEST_SKIP() << "python3-ezdxf is not installed";
  ASSERT_EQ(OpenFile(p.string()), PAN_ERR_NONE);
  // Seen from the front the page shows world x across and z up: x -10..90
  // and z -10..90 on 200 pixels.
  tagPAN_Rect range{{-10, -10, 0}, {90, 90, 0}};
  Canvas c(200, 200);
  Render(c, 200, 200, &range);
  GdiSaveBitmapPng(c.bitmap(), "view3d-front.png");
  auto px = [](double x) { return int(std::lround(2 * x + 20)); };
  auto py = [](double z) { return int(std::lround(180 - 2 * z)); };
  // Posts: z scale 2 at x 0, three array cells at x 40, 55, 70, one turned
  // at 85, and the one of a nested block (z scale 3, 40 up) at x 20.
  struct Probe {
    double x, z;
    bool red;
  } probes[] = {{0, 10, true},   {0, 18, true},   {0, 25, false}, {40, 5, true},  {55, 5, true}, {70, 5, true},
                {85, 5, true},   {40, 15, false}, {20, 45, true}, {20, 68, true}, {20, 76, false}};
  for (const auto& k : probes)
    EXPECT_EQ(Near(c, px(k.x), py(k.z), 0xFF0000), k.red) << "x " << k.x << " z " << k.z;
  EXPECT_TRUE(Near(c, px(25), py(40), 0x00FF00));  // the nested post's foot
  // The solid stands upright: x 0..10, z 50..60.
  EXPECT_GT(CountIn(c, px(1), px(9), py(51), 0x0000FF, py(59)), 200);
  // Texts: the standing ones show their height (10 units, 20 pixels); the
  // lying one is seen edge on.
  for (uint32_t rgb : {0xFFFF00u, 0x00FFFFu}) {
    int h = InkHeight(c, 200, 200, rgb);
    EXPECT_GE(h, 16) << std::hex << rgb;
    EXPECT_LE(h, 24) << std::hex << rgb;
  }
  EXPECT_LE(InkHeight(c, 200, 200, 0xFF00FF), 2);
  // A light-weight polyline at its elevation (85).
  EXPECT_TRUE(Near(c, px(70), py(85), 0x000000));
  EXPECT_FALSE(Near(c, px(70), py(0), 0x000000));
}

// Seen askew the glyphs keep their plane: the stem of an "I" runs along the
// plane's y axis as the view shows it, not square to the base line.
TEST_F(ViewDirectionTest, TextsSeenAskewKeepTheirPlane) {
  fs::path p = Make("1, -1, 1");
  if (p.empty()) GTEST_SKIP() << "python3-ezdxf is not installed";
  ASSERT_EQ(OpenFile(p.string()), PAN_ERR_NONE);
  Canvas c(300, 300);
  Render(c, 300, 300);
  GdiSaveBitmapPng(c.bitmap(), "view3d-askew.png");
  // From (1, -1, 1) world y shows at 30 degrees and z straight up; the base
  // lines (world x) fall at -30 degrees.
  struct Case {
    uint32_t rgb;
    double stem;
  } cases[] = {{0xFF00FF, 30}, {0xFFFF00, 90}, {0x00FFFF, 90}};
  for (const auto& k : cases) {
    double a = InkAngle(c, 300, 300, k.rgb);
    EXPECT_NEAR(a, k.stem, 6) << std::hex << k.rgb;
  }
}

TEST(DrawingSources, FoundByHandleInOrderAndOutOfIt) {
  // Handles as a stream gives them: rising, with a few that come late.
  const uint64_t handles[] = {0x20, 0x21, 0x30, 0x2A, 0x31, 0x10, 0x40};
  std::vector<ctlbase::EntitySource> sources(1);  // [0] is no source
  ctlbase::drawing::painter::SourcesByHandle byHandle;
  byHandle.Reserve(8);
  for (uint64_t h : handles) {
    EXPECT_EQ(byHandle.Find(h, sources), 0u) << h;
    sources.emplace_back().handle = h;
    byHandle.Add(h, uint32_t(sources.size() - 1), sources);
  }
  for (size_t i = 0; i < std::size(handles); ++i) EXPECT_EQ(byHandle.Find(handles[i], sources), i + 1) << handles[i];
  for (uint64_t unknown : {0x1, 0x22, 0x2B, 0x35, 0x41}) EXPECT_EQ(byHandle.Find(unknown, sources), 0u) << unknown;
}
