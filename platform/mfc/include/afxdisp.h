// Class factories of a library's component classes: each makes the objects
// of one class and writes or removes that class's registry entries, and a
// library registers, unregisters and hands out all of its factories.
#pragma once

#include <afxwin.h>
#include <ole/register.h>

#include <atomic>
#include <cstddef>

// Registration flags of the registry helpers.
enum { afxRegDefault = 0x0, afxRegInsertable = 0x1, afxRegApartmentThreading = 0x2, afxRegFreeThreading = 0x4 };

class AFX_EXT_CLASS COleObjectFactory {
 public:
  using Create = HRESULT (*)(REFIID riid, void** ppv);
  COleObjectFactory(REFCLSID clsid, Create create, LPCSTR progId);
  virtual ~COleObjectFactory() = default;
  COleObjectFactory(const COleObjectFactory&) = delete;
  COleObjectFactory& operator=(const COleObjectFactory&) = delete;

  // TRUE writes the class's registry entries, FALSE removes them; FALSE
  // when the registry refuses.
  virtual BOOL UpdateRegistry(BOOL bRegister) = 0;

  REFCLSID GetClassID() const { return m_clsid; }
  LPCSTR GetProgID() const { return m_pszProgID; }
  // The library the class's objects are made in.
  HINSTANCE GetModuleInstance() const;

  // Every factory of a library in order; FALSE at the first that fails.
  static BOOL UpdateRegistryAll(COleObjectFactory* const* factories, size_t count, BOOL bRegister);
  // For the library's DllGetClassObject: a class object of the factory of
  // that class id; LockServer counts in serverLocks.
  static HRESULT GetClassObject(COleObjectFactory* const* factories, size_t count, REFCLSID clsid, REFIID riid,
                                void** ppv, std::atomic<long>* serverLocks);

 private:
  CLSID m_clsid;
  Create m_pfnCreate;
  LPCSTR m_pszProgID;
};

// A control class: type name and toolbox bitmap are resource ids of the
// library of hInstance, the control names its type library and version.
AFX_EXT_API BOOL AfxOleRegisterControlClass(HINSTANCE hInstance, REFCLSID clsid, LPCSTR pszProgID, UINT idTypeName,
                                            UINT idBitmap, int nRegFlags, DWORD dwMiscStatus, REFGUID tlid,
                                            WORD wVerMajor, WORD wVerMinor);
// A property page class with the type name of a string resource (and a
// ProgID when given).
AFX_EXT_API BOOL AfxOleRegisterPropertyPageClass(HINSTANCE hInstance, REFCLSID clsid, UINT idTypeName,
                                                 int nRegFlags = afxRegApartmentThreading, LPCSTR pszProgID = nullptr);
// Removes the class id's key and, when given, its ProgID's.
AFX_EXT_API BOOL AfxOleUnregisterClass(REFCLSID clsid, LPCSTR pszProgID);
