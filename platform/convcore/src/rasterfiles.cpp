// Raster files of the conversion library: PNG (libpng), JPEG (libjpeg),
// Windows bitmaps and TIFF (libtiff), in 24-bit colour, 8-bit grey or
// black and white.
#include <fcntl.h>
#include <png.h>
#include <unistd.h>
#include <tiffio.h>

#include <cmath>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <vector>

extern "C" {
#include <jpeglib.h>
}

#include "convinternal.h"

namespace convcore {

namespace {

// Turns pictures of 0x00RRGGBB pixels into PNG, JPEG, BMP or TIFF data, one row at a time. The
// writers share Row, which converts a line of pixels to the wanted depth; libpng, libjpeg or
// libtiff then encodes it, while the BMP code lays out its bytes itself. The three stream writers
// leave the stream open and report success only after a flush. TiffFile keeps its libtiff handle
// between calls, so pages are added in order until Close ends the file.
int Red(uint32_t p) { return (p >> 16) & 0xFF; }
int Green(uint32_t p) { return (p >> 8) & 0xFF; }
int Blue(uint32_t p) { return p & 0xFF; }
// The weights add up to 1000 and the 500 rounds to nearest, so the result stays within 0 to 255:
// pure red gives (76245 + 500) / 1000 = 76.
int Grey(uint32_t p) { return (Red(p) * 299 + Green(p) * 587 + Blue(p) * 114 + 500) / 1000; }
// Black and white: anything darker than middle grey is black.
bool IsWhite(uint32_t p) { return Grey(p) >= 128; }

// One row in the layout of a depth: RGB bytes, grey bytes, or bits packed
// from the high bit (1 white) padded to a byte.
std::vector<unsigned char> Row(const Picture& p, int y, int depth) {
  const uint32_t* in = p.pixels + size_t(y) * size_t(p.width);
  std::vector<unsigned char> row;
  if (depth == 24) {
    row.resize(size_t(p.width) * 3);
    for (int x = 0; x < p.width; ++x)
      row[size_t(x) * 3] = (unsigned char)Red(in[x]), row[size_t(x) * 3 + 1] = (unsigned char)Green(in[x]),
                 row[size_t(x) * 3 + 2] = (unsigned char)Blue(in[x]);
  } else if (depth == 8) {
    row.resize(size_t(p.width));
    for (int x = 0; x < p.width; ++x) row[size_t(x)] = (unsigned char)Grey(in[x]);
  } else {
    // Starting from zeros, only white pixels need a bit. Ten pixels take (10 + 7) / 8 = 2 bytes,
    // and pixel 9 sets 0x40 in the second.
    row.assign(size_t(p.width + 7) / 8, 0);
    for (int x = 0; x < p.width; ++x)
      if (IsWhite(in[x])) row[size_t(x) / 8] |= (unsigned char)(0x80 >> (x % 8));
  }
  return row;
}

}  // namespace

bool WritePng(FILE* f, const Picture& p, int depth) {
  if (!f) return false;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (!info) {
    if (png) png_destroy_write_struct(&png, nullptr);
    return false;
  }
  // libpng reports errors by jumping back here, which is why the calls below have no checks of
  // their own.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  png_init_io(png, f);
  png_set_IHDR(png, info, png_uint_32(p.width), png_uint_32(p.height), depth == 1 ? 1 : 8,
               depth == 24 ? PNG_COLOR_TYPE_RGB : PNG_COLOR_TYPE_GRAY, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  // PNG stores pixels per metre: 96 dpi becomes 96 / 0.0254, rounded to 3780.
  png_set_pHYs(png, info, png_uint_32(std::lround(p.dpiX / 0.0254)), png_uint_32(std::lround(p.dpiY / 0.0254)),
               PNG_RESOLUTION_METER);
  png_write_info(png, info);
  for (int y = 0; y < p.height; ++y) {
    std::vector<unsigned char> row = Row(p, y, depth);
    png_write_row(png, row.data());
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  // Buffered bytes may reach the disk only now, so a full disk can first show here.
  return std::fflush(f) == 0 && !std::ferror(f);
}

namespace {
// mgr must stay the first member: JpegFail casts libjpeg's pointer to it back to the whole struct.
struct JpegError {
  jpeg_error_mgr mgr;
  jmp_buf jump;
};
// Replaces libjpeg's default handler, which exits the process. An error_exit handler must not
// return, hence the jump.
void JpegFail(j_common_ptr info) { longjmp(reinterpret_cast<JpegError*>(info->err)->jump, 1); }
}  // namespace

bool WriteJpeg(FILE* f, const Picture& p, int depth) {
  if (!f) return false;
  jpeg_compress_struct c{};
  JpegError err{};
  c.err = jpeg_std_error(&err.mgr);
  err.mgr.error_exit = JpegFail;
  // Set before the compressor is created, so errors during creation land here too. c starts
  // zeroed, which lets the destroy call cope with a half-made object.
  if (setjmp(err.jump)) {
    jpeg_destroy_compress(&c);
    return false;
  }
  jpeg_create_compress(&c);
  jpeg_stdio_dest(&c, f);
  c.image_width = JDIMENSION(p.width);
  c.image_height = JDIMENSION(p.height);
  // JPEG has no black and white: it is written grey.
  bool colour = depth == 24;
  c.input_components = colour ? 3 : 1;
  c.in_color_space = colour ? JCS_RGB : JCS_GRAYSCALE;
  // The defaults depend on in_color_space, so it has to be set before this call.
  jpeg_set_defaults(&c);
  jpeg_set_quality(&c, 90, TRUE);
  // Unit 1 means dots per inch, so the densities need no conversion.
  c.density_unit = 1;
  c.X_density = UINT16(std::lround(p.dpiX));
  c.Y_density = UINT16(std::lround(p.dpiY));
  jpeg_start_compress(&c, TRUE);
  for (int y = 0; y < p.height; ++y) {
    std::vector<unsigned char> row = Row(p, y, colour ? 24 : 8);
    JSAMPROW rows[1] = {row.data()};
    jpeg_write_scanlines(&c, rows, 1);
  }
  jpeg_finish_compress(&c);
  jpeg_destroy_compress(&c);
  return std::fflush(f) == 0 && !std::ferror(f);
}

bool WriteBmp(FILE* f, const Picture& p, int depth) {
  int bits = depth == 24 ? 24 : depth == 8 ? 8 : 1;
  // Rows are padded to a multiple of 4 bytes: 10 pixels at 24 bits give (240 + 31) / 32 * 4 = 32
  // bytes, 30 of them data.
  uint32_t stride = (uint32_t(p.width) * uint32_t(bits) + 31) / 32 * 4;
  uint32_t colours = bits == 24 ? 0 : (1u << bits);
  // File header, info header and palette come before the pixels: 54 bytes at 24 bits, 62 at 1 bit,
  // 1078 at 8 bits.
  uint32_t offset = 14 + 40 + colours * 4;
  uint64_t fileSize = offset + uint64_t(stride) * uint64_t(p.height);
  // The header's size field has 32 bits, so larger pictures are refused before a byte is written.
  if (fileSize > 0xFFFFFFFFull) return false;
  if (!f) return false;
  auto put = [&](char c) { std::fputc(c, f); };
  // BMP numbers are little-endian, whatever the machine's own order.
  auto u16 = [&](uint16_t v) { put(char(v & 0xFF)), put(char(v >> 8)); };
  auto u32 = [&](uint32_t v) { u16(uint16_t(v & 0xFFFF)), u16(uint16_t(v >> 16)); };
  put('B'), put('M');
  u32(uint32_t(fileSize));
  u32(0);
  u32(offset);
  u32(40);
  u32(uint32_t(p.width));
  u32(uint32_t(p.height));  // bottom-up rows
  u16(1);
  u16(uint16_t(bits));
  u32(0);
  u32(uint32_t(uint64_t(stride) * uint64_t(p.height)));
  u32(uint32_t(std::lround(p.dpiX / 0.0254)));
  u32(uint32_t(std::lround(p.dpiY / 0.0254)));
  u32(colours);
  u32(0);
  // Palette entries are greys matching Row's values: at 1 bit, index 1 is 255 (white); at 8 bits
  // the index is the grey level.
  for (uint32_t i = 0; i < colours; ++i) {
    uint8_t v = uint8_t(colours == 2 ? i * 255 : i);
    put(char(v)), put(char(v)), put(char(v)), put(0);
  }
  std::vector<char> line(stride, 0);
  // The positive height in the header promises bottom-up rows, so the last row goes first.
  for (int y = p.height - 1; y >= 0; --y) {
    std::fill(line.begin(), line.end(), 0);
    std::vector<unsigned char> row = Row(p, y, bits);
    if (bits == 24)
      for (int x = 0; x < p.width; ++x)  // BMP keeps blue, green, red
        line[size_t(x) * 3] = char(row[size_t(x) * 3 + 2]), line[size_t(x) * 3 + 1] = char(row[size_t(x) * 3 + 1]),
                         line[size_t(x) * 3 + 2] = char(row[size_t(x) * 3]);
    else
      std::memcpy(line.data(), row.data(), row.size());
    std::fwrite(line.data(), 1, stride, f);
  }
  return std::fflush(f) == 0 && !std::ferror(f);
}

TiffFile::TiffFile(int fd, const std::string& name, int16_t compression) : m_compression(compression) {
  // This setting is global to libtiff, not limited to this file.
  TIFFSetWarningHandler(nullptr);
  // The library closes what it was given: a copy of the descriptor.
  const int own = fd >= 0 ? ::fcntl(fd, F_DUPFD_CLOEXEC, 0) : -1;
  m_tif = own >= 0 ? TIFFFdOpen(own, name.c_str(), "w") : nullptr;
  // libtiff owns the copy only once opening succeeds; otherwise it must be closed here.
  if (own >= 0 && !m_tif) ::close(own);
}

// The result of Close is lost here, so callers who need to know of a failed flush call Close
// themselves.
TiffFile::~TiffFile() { Close(); }

bool TiffFile::AddPage(const Picture& p, int depth) {
  auto* tif = static_cast<TIFF*>(m_tif);
  if (!tif) return false;
  // Group 4 encodes only black and white, so it overrides the requested depth.
  if (m_compression == kTiffGroup4) depth = 1;
  int bits = depth == 24 ? 24 : depth == 8 ? 8 : 1;
  TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, uint32_t(p.width));
  TIFFSetField(tif, TIFFTAG_IMAGELENGTH, uint32_t(p.height));
  TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, uint16_t(bits == 24 ? 3 : 1));
  TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, uint16_t(bits == 1 ? 1 : 8));
  TIFFSetField(tif, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
  TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, bits == 24 ? PHOTOMETRIC_RGB : PHOTOMETRIC_MINISBLACK);
  uint16_t compression = m_compression == kTiffGroup4 ? COMPRESSION_CCITTFAX4
                         : m_compression == kTiffLzw  ? COMPRESSION_LZW
                                                      : COMPRESSION_NONE;
  TIFFSetField(tif, TIFFTAG_COMPRESSION, compression);
  // Group 4 pages form a single strip. The default strip size is worked out from the width and
  // sample tags, so those must be set first.
  TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, compression == COMPRESSION_CCITTFAX4 ? uint32_t(p.height)
                                                                               : TIFFDefaultStripSize(tif, 0));
  TIFFSetField(tif, TIFFTAG_RESOLUTIONUNIT, RESUNIT_INCH);
  TIFFSetField(tif, TIFFTAG_XRESOLUTION, float(p.dpiX));
  TIFFSetField(tif, TIFFTAG_YRESOLUTION, float(p.dpiY));
  TIFFSetField(tif, TIFFTAG_SUBFILETYPE, FILETYPE_PAGE);
  for (int y = 0; y < p.height; ++y) {
    std::vector<unsigned char> row = Row(p, y, bits);
    if (TIFFWriteScanline(tif, row.data(), uint32_t(y), 0) < 0) return false;
  }
  // Ends this page and starts an empty directory, which is why AddPage sets every tag again for
  // each page.
  return TIFFWriteDirectory(tif) == 1;
}

bool TiffFile::Close() {
  if (!m_tif) return false;
  auto* tif = static_cast<TIFF*>(m_tif);
  // TIFFClose returns nothing, so a separate flush beforehand supplies the result. A second Close
  // finds a null handle and returns false.
  const bool flushed = TIFFFlush(tif) == 1;
  TIFFClose(tif);
  m_tif = nullptr;
  return flushed;
}

}  // namespace convcore
