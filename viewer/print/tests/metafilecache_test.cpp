// The streaming-metafile cache: names, writing and finding metafiles, the
// engine opening them, and trimming the folder.
#include <DOLVControl.h>
#include <MetafileCache.h>
#include <StreamGenLink.h>
#include <gtest/gtest.h>
#include <win32/systest.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace {

// Gets the digest from a command-line tool, so the expected name does not come from the code under
// test. The input file lies beside the cache folder and not in it, where it would upset the file
// counts.
std::string Digest(const char* tool, const std::string& text, const fs::path& dir) {
  fs::path input = dir / "digest-input";
  // Binary mode keeps the bytes as given. The unnamed stream closes at the end of the statement,
  // so the text is on disk before the tool reads it.
  std::ofstream(input, std::ios::binary) << text;
  std::string cmd = std::string(tool) + " '" + input.string() + "'";
  FILE* p = popen(cmd.c_str(), "r");
  char line[256] = {};
  // A failed tool gives an empty string, which the length check in the name test then catches.
  if (!p || !fgets(line, sizeof line, p)) return "";
  pclose(p);
  // The tool prints the digest, blanks and the file name; the first blank ends the digest.
  return std::string(line).substr(0, std::string(line).find(' '));
}

class MetafileCacheTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The folder carries the name of the running test, so tests do not see each other's cache, and
    // it is emptied first in case an earlier run left files.
    dir = fs::absolute("metafilecache") / ::testing::UnitTest::GetInstance()->current_test_info()->name();
    fs::remove_all(dir);
    fs::create_directories(dir / "cache");
    ini = (dir / "nyxwin.ini").string();
    SetSettings("");
  }
  void TearDown() override {
    InitMetafileSettings(nullptr);
    SetStreamingMetafileServices({});
  }
  // Rewrites the whole ini file and loads it again, so extra lines from an earlier call are
  // dropped. The extra text falls into the [Metafiles] section because it comes last.
  void SetSettings(const std::string& extra) {
    std::ofstream(ini) << "[Metafiles]\nEnabled=1\nFolder=" << (dir / "cache").string() << "\n" << extra;
    InitMetafileSettings(ini.c_str());
  }
  fs::path dir;
  std::string ini;
};

TEST_F(MetafileCacheTest, NamesAreDigestsOfTheLowerCasedPath) {
  const char* kLower = "c:\\docs\\a.dwg";
  std::string expected = (dir / "cache").string() + "/" + Digest("sha1sum", kLower, dir) + "_" +
                         Digest("md5sum", kLower, dir) + ".mtf";
  // After the folder come a slash, 40 hex digits of SHA-1, an underscore, 32 of MD5 and the
  // extension. This also stops the test if a digest came back empty.
  ASSERT_EQ(expected.size(), (dir / "cache").string().size() + 1 + 40 + 1 + 32 + 4);
  for (const char* path : {"C:\\Docs\\A.DWG", "c:\\docs\\a.dwg", "C:\\DOCS\\a.Dwg"})
    EXPECT_EQ(std::string(GetMetafileCachePath(path)), expected) << path;
  EXPECT_NE(std::string(GetMetafileCachePath("c:\\docs\\b.dwg")), expected);

  // The folder entry is gone from the file and the settings are not loaded again here; the change
  // is expected to count at the next call.
  std::ofstream(ini) << "[Metafiles]\nEnabled=1\n";
  EXPECT_TRUE(GetMetafileCachePath("c:\\docs\\a.dwg").IsEmpty());
  // A failed search must leave the caller's string as it was.
  CString unchanged("keep");
  EXPECT_FALSE(FindCachedMetafile(nullptr, "c:\\docs\\a.dwg", unchanged));
  EXPECT_EQ(std::string(unchanged), "keep");
}

class EngineMetafileTest : public MetafileCacheTest {
 protected:
  void SetUp() override {
    // The base part comes first: it creates the folder for the document and the ini file that the
    // controls are loaded with.
    MetafileCacheTest::SetUp();
    ASSERT_TRUE(PAN_LoadControls(ini.c_str(), "TEST"));
    PAN_CtlRect r{0, 0, 200, 150};
    control = PAN_CreateControl(nullptr, 1, &r, nullptr, nullptr);
    ASSERT_NE(control, nullptr);
    doc = (dir / "Plan.json").string();
    std::ofstream(doc) << R"({"pages": [{"width": 100, "height": 50, "title": "one",
        "layers": [{"name": "walls"}],
        "entities": [{"type": "line", "points": [[0, 0], [100, 50]], "layer": "walls"},
                     {"type": "text", "at": [10, 10], "height": 5, "text": "Kitchen"}]},
       {"width": 30, "height": 30, "entities": [{"type": "arc", "center": [15, 15], "radius": 10}]}]})";
  }
  void TearDown() override {
    // TearDown also runs when an assertion stopped SetUp, so there may be no control. The window
    // goes before the controls are freed, and the settings go last.
    if (control) DestroyWindow(control);
    PAN_FreeControls();
    MetafileCacheTest::TearDown();
  }
  PAN_CtlFileInfo Info(HWND h) {
    PAN_CtlFileInfo fi{};
    SendMessageA(h, PAN_CTLM_GETFILE, 0, reinterpret_cast<LPARAM>(&fi));
    return fi;
  }
  HWND control = nullptr;
  std::string doc;
};

TEST_F(EngineMetafileTest, AWrittenMetafileOpensInPlaceOfItsDocumentUntilTheDocumentChanges) {
  ASSERT_EQ(SendMessageA(control, PAN_CTLM_SETFILE, 0xFFFF, reinterpret_cast<LPARAM>(doc.c_str())), 0);
  PAN_CtlFileInfo original = Info(control);
  EXPECT_EQ(IsDocExcludedFromMetafileCache(control, nullptr), 0);
  CString cache = GetMetafileCachePath(doc.c_str());
  // The path comes from the same function that the search below uses, so writer and search meet at
  // one name.
  ASSERT_EQ(WriteStreamingMetafile(control, cache), 1);
  EXPECT_TRUE(IsStreamingMetafile(cache, nullptr));
  EXPECT_FALSE(IsStreamingMetafile(doc.c_str(), nullptr));
  CString found;
  ASSERT_TRUE(FindCachedMetafile(control, doc.c_str(), found));
  EXPECT_EQ(found, cache);
  EXPECT_EQ(std::distance(fs::directory_iterator(dir / "cache"), fs::directory_iterator()), 1) << "no temporary left";

  // Opening the document through the engine routine takes the metafile: the
  // window shows the document's own path, pages and strings.
  PAN_CtlRect r{0, 0, 200, 150};
  HWND second = PAN_CreateControl(nullptr, 2, &r, nullptr, nullptr);
  ASSERT_EQ(LoadFileIntoControl(second, doc.c_str()), 1);
  PAN_CtlFileInfo shown = Info(second);
  EXPECT_STREQ(shown.szFile, doc.c_str());
  EXPECT_EQ(shown.bFromMetafile, 1);
  EXPECT_EQ(shown.nPages, 2);
  EXPECT_EQ(shown.nType, original.nType);
  EXPECT_STREQ(shown.szDesc, original.szDesc);
  EXPECT_EQ(SendMessageA(second, PAN_CTLM_GETSTRING, WPARAM(-1), 0), SendMessageA(control, PAN_CTLM_GETSTRING, WPARAM(-1), 0));
  char text[MAX_PATH] = {};
  SendMessageA(second, PAN_CTLM_GETSTRING, 0, reinterpret_cast<LPARAM>(text));
  EXPECT_STREQ(text, "Kitchen");
  DestroyWindow(second);

  // A changed document no longer matches its metafile.
  fs::last_write_time(doc, fs::last_write_time(doc) + std::chrono::seconds(5));
  EXPECT_FALSE(FindCachedMetafile(control, doc.c_str(), found));
  // Another file whose name differs only in case shares the cache name but
  // not the metafile.
  std::string twin = (dir / "plan.json").string();
  fs::copy_file(doc, twin);
  EXPECT_EQ(std::string(GetMetafileCachePath(twin.c_str())), std::string(cache));
  EXPECT_FALSE(IsCachedMetafileCurrent(control, twin.c_str(), cache));
}

TEST_F(EngineMetafileTest, DocumentsTheCacheTakesNot) {
  // The control has not been given a file yet, so writing must refuse and leave nothing in the
  // folder.
  EXPECT_EQ(WriteStreamingMetafile(control, GetMetafileCachePath(doc.c_str())), -1) << "no document shown";
  EXPECT_TRUE(fs::is_empty(dir / "cache"));
  EXPECT_EQ(IsDocExcludedFromMetafileCache(control, nullptr), 1);

  // A drawing that is accepted with no hints is refused once the top hint bit is set. "Adobe PDF"
  // appears twice with the same kind, so only the switch can make the difference.
  struct Case {
    int kind;
    DWORD hints;
    const char* format;
    bool pdfSwitch;
    int excluded;
  } cases[] = {
      {PAN_KIND_VECTOR, 0, "AutoCAD DWG", false, 0},  {PAN_KIND_DOCUMENT, 0, "Rich Text", false, 0},
      {PAN_KIND_RASTER, 0, "PNG Image", false, 1},    {PAN_KIND_VECTOR, 0x80000000u, "AutoCAD DWG", false, 1},
      {PAN_KIND_DOCUMENT, 0, "ASCII Text", false, 1}, {PAN_KIND_VECTOR, 0, "PostScript", false, 1},
      {PAN_KIND_VECTOR, 0, "Unknown Format", false, 1}, {PAN_KIND_VECTOR, 0, "Adobe PDF", false, 1},
      {PAN_KIND_VECTOR, 0, "Adobe PDF", true, 0},
  };
  for (const Case& c : cases) {
    // Settings are written anew for each case, so the PDF switch of one does not carry over to the
    // next.
    SetSettings(c.pdfSwitch ? "WriteEnabledPDF=1\n" : "");
    EXPECT_EQ(IsFormatExcludedFromMetafileCache(c.kind, c.hints, c.format), c.excluded) << c.format << " " << c.kind;
  }
}

class TrimTest : public MetafileCacheTest {
 protected:
  // n files of the given size in megabytes (sparse), the first the oldest.
  void Fill(int n, uint64_t megabytes) {
    auto t = fs::file_time_type::clock::now() - std::chrono::hours(100);
    for (int i = 0; i < n; ++i) {
      fs::path f = dir / "cache" / (std::to_string(100 + i) + ".mtf");
      std::ofstream(f).close();
      // Growing the file sets its length without writing data, so gigabytes cost next to no disk
      // space. Shifting by 20 turns megabytes into bytes.
      fs::resize_file(f, megabytes << 20);
      fs::last_write_time(f, t + std::chrono::minutes(n - i < 0 ? 0 : i));
    }
  }
  std::vector<std::string> Left() {
    std::vector<std::string> names;
    for (auto& e : fs::directory_iterator(dir / "cache")) names.push_back(e.path().stem().string());
    // A directory is listed in no particular order.
    std::sort(names.begin(), names.end());
    return names;
  }
};

TEST_F(TrimTest, TheOldestGoFirstUntilLessThanTheLimitRemains) {
  Fill(6, 1);
  CMetafileItemArray items;
  // The total is returned in megabytes: six files of 1 MB give 6.
  EXPECT_EQ(ScanMetafileCache((dir / "cache").c_str(), items), 6u);
  ASSERT_EQ(items.GetSize(), 6);
  EXPECT_EQ(fs::path(std::string(items[0].strPath)).stem(), "100");
  EXPECT_EQ(fs::path(std::string(items[5].strPath)).stem(), "105");
  NyxTest_ClearMessageBoxLog();
  // Exactly 3 MB is not yet below the limit, so four of the six files go and 2 MB stay.
  TrimMetafileFolder((dir / "cache").c_str(), 3);
  EXPECT_EQ(Left(), (std::vector<std::string>{"104", "105"}));
  // Each erased file was named in a message box of its own, oldest first.
  auto log = NyxTest_MessageBoxLog();
  ASSERT_EQ(log.size(), 4u);
  for (size_t i = 0; i < log.size(); ++i) {
    EXPECT_EQ(log[i].text, "ERASING: " + (dir / "cache" / (std::to_string(100 + i) + ".mtf")).string());
    // The low four bits hold the button set; icon flags above them are ignored here.
    EXPECT_EQ(log[i].type & 0xF, unsigned(MB_OK));
  }
  TrimMetafileFolder((dir / "cache").c_str(), 0);
  EXPECT_EQ(Left().size(), 2u) << "no limit";
}

TEST_F(TrimTest, LargeFoldersAreWorkedInBatchesOfTen) {
  Fill(25, 1);
  CMetafileItemArray items;
  ScanMetafileCache((dir / "cache").c_str(), items);
  // Only the ten oldest of the 25 files are collected, 100 to 109.
  EXPECT_EQ(items.GetSize(), kMetafileTrimBatch);
  EXPECT_EQ(fs::path(std::string(items[9].strPath)).stem(), "109") << "a newer file is not collected";
  // Getting from 25 MB to below 2 MB means erasing 24 files, more than two batches hold, so the
  // trim has to scan the folder again between batches.
  SetSettings("ControlSize=2\n");
  TrimMetafileCache();
  EXPECT_EQ(Left(), (std::vector<std::string>{"124"}));
}

TEST_F(TrimTest, FolderTotalsAbove4GigabytesCount) {
  Fill(3, 2048);  // 6 GB, sparse
  CMetafileItemArray items;
  // 3 times 2048 MB is 6144. A byte total kept in 32 bits would wrap to 2048 MB, fall under the
  // limit of 5000 and erase nothing. Counted in full, one file goes and 4096 MB remain.
  EXPECT_EQ(ScanMetafileCache((dir / "cache").c_str(), items), 6144u);
  TrimMetafileFolder((dir / "cache").c_str(), 5000);
  EXPECT_EQ(Left(), (std::vector<std::string>{"101", "102"}));
}

}  // namespace
