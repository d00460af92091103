// The edit cycle of DWG R11/R12 drawings (side files, backup copy), the
// record check value and the encoders of new entities and table records.
#include "dwg12/dwg12_edit.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace dwgacc {

std::function<void(int step)> dwg12_save_step_hook;

namespace {

constexpr char kSignature[] = "TULP 2.1";
constexpr const char* kSideExtensions[SF_COUNT] = {".e_m", ".e_n", ".t_m", ".t_n", ".b_m", ".b_n"};

const uint16_t* crc_table() {
  static uint16_t table[256];
  static const bool built = [] {
    for (int i = 0; i < 256; ++i) {
      uint16_t value = static_cast<uint16_t>(i);
      for (int bit = 0; bit < 8; ++bit) value = (value & 1) ? (value >> 1) ^ 0xA001 : value >> 1;
      table[i] = value;
    }
    return true;
  }();
  (void)built;
  return table;
}

bool write_all(int fd, const void* data, size_t size) {
  const char* p = static_cast<const char*>(data);
  while (size > 0) {
    const ssize_t n = ::write(fd, p, size);
    if (n <= 0) return false;
    p += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

// Copies a whole file into a new file that must not exist yet, and flushes it.
bool copy_to_new_file(const std::string& from, const std::string& to) {
  const int in = ::open(from.c_str(), O_RDONLY | O_CLOEXEC);
  if (in < 0) return false;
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
    if (!write_all(out, buffer, static_cast<size_t>(n))) {
      ok = false;
      break;
    }
  }
  ok = ok && ::fsync(out) == 0;
  ::close(in);
  ok = ::close(out) == 0 && ok;
  return ok;
}

}  // namespace

uint16_t dwg12_crc16(const uint8_t* bytes, long length) {
  const uint16_t* table = crc_table();
  uint16_t crc = 0xC0C1;
  for (long i = 0; i < length; ++i) crc = (crc >> 8) ^ table[(crc ^ bytes[i]) & 0xFF];
  return crc;
}

bool r12edit_handle_add(uint32_t handle[2], bool add, uint32_t low, uint32_t high) {
  const uint64_t value = (static_cast<uint64_t>(handle[1]) << 32) | handle[0];
  const uint64_t step = (static_cast<uint64_t>(high) << 32) | low;
  uint64_t result = 0;
  if (add) {
    if (value > UINT64_MAX - step) return false;
    result = value + step;
  } else {
    if (value < step) return false;
    result = value - step;
  }
  handle[0] = static_cast<uint32_t>(result);
  handle[1] = static_cast<uint32_t>(result >> 32);
  return true;
}

std::string dwg12_side_path(const std::string& drawing_path, const char* extension) {
  const size_t slash = drawing_path.find_last_of('/');
  const size_t dot = drawing_path.find_last_of('.');
  const bool has_extension = dot != std::string::npos && (slash == std::string::npos || dot > slash);
  return (has_extension ? drawing_path.substr(0, dot) : drawing_path) + extension;
}

Dwg12EditCycle::~Dwg12EditCycle() {
  for (int& fd : side_fds_)
    if (fd >= 0) ::close(fd);
}

bool Dwg12EditCycle::begin(const std::string& drawing_path, const HeaderVars& header) {
  drawing_ = drawing_path;
  saved_header = header;
  deleted.clear();
  new_entities.clear();
  replaced.clear();
  new_blocks.clear();
  added_to_blocks.clear();
  for (auto& records : new_table_records) records.clear();
  for (auto& records : changed_table_records) records.clear();
  struct stat status;
  if (::stat(drawing_path.c_str(), &status) != 0) return false;
  file_size = static_cast<long>(status.st_size);
  for (int i = 0; i < SF_COUNT; ++i) {
    side_paths_[i] = dwg12_side_path(drawing_path, kSideExtensions[i]);
    // Exclusive creation: an existing file is never taken over.
    side_fds_[i] = ::open(side_paths_[i].c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (side_fds_[i] < 0 || !write_all(side_fds_[i], kSignature, 8)) {
      if (side_fds_[i] < 0) side_paths_[i].clear();
      remove_files();
      return false;
    }
    side_end_[i] = 8;
  }
  backup_path_ = dwg12_side_path(drawing_path, ".bak");
  if (!copy_to_new_file(drawing_path, backup_path_)) {
    // A backup that could not be made exclusively is not ours to remove
    // when it existed before.
    if (errno == EEXIST) backup_path_.clear();
    remove_files();
    return false;
  }
  backup_made_ = true;
  active_ = true;
  return true;
}

void Dwg12EditCycle::remove_files() {
  for (int i = 0; i < SF_COUNT; ++i) {
    if (side_fds_[i] >= 0) {
      ::close(side_fds_[i]);
      side_fds_[i] = -1;
      if (!side_paths_[i].empty()) ::unlink(side_paths_[i].c_str());
    }
    side_paths_[i].clear();
    side_end_[i] = 0;
  }
  if (!backup_path_.empty()) ::unlink(backup_path_.c_str());
  backup_path_.clear();
  backup_made_ = false;
  active_ = false;
}

int32_t Dwg12EditCycle::append(Dwg12SideFile file, const std::string& bytes) {
  const int fd = side_fds_[file];
  if (fd < 0) return -1;
  const int32_t at = side_end_[file];
  if (::lseek(fd, at, SEEK_SET) != at || !write_all(fd, bytes.data(), bytes.size())) return -1;
  side_end_[file] = at + static_cast<int32_t>(bytes.size());
  return at;
}

bool Dwg12EditCycle::read(Dwg12SideFile file, const Dwg12SideRecord& record,
                          std::string* bytes) const {
  const int fd = side_fds_[file];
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
  kind |= 0x80;
  return ::pwrite(fd, &kind, 1, position) == 1;
}

}  // namespace dwgacc
