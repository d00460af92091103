// COM+ applications shut down by part of their name, and the word
// processor closed through its running or a new instance.
#include <gtest/gtest.h>

#include <comadmin.h>
#include <ole/automation.h>
#include <ole/com.h>
#include <ole/rot.h>
#include <windows.h>

#include <cstring>
#include <filesystem>
#include <fstream>

#include "pdmsetup.h"

namespace fs = std::filesystem;

namespace {

// A word processor that counts its Quit calls.
struct FakeWord : IDispatch {
  ULONG refs = 1;
  int quits = 0;
  STDMETHOD(QueryInterface)(REFIID riid, void** ppv) override {
    if (std::memcmp(&riid, &IID_IUnknown, sizeof riid) && std::memcmp(&riid, &IID_IDispatch, sizeof riid)) {
      *ppv = nullptr;
      return E_NOINTERFACE;
    }
    *ppv = this;
    AddRef();
    return S_OK;
  }
  STDMETHOD_(ULONG, AddRef)() override { return ++refs; }
  STDMETHOD_(ULONG, Release)() override { return --refs; }
  STDMETHOD(GetTypeInfoCount)(UINT* n) override { return *n = 0, S_OK; }
  STDMETHOD(GetTypeInfo)(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
  STDMETHOD(GetIDsOfNames)(REFIID, LPOLESTR* names, UINT, LCID, DISPID* ids) override {
    if (std::u16string(names[0]) != u"Quit") return DISP_E_UNKNOWNNAME;
    ids[0] = 7;
    return S_OK;
  }
  STDMETHOD(Invoke)(DISPID id, REFIID, LCID, WORD flags, DISPPARAMS* params, VARIANT*, EXCEPINFO*, UINT*) override {
    if (id == 7 && (flags & DISPATCH_METHOD) && params && params->cArgs == 0) ++quits;
    return S_OK;
  }
};

class Applications : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
    root = fs::absolute("apps_" + name);
    fs::remove_all(root);
    setenv("NYX_CONFIG_DIR", (root / "config").c_str(), 1);
  }
  fs::path root;
};

}  // namespace

TEST_F(Applications, TheFirstApplicationContainingTheTextIsShutDown) {
  EXPECT_EQ(ShutdownApplication("Vault"), 0);  // no catalog
  fs::create_directories(comadmin::Catalog::Folder());
  std::ofstream(comadmin::Catalog::Folder() + "/applications.txt") << "System Application\nPDM Vault Server\n"
                                                                      "PDM Vault Indexer\n";
  EXPECT_EQ(ShutdownApplication("vault"), 1);
  EXPECT_EQ(ShutdownApplication("Indexer"), 1);
  EXPECT_EQ(ShutdownApplication("Mail"), 0);
  std::ifstream in(comadmin::Catalog::Folder() + "/shutdown.log");
  const std::string log((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(log, "PDM Vault Server\nPDM Vault Indexer\n");
}

TEST_F(Applications, TheRunningWordProcessorIsAskedToQuit) {
  ActivateAndCloseWord(1);  // nothing registered: nothing happens
  const CLSID clsid = {0x1d2e3f40, 0x1111, 0x2222, {1, 2, 3, 4, 5, 6, 7, 8}};
  HKEY key = nullptr;
  ASSERT_EQ(RegCreateKeyA(HKEY_CLASSES_ROOT, "Word.application\\CLSID", &key), ERROR_SUCCESS);
  const char* text = "{1D2E3F40-1111-2222-0102-030405060708}";
  RegSetValueExA(key, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(text), (DWORD)std::strlen(text) + 1);
  RegCloseKey(key);
  ActivateAndCloseWord(0x10000);  // low word 0: a new instance, which cannot be made here
  FakeWord word;
  DWORD token = 0;
  ASSERT_EQ(RegisterActiveObject(&word, clsid, ACTIVEOBJECT_STRONG, &token), S_OK);
  ActivateAndCloseWord(0x10000);
  EXPECT_EQ(word.quits, 0);
  ActivateAndCloseWord(1);
  EXPECT_EQ(word.quits, 1);
  EXPECT_EQ(RevokeActiveObject(token, nullptr), S_OK);
  EXPECT_EQ(word.refs, 1u);
}
