// Whole-file writes beside the target, renamed into place.
#include <fileutils.h>

#include <filesystem>
#include <random>
#include <system_error>

#include <fcntl.h>
#include <unistd.h>

// The text goes to a hidden temporary file first, so a failed write leaves the old target
// untouched.
BOOL CFileUtils::WriteFileReplacing(LPCSTR path, const std::string& text) {
  if (!path || !*path) return FALSE;
  namespace fs = std::filesystem;
  fs::path target(path);
  // A bare file name has no parent path; the temporary file must share the target's directory for
  // the rename to work.
  fs::path dir = target.has_parent_path() ? target.parent_path() : fs::path(".");
  std::random_device random;
  fs::path temp;
  int fd = -1;
  for (int attempt = 0; attempt < 16 && fd < 0; ++attempt) {
    temp = dir / ("." + target.filename().string() + "." + std::to_string(random()) + ".tmp");
    // O_EXCL fails on a name already taken, and the loop then tries another.
    fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  }
  if (fd < 0) return FALSE;
  bool ok = true;
  for (size_t done = 0; ok && done < text.size();) {
    // write may take only part of the text, so the loop continues from done.
    ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n <= 0) ok = false;
    else done += size_t(n);
  }
  // Data is flushed before the rename puts it in the target's place.
  if (::fsync(fd) != 0) ok = false;
  if (::close(fd) != 0) ok = false;
  std::error_code error;
  if (ok) fs::rename(temp, target, error);
  if (!ok || error) {
    fs::remove(temp, error);
    return FALSE;
  }
  return TRUE;
}
