// The running-object table of the process: objects registered as the
// active object of their class, for GetActiveObject.
#pragma once

#include "com.h"

#define ACTIVEOBJECT_STRONG 0x0
#define ACTIVEOBJECT_WEAK 0x1
#ifndef MK_E_UNAVAILABLE
#define MK_E_UNAVAILABLE OLE_HR(0x800401E3L)
#endif

extern "C" {
// Registers (AddRef) the object as the running one of its class; the token
// revokes it. A class registered twice answers with its latest object.
HRESULT STDAPICALLTYPE RegisterActiveObject(IUnknown* punk, REFCLSID rclsid, DWORD dwFlags, DWORD* pdwRegister);
HRESULT STDAPICALLTYPE RevokeActiveObject(DWORD dwRegister, void* pvReserved);
// The running object of the class (AddRef'd), MK_E_UNAVAILABLE when none.
HRESULT STDAPICALLTYPE GetActiveObject(REFCLSID rclsid, void* pvReserved, IUnknown** ppunk);
}
