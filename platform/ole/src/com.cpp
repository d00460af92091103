// Initialisation counts, task memory, GUID functions and the class table.

#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <random>

#include "ole/object.h"
#include "localserver.h"
#include "registry.h"

extern "C" {
const GUID GUID_NULL = {0, 0, 0, {0, 0, 0, 0, 0, 0, 0, 0}};
const IID IID_NULL = {0, 0, 0, {0, 0, 0, 0, 0, 0, 0, 0}};
const CLSID CLSID_NULL = {0, 0, 0, {0, 0, 0, 0, 0, 0, 0, 0}};
const IID IID_IUnknown = {0x00000000, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};
const IID IID_IClassFactory = {0x00000001, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};
const IID IID_IMalloc = {0x00000002, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};
}

namespace ole {
namespace {

thread_local int t_comInits = 0;
thread_local int t_oleInits = 0;

// Task memory keeps its size in front of the block so IMalloc::GetSize and
// CoTaskMemRealloc can answer.
constexpr size_t kHead = 16;

void* TaskAlloc(size_t cb) {
  auto* p = static_cast<unsigned char*>(std::malloc(cb + kHead));
  if (!p) return nullptr;
  std::memcpy(p, &cb, sizeof cb);
  return p + kHead;
}
size_t TaskSize(void* pv) {
  size_t cb;
  std::memcpy(&cb, static_cast<unsigned char*>(pv) - kHead, sizeof cb);
  return cb;
}
void TaskFree(void* pv) {
  if (pv) std::free(static_cast<unsigned char*>(pv) - kHead);
}
void* TaskRealloc(void* pv, size_t cb) {
  if (!pv) return TaskAlloc(cb);
  if (cb == 0) {
    TaskFree(pv);
    return nullptr;
  }
  auto* p = static_cast<unsigned char*>(std::realloc(static_cast<unsigned char*>(pv) - kHead, cb + kHead));
  if (!p) return nullptr;
  std::memcpy(p, &cb, sizeof cb);
  return p + kHead;
}

class TaskMalloc final : public IMalloc {
 public:
  STDMETHOD(QueryInterface)(REFIID riid, void** ppv) override {
    if (!ppv) return E_POINTER;
    if (riid == IID_IUnknown || riid == IID_IMalloc) {
      *ppv = this;
      return S_OK;
    }
    *ppv = nullptr;
    return E_NOINTERFACE;
  }
  STDMETHOD_(ULONG, AddRef)() override { return 1; }
  STDMETHOD_(ULONG, Release)() override { return 1; }
  STDMETHOD_(void*, Alloc)(SIZE_T cb) override { return TaskAlloc(cb); }
  STDMETHOD_(void*, Realloc)(void* pv, SIZE_T cb) override { return TaskRealloc(pv, cb); }
  STDMETHOD_(void, Free)(void* pv) override { TaskFree(pv); }
  STDMETHOD_(SIZE_T, GetSize)(void* pv) override { return pv ? TaskSize(pv) : SIZE_T(-1); }
  STDMETHOD_(int, DidAlloc)(void* pv) override { return pv ? -1 : 0; }
  STDMETHOD_(void, HeapMinimize)() override {}
};

TaskMalloc g_malloc;

struct ClassEntry {
  CLSID clsid;
  IUnknown* object;
  DWORD context;
  DWORD flags;
  bool used = false;
};

struct ClassTable {
  std::mutex mu;
  std::map<DWORD, ClassEntry> entries;
  DWORD nextCookie = 1;
};

ClassTable& Classes() {
  static ClassTable* t = new ClassTable;
  return *t;
}

// Looks up a class object registered by CoRegisterClassObject.
HRESULT RegisteredClassObject(REFCLSID clsid, DWORD ctx, REFIID riid, void** ppv) {
  IUnknown* obj = nullptr;
  {
    ClassTable& t = Classes();
    std::lock_guard<std::mutex> lock(t.mu);
    for (auto& [cookie, e] : t.entries) {
      if (e.clsid != clsid || !(e.context & ctx)) continue;
      if (e.flags == REGCLS_SINGLEUSE && e.used) continue;
      e.used = true;
      obj = e.object;
      obj->AddRef();
      break;
    }
  }
  if (!obj) return REGDB_E_CLASSNOTREG;
  HRESULT hr = obj->QueryInterface(riid, ppv);
  obj->Release();
  return hr;
}

}  // namespace
}  // namespace ole

using namespace ole;

extern "C" {

HRESULT STDAPICALLTYPE CoInitialize(LPVOID) { return CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED); }

HRESULT STDAPICALLTYPE CoInitializeEx(LPVOID, DWORD) { return t_comInits++ == 0 ? S_OK : S_FALSE; }

void STDAPICALLTYPE CoUninitialize(void) {
  if (t_comInits > 0 && --t_comInits == 0) CoFreeUnusedLibraries();
}

HRESULT STDAPICALLTYPE OleInitialize(LPVOID) {
  HRESULT hr = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
  ++t_oleInits;
  return hr;
}

void STDAPICALLTYPE OleUninitialize(void) {
  if (t_oleInits == 0) return;
  --t_oleInits;
  CoUninitialize();
}

LPVOID STDAPICALLTYPE CoTaskMemAlloc(SIZE_T cb) { return TaskAlloc(cb); }
LPVOID STDAPICALLTYPE CoTaskMemRealloc(LPVOID pv, SIZE_T cb) { return TaskRealloc(pv, cb); }
void STDAPICALLTYPE CoTaskMemFree(LPVOID pv) { TaskFree(pv); }

HRESULT STDAPICALLTYPE CoGetMalloc(DWORD, LPMALLOC* ppMalloc) {
  if (!ppMalloc) return E_POINTER;
  *ppMalloc = &g_malloc;
  return S_OK;
}

HRESULT STDAPICALLTYPE CoRegisterClassObject(REFCLSID rclsid, LPUNKNOWN pUnk, DWORD dwClsContext, DWORD flags,
                                             LPDWORD lpdwRegister) {
  if (!pUnk || !lpdwRegister) return E_INVALIDARG;
  ClassTable& t = Classes();
  DWORD cookie = 0;
  {
    std::lock_guard<std::mutex> lock(t.mu);
    pUnk->AddRef();
    cookie = t.nextCookie++;
    t.entries[cookie] = ClassEntry{rclsid, pUnk, dwClsContext, flags & ~DWORD(REGCLS_SUSPENDED)};
  }
  *lpdwRegister = cookie;
  // Other processes reach the class through its socket; without one (no
  // usable runtime folder) it still serves this process.
  if (dwClsContext & CLSCTX_LOCAL_SERVER)
    detail::ServeLocalClass(cookie, rclsid, pUnk, flags & ~DWORD(REGCLS_SUSPENDED));
  return S_OK;
}

HRESULT STDAPICALLTYPE CoRevokeClassObject(DWORD dwRegister) {
  IUnknown* obj = nullptr;
  {
    ClassTable& t = Classes();
    std::lock_guard<std::mutex> lock(t.mu);
    auto it = t.entries.find(dwRegister);
    if (it == t.entries.end()) return CO_E_OBJNOTREG;
    obj = it->second.object;
    t.entries.erase(it);
  }
  detail::StopServingLocalClass(dwRegister);
  obj->Release();
  return S_OK;
}

HRESULT STDAPICALLTYPE CoGetClassObject(REFCLSID requested, DWORD dwClsContext, LPVOID, REFIID riid, LPVOID* ppv) {
  if (!ppv) return E_POINTER;
  *ppv = nullptr;
  // A class another one emulates is made by that one.
  CLSID rclsid{};
  CoGetTreatAsClass(requested, &rclsid);
  HRESULT hr = RegisteredClassObject(rclsid, dwClsContext, riid, ppv);
  if (hr != REGDB_E_CLASSNOTREG) return hr;
  hr = detail::BuiltinClassObject(rclsid, riid, ppv);
  if (hr != REGDB_E_CLASSNOTREG) return hr;
  if (dwClsContext & CLSCTX_INPROC_SERVER) {
    hr = detail::LibraryClassObject(rclsid, riid, ppv);
    if (hr != REGDB_E_CLASSNOTREG) return hr;
  }
  if (dwClsContext & CLSCTX_LOCAL_SERVER) return detail::LocalClassObject(rclsid, riid, ppv);
  return REGDB_E_CLASSNOTREG;
}

HRESULT STDAPICALLTYPE CoCreateInstance(REFCLSID rclsid, LPUNKNOWN pUnkOuter, DWORD dwClsContext, REFIID riid,
                                        LPVOID* ppv) {
  if (!ppv) return E_POINTER;
  *ppv = nullptr;
  IClassFactory* factory = nullptr;
  HRESULT hr = CoGetClassObject(rclsid, dwClsContext, nullptr, IID_IClassFactory, reinterpret_cast<void**>(&factory));
  if (FAILED(hr)) return hr;
  hr = factory->CreateInstance(pUnkOuter, riid, ppv);
  factory->Release();
  return hr;
}

HRESULT STDAPICALLTYPE CoLockObjectExternal(LPUNKNOWN pUnk, BOOL fLock, BOOL) {
  if (!pUnk) return E_INVALIDARG;
  if (fLock)
    pUnk->AddRef();
  else
    pUnk->Release();
  return S_OK;
}

int STDAPICALLTYPE StringFromGUID2(REFGUID rguid, LPOLESTR lpsz, int cchMax) {
  std::string s = GuidToString(rguid);
  if (!lpsz || cchMax < int(s.size()) + 1) return 0;
  for (size_t i = 0; i < s.size(); ++i) lpsz[i] = OLECHAR(s[i]);
  lpsz[s.size()] = 0;
  return int(s.size()) + 1;
}

HRESULT STDAPICALLTYPE StringFromCLSID(REFCLSID rclsid, LPOLESTR* lplpsz) {
  if (!lplpsz) return E_INVALIDARG;
  *lplpsz = TaskStrDup(Utf8ToUtf16(GuidToString(rclsid)));
  return *lplpsz ? S_OK : E_OUTOFMEMORY;
}

HRESULT STDAPICALLTYPE StringFromIID(REFIID rclsid, LPOLESTR* lplpsz) { return StringFromCLSID(rclsid, lplpsz); }

HRESULT STDAPICALLTYPE IIDFromString(LPCOLESTR lpsz, LPIID lpiid) {
  if (!lpiid) return E_INVALIDARG;
  std::u16string_view t = Utf16View(lpsz);
  if (t.size() != 38 || !ParseGuid(t, lpiid)) {
    *lpiid = GUID_NULL;
    return E_INVALIDARG;
  }
  return S_OK;
}

HRESULT STDAPICALLTYPE CLSIDFromString(LPCOLESTR lpsz, LPCLSID pclsid) {
  if (!pclsid) return E_INVALIDARG;
  std::u16string_view t = Utf16View(lpsz);
  if (t.size() == 38 && t.front() == u'{') {
    if (ParseGuid(t, pclsid)) return S_OK;
    *pclsid = CLSID_NULL;
    return CO_E_CLASSSTRING;
  }
  // Not a GUID: perhaps a ProgID.
  HRESULT hr = CLSIDFromProgID(lpsz, pclsid);
  return SUCCEEDED(hr) ? hr : CO_E_CLASSSTRING;
}

HRESULT STDAPICALLTYPE CoCreateGuid(GUID* pguid) {
  if (!pguid) return E_INVALIDARG;
  static std::mutex mu;
  static std::random_device rd;
  static std::mt19937_64 gen(rd());
  uint8_t b[16];
  {
    std::lock_guard<std::mutex> lock(mu);
    for (int i = 0; i < 16; i += 8) {
      uint64_t v = gen();
      std::memcpy(b + i, &v, 8);
    }
  }
  b[6] = uint8_t((b[6] & 0x0F) | 0x40);  // version 4
  b[8] = uint8_t((b[8] & 0x3F) | 0x80);  // variant 1
  pguid->Data1 = (DWORD(b[0]) << 24) | (DWORD(b[1]) << 16) | (DWORD(b[2]) << 8) | b[3];
  pguid->Data2 = WORD((b[4] << 8) | b[5]);
  pguid->Data3 = WORD((b[6] << 8) | b[7]);
  std::memcpy(pguid->Data4, b + 8, 8);
  return S_OK;
}

}  // extern "C"
