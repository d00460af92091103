// The R2004/R2007 object reading in small: colour values, the classes
// section, the object map of the handles section, identification by the
// header section, and files of later releases.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "baseio.h"
#include "container_writer.h"
#include "dwg13/bit_writer.h"
#include "dwg16/objects16.h"
#include "dwgacc.h"
#include "dxf/dxf_fixture.h"

using namespace dwgacc::dwg13;
using dwg13test::BitWriter;
using Bytes = std::vector<uint8_t>;

namespace {

struct Reader16 {
  explicit Reader16(int version) {
    r.version_code = version;
    r.is_r2004 = version < kAC701a;
    r.is_r2007 = !r.is_r2004;
    r.window.version_code = version;
    r.dwg16 = std::make_shared<Dwg16State>();
  }
  Dwg13Reader r;
};

struct Class {
  int number;
  std::string dxf;
  std::string name = "AcDbSomething";
  int item_class = 499;
};

// A classes section: sentinel, size, highest class number, the classes and
// (R2007) their texts behind them. size_delta changes the stored size.
Bytes classes_section(const std::vector<Class>& classes, int highest, bool r2007, int size_delta = 0) {
  BitWriter list;
  list.BL(highest);
  list.B(1);
  auto texts = [&](const Class& k) {
    list.T("ObjectDBX Classes");
    list.T(k.name);
    list.T(k.dxf);
  };
  for (const Class& k : classes) {
    list.BS(k.number);
    list.BS(0);
    if (!r2007) texts(k);
    list.B(0);
    list.BS(k.item_class);
    for (int i = 0; i < 5; ++i) list.BL(i);
  }
  // R2007 texts have 16-bit characters: the writer's 8-bit texts are
  // widened below.
  BitWriter strings;
  if (r2007)
    for (const Class& k : classes)
      for (const std::string& t : {std::string("ObjectDBX Classes"), k.name, k.dxf}) {
        strings.BS(static_cast<int>(t.size()));
        for (char c : t) strings.RS(static_cast<uint8_t>(c));
      }
  list.append(strings);
  Bytes data = list.bytes();
  Bytes out = {0x8D, 0xA1, 0xC4, 0xB8, 0xC4, 0xA9, 0xF8, 0xC5, 0xC0, 0xDC, 0xF4, 0x5F, 0xE7, 0xCF, 0xB6, 0x8A};
  const int32_t size = static_cast<int32_t>(data.size()) + size_delta;
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(size >> (8 * i)));
  if (r2007)
    for (int i = 0; i < 4; ++i) out.push_back(0);
  out.insert(out.end(), data.begin(), data.end());
  out.insert(out.end(), 20, 0);
  return out;
}

int read_classes(Reader16& reader, const Bytes& section) {
  const ByteSpan span{section.data(), static_cast<int64_t>(section.size())};
  reader.r.window.attach(span);
  return dwg16_read_classes(reader.r, span);
}

std::string write_file(const std::string& name, const Bytes& bytes) {
  const std::string path = dxftest::scratch_name(name);
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                              static_cast<std::streamsize>(bytes.size()));
  return path;
}

}  // namespace

TEST(Dwg2004Objects, ColourValuesByTheirMethod) {
  struct Case {
    uint32_t value;
    int32_t colour;
  } cases[] = {
      {0xC0000000, -1},
      {0xC1000000, -2},
      {0xC2112233, 0x332211},
      {0xC3000001, static_cast<int32_t>(GetAcadRGBColor(1))},
      {0xC5123456, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(dwg16_color_to_rgb(c.value), c.colour) << std::hex << c.value;
}

TEST(Dwg2004Objects, ClassNumbersByName) {
  for (bool r2007 : {false, true}) {
    Reader16 a(r2007 ? kAC1021 : kAC1018);
    const std::vector<Class> classes = {{500, "layout"},
                                        {501, "SOMETHINGELSE", "AcDbWipeoutVariables"},
                                        {502, "ACDBDICTIONARYWDFLT"},
                                        {503, "DICTIONARYVAR"},
                                        {504, "MYENTITY", "AcDbMine", 498},
                                        {505, "NOT_RECORDED", "AcDbNone", 100}};
    // A list that fills its stored size exactly is complete.
    ASSERT_EQ(read_classes(a, classes_section(classes, 505, r2007)), 1) << r2007;
    EXPECT_EQ(a.r.classes.layout, 500);
    EXPECT_EQ(a.r.dwg16->classes.wipeoutvariables, 501);
    EXPECT_EQ(a.r.classes.dictionarywdflt, 502);
    EXPECT_EQ(a.r.dwg16->classes.dictionaryvar, 503);
    ASSERT_EQ(a.r.dwg16->classes.others.size(), 1u);
    EXPECT_EQ(a.r.dwg16->classes.others[0], std::make_pair(504, std::string("MYENTITY")));
    // A stored size too small for the list fails.
    Reader16 b(r2007 ? kAC1021 : kAC1018);
    EXPECT_EQ(read_classes(b, classes_section(classes, 505, r2007, -2)), 0);
  }
  // More than 256 other classes are all kept.
  std::vector<Class> many;
  for (int i = 0; i < 300; ++i) many.push_back({500 + i, "X" + std::to_string(i)});
  Reader16 c(kAC1018);
  ASSERT_EQ(read_classes(c, classes_section(many, 799, false)), 1);
  EXPECT_EQ(c.r.dwg16->classes.others.size(), 300u);
  // A highest number below the first class records nothing.
  Reader16 d(kAC1018);
  EXPECT_EQ(read_classes(d, classes_section({{500, "LAYOUT"}}, 499, false, 10)), 1);
  EXPECT_EQ(d.r.classes.layout, 0);
  // Not a classes section.
  Bytes wrong = classes_section({{500, "LAYOUT"}}, 500, false);
  wrong[0] = 0;
  Reader16 e(kAC1018);
  EXPECT_EQ(read_classes(e, wrong), 0);
}

TEST(Dwg2004Objects, ObjectMapFromTheHandlesSection) {
  struct Case {
    const char* what;
    Bytes section;
    uint64_t seed_before;
    std::vector<std::pair<uint64_t, int32_t>> entries;
    uint64_t seed_after;
  } cases[] = {
      {"an end page only", {0x00, 0x02, 0, 0, 0, 0, 0, 0, 0, 0}, 0x50, {}, 0x50},
      // Handles 1, 2, 0x83 at offsets 10, 20, 15; the seed follows the last.
      {"one page", {0x00, 0x09, 0x01, 0x0A, 0x01, 0x0A, 0x81, 0x01, 0x45, 0xAA, 0xBB, 0x00, 0x02, 0, 0, 0, 0},
       0x1000, {{1, 10}, {2, 20}, {0x83, 15}}, 0x84},
      // Two pages; each starts its handles and offsets from 0.
      {"two pages", {0x00, 0x04, 0x05, 0x07, 0, 0, 0x00, 0x04, 0x06, 0x08, 0, 0, 0x00, 0x02, 0, 0, 0, 0},
       0x100, {{5, 7}, {6, 8}}, 0x7},
  };
  for (const Case& c : cases) {
    const Bytes file = dwg2004test::build_r2004({{"AcDb:Handles", c.section}});
    Reader16 reader(kAC1018);
    MemorySource source({file.data(), static_cast<int64_t>(file.size())});
    ASSERT_EQ(dwg16_create_section_container(&reader.r.dwg16->container, nullptr, nullptr, 0, kAC1018,
                                             source, ""),
              1);
    reader.r.header.handle_seed = make_handle(c.seed_before);
    ASSERT_EQ(dwg16_read_handles_section(reader.r), 1) << c.what;
    std::vector<std::pair<uint64_t, int32_t>> got;
    for (const ObjectMapEntry& e : reader.r.object_map.entries())
      got.emplace_back((uint64_t{e.handle_high} << 32) | e.handle_low, e.offset);
    EXPECT_EQ(got, c.entries) << c.what;
    EXPECT_EQ(handle_value(reader.r.header.handle_seed), c.seed_after) << c.what;
    // A reader that has its map already refuses a second one.
    EXPECT_EQ(dwg16_read_handles_section(reader.r), c.entries.empty() ? 1 : 0) << c.what;
    dwg16_destroy_section_container(&reader.r.dwg16->container);
  }
}

TEST(Dwg2004Objects, IdentifiedByTheHeaderSentinelAndLaterReleasesRefused) {
  ASSERT_EQ(CE_LoadLibrary(nullptr, nullptr, 0), 1);
  struct Case {
    uint8_t first, second;
    uint32_t identify;
  } cases[] = {{0xCF, 0x7B, 0x10010001}, {0x00, 0x7B, 0x10010001}, {0xCF, 0x00, 0x10010001},
               {0x00, 0x00, 0}};
  for (const Case& c : cases) {
    Bytes header(64, 0x11);
    header[0] = c.first;
    header[1] = c.second;
    const std::string path = write_file("sentinel.dwg", dwg2004test::build_r2004({{"AcDb:Header", header}}));
    EXPECT_EQ(static_cast<uint32_t>(CE_Identify(path.c_str())), c.identify)
        << std::hex << int{c.first} << " " << int{c.second};
    // Without the other sections the drawing does not open.
    EXPECT_EQ(CE_Open(path.c_str(), CE_OPEN_READ), 0);
  }
  // A sound R2004 container under the version texts of later releases.
  Bytes later = dwg2004test::build_r2004({{"AcDb:Header", Bytes(64, 0xCF)}});
  for (const char* version : {"AC1024", "AC1027", "AC1032"}) {
    std::copy(version, version + 6, later.begin());
    const std::string path = write_file(std::string(version) + ".dwg", later);
    EXPECT_EQ(CE_Identify(path.c_str()), 0) << version;
    EXPECT_EQ(CE_Open(path.c_str(), CE_OPEN_READ), 0) << version;
  }
  CE_UnloadLibrary();
}
