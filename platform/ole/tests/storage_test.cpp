// Compound files: round trips checked against python3-olefile, files laid
// out by another writer, transactions, sharing, element errors and damage.

#include <windows.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>

#include "storage_util.h"

using namespace oletest;
using ole::ComPtr;

namespace {

// Writes compound files through IStorage and IStream and compares what two readers find in them:
// ListFile and OlefileList give listings of one form, with path, kind, size and checksum on each
// line. kSample describes a tree once; BuildSample writes it and SampleListing predicts its
// listing, so both must number the streams alike. Blocks in braces release storages before the
// file is looked at again, since exclusive opens would collide. The later tests turn to
// transactions, sharing, refused calls and, at the end, files damaged byte by byte.
const DWORD kCreate = STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE;
const DWORD kRW = STGM_READWRITE | STGM_SHARE_EXCLUSIVE;
const DWORD kRead = STGM_READ | STGM_SHARE_EXCLUSIVE;

std::string Abs(const std::string& name) { return (std::filesystem::current_path() / name).string(); }

std::vector<unsigned char> Slurp(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  return std::vector<unsigned char>(std::istreambuf_iterator<char>(f), {});
}
void Spit(const std::string& path, const std::vector<unsigned char>& b) {
  // Truncation matters where one file is written over and over: a shorter image must not keep the
  // tail of the one before.
  std::ofstream f(path, std::ios::binary | std::ios::trunc);
  f.write(reinterpret_cast<const char*>(b.data()), std::streamsize(b.size()));
}

// A failed ASSERT leaves this helper only, and the calling test runs on. The stream is released on
// return, so the same element can be opened again at once.
void WriteStream(IStorage* stg, const std::string& name, const std::vector<unsigned char>& data) {
  ComPtr<IStream> s;
  ASSERT_EQ(S_OK, stg->CreateStream(W(name).c_str(), kCreate, 0, 0, s.put()));
  ULONG put = 0;
  ASSERT_EQ(S_OK, s->Write(data.data(), ULONG(data.size()), &put));
  ASSERT_EQ(data.size(), put);
}

std::vector<unsigned char> ReadStream(IStorage* stg, const std::string& name, HRESULT* hr = nullptr) {
  ComPtr<IStream> s;
  HRESULT r = stg->OpenStream(W(name).c_str(), nullptr, kRead, 0, s.put());
  // A missing stream and an empty one both give an empty vector; hr tells them apart.
  if (hr) *hr = r;
  if (FAILED(r)) return {};
  STATSTG st;
  s->Stat(&st, STATFLAG_NONAME);
  std::vector<unsigned char> out(size_t(st.cbSize.QuadPart));
  ULONG got = 0;
  s->Read(out.data(), ULONG(out.size()), &got);
  // Shortened to what was really read, so a short read shows as a difference and not as trailing
  // zeros.
  out.resize(got);
  return out;
}

ComPtr<IStorage> Open(const std::string& path, DWORD mode, HRESULT* hr = nullptr) {
  ComPtr<IStorage> stg;
  HRESULT r = StgOpenStorage(W(path).c_str(), nullptr, mode, nullptr, 0, stg.put());
  if (hr) *hr = r;
  return stg;
}

// Sample tree: storages end in '/', streams carry their size.
struct Item {
  const char* path;
  size_t size;
};
// Parents stand before their contents, because BuildSample opens the way down and creates only the
// last part. The sizes lie around 4096 bytes, the limit below which a stream is kept in the mini
// stream: 4095 is under it, 4096 and 4097 are not. The last name is UTF-8 for a word with two
// accented letters.
const Item kSample[] = {
    {"Top", 100},         {"A/", 0},          {"A/empty", 0},     {"A/s4095", 4095},
    {"A/s4096", 4096},    {"A/B/", 0},        {"A/B/s4097", 4097}, {"A/B/big", 200000},
    {"A/B/C/", 0},        {"Zeta", 100},      {"\xC3\xA9t\xC3\xA9", 64},
};

// Streams take seeds in the order of kSample and storages take none: Top gets 1, A/empty 2 and
// A/B/big 6. Later tests rebuild contents from these numbers, so moving an entry changes them.
void BuildSample(IStorage* root) {
  unsigned seed = 0;
  for (const Item& it : kSample) {
    std::string p = it.path;
    bool storage = p.back() == '/';
    if (storage) p.pop_back();
    ComPtr<IStorage> dir(root);
    size_t slash;
    while ((slash = p.find('/')) != std::string::npos) {
      ComPtr<IStorage> next;
      ASSERT_EQ(S_OK, dir->OpenStorage(W(p.substr(0, slash)).c_str(), nullptr, kRW, nullptr, 0, next.put()));
      dir = next;
      p = p.substr(slash + 1);
    }
    if (storage) {
      ComPtr<IStorage> s;
      ASSERT_EQ(S_OK, dir->CreateStorage(W(p).c_str(), kCreate, 0, 0, s.put()));
    } else {
      WriteStream(dir.get(), p, Pattern(it.size, ++seed));
    }
  }
}

std::string SampleListing() {
  // The map sorts the lines by the bytes of the path, so the listing does not depend on the order
  // of creation; the accented name comes last, since its first byte lies above ASCII.
  std::map<std::string, std::string> lines;
  unsigned seed = 0;
  for (const Item& it : kSample) {
    std::string p = it.path;
    char buf[64];
    if (p.back() == '/') {
      p.pop_back();
      lines[p] = p + "\tstorage\t0\t0\n";
    } else {
      auto d = Pattern(it.size, ++seed);
      snprintf(buf, sizeof buf, "\tstream\t%zu\t%08lx\n", d.size(), crc32(0, d.data(), uInt(d.size())));
      lines[p] = p + buf;
    }
  }
  std::string out;
  for (auto& [k, v] : lines) out += v;
  return out;
}

// Version 3 is what StgCreateDocfile writes; version 4 needs the option of 4096-byte sectors.
// EXPECT stands in for ASSERT because ASSERT can only return from a void function. The root is
// released on return, so the path names a finished file.
std::string MakeSampleFile(const std::string& name, int version) {
  std::string path = Abs(name);
  ComPtr<IStorage> root;
  if (version == 3) {
    EXPECT_EQ(S_OK, StgCreateDocfile(W(path).c_str(), kCreate, 0, root.put()));
  } else {
    STGOPTIONS opt{1, 0, 4096, nullptr};
    EXPECT_EQ(S_OK, StgCreateStorageEx(W(path).c_str(), kCreate, STGFMT_DOCFILE, 0, &opt, nullptr, IID_IStorage,
                                       root.put_void()));
  }
  if (root) BuildSample(root.get());
  return path;
}

uint32_t U32(const std::vector<unsigned char>& b, size_t off) {
  uint32_t v;
  // Copied because off need not be aligned for a uint32_t. The file's numbers are little-endian,
  // so this reads them as they are on a little-endian machine.
  std::memcpy(&v, b.data() + off, 4);
  return v;
}
void SetU32(std::vector<unsigned char>& b, size_t off, uint32_t v) { std::memcpy(b.data() + off, &v, 4); }

TEST(Storage, NestedTreeRoundTripsAndOlefileAgrees) {
  for (int version : {3, 4}) {
    SCOPED_TRACE(version);
    std::string path = MakeSampleFile("sample" + std::to_string(version) + ".stg", version);
    std::vector<unsigned char> img = Slurp(path);
    ASSERT_GE(img.size(), 512u);
    // Byte 26 of the header holds the major version.
    EXPECT_EQ(version, img[26]);
    // The header fills one whole sector, 512 bytes in version 3 and 4096 in version 4, and the
    // rest must be whole sectors too.
    EXPECT_EQ(0u, (img.size() - (version == 4 ? 4096 : 512)) % (version == 4 ? 4096 : 512));
    EXPECT_EQ(SampleListing(), ListFile(path));
    EXPECT_EQ(SampleListing(), OlefileList(path));
  }
}

TEST(Storage, ReadsFilesOfAnotherWriter) {
  // Scattered chains, degenerate sibling trees, garbage in the high half of
  // version 3 sizes, and a FAT large enough to need DIFAT sectors.
  struct Case {
    const char* version;
    const char* entries;
  } cases[] = {
      {"3", "Top=100 A/ A/empty=0 A/s4095=4095 A/B/s4097=4097 A/B/big=200000 A/B/C/ a1=1 a2=2 a3=3 a4=4 a5=5"},
      {"4", "Top=100 A/s4095=4095 A/B/s4097=4097 A/B/big=200000 A/B/C/ x=64 y=65"},
      {"3", "huge=7500000 tiny=10"},
  };
  int n = 0;
  for (const Case& c : cases) {
    std::string path = Abs("gen" + std::to_string(n) + ".stg");
    int status = 0;
    std::string out = RunPython("cfb_make.py", path + " " + c.version + " " + std::to_string(++n) + " " + c.entries,
                                &status);
    ASSERT_EQ(0, status) << out;
    std::string expected = OlefileList(path);
    // Without this, two empty listings would agree and the test would pass on nothing.
    ASSERT_FALSE(expected.empty());
    EXPECT_EQ(expected, ListFile(path)) << c.entries;
  }
}

TEST(Storage, LargeStreamWritesDifatThatOlefileReads) {
  std::string path = Abs("difat.stg");
  {
    ComPtr<IStorage> root;
    ASSERT_EQ(S_OK, StgCreateDocfile(W(path).c_str(), kCreate, 0, root.put()));
    // 7500000 bytes take 14649 sectors of 512 bytes. A FAT sector maps 128 of them, so at least
    // 115 are needed, more than the 109 the header can list.
    WriteStream(root.get(), "huge", Pattern(7500000, 5));
    WriteStream(root.get(), "small", Pattern(300, 6));
  }
  std::vector<unsigned char> img = Slurp(path);
  EXPECT_GT(U32(img, 44), 109u);  // FAT sectors beyond the header's list
  EXPECT_GE(U32(img, 72), 1u);    // DIFAT sectors
  std::string ours = ListFile(path);
  EXPECT_NE(std::string::npos, ours.find("huge\tstream\t7500000"));
  EXPECT_EQ(ours, OlefileList(path));
}

TEST(Storage, ReadsBytesThatOlefileRewrote) {
  std::string path = MakeSampleFile("rewrite.stg", 3);
  // big lies in ordinary sectors and Top, with 100 bytes, in the mini stream, so a rewrite by
  // olefile is read back from both places.
  OlefileList(path, "--reverse A/B/big");
  OlefileList(path, "--reverse Top");
  ComPtr<IStorage> root = Open(path, kRead);
  ASSERT_TRUE(root);
  ComPtr<IStorage> a, b;
  ASSERT_EQ(S_OK, root->OpenStorage(u"A", nullptr, kRead, nullptr, 0, a.put()));
  ASSERT_EQ(S_OK, a->OpenStorage(u"B", nullptr, kRead, nullptr, 0, b.put()));
  auto big = Pattern(200000, 6);
  auto top = Pattern(100, 1);
  EXPECT_EQ(std::vector<unsigned char>(big.rbegin(), big.rend()), ReadStream(b.get(), "big"));
  EXPECT_EQ(std::vector<unsigned char>(top.rbegin(), top.rend()), ReadStream(root.get(), "Top"));
}

TEST(Storage, DestroyAndRenameKeepFileValid) {
  // Removing item 1 of five numbered storages and closing the gap, as a
  // database of numbered records does.
  std::string path = Abs("renumber.stg");
  {
    ComPtr<IStorage> root;
    ASSERT_EQ(S_OK, StgCreateDocfile(W(path).c_str(), kCreate, 0, root.put()));
    for (int i = 0; i < 5; ++i) {
      ComPtr<IStorage> s;
      ASSERT_EQ(S_OK, root->CreateStorage(W(std::to_string(i)).c_str(), kCreate, 0, 0, s.put()));
      WriteStream(s.get(), "DB_DATA", Pattern(10 + i * 1000, i));
    }
  }
  {
    ComPtr<IStorage> root = Open(path, kRW);
    ASSERT_TRUE(root);
    EXPECT_EQ(S_OK, root->DestroyElement(u"1"));
    // Upward order is needed: 2 moves into the gap left by 1 and leaves one for 3. Downward, 4
    // would meet a 3 that is still there.
    for (int v = 2; v < 5; ++v)
      EXPECT_EQ(S_OK, root->RenameElement(W(std::to_string(v)).c_str(), W(std::to_string(v - 1)).c_str()));
  }
  std::string listing = ListFile(path);
  EXPECT_EQ(listing, OlefileList(path));
  ComPtr<IStorage> root = Open(path, kRead);
  // origin[i] is the number record i was written under: record 1 now holds what was 2, with 2010
  // bytes.
  const int origin[] = {0, 2, 3, 4};
  for (int i = 0; i < 4; ++i) {
    ComPtr<IStorage> s;
    ASSERT_EQ(S_OK, root->OpenStorage(W(std::to_string(i)).c_str(), nullptr, kRead, nullptr, 0, s.put()));
    EXPECT_EQ(Pattern(10 + origin[i] * 1000, origin[i]), ReadStream(s.get(), "DB_DATA")) << i;
  }
  EXPECT_EQ(std::string::npos, listing.find("4\t"));
}

TEST(Storage, TransactedChangesNeedCommit) {
  const DWORD kTx = STGM_TRANSACTED | STGM_READWRITE | STGM_SHARE_DENY_WRITE;
  std::string path = Abs("tx.stg");
  {
    ComPtr<IStorage> root;
    ASSERT_EQ(S_OK, StgCreateDocfile(W(path).c_str(), kCreate, 0, root.put()));
    WriteStream(root.get(), "S", Pattern(5000, 1));
  }
  const std::string before = ListFile(path);

  // Released without commit: nothing reaches the file.
  {
    ComPtr<IStorage> root = Open(path, kTx);
    ASSERT_TRUE(root);
    WriteStream(root.get(), "S", Pattern(10, 2));
    WriteStream(root.get(), "T", Pattern(20, 3));
    ComPtr<IStorage> sub;
    ASSERT_EQ(S_OK, root->CreateStorage(u"Sub", kCreate, 0, 0, sub.put()));
  }
  EXPECT_EQ(before, ListFile(path));

  // Revert returns to the last commit and makes open children stale.
  {
    ComPtr<IStorage> root = Open(path, kTx);
    ComPtr<IStream> s;
    ASSERT_EQ(S_OK, root->OpenStream(u"S", nullptr, kRW, 0, s.put()));
    ASSERT_EQ(S_OK, s->Write("xyz", 3, nullptr));
    EXPECT_EQ(S_OK, root->Revert());
    // s was opened before the Revert, so it is dead, while a fresh open through root below sees
    // the 5000 committed bytes.
    EXPECT_EQ(STG_E_REVERTED, s->Write("abc", 3, nullptr));
    EXPECT_EQ(Pattern(5000, 1), ReadStream(root.get(), "S"));
  }

  // A transacted storage inside: its own commit publishes into the root,
  // the root's commit into the file.
  {
    ComPtr<IStorage> root = Open(path, kTx);
    WriteStream(root.get(), "T", Pattern(20, 3));
    ComPtr<IStorage> sub, kept, dropped;
    ASSERT_EQ(S_OK, root->CreateStorage(u"Sub", kCreate, 0, 0, sub.put()));
    // Released so that the same storage can be opened again, this time transacted.
    sub.reset();
    ASSERT_EQ(S_OK, root->OpenStorage(u"Sub", nullptr, kRW | STGM_TRANSACTED, nullptr, 0, kept.put()));
    WriteStream(kept.get(), "k", Pattern(7, 4));
    EXPECT_EQ(S_OK, kept->Commit(STGC_DEFAULT));
    kept.reset();
    ASSERT_EQ(S_OK, root->OpenStorage(u"Sub", nullptr, kRW | STGM_TRANSACTED, nullptr, 0, dropped.put()));
    WriteStream(dropped.get(), "d", Pattern(7, 5));
    // Gone without a commit of its own, so d is lost even though root commits next; k gets through
    // because both levels commit.
    dropped.reset();
    EXPECT_EQ(S_OK, root->Commit(STGC_DEFAULT));
  }
  std::string after = ListFile(path);
  EXPECT_NE(std::string::npos, after.find("T\tstream\t20"));
  EXPECT_NE(std::string::npos, after.find("Sub/k\tstream\t7"));
  EXPECT_EQ(std::string::npos, after.find("Sub/d"));
  EXPECT_EQ(after, OlefileList(path));
}

TEST(Storage, SharingModesBetweenOpens) {
  std::string path = MakeSampleFile("share.stg", 3);
  const DWORD tx = STGM_TRANSACTED;
  // A pair works only if each side's access is allowed by the other's sharing. In the third case
  // the first open denies writers and the second only reads; in the fourth the second wants to
  // write and is refused. The fifth shows the other direction: the first denies nothing, but the
  // second demands exclusive use of a file already open.
  struct Case {
    DWORD first, second;
    bool secondOpens;
  } cases[] = {
      {kRW, STGM_READ | STGM_SHARE_DENY_NONE | tx, false},
      {kRead, kRead, false},
      {tx | STGM_READWRITE | STGM_SHARE_DENY_WRITE, tx | STGM_READ | STGM_SHARE_DENY_NONE, true},
      {tx | STGM_READWRITE | STGM_SHARE_DENY_WRITE, tx | STGM_READWRITE | STGM_SHARE_DENY_NONE, false},
      {tx | STGM_READ | STGM_SHARE_DENY_NONE, kRW, false},
      {STGM_READ | STGM_SHARE_DENY_WRITE, STGM_READ | STGM_SHARE_DENY_WRITE, true},
      {STGM_READ | STGM_SHARE_DENY_WRITE, tx | STGM_READWRITE | STGM_SHARE_DENY_NONE, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.first << " then " << c.second);
    HRESULT hr;
    ComPtr<IStorage> first = Open(path, c.first, &hr);
    ASSERT_EQ(S_OK, hr);
    ComPtr<IStorage> second = Open(path, c.second, &hr);
    EXPECT_EQ(c.secondOpens ? S_OK : STG_E_SHAREVIOLATION, hr);
    second.reset();
    first.reset();
    EXPECT_TRUE(Open(path, c.second));  // free again once the first is gone
  }
}

TEST(Storage, SharingHoldsBetweenCompoundFilesAndPlainOpens) {
  std::string path = MakeSampleFile("mixed.stg", 3);
  auto plainOpen = [&](DWORD access, DWORD share) {
    return CreateFileA(path.c_str(), access, share, nullptr, OPEN_EXISTING, 0, nullptr);
  };
  {
    ComPtr<IStorage> held = Open(path, kRead);
    ASSERT_TRUE(held);
    EXPECT_EQ(INVALID_HANDLE_VALUE, plainOpen(GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE));
    EXPECT_EQ(DWORD(ERROR_SHARING_VIOLATION), GetLastError());
  }
  HANDLE reader = plainOpen(GENERIC_READ, FILE_SHARE_READ);
  ASSERT_NE(INVALID_HANDLE_VALUE, reader);
  HRESULT hr;
  // The roles are swapped: the reader shares reading only, so a storage that wants to write is
  // turned away, while the read-only open below denies writing and fits.
  EXPECT_FALSE(Open(path, STGM_READWRITE | STGM_SHARE_DENY_NONE | STGM_TRANSACTED, &hr));
  EXPECT_EQ(STG_E_SHAREVIOLATION, hr);
  EXPECT_TRUE(Open(path, STGM_READ | STGM_SHARE_DENY_WRITE));
  CloseHandle(reader);
}

TEST(Storage, ExclusiveOpenRefusesOtherProcess) {
  std::string path = MakeSampleFile("excl.stg", 3);
  auto childOpens = [&]() {
    fflush(nullptr);
    pid_t pid = fork();
    if (pid == 0) {
      ComPtr<IStorage> s;
      HRESULT hr = StgOpenStorage(W(path).c_str(), nullptr, STGM_READ | STGM_SHARE_DENY_NONE | STGM_TRANSACTED,
                                  nullptr, 0, s.put());
      s.reset();
      // _exit skips exit handlers and destructors, so the child neither reports test results nor
      // releases its copies of the parent's objects; that is why s is released by hand above.
      _exit(SUCCEEDED(hr) ? 0 : 1);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
  };
  {
    ComPtr<IStorage> held = Open(path, kRW);
    ASSERT_TRUE(held);
    EXPECT_FALSE(childOpens());
  }
  EXPECT_TRUE(childOpens());
}

TEST(Storage, CreateReplacesOnlyWhenAsked) {
  std::string path = MakeSampleFile("create.stg", 3);
  ComPtr<IStorage> s;
  // kRW differs from kCreate by lacking STGM_CREATE, so an existing file is an error and is not
  // replaced.
  EXPECT_EQ(STG_E_FILEALREADYEXISTS, StgCreateDocfile(W(path).c_str(), kRW, 0, s.put()));
  {
    ComPtr<IStorage> held = Open(path, kRead);
    EXPECT_EQ(STG_E_SHAREVIOLATION, StgCreateDocfile(W(path).c_str(), kCreate, 0, s.put()));
  }
  EXPECT_EQ(SampleListing(), ListFile(path));  // a refused create leaves the file alone
  ASSERT_EQ(S_OK, StgCreateDocfile(W(path).c_str(), kCreate, 0, s.put()));
  WriteStream(s.get(), "only", Pattern(3, 1));
  s.reset();
  EXPECT_EQ(ListFile(path), OlefileList(path));
  EXPECT_EQ(0u, ListFile(path).find("only\tstream\t3\t"));
}

TEST(Storage, ElementErrors) {
  std::string path = Abs("errors.stg");
  ComPtr<IStorage> root;
  ASSERT_EQ(S_OK, StgCreateDocfile(W(path).c_str(), kCreate, 0, root.put()));
  WriteStream(root.get(), "S", Pattern(10, 1));
  ComPtr<IStorage> sub;
  ASSERT_EQ(S_OK, root->CreateStorage(u"Sub", kCreate, 0, 0, sub.put()));
  sub.reset();
  ComPtr<IStream> held;
  // Stays open through the table below, since the cases about a second open and about destroying
  // an open element depend on it.
  ASSERT_EQ(S_OK, root->OpenStream(u"s", nullptr, kRW, 0, held.put()));  // names ignore case

  std::string plain = Abs("plain.txt");
  // Five bytes without a signature: opening them as a storage gives STG_E_FILEALREADYEXISTS, and
  // StgIsStorageFile answers S_FALSE.
  Spit(plain, {'h', 'e', 'l', 'l', 'o'});
  ComPtr<IStream> ro;
  ComPtr<IStorage> roStg;
  // Each case packs its call in a lambda, run only in the loop below; one that opens something has
  // a pointer of its own that releases whatever it receives. The over-long name has 32 characters,
  // one more than the 31 a name may have.
  struct Case {
    const char* what;
    std::function<HRESULT()> call;
    HRESULT expected;
  } cases[] = {
      {"open missing stream", [&] { ComPtr<IStream> x; return root->OpenStream(u"nope", nullptr, kRW, 0, x.put()); },
       STG_E_FILENOTFOUND},
      {"open storage as stream",
       [&] { ComPtr<IStream> x; return root->OpenStream(u"Sub", nullptr, kRW, 0, x.put()); }, STG_E_FILENOTFOUND},
      {"second open of an open stream",
       [&] { ComPtr<IStream> x; return root->OpenStream(u"S", nullptr, kRW, 0, x.put()); }, STG_E_ACCESSDENIED},
      {"create existing", [&] { ComPtr<IStream> x; return root->CreateStream(u"Sub", kRW, 0, 0, x.put()); },
       STG_E_FILEALREADYEXISTS},
      {"non-exclusive element", [&] {
         ComPtr<IStream> x;
         // No element T exists, so the sharing flag alone causes the error: elements must be
         // opened for exclusive use.
         return root->CreateStream(u"T", STGM_CREATE | STGM_READWRITE | STGM_SHARE_DENY_NONE, 0, 0, x.put());
       }, STG_E_INVALIDFLAG},
      {"name too long",
       [&] { ComPtr<IStream> x; return root->CreateStream(u"abcdefghijklmnopqrstuvwxyz012345", kCreate, 0, 0, x.put()); },
       STG_E_INVALIDNAME},
      {"name with separator", [&] { ComPtr<IStream> x; return root->CreateStream(u"a/b", kCreate, 0, 0, x.put()); },
       STG_E_INVALIDNAME},
      {"destroy open element", [&] { return root->DestroyElement(u"S"); }, STG_E_ACCESSDENIED},
      {"destroy missing", [&] { return root->DestroyElement(u"nope"); }, STG_E_FILENOTFOUND},
      {"rename onto existing", [&] { return root->RenameElement(u"Sub", u"S"); }, STG_E_ACCESSDENIED},
      {"open plain file", [&] { ComPtr<IStorage> x; return StgOpenStorage(W(plain).c_str(), nullptr, kRead, nullptr, 0, x.put()); },
       STG_E_FILEALREADYEXISTS},
      {"open missing file",
       [&] { ComPtr<IStorage> x; return StgOpenStorage(W(Abs("none.stg")).c_str(), nullptr, kRead, nullptr, 0, x.put()); },
       STG_E_FILENOTFOUND},
      {"is storage file", [&] { return StgIsStorageFile(W(path).c_str()); }, S_OK},
      {"plain is no storage file", [&] { return StgIsStorageFile(W(plain).c_str()); }, S_FALSE},
      {"missing is no storage file", [&] { return StgIsStorageFile(W(Abs("none.stg")).c_str()); },
       STG_E_FILENOTFOUND},
  };
  for (const Case& c : cases) EXPECT_EQ(c.expected, c.call()) << c.what;

  // Access of elements follows the open mode.
  held.reset();
  root.reset();
  roStg = Open(path, kRead);
  ASSERT_TRUE(roStg);
  ASSERT_EQ(S_OK, roStg->OpenStream(u"S", nullptr, kRead, 0, ro.put()));
  EXPECT_EQ(STG_E_ACCESSDENIED, ro->Write("x", 1, nullptr));
  ComPtr<IStream> x;
  EXPECT_EQ(STG_E_ACCESSDENIED, roStg->CreateStream(u"New", kCreate, 0, 0, x.put()));
  EXPECT_EQ(STG_E_ACCESSDENIED, roStg->OpenStorage(u"Sub", nullptr, kRW, nullptr, 0, sub.put()));
  EXPECT_EQ(STG_E_ACCESSDENIED, roStg->DestroyElement(u"S"));
}

TEST(Storage, StreamsMoveAcrossTheSmallStreamLimit) {
  std::string path = Abs("resize.stg");
  {
    ComPtr<IStorage> root;
    ASSERT_EQ(S_OK, StgCreateDocfile(W(path).c_str(), kCreate, 0, root.put()));
    // Each stream starts on one side of the 4096-byte limit and ends on the other: grow goes from
    // 100 to 6003 bytes, shrink from 9000 to 10.
    WriteStream(root.get(), "grow", Pattern(100, 1));
    WriteStream(root.get(), "shrink", Pattern(9000, 2));
  }
  {
    ComPtr<IStorage> root = Open(path, kRW);
    ComPtr<IStream> g, s;
    ASSERT_EQ(S_OK, root->OpenStream(u"grow", nullptr, kRW, 0, g.put()));
    LARGE_INTEGER to;
    to.QuadPart = 6000;
    ASSERT_EQ(S_OK, g->Seek(to, STREAM_SEEK_SET, nullptr));  // writing past the end fills with zeros
    ASSERT_EQ(S_OK, g->Write("end", 3, nullptr));
    ASSERT_EQ(S_OK, root->OpenStream(u"shrink", nullptr, kRW, 0, s.put()));
    ULARGE_INTEGER size;
    size.QuadPart = 10;
    ASSERT_EQ(S_OK, s->SetSize(size));
    to.QuadPart = -1;
    EXPECT_EQ(STG_E_INVALIDFUNCTION, s->Seek(to, STREAM_SEEK_SET, nullptr));
  }
  ComPtr<IStorage> root = Open(path, kRead);
  std::vector<unsigned char> grown = Pattern(100, 1);
  grown.resize(6000, 0);
  grown.insert(grown.end(), {'e', 'n', 'd'});
  EXPECT_EQ(grown, ReadStream(root.get(), "grow"));
  auto shrunk = Pattern(9000, 2);
  shrunk.resize(10);
  EXPECT_EQ(shrunk, ReadStream(root.get(), "shrink"));
  root.reset();
  EXPECT_EQ(ListFile(path), OlefileList(path));
}

TEST(Storage, CopyAndMoveBetweenFiles) {
  std::string src = MakeSampleFile("copy-src.stg", 3), dst = Abs("copy-dst.stg");
  {
    ComPtr<IStorage> from = Open(src, kRW), to;
    ASSERT_EQ(S_OK, StgCreateDocfile(W(dst).c_str(), kCreate, 0, to.put()));
    ASSERT_EQ(S_OK, from->CopyTo(0, nullptr, nullptr, to.get()));
    EXPECT_EQ(S_OK, from->MoveElementTo(u"Top", to.get(), u"Moved", STGMOVE_MOVE));
    // Top has left the source by now, which tells a move from a copy.
    EXPECT_EQ(STG_E_FILENOTFOUND, from->MoveElementTo(u"Top", to.get(), u"Again", STGMOVE_MOVE));
  }
  std::string left = SampleListing();
  size_t top = left.find("Top\t");
  left.erase(top, left.find('\n', top) + 1 - top);  // "Top" left the source ...
  EXPECT_EQ(left, ListFile(src));
  std::string dest = ListFile(dst);
  EXPECT_EQ(0u, dest.find("A\tstorage"));
  EXPECT_NE(std::string::npos, dest.find("Moved\tstream\t100\t"));  // ... and arrived under its new name
  EXPECT_NE(std::string::npos, dest.find("Top\tstream\t100\t"));    // the earlier copy stays
  EXPECT_EQ(dest, OlefileList(dst));
}

// Offset of the directory entry named `name` (ASCII) in an image.
size_t EntryOffset(const std::vector<unsigned char>& img, const std::string& name, size_t sector) {
  // Names are stored as UTF-16, low byte first, so each ASCII letter is followed by a zero byte.
  // The two closing zeros keep a name from matching the start of a longer one.
  std::vector<unsigned char> key;
  for (char c : name) key.insert(key.end(), {static_cast<unsigned char>(c), 0});
  key.insert(key.end(), {0, 0});
  // Entries are 128 bytes long. The scan starts at the byte offset passed as sector and runs on to
  // the end of the image, without following the directory's chain.
  for (size_t off = sector; off + 128 <= img.size(); off += 128)
    if (std::equal(key.begin(), key.end(), img.begin() + off)) return off;
  ADD_FAILURE() << "no entry " << name;
  return 0;
}

TEST(Storage, DamagedFilesGiveErrors) {
  std::string path = MakeSampleFile("damage-src.stg", 3);
  const std::vector<unsigned char> good = Slurp(path);
  const size_t S = 512, per = S / 4;
  // Finds the place of a sector's FAT entry. The header lists the FAT sectors from byte 76, each
  // holds 128 entries, and sector n starts at (n + 1) * 512 because the header comes first. Sector
  // 130 is thus entry 2 of the second FAT sector, 8 bytes in.
  auto fatOff = [&](uint32_t sector) { return (U32(good, 76 + 4 * (sector / per)) + 1) * S + (sector % per) * 4; };
  const uint32_t firstDir = U32(good, 48);
  const size_t dir = (firstDir + 1) * S;
  const size_t big = EntryOffset(good, "big", dir);
  const size_t s4097 = EntryOffset(good, "s4097", dir);
  const size_t top = EntryOffset(good, "Top", dir);
  // In a directory entry, byte 64 holds the name length, 68 and 72 the two siblings, 76 the child,
  // 116 the first sector and 120 the size; the cases below aim at these.
  const uint32_t bigStart = U32(good, big + 116);
  const uint32_t miniFatStart = U32(good, 60);

  using Mutation = std::function<void(std::vector<unsigned char>&)>;
  auto cut = [](size_t n) { return Mutation([n](auto& b) { b.resize(std::min(n, b.size())); }); };
  // Writes four bytes even where the field has two, so the neighbour changes too: the byte order
  // mark case also sets the sector shift after it to 0.
  auto put = [](size_t off, uint32_t v) { return Mutation([off, v](auto& b) { SetU32(b, off, v); }); };
  // Cases that use bigStart + 3 count on big lying in consecutive sectors, so that this is its
  // fourth. The root case keeps the name length of 22 and changes the type from root to storage.
  struct Case {
    const char* what;
    Mutation change;
  } cases[] = {
      {"empty file", cut(0)},
      {"signature only", cut(8)},
      {"half a header", cut(300)},
      {"header only", cut(512)},
      {"cut in the directory", cut(dir + 64)},
      {"cut in half", cut(good.size() / 2)},
      {"last sectors missing", cut(good.size() - 1500)},
      {"byte order mark", put(28, 0xFFFF)},
      {"sector shift", put(30, 20)},
      {"FAT sector count", put(44, 0xFFFFFFF0)},
      {"directory start out of range", put(48, 0x7FFFFFF0)},
      {"directory chain loops", put(fatOff(firstDir), firstDir)},
      {"stream chain leaves the file", put(fatOff(bigStart + 3), 0x00FFFFFF)},
      {"free sector inside a chain", put(fatOff(bigStart + 3), 0xFFFFFFFF)},
      {"stream chains cross", put(s4097 + 116, bigStart)},
      {"root entry type", put(dir + 64, 0x0101 << 16 | 22)},
      {"storage child loops to root", put(dir + 76, 0)},
      {"sibling loops to itself", put(big + 68, uint32_t((big - dir) / 128))},
      {"sibling out of range", put(top + 72, 100000)},
      {"stream size beyond file", put(big + 120, 0x7FFFFFF0)},
      {"name length", put(top + 64, 200)},
      {"mini chain loops", put((miniFatStart + 1) * S, 0)},
      {"mini stream larger than file", put(dir + 120, 0x7FFFFFF0)},
  };
  const std::string bad = Abs("damaged.stg");
  for (const Case& c : cases) {
    // Each case starts from the good image, so damages do not add up.
    std::vector<unsigned char> img = good;
    c.change(img);
    Spit(bad, img);
    HRESULT hr;
    ComPtr<IStorage> root = Open(bad, kRead, &hr);
    EXPECT_TRUE(FAILED(hr)) << c.what;
    EXPECT_TRUE(hr == STG_E_DOCFILECORRUPT || hr == STG_E_FILEALREADYEXISTS) << c.what << std::hex << " " << hr;
    // One that opened after all is still walked to the end, to bring out a crash or an endless
    // loop.
    if (root) ListTree(root.get());
  }

  // Random damage: whatever opens must be readable to the end.
  std::mt19937 rng(7);
  for (int round = 0; round < 300; ++round) {
    std::vector<unsigned char> img = good;
    int hits = 1 + int(rng() % 4);
    for (int h = 0; h < hits; ++h) {
      size_t off = rng() % img.size();
      // Up to 16 bytes, cut short at the end of the image; off lies inside it, so at least one
      // byte is hit.
      size_t len = std::min<size_t>(1 + rng() % 16, img.size() - off);
      for (size_t i = 0; i < len; ++i) img[off + i] = static_cast<unsigned char>(rng());
    }
    // About one image in five is also cut, possibly to nothing.
    if (rng() % 5 == 0) img.resize(rng() % img.size());
    Spit(bad, img);
    ComPtr<IStorage> root = Open(bad, kRead);
    // No result is checked: these bytes may open or not, and the test is that the walk comes back.
    if (root) ListTree(root.get());
  }
}

}  // namespace
