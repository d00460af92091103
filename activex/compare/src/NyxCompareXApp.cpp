// The compare control library: its module object (profile, printer, GUI
// factory), its three class factories and its registration.
#include "NyxCompareXCtrl.h"

#include <atomic>
#include <cstdlib>
#include <cstring>

#include <nyxtree.h>

#include <ole/searchpath.h>
#include <printutils.h>
#include <uilang.h>

#include "NyxCompareXPropPage.h"
#include "ComXViewPropPage.h"

namespace {

// Holds the one module object and the COM entry points that lead to the control and its two
// property pages. A class request is looked up by CLSID in kClasses, and the creator found there
// initialises the module before it builds the object. Registration and its reverse handle the type
// library first, then the control, then the pages in kPages. The lock count is shared between the
// class objects and DllCanUnloadNow.
CNyxcompareXApp theApp;
std::atomic<long> g_serverLocks{0};

}  // namespace

CNyxcompareXApp& NyxCompareXApp() { return theApp; }

// The viewer code built into the control asks the application through this.
IPanApp* GetPanApp() { return &theApp; }

CNyxcompareXApp::CNyxcompareXApp() = default;

CNyxcompareXApp::~CNyxcompareXApp() {
  free(const_cast<char*>(m_pszProfileName));
  m_pszProfileName = nullptr;
}

BOOL CNyxcompareXApp::InitInstance() {
  BOOL ok = COleControlModule::InitInstance();
  // The name is owned as malloc memory: strdup makes it here, and both this line and the
  // destructor give it back with free.
  free(const_cast<char*>(m_pszProfileName));
  m_pszProfileName = strdup("nyxx.ini");
  CTranslationUtils::SetAppProfile(m_pszProfileName);
  InitTreeExtDLL();
  return ok;
}

CPrintUtils* CNyxcompareXApp::Printer() {
  // Made on first use. It receives the addresses of the module's two handle members, not the
  // handles held at that moment.
  if (!m_pPrintUtils) m_pPrintUtils = std::make_unique<CPrintUtils>(&m_hDevMode, &m_hDevNames);
  return m_pPrintUtils.get();
}

int CNyxcompareXApp::GetPrinterOrientation(tagPDA*) { return Printer()->GetPrinterOrientation(); }

void CNyxcompareXApp::SetPrinterFromDialog(tagPDA* pd) {
  if (!pd) return;
  m_hDevMode = pd->hDevMode;
  m_hDevNames = pd->hDevNames;
}

int CNyxcompareXApp::SetPrinterNumCopies(CPrintDialog*, int copies) { return Printer()->SetPrinterNumCopies(copies); }

int CNyxcompareXApp::TrackPopupMenu(HMENU menu, int x, int y, CWnd* owner) {
  // Without TPM_RETURNCMD the result tells only whether the menu worked; the choice itself reaches
  // the owner window as WM_COMMAND.
  return ::TrackPopupMenu(menu, TPM_RIGHTBUTTON, x, y, 0, owner ? owner->GetSafeHwnd() : nullptr, nullptr);
}

bool NyxCompareXRegisteredPath(std::string* path) {
  return ole::ReadClassesDefault("CLSID\\" + ole::GuidToString(CLSID_NyxCompareXCtrl) + "\\InprocServer32", path);
}

// ---- exports --------------------------------------------------------------------------------------

namespace {

HRESULT CreateCompareControl(REFIID riid, void** ppv) {
  // COM may ask for a class before anything else has run in the library, so each creator makes
  // sure of the module first.
  if (!theApp.EnsureInitialised()) return E_FAIL;
  return COleControl::CreateInstance<CNyxCompareXCtrl>(riid, ppv);
}

template <class Page>
HRESULT CreatePage(REFIID riid, void** ppv) {
  if (!theApp.EnsureInitialised()) return E_FAIL;
  return COlePropertyPage::CreateInstance<Page>(riid, ppv, &theApp);
}

const ole::ClassEntry kClasses[] = {{&CLSID_NyxCompareXCtrl, &CreateCompareControl},
                                    {&CLSID_NyxCompareXPropPage, &CreatePage<CNyxCompareXPropPage>},
                                    {&CLSID_ComXViewPropPage, &CreatePage<CComXViewPropPage>}};

// A null typeName means that the name is translated when the page is registered, which a constant
// table cannot do.
struct PageClass {
  const CLSID* clsid;
  const char* progId;
  const char* typeName;
};
const PageClass kPages[] = {{&CLSID_NyxCompareXPropPage, NYXCOMPAREX_PROPPAGE_PROGID, "NyxCompareX Property Page"},
                            {&CLSID_ComXViewPropPage, NYXCOMPAREX_VIEWPAGE_PROGID, nullptr}};

// The address of a function in this library identifies the module, so the path is the library's
// and not the host program's.
std::string ModuleFile() { return ole::ModulePath(reinterpret_cast<const void*>(&CreateCompareControl)); }

}  // namespace

extern "C" __attribute__((visibility("default"))) HRESULT DllGetClassObject(REFCLSID clsid, REFIID riid, void** ppv) {
  return ole::GetClassObjectFrom(kClasses, sizeof kClasses / sizeof kClasses[0], clsid, riid, ppv, &g_serverLocks);
}

extern "C" __attribute__((visibility("default"))) HRESULT DllCanUnloadNow() {
  return g_serverLocks == 0 ? S_OK : S_FALSE;
}

// Only the type library, the control and its two pages are registered: no
// component categories and no safety marks.
extern "C" __attribute__((visibility("default"))) HRESULT DllRegisterServer() {
  CAfxModuleScope scope(&theApp);
  // The type library goes first: if it fails, no class has been written yet and the caller gets
  // the type library's own error code.
  if (FAILED(ole::RegisterTypeLibInfo(ole::RegistrationOf(CNyxCompareXCtrl::TypeLibrary(), ModuleFile()))))
    return SELFREG_E_TYPELIB;

  ole::ServerClass control;
  control.clsid = CLSID_NyxCompareXCtrl;
  control.progId = NYXCOMPAREX_PROGID;
  control.typeName = "NyxCompareX Control";
  control.path = ModuleFile();
  control.threading = "Apartment";
  control.control = true;
  // The same constant stands in the control's class info in ctrl.cpp, so the registry and the
  // running object report equal status bits.
  control.miscStatus = NYXCOMPAREX_MISCSTATUS;
  control.toolboxBitmap = 1;
  control.typeLib = LIBID_NYXCOMPAREXLib;
  control.version = "1.0";
  if (FAILED(ole::RegisterServerClass(control))) return SELFREG_E_CLASS;

  for (const PageClass& p : kPages) {
    ole::ServerClass page;
    page.clsid = *p.clsid;
    page.progId = p.progId;
    page.typeName = p.typeName ? std::string(p.typeName)
                               : std::string(CTranslationUtils::sTranslate("IDS_COMXVIEW_PPG", "NyxCompareX View Property Page").GetString());
    page.path = ModuleFile();
    page.threading = "Apartment";
    if (FAILED(ole::RegisterServerClass(page))) return SELFREG_E_CLASS;
  }
  return S_OK;
}

extern "C" __attribute__((visibility("default"))) HRESULT DllUnregisterServer() {
  CAfxModuleScope scope(&theApp);
  // Version 1, 0 must agree with the numbers in CNyxCompareXCtrl::TypeLibrary() and with
  // control.version above. The first failure ends the run, and the entries after it stay
  // registered.
  if (FAILED(UnRegisterTypeLib(LIBID_NYXCOMPAREXLib, 1, 0, 0, SYS_WIN32))) return SELFREG_E_TYPELIB;
  if (FAILED(ole::UnregisterServerClass(CLSID_NyxCompareXCtrl, NYXCOMPAREX_PROGID))) return SELFREG_E_CLASS;
  for (const PageClass& p : kPages)
    if (FAILED(ole::UnregisterServerClass(*p.clsid, p.progId))) return SELFREG_E_CLASS;
  return S_OK;
}
