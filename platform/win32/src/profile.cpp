// INI files with Windows private-profile semantics.
//
// A file is kept as its lines; sections and entries are indexes into them, so
// a write changes only the lines it must and leaves comments, blank lines and
// order alone. Reads go through a cache keyed by the file's identity (inode,
// size, modification time); writes re-read the file under the folder lock and
// replace it atomically. When the process keeps its own writes, each read
// replays them over the file as it stands.
#include <windows.h>
#include "win32/profilekeep.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <algorithm>
#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "sysutil.h"

using namespace nyx::win32;

namespace {

struct Entry {
  std::string key;    // trimmed, as spelled in the file
  std::string value;  // trimmed, quotes kept
  size_t line = 0;
};

struct Section {
  std::string name;
  size_t header = 0;
  size_t end = 0;  // one past the section's last line
  std::vector<Entry> entries;
};

struct Ini {
  std::vector<std::string> lines;
  std::string eol = "\n";
  bool finalEol = true;
  std::vector<Section> sections;

  const Section* find(std::string_view name) const {
    for (const Section& s : sections)
      if (iequals(s.name, name)) return &s;
    return nullptr;
  }
};

std::string_view trim(std::string_view s) {
  size_t b = 0, e = s.size();
  while (b < e && (s[b] == ' ' || s[b] == '\t')) ++b;
  while (e > b && (s[e - 1] == ' ' || s[e - 1] == '\t')) --e;
  return s.substr(b, e - b);
}

void index(Ini& ini) {
  ini.sections.clear();
  for (size_t i = 0; i < ini.lines.size(); ++i) {
    std::string_view line = ini.lines[i];
    if (i == 0 && line.substr(0, 3) == "\xEF\xBB\xBF") line.remove_prefix(3);
    line = trim(line);
    if (line.empty() || line[0] == ';') continue;
    if (line[0] == '[') {
      if (!ini.sections.empty()) ini.sections.back().end = i;
      std::string_view name = line.substr(1);
      size_t close = name.find(']');
      if (close != std::string_view::npos) name = name.substr(0, close);
      ini.sections.push_back(Section{std::string(trim(name)), i, ini.lines.size(), {}});
      continue;
    }
    if (ini.sections.empty()) continue;  // lines before the first section
    size_t eq = line.find('=');
    Entry e;
    e.line = i;
    if (eq == std::string_view::npos) {
      e.key = std::string(line);
    } else {
      e.key = std::string(trim(line.substr(0, eq)));
      e.value = std::string(trim(line.substr(eq + 1)));
    }
    ini.sections.back().entries.push_back(std::move(e));
  }
  if (!ini.sections.empty()) ini.sections.back().end = ini.lines.size();
}

void parse(const std::string& text, Ini& ini) {
  ini.lines.clear();
  ini.eol = "\n";
  ini.finalEol = true;
  size_t pos = 0;
  bool sawCr = false;
  while (pos < text.size()) {
    size_t nl = text.find('\n', pos);
    std::string line = text.substr(pos, nl == std::string::npos ? std::string::npos : nl - pos);
    if (!line.empty() && line.back() == '\r') {
      line.pop_back();
      sawCr = true;
    }
    ini.lines.push_back(std::move(line));
    if (nl == std::string::npos) {
      ini.finalEol = false;
      break;
    }
    pos = nl + 1;
  }
  if (sawCr) ini.eol = "\r\n";
  index(ini);
}

std::string serialize(const Ini& ini) {
  std::string out;
  for (size_t i = 0; i < ini.lines.size(); ++i) {
    out += ini.lines[i];
    if (i + 1 < ini.lines.size() || ini.finalEol) out += ini.eol;
  }
  return out;
}

struct CacheEntry {
  FileStamp stamp;
  std::shared_ptr<const Ini> ini;
};

std::mutex g_cacheMu;
std::map<std::string, CacheEntry>& cache() {
  static auto* c = new std::map<std::string, CacheEntry>;
  return *c;
}

// The file's contents with this process's own writes replayed over them
// (below); the contents as they are when it kept none.
std::shared_ptr<const Ini> withOwnWrites(const std::string& path, std::shared_ptr<const Ini> ini);
void forgetOwnWrites(const std::string& path);

std::shared_ptr<const Ini> loadFile(const std::string& path);

// The parsed file, or null when it does not exist or cannot be read.
std::shared_ptr<const Ini> load(const std::string& path) {
  std::shared_ptr<const Ini> ini = loadFile(path);
  if (!ini) {
    forgetOwnWrites(path);
    return nullptr;
  }
  return withOwnWrites(path, std::move(ini));
}

std::shared_ptr<const Ini> loadFile(const std::string& path) {
  FileStamp stamp = FileStamp::of(path);
  if (!stamp.exists) {
    setErrorFromErrno(stamp.err);
    return nullptr;
  }
  {
    std::lock_guard<std::mutex> lock(g_cacheMu);
    auto it = cache().find(path);
    if (it != cache().end() && it->second.stamp == stamp) return it->second.ini;
  }
  std::string text;
  if (!readWholeFile(path, text)) {
    setErrorFromErrno(errno);
    return nullptr;
  }
  auto ini = std::make_shared<Ini>();
  parse(text, *ini);
  std::lock_guard<std::mutex> lock(g_cacheMu);
  if (stamp.settled())
    cache()[path] = CacheEntry{stamp, ini};
  else
    cache().erase(path);
  return ini;
}

std::string profilePath(const char* file, bool forWrite) {
  return resolveConfigFile(file ? file : "win.ini", forWrite);
}

bool hasLineBreak(const char* s) { return s && std::strpbrk(s, "\r\n") != nullptr; }

// Read-modify-write of one file under its folder lock. `edit` returns whether
// it changed anything.
template <class Edit>
BOOL modify(const char* file, Edit edit) {
  std::string path = profilePath(file, true);
  std::string folder = parentFolder(path);
  struct stat st {};
  if (::stat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
    SetLastError(ERROR_PATH_NOT_FOUND);
    return FALSE;
  }
  FolderLock lock(folder);
  Ini ini;
  std::string text;
  if (readWholeFile(path, text)) {
    parse(text, ini);
  } else if (errno != ENOENT) {
    setErrorFromErrno(errno);
    return FALSE;
  }
  if (!edit(ini)) return TRUE;
  if (!replaceFileAtomically(path, serialize(ini))) {
    setErrorFromErrno(errno);
    return FALSE;
  }
  return TRUE;
}

size_t lastContentLine(const Section& s) {
  return s.entries.empty() ? s.header : s.entries.back().line;
}

void appendSection(Ini& ini, std::string_view name) {
  if (!ini.lines.empty() && !trim(ini.lines.back()).empty()) ini.lines.emplace_back();
  ini.lines.push_back("[" + std::string(name) + "]");
  ini.finalEol = true;
}

bool setValue(Ini& ini, std::string_view app, std::string_view key, std::string_view value) {
  const Section* s = ini.find(app);
  std::string line;
  if (s) {
    for (const Entry& e : s->entries) {
      if (iequals(e.key, key)) {
        line = e.key + "=" + std::string(value);
        if (ini.lines[e.line] == line) return false;
        ini.lines[e.line] = line;
        return true;
      }
    }
    ini.lines.insert(ini.lines.begin() + static_cast<long>(lastContentLine(*s) + 1),
                     std::string(key) + "=" + std::string(value));
    return true;
  }
  appendSection(ini, app);
  ini.lines.push_back(std::string(key) + "=" + std::string(value));
  return true;
}

bool deleteValue(Ini& ini, std::string_view app, std::string_view key) {
  const Section* s = ini.find(app);
  if (!s) return false;
  for (const Entry& e : s->entries) {
    if (iequals(e.key, key)) {
      ini.lines.erase(ini.lines.begin() + static_cast<long>(e.line));
      return true;
    }
  }
  return false;
}

bool deleteSection(Ini& ini, std::string_view app) {
  const Section* s = ini.find(app);
  if (!s) return false;
  ini.lines.erase(ini.lines.begin() + static_cast<long>(s->header), ini.lines.begin() + static_cast<long>(s->end));
  return true;
}

// Replaces the section's lines by `entries` (a double-zero-terminated list).
bool replaceSection(Ini& ini, std::string_view app, const char* entries) {
  std::vector<std::string> fresh;
  for (const char* p = entries; *p; p += std::strlen(p) + 1) fresh.emplace_back(p);
  const Section* s = ini.find(app);
  if (!s) {
    appendSection(ini, app);
    for (auto& l : fresh) ini.lines.push_back(l);
    return true;
  }
  size_t from = s->header + 1;
  bool more = s->end < ini.lines.size();
  ini.lines.erase(ini.lines.begin() + static_cast<long>(from), ini.lines.begin() + static_cast<long>(s->end));
  if (more) fresh.emplace_back();
  ini.lines.insert(ini.lines.begin() + static_cast<long>(from), fresh.begin(), fresh.end());
  return true;
}

// ---- this process's own writes ------------------------------------------------------

struct OwnWrite {
  enum Kind { kSet, kDeleteValue, kDeleteSection, kReplaceSection } kind;
  std::string app, key, value;  // value: the entries of a section replaced, each ending in a zero
};

struct OwnWrites {
  std::vector<OwnWrite> writes;
  // The last replay: over which contents, and its result.
  std::shared_ptr<const Ini> base, merged;
};

std::atomic<bool> g_keepOwn{false};
std::map<std::string, OwnWrites>& ownWrites() {
  static auto* m = new std::map<std::string, OwnWrites>;
  return *m;
}

bool apply(Ini& ini, const OwnWrite& w) {
  switch (w.kind) {
    case OwnWrite::kSet: return setValue(ini, w.app, w.key, w.value);
    case OwnWrite::kDeleteValue: return deleteValue(ini, w.app, w.key);
    case OwnWrite::kDeleteSection: return deleteSection(ini, w.app);
    case OwnWrite::kReplaceSection: return replaceSection(ini, w.app, (w.value + '\0').c_str());
  }
  return false;
}

// Keeps the write; a later write of the same key, or of its whole section,
// replaces what it overrides.
void rememberOwnWrite(const std::string& path, OwnWrite w) {
  if (!g_keepOwn) return;
  std::lock_guard<std::mutex> lock(g_cacheMu);
  OwnWrites& own = ownWrites()[path];
  auto& list = own.writes;
  own.base = own.merged = nullptr;
  bool whole = w.kind == OwnWrite::kDeleteSection || w.kind == OwnWrite::kReplaceSection;
  std::erase_if(list, [&](const OwnWrite& o) {
    bool oWhole = o.kind == OwnWrite::kDeleteSection || o.kind == OwnWrite::kReplaceSection;
    return iequals(o.app, w.app) && (whole || (!oWhole && iequals(o.key, w.key)));
  });
  list.push_back(std::move(w));
}

std::shared_ptr<const Ini> withOwnWrites(const std::string& path, std::shared_ptr<const Ini> ini) {
  if (!g_keepOwn) return ini;
  std::lock_guard<std::mutex> lock(g_cacheMu);
  auto it = ownWrites().find(path);
  if (it == ownWrites().end() || it->second.writes.empty()) return ini;
  OwnWrites& own = it->second;
  if (own.base == ini && own.merged) return own.merged;
  auto mine = std::make_shared<Ini>(*ini);
  for (const OwnWrite& w : own.writes)
    if (apply(*mine, w)) index(*mine);
  own.base = ini;
  own.merged = mine;
  return mine;
}

void forgetOwnWrites(const std::string& path) {
  if (!g_keepOwn) return;
  std::lock_guard<std::mutex> lock(g_cacheMu);
  ownWrites().erase(path);
}

// Writes under the folder lock and keeps the write as this process's own.
BOOL modifyAndKeep(const char* file, OwnWrite w) {
  BOOL ok = modify(file, [&](Ini& ini) { return apply(ini, w); });
  if (ok) rememberOwnWrite(profilePath(file, true), std::move(w));
  return ok;
}

std::string stripQuotes(std::string_view v) {
  if (v.size() >= 2 && (v[0] == '"' || v[0] == '\'') && v.back() == v[0]) return std::string(v.substr(1, v.size() - 2));
  return std::string(v);
}

// What a profile read yields: one value, or a list of names.
struct ReadResult {
  bool list = false;
  std::string value;
  std::vector<std::string> names;
};

ReadResult readProfile(const char* app, const char* key, const char* def, const char* file) {
  ReadResult r;
  auto ini = load(profilePath(file, false));
  if (!app) {
    r.list = true;
    if (ini)
      for (const Section& s : ini->sections) r.names.push_back(s.name);
    return r;
  }
  const Section* s = ini ? ini->find(app) : nullptr;
  if (!key) {
    r.list = true;
    if (s)
      for (const Entry& e : s->entries) r.names.push_back(e.key);
    return r;
  }
  if (s) {
    for (const Entry& e : s->entries) {
      if (iequals(e.key, key)) {
        r.value = stripQuotes(e.value);
        return r;
      }
    }
  }
  std::string_view d = def ? def : "";
  while (!d.empty() && (d.back() == ' ' || d.back() == '\t')) d.remove_suffix(1);
  r.value = std::string(d);
  SetLastError(ERROR_FILE_NOT_FOUND);
  return r;
}

// Copies a list as consecutive zero-terminated strings plus a final zero.
// When it does not fit, the buffer ends in two zeros and size-2 is returned.
template <class C>
DWORD copyList(const std::vector<std::basic_string<C>>& names, C* buf, DWORD size) {
  if (!buf || size == 0) return 0;
  std::basic_string<C> joined;
  for (const auto& n : names) {
    joined += n;
    joined += C(0);
  }
  if (joined.size() + 1 <= size) {
    std::copy(joined.begin(), joined.end(), buf);
    buf[joined.size()] = 0;
    if (joined.empty() && size > 1) buf[1] = 0;
    return static_cast<DWORD>(joined.size());
  }
  if (size < 2) {
    buf[0] = 0;
    return 0;
  }
  std::copy(joined.begin(), joined.begin() + size, buf);
  buf[size - 2] = 0;
  buf[size - 1] = 0;
  return size - 2;
}

UINT parseProfileInt(std::string_view v) {
  size_t i = 0;
  while (i < v.size() && (v[i] == ' ' || v[i] == '\t')) ++i;
  bool neg = false;
  if (i < v.size() && (v[i] == '-' || v[i] == '+')) neg = v[i++] == '-';
  unsigned base = 10;
  if (i + 1 < v.size() && v[i] == '0') {
    char p = asciiLower(v[i + 1]);
    if (p == 'x') base = 16;
    if (p == 'o') base = 8;
    if (p == 'b') base = 2;
    if (base != 10) i += 2;
  }
  UINT n = 0;
  for (; i < v.size(); ++i) {
    char c = asciiLower(v[i]);
    unsigned d;
    if (c >= '0' && c <= '9') d = static_cast<unsigned>(c - '0');
    else if (c >= 'a' && c <= 'f') d = static_cast<unsigned>(c - 'a' + 10);
    else break;
    if (d >= base) break;
    n = n * base + d;
  }
  return neg ? 0u - n : n;
}

std::vector<std::string> sectionLines(const char* app, const char* file) {
  std::vector<std::string> out;
  auto ini = load(profilePath(file, false));
  const Section* s = ini && app ? ini->find(app) : nullptr;
  if (!s) return out;
  for (const Entry& e : s->entries) {
    std::string_view raw = trim(ini->lines[e.line]);
    out.push_back(raw.find('=') == std::string_view::npos ? std::string(raw) : e.key + "=" + e.value);
  }
  return out;
}

const char kHex[] = "0123456789ABCDEF";

}  // namespace

extern "C" DWORD WINAPI GetPrivateProfileStringA(LPCSTR lpAppName, LPCSTR lpKeyName, LPCSTR lpDefault,
                                                 LPSTR lpReturnedString, DWORD nSize, LPCSTR lpFileName) {
  ReadResult r = readProfile(lpAppName, lpKeyName, lpDefault, lpFileName);
  if (r.list) return copyList(r.names, lpReturnedString, nSize);
  return copyTruncated(r.value, lpReturnedString, nSize);
}

extern "C" DWORD WINAPI GetPrivateProfileStringW(LPCWSTR lpAppName, LPCWSTR lpKeyName, LPCWSTR lpDefault,
                                                 LPWSTR lpReturnedString, DWORD nSize, LPCWSTR lpFileName) {
  OptUtf8 app(lpAppName), key(lpKeyName), def(lpDefault), file(lpFileName);
  ReadResult r = readProfile(app.get(), key.get(), def.get(), file.get());
  if (r.list) {
    std::vector<std::u16string> names;
    for (auto& n : r.names) names.push_back(utf8ToUtf16(n));
    return copyList(names, lpReturnedString, nSize);
  }
  return copyTruncated(utf8ToUtf16(r.value), lpReturnedString, nSize);
}

extern "C" UINT WINAPI GetPrivateProfileIntA(LPCSTR lpAppName, LPCSTR lpKeyName, INT nDefault, LPCSTR lpFileName) {
  if (!lpAppName || !lpKeyName) return static_cast<UINT>(nDefault);
  ReadResult r = readProfile(lpAppName, lpKeyName, "", lpFileName);
  if (r.value.empty()) return static_cast<UINT>(nDefault);
  return parseProfileInt(r.value);
}

extern "C" UINT WINAPI GetPrivateProfileIntW(LPCWSTR lpAppName, LPCWSTR lpKeyName, INT nDefault,
                                            LPCWSTR lpFileName) {
  OptUtf8 app(lpAppName), key(lpKeyName), file(lpFileName);
  return GetPrivateProfileIntA(app.get(), key.get(), nDefault, file.get());
}

extern "C" DWORD WINAPI GetPrivateProfileSectionA(LPCSTR lpAppName, LPSTR lpReturnedString, DWORD nSize,
                                                  LPCSTR lpFileName) {
  return copyList(sectionLines(lpAppName, lpFileName), lpReturnedString, nSize);
}

extern "C" DWORD WINAPI GetPrivateProfileSectionNamesA(LPSTR lpszReturnBuffer, DWORD nSize, LPCSTR lpFileName) {
  return GetPrivateProfileStringA(nullptr, nullptr, nullptr, lpszReturnBuffer, nSize, lpFileName);
}

extern "C" BOOL WINAPI WritePrivateProfileStringA(LPCSTR lpAppName, LPCSTR lpKeyName, LPCSTR lpString,
                                                  LPCSTR lpFileName) {
  if (!lpAppName) {
    // All null flushes the (write-through) cache; nothing to do.
    if (!lpKeyName && !lpString) return TRUE;
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  if (hasLineBreak(lpAppName) || hasLineBreak(lpKeyName) || hasLineBreak(lpString) ||
      (lpKeyName && std::strchr(lpKeyName, '='))) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  std::string app(trim(lpAppName));
  if (!lpKeyName) return modifyAndKeep(lpFileName, OwnWrite{OwnWrite::kDeleteSection, app, {}, {}});
  std::string key(trim(lpKeyName));
  if (!lpString) return modifyAndKeep(lpFileName, OwnWrite{OwnWrite::kDeleteValue, app, key, {}});
  return modifyAndKeep(lpFileName, OwnWrite{OwnWrite::kSet, app, key, lpString});
}

extern "C" BOOL WINAPI WritePrivateProfileStringW(LPCWSTR lpAppName, LPCWSTR lpKeyName, LPCWSTR lpString,
                                                  LPCWSTR lpFileName) {
  OptUtf8 app(lpAppName), key(lpKeyName), value(lpString), file(lpFileName);
  return WritePrivateProfileStringA(app.get(), key.get(), value.get(), file.get());
}

extern "C" BOOL WINAPI WritePrivateProfileSectionA(LPCSTR lpAppName, LPCSTR lpString, LPCSTR lpFileName) {
  if (!lpAppName || hasLineBreak(lpAppName)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  std::string app(trim(lpAppName));
  if (!lpString) return modifyAndKeep(lpFileName, OwnWrite{OwnWrite::kDeleteSection, app, {}, {}});
  std::string entries;
  for (const char* p = lpString; *p; p += std::strlen(p) + 1) {
    if (hasLineBreak(p)) {
      SetLastError(ERROR_INVALID_PARAMETER);
      return FALSE;
    }
    entries.append(p, std::strlen(p) + 1);
  }
  return modifyAndKeep(lpFileName, OwnWrite{OwnWrite::kReplaceSection, app, {}, entries});
}

// A struct is stored as two upper-case hex digits per byte followed by the
// byte sum (mod 256) as a checksum.
extern "C" BOOL WINAPI WritePrivateProfileStructA(LPCSTR lpszSection, LPCSTR lpszKey, LPCVOID lpStruct,
                                                  UINT uSizeStruct, LPCSTR szFile) {
  if (!lpStruct) return WritePrivateProfileStringA(lpszSection, lpszKey, nullptr, szFile);
  std::string hex;
  unsigned sum = 0;
  auto* bytes = static_cast<const BYTE*>(lpStruct);
  for (UINT i = 0; i < uSizeStruct; ++i) {
    hex += kHex[bytes[i] >> 4];
    hex += kHex[bytes[i] & 15];
    sum += bytes[i];
  }
  hex += kHex[(sum >> 4) & 15];
  hex += kHex[sum & 15];
  return WritePrivateProfileStringA(lpszSection, lpszKey, hex.c_str(), szFile);
}

extern "C" BOOL WINAPI GetPrivateProfileStructA(LPCSTR lpszSection, LPCSTR lpszKey, LPVOID lpStruct,
                                                UINT uSizeStruct, LPCSTR szFile) {
  if (!lpszSection || !lpszKey || !lpStruct) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  auto ini = load(profilePath(szFile, false));
  const Section* s = ini ? ini->find(lpszSection) : nullptr;
  const Entry* found = nullptr;
  if (s)
    for (const Entry& e : s->entries)
      if (iequals(e.key, lpszKey)) {
        found = &e;
        break;
      }
  if (!found) {
    SetLastError(ERROR_FILE_NOT_FOUND);
    return FALSE;
  }
  const std::string& hex = found->value;
  if (hex.size() != 2 * static_cast<size_t>(uSizeStruct) + 2) {
    SetLastError(ERROR_BAD_LENGTH);
    return FALSE;
  }
  auto nibble = [](char c) -> int {
    c = asciiLower(c);
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
  };
  std::vector<BYTE> bytes(uSizeStruct + 1);
  unsigned sum = 0;
  for (size_t i = 0; i <= uSizeStruct; ++i) {
    int hi = nibble(hex[2 * i]), lo = nibble(hex[2 * i + 1]);
    if (hi < 0 || lo < 0) {
      SetLastError(ERROR_INVALID_DATA);
      return FALSE;
    }
    bytes[i] = static_cast<BYTE>(hi * 16 + lo);
    if (i < uSizeStruct) sum += bytes[i];
  }
  if ((sum & 0xFF) != bytes[uSizeStruct]) {
    SetLastError(ERROR_INVALID_DATA);
    return FALSE;
  }
  std::memcpy(lpStruct, bytes.data(), uSizeStruct);
  return TRUE;
}

extern "C" DWORD WINAPI GetProfileStringA(LPCSTR lpAppName, LPCSTR lpKeyName, LPCSTR lpDefault,
                                          LPSTR lpReturnedString, DWORD nSize) {
  return GetPrivateProfileStringA(lpAppName, lpKeyName, lpDefault, lpReturnedString, nSize, "win.ini");
}
extern "C" UINT WINAPI GetProfileIntA(LPCSTR lpAppName, LPCSTR lpKeyName, INT nDefault) {
  return GetPrivateProfileIntA(lpAppName, lpKeyName, nDefault, "win.ini");
}
extern "C" DWORD WINAPI GetProfileSectionA(LPCSTR lpAppName, LPSTR lpReturnedString, DWORD nSize) {
  return GetPrivateProfileSectionA(lpAppName, lpReturnedString, nSize, "win.ini");
}
extern "C" BOOL WINAPI WriteProfileStringA(LPCSTR lpAppName, LPCSTR lpKeyName, LPCSTR lpString) {
  return WritePrivateProfileStringA(lpAppName, lpKeyName, lpString, "win.ini");
}
extern "C" BOOL WINAPI WriteProfileSectionA(LPCSTR lpAppName, LPCSTR lpString) {
  return WritePrivateProfileSectionA(lpAppName, lpString, "win.ini");
}

extern "C" void NyxProfileKeepOwnWrites(BOOL keep) {
  g_keepOwn = keep != FALSE;
  if (keep) return;
  std::lock_guard<std::mutex> lock(g_cacheMu);
  ownWrites().clear();
}

extern "C" DWORD NyxGetConfigDirectory(LPSTR lpBuffer, DWORD nBufferLength) {
  return copyOrNeeded(configDir(true), lpBuffer, nBufferLength);
}
