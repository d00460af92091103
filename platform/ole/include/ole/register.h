// Registration of in-process servers, type libraries and component
// categories in the registry, and helpers for a library's DllGetClassObject.
//
// Layout under HKEY_CLASSES_ROOT:
//   CLSID\{clsid}                   (default) type name
//   CLSID\{clsid}\InprocServer32    (default) library path, ThreadingModel
//   CLSID\{clsid}\ProgID            (default) ProgID
//   CLSID\{clsid}\Control, MiscStatus\1, TypeLib, Version, ToolboxBitmap32
//   CLSID\{clsid}\Implemented Categories\{catid}
//   <ProgID>\CLSID                  (default) {clsid}
//   TypeLib\{libid}\<major.minor>   (default) help string; 0\win32, FLAGS, HELPDIR
//   Interface\{iid}                 (default) name; TypeLib
//   Component Categories\{catid}    "409" (locale in hex) = description
#pragma once

#include <string>
#include <vector>

#include "automation.h"
#include "object.h"

typedef struct tagCATEGORYINFO {
  CATID catid;
  LCID lcid;
  OLECHAR szDescription[128];
} CATEGORYINFO;

struct ICatRegister : public IUnknown {
  STDMETHOD(RegisterCategories)(ULONG cCategories, CATEGORYINFO rgCategoryInfo[]) = 0;
  STDMETHOD(UnRegisterCategories)(ULONG cCategories, CATID rgcatid[]) = 0;
  STDMETHOD(RegisterClassImplCategories)(REFCLSID rclsid, ULONG cCategories, CATID rgcatid[]) = 0;
  STDMETHOD(UnRegisterClassImplCategories)(REFCLSID rclsid, ULONG cCategories, CATID rgcatid[]) = 0;
  STDMETHOD(RegisterClassReqCategories)(REFCLSID rclsid, ULONG cCategories, CATID rgcatid[]) = 0;
  STDMETHOD(UnRegisterClassReqCategories)(REFCLSID rclsid, ULONG cCategories, CATID rgcatid[]) = 0;
};

typedef enum tagSYSKIND { SYS_WIN16 = 0, SYS_WIN32 = 1, SYS_MAC = 2, SYS_WIN64 = 3 } SYSKIND;

#define TYPE_E_REGISTRYACCESS OLE_HR(0x8002801CL)

extern "C" {
extern const IID IID_ICatRegister;
extern const CLSID CLSID_StdComponentCategoriesMgr;
extern const CATID CATID_SafeForScripting;
extern const CATID CATID_SafeForInitializing;

// Removes a registered type library and the interfaces that name it. The
// registered version with the same major number and the lowest minor
// number not below the one asked for is removed.
HRESULT STDAPICALLTYPE UnRegisterTypeLib(REFGUID libID, WORD wVerMajor, WORD wVerMinor, LCID lcid,
                                         SYSKIND syskind);
// Path of a registered type library (same version choice).
HRESULT STDAPICALLTYPE QueryPathOfRegTypeLib(REFGUID guid, USHORT wMaj, USHORT wMin, LCID lcid,
                                             BSTR* lpbstrPathName);
}

OLE_INTERFACE(ICatRegister, IUnknown, IID_ICatRegister);

namespace ole {

struct ServerClass {
  CLSID clsid{};
  std::string progId;      // may be empty
  std::string typeName;
  std::string path;        // the library; see ModulePath
  std::string threading = "Apartment";
  bool control = false;    // writes Control, MiscStatus and ToolboxBitmap32
  DWORD miscStatus = 0;
  int toolboxBitmap = 0;   // resource id
  GUID typeLib{};          // GUID_NULL: none
  std::string version;     // "1.0"; empty: none
};

// Writes the keys of a class. SELFREG_E_CLASS when the registry refuses.
HRESULT RegisterServerClass(const ServerClass& c);
// Removes CLSID\{clsid} and, when given, the ProgID key.
HRESULT UnregisterServerClass(REFCLSID clsid, const std::string& progId = "");

struct TypeLibInfo {
  GUID libid{};
  WORD major = 1, minor = 0;
  LCID lcid = 0;
  std::string helpString;
  std::string path;     // file the library lives in
  std::string helpDir;  // may be empty
  std::vector<std::pair<IID, std::string>> interfaces;  // dispatch and event interfaces
};
HRESULT RegisterTypeLibInfo(const TypeLibInfo& t);

// Full path of the shared library (or program) holding `address`.
std::string ModulePath(const void* address);

// Deletes a key with everything below it; true when it is gone.
bool DeleteKeyTree(HKEY root, const std::string& path);
// Default value of HKEY_CLASSES_ROOT\<key>; false when absent.
bool ReadClassesDefault(const std::string& key, std::string* value);

// A class factory that makes objects with a function. LockServer counts in
// the server's own lock counter, which its DllCanUnloadNow consults.
class ClassFactory final : public Object<IClassFactory> {
 public:
  using Create = HRESULT (*)(REFIID riid, void** ppv);
  explicit ClassFactory(Create create, std::atomic<long>* serverLocks = nullptr)
      : create_(create), locks_(serverLocks) {}
  STDMETHOD(CreateInstance)(IUnknown* outer, REFIID riid, void** ppv) override;
  STDMETHOD(LockServer)(BOOL lock) override;

 private:
  Create create_;
  std::atomic<long>* locks_;
};

// For a library's DllGetClassObject: the factory of the class in `table`.
struct ClassEntry {
  const CLSID* clsid;
  ClassFactory::Create create;
};
HRESULT GetClassObjectFrom(const ClassEntry* table, size_t count, REFCLSID clsid, REFIID riid, void** ppv,
                           std::atomic<long>* serverLocks = nullptr);

}  // namespace ole
