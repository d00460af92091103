/*
 * Runs the Win32 file, path, file time and folder watch calls on a POSIX system and checks that
 * they answer as Windows callers expect. Many tests set up files in a scratch folder through
 * std::filesystem, writeFile or POSIX calls, act through the Win32 call, then look at the disk by
 * the other route, so an error in the calls can't cancel itself out. Tables of cases pair an input
 * with the wanted result and often the wanted GetLastError code. Tests that change the
 * environment, the time zone or the working folder save the old value and put it back, because the
 * whole process shares it.
 */
#include <windows.h>
#include <win32/changenotify.h>

#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "sys_fixture.h"

namespace {

using nyxtest::readFile;
using nyxtest::writeFile;

// Adds nothing to the fixture; it gives these tests their suite name, and they use the scratch
// folder through dir and path().
class Files : public nyxtest::SysTest {};

// Collects the names a pattern finds, in the order the calls deliver them. The error is stored
// only when the search can't start; after a search that starts, the caller's variable keeps its
// old value.
std::vector<std::string> findAll(const std::string& pattern, DWORD* error = nullptr) {
  std::vector<std::string> names;
  WIN32_FIND_DATAA fd;
  HANDLE h = FindFirstFileA(pattern.c_str(), &fd);
  if (h == INVALID_HANDLE_VALUE) {
    if (error) *error = GetLastError();
    return names;
  }
  // FindFirstFileA has already filled in the first entry, so the body has to run once before
  // FindNextFileA is asked for another.
  do names.push_back(fd.cFileName);
  while (FindNextFileA(h, &fd));
  // The loop also ends when FindNextFileA fails for some other reason, so the code has to be the
  // one for a normal end. It is read before FindClose, which could replace it.
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NO_MORE_FILES));
  EXPECT_TRUE(FindClose(h));
  return names;
}

// The names mix upper and lower case, several dots, a leading dot and a folder, so that one
// listing can tell the matching rules apart.
TEST_F(Files, FindFirstFileMatchesWildcardsAsWindows) {
  for (const char* f : {"a.txt", "B.TXT", "readme", "data.tar.gz", "x1.dat", "x22.dat", ".hidden"})
    writeFile(path(f), "x");
  std::filesystem::create_directory(path("sub"));
  using V = std::vector<std::string>;
  // The wanted names are compared as a vector, so their order counts too: B.TXT stands between
  // a.txt and data.tar.gz, which a plain byte order would not give. "*.*" also finds names without
  // a dot, such as readme, while "*." finds just those plus the two folder entries. "x?.dat" takes
  // x1.dat but not x22.dat, since the question mark stands for one character there.
  struct Case {
    const char* pattern;
    V want;
  } cases[] = {
      {"*", {".", "..", ".hidden", "a.txt", "B.TXT", "data.tar.gz", "readme", "sub", "x1.dat", "x22.dat"}},
      {"*.*", {".", "..", ".hidden", "a.txt", "B.TXT", "data.tar.gz", "readme", "sub", "x1.dat", "x22.dat"}},
      {"*.TxT", {"a.txt", "B.TXT"}},
      {"*.", {".", "..", "readme", "sub"}},
      {"?.txt", {"a.txt", "B.TXT"}},
      {"x?.dat", {"x1.dat"}},
      {"x*.dat", {"x1.dat", "x22.dat"}},
      {"*.gz", {"data.tar.gz"}},
      {"README", {"readme"}},
      {"r*e", {"readme"}},
  };
  for (const Case& c : cases) EXPECT_EQ(findAll(dir + "/" + c.pattern), c.want) << c.pattern;
  // Backslashes separate folders here and ".." leads back out of sub, so the search ends up in the
  // scratch folder itself.
  EXPECT_EQ(findAll(dir + "\\sub\\..\\x?.dat"), V{"x1.dat"});

  DWORD err = 0;
  // The three failures differ in what is missing: no name matches in an existing folder, the
  // folder itself is absent, or the path ends in a slash and leaves no name to search for. The
  // last one counts as a file not found, not as a listing of the folder.
  EXPECT_TRUE(findAll(dir + "/nothing*", &err).empty());
  EXPECT_EQ(err, static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
  EXPECT_TRUE(findAll(dir + "/nodir/*", &err).empty());
  EXPECT_EQ(err, static_cast<DWORD>(ERROR_PATH_NOT_FOUND));
  EXPECT_TRUE(findAll(dir + "/", &err).empty());
  EXPECT_EQ(err, static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
}

// Checks one entry through FindFirstFileA, GetFileAttributesExA and GetFileAttributesA, which have
// to agree with the table and with one another.
TEST_F(Files, FindDataDescribesTheEntry) {
  writeFile(path("big.bin"), std::string(5000, 'z'));
  writeFile(path("ro.txt"), "r");
  ASSERT_TRUE(SetFileAttributesA(path("ro.txt").c_str(), FILE_ATTRIBUTE_READONLY));
  std::filesystem::create_directory(path("folder"));
  writeFile(path(".dot"), "");

  // The archive bit is expected on files and not on the folder, whose size reads 0. A leading dot
  // is what makes .dot hidden; no call sets that attribute.
  struct Case {
    const char* name;
    DWORD attributes;
    DWORD size;
  } cases[] = {
      {"big.bin", FILE_ATTRIBUTE_ARCHIVE, 5000},
      {"ro.txt", FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_READONLY, 1},
      {"folder", FILE_ATTRIBUTE_DIRECTORY, 0},
      {".dot", FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_HIDDEN, 0},
  };
  for (const Case& c : cases) {
    WIN32_FIND_DATAA fd;
    HANDLE h = FindFirstFileA(path(c.name).c_str(), &fd);
    ASSERT_NE(h, INVALID_HANDLE_VALUE) << c.name;
    // The search was given a full path, but the entry holds the bare name.
    EXPECT_STREQ(fd.cFileName, c.name);
    EXPECT_EQ(fd.dwFileAttributes, c.attributes) << c.name;
    EXPECT_EQ(fd.nFileSizeLow, c.size) << c.name;
    EXPECT_EQ(fd.nFileSizeHigh, 0u);
    WIN32_FILE_ATTRIBUTE_DATA ad;
    ASSERT_TRUE(GetFileAttributesExA(path(c.name).c_str(), GetFileExInfoStandard, &ad));
    EXPECT_EQ(ad.dwFileAttributes, c.attributes);
    // Equality to the tick means both calls must convert the file's time in the same way.
    EXPECT_EQ(CompareFileTime(&ad.ftLastWriteTime, &fd.ftLastWriteTime), 0);
    EXPECT_EQ(GetFileAttributesA(path(c.name).c_str()), c.attributes);
    FindClose(h);
  }
  struct stat st {};
  stat(path("big.bin").c_str(), &st);
  WIN32_FIND_DATAA fd;
  FindClose(FindFirstFileA(path("big.bin").c_str(), &fd));
  // A FILETIME is split into two 32-bit halves. The high half is widened before the shift, since
  // shifting a 32-bit value by 32 is undefined.
  ULONGLONG ticks = (static_cast<ULONGLONG>(fd.ftLastWriteTime.dwHighDateTime) << 32) | fd.ftLastWriteTime.dwLowDateTime;
  // Ticks are 100 ns long and count from 1601, so dividing by 10000000 gives seconds and
  // subtracting 11644473600 moves the start to 1970. For example, 116444736000000000 ticks come
  // out as 0. The division drops the fraction, which is why tv_sec alone is compared.
  EXPECT_EQ(ticks / 10000000ULL - 11644473600ULL, static_cast<ULONGLONG>(st.st_mtim.tv_sec));

  // A missing last name gives "file not found", whereas a missing folder on the way to it gives
  // "path not found".
  EXPECT_EQ(GetFileAttributesA(path("none").c_str()), INVALID_FILE_ATTRIBUTES);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
  EXPECT_EQ(GetFileAttributesA(path("none/x").c_str()), INVALID_FILE_ATTRIBUTES);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PATH_NOT_FOUND));
}

// With number 0 the call picks a free number and creates the file; with any other number it just
// builds the name.
TEST_F(Files, TempFileNamesAreUniqueAndCreated) {
  std::set<std::string> names;
  std::set<UINT> numbers;
  for (int i = 0; i < 64; ++i) {
    char name[MAX_PATH];
    UINT u = GetTempFileNameA(dir.c_str(), "nyxlong", 0, name);
    ASSERT_NE(u, 0u);
    char expected[32];
    // The prefix is cut to its first three characters, so "nyxlong" becomes "nyx". The number
    // follows in upper-case hex without padding: 0x2A would give /nyx2A.TMP.
    snprintf(expected, sizeof expected, "/nyx%X.TMP", u);
    EXPECT_EQ(std::string(name), dir + expected);
    EXPECT_TRUE(std::filesystem::exists(name));
    struct stat st {};
    // lstat doesn't follow links, so a link put in place of the file would fail the regular file
    // check.
    ASSERT_EQ(::lstat(name, &st), 0);
    EXPECT_TRUE(S_ISREG(st.st_mode));
    ASSERT_EQ(st.st_mode & 0777, 0600u) << "only the owner reads a temporary file";
    names.insert(name);
    numbers.insert(u);
  }
  // Sets drop duplicates, so 64 entries after 64 rounds prove that no name or number came twice.
  EXPECT_EQ(names.size(), 64u);
  EXPECT_EQ(numbers.size(), 64u);

  char name[MAX_PATH];
  // The folder's trailing backslash must not show up as a second separator in the result.
  EXPECT_EQ(GetTempFileNameA((dir + "\\").c_str(), "q", 0xABCD, name), 0xABCDu);
  EXPECT_EQ(std::string(name), dir + "/qABCD.TMP");
  EXPECT_FALSE(std::filesystem::exists(name));  // a given number creates nothing
  EXPECT_EQ(GetTempFileNameA(path("missing").c_str(), "q", 0, name), 0u);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_DIRECTORY));
}

TEST_F(Files, TempFileNamesRunOutWithAFailure) {
  // Every name of the prefix is taken (one of them by a link): no name and
  // no file, and the link is left alone.
  std::string full = path("full");
  std::filesystem::create_directory(full);
  // Numbers run from 1 to 0xFFFF. Zero is left out because it is the call's failure result and
  // could not stand for a file.
  for (UINT u = 1; u <= 0xFFFF; ++u) {
    char name[32];
    snprintf(name, sizeof name, "/q%X.TMP", u);
    if (u == 0x1234) {
      // The link's target doesn't exist, so creating a file through the link would make "target"
      // appear. The check further down relies on that.
      ASSERT_EQ(::symlink(path("target").c_str(), (full + name).c_str()), 0);
      continue;
    }
    int fd = ::open((full + name).c_str(), O_CREAT | O_WRONLY, 0600);
    ASSERT_GE(fd, 0);
    ::close(fd);
  }
  // The known text shows whether a failed call writes to the caller's buffer.
  char name[MAX_PATH] = "untouched";
  EXPECT_EQ(GetTempFileNameA(full.c_str(), "q", 0, name), 0u);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_EXISTS));
  EXPECT_STREQ(name, "untouched");
  EXPECT_FALSE(std::filesystem::exists(path("target")));
  // A freed name is found again.
  std::filesystem::remove(full + "/q2A.TMP");
  // With one free number among 65535, the search has to reach it wherever it starts.
  EXPECT_EQ(GetTempFileNameA(full.c_str(), "q", 0, name), 0x2Au);
  EXPECT_EQ(std::string(name), full + "/q2A.TMP");
}

// Without TMPDIR the folder is named after the effective user id, for example /tmp/nyx-1000-temp/
// for id 1000, and GetTempPathA has to leave it existing on return.
TEST_F(Files, TheTemporaryFolderIsTheUsersOwn) {
  // The value is copied into a string because the pointer from getenv may no longer be valid once
  // the environment changes.
  std::string old = getenv("TMPDIR") ? getenv("TMPDIR") : "";
  unsetenv("TMPDIR");
  char buf[MAX_PATH];
  DWORD n = GetTempPathA(sizeof buf, buf);
  // Restored before the first assertion, since a failed ASSERT leaves the test at once and later
  // tests would run without the variable.
  if (!old.empty()) setenv("TMPDIR", old.c_str(), 1);
  ASSERT_GT(n, 0u);
  std::string folder(buf, n);
  EXPECT_EQ(folder, "/tmp/nyx-" + std::to_string(geteuid()) + "-temp/");
  struct stat st {};
  ASSERT_EQ(::lstat(folder.c_str(), &st), 0);
  EXPECT_TRUE(S_ISDIR(st.st_mode));
  EXPECT_EQ(st.st_uid, geteuid());
  EXPECT_EQ(st.st_mode & 0777, 0700u) << "a shared /tmp is no place for them";
}

TEST_F(Files, TempPathEndsWithASlash) {
  std::string old = getenv("TMPDIR") ? getenv("TMPDIR") : "";
  setenv("TMPDIR", dir.c_str(), 1);
  char buf[MAX_PATH];
  // A buffer too small gives the size needed, including the terminator: the folder, the added
  // slash and the null make size + 2. On success the terminator isn't counted, hence size + 1 on
  // the next line.
  EXPECT_EQ(GetTempPathA(0, nullptr), dir.size() + 2);
  EXPECT_EQ(GetTempPathA(sizeof buf, buf), dir.size() + 1);
  EXPECT_EQ(std::string(buf), dir + "/");
  if (old.empty())
    unsetenv("TMPDIR");
  else
    setenv("TMPDIR", old.c_str(), 1);
}

TEST_F(Files, CreateFileDispositions) {
  std::string existing = path("existing.txt");
  writeFile(existing, "0123456789");
  // A row gives the disposition, whether the open succeeds, the last error and the content left
  // behind. OPEN_ALWAYS and CREATE_ALWAYS succeed on an existing file and still report
  // ERROR_ALREADY_EXISTS, which is how a caller learns that the file was there before.
  struct Case {
    const char* name;
    DWORD disposition;
    bool opens;
    DWORD error;
    const char* contentAfter;  // null: file absent afterwards
  } cases[] = {
      {"existing.txt", CREATE_NEW, false, ERROR_FILE_EXISTS, "0123456789"},
      {"new1.txt", CREATE_NEW, true, ERROR_SUCCESS, ""},
      {"existing.txt", OPEN_EXISTING, true, ERROR_SUCCESS, "0123456789"},
      {"absent.txt", OPEN_EXISTING, false, ERROR_FILE_NOT_FOUND, nullptr},
      {"existing.txt", OPEN_ALWAYS, true, ERROR_ALREADY_EXISTS, "0123456789"},
      {"new2.txt", OPEN_ALWAYS, true, ERROR_SUCCESS, ""},
      {"existing.txt", CREATE_ALWAYS, true, ERROR_ALREADY_EXISTS, ""},
      {"absent.txt", TRUNCATE_EXISTING, false, ERROR_FILE_NOT_FOUND, nullptr},
      {"nodir/x.txt", CREATE_ALWAYS, false, ERROR_PATH_NOT_FOUND, nullptr},
  };
  for (const Case& c : cases) {
    // CREATE_ALWAYS empties the file, so its text is put back before each row to keep the rows
    // independent of their order.
    writeFile(existing, "0123456789");
    HANDLE h = CreateFileA(path(c.name).c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, c.disposition,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
    EXPECT_EQ(h != INVALID_HANDLE_VALUE, c.opens) << c.name << " " << c.disposition;
    // Checked after successful opens too, so success has to set the code to ERROR_SUCCESS and not
    // leave the previous row's error standing.
    EXPECT_EQ(GetLastError(), c.error) << c.name << " " << c.disposition;
    if (h != INVALID_HANDLE_VALUE) EXPECT_TRUE(CloseHandle(h));
    if (c.contentAfter)
      EXPECT_EQ(readFile(path(c.name)), c.contentAfter) << c.name << " " << c.disposition;
    else
      EXPECT_FALSE(std::filesystem::exists(path(c.name)));
  }
}

TEST_F(Files, ReadWriteSeekAndSize) {
  HANDLE h = CreateFileA(path("rw.bin").c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  DWORD n = 0;
  ASSERT_TRUE(WriteFile(h, "hello world", 11, &n, nullptr));
  EXPECT_EQ(n, 11u);
  // Five bytes back from the end of 11 is position 6, where "world" starts.
  EXPECT_EQ(SetFilePointer(h, -5, nullptr, FILE_END), 6u);
  char buf[16] = {};
  ASSERT_TRUE(ReadFile(h, buf, sizeof buf, &n, nullptr));
  EXPECT_EQ(std::string(buf, n), "world");
  ASSERT_TRUE(ReadFile(h, buf, sizeof buf, &n, nullptr));  // end of file: success, nothing read
  EXPECT_EQ(n, 0u);

  // The position is 11 here, so moving back 20 would land at -9. INVALID_SET_FILE_POINTER can also
  // be the low half of a valid position, which is why the error code is checked with it.
  EXPECT_EQ(SetFilePointer(h, -20, nullptr, FILE_CURRENT), INVALID_SET_FILE_POINTER);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NEGATIVE_SEEK));

  // The distance is the 64-bit value made of high and low halves, and the new high half comes back
  // through the same variable.
  LONG high = 1;  // 4 GiB + 2: a sparse tail
  EXPECT_EQ(SetFilePointer(h, 2, &high, FILE_BEGIN), 2u);
  EXPECT_EQ(high, 1);
  ASSERT_TRUE(WriteFile(h, "!", 1, &n, nullptr));
  DWORD sizeHigh = 0;
  // One byte written at 4 GiB + 2 makes the size 4 GiB + 3, reported as low half 3 and high half
  // 1.
  EXPECT_EQ(GetFileSize(h, &sizeHigh), 3u);
  EXPECT_EQ(sizeHigh, 1u);
  EXPECT_EQ(SetFilePointer(h, 5, nullptr, FILE_BEGIN), 5u);
  // The file is cut at the current position, 5, which leaves "hello" for the content check after
  // closing.
  ASSERT_TRUE(SetEndOfFile(h));
  EXPECT_EQ(GetFileSize(h, nullptr), 5u);

  // The time must come back exactly; keeping it in whole milliseconds would already lose its last
  // digits.
  FILETIME when{0x12345678, 0x01D00000}, back{};
  ASSERT_TRUE(SetFileTime(h, nullptr, nullptr, &when));
  ASSERT_TRUE(GetFileTime(h, nullptr, nullptr, &back));
  EXPECT_EQ(CompareFileTime(&when, &back), 0);
  ASSERT_TRUE(FlushFileBuffers(h));
  EXPECT_TRUE(CloseHandle(h));
  // A closed handle has to be recognised as invalid, both by a second close and by a read.
  EXPECT_FALSE(CloseHandle(h));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
  EXPECT_FALSE(ReadFile(h, buf, 1, &n, nullptr));
  EXPECT_EQ(readFile(path("rw.bin")), "hello");

  h = CreateFileA(path("gone.tmp").c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_FLAG_DELETE_ON_CLOSE, nullptr);
  EXPECT_TRUE(std::filesystem::exists(path("gone.tmp")));
  CloseHandle(h);
  EXPECT_FALSE(std::filesystem::exists(path("gone.tmp")));
}

// Tries to delete, overwrite by copy, replace by move and open for writing. The content check
// afterwards also catches a call that reports failure but has already changed the file.
TEST_F(Files, ReadOnlyFilesResistChange) {
  std::string ro = path("ro.txt");
  writeFile(ro, "keep");
  ASSERT_TRUE(SetFileAttributesA(ro.c_str(), FILE_ATTRIBUTE_READONLY));
  writeFile(path("other.txt"), "other");
  EXPECT_FALSE(DeleteFileA(ro.c_str()));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
  EXPECT_FALSE(CopyFileA(path("other.txt").c_str(), ro.c_str(), FALSE));
  EXPECT_FALSE(MoveFileExA(path("other.txt").c_str(), ro.c_str(), MOVEFILE_REPLACE_EXISTING));
  EXPECT_EQ(CreateFileA(ro.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr), INVALID_HANDLE_VALUE);
  EXPECT_EQ(readFile(ro), "keep");
  // Setting the normal attribute clears the read-only one, and the same delete then succeeds.
  ASSERT_TRUE(SetFileAttributesA(ro.c_str(), FILE_ATTRIBUTE_NORMAL));
  EXPECT_TRUE(DeleteFileA(ro.c_str()));
}

TEST_F(Files, CopyMoveDeleteAndFolders) {
  std::string a = path("a.txt"), b = path("b.txt"), c = path("c.txt");
  writeFile(a, "alpha");
  writeFile(b, "beta");
  // A write time far in the past can't be mistaken for the moment of the copy.
  struct timespec old[2] = {{1000000000, 0}, {1000000000, 0}};
  utimensat(AT_FDCWD, a.c_str(), old, 0);

  // TRUE asks the copy to fail if the target exists. Copy and move name that condition
  // differently: ERROR_FILE_EXISTS here, ERROR_ALREADY_EXISTS from MoveFileA below.
  EXPECT_FALSE(CopyFileA(a.c_str(), b.c_str(), TRUE));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_EXISTS));
  ASSERT_TRUE(CopyFileA(a.c_str(), b.c_str(), FALSE));
  EXPECT_EQ(readFile(b), "alpha");
  struct stat st {};
  stat(b.c_str(), &st);
  EXPECT_EQ(st.st_mtim.tv_sec, 1000000000);  // the write time goes along
  EXPECT_FALSE(CopyFileA(path("none").c_str(), c.c_str(), FALSE));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));

  EXPECT_FALSE(MoveFileA(a.c_str(), b.c_str()));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ALREADY_EXISTS));
  ASSERT_TRUE(MoveFileA(a.c_str(), c.c_str()));
  EXPECT_FALSE(std::filesystem::exists(a));
  writeFile(a, "again");
  ASSERT_TRUE(MoveFileExA(a.c_str(), c.c_str(), MOVEFILE_REPLACE_EXISTING));
  EXPECT_EQ(readFile(c), "again");

  EXPECT_TRUE(DeleteFileA(c.c_str()));
  EXPECT_FALSE(DeleteFileA(c.c_str()));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));

  std::string d = path("d");
  ASSERT_TRUE(CreateDirectoryA(d.c_str(), nullptr));
  EXPECT_FALSE(CreateDirectoryA(d.c_str(), nullptr));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ALREADY_EXISTS));
  EXPECT_FALSE(CreateDirectoryA(path("x/y").c_str(), nullptr));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PATH_NOT_FOUND));
  EXPECT_FALSE(DeleteFileA(d.c_str()));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
  writeFile(d + "/inner", "");
  EXPECT_FALSE(RemoveDirectoryA(d.c_str()));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_DIR_NOT_EMPTY));
  // Moving the inner file out empties the folder, so the removal refused a moment ago can now
  // succeed.
  ASSERT_TRUE(MoveFileA((d + "\\inner").c_str(), path("inner").c_str()));
  EXPECT_TRUE(RemoveDirectoryA(d.c_str()));
}

TEST_F(Files, PathsResolveAgainstTheCurrentFolder) {
  char saved[PATH_MAX];
  ASSERT_NE(getcwd(saved, sizeof saved), nullptr);
  ASSERT_TRUE(SetCurrentDirectoryA((dir + "\\").c_str()));
  char buf[MAX_PATH];
  EXPECT_EQ(GetCurrentDirectoryA(sizeof buf, buf), dir.size());
  EXPECT_EQ(std::string(buf), dir);
  // Three bytes are too few, so the result is the size needed with the terminator, one more than
  // the length returned on success.
  EXPECT_EQ(GetCurrentDirectoryA(3, buf), dir.size() + 1);

  // The rows cover a relative name, "." and ".." steps, a drive letter that is dropped, doubled
  // separators that are merged, and ".." steps that stop at the root. A path ending in a slash
  // keeps it and has no file part, so the pointer has to become null.
  struct Case {
    const char* in;
    std::string want;
    const char* filePart;
  } cases[] = {
      {"x.txt", dir + "/x.txt", "x.txt"},
      {"..\\sib\\.\\y.dwg", std::filesystem::path(dir).parent_path().string() + "/sib/y.dwg", "y.dwg"},
      {"C:\\abs\\\\z", "/abs/z", "z"},
      {"/a/b/../../..", "/", nullptr},
      {"sub/", dir + "/sub/", nullptr},
  };
  for (const Case& c : cases) {
    // Starts out non-null, so a null afterwards proves that the call stored it.
    char* part = buf;
    DWORD n = GetFullPathNameA(c.in, sizeof buf, buf, &part);
    EXPECT_EQ(std::string(buf), c.want) << c.in;
    EXPECT_EQ(n, c.want.size());
    if (c.filePart)
      EXPECT_STREQ(part, c.filePart) << c.in;
    else
      EXPECT_EQ(part, nullptr) << c.in;
  }
  // The folder, "/x.txt" with its 6 characters and the terminator make size + 7.
  EXPECT_EQ(GetFullPathNameA("x.txt", 4, buf, nullptr), dir.size() + 7);

  writeFile(path("Long File Name.document"), "");
  // The long name comes back unshortened: a slash and 23 characters after the folder. A file that
  // doesn't exist gives 0.
  EXPECT_EQ(GetShortPathNameA((dir + "\\Long File Name.document").c_str(), buf, sizeof buf),
            dir.size() + 24);
  EXPECT_EQ(std::string(buf), dir + "/Long File Name.document");
  EXPECT_EQ(GetShortPathNameA(path("absent").c_str(), buf, sizeof buf), 0u);
  EXPECT_FALSE(SetCurrentDirectoryA(path("absent").c_str()));
  ASSERT_EQ(chdir(saved), 0);
}

// Converts there and back. Fields run year, month, day of week, day, so {1970, 1, 4, 1} is
// Thursday, 1 January 1970.
TEST(FileTimes, SystemTimeConversions) {
  struct Case {
    SYSTEMTIME st;
    ULONGLONG ticks;
  } cases[] = {
      {{1601, 1, 1, 1, 0, 0, 0, 0}, 0},
      {{1970, 1, 4, 1, 0, 0, 0, 0}, 116444736000000000ULL},
      {{2000, 2, 2, 29, 12, 34, 56, 789}, 125963012967890000ULL},
      {{2024, 12, 2, 31, 23, 59, 59, 999}, 133801631999990000ULL},
  };
  for (const Case& c : cases) {
    FILETIME ft{};
    ASSERT_TRUE(SystemTimeToFileTime(&c.st, &ft));
    EXPECT_EQ((static_cast<ULONGLONG>(ft.dwHighDateTime) << 32) | ft.dwLowDateTime, c.ticks) << c.st.wYear;
    SYSTEMTIME back{};
    ASSERT_TRUE(FileTimeToSystemTime(&ft, &back));
    // Eight 16-bit fields leave no padding, so a byte comparison is sound; it also covers the day
    // of week worked out on the way back.
    EXPECT_EQ(0, memcmp(&back, &c.st, sizeof back)) << c.st.wYear;
  }
  // One field is out of range in each entry: 29 February in a common year, month 13, hour 24, a
  // year before 1601 and 1000 milliseconds.
  SYSTEMTIME bad[] = {{2023, 2, 0, 29, 0, 0, 0, 0}, {2023, 13, 0, 1, 0, 0, 0, 0}, {2023, 1, 0, 1, 24, 0, 0, 0},
                      {1600, 12, 0, 31, 0, 0, 0, 0}, {2023, 1, 0, 1, 0, 0, 0, 1000}};
  for (const SYSTEMTIME& s : bad) {
    FILETIME ft;
    EXPECT_FALSE(SystemTimeToFileTime(&s, &ft)) << s.wYear << "-" << s.wMonth << "-" << s.wDay;
  }
}

TEST(FileTimes, LocalTimeUsesTheZoneOffset) {
  std::string old = getenv("TZ") ? getenv("TZ") : "";
  bool had = getenv("TZ") != nullptr;
  // In a TZ string the sign counts westwards, so -2 means two hours ahead of UTC.
  setenv("TZ", "XYZ-2", 1);  // two hours east of UTC, no daylight saving
  tzset();
  FILETIME utc{0, 0x01D00000}, local{}, again{};
  ASSERT_TRUE(FileTimeToLocalFileTime(&utc, &local));
  ULONGLONG a = (static_cast<ULONGLONG>(utc.dwHighDateTime) << 32) | utc.dwLowDateTime;
  ULONGLONG b = (static_cast<ULONGLONG>(local.dwHighDateTime) << 32) | local.dwLowDateTime;
  EXPECT_EQ(b - a, 2ULL * 3600 * 10000000);
  ASSERT_TRUE(LocalFileTimeToFileTime(&local, &again));
  EXPECT_EQ(CompareFileTime(&again, &utc), 0);

  SYSTEMTIME sys, loc;
  GetSystemTime(&sys);
  GetLocalTime(&loc);
  // Adding 24 before the remainder handles midnight: 23 UTC and 1 local give (1 - 23 + 24) % 24 =
  // 2. The clock is read twice, so an hour may begin in between; 9:59 UTC followed by 12:00 local
  // gives 3, accepted because the local minute is then the smaller one.
  int diff = (loc.wHour - sys.wHour + 24) % 24;
  EXPECT_TRUE(diff == 2 || (diff == 3 && loc.wMinute < sys.wMinute)) << diff;
  if (had)
    setenv("TZ", old.c_str(), 1);
  else
    unsetenv("TZ");
  tzset();
}

// A name watch fires for files and folders made, removed or renamed, not
// for writes; it stays signalled until re-armed; a pattern is refused.
TEST_F(Files, ChangeNotificationSeesNamesNotWrites) {
  writeFile(path("old.txt"), "a");
  HANDLE h = FindFirstChangeNotificationA(dir.c_str(), FALSE,
                                          FILE_NOTIFY_CHANGE_FILE_NAME | FILE_NOTIFY_CHANGE_DIR_NAME);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  EXPECT_EQ(WaitForSingleObject(h, 0), DWORD(WAIT_TIMEOUT));
  writeFile(path("old.txt"), "changed contents");
  // Waits a little instead of polling, so that an event arriving late would still be caught.
  EXPECT_EQ(WaitForSingleObject(h, 150), DWORD(WAIT_TIMEOUT)) << "a write is no name change";
  writeFile(path("new.txt"), "b");
  EXPECT_EQ(WaitForSingleObject(h, 1000), DWORD(WAIT_OBJECT_0));
  EXPECT_EQ(WaitForSingleObject(h, 0), DWORD(WAIT_OBJECT_0)) << "signalled until re-armed";
  // Re-arming uses up the change already reported, so the next wait finds nothing until another
  // name changes.
  ASSERT_TRUE(FindNextChangeNotification(h));
  EXPECT_EQ(WaitForSingleObject(h, 0), DWORD(WAIT_TIMEOUT));
  ASSERT_TRUE(CreateDirectoryA(path("sub").c_str(), nullptr));
  EXPECT_EQ(WaitForSingleObject(h, 1000), DWORD(WAIT_OBJECT_0));
  EXPECT_TRUE(FindCloseChangeNotification(h));
  EXPECT_FALSE(FindNextChangeNotification(h));

  HANDLE writes = FindFirstChangeNotificationA((dir + "\\").c_str(), FALSE, FILE_NOTIFY_CHANGE_LAST_WRITE);
  ASSERT_NE(writes, INVALID_HANDLE_VALUE);
  writeFile(path("old.txt"), "again");
  EXPECT_EQ(WaitForSingleObject(writes, 1000), DWORD(WAIT_OBJECT_0));
  FindCloseChangeNotification(writes);

  // The watch takes an existing folder; neither a wildcard nor a plain file will do.
  EXPECT_EQ(FindFirstChangeNotificationA((dir + "/*.txt").c_str(), FALSE, FILE_NOTIFY_CHANGE_FILE_NAME),
            INVALID_HANDLE_VALUE);
  EXPECT_EQ(FindFirstChangeNotificationA(path("old.txt").c_str(), FALSE, FILE_NOTIFY_CHANGE_FILE_NAME),
            INVALID_HANDLE_VALUE);
}

}  // namespace

namespace {

// A backslash is a character of a file name: a name that exists as written
// is that file; only a name that does not is read with '\' as a folder
// separator (paths from settings and documents made on Windows).
TEST_F(Files, BackslashNamesOpenAsWrittenWhenTheyExist) {
  std::filesystem::create_directories(dir + "/sub");
  writeFile(dir + "/back\\slash.dat", "as written");
  writeFile(dir + "/sub/name.dat", "in a folder");
  struct Case {
    std::string name, content;
  };
  // The first name exists with its backslash, while the other two exist only once backslashes are
  // read as separators, alone or mixed with slashes.
  for (const Case& c : {Case{dir + "/back\\slash.dat", "as written"}, Case{dir + "\\sub\\name.dat", "in a folder"},
                        Case{dir + "/sub\\name.dat", "in a folder"}}) {
    SCOPED_TRACE(c.name);
    EXPECT_NE(GetFileAttributesA(c.name.c_str()), INVALID_FILE_ATTRIBUTES);
    HANDLE h = CreateFileA(c.name.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    char buffer[32] = {};
    DWORD got = 0;
    EXPECT_TRUE(ReadFile(h, buffer, sizeof buffer - 1, &got, nullptr));
    EXPECT_EQ(std::string(buffer, got), c.content);
    CloseHandle(h);
    // Guards the first name: turning its backslash into a slash would point to a folder "back"
    // that doesn't exist.
    EXPECT_EQ(NyxLocalPath(c.name.c_str()).find("back/slash"), std::string::npos);
  }
  // A name that is not there reads its backslashes as separators.
  EXPECT_EQ(NyxLocalPath((dir + "\\nothing\\here.dat").c_str()), dir + "/nothing/here.dat");
  EXPECT_EQ(GetFileAttributesA((dir + "/back\\missing.dat").c_str()), INVALID_FILE_ATTRIBUTES);
}

}  // namespace
