#include "registry.h"

namespace ole::detail {

HRESULT BuiltinClassObject(REFCLSID, REFIID, void**) { return REGDB_E_CLASSNOTREG; }
HRESULT LibraryClassObject(REFCLSID, REFIID, void**) { return REGDB_E_CLASSNOTREG; }

}  // namespace ole::detail

extern "C" {
HRESULT STDAPICALLTYPE CLSIDFromProgID(LPCOLESTR, LPCLSID pclsid) {
  if (pclsid) *pclsid = CLSID_NULL;
  return CO_E_CLASSSTRING;
}
HRESULT STDAPICALLTYPE ProgIDFromCLSID(REFCLSID, LPOLESTR* out) {
  if (out) *out = nullptr;
  return REGDB_E_CLASSNOTREG;
}
void STDAPICALLTYPE CoFreeUnusedLibraries(void) {}
void STDAPICALLTYPE CoFreeAllLibraries(void) {}
}
