#include <windows.h>

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "sys_fixture.h"
#include "win32/systest.h"

namespace {

using nyxtest::readFile;
using nyxtest::writeFile;

class Registry : public nyxtest::SysTest {
 protected:
  void SetUp() override {
    SysTest::SetUp();
    NyxTest_ReloadRegistry();
  }
  void TearDown() override {
    NyxTest_ReloadRegistry();
  }
  HKEY create(HKEY root, const char* path) {
    HKEY k = nullptr;
    EXPECT_EQ(RegCreateKeyExA(root, path, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &k, nullptr), ERROR_SUCCESS);
    return k;
  }
  std::string hive(const char* name) { return readFile(config + "/registry/" + name + ".txt"); }
};

struct Stored {
  const char* name;
  DWORD type;
  std::string data;
};

std::vector<Stored> sampleValues() {
  using namespace std::string_literals;
  return {
      {"", REG_SZ, "default\0"s},
      {"Path", REG_EXPAND_SZ, "%HOME%\\docs\0"s},
      {"List", REG_MULTI_SZ, "one\0two words\0\0"s},
      {"Count", REG_DWORD, "\x2a\0\0\0"s},
      {"Blob", REG_BINARY, "\x00\xff\x10"s},
      {"Big", REG_QWORD, "\1\0\0\0\2\0\0\0"s},
      {"NoTerminator", REG_SZ, "abc"s},
      {"Inner\"quote", REG_SZ, "nul\0inside\0"s},
      {"Quote\"and\\slash\nline", REG_SZ, "tab\there \"q\" \xc3\xa9\0"s},
      {"Shortdword", REG_DWORD, "\x01\x02"s},
      {"Custom", 0x1234, "xyz"s},
      {"Empty", REG_BINARY, ""s},
  };
}

void expectValue(HKEY k, const Stored& v) {
  DWORD type = 0, size = 0;
  ASSERT_EQ(RegQueryValueExA(k, v.name, nullptr, &type, nullptr, &size), ERROR_SUCCESS) << v.name;
  EXPECT_EQ(type, v.type) << v.name;
  ASSERT_EQ(size, v.data.size()) << v.name;
  std::string data(size, '?');
  EXPECT_EQ(RegQueryValueExA(k, v.name, nullptr, nullptr, reinterpret_cast<BYTE*>(data.data()), &size),
            ERROR_SUCCESS);
  EXPECT_EQ(data, v.data) << v.name;
}

TEST_F(Registry, ValuesSurviveReopeningTheFile) {
  HKEY k = create(HKEY_CURRENT_USER, "Software\\Nyx\\Viewer");
  for (const Stored& v : sampleValues())
    ASSERT_EQ(RegSetValueExA(k, v.name, 0, v.type, reinterpret_cast<const BYTE*>(v.data.data()),
                             static_cast<DWORD>(v.data.size())),
              ERROR_SUCCESS);
  RegCloseKey(create(HKEY_CURRENT_USER, "Software\\Nyx\\Empty key"));
  EXPECT_EQ(RegCloseKey(k), ERROR_SUCCESS);

  NyxTest_ReloadRegistry();
  HKEY back = nullptr;
  ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, "software\\NYX\\viewer", 0, KEY_READ, &back), ERROR_SUCCESS);
  for (const Stored& v : sampleValues()) expectValue(back, v);
  HKEY empty = nullptr;
  EXPECT_EQ(RegOpenKeyA(HKEY_CURRENT_USER, "Software\\Nyx\\Empty key", &empty), ERROR_SUCCESS);
  RegCloseKey(empty);
  RegCloseKey(back);

  std::string text = hive("HKEY_CURRENT_USER");
  for (const char* line : {"[Software\\Nyx\\Viewer]\n", "@ = sz \"default\"\n", "\"Count\" = dword 0x0000002a\n",
                           "\"List\" = multi_sz \"one\" \"two words\"\n", "\"Blob\" = binary 00 ff 10\n",
                           "\"NoTerminator\" = hex(1) 61 62 63\n", "[Software\\Nyx\\Empty key]\n"})
    EXPECT_NE(text.find(line), std::string::npos) << line;
}

TEST_F(Registry, HandWrittenFilesAreReadAndBadLinesSkipped) {
  std::filesystem::create_directories(config + "/registry");
  writeFile(config + "/registry/HKEY_LOCAL_MACHINE.txt",
            "# written by hand\n"
            "[Software\\Classes\\.dwg]\n"
            "@ = sz \"DwgFile\"\n"
            "\"Broken\" = sz \"no end\n"
            "\"Bad\" = dword zz\n"
            "garbage line\n"
            "\"Size\" = dword 42\n"
            "[Unclosed\n"
            "\"Lost\" = sz \"x\"\n"
            "[Software\\100%25]\n");
  HKEY k = nullptr;
  ASSERT_EQ(RegOpenKeyExA(HKEY_CLASSES_ROOT, ".DWG", 0, KEY_READ, &k), ERROR_SUCCESS);
  char buf[32];
  LONG cb = sizeof buf;
  EXPECT_EQ(RegQueryValueA(HKEY_CLASSES_ROOT, ".dwg", buf, &cb), ERROR_SUCCESS);
  EXPECT_STREQ(buf, "DwgFile");
  DWORD size = 0, value = 0;
  size = sizeof value;
  EXPECT_EQ(RegQueryValueExA(k, "Size", nullptr, nullptr, reinterpret_cast<BYTE*>(&value), &size), ERROR_SUCCESS);
  EXPECT_EQ(value, 42u);
  DWORD values = 0;
  EXPECT_EQ(RegQueryInfoKeyA(k, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &values, nullptr, nullptr,
                             nullptr, nullptr),
            ERROR_SUCCESS);
  EXPECT_EQ(values, 2u);
  HKEY pct = nullptr;
  EXPECT_EQ(RegOpenKeyA(HKEY_LOCAL_MACHINE, "Software\\100%", &pct), ERROR_SUCCESS);
  RegCloseKey(pct);
  RegCloseKey(k);
}

TEST_F(Registry, SmallBuffersGetMoreDataAndTheNeededSize) {
  HKEY k = create(HKEY_LOCAL_MACHINE, "Software\\Nyx");
  const char text[] = "a longer string value";
  RegSetValueExA(k, "Text", 0, REG_SZ, reinterpret_cast<const BYTE*>(text), sizeof text);

  BYTE small[4] = {};
  DWORD cb = sizeof small, type = 0;
  EXPECT_EQ(RegQueryValueExA(k, "TEXT", nullptr, &type, small, &cb), ERROR_MORE_DATA);
  EXPECT_EQ(cb, sizeof text);
  EXPECT_EQ(type, static_cast<DWORD>(REG_SZ));

  char name[3];
  DWORD cchName = sizeof name;
  cb = sizeof small;
  EXPECT_EQ(RegEnumValueA(k, 0, name, &cchName, nullptr, nullptr, small, &cb), ERROR_MORE_DATA);
  char name5[5];
  cchName = sizeof name5;
  EXPECT_EQ(RegEnumValueA(k, 0, name5, &cchName, nullptr, nullptr, small, &cb), ERROR_MORE_DATA);
  EXPECT_EQ(cb, sizeof text);
  EXPECT_STREQ(name5, "Text");
  EXPECT_EQ(RegEnumValueA(k, 1, name5, &cchName, nullptr, nullptr, nullptr, nullptr), ERROR_NO_MORE_ITEMS);

  EXPECT_EQ(RegQueryValueExA(k, "Absent", nullptr, nullptr, nullptr, &cb), ERROR_FILE_NOT_FOUND);
  HKEY none = reinterpret_cast<HKEY>(1);
  EXPECT_EQ(RegOpenKeyExA(HKEY_LOCAL_MACHINE, "Software\\Absent", 0, KEY_READ, &none), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(none, nullptr);
  EXPECT_EQ(RegCloseKey(reinterpret_cast<HKEY>(&cb)), ERROR_INVALID_HANDLE);
  RegCloseKey(k);
}

TEST_F(Registry, EnumerationKeepsCaseAndOrder) {
  HKEY k = create(HKEY_CURRENT_USER, "Order");
  for (const char* sub : {"beta", "Alpha", "GAMMA"}) RegCloseKey(create(k, sub));
  HKEY again = nullptr;
  DWORD disposition = 0;
  ASSERT_EQ(RegCreateKeyExA(k, "ALPHA", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &again, &disposition), ERROR_SUCCESS);
  EXPECT_EQ(disposition, static_cast<DWORD>(REG_OPENED_EXISTING_KEY));
  RegCloseKey(again);
  DWORD one = 1;
  for (const char* v : {"Zeta", "eta", "Theta"})
    RegSetValueExA(k, v, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&one), sizeof one);
  RegSetValueExA(k, "ETA", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&one), sizeof one);

  std::vector<std::string> keys, values;
  char name[64];
  for (DWORD i = 0; RegEnumKeyA(k, i, name, sizeof name) == ERROR_SUCCESS; ++i) keys.push_back(name);
  for (DWORD i = 0;; ++i) {
    DWORD cch = sizeof name;
    if (RegEnumValueA(k, i, name, &cch, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
    values.push_back(name);
  }
  EXPECT_EQ(keys, (std::vector<std::string>{"Alpha", "beta", "GAMMA"}));
  EXPECT_EQ(values, (std::vector<std::string>{"Zeta", "eta", "Theta"}));

  DWORD subKeys = 0, maxSub = 0, valueCount = 0, maxName = 0, maxData = 0;
  ASSERT_EQ(RegQueryInfoKeyA(k, nullptr, nullptr, nullptr, &subKeys, &maxSub, nullptr, &valueCount, &maxName,
                             &maxData, nullptr, nullptr),
            ERROR_SUCCESS);
  EXPECT_EQ(subKeys, 3u);
  EXPECT_EQ(maxSub, 5u);
  EXPECT_EQ(valueCount, 3u);
  EXPECT_EQ(maxName, 5u);
  EXPECT_EQ(maxData, 4u);

  DWORD cch = 3;
  EXPECT_EQ(RegEnumKeyExA(k, 0, name, &cch, nullptr, nullptr, nullptr, nullptr), ERROR_MORE_DATA);
  EXPECT_EQ(RegEnumKeyA(k, 3, name, sizeof name), ERROR_NO_MORE_ITEMS);
  RegCloseKey(k);
}

TEST_F(Registry, DeletingKeysFollowsWindowsRules) {
  HKEY parent = create(HKEY_CURRENT_USER, "Del\\Parent");
  HKEY child = create(parent, "Child");
  EXPECT_EQ(RegDeleteKeyA(HKEY_CURRENT_USER, "Del\\Parent"), ERROR_ACCESS_DENIED);
  EXPECT_EQ(RegDeleteKeyA(parent, "child"), ERROR_SUCCESS);
  EXPECT_EQ(RegDeleteKeyA(parent, "Child"), ERROR_FILE_NOT_FOUND);
  DWORD v = 7, cb = sizeof v;
  EXPECT_EQ(RegSetValueExA(child, "x", 0, REG_DWORD, reinterpret_cast<BYTE*>(&v), cb), ERROR_KEY_DELETED);
  EXPECT_EQ(RegQueryValueExA(child, "x", nullptr, nullptr, nullptr, &cb), ERROR_KEY_DELETED);
  EXPECT_EQ(RegDeleteKeyA(HKEY_CURRENT_USER, "Del\\Parent"), ERROR_SUCCESS);
  EXPECT_EQ(RegDeleteKeyA(HKEY_CURRENT_USER, ""), ERROR_ACCESS_DENIED);

  HKEY k = create(HKEY_CURRENT_USER, "Del");
  RegSetValueExA(k, "Keep", 0, REG_DWORD, reinterpret_cast<BYTE*>(&v), sizeof v);
  RegSetValueExA(k, "Drop", 0, REG_DWORD, reinterpret_cast<BYTE*>(&v), sizeof v);
  EXPECT_EQ(RegDeleteValueA(k, "DROP"), ERROR_SUCCESS);
  EXPECT_EQ(RegDeleteValueA(k, "Drop"), ERROR_FILE_NOT_FOUND);
  NyxTest_ReloadRegistry();
  EXPECT_EQ(RegQueryValueExA(k, "Drop", nullptr, nullptr, nullptr, &cb), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(RegQueryValueExA(k, "Keep", nullptr, nullptr, nullptr, &cb), ERROR_SUCCESS);
  HKEY gone = nullptr;
  EXPECT_EQ(RegOpenKeyA(k, "Parent", &gone), ERROR_FILE_NOT_FOUND);
  RegCloseKey(k);
  RegCloseKey(child);
  RegCloseKey(parent);
}

TEST_F(Registry, ClassesRootIsMachineSoftwareClasses) {
  ASSERT_EQ(RegSetValueA(HKEY_CLASSES_ROOT, "NyxDoc\\shell\\open\\command", REG_SZ, "nyxwin \"%1\"", 0),
            ERROR_SUCCESS);
  char buf[64];
  LONG cb = sizeof buf;
  ASSERT_EQ(RegQueryValueA(HKEY_LOCAL_MACHINE, "Software\\Classes\\NyxDoc\\shell\\open\\command", buf, &cb),
            ERROR_SUCCESS);
  EXPECT_STREQ(buf, "nyxwin \"%1\"");
  EXPECT_EQ(cb, 12);
  // A key without a default value reads as an empty string.
  cb = sizeof buf;
  EXPECT_EQ(RegQueryValueA(HKEY_CLASSES_ROOT, "NyxDoc\\shell", buf, &cb), ERROR_SUCCESS);
  EXPECT_STREQ(buf, "");
  cb = 4;
  EXPECT_EQ(RegQueryValueA(HKEY_CLASSES_ROOT, "NyxDoc\\shell\\open\\command", buf, &cb), ERROR_MORE_DATA);
  EXPECT_EQ(cb, 12);
  EXPECT_EQ(RegQueryValueA(HKEY_CLASSES_ROOT, "Nothing", buf, &cb), ERROR_FILE_NOT_FOUND);
  EXPECT_NE(hive("HKEY_LOCAL_MACHINE").find("[Software\\Classes\\NyxDoc\\shell\\open\\command]"), std::string::npos);
}

TEST_F(Registry, ReadOnlyHandlesCannotWrite) {
  RegCloseKey(create(HKEY_CURRENT_USER, "Locked"));
  HKEY k = nullptr;
  ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, "Locked", 0, KEY_READ, &k), ERROR_SUCCESS);
  DWORD v = 1;
  EXPECT_EQ(RegSetValueExA(k, "x", 0, REG_DWORD, reinterpret_cast<BYTE*>(&v), sizeof v), ERROR_ACCESS_DENIED);
  EXPECT_EQ(RegDeleteValueA(k, "x"), ERROR_ACCESS_DENIED);
  RegCloseKey(k);
}

TEST_F(Registry, WideCallsStoreUtf8Text) {
  HKEY k = nullptr;
  ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, u"Wide\\Größe", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &k, nullptr),
            ERROR_SUCCESS);
  const char16_t text[] = u"Äpfel";
  ASSERT_EQ(RegSetValueExW(k, u"Name", 0, REG_SZ, reinterpret_cast<const BYTE*>(text), sizeof text), ERROR_SUCCESS);
  expectValue(k, Stored{"Name", REG_SZ, std::string("\xc3\x84pfel\0", 7)});
  char16_t back[8] = {};
  DWORD cb = sizeof back;
  ASSERT_EQ(RegQueryValueExW(k, u"NAME", nullptr, nullptr, reinterpret_cast<BYTE*>(back), &cb), ERROR_SUCCESS);
  EXPECT_EQ(cb, sizeof text);
  EXPECT_EQ(std::u16string(back), u"Äpfel");
  RegCloseKey(k);
  EXPECT_EQ(RegDeleteKeyW(HKEY_CURRENT_USER, u"wide\\GRÖSSE"), ERROR_FILE_NOT_FOUND);  // case folds ASCII only
  EXPECT_EQ(RegDeleteKeyW(HKEY_CURRENT_USER, u"wide\\Größe"), ERROR_SUCCESS);
}

// Writing what a value holds already leaves the hive's file as it is (start-up
// writes the same registration every time).
TEST_F(Registry, AnUnchangedValueDoesNotRewriteTheFile) {
  HKEY k = create(HKEY_CURRENT_USER, "Software\\Same");
  DWORD one = 1, two = 2;
  ASSERT_EQ(RegSetValueExA(k, "N", 0, REG_DWORD, reinterpret_cast<BYTE*>(&one), 4), ERROR_SUCCESS);
  std::string file = config + "/registry/HKEY_CURRENT_USER.txt", watch = dir + "/watch";
  // A second name keeps the file's inode: a replaced file gets another.
  ASSERT_EQ(link(file.c_str(), watch.c_str()), 0);
  auto replaced = [&] {
    struct stat now {}, kept {};
    return stat(file.c_str(), &now) == 0 && stat(watch.c_str(), &kept) == 0 && now.st_ino != kept.st_ino;
  };
  ASSERT_EQ(RegSetValueExA(k, "N", 0, REG_DWORD, reinterpret_cast<BYTE*>(&one), 4), ERROR_SUCCESS);
  EXPECT_FALSE(replaced()) << "the file was replaced for nothing";
  ASSERT_EQ(RegSetValueExA(k, "N", 0, REG_BINARY, reinterpret_cast<BYTE*>(&one), 4), ERROR_SUCCESS);
  EXPECT_TRUE(replaced()) << "a new type is written";
  unlink(watch.c_str());
  ASSERT_EQ(link(file.c_str(), watch.c_str()), 0);
  ASSERT_EQ(RegSetValueExA(k, "N", 0, REG_BINARY, reinterpret_cast<BYTE*>(&two), 4), ERROR_SUCCESS);
  EXPECT_TRUE(replaced()) << "new data is written";
  DWORD type = 0, value = 0, size = 4;
  EXPECT_EQ(RegQueryValueExA(k, "N", nullptr, &type, reinterpret_cast<BYTE*>(&value), &size), ERROR_SUCCESS);
  EXPECT_EQ(type, (DWORD)REG_BINARY);
  EXPECT_EQ(value, 2u);
  RegCloseKey(k);
}

TEST_F(Registry, ConcurrentProcessesKeepEachOthersChanges) {
  const int kProcs = 4, kValues = 10;
  nyxtest::inChildProcesses(kProcs, [&](int p) {
    HKEY k = nullptr;
    if (RegCreateKeyA(HKEY_CURRENT_USER, "Shared", &k) != ERROR_SUCCESS) return false;
    for (int i = 0; i < kValues; ++i) {
      DWORD v = static_cast<DWORD>(p * 100 + i);
      std::string name = "v" + std::to_string(v);
      if (RegSetValueExA(k, name.c_str(), 0, REG_DWORD, reinterpret_cast<BYTE*>(&v), sizeof v) != ERROR_SUCCESS)
        return false;
    }
    return true;
  });
  HKEY k = nullptr;
  ASSERT_EQ(RegOpenKeyA(HKEY_CURRENT_USER, "Shared", &k), ERROR_SUCCESS);
  for (int p = 0; p < kProcs; ++p)
    for (int i = 0; i < kValues; ++i) {
      DWORD want = static_cast<DWORD>(p * 100 + i), got = 0, cb = sizeof got;
      std::string name = "v" + std::to_string(want);
      EXPECT_EQ(RegQueryValueExA(k, name.c_str(), nullptr, nullptr, reinterpret_cast<BYTE*>(&got), &cb),
                ERROR_SUCCESS)
          << name;
      EXPECT_EQ(got, want);
    }
  RegCloseKey(k);
}

}  // namespace
