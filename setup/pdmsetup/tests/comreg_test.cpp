// Registering in-process servers, programs and type libraries, and the
// failures reported through the message buffer.
#include <gtest/gtest.h>

#include <ole/register.h>
#include <windows.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "pdmsetup.h"

namespace fs = std::filesystem;

namespace {

bool ClassesKey(const std::string& key) {
  HKEY k = nullptr;
  if (RegOpenKeyExA(HKEY_CLASSES_ROOT, key.c_str(), 0, KEY_READ, &k) != ERROR_SUCCESS) return false;
  RegCloseKey(k);
  return true;
}

class ComRegistration : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
    root = fs::absolute("comreg_" + name);
    fs::remove_all(root);
    fs::create_directories(root / "with blank");
    setenv("NYX_CONFIG_DIR", (root / "config").c_str(), 1);
  }
  std::string Call(const std::string& file, const char* options, PdmBool16 expected) {
    char message[200] = "untouched";
    EXPECT_EQ(KwelTegSvr(file.c_str(), options, message, 199), expected) << file << " " << options;
    return message;
  }
  fs::path root;
};

}  // namespace

TEST_F(ComRegistration, AWidlTypeLibraryAddsAndRemovesItsTypeLibKey) {
  const char* widl = "/usr/bin/x86_64-w64-mingw32-widl";
  if (!fs::exists(widl)) GTEST_SKIP() << "widl (mingw-w64-tools) is not installed";
  std::ofstream(root / "t.idl") << "[uuid(8E1A2B3C-4D5E-4F60-8172-93A4B5C6D7E8), version(2.3), "
                                   "helpstring(\"Pdm Test Library\")]\n"
                                   "library PdmTestLib {\n  [uuid(1E1A2B3C-4D5E-4F60-8172-93A4B5C6D7E9)]\n"
                                   "  interface IPdmThing { long Go(); };\n};\n";
  const fs::path tlb = root / "with blank" / "pdmtest.tlb";
  ASSERT_EQ(std::system((std::string(widl) + " -t -o '" + tlb.string() + "' '" + (root / "t.idl").string() + "'").c_str()),
            0);
  const std::string key = "TypeLib\\{8E1A2B3C-4D5E-4F60-8172-93A4B5C6D7E8}\\2.3";
  Call("\"" + tlb.string() + "\"", "", -1);
  std::string value;
  ASSERT_TRUE(ole::ReadClassesDefault(key, &value));
  EXPECT_EQ(value, "Pdm Test Library");
  ASSERT_TRUE(ole::ReadClassesDefault(key + "\\409\\win32", &value));
  EXPECT_EQ(value, tlb.string());
  Call("\"" + tlb.string() + "\"", "/U", -1);
  EXPECT_FALSE(ClassesKey("TypeLib\\{8E1A2B3C-4D5E-4F60-8172-93A4B5C6D7E8}"));

  // The t option makes any file a type library.
  fs::copy_file(tlb, root / "lib.dll");
  Call((root / "lib.dll").string(), "-t", -1);
  EXPECT_TRUE(ClassesKey(key));
}

TEST_F(ComRegistration, InProcessServersAndTheBareSwitch) {
  fs::copy_file(PDMSETUP_TEST_SERVER, root / "with blank" / "server.dll");
  Call("\"" + (root / "with blank" / "server.dll").string() + "\" trailing words", "", -1);
  EXPECT_TRUE(ClassesKey("PdmTestServer"));
  Call((root / "with blank" / "server.dll").string(), "-u", 0);  // quoted path needed: blank ends the name
  Call("\"" + (root / "with blank" / "server.dll").string() + "\"", "-u -q", -1);
  EXPECT_FALSE(ClassesKey("PdmTestServer"));
  // "-" alone: an in-process server whatever the extension says.
  fs::copy_file(PDMSETUP_TEST_SERVER, root / "server.tlb");
  Call((root / "server.tlb").string(), "- -t", -1);
  EXPECT_TRUE(ClassesKey("PdmTestServer"));
}

TEST_F(ComRegistration, FailuresFillTheMessageUnlessQuiet) {
  std::ofstream(root / "noext") << "x";
  std::ofstream(root / "plain.dll") << "not a library";
  const std::string noext = (root / "noext").string(), missing = (root / "missing.dll").string(),
                    plain = (root / "plain.dll").string();
  struct Case {
    std::string file;
    const char* options;
    std::string message;
  } cases[] = {
      {noext, "", "You must specify a file extension for \"" + noext + "\""},
      {missing, "", "File \"" + missing + "\" not found"},
      {plain, "", "Failed to load \"" + plain + "\""},
      {plain, "/q", "untouched"},
      {plain, "-t", "Error reading the type library \"" + plain + "\""},
  };
  for (const Case& c : cases) EXPECT_EQ(Call(c.file, c.options, 0), c.message) << c.options;
  char small[8] = {};
  EXPECT_EQ(KwelTegSvr(missing.c_str(), "", small, 4), 0);
  EXPECT_STREQ(small, "File");
}

TEST_F(ComRegistration, LocalServersAreStartedWithTheirSwitch) {
  const fs::path program = root / "with blank" / "srv.exe";
  std::ofstream(program) << "#!/bin/sh\necho \"$@\" >> '" << (root / "args.txt").string() << "'\n";
  fs::permissions(program, fs::perms::owner_all);
  Call(program.string(), "", 0);  // a blank in the path without quotes cuts the name
  Call("\"" + program.string() + "\"", "", -1);
  Call("\"" + program.string() + "\"", "-u", -1);
  std::string text;
  for (int i = 0; i < 200; ++i) {
    std::ifstream in(root / "args.txt");
    text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    if (std::count(text.begin(), text.end(), '\n') >= 2) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  EXPECT_NE(text.find("/regserver\n"), std::string::npos);
  EXPECT_NE(text.find("/unregserver\n"), std::string::npos);
}
