// A document-management library for the tests: a vault of one document
// whose attributes are Owner and Project; it logs the actions it is told of.
#include <afxwin.h>

#include <cstring>
#include <string>

namespace {
std::string g_log;
int g_connection = 0;
}  // namespace

extern "C" {

const char* dmstest_log() { return g_log.c_str(); }

int NyxRegisterProc(void** connection, HWND, const char* product) {
  *connection = &g_connection;
  g_log += std::string("register ") + product + ";";
  return 0;
}

int NyxUnRegisterProc(void*) {
  g_log += "unregister;";
  return 0;
}

int NyxSelectProc(void*, int, int, int, const char*, char*) { return 1; }
int NyxOpenProc(void*, int, int, int, const char*, char*, char*) { return 1; }
int NyxSaveProc(void*, int, int, const char*, const char*, const char*, char*, char*) { return 1; }
int NyxCloseProc(void*, int, int, const char*, const char*, const char*, void*) { return 0; }
int NyxNewProc() { return 1; }
int NyxSaveAsProc() { return 1; }
int NyxDMActionProc() { return 1; }
int NyxSetDocInfoProc(void*, int, int, int, const char*, const char*, const char*) { return 1; }

// Item 0 the vault's path, 6 the attribute names, 7 an attribute by name
// (the string object holds the name), 11 an action to log; anything else is
// not answered.
int NyxGetDocInfoProc(void* connection, int, int, int item, const char*, const char* reference, void* output, int size) {
  if (connection != &g_connection || !reference || std::strcmp(reference, "vault:4711") != 0) return 1;
  switch (item) {
    case 0:
      std::strncpy(static_cast<char*>(output), "vault/plans/plan.json", (size_t)size - 1);
      return 0;
    case 6:
      *static_cast<CString*>(output) = "Owner;;Project;Retired";
      return 0;
    case 7: {
      CString& text = *static_cast<CString*>(output);
      if (text == "Owner") text = "Jane Roe";
      else if (text == "Project") text = "Alpha";
      else return 1;
      return 0;
    }
    case 11:
      g_log += std::string(static_cast<const char*>(output)) + ";";
      return 0;
    default:
      return 1;
  }
}

}  // extern "C"
