// Posting, retrieving and sending messages, on one thread and across threads.
#include <atomic>
#include <chrono>
#include <cstring>
#include <future>
#include <mutex>
#include <thread>

#include "win32_test_util.h"

using namespace w32test;

namespace {

class MessageTest : public Win32Test {};

// Polls cond in real time; false when it does not come true within the limit.
bool WaitFor(const std::function<bool()>& cond, int ms = 10000) {
  // The steady clock is real time, so a test that switches to the manual clock does not stall this
  // limit. The condition is tried before the deadline is looked at, so one that has come true wins
  // even when time is up.
  auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  while (!cond()) {
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

// A thread owning one window of the test class, pumping until WM_QUIT.
class Worker {
 public:
  // Returns once the window exists, so hwnd_ and tid_ are written before another thread can read
  // them and need no lock afterwards. Waiting here also keeps the local promise alive while the
  // thread refers to it. The handler is copied into the thread, but what it captures by reference
  // must outlive the Worker; tests declare such variables first.
  explicit Worker(Handler handler = {}) {
    std::promise<void> ready;
    thread_ = std::thread([this, handler, &ready] {
      tid_ = GetCurrentThreadId();
      hwnd_ = Make(WS_POPUP, {0, 0, 10, 10}, nullptr, 0, handler);
      ready.set_value();
      MSG m;
      while (GetMessage(&m, nullptr, 0, 0) > 0) {
        // Messages posted to the thread have no window, so dispatching them reaches no handler;
        // they are recorded here instead.
        if (!m.hwnd) {
          std::lock_guard<std::mutex> g(mx_);
          threadMsgs_.push_back(m.message);
        }
        TranslateMessage(&m);
        DispatchMessage(&m);
      }
      // A window can be destroyed only by the thread that created it, so this belongs here and not
      // in the destructor.
      DestroyWindow(hwnd_);
    });
    ready.get_future().wait();
  }
  // WM_QUIT ends the pump, and the join then waits for the window to be destroyed. A handler that
  // never returns would hang this.
  ~Worker() {
    PostThreadMessage(tid_, WM_QUIT, 0, 0);
    thread_.join();
  }
  HWND hwnd() const { return hwnd_; }
  DWORD tid() const { return tid_; }
  std::vector<UINT> threadMessages() {
    std::lock_guard<std::mutex> g(mx_);
    return threadMsgs_;
  }

 private:
  // Declared before the members that the thread uses, which works because the thread is started in
  // the constructor body, after all members are initialised.
  std::thread thread_;
  HWND hwnd_{};
  DWORD tid_ = 0;
  std::mutex mx_;
  std::vector<UINT> threadMsgs_;
};

TEST_F(MessageTest, PeekFiltersSelectWhatTheyAskFor) {
  HWND p = Make(WS_POPUP);
  HWND c = Make(WS_CHILD, {0, 0, 5, 5}, p, 1);
  HWND q = Make(WS_POPUP);
  PostMessage(c, WM_USER + 1, 0, 0);
  PostMessage(q, WM_USER + 2, 0, 0);
  PostMessage(nullptr, WM_USER + 3, 0, 0);
  PostMessage(p, WM_KEYDOWN, 'A', 0);
  struct Case {
    HWND filter;
    UINT min, max, flags;
    UINT expected;  // 0: nothing
  };
  // This filter value selects messages that were posted without a window.
  const HWND threadOnly = reinterpret_cast<HWND>(-1);
  // The queue holds +1 for c, +2 for q, +3 for no window and a key for p, in that order. A row
  // expects the first entry that passes window, range and kind together: q with the range +1 to +1
  // finds nothing, because +1 belongs to c. The paint row is empty since no window is visible. A
  // key message counts as input even though it was posted.
  const Case cases[] = {
      {nullptr, 0, 0, 0, WM_USER + 1},
      {q, 0, 0, 0, WM_USER + 2},
      {p, 0, 0, 0, WM_USER + 1},  // a child's messages belong to its parent's filter
      {threadOnly, 0, 0, 0, WM_USER + 3},
      {nullptr, WM_USER + 2, WM_USER + 3, 0, WM_USER + 2},
      {nullptr, WM_KEYFIRST, WM_KEYLAST, 0, WM_KEYDOWN},
      {c, WM_USER + 2, WM_USER + 3, 0, 0},
      {nullptr, WM_USER + 4, WM_USER + 9, 0, 0},
      {q, WM_USER + 1, WM_USER + 1, 0, 0},
      {nullptr, 0, 0, PM_QS_PAINT, 0},
      {nullptr, 0, 0, PM_QS_INPUT, WM_KEYDOWN},
      {p, 0, 0, PM_QS_POSTMESSAGE, WM_USER + 1},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.expected);
    MSG m{};
    BOOL got = PeekMessage(&m, k.filter, k.min, k.max, PM_NOREMOVE | k.flags);
    EXPECT_EQ(got != FALSE, k.expected != 0);
    if (got) {
      EXPECT_EQ(m.message, k.expected);
    }
  }
  MSG m;
  ASSERT_TRUE(PeekMessage(&m, q, 0, 0, PM_REMOVE));
  EXPECT_EQ(m.message, static_cast<UINT>(WM_USER + 2));
  std::vector<UINT> rest;
  while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) rest.push_back(m.message);
  EXPECT_EQ(rest, (std::vector<UINT>{WM_USER + 1, WM_USER + 3, WM_KEYDOWN})) << "PM_NOREMOVE left all in place";
  EXPECT_FALSE(PeekMessage(&m, reinterpret_cast<HWND>(0x5555), 0, 0, PM_REMOVE));
}

TEST_F(MessageTest, QuitComesAfterPostedAndBeforePaintAndTimers) {
  // With the manual clock the timer falls due exactly when the test advances it by its period of
  // 10.
  NyxTest_SetClockManual(TRUE);
  HWND h = Make(WS_POPUP | WS_VISIBLE, {0, 0, 20, 20});  // showing leaves it to be painted
  SetTimer(h, 1, 10, nullptr);
  NyxTest_AdvanceClock(10);
  PostMessage(h, WM_USER + 1, 0, 0);
  // Posted between two messages, yet expected after both: the quit request waits until the posted
  // messages are gone.
  PostQuitMessage(3);
  PostMessage(h, WM_USER + 2, 0, 0);

  MSG m;
  // Neither posted message lies in this range, so the pending quit shows up ahead of them.
  // PM_NOREMOVE keeps it for the loop below.
  ASSERT_TRUE(PeekMessage(&m, nullptr, WM_USER + 5, WM_USER + 6, PM_NOREMOVE));
  EXPECT_EQ(m.message, static_cast<UINT>(WM_QUIT)) << "WM_QUIT passes every filter";
  std::vector<UINT> order;
  for (int i = 0; i < 5; ++i) {
    BOOL r = GetMessage(&m, nullptr, 0, 0);
    order.push_back(m.message);
    EXPECT_EQ(r, m.message == WM_QUIT ? 0 : 1);
    if (m.message == WM_QUIT) {
      EXPECT_EQ(m.wParam, 3u);
    }
    // Dispatching matters for WM_PAINT: default handling validates the window, otherwise the paint
    // would come up again and keep the timer from its place.
    DispatchMessage(&m);
  }
  EXPECT_EQ(order, (std::vector<UINT>{WM_USER + 1, WM_USER + 2, WM_QUIT, WM_PAINT, WM_TIMER}));
  KillTimer(h, 1);
}

TEST_F(MessageTest, NestedPumpsDispatchInOrderAndPassQuitOutward) {
  std::vector<std::pair<UINT, int>> seen;  // message, nesting depth
  int depth = 0;
  HWND h = Make(WS_POPUP, {0, 0, 1, 1}, nullptr, 0, [&](HWND, UINT msg, WPARAM, LPARAM) -> std::optional<LRESULT> {
    // Window management messages, such as those of creation, are left out of the record.
    if (msg < WM_USER) return std::nullopt;
    seen.emplace_back(msg, depth);
    if (msg == WM_USER) {
      ++depth;
      MSG m;
      while (GetMessage(&m, nullptr, 0, 0)) {
        // This message ends the inner pump without being dispatched, so it does not appear in
        // seen.
        if (m.message == WM_USER + 9) break;
        DispatchMessage(&m);
      }
      // The inner GetMessage has consumed the quit, so without posting it again the outer loop
      // would go on waiting. The exit code travels along.
      if (m.message == WM_QUIT) PostQuitMessage(static_cast<int>(m.wParam));  // hand it to the outer loop
      --depth;
    }
    return 0;
  });
  // The first message opens the inner pump at depth 0, +1 and +2 run inside it at depth 1, +9
  // closes it, and +3 is back at depth 0.
  for (UINT k : {0u, 1u, 2u, 9u, 3u}) PostMessage(h, WM_USER + k, 0, 0);
  MSG m;
  while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessage(&m);
  EXPECT_EQ(seen, (std::vector<std::pair<UINT, int>>{{WM_USER, 0}, {WM_USER + 1, 1}, {WM_USER + 2, 1}, {WM_USER + 3, 0}}));

  PostMessage(h, WM_USER, 0, 0);
  PostQuitMessage(8);
  ASSERT_TRUE(GetMessage(&m, nullptr, 0, 0));
  DispatchMessage(&m);
  EXPECT_FALSE(GetMessage(&m, nullptr, 0, 0));
  EXPECT_EQ(m.wParam, 8u);
}

TEST_F(MessageTest, SameThreadSendIsDirectAndReentrant) {
  HWND h = Make(WS_POPUP, {0, 0, 1, 1}, nullptr, 0, [](HWND w, UINT msg, WPARAM wp, LPARAM) -> std::optional<LRESULT> {
    if (msg == WM_USER) {
      // A send within one thread is a plain call of the window procedure, which does not count as
      // being in a sent message.
      EXPECT_FALSE(InSendMessage());
      return SendMessage(w, WM_USER + 1, wp * 2, 0) + 1;
    }
    if (msg == WM_USER + 1) return static_cast<LRESULT>(wp);
    return std::nullopt;
  });
  // 20 is doubled to 40 by the inner send and the outer handler adds 1.
  EXPECT_EQ(SendMessage(h, WM_USER, 20, 0), 41);
  EXPECT_EQ(SendMessage(reinterpret_cast<HWND>(0x4444), WM_USER, 0, 0), 0);
}

TEST_F(MessageTest, TranslateTurnsKeysIntoCharacters) {
  HWND h = Make(WS_POPUP);
  struct Case {
    int vk;
    bool shift, ctrl, caps, sys;
    int expected;  // 0: no character
  };
  // Shift and caps lock cancel each other out for letters, control with A gives character 1, and a
  // system key yields WM_SYSCHAR in place of WM_CHAR.
  const Case cases[] = {
      {'A', false, false, false, false, 'a'}, {'A', true, false, false, false, 'A'},
      {'A', false, false, true, false, 'A'},  {'A', true, false, true, false, 'a'},
      {'A', false, true, false, false, 1},    {'1', true, false, false, false, '!'},
      {VK_OEM_2, true, false, false, false, '?'}, {VK_RETURN, false, false, false, false, '\r'},
      {VK_NUMPAD7, false, false, false, false, '7'}, {VK_F1, false, false, false, false, 0},
      {VK_LEFT, false, false, false, false, 0},  {'X', false, false, false, true, 'x'},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.vk);
    NyxTest_ResetInput();
    NyxTest_SetKeyDown(VK_SHIFT, c.shift);
    NyxTest_SetKeyDown(VK_CONTROL, c.ctrl);
    NyxTest_SetKeyToggled(VK_CAPITAL, c.caps);
    PostMessage(h, c.sys ? WM_SYSKEYDOWN : WM_KEYDOWN, static_cast<WPARAM>(c.vk), 1);
    // A marker behind the key. The character must be retrieved ahead of it although it is
    // generated later; when no character is due, the marker is what comes next.
    PostMessage(h, WM_USER, 0, 0);
    MSG m;
    ASSERT_TRUE(PeekMessage(&m, nullptr, 0, 0, PM_REMOVE));
    // The result is true for any key message, even for F1, which yields no character.
    EXPECT_TRUE(TranslateMessage(&m));
    ASSERT_TRUE(PeekMessage(&m, nullptr, 0, 0, PM_REMOVE));
    if (c.expected) {
      EXPECT_EQ(m.message, static_cast<UINT>(c.sys ? WM_SYSCHAR : WM_CHAR)) << "the character comes next";
      EXPECT_EQ(m.wParam, static_cast<WPARAM>(c.expected));
      ASSERT_TRUE(PeekMessage(&m, nullptr, 0, 0, PM_REMOVE));
    }
    EXPECT_EQ(m.message, static_cast<UINT>(WM_USER));
  }
}

TEST_F(MessageTest, MessageTimeAndPositionAndRegisteredMessages) {
  NyxTest_SetClockManual(TRUE);
  HWND h = Make(WS_POPUP);
  SetCursorPos(30, 40);
  PostMessage(h, WM_USER, 0, 0);
  DWORD posted = GetTickCount();
  // Time and cursor both move on between posting and retrieval, so the checks show that a message
  // carries the values from when it was posted.
  NyxTest_AdvanceClock(500);
  SetCursorPos(1, 1);
  MSG m;
  ASSERT_TRUE(GetMessage(&m, nullptr, 0, 0));
  EXPECT_EQ(m.time, posted);
  EXPECT_EQ(static_cast<DWORD>(GetMessageTime()), posted);
  EXPECT_EQ(GetMessagePos(), static_cast<DWORD>(MAKELONG(30, 40)));

  UINT a = RegisterWindowMessage("NyxPing");
  EXPECT_GE(a, 0xC000u);
  EXPECT_LE(a, 0xFFFFu);
  // Names are compared without regard to case, and the same name gives the same number.
  EXPECT_EQ(RegisterWindowMessage("nyxping"), a);
  EXPECT_NE(RegisterWindowMessage("NyxPong"), a);
}

TEST_F(MessageTest, CopyDataReachesTheReceiverAsACopy) {
  std::string got;
  const void* gotPtr = nullptr;
  ULONG_PTR tag = 0;
  std::mutex mx;
  auto handler = [&](HWND, UINT msg, WPARAM, LPARAM l) -> std::optional<LRESULT> {
    if (msg != WM_COPYDATA) return std::nullopt;
    auto* cds = reinterpret_cast<COPYDATASTRUCT*>(l);
    std::lock_guard<std::mutex> g(mx);
    // Copied inside the handler because the data is valid only while the message is being handled.
    got.assign(static_cast<const char*>(cds->lpData), cds->cbData);
    gotPtr = cds->lpData;
    tag = cds->dwData;
    return TRUE;
  };
  char data[] = "payload";
  COPYDATASTRUCT cds{77, sizeof data, data};
  HWND local = Make(WS_POPUP, {0, 0, 1, 1}, nullptr, 0, handler);
  Worker remote(handler);
  for (HWND target : {local, remote.hwnd()}) {
    EXPECT_EQ(SendMessage(target, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&cds)), TRUE);
    // The remote handler writes these variables on its own thread, so they are read under the same
    // lock.
    std::lock_guard<std::mutex> g(mx);
    // The length covers the terminator too, 8 bytes for "payload", hence the string built with an
    // explicit size.
    EXPECT_EQ(got, std::string(data, sizeof data));
    EXPECT_NE(gotPtr, static_cast<const void*>(data));
    EXPECT_EQ(tag, 77u);
  }
  EXPECT_FALSE(PostMessage(local, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&cds))) << "it must be sent";
}

TEST_F(MessageTest, CrossThreadSendRunsOnTheOwnerWhichMaySendBack) {
  const DWORD mainTid = GetCurrentThreadId();
  std::atomic<DWORD> backTid{0};
  HWND mine = Make(WS_POPUP, {0, 0, 1, 1}, nullptr, 0, [&](HWND, UINT msg, WPARAM w, LPARAM) -> std::optional<LRESULT> {
    if (msg != WM_USER + 1) return std::nullopt;
    backTid = GetCurrentThreadId();
    return static_cast<LRESULT>(w * 10);
  });
  std::atomic<DWORD> handlerTid{0};
  std::atomic<bool> inSend{false};
  Worker worker([&](HWND, UINT msg, WPARAM w, LPARAM) -> std::optional<LRESULT> {
    if (msg != WM_USER) return std::nullopt;
    handlerTid = GetCurrentThreadId();
    inSend = InSendMessage();
    // The sender is blocked in SendMessage; it serves this while it waits.
    DWORD_PTR r = 0;
    // A limited wait makes a sender that fails to serve us show up as a result of -1 and not as a
    // hang.
    if (!SendMessageTimeout(mine, WM_USER + 1, w + 1, 0, SMTO_NORMAL, 10000, &r)) return -1;
    return static_cast<LRESULT>(r) + 1;
  });
  // 4 goes out, the worker sends back 5, this thread answers 50 and the worker adds 1.
  EXPECT_EQ(SendMessage(worker.hwnd(), WM_USER, 4, 0), 51);
  EXPECT_EQ(handlerTid.load(), worker.tid());
  EXPECT_EQ(backTid.load(), mainTid);
  EXPECT_TRUE(inSend.load());
  EXPECT_EQ(GetWindowThreadProcessId(worker.hwnd(), nullptr), worker.tid());
  char buf[8];
  SetWindowText(worker.hwnd(), "far");
  EXPECT_EQ(GetWindowText(worker.hwnd(), buf, sizeof buf), 3);
  EXPECT_STREQ(buf, "far");
}

TEST_F(MessageTest, SendIsServedWhileTheOwnerIsInsideASendToAThirdThread) {
  std::atomic<bool> cStarted{false}, released{false};
  std::atomic<DWORD> servedOn{0};
  HWND mine = Make(WS_POPUP, {0, 0, 1, 1}, nullptr, 0, [&](HWND, UINT msg, WPARAM, LPARAM) -> std::optional<LRESULT> {
    if (msg != WM_USER + 5) return std::nullopt;
    servedOn = GetCurrentThreadId();
    released = true;
    return 5;
  });
  Worker c([&](HWND, UINT msg, WPARAM, LPARAM) -> std::optional<LRESULT> {
    if (msg != WM_USER) return std::nullopt;
    cStarted = true;
    // Holds this thread until the main thread has served the other send.
    return WaitFor([&] { return released.load(); }) ? 1 : -1;
  });
  std::atomic<LRESULT> bResult{0};
  std::thread b([&] {
    // Sends only after c's handler has begun, when the main thread is sure to be inside its own
    // send.
    WaitFor([&] { return cStarted.load(); });
    DWORD_PTR r = 0;
    bResult = SendMessageTimeout(mine, WM_USER + 5, 0, 0, SMTO_NORMAL, 10000, &r) ? static_cast<LRESULT>(r) : -1;
  });
  EXPECT_EQ(SendMessage(c.hwnd(), WM_USER, 0, 0), 1);
  b.join();
  EXPECT_EQ(bResult.load(), 5);
  EXPECT_EQ(servedOn.load(), GetCurrentThreadId());
}

TEST_F(MessageTest, ThreadsSendingToEachOtherDoNotDeadlock) {
  constexpr int kRounds = 300;
  std::atomic<int> hitsA{0}, hitsB{0}, doneA{0}, doneB{0};
  std::atomic<HWND> a{nullptr}, b{nullptr};
  // Builds the handler for one side. The peer is passed as an atomic and loaded at each send,
  // since the two windows do not exist yet when the handlers are made.
  auto make = [&](std::atomic<int>& hits, std::atomic<int>& done, std::atomic<HWND>& peer) {
    return [&](HWND, UINT msg, WPARAM, LPARAM) -> std::optional<LRESULT> {
      if (msg == WM_USER + 2) return ++hits;
      if (msg != WM_USER + 1) return std::nullopt;
      DWORD_PTR r = 0;
      for (int i = 0; i < kRounds; ++i)
        if (!SendMessageTimeout(peer.load(), WM_USER + 2, 0, 0, SMTO_NORMAL, 10000, &r)) break;
      // Set after a failed round as well, so the wait below ends early; the hit counts then reveal
      // the failure.
      done = 1;
      return 0;
    };
  };
  Worker wa(make(hitsA, doneA, b));
  Worker wb(make(hitsB, doneB, a));
  a = wa.hwnd();
  b = wb.hwnd();
  // Posted, not sent, so that both sides start their rounds while the main thread goes on. Each
  // sender must serve the other's sends while it waits, or both would stand still.
  PostMessage(a, WM_USER + 1, 0, 0);
  PostMessage(b, WM_USER + 1, 0, 0);
  ASSERT_TRUE(WaitFor([&] { return doneA && doneB; }, 60000));
  EXPECT_EQ(hitsA.load(), kRounds);
  EXPECT_EQ(hitsB.load(), kRounds);
}

TEST_F(MessageTest, ManySendersOneOwningThread) {
  std::atomic<int> wrongThread{0};
  std::atomic<DWORD> owner{0};
  Worker worker([&](HWND, UINT msg, WPARAM w, LPARAM l) -> std::optional<LRESULT> {
    if (msg != WM_USER) return std::nullopt;
    if (GetCurrentThreadId() != owner) ++wrongThread;
    // i stays below 200, so each pair of sender and round has its own result and a reply handed to
    // the wrong sender is noticed.
    return static_cast<LRESULT>(w) * 1000 + l;
  });
  // Set before any sender starts. Messages that arrive earlier are not WM_USER and do not reach
  // the comparison.
  owner = worker.tid();
  std::atomic<int> wrongResult{0};
  std::vector<std::thread> senders;
  for (int t = 0; t < 8; ++t)
    senders.emplace_back([&, t] {
      for (int i = 0; i < 200; ++i)
        if (SendMessage(worker.hwnd(), WM_USER, static_cast<WPARAM>(t), i) != t * 1000 + i) ++wrongResult;
    });
  for (auto& s : senders) s.join();
  EXPECT_EQ(wrongResult.load(), 0);
  EXPECT_EQ(wrongThread.load(), 0);
}

TEST_F(MessageTest, ReplyMessageReleasesTheSenderEarly) {
  std::atomic<bool> senderBack{false};
  std::atomic<DWORD> state{0};
  std::promise<void> finished;
  Worker worker([&](HWND, UINT msg, WPARAM, LPARAM) -> std::optional<LRESULT> {
    if (msg != WM_USER) return std::nullopt;
    EXPECT_TRUE(ReplyMessage(42));
    EXPECT_FALSE(ReplyMessage(43)) << "one reply only";
    // The handler is still running here, so the sender can get back only through the early reply.
    // The value returned afterwards is dropped: the sender sees 42 and not 7.
    bool back = WaitFor([&] { return senderBack.load(); });
    state = InSendMessageEx(nullptr);
    finished.set_value();
    return back ? 7 : -7;
  });
  EXPECT_EQ(SendMessage(worker.hwnd(), WM_USER, 0, 0), 42);
  senderBack = true;
  // The sender no longer waits for the handler, so state may be read only after this signal.
  finished.get_future().wait();
  EXPECT_EQ(state.load(), static_cast<DWORD>(ISMEX_SEND | ISMEX_REPLIED));
  EXPECT_FALSE(ReplyMessage(1)) << "nothing to reply to here";
}

TEST_F(MessageTest, TimeoutsAndNotifications) {
  std::atomic<bool> release{false};
  std::atomic<int> late{0};
  std::atomic<DWORD> notifyState{0};
  Worker worker([&](HWND, UINT msg, WPARAM, LPARAM) -> std::optional<LRESULT> {
    if (msg == WM_USER + 1) {  // holds the thread: it does not pump meanwhile
      notifyState = InSendMessageEx(nullptr);
      WaitFor([&] { return release.load(); });
      return 0;
    }
    if (msg == WM_USER + 2) return ++late;
    return std::nullopt;
  });
  EXPECT_TRUE(SendNotifyMessage(worker.hwnd(), WM_USER + 1, 0, 0)) << "returns at once";
  DWORD_PTR result = 99;
  // The worker is held in the first handler and does not pump, so this send runs out after 50 ms
  // and stays in its queue.
  EXPECT_FALSE(SendMessageTimeout(worker.hwnd(), WM_USER + 2, 0, 0, SMTO_NORMAL, 50, &result));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_TIMEOUT));
  release = true;
  EXPECT_TRUE(WaitFor([&] { return late.load() == 1; })) << "a timed-out message is still delivered";
  EXPECT_EQ(notifyState.load(), static_cast<DWORD>(ISMEX_NOTIFY));
  EXPECT_TRUE(SendMessageTimeout(worker.hwnd(), WM_USER + 2, 0, 0, SMTO_NORMAL, 5000, &result));
  // The count is 2 because the message that timed out was handled first and made it 1.
  EXPECT_EQ(result, 2u);
}

TEST_F(MessageTest, BlockingSendDoesNotServeIncomingSends) {
  std::atomic<int> servedHere{0};
  HWND mine = Make(WS_POPUP, {0, 0, 1, 1}, nullptr, 0, [&](HWND, UINT msg, WPARAM, LPARAM) -> std::optional<LRESULT> {
    return msg == WM_USER + 4 ? std::optional<LRESULT>(++servedHere) : std::nullopt;
  });
  Worker worker([&](HWND, UINT msg, WPARAM, LPARAM) -> std::optional<LRESULT> {
    if (msg != WM_USER + 3) return std::nullopt;
    DWORD_PTR r = 0;
    // The inner limit of 1000 ms is well below the outer 10000, so when the inner send is refused
    // the worker can still report 0 in time.
    return SendMessageTimeout(mine, WM_USER + 4, 0, 0, SMTO_NORMAL, 1000, &r) ? 1 : 0;
  });
  struct Case {
    UINT flags;
    LRESULT innerOk;
  };
  // With SMTO_NORMAL the waiting thread serves the send to mine; with SMTO_BLOCK it does not, and
  // the inner send times out.
  for (const Case& c : {Case{SMTO_NORMAL, 1}, Case{SMTO_BLOCK, 0}}) {
    SCOPED_TRACE(c.flags);
    DWORD_PTR r = 9;
    ASSERT_TRUE(SendMessageTimeout(worker.hwnd(), WM_USER + 3, 0, 0, c.flags, 10000, &r));
    EXPECT_EQ(static_cast<LRESULT>(r), c.innerOk);
  }
  // The send that timed out is still queued for this thread and is handled now, which brings the
  // count from 1 to 2.
  PumpAll();
  EXPECT_EQ(servedHere.load(), 2) << "the blocked one is served by the next pump";
}

TEST_F(MessageTest, AnEndingThreadReleasesItsSendersAndTakesItsWindows) {
  std::promise<HWND> made;
  std::atomic<bool> handled{false};
  std::thread owner([&] {
    HWND h = Make(WS_POPUP, {0, 0, 1, 1}, nullptr, 0, [&](HWND, UINT, WPARAM, LPARAM) -> std::optional<LRESULT> {
      handled = true;
      return std::nullopt;
    });
    made.set_value(h);
    // Waits until a send is pending, then leaves without serving it.
    WaitFor([] { return (GetQueueStatus(QS_SENDMESSAGE) & QS_SENDMESSAGE) != 0; });
  });
  HWND h = made.get_future().get();
  // Creating the window has already run the handler, so the flag is reset before the send under
  // test.
  handled = false;
  DWORD_PTR r = 5;
  // The thread's end must release this call with a failure; the 20 second limit keeps a broken
  // release from hanging the test.
  EXPECT_FALSE(SendMessageTimeout(h, WM_USER, 0, 0, SMTO_NORMAL, 20000, &r));
  owner.join();
  EXPECT_FALSE(handled.load());
  EXPECT_FALSE(IsWindow(h));
}

TEST_F(MessageTest, ThreadMessages) {
  Worker worker;
  EXPECT_TRUE(PostThreadMessage(worker.tid(), WM_APP + 1, 0, 0));
  // The worker records the message on its own thread, so the test polls until it turns up.
  EXPECT_TRUE(WaitFor([&] { return !worker.threadMessages().empty(); }));
  EXPECT_EQ(worker.threadMessages(), std::vector<UINT>{WM_APP + 1});
  // No thread has this id, so the post reports failure.
  EXPECT_FALSE(PostThreadMessage(0x7FFFFFF0, WM_APP, 0, 0));
}

}  // namespace
