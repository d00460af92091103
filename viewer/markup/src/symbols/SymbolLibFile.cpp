// Symbol library files: the compound-file layout of a library and the
// operations that read and change one open library.
#include <SymbolLibFile.h>
#include <ole/object.h>
#include <ole/storage.h>

#include <sys/stat.h>

#include <cstdio>
#include <cstring>

namespace {

// The root of a library holds the version and header streams, next to one storage per symbol or
// group. The stream inside tells which a storage is: SymbolInfo makes it a symbol, GroupInfo a
// group. These names are the file format, so changing one leaves existing libraries unreadable.
constexpr char16_t kVersionStream[] = u"ZephLibInfo";
constexpr char16_t kHeaderStream[] = u"LibraryName";
constexpr char16_t kSymbolInfo[] = u"SymbolInfo";
constexpr char16_t kFileCopy[] = u"FileCopy";
constexpr char16_t kBitmapBits[] = u"BitmapBits";
constexpr char16_t kMetafileBits[] = u"MetafileBits";
constexpr char16_t kGroupInfo[] = u"GroupInfo";
constexpr char16_t kGroupFile[] = u"GroupFileName";

// Direct mode, without STGM_TRANSACTED: the streams of a new library go straight to the file,
// which is why CreateLibrary needs no commit.
constexpr DWORD kCreateMode = STGM_CREATE | STGM_SHARE_EXCLUSIVE | STGM_WRITE;            // 0x1011
// Transacted: changes to an open library reach the file only when the root is committed, so the
// methods that change it call CommitRoot, and Revert can drop what is still uncommitted.
constexpr DWORD kOpenWrite = STGM_TRANSACTED | STGM_SHARE_DENY_WRITE | STGM_READWRITE;   // 0x10022
constexpr DWORD kOpenRead = STGM_TRANSACTED | STGM_SHARE_DENY_NONE | STGM_READ;          // 0x10040
constexpr DWORD kNameWindowMs = 5000;

std::u16string Wide(const std::string& s) { return ole::Utf8ToUtf16(s); }

// A read that succeeds but delivers fewer bytes than asked counts as a failure, so a truncated
// stream is not taken for a whole record.
bool ReadAll(IStream* stream, void* data, ULONG size) {
  ULONG got = 0;
  return SUCCEEDED(stream->Read(data, size, &got)) && got == size;
}

}  // namespace

// Names come from the tick count in hex: tick 255 gives "ff". With a wait of 1 the loop runs until
// the tick has moved on, so a second call does not repeat the name just tried. The unsigned
// subtraction stays right when the counter wraps to zero.
bool MakeTickCountName(std::u16string& name, DWORD wait) {
  const DWORD start = GetTickCount();
  while (GetTickCount() - start < wait) Sleep(1);
  // A 32-bit count needs at most eight hex digits and the terminator, well inside both this buffer
  // and the 31-character limit on element names.
  char text[16];
  std::snprintf(text, sizeof text, "%x", unsigned(GetTickCount()));
  name = Wide(text);
  return true;
}

CSymbolLibFile::~CSymbolLibFile() { Close(); }

// DeleteGroup sets m_bHoldCommits while it removes many symbols. The commits of the nested calls
// then do nothing, and one commit afterwards covers them all.
HRESULT CSymbolLibFile::CommitRoot() {
  if (m_bHoldCommits) return S_OK;
  return m_pRoot->Commit(STGC_DEFAULT);
}

// Replaces a file that already has this name, because STGM_CREATE is in the mode.
bool CSymbolLibFile::Create(const std::string& file, const SymLibHeader& header) {
  return CreateLibrary(file, header, kCreateMode);
}

// Without STGM_CREATE an existing file makes StgCreateDocfile fail. CreateLibrary then returns
// before its clean-up, so the existing file is not removed.
bool CSymbolLibFile::CreateNew(const std::string& file, const SymLibHeader& header) {
  return CreateLibrary(file, header, kCreateMode & ~DWORD(STGM_CREATE));
}

bool CSymbolLibFile::CreateLibrary(const std::string& file, const SymLibHeader& header, DWORD mode) {
  if (file.empty()) {
    SetResult(SYMLIB_E_NOFILENAME);
    return false;
  }
  ole::ComPtr<IStorage> root;
  HRESULT hr = StgCreateDocfile(Wide(file).c_str(), mode, 0, root.put());
  if (FAILED(hr)) {
    SetResult(hr);
    return false;
  }
  ole::ComPtr<IStream> version;
  hr = root->CreateStream(kVersionStream, kCreateMode, 0, 0, version.put());
  // The text is written without its terminator. ProbeFile checks only that this stream can be
  // opened, not what it holds.
  if (SUCCEEDED(hr)) hr = version->Write(SYMLIB_VERSION_TEXT, ULONG(std::strlen(SYMLIB_VERSION_TEXT)), nullptr);
  if (SUCCEEDED(hr)) {
    ole::ComPtr<IStream> head;
    hr = root->CreateStream(kHeaderStream, kCreateMode, 0, 0, head.put());
    if (SUCCEEDED(hr)) hr = head->Write(&header, sizeof header, nullptr);
  }
  // Streams and root are released before the clean-up below, so the file is closed when it has to
  // be removed.
  version.reset();
  root.reset();
  // The file is ours from here: a half-written library goes.
  if (FAILED(hr)) std::remove(file.c_str());
  SetResult(hr);
  return SUCCEEDED(hr);
}

// Refuses a second open, which would overwrite m_pRoot and leak the first root. Callers close the
// library before they open another.
bool CSymbolLibFile::Open(const std::string& file, bool readOnly) {
  if (m_pRoot) {
    SetResult(SYMLIB_E_ALREADYOPEN);
    return false;
  }
  HRESULT hr = StgOpenStorage(Wide(file).c_str(), nullptr, readOnly ? kOpenRead : kOpenWrite, nullptr, 0, &m_pRoot);
  SetResult(hr);
  if (FAILED(hr)) {
    m_pRoot = nullptr;
    return false;
  }
  // Compound files require elements below the root to be opened for exclusive use. The access part
  // follows the root, since a root opened for reading cannot hand out writable elements.
  m_dwElementMode = STGM_SHARE_EXCLUSIVE | (readOnly ? STGM_READ : STGM_READWRITE);
  return true;
}

// The enumerator belongs to the root, so it goes first. Uncommitted changes are lost with the
// release. Returns false when no library was open, which callers may ignore.
bool CSymbolLibFile::Close() {
  if (m_pEnum) m_pEnum->Release();
  m_pEnum = nullptr;
  if (!m_pRoot) return false;
  m_pRoot->Release();
  m_pRoot = nullptr;
  return true;
}

// Tells whether the file is a symbol library and how it can be opened, without touching the
// library this object may have open. A missing file returns false and leaves readOnly unset.
bool CSymbolLibFile::ProbeFile(const std::string& file, bool* readOnly) {
  struct stat st;
  if (::stat(file.c_str(), &st) != 0) return false;
  // Writing is tried first, so readOnly becomes true only if the file opens for reading alone, or
  // not at all. The result kept is that of the last attempt.
  for (DWORD mode : {kOpenWrite, kOpenRead}) {
    ole::ComPtr<IStorage> root;
    HRESULT hr = StgOpenStorage(Wide(file).c_str(), nullptr, mode, nullptr, 0, root.put());
    if (SUCCEEDED(hr)) {
      ole::ComPtr<IStream> version;
      hr = root->OpenStream(kVersionStream, nullptr, STGM_SHARE_EXCLUSIVE | STGM_READ, 0, version.put());
    }
    SetResult(hr);
    if (SUCCEEDED(hr)) {
      if (readOnly) *readOnly = mode == kOpenRead;
      return true;
    }
  }
  if (readOnly) *readOnly = true;
  return false;
}

// Can return false with a success code stored, when the stream opens but is shorter than the
// header.
bool CSymbolLibFile::ReadHeader(SymLibHeader& header) {
  if (!m_pRoot) return false;
  ole::ComPtr<IStream> stream;
  HRESULT hr = m_pRoot->OpenStream(kHeaderStream, nullptr, m_dwElementMode, 0, stream.put());
  SetResult(hr);
  return SUCCEEDED(hr) && ReadAll(stream.get(), &header, sizeof header);
}

bool CSymbolLibFile::WriteHeader(const SymLibHeader& header) {
  if (!m_pRoot) return false;
  ole::ComPtr<IStream> stream;
  HRESULT hr = m_pRoot->OpenStream(kHeaderStream, nullptr, m_dwElementMode, 0, stream.put());
  if (SUCCEEDED(hr)) hr = stream->Write(&header, sizeof header, nullptr);
  // The stream is released before the commit, so nothing is still open on the element when the
  // root is made permanent.
  stream.reset();
  if (SUCCEEDED(hr)) hr = CommitRoot();
  SetResult(hr);
  return SUCCEEDED(hr);
}

// The name is both input and output: an empty one is generated, and one already taken is replaced.
// Callers must use the name that comes back, not the one they passed in.
HRESULT CSymbolLibFile::AllocateStorage(std::u16string& name, IStorage** storage) {
  if (name.empty()) MakeTickCountName(name, 1);
  HRESULT hr = m_pRoot->CreateStorage(name.c_str(), m_dwElementMode, 0, 0, storage);
  const DWORD first = GetTickCount();
  // Only a name collision is retried, with a fresh tick name each time and for at most five
  // seconds. Any other error ends the loop at once.
  while (hr == STG_E_FILEALREADYEXISTS && GetTickCount() - first < kNameWindowMs) {
    MakeTickCountName(name, 1);
    hr = m_pRoot->CreateStorage(name.c_str(), m_dwElementMode, 0, 0, storage);
  }
  return hr;
}

// The mode has no STGM_CREATE, so a stream that already exists is an error and not overwritten. On
// failure the storage system's code is reported first, then the library's own. Success leaves the
// stored result as it was.
bool CSymbolLibFile::WriteStream(IStorage* storage, const char16_t* name, const void* data, size_t size) {
  ole::ComPtr<IStream> stream;
  HRESULT hr = storage->CreateStream(name, m_dwElementMode, 0, 0, stream.put());
  if (SUCCEEDED(hr)) hr = stream->Write(data, ULONG(size), nullptr);
  if (FAILED(hr)) {
    SetResult(hr);
    SetResult(SYMLIB_E_CANTCREATESTREAM);
    return false;
  }
  return true;
}

bool CSymbolLibFile::CopyFileToStream(IStorage* storage, const char16_t* name, const char* source) {
  struct stat st;
  // Checked apart from the fopen below, so that a missing source and an unreadable one give
  // different codes.
  if (::stat(source, &st) != 0) {
    SetResult(SYMLIB_E_NOSOURCE);
    return false;
  }
  FILE* in = std::fopen(source, "rb");
  if (!in) {
    SetResult(SYMLIB_E_CANTREADSOURCE);
    return false;
  }
  ole::ComPtr<IStream> stream;
  HRESULT hr = storage->CreateStream(name, m_dwElementMode, 0, 0, stream.put());
  if (FAILED(hr)) {
    std::fclose(in);
    SetResult(hr);
    SetResult(SYMLIB_E_CANTCREATESTREAM);
    return false;
  }
  char piece[1024];
  size_t got;
  while (SUCCEEDED(hr) && (got = std::fread(piece, 1, sizeof piece, in)) > 0) hr = stream->Write(piece, ULONG(got), nullptr);
  // fread returns 0 both at the end and on an error, so the error flag has to be asked, and before
  // fclose ends the use of the handle.
  const bool readError = std::ferror(in) != 0;
  std::fclose(in);
  if (FAILED(hr) || readError) {
    SetResult(FAILED(hr) ? hr : STG_E_READFAULT);
    SetResult(FAILED(hr) ? SYMLIB_E_CANTCREATESTREAM : SYMLIB_E_CANTREADSOURCE);
    return false;
  }
  SetResult(S_OK);
  return true;
}

bool CSymbolLibFile::CreateGroup(const SymGroupRecord& record, std::u16string& name) {
  if (!m_pRoot) return false;
  // A name already used by a group is dropped, so a new group gets a generated name and the
  // existing group stays untouched.
  if (!name.empty() && GroupExists(name)) name.clear();
  ole::ComPtr<IStorage> group;
  HRESULT hr = AllocateStorage(name, group.put());
  bool ok = false;
  if (FAILED(hr)) {
    SetResult(hr);
  } else if (WriteStream(group.get(), kGroupInfo, &record, sizeof record)) {
    ok = record.szSource[0] ? CopyFileToStream(group.get(), kGroupFile, record.szSource) : true;
  }
  // The storage is closed before DestroyElement may be asked to remove it.
  group.reset();
  // A group that could not be made whole is not kept.
  if (!ok && SUCCEEDED(hr)) m_pRoot->DestroyElement(name.c_str());
  CommitRoot();
  return ok;
}

bool CSymbolLibFile::GroupExists(const std::u16string& name) {
  if (!m_pRoot || name.empty()) return false;
  ole::ComPtr<IStorage> group;
  // Opening the storage is not enough, because a symbol's storage opens too. Only the GroupInfo
  // stream proves a group.
  if (FAILED(m_pRoot->OpenStorage(name.c_str(), nullptr, m_dwElementMode, nullptr, 0, group.put()))) return false;
  ole::ComPtr<IStream> info;
  return SUCCEEDED(group->OpenStream(kGroupInfo, nullptr, m_dwElementMode, 0, info.put()));
}

bool CSymbolLibFile::ReadRecord(const std::u16string& storage, const char16_t* stream, void* record, ULONG size) {
  // Cleared first, so a caller that ignores a failed open sees an empty record and not leftover
  // bytes. Callers can therefore pass an uninitialised record.
  std::memset(record, 0, size);
  if (!m_pRoot || storage.empty()) return false;
  ole::ComPtr<IStorage> sub;
  HRESULT hr = m_pRoot->OpenStorage(storage.c_str(), nullptr, m_dwElementMode, nullptr, 0, sub.put());
  ole::ComPtr<IStream> info;
  if (SUCCEEDED(hr)) hr = sub->OpenStream(stream, nullptr, m_dwElementMode, 0, info.put());
  SetResult(hr);
  return SUCCEEDED(hr) && ReadAll(info.get(), record, size);
}

bool CSymbolLibFile::ReadGroupInfo(const std::u16string& name, SymGroupRecord& record) {
  return ReadRecord(name, kGroupInfo, &record, sizeof record);
}

bool CSymbolLibFile::AddSymbol(const SymInfoRecord& record, std::u16string& name, const std::vector<BYTE>& bitmap,
                               const std::vector<BYTE>& metafile) {
  if (!m_pRoot) return false;
  ole::ComPtr<IStorage> symbol;
  HRESULT hr = AllocateStorage(name, symbol.put());
  bool ok = false;
  if (FAILED(hr)) {
    SetResult(hr);
  } else if (WriteStream(symbol.get(), kSymbolInfo, &record, sizeof record)) {
    ok = true;
    // A symbol in a group gets no file copy of its own; CreateGroup keeps the source once, in the
    // group's storage. For such a symbol a later read of FileCopy fails, and callers fall back on
    // the metafile.
    if (!record.szGroup[0] && record.szSource[0]) ok = CopyFileToStream(symbol.get(), kFileCopy, record.szSource);
    if (ok && !bitmap.empty()) ok = WriteStream(symbol.get(), kBitmapBits, bitmap.data(), bitmap.size());
    if (ok && !metafile.empty()) ok = WriteStream(symbol.get(), kMetafileBits, metafile.data(), metafile.size());
  }
  symbol.reset();
  // A symbol without its copy or previews is not kept.
  if (!ok && SUCCEEDED(hr)) m_pRoot->DestroyElement(name.c_str());
  CommitRoot();
  return ok;
}

// An empty group name matches every symbol, so the same test serves both "all symbols" and
// "symbols of one group". Group storages fail it, as they have no SymbolInfo stream.
bool CSymbolLibFile::IsSymbolInGroup(const std::u16string& name, const std::string& group) {
  if (!m_pRoot || name.empty()) return false;
  ole::ComPtr<IStorage> symbol;
  if (FAILED(m_pRoot->OpenStorage(name.c_str(), nullptr, m_dwElementMode, nullptr, 0, symbol.put()))) return false;
  ole::ComPtr<IStream> info;
  if (FAILED(symbol->OpenStream(kSymbolInfo, nullptr, m_dwElementMode, 0, info.put()))) return false;
  if (group.empty()) return true;
  SymInfoRecord record{};
  if (!ReadAll(info.get(), &record, sizeof record)) return false;
  return std::strncmp(record.szGroup, group.c_str(), sizeof record.szGroup) == 0;
}

int CSymbolLibFile::CountSymbols(const std::string& group) {
  if (!m_pRoot) return -1;
  // A local enumerator, so counting does not disturb a walk in progress through m_pEnum.
  ole::ComPtr<IEnumSTATSTG> elements;
  HRESULT hr = m_pRoot->EnumElements(0, nullptr, 0, elements.put());
  if (FAILED(hr)) {
    SetResult(hr);
    return -1;
  }
  int count = 0;
  STATSTG st;
  while ((hr = elements->Next(1, &st, nullptr)) == S_OK) {
    std::u16string name(ole::Utf16View(st.pwcsName));
    // The enumerator allocates each name and the caller has to free it.
    CoTaskMemFree(st.pwcsName);
    if (st.type == STGTY_STORAGE && IsSymbolInGroup(name, group)) ++count;
  }
  // S_FALSE marks the normal end. Any other code means the walk broke off, and -1 is returned so
  // that a partial count is not mistaken for the total.
  if (hr != S_FALSE) {
    SetResult(hr);
    return -1;
  }
  return count;
}

// Pass false to start a walk and true to go on. There is one enumerator per library object, so a
// new walk ends the previous one. The name is overwritten for skipped elements too, so it is
// meaningful only when true is returned.
bool CSymbolLibFile::NextSymbol(bool more, const std::string& group, std::u16string& name) {
  if (!more) {
    if (m_pEnum) m_pEnum->Release();
    m_pEnum = nullptr;
    if (m_pRoot) {
      HRESULT hr = m_pRoot->EnumElements(0, nullptr, 0, &m_pEnum);
      if (FAILED(hr)) m_pEnum = nullptr;
    }
  }
  if (!m_pEnum) {
    SetResult(SYMLIB_E_NOENUMERATION);
    return false;
  }
  STATSTG st;
  while (m_pEnum->Next(1, &st, nullptr) == S_OK) {
    name.assign(ole::Utf16View(st.pwcsName));
    CoTaskMemFree(st.pwcsName);
    if (st.type == STGTY_STORAGE && IsSymbolInGroup(name, group)) return true;
  }
  return false;
}

bool CSymbolLibFile::ReadSymbolInfo(const std::u16string& name, SymInfoRecord& record) {
  return ReadRecord(name, kSymbolInfo, &record, sizeof record);
}

bool CSymbolLibFile::WriteSymbolInfo(const std::u16string& name, const SymInfoRecord& record) {
  if (!m_pRoot || name.empty()) return false;
  ole::ComPtr<IStorage> symbol;
  HRESULT hr = m_pRoot->OpenStorage(name.c_str(), nullptr, m_dwElementMode, nullptr, 0, symbol.put());
  ole::ComPtr<IStream> info;
  if (SUCCEEDED(hr)) hr = symbol->OpenStream(kSymbolInfo, nullptr, m_dwElementMode, 0, info.put());
  if (SUCCEEDED(hr)) hr = info->Write(&record, sizeof record, nullptr);
  // Stream and storage are released, inner one first, before the commit.
  info.reset();
  symbol.reset();
  if (SUCCEEDED(hr)) hr = CommitRoot();
  SetResult(hr);
  return SUCCEEDED(hr);
}

bool CSymbolLibFile::ReadSymbolData(const std::u16string& name, int kind, bool toFile, const std::string& path,
                                    std::vector<BYTE>& data) {
  static const char16_t* const kStreams[] = {kFileCopy, kBitmapBits, kMetafileBits};
  if (!m_pRoot || name.empty() || kind < 0 || kind > 2) return false;
  ole::ComPtr<IStorage> symbol;
  HRESULT hr = m_pRoot->OpenStorage(name.c_str(), nullptr, m_dwElementMode, nullptr, 0, symbol.put());
  ole::ComPtr<IStream> stream;
  if (SUCCEEDED(hr)) hr = symbol->OpenStream(kStreams[kind], nullptr, m_dwElementMode, 0, stream.put());
  STATSTG st{};
  if (SUCCEEDED(hr)) hr = stream->Stat(&st, STATFLAG_NONAME);
  SetResult(hr);
  if (FAILED(hr)) return false;
  const uint64_t size = st.cbSize.QuadPart;
  // Without a path the data goes to the vector even if toFile is set. A failed copy can leave a
  // partial file behind, which the caller has to remove.
  if (toFile && !path.empty()) {
    FILE* out = std::fopen(path.c_str(), "wb+");
    if (!out) return false;
    char piece[1024];
    uint64_t left = size;
    bool ok = true;
    while (ok && left > 0) {
      ULONG want = ULONG(left < sizeof piece ? left : sizeof piece), got = 0;
      ok = SUCCEEDED(stream->Read(piece, want, &got)) && got == want && std::fwrite(piece, 1, got, out) == got;
      left -= want;
    }
    // fclose stands first so that the file is closed in every case, and its result counts because
    // buffered bytes may fail to reach the disk only here.
    ok = std::fclose(out) == 0 && ok;
    return ok;
  }
  data.resize(size_t(size));
  return size == 0 || ReadAll(stream.get(), data.data(), ULONG(size));
}

bool CSymbolLibFile::DeleteSymbol(const std::u16string& name, bool alsoGroup) {
  if (!m_pRoot || name.empty()) return false;
  std::string group;
  if (alsoGroup) {
    SymInfoRecord record;
    // The group has to be read before the symbol is destroyed, as the record goes with it.
    if (ReadSymbolInfo(name, record)) group.assign(record.szGroup, strnlen(record.szGroup, sizeof record.szGroup));
  }
  HRESULT hr = m_pRoot->DestroyElement(name.c_str());
  SetResult(hr);
  if (FAILED(hr)) return false;
  // The last symbol takes its group along. A failed count gives -1, not 0, so the group is kept
  // when its use is unknown.
  if (!group.empty() && CountSymbols(group) == 0) DeleteGroup(group);
  CommitRoot();
  return true;
}

bool CSymbolLibFile::DeleteGroup(const std::string& group) {
  if (!m_pRoot || group.empty()) return false;
  const int count = CountSymbols(group);
  // Names first: deleting while the walk runs would move the walk.
  std::vector<std::u16string> names;
  std::u16string name;
  for (int i = 0; i < count; ++i)
    if (NextSymbol(i > 0, group, name)) names.push_back(name);
  const bool held = m_bHoldCommits;
  m_bHoldCommits = true;
  // False keeps DeleteSymbol from looking at the group, which would lead back into this method.
  for (const auto& n : names) DeleteSymbol(n, false);
  m_bHoldCommits = held;
  HRESULT hr = m_pRoot->DestroyElement(Wide(group).c_str());
  SetResult(hr);
  if (FAILED(hr)) return false;
  CommitRoot();
  return true;
}

bool CSymbolLibFile::Revert() {
  if (!m_pRoot) return false;
  // The enumerator may describe elements that the revert takes away, so a walk has to be started
  // again afterwards.
  if (m_pEnum) m_pEnum->Release();
  m_pEnum = nullptr;
  HRESULT hr = m_pRoot->Revert();
  SetResult(hr);
  return SUCCEEDED(hr);
}

// Commits at once, whatever m_bHoldCommits says, unlike CommitRoot.
bool CSymbolLibFile::Commit() {
  if (!m_pRoot) return false;
  HRESULT hr = m_pRoot->Commit(STGC_DEFAULT);
  SetResult(hr);
  return SUCCEEDED(hr);
}
