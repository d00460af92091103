// The symbol-library processor: new libraries are named by the time in
// hexadecimal (the next free number when a library of that second exists)
// and filled through a hidden engine window while Java may cancel.
#include "quor/SymbolLibProcessor.h"

#include <dirent.h>

#include <cstdio>
#include <cstring>

#include "SymbolImporter.h"
#include "baseio.h"
#include "quor/DOLVContext.h"
#include "quor/QuorServerApp.h"
#include "quor/Task.h"

namespace quor {

namespace {

time_t Now() { return time(nullptr); }

// Tries this many names after the one of the current second.
constexpr int kNameAttempts = 1000;

class CSymbolImportObserver : public IProcessObserver {
 public:
  explicit CSymbolImportObserver(CTask<int>* task) : m_pTask(task) {}
  bool IsCancelled() override { return m_pTask->IsCancelled(); }

 private:
  CTask<int>* m_pTask;
};

// A hidden engine window for one create, destroyed however it ends.
class HiddenControl {
 public:
  HiddenControl() : m_hWnd(GetApplication()->CreateDOLVControl()) {}
  HiddenControl(const HiddenControl&) = delete;
  HiddenControl& operator=(const HiddenControl&) = delete;
  ~HiddenControl() {
    if (m_hWnd) GetApplication()->DestroyDOLVControl(m_hWnd);
  }
  HWND get() const { return m_hWnd; }

 private:
  HWND m_hWnd;
};

}  // namespace

time_t (*CSymbolLibProcessor::s_clock)() = Now;

std::string CSymbolLibProcessor::MakePath(const std::string& name, const char* extension) const {
  std::string path = m_strFolder;
  if (!path.empty() && path.back() != '/' && path.back() != '\\') path += '/';
  return path + name + "." + extension;
}

bool CSymbolLibProcessor::Process(const SymbolLibRequest& request) {
  switch (request.nAction) {
    case SymbolLibRequest::kCreate:
      return Create(request);
    case SymbolLibRequest::kUpdate:
      return Update(request);
    case SymbolLibRequest::kDelete:
      return Delete(request);
    default:
      return false;
  }
}

bool CSymbolLibProcessor::Create(const SymbolLibRequest& request) {
  // A library made in the same second keeps its file: the next free name.
  const unsigned long long first = (unsigned long long)s_clock();
  std::string path;
  bool made = false;
  for (int i = 0; i < kNameAttempts && !made; ++i) {
    char name[32];
    std::snprintf(name, sizeof name, "%llx", first + unsigned(i));
    path = MakePath(name, "smb");
    made = m_file.CreateNew(path, request.header);
    if (!made && m_file.GetResult() != STG_E_FILEALREADYEXISTS) return false;
  }
  if (!made) return false;
  if (!m_file.Open(path, false)) {
    PanUnlink(path.c_str());
    return false;
  }
  bool all = true, cancelled = false;
  {
    HiddenControl control;
    CTask<int> task(m_pContext);
    CSymbolImportObserver observer(&task);
    if (!control.get()) all = false;
    for (size_t i = 0; all && i < request.files.size(); ++i) {
      if (task.IsCancelled()) break;
      CSymbolImporter importer(control.get(), &m_file, &observer);
      if (importer.ImportFile(request.files[i], std::string(), std::string(), std::u16string(), std::u16string()) != 1)
        all = false;
    }
    cancelled = task.IsCancelled();
  }
  m_file.Close();
  if (cancelled || !all) {
    // A library that did not get every file is not left behind.
    PanUnlink(path.c_str());
    return false;
  }
  m_strCreated = path;
  return true;
}

std::string CSymbolLibProcessor::FindLibrary(const std::string& name) {
  DIR* dir = opendir(m_strFolder.empty() ? "." : m_strFolder.c_str());
  if (!dir) return {};
  std::string found;
  while (dirent* e = readdir(dir)) {
    const size_t n = std::strlen(e->d_name);
    if (n < 4 || std::strcmp(e->d_name + n - 4, ".smb") != 0) continue;
    const std::string path = MakePath(std::string(e->d_name, n - 4), "smb");
    bool readOnly = false;
    if (!m_file.ProbeFile(path, &readOnly) || !m_file.Open(path, readOnly)) continue;
    SymLibHeader header{};
    const bool read = m_file.ReadHeader(header);
    m_file.Close();
    if (read && std::strncmp(header.szName, name.c_str(), sizeof header.szName) == 0 &&
        name.size() < sizeof header.szName) {
      found = path;
      break;
    }
  }
  closedir(dir);
  return found;
}

bool CSymbolLibProcessor::Update(const SymbolLibRequest& request) {
  const std::string path = FindLibrary(request.strEditLibrary);
  if (path.empty() || !m_file.Open(path, false)) return false;
  const bool written = m_file.WriteHeader(request.header);
  m_file.Close();
  return written;
}

bool CSymbolLibProcessor::Delete(const SymbolLibRequest& request) {
  const std::string path = FindLibrary(std::string(request.header.szName, strnlen(request.header.szName, 260)));
  return !path.empty() && PanUnlink(path.c_str()) == 0;
}

}  // namespace quor
