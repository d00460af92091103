// The DGN test writer of small files element by element, and the GDAL checker.
#include "dgn_fixture.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <regex>
#include <sstream>

namespace dgntest {
namespace {

constexpr int kHeaderSize = 1536;

// Writing behind the end lengthens the list with zeros, so an element grows to fit its last field
// and gaps between fields read as zero.
void put(std::vector<uint8_t>& bytes, int offset, int value) {
  if (bytes.size() < static_cast<size_t>(offset) + 1) bytes.resize(static_cast<size_t>(offset) + 1);
  bytes[static_cast<size_t>(offset)] = static_cast<uint8_t>(value);
}

void put16(std::vector<uint8_t>& bytes, int offset, int value) {
  put(bytes, offset, value & 0xFF);
  put(bytes, offset + 1, (value >> 8) & 0xFF);
}

// A long has its high word first, but each word has its low byte first: 0x00012345 becomes the
// bytes 01 00 45 23.
void put_long(std::vector<uint8_t>& bytes, int offset, int32_t value) {
  const uint32_t v = static_cast<uint32_t>(value);
  put16(bytes, offset, static_cast<int>(v >> 16));
  put16(bytes, offset + 2, static_cast<int>(v & 0xFFFF));
}

// VAX D-float: sign, 8-bit exponent biased by 128, 55 fraction bits behind
// a hidden leading bit; four 16-bit words, most significant first.
void put_real(std::vector<uint8_t>& bytes, int offset, double value) {
  // Zero keeps all bits clear, since the hidden leading bit leaves no other way to write it. For
  // 1.0, frexp gives 0.5 and exponent 1, the mask removes the leading bit, and 129 << 55 has
  // 0x4080 as its first word.
  uint64_t bits = 0;
  if (value != 0) {
    int exponent = 0;
    const double mantissa = std::frexp(std::fabs(value), &exponent);  // [0.5, 1)
    // A double has 53 significant bits, so scaling the mantissa by 2^56 gives a whole number and
    // the cast loses nothing.
    const uint64_t fraction = static_cast<uint64_t>(std::ldexp(mantissa, 56)) & ((1ull << 55) - 1);
    bits = (value < 0 ? 1ull << 63 : 0) | (static_cast<uint64_t>(exponent + 128) << 55) | fraction;
  }
  for (int w = 0; w < 4; ++w) put16(bytes, offset + 2 * w, static_cast<int>((bits >> (48 - 16 * w)) & 0xFFFF));
}

// The element's bytes with header words, length and linkages filled in.
std::vector<uint8_t> finish(const Element& element) {
  // Works on a copy, so an element can be finished repeatedly, once for its size in element_offset
  // and once for the file, with the same result.
  std::vector<uint8_t> bytes = element.bytes;
  if (bytes.size() < 36) bytes.resize(36);
  // Lengths and offsets in the format count 16-bit words, so an odd element gets a zero byte. This
  // must come before the linkages, which have to start on a word.
  if (bytes.size() % 2) bytes.push_back(0);
  if (!element.linkages.empty()) {
    const int attribute = static_cast<int>(bytes.size());
    // The start of the linkages is given in words from offset 32. A flat line of 52 bytes stores
    // (52 - 32) / 2 = 10.
    put16(bytes, 30, (attribute - 32) / 2);
    // Bit 0x0800 announces attribute data. It is added to the word as it stands, so a flag set by
    // the test, such as 0x8000 for an infinite line, survives.
    put16(bytes, 32, (bytes[32] | (bytes[33] << 8)) | 0x0800);
    for (uint16_t word : element.linkages) {
      bytes.push_back(static_cast<uint8_t>(word & 0xFF));
      bytes.push_back(static_cast<uint8_t>(word >> 8));
    }
  }
  // The level takes six bits and the type seven; the top bit of each byte marks a component or a
  // deleted element.
  bytes[0] = static_cast<uint8_t>((element.level & 0x3F) | (element.component ? 0x80 : 0));
  bytes[1] = static_cast<uint8_t>((element.type & 0x7F) | (element.deleted ? 0x80 : 0));
  // Counts the words behind the first four bytes, linkages included, so it is set after they are
  // appended: 52 bytes give 24. A reader steps to the next element by this length.
  put16(bytes, 2, static_cast<int>(bytes.size() - 4) / 2);
  return bytes;
}

std::vector<uint8_t> design_header(const Options& o) {
  std::vector<uint8_t> h(kHeaderSize, 0);
  // The first byte tells the reader whether coordinates have two or three parts, so the elements
  // of a file must be built for the same form as Options::three_d says.
  h[0] = o.three_d ? 0xC8 : 0x08;
  h[1] = 9;
  put16(h, 2, (kHeaderSize - 4) / 2);
  h[44] = static_cast<uint8_t>(o.active_view);
  // Eight view records of 118 bytes start at offset 46 and end before 990, well clear of the units
  // at 1112.
  for (int v = 0; v < 8; ++v) {
    const int base = 46 + 118 * v;
    // Four words of 16 bits hold one bit for each of 64 levels.
    for (int w = 0; w < 4; ++w) put16(h, base + 2 + 2 * w, o.level_mask[w]);
    for (int axis = 0; axis < 3; ++axis) put_long(h, base + 22 + 4 * axis, 1000);
    // A flat view stores a 2 by 2 matrix in the first four reals, so its identity is 1, 0, 0, 1
    // and the rest stays zero. The 3 by 3 identity used for both would give a flat file a wrong
    // matrix.
    const double flat[9] = {1, 0, 0, 1, 0, 0, 0, 0, 0};
    const double unit[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    for (int k = 0; k < 9; ++k) put_real(h, base + 34 + 8 * k, o.three_d ? unit[k] : flat[k]);
  }
  // These two counts set the scale from stored integers to drawing units, so changing them in
  // Options changes the coordinates a test should expect.
  put_long(h, 1112, static_cast<int32_t>(o.subunits));
  put_long(h, 1116, static_cast<int32_t>(o.uors));
  for (int axis = 0; axis < 3; ++axis) put_real(h, 1240 + 8 * axis, o.origin[axis]);
  return h;
}

// A cell library begins with an element of type 5 on level 8 in place of the design header.
// dgn_bytes and element_offset both start from this function, so the offsets stay right for either
// form.
std::vector<uint8_t> first_element(const Options& o) {
  if (!o.cell_library) return design_header(o);
  Element library(5, 8);
  library.size_at_least(40);
  return finish(library);
}

}  // namespace

// The 36 bytes cover the common fields up to and including the symbology word at offset 34; the
// fields of a type start behind them.
Element::Element(int t, int l) : type(t), level(l), bytes(36, 0) {}

Element& Element::u8(int offset, int value) {
  put(bytes, offset, value);
  return *this;
}
Element& Element::u16(int offset, int value) {
  put16(bytes, offset, value);
  return *this;
}
// Low word first, the plain little-endian order. long32 writes the same value with its words
// exchanged, so the two cannot stand in for each other.
Element& Element::le32(int offset, int32_t value) {
  put16(bytes, offset, static_cast<int>(static_cast<uint32_t>(value) & 0xFFFF));
  put16(bytes, offset + 2, static_cast<int>(static_cast<uint32_t>(value) >> 16));
  return *this;
}
Element& Element::long32(int offset, int32_t value) {
  put_long(bytes, offset, value);
  return *this;
}
Element& Element::real(int offset, double value) {
  put_real(bytes, offset, value);
  return *this;
}
Element& Element::text(int offset, const std::string& t) {
  for (size_t i = 0; i < t.size(); ++i) put(bytes, offset + static_cast<int>(i), t[i]);
  return *this;
}
Element& Element::symbology(int colour, int weight, int style) {
  // Colour 9, weight 2 and style 1 give 0x0911. The values are not masked, so the weight has to
  // stay within 0 to 31 and the style within 0 to 7 or they spill into their neighbours.
  return u16(34, (colour << 8) | (weight << 3) | style);
}
Element& Element::flat() {
  long32(12, 0);
  return long32(24, -1);
}
Element& Element::linkage(const std::vector<uint16_t>& words) {
  // The words are kept apart from the bytes until finish appends them, so fields may still be
  // written after a linkage was added without moving it.
  linkages.insert(linkages.end(), words.begin(), words.end());
  return *this;
}
Element& Element::identifier(uint32_t id) {
  // The low byte of 0x1003 says that three words follow: the type and the two halves of the
  // identifier, low half first.
  return linkage({0x1003, 0x7D2F, static_cast<uint16_t>(id & 0xFFFF), static_cast<uint16_t>(id >> 16)});
}
Element& Element::size_at_least(int size) {
  // Only lengthens; an element that is already longer keeps its bytes.
  if (bytes.size() < static_cast<size_t>(size)) bytes.resize(static_cast<size_t>(size));
  return *this;
}

std::vector<uint8_t> dgn_bytes(const Options& options, const std::vector<Element>& elements) {
  std::vector<uint8_t> out = first_element(options);
  for (const Element& e : elements) {
    const std::vector<uint8_t> bytes = finish(e);
    out.insert(out.end(), bytes.begin(), bytes.end());
  }
  // Two bytes of 0xFF behind the last element mark the end of the file.
  out.push_back(0xFF);
  out.push_back(0xFF);
  return out;
}

std::string write_dgn(const std::string& path, const Options& options,
                      const std::vector<Element>& elements) {
  const std::vector<uint8_t> bytes = dgn_bytes(options, elements);
  // Binary mode keeps bytes of value 10 as they are on each platform. The temporary stream is
  // closed here, before the caller opens the file.
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                              static_cast<std::streamsize>(bytes.size()));
  return path;
}

int32_t element_offset(const Options& options, const std::vector<Element>& elements, size_t i) {
  size_t offset = first_element(options).size();
  // Sizes are taken from finish because padding and linkages change them. An index equal to the
  // number of elements gives the offset of the end mark; a greater one is not allowed.
  for (size_t k = 0; k < i; ++k) offset += finish(elements[k]).size();
  return static_cast<int32_t>(offset);
}

Element line2d(int level, int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  Element e(3, level);
  e.long32(36, x1).long32(40, y1).long32(44, x2).long32(48, y2);
  return e;
}

Element colour_table(uint32_t (*rgb)(int index)) {
  Element e(5, 1);
  e.size_at_least(38 + 3 * 256);
  for (int slot = 0; slot < 256; ++slot) {
    // The table starts with colour 255, followed by 0 to 254, so colour 5 sits in slot 6 at
    // offsets 56 to 58. Each entry is red, green, blue, taken from the high byte down.
    const uint32_t c = rgb(slot == 0 ? 255 : slot - 1);
    e.u8(38 + 3 * slot, static_cast<int>(c >> 16)).u8(39 + 3 * slot, static_cast<int>((c >> 8) & 0xFF));
    e.u8(40 + 3 * slot, static_cast<int>(c & 0xFF));
  }
  return e;
}

Element vertices2d(int type, int level, const std::vector<std::pair<int32_t, int32_t>>& points) {
  Element e(type, level);
  // The count is the true number of points; a test that needs a false one overwrites offset 36
  // afterwards.
  e.u16(36, static_cast<int>(points.size()));
  for (size_t i = 0; i < points.size(); ++i)
    e.long32(38 + 8 * static_cast<int>(i), points[i].first)
        .long32(42 + 8 * static_cast<int>(i), points[i].second);
  return e;
}

Element text2d(int level, const std::string& text, int32_t x, int32_t y) {
  Element e(17, level);
  // The length is a single byte, so a text may have at most 255 characters. Size, angle and font
  // stay zero unless the test sets them.
  e.long32(50, x).long32(54, y).u8(58, static_cast<int>(text.size())).text(60, text);
  return e;
}

void DgnTest::SetUp() { ASSERT_EQ(CE_LoadLibrary(nullptr, nullptr, 0), 1); }
void DgnTest::TearDown() { CE_UnloadLibrary(); }

std::string DgnTest::path(const std::string& name) {
  const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
  // Names carry the suite and the test, so tests sharing a working directory do not overwrite each
  // other's files.
  return std::string(info->test_suite_name()) + "_" + info->name() + "_" + name;
}

int DgnTest::open(const std::string& name, const Options& options,
                  const std::vector<Element>& elements) {
  return CE_Open(write_dgn(path(name), options, elements).c_str(), CE_OPEN_READ);
}

// Returns copies of the records, but arrays behind their pointers belong to the drawing and may be
// replaced by a later read. Tests that need such arrays read the record again by its position. The
// file header is the first record.
std::vector<CE_Entity> walk(int drawing) {
  std::vector<CE_Entity> records;
  int32_t position = 0;
  if (!CE_GetFirstEntityPosition(drawing, &position)) return records;
  CE_Entity e;
  while (CE_GetNextEntity(drawing, &e)) records.push_back(e);
  return records;
}

// --- The independent checker ---------------------------------------------------

bool have_gdal() {
  // A static local is set once, so the two programs are started on the first call only. The second
  // one is not tried if the first is missing.
  static const bool present = std::system("ogr2ogr --version > /dev/null 2>&1") == 0 &&
                              std::system("ogrinfo --version > /dev/null 2>&1") == 0;
  return present;
}

std::string ogr_make_dgn(const std::string& name, const std::string& geojson, bool three_d) {
  const std::string json = name + ".geojson", dgn = name + ".dgn";
  std::ofstream(json) << geojson;
  // Removes the result of an earlier run, so the check for the file at the end cannot succeed on
  // an old one.
  std::remove(dgn.c_str());
  const std::string command = std::string("ogr2ogr -f DGN ") + (three_d ? "-dsco 3D=YES " : "") +
                              "'" + dgn + "' '" + json + "' > /dev/null 2>&1";
  if (std::system(command.c_str()) != 0) return "";
  std::ifstream check(dgn);
  return check ? dgn : "";
}

std::string ogrinfo_listing(const std::string& dgn_path) {
  const std::string command = "ogrinfo -al '" + dgn_path + "' 2>/dev/null";
  std::string out;
  // If the program cannot be started the text stays empty, which parse_listing turns into an empty
  // list and the callers' size checks report.
  if (FILE* pipe = popen(command.c_str(), "r")) {
    char buffer[4096];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, n);
    pclose(pipe);
  }
  return out;
}

// Reads line by line: a line starting with "OGRFeature(" opens a feature, and the lines behind it
// fill in the newest one. What comes before the first feature, such as the layer's description, is
// dropped.
std::vector<Feature> parse_listing(const std::string& listing) {
  std::vector<Feature> features;
  std::istringstream lines(listing);
  std::string line;
  static const std::regex kField(R"(^\s+(\w+) \((Integer|String)\) = (.*)$)");
  static const std::regex kGeometry(R"(^\s+(POINT|LINESTRING|POLYGON|MULTILINESTRING|MULTIPOLYGON)( Z)? \(.*$)");
  static const std::regex kNumber(R"(-?[0-9]+(\.[0-9]+)?(e[-+]?[0-9]+)?)");
  static const std::regex kLabelSize(R"(LABEL\(.*[(,]s:(-?[0-9.]+)g)");
  static const std::regex kLabelAngle(R"(LABEL\(.*[(,]a:(-?[0-9.]+))");
  static const std::regex kStyleColour(R"(^\s+Style = \w+\(.*[(,]c:#([0-9a-fA-F]{6}))");
  while (std::getline(lines, line)) {
    std::smatch m;
    if (line.rfind("OGRFeature(", 0) == 0) {
      features.emplace_back();
      continue;
    }
    if (features.empty()) continue;
    Feature& f = features.back();
    // The attribute Style and the style string share a name. The attribute prints its type in
    // brackets and is taken here; the line "Style = LABEL(...)" has none and falls to the next
    // branch.
    if (std::regex_match(line, m, kField)) {
      const std::string name = m[1], value = m[3];
      if (name == "Type") f.type = std::stoi(value);
      if (name == "Level") f.level = std::stoi(value);
      if (name == "ColorIndex") f.colour = std::stoi(value);
      if (name == "Weight") f.weight = std::stoi(value);
      if (name == "Style" && m[2] == "Integer") f.style = std::stoi(value);
      if (name == "Text") f.text = value;
    } else if (line.find("Style = ") != std::string::npos) {
      if (std::regex_search(line, m, kLabelSize)) f.text_size = std::stod(m[1]);
      if (std::regex_search(line, m, kLabelAngle)) f.text_angle = std::stod(m[1]);
      if (std::regex_search(line, m, kStyleColour)) {
        const unsigned long v = std::stoul(m[1], nullptr, 16);
        // The listing writes red first, while CE_GetColorMap is compared with red in the low byte,
        // so the outer bytes change places: #05fa07 becomes 0x07FA05.
        f.rgb = static_cast<int64_t>(((v >> 16) & 0xFF) | (v & 0xFF00) | ((v & 0xFF) << 16));
      }
    } else if (std::regex_match(line, m, kGeometry)) {
      f.dimensions = m[2].matched ? 3 : 2;
      // Starts at the first bracket and collects the numbers in order, so the rings of a polygon
      // end up in one flat list without marks between them.
      const std::string numbers = line.substr(line.find('('));
      for (auto it = std::sregex_iterator(numbers.begin(), numbers.end(), kNumber);
           it != std::sregex_iterator(); ++it)
        f.coordinates.push_back(std::stod(it->str()));
    }
  }
  return features;
}

namespace {

void add_point(Feature& f, const CE_Point& p) {
  f.coordinates.push_back(p.x);
  f.coordinates.push_back(p.y);
  // The dimensions have to be set before the first point is added, as they decide whether z goes
  // in.
  if (f.dimensions == 3) f.coordinates.push_back(p.z);
}

// The element type and points of a record, as the checker lists them.
bool describe(const CE_Entity& e, Feature& f) {
  switch (e.type) {
    case CE_ENT_LINE:
      f.type = 3;
      add_point(f, e.u.line.from);
      add_point(f, e.u.line.to);
      return true;
    // A point record comes from a line element with equal ends, which the checker lists as type 3
    // with both ends, so the point is added twice.
    case CE_ENT_POINT:
      f.type = 3;
      add_point(f, e.u.point.point);
      add_point(f, e.u.point.point);
      return true;
    case CE_ENT_DGN_VERTEX_ELEMENT: {
      // Translates the record's kinds 1, 2 and 3 back to the element types 4, 6 and 11; the mask
      // keeps the index inside the table.
      static const int kTypes[] = {0, 4, 6, 11};
      f.type = kTypes[e.u.vertex_element.wType & 3];
      for (int i = 0; i < e.u.vertex_element.nVertex; ++i) add_point(f, e.u.vertex_element.lpVertices[i]);
      // The reader drops the repeated last vertex of a closed shape, but the checker lists it, so
      // the first one is added again.
      if (e.u.vertex_element.fClosed) add_point(f, e.u.vertex_element.lpVertices[0]);
      return true;
    }
    case CE_ENT_TEXT:
      f.type = 17;
      f.text = e.u.text.text;
      f.text_size = e.u.text.height;
      f.text_angle = e.angle * 180 / M_PI;
      add_point(f, e.u.text.insertion);
      return true;
    case CE_ENT_DGN_COMPLEX_HEADER:
      // Only the type is set here. The points come from the components, which drawing_features
      // reads next.
      f.type = e.u.complex.wType == 1 ? 12 : 14;
      return true;
    // Records without a counterpart in the listing, such as the file header, are left out by the
    // caller.
    default:
      return false;
  }
}

}  // namespace

std::vector<Feature> drawing_features(int drawing, bool three_d) {
  std::vector<Feature> features;
  int32_t position = 0;
  if (!CE_GetFirstEntityPosition(drawing, &position)) return features;
  // Records point into the drawing's memory until the next read: each is
  // described at once.
  CE_Entity e;
  while (CE_GetNextEntity(drawing, &e)) {
    if (e.flags & CE_FLAG_DELETED) continue;
    Feature f;
    f.dimensions = three_d ? 3 : 2;
    f.level = e.layer;
    f.colour = e.color;
    f.rgb = CE_GetColorMap(drawing, e.color);
    // The record holds the weight as a negative line width, so -2.0 is weight 2.
    f.weight = static_cast<int>(-e.line_width);
    f.style = e.linetype;
    if (!describe(e, f)) continue;
    if (e.type == CE_ENT_DGN_COMPLEX_HEADER) {
      // The count is saved first because the loop reads the components into the same record and
      // overwrites the header.
      const int components = e.u.complex.nEntity;
      for (int k = 0; k < components && CE_GetNextEntity(drawing, &e); ++k) {
        Feature part;
        part.dimensions = f.dimensions;
        // A component of another kind adds no points but still uses up one of the count, so the
        // walk stays in step.
        if (!describe(e, part)) continue;
        // The checker lists a complex shape's ring without the joints' repeats.
        const size_t n = static_cast<size_t>(f.dimensions);
        auto from = part.coordinates.begin();
        // If a part begins with exactly the point the shape ends with, that point is left out:
        // (0,0) (1,0) followed by (1,0) (1,1) gives three points. For a chain, type 12, the repeat
        // stays.
        if (f.type == 14 && f.coordinates.size() >= n && part.coordinates.size() >= n &&
            std::equal(from, from + static_cast<long>(n), f.coordinates.end() - static_cast<long>(n)))
          from += static_cast<long>(n);
        f.coordinates.insert(f.coordinates.end(), from, part.coordinates.end());
      }
    }
    features.push_back(f);
  }
  return features;
}

void expect_same_features(const std::vector<Feature>& expected, const std::vector<Feature>& got) {
  // Stops before the lists are indexed. A failed assertion leaves only this function; the calling
  // test carries on and still closes its drawing.
  ASSERT_EQ(got.size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) {
    const Feature& x = expected[i];
    const Feature& g = got[i];
    SCOPED_TRACE("feature " + std::to_string(i) + " of type " + std::to_string(x.type));
    EXPECT_EQ(g.type, x.type);
    EXPECT_EQ(g.level, x.level);
    EXPECT_EQ(g.colour, x.colour);
    if (x.rgb >= 0) {
      EXPECT_EQ(g.rgb, x.rgb) << "RGB of colour " << x.colour;
    }
    EXPECT_EQ(g.weight, x.weight);
    EXPECT_EQ(g.style, x.style);
    EXPECT_EQ(g.text, x.text);
    if (x.type == 17) {
      // The size is read from the printed style string and so compared loosely. Angles are
      // compared for flat files only.
      EXPECT_NEAR(g.text_size, x.text_size, 0.001);
      if (x.dimensions == 2) {
        EXPECT_NEAR(g.text_angle, x.text_angle, 1e-6);
      }
    }
    ASSERT_EQ(g.coordinates.size(), x.coordinates.size());
    // The tolerance grows with the value: about 0.000001 near zero and 0.001 at 1000.
    for (size_t k = 0; k < x.coordinates.size(); ++k)
      EXPECT_NEAR(g.coordinates[k], x.coordinates[k], 1e-6 * (1 + std::fabs(x.coordinates[k])))
          << "coordinate " << k;
  }
}

}  // namespace dgntest
