// The package tool as a library of its own: its application object and its
// resources, registered under the library's handle when it is loaded.
#include <afxwin.h>

#include "../src/resources.h"

namespace {

class CMyMFCDLL : public CWinApp {
 public:
  CMyMFCDLL() : CWinApp("Package File Creation Tool") {}
  BOOL InitInstance() override { return TRUE; }
};

CMyMFCDLL theApp;

const bool g_resources = [] {
  HMODULE self = nullptr;
  ::GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                       reinterpret_cast<LPCSTR>(&RegisterToolResources), &self);
  RegisterToolResources(self);
  return true;
}();

}  // namespace
