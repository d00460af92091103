// The journal of an R13/R14 edit read back: the record a save leaves in the
// changes file, and the recovery of the side files an edit left behind when
// its process ended.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <cstring>

#include "base/side_files.h"
#include "dwg13/writer/editor.h"
#include "dwgacc.h"

namespace dwgacc::dwg13 {
namespace {

constexpr char kRecordTag[8] = {'N', 'Y', 'X', 'W', 'S', 'A', 'V', 'E'};

void put(uint8_t* p, uint64_t v, int bytes) {
  for (int i = 0; i < bytes; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}
uint64_t get(const uint8_t* p, int bytes) {
  uint64_t v = 0;
  for (int i = bytes - 1; i >= 0; --i) v = (v << 8) | p[i];
  return v;
}

// A regular file (not a link) at the path.
bool regular_file(const std::string& path, struct stat* st) {
  return ::lstat(path.c_str(), st) == 0 && S_ISREG(st->st_mode);
}

}  // namespace

std::vector<uint8_t> encode_save_record(const SaveRecord& record) {
  std::vector<uint8_t> out(kSaveRecordSize, 0);
  std::memcpy(out.data(), kRecordTag, sizeof kRecordTag);
  put(out.data() + 8, record.size, 8);
  put(out.data() + 16, record.crc, 4);
  put(out.data() + 20, crc32_z(0, out.data(), 20), 4);
  return out;
}

bool decode_save_record(const uint8_t* bytes, size_t count, SaveRecord* record) {
  if (count != kSaveRecordSize || std::memcmp(bytes, kRecordTag, sizeof kRecordTag) != 0 ||
      get(bytes + 20, 4) != crc32_z(0, bytes, 20))
    return false;
  record->size = get(bytes + 8, 8);
  record->crc = static_cast<uint32_t>(get(bytes + 16, 4));
  return true;
}

bool file_save_record(const std::string& path, SaveRecord* record) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
  if (fd < 0) return false;
  uLong crc = crc32_z(0, nullptr, 0);
  uint64_t size = 0;
  std::vector<uint8_t> buffer(1 << 16);
  ssize_t n = 0;
  while ((n = ::read(fd, buffer.data(), buffer.size())) > 0) {
    crc = crc32_z(crc, buffer.data(), static_cast<size_t>(n));
    size += static_cast<uint64_t>(n);
  }
  ::close(fd);
  if (n < 0) return false;
  record->size = size;
  record->crc = static_cast<uint32_t>(crc);
  return true;
}

int recover_side_files(const std::string& drawing_path, int* outcome) {
  *outcome = CE_RECOVERY_NONE;
  std::string paths[2];
  int fds[2] = {-1, -1};
  switch (ce_claim_stale_side_files(drawing_path, kEditSideFiles, 2, kSideTag, sizeof kSideTag, paths,
                                    fds)) {
    case SideFileOwner::kNone: return 1;
    case SideFileOwner::kLive:
    case SideFileOwner::kForeign: return 0;
    case SideFileOwner::kStale: break;
  }
  auto keep_files = [&] {
    for (int& fd : fds)
      if (fd >= 0) ::close(fd), fd = -1;
  };
  // What the journal holds: objects behind the signatures, and the record
  // of a save at the end of the changes file.
  bool changes = false, saved = false;
  SaveRecord record;
  for (int i = 0; i < 2; ++i) {
    struct stat st;
    if (fds[i] < 0 || ::fstat(fds[i], &st) != 0) continue;
    off_t end = st.st_size;
    if (i == 0 && end >= static_cast<off_t>(sizeof kSideTag + kSaveRecordSize)) {
      uint8_t bytes[kSaveRecordSize];
      if (::pread(fds[0], bytes, sizeof bytes, end - static_cast<off_t>(sizeof bytes)) ==
              static_cast<ssize_t>(sizeof bytes) &&
          decode_save_record(bytes, sizeof bytes, &record)) {
        saved = true;
        end -= static_cast<off_t>(sizeof bytes);
      }
    }
    changes = changes || end > static_cast<off_t>(sizeof kSideTag);
  }
  const std::string scratch = ce_side_path(drawing_path, kSaveScratch);
  struct stat st;
  const bool have_scratch = regular_file(scratch, &st);
  SaveRecord found;
  if (saved && have_scratch && file_save_record(scratch, &found) && found == record) {
    // The new drawing is whole: the save is finished.
    if (::rename(scratch.c_str(), drawing_path.c_str()) != 0) {
      keep_files();
      return 0;
    }
    ce_sync_folder(drawing_path);
    *outcome = CE_RECOVERY_FINISHED;
  } else if (saved && !have_scratch && file_save_record(drawing_path, &found) && found == record) {
    // Renamed already; only the side files were left.
    *outcome = CE_RECOVERY_FINISHED;
  } else {
    // An edit that was not saved, or a save cut short: the drawing stays
    // as it was saved last.
    if (have_scratch) ::unlink(scratch.c_str());
    *outcome = changes || have_scratch || saved ? CE_RECOVERY_ROLLED_BACK : CE_RECOVERY_CLEARED;
  }
  ce_remove_side_files(paths + 1, fds + 1, 1);
  ce_remove_side_files(paths, fds, 1);
  ce_sync_folder(drawing_path);
  return 1;
}

}  // namespace dwgacc::dwg13
