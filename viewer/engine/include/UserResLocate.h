// Resource locators: the resolvers that an engine control registers with its
// open request, so that the engine can ask the host for the files a document
// refers to (external references, fonts, images).
//
// CUserResLocate hands every resource to an optional site library named by
// [Options] RESLOCATEDLL of the profile; its entry UserResLocateProc reports
// candidate paths through AddLocation. CPackResLocate answers from the list
// of files contained in a package.
#pragma once

#include <string>
#include <vector>

#include <ctlbase.h>
#include <ctlbase/panresource.h>

using CResourceLocations = std::vector<IPanResourceInfo::Location>;

// What the site library gets for one resource (2348 bytes, zero-filled; the
// texts are cut to fit).
#pragma pack(push, 1)
struct USER_RESLOCATE_REQUEST {
  char16_t szDocument[260];   // 0 the document path
  char16_t szStringID[260];   // 520
  char16_t szName[260];       // 1040
  int32_t nType;              // 1560
  char16_t szPattern[260];    // 1564 the regular-expression pattern
  int32_t nMaxResults;        // 2084
  char szMagic[260];          // 2088
};
#pragma pack(pop)
static_assert(sizeof(USER_RESLOCATE_REQUEST) == 2348 && offsetof(USER_RESLOCATE_REQUEST, szStringID) == 520 &&
              offsetof(USER_RESLOCATE_REQUEST, szName) == 1040 && offsetof(USER_RESLOCATE_REQUEST, nType) == 1560 &&
              offsetof(USER_RESLOCATE_REQUEST, szPattern) == 1564 &&
              offsetof(USER_RESLOCATE_REQUEST, nMaxResults) == 2084 &&
              offsetof(USER_RESLOCATE_REQUEST, szMagic) == 2088);

// Appends a location with the path (and an empty name and status) to the
// list: 1, or 0 for a null list.
extern "C" int AddLocation(CResourceLocations* list, const char16_t* path);

// Handed to the site library with each request: the result list and the
// function that fills it.
struct USER_RESLOCATE_ADDER {
  CResourceLocations* pList;
  int (*pfnAddLocation)(CResourceLocations* list, const char16_t* path);
};

// The site library's entry: (flag, request, adder) → non-zero when it
// handled the request.
#define USER_RESLOCATE_ENTRY "UserResLocateProc"
extern "C" {
typedef int (*USERRESLOCATEPROC)(int flag, USER_RESLOCATE_REQUEST* request, USER_RESLOCATE_ADDER* adder);
}

class CUserResLocate {
 public:
  // Reads [Options] RESLOCATEDLL of the profile file and loads the library:
  // an existing file as named, else its file name in the program folder.
  explicit CUserResLocate(LPCSTR profileFile);
  // Frees the library; every locator of the process then reports not loaded.
  virtual ~CUserResLocate();
  CUserResLocate(const CUserResLocate&) = delete;
  CUserResLocate& operator=(const CUserResLocate&) = delete;

  // The library and its entry are there (shared by all locators).
  static BOOL IsLoaded();
  // Makes path the document of the resolver and returns the open request
  // that carries it; null when the path does not fit the request.
  const zeph::PAN_CtlSetFile* PrepareFile(LPCSTR path);
  // The resolver the engine calls with the resources it cannot find.
  static void ResolveResources(const std::vector<IPanResourceInfo*>& resources, IPanResourceContext* context,
                               bool flag);

 private:
  zeph::PAN_CtlSetFile m_request{};  // document path, resolver, context
};

// One file of a package: the path it was extracted to and the name the
// document refers to it by.
struct CPackContainedFile {
  int nKind = 0;
  std::u16string strLocalPath;
  std::u16string strReferencedName;
};

class CPackResLocate {
 public:
  CPackResLocate(std::vector<CPackContainedFile> files, LPCSTR packagePath);
  virtual ~CPackResLocate() = default;
  CPackResLocate(const CPackResLocate&) = delete;
  CPackResLocate& operator=(const CPackResLocate&) = delete;

  const zeph::PAN_CtlSetFile* PrepareFile(LPCSTR path);
  // Answers every resource, possibly with no location, from the package.
  static void ResolveResources(const std::vector<IPanResourceInfo*>& resources, IPanResourceContext* context,
                               bool flag);
  const std::string& GetPackagePath() const { return m_strPackage; }

 private:
  std::string m_strPackage;
  std::vector<CPackContainedFile> m_files;
  zeph::PAN_CtlSetFile m_request{};
};
