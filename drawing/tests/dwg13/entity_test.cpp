// Common entity data, handle references and the entity dispatch.
#include <gtest/gtest.h>

#include <cstring>

#include "baseio.h"
#include "bit_writer.h"
#include "dwg13/common.h"
#include "dwg13/dispatch.h"
#include "objects_fixture.h"

using namespace dwgacc;
using namespace dwgacc::dwg13;
using dwg13test::BitWriter;
using dwg13test::object13;
using dwg13test::object15;
using dwg13test::Objects;

namespace {

// The common entity data of an R2000+ entity with the colour written by colour.
template <class F>
BitWriter common15(F colour, double ltscale = 2.0, int plot = 0, int lineweight = 5) {
  BitWriter w;
  colour(w);
  w.BD(ltscale);
  w.bits(0, 2);      // linetype BYLAYER
  w.bits(plot, 2);
  w.BS(1);           // invisible
  w.RC(lineweight);
  return w;
}

// Reads the common entity data of the bits with a reader of the version.
EntityParseBuffer read_common15(int version, const BitWriter& w, EntityMode* mode = nullptr) {
  Objects o(version);
  o.r->is_r2007 = version == kAC1021;
  std::vector<uint8_t> bytes = w.bytes();
  bytes.resize(bytes.size() + 16);
  o.add(bytes);
  BitCursor c(o.r->window);
  o.r->window.load(16, static_cast<int64_t>(bytes.size()), 0);
  EntityMode m;
  dwg15_read_common_entity_data(*o.r, c, m);
  if (mode) *mode = m;
  return o.r->ent();
}

// An R2000 entity of the type in model space on the layer handle, with
// previous and next references.
std::vector<uint8_t> entity15(int type, uint64_t handle, uint64_t layer) {
  BitWriter data;
  data.B(0);           // no graphics
  data.bits(2, 2);     // model space
  data.BS(0);          // reactors
  data.B(0);           // links stored
  data.append(common15([](BitWriter& w) { w.BS(3); }));
  data.BD(12.5);       // a field of the type
  BitWriter handles;
  handles.H(3, 0);     // extension dictionary
  handles.H(4, 0x50);  // previous
  handles.H(4, 0x52);  // next
  handles.H(5, layer);
  return object15(type, handle, data, handles);
}

ObjectData g_seen;
int recording_decoder(Dwg13Reader& r, const ObjectData& data) {
  g_seen = data;
  EntityFrame15 f;
  if (!begin_entity15(r, data, 1, f)) return 0;
  r.ent().thickness = f.oc.c.read_bitdouble();
  return end_entity15(r, data, f) ? 1 : 0;
}

}  // namespace

TEST(Dwg13Entity, CommonEntityDataOfR2000AndLater) {
  struct Case {
    int version;
    void (*colour)(BitWriter&);
    int32_t expected;
    int colour_handle;
  };
  const Case cases[] = {
      {kAC1015, [](BitWriter& w) { w.BS(256); }, -1, 0},
      {kAC1015, [](BitWriter& w) { w.BS(0); }, -2, 0},
      {kAC1015, [](BitWriter& w) { w.BS(7); }, 7, 0},
      {kAC1015, [](BitWriter& w) { w.BS(300); }, -1, 0},
      {kAC1018, [](BitWriter& w) { w.BS(7); }, static_cast<int32_t>(GetAcadRGBColor(7)), 0},
      {kAC1018, [](BitWriter& w) { w.pattern("00"); w.RS(0xC005); },
       static_cast<int32_t>(GetAcadRGBColor(5)), 1},
      {kAC1018, [](BitWriter& w) { w.pattern("00"); w.RS(0x8000); w.BL(static_cast<int32_t>(0xC2102030u)); },
       0x00302010, 0},
  };
  for (const Case& k : cases) {
    EntityMode mode;
    const EntityParseBuffer e = read_common15(k.version, common15(k.colour), &mode);
    EXPECT_EQ(e.colour, k.expected) << k.version;
    EXPECT_EQ(mode.colour_handle, k.colour_handle);
    EXPECT_EQ(e.linetype_scale, 2.0);
    EXPECT_EQ(e.invisible, 1);
  }
  auto bs7 = [](BitWriter& w) { w.BS(7); };
  EXPECT_EQ(read_common15(kAC1015, common15(bs7, 0.0)).linetype_scale, 1.0);
  EXPECT_EQ(read_common15(kAC1015, common15(bs7, 1e-13)).linetype_scale, 1.0);
  EXPECT_EQ(read_common15(kAC1015, common15(bs7, 2.0, 0, 40)).lineweight, 29);
  EntityMode mode;
  read_common15(kAC1015, common15(bs7, 2.0, 2), &mode);
  EXPECT_EQ(mode.plot_flags, 1);  // BYBLOCK
  read_common15(kAC1015, common15(bs7, 2.0, 1), &mode);
  EXPECT_EQ(mode.plot_flags, 0);  // BYLAYER

  // R2007 drawings have ten more bits before the invisibility.
  BitWriter r2007;
  r2007.BS(7);
  r2007.BD(1.0);
  r2007.bits(0, 4);
  r2007.bits(0x3FF, 10);
  r2007.BS(1);
  r2007.RC(3);
  const EntityParseBuffer e = read_common15(kAC1021, r2007);
  EXPECT_EQ(e.invisible, 1);
  EXPECT_EQ(e.lineweight, 3);
}

TEST(Dwg13Entity, DispatchRoutesTypesAndMovesToTheNextObject) {
  Objects o;
  ASSERT_TRUE(o.r->layers.allocate(1));
  o.r->layers.records[0].handle = make_handle(0x10);
  const int64_t first = o.add(entity15(43, 0x60, 0x10));
  const int64_t second = o.add(entity15(9, 0x61, 0x10));
  const int64_t third = o.add(entity15(51, 0x62, 0x10));
  o.add(std::vector<uint8_t>(8, 0));

  register_entity_decoder(Layout::kR2000, 43, recording_decoder, 7);
  o.r->object_position = first;
  o.r->ent().in_paper_space = 1;
  EXPECT_EQ(dwg15_read_entity(*o.r), 1);
  register_entity_decoder(Layout::kR2000, 43, nullptr);
  EXPECT_EQ(g_seen.variant, 7);
  EXPECT_EQ(o.r->object_position, second);
  const EntityParseBuffer& e = o.r->ent();
  EXPECT_EQ(e.entity_kind, 1);
  EXPECT_EQ(e.thickness, 12.5);
  EXPECT_EQ(e.colour, 3);
  EXPECT_EQ(e.layer_index, 0);
  EXPECT_EQ(e.in_paper_space, 0);
  EXPECT_EQ(handle_value(e.prev_entity_handle), 0x50u);
  EXPECT_EQ(e.prev_handle_code, 0x40);
  EXPECT_EQ(handle_value(e.next_entity_handle), 0x52u);

  // A type without a decoder is passed over by the generic decoder.
  EXPECT_EQ(dwg15_read_entity(*o.r), 1);
  EXPECT_EQ(o.r->ent().entity_kind, 0);
  EXPECT_EQ(o.r->ent().colour, 3);
  EXPECT_EQ(o.r->object_position, third);
  // A table entry met on the walk only gets its kind.
  EXPECT_EQ(dwg15_read_entity(*o.r), 1);
  EXPECT_EQ(o.r->ent().entity_kind, 41);

  // ACIS output: only REGION, 3DSOLID and BODY give their head, nothing moves.
  Objects acis;
  const int64_t solid = acis.add(entity15(38, 0x70, 0x10));
  const int64_t line = acis.add(entity15(19, 0x71, 0x10));
  acis.r->acis_output_mode = true;
  acis.r->object_position = solid;
  EXPECT_GT(dwg15_read_entity(*acis.r), 0);
  EXPECT_EQ(acis.r->object_position, solid);
  acis.r->object_position = line;
  EXPECT_EQ(dwg15_read_entity(*acis.r), 0);
}

TEST(Dwg13Entity, PresetsKeepWhatOwnedEntitiesInherit) {
  Objects o;
  EntityParseBuffer& e = o.r->ent();
  struct Case {
    int type;
    Layout layout;
    bool keeps_space;
    bool keeps_elevation;
  };
  const Case cases[] = {
      {2, Layout::kR2000, true, false},   // ATTRIB
      {6, Layout::kR2000, true, true},    // SEQEND
      {11, Layout::kR2000, false, true},  // VERTEX_3D
      {11, Layout::kR13, true, true},
      {14, Layout::kR13, false, true},    // polyface face
      {8, Layout::kR2000, false, false},  // MINSERT
      {19, Layout::kR2000, false, false}, // LINE
  };
  for (const Case& k : cases) {
    e.in_paper_space = 1;
    e.elevation = 4.0;
    e.thickness = 3.0;
    e.colour = 5;
    preset_entity(*o.r, k.type, k.layout);
    EXPECT_EQ(e.in_paper_space, k.keeps_space ? 1 : 0) << k.type;
    EXPECT_EQ(e.elevation, k.keeps_elevation ? 4.0 : 0.0) << k.type;
    EXPECT_EQ(e.thickness, 0.0);
    EXPECT_EQ(e.colour, -1);
    EXPECT_EQ(e.point_x[4], 1.0);
    EXPECT_EQ(e.start_width, -1.0);
  }
}

TEST(Dwg13Entity, R13CommonDataWithReactors) {
  Objects o(kAC1014);
  ASSERT_TRUE(o.r->layers.allocate(2));
  o.r->layers.records[1].handle = make_handle(0x11);
  for (int reactors : {0, 3}) {
    BitWriter data;
    data.pattern("00");  // owner follows
    if (reactors) {
      data.pattern("01");
      data.bits(reactors, 8);
    } else {
      data.pattern("10");
    }
    data.pattern("1 0");  // linetype BYLAYER, links stored
    data.BS(256);
    data.BD(1.0);
    data.BS(0);
    BitWriter handles;
    handles.H(4, 0x30);  // owner
    for (int i = 0; i < reactors; ++i) handles.H(4, 0x90 + i);
    handles.H(3, 0);     // extension dictionary
    handles.H(5, 0x11);  // layer
    handles.H(4, 0x40);  // previous
    handles.H(4, 0x42);  // next
    const int64_t at = o.add(object13(9, 0x20, data, handles));
    o.add(std::vector<uint8_t>(8, 0));
    o.r->object_position = at;
    ASSERT_EQ(dwg13_read_entity(*o.r), 1) << reactors;
    const EntityParseBuffer& e = o.r->ent();
    EXPECT_EQ(e.colour, -1);
    EXPECT_EQ(e.layer_index, 1) << reactors;
    EXPECT_EQ(e.linetype_index, -1);
    EXPECT_EQ(handle_value(e.owner_handle), 0x30u);
    EXPECT_EQ(e.owner_handle_code, 0x40);
    EXPECT_EQ(handle_value(e.next_entity_handle), 0x42u) << reactors;
  }
  // Types the R13/R14 dispatch does not know are refused.
  BitWriter none;
  o.r->object_position = o.add(object13(120, 0x21, none, none));
  EXPECT_EQ(dwg13_read_entity(*o.r), 0);
}

TEST(Dwg13Entity, R2004NeighboursComeFromTheBlockLists) {
  Objects o(kAC1018);
  ASSERT_TRUE(o.r->blocks.allocate(3));
  o.r->block_entry_count = 1;
  BlockRecord* b = o.r->blocks.records.data();
  std::strcpy(b[0].name, "DOOR");
  b[0].owned = {make_handle(0x80), make_handle(0x81)};
  std::strcpy(b[1].name, "*Model_Space");
  b[1].handle = make_handle(0x1F);
  b[1].owned = {make_handle(0x90), make_handle(0x91), make_handle(0x92)};
  struct Case {
    uint8_t mode;
    uint64_t own;
    uint64_t prev;
    uint64_t next;
  };
  const Case cases[] = {
      {2, 0x90, 0, 0x91}, {2, 0x92, 0x91, 0}, {0, 0x81, 0x80, 0},
      {0, 0x91, 0xFF, 0xFF},  // model-space entities are not searched in mode 0
  };
  for (const Case& k : cases) {
    EntityParseBuffer& e = o.r->ent();
    e.prev_entity_handle = e.next_entity_handle = make_handle(0xFF);
    o.r->head.object_handle = make_handle(k.own);
    dwg15_find_entity_links(*o.r, k.mode);
    EXPECT_EQ(handle_value(e.prev_entity_handle), k.prev) << k.own;
    EXPECT_EQ(handle_value(e.next_entity_handle), k.next) << k.own;
  }
}
