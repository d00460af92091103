// Classes in the registry: loading in-process servers, ProgIDs, registration
// of classes, type libraries and component categories.

#include "registry.h"

#include <cstdio>
#include <map>
#include <mutex>

#include <windows.h>

#include "ole/register.h"

extern "C" {
const IID IID_ICatRegister = {0x0002E012, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};
const CLSID CLSID_StdComponentCategoriesMgr = {0x0002E005, 0x0000, 0x0000,
                                               {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};
const CATID CATID_SafeForScripting = {0x7DD95801, 0x9882, 0x11CF, {0x9F, 0xA9, 0x00, 0xAA, 0x00, 0x6C, 0x42, 0xC4}};
const CATID CATID_SafeForInitializing = {0x7DD95802, 0x9882, 0x11CF,
                                         {0x9F, 0xA9, 0x00, 0xAA, 0x00, 0x6C, 0x42, 0xC4}};
}

namespace ole {
namespace {

// An open registry key, closed on scope exit.
class Key {
 public:
  Key() = default;
  Key(const Key&) = delete;
  Key& operator=(const Key&) = delete;
  ~Key() {
    if (h_) RegCloseKey(h_);
  }
  bool open(HKEY root, const std::string& path) {
    return RegOpenKeyExA(root, path.c_str(), 0, KEY_READ, &h_) == ERROR_SUCCESS;
  }
  bool create(HKEY root, const std::string& path) {
    return RegCreateKeyExA(root, path.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &h_, nullptr) ==
           ERROR_SUCCESS;
  }
  bool read(const char* name, std::string* out) const {
    DWORD type = 0, size = 0;
    if (RegQueryValueExA(h_, name, nullptr, &type, nullptr, &size) != ERROR_SUCCESS) return false;
    if (type != REG_SZ && type != REG_EXPAND_SZ) return false;
    std::string buf(size, '\0');
    if (RegQueryValueExA(h_, name, nullptr, &type, reinterpret_cast<BYTE*>(buf.data()), &size) != ERROR_SUCCESS)
      return false;
    buf.resize(size);
    while (!buf.empty() && buf.back() == '\0') buf.pop_back();
    *out = buf;
    return true;
  }
  bool write(const char* name, const std::string& value) {
    return RegSetValueExA(h_, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                          DWORD(value.size() + 1)) == ERROR_SUCCESS;
  }
  HKEY get() const { return h_; }

 private:
  HKEY h_ = nullptr;
};

// Creates HKEY_CLASSES_ROOT\<path> and sets its default value (and, when
// given, one named value).
bool SetKey(const std::string& path, const std::string& value, const char* name = nullptr,
            const std::string& named = "") {
  Key k;
  if (!k.create(HKEY_CLASSES_ROOT, path)) return false;
  if (!value.empty() && !k.write(nullptr, value)) return false;
  if (name && !k.write(name, named)) return false;
  return true;
}

std::string ClsidKey(REFCLSID clsid) { return "CLSID\\" + GuidToString(clsid); }

// Libraries loaded for their classes; freed when they allow it.
struct Libraries {
  std::mutex mu;
  std::map<std::string, HMODULE> loaded;
};
Libraries& Libs() {
  static Libraries* l = new Libraries;
  return *l;
}

// Picks the registered version of a type library: same major, the lowest
// minor not below the one asked for.
bool FindTypeLibVersion(REFGUID libid, WORD major, WORD minor, std::string* version) {
  Key lib;
  if (!lib.open(HKEY_CLASSES_ROOT, "TypeLib\\" + GuidToString(libid))) return false;
  int best = -1;
  char name[64];
  for (DWORD i = 0; RegEnumKeyA(lib.get(), i, name, sizeof name) == ERROR_SUCCESS; ++i) {
    unsigned maj = 0, min = 0;
    if (std::sscanf(name, "%x.%x", &maj, &min) != 2 || maj != major || min < minor) continue;
    if (best < 0 || int(min) < best) {
      best = int(min);
      *version = name;
    }
  }
  return best >= 0;
}

class CategoryManager final : public Object<ICatRegister> {
 public:
  STDMETHOD(RegisterCategories)(ULONG n, CATEGORYINFO info[]) override {
    if (n && !info) return E_POINTER;
    for (ULONG i = 0; i < n; ++i) {
      Key k;
      if (!k.create(HKEY_CLASSES_ROOT, "Component Categories\\" + GuidToString(info[i].catid))) return E_FAIL;
      char locale[16];
      std::snprintf(locale, sizeof locale, "%x", unsigned(info[i].lcid));
      std::u16string_view desc(info[i].szDescription, Utf16Length(info[i].szDescription) < 128
                                                          ? Utf16Length(info[i].szDescription)
                                                          : 127);
      if (!k.write(locale, Utf16ToUtf8(desc))) return E_FAIL;
    }
    return S_OK;
  }
  STDMETHOD(UnRegisterCategories)(ULONG n, CATID ids[]) override {
    if (n && !ids) return E_POINTER;
    for (ULONG i = 0; i < n; ++i) DeleteKeyTree(HKEY_CLASSES_ROOT, "Component Categories\\" + GuidToString(ids[i]));
    return S_OK;
  }
  STDMETHOD(RegisterClassImplCategories)(REFCLSID clsid, ULONG n, CATID ids[]) override {
    return mark(clsid, "Implemented Categories", n, ids, true);
  }
  STDMETHOD(UnRegisterClassImplCategories)(REFCLSID clsid, ULONG n, CATID ids[]) override {
    return mark(clsid, "Implemented Categories", n, ids, false);
  }
  STDMETHOD(RegisterClassReqCategories)(REFCLSID clsid, ULONG n, CATID ids[]) override {
    return mark(clsid, "Required Categories", n, ids, true);
  }
  STDMETHOD(UnRegisterClassReqCategories)(REFCLSID clsid, ULONG n, CATID ids[]) override {
    return mark(clsid, "Required Categories", n, ids, false);
  }

 private:
  static HRESULT mark(REFCLSID clsid, const char* list, ULONG n, CATID ids[], bool on) {
    if (n && !ids) return E_POINTER;
    for (ULONG i = 0; i < n; ++i) {
      std::string path = ClsidKey(clsid) + "\\" + list + "\\" + GuidToString(ids[i]);
      if (on ? !SetKey(path, "") : !DeleteKeyTree(HKEY_CLASSES_ROOT, path)) return E_FAIL;
    }
    return S_OK;
  }
};

HRESULT CreateCategoryManager(REFIID riid, void** ppv) { return CreateObject<CategoryManager>(riid, ppv); }

}  // namespace

bool DeleteKeyTree(HKEY root, const std::string& path) {
  {
    Key k;
    if (!k.open(root, path)) return true;
    std::vector<std::string> kids;
    char name[512];
    for (DWORD i = 0; RegEnumKeyA(k.get(), i, name, sizeof name) == ERROR_SUCCESS; ++i) kids.push_back(name);
    for (const std::string& c : kids)
      if (!DeleteKeyTree(root, path + "\\" + c)) return false;
  }
  LSTATUS s = RegDeleteKeyA(root, path.c_str());
  return s == ERROR_SUCCESS || s == ERROR_FILE_NOT_FOUND;
}

bool ReadClassesDefault(const std::string& key, std::string* value) {
  Key k;
  return k.open(HKEY_CLASSES_ROOT, key) && k.read(nullptr, value);
}

std::string ModulePath(const void* address) {
  HMODULE mod = nullptr;
  if (!GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                          static_cast<LPCSTR>(address), &mod))
    return {};
  char buf[4096];
  DWORD n = GetModuleFileNameA(mod, buf, sizeof buf);
  return n && n < sizeof buf ? std::string(buf, n) : std::string();
}

HRESULT RegisterServerClass(const ServerClass& c) {
  const std::string base = ClsidKey(c.clsid);
  bool ok = SetKey(base, c.typeName) && SetKey(base + "\\InprocServer32", c.path, "ThreadingModel", c.threading);
  if (ok && !c.progId.empty())
    ok = SetKey(base + "\\ProgID", c.progId) && SetKey(c.progId, c.typeName) &&
         SetKey(c.progId + "\\CLSID", GuidToString(c.clsid));
  if (ok && c.control) {
    ok = SetKey(base + "\\Control", "") && SetKey(base + "\\MiscStatus", "0") &&
         SetKey(base + "\\MiscStatus\\1", std::to_string(c.miscStatus)) &&
         SetKey(base + "\\ToolboxBitmap32", c.path + ", " + std::to_string(c.toolboxBitmap));
  }
  if (ok && c.typeLib != GUID_NULL) ok = SetKey(base + "\\TypeLib", GuidToString(c.typeLib));
  if (ok && !c.version.empty()) ok = SetKey(base + "\\Version", c.version);
  return ok ? S_OK : SELFREG_E_CLASS;
}

HRESULT UnregisterServerClass(REFCLSID clsid, const std::string& progId) {
  bool ok = DeleteKeyTree(HKEY_CLASSES_ROOT, ClsidKey(clsid));
  if (!progId.empty()) ok = DeleteKeyTree(HKEY_CLASSES_ROOT, progId) && ok;
  return ok ? S_OK : SELFREG_E_CLASS;
}

HRESULT RegisterTypeLibInfo(const TypeLibInfo& t) {
  char ver[32], lcid[16];
  std::snprintf(ver, sizeof ver, "%x.%x", t.major, t.minor);
  std::snprintf(lcid, sizeof lcid, "%x", unsigned(t.lcid));
  const std::string lib = GuidToString(t.libid);
  const std::string base = "TypeLib\\" + lib + "\\" + ver;
  bool ok = SetKey(base, t.helpString) && SetKey(base + "\\" + lcid + "\\win32", t.path) &&
            SetKey(base + "\\FLAGS", "0") && SetKey(base + "\\HELPDIR", t.helpDir);
  char v[32];
  std::snprintf(v, sizeof v, "%u.%u", t.major, t.minor);
  for (auto& [iid, name] : t.interfaces) {
    const std::string key = "Interface\\" + GuidToString(iid);
    ok = ok && SetKey(key, name) && SetKey(key + "\\TypeLib", lib, "Version", v);
  }
  return ok ? S_OK : TYPE_E_REGISTRYACCESS;
}

HRESULT ClassFactory::CreateInstance(IUnknown* outer, REFIID riid, void** ppv) {
  if (!ppv) return E_POINTER;
  *ppv = nullptr;
  if (outer) return CLASS_E_NOAGGREGATION;
  return create_(riid, ppv);
}

HRESULT ClassFactory::LockServer(BOOL lock) {
  if (locks_) lock ? ++*locks_ : --*locks_;
  return S_OK;
}

HRESULT GetClassObjectFrom(const ClassEntry* table, size_t count, REFCLSID clsid, REFIID riid, void** ppv,
                           std::atomic<long>* serverLocks) {
  if (!ppv) return E_POINTER;
  *ppv = nullptr;
  for (size_t i = 0; i < count; ++i)
    if (*table[i].clsid == clsid) return CreateObject<ClassFactory>(riid, ppv, table[i].create, serverLocks);
  return CLASS_E_CLASSNOTAVAILABLE;
}

namespace detail {

HRESULT BuiltinClassObject(REFCLSID clsid, REFIID riid, void** ppv) {
  if (clsid == CLSID_StdComponentCategoriesMgr)
    return CreateObject<ClassFactory>(riid, ppv, &CreateCategoryManager, nullptr);
  return REGDB_E_CLASSNOTREG;
}

HRESULT LibraryClassObject(REFCLSID clsid, REFIID riid, void** ppv) {
  std::string path;
  Key server;
  if (!server.open(HKEY_CLASSES_ROOT, ClsidKey(clsid) + "\\InprocServer32")) return REGDB_E_CLASSNOTREG;
  if (!server.read(nullptr, &path) || path.empty()) return CO_E_DLLNOTFOUND;
  HMODULE mod = nullptr;
  {
    Libraries& libs = Libs();
    std::lock_guard<std::mutex> lock(libs.mu);
    auto it = libs.loaded.find(path);
    if (it != libs.loaded.end()) {
      mod = it->second;
    } else {
      mod = LoadLibraryA(path.c_str());
      if (!mod) return CO_E_DLLNOTFOUND;
      libs.loaded[path] = mod;
    }
  }
  auto get = reinterpret_cast<LPFNGETCLASSOBJECT>(GetProcAddress(mod, "DllGetClassObject"));
  if (!get) return CO_E_ERRORINDLL;
  return get(clsid, riid, ppv);
}

}  // namespace detail
}  // namespace ole

using namespace ole;

extern "C" {

HRESULT STDAPICALLTYPE CLSIDFromProgID(LPCOLESTR lpszProgID, LPCLSID lpclsid) {
  if (!lpszProgID || !lpclsid) return E_INVALIDARG;
  *lpclsid = CLSID_NULL;
  std::string text;
  if (!ReadClassesDefault(Utf16ToUtf8(Utf16View(lpszProgID)) + "\\CLSID", &text)) return CO_E_CLASSSTRING;
  return ParseGuid(text, lpclsid) ? S_OK : CO_E_CLASSSTRING;
}

HRESULT STDAPICALLTYPE ProgIDFromCLSID(REFCLSID clsid, LPOLESTR* lplpszProgID) {
  if (!lplpszProgID) return E_INVALIDARG;
  *lplpszProgID = nullptr;
  std::string progId;
  if (!ReadClassesDefault(ClsidKey(clsid) + "\\ProgID", &progId)) return REGDB_E_CLASSNOTREG;
  *lplpszProgID = TaskStrDup(Utf8ToUtf16(progId));
  return *lplpszProgID ? S_OK : E_OUTOFMEMORY;
}

HRESULT STDAPICALLTYPE CoTreatAsClass(REFCLSID clsidOld, REFCLSID clsidNew) {
  std::string key = ClsidKey(clsidOld) + "\\TreatAs";
  if (clsidNew == clsidOld || clsidNew == CLSID_NULL)
    return DeleteKeyTree(HKEY_CLASSES_ROOT, key) ? S_OK : REGDB_E_WRITEREGDB;
  return SetKey(key, GuidToString(clsidNew)) ? S_OK : REGDB_E_WRITEREGDB;
}

HRESULT STDAPICALLTYPE CoGetTreatAsClass(REFCLSID clsidOld, LPCLSID pClsidNew) {
  if (!pClsidNew) return E_INVALIDARG;
  *pClsidNew = clsidOld;
  std::string text;
  CLSID treat{};
  if (!ReadClassesDefault(ClsidKey(clsidOld) + "\\TreatAs", &text) || !ParseGuid(text, &treat) || treat == CLSID_NULL)
    return S_FALSE;
  *pClsidNew = treat;
  return S_OK;
}

void STDAPICALLTYPE CoFreeUnusedLibraries(void) {
  Libraries& libs = Libs();
  std::lock_guard<std::mutex> lock(libs.mu);
  for (auto it = libs.loaded.begin(); it != libs.loaded.end();) {
    auto canUnload = reinterpret_cast<LPFNCANUNLOADNOW>(GetProcAddress(it->second, "DllCanUnloadNow"));
    if (canUnload && canUnload() == S_OK) {
      FreeLibrary(it->second);
      it = libs.loaded.erase(it);
    } else {
      ++it;
    }
  }
}

void STDAPICALLTYPE CoFreeAllLibraries(void) {
  Libraries& libs = Libs();
  std::lock_guard<std::mutex> lock(libs.mu);
  for (auto& [path, mod] : libs.loaded) FreeLibrary(mod);
  libs.loaded.clear();
}

HRESULT STDAPICALLTYPE UnRegisterTypeLib(REFGUID libID, WORD wVerMajor, WORD wVerMinor, LCID, SYSKIND) {
  std::string version;
  if (!FindTypeLibVersion(libID, wVerMajor, wVerMinor, &version)) return TYPE_E_REGISTRYACCESS;
  const std::string lib = GuidToString(libID);
  // Interfaces that belong to this library go with it.
  {
    Key ifaces;
    std::vector<std::string> mine;
    if (ifaces.open(HKEY_CLASSES_ROOT, "Interface")) {
      char name[64];
      for (DWORD i = 0; RegEnumKeyA(ifaces.get(), i, name, sizeof name) == ERROR_SUCCESS; ++i) {
        std::string owner;
        if (ReadClassesDefault(std::string("Interface\\") + name + "\\TypeLib", &owner) && owner == lib)
          mine.push_back(name);
      }
    }
    for (const std::string& i : mine) DeleteKeyTree(HKEY_CLASSES_ROOT, "Interface\\" + i);
  }
  if (!DeleteKeyTree(HKEY_CLASSES_ROOT, "TypeLib\\" + lib + "\\" + version)) return TYPE_E_REGISTRYACCESS;
  bool noneLeft;
  {
    Key rest;
    char any[64];
    noneLeft = rest.open(HKEY_CLASSES_ROOT, "TypeLib\\" + lib) &&
               RegEnumKeyA(rest.get(), 0, any, sizeof any) != ERROR_SUCCESS;
  }
  if (noneLeft) DeleteKeyTree(HKEY_CLASSES_ROOT, "TypeLib\\" + lib);
  return S_OK;
}

HRESULT STDAPICALLTYPE QueryPathOfRegTypeLib(REFGUID guid, USHORT wMaj, USHORT wMin, LCID lcid,
                                             BSTR* lpbstrPathName) {
  if (!lpbstrPathName) return E_INVALIDARG;
  *lpbstrPathName = nullptr;
  std::string version, path;
  if (!FindTypeLibVersion(guid, wMaj, wMin, &version)) return TYPE_E_LIBNOTREGISTERED;
  char loc[16];
  std::snprintf(loc, sizeof loc, "%x", unsigned(lcid));
  const std::string base = "TypeLib\\" + GuidToString(guid) + "\\" + version + "\\";
  if (!ReadClassesDefault(base + loc + "\\win32", &path) && !ReadClassesDefault(base + "0\\win32", &path))
    return TYPE_E_LIBNOTREGISTERED;
  std::u16string w = Utf8ToUtf16(path);
  *lpbstrPathName = SysAllocStringLen(w.data(), UINT(w.size()));
  return S_OK;
}

}  // extern "C"
