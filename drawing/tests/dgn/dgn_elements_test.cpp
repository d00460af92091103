// Decoding DGN elements into records: lines, vertices, arcs and ellipses,
// text and text nodes, linkages, B-splines, multi-lines and cones.
#include <cmath>

#include "dgn_fixture.h"

namespace dgntest {
namespace {

constexpr double kPi = 3.141592653589793;
constexpr int32_t kDegree = 360000;  // angle longs count 1/360000 degree

// Tests here write raw element bytes and compare the decoded record. Under the default options
// 1000 stored units make one drawing unit, so a stored -4000 is expected as -4.
class DgnElements : public DgnTest {
 protected:
  // The record of the only element of a file (the header comes first).
  CE_Entity only(const Element& element, const Options& options = Options()) {
    // The counter gives each call its own file, since one test opens several drawings and none is
    // closed here. The drawing has to stay open because pointers in the returned record, such as
    // text and vertices, lead into its memory.
    const int dn = open("e" + std::to_string(++files_), options, {element});
    EXPECT_GT(dn, 0);
    const std::vector<CE_Entity> records = walk(dn);
    EXPECT_EQ(records.size(), 2u);
    // A wrong count has already been reported above; the empty record keeps the caller from
    // reading past the end of the list.
    return records.size() == 2 ? records[1] : CE_Entity{};
  }
  int files_ = 0;
};

void expect_point(const CE_Point& p, double x, double y, double z) {
  EXPECT_NEAR(p.x, x, 1e-9);
  EXPECT_NEAR(p.y, y, 1e-9);
  EXPECT_NEAR(p.z, z, 1e-9);
}

TEST_F(DgnElements, LinesPointsAndInfiniteLines) {
  Element infinite = line2d(1, 0, 0, 1000, 0);
  // The top bit of the word at offset 32 makes the same line element an infinite line.
  infinite.u16(32, 0x8000);
  const struct {
    const char* name;
    Element element;
    // The kind expected follows from the content: equal ends turn a line element into a point
    // record, and the flag above turns it into an XLINE.
    int kind;
  } cases[] = {{"line", line2d(1, 1000, 2000, 3000, -4000), CE_ENT_LINE},
               {"zero length", line2d(1, 1000, 2000, 1000, 2000), CE_ENT_POINT},
               {"infinite", infinite, CE_ENT_XLINE}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const CE_Entity e = only(c.element);
    EXPECT_EQ(e.type, c.kind);
    EXPECT_EQ(e.entity_type, c.kind);
    if (c.kind == CE_ENT_LINE) {
      expect_point(e.u.line.from, 1, 2, 0);
      expect_point(e.u.line.to, 3, -4, 0);
    } else if (c.kind == CE_ENT_POINT) {
      expect_point(e.u.point.point, 1, 2, 0);
    } else {
      expect_point(e.u.ray.p0, 0, 0, 0);
      expect_point(e.u.ray.p1, 1, 0, 0);
    }
  }
  // Three-dimensional form.
  Options three;
  three.three_d = true;
  Element line3(3, 1);
  // With z stored, the second end moves from offset 44 to 48, so a reader that used the flat
  // layout would take the first z for an x.
  line3.long32(36, 1000).long32(40, 2000).long32(44, 3000).long32(48, 4000).long32(52, 5000).long32(56, 6000);
  const CE_Entity e = only(line3, three);
  expect_point(e.u.line.from, 1, 2, 3);
  expect_point(e.u.line.to, 4, 5, 6);
}

TEST_F(DgnElements, VertexElementsAndClosedShapes) {
  Element claims_more = vertices2d(4, 1, {{0, 0}, {1000, 0}, {1000, 1000}});
  // The element holds three points but announces 300. The reader has to limit the count to what
  // the element's length allows, hence the expected count of 3.
  claims_more.u16(36, 300);
  const struct {
    const char* name;
    Element element;
    int sub_kind, closed, count;
  } cases[] = {
      {"line string", vertices2d(4, 1, {{0, 0}, {1000, 0}, {1000, 1000}}), 1, 0, 3},
      {"closed shape", vertices2d(6, 1, {{0, 0}, {1000, 0}, {1000, 1000}, {0, 0}}), 2, 1, 3},
      {"curve", vertices2d(11, 1, {{0, 0}, {1000, 0}, {1000, 1000}}), 3, 0, 3},
      {"count beyond the element", claims_more, 1, 0, 3},
  };
  // The closed shape is written with four points and expected with three: the repeat of the first
  // point is dropped and fClosed stands for it. Index 2 is the last vertex in each case, which
  // also shows that the points were read in order.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const CE_Entity e = only(c.element);
    ASSERT_EQ(e.type, CE_ENT_DGN_VERTEX_ELEMENT);
    EXPECT_EQ(e.u.vertex_element.wType, c.sub_kind);
    EXPECT_EQ(e.u.vertex_element.fClosed, c.closed);
    ASSERT_EQ(e.u.vertex_element.nVertex, c.count);
    expect_point(e.u.vertex_element.lpVertices[2], 1, 1, 0);
  }
}

Element arc2d(int32_t start, int32_t sweep) {
  Element e(16, 1);
  // The angles are longs, while the two axes and the centre are D-float reals. The rotation of 10
  // degrees is expected in the record's own angle, kPi / 18, and is not added to the start and end
  // angles.
  e.long32(36, start).long32(40, sweep).real(44, 2000).real(52, 1000).long32(60, 10 * kDegree);
  e.real(64, 5000).real(72, 6000);
  return e;
}

TEST_F(DgnElements, ArcsRunCounterClockwiseFromStartToEnd) {
  // A clockwise sweep is stored as a sign bit beside the magnitude, not as a two's complement
  // number. The bit is therefore combined with 90 degrees by an OR; negating the value would give
  // other bits.
  const int32_t negative = static_cast<int32_t>(0x80000000u);
  const struct {
    const char* name;
    int32_t start, sweep;
    double from, to;
  } cases[] = {
      {"quarter", 30 * kDegree, 90 * kDegree, kPi / 6, kPi / 6 + kPi / 2},
      {"full circle", 45 * kDegree, 0, kPi / 4, kPi / 4 + 2 * kPi},
      {"clockwise quarter", 0, negative | (90 * kDegree), -kPi / 2, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const CE_Entity e = only(arc2d(c.start, c.sweep));
    ASSERT_EQ(e.type, CE_ENT_ARC);
    EXPECT_NEAR(e.u.arc.start_angle, c.from, 1e-12);
    EXPECT_NEAR(e.u.arc.end_angle, c.to, 1e-12);
    EXPECT_DOUBLE_EQ(e.u.arc.radius_x, 2.0);
    EXPECT_DOUBLE_EQ(e.u.arc.radius_y, 1.0);
    expect_point(e.u.arc.center, 5, 6, 0);
    EXPECT_NEAR(e.angle, kPi / 18, 1e-12);
  }
}

TEST_F(DgnElements, EllipsesInTwoAndThreeDimensions) {
  Element flat(15, 1);
  flat.real(36, 3000).real(44, 1000).long32(52, 30 * kDegree).real(56, 1000).real(64, 2000);
  const CE_Entity e = only(flat);
  ASSERT_EQ(e.type, CE_ENT_CIRCLE);
  expect_point(e.u.circle.center, 1, 2, 0);
  // The major axis stays along x with length 3 although the ellipse is turned by 30 degrees; the
  // turn is given in e.angle alone. Applying it to the axis too would count it twice.
  expect_point(e.u.circle.major_axis, 3, 0, 0);
  expect_point(e.extrusion, 0, 0, 1);
  EXPECT_DOUBLE_EQ(e.u.circle.ratio, 1.0 / 3);
  EXPECT_NEAR(e.angle, kPi / 6, 1e-12);
  EXPECT_EQ(e.u.circle.start_angle, 0.0);
  EXPECT_DOUBLE_EQ(e.u.circle.end_angle, 2 * kPi);

  // Turned a quarter about x: the normal becomes y, the x axis stays.
  Options three;
  three.three_d = true;
  // The rotation is a quaternion of four longs scaled to the 31-bit range. A quarter turn has the
  // cosine and sine of 45 degrees as its parts, both the root of one half. Applied directly, that
  // turn would send z to -y; the expected +y means the reader applies the inverse rotation.
  const int32_t half = static_cast<int32_t>(std::lround(std::sqrt(0.5) * 2147483646.0));
  Element tilted(15, 1);
  tilted.real(36, 2000).real(44, 2000).long32(52, half).long32(56, half).long32(60, 0).long32(64, 0);
  tilted.real(68, 1000).real(76, 2000).real(84, 3000);
  const CE_Entity t = only(tilted, three);
  expect_point(t.u.circle.center, 1, 2, 3);
  // The longs resolve steps of about 5e-10, so these results are compared with a tolerance and not
  // for equality.
  EXPECT_NEAR(t.extrusion.y, 1, 1e-9);
  EXPECT_NEAR(t.extrusion.z, 0, 1e-9);
  EXPECT_NEAR(t.u.circle.major_axis.x, 1, 1e-9);
  EXPECT_DOUBLE_EQ(t.u.circle.ratio, 1.0);
}

Element text_with(int justification, int32_t length, int32_t height) {
  Element e = text2d(1, "HI", 2000, 3000);
  // Length and height are passed through with their signs, because a negative size is how an
  // element says that its text is mirrored.
  e.u8(36, 4).u8(37, justification).long32(38, length).long32(42, height).long32(46, 45 * kDegree);
  return e;
}

TEST_F(DgnElements, TextJustificationSizesAndGeneration) {
  const struct {
    int justification;
    int32_t length, height;
    int horizontal, vertical, generation;
  } cases[] = {{7, 1000, 1000, 1, 2, 0},   {0, 1000, 1000, 0, 3, 0},   {14, 1000, 1000, 2, 1, 0},
               {3, 1000, 1000, 0, 0, 0},   {1, 1000, -1000, 0, 2, 4},  {1, -1000, -1000, 0, 2, 2}};
  for (const auto& c : cases) {
    SCOPED_TRACE("justification " + std::to_string(c.justification));
    const CE_Entity e = only(text_with(c.justification, c.length, c.height));
    ASSERT_EQ(e.type, CE_ENT_TEXT);
    EXPECT_STREQ(e.u.text.text, "HI");
    EXPECT_EQ(e.u.text.style, 4);
    expect_point(e.u.text.insertion, 2, 3, 0);
    EXPECT_EQ(e.u.text.horizontal, c.horizontal);
    EXPECT_EQ(e.u.text.vertical, c.vertical);
    EXPECT_EQ(e.u.text.generation, c.generation);
    // A stored size counts 6/1000 of a coordinate unit, so 1000 gives 1000 * 0.001 * 0.006 =
    // 0.006. A negative height stays negative in the record.
    EXPECT_DOUBLE_EQ(e.u.text.height, c.height * 0.001 * 0.006);
    // The factor comes from the length alone and is not divided by the height: length 1000 with
    // height -1000 gives 1, not -1.
    EXPECT_DOUBLE_EQ(e.u.text.width_factor, c.length * 0.001);
    EXPECT_NEAR(e.angle, kPi / 4, 1e-12);
  }
}

TEST_F(DgnElements, TextNodesCollectTheirLinesAndAttachment) {
  Element node(7, 2);
  node.u16(38, 2).u8(43, 8).u8(44, 3).u8(45, 7).long32(50, 2000).long32(54, 1000);
  node.long32(62, 4000).long32(66, 5000).size_at_least(72);
  Element first = text2d(2, "FIRST", 0, 0), second = text2d(2, "SECOND", 0, 0);
  // The component bit ties both texts to the node. Without it they would be elements of their own
  // in the walk.
  first.component = second.component = true;
  // The word at offset 36 counts the 16-bit words behind offset 38 to the end of the last line.
  // "FIRST" takes 60 + 5 bytes padded to 66 and "SECOND" takes 66, so the count is (72 + 66 + 66 -
  // 38) / 2 = 83.
  node.u16(36, (72 + 66 + 66 - 38) / 2);
  const std::vector<Element> elements = {node, first, second, line2d(1, 0, 0, 1, 1)};
  const int dn = open("n.dgn", Options(), elements);
  ASSERT_GT(dn, 0);
  int32_t position = 0;
  CE_GetFirstEntityPosition(dn, &position);
  CE_Entity e;
  ASSERT_EQ(CE_GetNextEntity(dn, &e), 1);  // the header
  ASSERT_EQ(CE_GetNextEntity(dn, &e), 1);
  ASSERT_EQ(e.type, CE_ENT_MTEXT);
  EXPECT_STREQ(e.u.mtext.text, "FIRST\r\nSECOND\r\n");
  // Justification 7, the same number that gave 1 and 2 for a single text, becomes attachment 5 for
  // a node.
  EXPECT_EQ(e.u.mtext.attachment, 5);
  EXPECT_EQ(e.u.mtext.direction, 5);
  EXPECT_EQ(e.u.mtext.style, 3);
  EXPECT_DOUBLE_EQ(e.u.mtext.height, 1000 * 0.001 * 0.006);
  EXPECT_DOUBLE_EQ(e.u.mtext.width_factor, 2.0);
  expect_point(e.u.mtext.insertion, 4, 5, 0);
  // The lines were read with the node; the walk goes on behind them.
  ASSERT_EQ(CE_GetNextEntity(dn, &e), 1);
  EXPECT_EQ(e.type, CE_ENT_LINE);
  // Element 3 is the line. Its file offset shows that the walk resumed exactly behind the second
  // text and not inside the node.
  EXPECT_EQ(e.position, element_offset(Options(), elements, 3));
}

TEST_F(DgnElements, LinkagesGiveHandleStyleDatabaseEntriesAndExtendedData) {
  Element line = line2d(1, 0, 0, 1000, 0);
  // The identifier is split into the words 0xBCDE and 0x000A, and the reader joins them again into
  // handle[0].
  line.identifier(0xABCDE);
  // Line style 5 with a scale of 2.5 (modifier flag bit 0), then a
  // database linkage of kind 8, a 0x0041 linkage and an unknown one.
  line.linkage({0x1009, 0x79F9, 5, 0, 1, 0, 0, 0, 0, 0});
  // This element serves only as an encoder: it turns 2.5 into the eight bytes of a D-float real,
  // which are then packed into words.
  Element scale_holder(3, 0);
  scale_holder.real(0, 2.5);
  // The four words replace the zeros at the end of the style linkage. They are found by counting
  // from the end of the list, so this has to happen before the next linkage is added.
  for (int w = 0; w < 4; ++w)
    line.linkages[line.linkages.size() - 4 + static_cast<size_t>(w)] =
        static_cast<uint16_t>(scale_holder.bytes[static_cast<size_t>(2 * w)] |
                              (scale_holder.bytes[static_cast<size_t>(2 * w + 1)] << 8));
  // The low byte of a linkage's first word counts the words behind it, here 5 of 6. The key joins
  // the last two words, low one first: 0x4321 and 0x0008 give 0x00084321.
  line.linkage({0x1005, 0x5E62, 0, 42, 0x4321, 0x0008});
  line.linkage({0x1004, 0x0041, 0, 0, 0x00C7});
  line.linkage({0x1003, 0x1234, 0x0007, 0x0000});
  const int dn = open("k.dgn", Options(), {line});
  ASSERT_GT(dn, 0);
  const std::vector<CE_Entity> records = walk(dn);
  ASSERT_EQ(records.size(), 2u);
  const CE_Entity& e = records[1];
  EXPECT_EQ(e.handle[0], 0xABCDEu);
  EXPECT_EQ(e.handle[1], 0u);
  EXPECT_EQ(e.linetype, 8);  // no custom style of that identifier: the LTYPE count
  EXPECT_DOUBLE_EQ(e.linetype_scale, 2.5);
  EXPECT_EQ(e.linkage41, 0xC7);
  EXPECT_EQ(e.linkages[0].kind, 8);
  EXPECT_EQ(e.linkages[0].number, 42);
  EXPECT_EQ(e.linkages[0].key, 0x00084321);
  // The unknown linkage is kept as kind 1 with its own type word, 0x1234, as the number. The
  // identifier, style and 0x0041 linkages do not take up entries, so the third entry is empty.
  EXPECT_EQ(e.linkages[1].kind, 1);
  EXPECT_EQ(e.linkages[1].number, 0x1234);
  EXPECT_EQ(e.linkages[1].key, 7);
  EXPECT_EQ(e.linkages[2].kind, 0);
  EXPECT_EQ(e.flags & CE_FLAG_HAS_XDATA, CE_FLAG_HAS_XDATA);
  // The attribute data is the element's extended data.
  const int words = 4 + 10 + 6 + 5 + 4;
  EXPECT_EQ(CE_GetNumExtendedData(dn, &e), 1);
  int32_t application = -1;
  EXPECT_EQ(CE_GetExtendedDataSize(dn, &e, 0, &application), 2 * words);
  uint8_t data[64] = {};
  ASSERT_EQ(CE_GetExtendedData(dn, &e, 0, &application, data, sizeof data), 2 * words);
  // The second word of the data is that of the identifier linkage, low byte first, so the data
  // begins with the first linkage and keeps its bytes as stored.
  EXPECT_EQ(data[2] | (data[3] << 8), 0x7D2F);
  EXPECT_EQ(application, 0);
}

TEST_F(DgnElements, BsplineCurvesCollectKnotsPolesAndWeights) {
  Element header(27, 1);
  // The order is stored less 2, so order 4 is written as 2 and read back as degree 3. The words
  // behind it give 3 poles and 2 knots, which the component elements have to supply.
  header.u8(40, (4 - 2) | 0x40 | 0x80).u16(42, 3).u16(44, 2).size_at_least(48);
  Element knots(26, 1), poles(21, 1), weights(28, 1);
  // Knots are fractions of the largest positive long, so half of it is read as 0.5. Weights use
  // the same scale, where the full value means 1.
  knots.long32(36, 2147483647 / 4).long32(40, 2147483647 / 2);
  poles.u16(36, 3);
  // A flat pole takes eight bytes behind the count at offset 36. Pole i lies at (i, 2i), so the
  // last one is expected at (2, 4).
  for (int i = 0; i < 3; ++i) poles.long32(38 + 8 * i, 1000 * i).long32(42 + 8 * i, 2000 * i);
  for (int i = 0; i < 3; ++i) weights.long32(36 + 4 * i, 2147483647);
  for (Element* part : {&knots, &poles, &weights}) part->component = true;
  const CE_Entity e = [&] {
    const int dn = open("s.dgn", Options(), {header, knots, poles, weights});
    const std::vector<CE_Entity> records = walk(dn);
    EXPECT_EQ(records.size(), 2u);  // the components belong to the header
    // Read again so the record's arrays are those of the last read.
    CE_Entity r;
    CE_GetEntityByPosition(dn, records.at(1).position, &r);
    return r;
  }();
  ASSERT_EQ(e.type, CE_ENT_SPLINE);
  EXPECT_EQ(e.u.spline.degree, 3);
  EXPECT_EQ(e.u.spline.wFlags, 4 | 3);
  ASSERT_EQ(e.u.spline.nKnot, 2);
  ASSERT_EQ(e.u.spline.nCont, 3);
  EXPECT_NEAR(e.u.spline.lpKnots[1], 0.5, 1e-9);
  expect_point(e.u.spline.lpConts[2], 2, 4, 0);
  EXPECT_NEAR(e.u.spline.lpWeights[2], 1.0, 1e-9);
  EXPECT_EQ(e.u.spline.lpFits, nullptr);
}

TEST_F(DgnElements, BsplineSurfacesWithMorePolesThanTheFileHoldsAreRefused) {
  Options three;
  three.three_d = true;
  Element huge(24, 1);
  // Two counts of 60000 ask for 3,600,000,000 poles, more than a signed 32-bit number holds and
  // far more than the file contains. The counts must come back as zero with no array, while the
  // degree is still decoded.
  huge.u8(40, 1).u16(42, 60000).u16(48, 1).u16(50, 60000).size_at_least(58);
  const CE_Entity e = only(huge, three);
  ASSERT_EQ(e.type, CE_ENT_DGN_BSPLINE_SURFACE);
  EXPECT_EQ(e.u.bspline_surface.degreeU, 2);
  EXPECT_EQ(e.u.bspline_surface.nContU, 0);
  EXPECT_EQ(e.u.bspline_surface.nContV, 0);
  EXPECT_EQ(e.u.bspline_surface.lpConts, nullptr);

  // Two rows of two poles, one pole element each.
  Element small(24, 1);
  small.u8(40, 0).u16(42, 2).u8(48, 0).u16(50, 2).size_at_least(58);
  std::vector<Element> elements = {small};
  for (int row = 0; row < 2; ++row) {
    Element poles(21, 1);
    poles.component = true;
    poles.u16(36, 2);
    for (int i = 0; i < 2; ++i)
      poles.long32(38 + 12 * i, 1000 * i).long32(42 + 12 * i, 1000 * row).long32(46 + 12 * i, 7000);
    elements.push_back(poles);
  }
  const int dn = open("grid.dgn", three, elements);
  const std::vector<CE_Entity> records = walk(dn);
  ASSERT_EQ(records.size(), 2u);
  CE_Entity grid;
  ASSERT_EQ(CE_GetEntityByPosition(dn, records[1].position, &grid), 1);
  ASSERT_EQ(grid.u.bspline_surface.nContU, 2);
  ASSERT_EQ(grid.u.bspline_surface.nContV, 2);
  expect_point(grid.u.bspline_surface.lpConts[3], 1, 1, 7);
}

TEST_F(DgnElements, MultiLinesGivePointsAndTheirStyle) {
  Element m(36, 1);
  // Bytes 34 and 35 are the symbology: style 1 in the low three bits, weight 2 above them, colour
  // 9 in the second byte. The two reals are cap angles in radians, which the style reports as 90
  // and 180 degrees.
  m.u8(34, (2 << 3) | 1).u8(35, 9).real(36, kPi / 2).real(44, kPi);
  m.u8(55, 2).u8(56, 4).u8(57, 2).u8(59, 5).u8(60, 0);
  // Bits 21 and 20 together are expected as start caps 1 | 4, and bit 19 as end cap 2.
  m.le32(72, (1 << 21) | (1 << 20)).le32(76, 1 << 19);
  // The multi-line's own longs go in with le32, low word first, unlike the coordinates of the
  // other elements. This one is the z part of the normal at full scale, so the extrusion is (0, 0,
  // 1).
  m.le32(100, 2147483647);
  // Profiles: offset 500 with colour 3 set (bit 18); offset -500 with style 2 (bit 16).
  m.le32(108, 500).le32(112, (1 << 18) | (3 << 8)).le32(116, -500).le32(120, (1 << 16) | 2);
  const int32_t points[4][2] = {{0, 0}, {1000, 0}, {1000, 1000}, {0, 0}};
  // A point takes 16 bytes including a z left at zero, so the four fill offsets 124 to 187 and the
  // style block follows at 188. The fourth repeats the first and is expected as the closed flag.
  for (int i = 0; i < 4; ++i) m.le32(124 + 16 * i, points[i][0]).le32(128 + 16 * i, points[i][1]);
  // A style block of kind 2 for profile 1: style 1001.
  m.u8(188, 4).u8(189, 2).u16(190, 2).le32(192, 1001);
  // The long counts the words from offset 32 to the end: (196 - 32) / 2 = 82. It is stored high
  // word first, like longs in other elements.
  m.long32(28, (196 - 32) / 2);
  const int dn = open("m.dgn", Options(), {m});
  const std::vector<CE_Entity> records = walk(dn);
  ASSERT_EQ(records.size(), 2u);
  CE_Entity e;
  ASSERT_EQ(CE_GetEntityByPosition(dn, records[1].position, &e), 1);
  ASSERT_EQ(e.type, CE_ENT_MLINE);
  EXPECT_EQ(e.color, 9);
  EXPECT_EQ(e.linetype, 1);
  EXPECT_EQ(e.line_width, -2.0);
  EXPECT_EQ(e.u.mline.fClosed, 1);
  ASSERT_EQ(e.u.mline.nVertex, 3);
  expect_point(e.u.mline.lpVertices[2], 1, 1, 0);
  expect_point(e.extrusion, 0, 0, 1);
  CE_TableEntry style;
  // The file holds no style table; the single entry is derived from the multi-line element itself.
  ASSERT_EQ(CE_GetNumTableEntries(dn, CE_TABLE_MLINESTYLE), 1);
  ASSERT_EQ(CE_GetTableEntryByIndex(dn, CE_TABLE_MLINESTYLE, 0, &style), 1);
  const CE_TeMlineStyle& s = style.u.mlinestyle;
  EXPECT_EQ(style.kind, CE_TABLE_MLINESTYLE);
  EXPECT_EQ(s.flags, 2);
  EXPECT_EQ(s.start_caps, 1 | 4);
  EXPECT_EQ(s.end_caps, 2);
  EXPECT_DOUBLE_EQ(s.start_angle, 90);
  EXPECT_DOUBLE_EQ(s.end_angle, 180);
  ASSERT_EQ(s.line_count, 2);
  EXPECT_DOUBLE_EQ(s.offsets[0], 0.5);
  EXPECT_DOUBLE_EQ(s.offsets[1], -0.5);
  EXPECT_EQ(s.colors[0], 3);
  // A profile whose flag for a property is clear reports -32768 for it, so an unset colour cannot
  // be mistaken for colour 0.
  EXPECT_EQ(s.colors[1], -32768);
  EXPECT_EQ(s.linetypes[0], -32768);
  EXPECT_EQ(s.linetypes[1], 8);  // the custom style 1001 is unknown: the LTYPE count
  EXPECT_EQ(s.fill_color, 5);
}

TEST_F(DgnElements, ConesKeepBothEnds) {
  Options three;
  three.three_d = true;
  Element cone(23, 1);
  // The top bit of the word is expected as fSurf and the low bits as the type. The first long of
  // the rotation is practically 1 and the others are zero, which means no turn and leaves the
  // extrusion on z.
  cone.u16(36, 0x8000 | 3).long32(38, 2147483646);
  cone.real(54, 1000).real(62, 2000).real(70, 3000).real(78, 500);
  cone.real(86, 1000).real(94, 2000).real(102, 9000).real(110, 250);
  const CE_Entity e = only(cone, three);
  ASSERT_EQ(e.type, CE_ENT_DGN_CONE);
  EXPECT_EQ(e.u.cone.fSurf, 1);
  EXPECT_EQ(e.u.cone.wType, 3);
  EXPECT_DOUBLE_EQ(e.u.cone.radius1, 0.5);
  EXPECT_DOUBLE_EQ(e.u.cone.radius2, 0.25);
  expect_point(e.u.cone.centre1, 1, 2, 3);
  expect_point(e.u.cone.centre2, 1, 2, 9);
  expect_point(e.extrusion, 0, 0, 1);
}

}  // namespace
}  // namespace dgntest
