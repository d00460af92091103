// What an R13/R14 edit left when its process ended, dealt with by the next
// editable open: the save its owner record notes finished, anything else
// rolled back, its side files removed.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <cstring>
#include <vector>

#include "base/side_files.h"
#include "dwg13/writer/editor.h"
#include "dwgacc.h"

namespace dwgacc::dwg13 {

std::string file_stamp(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
  if (fd < 0) return "";
  uLong crc = crc32_z(0, nullptr, 0);
  uint64_t size = 0;
  std::vector<uint8_t> buffer(1 << 16);
  ssize_t n = 0;
  while ((n = ::read(fd, buffer.data(), buffer.size())) > 0) {
    crc = crc32_z(crc, buffer.data(), static_cast<size_t>(n));
    size += static_cast<uint64_t>(n);
  }
  ::close(fd);
  return n < 0 ? "" : std::to_string(size) + " " + std::to_string(crc);
}

int recover_side_files(EditOwner& owner, const std::string& drawing_path) {
  switch (owner.claim(drawing_path, kOwnerRecord, kOwnerSignature)) {
    case EditOwner::Claim::kTaken: return CE_RECOVERY_NONE;
    case EditOwner::Claim::kLeft: break;
    default: return -1;
  }
  const auto note = owner.left_notes().find(kSavedNote);
  const std::string saved = note == owner.left_notes().end() ? std::string() : note->second;
  const std::string scratch = ce_side_path(drawing_path, kSaveScratch);
  struct stat status;
  const bool have_scratch = ::lstat(scratch.c_str(), &status) == 0 && S_ISREG(status.st_mode);
  int outcome = CE_RECOVERY_ROLLED_BACK;
  if (!saved.empty() && have_scratch && file_stamp(scratch) == saved) {
    // The new drawing is whole: the save is finished.
    if (::rename(scratch.c_str(), drawing_path.c_str()) != 0) {
      owner.release(true);
      return -1;
    }
    ce_sync_folder_of(drawing_path);
    outcome = CE_RECOVERY_FINISHED;
  } else if (!saved.empty() && !have_scratch && file_stamp(drawing_path) == saved) {
    outcome = CE_RECOVERY_FINISHED;  // renamed already; only the side files were left
  } else if (have_scratch) {
    ::unlink(scratch.c_str());  // a save cut short
  }
  // The side files it made (signed, or not signed yet): objects behind the
  // signature are changes that were never saved, as are those it noted.
  bool changes = owner.left_change();
  for (const char* extension : kEditSideFiles) {
    const std::string side = ce_side_path(drawing_path, extension);
    const int fd = ::open(side.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) continue;
    char head[sizeof kSideTag] = {};
    const ssize_t n = ::read(fd, head, sizeof head);
    const bool ours = n >= 0 && std::memcmp(head, kSideTag, static_cast<size_t>(n)) == 0;
    changes = changes || (ours && ::fstat(fd, &status) == 0 && status.st_size > static_cast<off_t>(sizeof kSideTag));
    ::close(fd);
    if (ours) ::unlink(side.c_str());
  }
  if (outcome == CE_RECOVERY_ROLLED_BACK && !changes && !have_scratch && saved.empty())
    outcome = CE_RECOVERY_CLEARED;
  ce_sync_folder_of(drawing_path);
  ce_report_left_edit(drawing_path, owner.left_by(), outcome);
  return owner.start() ? outcome : -1;
}

}  // namespace dwgacc::dwg13
