// The owner record of an edit: a file beside the drawing that names the
// process editing it, locked for as long as that process holds it, so that
// side files left by an editor that no longer runs can be told from those
// of a live one.
//
// The record is a text file: a signature line, "pid N", then notes ("key
// value" lines, the last of a key counting, an empty value taking it back)
// that the editor appends as it goes, for whoever finds the record left
// behind. While a record exists, the side files of its drawing belong to
// its owner. Liveness is the lock (flock on the record), which the system
// drops when the owner ends, however it ends.
#pragma once

#include <map>
#include <string>

namespace dwgacc {

class EditOwner {
 public:
  enum class Claim {
    kTaken,     // no editor before this one
    kLeft,      // a record of an editor that no longer runs: see left_by()
    kInUse,     // another editor (of this or another process) holds it
    kRefused,   // the record cannot be made, or the file is not a record
  };

  EditOwner() = default;
  ~EditOwner() { release(); }
  EditOwner(const EditOwner&) = delete;
  EditOwner& operator=(const EditOwner&) = delete;

  // Takes the drawing for editing: the record is the drawing's path with the
  // extension, beginning with the signature line. With kTaken the record
  // names this process; with kLeft it still holds what its last owner
  // wrote, until start() once the caller has dealt with that owner's files.
  Claim claim(const std::string& drawing_path, const char* extension, const char* signature);
  // Makes the record this process's (after kLeft): its notes are dropped.
  bool start();

  // The process that left the record, and its notes (after kLeft).
  long left_by() const { return left_pid_; }
  const std::map<std::string, std::string>& left_notes() const { return left_notes_; }
  // Appends a note, flushed to the disk before it returns; false when it
  // could not be written.
  bool note(const std::string& key, const std::string& value);

  // Notes the edit's first unsaved change ("changed"), once until
  // clear_change() takes it back (a save, a new edit): side files do not
  // show every change, some live in memory until the save.
  void note_change();
  void clear_change();
  // Whether the editor that left the record had noted a change (after kLeft).
  bool left_change() const { return left_notes_.count(kChangedNote) != 0; }

  // Removes the record and drops the lock (after the side files are gone);
  // with keep the record stays as it is for the next editor.
  void release(bool keep = false);
  bool held() const { return fd_ >= 0; }
  const std::string& path() const { return path_; }

 private:
  bool write_header();

  int fd_ = -1;
  std::string path_;
  std::string signature_;
  long left_pid_ = 0;
  std::map<std::string, std::string> left_notes_;
  bool change_noted_ = false;
  static constexpr const char* kChangedNote = "changed";
};

// The identity of a file as a note: device, inode, size and modification
// time, so that a later editor can tell whether it is still the file noted;
// empty when there is no such file.
std::string ce_file_identity(const std::string& path);

// Reports (through the library's diagnostics) what was done with the side
// files of an editor that no longer runs: the outcome (CE_RECOVERY_*).
void ce_report_left_edit(const std::string& drawing_path, long pid, int outcome);

}  // namespace dwgacc
