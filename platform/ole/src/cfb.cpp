/*
 * Converts compound file images to and from an in-memory tree of Node objects, and supplies the
 * copying, naming and time helpers for that tree. Parse hands the bytes to a Reader, which loads
 * the sector tables first, then the directory and mini stream, and last the tree, since each step
 * reads through the tables of the one before. Serialize hands a tree to a Writer, which numbers
 * the directory entries, sizes the streams and then lays out the whole image in one buffer. Both
 * sides count sectors from the one after the header, so sector id n starts at (n + 1) * sector
 * size. Stream bytes are shared between cloned trees until mutableData separates them.
 */
#include "cfb.h"

#include <algorithm>
#include <chrono>
#include <cstring>

#include "ole/object.h"

namespace ole::cfb {
namespace {

constexpr uint8_t kSignature[8] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};
// The four values from here to kDifSect mark table entries that hold no next sector. They lie far
// above real sector ids, so a chain that runs into one other than kEndOfChain fails the range
// check in chain().
constexpr uint32_t kFreeSect = 0xFFFFFFFFu;
constexpr uint32_t kEndOfChain = 0xFFFFFFFEu;
constexpr uint32_t kFatSect = 0xFFFFFFFDu;
constexpr uint32_t kDifSect = 0xFFFFFFFCu;
// Same bits as kFreeSect, but used for the sibling and child links of directory entries, where it
// means no entry.
constexpr uint32_t kNoStream = 0xFFFFFFFFu;
// Streams shorter than this live in 64-byte mini sectors, longer ones in whole sectors. A stream
// of exactly 4096 bytes is already a regular one, and reader and writer must agree on that.
constexpr uint32_t kMiniCutoff = 4096;
constexpr uint32_t kMiniSector = 64;
constexpr uint32_t kEntrySize = 128;
constexpr int kHeaderDifat = 109;
// Deeper nesting is taken for damage; it also bounds recursion elsewhere.
constexpr size_t kMaxDepth = 256;

constexpr uint8_t kTypeStorage = 1;
constexpr uint8_t kTypeStream = 2;
constexpr uint8_t kTypeRoot = 5;

// The Get and Put helpers work byte by byte, low byte first, so they need no alignment and do not
// depend on the host's byte order: bytes 34 12 read as 0x1234.
uint16_t Get16(const uint8_t* p) { return uint16_t(p[0] | (p[1] << 8)); }
uint32_t Get32(const uint8_t* p) {
  return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}
uint64_t Get64(const uint8_t* p) { return uint64_t(Get32(p)) | (uint64_t(Get32(p + 4)) << 32); }
void Put16(uint8_t* p, uint16_t v) {
  p[0] = uint8_t(v);
  p[1] = uint8_t(v >> 8);
}
void Put32(uint8_t* p, uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = uint8_t(v >> (8 * i));
}
void Put64(uint8_t* p, uint64_t v) {
  Put32(p, uint32_t(v));
  Put32(p + 4, uint32_t(v >> 32));
}

// The first three fields are little-endian numbers while Data4 is a plain byte sequence, so a
// single memcpy of the structure would be right on little-endian hosts only.
void GetGuid(const uint8_t* p, GUID* g) {
  g->Data1 = Get32(p);
  g->Data2 = Get16(p + 4);
  g->Data3 = Get16(p + 6);
  std::memcpy(g->Data4, p + 8, 8);
}
void PutGuid(uint8_t* p, const GUID& g) {
  Put32(p, g.Data1);
  Put16(p + 4, g.Data2);
  Put16(p + 6, g.Data3);
  std::memcpy(p + 8, g.Data4, 8);
}
FILETIME GetTime(const uint8_t* p) { return FILETIME{Get32(p), Get32(p + 4)}; }
void PutTime(uint8_t* p, const FILETIME& t) {
  Put32(p, t.dwLowDateTime);
  Put32(p + 4, t.dwHighDateTime);
}

// Thrown by the Reader's checks from any depth and turned into STG_E_DOCFILECORRUPT in run().
struct Corrupt {};

// Read-only view of an image with the checks every access needs. Each
// sector and mini sector may belong to one chain only, which bounds the
// memory a damaged file can make us allocate by the size of the file.
class Reader {
 public:
  Reader(const uint8_t* data, size_t size) : data_(data), size_(size) {}

  // A wrong signature gets its own code, so a caller can tell a file of another kind from a
  // damaged compound file. The tree is filled as it is read, so after an error root may hold part
  // of it and should be discarded.
  HRESULT run(Node* root, int* major) {
    if (size_ < 8 || std::memcmp(data_, kSignature, 8) != 0) return STG_E_FILEALREADYEXISTS;
    try {
      parse(root, major);
    } catch (const Corrupt&) {
      return STG_E_DOCFILECORRUPT;
    } catch (const std::bad_alloc&) {
      return STG_E_INSUFFICIENTMEMORY;
    }
    return S_OK;
  }

 private:
  void parse(Node* root, int* major) {
    if (size_ < 512) throw Corrupt{};
    const uint8_t* h = data_;
    if (Get16(h + 28) != 0xFFFE) throw Corrupt{};
    uint16_t shift = Get16(h + 30);
    // The shift fixes the sector size: 9 gives 512 bytes (version 3), 12 gives 4096 (version 4).
    // Other values are refused before any offset is computed from them.
    if (shift != 9 && shift != 12) throw Corrupt{};
    if (Get16(h + 32) != 6) throw Corrupt{};
    if (Get32(h + 56) != kMiniCutoff) throw Corrupt{};
    sectorSize_ = 1u << shift;
    version_ = shift == 12 ? 4 : 3;
    *major = version_;
    // Rounds up so that a short last sector counts. A 1100-byte file with 512-byte sectors has 588
    // bytes after the header, hence 2 sectors, the second holding 76 bytes.
    sectorCount_ = size_ > sectorSize_ ? (size_ - sectorSize_ + sectorSize_ - 1) / sectorSize_ : 0;
    used_.assign(sectorCount_, false);

    // Must come before the first chain() call, which follows links in fat_ and relies on the
    // table's own sectors being claimed.
    readFat(h);
    std::vector<uint32_t> dirChain = chain(Get32(h + 48));
    if (dirChain.empty()) throw Corrupt{};
    dir_ = gather(dirChain, uint64_t(dirChain.size()) * sectorSize_);
    entryCount_ = dir_.size() / kEntrySize;

    uint32_t firstMiniFat = Get32(h + 60);
    if (firstMiniFat != kEndOfChain && Get32(h + 64) != 0) {
      std::vector<uint32_t> c = chain(firstMiniFat);
      Bytes raw = gather(c, uint64_t(c.size()) * sectorSize_);
      miniFat_.resize(raw.size() / 4);
      for (size_t i = 0; i < miniFat_.size(); ++i) miniFat_[i] = Get32(raw.data() + 4 * i);
    }

    const uint8_t* e0 = entry(0);
    if (e0[66] != kTypeRoot) throw Corrupt{};
    uint64_t miniSize = entrySize(e0);
    if (miniSize > 0) {
      // Bounds the declared size by the file before the chain is followed; gather() then checks it
      // against the chain's real length.
      if (miniSize > uint64_t(sectorCount_) * sectorSize_) throw Corrupt{};
      std::vector<uint32_t> c = chain(Get32(e0 + 116));
      miniStream_ = gather(c, miniSize);
    }
    miniUsed_.assign((miniStream_.size() + kMiniSector - 1) / kMiniSector, false);

    root->name = u"Root Entry";
    root->type = STGTY_STORAGE;
    fillCommon(e0, root);
    readTree(root, Get32(e0 + 76));
  }

  // Collects the ids of the FAT sectors, 109 from the header and the rest from the linked DIFAT
  // sectors, then joins their contents into fat_. Counts above the number of sectors in the file
  // are refused first, because they set the size of the allocations.
  void readFat(const uint8_t* h) {
    uint32_t fatCount = Get32(h + 44);
    uint32_t difatCount = Get32(h + 72);
    if (fatCount > sectorCount_ || difatCount > sectorCount_) throw Corrupt{};
    std::vector<uint32_t> fatSectors;
    fatSectors.reserve(fatCount);
    for (int i = 0; i < kHeaderDifat && fatSectors.size() < fatCount; ++i)
      fatSectors.push_back(Get32(h + 76 + 4 * i));
    uint32_t next = Get32(h + 68);
    // The last slot of a DIFAT sector links to the next one, so a 512-byte sector lists 127 ids,
    // not 128.
    const uint32_t perDifat = sectorSize_ / 4 - 1;
    for (uint32_t k = 0; k < difatCount && fatSectors.size() < fatCount; ++k) {
      claim(next);
      const uint8_t* s = sector(next);
      for (uint32_t i = 0; i < perDifat && fatSectors.size() < fatCount; ++i)
        fatSectors.push_back(Get32(s + 4 * i));
      next = Get32(s + 4 * perDifat);
    }
    if (fatSectors.size() < fatCount) throw Corrupt{};
    const uint32_t per = sectorSize_ / 4;
    fat_.resize(size_t(fatCount) * per);
    for (size_t k = 0; k < fatSectors.size(); ++k) {
      // Claiming table sectors makes a stream chain that runs into the FAT fail as corrupt.
      claim(fatSectors[k]);
      const uint8_t* s = sector(fatSectors[k]);
      for (uint32_t i = 0; i < per; ++i) fat_[k * per + i] = Get32(s + 4 * i);
    }
  }

  // Sector bytes; the last sector of a file may be short, so copy it into a
  // zero-padded buffer.
  const uint8_t* sector(uint32_t id) {
    if (id >= sectorCount_) throw Corrupt{};
    uint64_t off = uint64_t(id + 1) * sectorSize_;
    if (off + sectorSize_ <= size_) return data_ + off;
    // All short reads share this buffer, so the returned pointer must be used before the next call
    // to sector(). The copy length is positive because sectorCount_ counts only sectors with at
    // least one byte in the file.
    tail_.assign(sectorSize_, 0);
    std::memcpy(tail_.data(), data_ + off, size_t(size_ - off));
    return tail_.data();
  }

  void claim(uint32_t id) {
    if (id >= sectorCount_ || used_[id]) throw Corrupt{};
    used_[id] = true;
  }

  // Follows the FAT from start to the end mark and claims each sector on the way. A start of
  // kEndOfChain gives an empty list, which parse() accepts for streams but not for the directory.
  std::vector<uint32_t> chain(uint32_t start) {
    std::vector<uint32_t> out;
    for (uint32_t cur = start; cur != kEndOfChain;) {
      if (cur >= fat_.size()) throw Corrupt{};
      claim(cur);  // also stops loops: a sector is claimed once
      out.push_back(cur);
      cur = fat_[cur];
    }
    return out;
  }

  Bytes gather(const std::vector<uint32_t>& c, uint64_t bytes) {
    // A chain may be longer than the data needs, and the surplus is ignored; a shorter one is
    // damage.
    if (bytes > uint64_t(c.size()) * sectorSize_) throw Corrupt{};
    Bytes out(static_cast<size_t>(bytes));
    size_t pos = 0;
    for (uint32_t id : c) {
      if (pos >= out.size()) break;
      size_t n = std::min<size_t>(sectorSize_, out.size() - pos);
      std::memcpy(out.data() + pos, sector(id), n);
      pos += n;
    }
    return out;
  }

  // Stops by byte count, not by an end mark: for 100 bytes it copies 64, then 36, and never checks
  // the link read after the second piece. The caller has already limited bytes to the size of the
  // mini stream.
  Bytes gatherMini(uint32_t start, uint64_t bytes) {
    Bytes out(static_cast<size_t>(bytes));
    size_t pos = 0;
    uint32_t cur = start;
    while (pos < out.size()) {
      if (cur >= miniFat_.size() || cur >= miniUsed_.size() || miniUsed_[cur]) throw Corrupt{};
      miniUsed_[cur] = true;
      size_t off = size_t(cur) * kMiniSector;
      // The third limit matters when the mini stream does not end on a 64-byte boundary; bytes it
      // cannot supply stay zero. The miniUsed_ check above keeps off inside the stream.
      size_t n = std::min<size_t>({kMiniSector, out.size() - pos, miniStream_.size() - off});
      std::memcpy(out.data() + pos, miniStream_.data() + off, n);
      pos += kMiniSector;
      cur = miniFat_[cur];
    }
    return out;
  }

  const uint8_t* entry(uint32_t id) {
    if (id >= entryCount_) throw Corrupt{};
    return dir_.data() + size_t(id) * kEntrySize;
  }

  uint64_t entrySize(const uint8_t* e) const {
    uint64_t v = Get64(e + 120);
    // Old writers left the high half of version 3 sizes uninitialised.
    return version_ == 3 ? (v & 0xFFFFFFFFu) : v;
  }

  static void fillCommon(const uint8_t* e, Node* n) {
    GetGuid(e + 80, &n->clsid);
    n->stateBits = Get32(e + 96);
    n->ctime = GetTime(e + 100);
    n->mtime = GetTime(e + 108);
  }

  // Walks every storage's sibling tree without recursion; each entry may be
  // reached once only.
  void readTree(Node* root, uint32_t firstChild) {
    std::vector<bool> seen(entryCount_, false);
    // Entry 0 is the root, handled by parse(), so a link back to it counts as damage.
    seen[0] = true;
    struct Work {
      uint32_t id;
      Node* parent;
      size_t depth;
    };
    // The raw parent pointers stay valid because each node is owned by its parent's children list,
    // and the nodes themselves do not move when that list grows.
    std::vector<Work> stack{{firstChild, root, 1}};
    while (!stack.empty()) {
      Work w = stack.back();
      stack.pop_back();
      if (w.id == kNoStream) continue;
      if (w.depth > kMaxDepth) throw Corrupt{};
      // entry() checks the id's range, so it has to run before seen is indexed.
      const uint8_t* e = entry(w.id);
      if (seen[w.id]) throw Corrupt{};
      seen[w.id] = true;
      auto node = std::make_shared<Node>();
      uint16_t nameBytes = Get16(e + 64);
      if (nameBytes > 64 || nameBytes % 2) throw Corrupt{};
      // The stored length is in bytes and includes the terminator: 10 bytes make 4 characters, and
      // the limit of 64 makes 31.
      for (uint16_t i = 0; i + 1 < nameBytes / 2; ++i) {
        char16_t c = Get16(e + 2 * i);
        if (!c) break;
        node->name.push_back(c);
      }
      fillCommon(e, node.get());
      uint8_t type = e[66];
      if (type == kTypeStorage) {
        node->type = STGTY_STORAGE;
        // Only a child link adds to the depth. Siblings, pushed below, keep it, so a storage with
        // many entries does not reach kMaxDepth. Children end up in stack order; the Writer sorts
        // them again.
        stack.push_back({Get32(e + 76), node.get(), w.depth + 1});
      } else if (type == kTypeStream) {
        node->type = STGTY_STREAM;
        node->data = std::make_shared<Bytes>(readStream(e));
      } else {
        throw Corrupt{};
      }
      stack.push_back({Get32(e + 68), w.parent, w.depth});
      stack.push_back({Get32(e + 72), w.parent, w.depth});
      w.parent->children.push_back(std::move(node));
    }
  }

  Bytes readStream(const uint8_t* e) {
    uint64_t size = entrySize(e);
    if (size == 0) return {};
    uint32_t start = Get32(e + 116);
    if (size < kMiniCutoff) {
      // Checked before gatherMini() allocates its buffer, so a false size cannot ask for more than
      // the mini stream holds.
      if (size > miniStream_.size()) throw Corrupt{};
      return gatherMini(start, size);
    }
    if (size > uint64_t(sectorCount_) * sectorSize_) throw Corrupt{};
    return gather(chain(start), size);
  }

  const uint8_t* data_;
  size_t size_;
  uint32_t sectorSize_ = 512;
  int version_ = 3;
  size_t sectorCount_ = 0;
  std::vector<bool> used_;
  std::vector<bool> miniUsed_;
  std::vector<uint32_t> fat_;
  std::vector<uint32_t> miniFat_;
  Bytes dir_;
  size_t entryCount_ = 0;
  Bytes miniStream_;
  Bytes tail_;
};

// ---------------------------------------------------------------------------
// Writer.

struct OutEntry {
  // A directory entry in the making; its index in entries_ is its id in the file. For a mini
  // stream, start counts mini sectors, otherwise sectors.
  const Node* node = nullptr;
  uint8_t type = 0;
  uint8_t color = 1;  // black
  uint32_t left = kNoStream, right = kNoStream, child = kNoStream;
  uint32_t start = 0;
  uint64_t size = 0;
  bool mini = false;
};

// Keeps a reference to the root and raw pointers to its nodes, so the tree must stay alive and
// unchanged until run() returns.
class Writer {
 public:
  Writer(const Node& root, int major) : root_(root), sectorSize_(major == 4 ? 4096 : 512) {}

  Bytes run() {
    entries_.push_back(OutEntry{&root_, kTypeRoot});
    // Breadth-first over storages: each storage's children get consecutive
    // ids and a balanced red-black sibling tree.
    for (size_t i = 0; i < entries_.size(); ++i) {
      // Copies the pointer instead of holding a reference to the entry, because the push_back
      // calls below may move the vector's storage.
      const Node* n = entries_[i].node;
      if (entries_[i].type == kTypeStream || n->children.empty()) continue;
      std::vector<const Node*> kids;
      for (auto& c : n->children) kids.push_back(c.get());
      // The sibling links form a search tree, so ids are given in CompareNames order and build()
      // only has to split the range.
      std::sort(kids.begin(), kids.end(),
                [](const Node* a, const Node* b) { return CompareNames(a->name, b->name) < 0; });
      uint32_t first = uint32_t(entries_.size());
      for (const Node* k : kids)
        entries_.push_back(OutEntry{k, uint8_t(k->type == STGTY_STREAM ? kTypeStream : kTypeStorage)});
      int fullLevels = 0;
      while ((size_t(2) << fullLevels) - 1 <= kids.size()) ++fullLevels;
      // fullLevels is the number of completely filled tree levels: 5 children fill 2 levels, and
      // the remaining 2 entries sit on a third.
      entries_[i].child = build(first, 0, int(kids.size()) - 1, 0, fullLevels);
    }
    placeStreams();
    return layout();
  }

 private:
  // Makes the middle entry the root of the range and recurses into both halves. Entries below the
  // full levels become red (0), the others black, which gives every path the same number of black
  // entries and puts no red entry under another.
  uint32_t build(uint32_t first, int lo, int hi, int depth, int fullLevels) {
    if (lo > hi) return kNoStream;
    int mid = (lo + hi) / 2;
    OutEntry& e = entries_[first + mid];
    e.color = depth >= fullLevels ? 0 : 1;
    uint32_t l = build(first, lo, mid - 1, depth + 1, fullLevels);
    uint32_t r = build(first, mid + 1, hi, depth + 1, fullLevels);
    entries_[first + mid].left = l;
    entries_[first + mid].right = r;
    return first + mid;
  }

  // Gives mini streams their mini sector numbers now, but only counts the sectors of regular ones,
  // whose place depends on table sizes that layout() works out. A 100-byte stream takes 2 mini
  // sectors; a 5000-byte one takes 10 sectors of 512 bytes.
  void placeStreams() {
    for (OutEntry& e : entries_) {
      if (e.type != kTypeStream) continue;
      e.size = e.node->size();
      if (e.size == 0) {
        e.start = kEndOfChain;
      } else if (e.size < kMiniCutoff) {
        e.mini = true;
        e.start = miniCount_;
        miniCount_ += uint32_t((e.size + kMiniSector - 1) / kMiniSector);
      } else {
        dataSectors_ += sectors(e.size);
      }
    }
  }

  uint64_t sectors(uint64_t bytes) const { return (bytes + sectorSize_ - 1) / sectorSize_; }

  Bytes layout() {
    const uint32_t per = sectorSize_ / 4;
    const uint64_t miniBytes = uint64_t(miniCount_) * kMiniSector;
    const uint64_t dirSecs = sectors(uint64_t(entries_.size()) * kEntrySize);
    const uint64_t miniFatSecs = sectors(uint64_t(miniCount_) * 4);
    const uint64_t miniStreamSecs = sectors(miniBytes);
    const uint64_t base = dirSecs + miniFatSecs + miniStreamSecs + dataSectors_;
    uint64_t fatSecs = 0, difatSecs = 0;
    // The FAT must also describe its own sectors and the DIFAT's, so the counts are repeated until
    // they settle. With 512-byte sectors and base 1000, the first pass gives 8 FAT sectors, and
    // the second, with 1008 in total, gives 8 again and stops.
    for (;;) {
      uint64_t total = base + fatSecs + difatSecs;
      uint64_t f = (total + per - 1) / per;
      // Only ids beyond the header's 109 need DIFAT sectors, rounded up: 110 FAT sectors need 1.
      uint64_t d = f > uint64_t(kHeaderDifat) ? (f - kHeaderDifat + per - 2) / (per - 1) : 0;
      if (f == fatSecs && d == difatSecs) break;
      fatSecs = f;
      difatSecs = d;
    }
    const uint64_t total = base + fatSecs + difatSecs;
    // One sector more than the total, for the header. The zero fill supplies all fields and
    // padding not written below.
    Bytes img(size_t((total + 1) * sectorSize_), 0);
    auto sec = [&](uint64_t id) { return img.data() + (id + 1) * sectorSize_; };

    std::vector<uint32_t> fat(size_t(fatSecs * per), kFreeSect);
    uint32_t next = 0;
    // The FAT takes the first sectors and the DIFAT the next. The header and DIFAT loops at the
    // end rely on this, writing plain counters as FAT sector ids.
    for (uint64_t i = 0; i < fatSecs; ++i) fat[next++] = kFatSect;
    const uint32_t firstDifat = next;
    for (uint64_t i = 0; i < difatSecs; ++i) fat[next++] = kDifSect;
    // Reserves count consecutive sectors and links them. A count of zero reserves nothing and
    // returns kEndOfChain, which can be stored as a start as it is.
    auto allocChain = [&](uint64_t count) {
      uint32_t start = next;
      for (uint64_t i = 0; i < count; ++i, ++next) fat[next] = i + 1 < count ? next + 1 : kEndOfChain;
      return count ? start : kEndOfChain;
    };
    const uint32_t firstDir = allocChain(dirSecs);
    const uint32_t firstMiniFat = allocChain(miniFatSecs);
    const uint32_t firstMini = allocChain(miniStreamSecs);

    // Mini FAT and mini stream.
    std::vector<uint32_t> miniFat(size_t(miniCount_), kEndOfChain);
    Bytes miniStream(size_t(miniBytes), 0);
    for (OutEntry& e : entries_) {
      if (!e.mini) continue;
      uint32_t n = uint32_t((e.size + kMiniSector - 1) / kMiniSector);
      for (uint32_t i = 0; i + 1 < n; ++i) miniFat[e.start + i] = e.start + i + 1;
      std::memcpy(miniStream.data() + size_t(e.start) * kMiniSector, e.node->data->data(), size_t(e.size));
    }
    writeRun(img, sectorSize_, firstMini, miniStream.data(), miniStream.size());
    for (size_t i = 0; i < miniFat.size(); ++i)
      Put32(sec(firstMiniFat + i / per) + 4 * (i % per), miniFat[i]);

    // Regular streams.
    for (OutEntry& e : entries_) {
      if (e.type != kTypeStream || e.mini || e.size == 0) continue;
      // Sets the start that the directory loop below writes, so this loop has to run before it.
      // The order of entries_ decides the order of the streams in the file.
      e.start = allocChain(sectors(e.size));
      writeRun(img, sectorSize_, e.start, e.node->data->data(), size_t(e.size));
    }

    // Directory.
    entries_[0].start = miniCount_ ? firstMini : kEndOfChain;
    // The mini stream has no entry of its own; the root's start and size describe it, which is
    // where parse() looks for it.
    entries_[0].size = miniBytes;
    const uint64_t slots = dirSecs * (sectorSize_ / kEntrySize);
    for (uint64_t i = 0; i < slots; ++i) {
      uint8_t* p = sec(firstDir + i / (sectorSize_ / kEntrySize)) + (i % (sectorSize_ / kEntrySize)) * kEntrySize;
      // The directory fills whole sectors, so slots may be left over. They keep type 0 but need
      // explicit empty links, since a zero link would name the root.
      if (i >= entries_.size()) {
        Put32(p + 68, kNoStream);
        Put32(p + 72, kNoStream);
        Put32(p + 76, kNoStream);
        continue;
      }
      const OutEntry& e = entries_[i];
      std::u16string name = i == 0 ? std::u16string(u"Root Entry") : e.node->name;
      for (size_t k = 0; k < name.size() && k < 31; ++k) Put16(p + 2 * k, name[k]);
      // The length counts the terminator and is in bytes: a 4-character name gives 10.
      Put16(p + 64, uint16_t((std::min<size_t>(name.size(), 31) + 1) * 2));
      p[66] = e.type;
      p[67] = i == 0 ? 1 : e.color;
      Put32(p + 68, e.left);
      Put32(p + 72, e.right);
      Put32(p + 76, e.child);
      // Class id and times are written for storages and the root only; in stream entries these
      // fields stay zero.
      if (e.type != kTypeStream) {
        PutGuid(p + 80, e.node->clsid);
        PutTime(p + 100, e.node->ctime);
        PutTime(p + 108, e.node->mtime);
      }
      Put32(p + 96, e.node->stateBits);
      Put32(p + 116, e.type == kTypeStorage ? 0 : e.start);
      Put64(p + 120, e.type == kTypeStorage ? 0 : e.size);
    }

    // FAT, DIFAT sectors and header.
    for (size_t i = 0; i < fat.size(); ++i) Put32(sec(i / per) + 4 * (i % per), fat[i]);
    uint8_t* h = img.data();
    std::memcpy(h, kSignature, 8);
    Put16(h + 24, 0x003E);
    Put16(h + 26, sectorSize_ == 4096 ? 4 : 3);
    Put16(h + 28, 0xFFFE);
    Put16(h + 30, sectorSize_ == 4096 ? 12 : 9);
    Put16(h + 32, 6);
    // The number of directory sectors is recorded for 4096-byte sectors only; the 512-byte form
    // stores 0.
    Put32(h + 40, sectorSize_ == 4096 ? uint32_t(dirSecs) : 0);
    Put32(h + 44, uint32_t(fatSecs));
    Put32(h + 48, firstDir);
    Put32(h + 56, kMiniCutoff);
    Put32(h + 60, miniFatSecs ? firstMiniFat : kEndOfChain);
    Put32(h + 64, uint32_t(miniFatSecs));
    Put32(h + 68, difatSecs ? firstDifat : kEndOfChain);
    Put32(h + 72, uint32_t(difatSecs));
    for (int i = 0; i < kHeaderDifat; ++i) Put32(h + 76 + 4 * i, uint64_t(i) < fatSecs ? uint32_t(i) : kFreeSect);
    uint64_t fatIndex = kHeaderDifat;
    for (uint64_t d = 0; d < difatSecs; ++d) {
      uint8_t* p = sec(firstDifat + d);
      for (uint32_t i = 0; i + 1 < per; ++i, ++fatIndex)
        Put32(p + 4 * i, fatIndex < fatSecs ? uint32_t(fatIndex) : kFreeSect);
      // The last slot links to the next DIFAT sector, matching the perDifat step in readFat().
      Put32(p + 4 * (per - 1), d + 1 < difatSecs ? uint32_t(firstDifat + d + 1) : kEndOfChain);
    }
    return img;
  }

  // Chains are laid out contiguously, so a run of sectors takes the bytes.
  static void writeRun(Bytes& img, uint32_t sectorSize, uint32_t start, const uint8_t* src, size_t n) {
    // The test matters for an empty run, whose start is kEndOfChain and would give an address far
    // outside the image.
    if (n) std::memcpy(img.data() + (uint64_t(start) + 1) * sectorSize, src, n);
  }

  const Node& root_;
  uint32_t sectorSize_;
  std::vector<OutEntry> entries_;
  uint32_t miniCount_ = 0;
  uint64_t dataSectors_ = 0;
};

}  // namespace

std::shared_ptr<Node> Node::find(std::u16string_view childName) const {
  for (auto& c : children)
    if (CompareNoCase(c->name, childName) == 0) return c;
  return nullptr;
}

// Copy on write: bytes shared with a clone are duplicated first, so the clone keeps its old
// contents. Do not hold the reference across a later CloneTree, which shares the same bytes again
// and would let writes show in both trees.
Bytes& Node::mutableData() {
  if (!data)
    data = std::make_shared<Bytes>();
  else if (data.use_count() > 1)
    data = std::make_shared<Bytes>(*data);
  return *data;
}

// Builds new nodes but shares the stream bytes, so the cost follows the number of nodes, not the
// amount of data.
std::shared_ptr<Node> CloneTree(const Node& n) {
  auto c = std::make_shared<Node>();
  c->name = n.name;
  c->type = n.type;
  c->clsid = n.clsid;
  c->stateBits = n.stateBits;
  c->ctime = n.ctime;
  c->mtime = n.mtime;
  c->data = n.data;
  for (auto& k : n.children) c->children.push_back(CloneTree(*k));
  return c;
}

// Replaces each shared buffer in a clone with its own copy, so the result has no bytes in common
// with n.
std::shared_ptr<Node> DeepCopyTree(const Node& n) {
  auto c = CloneTree(n);
  std::vector<Node*> todo{c.get()};
  while (!todo.empty()) {
    Node* x = todo.back();
    todo.pop_back();
    if (x->data) x->data = std::make_shared<Bytes>(*x->data);
    for (auto& k : x->children) todo.push_back(k.get());
  }
  return c;
}

bool ValidName(std::u16string_view name) {
  // 31 characters plus the terminator fill the 64-byte name field of a directory entry.
  if (name.empty() || name.size() > 31) return false;
  for (char16_t c : name)
    if (c == u'/' || c == u'\\' || c == u':' || c == u'!') return false;
  return true;
}

int CompareNames(std::u16string_view a, std::u16string_view b) {
  // Length decides before content, so "b" sorts ahead of "aa". This is the order of the sibling
  // trees, not an alphabetical one.
  if (a.size() != b.size()) return a.size() < b.size() ? -1 : 1;
  return CompareNoCase(a, b);
}

HRESULT Parse(const uint8_t* data, size_t size, Node* root, int* majorVersion) {
  return Reader(data, size).run(root, majorVersion);
}

// Version 4 selects 4096-byte sectors; any other value gives the 512-byte, version 3 layout.
Bytes Serialize(const Node& root, int majorVersion) { return Writer(root, majorVersion).run(); }

FILETIME Now() {
  using namespace std::chrono;
  // 100-ns intervals since 1601-01-01.
  uint64_t t = uint64_t(duration_cast<nanoseconds>(system_clock::now().time_since_epoch()).count() / 100) +
               116444736000000000ull;
  // The 64-bit count is split into halves, the first cast keeping the low 32 bits.
  return FILETIME{DWORD(t), DWORD(t >> 32)};
}

}  // namespace ole::cfb
