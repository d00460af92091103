// KiCad boards and schematics as ECAD documents: every demo design of the
// kicad-demos package opens, a board's counts agree with an independent
// reader's, schematic nets join what the board connects, and damaged files
// are refused with the line of their fault.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>

#include "ctlbase/document.h"
#include "ctlbase/panmsgs.h"
#include "ecad/ecadmodel.h"
#include "fixture.h"
#include "viewcore/designinfo.h"
#include "viewcore/ecadkeys.h"

using namespace ctlbase;
namespace fs = std::filesystem;

namespace {

// Loads KiCad boards and schematics and checks the ECAD model they become: entity counts, the nets
// of pins, placement, layers and the reasons given for refused files. Apart from the last test,
// which goes through the engine's messages, files are loaded by Open, which turns any load error
// into a null document. PinNets then flattens a document into a map of pins and nets, so that a
// board and a schematic, or two copies of a design, can be compared. Tests on the demo designs
// skip when these are absent; the others write their own small files into the test work folder and
// need no package.
const fs::path kDemos = "/usr/share/kicad/demos";

// Empty when the folder is absent, which the caller turns into a skip. The files are sorted
// because a directory iterator promises no order, and the test stops at the first file that fails
// to open.
std::vector<fs::path> DemoFiles() {
  std::vector<fs::path> files;
  if (!fs::is_directory(kDemos)) return files;
  for (const auto& e : fs::recursive_directory_iterator(kDemos))
    if (e.is_regular_file() && (e.path().extension() == ".kicad_pcb" || e.path().extension() == ".kicad_sch"))
      files.push_back(e.path());
  std::sort(files.begin(), files.end());
  return files;
}

// The error code decides, not the pointer: a document that comes with a nonzero error is dropped
// and null returned. The reason is copied on success too, so a caller can pass the same string to
// several calls without reading a stale one.
std::shared_ptr<Document> Open(const std::string& path, std::string* why = nullptr) {
  Quiet q;
  int error = 0;
  auto doc = LoadDocument(path, q, error);
  if (why) *why = q.reason;
  return error ? nullptr : doc;
}

size_t Count(const Document& doc, const char* type) {
  size_t n = 0;
  for (const auto& page : doc.ecad->pages)
    for (const auto& e : page.all) n += e->type == type;
  return n;
}

// A pin without a net attribute gives an empty string, which the net comparison below takes as
// unconnected.
std::string Net(const ecad::EcadEntity& pin) {
  const boost::any* v = pin.Find(ECAD_ENTITY_TYPE_NET);
  return v ? PanAny::ToString(*v) : std::string();
}

// Pins by "refdes.pin" with their nets.
std::map<std::string, std::string> PinNets(const Document& doc) {
  std::map<std::string, std::string> out;
  for (const auto& page : doc.ecad->pages)
    for (const auto& e : page.all)
      if (e->type == ECAD_ENTITY_TYPE_COMPINST) {
        std::string refdes = PanAny::ToString(*e->Find(ECAD_ATTRIB_REFDES));
        // Components that share a designator, on one page or several, merge their pins under it;
        // where a key repeats, the last pin visited wins. Pin 2 of R7 becomes "R7.2".
        for (const auto& pin : e->children) out[refdes + "." + pin->name] = Net(*pin);
      }
  return out;
}

}  // namespace

TEST(Kicad, EveryDemoBoardAndSchematicOpens) {
  auto files = DemoFiles();
  if (files.empty()) GTEST_SKIP() << "kicad-demos is not installed (" << kDemos << ")";
  for (const auto& f : files) {
    std::string why;
    auto doc = Open(f.string(), &why);
    ASSERT_TRUE(doc) << f << ": " << why;
    ASSERT_TRUE(doc->ecad) << f;
    // The extension says which kind is expected; the model's board flag and the hint bit must both
    // agree with it.
    bool board = f.extension() == ".kicad_pcb";
    EXPECT_EQ(doc->ecad->board, board) << f;
    EXPECT_NE(doc->hints & (board ? PAN_HINT_BOARD : PAN_HINT_SCHEMATIC), 0u) << f;
    EXPECT_FALSE(doc->pages.empty()) << f;
    EXPECT_GT(Count(*doc, ECAD_ENTITY_TYPE_COMPINST), 0u) << f;
  }
}

TEST(Kicad, ABoardsCountsAgreeWithAnIndependentReader) {
  const fs::path board = kDemos / "pic_programmer/pic_programmer.kicad_pcb";
  if (!fs::exists(board) || !fs::exists("/usr/bin/python3")) GTEST_SKIP() << "kicad-demos or python3 missing";
  std::string cmd = "/usr/bin/python3 '" + std::string(NYX_SOURCE_DIR) + "/platform/ctlbase/tests/ecad/kicad_counts.py' '" +
                    board.string() + "'";
  FILE* p = popen(cmd.c_str(), "r");
  ASSERT_TRUE(p);
  size_t comps = 0, pads = 0, nets = 0;
  // The script prints components, pads and nets in this order. Any result but 3 ends the test
  // here, before the zeros the variables start with are compared.
  ASSERT_EQ(std::fscanf(p, "%zu %zu %zu", &comps, &pads, &nets), 3);
  pclose(p);
  auto doc = Open(board.string());
  ASSERT_TRUE(doc);
  EXPECT_EQ(Count(*doc, ECAD_ENTITY_TYPE_COMPINST), comps);
  EXPECT_EQ(Count(*doc, ECAD_ENTITY_TYPE_PIN), pads);
  size_t named = 0;
  // The entity named "<no net>" stands for no connection, so it is left out of the count of named
  // nets.
  for (const auto& e : doc->ecad->pages[0].all) named += e->type == ECAD_ENTITY_TYPE_NET && e->name != "<no net>";
  EXPECT_EQ(named, nets);
  // Copper in its stack order between the front's and the back's layers.
  std::vector<std::string> layers;
  for (const auto& l : doc->pages[0].layers) layers.push_back(l.name);
  // A layer that is missing gets the index layers.size(). The last comparison below therefore
  // shows that B.SilkS exists, and the chain of smaller indexes before it shows the same for the
  // other three.
  auto at = [&](const char* n) { return std::find(layers.begin(), layers.end(), n) - layers.begin(); };
  EXPECT_LT(at("F.SilkS"), at("F.Cu"));
  EXPECT_LT(at("F.Cu"), at("B.Cu"));
  EXPECT_LT(at("B.Cu"), at("B.SilkS"));
  EXPECT_LT(at("B.SilkS"), long(layers.size()));
}

// The schematic's nets join the pins its board connects: every pin both
// know is on one net with the same other pins on both sides.
TEST(Kicad, SchematicNetsJoinThePinsTheBoardConnects) {
  for (const char* name : {"pic_programmer/pic_programmer", "ecc83/ecc83-pp", "complex_hierarchy/complex_hierarchy"}) {
    const fs::path base = kDemos / name;
    if (!fs::exists(base.string() + ".kicad_sch")) GTEST_SKIP() << "kicad-demos is not installed";
    auto board = Open(base.string() + ".kicad_pcb"), schematic = Open(base.string() + ".kicad_sch");
    ASSERT_TRUE(board && schematic) << name;
    // One design on both sides: the board page and the schematic's sheets,
    // with the components a probe finds by reference designator.
    CPanVUVDesignInfo bi, si;
    ASSERT_TRUE(bi.RestoreFromAttrValueVector(boost::any_cast<CPanAttribList>(board->globals[ECAD_ATTRIB_DESIGNINFO])));
    ASSERT_TRUE(si.RestoreFromAttrValueVector(boost::any_cast<CPanAttribList>(schematic->globals[ECAD_ATTRIB_DESIGNINFO])));
    // A design is looked up by its file name without folder or extension: "ecc83/ecc83-pp" is
    // found as "ecc83-pp" on both sides.
    auto bd = bi.GetDesign(base.filename().string()), sd = si.GetDesign(base.filename().string());
    ASSERT_TRUE(bd && sd) << name;
    ASSERT_TRUE(bd->GetPcbPage());
    std::vector<CPanVUVDesignInfo::Page> sheets;
    ASSERT_TRUE(sd->GetSchematicPages(sheets));
    EXPECT_EQ(sheets.size(), schematic->pages.size());
    // Checked one way only: a component that is in the schematic but not on the board is no
    // failure.
    for (const auto& [refdes, comp] : bd->m_components) EXPECT_TRUE(sd->GetComponent(refdes)) << name << " " << refdes;
    auto b = PinNets(*board), s = PinNets(*schematic);
    // Each side's nets as sets of the pins both sides know.
    auto groups = [&](const std::map<std::string, std::string>& side, const std::map<std::string, std::string>& other) {
      std::map<std::string, std::set<std::string>> byNet;
      // Pins without a net, or unknown to the other side, are left out, so a part that only one
      // side has cannot make the nets differ.
      for (const auto& [pin, net] : side)
        if (!net.empty() && other.count(pin)) byNet[net].insert(pin);
      // The net names are dropped here: a net may be called differently on each side as long as it
      // joins the same pins. The outer set is also in the sorted order that set_difference needs.
      std::set<std::set<std::string>> out;
      // A net left with a single shared pin joins nothing that could be compared.
      for (auto& [net, pins] : byNet)
        if (pins.size() > 1) out.insert(pins);
      return out;
    };
    size_t shared = 0;
    for (const auto& [pin, net] : b) shared += s.count(pin);
    // More than half of the board's pins must be known to the schematic, 3 of 5 for example; with
    // few or none shared, the groups would be nearly empty and agree without proving anything.
    EXPECT_GT(shared, b.size() / 2) << name;
    auto gb = groups(b, s), gs = groups(s, b);
    std::vector<std::set<std::string>> onlyBoard, onlySchematic;
    // Taken in both directions, since a net split in two on one side shows up as one group here
    // and as others there.
    std::set_difference(gb.begin(), gb.end(), gs.begin(), gs.end(), std::back_inserter(onlyBoard));
    std::set_difference(gs.begin(), gs.end(), gb.begin(), gb.end(), std::back_inserter(onlySchematic));
    auto text = [](const std::vector<std::set<std::string>>& v) {
      std::string t;
      for (const auto& g : v) {
        t += "{";
        for (const auto& p : g) t += p + " ";
        t += "} ";
      }
      return t;
    };
    EXPECT_TRUE(onlyBoard.empty() && onlySchematic.empty())
        << name << "\nboard only: " << text(onlyBoard) << "\nschematic only: " << text(onlySchematic);
  }
}

// A small board of our own: unknown tokens (a newer version's) are passed
// over; a pad on a rotated footprint lands where the rotation puts it.
// A sheet file may lie in another folder than the root's (designs share
// sheets): the root names it by a path that climbs out of its own folder.
TEST(Kicad, SheetsInOtherFoldersAreRead) {
  const fs::path demo = kDemos / "complex_hierarchy";
  if (!fs::is_directory(demo)) GTEST_SKIP() << "kicad-demos is not installed";
  const fs::path work = fs::path(NYX_TEST_WORK_DIR) / "shared_sheets";
  // Leftovers of an earlier run must go first, because copy_file fails when its target exists.
  fs::remove_all(work);
  fs::create_directories(work / "design");
  fs::create_directories(work / "shared");
  fs::copy_file(demo / "ampli_ht.kicad_sch", work / "shared" / "ampli_ht.kicad_sch");
  std::ifstream in(demo / "complex_hierarchy.kicad_sch");
  std::string root((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const std::string from = "\"ampli_ht.kicad_sch\"", to = "\"../shared/ampli_ht.kicad_sch\"";
  size_t moved = 0;
  // Both quotes belong to the searched text, so a path already rewritten does not match again; the
  // search goes on behind the inserted text.
  for (size_t at = root.find(from); at != std::string::npos; at = root.find(from, at + to.size()), ++moved)
    root.replace(at, from.size(), to);
  // Both references must be rewritten: one left as it was would name a file that the design folder
  // does not hold.
  ASSERT_EQ(moved, 2u);
  std::ofstream(work / "design" / "complex_hierarchy.kicad_sch") << root;
  std::string why;
  auto original = Open((demo / "complex_hierarchy.kicad_sch").string(), &why);
  ASSERT_TRUE(original) << why;
  auto shared = Open((work / "design" / "complex_hierarchy.kicad_sch").string(), &why);
  ASSERT_TRUE(shared) << why;
  EXPECT_EQ(PinNets(*shared), PinNets(*original));
  // Two maps without pins would also be equal, so the design must hold components as well.
  EXPECT_GT(Count(*shared, ECAD_ENTITY_TYPE_COMPINST), 0u);
}

// Unknown tokens stand at four levels: in the board itself, in a footprint, in a pad and in a
// track segment. What follows each of them must still be read.
TEST(Kicad, UnknownTokensArePassedOverAndFootprintsAreTurned) {
  const std::string path = std::string(NYX_TEST_WORK_DIR) + "/turned.kicad_pcb";
  // The stream is a temporary, closed at the end of this statement, so the file is complete on
  // disk before it is opened.
  std::ofstream(path) << R"((kicad_pcb (version 29990101) (generator "future") (paper "A4")
  (layers (0 "F.Cu" signal) (31 "B.Cu" signal) (44 "Edge.Cuts" user))
  (shiny_new_section (with (nested "things")))
  (net 0 "") (net 1 "GND") (net 2 "SIG")
  (footprint "R" (layer "B.Cu") (at 100 50 90) (some_future_token 1)
    (property "Reference" "R7") (property "Value" "4k7")
    (pad "1" smd rect (at 2 0 90) (size 1 2) (layers "B.Cu") (net 1 "GND") (new_pad_flag yes))
    (pad "2" smd rect (at -2 0 90) (size 1 2) (layers "B.Cu") (net 2 "SIG")))
  (segment (start 100 48) (end 100 40) (width 0.25) (layer "B.Cu") (net 1) (future 3))
  (gr_rect (start 90 30) (end 110 60) (layer "Edge.Cuts") (width 0.1)))
)";
  std::string why;
  auto doc = Open(path, &why);
  ASSERT_TRUE(doc) << why;
  ASSERT_EQ(Count(*doc, ECAD_ENTITY_TYPE_COMPINST), 1u);
  // The count of one just checked makes it certain that the search finds a component, so its
  // result can be dereferenced.
  const auto& comp = *std::find_if(doc->ecad->pages[0].all.begin(), doc->ecad->pages[0].all.end(),
                                   [](const auto& e) { return e->type == ECAD_ENTITY_TYPE_COMPINST; });
  EXPECT_EQ(PanAny::ToString(*comp->Find("Value")), "4k7");
  EXPECT_EQ(PanAny::ToString(*comp->Find("Side")), "bottom");
  ASSERT_EQ(comp->children.size(), 2u);
  // Turned a quarter counter-clockwise, pad 1 (2 mm right of the origin)
  // lies 2 mm above it, and its 1 x 2 pad becomes 2 x 1.
  CPanPoint at = boost::any_cast<CPanPoint>(*comp->children[0]->Find(ECAD_ATTRIB_LOCATION));
  // Both positions are on the page, whose y runs up while the file's runs down. Comparing them
  // with each other leaves out where the page puts its origin. In the file, pad 1 lies at (100,
  // 48), where the segment starts.
  CPanPoint origin = boost::any_cast<CPanPoint>(*comp->Find(ECAD_ATTRIB_LOCATION));
  EXPECT_NEAR(at.x - origin.x, 0, 1e-9);
  EXPECT_NEAR(at.y - origin.y, 2, 1e-9);
  CPanRange r;
  ASSERT_TRUE(comp->children[0]->GetExtents(r, 0));
  // The pad's angle of 90 already includes the footprint's. Were the two added, the pad would be
  // turned by 180 and stay 1 wide and 2 high.
  EXPECT_NEAR(r.Width(), 2, 1e-9);
  EXPECT_NEAR(r.Height(), 1, 1e-9);
  EXPECT_EQ(Net(*comp->children[0]), "GND");
  auto pins = PinNets(*doc);
  EXPECT_EQ(pins["R7.2"], "SIG");
  // The outline is drawn on its layer: 20 x 30 mm, closed.
  uint32_t edge = 0;
  for (const auto& l : doc->pages[0].layers)
    if (l.name == "Edge.Cuts") edge = l.id;
  size_t outlines = 0;
  // A closed rectangle is a polyline of five points, the first repeated at the end, so points 0
  // and 2 are opposite corners: 110 - 90 = 20 and 60 - 30 = 30. The absolute values allow for
  // either direction of drawing.
  for (const auto& e : doc->pages[0].entities)
    if (e.layer == edge && e.type == EntityType::Polyline && e.points.size() == 5) {
      ++outlines;
      EXPECT_NEAR(std::fabs(e.points[2].x - e.points[0].x), 20, 1e-9);
      EXPECT_NEAR(std::fabs(e.points[2].y - e.points[0].y), 30, 1e-9);
    }
  EXPECT_EQ(outlines, 1u);
  EXPECT_EQ(Count(*doc, ECAD_ENTITY_TYPE_TRACE), 1u);
  // The page is the board with 2 mm about it, not its A4 sheet.
  EXPECT_NEAR(doc->pages[0].extents.Width(), 24, 1e-9);
  // 30 + 2 + 2 = 34: the margin is measured from the middle of the outline, as its 0.1 mm line
  // width adds nothing.
  EXPECT_NEAR(doc->pages[0].extents.Height(), 34, 1e-9);
}

// A wildcard without its dot ("*Mask") names no side: the pad keeps its
// other layers (it threw out of the reader).
TEST(Kicad, ALayerWildcardWithoutItsDotNamesOneLayer) {
  const std::string path = std::string(NYX_TEST_WORK_DIR) + "/wildcard.kicad_pcb";
  std::ofstream(path) << R"((kicad_pcb (version 20211014)
  (layers (0 "F.Cu" signal) (31 "B.Cu" signal))
  (net 0 "") (net 1 "GND")
  (footprint "J" (layer "F.Cu") (at 10 10) (property "Reference" "J1")
    (pad "1" thru_hole circle (at 0 0) (size 1.5 1.5) (drill 0.8) (layers *.Cu *Mask) (net 1 "GND"))))
)";
  std::string why;
  auto doc = Open(path, &why);
  ASSERT_TRUE(doc) << why;
  // A missing key gives an empty string, so this fails as well when the pad was dropped
  // altogether.
  EXPECT_EQ(PinNets(*doc)["J1.1"], "GND");
}

TEST(Kicad, DamagedFilesAreRefusedNamingTheLine) {
  struct Case {
    const char* what;
    const char* text;
    const char* reason;
  } cases[] = {
      {"unclosed list", "(kicad_pcb (version 1)\n  (net 0 \"\")\n  (footprint \"R\"\n", "line 3: a list is not closed"},
      {"stray parenthesis", "(kicad_sch (version 1))\n)\n", "line 2: a ')' closes no list"},
      {"unclosed string", "(kicad_sch\n (title \"abc\n\n", "line 2: a string is not closed"},
      {"other file", "(fp_lib_table (lib))\n", "line 1: not a board or schematic"},
  };
  for (const auto& c : cases) {
    // Each case overwrites the same file, and its .kicad_pcb extension stays even where the text
    // is a schematic's: the reason expected depends on the content.
    const std::string path = std::string(NYX_TEST_WORK_DIR) + "/damaged.kicad_pcb";
    std::ofstream(path) << c.text;
    std::string why;
    EXPECT_FALSE(Open(path, &why)) << c.what;
    EXPECT_NE(why.find(c.reason), std::string::npos) << c.what << ": " << why;
  }
  // A reader that calls itself for each list could run out of stack on 100000 of them. The depth
  // must be refused with a reason of its own, before the end of the text shows the lists unclosed.
  std::string deep(100000, '(');
  std::ofstream(std::string(NYX_TEST_WORK_DIR) + "/deep.kicad_sch") << "(kicad_sch " << deep;
  std::string why;
  EXPECT_FALSE(Open(std::string(NYX_TEST_WORK_DIR) + "/deep.kicad_sch", &why));
  EXPECT_NE(why.find("nested too deeply"), std::string::npos) << why;
}

// Here the file is set by a message to the engine, and the outcome is read from the control's
// error code instead of a returned document. A board counts as a single page.
TEST_F(EngineTest, ABoardFileOpensInTheEngineAsAnEcadDocument) {
  const fs::path board = kDemos / "ecc83/ecc83-pp.kicad_pcb";
  if (!fs::exists(board)) GTEST_SKIP() << "kicad-demos is not installed";
  Send(PAN_CTLM_SETFILE, 0xFFFF, board.c_str());
  ASSERT_EQ(PAN_GetCtlErrorCode(), PAN_ERR_NONE);
  EXPECT_EQ(Send(PAN_CTLM_GETNUMPAGES, 0, LPARAM(0)), 1);
}
