// Runs side by side: a run that finds a running instance hands its command
// line over, waits for it to be run there and ends with its status; a run the
// instance does not take in time says so; runs sharing one profile folder
// never steer each other's work.
#include <ddeml.h>

#include "app_fixture.h"
#include "program_fixture.h"

#include <atomic>
#include <memory>

namespace {

using nyxtest::Viewer;
namespace fs = std::filesystem;

// An environment variable set for a while, and given back its value after.
struct ScopedEnv {
  std::string name, saved;
  bool had;
  ScopedEnv(const char* n, const std::string& value) : name(n) {
    const char* old = std::getenv(n);
    had = old != nullptr;
    if (had) saved = old;
    setenv(n, value.c_str(), 1);
  }
  ~ScopedEnv() {
    if (had) setenv(name.c_str(), saved.c_str(), 1);
    else unsetenv(name.c_str());
  }
};

class ParallelRunsTest : public nyxtest::AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    fs::create_directories(dir / "home");
    home = std::make_unique<ScopedEnv>("HOME", (dir / "home").string());
  }
  void TearDown() override {
    home.reset();
    AppTest::TearDown();
  }
  // A script that converts the example plan to the named file (relative
  // names are beside the script).
  fs::path ConvertScript(const std::string& name, const std::string& output, const std::string& before = "") {
    fs::create_directories(dir / "jobs");
    fs::path script = dir / "jobs" / (name + ".txt");
    nyxtest::WriteText(script, before + "VIEW \"" + std::string(NYX_SOURCE_DIR) +
                                   "/examples/plan.json\"\nCONVERT-OPTION PAGERANGE 1\nCONVERT-OPTION FORMAT " +
                                   (output.size() > 4 && output.substr(output.size() - 4) == ".pdf" ? "PDF" : "PNG") +
                                   "\nCONVERT-OPTION OUTPUT " + output + "\nCONVERT\n");
    return script;
  }
  static bool IsPng(const fs::path& p) { return nyxtest::ReadText(p).rfind("\x89PNG\r\n\x1a\n", 0) == 0; }
  std::unique_ptr<ScopedEnv> home;
};

// Eight runs in one environment (one runtime and profile folder, no run
// given its own): one is the instance, the others hand it their command
// lines while it works, and every run ends with its own picture and status.
TEST_F(ParallelRunsTest, EightRunsInOneEnvironmentEachConvertTheirDrawing) {
  constexpr int kRuns = 8;
  std::vector<std::unique_ptr<Viewer>> runs;
  // The first is busy with its own script when the others come.
  runs.push_back(std::make_unique<Viewer>(dir / "run0.log", std::vector<std::string>{"-s", ConvertScript("job0", "out0.png", "PAUSE 5000\n").string()},
                                          dir.c_str(), dir / "run0.err"));
  ASSERT_TRUE(runs[0]->WaitForOutput("start: ready")) << runs[0]->Output();
  for (int i = 1; i < kRuns; ++i) {
    std::string n = std::to_string(i);
    runs.push_back(std::make_unique<Viewer>(dir / ("run" + n + ".log"),
                                            std::vector<std::string>{"-s", ConvertScript("job" + n, "out" + n + ".png").string()},
                                            dir.c_str(), dir / ("run" + n + ".err")));
  }
  for (int i = 0; i < kRuns; ++i) EXPECT_EQ(runs[i]->Wait(120), 0) << i << "\n" << runs[i]->Output() << runs[i]->Errors();
  int forwarded = 0;
  for (int i = 0; i < kRuns; ++i) {
    fs::path out = dir / "jobs" / ("out" + std::to_string(i) + ".png");
    EXPECT_TRUE(IsPng(out)) << out;
    std::string log = runs[i]->Output();
    // Each run tells what it wrote, also when another instance wrote it.
    EXPECT_NE(log.find("convert: wrote " + out.string() + " (page 1, "), std::string::npos) << log;
    if (log.find("forward: the running instance ran the command line (status 0)") != std::string::npos) ++forwarded;
  }
  EXPECT_GE(forwarded, 1) << "the runs met an instance";
}

// A forwarded command line that fails ends its run with the status a run of
// its own would have, and the reason on standard error.
TEST_F(ParallelRunsTest, AForwardedFailureEndsTheForwardingRunWithItsStatus) {
  Viewer first(dir / "first.log", {"-nologo"}, dir.c_str());
  ASSERT_GT(first.pid, 0);
  ASSERT_TRUE(first.WaitForOutput("start: ready")) << first.Output();
  fs::path bad = dir / "bad.txt";
  nyxtest::WriteText(bad, "VIEW \"" + (dir / "missing.json").string() + "\"\nCONVERT\n");
  Viewer second(dir / "second.log", {"-s", bad.string()}, dir.c_str(), dir / "second.err");
  EXPECT_EQ(second.Wait(60), CNyxApp::kExitBadArgument) << second.Output();
  EXPECT_NE(second.Output().find("forward: waiting up to 600 s for the running instance"), std::string::npos)
      << second.Output();
  std::string errors = second.Errors();
  EXPECT_NE(errors.find("nyxwin: script: \"VIEW "), std::string::npos) << errors;
  EXPECT_NE(errors.find("missing.json: file not found"), std::string::npos) << errors;

  fs::path quit = dir / "quit.txt";
  nyxtest::WriteText(quit, "QUIT\n");
  Viewer last(dir / "last.log", {"-s", quit.string()}, dir.c_str());
  EXPECT_EQ(last.Wait(60), 0) << last.Output();
  EXPECT_EQ(first.Wait(60), 0) << first.Output();
  EXPECT_EQ(first.Output().find("run: CONVERT"), first.Output().find("run: CONVERT  [DDE]"));
}

// A forwarded command line acts only on the documents it opened: after its
// VIEW fails, its conversion finds no document (the instance's own open
// drawing is not its), and its messages go to its run only.
TEST_F(ParallelRunsTest, AForwardedLineActsOnlyOnItsOwnDocuments) {
  const std::string plan = std::string(NYX_SOURCE_DIR) + "/examples/plan.json";
  Viewer first(dir / "first.log", {"-nologo", plan}, dir.c_str(), dir / "first.err");
  ASSERT_GT(first.pid, 0);
  ASSERT_TRUE(first.WaitForOutput("start: ready")) << first.Output();
  fs::path bad = dir / "bad.txt";
  nyxtest::WriteText(bad, "VIEW \"" + (dir / "missing.json").string() +
                              "\"\nCONVERT-OPTION FORMAT PNG\nCONVERT-OPTION OUTPUT \"" + (dir / "stolen.png").string() +
                              "\"\nCONVERT\nPRINT\n");
  Viewer second(dir / "second.log", {"-s", bad.string()}, dir.c_str(), dir / "second.err");
  EXPECT_EQ(second.Wait(60), CNyxApp::kExitBadArgument) << second.Output();
  EXPECT_NE(second.Output().find("forward: waiting up to"), std::string::npos) << second.Output();
  EXPECT_FALSE(fs::exists(dir / "stolen.png")) << "the other run's drawing is not converted";
  const std::string errors = second.Errors();
  for (const char* why : {"missing.json: file not found", "failed: no document is open to take CONVERT-OPTION FORMAT",
                          "failed: no document is open to convert", "failed: no document is open to print"})
    EXPECT_NE(errors.find(why), std::string::npos) << why << "\n" << errors;

  fs::path quit = dir / "quit.txt";
  nyxtest::WriteText(quit, "QUIT\n");
  Viewer last(dir / "last.log", {"-s", quit.string()}, dir.c_str());
  EXPECT_EQ(last.Wait(60), 0) << last.Output();
  EXPECT_EQ(first.Wait(60), 0) << first.Output();
  EXPECT_EQ(first.Errors().find("missing.json"), std::string::npos) << "another run's failures are its own\n"
                                                                    << first.Errors();
  EXPECT_EQ(first.Output().find("no document is open"), std::string::npos) << first.Output();
}

// Set once the deaf instance has taken the call: from then on it reads nothing.
std::atomic<bool> deafConnected{false};

HDDEDATA CALLBACK DeafCallback(UINT type, UINT, HCONV, HSZ, HSZ, HDDEDATA, ULONG_PTR, ULONG_PTR) {
  if (type == XTYP_CONNECT_CONFIRM) deafConnected = true;
  return reinterpret_cast<HDDEDATA>(type == XTYP_CONNECT ? TRUE : DDE_FACK);
}

// An instance that answers the call but takes nothing: the run waits as
// long as NYX_FORWARD_WAIT says, then says that nothing of its command line
// ran and ends with the forwarding status.
TEST_F(ParallelRunsTest, ARunThatIsNotTakenInTimeSaysSoAndEndsNonZero) {
  HANDLE mapping = ::CreateFileMappingA(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, sizeof(NyxSharedSection),
                                        "nyxwin.Shared");
  ASSERT_NE(mapping, nullptr);
  auto* shared = static_cast<NyxSharedSection*>(::MapViewOfFile(mapping, FILE_MAP_ALL_ACCESS, 0, 0, sizeof(NyxSharedSection)));
  ASSERT_NE(shared, nullptr);
  shared->instanceFlag = 1;
  DWORD inst = 0;
  ASSERT_EQ(DdeInitializeA(&inst, DeafCallback, 0, 0), (UINT)DMLERR_NO_ERROR);
  HSZ service = DdeCreateStringHandleA(inst, "ZIDOZUDODORE", CP_WINANSI);
  ASSERT_NE(DdeNameService(inst, service, nullptr, DNS_REGISTER | DNS_FILTERON), nullptr);

  fs::path script = ConvertScript("job", "never.png");
  std::unique_ptr<Viewer> run;
  {
    ScopedEnv wait("NYX_FORWARD_WAIT", "1");
    run = std::make_unique<Viewer>(dir / "run.log", std::vector<std::string>{"-s", script.string()}, dir.c_str(),
                                   dir / "run.err");
  }
  ASSERT_GT(run->pid, 0);
  // Take the call, then nothing more: no message after the connection is
  // dispatched, however soon the run's first transaction follows it.
  deafConnected = false;
  for (int i = 0; i < 3000 && !deafConnected; ++i) {
    MSG m;
    while (!deafConnected && PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&m);
    if (!deafConnected) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  ASSERT_TRUE(deafConnected) << run->Output();
  EXPECT_EQ(run->Wait(60), CNyxApp::kExitForwardFailed) << run->Output();
  EXPECT_NE(run->Output().find("forward: waiting up to 1 s"), std::string::npos) << run->Output();
  std::string errors = run->Errors();
  EXPECT_NE(errors.find("nyxwin: the running instance did not take the command line within 1 s"), std::string::npos)
      << errors;
  EXPECT_NE(errors.find("nothing of it was run"), std::string::npos) << errors;
  EXPECT_FALSE(fs::exists(dir / "jobs" / "never.png"));

  MSG m;
  while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&m);
  DdeNameService(inst, service, nullptr, DNS_UNREGISTER);
  DdeFreeStringHandle(inst, service);
  DdeUninitialize(inst);
  ::UnmapViewOfFile(shared);
  ::CloseHandle(mapping);
}

// Two instances (each its own runtime folder) sharing one profile folder: a
// conversion's settings are its run's own, though the other run writes
// the same keys meanwhile and takes the one-shot output file away.
TEST_F(ParallelRunsTest, RunsSharingAProfileFolderKeepTheirOwnSettings) {
  fs::path b = ConvertScript("b", "b.pdf");
  // The settings are made, then the run waits while the other converts.
  fs::path a = ConvertScript("a", "a.png");
  std::string text = nyxtest::ReadText(a);
  nyxtest::WriteText(a, text.insert(text.rfind("CONVERT\n"), "PAUSE 5000\n"));
  // Runtime folders of their own (short enough for the DDE service).
  std::string rtA = runtime + "/a", rtB = runtime + "/b";
  for (const std::string& rt : {rtA, rtB}) {
    fs::create_directories(rt);
    fs::permissions(rt, fs::perms::owner_all, fs::perm_options::replace);
  }
  std::unique_ptr<Viewer> first, second;
  {
    ScopedEnv own("NYX_RUNTIME_DIR", rtA);
    first = std::make_unique<Viewer>(dir / "a.log", std::vector<std::string>{"-s", a.string()}, dir.c_str());
  }
  ASSERT_TRUE(first->WaitForOutput("run: PAUSE")) << first->Output();
  {
    ScopedEnv own("NYX_RUNTIME_DIR", rtB);
    second = std::make_unique<Viewer>(dir / "b.log", std::vector<std::string>{"-s", b.string()}, dir.c_str());
  }
  EXPECT_EQ(second->Wait(60), 0) << second->Output();
  EXPECT_EQ(first->Wait(60), 0) << first->Output();
  EXPECT_TRUE(IsPng(dir / "jobs" / "a.png")) << first->Output();
  EXPECT_EQ(nyxtest::ReadText(dir / "jobs" / "b.pdf").rfind("%PDF", 0), 0u) << second->Output();
  EXPECT_EQ(first->Output().find("forward"), std::string::npos) << "two instances";
}

}  // namespace
