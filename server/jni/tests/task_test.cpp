// Tasks and the resource tracker: polls, the slot of the current task,
// cancelling, the bounded wait for answers, and what the tracker hands to the
// engine and remembers.
#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "fixture.h"
#include "jvm.h"
#include "quor/ResourceRecords.h"
#include "quor/ResourceTracker.h"
#include "quor/ZEPHException.h"

using namespace quortest;
using Clock = std::chrono::steady_clock;

namespace {

// Uses the steady clock, so a change of the system time during a test cannot distort the measured
// wait.
double Seconds(Clock::time_point since) { return std::chrono::duration<double>(Clock::now() - since).count(); }

// Reads TaskResults: progress and the number of results (-1: none set).
std::pair<double, int> ReadResults(JNIEnv* env, jobject results) {
  jclass cls = env->GetObjectClass(results);
  double progress = env->CallDoubleMethod(results, env->GetMethodID(cls, "getProgress", "()D"));
  EXPECT_FALSE(env->ExceptionCheck());
  auto array = static_cast<jobjectArray>(
      env->CallObjectMethod(results, env->GetMethodID(cls, "getResults", "()[Ljava/lang/Object;")));
  EXPECT_FALSE(env->ExceptionCheck());
  int n = array ? env->GetArrayLength(array) : -1;
  // The tests that call this push no local frame, so the references made here are released by hand
  // and do not pile up on the thread.
  env->DeleteLocalRef(cls);
  if (array) env->DeleteLocalRef(array);
  return {progress, n};
}

CResourceInfo Named(const char16_t* name) {
  CResourceInfo r;
  r.strName = name;
  return r;
}

TEST(TaskTest, PollsReportProgressAndEachResultOnce) {
  JNIEnv* env = Env();
  DOLVContext context(nullptr);
  // Without a current task the poll returns null at once. The bound of 0.4 seconds lies below the
  // wait of 500 ms that a poll makes when a task has nothing to report.
  auto start = Clock::now();
  EXPECT_EQ(context.GetPartialResults(env), nullptr);
  EXPECT_LT(Seconds(start), 0.4);
  {
    // The constructor puts the task into the context's slot and the destructor takes it out. The
    // block ends its life early, so that the last poll finds the slot empty and returns null
    // again.
    CTask<CResourceInfo> task(&context, "com/halvern/core/PAN_RESOURCEINFO", WriteResourceToJava, nullptr);
    start = Clock::now();
    jobject first = context.GetPartialResults(env);
    EXPECT_GE(Seconds(start), 0.45);  // nothing to report: one wait of 500 ms
    EXPECT_EQ(ReadResults(env, first), std::make_pair(0.0, -1));
    task.AddResult(Named(u"a"));
    task.AddResult(Named(u"b"));
    task.SetProgress(0.5);
    start = Clock::now();
    jobject second = context.GetPartialResults(env);
    // Results are already there, so this poll must not wait. It takes both of them, and the next
    // poll finds none, which shows that a result is handed over once.
    EXPECT_LT(Seconds(start), 0.4);
    EXPECT_EQ(ReadResults(env, second), std::make_pair(0.5, 2));
    EXPECT_EQ(ReadResults(env, context.GetPartialResults(env)).second, -1);
    env->DeleteLocalRef(first);
    env->DeleteLocalRef(second);
  }
  EXPECT_EQ(context.GetPartialResults(env), nullptr);
  EXPECT_FALSE(env->ExceptionCheck());
}

TEST(TaskTest, ADocumentRunsOneTaskAtATime) {
  DOLVContext context(nullptr);
  CTask<int> first(&context);
  // The constructor throws, so no second task exists and no destructor runs for it. The slot has
  // to keep the first task, or cancelling below would not reach it.
  EXPECT_THROW(CTask<int>{&context}, ZEPHException);
  EXPECT_EQ(context.GetCurrentTask(), &first);  // the refused one changed nothing
  context.CancelCurrentTask();
  EXPECT_TRUE(first.IsCancelled());
}

// This task is made from the context alone, without a Java class or a writer for its results. The
// 5 therefore never shows in a poll, which still tells a running task (an object) from a finished
// one (null).
TEST(TaskTest, AConversionTaskReportsNothingButItsEnd) {
  JNIEnv* env = Env();
  DOLVContext context(nullptr);
  auto task = std::make_unique<CTask<int>>(&context);
  task->AddResult(5);
  EXPECT_EQ(ReadResults(env, context.GetPartialResults(env)), std::make_pair(0.0, -1));
  task.reset();
  EXPECT_EQ(context.GetPartialResults(env), nullptr);
}

TEST(TaskTest, AnswersArriveWhileTheOperationWaits) {
  DOLVContext context(nullptr);
  CTask<CResourceInfo> task(&context, "", nullptr, nullptr);
  std::thread java([&] {
    // The pause lets RequestAndWait start waiting first, so the records arrive during the wait.
    // Two requests need two answers; the second one ends it.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    task.AddInputRecord(Named(u"one"));
    task.AddInputRecord(Named(u"two"));
  });
  std::vector<CResourceInfo> answers;
  auto start = Clock::now();
  task.RequestAndWait({Named(u"1"), Named(u"2")}, answers);
  // Joined before the checks, so that the thread no longer uses the task when an assertion leaves
  // the test and destroys it.
  java.join();
  EXPECT_LT(Seconds(start), 30);
  ASSERT_EQ(answers.size(), 2u);
  EXPECT_EQ(answers[1].strName, u"two");
  // The wait ended with all answers and not by the timeout, so the task may ask again.
  EXPECT_TRUE(task.IsAcceptingRequests());
}

TEST(TaskTest, CancellingEndsTheWaitAndDropsTheAnswers) {
  DOLVContext context(nullptr);
  CTask<CResourceInfo> task(&context, "", nullptr, nullptr);
  std::thread java([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    // One answer of two does not end the wait, so it is the cancelling that ends it. The answer
    // that did come is dropped, unlike after a timeout, where it is used.
    task.AddInputRecord(Named(u"one"));
    context.CancelCurrentTask();
  });
  std::vector<CResourceInfo> answers;
  auto start = Clock::now();
  task.RequestAndWait({Named(u"1"), Named(u"2")}, answers);
  java.join();
  EXPECT_LT(Seconds(start), 5);
  EXPECT_TRUE(answers.empty());
}

TEST(TaskTest, AnUnansweredRequestEndsWithinTheTimeoutAndTheTaskAsksNoMore) {
  FakeContext f;
  // The timeout comes from the engine's profile, here one second, so the test does not sit through
  // a longer wait.
  f.engine().profile = WriteProfile("one-second.ini", "[Options]\nResourceResolvingTimeout=1\n");
  CTask<CResourceInfo> task(&f.context(), "", nullptr, nullptr);
  // Queued before the request is made and still counted for it. With two resources asked for, one
  // answer is missing and the wait runs to its end.
  task.AddInputRecord(Named(u"early"));  // one of two answers
  std::vector<CResourceInfo> answers;
  auto start = Clock::now();
  task.RequestAndWait({Named(u"1"), Named(u"2")}, answers);
  double took = Seconds(start);
  EXPECT_GE(took, 0.9);
  EXPECT_LT(took, 5);  // two waits of 500 ms, with room for a slow machine
  // After one timeout the task refuses further requests, so an operation with many resources waits
  // for a silent client once and not for each of them.
  EXPECT_FALSE(task.IsAcceptingRequests());
  ASSERT_EQ(answers.size(), 1u);  // what came is used
  EXPECT_EQ(answers[0].strName, u"early");
}

TEST(TaskTest, ATaskStaysWhileSomeoneUsesIt) {
  DOLVContext context(nullptr);
  auto task = std::make_unique<CTask<int>>(&context);
  // While this object lives, the destructor of the task has to wait. It is what lets another
  // thread work with a task whose owner is already finishing.
  CTaskUse use = context.UseCurrentTask();
  ASSERT_EQ(use.get(), task.get());
  // Written by the owner thread and read here, hence atomic. It turns true only when the
  // destructor has returned.
  std::atomic<bool> gone{false};
  std::thread owner([&] {
    task.reset();
    gone = true;
  });
  // Gives the owner time to enter the destructor. The checks below then show its order: the slot
  // is emptied first, and only then does it wait for the last user.
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  EXPECT_FALSE(gone);
  EXPECT_EQ(context.GetCurrentTask(), nullptr);  // but nobody new can reach it
  { CTaskUse done = std::move(use); }
  owner.join();
  EXPECT_TRUE(gone);
}

// ---- The tracker -------------------------------------------------------------------

class FakeResource : public IPanResourceInfo {
 public:
  FakeResource(std::u16string name, std::u16string id = {}) : name_(std::move(name)), id_(std::move(id)) {}
  std::u16string GetStringID() const override { return u"sid"; }
  int32_t GetType() const override { return 3; }
  std::u16string GetName() const override { return name_; }
  std::u16string GetRegExPattern() const override { return pattern; }
  std::u16string GetSearchPaths() const override { return {}; }
  int32_t GetMaxResults() const override { return 5; }
  std::string GetMagicString() const override { return {}; }
  std::u16string GetIdentifier() const override { return id_; }
  // The flag tells a resource that was given an empty list from one that was never answered, which
  // the list alone could not show.
  void SetLocations(const std::vector<Location>& l) override {
    locations = l;
    located = true;
  }
  std::vector<Location> GetLocations() const override { return locations; }
  // A resource can ask in two ways: for locations of itself, or for the paths of files it names.
  // The second is on as soon as a test fills files, whatever this flag says.
  bool WantsResolving() const override { return resolve; }
  bool WantsNamedFiles() const override { return !files.empty(); }
  size_t GetNamedFileCount() const override { return files.size(); }
  std::u16string GetNamedFileName(size_t i) const override { return files[i].first; }
  void SetNamedFilePath(size_t i, const std::u16string& p) override { files[i].second = p; }

  std::u16string pattern;
  bool resolve = true;
  bool located = false;
  std::vector<Location> locations;
  std::vector<std::pair<std::u16string, std::u16string>> files;

 private:
  std::u16string name_, id_;
};

// An empty server path stands for a file that has none. An excluded file may still have one, and
// must be left out all the same.
CResolvedFile File(const char16_t* path, const char16_t* server, bool excluded = false) {
  CResolvedFile f;
  f.strResolvedPath = path;
  f.strServerResolvedPath = server;
  f.nSize = 10;
  f.bExcluded = excluded ? 1 : 0;
  return f;
}

// The engine's context of one open request.
struct EnginePass : IPanResourceContext {
  CResourceTracker* tracker = nullptr;
  std::u16string GetDocumentPath() const override { return u"doc"; }
  void* GetWindow() const override { return nullptr; }
  CResourceTracker* GetTracker() const override { return tracker; }
};

class TrackerTest : public ::testing::Test {
 protected:
  // Some tests give fewer answers than they ask for and wait for the timeout, so it is set to one
  // second.
  void SetUp() override { f.engine().profile = WriteProfile("tracker.ini", "[Options]\nResourceResolvingTimeout=1\n"); }
  CResourceTrackerImpl& Tracker() { return *f.context().GetResourseHandler(); }
  FakeContext f;
};

TEST_F(TrackerTest, ResolutionSwitchedOffAsksNothing) {
  CTask<CResourceInfo> task(&f.context(), "", nullptr, nullptr);
  FakeResource r(u"font");
  // A task is present and the resource wants resolving, so only the switch, which this test never
  // turns on, can be the reason for the 0.
  EXPECT_EQ(Tracker().Resolve({&r}, nullptr, false), 0);
  EXPECT_FALSE(r.located);
}

TEST_F(TrackerTest, AnswersGoToTheResourcesInOrder) {
  Tracker().SetEnabled(true);
  // The last argument is the key under which the tracker keeps the answers, checked below as
  // m_Answered[u"doc"].
  CTask<CResourceInfo> task(&f.context(), "", nullptr, nullptr, u"doc");
  CResourceInfo a = Named(u"a");
  a.strIdentifier = u"id-a";
  a.ResolvedFiles = {File(u"c:/a.dxf", u"/srv/a.dxf"), File(u"c:/old.dxf", u"/srv/old.dxf", true),
                     File(u"c:/b.dxf", u"")};
  task.AddInputRecord(a);  // one answer for two resources
  FakeResource first(u"a"), second(u"b");
  // The result counts the resources that were asked for, not those that were located: it is 2,
  // although only the first one gets an answer. Answers are matched by position, so the single one
  // goes to the first resource.
  EXPECT_EQ(Tracker().Resolve({&first, &second}, nullptr, false), 2);
  ASSERT_EQ(first.locations.size(), 2u);  // the excluded file is left out
  EXPECT_EQ(first.locations[0].path, u"c:/a.dxf");
  EXPECT_EQ(first.locations[1].name, u"c:/b.dxf");
  EXPECT_FALSE(second.located);
  // Of the three files only a.dxf is kept. The file old.dxf has a server path but is excluded, and
  // b.dxf has no server path.
  EXPECT_EQ(Tracker().m_ResolvedPaths.size(), 1u);  // only files with a server path
  EXPECT_EQ(Tracker().m_ResolvedPaths[u"c:/a.dxf"], u"/srv/a.dxf");
  EXPECT_EQ(Tracker().m_Answered[u"doc"].size(), 1u);
  // The wait ran out: the same task asks no more.
  FakeResource third(u"c");
  EXPECT_EQ(Tracker().Resolve({&third}, nullptr, false), 0);
}

TEST_F(TrackerTest, TheSecondPassAnswersFromMemoryAndFromFolders) {
  std::filesystem::create_directories("srv");
  std::ofstream("srv/found.shx") << "x";
  std::string folder = std::filesystem::absolute("srv").string();
  std::u16string server(folder.begin(), folder.end());

  CResourceInfo byId = Named(u"x");
  byId.strIdentifier = u"xref-1";
  byId.ResolvedFiles = {File(u"c:/x.dxf", u"/srv/x.dxf"), File(u"c:/gone.dxf", u"", true)};
  CResourceInfo byFolder = Named(u"shapes");
  byFolder.ResolvedFiles = {File(u"c:/found.shx", (server + u"/found.shx").c_str()),
                            File(u"c:/missing.shx", (server + u"/missing.shx").c_str())};
  // The memory is filled by hand under the empty key, because no context is passed. There is no
  // task either, so the answers can come only from what is stored.
  Tracker().m_Answered[u""] = {byId, byFolder};

  // The first resource matches a stored answer by its identifier. The second has an identifier
  // that no answer holds and is found by its file name, since found.shx exists in the server
  // folder. The third matches in neither way.
  FakeResource known(u"x", u"xref-1"), search(u"found.shx", u"other"), none(u"nothing.shx", u"unknown");
  // This pattern matches only an empty name, so no file in the folder can satisfy it.
  none.pattern = u"^$";
  EXPECT_EQ(Tracker().Resolve({&known, &search, &none}, nullptr, true), 3);
  ASSERT_EQ(known.locations.size(), 1u);
  EXPECT_EQ(known.locations[0].path, u"c:/x.dxf");
  ASSERT_EQ(search.locations.size(), 1u);
  // The file is looked for under its server path, but the location given to the engine is the path
  // on the client's side.
  EXPECT_EQ(search.locations[0].path, u"c:/found.shx");
  EXPECT_FALSE(none.located);
}

TEST_F(TrackerTest, NamedFilesTakeKnownPathsAndAskForTheOthers) {
  Tracker().SetEnabled(true);
  // The three files stand for three states: a known server path is used as it is, a known name
  // with an empty path is asked for, and a name that is not in the map is left alone.
  Tracker().m_ResolvedPaths = {{u"known.dxf", u"/srv/known.dxf"}, {u"asked.dxf", u""}};
  CTask<CResourceInfo> task(&f.context(), "", nullptr, nullptr);
  CResourceInfo answer = Named(u"ref");
  answer.ResolvedFiles = {File(u"asked.dxf", u"/srv/asked.dxf")};
  task.AddInputRecord(answer);

  FakeResource ref(u"ref");
  // Turns off the search for the resource itself, so that only its named files are handled.
  ref.resolve = false;
  ref.files = {{u"known.dxf", u""}, {u"asked.dxf", u""}, {u"stranger.dxf", u""}};
  EnginePass pass;  // the engine's call, with the tracker in its context
  pass.tracker = &Tracker();
  // Goes through the callback the engine uses, which has to take the tracker from the context it
  // is given. One resource and one queued answer match, so there is no need to wait for the
  // timeout.
  ResolveResourcesCallback({&ref}, &pass, false);
  EXPECT_EQ(ref.files[0].second, u"/srv/known.dxf");
  EXPECT_EQ(ref.files[1].second, u"/srv/asked.dxf");
  EXPECT_EQ(ref.files[2].second, u"");  // not one the tracker knows
  // The new path is also written back to the map, so a later pass can answer it without asking.
  EXPECT_EQ(Tracker().m_ResolvedPaths[u"asked.dxf"], u"/srv/asked.dxf");
}

}  // namespace
