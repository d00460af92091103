// The running-object table: a list of (token, class, object) of this
// process, under a lock.
#include "ole/rot.h"

#include <cstring>
#include <mutex>
#include <vector>

namespace {

// Keeps a process-wide list of objects, each under a token and a class, behind one mutex.
// Registering takes a reference that the list holds until its token is revoked, and a lookup hands
// the caller a further reference.
struct Entry {
  DWORD token;
  CLSID clsid;
  IUnknown* object;
};
std::mutex g_mu;
std::vector<Entry> g_entries;
DWORD g_next = 1;

}  // namespace

extern "C" HRESULT STDAPICALLTYPE RegisterActiveObject(IUnknown* punk, REFCLSID rclsid, DWORD, DWORD* pdwRegister) {
  if (!punk || !pdwRegister) return E_INVALIDARG;
  std::lock_guard<std::mutex> lock(g_mu);
  punk->AddRef();
  *pdwRegister = g_next++;
  g_entries.push_back({*pdwRegister, rclsid, punk});
  return S_OK;
}

extern "C" HRESULT STDAPICALLTYPE RevokeActiveObject(DWORD dwRegister, void*) {
  IUnknown* object = nullptr;
  {
    std::lock_guard<std::mutex> lock(g_mu);
    for (auto it = g_entries.begin(); it != g_entries.end(); ++it)
      if (it->token == dwRegister) {
        object = it->object;
        g_entries.erase(it);
        break;
      }
  }
  if (!object) return E_INVALIDARG;
  // The list's reference goes only after the lock's scope has ended, so a destructor that calls
  // back into these functions does not block on g_mu.
  object->Release();
  return S_OK;
}

extern "C" HRESULT STDAPICALLTYPE GetActiveObject(REFCLSID rclsid, void*, IUnknown** ppunk) {
  if (!ppunk) return E_POINTER;
  *ppunk = nullptr;
  std::lock_guard<std::mutex> lock(g_mu);
  // Searched from the back, so among several objects of one class the latest registered wins.
  for (auto it = g_entries.rbegin(); it != g_entries.rend(); ++it)
    if (std::memcmp(&it->clsid, &rclsid, sizeof(CLSID)) == 0) {
      *ppunk = it->object;
      (*ppunk)->AddRef();
      return S_OK;
    }
  return MK_E_UNAVAILABLE;
}
