// The group reader: ASCII and binary values, line limits, malformed groups.
#include <cstring>
#include <string>

#include "baseio.h"
#include "dxf/dxf_groups.h"
#include "dxf_fixture.h"

using dwgacc::DxfGroupReader;
using dxftest::write_file;

namespace {

// Writes short byte strings to a file, reads them back through DxfGroupReader and compares the
// group it reports. The large table gives the bytes, the form and the expected outcome of a first
// read, and the outcome chosen here decides which fields of the group are compared. GroupFile owns
// the open handle and the reader on it, so both last as long as that object. The remaining tests
// read two groups in a row, which shows whether the reader stopped exactly where the first value
// ended, and step back by one group.
enum class Want { Text, Real, Integer, End, Error };

// Fields that the chosen outcome does not compare are fillers. For Want::Integer both integer and
// text count, because a brace sets both.
struct Case {
  const char* what;
  std::string bytes;
  bool binary;
  Want want;
  int code;
  std::string text;
  double real;
  int integer;
};

// Copies the bytes in the host's own order, so the result is little-endian on a little-endian
// host.
std::string le_double(double v) {
  std::string s(8, '\0');
  std::memcpy(s.data(), &v, 8);
  return s;
}

// A little-endian integer of width bytes.
std::string le_int(int64_t v, int width) {
  std::string s(static_cast<size_t>(width), '\0');
  // The lowest byte goes first, and a negative value fills the upper bytes with its sign:
  // le_int(-2, 4) gives FE FF FF FF.
  for (int i = 0; i < width; ++i) s[static_cast<size_t>(i)] = static_cast<char>((v >> (8 * i)) & 0xFF);
  return s;
}

class GroupFile {
 public:
  GroupFile(const std::string& bytes, bool binary) : reader_(handle_) {
    const std::string path = write_file("groups", bytes);
    EXPECT_TRUE(PanOpenFile(path.c_str(), &handle_, PAN_OPEN_READ));
    reader_.set_binary(binary);
  }
  // Delegates with binary set and then sets the form, so the form given here is applied last.
  GroupFile(const std::string& bytes, dwgacc::DxfForm form) : GroupFile(bytes, true) {
    reader_.set_form(form);
  }
  ~GroupFile() { PanCloseFile(handle_); }
  DxfGroupReader& reader() { return reader_; }

 private:
  // Declared before reader_ so that it is already 0 when the reader is constructed with it; the
  // file is opened later, in the constructor's body.
  int handle_ = 0;
  DxfGroupReader reader_;
};

TEST(DxfGroups, ValuesByCodeAndForm) {
  const std::string long_text(300, 'A');
  // Binary cases pass an explicit length where the bytes hold zeros, since a plain literal would
  // end at the first one. A one-byte code stands directly (3E is 62), while FF announces a
  // two-byte code, low byte first (E7 03 is 999). The integer 70000 comes back as 70000 - 65536 =
  // 4464.
  const Case cases[] = {
      {"string", "  0\nLINE\n", false, Want::Text, 0, "LINE", 0, 0},
      {"tab ends the code line", "0\t\nSECTION\n", false, Want::Text, 0, "SECTION", 0, 0},
      {"tabs inside a text kept", "  1\na\tb\t\n", false, Want::Text, 1, "a\tb", 0, 0},
      {"tab after a real", " 10\n2.5\t\n", false, Want::Real, 10, "", 2.5, 0},
      {"real", " 10\n-2.5E+2xyz\n", false, Want::Real, 10, "", -250, 0},
      {"real beyond 1e12", " 10\n1e13\n", false, Want::Real, 10, "", 0, 0},
      {"no number", " 40\nnan\n", false, Want::Real, 40, "", 0, 0},
      {"integer low 16 bits", " 62\n70000\n", false, Want::Integer, 62, "", 0, 4464},
      {"negative integer", " 62\n  -3\n", false, Want::Integer, 62, "", 0, -3},
      {"brace opens", "1002\n{\n", false, Want::Integer, 1002, "{", 0, 0},
      {"brace closes", "1002\n}\n", false, Want::Integer, 1002, "}", 0, 1},
      {"long line keeps 259", "  1\n" + long_text + "\n", false, Want::Text, 1,
       long_text.substr(0, 259), 0, 0},
      {"word as code", "ABC\n1\n", false, Want::Error, 0, "", 0, 0},
      {"negative code", "-5\nx\n", false, Want::Error, 0, "", 0, 0},
      {"code beyond 16 bits", "99999\nx\n", false, Want::Error, 0, "", 0, 0},
      {"no value line", "  5\n", false, Want::Error, 0, "", 0, 0},
      {"end of file", "", false, Want::End, 0, "", 0, 0},
      {"binary string", std::string("\0LINE\0", 6), true, Want::Text, 0, "LINE", 0, 0},
      {"binary real kept", "\x0A" + le_double(1e13), true, Want::Real, 10, "", 1e13, 0},
      {"binary integer", std::string("\x3E\x05\x00", 3), true, Want::Integer, 62, "", 0, 5},
      {"binary escaped comment", std::string("\xFF\xE7\x03" "abc\0", 7), true, Want::Text, 999,
       "abc", 0, 0},
      // Table entries write handles, reals and integers with one-byte codes.
      {"binary one-byte handle code", std::string("\x69" "1F\0", 4), true, Want::Text, 105, "1F",
       0, 0},
      {"binary one-byte real code", "\x8C" + le_double(2.5), true, Want::Real, 140, "", 2.5, 0},
      {"binary one-byte integer code", std::string("\xAE\x03\x00", 3), true, Want::Integer, 174,
       "", 0, 3},
      {"binary short real", "\x0A\x01\x02", true, Want::Error, 0, "", 0, 0},
      {"binary short escape", "\xFF\xE7", true, Want::Error, 0, "", 0, 0},
      {"binary string ends with the file", std::string("\x01" "abc", 4), true, Want::Text, 1,
       "abc", 0, 0},
      // 32- and 64-bit integers come as text, as in the ASCII form.
      {"32-bit integer", " 90\n-2\n", false, Want::Text, 90, "-2", 0, 0},
      {"binary 32-bit integer", "\x5A" + le_int(-2, 4), true, Want::Text, 90, "-2", 0, 0},
      {"binary escaped 32-bit integer", "\xFF\x2F\x04" + le_int(70000, 4), true, Want::Text, 1071,
       "70000", 0, 0},
      {"binary 64-bit integer", "\xA0" + le_int(-5000000000, 8), true, Want::Text, 160,
       "-5000000000", 0, 0},
      {"binary short 32-bit integer", "\x5B\x01\x02", true, Want::Error, 0, "", 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The file closes at the end of each round, before the next case writes the same name again.
    GroupFile file(c.bytes, c.binary);
    DxfGroupReader& reader = file.reader();
    const int result = reader.read();
    const auto& g = reader.group();
    switch (c.want) {
      case Want::End:
        // read() gives 0 both at the end and on a malformed group; read_error() tells the two
        // apart. Neither leaves a group to compare, hence the continue.
        EXPECT_EQ(result, 0);
        EXPECT_FALSE(reader.read_error());
        continue;
      case Want::Error:
        EXPECT_EQ(result, 0);
        EXPECT_TRUE(reader.read_error());
        continue;
      case Want::Text: EXPECT_EQ(g.text, c.text); break;
      case Want::Real: EXPECT_DOUBLE_EQ(g.real, c.real); break;
      case Want::Integer:
        EXPECT_EQ(g.integer, c.integer);
        // A brace of code 1002 reads as 0 for opening and 1 for closing and keeps its text; a
        // plain integer leaves the text empty.
        EXPECT_EQ(g.text, c.text);
        break;
    }
    EXPECT_EQ(result, 1);
    EXPECT_EQ(g.code, c.code);
    EXPECT_EQ(g.start, 0);
    // The reader must stand right behind the group, even when a long line was cut to 259
    // characters.
    EXPECT_EQ(g.end, reader.tell());
  }
}

// Two-byte codes: the integers of 32 and 64 bits of every code range.
TEST(DxfGroups, WideBinaryIntegersComeAsText) {
  const struct {
    int code;
    int64_t value;
    int width;
  } cases[] = {{90, -2, 4}, {99, 2147483647, 4}, {420, 0xFF8000, 4}, {440, 33554687, 4},
               {450, 1, 4}, {1071, -7, 4}, {160, 5000000000, 8}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.code);
    // In the wide form the code itself takes two bytes. A group of code 0 follows the value, so a
    // wrong width would garble the second read.
    GroupFile file(le_int(c.code, 2) + le_int(c.value, c.width) + le_int(0, 2) + "EOF" + '\0',
                   dwgacc::DxfForm::kBinaryWide);
    ASSERT_EQ(file.reader().read(), 1);
    EXPECT_EQ(file.reader().group().code, c.code);
    EXPECT_EQ(file.reader().group().text, std::to_string(c.value));
    // The value had its width: the next group follows it.
    ASSERT_EQ(file.reader().read(), 1);
    EXPECT_STREQ(file.reader().group().text, "EOF");
  }
}

TEST(DxfGroups, NextGroupFollowsLongLinesAndSkippedChunks) {
  {
    // Of the 300 characters 259 are kept; the other 41 must be consumed too, or they would be
    // taken for the next code line.
    GroupFile file("  1\n" + std::string(300, 'x') + "\n  0\nEOF\n", false);
    ASSERT_EQ(file.reader().read(), 1);
    ASSERT_EQ(file.reader().read(), 1);
    EXPECT_EQ(file.reader().group().code, 0);
    EXPECT_STREQ(file.reader().group().text, "EOF");
  }
  {
    // A binary chunk (1004) is passed over by its byte count.
    GroupFile file(std::string("\xFF\xEC\x03\x03\x00" "abc" "\x00" "EOF\0", 13), true);
    ASSERT_EQ(file.reader().read(), 1);
    EXPECT_EQ(file.reader().group().code, 1004);
    ASSERT_EQ(file.reader().read(), 1);
    EXPECT_STREQ(file.reader().group().text, "EOF");
    // The chunk's group takes one flag byte, two code bytes, a two-byte count and three data
    // bytes: 1 + 2 + 2 + 3 = 8.
    EXPECT_EQ(file.reader().group().start, 8);
  }
}

TEST(DxfGroups, SeekBackGivesTheGroupAgain) {
  GroupFile file(" 10\n1.5\n 20\n2.5\n", false);
  DxfGroupReader& reader = file.reader();
  ASSERT_EQ(reader.read(), 1);
  ASSERT_EQ(reader.read(), 1);
  // The first group is two lines of four bytes each, so the second starts at 8. Stepping back
  // returns to that start, not to the start of the file.
  EXPECT_EQ(reader.group().start, 8);
  ASSERT_TRUE(reader.seek_back());
  ASSERT_EQ(reader.read(), 1);
  EXPECT_EQ(reader.group().code, 20);
  EXPECT_DOUBLE_EQ(reader.group().real, 2.5);
}

}  // namespace
