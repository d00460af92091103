/*
 * Checks the global and local heap calls: how handles, addresses, lock counts and errors relate
 * over the life of a block. A moveable block has a handle that survives resizing and discarding,
 * while a fixed block is its own handle and may get a new one when it grows. Most tests walk one
 * block through allocate, lock, unlock, resize and free, so their steps depend on the state left
 * by the steps before.
 */
#include <windows.h>

#include <gtest/gtest.h>

#include <cstring>
#include <thread>
#include <vector>

namespace {

// Stops at the first byte that is not zero; a length of 0 gives true.
bool allZero(const void* p, size_t n) {
  auto* b = static_cast<const unsigned char*>(p);
  for (size_t i = 0; i < n; ++i)
    if (b[i]) return false;
  return true;
}

TEST(GlobalMemory, MoveableHandleCountsLocks) {
  HGLOBAL h = GlobalAlloc(GHND, 64);
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(GlobalSize(h), 64u);
  EXPECT_EQ(GlobalFlags(h) & GMEM_LOCKCOUNT, 0u);

  auto* p = static_cast<char*>(GlobalLock(h));
  ASSERT_NE(p, nullptr);
  EXPECT_NE(static_cast<void*>(p), h);
  EXPECT_EQ(*static_cast<void**>(h), p);  // the handle points at the block's address
  EXPECT_TRUE(allZero(p, 64));
  EXPECT_EQ(GlobalHandle(p), h);
  EXPECT_EQ(GlobalLock(h), p);
  EXPECT_EQ(GlobalFlags(h) & GMEM_LOCKCOUNT, 2u);

  EXPECT_TRUE(GlobalUnlock(h));
  // Dropping the last lock returns FALSE just as a failure does, so the error code tells them
  // apart. The marker value proves that the call itself resets the code to NO_ERROR; one unlock
  // more gives ERROR_NOT_LOCKED.
  SetLastError(12345);
  EXPECT_FALSE(GlobalUnlock(h));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(NO_ERROR));
  EXPECT_FALSE(GlobalUnlock(h));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NOT_LOCKED));
  EXPECT_EQ(GlobalFree(h), nullptr);
}

TEST(GlobalMemory, FixedHandleIsTheAddress) {
  HGLOBAL h = GlobalAlloc(GPTR, 32);
  ASSERT_NE(h, nullptr);
  EXPECT_TRUE(allZero(h, 32));
  EXPECT_EQ(GlobalLock(h), h);
  EXPECT_EQ(GlobalFlags(h), 0u);
  EXPECT_EQ(GlobalHandle(h), h);
  std::memcpy(h, "fixed", 6);

  // Growing a fixed block without GMEM_MOVEABLE may not move it.
  EXPECT_EQ(GlobalReAlloc(h, 4096, 0), nullptr);
  HGLOBAL moved = GlobalReAlloc(h, 4096, GMEM_MOVEABLE | GMEM_ZEROINIT);
  ASSERT_NE(moved, nullptr);
  EXPECT_STREQ(static_cast<char*>(moved), "fixed");
  // Zeroing covers the added part alone, from the old size of 32 onwards; the bytes before it
  // belong to the old content.
  EXPECT_TRUE(allZero(static_cast<char*>(moved) + 32, 4096 - 32));
  EXPECT_EQ(GlobalSize(moved), 4096u);
  EXPECT_EQ(GlobalFree(moved), nullptr);
}

TEST(GlobalMemory, ReAllocKeepsContentAndHonoursLocks) {
  HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, 8);
  std::memcpy(GlobalLock(h), "abcdefg", 8);

  // Locked and not allowed to move: only shrinking works.
  EXPECT_EQ(GlobalReAlloc(h, 1 << 16, 0), nullptr);
  EXPECT_EQ(GlobalSize(h), 8u);
  // Shrinking works in place under the lock and cuts the content to "abcd", without a terminator.
  // That is why the text is compared by length further down, and why zero filling starts at offset
  // 4 and not at 8.
  EXPECT_EQ(GlobalReAlloc(h, 4, 0), h);
  EXPECT_EQ(GlobalSize(h), 4u);
  GlobalUnlock(h);

  // Unlocked moveable blocks may move; the handle stays.
  EXPECT_EQ(GlobalReAlloc(h, 1 << 16, GMEM_ZEROINIT), h);
  auto* p = static_cast<char*>(GlobalLock(h));
  EXPECT_EQ(std::string(p, 4), "abcd");
  EXPECT_TRUE(allZero(p + 4, (1 << 16) - 4));
  EXPECT_EQ(GlobalHandle(p), h);
  GlobalUnlock(h);

  // Discarding keeps the handle but drops the memory.
  EXPECT_EQ(GlobalDiscard(h), h);
  EXPECT_EQ(GlobalLock(h), nullptr);
  EXPECT_EQ(GlobalFlags(h) & GMEM_DISCARDED, static_cast<UINT>(GMEM_DISCARDED));
  EXPECT_EQ(GlobalSize(h), 0u);
  // A discarded handle is still valid, and giving it a size again brings it back with fresh
  // memory.
  EXPECT_EQ(GlobalReAlloc(h, 16, GMEM_MOVEABLE | GMEM_ZEROINIT), h);
  EXPECT_TRUE(allZero(GlobalLock(h), 16));
  GlobalUnlock(h);
  GlobalFree(h);
}

TEST(GlobalMemory, ForeignHandlesAreRefused) {
  int local = 0;
  HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, 4);
  ASSERT_EQ(GlobalFree(h), nullptr);
  // One value was never a handle and the other has been freed already; both must fail alike.
  // GlobalFree reports failure by returning its argument.
  for (HGLOBAL bad : {static_cast<HGLOBAL>(&local), h}) {
    SetLastError(0);
    EXPECT_EQ(GlobalLock(bad), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
    EXPECT_EQ(GlobalSize(bad), 0u);
    EXPECT_EQ(GlobalFlags(bad), static_cast<UINT>(GMEM_INVALID_HANDLE));
    EXPECT_EQ(GlobalFree(bad), bad);
  }
}

TEST(GlobalMemory, LocalAllocSharesTheTable) {
  HLOCAL h = LocalAlloc(LHND, 10);
  ASSERT_NE(h, nullptr);
  void* p = LocalLock(h);
  EXPECT_TRUE(allZero(p, 10));
  EXPECT_EQ(LocalHandle(p), h);
  EXPECT_EQ(LocalFlags(h) & LMEM_LOCKCOUNT, 1u);
  EXPECT_FALSE(LocalUnlock(h));
  EXPECT_EQ(LocalFree(h), nullptr);
}

TEST(GlobalMemory, ConcurrentUseFromManyThreads) {
  std::vector<std::thread> threads;
  // Each thread writes its own slot and the slots are read after the joins, so no lock is needed.
  std::vector<int> failures(8, 0);
  for (int t = 0; t < 8; ++t) {
    threads.emplace_back([t, &failures] {
      for (int i = 0; i < 500; ++i) {
        HGLOBAL h = GlobalAlloc(i % 2 ? GHND : GPTR, 16 + i);
        auto* p = static_cast<unsigned char*>(GlobalLock(h));
        std::memset(p, t, 16);
        GlobalUnlock(h);
        // For even i the block is fixed and its handle is its address, so the returned handle must
        // replace the old one.
        h = GlobalReAlloc(h, 64 + i, GMEM_MOVEABLE);
        p = static_cast<unsigned char*>(GlobalLock(h));
        if (!p || p[15] != t) ++failures[t];
        GlobalUnlock(h);
        if (GlobalFree(h) != nullptr) ++failures[t];
      }
    });
  }
  for (auto& th : threads) th.join();
  for (int f : failures) EXPECT_EQ(f, 0);
}

TEST(GlobalMemory, MemoryStatusComesFromTheMachine) {
  MEMORYSTATUSEX ex{};
  EXPECT_FALSE(GlobalMemoryStatusEx(&ex));  // dwLength not set
  ex.dwLength = sizeof ex;
  ASSERT_TRUE(GlobalMemoryStatusEx(&ex));
  EXPECT_GT(ex.ullTotalPhys, 16ull << 20);
  EXPECT_LE(ex.ullAvailPhys, ex.ullTotalPhys);
  EXPECT_LE(ex.dwMemoryLoad, 100u);
  EXPECT_GE(ex.ullTotalPageFile, ex.ullTotalPhys);
  EXPECT_LT(ex.ullAvailVirtual, ex.ullTotalVirtual);

  // Unlike the extended call, this one fills in dwLength itself.
  MEMORYSTATUS ms{};
  GlobalMemoryStatus(&ms);
  EXPECT_EQ(ms.dwLength, sizeof ms);
  EXPECT_EQ(ms.dwTotalPhys, ex.ullTotalPhys);
}

}  // namespace
