/*
 * Serves a drawing's bytes from memory or through a file handle. Both readers reject negative
 * arguments, note a request that reaches past the end and then clip it, so a read may give fewer
 * bytes than asked; read_long goes through read_exact and fails instead.
 */
#include "dwg13/container/source.h"

#include <algorithm>
#include <climits>
#include <cstring>

#include "base/library.h"
#include "baseio.h"

namespace dwgacc::dwg13 {

bool DrawingSource::read_long(int64_t offset, int32_t& value) {
  uint8_t b[4];
  if (!read_exact(offset, b, 4)) return false;
  value = static_cast<int32_t>(le32(b));
  return true;
}

// Bytes asked beyond the end of the drawing: an open that then fails failed
// because the file is cut short.
void NoteReadPastEnd(int64_t offset, int64_t n, int64_t size) {
  // Subtracting avoids the overflow that offset + n could have.
  if (n > size - offset) ce_note_cut_short();
}

int64_t MemorySource::read(int64_t offset, void* out, int64_t n) {
  if (offset < 0 || n < 0 || (n > 0 && !out)) return -1;
  NoteReadPastEnd(offset, n, bytes_.size);
  if (offset >= bytes_.size || !bytes_.data) return 0;
  const int64_t count = std::min(n, bytes_.size - offset);
  std::memcpy(out, bytes_.data + offset, static_cast<size_t>(count));
  return count;
}

HandleSource::HandleSource(int handle) : handle_(handle) {
  const LONG size = handle ? PanFileSize(handle) : -1;
  // A null handle or failed size query gives size 0, so reads return no bytes.
  size_ = size > 0 ? size : 0;
}

int64_t HandleSource::read(int64_t offset, void* out, int64_t n) {
  if (offset < 0 || n < 0 || (n > 0 && !out)) return -1;
  NoteReadPastEnd(offset, n, size_);
  if (offset >= size_) return 0;
  // PanReadFile takes an int count, so larger requests come back short.
  const int64_t count = std::min({n, size_ - offset, int64_t{INT_MAX}});
  if (offset > LONG_MAX || PanSeekFile(handle_, static_cast<LONG>(offset), 0) != offset) return -1;
  const int got = PanReadFile(out, static_cast<int>(count), handle_);
  return got < 0 ? -1 : got;
}

}  // namespace dwgacc::dwg13
