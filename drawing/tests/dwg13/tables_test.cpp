// Table objects of R13-R2000 drawings, built in memory.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "base/library.h"
#include "bit_writer.h"
#include "objects_fixture.h"
#include "dwg13/common.h"
#include "dwg13/file.h"
#include "dwg13/objects.h"
#include "dwg13/tables.h"

using namespace dwgacc;
using namespace dwgacc::dwg13;
using dwg13test::BitWriter;
using dwg13test::object15;
using dwg13test::Objects;

namespace {

// A LAYER object of R2000 with the state value and colour given.
std::vector<uint8_t> layer15(uint64_t handle, int state, int colour, uint64_t ltype) {
  BitWriter data;
  data.BL(0);          // reactors
  data.T("WALLS");
  data.pattern("1");   // referenced
  data.BS(0);          // xref index
  data.pattern("0");   // xref dependent
  data.BS(state);
  data.BS(colour);
  BitWriter handles;
  handles.H(4, 2);     // parent: the LAYER control
  handles.H(3, 0);     // extension dictionary
  handles.H(5, 0);     // xref block
  handles.H(5, 0);     // plot style
  handles.H(5, ltype);
  return object15(51, handle, data, handles);
}

}  // namespace

TEST(Dwg13Tables, LayerStatesKeepOffAndLockedApart) {
  struct Case {
    int state;
    int flags;
    int colour;
    int lineweight;
  };
  const Case cases[] = {
      {0, 64, 5, 0},
      {1, 64 | 1, 5, 0},          // frozen
      {2, 64, -5, 0},             // off: the colour goes negative, no flag
      {4, 64 | 2, 5, 0},          // frozen in new viewports
      {8, 64 | 4, 5, 0},          // locked
      {1 | 2 | 8, 64 | 1 | 4, -5, 0},
      {0x02A8, 64 | 4, 5, 21},    // locked, lineweight 21
  };
  for (const Case& k : cases) {
    Objects o;
    ASSERT_TRUE(o.r->layers.allocate(1));
    ASSERT_EQ(o.read(o.add(layer15(0x10, k.state, 5, 0x16))), 1);
    const LayerRecord& l = o.r->layers.records[0];
    EXPECT_STREQ(l.name, "WALLS");
    EXPECT_EQ(l.flags, k.flags) << k.state;
    EXPECT_EQ(l.colour, k.colour) << k.state;
    EXPECT_EQ(l.lineweight, k.lineweight) << k.state;
    EXPECT_EQ(handle_value(l.ltype), 0x16u);
  }
}

TEST(Dwg13Tables, LayerEntriesReportFrozenLockedAndOffThroughTheirOwnFields) {
  Objects o;
  ASSERT_TRUE(o.r->layers.allocate(2));
  ASSERT_EQ(o.read(o.add(layer15(0x10, 2, 3, 0x16))), 1);  // off
  ASSERT_EQ(o.read(o.add(layer15(0x11, 8, 3, 0x16))), 1);  // locked
  Slot slot;
  ASSERT_EQ(dwg13_build_table_entries(*o.r, slot), 1);
  const CE_TableEntry& off = slot.tables[CE_TABLE_LAYER].entries[0];
  const CE_TableEntry& locked = slot.tables[CE_TABLE_LAYER].entries[1];
  EXPECT_LT(off.u.layer.color, 0);
  EXPECT_EQ(off.u.layer.flags & 4, 0);
  EXPECT_GT(locked.u.layer.color, 0);
  EXPECT_EQ(locked.u.layer.flags & 4, 4);
}

TEST(Dwg13Tables, ALayerWhoseLinetypeLiesBeyondTheHandleSeedFails) {
  Objects o;
  ASSERT_TRUE(o.r->layers.allocate(1));
  EXPECT_EQ(o.read(o.add(layer15(0x10, 0, 7, 0x2000))), 0);
}

TEST(Dwg13Tables, ControlObjectsWithReactorsAndSpecialLinetypes) {
  Objects o;
  o.r->handles.bylayer_ltype = make_handle(0x14);
  o.r->handles.byblock_ltype = make_handle(0x15);
  BitWriter data;
  data.BL(2);  // reactors
  data.BS(2);  // entries besides BYBLOCK and BYLAYER
  BitWriter handles;
  handles.H(4, 0);
  handles.H(4, 0x70);
  handles.H(4, 0x71);
  handles.H(3, 0);
  for (uint64_t h : {0x14, 0x16, 0x17, 0x15}) handles.H(2, h);
  ASSERT_EQ(o.read(o.add(object15(56, 5, data, handles))), 1);
  ASSERT_EQ(o.r->ltypes.count, 4);
  const uint64_t expected[] = {0x16, 0x17, 0x15, 0x14};  // kept ones, then BYBLOCK, BYLAYER
  for (int i = 0; i < 4; ++i) EXPECT_EQ(handle_value(o.r->ltypes.records[i].handle), expected[i]);

  // A linetype object named ByLayer in any letter case takes no record.
  BitWriter lt;
  lt.BL(0);
  lt.T("ByLayer");
  BitWriter none;
  ASSERT_EQ(o.read(o.add(object15(57, 0x14, lt, none))), 1);
  EXPECT_EQ(o.r->ltypes.decoded, 0);
}

TEST(Dwg13Tables, ABlockHeaderOwnedByAnotherObjectFails) {
  for (uint64_t owner : {0x1, 0x9}) {
    Objects o;
    o.r->handles.block_control = make_handle(1);
    ASSERT_TRUE(o.r->blocks.allocate(1));
    BitWriter data;
    data.BL(0);
    data.T("DOOR");
    data.pattern("1");
    data.BS(0);
    data.pattern("0 0 1 0 0 0");  // not dependent, anonymous 0, attributes 1, xref 0, overlaid, loaded
    data.BD(0);
    data.BD(0);
    data.BD(0);
    data.T("");
    data.RC(0);  // end of the insert counts
    data.T("");
    data.BL(0);  // preview
    BitWriter handles;
    handles.H(4, owner);
    handles.H(3, 0);
    handles.H(5, 0);
    handles.H(3, 0x40);
    handles.H(4, 0x41);
    handles.H(4, 0x42);
    handles.H(3, 0x43);
    const int result = o.read(o.add(object15(49, 0x30, data, handles)));
    EXPECT_EQ(result, owner == 1 ? 1 : 0);
    if (result) {
      const BlockRecord& b = o.r->blocks.records[0];
      EXPECT_STREQ(b.name, "DOOR");
      EXPECT_EQ(b.flags, 64 | 2);
      EXPECT_EQ(handle_value(b.first_entity), 0x41u);
      EXPECT_EQ(handle_value(b.endblk_entity), 0x43u);
    }
  }
}

TEST(Dwg13Tables, ObjectHeadsRefuseExtendedDataBeyondTheObject) {
  for (int size : {3, 400, -2}) {
    Objects o;
    BitWriter w;
    w.BS(51);
    w.RL(200);
    w.H(0, 0x10);
    w.BS(size);
    w.H(5, 0x12);
    for (int i = 0; i < 3; ++i) w.RC(0x11);
    w.BS(0);
    std::vector<uint8_t> body = w.bytes();
    std::vector<uint8_t> object = {static_cast<uint8_t>(body.size()), 0};
    object.insert(object.end(), body.begin(), body.end());
    object.insert(object.end(), 64, 0);
    const int64_t at = o.add(object);
    ObjectHeader head;
    const int bits = dwg15_read_object_header(*o.r, at, head);
    if (size == 3) {
      EXPECT_GT(bits, 0);
      EXPECT_EQ(head.eed_size, 3);
    } else {
      EXPECT_EQ(bits, -1) << size;
    }
  }
}

TEST(Dwg13Tables, HandleReferencesResolveAgainstTheTables) {
  Objects o;
  ASSERT_TRUE(o.r->layers.allocate(2));
  o.r->layers.records[0].handle = make_handle(0x10);
  o.r->layers.records[1].handle = make_handle(0x11);
  o.r->handles.bylayer_ltype = make_handle(0x14);
  BitWriter w;
  w.H(4, 0x11);  // a soft pointer: passed over
  w.H(5, 0x99);  // names no layer: passed over
  w.H(5, 0x11);
  w.H(5, 0x14);
  w.RC(0);
  std::vector<uint8_t> bytes = w.bytes();
  BitWindow window;
  window.attach({bytes.data(), static_cast<int64_t>(bytes.size())});
  window.load(0, static_cast<int64_t>(bytes.size()), 0);
  BitCursor c(window);
  int16_t index = 0;
  EXPECT_EQ(dwg13_read_handle_ref(*o.r, &index, c, 1000, kLayerTable), 16 * 3);
  EXPECT_EQ(index, 1);
  EXPECT_EQ(c.pos, 0);  // the cursor does not move
  EXPECT_EQ(dwg13_read_handle_ref(*o.r, &index, c, 1, kLayerTable), -1);
  EXPECT_EQ(index, -1);
  BitCursor at_ltype(window, 48);
  EXPECT_EQ(dwg13_read_handle_ref(*o.r, &index, at_ltype, 1, kLtypeTable), 16);
  EXPECT_EQ(index, -1);  // BYLAYER
}

TEST(Dwg13Tables, HeadsOfTheObjectSectionMarkTheirFirstExtendedDataGroup) {
  Objects o;
  BitWriter w;
  w.BS(77);
  w.RL(400);
  w.H(0, 0x2A);
  const size_t before_eed = w.size() + 16;
  w.BS(3);
  w.H(5, 0x12);
  for (int i = 0; i < 3; ++i) w.RC(0xEE);
  w.BS(4);
  w.H(5, 0x12);
  for (int i = 0; i < 4; ++i) w.RC(0xEE);
  w.BS(0);
  const size_t after_eed = w.size() + 16;
  w.RC(0x5A);
  std::vector<uint8_t> body = w.bytes();
  std::vector<uint8_t> object = {static_cast<uint8_t>(body.size()), 0};
  object.insert(object.end(), body.begin(), body.end());
  object.insert(object.end(), {0, 0});
  const int64_t at = o.add(object);
  int64_t offset = at, remaining = 0;
  int bit = 0, head_bits = 0;
  ObjectHeader head;
  ASSERT_EQ(dwg16_read_object_header(*o.r, offset, head, remaining, bit, &head_bits), 1);
  EXPECT_EQ(head.object_type, 77);
  EXPECT_EQ(head.data_bits, 400);
  EXPECT_EQ(handle_value(head.object_handle), 0x2Au);
  EXPECT_EQ(head.eed_size, 3);
  EXPECT_EQ(head.eed_offset, at + static_cast<int64_t>(before_eed + 10) / 8);
  EXPECT_EQ(head.eed_bit, static_cast<int>((before_eed + 10) % 8));
  EXPECT_EQ(offset * 8 + bit, at * 8 + static_cast<int64_t>(after_eed));
  EXPECT_EQ(head_bits, static_cast<int>(after_eed) - 16);
  EXPECT_EQ(remaining, static_cast<int64_t>(body.size()) + 4 - static_cast<int64_t>(before_eed + 10) / 8);
}
