// Events: reset kinds, timeouts, waking another thread, and their part in
// MsgWaitForMultipleObjects.
#include <gtest/gtest.h>
#include <windows.h>

#include <chrono>
#include <thread>

namespace {

struct EventCase {
  const char* name;
  BOOL manual;
  BOOL initial;
  DWORD first, second;  // two waits of 0 ms in a row
};

TEST(EventTest, ResetKindsDecideWhatASecondWaitSees) {
  const EventCase cases[] = {
      {"manual, signalled", TRUE, TRUE, WAIT_OBJECT_0, WAIT_OBJECT_0},
      {"auto, signalled", FALSE, TRUE, WAIT_OBJECT_0, DWORD(WAIT_TIMEOUT)},
      {"manual, not signalled", TRUE, FALSE, DWORD(WAIT_TIMEOUT), DWORD(WAIT_TIMEOUT)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    HANDLE e = CreateEventA(nullptr, c.manual, c.initial, nullptr);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(WaitForSingleObject(e, 0), c.first);
    EXPECT_EQ(WaitForSingleObject(e, 0), c.second);
    EXPECT_TRUE(ResetEvent(e));
    EXPECT_EQ(WaitForSingleObject(e, 0), DWORD(WAIT_TIMEOUT));
    EXPECT_TRUE(CloseHandle(e));
  }
}

TEST(EventTest, SetOnAnotherThreadEndsAnUnboundedWait) {
  HANDLE e = CreateEventA(nullptr, TRUE, FALSE, nullptr);
  std::thread t([e] {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    SetEvent(e);
  });
  EXPECT_EQ(WaitForSingleObject(e, INFINITE), WAIT_OBJECT_0);
  t.join();
  CloseHandle(e);
}

TEST(EventTest, TimeoutIsHonoured) {
  HANDLE e = CreateEventA(nullptr, TRUE, FALSE, nullptr);
  auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(WaitForSingleObject(e, 100), DWORD(WAIT_TIMEOUT));
  EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(95));
  CloseHandle(e);
}

TEST(EventTest, ClosedOrForeignHandlesAndNamesAreRefused) {
  HANDLE e = CreateEventA(nullptr, TRUE, TRUE, nullptr);
  CloseHandle(e);
  EXPECT_EQ(WaitForSingleObject(e, 0), WAIT_FAILED);
  EXPECT_FALSE(SetEvent(e));
  EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_HANDLE));
  EXPECT_EQ(CreateEventA(nullptr, TRUE, FALSE, "Global\\x"), nullptr);
  EXPECT_EQ(GetLastError(), DWORD(ERROR_NOT_SUPPORTED));
}

TEST(EventTest, MessageWaitReturnsTheSignalledEvent) {
  HANDLE a = CreateEventA(nullptr, FALSE, FALSE, nullptr);
  HANDLE b = CreateEventA(nullptr, FALSE, FALSE, nullptr);
  HANDLE both[] = {a, b};
  EXPECT_EQ(MsgWaitForMultipleObjects(2, both, FALSE, 0, QS_ALLINPUT), DWORD(WAIT_TIMEOUT));
  std::thread t([b] {
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    SetEvent(b);
  });
  EXPECT_EQ(MsgWaitForMultipleObjects(2, both, FALSE, 5000, QS_ALLINPUT), WAIT_OBJECT_0 + 1);
  t.join();
  // The auto-reset event was taken by the wait.
  EXPECT_EQ(WaitForSingleObject(b, 0), DWORD(WAIT_TIMEOUT));
  CloseHandle(a);
  CloseHandle(b);
}

}  // namespace
