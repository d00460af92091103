// Classes through the registry: self-registration of a library, creation by
// class id and ProgID, component categories and type libraries.

#include <gtest/gtest.h>

#include <filesystem>

#include "registry_fixture.h"

using ole::ComPtr;
using oletest::kTestCounter;
using oletest::Registry;

namespace {

// Checks registration from both sides: what ends up in the registry and what COM calls then make
// of it. The fixture gives each test an empty registry, so every test first sets up what it needs,
// through the test library's exports, by writing keys by hand, through the category manager or
// with RegisterTypeLibInfo. It then reads raw values back with Value or the Reg calls, or asks COM
// to find or create the class.
TEST_F(Registry, SelfRegisteredServerIsCreatedByClassIdAndProgId) {
  ComPtr<IDispatch> counter;
  // Failing first proves that the later success comes from the registration.
  EXPECT_EQ(REGDB_E_CLASSNOTREG,
            CoCreateInstance(kTestCounter, nullptr, CLSCTX_INPROC_SERVER, IID_IDispatch, counter.put_void()));
  ASSERT_EQ(S_OK, CallExport("DllRegisterServer"));
  const std::string key = "CLSID\\" + ole::GuidToString(kTestCounter);
  // Both sides are made canonical because two spellings of a path, for instance through a link,
  // may name the same file.
  EXPECT_EQ(std::filesystem::canonical(OLE_TEST_SERVER).string(),
            std::filesystem::canonical(Value(key + "\\InprocServer32")).string());
  EXPECT_EQ("OleTest.Counter.1", Value(key + "\\ProgID"));

  CLSID byName;
  ASSERT_EQ(S_OK, CLSIDFromProgID(u"OleTest.Counter.1", &byName));
  EXPECT_EQ(kTestCounter, byName);
  LPOLESTR progId = nullptr;
  ASSERT_EQ(S_OK, ProgIDFromCLSID(kTestCounter, &progId));
  EXPECT_EQ(u"OleTest.Counter.1", std::u16string(progId));
  CoTaskMemFree(progId);

  ASSERT_EQ(S_OK, CoCreateInstance(byName, nullptr, CLSCTX_INPROC_SERVER, IID_IDispatch, counter.put_void()));
  ole::Variant r;
  // Calls Next by its id 1, then by name in another case; the object keeps its count, so the
  // second result is 2.
  EXPECT_EQ(S_OK, ole::CallMethod(counter.get(), 1, {}, &r));
  EXPECT_EQ(S_OK, ole::CallMethod(counter.get(), ole::DispIdOf(counter.get(), "NEXT"), {}, &r));
  EXPECT_EQ(2, r.lVal);
  // Dropped while the library is still loaded, before TearDown frees libraries: the release runs
  // the library's code.
  counter.reset();

  ASSERT_EQ(S_OK, CallExport("DllUnregisterServer"));
  EXPECT_EQ("<none>", Value(key));
  EXPECT_EQ(CO_E_CLASSSTRING, CLSIDFromProgID(u"OleTest.Counter.1", &byName));
  EXPECT_EQ(REGDB_E_CLASSNOTREG,
            CoCreateInstance(kTestCounter, nullptr, CLSCTX_INPROC_SERVER, IID_IDispatch, counter.put_void()));
}

TEST_F(Registry, MissingLibraryOrEntryPointIsReported) {
  const std::string key = "CLSID\\" + ole::GuidToString(kTestCounter) + "\\InprocServer32";
  // The first two paths name nothing that can be loaded. The third is a library that exists but is
  // no class server, so the error moves from finding it to its entry point.
  struct Case {
    std::string path;
    HRESULT hr;
  } cases[] = {
      {"/nonexistent/libnothing.so", CO_E_DLLNOTFOUND},
      {"", CO_E_DLLNOTFOUND},
      {std::filesystem::path(OLE_TEST_SERVER).parent_path() / "libole.so", CO_E_ERRORINDLL},
  };
  for (const Case& c : cases) {
    HKEY k;
    ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyExA(HKEY_CLASSES_ROOT, key.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                                             &k, nullptr));
    // The size counts the closing null, so the empty path is still written, as one byte.
    RegSetValueExA(k, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(c.path.c_str()), DWORD(c.path.size() + 1));
    RegCloseKey(k);
    ComPtr<IUnknown> obj;
    EXPECT_EQ(c.hr, CoCreateInstance(kTestCounter, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown, obj.put_void()))
        << c.path;
  }
}

TEST_F(Registry, ComponentCategoriesAreRecorded) {
  ComPtr<ICatRegister> cats;
  ASSERT_EQ(S_OK, CoCreateInstance(CLSID_StdComponentCategoriesMgr, nullptr, CLSCTX_INPROC_SERVER, IID_ICatRegister,
                                   cats.put_void()));
  CATEGORYINFO info{};
  info.catid = CATID_SafeForScripting;
  info.lcid = 0x409;
  std::u16string longText(200, u'x');
  // Fills the 128-unit field to its last place but one; info{} has zeroed the rest, so the text
  // stays terminated. 127 characters must then come back.
  longText.copy(info.szDescription, 127);
  ASSERT_EQ(S_OK, cats->RegisterCategories(1, &info));
  CATID ids[] = {CATID_SafeForScripting};
  ASSERT_EQ(S_OK, cats->RegisterClassImplCategories(kTestCounter, 1, ids));

  HKEY k;
  ASSERT_EQ(ERROR_SUCCESS, RegOpenKeyExA(HKEY_CLASSES_ROOT,
                                         ("Component Categories\\" + ole::GuidToString(CATID_SafeForScripting)).c_str(),
                                         0, KEY_READ, &k));
  char text[300] = {};
  DWORD size = sizeof text, type = 0;
  // The value is named after the locale id in hex without a prefix: 0x409 becomes "409".
  EXPECT_EQ(ERROR_SUCCESS, RegQueryValueExA(k, "409", nullptr, &type, reinterpret_cast<BYTE*>(text), &size));
  RegCloseKey(k);
  EXPECT_EQ(std::string(127, 'x'), text);
  const std::string mark = "CLSID\\" + ole::GuidToString(kTestCounter) + "\\Implemented Categories\\" +
                           ole::GuidToString(CATID_SafeForScripting);
  EXPECT_EQ(ERROR_SUCCESS, RegOpenKeyExA(HKEY_CLASSES_ROOT, mark.c_str(), 0, KEY_READ, &k));
  RegCloseKey(k);
}

TEST_F(Registry, TypeLibraryRegistrationAndRemoval) {
  const GUID lib = {0x5E1F0002, 0, 0, {1, 2, 3, 4, 5, 6, 7, 8}};
  const IID disp = {0x5E1F0003, 0, 0, {1, 2, 3, 4, 5, 6, 7, 8}};
  const IID events = {0x5E1F0004, 0, 0, {1, 2, 3, 4, 5, 6, 7, 8}};
  ole::TypeLibInfo t;
  t.libid = lib;
  t.major = 1;
  t.minor = 2;
  t.helpString = "Test Control module";
  t.path = "/opt/test/TestX.ocx";
  t.interfaces = {{disp, "_DTestX"}, {events, "_DTestXEvents"}};
  ASSERT_EQ(S_OK, ole::RegisterTypeLibInfo(t));
  BSTR path = nullptr;
  ASSERT_EQ(S_OK, QueryPathOfRegTypeLib(lib, 1, 1, 0, &path));  // 1.2 serves a request for 1.1
  EXPECT_EQ(t.path, ole::Bstr::adopt(path).utf8());
  EXPECT_EQ("_DTestXEvents", Value("Interface\\" + ole::GuidToString(events)));

  // Version 1.2 is registered, so 1.3 asks for too much and 2.0 for another major version. A
  // request for 1.1 matches it, and removes the library with its interfaces.
  EXPECT_EQ(TYPE_E_REGISTRYACCESS, UnRegisterTypeLib(lib, 1, 3, 0, SYS_WIN32));
  EXPECT_EQ(TYPE_E_REGISTRYACCESS, UnRegisterTypeLib(lib, 2, 0, 0, SYS_WIN32));
  ASSERT_EQ(S_OK, UnRegisterTypeLib(lib, 1, 1, 0, SYS_WIN32));
  EXPECT_EQ("<none>", Value("TypeLib\\" + ole::GuidToString(lib)));
  EXPECT_EQ("<none>", Value("Interface\\" + ole::GuidToString(disp)));
  EXPECT_EQ(TYPE_E_LIBNOTREGISTERED, QueryPathOfRegTypeLib(lib, 1, 1, 0, &path));
}

}  // namespace
