// The public R2004 and R2007 drawings: they identify, open and close
// without leaving files behind, their tables agree with their DXF twins
// (read by python3-ezdxf and by the library's DXF reader; their entities
// are compared with the R13-R2000 drawings', dwg13/walk_corpus_test.cpp),
// protected copies open with the right password only, and damaged copies
// fail cleanly.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "container_writer.h"
#include "dwgacc.h"
#include "dxf/dxf_fixture.h"

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;

namespace {

std::string corpus() { return dxftest::corpus_dir(); }

// One file of the 2004 folder stands for the whole corpus. The empty path is ruled out first, so
// that no lookup is made from the root folder.
bool have_corpus() { return !corpus().empty() && fs::exists(corpus() + "/dwg/2004/Line.dwg"); }

// Reads to the end of the stream; the braces make the end iterator. A file that does not open
// gives an empty vector instead of an error, so a caller has to check the size.
Bytes read_bytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), {});
}

// Replaces the whole file, because the damaged copies reuse one path and a short copy must not
// keep the tail of a longer one. The stream closes on return, so the bytes are on disk before the
// library opens the path.
void write_bytes(const std::string& path, const Bytes& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

std::string upper(std::string s) {
  // The cast to unsigned char is needed because toupper is undefined for the negative values a
  // plain char can hold in names with bytes above 127.
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

// Matches the lower-case extension only. The paths are sorted because a directory is listed in no
// particular order, and failures should come in the same order on each run.
std::vector<std::string> drawings(const char* release) {
  std::vector<std::string> out;
  for (const auto& e : fs::directory_iterator(corpus() + "/dwg/" + release))
    if (e.path().extension() == ".dwg") out.push_back(e.path().string());
  std::sort(out.begin(), out.end());
  return out;
}

// Table entries as both readers present them, one line each: kind letter,
// name and the properties compared. The BYBLOCK and BYLAYER linetypes and
// the space blocks are no entries; anonymous block names lose their numbers.
using Entries = std::multiset<std::string>;

// Both readers pass through here, so names differing only in letter case compare equal. "*D12" and
// "*D7" both become "*D"; the multiset keeps two of them, so the number of anonymous blocks is
// still compared.
void add(Entries& e, char kind, std::string name, const std::string& rest = "") {
  const std::string u = upper(name);
  if (kind == 'T' && (u == "BYBLOCK" || u == "BYLAYER")) return;
  if (kind == 'B' && (u.rfind("*MODEL_SPACE", 0) == 0 || u.rfind("*PAPER_SPACE", 0) == 0)) return;
  if (kind == 'B' && !name.empty() && name[0] == '*')
    while (!name.empty() && std::isdigit(static_cast<unsigned char>(name.back()))) name.pop_back();
  e.insert(std::string(1, kind) + "\t" + upper(name) + (rest.empty() ? "" : "\t" + rest));
}

// Keeps the low 24 bits and pads to six digits, so 0xFF gives "0000ff". The Python script prints
// its colours with the same width and letter case.
std::string hex(uint32_t v) {
  char b[16];
  std::snprintf(b, sizeof(b), "%06x", v & 0xFFFFFF);
  return b;
}

// The entries of a drawing opened by the library. Layers carry their colour
// as red-green-blue and their off, frozen and locked states; styles their
// font file.
Entries library_entries(const std::string& path, bool colours) {
  Entries e;
  const int d = CE_Open(path.c_str(), CE_OPEN_READ);
  // A drawing that does not open gives an empty set, which the comparison with the twins rejects
  // before it looks at differences.
  if (!d) return e;
  CE_TableEntry t;
  for (int i = 0; i < CE_GetNumTableEntries(d, CE_TABLE_LAYER); ++i) {
    CE_GetTableEntryByIndex(d, CE_TABLE_LAYER, i, &t);
    const CE_TeLayer& l = t.u.layer;
    // A negative colour number marks a layer that is off. The words, their order and the spaces
    // must match what the Python script prints, since the entries are compared as whole strings.
    const std::string state = std::string(l.color < 0 ? "off" : "on") + ((l.flags & 1) ? " frozen" : "") +
                              ((l.flags & 4) ? " locked" : "");
    add(e, 'L', l.name, (colours ? hex(l.rgb) + " " : std::string()) + state);
  }
  for (int i = 0; i < CE_GetNumTableEntries(d, CE_TABLE_LTYPE); ++i) {
    CE_GetTableEntryByIndex(d, CE_TABLE_LTYPE, i, &t);
    add(e, 'T', t.u.ltype.name);
  }
  for (int i = 0; i < CE_GetNumTableEntries(d, CE_TABLE_STYLE); ++i) {
    CE_GetTableEntryByIndex(d, CE_TABLE_STYLE, i, &t);
    // Only the file name of the font counts, in capitals: the folder part depends on how each
    // reader reports the path.
    add(e, 'S', t.u.style.name, upper(fs::path(t.u.style.font).filename().string()));
  }
  const std::pair<int, char> names[] = {{CE_TABLE_BLOCK, 'B'}, {CE_TABLE_DIMSTYLE, 'D'}, {CE_TABLE_APPID, 'A'}};
  for (auto [kind, letter] : names)
    for (int i = 0; i < CE_GetNumTableEntries(d, kind); ++i) {
      CE_GetTableEntryByIndex(d, kind, i, &t);
      add(e, letter, t.u.named.name);
    }
  CE_Close(d);
  return e;
}

// The same entries as python3-ezdxf reads them from a DXF file.
Entries ezdxf_entries(const std::string& dxf) {
  const std::string out = dxftest::scratch_name("entries.txt");
  // Each printed line is a kind letter, a tab, the name and, for layers and styles, a tab and the
  // properties. A true colour wins over the palette index, whose sign is dropped because it only
  // says that the layer is off. The bytes go out blue first, as the library holds red in the
  // lowest byte: pure red is "0000ff" on both sides.
  const int status = dxftest::run_python(
      "import sys, os, ezdxf\n"
      "from ezdxf import colors\n"
      "d = ezdxf.readfile(sys.argv[1])\n"
      "for e in d.layers:\n"
      "    c = e.dxf.get('true_color')\n"
      "    rgb = colors.int2rgb(c) if c is not None else colors.aci2rgb(abs(e.dxf.color))\n"
      "    state = ('off' if e.is_off() else 'on') + (' frozen' if e.is_frozen() else '') + "
      "(' locked' if e.is_locked() else '')\n"
      "    print('L\\t%s\\t%02x%02x%02x %s' % (e.dxf.name, rgb[2], rgb[1], rgb[0], state))\n"
      "for e in d.linetypes: print('T\\t' + e.dxf.name)\n"
      "for e in d.styles: print('S\\t%s\\t%s' % (e.dxf.name, os.path.basename(e.dxf.font).upper()))\n"
      "for b in d.blocks: print('B\\t' + b.name)\n"
      "for e in d.dimstyles: print('D\\t' + e.dxf.name)\n"
      "for e in d.appids: print('A\\t' + e.dxf.name)\n",
      {dxf}, out);
  Entries e;
  if (status != 0) return e;
  std::ifstream lines(out);
  for (std::string line; std::getline(lines, line);) {
    // Passes over anything that is not a letter followed by a tab, such as a message printed among
    // the entries.
    if (line.size() < 2 || line[1] != '\t') continue;
    // From "L\tWALLS\t0000ff on" this leaves "WALLS\t0000ff on", split at the first tab into name
    // and properties. Without a second tab the whole rest is the name.
    const std::string rest = line.substr(2);
    const size_t tab = rest.find('\t');
    add(e, line[0], rest.substr(0, tab), tab == std::string::npos ? "" : rest.substr(tab + 1));
  }
  return e;
}

// Loads the library for each test and unloads it afterwards. The password is cleared as well, so
// that one set but not used by an open cannot reach the next test.
class Dwg2004Corpus : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!have_corpus()) GTEST_SKIP() << "no drawing corpus at " << corpus();
    ASSERT_EQ(CE_LoadLibrary(nullptr, nullptr, 0), 1);
  }
  void TearDown() override {
    CE_SetPassword("");
    CE_UnloadLibrary();
  }
};

}  // namespace

TEST_F(Dwg2004Corpus, EveryDrawingOpensAndLeavesNoFileBehind) {
  // Temporary files would be made in TMPDIR: give the test a folder of its own.
  const fs::path tmp = fs::absolute(dxftest::scratch_name("tmp"));
  fs::create_directories(tmp);
  const char* old = std::getenv("TMPDIR");
  // The value is copied because setenv may invalidate the pointer from getenv. Afterwards the
  // pointer serves only to tell whether the variable was set at all.
  const std::string saved = old ? old : "";
  setenv("TMPDIR", tmp.c_str(), 1);
  struct Release {
    const char* folder;
    uint32_t identify;
    int release;
  } releases[] = {{"2004", 0x10010001, 16}, {"2007", 0x11010001, 17}};
  for (const Release& rel : releases) {
    for (const std::string& path : drawings(rel.folder)) {
      EXPECT_EQ(static_cast<uint32_t>(CE_Identify(path.c_str())), rel.identify) << path;
      const int d = CE_Open(path.c_str(), CE_OPEN_READ);
      ASSERT_GT(d, 0) << path;
      // Both start at 0, a value neither check accepts, so a variable that the call leaves
      // unwritten is noticed.
      int32_t release = 0, handling = 0;
      CE_GetHeaderVar(d, "ACADVER", &release);
      CE_GetHeaderVar(d, "HANDLING", &handling);
      EXPECT_EQ(release, rel.release) << path;
      EXPECT_EQ(handling, 1);
      for (int kind : {CE_TABLE_LAYER, CE_TABLE_LTYPE, CE_TABLE_STYLE, CE_TABLE_VPORT, CE_TABLE_LAYOUT})
        EXPECT_GT(CE_GetNumTableEntries(d, kind), 0) << path << " kind " << kind;
      // Checked while the drawing is still open, so a temporary file that closing would remove is
      // caught too. The check behind the loops covers what remains after closing.
      EXPECT_TRUE(fs::is_empty(tmp)) << path;
      EXPECT_EQ(CE_Close(d), 1);
    }
  }
  EXPECT_TRUE(fs::is_empty(tmp));
  // An unset variable is removed again, not set to an empty text, since programs may treat the two
  // differently.
  if (old) setenv("TMPDIR", saved.c_str(), 1); else unsetenv("TMPDIR");
}

TEST_F(Dwg2004Corpus, TablesAgreeWithTheDxfTwins) {
  const char* twins[] = {"2004/Constraints", "2004/Leader",  "2004/Underlay", "2007/Arc",
                         "2007/Constraints", "2007/ConstructionLine", "2007/Donut", "2007/Ellipse",
                         "2007/Helix",       "2007/Leader",  "2007/Line",     "2007/Polygon",
                         "2007/Polyline",    "2007/RAY",     "2007/Text",     "2007/circle"};
  for (const char* twin : twins) {
    const std::string dwg = corpus() + "/dwg/" + twin + ".dwg";
    const std::string dxf = corpus() + "/dxf/" + twin + ".dxf";
    const Entries ours = library_entries(dwg, true);
    ASSERT_FALSE(ours.empty()) << twin;
    // The library's own DXF reader has to stay first: index 0 selects the comparison without
    // colours below. The ezdxf entries are added only where that package is available.
    std::vector<Entries> others = {library_entries(dxf, false)};
    if (dxftest::have_ezdxf()) others.push_back(ezdxf_entries(dxf));
    for (size_t k = 0; k < others.size(); ++k) {
      // The library's DXF reader gives layer colours as palette indexes: its
      // entries are compared without them.
      const Entries& mine = k == 0 ? library_entries(dwg, false) : ours;
      const Entries& theirs = others[k];
      ASSERT_FALSE(theirs.empty()) << twin;
      Entries extra, missing;
      // Both ranges must be sorted, which a multiset guarantees. Repeated entries are counted: two
      // "*D" blocks against one leave one in the difference.
      std::set_difference(theirs.begin(), theirs.end(), mine.begin(), mine.end(),
                          std::inserter(extra, extra.begin()));
      std::set_difference(mine.begin(), mine.end(), theirs.begin(), theirs.end(),
                          std::inserter(missing, missing.begin()));
      for (const std::string& m : missing) ADD_FAILURE() << twin << " has " << m;
      // The twins were written by a converter that added the layer
      // "Defpoints" and the dimension arrowhead blocks.
      for (const std::string& x : extra)
        EXPECT_TRUE(x.rfind("L\tDEFPOINTS", 0) == 0 || x.rfind("B\t_", 0) == 0) << twin << ": " << x;
    }
  }
}

TEST_F(Dwg2004Corpus, ProtectedCopiesOpenWithTheRightPasswordOnly) {
  const std::pair<const char*, int> sources[] = {{"2004/Leader.dwg", 13}, {"2007/Leader.dwg", 16}};
  for (auto [name, version] : sources) {
    const std::string original = corpus() + "/dwg/" + name;
    const auto sections = dwg2004test::drawing_sections(original, version);
    // The two writers get exactly the sections 1, 3, 4 and 7; a source that lacks one would make
    // the comparison below meaningless.
    ASSERT_EQ(sections.size(), 4u) << name;
    dwg2004test::Protection p;
    p.password = "Open Sesame";
    dwg2004test::Options options;
    options.protection = &p;
    const std::string copy = fs::absolute(dxftest::scratch_name(std::to_string(version) + ".dwg")).string();
    write_bytes(copy, version < 15 ? dwg2004test::build_r2004(sections, options)
                                   : dwg2004test::build_r2007(sections, options));

    const uint32_t expected = version < 15 ? 0x10010001 : 0x11010001;
    const uint32_t locked = 0x10030001, opened = 0x10020001;
    // No password and a wrong one: the drawing does not open.
    EXPECT_EQ(static_cast<uint32_t>(CE_Identify(copy.c_str())), locked) << name;
    EXPECT_EQ(CE_Open(copy.c_str(), CE_OPEN_READ), 0);
    // Differs from the password by more than letter case, so folding the case cannot make it
    // match.
    ASSERT_EQ(CE_SetPassword("open sesame!"), 1);
    EXPECT_EQ(static_cast<uint32_t>(CE_Identify(copy.c_str())), locked);
    EXPECT_EQ(CE_Open(copy.c_str(), CE_OPEN_READ), 0);
    // The right one in either letter case (a password serves the next open).
    const Entries plain = library_entries(original, true);
    for (const char* typed : {"open sesame", "OPEN SESAME"}) {
      // Set anew in each pass because the open inside library_entries uses it up. The
      // identification in between does not, or that open would fail.
      ASSERT_EQ(CE_SetPassword(typed), 1);
      EXPECT_EQ(static_cast<uint32_t>(CE_Identify(copy.c_str())), opened) << name;
      EXPECT_EQ(library_entries(copy, true), plain) << name;
    }
    EXPECT_EQ(static_cast<uint32_t>(CE_Identify(original.c_str())), expected);
    fs::remove(copy);
  }
}

TEST_F(Dwg2004Corpus, TruncatedAndFlippedCopiesFailCleanly) {
  for (const char* name : {"2004/Line.dwg", "2007/Line.dwg"}) {
    const Bytes original = read_bytes(corpus() + "/dwg/" + name);
    ASSERT_GT(original.size(), 1000u);
    // A fixed seed makes each run produce the same damage. One more or one fewer call of next()
    // shifts all the damage that follows it.
    uint32_t seed = 4711;
    auto next = [&seed] {
      seed = seed * 1103515245u + 12345u;
      // The low bits of such a generator repeat after a few steps (the lowest merely alternates),
      // which would spoil the choice of a bit with % 8. Dropping eight bits leaves values below
      // 16,777,216.
      return seed >> 8;
    };
    const std::string copy = fs::absolute(dxftest::scratch_name("damaged.dwg")).string();
    // Damage may keep a drawing from opening, but one that opens must be usable: each table index
    // below the count yields an entry, each walk ends and closing succeeds. Returns whether it
    // opened.
    auto use = [&](const Bytes& bytes) {
      write_bytes(copy, bytes);
      CE_Identify(copy.c_str());
      const int d = CE_Open(copy.c_str(), CE_OPEN_READ);
      if (!d) return false;
      CE_TableEntry e;
      for (int kind = 1; kind <= 15; ++kind)
        for (int k = 0; k < CE_GetNumTableEntries(d, kind); ++k)
          EXPECT_EQ(CE_GetTableEntryByIndex(d, kind, k, &e), 1);
      // Every stream of entities comes to an end.
      CE_Entity entity;
      int32_t position = 0;
      // A lambda of its own because ASSERT_LT returns without a value, which the enclosing lambda
      // with its bool result does not allow. A failure therefore ends this walk only, and the
      // drawing is still closed. The limit stops a chain that damage has bent into a loop.
      auto stream = [&] {
        int records = 0;
        while (CE_GetNextEntity(d, &entity)) ASSERT_LT(++records, 10000);
      };
      if (CE_GetFirstEntityPosition(d, &position)) stream();
      for (int i = 0; i < CE_GetNumTableEntries(d, CE_TABLE_BLOCK); ++i)
        if (CE_FindBlockByIndex(d, i)) stream();
      EXPECT_EQ(CE_Close(d), 1);
      return true;
    };
    for (int i = 0; i < 100; ++i) {
      // A copy cut before its last page map never opens.
      const size_t length = 1 + next() % (original.size() - 1);
      const Bytes cut(original.begin(), original.begin() + static_cast<long>(length));
      write_bytes(copy, cut);
      const int d = CE_Open(copy.c_str(), CE_OPEN_READ);
      // Only cuts within the first half must be refused: of 20000 bytes, a copy of 9999 has to
      // fail, while one of 10000 may do either.
      if (length < original.size() / 2) EXPECT_EQ(d, 0) << name << " cut at " << length;
      if (d) CE_Close(d);
      use(cut);
      Bytes flipped = original;
      flipped[next() % flipped.size()] ^= static_cast<uint8_t>(1u << (next() % 8));
      use(flipped);
    }
    // Flips inside the plain sections reach the object decoders: copies are
    // made from the sections with one bit changed.
    const int version = std::string(name).rfind("2004", 0) == 0 ? 13 : 16;
    const auto sections = dwg2004test::drawing_sections(corpus() + "/dwg/" + name, version);
    ASSERT_EQ(sections.size(), 4u);
    dwg2004test::Options raw;
    raw.raw_pages = true;
    size_t total = 0;
    for (const auto& section : sections) total += section.bytes.size();
    int opened = 0;
    for (int i = 0; i < 100; ++i) {
      auto damaged = sections;
      // Picks a byte across all sections laid end to end, so larger ones are hit more often. With
      // sizes 100, 50, 300 and 1000, position 120 becomes byte 20 of the second section. As the
      // position is below the total, the search stops within the last section at the latest.
      size_t at = next() % total;
      size_t k = 0;
      while (at >= damaged[k].bytes.size()) at -= damaged[k++].bytes.size();
      damaged[k].bytes[at] ^= static_cast<uint8_t>(1u << (next() % 8));
      // The container is built anew around the changed byte, so its own structures are intact and
      // the damage gets through to the decoders.
      if (use(version < 15 ? dwg2004test::build_r2004(damaged) : dwg2004test::build_r2007(damaged, raw)))
        ++opened;
    }
    // Most such copies still open and walk.
    EXPECT_GT(opened, 50) << name;
    fs::remove(copy);
  }
}
