/*
 * Drives the clipboard calls directly and checks who owns the data. One test follows handles from
 * being set to being released, including a private format with its own release function. The other
 * checks that one thread's open shuts out another, and that registered names map to stable
 * numbers. Both tests use the same clipboard, so each closes it before it ends.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <thread>

#include <windows.h>
#include <win32/clipboard.h>

namespace {

HGLOBAL Text(const char* s) {
  HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, std::strlen(s) + 1);
  std::memcpy(GlobalLock(h), s, std::strlen(s) + 1);
  GlobalUnlock(h);
  return h;
}

int g_released = 0;

}  // namespace

TEST(Clipboard, DataBelongsToTheClipboardAndGoesWhenEmptied) {
  ASSERT_TRUE(OpenClipboard(nullptr));
  ASSERT_TRUE(EmptyClipboard());
  HGLOBAL first = Text("one");
  EXPECT_EQ(SetClipboardData(CF_TEXT, first), first);
  // Replacing a format releases the old data.
  HGLOBAL second = Text("two");
  SetClipboardData(CF_TEXT, second);
  EXPECT_EQ(GlobalFlags(first), UINT(GMEM_INVALID_HANDLE));
  // 0x1234 is no memory block, so this format brings its own release function; the counter shows
  // that emptying calls it.
  SetClipboardFormatRelease(0x7777, [](HANDLE) { ++g_released; });
  SetClipboardData(0x7777, reinterpret_cast<HANDLE>(0x1234));
  EXPECT_EQ(CountClipboardFormats(), 2);
  // Enumeration takes the previous format and returns the next: 0 gives CF_TEXT, that gives
  // 0x7777, and 0 ends the list.
  EXPECT_EQ(EnumClipboardFormats(0), UINT(CF_TEXT));
  EXPECT_EQ(EnumClipboardFormats(CF_TEXT), 0x7777u);
  EXPECT_EQ(EnumClipboardFormats(0x7777), 0u);
  EXPECT_STREQ(static_cast<const char*>(GlobalLock(GetClipboardData(CF_TEXT))), "two");
  GlobalUnlock(GetClipboardData(CF_TEXT));
  ASSERT_TRUE(CloseClipboard());

  // Closed: no data handed out, but the formats are still there.
  EXPECT_EQ(GetClipboardData(CF_TEXT), nullptr);
  EXPECT_TRUE(IsClipboardFormatAvailable(CF_TEXT));
  EXPECT_FALSE(EmptyClipboard());

  ASSERT_TRUE(OpenClipboard(nullptr));
  EmptyClipboard();
  CloseClipboard();
  EXPECT_EQ(g_released, 1);
  EXPECT_EQ(GlobalFlags(second), UINT(GMEM_INVALID_HANDLE));
  EXPECT_FALSE(IsClipboardFormatAvailable(CF_TEXT));
  SetClipboardFormatRelease(0x7777, nullptr);
}

TEST(Clipboard, OneThreadAtATimeAndRegisteredNames) {
  ASSERT_TRUE(OpenClipboard(nullptr));
  // Starts true, so that false can come from nothing but the other thread's failed open.
  bool other = true;
  std::thread([&] { other = OpenClipboard(nullptr); }).join();
  EXPECT_FALSE(other);
  CloseClipboard();
  std::thread([&] {
    other = OpenClipboard(nullptr);
    CloseClipboard();
  }).join();
  EXPECT_TRUE(other);

  UINT a = RegisterClipboardFormatA("Nyx Entities");
  EXPECT_GE(a, 0xC000u);
  EXPECT_EQ(RegisterClipboardFormatA("Nyx Entities"), a);
  EXPECT_NE(RegisterClipboardFormatA("Other"), a);
  EXPECT_EQ(RegisterClipboardFormatA(""), 0u);
}
