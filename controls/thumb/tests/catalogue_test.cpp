/*
 * Drives the control through window messages and checks the catalogue, an INI file that ties each
 * folder to its database file. The tests compare replies with what is on disk: the header, the
 * database names, the listed entries and the recovery from a damaged database. A catalogue has to
 * be set before a folder can be shown, and a new database stays empty until a rebuild fills it.
 */
#include <ctime>

#include "database.h"
#include "fixture.h"

namespace {

std::string ReadFile(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(f), {});
}

// Digits are produced lowest first and inserted at the front, so 37 gives "11". The do loop makes
// 0 come out as "0" and not as an empty name.
std::string Base36(long v) {
  std::string s;
  do {
    int d = int(v % 36);
    s.insert(s.begin(), char(d < 10 ? '0' + d : 'a' + d - 10));
    v /= 36;
  } while (v);
  return s;
}

}  // namespace

TEST_F(ThumbTest, TheCatalogueGetsItsHeaderOnlyWhenItIsNew) {
  std::string fresh = Root() + "/fresh.cfg";
  // A leftover from an earlier run would not count as new.
  fs::remove(fresh);
  EXPECT_EQ(Send(THUMB_CTLM_SETPROPERTY, THUMB_PROP_CATALOGUE, fresh.c_str()), 0);
  char v[8] = {};
  GetPrivateProfileStringA("Thumbnail Database Header", "Version", "", v, sizeof v, fresh.c_str());
  EXPECT_STREQ(v, "1");

  std::string old = Root() + "/old.cfg";
  // The comment line and the odd version number would not survive a rewrite, so the byte
  // comparison below catches one.
  std::ofstream(old) << "; kept as it is\n[Thumbnail Database Header]\nVersion=7\n";
  std::string before = ReadFile(old);
  EXPECT_EQ(Send(THUMB_CTLM_SETPROPERTY, THUMB_PROP_CATALOGUE, old.c_str()), 0);
  EXPECT_EQ(ReadFile(old), before);

  // A folder cannot serve as the catalogue: the call fails and the previous path stays in force.
  EXPECT_EQ(Send(THUMB_CTLM_SETPROPERTY, THUMB_PROP_CATALOGUE, Folder("notafile").c_str()), 1);
  EXPECT_EQ(Ctl().cataloguePath, old);
}

TEST_F(ThumbTest, NewDatabaseNamesPassOverNamesTakenInTheCatalogueOrBesideIt) {
  // Files that hold the names of this second and the next ones already.
  std::string config = Root() + "/config/";
  long now = long(::time(nullptr));
  std::vector<std::string> taken;
  // Four names leave room for the clock to tick while the three folders are shown.
  for (long t = now; t < now + 4; ++t) {
    taken.push_back(Base36(t));
    std::ofstream(config + taken.back()) << "not a database";
  }
  std::vector<std::string> files;
  for (const char* name : {"one", "two", "three"}) {
    std::string dir = Folder(name);
    ASSERT_EQ(Show(dir), 0);
    files.push_back(DatabasePath(dir));
  }
  // The three shows may fall within one second, so the names must also differ from each other.
  EXPECT_EQ(std::set<std::string>(files.begin(), files.end()).size(), 3u) << "one database per folder";
  for (const std::string& f : files) {
    std::string id = fs::path(f).filename();
    EXPECT_EQ(std::count(taken.begin(), taken.end(), id), 0) << id;
  }
  for (const std::string& t : taken) EXPECT_EQ(ReadFile(config + t), "not a database");
}

TEST_F(ThumbTest, ShowingMakesADatabaseOnlyWhenAskedAndListsTheCatalogue) {
  std::string a = Folder("cat_a"), b = Folder("cat_b");
  std::string catalogue = Folder("own") + "/folders.cfg";
  ASSERT_EQ(Send(THUMB_CTLM_SETPROPERTY, THUMB_PROP_CATALOGUE, catalogue.c_str()), 0);
  // Asking for an existing database must fail here without leaving an entry in the catalogue.
  EXPECT_EQ(Show(a, THUMB_SHOW_EXISTING | 1), 1);
  EXPECT_FALSE(Ctl().HasCatalogueID(a));
  ASSERT_EQ(Show(a, THUMB_SHOW_CREATE | 1), 0);
  std::string fileA = DatabasePath(a);
  EXPECT_TRUE(fs::exists(fileA));
  EXPECT_EQ(Show(a, THUMB_SHOW_EXISTING | 1), 0);
  EXPECT_EQ(DatabasePath(a), fileA);
  // The folder path is the section name, so the description can be written straight into the file
  // and read back through the entry.
  WritePrivateProfileStringA(a.c_str(), "Description", "Site photos", catalogue.c_str());

  int32_t n = 0;
  EXPECT_EQ(Send(THUMB_CTLM_GETFOLDERCOUNT, 0, &n), 0);
  EXPECT_EQ(n, 2);  // the header counts
  THUMB_FolderEntry e{};
  // The shown folder's database is held exclusively.
  EXPECT_EQ(Send(THUMB_CTLM_GETFOLDERENTRY, 2, &e), 1);
  // The folder name is filled in even though the call reported failure.
  EXPECT_STREQ(e.szFolder, a.c_str());

  std::string listed = Root() + "/cat_a/x.txt";
  WriteText(listed, 3);
  ASSERT_EQ(Rebuild(), 0);
  // Showing another folder releases the first one's database, so its entry can now be read in
  // full.
  ASSERT_EQ(Show(b), 0);
  e = {};
  // A value no count can have, which shows that the call really writes the field.
  e.nCount = -1;
  EXPECT_EQ(Send(THUMB_CTLM_GETFOLDERENTRY, 2, &e), 0);
  EXPECT_STREQ(e.szFolder, a.c_str());
  EXPECT_STREQ(e.szDescription, "Site photos");
  EXPECT_STREQ(e.szDatabase, fileA.c_str());
  // The parent entry ".." and x.txt.
  EXPECT_EQ(e.nCount, 2);
  // By now there are three sections: 1 is the header, 0 lies below the range and 4 past its end.
  for (WPARAM bad : {WPARAM(0), WPARAM(1), WPARAM(4)}) {
    THUMB_FolderEntry x{};
    EXPECT_EQ(Send(THUMB_CTLM_GETFOLDERENTRY, bad, &x), 1) << bad;
  }
  // Reading the other folder's entry must not have changed which folder is shown.
  char folder[260] = {};
  Send(THUMB_CTLM_GETPROPERTY, THUMB_PROP_FOLDERPATH, folder);
  EXPECT_STREQ(folder, b.c_str());
}

TEST_F(ThumbTest, ADamagedDatabaseIsReplacedByAFreshOne) {
  std::string dir = Folder("damaged");
  WriteText(dir + "/a.txt", 3);
  ASSERT_EQ(Show(dir), 0);
  ASSERT_EQ(Rebuild(), 0);
  ASSERT_EQ(Count(), 2);
  std::string file = DatabasePath(dir);
  // The control holds the shown folder's database exclusively, so it has to go before the file is
  // overwritten.
  Send(THUMB_CTLM_DESTROY);
  DestroyWindow(hwnd);
  std::ofstream(file, std::ios::trunc) << "scribbled over";

  THUMB_Placement at{0, 0, 400, 300};
  hwnd = PAN_CreateThumbControl(owner, 2, &at, 0, 0);
  ASSERT_EQ(Send(THUMB_CTLM_SETPROPERTY, THUMB_PROP_CATALOGUE, Catalogue().c_str()), 0);
  // The catalogue still names a database, so the show succeeds, but with an empty replacement
  // under another file name. The rebuild then finds ".." and a.txt again.
  EXPECT_EQ(Show(dir, THUMB_SHOW_EXISTING | 1), 0);
  EXPECT_EQ(Count(), 0);
  EXPECT_NE(DatabasePath(dir), file);
  EXPECT_EQ(Rebuild(), 0);
  EXPECT_EQ(Count(), 2);
}

TEST_F(ThumbTest, WithoutACatalogueNothingIsListedOrShown) {
  THUMB_Placement at{0, 0, 100, 100};
  HWND bare = PAN_CreateThumbControl(owner, 2, &at, 0, 0);
  // Starts non-zero to prove that the failing call still clears it.
  int32_t n = 5;
  EXPECT_EQ(SendMessageA(bare, THUMB_CTLM_GETFOLDERCOUNT, 0, reinterpret_cast<LPARAM>(&n)), 1);
  EXPECT_EQ(n, 0);
  EXPECT_EQ(SendMessageA(bare, THUMB_CTLM_SHOWFOLDER, 0x11, reinterpret_cast<LPARAM>(Root().c_str())), 1);
  EXPECT_EQ(SendMessageA(bare, THUMB_CTLM_REFRESH, 0, 0), 1);
  SendMessageA(bare, THUMB_CTLM_DESTROY, 0, 0);
  DestroyWindow(bare);
}
