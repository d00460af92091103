// The PDX package of a bill of materials: pdx.xml after IPC-2571 written in a
// private temporary folder and zipped as the archive's only entry.
#include <windows.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <minizip/zip.h>

#include <baseio.h>

#include "EcadBom.h"

namespace {

// A file opened for reading with read sharing (no one writes it while it is
// packed) and mapped read-only.
class CFileStream {
 public:
  explicit CFileStream(std::string path) : m_path(std::move(path)) {}
  virtual ~CFileStream() { Close(); }
  // Does nothing when the file is already open, so the methods that need a handle can call it
  // freely.
  bool Open() {
    if (m_file == INVALID_HANDLE_VALUE) {
      // UTF-16 never needs more units than UTF-8 needs bytes, so the path's length plus one for
      // the closing zero is enough.
      std::u16string wide(m_path.size() + 1, u'\0');
      int n = ::MultiByteToWideChar(CP_UTF8, 0, m_path.c_str(), -1, reinterpret_cast<LPWSTR>(wide.data()),
                                    int(wide.size()));
      if (n > 0)
        m_file = ::CreateFileW(reinterpret_cast<LPCWSTR>(wide.c_str()), GENERIC_READ, FILE_SHARE_READ, nullptr,
                               OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
      // Files of 2 GiB (2147483648 bytes) or more are refused. WriteEntry passes the size as one
      // unsigned number in a single write, and this bound keeps that conversion exact.
      if (m_file != INVALID_HANDLE_VALUE && GetSize() >= (int64_t(1) << 31)) Close();
    }
    return m_file != INVALID_HANDLE_VALUE;
  }
  bool Exists() { return Open() && GetSize() >= 0; }
  int64_t GetSize() const {
    LARGE_INTEGER size{};
    if (m_file == INVALID_HANDLE_VALUE || !::GetFileSizeEx(m_file, &size)) return -1;
    return size.QuadPart;
  }
  // The file's time (its last change) as local calendar time; all zero
  // when the file cannot be opened.
  SYSTEMTIME GetCreationTime() {
    SYSTEMTIME out{};
    FILETIME written{}, local{};
    if (Open() && ::GetFileTime(m_file, nullptr, nullptr, &written) && ::FileTimeToLocalFileTime(&written, &local))
      ::FileTimeToSystemTime(&local, &out);
    return out;
  }
  const void* Map() {
    // Windows cannot map a file of length zero, so an empty file gives a null view. A view once
    // made is returned again until Close.
    if (!m_view && m_file != INVALID_HANDLE_VALUE && GetSize() > 0) {
      HANDLE mapping = ::CreateFileMappingA(m_file, nullptr, PAGE_READONLY, 0, 0, nullptr);
      if (mapping) {
        m_view = ::MapViewOfFile(mapping, FILE_MAP_READ, 0, 0, 0);
        ::CloseHandle(mapping);  // the view keeps the mapping
      }
    }
    return m_view;
  }
  // The archive entry takes this bare name, so the temporary folder does not show in the package:
  // "/tmp/x/pdx.xml" becomes "pdx.xml".
  std::string GetFileName() const {
    size_t slash = m_path.find_last_of('/');
    return slash == std::string::npos ? m_path : m_path.substr(slash + 1);
  }
  // Both members are reset, so the destructor finds nothing left to do after an explicit Close.
  void Close() {
    if (m_view) ::UnmapViewOfFile(m_view), m_view = nullptr;
    if (m_file != INVALID_HANDLE_VALUE) ::CloseHandle(m_file), m_file = INVALID_HANDLE_VALUE;
  }

 private:
  std::string m_path;
  HANDLE m_file = INVALID_HANDLE_VALUE;
  const void* m_view = nullptr;
};

// Files queued into a zip archive; the archive is complete when the packer
// is destroyed.
class CZipPack {
 public:
  explicit CZipPack(int level) : m_level(level) {}
  virtual ~CZipPack() { Close(); }
  // With create false the entries are added to an existing archive. Once an archive is open,
  // further calls keep it and ignore the path.
  bool Open(const std::string& path, bool create) {
    if (!m_zip) m_zip = zipOpen(path.c_str(), create ? APPEND_STATUS_CREATE : APPEND_STATUS_ADDINZIP);
    return m_zip != nullptr;
  }
  // Nothing is compressed yet: the file is opened here and stays open, with its read sharing,
  // until Pack has written it.
  bool AddFile(const std::string& path) {
    auto file = std::make_unique<CFileStream>(path);
    if (!file->Exists() || !file->Open()) return false;
    m_files.push_back(std::move(file));
    return true;
  }
  // True when every queued entry was written.
  bool Pack() {
    if (!m_zip) return false;
    bool all = true;
    for (auto& file : m_files) {
      // A failed entry does not end the loop; the remaining files are still written and the result
      // tells of the failure.
      if (!WriteEntry(*file)) all = false;
      file->Close();
    }
    return all;
  }
  // True when the archive was open and closed cleanly.
  bool Close() {
    // zipClose writes the archive's directory, so success is known only after it. The handle is
    // cleared, which makes the destructor's second call harmless.
    bool ok = m_zip && zipClose(m_zip, nullptr) == ZIP_OK;
    m_zip = nullptr;
    m_files.clear();
    return ok;
  }

 private:
  bool WriteEntry(CFileStream& file) {
    if (!file.Open()) return false;
    SYSTEMTIME t = file.GetCreationTime();
    zip_fileinfo info{};
    info.tmz_date.tm_sec = uInt(t.wSecond);
    info.tmz_date.tm_min = uInt(t.wMinute);
    info.tmz_date.tm_hour = uInt(t.wHour);
    info.tmz_date.tm_mday = uInt(t.wDay);
    // Windows counts months from 1 and the zip fields from 0, so March goes from 3 to 2. The test
    // keeps an all-zero time from wrapping below zero.
    info.tmz_date.tm_mon = uInt(t.wMonth ? t.wMonth - 1 : 0);
    info.tmz_date.tm_year = uInt(t.wYear);
    if (zipOpenNewFileInZip(m_zip, file.GetFileName().c_str(), &info, nullptr, 0, nullptr, 0, nullptr,
                            m_level ? Z_DEFLATED : 0, m_level) != ZIP_OK)
      return false;
    bool ok = true;
    if (const void* view = file.Map())
      ok = zipWriteInFileInZip(m_zip, view, unsigned(file.GetSize())) == ZIP_OK;
    // The closing call stands first in the condition so that the entry is closed even when writing
    // its data failed.
    return zipCloseFileInZip(m_zip) == ZIP_OK && ok;
  }

  std::vector<std::unique_ptr<CFileStream>> m_files;
  zipFile m_zip = nullptr;
  int m_level;
};

// The generator is seeded once, so exports within one second still get
// different identifiers.
int Random(int below) {
  static bool seeded = [] {
    std::srand(unsigned(std::time(nullptr)) ^ unsigned(getpid()));
    return true;
  }();
  (void)seeded;
  return std::rand() % below;
}

// Pads with zeros on the left and does not cut: 42 in width 4 gives "0042", and 12345 in width 4
// stays "12345".
std::string Digits(int value, int width) {
  char text[16];
  std::snprintf(text, sizeof text, "%0*d", width, value);
  return text;
}

std::string MakePdxDocumentIdentifier() {
  std::string out;
  for (int i = 0; i < 5; ++i) out += (i ? "-" : "") + Digits(Random(10000), 4);
  return out;
}

std::string MakePdxItemIdentifier() { return Digits(Random(100), 2) + "-" + Digits(Random(10000), 4); }

// The fifteen digits are drawn as eight and seven, because a single int cannot hold them all.
std::string MakePdxUniqueIdentifier() {
  return "ITEM.-" + Digits(Random(100000000), 8) + Digits(Random(10000000), 7);
}

std::string FormatPdxDateTime() {
  std::time_t now = std::time(nullptr);
  std::tm t{};
  localtime_r(&now, &t);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &t);
  return text;
}

// The text as an attribute value delimited by apostrophes: the predefined
// entities for & < ' and character references for tab and line breaks
// (which attribute values would otherwise lose); characters XML forbids
// (other control characters, malformed UTF-8) are left out.
std::string XmlAttribute(const std::string& text) {
  std::string out;
  for (size_t i = 0; i < text.size();) {
    unsigned char c = static_cast<unsigned char>(text[i]);
    if (c < 0x80) {
      ++i;
      switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '\'': out += "&apos;"; break;
        case '\t': out += "&#9;"; break;
        case '\n': out += "&#10;"; break;
        case '\r': out += "&#13;"; break;
        default:
          // Quotation marks and > pass unchanged, which is right as long as the values are
          // delimited by apostrophes as in WritePdx.
          if (c >= 0x20 && c != 0x7f) out += char(c);
      }
      continue;
    }
    int length = c >= 0xf0 && c < 0xf5 ? 4 : c >= 0xe0 ? 3 : c >= 0xc2 && c < 0xe0 ? 2 : 0;
    // A sequence cut off by the end of the text is refused before its missing bytes would be read.
    bool valid = length && i + size_t(length) <= text.size();
    // The mask keeps the lead byte's share of the code, and each following byte adds six bits. For
    // the bytes c3 a9, c3 & 1f is 3, then 3 << 6 | 29 gives e9.
    uint32_t code = valid ? c & (0x7f >> length) : 0;
    for (int k = 1; valid && k < length; ++k) {
      unsigned char n = static_cast<unsigned char>(text[i + size_t(k)]);
      if ((n & 0xc0) != 0x80) valid = false;
      code = (code << 6) | (n & 0x3f);
    }
    if (valid) {
      // Overlong forms, surrogates, beyond Unicode and the two non-characters.
      static const uint32_t lowest[] = {0, 0, 0x80, 0x800, 0x10000};
      // The table is indexed by sequence length: the three bytes e0 80 80 decode to 0, which is
      // below 0x800, and are dropped.
      valid = code >= lowest[length] && !(code >= 0xd800 && code <= 0xdfff) && code <= 0x10ffff && code != 0xfffe &&
              code != 0xffff;
    }
    if (valid) {
      out.append(text, i, size_t(length));
      i += size_t(length);
    } else {
      // One byte is skipped, not the whole presumed sequence, so a good character behind a broken
      // lead byte survives: c3 followed by A leaves A.
      ++i;
    }
  }
  return out;
}

class CPdxWriter {
 public:
  explicit CPdxWriter(std::ofstream& out) : m_out(out) {}
  void Line(int blanks, const std::string& text) { m_out << std::string(size_t(blanks), ' ') << text << "\n"; }

 private:
  std::ofstream& m_out;
};

bool AppendPdxDtd(std::ofstream& out, const std::string& dtdPath) {
  std::ifstream in(dtdPath, std::ios::binary);
  if (!in) return false;
  // The last read usually comes up short and fails, but gcount still tells how much arrived: a
  // file of 1500 bytes is copied as 1024 and then 476.
  char block[1024];
  while (in.read(block, sizeof block) || in.gcount() > 0) out.write(block, in.gcount());
  return bool(out);
}

// A private folder below the temporary folder, removed with what it holds.
class CPrivateTempDir {
 public:
  CPrivateTempDir() {
    char base[MAX_PATH] = "";
    DWORD length = PanGetTempPath(sizeof base, base);
    std::string pattern = std::string(length ? base : "/tmp/");
    if (pattern.back() != '/') pattern += '/';
    pattern += "nyxpdxXXXXXX";
    // mkdtemp replaces the six X in place, so it needs a writable array ending in zero. If it
    // fails, the path stays empty and WritePdx gives up.
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back(0);
    if (mkdtemp(name.data())) m_path = name.data();
  }
  ~CPrivateTempDir() {
    if (m_path.empty()) return;
    // rmdir removes empty folders only, so a further file written into this folder would have to
    // be deleted here as well.
    std::remove((m_path + "/pdx.xml").c_str());
    ::rmdir(m_path.c_str());
  }
  const std::string& Path() const { return m_path; }

 private:
  std::string m_path;
};

}  // namespace

bool ZipFileToArchive(const std::string& file, const std::string& archive) {
  // Packed beside the target and renamed over it, so a failure keeps the old file.
  std::string partial = archive + ".partial";
  // A remnant of an earlier, interrupted run is cleared first.
  std::remove(partial.c_str());
  CZipPack pack(9);
  bool ok = pack.Open(partial, true) && pack.AddFile(file) && pack.Pack();
  // Close is on the left so that it runs even after a failure; the archive must be finished and
  // released before it is renamed or removed.
  ok = pack.Close() && ok;
  if (ok && std::rename(partial.c_str(), archive.c_str()) == 0) return true;
  std::remove(partial.c_str());
  return false;
}

// The file name is joined to the folder without a separator, so the folder text has to end in one.
bool CEcadBom::WritePdx(const std::string& path) const {
  char bin[MAX_PATH] = "";
  if (!PANGetBinDir(bin)) return false;
  return WritePdx(path, std::string(bin) + "pdx.dtd");
}

bool CEcadBom::WritePdx(const std::string& path, const std::string& dtdPath) const {
  // Declared first and so destroyed last: the folder and its file are removed on each way out,
  // after the stream has closed or the archive is done.
  CPrivateTempDir folder;
  if (folder.Path().empty()) return false;
  std::string temporary = folder.Path() + "/pdx.xml";
  {
    // The inner block closes the stream before ZipFileToArchive reopens the file for reading.
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    if (!out) return false;
    out << "<?xml version='1.0'?>\n";
    // The DTD file is copied in as it stands, so it must fit between the XML declaration and the
    // root element.
    if (!AppendPdxDtd(out, dtdPath)) return false;
    CPdxWriter w(out);
    // Taken once, so that the two date attributes agree even if the second changes meanwhile.
    std::string now = FormatPdxDateTime();
    w.Line(0, "<?pdx_version 1.0?>");
    w.Line(0, "<ProductDataeXchangePackage");
    w.Line(2, "thisDocumentGenerationDateTime='" + now + "'");
    w.Line(2, "thisDocumentModificationDateTime='" + now + "'");
    w.Line(2, "thisDocumentIdentifier='" + MakePdxDocumentIdentifier() + "'>");
    w.Line(2, "<Items>");
    w.Line(4, "<Item isTopLevel='Yes'");
    w.Line(6, "itemIdentifier='" + MakePdxItemIdentifier() + "'");
    w.Line(6, "itemUniqueIdentifier='" + MakePdxUniqueIdentifier() + "'>");
    w.Line(6, "<BillOfMaterial>");
    // Each row's identifier pair is made once and written twice, in the bill entry and in the
    // row's own Item further down. That pair is the link between the two, so both loops must go
    // through m_rows in the same order.
    std::vector<std::pair<std::string, std::string>> ids;
    for (const EcadBomRow* row : m_rows) {
      ids.emplace_back(MakePdxItemIdentifier(), MakePdxUniqueIdentifier());
      w.Line(8, "<BillOfMaterialItem ");
      w.Line(10, "billOfMaterialItemIdentifier='" + ids.back().first + "' ");
      w.Line(10, "billOfMaterialItemUniqueIdentifier='" + ids.back().second + "' ");
      w.Line(10, "itemQuantity='" + std::to_string(row->count) + "'>");
      w.Line(10, "<ReferenceDesignators>");
      // Designators are free text and need escaping; the identifiers, numbers and dates here
      // consist of characters that do not.
      for (const auto& refdes : row->refdes)
        w.Line(12, "<ReferenceDesignator referenceDesignatorName='" + XmlAttribute(refdes) + "'/>");
      w.Line(10, "</ReferenceDesignators>");
      w.Line(8, "</BillOfMaterialItem>");
    }
    w.Line(6, "</BillOfMaterial>");
    w.Line(4, "</Item>");
    for (size_t r = 0; r < m_rows.size(); ++r) {
      const EcadBomRow* row = m_rows[r];
      // The values that are not empty, joined in column order: 10k, an empty value and 0402 give
      // "10k, 0402".
      std::string description;
      for (const auto& value : row->values)
        if (!value.empty()) description += (description.empty() ? "" : ", ") + value;
      w.Line(4, "<Item isTopLevel='No'");
      w.Line(6, "itemIdentifier='" + ids[r].first + "'");
      w.Line(6, "itemUniqueIdentifier='" + ids[r].second + "'");
      w.Line(6, "description='" + XmlAttribute(description) + "'>");
      w.Line(6, "<AdditionalAttributes groupLabel='Halvern'>");
      // Names come from the columns and values from the row by the same index, so the shorter of
      // the two sets the end.
      for (size_t c = 0; c < m_columns.size() && c < row->values.size(); ++c)
        w.Line(8, "<AdditionalAttribute name='" + XmlAttribute(m_columns[c]) + "' value='" +
                      XmlAttribute(row->values[c]) + "'/>");
      w.Line(6, "</AdditionalAttributes>");
      w.Line(4, "</Item>");
    }
    w.Line(2, "</Items>");
    w.Line(0, "</ProductDataeXchangePackage>");
    // Write errors anywhere above show here at the latest, before an incomplete document could be
    // packed.
    out.flush();
    if (!out) return false;
  }
  return ZipFileToArchive(temporary, path);
}
