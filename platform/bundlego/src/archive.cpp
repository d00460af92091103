// The package archive on minizip: writing beside the target, reading the
// manifest, checking names and extracting into a private folder.
#include <bundlego.h>
#include <fcntl.h>
#include <minizip/unzip.h>
#include <minizip/zip.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>

#include "crypto.h"
#include "manifest.h"

namespace fs = std::filesystem;

namespace bundle {

namespace {

// 2147483648 bytes. AddFile applies it to the plain file, and WriteEntry allows the stored member
// 16 bytes more.
constexpr uint64_t kMaxMember = 1ull << 31;  // no entry of a package is larger

void SetError(std::string* error, const std::string& text) {
  if (error) *error = text;
}

bool ReadFile(const std::string& path, crypto::Bytes& data) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  data.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return !in.bad();
}

std::string TempRoot() {
  const char* env = std::getenv("TMPDIR");
  // An unset or empty TMPDIR gives "/tmp". Trailing slashes go, so "/var/tmp//" becomes "/var/tmp"
  // and Extract can append its own separator; a lone "/" is kept.
  std::string root = env && *env ? env : "/tmp";
  while (root.size() > 1 && root.back() == '/') root.pop_back();
  return root;
}

// The key material of a password: 32 bytes of package key, then 32 of verifier.
crypto::Bytes KeyMaterial(const std::string& password, const std::string& saltHex, int iterations) {
  crypto::Bytes salt;
  // A salt that is not hex or a refused iteration count gives an empty result, so code that works
  // from a read manifest has to check for 64 bytes before splitting it.
  if (!crypto::FromHex(saltHex, salt) || !crypto::IterationsAllowed(iterations)) return {};
  return crypto::Derive(password, salt, iterations, 64);
}

// Streams the member the archive is positioned on to `take`, piece by
// piece: at most `limit` bytes and never more than its directory entry
// claims; false when it is damaged, larger, or `take` refuses a piece.
bool StreamCurrent(unzFile zip, uint64_t limit, const std::function<bool(const unsigned char*, size_t)>& take) {
  unz_file_info64 info{};
  if (unzGetCurrentFileInfo64(zip, &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK) return false;
  // The claimed size is tested before anything is decompressed, so an oversized member costs no
  // work.
  if (info.uncompressed_size > limit) return false;
  if (unzOpenCurrentFile(zip) != UNZ_OK) return false;
  std::vector<unsigned char> buffer(65536);
  uint64_t done = 0;
  int n;
  bool ok = true;
  while ((n = unzReadCurrentFile(zip, buffer.data(), unsigned(buffer.size()))) > 0) {
    done += uint64_t(n);
    // The running total is checked before the piece is handed on, so data beyond the directory's
    // claim never reaches the receiver.
    if (done > info.uncompressed_size || !take(buffer.data(), size_t(n))) {
      ok = false;
      break;
    }
  }
  if (n < 0) ok = false;
  // A member whose data fails its check value is damaged.
  if (unzCloseCurrentFile(zip) != UNZ_OK) ok = false;
  // A member that ends early is refused too: the byte count has to match the claim exactly.
  return ok && done == info.uncompressed_size;
}

bool ReadMember(unzFile zip, const std::string& name, crypto::Bytes& data, uint64_t limit) {
  if (unzLocateFile(zip, name.c_str(), 1) != UNZ_OK) return false;
  data.clear();
  // The receiver accepts every piece, so the limit is what bounds the memory used. After a failure
  // data may hold part of the member.
  return StreamCurrent(zip, limit, [&](const unsigned char* piece, size_t size) {
    data.insert(data.end(), piece, piece + size);
    return true;
  });
}

// Writes all of `size` bytes to the descriptor.
bool WriteAll(int fd, const unsigned char* data, size_t size) {
  while (size > 0) {
    const ssize_t n = ::write(fd, data, size);
    // A write interrupted by a signal before any byte was taken is simply repeated.
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    // The system may take fewer bytes than asked, so the loop goes on with the rest.
    data += n, size -= size_t(n);
  }
  return true;
}

// Rounds up: 1 byte reads as "1 MB" and 1048577 bytes as "2 MB".
std::string Megabytes(uint64_t bytes) { return std::to_string((bytes + (1u << 20) - 1) >> 20) + " MB"; }

// The reason a package's directory goes beyond the limits, or empty.
std::string BeyondLimits(unzFile zip, const Manifest& manifest, const ExtractLimits& limits) {
  if (manifest.entries.size() > limits.maxEntries)
    return "holds " + std::to_string(manifest.entries.size()) + " entries; a package may hold at most " +
           std::to_string(limits.maxEntries);
  uint64_t total = 0;
  for (const Entry& e : manifest.entries) {
    unz_file_info64 info{};
    if (unzLocateFile(zip, e.name.c_str(), 1) != UNZ_OK ||
        unzGetCurrentFileInfo64(zip, &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK)
      return "is damaged: entry " + e.name + " cannot be read";
    // The directory and the manifest each state a size. The larger one counts, so a low figure in
    // one cannot hide growth stated in the other.
    const uint64_t size = std::max<uint64_t>(info.uncompressed_size, e.size);
    // With the default ratio of 200, 2097152 bytes stored in 10000 give 209 and are refused;
    // stored in 20000 they give 104 and pass. The divisor is at least 1, so a stored size of 0
    // cannot divide by zero.
    if (size > (1u << 20) && size / std::max<uint64_t>(info.compressed_size, 1) > limits.maxRatio)
      return "holds entry " + e.name + " of " + Megabytes(size) + " stored in " +
             std::to_string(info.compressed_size) + " bytes; an entry may grow to at most " +
             std::to_string(limits.maxRatio) + " times its stored size";
    total += size;
  }
  if (total > limits.maxTotalBytes)
    return "would extract " + Megabytes(total) + "; at most " + Megabytes(limits.maxTotalBytes) +
           " are extracted from a package";
  return {};
}

// Every member name of the archive; false when the directory cannot be read.
bool MemberNames(unzFile zip, std::vector<std::string>& names) {
  int rc = unzGoToFirstFile(zip);
  while (rc == UNZ_OK) {
    char name[1024];
    unz_file_info64 info{};
    if (unzGetCurrentFileInfo64(zip, &info, name, sizeof name, nullptr, 0, nullptr, 0) != UNZ_OK) return false;
    // A name that does not fit the buffer would be cut, and the later checks would judge a
    // different name than the archive holds.
    if (info.size_filename >= sizeof name) return false;
    // Built with its stated length, so a zero byte inside the name is kept and IsSafeName refuses
    // it instead of seeing a shorter name.
    names.emplace_back(name, info.size_filename);
    rc = unzGoToNextFile(zip);
  }
  // Only the end-of-list result proves that the walk saw every member; any other code means a
  // broken directory.
  return rc == UNZ_END_OF_LIST_OF_FILE;
}

// Closes the archive on every return path. The caller of OpenForExtraction owns it, so the archive
// stays open for reading entries after that function returns; a null handle is allowed.
struct UnzCloser {
  unzFile zip;
  ~UnzCloser() {
    if (zip) unzClose(zip);
  }
};

}  // namespace

// A safe name is a single path component. As separators are refused, "." and ".." matter only as
// whole names, so "a..b" passes. Refusing the colon rules out drive prefixes.
bool IsSafeName(const std::string& name) {
  if (name.empty() || name.size() > 255 || name == "." || name == "..") return false;
  for (unsigned char c : name)
    if (c < 0x20 || c == '/' || c == '\\' || c == ':' || c == 0x7f) return false;
  return true;
}

std::string BaseName(const std::string& path) {
  size_t cut = path.find_last_of("/\\");
  std::string name = cut == std::string::npos ? path : path.substr(cut + 1);
  // "C:\docs\plan.dwg" has already lost its drive with the folders; this step handles
  // "C:plan.dwg", which has no separator, and gives "plan.dwg" as well. A path ending in a
  // separator gives an empty name.
  if (name.size() >= 2 && name[1] == ':' && std::isalpha((unsigned char)name[0])) name = name.substr(2);
  return name;
}

// ---- writer -----------------------------------------------------------------------------------

Writer::~Writer() { Abort(); }

bool Writer::Open(const std::string& target, std::string* error) {
  // A writer used again first drops its unfinished package and that package's temporary file.
  Abort();
  // Password verifier, expiry, attributes and entries all live in the manifest, so the calls that
  // set them have to come after Open.
  m_manifest = Manifest{};
  m_target = target;
  fs::path folder = fs::path(target).parent_path();
  if (folder.empty()) folder = ".";
  // The temporary file sits in the target's own folder because rename cannot cross file systems:
  // "out/plan.png" is written as "out/.plan.png." plus six characters chosen by mkstemp.
  std::string pattern = (folder / ("." + fs::path(target).filename().string() + ".XXXXXX")).string();
  std::vector<char> buffer(pattern.begin(), pattern.end());
  // mkstemp writes the chosen name into its argument, so it needs a writable array ending in zero.
  // It also creates the file, which reserves the name until minizip opens it by path.
  buffer.push_back(0);
  int fd = mkstemp(buffer.data());
  if (fd < 0) {
    SetError(error, "cannot write in " + folder.string() + ": " + std::strerror(errno));
    return false;
  }
  ::close(fd);
  m_temp = buffer.data();
  m_zip = zipOpen64(m_temp.c_str(), APPEND_STATUS_CREATE);
  if (!m_zip) {
    ::unlink(m_temp.c_str());
    // With the path cleared, a later Abort does not try to remove the file again.
    m_temp.clear();
    SetError(error, "cannot create the package " + target);
    return false;
  }
  return true;
}

void Writer::SetPassword(const std::string& password, int cipher) {
  m_password = password;
  // Everything of an earlier password is cleared first, so an empty password returns the writer to
  // plain entries. The manifest has one cipher for the whole package, so the password has to be
  // set before the first AddFile.
  m_key.clear();
  m_manifest.salt.clear();
  m_manifest.verifier.clear();
  m_manifest.iterations = 0;
  m_manifest.cipher = kCipherNone;
  if (password.empty()) return;
  // Any value other than kCipher3DES selects RC4, kCipherNone included.
  m_manifest.cipher = cipher == kCipher3DES ? kCipher3DES : kCipherRC4;
  m_manifest.salt = crypto::Hex(crypto::Random(16));
  m_manifest.iterations = crypto::kIterations;
  crypto::Bytes material = KeyMaterial(password, m_manifest.salt, crypto::kIterations);
  // The first 32 bytes stay in memory as the key. The other 32 go into the manifest as the
  // verifier, which lets a reader test a password without the key being stored.
  m_key.assign(material.begin(), material.begin() + 32);
  m_manifest.verifier = crypto::Hex(crypto::Bytes(material.begin() + 32, material.end()));
}

void Writer::SetExpiry(bool hasExpiry, int64_t expiryTime) {
  m_manifest.hasExpiry = hasExpiry;
  m_manifest.expiryTime = hasExpiry ? expiryTime : 0;
}

void Writer::SetAttribute(const std::string& name, const std::string& value) {
  // A name set again gets the new value in its old place, so each name occurs once and the order
  // of first use is kept.
  for (auto& a : m_manifest.attributes)
    if (a.first == name) {
      a.second = value;
      return;
    }
  m_manifest.attributes.emplace_back(name, value);
}

void Writer::SetEntryAttribute(const std::string& entry, const std::string& name, const std::string& value) {
  for (Entry& e : m_manifest.entries)
    if (e.name == entry) {
      for (auto& a : e.attributes)
        if (a.first == name) {
          a.second = value;
          return;
        }
      e.attributes.emplace_back(name, value);
      return;
    }
  // Attributes of an entry still to come wait in a placeholder without data.
  Entry pending;
  // The empty file field marks the placeholder: HasEntry ignores it, AddFile takes it over when
  // its safe name is equal, and Commit drops it if no file came.
  pending.name = entry;
  pending.attributes.emplace_back(name, value);
  m_manifest.entries.push_back(std::move(pending));
}

void Writer::SetBaseDocument(const std::string& entry) {
  // Sets the flag on the named entry and clears it on all others, so a second call moves the base
  // mark. The placeholder below is needed only when no entry has the name yet.
  for (Entry& e : m_manifest.entries) e.base = e.name == entry;
  if (!m_manifest.Find(entry)) {
    Entry pending;
    pending.name = entry;
    pending.base = true;
    m_manifest.entries.push_back(std::move(pending));
  }
}

bool Writer::HasEntry(const std::string& name) const {
  const Entry* e = m_manifest.Find(name);
  // AddFile fills the file field as its last step, so a placeholder or an entry still being
  // written does not count.
  return e && !e->file.empty();
}

namespace {

std::string MakeSafe(const std::string& wished) {
  std::string name = wished;
  for (char& c : name)
    if ((unsigned char)c < 0x20 || c == '/' || c == '\\' || c == ':' || c == 0x7f) c = '_';
  // The end of the name is kept, so the extension survives. At 200 bytes there is still room for a
  // number within the 255 that IsSafeName allows.
  if (name.size() > 200) name = name.substr(name.size() - 200);
  if (name.empty() || name == "." || name == "..") name = "unnamed";
  return name;
}

std::string Numbered(const std::string& name, int n) {
  size_t dot = name.rfind('.');
  size_t at = name.find('@');
  // The number goes before the extension: "plan.dwg" with 2 becomes "plan (2).dwg". A leading dot
  // or a dot before the "@" starts no extension, so ".profile" becomes ".profile (2)" and "a.b@c"
  // becomes "a.b@c (2)".
  if (dot == std::string::npos || dot == 0 || (at != std::string::npos && dot < at)) dot = name.size();
  return name.substr(0, dot) + " (" + std::to_string(n) + ")" + name.substr(dot);
}

}  // namespace

std::string Writer::ResolveName(const std::string& wished) const {
  std::string name = MakeSafe(wished);
  // The manifest's name is reserved, because Commit writes a member of that name. A placeholder
  // does not make its name taken.
  auto taken = [&](const std::string& n) { return n == kManifestName || HasEntry(n); };
  if (!taken(name)) return name;
  // Counting starts at 2 because the bare name stands for the first. The entries are finite, so a
  // free number is found.
  for (int n = 2;; ++n)
    if (!taken(Numbered(name, n))) return Numbered(name, n);
}

bool Writer::WriteMember(const std::string& name, const crypto::Bytes& data, bool compress) {
  zip_fileinfo info{};
  std::time_t now = std::time(nullptr);
  std::tm tm{};
  localtime_r(&now, &tm);
  info.tmz_date.tm_sec = tm.tm_sec;
  info.tmz_date.tm_min = tm.tm_min;
  info.tmz_date.tm_hour = tm.tm_hour;
  info.tmz_date.tm_mday = tm.tm_mday;
  info.tmz_date.tm_mon = tm.tm_mon;
  // The C library counts years from 1900, while the archive field is given the full year.
  info.tmz_date.tm_year = tm.tm_year + 1900;
  // The last argument asks for zip64 sizes; minizip has to know this before the data, since the
  // local header is written first. Method 0 stores the bytes unchanged.
  if (zipOpenNewFileInZip64(m_zip, name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr, compress ? Z_DEFLATED : 0,
                            compress ? Z_DEFAULT_COMPRESSION : 0, data.size() >= 0xffffffffull) != ZIP_OK)
    return false;
  bool ok = true;
  size_t done = 0;
  while (ok && done < data.size()) {
    // minizip takes the length as an unsigned int, so data goes in pieces of at most 1 GiB; the
    // largest allowed entry of 2 GiB takes two.
    unsigned chunk = unsigned(std::min<size_t>(data.size() - done, 1u << 30));
    ok = zipWriteInFileInZip(m_zip, data.data() + done, chunk) == ZIP_OK;
    done += chunk;
  }
  // The member is closed even after a failed write, which is why the close stands before ok in the
  // condition.
  return zipCloseFileInZip(m_zip) == ZIP_OK && ok;
}

bool Writer::AddFile(const std::string& localPath, const std::string& entryName, int kind, int subCode,
                     const std::string& reference, std::string* stored) {
  if (!m_zip) return false;
  crypto::Bytes plain;
  if (!ReadFile(localPath, plain) || plain.size() > kMaxMember) return false;
  // A placeholder of that name (attributes set before) takes the file.
  std::string name = MakeSafe(entryName);
  Entry* entry = nullptr;
  // Only an entry without a file may be taken over. If a stored entry has the name, ResolveName
  // below gives a numbered one, so adding "plan.dwg" twice yields "plan (2).dwg".
  for (Entry& e : m_manifest.entries)
    if (e.name == name && e.file.empty()) entry = &e;
  if (!entry) {
    name = ResolveName(entryName);
    m_manifest.entries.push_back(Entry{});
    // The pointer is taken after push_back, which may move the entries, and nothing is added to
    // the vector while it is in use.
    entry = &m_manifest.entries.back();
    entry->name = name;
  }
  // Extracted under the part after the type word, unique among the files.
  size_t at = name.find('@');
  std::string file = at == std::string::npos ? name : MakeSafe(name.substr(at + 1));
  std::set<std::string> files;
  for (const Entry& e : m_manifest.entries)
    if (&e != entry && !e.file.empty()) files.insert(e.file);
  for (int n = 2; files.count(file); ++n) file = Numbered(at == std::string::npos ? name : name.substr(at + 1), n);
  entry->kind = kind;
  entry->subCode = subCode;
  entry->reference = reference;
  entry->size = plain.size();
  bool ok;
  if (m_key.empty()) {
    ok = WriteMember(name, plain, true);
  } else {
    // A fresh nonce gives every entry its own key, so two entries are not enciphered with the same
    // RC4 stream. It is kept in the manifest because reading needs it to derive the key again.
    crypto::Bytes nonce = crypto::Random(16);
    entry->nonce = crypto::Hex(nonce);
    // Enciphered data hardly compresses, so it is stored as it is.
    ok = WriteMember(name, crypto::Encipher(m_manifest.cipher, crypto::EntryKey(m_key, nonce), plain), false);
  }
  // The entry leaves the manifest together with attributes set for it earlier; a new attempt has
  // to set them again.
  if (!ok) {
    // The archive cannot be trusted after a failed member.
    m_manifest.entries.erase(m_manifest.entries.begin() + (entry - m_manifest.entries.data()));
    return false;
  }
  // Filling the file name turns the entry into a real one for HasEntry and Commit, so it is done
  // only after the member was written.
  entry->file = file;
  if (stored) *stored = name;
  return true;
}

bool Writer::Commit(std::string* error) {
  if (!m_zip) {
    SetError(error, "no package is open");
    return false;
  }
  // Placeholders that never received a file are not part of the package.
  Manifest out = m_manifest;
  std::erase_if(out.entries, [](const Entry& e) { return e.file.empty(); });
  std::string xml = WriteManifestXml(out);
  // The manifest is written last because the sizes, nonces and final names are known only once all
  // files are in.
  bool ok = WriteMember(kManifestName, crypto::Bytes(xml.begin(), xml.end()), true);
  // zipClose stands before ok so that the archive is closed even when the manifest failed. It also
  // writes the central directory, so its result decides whether the package is complete.
  ok = zipClose(m_zip, nullptr) == ZIP_OK && ok;
  m_zip = nullptr;
  // mkstemp creates the file with mode 0600. The package gets 0644 less the process's umask, which
  // can be read only by setting it and putting it back; a umask of 027 gives 0640.
  if (ok) {
    ::chmod(m_temp.c_str(), 0644 & ~[] { mode_t m = umask(0); umask(m); return m; }());
    // The rename replaces an existing target in one step, so a reader finds either the old package
    // or the finished new one.
    ok = std::rename(m_temp.c_str(), m_target.c_str()) == 0;
  }
  if (!ok) {
    SetError(error, "cannot write the package " + m_target);
    ::unlink(m_temp.c_str());
  }
  // Cleared on success as well, so the Abort in the destructor finds nothing to remove.
  m_temp.clear();
  return ok;
}

void Writer::Abort() {
  // The archive is closed before its file is removed. Both members are then reset, so Abort may be
  // called any number of times, also before Open.
  if (m_zip) zipClose(m_zip, nullptr);
  m_zip = nullptr;
  if (!m_temp.empty()) ::unlink(m_temp.c_str());
  m_temp.clear();
}

// ---- reading ----------------------------------------------------------------------------------

bool ReadManifest(const std::string& package, Manifest& manifest, std::string* error) {
  UnzCloser zip{unzOpen64(package.c_str())};
  if (!zip.zip) {
    SetError(error, package + " is damaged or not a package");
    return false;
  }
  crypto::Bytes xml;
  // The manifest is held in memory as a whole, so it is limited to 16 MiB.
  if (!ReadMember(zip.zip, kManifestName, xml, 16u << 20)) {
    SetError(error, package + " is not a package or is damaged (no manifest)");
    return false;
  }
  return ParseManifestXml(std::string(xml.begin(), xml.end()), manifest, error);
}

bool CheckPassword(const Manifest& manifest, const std::string& password) {
  if (manifest.verifier.empty()) return true;
  crypto::Bytes material = KeyMaterial(password, manifest.salt, manifest.iterations), verifier;
  // The size check comes before the split below, as KeyMaterial returns nothing for a bad salt or
  // iteration count.
  if (material.size() != 64 || !crypto::FromHex(manifest.verifier, verifier)) return false;
  return crypto::Equal(crypto::Bytes(material.begin() + 32, material.end()), verifier);
}

void RemoveFolder(const std::string& folder) {
  std::error_code ec;
  // Errors are dropped, so a folder that is already gone is no failure. An empty path, as in a
  // reset Extracted, does nothing.
  if (!folder.empty()) fs::remove_all(folder, ec);
}

namespace {

// An entry the open of the package's document needs: the document itself,
// its resources (fonts, pictures, references) and its markups.
bool NeededByTheOpen(const Entry& e) { return e.base || e.kind == 4 || e.kind == 5; }

// Opens and checks a package for extraction: every member and manifest name,
// the bounds, the expiry and the password; the key (empty without a
// password) deciphers the entries.
bool OpenForExtraction(const std::string& package, const std::string& password, UnzCloser& zip, Manifest& manifest,
                       crypto::Bytes& key, std::string* error, int64_t now, const ExtractLimits& limits) {
  zip.zip = unzOpen64(package.c_str());
  if (!zip.zip) {
    SetError(error, package + " is not a package or is damaged");
    return false;
  }
  std::vector<std::string> members;
  if (!MemberNames(zip.zip, members)) {
    SetError(error, package + " is damaged");
    return false;
  }
  std::set<std::string> memberSet;
  for (const std::string& name : members) {
    // A repeated member name is refused because looking up a name could reach only one of the two.
    if (!IsSafeName(name) || !memberSet.insert(name).second) {
      SetError(error, package + " holds an entry that may not be extracted: " + name);
      return false;
    }
  }
  crypto::Bytes xml;
  if (!ReadMember(zip.zip, kManifestName, xml, 16u << 20) ||
      !ParseManifestXml(std::string(xml.begin(), xml.end()), manifest, error)) {
    SetError(error, package + " is not a package or is damaged (no manifest)");
    return false;
  }
  std::set<std::string> files;
  for (const Entry& e : manifest.entries) {
    // Each listed entry needs a member of its name and a file name no other entry uses, since
    // WriteEntry refuses an existing file. The manifest cannot list itself. Members it does not
    // list are tolerated, but their names were checked above.
    if (!IsSafeName(e.name) || !IsSafeName(e.file) || !memberSet.count(e.name) || !files.insert(e.file).second ||
        e.name == kManifestName) {
      SetError(error, package + " holds an entry that may not be extracted: " + e.name);
      return false;
    }
  }
  if (std::string why = BeyondLimits(zip.zip, manifest, limits); !why.empty()) {
    SetError(error, package + " " + why);
    return false;
  }
  // The package still opens in the second of its expiry: with expiryTime 1000 it opens at 1000 and
  // is refused at 1001. A now other than 0 replaces the clock.
  if (manifest.hasExpiry && (now ? now : int64_t(std::time(nullptr))) > manifest.expiryTime) {
    SetError(error, package + " has expired");
    return false;
  }
  key.clear();
  if (!manifest.verifier.empty()) {
    if (password.empty()) {
      SetError(error, package + " needs a password");
      return false;
    }
    // The count comes from the package and sets how much work the derivation does, so it is
    // checked first; this also gives it its own message instead of that of a wrong password.
    if (!crypto::IterationsAllowed(manifest.iterations)) {
      SetError(error, package + " asks for " + std::to_string(manifest.iterations) +
                          " key rounds; a package may ask for 1 to " + std::to_string(crypto::kMaxIterations));
      return false;
    }
    // One derivation gives the key and the verifier.
    crypto::Bytes material = KeyMaterial(password, manifest.salt, manifest.iterations), verifier;
    if (material.size() != 64 || !crypto::FromHex(manifest.verifier, verifier) ||
        !crypto::Equal(crypto::Bytes(material.begin() + 32, material.end()), verifier)) {
      SetError(error, "the password does not open " + package);
      return false;
    }
    // The key is filled only after the verifier matched. An empty key tells WriteEntry that the
    // entries are plain.
    key.assign(material.begin(), material.begin() + 32);
  }
  return true;
}

// Streams one entry, deciphered, to its new file in the folder; false when
// it cannot be read, grows past its size or the file exists.
bool WriteEntry(unzFile zip, const Manifest& manifest, const crypto::Bytes& key, const Entry& e,
                const std::string& path) {
  crypto::EntryDecipher decipher;
  if (!key.empty()) {
    crypto::Bytes nonce;
    // The decipherer is started before the file is created, so a bad nonce leaves no file behind.
    if (!crypto::FromHex(e.nonce, nonce) || nonce.empty() ||
        !decipher.Start(manifest.cipher, crypto::EntryKey(key, nonce)))
      return false;
  }
  // O_EXCL and O_NOFOLLOW make the open fail if the name exists, even as a symbolic link, so
  // nothing is overwritten or written elsewhere. Mode 0600 keeps the file to its owner.
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) return false;
  uint64_t written = 0;
  crypto::Bytes plain;
  auto put = [&](const unsigned char* data, size_t size) {
    written += size;
    // The size is tested before the write, so bytes beyond the manifest's claim never reach the
    // disk.
    return written <= e.size && WriteAll(fd, data, size);
  };
  bool ok = unzLocateFile(zip, e.name.c_str(), 1) == UNZ_OK &&
            StreamCurrent(zip, kMaxMember + 16, [&](const unsigned char* piece, size_t size) {
              if (key.empty()) return put(piece, size);
              plain.clear();
              decipher.Update(piece, size, plain);
              return put(plain.data(), plain.size());
            });
  if (ok && !key.empty()) {
    plain.clear();
    // The decipherer may hold back data until the end; these last bytes count toward the size like
    // the others.
    ok = decipher.Finish(plain) && put(plain.data(), plain.size());
  }
  // close stands first so that the descriptor is released in any case, and its result counts
  // because a write error may show only there. A file shorter than its claim fails too.
  ok = ::close(fd) == 0 && ok && written == e.size;
  // A partial file is removed, as it would otherwise pass for the entry and make every later
  // attempt fail on O_EXCL.
  if (!ok) ::unlink(path.c_str());
  return ok;
}

}  // namespace

bool Extract(const std::string& package, const std::string& password, Extracted& out, std::string* error,
             int64_t now, const ExtractLimits& limits) {
  out = Extracted{};
  UnzCloser zip{nullptr};
  Manifest manifest;
  crypto::Bytes key;
  if (!OpenForExtraction(package, password, zip, manifest, key, error, now, limits)) return false;
  std::string pattern = TempRoot() + "/nyxpkg-XXXXXX";
  std::vector<char> buffer(pattern.begin(), pattern.end());
  buffer.push_back(0);
  // mkdtemp replaces the six X in the buffer and creates the folder with mode 0700, so the name is
  // known only afterwards.
  if (!mkdtemp(buffer.data())) {
    SetError(error, std::string("cannot make a temporary folder: ") + std::strerror(errno));
    return false;
  }
  out.folder = buffer.data();
  for (const Entry& e : manifest.entries) {
    if (!NeededByTheOpen(e)) {
      out.pending.push_back(e.name);
      continue;
    }
    const std::string path = out.folder + "/" + e.file;
    if (!WriteEntry(zip.zip, manifest, key, e, path)) {
      SetError(error, package + " is damaged: entry " + e.name + " cannot be read");
      // The folder is removed before out is reset, because its path is held there. Files extracted
      // earlier in the loop go with it.
      RemoveFolder(out.folder);
      out = Extracted{};
      return false;
    }
    if (e.base) out.baseFile = path;
  }
  // Moved only after the loop, which runs over the manifest's own entries.
  out.manifest = std::move(manifest);
  return true;
}

std::string ExtractEntry(const std::string& package, const std::string& password, Extracted& into,
                         const std::string& entry, std::string* error, int64_t now, const ExtractLimits& limits) {
  auto pending = std::find(into.pending.begin(), into.pending.end(), entry);
  if (pending == into.pending.end()) {
    const Entry* e = into.manifest.Find(entry);
    // Listed in the manifest but not pending means that Extract or an earlier call has already
    // written it.
    if (e && !into.folder.empty()) return into.folder + "/" + e->file;
    SetError(error, package + " holds no entry " + entry);
    return {};
  }
  UnzCloser zip{nullptr};
  Manifest manifest;
  crypto::Bytes key;
  // The package is opened and checked anew on every call, so the password is needed again and an
  // expiry reached since Extract refuses the entry.
  if (!OpenForExtraction(package, password, zip, manifest, key, error, now, limits)) return {};
  const Entry* e = manifest.Find(entry);
  if (!e) {
    SetError(error, package + " holds no entry " + entry);
    return {};
  }
  const std::string path = into.folder + "/" + e->file;
  if (!WriteEntry(zip.zip, manifest, key, *e, path)) {
    SetError(error, package + " is damaged: entry " + e->name + " cannot be read");
    return {};
  }
  // Erased only after success, so a failed entry stays pending and can be asked for again. The
  // iterator is still valid because nothing changed the list since the search.
  into.pending.erase(pending);
  return path;
}

}  // namespace bundle
