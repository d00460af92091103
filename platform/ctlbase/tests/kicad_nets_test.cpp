// KiCad schematics and boards joined into nets as the design tool joins
// them, on small files the tests write: a bus's members through sheet pins
// and hierarchical labels, a local label with a global label or power
// symbol of its name, pins without a number; and a board's aperture pads,
// which are no pins.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "ctlbase/document.h"
#include "ctlbase/panmsgs.h"
#include "ecad/ecadmodel.h"
#include "fixture.h"
#include "viewcore/ecadkeys.h"

using namespace ctlbase;
namespace fs = std::filesystem;

namespace {

fs::path Work(const std::string& name) {
  fs::path dir = fs::path(NYX_TEST_WORK_DIR) / "kicad_nets" / name;
  fs::create_directories(dir);
  return dir;
}

fs::path Write(const fs::path& dir, const std::string& file, const std::string& text) {
  fs::path p = dir / file;
  std::ofstream(p) << text;
  return p;
}

std::shared_ptr<Document> Load(const fs::path& path, std::string& why) {
  QuietLoad q;
  int error = 0;
  auto doc = LoadDocument(path.string(), q, error);
  why = q.reason;
  return error ? nullptr : doc;
}

// Pins by "refdes.pin" with their nets ("-" for none), over all pages.
std::map<std::string, std::string> PinNets(const Document& doc) {
  std::map<std::string, std::string> out;
  for (const auto& page : doc.ecad->pages)
    for (const auto& e : page.all)
      if (e->type == ECAD_ENTITY_TYPE_COMPINST)
        for (const auto& pin : e->children) {
          const boost::any* v = pin->Find(ECAD_ENTITY_TYPE_NET);
          out[e->name + "." + pin->name] = v ? PanAny::ToString(*v) : "-";
        }
  return out;
}

// A two-pin part: pin 1 at 3.81 above its point, pin 2 below (as placed).
const char* kLib = R"((lib_symbols
    (symbol "R" (symbol "R_1_1"
      (pin passive line (at 0 3.81 270) (length 1.27) (name "~") (number "1"))
      (pin passive line (at 0 -3.81 90) (length 1.27) (name "~") (number "2"))))
    (symbol "J" (symbol "J_1_1"
      (pin passive line (at 0 3.81 270) (length 1.27) (name "SH") (number ""))))
    (symbol "power:VCC" (power) (symbol "VCC_0_1"
      (pin power_in line (at 0 0 90) (length 0) hide (name "VCC") (number "1")))))
)";

std::string Part(const std::string& lib, const std::string& ref, double x, double y) {
  return "(symbol (lib_id \"" + lib + "\") (at " + std::to_string(x) + " " + std::to_string(y) +
         " 0) (unit 1) (uuid u" + ref + ") (property \"Reference\" \"" + ref + "\" (at 0 0 0)) (property \"Value\" \"" +
         (lib == "power:VCC" ? std::string("VCC") : "1k") + "\" (at 0 0 0)))\n";
}

}  // namespace

// In the root a wire labelled with a member leaves a bus through a bus
// entry, the bus ending on a sheet pin; in the sub-sheet the same member
// leaves the bus on the hierarchical label of that name. The two wires are
// one net, named in the sub-sheet; the other member stays apart. So for
// vector buses, groups, named groups and aliases.
TEST(KicadNets, BusMembersJoinThroughSheetPins) {
  struct Case {
    const char* bus;
    const char* member;
    const char* other;
  } cases[] = {{"D[0..1]", "D0", "D1"},
               {"{D0 CLK}", "D0", "CLK"},
               {"BUS{D0 CLK}", "BUS.D0", "BUS.CLK"},
               {"AUX_PHY{ULPI}", "AUX_PHY.D0", "AUX_PHY.CLK"},
               {"BUS{ULPI EN[1..2]}", "BUS.EN2", "BUS.EN1"}};
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.bus);
    fs::path dir = Work("bus" + std::to_string(++n));
    std::string bus = c.bus, member = c.member, other = c.other;
    Write(dir, "sub.kicad_sch", std::string("(kicad_sch (version 20230121) (generator eeschema) (uuid 5ubf) (paper \"A4\")\n") +
                                    kLib + "(hierarchical_label \"" + bus +
                                    "\" (shape bidirectional) (at 20 20 180))\n"
                                    "(bus (pts (xy 20 20) (xy 40 20)))\n"
                                    "(bus_entry (at 40 20) (size 2.54 2.54))\n"
                                    "(wire (pts (xy 42.54 22.54) (xy 42.54 46.19)))\n"
                                    "(label \"" + member + "\" (at 42.54 30 0))\n" +
                                    Part("R", "R3", 42.54, 50) + ")\n");
    auto root = Write(dir, "root.kicad_sch",
                      std::string("(kicad_sch (version 20230121) (generator eeschema) (uuid r00t) (paper \"A4\")\n") +
                          "(bus_alias \"ULPI\" (members \"D0\" \"CLK\"))\n" + kLib + Part("R", "R1", 50, 50) +
                          "(wire (pts (xy 50 46.19) (xy 50 40)))\n"
                          "(label \"" + member + "\" (at 50 42 0))\n"
                          "(bus_entry (at 50 40) (size 2.54 -2.54))\n" + Part("R", "R2", 60, 50) +
                          "(wire (pts (xy 60 46.19) (xy 60 40)))\n"
                          "(label \"" + other + "\" (at 60 42 0))\n"
                          "(bus_entry (at 60 40) (size 2.54 -2.54))\n"
                          "(bus (pts (xy 52.54 37.46) (xy 80 37.46)))\n"
                          "(sheet (at 80 30) (size 20 20) (uuid 5ub)\n"
                          "  (property \"Sheetname\" \"sub\" (id 0) (at 80 29 0))\n"
                          "  (property \"Sheetfile\" \"sub.kicad_sch\" (id 1) (at 80 51 0))\n"
                          "  (pin \"" + bus + "\" bidirectional (at 80 37.46 180))))\n");
    std::string why;
    auto doc = Load(root, why);
    ASSERT_TRUE(doc) << why;
    auto nets = PinNets(*doc);
    EXPECT_EQ(nets["R1.1"], "/sub/" + member);
    EXPECT_EQ(nets["R3.1"], "/sub/" + member);
    EXPECT_EQ(nets["R2.1"], "/" + other);
  }
}

// A local label and a global label, or a power symbol, of one name on one
// sheet are one net (named by the global one); a pin without a number is
// kept, by its name, on its wire's net.
TEST(KicadNets, LabelsOfOneNameOnASheetAndUnnumberedPinsConnect) {
  struct Case {
    const char* what;
    std::string items;
    const char* net;
  } cases[] = {
      {"global label", "(global_label \"EN\" (shape input) (at 60 40 0))", "EN"},
      {"power symbol", Part("power:VCC", "#PWR01", 60, 40), "VCC"},
  };
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::string name = c.net;
    auto path = Write(Work("labels" + std::to_string(++n)), "root.kicad_sch",
                      std::string("(kicad_sch (version 20230121) (generator eeschema) (uuid r00t) (paper \"A4\")\n") +
                          kLib + Part("R", "R1", 50, 50) + "(wire (pts (xy 50 46.19) (xy 50 40)))\n(label \"" + name +
                          "\" (at 50 40 0))\n" + Part("R", "R2", 60, 50) + "(wire (pts (xy 60 46.19) (xy 60 40)))\n" +
                          c.items + "\n" + Part("J", "J1", 70, 50) +
                          "(wire (pts (xy 70 46.19) (xy 70 40)))\n(label \"" + name + "\" (at 70 40 0)))\n");
    std::string why;
    auto doc = Load(path, why);
    ASSERT_TRUE(doc) << why;
    auto nets = PinNets(*doc);
    EXPECT_EQ(nets["R1.1"], name);
    EXPECT_EQ(nets["R2.1"], name);
    EXPECT_EQ(nets["J1.SH"], name);
  }
}

// A footprint's pads that name no copper (openings of the paste or the
// mask alone) and its unplated holes have no number whatever the file
// says: they are no pins, the copper pads are.
TEST(KicadNets, AperturePadsAndUnplatedHolesAreNoPins) {
  auto path = Write(Work("apertures"), "apertures.kicad_pcb", R"((kicad_pcb (version 20240108) (generator "pcbnew")
  (general (thickness 1.6))
  (layers (0 "F.Cu" signal) (31 "B.Cu" signal) (35 "F.Paste" user) (39 "F.Mask" user) (37 "F.SilkS" user))
  (net 0 "") (net 1 "GND")
  (footprint "J" (layer "F.Cu") (at 20 20)
    (property "Reference" "J4" (at 0 -5 0) (layer "F.SilkS") (effects (font (size 1 1) (thickness 0.15))))
    (pad "1" smd rect (at 0 0) (size 1 2) (layers "F.Cu" "F.Paste" "F.Mask") (net 1 "GND"))
    (pad "2" thru_hole circle (at 3 0) (size 2 2) (drill 1) (layers "*.Cu" "*.Mask"))
    (pad "Past" smd rect (at 6 0) (size 1 1) (layers "F.Paste"))
    (pad "Past-Mask" smd rect (at 9 0) (size 1 1) (layers "F.Paste" "F.Mask"))
    (pad "MH" np_thru_hole circle (at 12 0) (size 3 3) (drill 3) (layers "*.Cu" "*.Mask"))))
)");
  std::string why;
  auto doc = Load(path, why);
  ASSERT_TRUE(doc) << why;
  std::map<std::string, std::string> want = {{"J4.1", "GND"}, {"J4.2", "-"}};
  EXPECT_EQ(PinNets(*doc), want);
}
