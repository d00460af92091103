// KiCad designs read as the design tool reads them, on small files the tests
// write (and kicad-demos designs read in place): symbols turned and mirrored
// by the tool's matrices, sheets named by their properties' ids, copper
// known by its layer type, damage named at its line, pads of every shape,
// drawings at their width, texts in strokes, tracks of no net.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include "ctlbase/document.h"
#include "ctlbase/panmsgs.h"
#include "ctlbase/panmodel.h"
#include "ctlbase/panrecords.h"
#include "ctlbase/pantext.h"
#include "ecad/ecadmodel.h"
#include "ecad_requests.h"
#include "fixture.h"
#include "viewcore/ecadkeys.h"

using namespace ctlbase;
using namespace ctlbase::test;
namespace fs = std::filesystem;

namespace {

fs::path Work(const std::string& name) {
  fs::path dir = fs::path(NYX_TEST_WORK_DIR) / "kicad_design" / name;
  fs::create_directories(dir);
  return dir;
}

fs::path Write(const std::string& folder, const std::string& file, const std::string& text) {
  fs::path p = Work(folder) / file;
  std::ofstream(p) << text;
  return p;
}

std::shared_ptr<Document> Load(const fs::path& path, std::string* why = nullptr) {
  QuietLoad q;
  int error = 0;
  auto doc = LoadDocument(path.string(), q, error);
  if (why) *why = q.reason;
  return error ? nullptr : doc;
}

std::vector<ecad::EcadEntityPtr> OfType(const Document& doc, const char* type, int page = -1) {
  std::vector<ecad::EcadEntityPtr> out;
  for (size_t p = 0; p < doc.ecad->pages.size(); ++p)
    if (page < 0 || size_t(page) == p)
      for (const auto& e : doc.ecad->pages[p].all)
        if (e->type == type) out.push_back(e);
  return out;
}

std::string Text(const ecad::EcadEntity& e, const char* key) {
  const boost::any* v = e.Find(key);
  return v ? PanAny::ToString(*v) : std::string();
}

CPanPoint Location(const ecad::EcadEntity& e) { return boost::any_cast<CPanPoint>(*e.Find(ECAD_ATTRIB_LOCATION)); }

uint32_t LayerId(const Page& page, const std::string& name) {
  for (const auto& l : page.layers)
    if (l.name == name) return l.id;
  return 0;
}

// The area of a polygon.
double Area(const std::vector<CPanPoint>& p) {
  double a = 0;
  for (size_t i = 0; i < p.size(); ++i) {
    const CPanPoint &u = p[i], &v = p[(i + 1) % p.size()];
    a += u.x * v.y - v.x * u.y;
  }
  return std::fabs(a) / 2;
}

// A board's head: two copper layers, silkscreen and outline.
const char* kBoardHead = R"((kicad_pcb (version 20211014) (generator pcbnew)
  (general (thickness 1.6))
  (paper "A4")
  (layers (0 "F.Cu" signal) (31 "B.Cu" signal) (36 "B.SilkS" user) (37 "F.SilkS" user) (44 "Edge.Cuts" user))
  (net 0 "") (net 1 "GND")
)";

}  // namespace

// A resistor whose pin 1 stands 2.54 right and 5.08 up of its origin in
// the library, placed at every turn with each mirror: pin 1 lands where the
// design tool's matrices put it (its rotation first, the mirror then
// applied to that matrix), and a wire from that point joins pin 1's net.
TEST(KicadDesign, SymbolsTurnAndMirrorAsTheToolPlacesThem) {
  struct Case {
    int angle;
    const char* mirror;
    double dx, dy;  // pin 1 from the origin on the sheet (y down)
  } cases[] = {{0, "x", 2.54, 5.08},   {0, "y", -2.54, -5.08},  {90, "x", -5.08, 2.54},  {90, "y", 5.08, -2.54},
               {180, "x", -2.54, -5.08}, {180, "y", 2.54, 5.08}, {270, "x", 5.08, -2.54}, {270, "y", -5.08, 2.54}};
  std::ostringstream sch;
  sch << R"((kicad_sch (version 20211123) (generator eeschema) (uuid r00t) (paper "A3")
  (lib_symbols
    (symbol "R" (in_bom yes) (on_board yes)
      (property "Reference" "R" (id 0) (at 0 0 0) (effects (font (size 1.27 1.27))))
      (symbol "R_0_1" (rectangle (start -1 -2.54) (end 1 2.54) (stroke (width 0.254)) (fill (type none))))
      (symbol "R_1_1"
        (pin passive line (at 2.54 5.08 270) (length 1.27) (name "~" (effects (font (size 1.27 1.27)))) (number "1" (effects (font (size 1.27 1.27)))))
        (pin passive line (at 0 -5.08 90) (length 1.27) (name "~" (effects (font (size 1.27 1.27)))) (number "2" (effects (font (size 1.27 1.27))))))))
)";
  for (size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    double x = 50 + 40 * double(i % 4), y = 50 + 40 * double(i / 4);
    sch << "  (symbol (lib_id \"R\") (at " << x << " " << y << " " << c.angle << ") (mirror " << c.mirror
        << ") (unit 1) (uuid s" << i << ")\n    (property \"Reference\" \"R" << i + 1
        << "\" (id 0) (at " << x << " " << y << " 0) (effects (font (size 1.27 1.27)))))\n";
    // A wire from where the tool puts pin 1 to a label naming its net.
    double px = x + c.dx, py = y + c.dy;
    sch << "  (wire (pts (xy " << px << " " << py << ") (xy " << px << " " << py - 10 << ")))\n"
        << "  (label \"N" << i + 1 << "\" (at " << px << " " << py - 10 << " 0) (effects (font (size 1.27 1.27))))\n";
  }
  sch << ")\n";
  std::string why;
  auto doc = Load(Write("mirror", "mirror.kicad_sch", sch.str()), &why);
  ASSERT_TRUE(doc) << why;
  auto comps = OfType(*doc, ECAD_ENTITY_TYPE_COMPINST);
  ASSERT_EQ(comps.size(), std::size(cases));
  for (size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    SCOPED_TRACE(std::to_string(c.angle) + " mirror " + c.mirror);
    const auto& comp = *comps[i];
    ASSERT_EQ(comp.name, "R" + std::to_string(i + 1));
    auto pin = std::find_if(comp.children.begin(), comp.children.end(), [](const auto& p) { return p->name == "1"; });
    ASSERT_NE(pin, comp.children.end());
    CPanPoint at = Location(**pin), origin = Location(comp);
    // The page's y is up.
    EXPECT_NEAR(at.x - origin.x, c.dx, 1e-9);
    EXPECT_NEAR(at.y - origin.y, -c.dy, 1e-9);
    EXPECT_EQ(Text(**pin, ECAD_ENTITY_TYPE_NET), "/N" + std::to_string(i + 1));
  }
}

// A sheet whose properties carry other names than the English ones (as a
// translated tool writes them) is found by their ids 0 and 1: the sheet's
// page has its name and its parts. The kicad-demos coldfire design (French
// names) gives the same pages, parts and nets as a copy with English names.
TEST(KicadDesign, SheetsAreNamedByTheirPropertiesIds) {
  Write("sheets", "child.kicad_sch", R"((kicad_sch (version 20211123) (generator eeschema) (uuid c41d) (paper "A4")
  (lib_symbols (symbol "C" (symbol "C_1_1" (pin passive line (at 0 2.54 270) (length 1) (name "~") (number "1")))))
  (symbol (lib_id "C") (at 20 20 0) (unit 1) (uuid k1) (property "Reference" "C7" (id 0) (at 20 20 0)) (property "Value" "1u" (id 1) (at 20 25 0))))
)");
  auto root = Write("sheets", "root.kicad_sch", R"((kicad_sch (version 20211123) (generator eeschema) (uuid r00t) (paper "A4")
  (sheet (at 10 10) (size 30 20) (uuid 5ee7)
    (property "Nom feuille" "Alimentation" (id 0) (at 10 9 0) (effects (font (size 1.27 1.27)) (justify left bottom)))
    (property "Fichier de feuille" "child.kicad_sch" (id 1) (at 10 31 0) (effects (font (size 1.27 1.27)) (justify left top)))))
)");
  std::string why;
  auto doc = Load(root, &why);
  ASSERT_TRUE(doc) << why;
  ASSERT_EQ(doc->pages.size(), 2u);
  EXPECT_EQ(doc->pages[1].title, "Alimentation");
  ASSERT_EQ(OfType(*doc, ECAD_ENTITY_TYPE_COMPINST, 1).size(), 1u);
  EXPECT_EQ(OfType(*doc, ECAD_ENTITY_TYPE_COMPINST, 1)[0]->name, "C7");

  const fs::path coldfire = "/usr/share/kicad/demos/kit-dev-coldfire-xilinx_5213";
  if (!fs::is_directory(coldfire)) GTEST_SKIP() << "kicad-demos is not installed";
  const fs::path english = Work("coldfire_en");
  for (const auto& e : fs::directory_iterator(coldfire)) {
    if (e.path().extension() != ".kicad_sch") continue;
    std::ifstream in(e.path());
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    for (auto [from, to] : {std::pair{"\"Nom feuille\"", "\"Sheet name\""}, {"\"Fichier de feuille\"", "\"Sheet file\""}})
      for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at))
        text.replace(at, std::strlen(from), to);
    std::ofstream(english / e.path().filename()) << text;
  }
  auto french = Load(coldfire / "kit-dev-coldfire-xilinx_5213.kicad_sch", &why);
  ASSERT_TRUE(french) << why;
  auto en = Load(english / "kit-dev-coldfire-xilinx_5213.kicad_sch", &why);
  ASSERT_TRUE(en) << why;
  ASSERT_EQ(french->pages.size(), 3u);
  for (size_t p = 0; p < 3; ++p) EXPECT_EQ(french->pages[p].title, en->pages[p].title);
  EXPECT_EQ(french->pages[1].title, "inout_user");
  EXPECT_EQ(french->pages[2].title, "xilinx");
  auto pins = [](const Document& d) {
    std::map<std::string, std::string> out;
    for (const auto& c : OfType(d, ECAD_ENTITY_TYPE_COMPINST))
      for (const auto& p : c->children) out[c->name + "." + p->name] = Text(*p, ECAD_ENTITY_TYPE_NET);
    return out;
  };
  EXPECT_EQ(pins(*french), pins(*en));
  // The parts of its bill of materials (units of one part share a reference).
  std::set<std::string> parts;
  for (const auto& c : OfType(*french, ECAD_ENTITY_TYPE_COMPINST))
    if (Text(*c, ECAD_ATTRIB_EXCLUDEFROMBOM) != "true") parts.insert(c->name);
  EXPECT_EQ(parts.size(), 160u);
}

// A board of the older files names its copper "Top" and "Bottom": copper is
// known by the layer's type (and number), so both are physical layers, the
// pads of "*.Cu" lie on them and the tracks are drawn in copper's colours.
TEST(KicadDesign, CopperIsKnownByItsLayerTypeWhateverItsName) {
  auto path = Write("renamed", "renamed.kicad_pcb", R"((kicad_pcb (version 20171130) (host pcbnew 5.1.5)
  (general (thickness 1.6))
  (layers (0 Top signal) (31 Bottom signal) (36 B.SilkS user) (37 F.SilkS user) (44 Edge.Cuts user))
  (net 0 "") (net 1 GND)
  (module Pin (layer Top) (at 10 10)
    (fp_text reference J1 (at 0 -2) (layer F.SilkS) (effects (font (size 1 1) (thickness 0.15))))
    (pad 1 thru_hole circle (at 0 0) (size 1.8 1.8) (drill 0.9) (layers *.Cu *.Mask) (net 1 GND))
    (pad 2 smd rect (at 3 0) (size 1 1) (layers F.Cu F.Paste F.Mask)))
  (module Pin (layer Bottom) (at 20 10)
    (fp_text reference J2 (at 0 -2) (layer B.SilkS) (effects (font (size 1 1) (thickness 0.15)) (justify mirror)))
    (pad 1 smd rect (at 0 0) (size 1 1) (layers B.Cu B.Paste B.Mask) (net 1 GND)))
  (segment (start 10 10) (end 20 10) (width 0.25) (layer Bottom) (net 1))
)
)");
  std::string why;
  auto doc = Load(path, &why);
  ASSERT_TRUE(doc) << why;
  EXPECT_EQ(OfType(*doc, ECAD_ENTITY_TYPE_PHYSICALLAYER).size(), 2u);
  const Page& page = doc->pages[0];
  uint32_t top = LayerId(page, "Top"), bottom = LayerId(page, "Bottom");
  ASSERT_TRUE(top && bottom);
  std::map<std::string, std::set<uint16_t>> padLayers;
  for (const auto& c : OfType(*doc, ECAD_ENTITY_TYPE_COMPINST))
    for (const auto& p : c->children)
      for (const auto& g : p->geometries) padLayers[c->name + "." + p->name].insert(g->GetLayerIndex());
  EXPECT_TRUE(padLayers["J1.1"].count(uint16_t(top)) && padLayers["J1.1"].count(uint16_t(bottom)));
  EXPECT_TRUE(padLayers["J1.2"].count(uint16_t(top)) && !padLayers["J1.2"].count(uint16_t(bottom)));
  EXPECT_TRUE(padLayers["J2.1"].count(uint16_t(bottom)));
  auto j2 = OfType(*doc, ECAD_ENTITY_TYPE_COMPINST)[1];
  EXPECT_EQ(Text(*j2, "Side"), "bottom");
  auto traces = OfType(*doc, ECAD_ENTITY_TYPE_TRACE);
  ASSERT_EQ(traces.size(), 1u);
  EXPECT_EQ(Text(*traces[0], ECAD_ATTRIB_LAYER), "Bottom");
  for (const auto& l : page.layers)
    if (l.id == bottom) EXPECT_EQ(l.color, RGB(0x4d, 0x7f, 0xc4)) << "the back copper's colour, not grey";
}

// Damage in the middle of a file is named at its line (a list not closed
// where it began), and a coordinate that is no number refuses the file.
TEST(KicadDesign, DamageIsNamedAtItsLine) {
  const std::string head = "(kicad_pcb (version 20211014) (generator pcbnew)\n  (general (thickness 1.6))\n  (paper \"A4\")\n";
  const std::string tail =
      "  (net 0 \"\")\n  (footprint \"R\" (layer \"F.Cu\") (at 10 10)\n    (pad \"1\" smd rect (at 0 0) (size 1 1) (layers \"F.Cu\")))\n"
      "  (gr_line (start 0 0) (end 10 0) (layer \"Edge.Cuts\") (width 0.1))\n)\n";
  const std::string layers = "  (layers (0 \"F.Cu\" signal) (31 \"B.Cu\" signal) (44 \"Edge.Cuts\" user))\n";
  struct Case {
    const char* what;
    std::string line4;
    const char* reason;
  } cases[] = {
      {"a coordinate that is no number", "  (gr_circle (center x50 50) (end 52 50) (layer \"Edge.Cuts\") (width 0.1))\n" + layers,
       "line 4: \"x50\" is not a number"},
      {"an unclosed string", "  (layers (0 \"F.Cu signal) (31 \"B.Cu\" signal) (44 \"Edge.Cuts\" user))\n",
       "line 4: a string is not closed"},
      {"a ')' too many", "  (layers (0 \"F.Cu\" signal) (31 \"B.Cu\" signal) (44 \"Edge.Cuts\" user)))\n",
       "line 4: a ')' too many"},
      {"a ')' missing", "  (layers (0 \"F.Cu\" signal) (31 \"B.Cu\" signal) (44 \"Edge.Cuts\" user)\n",
       "line 4: a list is not closed"},
  };
  for (const auto& c : cases) {
    std::string why;
    EXPECT_FALSE(Load(Write("damage", "damaged.kicad_pcb", head + c.line4 + tail), &why)) << c.what;
    EXPECT_NE(why.find(c.reason), std::string::npos) << c.what << ": " << why;
  }
  // The same file undamaged opens.
  std::string why;
  EXPECT_TRUE(Load(Write("damage", "whole.kicad_pcb", head + layers + tail), &why)) << why;
}

// Pads of every shape the tool has, turned by any angle, are drawn and hit
// as they are: a pad's drawn copper has its shape's area, a custom pad's
// outline is hit far from its anchor, a pad without a number keeps its
// copper, and a trace running through a turned pad touches it.
TEST_F(EngineTest, PadsOfEveryShapeAreDrawnAndHitAsTheyAre) {
  const double pi = 3.14159265358979323846;
  auto path = Write("pads", "pads.kicad_pcb", std::string(kBoardHead) + R"(
  (footprint "Pads" (layer "F.Cu") (at 50 50)
    (fp_text reference "U1" (at 0 -8) (layer "F.SilkS") (effects (font (size 1 1) (thickness 0.15))))
    (pad "1" smd circle (at 0 0) (size 2 2) (layers "F.Cu"))
    (pad "2" smd rect (at 5 0 30) (size 2 1) (layers "F.Cu"))
    (pad "3" smd oval (at 10 0 45) (size 3 1) (layers "F.Cu"))
    (pad "4" smd trapezoid (at 15 0) (size 2 2) (rect_delta 0 1) (layers "F.Cu"))
    (pad "5" smd roundrect (at 20 0 10) (size 2 1) (layers "F.Cu") (roundrect_rratio 0.25))
    (pad "6" smd roundrect (at 25 0) (size 2 2) (layers "F.Cu") (roundrect_rratio 0) (chamfer_ratio 0.25) (chamfer top_left bottom_right))
    (pad "7" smd custom (at 0 10) (size 0.5 0.5) (layers "F.Cu")
      (options (clearance outline) (anchor rect))
      (primitives (gr_poly (pts (xy 0 0) (xy 10 0) (xy 10 4) (xy 0 4)) (width 0) (fill yes))))
    (pad "" thru_hole circle (at 20 10) (size 4 4) (drill 2) (layers *.Cu *.Mask)))
  (segment (start 53 48) (end 57 52) (width 0.1) (layer "F.Cu") (net 1))
)
)");
  std::string why;
  auto doc = Load(path, &why);
  ASSERT_TRUE(doc) << why;
  const Page& page = doc->pages[0];
  uint32_t copper = LayerId(page, "F.Cu");
  auto comp = OfType(*doc, ECAD_ENTITY_TYPE_COMPINST)[0];
  ASSERT_EQ(comp->children.size(), 7u) << "the pad without a number is no pin";
  // The drawn copper of each pin: the area of its filled outlines.
  std::map<std::string, double> area;
  for (const auto& pin : comp->children)
    for (const auto& e : page.entities)
      if (e.id == pin->id && e.layer == copper && e.type == EntityType::Polygon) area[pin->name] += Area(e.points);
  const double r = 0.25;  // the rounded rectangle's corners
  std::map<std::string, double> expected = {{"1", pi}, {"2", 2}, {"3", 2 + pi / 4}, {"4", 4},
                                            {"5", 2 - (4 - pi) * r * r}, {"6", 4 - 2 * 0.5 * 0.5 * 0.5}, {"7", 40}};
  for (const auto& [name, a] : expected) EXPECT_NEAR(area[name], a, a * 0.02) << "pad " << name;
  // The pad without a number: its copper ring drawn filled on both sides.
  size_t rings = 0;
  for (const auto& e : page.entities)
    if (e.id == 0 && e.type == EntityType::Polygon && e.fill != kByLayer && std::fabs(Area(e.points) - 4 * pi) < 0.1)
      ++rings;
  EXPECT_EQ(rings, 2u);

  // Hits: 9 mm right of the custom pad's anchor, inside its outline.
  Send(PAN_CTLM_SETFILE, 0xFFFF, path.c_str());
  ASSERT_EQ(PAN_GetCtlErrorCode(), PAN_ERR_NONE);
  CPanPoint anchor = Location(*comp->children[6]);
  Snap snap;
  snap.point = {anchor.x + 9, anchor.y - 2, 0};
  snap.tolerance = 0.1;
  snap.types = {ECAD_ENTITY_TYPE_PIN};
  Send(PAN_CTLM_GETHITS, PAN_GETHITS_ENTITYSNAP, static_cast<IVec2DEntitySnap*>(&snap));
  EXPECT_FALSE(snap.hits.empty()) << "the custom pad's outline is hit";
  // Clearance: the trace crosses the turned rectangle (pad 2) and touches it.
  Collisions pairs(ECAD_ENTITY_TYPE_TRACE, ECAD_ENTITY_TYPE_PIN);
  pairs.self = false;
  pairs.distance = 0.5;
  Send(PAN_CTLM_DETECTCOLLISIONS, 0, static_cast<IVec2DCollisionDetectionRequest*>(&pairs));
  ASSERT_EQ(pairs.pairs.size(), 1u);
  EXPECT_NE(pairs.pairs[0].find("|2 "), std::string::npos) << pairs.pairs[0];
  EXPECT_NE(pairs.pairs[0].find(" -"), std::string::npos) << "touching: " << pairs.pairs[0];
}

// Drawings are as wide as the file says, and filled where the tool fills
// them (the older files' polygons always); a 0.2 mm line drawn at 20 pixels
// a millimetre is 4 pixels wide.
TEST_F(EngineTest, DrawingsHaveTheirWidthAndFill) {
  auto path = Write("widths", "widths.kicad_pcb", std::string(kBoardHead) + R"(
  (gr_line (start 10 10) (end 30 10) (layer "F.SilkS") (width 0.2))
  (gr_circle (center 40 10) (end 42 10) (layer "F.SilkS") (width 0.1) (fill solid))
  (gr_rect (start 50 8) (end 54 12) (layer "F.SilkS") (width 0.3) (fill none))
  (gr_poly (pts (xy 60 8) (xy 64 8) (xy 62 12)) (layer "F.SilkS") (width 0.1) (fill solid))
  (gr_arc (start 70 10) (mid 72 8) (end 74 10) (layer "Edge.Cuts") (width 0.15))
)
)");
  std::string why;
  auto doc = Load(path, &why);
  ASSERT_TRUE(doc) << why;
  const Page& page = doc->pages[0];
  uint32_t silk = LayerId(page, "F.SilkS");
  std::vector<std::pair<double, bool>> lines;  // width, filled
  for (const auto& e : page.entities)
    if (e.layer == silk && e.id == 0 && !(e.parts & PAN_PARTS_FONTS))
      lines.emplace_back(e.worldWidth ? e.width : 0, e.type == EntityType::Polygon);
  // Line; circle fill and outline; rectangle; polygon fill and outline.
  std::vector<std::pair<double, bool>> want = {{0.2, false}, {0, true}, {0.1, false}, {0.3, false}, {0, true}, {0.1, false}};
  EXPECT_EQ(lines, want);
  // The older files' polygons are filled without saying so.
  auto old = Write("widths", "old.kicad_pcb", R"((kicad_pcb (version 20171130) (host pcbnew 5.1.5)
  (layers (0 F.Cu signal) (31 B.Cu signal) (37 F.SilkS user))
  (gr_poly (pts (xy 60 8) (xy 64 8) (xy 62 12)) (layer F.SilkS) (width 0.1)))
)");
  auto o = Load(old, &why);
  ASSERT_TRUE(o) << why;
  EXPECT_TRUE(std::any_of(o->pages[0].entities.begin(), o->pages[0].entities.end(),
                          [](const Entity& e) { return e.type == EntityType::Polygon && e.fill != kByLayer; }));
  // Drawn: the 0.2 mm line is 4 pixels across at 20 pixels a millimetre.
  Send(PAN_CTLM_SETFILE, 0xFFFF, path.c_str());
  ASSERT_EQ(PAN_GetCtlErrorCode(), PAN_ERR_NONE);
  CPanPoint a{0, 0, 0};
  for (const auto& e : page.entities)
    if (e.layer == silk && e.type == EntityType::Polyline && e.points.size() == 2) a = e.points[0];
  const int w = 100, h = 40;
  Canvas c(w, h);
  PAN_CtlRenderOptions ro{};
  ro.hDC = c.dc();
  ro.dwFlags = PAN_RENDER_BACKGROUND | PAN_RENDER_BLACK;
  ro.rcDest = {0, 0, w, h};
  ro.Range = {{a.x + 2, a.y - 1, 0}, {a.x + 7, a.y + 1, 0}};
  Send(PAN_CTLM_RENDERONTODC, 0, &ro);
  int dark = 0;
  for (int y = 0; y < h; ++y) dark += (c.Pixel(w / 2, y) & 0xFF) < 128;
  EXPECT_NEAR(dark, 4, 1);
}

// Texts are strokes of the single-line font at their size, thickness,
// angle, justification and mirror; hidden ones are not drawn; searches find
// the texts drawn; schematic texts (fields, pins, labels, sheet names and the
// title block) are drawn and found too.
TEST_F(EngineTest, TextsAreStrokedAtTheirSizeAndFound) {
  auto path = Write("texts", "texts.kicad_pcb", std::string(kBoardHead) + R"(
  (gr_text "HELLO" (at 20 20) (layer "F.SilkS") (effects (font (size 2 1.5) (thickness 0.3)) (justify left)))
  (gr_text "BACK" (at 60 20) (layer "B.SilkS") (effects (font (size 2 2) (thickness 0.3)) (justify left mirror)))
  (gr_text "UP" (at 80 20 90) (layer "F.SilkS") (effects (font (size 2 2) (thickness 0.3)) (justify left)))
  (footprint "R" (layer "F.Cu") (at 40 40)
    (fp_text reference "R9" (at 0 -2) (layer "F.SilkS") (effects (font (size 1 1) (thickness 0.15))))
    (fp_text value "SECRET" (at 0 2) (layer "F.Fab") hide (effects (font (size 1 1) (thickness 0.15))))
    (pad "1" smd rect (at 0 0) (size 1 1) (layers "F.Cu")))
)
)");
  std::string why;
  auto doc = Load(path, &why);
  ASSERT_TRUE(doc) << why;
  const Page& page = doc->pages[0];
  // The strokes of each text, by the text they stand in for.
  std::map<std::string, CPanRange> boxes;
  std::map<std::string, double> widths;
  const Entity* last = nullptr;
  std::vector<const Entity*> strokes;
  for (const auto& e : page.entities) {
    if (e.parts & PAN_PARTS_FONTS) strokes.push_back(&e);
    if (e.type == EntityType::Text) {
      last = &e;
      for (const Entity* s : strokes) {
        for (const auto& p : s->points) boxes[e.Text().text].Add(p);
        widths[e.Text().text] = s->worldWidth ? s->width : 0;
      }
      strokes.clear();
      EXPECT_EQ(e.standIn, PAN_PARTS_FONTS) << e.Text().text << " is drawn by its strokes";
    }
  }
  ASSERT_TRUE(last);
  EXPECT_FALSE(boxes.count("SECRET")) << "a hidden text is not drawn";
  ASSERT_TRUE(boxes.count("HELLO") && boxes.count("BACK") && boxes.count("UP") && boxes.count("R9"));
  EXPECT_DOUBLE_EQ(widths["HELLO"], 0.3);
  // HELLO: capitals 2 tall, to the right of its point, five glyphs of the
  // 1.5 box.
  const CPanRange& hello = boxes["HELLO"];
  EXPECT_NEAR(hello.Height(), 2, 0.05);
  EXPECT_GT(hello.low.x, 0) << "left-justified: right of its point";
  EXPECT_NEAR(hello.Width(), 5 * 1.5 * 0.9, 1.5);
  // BACK is mirrored: it runs to the left of its point, 40 mm right of
  // HELLO's (each text's first glyph stands about half a millimetre in from
  // its point, the tool's plot has the two 38.78 apart).
  const CPanRange& back = boxes["BACK"];
  EXPECT_GT(back.high.x - hello.low.x, 38.6);
  EXPECT_LT(back.high.x - hello.low.x, 39);
  EXPECT_GT(back.Width(), 5) << "four glyphs wide";
  // UP is turned a quarter: taller than wide.
  EXPECT_GT(boxes["UP"].Height(), boxes["UP"].Width());
  // Searches find the texts.
  Send(PAN_CTLM_SETFILE, 0xFFFF, path.c_str());
  ASSERT_EQ(PAN_GetCtlErrorCode(), PAN_ERR_NONE);
  PAN_CtlSearchInfo s{};
  s.pszText = "HELLO";
  s.bDown = TRUE;
  Send(PAN_CTLM_SEARCH, 0, &s);
  EXPECT_EQ(s.nFound, 1);
  if (s.hPrevHits) GlobalFree(s.hPrevHits);
  if (s.hHits) GlobalFree(s.hHits);

  const fs::path demo = "/usr/share/kicad/demos/pic_programmer/pic_programmer.kicad_sch";
  if (!fs::exists(demo)) GTEST_SKIP() << "kicad-demos is not installed";
  auto sch = Load(demo, &why);
  ASSERT_TRUE(sch) << why;
  std::set<std::string> texts;
  for (const auto& e : sch->pages[0].entities)
    if (e.type == EntityType::Text) texts.insert(e.Text().text);
  // A reference, a value, a pin name and number, a label, a sheet's name,
  // the title block's title.
  for (const char* t : {"R1", "10K", "VPP/MCLR", "VPP_ON", "pic_sockets", "Title: JDM - COM84 PIC Programmer with 13V DC/DC converter"})
    EXPECT_TRUE(texts.count(t)) << t;
  EXPECT_FALSE(texts.count("~")) << "an empty pin name is no text";
}

// Texts stand where the design tool's own plotter puts them (where its Python
// module is installed): for glyphs drawn alike in both fonts ("ZXzx"), the box
// of each text's strokes about its point is the tool's, justified left,
// centred and right, turned, mirrored on the back, on one line and on two.
TEST_F(EngineTest, TextsStandWhereTheToolPlotsThem) {
  if (std::system("/usr/bin/python3 -c 'import pcbnew' >/dev/null 2>&1") != 0)
    GTEST_SKIP() << "the design tool's Python module (kicad) is not installed";
  struct Case {
    const char* text;
    const char* justify;
    int angle;
    bool back;
  };
  std::vector<Case> cases;
  for (const char* j : {"left", "", "right"})
    for (int angle : {0, 90, 30})
      for (bool back : {false, true}) cases.push_back({"ZXzx", j, angle, back});
  cases.push_back({"ZX\\nxz", "left top", 0, false});
  cases.push_back({"ZX\\nxz", "right bottom", 30, true});
  std::string board = kBoardHead;
  for (size_t i = 0; i < cases.size(); ++i) {
    const Case& c = cases[i];
    std::string justify = std::string(c.justify) + (c.back ? " mirror" : "");
    board += "  (gr_text \"" + std::string(c.text) + "\" (at " + std::to_string(20 + 25 * (i % 6)) + " " +
             std::to_string(20 + 25 * (i / 6)) + " " + std::to_string(c.angle) + ") (layer \"" + (c.back ? "B" : "F") +
             ".Cu\") (effects (font (size 2 1.6) (thickness 0.3))" + (justify.empty() ? "" : " (justify " + justify + ")") +
             "))\n";
  }
  board += ")\n";
  const fs::path dir = Work("text_places");
  auto path = Write("text_places", "texts.kicad_pcb", board);
  std::string cmd = "/usr/bin/python3 '" + std::string(NYX_SOURCE_DIR) + "/platform/ctlbase/tests/ecad/kicad_texts.py' '" +
                    path.string() + "' '" + dir.string() + "' 2>/dev/null";
  FILE* p = popen(cmd.c_str(), "r");
  ASSERT_TRUE(p);
  struct Placed {
    CPanPoint at;
    CPanRange box;
  };
  std::vector<Placed> theirs;
  char line[256];
  while (std::fgets(line, sizeof line, p)) {
    double v[6];
    if (std::sscanf(line, "%lf %lf %lf %lf %lf %lf", &v[0], &v[1], &v[2], &v[3], &v[4], &v[5]) != 6) continue;
    // The file's y runs down, the page's up.
    theirs.push_back({{v[0], -v[1], 0}, CPanRange({v[2], -v[5], 0}, {v[4], -v[3], 0})});
  }
  ASSERT_EQ(pclose(p), 0) << cmd;
  ASSERT_EQ(theirs.size(), cases.size());
  std::string why;
  auto doc = Load(path, &why);
  ASSERT_TRUE(doc) << why;
  std::vector<Placed> ours;
  CPanRange strokes;
  for (const auto& e : doc->pages[0].entities) {
    if (e.parts & PAN_PARTS_FONTS)
      for (const auto& q : e.points) strokes.Add(q);
    if (e.type == EntityType::Text) ours.push_back({e.points[0], strokes}), strokes = CPanRange();
  }
  ASSERT_EQ(ours.size(), cases.size());
  for (size_t i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE(std::string(cases[i].text) + " justify '" + cases[i].justify + "' at " +
                 std::to_string(cases[i].angle) + (cases[i].back ? " mirrored" : ""));
    const Placed &o = ours[i], &t = theirs[i];
    // The same text: its point as far from the first text's as the tool's.
    EXPECT_NEAR(o.at.x - ours[0].at.x, t.at.x - theirs[0].at.x, 1e-6);
    EXPECT_NEAR(o.at.y - ours[0].at.y, t.at.y - theirs[0].at.y, 1e-6);
    EXPECT_NEAR(o.box.low.x - o.at.x, t.box.low.x - t.at.x, 0.01);
    EXPECT_NEAR(o.box.high.x - o.at.x, t.box.high.x - t.at.x, 0.01);
    EXPECT_NEAR(o.box.low.y - o.at.y, t.box.low.y - t.at.y, 0.01);
    EXPECT_NEAR(o.box.high.y - o.at.y, t.box.high.y - t.at.y, 0.01);
  }
}

// Tracks of net 0 belong to no net: they are traces of the page, drawn, and
// the design's nets are the file's named nets only.
TEST(KicadDesign, TracksOfNetZeroBelongToNoNet) {
  auto path = Write("nonet", "nonet.kicad_pcb", std::string(kBoardHead) + R"(
  (segment (start 10 10) (end 20 10) (width 0.25) (layer "F.Cu") (net 0))
  (segment (start 10 12) (end 20 12) (width 0.25) (layer "F.Cu") (net 1))
  (segment (start 10 14) (end 20 14) (width 0.25) (layer "F.Cu"))
)
)");
  std::string why;
  auto doc = Load(path, &why);
  ASSERT_TRUE(doc) << why;
  auto nets = OfType(*doc, ECAD_ENTITY_TYPE_NET);
  ASSERT_EQ(nets.size(), 1u);
  EXPECT_EQ(nets[0]->name, "GND");
  auto traces = OfType(*doc, ECAD_ENTITY_TYPE_TRACE);
  ASSERT_EQ(traces.size(), 3u);
  EXPECT_EQ(std::count_if(traces.begin(), traces.end(), [](const auto& t) { return !t->Find(ECAD_ENTITY_TYPE_NET); }), 2);
}
