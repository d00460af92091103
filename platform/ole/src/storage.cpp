// Storage and stream objects over an in-memory element tree. The tree is
// read whole when a file opens and written whole when a direct-mode file is
// committed or released, or when a transacted root commits.

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <unistd.h>

#include "cfb.h"
#include "ole/object.h"
#include "ole/storage.h"
#include "sharedfile.h"

namespace ole::cfb {
namespace {

// Implements compound-file storages and streams as COM objects over a shared tree of nodes.
// Objects below a root work on nodes of its tree, or on a private copy where a storage on the way
// is transacted. Edits change nodes and mark the file dirty; commits and the root's release bring
// them to disk through FileState. Interface calls that use nodes take the file's mutex and then
// check their guards, so an object whose root or transaction is gone answers STG_E_REVERTED
// instead of working on stale nodes.
constexpr uint64_t kMaxStreamSize = 0x7FFFFFFFull;  // the 2 GB limit of version 3 files
// Limits what CreateStorage makes. The root has depth 0, so a storage at depth 198 can still
// create one at 199, while there 199 + 1 reaches the limit and is refused.
constexpr size_t kMaxNesting = 200;

// The open file behind a root storage and everything opened inside it.
struct FileState {
  // Recursive because locked methods call each other: MoveElementTo holds it while CopyElement
  // opens and reads the source and while DestroyElement removes it.
  std::recursive_mutex mu;
  SharedFile file;
  std::u16string displayName;
  std::shared_ptr<Node> tree;  // the root storage's working tree
  int version = 3;
  bool rootTransacted = false;
  bool deleteOnRelease = false;
  // Set by edits anywhere below the root, also by those in a private copy, and cleared only by a
  // successful write.
  bool dirty = false;

  HRESULT write(const Node& t) {
    try {
      // Serialize builds the complete image before writeAll touches the file, so running out of
      // memory there leaves the old contents in place. After a failure dirty stays set and a later
      // flush tries again.
      HRESULT hr = file.writeAll(Serialize(t, version));
      if (SUCCEEDED(hr)) dirty = false;
      return hr;
    } catch (const std::bad_alloc&) {
      return STG_E_INSUFFICIENTMEMORY;
    }
  }
  // Writes pending changes of a direct-mode file.
  HRESULT flush() {
    // A transacted root's tree holds uncommitted edits, so flush must leave it alone; there,
    // StorageImpl::Commit calls write directly.
    if (rootTransacted || !dirty || !file.isOpen()) return S_OK;
    return write(*tree);
  }
};

// Validity of an object: it stays valid while every transaction it lives in
// keeps the epoch it had when the object was opened. Releasing the root or
// reverting a transaction moves the epoch on.
struct Guard {
  // Shared with the storage that owns the transaction. An object opened at epoch 0 keeps seen = 0;
  // after a Revert the counter is 1, the two differ and Valid turns false.
  std::shared_ptr<int> epoch;
  int seen;
};
using Guards = std::vector<Guard>;

bool Valid(const Guards& g) {
  for (const Guard& x : g)
    if (*x.epoch != x.seen) return false;
  return true;
}

// The low two bits hold the access: 0 read, 1 write, 2 both. The unused value 3 would pass both
// tests, so the functions that take a mode from a caller reject it first.
bool CanRead(DWORD mode) { return (mode & 3) != STGM_WRITE; }
bool CanWrite(DWORD mode) { return (mode & 3) != STGM_READ; }

// Checks the mode of an element created or opened inside a storage.
HRESULT CheckElementMode(DWORD parentMode, DWORD mode) {
  if ((mode & 3) == 3) return STG_E_INVALIDFLAG;
  // Elements inside a storage can only be opened exclusively. openElement relies on this when it
  // treats a non-zero openCount as a conflict.
  if ((mode & 0x70) != STGM_SHARE_EXCLUSIVE) return STG_E_INVALIDFLAG;
  if (mode & (STGM_DELETEONRELEASE | STGM_CONVERT | STGM_PRIORITY)) return STG_E_INVALIDFUNCTION;
  // A child may not have an access its parent lacks: STGM_READWRITE fails under an STGM_READ
  // parent for its write half and under an STGM_WRITE parent for its read half.
  if ((CanWrite(mode) && !CanWrite(parentMode)) || (CanRead(mode) && !CanRead(parentMode)))
    return STG_E_ACCESSDENIED;
  return S_OK;
}

// The name comes separately because a root reports its file's name, not that of its node. With
// STATFLAG_NONAME pwcsName stays null; otherwise it is a new string that the receiver frees with
// CoTaskMemFree.
void FillStat(const Node& n, std::u16string_view name, DWORD mode, STATSTG* st, DWORD flag) {
  std::memset(st, 0, sizeof(*st));
  st->type = n.type;
  st->cbSize.QuadPart = n.size();
  if (n.type == STGTY_STORAGE) {
    st->mtime = n.mtime;
    st->ctime = n.ctime;
    st->clsid = n.clsid;
  }
  st->grfStateBits = n.stateBits;
  st->grfMode = mode;
  if (!(flag & STATFLAG_NONAME)) st->pwcsName = TaskStrDup(name);
}

// A read and write position on a stream node. It holds the node and the FileState itself, not the
// storage that opened it, so it can outlive that storage object. The openCount it raises, and
// drops in OnFinalRelease, keeps others from opening, renaming or destroying the node meanwhile.
class StreamImpl final : public Object<IStream> {
 public:
  StreamImpl(std::shared_ptr<FileState> f, std::shared_ptr<Node> node, DWORD mode, Guards guards, bool writeThrough)
      : f_(std::move(f)), node_(std::move(node)), mode_(mode), guards_(std::move(guards)), writeThrough_(writeThrough) {
    node_->openCount++;
  }

  STDMETHOD(Read)(void* pv, ULONG cb, ULONG* pcbRead) override {
    if (pcbRead) *pcbRead = 0;
    if (!pv && cb) return STG_E_INVALIDPOINTER;
    std::lock_guard<std::recursive_mutex> lock(f_->mu);
    if (!Valid(guards_)) return STG_E_REVERTED;
    if (!CanRead(mode_)) return STG_E_ACCESSDENIED;
    uint64_t size = node_->size();
    // At or past the end this gives 0 bytes and S_OK, and the test also keeps size - pos_ from
    // wrapping. With size 10, position 7 and cb 8, n is 3.
    ULONG n = pos_ >= size ? 0 : ULONG(std::min<uint64_t>(cb, size - pos_));
    if (n) std::memcpy(pv, node_->data->data() + pos_, n);
    pos_ += n;
    if (pcbRead) *pcbRead = n;
    return S_OK;
  }

  STDMETHOD(Write)(const void* pv, ULONG cb, ULONG* pcbWritten) override {
    if (pcbWritten) *pcbWritten = 0;
    if (!pv && cb) return STG_E_INVALIDPOINTER;
    std::lock_guard<std::recursive_mutex> lock(f_->mu);
    if (!Valid(guards_)) return STG_E_REVERTED;
    if (!CanWrite(mode_)) return STG_E_ACCESSDENIED;
    // Writing nothing succeeds without growing the stream, even when the position lies past the
    // end.
    if (cb == 0) return S_OK;
    if (pos_ + cb > kMaxStreamSize) return STG_E_MEDIUMFULL;
    try {
      Bytes& d = node_->mutableData();
      // Seek may have left the position past the end; resize fills the gap with zeros. With size
      // 10 and position 100, writing 4 bytes gives size 104 with bytes 10 to 99 zero.
      if (d.size() < pos_ + cb) d.resize(size_t(pos_ + cb));
      std::memcpy(d.data() + pos_, pv, cb);
    } catch (const std::bad_alloc&) {
      return STG_E_MEDIUMFULL;
    }
    // Moved only after the copy, so a write that fails for lack of memory leaves the position
    // where it was.
    pos_ += cb;
    f_->dirty = true;
    if (pcbWritten) *pcbWritten = cb;
    return S_OK;
  }

  STDMETHOD(Seek)(LARGE_INTEGER move, DWORD origin, ULARGE_INTEGER* newPos) override {
    std::lock_guard<std::recursive_mutex> lock(f_->mu);
    if (!Valid(guards_)) return STG_E_REVERTED;
    int64_t base;
    switch (origin) {
      case STREAM_SEEK_SET: base = 0; break;
      case STREAM_SEEK_CUR: base = int64_t(pos_); break;
      case STREAM_SEEK_END: base = int64_t(node_->size()); break;
      default: return STG_E_INVALIDFUNCTION;
    }
    int64_t target;
    // A negative or overflowing target is refused and the position stays. A target past the end is
    // allowed and does not change the size. With size 10, STREAM_SEEK_END and -4 gives 6.
    if (__builtin_add_overflow(base, move.QuadPart, &target) || target < 0) return STG_E_INVALIDFUNCTION;
    pos_ = uint64_t(target);
    if (newPos) newPos->QuadPart = pos_;
    return S_OK;
  }

  STDMETHOD(SetSize)(ULARGE_INTEGER size) override {
    std::lock_guard<std::recursive_mutex> lock(f_->mu);
    if (!Valid(guards_)) return STG_E_REVERTED;
    if (!CanWrite(mode_)) return STG_E_ACCESSDENIED;
    if (size.QuadPart > kMaxStreamSize) return STG_E_MEDIUMFULL;
    if (size.QuadPart == node_->size()) return S_OK;
    try {
      // Growing adds zeros. The position is not adjusted, so after a cut below it reads return 0
      // bytes until the caller seeks.
      node_->mutableData().resize(size_t(size.QuadPart));
    } catch (const std::bad_alloc&) {
      return STG_E_MEDIUMFULL;
    }
    f_->dirty = true;
    return S_OK;
  }

  STDMETHOD(CopyTo)(IStream* dest, ULARGE_INTEGER cb, ULARGE_INTEGER* pcbRead, ULARGE_INTEGER* pcbWritten) override {
    if (pcbRead) pcbRead->QuadPart = 0;
    if (pcbWritten) pcbWritten->QuadPart = 0;
    if (!dest) return STG_E_INVALIDPOINTER;
    uint64_t total = 0, written = 0;
    uint8_t buf[8192];
    HRESULT hr = S_OK;
    // Copies from the current position in pieces, and cb may exceed what is left, since a read of
    // 0 bytes ends the loop. A cb of 20000 over enough data gives pieces of 8192, 8192 and 3616.
    // Both positions move along, and the counts are reported even after a failure.
    while (total < cb.QuadPart) {
      ULONG want = ULONG(std::min<uint64_t>(sizeof(buf), cb.QuadPart - total)), got = 0, put = 0;
      hr = Read(buf, want, &got);
      if (FAILED(hr) || got == 0) break;
      total += got;
      hr = dest->Write(buf, got, &put);
      written += put;
      if (FAILED(hr)) break;
    }
    if (pcbRead) pcbRead->QuadPart = total;
    if (pcbWritten) pcbWritten->QuadPart = written;
    return FAILED(hr) ? hr : S_OK;
  }

  // A stream has no transaction of its own; in a direct file its changes are
  // written through now.
  STDMETHOD(Commit)(DWORD) override {
    std::lock_guard<std::recursive_mutex> lock(f_->mu);
    if (!Valid(guards_)) return STG_E_REVERTED;
    // flush writes the whole file, not just this stream. Below a transacted storage nothing is
    // written, because that storage's Commit has to publish the change first.
    return writeThrough_ ? f_->flush() : S_OK;
  }
  STDMETHOD(Revert)() override { return S_OK; }
  STDMETHOD(LockRegion)(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) override { return STG_E_INVALIDFUNCTION; }
  STDMETHOD(UnlockRegion)(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) override { return STG_E_INVALIDFUNCTION; }

  STDMETHOD(Stat)(STATSTG* st, DWORD flag) override {
    if (!st) return STG_E_INVALIDPOINTER;
    std::lock_guard<std::recursive_mutex> lock(f_->mu);
    if (!Valid(guards_)) return STG_E_REVERTED;
    FillStat(*node_, node_->name, mode_, st, flag);
    return S_OK;
  }

  STDMETHOD(Clone)(IStream** out) override {
    if (!out) return STG_E_INVALIDPOINTER;
    *out = nullptr;
    std::lock_guard<std::recursive_mutex> lock(f_->mu);
    if (!Valid(guards_)) return STG_E_REVERTED;
    // The clone shares the node, so each sees the other's writes, but it has a position of its
    // own. It bypasses openElement, which would refuse a second open of the same stream.
    auto* s = new StreamImpl(f_, node_, mode_, guards_, writeThrough_);
    s->pos_ = pos_;
    *out = s;
    return S_OK;
  }

 protected:
  void OnFinalRelease() override {
    std::lock_guard<std::recursive_mutex> lock(f_->mu);
    // Done without a guard check: a stale stream still has to take back the count its constructor
    // added.
    node_->openCount--;
  }

 private:
  std::shared_ptr<FileState> f_;
  std::shared_ptr<Node> node_;
  DWORD mode_;
  Guards guards_;
  bool writeThrough_;
  uint64_t pos_ = 0;
};

// Walks a list of elements fixed when EnumElements was called, so later changes to the storage do
// not show. Clones share the list and differ only in position.
class EnumImpl final : public Object<IEnumSTATSTG> {
 public:
  explicit EnumImpl(std::shared_ptr<std::vector<STATSTG>> items) : items_(std::move(items)) {}

  STDMETHOD(Next)(ULONG celt, STATSTG* out, ULONG* fetched) override {
    if (fetched) *fetched = 0;
    if (!out) return STG_E_INVALIDPOINTER;
    // Without fetched a caller asking for several items could not tell how many came back; for a
    // single item the result code says it.
    if (celt > 1 && !fetched) return STG_E_INVALIDPARAMETER;
    ULONG n = 0;
    for (; n < celt && pos_ < items_->size(); ++n, ++pos_) {
      out[n] = (*items_)[pos_];
      // The struct copy above still points at the list's own string. The caller frees the name it
      // gets, so it needs a separate copy, or the string would be freed again with the list.
      out[n].pwcsName = TaskStrDup(Utf16View((*items_)[pos_].pwcsName));
    }
    if (fetched) *fetched = n;
    return n == celt ? S_OK : S_FALSE;
  }
  STDMETHOD(Skip)(ULONG celt) override {
    // With 5 items and position 3, skipping 4 moves to the end at 5 and returns S_FALSE, as only 2
    // were left.
    size_t left = items_->size() - pos_;
    pos_ += std::min<size_t>(celt, left);
    return celt <= left ? S_OK : S_FALSE;
  }
  STDMETHOD(Reset)() override {
    pos_ = 0;
    return S_OK;
  }
  STDMETHOD(Clone)(IEnumSTATSTG** out) override {
    if (!out) return STG_E_INVALIDPOINTER;
    auto* e = new EnumImpl(items_);
    e->pos_ = pos_;
    *out = e;
    return S_OK;
  }

 protected:
  ~EnumImpl() override {
    // The names belong to the shared list, so only the last enumerator holding it frees them.
    if (items_.use_count() == 1)
      for (STATSTG& s : *items_) CoTaskMemFree(s.pwcsName);
  }

 private:
  std::shared_ptr<std::vector<STATSTG>> items_;
  size_t pos_ = 0;
};

class StorageImpl;
// Copies the element `name` of src (described by st) into dest as newName.
HRESULT CopyElement(IStorage* src, const OLECHAR* name, const STATSTG& st, IStorage* dest, const OLECHAR* newName);
HRESULT CopyContents(IStorage* src, IStorage* dest, SNB exclude);

class StorageImpl final : public Object<IStorage> {
 public:
  // A root storage over an open file.
  StorageImpl(std::shared_ptr<FileState> f, std::shared_ptr<Node> tree, DWORD mode)
      : f_(std::move(f)), node_(std::move(tree)), mode_(mode), root_(true) {
    transacted_ = mode & STGM_TRANSACTED;
    // The root edits the tree itself and keeps this copy as the state that Revert goes back to.
    if (transacted_) target_ = CloneTree(*node_);
    f_->tree = node_;
    f_->rootTransacted = transacted_;
    epoch_ = std::make_shared<int>(0);
    guards_.push_back({epoch_, 0});
  }

  // A storage opened inside a parent. `elem` is the element in the parent's
  // tree; a transacted storage works on a copy and commits into `elem`.
  StorageImpl(StorageImpl& parent, std::shared_ptr<Node> elem, DWORD mode)
      : f_(parent.f_), opened_(elem), mode_(mode), root_(false), depth_(parent.depth_ + 1) {
    transacted_ = mode & STGM_TRANSACTED;
    guards_ = parent.guards_;
    // Turns false below a transacted storage and stays false for everything deeper, so no object
    // under a transaction writes to the file by itself.
    directPath_ = parent.directPath_ && !parent.transacted_;
    if (transacted_) {
      target_ = elem;
      node_ = CloneTree(*elem);
      epoch_ = std::make_shared<int>(0);
      // Added after the parent's guards, so the storage's own transaction is the last entry, which
      // Revert relies on. An object below also fails when a transaction further up is reverted.
      guards_.push_back({epoch_, 0});
    } else {
      node_ = elem;
    }
    // Counted on the element in the parent's tree, not on the private copy, because the parent
    // checks that element before opening or destroying it.
    opened_->openCount++;
  }

  STDMETHOD(CreateStream)(const OLECHAR* name, DWORD mode, DWORD, DWORD, IStream** out) override {
    if (!out) return STG_E_INVALIDPOINTER;
    *out = nullptr;
    std::lock_guard<std::recursive_mutex> lock(f_->mu);
    std::shared_ptr<Node> n;
    HRESULT hr = createElement(name, mode, STGTY_STREAM, &n);
    if (FAILED(hr)) return hr;
    *out = new StreamImpl(f_, n, mode, guards_, writeThrough());
    return S_OK;
  }

  STDMETHOD(OpenStream)(const OLECHAR* name, void*, DWORD mode, DWORD, IStream** out) override {
    if (!out) return STG_E_INVALIDPOINTER;
    *out = nullptr;
    std::lock_guard<std::recursive_mutex> lock(f_->mu);
    std::shared_ptr<Node> n;
    HRESULT hr = openElement(name, mode, STGTY_STREAM, &n);
    if (FAILED(hr)) return hr;
    *out = new StreamImpl(f_, n, mode, guards_, writeThrough());
    return S_OK;
  }

  STDMETHOD(CreateStorage)(const OLECHAR* name, DWORD mode, DWORD, DWORD, IStorage** out) override {
    if (!out) return STG_E_INVALIDPOINTER;
    *out = nullptr;
    std::lock_guard<std::recursive_mutex> lock(f_->mu);
    if (depth_ + 1 >= kMaxNesting) return STG_E_ACCESSDENIED;
    std::shared_ptr<Node> n;
    HRESULT hr = createElement(name, mode, STGTY_STORAGE, &n);
    if (FAILED(hr)) return hr;
    *out = new StorageImpl(*this, n, mode);
    return S_OK;
  }

  STDMETHOD(OpenStorage)(const OLECHAR* name, IStorage* priority, DWORD mode, SNB exclude, DWORD,
                         IStorage** out) override {
    if (!out) return STG_E_INVALIDPOINTER;
    *out = nullptr;
    if (priority || exclude) return STG_E_INVALIDFUNCTION;
    std::lock_guard<std::recursive_mutex> lock(f_->mu);
    std::shared_ptr<Node> n;
    HRESULT hr = openElement(name, mode, STGTY_STORAGE, &n);
    if (FAILED(hr)) return hr;
    *out = new StorageImpl(*this, n, mode);
    return S_OK;
  }

  STDMETHOD(CopyTo)(DWORD ciidExclude, const IID* rgiidExclude, SNB exclude, IStorage* dest) override {
    if (!dest) return STG_E_INVALIDPOINTER;
    std::lock_guard<std::recursive_mutex> lock(f_->mu);
    if (!Valid(guards_)) return STG_E_REVERTED;
    // The method takes no snapshot of the tree as a whole, so copying a storage onto itself is
    // refused before anything is changed.
    if (dest == static_cast<IStorage*>(this)) return STG_E_ACCESSDENIED;
    // Excluding IID_IStorage leaves the elements out; class and state go along.
    bool elements = true;
    for (DWORD i = 0; i < ciidExclude && rgiidExclude; ++i)
      if (rgiidExclude[i] == IID_IStorage) elements = false;
    // Class and state bits are set first, with a mask of all ones so that old bits of dest do not
    // remain.
    HRESULT hr = dest->SetClass(node_->clsid);
    if (SUCCEEDED(hr)) hr = dest->SetStateBits(node_->stateBits, 0xFFFFFFFF);
    if (SUCCEEDED(hr) && elements) hr = CopyContents(this, dest, exclude);
    return hr;
  }

  STDMETHOD(MoveElementTo)(const OLECHAR* name, IStorage* dest, const OLECHAR* newName, DWORD flags) override {
    if (!dest || !name || !newName) return STG_E_INVALIDPOINTER;
    if (flags != STGMOVE_MOVE && flags != STGMOVE_COPY) return STG_E_INVALIDFLAG;
    std::lock_guard<std::recursive_mutex> lock(f_->mu);
    if (!Valid(guards_)) return STG_E_REVERTED;
    auto n = node_->find(Utf16View(name));
    if (!n) return STG_E_FILENOTFOUND;
    // A move ends in DestroyElement, so missing write access or an open element is refused before
    // anything is copied.
    if (flags == STGMOVE_MOVE && (!CanWrite(mode_) || n->openCount)) return STG_E_ACCESSDENIED;
    STATSTG st{};
    // CopyElement needs only the type and size from here, so no name is allocated that would have
    // to be freed.
    FillStat(*n, n->name, 0, &st, STATFLAG_NONAME);
    HRESULT hr = CopyElement(this, name, st, dest, newName);
    // The source is removed only after a complete copy, so a failed copy leaves it in place.
    // CopyElement has released its own handle on the element by then, so it does not count as in
    // use.
    if (SUCCEEDED(hr) && flags == STGMOVE_MOVE) hr = DestroyElement(name);
    return hr;
  }

  STDMETHOD(Commit)(DWORD) override {
    std::lock_guard<std::recursive_mutex> lock(f_->mu);
    if (!Valid(guards_)) return STG_E_REVERTED;
    if (!transacted_) return writeThrough() ? f_->flush() : S_OK;
    // Without write access there can be no edits to publish, so the commit succeeds with nothing
    // done.
    if (!CanWrite(mode_)) return S_OK;
    if (root_) {
      HRESULT hr = f_->write(*node_);
      if (FAILED(hr)) return hr;
      // The state to revert to moves forward only after the write succeeded; after a failed
      // commit, Revert still returns to the previous one.
      target_ = CloneTree(*node_);
      return S_OK;
    }
    // Publish the working copy into the parent's tree.
    auto copy = CloneTree(*node_);
    // The children come from a fresh clone, so later edits in the working copy do not show in the
    // parent before the next commit. target_ itself is kept, since the parent's tree points at
    // this very node.
    target_->children = std::move(copy->children);
    target_->clsid = node_->clsid;
    target_->stateBits = node_->stateBits;
    target_->mtime = Now();
    f_->dirty = true;
    // With a transacted storage further up, the change stops in that one's working copy and waits
    // for its Commit.
    return directPath_ ? f_->flush() : S_OK;
  }

  STDMETHOD(Revert)() override {
    std::lock_guard<std::recursive_mutex> lock(f_->mu);
    if (!Valid(guards_)) return STG_E_REVERTED;
    if (!transacted_) return S_OK;
    // Cloned again so that target_ stays untouched for a further Revert. The contents are moved
    // into the existing node because FileState::tree may refer to it.
    auto fresh = CloneTree(*target_);
    node_->children = std::move(fresh->children);
    node_->clsid = fresh->clsid;
    node_->stateBits = fresh->stateBits;
    node_->mtime = fresh->mtime;
    // Everything opened under the old copy is now stale.
    ++*epoch_;
    // The storage that reverts stays usable: its own last guard follows the epoch, while objects
    // opened below keep the old number and fail Valid.
    guards_.back().seen = *epoch_;
    return S_OK;
  }

  STDMETHOD(EnumElements)(DWORD, void*, DWORD, IEnumSTATSTG** out) override {
    if (!out) return STG_E_INVALIDPOINTER;
    *out = nullptr;
    std::lock_guard<std::recursive_mutex> lock(f_->mu);
    if (!Valid(guards_)) return STG_E_REVERTED;
    if (!CanRead(mode_)) return STG_E_ACCESSDENIED;
    std::vector<std::shared_ptr<Node>> kids = node_->children;
    // Sorts a copy of the list, so the order of the children in the tree is not changed by
    // enumerating them.
    std::sort(kids.begin(), kids.end(), [](auto& a, auto& b) { return CompareNames(a->name, b->name) < 0; });
    auto items = std::make_shared<std::vector<STATSTG>>(kids.size());
    for (size_t i = 0; i < kids.size(); ++i) FillStat(*kids[i], kids[i]->name, 0, &(*items)[i], STATFLAG_DEFAULT);
    *out = new EnumImpl(std::move(items));
    return S_OK;
  }

  STDMETHOD(DestroyElement)(const OLECHAR* name) override {
    if (!name) return STG_E_INVALIDPOINTER;
    std::lock_guard<std::recursive_mutex> lock(f_->mu);
    if (!Valid(guards_)) return STG_E_REVERTED;
    if (!CanWrite(mode_)) return STG_E_ACCESSDENIED;
    auto& kids = node_->children;
    auto it = std::find_if(kids.begin(), kids.end(),
                           [&](auto& c) { return CompareNoCase(c->name, Utf16View(name)) == 0; });
    if (it == kids.end()) return STG_E_FILENOTFOUND;
    // Looks through the whole subtree, as destroying a storage also takes away the streams inside
    // it.
    if (InUse(**it)) return STG_E_ACCESSDENIED;
    kids.erase(it);
    touch();
    return S_OK;
  }

  STDMETHOD(RenameElement)(const OLECHAR* oldName, const OLECHAR* newName) override {
    if (!oldName || !newName) return STG_E_INVALIDPOINTER;
    std::lock_guard<std::recursive_mutex> lock(f_->mu);
    if (!Valid(guards_)) return STG_E_REVERTED;
    if (!CanWrite(mode_)) return STG_E_ACCESSDENIED;
    if (!ValidName(Utf16View(newName))) return STG_E_INVALIDNAME;
    auto n = node_->find(Utf16View(oldName));
    if (!n) return STG_E_FILENOTFOUND;
    auto other = node_->find(Utf16View(newName));
    // Another element may not be replaced by a rename. Finding the same element is allowed, as
    // when the new name equals the old one.
    if (other && other != n) return STG_E_ACCESSDENIED;
    if (InUse(*n)) return STG_E_ACCESSDENIED;
    n->name = Utf16View(newName);
    touch();
    return S_OK;
  }

  STDMETHOD(SetElementTimes)(const OLECHAR* name, const FILETIME* c, const FILETIME* a, const FILETIME* m) override {
    (void)a;
    std::lock_guard<std::recursive_mutex> lock(f_->mu);
    if (!Valid(guards_)) return STG_E_REVERTED;
    if (!CanWrite(mode_)) return STG_E_ACCESSDENIED;
    // A null name means this storage itself. The times are set without touch(), which would put
    // the current time on the storage.
    std::shared_ptr<Node> n = name ? node_->find(Utf16View(name)) : node_;
    if (!n) return STG_E_FILENOTFOUND;
    if (c) n->ctime = *c;
    if (m) n->mtime = *m;
    f_->dirty = true;
    return S_OK;
  }

  STDMETHOD(SetClass)(REFCLSID clsid) override {
    std::lock_guard<std::recursive_mutex> lock(f_->mu);
    if (!Valid(guards_)) return STG_E_REVERTED;
    if (!CanWrite(mode_)) return STG_E_ACCESSDENIED;
    node_->clsid = clsid;
    f_->dirty = true;
    return S_OK;
  }

  STDMETHOD(SetStateBits)(DWORD bits, DWORD mask) override {
    std::lock_guard<std::recursive_mutex> lock(f_->mu);
    if (!Valid(guards_)) return STG_E_REVERTED;
    if (!CanWrite(mode_)) return STG_E_ACCESSDENIED;
    // Only bits in the mask change. State 1100 with bits 0011 and mask 0110 keeps 1000, adds 0010
    // and gives 1010.
    node_->stateBits = (node_->stateBits & ~mask) | (bits & mask);
    f_->dirty = true;
    return S_OK;
  }

  STDMETHOD(Stat)(STATSTG* st, DWORD flag) override {
    if (!st) return STG_E_INVALIDPOINTER;
    std::lock_guard<std::recursive_mutex> lock(f_->mu);
    if (!Valid(guards_)) return STG_E_REVERTED;
    FillStat(*node_, root_ ? std::u16string_view(f_->displayName) : std::u16string_view(node_->name), mode_, st,
             flag);
    return S_OK;
  }

 protected:
  void OnFinalRelease() override {
    std::lock_guard<std::recursive_mutex> lock(f_->mu);
    // A child storage writes nothing on release. Its direct edits are already in the parent's
    // nodes, and uncommitted edits of a transacted one vanish with its private copy.
    if (!root_) {
      opened_->openCount--;
      return;
    }
    // Must come before the file is closed, as flush does nothing without an open file. A
    // transacted root skips it, which drops what was not committed.
    if (Valid(guards_) && !transacted_) f_->flush();
    ++*epoch_;  // everything opened inside is now unusable
    std::string path = f_->file.path();
    f_->file.close();
    if (f_->deleteOnRelease) ::unlink(path.c_str());
  }

 private:
  static bool InUse(const Node& n) {
    // Checking the children too is needed because a stream can stay open after the storage object
    // it came from was released.
    if (n.openCount) return true;
    for (auto& c : n.children)
      if (InUse(*c)) return true;
    return false;
  }

  void touch() {
    node_->mtime = Now();
    f_->dirty = true;
  }

  // Changes made here reach the file without a transaction in between.
  bool writeThrough() const { return directPath_ && !transacted_; }

  HRESULT createElement(const OLECHAR* name, DWORD mode, DWORD type, std::shared_ptr<Node>* out) {
    if (!name) return STG_E_INVALIDPOINTER;
    if (!Valid(guards_)) return STG_E_REVERTED;
    HRESULT hr = CheckElementMode(mode_, mode);
    if (FAILED(hr)) return hr;
    if (!CanWrite(mode_)) return STG_E_ACCESSDENIED;
    if (!ValidName(Utf16View(name))) return STG_E_INVALIDNAME;
    auto& kids = node_->children;
    auto it = std::find_if(kids.begin(), kids.end(),
                           [&](auto& c) { return CompareNoCase(c->name, Utf16View(name)) == 0; });
    if (it != kids.end()) {
      if (!(mode & STGM_CREATE)) return STG_E_FILEALREADYEXISTS;
      // STGM_CREATE replaces an element of either type together with all it contains, but not
      // while any part is open. CopyElement relies on this when an element is copied onto itself:
      // the source is open, so the copy fails and the element stays.
      if (InUse(**it)) return STG_E_ACCESSDENIED;
      kids.erase(it);
    }
    auto n = std::make_shared<Node>();
    n->name = Utf16View(name);
    n->type = type;
    if (type == STGTY_STORAGE) n->ctime = n->mtime = Now();
    kids.push_back(n);
    touch();
    *out = std::move(n);
    return S_OK;
  }

  HRESULT openElement(const OLECHAR* name, DWORD mode, DWORD type, std::shared_ptr<Node>* out) {
    if (!name) return STG_E_INVALIDPOINTER;
    if (!Valid(guards_)) return STG_E_REVERTED;
    if (mode & STGM_CREATE) return STG_E_INVALIDFLAG;
    HRESULT hr = CheckElementMode(mode_, mode);
    if (FAILED(hr)) return hr;
    auto n = node_->find(Utf16View(name));
    // A stream asked for as a storage, or the reverse, counts as not found.
    if (!n || n->type != type) return STG_E_FILENOTFOUND;
    // Any open handle blocks a second open, for reading as well, since all elements are opened
    // exclusively.
    if (n->openCount) return STG_E_ACCESSDENIED;
    *out = std::move(n);
    return S_OK;
  }

  std::shared_ptr<FileState> f_;
  std::shared_ptr<Node> node_;
  std::shared_ptr<Node> target_;    // transacted: what Commit publishes into / Revert returns to
  std::shared_ptr<Node> opened_;    // child: the element in the parent's tree
  DWORD mode_;
  bool root_;
  bool transacted_ = false;
  bool directPath_ = true;  // no transacted storage above this one
  size_t depth_ = 0;
  std::shared_ptr<int> epoch_;
  Guards guards_;
};

HRESULT CopyContents(IStorage* src, IStorage* dest, SNB exclude) {
  ComPtr<IEnumSTATSTG> en;
  HRESULT hr = src->EnumElements(0, nullptr, 0, en.put());
  if (FAILED(hr)) return hr;
  STATSTG st;
  // One item at a time, which Next allows without a fetched pointer. Each name is released in the
  // loop after its last use, also when the copy failed or the item was skipped.
  while (en->Next(1, &st, nullptr) == S_OK) {
    bool skip = false;
    for (SNB p = exclude; p && *p; ++p)
      if (CompareNoCase(Utf16View(*p), Utf16View(st.pwcsName)) == 0) skip = true;
    // Goes through the IStorage interface alone, so src and dest may belong to different files. A
    // nested storage comes back here through CopyTo, without the exclusion list, which applies to
    // the top level only.
    if (!skip) hr = CopyElement(src, st.pwcsName, st, dest, st.pwcsName);
    CoTaskMemFree(st.pwcsName);
    if (FAILED(hr)) return hr;
  }
  return S_OK;
}

HRESULT CopyElement(IStorage* src, const OLECHAR* name, const STATSTG& st, IStorage* dest, const OLECHAR* newName) {
  const DWORD r = STGM_READ | STGM_SHARE_EXCLUSIVE;
  const DWORD w = STGM_CREATE | STGM_WRITE | STGM_SHARE_EXCLUSIVE;
  if (st.type == STGTY_STREAM) {
    ComPtr<IStream> in, out;
    HRESULT hr = src->OpenStream(name, nullptr, r, 0, in.put());
    if (SUCCEEDED(hr)) hr = dest->CreateStream(newName, w, 0, 0, out.put());
    // The size from the enumeration bounds the copy, and the new stream starts at position 0.
    if (SUCCEEDED(hr)) hr = in->CopyTo(out.get(), st.cbSize, nullptr, nullptr);
    return hr;
  }
  ComPtr<IStorage> in, out;
  HRESULT hr = src->OpenStorage(name, nullptr, r, nullptr, 0, in.put());
  // Read access is needed besides write: storages nested deeper are again created with
  // STGM_READWRITE, and CheckElementMode refuses an access the parent lacks.
  if (SUCCEEDED(hr)) hr = dest->CreateStorage(newName, STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0, 0, out.put());
  if (SUCCEEDED(hr)) hr = in->CopyTo(0, nullptr, nullptr, out.get());
  return hr;
}

}  // namespace
}  // namespace ole::cfb

namespace ole::cfb {
namespace {

std::string PathFromName(const WCHAR* name) {
  std::string p = Utf16ToUtf8(Utf16View(name));
  // Turns Windows separators into those of the host, so "docs\a.doc" opens "docs/a.doc".
  std::replace(p.begin(), p.end(), '\\', '/');
  return p;
}

HRESULT MakeRoot(std::unique_ptr<FileState> f, std::shared_ptr<Node> tree, DWORD mode, IStorage** out) {
  // Until here the callers hold the state in a unique_ptr, so each early return destroys it and
  // closes the file. From now on the root and all objects below it share it.
  std::shared_ptr<FileState> fs(std::move(f));
  *out = new StorageImpl(fs, std::move(tree), mode);
  return S_OK;
}

HRESULT CreateRoot(const WCHAR* name, DWORD mode, int version, IStorage** out) {
  if (!out) return STG_E_INVALIDPOINTER;
  *out = nullptr;
  // Creation writes an empty storage at once and hands it out for filling, so a read-only mode is
  // refused.
  if ((mode & 3) == 3 || (mode & 3) == STGM_READ) return STG_E_INVALIDFLAG;
  if (mode & (STGM_CONVERT | STGM_PRIORITY)) return STG_E_INVALIDFLAG;
  auto f = std::make_unique<FileState>();
  f->version = version;
  f->deleteOnRelease = mode & STGM_DELETEONRELEASE;
  std::string path;
  SharedFile::Disposition disp = (mode & STGM_CREATE) ? SharedFile::Disposition::Replace
                                                      : SharedFile::Disposition::CreateNew;
  if (name) {
    path = PathFromName(name);
  } else {
    // A scratch file, gone when the storage is released.
    std::error_code ec;
    std::string dir = std::filesystem::temp_directory_path(ec).string();
    if (ec) dir = "/tmp";
    std::string tmpl = dir + "/stgXXXXXX";
    // Replaces the X's in tmpl with a unique name and creates the file, which reserves that name
    // until SharedFile opens it.
    int fd = mkstemp(tmpl.data());
    if (fd < 0) return STG_E_ACCESSDENIED;
    ::close(fd);
    path = tmpl;
    f->deleteOnRelease = true;
    // The file exists by now, so CreateNew would fail on it.
    disp = SharedFile::Disposition::Replace;
  }
  HRESULT hr = f->file.open(path, mode, disp);
  if (FAILED(hr)) {
    // Only the scratch file is known to be ours here; a named file may have existed before and is
    // left alone.
    if (!name) ::unlink(path.c_str());
    return hr;
  }
  f->displayName = Utf8ToUtf16(path);
  auto tree = std::make_shared<Node>();
  tree->name = u"Root Entry";
  tree->ctime = tree->mtime = Now();
  // Written even for a transacted root, so the file is a valid empty compound file before the
  // first commit.
  hr = f->write(*tree);
  if (FAILED(hr)) {
    f->file.close();
    ::unlink(path.c_str());
    return hr;
  }
  return MakeRoot(std::move(f), std::move(tree), mode, out);
}

}  // namespace
}  // namespace ole::cfb

using namespace ole;
using namespace ole::cfb;

extern "C" {

const IID IID_ISequentialStream = {0x0c733a30, 0x2a1c, 0x11ce, {0xad, 0xe5, 0x00, 0xaa, 0x00, 0x44, 0x77, 0x3d}};
const IID IID_IStream = {0x0000000c, 0x0000, 0x0000, {0xc0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};
const IID IID_IStorage = {0x0000000b, 0x0000, 0x0000, {0xc0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};
const IID IID_IEnumSTATSTG = {0x0000000d, 0x0000, 0x0000, {0xc0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};

HRESULT STDAPICALLTYPE StgCreateDocfile(const WCHAR* pwcsName, DWORD grfMode, DWORD, IStorage** ppstgOpen) {
  return CreateRoot(pwcsName, grfMode, 3, ppstgOpen);
}

HRESULT STDAPICALLTYPE StgCreateStorageEx(const WCHAR* pwcsName, DWORD grfMode, DWORD stgfmt, DWORD,
                                          STGOPTIONS* opts, void*, REFIID riid, void** ppObjectOpen) {
  if (!ppObjectOpen) return STG_E_INVALIDPOINTER;
  *ppObjectOpen = nullptr;
  if (stgfmt != STGFMT_DOCFILE && stgfmt != STGFMT_STORAGE) return STG_E_INVALIDPARAMETER;
  int version = 3;
  if (opts) {
    // The sector size picks the format version: 512 bytes is version 3, also the default without
    // options, and 4096 is version 4.
    if (opts->ulSectorSize == 4096)
      version = 4;
    else if (opts->ulSectorSize != 512)
      return STG_E_INVALIDPARAMETER;
  }
  IStorage* stg = nullptr;
  HRESULT hr = CreateRoot(pwcsName, grfMode, version, &stg);
  if (FAILED(hr)) return hr;
  hr = stg->QueryInterface(riid, ppObjectOpen);
  // Gives up the reference from CreateRoot. If the interface was not available, this was the last
  // one, and the release closes the file.
  stg->Release();
  return hr;
}

HRESULT STDAPICALLTYPE StgOpenStorage(const WCHAR* pwcsName, IStorage* pstgPriority, DWORD grfMode, SNB,
                                      DWORD, IStorage** ppstgOpen) {
  if (!ppstgOpen) return STG_E_INVALIDPOINTER;
  *ppstgOpen = nullptr;
  if (!pwcsName || !*pwcsName) return STG_E_INVALIDNAME;
  if (pstgPriority) return STG_E_INVALIDFUNCTION;
  if ((grfMode & 3) == 3 || (grfMode & (STGM_CREATE | STGM_CONVERT))) return STG_E_INVALIDFLAG;
  auto f = std::make_unique<FileState>();
  std::string path = PathFromName(pwcsName);
  HRESULT hr = f->file.open(path, grfMode, SharedFile::Disposition::OpenExisting);
  if (FAILED(hr)) return hr;
  Bytes image;
  // The file is read once here. Later reads come from the tree, so the share marks held by the
  // open file are what keep others from changing it underneath.
  hr = f->file.readAll(&image);
  if (FAILED(hr)) return hr;
  auto tree = std::make_shared<Node>();
  // Also sets the version found in the image, so a version 4 file is written back as version 4.
  hr = Parse(image.data(), image.size(), tree.get(), &f->version);
  if (FAILED(hr)) return hr;
  f->displayName = Utf8ToUtf16(path);
  f->deleteOnRelease = grfMode & STGM_DELETEONRELEASE;
  return MakeRoot(std::move(f), std::move(tree), grfMode, ppstgOpen);
}

HRESULT STDAPICALLTYPE StgIsStorageFile(const WCHAR* pwcsName) {
  if (!pwcsName) return STG_E_INVALIDNAME;
  std::string path = PathFromName(pwcsName);
  FILE* fp = fopen(path.c_str(), "rb");
  if (!fp) return errno == ENOENT ? STG_E_FILENOTFOUND : STG_E_ACCESSDENIED;
  uint8_t sig[8] = {};
  size_t n = fread(sig, 1, 8, fp);
  fclose(fp);
  static const uint8_t kSig[8] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};
  // A file shorter than 8 bytes is simply not a storage and gives S_FALSE, not an error. The check
  // reads through plain stdio and takes no share marks.
  return n == 8 && std::memcmp(sig, kSig, 8) == 0 ? S_OK : S_FALSE;
}

HRESULT STDAPICALLTYPE ReadClassStg(IStorage* pStg, CLSID* pclsid) {
  if (!pStg || !pclsid) return E_INVALIDARG;
  STATSTG st;
  // STATFLAG_NONAME avoids a name string that would have to be freed. On failure st may be unset,
  // so the caller gets CLSID_NULL along with the error.
  HRESULT hr = pStg->Stat(&st, STATFLAG_NONAME);
  *pclsid = SUCCEEDED(hr) ? st.clsid : CLSID_NULL;
  return hr;
}

HRESULT STDAPICALLTYPE WriteClassStg(IStorage* pStg, REFCLSID rclsid) {
  if (!pStg) return E_INVALIDARG;
  return pStg->SetClass(rclsid);
}

}  // extern "C"
