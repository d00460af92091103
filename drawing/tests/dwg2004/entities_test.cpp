// R2004 and later entities: the colour number of the common entity data
// with its flags (a colour value, a colour book, a transparency), and the
// attributes and vertices that follow their owner without links.
#include <gtest/gtest.h>

#include <vector>

#include "baseio.h"
#include "dwg13/bit_writer.h"
#include "dwg13/dispatch.h"
#include "dwg13/entity_fields.h"
#include "dwg13/objects_fixture.h"

using namespace dwgacc;
using namespace dwgacc::dwg13;
using dwg13test::BitWriter;
using dwg13test::object15;

namespace {

constexpr uint64_t kLayer = 0x10;

// A model-space LINE from (1, 2) to (4, 5) whose colour field is written
// by the function.
std::vector<uint8_t> line(void (*colour)(BitWriter&)) {
  BitWriter data;
  data.B(0);          // no graphics
  data.bits(2, 2);    // model space
  data.BS(0);         // reactors
  data.B(1);          // no extension dictionary
  colour(data);
  data.BD(1.0);
  data.bits(0, 2);
  data.bits(0, 2);
  data.BS(0);
  data.RC(0);
  data.B(1);
  data.RD(1);
  data.bits(3, 2);
  data.RD(4);
  data.RD(2);
  data.bits(3, 2);
  data.RD(5);
  data.B(1);
  data.B(1);
  BitWriter handles;
  handles.H(5, kLayer);
  return object15(19, 0x60, data, handles);
}

}  // namespace

TEST(Dwg2004Entities, ColourNumbersWithTheirFlags) {
  struct Case {
    const char* what;
    void (*colour)(BitWriter&);
    int32_t expected;
  } cases[] = {
      {"BYLAYER", [](BitWriter& w) { w.BS(256); }, -1},
      {"a palette index", [](BitWriter& w) { w.BS(5); }, static_cast<int32_t>(GetAcadRGBColor(5))},
      {"a colour value", [](BitWriter& w) {
         w.bits(0, 2);
         w.RS(0x8000);
         w.BL(static_cast<int32_t>(0xC2102030));
       },
       0x302010},
      {"BYLAYER with a transparency", [](BitWriter& w) {
         w.bits(0, 2);
         w.RS(0x2100);
         w.BL(0x0200003A);
       },
       -1},
      {"an index with a transparency", [](BitWriter& w) {
         w.bits(0, 2);
         w.RS(0x2005);
         w.BL(0x02000010);
       },
       static_cast<int32_t>(GetAcadRGBColor(5))},
  };
  for (const Case& c : cases) {
    dwg13test::Objects d(kAC1018);
    d.r->layers.allocate(1);
    d.r->layers.records[0].handle = make_handle(kLayer);
    d.r->object_position = d.add(line(c.colour));
    ASSERT_EQ(dwg15_read_entity(*d.r), 1) << c.what;
    const EntityParseBuffer& e = d.r->ent();
    EXPECT_EQ(e.entity_kind, RK_LINE) << c.what;
    EXPECT_EQ(e.colour, c.expected) << c.what;
    EXPECT_EQ(e.point_x[1], 4) << c.what;
    EXPECT_EQ(e.point_y[1], 5) << c.what;
    EXPECT_EQ(e.layer_index, 0) << c.what;
  }
}
