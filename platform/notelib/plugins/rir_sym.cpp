// The symbol entity plug-in: a picture placed in a box. A new entity names a
// picture file (a copy of the symbol's source, or a Windows metafile); the
// entity reads the picture into its own data when it is added, so the file
// may go at once and the picture is saved with the markup. Metafiles are
// played into the box; PNG pictures are stretched into it; other pictures
// show as a crossed box.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include <png.h>

#include <notelib.h>
#include <notelib/mrkplugin.h>

namespace {

// Private data (little-endian): the 328 bytes the viewer makes, then the
// picture's bytes once the entity holds them.
constexpr int kHeadSize = 328;
constexpr int kFirst = 8;     // two points of three doubles: the box's corners
constexpr int kSecond = 32;
constexpr int kPath = 56;     // 260 bytes: the picture file a new entity names
constexpr int kHolds = 320;   // int32: 1 once the picture bytes follow the head

char* Block(MRK_CtlEntity* e) { return static_cast<char*>(e->plugin.pData); }

tagPAN_Point Corner(MRK_CtlEntity* e, int at) {
  tagPAN_Point p{};
  std::memcpy(&p, Block(e) + at, sizeof p);
  return p;
}

int32_t Holds(const void* block) {
  int32_t v = 0;
  std::memcpy(&v, static_cast<const char*>(block) + kHolds, sizeof v);
  return v;
}

// A copy of a block of the given size; null on failure.
void* Clone(const void* block, int size) {
  void* copy = size > 0 ? MrkAlloc(size_t(size)) : nullptr;
  if (copy) std::memcpy(copy, block, size_t(size));
  return copy;
}

// The head followed by the picture file's bytes.
void* WithPicture(const void* head, int& size) {
  char path[261] = {};
  std::memcpy(path, static_cast<const char*>(head) + kPath, 260);
  std::vector<char> bytes;
  if (FILE* f = std::fopen(path, "rb")) {
    char piece[4096];
    size_t got;
    while ((got = std::fread(piece, 1, sizeof piece, f)) > 0) bytes.insert(bytes.end(), piece, piece + got);
    std::fclose(f);
  }
  size = kHeadSize + int(bytes.size());
  auto* block = static_cast<char*>(MrkAlloc(size_t(size)));
  if (!block) return nullptr;
  std::memcpy(block, head, kHeadSize);
  std::memset(block + kPath, 0, 260);
  const int32_t holds = 1;
  std::memcpy(block + kHolds, &holds, sizeof holds);
  if (!bytes.empty()) std::memcpy(block + kHeadSize, bytes.data(), bytes.size());
  return block;
}

bool IsPng(const unsigned char* p, size_t n) { return n > 8 && png_sig_cmp(p, 0, 8) == 0; }

bool IsMetafile(const unsigned char* p, size_t n) {
  if (n >= 22 && p[0] == 0xD7 && p[1] == 0xCD && p[2] == 0xC6 && p[3] == 0x9A) return true;  // placeable
  return n >= 18 && (p[0] == 1 || p[0] == 2) && p[1] == 0 && p[2] == 9 && p[3] == 0;
}

struct PngSource {
  const unsigned char* data;
  size_t size, at;
};

// A PNG decoded into 32-bit BGRA rows, bottom row first.
bool DecodePng(const unsigned char* data, size_t size, int& width, int& height, std::vector<unsigned char>& pixels) {
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  if (!png) return false;
  png_infop info = png_create_info_struct(png);
  PngSource src{data, size, 0};
  std::vector<png_bytep> rows;
  if (!info || setjmp(png_jmpbuf(png))) {
    png_destroy_read_struct(&png, info ? &info : nullptr, nullptr);
    return false;
  }
  png_set_read_fn(png, &src, [](png_structp p, png_bytep out, png_size_t n) {
    auto* s = static_cast<PngSource*>(png_get_io_ptr(p));
    if (s->at + n > s->size) png_error(p, "short picture");
    std::memcpy(out, s->data + s->at, n);
    s->at += n;
  });
  png_read_info(png, info);
  png_set_expand(png);
  png_set_strip_16(png);
  png_set_gray_to_rgb(png);
  png_set_bgr(png);
  png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
  png_read_update_info(png, info);
  width = int(png_get_image_width(png, info));
  height = int(png_get_image_height(png, info));
  if (width <= 0 || height <= 0 || width > 8192 || height > 8192) png_error(png, "picture too large");
  pixels.assign(size_t(width) * size_t(height) * 4, 0);
  rows.resize(size_t(height));
  for (int y = 0; y < height; ++y) rows[size_t(y)] = pixels.data() + size_t(height - 1 - y) * size_t(width) * 4;
  png_read_image(png, rows.data());
  png_destroy_read_struct(&png, &info, nullptr);
  return true;
}

}  // namespace

MRK_PLUGIN_EXPORT void WhoIAm(MRK_EntityKindInfo* info) {
  std::strcpy(info->szName, "Symbol");
  std::strcpy(info->szMenuText, "Symbol");
  std::strcpy(info->szCaption, "Symbol");
  // Symbols are placed from the symbols sheet, never drawn with a tool.
  info->dwFlags = MRK_KINDF_HIDDEN;
}

MRK_PLUGIN_EXPORT void InitEntity(MRK_CtlEntity* e) {
  e->plugin.pData = MrkAlloc(kHeadSize);
  if (!e->plugin.pData) return;
  std::memset(e->plugin.pData, 0, kHeadSize);
  e->plugin.nSize = kHeadSize;
}

MRK_PLUGIN_EXPORT void ReleaseEntity(MRK_CtlEntity* e) {
  MrkFree(e->plugin.pData);
  e->plugin.pData = nullptr;
}

MRK_PLUGIN_EXPORT int WriteEntity(MRK_CtlEntity* e, int sizeOnly) {
  const int size = e->plugin.pData ? std::max(e->plugin.nSize, kHeadSize) : 0;
  if (sizeOnly || !size) return size;
  void* block = Clone(e->plugin.pData, size);
  if (!block) return 0;
  e->plugin.pData = block;
  e->plugin.nSize = size;
  return size;
}

MRK_PLUGIN_EXPORT int ReadEntity(MRK_CtlEntity* e) {
  const void* stored = e->plugin.pData;
  const int size = e->plugin.nSize;
  e->plugin.pData = nullptr;
  e->plugin.nSize = 0;
  if (!stored || size < kHeadSize) return 0;
  void* block = Clone(stored, size);
  if (!block) return 0;
  e->plugin.pData = block;
  e->plugin.nSize = size;
  return size;
}

// A new entity (its head names a picture file) takes the picture in; copies
// of an entity that holds it copy it whole.
MRK_PLUGIN_EXPORT void DoCopy(MRK_CtlEntity* e) {
  const void* source = e->plugin.pData;
  if (!source || e->plugin.nSize < kHeadSize) {
    e->plugin.pData = nullptr;
    return;
  }
  if (Holds(source) == 1) {
    e->plugin.pData = Clone(source, e->plugin.nSize);
    return;
  }
  int size = 0;
  e->plugin.pData = WithPicture(source, size);
  e->plugin.nSize = e->plugin.pData ? size : 0;
}

MRK_PLUGIN_EXPORT void Draw(MRK_DrawContext* context, MRK_CtlEntity* e) {
  if (!e->plugin.pData || e->plugin.nSize < kHeadSize) return;
  tagPAN_Point a = Corner(e, kFirst), b = Corner(e, kSecond);
  const tagPAN_Rect& d = context->drawing;
  const RECT& dev = context->device;
  const double dw = d.max.x - d.min.x, dh = d.max.y - d.min.y;
  if (dw == 0 || dh == 0) return;
  auto devX = [&](double x) { return int(dev.left + (x - d.min.x) * (dev.right - dev.left) / dw + 0.5); };
  auto devY = [&](double y) { return int(dev.bottom - (y - d.min.y) * (dev.bottom - dev.top) / dh + 0.5); };
  const int left = std::min(devX(a.x), devX(b.x)), right = std::max(devX(a.x), devX(b.x));
  const int top = std::min(devY(a.y), devY(b.y)), bottom = std::max(devY(a.y), devY(b.y));
  const auto* picture = reinterpret_cast<const unsigned char*>(Block(e)) + kHeadSize;
  const size_t size = size_t(e->plugin.nSize - kHeadSize);
  HDC dc = context->hDC;
  int width = 0, height = 0;
  std::vector<unsigned char> pixels;
  if (Holds(e->plugin.pData) == 1 && IsMetafile(picture, size)) {
    const unsigned char* bits = picture;
    size_t n = size;
    if (picture[0] == 0xD7) bits += 22, n -= 22;  // the placeable header is not part of the metafile
    if (HMETAFILE mf = ::SetMetaFileBitsEx(UINT(n), bits)) {
      const int saved = ::SaveDC(dc);
      ::SetMapMode(dc, MM_ANISOTROPIC);
      ::SetViewportOrgEx(dc, left, top, nullptr);
      ::SetViewportExtEx(dc, right - left, bottom - top, nullptr);
      ::PlayMetaFile(dc, mf);
      ::RestoreDC(dc, saved);
      ::DeleteMetaFile(mf);
      return;
    }
  }
  if (Holds(e->plugin.pData) == 1 && IsPng(picture, size) && DecodePng(picture, size, width, height, pixels)) {
    BITMAPINFO bi{};
    bi.bmiHeader.biSize = sizeof bi.bmiHeader;
    bi.bmiHeader.biWidth = width;
    bi.bmiHeader.biHeight = height;
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    ::SetStretchBltMode(dc, COLORONCOLOR);
    ::StretchDIBits(dc, left, top, right - left, bottom - top, 0, 0, width, height, pixels.data(), &bi,
                    DIB_RGB_COLORS, SRCCOPY);
    return;
  }
  tagPAN_Point frame[5] = {a, {b.x, a.y, 0}, b, {a.x, b.y, 0}, a};
  MrkDrawPoly(e->nId, dc, 5, frame, context->nFlags, nullptr);
  MrkDrawLine(e->nId, dc, &frame[0], &frame[2], context->nFlags, nullptr);
  MrkDrawLine(e->nId, dc, &frame[1], &frame[3], context->nFlags, nullptr);
}

MRK_PLUGIN_EXPORT int SelectionTest(const tagPAN_Point* box, MRK_CtlEntity* e) {
  if (!e->plugin.pData) return 0;
  tagPAN_Point a = Corner(e, kFirst), b = Corner(e, kSecond);
  return MrkBoxVisibleInBox(&a, &b, &box[0], &box[1]);
}

// The box comes back in the private slot; the library puts the data back.
MRK_PLUGIN_EXPORT int BoundingBox(MRK_CtlEntity* e) {
  auto* box = static_cast<tagPAN_Point*>(MrkAlloc(2 * sizeof(tagPAN_Point)));
  if (box && e->plugin.pData) {
    const tagPAN_Point a = Corner(e, kFirst), b = Corner(e, kSecond);
    box[0] = {std::min(a.x, b.x), std::min(a.y, b.y), 0};
    box[1] = {std::max(a.x, b.x), std::max(a.y, b.y), 0};
  }
  e->plugin.pData = box;
  return box ? 1 : 0;
}

MRK_PLUGIN_EXPORT int Translate(const tagPAN_Point* delta, MRK_CtlEntity* e) {
  if (!e->plugin.pData) return 0;
  for (int at : {kFirst, kSecond}) {
    tagPAN_Point p = Corner(e, at);
    p.x += delta->x;
    p.y += delta->y;
    std::memcpy(Block(e) + at, &p, sizeof p);
  }
  return 1;
}
