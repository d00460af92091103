// The package logic: a creation record becomes a package file, entry by
// entry, with the cancel question asked before each one.
#include <bundlego.h>

#include <cstdlib>
#include <filesystem>

namespace {

// Gives the word before the '@' of a resource entry's name. Codes 3 and 4 share one word, and a
// code outside 0 to 4 gets the general one rather than reading past the table.
const char* ResourceWord(int code) {
  static const char* const words[] = {"FONT", "LINESTYLE", "SHAPE", "XREF", "XREF"};
  return code >= 0 && code < 5 ? words[code] : "RESOURCE";
}

std::string Extension(const std::string& path) {
  std::string ext = std::filesystem::path(bundle::BaseName(path)).extension().string();
  return ext;
}

}  // namespace

// An empty TMPDIR counts as unset.
std::string CPackNGoLogic::GetTempFolder() {
  const char* env = std::getenv("TMPDIR");
  return env && *env ? env : "/tmp";
}

// Returns the number of entries on success, 0 on failure and -1 when cancelled; the reason for the
// last two is left in m_lastError. The list of items is built in full before the first file is
// added, and info is changed only after Commit has succeeded.
int CPackNGoLogic::CreatePacknGoFile(CPNGCreateInfo& info) {
  m_lastError.clear();
  std::error_code ec;
  // The document must exist even when a metafile is packed in its place, because its name still
  // forms the names of other entries.
  if (info.packagePath.empty() || info.documentPath.empty() ||
      !std::filesystem::is_regular_file(info.documentPath, ec)) {
    m_lastError = "no document to pack";
    return 0;
  }
  bundle::Writer writer;
  if (!writer.Open(info.packagePath, &m_lastError)) return 0;
  writer.SetPassword(info.password, info.streamCipher);
  writer.SetExpiry(info.hasExpiry, info.expiryTime);
  std::string base = bundle::BaseName(info.documentPath);

  struct Item {
    std::string path, name;
    int kind, subCode;
    std::string reference, password;
    bool base;
  };
  std::vector<Item> items;
  // With a metafile as base the document itself is not packed. Otherwise the metafile goes in
  // beside it under the "METAFILE@" prefix. Either way exactly one item carries the base flag.
  bool metafileAsBase = info.metafileReplacesDocument && !info.metafilePath.empty();
  if (metafileAsBase) {
    items.push_back({info.metafilePath, base + ".mtf", 0, 0, {}, {}, true});
  } else {
    items.push_back({info.documentPath, base, 0, 0, {}, {}, true});
    if (!info.metafilePath.empty()) items.push_back({info.metafilePath, "METAFILE@" + base + ".mtf", 0, 0, {}, {}, false});
  }
  if (!info.renditionPath.empty())
    items.push_back({info.renditionPath, "RENDITION@" + std::filesystem::path(base).stem().string() +
                                             Extension(info.renditionPath),
                     0, 0, {}, {}, false});
  for (const CPNGFileInfo& f : info.files) {
    std::string word = f.kind == 4 ? "MARKUP" : ResourceWord(f.subCode);
    items.push_back({f.path, word + "@" + bundle::BaseName(f.path), f.kind, f.subCode, bundle::Utf8(f.referenceName),
                     f.password, false});
  }

  for (const Item& item : items) {
    if (IsCancelled()) {
      writer.Abort();
      m_lastError = "cancelled";
      return -1;
    }
    // The writer may store an entry under another name than the wished one, for instance when the
    // name is taken. The calls below must use stored, not item.name, to reach the right entry.
    std::string stored;
    if (!writer.AddFile(item.path, item.name, item.kind, item.subCode, item.reference, &stored)) {
      m_lastError = "cannot pack " + item.path;
      writer.Abort();
      return 0;
    }
    if (item.base) writer.SetBaseDocument(stored);
    if (item.kind == 4) {
      writer.SetEntryAttribute(stored, "read-only", "YES");
      // A markup without a password still gets a ticket, the trivial one, which VerifyTicket
      // accepts for an empty password only.
      writer.SetEntryAttribute(stored, "Ticket",
                               item.password.empty() ? bundle::TrivialTicket() : bundle::MakeTicket(item.password));
    }
  }
  // Asked once more after the last entry, so a cancel during that entry still stops the package
  // before Commit.
  if (IsCancelled()) {
    writer.Abort();
    m_lastError = "cancelled";
    return -1;
  }
  int count = writer.EntryCount();
  if (!writer.Commit(&m_lastError)) return 0;
  info.entryCount = count;
  auto size = std::filesystem::file_size(info.packagePath, ec);
  // The field is an int, so a package of 2 GiB or more is reported as 0x7fffffff. A size that
  // cannot be read gives 0 and does not undo the success.
  info.packageBytes = ec ? 0 : int(std::min<uintmax_t>(size, 0x7fffffff));
  return count;
}

// Only the manifest is read, without a password, so a true result says nothing about whether the
// entries can be deciphered.
bool IsValidPacknGoFile(const char* path) {
  if (!path || !*path) return false;
  bundle::Manifest manifest;
  return bundle::ReadManifest(path, manifest, nullptr);
}

namespace bundle {

std::string Utf8(const std::u16string& text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    uint32_t c = text[i];
    // Joins a surrogate pair into one code point, and the ++i steps over its second half. D83D
    // DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600, which takes the four-byte branch below.
    if (c >= 0xD800 && c < 0xDC00 && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] < 0xE000)
      c = 0x10000 + ((c - 0xD800) << 10) + (text[++i] - 0xDC00);
    if (c < 0x80) {
      out += char(c);
    } else if (c < 0x800) {
      out += char(0xC0 | (c >> 6));
      out += char(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
      out += char(0xE0 | (c >> 12));
      out += char(0x80 | ((c >> 6) & 0x3F));
      out += char(0x80 | (c & 0x3F));
    } else {
      out += char(0xF0 | (c >> 18));
      out += char(0x80 | ((c >> 12) & 0x3F));
      out += char(0x80 | ((c >> 6) & 0x3F));
      out += char(0x80 | (c & 0x3F));
    }
  }
  return out;
}

std::u16string Utf16(const std::string& text) {
  std::u16string out;
  for (size_t i = 0; i < text.size();) {
    unsigned char c = text[i];
    uint32_t cp = c;
    // The lead byte tells the length of the sequence, and the masks below strip its length bits.
    // For E2 82 AC, n is 3 and cp starts as 2; the loop makes it 0x82 and then 0x20AC.
    size_t n = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
    if (n == 4) cp = c & 0x07;
    else if (n == 3) cp = c & 0x0F;
    else if (n == 2) cp = c & 0x1F;
    // The bound on i + k keeps a sequence cut off at the end of the text from reading past it.
    for (size_t k = 1; k < n && i + k < text.size(); ++k) cp = (cp << 6) | (text[i + k] & 0x3F);
    i += n;
    // Code points above 0xFFFF need two units: 0x1F600 less 0x10000 is 0xF600, whose upper bits
    // give D83D and whose lower ten give DE00.
    if (cp >= 0x10000) {
      cp -= 0x10000;
      out += char16_t(0xD800 + (cp >> 10));
      out += char16_t(0xDC00 + (cp & 0x3FF));
    } else {
      out += char16_t(cp);
    }
  }
  return out;
}

}  // namespace bundle
