// Drawings converted to DXF keep what the format holds: linetypes with their
// patterns, colour numbers and true colours, solids and filled hatches,
// paragraph texts with their codes and feature control frames; an
// independent reader audits the file clean and the file draws as the
// drawing did.
#include <gtest/gtest.h>

#include "ctlbase/pantext.h"
#include "drawing_fixture.h"
#include "ink_compare.h"

using namespace drawtest;

namespace {

class DxfWriteTest : public DrawingTest {
 protected:
  // Writes the current page as DXF.
  void ConvertTo(const fs::path& out) {
    INT_PTR value = PAN_CONVERT_DXF;
    Send(PAN_CTLM_CONVERT, PAN_CONVERT_DXF, &value);
    auto dxf = reinterpret_cast<PAN_CONVERTPROC>(value);
    ASSERT_NE(dxf, nullptr);
    PAN_CtlConvertRequest r;
    std::string path = out.string();
    r.pszPath = path.c_str();
    ASSERT_EQ(dxf(hwnd, &r), 0) << path;
  }
  // What python3-ezdxf reads in a file: its audit, then a line for each
  // linetype, layer and model-space entity.
  std::string EzdxfSees(const fs::path& file) {
    fs::path py = Temp("sees.py");
    WriteAll(py, R"(import sys, ezdxf
doc = ezdxf.readfile(sys.argv[1])
audit = doc.audit()
print("audit", len(audit.errors), [str(e.message) for e in audit.errors])
print("ltscale", doc.header.get("$LTSCALE", 1))
for t in doc.linetypes:
    if t.dxf.name.upper() not in ("BYLAYER", "BYBLOCK", "CONTINUOUS"):
        print("ltype", t.dxf.name, ["%g" % g.value for g in t.pattern_tags.tags if g.code == 49])
for l in doc.layers:
    print("layer", l.dxf.name, l.dxf.color, l.dxf.linetype)
for e in doc.modelspace():
    t = e.dxftype()
    line = [t, e.dxf.layer, e.dxf.get("linetype", "BYLAYER"), str(e.dxf.get("color", 256))]
    if e.dxf.hasattr("true_color"): line.append("rgb=%06x" % e.dxf.true_color)
    if e.dxf.get("ltscale", 1) != 1: line.append("scale=%g" % e.dxf.ltscale)
    if t == "HATCH": line += ["solid=%d" % e.dxf.solid_fill, "paths=%d" % len(e.paths)]
    if t == "MTEXT": line.append(e.text)
    if t == "TOLERANCE": line.append(e.dxf.content)
    print(" ".join(line))
)");
    std::string out = Temp("sees.txt").string();
    std::string cmd = "/usr/bin/python3 '" + py.string() + "' '" + file.string() + "' > '" + out + "' 2>&1";
    EXPECT_EQ(std::system(cmd.c_str()), 0) << ReadAll(out);
    return ReadAll(out);
  }
  static std::string ReadAll(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  // The current page drawn into a picture of the window given.
  ctlbase::Raster Picture(int w, int h, const tagPAN_Rect* range, const std::string& name) {
    Canvas c(w, h);
    Render(c, w, h, range);
    GdiSaveBitmapPng(c.bitmap(), (name + ".png").c_str());  // for a look
    ctlbase::Raster r;
    r.width = w, r.height = h;
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) r.pixels.push_back(c.Pixel(x, y));
    return r;
  }
  // Ink of `a` without like ink near it in `b`, of all of a's ink.
  static int Lost(const ctlbase::Raster& a, const ctlbase::Raster& b, int& total) {
    auto ink = [](uint32_t p) { return (p & 0xFFFFFF) != 0xFFFFFF; };
    return inkcmp::Misses(a, b, total, ink, inkcmp::Like);
  }
};

}  // namespace

// A small drawing of each kind the format holds, converted and read back:
// the names, numbers and kinds are the drawing's, and the two draw alike.
TEST_F(DxfWriteTest, KeepsLinetypesColoursFillsAndTexts) {
  fs::path original = Temp("kinds.dxf"), written = "kinds-written.dxf";  // kept for a look
  if (!Ezdxf(R"(import sys, ezdxf
doc = ezdxf.new("R2004", setup=True)
doc.header["$LTSCALE"] = 2
doc.layers.add("WALLS", color=30, linetype="DASHED")
msp = doc.modelspace()
msp.add_line((0, 0), (100, 0), dxfattribs={"linetype": "DASHED", "color": 30})
msp.add_line((0, 5), (100, 5), dxfattribs={"layer": "WALLS", "ltscale": 3})
msp.add_solid([(0, 20), (30, 20), (0, 40), (30, 40)], dxfattribs={"color": 5})
h = msp.add_hatch(color=3)
h.paths.add_polyline_path([(40, 20), (70, 20), (70, 40), (40, 40)])
h.paths.add_polyline_path([(50, 25), (60, 25), (60, 35), (50, 35)])
msp.add_circle((85, 30), 8, dxfattribs={"true_color": ezdxf.rgb2int((10, 160, 120))})
msp.add_mtext(r"{\C1;Red} and \Lunder\l\Pnext line", dxfattribs={"insert": (0, 70), "char_height": 4, "width": 80, "color": 6})
msp.new_entity("TOLERANCE", dxfattribs={"insert": (0, 90), "content": r"{\Fgdt;r}%%v0.1", "dimstyle": "Standard"})
doc.saveas(sys.argv[1])
)",
             original))
    GTEST_SKIP() << "python3-ezdxf is not installed";
  ASSERT_EQ(OpenFile(original.string()), PAN_ERR_NONE);
  tagPAN_Rect window{{-5, -10, 0}, {115, 100, 0}};
  constexpr int kW = 480, kH = 440;
  ctlbase::Raster before = Picture(kW, kH, &window, "kinds");
  ConvertTo(written);

  std::string seen = EzdxfSees(written);
  EXPECT_NE(seen.find("audit 0 []"), std::string::npos) << seen;
  EXPECT_NE(seen.find("ltscale 2"), std::string::npos) << seen;
  // The linetype with its pattern (dash 1.27, gap 0.254), the layer with its
  // colour and linetype.
  EXPECT_NE(seen.find("ltype DASHED ['1.27', '-0.254']"), std::string::npos) << seen;
  EXPECT_NE(seen.find("layer WALLS 30 DASHED"), std::string::npos) << seen;
  for (const char* line : {"LINE 0 DASHED 30\n", "LINE WALLS BYLAYER 256 scale=3\n", "SOLID 0 BYLAYER 5\n",
                           "HATCH 0 BYLAYER 3 solid=1 paths=2\n", "CIRCLE 0 BYLAYER ",
                           "MTEXT 0 BYLAYER 6 {\\C1;Red} and \\Lunder\\l\\Pnext line\n",
                           "TOLERANCE 0 BYLAYER 256 {\\Fgdt;r}%%v0.1\n"})
    EXPECT_NE(seen.find(line), std::string::npos) << line << " in\n" << seen;
  EXPECT_NE(seen.find("rgb=0aa078"), std::string::npos) << seen;
  EXPECT_EQ(seen.find("\nTEXT "), std::string::npos) << "no text of codes\n" << seen;

  ASSERT_EQ(OpenFile(written.string()), PAN_ERR_NONE);
  ctlbase::Raster after = Picture(kW, kH, &window, "kinds-written");
  int ink = 0, inkAfter = 0;
  int lost = Lost(before, after, ink), extra = Lost(after, before, inkAfter);
  EXPECT_GT(ink, 2000);
  EXPECT_LE(lost, ink / 50) << "ink of the drawing missing from the written one";
  EXPECT_LE(extra, inkAfter / 50) << "ink the drawing does not have";
}

// Corpus drawings of several releases convert to files that audit clean
// and draw in the drawing's page as the drawings do.
TEST_F(DxfWriteTest, CorpusDrawingsConvertAlike) {
  if (!fs::is_directory(kCorpus)) GTEST_SKIP() << "no drawing corpus at " << kCorpus;
  if (std::system("/usr/bin/python3 -c 'import ezdxf' >/dev/null 2>&1") != 0)
    GTEST_SKIP() << "python3-ezdxf is not installed";
  for (const char* file : {"dxf/2000/entities-2d.dxf", "dxf/r12/Leader.dxf", "dxf/2007/Text.dxf",
                           "dxf/r2.6/dim.dxf", "dwg/2004/HatchG.dwg"}) {
    SCOPED_TRACE(file);
    fs::path path = kCorpus / file;
    if (!fs::exists(path)) continue;
    ASSERT_EQ(OpenFile(path.string()), PAN_ERR_NONE);
    constexpr int kW = 400, kH = 300;
    tagPAN_Rect page{};
    Send(PAN_CTLM_GETPAGESIZE, 0, &page);
    ctlbase::Raster before = Picture(kW, kH, &page, fs::path(file).stem().string());
    fs::path written = fs::path(file).stem().string() + "-written.dxf";  // kept for a look
    ConvertTo(written);
    std::string seen = EzdxfSees(written);
    EXPECT_NE(seen.find("audit 0 []"), std::string::npos) << seen.substr(0, 2000);
    ASSERT_EQ(OpenFile(written.string()), PAN_ERR_NONE);
    ctlbase::Raster after = Picture(kW, kH, &page, fs::path(file).stem().string() + "-written");
    int ink = 0, inkAfter = 0;
    int lost = Lost(before, after, ink), extra = Lost(after, before, inkAfter);
    EXPECT_GT(ink, 100);
    EXPECT_LE(lost, ink / 20 + 10);
    EXPECT_LE(extra, inkAfter / 20 + 10);
  }
}

// Dashes of no linetype of the document get a linetype of their own, begun
// where the line's pattern stands at its first point; a fill of a colour of
// no colour number keeps its true colour, and an outline of another colour
// than the fill stays.
TEST_F(DxfWriteTest, DashesAndFillsOfOtherDocuments) {
  if (std::system("/usr/bin/python3 -c 'import ezdxf' >/dev/null 2>&1") != 0)
    GTEST_SKIP() << "python3-ezdxf is not installed";
  auto doc = ctlbase::DocumentBuilder()
                 .AddPage(100, 60)
                 .AddLine(0, 10, 100, 10, RGB(255, 0, 0))
                 .AddLine(0, 20, 100, 20, RGB(255, 0, 0))
                 .AddPolygon({{10, 30, 0}, {40, 30, 0}, {40, 50, 0}, {10, 50, 0}}, RGB(0, 0, 255), RGB(200, 100, 50))
                 .Build();
  for (int i : {0, 1}) doc->pages[0].entities[size_t(i)].EditDashPattern().dashes = {4, -2};
  doc->pages[0].entities[1].EditDashPattern().dashPhase = 1;
  ctlbase::RegisterDocument("mem:dashes", doc);
  ASSERT_EQ(OpenFile("mem:dashes"), PAN_ERR_NONE);
  tagPAN_Rect window{{0, 0, 0}, {100, 60, 0}};
  ctlbase::Raster before = Picture(500, 300, &window, "dashes");
  fs::path written = "dashes-written.dxf";  // kept for a look
  ConvertTo(written);
  ctlbase::RegisterDocument("mem:dashes", nullptr);
  std::string seen = EzdxfSees(written);
  EXPECT_NE(seen.find("audit 0 []"), std::string::npos) << seen;
  for (const char* line : {"ltype DASHES_1 ['4', '-2']\n", "ltype DASHES_2 ['3', '-2', '1']\n",
                           "LINE 0 DASHES_1 1\n", "LINE 0 DASHES_2 1\n", "HATCH 0 BYLAYER 32 rgb=c86432 solid=1 paths=1\n",
                           "LWPOLYLINE 0 BYLAYER 5\n"})
    EXPECT_NE(seen.find(line), std::string::npos) << line << " in\n" << seen;
  ASSERT_EQ(OpenFile(written.string()), PAN_ERR_NONE);
  ctlbase::Raster after = Picture(500, 300, &window, "dashes-written");
  int ink = 0, inkAfter = 0;
  int lost = Lost(before, after, ink), extra = Lost(after, before, inkAfter);
  EXPECT_GT(ink, 1000);
  EXPECT_LE(lost, ink / 50);
  EXPECT_LE(extra, inkAfter / 50);
}

// What drawings draw is written: their points (as many as an independent
// reader finds drawn, through inserts and dimensions), the edges of an
// ACIS solid, and curves as chords no shorter than a thousandth of the
// page's diagonal (an ellipse, a spline, a fine circle in an askew block).
TEST_F(DxfWriteTest, PointsSolidEdgesAndCurvesAreWritten) {
  if (std::system("/usr/bin/python3 -c 'import ezdxf' >/dev/null 2>&1") != 0)
    GTEST_SKIP() << "python3-ezdxf is not installed";
  const std::string count = R"(import sys, ezdxf, math
def drawn(entities, depth=0):
    n = 0
    for e in entities:
        if e.dxf.hasattr("invisible") and e.dxf.invisible: continue
        if e.dxftype() == "POINT": n += 1
        elif e.dxftype() in ("INSERT", "DIMENSION") and depth < 16: n += drawn(e.virtual_entities(), depth + 1)
    return n
src, out = ezdxf.readfile(sys.argv[1]) if sys.argv[1] != "-" else None, ezdxf.readfile(sys.argv[2])
lo, hi = out.header["$EXTMIN"], out.header["$EXTMAX"]
diag = math.dist(lo[:2], hi[:2])
shortest = min((math.dist(a[:2], b[:2]) / diag for e in out.modelspace().query("LWPOLYLINE")
                for a, b in zip(list(e.get_points()), list(e.get_points())[1:])), default=1)
kinds = sorted({e.dxftype() for e in out.modelspace()})
print("audit", len(out.audit().errors), "points", drawn(out.modelspace()), "of",
      drawn(src.modelspace()) if src else "-", "shortest %.5f" % shortest, " ".join(kinds))
)";
  fs::path py = Temp("points.py");
  WriteAll(py, count);
  auto sees = [&](const fs::path& source, const fs::path& written) {
    std::string out = Temp("points.txt").string();
    std::string cmd = "/usr/bin/python3 '" + py.string() + "' '" + source.string() + "' '" + written.string() + "' > '" +
                      out + "' 2>&1";
    EXPECT_EQ(std::system(cmd.c_str()), 0) << ReadAll(out);
    return ReadAll(out);
  };
  auto shortest = [](const std::string& seen) {
    size_t at = seen.find("shortest ");
    return at == std::string::npos ? -1.0 : std::atof(seen.c_str() + at + 9);
  };

  fs::path curves = Temp("curves.dxf");
  ASSERT_TRUE(Ezdxf(R"(import sys, math, ezdxf
doc = ezdxf.new("R2004")
msp = doc.modelspace()
msp.add_ellipse((0, 0), major_axis=(40, 10), ratio=0.3)
msp.add_spline([(i * 0.3, 40 + 10 * math.sin(i * 0.06)) for i in range(300)])  # sampled finely
b = doc.blocks.new("RING")
b.add_circle((0, 0), 5)
msp.add_blockref("RING", (70, -20), dxfattribs={"xscale": 2, "yscale": 0.5, "rotation": 20})
msp.add_line((-50, -40), (100, 70))
doc.saveas(sys.argv[1])
)",
                    curves));
  ASSERT_EQ(OpenFile(curves.string()), PAN_ERR_NONE);
  fs::path written = "curves-written.dxf";  // kept for a look
  ConvertTo(written);
  std::string seen = sees(curves, written);
  EXPECT_NE(seen.find("audit 0 "), std::string::npos) << seen;
  EXPECT_GE(shortest(seen), 0.001) << seen;

  if (!fs::is_directory(kCorpus)) GTEST_SKIP() << "no drawing corpus at " << kCorpus;
  for (const char* file : {"dxf/2000/entities-2d.dxf", "dxf/2000/TS1.dxf", "dxf/r2.6/dim.dxf"}) {
    SCOPED_TRACE(file);
    ASSERT_EQ(OpenFile((kCorpus / file).string()), PAN_ERR_NONE);
    fs::path out = fs::path(file).stem().string() + "-points.dxf";
    ConvertTo(out);
    seen = sees(kCorpus / file, out);
    EXPECT_NE(seen.find("audit 0 "), std::string::npos) << seen;
    size_t at = seen.find("points ");
    ASSERT_NE(at, std::string::npos) << seen;
    int written = 0, drawn = -1;
    ASSERT_EQ(std::sscanf(seen.c_str() + at, "points %d of %d", &written, &drawn), 2) << seen;
    EXPECT_EQ(written, drawn) << seen;
    EXPECT_GT(written, 0) << seen;
  }
  // A cone (an ACIS solid) seen from above: its base edge is drawn and written.
  fs::path cone = kCorpus / "dwg/2000/Cone.dwg";
  if (fs::exists(cone)) {
    ASSERT_EQ(OpenFile(cone.string()), PAN_ERR_NONE);
    ConvertTo("cone.dxf");
    seen = sees("-", "cone.dxf");
    EXPECT_NE(seen.find("LWPOLYLINE"), std::string::npos) << seen;
  }
}

// Attributes as their flags say, and invisible entities nowhere: an insert
// shows its visible attributes and the values of its block's constant
// definitions, not its invisible attribute nor the definitions of the
// others; an invisible line, an invisible entity of a block and an
// invisible insert are neither drawn nor written, nor counted in the
// extents.
TEST_F(DxfWriteTest, AttributeFlagsAndInvisibleEntities) {
  if (std::system("/usr/bin/python3 -c 'import ezdxf' >/dev/null 2>&1") != 0)
    GTEST_SKIP() << "python3-ezdxf is not installed";
  fs::path drawing = Temp("flags.dxf");
  ASSERT_TRUE(Ezdxf(R"(import sys, ezdxf
doc = ezdxf.new("R2004")
msp = doc.modelspace()
hidden = set()
b = doc.blocks.new("TAG")
b.add_line((0, 0), (30, 0))
b.add_attdef("NAME", (1, 8), dxfattribs={"height": 2.5})
b.add_attdef("SECRET", (1, 4), dxfattribs={"height": 2, "flags": 1})
b.add_attdef("KIND", (1, 1), text="CONSTVALUE", dxfattribs={"height": 1.5, "flags": 2})
b.add_attdef("QUIET", (1, 1), text="QUIETCONST", dxfattribs={"height": 1.5, "flags": 3})
hidden.add(b.add_line((0, 0), (0, 500)).dxf.handle)
ref = msp.add_blockref("TAG", (0, 0), dxfattribs={"rotation": 10})
ref.add_auto_attribs({"NAME": "PUMP7", "SECRET": "HIDDENVALUE"})
for tag in ("KIND", "QUIET"):
    ref.delete_attrib(tag)
gone = msp.add_blockref("TAG", (100, 0))
gone.add_auto_attribs({"NAME": "GONEINSERT"})
hidden.add(gone.dxf.handle)
hidden.add(msp.add_line((0, 0), (900, 900)).dxf.handle)
msp.add_attdef("LOOSE", (0, -10), dxfattribs={"height": 2, "flags": 1})
doc.saveas(sys.argv[1])
# Group 60 after the entity's subclass marker (ezdxf writes none).
lines, out, handle = open(sys.argv[1]).read().split("\n"), [], None
for code, value in zip(lines[0::2], lines[1::2]):
    out += [code, value]
    if code.strip() == "5": handle = value.strip()
    if code.strip() == "100" and value.strip() == "AcDbEntity" and handle in hidden: out += [" 60", "1"]
open(sys.argv[1], "w").write("\n".join(out) + "\n")
)",
                    drawing));
  ASSERT_NE(ReadAll(drawing).find("\n 60\n1\n"), std::string::npos) << "no invisible entity written";
  ASSERT_EQ(OpenFile(drawing.string()), PAN_ERR_NONE);
  tagPAN_Rect page{};
  Send(PAN_CTLM_GETPAGESIZE, 0, &page);
  EXPECT_LT(page.max.x, 60) << "the extents count an invisible entity";
  EXPECT_LT(page.max.y, 60) << "the extents count an invisible entity";
  ConvertTo("flags-written.dxf");
  fs::path py = Temp("texts.py");
  WriteAll(py, R"(import sys, ezdxf
doc = ezdxf.readfile(sys.argv[1])
print(sorted(e.dxf.text for e in doc.modelspace().query("TEXT")))
print("extmax %.0f %.0f" % tuple(doc.header["$EXTMAX"][:2]))
)");
  std::string out = Temp("texts.txt").string();
  ASSERT_EQ(std::system(("/usr/bin/python3 '" + py.string() + "' flags-written.dxf > '" + out + "' 2>&1").c_str()), 0)
      << ReadAll(out);
  std::string seen = ReadAll(out);
  EXPECT_NE(seen.find("['CONSTVALUE', 'LOOSE', 'PUMP7']"), std::string::npos) << seen;
  for (const char* gone : {"HIDDENVALUE", "GONEINSERT", "QUIETCONST", "SECRET", "NAME'"})
    EXPECT_EQ(seen.find(gone), std::string::npos) << gone << " in " << seen;
  double x = 0, y = 0;
  ASSERT_EQ(std::sscanf(seen.c_str() + seen.find("extmax"), "extmax %lf %lf", &x, &y), 2) << seen;
  EXPECT_LT(x, 60);
  EXPECT_LT(y, 60);
}
