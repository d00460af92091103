// CE_DecodeEntity: the entity kinds of later DXF releases that the walk
// leaves undecoded, read into the records the DWG R13+ reader gives; damaged
// entities fail alone; corpus drawings agree with python3-ezdxf and with
// their DWG twins.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "dwgacc_draw.h"
#include "dxf_fixture.h"

using namespace dxftest;

namespace {

// Builds small drawings from groups, walks them and hands each undecoded record to
// CE_DecodeEntity, then checks the union member its new type selects. cases() pairs an entity's
// groups with a check, and later_drawing() surrounds the entities with the tables and objects they
// refer to. Another test damages a drawing in one way at a time and expects the output record
// untouched. The corpus tests print decoded records in the format of an ezdxf script, or set them
// beside the DWG twin. Array pointers in a DWG record last until the next read, so such records
// are read again just before use.
constexpr double kPi = 3.14159265358979323846;

Groups point(int code, double x, double y, double z = 0) {
  // The y and z codes lie 10 and 20 above the x code: point(11, 4, 0) gives groups 11, 21 and 31.
  // std::to_string writes six decimals, so finer coordinates would be rounded before the reader
  // sees them.
  return {{code, std::to_string(x)}, {code + 10, std::to_string(y)}, {code + 20, std::to_string(z)}};
}

Groups operator+(Groups a, const Groups& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// An entity: group 0, its handle, layer "WALLS", then the groups.
Groups entity(const std::string& kind, const std::string& handle, const Groups& groups) {
  // The handle must stay the second group, since the decoding test takes the expected handle from
  // groups[1].
  return Groups{{0, kind}, {5, handle}, {8, "WALLS"}} + groups;
}

// The order of entries matters, as the checks compare table indices: STANDARD is text style 0 and
// NOTES is 1. The dimension style STANDARD has no size or scale, while BIG sets a scale of 2 and
// an arrow size of 0.5, so a value taken from the style can be told from one set on the entity.
const Groups kTables =
    table("LAYER", {{{2, "0"}, {70, "0"}, {62, "7"}, {6, "CONTINUOUS"}},
                    {{2, "WALLS"}, {70, "0"}, {62, "1"}, {6, "CONTINUOUS"}}}) +
    table("STYLE", {{{2, "STANDARD"}, {70, "0"}, {40, "0"}, {41, "1"}, {3, "txt"}},
                    {{2, "NOTES"}, {70, "0"}, {40, "0"}, {41, "1"}, {3, "romans.shx"}}}) +
    table("DIMSTYLE", {{{2, "STANDARD"}, {70, "0"}},
                       {{2, "BIG"}, {70, "0"}, {40, "2"}, {41, "0.5"}}});

// The image's definition and its name in the image dictionary.
const Groups kObjects = {
    {0, "SECTION"}, {2, "OBJECTS"},
    {0, "DICTIONARY"}, {5, "C"}, {3, "ACAD_IMAGE_DICT"}, {350, "2E"},
    {0, "DICTIONARY"}, {5, "2E"}, {3, "site photo"}, {350, "2F"},
    {0, "IMAGEDEF"}, {5, "2F"}, {1, "photos/site.png"}, {10, "640"}, {20, "480"},
    {0, "ENDSEC"}};

// A drawing of the given entities with the tables and objects above.
std::string later_drawing(const Groups& entities) {
  std::string text = drawing({{9, "$ACADVER"}, {1, "AC1015"}}, kTables, {}, entities);
  // drawing() has no place for an OBJECTS section, so it is inserted before the closing EOF group.
  // Searching from the end finds that group even if the same text occurs earlier.
  text.insert(text.rfind("  0\nEOF"), ascii(kObjects));
  return text;
}

// Each check runs straight after its entity was decoded, while the arrays the record points to are
// still there.
struct Case {
  const char* what;
  Groups groups;
  std::function<void(const CE_Entity&)> check;
};

// The tolerance is absolute and applies to each coordinate by itself.
bool same(const CE_Point& p, double x, double y, double z) {
  return std::fabs(p.x - x) < 1e-9 && std::fabs(p.y - y) < 1e-9 && std::fabs(p.z - z) < 1e-9;
}

std::vector<Case> cases() {
  return {
      {"closed LWPOLYLINE with a bulge, widths and elevation",
       entity("LWPOLYLINE", "A1",
              {{90, "3"}, {70, "129"}, {38, "2.5"}, {10, "0"}, {20, "0"}, {42, "1"}, {10, "10"},
               {20, "0"}, {40, "0.2"}, {41, "0.4"}, {10, "10"}, {20, "5"}}),
       [](const CE_Entity& e) {
         ASSERT_EQ(e.type, CE_ENT_LWPOLYLINE);
         const CE_EntLwPolyline& l = e.u.lwpolyline;
         // 129 is 0x81, so the closed bit and the 128 bit both come through unchanged.
         EXPECT_EQ(l.dwFlags, 0x81u);
         ASSERT_EQ(l.numVertices, 3);
         // The vertices have no z of their own; the elevation of group 38 becomes the z of the
         // vertices.
         EXPECT_TRUE(same(l.vertices[2], 10, 5, 2.5));
         ASSERT_NE(l.bulges, nullptr);
         // A bulge belongs to the vertex whose group 10 came before it. Only the first vertex has
         // one, yet the array covers the other vertices too, with 0 where none was given.
         EXPECT_EQ(l.bulges[0], 1);
         EXPECT_EQ(l.bulges[1], 0);
         ASSERT_NE(l.start_widths, nullptr);
         // Groups 40 and 41 come after the second vertex, so they land at index 1, and index 0
         // keeps a width of 0.
         EXPECT_EQ(l.start_widths[1], 0.2);
         EXPECT_EQ(l.end_widths[1], 0.4);
         EXPECT_EQ(l.start_widths[0], 0);
       }},
      {"LWPOLYLINE of constant width seen from below",
       entity("LWPOLYLINE", "A2",
              {{70, "0"}, {43, "0.5"}, {10, "1"}, {20, "2"}, {10, "3"}, {20, "4"}, {210, "0"},
               {220, "0"}, {230, "-1"}}),
       [](const CE_Entity& e) {
         ASSERT_EQ(e.type, CE_ENT_LWPOLYLINE);
         const CE_EntLwPolyline& l = e.u.lwpolyline;
         EXPECT_EQ(l.dwFlags, 0u);
         EXPECT_EQ(l.constant_width, 0.5);
         // With a constant width and no bulge there are no arrays at all, so a caller has to test
         // these pointers before indexing.
         EXPECT_EQ(l.start_widths, nullptr);
         EXPECT_EQ(l.bulges, nullptr);
         ASSERT_EQ(l.numVertices, 2);
         // The points stay as written in the entity's own coordinates; the downward extrusion is
         // reported beside them and does not mirror them.
         EXPECT_TRUE(same(l.vertices[0], 1, 2, 0));
         EXPECT_EQ(e.extrusion.z, -1);
       }},
      {"half an ELLIPSE is an elliptic arc",
       entity("ELLIPSE", "B1",
              point(10, 1, 2) + point(11, 4, 0) + Groups{{40, "0.5"}, {41, "0"}, {42, "3.14159265358979"}}),
       [](const CE_Entity& e) {
         // Parameters from 0 to about pi cover half the curve, so the record is an arc; the whole
         // ellipse in the next case becomes a circle record.
         ASSERT_EQ(e.type, CE_ENT_ARC);
         EXPECT_TRUE(same(e.u.arc.center, 1, 2, 0));
         EXPECT_DOUBLE_EQ(e.u.arc.radius_x, 4);
         // The minor radius is the length of the major axis times the ratio: 4 * 0.5 = 2.
         EXPECT_DOUBLE_EQ(e.u.arc.radius_y, 2);
         EXPECT_EQ(e.u.arc.ratio, 0.5);
         EXPECT_NEAR(e.u.arc.end_param, kPi, 1e-9);
       }},
      {"a whole ELLIPSE turned by its axis",
       entity("ELLIPSE", "B2", point(10, 0, 0) + point(11, 0, 3) + Groups{{40, "0.25"}}),
       [](const CE_Entity& e) {
         // Without groups 41 and 42 the ellipse counts as whole.
         ASSERT_EQ(e.type, CE_ENT_CIRCLE);
         EXPECT_DOUBLE_EQ(e.u.circle.radius_x, 3);
         // The axis (0, 3) has length 3, and 3 * 0.25 = 0.75. The same axis points straight up,
         // which gives the angle of pi / 2.
         EXPECT_DOUBLE_EQ(e.u.circle.radius_y, 0.75);
         EXPECT_TRUE(same(e.u.circle.major_axis, 0, 3, 0));
         EXPECT_NEAR(e.angle, kPi / 2, 1e-9);
       }},
      {"rational SPLINE with knots and weights",
       entity("SPLINE", "C1",
              Groups{{70, "12"}, {71, "2"}, {72, "6"}, {73, "3"}, {74, "0"}, {40, "0"}, {40, "0"},
                     {40, "0"}, {40, "1"}, {40, "1"}, {40, "1"}} +
                  point(10, 0, 0) + Groups{{41, "1"}} + point(10, 5, 5) + Groups{{41, "0.5"}} +
                  point(10, 10, 0) + Groups{{41, "1"}}),
       [](const CE_Entity& e) {
         ASSERT_EQ(e.type, CE_ENT_SPLINE);
         const CE_EntSpline& s = e.u.spline;
         EXPECT_EQ(s.degree, 2);
         // The flags given are 12, that is 8 + 4. The record keeps the 4 of a rational spline but
         // not the 8 of a planar one.
         EXPECT_EQ(s.wFlags, 4);
         // A spline of degree 2 with 3 control points has 3 + 2 + 1 = 6 knots.
         ASSERT_EQ(s.nKnot, 6);
         ASSERT_EQ(s.nCont, 3);
         EXPECT_EQ(s.nFit, 0);
         EXPECT_EQ(s.lpKnots[3], 1);
         EXPECT_TRUE(same(s.lpConts[1], 5, 5, 0));
         ASSERT_NE(s.lpWeights, nullptr);
         // Each weight follows its control point in the file; the second point has 0.5.
         EXPECT_EQ(s.lpWeights[1], 0.5);
       }},
      {"HELIX as its spline, the helix's own groups left out",
       entity("HELIX", "C3",
              Groups{{100, "AcDbEntity"}, {100, "AcDbSpline"}, {70, "0"}, {71, "1"}, {72, "4"},
                     {73, "2"}, {40, "0"}, {40, "0"}, {40, "1"}, {40, "1"}} +
                  point(10, 1, 0) + point(10, 0, 1, 2) +
                  Groups{{100, "AcDbHelix"}, {90, "33"}, {91, "29"}} + point(10, 0, 0) +
                  point(11, 1, 0) + point(12, 0, 0, 1) +
                  Groups{{40, "1"}, {41, "3"}, {42, "1"}, {290, "1"}, {280, "0"}}),
       [](const CE_Entity& e) {
         ASSERT_EQ(e.type, CE_ENT_SPLINE);
         const CE_EntSpline& s = e.u.spline;
         EXPECT_EQ(s.degree, 1);
         // The groups after the AcDbHelix marker reuse codes 10, 11, 40 and 41 for the helix's own
         // data. Read as spline groups they would give 5 knots, 3 control points, a fit point and
         // a weight, so reading has to stop at that marker.
         EXPECT_EQ(s.nKnot, 4);
         ASSERT_EQ(s.nCont, 2);
         EXPECT_EQ(s.nFit, 0);
         EXPECT_TRUE(same(s.lpConts[1], 0, 1, 2));
         EXPECT_EQ(s.lpWeights, nullptr);
       }},
      {"SPLINE by fit points only gets control points through them",
       entity("SPLINE", "C2",
              Groups{{70, "8"}, {71, "3"}, {74, "4"}} + point(11, 0, 0) + point(11, 1, 2) +
                  point(11, 3, 3) + point(11, 6, 0)),
       [](const CE_Entity& e) {
         ASSERT_EQ(e.type, CE_ENT_SPLINE);
         const CE_EntSpline& s = e.u.spline;
         // Bit 32 marks a spline given by fit points; numbers_of() relies on it to choose which
         // count to print.
         EXPECT_EQ(s.wFlags & 32, 32);
         ASSERT_EQ(s.nFit, 4);
         EXPECT_TRUE(same(s.lpFits[3], 6, 0, 0));
         // Four fit points give 4 + 2 = 6 control points, computed by the reader because the file
         // has none. The first one lies on the first fit point.
         ASSERT_EQ(s.nCont, 6);
         ASSERT_NE(s.lpConts, nullptr);
         EXPECT_TRUE(same(s.lpConts[0], 0, 0, 0));
         // The knots stay null although control points exist, so having control points does not
         // imply having knots.
         EXPECT_EQ(s.lpKnots, nullptr);
       }},
      {"MTEXT in pieces, its direction given",
       entity("MTEXT", "D1",
              point(10, 5, 6) + point(11, 0, 1) +
                  Groups{{40, "2.5"}, {41, "30"}, {71, "5"}, {72, "1"}, {7, "notes"},
                         {3, "first part "}, {1, "\\Plast"}}),
       [](const CE_Entity& e) {
         ASSERT_EQ(e.type, CE_ENT_MTEXT);
         const CE_EntMText& m = e.u.mtext;
         ASSERT_NE(m.text, nullptr);
         // Pieces of group 3 come first and group 1 ends the text. The doubled backslash is C++
         // escaping for one; the format code \P stays in the text and is not turned into a line
         // break.
         EXPECT_STREQ(m.text, "first part \\Plast");
         EXPECT_TRUE(same(m.insertion, 5, 6, 0));
         EXPECT_EQ(m.height, 2.5);
         EXPECT_EQ(m.reference_width, 30);
         EXPECT_EQ(m.attachment, 5);
         // The entity says "notes" and the table "NOTES": names match regardless of case, and the
         // result is the table index.
         EXPECT_EQ(m.style, 1);
         // No rotation is given here; the angle comes from the direction vector (0, 1).
         EXPECT_NEAR(e.angle, kPi / 2, 1e-9);
       }},
      {"MTEXT turned by its rotation in degrees",
       entity("MTEXT", "D2", point(10, 0, 0) + Groups{{40, "1"}, {50, "30"}, {1, "x"}}),
       [](const CE_Entity& e) {
         ASSERT_EQ(e.type, CE_ENT_MTEXT);
         // Group 50 is in degrees in the file and in radians in the record: 30 degrees are pi / 6.
         EXPECT_NEAR(e.angle, kPi / 6, 1e-9);
         // With no groups 71 and 7 the attachment falls back to 1 and the style to entry 0.
         EXPECT_EQ(e.u.mtext.attachment, 1);
         EXPECT_EQ(e.u.mtext.style, 0);
       }},
      {"IMAGE named by its definition object",
       entity("IMAGE", "E1",
              point(10, 1, 1) + point(11, 0.01, 0) + point(12, 0, 0.01) +
                  Groups{{13, "640"}, {23, "480"}, {340, "2F"}, {70, "7"}, {281, "60"}}),
       [](const CE_Entity& e) {
         ASSERT_EQ(e.type, CE_ENT_IMAGE);
         const CE_EntImage& i = e.u.image;
         EXPECT_TRUE(same(i.insertion, 1, 1, 0));
         EXPECT_EQ(i.width, 640);
         EXPECT_EQ(i.height, 480);
         EXPECT_EQ(i.brightness, 60);
         // Group 282 is absent, so the contrast takes its default of 50, while the brightness of
         // 60 was given.
         EXPECT_EQ(i.contrast, 50);
         // Two lookups start from handle 2F. The image dictionary, reached through its own handle
         // 2E, lists 2F under the key "site photo", and the definition object 2F holds the path in
         // group 1.
         EXPECT_STREQ(i.file_name, "site photo");
         EXPECT_STREQ(i.resolved_name, "photos/site.png");
         EXPECT_TRUE(same(i.u_vector, 0.01, 0, 0));
         EXPECT_TRUE(same(i.v_vector, 0, 0.01, 0));
         // The display value 7 is 1 + 2 + 4, one bit for each of these flags.
         EXPECT_EQ(i.display, CE_IMAGE_SHOW | CE_IMAGE_SHOW_UNALIGNED | CE_IMAGE_USE_CLIP);
         // The flag that allows clipping is set above, but without group 280 clipping itself stays
         // off, and there is no boundary.
         EXPECT_EQ(i.clipping, 0);
         EXPECT_EQ(i.clip_type, 0);
         EXPECT_EQ(i.clip_count, 0);
         EXPECT_EQ(i.clip_points, nullptr);
       }},
      {"IMAGE turned, clipped to a polygon given closed",
       entity("IMAGE", "E3",
              point(10, 5, 5) + point(11, 0, 0.5) + point(12, -0.5, 0) +
                  Groups{{13, "4"}, {23, "2"}, {70, "7"}, {280, "1"}, {71, "2"}, {91, "4"},
                         {14, "-0.5"}, {24, "-0.5"}, {14, "3.5"}, {24, "-0.5"}, {14, "1"},
                         {24, "1.5"}, {14, "-0.5"}, {24, "-0.5"}}),
       [](const CE_Entity& e) {
         ASSERT_EQ(e.type, CE_ENT_IMAGE);
         const CE_EntImage& i = e.u.image;
         EXPECT_TRUE(same(i.u_vector, 0, 0.5, 0));
         EXPECT_TRUE(same(i.v_vector, -0.5, 0, 0));
         EXPECT_EQ(i.clipping, 1);
         EXPECT_EQ(i.clip_type, CE_IMAGE_CLIP_POLYGON);
         // The fourth point repeats the first and is kept, so the count matches group 91. Code
         // that compares boundaries has to allow for the extra point, as image_numbers() does.
         ASSERT_EQ(i.clip_count, 4);
         ASSERT_NE(i.clip_points, nullptr);
         EXPECT_TRUE(same(i.clip_points[1], 3.5, -0.5, 0));
         EXPECT_TRUE(same(i.clip_points[2], 1, 1.5, 0));
       }},
      {"IMAGE clipped to a rectangle: its two corners",
       entity("IMAGE", "E4",
              point(10, 0, 0) + point(11, 1, 0) + point(12, 0, 1) +
                  Groups{{13, "8"}, {23, "8"}, {280, "1"}, {71, "1"}, {91, "2"}, {14, "0.5"},
                         {24, "1.5"}, {14, "4.5"}, {24, "6.5"}}),
       [](const CE_Entity& e) {
         ASSERT_EQ(e.type, CE_ENT_IMAGE);
         const CE_EntImage& i = e.u.image;
         EXPECT_EQ(i.clip_type, CE_IMAGE_CLIP_RECTANGLE);
         // A rectangle stays as two opposite corners and is not expanded to four points.
         ASSERT_EQ(i.clip_count, 2);
         EXPECT_TRUE(same(i.clip_points[0], 0.5, 1.5, 0));
         EXPECT_TRUE(same(i.clip_points[1], 4.5, 6.5, 0));
       }},
      {"IMAGE with a polygon of two points has no clip boundary",
       entity("IMAGE", "E5",
              point(10, 0, 0) + point(11, 1, 0) + point(12, 0, 1) +
                  Groups{{13, "8"}, {23, "8"}, {280, "1"}, {71, "2"}, {91, "2"}, {14, "0"},
                         {24, "0"}, {14, "4"}, {24, "4"}}),
       [](const CE_Entity& e) {
         ASSERT_EQ(e.type, CE_ENT_IMAGE);
         // Two points enclose nothing, so type, count and pointer are all cleared together, even
         // though the entity asks for clipping and names a polygon.
         EXPECT_EQ(e.u.image.clip_type, 0);
         EXPECT_EQ(e.u.image.clip_count, 0);
         EXPECT_EQ(e.u.image.clip_points, nullptr);
       }},
      {"IMAGE whose definition is missing keeps its frame",
       entity("IMAGE", "E2", point(10, 0, 0) + Groups{{13, "10"}, {23, "20"}, {340, "99"}}),
       [](const CE_Entity& e) {
         ASSERT_EQ(e.type, CE_ENT_IMAGE);
         EXPECT_EQ(e.u.image.height, 20);
         // A handle that leads nowhere does not fail the entity: the name becomes an empty string,
         // not a null pointer, and the size is still read.
         EXPECT_STREQ(e.u.image.file_name, "");
       }},
      {"HATCH head, its boundary left to CE_GetHatch",
       entity("HATCH", "F1",
              point(10, 0, 0, 3) +
                  Groups{{2, "ANSI31"}, {70, "0"}, {71, "1"}, {91, "1"}, {92, "2"}, {72, "0"},
                         {73, "1"}, {93, "3"}, {10, "0"}, {20, "0"}, {10, "4"}, {20, "0"}, {10, "0"},
                         {20, "4"}, {97, "0"}, {75, "0"}, {76, "1"}, {52, "0"}, {41, "1"},
                         {77, "0"}, {78, "0"}, {98, "0"}}),
       [](const CE_Entity& e) {
         ASSERT_EQ(e.type, CE_ENT_HATCH);
         EXPECT_STREQ(e.u.hatch.pattern, "ANSI31");
         EXPECT_EQ(e.u.hatch.solid_fill, 0);
         EXPECT_EQ(e.u.hatch.associative, 1);
         CE_HatchInfo info{};
         CE_Point points[8];
         // The null pointers with size 0 ask for no path data; only the head and the points are
         // wanted. The decoded record is passed on, so it must still lead back to its entity.
         ASSERT_EQ(CE_GetHatch(e.drawing, &e, &info, nullptr, 0, nullptr, 0, points, 8), 1);
         EXPECT_EQ(info.path_count, 1);
         // The elevation is the z of the point that precedes the pattern name, not of the boundary
         // points, which reuse codes 10 and 20.
         EXPECT_EQ(info.elevation, 3);
         // The boundary is a triangle, so at least its three corners have to arrive.
         EXPECT_GE(info.point_count, 3);
       }},
      {"LEADER with its path",
       entity("LEADER", "1A",
              Groups{{3, "STANDARD"}, {71, "1"}, {72, "0"}, {73, "3"}, {76, "3"}} + point(10, 0, 0) +
                  point(10, 5, 5) + point(10, 8, 5) + point(211, 1, 0)),
       [](const CE_Entity& e) {
         ASSERT_EQ(e.type, CE_ENT_LEADER);
         ASSERT_EQ(e.u.leader.nVertex, 3);
         EXPECT_TRUE(same(e.u.leader.lpVertices[1], 5, 5, 0));
         EXPECT_EQ(e.u.leader.wType, 0);
         // -1 means that the entity sets no colour of its own, because 0 is itself a colour
         // number. For the arrow size and the scale 0 plays that part.
         EXPECT_EQ(e.u.leader.dim_color, -1);
         EXPECT_EQ(e.u.leader.arrow_size, 0);
         EXPECT_EQ(e.u.leader.dim_scale, 0);
         // nDim is an index into the dimension style table, which entry() turns back into the
         // style.
         const CE_TableEntry style = entry(e.drawing, CE_TABLE_DIMSTYLE, e.u.leader.nDim);
         EXPECT_STREQ(style.u.dimstyle.name, "STANDARD");
         EXPECT_EQ(style.u.dimstyle.arrow_size, 0);
       }},
      {"LEADER of a dimension style it overrides in its extended data",
       entity("LEADER", "1C",
              Groups{{3, "BIG"}, {71, "1"}, {76, "2"}} + point(10, 0, 0) + point(10, 5, 5) +
                  Groups{{1001, "OTHER"}, {1000, "DSTYLE"}, {1002, "{"}, {1070, "176"}, {1070, "3"},
                         {1002, "}"}, {1001, "ACAD"}, {1000, "DSTYLE"}, {1002, "{"}, {1070, "176"},
                         {1070, "1"}, {1070, "41"}, {1040, "5"}, {1070, "40"}, {1040, "0.25"},
                         {1002, "}"}}),
       [](const CE_Entity& e) {
         ASSERT_EQ(e.type, CE_ENT_LEADER);
         EXPECT_EQ(e.u.leader.nVertex, 2);
         // Both applications carry a DSTYLE list, but only the one under ACAD counts; taking the
         // first would give colour 3. The list is read in pairs, a 1070 group naming the variable
         // and the next group holding its value: 176 gives 1, 41 gives 5 and 40 gives 0.25.
         EXPECT_EQ(e.u.leader.dim_color, 1);
         EXPECT_EQ(e.u.leader.arrow_size, 5);
         EXPECT_EQ(e.u.leader.dim_scale, 0.25);
         const CE_TableEntry style = entry(e.drawing, CE_TABLE_DIMSTYLE, e.u.leader.nDim);
         EXPECT_STREQ(style.u.dimstyle.name, "BIG");
         // The overrides stay on the leader. The style in the table keeps its arrow size of 0.5
         // and its scale of 2.
         EXPECT_EQ(style.u.dimstyle.arrow_size, 0.5);
         EXPECT_EQ(style.u.dimstyle.scale, 2);
       }},
      {"closed MLINE between its direction groups",
       entity("MLINE", "1B",
              Groups{{2, "STANDARD"}, {40, "1"}, {70, "0"}, {71, "3"}, {72, "3"}, {73, "2"}} +
                  point(10, 0, 0) + point(11, 0, 0) + point(12, 1, 0) + point(13, 0, 1) +
                  Groups{{74, "2"}, {41, "0"}, {41, "0"}, {75, "0"}} + point(11, 4, 0) +
                  point(12, 0, 1) + point(11, 4, 4)),
       [](const CE_Entity& e) {
         ASSERT_EQ(e.type, CE_ENT_MLINE);
         // The flags of group 71 come through whole, so a closed line reads 3 here and not 1.
         EXPECT_EQ(e.u.mline.fClosed, 3);
         // Only the group 11 points are vertices. The start point in group 10 and the directions
         // in 12 and 13 lie between them and must not be counted.
         ASSERT_EQ(e.u.mline.nVertex, 3);
         EXPECT_TRUE(same(e.u.mline.lpVertices[2], 4, 4, 0));
       }},
      {"RAY", entity("RAY", "1C", point(10, 1, 1) + point(11, 0, 1)),
       [](const CE_Entity& e) {
         ASSERT_EQ(e.type, CE_ENT_RAY);
         EXPECT_TRUE(same(e.u.ray.p0, 1, 1, 0));
         // p1 is the direction and not a second point on the ray: it stays (0, 1) although the ray
         // starts at (1, 1).
         EXPECT_TRUE(same(e.u.ray.p1, 0, 1, 0));
       }},
      {"XLINE", entity("XLINE", "1D", point(10, 2, 0) + point(11, 1, 0)),
       [](const CE_Entity& e) {
         ASSERT_EQ(e.type, CE_ENT_XLINE);
         // An XLINE has no union member of its own here and is read through ray.
         EXPECT_TRUE(same(e.u.ray.p0, 2, 0, 0));
       }},
      {"TOLERANCE", entity("TOLERANCE", "1E", Groups{{3, "STANDARD"}, {1, "%%v0.1"}} + point(10, 2, 2)),
       [](const CE_Entity& e) {
         ASSERT_EQ(e.type, CE_ENT_TOLERANCE);
         // Formatting codes such as %%v are handed on as written.
         EXPECT_STREQ(e.u.tolerance.szText, "%%v0.1");
         EXPECT_TRUE(same(e.u.tolerance.p0, 2, 2, 0));
       }},
  };
}

// The handle (group 5) of a record as text.
std::string handle_of(const CE_Entity& e) {
  char text[16];
  // Upper-case hex without leading zeros, the way the handles are written in the entities above
  // and printed by the scripts below. Only handle[0] takes part.
  std::snprintf(text, sizeof text, "%X", e.handle[0]);
  return text;
}

TEST_F(DxfTest, LaterKindsDecodeIntoTheRecordsOfDwg) {
  Groups all;
  const std::vector<Case> table = cases();
  // The entities follow one another in table order, so walked[i] is the record of table[i].
  for (const Case& c : table) all = all + c.groups;
  // The walk decodes a LINE by itself. It serves below as a record that has nothing left to
  // decode.
  all = all + entity("LINE", "FF", point(10, 0, 0) + point(11, 1, 1));
  const int d = open(write_file("later.dxf", later_drawing(all)));
  ASSERT_GT(d, 0);
  const std::vector<CE_Entity> walked = walk(d);
  ASSERT_EQ(walked.size(), table.size() + 1);
  for (size_t i = 0; i < table.size(); ++i) {
    SCOPED_TRACE(table[i].what);
    const CE_Entity& record = walked[i];
    ASSERT_EQ(record.type, CE_ENT_NONE);
    CE_Entity decoded;
    // The fill pattern makes fields that decoding leaves unset show up as rubbish rather than as a
    // plausible zero.
    std::memset(&decoded, 0xCD, sizeof decoded);
    ASSERT_EQ(CE_DecodeEntity(d, &record, &decoded), 1);
    // The common part stays the walk's.
    EXPECT_EQ(decoded.handle[0], record.handle[0]);
    EXPECT_EQ(decoded.layer, record.layer);
    EXPECT_EQ(decoded.position, record.position);
    EXPECT_EQ(handle_of(decoded), table[i].groups[1].value);
    table[i].check(decoded);
  }
  // A record decodes in place, and decoding leaves the walk where it was.
  int32_t position = 0;
  // Starts the walk over, since walk() above has run to the end.
  ASSERT_TRUE(CE_GetFirstEntityPosition(d, &position));
  CE_Entity e;
  ASSERT_TRUE(CE_GetNextEntity(d, &e));
  // Input and output are the same record here, so its position has to be read before the record is
  // overwritten.
  ASSERT_EQ(CE_DecodeEntity(d, &e, &e), 1);
  EXPECT_EQ(e.type, CE_ENT_LWPOLYLINE);
  ASSERT_TRUE(CE_GetNextEntity(d, &e));
  // Had decoding moved the walk, the next record would not be A2, the second entity in the file.
  EXPECT_EQ(handle_of(e), "A2");
  // Decoded kinds and other drawings' records are not undecoded records.
  EXPECT_EQ(CE_DecodeEntity(d, &walked.back(), &e), 0);
  // The record is valid for d, so the differing drawing number alone has to make this fail.
  EXPECT_EQ(CE_DecodeEntity(d + 1, &walked[0], &e), 0);
  EXPECT_EQ(CE_DecodeEntity(d, nullptr, &e), 0);
}

// A record made for the entity whose group 0 begins at the text's position.
CE_Entity record_at(int drawing, const std::string& text, const std::string& start) {
  CE_Entity r;
  // Everything but the drawing, the type and the position stays zero, so a decode that succeeds on
  // such a record has found its entity by position.
  std::memset(&r, 0, sizeof r);
  r.drawing = drawing;
  r.type = CE_ENT_NONE;
  const size_t at = text.find(start);
  // The offset in the string is the offset in the file, because write_file() writes bytes
  // unchanged. Searching for "LWPOLYLINE" without its code line lands four bytes into the group,
  // and text that is not found gives -1.
  r.position = at == std::string::npos ? -1 : static_cast<int32_t>(at);
  return r;
}

TEST_F(DxfTest, DamagedLaterEntitiesFailAlone) {
  const Groups good = entity("LWPOLYLINE", "A", {{10, "1"}, {20, "2"}, {10, "3"}, {20, "4"}});
  struct Bad {
    const char* what;
    std::string text;  // the file
    std::string at;    // where the record points
  };
  const std::string whole = later_drawing(good);
  std::string garbled = whole;
  // Five characters replace five, so the garbled code is the only difference and the positions
  // stay the same.
  garbled.replace(garbled.find(" 20\n2"), 5, "2x0\n2");
  // More control points than the record can count.
  Groups spline = {{71, "3"}};
  for (int i = 0; i < 40000; ++i) {
    const Groups p = point(10, i, 0);
    // Appends in place; operator+ copies its left side, which for 40000 points would mean copying
    // the growing list each time.
    spline.insert(spline.end(), p.begin(), p.end());
  }
  const std::vector<Bad> bad = {
      {"cut off inside the entity", whole.substr(0, whole.find(" 10\n3")),
       "  0\nLWPOLYLINE"},
      {"a group code that is no number", garbled, "  0\nLWPOLYLINE"},
      {"a position inside a group", whole, "LWPOLYLINE"},
      {"a position beyond the file", whole, "not there"},
      {"a position at a decoded kind", later_drawing(entity("LINE", "B", point(10, 0, 0))),
       "  0\nLINE"},
      {"a kind that is not decoded", later_drawing(entity("3DSOLID", "B", {{70, "1"}})),
       "  0\n3DSOLID"},
      {"a spline beyond the counts", later_drawing(entity("SPLINE", "C", spline)), "  0\nSPLINE"},
  };
  for (const Bad& b : bad) {
    SCOPED_TRACE(b.what);
    const int d = open(write_file("bad.dxf", b.text));
    // The file itself has to open in spite of the damage; the failure belongs to the entity.
    ASSERT_GT(d, 0);
    CE_Entity record = record_at(d, b.text, b.at);
    CE_Entity out = record;
    // A marker value shows whether a failed decode wrote to the output record.
    out.color = 12345;
    EXPECT_EQ(CE_DecodeEntity(d, &record, &out), 0);
    EXPECT_EQ(out.color, 12345);  // left as it was
  }
  // The whole file decodes, so the cases above fail for their damage.
  const int d = open(write_file("good.dxf", whole));
  CE_Entity record = record_at(d, whole, "  0\nLWPOLYLINE");
  // The same hand-made kind of record works on undamaged text, which rules out record_at() as the
  // cause of the failures.
  ASSERT_EQ(CE_DecodeEntity(d, &record, &record), 1);
  EXPECT_EQ(record.u.lwpolyline.numVertices, 2);
}

// Per later entity of model space and the active layout, as ezdxf reads it:
// handle, kind, a count (vertices, control points or pixels) and a point.
const char* const kLaterScript = R"PY(
import sys
import ezdxf

doc = ezdxf.readfile(sys.argv[1])
for layout in (doc.modelspace(), doc.layout()):
    for e in layout:
        kind = e.dxftype()
        n, p = 0, None
        if kind == "LWPOLYLINE":
            n, p = len(e), e.get_points()[0] if len(e) else None
        elif kind == "SPLINE":
            n = e.control_point_count() or e.fit_point_count()
        elif kind in ("LEADER", "MLINE"):
            pts = list(e.vertices) if kind == "LEADER" else [v.location for v in e.vertices]
            n, p = len(pts), pts[0] if pts else None
        elif kind == "IMAGE":
            n, p = int(e.dxf.image_size[0]), e.dxf.insert
        elif kind in ("ELLIPSE",):
            p = e.dxf.center
        elif kind in ("MTEXT", "TOLERANCE"):
            p = e.dxf.insert
        elif kind in ("RAY", "XLINE"):
            p = e.dxf.start
        elif kind != "HATCH":
            continue
        x, y = (p[0], p[1]) if p is not None else (0, 0)
        print("%s %s %d %.6f %.6f" % (e.dxf.handle, kind, n, x, y))
)PY";

// The same numbers of a decoded record.
std::string numbers_of(const CE_Entity& e) {
  int n = 0;
  CE_Point p = {0, 0, 0};
  switch (e.type) {
    case CE_ENT_LWPOLYLINE:
      n = e.u.lwpolyline.numVertices;
      if (n > 0) p = e.u.lwpolyline.vertices[0];
      break;
    // For a spline given by fit points the control points are computed by the reader, so their
    // count is not in the file. The script prints the fit count in that case, and so does this.
    // The point stays 0 0 on both sides.
    case CE_ENT_SPLINE: n = e.u.spline.wFlags & 32 ? e.u.spline.nFit : e.u.spline.nCont; break;
    case CE_ENT_LEADER:
      n = e.u.leader.nVertex;
      if (n > 0) p = e.u.leader.lpVertices[0];
      break;
    case CE_ENT_MLINE:
      n = e.u.mline.nVertex;
      if (n > 0) p = e.u.mline.lpVertices[0];
      break;
    case CE_ENT_IMAGE:
      // The cast drops the fraction as int() does in the script.
      n = static_cast<int>(e.u.image.width);
      p = e.u.image.insertion;
      break;
    // An ELLIPSE decodes to a circle or an arc, so both kinds have to yield the centre the script
    // prints.
    case CE_ENT_CIRCLE: p = e.u.circle.center; break;
    case CE_ENT_ARC: p = e.u.arc.center; break;
    case CE_ENT_MTEXT: p = e.u.mtext.insertion; break;
    case CE_ENT_TOLERANCE: p = e.u.tolerance.p0; break;
    case CE_ENT_RAY:
    case CE_ENT_XLINE: p = e.u.ray.p0; break;
    // A HATCH ends up here with zeros, which is also what the script prints for it.
    default: break;
  }
  char text[128];
  // Adding 0.0 turns a negative zero into a positive one, which would otherwise print as -0.000000
  // and differ as text.
  std::snprintf(text, sizeof text, "%d %.6f %.6f", n, p.x + 0.0, p.y + 0.0);
  return text;
}

TEST_F(DxfTest, CorpusLaterKindsAgreeWithEzdxf) {
  const std::string corpus = corpus_dir();
  if (corpus.empty()) GTEST_SKIP() << "no corpus";
  if (!have_ezdxf()) GTEST_SKIP() << "python3-ezdxf is not installed";
  int compared = 0;
  for (const char* file : {"dxf/2000/TS1.dxf", "dxf/2000/Leader.dxf", "dxf/2000/entities-2d.dxf",
                           "dxf/2004/Surface.dxf", "dxf/2007/Ellipse.dxf", "dxf/2007/Donut.dxf",
                           "dxf/2007/ConstructionLine.dxf", "dxf/2007/RAY.dxf", "dxf/2007/Text.dxf",
                           "dxf/r14/Leader.dxf"}) {
    SCOPED_TRACE(file);
    const std::string path = corpus + "/" + file;
    const std::string listing = scratch_name("later.txt");
    ASSERT_EQ(run_python(kLaterScript, {path}, listing), 0) << python_errors();
    std::map<std::string, std::string> expected;  // by handle: kind and numbers
    std::ifstream in(listing);
    std::string handle, kind, rest;
    while (in >> handle >> kind && std::getline(in, rest)) expected[handle] = kind + rest;
    const int d = open(path);
    ASSERT_GT(d, 0);
    std::map<std::string, std::string> found;
    for (const CE_Entity& record : walk(d)) {
      // Records the walk decoded itself are left out, as are handles the script did not print,
      // such as entities outside the two layouts it lists.
      if (record.type != CE_ENT_NONE) continue;
      const auto want = expected.find(handle_of(record));
      if (want == expected.end()) continue;
      CE_Entity e;
      // An entity that ezdxf lists has to decode; a refusal ends the test and names the entity.
      ASSERT_EQ(CE_DecodeEntity(d, &record, &e), 1) << want->second;
      const std::string kind_name = want->second.substr(0, want->second.find(' '));
      // The kind's name is copied from the expected line, so what is really compared is the
      // numbers. A record of a wrong type shows up when its branch of numbers_of() yields
      // different ones.
      found[want->first] = kind_name + " " + numbers_of(e);
      ++compared;
    }
    // Comparing whole maps also catches an entity that ezdxf lists and the walk did not bring up.
    EXPECT_EQ(found, expected);
  }
  // Guards against passing on empty listings, where both maps would be equal because nothing was
  // in them.
  EXPECT_GT(compared, 20);
}

// Per IMAGE of model space as ezdxf reads it: handle, pixel vectors, size in
// pixels, clipping state and the clip boundary as the drawing keeps it (a
// last vertex repeating the first left out).
const char* const kImageScript = R"PY(
import sys
import ezdxf

doc = ezdxf.readfile(sys.argv[1])
for e in doc.modelspace().query("IMAGE"):
    u, v, size = e.dxf.u_pixel, e.dxf.v_pixel, e.dxf.image_size
    line = "%s %.9f %.9f %.9f %.9f %d %d %d %d" % (e.dxf.handle, u[0], u[1], v[0], v[1],
                                                  size[0], size[1], e.dxf.clipping,
                                                  e.dxf.clipping_boundary_type)
    path = list(e.boundary_path)
    if len(path) > 3 and path[-1] == path[0]:
        path.pop()  # DXF files close the polygon, DWG files need not
    for p in path:
        line += " %.6f %.6f" % (p[0], p[1])
    print(line)
)PY";

std::string image_numbers(const CE_Entity& e) {
  const CE_EntImage& i = e.u.image;
  char text[256];
  // Nine decimals for the vectors, since the step of a single pixel can be very small; the script
  // uses the same widths.
  std::snprintf(text, sizeof text, "%.9f %.9f %.9f %.9f %d %d %d %d", i.u_vector.x + 0.0,
                i.u_vector.y + 0.0, i.v_vector.x + 0.0, i.v_vector.y + 0.0,
                static_cast<int>(i.width), static_cast<int>(i.height), i.clipping, i.clip_type);
  std::string line = text;
  int n = i.clip_points ? i.clip_count : 0;
  // Drops a last point equal to the first, as the script does, so that closed and open polygons
  // compare equal. The limit of 3 is the script's too: the closed triangle of four points loses
  // one, while lists of three points or fewer, including a rectangle's two corners, stay whole.
  if (n > 3 && i.clip_points[n - 1].x == i.clip_points[0].x && i.clip_points[n - 1].y == i.clip_points[0].y) --n;
  for (int k = 0; k < n; ++k) {
    std::snprintf(text, sizeof text, " %.6f %.6f", i.clip_points[k].x + 0.0, i.clip_points[k].y + 0.0);
    line += text;
  }
  return line;
}

// The images of the Leader drawings (five clipped pictures each) give the
// pixel vectors and clip boundaries ezdxf reads from the DXF, from the DXF
// and from its DWG twin of every release.
TEST_F(DxfTest, CorpusImagesAgreeWithEzdxf) {
  const std::string corpus = corpus_dir();
  if (corpus.empty()) GTEST_SKIP() << "no corpus";
  if (!have_ezdxf()) GTEST_SKIP() << "python3-ezdxf is not installed";
  for (const char* release : {"r14", "2000", "2004", "2007"}) {
    SCOPED_TRACE(release);
    const std::string dxf = corpus + "/dxf/" + release + "/Leader.dxf";
    const std::string listing = scratch_name("images.txt");
    ASSERT_EQ(run_python(kImageScript, {dxf}, listing), 0) << python_errors();
    std::map<std::string, std::string> expected;
    std::ifstream in(listing);
    std::string handle, rest;
    while (in >> handle && std::getline(in, rest)) expected[handle] = rest.substr(1);
    ASSERT_EQ(expected.size(), 5u);
    std::map<std::string, std::string> from_dxf, from_dwg;
    const int d = open(dxf);
    ASSERT_GT(d, 0);
    for (const CE_Entity& record : walk(d)) {
      CE_Entity e;
      // The order of these conditions matters: the type of e may be looked at only after a
      // successful decode has filled it.
      if (record.type == CE_ENT_NONE && expected.count(handle_of(record)) &&
          CE_DecodeEntity(d, &record, &e) == 1 && e.type == CE_ENT_IMAGE)
        from_dxf[handle_of(record)] = image_numbers(e);
    }
    EXPECT_EQ(from_dxf, expected);
    // Opened past the fixture, because open() would close the DXF drawing. It therefore needs its
    // own CE_Close below.
    const int w = CE_Open((corpus + "/dwg/" + release + "/Leader.dwg").c_str(), CE_OPEN_READ);
    ASSERT_GT(w, 0);
    // The clip boundary is gone with the next read: each image read again.
    for (const CE_Entity& image : walk(w)) {
      CE_Entity e;
      if (image.type == CE_ENT_IMAGE && CE_GetEntityByHandle(w, image.handle[0], image.handle[1], &e))
        from_dwg[handle_of(e)] = image_numbers(e);
    }
    CE_Close(w);
    // The DWG records are held against the same listing, made from the DXF, so the twins must
    // agree on handles as well as on numbers.
    EXPECT_EQ(from_dwg, expected);
  }
}

// LWPOLYLINE, MTEXT, LEADER and IMAGE of DXF files and their DWG twins.
TEST_F(DxfTest, CorpusLaterKindsMatchTheirDwgTwins) {
  const std::string corpus = corpus_dir();
  if (corpus.empty()) GTEST_SKIP() << "no corpus";
  int compared = 0;
  for (const char* name : {"2000/entities-2d", "2000/Leader"}) {
    SCOPED_TRACE(name);
    std::map<uint32_t, CE_Entity> dwg;
    // Here the fixture holds the DWG and the DXF is opened by hand, since both have to be open at
    // the same time.
    const int w = open(corpus + "/dwg/" + name + ".dwg");
    ASSERT_GT(w, 0);
    // The stored records serve to tell which handles exist in the DWG; their arrays must not be
    // followed later.
    for (const CE_Entity& e : walk(w)) dwg[e.handle[0]] = e;
    // Arrays of the DWG records are gone with the next read: compare what
    // they point to through a second read by handle.
    const int d = CE_Open((corpus + "/dxf/" + name + ".dxf").c_str(), CE_OPEN_READ);
    ASSERT_GT(d, 0);
    for (const CE_Entity& record : walk(d)) {
      // Looks at entities the walk left undecoded and that have a twin under the same handle.
      if (record.type != CE_ENT_NONE || !dwg.count(record.handle[0])) continue;
      CE_Entity a;
      if (!CE_DecodeEntity(d, &record, &a)) continue;
      CE_Entity b;
      ASSERT_TRUE(CE_GetEntityByHandle(w, record.handle[0], 0, &b));
      // The records share a union, so the types have to agree before a member is read from both. A
      // mismatch ends the test.
      ASSERT_EQ(a.type, b.type) << handle_of(record);
      switch (a.type) {
        case CE_ENT_LWPOLYLINE:
          // Asserted before the loop, as the index runs over one record's count and is used on
          // both arrays.
          ASSERT_EQ(a.u.lwpolyline.numVertices, b.u.lwpolyline.numVertices);
          for (int i = 0; i < a.u.lwpolyline.numVertices; ++i) {
            const CE_Point& p = b.u.lwpolyline.vertices[i];
            EXPECT_TRUE(same(a.u.lwpolyline.vertices[i], p.x, p.y, p.z)) << i;
          }
          EXPECT_EQ(a.u.lwpolyline.dwFlags, b.u.lwpolyline.dwFlags);
          break;
        case CE_ENT_MTEXT: {
          EXPECT_TRUE(same(a.u.mtext.insertion, b.u.mtext.insertion.x, b.u.mtext.insertion.y,
                           b.u.mtext.insertion.z));
          EXPECT_NEAR(a.u.mtext.height, b.u.mtext.height, 1e-9);
          // Copied into strings, so that a difference is reported as text rather than as two
          // addresses.
          const std::string text = a.u.mtext.text;
          EXPECT_EQ(text, std::string(b.u.mtext.text));
          break;
        }
        case CE_ENT_LEADER:
          ASSERT_EQ(a.u.leader.nVertex, b.u.leader.nVertex);
          for (int i = 0; i < a.u.leader.nVertex; ++i) {
            const CE_Point& p = b.u.leader.lpVertices[i];
            EXPECT_TRUE(same(a.u.leader.lpVertices[i], p.x, p.y, p.z)) << i;
          }
          break;
        case CE_ENT_IMAGE:
          EXPECT_EQ(a.u.image.width, b.u.image.width);
          EXPECT_TRUE(same(a.u.image.insertion, b.u.image.insertion.x, b.u.image.insertion.y,
                           b.u.image.insertion.z));
          EXPECT_STREQ(a.u.image.resolved_name, b.u.image.resolved_name);
          break;
        // Other kinds have only their type compared, yet they count towards the total below.
        default: break;
      }
      ++compared;
    }
    CE_Close(d);
  }
  // Fails when the drawings yielded next to nothing to compare.
  EXPECT_GE(compared, 4);
}

// ezdxf's reading of the one HELIX of a drawing: its degree, knot count
// and control points.
const char* const kHelixScript = R"PY(
import sys
import ezdxf

helix = ezdxf.readfile(sys.argv[1]).modelspace().query("HELIX")[0]
print(helix.dxf.degree, len(helix.knots))
for p in helix.control_points:
    print("%.6f %.6f %.6f" % (p[0], p[1], p[2]))
)PY";

std::string spline_listing(const CE_EntSpline& s) {
  // The first line and the number format repeat the helix script's output, so the two listings can
  // be compared as plain text.
  std::string out = std::to_string(s.degree) + " " + std::to_string(s.nKnot) + "\n";
  char text[128];
  // Without control points the listing is just its first line.
  for (int i = 0; s.lpConts && i < s.nCont; ++i) {
    const CE_Point& p = s.lpConts[i];
    std::snprintf(text, sizeof text, "%.6f %.6f %.6f\n", p.x + 0.0, p.y + 0.0, p.z + 0.0);
    out += text;
  }
  return out;
}

// A helix is read as the spline it is drawn as, from the DXF file (whose
// helix groups after the spline's reuse the spline's codes) with the
// control points ezdxf reads from it, and from its DWG twins.
TEST_F(DxfTest, CorpusHelixIsItsSplineAsEzdxfReadsIt) {
  const std::string corpus = corpus_dir();
  if (corpus.empty()) GTEST_SKIP() << "no corpus";
  if (!have_ezdxf()) GTEST_SKIP() << "python3-ezdxf is not installed";
  const std::string dxf = corpus + "/dxf/2007/Helix.dxf";
  const std::string listing = scratch_name("helix.txt");
  ASSERT_EQ(run_python(kHelixScript, {dxf}, listing), 0) << python_errors();
  std::ifstream in(listing);
  // The extra parentheses keep this from being parsed as the declaration of a function.
  const std::string expected((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // The first line holds degree and knot count, so more than ten lines mean at least ten control
  // points, and a cut-off listing is noticed here.
  ASSERT_GT(std::count(expected.begin(), expected.end(), '\n'), 10);
  const int d = open(dxf);
  ASSERT_GT(d, 0);
  int found = 0;
  for (const CE_Entity& record : walk(d)) {
    CE_Entity e;
    // Kinds that cannot be decoded are passed over, but whatever does decode in this drawing has
    // to be the spline.
    if (record.type != CE_ENT_NONE || CE_DecodeEntity(d, &record, &e) != 1) continue;
    ASSERT_EQ(e.type, CE_ENT_SPLINE);
    EXPECT_EQ(spline_listing(e.u.spline), expected);
    ++found;
  }
  EXPECT_EQ(found, 1);
  // The DWG twins keep the same curve in more control points: the degree,
  // the curve's ends (its first and last control points) and the points
  // the three releases give agree.
  auto line_at = [](const std::string& text, size_t from) { return text.substr(from, text.find('\n', from) - from); };
  // The first line is "degree knots", so the part before the first blank is the degree.
  const std::string degree = line_at(expected, 0).substr(0, expected.find(' '));
  const std::string first = line_at(expected, expected.find('\n') + 1);
  // The listing ends with a line break. Starting the search at size - 2 skips it and finds the
  // break before the last line: in "1 4\nA\nB\n" of size 8 the search from 6 stops at 5, and the
  // last line starts at 6.
  const std::string last = line_at(expected, expected.rfind('\n', expected.size() - 2) + 1);
  std::string dwg_listing;
  for (const char* release : {"2000", "2004", "2007"}) {
    SCOPED_TRACE(release);
    // The DXF drawing stays open in the fixture meanwhile; each twin is opened and closed by hand.
    const int w = CE_Open((corpus + "/dwg/" + release + "/Helix.dwg").c_str(), CE_OPEN_READ);
    ASSERT_GT(w, 0);
    int splines = 0;
    for (const CE_Entity& record : walk(w)) {
      CE_Entity e;
      // The control points are gone with the next read: each read again.
      if (record.type == CE_ENT_SPLINE && CE_GetEntityByHandle(w, record.handle[0], record.handle[1], &e)) {
        const std::string listing = spline_listing(e.u.spline);
        EXPECT_EQ(std::to_string(e.u.spline.degree), degree);
        ASSERT_GE(e.u.spline.nCont, 4);
        EXPECT_EQ(line_at(listing, listing.find('\n') + 1), first);
        EXPECT_EQ(line_at(listing, listing.rfind('\n', listing.size() - 2) + 1), last);
        // The first release sets the listing that the later ones have to repeat in full, with its
        // knot count and every control point.
        if (dwg_listing.empty()) dwg_listing = listing;
        EXPECT_EQ(listing, dwg_listing);
        ++splines;
      }
    }
    CE_Close(w);
    // Without this count a release whose helix went missing would pass, since the checks above
    // would never run.
    EXPECT_EQ(splines, 1);
  }
}

}  // namespace
