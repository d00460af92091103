// Pack-and-go packages: the package archive (entries, attributes, ciphers,
// expiry, password verifier), its safe extraction, markup tickets, and the
// package logic class the viewer's manager derives from.
#pragma once

#include <cstdint>
#include <ctime>
#include <functional>
#include <list>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace bundle {

// Stream ciphers of enciphered entries.
enum Cipher : int { kCipherNone = 0, kCipherRC4 = 1, kCipher3DES = 2 };

using Attributes = std::vector<std::pair<std::string, std::string>>;

// One entry as the manifest lists it.
struct Entry {
  std::string name;  // entry name, also the archive member's name
  std::string file;  // base file name the entry is extracted under
  bool base = false; // the package's base document
  int kind = 0;      // 4 markup, 5 resource, 0 other
  int subCode = 0;
  std::string reference;  // UTF-8 of the name the document refers to
  std::string nonce;      // hex; per-entry key material when enciphered
  uint64_t size = 0;      // plain size
  Attributes attributes;
};

struct Manifest {
  int cipher = kCipherNone;  // kCipherNone when the package has no password
  bool hasExpiry = false;
  int64_t expiryTime = 0;    // seconds since 1970
  std::string salt;          // hex
  std::string verifier;      // hex; empty without a password
  int iterations = 0;
  Attributes attributes;
  std::vector<Entry> entries;
  const Entry* Find(const std::string& name) const;
  const Entry* Base() const;
};

// A package written beside its target: the archive grows in a temporary
// file of the target's folder and replaces the target only on Commit, so a
// failed or abandoned package leaves an existing target untouched and no
// temporary file behind.
class Writer {
 public:
  Writer() = default;
  ~Writer();
  Writer(const Writer&) = delete;
  Writer& operator=(const Writer&) = delete;

  // False with a reason when the temporary file cannot be made.
  bool Open(const std::string& target, std::string* error = nullptr);
  // An empty password writes plain entries; otherwise entries are enciphered
  // with the cipher (kCipherNone then means the default, RC4).
  void SetPassword(const std::string& password, int cipher);
  void SetExpiry(bool hasExpiry, int64_t expiryTime);
  void SetAttribute(const std::string& name, const std::string& value);
  // Attributes of an entry already added or still to come.
  void SetEntryAttribute(const std::string& entry, const std::string& name, const std::string& value);
  void SetBaseDocument(const std::string& entry);
  // A unique, safe entry name for a wished one: the base name of any path
  // it holds, unsafe characters replaced, "(2)", "(3)"... before the
  // extension when the name is taken.
  std::string ResolveName(const std::string& wished) const;
  // Stores a local file under the entry name (made safe and unique first;
  // the name used is returned in *stored). False when the file cannot be
  // read or written.
  bool AddFile(const std::string& localPath, const std::string& entryName, int kind = 0, int subCode = 0,
               const std::string& reference = {}, std::string* stored = nullptr);
  bool HasEntry(const std::string& name) const;
  int EntryCount() const { return (int)m_manifest.entries.size(); }
  // Writes the manifest, closes the archive and renames it over the target.
  bool Commit(std::string* error = nullptr);
  // Drops the temporary file; the target stays as it was.
  void Abort();
  const std::string& TemporaryPath() const { return m_temp; }

 private:
  bool WriteMember(const std::string& name, const std::vector<unsigned char>& data, bool compress);
  void* m_zip = nullptr;
  std::string m_target, m_temp;
  std::string m_password;
  std::vector<unsigned char> m_key;  // entry key material (password only)
  Manifest m_manifest;
};

// Reads the manifest of a package; false with a reason when the file is no
// package.
bool ReadManifest(const std::string& package, Manifest& manifest, std::string* error = nullptr);
// Whether the password opens the package (always true without one).
bool CheckPassword(const Manifest& manifest, const std::string& password);

// Extraction into a new private folder (mode 0700) under the temporary
// folder. Every archive member and every manifest name is checked first:
// a name leaving the folder ("..", absolute or drive paths, backslashes)
// refuses the whole package before anything is written. A wrong password,
// an expired package and damaged data are refused with a reason; on every
// refusal the folder is removed again.
//
// An open extracts what it needs of the manifest's entries: the base
// document, its resources and its markups; the others stay in the package
// (listed as pending) until ExtractEntry asks for one. Each is streamed to its file (no
// entry is ever held whole), within bounds that keep a small package from
// filling the disk: the bytes of all entries together, their number, and
// how many times its stored size an entry larger than 1 MiB may grow to. A
// package whose directory goes beyond one is refused, with the reason,
// before anything is written; an entry that grows past what the directory
// claims for it refuses the package as damaged.
struct ExtractLimits {
  uint64_t maxTotalBytes = 1ull << 30;  // 1 GiB
  uint32_t maxEntries = 1000;
  uint32_t maxRatio = 200;
};
struct Extracted {
  std::string folder;    // the private folder
  std::string baseFile;  // the extracted base document (empty when none)
  Manifest manifest;
  std::vector<std::string> pending;  // entries left in the package
};
bool Extract(const std::string& package, const std::string& password, Extracted& out, std::string* error = nullptr,
             int64_t now = 0 /* 0: the clock */, const ExtractLimits& limits = ExtractLimits{});
// Extracts an entry left in the package into the extraction's folder, the
// package checked again as Extract checks it; the file's path, or empty
// with a reason. An entry already extracted gives its path.
std::string ExtractEntry(const std::string& package, const std::string& password, Extracted& into,
                         const std::string& entry, std::string* error = nullptr, int64_t now = 0,
                         const ExtractLimits& limits = ExtractLimits{});
// Removes an extraction folder and what it holds.
void RemoveFolder(const std::string& folder);

// Whether a name may be written inside an extraction folder.
bool IsSafeName(const std::string& name);
// The base name of a path given with either separator.
std::string BaseName(const std::string& path);
// UTF-16 and UTF-8 texts of names.
std::string Utf8(const std::u16string& text);
std::u16string Utf16(const std::string& text);

// Markup tickets: a salted PBKDF2-HMAC-SHA256 verifier of a password
// ("pbkdf2-sha256$<iterations>$<salt>$<hash>"), and the ticket of a markup
// without password.
std::string MakeTicket(const std::string& password);
std::string TrivialTicket();
bool VerifyTicket(const std::string& ticket, const std::string& password);

}  // namespace bundle

// The package library's logic: writing a package from a creation record.
class CPacknGoHelper;

class CPackNGoLogic {
 public:
  struct CPNGFileInfo {
    CPNGFileInfo() = default;
    CPNGFileInfo(int kind, int subCode) : kind(kind), subCode(subCode) {}
    std::string path;
    int kind = 0;      // 4 markup, 5 resource
    int subCode = 0;   // 100 markup; resource type code 0..4
    std::string password;
    std::string unused;
    std::u16string referenceName;
  };
  struct CPNGCreateInfo {
    std::string packagePath;
    std::string documentPath;
    std::string unused1;
    std::string metafilePath;
    std::string renditionPath;
    std::string unused2;
    std::list<CPNGFileInfo> files;
    std::string password;
    int64_t expiryTime = 0;
    bool hasExpiry = false;
    bool unusedFlag = false;
    int streamCipher = 0;
    int entryCount = 0;    // filled on success: entries written
    int packageBytes = 0;  // filled on success: size of the package, saturated
    bool metafileReplacesDocument = false;
  };

  virtual ~CPackNGoLogic() = default;
  // Writes the package: above 0 success, 0 failure, -1 cancelled. The file
  // appears at packagePath only on success; an existing one survives
  // failure and cancel. IsCancelled is asked before every entry.
  virtual int CreatePacknGoFile(CPNGCreateInfo& info);
  virtual std::string GetTempFolder();
  virtual bool AddMarkupFileSAV(CPacknGoHelper&, const CPNGFileInfo&, std::map<std::string, std::string>*) {
    return true;
  }
  virtual bool AddMarkupFileMAV(CPacknGoHelper&, const CPNGFileInfo&,
                                std::map<std::string, std::list<std::string>>*) {
    return true;
  }
  virtual int IsCancelled() { return 0; }
  // The reason of the last failure, for the caller's trace.
  const std::string& GetLastError() const { return m_lastError; }

 protected:
  virtual bool _addMarkupFile(CPacknGoHelper&, const CPNGFileInfo&) { return true; }
  std::string m_lastError;
};

// Whether the file is a package this library opens.
bool IsValidPacknGoFile(const char* path);
