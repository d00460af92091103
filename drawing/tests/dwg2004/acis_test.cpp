// The binary ACIS data of R2004/R2007 solids written to a file: the copy up
// to the end marker, the version field, the wire data behind it, and the
// cases that give no file at all.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "baseio.h"
#include "dwg13/bit_writer.h"
#include "dwg13/objects_fixture.h"
#include "dwg16/objects16.h"
#include "dxf/dxf_fixture.h"

namespace fs = std::filesystem;
using namespace dwgacc;
using namespace dwgacc::dwg13;
using dwg13test::BitWriter;
using Bytes = std::vector<uint8_t>;

namespace {

constexpr uint64_t kLayer = 0x10;

const Bytes kMarker = {'E', 'n', 'd', 0x0E, 0x02, 'o', 'f', 0x0E, 0x04, 'A',
                       'C', 'I', 'S', 0x0D, 0x04, 'd', 'a', 't', 'a'};

Bytes operator+(Bytes a, const Bytes& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

Bytes text(const std::string& s) { return Bytes(s.begin(), s.end()); }

// The start of a binary ACIS file: its name and, from byte 15, a version.
Bytes sab_head() { return text("ACIS BinaryFile") + Bytes{0x90, 0x01, 0, 0} + text("body"); }

struct Solid {
  int graphics = 0;
  int kind = 16;
  Bytes stream;
  int after = 1;        // the bit behind the stream
  bool wires = false;   // one wire of two points, colour 3
};

std::vector<uint8_t> solid(const Solid& s) {
  BitWriter d;
  d.B(s.graphics);
  if (s.graphics) d.RL(0);
  d.bits(2, 2);  // model space
  d.BS(0);
  d.B(1);
  d.BS(256);
  d.BD(1.0);
  d.bits(0, 2);
  d.bits(0, 2);
  d.BS(0);
  d.RC(0);
  d.RC(s.kind);
  d.bits(2, 4);
  for (uint8_t b : s.stream) d.RC(b);
  d.B(s.after);
  d.B(s.wires ? 1 : 0);
  if (s.wires) {
    for (int i = 0; i < 3; ++i) d.BD(7.0);
    d.BS(0);
    d.B(1);
    d.BL(1);
    d.RC(1);
    d.BL(0);
    d.BS(3);
    d.bits(1, 2);  // sized long of one byte
    d.RC(0);
    d.BS(2);
    for (double v : {1.0, 2.0, 3.0, 4.0, 5.0, 6.0}) d.BD(v);
    d.B(0);
    d.BS(0);
  }
  BitWriter h;
  h.H(5, kLayer);
  return dwg13test::object15(38, 0x70, d, h);
}

struct Result {
  int size = 0;
  bool exists = false;
  Bytes file;
};

// cut: the object ends right behind the data kind (no byte of the stream).
Result write(const Solid& s, std::string path = "", bool cut = false) {
  dwg13test::Objects d(kAC1018);
  d.r->layers.allocate(1);
  d.r->layers.records[0].handle = make_handle(kLayer);
  const int64_t at = d.add(solid(s));
  const int bits = dwg15_read_object_header(*d.r, at, d.r->head);
  EXPECT_GT(bits, 0);
  if (path.empty()) path = fs::absolute(dxftest::scratch_name("solid.sab")).string();
  fs::remove(path);
  d.r->acis_output_mode = true;
  Result out;
  ObjectData data = object_data_after_head(d.r->head, at, bits);
  // Graphics flag, mode, reactors, dictionary flag, colour, scale, flags,
  // invisibility, lineweight: 24 bits; data kind and 4 bits: 12.
  if (cut) data.remaining = (data.bit + 36 + 7) / 8;
  out.size = dwg16_acis(*d.r, data, path.c_str());
  EXPECT_FALSE(d.r->acis_output_mode);
  out.exists = fs::exists(path);
  std::ifstream in(path, std::ios::binary);
  out.file.assign(std::istreambuf_iterator<char>(in), {});
  if (s.wires && out.size) {
    EXPECT_EQ(d.r->ent().colour, static_cast<int32_t>(GetAcadRGBColor(3)));
    EXPECT_EQ(d.r->ent().point_x[0], 7.0);
    EXPECT_EQ(d.r->work_points[1].z, 6.0);
  }
  EXPECT_EQ(d.r->ent().layer_index, 0);
  return out;
}

Bytes with_version(Bytes b) {
  b[15] = 0xBC;  // 700
  b[16] = 0x02;
  return b;
}

}  // namespace

TEST(Dwg2004Acis, TheStreamIsCopiedUpToItsEndMarker) {
  const Bytes body = sab_head() + text("EEnd") + Bytes{0x0E, 0x02, 1, 2, 3} + kMarker;
  Solid s;
  s.stream = body + text("after the marker");
  const Result r = write(s);
  EXPECT_EQ(r.size, static_cast<int>(body.size()));
  EXPECT_EQ(r.file, with_version(body));
  // The wire data behind the stream is read.
  s.stream = body;
  s.wires = true;
  EXPECT_EQ(write(s).file, with_version(body));
  // A surprise after the stream is reported, and the file stays.
  s.after = 0;
  EXPECT_EQ(write(s).file, with_version(body));
  // Without a marker the copy ends with the object.
  s.stream = sab_head() + text("no end here");
  s.wires = false;
  s.after = 1;
  const Bytes all = write(s).file;
  ASSERT_GT(all.size(), s.stream.size());
  EXPECT_EQ(Bytes(all.begin(), all.begin() + static_cast<long>(s.stream.size())), with_version(s.stream));
}

TEST(Dwg2004Acis, FailuresLeaveNoFile) {
  struct Case {
    const char* what;
    Solid solid;
  } cases[] = {
      {"graphics present", {1, 16, sab_head() + kMarker}},
      {"no ACIS data", {0, 0, sab_head() + kMarker}},
      {"an unknown data kind", {0, 17, sab_head() + kMarker}},
  };
  for (const Case& c : cases) {
    const Result r = write(c.solid);
    EXPECT_EQ(r.size, 0) << c.what;
    EXPECT_FALSE(r.exists) << c.what;
  }
  // A file that cannot be made, and a stream without a single byte.
  Solid s;
  s.stream = sab_head() + kMarker;
  EXPECT_EQ(write(s, "/nonexistent-folder/solid.sab").size, 0);
  const Result empty = write(s, "", true);
  EXPECT_EQ(empty.size, 0);
  EXPECT_FALSE(empty.exists);
}
