// The compare control library as a host meets it: registration and
// unregistration, a refused type-library write, and a control made by its
// ProgID.
#include <gtest/gtest.h>

#include <ole/control.h>
#include <ole/register.h>
#include <ole2.h>
#include <windows.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "NyxCompareXCtrl.h"

namespace fs = std::filesystem;

extern "C" HRESULT DllRegisterServer();
extern "C" HRESULT DllUnregisterServer();

namespace {

std::string RegistryDefault(const std::string& key) {
  std::string v;
  return ole::ReadClassesDefault(key, &v) ? v : "<none>";
}
// Opens for reading only, so that the check can't create the key it looks for.
bool KeyExists(const std::string& key) {
  HKEY h = nullptr;
  if (RegOpenKeyExA(HKEY_CLASSES_ROOT, key.c_str(), 0, KEY_READ, &h) != ERROR_SUCCESS) return false;
  RegCloseKey(h);
  return true;
}

const std::string kControl = ole::GuidToString(CLSID_NyxCompareXCtrl);
const std::string kLib = ole::GuidToString(LIBID_NYXCOMPAREXLib);
const std::pair<const CLSID*, const char*> kPages[] = {{&CLSID_NyxCompareXPropPage, NYXCOMPAREX_PROPPAGE_PROGID},
                                                       {&CLSID_ComXViewPropPage, NYXCOMPAREX_VIEWPAGE_PROGID}};

// Gives each test a registry of its own under a private configuration folder, and hosts controls
// in one shared frame window.
class Module : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = fs::absolute("comparex_module") / ::testing::UnitTest::GetInstance()->current_test_info()->name();
    // The folder is named after the test and is not removed at the end, so remains of an earlier
    // run have to go first.
    fs::remove_all(dir);
    fs::create_directories(dir / "config");
    // Must be set before the first registry access of a test; registration then writes below this
    // folder.
    setenv("NYX_CONFIG_DIR", (dir / "config").c_str(), 1);
  }
  void TearDown() override {
    // The order matters: controls go before the frame that is their parent, and the libraries are
    // unloaded last, when no control needs their code.
    for (auto& h : hosts) h->destroy();
    hosts.clear();
    if (frame) DestroyWindow(frame);
    CoFreeAllLibraries();
  }
  // Needs DllRegisterServer to have run, since the class is looked up by ProgID; otherwise the
  // lookup's error is returned and no host is added.
  HRESULT CreateControl() {
    if (!frame) {
      WNDCLASSA wc{};
      wc.lpfnWndProc = DefWindowProcA;
      wc.lpszClassName = "NyxCompareXTestHost";
      // In a later test of the same process the class exists already, so this call fails and the
      // window is made from the first registration.
      RegisterClassA(&wc);
      frame = CreateWindowExA(0, "NyxCompareXTestHost", "host", WS_OVERLAPPEDWINDOW, 0, 0, 400, 300, nullptr, nullptr,
                              nullptr, nullptr);
    }
    CLSID clsid{};
    HRESULT hr = CLSIDFromProgID(u"" NYXCOMPAREX_PROGID, &clsid);
    if (FAILED(hr)) return hr;
    // The host is stored before create is called, so TearDown also destroys one whose creation
    // failed.
    hosts.push_back(std::make_unique<ole::ControlHost>());
    return hosts.back()->create(clsid, frame, RECT{0, 0, 300, 200});
  }
  fs::path dir;
  HWND frame = nullptr;
  std::vector<std::unique_ptr<ole::ControlHost>> hosts;
};

}  // namespace

TEST_F(Module, RegistrationWritesTheControlItsPagesAndTypeLibraryAndUnregistrationRemovesThem) {
  ASSERT_EQ(DllRegisterServer(), S_OK);
  // Only file names are compared, so the test does not depend on how the folder of the library is
  // written.
  EXPECT_EQ(fs::path(RegistryDefault("CLSID\\" + kControl + "\\InprocServer32")).filename(),
            fs::path(NYXCOMPAREX_LIBRARY).filename());
  EXPECT_EQ(RegistryDefault("CLSID\\" + kControl), "NyxCompareX Control");
  EXPECT_EQ(RegistryDefault(NYXCOMPAREX_PROGID "\\CLSID"), kControl);
  EXPECT_EQ(RegistryDefault("CLSID\\" + kControl + "\\ProgID"), NYXCOMPAREX_PROGID);
  // The registry holds the flags as decimal text: 0x20191 is written as 131473.
  EXPECT_EQ(RegistryDefault("CLSID\\" + kControl + "\\MiscStatus\\1"), std::to_string(0x20191));
  EXPECT_EQ(RegistryDefault("CLSID\\" + kControl + "\\TypeLib"), kLib);
  EXPECT_EQ(RegistryDefault("CLSID\\" + kControl + "\\Version"), "1.0");
  EXPECT_TRUE(KeyExists("CLSID\\" + kControl + "\\Control"));
  EXPECT_EQ(RegistryDefault("TypeLib\\" + kLib + "\\1.0"), "nyxcompareX ActiveX Control module");
  // The 409 in the key is the language ID in hexadecimal, 1033 in decimal, the same language the
  // library reports as its lcid.
  EXPECT_EQ(fs::path(RegistryDefault("TypeLib\\" + kLib + "\\1.0\\409\\win32")).filename(),
            fs::path(NYXCOMPAREX_LIBRARY).filename());
  // Nothing else: no component categories, no safety marks.
  EXPECT_FALSE(KeyExists("CLSID\\" + kControl + "\\Implemented Categories"));
  for (const auto& [clsid, progId] : kPages) {
    const std::string id = ole::GuidToString(*clsid);
    EXPECT_EQ(fs::path(RegistryDefault("CLSID\\" + id + "\\InprocServer32")).filename(),
              fs::path(NYXCOMPAREX_LIBRARY).filename())
        << progId;
    EXPECT_EQ(RegistryDefault(std::string(progId) + "\\CLSID"), id);
    IUnknown* page = nullptr;
    // Creating each page shows that its entries lead to a working class and not merely that the
    // keys exist.
    EXPECT_EQ(CoCreateInstance(*clsid, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown, reinterpret_cast<void**>(&page)),
              S_OK)
        << progId;
    if (page) page->Release();
  }
  EXPECT_EQ(RegistryDefault("CLSID\\" + ole::GuidToString(CLSID_NyxCompareXPropPage)), "NyxCompareX Property Page");

  ASSERT_EQ(DllUnregisterServer(), S_OK);
  EXPECT_FALSE(KeyExists("CLSID\\" + kControl));
  EXPECT_FALSE(KeyExists(NYXCOMPAREX_PROGID));
  EXPECT_FALSE(KeyExists("TypeLib\\" + kLib + "\\1.0"));
  for (const auto& [clsid, progId] : kPages) {
    EXPECT_FALSE(KeyExists("CLSID\\" + ole::GuidToString(*clsid))) << progId;
    EXPECT_FALSE(KeyExists(progId)) << progId;
  }
  // A second unregistration reports the type library error, because the library's entry is already
  // gone.
  EXPECT_EQ(DllUnregisterServer(), SELFREG_E_TYPELIB);
}

TEST_F(Module, ARefusedTypeLibraryWriteFailsBeforeAnyClassKey) {
  // The registry's folder cannot take a file: every write is refused.
  std::ofstream(dir / "config" / "registry") << "not a folder\n";
  EXPECT_EQ(DllRegisterServer(), HRESULT(0x80040200));
  // The obstacle is removed before the checks. With it in place, keys would seem absent just
  // because the registry could not be read.
  fs::remove(dir / "config" / "registry");
  EXPECT_FALSE(KeyExists("CLSID\\" + kControl));
  EXPECT_FALSE(KeyExists(NYXCOMPAREX_PROGID));
  EXPECT_FALSE(KeyExists("TypeLib\\" + kLib));
}

// With the default ID the name of the type itself is returned, otherwise that of the member. adopt
// takes over the BSTR, which the caller has to free.
std::string Name(ITypeInfo* info, MEMBERID id = MEMBERID_NIL) {
  BSTR name = nullptr;
  info->GetDocumentation(id, &name, nullptr, nullptr, nullptr);
  return ole::Bstr::adopt(name).utf8();
}

TEST_F(Module, AHostMakesTheControlByItsProgIdAndLearnsItsMembersFromItsTypeLibrary) {
  ASSERT_EQ(DllRegisterServer(), S_OK);
  ASSERT_EQ(CreateControl(), S_OK);
  EXPECT_NE(hosts.back()->window(), nullptr);
  ole::Variant value;
  ASSERT_EQ(hosts.back()->get(NYXCOMPAREX_FILE1, &value), S_OK);
  // The property is a string even though no file has been opened yet.
  EXPECT_EQ(value.vt, VT_BSTR);

  ole::ComPtr<ITypeInfo> info, events;
  ASSERT_EQ(hosts.back()->dispatch()->GetTypeInfo(0, 0, info.put()), S_OK);
  EXPECT_EQ(Name(info.get()), "_DNyxCompareX");
  EXPECT_EQ(Name(info.get(), NYXCOMPAREX_FILE1), "File1");
  ASSERT_EQ(ole::GetEventInterfaceInfo(hosts.back()->object(), events.put()), S_OK);
  EXPECT_EQ(Name(events.get()), "_DNyxCompareXEvents");
  ole::ComPtr<ITypeLib> lib;
  ASSERT_EQ(info->GetContainingTypeLib(lib.put(), nullptr), S_OK);
  BSTR name = nullptr, doc = nullptr, help = nullptr;
  // Index -1 asks for the documentation of the library itself rather than of one of its types.
  ASSERT_EQ(lib->GetDocumentation(-1, &name, &doc, nullptr, &help), S_OK);
  EXPECT_EQ(ole::Bstr::adopt(name).utf8(), "NYXCOMPAREXLib");
  EXPECT_EQ(ole::Bstr::adopt(doc).utf8(), "nyxcompareX ActiveX Control module");
  EXPECT_EQ(ole::Bstr::adopt(help).utf8(), "nyxcompareX.hlp");
  TLIBATTR* attr = nullptr;
  ASSERT_EQ(lib->GetLibAttr(&attr), S_OK);
  EXPECT_EQ(attr->lcid, 1033u);
  // The attribute block belongs to the library and must be handed back to it, not freed directly.
  lib->ReleaseTLibAttr(attr);
}

TEST_F(Module, ThePathCarriesTheControlsFolderOnceWhileAnyControlLivesAndComesBackWhole) {
  ASSERT_EQ(DllRegisterServer(), S_OK);
  // A long search path is kept whole, not cut.
  const std::string before = std::string(3000, 'p') + ":/usr/bin:/bin";
  // Set before the first control exists, since the folder is put in front of whatever the path is
  // at that time.
  setenv("PATH", before.c_str(), 1);
  const std::string folder = fs::path(NYXCOMPAREX_LIBRARY).parent_path().string();
  ASSERT_EQ(CreateControl(), S_OK);
  ASSERT_EQ(CreateControl(), S_OK);
  // Two controls are alive, yet the folder stands there once.
  EXPECT_EQ(std::string(getenv("PATH")), folder + ":" + before);
  // Destroying one of two controls must leave the path alone; only the last one takes the folder
  // out. TearDown destroys both hosts again, so destroy has to bear a second call.
  hosts.front()->destroy();
  EXPECT_EQ(std::string(getenv("PATH")), folder + ":" + before);
  hosts.back()->destroy();
  EXPECT_EQ(std::string(getenv("PATH")), before);
}
