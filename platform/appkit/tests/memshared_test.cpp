// Shared-memory blocks: written, read back, opened by handle as a receiver
// does, and refused where they are too small.
#include <memshared.h>

#include <gtest/gtest.h>

#include <cstring>

TEST(MemShared, ABlockCarriesARecordAndKnowsItsSize) {
  CMemShared sender;
  const char record[24] = "file.pdf";
  ASSERT_TRUE(sender.Write(record, sizeof record));
  EXPECT_EQ(sender.GetSize(), 24u);
  EXPECT_FALSE(sender.IsLocked());
  EXPECT_FALSE(sender.Write(record, 4096)) << "a held block smaller than the data";

  // The receiver duplicates the handle from the sender's process and maps it.
  CMemShared receiver;
  char* view = static_cast<char*>(receiver.Lock(sender.GetHandle(), GetCurrentProcess(), 0, FALSE, DUPLICATE_SAME_ACCESS));
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(receiver.GetSize(), 24u);
  EXPECT_STREQ(view, "file.pdf");
  std::strcpy(view, "answer");
  receiver.Unlock();
  EXPECT_FALSE(receiver.IsLocked());
  receiver.Close();

  char back[24] = {};
  ASSERT_TRUE(sender.Read(back, sizeof back));
  EXPECT_STREQ(back, "answer");
  char more[32];
  EXPECT_FALSE(sender.Read(more, sizeof more));

  // Nested locks map once; Detach gives the handle away unmapped.
  void* a = sender.Lock();
  EXPECT_EQ(sender.Lock(), a);
  sender.Unlock();
  EXPECT_TRUE(sender.IsLocked());
  HANDLE h = sender.Detach();
  EXPECT_FALSE(sender.IsLocked());
  EXPECT_EQ(sender.GetHandle(), nullptr);
  CMemShared again;
  ASSERT_TRUE(again.Attach(h));
  EXPECT_FALSE(again.Attach(h)) << "only while none is held";
  ASSERT_TRUE(again.Read(back, sizeof back));
  EXPECT_STREQ(back, "answer");

  CMemShared none;
  EXPECT_EQ(none.Lock(reinterpret_cast<HANDLE>(0x7FFFFFF0), GetCurrentProcess(), 0, FALSE, 0), nullptr);
  EXPECT_FALSE(none.Read(back, 1));
}
