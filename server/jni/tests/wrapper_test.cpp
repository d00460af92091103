// The engine-control wrapper: start values without a window, the messages of
// the table and the composite operations, the list exchange, destruction, the
// window registry and the post form's wait.
#include <chrono>
#include <future>
#include <stdexcept>
#include <thread>

#include "fixture.h"
#include "quor/ZEPHException.h"

using quor::CDOLVControl;
using namespace quortest;

namespace {

// No window is attached here, so nothing can answer and each call must fall back on a fixed value.
// The fallbacks differ by call: 1 for the page, -1 for the block, and GetCaps(3) gives 3.
// DestroyWindow with nothing to destroy reports 1, the same as a finished close.
TEST(WrapperTest, WithoutAWindowGettersGiveTheirStartValues) {
  CDOLVControl c;
  EXPECT_EQ(c.GetPage(), 1);
  EXPECT_EQ(c.GetZoom(2), 1);
  EXPECT_EQ(c.GetFgBgColor(0), 0xC0C0C0u);
  EXPECT_EQ(c.SendMessageA(PAN_CTLM_GETINFO, 0, 0), 0);
  EXPECT_EQ(c.SendMessageA(PAN_CTLM_PAINT, 0, 0, TRUE), 0);
  EXPECT_EQ(c.GetBlock(), -1);
  EXPECT_EQ(c.GetNumDisplayLists(), -1);
  EXPECT_EQ(c.GetRotate(), 0);
  EXPECT_EQ(c.GetFlip(), 0);
  EXPECT_EQ(c.GetCaps(3), 3u);
  EXPECT_EQ(c.GetMetafileBandCount(2), 0);
  EXPECT_EQ(c.GetImageEx(1), 1);
  EXPECT_EQ(c.GetStringFileType(), "");
  EXPECT_EQ(c.Clone(nullptr, 0), nullptr);
  EXPECT_EQ(c.DestroyWindow(), 1);
}

// The view keeps its low 16 bits, so 0x10002 arrives as 2. Size packs the height above the width:
// 480 << 16 | 640 is 0x01E00280. Block 0xFFFF must arrive as 65535, not sign-extended to -1.
TEST(WrapperTest, ArgumentsAreCutAndPackedAsTheEngineTakesThem) {
  FakeContext f;
  CDOLVControl& c = f.control();
  c.SetView(0x10002);
  c.RotateFlipRange(nullptr, 5);
  c.Size(640, 480);
  c.SetBlock(0xFFFF);
  EXPECT_EQ(f.engine().Log(PAN_CTLM_SETVIEW).at(0).w, 2u);
  EXPECT_EQ(f.engine().Log(PAN_CTLM_ROTATEFLIPRANGE).at(0).w, 1u);
  EXPECT_EQ(f.engine().Log(PAN_CTLM_SIZE).at(0).l, LPARAM(480 << 16 | 640));
  EXPECT_EQ(f.engine().Log(PAN_CTLM_SETBLOCK).at(0).w, 0xFFFFu);
}

TEST(WrapperTest, FileTypeTexts) {
  FakeContext f;
  const struct {
    int kind;
    const char* text;
  } cases[] = {{0, ""}, {1, "RASTER"}, {2, "VECTOR"}, {3, "DATABASE"},
               {4, "SPREADSHEET"}, {5, "TEXT"}, {6, "ARCHIVE"}, {7, ""}};
  // Kinds 0 and 7 lie just outside the named range on either side and must give an empty text.
  for (const auto& k : cases) {
    f.engine().kind = k.kind;
    EXPECT_EQ(f.control().GetStringFileType(), k.text) << k.kind;
  }
}

// SetPage compares with the engine's current page first, so asking for page 3 while on page 3
// costs no message.
TEST(WrapperTest, SetPageSendsNothingForTheCurrentPage) {
  FakeContext f;
  f.engine().page = 3;
  f.control().SetPage(3);
  EXPECT_EQ(f.engine().Count(PAN_CTLM_SETPAGE), 0);
  f.control().SetPage(2);
  ASSERT_EQ(f.engine().Count(PAN_CTLM_SETPAGE), 1);
  EXPECT_EQ(f.control().GetPage(), 2);
}

TEST(WrapperTest, OptionBitsMapOntoTheEngineOptionWord) {
  const struct {
    DWORD start, clear, set, written;
  } cases[] = {
      {0x00, CDOLVControl::PAN_OPTS_FILLING, CDOLVControl::PAN_OPTS_FILLING, 0x01},  // set wins
      {0xFF, CDOLVControl::PAN_OPTS_LINEWEIGHT, 0, 0x7F},
      {0x00, 0, CDOLVControl::PAN_OPTS_TEXT | CDOLVControl::PAN_OPTS_XREFS, 0x12},
      {0x3F, CDOLVControl::PAN_OPTS_FONTS | CDOLVControl::PAN_OPTS_LINESTYLE | CDOLVControl::PAN_OPTS_DIMS, 0, 0x13},
  };
  // The clear bits are applied before the set bits, which is why the first row ends with its bit
  // on. In the last row three bits go: 0x3F without 0x2C leaves 0x13.
  for (const auto& k : cases) {
    // A fresh engine for each row keeps the log at exactly one SETOPTION message.
    FakeContext f;
    f.engine().option6 = k.start;
    f.control().EnableOptions(k.clear, k.set);
    auto set = f.engine().Log(PAN_CTLM_SETOPTION);
    ASSERT_EQ(set.size(), 1u);
    EXPECT_EQ(set[0].w, 6u);
    EXPECT_EQ(DWORD(set[0].l), k.written) << std::hex << k.clear << " " << k.set;
  }
}

TEST(WrapperTest, ListsAskForTheCountThenTheElements) {
  FakeContext f;
  std::vector<PAN_BLOCK> blocks(3);
  // A count of zero ends the exchange after the first message, and the three elements already in
  // the vector must go.
  f.engine().listCount = 0;
  EXPECT_EQ(f.control().GetBlockNames(blocks), 0);
  EXPECT_TRUE(blocks.empty());
  EXPECT_EQ(f.engine().Count(PAN_CTLM_GETBLOCKNAMES), 1);

  f.engine().listCount = 0x10002;  // only the low 16 bits count
  std::vector<CPanLink> links;
  EXPECT_EQ(f.control().GetLinks(links), 2);
  ASSERT_EQ(links.size(), 2u);
  EXPECT_EQ(links[0].nType, 4);
  EXPECT_GT(links[0].Range.min.x, links[0].Range.max.x);  // the empty range
  auto sent = f.engine().Log(PAN_CTLM_GETLINKS);
  ASSERT_EQ(sent.size(), 2u);
  EXPECT_EQ(sent[1].w, 2u);
  // The second message carries the vector's own storage, so the vector has to be sized to the
  // count before it is sent.
  EXPECT_EQ(sent[1].l, reinterpret_cast<LPARAM>(links.data()));

  f.engine().listCount = 4;
  std::vector<PAN_LAYER> layers;
  // The second argument travels in the high word and the count in the low one: 0x30000 asks for
  // the count, 0x30004 fetches four layers.
  EXPECT_EQ(f.control().GetLayerState(layers, 3), 4);
  auto layerSends = f.engine().Log(PAN_CTLM_GETLAYERSTATE);
  ASSERT_EQ(layerSends.size(), 2u);
  EXPECT_EQ(layerSends[0].w, 3u << 16);
  EXPECT_EQ(layerSends[1].w, 3u << 16 | 4);
}

// The exception must come before any message, so the engine never sees a list without elements.
TEST(WrapperTest, SendingAnEmptyListIsAnErrorAndSendsNothing) {
  FakeContext f;
  std::vector<PAN_LAYER> layers;
  std::vector<PAN_XREF> xrefs;
  EXPECT_THROW(f.control().SetLayerState(layers, 1), std::out_of_range);
  EXPECT_THROW(f.control().SetXRefState(xrefs), std::out_of_range);
  EXPECT_EQ(f.engine().Count(PAN_CTLM_SETLAYERSTATE) + f.engine().Count(PAN_CTLM_SETXREFSTATE), 0);
}

// While the engine reports status 1, DestroyWindow returns 0 and leaves both window and registry
// entry in place. Repeated calls do not send CLOSE again; once the status is -1 the next call
// destroys the window.
TEST(WrapperTest, ABusyEngineKeepsItsWindowAndIsClosedOnce) {
  FakeContext f;
  f.engine().status = 1;
  EXPECT_EQ(f.control().DestroyWindow(), 0);
  EXPECT_EQ(f.control().DestroyWindow(), 0);
  EXPECT_EQ(f.engine().Count(PAN_CTLM_CLOSE), 1);
  EXPECT_EQ(CDOLVControl::FromHandle(f.engine().hwnd()), &f.control());
  f.engine().status = -1;
  EXPECT_EQ(f.control().DestroyWindow(), 1);
  EXPECT_FALSE(IsWindow(f.engine().hwnd()));
  EXPECT_EQ(CDOLVControl::FromHandle(f.engine().hwnd()), nullptr);
}

TEST(WrapperTest, RegistryHoldsAttachedWindowsOnly) {
  FakeEngine engine;
  // Counted relative to the start, because other windows may already be registered.
  size_t before = zeph::CWnd::RegisteredCount();
  {
    CDOLVControl a;
    a.Attach(engine.hwnd());
    CDOLVControl copy(a);  // holds the handle, not entered
    EXPECT_EQ(copy.m_hWnd, engine.hwnd());
    EXPECT_EQ(CDOLVControl::FromHandle(engine.hwnd()), &a);
    CDOLVControl none;
    none.Attach(nullptr);
    EXPECT_EQ(CDOLVControl::FromHandle(nullptr), nullptr);
    EXPECT_EQ(zeph::CWnd::RegisteredCount(), before + 1);
    copy.m_hWnd = nullptr;  // the copy must not destroy the window
    // Detaching before the scope ends keeps the window alive past the wrapper, as the last check
    // requires.
    a.Detach();
  }
  EXPECT_EQ(zeph::CWnd::RegisteredCount(), before);
  EXPECT_TRUE(IsWindow(engine.hwnd()));
}

// A thread owning a fake engine window. It pumps messages unless told not
// to, and ends (its window with it) when released.
class EngineThread {
 public:
  explicit EngineThread(bool pump, bool deaf) {
    std::promise<HWND> made;
    // The window is made on this thread because Windows delivers a window's messages to the thread
    // that created it. The thread starts in the constructor body, when stop_, declared after
    // thread_, is already initialised.
    thread_ = std::thread([this, pump, deaf, &made] {
      FakeEngine engine;
      engine.deaf = deaf;
      made.set_value(engine.hwnd());
      if (pump) {
        while (!stop_) {
          MSG m;
          while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&m);
          std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
      } else {
        while (!stop_) std::this_thread::sleep_for(std::chrono::milliseconds(5));
      }
      // Copied out because the engine dies with this lambda. Read signalled() only after End() has
      // joined the thread.
      signalled_ = engine.Count(PAN_CTLM_SIGNALEVENT);
    });
    hwnd_ = made.get_future().get();
  }
  ~EngineThread() { End(); }
  // May be called repeatedly: the destructor calls it again after a test has, and joinable() skips
  // the second join.
  void End() {
    stop_ = true;
    if (thread_.joinable()) thread_.join();
  }
  HWND hwnd() const { return hwnd_; }
  int signalled() const { return signalled_; }

 private:
  std::thread thread_;
  std::atomic<bool> stop_{false};
  HWND hwnd_ = nullptr;
  int signalled_ = 0;
};

TEST(WrapperTest, PostedRequestsEndTheWaitWhenTheWindowGoes) {
  EngineThread engine(/*pump=*/false, /*deaf=*/false);
  CDOLVControl c;
  c.Attach(engine.hwnd());
  // The delay gives Paint time to post its request and start waiting before the window disappears.
  std::thread ender([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    engine.End();  // the thread ends without having read its queue
  });
  auto start = std::chrono::steady_clock::now();
  EXPECT_NO_THROW(c.Paint());
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(30));
  // Joined before engine and c go out of scope, since the ender uses engine by reference.
  ender.join();
  c.Detach();
}

TEST(WrapperTest, PostedRequestsGiveUpAfterTheLimit) {
  EngineThread engine(/*pump=*/true, /*deaf=*/true);
  CDOLVControl c;
  c.Attach(engine.hwnd());
  // The limit is shared by all controls, so it is saved and put back. EXPECT_THROW lets the test
  // run on to that line even when the check fails.
  DWORD limit = CDOLVControl::GetPostedRequestLimit();
  CDOLVControl::SetPostedRequestLimit(300);
  EXPECT_THROW(c.SetFile("never.json", 1), ZEPHException);
  CDOLVControl::SetPostedRequestLimit(limit);
  engine.End();
  EXPECT_EQ(engine.signalled(), 1);
  c.Detach();
}

// Each posted request brings one SIGNALEVENT message, so Regen and Paint together make two.
TEST(WrapperTest, PostedRequestsWaitForTheEngine) {
  EngineThread engine(/*pump=*/true, /*deaf=*/false);
  CDOLVControl c;
  c.Attach(engine.hwnd());
  c.Regen(31);
  c.Paint();
  engine.End();
  EXPECT_EQ(engine.signalled(), 2);
  c.Detach();
}

}  // namespace
