// Class factories of component classes and the registry helpers their
// registration uses.
#include "pch.h"

#include <afxdisp.h>

#include <string>
#include <vector>

namespace {

std::string ModuleFile(HINSTANCE module) {
  char path[4096];
  DWORD n = module ? ::GetModuleFileNameA(module, path, sizeof path) : 0;
  return n && n < sizeof path ? std::string(path, n) : std::string();
}

std::string ResourceText(UINT id) {
  CString text;
  text.LoadString(id);
  return std::string(text.GetString());
}

std::string Threading(int flags) {
  return (flags & afxRegFreeThreading) ? ((flags & afxRegApartmentThreading) ? "Both" : "Free") : "Apartment";
}

}  // namespace

COleObjectFactory::COleObjectFactory(REFCLSID clsid, Create create, LPCSTR progId)
    : m_clsid(clsid), m_pfnCreate(create), m_pszProgID(progId) {}

HINSTANCE COleObjectFactory::GetModuleInstance() const {
  HMODULE module = nullptr;
  ::GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                       reinterpret_cast<LPCSTR>(m_pfnCreate), &module);
  return HINSTANCE(module);
}

BOOL COleObjectFactory::UpdateRegistryAll(COleObjectFactory* const* factories, size_t count, BOOL bRegister) {
  for (size_t i = 0; i < count; ++i)
    if (!factories[i]->UpdateRegistry(bRegister)) return FALSE;
  return TRUE;
}

HRESULT COleObjectFactory::GetClassObject(COleObjectFactory* const* factories, size_t count, REFCLSID clsid,
                                          REFIID riid, void** ppv, std::atomic<long>* serverLocks) {
  std::vector<ole::ClassEntry> table;
  for (size_t i = 0; i < count; ++i) table.push_back({&factories[i]->m_clsid, factories[i]->m_pfnCreate});
  return ole::GetClassObjectFrom(table.data(), table.size(), clsid, riid, ppv, serverLocks);
}

BOOL AfxOleRegisterControlClass(HINSTANCE hInstance, REFCLSID clsid, LPCSTR pszProgID, UINT idTypeName,
                                UINT idBitmap, int nRegFlags, DWORD dwMiscStatus, REFGUID tlid, WORD wVerMajor,
                                WORD wVerMinor) {
  ole::ServerClass c;
  c.clsid = clsid;
  c.progId = pszProgID ? pszProgID : "";
  c.typeName = ResourceText(idTypeName);
  c.path = ModuleFile(hInstance);
  c.threading = Threading(nRegFlags);
  c.control = true;
  c.miscStatus = dwMiscStatus;
  c.toolboxBitmap = int(idBitmap);
  c.typeLib = tlid;
  c.version = std::to_string(wVerMajor) + "." + std::to_string(wVerMinor);
  return !c.path.empty() && SUCCEEDED(ole::RegisterServerClass(c));
}

BOOL AfxOleRegisterPropertyPageClass(HINSTANCE hInstance, REFCLSID clsid, UINT idTypeName, int nRegFlags,
                                     LPCSTR pszProgID) {
  ole::ServerClass c;
  c.clsid = clsid;
  c.progId = pszProgID ? pszProgID : "";
  c.typeName = ResourceText(idTypeName);
  c.path = ModuleFile(hInstance);
  c.threading = Threading(nRegFlags);
  return !c.path.empty() && SUCCEEDED(ole::RegisterServerClass(c));
}

BOOL AfxOleUnregisterClass(REFCLSID clsid, LPCSTR pszProgID) {
  return SUCCEEDED(ole::UnregisterServerClass(clsid, pszProgID ? pszProgID : ""));
}
