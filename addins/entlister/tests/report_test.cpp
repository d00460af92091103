// Entity report blocks compared byte for byte with texts written by hand.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "report.h"

using entlister::FormatEntity;
using entlister::ReportContext;

namespace {

const std::string kSep = std::string(110, '-') + "\r\n";
constexpr int kDxf = 2;
constexpr int kDgn = 3;
constexpr int kDwg2000 = (0x0F01 << 16) | 1;
constexpr int kDwg2004 = (0x1001 << 16) | 1;

// A record as a reader leaves it: model space, layer 3, colour 5, linetype
// BYLAYER, scale 1, extrusion along z.
CE_Entity Entity(int type) {
  CE_Entity e;
  std::memset(&e, 0, sizeof e);
  e.type = type;
  e.entity_type = type;
  e.layer = 3;
  e.color = 5;
  e.linetype = -1;
  e.linetype_scale = 1;
  e.extrusion = {0, 0, 1};
  return e;
}

std::string Report(const CE_Entity& e, int ident, ReportContext context = {}) {
  context.identCode = ident;
  std::string out;
  FormatEntity(e, context, out);
  return out;
}

// The header of Entity() in a DXF drawing, with its closing empty line.
std::string DxfHeader(const char* name) {
  return kSep + "Entity/Element\t=  " + name +
         "\r\n"
         "Space\t=  Model Space\t \t Layer/Level\t=  3\r\n"
         "Color\t=  5      \t\t Ltype\t=  BYLAYER\r\n"
         "ltscale\t= 1.00000\t\t\t twist\t= 0.00000\r\n"
         "zthickness\t= 0.00000\r\n"
         "extrusion = (0.00000, 0.00000, 1.00000)\r\n"
         "\r\n";
}

const char* const kEnd = "\r\n\r\n\r\n";  // no linkage: three line ends close the block

TEST(EntityReport, LineBlockWhole) {
  CE_Entity e = Entity(CE_ENT_LINE);
  e.u.line.from = {1, 2, 0};
  e.u.line.to = {10.5, -3.25, 0};
  EXPECT_EQ(Report(e, kDxf), kSep +
                                 "Entity/Element\t=  LINE\r\n"
                                 "Space\t=  Model Space\t \t Layer/Level\t=  3\r\n"
                                 "Color\t=  5      \t\t Ltype\t=  BYLAYER\r\n"
                                 "ltscale\t= 1.00000\t\t\t twist\t= 0.00000\r\n"
                                 "zthickness\t= 0.00000\r\n"
                                 "extrusion = (0.00000, 0.00000, 1.00000)\r\n"
                                 "\r\n"
                                 "From point\t=  (1.00000, 2.00000, 0.00000)\r\n"
                                 "To point\t=  (10.50000, -3.25000, 0.00000)\r\n"
                                 "\r\n\r\n\r\n");
}

TEST(EntityReport, TextInPaperSpaceByBlock) {
  CE_Entity e = Entity(CE_ENT_TEXT);
  e.paper_space = 1;
  e.color = -2;
  e.linetype = 4;
  e.angle = 0.5;
  e.u.text.insertion = {1, 1, 0};
  std::strcpy(e.u.text.text, "ROOM 12");
  e.u.text.style = 2;
  e.u.text.height = 2.5;
  e.u.text.width_factor = 1;
  e.u.text.horizontal = 1;
  e.u.text.vertical = 2;
  e.u.text.generation = 4;
  EXPECT_EQ(Report(e, kDxf), kSep +
                                 "Entity/Element\t=  TEXT\r\n"
                                 "Space\t=  Paper Space\t \t Layer/Level\t=  3\r\n"
                                 "Color\t=  BYBLOCK\t\t Ltype\t=  4\r\n"
                                 "ltscale\t= 1.00000\t\t\t twist\t= 0.50000\r\n"
                                 "zthickness\t= 0.00000\r\n"
                                 "extrusion = (0.00000, 0.00000, 1.00000)\r\n"
                                 "\r\n"
                                 "Ins. point\t=  (1.00000, 1.00000, 0.00000)\r\n"
                                 "Align. point\t=  (0.00000, 0.00000, 0.00000)\r\n"
                                 "Text\t\t=  ROOM 12\r\n"
                                 "Style\t\t=  2\r\n"
                                 "Height\t\t=  2.50000\r\n"
                                 "WFactor\t=  1.00000\r\n"
                                 "Oblique \t=  0.00000\r\n"
                                 "JustifyX\t=  1\r\n"
                                 "JustifyY\t=  2\r\n"
                                 "GenFlags\t=  4\r\n" +
                                 kEnd);
}

TEST(EntityReport, InsertShowsArrayLinesOnlyForMoreThanOneCell) {
  struct Case {
    int rows, columns;
    bool named;
    const char* body;
  };
  const Case cases[] = {
      {1, 3, true,
       "Block name\t=  DOOR\r\n"
       "Block index\t=  2\r\n"
       "Insertion point\t=  (5.00000, 6.00000, 0.00000)\r\n"
       "Scale\t=  (1.00000, 1.00000, 1.00000)\r\n"
       "nRows\t=  1\r\n"
       "nColumns\t=  3\r\n"
       "Spacing\t=  (4.00000, 0.00000, 0.00000)\r\n"
       "Has attributes\t=  YES\r\n"},
      {1, 1, true,
       "Block name\t=  DOOR\r\n"
       "Block index\t=  2\r\n"
       "Insertion point\t=  (5.00000, 6.00000, 0.00000)\r\n"
       "Scale\t=  (1.00000, 1.00000, 1.00000)\r\n"
       "Has attributes\t=  YES\r\n"},
      // The block table cannot be read: the name line is left out.
      {1, 1, false,
       "Block index\t=  2\r\n"
       "Insertion point\t=  (5.00000, 6.00000, 0.00000)\r\n"
       "Scale\t=  (1.00000, 1.00000, 1.00000)\r\n"
       "Has attributes\t=  YES\r\n"},
  };
  for (const Case& c : cases) {
    CE_Entity e = Entity(CE_ENT_INSERT);
    e.u.insert.insertion = {5, 6, 0};
    e.u.insert.block = 2;
    e.u.insert.scale_x = e.u.insert.scale_y = e.u.insert.scale_z = 1;
    e.u.insert.rows = c.rows;
    e.u.insert.columns = c.columns;
    e.u.insert.column_spacing = 4;
    e.u.insert.attribs_follow = 1;
    ReportContext context;
    int asked = -1;
    context.blockName = [&](int index, std::string& name) {
      asked = index;
      name = "DOOR";
      return c.named;
    };
    EXPECT_EQ(Report(e, kDxf, context), DxfHeader("INSERT") + c.body + kEnd) << c.rows << "x" << c.columns;
    EXPECT_EQ(asked, 2);
  }
}

TEST(EntityReport, AttribValuesByType) {
  struct Case {
    int type;
    const char* value;  // the value line, empty for none
  };
  const Case cases[] = {
      {2, "Value\t\t= 3.500000\r\n"},  // six decimals, while the height has five
      {1, "Value\t\t= 42\r\n"},
      {0, "Value\t\t= A-101\r\n"},
      {7, ""},
  };
  for (const Case& c : cases) {
    CE_Entity e = Entity(CE_ENT_ATTRIB);
    CE_EntAttrib& a = e.u.attrib;
    a.flags = 8;
    a.value_type = static_cast<int16_t>(c.type);
    a.insertion = {1, 2, 3};
    std::strcpy(a.Set, "TITLE");
    std::strcpy(a.tag, "SHEET");
    if (c.type == 2) a.value.real = 3.5;
    if (c.type == 1) a.value.integer = 42;
    if (c.type == 0) std::strcpy(a.value.text, "A-101");
    a.field_length = 10;
    a.style = 1;
    a.height = 2.5;
    a.width_factor = 1;
    a.horizontal = 1;
    EXPECT_EQ(Report(e, kDxf), DxfHeader("ATTRIB") +
                                   "Ins. point\t=  (1.00000, 2.00000, 3.00000)\r\n"
                                   "Align. point\t=  (0.00000, 0.00000, 0.00000)\r\n"
                                   "Flags\t\t= 8\r\n"
                                   "Tag\t\t= SHEET\r\n"
                                   "Set\t\t= TITLE\r\n" +
                                   c.value +
                                   "Length\t\t=  10\r\n"
                                   "Style\t\t=  1\r\n"
                                   "Height\t\t=  2.50000\r\n"
                                   "WFactor\t=  1.00000\r\n"
                                   "Oblique \t=  0.00000\r\n"
                                   "JustifyX\t=  1\r\n"
                                   "JustifyY\t=  0\r\n" +
                                   kEnd)
        << c.type;
  }
}

TEST(EntityReport, SplineListsKnotsWeightedControlPointsAndFits) {
  CE_Entity e = Entity(CE_ENT_SPLINE);
  CE_EntSpline& s = e.u.spline;
  double knots[] = {0, 1};
  double weights[] = {1, 0.5};
  CE_Point conts[] = {{0, 0, 0}, {2, 1, 0}};
  CE_Point fits[] = {{1, 1, 0}};
  s.degree = 3;
  s.wFlags = 4;
  s.nKnot = 2;
  s.nCont = 2;
  s.nFit = 1;
  s.tlrFit = 0.001;
  s.stTang = {1, 0, 0};
  s.endTang = {0, 1, 0};
  s.lpKnots = knots;
  s.lpWeights = weights;
  s.lpConts = conts;
  s.lpFits = fits;
  EXPECT_EQ(Report(e, kDxf), DxfHeader("SPLINE") +
                                 "degree\t\t= 3\r\n"
                                 "wFlags\t\t= 4\r\n"
                                 "nKnot\t\t= 2\r\n"
                                 "nCont\t\t= 2\r\n"
                                 "nFit\t\t= 1\r\n"
                                 "tlrFit\t\t= 0.00100\r\n"
                                 "tlrCont\t\t= 0.00000\r\n"
                                 "tlrFitSpline\t= 0.00000\r\n"
                                 "stTang\t\t= (1.00000, 0.00000, 0.00000)\r\n"
                                 "endTang\t= (0.00000, 1.00000, 0.00000)\r\n"
                                 "\r\nSpline knots :\r\n"
                                 "lpKnots[0]\t= 0.00000\r\n"
                                 "lpKnots[1]\t= 1.00000\r\n"
                                 "\r\nSpline control pts and weights (if rational) :\r\n"
                                 "lpConts[0]\t= (0.00000, 0.00000, 0.00000), weight\t= 1.00000\r\n"
                                 "lpConts[1]\t= (2.00000, 1.00000, 0.00000), weight\t= 0.50000\r\n"
                                 "\r\nSpline fit points :\r\n"
                                 "lpFits[0]\t= (1.00000, 1.00000, 0.00000)\r\n" +
                                 kEnd);
}

TEST(EntityReport, HatchSolidFillAndAssociativityShareALine) {
  CE_Entity e = Entity(CE_ENT_HATCH);
  std::strcpy(e.u.hatch.pattern, "SOLID");
  e.u.hatch.solid_fill = 1;
  e.u.hatch.associative = 1;
  EXPECT_EQ(Report(e, kDxf), DxfHeader("Hatch") + "Hatch Name = SOLID\r\nSolid FillAssociative\r\n" + kEnd);
  e.u.hatch.solid_fill = 0;
  e.u.hatch.associative = 0;
  EXPECT_EQ(Report(e, kDxf), DxfHeader("Hatch") + "Hatch Name = SOLID\r\nNot associative\r\n" + kEnd);
}

TEST(EntityReport, DgnWeightInPixelsAndDatabaseLinkages) {
  CE_Entity e = Entity(CE_ENT_LINE);
  e.entity_type = 60;  // outside the name table
  e.line_width = -2;
  e.u.line.to = {1, 0, 0};
  e.linkages[0] = {8, 0, 7, 42};
  e.linkages[1] = {12, 0, 1, 2};  // a linkage type the table does not know
  e.linkages[2] = {0, 0, 0, 0};   // ends the list
  e.linkages[3] = {1, 0, 9, 9};
  EXPECT_EQ(Report(e, kDgn), kSep +
                                 "Entity/Element\t=  UNKNOWN\r\n"
                                 "Space\t=  Model Space\t \t Layer/Level\t=  3\r\n"
                                 "Color\t=  5      \t\t Ltype\t=  BYLAYER\r\n"
                                 "ltscale\t= 1.00000\t\t\t twist\t= 0.00000\r\n"
                                 "width\t= 2.00000 Pixels\t\t\t zthickness\t= 0.00000\r\n"
                                 "extrusion = (0.00000, 0.00000, 1.00000)\r\n"
                                 "\r\n"
                                 "From point\t=  (0.00000, 0.00000, 0.00000)\r\n"
                                 "To point\t=  (1.00000, 0.00000, 0.00000)\r\n"
                                 "\r\n"
                                 "ODBC Database: Table[7] MS_LINK = 42\r\n"
                                 "UNKNOWN Database: Table[1] MS_LINK = 2\r\n"
                                 "\r\n\r\n");
}

TEST(EntityReport, DwgColourAndLineweightByRelease) {
  CE_Entity e = Entity(CE_ENT_POINT);
  e.color = 0x0000FF;
  e.lineweight = 0x1E;
  e.plot_style = -1;
  e.u.point.point = {1, 2, 3};
  const std::string tail =
      "ltscale\t= 1.00000\t\t\t twist\t= 0.00000\r\n"
      "zthickness\t= 0.00000\r\n"
      "extrusion = (0.00000, 0.00000, 1.00000)\r\n";
  const std::string top = kSep +
                          "Entity/Element\t=  POINT\r\n"
                          "Space\t=  Model Space\t \t Layer/Level\t=  3\r\n";
  const std::string body = "\r\nPoint\t=  (1.00000, 2.00000, 3.00000)\r\n" + std::string(kEnd);
  // Release 2004: the colour is RGB from its low three bytes; no lineweight.
  EXPECT_EQ(Report(e, kDwg2004), top + "Color\t= RGB(255,0,0)    \t\tLtype\t=  BYLAYER\r\n" + tail + body);
  // Release 2000: the colour number, then lineweight and plot style.
  EXPECT_EQ(Report(e, kDwg2000), top + "Color\t=  255      \t\t Ltype\t=  BYLAYER\r\n" + tail +
                                     "lineweight\t= 0x1E\r\n"
                                     "plotstyleindex = BYLAYER\r\n" +
                                     body);
}

TEST(EntityReport, VertexHasNoHeader) {
  CE_Entity e = Entity(CE_ENT_VERTEX);
  e.u.vertex.flags = 32;
  e.u.vertex.point = {1, 2, 0};
  e.u.vertex.face[0] = 1;
  e.u.vertex.face[3] = -4;
  EXPECT_EQ(Report(e, kDxf),
            "\tFlags\t\t= 32\t\tPoint\t\t=  (1.00000, 2.00000, 0.00000)\r\n"
            "\tStWidth\t=  0.00000\t\tEndWidth\t=  0.00000\r\n"
            "\tBulge\t\t=  0.00000\t\tTangent\t=  0.00000\r\n"
            "\tVertex1\t\t=  1.00000\t\tVertex2\t\t=  0.00000\r\n"
            "\tVertex3\t\t=  0.00000\t\tVertex4\t\t=  -4.00000\r\n" +
                std::string(kEnd));
}

TEST(EntityReport, SplineSurfaceRowTitles) {
  CE_Entity e = Entity(CE_ENT_DGN_BSPLINE_SURFACE);
  CE_EntBSplineSurface& s = e.u.bspline_surface;
  CE_Point conts[6] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}, {0, 2, 0}, {1, 2, 0}};
  s.nContU = 2;
  s.nContV = 3;
  s.lpConts = conts;
  const std::string out = Report(e, kDgn);
  const std::string list =
      "\r\nSpline control pts and weights (if rational) :\r\n"
      "Row[0] ......\r\n"
      "lpConts[0]\t= (0.00000, 0.00000, 0.00000)\r\n"
      "lpConts[1]\t= (1.00000, 0.00000, 0.00000)\r\n"
      "Row[1] ......\r\n"
      "lpConts[2]\t= (0.00000, 1.00000, 0.00000)\r\n"
      "lpConts[3]\t= (1.00000, 1.00000, 0.00000)\r\n"
      "Row[2] ......\r\n"
      "lpConts[4]\t= (0.00000, 2.00000, 0.00000)\r\n"
      "lpConts[5]\t= (1.00000, 2.00000, 0.00000)\r\n"
      "\r\n\r\n\r\n";
  ASSERT_GE(out.size(), list.size());
  EXPECT_EQ(out.substr(out.size() - list.size()), list);
}

TEST(EntityReport, LongTextsAndListsAreNotCut) {
  // An MTEXT far beyond any fixed line buffer comes out whole.
  std::string text(20000, 'x');
  text.replace(text.size() - 3, 3, "END");
  CE_Entity m = Entity(CE_ENT_MTEXT);
  m.u.mtext.text = text.data();
  const std::string out = Report(m, kDxf);
  EXPECT_NE(out.find("\r\nText in the mtext entity :\r\n" + text + "\r\n\r\n\r\n\r\n"), std::string::npos);

  // A DGN tag set with many definitions of 880 bytes each.
  std::string defs(880 * 300, '\0');
  for (int i = 0; i < 300; ++i) {
    char* d = defs.data() + i * 880;
    d[2] = 1;  // integer value
    std::snprintf(d + 313, 32, "TAG%d", i);
    std::memcpy(d + 576, &i, 4);
  }
  CE_Entity s = Entity(CE_ENT_DGN_ATTDEF_SET);
  std::strcpy(s.u.attdef_set.szName, "SET");
  s.u.attdef_set.nAttdef = 300;
  s.u.attdef_set.lpAttdefs = defs.data();
  const std::string set = Report(s, kDgn);
  EXPECT_NE(set.find("The Attdefs are ...... \r\nIndex 0 :\r\n\twFlags\t= 0\r\n\twType\t= 1\r\n\tszTag\t= TAG0\r\n"
                     "\tszPrompt\t= \r\n\tszVal\t= 0\r\n"),
            std::string::npos);
  EXPECT_NE(set.find("Index 299 :\r\n\twFlags\t= 0\r\n\twType\t= 1\r\n\tszTag\t= TAG299\r\n\tszPrompt\t= \r\n"
                     "\tszVal\t= 299\r\n\r\n\r\n\r\n"),
            std::string::npos);
}

}  // namespace
