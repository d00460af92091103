// The viewer control library: its application object (profile, printer,
// GUI factory, sibling registration), its class factories and its
// registration.
#include "SorvanoXCtrl.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <unistd.h>

#include <baseio.h>
#include <nyxtree.h>
#include <ole/searchpath.h>
#include <printutils.h>
#include <treecontainers.h>
#include <uilang.h>

namespace {

CSorvanoXApp theApp;
std::atomic<long> g_serverLocks{0};
// The library's resources exist as soon as it is loaded: a host reads the
// toolbox picture by its id before it makes any control.
const bool kResources = (SorvanoXRegisterResources(), true);

constexpr const char kDefaultProfile[] = "nyxx.ini";

// Opens an existing file for reading and writing (the profile must take
// the control's settings).
bool OpensForWriting(const char* path) {
  int fd = ::open(path, O_RDWR | O_CLOEXEC);
  if (fd < 0) return false;
  ::close(fd);
  return true;
}

// The folder can take a new file: a trial file named like a temporary
// file is made there and removed again.
bool FolderTakesNewFile(const std::string& path) {
  char tmp[MAX_PATH] = {};
  if (!PanMakeTmpName(tmp)) return false;
  std::string base = std::filesystem::path(tmp).stem().string();
  ::unlink(tmp);
  std::string folder = ole::FolderOfPath(path);
  std::string trial = (folder.empty() && path.find('/') != 0 ? std::string() : folder + "/") + base;
  int fd = ::open(trial.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (fd < 0) return false;
  ::close(fd);
  ::unlink(trial.c_str());
  return true;
}

}  // namespace

CSorvanoXApp& SorvanoXApp() { return theApp; }

// The viewer code built into the control asks the application through this.
IPanApp* GetPanApp() { return &theApp; }

CSorvanoXApp::CSorvanoXApp() = default;

CSorvanoXApp::~CSorvanoXApp() {
  free(const_cast<char*>(m_pszProfileName));
  m_pszProfileName = nullptr;
  free(const_cast<char*>(m_pszAppName));
  m_pszAppName = nullptr;
}

void CSorvanoXApp::ChooseProfile() {
  free(const_cast<char*>(m_pszProfileName));
  m_pszProfileName = nullptr;
  char value[520] = {};
  DWORD n = ::GetEnvironmentVariableA("SORVANOX_INI", value, sizeof value);
  const char* chosen = kDefaultProfile;
  if (n > 0 && n < sizeof value) {
    if (std::filesystem::exists(value)) {
      if (OpensForWriting(value)) chosen = value;
    } else if (FolderTakesNewFile(value)) {
      chosen = value;
    }
  }
  m_pszProfileName = strdup(chosen);
}

BOOL CSorvanoXApp::InitInstance() {
  BOOL ok = COleControlModule::InitInstance();
  if (ok) {
    ChooseProfile();
    CTranslationUtils::SetAppProfile(m_pszProfileName);
    free(const_cast<char*>(m_pszAppName));
    m_pszAppName = strdup(CTranslationUtils::sTranslate("IDS_SORVANOX", "SorvanoX").GetString());
    m_pPrintUtils = std::make_unique<CPrintUtils>(&m_hDevMode, &m_hDevNames);
  }
  InitTreeExtDLL();
  return ok;
}

CPrintUtils* CSorvanoXApp::Printer() {
  if (!m_pPrintUtils) m_pPrintUtils = std::make_unique<CPrintUtils>(&m_hDevMode, &m_hDevNames);
  return m_pPrintUtils.get();
}

int CSorvanoXApp::GetPrinterOrientation(tagPDA*) { return Printer()->GetPrinterOrientation(); }

void CSorvanoXApp::SetPrinterFromDialog(tagPDA* pd) {
  if (!pd) return;
  m_hDevMode = pd->hDevMode;
  m_hDevNames = pd->hDevNames;
}

int CSorvanoXApp::SetPrinterNumCopies(CPrintDialog*, int copies) { return Printer()->SetPrinterNumCopies(copies); }

int CSorvanoXApp::TrackPopupMenu(HMENU menu, int x, int y, CWnd* owner) {
  HWND window = owner ? owner->GetSafeHwnd() : nullptr;
  if (window) ::SetFocus(window);
  return ::TrackPopupMenu(menu, TPM_RIGHTBUTTON, x, y, 0, window, nullptr);
}

BOOL CSorvanoXApp::SetPrinterOrientation(int orientation) { return Printer()->SetPrinterOrientation(orientation); }
BOOL CSorvanoXApp::SetPrinterPaperSize(int size) { return Printer()->SetPrinterPaperSize(size); }
BOOL CSorvanoXApp::SetPrinterPaperTray(int tray) { return Printer()->SetPrinterPaperTray(tray); }
BOOL CSorvanoXApp::SetPrinterDevice(LPCSTR name) { return name && Printer()->SetPrinterDevice(name); }

bool SorvanoXRegisteredPath(std::string* path) {
  return ole::ReadClassesDefault("CLSID\\" + ole::GuidToString(CLSID_SorvanoXCtrl) + "\\InprocServer32", path);
}

BOOL CSorvanoXApp::RegisterSiblingControl(LPCSTR fileName, REFCLSID sibling) {
  HKEY key = nullptr;
  if (RegOpenKeyExA(HKEY_CLASSES_ROOT, ("CLSID\\" + ole::GuidToString(sibling)).c_str(), 0, KEY_READ, &key) ==
      ERROR_SUCCESS) {
    RegCloseKey(key);
    return TRUE;
  }
  std::string own;
  if (!fileName || !*fileName || !SorvanoXRegisteredPath(&own)) return FALSE;
  // Only a library beside the control is trusted; a control registered
  // without a folder has no sibling to load.
  std::string folder = ole::FolderOfPath(own);
  if (folder.empty()) return FALSE;
  HMODULE library = LoadLibraryA((folder + "/" + fileName).c_str());
  if (!library) return FALSE;
  auto reg = reinterpret_cast<LPFNREGISTERSERVER>(GetProcAddress(library, "DllRegisterServer"));
  BOOL ok = reg && reg() == S_OK;
  FreeLibrary(library);
  return ok;
}

// ---- exports --------------------------------------------------------------------------------------

namespace {

HRESULT CreateViewerControl(REFIID riid, void** ppv) {
  if (!theApp.EnsureInitialised()) return E_FAIL;
  return COleControl::CreateInstance<CSorvanoXCtrl>(riid, ppv);
}

template <class Page>
HRESULT CreatePage(REFIID riid, void** ppv) {
  if (!theApp.EnsureInitialised()) return E_FAIL;
  return COlePropertyPage::CreateInstance<Page>(riid, ppv, &theApp);
}

std::string ModuleFile() { return ole::ModulePath(reinterpret_cast<const void*>(&CreateViewerControl)); }

}  // namespace

CSorvanoXCtrlFactory::CSorvanoXCtrlFactory()
    : COleObjectFactory(CLSID_SorvanoXCtrl, &CreateViewerControl, SORVANOX_PROGID) {}

BOOL CSorvanoXCtrlFactory::UpdateRegistry(BOOL bRegister) {
  if (!bRegister) return AfxOleUnregisterClass(GetClassID(), GetProgID());
  SorvanoXRegisterResources();
  return AfxOleRegisterControlClass(GetModuleInstance(), GetClassID(), GetProgID(), IDS_SORVANOX_TYPENAME, IDB_SORVANOX,
                                    afxRegApartmentThreading, SORVANOX_MISCSTATUS, LIBID_SORVANOXLib, 1, 1);
}

CSorvanoXPageFactory::CSorvanoXPageFactory(REFCLSID clsid, Create create, LPCSTR progId, UINT idTypeName)
    : COleObjectFactory(clsid, create, progId), m_nTypeName(idTypeName) {}

BOOL CSorvanoXPageFactory::UpdateRegistry(BOOL bRegister) {
  if (!bRegister) return AfxOleUnregisterClass(GetClassID(), GetProgID());
  SorvanoXRegisterResources();
  return AfxOleRegisterPropertyPageClass(GetModuleInstance(), GetClassID(), m_nTypeName, afxRegApartmentThreading,
                                         GetProgID());
}

COleObjectFactory* const* SorvanoXFactories(size_t* count) {
  static CSorvanoXCtrlFactory control;
  static CSorvanoXPageFactory general(CLSID_SorvanoXPropPage, &CreatePage<CSorvanoXPropPage>, SORVANOX_PROPPAGE_PROGID,
                                      IDS_SORVANOX_PPG);
  static CSorvanoXPageFactory markup(CLSID_SorvanoXMarkupPropPage, &CreatePage<CMarkupPropPage>,
                                     SORVANOX_MARKUPPAGE_PROGID, IDS_MARKUP_PPG);
  static CSorvanoXPageFactory view(CLSID_SorvanoXViewPropPage, &CreatePage<CViewPropPage>, SORVANOX_VIEWPAGE_PROGID,
                                   IDS_VIEW_PPG);
  static COleObjectFactory* const factories[] = {&control, &general, &markup, &view};
  if (count) *count = std::size(factories);
  return factories;
}

extern "C" __attribute__((visibility("default"))) HRESULT DllGetClassObject(REFCLSID clsid, REFIID riid, void** ppv) {
  size_t count = 0;
  COleObjectFactory* const* factories = SorvanoXFactories(&count);
  return COleObjectFactory::GetClassObject(factories, count, clsid, riid, ppv, &g_serverLocks);
}

extern "C" __attribute__((visibility("default"))) HRESULT DllCanUnloadNow() {
  return g_serverLocks == 0 ? S_OK : S_FALSE;
}

// The control is not marked safe for scripting nor for initialising from
// persistent data: its methods and properties write and read any path the
// caller names.
extern "C" __attribute__((visibility("default"))) HRESULT DllRegisterServer() {
  CAfxModuleScope scope(&theApp);
  if (FAILED(ole::RegisterTypeLibInfo(ole::RegistrationOf(CSorvanoXCtrl::TypeLibrary(), ModuleFile()))))
    return SELFREG_E_TYPELIB;
  size_t count = 0;
  COleObjectFactory* const* factories = SorvanoXFactories(&count);
  return COleObjectFactory::UpdateRegistryAll(factories, count, TRUE) ? S_OK : SELFREG_E_CLASS;
}

extern "C" __attribute__((visibility("default"))) HRESULT DllUnregisterServer() {
  CAfxModuleScope scope(&theApp);
  if (FAILED(UnRegisterTypeLib(LIBID_SORVANOXLib, 1, 1, 0, SYS_WIN32))) return SELFREG_E_TYPELIB;
  size_t count = 0;
  COleObjectFactory* const* factories = SorvanoXFactories(&count);
  return COleObjectFactory::UpdateRegistryAll(factories, count, FALSE) ? S_OK : SELFREG_E_CLASS;
}
