// The file level of R13+ drawings: identification, classes, paths of
// external references and images, the password callback, table entries and
// the numbering of viewports.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "base/library.h"
#include "bit_writer.h"
#include "dwg13/file.h"
#include "dwg13/header.h"
#include "dwg13/objects.h"
#include "dwg13/reader.h"
#include "dwg13/tables.h"
#include "dwgacc.h"
#include "dxf/dxf_fixture.h"
#include "objects_fixture.h"

namespace fs = std::filesystem;
using namespace dwgacc;
using namespace dwgacc::dwg13;
using dwg13test::BitWriter;
using dwg13test::Objects;

namespace {

void put32(std::vector<uint8_t>& b, size_t at, int32_t v) { std::memcpy(b.data() + at, &v, 4); }

// The first bytes of a drawing: signature, preview address, locators.
std::string head_file(const std::string& name, const char* signature, int32_t locators,
                      uint8_t security = 0, int32_t map_address = 500) {
  std::vector<uint8_t> b(128, 0);
  std::memcpy(b.data(), signature, 6);
  put32(b, 13, 0);
  put32(b, 21, locators);
  b[24] = static_cast<uint8_t>(b[24] | security);
  put32(b, 25 + 9 * 2 + 1, map_address);
  const std::string path = dxftest::scratch_name(name);
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(b.data()), 128);
  return path;
}

void touch(const fs::path& p) {
  fs::create_directories(p.parent_path());
  std::ofstream(p) << "x";
}

}  // namespace

TEST(Dwg13File, IdentifyCodesBySignatureAndLocators) {
  struct Case {
    const char* signature;
    int32_t locators;
    uint8_t security;
    uint32_t expected;
  };
  const Case cases[] = {
      {"AC1012", 3, 0, 0x0D010001}, {"AC1012", 4, 0, 0x0D030001}, {"AC1012", 2, 0, 0x0D010001},
      {"AC1013", 5, 0, 0x0E000001}, {"AC1014", 5, 0, 0x0E010001}, {"AC1500", 5, 0, 0x0F000001},
      // R2004 and R2007 files without pages: only protected ones identify.
      {"AC1015", 6, 0, 0x0F010001}, {"AC402b", 0, 1, 0x10000001}, {"AC1018", 0, 0, 0},
      {"AC1018", 0, 1, 0x10030001}, {"AC701a", 0, 1, 0x11000001}, {"AC1021", 0, 0, 0},
      {"AC1021", 0, 1, 0x10030001}, {"AC1032", 0, 0, 0},           {"AC1009", 5, 0, 0},
  };
  int n = 0;
  for (const Case& k : cases) {
    const std::string path = head_file("head" + std::to_string(n++) + ".dwg", k.signature,
                                       k.locators, k.security);
    EXPECT_EQ(static_cast<uint32_t>(dwg13_identify(path.c_str())), k.expected)
        << k.signature << " " << k.locators;
  }
  // A negative object map address, a file cut inside its header, a missing file.
  EXPECT_EQ(dwg13_identify(head_file("negative.dwg", "AC1015", 5, 0, -4).c_str()), 0);
  const std::string cut = dxftest::scratch_name("cut.dwg");
  std::ofstream(cut) << "AC1015\0\0\0";
  EXPECT_EQ(dwg13_identify(cut.c_str()), 0);
  EXPECT_EQ(dwg13_identify(dxftest::scratch_name("missing.dwg").c_str()), 0);
  // Files of later releases do not open.
  Dwg13Reader r;
  EXPECT_EQ(dwg13_open(r, head_file("r2004.dwg", "AC1018", 0).c_str()), 0);
}

TEST(Dwg13File, ClassesSection) {
  struct Class {
    int number;
    const char* name;
  };
  auto section = [](const std::vector<Class>& classes, int size_delta) {
    BitWriter list;
    for (const Class& k : classes) {
      list.BS(k.number);
      list.BS(0);
      list.T("ObjectDBX Classes");
      list.T("AcDbSomething");
      list.T(k.name);
      list.B(0);
      list.BS(0x1F2);
    }
    std::vector<uint8_t> data = list.bytes();
    std::vector<uint8_t> bytes(16, 0x8D);  // sentinel
    const int32_t size = static_cast<int32_t>(data.size()) + size_delta;
    bytes.resize(20);
    std::memcpy(bytes.data() + 16, &size, 4);
    bytes.insert(bytes.end(), data.begin(), data.end());
    bytes.insert(bytes.end(), 18, 0);  // CRC and end sentinel
    return bytes;
  };
  struct Case {
    std::vector<Class> classes;
    int size_delta;
    int result;
    int lwpolyline;
    int image;
    int next_free;
  };
  const Case cases[] = {
      {{{500, "LWPOLYLINE"}, {501, "image"}, {502, "WIPEOUT"}}, 0, 1, 500, 501, 503},
      {{{80, "LWPOLYLINE"}}, 0, 1, 80, 0, 500},
      {{{500, "HATCH"}, {501, "IMAGE"}}, -20, 0, 0, 0, 500},  // the list runs past its size
      {{{500, "HATCH"}}, 5000, 0, 0, 0, 500},                 // a size beyond the section
  };
  for (const Case& k : cases) {
    Objects o;
    std::vector<uint8_t> bytes = section(k.classes, k.size_delta);
    const int64_t at = o.add(bytes);
    EXPECT_EQ(dwg13_read_classes(*o.r, at, static_cast<int64_t>(bytes.size())), k.result);
    if (!k.result) continue;
    EXPECT_EQ(o.r->classes.lwpolyline, k.lwpolyline);
    EXPECT_EQ(o.r->classes.image, k.image);
    EXPECT_EQ(o.r->classes.next_free, k.next_free);
  }
}

TEST(Dwg13File, ReferencedFilesAreLookedUpOnlyBesideTheDrawingAndOnTheSearchPaths) {
  const fs::path root = fs::absolute(dxftest::scratch_name("paths"));
  touch(root / "drawing" / "ref.dwg");
  touch(root / "drawing" / "pic.png");
  touch(root / "search" / "lib.dwg");
  touch(root / "search" / "photo.jpg");
  touch(root / "elsewhere" / "secret.dwg");
  touch(root / "elsewhere" / "secret.png");
  Dwg13Reader r;
  r.path = (root / "drawing" / "plan.dwg").string();
  r.xref_paths = (root / "search").string();
  const std::string secret = (root / "elsewhere" / "secret.dwg").string();
  struct Case {
    bool image;
    std::string stored;
    std::string found;  // empty: not found, the path stays as stored
  };
  const Case cases[] = {
      {false, "C:\\old\\plans\\ref.dwg", (root / "drawing" / "ref.dwg").string()},
      {false, "lib", (root / "search" / "lib.dwg").string()},
      {false, secret, ""},
      {false, "../elsewhere/secret.dwg", ""},
      {false, std::string(300, 'a') + ".dwg", ""},
      {true, "D:\\images\\pic.png", (root / "drawing" / "pic.png").string()},
      {true, "photo.jpg", (root / "search" / "photo.jpg").string()},
      {true, "pic", ""},
      {true, (root / "elsewhere" / "secret.png").string(), ""},
  };
  for (const Case& k : cases) {
    std::string path = k.stored;
    const bool found = k.image ? dwg13_find_image_file(r, path) : dwg13_find_xref_file(r, path);
    EXPECT_EQ(found, !k.found.empty()) << k.stored;
    EXPECT_EQ(path, k.found.empty() ? k.stored : k.found) << k.stored;
  }
  // An external reference that is found nowhere takes its block's name.
  EXPECT_EQ(resolve_xref_path(r, secret.c_str(), "PLAN"), "PLAN.dwg");
}

TEST(Dwg13File, PasswordCallbackAnswersOnlyThePasswordOption) {
  ASSERT_EQ(CE_LoadLibrary(nullptr, nullptr, 0), 1);
  char buffer[256];
  EXPECT_EQ(dwg13_password_callback(nullptr, "options", "password", "dflt", 256, buffer, 0), 0);
  EXPECT_STREQ(buffer, "dflt");
  EXPECT_EQ(CE_SetPassword(std::string(81, 'p').c_str()), 0);
  EXPECT_EQ(CE_SetPassword(std::string(80, 'p').c_str()), 1);
  EXPECT_EQ(CE_SetPassword("Secret"), 1);
  struct Case {
    const char* section;
    const char* key;
    int size;
    int result;
    const char* text;
  };
  const Case cases[] = {
      {"Options", "password", 256, 0, ""},
      {"options", "Password", 256, 0, ""},
      {"options", "password", 6, 0, ""},
      {"options", "password", 0, 0, nullptr},
      {"options", "password", 256, 6, "Secret"},
  };
  for (const Case& k : cases) {
    std::memset(buffer, 'z', sizeof(buffer));
    EXPECT_EQ(dwg13_password_callback(nullptr, k.section, k.key, "", k.size, buffer, 0), k.result)
        << k.section << " " << k.key << " " << k.size;
    if (k.text) {
      EXPECT_STREQ(buffer, k.text);
    }
  }
  CE_UnloadLibrary();
}

TEST(Dwg13File, TableEntriesFromTheRecords) {
  Dwg13Reader r;
  ASSERT_TRUE(r.layers.allocate(2));
  std::strcpy(r.layers.records[0].name, "0");
  r.layers.records[0].colour = 7;
  std::strcpy(r.layers.records[1].name, "HIDDEN");
  r.layers.records[1].colour = -3;
  ASSERT_TRUE(r.styles.allocate(2));
  r.styles.records[0].width_factor = 0.0005;
  r.styles.records[1].width_factor = 2.5;
  ASSERT_TRUE(r.vports.allocate(1));
  VportRecord& v = r.vports.records[0];
  v.width = 4;
  v.height = 0;
  v.center_x = 10;
  v.direction[2] = 1;
  ASSERT_TRUE(r.groups.allocate(1));
  r.groups.records[0].selectable = 1;
  r.groups.records[0].entities = {make_handle(0x100000001ULL), make_handle(2), make_handle(3)};
  ASSERT_TRUE(r.blocks.allocate(4));
  r.block_entry_count = 2;
  r.blocks.count = 2;
  r.blocks.records[0].flags = 4;
  r.blocks.records[0].xref_path = "ref.dwg";
  r.blocks.records[1].xref_path = "ignored.dwg";
  Slot slot;
  ASSERT_EQ(dwg13_build_table_entries(r, slot), 1);
  const auto& styles = slot.tables[CE_TABLE_STYLE].entries;
  EXPECT_EQ(styles[0].u.style.width_factor, 1.0);
  EXPECT_EQ(styles[1].u.style.width_factor, 2.5);
  const CE_TeVport& vp = slot.tables[CE_TABLE_VPORT].entries[0].u.vport;
  EXPECT_EQ(vp.window[0], 10.0);  // aspect 1 for a height of 0
  EXPECT_EQ(vp.window[3], 10.0);
  ASSERT_EQ(vp.layer_count, 2);
  EXPECT_EQ(vp.layer_visible[0], 1);
  EXPECT_EQ(vp.layer_visible[1], 0);
  const CE_TeGroup& g = slot.tables[CE_TABLE_GROUP].entries[0].u.group;
  EXPECT_EQ(g.flags, 1);
  ASSERT_EQ(g.count, 3);
  EXPECT_EQ(g.handles[0], 1u);
  EXPECT_EQ(g.handles[1], 1u);
  EXPECT_EQ(g.handles[4], 3u);
  const auto& blocks = slot.tables[CE_TABLE_BLOCK].entries;
  ASSERT_EQ(blocks.size(), 2u);
  EXPECT_STREQ(blocks[0].u.block.xref_path, "ref.dwg");
  EXPECT_STREQ(blocks[1].u.block.xref_path, "");
  EXPECT_EQ(slot.tables[CE_TABLE_LAYER].entries[1].u.layer.color, -3);
  EXPECT_EQ(slot.tables[CE_TABLE_UCS].count(), 0);
}

TEST(Dwg13File, ViewportNumberingFollowsTheChainAndStops) {
  Dwg13Reader r;
  auto h = [](uint64_t v) { return make_handle(v); };
  // Headers A(0x10) -> B(0x11) -> C(0x12) -> B again; D(0x13) has no viewport.
  r.vp_ent_hdr_list = {{h(0x10), h(0x50), h(0x11)},
                       {h(0x11), h(0x51), h(0x12)},
                       {h(0x12), h(0x52), h(0x11)},
                       {h(0x13), {}, {}}};
  r.vp_entities = {{h(0x50), 0, -1}, {h(0x51), 0, -1}, {h(0x52), 0, -1}};
  r.vp_ent_hdr_handles = {h(0x13), h(0x10), h(0x11), h(0x12)};
  r.header.current_vp_ent_hdr_handle = h(0x10);
  r.header.tilemode = 0;
  dwg13_number_viewports(r);
  EXPECT_EQ(r.vp_entities[0].list_position, 1);
  EXPECT_EQ(r.vp_entities[1].list_position, 2);
  EXPECT_EQ(r.vp_entities[2].list_position, 3);
  // The chain A, B, C, B ... ends after as many steps as there are headers.
  EXPECT_GE(r.vp_entities[0].display_order, 1);
  EXPECT_GE(r.vp_entities[1].display_order, 2);
  EXPECT_EQ(r.vp_entities[2].display_order, 3);

  r.header.tilemode = 1;  // the chain starts behind the current header
  for (VpEntityRecord& e : r.vp_entities) e.display_order = -1;
  r.vp_ent_hdr_list[2].next = {};
  dwg13_number_viewports(r);
  EXPECT_EQ(r.vp_entities[0].display_order, -1);
  EXPECT_EQ(r.vp_entities[1].display_order, 1);
  EXPECT_EQ(r.vp_entities[2].display_order, 2);
  EXPECT_EQ(handle_value(r.last_vp_ent_hdr), 0x12u);
}

// The code page the file header names (two bytes at 0x13) is the one big
// fonts get their text back in, for every release of the reader; a header
// naming none known is Windows-1252.
TEST(Dwg13File, TextCodePageFromTheFileHeader) {
  ASSERT_EQ(CE_LoadLibrary(nullptr, nullptr, 0), 1);
  const std::string corpus = dxftest::corpus_dir();
  if (corpus.empty()) GTEST_SKIP() << "no corpus";
  struct Case {
    uint16_t number;  // as the header keeps it
    unsigned code_page;
  } cases[] = {{30, 1252}, {22, 932}, {31, 936}, {29, 1251}, {0, 1252}, {999, 1252}};
  for (const char* file : {"dwg/r14/Leader.dwg", "dwg/2000/Line.dwg", "dwg/2004/Line.dwg", "dwg/2007/Line.dwg"}) {
    std::ifstream in(corpus + "/" + file, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_GT(bytes.size(), 0x20u) << file;
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(file) + " code page number " + std::to_string(c.number));
      bytes[0x13] = static_cast<char>(c.number & 0xFF);
      bytes[0x14] = static_cast<char>(c.number >> 8);
      const std::string path = dxftest::scratch_name("code_page.dwg");
      std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
      const int d = CE_Open(path.c_str(), CE_OPEN_READ);
      ASSERT_GT(d, 0);
      Slot* slot = ce_open_slot(d);
      ASSERT_TRUE(slot && slot->reader);
      EXPECT_EQ(slot->reader->text_code_page(), c.code_page);
      CE_Close(d);
    }
  }
}
