// Streaming metafiles: a header stream naming the document and a stream of
// its display data, in one compound file.
#include <metamgr.h>

#include <sys/stat.h>

#include <cstring>
#include <filesystem>

namespace {

// Stores a document's display data in a compound file beside a header that identifies the document
// by path, size and last write. WriteDisplayData stamps the document, writes both streams and
// commits; ReadHeader parses the header once and caches the outcome in the manager, and the other
// reading methods go through it first. The header has no field tags, so the Put helpers and Reader
// must keep the same order and widths: mark, sixteen settings words, two texts, size, time.
const OLECHAR kHeaderStream[] = u"NyxMetafile";
const OLECHAR kDataStream[] = u"DisplayData";
constexpr char kMark[8] = {'N', 'Y', 'X', 'S', 'M', 'F', 0, 1};

// A missing stream, a size of 2 GiB or more, or a short read gives false; an empty stream gives
// true with an empty vector. After a failed read the vector may already be resized, so callers
// must go by the result.
bool ReadAll(IStorage* stg, const OLECHAR* name, std::vector<uint8_t>& out) {
  out.clear();
  IStream* s = nullptr;
  if (!stg || FAILED(stg->OpenStream(name, nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, 0, &s)) || !s) return false;
  STATSTG st{};
  bool ok = SUCCEEDED(s->Stat(&st, STATFLAG_NONAME)) && st.cbSize.QuadPart < (uint64_t(1) << 31);
  if (ok) {
    out.resize(size_t(st.cbSize.QuadPart));
    ULONG got = 0;
    ok = out.empty() || (SUCCEEDED(s->Read(out.data(), ULONG(out.size()), &got)) && got == out.size());
  }
  s->Release();
  return ok;
}

// STGM_CREATE replaces a stream of the same name, so a metafile can be written again into one
// storage. A partial write counts as failure.
bool WriteAll(IStorage* stg, const OLECHAR* name, const void* data, size_t size) {
  IStream* s = nullptr;
  if (FAILED(stg->CreateStream(name, STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0, 0, &s)) || !s)
    return false;
  ULONG put = 0;
  bool ok = size == 0 || (SUCCEEDED(s->Write(data, ULONG(size), &put)) && put == size);
  s->Release();
  return ok;
}

// Low byte first whatever the host's order: 0x01020304 is stored as 04 03 02 01, which U32 puts
// back together.
void PutU32(std::vector<uint8_t>& b, uint32_t v) {
  for (int i = 0; i < 4; ++i) b.push_back(uint8_t(v >> (8 * i)));
}
void PutU64(std::vector<uint8_t>& b, uint64_t v) {
  for (int i = 0; i < 8; ++i) b.push_back(uint8_t(v >> (8 * i)));
}
void PutText(std::vector<uint8_t>& b, const std::string& s) {
  PutU32(b, uint32_t(s.size()));
  b.insert(b.end(), s.begin(), s.end());
}

// Cursor over the header bytes. It holds a reference, so the vector must outlive it. at_ never
// passes the end, so size minus at_ cannot wrap, and comparing that remainder with a length read
// from the file avoids an overflowing sum.
class Reader {
 public:
  explicit Reader(const std::vector<uint8_t>& b) : b_(b) {}
  bool U32(uint32_t& v) {
    if (b_.size() - at_ < 4) return false;
    v = 0;
    for (int i = 0; i < 4; ++i) v |= uint32_t(b_[at_++]) << (8 * i);
    return true;
  }
  bool U64(uint64_t& v) {
    if (b_.size() - at_ < 8) return false;
    v = 0;
    for (int i = 0; i < 8; ++i) v |= uint64_t(b_[at_++]) << (8 * i);
    return true;
  }
  bool Text(std::string& s) {
    uint32_t n = 0;
    if (!U32(n) || b_.size() - at_ < n) return false;
    s.assign(reinterpret_cast<const char*>(b_.data() + at_), n);
    at_ += n;
    return true;
  }
  bool Bytes(void* to, size_t n) {
    if (b_.size() - at_ < n) return false;
    std::memcpy(to, b_.data() + at_, n);
    at_ += n;
    return true;
  }

 private:
  const std::vector<uint8_t>& b_;
  size_t at_ = 0;
};

// Size and last write (ns) of a file; false when it is not there.
bool FileStamp(const std::string& path, int64_t& size, int64_t& time) {
  struct stat st {};
  if (path.empty() || ::stat(path.c_str(), &st) != 0) return false;
  size = int64_t(st.st_size);
  // Nanoseconds in one number: 2 s and 5 ns become 2000000005, so two writes within a second still
  // differ where the file system records them.
  time = int64_t(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
  return true;
}

// Stops at the first zero or at room, so a completely filled array needs no terminator.
std::string Utf8(const char16_t* text, size_t room) {
  size_t n = 0;
  while (n < room && text[n]) ++n;
  if (n == 0) return {};
  int len = WideCharToMultiByte(CP_UTF8, 0, text, int(n), nullptr, 0, nullptr, nullptr);
  std::string out(size_t(len > 0 ? len : 0), '\0');
  if (len > 0) WideCharToMultiByte(CP_UTF8, 0, text, int(n), out.data(), len, nullptr, nullptr);
  return out;
}

}  // namespace

CMetafileManager::CMetafileManager(IStorage* storage, HWND window) : m_pStorage(storage), m_hWnd(window) {
  if (m_pStorage) m_pStorage->AddRef();
}

CMetafileManager::~CMetafileManager() {
  if (m_pStorage) m_pStorage->Release();
}

// The first call decides and later ones return its cached result until WriteDisplayData clears
// m_headerRead. Settings, size and time reach the members only after the last field was read.
bool CMetafileManager::ReadHeader() {
  if (m_headerRead) return m_headerOk;
  m_headerRead = true;
  std::vector<uint8_t> bytes;
  if (!ReadAll(m_pStorage, kHeaderStream, bytes)) return false;
  Reader r(bytes);
  char mark[8];
  uint64_t size = 0, time = 0;
  tagMetafileFormatSettings settings{};
  if (!r.Bytes(mark, sizeof mark) || std::memcmp(mark, kMark, sizeof mark) != 0) return false;
  for (DWORD& word : settings.nWord)
    if (!r.U32(word)) return false;
  if (!r.Text(m_docPath) || !r.Text(m_format) || !r.U64(size) || !r.U64(time)) return false;
  m_settings = settings;
  m_docSize = int64_t(size);
  m_docTime = int64_t(time);
  m_headerOk = true;
  return true;
}

BOOL CMetafileManager::IsZephMetafile() { return ReadHeader() ? TRUE : FALSE; }

// The header must read at any level, so METAFILE_VALID_MARK needs no branch of its own. A null
// request gives an empty path, which fails the document, size and time checks but not a level of
// 0x10.
BOOL CMetafileManager::IsValid(int level, const zeph::PAN_CtlSetFile* request) {
  if (!ReadHeader()) return FALSE;
  std::string path = request ? Utf8(request->szFile, std::size(request->szFile)) : std::string();
  if (level & (METAFILE_VALID_DOCUMENT | METAFILE_VALID_SIZE | METAFILE_VALID_TIME)) {
    // Cache names fold case, file names do not: the metafile must have been
    // made of this very file.
    std::error_code ec;
    // Equal strings skip the file system; otherwise two spellings of one file, such as through a
    // link, still match. With ec an error gives false rather than an exception.
    if (path.empty() || (path != m_docPath && !std::filesystem::equivalent(path, m_docPath, ec))) return FALSE;
  }
  if (level & (METAFILE_VALID_SIZE | METAFILE_VALID_TIME)) {
    int64_t size = 0, time = 0;
    if (!FileStamp(path, size, time)) return FALSE;
    if ((level & METAFILE_VALID_SIZE) && size != m_docSize) return FALSE;
    if ((level & METAFILE_VALID_TIME) && time != m_docTime) return FALSE;
  }
  if (level & METAFILE_VALID_DATA) {
    IStream* s = nullptr;
    if (FAILED(m_pStorage->OpenStream(kDataStream, nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, 0, &s)) || !s)
      return FALSE;
    STATSTG st{};
    bool ok = SUCCEEDED(s->Stat(&st, STATFLAG_NONAME)) && st.cbSize.QuadPart > 0;
    s->Release();
    if (!ok) return FALSE;
  }
  return TRUE;
}

// The document must exist, because its stamp goes into the header, and empty data is refused
// before anything is written.
bool CMetafileManager::WriteDisplayData(const std::string& documentPath, const std::string& formatName,
                                        const std::vector<uint8_t>& data) {
  if (!m_pStorage || data.empty()) return false;
  int64_t size = -1, time = 0;
  if (!FileStamp(documentPath, size, time)) return false;
  std::vector<uint8_t> header(kMark, kMark + sizeof kMark);
  for (DWORD word : m_settings.nWord) PutU32(header, word);
  PutText(header, documentPath);
  PutText(header, formatName);
  PutU64(header, uint64_t(size));
  PutU64(header, uint64_t(time));
  // The data first: a header without its data is never left behind.
  if (!WriteAll(m_pStorage, kDataStream, data.data(), data.size())) return false;
  if (!WriteAll(m_pStorage, kHeaderStream, header.data(), header.size())) return false;
  if (FAILED(m_pStorage->Commit(STGC_DEFAULT))) return false;
  // Makes the next ReadHeader parse the new stream; until then GetDocumentPath still gives the
  // earlier value.
  m_headerRead = false;
  return true;
}

bool CMetafileManager::ReadDisplayData(std::string& documentPath, std::vector<uint8_t>& data) {
  if (!ReadHeader() || !ReadAll(m_pStorage, kDataStream, data)) return false;
  documentPath = m_docPath;
  return true;
}
