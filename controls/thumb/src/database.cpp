/*
 * Stores thumbnail items in an OLE compound file and reaches them by position through an in-memory
 * index of storage numbers. Open counts the elements and starts with the identity index; Read,
 * Write and Remove turn a position into a storage name through it, and Sort rebuilds it without
 * touching the file. Storage names must stay 0 to count - 1, which Add keeps by appending and
 * Remove by renumbering. An open database is needed for all item calls, and the changing ones also
 * need readOnly to be false. The sorted order lives only in memory, so Reopen sorts again.
 */
#include "database.h"

#include <algorithm>
#include <cstring>
#include <set>

#include <baseio.h>
#include <objidl.h>
#include <ole/object.h>

#include "thumbnail.h"

namespace thumb {

namespace {

using ole::ComPtr;

// Compound files demand exclusive sharing for inner storages and streams, so one element cannot be
// opened twice at the same time.
constexpr DWORD kElementMode = STGM_READWRITE | STGM_SHARE_EXCLUSIVE;
const char16_t kData[] = u"DB_DATA";
// The order is that of the image slots: entry i belongs to images[i] and to bit i of the item's
// mask.
const char16_t* const kImageStreams[kImageSlots] = {u"DB_THUMB32", u"DB_THUMB64", u"DB_THUMB128"};
// A record or image larger than this is taken as damage.
constexpr uint32_t kMaxText = 1u << 16;
constexpr uint64_t kMaxImage = 64u << 20;

std::u16string Number(uint32_t n) {
  std::string s = std::to_string(n);
  return std::u16string(s.begin(), s.end());
}

std::u16string Wide(const std::string& s) {
  // The first call only measures and the second converts. Because the length is passed in, no
  // terminator is counted; empty or failed input measures 0 and gives an empty string.
  int n = MultiByteToWideChar(CP_UTF8, 0, s.data(), int(s.size()), nullptr, 0);
  std::u16string out(size_t(std::max(n, 0)), u'\0');
  if (n > 0) MultiByteToWideChar(CP_UTF8, 0, s.data(), int(s.size()), out.data(), n);
  return out;
}

// Little-endian record building and reading.
void Put32(std::string& b, uint32_t v) {
  // Lowest byte first: 0x00000102 is stored as 02 01 00 00.
  for (int i = 0; i < 4; ++i) b += char((v >> (8 * i)) & 0xFF);
}
void PutText(std::string& b, const std::string& s) {
  Put32(b, uint32_t(s.size()));
  b += s;
}

class Reader {
 public:
  explicit Reader(const std::string& b) : b_(b) {}
  bool Get(void* out, size_t n) {
    // A short buffer fails without moving the position or touching out.
    if (pos_ + n > b_.size()) return false;
    std::memcpy(out, b_.data() + pos_, n);
    pos_ += n;
    return true;
  }
  bool Get32(uint32_t& v) {
    unsigned char x[4];
    if (!Get(x, 4)) return false;
    v = uint32_t(x[0]) | uint32_t(x[1]) << 8 | uint32_t(x[2]) << 16 | uint32_t(x[3]) << 24;
    return true;
  }
  bool GetText(std::string& s) {
    uint32_t n;
    // The kMaxText test comes before the sum, so a damaged length such as 0xFFFFFFFF is refused
    // before it is added to the position.
    if (!Get32(n) || n > kMaxText || pos_ + n > b_.size()) return false;
    s.assign(b_.data() + pos_, n);
    pos_ += n;
    return true;
  }

 private:
  const std::string& b_;
  size_t pos_ = 0;
};

bool ReadAll(IStream* s, std::string& out) {
  STATSTG st{};
  // The 4 extra bytes are the length that precedes the pixels in an image stream. The limit is
  // tested before the resize, so a damaged size never leads to a huge allocation. Reading starts
  // at the current position, so callers pass a freshly opened stream.
  if (FAILED(s->Stat(&st, STATFLAG_NONAME)) || st.cbSize.QuadPart > kMaxImage + 4) return false;
  out.resize(size_t(st.cbSize.QuadPart));
  ULONG got = 0;
  if (!out.empty() && (FAILED(s->Read(out.data(), ULONG(out.size()), &got)) || got != out.size())) return false;
  return true;
}

bool WriteAt0(IStream* s, const void* data, size_t n) {
  LARGE_INTEGER zero{};
  ULONG done = 0;
  // Overwrites from the start but does not shorten the stream. Old bytes may remain after shorter
  // data, which is harmless to the readers: records carry their text lengths and images their byte
  // count.
  return SUCCEEDED(s->Seek(zero, STREAM_SEEK_SET, nullptr)) &&
         (n == 0 || (SUCCEEDED(s->Write(data, ULONG(n), &done)) && done == n));
}

// The item record in the order of the file.
std::string Record(const CThumbnail& item) {
  // ParseRecord reads the same fields in the same order, so the two must change together.
  std::string b;
  Put32(b, item.folder);
  // The structure goes in as raw memory, so its size and layout are part of the file format.
  b.append(reinterpret_cast<const char*>(&item.fileInfo), sizeof item.fileInfo);
  Put32(b, item.typeKey);
  Put32(b, item.date);
  Put32(b, item.time);
  Put32(b, item.size);
  b += char(item.mask & 0xFF);
  b += char(item.mask >> 8);
  Put32(b, item.icon);
  PutText(b, item.name);
  PutText(b, item.path);
  PutText(b, item.text);
  PutText(b, item.codePage);
  return b;
}

bool ParseRecord(const std::string& b, CThumbnail& item) {
  Reader r(b);
  uint32_t folder;
  unsigned char mask[2];
  if (!r.Get32(folder) || !r.Get(&item.fileInfo, sizeof item.fileInfo) || !r.Get32(item.typeKey) ||
      !r.Get32(item.date) || !r.Get32(item.time) || !r.Get32(item.size) || !r.Get(mask, 2) || !r.Get32(item.icon) ||
      !r.GetText(item.name) || !r.GetText(item.path) || !r.GetText(item.text) || !r.GetText(item.codePage))
    return false;
  item.folder = folder;
  item.mask = uint16_t(mask[0] | mask[1] << 8);
  return true;
}

std::string ExtensionOf(const std::string& name) {
  char ext[256] = {};
  PANsplitpath(name.c_str(), nullptr, nullptr, nullptr, ext);
  return ext;
}

// Step 3 of the comparison: a strict order by the key, the storage number last.
bool KeyLess(const SortKey& a, const SortKey& b, int key) {
  // The storage number breaks ties between equal names, so two different items never compare as
  // equal.
  auto byName = [&] { return a.name != b.name ? a.name < b.name : a.storage < b.storage; };
  switch (key) {
    case 1:
      return byName();
    case 2: {
      std::string ea = ExtensionOf(a.name), eb = ExtensionOf(b.name);
      return ea != eb ? ea < eb : byName();
    }
    case 3:
      // Compared as signed numbers: 0xFFFFFFFF counts as -1 and goes before 0.
      return int32_t(a.type) != int32_t(b.type) ? int32_t(a.type) < int32_t(b.type) : byName();
    case 4:
      return a.size != b.size ? a.size < b.size : byName();
    case 5:
      if (a.date != b.date) return a.date < b.date;
      return a.time != b.time ? a.time < b.time : byName();
    default:
      return a.storage < b.storage;
  }
}

}  // namespace

bool THUMB_CompareItems(const SortKey& a, const SortKey& b, int key, bool descending) {
  if (a.folder != b.folder) return a.folder != 0;
  if (a.folder) {
    // The parent entry is settled before the direction is looked at, which keeps it on top in
    // descending order too.
    bool aUp = a.name == "..", bUp = b.name == "..";
    if (aUp != bUp) return aUp;
  }
  // Descending swaps the arguments instead of negating the answer. A negated "less" would be true
  // for an item against itself, which breaks the strict order that std::set requires.
  return descending ? KeyLess(b, a, key) : KeyLess(a, b, key);
}

CThumbDatabase::CThumbDatabase() : cache(new CCache("TDBASE", 16)) {}

CThumbDatabase::~CThumbDatabase() {
  Close();
  delete cache;
}

int CThumbDatabase::Create(const std::string& file) {
  // The file is opened exclusively, so the current one is let go first. The new file is only made
  // here; a separate Open is needed to use it.
  Close();
  IStorage* stg = nullptr;
  if (FAILED(StgCreateDocfile(reinterpret_cast<const WCHAR*>(Wide(file).c_str()),
                              STGM_CREATE | STGM_SHARE_EXCLUSIVE | STGM_READWRITE, 0, &stg)))
    return 0;
  stg->Release();
  return 1;
}

int CThumbDatabase::Open(const std::string& file, bool ro) {
  Close();
  descending = false;
  IStorage* stg = nullptr;
  std::u16string wide = Wide(file);
  // The file is opened for writing whatever ro says; ro only sets the flag that Write, Add and
  // Remove test.
  if (file.empty() || FAILED(StgOpenStorage(reinterpret_cast<const WCHAR*>(wide.c_str()), nullptr,
                                            STGM_SHARE_EXCLUSIVE | STGM_READWRITE, nullptr, 0, &stg))) {
    path.clear();
    index.clear();
    return 0;
  }
  ComPtr<IEnumSTATSTG> elements;
  uint32_t n = 0;
  if (SUCCEEDED(stg->EnumElements(0, nullptr, 0, elements.put()))) {
    STATSTG st;
    while (elements->Next(1, &st, nullptr) == S_OK) {
      // The enumerator allocates each name and leaves the freeing to its caller.
      CoTaskMemFree(st.pwcsName);
      ++n;
    }
  }
  // The reference from StgOpenStorage passes to storage_ and is given back in Close.
  storage_ = stg;
  index.resize(n);
  for (uint32_t i = 0; i < n; ++i) index[i] = i;
  readOnly = ro;
  path = file;
  return 1;
}

void CThumbDatabase::Close() {
  path.clear();
  if (storage_) storage_->Release();
  storage_ = nullptr;
  index.clear();
}

int CThumbDatabase::Reopen(bool ro) {
  if (ro == readOnly) return 1;
  // These are copies because Close empties path and Open resets descending and the index.
  int key = sortKey;
  bool desc = descending;
  std::string file = path;
  Close();
  int answer = 1;
  if (!Open(file, ro)) {
    // When the wanted mode fails, a read-only open is tried so that the database may stay usable,
    // but the answer is still 0.
    Open(file, true);
    answer = 0;
  }
  if (key && !Sort(key, !desc)) answer = 0;
  return answer;
}

int CThumbDatabase::GetCount() const { return storage_ ? int(index.size()) : 0; }

int CThumbDatabase::Read(CThumbnail& item, int position, bool withImages) {
  // The item is emptied first and again on each later failure, so a caller never sees a
  // half-filled one.
  item.Reset();
  if (!storage_ || position < 0 || position >= GetCount()) return 0;
  ComPtr<IStorage> sub;
  ComPtr<IStream> data;
  std::string bytes;
  if (FAILED(storage_->OpenStorage(reinterpret_cast<const WCHAR*>(Number(index[size_t(position)]).c_str()), nullptr,
                                   kElementMode, nullptr, 0, sub.put())) ||
      FAILED(sub->OpenStream(reinterpret_cast<const WCHAR*>(kData), nullptr, kElementMode, 0, data.put())) ||
      !ReadAll(data.get(), bytes) || !ParseRecord(bytes, item)) {
    item.Reset();
    return 0;
  }
  if (!withImages) return 1;
  for (int i = 0; i < kImageSlots; ++i) {
    // Bit i of the mask tells whether slot i has an image: mask 5 loads slots 0 and 2 and skips
    // slot 1.
    if (!(item.mask & (1 << i))) continue;
    ComPtr<IStream> s;
    if (FAILED(sub->OpenStream(reinterpret_cast<const WCHAR*>(kImageStreams[i]), nullptr, kElementMode, 0, s.put())) ||
        !ReadAll(s.get(), bytes) || bytes.size() < 4) {
      item.Reset();
      return 0;
    }
    uint32_t n = 0;
    Reader r(bytes);
    r.Get32(n);
    if (n == 0) continue;
    // The stored count may not pass what follows it: a stream of 100 bytes can hold at most 96
    // image bytes. A smaller count is fine, since the tail may be left from a longer image.
    if (n > bytes.size() - 4) {
      item.Reset();
      return 0;
    }
    HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, n);
    if (!h) continue;
    std::memcpy(GlobalLock(h), bytes.data() + 4, n);
    GlobalUnlock(h);
    item.images[i] = h;
  }
  return 1;
}

int CThumbDatabase::Write(const CThumbnail& item, int position) {
  if (!storage_ || readOnly || position < 0 || position >= GetCount()) return 0;
  ComPtr<IStorage> sub;
  ComPtr<IStream> data;
  if (FAILED(storage_->OpenStorage(reinterpret_cast<const WCHAR*>(Number(index[size_t(position)]).c_str()), nullptr,
                                   kElementMode, nullptr, 0, sub.put())) ||
      FAILED(sub->OpenStream(reinterpret_cast<const WCHAR*>(kData), nullptr, kElementMode, 0, data.put())))
    return 0;
  std::string record = Record(item);
  if (!WriteAt0(data.get(), record.data(), record.size())) return 0;
  for (int i = 0; i < kImageSlots; ++i) {
    HGLOBAL h = item.images[i];
    // An empty slot leaves its stream as it was, so an item read without images can be written
    // back without wiping them.
    if (!h) continue;
    ComPtr<IStream> s;
    if (FAILED(sub->OpenStream(reinterpret_cast<const WCHAR*>(kImageStreams[i]), nullptr, kElementMode, 0, s.put())))
      return 0;
    uint32_t n = uint32_t(GlobalSize(h));
    std::string b;
    Put32(b, n);
    b.append(static_cast<const char*>(GlobalLock(h)), n);
    GlobalUnlock(h);
    if (!WriteAt0(s.get(), b.data(), b.size())) return 0;
  }
  return 1;
}

int CThumbDatabase::Add(const CThumbnail& item) {
  if (!storage_ || readOnly) return 0;
  // The count is the next free storage number because the existing ones run from 0 without gaps.
  uint32_t n = uint32_t(index.size());
  const DWORD create = STGM_CREATE | kElementMode;
  ComPtr<IStorage> sub;
  ComPtr<IStream> data;
  if (FAILED(storage_->CreateStorage(reinterpret_cast<const WCHAR*>(Number(n).c_str()), create, 0, 0, sub.put())) ||
      FAILED(sub->CreateStream(reinterpret_cast<const WCHAR*>(kData), create, 0, 0, data.put())))
    return 0;
  for (const char16_t* name : kImageStreams) {
    ComPtr<IStream> s;
    // A length of 0 marks an image stream as empty; Read passes over it even if the mask bit is
    // set.
    const uint32_t zero = 0;
    if (FAILED(sub->CreateStream(reinterpret_cast<const WCHAR*>(name), create, 0, 0, s.put())) ||
        !WriteAt0(s.get(), &zero, 4))
      return 0;
  }
  // Write opens the same storage and stream again, which exclusive sharing refuses while these are
  // held.
  sub.reset();
  data.reset();
  // Write checks the position against the index, so the new entry has to be there first. It goes
  // to the end; nothing is sorted here.
  index.push_back(n);
  return Write(item, int(n));
}

int CThumbDatabase::Remove(int position) {
  if (!storage_ || readOnly || position < 0 || position >= GetCount()) return 0;
  uint32_t s = index[size_t(position)], n = uint32_t(index.size());
  if (FAILED(storage_->DestroyElement(reinterpret_cast<const WCHAR*>(Number(s).c_str())))) return 0;
  // Going upwards, each rename takes the name just freed. With index {2, 0, 1, 3}, removing
  // position 2 destroys "1", renames "2" to "1" and "3" to "2", and leaves {1, 0, 2}.
  for (uint32_t v = s + 1; v < n; ++v)
    storage_->RenameElement(reinterpret_cast<const WCHAR*>(Number(v).c_str()),
                            reinterpret_cast<const WCHAR*>(Number(v - 1).c_str()));
  std::vector<uint32_t> rest;
  rest.reserve(index.size() - 1);
  for (uint32_t v : index)
    if (v != s) rest.push_back(v > s ? v - 1 : v);
  index = std::move(rest);
  return 1;
}

int CThumbDatabase::Find(const char* name) {
  if (!storage_ || !name) return 0;
  CThumbnail item;
  int n = GetCount();
  // Reads the records in index order, without images, and passes over those that cannot be read.
  for (int p = 0; p < n; ++p)
    if (Read(item, p, false) && PanStricmp(item.name.c_str(), name) == 0) return p;
  return n;
}

int CThumbDatabase::Sort(int key, bool ascending) {
  if (!storage_) return 0;
  descending = !ascending;
  if (index.empty()) return 1;
  std::vector<SortKey> keys;
  keys.reserve(index.size());
  CThumbnail item;
  for (int p = 0; p < GetCount(); ++p) {
    Read(item, p, false);  // an unreadable item sorts as an empty one and keeps its place in the index
    SortKey k;
    k.type = item.typeKey;
    k.name = LowerAscii(item.name);
    k.date = item.date;
    k.time = item.time;
    k.size = item.size;
    k.folder = item.folder;
    k.storage = index[size_t(p)];
    keys.push_back(std::move(k));
  }
  // Bit 0x8000 is ignored for comparing but kept in sortKey: 0x8001 sorts by name, as 1 does.
  int k = key & ~0x8000;
  auto less = [k, this](const SortKey& a, const SortKey& b) { return THUMB_CompareItems(a, b, k, descending); };
  // A set drops keys that compare as equal. The storage number in each key prevents that, so the
  // rebuilt index has as many entries as before.
  std::set<SortKey, decltype(less)> ordered(less);
  for (auto& x : keys) ordered.insert(std::move(x));
  index.clear();
  for (const SortKey& x : ordered) index.push_back(x.storage);
  sortKey = key;
  return 1;
}

}  // namespace thumb
