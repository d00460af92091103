// The registry, kept in one text file per root key.
//
// File format (registry/<ROOT NAME>.txt in the configuration folder):
//
//   # comment lines start with '#'
//   [Software\Nyx\Viewer]              a key, by its path from the root; '%',
//                                      '[' ']' and control characters in
//                                      names are written as %XX
//   @ = sz "default value"             the key's default (unnamed) value
//   "Name" = sz "text"                 REG_SZ
//   "Path" = expand_sz "%HOME%/x"      REG_EXPAND_SZ
//   "List" = multi_sz "one" "two"      REG_MULTI_SZ
//   "Count" = dword 0x0000002a         REG_DWORD
//   "Big" = qword 0x0000000100000000   REG_QWORD
//   "Blob" = binary 01 ab ff           REG_BINARY
//   "Odd" = hex(5) 00 00 00 2a         any type as raw bytes
//
// Strings are UTF-8 in double quotes with \\, \" and \xHH (control
// characters) escaped. Data a readable form cannot carry exactly (a REG_SZ
// without its terminator, say) is written with the hex(N) form. Keys follow
// their parent; every key has a line, so empty keys persist. Lines that do not
// parse are skipped.
#include <windows.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "sysutil.h"
#include "win32/systest.h"

using namespace nyx::win32;

namespace {

// One registry value as held in memory. An empty name stands for the key's default value, which
// the file writes as '@'.
struct Value {
  std::string name;
  DWORD type = REG_NONE;
  // The raw bytes of the value. Strings are held as UTF-8 together with whatever terminators the
  // caller stored, so "hi" set with its NUL is 3 bytes; numbers are held low byte first.
  std::string data;
  bool operator==(const Value&) const = default;
};

// A node of the key tree, which owns its subkeys. The name keeps the spelling it was created with,
// while lookups ignore ASCII case. Reloading a hive destroys the whole tree, so pointers to a Key
// or its values must not be kept past the hold on g_mu.
struct Key {
  std::string name;
  std::map<std::string, std::unique_ptr<Key>> children;  // by lower-case name: enumeration order
  std::vector<Value> values;                             // in creation order
  // Last change of this key. It is not part of the text form: after a load the keys all carry the
  // file's own time until they are changed again.
  FILETIME written{};

  // The map is keyed by the lower-cased name, so the lookup must lower-case too: "SOFTWARE" and
  // "Software" both reach the entry "software".
  Key* child(std::string_view n) {
    auto it = children.find(asciiLower(n));
    return it == children.end() ? nullptr : it->second.get();
  }
  // Linear search, ignoring case, in creation order. The pointer becomes invalid once values are
  // added to or erased from the vector.
  Value* value(std::string_view n) {
    for (Value& v : values)
      if (iequals(v.name, n)) return &v;
    return nullptr;
  }
};

// The order must match kRootNames, and the numbers also index g_hives. HKEY_CLASSES_ROOT has no
// entry because resolve() maps it to a path below kMachine.
enum Root { kMachine, kUser, kUsers, kConfig, kRootCount };
const char* const kRootNames[kRootCount] = {"HKEY_LOCAL_MACHINE", "HKEY_CURRENT_USER", "HKEY_USERS",
                                            "HKEY_CURRENT_CONFIG"};

using Path = std::vector<std::string>;

// One root key in memory, with the file it was read from and that file's stamp at the time. A null
// root means nothing is loaded yet; hiveRoot() then reads the file.
struct Hive {
  std::string file;
  FileStamp stamp;
  std::unique_ptr<Key> root;
};

// What an HKEY from this code points to. It holds a path rather than a Key pointer because the
// tree may be reloaded while the handle is open. As a result, a handle to a deleted key works
// again if a key is created at the same path.
struct OpenKey {
  Root root;
  Path path;
  REGSAM sam;
};

// Guards the hives and the set of open handles. The entry points hold it for as long as they use
// pointers into a tree.
std::recursive_mutex g_mu;
Hive g_hives[kRootCount];
// The handles currently open. resolve() looks a handle up here before reading through it, so a
// closed or foreign value is refused without being dereferenced.
std::set<OpenKey*> g_open;

FILETIME nowFileTime() {
  SYSTEMTIME st;
  GetSystemTime(&st);
  FILETIME ft{};
  SystemTimeToFileTime(&st, &ft);
  return ft;
}

// ---- text form -------------------------------------------------------------

const char kHexDigits[] = "0123456789abcdef";

// Control characters, newline included, must be escaped because the file is parsed line by line: a
// newline in the text becomes \x0a. Bytes from 0x80 up pass unchanged, which keeps UTF-8 readable.
std::string quote(std::string_view s) {
  std::string out = "\"";
  for (unsigned char c : s) {
    if (c == '\\' || c == '"') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c < 0x20 || c == 0x7F) {
      out += "\\x";
      out += kHexDigits[c >> 4];
      out += kHexDigits[c & 15];
    } else {
      out += static_cast<char>(c);
    }
  }
  return out + "\"";
}

// '%' has to be escaped as well, or a name that really contains "%41" would read back as "A"; it
// is written as "%2541". A backslash needs no escape here, since splitPath() cuts names at it.
std::string escapeKeyName(std::string_view s) {
  std::string out;
  for (unsigned char c : s) {
    if (c == '%' || c == '[' || c == ']' || c < 0x20 || c == 0x7F) {
      out += '%';
      out += kHexDigits[c >> 4];
      out += kHexDigits[c & 15];
    } else {
      out += static_cast<char>(c);
    }
  }
  return out;
}

// Takes either case and gives -1 for anything that is not a hex digit, which callers test before
// combining two digits.
int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  c = asciiLower(c);
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// Undoes escapeKeyName(). A '%' without two hex digits after it is kept as it stands, so "50%"
// stays "50%" while "%5b" becomes "[".
std::string unescapeKeyName(std::string_view s) {
  std::string out;
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '%' && i + 2 < s.size() && hexValue(s[i + 1]) >= 0 && hexValue(s[i + 2]) >= 0) {
      out += static_cast<char>(hexValue(s[i + 1]) * 16 + hexValue(s[i + 2]));
      i += 2;
    } else {
      out += s[i];
    }
  }
  return out;
}

// A cursor over one line of the file.
struct Reader {
  std::string_view s;
  size_t i = 0;
  void skipSpace() {
    while (i < s.size() && (s[i] == ' ' || s[i] == '\t')) ++i;
  }
  // Moves past blanks before testing, so trailing spaces or tabs on a line do not count as
  // leftover text.
  bool done() {
    skipSpace();
    return i >= s.size();
  }
  // Reads one quoted string and leaves the cursor behind the closing quote. On false, `out` and
  // the cursor may be partly advanced, so the caller has to give up on the line.
  bool quoted(std::string& out) {
    skipSpace();
    if (i >= s.size() || s[i] != '"') return false;
    ++i;
    out.clear();
    while (i < s.size() && s[i] != '"') {
      char c = s[i++];
      if (c != '\\') {
        out += c;
        continue;
      }
      if (i >= s.size()) return false;
      char e = s[i++];
      if (e == 'x') {
        if (i + 1 >= s.size() || hexValue(s[i]) < 0 || hexValue(s[i + 1]) < 0) return false;
        out += static_cast<char>(hexValue(s[i]) * 16 + hexValue(s[i + 1]));
        i += 2;
      } else {
        out += e;
      }
    }
    if (i >= s.size()) return false;
    ++i;
    return true;
  }
  // Takes the text up to the next space or tab; the result is empty at the end of the line.
  std::string word() {
    skipSpace();
    size_t b = i;
    while (i < s.size() && s[i] != ' ' && s[i] != '\t') ++i;
    return std::string(s.substr(b, i - b));
  }
  // Reads the rest of the line as bytes of exactly two digits each: "01 ab" gives two bytes, while
  // "1 ab" or "01ab" fails. An empty rest succeeds with no bytes, so empty data can be stored.
  bool hexBytes(std::string& out) {
    out.clear();
    while (!done()) {
      std::string w = word();
      if (w.size() != 2 || hexValue(w[0]) < 0 || hexValue(w[1]) < 0) return false;
      out += static_cast<char>(hexValue(w[0]) * 16 + hexValue(w[1]));
    }
    return true;
  }
};

// Lays out the low `bytes` bytes with the least significant first, whatever the host's byte order:
// 0x0102 in 4 bytes gives 02 01 00 00.
std::string littleEndian(unsigned long long v, int bytes) {
  std::string out;
  for (int k = 0; k < bytes; ++k) out += static_cast<char>((v >> (8 * k)) & 0xFF);
  return out;
}

// Starts from the last byte, the most significant, and shifts it up: 2a 00 00 00 gives 0x2a.
// Callers check for 4 or 8 bytes first, so the result fits.
unsigned long long fromLittleEndian(std::string_view d) {
  unsigned long long v = 0;
  for (size_t k = d.size(); k-- > 0;) v = (v << 8) | static_cast<unsigned char>(d[k]);
  return v;
}

// Parses the part after '=' of a value line.
bool parseData(Reader& r, Value& v) {
  std::string type = r.word();
  std::string s;
  v.data.clear();
  if (type == "sz" || type == "expand_sz") {
    v.type = type == "sz" ? REG_SZ : REG_EXPAND_SZ;
    if (!r.quoted(s)) return false;
    // The text form leaves out the terminator, so it is put back here; readableForm() strips
    // exactly this one NUL.
    v.data = s + '\0';
  } else if (type == "multi_sz") {
    v.type = REG_MULTI_SZ;
    while (!r.done()) {
      if (!r.quoted(s)) return false;
      v.data += s + '\0';
    }
    // The extra NUL that ends the list. `multi_sz "one" "two"` becomes one\0two\0\0, 9 bytes, and
    // `multi_sz` alone becomes a single NUL.
    v.data += '\0';
  } else if (type == "dword" || type == "qword") {
    v.type = type == "dword" ? REG_DWORD : REG_QWORD;
    std::string w = r.word();
    char* end = nullptr;
    // Base 0 lets a hand-written file use decimal as well as 0x notation: 42 and 0x2a mean the
    // same.
    unsigned long long n = std::strtoull(w.c_str(), &end, 0);
    if (w.empty() || *end) return false;
    v.data = littleEndian(n, type == "dword" ? 4 : 8);
  } else if (type == "binary") {
    v.type = REG_BINARY;
    if (!r.hexBytes(v.data)) return false;
  } else if (type.size() > 5 && type.compare(0, 4, "hex(") == 0 && type.back() == ')') {
    char* end = nullptr;
    // The type number is decimal and starts after the 4 characters of "hex("; parsing must stop
    // exactly at the ')'. For "hex(5)" that gives type 5.
    v.type = static_cast<DWORD>(std::strtoul(type.c_str() + 4, &end, 10));
    if (*end != ')') return false;
    if (!r.hexBytes(v.data)) return false;
  } else {
    return false;
  }
  // Leftover text fails the whole line, so a value is not taken from a line that was understood
  // only in part.
  return r.done();
}

// The fallback that can carry any type and any bytes, empty data included, which is written as the
// bare "hex(N)".
std::string hexForm(const Value& v) {
  std::string out = "hex(" + std::to_string(v.type) + ")";
  for (unsigned char c : v.data) {
    out += ' ';
    out += kHexDigits[c >> 4];
    out += kHexDigits[c & 15];
  }
  return out;
}

// Gives the friendly notation, or an empty string when the type has none or the data plainly does
// not fit it. It need not be strict, because valueLine() tests the result by parsing it again.
std::string readableForm(const Value& v) {
  const std::string& d = v.data;
  char buf[32];
  switch (v.type) {
    case REG_SZ:
    case REG_EXPAND_SZ:
      if (d.empty() || d.back() != '\0') return {};
      return std::string(v.type == REG_SZ ? "sz " : "expand_sz ") + quote(std::string_view(d).substr(0, d.size() - 1));
    case REG_MULTI_SZ: {
      std::string out = "multi_sz";
      size_t start = 0;
      // Stops before the last byte, which should be the list's closing NUL. For one\0two\0\0 the
      // strings start at 0 and 4; the next start is 8, and 8 + 1 is not below 9, so the loop ends.
      while (start + 1 < d.size()) {
        size_t nul = d.find('\0', start);
        if (nul == std::string::npos) return {};
        out += ' ' + quote(std::string_view(d).substr(start, nul - start));
        start = nul + 1;
      }
      return out;
    }
    case REG_DWORD:
      if (d.size() != 4) return {};
      std::snprintf(buf, sizeof buf, "dword 0x%08llx", fromLittleEndian(d));
      return buf;
    case REG_QWORD:
      if (d.size() != 8) return {};
      std::snprintf(buf, sizeof buf, "qword 0x%016llx", fromLittleEndian(d));
      return buf;
    case REG_BINARY: {
      std::string out = "binary";
      for (unsigned char c : d) {
        out += ' ';
        out += kHexDigits[c >> 4];
        out += kHexDigits[c & 15];
      }
      return out;
    }
    default:
      return {};
  }
}

std::string valueLine(const Value& v) {
  std::string name = v.name.empty() ? "@" : quote(v.name);
  std::string form = readableForm(v);
  if (!form.empty()) {  // keep the readable form only when it reads back exactly
    Reader r{form};
    // An example of what this catches: an empty REG_MULTI_SZ is written as "multi_sz", which would
    // read back as one NUL byte, so the hex form is used instead.
    Value back;
    if (!parseData(r, back) || back.type != v.type || back.data != v.data) form.clear();
  }
  return name + " = " + (form.empty() ? hexForm(v) : form) + "\n";
}

// Writes a key, its values and then its subkeys, each header giving the full path. Nothing is
// indented or nested, so parseHive() can place each section by its header alone.
void writeKey(std::string& out, const Key& k, const std::string& path, bool isRoot) {
  // The root exists without being written, so it gets a header only when it has values. That
  // header is "[]", whose empty path leads back to the root on reading.
  if (!isRoot || !k.values.empty()) {
    out += "\n[" + path + "]\n";
    for (const Value& v : k.values) out += valueLine(v);
  }
  for (const auto& [lower, child] : k.children)
    writeKey(out, *child, path.empty() ? escapeKeyName(child->name) : path + "\\" + escapeKeyName(child->name),
             false);
}

std::string serialize(Root root, const Key& k) {
  std::string out = std::string("# Registry root ") + kRootNames[root] + "; format described in registry.cpp.\n";
  writeKey(out, k, "", true);
  return out;
}

Path splitPath(std::string_view s) {
  Path p;
  size_t start = 0;
  while (start <= s.size()) {
    size_t sep = s.find('\\', start);
    if (sep == std::string_view::npos) sep = s.size();
    if (sep > start) p.emplace_back(s.substr(start, sep - start));
    start = sep + 1;
  }
  return p;
}

// Follows a path down from `k`; an empty path returns `k`. With `create`, missing keys along the
// way are made and both the new key and its parent get `stamp`. `created` is set to true but not
// reset, so the caller must start it at false.
Key* walk(Key* k, const Path& path, bool create, bool* created, FILETIME stamp) {
  for (const std::string& part : path) {
    Key* next = k->child(part);
    if (!next) {
      if (!create) return nullptr;
      auto fresh = std::make_unique<Key>();
      fresh->name = part;
      fresh->written = stamp;
      next = fresh.get();
      k->children[asciiLower(part)] = std::move(fresh);
      k->written = stamp;
      if (created) *created = true;
    }
    k = next;
  }
  return k;
}

// Rebuilds the tree from the text. Values go to the key of the last header, or to the root before
// the first one. Because walk() creates what is missing, a header works even if its parents have
// no line of their own.
void parseHive(const std::string& text, Key& root, FILETIME stamp) {
  root.written = stamp;
  Key* current = &root;
  size_t pos = 0;
  while (pos < text.size()) {
    size_t nl = text.find('\n', pos);
    if (nl == std::string::npos) nl = text.size();
    std::string_view line(text.data() + pos, nl - pos);
    pos = nl + 1;
    // Accepts files saved with CRLF line ends.
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    Reader r{line};
    if (r.done() || line[r.i] == '#') continue;
    if (line[r.i] == '[') {
      size_t close = line.rfind(']');
      if (close == std::string_view::npos || close < r.i) {
        // After a header that cannot be read, values are skipped until the next good one;
        // otherwise they would land in the key before it.
        current = nullptr;
        continue;
      }
      Path p;
      // Split first, unescape afterwards: an escaped character must not be taken for a separator.
      for (auto& part : splitPath(line.substr(r.i + 1, close - r.i - 1))) p.push_back(unescapeKeyName(part));
      current = walk(&root, p, true, nullptr, stamp);
      continue;
    }
    if (!current) continue;
    Value v;
    if (line[r.i] == '@') {
      ++r.i;
    } else if (!r.quoted(v.name)) {
      continue;
    }
    r.skipSpace();
    if (r.i >= line.size() || line[r.i] != '=') continue;
    ++r.i;
    if (!parseData(r, v)) continue;
    // When a name occurs twice in a key, the later line wins but stays at the first one's
    // position, so value names remain unique within a key.
    if (Value* old = current->value(v.name))
      *old = std::move(v);
    else
      current->values.push_back(std::move(v));
  }
}

// ---- hives -----------------------------------------------------------------

std::string registryFolder(bool create) {
  std::string dir = configDir(create) + "/registry";
  if (create) {
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
  }
  return dir;
}

// Worked out anew on each access, so hiveRoot() notices when the configuration folder has changed.
std::string hiveFile(Root r) { return registryFolder(false) + "/" + kRootNames[r] + ".txt"; }

FILETIME stampTime(const FileStamp& st) {
  // FILETIME counts steps of 100 ns from 1601, and Unix time starts 11644473600 seconds later. For
  // sec 0 and nsec 250 the result is 116444736000000002.
  ULONGLONG t = (static_cast<ULONGLONG>(st.sec) + 11644473600ULL) * 10000000ULL + static_cast<ULONGLONG>(st.nsec) / 100;
  return FILETIME{static_cast<DWORD>(t), static_cast<DWORD>(t >> 32)};
}

// Replaces the hive with the file's content; a file that is missing or cannot be read leaves an
// empty root. The old tree is destroyed here.
void loadHive(Hive& h, const std::string& file) {
  h.file = file;
  // Taken before the file is read. If the file changes in between, the stamp is the older one, the
  // next comparison fails and the hive is loaded again.
  h.stamp = FileStamp::of(file);
  h.root = std::make_unique<Key>();
  std::string text;
  if (h.stamp.exists && readWholeFile(file, text)) parseHive(text, *h.root, stampTime(h.stamp));
}

// The root key of a hive as the file holds it now. Caller holds g_mu.
Key& hiveRoot(Root r) {
  Hive& h = g_hives[r];
  std::string file = hiveFile(r);
  if (h.root && h.file == file) {
    FileStamp st = FileStamp::of(file);
    // An equal stamp is enough only when it counts as settled; until then the file is read again
    // on each access. For a file that does not exist, equality alone suffices.
    if (st == h.stamp && (st.settled() || !st.exists)) return *h.root;
  }
  loadHive(h, file);
  return *h.root;
}

// Runs `edit` on the freshest copy of a hive under the folder lock and writes
// the hive back when it reports a change. Caller holds g_mu.
template <class Edit>
LSTATUS mutate(Root r, Edit edit) {
  std::string folder = registryFolder(true);
  // Taken before the hive is checked and held until the new file is in place. Reading first and
  // locking later could overwrite a change that another holder of the lock wrote in between.
  FolderLock lock(folder);
  Hive& h = g_hives[r];
  // The copy in hand is the file's unless the file changed since it was read.
  hiveRoot(r);
  bool changed = false;
  // `edit` must set `changed` for whatever it wants kept. Without it no file is written, whatever
  // status is returned.
  LSTATUS st = edit(*h.root, changed);
  if (changed) {
    if (!replaceFileAtomically(h.file, serialize(r, *h.root))) {
      // errno is turned into a status before the reload, whose own file access could overwrite it.
      LSTATUS err = static_cast<LSTATUS>(errorFromErrno(errno));
      loadHive(h, h.file);  // drop the change that did not reach the file
      return err;
    }
    // Record the stamp of the file just written, so this change is not mistaken for one made by
    // somebody else.
    h.stamp = FileStamp::of(h.file);
  }
  return st;
}

// ---- handles ---------------------------------------------------------------

struct Target {
  Root root = kMachine;
  Path path;
  REGSAM sam = KEY_ALL_ACCESS;
  bool predefined = true;  // a root handle: its key always exists
};

// Turns a handle into root, path and access rights, for the predefined handles as well as for
// opened ones. False means the handle is unknown. Caller holds g_mu, which guards g_open.
bool resolve(HKEY h, Target& t) {
  if (h == HKEY_CLASSES_ROOT) {
    // HKEY_CLASSES_ROOT is a view of Software\Classes under the machine root, so both ways in
    // reach the same keys and the same file.
    t = Target{kMachine, {"Software", "Classes"}, KEY_ALL_ACCESS, true};
  } else if (h == HKEY_LOCAL_MACHINE) {
    t = Target{kMachine, {}, KEY_ALL_ACCESS, true};
  } else if (h == HKEY_CURRENT_USER) {
    t = Target{kUser, {}, KEY_ALL_ACCESS, true};
  } else if (h == HKEY_USERS) {
    t = Target{kUsers, {}, KEY_ALL_ACCESS, true};
  } else if (h == HKEY_CURRENT_CONFIG) {
    t = Target{kConfig, {}, KEY_ALL_ACCESS, true};
  } else {
    auto* k = reinterpret_cast<OpenKey*>(h);
    if (!g_open.count(k)) return false;
    t = Target{k->root, k->path, k->sam, false};
  }
  return true;
}

// The key a handle stands for, inside `root`; null when an opened key was
// deleted. A root handle's key is made when missing and `create` is set.
Key* baseKey(Key& root, const Target& t, bool create) {
  Key* k = walk(&root, t.path, create && t.predefined, nullptr, nowFileTime());
  return k;
}

// MAXIMUM_ALLOWED carries none of the bits writable() looks for, so it is stored as full access.
// The handle belongs to the caller until RegCloseKey() frees it.
HKEY newHandle(const Target& t, const Path& path, REGSAM sam) {
  auto* k = new OpenKey{t.root, path, sam == MAXIMUM_ALLOWED ? static_cast<REGSAM>(KEY_ALL_ACCESS) : sam};
  g_open.insert(k);
  return reinterpret_cast<HKEY>(k);
}

Path joined(const Path& base, const char* sub) {
  Path p = base;
  if (sub)
    for (auto& part : splitPath(sub)) p.push_back(part);
  return p;
}

// Asked before values are set or deleted. Predefined handles pass because resolve() gives them
// KEY_ALL_ACCESS.
bool writable(const Target& t) { return (t.sam & (KEY_SET_VALUE | GENERIC_WRITE | GENERIC_ALL)) != 0; }

// Follows the registry's size protocol: a null `out` just asks for the size, and a buffer that is
// too small gets ERROR_MORE_DATA with the needed size in `*cb`. With 6 bytes stored and `*cb` at
// 4, nothing is copied and `*cb` becomes 6.
LSTATUS copyData(const std::string& data, LPBYTE out, LPDWORD cb) {
  if (!cb) return out ? ERROR_INVALID_PARAMETER : ERROR_SUCCESS;
  DWORD need = static_cast<DWORD>(data.size());
  if (out && *cb < need) {
    *cb = need;
    return ERROR_MORE_DATA;
  }
  if (out) std::memcpy(out, data.data(), need);
  *cb = need;
  return ERROR_SUCCESS;
}

// Copies a name for the enumerations: `*cch` holds the buffer size in
// characters on entry and the name's length on success.
LSTATUS copyName(const std::string& name, LPSTR out, LPDWORD cch) {
  if (!out || !cch) return ERROR_INVALID_PARAMETER;
  // The buffer needs room for the NUL as well: a 5-character name needs 6 and reports 5. When it
  // is too small `*cch` is left as it was, unlike the size in copyData().
  if (*cch <= name.size()) return ERROR_MORE_DATA;
  std::memcpy(out, name.c_str(), name.size() + 1);
  *cch = static_cast<DWORD>(name.size());
  return ERROR_SUCCESS;
}

bool isStringType(DWORD type) { return type == REG_SZ || type == REG_EXPAND_SZ || type == REG_MULTI_SZ; }

}  // namespace

// Creates or opens a key with all missing keys on the way. The class, options and security
// attributes are ignored. The handle is made after the hive has been written, so a failed write
// leaves `*phkResult` null.
extern "C" LSTATUS WINAPI RegCreateKeyExA(HKEY hKey, LPCSTR lpSubKey, DWORD, LPSTR, DWORD, REGSAM samDesired,
                                          const LPSECURITY_ATTRIBUTES, PHKEY phkResult, LPDWORD lpdwDisposition) {
  if (!phkResult) return ERROR_INVALID_PARAMETER;
  *phkResult = nullptr;
  std::lock_guard<std::recursive_mutex> lock(g_mu);
  Target t;
  if (!resolve(hKey, t)) return ERROR_INVALID_HANDLE;
  Path base = t.path;
  Path full = joined(t.path, lpSubKey);
  bool created = false;
  LSTATUS st = mutate(t.root, [&](Key& root, bool& changed) -> LSTATUS {
    Key* b = baseKey(root, t, true);
    if (!b) return ERROR_KEY_DELETED;
    // The part of the path below the handle's key. With a handle to Software\Nyx and the subkey
    // Viewer\Recent this is Viewer, Recent.
    Path rest(full.begin() + static_cast<long>(base.size()), full.end());
    walk(b, rest, true, &created, nowFileTime());
    // Opening a key that is already there leaves the file untouched.
    changed = created;
    return ERROR_SUCCESS;
  });
  if (st != ERROR_SUCCESS) return st;
  if (lpdwDisposition) *lpdwDisposition = created ? REG_CREATED_NEW_KEY : REG_OPENED_EXISTING_KEY;
  *phkResult = newHandle(t, full, samDesired);
  return ERROR_SUCCESS;
}

extern "C" LSTATUS WINAPI RegCreateKeyExW(HKEY hKey, LPCWSTR lpSubKey, DWORD Reserved, LPWSTR, DWORD dwOptions,
                                          REGSAM samDesired, const LPSECURITY_ATTRIBUTES sa, PHKEY phkResult,
                                          LPDWORD lpdwDisposition) {
  OptUtf8 sub(lpSubKey);
  return RegCreateKeyExA(hKey, sub.get(), Reserved, nullptr, dwOptions, samDesired, sa, phkResult, lpdwDisposition);
}

extern "C" LSTATUS WINAPI RegCreateKeyA(HKEY hKey, LPCSTR lpSubKey, PHKEY phkResult) {
  return RegCreateKeyExA(hKey, lpSubKey, 0, nullptr, 0, MAXIMUM_ALLOWED, nullptr, phkResult, nullptr);
}

extern "C" LSTATUS WINAPI RegOpenKeyExA(HKEY hKey, LPCSTR lpSubKey, DWORD, REGSAM samDesired, PHKEY phkResult) {
  if (!phkResult) return ERROR_INVALID_PARAMETER;
  *phkResult = nullptr;
  std::lock_guard<std::recursive_mutex> lock(g_mu);
  Target t;
  if (!resolve(hKey, t)) return ERROR_INVALID_HANDLE;
  Key& root = hiveRoot(t.root);
  // Checked before the subkey, so a handle whose own key was deleted is told apart from a subkey
  // that does not exist.
  if (!t.predefined && !baseKey(root, t, false)) return ERROR_KEY_DELETED;
  Path full = joined(t.path, lpSubKey);
  if (!walk(&root, full, false, nullptr, {})) return ERROR_FILE_NOT_FOUND;
  *phkResult = newHandle(t, full, samDesired);
  return ERROR_SUCCESS;
}

extern "C" LSTATUS WINAPI RegOpenKeyExW(HKEY hKey, LPCWSTR lpSubKey, DWORD ulOptions, REGSAM samDesired,
                                        PHKEY phkResult) {
  OptUtf8 sub(lpSubKey);
  return RegOpenKeyExA(hKey, sub.get(), ulOptions, samDesired, phkResult);
}

extern "C" LSTATUS WINAPI RegOpenKeyA(HKEY hKey, LPCSTR lpSubKey, PHKEY phkResult) {
  return RegOpenKeyExA(hKey, lpSubKey, 0, MAXIMUM_ALLOWED, phkResult);
}

extern "C" LSTATUS WINAPI RegCloseKey(HKEY hKey) {
  std::lock_guard<std::recursive_mutex> lock(g_mu);
  Target t;
  if (!resolve(hKey, t)) return ERROR_INVALID_HANDLE;
  auto* k = reinterpret_cast<OpenKey*>(hKey);
  // A predefined handle is not in g_open, so closing one does nothing and still succeeds.
  if (g_open.erase(k)) delete k;
  return ERROR_SUCCESS;
}

extern "C" LSTATUS WINAPI RegFlushKey(HKEY hKey) {
  std::lock_guard<std::recursive_mutex> lock(g_mu);
  Target t;
  return resolve(hKey, t) ? ERROR_SUCCESS : ERROR_INVALID_HANDLE;  // every change is already written
}

namespace {

// Shared by the functions that set values; `data` is already in stored form, strings as UTF-8. A
// null `name` means the default value, and a missing subkey is created along the way.
LSTATUS setValue(HKEY hKey, const char* sub, const char* name, DWORD type, std::string data) {
  std::lock_guard<std::recursive_mutex> lock(g_mu);
  Target t;
  if (!resolve(hKey, t)) return ERROR_INVALID_HANDLE;
  if (!writable(t)) return ERROR_ACCESS_DENIED;
  Path full = joined(t.path, sub);
  std::string n = name ? name : "";
  return mutate(t.root, [&](Key& root, bool& changed) -> LSTATUS {
    // An opened key that was deleted must be caught here, because the creating walk() below starts
    // at the root and would quietly bring it back.
    if (!baseKey(root, t, true)) return ERROR_KEY_DELETED;
    FILETIME now = nowFileTime();
    Key* k = walk(&root, full, true, nullptr, now);
    if (Value* v = k->value(n)) {
      // Writing what is there already leaves the file alone.
      if (v->type == type && v->data == data) return ERROR_SUCCESS;
      v->type = type;
      v->data = std::move(data);
    } else {
      k->values.push_back(Value{n, type, std::move(data)});
    }
    k->written = now;
    changed = true;
    return ERROR_SUCCESS;
  });
}

// Finds a value for reading; null with `err` set when there is none.
const Value* findValue(HKEY hKey, const char* sub, const char* name, LSTATUS& err, bool* keyFound = nullptr) {
  // Caller holds g_mu and keeps it while using the result, which points into the hive. `keyFound`
  // is not written when the handle itself is bad, so the caller must preset it.
  Target t;
  if (!resolve(hKey, t)) {
    err = ERROR_INVALID_HANDLE;
    return nullptr;
  }
  Key& root = hiveRoot(t.root);
  if (!t.predefined && !baseKey(root, t, false)) {
    err = ERROR_KEY_DELETED;
    return nullptr;
  }
  Key* k = walk(&root, joined(t.path, sub), false, nullptr, {});
  if (keyFound) *keyFound = k != nullptr;
  const Value* v = k ? k->value(name ? name : "") : nullptr;
  err = v ? ERROR_SUCCESS : ERROR_FILE_NOT_FOUND;
  return v;
}

// A key to read from; null with `err` set when it is gone.
Key* readKey(HKEY hKey, LSTATUS& err) {
  Target t;
  if (!resolve(hKey, t)) {
    err = ERROR_INVALID_HANDLE;
    return nullptr;
  }
  Key* k = baseKey(hiveRoot(t.root), t, false);
  if (!k && t.predefined) {
    // Shared by all such reads, so callers must not change the key they get. It makes a missing
    // Software\Classes look like a key with no subkeys and no values.
    static Key empty;  // a root handle whose key is not made yet
    k = &empty;
  }
  err = k ? ERROR_SUCCESS : ERROR_KEY_DELETED;
  return k;
}

}  // namespace

extern "C" LSTATUS WINAPI RegSetValueExA(HKEY hKey, LPCSTR lpValueName, DWORD, DWORD dwType, const BYTE* lpData,
                                         DWORD cbData) {
  if (!lpData && cbData) return ERROR_NOACCESS;
  return setValue(hKey, nullptr, lpValueName, dwType,
                  std::string(reinterpret_cast<const char*>(lpData), lpData ? cbData : 0));
}

extern "C" LSTATUS WINAPI RegSetValueExW(HKEY hKey, LPCWSTR lpValueName, DWORD, DWORD dwType, const BYTE* lpData,
                                         DWORD cbData) {
  if (!lpData && cbData) return ERROR_NOACCESS;
  OptUtf8 name(lpValueName);
  std::string data(reinterpret_cast<const char*>(lpData), lpData ? cbData : 0);
  // Wide strings are stored as UTF-8, so both the A and W functions see the same text. Other types
  // keep their bytes as given.
  if (isStringType(dwType)) {
    // An odd last byte is dropped: 5 bytes make 2 units. Copying rather than casting avoids
    // relying on the alignment of the caller's buffer.
    std::u16string units(data.size() / 2, u'\0');
    std::memcpy(units.data(), data.data(), units.size() * 2);
    data = utf16ToUtf8(units);
  }
  return setValue(hKey, nullptr, name.get(), dwType, std::move(data));
}

extern "C" LSTATUS WINAPI RegSetValueA(HKEY hKey, LPCSTR lpSubKey, DWORD dwType, LPCSTR lpData, DWORD) {
  if (dwType != REG_SZ || !lpData) return ERROR_INVALID_PARAMETER;
  // The length comes from the string itself, terminator included; the size argument is ignored.
  return setValue(hKey, lpSubKey, nullptr, REG_SZ, std::string(lpData, std::strlen(lpData) + 1));
}

extern "C" LSTATUS WINAPI RegQueryValueExA(HKEY hKey, LPCSTR lpValueName, LPDWORD, LPDWORD lpType, LPBYTE lpData,
                                           LPDWORD lpcbData) {
  if (lpData && !lpcbData) return ERROR_INVALID_PARAMETER;
  std::lock_guard<std::recursive_mutex> lock(g_mu);
  LSTATUS err;
  const Value* v = findValue(hKey, nullptr, lpValueName, err);
  if (!v) return err;
  // Set before the data is copied, so the caller learns the type even when the buffer is too small
  // or just the size was asked for.
  if (lpType) *lpType = v->type;
  return copyData(v->data, lpData, lpcbData);
}

extern "C" LSTATUS WINAPI RegQueryValueExW(HKEY hKey, LPCWSTR lpValueName, LPDWORD, LPDWORD lpType, LPBYTE lpData,
                                           LPDWORD lpcbData) {
  if (lpData && !lpcbData) return ERROR_INVALID_PARAMETER;
  OptUtf8 name(lpValueName);
  std::lock_guard<std::recursive_mutex> lock(g_mu);
  LSTATUS err;
  const Value* v = findValue(hKey, nullptr, name.get(), err);
  if (!v) return err;
  if (lpType) *lpType = v->type;
  if (!isStringType(v->type)) return copyData(v->data, lpData, lpcbData);
  std::u16string units = utf8ToUtf16(v->data);
  // Sizes are bytes of UTF-16, not of the stored form: "hi" with its NUL takes 3 bytes in the hive
  // and is reported as 6.
  return copyData(std::string(reinterpret_cast<const char*>(units.data()), units.size() * 2), lpData, lpcbData);
}

extern "C" LSTATUS WINAPI RegQueryValueA(HKEY hKey, LPCSTR lpSubKey, LPSTR lpData, PLONG lpcbData) {
  if (lpData && !lpcbData) return ERROR_INVALID_PARAMETER;
  std::lock_guard<std::recursive_mutex> lock(g_mu);
  LSTATUS err;
  bool keyFound = false;
  const Value* v = findValue(hKey, lpSubKey, nullptr, err, &keyFound);
  // Separates a bad handle or a missing key, which are errors, from a key that merely lacks a
  // default value.
  if (!keyFound) return err == ERROR_SUCCESS ? ERROR_FILE_NOT_FOUND : err;
  // A key without a default value reads as an empty string.
  std::string data = v ? v->data : std::string(1, '\0');
  if (!lpcbData) return ERROR_SUCCESS;
  // The size is a signed LONG here; a negative one is treated as 0, so it cannot turn into a huge
  // unsigned size.
  DWORD cb = static_cast<DWORD>(*lpcbData < 0 ? 0 : *lpcbData);
  LSTATUS st = copyData(data, reinterpret_cast<LPBYTE>(lpData), &cb);
  *lpcbData = static_cast<LONG>(cb);
  return st;
}

extern "C" LSTATUS WINAPI RegDeleteValueA(HKEY hKey, LPCSTR lpValueName) {
  std::lock_guard<std::recursive_mutex> lock(g_mu);
  Target t;
  if (!resolve(hKey, t)) return ERROR_INVALID_HANDLE;
  if (!writable(t)) return ERROR_ACCESS_DENIED;
  std::string n = lpValueName ? lpValueName : "";
  return mutate(t.root, [&](Key& root, bool& changed) -> LSTATUS {
    Key* k = baseKey(root, t, false);
    // A predefined handle cannot have been deleted, so its missing key just means that the value
    // is not there.
    if (!k) return t.predefined ? ERROR_FILE_NOT_FOUND : ERROR_KEY_DELETED;
    for (auto it = k->values.begin(); it != k->values.end(); ++it) {
      if (iequals(it->name, n)) {
        // Erasing moves later values down by one, so the indexes RegEnumValueA() uses shift as
        // well.
        k->values.erase(it);
        k->written = nowFileTime();
        changed = true;
        return ERROR_SUCCESS;
      }
    }
    return ERROR_FILE_NOT_FOUND;
  });
}

extern "C" LSTATUS WINAPI RegDeleteValueW(HKEY hKey, LPCWSTR lpValueName) {
  OptUtf8 name(lpValueName);
  return RegDeleteValueA(hKey, name.get());
}

// Deletes a single key without subkeys. An empty subkey name means the handle's own key. Handles
// still open on a deleted key stay valid to close, but reads through them report
// ERROR_KEY_DELETED.
extern "C" LSTATUS WINAPI RegDeleteKeyA(HKEY hKey, LPCSTR lpSubKey) {
  if (!lpSubKey) return ERROR_INVALID_PARAMETER;
  std::lock_guard<std::recursive_mutex> lock(g_mu);
  Target t;
  if (!resolve(hKey, t)) return ERROR_INVALID_HANDLE;
  Path full = joined(t.path, lpSubKey);
  if (full.empty()) return ERROR_ACCESS_DENIED;  // a root key
  return mutate(t.root, [&](Key& root, bool& changed) -> LSTATUS {
    if (!t.predefined && !baseKey(root, t, false)) return ERROR_KEY_DELETED;
    Key* parent = walk(&root, Path(full.begin(), full.end() - 1), false, nullptr, {});
    Key* k = parent ? parent->child(full.back()) : nullptr;
    if (!k) return ERROR_FILE_NOT_FOUND;
    // Keys with subkeys are refused; the caller has to delete from the bottom up.
    if (!k->children.empty()) return ERROR_ACCESS_DENIED;
    parent->children.erase(asciiLower(full.back()));
    parent->written = nowFileTime();
    changed = true;
    return ERROR_SUCCESS;
  });
}

extern "C" LSTATUS WINAPI RegDeleteKeyW(HKEY hKey, LPCWSTR lpSubKey) {
  OptUtf8 sub(lpSubKey);
  return RegDeleteKeyA(hKey, sub.get());
}

extern "C" LSTATUS WINAPI RegEnumKeyExA(HKEY hKey, DWORD dwIndex, LPSTR lpName, LPDWORD lpcchName, LPDWORD,
                                        LPSTR lpClass, LPDWORD lpcchClass, PFILETIME lpftLastWriteTime) {
  std::lock_guard<std::recursive_mutex> lock(g_mu);
  LSTATUS err;
  Key* k = readKey(hKey, err);
  if (!k) return err;
  if (dwIndex >= k->children.size()) return ERROR_NO_MORE_ITEMS;
  // The index counts in order of lower-cased names and is not tied to a key: after key 0 is
  // deleted, the former key 1 answers to index 0.
  auto it = k->children.begin();
  std::advance(it, dwIndex);
  LSTATUS st = copyName(it->second->name, lpName, lpcchName);
  if (st != ERROR_SUCCESS) return st;
  // Classes are not stored, so they are reported as empty.
  if (lpClass && lpcchClass && *lpcchClass) *lpClass = 0;
  if (lpcchClass) *lpcchClass = 0;
  if (lpftLastWriteTime) *lpftLastWriteTime = it->second->written;
  return ERROR_SUCCESS;
}

extern "C" LSTATUS WINAPI RegEnumKeyA(HKEY hKey, DWORD dwIndex, LPSTR lpName, DWORD cchName) {
  // `cchName` is this function's own copy, so the length written back does not reach the caller.
  return RegEnumKeyExA(hKey, dwIndex, lpName, &cchName, nullptr, nullptr, nullptr, nullptr);
}

extern "C" LSTATUS WINAPI RegEnumValueA(HKEY hKey, DWORD dwIndex, LPSTR lpValueName, LPDWORD lpcchValueName,
                                        LPDWORD, LPDWORD lpType, LPBYTE lpData, LPDWORD lpcbData) {
  if (lpData && !lpcbData) return ERROR_INVALID_PARAMETER;
  std::lock_guard<std::recursive_mutex> lock(g_mu);
  LSTATUS err;
  Key* k = readKey(hKey, err);
  if (!k) return err;
  if (dwIndex >= k->values.size()) return ERROR_NO_MORE_ITEMS;
  const Value& v = k->values[dwIndex];
  LSTATUS st = copyName(v.name, lpValueName, lpcchValueName);
  if (st != ERROR_SUCCESS) return st;
  if (lpType) *lpType = v.type;
  return copyData(v.data, lpData, lpcbData);
}

// Name lengths are counted in bytes without the terminator, so a caller must add 1 before passing
// them to the enumerations. Data sizes are those stored and include any terminators.
extern "C" LSTATUS WINAPI RegQueryInfoKeyA(HKEY hKey, LPSTR lpClass, LPDWORD lpcchClass, LPDWORD,
                                           LPDWORD lpcSubKeys, LPDWORD lpcbMaxSubKeyLen, LPDWORD lpcbMaxClassLen,
                                           LPDWORD lpcValues, LPDWORD lpcbMaxValueNameLen, LPDWORD lpcbMaxValueLen,
                                           LPDWORD lpcbSecurityDescriptor, PFILETIME lpftLastWriteTime) {
  std::lock_guard<std::recursive_mutex> lock(g_mu);
  LSTATUS err;
  Key* k = readKey(hKey, err);
  if (!k) return err;
  DWORD maxKey = 0, maxName = 0, maxData = 0;
  for (const auto& [lower, child] : k->children) maxKey = std::max<DWORD>(maxKey, static_cast<DWORD>(child->name.size()));
  for (const Value& v : k->values) {
    maxName = std::max<DWORD>(maxName, static_cast<DWORD>(v.name.size()));
    maxData = std::max<DWORD>(maxData, static_cast<DWORD>(v.data.size()));
  }
  if (lpClass && lpcchClass && *lpcchClass) *lpClass = 0;
  if (lpcchClass) *lpcchClass = 0;
  if (lpcSubKeys) *lpcSubKeys = static_cast<DWORD>(k->children.size());
  if (lpcbMaxSubKeyLen) *lpcbMaxSubKeyLen = maxKey;
  if (lpcbMaxClassLen) *lpcbMaxClassLen = 0;
  if (lpcValues) *lpcValues = static_cast<DWORD>(k->values.size());
  if (lpcbMaxValueNameLen) *lpcbMaxValueNameLen = maxName;
  if (lpcbMaxValueLen) *lpcbMaxValueLen = maxData;
  if (lpcbSecurityDescriptor) *lpcbSecurityDescriptor = 0;
  if (lpftLastWriteTime) *lpftLastWriteTime = k->written;
  return ERROR_SUCCESS;
}

void NyxTest_ReloadRegistry() {
  std::lock_guard<std::recursive_mutex> lock(g_mu);
  // Hives without a root are loaded from their files on the next access. Open handles survive,
  // because they hold paths and not pointers into the trees.
  for (Hive& h : g_hives) h = Hive{};
}
