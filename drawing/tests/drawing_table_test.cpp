// The drawing table, the library state and the drawing-level CE_ functions.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "base/library.h"
#include "base/reader.h"
#include "dwgacc_draw.h"
#include "fixture.h"

using dwgacc::library;

TEST(LibraryState, NothingOpensBeforeTheLibraryIsLoaded) {
  testreader::Install readers;
  CE_UnloadLibrary();
  testreader::write_drawing("unloaded.tst", kDwg12, "ENTITIES\nENDSEC\n");
  EXPECT_EQ(CE_Open("unloaded.tst", CE_OPEN_READ), 0);
  EXPECT_EQ(CE_Identify("unloaded.tst"), 0);
  EXPECT_EQ(CE_SetPassword("secret"), 0);
  EXPECT_EQ(testreader::stats().opens, 0);
}

TEST_F(DrawingTest, NineteenDrawingsFitAndAFreedNumberIsReused) {
  const std::string file = drawing("a.tst", kDwg12);
  for (int i = 1; i <= 19; ++i) EXPECT_EQ(CE_Open(file.c_str(), CE_OPEN_READ), i);
  EXPECT_EQ(CE_Open(file.c_str(), CE_OPEN_READ), 0);
  EXPECT_EQ(CE_Close(5), 1);
  EXPECT_EQ(CE_Open(file.c_str(), CE_OPEN_READ), 5);
  for (int bad : {0, 20, -1}) {
    char name[260] = "x";
    EXPECT_EQ(CE_Close(bad), 0);
    EXPECT_EQ(CE_GetFilename(bad, name), 0);
  }
}

TEST_F(DrawingTest, FilenameOfOpenAndFreeSlots) {
  const std::string file = drawing("name.tst", kDxf);
  const int dn = CE_Open(file.c_str(), CE_OPEN_READ);
  char name[260] = {};
  ASSERT_EQ(CE_GetFilename(dn, name), 1);
  EXPECT_EQ(file, name);
  ASSERT_EQ(CE_Close(dn), 1);
  EXPECT_EQ(CE_GetFilename(dn, name), 1);
  EXPECT_STREQ(name, "");
}

TEST_F(DrawingTest, FailedCloseStillFreesTheSlotOnce) {
  const std::string file = drawing("close.tst", kDwg12);
  const int dn = CE_Open(file.c_str(), CE_OPEN_READ);
  testreader::stats().close_result = 0;
  EXPECT_EQ(CE_Close(dn), 0);
  EXPECT_EQ(testreader::stats().closes, 1);
  EXPECT_EQ(CE_Close(dn), 0);  // the slot is free now
  CE_UnloadLibrary();
  EXPECT_EQ(testreader::stats().closes, 1);
  ASSERT_EQ(CE_LoadLibrary(nullptr, nullptr, 0), 1);
  EXPECT_EQ(CE_Open(file.c_str(), CE_OPEN_READ), dn);
}

TEST_F(DrawingTest, ReloadingClosesOpenDrawings) {
  const std::string file = drawing("reload.tst", kDwg12);
  const int dn = CE_Open(file.c_str(), CE_OPEN_READ);
  ASSERT_GT(dn, 0);
  ASSERT_EQ(CE_LoadLibrary(nullptr, nullptr, 0), 1);
  EXPECT_EQ(testreader::stats().closes, 1);
  char name[260] = "x";
  CE_GetFilename(dn, name);
  EXPECT_STREQ(name, "");
  EXPECT_EQ(CE_Open(file.c_str(), CE_OPEN_READ), 1);
}

TEST_F(DrawingTest, UnloadClosesEveryDrawing) {
  const std::string file = drawing("unload.tst", kDwg12);
  for (int i = 0; i < 3; ++i) ASSERT_GT(CE_Open(file.c_str(), CE_OPEN_READ), 0);
  EXPECT_EQ(CE_UnloadLibrary(), 1);
  EXPECT_EQ(testreader::stats().closes, 3);
  EXPECT_EQ(CE_Open(file.c_str(), CE_OPEN_READ), 0);
}

TEST_F(DrawingTest, PasswordServesOneOpenAndIsWiped) {
  const std::string file = drawing("locked.tst", kDwg14);
  EXPECT_EQ(CE_SetPassword(std::string(81, 'x').c_str()), 0);
  ASSERT_EQ(CE_SetPassword(std::string(80, 'p').c_str()), 1);
  ASSERT_GT(CE_Open(file.c_str(), CE_OPEN_READ), 0);
  EXPECT_EQ(testreader::stats().password, std::string(80, 'p'));
  char left[100] = {};
  EXPECT_EQ(library().password.take(left, sizeof(left)), 0);

  ASSERT_EQ(CE_SetPassword("again"), 1);
  CE_UnloadLibrary();
  EXPECT_EQ(library().password.take(left, sizeof(left)), 0);
}

TEST_F(DrawingTest, OpenDecidesKindAndEditingByIdentifyResult) {
  struct Case {
    const char* head;
    int mode;
    int slot_kind;  // 0: the open is refused
    bool editable;
  };
  const Case cases[] = {
      {"NYXTEST 1 0C00 1", CE_OPEN_READ, CE_KIND_DWG12, false},
      {"NYXTEST 1 0C00 1", CE_OPEN_EDIT, CE_KIND_DWG12, true},
      {"NYXTEST 1 0A00 1", CE_OPEN_EDIT, 0, false},              // R10 is never edited
      {"NYXTEST 1 0E01 1", CE_OPEN_EDIT, CE_KIND_DWG13, true},   // R14
      {"NYXTEST 1 0F01 1", CE_OPEN_EDIT, 0, false},              // R2000
      {"NYXTEST 1 0F01 1", CE_OPEN_READ, CE_KIND_DWG13, false},
      {"NYXTEST 1 1101 1", CE_OPEN_READ, CE_KIND_DWG13, false},  // R2007
      {"NYXTEST 2 0C00 1", CE_OPEN_EDIT, 0, false},              // DXF
      {"NYXTEST 3 0 1", CE_OPEN_EDIT, 0, false},                 // DGN design file
      {"NYXTEST 4 0 1", CE_OPEN_EDIT, CE_KIND_DGN, false},       // cell library: read-only
      {"NOT A DRAWING", CE_OPEN_READ, 0, false},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.head) + " mode " + std::to_string(c.mode));
    const std::string file = drawing("kind" + std::to_string(n++) + ".tst", c.head);
    const int dn = CE_Open(file.c_str(), c.mode);
    if (!c.slot_kind) {
      EXPECT_EQ(dn, 0);
      continue;
    }
    ASSERT_GT(dn, 0);
    EXPECT_EQ(dwgacc::ce_open_slot(dn)->kind, c.slot_kind);
    EXPECT_EQ(dwgacc::ce_open_slot(dn)->editable(), c.editable);
    CE_Close(dn);
  }
}

TEST_F(DrawingTest, PathOpenForEditingIsNotOpenedAgain) {
  const std::string file = drawing("edit.tst", kDwg12);
  const int reader = CE_Open(file.c_str(), CE_OPEN_READ);
  const int second = CE_Open(file.c_str(), CE_OPEN_READ);
  EXPECT_GT(second, reader);
  CE_Close(second);
  CE_Close(reader);
  const int editor = CE_Open(file.c_str(), CE_OPEN_EDIT);
  ASSERT_GT(editor, 0);
  EXPECT_EQ(CE_Open(file.c_str(), CE_OPEN_READ), 0);
  EXPECT_EQ(CE_Open(file.c_str(), CE_OPEN_EDIT), 0);
}

TEST_F(DrawingTest, IdentifyAnswersForAnOpenPathFromItsSlot) {
  const std::string file = drawing("ident.tst", kDwg14);
  EXPECT_EQ(CE_Identify(file.c_str()), 0x0E010001);
  ASSERT_GT(CE_Open(file.c_str(), CE_OPEN_READ), 0);
  std::remove(file.c_str());
  EXPECT_EQ(CE_Identify(file.c_str()), 0x0E010001);  // slot kind 19 reported as 1
  EXPECT_EQ(CE_Identify("missing.tst"), 0);
}

namespace {
int identify_as_r13(const char*) { return (0x0D01 << 16) | 1; }
int identify_as_r12(const char*) { return (0x0C00 << 16) | 1; }
}  // namespace

TEST_F(DrawingTest, LaterReleasesAreAskedFirst) {
  dwgacc::ScopedReader r12({CE_KIND_DWG12, identify_as_r12, nullptr});
  dwgacc::ScopedReader r13({CE_KIND_DWG13, identify_as_r13, nullptr});
  EXPECT_EQ(CE_Identify("any.dwg"), 0x0D010001);
}

TEST_F(DrawingTest, OpenFailureLeavesTheSlotFree) {
  const std::string file = drawing("gone.tst", kDwg12);
  dwgacc::ScopedReader unopenable({CE_KIND_DWG12, [](const char*) { return (0x0C00 << 16) | 1; },
                                   nullptr});
  EXPECT_EQ(CE_Open(file.c_str(), CE_OPEN_READ), 0);
  EXPECT_FALSE(library().slots[1].in_use);
}

// Why an open failed, for every kind of refused file, with the real readers;
// an open that succeeds clears it.
TEST(OpenFailure, EachRefusedFileSaysWhatIsWrong) {
  ASSERT_EQ(CE_LoadLibrary(nullptr, nullptr, 0), 1);
  auto write = [](const std::string& name, const std::string& bytes) {
    const std::string p = "OpenFailure_" + name;
    FILE* f = std::fopen(p.c_str(), "wb");
    if (f) std::fwrite(bytes.data(), 1, bytes.size(), f), std::fclose(f);
    return p;
  };
  auto header = [](const char* release) {
    std::string bytes(release);
    bytes.resize(0x200, '\0');
    return bytes;
  };
  std::string noise;
  for (int i = 0; i < 4096; ++i) noise += char((i * 7919 + 13) % 251);
  std::string cut;
  if (FILE* f = std::fopen(NYX_CORPUS_DIR "/dwg/2000/entities-2d.dwg", "rb")) {
    char buffer[4096];
    for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, f)) > 0;) cut.append(buffer, n);
    std::fclose(f);
    cut.resize(cut.size() / 2);
  }
  struct Case {
    std::string path;
    int failure;
    const char* release;
  } cases[] = {
      {"OpenFailure_missing.dwg", CE_OPEN_FAILURE_UNREADABLE, ""},
      {write("empty.dwg", ""), CE_OPEN_FAILURE_EMPTY, ""},
      {write("noise.dwg", noise), CE_OPEN_FAILURE_UNKNOWN, ""},
      {write("newer.dwg", header("AC1032")), CE_OPEN_FAILURE_RELEASE, "AC1032"},
      {write("unknown.dwg", header("AC1099")), CE_OPEN_FAILURE_RELEASE, "AC1099"},
      {write("blank.dwg", header("AC1015")), CE_OPEN_FAILURE_DAMAGED, "AC1015"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CE_Open(c.path.c_str(), CE_OPEN_READ), 0) << c.path;
    char release[8] = "x";
    EXPECT_EQ(CE_GetOpenFailure(release), c.failure) << c.path;
    EXPECT_STREQ(release, c.release) << c.path;
  }
  if (!cut.empty()) {
    const std::string path = write("cut.dwg", cut);
    EXPECT_EQ(CE_Open(path.c_str(), CE_OPEN_READ), 0);
    char release[8] = {};
    EXPECT_EQ(CE_GetOpenFailure(release), CE_OPEN_FAILURE_CUT_SHORT);
    EXPECT_STREQ(release, "AC1015");
    const int opened = CE_Open(NYX_CORPUS_DIR "/dwg/2000/entities-2d.dwg", CE_OPEN_READ);
    EXPECT_GT(opened, 0);
    EXPECT_EQ(CE_GetOpenFailure(release), CE_OPEN_FAILURE_NONE);
    CE_Close(opened);
  }
  CE_UnloadLibrary();
}
