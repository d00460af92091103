// Entity decoders of both object layouts and the entity walk, on objects
// built in memory.
#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "base/builders.h"
#include "base/library.h"
#include "baseio.h"
#include "bit_writer.h"
#include "dwg13/dispatch.h"
#include "dwg13/entity_fields.h"
#include "dwg13/walk.h"
#include "dxf/dxf_fixture.h"
#include "objects_fixture.h"

using namespace dwgacc;
using namespace dwgacc::dwg13;
using dwg13test::BitWriter;
using dwg13test::object13;
using dwg13test::object15;
using dwg13test::Objects;

namespace {

constexpr uint64_t kLayer = 0x10;

// How an R2000 entity is owned and linked.
struct Place {
  int mode = 2;  // 0 owner stored, 1 paper space, 2 model space
  uint64_t owner = 0;
  bool links = true;  // previous and next stored (R2004: the extension dictionary)
  uint64_t prev = 0, next = 0;
  bool r2004 = false;  // R2004 and later store no neighbours
};

// An R2000 entity: no graphics or reactors, colour and linetype BYLAYER,
// the fields, then the common handles and the own handles.
// colour: the bits of the colour field (BYLAYER when null).
std::vector<uint8_t> entity15(int type, uint64_t handle, const BitWriter& fields,
                              const BitWriter& own = {}, const Place& p = {},
                              const BitWriter* colour = nullptr) {
  BitWriter data;
  data.B(0);
  data.bits(p.mode, 2);
  data.BS(0);
  data.B(p.links ? 0 : 1);
  if (colour)
    data.append(*colour);
  else
    data.BS(256);
  data.BD(1.0);
  data.bits(0, 2);
  data.bits(0, 2);
  data.BS(0);
  data.RC(0);
  data.append(fields);
  BitWriter handles;
  if (p.mode == 0) handles.H(4, p.owner);
  if (!p.r2004 || p.links) handles.H(3, 0);  // extension dictionary
  if (p.links && !p.r2004) {
    handles.H(4, p.prev);
    handles.H(4, p.next);
  }
  handles.H(5, kLayer);
  handles.append(own);
  return object15(type, handle, data, handles);
}

// An R13/R14 entity in model space without links, colour and linetype BYLAYER.
std::vector<uint8_t> entity13(int type, uint64_t handle, const BitWriter& fields,
                              const BitWriter& own = {}) {
  BitWriter data;
  data.pattern("10 10 1 1");  // model space, no reactors, BYLAYER, no links
  data.BS(256);
  data.BD(1.0);
  data.BS(0);
  data.append(fields);
  BitWriter handles;
  handles.H(3, 0);
  handles.H(5, kLayer);
  handles.append(own);
  return object13(type, handle, data, handles);
}

// A reader over objects, with one layer.
struct Drawing : Objects {
  explicit Drawing(int version = kAC1015) : Objects(version) {
    r->layers.allocate(1);
    r->layers.records[0].handle = dwgacc::dwg13::make_handle(kLayer);
  }
  // Decodes the object at the offset with the dispatch of its layout.
  int decode(int64_t offset) {
    r->object_position = offset;
    return r->r13_layout() ? dwg13_read_entity(*r) : dwg15_read_entity(*r);
  }
  EntityParseBuffer& e() { return r->ent(); }
};

// The LWPOLYLINE fields of n points, each but the first patching the low
// bytes of the x before it (the x of point i has the bit pattern i), and
// of bulges 1.0.
BitWriter lwpolyline(int32_t n, int32_t bulges) {
  BitWriter w;
  w.BS(0x10);
  w.BL(n);
  w.BL(bulges);
  for (int32_t i = 0; i < n; ++i) {
    if (i == 0) {
      w.RD(0);
      w.RD(0);
    } else {
      w.bits(1, 2);
      w.RL(static_cast<uint32_t>(i));
      w.bits(0, 2);  // y as before
    }
  }
  for (int32_t i = 0; i < n; ++i) w.BD(1.0);
  return w;
}

double with_bits(uint64_t pattern) {
  double d;
  std::memcpy(&d, &pattern, 8);
  return d;
}

// The SPLINE fields of a fit-point spline.
BitWriter fit_spline(int degree, const std::vector<CE_Point>& fits, CE_Point tangent) {
  BitWriter w;
  w.BS(2);
  w.BS(degree);
  w.BD(0.001);
  for (int i = 0; i < 2; ++i) {
    w.BD(tangent.x);
    w.BD(tangent.y);
    w.BD(tangent.z);
  }
  w.BL(static_cast<int32_t>(fits.size()));
  for (const CE_Point& p : fits) {
    w.BD(p.x);
    w.BD(p.y);
    w.BD(p.z);
  }
  return w;
}

}  // namespace

TEST(Dwg13Decoders, LwpolylineKeepsTheVertexLimit) {
  struct Case {
    int32_t points;
    int32_t stored;
    double last_bulge;  // bulges are kept only below the limit
  };
  const Case cases[] = {{3, 3, 1.0}, {kVertexLimit + 40, kVertexLimit, 0.0}};
  for (const Case& k : cases) {
    Drawing d;
    const int64_t at = d.add(entity15(77, 0x60, lwpolyline(k.points, k.points)));
    ASSERT_EQ(d.decode(at), 1) << k.points;
    const EntityParseBuffer& e = d.e();
    EXPECT_EQ(e.entity_kind, RK_LWPOLYLINE);
    ASSERT_EQ(e.lwpolyline_count, k.stored);
    EXPECT_EQ(e.lwpolyline_points[k.stored - 1].x, with_bits(k.stored - 1));
    EXPECT_EQ(e.lwpolyline_bulges[k.stored - 1], k.last_bulge);
    // Every point was read: the one read last is the last of the object.
    EXPECT_EQ(e.point_x[0], with_bits(k.points - 1));
    EXPECT_EQ(d.r->object_position, static_cast<int64_t>(d.r->file.size()));
  }
  // More bulges than points: the object cannot be read.
  Drawing d;
  EXPECT_EQ(d.decode(d.add(entity15(77, 0x60, lwpolyline(3, 4)))), 0);
}

TEST(Dwg13Decoders, FitPointSplineGetsItsControlPoints) {
  const CE_Point none = {0, 0, 0}, slope = {1, 2, 3};
  const std::vector<CE_Point> open = {{0, 0, 0}, {1, 2, 0}, {3, 3, 0}, {4, 1, 0}, {6, 0, 0}};
  const std::vector<CE_Point> closed = {{0, 0, 0}, {1, 2, 0}, {3, 3, 0}, {0, 0, 0}};
  struct Case {
    int version;
    int degree;
    std::vector<CE_Point> fits;
    CE_Point tangent;
    int flags;
  };
  const Case cases[] = {
      {kAC1015, 3, open, none, 32},    {kAC1015, 2, open, none, 32},
      {kAC1015, 3, closed, slope, 35}, {kAC1015, 3, closed, {1, 0, 1}, 33},
      {kAC1014, 3, open, none, 32},
  };
  for (const Case& k : cases) {
    Drawing d(k.version);
    BitWriter fields = fit_spline(k.degree, k.fits, k.tangent);
    if (k.version == kAC1014) {  // counts are BS in R13/R14 drawings
      fields = BitWriter();
      fields.BS(2);
      fields.BS(k.degree);
      fields.BD(0.001);
      for (int i = 0; i < 6; ++i) fields.BD(0);
      fields.BS(static_cast<int>(k.fits.size()));
      for (const CE_Point& p : k.fits) {
        fields.BD(p.x);
        fields.BD(p.y);
        fields.BD(p.z);
      }
    }
    const int64_t at =
        d.add(k.version == kAC1014 ? entity13(36, 0x60, fields) : entity15(36, 0x60, fields));
    ASSERT_EQ(d.decode(at), 1);
    const EntityParseBuffer& e = d.e();
    const int n = static_cast<int>(k.fits.size());
    EXPECT_EQ(e.entity_kind, RK_SPLINE);
    EXPECT_EQ(e.spline_flags, k.flags) << n << " " << k.degree;
    EXPECT_EQ(e.fit_point_count, n);
    ASSERT_EQ(e.control_point_count, n + k.degree - 1);
    // A cubic through the fit points starts and ends at them.
    EXPECT_EQ(e.control_points[0].x, k.fits[0].x);
    if (k.degree == 3) {
      EXPECT_NEAR(e.control_points[n + 1].x, k.fits[n - 1].x, 1e-12);
    }
    EXPECT_EQ(e.fit_points[2].y, 3.0);
  }
}

TEST(Dwg13Decoders, CountsFromTheFileAreBoundedByTheObject) {
  // Each object claims far more items than its bits can hold: it is passed
  // over (kind 0) at once, without reading on or sizing arrays by the claim.
  auto spline = [](bool long_counts) {  // BL counts in R2000, BS before
    BitWriter w;
    w.BS(1);
    w.BS(3);
    w.pattern("000");
    w.BD(0);
    w.BD(0);
    if (long_counts) {
      w.BL(2000000);  // knots
      w.BL(4);
    } else {
      w.BS(30000);
      w.BS(4);
    }
    w.B(0);
    return w;
  };
  auto leader = [] {
    BitWriter w;
    w.B(0);
    w.BS(3);
    w.BS(0);
    w.BS(30000);
    return w;
  };
  auto mline = [] {
    BitWriter w;
    w.BD(1);
    w.RC(0);
    for (int i = 0; i < 6; ++i) w.BD(0);
    w.BS(0);
    w.RC(2);
    w.BS(30000);
    return w;
  };
  auto hatch = [] {
    BitWriter w;
    for (double v : {0.0, 0.0, 0.0, 1.0}) w.BD(v);
    w.T("ANSI31");
    w.pattern("0 0");
    w.BL(1000000);  // boundary paths
    return w;
  };
  auto points = [](int version) {  // an LWPOLYLINE point count the object cannot hold
    BitWriter w;
    w.BS(0);
    w.BL(version == kAC1015 ? 1 << 30 : 30000);
    return w;
  };
  struct Case {
    int version;
    int type;
    BitWriter fields;
  };
  const Case cases[] = {
      {kAC1015, 36, spline(true)},    {kAC1015, 45, leader()}, {kAC1015, 47, mline()},
      {kAC1015, 77, points(kAC1015)}, {kAC1015, 78, hatch()},  {kAC1014, 36, spline(false)},
      {kAC1014, 45, leader()},        {kAC1014, 47, mline()},  {kAC1014, 500, points(kAC1014)},
  };
  for (const Case& k : cases) {
    Drawing d(k.version);
    d.r->classes.lwpolyline = 500;
    const int64_t at = d.add(k.version == kAC1015 ? entity15(k.type, 0x60, k.fields)
                                                  : entity13(k.type, 0x60, k.fields));
    ASSERT_EQ(d.decode(at), 1) << k.version << " " << k.type;
    EXPECT_EQ(d.e().entity_kind, 0) << k.version << " " << k.type;
    EXPECT_LT(d.r->spline_knots.size() + d.r->path_points.size() + d.r->work_points.size(), 100u);
  }
}

TEST(Dwg13Decoders, OwnedObjectsOfR2004Inserts) {
  struct Case {
    int count;  // as stored; 0x8000 marks none
    std::vector<uint64_t> attributes;
    int has_attributes;
    uint64_t first, last, seqend;
  };
  const Case cases[] = {
      {2, {0x61, 0x62}, 1, 0x61, 0x62, 0x63},
      {0, {}, 0, 0, 0, 0x63},
      {0x8000, {}, 0, 0, 0, 0},
  };
  for (const Case& k : cases) {
    Drawing d(kAC1018);
    d.r->blocks.allocate(1);
    d.r->blocks.records[0].handle = make_handle(0x40);
    d.r->block_entry_count = 1;
    BitWriter f;
    for (double v : {5.0, 6.0, 0.0}) f.BD(v);
    f.pattern("11");  // scale 1
    f.BD(0);
    for (double v : {0.0, 0.0, 1.0}) f.BD(v);
    f.B(1);
    f.bits(0, 2);
    f.RS(k.count);
    BitWriter own;
    own.H(5, 0x40);
    for (uint64_t a : k.attributes) own.H(4, a);
    if (k.count != 0x8000) own.H(3, 0x63);
    Place place;
    place.r2004 = true;
    ASSERT_EQ(d.decode(d.add(entity15(7, 0x60, f, own, place))), 1);
    const EntityParseBuffer& e = d.e();
    EXPECT_EQ(e.entity_kind, RK_INSERT) << k.count;
    EXPECT_EQ(e.has_attributes, k.has_attributes) << k.count;
    EXPECT_EQ(handle_value(e.first_owned_handle), k.first) << k.count;
    EXPECT_EQ(handle_value(e.last_owned_handle), k.last) << k.count;
    EXPECT_EQ(handle_value(e.seqend_handle), k.seqend) << k.count;
  }
}

TEST(Dwg13Decoders, InsertScaleFactors) {
  struct Case {
    const char* name;
    void (*scale)(BitWriter&);
    CE_Point expected;
  };
  const Case cases[] = {
      {"01, both defaulted", [](BitWriter& w) { w.pattern("01 00 00"); }, {1, 1, 1}},
      {"10, one value",
       [](BitWriter& w) {
         w.pattern("10");
         w.RD(2.5);
       },
       {2.5, 2.5, 2.5}},
      {"00, z written",
       [](BitWriter& w) {
         w.pattern("00");
         w.RD(2);
         w.pattern("00 11");
         w.RD(3);
       },
       {2, 2, 3}},
      {"11", [](BitWriter& w) { w.pattern("11"); }, {1, 1, 1}},
  };
  for (const Case& k : cases) {
    Drawing d;
    d.r->blocks.allocate(1);
    d.r->blocks.records[0].handle = make_handle(0x40);
    d.r->blocks.records[0].base = {1, 2, 3};
    d.r->block_entry_count = 1;
    BitWriter f;
    for (double v : {5.0, 6.0, 0.0}) f.BD(v);
    k.scale(f);
    f.BD(0);  // rotation
    for (double v : {0.0, 0.0, 1.0}) f.BD(v);
    f.B(0);  // no attributes
    BitWriter own;
    own.H(5, 0x40);
    ASSERT_EQ(d.decode(d.add(entity15(7, 0x60, f, own))), 1) << k.name;
    const EntityParseBuffer& e = d.e();
    EXPECT_EQ(e.entity_kind, RK_INSERT) << k.name;
    EXPECT_EQ(e.point_x[4], k.expected.x) << k.name;
    EXPECT_EQ(e.point_y[4], k.expected.y) << k.name;
    EXPECT_EQ(e.point_z[4], k.expected.z) << k.name;
    EXPECT_EQ(e.block_base_point.z, 3);
  }
}

TEST(Dwg13Decoders, FieldsGoWhereTheRecordBuildersTakeThem) {
  // R2000 SHAPE: its size is the record's height.
  {
    Drawing d;
    BitWriter f;
    // Point, size, rotation, width factor, oblique angle, thickness.
    for (double v : {1.0, 2.0, 0.0, 4.5, 0.0, 0.5, 0.0, 0.0}) f.BD(v);
    f.BS(0x141);
    for (double v : {0.0, 0.0, 1.0}) f.BD(v);
    ASSERT_EQ(d.decode(d.add(entity15(33, 0x60, f))), 1);
    EXPECT_EQ(d.e().text_height, 4.5);
    EXPECT_EQ(d.e().point_x[4], 0.5);
    EXPECT_EQ(static_cast<uint8_t>(d.e().text_buffer[0]), 0x41);
  }
  // R13 MTEXT: the text direction in point 1 and the normal in the
  // extrusion, as the R2000 decoder leaves them.
  {
    Drawing d(kAC1014);
    BitWriter f;
    for (double v : {1.0, 2.0, 0.0, 0.0, 0.0, -1.0, 0.0, 1.0, 0.0, 10.0, 2.5}) f.BD(v);
    f.BS(1);
    f.BS(1);
    f.BD(0);
    f.BD(0);
    f.T("north");
    ASSERT_EQ(d.decode(d.add(entity13(44, 0x60, f))), 1);
    const EntityParseBuffer& e = d.e();
    EXPECT_EQ(e.entity_kind, RK_MTEXT);
    EXPECT_EQ(e.point_y[1], 1.0);
    EXPECT_EQ(e.extrusion.z, -1.0);
    EXPECT_EQ(e.ocs_extrusion_set, 1);
    EXPECT_STREQ(e.text_buffer, "north");
  }
  // MLINE: a line with no segment parameters and two area-fill
  // parameters, then the next vertex.
  for (int version : {kAC1015, kAC1014}) {
    Drawing d(version);
    BitWriter f;
    f.BD(1);
    f.RC(0);
    for (int i = 0; i < 6; ++i) f.BD(i == 5 ? 1.0 : 0.0);
    f.BS(0);
    f.RC(1);
    f.BS(2);
    for (double x : {7.0, 9.0}) {
      for (double v : {x, 1.0, 0.0, 1.0, 0.0, 0.0, 0.0, 1.0, 0.0}) f.BD(v);
      f.BS(0);
      f.BS(2);
      f.BD(0.25);
      f.BD(0.75);
    }
    ASSERT_EQ(d.decode(d.add(version == kAC1015 ? entity15(47, 0x60, f) : entity13(47, 0x60, f))),
              1);
    ASSERT_EQ(d.e().entity_kind, RK_MLINE);
    ASSERT_EQ(d.e().mline_vertex_count, 2);
    EXPECT_EQ(d.e().path_points[1].x, 9.0) << version;
  }
}

namespace {

// The R13/R14 VIEWPORT: its view settings come from the "MVIEW" list of the
// "ACAD" extended data, which may follow other applications' data.
std::vector<uint8_t> viewport13(uint64_t handle, int* eed_bytes) {
  auto group = [](BitWriter& all, uint64_t app, const BitWriter& items) {
    all.BS(static_cast<int>(items.size() / 8));
    all.H(5, app);
    all.append(items);
  };
  BitWriter other;  // a real and a string of another application
  other.RC(40);
  other.RD(7.5);
  other.RC(0);
  other.RC(5);
  other.RS(30);
  for (char ch : std::string("MVIEW")) other.RC(ch);
  BitWriter mview;
  mview.RC(0);
  mview.RC(5);
  mview.RS(30);
  for (char ch : std::string("MVIEW")) mview.RC(ch);
  mview.RC(2);
  mview.RC(0);
  mview.RC(70);
  mview.RS(16);
  for (int code : {10, 11}) {
    mview.RC(code);
    for (double v : code == 10 ? std::vector<double>{1, 2, 3} : std::vector<double>{0, 0, 1})
      mview.RD(v);
  }
  for (double v : {0.0, 100.0, 50.0, 60.0, 50.0, 0.0, 0.0}) {  // twist .. back clip
    mview.RC(40);
    mview.RD(v);
  }
  for (int v : {0, 100, 1, 3, 1, 0, 0, 0}) {  // view mode .. snap isopair
    mview.RC(70);
    mview.RS(v);
  }
  for (double v : {0.0, 0.0, 0.0, 1.0, 1.0, 10.0, 10.0}) {  // snap .. grid spacing
    mview.RC(40);
    mview.RD(v);
  }
  mview.RC(70);
  mview.RS(0);
  mview.RC(2);
  mview.RC(0);
  for (uint64_t layer : {uint64_t{0x11}, uint64_t{0x99}}) {  // frozen layers
    mview.RC(3);
    for (int i = 7; i >= 0; --i) mview.RC(static_cast<int>((layer >> (8 * i)) & 0xFF));
  }
  mview.RC(2);
  mview.RC(1);
  mview.RC(2);
  mview.RC(1);

  *eed_bytes = static_cast<int>(other.size() / 8 + mview.size() / 8);
  BitWriter head;
  head.BS(34);
  head.H(0, handle);
  group(head, 0x12, other);
  group(head, 0x13, mview);
  head.BS(0);
  head.B(0);  // no graphics
  BitWriter data;
  data.pattern("01 10 1 1");  // paper space, no reactors, BYLAYER, no links
  data.BS(256);
  data.BD(1.0);
  data.BS(0);
  for (double v : {5.0, 6.0, 0.0, 40.0, 20.0}) data.BD(v);  // centre, width, height
  BitWriter all = head;
  all.RL(static_cast<uint32_t>(head.size() + 32 + data.size()));
  all.append(data);
  all.H(3, 0);
  all.H(5, kLayer);
  all.H(5, 0x80);  // the viewport entity header
  return dwg13test::packaged(all);
}

}  // namespace

TEST(Dwg13Decoders, R13ViewportTakesItsSettingsFromTheExtendedData) {
  Drawing d(kAC1014);
  d.r->layers.allocate(2);
  d.r->layers.records[0].handle = make_handle(kLayer);
  d.r->layers.records[1].handle = make_handle(0x11);
  d.r->vp_entities.push_back({make_handle(0x70), 2, 5});
  // The group of another application also holds the text "MVIEW".
  d.r->appids.allocate(2);
  d.r->appids.records[0] = {make_handle(0x12), 0, "OTHER", 0};
  d.r->appids.records[1] = {make_handle(0x13), 0, "ACAD", 0};
  int eed = 0;
  ASSERT_EQ(d.decode(d.add(viewport13(0x70, &eed))), 1);
  const EntityParseBuffer& e = d.e();
  ASSERT_EQ(e.entity_kind, RK_VIEWPORT);
  EXPECT_EQ(e.in_paper_space, 1);
  EXPECT_EQ(e.viewport_center[0], 5.0);
  EXPECT_EQ(e.viewport_aspect, 2.0);
  EXPECT_EQ(e.view_target.z, 3.0);
  EXPECT_EQ(e.view_height, 100.0);
  EXPECT_EQ(e.point_x[0], 50.0);  // the view centre
  EXPECT_EQ(e.circle_zoom, 100);
  EXPECT_EQ(e.ucs_icon_visible, 3);
  EXPECT_EQ(e.grid_spacing[1], 10.0);
  EXPECT_EQ(e.vp_entity_flag, 2);
  EXPECT_EQ(e.vp_entity_on, 5);
  ASSERT_NE(e.layer_visible, nullptr);
  EXPECT_EQ(e.layer_visible[0], 1);
  EXPECT_EQ(e.layer_visible[1], 0);  // frozen; the handle that names no layer changes nothing
  // The view window: the view centre and target, half the height and width.
  EXPECT_EQ(e.view_window[0], 50.0 + 1.0 - 100.0);
  EXPECT_EQ(e.view_window[4], 60.0 + 2.0 + 50.0);
  EXPECT_EQ(e.extended_data_size, eed);
}

TEST(Dwg13Decoders, AcisDataIsWrittenOrRefusedCleanly) {
  auto blocks = [](std::vector<std::string> chunks) {
    BitWriter w;
    for (const std::string& c : chunks) {
      w.BL(static_cast<int32_t>(c.size()));
      for (char ch : c) w.RC(static_cast<uint8_t>(ch));
    }
    w.BL(0);
    return w;
  };
  BitWriter too_long;
  too_long.BL(5000);
  for (int i = 0; i < 5000; ++i) too_long.RC('a');
  too_long.BL(0);
  BitWriter cut;  // a block longer than the data
  cut.BL(100);
  cut.RC('a');
  struct Case {
    const char* name;
    BitWriter data;
    int written;
    std::string text;
  };
  const Case cases[] = {
      {"two blocks", blocks({"ab c\n", "~!xyz", "end"}), 13, ">= <\n!~'&%:1;"},
      {"longer than the buffer", too_long, 0, ""},
      {"cut short", cut, 0, ""},
  };
  const std::string path = dxftest::scratch_name("out.sat");
  for (const Case& k : cases) {
    std::filesystem::remove(path);
    Objects o;
    const std::vector<uint8_t> bytes = k.data.bytes();
    const int64_t at = o.add(bytes);
    ObjectCursor oc;
    ASSERT_TRUE(oc.open(o.r->window, at, static_cast<int64_t>(bytes.size()), 0));
    EXPECT_EQ(write_acis_data(oc.c, path.c_str()), k.written) << k.name;
    EXPECT_EQ(std::filesystem::exists(path), k.written > 0) << k.name;
    if (k.written) {
      std::ifstream in(path, std::ios::binary);
      EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), k.text) << k.name;
    }
  }
  // A file that cannot be created.
  Objects o;
  const std::vector<uint8_t> bytes = blocks({"ab"}).bytes();
  ObjectCursor oc;
  ASSERT_TRUE(oc.open(o.r->window, o.add(bytes), static_cast<int64_t>(bytes.size()), 0));
  const std::filesystem::path missing =
      std::filesystem::path(dxftest::scratch_name("x")).parent_path() / "missing" / "out.sat";
  EXPECT_EQ(write_acis_data(oc.c, missing.string().c_str()), 0);
}

namespace {

void put_modular(std::vector<uint8_t>& out, uint64_t v) {
  do {
    uint8_t b = v & 0x7F;
    v >>= 7;
    if (v) b |= 0x80;
    out.push_back(b);
  } while (v);
}

void put_signed_modular(std::vector<uint8_t>& out, int64_t v) {
  const bool negative = v < 0;
  uint64_t m = static_cast<uint64_t>(negative ? -v : v);
  for (; m >= 0x40; m >>= 7) out.push_back(static_cast<uint8_t>(0x80 | (m & 0x7F)));
  out.push_back(static_cast<uint8_t>(m | (negative ? 0x40 : 0)));
}

// A model space of three LINEs (the second without stored links) and an
// empty paper space, each with its block header, BLOCK and ENDBLK.
struct Walk : Drawing {
  std::vector<std::pair<uint64_t, int64_t>> placed;
  Slot slot;

  void put(uint64_t handle, const std::vector<uint8_t>& object) {
    placed.push_back({handle, add(object)});
  }

  static BitWriter line(double x) {
    BitWriter f;
    f.B(1);
    f.RD(x);
    f.pattern("00");
    f.RD(0);
    f.pattern("00");
    f.pattern("1 1");
    return f;
  }

  void build(const std::vector<uint8_t>& second, const Place& first, const Place& third) {
    put(0x1F, object15(49, 0x1F, {}, {}));
    put(0x30, entity15(19, 0x30, line(1), {}, first));
    put(0x31, second);
    put(0x32, entity15(19, 0x32, line(3), {}, third));
    BitWriter name;
    name.T("*Model_Space");
    put(0x20, entity15(4, 0x20, name, {}, {0, 0x1F}));
    put(0x21, entity15(5, 0x21, {}, {}, {0, 0x1F}));
    put(0x22, object15(49, 0x22, {}, {}));
    BitWriter paper;
    paper.T("*Paper_Space");
    put(0x23, entity15(4, 0x23, paper, {}, {0, 0x22}));
    put(0x24, entity15(5, 0x24, {}, {}, {0, 0x22}));
    // Handle 1 names the model-space header, where a walk that resolves a
    // zeroed record's link would land.
    placed.push_back({1, placed[0].second});

    std::sort(placed.begin(), placed.end());
    std::vector<uint8_t> data;
    uint64_t handle = 0;
    int64_t offset = 0;
    for (const auto& [h, at] : placed) {
      put_modular(data, h - handle);
      put_signed_modular(data, at - offset);
      handle = h;
      offset = at;
    }
    std::vector<uint8_t> map = {static_cast<uint8_t>((data.size() + 2) >> 8),
                                static_cast<uint8_t>((data.size() + 2) & 0xFF)};
    map.insert(map.end(), data.begin(), data.end());
    map.insert(map.end(), {0, 0, 0, 2});
    ASSERT_EQ(r->object_map.read({map.data(), static_cast<int64_t>(map.size())}, 0), 1);

    r->blocks.allocate(2);
    auto block = [&](BlockRecord& b, const char* name, uint64_t own, uint64_t first_entity,
                     uint64_t last_entity) {
      std::strcpy(b.name, name);
      b.handle = make_handle(own);
      b.header_offset = r->object_map.lookup(make_handle(own));
      b.block_entity = make_handle(own + 1);
      b.endblk_entity = make_handle(own + 2);
      b.first_entity = make_handle(first_entity);
      b.last_entity = make_handle(last_entity);
    };
    block(r->blocks.records[0], "*Model_Space", 0x1F, 0x30, 0x32);
    block(r->blocks.records[1], "*Paper_Space", 0x22, 0, 0);
    r->blocks.records[0].block_entity = make_handle(0x20);
    r->blocks.records[0].endblk_entity = make_handle(0x21);
    r->block_entry_count = 0;
    r->block_list.assign(2, BlockListEntry{});
    r->block_list[0].first_entity = make_handle(0x30);
  }

  // The record types the stream gives from the first position, -1 for a
  // read that fails, until the position is 0.
  std::vector<int> stream() {
    std::vector<int> types;
    int32_t position = 0;
    EXPECT_EQ(dwg13_first_entity_position(*r, slot, &position), 1);
    CE_Entity e;
    for (int i = 0; i < 100 && slot.current_position != 0; ++i)
      types.push_back(dwg13_get_next_entity(*r, slot, &e) ? e.type : -1);
    EXPECT_EQ(dwg13_get_next_entity(*r, slot, &e), 0);
    return types;
  }
};

}  // namespace

// R2004 entity colours come as RGB; the record tells an index colour from a
// true colour of the same value, and BYLAYER and BYBLOCK from both.
TEST(Dwg2004Colours, TheRecordTellsTheKindBesideTheValue) {
  Drawing d(kAC1018);
  const uint32_t white = GetAcadRGBColor(255);  // 0x00BBGGRR
  // The true colour stored as 0x00RRGGBB behind the flagged number.
  const uint32_t stored = ((white & 0xFF) << 16) | (white & 0xFF00) | ((white >> 16) & 0xFF);
  struct Case {
    const char* what;
    std::function<void(BitWriter&)> colour;
    int kind, index;
    int32_t value;
  };
  const Case cases[] = {
      {"index 255", [](BitWriter& w) { w.bits(0, 2), w.RS(255); }, CE_COLOR_INDEX, 255, static_cast<int32_t>(white)},
      {"true colour of index 255's value",
       [&](BitWriter& w) { w.bits(0, 2), w.RS(0x8000 | 255), w.BL(static_cast<int32_t>(0xC2000000u | stored)); },
       CE_COLOR_TRUE, 255, static_cast<int32_t>(white)},
      {"by layer", [](BitWriter& w) { w.BS(256); }, CE_COLOR_BYLAYER, 256, -1},
      {"by block", [](BitWriter& w) { w.BS(0); }, CE_COLOR_BYBLOCK, 0, -2},
  };
  Slot slot;
  for (const Case& k : cases) {
    BitWriter colour;
    k.colour(colour);
    Place place;
    place.r2004 = true;
    place.links = false;
    ASSERT_EQ(d.decode(d.add(entity15(19, 0x60, Walk::line(1), {}, place, &colour))), 1) << k.what;
    CE_Entity record = {};
    ce_fill_common(slot, record, d.e(), true);
    EXPECT_EQ(record.color, k.value) << k.what;
    EXPECT_EQ(record.color_kind, k.kind) << k.what;
    EXPECT_EQ(record.color_index, k.index) << k.what;
  }
}

TEST(Dwg13Walk, TheStreamFollowsTheLinksAndAlwaysEnds) {
  const Place linked = {2, 0, true, 0, 0x31};
  const Place last = {2, 0, true, 0x31, 0};
  const Place unlinked = {2, 0, false};
  struct Case {
    const char* name;
    std::vector<uint8_t> second;
    Place first, third;
    std::vector<int> types;
  };
  const std::vector<int> sound = {46, 1, 1, 1, 9, 10, 46, 9, 10};
  const Case cases[] = {
      {"sound", entity15(19, 0x31, Walk::line(2), {}, unlinked), linked, last, sound},
      // An object that cannot be decoded fails its read; the stream goes on
      // behind it by its own links.
      {"undecodable",
       entity15(77, 0x31, lwpolyline(2, 3), {}, unlinked),
       linked,
       last,
       {46, 1, -1, 1, 9, 10, 46, 9, 10}},
      // A following entity that is not in the map ends the stream.
      {"missing",
       entity15(19, 0x31, Walk::line(2), {}, unlinked),
       {2, 0, true, 0, 0x99},
       last,
       {46, -1}},
  };
  for (const Case& k : cases) {
    Walk w;
    w.build(k.second, k.first, k.third);
    EXPECT_EQ(w.stream(), k.types) << k.name;
  }
  // A cycle of links: the stream reads each object of it once and ends
  // where it comes back; later walks end there too, before it.
  Walk w;
  w.build(entity15(19, 0x31, Walk::line(2), {}, unlinked), linked, {2, 0, true, 0x31, 0x30});
  EXPECT_EQ(w.stream(), (std::vector<int>{46, 1, 1, 1, -1}));
  EXPECT_EQ(w.stream(), (std::vector<int>{46, 1, 1, 1}));
}

TEST(Dwg13Walk, PreviewImagesComeAsMovableBlocks) {
  Objects o;
  // A bitmap: its 40-byte header (pixel bytes at 20, colours at 32), two
  // colours and 8 bytes of pixels; a metafile: 22-byte placeable header,
  // then its header with its size in 16-bit words at 6.
  std::vector<uint8_t> bitmap(40 + 8 + 8, 0);
  bitmap[0] = 40;
  bitmap[20] = 8;
  bitmap[32] = 2;
  for (size_t i = 40; i < bitmap.size(); ++i) bitmap[i] = static_cast<uint8_t>(i);
  std::vector<uint8_t> metafile(22 + 40, 0);
  metafile[0] = 0xD7;
  metafile[28] = 20;
  const int64_t bmp_at = o.add(bitmap);
  const int64_t wmf_at = o.add(metafile);
  PreviewDirectory& p = o.r->preview;
  p.count = 2;
  p.code[0] = 2;
  p.offset[0] = static_cast<int32_t>(bmp_at);
  p.code[1] = 3;
  p.offset[1] = static_cast<int32_t>(wmf_at);
  struct Case {
    int kind;
    size_t size;
    size_t header;  // bytes in front of the copy
    int64_t from;
  };
  const Case cases[] = {{2, 14 + bitmap.size(), 14, bmp_at}, {3, 2 * 20 + 22, 0, wmf_at}};
  for (const Case& k : cases) {
    void* image = dwg13_get_preview(*o.r, k.kind);
    ASSERT_NE(image, nullptr);
    ASSERT_EQ(GlobalSize(image), k.size);
    const uint8_t* b = static_cast<const uint8_t*>(GlobalLock(image));
    EXPECT_EQ(std::memcmp(b + k.header, o.r->file.data() + k.from, k.size - k.header), 0);
    if (k.kind == 2) {
      uint32_t total = 0, pixels = 0;
      std::memcpy(&total, b + 2, 4);
      std::memcpy(&pixels, b + 10, 4);
      EXPECT_EQ(std::string(reinterpret_cast<const char*>(b), 2), "BM");
      EXPECT_EQ(total, k.size);
      EXPECT_EQ(pixels, 14u + 40 + 8);
    }
    GlobalUnlock(image);
    GlobalFree(image);
  }
  EXPECT_EQ(dwg13_get_preview(*o.r, 1), nullptr);
  // Images that do not lie within the file give nothing.
  o.r->file[static_cast<size_t>(bmp_at) + 21] = 0x10;  // 4 KB of pixels
  o.r->file[static_cast<size_t>(wmf_at) + 29] = 0x10;
  EXPECT_EQ(dwg13_get_preview(*o.r, 2), nullptr);
  EXPECT_EQ(dwg13_get_preview(*o.r, 3), nullptr);
}

TEST(Dwg13Decoders, R2000ViewportAndLeader) {
  // VIEWPORT: a negative twist is turned positive, the status bits give
  // the switches, the frozen layer handles the visibility, and the view
  // window lies around the view centre.
  {
    Drawing d;
    d.r->layers.allocate(2);
    d.r->layers.records[0].handle = make_handle(kLayer);
    d.r->layers.records[1].handle = make_handle(0x11);
    BitWriter f;
    for (double v : {5.0, 6.0, 0.0, 40.0, 20.0, 1.0, 2.0, 3.0, 0.0, 0.0, 1.0, -0.5, 100.0, 50.0,
                     0.0, 0.0, 0.0})
      f.BD(v);  // centre, size, target, direction, twist, height, lens, clips, snap angle
    for (double v : {50.0, 60.0, 0.0, 0.0, 1.0, 1.0, 10.0, 10.0})
      f.RD(v);    // view centre, snap, grid
    f.BS(100);    // circle zoom
    f.BS(1);      // frozen layers
    f.BL(0x100);  // snap on
    f.T("");
    f.RC(0);
    f.pattern("1 0");
    for (int i = 0; i < 10; ++i) f.BD(0);
    f.BS(0);
    BitWriter own;
    own.H(5, 0x11);
    for (int i = 0; i < 4; ++i) own.H(5, 0);
    ASSERT_EQ(d.decode(d.add(entity15(34, 0x60, f, own))), 1);
    const EntityParseBuffer& e = d.e();
    ASSERT_EQ(e.entity_kind, RK_VIEWPORT);
    EXPECT_DOUBLE_EQ(e.view_twist, 6.283185307179586 - 0.5);
    EXPECT_EQ(e.snap_on, 1);
    EXPECT_EQ(e.grid_on + e.fast_zoom + e.ucs_icon_visible + e.isometric_snap, 0);
    EXPECT_EQ(e.layer_visible[0], 1);
    EXPECT_EQ(e.layer_visible[1], 0);
    EXPECT_EQ(e.in_paper_space, 1);
    // Target (1, 2, 3) seen along z and turned by the twist; the window is
    // the view centre plus it, give or take half the height and width.
    const double c = std::cos(-0.5), s = std::sin(-0.5);
    EXPECT_NEAR(e.view_window[0], 50.0 + (c * 1 + s * 2) - 100.0, 1e-9);
    EXPECT_NEAR(e.view_window[4], 60.0 + (-s * 1 + c * 2) + 50.0, 1e-9);
  }
  // LEADER: its normal is the record's extrusion; odd types are clamped.
  {
    Drawing d;
    BitWriter f;
    f.B(0);
    f.BS(9);  // annotation type
    f.BS(2);  // path type
    f.BS(2);
    for (double v : {0.0, 0.0, 0.0, 4.0, 4.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, -1.0, 1.0, 0.0, 0.0})
      f.BD(v);
    for (int i = 0; i < 6; ++i) f.BD(0);
    f.BD(2.5);
    f.BD(7.0);
    f.pattern("0 1");
    ASSERT_EQ(d.decode(d.add(entity15(45, 0x60, f))), 1);
    const EntityParseBuffer& e = d.e();
    ASSERT_EQ(e.entity_kind, RK_LEADER);
    EXPECT_EQ(e.leader_annotation_type, 3);
    EXPECT_EQ(e.leader_path_type, 0);
    EXPECT_EQ(e.leader_point_count, 2);
    EXPECT_EQ(e.path_points[1].x, 4.0);
    EXPECT_EQ(e.extrusion.z, -1.0);
    EXPECT_EQ(e.point_z[0], -1.0);
    EXPECT_EQ(e.text_box_width, 7.0);
    EXPECT_EQ(e.leader_arrowhead_on, 1);
  }
}
