// The DWG R1.x-R12 reader on small drawings written by the tests: version
// strings, header checks, entity fields, jumps, bounds, extended data,
// attributes and the search for files the drawing names.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "base/library.h"
#include "base/named_file.h"
#include "dwg12/dwg12_reader.h"
#include "dwg12_writer.h"
#include "dwgacc.h"

namespace fs = std::filesystem;
using namespace dwg12test;

namespace {

class Dwg12Test : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(CE_LoadLibrary(nullptr, nullptr, 0), 1); }
  void TearDown() override { CE_UnloadLibrary(); }

  // Opens the drawing for reading; the test fails when it does not open.
  int open(const Drawing& drawing, const std::string& name = "d.dwg") {
    const std::string path = drawing.write(name);
    const int d = CE_Open(path.c_str(), CE_OPEN_READ);
    EXPECT_GT(d, 0) << path;
    return d;
  }

  // The records of the entity section, up to the first failed read.
  static std::vector<CE_Entity> walk(int d) {
    std::vector<CE_Entity> records;
    int32_t position = 0;
    if (!CE_GetFirstEntityPosition(d, &position)) return records;
    CE_Entity e;
    while (records.size() < 100 && CE_GetNextEntity(d, &e)) records.push_back(e);
    return records;
  }
};

// Entity bodies. A POINT of R10 and later with the elevation bit set has no
// z; before R10 that bit would bring an elevation field.
Entity point_entity(double x, double y, bool r10 = true) {
  return Entity{2, r10 ? 0x04 : 0, 0, 0, pt2(x, y)};
}

Entity text_entity(const std::string& body_text, int option = 0, const std::string& tail = "") {
  return Entity{7, 0, 0, option, pt2(1, 2) + f64(0.5) + str16(body_text) + tail};
}

Entity insert_entity(int block, bool follows) {
  return Entity{14, follows ? 0x80 : 0, 0, 0, le16(block) + pt2(3, 4)};
}

Entity attrib_entity(const std::string& tag, const std::string& value) {
  return Entity{16, 0, 0, 0, pt2(3, 4) + f64(0.2) + str16(value) + str16(tag) + std::string(1, '\0')};
}

Entity seqend_entity() { return Entity{17, 0, 0, 0, ""}; }

// A version string at the start of a file of the R12 layout.
Drawing with_version(const std::string& version) {
  Drawing drawing;
  drawing.version = version;
  drawing.entities = {point_entity(1, 2, version >= "AC1006" && version.compare(0, 3, "AC1") == 0)};
  return drawing;
}

}  // namespace

TEST_F(Dwg12Test, VersionStringsAndTheirCodes) {
  struct Case {
    const char* version;
    int code;  // high word of the identify result; 0: not this format
  };
  const Case cases[] = {
      {"AC1.40", 0x0100}, {"AC2.10", 0x0205}, {"AC1001", 0x0205}, {"AC1002", 0x0205},
      {"AC1003", 0x0206}, {"AC1004", 0x0900}, {"AC1005", 0x0900}, {"AC1006", 0x0A00},
      {"AC1009", 0x0C00}, {"ACZZ09", 0x0C00},  // unknown "AC" strings are taken for R12
      {"AC1012", 0},      {"AC1015", 0},      {"AC1018", 0},      {"AC1021", 0},
      {"AC402b", 0},      {"AC701a", 0},      {"AC1500", 0},      {"AC1024", 0},
      {"AC1027", 0},      {"AC1032", 0},      {"AC1010", 0},      {"XC1009", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.version);
    std::string bytes(1024, '\0');
    bytes.replace(0, 6, c.version);
    const std::string path = test_path(std::string(c.version) + ".dwg");
    write_file(path, bytes);
    EXPECT_EQ(dwgacc::dwg12_identify(path.c_str()), c.code ? (c.code << 16) | 1 : 0);
  }
  const std::string short_file = test_path("short.dwg");
  write_file(short_file, "AC10");
  EXPECT_EQ(dwgacc::dwg12_identify(short_file.c_str()), 0);
}

// A drawing of a later release never opens as R12, whatever its bytes after
// the version string look like, and whoever asks.
TEST_F(Dwg12Test, LaterReleaseNeverOpensAsR12) {
  for (const char* version : {"AC1024", "AC1032", "AC1015"}) {
    SCOPED_TRACE(version);
    Drawing drawing = with_version("AC1009");
    drawing.patches.push_back({0, version});
    const std::string path = drawing.write(std::string(version) + ".dwg");
    EXPECT_NE(CE_Identify(path.c_str()), (0x0C00 << 16) | 1);
    EXPECT_EQ(CE_Open(path.c_str(), CE_OPEN_READ), 0);
    EXPECT_EQ(CE_Open(path.c_str(), CE_OPEN_EDIT), 0);
    // The reader itself refuses it as well.
    dwgacc::Slot slot;
    slot.number = 1;
    dwgacc::ce_copy_text(slot.path, path.c_str());
    dwgacc::Dwg12Reader reader(slot);
    EXPECT_EQ(reader.open(path.c_str(), CE_OPEN_READ), 0);
    EXPECT_EQ(slot.handle_a, 0);
  }
}

// Only R11/R12 drawings are editable.
TEST_F(Dwg12Test, EditableOpensBeforeR11AreRefusedAndTouchNothing) {
  const Drawing drawing = with_version("AC1006");
  const std::string path = drawing.write("edit.dwg");
  const std::string before = read_file(path);
  const auto files_before = std::distance(fs::directory_iterator("."), fs::directory_iterator());
  EXPECT_EQ(CE_Open(path.c_str(), CE_OPEN_EDIT), 0);
  EXPECT_EQ(read_file(path), before);
  EXPECT_EQ(std::distance(fs::directory_iterator("."), fs::directory_iterator()), files_before);
  const int d = CE_Open(path.c_str(), CE_OPEN_READ);
  EXPECT_GT(d, 0);
  EXPECT_EQ(CE_Close(d), 1);
}

TEST_F(Dwg12Test, HeaderChecksRefuseBrokenDrawings) {
  struct Case {
    const char* what;
    size_t offset;
    std::string bytes;
  };
  const Case cases[] = {
      {"layer count -1", 0x36 + 2, le16(-1)},
      {"style table beyond 50,000,000", 0x40 + 6, le32(60000000)},
      {"layer record of 501 bytes", 0x36, le16(501)},
      {"entity section beyond the file", 0x18, le32(0x7FFFFFF)},
      {"block section beyond the file", 0x20, le32(0x100000)},
      {"layer table beyond the file", 0x36 + 2, le16(5000)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Drawing drawing = with_version("AC1009");
    drawing.blocks = {{"B", 0, {}}};
    drawing.patches.push_back({c.offset, c.bytes});
    const std::string path = drawing.write("broken.dwg");
    EXPECT_EQ(CE_Open(path.c_str(), CE_OPEN_READ), 0);
  }
  const std::string cut = test_path("cut.dwg");
  write_file(cut, with_version("AC1009").bytes().substr(0, 0x600));
  EXPECT_EQ(CE_Open(cut.c_str(), CE_OPEN_READ), 0);
}

// Header values by release: R10 has a view twist and 3D extents but neither
// handles nor TILEMODE, and no APPID table where R11 has one.
TEST_F(Dwg12Test, HeaderValuesByRelease) {
  struct Case {
    const char* version;
    double viewtwist;
    int tilemode;
    int handling;
    int appids;
    double extmin_z;
  };
  const Case cases[] = {
      {"AC1006", 0.5, 1, 0, 0, -3.0},
      {"AC1009", 0.0, 0, 1, 0, -3.0},
      {"AC1004", 0.0, 1, 0, 0, 0.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.version);
    Drawing drawing = with_version(c.version);
    drawing.patches = {{0x251, f64(0.5)},
                       {0x4EC, le16(1)},
                       {0x631, std::string(1, '\0')},
                       {0x88, f64(-3.0)}};
    if (std::string(c.version) == "AC1006")  // entity bytes where R11 keeps its APPID table
      drawing.patches.push_back({0x512, le16(1026) + le16(24) + le16(0) + le32(0)});
    const int d = open(drawing);
    if (!d) continue;
    double twist = -1;
    int32_t tilemode = -1, handling = -1, acadver = 0;
    CE_Point extmin;
    EXPECT_EQ(CE_GetHeaderVar(d, "VIEWTWIST", &twist), 1);
    CE_GetHeaderVar(d, "TILEMODE", &tilemode);
    CE_GetHeaderVar(d, "HANDLING", &handling);
    CE_GetHeaderVar(d, "EXTMIN", &extmin);
    CE_GetHeaderVar(d, "ACADVER", &acadver);
    EXPECT_EQ(twist, c.viewtwist);
    EXPECT_EQ(tilemode, c.tilemode);
    EXPECT_EQ(handling, c.handling);
    EXPECT_EQ(extmin.z, c.extmin_z);
    EXPECT_EQ(CE_GetNumTableEntries(d, CE_TABLE_APPID), c.appids);
    EXPECT_EQ(walk(d).size(), 1u);
    CE_Close(d);
  }
}

// One entity followed by a POINT: the fields of the record, and the stream
// standing at the POINT afterwards.
TEST_F(Dwg12Test, EntityFieldsByRelease) {
  struct Case {
    const char* what;
    const char* version;
    Entity entity;
    std::function<void(const CE_Entity&)> check;
  };
  const std::vector<Case> cases = {
      {"colour 0 is BYBLOCK, linetype 255 too", "AC1009",
       Entity{1, 0x03, 0, 0, std::string(1, '\0') + le16(0x1FF) + pt3(1, 2, 3) + pt3(4, 5, 6)},
       [](const CE_Entity& e) {
         EXPECT_EQ(e.color, -2);
         EXPECT_EQ(e.linetype, -2);
       }},
      {"without colour and linetype: BYLAYER", "AC1009",
       Entity{1, 0, 0, 0, pt3(1, 2, 3) + pt3(4, 5, 6)},
       [](const CE_Entity& e) {
         EXPECT_EQ(e.color, -1);
         EXPECT_EQ(e.linetype, -1);
         EXPECT_EQ(e.u.line.to.z, 6);
       }},
      {"R12 LINE with the elevation bit has no z", "AC1009",
       Entity{1, 0x04, 0, 0, pt2(1, 2) + pt2(4, 5)},
       [](const CE_Entity& e) {
         EXPECT_EQ(e.u.line.from.z, 0);
         EXPECT_EQ(e.u.line.to.x, 4);
       }},
      {"R9 LINE takes z from its elevation and ignores option bit 0", "AC1004",
       Entity{1, 0x04, 0, 1, f64(7) + pt2(1, 2) + pt2(4, 5)},
       [](const CE_Entity& e) {
         EXPECT_EQ(e.u.line.from.z, 7);
         EXPECT_EQ(e.u.line.to.z, 7);
         EXPECT_EQ(e.extrusion.z, 1);
       }},
      {"TEXT style 36 becomes style 0", "AC1009",
       text_entity("abc", 8, std::string(1, '\x24')),
       [](const CE_Entity& e) {
         EXPECT_EQ(e.u.text.style, 0);
         EXPECT_STREQ(e.u.text.text, "abc");
       }},
      {"POLYLINE curve type only with a mesh count", "AC1009",
       Entity{19, 0x80, 0, 0x101, std::string(1, '\x10') + std::string(1, '\x06')},
       [](const CE_Entity& e) {
         EXPECT_EQ(e.u.polyline.flags, 16);
         EXPECT_EQ(e.u.polyline.curve_type, 0);
       }},
      {"polyface indices stop at the first 0", "AC1009",
       Entity{20, 0, 0, (1 << 14) | (0xF << 5) | 8, std::string(1, '\x80') + le16(3) + le16(4) + le16(0)},
       [](const CE_Entity& e) {
         EXPECT_EQ(e.u.vertex.face[0], 3);
         EXPECT_EQ(e.u.vertex.face[1], 4);
         EXPECT_EQ(e.u.vertex.face[2], 0);
         EXPECT_EQ(e.u.vertex.face[3], 0);
         EXPECT_EQ(e.u.vertex.flags, 128);
       }},
      {"R9 DIMENSION points are plane points", "AC1004",
       Entity{23, 0, 0, 0x18, le16(0) + pt2(1, 2) + pt2(3, 4) + pt2(5, 6) + pt2(7, 8)},
       [](const CE_Entity& e) {
         EXPECT_EQ(e.u.dimension.pDef1.x, 5);
         EXPECT_EQ(e.u.dimension.pDef1.y, 6);
         EXPECT_EQ(e.u.dimension.pDef2.x, 7);
         EXPECT_EQ(e.u.dimension.pDef2.y, 8);
       }},
      {"R12 DIMENSION points are 3D", "AC1009",
       Entity{23, 0, 0, 0x08, le16(0) + pt3(1, 2, 0) + pt2(3, 4) + pt3(5, 6, 9)},
       [](const CE_Entity& e) { EXPECT_EQ(e.u.dimension.pDef1.z, 9); }},
      {"a deleted entity is returned with its flag", "AC1009",
       Entity{3, 0, 0, 0, pt2(1, 1) + f64(2), true},
       [](const CE_Entity& e) {
         EXPECT_EQ(e.flags & CE_FLAG_DELETED, CE_FLAG_DELETED);
         EXPECT_EQ(e.u.circle.radius_x, 2);
       }},
      {"3DLINE is a record of type 0", "AC1009",
       Entity{21, 0, 0, 0, pt3(1, 2, 3) + pt3(4, 5, 6)},
       [](const CE_Entity& e) { EXPECT_EQ(e.type, 0); }},
      {"a record longer than the read buffer", "AC1009",
       Entity{19, 0x80, 0, 0, std::string(1500, '\0')},
       [](const CE_Entity& e) { EXPECT_EQ(e.type, CE_ENT_POLYLINE); }},
      {"handle bytes most significant first", "AC1009",
       Entity{2, 0x20, 0, 0, std::string("\x02\x01\x2A", 3) + pt3(1, 2, 3)},
       [](const CE_Entity& e) {
         EXPECT_EQ(e.handle[0], 0x012Au);
         EXPECT_EQ(e.handle[1], 0u);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Drawing drawing = with_version(c.version);
    drawing.blocks = {{"B", 0, {}}};
    drawing.entities = {c.entity, point_entity(8, 9, std::string(c.version) >= "AC1006")};
    const int d = open(drawing);
    if (!d) continue;
    const auto records = walk(d);
    ASSERT_EQ(records.size(), 2u);
    c.check(records[0]);
    EXPECT_EQ(records[1].type, CE_ENT_POINT);
    EXPECT_EQ(records[1].u.point.point.x, 8);
    CE_Close(d);
  }
}

// Indexes and lengths from the file that do not fit their table or their
// record fail the entity; the stream goes on behind it.
// An index that names no table entry is given as the record holds it; a
// record whose fields run past its bytes is passed over. The walk goes on.
TEST_F(Dwg12Test, BadIndexesAreGivenAndUndecodableRecordsPassedOver) {
  struct Case {
    const char* what;
    Entity entity;
    int type;   // of the record given first, 0 when it is passed over
    int index;  // the style or block index it gives
  };
  const Case cases[] = {
      {"TEXT style beyond the STYLE table", text_entity("x", 8, std::string(1, '\x05')), CE_ENT_TEXT, 5},
      {"INSERT of a block beyond the BLOCK table", insert_entity(7, false), CE_ENT_INSERT, 7},
      {"DIMENSION of a block beyond the BLOCK table",
       Entity{23, 0, 0, 0, le16(9) + pt3(1, 2, 0) + pt2(3, 4)}, CE_ENT_DIMENSION, 9},
      {"SHAPE style beyond the STYLE table",
       Entity{4, 0, 0, 0, pt2(1, 2) + f64(1) + std::string(1, '\x05') + std::string(1, '\x09')},
       CE_ENT_SHAPE, 9},
      {"text longer than its record", Entity{7, 0, 0, 0, pt2(1, 2) + f64(1) + le16(0x7FFF) + "abc"}, 0, 0},
      {"handle longer than its record", Entity{2, 0x20, 0, 0, std::string("\xF0\x01", 2)}, 0, 0},
      {"extended data longer than its record",
       Entity{2, 0x40, 0, 0, std::string(1, '\x02') + le16(900) + pt3(1, 2, 3)}, 0, 0},
      {"kind 0", Entity{0, 0, 0, 0, pt3(1, 2, 3)}, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Drawing drawing = with_version("AC1009");
    drawing.blocks = {{"B", 0, {}}};
    drawing.entities = {c.entity, point_entity(8, 9)};
    const int d = open(drawing);
    if (!d) continue;
    int32_t position = 0;
    ASSERT_EQ(CE_GetFirstEntityPosition(d, &position), 1);
    CE_Entity e;
    if (c.type != 0) {
      ASSERT_EQ(CE_GetNextEntity(d, &e), 1);
      EXPECT_EQ(e.type, c.type);
      EXPECT_EQ(e.position, position);
      switch (c.type) {
        case CE_ENT_TEXT: EXPECT_EQ(e.u.text.style, c.index); break;
        case CE_ENT_INSERT: EXPECT_EQ(e.u.insert.block, c.index); break;
        case CE_ENT_DIMENSION: EXPECT_EQ(e.u.dimension.block, c.index); break;
        case CE_ENT_SHAPE: EXPECT_EQ(e.u.shape.style, c.index); break;
        default: break;
      }
    } else {
      // Read at its own position it cannot be given.
      EXPECT_EQ(CE_GetEntityByPosition(d, position, &e), 0);
      ASSERT_EQ(CE_SetEntityPosition(d, position), 1);
    }
    ASSERT_EQ(CE_GetNextEntity(d, &e), 1);
    EXPECT_EQ(e.type, CE_ENT_POINT);
    EXPECT_EQ(CE_GetNextEntity(d, &e), 0);
    CE_Close(d);
  }
}

// Jump entities: the entity at the target stands in the jump's place and the
// walk goes on behind the jump.
TEST_F(Dwg12Test, JumpEntitiesAreFollowed) {
  enum Target { kExtras, kBlocks, kAbsolute, kItself };
  for (Target target : {kExtras, kBlocks, kAbsolute, kItself}) {
    SCOPED_TRACE(target);
    Drawing drawing = with_version("AC1004");
    drawing.extras = {Entity{3, 0, 0, 0, pt2(5, 6) + f64(2)}};
    // The target is the first word behind the head, where other records keep
    // their layer and option word.
    drawing.entities = {Entity{18, 0, 0, 0, ""}, point_entity(8, 9, false)};
    drawing.bytes();  // lays the file out
    int64_t word = 0;
    switch (target) {
      case kExtras: word = 0x80000000LL; break;
      case kBlocks: word = 0x40000000LL | (drawing.extras_start - drawing.blocks_start); break;
      case kAbsolute: word = drawing.extras_start; break;
      case kItself: word = drawing.entities_start; break;
    }
    drawing.entities[0].layer = static_cast<int>(word & 0xFFFF);
    drawing.entities[0].option = static_cast<int>((word >> 16) & 0xFFFF);
    const int d = open(drawing);
    if (!d) continue;
    const auto records = walk(d);
    if (target == kItself) {
      // A jump to itself leads nowhere: it is passed over.
      ASSERT_EQ(records.size(), 1u);
      EXPECT_EQ(records[0].type, CE_ENT_POINT);
    } else {
      ASSERT_EQ(records.size(), 2u);
      EXPECT_EQ(records[0].type, CE_ENT_CIRCLE);
      EXPECT_EQ(records[0].position, drawing.entities_start);
      EXPECT_EQ(records[0].u.circle.center.x, 5);
      EXPECT_EQ(records[1].type, CE_ENT_POINT);
    }
    CE_Close(d);
  }
}

namespace {

// The extended data of an R12 VIEWPORT: the "ACAD" group of "MVIEW" values,
// frozen layers given as groups of code 3.
std::string viewport_xdata(const std::vector<int>& frozen) {
  std::string values(207, '\0');
  auto put = [&](size_t at, const std::string& bytes) { values.replace(at, bytes.size(), bytes); };
  put(28 + 16, f64(1.0));  // view direction (0, 0, 1)
  put(62, f64(10.0));      // view height
  put(71, f64(100.0));     // view centre
  put(80, f64(50.0));
  std::string groups = std::string("\x01", 1) + le16(0) + std::string("\x00\x05", 2) + "MVIEW" +
                       std::string("\x02\x00\x46", 3) + values;
  for (int layer : frozen) groups += std::string(1, '\x03') + le16(layer);
  groups += std::string("\x02\x01", 2);
  return le16(static_cast<int>(groups.size())) + groups;
}

Entity viewport_entity(const std::vector<int>& frozen) {
  return Entity{24, 0x40, 0, 0,
                std::string(1, '\x02') + viewport_xdata(frozen) + pt3(1, 2, 0) + f64(4) + f64(3) +
                    std::string(1, '\x02')};
}

}  // namespace

TEST_F(Dwg12Test, ViewportsFreezeTheirLayers) {
  Drawing drawing = with_version("AC1009");
  drawing.layers = {{"0", 7}, {"A", 1}, {"B", 2}, {"C", 3}, {"D", 4}};
  drawing.entities = {viewport_entity({1, 3, 4}), viewport_entity({5})};
  drawing.viewports = {{0, 0x700}};  // the first VIEWPORT, status 0
  const int d = open(drawing);
  if (!d) return;
  int32_t position = 0;
  CE_GetFirstEntityPosition(d, &position);
  CE_Entity e;
  ASSERT_EQ(CE_GetNextEntity(d, &e), 1);
  ASSERT_EQ(e.type, CE_ENT_VIEWPORT);
  ASSERT_EQ(e.u.viewport.layer_count, 5);
  const std::vector<uint8_t> visible(e.u.viewport.layer_visible, e.u.viewport.layer_visible + 5);
  EXPECT_EQ(visible, (std::vector<uint8_t>{1, 0, 1, 0, 0}));
  EXPECT_EQ(e.u.viewport.extents[0], 95);
  EXPECT_EQ(e.u.viewport.extents[4], 55);
  EXPECT_EQ(e.u.viewport.width, 4);
  EXPECT_EQ(e.position, 0x700);
  EXPECT_EQ(e.u.viewport.status, 0);
  // Layer 5 does not exist: the second viewport freezes nothing.
  ASSERT_EQ(CE_GetNextEntity(d, &e), 1);
  ASSERT_EQ(e.type, CE_ENT_VIEWPORT);
  const std::vector<uint8_t> none(e.u.viewport.layer_visible, e.u.viewport.layer_visible + 5);
  EXPECT_EQ(none, (std::vector<uint8_t>{1, 1, 1, 1, 1}));
  CE_Close(d);
}

TEST_F(Dwg12Test, ApplicationGroupsOfExtendedData) {
  struct Case {
    const char* what;
    std::string groups;
    std::vector<std::pair<int, int>> expected;  // APPID index, bytes
  };
  const std::string app0 = std::string("\x01", 1) + le16(0);
  const std::string app1 = std::string("\x01", 1) + le16(1);
  const Case cases[] = {
      {"two applications", app0 + std::string("\x00\x03", 2) + "abc" + std::string("\x46", 1) + le16(5) +
                               app1 + std::string("\x28", 1) + f64(1.5),
       {{0, 8}, {1, 9}}},
      {"a 1001 inside a nested list starts no group",
       app1 + std::string("\x02\x00", 2) + app0 + std::string("\x02\x01", 2) + std::string("\x47", 1) + le32(7),
       {{1, 12}}},
      {"sizes of 1005, 1010 and 1071", app0 + std::string("\x05", 1) + std::string(8, 'h') +
                                           std::string("\x0A", 1) + pt3(1, 2, 3) + std::string("\x47", 1) + le32(1),
       {{0, 39}}},
      {"a point running past the end", app0 + std::string("\x0A", 1) + pt2(1, 2), {}},
      {"an unknown code", app0 + std::string("\x63", 1), {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Drawing drawing = with_version("AC1009");
    drawing.appids = {"ACAD", "OTHER"};
    drawing.entities = {Entity{2, 0x40, 0, 0,
                               std::string(1, '\x02') + le16(static_cast<int>(c.groups.size())) +
                                   c.groups + pt3(1, 2, 3)}};
    const int d = open(drawing);
    if (!d) continue;
    const auto records = walk(d);
    ASSERT_EQ(records.size(), 1u);
    const CE_Entity& e = records[0];
    EXPECT_EQ(e.xdata_size, static_cast<int>(c.groups.size()));
    ASSERT_EQ(CE_GetNumExtendedData(d, &e), static_cast<int>(c.expected.size()));
    for (size_t g = 0; g < c.expected.size(); ++g) {
      int32_t application = -1;
      EXPECT_EQ(CE_GetExtendedDataSize(d, &e, static_cast<int>(g), &application), c.expected[g].second);
      EXPECT_EQ(application, c.expected[g].first);
    }
    if (!c.expected.empty()) {
      // The bytes of the first group, behind its 1001 group.
      char buffer[64] = {};
      int32_t application = -1;
      const int n = CE_GetExtendedData(d, &e, 0, &application, buffer, sizeof buffer);
      ASSERT_EQ(n, c.expected[0].second);
      EXPECT_EQ(std::string(buffer, n), c.groups.substr(3, n));
    }
    CE_Close(d);
  }
}

// Attributes of INSERTs in the entity section and inside a block definition,
// and the owner of each ATTRIB.
TEST_F(Dwg12Test, AttributesAndTheirOwners) {
  Drawing drawing = with_version("AC1009");
  drawing.blocks = {{"INNER", 2, {}},
                    {"OUTER", 0, {insert_entity(0, true), attrib_entity("N", "nested"), seqend_entity()}}};
  drawing.entities = {attrib_entity("STRAY", "x"), insert_entity(0, true), attrib_entity("T1", "one"),
                      attrib_entity("T2", "two"), seqend_entity(), insert_entity(1, false)};
  const int d = open(drawing);
  if (!d) return;
  const auto records = walk(d);
  ASSERT_EQ(records.size(), 6u);
  const CE_Entity& stray = records[0];
  const CE_Entity& insert = records[1];
  EXPECT_EQ(CE_GetAttribOwnerPosition(d, &stray), 0);
  EXPECT_STREQ(stray.u.attrib.Set, "");
  EXPECT_STREQ(records[2].u.attrib.Set, "INNER");
  EXPECT_EQ(CE_GetAttribOwnerPosition(d, &records[3]), insert.position);

  EXPECT_EQ(CE_GetNumAttribsByPosition(d, insert.position), 2);
  EXPECT_EQ(CE_GetNumAttribsByPosition(d, records[5].position), 0);
  EXPECT_EQ(CE_GetNumAttribsByPosition(d, records[2].position), 0);  // not an INSERT
  CE_Entity a;
  ASSERT_EQ(CE_GetAttribByPosition(d, insert.position, 1, &a), 1);
  EXPECT_STREQ(a.u.attrib.tag, "T2");
  EXPECT_STREQ(a.u.attrib.value.text, "two");
  EXPECT_EQ(CE_GetAttribByPosition(d, insert.position, 2, &a), 0);

  // Inside the block OUTER: the ATTRIB belongs to the INSERT before it there,
  // not to the last INSERT of the entity section.
  ASSERT_EQ(CE_FindBlockByName(d, "OUTER"), 1);
  CE_Entity block, nested_insert, nested;
  ASSERT_EQ(CE_GetNextEntity(d, &block), 1);
  EXPECT_EQ(block.type, CE_ENT_BLOCK);
  EXPECT_STREQ(block.u.block.name, "OUTER");
  ASSERT_EQ(CE_GetNextEntity(d, &nested_insert), 1);
  ASSERT_EQ(CE_GetNextEntity(d, &nested), 1);
  ASSERT_EQ(nested.type, CE_ENT_ATTRIB);
  EXPECT_EQ(CE_GetAttribOwnerPosition(d, &nested), nested_insert.position);
  EXPECT_STREQ(nested.u.attrib.Set, "INNER");
  EXPECT_EQ(CE_GetNumAttribsByPosition(d, nested_insert.position), 1);
  CE_Close(d);
}

TEST_F(Dwg12Test, BlocksAreFoundByIndexAndName) {
  Drawing drawing = with_version("AC1009");
  drawing.blocks = {{"FIRST", 0, {point_entity(1, 1)}}, {"SECOND", 0, {point_entity(2, 2)}}};
  drawing.patches.clear();
  const int d = open(drawing);
  if (!d) return;
  CE_Entity e;
  for (int index : {1, 0}) {
    SCOPED_TRACE(index);
    ASSERT_EQ(CE_FindBlockByIndex(d, index), 1);
    ASSERT_EQ(CE_GetNextEntity(d, &e), 1);
    EXPECT_EQ(e.type, CE_ENT_BLOCK);
    EXPECT_STREQ(e.u.block.name, index ? "SECOND" : "FIRST");
    ASSERT_EQ(CE_GetNextEntity(d, &e), 1);
    EXPECT_EQ(e.u.point.point.x, index + 1);
  }
  EXPECT_EQ(CE_FindBlockByIndex(d, 2), 0);
  EXPECT_EQ(CE_FindBlockByName(d, "second"), 0);
  EXPECT_EQ(CE_FindBlockByName(d, "SECOND"), 1);
  // Walking on from one block into the next names each BLOCK by its own entry.
  ASSERT_EQ(CE_FindBlockByIndex(d, 0), 1);
  std::vector<std::string> names;
  while (CE_GetNextEntity(d, &e))
    if (e.type == CE_ENT_BLOCK) names.push_back(e.u.block.name);
  EXPECT_EQ(names, (std::vector<std::string>{"FIRST", "SECOND"}));
  CE_Close(d);
}

// Blocks whose table entries and BLOCK entities have empty names are found
// by index like any other, and by the empty name the first of them.
TEST_F(Dwg12Test, BlocksWithEmptyNamesAreFoundByIndex) {
  Drawing drawing = with_version("AC1009");
  drawing.blocks = {{"", 0, {point_entity(1, 1)}},
                    {"NAMED", 0, {point_entity(2, 2)}},
                    {"", 0, {point_entity(3, 3)}}};
  const int d = open(drawing);
  if (!d) return;
  CE_Entity e;
  for (int index = 0; index < 3; ++index) {
    SCOPED_TRACE(index);
    ASSERT_EQ(CE_FindBlockByIndex(d, index), 1);
    ASSERT_EQ(CE_GetNextEntity(d, &e), 1);
    EXPECT_EQ(e.type, CE_ENT_BLOCK);
    EXPECT_STREQ(e.u.block.name, index == 1 ? "NAMED" : "");
    ASSERT_EQ(CE_GetNextEntity(d, &e), 1);
    EXPECT_EQ(e.u.point.point.x, index + 1);
  }
  const auto* reader = dynamic_cast<const dwgacc::Dwg12Reader*>(dwgacc::ce_open_slot(d)->reader.get());
  ASSERT_NE(reader, nullptr);
  for (const dwgacc::Dwg12BlockPosition& position : reader->block_positions())
    EXPECT_EQ(position.found, 1u);
  ASSERT_EQ(CE_FindBlockByName(d, ""), 1);
  ASSERT_EQ(CE_GetNextEntity(d, &e), 1);
  ASSERT_EQ(CE_GetNextEntity(d, &e), 1);
  EXPECT_EQ(e.u.point.point.x, 1);
  CE_Close(d);
}

// Files named inside a drawing are looked for beside the drawing and along
// the configured paths only.
TEST_F(Dwg12Test, NamedFilesAreFoundOnlyBesideTheDrawingAndOnSearchPaths) {
  const fs::path root = fs::absolute(test_path("tree"));
  fs::remove_all(root);
  for (const char* dir : {"drawing/sub", "other", "search"}) fs::create_directories(root / dir);
  for (const char* file : {"drawing/sub/P1.dwg", "other/P2.dwg", "search/P3.dwg", "drawing/P5.dwg",
                           "drawing/sub/P6.dwg", "drawing/font.shx", "other/far.shx"})
    std::ofstream(root / file) << "x";
  std::ofstream("P4.dwg") << "x";  // in the working folder only
  const std::string drawing = (root / "drawing" / "d.dwg").string();
  const std::vector<std::string> search = {(root / "search").string()};
  struct Case {
    std::string stored;
    std::string found;  // relative to root; empty: nothing
  };
  const Case cases[] = {
      {"sub\\P1", "drawing/sub/P1.dwg"},
      {"sub/P1.dwg", "drawing/sub/P1.dwg"},
      {"../other/P2", ""},
      {(root / "other" / "P2.dwg").string(), ""},
      {"P3", "search/P3.dwg"},
      {"P4", ""},
      {"C:\\anywhere\\P5", "drawing/P5.dwg"},
      {"../drawing/sub/P6", ""},  // climbing out is refused even when it comes back
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored);
    std::string found;
    const bool ok = dwgacc::ce_find_named_file(c.stored, {"", ".dwg"}, drawing, search, &found);
    EXPECT_EQ(ok, !c.found.empty());
    EXPECT_EQ(found, c.found.empty() ? "" : (root / c.found).lexically_normal().generic_string());
  }

  // Through the tables: an external reference and a font.
  const std::string options = fs::absolute(test_path("options.ini")).string();
  std::ofstream(options) << "[Options]\nXREFPATHS=" << (root / "search").string() << "\n";
  ASSERT_EQ(CE_LoadLibrary(nullptr, options.c_str(), 0), 1);
  Drawing d12 = with_version("AC1009");
  d12.blocks = {{"sub/P1", 4, {}}, {"../other/P2", 4, {}}, {"P3", 4, {}}};
  d12.styles = {{"STANDARD", "font", 0}, {"OTHER", "../other/far", 0}};
  const std::string path = drawing;
  write_file(path, d12.bytes());
  const int d = CE_Open(path.c_str(), CE_OPEN_READ);
  ASSERT_GT(d, 0);
  CE_TableEntry entry;
  const char* expected_xrefs[] = {"drawing/sub/P1.dwg", nullptr, "search/P3.dwg"};
  for (int i = 0; i < 3; ++i) {
    ASSERT_EQ(CE_GetTableEntryByIndex(d, CE_TABLE_BLOCK, i, &entry), 1);
    EXPECT_EQ(std::string(entry.u.block.xref_path),
              expected_xrefs[i] ? (root / expected_xrefs[i]).generic_string() : "P2.dwg");
  }
  ASSERT_EQ(CE_GetTableEntryByIndex(d, CE_TABLE_STYLE, 0, &entry), 1);
  EXPECT_EQ(std::string(entry.u.style.font), (root / "drawing/font.shx").generic_string());
  ASSERT_EQ(CE_GetTableEntryByIndex(d, CE_TABLE_STYLE, 1, &entry), 1);
  EXPECT_STREQ(entry.u.style.font, "../other/far");
  CE_Close(d);
}

// The block position index of an open drawing: one entry per block in
// definition order; a block whose offset does not lead to its BLOCK entity
// is marked as not found and keeps the offset of its table record.
TEST_F(Dwg12Test, BlockPositionIndexMarksBlocksTheFindCannotReach) {
  Drawing drawing = with_version("AC1009");
  drawing.blocks = {{"FIRST", 0, {point_entity(1, 1)}}, {"SECOND", 0, {point_entity(2, 2)}}};
  drawing.bytes();
  // The second BLOCK record points at the POINT inside the first block.
  const int64_t point_offset = Entity{12, 0, 0, 4, pt2(0, 0) + str16("FIRST")}.bytes().size();
  const int64_t second_record = drawing.block_table + 45;
  drawing.patches.push_back({static_cast<size_t>(second_record + 0x23), le32(point_offset)});
  const int d = open(drawing);
  if (!d) return;
  const auto* reader = dynamic_cast<const dwgacc::Dwg12Reader*>(dwgacc::ce_open_slot(d)->reader.get());
  ASSERT_NE(reader, nullptr);
  const auto& positions = reader->block_positions();
  ASSERT_EQ(positions.size(), 2u);
  EXPECT_EQ(positions[0].start, 0u);
  EXPECT_EQ(positions[0].found, 1u);
  EXPECT_EQ(positions[1].start, static_cast<uint32_t>(point_offset));
  EXPECT_EQ(positions[1].found, 0u);
  EXPECT_EQ(CE_FindBlockByIndex(d, 1), 0);
  CE_Close(d);
}

// Table records lie two bytes later from R11 on; a negative layer colour
// means the layer is off; style width factors outside 0.001 to 1,000,000
// become 1.
TEST_F(Dwg12Test, TableRecordsByRelease) {
  for (const char* version : {"AC1006", "AC1009"}) {
    SCOPED_TRACE(version);
    Drawing drawing = with_version(version);
    drawing.layers = {{"0", 7}, {"OFF", -5}};
    drawing.styles = {{"A", "txt", 0, 0.0}, {"B", "txt", 0, 2000000.0}, {"C", "txt", 0, 0.001}};
    const int d = open(drawing);
    if (!d) continue;
    CE_TableEntry entry;
    ASSERT_EQ(CE_GetTableEntryByName(d, CE_TABLE_LAYER, "off", &entry), 1);
    EXPECT_EQ(entry.u.layer.color, -5);
    EXPECT_EQ(CE_IsLayerOn(d, &entry, 0), 0);
    ASSERT_EQ(CE_GetTableEntryByIndex(d, CE_TABLE_LAYER, 0, &entry), 1);
    EXPECT_EQ(entry.u.layer.color, 7);
    const double widths[] = {1.0, 1.0, 0.001};
    for (int i = 0; i < 3; ++i) {
      ASSERT_EQ(CE_GetTableEntryByIndex(d, CE_TABLE_STYLE, i, &entry), 1);
      EXPECT_EQ(entry.u.style.width_factor, widths[i]);
    }
    CE_Close(d);
  }
}
