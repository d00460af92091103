// Local servers: serving registered classes to other processes and starting
// the server of a class for this one. Internal.
#pragma once

#include "ole/com.h"

namespace ole::detail {

// Serves a class registered with CLSCTX_LOCAL_SERVER under its cookie.
HRESULT ServeLocalClass(DWORD cookie, REFCLSID clsid, IUnknown* factory, DWORD flags);
void StopServingLocalClass(DWORD cookie);
// Starts the class's LocalServer32 command and answers its class factory;
// REGDB_E_CLASSNOTREG when the class has no such command.
HRESULT LocalClassObject(REFCLSID clsid, REFIID riid, void** ppv);

}  // namespace ole::detail
