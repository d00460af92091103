// PNG and JPEG images read into rasters.
#include <csetjmp>
#include <cstdio>
#include <memory>

#include <jpeglib.h>
#include <png.h>

#include "ctlbase/document.h"
#include "ctlbase/panmsgs.h"

namespace ctlbase {
namespace {

// Images larger than this are refused rather than allocated.
constexpr uint64_t kMaxPixels = 1ull << 28;

struct FileCloser {
  void operator()(FILE* f) const {
    if (f) std::fclose(f);
  }
};

}  // namespace

int LoadPngRaster(const std::string& path, Raster& raster) {
  std::unique_ptr<FILE, FileCloser> f(std::fopen(path.c_str(), "rb"));
  if (!f) return PAN_ERR_FILENOTFOUND;
  unsigned char sig[8];
  if (std::fread(sig, 1, 8, f.get()) != 8 || png_sig_cmp(sig, 0, 8)) return PAN_ERR_BADFORMAT;
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  if (!png) return PAN_ERR_BADFORMAT;
  png_infop info = png_create_info_struct(png);
  if (!info) {
    png_destroy_read_struct(&png, nullptr, nullptr);
    return PAN_ERR_BADFORMAT;
  }
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_read_struct(&png, &info, nullptr);
    return PAN_ERR_BADFORMAT;
  }
  png_init_io(png, f.get());
  png_set_sig_bytes(png, 8);
  png_read_info(png, info);
  png_uint_32 w = png_get_image_width(png, info), h = png_get_image_height(png, info);
  int depth = png_get_bit_depth(png, info), type = png_get_color_type(png, info);
  int channels = png_get_channels(png, info);
  if (w == 0 || h == 0 || uint64_t(w) * h > kMaxPixels) {
    png_destroy_read_struct(&png, &info, nullptr);
    return PAN_ERR_BADFORMAT;
  }
  raster.bitsPerPixel = type == PNG_COLOR_TYPE_PALETTE ? depth : depth * channels;
  // Everything becomes 8-bit RGBA.
  if (type == PNG_COLOR_TYPE_PALETTE) png_set_palette_to_rgb(png);
  if (type == PNG_COLOR_TYPE_GRAY && depth < 8) png_set_expand_gray_1_2_4_to_8(png);
  if (png_get_valid(png, info, PNG_INFO_tRNS)) png_set_tRNS_to_alpha(png);
  if (depth == 16) png_set_strip_16(png);
  if (type == PNG_COLOR_TYPE_GRAY || type == PNG_COLOR_TYPE_GRAY_ALPHA) png_set_gray_to_rgb(png);
  png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
  png_set_interlace_handling(png);
  png_read_update_info(png, info);
  raster.width = int(w);
  raster.height = int(h);
  raster.pixels.assign(size_t(w) * h, 0);
  std::vector<unsigned char> image(size_t(w) * h * 4);
  std::vector<png_bytep> rows(h);
  for (png_uint_32 y = 0; y < h; ++y) rows[y] = image.data() + size_t(y) * w * 4;
  png_read_image(png, rows.data());
  png_read_end(png, nullptr);
  png_destroy_read_struct(&png, &info, nullptr);
  for (size_t i = 0; i < raster.pixels.size(); ++i) {
    const unsigned char* p = &image[i * 4];
    // Transparent pixels show the white paper.
    unsigned a = p[3];
    unsigned r = (p[0] * a + 255 * (255 - a)) / 255, g = (p[1] * a + 255 * (255 - a)) / 255,
             b = (p[2] * a + 255 * (255 - a)) / 255;
    raster.pixels[i] = (r << 16) | (g << 8) | b;
  }
  return PAN_ERR_NONE;
}

namespace {
struct JpegError {
  jpeg_error_mgr mgr;
  jmp_buf jump;
};
void OnJpegError(j_common_ptr cinfo) { longjmp(reinterpret_cast<JpegError*>(cinfo->err)->jump, 1); }
void OnJpegMessage(j_common_ptr) {}
}  // namespace

int LoadJpegRaster(const std::string& path, Raster& raster) {
  std::unique_ptr<FILE, FileCloser> f(std::fopen(path.c_str(), "rb"));
  if (!f) return PAN_ERR_FILENOTFOUND;
  jpeg_decompress_struct cinfo;
  JpegError err;
  cinfo.err = jpeg_std_error(&err.mgr);
  err.mgr.error_exit = OnJpegError;
  err.mgr.output_message = OnJpegMessage;
  // Pixels live outside the longjmp scope so that nothing is skipped on error.
  std::vector<unsigned char>* line = new std::vector<unsigned char>();
  std::unique_ptr<std::vector<unsigned char>> lineOwner(line);
  if (setjmp(err.jump)) {
    jpeg_destroy_decompress(&cinfo);
    raster.pixels.clear();
    return PAN_ERR_BADFORMAT;
  }
  jpeg_create_decompress(&cinfo);
  jpeg_stdio_src(&cinfo, f.get());
  jpeg_read_header(&cinfo, TRUE);
  cinfo.out_color_space = JCS_RGB;
  jpeg_start_decompress(&cinfo);
  uint64_t w = cinfo.output_width, h = cinfo.output_height;
  if (w == 0 || h == 0 || w * h > kMaxPixels || cinfo.output_components != 3) {
    jpeg_destroy_decompress(&cinfo);
    return PAN_ERR_BADFORMAT;
  }
  raster.width = int(w);
  raster.height = int(h);
  raster.bitsPerPixel = cinfo.num_components * 8;
  raster.pixels.assign(size_t(w * h), 0);
  line->resize(size_t(w) * 3);
  while (cinfo.output_scanline < cinfo.output_height) {
    JSAMPROW rowp = line->data();
    size_t y = cinfo.output_scanline;
    jpeg_read_scanlines(&cinfo, &rowp, 1);
    for (size_t x = 0; x < w; ++x) {
      const unsigned char* p = &(*line)[x * 3];
      raster.pixels[y * w + x] = (uint32_t(p[0]) << 16) | (uint32_t(p[1]) << 8) | p[2];
    }
  }
  jpeg_finish_decompress(&cinfo);
  jpeg_destroy_decompress(&cinfo);
  return PAN_ERR_NONE;
}

}  // namespace ctlbase
