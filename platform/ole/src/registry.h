// Class lookup beyond the registered class objects: classes built into this
// library and in-process servers named in the registry.
#pragma once

#include "ole/com.h"

namespace ole::detail {

// REGDB_E_CLASSNOTREG when the class is not built in.
HRESULT BuiltinClassObject(REFCLSID clsid, REFIID riid, void** ppv);
// Loads the library of HKEY_CLASSES_ROOT\CLSID\{clsid}\InprocServer32 and asks
// its DllGetClassObject.
HRESULT LibraryClassObject(REFCLSID clsid, REFIID riid, void** ppv);

}  // namespace ole::detail
