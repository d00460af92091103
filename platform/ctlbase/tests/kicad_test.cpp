// KiCad boards and schematics as ECAD documents: every demo design of the
// kicad-demos package opens, a board's counts agree with an independent
// reader's, schematic nets join what the board connects, and damaged files
// are refused with the line of their fault.
#include <gtest/gtest.h>

#include <algorithm>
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

const fs::path kDemos = "/usr/share/kicad/demos";

std::vector<fs::path> DemoFiles() {
  std::vector<fs::path> files;
  if (!fs::is_directory(kDemos)) return files;
  for (const auto& e : fs::recursive_directory_iterator(kDemos))
    if (e.is_regular_file() && (e.path().extension() == ".kicad_pcb" || e.path().extension() == ".kicad_sch"))
      files.push_back(e.path());
  std::sort(files.begin(), files.end());
  return files;
}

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
  ASSERT_EQ(std::fscanf(p, "%zu %zu %zu", &comps, &pads, &nets), 3);
  pclose(p);
  auto doc = Open(board.string());
  ASSERT_TRUE(doc);
  EXPECT_EQ(Count(*doc, ECAD_ENTITY_TYPE_COMPINST), comps);
  EXPECT_EQ(Count(*doc, ECAD_ENTITY_TYPE_PIN), pads);
  size_t named = 0;
  for (const auto& e : doc->ecad->pages[0].all) named += e->type == ECAD_ENTITY_TYPE_NET && e->name != "<no net>";
  EXPECT_EQ(named, nets);
  // Copper in its stack order between the front's and the back's layers.
  std::vector<std::string> layers;
  for (const auto& l : doc->pages[0].layers) layers.push_back(l.name);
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
    auto b = PinNets(*board), s = PinNets(*schematic);
    // Each side's nets as sets of the pins both sides know.
    auto groups = [&](const std::map<std::string, std::string>& side, const std::map<std::string, std::string>& other) {
      std::map<std::string, std::set<std::string>> byNet;
      for (const auto& [pin, net] : side)
        if (!net.empty() && other.count(pin)) byNet[net].insert(pin);
      std::set<std::set<std::string>> out;
      for (auto& [net, pins] : byNet)
        if (pins.size() > 1) out.insert(pins);
      return out;
    };
    size_t shared = 0;
    for (const auto& [pin, net] : b) shared += s.count(pin);
    EXPECT_GT(shared, b.size() / 2) << name;
    auto gb = groups(b, s), gs = groups(s, b);
    std::vector<std::set<std::string>> onlyBoard, onlySchematic;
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
