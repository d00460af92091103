// PNG, JPEG and TIFF images read into rasters, reduced while they are read
// when they are larger than a raster keeps.
//
// libpng and libjpeg report errors by longjmp. Each decoder therefore runs in
// a function whose own locals are plain values: everything with a destructor
// (the file, row buffers, the raster) belongs to a job record its caller owns,
// and the libraries' structures are destroyed by the caller on every path.
#include <algorithm>
#include <cmath>
#include <csetjmp>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <memory>

#include <jpeglib.h>
#include <png.h>
#include <tiffio.h>

#include "ctlbase/document.h"
#include "ctlbase/panmsgs.h"
#include "fileio.h"

namespace ctlbase {
namespace {

// No side of an image may be longer than this.
constexpr uint32_t kMaxSide = 65535;

std::string SizeText(uint64_t w, uint64_t h) { return std::to_string(w) + " x " + std::to_string(h); }

uint32_t Pack(const uint8_t* rgb) { return (uint32_t(rgb[0]) << 16) | (uint32_t(rgb[1]) << 8) | rgb[2]; }

// Builds a raster from the rows of an image, averaging boxes of factor x
// factor pixels when the image is reduced.
class Reducer {
 public:
  void Start(Raster& out, int w, int h, int factor) {
    out_ = &out;
    w_ = w;
    h_ = h;
    f_ = std::max(1, factor);
    out.fileWidth = w;
    out.fileHeight = h;
    out.width = (w + f_ - 1) / f_;
    out.height = (h + f_ - 1) / f_;
    out.pixels.assign(size_t(out.width) * size_t(out.height), 0xFFFFFF);
    sums_.assign(f_ > 1 ? size_t(out.width) * 3 : 0, 0);
  }

  // Row y of the image, three bytes a pixel.
  void Row(int y, const uint8_t* rgb) {
    if (y < 0 || y >= h_) return;
    uint32_t* dst = out_->pixels.data() + size_t(y / f_) * size_t(out_->width);
    if (f_ == 1) {
      for (int x = 0; x < w_; ++x) dst[x] = Pack(rgb + size_t(x) * 3);
      return;
    }
    for (int x = 0; x < w_; ++x) {
      uint64_t* s = &sums_[size_t(x / f_) * 3];
      const uint8_t* p = rgb + size_t(x) * 3;
      s[0] += p[0], s[1] += p[1], s[2] += p[2];
    }
    if (y % f_ != f_ - 1 && y != h_ - 1) return;
    uint64_t rows = uint64_t(y % f_) + 1;
    for (int ox = 0; ox < out_->width; ++ox) {
      uint64_t n = rows * uint64_t(std::min(f_, w_ - ox * f_));
      uint64_t* s = &sums_[size_t(ox) * 3];
      dst[ox] = uint32_t(((s[0] + n / 2) / n) << 16) | uint32_t(((s[1] + n / 2) / n) << 8) |
                uint32_t((s[2] + n / 2) / n);
    }
    std::fill(sums_.begin(), sums_.end(), 0);
  }

  // One pixel at a time (interlaced images): the top-left pixel of each box
  // stands for the box.
  void Pixel(int x, int y, const uint8_t* rgb) {
    if (x % f_ || y % f_ || x >= w_ || y >= h_) return;
    out_->pixels[size_t(y / f_) * size_t(out_->width) + size_t(x / f_)] = Pack(rgb);
  }

 private:
  Raster* out_ = nullptr;
  int w_ = 0, h_ = 0, f_ = 1;
  std::vector<uint64_t> sums_;
};

int ReductionFactor(uint64_t w, uint64_t h, int maxSide) {
  uint64_t side = std::max(w, h), limit = uint64_t(std::max(maxSide, 1));
  return int((side + limit - 1) / limit);
}

// ---- PNG -------------------------------------------------------------------

struct PngJob {
  FILE* file = nullptr;
  uint64_t fileSize = 0;
  int maxSide = kMaxRasterSide;
  Raster* raster = nullptr;
  png_structp png = nullptr;
  png_infop info = nullptr;
  std::vector<uint8_t> row, rgb;
  Reducer reducer;
  std::string message;  // libpng's error text
  std::string reason;
};

void OnPngError(png_structp png, png_const_charp text) {
  static_cast<PngJob*>(png_get_error_ptr(png))->message = text ? text : "";
  png_longjmp(png, 1);
}
void OnPngWarning(png_structp, png_const_charp) {}

int Refuse(PngJob* job, std::string why) {
  job->reason = std::move(why);
  return PAN_ERR_BADFORMAT;
}

// RGBA row to RGB on white paper: transparent pixels show the paper.
void FlattenRgba(const uint8_t* rgba, uint8_t* rgb, size_t n) {
  for (size_t i = 0; i < n; ++i, rgba += 4, rgb += 3) {
    unsigned a = rgba[3];
    for (int c = 0; c < 3; ++c) rgb[c] = uint8_t((rgba[c] * a + 255 * (255 - a)) / 255);
  }
}

// Only plain values live in this frame: libpng's errors jump back into it.
int DecodePng(PngJob* job) {
  png_structp png = job->png;
  png_infop info = job->info;
  if (setjmp(png_jmpbuf(png))) return Refuse(job, "corrupt PNG image (" + job->message + ")");
  png_init_io(png, job->file);
  png_set_sig_bytes(png, 8);
  png_read_info(png, info);
  png_uint_32 w = png_get_image_width(png, info), h = png_get_image_height(png, info);
  int depth = png_get_bit_depth(png, info), type = png_get_color_type(png, info);
  int channels = png_get_channels(png, info);
  if (w == 0 || h == 0) return Refuse(job, "image has no pixels");
  if (w > kMaxSide || h > kMaxSide || uint64_t(w) * h > kMaxRasterPixels)
    return Refuse(job, "image too large: " + SizeText(w, h));
  // Deflate packs at most 1032 bytes into one: a file too short for the
  // pixels it declares is refused before anything is allocated for them.
  uint64_t raw = uint64_t(h) * (1 + png_get_rowbytes(png, info));
  if (raw / 1032 > job->fileSize) return Refuse(job, "image file too small for " + SizeText(w, h) + " pixels");
  job->raster->bitsPerPixel = type == PNG_COLOR_TYPE_PALETTE ? depth : depth * channels;
  bool interlaced = png_get_interlace_type(png, info) != PNG_INTERLACE_NONE;
  // Everything becomes 8-bit RGBA.
  if (type == PNG_COLOR_TYPE_PALETTE) png_set_palette_to_rgb(png);
  if (type == PNG_COLOR_TYPE_GRAY && depth < 8) png_set_expand_gray_1_2_4_to_8(png);
  if (png_get_valid(png, info, PNG_INFO_tRNS)) png_set_tRNS_to_alpha(png);
  if (depth == 16) png_set_strip_16(png);
  if (type == PNG_COLOR_TYPE_GRAY || type == PNG_COLOR_TYPE_GRAY_ALPHA) png_set_gray_to_rgb(png);
  png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
  png_read_update_info(png, info);
  if (png_get_rowbytes(png, info) != size_t(w) * 4) return Refuse(job, "unsupported PNG pixel layout");
  job->row.resize(size_t(w) * 4);
  job->rgb.resize(size_t(w) * 3);
  job->reducer.Start(*job->raster, int(w), int(h), ReductionFactor(w, h, job->maxSide));
  if (!interlaced) {
    for (png_uint_32 y = 0; y < h; ++y) {
      png_read_row(png, job->row.data(), nullptr);
      FlattenRgba(job->row.data(), job->rgb.data(), w);
      job->reducer.Row(int(y), job->rgb.data());
    }
  } else {
    // The seven passes arrive as small images of their own; their pixels go
    // to their places one by one, so no full-size image is ever held.
    for (int pass = 0; pass < 7; ++pass) {
      png_uint_32 rows = PNG_PASS_ROWS(h, pass), cols = PNG_PASS_COLS(w, pass);
      if (rows == 0 || cols == 0) continue;
      for (png_uint_32 r = 0; r < rows; ++r) {
        png_read_row(png, job->row.data(), nullptr);
        FlattenRgba(job->row.data(), job->rgb.data(), cols);
        int y = int(PNG_ROW_FROM_PASS_ROW(r, pass));
        for (png_uint_32 c = 0; c < cols; ++c)
          job->reducer.Pixel(int(PNG_COL_FROM_PASS_COL(c, pass)), y, job->rgb.data() + size_t(c) * 3);
      }
    }
  }
  png_read_end(png, nullptr);
  return PAN_ERR_NONE;
}

// ---- JPEG ------------------------------------------------------------------

struct JpegJob {
  FILE* file = nullptr;
  uint64_t fileSize = 0;
  int maxSide = kMaxRasterSide;
  Raster* raster = nullptr;
  jpeg_decompress_struct cinfo;
  jpeg_error_mgr errMgr;
  jmp_buf jump;
  std::vector<uint8_t> line, rgb;
  Reducer reducer;
  std::string message;  // libjpeg's error text
  std::string reason;
};

void OnJpegError(j_common_ptr c) {
  auto* job = static_cast<JpegJob*>(c->client_data);
  char text[JMSG_LENGTH_MAX] = {};
  (*c->err->format_message)(c, text);
  job->message = text;
  std::longjmp(job->jump, 1);
}
void OnJpegMessage(j_common_ptr) {}

int Refuse(JpegJob* job, std::string why) {
  job->reason = std::move(why);
  return PAN_ERR_BADFORMAT;
}

// Only plain values live in this frame: libjpeg's errors jump back into it.
int DecodeJpeg(JpegJob* job) {
  jpeg_decompress_struct* cinfo = &job->cinfo;
  std::memset(cinfo, 0, sizeof *cinfo);
  cinfo->err = jpeg_std_error(&job->errMgr);
  job->errMgr.error_exit = OnJpegError;
  job->errMgr.output_message = OnJpegMessage;
  cinfo->client_data = job;
  if (setjmp(job->jump)) return Refuse(job, "corrupt JPEG image (" + job->message + ")");
  jpeg_create_decompress(cinfo);
  jpeg_stdio_src(cinfo, job->file);
  jpeg_read_header(cinfo, TRUE);
  uint64_t w = cinfo->image_width, h = cinfo->image_height;
  if (w == 0 || h == 0) return Refuse(job, "image has no pixels");
  if (w * h > kMaxRasterPixels) return Refuse(job, "image too large: " + SizeText(w, h));
  // A Huffman-coded block takes at least one bit: a file far too short for
  // its declared size would only be filled with grey at great cost.
  if (!cinfo->arith_code && w * h / 512 > job->fileSize)
    return Refuse(job, "image file too small for " + SizeText(w, h) + " pixels");
  int components;
  bool cmyk = false;
  switch (cinfo->jpeg_color_space) {
    case JCS_GRAYSCALE:
      cinfo->out_color_space = JCS_GRAYSCALE;
      components = 1;
      break;
    case JCS_CMYK:
    case JCS_YCCK:
      cinfo->out_color_space = JCS_CMYK;
      components = 4;
      cmyk = true;
      break;
    default:
      cinfo->out_color_space = JCS_RGB;
      components = 3;
  }
  // Large images are scaled down by the decoder itself (n/8), then reduced
  // by whole factors if that is not enough.
  cinfo->scale_denom = 8;
  for (unsigned n = 8; n >= 1; --n) {
    cinfo->scale_num = n;
    jpeg_calc_output_dimensions(cinfo);
    if (cinfo->output_width <= unsigned(job->maxSide) && cinfo->output_height <= unsigned(job->maxSide)) break;
  }
  jpeg_start_decompress(cinfo);
  uint64_t ow = cinfo->output_width, oh = cinfo->output_height;
  if (ow == 0 || oh == 0 || cinfo->output_components != components) return Refuse(job, "unsupported JPEG colours");
  job->raster->bitsPerPixel = cinfo->num_components * 8;
  // Files with an Adobe marker store CMYK inverted.
  bool inverted = cmyk && cinfo->saw_Adobe_marker;
  job->line.resize(size_t(ow) * size_t(components));
  job->rgb.resize(size_t(ow) * 3);
  job->reducer.Start(*job->raster, int(ow), int(oh), ReductionFactor(ow, oh, job->maxSide));
  while (cinfo->output_scanline < cinfo->output_height) {
    JSAMPROW rowp = job->line.data();
    int y = int(cinfo->output_scanline);
    if (jpeg_read_scanlines(cinfo, &rowp, 1) != 1) break;
    const uint8_t* s = job->line.data();
    uint8_t* d = job->rgb.data();
    for (uint64_t x = 0; x < ow; ++x, d += 3) {
      if (components == 1) {
        d[0] = d[1] = d[2] = *s++;
      } else if (!cmyk) {
        d[0] = s[0], d[1] = s[1], d[2] = s[2];
        s += 3;
      } else {
        unsigned c = s[0], m = s[1], yy = s[2], k = s[3];
        if (!inverted) c = 255 - c, m = 255 - m, yy = 255 - yy, k = 255 - k;
        // c, m, y, k now hold how much light passes (255: none of the ink).
        d[0] = uint8_t((c * k + 127) / 255);
        d[1] = uint8_t((m * k + 127) / 255);
        d[2] = uint8_t((yy * k + 127) / 255);
        s += 4;
      }
    }
    job->reducer.Row(y, job->rgb.data());
  }
  jpeg_finish_decompress(cinfo);
  // The size of the file's image, not of the scaled decode.
  job->raster->fileWidth = int(w);
  job->raster->fileHeight = int(h);
  return PAN_ERR_NONE;
}

// ---- TIFF ------------------------------------------------------------------

// All pages of a TIFF file together keep at most this many pixels; a file of
// many pages keeps each one smaller.
constexpr uint64_t kTiffKeptPixels = uint64_t(128) << 20;
// A file with more pages is refused.
constexpr int kTiffMaxPages = 10000;

// libtiff's errors of one file, collected instead of printed.
int OnTiffError(TIFF*, void* user, const char*, const char* format, va_list args) {
  auto* message = static_cast<std::string*>(user);
  char text[512];
  std::vsnprintf(text, sizeof text, format, args);
  if (message->empty()) *message = text;
  return 1;
}
int OnTiffWarning(TIFF*, void*, const char*, const char*, va_list) { return 1; }

struct TiffFile {
  TIFF* tif = nullptr;
  std::string message;
  ~TiffFile() {
    if (tif) TIFFClose(tif);
  }
  bool Open(const std::string& path) {
    TIFFOpenOptions* options = TIFFOpenOptionsAlloc();
    if (!options) return false;
    TIFFOpenOptionsSetErrorHandlerExtR(options, OnTiffError, &message);
    TIFFOpenOptionsSetWarningHandlerExtR(options, OnTiffWarning, nullptr);
    tif = TIFFOpenExt(path.c_str(), "r", options);
    TIFFOpenOptionsFree(options);
    return tif != nullptr;
  }
  std::string Corrupt() const { return "corrupt TIFF image" + (message.empty() ? "" : " (" + message + ")"); }
};

// The image of the current directory, kept within maxSide on a side and
// keptPixels in all.
int DecodeTiffPage(TiffFile& file, Raster& raster, int maxSide, uint64_t keptPixels, std::string& why) {
  TIFF* tif = file.tif;
  uint32_t w = 0, h = 0;
  TIFFGetField(tif, TIFFTAG_IMAGEWIDTH, &w);
  TIFFGetField(tif, TIFFTAG_IMAGELENGTH, &h);
  if (w == 0 || h == 0) return why = "image has no pixels", PAN_ERR_BADFORMAT;
  if (w > kMaxSide || h > kMaxSide || uint64_t(w) * h > kMaxRasterPixels)
    return why = "image too large: " + SizeText(w, h), PAN_ERR_BADFORMAT;
  char message[1024] = {};
  if (!TIFFRGBAImageOK(tif, message)) return why = std::string("unsupported TIFF image (") + message + ")", PAN_ERR_BADFORMAT;
  uint16_t bits = 1, samples = 1;
  TIFFGetFieldDefaulted(tif, TIFFTAG_BITSPERSAMPLE, &bits);
  TIFFGetFieldDefaulted(tif, TIFFTAG_SAMPLESPERPIXEL, &samples);
  raster.bitsPerPixel = int(bits) * int(samples);
  int factor = ReductionFactor(w, h, maxSide);
  if (uint64_t(w) * h > keptPixels)
    factor = std::max(factor, int(std::ceil(std::sqrt(double(uint64_t(w) * h) / double(std::max<uint64_t>(keptPixels, 1))))));
  TIFFRGBAImage image{};
  if (!TIFFRGBAImageBegin(&image, tif, 0, message)) return why = std::string("unsupported TIFF image (") + message + ")", PAN_ERR_BADFORMAT;
  image.req_orientation = ORIENTATION_TOPLEFT;
  // The image comes in bands of whole strips or tiles where they are short,
  // else of 256 rows.
  uint32_t band = 0;
  if (TIFFIsTiled(tif)) TIFFGetField(tif, TIFFTAG_TILELENGTH, &band);
  else TIFFGetFieldDefaulted(tif, TIFFTAG_ROWSPERSTRIP, &band);
  band = band == 0 || band > 256 ? 256 : band;
  Reducer reducer;
  reducer.Start(raster, int(w), int(h), factor);
  std::vector<uint32_t> abgr(size_t(w) * band);
  std::vector<uint8_t> rgb(size_t(w) * 3);
  int err = PAN_ERR_NONE;
  for (uint32_t top = 0; top < h && err == PAN_ERR_NONE; top += band) {
    const uint32_t rows = std::min(band, h - top);
    image.row_offset = int(top);
    image.col_offset = 0;
    if (!TIFFRGBAImageGet(&image, abgr.data(), w, rows)) {
      why = file.Corrupt();
      err = PAN_ERR_BADFORMAT;
      break;
    }
    for (uint32_t r = 0; r < rows; ++r) {
      const uint32_t* p = abgr.data() + size_t(r) * w;
      for (uint32_t x = 0; x < w; ++x) {
        const unsigned a = TIFFGetA(p[x]);
        const unsigned c[3] = {TIFFGetR(p[x]), TIFFGetG(p[x]), TIFFGetB(p[x])};
        for (int k = 0; k < 3; ++k) rgb[size_t(x) * 3 + size_t(k)] = uint8_t((c[k] * a + 255 * (255 - a)) / 255);
      }
      reducer.Row(int(top + r), rgb.data());
    }
  }
  TIFFRGBAImageEnd(&image);
  return err;
}

int Finish(int err, Raster& raster, std::string&& why, std::string* reason) {
  if (err != PAN_ERR_NONE) {
    raster = Raster();
    if (reason) *reason = std::move(why);
  }
  return err;
}

}  // namespace

int LoadPngRaster(const std::string& path, Raster& raster, std::string* reason, int maxSide) {
  int error = PAN_ERR_NONE;
  std::string why;
  PngJob job;
  FilePtr f = OpenRegularFile(path, error, &why, &job.fileSize);
  if (!f) return Finish(error, raster, std::move(why), reason);
  unsigned char sig[8];
  if (std::fread(sig, 1, 8, f.get()) != 8 || png_sig_cmp(sig, 0, 8))
    return Finish(PAN_ERR_BADFORMAT, raster, "not a PNG image", reason);
  job.file = f.get();
  job.maxSide = maxSide;
  job.raster = &raster;
  job.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &job, OnPngError, OnPngWarning);
  if (job.png) job.info = png_create_info_struct(job.png);
  int err = job.info ? DecodePng(&job) : Refuse(&job, "out of memory");
  png_destroy_read_struct(&job.png, job.info ? &job.info : nullptr, nullptr);
  return Finish(err, raster, std::move(job.reason), reason);
}

int LoadJpegRaster(const std::string& path, Raster& raster, std::string* reason, int maxSide) {
  int error = PAN_ERR_NONE;
  std::string why;
  auto job = std::make_unique<JpegJob>();
  FilePtr f = OpenRegularFile(path, error, &why, &job->fileSize);
  if (!f) return Finish(error, raster, std::move(why), reason);
  unsigned char sig[3];
  if (std::fread(sig, 1, 3, f.get()) != 3 || sig[0] != 0xFF || sig[1] != 0xD8 || sig[2] != 0xFF)
    return Finish(PAN_ERR_BADFORMAT, raster, "not a JPEG image", reason);
  std::rewind(f.get());
  job->file = f.get();
  job->maxSide = maxSide;
  job->raster = &raster;
  int err = DecodeJpeg(job.get());
  jpeg_destroy_decompress(&job->cinfo);
  return Finish(err, raster, std::move(job->reason), reason);
}

int LoadTiffPages(const std::string& path, std::vector<Raster>& pages, double* dpi, std::string* reason,
                  int maxSide) {
  pages.clear();
  int error = PAN_ERR_NONE;
  std::string why;
  {
    FilePtr f = OpenRegularFile(path, error, &why);
    if (!f) {
      if (reason) *reason = std::move(why);
      return error;
    }
  }
  TiffFile file;
  if (!file.Open(path)) {
    if (reason) *reason = file.message.empty() ? "not a TIFF image" : file.Corrupt();
    return PAN_ERR_BADFORMAT;
  }
  // A directory that cannot be read (a file cut short) fails the count.
  const int count = TIFFNumberOfDirectories(file.tif);
  if (count < 1 || count > kTiffMaxPages || !file.message.empty()) {
    if (reason) *reason = count > kTiffMaxPages ? "too many pages in the TIFF image: " + std::to_string(count) : file.Corrupt();
    return PAN_ERR_BADFORMAT;
  }
  if (dpi) {
    float x = 0;
    uint16_t unit = RESUNIT_INCH;
    TIFFGetFieldDefaulted(file.tif, TIFFTAG_RESOLUTIONUNIT, &unit);
    *dpi = TIFFGetField(file.tif, TIFFTAG_XRESOLUTION, &x) && x > 0 && unit != RESUNIT_NONE
               ? (unit == RESUNIT_CENTIMETER ? x * 2.54 : x)
               : 0;
  }
  pages.resize(size_t(count));
  for (int i = 0; i < count; ++i) {
    if (!TIFFSetDirectory(file.tif, tdir_t(i))) {
      why = file.Corrupt();
      error = PAN_ERR_BADFORMAT;
    } else {
      error = DecodeTiffPage(file, pages[size_t(i)], maxSide, kTiffKeptPixels / uint64_t(count), why);
    }
    if (error != PAN_ERR_NONE) {
      pages.clear();
      if (reason) *reason = count > 1 ? "page " + std::to_string(i + 1) + ": " + why : why;
      return error;
    }
  }
  return PAN_ERR_NONE;
}

int LoadTiffRaster(const std::string& path, Raster& raster, std::string* reason, int maxSide) {
  std::vector<Raster> pages;
  std::string why;
  int err = LoadTiffPages(path, pages, nullptr, &why, maxSide);
  if (err == PAN_ERR_NONE) raster = std::move(pages.front());
  return Finish(err, raster, std::move(why), reason);
}

bool IsTiffSignature(const unsigned char* h, size_t n) {
  return n >= 4 && ((h[0] == 'I' && h[1] == 'I' && (h[2] == 42 || h[2] == 43) && h[3] == 0) ||
                    (h[0] == 'M' && h[1] == 'M' && h[2] == 0 && (h[3] == 42 || h[3] == 43)));
}

int LoadImageRaster(const std::string& path, Raster& raster, std::string* reason, int maxSide) {
  int error = PAN_ERR_NONE;
  std::string why;
  FilePtr f = OpenRegularFile(path, error, &why);
  if (!f) return Finish(error, raster, std::move(why), reason);
  unsigned char head[4] = {};
  size_t n = std::fread(head, 1, 4, f.get());
  f.reset();
  if (n >= 3 && head[0] == 0xFF && head[1] == 0xD8 && head[2] == 0xFF)
    return LoadJpegRaster(path, raster, reason, maxSide);
  if (n >= 3 && head[0] == 0x89 && head[1] == 'P' && head[2] == 'N') return LoadPngRaster(path, raster, reason, maxSide);
  if (IsTiffSignature(head, n)) return LoadTiffRaster(path, raster, reason, maxSide);
  return Finish(PAN_ERR_BADFORMAT, raster, "not a PNG, JPEG or TIFF image", reason);
}

// ---- Reduction for display ------------------------------------------------

namespace {

// The pixels of a side of n that pixel j of a side of m covers (m <= n):
// [first, first + weights.size()) with the part of each that lies inside.
struct Cover {
  int first = 0;
  std::vector<double> weights;
};

std::vector<Cover> Covers(int n, int m) {
  std::vector<Cover> out(static_cast<size_t>(m));
  const double step = double(n) / m;
  for (int j = 0; j < m; ++j) {
    double a = j * step, b = j == m - 1 ? double(n) : (j + 1) * step;
    Cover& c = out[size_t(j)];
    c.first = std::min(n - 1, int(a));
    for (int i = c.first; i < n && i < b; ++i) {
      double part = std::min(b, double(i + 1)) - std::max(a, double(i));
      if (part > 1e-9) c.weights.push_back(part);
    }
  }
  return out;
}

}  // namespace

Raster ReduceRaster(const Raster& in, int w, int h, bool keepInk) {
  Raster out;
  out.fileWidth = in.FullWidth();
  out.fileHeight = in.FullHeight();
  out.bitsPerPixel = in.bitsPerPixel;
  if (in.width <= 0 || in.height <= 0 || in.pixels.size() < size_t(in.width) * size_t(in.height)) return out;
  w = std::clamp(w, 1, in.width);
  h = std::clamp(h, 1, in.height);
  out.width = w;
  out.height = h;
  out.pixels.assign(size_t(w) * size_t(h), 0);
  const std::vector<Cover> across = Covers(in.width, w), down = Covers(in.height, h);
  std::vector<double> sum(size_t(w) * 3), wide(size_t(w), 0);
  for (int ox = 0; ox < w; ++ox)
    for (double part : across[size_t(ox)].weights) wide[size_t(ox)] += part;
  for (int oy = 0; oy < h; ++oy) {
    const Cover& cy = down[size_t(oy)];
    std::fill(sum.begin(), sum.end(), keepInk ? 255.0 : 0.0);
    double area = 0;
    for (size_t k = 0; k < cy.weights.size(); ++k) {
      const uint32_t* src = in.pixels.data() + size_t(cy.first + int(k)) * size_t(in.width);
      const double wy = cy.weights[k];
      area += wy;
      for (int ox = 0; ox < w; ++ox) {
        const Cover& cx = across[size_t(ox)];
        double r = keepInk ? 255 : 0, g = r, b = r;
        for (size_t i = 0; i < cx.weights.size(); ++i) {
          uint32_t p = src[cx.first + int(i)];
          double pr = (p >> 16) & 0xFF, pg = (p >> 8) & 0xFF, pb = p & 0xFF;
          if (keepInk) {
            r = std::min(r, pr), g = std::min(g, pg), b = std::min(b, pb);
          } else {
            const double wx = cx.weights[i];
            r += pr * wx, g += pg * wx, b += pb * wx;
          }
        }
        double* s = &sum[size_t(ox) * 3];
        if (keepInk) {
          s[0] = std::min(s[0], r), s[1] = std::min(s[1], g), s[2] = std::min(s[2], b);
        } else {
          s[0] += r * wy, s[1] += g * wy, s[2] += b * wy;
        }
      }
    }
    uint32_t* dst = out.pixels.data() + size_t(oy) * size_t(w);
    for (int ox = 0; ox < w; ++ox) {
      double n = keepInk ? 1 : area * wide[size_t(ox)];
      const double* s = &sum[size_t(ox) * 3];
      auto c = [n](double v) { return uint32_t(std::clamp(std::lround(v / n), 0L, 255L)); };
      dst[ox] = (c(s[0]) << 16) | (c(s[1]) << 8) | c(s[2]);
    }
  }
  return out;
}

}  // namespace ctlbase
