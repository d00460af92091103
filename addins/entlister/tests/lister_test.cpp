// The entity lister through its export: pick loop, hit lists as the engine
// hands them over, report file and dialog, messages and clean-up.
#include <gtest/gtest.h>

#include <afxresponder.h>
#include <afxwin.h>
#include <baseio.h>
#include <ctlbase/panmsgs.h>
#include <dwgacc.h>
#include <win32/systest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "entlister.h"
#include "host.h"

namespace fs = std::filesystem;
using entlister::BoxHitRequest;
using entlister::ShowEntityEntry;
using namespace listertest;

namespace {

const std::string kSep = std::string(110, '-') + "\r\n";

// A DXF with handles of a LINE and a two-vertex POLYLINE.
const char* const kDrawing =
    "0\nSECTION\n2\nHEADER\n9\n$HANDLING\n70\n1\n9\n$HANDSEED\n5\n100\n0\nENDSEC\n"
    "0\nSECTION\n2\nENTITIES\n"
    "0\nLINE\n8\n0\n62\n1\n10\n1\n20\n2\n30\n0\n11\n3\n21\n4\n31\n0\n"
    "0\nPOLYLINE\n8\n0\n66\n1\n70\n0\n10\n0\n20\n0\n30\n0\n"
    "0\nVERTEX\n8\n0\n10\n5\n20\n5\n30\n0\n"
    "0\nVERTEX\n8\n0\n10\n6\n20\n7\n30\n0\n"
    "0\nSEQEND\n8\n0\n"
    "0\nENDSEC\n0\nEOF\n";

class ListerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    library = ::LoadLibraryA("entlister.dll");
    ASSERT_TRUE(library) << "the lister is not in the program folder";
    list = reinterpret_cast<ListProc>(::GetProcAddress(library, "LIST_ENTITIES"));
    ASSERT_TRUE(list);
    ASSERT_TRUE(host.Create());
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    dir = fs::path(NYX_TEST_WORK_DIR) / (std::string(info->name()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    drawingPath = (dir / "plan.dxf").string();
    std::ofstream(drawingPath) << kDrawing;
    NyxTest_ClearMessageBoxLog();
    ReadReferences();
  }
  void TearDown() override {
    host.Destroy();
    NyxTest_SetMessageBoxResponder(nullptr);
    AfxSetModalResponder(nullptr);
    if (library) ::FreeLibrary(library);
  }

  // Positions of the LINE and the POLYLINE as a DXF hit list names them.
  void ReadReferences() {
    ASSERT_TRUE(CE_LoadLibrary(nullptr, nullptr, 0));
    int d = CE_Open(drawingPath.c_str(), CE_OPEN_READ);
    ASSERT_GT(d, 0);
    int32_t position = 0;
    ASSERT_TRUE(CE_GetFirstEntityPosition(d, &position));
    ASSERT_TRUE(CE_SetEntityPosition(d, position));
    CE_Entity e;
    while (CE_GetNextEntity(d, &e)) {
      if (e.type == CE_ENT_LINE) line = static_cast<uint32_t>(e.position);
      if (e.type == CE_ENT_POLYLINE) polyline = static_cast<uint32_t>(e.position);
    }
    CE_Close(d);
    CE_UnloadLibrary();
    ASSERT_NE(line, polyline);
  }

  std::vector<std::string> Messages() {
    std::vector<std::string> texts;
    for (const auto& m : NyxTest_MessageBoxLog()) {
      EXPECT_EQ(m.caption, "DWGACC");
      EXPECT_EQ(m.owner, host.engine);
      texts.push_back(m.text);
    }
    return texts;
  }

  HMODULE library = nullptr;
  ListProc list = nullptr;
  Host host;
  fs::path dir;
  std::string drawingPath;
  uint32_t line = 0, polyline = 0;
  static constexpr uint32_t kPosition = 0x80000000u;
  const double box[6] = {0, 0, 0, 50, 50, 0};
};

TEST_F(ListerTest, GivenBoxWritesTheReportFile) {
  // Two groups: the LINE with one more reference that is not listed, then
  // the POLYLINE, whose vertices follow it up to the SEQEND.
  host.answers = {{0, 2, {1, line, kPosition, 77, 0, 0, polyline, kPosition}}};
  const fs::path out = dir / "report.txt";
  list(drawingPath.c_str(), host.engine, box, out.string().c_str());
  const std::string report = Read(out);
  EXPECT_EQ(report.rfind(kSep + "| ENTITIES FOUND =   2\r\n" + kSep + "Entity/Element\t=  LINE\r\n", 0), 0u) << report;
  EXPECT_NE(report.find("From point\t=  (1.00000, 2.00000, 0.00000)\r\nTo point\t=  (3.00000, 4.00000, 0.00000)\r\n"),
            std::string::npos);
  EXPECT_EQ(Count(report, "Entity/Element\t=  "), 2u);
  EXPECT_EQ(Count(report, "Entity/Element\t=  POLYLINE\r\n"), 1u);
  EXPECT_NE(report.find("Vertex:\r\n\tFlags\t\t= "), std::string::npos);
  EXPECT_NE(report.find("\tPoint\t\t=  (5.00000, 5.00000, 0.00000)\r\n"), std::string::npos);
  EXPECT_NE(report.find("\tPoint\t\t=  (6.00000, 7.00000, 0.00000)\r\n"), std::string::npos);
  EXPECT_EQ(Count(report, "Vertex:\r\n"), 2u);
  EXPECT_EQ(report.find("SEQEND"), std::string::npos);
  ASSERT_EQ(host.boxes.size(), 1u);
  EXPECT_EQ(host.boxes[0], std::vector<double>(box, box + 6));
  EXPECT_TRUE(NyxTest_MessageBoxLog().empty());
  EXPECT_EQ(host.pickCalls, 0u);
  EXPECT_EQ(host.status, std::vector<std::string>{""});
}

TEST_F(ListerTest, HitListsTheEngineHandsOver) {
  struct Case {
    const char* what;
    Answer answer;
    bool fileMade;
    std::string report;       // the whole file, or its beginning when listed is set
    size_t listed;            // entity blocks in the report
  };
  const std::string head1 = kSep + "| ENTITIES FOUND =   1\r\n";
  const std::string head3 = kSep + "| ENTITIES FOUND =   3\r\n";
  const Case cases[] = {
      {"no entity in the box", {0, 0, {}}, true, "", 0},
      {"the engine failed", {1, 0, {}}, false, "", 0},
      {"hits claimed without memory", {0, 2, {}}, true, "Bad Handle!\r\n", 0},
      // The block holds one group though three are claimed: listed as far as
      // the data goes, nothing read beyond it.
      {"fewer groups than claimed", {0, 3, {0, line, kPosition}}, true, head3, 1},
      // A group header claims more references than the block holds.
      {"group longer than the block", {0, 1, {0xFFFF, line, kPosition}}, true, head1, 0},
      {"header cut short", {0, 1, {0, line}}, true, head1, 0},
  };
  for (const Case& c : cases) {
    host.answers = {c.answer};
    const fs::path out = dir / "report.txt";
    fs::remove(out);
    list(drawingPath.c_str(), host.engine, box, out.string().c_str());
    ASSERT_EQ(fs::exists(out), c.fileMade) << c.what;
    if (!c.fileMade) continue;
    const std::string report = Read(out);
    if (c.listed == 0 && c.report != head1) {
      EXPECT_EQ(report, c.report) << c.what;
    } else {
      EXPECT_EQ(report.rfind(c.report, 0), 0u) << c.what;
      EXPECT_EQ(Count(report, "Entity/Element\t=  "), c.listed) << c.what;
    }
  }
  EXPECT_TRUE(NyxTest_MessageBoxLog().empty());
}

TEST_F(ListerTest, InteractivePickShowsTheReportWhileHighlighting) {
  // The first pick finds nothing, the second finds the LINE.
  host.picks = {{10, 20, 110, 220}, {0, 0, 100, 100}};
  host.answers = {{0, 0, {}}, {0, 1, {0, line, kPosition}}};
  std::string shown;
  size_t showsWhileOpen = 0;
  AfxSetModalResponder([&](CWnd* dialog) {
    CString caption;
    dialog->GetWindowText(caption);
    EXPECT_EQ(std::string(caption), "List Entities");
    CString text;
    dialog->GetDlgItem(1001)->GetWindowText(text);
    shown = text;
    showsWhileOpen = host.shows.size();
    dialog->GetDlgItem(IDCANCEL)->SendMessage(BM_CLICK);
    return (INT_PTR)IDCANCEL;
  });
  list(drawingPath.c_str(), host.engine, nullptr, nullptr);

  EXPECT_EQ(Messages(), std::vector<std::string>{"No entities found. Please select again."});
  EXPECT_EQ(shown.rfind(kSep + "| ENTITIES FOUND =   1\r\n" + kSep + "Entity/Element\t=  LINE\r\n", 0), 0u) << shown;
  // The picked pixels (10, 20)-(110, 220) become the box from the lower-left
  // to the upper-right corner in drawing coordinates.
  ASSERT_EQ(host.boxes.size(), 2u);
  EXPECT_EQ(host.boxes[0], (std::vector<double>{1, 78, 0, 11, 98, 0}));
  // Highlighted while the dialog is open, the highlight removed on Cancel.
  ASSERT_EQ(showsWhileOpen, 1u);
  ASSERT_EQ(host.shows.size(), 2u);
  EXPECT_EQ(host.shows[0].first, static_cast<WPARAM>(-1));
  ASSERT_EQ(host.shows[0].second.size(), 1u);
  EXPECT_EQ(host.shows[0].second[0].low, line);
  EXPECT_EQ(host.shows[0].second[0].high, kPosition);
  EXPECT_EQ(host.shows[0].second[0].flags, 2);
  EXPECT_EQ(host.shows[0].second[0].colour, 255);
  EXPECT_EQ(host.shows[1].first, 0u);
  EXPECT_EQ(host.status, (std::vector<std::string>{"Please Select Entity (RMB To Exit)", "Please wait...",
                                                   "Please Select Entity (RMB To Exit)", "Please wait...", "", ""}));
}

TEST_F(ListerTest, RightButtonAtFirstPickEndsQuietly) {
  host.answers = {{0, 1, {0, line, kPosition}}};
  bool dialogShown = false;
  AfxSetModalResponder([&](CWnd*) {
    dialogShown = true;
    return (INT_PTR)IDOK;
  });
  list(drawingPath.c_str(), host.engine, nullptr, nullptr);
  EXPECT_EQ(host.pickCalls, 0u);
  EXPECT_EQ(host.hitCalls, 0u);
  EXPECT_FALSE(dialogShown);
  EXPECT_TRUE(NyxTest_MessageBoxLog().empty());
  EXPECT_EQ(host.status, (std::vector<std::string>{"Please Select Entity (RMB To Exit)", ""}));
}

TEST_F(ListerTest, GivenBoxWithoutHitsAsksOnceAndEnds) {
  // Should the lister ask again, the engine fails the second request, which
  // would show as a second message.
  host.answers = {{0, 0, {}}, {1, 0, {}}};
  list(drawingPath.c_str(), host.engine, box, nullptr);
  EXPECT_EQ(host.hitCalls, 1u);
  EXPECT_EQ(Messages(), std::vector<std::string>{"No entities found. Please select again."});
}

TEST_F(ListerTest, FailuresAreReportedOnlyWithoutOutputFile) {
  const std::string text = (dir / "notes.txt").string();
  std::ofstream(text) << "not a drawing\n";
  struct Case {
    std::string path;
    Answer answer;
    const char* message;  // nullptr: none
  };
  const Case cases[] = {
      {"", {}, nullptr},
      {text, {}, "Unknown file type!"},
      {drawingPath, {1, 0, {}}, "GET ENTITY Failed!"},
  };
  for (const Case& c : cases) {
    for (bool toFile : {false, true}) {
      NyxTest_ClearMessageBoxLog();
      host.status.clear();
      host.answers = {c.answer};
      const fs::path out = dir / "out.txt";
      list(c.path.c_str(), host.engine, box, toFile ? out.string().c_str() : nullptr);
      std::vector<std::string> expected;
      if (c.message && !toFile) expected.push_back(c.message);
      EXPECT_EQ(Messages(), expected) << c.path << " " << toFile;
      EXPECT_FALSE(fs::exists(out)) << c.path;
      // Only an empty path leaves the status line alone.
      EXPECT_EQ(host.status.size(), c.path.empty() ? 0u : 1u) << c.path;
    }
  }
  list(nullptr, host.engine, box, nullptr);
  EXPECT_TRUE(NyxTest_MessageBoxLog().empty());
}

TEST_F(ListerTest, LibraryStartedByItsHostStaysUsable) {
  // The engine of the same process reads drawings through the library: a
  // listing must neither close its drawings nor stop the library.
  ASSERT_TRUE(CE_LoadLibrary(nullptr, nullptr, 0));
  const int d = CE_Open(drawingPath.c_str(), CE_OPEN_READ);
  ASSERT_GT(d, 0);
  host.answers = {{0, 1, {0, line, kPosition}}};
  const fs::path out = dir / "report.txt";
  list(drawingPath.c_str(), host.engine, box, out.string().c_str());
  EXPECT_EQ(Count(Read(out), "Entity/Element\t=  LINE"), 1u);
  char name[MAX_PATH] = {};
  EXPECT_TRUE(CE_GetFilename(d, name)) << "the host's drawing was closed";
  const int again = CE_Open(drawingPath.c_str(), CE_OPEN_READ);
  EXPECT_GT(again, 0) << "the library was stopped";
  if (again > 0) CE_Close(again);
  CE_Close(d);
  CE_UnloadLibrary();
}

TEST_F(ListerTest, NoTemporaryFileIsLeftBehind) {
  // The drawing asks for a handle index, which goes under a temporary name.
  const fs::path temp = dir / "tmp";
  fs::create_directories(temp);
  const char* before = getenv("TMPDIR");
  const std::string saved = before ? before : "";
  setenv("TMPDIR", temp.c_str(), 1);
  host.answers = {{0, 1, {0, line, kPosition}}};
  list(drawingPath.c_str(), host.engine, box, (dir / "report.txt").string().c_str());
  if (before)
    setenv("TMPDIR", saved.c_str(), 1);
  else
    unsetenv("TMPDIR");
  EXPECT_EQ(Count(Read(dir / "report.txt"), "Entity/Element\t=  LINE"), 1u);
  EXPECT_TRUE(fs::is_empty(temp));
}

}  // namespace
