// The print control's window-free rules: search path, page ranges, the
// automatic PDF paper, text fields and whole-character cuts.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

#include "PrintXRules.h"

using namespace nyxprintx;

TEST(SearchPath, FolderGoesInFrontOnceAndComesOffAfterTheLastHolder) {
  EXPECT_EQ(PrependFolderToPath("/usr/bin:/bin", "/opt/x"), "/opt/x:/usr/bin:/bin");
  EXPECT_EQ(PrependFolderToPath("/opt/x:/usr/bin", "/opt/x"), "/opt/x:/usr/bin");
  EXPECT_EQ(RemoveFolderFromPath("/opt/x:/usr/bin", "/opt/x"), "/usr/bin");
  EXPECT_EQ(FolderOfPath("C:\\a\\b\\NyxPrintX.dll"), "C:\\a\\b");
  EXPECT_EQ(FolderOfPath("NyxPrintX.dll"), "");

  // A value far beyond 1024 characters is kept whole.
  std::string longPath(5000, 'p');
  ::setenv("PATH", longPath.c_str(), 1);
  ASSERT_TRUE(OwnFolderOnPath::Acquire("/opt/ctl"));
  ASSERT_TRUE(OwnFolderOnPath::Acquire("/opt/ctl"));  // a second control
  EXPECT_EQ(std::string(std::getenv("PATH")), "/opt/ctl:" + longPath);
  OwnFolderOnPath::Release();
  EXPECT_EQ(std::string(std::getenv("PATH")), "/opt/ctl:" + longPath);
  OwnFolderOnPath::Release();
  EXPECT_EQ(std::string(std::getenv("PATH")), longPath);
  EXPECT_FALSE(OwnFolderOnPath::Acquire(""));
  EXPECT_EQ(std::string(std::getenv("PATH")), longPath);
}

TEST(PrinterValues, PageRangesAreClampedAndOrdered) {
  struct Case {
    int from, to, first, last;
  } cases[] = {{3, 5, 3, 5}, {0, 2, 1, 2}, {5, 3, 3, 5}, {-4, 70000, 1, 8191}, {9000, 9000, 8191, 8191}};
  for (const Case& c : cases) {
    PageRange r = ClampPageRange(c.from, c.to);
    EXPECT_EQ(r.first, c.first) << c.from << "-" << c.to;
    EXPECT_EQ(r.last, c.last) << c.from << "-" << c.to;
  }
  EXPECT_EQ(ValidOrientation(1), 1);
  EXPECT_EQ(ValidOrientation(2), 2);
  EXPECT_EQ(ValidOrientation(65538), 0);  // would wrap to 2 in 16 bits
  EXPECT_EQ(ValidOrientation(0), 0);
}

TEST(AutoPaper, ThinDrawingsAreWidenedAndTheCapComesLast) {
  int w = 0, h = 0;
  // 5 x 100 mm: short side 127 mm, the other 2540 mm, plus twice the offsets.
  ASSERT_TRUE(ComputeAutoPaper(50, 1000, 10, 20, w, h));
  EXPECT_EQ(w, 1270 + 20);
  EXPECT_EQ(h, 25400 + 40);
  // 0.5 x 100 mm would need 25.4 m: it stays within 16 bits.
  ASSERT_TRUE(ComputeAutoPaper(5, 1000, 10, 20, w, h));
  EXPECT_LE(w, 32767);
  EXPECT_LE(h, 32767);
  EXPECT_GE(w, 1);
  EXPECT_NEAR(double(h - 40) / double(w - 20), 200.0, 2.0);  // the aspect stays
  // 6 x 2 m: within the 16-bit cap with its aspect.
  ASSERT_TRUE(ComputeAutoPaper(60000, 20000, 0, 0, w, h));
  EXPECT_EQ(w, 32767);
  EXPECT_NEAR(h, 32767 / 3, 1);
  // Nothing to size the paper by: the paper stays.
  EXPECT_FALSE(ComputeAutoPaper(0, 0, 10, 10, w, h));
  EXPECT_FALSE(ComputeAutoPaper(NAN, 100, 0, 0, w, h));
  EXPECT_FALSE(ComputeAutoPaper(INFINITY, 100, 0, 0, w, h));
}

class Fields : public ::testing::Test {
 protected:
  Fields() {
    t.tm_year = 126, t.tm_mon = 11, t.tm_mday = 8, t.tm_hour = 7, t.tm_min = 5, t.tm_sec = 3, t.tm_wday = 0;
    c.path = "C:\\plans.v2\\site\\drawing";
    c.now = &t;
  }
  std::string X(const std::string& text, FieldNumbers n = {5, 2, 4, 3}) { return ExpandFieldText(text, n, c); }
  std::tm t{};
  FieldContext c;
};

TEST_F(Fields, NumbersDatesAndPathParts) {
  EXPECT_EQ(X("Page %p of %n"), "Page 2 of 5");
  EXPECT_EQ(X("%P/%N"), "3/4");
  EXPECT_EQ(X("%D.%M.%Y %H:%U:%S %W"), "08.12.2026 07:05:03 1");
  EXPECT_EQ(X("%d%b"), c.path);
  EXPECT_EQ(X("%f"), c.path);
  EXPECT_EQ(X("%v"), "C:");
  EXPECT_EQ(X("[%e]"), "[]");  // the dot of the folder is not the file's
  c.path = "/srv/plans/a.b/plan.dwg";
  EXPECT_EQ(X("%b|%d|%e|%v"), "plan.dwg|/srv/plans/a.b/|.dwg|");
  EXPECT_EQ(X("%q%%x%"), "q%x");  // unknown letter, "%%", a trailing "%"
  c.now = nullptr;
  EXPECT_EQ(X("%Y %H"), "0 -1");
}

TEST_F(Fields, FileFieldTakesTheDocumentsOwnTextWithoutRecursion) {
  std::string own = "%%FF %F %p";
  c.fileText = [&](int slot) { return slot == 0 ? own : std::string(); };
  c.slot = 0;
  EXPECT_EQ(X("<%F>"), "<%FF  2>");
  c.slot = 6;  // the watermark has none
  EXPECT_EQ(X("<%F>"), "<>");
  c.fileText = nullptr;
  c.slot = 0;
  EXPECT_EQ(X("<%F>"), "<>");
}

TEST_F(Fields, Utf8CharactersStayWhole) {
  EXPECT_EQ(X("Plan \xC3\xA9t\xC3\xA9 %p"), "Plan \xC3\xA9t\xC3\xA9 2");
  EXPECT_EQ(X("%\xC3\xA9"), "\xC3\xA9");
  // A lead byte at the very end is copied as it is, never read past.
  EXPECT_EQ(X(std::string("ab\xE2", 3)), std::string("ab\xE2", 3));
  EXPECT_EQ(X(std::string("%\xE2\x82", 3)), std::string("\xE2\x82", 2));
}

TEST(Utf8, CutsAndLines) {
  std::string euro = "\xE2\x82\xAC";  // three bytes
  std::string name = std::string(29, 'a') + euro;
  EXPECT_EQ(CutUtf8Bytes(name, 31), std::string(29, 'a'));
  EXPECT_EQ(CutUtf8Bytes("short", 31), "short");
  std::string text = "one\r\n\r\ntwo\n" + std::string(1010, 'x') + euro + "tail";  // the euro sign ends at byte 1024
  std::vector<std::string> lines = SplitTextLines(text, 1023);
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0], "one");
  EXPECT_EQ(lines[1], "two");
  EXPECT_EQ(lines[2], std::string(1010, 'x'));
  EXPECT_EQ(CountTextLinesOf(""), 0);
  EXPECT_EQ(CountTextLinesOf("a\nb\nc\n"), 3);
  EXPECT_EQ(CountTextLinesOf("a\n\nb"), 3);
}
