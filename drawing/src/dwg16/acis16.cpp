// The binary ACIS data of REGION, 3DSOLID and BODY entities of R2004 and
// R2007 drawings, copied to a file, and the wire data behind it.
#include <algorithm>
#include <cstring>

#include "baseio.h"
#include "dwg13/common.h"
#include "dwg16/objects16.h"

namespace dwgacc::dwg13 {
namespace {

constexpr int kChunk = 4096;
constexpr int kVersionOffset = 15;
constexpr LONG kVersion = 700;
constexpr int kPointLimit = 13312;
constexpr uint8_t kEndMarker[19] = {'E', 'n', 'd', 0x0E, 0x02, 'o', 'f', 0x0E, 0x04, 'A',
                                    'C', 'I', 'S', 0x0D, 0x04, 'd', 'a', 't', 'a'};

// The file being written: closed and removed again unless it is kept.
class Output {
 public:
  explicit Output(const char* path) : path_(path) {}
  ~Output() { discard(); }
  bool create() { return created_ = PanOpenFile(path_, &file_, PAN_OPEN_CREATE_WRITE) != 0; }
  bool open() const { return file_ != 0; }
  bool write(const uint8_t* bytes, int n) { return PanWriteFile(bytes, n, file_) == n; }
  bool stamp_version() {
    return PanSeekFile(file_, kVersionOffset, 0) == kVersionOffset && PanWriteIntelLong(file_, kVersion);
  }
  bool close() {
    const bool ok = PanCloseFile(file_) == 0;
    file_ = 0;
    return ok;
  }
  void discard() {
    if (file_) PanCloseFile(file_);
    if (created_ && !kept_) PanUnlink(path_);
    file_ = 0;
  }
  // The size of the closed file, which stays.
  int keep() {
    kept_ = true;
    const LONG size = PanFileSize(path_);
    return size > 0 ? static_cast<int>(size) : 0;
  }

 private:
  const char* path_;
  int file_ = 0;
  bool created_ = false;
  bool kept_ = false;
};

void keep_point(Dwg13Reader& r, int index, BitCursor& c) {
  const CE_Point p = {c.read_bitdouble(), c.read_bitdouble(), c.read_bitdouble()};
  if (index >= kPointLimit) return;
  if (static_cast<int>(r.work_points.size()) <= index) r.work_points.resize(static_cast<size_t>(index) + 1);
  r.work_points[static_cast<size_t>(index)] = p;
}

int32_t palette_colour(int16_t index) {
  return index == 256 ? -1 : index == 0 ? -2 : static_cast<int32_t>(GetAcadRGBColor(index));
}

// The wires and silhouettes behind the ACIS data; stops early where the
// points (at least six bits each) cannot fit in what is left of the object.
void read_wires(Dwg13Reader& r, BitCursor& c, int64_t end_bit) {
  EntityParseBuffer& e = r.ent();
  if (!c.read_bit()) return;
  e.point_x[0] = c.read_bitdouble();
  e.point_y[0] = c.read_bitdouble();
  e.point_z[0] = c.read_bitdouble();
  c.read_bitshort();
  if (c.read_bit()) {
    const int32_t wires = c.read_bitlong();
    for (int32_t w = 0; w < wires && c.ok(); ++w) {
      c.read_raw_char();
      c.read_bitlong();
      const int16_t colour = c.read_bitshort();
      c.read_sized_long();
      const int32_t points = c.read_bitshort();
      if (points < 0 || int64_t{points} * 6 > end_bit - c.file_bit()) return;
      for (int32_t i = 0; i < points && c.ok(); ++i) keep_point(r, i, c);
      if (w == 0) e.colour = palette_colour(colour);
      c.skip(1);
    }
  }
  const int32_t silhouettes = c.read_bitshort();
  for (int32_t s = 0; s < silhouettes && c.ok(); ++s) {
    c.read_bitlong();
    for (int i = 0; i < 9; ++i) c.read_bitdouble();
    const uint32_t pair = c.read_bits(2);
    if (pair != 2 && pair != 1) return;
    const int32_t wires = c.read_bitshort();
    for (int32_t w = 0; w < wires && c.ok(); ++w) {
      const uint8_t type = c.read_raw_char();
      if (type > 4) return;
      if (type == 0) {
        c.read_raw_char();
        c.read_raw_char();
      }
      c.read_bitlong();
      c.read_bitshort();
      c.read_bitlong();
      const int32_t points = c.read_bitshort();
      if (points < 0 || int64_t{points} * 6 > end_bit - c.file_bit()) return;
      for (int32_t i = 0; i < points && c.ok(); ++i) keep_point(r, i, c);
      c.skip(1);
    }
  }
}

}  // namespace

int dwg16_acis(Dwg13Reader& r, const ObjectData& data, const char* path) {
  struct ModeOff {
    Dwg13Reader& r;
    ~ModeOff() { r.acis_output_mode = false; }
  } mode_off{r};
  if (!path || !object_fits(r, data)) return 0;
  EntityParseBuffer& e = r.ent();
  ObjectCursor oc;
  if (!oc.open(r.window, data)) {
    e.entity_kind = 0;
    return 0;
  }
  BitCursor& c = oc.c;
  const int64_t end_bit = (data.position + data.remaining) * 8;
  if (c.read_bit()) return 0;  // graphics present
  EntityMode mode;
  dwg15_read_entity_mode(c, mode);
  dwg15_read_common_entity_data(r, c, mode);
  const uint8_t kind = static_cast<uint8_t>(c.read_bits(8));
  if (!c.ok() || kind == 0) return 0;
  if (kind != 16 && kind != 64) {
    _Info("New data type in dwg16_acis function");
    return 0;
  }
  c.skip(4);
  Output out(path);
  if (!out.create()) return 0;
  // Every byte of the stream lies within the object.
  int64_t budget = (end_bit - c.file_bit()) / 8;
  if (budget <= 0) {
    e.entity_kind = 0;
    return 0;
  }
  bool written = true;
  size_t matched = 0;
  uint8_t chunk[kChunk];
  while (budget > 0 && matched < sizeof(kEndMarker)) {
    int n = 0;
    while (n < kChunk && budget > 0 && matched < sizeof(kEndMarker)) {
      const uint8_t b = c.read_raw_char();
      --budget;
      chunk[n++] = b;
      // A byte that breaks a match starts no new one.
      matched = b == kEndMarker[matched] ? matched + 1 : 0;
    }
    if (!c.ok()) return 0;
    if (r.acis_output_mode && written && !out.write(chunk, n)) written = false;
  }
  if (!written || !out.stamp_version() || !out.close()) return 0;
  const bool follows = c.read_bit() != 0;
  if (c.ok() && !follows) _Info("New situation in dwg16_acis function!!");
  if (c.ok()) read_wires(r, c, end_bit);
  // The handle references, loaded anew (the stream may have run to the
  // object's end).
  const int64_t at = data.handle_bit() / 8;
  ObjectCursor handles;
  if (!handles.open(r.window, at, data.position + data.remaining - at, static_cast<int>(data.handle_bit() % 8)))
    return 0;
  dwg15_read_common_entity_handles(r, handles.c, mode);
  if (!handles.c.ok()) return 0;
  return out.keep();
}

}  // namespace dwgacc::dwg13
