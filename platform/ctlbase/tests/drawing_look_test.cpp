// Drawings look as their files describe them: texts of any size in every
// render, fits that hold whole texts, wide arcs, hatch dashes from their
// pattern line's origin, gradient fills, lines reaching far off the page,
// broken multiline elements, justified and stacked paragraph text and
// upright linetype texts.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <map>
#include <regex>
#include <set>

#include "drawing_fixture.h"

using namespace drawtest;

namespace {

// Counts of ink (non-white) pixels of a canvas in a box, and its bounds.
struct Ink {
  int count = 0;
  int left = 1 << 30, right = -1, top = 1 << 30, bottom = -1;
};
template <class Pred>
Ink InkOf(const Canvas& c, int x0, int y0, int x1, int y1, Pred pred) {
  Ink k;
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x)
      if (pred(c.Pixel(x, y))) {
        ++k.count;
        k.left = std::min(k.left, x), k.right = std::max(k.right, x);
        k.top = std::min(k.top, y), k.bottom = std::max(k.bottom, y);
      }
  return k;
}
bool Near(uint32_t p, uint32_t rgb, int tolerance = 60) {
  for (int s = 0; s < 24; s += 8)
    if (std::abs(int((p >> s) & 0xFF) - int((rgb >> s) & 0xFF)) >= tolerance) return false;
  return true;
}
bool Dark(uint32_t p) { return ((p >> 16) & 0xFF) + ((p >> 8) & 0xFF) + (p & 0xFF) < 3 * 128; }

// A page of a PDF rasterised by poppler: its size and its RGB bytes.
struct PageImage {
  int w = 0, h = 0;
  std::string px;
  uint32_t At(int x, int y) const {
    const unsigned char* p = reinterpret_cast<const unsigned char*>(px.data()) + (size_t(y) * size_t(w) + size_t(x)) * 3;
    return uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2];
  }
};

class DrawingLookTest : public DrawingTest {
 protected:
  // Makes a drawing with an ezdxf script (the file is sys.argv[1]) and opens
  // it; false (the test skips) without ezdxf.
  bool Open(const std::string& name, const std::string& script) {
    fs::path p = Temp(name);
    if (!Ezdxf("import sys, ezdxf\n" + script, p)) return false;
    EXPECT_EQ(OpenFile(p.string()), PAN_ERR_NONE) << p;
    return true;
  }
  // The range drawn onto a PDF page of w x h mm at dpi into the device
  // rectangle dest, then rasterised at the resolution given.
  void PrintPage(const std::string& name, const tagPAN_Rect& range, int wmm, int hmm, int dpi, RECT dest, int raster,
                 PageImage& page) {
    const std::string target = Temp(name + ".pdf").string();
    HDC dc = GdiCreateVectorFileDC(GDI_FILE_PDF, wmm, hmm, dpi);
    ASSERT_NE(dc, nullptr);
    DOCINFOA di{sizeof di, name.c_str(), target.c_str(), nullptr, 0};
    ASSERT_GT(StartDoc(dc, &di), 0);
    StartPage(dc);
    PAN_CtlRenderOptions ro{};
    ro.hDC = dc;
    ro.rcDest = dest;
    ro.Range = range;
    Send(PAN_CTLM_RENDERONTODC, 0, &ro);
    EndPage(dc);
    ASSERT_GT(EndDoc(dc), 0);
    DeleteDC(dc);
    fs::copy_file(target, name + "-page.pdf", fs::copy_options::overwrite_existing);  // for a look
    const std::string base = Temp(name + "-page").string();
    ASSERT_EQ(std::system(("pdftoppm -r " + std::to_string(raster) + " -singlefile '" + target + "' '" + base + "'").c_str()), 0);
    std::ifstream in(base + ".ppm", std::ios::binary);
    std::string magic;
    int max = 0;
    in >> magic >> page.w >> page.h >> max;
    in.get();
    page.px.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    ASSERT_EQ(magic, "P6");
    ASSERT_GE(page.px.size(), size_t(page.w) * size_t(page.h) * 3);
  }
};

}  // namespace

// One huge text with a width factor (as drawings carry a title block drawn
// at plot scale) leaves every other text drawn, in every render; the huge
// text itself is drawn cut to the view as any entity is.
TEST_F(DrawingLookTest, HugeTextKeepsEveryTextInEveryRender) {
  if (!Open("huge.dxf", R"(
doc = ezdxf.new("R2000")
msp = doc.modelspace()
msp.add_text("I", dxfattribs={"height": 184349, "width": 1.77, "insert": (0, 0), "color": 3})
msp.add_text("SMALL", dxfattribs={"height": 100, "insert": (55200, 89800), "color": 1})
doc.saveas(sys.argv[1])
)"))
    GTEST_SKIP() << "python3-ezdxf is not installed";
  constexpr int kW = 640, kH = 480;
  // 0.32 pixels a unit: the huge text's em is some 80 000 pixels.
  tagPAN_Rect window{{55000, 89250, 0}, {57000, 90750, 0}};
  auto red = [](uint32_t p) { return Near(p, 0xFF0000); };
  auto green = [](uint32_t p) { return Near(p, 0x00FF00); };
  int first = -1;
  for (int pass = 0; pass < 3; ++pass) {
    SCOPED_TRACE(pass);
    Canvas c(kW, kH);
    Render(c, kW, kH, &window);
    if (pass == 0) GdiSaveBitmapPng(c.bitmap(), "huge-text.png");  // for a look
    int small = InkOf(c, 0, 0, kW, kH, red).count;
    EXPECT_GT(small, 100);
    if (first < 0) first = small;
    EXPECT_EQ(small, first);
    // The view lies inside the stem of the huge "I".
    EXPECT_GT(InkOf(c, 0, 0, kW, kH, green).count, kW * kH / 2);
  }
  // The whole page, then the small text alone: still there.
  Canvas page(kW, kH), alone(kW, kH);
  Render(page, kW, kH);
  EXPECT_GT(InkOf(page, 0, 0, kW, kH, green).count, 1000);
  tagPAN_Rect close{{55100, 89700, 0}, {55900, 90300, 0}};
  Render(alone, kW, kH, &close);
  EXPECT_GT(InkOf(alone, 0, 0, kW, kH, red).count, 1000);
}

// The page a fit shows holds the whole width of every text (measured in the
// face it is drawn with, turned by its rotation), and the frame lying on
// the drawing's edge is drawn on all four sides.
TEST_F(DrawingLookTest, FitHoldsWholeTextsAndTheFrame) {
  if (!Open("fit.dxf", R"(
doc = ezdxf.new("R2000")
msp = doc.modelspace()
msp.add_lwpolyline([(0, 0), (100, 0), (100, 50), (0, 50)], close=True, dxfattribs={"color": 5})
msp.add_text("RAY from (5,10) up-right", dxfattribs={"height": 4, "insert": (70, 20), "color": 1})
msp.add_text("turned text", dxfattribs={"height": 4, "insert": (20, 40), "rotation": 90, "color": 3})
doc.saveas(sys.argv[1])
)"))
    GTEST_SKIP() << "python3-ezdxf is not installed";
  constexpr int kW = 800, kH = 600;
  Canvas c(kW, kH);
  Render(c, kW, kH);
  GdiSaveBitmapPng(c.bitmap(), "fit-texts.png");  // for a look
  Ink text = InkOf(c, 0, 0, kW, kH, [](uint32_t p) { return Near(p, 0xFF0000); });
  Ink turned = InkOf(c, 0, 0, kW, kH, [](uint32_t p) { return Near(p, 0x00FF00); });
  Ink frame = InkOf(c, 0, 0, kW, kH, [](uint32_t p) { return Near(p, 0x0000FF); });
  ASSERT_GT(text.count, 0);
  ASSERT_GT(frame.count, 0);
  // The text runs past the frame, and ends before the edge of the picture.
  EXPECT_GT(text.right, frame.right + 20);
  EXPECT_LT(text.right, kW - 3);
  // The turned text rises from (20, 40) well above the frame's top and
  // stays in the picture.
  EXPECT_LT(turned.top, frame.top - 20);
  EXPECT_GT(turned.top, 2);
  // All four sides of the frame.
  for (auto [x0, y0, x1, y1] : {std::array<int, 4>{frame.left, frame.top, frame.left + 1, frame.bottom},
                                std::array<int, 4>{frame.right, frame.top, frame.right + 1, frame.bottom},
                                std::array<int, 4>{frame.left, frame.top, frame.right, frame.top + 1},
                                std::array<int, 4>{frame.left, frame.bottom, frame.right, frame.bottom + 1}}) {
    EXPECT_GT(InkOf(c, x0, y0, x1, y1, [](uint32_t p) { return Near(p, 0x0000FF); }).count, 100);
  }
}

// A wide polyline keeps its width around a bulged (arc) segment, the width
// running from the segment's start width to its end width.
TEST_F(DrawingLookTest, WideArcsKeepTheirWidths) {
  // A half circle of radius 20 about (50, 20) from (70, 20) over the top to
  // (30, 20), 8 wide at its start and 4 at its end.
  if (!Open("arc.dxf", R"(
doc = ezdxf.new("R2000")
msp = doc.modelspace()
msp.add_lwpolyline([(70, 20, 8, 4, 1), (30, 20, 0, 0, 0)], format="xyseb", dxfattribs={"color": 1})
doc.saveas(sys.argv[1])
)"))
    GTEST_SKIP() << "python3-ezdxf is not installed";
  constexpr int kW = 500, kH = 500;  // 5 pixels a unit, y = 500 - 5 * (world y)
  tagPAN_Rect range{{0, 0, 0}, {100, 100, 0}};
  Canvas c(kW, kH);
  Render(c, kW, kH, &range);
  GdiSaveBitmapPng(c.bitmap(), "wide-arc.png");  // for a look
  auto red = [](uint32_t p) { return Near(p, 0xFF0000); };
  // At the top of the arc (50, 40) the band is 6 units (30 pixels) high.
  Ink top = InkOf(c, 248, 0, 252, kH, red);
  EXPECT_NEAR(top.bottom - top.top + 1, 30, 3);
  // Near its start (70, 20) 8 units wide across, near its end 4.
  Ink right = InkOf(c, 300, 390, kW, 395, red), left = InkOf(c, 0, 390, 200, 395, red);
  EXPECT_NEAR(right.right - right.left + 1, 40, 4);
  EXPECT_NEAR(left.right - left.left + 1, 20, 4);
}

// The dashes of a hatch pattern line are placed from the line's origin (its
// base point, moved by its offsets), not from where the boundary cuts it:
// dashes 5 on, 5 off from x = 0 show on [10, 15] and [20, 25] and not on
// [5, 10] within a boundary that starts at x = 2.5.
TEST_F(DrawingLookTest, HatchDashesStartAtTheirLineOrigin) {
  if (!Open("dashes.dxf", R"(
doc = ezdxf.new("R2000")
msp = doc.modelspace()
h = msp.add_hatch(color=1)
h.set_pattern_fill("USER", color=1, definition=[[0, (0, 0), (0, 10), [5, -5]]])
h.paths.add_polyline_path([(2.5, 5), (52.5, 5), (52.5, 45), (2.5, 45)])
doc.saveas(sys.argv[1])
)"))
    GTEST_SKIP() << "python3-ezdxf is not installed";
  constexpr int kW = 600, kH = 500;  // 10 pixels a unit, x = 10 * world x, y = 500 - 10 * world y
  tagPAN_Rect range{{0, 0, 0}, {60, 50, 0}};
  Canvas c(kW, kH);
  Render(c, kW, kH, &range);
  GdiSaveBitmapPng(c.bitmap(), "hatch-dashes.png");  // for a look
  auto red = [](uint32_t p) { return Near(p, 0xFF0000); };
  // The pattern lines at y = 10, 20, 30, 40 (rows 400, 300, 200, 100).
  for (int row : {400, 300, 200, 100}) {
    SCOPED_TRACE(row);
    EXPECT_GT(InkOf(c, 105, row - 1, 145, row + 2, red).count, 30);  // [10.5, 14.5]: a dash
    EXPECT_EQ(InkOf(c, 55, row - 1, 95, row + 2, red).count, 0);     // [5.5, 9.5]: a gap
    EXPECT_EQ(InkOf(c, 155, row - 1, 195, row + 2, red).count, 0);   // [15.5, 19.5]: a gap
    EXPECT_GT(InkOf(c, 30, row - 1, 45, row + 2, red).count, 10);    // [3, 4.5]: the first dash's end
  }
}

// A gradient hatch runs between its colours: a linear one from red at its
// left to blue at its right through their mix, a spherical one from a
// yellow middle out to green; not solid black.
TEST_F(DrawingLookTest, GradientHatchesRunBetweenTheirColours) {
  if (!Open("gradient.dxf", R"(
doc = ezdxf.new("R2004")
msp = doc.modelspace()
h = msp.add_hatch()
h.set_gradient((255, 0, 0), (0, 0, 255), name="LINEAR")
h.paths.add_polyline_path([(0, 0), (100, 0), (100, 40), (0, 40)])
h = msp.add_hatch()
h.set_gradient((0, 128, 0), (255, 255, 0), name="SPHERICAL")
h.paths.add_polyline_path([(0, 60), (100, 60), (100, 100), (0, 100)])
doc.saveas(sys.argv[1])
)"))
    GTEST_SKIP() << "python3-ezdxf is not installed";
  constexpr int kW = 500, kH = 500;  // 5 pixels a unit, y = 500 - 5 * (world y)
  tagPAN_Rect range{{0, 0, 0}, {100, 100, 0}};
  Canvas c(kW, kH);
  Render(c, kW, kH, &range);
  GdiSaveBitmapPng(c.bitmap(), "gradient.png");  // for a look
  EXPECT_TRUE(Near(c.Pixel(5, 400), 0xFF0000, 30)) << std::hex << c.Pixel(5, 400);
  EXPECT_TRUE(Near(c.Pixel(495, 400), 0x0000FF, 30)) << std::hex << c.Pixel(495, 400);
  EXPECT_TRUE(Near(c.Pixel(250, 400), 0x800080, 30)) << std::hex << c.Pixel(250, 400);
  EXPECT_TRUE(Near(c.Pixel(250, 100), 0xFFFF00, 30)) << std::hex << c.Pixel(250, 100);
  EXPECT_TRUE(Near(c.Pixel(3, 3), 0x008000, 40)) << std::hex << c.Pixel(3, 3);

  // Printed on a page: the same colours (the gradient is drawn as a pattern).
  if (std::system("command -v pdftoppm >/dev/null 2>&1") != 0) GTEST_SKIP() << "poppler-utils is not installed";
  PageImage page;  // 100 x 100 mm at 100 dots per inch: 394 x 394 device units
  PrintPage("gradient", range, 100, 100, 100, {0, 0, 394, 394}, 100, page);
  auto at = [&](double fx, double fy) { return page.At(int(fx * page.w), int(fy * page.h)); };
  EXPECT_TRUE(Near(at(0.02, 0.8), 0xFF0000, 40)) << std::hex << at(0.02, 0.8);
  EXPECT_TRUE(Near(at(0.98, 0.8), 0x0000FF, 40)) << std::hex << at(0.98, 0.8);
  EXPECT_TRUE(Near(at(0.5, 0.2), 0xFFFF00, 40)) << std::hex << at(0.5, 0.2);
}

// The gradient hatch of a corpus drawing is drawn in its colours, not in
// black.
TEST_F(DrawingLookTest, CorpusGradientHatchIsColoured) {
  fs::path file = kCorpus / "dwg/2004/HatchG.dwg";
  if (!fs::exists(file)) GTEST_SKIP() << "no drawing corpus at " << kCorpus;
  ASSERT_EQ(OpenFile(file.string()), PAN_ERR_NONE);
  constexpr int kW = 400, kH = 300;
  Canvas c(kW, kH);
  Render(c, kW, kH);
  GdiSaveBitmapPng(c.bitmap(), "corpus-gradient.png");  // for a look
  std::set<uint32_t> colours;
  int ink = 0, black = 0;
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x) {
      uint32_t p = c.Pixel(x, y);
      if (p == 0xFFFFFF) continue;
      ++ink;
      black += p == 0;
      colours.insert(p & 0xF0F0F0);
    }
  EXPECT_GT(ink, kW * kH / 20);
  EXPECT_LT(black, ink / 4);
  EXPECT_GT(colours.size(), 8u);
}

// A line that reaches far off the page (a ray) keeps its direction on a
// PDF page as in a picture: from its start up and to the right.
TEST_F(DrawingLookTest, RaysKeepTheirDirectionOnPages) {
  if (!Open("ray.dxf", R"(
doc = ezdxf.new("R2000")
msp = doc.modelspace()
msp.add_lwpolyline([(0, 0), (60, 0), (60, 30), (0, 30)], close=True)
msp.add_ray((5, 10), (1, 1), dxfattribs={"color": 1})
doc.saveas(sys.argv[1])
)"))
    GTEST_SKIP() << "python3-ezdxf is not installed";
  if (std::system("command -v pdftoppm >/dev/null 2>&1") != 0) GTEST_SKIP() << "poppler-utils is not installed";
  // 254 x 127 mm at 600 dots per inch: 100 device units a drawing unit, so
  // the ray's far end lies some 7e7 units away.
  PageImage page;
  PrintPage("ray", {{0, 0, 0}, {60, 30, 0}}, 254, 127, 600, {0, 0, 6000, 3000}, 20, page);
  const int w = page.w, h = page.h;
  // The page's width is the drawing's 60 units: the ray's pixels lie on the
  // diagonal up and right from (5, 10), none below or left of its start.
  double s = w / 60.0;
  int on = 0, off = 0;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const uint32_t p = page.At(x, y);
      const int r = int(p >> 16), g = int((p >> 8) & 0xFF), b = int(p & 0xFF);
      if (!(r > g + 30 && r > b + 30)) continue;  // reddish
      bool diagonal = std::fabs((x - 5 * s) + (y - (h - 10 * s))) <= 3 && x >= 5 * s - 2;
      (diagonal ? on : off)++;
    }
  EXPECT_GT(on, 15);
  EXPECT_LT(off, 3);
}

// A multiline's element lines show the breaks cut into them: the vertex's
// parameters of a line after the first give where it is drawn along the
// segment.
TEST_F(DrawingLookTest, MultilinesShowTheirBreaks) {
  // Two lines 1 above and 1 below (10, 10)-(50, 10); the upper one is drawn
  // from 0 to 10 and from 20 to the end of the segment.
  if (!Open("mline.dxf", R"(
doc = ezdxf.new("R2000")
st = doc.mline_styles.new("PAIR")
st.elements.append(1.0, 1)
st.elements.append(-1.0, 5)
msp = doc.modelspace()
ml = msp.add_mline([(10, 10), (50, 10)], dxfattribs={"style_name": "PAIR", "justification": 1, "scale_factor": 1})
v = ml.vertices[0]
v.line_params = [(v.line_params[0][0], 0.0, 10.0, 20.0), v.line_params[1]]
doc.saveas(sys.argv[1])
)"))
    GTEST_SKIP() << "python3-ezdxf is not installed";
  constexpr int kW = 600, kH = 200;  // 10 pixels a unit, y = 200 - 10 * world y
  tagPAN_Rect range{{0, 0, 0}, {60, 20, 0}};
  Canvas c(kW, kH);
  Render(c, kW, kH, &range);
  GdiSaveBitmapPng(c.bitmap(), "multiline-breaks.png");  // for a look
  auto red = [](uint32_t p) { return Near(p, 0xFF0000); };
  auto blue = [](uint32_t p) { return Near(p, 0x0000FF); };
  EXPECT_GT(InkOf(c, 110, 88, 190, 93, red).count, 60);   // x 11 to 19: drawn
  EXPECT_EQ(InkOf(c, 210, 85, 290, 95, red).count, 0);    // x 21 to 29: the break
  EXPECT_GT(InkOf(c, 310, 88, 490, 93, red).count, 150);  // x 31 to 49: drawn again
  EXPECT_GT(InkOf(c, 210, 108, 290, 113, blue).count, 60);  // the lower line is whole
}

// Paragraph text: a justified paragraph's wrapped lines reach the right
// edge of its width; a left-aligned one's do not. A stacked fraction is
// drawn over a bar, reaching above the text beside it and below its base
// line.
TEST_F(DrawingLookTest, JustifiedParagraphsAndStackedFractions) {
  if (std::system("/usr/bin/python3 -c 'import ezdxf' >/dev/null 2>&1") != 0) GTEST_SKIP() << "no python3-ezdxf";
  constexpr int kW = 500, kH = 500;  // 5 pixels a unit, x = 5 * world x, y = 500 - 5 * world y
  tagPAN_Rect range{{0, 0, 0}, {100, 100, 0}};
  const std::string words = "one two three four five six seven eight nine ten eleven twelve";
  auto draw = [&](const std::string& name, const std::string& text, Canvas& c) {
    std::string script = R"(import sys, ezdxf
doc = ezdxf.new("R2000")
doc.styles.new("SANS", dxfattribs={"font": "DejaVuSans.ttf"})
msp = doc.modelspace()
msp.add_mtext(open(sys.argv[1] + ".txt").read(), dxfattribs={"insert": (10, 90), "char_height": 4, "width": 80,
              "style": "SANS", "color": 1})
doc.saveas(sys.argv[1])
)";
    fs::path p = Temp(name);
    WriteAll(fs::path(p.string() + ".txt"), text);
    ASSERT_TRUE(Ezdxf(script, p));
    ASSERT_EQ(OpenFile(p.string()), PAN_ERR_NONE);
    Render(c, kW, kH, &range);
    GdiSaveBitmapPng(c.bitmap(), ("mtext-" + name + ".png").c_str());  // for a look
  };
  auto red = [](uint32_t p) { return Near(p, 0xFF0000); };
  Canvas left(kW, kH), justified(kW, kH);
  draw("left", "\\pql;" + words, left);
  draw("justified", "\\pqj;" + words, justified);
  // The first line lies between y 90 and 86 (rows 50 to 70).
  Ink l = InkOf(left, 0, 45, kW, 72, red), j = InkOf(justified, 0, 45, kW, 72, red);
  ASSERT_GT(l.count, 0);
  EXPECT_EQ(j.left, l.left);
  EXPECT_NEAR(j.right, 450, 4);  // the right edge: x = 90
  EXPECT_LT(l.right, j.right - 10);

  // "A" 4 high, a space and 1/2 stacked: the fraction reaches above the A
  // and below the base line, with a bar across at half the A's height.
  Canvas stacked(kW, kH);
  draw("stacked", "A \\S1/2;", stacked);
  Ink a = InkOf(stacked, 40, 40, 72, 100, red);
  Ink f = InkOf(stacked, 74, 30, 130, 110, red);
  ASSERT_GT(a.count, 0);
  ASSERT_GT(f.count, 0);
  EXPECT_LT(f.top, a.top - 2);
  EXPECT_GT(f.bottom, a.bottom + 2);
  int bar = (a.top + a.bottom) / 2;
  EXPECT_GT(InkOf(stacked, f.left, bar - 2, f.right + 1, bar + 3, red).count, (f.right - f.left) / 2);
}

// A complex linetype's upright texts read left to right whichever way the
// line runs; texts without the flag turn with the line.
TEST_F(DrawingLookTest, UprightLinetypeTextsReadLeftToRight) {
  // "T" 4 high on the line, drawn from right to left; the DXF file marks
  // the text upright (element flags 2 + 8) or not (2).
  auto draw = [&](bool upright, Canvas& c) {
    std::string script = R"(import sys, ezdxf
doc = ezdxf.new("R2000")
doc.styles.new("SANS", dxfattribs={"font": "DejaVuSans.ttf"})
doc.linetypes.add("MARK", pattern='A,10,-6,["T",SANS,S=4,R=0.0,X=-2,Y=-2],-4', description="mark", length=20)
msp = doc.modelspace()
msp.add_line((95, 50), (5, 50), dxfattribs={"linetype": "MARK", "color": 1})
doc.saveas(sys.argv[1])
)";
    fs::path p = Temp(upright ? "upright.dxf" : "turned.dxf");
    ASSERT_TRUE(Ezdxf(script, p));
    if (upright) {
      // The element's flags: group 74 of value 2 becomes 10.
      std::ifstream in(p);
      std::string dxf((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
      in.close();
      std::string marked = std::regex_replace(dxf, std::regex(" 74\r?\n2\r?\n"), " 74\n10\n");
      ASSERT_NE(marked, dxf);
      WriteAll(p, marked);
    }
    ASSERT_EQ(OpenFile(p.string()), PAN_ERR_NONE);
    tagPAN_Rect range{{0, 0, 0}, {100, 100, 0}};
    Render(c, 500, 500, &range);
    GdiSaveBitmapPng(c.bitmap(), upright ? "linetype-upright.png" : "linetype-turned.png");  // for a look
  };
  if (std::system("/usr/bin/python3 -c 'import ezdxf' >/dev/null 2>&1") != 0) GTEST_SKIP() << "no python3-ezdxf";
  auto red = [](uint32_t p) { return Near(p, 0xFF0000); };
  // Whether the T's bar is at its top: ink of the rows above the line
  // (y 50, row 250) against the rows below it, within the text's columns.
  auto barOnTop = [&](const Canvas& c) {
    int above = InkOf(c, 0, 238, 500, 247, red).count, below = InkOf(c, 0, 253, 500, 262, red).count;
    return above > below;
  };
  Canvas upright(500, 500), turned(500, 500);
  draw(true, upright);
  draw(false, turned);
  EXPECT_TRUE(barOnTop(upright));
  EXPECT_FALSE(barOnTop(turned));
}

// An attribute definition standing in model space shows its tag; one inside
// a block is not drawn where the block is inserted (its inserts' attributes
// are).
TEST_F(DrawingLookTest, FreeAttributeDefinitionsShowTheirTags) {
  if (!Open("attdef.dxf", R"(
doc = ezdxf.new("R2000")
msp = doc.modelspace()
b = doc.blocks.new("B")
b.add_line((0, 0), (10, 0), dxfattribs={"color": 5})
b.add_attdef("INBLOCK", (0, 2), dxfattribs={"height": 4, "color": 3})
msp.add_blockref("B", (10, 40))
msp.add_attdef("FREE", (10, 10), text="3", dxfattribs={"height": 6, "color": 1})
msp.add_line((0, 0), (60, 50), dxfattribs={"color": 7})
doc.saveas(sys.argv[1])
)"))
    GTEST_SKIP() << "python3-ezdxf is not installed";
  constexpr int kW = 600, kH = 500;
  tagPAN_Rect range{{0, 0, 0}, {60, 50, 0}};
  Canvas c(kW, kH);
  Render(c, kW, kH, &range);
  Ink tag = InkOf(c, 0, 0, kW, kH, [](uint32_t p) { return Near(p, 0xFF0000); });
  // "FREE" 6 high from (10, 10): some 60 pixels high above row 400.
  EXPECT_GT(tag.count, 500);
  EXPECT_NEAR(tag.left, 100, 15);
  EXPECT_NEAR(tag.bottom, 400, 10);
  EXPECT_GT(InkOf(c, 0, 0, kW, kH, [](uint32_t p) { return Near(p, 0x0000FF); }).count, 50);  // the block's line
  EXPECT_EQ(InkOf(c, 0, 0, kW, kH, [](uint32_t p) { return Near(p, 0x00FF00); }).count, 0);
}

// A leader of path type 1 curves through its vertices as ezdxf's spline of
// the same fit points and end tangents does; a straight leader keeps its
// corners.
TEST_F(DrawingLookTest, SplineLeadersCurveThroughTheirVertices) {
  if (!Open("leaders.dxf", R"(
doc = ezdxf.new("R2000")
msp = doc.modelspace()
v = [(10, 10), (30, 30), (50, 10)]
msp.add_leader(v, dxfattribs={"path_type": 1, "has_arrowhead": 0, "color": 1})
msp.add_leader([(10, 40), (30, 60), (50, 40)], dxfattribs={"path_type": 0, "has_arrowhead": 0, "color": 5})
from ezdxf.math import fit_points_to_cad_cv, Vec3
p = Vec3.list(v)
curve = fit_points_to_cad_cv(p, tangents=[p[1] - p[0], p[2] - p[1]])
with open(sys.argv[1] + ".pts", "w") as f:
    for q in curve.approximate(40):
        f.write("%f %f\n" % (q.x, q.y))
doc.saveas(sys.argv[1])
)"))
    GTEST_SKIP() << "python3-ezdxf is not installed";
  constexpr int kW = 600, kH = 700;  // 10 pixels a unit, y = 700 - 10 * world y
  tagPAN_Rect range{{0, 0, 0}, {60, 70, 0}};
  Canvas c(kW, kH);
  Render(c, kW, kH, &range);
  auto red = [](uint32_t p) { return Near(p, 0xFF0000); };
  auto blue = [](uint32_t p) { return Near(p, 0x0000FF); };
  std::ifstream pts(Temp("leaders.dxf").string() + ".pts");
  int samples = 0, met = 0;
  for (double x, y; pts >> x >> y; ++samples) {
    const int px = int(std::lround(x * 10)), py = int(std::lround(700 - y * 10));
    met += InkOf(c, px - 2, py - 2, px + 3, py + 3, red).count > 0;
  }
  EXPECT_EQ(samples, 41);
  EXPECT_EQ(met, samples) << "every point of the reference curve is drawn";
  // Above x = 20 the curve runs at y 22.5; the straight segment would be at 20.
  EXPECT_EQ(InkOf(c, 195, 495, 206, 506, red).count, 0);
  EXPECT_GT(InkOf(c, 195, 470, 206, 481, red).count, 0);
  // The straight leader passes its segment's middle (20, 50).
  EXPECT_GT(InkOf(c, 197, 197, 204, 204, blue).count, 0);
}

// Control codes of single-line texts: %%d, %%p and %%c, and the character
// numbers of the drawing fonts, 127, 128 and 129 giving the same signs.
TEST_F(DrawingLookTest, TextControlCodesGiveTheirSigns) {
  const std::pair<const char*, const char*> cases[] = {
      {"90%%d", "90\xC2\xB0"},         {"%%127 %%128 %%129", "\xC2\xB0 \xC2\xB1 \xC3\x98"},
      {"%%p0.5 %%c10", "\xC2\xB1" "0.5 \xC3\x98" "10"}, {"%%065%%066", "AB"},
      {"100%%%", "100%"},
  };
  std::string entities;
  double y = 0;
  for (const auto& [raw, shown] : cases) {
    entities += "0\nTEXT\n8\n0\n10\n0\n20\n" + std::to_string(y) + "\n30\n0\n40\n1\n1\n" + raw + "\n";
    y += 2;
  }
  const fs::path p = Temp("codes.dxf");
  std::ofstream(p) << Dxf({{"0", 7}}, entities);
  ASSERT_EQ(OpenFile(p.string()), PAN_ERR_NONE);
  std::set<std::string> texts;
  for (int i = 0, n = int(Send(PAN_CTLM_GETSTRING, WPARAM(-1), LPARAM(0))); i < n; ++i) {
    char buf[MAX_PATH] = {};
    Send(PAN_CTLM_GETSTRING, WPARAM(i), buf);
    texts.insert(buf);
  }
  for (const auto& [raw, shown] : cases) EXPECT_TRUE(texts.count(shown)) << raw;
}

// Texts fill what their placing says: an aligned and a fitted text run from
// their insertion to their alignment point (the aligned one as tall as it
// then is, the fitted one at its height), a width factor widens the glyphs
// themselves, a top-aligned text hangs its capitals from its point, and a
// backwards text runs left of its insertion inside its measured extents.
TEST_F(DrawingLookTest, TextsFillTheirPlacing) {
  struct Case {
    const char* name;
    const char* text;  // the ezdxf call's arguments
    double x0, x1;     // where the ink runs (drawing units)
    double y0, y1;     // and its rows, roughly
  } cases[] = {
      {"aligned", R"("ALIGNED", dxfattribs={"height": 5, "halign": 3, "insert": (0, 0), "align_point": (100, 0)})", 0,
       100, 0, 19},
      {"fitted", R"("FIT", dxfattribs={"height": 5, "halign": 5, "insert": (0, 0), "align_point": (100, 0)})", 0, 100,
       0, 5},
      // Widths of the face: the wide text is checked against the plain one.
      {"plain", R"("WWWW", dxfattribs={"height": 5, "insert": (0, 0)})", 0, NAN, 0, 5},
      {"wide", R"("WWWW", dxfattribs={"height": 5, "width": 3, "insert": (0, 0)})", 0, NAN, 0, 5},
      {"top", R"("TOP", dxfattribs={"height": 5, "halign": 0, "valign": 3, "insert": (0, 0), "align_point": (0, 0)})",
       0, 12, -5, 0},
      {"backwards", R"("BACK", dxfattribs={"height": 5, "text_generation_flag": 2, "insert": (0, 0)})", NAN, 0, 0, 5},
  };
  std::map<std::string, double> widths;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::string script = "doc = ezdxf.new('R2004')\ndoc.modelspace().add_text(" + std::string(c.text) +
                         ")\ndoc.saveas(sys.argv[1])\n";
    if (!Open(std::string(c.name) + ".dxf", script)) GTEST_SKIP() << "python3-ezdxf is not installed";
    // A window of 2 pixels a unit, from (-60, -40) to (140, 60).
    constexpr int kW = 400, kH = 200;
    tagPAN_Rect window{{-60, -40, 0}, {140, 60, 0}};
    Canvas canvas(kW, kH);
    Render(canvas, kW, kH, &window);
    Ink ink = InkOf(canvas, 0, 0, kW, kH, Dark);
    ASSERT_GT(ink.count, 20);
    auto x = [](int px) { return -60 + px / 2.0; };
    auto y = [](int py) { return 60 - py / 2.0; };
    widths[c.name] = (ink.right - ink.left + 1) / 2.0;
    const double slack = std::isnan(c.x0 + c.x1) ? 1.5 : 0.06 * (c.x1 - c.x0) + 1.5;
    if (!std::isnan(c.x0)) EXPECT_NEAR(x(ink.left), c.x0, slack);
    else EXPECT_LT(x(ink.left), -10);  // left of its insertion
    if (!std::isnan(c.x1)) EXPECT_NEAR(x(ink.right), c.x1, slack);
    EXPECT_NEAR(y(ink.bottom), c.y0, 2);
    EXPECT_NEAR(y(ink.top), c.y1, 0.15 * (c.y1 - c.y0) + 1.5);
    // The page's extents hold the ink.
    tagPAN_Rect page{};
    Send(PAN_CTLM_GETPAGESIZE, 0, &page);
    EXPECT_LE(page.min.x, x(ink.left) + 1);
    EXPECT_GE(page.max.x, x(ink.right) - 1);
  }
  EXPECT_NEAR(widths["wide"] / widths["plain"], 3, 0.15);
}

// Texts in a shape font are placed by the font's own advances: with a font
// whose letter A is a stroke 3 units long at height 1, a fitted and an
// aligned "AAA" run from their insertion to their alignment point and a
// centred one stands about its point.
TEST_F(DrawingLookTest, ShapeFontTextsKeepTheFontsAdvances) {
  const std::string script = R"(import os, struct
folder = os.path.dirname(os.path.abspath(sys.argv[1]))
shapes = [(0, b"FONT\0" + bytes([1, 2, 0, 0])), (65, b"A\0" + bytes([0x30, 0]))]
font = b"AutoCAD-86 shapes 1.0\r\n\x1a" + struct.pack("<3H", 0, 0, len(shapes))
font += b"".join(struct.pack("<2H", n, len(d)) for n, d in shapes) + b"".join(d for n, d in shapes)
open(os.path.join(folder, "strokes.shx"), "wb").write(font)
doc = ezdxf.new("R2004")
doc.styles.new("STROKES", dxfattribs={"font": "strokes.shx"})
msp = doc.modelspace()
at = {"style": "STROKES", "height": 2}
msp.add_text("AAA", dxfattribs=dict(at, halign=5, insert=(0, 20), align_point=(30, 20)))
msp.add_text("AAA", dxfattribs=dict(at, halign=3, insert=(0, 10), align_point=(36, 10)))
msp.add_text("AAA", dxfattribs=dict(at, halign=1, insert=(50, 0), align_point=(50, 0)))
doc.saveas(sys.argv[1])
)";
  if (!Open("strokes.dxf", script)) GTEST_SKIP() << "python3-ezdxf is not installed";
  // 4 pixels a unit, from (-10, -10) to (90, 30).
  constexpr int kW = 400, kH = 160;
  tagPAN_Rect window{{-10, -10, 0}, {90, 30, 0}};
  Canvas canvas(kW, kH);
  Render(canvas, kW, kH, &window);
  auto row = [](double y) { return int(std::lround((30 - y) * 4)); };
  struct Case {
    const char* name;
    double y, x0, x1;  // the stroke's row and ends (drawing units)
  } cases[] = {{"fitted", 20, 0, 30}, {"aligned", 10, 0, 36}, {"centred", 0, 41, 59}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Ink ink = InkOf(canvas, 0, row(c.y) - 2, kW, row(c.y) + 3, Dark);
    ASSERT_GT(ink.count, 20);
    EXPECT_NEAR(-10 + ink.left / 4.0, c.x0, 0.6);
    EXPECT_NEAR(-10 + ink.right / 4.0, c.x1, 0.6);
  }
}

// Elliptical arcs keep their world centre and major axis whatever their
// extrusion and axis ratio: each colour's ink lies on the curve ezdxf
// computes for it, and nowhere else (not mirrored, not at raw parameters).
TEST_F(DrawingLookTest, EllipticalArcsLieOnTheirCurves) {
  if (!Open("ellarcs.dxf", R"(
import math
doc = ezdxf.new("R2000")
msp = doc.modelspace()
d = math.radians
cases = [
    ((45, 50), (20, 0), 0.5, d(10), d(160), (0, 0, -1), 1),
    ((30, 30), (20 * math.cos(d(225)), 20 * math.sin(d(225))), 1.0, d(-76.05), d(-13.95), (0, 0, 1), 3),
    ((30, 30), (15 * math.cos(d(225)), 15 * math.sin(d(225))), 0.99999999999, d(-76.05), d(-13.95), (0, 0, 1), 5),
    ((12, 60), (10, 5), 1.0, d(0), d(120), (0, 0, -1), 6),
]
with open(sys.argv[1] + ".pts", "w") as f:
    for c, axis, ratio, p0, p1, ext, colour in cases:
        e = msp.add_ellipse(c, axis, ratio, p0, p1, dxfattribs={"extrusion": ext, "color": colour})
        for q in e.vertices(e.params(24)):
            f.write("%d %f %f\n" % (colour, q.x, q.y))
doc.saveas(sys.argv[1]))"))
    GTEST_SKIP() << "python3-ezdxf is not installed";
  constexpr int kW = 700, kH = 700;  // 10 pixels a unit, y = 700 - 10 * world y
  tagPAN_Rect range{{0, 0, 0}, {70, 70, 0}};
  Canvas c(kW, kH);
  Render(c, kW, kH, &range);
  const std::map<int, uint32_t> rgb{{1, 0xFF0000}, {3, 0x00FF00}, {5, 0x0000FF}, {6, 0xFF00FF}};
  std::map<int, Ink> expected;
  std::map<int, int> samples, met;
  std::ifstream pts(Temp("ellarcs.dxf").string() + ".pts");
  int k = 0;
  for (double x, y; pts >> k >> x >> y;) {
    const int px = int(std::lround(x * 10)), py = int(std::lround(700 - y * 10));
    auto near = [&](uint32_t p) { return Near(p, rgb.at(k)); };
    ++samples[k];
    met[k] += InkOf(c, px - 2, py - 2, px + 3, py + 3, near).count > 0;
    Ink& b = expected[k];
    b.left = std::min(b.left, px), b.right = std::max(b.right, px);
    b.top = std::min(b.top, py), b.bottom = std::max(b.bottom, py);
  }
  ASSERT_EQ(samples.size(), 4u);
  for (const auto& [k, box] : expected) {
    SCOPED_TRACE("colour " + std::to_string(k));
    EXPECT_EQ(met[k], samples[k]) << "every point of the reference arc is drawn";
    Ink ink = InkOf(c, 0, 0, kW, kH, [&](uint32_t p) { return Near(p, rgb.at(k)); });
    EXPECT_GE(ink.left, box.left - 3);
    EXPECT_LE(ink.right, box.right + 3);
    EXPECT_GE(ink.top, box.top - 3);
    EXPECT_LE(ink.bottom, box.bottom + 3);
  }
}

// A block's entities of linetype BYBLOCK are drawn in the insert's linetype
// (its layer's where that is BYLAYER), those of linetype BYLAYER on layer
// "0" in the insert's layer's; an entity of its own linetype keeps it.
TEST_F(DrawingLookTest, BlockEntitiesTakeTheInsertsLinetype) {
  if (!Open("bylinetype.dxf", R"(
doc = ezdxf.new("R2000")
doc.linetypes.add("DASH2", pattern=[2.0, 1.0, -1.0])
for name, lt, colour in [("DL", "DASH2", 1), ("SL", "CONTINUOUS", 3), ("DL2", "DASH2", 5),
                         ("DL3", "DASH2", 6), ("SL2", "CONTINUOUS", 4)]:
    doc.layers.add(name, color=colour, linetype=lt)
b1 = doc.blocks.new("B1")
b1.add_line((0, 0), (20, 0), dxfattribs={"linetype": "BYBLOCK", "color": 0})
b2 = doc.blocks.new("B2")
b2.add_line((0, 0), (20, 0), dxfattribs={"layer": "0"})
b3 = doc.blocks.new("B3")
b3.add_line((0, 0), (20, 0), dxfattribs={"linetype": "CONTINUOUS", "color": 0})
msp = doc.modelspace()
msp.add_blockref("B1", (5, 10), dxfattribs={"layer": "DL"})
msp.add_blockref("B1", (5, 20), dxfattribs={"layer": "SL", "linetype": "DASH2"})
msp.add_blockref("B2", (5, 30), dxfattribs={"layer": "DL2"})
msp.add_blockref("B3", (5, 40), dxfattribs={"layer": "DL3"})
msp.add_blockref("B1", (5, 50), dxfattribs={"layer": "SL2"})
doc.saveas(sys.argv[1]))"))
    GTEST_SKIP() << "python3-ezdxf is not installed";
  constexpr int kW = 300, kH = 600;  // 10 pixels a unit, y = 600 - 10 * world y
  tagPAN_Rect range{{0, 0, 0}, {30, 60, 0}};
  Canvas c(kW, kH);
  Render(c, kW, kH, &range);
  struct Case {
    double y;
    uint32_t rgb;
    bool dashed;
  };
  for (const Case& k : {Case{10, 0xFF0000, true}, Case{20, 0x00FF00, true}, Case{30, 0x0000FF, true},
                        Case{40, 0xFF00FF, false}, Case{50, 0x00FFFF, false}}) {
    SCOPED_TRACE("line at y " + std::to_string(k.y));
    const int py = int(600 - k.y * 10);
    int inked = 0;
    for (int x = 55; x < 245; ++x)
      inked += InkOf(c, x, py - 2, x + 1, py + 3, [&](uint32_t p) { return Near(p, k.rgb); }).count > 0;
    EXPECT_GT(inked, 60) << "the line is drawn";
    if (k.dashed) {
      EXPECT_LT(inked, 140) << "dashed: its gaps are left";
    } else {
      EXPECT_GT(inked, 185) << "solid";
    }
  }
}

// Paragraph text is as wide as its record and its \W codes say, not as its
// style's width factor: in a style of width 2.5 it keeps to one line of its
// box, as wide as the same text in a plain style; \W2.5 widens a run.
TEST_F(DrawingLookTest, ParagraphTextKeepsItsOwnWidth) {
  if (!Open("mtextwidth.dxf", R"(
doc = ezdxf.new("R2000")
doc.styles.add("WIDE", font="txt").dxf.width = 2.5
msp = doc.modelspace()
msp.add_mtext("ABCD EFGH", dxfattribs={"insert": (2, 55), "char_height": 2, "color": 3})
msp.add_mtext("ABCD EFGH", dxfattribs={"insert": (2, 40), "char_height": 2, "width": 20, "style": "WIDE", "color": 1})
msp.add_mtext("\\W2.5;ABCD EFGH", dxfattribs={"insert": (2, 20), "char_height": 2, "color": 5})
doc.saveas(sys.argv[1]))"))
    GTEST_SKIP() << "python3-ezdxf is not installed";
  constexpr int kW = 800, kH = 600;  // 10 pixels a unit, y = 600 - 10 * world y
  tagPAN_Rect range{{0, 0, 0}, {80, 60, 0}};
  Canvas c(kW, kH);
  Render(c, kW, kH, &range);
  auto ink = [&](uint32_t rgb) { return InkOf(c, 0, 0, kW, kH, [&](uint32_t p) { return Near(p, rgb); }); };
  const Ink plain = ink(0x00FF00), styled = ink(0xFF0000), coded = ink(0x0000FF);
  ASSERT_GT(plain.count, 0);
  ASSERT_GT(styled.count, 0);
  ASSERT_GT(coded.count, 0);
  const double w = plain.right - plain.left, h = plain.bottom - plain.top;
  EXPECT_NEAR((styled.right - styled.left) / w, 1.0, 0.15) << "the style's width factor is not the text's";
  EXPECT_LT(styled.bottom - styled.top, h * 1.5) << "one line in its box";
  EXPECT_NEAR((coded.right - coded.left) / w, 2.5, 0.35) << "\\W sets the run's width";
}

// Points and solids whose corners coincide are dots on a printed page, as
// in a picture: each one's place on the page is inked.
TEST_F(DrawingLookTest, PointsAreDotsOnPages) {
  if (!Open("points.dxf", R"(
doc = ezdxf.new("R2000")
msp = doc.modelspace()
msp.add_lwpolyline([(0, 0), (50, 0), (50, 50), (0, 50)], close=True)
for x, y in [(10, 10), (25, 40), (40, 20)]:
    msp.add_point((x, y), dxfattribs={"color": 1})
msp.add_solid([(30, 30), (30, 30), (30, 30), (30, 30)], dxfattribs={"color": 5})
doc.saveas(sys.argv[1])
)"))
    GTEST_SKIP() << "python3-ezdxf is not installed";
  if (std::system("command -v pdftoppm >/dev/null 2>&1") != 0) GTEST_SKIP() << "poppler-utils is not installed";
  // 50 x 50 mm at 300 dots per inch; the drawing's 50 units fill 590 dots.
  PageImage page;
  PrintPage("points", {{0, 0, 0}, {50, 50, 0}}, 50, 50, 300, {0, 0, 590, 590}, 300, page);
  ASSERT_GT(page.w, 500);
  struct Dot {
    double x, y;
    bool red;
  };
  for (const Dot& d : {Dot{10, 10, true}, Dot{25, 40, true}, Dot{40, 20, true}, Dot{30, 30, false}}) {
    SCOPED_TRACE("dot at " + std::to_string(d.x) + ", " + std::to_string(d.y));
    const int px = int(d.x / 50 * 590), py = int(590 - d.y / 50 * 590);
    int inked = 0;
    for (int y = std::max(0, py - 3); y <= std::min(page.h - 1, py + 3); ++y)
      for (int x = std::max(0, px - 3); x <= std::min(page.w - 1, px + 3); ++x) {
        const uint32_t p = page.At(x, y);
        const int r = int(p >> 16), g = int((p >> 8) & 0xFF), b = int(p & 0xFF);
        inked += d.red ? (r > g + 30 && r > b + 30) : (b > r + 30 && b > g + 30);
      }
    EXPECT_GT(inked, 0);
  }
}

// A leader whose arrowhead flag is set carries a filled arrow of its
// dimension style's arrow size at its first vertex; one without does not.
TEST_F(DrawingLookTest, LeadersCarryTheirArrowheads) {
  if (!Open("arrows.dxf", R"(
doc = ezdxf.new("R2000")
doc.header["$DIMASZ"] = 4
doc.dimstyles.get("Standard").dxf.dimasz = 4
msp = doc.modelspace()
msp.add_leader([(10, 30), (40, 30), (50, 40)], dxfattribs={"has_arrowhead": 1, "color": 1})
msp.add_leader([(10, 10), (40, 10), (50, 20)], dxfattribs={"has_arrowhead": 0, "color": 5})
doc.saveas(sys.argv[1])
)"))
    GTEST_SKIP() << "python3-ezdxf is not installed";
  constexpr int kW = 600, kH = 500;  // 10 pixels a unit, y = 500 - 10 * world y
  tagPAN_Rect range{{0, 0, 0}, {60, 50, 0}};
  Canvas c(kW, kH);
  Render(c, kW, kH, &range);
  // The arrow runs 4 units back from the tip along the leader, 4/3 wide at
  // its base: some 260 pixels; the bare line there is 40.
  auto inked = [&](int y, uint32_t rgb) {
    return InkOf(c, 100, y - 8, 141, y + 9, [&](uint32_t p) { return Near(p, rgb); }).count;
  };
  EXPECT_GT(inked(200, 0xFF0000), 150) << "an arrowhead at (10, 30)";
  EXPECT_LT(inked(400, 0x0000FF), 80) << "no arrowhead at (10, 10)";
  EXPECT_GT(inked(400, 0x0000FF), 20) << "the line is drawn";
  // Nothing of the arrow lies behind the tip.
  EXPECT_EQ(InkOf(c, 90, 190, 98, 211, [](uint32_t p) { return Near(p, 0xFF0000); }).count, 0);
}

// A leader's arrowhead is its dimension style's arrow size times its scale,
// the entity's own override's where it gives them; the override's dimension
// line colour draws the line and the arrow.
TEST_F(DrawingLookTest, LeadersTakeTheirDimensionStyles) {
  if (!Open("styled_arrows.dxf", R"(
doc = ezdxf.new("R2000")
doc.header["$DIMASZ"] = 1
big = doc.dimstyles.new("BIG")
big.dxf.dimasz = 2
big.dxf.dimscale = 2
msp = doc.modelspace()
msp.add_leader([(10, 40), (40, 40), (50, 45)], dimstyle="BIG", dxfattribs={"color": 3})
msp.add_leader([(10, 10), (40, 10), (50, 15)], override={"dimclrd": 1, "dimasz": 5}, dxfattribs={"color": 5})
doc.saveas(sys.argv[1])
)"))
    GTEST_SKIP() << "python3-ezdxf is not installed";
  constexpr int kW = 600, kH = 500;  // 10 pixels a unit, y = 500 - 10 * world y
  tagPAN_Rect range{{0, 0, 0}, {60, 50, 0}};
  Canvas c(kW, kH);
  Render(c, kW, kH, &range);
  auto green = [](uint32_t p) { return Near(p, 0x00FF00); };
  // The style's arrow: 2 x 2 = 4 units long, 4/3 wide at its base, ending
  // at x = 14: ink 3 units from the tip, where an arrow of the style's
  // size unscaled (2) or of the drawing's (1) has ended; none beyond 4.
  EXPECT_GT(InkOf(c, 125, 94, 136, 107, green).count, 60) << "the style's arrow 3 units from the tip";
  EXPECT_LT(InkOf(c, 145, 94, 156, 107, green).count, 30) << "the arrow ends 4 units from the tip";
  // The override's arrow: 5 units long (scale 1), in red (colour 1), as is its line.
  auto red = [](uint32_t p) { return Near(p, 0xFF0000); };
  EXPECT_GT(InkOf(c, 135, 393, 146, 408, red).count, 80) << "the override's arrow 4 units from the tip";
  EXPECT_GT(InkOf(c, 300, 396, 360, 404, red).count, 20) << "the line in the override's colour";
  EXPECT_EQ(InkOf(c, 0, 350, 600, 500, [](uint32_t p) { return Near(p, 0x0000FF); }).count, 0)
      << "nothing in the leader's own colour";
}
