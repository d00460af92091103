/*
 * Checks what a rebuild writes into the database and what it reports on the way. The usual course
 * is to write small files, show the folder, which creates an empty database, rebuild it, and
 * compare the names, the stored records or the recorded notifications. One test releases the
 * control and has a Python script read the file, so the format is checked by something other than
 * the code that wrote it. Others change files between two rebuilds, stop the scan from inside a
 * notification, or make the engine or a bitmap hook fail.
 */
#include <ctime>
#include <map>
#include <set>
#include <sstream>

#include "database.h"
#include "fixture.h"

namespace {

// One line of the dump script's output, which has nine fields separated by tabs in the order
// element, streams, folder, size, date, time, mask, name, path.
struct DbLine {
  std::string element, streams;
  uint32_t folder = 0, size = 0, date = 0, time = 0, mask = 0;
  std::string name, path;
};

// The exit status of a bare import tells whether the module is there; its error text is thrown
// away.
bool HaveOlefile() { return std::system("/usr/bin/python3 -c 'import olefile' 2>/dev/null") == 0; }

// The database as python3-olefile reads it.
std::vector<DbLine> Dump(const std::string& file) {
  // The file name stands in single quotes for the shell, so the scratch path must not contain one.
  std::string cmd = "/usr/bin/python3 " NYX_SOURCE_DIR "/controls/thumb/tests/thumbdb_dump.py '" + file + "'";
  std::vector<DbLine> out;
  FILE* p = popen(cmd.c_str(), "r");
  // An empty list is enough of an answer here, since the caller checks the number of lines.
  if (!p) return out;
  char buf[4096];
  while (fgets(buf, sizeof buf, p)) {
    std::istringstream in(buf);
    DbLine l;
    std::string f[9];
    for (auto& x : f) std::getline(in, x, '\t');
    // The path is the last field, so it still carries the newline that fgets kept.
    if (!f[8].empty() && f[8].back() == '\n') f[8].pop_back();
    l.element = f[0];
    l.streams = f[1];
    // std::stoul throws on an empty text, so missing fields get a substitute. For the folder flag
    // it is 99, which matches neither 0 nor 1 and makes the test fail visibly.
    l.folder = uint32_t(std::stoul(f[2].empty() ? "99" : f[2]));
    l.size = uint32_t(std::stoul(f[3].empty() ? "0" : f[3]));
    l.date = uint32_t(std::stoul(f[4].empty() ? "0" : f[4]));
    l.time = uint32_t(std::stoul(f[5].empty() ? "0" : f[5]));
    l.mask = uint32_t(std::stoul(f[6].empty() ? "0" : f[6]));
    l.name = f[7];
    l.path = f[8];
    out.push_back(l);
  }
  // The exit status is known only after pclose, so a script that failed half way is noticed here.
  EXPECT_EQ(pclose(p), 0) << "olefile could not read " << file;
  return out;
}

// Packs a file time the way the database does, in local time. tm_year counts from 1900 and tm_mon
// from 0, so 29 February 2024 arrives as 124, 1, 29 and becomes 2024 << 16 | 2 << 8 | 29.
uint32_t LocalDate(time_t t) {
  struct tm v {};
  localtime_r(&t, &v);
  return uint32_t(v.tm_year + 1900) << 16 | uint32_t(v.tm_mon + 1) << 8 | uint32_t(v.tm_mday);
}
uint32_t LocalTime(time_t t) {
  struct tm v {};
  localtime_r(&t, &v);
  return uint32_t(v.tm_hour) << 16 | uint32_t(v.tm_min) << 8 | uint32_t(v.tm_sec);
}

// Turns progress notifications into short texts, so that a whole scan can be compared with one
// list. Other notifications are left out, and a code that is none of the three named ones is taken
// as an item.
std::vector<std::string> ProgressCodes(const std::vector<Note>& notes) {
  std::vector<std::string> out;
  for (const Note& n : notes)
    if (n.code == THUMB_CTLN_PROGRESS)
      out.push_back(n.w == THUMB_PROGRESS_COUNT ? "count " + std::to_string(n.number)
                    : n.w == THUMB_PROGRESS_NAME ? "name " + n.text
                    : n.w == THUMB_PROGRESS_WALKED ? "walked"
                                                    : "item " + std::string(n.item.szName));
  return out;
}

}  // namespace

TEST_F(ThumbTest, RebuiltDatabaseHoldsOneNumberedStorageWithFourStreamsPerFile) {
  if (!HaveOlefile()) GTEST_SKIP() << "python3-olefile is not installed";
  std::string dir = Folder("four");
  WritePng(dir + "/a.png", 30, 20, RGB(255, 0, 0));
  WritePng(dir + "/b.png", 20, 30, RGB(0, 255, 0));
  WritePng(dir + "/c.png", 40, 40, RGB(0, 0, 255));
  WriteJson(dir + "/d.json", 100, 50, "#ff00ff");
  ASSERT_EQ(Show(dir), 0);
  // Showing a folder creates its database but does not fill it; that takes a rebuild.
  EXPECT_EQ(Count(), 0);
  ASSERT_EQ(Rebuild(), 0);
  ASSERT_EQ(Count(), 5);
  // Asked for while the control still exists. The release after it closes the database, which
  // could not be opened a second time otherwise.
  std::string file = DatabasePath(dir);
  Send(THUMB_CTLM_DESTROY);

  std::vector<DbLine> lines = Dump(file);
  ASSERT_EQ(lines.size(), 5u);
  std::set<std::string> elements, names;
  for (const DbLine& l : lines) {
    elements.insert(l.element);
    names.insert(l.name);
    EXPECT_EQ(l.streams, "DB_DATA,DB_THUMB128,DB_THUMB32,DB_THUMB64") << l.element;
    // The parent entry has the same four streams as a file, but no file details to compare.
    if (l.name == "..") {
      EXPECT_EQ(l.folder, 1u);
      continue;
    }
    struct stat st {};
    ASSERT_EQ(stat((dir + "/" + l.name).c_str(), &st), 0) << l.name;
    EXPECT_EQ(l.folder, 0u);
    EXPECT_EQ(l.size, uint32_t(st.st_size)) << l.name;
    EXPECT_EQ(l.date, LocalDate(st.st_mtime)) << l.name;
    EXPECT_EQ(l.time, LocalTime(st.st_mtime)) << l.name;
    EXPECT_EQ(l.path, dir + "/" + l.name);
    // Bit 1 stands for images[1], the 64-pixel one. The streams of the other sizes exist although
    // their images were not made.
    EXPECT_EQ(l.mask, 2u) << l.name << ": the 64-pixel image was made";
  }
  EXPECT_EQ(elements, (std::set<std::string>{"0", "1", "2", "3", "4"}));
  EXPECT_EQ(names, (std::set<std::string>{"..", "a.png", "b.png", "c.png", "d.json"}));

  // Removing the item at position 0 renumbers the rest without gaps in their order.
  std::map<std::string, std::string> before;
  for (const DbLine& l : lines) before[l.element] = l.name;
  thumb::CThumbDatabase db;
  ASSERT_TRUE(db.Open(file, false));
  ASSERT_TRUE(db.Remove(0));
  // The numbers close up again after a removal: every record behind the removed one moves down by
  // one.
  EXPECT_EQ(db.index, (std::vector<uint32_t>{0, 1, 2, 3}));
  // Closed before the script reads the file again.
  db.Close();
  std::map<std::string, std::string> after;
  for (const DbLine& l : Dump(file)) after[l.element] = l.name;
  EXPECT_EQ(after, (std::map<std::string, std::string>{
                       {"0", before["1"]}, {"1", before["2"]}, {"2", before["3"]}, {"3", before["4"]}}));
}

TEST_F(ThumbTest, DeletedFilesLeaveTheDatabaseAlsoWhenTheScanIsStopped) {
  // 0 lets the scan run to its end; 2 stops it after the second stored item.
  for (int stopAfter : {0, 2}) {
    SCOPED_TRACE(stopAfter);
    std::string dir = Folder("deleted" + std::to_string(stopAfter));
    for (const char* n : {"a.txt", "b.txt", "c.txt", "d.txt"}) WriteText(dir + "/" + n, 10);
    ASSERT_EQ(Show(dir), 0);
    ASSERT_EQ(Rebuild(), 0);
    ASSERT_EQ(Count(), 5);

    fs::remove(dir + "/c.txt");
    WriteText(dir + "/e.txt", 3);
    int stored = 0;
    if (stopAfter)
      OnNote() = [&](const Note& n) {
        // A positive code means that an item has been stored. The abort is sent from inside that
        // notification, while the scan is still running.
        if (n.code == THUMB_CTLN_PROGRESS && n.w > 0 && ++stored == stopAfter) Send(THUMB_CTLM_ABORT);
      };
    Notes().clear();
    EXPECT_EQ(Rebuild(), 0);
    // The callback refers to variables of this round, so it is removed before they go.
    OnNote() = nullptr;
    std::vector<std::string> names = Names();
    EXPECT_EQ(std::count(names.begin(), names.end(), "c.txt"), 0);
    if (stopAfter) {
      EXPECT_EQ(stored, stopAfter);
      // The five entries lose c.txt, and e.txt was not reached: "..", a.txt, b.txt and d.txt are
      // left.
      EXPECT_EQ(Count(), 4);  // the walk ended before e.txt
    } else {
      EXPECT_EQ(std::count(names.begin(), names.end(), "e.txt"), 1);
    }
    // The stop still runs the purge; the database is readable and consistent.
    EXPECT_EQ(ProgressCodes(Notes()).back(), "walked");
  }
}

TEST_F(ThumbTest, ProgressCountsAndNamesEveryEntryAndLeavesSubfoldersOutWhenAsked) {
  std::string dir = Folder("progress");
  fs::create_directories(dir + "/sub");
  WriteText(dir + "/a.txt", 1);
  ASSERT_EQ(Show(dir), 0);
  ASSERT_EQ(Rebuild(), 0);
  // ".", "..", "a.txt" and "sub" are counted; "." is not processed.
  EXPECT_EQ(ProgressCodes(Notes()), (std::vector<std::string>{"count 4", "name ..", "item ..", "name a.txt",
                                                              "item a.txt", "name sub", "item sub", "walked"}));
  // The scan reports entries in the order it meets them, while the list shows the folders first.
  EXPECT_EQ(Names(), (std::vector<std::string>{"..", "sub", "a.txt"}));
  // An entry without images brings its icon along; a file the engine does not know has none.
  for (const Note& n : Notes())
    if (n.code == THUMB_CTLN_PROGRESS && n.w > 0)
      EXPECT_EQ(n.item.hImage64 != nullptr, std::string(n.item.szName) != "a.txt") << n.item.szName;

  std::string dir2 = Folder("progress2");
  fs::create_directories(dir2 + "/sub");
  WriteText(dir2 + "/a.txt", 1);
  ASSERT_EQ(Show(dir2), 0);
  Notes().clear();
  // The parent entry is left out together with the real subfolder, and the count drops from 4 to
  // 1.
  ASSERT_EQ(Rebuild(THUMB_REFRESH_NOSUBFOLDERS), 0);
  EXPECT_EQ(ProgressCodes(Notes()), (std::vector<std::string>{"count 1", "name a.txt", "item a.txt", "walked"}));
  EXPECT_EQ(Names(), (std::vector<std::string>{"a.txt"}));
}

TEST_F(ThumbTest, SizeSortOrdersEqualSizesByNameAndKeepsFoldersFirstDescending) {
  std::string dir = Folder("sizes");
  fs::create_directories(dir + "/zeta");
  fs::create_directories(dir + "/alpha");
  WriteText(dir + "/b.txt", 10);
  WriteText(dir + "/a.txt", 10);
  WriteText(dir + "/c.txt", 5);
  WriteText(dir + "/d.txt", 20);
  ASSERT_EQ(Show(dir), 0);
  ASSERT_EQ(Rebuild(), 0);
  Notes().clear();
  Send(THUMB_CTLM_SORT, THUMB_SORT_SIZE);
  // Sizes run 5, 10, 10, 20, and the two equal ones follow their names.
  EXPECT_EQ(Names(), (std::vector<std::string>{"..", "alpha", "zeta", "c.txt", "a.txt", "b.txt", "d.txt"}));
  // Sorting sends one notification, a change of selection, and no progress.
  ASSERT_EQ(Notes().size(), 1u);
  EXPECT_EQ(Notes()[0].code, UINT(THUMB_CTLN_SELCHANGED));
  Send(THUMB_CTLM_SORT, THUMB_SORT_SIZE | THUMB_SORT_DESCENDING);
  // Descending also reverses equal sizes and the folders among themselves, but ".." stays first.
  EXPECT_EQ(Names(), (std::vector<std::string>{"..", "zeta", "alpha", "d.txt", "b.txt", "a.txt", "c.txt"}));
  Send(THUMB_CTLM_SORT, THUMB_SORT_EXTENSION | THUMB_SORT_DESCENDING);
  EXPECT_EQ(Names().size(), 7u);
}

TEST_F(ThumbTest, ListFilesUpdateTheirEntriesAndKeepEqualNamesFromTwoFolders) {
  std::string one = Folder("listone"), two = Folder("listtwo");
  WriteText(one + "/same.txt", 8);
  WriteText(two + "/same.txt", 8);
  WritePng(one + "/pic.png", 10, 10, RGB(0, 0, 255));
  std::string list = Root() + "/files.lst";
  // The space and the tab at the line ends must not become part of the names, and the file that
  // does not exist is passed over.
  std::ofstream(list) << one << "/same.txt \n" << two << "/same.txt\t\n" << one << "/pic.png\n" << one << "/gone.txt\n";
  ASSERT_EQ(Show(list), 0);
  // The second round must find both files again by their paths. Matching by name alone would mix
  // up the two called same.txt.
  for (int round = 0; round < 2; ++round) {
    ASSERT_EQ(Rebuild(), 0);
    EXPECT_EQ(Names(), (std::vector<std::string>{"pic.png", "same.txt", "same.txt"})) << "rebuild " << round;
  }
  std::set<std::string> paths;
  for (int i = 0; i < Count(); ++i) paths.insert(Item(i).szPath);
  EXPECT_EQ(paths, (std::set<std::string>{one + "/pic.png", one + "/same.txt", two + "/same.txt"}));
  // Two entries equal in every sort key both keep their place.
  Send(THUMB_CTLM_SORT, THUMB_SORT_SIZE);
  EXPECT_EQ(Count(), 3);
  // The two text files have 8 bytes each, and a PNG is larger than its 8-byte signature, so the
  // picture comes last.
  EXPECT_EQ(Names(), (std::vector<std::string>{"same.txt", "same.txt", "pic.png"}));
}

TEST_F(ThumbTest, UpdatingTheSelectionRemovesNeighboursWhoseFilesAreGone) {
  std::string dir = Folder("selected");
  for (const char* n : {"a.txt", "b.txt", "c.txt", "d.txt"}) WriteText(dir + "/" + n, 4);
  ASSERT_EQ(Show(dir, THUMB_SHOW_CREATE | THUMB_SHOW_BYNAME), 0);
  ASSERT_EQ(Rebuild(), 0);
  ASSERT_EQ(Names(), (std::vector<std::string>{"..", "a.txt", "b.txt", "c.txt", "d.txt"}));
  // Starts from no selection, so that the range below is all there is.
  Send(THUMB_CTLM_CLEARSELECTION);
  THUMB_RangeRequest r{};
  // Range positions count from 1 with ".." as the first, so 3 and 4 are b.txt and c.txt.
  r.nFirst = 3;
  r.nLast = 4;
  ASSERT_EQ(Send(THUMB_CTLM_SELECTRANGE, 1, &r), 0);
  // The two lie next to each other on purpose: removing the first moves the second into its place,
  // where a simple forward loop would step over it.
  fs::remove(dir + "/b.txt");
  fs::remove(dir + "/c.txt");
  WriteText(dir + "/d.txt", 9);  // not selected: stays as it was
  Notes().clear();
  // The 1 limits the update to selected items.
  EXPECT_EQ(Send(THUMB_CTLM_REFRESH, 1, LPARAM(0)), 0);
  EXPECT_EQ(Names(), (std::vector<std::string>{"..", "a.txt", "d.txt"}));
  // The file now has 9 bytes, so a size of 4 shows that its record was not touched.
  EXPECT_EQ(Item(2).nSize, 4u);
  EXPECT_EQ(ProgressCodes(Notes()), (std::vector<std::string>{"count 2", "name b.txt", "name c.txt"}));
}

TEST_F(ThumbTest, AFileTheEngineFailsOnIsSkippedAndTheScanGoesOn) {
  std::string dir = Folder("failing");
  WritePng(dir + "/a.png", 8, 8, RGB(255, 0, 0));
  WritePng(dir + "/b.png", 8, 8, RGB(0, 255, 0));
  ASSERT_EQ(Show(dir), 0);
  // The first file the engine opens fails as an unreadable format.
  ctlbase::test::InjectError(nullptr, PAN_CTLM_SETFILE, 6, 1);
  EXPECT_EQ(Rebuild(), 0);
  EXPECT_EQ(Count(), 2);  // ".." and the file that rendered
  // The injected error has been used up, so this rebuild adds the picture that was skipped.
  ASSERT_EQ(Rebuild(), 0);
  EXPECT_EQ(Names(), (std::vector<std::string>{"..", "a.png", "b.png"}));
}

TEST_F(ThumbTest, AnImageThatCouldNotBeMadeIsMadeOnTheNextRebuild) {
  std::string dir = Folder("retry");
  WritePng(dir + "/a.png", 8, 8, RGB(255, 0, 0));
  ASSERT_EQ(Show(dir), 0);
  // The hook is shared by the whole program. The rebuild below is checked with EXPECT, which does
  // not leave the test, so the real function is put back in either case.
  thumb::hooks::CreateImageBitmap = [](HDC, int, int) -> HBITMAP { return nullptr; };
  EXPECT_EQ(Rebuild(), 0);
  thumb::hooks::CreateImageBitmap = CreateCompatibleBitmap;
  thumb::CThumbnail item;
  ASSERT_TRUE(Ctl().database->Read(item, 1, true));
  EXPECT_EQ(item.name, "a.png");
  // The item is stored without its image, and the empty mask records that it is missing.
  EXPECT_EQ(item.mask, 0);
  EXPECT_EQ(item.images[1], nullptr);

  // Size and date still match, so the missing image has to be the reason for doing the work again.
  ASSERT_EQ(Rebuild(), 0);  // the file did not change
  ASSERT_TRUE(Ctl().database->Read(item, 1, true));
  EXPECT_EQ(item.mask, 2);
  EXPECT_NE(item.images[1], nullptr);
}

TEST_F(ThumbTest, TheFontSwitchIsPutBackAsItWasOnEveryPath) {
  struct Case {
    // The value 7 shows that the old text itself is put back, not just an on or off. A null
    // pointer makes WritePrivateProfileStringA delete the key.
    const char* before;  // null: no such key
    bool fail;           // the engine fails while the switch is off
  } cases[] = {{nullptr, false}, {"1", true}, {"7", false}, {nullptr, true}};
  int i = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(i);
    std::string dir = Folder("fonts" + std::to_string(i++));
    WriteJson(dir + "/plan.json", 10, 10, "#000000");
    WritePrivateProfileStringA("Options", "SHOWFONTS", c.before, Ini().c_str());
    ASSERT_EQ(Show(dir), 0);
    if (c.fail) ctlbase::test::InjectError(nullptr, PAN_CTLM_PAINT, 58, 1);
    EXPECT_EQ(Rebuild(), 0);
    char now[32];
    // The default text tells a missing key apart from one with a value.
    GetPrivateProfileStringA("Options", "SHOWFONTS", "(none)", now, sizeof now, Ini().c_str());
    EXPECT_STREQ(now, c.before ? c.before : "(none)");
    // When painting fails the drawing is skipped and ".." alone remains.
    EXPECT_EQ(Count(), c.fail ? 1 : 2);
  }
}
