/*
 * Runs the handle-based file calls on real files in the working directory and checks their return
 * values. Expected contents are read back through plain C++ streams, so that check does not rest
 * on the calls under test. A handle is closed before its file is compared, because written bytes
 * may still be buffered until then. Names such as mode.txt are fixed, so two runs at once in the
 * same folder would disturb each other.
 */
#include "baseio.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <sys/stat.h>

namespace {

// The temporary stream is destroyed at the end of the statement, so the text is on disk and the
// file closed on return. Binary mode keeps \r\n as written.
void writeText(const char* path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

// A file that cannot be opened reads as an empty string, not as an error.
std::string readText(const char* path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST(Files, OpenModes) {
  struct Case {
    int mode;
    bool exists;     // the file is there before the open
    bool opens;
    bool canRead, canWrite;
    const char* after;  // contents after writing "NEW" at the start
  };
  const Case cases[] = {
      {PAN_OPEN_READ, true, true, true, false, "old text"},
      {PAN_OPEN_READ, false, false, false, false, nullptr},
      {PAN_OPEN_READWRITE, true, true, true, true, "NEW text"},
      {PAN_OPEN_READWRITE, false, false, false, false, nullptr},
      {PAN_OPEN_CREATE_WRITE, true, true, false, true, "NEW"},
      {PAN_OPEN_CREATE_WRITE, false, true, false, true, "NEW"},
      {PAN_OPEN_CREATE_READWRITE, true, true, true, true, "NEW"},
      {0x1000, true, false, false, false, nullptr},
      {PAN_OPEN_CREATE, true, false, false, false, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    PanUnlink("mode.txt");
    if (c.exists) writeText("mode.txt", "old text");
    // Neither a good nor a failed open yields -5, so the check for 0 below proves that a failed
    // open writes the handle.
    int h = -5;
    ASSERT_EQ(PanOpenFile("mode.txt", &h, c.mode) != 0, c.opens);
    if (!c.opens) {
      EXPECT_EQ(h, 0);
      // Rows that do not open have a null text in after, which must not reach the string
      // comparison below.
      continue;
    }
    EXPECT_GT(h, 0);
    EXPECT_EQ(PanWriteFile("NEW", 3, h) == 3, c.canWrite);
    // Back to the start, so the read sees the three bytes just written. Without it the row that
    // keeps the old text would read " te" from offset 3.
    PanSeekFile(h, 0, 0);
    char buf[4] = {};
    EXPECT_EQ(PanReadFile(buf, 3, h) == 3, c.canRead);
    // A read-only handle also reads three bytes, but they are "old", since its write was refused.
    if (c.canRead && c.canWrite) {
      EXPECT_STREQ(buf, "NEW");
    }
    EXPECT_EQ(PanCloseFile(h), 0);
    EXPECT_EQ(readText("mode.txt"), c.after);
  }
  PanUnlink("mode.txt");
}

TEST(Files, SeekTellEofAndSizes) {
  int h;
  ASSERT_TRUE(PanOpenFile("seek.bin", &h, PAN_OPEN_CREATE_READWRITE));
  EXPECT_EQ(PanEof(h), 1);
  ASSERT_EQ(PanWriteFile("0123456789", 10, h), 10);
  EXPECT_EQ(PanTellFile(h), 10);
  EXPECT_EQ(PanFileSize(h), 10);
  // The last argument picks the origin: 0 the start, 1 the current position, 2 the end. From 4,
  // two onwards gives 6, and three back from the size 10 gives 7.
  EXPECT_EQ(PanSeekFile(h, 4, 0), 4);
  EXPECT_EQ(PanSeekFile(h, 2, 1), 6);
  EXPECT_EQ(PanSeekFile(h, -3, 2), 7);
  EXPECT_EQ(PanEof(h), 0);
  EXPECT_EQ(PanGetc(h), '7');
  // Writing right after reading lands at the current position.
  ASSERT_EQ(PanWriteFile("X", 1, h), 1);
  // Reading '7' left the position at 8, so X replaced the '8' and the next byte is '9' at offset
  // 9. That read reaches the end at 10.
  EXPECT_EQ(PanGetc(h), '9');
  EXPECT_EQ(PanEof(h), 1);
  EXPECT_EQ(PanGetc(h), -1);
  EXPECT_EQ(PanSeekFile(h, -1, 0), -1);
  EXPECT_EQ(PanSeekFile(h, 0, 3), -1);
  PanCloseFile(h);
  EXPECT_EQ(readText("seek.bin"), "01234567X9");
  EXPECT_EQ(PanFileSize("seek.bin"), 10);
  EXPECT_EQ(PanFileSize("missing.bin"), -1);
  EXPECT_EQ(PanUnlink("seek.bin"), 0);
  EXPECT_EQ(PanUnlink("seek.bin"), -1);
}

TEST(Files, LinesKeepTheirEndsAndStopAtTheEnd) {
  writeText("lines.txt", "WINDOW SHOW\r\n\nlast line without end");
  int h;
  ASSERT_TRUE(PanOpenFile("lines.txt", &h, PAN_OPEN_READ));
  // Room for 11 characters and the terminator. "WINDOW SHOW" fills it exactly, so its \r\n comes
  // back as a piece of its own.
  char buf[12];
  std::string got;
  while (PanGets(buf, sizeof buf, h)) got += std::string("[") + buf + "]";
  EXPECT_EQ(got, "[WINDOW SHOW][\r\n][\n][last line w][ithout end]");
  EXPECT_EQ(PanGets(buf, sizeof buf, h), nullptr);
  PanCloseFile(h);
  PanUnlink("lines.txt");
}

TEST(Files, BadHandlesFailCleanly) {
  char buf[4];
  for (int h : {0, -1, 999}) {
    EXPECT_EQ(PanReadFile(buf, 4, h), -1);
    EXPECT_EQ(PanWriteFile(buf, 4, h), -1);
    EXPECT_EQ(PanSeekFile(h, 0, 0), -1);
    EXPECT_EQ(PanTellFile(h), -1);
    EXPECT_EQ(PanGetc(h), -1);
    EXPECT_EQ(PanGets(buf, 4, h), nullptr);
    EXPECT_EQ(PanCloseFile(h), -1);
  }
  int h;
  ASSERT_TRUE(PanOpenFile("closed.bin", &h, PAN_OPEN_CREATE_WRITE));
  EXPECT_EQ(PanCloseFile(h), 0);
  EXPECT_EQ(PanCloseFile(h), -1);  // a second close is refused
  EXPECT_EQ(PanOpenFile(".", &h, PAN_OPEN_READ), 0);  // folders are not files
  PanUnlink("closed.bin");
}

TEST(Files, PrintfAppendAndTemporaryNames) {
  int h;
  ASSERT_TRUE(PanOpenFile("report.txt", &h, PAN_OPEN_CREATE_WRITE));
  EXPECT_EQ(PanFPrintf(h, "%s %s %d\n", "nyxwin", "1.0", 7), 13);
  PanCloseFile(h);
  writeText("more.txt", "tail");
  EXPECT_EQ(PanAppendFile("report.txt", "more.txt"), 1);
  EXPECT_EQ(readText("report.txt"), "nyxwin 1.0 7\ntail");
  EXPECT_EQ(PanAppendFile("report.txt", "missing.txt"), 0);
  PanUnlink("report.txt");
  PanUnlink("more.txt");

  char a[MAX_PATH], b[MAX_PATH], tmp[MAX_PATH];
  ASSERT_EQ(PanMakeTmpName(a), 1);
  ASSERT_EQ(PanMakeTmpName(b), 1);
  EXPECT_STRNE(a, b);
  // The count leaves out the terminator, so tmp[n - 1] is the last character. When the buffer is
  // too small, the count includes it, hence n + 1 at the end.
  DWORD n = PanGetTempPath(MAX_PATH, tmp);
  ASSERT_GT(n, 0u);
  EXPECT_EQ(tmp[n - 1], '/');
  // A reverse search limited to position 0 can match only there, which makes this a prefix test.
  EXPECT_EQ(std::string(a).rfind(tmp, 0), 0u);
  EXPECT_EQ(std::string(a).substr(strlen(a) - 4), ".tmp");
  // The name is reserved by an empty file that only its owner may read.
  struct stat st;
  ASSERT_EQ(PanStat(a, &st), 0);
  EXPECT_EQ(st.st_size, 0);
  EXPECT_EQ(st.st_mode & 077, 0u);
  EXPECT_TRUE(PanOpenFile(a, &h, PAN_OPEN_CREATE_READWRITE));
  PanCloseFile(h);
  PanUnlink(a);
  PanUnlink(b);
  EXPECT_EQ(PanGetTempPath(2, tmp), n + 1);  // too small: the size needed
}

}  // namespace
