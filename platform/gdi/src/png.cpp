// PNG files of bitmaps, through cairo, written beside the target and renamed
// into place.
#include <cairo.h>

#include <win32/partfile.h>

#include "internal.h"

namespace gdi {

// Cairo's stream callback, shared with the print jobs. A failed write, or no part file at all,
// becomes an error status, on which cairo gives up the stream.
cairo_status_t writeToPart(void* closure, const unsigned char* data, unsigned int length) {
  auto* part = static_cast<nyx::PartFile*>(closure);
  return part && part->write(data, length) ? CAIRO_STATUS_SUCCESS : CAIRO_STATUS_WRITE_ERROR;
}

bool writePng(const Bitmap& bmp, const char* path) {
  if (bmp.width <= 0 || bmp.height <= 0) return false;
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_RGB24, bmp.width, bmp.height);
  uint8_t* data = cairo_image_surface_get_data(s);
  int stride = cairo_image_surface_get_stride(s);
  for (int y = 0; y < bmp.height; ++y) {
    uint32_t* row = reinterpret_cast<uint32_t*>(data + (size_t)y * stride);
    for (int x = 0; x < bmp.width; ++x) {
      COLORREF c = bmp.colorOf(bmp.get(x, y));
      // COLORREF keeps red in its low byte, while cairo's RGB24 word has it in bits 16 to 23: pure
      // red 0x000000FF becomes 0x00FF0000.
      row[x] = (GetRValue(c) << 16) | (GetGValue(c) << 8) | GetBValue(c);
    }
  }
  cairo_surface_mark_dirty(s);
  nyx::PartFile part(path);
  bool ok = part.ok() && cairo_surface_write_to_png_stream(s, writeToPart, &part) == CAIRO_STATUS_SUCCESS;
  cairo_surface_destroy(s);
  // The target is replaced only once the whole PNG was written.
  return ok && part.commit();
}

}  // namespace gdi
