// The violation collector: limit, stop request, observers, and the text and
// CSV reports written from its records.
#include "DesignErrorRepository.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <unistd.h>

CDesignErrorRepository::CDesignErrorRepository(CEntityAccess* access) : m_pAccess(access) {}

// The stored records belong to the collector and are deleted with it.
CDesignErrorRepository::~CDesignErrorRepository() { ClearErrors(); }

// The running flag is tested again before each observer, so a stop made during OnIdle ends the
// round at once. A used-up limit also clears the flag.
bool CDesignErrorRepository::KeepGoing() {
  for (size_t i = 0; i < m_observers.size() && m_nRunning == 1; ++i) m_observers[i]->OnIdle();
  if (m_nRemaining > 0) return m_nRunning == 1;
  m_nRunning = 0;
  return false;
}

// Takes ownership of the record in every case: it is stored or deleted. True means the check may
// go on, also when the record was dropped; a null record merely asks whether to go on.
bool CDesignErrorRepository::AddError(IDesignError* record, bool dropIfNoEntities) {
  if (dropIfNoEntities && record) {
    CVecEntityList entities;
    if (!record->CollectEntities(entities, m_pAccess) || entities.empty()) {
      delete record;
      return true;
    }
  }
  if (!KeepGoing()) {
    delete record;
    return false;
  }
  if (!record) return true;
  int index = 0;
  {
    std::lock_guard<std::mutex> lock(m_errorsLock);
    m_errors.push_back(record);
    // The index is taken under the lock so that it belongs to this record. The observers are
    // called after the lock is released and can use GetError, which takes the same lock.
    index = int(m_errors.size()) - 1;
  }
  // Only stored records use up the limit. With 1 left this record is kept and true returned; the
  // next call gets false.
  --m_nRemaining;
  for (IDesignErrorObserver* o : m_observers) o->OnDesignError(record, index);
  return true;
}

IDesignError* CDesignErrorRepository::GetError(long long index) const {
  std::lock_guard<std::mutex> lock(m_errorsLock);
  return index >= 0 && index < (long long)m_errors.size() ? m_errors[size_t(index)] : nullptr;
}

// The list is emptied under the lock, but OnDiscard and the deletion run outside it, so neither
// holds up other users of the list.
void CDesignErrorRepository::ClearErrors() {
  std::vector<IDesignError*> gone;
  {
    std::lock_guard<std::mutex> lock(m_errorsLock);
    gone.swap(m_errors);
  }
  for (IDesignError* e : gone) {
    e->OnDiscard();
    delete e;
  }
}

namespace {

// Every line break of the report becomes CR LF (the form a text-mode file
// of the Windows system has); a CR LF already there stays one.
std::string WithCrLf(const std::string& s) {
  std::string out;
  out.reserve(s.size() + s.size() / 16);
  for (size_t i = 0; i < s.size(); ++i) {
    // "a\nb\r\nc" becomes "a\r\nb\r\nc"; a lone CR is left as it is.
    if (s[i] == '\n' && (i == 0 || s[i - 1] != '\r')) out += '\r';
    out += s[i];
  }
  return out;
}

const char kRule[] = "---------------------------------------------";  // 45 hyphens

}  // namespace

bool CDesignErrorRepository::WriteReport(const std::string& path, const std::string& content) {
  m_strReportError.clear();
  namespace fs = std::filesystem;
  // Written beside the target and renamed into place, so that a failed
  // write leaves an existing report as it was.
  fs::path target(path);
  // The temporary file must share the target's directory, because a rename cannot cross file
  // systems. A bare file name means the current directory.
  fs::path dir = target.parent_path().empty() ? fs::path(".") : target.parent_path();
  std::string tmpl = (dir / ("." + target.filename().string() + ".XXXXXX")).string();
  // mkstemp writes the chosen name into its argument, so it needs a writable, terminated copy.
  std::vector<char> name(tmpl.begin(), tmpl.end());
  name.push_back('\0');
  int fd = mkstemp(name.data());
  if (fd < 0) {
    m_strReportError = "Cannot create the report " + path + ": " + std::strerror(errno);
    return false;
  }
  FILE* f = fdopen(fd, "wb");
  bool ok = f && std::fwrite(content.data(), 1, content.size(), f) == content.size();
  int err = ok ? 0 : errno;
  if (f) {
    // Buffered data may reach the disk only on closing, so a full disk can show up here after a
    // successful fwrite.
    if (std::fclose(f) != 0 && ok) {
      ok = false;
      err = errno;
    }
  } else {
    // When fdopen fails no stream owns the descriptor, and it has to be closed directly.
    close(fd);
  }
  std::error_code ec;
  if (ok) {
    fs::rename(name.data(), target, ec);
    if (ec) {
      ok = false;
      m_strReportError = "Cannot write the report " + path + ": " + ec.message();
    }
  } else {
    m_strReportError = "Cannot write the report " + path + ": " + std::strerror(err ? err : EIO);
  }
  if (!ok) fs::remove(name.data(), ec);
  return ok;
}

bool CDesignErrorRepository::WriteTextReport(const DRCReportContext* ctx, const std::string& path,
                                             const std::string& header) {
  if (!ctx) {
    m_strReportError = "No report context.";
    return false;
  }
  // A copy is changed so that the report has the full texts while the caller's brief setting stays
  // as it was.
  DRCReportContext full = *ctx;
  full.bBrief = false;
  std::string s = header;
  for (IDesignError* e : m_errors) s += "\n" + e->GetDescription(&full) + "\n" + kRule;
  return WriteReport(path, WithCrLf(s));
}

bool CDesignErrorRepository::WriteCsvReport(const DRCReportContext* ctx, const std::string& path) {
  if (!ctx) {
    m_strReportError = "No report context.";
    return false;
  }
  std::string s =
      "\nViolation Type, Value Title, Value, Units, Entity Type 1, Entity Name, Point 1 X, Point 1 Y, "
      "Entity Type 2, Entity Name, Point 2 X, Point 2 Y ";
  for (IDesignError* e : m_errors) s += "\n  " + e->GetCSVDescription(ctx);
  return WriteReport(path, WithCrLf(s));
}
