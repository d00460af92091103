#include "UserResLocate.h"

#include <baseio.h>

#include <algorithm>
#include <cstring>
#include <string>

namespace {

// The site library, shared by every locator of the process.
HMODULE g_hLib = nullptr;
USERRESLOCATEPROC g_pfnLocate = nullptr;

template <size_t N>
void CopyCut(char16_t (&to)[N], const std::u16string& from) {
  size_t n = std::min(from.size(), N - 1);
  std::copy_n(from.data(), n, to);
  to[n] = 0;
}

template <size_t N>
void CopyCut(char (&to)[N], const std::string& from) {
  size_t n = std::min(from.size(), N - 1);
  std::memcpy(to, from.data(), n);
  to[n] = 0;
}

// The open request for a document path with a resolver; false when the path
// does not fit (a cut path would open another file).
bool FillRequest(zeph::PAN_CtlSetFile& request, LPCSTR path, PAN_RESOLVERESOURCESPROC resolver, void* context) {
  std::memset(&request, 0, sizeof request);
  const char* text = path ? path : "";
  int n = MultiByteToWideChar(CP_ACP, 0, text, -1, nullptr, 0);
  if (n <= 0 || n > int(std::size(request.szFile))) return false;
  MultiByteToWideChar(CP_ACP, 0, text, -1, reinterpret_cast<LPWSTR>(request.szFile), n);
  request.pfnResolveResources = resolver;
  request.pContext = context;
  return true;
}

}  // namespace

extern "C" int AddLocation(CResourceLocations* list, const char16_t* path) {
  if (!list) return 0;
  list->emplace_back(path ? std::u16string(path) : std::u16string(), std::u16string(),
                     IPanResourceInfo::Location::FileStatus());
  return 1;
}

// ---- The user locator ------------------------------------------------------------------

CUserResLocate::CUserResLocate(LPCSTR profileFile) {
  char name[MAX_PATH] = {};
  PanGetPrivateProfileString("Options", "RESLOCATEDLL", "", name, sizeof name, profileFile ? profileFile : "");
  if (!name[0]) return;
  std::string path = name;
  if (direct_f(name) != 1) {
    char folder[MAX_PATH] = {}, dir[256] = {}, base[256] = {}, ext[256] = {}, full[MAX_PATH] = {};
    PANGetBinDir(folder);
    PANsplitpath(name, nullptr, dir, base, ext);
    PANmakepath(full, nullptr, folder, base, ext);
    path = full;
  }
  HMODULE lib = ::LoadLibraryA(path.c_str());
  if (!lib) return;
  auto entry = reinterpret_cast<USERRESLOCATEPROC>(::GetProcAddress(lib, USER_RESLOCATE_ENTRY));
  if (!entry) {
    ::FreeLibrary(lib);
    g_hLib = nullptr;
    g_pfnLocate = nullptr;
    return;
  }
  g_hLib = lib;
  g_pfnLocate = entry;
}

CUserResLocate::~CUserResLocate() {
  if (g_hLib) {
    ::FreeLibrary(g_hLib);
    g_hLib = nullptr;
    g_pfnLocate = nullptr;
  }
}

BOOL CUserResLocate::IsLoaded() { return g_hLib && g_pfnLocate; }

const zeph::PAN_CtlSetFile* CUserResLocate::PrepareFile(LPCSTR path) {
  return FillRequest(m_request, path, &CUserResLocate::ResolveResources, this) ? &m_request : nullptr;
}

void CUserResLocate::ResolveResources(const std::vector<IPanResourceInfo*>& resources, IPanResourceContext* context,
                                      bool flag) {
  if (!context || !context->GetContextValue() || resources.empty()) return;
  std::u16string document = context->GetDocumentPath();
  for (IPanResourceInfo* resource : resources) {
    if (!resource) continue;
    USER_RESLOCATE_REQUEST request;
    std::memset(&request, 0, sizeof request);
    CopyCut(request.szDocument, document);
    CopyCut(request.szStringID, resource->GetStringID());
    CopyCut(request.szName, resource->GetName());
    request.nType = resource->GetType();
    CopyCut(request.szPattern, resource->GetRegExPattern());
    request.nMaxResults = resource->GetMaxResults();
    CopyCut(request.szMagic, resource->GetMagicString());
    CResourceLocations found;
    USER_RESLOCATE_ADDER adder{&found, &AddLocation};
    if (IsLoaded() && g_pfnLocate(flag ? 1 : 0, &request, &adder) != 0 && !found.empty())
      resource->SetLocations(found);
  }
}

// ---- The package locator -------------------------------------------------------------

CPackResLocate::CPackResLocate(std::vector<CPackContainedFile> files, LPCSTR packagePath)
    : m_strPackage(packagePath ? packagePath : ""), m_files(std::move(files)) {}

const zeph::PAN_CtlSetFile* CPackResLocate::PrepareFile(LPCSTR path) {
  return FillRequest(m_request, path, &CPackResLocate::ResolveResources, this) ? &m_request : nullptr;
}

void CPackResLocate::ResolveResources(const std::vector<IPanResourceInfo*>& resources, IPanResourceContext* context,
                                      bool) {
  auto* self = context ? static_cast<CPackResLocate*>(context->GetContextValue()) : nullptr;
  if (!self) return;
  for (IPanResourceInfo* resource : resources) {
    if (!resource) continue;
    std::u16string wanted = resource->GetIdentifier();
    CResourceLocations found;
    for (const CPackContainedFile& f : self->m_files)
      if (f.strReferencedName == wanted)
        found.emplace_back(f.strLocalPath, f.strReferencedName, IPanResourceInfo::Location::FileStatus());
    resource->SetLocations(found);
  }
}
