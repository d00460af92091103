// File mappings: named shared memory (sharing, lifetime with its last user,
// the private runtime folder) and mappings of open files.
#include <windows.h>

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>

#include "ipc_fixture.h"

namespace {

using MapTest = nyxtest::RuntimeTest;

// A size of 0 maps everything up to the end of the mapping. A failed view comes back as null, and
// the caller has to unmap the result.
DWORD* mapWords(HANDLE h) { return static_cast<DWORD*>(MapViewOfFile(h, FILE_MAP_ALL_ACCESS, 0, 0, 0)); }

TEST_F(MapTest, HandlesOfOneNameShareMemoryUntilTheLastGoes) {
  // INVALID_HANDLE_VALUE asks for shared memory with no file behind it; 8 bytes hold the two
  // DWORDs used below.
  HANDLE a = CreateFileMappingA(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, 8, "Shared");
  ASSERT_NE(a, nullptr);
  // Creating succeeds either way, so the last error is what tells a new mapping from one that
  // already existed under that name.
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_SUCCESS);
  DWORD* va = mapWords(a);
  ASSERT_NE(va, nullptr);
  EXPECT_EQ(va[0], 0u);
  va[0] = 1;
  va[1] = 7;

  HANDLE b = CreateFileMappingA(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, 8, "Shared");
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_ALREADY_EXISTS);
  HANDLE c = OpenFileMappingA(FILE_MAP_READ, FALSE, "Shared");
  ASSERT_NE(c, nullptr);
  DWORD* vc = static_cast<DWORD*>(MapViewOfFile(c, FILE_MAP_READ, 0, 0, 8));
  ASSERT_NE(vc, nullptr);
  EXPECT_EQ(vc[0], 1u);
  EXPECT_EQ(vc[1], 7u);
  // The access asked for when the handle was opened limits its views, although the mapping itself
  // is writable.
  EXPECT_EQ(MapViewOfFile(c, FILE_MAP_WRITE, 0, 0, 8), nullptr) << "opened for reading only";

  // A view keeps the mapping alive after its handles are closed.
  EXPECT_TRUE(CloseHandle(a));
  EXPECT_TRUE(CloseHandle(b));
  EXPECT_TRUE(CloseHandle(c));
  EXPECT_TRUE(UnmapViewOfFile(vc));
  // At this point va is the only hold left, and the name can still be opened. This handle is
  // closed again so that unmapping va really is the last release.
  HANDLE d = OpenFileMappingA(FILE_MAP_READ, FALSE, "Shared");
  ASSERT_NE(d, nullptr);
  CloseHandle(d);

  EXPECT_TRUE(UnmapViewOfFile(va));
  // The address is no longer a view, so unmapping it a second time has to fail.
  EXPECT_FALSE(UnmapViewOfFile(va));
  EXPECT_EQ(OpenFileMappingA(FILE_MAP_READ, FALSE, "Shared"), nullptr);
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_FILE_NOT_FOUND);

  HANDLE e = CreateFileMappingA(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, 8, "Shared");
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_SUCCESS);
  DWORD* ve = mapWords(e);
  ASSERT_NE(ve, nullptr);
  EXPECT_EQ(ve[0], 0u) << "a new life starts from zeroed memory";
  UnmapViewOfFile(ve);
  CloseHandle(e);
}

TEST_F(MapTest, AProcessThatEndsReleasesItsHold) {
  // The child reports over ready that its view exists, then waits on release, so the parent can
  // look at the mapping while the child still holds it.
  int ready[2], release[2];
  ASSERT_EQ(pipe(ready), 0);
  ASSERT_EQ(pipe(release), 0);
  pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    HANDLE h = CreateFileMappingA(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, 8, "Held");
    DWORD* v = h ? mapWords(h) : nullptr;
    if (v) v[0] = 42;
    // A failed setup sends 0, so the parent's assertion fails with a clear cause.
    char b = v ? 1 : 0;
    (void)!write(ready[1], &b, 1);
    (void)!read(release[0], &b, 1);
    // _exit skips exit handlers and destructors, so nothing in the child gets a chance to release
    // the mapping in an orderly way.
    _exit(0);  // without closing anything
  }
  char b = 0;
  ASSERT_EQ(read(ready[0], &b, 1), 1);
  ASSERT_EQ(b, 1);

  HANDLE h = OpenFileMappingA(FILE_MAP_ALL_ACCESS, FALSE, "Held");
  ASSERT_NE(h, nullptr);
  DWORD* v = mapWords(h);
  ASSERT_NE(v, nullptr);
  EXPECT_EQ(v[0], 42u);
  UnmapViewOfFile(v);
  // The parent gives up its own hold first, which leaves the child as the last user.
  CloseHandle(h);

  (void)!write(release[1], &b, 1);
  int status = 0;
  // The name may be checked only after the child has ended; without the wait, the result would
  // depend on timing.
  waitpid(pid, &status, 0);
  EXPECT_EQ(OpenFileMappingA(FILE_MAP_READ, FALSE, "Held"), nullptr);
  h = CreateFileMappingA(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, 8, "Held");
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_SUCCESS);
  v = mapWords(h);
  EXPECT_EQ(v[0], 0u);
  UnmapViewOfFile(v);
  CloseHandle(h);
  for (int fd : {ready[0], ready[1], release[0], release[1]}) close(fd);
}

TEST_F(MapTest, UnnamedMappingsAndBadRequests) {
  HANDLE h = CreateFileMappingA(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, 4096, nullptr);
  ASSERT_NE(h, nullptr);
  // Two views of one mapping, the second just 16 bytes long: text written through p has to show
  // through q.
  char* p = static_cast<char*>(MapViewOfFile(h, FILE_MAP_WRITE, 0, 0, 0));
  char* q = static_cast<char*>(MapViewOfFile(h, FILE_MAP_READ, 0, 0, 16));
  ASSERT_TRUE(p && q);
  strcpy(p, "seen");
  EXPECT_STREQ(q, "seen");
  // Offset 4096 is the first byte after a mapping of 4096 bytes, so nothing is left to map.
  EXPECT_EQ(MapViewOfFile(h, FILE_MAP_READ, 0, 4096, 0), nullptr) << "past the end";
  EXPECT_EQ(MapViewOfFile(h, FILE_MAP_READ, 0, 0, 8192), nullptr) << "longer than the mapping";
  UnmapViewOfFile(p);
  UnmapViewOfFile(q);
  CloseHandle(h);
  // Without a file there is no length to take over, so size 0 is refused.
  EXPECT_EQ(CreateFileMappingA(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, 0, "Empty"), nullptr);
  EXPECT_EQ(MapViewOfFile(nullptr, FILE_MAP_READ, 0, 0, 0), nullptr);
}

TEST_F(MapTest, MappingsOfOpenFilesShowAndChangeTheFile) {
  const std::string path = runtime + "/data.bin";
  { std::ofstream(path, std::ios::binary) << "file bytes"; }
  auto openFile = [&](DWORD access) {
    return CreateFileA(path.c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
  };
  HANDLE reader = openFile(GENERIC_READ);
  ASSERT_NE(reader, INVALID_HANDLE_VALUE);
  // Size 0 means the file's present length. The handle can't write, so a writable mapping is
  // refused.
  EXPECT_EQ(CreateFileMappingA(reader, nullptr, PAGE_READWRITE, 0, 0, nullptr), nullptr) << "read-only handle";
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_ACCESS_DENIED);
  // The file holds 10 bytes; a mapping of 64 would have to lengthen it, which a read-only one
  // can't do.
  EXPECT_EQ(CreateFileMappingA(reader, nullptr, PAGE_READONLY, 0, 64, nullptr), nullptr) << "cannot grow";
  HANDLE whole = CreateFileMappingA(reader, nullptr, PAGE_READONLY, 0, 0, nullptr);
  ASSERT_NE(whole, nullptr);
  CloseHandle(reader);  // the mapping keeps the file
  const char* view = static_cast<const char*>(MapViewOfFile(whole, FILE_MAP_READ, 0, 0, 0));
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(std::string(view, 10), "file bytes");
  EXPECT_EQ(MapViewOfFile(whole, FILE_MAP_WRITE, 0, 0, 0), nullptr);

  HANDLE writer = openFile(GENERIC_READ | GENERIC_WRITE);
  // A writable mapping larger than the file extends it, here from 10 to 4096 bytes, before any
  // view exists.
  HANDLE grown = CreateFileMappingA(writer, nullptr, PAGE_READWRITE, 0, 4096, nullptr);
  ASSERT_NE(grown, nullptr);
  EXPECT_EQ(std::filesystem::file_size(path), 4096u);
  char* out = static_cast<char*>(MapViewOfFile(grown, FILE_MAP_WRITE, 0, 0, 0));
  ASSERT_NE(out, nullptr);
  memcpy(out, "FILE", 4);
  // The older view was made through another handle and mapping, yet it shows the change at once.
  EXPECT_EQ(std::string(view, 10), "FILE bytes") << "one file under both views";
  UnmapViewOfFile(out);
  UnmapViewOfFile(view);
  CloseHandle(grown);
  CloseHandle(whole);
  CloseHandle(writer);
  std::ifstream back(path, std::ios::binary);
  std::string head(10, 0);
  back.read(head.data(), 10);
  EXPECT_EQ(head, "FILE bytes");

  { std::ofstream(path, std::ios::trunc); }
  HANDLE empty = openFile(GENERIC_READ);
  // The file has just been emptied, so its length gives a mapping of no bytes, which has its own
  // error code.
  EXPECT_EQ(CreateFileMappingA(empty, nullptr, PAGE_READONLY, 0, 0, nullptr), nullptr);
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_FILE_INVALID);
  CloseHandle(empty);
}

// Objects another user planted while the folder was open are removed before
// anything uses the folder (ours stay); one that cannot be removed, a folder
// of theirs holding something, refuses the whole folder.
TEST_F(MapTest, ARuntimeFolderKeepsNoObjectOfAnotherUser) {
  if (geteuid() != 0) GTEST_SKIP() << "objects of another user need the tests to run as root";
  std::string open = runtime + "/shared";
  ASSERT_EQ(mkdir(open.c_str(), 0777), 0);
  // mkdir applies the umask to its mode, so chmod is needed to open the folder to everyone.
  ASSERT_EQ(chmod(open.c_str(), 0777), 0);
  const std::string ours = open + "/ours", map = open + "/instances", guard = open + "/instances.lock",
                    sock = open + "/dde.NYXWIN", link = open + "/peer.1";
  for (const std::string& f : {ours, map, guard}) std::ofstream(f) << "an instance runs";
  int fd = socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  std::strncpy(addr.sun_path, sock.c_str(), sizeof addr.sun_path - 1);
  // Binding creates the socket's entry in the folder, an object that is neither a file, a folder
  // nor a link.
  ASSERT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
  ASSERT_EQ(symlink("/etc/passwd", link.c_str()), 0);
  for (const std::string& f : {map, guard, sock}) ASSERT_EQ(chown(f.c_str(), 65534, 65534), 0);
  // lchown changes the link itself; chown would follow it and, run as root, change the owner of
  // the system file it points to.
  ASSERT_EQ(lchown(link.c_str(), 65534, 65534), 0);
  setenv("NYX_RUNTIME_DIR", open.c_str(), 1);
  char buf[MAX_PATH];
  EXPECT_EQ(NyxGetRuntimeDirectory(buf, sizeof buf), open.size());
  struct stat st;
  // lstat looks at the entry itself. With stat, a leftover link could be judged by its target
  // instead.
  for (const std::string& f : {map, guard, sock, link}) EXPECT_NE(lstat(f.c_str(), &st), 0) << f << " is still there";
  EXPECT_EQ(lstat(ours.c_str(), &st), 0);
  close(fd);

  const std::string theirs = open + "/theirs";
  ASSERT_EQ(mkdir(theirs.c_str(), 0700), 0);
  std::ofstream(theirs + "/inside") << "x";
  ASSERT_EQ(chown(theirs.c_str(), 65534, 65534), 0);
  // Opens the folder again, since a successful NyxGetRuntimeDirectory leaves it with mode 0700.
  ASSERT_EQ(chmod(open.c_str(), 0777), 0);
  EXPECT_EQ(NyxGetRuntimeDirectory(buf, sizeof buf), 0u) << "a folder of another user's that holds something";
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_ACCESS_DENIED);
  // A named mapping needs the runtime folder, so refusing the folder makes the creation fail too.
  EXPECT_EQ(CreateFileMappingA(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, 8, "X"), nullptr);
}

// An owner's folder with loose permissions is tightened to 0700 and used, not refused.
TEST_F(MapTest, TheRuntimeFolderIsPrivateToItsOwner) {
  std::string open = runtime + "/open";
  ASSERT_EQ(mkdir(open.c_str(), 0777), 0);
  ASSERT_EQ(chmod(open.c_str(), 0777), 0);
  setenv("NYX_RUNTIME_DIR", open.c_str(), 1);
  char buf[MAX_PATH];
  EXPECT_EQ(NyxGetRuntimeDirectory(buf, sizeof buf), open.size());
  EXPECT_EQ(std::string(buf), open);
  struct stat st;
  ASSERT_EQ(stat(open.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);

  // The link leads to the folder just accepted, so the refusal is due to the link alone and not to
  // the owner or mode of its target.
  std::string link = runtime + "/link";
  ASSERT_EQ(symlink(open.c_str(), link.c_str()), 0);
  setenv("NYX_RUNTIME_DIR", link.c_str(), 1);
  EXPECT_EQ(NyxGetRuntimeDirectory(buf, sizeof buf), 0u);
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_ACCESS_DENIED);
  EXPECT_EQ(CreateFileMappingA(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, 8, "X"), nullptr);
}

}  // namespace
