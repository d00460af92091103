/*
 * Checks a Win32 layer on a POSIX system: loading and finding modules, then environment variables,
 * and last the computer and user names. The module tests load one probe library from the bin
 * folder under NYX_BINARY_DIR, which answers through its exported functions and through
 * environment variables. Loads are counted, so a test frees the probe as often as it loaded it; a
 * load left over would keep the entry-point test from seeing a first load.
 */
#include <windows.h>

#include <gtest/gtest.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

std::string binFolder() { return std::string(NYX_BINARY_DIR) + "/bin"; }

// Falls back to the path as given when realpath fails. Expected names pass through here because
// GetModuleFileNameA is to report paths with symbolic links resolved.
std::string realPath(const std::string& p) {
  char buf[PATH_MAX];
  return realpath(p.c_str(), buf) ? buf : p;
}

TEST(Modules, LoadByPathAndByBareNameBesideTheProgram) {
  std::string full = binFolder() + "/libnyxprobe.so";
  HMODULE byPath = LoadLibraryA(full.c_str());
  ASSERT_NE(byPath, nullptr);
  // The Windows name has to lead to libnyxprobe.so beside the program and give the same handle
  // with one more reference.
  HMODULE byName = LoadLibraryA("nyxprobe.dll");
  EXPECT_EQ(byName, byPath);
  EXPECT_EQ(LoadLibraryA((binFolder() + "\\NYXPROBE.DLL").c_str()), nullptr);  // the stem keeps its case
  // A backslash works as a separator and the extension may be absent. This is the third load that
  // succeeds, after byPath and byName.
  EXPECT_EQ(LoadLibraryA((binFolder() + "\\nyxprobe").c_str()), byPath);

  auto answer = reinterpret_cast<int (*)()>(GetProcAddress(byPath, "nyxprobe_answer"));
  ASSERT_NE(answer, nullptr);
  EXPECT_EQ(answer(), 42);
  EXPECT_EQ(GetProcAddress(byPath, "nyxprobe_missing"), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PROC_NOT_FOUND));

  // The library finds its own handle from an address inside it.
  auto self = reinterpret_cast<HMODULE (*)()>(GetProcAddress(byPath, "nyxprobe_self"));
  EXPECT_EQ(self(), byPath);
  EXPECT_EQ(GetModuleHandleA("nyxprobe.dll"), byPath);

  char name[PATH_MAX];
  DWORD n = GetModuleFileNameA(byPath, name, sizeof name);
  EXPECT_EQ(std::string(name, n), realPath(full));
  // With room for 5, the name is cut to 4 characters and a terminator, yet the call returns 5, the
  // buffer size. A return equal to the size, with this last error, marks a cut name.
  EXPECT_EQ(GetModuleFileNameA(byPath, name, 5), 5u);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
  EXPECT_EQ(strlen(name), 4u);

  // A movable block made in the library is used and freed here.
  auto text = reinterpret_cast<HGLOBAL (*)(const char*)>(GetProcAddress(byPath, "nyxprobe_text"));
  HGLOBAL h = text("across libraries");
  EXPECT_STREQ(static_cast<char*>(GlobalLock(h)), "across libraries");
  EXPECT_EQ(GlobalFlags(h) & GMEM_LOCKCOUNT, 1u);
  GlobalUnlock(h);
  EXPECT_EQ(GlobalFree(h), nullptr);

  // Three loads, three frees. Both variables hold the same handle, so it doesn't matter which one
  // is passed.
  EXPECT_TRUE(FreeLibrary(byName));
  EXPECT_TRUE(FreeLibrary(byPath));
  EXPECT_TRUE(FreeLibrary(byPath));
}

// The library's entry point hears its first load and its last unload only;
// a refusal fails the load and unloads the library again.
TEST(Modules, EntryPointHearsTheFirstLoadAndTheLastUnload) {
  char events[16] = {};
  auto Events = [&] {
    // Emptied first, so that a failed lookup doesn't hand back the text of the previous call.
    events[0] = 0;
    GetEnvironmentVariableA("NYXPROBE_EVENTS", events, sizeof events);
    return std::string(events);
  };
  SetEnvironmentVariableA("NYXPROBE_EVENTS", "");
  HMODULE first = LoadLibraryA("nyxprobe.dll");
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(Events(), "A");
  // This load only adds a reference, so the record stays "A" through the first free and becomes
  // "AD" at the second.
  EXPECT_EQ(LoadLibraryA("nyxprobe.dll"), first);
  EXPECT_TRUE(FreeLibrary(first));
  EXPECT_EQ(Events(), "A");
  EXPECT_TRUE(FreeLibrary(first));
  EXPECT_EQ(Events(), "AD");

  SetEnvironmentVariableA("NYXPROBE_EVENTS", "");
  SetEnvironmentVariableA("NYXPROBE_REFUSE", "1");
  // The entry point hears the attach, refuses, and then hears the detach, hence "AD" although no
  // handle came back. No FreeLibrary is due.
  EXPECT_EQ(LoadLibraryA("nyxprobe.dll"), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_DLL_INIT_FAILED));
  EXPECT_EQ(Events(), "AD");
  EXPECT_EQ(GetModuleHandleA("nyxprobe.dll"), nullptr) << "unloaded again";
  // Null removes the variable. The environment belongs to the process, so later loads would be
  // refused too.
  SetEnvironmentVariableA("NYXPROBE_REFUSE", nullptr);
}

TEST(Modules, ANameWithoutExtensionIsTakenWithDll) {
  char folder[] = "/tmp/nyxmodule-XXXXXX";
  ASSERT_NE(mkdtemp(folder), nullptr);
  // The copy has no "lib" prefix and ends in ".dll", so "/plain" is found only by adding that
  // extension.
  std::string copy = std::string(folder) + "/plain.dll";
  ASSERT_EQ(std::system(("cp '" + binFolder() + "/libnyxprobe.so' '" + copy + "'").c_str()), 0);
  HMODULE module = LoadLibraryA((std::string(folder) + "/plain").c_str());
  EXPECT_NE(module, nullptr);
  if (module) EXPECT_TRUE(FreeLibrary(module));
  std::system(("rm -rf '" + std::string(folder) + "'").c_str());
}

TEST(Modules, UnknownNamesFailWithoutSearchingTheSystem) {
  struct Case {
    const char* name;
    DWORD error;
  } cases[] = {
      {"nosuch.dll", ERROR_MOD_NOT_FOUND},
      {"libc.so.6", ERROR_MOD_NOT_FOUND},  // found by the system loader, but not beside the program
      {"/nonexistent/folder/x.dll", ERROR_MOD_NOT_FOUND},
      {"", ERROR_INVALID_PARAMETER},
  };
  for (const Case& c : cases) {
    // Reset for each case, since several expect the same error and a stale one would pass.
    SetLastError(0);
    EXPECT_EQ(LoadLibraryA(c.name), nullptr) << c.name;
    EXPECT_EQ(GetLastError(), c.error) << c.name;
  }
  int local = 0;
  char name[16];
  // The address of a local is no module's handle; the calls must answer 0 or null for it.
  EXPECT_EQ(GetModuleFileNameA(reinterpret_cast<HMODULE>(&local), name, sizeof name), 0u);
  EXPECT_EQ(GetProcAddress(reinterpret_cast<HMODULE>(&local), "x"), nullptr);
  EXPECT_EQ(GetModuleHandleA("nosuch.dll"), nullptr);
}

TEST(Modules, TheProgramItself) {
  HMODULE program = GetModuleHandleA(nullptr);
  ASSERT_NE(program, nullptr);
  char name[PATH_MAX];
  std::string exe = realPath("/proc/self/exe");
  // The buffer can stand beside the call that fills it, because the constructor reads it only
  // after its arguments are evaluated.
  EXPECT_EQ(std::string(name, GetModuleFileNameA(nullptr, name, sizeof name)), exe);
  EXPECT_EQ(std::string(name, GetModuleFileNameA(program, name, sizeof name)), exe);
  char16_t wide[PATH_MAX];
  // The size counts char16_t units, not bytes.
  EXPECT_EQ(GetModuleFileNameW(nullptr, wide, PATH_MAX), exe.size());

  HMODULE win32 = nullptr;
  // With this flag the name argument is an address inside the wanted module, hence the cast.
  ASSERT_TRUE(GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS, reinterpret_cast<LPCSTR>(&GlobalAlloc), &win32));
  EXPECT_NE(win32, program);
  EXPECT_EQ(GetModuleHandleA("win32.dll"), win32);
  EXPECT_EQ(reinterpret_cast<void*>(GetProcAddress(win32, "GlobalAlloc")), reinterpret_cast<void*>(&GlobalAlloc));

  std::string line = GetCommandLineA();
  EXPECT_NE(line.find("win32_tests"), std::string::npos);
}

TEST(Environment, VariablesAndExpansion) {
  ASSERT_TRUE(SetEnvironmentVariableA("NYX_TEST_VAR", "value one"));
  char buf[64];
  EXPECT_EQ(GetEnvironmentVariableA("NYX_TEST_VAR", buf, sizeof buf), 9u);
  EXPECT_STREQ(buf, "value one");
  EXPECT_EQ(GetEnvironmentVariableA("nyx_test_var", buf, sizeof buf), 9u);  // names ignore case
  // On success the length leaves out the terminator (9); when the buffer is too small, the result
  // is the size needed with it (10).
  EXPECT_EQ(GetEnvironmentVariableA("NYX_TEST_VAR", buf, 4), 10u);
  EXPECT_EQ(GetEnvironmentVariableA("NYX_TEST_VAR", nullptr, 0), 10u);

  // A percent sign that opens no known name is copied as it stands, and the next one can open a
  // name again. In "100% of %NYX_TEST_VAR%" the text " of " is no variable, so the second sign
  // starts the real one.
  struct Case {
    const char* in;
    const char* out;
  } cases[] = {
      {"%NYX_TEST_VAR%", "value one"},
      {"a %nyx_test_var% b", "a value one b"},
      {"%NYX_UNSET_VAR%\\x", "%NYX_UNSET_VAR%\\x"},
      {"100% of %NYX_TEST_VAR%", "100% of value one"},
      {"%%NYX_TEST_VAR%", "%value one"},
      {"50%", "50%"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ExpandEnvironmentStringsA(c.in, buf, sizeof buf), strlen(c.out) + 1) << c.in;
    EXPECT_STREQ(buf, c.out) << c.in;
  }
  EXPECT_EQ(ExpandEnvironmentStringsA("%NYX_TEST_VAR%", buf, 3), 10u);

  // Setting and removing ignore case too: the variable keeps its name and
  // no second one appears beside it.
  ASSERT_TRUE(SetEnvironmentVariableA("Nyx_Test_Var", "value two"));
  EXPECT_STREQ(std::getenv("NYX_TEST_VAR"), "value two");
  EXPECT_EQ(std::getenv("Nyx_Test_Var"), nullptr);
  ASSERT_TRUE(SetEnvironmentVariableA("nyx_test_var", nullptr));
  EXPECT_EQ(std::getenv("NYX_TEST_VAR"), nullptr);
  EXPECT_EQ(GetEnvironmentVariableA("NYX_TEST_VAR", buf, sizeof buf), 0u);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ENVVAR_NOT_FOUND));
  EXPECT_FALSE(SetEnvironmentVariableA("A=B", "x"));
}

TEST(Environment, MachineAndUserNames) {
  char buf[256];
  DWORD size = 1;
  EXPECT_FALSE(GetComputerNameA(buf, &size));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_BUFFER_OVERFLOW));
  // After the failure the size counts the terminator, after success it doesn't: a name of 4
  // letters gives 5, then 4. GetUserNameA below gives 5 both times.
  DWORD need = size;
  size = sizeof buf;
  ASSERT_TRUE(GetComputerNameA(buf, &size));
  EXPECT_EQ(size + 1, need);
  EXPECT_EQ(strlen(buf), size);
  EXPECT_EQ(strchr(buf, '.'), nullptr);

  size = 1;
  EXPECT_FALSE(GetUserNameA(buf, &size));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
  need = size;
  size = sizeof buf;
  ASSERT_TRUE(GetUserNameA(buf, &size));
  EXPECT_EQ(size, need);  // the size counts the terminator
  EXPECT_EQ(strlen(buf) + 1, size);
}

}  // namespace
