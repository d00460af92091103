// Encoders of a rendered bitmap: PNG through libpng, JPEG through libjpeg,
// GIF through giflib, and the packed DIB. Each writes into the request's storage and reports a
// storage that does not take every byte as a failure.
#include <algorithm>
#include <csetjmp>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <map>
#include <sched.h>
#include <thread>
#include <vector>

// jpeglib.h needs size_t and FILE declared first; jerror.h follows it.
// clang-format off
#include <jpeglib.h>
#include <jerror.h>
// clang-format on
#include <gif_lib.h>
#include <png.h>
#include <zlib.h>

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
  if (uint64_t(dib.Stride()) * uint64_t(std::max(height, 0)) >= kStripedPngBytes)
    return WriteStripedPNG(dib, width, height, storage);
  return WriteSerialPNG(dib, width, height, storage);
}

bool WriteSerialPNG(CCvtDIB& dib, int width, int height, CPanStorage& storage) {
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

// ---- PNG of large bitmaps ---------------------------------------------------------

namespace {

void PutBigEndian(std::vector<uint8_t>& out, uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(uint8_t(v >> shift));
}

// A chunk: length, type, data, the CRC of type and data.
void PutChunk(std::vector<uint8_t>& out, const char type[4], const uint8_t* data, size_t n) {
  PutBigEndian(out, uint32_t(n));
  const size_t at = out.size();
  out.insert(out.end(), type, type + 4);
  if (n) out.insert(out.end(), data, data + n);
  PutBigEndian(out, uint32_t(crc32(0, out.data() + at, uInt(n + 4))));
}

// One strip of rows, filtered and deflated on a thread of its own into a
// piece of one zlib stream: every strip but the last ends on a byte boundary
// (a full flush), so the pieces follow each other as they are.
struct Strip {
  int first = 0, rows = 0;
  bool last = false;
  std::vector<uint8_t> deflated;
  uLong adler = 1;
  size_t raw = 0;
  bool ok = false;
};

inline int Paeth(int a, int b, int c) {
  const int pa = std::abs(b - c), pb = std::abs(a - c), pc = std::abs(a + b - 2 * c);
  return pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
}

// A filtered byte as the usual measure of how well a row will compress
// takes it: its distance from zero, the byte taken as signed.
inline unsigned Cost(int v) { return unsigned(std::abs(int(int8_t(uint8_t(v))))); }

// The row filtered by one filter into out (the filter byte first); above
// is the row before it (zeros for the first row).
void ApplyFilter(int filter, const uint8_t* row, const uint8_t* above, size_t n, size_t bpp, std::vector<uint8_t>& out) {
  const size_t at = out.size();
  out.resize(at + 1 + n);
  uint8_t* to = out.data() + at + 1;
  out[at] = uint8_t(filter);
  for (size_t i = 0; i < n; ++i) {
    const int a = i >= bpp ? row[i - bpp] : 0, b = above[i], c = i >= bpp ? above[i - bpp] : 0;
    const int predicted = filter == 0 ? 0 : filter == 1 ? a : filter == 2 ? b : filter == 3 ? (a + b) >> 1 : Paeth(a, b, c);
    to[i] = uint8_t(row[i] - predicted);
  }
}

// Writes the filter byte and the filtered row into out: true-colour rows
// take the filter whose bytes sum least (as libpng chooses), palette rows
// none (as libpng does).
void FilterRow(const uint8_t* row, const uint8_t* above, size_t n, size_t bpp, bool adaptive, std::vector<uint8_t>& out) {
  if (!adaptive) {
    out.push_back(0);
    out.insert(out.end(), row, row + n);
    return;
  }
  unsigned long cost[5] = {0, 0, 0, 0, 0};
  for (size_t i = 0; i < std::min(bpp, n); ++i) {
    const int b = above[i];
    cost[0] += Cost(row[i]);
    cost[1] += Cost(row[i]);
    cost[2] += Cost(row[i] - b);
    cost[3] += Cost(row[i] - (b >> 1));
    cost[4] += Cost(row[i] - b);
  }
  for (size_t i = bpp; i < n; ++i) {
    const int x = row[i], a = row[i - bpp], b = above[i], c = above[i - bpp];
    cost[0] += Cost(x);
    cost[1] += Cost(x - a);
    cost[2] += Cost(x - b);
    cost[3] += Cost(x - ((a + b) >> 1));
    cost[4] += Cost(x - Paeth(a, b, c));
  }
  int best = 0;
  for (int f = 1; f < 5; ++f)
    if (cost[f] < cost[best]) best = f;
  ApplyFilter(best, row, above, n, bpp, out);
}

// Rows of the bitmap top-down as PNG takes them (red-green-blue for true
// colour); `above` is the previous such row (null for the first).
void DeflateStrip(const CCvtDIB& dib, int width, int height, Strip& strip) {
  const int bits = dib.Header().biBitCount;
  const bool colour = bits == 24;
  const size_t stride = dib.Stride(), rowBytes = colour ? size_t(width) * 3 : (size_t(width) * bits + 7) / 8;
  z_stream z{};
  // Level and filters by content: true colour rows are filtered, and the
  // first rows of a strip pick the level of the rest (below).
  if (deflateInit2(&z, Z_DEFAULT_COMPRESSION, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY) != Z_OK) return;
  std::vector<uint8_t> current, previous, filtered, zeros(rowBytes, 0);
  std::vector<uint8_t> out(deflateBound(&z, uLong((rowBytes + 1) * size_t(strip.rows))) + 64);
  z.next_out = out.data();
  z.avail_out = uInt(out.size());
  // More room for the deflater's output when it is full.
  auto grow = [&] {
    const size_t used = out.size() - z.avail_out;
    out.resize(out.size() * 2);
    z.next_out = out.data() + used;
    z.avail_out = uInt(out.size() - used);
  };
  // Deflates the input given: with Z_FINISH to the stream's end, else until
  // the input is taken and (with a flush) all of it is out.
  auto pump = [&](int flush) {
    for (;;) {
      if (z.avail_out == 0) grow();
      const int r = deflate(&z, flush);
      if (r == Z_STREAM_ERROR) return false;
      if (flush == Z_FINISH ? r == Z_STREAM_END : z.avail_in == 0 && z.avail_out > 0) return true;
    }
  };
  auto load = [&](int y, std::vector<uint8_t>& row) {
    const uint8_t* from = dib.Bits() + stride * size_t(height - 1 - y);
    row.assign(from, from + rowBytes);
    if (colour)
      for (size_t i = 0; i + 2 < rowBytes; i += 3) std::swap(row[i], row[i + 2]);
  };
  // The row above the strip's first row, for the filters.
  if (strip.first > 0) load(strip.first - 1, previous);
  constexpr size_t kSample = 256 << 10;
  bool judged = false, ok = true;
  for (int y = strip.first; ok && y < strip.first + strip.rows; ++y) {
    load(y, current);
    filtered.clear();
    FilterRow(current.data(), previous.empty() ? zeros.data() : previous.data(), rowBytes, colour ? 3 : 1, colour,
              filtered);
    strip.adler = adler32(strip.adler, filtered.data(), uInt(filtered.size()));
    strip.raw += filtered.size();
    z.next_in = filtered.data();
    z.avail_in = uInt(filtered.size());
    ok = pump(Z_NO_FLUSH);
    if (ok && !judged && strip.raw >= kSample) {
      // What the first rows shrank to picks the level of the others: a
      // tenth or less (drawings) the default level, more (pictures) the
      // fastest, nearly nothing (noise) codes alone without matches.
      judged = true;
      const int strategy = z.total_out * 10 > strip.raw * 9 ? Z_HUFFMAN_ONLY : Z_DEFAULT_STRATEGY;
      if (z.total_out * 10 > strip.raw) {
        int r;
        while ((r = deflateParams(&z, 1, strategy)) == Z_BUF_ERROR) grow();
        ok = r == Z_OK;
      }
    }
    current.swap(previous);
  }
  if (ok) ok = pump(strip.last ? Z_FINISH : Z_FULL_FLUSH);
  out.resize(out.size() - z.avail_out);
  deflateEnd(&z);
  strip.deflated = std::move(out);
  strip.ok = ok;
}

}  // namespace

bool WriteStripedPNG(CCvtDIB& dib, int width, int height, CPanStorage& storage, int strips) {
  const BITMAPINFOHEADER& h = dib.Header();
  const int bits = h.biBitCount;
  if (!dib.Bits() || width <= 0 || height <= 0 || (bits != 1 && bits != 4 && bits != 8 && bits != 24)) return false;
  const bool paletted = bits <= 8;
  // Strips of at least 4 MiB of rows, one per processor at most.
  const uint64_t bytes = uint64_t(dib.Stride()) * uint64_t(height);
  cpu_set_t usable;
  const unsigned online = std::max(1u, std::thread::hardware_concurrency());
  const unsigned processors =
      std::min(16u, sched_getaffinity(0, sizeof usable, &usable) == 0 ? unsigned(std::max(1, CPU_COUNT(&usable))) : online);
  const int count = strips > 0 ? std::min(strips, height)
                               : int(std::clamp<uint64_t>(bytes / (4u << 20), 1,
                                                          std::min<uint64_t>(processors, uint64_t(height))));
  std::vector<Strip> parts(static_cast<size_t>(count));
  for (int i = 0; i < count; ++i) {
    parts[size_t(i)].first = int(int64_t(height) * i / count);
    parts[size_t(i)].rows = int(int64_t(height) * (i + 1) / count) - parts[size_t(i)].first;
    parts[size_t(i)].last = i + 1 == count;
  }
  {
    std::vector<std::thread> workers;
    for (int i = 1; i < count; ++i) workers.emplace_back(DeflateStrip, std::cref(dib), width, height, std::ref(parts[size_t(i)]));
    DeflateStrip(dib, width, height, parts[0]);
    for (auto& w : workers) w.join();
  }
  for (const Strip& strip : parts)
    if (!strip.ok) return false;

  std::vector<uint8_t> head = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  std::vector<uint8_t> ihdr;
  PutBigEndian(ihdr, uint32_t(width));
  PutBigEndian(ihdr, uint32_t(height));
  ihdr.insert(ihdr.end(), {uint8_t(paletted ? bits : 8), uint8_t(paletted ? 3 : 2), 0, 0, 0});
  PutChunk(head, "IHDR", ihdr.data(), ihdr.size());
  const uint8_t sig[3] = {uint8_t(paletted ? bits : 8), uint8_t(paletted ? bits : 8), uint8_t(paletted ? bits : 8)};
  PutChunk(head, "sBIT", sig, 3);
  if (paletted) {
    const int n = 1 << bits;
    const RGBQUAD* table = dib.ColourTable();
    const int have = dib.ColourCount();
    std::vector<uint8_t> plte, alpha;
    const COLORREF clear = NearestTableColour(table, have, dib.m_crBackground);
    for (int i = 0; i < n; ++i) {
      const RGBQUAD q = table && i < have ? table[i] : RGBQUAD{};
      plte.insert(plte.end(), {q.rgbRed, q.rgbGreen, q.rgbBlue});
      alpha.push_back(RGB(q.rgbRed, q.rgbGreen, q.rgbBlue) == clear ? 0 : 255);
    }
    PutChunk(head, "PLTE", plte.data(), plte.size());
    if (dib.m_bTransparent) PutChunk(head, "tRNS", alpha.data(), alpha.size());
  } else if (dib.m_bTransparent) {
    const uint8_t key[6] = {0, GetRValue(dib.m_crBackground), 0, GetGValue(dib.m_crBackground), 0,
                            GetBValue(dib.m_crBackground)};
    PutChunk(head, "tRNS", key, 6);
  }
  if (WriteToStorage(storage, head.data(), head.size()) != head.size()) return false;
  // The zlib stream: its header, the strips' pieces, the Adler-32 of all rows.
  std::vector<uint8_t> idat = {0x78, 0x9C};
  uLong adler = 1;
  for (Strip& strip : parts) {
    adler = adler32_combine(adler, strip.adler, z_off_t(strip.raw));
    idat.insert(idat.end(), strip.deflated.begin(), strip.deflated.end());
    strip.deflated = std::vector<uint8_t>();
  }
  PutBigEndian(idat, uint32_t(adler));
  // IDAT chunks of at most 8 MiB each.
  constexpr size_t kChunk = 8u << 20;
  for (size_t at = 0; at < idat.size(); at += kChunk) {
    std::vector<uint8_t> chunk;
    PutChunk(chunk, "IDAT", idat.data() + at, std::min(kChunk, idat.size() - at));
    if (WriteToStorage(storage, chunk.data(), chunk.size()) != chunk.size()) return false;
  }
  std::vector<uint8_t> end;
  PutChunk(end, "IEND", nullptr, 0);
  return WriteToStorage(storage, end.data(), end.size()) == end.size();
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
