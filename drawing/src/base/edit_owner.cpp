// The owner record of an edit: claiming it, its notes, and giving it up.
#include "base/edit_owner.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "base/side_files.h"
#include "baseio.h"
#include "dwgacc.h"

namespace dwgacc {
namespace {

// The lines of a record: the signature, then "key value" lines; a last
// line without its end was cut off and does not count.
bool parse_record(const std::string& text, const std::string& signature, long* pid,
                  std::map<std::string, std::string>* notes) {
  // The signature has to match the whole first line, neither a prefix nor a longer line, so a file
  // that merely starts alike is not taken for a record.
  size_t at = text.find('\n');
  if (at == std::string::npos || text.compare(0, at, signature) != 0) return false;
  for (++at; at < text.size();) {
    const size_t end = text.find('\n', at);
    if (end == std::string::npos) break;
    const std::string line = text.substr(at, end - at);
    at = end + 1;
    const size_t space = line.find(' ');
    // Only the first space splits a line, so a value may hold spaces. The line "changed " gives
    // the key "changed" with an empty value and erases an earlier "changed 1", which is how note()
    // takes a key back.
    const std::string key = line.substr(0, space);
    const std::string value = space == std::string::npos ? "" : line.substr(space + 1);
    if (key == "pid")
      *pid = std::atol(value.c_str());
    else if (value.empty())
      notes->erase(key);
    else
      (*notes)[key] = value;
  }
  return true;
}

// Reads by explicit offset, so the descriptor's own file position does not move; the functions
// that write the record seek for themselves first.
bool read_all(int fd, std::string* text) {
  text->clear();
  char buffer[4096];
  for (off_t at = 0;;) {
    const ssize_t n = ::pread(fd, buffer, sizeof buffer, at);
    if (n < 0) return false;
    if (n == 0) return true;
    text->append(buffer, static_cast<size_t>(n));
    at += n;
  }
}

}  // namespace

EditOwner::Claim EditOwner::claim(const std::string& drawing_path, const char* extension,
                                  const char* signature) {
  // A record still held from an earlier claim is removed and unlocked first, so one object holds
  // at most one drawing.
  release();
  path_ = ce_side_path(drawing_path, extension);
  signature_ = signature;
  left_pid_ = 0;
  left_notes_.clear();
  // A record that its owner removes while this one opens it is opened anew.
  for (int attempt = 0; attempt < 8; ++attempt) {
    bool made = true;
    // O_EXCL tells a record made here from one already there. Only the second open can meet an
    // older owner's text, and its O_NOFOLLOW refuses a symbolic link in the record's place.
    int fd = ::open(path_.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0 && errno == EEXIST) {
      made = false;
      fd = ::open(path_.c_str(), O_RDWR | O_CLOEXEC | O_NOFOLLOW);
    }
    if (fd < 0) {
      // The record existed at the first open and was gone at the second: try again. A missing
      // directory gives the same error each time and ends as kRefused after eight attempts.
      if (errno == ENOENT) continue;
      return Claim::kRefused;
    }
    // The lock belongs to this open of the file, not to the process, so a second claim from the
    // same process is also told kInUse. LOCK_NB makes a held record an answer instead of a wait.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
      const bool busy = errno == EWOULDBLOCK;
      ::close(fd);
      return busy ? Claim::kInUse : Claim::kRefused;
    }
    struct stat held, named;
    // The previous owner may unlink the record between the open and the lock. The lock would then
    // be on a file without a name while another editor makes a new one, so the locked file must
    // still be the one the path names.
    if (::fstat(fd, &held) != 0 || ::stat(path_.c_str(), &named) != 0 || held.st_dev != named.st_dev ||
        held.st_ino != named.st_ino) {
      ::close(fd);
      continue;
    }
    std::string text;
    if (!read_all(fd, &text)) {
      ::close(fd);
      return Claim::kRefused;
    }
    // Set before write_header() and release(), which both work on fd_. From here on the lock is
    // held through the object.
    fd_ = fd;
    // An empty record was made by an editor that ended before it wrote it.
    if (made || text.empty()) return write_header() ? Claim::kTaken : (release(), Claim::kRefused);
    // On a foreign file the descriptor is closed by hand, because release() would unlink the path
    // by default.
    if (!parse_record(text, signature_, &left_pid_, &left_notes_)) {
      // Not a record: a file of someone else's, which stays.
      ::close(fd_);
      fd_ = -1;
      path_.clear();
      return Claim::kRefused;
    }
    // The lock stays held and the text untouched, so if this process ends before start(), the next
    // claimer still finds the old owner's notes.
    return Claim::kLeft;
  }
  return Claim::kRefused;
}

bool EditOwner::start() {
  // The old owner's process number and notes are forgotten here, so callers read left_by() and
  // left_notes() before start().
  left_pid_ = 0;
  left_notes_.clear();
  return held() && write_header();
}

bool EditOwner::write_header() {
  change_noted_ = false;
  const std::string header = signature_ + "\npid " + std::to_string(static_cast<long>(::getpid())) + "\n";
  // Truncating does not move the file position, so the seek is needed to put the signature at byte
  // 0. If the process ends between truncating and writing, the empty file counts as unowned at the
  // next claim.
  return ::ftruncate(fd_, 0) == 0 && ::lseek(fd_, 0, SEEK_SET) == 0 &&
         ce_write_all(fd_, header.data(), header.size()) && ::fsync(fd_) == 0;
}

bool EditOwner::note(const std::string& key, const std::string& value) {
  // A space in the key or a line end in either part would change how parse_record() splits the
  // line, so such notes are refused before anything is written.
  if (!held() || key.empty() || key.find_first_of(" \n") != std::string::npos ||
      value.find('\n') != std::string::npos)
    return false;
  const std::string line = key + " " + value + "\n";
  return ::lseek(fd_, 0, SEEK_END) >= 0 && ce_write_all(fd_, line.data(), line.size()) &&
         ::fsync(fd_) == 0;
}

void EditOwner::note_change() {
  // The flag is set only when the note reached the disk; after a failed write the next change
  // tries again.
  if (!change_noted_) change_noted_ = note(kChangedNote, "1");
}

void EditOwner::clear_change() {
  // When taking the note back fails, the flag stays set, matching the record, and a later call
  // tries again.
  if (change_noted_) change_noted_ = !note(kChangedNote, "");
}

void EditOwner::release(bool keep) {
  if (fd_ >= 0) {
    // Removed while still locked: a claimer that opened it meanwhile finds
    // it gone and makes a new one.
    if (!keep) ::unlink(path_.c_str());
    ::close(fd_);
    fd_ = -1;
  }
  // The left process number and notes survive a release; the next claim() or start() clears them.
  path_.clear();
  change_noted_ = false;
}

std::string ce_file_identity(const std::string& path) {
  struct stat status;
  if (::stat(path.c_str(), &status) != 0) return "";
  // The parts are joined unpadded, as in "5:77:4096:1000.25", so the text serves for comparison as
  // a whole, not for ordering.
  return std::to_string(status.st_dev) + ":" + std::to_string(status.st_ino) + ":" +
         std::to_string(status.st_size) + ":" + std::to_string(status.st_mtim.tv_sec) + "." +
         std::to_string(status.st_mtim.tv_nsec);
}

void ce_report_left_edit(const std::string& drawing_path, long pid, int outcome) {
  const char* what =
      outcome == CE_RECOVERY_FINISHED
          ? "the save it had written out whole was completed, and its side files were removed."
      : outcome == CE_RECOVERY_CLEARED
          ? "its side files, which held no change, were removed."
          : "its unsaved changes were dropped and its side files removed; the drawing is as its last "
            "completed save left it.";
  _Error("%s: process %ld, which edited this drawing, no longer runs; %s\n", drawing_path.c_str(), pid,
         what);
}

}  // namespace dwgacc
