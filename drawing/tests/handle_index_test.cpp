// Lookup by handle, the handle index and its index files.
#include <sys/stat.h>
#include <utime.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "base/library.h"
#include "fixture.h"

namespace {

// Builds small drawings from one shared body, looks their entities up by handle, and checks the
// index file that CE_IndexDrawing writes beside a drawing. The tests read that file back as raw
// 32-bit words and use the test reader's next_calls count to tell an index loaded from disk from
// one built by walking the entities. Modification times are shifted by hand, because files made
// within one test may otherwise carry the same time.
const char* kBody =
    "BLOCKDEF Anon 0\n"
    "ENTITIES\n"
    "LINE 1A 0 0 0 0 1 1 0\n"
    "CIRCLE 1B 0 5 5 0 2\n"
    "POINT 0 0 1 2 3\n"
    "POINT 1C 0 4 4 4\n"
    "ENDSEC\n"
    "BLOCKS\n"
    "BLOCK 30 0 Anon\n"
    "LINE 31 0 0 0 0 2 2 0\n"
    "ENDBLK 32 0\n"
    "ENDSEC\n";
// Counts 1A, 1B, 1C, 30, 31 and 32. The POINT with handle 0 gets no index entry, so a handle added
// to kBody must be added here too.
constexpr uint32_t kHandles = 6;  // entities with a handle, blocks included

std::string contents(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

uint32_t word(const std::string& bytes, size_t at) {
  uint32_t w = 0;
  // The caller must make sure that four bytes exist at this offset. They are taken in the
  // machine's own byte order.
  std::memcpy(&w, bytes.data() + at, 4);
  return w;
}

// Moves a file's modification time by seconds.
void shift_mtime(const std::string& path, int seconds) {
  struct stat info;
  // A fatal assertion needs a void function, and it leaves only this helper; the calling test runs
  // on.
  ASSERT_EQ(stat(path.c_str(), &info), 0);
  // utime sets both times, so the access time is passed back as it was. Negative seconds make the
  // file older.
  struct utimbuf times = {info.st_atime, info.st_mtime + seconds};
  ASSERT_EQ(utime(path.c_str(), &times), 0);
}

int keep_nothing(const void*) { return 0; }

}  // namespace

TEST_F(DrawingTest, EntitiesAreFoundByHandle) {
  for (const char* head : {kDwg12, kDxf, kDgn}) {
    SCOPED_TRACE(head);
    const int dn =
        CE_Open(drawing(std::string("h") + head[8] + ".tst", head, kBody).c_str(), CE_OPEN_READ);
    CE_PushFilter(dn, keep_nothing);  // the index is built without filters
    CE_Entity e;
    ASSERT_EQ(CE_GetEntityByHandle(dn, 0x1B, 0, &e), 1);
    EXPECT_EQ(e.type, CE_ENT_CIRCLE);
    // The low word comes first. A lookup compares both words, which is why 0x1B with a high word
    // of 1 finds nothing below.
    const uint32_t vb[2] = {0x1C, 0};
    ASSERT_EQ(CE_GetEntityByHandle_VB(dn, vb, &e), 1);
    EXPECT_EQ(e.u.point.point.x, 4.0);
    EXPECT_EQ(CE_GetEntityByHandle(dn, 0, 0, &e), 0);
    EXPECT_EQ(CE_GetEntityByHandle(dn, 0x99, 0, &e), 0);
    EXPECT_EQ(CE_GetEntityByHandle(dn, 0x1B, 1, &e), 0);
    // Compares pointers, not text: the loop's list holds these same constants.
    const bool has_blocks = head != kDgn;
    EXPECT_EQ(CE_GetEntityByHandle(dn, 0x31, 0, &e), has_blocks ? 1 : 0);
    CE_Close(dn);
  }
}

TEST_F(DrawingTest, DrawingsWithoutHandlesHaveNoIndex) {
  const int dn = CE_Open(drawing("nh.tst", "NYXTEST 1 0C00 0", kBody).c_str(), CE_OPEN_READ);
  CE_Entity e;
  EXPECT_EQ(CE_GetEntityByHandle(dn, 0x1B, 0, &e), 0);
  EXPECT_EQ(CE_IndexDrawing(dn, nullptr), 0);
  char name[260];
  EXPECT_EQ(CE_GetIndexFilename(dn, name), 0);
}

TEST_F(DrawingTest, IndexFileIsWrittenAndLoadedAgain) {
  const std::string file = drawing("idx.dwg", kDwg12, kBody);
  const std::string index = path("idx.iwg");
  int dn = CE_Open(file.c_str(), CE_OPEN_READ);
  ASSERT_EQ(CE_IndexDrawing(dn, nullptr), 1);
  const std::string written = contents(index);
  // Eight bytes of header, then 20 for each handle: 8 + 20 * 6 = 128.
  ASSERT_EQ(written.size(), 8 + 20 * kHandles);
  EXPECT_EQ(word(written, 0), contents(file).size());
  EXPECT_EQ(word(written, 4), kHandles);
  char name[260] = {};
  ASSERT_EQ(CE_GetIndexFilename(dn, name), 1);
  EXPECT_EQ(index, name);
  CE_Close(dn);

  dn = CE_Open(file.c_str(), CE_OPEN_READ);
  // Reset after opening, so that calls made by CE_Open do not count. The drawing was closed
  // before, so no index is left in memory.
  testreader::stats().next_calls = 0;
  ASSERT_EQ(CE_IndexDrawing(dn, nullptr), 1);
  EXPECT_EQ(testreader::stats().next_calls, 0);  // loaded, not walked
  CE_Entity e;
  ASSERT_EQ(CE_GetEntityByHandle(dn, 0x31, 0, &e), 1);
  EXPECT_EQ(e.u.line.to.x, 2.0);
  // The index leads straight to the entity, which costs a single read.
  EXPECT_EQ(testreader::stats().next_calls, 1);
}

TEST_F(DrawingTest, ChangedDrawingRebuildsItsIndex) {
  const std::string file = drawing("chg.dwg", kDwg12, kBody);
  const std::string index = path("chg.iwg");
  int dn = CE_Open(file.c_str(), CE_OPEN_READ);
  ASSERT_EQ(CE_IndexDrawing(dn, nullptr), 1);
  CE_Close(dn);

  std::string body = kBody;
  // The first ENDSEC closes the entities section, so 1D becomes a seventh handle and the file
  // grows to 8 + 20 * 7 = 148 bytes.
  body.insert(body.find("ENDSEC"), "POINT 1D 0 7 7 7\n");
  testreader::write_drawing(file, kDwg12, body);
  // Makes the drawing newer than its index even when both were written within the same second.
  shift_mtime(file, 10);
  dn = CE_Open(file.c_str(), CE_OPEN_READ);
  testreader::stats().next_calls = 0;
  ASSERT_EQ(CE_IndexDrawing(dn, nullptr), 1);
  EXPECT_GT(testreader::stats().next_calls, 0);
  const std::string written = contents(index);
  EXPECT_EQ(written.size(), 8 + 20 * (kHandles + 1));
  EXPECT_EQ(word(written, 0), contents(file).size());
}

TEST_F(DrawingTest, StaleIndexOfOursIsReplaced) {
  const std::string file = drawing("stale.dwg", kDwg12, kBody);
  const std::string index = path("stale.iwg");
  // Well formed for one entry, 8 + 20 = 28 bytes, but its first word claims a drawing of 12345
  // bytes.
  const uint32_t stale[7] = {12345, 1, 0x1A, 0, 40, 0, 0xFFFFFFFFu};
  // The temporary stream closes at the end of this statement, before the time is shifted; a later
  // write would set the time anew.
  std::ofstream(index, std::ios::binary).write(reinterpret_cast<const char*>(stale), sizeof(stale));
  shift_mtime(index, 10);
  const int dn = CE_Open(file.c_str(), CE_OPEN_READ);
  ASSERT_EQ(CE_IndexDrawing(dn, nullptr), 1);
  const std::string written = contents(index);
  EXPECT_EQ(word(written, 0), contents(file).size());
  EXPECT_EQ(word(written, 4), kHandles);
}

TEST_F(DrawingTest, ForeignFileAtTheIndexPathIsLeftAlone) {
  // Shaped like an index of two entries, but not sorted by handle.
  const uint32_t unsorted[12] = {0, 2, 0x20, 0, 0, 0, 0xFFFFFFFFu, 0x10, 0, 0, 0, 0xFFFFFFFFu};
  struct Case {
    std::string contents;
    int age;  // seconds relative to the drawing
  };
  // The notes are 31 bytes long, which fits no 8 + 20 * n, and must survive whether newer or older
  // than the drawing. The third file has a fitting size of 48 bytes, but handle 0x20 stands before
  // 0x10.
  const Case cases[] = {
      {"notes I keep next to my drawing", 10},
      {"notes I keep next to my drawing", -10},
      {std::string(reinterpret_cast<const char*>(unsorted), sizeof(unsorted)), 10},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(n);
    const std::string stem = "own" + std::to_string(n++);
    const std::string file = drawing(stem + ".dwg", kDwg12, kBody);
    const std::string index = path(stem + ".iwg");
    std::ofstream(index, std::ios::binary) << c.contents;
    shift_mtime(index, c.age);
    const int dn = CE_Open(file.c_str(), CE_OPEN_READ);
    EXPECT_EQ(CE_IndexDrawing(dn, nullptr), 0);
    EXPECT_EQ(contents(index), c.contents);
    char name[260];
    EXPECT_EQ(CE_GetIndexFilename(dn, name), 0);
    CE_Entity e;
    EXPECT_EQ(CE_GetEntityByHandle(dn, 0x1B, 0, &e), 1);
    CE_Close(dn);
  }
}

TEST_F(DrawingTest, IndexFileNamesByKind) {
  struct Case {
    const char* head;
    const char* extension;  // null: no index file
  };
  const Case cases[] = {
      {kDwg12, ".iwg"}, {kDxf, ".ixf"}, {kDgn, ".ign"}, {kDwg14, nullptr}};
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.head);
    const std::string stem = "kind" + std::to_string(n++);
    const int dn = CE_Open(drawing(stem + ".drw", c.head, kBody).c_str(), CE_OPEN_READ);
    // Succeeds for kDwg14 as well: there the index is built, but no file name is reported.
    ASSERT_EQ(CE_IndexDrawing(dn, nullptr), 1);
    char name[260] = {};
    if (c.extension) {
      ASSERT_EQ(CE_GetIndexFilename(dn, name), 1);
      EXPECT_EQ(std::string(name), path(stem + c.extension));
    } else {
      EXPECT_EQ(CE_GetIndexFilename(dn, name), 0);
    }
  }
  const int dn = CE_Open(drawing("given.drw", kDxf, kBody).c_str(), CE_OPEN_READ);
  const std::string given = path("elsewhere.idx");
  // A path from the caller takes the place of the derived name.
  ASSERT_EQ(CE_IndexDrawing(dn, given.c_str()), 1);
  EXPECT_EQ(contents(given).size(), 8 + 20 * kHandles);
}
