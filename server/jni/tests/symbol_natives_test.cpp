// The symbol-library native over a folder of its own: libraries created from
// pictures and a drawing (two in one second get two files, a failed one
// leaves none), headers changed by the edit library's name, libraries
// deleted by their header name, and actions that do nothing.
#include <gtest/gtest.h>

#include <dirent.h>
#include <sys/stat.h>

#include <cstring>
#include <fstream>
#include <set>
#include <string>

#include "SymbolLibFile.h"
#include "com_halvern_jquorserver_docserver_JDolvControlImpl.h"
#include "fixture.h"
#include "jvm.h"
#include "quor/SymbolLibProcessor.h"

#define NATIVE(name) Java_com_halvern_jquorserver_docserver_JDolvControlImpl_##name

using namespace quortest;

namespace {

// A 2 x 2 RGB picture.
const char kPng[] =
    "\x89\x50\x4e\x47\x0d\x0a\x1a\x0a\x00\x00\x00\x0d\x49\x48\x44\x52\x00\x00\x00\x02\x00\x00\x00\x02\x08\x02\x00"
    "\x00\x00\xfd\xd4\x9a\x73\x00\x00\x00\x11\x49\x44\x41\x54\x78\x9c\x63\xf8\xcf\x00\x04\x20\xe2\x3f\x10\x00\x00"
    "\x1e\xef\x05\xfb\x48\x6e\x3f\xde\x00\x00\x00\x00\x49\x45\x4e\x44\xae\x42\x60\x82";

// Stands still, so that two creates fall into the same second. File names are the time in
// hexadecimal, which makes the first library 5f00.smb.
time_t FixedSecond() { return 0x5f00; }

// Each test starts with an empty library folder and a control of its own. A request is built as a
// Java object, run through Process, and judged by the files in the folder and their headers.
class SymbolNativesTest : public JavaTest {
 protected:
  void SetUp() override {
    StartServer();
    env = Env();
    env->PushLocalFrame(256);
    folder = std::string(get_current_dir_name()) + "/symbols.work";
    // The tests compare the exact set of files, so a library left from an earlier run would break
    // them and shift the next free name.
    std::system(("rm -rf '" + folder + "'").c_str());
    mkdir(folder.c_str(), 0700);
    // The pictures lie beside the folder, where Files does not count them. The length comes from
    // sizeof less the literal's own terminator, because the data has zero bytes inside and strlen
    // would stop at the first.
    for (const char* name : {"a.png", "b.png"}) std::ofstream(folder + "/../" + name, std::ios::binary).write(kPng, sizeof kPng - 1);
    WritePrivateProfileStringA("Cache", "SymbolDir", folder.c_str(), ServerProfile().c_str());
    quor::CSymbolLibProcessor::s_clock = FixedSecond;
    handle = NATIVE(createDolvControl)(env, nullptr, env->NewStringUTF(WriteProfile("symbols.ini", "[Options]\n").c_str()));
    ASSERT_NE(handle, 0);
  }
  // A failed test may leave an exception pending, so it is cleared before any other JNI work.
  // Writing null removes the key, and later tests on the same server profile do not inherit this
  // folder.
  void TearDown() override {
    env->ExceptionClear();
    NATIVE(destroyDolvControl)(env, nullptr, handle);
    WritePrivateProfileStringA("Cache", "SymbolDir", nullptr, ServerProfile().c_str());
    env->PopLocalFrame(nullptr);
  }
  // Takes the single argument as a jvalue, so that one helper serves setters for numbers and for
  // objects. The member that is set has to fit the signature.
  void Call(jobject o, const char* name, const char* sig, jvalue v) {
    env->CallVoidMethodA(o, Checked(env->GetMethodID(env->GetObjectClass(o), name, sig)), &v);
    Checked(0);
  }
  void Text(jobject o, const char* setter, const std::string& text) {
    jvalue v;
    v.l = Checked(env->NewStringUTF(text.c_str()));
    Call(o, setter, "(Ljava/lang/String;)V", v);
  }
  // The tests use action 0 to create, 1 to change a header and 3 to delete; 2 does nothing and
  // reports false. Each file is handed over by its own addFile call, in the given order.
  jobject Request(int action, const std::string& name, std::vector<std::string> files = {}) {
    jclass cls = env->FindClass("com/halvern/core/SymbolLibrary");
    jobject r = Checked(env->NewObject(cls, env->GetMethodID(cls, "<init>", "()V")));
    jvalue a;
    a.i = action;
    Call(r, "setAction", "(I)V", a);
    Text(r, "setLibraryName", name);
    Text(r, "setLibraryAuthor", "B");
    for (const std::string& f : files) Text(r, "addFile", f);
    return r;
  }
  bool Process(jobject request) { return NATIVE(fileProcessSymbolLibrary)(env, nullptr, handle, request); }
  std::set<std::string> Files() {
    std::set<std::string> names;
    if (DIR* d = opendir(folder.c_str())) {
      // Skipping names with a leading dot leaves out the entries for the folder itself and its
      // parent. A folder that cannot be opened gives an empty set.
      while (dirent* e = readdir(d))
        if (e->d_name[0] != '.') names.insert(e->d_name);
      closedir(d);
    }
    return names;
  }
  // The header name and the symbol count of a library of the folder.
  std::pair<std::string, int> Library(const std::string& file) {
    // A library that cannot be opened or read gives an empty name and -1, which cannot be mistaken
    // for a library without symbols. The name is read within its field, with or without a
    // terminator.
    CSymbolLibFile lib;
    SymLibHeader h{};
    if (!lib.Open(folder + "/" + file, true) || !lib.ReadHeader(h)) return {"", -1};
    return {std::string(h.szName, strnlen(h.szName, sizeof h.szName)), lib.CountSymbols("")};
  }
  jlong handle = 0;
  std::string folder;
};

}  // namespace

TEST_F(SymbolNativesTest, CreateTwoInOneSecondUpdateAndDelete) {
  const std::string a = folder + "/../a.png", b = folder + "/../b.png";
  ASSERT_TRUE(Process(Request(0, "Parts", {a, b, std::string(QUOR_EXAMPLES) + "/plan.json"})));
  ASSERT_EQ(Files(), (std::set<std::string>{"5f00.smb"}));
  auto [name, count] = Library("5f00.smb");
  EXPECT_EQ(name, "Parts");
  EXPECT_GE(count, 3) << "a symbol of each picture and at least one of the drawing";

  ASSERT_TRUE(Process(Request(0, "Other", {a})));
  EXPECT_EQ(Files(), (std::set<std::string>{"5f00.smb", "5f01.smb"})) << "the second of the same second gets the next name";
  EXPECT_EQ(Library("5f00.smb").first, "Parts") << "the older library stays";

  // The good picture comes first, so the create has usable input before it meets the missing file.
  // It must still leave no library behind.
  EXPECT_FALSE(Process(Request(0, "Broken", {a, folder + "/missing.png"})));
  EXPECT_FALSE(Process(Request(2, "Parts")));
  EXPECT_EQ(Files(), (std::set<std::string>{"5f00.smb", "5f01.smb"})) << "a failed create and action 2 leave nothing";

  // Update finds its library by the edit library even with a header name
  // of another one; a 300-character name keeps 259.
  const std::string longName(300, 'x');
  // At this point 5f01.smb has the header name "Other". The update must find it by that name and
  // then write the new one, cut from 300 to 259 characters.
  jobject update = Request(1, longName);
  Text(update, "setEditLibrary", "Other");
  ASSERT_TRUE(Process(update));
  EXPECT_EQ(Library("5f01.smb").first, longName.substr(0, 259));
  EXPECT_EQ(Library("5f00.smb").first, "Parts");
  // A library named "Parts" does exist, but the edit library matches none. The update must fail
  // and not fall back to the library name.
  jobject nowhere = Request(1, "Parts");
  Text(nowhere, "setEditLibrary", "Nobody");
  EXPECT_FALSE(Process(nowhere));

  EXPECT_FALSE(Process(Request(3, "Nobody")));
  // The header holds 259 characters while the request names 300, so the delete has to match the
  // name in its shortened form.
  ASSERT_TRUE(Process(Request(3, longName)));
  EXPECT_EQ(Files(), (std::set<std::string>{"5f00.smb"}));
  EXPECT_FALSE(env->ExceptionCheck());

  EXPECT_FALSE(NATIVE(fileProcessSymbolLibrary)(env, nullptr, 0, Request(0, "X", {a})));
  EXPECT_TRUE(env->ExceptionCheck()) << "no context";
  env->ExceptionClear();
}

TEST_F(SymbolNativesTest, WithoutSymbolDirTheServiceCacheFolderHoldsThem) {
  // The service manager names a cache folder; the program's folder may be
  // read-only.
  WritePrivateProfileStringA("Cache", "SymbolDir", nullptr, ServerProfile().c_str());
  const std::string cache = folder + "/cache";
  mkdir(cache.c_str(), 0700);
  setenv("CACHE_DIRECTORY", cache.c_str(), 1);
  const bool made = Process(Request(0, "Parts", {folder + "/../a.png"}));
  // The variable is removed before the first assertion, because a failed ASSERT leaves the test at
  // once and would keep it set for the tests after this one.
  unsetenv("CACHE_DIRECTORY");
  ASSERT_TRUE(made);
  // Points Files at the subfolder that the native is expected to create itself; the test made only
  // its parent.
  folder = cache + "/Symbols";
  EXPECT_EQ(Files(), (std::set<std::string>{"5f00.smb"}));
}
