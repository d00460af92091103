/*
 * Runs the control wrapper against the engine and checks its life cycle, error handling, document
 * and page calls, and the way notifications travel back. ControlTest loads the engine and owns a
 * recording parent window, while each test creates its own control as a child of it. Calls go from
 * the wrapper to the engine window as messages, which the test support can log, make fail or hold
 * busy. Engine errors come back as thrown exceptions, which Code() turns into plain numbers.
 * Notifications end at the parent, either as window messages or through its notify interface.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <thread>

#include <ctlbase/ctltest.h>
#include <ctlbase/document.h>
#include <gdi/gdiextra.h>

#include <algorithm>
#include <functional>
#include <memory>

#include "DOLVControl.h"
#include "EntityAccess.h"
#include "NyxViewControl.h"

using namespace ctlbase;

namespace {

// A plain parent window that records what reaches it.
class CRecorder : public CWnd, public INyxControlNotifyTarget {
 public:
  // Filled by OnControlNotify, while the list below is filled by WindowProc, so a test can tell
  // which of the two routes a notification took.
  std::vector<UINT> codes;
  std::vector<UINT> messages;
  LRESULT OnControlNotify(CDOLVControl*, UINT code, WPARAM, LPARAM) override {
    codes.push_back(code);
    // A value other than 0, so a caller can tell that the answer came from this parent.
    return 7;
  }
  LRESULT WindowProc(UINT message, WPARAM w, LPARAM l) override {
    // Ordinary window messages stay below WM_USER and would only clutter the record.
    if (message >= WM_USER) messages.push_back(message);
    return CWnd::WindowProc(message, w, l);
  }
  bool Got(UINT code) const { return std::find(codes.begin(), codes.end(), code) != codes.end(); }
};

class ControlTest : public ::testing::Test {
 protected:
  void SetUp() override {
    LoadDOLVControls("nyxtest.ini");
    ASSERT_TRUE(parent.CreateEx(0, AFX_WND_CLASS, "view", WS_POPUP | WS_VISIBLE, 0, 0, 400, 300, nullptr, nullptr));
  }
  void TearDown() override {
    // Errors that were injected but never reached must not fire in the next test.
    test::ClearInjectedErrors();
    parent.DestroyWindow();
    FreeDOLVControls();
  }

  // Creates the control; catches what it throws and answers the code (-1: none).
  static int Code(const std::function<void()>& f) {
    // Only wrapper exceptions are caught. Anything else leaves this helper and fails the test.
    try {
      f();
    } catch (CDOLVException* e) {
      return e->m_nErrorCode;
    }
    return -1;
  }

  CRecorder parent;
};

// Page B is the one the layer checks use: three layers, the last of them hidden. The file is
// written to the working directory, and the returned path is relative to it.
std::string WriteThreePages() {
  std::ofstream("three.json") << R"({
    "pages": [
      {"title": "A", "width": 100, "height": 50},
      {"title": "B", "width": 80, "height": 80,
       "layers": [{"name": "L1"}, {"name": "L2"}, {"name": "L3", "visible": false}]},
      {"title": "C", "width": 10, "height": 10}
    ]})";
  return "three.json";
}

}  // namespace

TEST_F(ControlTest, TheErrorTable) {
  CDOLVControl c;
  ASSERT_TRUE(c.Create(RECT{0, 0, 100, 100}, &parent, 1));
  const int passing[] = {0, 3, 4, 5, 13, 33, 34, 40, 41, 45, 50, 51, 52, 57};
  for (int code : passing) {
    // The last argument limits the failure to one call, so each round of the loop starts from a
    // working engine.
    test::InjectError(c.GetHwnd(), PAN_CTLM_PAINT, code, 1);
    EXPECT_EQ(Code([&] { c.Paint(); }), -1) << code;
  }
  const int throwing[] = {1, 2, 6, 8, 58, 59, 200};
  for (int code : throwing) {
    test::InjectError(c.GetHwnd(), PAN_CTLM_PAINT, code, 1);
    EXPECT_EQ(Code([&] { c.Paint(); }), code) << code;
    EXPECT_EQ(PAN_GetCtlErrorCode(), 0) << "the code is cleared";
  }
  // After SetPage, 1 and 8 pass.
  for (int code : {1, 8}) {
    // The same two codes throw after Paint in the loop above, so whether a code passes depends on
    // the request that raised it.
    test::InjectError(c.GetHwnd(), PAN_CTLM_SETPAGE, code, 1);
    EXPECT_EQ(Code([&] { c.SetPage(1, FALSE); }), -1) << code;
  }
  test::InjectError(c.GetHwnd(), PAN_CTLM_SETPAGE, 58, 1);
  EXPECT_EQ(Code([&] { c.SetPage(1, FALSE); }), 58);
  // A non-zero error mode throws every error, and still lets success pass.
  c.SetErrorMode(1);
  test::InjectError(c.GetHwnd(), PAN_CTLM_PAINT, 3, 1);
  // Code 3 is in the passing list above and throws only because of the error mode.
  EXPECT_EQ(Code([&] { c.Paint(); }), 3);
  // The injected error is used up, so this call succeeds and shows that the mode does not throw on
  // code 0.
  EXPECT_EQ(Code([&] { c.Paint(); }), -1);
}

TEST_F(ControlTest, DestroyingABusyEngineWaitsAndClosesOnce) {
  // On the heap, so the wrapper object is still there after its window has gone and is deleted
  // explicitly at the end.
  auto* c = new CDOLVControl;
  ASSERT_TRUE(c->Create(RECT{0, 0, 100, 100}, &parent, 1));
  HWND h = c->GetHwnd();
  test::SetBusy(h, true);
  // A busy engine cannot close yet: the call answers false, the window stays, and the wrapper is
  // marked dead.
  EXPECT_FALSE(c->DestroyWindow());
  EXPECT_TRUE(c->IsDead());
  EXPECT_FALSE(c->DestroyWindow());
  EXPECT_TRUE(::IsWindow(h));
  EXPECT_EQ(c->GetHwnd(), h);
  // Two calls were made while the engine was busy, but only the first may send the close message.
  EXPECT_EQ(test::CountMessages(h, PAN_CTLM_CLOSE), 1);
  test::SetBusy(h, false);
  // Once the engine is idle, the same call finishes the job and clears the stored handle.
  EXPECT_TRUE(c->DestroyWindow());
  EXPECT_FALSE(::IsWindow(h));
  EXPECT_EQ(c->GetHwnd(), nullptr);
  // With no window left, destroying again counts as success.
  EXPECT_TRUE(c->DestroyWindow());
  delete c;
}

// The view's control subclasses the engine window; closing it or deleting the
// wrapper gives the window back to the engine, which frees its state.
TEST_F(ControlTest, AViewControlLeavesNoEngineStateBehind) {
  // The counter runs across tests, so only the difference from this value means anything.
  int before = test::FreedEngineWindows();
  {
    CNyxViewControl closed;
    ASSERT_TRUE(closed.Create(RECT{0, 0, 50, 50}, &parent, 3));
    // This control is closed explicitly. The second one is left to its destructor at the end of
    // the block, and each must add one to the count.
    EXPECT_TRUE(closed.DestroyWindow());
    EXPECT_EQ(test::FreedEngineWindows(), before + 1);
    CNyxViewControl dropped;
    ASSERT_TRUE(dropped.Create(RECT{0, 0, 50, 50}, &parent, 4));
  }
  EXPECT_EQ(test::FreedEngineWindows(), before + 2);
}

TEST_F(ControlTest, AJsonDocumentOpensPagesTurnAndLayersComeInTwoSteps) {
  std::string path = WriteThreePages();
  CNyxViewControl c;
  ASSERT_TRUE(c.Create(RECT{0, 0, 100, 100}, &parent, 1));
  // Not a streaming metafile: the document opens it with SetFile.
  EXPECT_EQ(LoadFileIntoControl(c.GetHwnd(), path.c_str()), 0);
  // Answering 0 is not enough: the engine must not have been sent anything either.
  EXPECT_TRUE(test::MessageLog(c.GetHwnd()).empty());
  c.SetFile(path.c_str(), 0xFFFF);
  EXPECT_TRUE(parent.Got(PAN_CTLN_FILEOPENED));
  EXPECT_EQ(c.GetNumPages(), 3);

  // Drops the codes from opening the file, so the next check sees only the page change.
  parent.codes.clear();
  c.SetPage(2, FALSE);
  EXPECT_TRUE(parent.Got(PAN_CTLN_PAGECHANGED));
  EXPECT_EQ(c.GetPage(), 2u);

  test::ClearMessageLog(c.GetHwnd());
  // A null buffer with room for 0 asks just for the number of layers, and the second call then
  // fetches them into a buffer of that size.
  int n = c.GetLayerState(nullptr, 0, 2);
  ASSERT_EQ(n, 3);
  std::vector<PAN_LAYER> layers(static_cast<size_t>(n));
  EXPECT_EQ(c.GetLayerState(layers.data(), n, 2), 3);
  EXPECT_STREQ(layers[2].szName, "L3");
  EXPECT_EQ(layers[2].nState, 0);
  auto log = test::MessageLog(c.GetHwnd());
  ASSERT_EQ(log.size(), 2u);
  // The page is in the high word and the buffer's room in the low word: page 2 gives 0x20000 for
  // the count and 0x20003 for the fetch of three layers.
  EXPECT_EQ(log[0].w, 0x20000u);
  EXPECT_EQ(log[0].l, 0);
  EXPECT_EQ(log[1].w, 0x20003u);

  // A page that does not exist passes the check after SetPage.
  EXPECT_EQ(Code([&] { c.SetPage(9, FALSE); }), -1);
  // The failed page change threw nothing, so the unchanged page number is the sign that it did not
  // happen.
  EXPECT_EQ(c.GetPage(), 2u);
}

TEST_F(ControlTest, APngOpensAsARasterWithItsPixelSize) {
  // A 3 x 2 image written through the drawing stand-in.
  BITMAPINFO bmi{};
  // The negative height makes this a top-down bitmap. The image is still 2 pixels high, which the
  // check on the y extent relies on.
  bmi.bmiHeader = {sizeof(BITMAPINFOHEADER), 3, -2, 1, 24, BI_RGB, 0, 0, 0, 0, 0};
  void* bits = nullptr;
  HBITMAP bmp = CreateDIBSection(nullptr, &bmi, DIB_RGB_COLORS, &bits, nullptr, 0);
  ASSERT_TRUE(GdiSaveBitmapPng(bmp, "tiny.png"));
  DeleteObject(bmp);

  CDOLVControl c;
  ASSERT_TRUE(c.Create(RECT{0, 0, 100, 100}, &parent, 1));
  c.SetFile("tiny.png");
  PAN_CtlFileInfo fi{};
  c.GetFile(fi);
  EXPECT_EQ(fi.nType, PAN_KIND_RASTER);
  EXPECT_EQ(fi.Coords.max.x, 3);
  EXPECT_EQ(fi.Coords.max.y, 2);
}

TEST_F(ControlTest, PathsThatDoNotFitAreRefusedNotCut) {
  CDOLVControl c;
  ASSERT_TRUE(c.Create(RECT{0, 0, 100, 100}, &parent, 1));
  // 5 + 395 + 5 gives 405 characters, more than either route accepts.
  std::string longPath = "/tmp/" + std::string(395, 'x') + ".json";
  EXPECT_EQ(Code([&] { c.SetFile(longPath.c_str()); }), PAN_ERR_PATHTOOLONG);
  EXPECT_EQ(Code([&] { c.GetFileType(longPath.c_str()); }), PAN_ERR_PATHTOOLONG);

  // Streaming metafiles go whole into the open record, up to its 320 characters.
  StreamingMetafileServices services;
  services.isStreamingMetafile = [](LPCSTR p) { return BOOL(std::string(p).find(".json") != std::string::npos); };
  SetStreamingMetafileServices(services);
  // Three folder names of 95 characters and two slashes make 287, and the file name added below
  // brings it to 297, which still fits in the 320 of the open record. The path is split because
  // file systems limit the length of a single name.
  std::string path300 = std::string(95, 'a') + "/" + std::string(95, 'b') + "/" + std::string(95, 'c');
  std::filesystem::create_directories(path300);
  path300 += "/plan.json";
  std::ofstream(path300) << R"({"pages": [{"width": 5, "height": 5}]})";
  EXPECT_EQ(LoadFileIntoControl(c.GetHwnd(), path300.c_str()), 1);
  PAN_CtlFileInfo fi{};
  c.GetFile(fi);
  EXPECT_EQ(std::string(fi.szFile), path300);
  EXPECT_EQ(fi.bFromMetafile, 1);
  EXPECT_EQ(Code([&] { LoadFileIntoControl(c.GetHwnd(), longPath.c_str()); }), PAN_ERR_PATHTOOLONG);
  // The services are set globally, so they are put back to empty for the tests that follow.
  SetStreamingMetafileServices({});
}

TEST_F(ControlTest, EachThrowKeepsItsOwnCode) {
  CDOLVControl c;
  ASSERT_TRUE(c.Create(RECT{0, 0, 100, 100}, &parent, 1));
  // One failure on each of two different messages, so the inner call can fail while the first
  // exception is still being handled.
  test::InjectError(c.GetHwnd(), PAN_CTLM_PAINT, 58, 1);
  test::InjectError(c.GetHwnd(), PAN_CTLM_REGEN, 61, 1);
  try {
    c.Paint();
    FAIL();
  } catch (CDOLVException* outer) {
    // The handler makes another engine call that fails and is handled.
    EXPECT_EQ(Code([&] { c.Regen(8); }), 61);
    // If both throws shared one exception object, this would read 61.
    EXPECT_EQ(outer->m_nErrorCode, 58);
  }
  // Another thread's throws do not touch this thread's objects.
  try {
    ThrowDOLVException(70);
  } catch (CDOLVException* mine) {
    // Joined at once, so the other thread has thrown and finished before this thread's exception
    // is read again.
    std::thread([] { EXPECT_EQ(Code([] { ThrowDOLVException(71); }), 71); }).join();
    EXPECT_EQ(mine->m_nErrorCode, 70);
  }
}

TEST_F(ControlTest, WithoutAWindowOperationsSendNothingAndAnswerDefaults) {
  CDOLVControl c;
  EXPECT_EQ(c.GetNumPages(), 1);
  EXPECT_EQ(c.GetPage(), 1u);
  EXPECT_EQ(c.GetZoom(2), 1);
  EXPECT_EQ(c.GetFgBgColor(1), 0xC0C0C0u);
  EXPECT_EQ(c.GetStatus(), 0);
  EXPECT_EQ(c.GetViewNames(nullptr, 0), 0);
  EXPECT_EQ(c.GetHwnd(), nullptr);
  // Rotation and flip are kept in the wrapper itself, so they can be read back without an engine.
  c.Rotate(270);
  c.Flip(2);
  EXPECT_EQ(c.GetRotation(), 270);
  EXPECT_EQ(c.GetFlip(), 2);
  EXPECT_TRUE(c.DestroyWindow());
}

namespace {
// An engine window that answers nothing it is asked: it leaves every record
// as it is, answers -1 to the view list and logs.
std::vector<std::pair<UINT, LPARAM>> g_silentLog;
// Records only messages from WM_USER up, so creating and destroying the window does not fill the
// log with system messages.
LRESULT CALLBACK SilentProc(HWND h, UINT m, WPARAM w, LPARAM l) {
  if (m >= WM_USER) {
    g_silentLog.push_back({m, l});
    return m == PAN_CTLM_GETVIEWNAMES ? -1 : 0;
  }
  return DefWindowProcA(h, m, w, l);
}
}  // namespace

TEST_F(ControlTest, AnswersTheEngineLeavesOpenFallBackToDefaults) {
  WNDCLASSA wc{};
  wc.lpfnWndProc = SilentProc;
  wc.lpszClassName = "SilentEngine";
  RegisterClassA(&wc);
  HWND h = CreateWindowExA(0, "SilentEngine", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  CDOLVControl c;
  // Attach takes over an existing window, so the wrapper talks to this procedure instead of the
  // real engine. Detach at the end hands the handle back for the test to destroy.
  ASSERT_TRUE(c.Attach(h));
  // Attaching may itself have sent messages, which are not part of this check.
  g_silentLog.clear();
  EXPECT_EQ(c.GetZoom(2), 1);
  EXPECT_EQ(c.GetFgBgColor(0), 0xC0C0C0u);
  EXPECT_EQ(c.GetNumPages(), 1);
  EXPECT_EQ(c.GetPage(), 1u);
  EXPECT_EQ(c.GetViewNames(nullptr, 0), 0);
  c.Size(1024, 768);
  ASSERT_FALSE(g_silentLog.empty());
  EXPECT_EQ(g_silentLog.back().first, UINT(PAN_CTLM_SIZE));
  // Height in the high word and width in the low word: 768 is 0x300 and 1024 is 0x400.
  EXPECT_EQ(g_silentLog.back().second, 0x03000400);
  ::DestroyWindow(c.Detach());
}

TEST_F(ControlTest, LayersOfPageThreeAskWithThePageInTheHighWord) {
  DocumentBuilder b;
  b.AddPage(10, 10).AddPage(10, 10).AddPage(10, 10);
  // The layers go to the page added last, which is page 3.
  for (int i = 0; i < 10; ++i) b.AddLayer("L" + std::to_string(i));
  RegisterDocument("mem:ten", b.Build());
  CDOLVControl c;
  ASSERT_TRUE(c.Create(RECT{0, 0, 100, 100}, &parent, 1));
  c.SetFile("mem:ten");
  test::ClearMessageLog(c.GetHwnd());
  int n = c.GetLayerState(nullptr, 0, 3);
  std::vector<PAN_LAYER> layers(static_cast<size_t>(n));
  c.GetLayerState(layers.data(), n, 3);
  auto log = test::MessageLog(c.GetHwnd());
  ASSERT_EQ(log.size(), 2u);
  EXPECT_EQ(log[0].w, 0x30000u);
  // Page 3 shifted by 16 bits plus room for ten layers, which is 0xA.
  EXPECT_EQ(log[1].w, 0x3000Au);
}

TEST_F(ControlTest, CallbacksReachTheWrapperAndTheMainViewControlRoutesThem) {
  RegisterDocument("mem:one", DocumentBuilder().AddPage(10, 10).Build());
  {
    // The base control passes a painted notification to its parent.
    CDOLVControl c;
    ASSERT_TRUE(c.Create(RECT{0, 0, 50, 50}, &parent, 1));
    c.SetFile("mem:one");
    parent.messages.clear();
    c.Paint();
    EXPECT_NE(std::find(parent.messages.begin(), parent.messages.end(), UINT(PAN_CTLN_PAINTED)),
              parent.messages.end());
    // The base control uses only the window message route and does not call the parent's notify
    // interface.
    EXPECT_TRUE(parent.codes.empty());
  }
  CNyxViewControl v;
  ASSERT_TRUE(v.Create(RECT{0, 0, 50, 50}, &parent, 2));
  v.SetFile("mem:one");
  EXPECT_TRUE(parent.Got(PAN_CTLN_FILEOPENED));
  // The 7 is the recorder's own answer, passed back through the view control to the caller.
  EXPECT_EQ(CDOLVControl::DefNotifProc(v.GetHwnd(), 4242, 0, 0), 7);
  test::SetBusy(v.GetHwnd(), true);
  // The engine is busy, so its window survives and can still call back. The control is already
  // dead, though, so the callback must answer 0 and leave the parent alone.
  v.DestroyWindow();
  parent.codes.clear();
  EXPECT_EQ(CDOLVControl::DefNotifProc(v.GetHwnd(), 4242, 0, 0), 0);
  EXPECT_TRUE(parent.codes.empty());
  test::SetBusy(v.GetHwnd(), false);
}

namespace {
// Stands in for the application object, with an answer the test can switch between loads.
class CQueueApp : public CWinApp, public INyxQueuedOpenRunner {
 public:
  CQueueApp() : CWinApp("QueueApp") {}
  int answer = 0;
  int RunQueuedOpenCommand() override { return answer; }
};
}  // namespace

TEST_F(ControlTest, TheEventCallbackStopsALoadWhenTheApplicationRanAQueuedOpen) {
  std::string path = WriteThreePages();
  CQueueApp app;
  CNyxViewControl v;
  ASSERT_TRUE(v.Create(RECT{0, 0, 50, 50}, &parent, 2));
  // A non-zero answer tells the event callback that a queued open has run, which interrupts the
  // load in progress.
  app.answer = 1;
  EXPECT_EQ(Code([&] { v.SetFile(path.c_str()); }), -1);  // interrupted passes
  PAN_CtlInfo info{};
  v.GetInfo(info);
  // The interrupted load must leave no document behind, even though no exception reported it.
  EXPECT_EQ(info.nType, PAN_KIND_NONE);
  app.answer = 0;
  v.SetFile(path.c_str());
  EXPECT_EQ(v.GetNumPages(), 3);
}

TEST_F(ControlTest, SetPageResetsTheEntityDefinitionsAndCloneCopies) {
  RegisterDocument("mem:two", DocumentBuilder().AddPage(10, 10).AddPage(20, 20).Build());
  CDOLVControl c;
  ASSERT_TRUE(c.Create(RECT{0, 0, 50, 50}, &parent, 1));
  c.SetFile("mem:two");
  CEntityAccess* access = c.GetEntityAccess();
  ASSERT_NE(access, nullptr);
  // Opening the file may have reset the definitions already, so the check compares against this
  // count.
  int before = access->GetResetCount();
  c.SetPage(2, FALSE);
  EXPECT_EQ(access->GetResetCount(), before + 1);

  c.Rotate(90);
  // The caller owns the clone. It has its own engine window and control id but takes over the page
  // and rotation.
  std::unique_ptr<CDOLVControl> copy(c.Clone(&parent, 5));
  ASSERT_NE(copy, nullptr);
  EXPECT_NE(copy->GetHwnd(), c.GetHwnd());
  EXPECT_EQ(copy->GetPage(), 2u);
  EXPECT_EQ(copy->GetRotation(), 90);
  EXPECT_EQ(::GetDlgCtrlID(copy->GetHwnd()), 5);
}

// A plain TEST without the fixture, because the engine must not be loaded here.
TEST(DOLVLibrary, LoadingReportsEngineErrors) {
  EXPECT_EQ(PAN_GetCtlErrorCode(), 0);
  CDOLVControl c;
  int code = -1;
  try {
    c.Create(RECT{0, 0, 10, 10}, nullptr, 1);  // the engine is not loaded
  } catch (CDOLVException* e) {
    code = e->m_nErrorCode;
  }
  EXPECT_EQ(code, PAN_ERR_NOTLOADED);
  // Reset, so the code from the first failure cannot pass for the second.
  code = -1;
  try {
    FreeDOLVControls();
  } catch (CDOLVException* e) {
    code = e->m_nErrorCode;
  }
  EXPECT_EQ(code, PAN_ERR_NOTLOADED);
}
