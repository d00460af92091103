// Module states: the program's and each framework library's, the state code
// runs in now, a library's application object over the library's life, and
// the order in which resources are looked up.
#include "pch.h"

#include <mutex>

#include "afximpl.h"

namespace {

AFX_MODULE_STATE& AppState() {
  static AFX_MODULE_STATE state;
  return state;
}

thread_local AFX_MODULE_STATE* t_pState = nullptr;

// Library states are kept for the life of the process: a window may still
// name the state it was made in after its library has gone.
std::mutex g_lock;
std::map<HINSTANCE, AFX_MODULE_STATE*>& LibraryStates() {
  static auto* states = new std::map<HINSTANCE, AFX_MODULE_STATE*>;
  return *states;
}

HINSTANCE ModuleOf(const void* address) {
  HMODULE module = nullptr;
  ::GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                       static_cast<LPCSTR>(address), &module);
  return module;
}

// A library other than the program and the framework itself.
bool IsLibrary(HINSTANCE module) {
  static const HINSTANCE framework = ModuleOf(reinterpret_cast<const void*>(&AppState));
  return module && module != ::GetModuleHandleA(nullptr) && module != framework;
}

AFX_MODULE_STATE* LibraryState(HINSTANCE module, bool make) {
  std::lock_guard<std::mutex> guard(g_lock);
  auto it = LibraryStates().find(module);
  if (it != LibraryStates().end()) return it->second;
  if (!make) return nullptr;
  auto* state = new AFX_MODULE_STATE;
  state->m_hCurrentInstanceHandle = module;
  state->m_bDLL = TRUE;
  LibraryStates()[module] = state;
  return state;
}

}  // namespace

AFX_MODULE_STATE* AfxGetModuleState() { return t_pState ? t_pState : &AppState(); }
AFX_MODULE_STATE* AfxGetAppModuleState() { return &AppState(); }

AFX_MODULE_STATE* AfxSetModuleState(AFX_MODULE_STATE* pState) {
  AFX_MODULE_STATE* before = AfxGetModuleState();
  t_pState = pState;
  return before;
}

AFX_MODULE_STATE* AfxModuleStateOf(const void* pAddress) {
  AFX_MODULE_STATE* state = AfxLibraryStateOf(pAddress);
  return state ? state : &AppState();
}

AFX_MODULE_STATE* AfxLibraryStateOf(const void* pAddress) {
  HINSTANCE module = ModuleOf(pAddress);
  return IsLibrary(module) ? LibraryState(module, true) : nullptr;
}

void AfxForgetApp(CWinApp* pApp) {
  if (AppState().m_pCurrentWinApp == pApp) AppState().m_pCurrentWinApp = nullptr;
  std::lock_guard<std::mutex> guard(g_lock);
  for (auto& [module, state] : LibraryStates())
    if (state->m_pCurrentWinApp == pApp) state->m_pCurrentWinApp = nullptr;
}

BOOL AfxDllProcessAttach(HINSTANCE hModule) {
  AFX_MODULE_STATE* state = LibraryState(hModule, true);
  CWinApp* app = state->m_pCurrentWinApp;
  if (!app) return TRUE;
  AFX_MANAGE_STATE(state);
  app->m_hInstance = hModule;
  try {
    if (app->InitInstance()) return TRUE;
    app->ExitInstance();
  } catch (CException* e) {
    e->Delete();
  } catch (...) {
  }
  // Refused: the unload that follows does not exit a second time.
  state->m_pCurrentWinApp = nullptr;
  return FALSE;
}

void AfxDllProcessDetach(HINSTANCE hModule) {
  AFX_MODULE_STATE* state = LibraryState(hModule, false);
  if (!state) return;
  if (CWinApp* app = state->m_pCurrentWinApp) {
    AFX_MANAGE_STATE(state);
    try {
      app->ExitInstance();
    } catch (CException* e) {
      e->Delete();
    } catch (...) {
    }
  }
  AfxFreeModuleResources(hModule);
  state->m_hCurrentResourceHandle = nullptr;
}

// ---- resource lookup ------------------------------------------------------------------

HINSTANCE AfxResourceKey(HINSTANCE hModule) {
  if (!hModule || hModule == AppState().m_hCurrentInstanceHandle || hModule == ::GetModuleHandleA(nullptr))
    return nullptr;
  return hModule;
}

std::vector<HINSTANCE> AfxResourceSearchOrder() {
  HINSTANCE key = AfxResourceKey(AfxGetResourceHandle());
  if (key) return {key, nullptr};
  return {nullptr};
}

void AfxFreeModuleResources(HINSTANCE hModule) {
  HINSTANCE key = AfxResourceKey(hModule);
  if (!key) return;  // the program's stay
  AfxForgetStrings(key);
  AfxForgetDialogTemplates(key);
  AfxForgetBitmaps(key);
}
