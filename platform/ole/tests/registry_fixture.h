// A registry of its own for every test, and calls of the test server's
// exports.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include <ole2.h>
#include <ole/dispatch.h>
#include <ole/register.h>
#include <windows.h>

namespace oletest {

// Class ids of the test server (tests/server).
inline const CLSID kTestCounter = {0x5E1F0001, 0x0A0B, 0x4C0D, {0x81, 0x82, 0x83, 0x84, 0x85, 0x86, 0x87, 0x88}};
inline const CLSID kTestControl = {0x5E1F0011, 0x0A0B, 0x4C0D, {0x81, 0x82, 0x83, 0x84, 0x85, 0x86, 0x87, 0x88}};

// Every test gets a registry of its own.
class Registry : public testing::Test {
 protected:
  void SetUp() override {
    auto dir = std::filesystem::current_path() / "registry" /
               testing::UnitTest::GetInstance()->current_test_info()->name();
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    setenv("NYX_CONFIG_DIR", dir.c_str(), 1);
  }
  void TearDown() override { CoFreeAllLibraries(); }

  static std::string Value(const std::string& key) {
    std::string v;
    return ole::ReadClassesDefault(key, &v) ? v : "<none>";
  }
  static HRESULT CallExport(const char* name) {
    HMODULE mod = LoadLibraryA(OLE_TEST_SERVER);
    if (!mod) return E_FAIL;
    auto fn = reinterpret_cast<LPFNREGISTERSERVER>(GetProcAddress(mod, name));
    HRESULT hr = fn ? fn() : E_FAIL;
    FreeLibrary(mod);
    return hr;
  }
};

}  // namespace oletest
