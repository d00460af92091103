// The geometry group: joint angles between trace segments, route widths and
// lengths, pad diameters and annular rings, single connections.
#include <gtest/gtest.h>

#include <cmath>

#include "DesignErrorRepository.h"
#include "DrcBoard.h"
#include "EcadGeoTest.h"

using drctest::Board;
using drctest::EntityPtr;

namespace {

// Builds small boards in memory, switches on single geometry rules by setting their limits, runs
// the group and checks which records reach the repository. Segments, pads and padstacks get their
// shapes in engine coordinates, while limits and reported values are in document units, so a board
// scale of 2 halves the measured sizes. Run answers 1 when it finishes, with or without
// violations, and 0 when the repository refuses a record. Records are compared by kind and in the
// order they were added.
CPanPoint Dir(double degrees, double len = 10) {
  return CPanPoint(len * std::cos(degrees * M_PI / 180), len * std::sin(degrees * M_PI / 180));
}

// Member order matters: the repository is initialised from the board, and the test from both.
struct GeoTest : ::testing::Test {
  Board board;
  CDesignErrorRepository repo{board.Access()};
  CEcadGeoBasedTest test{board.Access(), &repo};
  void SetUp() override { repo.SetLimit(100); }
  std::vector<int> Kinds() {
    std::vector<int> k;
    for (IDesignError* e : repo.GetErrors()) k.push_back(e->GetKind());
    return k;
  }
};

// The angle lies between the two legs seen from the joint, so going straight on is 180 and
// doubling back is 0. A leg without length has no direction, and 0 is expected for it.
TEST(JointAngle, Cases) {
  struct Case {
    CPanPoint p, joint, q;
    double angle;
  } cases[] = {
      {{10, 0}, {0, 0}, {-10, 0}, 180},  // straight on
      {{10, 0}, {0, 0}, {10, 0}, 0},     // back onto itself
      {{10, 0}, {0, 0}, {0, 5}, 90},
      {Dir(30), {0, 0}, {10, 0}, 30},
      {{1, 1}, {1, 1}, {3, 3}, 0},       // a zero-length leg
  };
  for (const Case& c : cases) EXPECT_NEAR(ComputeJointAngle(c.p, c.joint, c.q), c.angle, 1e-9);
}

// Two segments of one net meeting at the origin; the second leaves at the
// given angle to the first.
TEST_F(GeoTest, AcuteJoints) {
  struct Case {
    const char* what;
    double between;     // angle between the two segments at the joint
    uint16_t layer2;
    double threshold;
    size_t records;
  } cases[] = {
      {"30 degrees under 45", 30, 1, 45, 1},
      {"collinear", 180, 1, 45, 0},
      {"exactly the threshold", 45, 1, 45, 0},
      {"other layer", 30, 2, 45, 0},
      {"threshold above 180 takes every joint", 180, 1, 181, 1},
  };
  for (const Case& c : cases) {
    // Each case gets its own board and repository, so segments and records of one case cannot
    // count in the next.
    Board b;
    CDesignErrorRepository r(b.Access());
    r.SetLimit(10);
    b.Add(ECAD_ENTITY_TYPE_NET, "N");
    EntityPtr s1 = b.Segment("S1", "N", {10, 0}, {0, 0});
    // The first segment ends at the origin coming from the positive x axis, so a second one
    // leaving at 30 degrees makes a joint of exactly 30.
    EntityPtr s2 = b.Segment("S2", "N", {0, 0}, Dir(c.between), 0.1, c.layer2);
    CEcadGeoBasedTest t(b.Access(), &r);
    // The comparison is strict: 45 against a limit of 45 passes, while a straight joint of 180 is
    // recorded under 181.
    t.m_dAcuteAngle = c.threshold;
    EXPECT_EQ(t.Run(), 1) << c.what;
    ASSERT_EQ(r.GetErrors().size(), c.records) << c.what;
    if (c.records) {
      EXPECT_EQ(r.GetErrors()[0]->GetKind(), DRC_ACUTE_ANGLE);
      CVecEntityList shown;
      r.GetErrors()[0]->CollectEntities(shown, b.Access());
      // The segment added later comes first in the record.
      EXPECT_EQ(shown, (CVecEntityList{s2, s1})) << c.what;
      DRCReportContext ctx;
      ctx.pAccess = b.Access();
      if (c.between == 30)
        EXPECT_NE(r.GetErrors()[0]->GetDescription(&ctx).find("Acute Angle = 30.000000"), std::string::npos);
    }
  }
}

TEST_F(GeoTest, JointsOfAPolylineAndTheNetsMinimumAngle) {
  EntityPtr net = board.Add(ECAD_ENTITY_TYPE_NET, "N");
  EntityPtr zig = board.Add(ECAD_ENTITY_TYPE_TRACESEG, "Z");
  zig->Set(ECAD_ENTITY_TYPE_NET, std::string("N"));
  // Four points make three segments and two joints. At (10, 0) the legs enclose atan(3/10), about
  // 16.7 degrees, and at (0, 3) about 106.7, so the first joint is the minimum.
  zig->geometries.push_back(std::make_shared<CPan2DPolyline>(
      IPan2DGeometry::PAN_GEOM_POLY, std::vector<CPanPoint>{{0, 0}, {10, 0}, {0, 3}, {0, 20}}, 1, 0.1));
  CTraceSegmentSet set(board.Access());
  double expected = ComputeJointAngle({0, 0}, {10, 0}, {0, 3});
  EXPECT_NEAR(set.GetMinimumAngle(net), expected, 1e-9);
  EXPECT_EQ(set.GetSegments().size(), 3u);

  Board straight;
  EntityPtr n2 = straight.Add(ECAD_ENTITY_TYPE_NET, "N");
  straight.Segment("S", "N", {0, 0}, {5, 5});
  CTraceSegmentSet one(straight.Access());
  // A lone segment has no joint, and -1 says that there is no angle.
  EXPECT_EQ(one.GetMinimumAngle(n2), -1);
}

TEST_F(GeoTest, RouteWidthAndLength) {
  EntityPtr net = board.Add(ECAD_ENTITY_TYPE_NET, "N");
  // The segments are 3, 4 and 1 long, 8 in all, which is under the minimum of 9. WIDE and THIN
  // each miss their width limit by 0.00002.
  board.Segment("OK", "N", {0, 0}, {3, 0}, 0.2);
  board.Segment("WIDE", "N", {3, 0}, {3, 4}, 0.30002);
  board.Segment("THIN", "N", {3, 4}, {3, 5}, 0.09998);
  test.m_dMinRouteWidth = 0.1;
  test.m_dMaxRouteWidth = 0.3;
  test.m_dMinRouteLength = 9;
  EXPECT_EQ(test.Run(), 1);
  EXPECT_EQ(Kinds(), (std::vector<int>{19, 18, 16}));
  DRCReportContext ctx;
  ctx.pAccess = board.Access();
  EXPECT_NE(repo.GetErrors()[2]->GetDescription(&ctx).find("Length = 8.000000"), std::string::npos);

  // Lengths are measured in document units.
  repo.ClearErrors();
  board.SetScale(2, 2);
  // A limit of -1 turns its rule off, leaving the maximum length alone: 8 engine units at scale 2
  // are 4, over 3.9.
  test.m_dMinRouteWidth = test.m_dMaxRouteWidth = test.m_dMinRouteLength = -1;
  test.m_dMaxRouteLength = 3.9;
  EXPECT_EQ(test.Run(), 1);
  EXPECT_EQ(Kinds(), (std::vector<int>{17}));
}

TEST_F(GeoTest, PadDiameterAndAnnularRing) {
  board.SetScale(2, 2);
  // Radius and hole are given in document units, and the shape is doubled to match the scale. The
  // ring is half of diameter minus hole: for THINRING (1.2 - 1.0) / 2 = 0.1, under the limit of
  // 0.15.
  auto pad = [&](const char* name, double radius, double hole) {
    EntityPtr p = board.Add(ECAD_ENTITY_TYPE_VIA, name);
    p->Set(ECAD_ATTRIB_LOCATION, CPanPoint(5, 5));
    p->Set(ECAD_ATTRIB_HOLEDIAMETER, hole);
    // A disc in engine coordinates: twice the document radius.
    p->geometries.push_back(std::make_shared<CPan2DArc>(CPanPoint(10, 10), radius * 2));
    return p;
  };
  pad("EXACT", 0.5, 0.2);       // diameter exactly 1.0: passes
  pad("SMALL", 0.49, 0.2);      // diameter 0.98
  pad("THINRING", 0.6, 1.0);    // ring 0.1
  pad("HOLEBIG", 0.6, 2.0);     // hole wider than the pad: never a ring record
  EntityPtr nowhere = pad("NOLOC", 0.1, 0.1);
  // This erases whichever attribute stands first, so it relies on the location being there. With a
  // location, the diameter of 0.2 would break the minimum of 1.0.
  nowhere->attributes.erase(nowhere->attributes.begin());  // no location: not measured
  test.m_dMinPadDia = 1.0;
  test.m_dMinAnnularRing = 0.15;
  EXPECT_EQ(test.Run(), 1);
  ASSERT_EQ(Kinds(), (std::vector<int>{21, 15}));
  auto* small = dynamic_cast<CGeometryBasedError*>(repo.GetErrors()[0]);
  ASSERT_TRUE(small);
  EXPECT_NEAR(small->GetValue(), 0.98, 1e-9);
  auto* ring = dynamic_cast<CGeometryBasedError*>(repo.GetErrors()[1]);
  EXPECT_NEAR(ring->GetValue(), 0.1, 1e-9);
}

TEST_F(GeoTest, PadstacksAreMeasuredOnTheirFirstPad) {
  EntityPtr stack = board.Add(ECAD_ENTITY_TYPE_PADSTACK, "PS");
  stack->Set(ECAD_ATTRIB_HOLEDIAMETER, 0.3);
  // No pin refers to this padstack, so there is no pad to measure and no record for it.
  board.Add(ECAD_ENTITY_TYPE_PADSTACK, "UNUSED")->Set(ECAD_ATTRIB_HOLEDIAMETER, 0.3);
  for (const char* n : {"P1", "P2"}) {
    EntityPtr p = board.Add(ECAD_ENTITY_TYPE_PIN, n);
    p->Set(ECAD_ATTRIB_LOCATION, CPanPoint(0, 0)).Set(ECAD_ENTITY_TYPE_PADSTACK, std::string("PS"));
    p->geometries.push_back(std::make_shared<CPan2DRectangle>(CPanPoint(-0.2, -0.2), CPanPoint(0.2, 0.2)));
  }
  test.m_dMinPadDia = 1.0;
  EXPECT_EQ(test.Run(), 1);
  ASSERT_EQ(Kinds(), (std::vector<int>{22}));  // once, for the padstack
  // The diameter is twice the distance from the pin's location to the farthest corner, about 0.566
  // for this square.
  EXPECT_NEAR(dynamic_cast<CPadGeoTestError*>(repo.GetErrors()[0])->GetValue(), 2 * std::hypot(0.2, 0.2), 1e-9);
}

TEST_F(GeoTest, SingleConnectionAndRefusal) {
  // NONE has no pin at all and is not reported; the rule asks for exactly one connection.
  for (const char* n : {"ONE", "NONE", "ONE2"}) board.Add(ECAD_ENTITY_TYPE_NET, n);
  board.Add(ECAD_ENTITY_TYPE_PIN, "U1-1")->Set(ECAD_ENTITY_TYPE_NET, std::string("ONE"));
  board.Add(ECAD_ENTITY_TYPE_PIN, "U2-1")->Set(ECAD_ENTITY_TYPE_NET, std::string("ONE2"));
  test.m_nSingleConnection = 1;
  EXPECT_EQ(test.Run(), 1);
  EXPECT_EQ(Kinds(), (std::vector<int>{23, 23}));
  // A refused record ends the group with 0.
  repo.ClearErrors();
  // Two nets break the rule but there is room for one record: the first is kept, the second
  // refused, and the run stops there.
  repo.SetLimit(1);
  EXPECT_EQ(test.Run(), 0);
  EXPECT_EQ(repo.GetErrors().size(), 1u);
}

TEST_F(GeoTest, AllRulesOffListsNothing) {
  board.Add(ECAD_ENTITY_TYPE_NET, "N");
  // Emptied after the net is added, so that anything found in it afterwards comes from the run
  // itself.
  board.log.clear();
  EXPECT_EQ(test.Run(), 1);
  EXPECT_TRUE(board.log.empty());
}

}  // namespace
