// The print control library: its application object with the print
// feature switches and printer services the print pages ask for, its class
// factory and its registration.
#include "NyxPrintXCtrl.h"

#include <atomic>
#include <strings.h>

#include <printutils.h>

namespace {

// The one application object of the library. The accessors, the class factory functions and the
// registration below work on this same instance, so the print switches and printer handles in it
// are shared by every control the library creates.
CNyxPrintXApp theApp;
std::atomic<long> g_serverLocks{0};

// An entry's index is also its index in m_nPrintOptions. Slots 0 and 8 have a flag but no name, so
// they can be switched by number and read with PrintOption, but not found by name.
const char* const kFeatureNames[9] = {nullptr,           "PrintHeadersFooters", "PrintWatermarks",
                                      "PrintMargins",    "PrintStamps",         "PrintPenSettings",
                                      "PrintToFile",     "PrintSettings",       nullptr};

}  // namespace

CNyxPrintXApp& NyxPrintXApp() { return theApp; }

// The print pages built into the control ask the application through this.
IPanApp* GetPanApp() { return &theApp; }

CNyxPrintXApp::CNyxPrintXApp() {
  for (int& f : m_nPrintOptions) f = 1;
}

// Defined here rather than in the class because the unique_ptr member needs the complete
// CPrintUtils to delete it, and the header only forward-declares that type.
CNyxPrintXApp::~CNyxPrintXApp() = default;

BOOL CNyxPrintXApp::InitInstance() {
  BOOL ok = COleControlModule::InitInstance();
  if (ok) {
    // The profile name is a heap string released with free, so its replacement has to come from
    // strdup and not be a literal.
    free(const_cast<char*>(m_pszProfileName));
    m_pszProfileName = strdup("nyxx.ini");
    // The helper gets the addresses of the two handle members, not their present values, because
    // SetPrinterFromDialog replaces the handles later.
    m_pPrintUtils = std::make_unique<CPrintUtils>(&m_hDevMode, &m_hDevNames);
  }
  // Runs whether or not the base call succeeded: a switch turned off before this point is on again
  // afterwards.
  for (int& f : m_nPrintOptions) f = 1;
  return ok;
}

int CNyxPrintXApp::GetPrinterOrientation(tagPDA* pd) {
  if (!pd) return 0;
  // Works on the dialog's own handles, so the answer is about the printer chosen there and not the
  // one the application holds.
  CPrintUtils utils(&pd->hDevMode, &pd->hDevNames);
  return utils.GetPrinterOrientation();
}

// Takes over the dialog's handles. The application frees them at the next change, so the caller
// must not free them after this call. A null handle in the record leaves the application without
// one.
void CNyxPrintXApp::SetPrinterFromDialog(tagPDA* pd) {
  if (!pd) return;
  // An old handle is freed only if the dialog brings a different one. When the dialog was opened
  // with the application's own handle and kept it, freeing it here would leave the member pointing
  // at released memory.
  if (m_hDevMode && m_hDevMode != pd->hDevMode) ::GlobalFree(m_hDevMode);
  if (m_hDevNames && m_hDevNames != pd->hDevNames) ::GlobalFree(m_hDevNames);
  m_hDevMode = pd->hDevMode;
  m_hDevNames = pd->hDevNames;
}

int CNyxPrintXApp::SetPrinterNumCopies(CPrintDialog* dlg, int copies) {
  if (!dlg) return 0;
  CPrintUtils utils(&dlg->m_pd.hDevMode, &dlg->m_pd.hDevNames);
  return utils.SetPrinterNumCopies(copies);
}

int CNyxPrintXApp::IsFeatureDisabled(LPCSTR name) {
  if (!name) return 0;
  // The loop stays within 1 to 7 because the outer entries are null and strcasecmp cannot take
  // them. After EnablePrintOption(3, FALSE), "printmargins" gives 1; an unknown name gives 0 and
  // so counts as enabled.
  for (int i = 1; i <= 7; ++i)
    if (strcasecmp(name, kFeatureNames[i]) == 0) return m_nPrintOptions[i] == 0 ? 1 : 0;
  return 0;
}

int CNyxPrintXApp::TrackPopupMenu(HMENU menu, int x, int y, CWnd* owner) {
  // The global qualifier is needed, as the plain name would find this method. Without
  // TPM_RETURNCMD the result tells success, and the chosen command goes to the owner window as a
  // message.
  return ::TrackPopupMenu(menu, TPM_RIGHTBUTTON, x, y, 0, owner ? owner->GetSafeHwnd() : nullptr, nullptr);
}

void CNyxPrintXApp::EnablePrintOption(int option, BOOL enable) {
  // The option arrives as an unsigned 16-bit number: negative values are
  // large and ignored like any beyond 8.
  unsigned value = unsigned(option) & 0xFFFF;
  // The value is unsigned, so one upper test guards the nine-element array: 8 is the last index,
  // and -1 has become 65535.
  if (value > 8) return;
  m_nPrintOptions[value] = enable ? 1 : 0;
}

// ---- exports --------------------------------------------------------------------------------------

namespace {

HRESULT CreatePrintControl(REFIID riid, void** ppv) {
  if (!theApp.EnsureInitialised()) return E_FAIL;
  return COleControl::CreateInstance<CNyxPrintXCtrl>(riid, ppv);
}

HRESULT CreatePropertyPage(REFIID riid, void** ppv) {
  if (!theApp.EnsureInitialised()) return E_FAIL;
  return COlePropertyPage::CreateInstance<CNyxPrintXPropPage>(riid, ppv, &theApp);
}

// The entry count is passed as a plain 2 in DllGetClassObject, so a class added here is found only
// if that number grows too.
const ole::ClassEntry kClasses[] = {{&CLSID_NyxPrintXCtrl, &CreatePrintControl},
                                    {&CLSID_NyxPrintXPropPage, &CreatePropertyPage}};

// Looks up the path by the address of a function inside this library, which yields the library's
// file and not the program that loaded it.
std::string ModuleFile() { return ole::ModulePath(reinterpret_cast<const void*>(&CreatePrintControl)); }

}  // namespace

extern "C" __attribute__((visibility("default"))) HRESULT DllGetClassObject(REFCLSID clsid, REFIID riid, void** ppv) {
  return ole::GetClassObjectFrom(kClasses, 2, clsid, riid, ppv, &g_serverLocks);
}

// Reads the same counter whose address DllGetClassObject hands to the class factory code; S_FALSE
// keeps the library loaded while it is not zero.
extern "C" __attribute__((visibility("default"))) HRESULT DllCanUnloadNow() {
  return g_serverLocks == 0 ? S_OK : S_FALSE;
}

// Registers the type library, then the control, then the page. The first failure returns at once
// and leaves the earlier entries in place.
extern "C" __attribute__((visibility("default"))) HRESULT DllRegisterServer() {
  CAfxModuleScope scope(&theApp);
  if (FAILED(ole::RegisterTypeLibInfo(ole::RegistrationOf(CNyxPrintXCtrl::TypeLibrary(), ModuleFile()))))
    return SELFREG_E_TYPELIB;

  ole::ServerClass control;
  control.clsid = CLSID_NyxPrintXCtrl;
  control.progId = NYXPRINTX_PROGID;
  control.typeName = "NyxPrintX Control";
  control.path = ModuleFile();
  control.threading = "Apartment";
  control.control = true;
  control.miscStatus = 0x20191;
  control.toolboxBitmap = 1;
  control.typeLib = LIBID_NYXPRINTXLib;
  control.version = "1.0";
  if (FAILED(ole::RegisterServerClass(control))) return SELFREG_E_CLASS;

  // The property page: class id and type name only.
  ole::ServerClass page;
  page.clsid = CLSID_NyxPrintXPropPage;
  page.typeName = "NyxPrintX Property Page";
  page.path = ModuleFile();
  page.threading = "Apartment";
  if (FAILED(ole::RegisterServerClass(page))) return SELFREG_E_CLASS;
  return S_OK;
}

extern "C" __attribute__((visibility("default"))) HRESULT DllUnregisterServer() {
  CAfxModuleScope scope(&theApp);
  if (FAILED(UnRegisterTypeLib(LIBID_NYXPRINTXLib, 1, 0, 0, SYS_WIN32))) return SELFREG_E_TYPELIB;
  if (FAILED(ole::UnregisterServerClass(CLSID_NyxPrintXCtrl, NYXPRINTX_PROGID))) return SELFREG_E_CLASS;
  // No ProgID is passed because the page was registered without one.
  if (FAILED(ole::UnregisterServerClass(CLSID_NyxPrintXPropPage))) return SELFREG_E_CLASS;
  return S_OK;
}
