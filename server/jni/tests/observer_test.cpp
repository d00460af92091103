// Observers of long operations: design-rule violations reaching the task
// with their three texts and IDs, 3D collisions with what the request asked
// for, and a cancel turning into the operation's stop.
#include <string>
#include <vector>

#include <boost/make_shared.hpp>

#include "DesignErrorRepository.h"
#include "fixture.h"
#include "jvm.h"
#include "quor/Observers.h"

using namespace quortest;

namespace {

// A violation whose texts tell which form the formatter asked for.
class FakeError : public IDesignError {
 public:
  explicit FakeError(std::string name) : m_name(std::move(name)) {}
  // The text depends on the flag at the moment of the call: "a" gives "a;csv" with bBrief clear
  // and "a;brief" with it set. A flag left on after the short text was fetched would therefore
  // show up in the CSV text.
  std::string GetCSVDescription(const DRCReportContext* ctx) const override {
    return m_name + (ctx->bBrief ? ";brief" : ";csv");
  }
  std::string GetDescription(const DRCReportContext* ctx) const override {
    return m_name + (ctx->bBrief ? ": short" : ": long text in " + ctx->strUnitName);
  }
  // Adds no entities and touches neither argument, so the violation needs no document behind it.
  bool CollectEntities(CVecEntityList&, CEntityAccess*) const override { return false; }
  int GetKind() const override { return DRC_EMPTY_NET; }

 private:
  std::string m_name;
};

// The violations a poll hands to Java, kept as they were converted.
std::vector<_tagDRCViolation> g_delivered;
// Runs once for each result that a poll converts. The struct is copied, so the tests do not depend
// on how long the pointer stays valid, and the returned string matches the element class given to
// the task.
jobject Deliver(JNIEnv* env, const _tagDRCViolation* v) {
  g_delivered.push_back(*v);
  return env->NewStringUTF(v->strBriefDescription.c_str());
}

struct DrcRun {
  // The task is given this context's address, so the context is declared first: it is built before
  // the task and destroyed after it.
  DOLVContext context{nullptr};
  CDesignErrorRepository repository{nullptr};
  DRCReportContext formatter;
  CTask<_tagDRCViolation> task{&context, "java/lang/String", Deliver, nullptr};
  DrcRun() {
    // Well above the two violations a test adds at most, so a refused one comes from the cancel
    // and not from the limit.
    repository.SetLimit(100);
    formatter.strUnitName = "mm";
    g_delivered.clear();
  }
  // Conversion happens inside GetPartialResults, which fills the global list through Deliver.
  // Clearing it first leaves just the results of this poll.
  std::vector<_tagDRCViolation> Poll() {
    g_delivered.clear();
    context.GetPartialResults(Env());
    return g_delivered;
  }
};

TEST(DesignErrorObserverTest, ViolationsReachTheTaskWithTheirTextsAndPositions) {
  DrcRun run;
  // Constructing the observer is enough to connect it to the repository; no test here calls
  // AddObserver for it.
  quor::CDesignErrorObserverImpl observer(&run.repository, &run.task, &run.formatter);
  ASSERT_TRUE(run.repository.AddError(new FakeError("a"), false));
  ASSERT_TRUE(run.repository.AddError(new FakeError("b"), false));
  const std::vector<_tagDRCViolation> got = run.Poll();
  ASSERT_EQ(got.size(), 2u);
  EXPECT_EQ(got[0].strBriefDescription, "a: short");
  EXPECT_EQ(got[0].strDescription, "a: long text in mm");
  EXPECT_EQ(got[0].strCSVDescription, "a;csv") << "the formatter's flag is cleared again";
  EXPECT_EQ(got[0].nID, 0);
  // IDs count from 0 in the order in which the violations were added.
  EXPECT_EQ(got[1].nID, 1);
  EXPECT_FALSE(run.formatter.bBrief);
}

// Java's cancel arriving while the check reports a violation.
struct CancelOnError : IDesignErrorObserver {
  CTask<_tagDRCViolation>* task;
  explicit CancelOnError(CTask<_tagDRCViolation>* t) : task(t) {}
  void OnIdle() override {}
  void OnDesignError(IDesignError*, int) override { task->SetCancelled(true); }
};

TEST(DesignErrorObserverTest, ACancelStopsTheCheckAfterHandingOverTheViolationFound) {
  {
    // Cancelled while a violation is being reported: that one is still
    // delivered, then the collector refuses more.
    DrcRun run;
    CancelOnError canceller(&run.task);
    // Added before the observer under test exists, so the cancel comes from within the report of
    // the first violation itself.
    run.repository.AddObserver(&canceller);
    quor::CDesignErrorObserverImpl observer(&run.repository, &run.task, &run.formatter);
    // The violation during whose report the cancel arrives still counts as added; the stop shows
    // in IsRunning and in the next AddError.
    EXPECT_TRUE(run.repository.AddError(new FakeError("a"), false));
    EXPECT_FALSE(run.repository.IsRunning());
    EXPECT_FALSE(run.repository.AddError(new FakeError("b"), false));
    EXPECT_EQ(run.Poll().size(), 1u);
    // The repository outlives the canceller, which is destroyed first at the end of this block,
    // and must not keep a pointer to it.
    run.repository.RemoveObserver(&canceller);
  }
  {
    // A cancel seen while the check only reports progress stops it before
    // the next violation.
    DrcRun run;
    quor::CDesignErrorObserverImpl observer(&run.repository, &run.task, &run.formatter);
    // True before the cancel, so the false that follows can be put down to the cancel alone.
    EXPECT_TRUE(run.repository.KeepGoing());
    run.task.SetCancelled(true);
    EXPECT_FALSE(run.repository.KeepGoing());
    EXPECT_FALSE(run.repository.AddError(new FakeError("a"), false));
    EXPECT_TRUE(run.Poll().empty());
  }
}

TEST(DesignErrorObserverTest, AnObserverThatEndedIsNotCalledAgain) {
  DrcRun run;
  {
    // The inner block ends the observer's life between the two violations. The repository then
    // holds both, but the task receives only the first.
    quor::CDesignErrorObserverImpl observer(&run.repository, &run.task, &run.formatter);
    ASSERT_TRUE(run.repository.AddError(new FakeError("a"), false));
  }
  // The repository outlives the native's observer and keeps its errors.
  ASSERT_TRUE(run.repository.AddError(new FakeError("b"), false));
  EXPECT_EQ(run.repository.GetErrors().size(), 2u);
  EXPECT_EQ(run.Poll().size(), 1u);
}

// A collision as the engine reports it.
class FakeCollision : public IVec3DCollisionResult {
 public:
  PAN_3DNodeRef GetFirstNode() const override { return {7, 0, 3}; }
  PAN_3DNodeRef GetSecondNode() const override { return {9, 0, 4}; }
  // The points differ by (3, 4, 0), which makes the expected distance exactly 5.
  void GetClosestPoints(CPanPoint& a, CPanPoint& b) const override { a = {1, 2, 2}, b = {4, 6, 2}; }
  void GetIntersectionPoints(std::vector<CPanPoint>& points) const override { points = {{0, 0, 1}, {0, 1, 1}}; }
  void GetClearanceFailurePoints(CPanPoint& a, CPanPoint& b) const override { a = {1, 1, 1}, b = {2, 2, 2}; }
};

std::vector<Vec3DCollisionInfo> g_collisions;
jobject DeliverCollision(JNIEnv* env, const Vec3DCollisionInfo* c) {
  g_collisions.push_back(*c);
  return env->NewStringUTF("collision");
}

struct CollisionRun {
  DOLVContext context{nullptr};
  CTask<Vec3DCollisionInfo> task{&context, "java/lang/String", DeliverCollision, nullptr};
  // The list is cleared here before each poll, so this struct needs no constructor to reset what
  // an earlier test left behind.
  std::vector<Vec3DCollisionInfo> Poll() {
    g_collisions.clear();
    context.GetPartialResults(Env());
    return g_collisions;
  }
};

TEST(CollisionObserverTest, CollisionsCarryWhatTheRequestAskedFor) {
  CollisionRun run;
  quor::CVec3DCollisionObserver observer(&run.task, 0.5);
  // The bool picks the set: true puts the node in the first, false in the second, hence the sizes
  // 1 and 2 below.
  observer.AddNode({7, 0, 3}, true);
  observer.AddNode({9, 0, 4}, false);
  observer.AddNode({11, 0, 4}, false);
  EXPECT_EQ(observer.GetFirstNodeSet().size(), 1u);
  EXPECT_EQ(observer.GetSecondNodeSet().size(), 2u);
  EXPECT_EQ(observer.GetClearance(), 0.5);

  // Reported before either option is switched on, and the next one after. Both wait in the task
  // for a single poll, so got[0] and got[1] show that the options are applied when a collision is
  // reported, not when it is fetched.
  EXPECT_TRUE(observer.OnCollision(boost::make_shared<FakeCollision>()));
  observer.SetWithClosestPoints(true);
  observer.SetWithExtraGeometry(true);
  EXPECT_TRUE(observer.OnCollision(boost::make_shared<FakeCollision>()));
  const std::vector<Vec3DCollisionInfo> got = run.Poll();
  ASSERT_EQ(got.size(), 2u);
  // Without closest points: no distance; the crossings always come along.
  EXPECT_EQ(got[0].distance.first.nID, 7);
  EXPECT_EQ(got[0].distance.second.nID, 9);
  EXPECT_EQ(got[0].distance.second.nType, 4);
  // -1 marks a distance that was not measured, since 0 would be a valid one for touching parts.
  EXPECT_EQ(got[0].distance.dDistance, -1.0);
  EXPECT_EQ(got[0].intersectionPoints.size(), 2u);
  EXPECT_EQ(got[0].clearanceFailureSecond.x, 0.0);
  EXPECT_EQ(got[1].distance.firstPosition.x, 1.0);
  EXPECT_EQ(got[1].distance.secondPosition.y, 6.0);
  // The square root of 3*3 + 4*4 + 0*0, taken from the two closest points.
  EXPECT_DOUBLE_EQ(got[1].distance.dDistance, 5.0);
  EXPECT_EQ(got[1].clearanceFailureFirst.x, 1.0);
  EXPECT_EQ(got[1].clearanceFailureSecond.z, 2.0);
}

TEST(CollisionObserverTest, ACancelledTaskStopsTheSearchWithoutTheCollision) {
  CollisionRun run;
  quor::CVec3DCollisionObserver observer(&run.task);
  EXPECT_TRUE(observer.OnCollision(boost::make_shared<FakeCollision>()));
  run.task.SetCancelled(true);
  EXPECT_FALSE(observer.OnCollision(boost::make_shared<FakeCollision>()));
  // The collision reported before the cancel can still be fetched; the one reported after it is
  // dropped. A design-rule violation differs: the one being reported when the cancel arrives is
  // still delivered.
  EXPECT_EQ(run.Poll().size(), 1u);
}

}  // namespace
