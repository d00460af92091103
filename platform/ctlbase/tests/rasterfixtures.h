// Raster fixtures written through the image libraries: PNG (RGBA, plain or
// interlaced), JPEG in several colour models, TIFF of several pages (LZW
// colour, Group 4 bilevel). The image tests and the mutation driver's seeds
// share them.
#pragma once

#include <csetjmp>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include <jpeglib.h>
#include <png.h>
#include <tiffio.h>

namespace rasterfixtures {

using Rgba = std::function<uint32_t(int x, int y)>;  // 0xAARRGGBB

// An 8-bit RGBA PNG of those pixels (null: its signature and header only);
// false when it could not be written.
inline bool WritePng(const std::string& path, int w, int h, const Rgba& px, bool interlaced = false) {
  std::vector<uint8_t> rgba(px ? size_t(w) * size_t(h) * 4 : 0);
  for (int y = 0; px && y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const uint32_t v = px(x, y);
      uint8_t* p = &rgba[(size_t(y) * size_t(w) + size_t(x)) * 4];
      p[0] = uint8_t(v >> 16), p[1] = uint8_t(v >> 8), p[2] = uint8_t(v), p[3] = uint8_t(v >> 24);
    }
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  // libpng's errors jump here.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    std::fclose(f);
    return false;
  }
  png_init_io(png, f);
  png_set_IHDR(png, info, png_uint_32(w), png_uint_32(h), 8, PNG_COLOR_TYPE_RGB_ALPHA,
               interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  if (px) {
    const int passes = png_set_interlace_handling(png);
    for (int p = 0; p < passes; ++p)
      for (int y = 0; y < h; ++y) png_write_row(png, rgba.data() + size_t(y) * size_t(w) * 4);
    png_write_end(png, nullptr);
  }
  png_destroy_write_struct(&png, &info);
  return std::fclose(f) == 0;
}

enum class JpegModel { Rgb, Grey, AdobeYcck, AdobeCmyk, PlainCmyk };

// A JPEG whose pixel (x, y) is px(x, y) (0xRRGGBB), stored in the given
// model (CMYK as ink amounts without black, inverted in files with an Adobe
// marker).
inline bool WriteJpeg(const std::string& path, int w, int h, const Rgba& px, JpegModel model = JpegModel::Rgb,
                      bool progressive = false) {
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  jpeg_compress_struct c;
  jpeg_error_mgr err;
  c.err = jpeg_std_error(&err);
  jpeg_create_compress(&c);
  jpeg_stdio_dest(&c, f);
  c.image_width = JDIMENSION(w);
  c.image_height = JDIMENSION(h);
  const bool cmyk = model == JpegModel::AdobeYcck || model == JpegModel::AdobeCmyk || model == JpegModel::PlainCmyk;
  c.input_components = model == JpegModel::Grey ? 1 : cmyk ? 4 : 3;
  c.in_color_space = model == JpegModel::Grey ? JCS_GRAYSCALE : cmyk ? JCS_CMYK : JCS_RGB;
  jpeg_set_defaults(&c);
  if (model == JpegModel::AdobeCmyk || model == JpegModel::PlainCmyk) jpeg_set_colorspace(&c, JCS_CMYK);
  if (model == JpegModel::PlainCmyk) c.write_Adobe_marker = FALSE;
  if (progressive) jpeg_simple_progression(&c);
  jpeg_set_quality(&c, 95, TRUE);
  jpeg_start_compress(&c, TRUE);
  std::vector<uint8_t> row(size_t(w) * 4);
  while (c.next_scanline < c.image_height) {
    const int y = int(c.next_scanline);
    for (int x = 0; x < w; ++x) {
      const uint32_t v = px(x, y);
      const uint8_t r = uint8_t(v >> 16), g = uint8_t(v >> 8), b = uint8_t(v);
      if (model == JpegModel::Grey) {
        row[size_t(x)] = uint8_t((r * 30 + g * 59 + b * 11) / 100);
      } else if (cmyk) {
        const uint8_t ink[4] = {uint8_t(255 - r), uint8_t(255 - g), uint8_t(255 - b), 0};
        for (int k = 0; k < 4; ++k)
          row[size_t(x) * 4 + size_t(k)] = model == JpegModel::PlainCmyk ? ink[k] : uint8_t(255 - ink[k]);
      } else {
        row[size_t(x) * 3] = r, row[size_t(x) * 3 + 1] = g, row[size_t(x) * 3 + 2] = b;
      }
    }
    JSAMPROW p = row.data();
    jpeg_write_scanlines(&c, &p, 1);
  }
  jpeg_finish_compress(&c);
  jpeg_destroy_compress(&c);
  return std::fclose(f) == 0;
}

// One image of a TIFF file: its size, its compression (COMPRESSION_LZW
// writes 8-bit RGB, COMPRESSION_CCITTFAX4 1-bit black and white) and its
// pixels as 0xRRGGBB (bilevel: anything but white is black).
struct TiffPage {
  uint32_t width, height;
  uint16_t compression;
  std::function<uint32_t(uint32_t x, uint32_t y)> pixel;
};

inline bool WriteTiff(const std::string& path, const std::vector<TiffPage>& pages) {
  TIFF* tif = TIFFOpen(path.c_str(), "w");
  if (!tif) return false;
  bool ok = true;
  for (const TiffPage& p : pages) {
    const bool bilevel = p.compression == COMPRESSION_CCITTFAX4;
    TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, p.width);
    TIFFSetField(tif, TIFFTAG_IMAGELENGTH, p.height);
    TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, uint16_t(bilevel ? 1 : 3));
    TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, uint16_t(bilevel ? 1 : 8));
    TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, bilevel ? PHOTOMETRIC_MINISWHITE : PHOTOMETRIC_RGB);
    TIFFSetField(tif, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    TIFFSetField(tif, TIFFTAG_COMPRESSION, p.compression);
    TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, bilevel ? p.height : 8u);
    TIFFSetField(tif, TIFFTAG_XRESOLUTION, 200.0f);
    TIFFSetField(tif, TIFFTAG_YRESOLUTION, 200.0f);
    TIFFSetField(tif, TIFFTAG_RESOLUTIONUNIT, RESUNIT_INCH);
    TIFFSetField(tif, TIFFTAG_SUBFILETYPE, FILETYPE_PAGE);
    std::vector<uint8_t> row(bilevel ? (p.width + 7) / 8 : p.width * 3);
    for (uint32_t y = 0; y < p.height && ok; ++y) {
      std::fill(row.begin(), row.end(), 0);
      for (uint32_t x = 0; x < p.width; ++x) {
        const uint32_t c = p.pixel(x, y);
        if (bilevel) {
          if (c != 0xFFFFFF) row[x / 8] |= uint8_t(0x80 >> (x % 8));  // 1 is black
        } else {
          row[x * 3] = uint8_t(c >> 16), row[x * 3 + 1] = uint8_t(c >> 8), row[x * 3 + 2] = uint8_t(c);
        }
      }
      ok = TIFFWriteScanline(tif, row.data(), y, 0) == 1;
    }
    ok = ok && TIFFWriteDirectory(tif) == 1;
  }
  TIFFClose(tif);
  return ok;
}

}  // namespace rasterfixtures
