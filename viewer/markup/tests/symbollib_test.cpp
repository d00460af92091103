// Symbol library files: layout, storage names, groups, read-only libraries
// and symbols that cannot be stored whole.
#include <SymbolLibFile.h>
#include <gtest/gtest.h>
#include <ole/object.h>
#include <ole/storage.h>
#include <win32/testapi.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

std::string Slurp(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

class SymbolLibTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = fs::temp_directory_path() / ("nyx_symlib_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    lib = (dir / "lib.smb").string();
    source = (dir / "part.bin").string();
    std::ofstream(source, std::ios::binary) << std::string(3000, 'x') << "end";
    SymLibHeader h{};
    std::strcpy(h.szName, "Valves");
    std::strcpy(h.szAuthor, "ann");
    ASSERT_TRUE(file.Create(lib, h));
  }
  void TearDown() override {
    file.Close();
    NyxTest_SetClockManual(FALSE);
    fs::remove_all(dir);
  }
  SymInfoRecord Record(const char* name, const char* group = "") {
    SymInfoRecord r{};
    std::strcpy(r.szSource, source.c_str());
    std::strcpy(r.szName, name);
    std::strcpy(r.szGroup, group);
    return r;
  }
  std::set<std::u16string> Symbols(const std::string& group = "") {
    std::set<std::u16string> names;
    int n = file.CountSymbols(group);
    std::u16string name;
    for (int i = 0; i < n; ++i)
      if (file.NextSymbol(i > 0, group, name)) names.insert(name);
    return names;
  }

  fs::path dir;
  std::string lib, source;
  CSymbolLibFile file;
  std::vector<BYTE> none;
};

TEST_F(SymbolLibTest, ANewLibraryHoldsItsVersionTextAndHeader) {
  bool readOnly = true;
  ASSERT_TRUE(file.ProbeFile(lib, &readOnly));
  EXPECT_FALSE(readOnly);
  ASSERT_TRUE(file.Open(lib, false));
  EXPECT_FALSE(file.Open(lib, false));
  EXPECT_EQ(file.GetResult(), SYMLIB_E_ALREADYOPEN);
  SymLibHeader h;
  ASSERT_TRUE(file.ReadHeader(h));
  EXPECT_STREQ(h.szName, "Valves");
  EXPECT_STREQ(h.szAuthor, "ann");
  EXPECT_EQ(file.CountSymbols(""), 0);
  ASSERT_TRUE(file.Close());
  EXPECT_FALSE(file.Close());

  // The version stream holds the text alone.
  ole::ComPtr<IStorage> root;
  ASSERT_EQ(S_OK, StgOpenStorage(ole::Utf8ToUtf16(lib).c_str(), nullptr, STGM_READ | STGM_SHARE_DENY_WRITE, nullptr, 0,
                                 root.put()));
  ole::ComPtr<IStream> s;
  ASSERT_EQ(S_OK, root->OpenStream(u"ZephLibInfo", nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, 0, s.put()));
  char text[64] = {};
  ULONG got = 0;
  s->Read(text, sizeof text, &got);
  EXPECT_EQ(std::string(text, got), "Zeph Symbol Library, Version 1.0");
}

TEST_F(SymbolLibTest, OnlyAFileWithTheVersionStreamIsALibrary) {
  const std::string other = (dir / "other.smb").string();
  {
    ole::ComPtr<IStorage> root;
    ASSERT_EQ(S_OK, StgCreateDocfile(ole::Utf8ToUtf16(other).c_str(), STGM_CREATE | STGM_WRITE | STGM_SHARE_EXCLUSIVE,
                                     0, root.put()));
    ole::ComPtr<IStream> s;
    ASSERT_EQ(S_OK, root->CreateStream(u"LibraryName", STGM_WRITE | STGM_SHARE_EXCLUSIVE, 0, 0, s.put()));
  }
  bool readOnly = false;
  EXPECT_FALSE(file.ProbeFile(other, &readOnly));
  EXPECT_TRUE(readOnly);
  readOnly = false;
  EXPECT_FALSE(file.ProbeFile((dir / "missing.smb").string(), &readOnly));
  EXPECT_FALSE(readOnly);  // untouched for a missing file
  EXPECT_FALSE(file.Create("", SymLibHeader{}));
  EXPECT_EQ(file.GetResult(), SYMLIB_E_NOFILENAME);
}

TEST_F(SymbolLibTest, SymbolsAddedInOneMillisecondGetDifferentNames) {
  NyxTest_SetClockManual(TRUE);
  ASSERT_TRUE(file.Open(lib, false));
  std::u16string a, b;
  ASSERT_TRUE(file.AddSymbol(Record("a"), a, {1, 2, 3}, none));
  ASSERT_TRUE(file.AddSymbol(Record("b"), b, none, none));
  EXPECT_NE(a, b);
  EXPECT_FALSE(a.empty());
  // A taken name given by the caller is replaced.
  std::u16string c = a;
  ASSERT_TRUE(file.AddSymbol(Record("c"), c, none, none));
  EXPECT_NE(c, a);
  EXPECT_EQ(Symbols(), (std::set<std::u16string>{a, b, c}));

  // Names are lower-case hexadecimal tick counts.
  std::u16string tick;
  MakeTickCountName(tick, 0);
  char expect[16];
  std::snprintf(expect, sizeof expect, "%x", unsigned(GetTickCount()));
  EXPECT_EQ(ole::Utf16ToUtf8(tick), expect);

  std::vector<BYTE> copy, bitmap;
  ASSERT_TRUE(file.ReadSymbolData(a, SYMDATA_FILECOPY, false, "", copy));
  EXPECT_EQ(std::string(copy.begin(), copy.end()), Slurp(source));
  ASSERT_TRUE(file.ReadSymbolData(a, SYMDATA_BITMAP, false, "", bitmap));
  EXPECT_EQ(bitmap, (std::vector<BYTE>{1, 2, 3}));
  EXPECT_FALSE(file.ReadSymbolData(b, SYMDATA_METAFILE, false, "", bitmap));
  const fs::path out = dir / "copy.out";
  ASSERT_TRUE(file.ReadSymbolData(a, SYMDATA_FILECOPY, true, out.string(), copy));
  EXPECT_EQ(Slurp(out), Slurp(source));
}

TEST_F(SymbolLibTest, GroupsCountTheirSymbolsAndGoWithTheirLast) {
  ASSERT_TRUE(file.Open(lib, false));
  SymGroupRecord g{};
  std::strcpy(g.szSource, source.c_str());
  std::strcpy(g.szName, "part");
  std::u16string group;
  ASSERT_TRUE(file.CreateGroup(g, group));
  const std::string groupName = ole::Utf16ToUtf8(group);
  EXPECT_TRUE(file.GroupExists(group));
  SymGroupRecord back;
  ASSERT_TRUE(file.ReadGroupInfo(group, back));
  EXPECT_STREQ(back.szName, "part");

  std::u16string s1, s2, loose;
  std::vector<BYTE> wmf{9, 9};
  ASSERT_TRUE(file.AddSymbol(Record("p1", groupName.c_str()), s1, none, wmf));
  ASSERT_TRUE(file.AddSymbol(Record("p2", groupName.c_str()), s2, none, wmf));
  ASSERT_TRUE(file.AddSymbol(Record("loose"), loose, none, none));
  EXPECT_EQ(file.CountSymbols(""), 3);
  EXPECT_EQ(file.CountSymbols(groupName), 2);
  EXPECT_EQ(Symbols(groupName), (std::set<std::u16string>{s1, s2}));
  std::vector<BYTE> copy;
  EXPECT_FALSE(file.ReadSymbolData(s1, SYMDATA_FILECOPY, false, "", copy));  // the group keeps the source

  ASSERT_TRUE(file.DeleteSymbol(s1, false));
  EXPECT_TRUE(file.GroupExists(group));
  ASSERT_TRUE(file.DeleteSymbol(s2, true));
  EXPECT_FALSE(file.GroupExists(group));
  EXPECT_EQ(Symbols(), (std::set<std::u16string>{loose}));

  // Deleting a group takes its symbols along; the change survives a reopen.
  group.clear();
  ASSERT_TRUE(file.CreateGroup(g, group));
  std::u16string s3;
  ASSERT_TRUE(file.AddSymbol(Record("p3", ole::Utf16ToUtf8(group).c_str()), s3, none, wmf));
  ASSERT_TRUE(file.DeleteGroup(ole::Utf16ToUtf8(group)));
  file.Close();
  ASSERT_TRUE(file.Open(lib, true));
  EXPECT_FALSE(file.GroupExists(group));
  EXPECT_EQ(Symbols(), (std::set<std::u16string>{loose}));
}

TEST_F(SymbolLibTest, ASymbolThatCannotBeStoredWholeLeavesNothing) {
  ASSERT_TRUE(file.Open(lib, false));
  std::u16string kept;
  ASSERT_TRUE(file.AddSymbol(Record("kept"), kept, none, none));
  SymInfoRecord r = Record("gone");
  std::strcpy(r.szSource, (dir / "vanished.png").c_str());
  std::u16string name;
  EXPECT_FALSE(file.AddSymbol(r, name, {1}, none));
  EXPECT_EQ(file.GetResult(), SYMLIB_E_NOSOURCE);
  EXPECT_FALSE(file.IsSymbolInGroup(name, ""));
  SymGroupRecord g{};
  std::strcpy(g.szSource, r.szSource);
  std::u16string group;
  EXPECT_FALSE(file.CreateGroup(g, group));
  EXPECT_FALSE(file.GroupExists(group));
  file.Close();
  ASSERT_TRUE(file.Open(lib, false));
  EXPECT_EQ(Symbols(), (std::set<std::u16string>{kept}));
}

TEST_F(SymbolLibTest, AReadOnlyLibraryRefusesWritesAndStaysAsItWas) {
  ASSERT_TRUE(file.Open(lib, false));
  std::u16string s;
  ASSERT_TRUE(file.AddSymbol(Record("one"), s, none, none));
  file.Close();
  const std::string before = Slurp(lib);

  ASSERT_TRUE(file.Open(lib, true));
  EXPECT_EQ(file.GetElementMode(), DWORD(STGM_SHARE_EXCLUSIVE | STGM_READ));
  SymLibHeader h{};
  ASSERT_TRUE(file.ReadHeader(h));
  std::strcpy(h.szName, "Changed");
  EXPECT_FALSE(file.WriteHeader(h));
  std::u16string name;
  EXPECT_FALSE(file.AddSymbol(Record("two"), name, none, none));
  SymGroupRecord g{};
  std::u16string group;
  EXPECT_FALSE(file.CreateGroup(g, group));
  SymInfoRecord r = Record("renamed");
  EXPECT_FALSE(file.WriteSymbolInfo(s, r));
  EXPECT_FALSE(file.DeleteSymbol(s, true));
  EXPECT_EQ(file.CountSymbols(""), 1);
  file.Close();
  EXPECT_EQ(Slurp(lib), before);
}

TEST_F(SymbolLibTest, RevertDropsChangesHeldBackFromCommit) {
  ASSERT_TRUE(file.Open(lib, false));
  std::u16string s;
  ASSERT_TRUE(file.AddSymbol(Record("one"), s, none, none));
  file.HoldCommits(true);
  ASSERT_TRUE(file.DeleteSymbol(s, true));
  EXPECT_EQ(file.CountSymbols(""), 0);
  ASSERT_TRUE(file.Revert());
  file.HoldCommits(false);
  EXPECT_EQ(file.CountSymbols(""), 1);
  SymInfoRecord r;
  ASSERT_TRUE(file.ReadSymbolInfo(s, r));
  EXPECT_STREQ(r.szName, "one");
}

}  // namespace
