// The application object and the rendering thread: requests before the
// start, the requests and their replies, window ownership, the bounded
// destruction of a busy window, the server profile, the engine's folder on
// the search path and the markup library freed at the end.
#include <cstdlib>
#include <cstring>
#include <string>

#include "baseio.h"
#include "ctlbase/ctltest.h"
#include "fixture.h"
#include "jvm.h"
#include "quor/Markup.h"
#include "quor/QuorServerApp.h"
#include "quor/ZEPHException.h"

using quor::CDOLVControl;
using namespace quortest;

namespace {

// Drives CQuorServerApp and checks the windows it makes, its profile access and its effect on the
// process. Tests of the running server call StartServer and use the shared object from
// GetApplication, while others build a second object named fresh. Engine loads are counted and
// fresh frees one in its destructor, so these tests balance PAN_LoadControls, InitializeLibrary
// and PAN_FreeControls to leave the shared server's load alone.
TEST(AppTest, RequestsBeforeTheThreadStartedCreateNothing) {
  // A second application object, as the library's own is before startThread.
  PAN_LoadControls("QuorServer.ini", "QUORTEST");  // its destructor frees the engine once
  CQuorServerApp fresh("Fresh");
  EXPECT_EQ(fresh.GetDOLVThread(), nullptr);
  EXPECT_EQ(fresh.CreateDOLVControl(), nullptr);
  EXPECT_EQ(fresh.CreateClone(HWND(0x1234)), nullptr);
  EXPECT_FALSE(fresh.DestroyDOLVControl(HWND(0x1234)));
}

TEST(AppTest, OneThreadOwnsEveryEngineWindow) {
  StartServer();
  CQuorServerApp* app = GetApplication();
  CDOLVThread* thread = app->GetDOLVThread();
  ASSERT_NE(thread, nullptr);
  HWND made = app->CreateDOLVControl();
  ASSERT_NE(made, nullptr);
  HWND copy = app->CreateClone(made);
  ASSERT_NE(copy, nullptr);
  EXPECT_NE(copy, made);
  for (HWND h : {made, copy}) {
    // A window belongs to the thread that created it, so equal IDs prove that creation and cloning
    // ran on the application's thread and not on the test's.
    EXPECT_EQ(GetWindowThreadProcessId(h, nullptr), thread->m_dwThreadId);
    EXPECT_NE(CDOLVControl::FromHandle(h), nullptr);
    EXPECT_FALSE(IsWindowVisible(h));
  }
  EXPECT_TRUE(app->DestroyDOLVControl(copy));
  EXPECT_TRUE(app->DestroyDOLVControl(made));
  EXPECT_FALSE(IsWindow(made));
  EXPECT_EQ(CDOLVControl::FromHandle(made), nullptr);
  // Handles no wrapper owns.
  EXPECT_FALSE(app->DestroyDOLVControl(made));
  EXPECT_EQ(app->CreateClone(made), nullptr);
}

TEST(AppTest, ACreationTheEngineRefusesKeepsNoWrapper) {
  StartServer();
  // Counts the successful frees so that the same number of loads can be put back below; later
  // tests in this process need the engine.
  int loads = 0;
  while (PAN_FreeControls()) ++loads;  // an engine that is not loaded gives no windows
  // Taken once the engine is gone, so a wrapper left registered by either refused creation shows
  // up as a higher count.
  size_t wrappers = zeph::CWnd::RegisteredCount();
  EXPECT_EQ(GetApplication()->CreateDOLVControl(), nullptr);
  EXPECT_EQ(createControl(""), nullptr);
  EXPECT_EQ(zeph::CWnd::RegisteredCount(), wrappers);
  while (loads--) PAN_LoadControls("QuorServer.ini", "QUORTEST");
  EXPECT_EQ(zeph::CWnd::RegisteredCount(), wrappers);
}

TEST(AppTest, ABusyEngineWindowIsNotWaitedForWithoutEnd) {
  StartServer();
  CQuorServerApp* app = GetApplication();
  HWND h = app->CreateDOLVControl();
  ctlbase::test::SetBusy(h, true);
  EXPECT_FALSE(app->DestroyDOLVControl(h));
  EXPECT_TRUE(IsWindow(h));
  // The close request is posted once and not repeated; after it the status is asked
  // kDestroyAttempts times before the call gives up. The window survives and can be destroyed once
  // it is idle.
  EXPECT_EQ(ctlbase::test::CountMessages(h, PAN_CTLM_CLOSE), 1);
  EXPECT_EQ(ctlbase::test::CountMessages(h, PAN_CTLM_GETSTATUS), CQuorServerApp::kDestroyAttempts);
  ctlbase::test::SetBusy(h, false);
  EXPECT_TRUE(app->DestroyDOLVControl(h));
  EXPECT_FALSE(IsWindow(h));
}

TEST(AppTest, ProfileNamesAreTakenFromTheLibraryFolder) {
  StartServer();
  CQuorServerApp* app = GetApplication();
  char libDir[MAX_PATH] = {};
  ASSERT_TRUE(PANGetLibDir(libDir));
  CQuorServerApp fresh("Fresh");
  EXPECT_EQ(fresh.GetINIFileName(), std::string(libDir) + "QuorServer.ini");
  // An empty name falls back to the default profile instead of giving the bare folder.
  fresh.InitializeLibrary("");
  EXPECT_EQ(fresh.GetINIFileName(), std::string(libDir) + "QuorServer.ini");
  fresh.InitializeLibrary("other.ini");
  EXPECT_EQ(fresh.GetINIFileName(), std::string(libDir) + "other.ini");
  PAN_FreeControls();  // the second start; the destructor frees the first
  // The second object's profile name must not leak into the shared application.
  EXPECT_EQ(app->GetINIFileName(), ServerProfile());
}

TEST(AppTest, TheProgramFolderGoesInFrontOfTheSearchPathOnce) {
  StartServer();
  char bin[MAX_PATH] = {};
  ASSERT_TRUE(PANGetBinDir(bin));
  // Trimmed of trailing slashes, so the cases can hold the folder in a spelling that may differ
  // from the one PANGetBinDir gives.
  std::string folder = bin;
  while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
  // Copied into a string because a later setenv may invalidate the pointer getenv returned.
  const std::string saved = std::getenv("PATH") ? std::getenv("PATH") : "";
  const std::string longer = "/" + std::string(20000, 'l');
  // A folder already on the path, even at its end, leaves the path unchanged. The "-old" folder
  // merely shares the prefix and must not count as a match, and an empty path gets no separator.
  const struct {
    std::string before, after;
  } cases[] = {
      {"/somewhere:/usr/bin", std::string(bin) + ":/somewhere:/usr/bin"},
      {longer, std::string(bin) + ":" + longer},
      {"/usr/bin:" + folder, "/usr/bin:" + folder},
      {"/usr/bin:" + folder + "-old", std::string(bin) + ":/usr/bin:" + folder + "-old"},
      {"", bin},
  };
  for (const auto& c : cases) {
    ::setenv("PATH", c.before.c_str(), 1);
    {
      CQuorServerApp fresh("Fresh");
      fresh.InitializeLibrary(ServerProfile());
      // Initialised twice on purpose: a folder added again would break the comparison below.
      fresh.InitializeLibrary(ServerProfile());
      PAN_FreeControls();  // the second start; the destructor frees the first
    }
    EXPECT_EQ(std::getenv("PATH"), c.after) << c.before.substr(0, 40);
    EXPECT_EQ(std::getenv("Path"), nullptr) << "no second variable beside PATH";
  }
  ::setenv("PATH", saved.c_str(), 1);
}

TEST(AppTest, TheEndOfTheApplicationFreesTheMarkupLibrary) {
  StartServer();
  ASSERT_TRUE(quor::LoadMarkupLibrary());
  {
    // The scope's end runs the destructor, which has to free the markup library although it was
    // loaded outside this object.
    CQuorServerApp fresh("Fresh");
    fresh.InitializeLibrary(ServerProfile());  // the engine load its end frees
  }
  EXPECT_FALSE(quor::MarkupLibraryLoaded());
  EXPECT_TRUE(quor::LoadMarkupLibrary()) << "loaded again on its next use";
}

TEST(AppTest, ProfileValuesAreReadThroughAnEightKilobyteBuffer) {
  StartServer();
  CQuorServerApp* app = GetApplication();
  std::string longValue(9000, 'v');
  ASSERT_TRUE(app->WriteProfileStringA("Cache", "SymbolDir", longValue.c_str()));
  // An 8192 byte buffer keeps one byte for the terminator, so 8191 of the 9000 characters come
  // back.
  EXPECT_EQ(app->GetProfileStringA("Cache", "SymbolDir", "").size(), 8191u);
  EXPECT_TRUE(app->WriteProfileStringA("OPTIONS", "DIBTrueColor", "1"));
  EXPECT_EQ(app->GetProfileIntA("OPTIONS", "DIBTrueColor", 0), 1u);
  EXPECT_EQ(app->GetProfileIntA("OPTIONS", "VecDirectRender", 1), 1u);
  EXPECT_EQ(app->GetProfileStringA("OPTIONS", "FORMATDEVICE", "none"), "none");
  // A null key removes the whole section and a null value removes one key, which takes this test's
  // entries out of the shared profile.
  app->WriteProfileStringA("Cache", nullptr, nullptr);
  app->WriteProfileStringA("OPTIONS", "DIBTrueColor", nullptr);
}

TEST(AppTest, VersionTexts) {
  CQuorServerApp* app = GetApplication();
  std::string build = app->GetBuildInfo();
  EXPECT_NE(build.find(':'), std::string::npos);
  EXPECT_FALSE(app->GetJQuorVersion().empty());
  char libDir[MAX_PATH] = {};
  PANGetLibDir(libDir);
  EXPECT_EQ(app->GetBaseDir(), libDir);
}

}  // namespace
