#include "UserResLocate.h"

#include <cstring>
#include <string>

CUserResLocate::CUserResLocate(LPCSTR profileName) {
  char name[MAX_PATH] = {};
  GetPrivateProfileStringA("Options", "RESLOCATEDLL", "", name, sizeof name, profileName ? profileName : "");
  if (!name[0]) return;
  std::string path = name;
  for (auto& c : path)
    if (c == '\\') c = '/';
  if (path.find('/') == std::string::npos) {
    // Relative names are taken from the program folder.
    char exe[MAX_PATH] = {};
    GetModuleFileNameA(nullptr, exe, sizeof exe);
    std::string dir = exe;
    size_t slash = dir.find_last_of('/');
    path = (slash == std::string::npos ? std::string(".") : dir.substr(0, slash)) + "/" + path;
  }
  m_hLib = LoadLibraryA(path.c_str());
  if (m_hLib) m_pfnResolve = reinterpret_cast<PAN_RESOLVEPROC>(GetProcAddress(m_hLib, RESLOCATE_ENTRY));
}

CUserResLocate::~CUserResLocate() {
  if (m_hLib) FreeLibrary(m_hLib);
}

const zeph::PAN_CtlSetFile* CUserResLocate::PrepareFile(LPCSTR path) {
  m_strFile = path ? path : "";
  std::memset(&m_request, 0, sizeof m_request);
  int n = MultiByteToWideChar(CP_UTF8, 0, m_strFile.c_str(), -1, nullptr, 0);
  if (n <= 0 || n > int(std::size(m_request.szFile))) return nullptr;
  MultiByteToWideChar(CP_UTF8, 0, m_strFile.c_str(), -1, reinterpret_cast<LPWSTR>(m_request.szFile), n);
  m_request.pfnResolve = m_pfnResolve;
  m_request.pContext = this;
  return &m_request;
}
