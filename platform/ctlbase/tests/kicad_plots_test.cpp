// KiCad boards drawn as the design tool plots them, on small boards the
// tests write, one layer at a time in black and white: holes and slots
// drilled through the copper drawn over them, unplated pads without copper,
// outlined primitives of custom pads, texts in outline fonts and knocked-out
// texts, and shapes covering the pixels whose centres they hold.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>

#include "ctlbase/document.h"
#include "ecad/ecadmodel.h"
#include "fixture.h"
#include "viewcore/ecadkeys.h"

using namespace ctlbase;
namespace fs = std::filesystem;

namespace {

fs::path Write(const std::string& name, const std::string& text) {
  fs::path dir = fs::path(NYX_TEST_WORK_DIR) / "kicad_plots";
  fs::create_directories(dir);
  fs::path p = dir / name;
  std::ofstream(p) << text;
  return p;
}

const char* kHead = R"((kicad_pcb (version 20240108) (generator "pcbnew")
  (general (thickness 1.6))
  (paper "A4")
  (layers (0 "F.Cu" signal) (31 "B.Cu" signal) (36 "B.SilkS" user) (37 "F.SilkS" user) (38 "B.Mask" user)
          (39 "F.Mask" user) (44 "Edge.Cuts" user))
  (net 0 "") (net 1 "GND")
)";

class KicadPlots : public EngineTest {
 protected:
  void Open(const std::string& name, const std::string& body) {
    QuietLoad q;
    int error = 0;
    doc_ = LoadDocument(Write(name, std::string(kHead) + body + ")\n").string(), q, error);
    ASSERT_TRUE(doc_) << q.reason;
    // The page's point of the file's (0, 0): the first component's.
    for (const auto& e : doc_->ecad->pages[0].all)
      if (e->type == ECAD_ENTITY_TYPE_COMPINST) {
        origin_ = boost::any_cast<CPanPoint>(*e->Find(ECAD_ATTRIB_LOCATION));
        break;
      }
  }
  // One layer drawn in black and white about a point of the file (its
  // footprint at the file's origin), `perMm` pixels a millimetre, `size`
  // pixels square; the shown pixels, rows top down.
  std::vector<uint32_t> Draw(const std::string& layer, double x, double y, double perMm = 40, int size = 41,
                             bool print = false) {
    auto copy = std::make_shared<Document>(*doc_);
    for (auto& l : copy->pages[0].layers) l.visible = l.name == layer;
    std::string name = "mem:kicadplots" + std::to_string(++drawn_);
    RegisterDocument(name, copy);
    Send(PAN_CTLM_SETFILE, 0xFFFF, name.c_str());
    EXPECT_EQ(PAN_GetCtlErrorCode(), PAN_ERR_NONE);
    Canvas c(size, size);
    PAN_CtlRenderOptions ro{};
    ro.hDC = c.dc();
    ro.dwFlags = PAN_RENDER_BACKGROUND | PAN_RENDER_BLACK;
    if (print) {
      // In colour on white paper, as a conversion prints, a grey window
      // behind.
      ro.dwFlags = PAN_RENDER_PRINTING;
      RECT all{0, 0, size, size};
      FillRect(c.dc(), &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    }
    ro.rcDest = {0, 0, size, size};
    double half = size / perMm / 2, cx = origin_.x + x, cy = origin_.y - y;
    ro.Range = {{cx - half, cy - half, 0}, {cx + half, cy + half, 0}};
    COLORREF ink = 0x000000, paper = print ? 0x808080 : 0xFFFFFF;
    Send(PAN_CTLM_SETFGBGCOLOR, 0, &ink);
    Send(PAN_CTLM_SETFGBGCOLOR, 1, &paper);
    Send(PAN_CTLM_RENDERONTODC, 0, &ro);
    return c.Pixels();
  }
  // Whether the layer is inked at a point of the file.
  bool Inked(const std::string& layer, double x, double y) {
    auto px = Draw(layer, x, y);
    return px[20 * 41 + 20] == 0;
  }

  std::shared_ptr<Document> doc_;
  CPanPoint origin_;
  int drawn_ = 0;
};

}  // namespace

// A zone filled over a drilled pad, a plated pad with a slot, an unplated
// slot, and a drilled pad without a number: every hole is open through
// both copper layers, a slot along its length, and the unplated pad has no
// copper; the copper about the holes is there.
TEST_F(KicadPlots, HolesAndSlotsAreDrilledThroughTheCopper) {
  Open("holes.kicad_pcb", R"(
  (footprint "H" (layer "F.Cu") (at 20 20)
    (property "Reference" "H1" (at 0 -5 0) (layer "F.SilkS") (effects (font (size 1 1) (thickness 0.15))))
    (pad "1" thru_hole circle (at 0 0) (size 2 2) (drill 1) (layers "*.Cu" "*.Mask") (net 1 "GND"))
    (pad "2" thru_hole oval (at 10 0) (size 2 5) (drill oval 1 4) (layers "*.Cu" "*.Mask"))
    (pad "" np_thru_hole oval (at 20 0) (size 1 4) (drill oval 1 4) (layers "*.Cu" "*.Mask"))
    (pad "" thru_hole circle (at 30 0) (size 3 3) (drill 1.5) (layers "*.Cu" "*.Mask")))
  (zone (net 1) (net_name "GND") (layers "F.Cu" "B.Cu") (hatch edge 0.5)
    (polygon (pts (xy 15 15) (xy 25 15) (xy 25 25) (xy 15 25)))
    (filled_polygon (layer "F.Cu") (pts (xy 15 15) (xy 25 15) (xy 25 25) (xy 15 25)))
    (filled_polygon (layer "B.Cu") (pts (xy 15 15) (xy 25 15) (xy 25 25) (xy 15 25))))
)");
  struct Case {
    const char* what;
    double x, y;
    bool inked;
  } cases[] = {
      {"the drilled pad's hole in the zone", 0, 0, false},
      {"the zone beside it", 0, 2, true},
      {"the plated slot, along its length", 10, 1.5, false},
      {"the plated slot's copper, across it", 10 + 0.8, 0, true},
      {"the unplated slot", 20, 0, false},
      {"the unplated slot along its length", 20, 1.5, false},
      {"the unnumbered pad's hole", 30, 0, false},
      {"the unnumbered pad's copper", 30 + 1.2, 0, true},
  };
  for (const char* layer : {"F.Cu", "B.Cu"})
    for (const auto& c : cases) EXPECT_EQ(Inked(layer, c.x, c.y), c.inked) << layer << ": " << c.what;
  // Printed on white paper, a hole shows the paper, not the window's colour.
  EXPECT_EQ(Draw("F.Cu", 0, 0, 40, 41, true)[20 * 41 + 20], 0xFFFFFFu);
  EXPECT_NE(Draw("F.Cu", 0, 2, 40, 41, true)[20 * 41 + 20], 0xFFFFFFu) << "the zone's copper";
}

// A custom pad's primitives marked (fill no) are outlines at their width:
// a square of 4 mm drawn with a 0.2 mm line is inked along its sides and
// open inside; one filled is inked all over.
TEST_F(KicadPlots, UnfilledPrimitivesOfCustomPadsAreOutlines) {
  struct Case {
    const char* primitive;
    bool inside;
  } cases[] = {
      {"(gr_poly (pts (xy -2 -2) (xy 2 -2) (xy 2 2) (xy -2 2)) (width 0.2) (fill no))", false},
      {"(gr_rect (start -2 -2) (end 2 2) (width 0.2) (fill no))", false},
      {"(gr_poly (pts (xy -2 -2) (xy 2 -2) (xy 2 2) (xy -2 2)) (width 0.2) (fill yes))", true},
      {"(gr_poly (pts (xy -2 -2) (xy 2 -2) (xy 2 2) (xy -2 2)) (width 0.2))", true},
  };
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.primitive);
    Open("custom" + std::to_string(++n) + ".kicad_pcb", std::string(R"(
  (footprint "C" (layer "F.Cu") (at 20 20)
    (property "Reference" "C1" (at 0 -5 0) (layer "F.SilkS") (effects (font (size 1 1) (thickness 0.15))))
    (pad "1" smd custom (at 0 0) (size 0.2 0.2) (layers "F.Cu")
      (options (clearance outline) (anchor circle))
      (primitives )") + c.primitive + ")))\n");
    EXPECT_TRUE(Inked("F.Cu", 2, 0)) << "its right side";
    EXPECT_TRUE(Inked("F.Cu", 0, -2)) << "its top";
    EXPECT_EQ(Inked("F.Cu", 1, 1), c.inside) << "within it";
  }
}

// A text of an outline font is drawn from the glyphs' outlines the file
// keeps (a ring here, where the single-line font would draw a bar
// elsewhere); a knocked-out text is a filled box with its letters cut out.
TEST_F(KicadPlots, OutlineFontAndKnockedOutTextsAreDrawnAsTheToolPlots) {
  Open("texts.kicad_pcb", R"(
  (footprint "T" (layer "F.Cu") (at 20 20)
    (property "Reference" "T1" (at 0 -5 0) (layer "F.Cu") (hide yes) (effects (font (size 1 1) (thickness 0.15)))))
  (gr_text "I" (at 30 30 0) (layer "F.SilkS")
    (effects (font (face "Sans") (size 1 1) (thickness 0.15)))
    (render_cache "I" 0
      (polygon (pts (xy 25 25) (xy 29 25) (xy 29 29) (xy 25 29)))
      (polygon (pts (xy 26 26) (xy 28 26) (xy 28 28) (xy 26 28)))))
  (gr_text "I" (at 30 20 0) (layer "B.SilkS" knockout)
    (effects (font (size 2 2) (thickness 0.3)) (justify mirror)))
)");
  struct Case {
    const char* layer;
    const char* what;
    double x, y;
    bool inked;
  } cases[] = {
      {"F.SilkS", "the outline's ring", 5.5, 7, true},
      {"F.SilkS", "the outline's hole", 7, 7, false},
      {"F.SilkS", "where the single-line font draws", 10, 10, false},
      {"B.SilkS", "the knocked-out letter", 10, 0, false},
      {"B.SilkS", "the box beside it", 10.3, 0, true},
      {"B.SilkS", "the box above it", 10, -1.3, true},
      {"B.SilkS", "beyond the box", 10, -2, false},
  };
  for (const auto& c : cases) EXPECT_EQ(Inked(c.layer, c.x, c.y), c.inked) << c.layer << ": " << c.what;
}

// Filled copper, fills and holes cover the pixels whose centres lie inside
// them, not a pixel more at their right and bottom: the run of pixels
// across each, from the middle of a 40-pixel picture, is its width in
// pixels.
TEST_F(KicadPlots, FillsAndHolesCoverThePixelsWhoseCentresTheyHold) {
  Open("fills.kicad_pcb", R"(
  (footprint "F" (layer "F.Cu") (at 20 20)
    (property "Reference" "F1" (at 0 -5 0) (layer "F.SilkS") (hide yes) (effects (font (size 1 1) (thickness 0.15))))
    (pad "1" smd rect (at 0 0) (size 1 1) (layers "F.Cu"))
    (pad "2" thru_hole circle (at 5 0) (size 1 1) (drill 0.2) (layers "*.Cu")))
  (zone (net 0) (net_name "") (layer "B.Cu") (hatch edge 0.5)
    (polygon (pts (xy 29 19) (xy 31 19) (xy 31 21) (xy 29 21)))
    (filled_polygon (layer "B.Cu") (pts (xy 29 19) (xy 31 19) (xy 31 21) (xy 29 21))))
  (gr_rect (start 34.5 19.5) (end 35.5 20.5) (layer "F.SilkS") (width 0) (fill solid))
)");
  struct Case {
    const char* what;
    const char* layer;
    double x, perMm;
    int pixels;
  } cases[] = {
      {"a 1 mm pad at 20 px/mm", "F.Cu", 0, 20, 20},
      {"a 0.2 mm drill at 28.8 px/mm", "F.Cu", 5, 28.8, 6},
      {"a 2 mm zone fill at 10 px/mm", "B.Cu", 10, 10, 20},
      {"a 1 mm filled rectangle at 13.9 px/mm", "F.SilkS", 15, 13.9, 14},
  };
  for (const auto& c : cases) {
    auto px = Draw(c.layer, c.x, 0, c.perMm, 40);
    const uint32_t* row = px.data() + 20 * 40;
    int left = 20, right = 20;
    while (left > 0 && row[left - 1] == row[20]) --left;
    while (right < 39 && row[right + 1] == row[20]) ++right;
    EXPECT_EQ(right - left + 1, c.pixels) << c.what;
  }
}
