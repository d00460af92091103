// Helpers shared by the framework's own sources.
#pragma once

#include <afxrescode.h>

#include <map>
#include <utility>
#include <vector>

// Creates the controls of a dialog template as children of hWndParent.
BOOL AfxCreateDialogControls(HWND hWndParent, const CDialogTemplateDesc& t, UINT* pDefID = nullptr);

// The help commands a dialog or property sheet (pFrom) leaves go on to the
// application, as the framework's own commands do; its help answers for
// pFrom. TRUE when the application took the command.
BOOL AfxRouteHelpCommand(CWnd* pFrom, UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo);
// A control's window class (double clicks, global, one pointer of state).
void AfxRegisterControlClass(LPCSTR name, WNDPROC proc);
// The drop-down button at the right of a box (a combo box, a date picker):
// its face and arrow; the rectangle it took.
RECT AfxDrawDropButton(HDC dc, const RECT& box);

// ---- module states and their resources (module.cpp) ----

// The state of the library holding an address (made on first use); null for
// the program and the framework.
AFX_MODULE_STATE* AfxLibraryStateOf(const void* pAddress);
// No state names the application object any more (it is being destroyed).
void AfxForgetApp(CWinApp* pApp);
// The key a module's resources are kept under: null for the program's.
HINSTANCE AfxResourceKey(HINSTANCE hModule);
// The keys a lookup searches, in order: the current resource module's, then
// the program's.
std::vector<HINSTANCE> AfxResourceSearchOrder();
void AfxForgetStrings(HINSTANCE key);
void AfxForgetDialogTemplates(HINSTANCE key);
void AfxForgetBitmaps(HINSTANCE key);

// A table of resources by module and id.
template <class T>
using AfxModuleTable = std::map<std::pair<HINSTANCE, UINT>, T>;

template <class T>
T* AfxFindInModules(AfxModuleTable<T>& table, UINT nID) {
  for (HINSTANCE key : AfxResourceSearchOrder()) {
    auto it = table.find({key, nID});
    if (it != table.end()) return &it->second;
  }
  return nullptr;
}

template <class T>
void AfxForgetModule(AfxModuleTable<T>& table, HINSTANCE key) {
  table.erase(table.lower_bound({key, 0u}), table.upper_bound({key, ~0u}));
}
