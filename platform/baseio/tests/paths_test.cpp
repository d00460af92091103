/*
 * Checks the path helpers: splitting and joining, searching folder lists, normalising names,
 * making folders and finding the program's own folders. Input may use either separator, and
 * results are expected with '/'. The small wrappers turn the C buffers into strings so that tables
 * of cases can be compared directly. Several tests create real files and folders below the working
 * directory and leave them there, so the checks must also hold when these already exist.
 */
#include "baseio.h"
#include "pathlist.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

struct Split {
  std::string drive, folder, name, ext;
};

Split split(const char* path) {
  // Two characters for the drive and 255 for each other part, plus the terminator. The test of
  // long parts below relies on these sizes.
  char d[3], f[256], n[256], e[256];
  PANsplitpath(path, d, f, n, e);
  return {d, f, n, e};
}

std::string make(const char* d, const char* f, const char* n, const char* e) {
  char out[MAX_PATH];
  PANmakepath(out, d, f, n, e);
  return out;
}

void touch(const std::string& p) { std::ofstream(p) << "x"; }

TEST(Paths, SplitAndJoinRoundTripWithEitherSeparator) {
  struct Case {
    const char* path;
    Split parts;
    const char* joined;  // what PANmakepath makes of the parts
  };
  // The extension starts at the last dot after the last separator: file.tar.gz gives .gz,
  // folder.d/name has none, and .hidden is all extension with an empty name.
  const Case cases[] = {
      {"/home/u/a.dwg", {"", "/home/u/", "a", ".dwg"}, "/home/u/a.dwg"},
      {"dir\\sub\\file.tar.gz", {"", "dir/sub/", "file.tar", ".gz"}, "dir/sub/file.tar.gz"},
      {"C:\\fonts\\txt.shx", {"C:", "/fonts/", "txt", ".shx"}, "C:/fonts/txt.shx"},
      {"C:rel.txt", {"C:", "", "rel", ".txt"}, "C:rel.txt"},
      {"mixed/sep\\x", {"", "mixed/sep/", "x", ""}, "mixed/sep/x"},
      {"folder.d/name", {"", "folder.d/", "name", ""}, "folder.d/name"},
      {"/only/folder/", {"", "/only/folder/", "", ""}, "/only/folder/"},
      {".hidden", {"", "", "", ".hidden"}, ".hidden"},
      {"", {"", "", "", ""}, ""},
  };
  for (const Case& c : cases) {
    Split s = split(c.path);
    EXPECT_EQ(s.drive, c.parts.drive) << c.path;
    EXPECT_EQ(s.folder, c.parts.folder) << c.path;
    EXPECT_EQ(s.name, c.parts.name) << c.path;
    EXPECT_EQ(s.ext, c.parts.ext) << c.path;
    std::string joined = make(s.drive.c_str(), s.folder.c_str(), s.name.c_str(), s.ext.c_str());
    EXPECT_EQ(joined, c.joined) << c.path;
    Split again = split(joined.c_str());
    // Splitting the joined path again must lose nothing, so a second pass changes no part of
    // folder, name or extension.
    EXPECT_EQ(again.folder + again.name + again.ext, s.folder + s.name + s.ext);
  }
}

TEST(Paths, MakepathAddsSeparatorsAndLeavesOutMissingParts) {
  EXPECT_EQ(make(nullptr, "cat\\dir", "1abc", nullptr), "cat/dir/1abc");
  // The colon, slash and dot are added only where they are missing; the next case brings its own
  // slash and dot and gets no second one.
  EXPECT_EQ(make("D", "x", "y", "txt"), "D:x/y.txt");
  EXPECT_EQ(make(nullptr, "/f/", "*", ".smb"), "/f/*.smb");
  EXPECT_EQ(make(nullptr, nullptr, "name", nullptr), "name");
  std::string longName(400, 'n');
  // The eight bytes beyond MAX_PATH are filled with z, so a write just past the limit would show
  // at out[MAX_PATH]. The longest result is MAX_PATH - 1 characters and the terminator.
  char out[MAX_PATH + 8];
  memset(out, 'z', sizeof out);
  PANmakepath(out, nullptr, "/d", longName.c_str(), ".ext");
  EXPECT_EQ(strlen(out), MAX_PATH - 1u);  // cut to the buffer
  EXPECT_EQ(out[MAX_PATH], 'z');
}

TEST(Paths, SplitCutsLongPartsToTheirBuffers) {
  std::string p = "/" + std::string(300, 'f') + "/" + std::string(300, 'n') + ".e";
  Split s = split(p.c_str());
  EXPECT_EQ(s.folder.size(), 255u);
  EXPECT_EQ(s.name.size(), 255u);
  EXPECT_EQ(s.ext, ".e");
}

TEST(Paths, ExistenceSearchAndExtension) {
  fs::create_directories("search/one");
  fs::create_directories("search/two/sub");
  touch("search/two/a.dwg");
  touch("search/two/sub/b.dwg");
  // The result tells the kind apart: 1 for a file, 2 for a folder, 0 for nothing there or a null
  // path.
  EXPECT_EQ(direct_f("search/two/a.dwg"), 1);
  EXPECT_EQ(direct_f("search\\two\\a.dwg"), 1);
  EXPECT_EQ(direct_f("search/two"), 2);
  EXPECT_EQ(direct_f("search/none"), 0);
  EXPECT_EQ(direct_f(nullptr), 0);

  char found[MAX_PATH];
  // The path itself does not exist, so its bare name is tried in each folder of the list. The
  // blank after ';' is not part of the folder name.
  EXPECT_EQ(PANsearchpaths("C:\\old\\place\\a.dwg", "search/one; search\\two", found), 1);
  EXPECT_STREQ(found, "search/two/a.dwg");
  // A relative folder in the name is kept while searching: sub/b.dwg is found below search/two.
  EXPECT_EQ(PANsearchpaths("sub\\b.dwg", "search/one;search/two/", found), 1);
  EXPECT_STREQ(found, "search/two/sub/b.dwg");
  // A failed search empties the buffer, so the path of the previous hit does not remain in it.
  EXPECT_EQ(PANsearchpaths("c.dwg", "search/one;search/two", found), 0);
  EXPECT_STREQ(found, "");
  EXPECT_EQ(PANsearchpaths("two", "search", found), 0);  // folders do not count

  // Folder lists as the options pages store them: a folder holding ';' or
  // ',' is quoted and still searched whole; ',' separates like ';'.
  std::filesystem::create_directories("search/se;mi");
  std::filesystem::create_directories("search/com,ma");
  std::ofstream("search/se;mi/d.dwg") << "x";
  std::ofstream("search/com,ma/e.dwg") << "x";
  const std::string stored = PanJoinPathList({"search/one", "search/se;mi", "search/com,ma"});
  EXPECT_EQ(stored, "search/one;\"search/se;mi\";\"search/com,ma\";");
  EXPECT_EQ(PANsearchpaths("d.dwg", stored.c_str(), found), 1);
  EXPECT_STREQ(found, "search/se;mi/d.dwg");
  EXPECT_EQ(PANsearchpaths("e.dwg", stored.c_str(), found), 1);
  EXPECT_STREQ(found, "search/com,ma/e.dwg");
  EXPECT_EQ(PANsearchpaths("d.dwg", "search/one,search/se;mi", found), 0) << "unquoted, the folder is cut";
  EXPECT_EQ(PANsearchpaths("a.dwg", "search/one , search/two", found), 1);

  EXPECT_EQ(extension("HELP\\X.HLP", ".HLP"), 1);
  // The dot in the wanted extension is optional, but upper and lower case must agree. An empty one
  // matches a name without extension.
  EXPECT_EQ(extension("x.HLP", "HLP"), 1);
  EXPECT_EQ(extension("x.HLP", ".hlp"), 0);
  EXPECT_EQ(extension("x", ""), 1);
}

TEST(Paths, NormalisedNamesAndFolders) {
  char cwd[MAX_PATH];
  ASSERT_TRUE(getcwd(cwd, sizeof cwd));
  char out[MAX_PATH];
  // A relative name is put below the current folder, b and the ".." after it cancel out, and the
  // last separator is dropped: a/c remains.
  ASSERT_TRUE(PAN_GetNormalizedFName("a\\b\\..\\c\\.\\", out, MAX_PATH));
  EXPECT_EQ(std::string(out), std::string(cwd) + "/a/c");
  ASSERT_TRUE(PAN_GetNormalizedFName("/x//y/../z/", out, MAX_PATH));
  EXPECT_STREQ(out, "/x/z");
  EXPECT_EQ(PAN_GetNormalizedFName("/abc", out, 3), nullptr);  // does not fit

  // Missing parent folders are made along the way. A folder that already exists counts as success,
  // but a file of that name does not.
  EXPECT_EQ(PANmakedir("made\\deep/er"), 1);
  EXPECT_EQ(direct_f("made/deep/er"), 2);
  EXPECT_EQ(PANmakedir("made/deep/er"), 1);  // already there
  touch("made/file");
  EXPECT_EQ(PANmakedir("made/file"), 0);

  // The last part of the program path, nyxwin, gives way to the new name.
  EXPECT_STREQ(PANsubstitute_dir(out, "/opt/app/bin/nyxwin", "symbols"), "/opt/app/bin/symbols");
}

TEST(Paths, ProgramAndLibraryFolders) {
  char bin[MAX_PATH], lib[MAX_PATH], file[MAX_PATH];
  ASSERT_EQ(PANGetBinDir(bin), 1);
  ASSERT_EQ(PANGetLibDir(lib), 1);
  std::string b = bin, l = lib;
  ASSERT_EQ(b.back(), '/');
  EXPECT_TRUE(fs::exists(b + "baseio_tests"));
  EXPECT_TRUE(fs::exists(l + "libbaseio.so"));
  ASSERT_TRUE(PAN_GetModuleDirFile(file, "..\\docs\\en\\x.pdf"));
  // The library folder ends in '/', so the first parent_path only drops that slash and the second
  // goes up one level, as ".." does: /opt/app/lib/ leads to /opt/app/docs/en/x.pdf.
  EXPECT_EQ(std::string(file), (fs::path(l).parent_path().parent_path() / "docs/en/x.pdf").string());
  ASSERT_TRUE(PAN_GetModuleDirFile(file, "/abs/name.ini"));
  EXPECT_STREQ(file, "/abs/name.ini");
}

}  // namespace
