// The six procedures of the package tool as the viewer calls them. Each runs
// in the library's own state (its strings and dialogs are found) and gives
// the caller's back; nothing the tool throws reaches the viewer.
#include <PkgMaker.h>

#include <cstring>

// The viewer answers this message by filling the buffer passed in LPARAM, as RegisterProc uses it.
#define WM_NYX_GETINIPATH (WM_USER + 774)

namespace {

// Wraps the body of each exported procedure. The state macro makes a scope object, so the caller's
// state returns on normal return and on a caught throw alike. It stands before the try, so the
// handlers still run in the library's state. The value in failed is what the viewer gets after a
// throw: 0 for most procedures, 1 for SetDMSProc and AToolProc.
template <class Body>
int InToolState(int failed, Body body) {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  try {
    return body();
  } catch (CException* e) {
    // MFC exceptions are thrown by pointer, and Delete releases them; without it the object would
    // leak.
    e->Delete();
  } catch (...) {
  }
  return failed;
}

}  // namespace

extern "C" {

__attribute__((visibility("default"))) int RegisterProc(DWORD* toolId, HWND mainWindow) {
  return InToolState(0, [&] {
    // The default goes in first, so a viewer that leaves the buffer alone, or a null window, still
    // yields a usable name. SendMessage returns after the handler has run, and the last byte is
    // then zeroed to bound whatever it wrote.
    std::strcpy(ToolProfilePath(), "nyxwin.ini");
    if (mainWindow) ::SendMessage(mainWindow, WM_NYX_GETINIPATH, 0, (LPARAM)ToolProfilePath());
    ToolProfilePath()[259] = 0;
    if (toolId) *toolId = 0;
    return 0;
  });
}

__attribute__((visibility("default"))) int UnRegisterProc(DWORD, HWND) {
  return InToolState(0, [&] {
    DestroyDMSLink();
    return 0;
  });
}

__attribute__((visibility("default"))) int GetInfoProc(DWORD, HWND, int* value, char* menuText, char* description,
                                                       DWORD, DWORD, DWORD, DWORD, DWORD) {
  return InToolState(0, [&] {
    if (value) *value = 0;
    // The caller's buffers must hold 22 and 21 characters, terminator included. The ampersand
    // marks the menu's access key and is left out of the description.
    if (menuText) std::strcpy(menuText, "Create &Packaged File");
    if (description) std::strcpy(description, "Create Packaged File");
    return 0;
  });
}

__attribute__((visibility("default"))) int SetDMSProc(void* table) {
  return InToolState(1, [&] {
    if (table) SetPendingDMS(*static_cast<const DMSSTRUCTURE*>(table));
    return 1;
  });
}

__attribute__((visibility("default"))) int OnUpdateProc(DWORD, HWND mainWindow, HWND engine, HWND) {
  return InToolState(0, [&] {
    // Yields 1 when a file is open and the document system has a session, allows packaging and
    // knows that file. The null test on the helper must come first, as the later tests in the
    // chain call through it.
    if (!mainWindow || !engine) return 0;
    char path[260] = {};
    if (!CDolvHelper::HasFileOpened(engine, path)) return 0;
    CDcmtQuorlinkHelper* helper = GetDMSHelper();
    if (!helper || !helper->HasSession() || !helper->IsPackagingAllowed() || !helper->IsFileKnown(path)) return 0;
    return 1;
  });
}

__attribute__((visibility("default"))) int AToolProc(DWORD, HWND, HWND engine, HWND) {
  return InToolState(1, [&] {
    char path[260] = {};
    if (!CDolvHelper::HasFileOpened(engine, path)) return 1;
    CDcmtQuorlinkHelper* helper = GetDMSHelper();
    if (!helper) {
      AfxMessageBox(ToolString(125), MB_OK);
      return 1;
    }
    // The id and path live on this stack frame. The wizard is modal, so both outlast its use of
    // them.
    CString id = helper->GetObjectIdOfFile(path);
    RunPackageWizard(engine, id, path);
    return 1;
  });
}

}  // extern "C"
