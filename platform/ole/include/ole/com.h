// Component object basics: result codes, GUIDs, IUnknown, class factories,
// task memory, initialisation and object creation.
#pragma once

#include <win32/types.h>

// ---------------------------------------------------------------------------
// Calling conventions and interface declaration helpers.

#define STDMETHODCALLTYPE
#define STDAPICALLTYPE
#define STDMETHOD(method) virtual HRESULT STDMETHODCALLTYPE method
#define STDMETHOD_(type, method) virtual type STDMETHODCALLTYPE method
#define STDMETHODIMP HRESULT STDMETHODCALLTYPE
#define STDMETHODIMP_(type) type STDMETHODCALLTYPE
#define STDAPI extern "C" HRESULT STDAPICALLTYPE
#define STDAPI_(type) extern "C" type STDAPICALLTYPE
#define PURE = 0
#ifndef interface
#define interface struct
#endif

typedef WCHAR OLECHAR;
typedef OLECHAR* LPOLESTR;
typedef const OLECHAR* LPCOLESTR;
#define OLESTR(str) u##str

typedef LONG SCODE;
typedef void* HTASK;

// ---------------------------------------------------------------------------
// Result codes.

#define SEVERITY_SUCCESS 0
#define SEVERITY_ERROR 1
#define FACILITY_NULL 0
#define FACILITY_RPC 1
#define FACILITY_DISPATCH 2
#define FACILITY_STORAGE 3
#define FACILITY_ITF 4
#define FACILITY_WIN32 7
#define FACILITY_WINDOWS 8
#define FACILITY_CONTROL 10

#define SUCCEEDED(hr) (((HRESULT)(hr)) >= 0)
#define FAILED(hr) (((HRESULT)(hr)) < 0)
#define IS_ERROR(hr) ((((DWORD)(hr)) >> 31) == SEVERITY_ERROR)
#define HRESULT_CODE(hr) ((hr) & 0xFFFF)
#define SCODE_CODE(sc) ((sc) & 0xFFFF)
#define HRESULT_FACILITY(hr) (((hr) >> 16) & 0x1fff)
#define HRESULT_SEVERITY(hr) ((((DWORD)(hr)) >> 31) & 0x1)
#define MAKE_HRESULT(sev, fac, code) \
  ((HRESULT)(((DWORD)(sev) << 31) | ((DWORD)(fac) << 16) | ((DWORD)(code))))
#define MAKE_SCODE(sev, fac, code) MAKE_HRESULT(sev, fac, code)
#define HRESULT_FROM_WIN32(x)            \
  ((HRESULT)(x) <= 0 ? ((HRESULT)(x))    \
                     : ((HRESULT)(((DWORD)(x) & 0x0000FFFF) | (FACILITY_WIN32 << 16) | 0x80000000)))

#define OLE_HR(v) ((HRESULT)(v))

#ifndef S_OK
#define S_OK OLE_HR(0x00000000L)
#define S_FALSE OLE_HR(0x00000001L)
#endif
#define NOERROR S_OK
#define E_NOTIMPL OLE_HR(0x80004001L)
#define E_NOINTERFACE OLE_HR(0x80004002L)
#define E_POINTER OLE_HR(0x80004003L)
#define E_ABORT OLE_HR(0x80004004L)
#define E_FAIL OLE_HR(0x80004005L)
#define E_UNEXPECTED OLE_HR(0x8000FFFFL)
#define E_ACCESSDENIED OLE_HR(0x80070005L)
#define E_HANDLE OLE_HR(0x80070006L)
#define E_OUTOFMEMORY OLE_HR(0x8007000EL)
#define E_INVALIDARG OLE_HR(0x80070057L)

#define CLASS_E_NOAGGREGATION OLE_HR(0x80040110L)
#define CLASS_E_CLASSNOTAVAILABLE OLE_HR(0x80040111L)
#define REGDB_E_READREGDB OLE_HR(0x80040150L)
#define REGDB_E_WRITEREGDB OLE_HR(0x80040151L)
#define REGDB_E_KEYMISSING OLE_HR(0x80040152L)
#define REGDB_E_CLASSNOTREG OLE_HR(0x80040154L)
#define REGDB_E_IIDNOTREG OLE_HR(0x80040155L)
#define CO_E_NOTINITIALIZED OLE_HR(0x800401F0L)
#define CO_E_CLASSSTRING OLE_HR(0x800401F3L)
#define CO_E_DLLNOTFOUND OLE_HR(0x800401F8L)
#define CO_E_ERRORINDLL OLE_HR(0x800401F9L)
#define CO_E_OBJNOTREG OLE_HR(0x800401FBL)
#define CO_E_CLASS_CREATE_FAILED OLE_HR(0x80080001L)
#define MK_E_UNAVAILABLE OLE_HR(0x800401E3L)
#define SELFREG_E_TYPELIB OLE_HR(0x80040200L)
#define SELFREG_E_CLASS OLE_HR(0x80040201L)

// ---------------------------------------------------------------------------
// GUIDs.

typedef struct _GUID {
  DWORD Data1;
  WORD Data2;
  WORD Data3;
  BYTE Data4[8];
} GUID;
static_assert(sizeof(GUID) == 16);

typedef GUID IID;
typedef GUID CLSID;
typedef GUID FMTID;
typedef GUID CATID;
typedef GUID* LPGUID;
typedef IID* LPIID;
typedef CLSID* LPCLSID;
typedef const GUID& REFGUID;
typedef const IID& REFIID;
typedef const CLSID& REFCLSID;
typedef const FMTID& REFFMTID;
typedef const CATID& REFCATID;

inline bool operator==(const GUID& a, const GUID& b) {
  const BYTE* x = reinterpret_cast<const BYTE*>(&a);
  const BYTE* y = reinterpret_cast<const BYTE*>(&b);
  for (int i = 0; i < 16; ++i)
    if (x[i] != y[i]) return false;
  return true;
}
inline bool operator!=(const GUID& a, const GUID& b) { return !(a == b); }
// Orders GUIDs field by field, so they can key ordered containers.
bool operator<(const GUID& a, const GUID& b);

#define IsEqualGUID(a, b) ((a) == (b))
#define IsEqualIID(a, b) ((a) == (b))
#define IsEqualCLSID(a, b) ((a) == (b))
#define InlineIsEqualGUID(a, b) ((a) == (b))

// DEFINE_OLEGUID-style declaration of a GUID constant with external linkage.
#define OLE_DEFINE_GUID(name, l, w1, w2, b1, b2, b3, b4, b5, b6, b7, b8) \
  extern "C" const GUID name = {l, w1, w2, {b1, b2, b3, b4, b5, b6, b7, b8}}

extern "C" {
extern const GUID GUID_NULL;
extern const IID IID_NULL;
extern const CLSID CLSID_NULL;
extern const IID IID_IUnknown;
extern const IID IID_IClassFactory;
extern const IID IID_IMalloc;
}

// ---------------------------------------------------------------------------
// IUnknown and class factories.

struct IUnknown {
  STDMETHOD(QueryInterface)(REFIID riid, void** ppvObject) = 0;
  STDMETHOD_(ULONG, AddRef)() = 0;
  STDMETHOD_(ULONG, Release)() = 0;
};
typedef IUnknown* LPUNKNOWN;

struct IClassFactory : public IUnknown {
  STDMETHOD(CreateInstance)(IUnknown* pUnkOuter, REFIID riid, void** ppvObject) = 0;
  STDMETHOD(LockServer)(BOOL fLock) = 0;
};
typedef IClassFactory* LPCLASSFACTORY;

struct IMalloc : public IUnknown {
  STDMETHOD_(void*, Alloc)(SIZE_T cb) = 0;
  STDMETHOD_(void*, Realloc)(void* pv, SIZE_T cb) = 0;
  STDMETHOD_(void, Free)(void* pv) = 0;
  STDMETHOD_(SIZE_T, GetSize)(void* pv) = 0;
  STDMETHOD_(int, DidAlloc)(void* pv) = 0;
  STDMETHOD_(void, HeapMinimize)() = 0;
};
typedef IMalloc* LPMALLOC;

namespace ole {
// Interface identity. Every interface declares its IID (and the IIDs of the
// interfaces it derives from) with OLE_INTERFACE below, so QueryInterface can
// be answered from a list of interface types.
template <class I>
struct InterfaceTraits;

template <>
struct InterfaceTraits<IUnknown> {
  static const IID& iid() { return IID_IUnknown; }
  static bool matches(REFIID riid) { return riid == IID_IUnknown; }
};

#define OLE_INTERFACE(Iface, Base, iidConst)                                                   \
  template <>                                                                                  \
  struct ole::InterfaceTraits<Iface> {                                                         \
    static const IID& iid() { return iidConst; }                                               \
    static bool matches(REFIID riid) { return riid == iidConst || InterfaceTraits<Base>::matches(riid); } \
  }

}  // namespace ole

OLE_INTERFACE(IClassFactory, IUnknown, IID_IClassFactory);
OLE_INTERFACE(IMalloc, IUnknown, IID_IMalloc);

// Class contexts and registration flags.
#define CLSCTX_INPROC_SERVER 0x1
#define CLSCTX_INPROC_HANDLER 0x2
#define CLSCTX_LOCAL_SERVER 0x4
#define CLSCTX_REMOTE_SERVER 0x10
#define CLSCTX_INPROC (CLSCTX_INPROC_SERVER | CLSCTX_INPROC_HANDLER)
#define CLSCTX_SERVER (CLSCTX_INPROC_SERVER | CLSCTX_LOCAL_SERVER | CLSCTX_REMOTE_SERVER)
#define CLSCTX_ALL (CLSCTX_INPROC_SERVER | CLSCTX_INPROC_HANDLER | CLSCTX_LOCAL_SERVER | CLSCTX_REMOTE_SERVER)

#define REGCLS_SINGLEUSE 0
#define REGCLS_MULTIPLEUSE 1
#define REGCLS_MULTI_SEPARATE 2
#define REGCLS_SUSPENDED 4

#define COINIT_APARTMENTTHREADED 0x2
#define COINIT_MULTITHREADED 0x0
#define COINIT_DISABLE_OLE1DDE 0x4

#define RPC_E_CHANGED_MODE OLE_HR(0x80010106L)

typedef HRESULT(STDAPICALLTYPE* LPFNGETCLASSOBJECT)(REFCLSID, REFIID, void**);
typedef HRESULT(STDAPICALLTYPE* LPFNCANUNLOADNOW)(void);
typedef HRESULT(STDAPICALLTYPE* LPFNREGISTERSERVER)(void);

extern "C" {
// Initialisation: no apartments here; the calls only count, so that the
// last CoUninitialize of a thread can free unused libraries.
HRESULT STDAPICALLTYPE CoInitialize(LPVOID pvReserved);
HRESULT STDAPICALLTYPE CoInitializeEx(LPVOID pvReserved, DWORD dwCoInit);
void STDAPICALLTYPE CoUninitialize(void);
HRESULT STDAPICALLTYPE OleInitialize(LPVOID pvReserved);
void STDAPICALLTYPE OleUninitialize(void);

// Task memory (also frees names that storage enumerations hand out).
LPVOID STDAPICALLTYPE CoTaskMemAlloc(SIZE_T cb);
LPVOID STDAPICALLTYPE CoTaskMemRealloc(LPVOID pv, SIZE_T cb);
void STDAPICALLTYPE CoTaskMemFree(LPVOID pv);
HRESULT STDAPICALLTYPE CoGetMalloc(DWORD dwMemContext, LPMALLOC* ppMalloc);

// Class objects and instances. Classes come from, in this order: class
// objects registered by CoRegisterClassObject, the built-in classes, and the
// "InprocServer32" library named in the registry under CLSID\{clsid}.
HRESULT STDAPICALLTYPE CoRegisterClassObject(REFCLSID rclsid, LPUNKNOWN pUnk, DWORD dwClsContext,
                                             DWORD flags, LPDWORD lpdwRegister);
HRESULT STDAPICALLTYPE CoRevokeClassObject(DWORD dwRegister);
HRESULT STDAPICALLTYPE CoGetClassObject(REFCLSID rclsid, DWORD dwClsContext, LPVOID pvReserved,
                                        REFIID riid, LPVOID* ppv);
HRESULT STDAPICALLTYPE CoCreateInstance(REFCLSID rclsid, LPUNKNOWN pUnkOuter, DWORD dwClsContext,
                                        REFIID riid, LPVOID* ppv);
void STDAPICALLTYPE CoFreeUnusedLibraries(void);
void STDAPICALLTYPE CoFreeAllLibraries(void);
HRESULT STDAPICALLTYPE CoLockObjectExternal(LPUNKNOWN pUnk, BOOL fLock, BOOL fLastUnlockReleases);

// GUID text: "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}".
int STDAPICALLTYPE StringFromGUID2(REFGUID rguid, LPOLESTR lpsz, int cchMax);
HRESULT STDAPICALLTYPE StringFromCLSID(REFCLSID rclsid, LPOLESTR* lplpsz);
HRESULT STDAPICALLTYPE StringFromIID(REFIID rclsid, LPOLESTR* lplpsz);
HRESULT STDAPICALLTYPE CLSIDFromString(LPCOLESTR lpsz, LPCLSID pclsid);
HRESULT STDAPICALLTYPE IIDFromString(LPCOLESTR lpsz, LPIID lpiid);
HRESULT STDAPICALLTYPE CLSIDFromProgID(LPCOLESTR lpszProgID, LPCLSID lpclsid);
HRESULT STDAPICALLTYPE ProgIDFromCLSID(REFCLSID clsid, LPOLESTR* lplpszProgID);
// Emulation: objects of clsidOld are made by the server of clsidNew
// (CLSID\{old}\TreatAs). clsidNew equal to clsidOld or CLSID_NULL ends it.
// CoGetTreatAsClass answers S_OK with the emulating class, or S_FALSE with
// clsidOld itself when none is set; activation follows it (one step).
HRESULT STDAPICALLTYPE CoTreatAsClass(REFCLSID clsidOld, REFCLSID clsidNew);
HRESULT STDAPICALLTYPE CoGetTreatAsClass(REFCLSID clsidOld, LPCLSID pClsidNew);
HRESULT STDAPICALLTYPE CoCreateGuid(GUID* pguid);
}
