// Violation records: their CSV lines and texts against the document frame,
// the faults of the old formats (points of the CSV lines in engine
// coordinates, a distance divided by a zero scale, unquoted fields), and the
// entities each record shows.
#include <gtest/gtest.h>

#include "DesignError.h"
#include "DrcBoard.h"

using drctest::Board;
using drctest::EntityPtr;

namespace {

// Common design for the record tests. The board must stay the first member, because the
// initialisers of trace, pin and net add their entities to it.
struct RecordsTest : ::testing::Test {
  Board board;
  EntityPtr trace = board.Segment("T1", "GND", {0, 0}, {10, 0});
  EntityPtr pin = board.Add(ECAD_ENTITY_TYPE_PIN, "U1-1");
  EntityPtr net = board.Add(ECAD_ENTITY_TYPE_NET, "GND");
  DRCReportContext ctx;

  void SetUp() override {
    pin->Set(ECAD_ATTRIB_LOCATION, CPanPoint(1.5, 2.5));
    // The arc centre differs from the location attribute on purpose of telling them apart: the
    // expected lines show (1.5, 2.5), so they come from the attribute and not from the geometry.
    pin->geometries.push_back(std::make_shared<CPan2DArc>(CPanPoint(3, 5), 0.5));
    ctx.pAccess = board.Access();
    ctx.strUnitName = "mm";
  }
  std::string Csv(const IDesignError& e) { return e.GetCSVDescription(&ctx); }
  // Puts bBrief back to false, so that a brief call does not affect what the next call through the
  // shared context sees.
  std::string Text(const IDesignError& e, bool brief = false) {
    ctx.bBrief = brief;
    std::string s = e.GetDescription(&ctx);
    ctx.bBrief = false;
    return s;
  }
};

// Compares whole lines, including their spaces and empty fields. The cases show that a value of -1
// leaves its field empty, that a via count of 7.9 is printed as 7, and that a short circuit (kind
// 12) carries no distance.
TEST_F(RecordsTest, CsvLinesOfEveryRecordClass) {
  const tagPAN_Point p1{1, 2, 0}, p2{3, 4, 0};
  struct Case {
    std::unique_ptr<IDesignError> record;
    std::string csv;
  } cases[] = {
      {std::make_unique<CClearanceError>(trace, pin, p1, p2, 0.2, 1, "TOP", 7),
       "Clearance Violation, Min Distance,0.200000,mm,TRACESEG,T1,1.000000, 2.000000,PIN,U1-1,3.000000, "
       "4.000000,Layer,TOP"},
      {std::make_unique<CClearanceError>(pin, pin, p1, p2, 0, 1, "TOP", 12),
       "Short Circuit (Pad-Pad),,,mm,PIN,U1-1,1.000000, 2.000000,PIN,U1-1,3.000000, 4.000000,Layer,TOP"},
      {std::make_unique<CEmptyNetError>(net), " Empty Net Violation,,,,NET,GND"},
      {std::make_unique<CAcuteAngleError>(trace, trace, p1, 30.0, 20),
       "Acute angle Violation, Acute anlge,30.000000, degree,TRACESEG,T1,1.000000, 2.000000,TRACESEG,T1,1.000000, "
       "2.000000"},
      {std::make_unique<CAttrBasedError>(pin, 1, 0.2),
       "Min Drill size Violation, Drill Hole Diameter,0.200000,mm,PIN,U1-1,1.500000, 2.500000"},
      {std::make_unique<CAttrBasedError>(net, 5, 7.9), "Max Via Count Violation,Via Count,7,,NET,GND"},
      {std::make_unique<CAttrBasedError>(pin, 4, -1), "UnConnected Pin Violation,,,,PIN,U1-1,1.500000, 2.500000"},
      {std::make_unique<CGeometryBasedError>(net, 16, -1), "Min Route Length Violation, Route Length,,mm,NET,GND,"},
      {std::make_unique<CGeometryBasedError>(trace, 19, 0.3),
       "Max Route Width Violation, Route width,0.300000,mm,TRACESEG,T1,"},
      {std::make_unique<CGeometryBasedError>(net, 24, -1), "Un-Routed Trace Violation,,,,NET,GND,"},
      {std::make_unique<CPadGeoTestError>(net, 22, 0.4), "Min Pad Diameter, Min Pad Diameter,0.400000,mm,NET,GND,"},
  };
  // The kind is added to the message because a failing loop would otherwise not tell which record
  // was wrong.
  for (const Case& c : cases) EXPECT_EQ(Csv(*c.record), c.csv) << c.record->GetKind();
}

// The points and the distance of the record are given in engine units. At scale 2, (4, 6) must
// appear as (2, 3) and 0.6 as 0.3 in both forms.
TEST_F(RecordsTest, CsvAndTextShowTheSamePointsInDocumentUnits) {
  board.SetScale(2, 2);
  CClearanceError e(trace, pin, {4, 6, 0}, {8, 10, 0}, 0.6, 1, "TOP", 6);
  // Both forms divide by the scale: the CSV line used to print 4 and 6.
  EXPECT_EQ(Text(e, true), "Clearance Violation ((2.000000, 3.000000), (4.000000, 5.000000)) ");
  EXPECT_EQ(Text(e),
            "Clearance Violation ((2.000000, 3.000000), (4.000000, 5.000000)) \r\nTRACESEG (T1) - PIN (U1-1)\r\n"
            "Layer = TOP\r\nActual distance between entities = 0.300000");
  EXPECT_EQ(Csv(e),
            "Clearance Violation, Min Distance,0.300000,mm,TRACESEG,T1,2.000000, 3.000000,PIN,U1-1,4.000000, "
            "5.000000,Layer,TOP");
  // The factor applies after the scale: 4 / 2 * 10 gives 20.
  ctx.dUnitFactor = 10;  // a document in cm shown in mm
  EXPECT_EQ(Text(e, true), "Clearance Violation ((20.000000, 30.000000), (40.000000, 50.000000)) ");
}

TEST_F(RecordsTest, AZeroScaleNeverDividesTheDistance) {
  // With only the x scale at zero, x stays undivided at 4 and y becomes 6 / 2 = 3. The distance
  // falls back to the y scale, 0.6 / 2 = 0.3.
  board.SetScale(0, 2);
  CClearanceError e(trace, pin, {4, 6, 0}, {8, 10, 0}, 0.6, 1, "TOP", 6);
  std::string text = Text(e);
  EXPECT_EQ(text.find("inf"), std::string::npos) << text;
  EXPECT_NE(text.find("Actual distance between entities = 0.300000"), std::string::npos) << text;
  EXPECT_NE(text.find("(4.000000, 3.000000)"), std::string::npos) << text;
  board.SetScale(0, 0);  // nothing can be measured: no text at all
  EXPECT_EQ(Text(e), "");
  // The rule holds for another record class too, one that has an angle and no distance.
  EXPECT_EQ(Text(CAcuteAngleError(trace, trace, {1, 1, 0}, 30, 20)), "");
}

TEST_F(RecordsTest, CsvFieldsFromTheDesignAreQuoted) {
  // The name holds a comma and quotes, the characters that would break a field. The whole field is
  // put in quotes and each inner quote is doubled.
  EntityPtr odd = board.Add(ECAD_ENTITY_TYPE_NET, "A,B \"x\"");
  EXPECT_EQ(Csv(CEmptyNetError(odd)), " Empty Net Violation,,,,NET,\"A,B \"\"x\"\"\"");
  // A line break also forces quoting, and the unit name is treated like any field taken from the
  // design.
  ctx.strUnitName = "in\nch";
  EXPECT_EQ(Csv(CGeometryBasedError(odd, 18, 0.1)),
            "Min Route Width Violation, Route width,0.100000,\"in\nch\",NET,\"A,B \"\"x\"\"\",");
  // A field without special characters must stay as it is, without quotes.
  EXPECT_EQ(CsvField("plain"), "plain");
}

// The brief text is the headline and the full text adds entities and values. Where the value is -1
// no value line follows, so the route length record of the net reads the same in both forms.
TEST_F(RecordsTest, TextsBriefAndFull) {
  struct Case {
    std::unique_ptr<IDesignError> record;
    std::string brief, full;
  } cases[] = {
      {std::make_unique<CEmptyNetError>(net), " Empty Net Violation: GND", " Empty Net Violation: \r\nNET (GND)"},
      {std::make_unique<CAttrBasedError>(net, 5, 7.9), "Max Via Count Violation: NET (GND) ",
       "Max Via Count Violation: NET (GND) \r\nVia Count = 7"},
      {std::make_unique<CAttrBasedError>(pin, 0, 0.9), "Max Drill size Violation: (1.500000, 2.500000)",
       "Max Drill size Violation: (1.500000, 2.500000)\r\nPIN (U1-1) \r\nDrill Hole Diameter = 0.900000"},
      {std::make_unique<CAttrBasedError>(pin, 4, -1), "UnConnected Pin Violation: (1.500000, 2.500000)",
       "UnConnected Pin Violation: (1.500000, 2.500000)\r\nPIN (U1-1) "},
      {std::make_unique<CGeometryBasedError>(net, 16, -1), "Min Route Length Violation: NET (GND) ",
       "Min Route Length Violation: NET (GND) "},
      {std::make_unique<CGeometryBasedError>(pin, 21, 0.8), "Pad Diameter Violation: (1.500000, 2.500000) ",
       "Pad Diameter Violation: (1.500000, 2.500000) \r\nPIN (U1-1)\r\nPad Diameter = 0.800000"},
      {std::make_unique<CPadGeoTestError>(net, 14, 0.05), "Annular Ring Violation: NET (GND)",
       "Annular Ring Violation: NET (GND)\r\nAnnular Ring = 0.050000\r\n(All entities associated with the PadStack "
       "entity will be selected)"},
      {std::make_unique<CAcuteAngleError>(trace, trace, tagPAN_Point{1, 2, 0}, 30, 20),
       "Acute angle Violation: (1.000000, 2.000000) ",
       "Acute angle Violation: (1.000000, 2.000000) \r\nTRACESEG (T1) - TRACESEG (T1) \r\nAcute Angle = 30.000000"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Text(*c.record, true), c.brief) << c.record->GetKind();
    EXPECT_EQ(Text(*c.record), c.full) << c.record->GetKind();
  }
}

// The null context and the null access are separate cases: the first is passed straight to the
// record, the second sits in an otherwise filled context.
TEST_F(RecordsTest, NoContextOrNoAccessGivesNothing) {
  CEmptyNetError e(net);
  EXPECT_EQ(e.GetCSVDescription(nullptr), "");
  ctx.pAccess = nullptr;
  EXPECT_EQ(Csv(e), "");
  EXPECT_EQ(Text(e), "");
}

TEST_F(RecordsTest, EntitiesToShow) {
  CVecEntityList list;
  EntityPtr ghost = board.Add(ECAD_ENTITY_TYPE_PIN, "ghost");
  // Makes GetExtents return false, so the entity exists on the board but has no place to show.
  ghost->locatable = false;
  CClearanceError c(trace, ghost, {}, {}, 0, 0, "", 7);
  // One entity that cannot be located makes the result false, yet the other is still put in the
  // list.
  EXPECT_FALSE(c.CollectEntities(list, board.Access()));
  ASSERT_EQ(list.size(), 1u);
  EXPECT_EQ(list[0], trace);

  // A net's records show its members.
  EntityPtr member = board.Segment("T2", "GND", {0, 1}, {2, 1});
  EXPECT_TRUE(CGeometryBasedError(net, 16, 3).CollectEntities(list, board.Access()));
  // A size of 3 also proves that the list is emptied first, since it still held T1 from the call
  // above. The net has no geometry but counts as locatable, because GetExtents then falls back to
  // the origin.
  EXPECT_EQ(list.size(), 3u);  // the net, T1, T2
  // The attribute record of the same net lists its members only, without the net itself.
  EXPECT_TRUE(CAttrBasedError(net, 5, 3).CollectEntities(list, board.Access()));
  EXPECT_EQ(list.size(), 2u);  // T1, T2

  // A padstack nobody uses has nothing to show.
  EntityPtr stack = board.Add(ECAD_ENTITY_TYPE_PADSTACK, "PS1");
  EXPECT_FALSE(CPadGeoTestError(stack, 14, 0.1).CollectEntities(list, board.Access()));
  // Making the pin a user of PS1 is the only change, so it alone turns the same call from false to
  // true.
  pin->Set(ECAD_ENTITY_TYPE_PADSTACK, std::string("PS1"));
  EXPECT_TRUE(CPadGeoTestError(stack, 14, 0.1).CollectEntities(list, board.Access()));
  // Without an access the users of the padstack cannot be looked up, and the call must fail rather
  // than crash.
  EXPECT_FALSE(CPadGeoTestError(stack, 14, 0.1).CollectEntities(list, nullptr));
}

}  // namespace
