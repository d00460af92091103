// Handle table, stock objects, pens, brushes, fonts, palettes and bitmaps.
#include <algorithm>
#include <cstring>
#include <map>

#include "internal.h"

namespace gdi {

// Recursive, so a thread that already holds it can take it again. Entry points here do call one
// another while locked, as CreateCompatibleBitmap does with CreateBitmap, and a plain mutex would
// hang there.
std::recursive_mutex& apiMutex() {
  static std::recursive_mutex m;
  return m;
}

namespace {
// Maps handle values to objects and owns one reference to each. The counter only moves forward,
// giving 0x10000, 0x10004 and so on, so a deleted object's handle is not passed on to the next
// object created.
struct Table {
  std::map<uintptr_t, std::shared_ptr<Object>> objects;
  uintptr_t next = 0x10000;
};
Table& table() {
  static Table* t = new Table;  // lives to the end of the process
  return *t;
}
}  // namespace

// Stores the new handle in the object as well as in the table, so code holding the object can
// return obj->handle without a search. It takes no lock itself; the callers here already hold one.
uintptr_t registerObject(std::shared_ptr<Object> obj) {
  auto& t = table();
  obj->handle = t.next;
  t.next += 4;
  t.objects[obj->handle] = obj;
  return obj->handle;
}

// Returns a shared reference, so the object outlives its table entry for as long as the caller
// keeps the result. An unknown or deleted handle gives null.
std::shared_ptr<Object> lookup(const void* handle) {
  auto& t = table();
  auto it = t.objects.find(reinterpret_cast<uintptr_t>(handle));
  return it == t.objects.end() ? nullptr : it->second;
}

void unregisterObject(const void* handle) { table().objects.erase(reinterpret_cast<uintptr_t>(handle)); }

// Multiplies in 64 bits and rounds halves away from zero. The rounding is done on absolute values
// and the sign put back afterwards: (7, 3, 2) is 21/2 and gives (21 + 1) / 2 = 11, and (-7, 3, 2)
// gives -11. A zero divisor yields -1.
int mulDiv(int a, int b, int c) {
  if (c == 0) return -1;
  long long p = (long long)a * b;
  long long q = (p >= 0) == (c > 0) ? (std::llabs(p) + std::llabs(c) / 2) / std::llabs(c)
                                     : -((std::llabs(p) + std::llabs(c) / 2) / std::llabs(c));
  return (int)q;
}

// ------------------------------------------------------------ stock objects
static std::shared_ptr<Object> makeStock(int index) {
  auto brush = [](UINT style, COLORREF c) {
    auto b = make<Brush>();
    b->style = style;
    b->color = c;
    return b;
  };
  auto pen = [](int style, COLORREF c) {
    auto p = make<Pen>();
    p->style = style;
    p->color = c;
    return p;
  };
  auto font = [](const char* face, int height, BYTE pitch) {
    auto f = make<Font>();
    f->lf.lfHeight = height;
    f->lf.lfWeight = FW_NORMAL;
    f->lf.lfPitchAndFamily = pitch;
    std::strncpy(f->lf.lfFaceName, face, LF_FACESIZE - 1);
    return f;
  };
  std::shared_ptr<Object> o;
  switch (index) {
    case WHITE_BRUSH: o = brush(BS_SOLID, RGB(255, 255, 255)); break;
    case LTGRAY_BRUSH: o = brush(BS_SOLID, RGB(192, 192, 192)); break;
    case GRAY_BRUSH: o = brush(BS_SOLID, RGB(128, 128, 128)); break;
    case DKGRAY_BRUSH: o = brush(BS_SOLID, RGB(64, 64, 64)); break;
    case BLACK_BRUSH: o = brush(BS_SOLID, 0); break;
    case NULL_BRUSH: o = brush(BS_NULL, 0); break;
    case WHITE_PEN: o = pen(PS_SOLID, RGB(255, 255, 255)); break;
    case BLACK_PEN: o = pen(PS_SOLID, 0); break;
    case NULL_PEN: o = pen(PS_NULL, 0); break;
    // The three indexes share a description but not an object: stockObject caches by index, so
    // each gets its own handle.
    case OEM_FIXED_FONT:
    case ANSI_FIXED_FONT:
    case SYSTEM_FIXED_FONT: o = font("Courier New", -13, FIXED_PITCH | FF_MODERN); break;
    case ANSI_VAR_FONT:
    case DEVICE_DEFAULT_FONT:
    case SYSTEM_FONT: o = font("System", -13, VARIABLE_PITCH | FF_SWISS); break;
    case DEFAULT_GUI_FONT: o = font("MS Shell Dlg", -11, VARIABLE_PITCH | FF_SWISS); break;
    case DEFAULT_PALETTE: {
      auto p = make<Palette>();
      // The order matters. CreateBitmap copies these by position into new colour tables, and
      // GetDIBits builds its 16-colour table from entries 0-7 and 12-19, stepping over the four
      // extra colours at 8-11.
      static const BYTE vga[20][3] = {{0, 0, 0},       {128, 0, 0},     {0, 128, 0},     {128, 128, 0},
                                      {0, 0, 128},     {128, 0, 128},   {0, 128, 128},   {192, 192, 192},
                                      {192, 220, 192}, {166, 202, 240}, {255, 251, 240}, {160, 160, 164},
                                      {128, 128, 128}, {255, 0, 0},     {0, 255, 0},     {255, 255, 0},
                                      {0, 0, 255},     {255, 0, 255},   {0, 255, 255},   {255, 255, 255}};
      for (auto& c : vga) p->entries.push_back({c[0], c[1], c[2], 0});
      o = p;
      break;
    }
    // Same style and colour as WHITE_BRUSH; the dcBrush flag is what tells the two apart.
    case DC_BRUSH: {
      auto b = brush(BS_SOLID, RGB(255, 255, 255));
      b->dcBrush = true;
      o = b;
      break;
    }
    case DC_PEN: {
      auto p = pen(PS_SOLID, 0);
      p->dcPen = true;
      o = p;
      break;
    }
    default: return nullptr;
  }
  // This flag makes DeleteObject leave the object alone and SetPaletteEntries refuse to change it.
  o->stock = true;
  return o;
}

// Builds each stock object on first request and returns the same one, with the same handle, from
// then on. An unknown index gives null and is not cached. The cache has no lock of its own, so
// callers must hold the API lock.
std::shared_ptr<Object> stockObject(int index) {
  static std::map<int, std::shared_ptr<Object>> cache;
  auto it = cache.find(index);
  if (it != cache.end()) return it->second;
  auto o = makeStock(index);
  if (!o) return nullptr;
  registerObject(o);
  cache[index] = o;
  return o;
}

// A single shared 1x1 monochrome bitmap, which CreateBitmap hands out when asked for a zero width
// or height. It is marked stock so that callers can neither delete it nor write to it through the
// bitmap calls.
std::shared_ptr<Bitmap> stockBitmap() {
  static std::shared_ptr<Bitmap> b;
  if (!b) {
    b = make<Bitmap>();
    b->allocate(1, 1, 1, false, false);
    b->stock = true;
    registerObject(b);
  }
  return b;
}

// ----------------------------------------------------------------- palettes
UINT Palette::nearest(COLORREF c) const {
  UINT best = 0;
  // A negative distance means no entry has been looked at yet, so the first one is always taken.
  // An empty palette falls through with index 0.
  long bestD = -1;
  int r = GetRValue(c), g = GetGValue(c), b = GetBValue(c);
  for (size_t i = 0; i < entries.size(); ++i) {
    long dr = r - entries[i].peRed, dg = g - entries[i].peGreen, db = b - entries[i].peBlue;
    long d = dr * dr + dg * dg + db * db;
    // Compares squared distances, which order the same way as real ones. The strict comparison
    // keeps the lowest index when two entries are equally near.
    if (bestD < 0 || d < bestD) bestD = d, best = (UINT)i;
  }
  return best;
}

// ------------------------------------------------------------------ bitmaps
void Bitmap::allocate(int w, int h, int depth, bool isDib, bool bottom) {
  // Negative sizes become zero here, but nothing limits large ones; callers check with
  // bitmapSizeOk first.
  width = w > 0 ? w : 0;
  height = h > 0 ? h : 0;
  bpp = depth;
  dib = isDib;
  bottomUp = bottom;
  // Device-dependent bitmaps have rows padded to 16 bits, DIBs to 32 bits;
  // 32-bit rows are aligned either way, as the cairo surfaces need.
  const int64_t bitsPerRow = (int64_t)width * depth;
  // For example, 9 pixels at 1 bit take (9 + 15) / 16 * 2 = 2 bytes in a device-dependent row, but
  // (9 + 31) / 32 * 4 = 4 bytes in a DIB row.
  if (isDib || depth >= 24)
    stride = (int)((bitsPerRow + 31) / 32 * 4);
  else
    stride = (int)((bitsPerRow + 15) / 16 * 2);
  // Pixels start as zero. The four spare bytes keep the buffer from being empty when a side is
  // zero, so bits always has storage to point at.
  storage.assign((size_t)stride * height + 4, 0);
  // A plain pointer into storage. Copying a Bitmap copies the pointer too, so a copy still refers
  // to the source's pixels until it is set again, as CreatePatternBrush does.
  bits = storage.data();
  // Only device-dependent monochrome bitmaps get a table here. For other depths up to 8 bits the
  // caller fills it in, and until then colorOf reads every index as black.
  if (depth == 1 && !isDib) table = {{0, 0, 0, 0}, {255, 255, 255, 0}};
}

// Returns the raw pixel: a table index up to 8 bits, 5-5-5 at 16 bits, and 0xRRGGBB above that.
// Coordinates are not checked, so callers clip first.
uint32_t Bitmap::get(int x, int y) const {
  const uint8_t* r = row(y);
  switch (bpp) {
    // The leftmost pixel sits in the highest bit: x = 10 reads byte 1 and shifts right by 7 - 2 =
    // 5.
    case 1: return (r[x >> 3] >> (7 - (x & 7))) & 1;
    // Two pixels share a byte, the even x in the high half.
    case 4: return (x & 1) ? (r[x >> 1] & 15) : (r[x >> 1] >> 4);
    case 8: return r[x];
    case 16: return r[2 * x] | (r[2 * x + 1] << 8);
    case 24: return r[3 * x] | (r[3 * x + 1] << 8) | (r[3 * x + 2] << 16);
    default: {
      uint32_t v;
      std::memcpy(&v, r + 4 * x, 4);
      // The fourth byte is dropped, so callers see the same 0xRRGGBB form as at 24 bits.
      return v & 0xFFFFFF;
    }
  }
}

// The counterpart of get, taking values in the same form. Below 8 bits it rewrites only its own
// bits, since neighbouring pixels share the byte.
void Bitmap::set(int x, int y, uint32_t v) {
  uint8_t* r = row(y);
  switch (bpp) {
    case 1: {
      uint8_t m = 0x80 >> (x & 7);
      r[x >> 3] = (v & 1) ? (r[x >> 3] | m) : (r[x >> 3] & ~m);
      break;
    }
    case 4:
      if (x & 1)
        r[x >> 1] = (r[x >> 1] & 0xF0) | (v & 15);
      else
        r[x >> 1] = (r[x >> 1] & 0x0F) | ((v & 15) << 4);
      break;
    case 8: r[x] = (uint8_t)v; break;
    case 16:
      r[2 * x] = (uint8_t)v;
      // Keeps the top bit clear, as only 15 bits carry colour.
      r[2 * x + 1] = (uint8_t)(v >> 8) & 0x7F;
      break;
    case 24:
      r[3 * x] = (uint8_t)v;
      r[3 * x + 1] = (uint8_t)(v >> 8);
      r[3 * x + 2] = (uint8_t)(v >> 16);
      break;
    default: {
      // The fourth byte is written as zero, whatever the caller had in it.
      uint32_t w = v & 0xFFFFFF;
      std::memcpy(r + 4 * x, &w, 4);
    }
  }
}

COLORREF Bitmap::colorOf(uint32_t v) const {
  if (bpp <= 8) {
    // An index past the end of a short table reads as black.
    if (v < table.size()) return RGB(table[v].rgbRed, table[v].rgbGreen, table[v].rgbBlue);
    return 0;
  }
  if (bpp == 16) {
    int r = (v >> 10) & 31, g = (v >> 5) & 31, b = v & 31;
    // Repeats the top bits of each 5-bit channel in the low ones, so that full intensity stays
    // full: 31 becomes 248 | 7 = 255, and 16 becomes 128 | 4 = 132.
    return RGB(r << 3 | r >> 2, g << 3 | g >> 2, b << 3 | b >> 2);
  }
  // Pixels hold red in the high byte while COLORREF holds it in the low one, so the channels are
  // swapped over here and back in nativeOf.
  return RGB((v >> 16) & 255, (v >> 8) & 255, v & 255);
}

uint32_t Bitmap::nativeOf(COLORREF c) const {
  c = rgbOnly(c);
  int r = GetRValue(c), g = GetGValue(c), b = GetBValue(c);
  if (bpp <= 8) {
    // The same search as Palette::nearest, over the bitmap's own table: the lowest index wins a
    // tie, and an empty table gives 0.
    uint32_t best = 0;
    long bestD = -1;
    for (size_t i = 0; i < table.size(); ++i) {
      long dr = r - table[i].rgbRed, dg = g - table[i].rgbGreen, db = b - table[i].rgbBlue;
      long d = dr * dr + dg * dg + db * db;
      if (bestD < 0 || d < bestD) bestD = d, best = (uint32_t)i;
    }
    return best;
  }
  // Keeps the top five bits of each channel, which undoes the widening in colorOf: 132 >> 3 is 16
  // again.
  if (bpp == 16) return ((r >> 3) << 10) | ((g >> 3) << 5) | (b >> 3);
  return (uint32_t)(r << 16 | g << 8 | b);
}

// A 1-bit DIB counts only if its table is exactly black then white. With the two swapped, or with
// other colours, it is a two-colour bitmap whose table has to be honoured.
bool Bitmap::monochrome() const {
  if (bpp != 1) return false;
  if (!dib) return true;
  return table.size() == 2 && table[0].rgbRed == 0 && table[0].rgbGreen == 0 && table[0].rgbBlue == 0 &&
         table[1].rgbRed == 255 && table[1].rgbGreen == 255 && table[1].rgbBlue == 255;
}

// Counts the table entries that follow the header. Above 8 bits that is the three channel masks or
// nothing. Otherwise biClrUsed counts only when it is between zero and the full size: at 8 bits,
// 16 gives 16, while 0 and 300 both give 256.
size_t dibColorCount(const BITMAPINFOHEADER& h) {
  if (h.biBitCount > 8) return h.biCompression == BI_BITFIELDS ? 3 : 0;
  size_t full = (size_t)1 << h.biBitCount;
  return h.biClrUsed && h.biClrUsed < full ? h.biClrUsed : full;
}

bool bitmapSizeOk(int64_t w, int64_t h, int bpp) {
  // As many bytes as the largest 32-bit bitmap, and pixels that an int counts.
  const int64_t bits = bpp < 1 ? 1 : bpp > 32 ? 32 : bpp;
  // Divides the limits instead of multiplying the sides, so huge sizes cannot overflow the test;
  // the sign checks come first and keep h from being zero. With h = 65536 the second limit allows
  // a width of at most 2147483647 / 65536 = 32767.
  return w > 0 && h > 0 && w <= kMaxBitmapPixels * 32 / bits / h && w <= int64_t(INT32_MAX) / h;
}

// Palette-relative tables hold 16-bit indexes instead of RGBQUADs: a 40-byte header with a full
// 8-bit table takes 40 + 512 bytes that way, and 40 + 1024 otherwise.
size_t dibInfoSize(const BITMAPINFOHEADER& h, UINT usage) {
  return (size_t)h.biSize + dibColorCount(h) * (usage == DIB_PAL_COLORS ? 2 : 4);
}

// Returns 0 for any header it will not size, so callers must treat 0 as a refusal. As an example,
// 10 pixels by -5 rows at 24 bits is (240 + 31) / 32 * 4 = 32 bytes a row, 160 in all.
uint64_t dibBitsSize(const BITMAPINFOHEADER& h) {
  if (h.biCompression != BI_RGB && h.biCompression != BI_BITFIELDS) return 0;
  // Widened before the sign change, because the lowest 32-bit value has no positive counterpart in
  // an int.
  const int64_t rows = h.biHeight < 0 ? -(int64_t)h.biHeight : h.biHeight;
  if (h.biBitCount == 0 || h.biBitCount > 32 || !bitmapSizeOk(h.biWidth, rows, h.biBitCount)) return 0;
  return ((uint64_t)h.biWidth * h.biBitCount + 31) / 32 * 4 * (uint64_t)rows;
}

bool dibFits(const BITMAPINFOHEADER& h, UINT usage, size_t cbInfo, size_t cbBits) {
  if (h.biSize < sizeof(BITMAPINFOHEADER) || dibInfoSize(h, usage) > cbInfo) return false;
  const uint64_t bits = dibBitsSize(h);
  // The first test is needed because a refused header has size 0, which would fit in any buffer.
  return bits && bits <= cbBits;
}

// Reads a DIB (header, colour table, bits) into a bitmap of the same depth,
// rows top-down. Compressed and unusual DIBs are refused.
std::shared_ptr<Bitmap> bitmapFromDib(const BITMAPINFO* bmi, const void* bits, UINT usage, const DC* dc,
                                      std::string* error) {
  // This refusal and the size check below leave the error text untouched; only the header and
  // compression checks set it.
  if (!bmi || bmi->bmiHeader.biSize < sizeof(BITMAPINFOHEADER)) return nullptr;
  const auto& h = bmi->bmiHeader;
  int depth = h.biBitCount;
  if (h.biWidth <= 0 || h.biHeight == 0 || h.biPlanes != 1 ||
      (depth != 1 && depth != 4 && depth != 8 && depth != 16 && depth != 24 && depth != 32)) {
    if (error) *error = "unsupported bitmap header";
    return nullptr;
  }
  if (h.biCompression != BI_RGB && !(h.biCompression == BI_BITFIELDS && (depth == 16 || depth == 32))) {
    if (error) *error = "compressed bitmaps are not supported";
    return nullptr;
  }
  const int64_t rows = h.biHeight < 0 ? -(int64_t)h.biHeight : h.biHeight;
  if (!bitmapSizeOk(h.biWidth, rows, h.biBitCount)) return nullptr;
  auto b = make<Bitmap>();
  const int height = (int)rows;
  // 16-bit sources are widened to 32 bits, because their channel masks can differ from the 5-5-5
  // layout that get and set use.
  b->allocate(h.biWidth, height, depth == 16 ? 32 : depth, true, false);
  // Steps by the header's own biSize, since longer headers than BITMAPINFOHEADER are accepted.
  const uint8_t* colors = reinterpret_cast<const uint8_t*>(bmi) + h.biSize;
  size_t n = dibColorCount(h);
  if (depth <= 8) {
    // The table always has its full size, so entries the DIB leaves out are black and every pixel
    // value has a colour.
    b->table.resize((size_t)1 << depth, RGBQUAD{0, 0, 0, 0});
    for (size_t i = 0; i < n && i < b->table.size(); ++i) {
      if (usage == DIB_PAL_COLORS) {
        WORD idx;
        std::memcpy(&idx, colors + 2 * i, 2);
        // Indexes refer to the palette selected in the DC, or to the stock palette without one. An
        // index beyond the palette leaves its entry black. This is the only branch that touches
        // shared objects, which lets CreateDIBSection call here unlocked for other usages.
        auto pal = dc && dc->s.palette ? dc->s.palette : std::static_pointer_cast<Palette>(stockObject(DEFAULT_PALETTE));
        if (idx < pal->entries.size())
          b->table[i] = {pal->entries[idx].peBlue, pal->entries[idx].peGreen, pal->entries[idx].peRed, 0};
      } else {
        std::memcpy(&b->table[i], colors + 4 * i, 4);
        b->table[i].rgbReserved = 0;
      }
    }
  }
  // Without pixels the result is a zeroed bitmap with its colour table in place, which is what
  // CreateDIBSection needs.
  if (!bits) return b;
  uint32_t masks[3] = {0x7C00, 0x03E0, 0x001F};
  if (depth == 32) masks[0] = 0xFF0000, masks[1] = 0xFF00, masks[2] = 0xFF;
  // With BI_BITFIELDS the three words after the header are masks for red, green and blue, and
  // replace the defaults above.
  if (h.biCompression == BI_BITFIELDS) std::memcpy(masks, colors, 12);
  auto channel = [](uint32_t v, uint32_t m) -> int {
    // An empty mask has no lowest bit to count from, and __builtin_ctz is undefined for zero.
    if (!m) return 0;
    int shift = __builtin_ctz(m);
    uint32_t max = m >> shift;
    // Scales a channel of any width to 0-255. For mask 0x07E0 the shift is 5 and max is 63, so a
    // channel value of 32 becomes 32 * 255 / 63 = 129.
    return (int)(((v & m) >> shift) * 255 / max);
  };
  // The caller must provide this many bytes for every row; the function has no buffer length to
  // check against. dibBitsSize gives the same total.
  const size_t srcStride = (size_t)(((int64_t)h.biWidth * depth + 31) / 32 * 4);
  const uint8_t* src = static_cast<const uint8_t*>(bits);
  for (int y = 0; y < height; ++y) {
    // A positive height means the source starts with its bottom row. With three rows, y = 0 reads
    // source row 2, and the result comes out top-down.
    const uint8_t* sr = src + (size_t)(h.biHeight > 0 ? height - 1 - y : y) * srcStride;
    if (depth == 16 || (depth == 32 && h.biCompression == BI_BITFIELDS)) {
      for (int x = 0; x < h.biWidth; ++x) {
        uint32_t v = depth == 16 ? (uint32_t)(sr[2 * x] | sr[2 * x + 1] << 8)
                                 : (uint32_t)(sr[4 * x] | sr[4 * x + 1] << 8 | sr[4 * x + 2] << 16 | sr[4 * x + 3] << 24);
        b->set(x, y, (uint32_t)(channel(v, masks[0]) << 16 | channel(v, masks[1]) << 8 | channel(v, masks[2])));
      }
    } else {
      // The depths are equal here, so whole rows can be copied without looking at pixels.
      std::memcpy(b->row(y), sr, std::min(srcStride, (size_t)b->stride));
    }
  }
  return b;
}

// Packs part of a bitmap as a DIB at its own depth (16-bit as 24-bit);
// nothing for a size no bitmap may have.
std::vector<uint8_t> packDib(const Bitmap& bmp, int xs, int ys, int w, int h) {
  int depth = bmp.bpp == 16 ? 24 : bmp.bpp;
  // Always writes a full table, so the pixel bits start at an offset that follows from the depth
  // alone.
  size_t ncol = depth <= 8 ? ((size_t)1 << depth) : 0;
  if (!bitmapSizeOk(w, h)) return {};
  const int stride = (int)(((int64_t)w * depth + 31) / 32 * 4);
  std::vector<uint8_t> out(sizeof(BITMAPINFOHEADER) + ncol * 4 + (size_t)stride * h, 0);
  BITMAPINFOHEADER bih{};
  bih.biSize = sizeof(bih);
  bih.biWidth = w;
  bih.biHeight = h;
  bih.biPlanes = 1;
  bih.biBitCount = (WORD)depth;
  bih.biSizeImage = (DWORD)((size_t)stride * h);
  bih.biClrUsed = (DWORD)ncol;
  std::memcpy(out.data(), &bih, sizeof(bih));
  for (size_t i = 0; i < ncol; ++i) {
    RGBQUAD q = i < bmp.table.size() ? bmp.table[i] : RGBQUAD{0, 0, 0, 0};
    std::memcpy(out.data() + sizeof(bih) + 4 * i, &q, 4);
  }
  uint8_t* bits = out.data() + sizeof(bih) + ncol * 4;
  // A temporary view over the output buffer: it owns no storage and only lends its set method to
  // pack the pixels. Its stride and bottomUp must agree with the header written above.
  Bitmap tmp;
  tmp.bpp = depth;
  tmp.width = w;
  tmp.height = h;
  tmp.stride = stride;
  tmp.bottomUp = true;
  tmp.bits = bits;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      int sx = xs + x, sy = ys + y;
      uint32_t v = 0;
      // The requested area may reach outside the source. Those pixels keep value 0, which is table
      // entry 0 or black.
      if (sx >= 0 && sy >= 0 && sx < bmp.width && sy < bmp.height) {
        v = bmp.get(sx, sy);
        // 16-bit pixels go through colorOf, and the COLORREF is then turned round into the
        // red-high order that set expects at 24 bits.
        if (bmp.bpp == 16) v = bmp.colorOf(v), v = (GetRValue(v) << 16) | (GetGValue(v) << 8) | GetBValue(v);
      }
      tmp.set(x, y, v);
    }
  return out;
}

}  // namespace gdi

using namespace gdi;

// ------------------------------------------------------------ creation API
HGDIOBJ GetStockObject(int index) {
  GDI_LOCK_BATCHING;
  return handleOf<HGDIOBJ>(stockObject(index));
}

HPEN CreatePen(int style, int width, COLORREF color) {
  GDI_LOCK_BATCHING;
  // Styles past PS_ALTERNATE have no pen here and are refused before anything is registered.
  if ((style & PS_STYLE_MASK) > PS_ALTERNATE) return nullptr;
  auto p = make<Pen>();
  p->style = (DWORD)style;
  p->width = width < 0 ? 0 : width;
  p->color = color;
  // Wide pens of the plain kind draw solid.
  if (p->width > 1 && (style & PS_STYLE_MASK) >= PS_DASH && (style & PS_STYLE_MASK) <= PS_DASHDOTDOT)
    p->style = (p->style & ~PS_STYLE_MASK) | PS_SOLID;
  return (HPEN)registerObject(p);
}

HPEN CreatePenIndirect(const LOGPEN* lp) {
  return lp ? CreatePen((int)lp->lopnStyle, lp->lopnWidth.x, lp->lopnColor) : nullptr;
}

HPEN ExtCreatePen(DWORD style, DWORD width, const LOGBRUSH* lb, DWORD, const DWORD*) {
  GDI_LOCK_BATCHING;
  if (!lb) return nullptr;
  auto p = make<Pen>();
  p->style = style;
  // Only geometric pens keep their width; cosmetic ones are stored with 0.
  p->width = (style & PS_TYPE_MASK) == PS_GEOMETRIC ? (int)width : 0;
  p->color = lb->lbStyle == BS_NULL ? 0 : lb->lbColor;
  // A null brush means the pen draws nothing, so its line style is replaced by PS_NULL while the
  // other style bits stay.
  if (lb->lbStyle == BS_NULL) p->style = (style & ~PS_STYLE_MASK) | PS_NULL;
  // Makes GetObjectType report an extended pen and GetObjectA fill an EXTLOGPEN instead of a
  // LOGPEN.
  p->ext = true;
  return (HPEN)registerObject(p);
}

HBRUSH CreateSolidBrush(COLORREF color) {
  GDI_LOCK_BATCHING;
  auto b = make<Brush>();
  b->color = color;
  return (HBRUSH)registerObject(b);
}

HBRUSH CreateHatchBrush(int hatch, COLORREF color) {
  GDI_LOCK;
  if (hatch < HS_HORIZONTAL || hatch > HS_DIAGCROSS) return nullptr;
  auto b = make<Brush>();
  b->style = BS_HATCHED;
  b->hatch = hatch;
  b->color = color;
  return (HBRUSH)registerObject(b);
}

HBRUSH CreatePatternBrush(HBITMAP bmp) {
  GDI_LOCK;
  auto src = lookupAs<Bitmap>(bmp, Kind::Bitmap);
  if (!src) return nullptr;
  auto b = make<Brush>();
  b->style = BS_PATTERN;
  auto copy = std::make_shared<Bitmap>(*src);  // the brush keeps its own copy
  // The copied pointer still refers to the source's storage, which may be freed while the brush
  // lives on.
  copy->bits = copy->storage.data();
  // The copy inherits the source's count, although it is not itself selected anywhere.
  copy->selectedCount = 0;
  b->pattern = copy;
  return (HBRUSH)registerObject(b);
}

HBRUSH CreateDIBPatternBrushPt(const void* packed, UINT usage) {
  GDI_LOCK;
  auto bmi = static_cast<const BITMAPINFO*>(packed);
  if (!bmi) return nullptr;
  // In a packed DIB the pixels directly follow the colour table. For a 40-byte header at 1 bit
  // with RGB colours they start at 40 + 2 * 4 = 48.
  const uint8_t* bits = reinterpret_cast<const uint8_t*>(bmi) + bmi->bmiHeader.biSize +
                        dibColorCount(bmi->bmiHeader) * (usage == DIB_PAL_COLORS ? 2 : 4);
  auto bmp = bitmapFromDib(bmi, bits, usage, nullptr);
  if (!bmp) return nullptr;
  auto b = make<Brush>();
  b->style = BS_DIBPATTERN;
  b->pattern = bmp;
  return (HBRUSH)registerObject(b);
}

HBRUSH CreateBrushIndirect(const LOGBRUSH* lb) {
  if (!lb) return nullptr;
  // The meaning of lbHatch depends on the style: a hatch number, a bitmap handle or a pointer to a
  // packed DIB. In the last case lbColor carries the colour usage, not a colour.
  switch (lb->lbStyle) {
    case BS_SOLID: return CreateSolidBrush(lb->lbColor);
    case BS_HATCHED: return CreateHatchBrush((int)lb->lbHatch, lb->lbColor);
    case BS_NULL: {
      GDI_LOCK;
      auto b = make<Brush>();
      b->style = BS_NULL;
      return (HBRUSH)registerObject(b);
    }
    case BS_PATTERN: return CreatePatternBrush(reinterpret_cast<HBITMAP>(lb->lbHatch));
    case BS_DIBPATTERNPT: return CreateDIBPatternBrushPt(reinterpret_cast<const void*>(lb->lbHatch), lb->lbColor);
    default: return nullptr;
  }
}

HFONT CreateFontIndirectA(const LOGFONTA* lf) {
  GDI_LOCK;
  if (!lf) return nullptr;
  auto f = make<Font>();
  f->lf = *lf;
  // The caller's name may fill the whole array without a terminator, and GetObjectW later reads it
  // as a terminated string.
  f->lf.lfFaceName[LF_FACESIZE - 1] = 0;
  return (HFONT)registerObject(f);
}

HFONT CreateFontIndirectW(const LOGFONTW* lf) {
  if (!lf) return nullptr;
  LOGFONTA a;
  // Both structures have the same layout up to the face name, so one copy covers all the numeric
  // fields.
  std::memcpy(&a, lf, offsetof(LOGFONTA, lfFaceName));
  std::u16string face;
  // Stops at the array's end too, as the name need not be terminated.
  for (int i = 0; i < LF_FACESIZE && lf->lfFaceName[i]; ++i) face += lf->lfFaceName[i];
  std::string u = toUtf8(fromUtf16(face.data(), (int)face.size()));
  // The structure was not initialised, and strncpy adds no terminator when the name is cut at the
  // limit.
  std::memset(a.lfFaceName, 0, sizeof a.lfFaceName);
  std::strncpy(a.lfFaceName, u.c_str(), LF_FACESIZE - 1);
  return CreateFontIndirectA(&a);
}

HFONT CreateFontA(int height, int width, int esc, int orient, int weight, DWORD italic, DWORD underline,
                  DWORD strike, DWORD charSet, DWORD outPrec, DWORD clipPrec, DWORD quality, DWORD pitch,
                  LPCSTR face) {
  // Zeroing first leaves an empty name when face is null and a terminator after a name cut to fit.
  LOGFONTA lf{};
  lf.lfHeight = height, lf.lfWidth = width, lf.lfEscapement = esc, lf.lfOrientation = orient;
  lf.lfWeight = weight, lf.lfItalic = (BYTE)italic, lf.lfUnderline = (BYTE)underline;
  lf.lfStrikeOut = (BYTE)strike, lf.lfCharSet = (BYTE)charSet, lf.lfOutPrecision = (BYTE)outPrec;
  lf.lfClipPrecision = (BYTE)clipPrec, lf.lfQuality = (BYTE)quality, lf.lfPitchAndFamily = (BYTE)pitch;
  if (face) std::strncpy(lf.lfFaceName, face, LF_FACESIZE - 1);
  return CreateFontIndirectA(&lf);
}

HFONT CreateFontW(int height, int width, int esc, int orient, int weight, DWORD italic, DWORD underline,
                  DWORD strike, DWORD charSet, DWORD outPrec, DWORD clipPrec, DWORD quality, DWORD pitch,
                  LPCWSTR face) {
  std::string u;
  if (face) {
    std::u16string f;
    while (*face) f += *face++;
    u = toUtf8(fromUtf16(f.data(), (int)f.size()));
  }
  return CreateFontA(height, width, esc, orient, weight, italic, underline, strike, charSet, outPrec, clipPrec,
                     quality, pitch, u.c_str());
}

HPALETTE CreatePalette(const LOGPALETTE* lp) {
  GDI_LOCK;
  // Empty palettes are refused, so for any palette made here nearest returns the index of a real
  // entry.
  if (!lp || lp->palVersion != 0x300 || lp->palNumEntries == 0) return nullptr;
  auto p = make<Palette>();
  p->entries.assign(lp->palPalEntry, lp->palPalEntry + lp->palNumEntries);
  return (HPALETTE)registerObject(p);
}

UINT GetPaletteEntries(HPALETTE h, UINT start, UINT count, LPPALETTEENTRY out) {
  GDI_LOCK;
  auto p = lookupAs<Palette>(h, Kind::Palette);
  if (!p) return 0;
  // Without an output buffer the answer is the palette's total size, whatever start and count say.
  if (!out) return (UINT)p->entries.size();
  UINT n = 0;
  // Stops at the end of the palette, so the result can be smaller than count. With 20 entries,
  // start 18 and count 5 return 2.
  for (; n < count && start + n < p->entries.size(); ++n) out[n] = p->entries[start + n];
  return n;
}

UINT SetPaletteEntries(HPALETTE h, UINT start, UINT count, const PALETTEENTRY* in) {
  GDI_LOCK;
  auto p = lookupAs<Palette>(h, Kind::Palette);
  // Stock palettes are shared by all callers and also supply default colour tables, so they cannot
  // be changed.
  if (!p || !in || p->stock) return 0;
  UINT n = 0;
  for (; n < count && start + n < p->entries.size(); ++n) p->entries[start + n] = in[n];
  return n;
}

UINT GetNearestPaletteIndex(HPALETTE h, COLORREF c) {
  GDI_LOCK;
  auto p = lookupAs<Palette>(h, Kind::Palette);
  return p ? p->nearest(c) : CLR_INVALID;
}

// ------------------------------------------------------------ bitmaps API
HBITMAP CreateBitmap(int w, int h, UINT planes, UINT bitCount, const void* bits) {
  GDI_LOCK;
  // Rounds up to the next depth supported: 0 becomes 1, 5 becomes 8, 15 becomes 16, and anything
  // above 24 becomes 32.
  int depth = bitCount <= 1 ? 1 : bitCount <= 4 ? 4 : bitCount <= 8 ? 8 : bitCount <= 16 ? 16 : bitCount <= 24 ? 24 : 32;
  // Zero sizes skip the size check, which would refuse them, because the next line answers them
  // with the stock bitmap.
  if (w < 0 || h < 0 || planes != 1 || (w && h && !bitmapSizeOk(w, h, depth))) return nullptr;
  if (w == 0 || h == 0) return (HBITMAP)stockBitmap()->handle;
  auto b = make<Bitmap>();
  b->allocate(w, h, depth, false, false);
  // At 8 bits only the first 20 table entries get colours and the rest stay black; at 4 bits the
  // first 16 palette entries are used. The 1-bit table was already set by allocate.
  if (depth > 1 && depth <= 8) {
    auto pal = std::static_pointer_cast<Palette>(stockObject(DEFAULT_PALETTE));
    b->table.resize((size_t)1 << depth, RGBQUAD{0, 0, 0, 0});
    for (size_t i = 0; i < b->table.size() && i < pal->entries.size(); ++i)
      b->table[i] = {pal->entries[i].peBlue, pal->entries[i].peGreen, pal->entries[i].peRed, 0};
  }
  // The caller's rows must be padded the way allocate pads them, to 16 bits below 24-bit depth and
  // to 32 bits from there on.
  if (bits) std::memcpy(b->bits, bits, (size_t)b->stride * h);
  return (HBITMAP)registerObject(b);
}

HBITMAP CreateBitmapIndirect(const BITMAP* bm) {
  return bm ? CreateBitmap(bm->bmWidth, bm->bmHeight, bm->bmPlanes, bm->bmBitsPixel, bm->bmBits) : nullptr;
}

HBITMAP CreateCompatibleBitmap(HDC hdc, int w, int h) {
  GDI_LOCK;
  auto dc = dcOf(hdc);
  if (!dc) return nullptr;
  // Only a memory DC has its bitmap consulted; for every other kind the result has 32 bits.
  auto t = dc->type == DcType::Memory ? dc->s.bitmap : nullptr;
  if (t && t->bpp == 1) return CreateBitmap(w, h, 1, 1, nullptr);
  if (t && t->dib && t->bpp <= 8) {
    HBITMAP r = CreateBitmap(w, h, 1, t->bpp, nullptr);
    auto b = lookupAs<Bitmap>(r, Kind::Bitmap);
    // A zero size returns the shared stock bitmap, whose table must not be overwritten.
    if (b && !b->stock) b->table = t->table;
    return r;
  }
  return CreateBitmap(w, h, 1, 32, nullptr);
}

HBITMAP CreateDIBSection(HDC hdc, const BITMAPINFO* bmi, UINT usage, void** bits, HANDLE, DWORD) {
  if (bits) *bits = nullptr;
  // The pixels are allocated without the lock, unless the colours come
  // from the DC's palette.
  std::shared_ptr<Bitmap> b;
  if (usage != DIB_PAL_COLORS) b = bitmapFromDib(bmi, nullptr, usage, nullptr);
  GDI_LOCK;
  if (usage == DIB_PAL_COLORS) {
    auto dc = hdc ? dcOf(hdc) : nullptr;
    b = bitmapFromDib(bmi, nullptr, usage, dc.get());
  }
  // A 16-bit DIB was widened to 32 bits on reading, so its pixels would not have the layout the
  // caller asked for. The header is only read when b exists, which also means bmi is not null.
  if (!b || bmi->bmiHeader.biBitCount == 16) return nullptr;
  // The bitmap was built top-down. Turning it over now moves no pixels, since they are all still
  // zero.
  b->bottomUp = bmi->bmiHeader.biHeight > 0;
  // The caller gets the live pixels, owned by the bitmap, so the pointer is good only while the
  // bitmap exists.
  if (bits) *bits = b->bits;
  return (HBITMAP)registerObject(b);
}

HBITMAP CreateDIBitmap(HDC hdc, const BITMAPINFOHEADER* bih, DWORD init, const void* bits, const BITMAPINFO* bmi,
                       UINT usage) {
  GDI_LOCK;
  if (!bih) return nullptr;
  // The sign of biHeight only tells the row order, so the bitmap is made with its absolute value.
  HBITMAP h = CreateCompatibleBitmap(hdc, bih->biWidth, bih->biHeight < 0 ? -bih->biHeight : bih->biHeight);
  if (h && (init & CBM_INIT) && bits && bmi)
    SetDIBits(hdc, h, 0, (UINT)std::abs((int)bmi->bmiHeader.biHeight), bits, bmi, usage);
  return h;
}

LONG GetBitmapBits(HBITMAP h, LONG cb, LPVOID out) {
  GDI_LOCK;
  auto b = lookupAs<Bitmap>(h, Kind::Bitmap);
  if (!b || cb < 0) return 0;
  // Drawing that was put off must reach the pixels before they are read.
  drawDeferredOf(b.get());
  LONG total = (LONG)((size_t)b->stride * b->height);
  if (!out) return total;
  LONG n = std::min(cb, total);
  for (int y = 0, done = 0; y < b->height && done < n; ++y) {
    // The last row may be cut short: with 4-byte rows and 10 bytes wanted, the copies are 4, 4 and
    // 2. Row padding counts as data.
    int k = std::min<int>(b->stride, n - done);
    std::memcpy(static_cast<uint8_t*>(out) + done, b->row(y), k);
    done += k;
  }
  return n;
}

LONG SetBitmapBits(HBITMAP h, DWORD cb, const void* in) {
  GDI_LOCK;
  auto b = lookupAs<Bitmap>(h, Kind::Bitmap);
  if (!b || !in || b->stock) return 0;
  // Drawing that was put off has to land first, or it would later cover the new pixels.
  drawDeferredOf(b.get());
  LONG total = (LONG)((size_t)b->stride * b->height);
  LONG n = std::min<LONG>((LONG)cb, total);
  for (int y = 0, done = 0; y < b->height && done < n; ++y) {
    int k = std::min<int>(b->stride, n - done);
    std::memcpy(b->row(y), static_cast<const uint8_t*>(in) + done, k);
    done += k;
  }
  return n;
}

BOOL GetBitmapDimensionEx(HBITMAP h, LPSIZE size) {
  GDI_LOCK;
  auto b = lookupAs<Bitmap>(h, Kind::Bitmap);
  if (!b || !size) return FALSE;
  *size = b->dimension;
  return TRUE;
}

int GetDIBits(HDC hdc, HBITMAP h, UINT start, UINT lines, LPVOID bits, LPBITMAPINFO bmi, UINT usage) {
  GDI_LOCK;
  auto b = lookupAs<Bitmap>(h, Kind::Bitmap);
  if (!b || !bmi || bmi->bmiHeader.biSize < sizeof(BITMAPINFOHEADER)) return 0;
  drawDeferredOf(b.get());
  auto& hd = bmi->bmiHeader;
  // A zero bit count is a query: only the header is filled in, and neither the colour table nor
  // the pixels are touched.
  if (hd.biBitCount == 0) {
    // Fill in the header of the bitmap as it is.
    hd.biWidth = b->width;
    // Only a top-down DIB reports a negative height.
    hd.biHeight = b->bottomUp || !b->dib ? b->height : -b->height;
    hd.biPlanes = 1;
    hd.biBitCount = (WORD)b->bpp;
    hd.biCompression = BI_RGB;
    hd.biSizeImage = (DWORD)(((b->width * b->bpp + 31) / 32) * 4 * b->height);
    hd.biClrUsed = 0;
    return b->height;
  }
  int depth = hd.biBitCount;
  if (depth != 1 && depth != 4 && depth != 8 && depth != 16 && depth != 24 && depth != 32) return 0;
  if (hd.biWidth <= 0) hd.biWidth = b->width;
  // Rows are sized from the bitmap's width, not from the header's, so the caller's buffer has to
  // allow for the whole width.
  int stride = ((b->width * depth + 31) / 32) * 4;
  hd.biSizeImage = (DWORD)(stride * b->height);
  RGBQUAD* colors = reinterpret_cast<RGBQUAD*>(reinterpret_cast<uint8_t*>(bmi) + hd.biSize);
  Bitmap out;
  out.bpp = depth;
  out.width = b->width;
  if (depth <= 8) {
    size_t n = (size_t)1 << depth;
    // At equal depth the bitmap's own table is passed on, which lets the pixel loop copy indexes
    // unchanged.
    if (b->bpp == depth)
      out.table = b->table;
    else if (depth == 1)
      out.table = {{0, 0, 0, 0}, {255, 255, 255, 0}};
    else {
      auto pal = std::static_pointer_cast<Palette>(stockObject(DEFAULT_PALETTE));
      for (size_t i = 0; i < n; ++i) {
        // 4 bits: the 16 VGA colours; 8 bits: a colour cube.
        if (depth == 4)
          out.table.push_back({pal->entries[i < 8 ? i : i + 4].peBlue, pal->entries[i < 8 ? i : i + 4].peGreen,
                               pal->entries[i < 8 ? i : i + 4].peRed, 0});
        else
          out.table.push_back({(BYTE)((i >> 6) * 85), (BYTE)(((i >> 3) & 7) * 36), (BYTE)((i & 7) * 36), 0});
      }
    }
    out.table.resize(n, RGBQUAD{0, 0, 0, 0});
    // Other usages leave the caller's table alone, though the pixels are still matched against the
    // colours chosen here.
    if (usage == DIB_RGB_COLORS) std::copy(out.table.begin(), out.table.end(), colors);
    hd.biClrUsed = 0;
  }
  // With no buffer the call only completes the header and table and reports how many lines there
  // are.
  if (!bits) return b->height;
  out.height = b->height;
  out.stride = stride;
  out.bottomUp = hd.biHeight > 0;
  out.bits = static_cast<uint8_t*>(bits);
  int copied = 0;
  for (UINT i = 0; i < lines; ++i) {
    // Scan line `start + i` counts from the bottom for bottom-up output.
    int y = out.bottomUp ? b->height - 1 - (int)(start + i) : (int)(start + i);
    // Lines outside the bitmap are not counted, and their place in the buffer is left as it was.
    if (y < 0 || y >= b->height) continue;
    uint8_t* dst = static_cast<uint8_t*>(bits) + (size_t)i * stride;
    // A one-row view of the output, so that set can be used with y = 0 whatever the direction of
    // the rows.
    Bitmap line = out;
    line.height = 1;
    line.bottomUp = false;
    line.bits = dst;
    for (int x = 0; x < b->width; ++x) {
      uint32_t v = b->get(x, y);
      // Indexes can be kept only when the depths match. Otherwise the pixel goes through its
      // colour, and nativeOf picks the nearest entry of the output table for shallow formats.
      if (b->bpp != depth || depth > 8) {
        COLORREF c = b->colorOf(v);
        if (depth == 32 || depth == 24)
          v = (GetRValue(c) << 16) | (GetGValue(c) << 8) | GetBValue(c);
        else
          v = line.nativeOf(c);
      }
      line.set(x, 0, v);
    }
    ++copied;
  }
  return copied;
}

int SetDIBits(HDC hdc, HBITMAP h, UINT start, UINT lines, const void* bits, const BITMAPINFO* bmi, UINT usage) {
  GDI_LOCK;
  auto b = lookupAs<Bitmap>(h, Kind::Bitmap);
  auto dc = hdc ? dcOf(hdc) : nullptr;
  if (!b || !bits || !bmi || b->stock) return 0;
  drawDeferredOf(b.get());
  auto src = bitmapFromDib(bmi, bits, usage, dc.get());
  if (!src) return 0;
  int copied = 0;
  bool bottom = bmi->bmiHeader.biHeight > 0;
  for (UINT i = 0; i < lines; ++i) {
    int srcY = bottom ? src->height - 1 - (int)i : (int)i;
    int y = bottom ? b->height - 1 - (int)(start + i) : (int)(start + i);
    if (srcY < 0 || srcY >= src->height || y < 0 || y >= b->height) continue;
    for (int x = 0; x < b->width && x < src->width; ++x) {
      uint32_t v = src->get(x, srcY);
      // Raw values are copied only if depth and colour table both match, since the same index
      // could otherwise mean another colour. All else is converted by way of COLORREF.
      b->set(x, y, (src->bpp == b->bpp && src->table == b->table) ? v : b->nativeOf(src->colorOf(v)));
    }
    ++copied;
  }
  return copied;
}

UINT GetDIBColorTable(HDC hdc, UINT start, UINT count, RGBQUAD* colors) {
  GDI_LOCK;
  auto dc = dcOf(hdc);
  // A colour table exists only for bitmaps of 8 bits or less, and it is reached through the memory
  // DC they are selected into.
  if (!dc || !colors || dc->type != DcType::Memory || !dc->s.bitmap || dc->s.bitmap->bpp > 8) return 0;
  auto& t = dc->s.bitmap->table;
  UINT n = 0;
  for (; n < count && start + n < t.size(); ++n) colors[n] = t[start + n];
  return n;
}

UINT SetDIBColorTable(HDC hdc, UINT start, UINT count, const RGBQUAD* colors) {
  GDI_LOCK;
  auto dc = dcOf(hdc);
  if (!dc || !colors || dc->type != DcType::Memory || !dc->s.bitmap || !dc->s.bitmap->dib || dc->s.bitmap->bpp > 8)
    return 0;
  // Pixels store indexes, so changing an entry recolours every pixel that uses it without
  // rewriting the bits. The table keeps its size, and entries past the end are ignored.
  auto& t = dc->s.bitmap->table;
  UINT n = 0;
  for (; n < count && start + n < t.size(); ++n) t[start + n] = colors[n];
  return n;
}

// ------------------------------------------------------------ generic API
DWORD GetObjectType(HGDIOBJ h) {
  GDI_LOCK;
  auto o = lookup(h);
  if (!o) return 0;
  switch (o->kind) {
    case Kind::Pen: return static_cast<Pen*>(o.get())->ext ? OBJ_EXTPEN : OBJ_PEN;
    case Kind::Brush: return OBJ_BRUSH;
    case Kind::Font: return OBJ_FONT;
    case Kind::Bitmap: return OBJ_BITMAP;
    case Kind::Region: return OBJ_REGION;
    case Kind::Palette: return OBJ_PAL;
    case Kind::MetaFile: return OBJ_METAFILE;
    case Kind::EnhMetaFile: return OBJ_ENHMETAFILE;
    case Kind::DC: {
      auto t = static_cast<DC*>(o.get())->type;
      return t == DcType::Memory ? OBJ_MEMDC : t == DcType::Meta ? OBJ_METADC : t == DcType::EnhMeta ? OBJ_ENHMETADC : OBJ_DC;
    }
  }
  return 0;
}

int GetObjectA(HGDIOBJ h, int cb, LPVOID out) {
  GDI_LOCK;
  auto o = lookup(h);
  if (!o) return 0;
  // A bitmap's bits are read through the pointer it gives.
  if (o->kind == Kind::Bitmap) drawDeferredOf(static_cast<const Bitmap*>(o.get()));
  // Without a buffer the full size is returned, so callers can ask first and allocate after.
  // Otherwise the structure is cut to cb bytes, and a cb of zero or less copies nothing.
  auto give = [&](const void* data, int size) {
    if (!out) return size;
    int n = std::min(cb, size);
    if (n <= 0) return 0;
    std::memcpy(out, data, n);
    return n;
  };
  switch (o->kind) {
    case Kind::Pen: {
      auto p = static_cast<Pen*>(o.get());
      if (p->ext) {
        EXTLOGPEN e{};
        e.elpPenStyle = p->style, e.elpWidth = (DWORD)p->width, e.elpBrushStyle = BS_SOLID, e.elpColor = p->color;
        // The size ends before the dash entries, because the pen stores none.
        return give(&e, (int)offsetof(EXTLOGPEN, elpStyleEntry));
      }
      LOGPEN lp{p->style, {p->width, 0}, p->color};
      return give(&lp, sizeof lp);
    }
    case Kind::Brush: {
      auto b = static_cast<Brush*>(o.get());
      LOGBRUSH lb{b->style, b->color, (ULONG_PTR)b->hatch};
      return give(&lb, sizeof lb);
    }
    case Kind::Font: return give(&static_cast<Font*>(o.get())->lf, sizeof(LOGFONTA));
    case Kind::Palette: {
      // For a palette only the number of entries is given; the colours come from
      // GetPaletteEntries.
      WORD n = (WORD)static_cast<Palette*>(o.get())->entries.size();
      return give(&n, sizeof n);
    }
    case Kind::Bitmap: {
      auto b = static_cast<Bitmap*>(o.get());
      // A DIB gives the longer structure only when the buffer has room for it. A smaller buffer,
      // or a size query without one, is answered with a plain BITMAP.
      if (b->dib && cb >= (int)sizeof(DIBSECTION) && out) {
        DIBSECTION ds{};
        ds.dsBm = {0, b->width, b->height, b->stride, 1, (WORD)b->bpp, b->bits};
        ds.dsBmih.biSize = sizeof(BITMAPINFOHEADER);
        ds.dsBmih.biWidth = b->width;
        ds.dsBmih.biHeight = b->bottomUp ? b->height : -b->height;
        ds.dsBmih.biPlanes = 1;
        ds.dsBmih.biBitCount = (WORD)b->bpp;
        ds.dsBmih.biSizeImage = (DWORD)(b->stride * b->height);
        ds.dsBmih.biClrUsed = b->bpp <= 8 ? (DWORD)b->table.size() : 0;
        return give(&ds, sizeof ds);
      }
      // Only DIBs expose their pixel pointer; device-dependent bitmaps report null.
      BITMAP bm{0, b->width, b->height, b->stride, 1, (WORD)b->bpp, b->dib ? b->bits : nullptr};
      return give(&bm, sizeof bm);
    }
    default: return 0;
  }
}

int GetObjectW(HGDIOBJ h, int cb, LPVOID out) {
  GDI_LOCK;
  auto f = lookupAs<Font>(h, Kind::Font);
  // Only fonts contain text, so every other kind has the same structure in both versions.
  if (!f) return GetObjectA(h, cb, out);
  LOGFONTW w{};
  std::memcpy(&w, &f->lf, offsetof(LOGFONTA, lfFaceName));
  auto u = fromUtf8(f->lf.lfFaceName, -1);
  int i = 0;
  for (char32_t c : u)
    if (i < LF_FACESIZE - 1 && c < 0x10000) w.lfFaceName[i++] = (char16_t)c;
  if (!out) return sizeof w;
  int n = std::min<int>(cb, sizeof w);
  std::memcpy(out, &w, n);
  return n;
}

BOOL UnrealizeObject(HGDIOBJ h) {
  GDI_LOCK;
  return lookup(h) != nullptr;
}

BOOL DeleteObject(HGDIOBJ h) {
  // The object goes (a bitmap's pixels are freed) after the lock is let go.
  std::shared_ptr<Object> o;
  // Has to stay below the declaration of o: locals are destroyed in reverse order, so the lock is
  // released before the last reference goes.
  GDI_LOCK_BATCHING;
  o = lookup(h);
  // Device contexts and metafiles are refused here, as is an unknown handle.
  if (!o || o->kind == Kind::DC || o->kind == Kind::MetaFile || o->kind == Kind::EnhMetaFile) return FALSE;
  // Strokes still waiting in the batch are drawn before any other kind of object goes; deleting a
  // pen or brush lets the batch continue.
  if (o->kind != Kind::Pen && o->kind != Kind::Brush) flushStrokeBatch();
  // Deleting a stock object reports success but changes nothing, so callers need not know that
  // CreateBitmap gave them the shared bitmap.
  if (o->stock) return TRUE;
  // Runs while the handle is still registered, and before the reference held by the table is
  // dropped.
  notifyObjectDeleted(o.get());
  // Device contexts that still hold the object keep it alive until they let
  // it go; the handle ends now.
  unregisterObject(h);
  return TRUE;
}
