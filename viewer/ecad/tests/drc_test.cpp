// The check engine: group order, the violation limit, Stop, rules that could
// not be tested, the clearance passes through the engine's collision search
// (the test board's and the engine's own on a board file), the collision
// request's classification, and the attribute rules.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>

#include <ctlbase/ctltest.h>

#include "DOLVControl.h"
#include "DesignErrorRepository.h"
#include "DrcBoard.h"
#include "EcadAttrTest.h"
#include "EcadCollision.h"
#include "EcadDrc.h"

using drctest::Board;
using drctest::EntityPtr;

namespace {

// A null net leaves the net attribute unset, while an empty string would set it to an empty name,
// and the rules are tested with both. The copper is one circle at the given point, so the gap
// between two pads is their centre distance less both radii. The entity is returned so that a test
// can chain further attributes such as a hole diameter onto it.
EntityPtr Pad(Board& b, const char* type, const char* name, const char* net, CPanPoint at, double radius) {
  EntityPtr p = b.Add(type, name);
  if (net) p->Set(ECAD_ENTITY_TYPE_NET, std::string(net));
  p->Set(ECAD_ATTRIB_LOCATION, at);
  p->geometries.push_back(std::make_shared<CPan2DArc>(at, radius));
  return p;
}

// Members are built in declaration order, and the order matters: the repository takes the board's
// access, and the checker takes the repository's address. Moving the checker or the repository
// above what it uses would hand over an object that is not yet built.
struct DrcTest : ::testing::Test {
  Board board;
  CDesignErrorRepository repo{board.Access()};
  CEcadDrcChecker checker{&repo, board.Access()};
  // Returns the kinds in the order the repository holds the records, so comparing against a
  // literal list checks the order of the rule groups as well as their results.
  std::vector<int> Kinds() {
    std::vector<int> k;
    for (IDesignError* e : repo.GetErrors()) k.push_back(e->GetKind());
    return k;
  }
  // Five empty nets and a ratsnest.
  void EmptyNetsAndRatsnest() {
    for (const char* n : {"A", "B", "C", "D", "E"}) board.Add(ECAD_ENTITY_TYPE_NET, n);
    board.Add(ECAD_ENTITY_TYPE_RATSNEST, "R1");
  }
};

// Counts keep-going queries and can press Stop at one of them.
struct StopAt : IDesignErrorObserver {
  // The repository is held by reference and is the one the observer is added to, so the Stop is
  // pressed from inside that repository's own query.
  CDesignErrorRepository& repo;
  int stopAt, idles = 0;
  StopAt(CDesignErrorRepository& r, int n) : repo(r), stopAt(n) {}
  void OnIdle() override {
    // The count goes up before the comparison, so a value of 9 stops at the ninth query. A value
    // of -1 never matches, since the count starts at 1 here, which turns the observer into a plain
    // counter.
    if (++idles == stopAt) repo.Stop();
  }
  void OnDesignError(IDesignError*, int) override {}
};

// Five nets break the empty-net rule but only three records fit. The rule that was cut off halfway
// is listed as not checked along with the one that never started, because neither has seen all of
// its entities.
TEST_F(DrcTest, LimitOfThreeWithFiveViolationsAcceptsThreeAndRunsNoLaterGroup) {
  EmptyNetsAndRatsnest();
  checker.SetMaxViolations(3);
  checker.EmptyNets = 1;
  checker.UnRoutedTraces = 1;
  EXPECT_FALSE(checker.Run());
  EXPECT_EQ(Kinds(), (std::vector<int>{13, 13, 13}));
  EXPECT_EQ(checker.GetOutcome(), DRC_OUTCOME_LIMIT);
  EXPECT_EQ(repo.GetFoundCount(), 3);
  EXPECT_EQ(DrcOutcomeText(checker, repo), "Check ended at the limit of 3 violations.\nNot checked: Empty nets, Un-routed Traces");
}

// Even with no rule switched on, the run asks once at each of its four gates: geometry,
// attributes, empty nets and unrouted traces. The count of four is the base for the stop positions
// used in the other tests, so a new gate shifts those numbers too.
TEST_F(DrcTest, NothingTickedRunsThroughWithFourQueries) {
  StopAt counter(repo, -1);
  repo.AddObserver(&counter);
  checker.SetMaxViolations(10);
  EXPECT_TRUE(checker.Run());
  EXPECT_EQ(counter.idles, 4);
  EXPECT_EQ(DrcOutcomeText(checker, repo), "No errors found");
}

TEST_F(DrcTest, AStopBetweenGroupsReportsStoppedAndTheLaterGroupsUnchecked) {
  EmptyNetsAndRatsnest();
  checker.SetMaxViolations(100);
  checker.EmptyNets = 1;
  checker.UnRoutedTraces = 1;
  // Queries: geometry gate 1, attribute gate 2, empty-net gate 3, then one per
  // record (4 to 8), then the unrouted gate 9: Stop there.
  StopAt stop(repo, 9);
  repo.AddObserver(&stop);
  EXPECT_FALSE(checker.Run());  // used to answer true after a Stop between groups
  // All five empty nets are recorded because the Stop comes one query after the last of them:
  // three gates and five records make eight, and the ninth query is the gate of the next group.
  EXPECT_EQ(repo.GetErrors().size(), 5u);  // the ratsnest was never looked at
  EXPECT_EQ(checker.GetOutcome(), DRC_OUTCOME_STOPPED);
  // The empty-net rule had finished before the Stop, so only rule 16 is left in the list.
  EXPECT_EQ(checker.GetUncheckedRules(), (std::vector<int>{16}));
  EXPECT_EQ(DrcOutcomeText(checker, repo), "Check stopped: 5 violation(s) found so far.\nNot checked: Un-routed Traces");
}

// The nets have no geometry, so each would fall short of the minimum length of 1. The Stop at the
// eighth query has to leave fewer than 25 records, and the exact number is left open on purpose,
// since it depends on how often the walk asks.
TEST_F(DrcTest, AStopInsideTheTraceTestsEndsTheRunAsStopped) {
  for (int i = 0; i < 25; ++i) board.Add(ECAD_ENTITY_TYPE_NET, "N" + std::to_string(i));
  checker.SetMaxViolations(100);
  checker.m_nGeometryGroup = 1;
  checker.MinRouteLength = 1;  // every net is too short
  StopAt stop(repo, 8);        // inside the walk over the nets
  repo.AddObserver(&stop);
  EXPECT_FALSE(checker.Run());
  EXPECT_EQ(checker.GetOutcome(), DRC_OUTCOME_STOPPED);
  EXPECT_LT(repo.GetErrors().size(), 25u);
}

TEST_F(DrcTest, ClearanceRulesWithoutScaleOrAccessAreUnchecked) {
  Pad(board, ECAD_ENTITY_TYPE_PIN, "P1", "A", {0, 0}, 0.5);
  Pad(board, ECAD_ENTITY_TYPE_PIN, "P2", "B", {1.1, 0}, 0.5);
  checker.SetMaxViolations(10);
  checker.m_nClearanceGroup = 1;
  checker.MinClearancePadToPad = 0.2;
  // With a scale of zero a limit in document units cannot be turned into an engine distance, so
  // the pass has to give up before it makes a collision request.
  board.SetScale(0, 0);
  // Run succeeds although the clearance group is switched on: the clearance passes are started by
  // their own call, and only that call fails here.
  EXPECT_TRUE(checker.Run());
  EXPECT_FALSE(checker.RunClearanceTests());
  EXPECT_EQ(board.collisionRequests, 0);
  EXPECT_EQ(checker.GetUncheckedRules(), (std::vector<int>{1}));
  EXPECT_EQ(DrcOutcomeText(checker, repo), "Not checked: Min. Clearance (Pad -> Pad)");

  CDesignErrorRepository r2(nullptr);
  // This checker has neither a board to read nor a scale. Only the short circuit check is switched
  // on, yet the three clearance rules are expected in the list next to it.
  CEcadDrcChecker blind(&r2, nullptr);
  blind.SetMaxViolations(10);
  blind.m_nClearanceGroup = 1;
  blind.ShortCircuit = 1;
  EXPECT_FALSE(blind.RunClearanceTests());
  EXPECT_EQ(blind.GetUncheckedRules(), (std::vector<int>{1, 2, 3, 18}));
  EXPECT_NE(DrcOutcomeText(blind, r2), "No errors found");
}

// Limits go in as document units and are multiplied by the scale for the search, and measured
// distances are divided by it for the report. With a scale of 2 the trace gap of 0.3 is compared
// with 0.4 and printed as 0.15.
TEST_F(DrcTest, ClearancePassesThroughTheEngine) {
  board.Add(DOLV_ENTITY_TYPE_LAYER, "TOP");
  board.Add(DOLV_ENTITY_TYPE_LAYER, "BOTTOM");
  board.SetScale(2, 2);  // limits are document units: 0.2 becomes 0.4 in the engine
  Pad(board, ECAD_ENTITY_TYPE_PIN, "P1", "A", {0, 0}, 0.5);
  Pad(board, ECAD_ENTITY_TYPE_PIN, "P2", "B", {1.3, 0}, 0.5);    // gap 0.3 < 0.4
  Pad(board, ECAD_ENTITY_TYPE_VIA, "V1", "B", {10, 0}, 0.5);     // far away
  board.Segment("T1", "A", {0, 5}, {10, 5}, 0.2, 1);
  board.Segment("T2", "B", {0, 5.5}, {8, 5.5}, 0.2, 1);           // gap 0.3 to T1
  board.Segment("T3", "A", {10, 5}, {10, 2}, 0.2, 1);             // touches T1: same net, no hit
  checker.SetMaxViolations(10);
  checker.m_nClearanceGroup = 1;
  checker.MinClearancePadToPad = 0.2;
  checker.MinClearanceTraceToTrace = 0.2;
  EXPECT_TRUE(checker.RunClearanceTests());
  // Just two of the three clearance limits are set, and each one set costs one request. The pad to
  // trace pass is not run at all.
  EXPECT_EQ(board.collisionRequests, 2);  // pads within pads, traces within traces
  // Pads come before traces, which fixes the indexes used below: record 1 is the trace violation.
  // The vector's kinds are 8 for pad to pad and 6 for trace to trace.
  ASSERT_EQ(Kinds(), (std::vector<int>{8, 6}));
  // Index 1 is the second layer added to the board, which is why the description has to name
  // BOTTOM.
  EXPECT_EQ(repo.GetErrors()[1]->GetLayerIndex(), 1);
  DRCReportContext ctx;
  ctx.pAccess = board.Access();
  std::string text = repo.GetErrors()[1]->GetDescription(&ctx);
  EXPECT_NE(text.find("Layer = BOTTOM"), std::string::npos) << text;
  EXPECT_NE(text.find("Actual distance between entities = 0.150000"), std::string::npos) << text;
  EXPECT_EQ(DrcOutcomeText(checker, repo), "2 violation(s) found.");
}

// The engine itself measures a board file: each rule finds exactly the one
// pair of the board that lies closer than its limit.
TEST(DrcOnBoardFile, ClearancePassesFindTheBoardsTooClosePair) {
  struct Case {
    // A pointer to member picks which limit a case sets, so one loop body serves different rules
    // and all other limits keep their defaults.
    double CEcadDrcChecker::*rule;
    double limit;
    std::vector<std::string> pair;
    int kind;
    const char* distance;
  } cases[] = {
      // VCC's BOTTOM trace runs 2.55 from GND's; on TOP, SIG keeps 2.675 from VCC.
      {&CEcadDrcChecker::MinClearanceTraceToTrace, 2.6, {"TRACE:GND#1", "TRACE:VCC#2"}, 6, "2.550000"},
      // C1's VCC pad lies 2.0 from GND's trace; every other pad and trace further.
      {&CEcadDrcChecker::MinClearancePadToTrace, 2.01, {"PIN:1", "TRACE:GND#1"}, 7, "2.000000"},
  };
  LoadDOLVControls("nyxtest.ini");
  // Every case builds its own window, control, access and checker, so no record or limit carries
  // over from one rule to the next. The limits sit just above the expected distance: 2.6 catches
  // the pair at 2.55 but not the one at 2.675.
  for (const Case& c : cases) {
    CWnd parent;
    ASSERT_TRUE(parent.CreateEx(0, AFX_WND_CLASS, "view", WS_POPUP, 0, 0, 400, 300, nullptr, nullptr));
    CDOLVControl control;
    ASSERT_TRUE(control.Create(RECT{0, 0, 200, 200}, &parent, 1));
    control.SetFile((std::string(NYX_SOURCE_DIR) + "/platform/ctlbase/tests/ecad/board2.json").c_str());
    CEntityAccess access(control.GetHwnd());
    CDesignErrorRepository repo(&access);
    CEcadDrcChecker checker(&repo, &access);
    checker.SetMaxViolations(10);
    checker.m_nClearanceGroup = 1;
    // The member access c.rule binds first, then .* applies it to the checker, so this assigns the
    // limit to the field the case names.
    checker.*c.rule = c.limit;
    EXPECT_TRUE(checker.RunClearanceTests()) << c.limit;
    ASSERT_EQ(repo.GetErrors().size(), 1u) << c.limit;
    IDesignError* e = repo.GetErrors()[0];
    EXPECT_EQ(e->GetKind(), c.kind);
    CVecEntityList shown;
    e->CollectEntities(shown, &access);
    std::vector<std::string> names;
    for (const auto& x : shown) names.push_back(x->GetTypeName() + ":" + x->GetName());
    // The order in which a record hands out its two entities is not part of the check, so the
    // names are sorted to match the sorted pairs in the table.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, c.pair);
    DRCReportContext ctx;
    ctx.pAccess = &access;
    std::string text = e->GetDescription(&ctx);
    EXPECT_NE(text.find("Layer = BOTTOM"), std::string::npos) << text;
    EXPECT_NE(text.find(std::string("Actual distance between entities = ") + c.distance), std::string::npos) << text;
    control.DestroyWindow();
    parent.DestroyWindow();
  }
  FreeDOLVControls();
}

// A real board (a demo design of kicad-demos, read in place): the route
// width rule flags exactly the tracks an independent reader finds narrower
// (no zone fill counts as a route), and every clearance violation pairs
// copper of two nets (or of a net and none), found in well under a second.
TEST(DrcOnBoardFile, AKicadDemoBoardIsChecked) {
  const std::string board = "/usr/share/kicad/demos/pic_programmer/pic_programmer.kicad_pcb";
  // The test needs both the demo board and the interpreter for the independent count, and is
  // skipped when either cannot be opened.
  if (!std::ifstream(board) || !std::ifstream("/usr/bin/python3")) GTEST_SKIP() << "kicad-demos or python3 missing";
  // The script gets the same width of 0.45 that is set as the rule's limit below. The two must be
  // changed together, or the counts compare different questions.
  FILE* p = popen(("/usr/bin/python3 '" + std::string(NYX_SOURCE_DIR) + "/platform/ctlbase/tests/ecad/kicad_counts.py' '" +
                   board + "' 0.45").c_str(), "r");
  ASSERT_TRUE(p);
  size_t narrow = 0;
  ASSERT_EQ(std::fscanf(p, "%zu", &narrow), 1);
  pclose(p);
  LoadDOLVControls("nyxtest.ini");
  CWnd parent;
  ASSERT_TRUE(parent.CreateEx(0, AFX_WND_CLASS, "view", WS_POPUP, 0, 0, 400, 300, nullptr, nullptr));
  CDOLVControl control;
  ASSERT_TRUE(control.Create(RECT{0, 0, 200, 200}, &parent, 1));
  control.SetFile(board.c_str());
  CEntityAccess access(control.GetHwnd());
  {
    // The width run has its own repository and checker in an inner block, so its records cannot
    // mix with those of the clearance run that follows.
    CDesignErrorRepository repo(&access);
    CEcadDrcChecker checker(&repo, &access);
    // The limit is set far above what the board can be expected to yield, because a run ended by
    // the limit returns false and its count could not be compared with the script's.
    checker.SetMaxViolations(100000);
    checker.m_nGeometryGroup = 1;
    checker.MinRouteWidth = 0.45;
    EXPECT_TRUE(checker.Run());
    EXPECT_EQ(repo.GetErrors().size(), narrow);
    for (IDesignError* e : repo.GetErrors()) EXPECT_EQ(e->GetKind(), 18);
  }
  CDesignErrorRepository repo(&access);
  CEcadDrcChecker checker(&repo, &access);
  checker.SetMaxViolations(100000);
  checker.m_nClearanceGroup = 1;
  checker.MinClearancePadToPad = checker.MinClearancePadToTrace = checker.MinClearanceTraceToTrace = 0.5;
  // Only the clearance pass is timed. Loading the board and the width run lie outside the measured
  // span.
  auto t0 = std::chrono::steady_clock::now();
  EXPECT_TRUE(checker.RunClearanceTests());
  double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  std::printf("clearance check of %s: %zu violations in %.3f s\n", board.c_str(), repo.GetErrors().size(), seconds);
  EXPECT_LT(seconds, 1.0);
  // Without this the loop below would pass on an empty list and prove nothing.
  ASSERT_FALSE(repo.GetErrors().empty());
  for (IDesignError* e : repo.GetErrors()) {
    CVecEntityList pair;
    e->CollectEntities(pair, &access);
    ASSERT_EQ(pair.size(), 2u);
    // Copper of no net (an unconnected pad) is apart from every net.
    boost::any n1, n2;
    // The nets are compared only if both entities carry one, since an attribute that is absent
    // leaves nothing to compare.
    if (pair[0]->GetAttribute(ECAD_ENTITY_TYPE_NET, n1) && pair[1]->GetAttribute(ECAD_ENTITY_TYPE_NET, n2))
      EXPECT_NE(PanAny::ToString(n1), PanAny::ToString(n2)) << pair[0]->GetName() << " " << pair[1]->GetName();
  }
  control.DestroyWindow();
  parent.DestroyWindow();
  FreeDOLVControls();
}

// P1 reaches into T1: its centre is 0.3 away, less the half width of 0.1 and the radius of 0.25,
// which gives -0.05. P2 stays 0.65 from the trace and 0.2 from P1. One request covers pads and
// traces together, as no kind of pair has a limit of its own.
TEST_F(DrcTest, ShortCircuitOnlyRunsOneCombinedPassAtZero) {
  board.Segment("T1", "A", {0, 0}, {10, 0}, 0.2);
  Pad(board, ECAD_ENTITY_TYPE_PIN, "P1", "B", {5, 0.3}, 0.25);   // overlaps T1: short
  Pad(board, ECAD_ENTITY_TYPE_PIN, "P2", "C", {5, 1.0}, 0.25);   // clear of everything
  checker.SetMaxViolations(10);
  checker.m_nClearanceGroup = 1;
  checker.ShortCircuit = 1;
  EXPECT_TRUE(checker.RunClearanceTests());
  EXPECT_EQ(board.collisionRequests, 1);
  EXPECT_EQ(Kinds(), (std::vector<int>{11}));
}

// ---- The collision request ---------------------------------------------------

struct FakeLayer : IVec2DCollisionLayer {
  uint16_t index;
  explicit FakeLayer(uint16_t i) : index(i) {}
  uint16_t GetLayerIndex() const override { return index; }
};

// A hit with a freely chosen pair, distance and layer, so the classification can be tested without
// any geometry. The points are left at their default. The layer object is made anew on each call
// from the layer field, so a test can change that field between two uses of the same hit.
struct FakeHit : IVec2DCollisionHit {
  IVecEntityPtr a, b;
  double d;
  uint16_t layer = 0;
  FakeHit(IVecEntityPtr x, IVecEntityPtr y, double dist) : a(std::move(x)), b(std::move(y)), d(dist) {}
  IVecEntityPtr GetEntity1() const override { return a; }
  IVecEntityPtr GetEntity2() const override { return b; }
  double GetDistance() const override { return d; }
  CPanPoint GetPoint1() const override { return {}; }
  CPanPoint GetPoint2() const override { return {}; }
  boost::shared_ptr<IVec2DCollisionLayer> GetLayer() const override { return boost::make_shared<FakeLayer>(layer); }
};

TEST_F(DrcTest, CollisionRequestClassifiesEachHitOnItsOwn) {
  // The repository is used directly here, without a checker to pass it a limit, so the test sets
  // one that is large enough for all eight records.
  repo.SetLimit(20);
  EntityPtr tA = board.Segment("TA", "A", {0, 0}, {1, 0});
  EntityPtr tB = board.Segment("TB", "B", {0, 1}, {1, 1});
  EntityPtr pA = Pad(board, ECAD_ENTITY_TYPE_PIN, "PA", "A", {0, 0}, 0.1);
  EntityPtr pB = Pad(board, ECAD_ENTITY_TYPE_VIA, "PB", "B", {0, 0}, 0.1);
  EntityPtr bare = Pad(board, ECAD_ENTITY_TYPE_PIN, "BARE", nullptr, {0, 0}, 0.1);
  EntityPtr c1 = board.Add(ECAD_ENTITY_TYPE_COMPINST, "U1"), c2 = board.Add(ECAD_ENTITY_TYPE_COMPINST, "U2");
  c1->Set(ECAD_ENTITY_TYPE_NET, std::string("A"));
  c2->Set(ECAD_ENTITY_TYPE_NET, std::string("B"));
  CEcadCollisionDetection r;
  r.SetRepository(&repo);
  r.m_nShortCircuitCheck = 1;
  // The distances of 0.15 in the table lie within this limit and so count as clearance violations.
  // Those of 0 or less count as contact.
  r.SetDistance(0.2);
  struct Case {
    EntityPtr a, b;
    double d;
    int kind;
  } cases[] = {
      {tA, pB, 0, 11},     // touching, two nets: short
      {tA, pA, 0, 7},      // touching, one net
      {tA, bare, 0, 7},    // no net on one side: never a short
      {c1, c2, 0, 9},      // components on two nets touch: clearance kind
      {tA, tB, 0.15, 6},   // the next hit does not inherit a short from the last
      {tA, tB, 0, 10},
      {pA, pB, 0.15, 8},
      {pA, pB, -0.1, 12},  // overlapping
  };
  for (const Case& c : cases) {
    // One request object handles all the cases in turn, so a flag left over from one hit would
    // show up as a wrong kind in the next. The row with 0.15 right after the contact rows is there
    // for that.
    FakeHit h(c.a, c.b, c.d);
    EXPECT_TRUE(r.OnCollision(h));
  }
  std::vector<int> want;
  for (const Case& c : cases) want.push_back(c.kind);
  EXPECT_EQ(Kinds(), want);
}

TEST_F(DrcTest, CollisionRequestLimitsLayersSetsAndRefusal) {
  repo.SetLimit(5);
  EntityPtr t1 = board.Segment("T1", "A", {0, 0}, {1, 0}), t2 = board.Segment("T2", "B", {0, 1}, {1, 1});
  EntityPtr p1 = Pad(board, ECAD_ENTITY_TYPE_PIN, "P1", "A", {0, 0}, 0.1);
  EntityPtr p2 = Pad(board, ECAD_ENTITY_TYPE_PIN, "P2", "B", {0, 0}, 0.1);
  CEcadCollisionDetection r;
  r.SetLayerNames({"TOP", "MID", "BOTTOM"});
  FakeHit pads(p1, p2, 0.25), traces(t1, t2, 0.25);
  EXPECT_FALSE(r.OnCollision(pads));  // no collector: the engine is asked to stop
  EXPECT_FALSE(r.KeepGoing(0, 0, 0));
  r.SetRepository(&repo);
  // The order is pad to pad, pad to trace, trace to trace. The search has to use the largest of
  // them, 0.3, and each hit is then compared with the limit of its own kind.
  r.SetClearances(0.1, 0.2, 0.3);
  EXPECT_EQ(r.GetSearchDistance(), 0.3);
  EXPECT_TRUE(r.OnCollision(pads));    // 0.25 is beyond the pad limit of 0.1: no record
  EXPECT_TRUE(r.OnCollision(traces));  // below 0.3: kind 6
  ASSERT_EQ(Kinds(), (std::vector<int>{6}));
  // Only three layer names were given, so index 5 has no name and the description must fall back
  // to the text for an unknown layer.
  traces.layer = 5;
  EXPECT_TRUE(r.OnCollision(traces));
  DRCReportContext ctx;
  ctx.pAccess = board.Access();
  EXPECT_NE(repo.GetErrors()[1]->GetDescription(&ctx).find("Layer = unknown layer \r\n"), std::string::npos);

  r.Reset();
  // In self mode the second set is the first one, so entities are tested against each other. That
  // holds only until something is added to the second set, which then becomes a set of its own
  // with the one type put into it.
  r.m_nSelfMode = 1;
  EXPECT_EQ(r.GetSecondSet(), r.GetFirstSet());
  r.AddToSecondSet({t1});
  EXPECT_NE(r.GetSecondSet(), r.GetFirstSet());
  EXPECT_EQ(r.GetSecondSet()->GetTypeCount(), 1);

  repo.Stop();
  EXPECT_FALSE(r.OnCollision(traces));
}

// ---- Attribute rules ---------------------------------------------------------

struct AttrTest : DrcTest {
  // Built after the base class members, so the board and the repository it is given already exist.
  CEcadAttrBasedTest test{board.Access(), &repo};
  void SetUp() override { repo.SetLimit(50); }
  std::vector<std::pair<int, double>> Found() {
    std::vector<std::pair<int, double>> v;
    // The cast is unchecked, so this may only be called while the repository holds nothing but
    // records of the attribute rules.
    for (IDesignError* e : repo.GetErrors()) v.emplace_back(e->GetKind(), static_cast<CAttrBasedError*>(e)->GetValue());
    return v;
  }
};

// Both limits are inclusive: a hole of exactly 0.3 passes. A pin without a hole diameter is passed
// over, not read as zero, which would fall below the minimum.
TEST_F(AttrTest, DrillSizesOfPinsAndVias) {
  Pad(board, ECAD_ENTITY_TYPE_PIN, "SMALL", "A", {0, 0}, 1)->Set(ECAD_ATTRIB_HOLEDIAMETER, 0.2);
  Pad(board, ECAD_ENTITY_TYPE_PIN, "EXACT", "A", {0, 0}, 1)->Set(ECAD_ATTRIB_HOLEDIAMETER, 0.3);
  Pad(board, ECAD_ENTITY_TYPE_VIA, "BIG", "A", {0, 0}, 1)->Set(ECAD_ATTRIB_HOLEDIAMETER, 0.9);
  Pad(board, ECAD_ENTITY_TYPE_PIN, "NOHOLE", "A", {0, 0}, 1);
  test.SetDrillLimits(0.3, 0.8);
  EXPECT_TRUE(test.Run());
  EXPECT_EQ(Found(), (std::vector<std::pair<int, double>>{{1, 0.2}, {0, 0.9}}));

  // Impossible limits: both constraints fail, the maximum first.
  repo.ClearErrors();
  test.SetDrillLimits(0.95, 0.1);
  EXPECT_TRUE(test.Run());
  // Three holes break both limits, which makes six records. The pin without a hole still adds
  // none.
  EXPECT_EQ(Found().size(), 6u);
  EXPECT_EQ(Found()[0].first, 0);
  EXPECT_EQ(Found()[1].first, 1);
}

// Two padstacks have the same oversized hole, but only the one a pin names in its padstack
// attribute is reported. The pin has no hole diameter itself, so the single record of kind 2 comes
// from the padstack.
TEST_F(AttrTest, DrillSizesOfUsedPadstacks) {
  EntityPtr used = board.Add(ECAD_ENTITY_TYPE_PADSTACK, "PS1");
  used->Set(ECAD_ATTRIB_HOLEDIAMETER, 1.2);
  board.Add(ECAD_ENTITY_TYPE_PADSTACK, "UNUSED")->Set(ECAD_ATTRIB_HOLEDIAMETER, 1.2);
  Pad(board, ECAD_ENTITY_TYPE_PIN, "P1", "A", {0, 0}, 1)->Set(ECAD_ENTITY_TYPE_PADSTACK, std::string("PS1"));
  test.SetDrillLimits(-1, 0.8);
  EXPECT_TRUE(test.Run());
  EXPECT_EQ(Found(), (std::vector<std::pair<int, double>>{{2, 1.2}}));
}

TEST_F(AttrTest, ViaCountsComparedOnlyWhereNetsCarryThem) {
  board.Add(ECAD_ENTITY_TYPE_NET, "FIVE")->Set(ECAD_ATTRIB_VIACOUNT, 5L);
  board.Add(ECAD_ENTITY_TYPE_NET, "FOUR")->Set(ECAD_ATTRIB_VIACOUNT, 4L);
  board.Add(ECAD_ENTITY_TYPE_NET, "NONE");  // used to be reported with the value -1
  // The net has just this one via, but the record's value is 5: a count stored on the net is taken
  // as it stands and the vias are not counted.
  Pad(board, ECAD_ENTITY_TYPE_VIA, "V", "FIVE", {0, 0}, 1);
  test.SetMaxViaCount(4);
  EXPECT_TRUE(test.Run());
  EXPECT_EQ(Found(), (std::vector<std::pair<int, double>>{{5, 5.0}}));
}

TEST_F(DrcTest, ViaCountsCountedPerNetWhenNoNetCarriesThem) {
  for (const char* n : {"B", "A"}) board.Add(ECAD_ENTITY_TYPE_NET, n);
  // Net A gets three vias and B two, so with a maximum of 2 only A is reported, with the value 3.
  // The vias with an empty net name or none must not be added to any named net.
  for (const char* v : {"A", "B", "A", "A", "B", ""}) Pad(board, ECAD_ENTITY_TYPE_VIA, "V", v, {0, 0}, 1);
  Pad(board, ECAD_ENTITY_TYPE_VIA, "NONET", nullptr, {0, 0}, 1);
  checker.SetMaxViolations(10);
  checker.m_nAttributeGroup = 1;
  checker.MaxViaCount = 2;
  EXPECT_TRUE(checker.Run());
  ASSERT_EQ(Kinds(), (std::vector<int>{5}));
  DRCReportContext ctx;
  ctx.pAccess = board.Access();
  EXPECT_EQ(repo.GetErrors()[0]->GetCSVDescription(&ctx), "Max Via Count Violation,Via Count,3,,NET,A");
}

TEST_F(AttrTest, UnconnectedPinsAndAStopBeforeTheFirst) {
  Pad(board, ECAD_ENTITY_TYPE_PIN, "ON", "A", {0, 0}, 1);
  Pad(board, ECAD_ENTITY_TYPE_PIN, "OFF", nullptr, {0, 0}, 1);
  test.SetUnconnectedPinCheck(1);
  EXPECT_TRUE(test.Run());
  // The record has no measured value, so it carries -1.
  EXPECT_EQ(Found(), (std::vector<std::pair<int, double>>{{4, -1.0}}));
  repo.ClearErrors();
  // The Stop is pressed before the run starts and must still hold when it does: the run returns
  // false without recording the pin that was reported a moment ago.
  repo.Stop();
  EXPECT_FALSE(test.Run());
  EXPECT_TRUE(repo.GetErrors().empty());
}

}  // namespace
