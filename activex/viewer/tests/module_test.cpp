// The viewer control library as a host meets it: registration and
// unregistration, the profile it chooses, the sibling controls it registers
// from its own folder only, the search path and the engine loads its
// controls hold.
#include <gtest/gtest.h>

#include <ctlbase.h>
#include <ole/control.h>
#include <ole/register.h>
#include <ole/typeinfo.h>
#include <ole2.h>
#include <windows.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <unistd.h>

#include <nyxtree.h>
#include <treecontainers.h>

#include "SorvanoXCtrl.h"

namespace fs = std::filesystem;

extern "C" HRESULT DllRegisterServer();
extern "C" HRESULT DllUnregisterServer();

namespace {

std::string RegistryDefault(const std::string& key) {
  std::string v;
  return ole::ReadClassesDefault(key, &v) ? v : "<none>";
}
bool KeyExists(const std::string& key) {
  HKEY h = nullptr;
  if (RegOpenKeyExA(HKEY_CLASSES_ROOT, key.c_str(), 0, KEY_READ, &h) != ERROR_SUCCESS) return false;
  RegCloseKey(h);
  return true;
}
void SetClassesDefault(const std::string& key, const std::string& value) {
  HKEY h = nullptr;
  ASSERT_EQ(RegCreateKeyExA(HKEY_CLASSES_ROOT, key.c_str(), 0, nullptr, 0, KEY_WRITE, nullptr, &h, nullptr),
            ERROR_SUCCESS);
  RegSetValueExA(h, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()), DWORD(value.size() + 1));
  RegCloseKey(h);
}

const std::string kControl = ole::GuidToString(CLSID_SorvanoXCtrl);
const std::string kInproc = "CLSID\\" + kControl + "\\InprocServer32";
const std::string kPrintSibling = "CLSID\\" + ole::GuidToString(CLSID_NyxPrintXCtrl);

class Module : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = fs::absolute("module") / ::testing::UnitTest::GetInstance()->current_test_info()->name();
    fs::remove_all(dir);
    fs::create_directories(dir / "config");
    setenv("NYX_CONFIG_DIR", (dir / "config").c_str(), 1);
    unsetenv("SORVANOX_INI");
  }
  void TearDown() override {
    for (auto& h : hosts) h->destroy();
    hosts.clear();
    DestroyWindow(frame);
    CoFreeAllLibraries();
  }
  // A control made by its ProgID, as a host makes it.
  HRESULT CreateControl() {
    if (!frame) {
      WNDCLASSA wc{};
      wc.lpfnWndProc = DefWindowProcA;
      wc.lpszClassName = "SorvanoXTestHost";
      RegisterClassA(&wc);
      frame = CreateWindowExA(0, "SorvanoXTestHost", "host", WS_OVERLAPPEDWINDOW, 0, 0, 400, 300, nullptr, nullptr, nullptr,
                              nullptr);
    }
    CLSID clsid{};
    HRESULT hr = CLSIDFromProgID(u"" SORVANOX_PROGID, &clsid);
    if (FAILED(hr)) return hr;
    hosts.push_back(std::make_unique<ole::ControlHost>());
    return hosts.back()->create(clsid, frame, RECT{0, 0, 300, 200});
  }
  fs::path dir;
  HWND frame = nullptr;
  std::vector<std::unique_ptr<ole::ControlHost>> hosts;
};

}  // namespace

TEST_F(Module, RegistrationWritesTheControlItsPagesAndNoSafetyMarksAndUnregistrationRemovesThem) {
  ASSERT_EQ(DllRegisterServer(), S_OK);
  EXPECT_EQ(fs::path(RegistryDefault(kInproc)).filename(), fs::path(SORVANOX_LIBRARY).filename());
  EXPECT_EQ(RegistryDefault("CLSID\\" + kControl), "SorvanoX Control");
  EXPECT_EQ(RegistryDefault(SORVANOX_PROGID "\\CLSID"), kControl);
  EXPECT_EQ(RegistryDefault("CLSID\\" + kControl + "\\ProgID"), SORVANOX_PROGID);
  EXPECT_EQ(RegistryDefault("CLSID\\" + kControl + "\\MiscStatus\\1"), "197009");
  EXPECT_EQ(RegistryDefault("CLSID\\" + kControl + "\\TypeLib"), ole::GuidToString(LIBID_SORVANOXLib));
  EXPECT_EQ(RegistryDefault("CLSID\\" + kControl + "\\Version"), "1.1");
  EXPECT_TRUE(KeyExists("CLSID\\" + kControl + "\\Control"));
  EXPECT_TRUE(KeyExists("TypeLib\\" + ole::GuidToString(LIBID_SORVANOXLib) + "\\1.2"));
  // Methods write any path the caller names: the control is marked safe
  // neither for scripting nor for initialising.
  EXPECT_FALSE(KeyExists("CLSID\\" + kControl + "\\Implemented Categories"));
  const std::pair<const CLSID*, const char*> pages[] = {{&CLSID_SorvanoXPropPage, SORVANOX_PROPPAGE_PROGID},
                                                        {&CLSID_SorvanoXMarkupPropPage, SORVANOX_MARKUPPAGE_PROGID},
                                                        {&CLSID_SorvanoXViewPropPage, SORVANOX_VIEWPAGE_PROGID}};
  for (const auto& [clsid, progId] : pages) {
    const std::string id = ole::GuidToString(*clsid);
    EXPECT_EQ(fs::path(RegistryDefault("CLSID\\" + id + "\\InprocServer32")).filename(),
              fs::path(SORVANOX_LIBRARY).filename())
        << progId;
    EXPECT_EQ(RegistryDefault(std::string(progId) + "\\CLSID"), id);
    // The page's class factory makes a property page.
    IUnknown* page = nullptr;
    EXPECT_EQ(CoCreateInstance(*clsid, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown, reinterpret_cast<void**>(&page)),
              S_OK)
        << progId;
    if (page) page->Release();
  }

  ASSERT_EQ(DllUnregisterServer(), S_OK);
  EXPECT_FALSE(KeyExists("CLSID\\" + kControl));
  EXPECT_FALSE(KeyExists(SORVANOX_PROGID));
  EXPECT_FALSE(KeyExists("TypeLib\\" + ole::GuidToString(LIBID_SORVANOXLib) + "\\1.2"));
  for (const auto& [clsid, progId] : pages) {
    EXPECT_FALSE(KeyExists("CLSID\\" + ole::GuidToString(*clsid))) << progId;
    EXPECT_FALSE(KeyExists(progId)) << progId;
  }
  // Unregistering what is gone fails as the type library's step.
  EXPECT_EQ(DllUnregisterServer(), SELFREG_E_TYPELIB);
}

// The control's factory registers and removes its class on its own; the
// pages register with their registration strings, and a host finds the
// toolbox picture and the help file the registry and the library name.
TEST_F(Module, TheControlsFactoryUpdatesItsOwnKeysAndTheLibraryNamesItsPicturesAndHelp) {
  ASSERT_EQ(DllRegisterServer(), S_OK);
  size_t count = 0;
  COleObjectFactory* const* factories = SorvanoXFactories(&count);
  ASSERT_EQ(count, 4u);
  ASSERT_TRUE(factories[0]->GetClassID() == CLSID_SorvanoXCtrl);
  EXPECT_TRUE(factories[0]->UpdateRegistry(FALSE));
  EXPECT_FALSE(KeyExists("CLSID\\" + kControl));
  EXPECT_FALSE(KeyExists(SORVANOX_PROGID));
  // The pages and the type library stay.
  EXPECT_TRUE(KeyExists("CLSID\\" + ole::GuidToString(CLSID_SorvanoXPropPage)));
  EXPECT_TRUE(KeyExists("TypeLib\\" + ole::GuidToString(LIBID_SORVANOXLib) + "\\1.2"));
  EXPECT_TRUE(factories[0]->UpdateRegistry(TRUE));
  EXPECT_EQ(RegistryDefault("CLSID\\" + kControl), "SorvanoX Control");
  EXPECT_EQ(RegistryDefault("CLSID\\" + kControl + "\\Version"), "1.1");

  const std::pair<const CLSID*, const char*> pages[] = {{&CLSID_SorvanoXPropPage, "SorvanoX Property Page"},
                                                        {&CLSID_SorvanoXMarkupPropPage, "SorvanoX Markup Property Page"},
                                                        {&CLSID_SorvanoXViewPropPage, "SorvanoX View Property Page"}};
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(RegistryDefault("CLSID\\" + ole::GuidToString(*pages[i].first)), pages[i].second);
    CString text;
    EXPECT_TRUE(text.LoadString(UINT(10005 + i)));
    EXPECT_EQ(std::string(text.GetString()), pages[i].second);
  }

  // ToolboxBitmap32 names the library and the picture in it.
  const std::string toolbox = RegistryDefault("CLSID\\" + kControl + "\\ToolboxBitmap32");
  const size_t comma = toolbox.rfind(", ");
  ASSERT_NE(comma, std::string::npos) << toolbox;
  EXPECT_EQ(fs::path(toolbox.substr(0, comma)).filename(), fs::path(SORVANOX_LIBRARY).filename());
  HMODULE library = LoadLibraryA(toolbox.substr(0, comma).c_str());
  ASSERT_NE(library, nullptr);
  HBITMAP picture = LoadBitmapA(library, MAKEINTRESOURCEA(std::atoi(toolbox.c_str() + comma + 2)));
  ASSERT_NE(picture, nullptr);
  BITMAP bm{};
  ASSERT_TRUE(GetObject(picture, sizeof bm, &bm));
  EXPECT_EQ(bm.bmWidth, 16);
  EXPECT_EQ(bm.bmHeight, 15);
  DeleteObject(picture);
  FreeLibrary(library);

  // The control's type library: its version, help string and help file.
  ole::ComPtr<IDispatch> control;
  ASSERT_EQ(CoCreateInstance(CLSID_SorvanoXCtrl, nullptr, CLSCTX_INPROC_SERVER, IID_IDispatch, control.put_void()),
            S_OK);
  ole::ComPtr<ITypeInfo> info;
  ole::ComPtr<ITypeLib> lib;
  ASSERT_EQ(control->GetTypeInfo(0, 0, info.put()), S_OK);
  ASSERT_EQ(info->GetContainingTypeLib(lib.put(), nullptr), S_OK);
  BSTR name = nullptr, doc = nullptr, help = nullptr;
  ASSERT_EQ(lib->GetDocumentation(-1, &name, &doc, nullptr, &help), S_OK);
  EXPECT_EQ(ole::Bstr::adopt(name).utf8(), "SORVANOXLib");
  EXPECT_EQ(ole::Bstr::adopt(doc).utf8(), "SorvanoX ActiveX Control module");
  EXPECT_EQ(ole::Bstr::adopt(help).utf8(), "SorvanoX.hlp");
  TLIBATTR* attr = nullptr;
  ASSERT_EQ(lib->GetLibAttr(&attr), S_OK);
  EXPECT_EQ(attr->wMajorVerNum, 1);
  EXPECT_EQ(attr->wMinorVerNum, 2);
  EXPECT_EQ(attr->lcid, 0x409u);
  lib->ReleaseTLibAttr(attr);
  ASSERT_EQ(DllUnregisterServer(), S_OK);
}

TEST_F(Module, TheProfileIsTheVariablesFileOnlyWhereItCanBeWritten) {
  CSorvanoXApp& app = SorvanoXApp();
  const std::string existing = (dir / "mine.ini").string();
  std::ofstream(existing) << "[Disable]\n";
  const std::string fresh = (dir / "fresh.ini").string();
  const struct {
    const char* value;  // null: unset
    std::string expected;
  } cases[] = {{nullptr, "nyxx.ini"},
               {"", "nyxx.ini"},
               {existing.c_str(), existing},
               {fresh.c_str(), fresh},
               {"/no/such/folder/x.ini", "nyxx.ini"}};
  for (const auto& c : cases) {
    if (c.value)
      setenv("SORVANOX_INI", c.value, 1);
    else
      unsetenv("SORVANOX_INI");
    app.ChooseProfile();
    EXPECT_EQ(std::string(app.ProfileName()), c.expected) << (c.value ? c.value : "(unset)");
  }
  // The trial file made to test the folder is gone, and the new profile
  // itself is not made.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 2) << "config and mine.ini only";

  if (geteuid() != 0) {
    fs::permissions(existing, fs::perms::owner_read);
    setenv("SORVANOX_INI", existing.c_str(), 1);
    app.ChooseProfile();
    EXPECT_STREQ(app.ProfileName(), "nyxx.ini") << "a read-only file";
    fs::permissions(existing, fs::perms::owner_all);
  }
  unsetenv("SORVANOX_INI");
  app.ChooseProfile();
}

TEST_F(Module, SiblingsAreRegisteredFromTheControlsOwnFolderOnly) {
  CSorvanoXApp& app = SorvanoXApp();
  // Without the control's own registration there is no folder to load from.
  EXPECT_FALSE(app.RegisterSiblingControl(SORVANOX_PRINT_SIBLING, CLSID_NyxPrintXCtrl));

  // A control registered in a folder without the sibling: the sibling is not
  // looked for anywhere else, although one lies beside the test program.
  SetClassesDefault(kInproc, (dir / "libSorvanoX.so").string());
  EXPECT_FALSE(app.RegisterSiblingControl(SORVANOX_PRINT_SIBLING, CLSID_NyxPrintXCtrl));
  EXPECT_FALSE(KeyExists(kPrintSibling));
  // A registration without a folder names no place to load from.
  SetClassesDefault(kInproc, "libSorvanoX.so");
  EXPECT_FALSE(app.RegisterSiblingControl(SORVANOX_PRINT_SIBLING, CLSID_NyxPrintXCtrl));
  EXPECT_FALSE(KeyExists(kPrintSibling));

  // Registered for real, the print control beside it registers itself.
  ASSERT_EQ(DllRegisterServer(), S_OK);
  EXPECT_TRUE(app.RegisterSiblingControl(SORVANOX_PRINT_SIBLING, CLSID_NyxPrintXCtrl));
  EXPECT_EQ(fs::path(RegistryDefault(kPrintSibling + "\\InprocServer32")).parent_path(),
            fs::path(SORVANOX_LIBRARY).parent_path());
  // A sibling whose class is registered is taken as it is, file or not.
  EXPECT_FALSE(app.RegisterSiblingControl("NoSuchControl.ocx", CLSID_NyxMrkpXCtrl));
  SetClassesDefault("CLSID\\" + ole::GuidToString(CLSID_NyxMrkpXCtrl), "markup");
  EXPECT_TRUE(app.RegisterSiblingControl("NoSuchControl.ocx", CLSID_NyxMrkpXCtrl));
}

TEST_F(Module, TheControlsFolderGoesOnTheWholePathOnceAndComesOffWithTheLastControl) {
  ASSERT_EQ(DllRegisterServer(), S_OK);
  const std::string before = std::string(5000, 'p') + ":/usr/bin";
  setenv("PATH", before.c_str(), 1);
  const std::string folder = fs::path(RegistryDefault(kInproc)).parent_path().string();
  ASSERT_EQ(CreateControl(), S_OK);
  ASSERT_EQ(CreateControl(), S_OK);
  EXPECT_EQ(std::string(getenv("PATH")), folder + ":" + before);
  // The first control goes first: the second still holds the folder.
  hosts.front()->destroy();
  EXPECT_EQ(std::string(getenv("PATH")), folder + ":" + before);
  // The engine is still loaded for the remaining control.
  PAN_CtlRect r{0, 0, 100, 100};
  HWND engine = PAN_CreateControl(frame, 7, &r, nullptr, nullptr);
  EXPECT_TRUE(engine) << "the first control's destruction freed the engine of the second";
  if (engine) DestroyWindow(engine);
  hosts.back()->destroy();
  EXPECT_EQ(std::string(getenv("PATH")), before);

  // A control whose registration names no folder leaves the path alone.
  SetClassesDefault(kInproc, "libSorvanoX.so");
  ASSERT_EQ(CreateControl(), S_OK);
  EXPECT_EQ(std::string(getenv("PATH")), before);
}

TEST_F(Module, TheApplicationAnswersTheViewerCode) {
  IPanApp* app = GetPanApp();
  ASSERT_NE(app, nullptr);
  EXPECT_EQ(app->IsFeatureDisabled("PrintToFile"), 0);
  EXPECT_EQ(app->GetMailer(), nullptr);
  CStringList paths;
  paths.AddTail("x");
  app->GetOpenDocumentPaths(paths);
  EXPECT_TRUE(paths.IsEmpty());
  INyxGuiFactory* gui = app->GetGuiFactory();
  ASSERT_NE(gui, nullptr);
  EXPECT_EQ(gui->CreateGuiManager(nullptr), nullptr);
  EXPECT_EQ(gui->CreateToolBar(nullptr, 0, 1, "t"), nullptr);
  EXPECT_EQ(gui->CreateMenuBar(nullptr, 0, 1, "m"), nullptr);
  INyxTree* tree = gui->CreateTree(0);
  EXPECT_NE(dynamic_cast<CNyxTree*>(tree), nullptr);
  delete dynamic_cast<CNyxTree*>(tree);
}
