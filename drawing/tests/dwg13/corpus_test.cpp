// The public R13, R14 and R2000 drawings: they open, their tables agree with
// their DXF twins (read by python3-ezdxf) and their header with ogrinfo, and
// damaged copies fail cleanly.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "dwgacc.h"
#include "corpus.h"
#include "dxf/dxf_fixture.h"

namespace fs = std::filesystem;

namespace {

using dwg13test::corpus;
using dwg13test::have_corpus;
using dwg13test::read_bytes;
using dwg13test::write_bytes;

// The output of a shell command.
std::string run(const std::string& command) {
  std::string out;
  // The command goes through a shell, so callers must quote paths. Its exit status is not
  // reported: a failed start and a command that prints nothing both give an empty string.
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return out;
  // The buffer is not null-terminated, hence the append by byte count.
  char buffer[4096];
  size_t n;
  while ((n = fread(buffer, 1, sizeof(buffer), pipe)) > 0) out.append(buffer, n);
  pclose(pipe);
  return out;
}

std::string upper(std::string s) {
  // The cast to unsigned char matters: toupper is undefined for negative values, which bytes above
  // 127 have where char is signed.
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

// Table names as both readers present them: kind letter, tab, name. The
// BYBLOCK and BYLAYER linetypes and the space blocks are no table entries;
// numbered names of anonymous blocks lose their numbers (the DXF writer
// numbers them afresh).
using Names = std::multiset<std::string>;

// Adds one name in the form that can be compared, in upper case. For example, layer "Defpoints"
// becomes "L\tDEFPOINTS", and blocks "*D1" and "*D12" both become "B\t*D". The multiset keeps
// both, so the number of anonymous blocks still counts. A block "A12" keeps its digits because it
// has no leading asterisk.
void add_name(Names& names, char kind, std::string name) {
  const std::string u = upper(name);
  if (kind == 'T' && (u == "BYBLOCK" || u == "BYLAYER")) return;
  if (kind == 'B' && (u.rfind("*MODEL_SPACE", 0) == 0 || u.rfind("*PAPER_SPACE", 0) == 0)) return;
  if (kind == 'B' && !name.empty() && name[0] == '*')
    while (!name.empty() && std::isdigit(static_cast<unsigned char>(name.back()))) name.pop_back();
  names.insert(std::string(1, kind) + "\t" + upper(name));
}

Names dwg_names(int drawing) {
  Names names;
  // The letters must match those the Python script in ezdxf_names prints, or the sets would never
  // agree.
  const std::pair<int, char> kinds[] = {
      {CE_TABLE_LAYER, 'L'}, {CE_TABLE_LTYPE, 'T'}, {CE_TABLE_STYLE, 'S'}, {CE_TABLE_BLOCK, 'B'}};
  for (auto [kind, letter] : kinds) {
    for (int i = 0; i < CE_GetNumTableEntries(drawing, kind); ++i) {
      CE_TableEntry e;
      if (CE_GetTableEntryByIndex(drawing, kind, i, &e)) add_name(names, letter, e.u.named.name);
    }
  }
  return names;
}

// The names as python3-ezdxf reads them from a DXF file.
Names ezdxf_names(const std::string& dxf) {
  const std::string out = dxftest::scratch_name("names.txt");
  const int status = dxftest::run_python(
      "import sys, ezdxf\n"
      "d = ezdxf.readfile(sys.argv[1])\n"
      "for e in d.layers: print('L\\t' + e.dxf.name)\n"
      "for e in d.linetypes: print('T\\t' + e.dxf.name)\n"
      "for e in d.styles: print('S\\t' + e.dxf.name)\n"
      "for b in d.blocks: print('B\\t' + b.name)\n",
      {dxf}, out);
  Names names;
  // A failed script gives an empty set, which the twin test reports as a failure and not as
  // agreement.
  if (status != 0) return names;
  std::ifstream lines(out);
  for (std::string line; std::getline(lines, line);)
    if (line.size() >= 2 && line[1] == '\t') add_name(names, line[0], line.substr(2));
  return names;
}

// The names of a drawing opened with the library (DWG or DXF).
Names library_names(const std::string& path) {
  const int drawing = CE_Open(path.c_str(), CE_OPEN_READ);
  // An empty set stands for a drawing that did not open; callers must check for it before
  // comparing.
  if (!drawing) return {};
  Names names = dwg_names(drawing);
  CE_Close(drawing);
  return names;
}

// One drawing with its path below the corpus directory, the full value CE_Identify must return and
// the number expected in ACADVER, which is 15 for R2000.
struct Drawing {
  const char* path;
  uint32_t identify;
  int release;
};

// In each row the top byte of the identify value equals the release, as in 0x0E010001 with 0x0E =
// 14; a new row should keep the two in step.
const Drawing kDrawings[] = {
    {"dwg/example_r13.dwg", 0x0D030001, 13},
    {"dwg/r14/Constraints.dwg", 0x0E010001, 14},
    {"dwg/r14/Leader.dwg", 0x0E010001, 14},
    {"dwg/r14/v.dwg", 0x0E010001, 14},
    {"dwg/sample_2000.dwg", 0x0F010001, 15},
    {"dwg/2000/Arc.dwg", 0x0F010001, 15},
    {"dwg/2000/Cone.dwg", 0x0F010001, 15},
    {"dwg/2000/Constraints.dwg", 0x0F010001, 15},
    {"dwg/2000/ConstructionLine.dwg", 0x0F010001, 15},
    {"dwg/2000/Donut.dwg", 0x0F010001, 15},
    {"dwg/2000/Ellipse.dwg", 0x0F010001, 15},
    {"dwg/2000/Helix.dwg", 0x0F010001, 15},
    {"dwg/2000/Leader.dwg", 0x0F010001, 15},
    {"dwg/2000/Line.dwg", 0x0F010001, 15},
    {"dwg/2000/Multiline.dwg", 0x0F010001, 15},
    {"dwg/2000/Point.dwg", 0x0F010001, 15},
    {"dwg/2000/PolyLine2D.dwg", 0x0F010001, 15},
    {"dwg/2000/PolyLine3D.dwg", 0x0F010001, 15},
    {"dwg/2000/Polygon.dwg", 0x0F010001, 15},
    {"dwg/2000/Polyline.dwg", 0x0F010001, 15},
    {"dwg/2000/RAY.dwg", 0x0F010001, 15},
    {"dwg/2000/Spline.dwg", 0x0F010001, 15},
    {"dwg/2000/Text.dwg", 0x0F010001, 15},
    {"dwg/2000/circle.dwg", 0x0F010001, 15},
    {"dwg/2000/entities-2d.dwg", 0x0F010001, 15},
    {"dwg/2000/entities-3d.dwg", 0x0F010001, 15},
};

class Dwg13Corpus : public ::testing::Test {
 protected:
  void SetUp() override {
    // The skip returns from SetUp, so the library is not loaded and the test body does not run.
    if (!have_corpus()) GTEST_SKIP() << "no drawing corpus at " << corpus();
    ASSERT_EQ(CE_LoadLibrary(nullptr, nullptr, 0), 1);
  }
  void TearDown() override { CE_UnloadLibrary(); }
};

}  // namespace

TEST_F(Dwg13Corpus, EveryDrawingIdentifiesOpensAndCloses) {
  for (const Drawing& d : kDrawings) {
    const std::string path = corpus() + "/" + d.path;
    EXPECT_EQ(static_cast<uint32_t>(CE_Identify(path.c_str())), d.identify) << d.path;
    const int drawing = CE_Open(path.c_str(), CE_OPEN_READ);
    ASSERT_GT(drawing, 0) << d.path;
    // CE_GetHeaderVar writes through an untyped pointer, so each variable needs a buffer of its
    // own type: a 32-bit integer here, a double for LTSCALE, a CE_Point for EXTMIN.
    int32_t release = 0, handling = 0;
    EXPECT_EQ(CE_GetHeaderVar(drawing, "ACADVER", &release), 1);
    EXPECT_EQ(release, d.release) << d.path;
    CE_GetHeaderVar(drawing, "HANDLING", &handling);
    EXPECT_EQ(handling, 1);
    EXPECT_GT(CE_GetNumTableEntries(drawing, CE_TABLE_LAYER), 0) << d.path;
    EXPECT_GT(CE_GetNumTableEntries(drawing, CE_TABLE_VPORT), 0) << d.path;
    // The identify of an open drawing answers from its slot.
    EXPECT_EQ(static_cast<uint32_t>(CE_Identify(path.c_str())), d.identify) << d.path;
    EXPECT_EQ(CE_Close(drawing), 1) << d.path;
  }
  // R2000 drawings open for reading only.
  EXPECT_EQ(CE_Open((corpus() + "/dwg/sample_2000.dwg").c_str(), CE_OPEN_EDIT), 0);
}

TEST_F(Dwg13Corpus, TableNamesAgreeWithTheDxfTwins) {
  for (const dwg13test::Twin& t : dwg13test::kTwins) {
    const Names dwg = library_names(corpus() + "/" + t.dwg);
    ASSERT_FALSE(dwg.empty()) << t.dwg;
    // The twin is read by the library itself and, where installed, by ezdxf, so that an error
    // shared by the library's two readers can still show.
    std::vector<Names> twin_names = {library_names(corpus() + "/" + t.dxf)};
    if (dxftest::have_ezdxf()) twin_names.push_back(ezdxf_names(corpus() + "/" + t.dxf));
    for (const Names& dxf : twin_names) {
      ASSERT_FALSE(dxf.empty()) << t.dxf;
      if (!t.converted) {
        EXPECT_EQ(dwg, dxf) << t.dwg;
        continue;
      }
      // set_difference needs sorted input, which multisets give, and it counts duplicates: with
      // two "B\t*D" in the drawing and three in the twin, one lands in extra and fails the test
      // below.
      Names extra, missing;
      std::set_difference(dxf.begin(), dxf.end(), dwg.begin(), dwg.end(),
                          std::inserter(extra, extra.begin()));
      std::set_difference(dwg.begin(), dwg.end(), dxf.begin(), dxf.end(),
                          std::inserter(missing, missing.begin()));
      // Nothing may be lost in conversion, so any name the twin lacks is a failure; only additions
      // have permitted exceptions.
      for (const std::string& m : missing) ADD_FAILURE() << t.dwg << " has " << m;
      for (const std::string& e : extra)
        EXPECT_TRUE(e == "L\tDEFPOINTS" || e.rfind("B\t_", 0) == 0) << t.dwg << ": " << e;
    }
  }
}

TEST_F(Dwg13Corpus, HeaderVariablesAgreeWithOgrinfo) {
  // With error output discarded, an empty answer means that the tool cannot be run.
  if (run("ogrinfo --version 2>/dev/null").empty()) GTEST_SKIP() << "no ogrinfo";
  for (const Drawing& d : kDrawings) {
    if (d.release != 15) continue;
    const std::string path = corpus() + "/" + d.path;
    std::map<std::string, std::string> vars;
    std::istringstream lines(run("ogrinfo -ro -so '" + path + "' 2>/dev/null"));
    for (std::string line; std::getline(lines, line);) {
      // The key lies between the dollar sign and the first equals sign after it. In "  $ATTMODE=1"
      // these are at 2 and 10, so the key is the 7 characters from 3 and the value is "1".
      const size_t dollar = line.find('$'), equal = line.find('=');
      if (dollar != std::string::npos && equal != std::string::npos && equal > dollar)
        vars[line.substr(dollar + 1, equal - dollar - 1)] = line.substr(equal + 1);
    }
    if (!vars.count("HANDSEED")) continue;  // a drawing ogrinfo does not read
    const int drawing = CE_Open(path.c_str(), CE_OPEN_READ);
    ASSERT_GT(drawing, 0);
    uint32_t seed[2];
    double ltscale = 0;
    int32_t attmode = 0;
    CE_Point extmin, extmax;
    CE_GetHeaderVar(drawing, "HANDSEED", seed);
    CE_GetHeaderVar(drawing, "LTSCALE", &ltscale);
    CE_GetHeaderVar(drawing, "ATTMODE", &attmode);
    CE_GetHeaderVar(drawing, "EXTMIN", &extmin);
    CE_GetHeaderVar(drawing, "EXTMAX", &extmax);
    // The values are already in local variables, so closing here keeps the fatal checks below from
    // leaving the drawing open.
    CE_Close(drawing);
    // Only the first of the two 32-bit words is compared, as a decimal number.
    EXPECT_EQ(std::to_string(seed[0]), vars["HANDSEED"]) << d.path;
    EXPECT_NEAR(ltscale, std::stod(vars["LTSCALE"]), 1e-6) << d.path;
    EXPECT_EQ(std::to_string(attmode), vars["ATTMODE"]) << d.path;
    double v[6];
    // All three numbers must parse, since v is not initialised and is read below.
    ASSERT_EQ(std::sscanf(vars["EXTMIN"].c_str(), "[%lf,%lf,%lf]", &v[0], &v[1], &v[2]), 3);
    ASSERT_EQ(std::sscanf(vars["EXTMAX"].c_str(), "[%lf,%lf,%lf]", &v[3], &v[4], &v[5]), 3);
    const double ours[6] = {extmin.x, extmin.y, extmin.z, extmax.x, extmax.y, extmax.z};
    // The tolerance is 1e-9 up to magnitude 1 and relative beyond it: a coordinate of 1000000 may
    // differ by 0.001.
    for (int i = 0; i < 6; ++i)
      EXPECT_NEAR(ours[i], v[i], 1e-9 * std::max(1.0, std::fabs(v[i]))) << d.path << " " << i;
  }
}

TEST_F(Dwg13Corpus, TruncatedAndFlippedCopiesFailCleanly) {
  const std::vector<uint8_t> original = read_bytes(corpus() + "/dwg/sample_2000.dwg");
  // Also guards the read at byte 44 below.
  ASSERT_GT(original.size(), 1000u);
  int32_t map_offset = 0;
  // From byte 25, this steps over two nine-byte records and the first byte of the third: 25 + 18 +
  // 1 = 44. The four bytes there are the file offset of the object map; memcpy avoids an unaligned
  // read.
  std::memcpy(&map_offset, original.data() + 25 + 9 * 2 + 1, 4);
  // A fixed seed gives the same damage in each run, so a failure can be reproduced.
  uint32_t seed = 12345;
  auto next = [&seed] {
    // Unsigned arithmetic wraps at 32 bits by definition. The low eight bits are dropped because
    // in such a generator they repeat after short periods.
    seed = seed * 1103515245u + 12345u;
    return seed >> 8;
  };
  const std::string copy = fs::absolute(dxftest::scratch_name("damaged.dwg")).string();
  // Each round tries one truncation and one flipped bit. The truncated length runs from 1 to one
  // byte less than the original, so the copy is never empty and never whole.
  for (int i = 0; i < 100; ++i) {
    // Truncations: every one before the end of the object map fails.
    const size_t length = 1 + next() % (original.size() - 1);
    write_bytes(copy, std::vector<uint8_t>(original.begin(), original.begin() + static_cast<long>(length)));
    const int truncated = CE_Open(copy.c_str(), CE_OPEN_READ);
    // Up to this length the copy holds no byte of the object map. A longer copy may open or fail,
    // and both are accepted.
    if (static_cast<int64_t>(length) <= map_offset) {
      EXPECT_EQ(truncated, 0) << "length " << length;
    }
    // Closed before the same path is written again.
    if (truncated) CE_Close(truncated);

    // Bit flips: the open succeeds or fails, and what it gives is usable.
    std::vector<uint8_t> flipped = original;
    // The XOR changes exactly one bit of one byte, so the copy always differs from the original.
    flipped[next() % flipped.size()] ^= static_cast<uint8_t>(1u << (next() % 8));
    write_bytes(copy, flipped);
    if (const int drawing = CE_Open(copy.c_str(), CE_OPEN_READ)) {
      // Each entry a table counts must also be readable, so damage may make the open fail but not
      // a later fetch.
      for (int kind = 1; kind <= 15; ++kind) {
        CE_TableEntry e;
        for (int k = 0; k < CE_GetNumTableEntries(drawing, kind); ++k)
          EXPECT_EQ(CE_GetTableEntryByIndex(drawing, kind, k, &e), 1);
      }
      EXPECT_EQ(CE_Close(drawing), 1);
    }
  }
  fs::remove(copy);
}
