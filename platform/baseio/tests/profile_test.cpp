#include "baseio.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace fs = std::filesystem;

namespace {

std::string iniPath(const char* name) { return (fs::current_path() / name).string(); }

TEST(Profile, ValuesRoundTripAndNullsDelete) {
  std::string ini = iniPath("opts.ini");
  fs::remove(ini);
  EXPECT_TRUE(PanWritePrivateProfileString("Options", "XFONTPATHS", "C:\\fonts;D:\\more/", ini.c_str()));
  EXPECT_TRUE(PanWritePrivateProfileString("Options", "Scale", " 2.5", ini.c_str()));
  EXPECT_TRUE(PanWritePrivateProfileString("Options", "Count", "-3", ini.c_str()));
  EXPECT_TRUE(PanWritePrivateProfileString("Other", "Key", "v", ini.c_str()));
  char buf[260];
  EXPECT_EQ(PanGetPrivateProfileString("options", "xfontpaths", "FAIL", buf, sizeof buf, ini.c_str()), 17u);
  EXPECT_STREQ(buf, "C:\\fonts;D:\\more/");
  EXPECT_EQ(PanGetPrivateProfileInt("Options", "Count", 7, ini.c_str()), -3);
  EXPECT_EQ(PanGetPrivateProfileInt("Options", "Missing", 7, ini.c_str()), 7);
  EXPECT_EQ(PanGetPrivateProfileReal("Options", "Scale", 1.0, ini.c_str()), 2.5);
  EXPECT_EQ(PanGetPrivateProfileReal("Options", "Missing", 1.25, ini.c_str()), 1.25);

  EXPECT_TRUE(PanWritePrivateProfileString("Options", "Count", nullptr, ini.c_str()));
  EXPECT_EQ(PanGetPrivateProfileInt("Options", "Count", 7, ini.c_str()), 7);
  EXPECT_TRUE(PanWritePrivateProfileString("Other", nullptr, nullptr, ini.c_str()));
  PanGetPrivateProfileString("Other", "Key", "gone", buf, sizeof buf, ini.c_str());
  EXPECT_STREQ(buf, "gone");
  PanGetPrivateProfileString("Options", "Scale", "", buf, sizeof buf, ini.c_str());
  EXPECT_STREQ(buf, "2.5");
  fs::remove(ini);
}

TEST(Profile, ResourceSearchUsesBaseFolderThenProfilePaths) {
  fs::create_directories("res/doc");
  fs::create_directories("res/xrefs");
  std::ofstream("res/doc/near.dwg") << "x";
  std::ofstream("res/xrefs/far.dwg") << "x";
  std::ofstream("res/xrefs/near.dwg") << "x";
  std::string ini = iniPath("res.ini");
  fs::remove(ini);
  PanWritePrivateProfileString("Options", "XRefPaths", "res/none;res\\xrefs", ini.c_str());
  struct Case {
    const char* path;
    const char* rule;
    const char* found;
  };
  const Case cases[] = {
      {"res/doc/near.dwg", nullptr, "res/doc/near.dwg"},             // exists as given
      {"Z:\\proj\\near.dwg", nullptr, "res/doc/near.dwg"},           // base folder first
      {"Z:\\proj\\far.dwg", nullptr, "res/xrefs/far.dwg"},           // then the profile's paths
      {"near.dwg", "$(Paths=XRefPaths);$(BaseFile)", "res/xrefs/near.dwg"},
      {"far.dwg", "$(BaseFile)", ""},
      {"far.dwg", "res/xrefs", "res/xrefs/far.dwg"},                 // a plain folder
      {"none.dwg", nullptr, ""},
  };
  for (const Case& c : cases) {
    char found[MAX_PATH];
    int status = -1;
    int r = PANSearchResourcePath(c.path, found, sizeof found, c.rule, "", &status, ini.c_str(), "res/doc");
    EXPECT_STREQ(found, c.found) << c.path;
    EXPECT_EQ(r, *c.found ? 1 : 0) << c.path;
    EXPECT_EQ(status, r);
  }
  fs::remove(ini);
}

TEST(Libraries, LoadByNameBesideTheProgram) {
  for (const char* name : {"libbaseio.so", "baseio.dll"}) {
    HMODULE m = PANLoadLibrary(name);
    ASSERT_NE(m, nullptr) << name;
    auto fn = reinterpret_cast<int (*)(const char*)>(PANGetProcAddress(m, "PanStrlen"));
    ASSERT_NE(fn, nullptr);
    EXPECT_EQ(fn("abc"), 3);
    EXPECT_EQ(PANGetProcAddress(m, "NoSuchFunction"), nullptr);
    EXPECT_TRUE(PANFreeLibrary(m));
  }
  EXPECT_EQ(PANLoadLibrary("BASEIO.DLL"), nullptr);  // file names keep their case
  EXPECT_EQ(PANLoadLibrary("missing.dll"), nullptr);
  int x = 0, y = 0;
  PAN_GetScreenResolution(&x, &y);
  EXPECT_GT(x, 0);
  EXPECT_EQ(x, y);
}

}  // namespace
