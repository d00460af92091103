// The edit cycle of DWG R11/R12 drawings (side files, backup copy), the
// record check value and the encoders of new entities and table records.
#include "dwg12/dwg12_edit.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <map>

#include "base/side_files.h"

namespace dwgacc {

// Keeps the on-disk state of one edit cycle of a drawing and cleans up after a cycle that was left
// unfinished. claim() must succeed before begin(), which creates the side files and the backup
// copy; append(), read(), read_at() and mark_deleted() then work on the side files until
// remove_files() deletes them. side_fds_ and side_end_ hold each side file's descriptor and
// logical end, and these methods take nothing beyond that end as a record. Notes in the owner
// record are written before the steps they describe, so that a later claim() can tell what was
// done.
std::function<void(int step)> dwg12_save_step_hook;

namespace {

// Its 8 characters open each side file, so records start at position 8. begin(), read() and
// mark_deleted() use that 8 as a literal and must change with the length.
constexpr char kSignature[] = "TULP 2.1";
// The first line of the owner record.
constexpr char kOwnerSignature[] = "TULP 2.1 editor";
// Indexed by Dwg12SideFile, so the order must match that enum.
constexpr const char* kSideExtensions[SF_COUNT] = {".e_m", ".e_n", ".t_m", ".t_n", ".b_m", ".b_n"};

const uint16_t* crc_table() {
  static uint16_t table[256];
  // Initialising a local static runs the lambda once, even when several threads make the first
  // call.
  static const bool built = [] {
    for (int i = 0; i < 256; ++i) {
      uint16_t value = static_cast<uint16_t>(i);
      // Eight shift steps per byte value: entry 0 stays 0 and entry 1 ends as 0xC0C1.
      for (int bit = 0; bit < 8; ++bit) value = (value & 1) ? (value >> 1) ^ 0xA001 : value >> 1;
      table[i] = value;
    }
    return true;
  }();
  (void)built;
  return table;
}

// Copies a whole file into a new file that must not exist yet, and flushes it.
bool copy_to_new_file(const std::string& from, const std::string& to) {
  const int in = ::open(from.c_str(), O_RDONLY | O_CLOEXEC);
  if (in < 0) return false;
  // O_EXCL makes the open fail with EEXIST when the target is there, which begin() tests to spare
  // a user's file.
  const int out = ::open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  if (out < 0) {
    ::close(in);
    return false;
  }
  bool ok = true;
  char buffer[32000];
  for (;;) {
    const ssize_t n = ::read(in, buffer, sizeof buffer);
    if (n < 0) ok = false;
    if (n <= 0) break;
    if (!ce_write_all(out, buffer, static_cast<size_t>(n))) {
      ok = false;
      break;
    }
  }
  // A failed copy leaves a partial target behind; removing it is up to the caller.
  ok = ok && ::fsync(out) == 0;
  ::close(in);
  // close() stands first so that it runs even when ok is already false.
  ok = ::close(out) == 0 && ok;
  return ok;
}

}  // namespace

uint16_t dwg12_crc16(const uint8_t* bytes, long length) {
  const uint16_t* table = crc_table();
  uint16_t crc = 0xC0C1;
  // Each byte selects a table entry by the low byte of the running value: the single byte 0xC1
  // picks entry 0 and gives 0x00C0. A length of zero gives the start value 0xC0C1.
  for (long i = 0; i < length; ++i) crc = (crc >> 8) ^ table[(crc ^ bytes[i]) & 0xFF];
  return crc;
}

bool r12edit_handle_add(uint32_t handle[2], bool add, uint32_t low, uint32_t high) {
  const uint64_t value = (static_cast<uint64_t>(handle[1]) << 32) | handle[0];
  const uint64_t step = (static_cast<uint64_t>(high) << 32) | low;
  uint64_t result = 0;
  if (add) {
    // Checked before the sum is made, so on false the handle is unchanged. Otherwise the carry
    // crosses the halves: low 0xFFFFFFFF, high 0, plus 1 gives low 0, high 1.
    if (value > UINT64_MAX - step) return false;
    result = value + step;
  } else {
    // A subtraction that would go below zero is refused too.
    if (value < step) return false;
    result = value - step;
  }
  handle[0] = static_cast<uint32_t>(result);
  handle[1] = static_cast<uint32_t>(result >> 32);
  return true;
}

Dwg12SideRecord* dwg12_find_new_record(std::vector<Dwg12SideRecord>& records, uint32_t low,
                                       uint32_t high) {
  const uint64_t wanted = (static_cast<uint64_t>(high) << 32) | low;
  auto key = [](const Dwg12SideRecord& r) { return (static_cast<uint64_t>(r.handle[1]) << 32) | r.handle[0]; };
  // lower_bound gives the first handle not below the wanted one, so equality is tested afterwards.
  // The pointer returned goes into the vector and does not survive its reallocation.
  const auto found = std::lower_bound(records.begin(), records.end(), wanted,
                                      [&](const Dwg12SideRecord& r, uint64_t h) { return key(r) < h; });
  return found != records.end() && key(*found) == wanted ? &*found : nullptr;
}

const Dwg12SideRecord* Dwg12EditCycle::replacement(int32_t position, Dwg12SideFile* file) const {
  // *file is set only on a hit; with a null result it keeps the caller's value.
  auto found = replaced.find(position);
  if (found != replaced.end()) {
    *file = SF_ENT_M;
    return &found->second;
  }
  found = replaced_in_blocks.find(position);
  if (found != replaced_in_blocks.end()) {
    *file = SF_BLK_M;
    return &found->second;
  }
  return nullptr;
}

Dwg12SideRecord* Dwg12EditCycle::new_record(uint32_t low, uint32_t high, Dwg12SideFile* file,
                                             int* block) {
  auto is = [&](const Dwg12SideRecord& r) { return r.handle[0] == low && r.handle[1] == high; };
  *file = SF_ENT_N;
  *block = -1;
  // *file and *block are set ahead of each search, so they mean something only when the result is
  // not null.
  if (Dwg12SideRecord* found = dwg12_find_new_record(new_entities, low, high)) return found;
  *file = SF_BLK_N;
  for (Dwg12NewBlock& b : new_blocks) {
    *block = b.index;
    // BLOCK and ENDBLK are kept outside the entities list, so they are compared one by one.
    if (is(b.block)) return &b.block;
    if (is(b.endblk)) return &b.endblk;
    if (Dwg12SideRecord* found = dwg12_find_new_record(b.entities, low, high)) return found;
  }
  for (auto& [index, records] : added_to_blocks) {
    *block = index;
    if (Dwg12SideRecord* found = dwg12_find_new_record(records, low, high)) return found;
  }
  return nullptr;
}

int Dwg12EditCycle::read_at(Dwg12SideFile file, long position, void* bytes, int count) const {
  const int fd = side_fds_[file];
  if (fd < 0 || position < 0 || count < 0) return -1;
  // Reads stop at the logical end, not the file's size, so remains of a failed append are never
  // returned. At or behind the end the result is 0.
  const long left = side_end_[file] - position;
  if (left <= 0) return 0;
  const ssize_t n = ::pread(fd, bytes, static_cast<size_t>(std::min<long>(count, left)), position);
  return n < 0 ? -1 : static_cast<int>(n);
}

Dwg12EditCycle::~Dwg12EditCycle() {
  // Only the descriptors are closed; the files are deleted by remove_files().
  for (int& fd : side_fds_)
    if (fd >= 0) ::close(fd);
}

int Dwg12EditCycle::claim(const std::string& drawing_path) {
  switch (owner_.claim(drawing_path, ".own", kOwnerSignature)) {
    case EditOwner::Claim::kTaken: return CE_RECOVERY_NONE;
    case EditOwner::Claim::kLeft: break;
    default: return -1;
  }
  const std::map<std::string, std::string>& notes = owner_.left_notes();
  auto noted = [&](const char* key) {
    const auto found = notes.find(key);
    return found == notes.end() ? std::string() : found->second;
  };
  // A save written out whole, of the drawing as the cycle found it, only
  // waited for its rename (or had been renamed already: the drawing is the
  // file noted); a save cut short is given up.
  const std::string output = ce_side_path(drawing_path, ".twk");
  const std::string whole = noted("output");
  const std::string drawing = noted("drawing");
  // kOutputStarted means the output was still being written; any other text is the identity of a
  // finished output.
  const bool written = !whole.empty() && whole != kOutputStarted;
  struct stat status;
  int outcome = CE_RECOVERY_ROLLED_BACK;
  // The rename needs both identities to match: a changed output is not put in place, and a drawing
  // changed since the cycle began is not overwritten.
  if (written && ::lstat(output.c_str(), &status) == 0 && ce_file_identity(output) == whole &&
      !drawing.empty() && ce_file_identity(drawing_path) == drawing) {
    if (::rename(output.c_str(), drawing_path.c_str()) != 0) {
      owner_.release(true);
      return -1;
    }
    ce_sync_folder_of(drawing_path);
    outcome = CE_RECOVERY_FINISHED;
  } else if (written && ::lstat(output.c_str(), &status) != 0 && ce_file_identity(drawing_path) == whole) {
    // No output file and a drawing with the output's identity mean that the rename had already
    // happened.
    outcome = CE_RECOVERY_FINISHED;
  } else if (!whole.empty()) {
    ::unlink(output.c_str());
  }
  // The side files it made (signed, or not signed yet) and its backup copy;
  // records behind a signature are changes that were never saved, as are
  // those it noted.
  bool changes = owner_.left_change() || !whole.empty();
  for (const char* extension : kSideExtensions) {
    const std::string side = ce_side_path(drawing_path, extension);
    char head[sizeof kSignature - 1] = {};
    // O_NOFOLLOW refuses a symbolic link, so a link of this name is skipped.
    const int fd = ::open(side.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) continue;
    const ssize_t n = ::read(fd, head, sizeof head);
    // An empty file counts as created but not yet signed. One with other content, or with 1 to 7
    // bytes, is kept.
    const bool ours =
        n == 0 || (n == static_cast<ssize_t>(sizeof head) && std::memcmp(head, kSignature, sizeof head) == 0);
    changes = changes || (ours && ::fstat(fd, &status) == 0 && status.st_size > static_cast<off_t>(sizeof head));
    ::close(fd);
    if (ours) ::unlink(side.c_str());
  }
  // The backup goes only if it was noted and the drawing exists; with the drawing gone, the copy
  // stays.
  if (!noted("backup").empty() && ::stat(drawing_path.c_str(), &status) == 0)
    ::unlink(ce_side_path(drawing_path, ".bak").c_str());
  // With no sign of unsaved changes the cycle counts as cleared, not as rolled back.
  if (outcome == CE_RECOVERY_ROLLED_BACK && !changes) outcome = CE_RECOVERY_CLEARED;
  ce_report_left_edit(drawing_path, owner_.left_by(), outcome);
  return owner_.start() ? outcome : -1;
}

bool Dwg12EditCycle::begin(const std::string& drawing_path, const HeaderVars& header) {
  drawing_ = drawing_path;
  saved_header = header;
  deleted.clear();
  new_entities.clear();
  replaced.clear();
  replaced_in_blocks.clear();
  new_blocks.clear();
  added_to_blocks.clear();
  for (auto& records : new_table_records) records.clear();
  for (auto& records : changed_table_records) records.clear();
  struct stat status;
  if (!owner_.held() || ::stat(drawing_path.c_str(), &status) != 0) return false;
  file_size = static_cast<long>(status.st_size);
  // The drawing this cycle edits, for an editor that finds the cycle left.
  if (!owner_.note("drawing", ce_file_identity(drawing_path)) || !owner_.note("output", "")) return false;
  owner_.clear_change();
  if (!ce_create_side_files(drawing_path, kSideExtensions, SF_COUNT, kSignature, 8, side_paths_,
                            side_fds_))
    return false;
  // The first record of each file goes right behind the signature.
  for (int32_t& end : side_end_) end = 8;
  backup_path_ = ce_side_path(drawing_path, ".bak");
  // The backup copy is noted before it is made. A file of its name that
  // exists already is not ours: it refuses the cycle and stays.
  bool taken = ::access(backup_path_.c_str(), F_OK) == 0;
  bool made = false;
  if (!taken && owner_.note("backup", "1")) {
    made = copy_to_new_file(drawing_path, backup_path_);
    taken = !made && errno == EEXIST;
  }
  if (!made) {
    owner_.note("backup", "");
    // An emptied path keeps remove_files() from deleting a file this cycle did not make; after any
    // other failure the path stays set and a partial copy is removed.
    if (taken) backup_path_.clear();
    remove_files();
    return false;
  }
  backup_made_ = true;
  active_ = true;
  return true;
}

void Dwg12EditCycle::remove_files() {
  ce_remove_side_files(side_paths_, side_fds_, SF_COUNT);
  // With the ends at zero, read() and mark_deleted() refuse every position.
  for (int32_t& end : side_end_) end = 0;
  if (!backup_path_.empty()) {
    ::unlink(backup_path_.c_str());
    // The note is cleared after the unlink, so a stop between the two still leaves the copy known
    // to the next claim().
    owner_.note("backup", "");
  }
  backup_path_.clear();
  backup_made_ = false;
  active_ = false;
}

int32_t Dwg12EditCycle::append(Dwg12SideFile file, const std::string& bytes) {
  const int fd = side_fds_[file];
  if (fd < 0) return -1;
  const int32_t at = side_end_[file];
  if (::lseek(fd, at, SEEK_SET) != at || !ce_write_all(fd, bytes.data(), bytes.size())) return -1;
  // The end moves only after a complete write; after a failed one the next append starts at the
  // same position and writes over the remains.
  side_end_[file] = at + static_cast<int32_t>(bytes.size());
  return at;
}

bool Dwg12EditCycle::read(Dwg12SideFile file, const Dwg12SideRecord& record,
                          std::string* bytes) const {
  const int fd = side_fds_[file];
  // Positions inside the signature, empty records and records reaching past the logical end are
  // refused.
  if (fd < 0 || record.position < 8 || record.length <= 0 ||
      record.position + record.length > side_end_[file])
    return false;
  bytes->assign(static_cast<size_t>(record.length), '\0');
  return ::pread(fd, bytes->data(), bytes->size(), record.position) == record.length;
}

bool Dwg12EditCycle::mark_deleted(Dwg12SideFile file, int32_t position) {
  const int fd = side_fds_[file];
  uint8_t kind = 0;
  if (fd < 0 || position < 8 || position >= side_end_[file] ||
      ::pread(fd, &kind, 1, position) != 1)
    return false;
  // Only the top bit of the record's first byte changes, so the kind stays readable and marking
  // twice does no harm.
  kind |= 0x80;
  return ::pwrite(fd, &kind, 1, position) == 1;
}

}  // namespace dwgacc
