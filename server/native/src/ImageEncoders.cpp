// Encoders of a rendered bitmap: PNG through libpng, JPEG through libjpeg,
// GIF through giflib, and the packed DIB. Each writes into the request's storage and reports a
// storage that does not take every byte as a failure.
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <map>
#include <vector>

// jpeglib.h needs size_t and FILE declared first; jerror.h follows it.
// clang-format off
#include <jpeglib.h>
#include <jerror.h>
// clang-format on
#include <gif_lib.h>
#include <png.h>

#include "baseio.h"
#include "quor/CvtOutput.h"
#include "viewcore/panstorage.h"

namespace quor {

namespace {

struct PngSink {
  CPanStorage* storage;
  bool failed;
};

void PngWrite(png_structp png, png_bytep data, png_size_t length) {
  auto* sink = static_cast<PngSink*>(png_get_io_ptr(png));
  if (!png || !data || !length) return;
  if (WriteToStorage(*sink->storage, data, length) != length) {
    sink->failed = true;
    png_error(png, "Write Error");
  }
}

void PngFlush(png_structp) {}

}  // namespace

bool WritePNG(CCvtDIB& dib, int width, int height, CPanStorage& storage) {
  const BITMAPINFOHEADER& h = dib.Header();
  const int bits = h.biBitCount;
  if (!dib.Bits() || (bits != 1 && bits != 4 && bits != 8 && bits != 24)) return false;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  if (!png) return false;
  png_infop info = png_create_info_struct(png);
  if (!info) {
    png_destroy_write_struct(&png, nullptr);
    return false;
  }
  // Everything a libpng error must free lives outside the jump.
  std::vector<png_color> palette;
  std::vector<png_byte> alpha;
  std::vector<png_bytep> rows(static_cast<size_t>(height));
  PngSink sink{&storage, false};
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  png_set_write_fn(png, &sink, PngWrite, PngFlush);
  const bool paletted = bits <= 8;
  png_set_IHDR(png, info, png_uint_32(width), png_uint_32(height), paletted ? bits : 8,
               paletted ? PNG_COLOR_TYPE_PALETTE : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  png_color_8 sig{};
  if (paletted) {
    const int n = 1 << bits;
    const RGBQUAD* table = dib.ColourTable();
    const int have = dib.ColourCount();
    palette.resize(size_t(n));
    for (int i = 0; i < n; ++i) {
      RGBQUAD q = table && i < have ? table[i] : RGBQUAD{};
      palette[size_t(i)] = png_color{q.rgbRed, q.rgbGreen, q.rgbBlue};
    }
    png_set_PLTE(png, info, palette.data(), n);
    if (dib.m_bTransparent) {
      const COLORREF clear = NearestTableColour(table, have, dib.m_crBackground);
      alpha.resize(size_t(n));
      for (int i = 0; i < n; ++i) {
        const png_color& c = palette[size_t(i)];
        alpha[size_t(i)] = RGB(c.red, c.green, c.blue) == clear ? 0 : 255;
      }
      png_set_tRNS(png, info, alpha.data(), n, nullptr);
    }
    sig.red = sig.green = sig.blue = png_byte(bits);
  } else {
    if (dib.m_bTransparent) {
      png_color_16 colour{};
      colour.red = GetRValue(dib.m_crBackground);
      colour.green = GetGValue(dib.m_crBackground);
      colour.blue = GetBValue(dib.m_crBackground);
      png_set_tRNS(png, info, nullptr, 0, &colour);
    }
    sig.red = sig.green = sig.blue = 8;
  }
  png_set_sBIT(png, info, &sig);
  png_write_info(png, info);
  // Rows are stored blue-green-red; palette rows need no transformation.
  if (!paletted) png_set_bgr(png);
  const size_t stride = dib.Stride();
  for (int i = 0; i < height; ++i)
    rows[size_t(i)] = const_cast<png_bytep>(dib.Bits()) + stride * size_t(height - 1 - i);
  png_write_image(png, rows.data());
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  return !sink.failed;
}

// ---- JPEG --------------------------------------------------------------------------

namespace {

constexpr size_t kJpegBlock = 4096;

struct JpegError {
  jpeg_error_mgr manager;
  jmp_buf back;
};

void JpegFatal(j_common_ptr cinfo) {
  char text[JMSG_LENGTH_MAX] = {};
  (*cinfo->err->format_message)(cinfo, text);
  _Error("JPEG Fatal Error: %s", text);
  longjmp(reinterpret_cast<JpegError*>(cinfo->err)->back, 1);
}

struct JpegDestination {
  jpeg_destination_mgr manager;
  JOCTET* buffer;
  CPanStorage* storage;
};

void JpegStart(j_compress_ptr cinfo) {
  auto* d = reinterpret_cast<JpegDestination*>(cinfo->dest);
  d->buffer = static_cast<JOCTET*>(
      (*cinfo->mem->alloc_small)(reinterpret_cast<j_common_ptr>(cinfo), JPOOL_IMAGE, kJpegBlock * sizeof(JOCTET)));
  d->manager.next_output_byte = d->buffer;
  d->manager.free_in_buffer = kJpegBlock;
}

boolean JpegFull(j_compress_ptr cinfo) {
  auto* d = reinterpret_cast<JpegDestination*>(cinfo->dest);
  if (WriteToStorage(*d->storage, d->buffer, kJpegBlock) != kJpegBlock) ERREXIT(cinfo, JERR_FILE_WRITE);
  d->manager.next_output_byte = d->buffer;
  d->manager.free_in_buffer = kJpegBlock;
  return TRUE;
}

void JpegEnd(j_compress_ptr cinfo) {
  auto* d = reinterpret_cast<JpegDestination*>(cinfo->dest);
  size_t left = kJpegBlock - d->manager.free_in_buffer;
  if (left > 0 && WriteToStorage(*d->storage, d->buffer, left) != left) ERREXIT(cinfo, JERR_FILE_WRITE);
}

void JpegSetUp(j_compress_ptr cinfo, CPanStorage* storage) {
  if (!cinfo->dest)
    cinfo->dest = static_cast<jpeg_destination_mgr*>(
        (*cinfo->mem->alloc_small)(reinterpret_cast<j_common_ptr>(cinfo), JPOOL_PERMANENT, sizeof(JpegDestination)));
  auto* d = reinterpret_cast<JpegDestination*>(cinfo->dest);
  d->manager.init_destination = JpegStart;
  d->manager.empty_output_buffer = JpegFull;
  d->manager.term_destination = JpegEnd;
  d->buffer = nullptr;
  d->storage = storage;
}

}  // namespace

bool CompressRGBToJPEG(CPanStorage& storage, const uint8_t* image, int width, int height, bool colour, int quality) {
  if (!image || width <= 0 || height <= 0) return false;
  std::vector<uint8_t> grey;
  if (!colour) {
    grey.resize(size_t(width) * size_t(height));
    for (size_t i = 0; i < grey.size(); ++i) {
      const uint8_t* p = image + i * 3;
      grey[i] = uint8_t(int(0.299 * p[0] + 0.587 * p[1] + 0.114 * p[2]));
    }
  }
  const uint8_t* data = colour ? image : grey.data();
  const int components = colour ? 3 : 1;
  jpeg_compress_struct cinfo;
  std::memset(&cinfo, 0, sizeof cinfo);
  JpegError error;
  cinfo.err = jpeg_std_error(&error.manager);
  error.manager.error_exit = JpegFatal;
  if (setjmp(error.back)) {
    jpeg_destroy_compress(&cinfo);
    return false;
  }
  jpeg_create_compress(&cinfo);
  JpegSetUp(&cinfo, &storage);
  cinfo.image_width = JDIMENSION(width);
  cinfo.image_height = JDIMENSION(height);
  cinfo.input_components = components;
  cinfo.in_color_space = colour ? JCS_RGB : JCS_GRAYSCALE;
  jpeg_set_defaults(&cinfo);
  jpeg_set_quality(&cinfo, quality, TRUE);
  jpeg_start_compress(&cinfo, TRUE);
  while (cinfo.next_scanline < cinfo.image_height) {
    JSAMPROW row = const_cast<JSAMPROW>(data + size_t(cinfo.next_scanline) * size_t(width) * size_t(components));
    jpeg_write_scanlines(&cinfo, &row, 1);
  }
  jpeg_finish_compress(&cinfo);
  jpeg_destroy_compress(&cinfo);
  return true;
}

bool WriteJPEG(CCvtDIB& dib, int width, int height, CPanStorage& storage) {
  if (!dib.Bits() || dib.Header().biBitCount != 24) {
    _Error("~DWORD Memory Error");
    return false;
  }
  const size_t row = size_t(width) * 3, stride = dib.Stride();
  std::vector<uint8_t> image(row * size_t(height));
  // Bottom-up blue-green-red rows become top-down red-green-blue ones.
  for (int y = 0; y < height; ++y) {
    const uint8_t* from = dib.Bits() + stride * size_t(height - 1 - y);
    uint8_t* to = image.data() + row * size_t(y);
    for (int x = 0; x < width; ++x) {
      to[x * 3] = from[x * 3 + 2];
      to[x * 3 + 1] = from[x * 3 + 1];
      to[x * 3 + 2] = from[x * 3];
    }
  }
  if (!CompressRGBToJPEG(storage, image.data(), width, height, true, 75)) {
    _Error("Write Error");
    return false;
  }
  return true;
}

// ---- GIF ---------------------------------------------------------------------------

namespace {

struct GifSink {
  CPanStorage* storage;
  bool failed;
};

int GifWrite(GifFileType* gif, const GifByteType* data, int length) {
  auto* sink = static_cast<GifSink*>(gif->UserData);
  if (length <= 0) return 0;
  const size_t took = WriteToStorage(*sink->storage, data, size_t(length));
  if (took != size_t(length)) sink->failed = true;
  return int(took);
}

// The pixel at x of a bitmap row of 1, 4 or 8 bits: its palette index.
GifByteType IndexAt(const uint8_t* row, int bits, int x) {
  switch (bits) {
    case 1: return GifByteType((row[x >> 3] >> (7 - (x & 7))) & 1);
    case 4: return GifByteType((x & 1) ? row[x >> 1] & 0x0F : row[x >> 1] >> 4);
    default: return row[x];
  }
}

}  // namespace

bool WriteGIF(CCvtDIB& dib, int width, int height, CPanStorage& storage) {
  const BITMAPINFOHEADER& h = dib.Header();
  const int bits = h.biBitCount;
  if (!dib.Bits() || width <= 0 || height <= 0 || (bits != 1 && bits != 4 && bits != 8 && bits != 24)) return false;
  const size_t stride = dib.Stride();
  // Top-down palette indices and the palette: the bitmap's own colour table,
  // or for a true-colour bitmap the 256 colours giflib chooses.
  std::vector<GifByteType> pixels(size_t(width) * size_t(height));
  int colours = bits == 24 ? 256 : 1 << bits;
  std::vector<GifColorType> palette(static_cast<size_t>(colours));
  if (bits == 24) {
    // A picture of at most 256 colours keeps them exactly; one of more is
    // reduced by giflib.
    std::vector<GifByteType> red(pixels.size()), green(pixels.size()), blue(pixels.size());
    std::map<COLORREF, GifByteType> seen;
    bool exact = true;
    for (int y = 0; y < height; ++y) {
      const uint8_t* from = dib.Bits() + stride * size_t(height - 1 - y);
      for (int x = 0; x < width; ++x) {
        const size_t at = size_t(y) * size_t(width) + size_t(x);
        blue[at] = from[x * 3];
        green[at] = from[x * 3 + 1];
        red[at] = from[x * 3 + 2];
        if (!exact) continue;
        auto [it, added] = seen.emplace(RGB(red[at], green[at], blue[at]), GifByteType(seen.size()));
        if (added && seen.size() > 256) exact = false;
        else pixels[at] = it->second;
      }
    }
    if (exact) {
      colours = int(seen.size());
      for (const auto& [c, i] : seen) palette[i] = GifColorType{GetRValue(c), GetGValue(c), GetBValue(c)};
    } else if (GifQuantizeBuffer(unsigned(width), unsigned(height), &colours, red.data(), green.data(), blue.data(),
                                 pixels.data(), palette.data()) != GIF_OK) {
      return false;
    }
  } else {
    const RGBQUAD* table = dib.ColourTable();
    const int have = dib.ColourCount();
    for (int i = 0; i < colours; ++i) {
      const RGBQUAD q = table && i < have ? table[i] : RGBQUAD{};
      palette[size_t(i)] = GifColorType{q.rgbRed, q.rgbGreen, q.rgbBlue};
    }
    for (int y = 0; y < height; ++y) {
      const uint8_t* from = dib.Bits() + stride * size_t(height - 1 - y);
      for (int x = 0; x < width; ++x) pixels[size_t(y) * size_t(width) + size_t(x)] = IndexAt(from, bits, x);
    }
  }
  // A colour map holds a power of two of at least two entries.
  int mapSize = 2;
  while (mapSize < colours) mapSize *= 2;
  palette.resize(size_t(mapSize), GifColorType{0, 0, 0});

  // The first entry of the background's nearest colour is the clear one.
  int clear = -1;
  if (dib.m_bTransparent) {
    RGBQUAD quads[256];
    for (int i = 0; i < mapSize; ++i) {
      quads[i] = RGBQUAD{};
      quads[i].rgbRed = palette[size_t(i)].Red;
      quads[i].rgbGreen = palette[size_t(i)].Green;
      quads[i].rgbBlue = palette[size_t(i)].Blue;
    }
    const COLORREF nearest = NearestTableColour(quads, colours, dib.m_crBackground);
    for (int i = 0; i < colours && clear < 0; ++i)
      if (RGB(palette[size_t(i)].Red, palette[size_t(i)].Green, palette[size_t(i)].Blue) == nearest) clear = i;
  }

  GifSink sink{&storage, false};
  int error = 0;
  GifFileType* gif = EGifOpen(&sink, GifWrite, &error);
  if (!gif) return false;
  ColorMapObject* map = GifMakeMapObject(mapSize, palette.data());
  bool ok = map != nullptr;
  if (ok) {
    EGifSetGifVersion(gif, true);
    ok = EGifPutScreenDesc(gif, width, height, map->BitsPerPixel, 0, map) == GIF_OK;
  }
  if (ok && clear >= 0) {
    GraphicsControlBlock control{};
    control.DisposalMode = DISPOSAL_UNSPECIFIED;
    control.DelayTime = 0;
    control.TransparentColor = clear;
    GifByteType extension[4];
    const size_t n = EGifGCBToExtension(&control, extension);
    ok = EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, int(n), extension) == GIF_OK;
  }
  if (ok) ok = EGifPutImageDesc(gif, 0, 0, width, height, false, nullptr) == GIF_OK;
  for (int y = 0; ok && y < height; ++y)
    ok = EGifPutLine(gif, pixels.data() + size_t(y) * size_t(width), width) == GIF_OK;
  if (EGifCloseFile(gif, &error) != GIF_OK) ok = false;
  GifFreeMapObject(map);
  return ok && !sink.failed;
}

bool WritePackedDIB(CCvtDIB& dib, CPanStorage& storage) {
  if (!dib.Bits()) return false;
  const BITMAPINFOHEADER& h = dib.Header();
  const size_t tableBytes = size_t(dib.ColourCount()) * sizeof(RGBQUAD);
  const size_t bitsBytes = dib.Stride() * size_t(h.biHeight);
  const uint8_t* header = reinterpret_cast<const uint8_t*>(&h);
  return WriteToStorage(storage, header, sizeof(BITMAPINFOHEADER) + tableBytes) ==
             sizeof(BITMAPINFOHEADER) + tableBytes &&
         WriteToStorage(storage, dib.Bits(), bitsBytes) == bitsBytes;
}

}  // namespace quor
