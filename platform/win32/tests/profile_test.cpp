#include <windows.h>
#include <win32/profilekeep.h>

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include "sys_fixture.h"

namespace {

using nyxtest::readFile;
using nyxtest::writeFile;

std::string get(const char* app, const char* key, const char* def, const std::string& file) {
  char buf[512];
  DWORD n = GetPrivateProfileStringA(app, key, def, buf, sizeof buf, file.c_str());
  return std::string(buf, n);
}

// A double-zero-terminated list as a vector.
std::vector<std::string> list(const char* buf) {
  std::vector<std::string> out;
  for (const char* p = buf; *p; p += strlen(p) + 1) out.emplace_back(p);
  return out;
}

std::vector<std::string> getList(const char* app, const std::string& file) {
  char buf[512];
  GetPrivateProfileStringA(app, nullptr, nullptr, buf, sizeof buf, file.c_str());
  return list(buf);
}

class Profile : public nyxtest::SysTest {};

TEST_F(Profile, WritesReadBackAndListNamesInFileOrder) {
  std::string f = path("app.ini");
  ASSERT_TRUE(WritePrivateProfileStringA("Main", "Width", "640", f.c_str()));
  ASSERT_TRUE(WritePrivateProfileStringA("Main", "Title", "Plan view", f.c_str()));
  ASSERT_TRUE(WritePrivateProfileStringA("Recent", "File1", "/tmp/a.dwg", f.c_str()));
  ASSERT_TRUE(WritePrivateProfileStringA("MAIN", "width", "800", f.c_str()));  // same key, other case
  ASSERT_TRUE(WritePrivateProfileStringA("main", "Height", "480", f.c_str()));

  EXPECT_EQ(readFile(f),
            "[Main]\nWidth=800\nTitle=Plan view\nHeight=480\n\n[Recent]\nFile1=/tmp/a.dwg\n");
  EXPECT_EQ(get("mAiN", "WIDTH", "x", f), "800");
  EXPECT_EQ(get("Recent", "File1", "x", f), "/tmp/a.dwg");
  EXPECT_EQ(getList(nullptr, f), (std::vector<std::string>{"Main", "Recent"}));
  EXPECT_EQ(getList("main", f), (std::vector<std::string>{"Width", "Title", "Height"}));
  EXPECT_EQ(getList("Absent", f), std::vector<std::string>{});

  char names[64];
  EXPECT_EQ(GetPrivateProfileSectionNamesA(names, sizeof names, f.c_str()), 12u);
  EXPECT_EQ(list(names), (std::vector<std::string>{"Main", "Recent"}));
}

TEST_F(Profile, NullValueDeletesKeyAndNullKeyDeletesSection) {
  std::string f = path("del.ini");
  writeFile(f, "; settings\n[A]\nk1=1\nk2=2\n\n[B]\nk=3\n");
  ASSERT_TRUE(WritePrivateProfileStringA("a", "K1", nullptr, f.c_str()));
  EXPECT_EQ(readFile(f), "; settings\n[A]\nk2=2\n\n[B]\nk=3\n");
  EXPECT_EQ(get("A", "k1", "gone", f), "gone");

  ASSERT_TRUE(WritePrivateProfileStringA("A", nullptr, nullptr, f.c_str()));
  EXPECT_EQ(readFile(f), "; settings\n[B]\nk=3\n");
  EXPECT_EQ(getList(nullptr, f), std::vector<std::string>{"B"});

  // Deleting what is not there changes nothing and creates nothing.
  ASSERT_TRUE(WritePrivateProfileStringA("B", "none", nullptr, f.c_str()));
  ASSERT_TRUE(WritePrivateProfileStringA("None", nullptr, nullptr, f.c_str()));
  EXPECT_EQ(readFile(f), "; settings\n[B]\nk=3\n");
  ASSERT_TRUE(WritePrivateProfileStringA("X", nullptr, nullptr, path("never.ini").c_str()));
  EXPECT_FALSE(std::filesystem::exists(path("never.ini")));
}

TEST_F(Profile, EditsKeepCommentsOrderAndLineEnds) {
  std::string f = path("hand.ini");
  writeFile(f,
            "; written by hand\r\n"
            "[View]\r\n"
            "  Zoom = 2   \r\n"
            "; colours below\r\n"
            "Back=\"white\"\r\n"
            "\r\n"
            "[Print]\r\n"
            "Pen=1\r\n");
  ASSERT_TRUE(WritePrivateProfileStringA("view", "zoom", "3", f.c_str()));
  ASSERT_TRUE(WritePrivateProfileStringA("View", "Grid", "on", f.c_str()));
  ASSERT_TRUE(WritePrivateProfileStringA("Export", "Dpi", "300", f.c_str()));
  EXPECT_EQ(readFile(f),
            "; written by hand\r\n"
            "[View]\r\n"
            "Zoom=3\r\n"
            "; colours below\r\n"
            "Back=\"white\"\r\n"
            "Grid=on\r\n"
            "\r\n"
            "[Print]\r\n"
            "Pen=1\r\n"
            "\r\n"
            "[Export]\r\n"
            "Dpi=300\r\n");
}

TEST_F(Profile, ValuesAreTrimmedUnquotedAndDefaulted) {
  std::string f = path("read.ini");
  writeFile(f,
            "top=ignored\n"
            "[S]\n"
            "plain =  some text  \n"
            "dq=\"quoted  \"\n"
            "sq='single'\n"
            "half=\"open\n"
            "mixed=\"a'\n"
            "empty=\n"
            "bare\n"
            ";hidden=1\n");
  struct Case {
    const char* key;
    const char* def;
    const char* want;
  } cases[] = {
      {"plain", "d", "some text"}, {"dq", "d", "quoted  "},     {"sq", "d", "single"},
      {"half", "d", "\"open"},     {"mixed", "d", "\"a'"},      {"empty", "d", ""},
      {"bare", "d", ""},           {"missing", "def  ", "def"}, {"missing", nullptr, ""},
      {";hidden", "d", "d"},       {"top", "d", "d"},
  };
  for (const Case& c : cases) EXPECT_EQ(get("S", c.key, c.def, f), c.want) << c.key;
  EXPECT_EQ(getList("S", f), (std::vector<std::string>{"plain", "dq", "sq", "half", "mixed", "empty", "bare"}));
  EXPECT_EQ(get("S", "plain", "d", path("nofile.ini")), "d");
}

TEST_F(Profile, SmallBuffersTruncateAsWindowsDoes) {
  std::string f = path("trunc.ini");
  writeFile(f, "[One]\nkey=abcdef\n[Two]\n");
  struct Case {
    const char* app;
    const char* key;
    DWORD size;
    DWORD ret;
    std::string bytes;  // the buffer's first `size` bytes
  } cases[] = {
      {"One", "key", 7, 6, std::string("abcdef\0", 7)},
      {"One", "key", 4, 3, std::string("abc\0", 4)},
      {"One", "key", 1, 0, std::string("\0", 1)},
      {nullptr, nullptr, 9, 8, std::string("One\0Two\0\0", 9)},
      {nullptr, nullptr, 8, 6, std::string("One\0Tw\0\0", 8)},
      {nullptr, nullptr, 5, 3, std::string("One\0\0", 5)},
      {"One", nullptr, 3, 1, std::string("k\0\0", 3)},
      {"Two", nullptr, 4, 0, std::string("\0\0", 2)},
  };
  for (const Case& c : cases) {
    char buf[32];
    memset(buf, 'X', sizeof buf);
    DWORD n = GetPrivateProfileStringA(c.app, c.key, "", buf, c.size, f.c_str());
    EXPECT_EQ(n, c.ret) << c.size;
    EXPECT_EQ(std::string(buf, c.bytes.size()), c.bytes) << c.size;
    EXPECT_EQ(buf[c.size], 'X') << "wrote past the buffer, size " << c.size;
  }
  char buf[4] = "XXX";
  EXPECT_EQ(GetPrivateProfileStringA("One", "key", "", buf, 0, f.c_str()), 0u);
  EXPECT_EQ(buf[0], 'X');
}

TEST_F(Profile, IntegersParseLikeWindows) {
  std::string f = path("int.ini");
  writeFile(f, "[N]\na=42\nb= -7\nc=0x1F\nd=abc\ne=\nf=12px\ng=+5\n");
  struct Case {
    const char* key;
    UINT want;
  } cases[] = {{"a", 42}, {"b", static_cast<UINT>(-7)}, {"c", 31}, {"d", 0},
               {"e", 99}, {"f", 12},                    {"g", 5},  {"missing", 99}};
  for (const Case& c : cases) EXPECT_EQ(GetPrivateProfileIntA("N", c.key, 99, f.c_str()), c.want) << c.key;
}

TEST_F(Profile, WholeSectionsReadAndReplace) {
  std::string f = path("sec.ini");
  writeFile(f, "[A]\nx = 1\n; note\ny=\"2\"\n\n[B]\nz=3\n");
  char buf[64];
  DWORD n = GetPrivateProfileSectionA("a", buf, sizeof buf, f.c_str());
  EXPECT_EQ(n, 10u);
  EXPECT_EQ(list(buf), (std::vector<std::string>{"x=1", "y=\"2\""}));

  ASSERT_TRUE(WritePrivateProfileSectionA("A", "p=9\0q=8\0", f.c_str()));
  EXPECT_EQ(readFile(f), "[A]\np=9\nq=8\n\n[B]\nz=3\n");
  ASSERT_TRUE(WritePrivateProfileSectionA("C", "r=7\0", f.c_str()));
  EXPECT_EQ(get("C", "r", "", f), "7");
  ASSERT_TRUE(WritePrivateProfileSectionA("A", nullptr, f.c_str()));
  EXPECT_EQ(readFile(f), "[B]\nz=3\n\n[C]\nr=7\n");
}

TEST_F(Profile, StructsCarryAChecksum) {
  std::string f = path("struct.ini");
  const BYTE data[5] = {0x01, 0xAB, 0x00, 0xFF, 0x10};
  ASSERT_TRUE(WritePrivateProfileStructA("S", "Rect", data, sizeof data, f.c_str()));
  EXPECT_EQ(get("S", "Rect", "", f), "01AB00FF10BB");

  BYTE back[5] = {};
  ASSERT_TRUE(GetPrivateProfileStructA("S", "Rect", back, sizeof back, f.c_str()));
  EXPECT_EQ(0, memcmp(back, data, sizeof data));

  BYTE wrongSize[4];
  EXPECT_FALSE(GetPrivateProfileStructA("S", "Rect", wrongSize, sizeof wrongSize, f.c_str()));
  WritePrivateProfileStringA("S", "Rect", "01AB00FF10BC", f.c_str());
  EXPECT_FALSE(GetPrivateProfileStructA("S", "Rect", back, sizeof back, f.c_str()));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_DATA));
  EXPECT_FALSE(GetPrivateProfileStructA("S", "Nothing", back, sizeof back, f.c_str()));
}

TEST_F(Profile, BareNamesLiveInTheConfigurationFolder) {
  EXPECT_FALSE(std::filesystem::exists(config));
  ASSERT_TRUE(WritePrivateProfileStringA("S", "k", "v", "bare.ini"));
  EXPECT_EQ(readFile(config + "/bare.ini"), "[S]\nk=v\n");
  EXPECT_EQ(get("S", "k", "", "bare.ini"), "v");

  ASSERT_TRUE(WriteProfileStringA("Windows", "Device", "pdf"));
  char buf[16];
  EXPECT_EQ(GetProfileStringA("windows", "device", "", buf, sizeof buf), 3u);
  EXPECT_EQ(GetProfileIntA("windows", "missing", 5), 5u);
  EXPECT_TRUE(std::filesystem::exists(config + "/win.ini"));

  // Backslashes are folder separators; a missing folder is not created.
  std::string viaBackslash = dir + "\\sub.ini";
  ASSERT_TRUE(WritePrivateProfileStringA("S", "k", "w", viaBackslash.c_str()));
  EXPECT_EQ(readFile(path("sub.ini")), "[S]\nk=w\n");
  EXPECT_FALSE(WritePrivateProfileStringA("S", "k", "v", path("nodir/x.ini").c_str()));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PATH_NOT_FOUND));

  char folder[MAX_PATH];
  EXPECT_EQ(NyxGetConfigDirectory(folder, sizeof folder), config.size());
  EXPECT_EQ(std::string(folder), config);
}

// Settings may hold passwords: the configuration folder a run makes and
// the files made in it are their owner's alone; a file elsewhere is made as
// any other, and a file's own mode is kept when it is written again.
TEST_F(Profile, TheConfigurationFolderAndItsNewFilesAreTheOwnersAlone) {
  ASSERT_FALSE(std::filesystem::exists(config));
  ASSERT_TRUE(WriteProfileStringA("Mail", "SMTP URL", "smtp://user:secret@mail.example"));
  ASSERT_TRUE(WritePrivateProfileStringA("S", "k", "v", "other.ini"));
  ASSERT_TRUE(WritePrivateProfileStringA("S", "k", "v", path("elsewhere.ini").c_str()));
  auto mode = [](const std::string& p) {
    struct stat st {};
    EXPECT_EQ(stat(p.c_str(), &st), 0) << p;
    return st.st_mode & 0777;
  };
  EXPECT_EQ(mode(config), 0700u);
  EXPECT_EQ(mode(config + "/win.ini"), 0600u);
  EXPECT_EQ(mode(config + "/other.ini"), 0600u);
  EXPECT_EQ(mode(path("elsewhere.ini")), 0644u);
  ASSERT_EQ(chmod((config + "/other.ini").c_str(), 0640), 0);
  ASSERT_TRUE(WritePrivateProfileStringA("S", "k", "w", "other.ini"));
  EXPECT_EQ(mode(config + "/other.ini"), 0640u);
}

TEST_F(Profile, LineBreaksInNamesOrValuesAreRefused) {
  std::string f = path("inject.ini");
  writeFile(f, "[A]\nk=1\n");
  EXPECT_FALSE(WritePrivateProfileStringA("A", "k", "1\n[Evil]\nx=1", f.c_str()));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  EXPECT_FALSE(WritePrivateProfileStringA("A\r\nB", "k", "1", f.c_str()));
  EXPECT_FALSE(WritePrivateProfileStringA("A", "k=2", "1", f.c_str()));
  EXPECT_FALSE(WritePrivateProfileSectionA("A", "a=1\0b\n=2\0", f.c_str()));
  EXPECT_EQ(readFile(f), "[A]\nk=1\n");
}

TEST_F(Profile, WideEntryPointsConvertUtf16) {
  std::string f = path("wide.ini");
  std::u16string wf(f.begin(), f.end());
  ASSERT_TRUE(WritePrivateProfileStringW(u"Größe", u"Name", u"Äpfel €", wf.c_str()));
  EXPECT_EQ(get("Größe", "Name", "", f), "Äpfel €");
  char16_t buf[16];
  EXPECT_EQ(GetPrivateProfileStringW(u"Größe", u"NAME", u"", buf, 16, wf.c_str()), 7u);
  EXPECT_EQ(std::u16string(buf), u"Äpfel €");
  EXPECT_EQ(GetPrivateProfileStringW(nullptr, nullptr, nullptr, buf, 16, wf.c_str()), 6u);
  EXPECT_EQ(std::u16string(buf), u"Größe");
  EXPECT_EQ(GetPrivateProfileIntW(u"Größe", u"missing", 4, wf.c_str()), 4u);
}

TEST_F(Profile, ConcurrentWritersLoseNothing) {
  std::string f = path("shared.ini");
  const int kProcs = 4, kKeys = 20;
  nyxtest::inChildProcesses(kProcs, [&](int p) {
    for (int k = 0; k < kKeys; ++k) {
      std::string key = "p" + std::to_string(p) + "k" + std::to_string(k);
      if (!WritePrivateProfileStringA(k % 2 ? "Odd" : "Even", key.c_str(), key.c_str(), f.c_str())) return false;
    }
    return true;
  });
  for (int p = 0; p < kProcs; ++p)
    for (int k = 0; k < kKeys; ++k) {
      std::string key = "p" + std::to_string(p) + "k" + std::to_string(k);
      EXPECT_EQ(get(k % 2 ? "Odd" : "Even", key.c_str(), "lost", f), key);
    }
  EXPECT_EQ(getList(nullptr, f).size(), 2u);
}

// Runs side by side sharing a profile: what this process wrote stays what it
// reads, whatever another process wrote to the same keys later; the other
// keys come from the file as it stands.
TEST_F(Profile, AProcessKeepingItsWritesReadsThemWhateverOthersWrite) {
  std::string f = path("shared.ini");
  NyxProfileKeepOwnWrites(TRUE);
  ASSERT_TRUE(WritePrivateProfileStringA("Output", "OUTPUTFILE", "mine.png", f.c_str()));
  ASSERT_TRUE(WritePrivateProfileStringA("Output", "GONE", "x", f.c_str()));
  ASSERT_TRUE(WritePrivateProfileStringA("Output", "GONE", nullptr, f.c_str()));
  nyxtest::inChildProcesses(1, [&](int) {
    return WritePrivateProfileStringA("Output", "OUTPUTFILE", "theirs.png", f.c_str()) &&
           WritePrivateProfileStringA("Output", "GONE", "back", f.c_str()) &&
           WritePrivateProfileStringA("Output", "FORMAT", "PDF", f.c_str());
  });
  EXPECT_NE(readFile(f).find("OUTPUTFILE=theirs.png"), std::string::npos) << "the file holds the last write";
  EXPECT_EQ(get("Output", "OUTPUTFILE", "", f), "mine.png");
  EXPECT_EQ(get("Output", "GONE", "none", f), "none") << "a key this process deleted stays deleted for it";
  EXPECT_EQ(get("Output", "FORMAT", "", f), "PDF");
  EXPECT_EQ(getList("Output", f), (std::vector<std::string>{"OUTPUTFILE", "FORMAT"}));

  // A file that goes takes this process's writes with it.
  std::filesystem::remove(f);
  EXPECT_EQ(get("Output", "OUTPUTFILE", "none", f), "none");
  NyxProfileKeepOwnWrites(FALSE);
  ASSERT_TRUE(WritePrivateProfileStringA("Output", "OUTPUTFILE", "mine.png", f.c_str()));
  nyxtest::inChildProcesses(1, [&](int) {
    return WritePrivateProfileStringA("Output", "OUTPUTFILE", "theirs.png", f.c_str()) != FALSE;
  });
  EXPECT_EQ(get("Output", "OUTPUTFILE", "", f), "theirs.png") << "without keeping, the file's value";
}

}  // namespace
