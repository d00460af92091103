// Bitmap resources: PNG pictures registered by id (whole, or a part of a
// sheet), decoded through libpng and handed out as 32-bit DIB sections; and
// the image list that stores such pictures and draws them transparently.
#include <map>
#include <gdi/dibinfo.h>
#include <png.h>

#include <cstring>
#include <mutex>

#include "afxcmn.h"
#include "afxcursors.h"
#include "afxrescode.h"
#include "afximpl.h"

namespace {

// A decoded picture: straight RGBA rows.
struct Picture {
  int width = 0, height = 0;
  std::vector<uint8_t> rgba;
};

// Holds a pointer to the caller's PNG bytes, not a copy, and decoding waits until first use, so
// the bytes must stay valid while registered. A negative width means everything from x to the
// sheet's right edge.
struct Registration {
  const uint8_t* data;
  size_t size;
  int x, width;
};

// Read position over a PNG in memory. ReadPng keeps at no greater than size, so size - at cannot
// wrap below zero.
struct PngReader {
  const uint8_t* data;
  size_t size;
  size_t at = 0;
};

void ReadPng(png_structp png, png_bytep out, png_size_t n) {
  auto* r = static_cast<PngReader*>(png_get_io_ptr(png));
  // Compares against what is left rather than adding n to at, which could overflow. png_error does
  // not return: it jumps back to the decoder's setjmp, so the memcpy is never reached with too few
  // bytes.
  if (n > r->size - r->at) png_error(png, "truncated");
  memcpy(out, r->data + r->at, n);
  r->at += n;
}

// Decodes any PNG into RGBA; false for data that is not a whole PNG.
bool DecodePng(const uint8_t* data, size_t size, Picture& out) {
  // The size test must come first, because the signature check reads eight bytes.
  if (size < 8 || png_sig_cmp(data, 0, 8)) return false;
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  if (!png) return false;
  png_infop info = png_create_info_struct(png);
  PngReader reader{data, size};
  // The vectors are declared before setjmp so that an error jump out of libpng does not skip their
  // destructors; they are released on the ordinary return.
  std::vector<png_bytep> rows;
  Picture pic;
  bool ok = false;
  if (info && !setjmp(png_jmpbuf(png))) {
    png_set_read_fn(png, &reader, ReadPng);
    png_read_info(png, info);
    png_uint_32 w = png_get_image_width(png, info), h = png_get_image_height(png, info);
    if (w > 0 && h > 0 && w <= 65536 && h <= 65536) {
      // Together these reduce every colour type and depth to 8-bit RGBA, with 0xFF alpha added
      // where the PNG has none. The buffer below relies on exactly four bytes a pixel, and the
      // requests must precede png_read_update_info to take effect.
      png_set_expand(png);
      png_set_strip_16(png);
      png_set_gray_to_rgb(png);
      png_set_add_alpha(png, 0xFF, PNG_FILLER_AFTER);
      png_read_update_info(png, info);
      pic.width = (int)w;
      pic.height = (int)h;
      pic.rgba.resize((size_t)w * h * 4);
      rows.resize(h);
      for (png_uint_32 y = 0; y < h; ++y) rows[y] = pic.rgba.data() + (size_t)y * w * 4;
      png_read_image(png, rows.data());
      // Reached only when all rows were read; an error jump leaves ok false, and the caller's
      // Picture is then left untouched.
      ok = true;
    }
  }
  // Runs after success and after an error jump alike, so both paths free the libpng structures.
  png_destroy_read_struct(&png, info ? &info : nullptr, nullptr);
  if (ok) out = std::move(pic);
  return ok;
}

// A whole PNG as a packed device-independent bitmap, as a bitmap resource
// holds it: information header, colour table, bottom-up rows. Palette
// pictures keep their colours (4 bits a pixel up to 16 colours, else 8);
// others become 24-bit. Empty for data that is not a whole PNG.
std::vector<uint8_t> DecodePackedDib(const uint8_t* data, size_t size) {
  std::vector<uint8_t> dib;
  if (size < 8 || png_sig_cmp(data, 0, 8)) return dib;
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  if (!png) return dib;
  png_infop info = png_create_info_struct(png);
  PngReader reader{data, size};
  std::vector<uint8_t> pixels;
  std::vector<png_bytep> rows;
  std::vector<RGBQUAD> colours;
  png_uint_32 w = 0, h = 0;
  int channels = 0;
  bool ok = false;
  if (info && !setjmp(png_jmpbuf(png))) {
    png_set_read_fn(png, &reader, ReadPng);
    png_read_info(png, info);
    w = png_get_image_width(png, info);
    h = png_get_image_height(png, info);
    if (w > 0 && h > 0 && w <= 65536 && h <= 65536) {
      png_colorp plte = nullptr;
      int count = 0;
      if (png_get_color_type(png, info) == PNG_COLOR_TYPE_PALETTE && png_get_PLTE(png, info, &plte, &count) &&
          count > 0) {
        png_set_packing(png);  // one index a byte
        // RGBQUAD stores blue first. Only the colours are taken; palette transparency has no place
        // in this table.
        for (int i = 0; i < count && i < 256; ++i) colours.push_back({plte[i].blue, plte[i].green, plte[i].red, 0});
      } else {
        png_set_expand(png);
        png_set_strip_16(png);
        png_set_strip_alpha(png);
        png_set_gray_to_rgb(png);
      }
      png_read_update_info(png, info);
      channels = png_get_channels(png, info);
      pixels.resize((size_t)w * h * channels);
      rows.resize(h);
      for (png_uint_32 y = 0; y < h; ++y) rows[y] = pixels.data() + (size_t)y * w * channels;
      png_read_image(png, rows.data());
      // The copy loop below reads either one index byte or three RGB bytes a pixel, so any other
      // layout is rejected here.
      ok = channels == (colours.empty() ? 3 : 1);
    }
  }
  png_destroy_read_struct(&png, info ? &info : nullptr, nullptr);
  if (!ok) return dib;
  // No palette gives 24 bits, 16 colours give 4 and 17 give 8.
  int bits = colours.empty() ? 24 : colours.size() <= 16 ? 4 : 8;
  // DIB rows are padded to a multiple of four bytes. A 24-bit row 5 pixels wide needs 120 bits:
  // (120 + 31) / 32 * 4 = 16 bytes, one of them padding.
  size_t stride = ((size_t)w * bits + 31) / 32 * 4;
  BITMAPINFOHEADER head{};
  head.biSize = sizeof head;
  head.biWidth = (LONG)w;
  head.biHeight = (LONG)h;
  head.biPlanes = 1;
  head.biBitCount = (WORD)bits;
  head.biCompression = BI_RGB;
  head.biSizeImage = (DWORD)(stride * h);
  head.biClrUsed = (DWORD)colours.size();
  size_t tableSize = colours.size() * sizeof(RGBQUAD);
  // The zero fill matters: it clears the row padding, and the 4-bit case below ORs its nibbles
  // into these bytes.
  dib.assign(sizeof head + tableSize + stride * h, 0);
  memcpy(dib.data(), &head, sizeof head);
  if (tableSize) memcpy(dib.data() + sizeof head, colours.data(), tableSize);
  uint8_t* out = dib.data() + sizeof head + tableSize;
  for (png_uint_32 y = 0; y < h; ++y) {
    const uint8_t* src = pixels.data() + (size_t)y * w * channels;
    // Flips the picture, since a positive biHeight means the bottom row comes first. With h = 3,
    // source row 0 lands in stored row 2.
    uint8_t* row = out + (size_t)(h - 1 - y) * stride;
    for (png_uint_32 x = 0; x < w; ++x) {
      if (bits == 24) {
        row[x * 3] = src[x * 3 + 2];
        row[x * 3 + 1] = src[x * 3 + 1];
        row[x * 3 + 2] = src[x * 3];
      } else if (bits == 8) {
        row[x] = src[x];
      } else {
        // Two pixels share a byte, the left one in the high nibble: indices 3 and 10 become 0x3A.
        row[x / 2] |= (uint8_t)((src[x] & 0x0F) << (x % 2 ? 0 : 4));
      }
    }
  }
  return dib;
}

// The lock guards these maps and the cursor map as well. Nothing in here takes it, so callers hold
// it around every access.
struct Table {
  std::mutex lock;
  AfxModuleTable<std::vector<Registration>> bitmaps;
  // Bitmap resources as packed bitmaps, made on the first FindResource.
  AfxModuleTable<std::vector<uint8_t>> dibs;
  // Decoded pictures by their bytes; failed ones as null.
  std::map<std::pair<const uint8_t*, size_t>, std::shared_ptr<Picture>> decoded;

  // Keyed by the bytes' address and size rather than by id, so ids that name parts of one sheet
  // share a single decode. A failure is cached too and not tried again. The cache owns the result,
  // so use it only while holding the lock.
  const Picture* Sheet(const Registration& r) {
    auto key = std::make_pair(r.data, r.size);
    auto it = decoded.find(key);
    if (it == decoded.end()) {
      auto pic = std::make_shared<Picture>();
      if (!DecodePng(r.data, r.size, *pic)) pic.reset();
      it = decoded.emplace(key, pic).first;
    }
    return it->second.get();
  }
};

Table& Bitmaps() {
  static Table table;
  return table;
}

// Transparent pixels of a loaded bitmap carry the button-face grey, so that
// code that copies the bitmap without its alpha shows a plain background.
constexpr uint8_t kFace[3] = {192, 192, 192};

// Copies a vertical strip of the sheet into a new DIB section that the caller must delete. The
// caller guarantees that x0 + width stays within the sheet. Colours are not multiplied by alpha,
// and clear pixels keep alpha 0 beneath their grey.
HBITMAP MakeDib(const Picture& sheet, int x0, int width) {
  BITMAPINFO bmi = GdiTopDown32Info(width, sheet.height);
  void* bits = nullptr;
  HBITMAP bmp = ::CreateDIBSection(nullptr, &bmi, DIB_RGB_COLORS, &bits, nullptr, 0);
  if (!bmp || !bits) return bmp;
  auto* out = static_cast<uint8_t*>(bits);
  for (int y = 0; y < sheet.height; ++y)
    for (int x = 0; x < width; ++x) {
      // For a sheet 64 wide with x0 = 16, pixel x = 3 of row 2 is at (2 * 64 + 16 + 3) * 4 = byte
      // 588.
      const uint8_t* s = &sheet.rgba[((size_t)y * sheet.width + x0 + x) * 4];
      uint8_t* d = out + ((size_t)y * width + x) * 4;
      bool clear = s[3] == 0;
      d[0] = clear ? kFace[2] : s[2];
      d[1] = clear ? kFace[1] : s[1];
      d[2] = clear ? kFace[0] : s[0];
      d[3] = s[3];
    }
  return bmp;
}

}  // namespace

void AfxRegisterBitmap(UINT nID, const void* pngData, size_t size, int x, int width) {
  AfxRegisterBitmap(nullptr, nID, pngData, size, x, width);
}

// Appends instead of replacing, so one id can offer several pictures, for example in different
// heights, for AfxLoadBitmap to choose from. Nothing is decoded here; a bad PNG shows up only when
// it is loaded.
void AfxRegisterBitmap(HINSTANCE hModule, UINT nID, const void* pngData, size_t size, int x, int width) {
  if (!pngData || !size) return;
  Table& t = Bitmaps();
  std::lock_guard<std::mutex> guard(t.lock);
  t.bitmaps[{AfxResourceKey(hModule), nID}].push_back({static_cast<const uint8_t*>(pngData), size, x, width});
}

// The pictures of an unloaded library are gone with it.
void AfxForgetBitmaps(HINSTANCE key) {
  Table& t = Bitmaps();
  std::lock_guard<std::mutex> guard(t.lock);
  // The registrations supply the cache keys, so the decoded pictures must go before the
  // registrations do. A stale entry could otherwise be returned for different data later placed at
  // the same address.
  for (auto it = t.bitmaps.lower_bound({key, 0u}); it != t.bitmaps.end() && it->first.first == key; ++it)
    for (const Registration& r : it->second) t.decoded.erase({r.data, r.size});
  AfxForgetModule(t.bitmaps, key);
  AfxForgetModule(t.dibs, key);
}

// Returns a new bitmap that the caller owns, or null. The first picture that decodes is used
// unless a later one has exactly the height cy; nothing is scaled. With heights 16, 24 and 32, cy
// = 24 picks the second, while cy = 20 or 0 keeps the first.
HBITMAP AfxLoadBitmap(UINT nID, int cy) {
  Table& t = Bitmaps();
  std::lock_guard<std::mutex> guard(t.lock);
  const std::vector<Registration>* found = AfxFindInModules(t.bitmaps, nID);
  if (!found) return nullptr;
  const Registration* chosen = nullptr;
  const Picture* sheet = nullptr;
  for (const Registration& r : *found) {
    const Picture* p = t.Sheet(r);
    if (!p) continue;
    if (!chosen || (cy > 0 && p->height == cy && sheet->height != cy)) {
      chosen = &r;
      sheet = p;
    }
  }
  if (!chosen) return nullptr;
  int x = std::max(chosen->x, 0);
  // On a sheet 64 wide, x = 48 with width -1 gives the last 16 columns. A part that is empty or
  // runs past the right edge yields null.
  int width = chosen->width < 0 ? sheet->width - x : chosen->width;
  if (width <= 0 || x + width > sheet->width) return nullptr;
  return MakeDib(*sheet, x, width);
}

HBITMAP LoadBitmapA(HINSTANCE, LPCSTR name) {
  return IS_INTRESOURCE(name) ? AfxLoadBitmap((UINT)(ULONG_PTR)name) : nullptr;
}

// Only cy has an effect, as the preferred height; the requested width, the flags and the module
// are ignored.
HANDLE LoadImageA(HINSTANCE, LPCSTR name, UINT type, int, int cy, UINT) {
  if (type != IMAGE_BITMAP || !IS_INTRESOURCE(name)) return nullptr;
  return AfxLoadBitmap((UINT)(ULONG_PTR)name, cy);
}

// ---- bitmap resources as data ------------------------------------------------------

HRSRC FindResourceA(HMODULE, LPCSTR name, LPCSTR type) {
  if (!IS_INTRESOURCE(name) || type != RT_BITMAP) return nullptr;
  UINT id = (UINT)(ULONG_PTR)name;
  Table& t = Bitmaps();
  std::lock_guard<std::mutex> guard(t.lock);
  for (HINSTANCE key : AfxResourceSearchOrder()) {
    auto made = t.dibs.find({key, id});
    if (made == t.dibs.end()) {
      auto it = t.bitmaps.find({key, id});
      if (it == t.bitmaps.end() || it->second.empty()) continue;
      // The resource is the first picture registered under the id, whole.
      const Registration& r = it->second.front();
      made = t.dibs.emplace(std::make_pair(key, id), DecodePackedDib(r.data, r.size)).first;
    }
    // The first module that has the id decides. If its picture did not decode, the cached empty
    // bitmap gives null and later modules are not searched.
    return made->second.empty() ? nullptr : reinterpret_cast<HRSRC>(&made->second);
  }
  return nullptr;
}

HGLOBAL LoadResource(HMODULE, HRSRC resource) { return reinterpret_cast<HGLOBAL>(resource); }

LPVOID LockResource(HGLOBAL data) {
  return data ? static_cast<std::vector<uint8_t>*>(static_cast<void*>(data))->data() : nullptr;
}

DWORD SizeofResource(HMODULE, HRSRC resource) {
  return resource ? (DWORD) reinterpret_cast<std::vector<uint8_t>*>(resource)->size() : 0;
}

// For FreeResource zero means success. There is nothing to release, since the cache keeps the data
// for later callers.
BOOL FreeResource(HGLOBAL) { return FALSE; }

BOOL CBitmap::LoadBitmap(UINT nIDResource) { return Attach(AfxLoadBitmap(nIDResource)); }

BOOL CBitmap::LoadBitmap(LPCSTR lpszResourceName) { return Attach(::LoadBitmapA(nullptr, lpszResourceName)); }

// ---- image list ----------------------------------------------------------------------

struct CImageList::Images {
  // One RGBA picture per image, m_cx by m_cy.
  std::vector<std::vector<uint8_t>> pictures;
};

CImageList::CImageList() = default;

CImageList::~CImageList() { delete m_pImages; }

// Creates the storage on first use. Methods that only read test m_pImages instead, so a list never
// filled stays without storage.
CImageList::Images& CImageList::Store() {
  if (!m_pImages) m_pImages = new Images;
  return *m_pImages;
}

// Also restarts a list already in use: its pictures are dropped and the new cell size applies. The
// flags and the size hints are ignored.
BOOL CImageList::Create(int cx, int cy, UINT, int, int) {
  if (cx <= 0 || cy <= 0) return FALSE;
  m_cx = cx;
  m_cy = cy;
  m_nCount = 0;
  Store().pictures.clear();
  return TRUE;
}

// The cell height comes from the bitmap itself. Add copies the pixels, so the bitmap can be
// deleted whether or not adding succeeded.
BOOL CImageList::Create(UINT nBitmapID, int cx, int, COLORREF crMask) {
  HBITMAP bmp = AfxLoadBitmap(nBitmapID);
  if (!bmp) return FALSE;
  BITMAP bm{};
  ::GetObject(bmp, sizeof bm, &bm);
  BOOL ok = Create(cx, bm.bmHeight, 0, 0, 0) && Add(bmp, crMask) >= 0;
  ::DeleteObject(bmp);
  return ok;
}

// Cuts the bitmap into cells m_cx wide and returns the index of the first one added, or -1. The
// bitmap stays the caller's.
int CImageList::Add(HBITMAP hbmImage, COLORREF crMask) {
  if (!hbmImage || m_cx <= 0 || m_cy <= 0) return -1;
  // The bitmap's pixels as 32-bit top-down rows: a 32-bit DIB section's own
  // bytes with their alpha, any other bitmap through GetDIBits.
  DIBSECTION ds{};
  // The byte count tells the kinds apart: a DIB section fills the whole DIBSECTION, other bitmaps
  // only the leading BITMAP.
  int got = ::GetObject(hbmImage, sizeof ds, &ds);
  if (got < (int)sizeof(BITMAP) || ds.dsBm.bmWidth <= 0 || ds.dsBm.bmHeight <= 0) return -1;
  const int width = ds.dsBm.bmWidth, height = ds.dsBm.bmHeight;
  std::vector<uint8_t> px((size_t)width * height * 4);
  bool alpha = false;
  if (got >= (int)sizeof(DIBSECTION) && ds.dsBm.bmBitsPixel == 32 && ds.dsBm.bmBits) {
    ::GdiFlush();
    for (int y = 0; y < height; ++y) {
      // A positive biHeight means bottom-up storage, so with height 16 the top row is read from
      // stored row 15.
      int row = ds.dsBmih.biHeight > 0 ? height - 1 - y : y;
      memcpy(&px[(size_t)y * width * 4], static_cast<const uint8_t*>(ds.dsBm.bmBits) + (size_t)row * ds.dsBm.bmWidthBytes,
             (size_t)width * 4);
    }
    // Alpha that is the same everywhere (all clear or all opaque, as a
    // bitmap resource without transparency is) says nothing.
    bool clear = false, solid = false;
    for (size_t i = 3; i < px.size(); i += 4) {
      clear = clear || px[i] != 255;
      solid = solid || px[i] != 0;
    }
    // Needs one value other than 255 and one other than 0. All 0 or all 255 fails this and falls
    // back to the mask colour.
    alpha = clear && solid;
  } else {
    BITMAPINFO bmi = GdiTopDown32Info(width, height);
    if (::GetDIBits(nullptr, hbmImage, 0, height, px.data(), &bmi, DIB_RGB_COLORS) <= 0) return -1;
  }
  // Pictures with an alpha channel keep it; others are opaque but for the
  // mask colour.
  int first = m_nCount;
  // A bitmap 50 wide with 16-pixel cells gives 3 images and drops the last 2 columns. One narrower
  // than a cell still gives 1.
  int n = std::max(1, width / m_cx);
  for (int k = 0; k < n; ++k) {
    // Starts fully transparent, so any area the bitmap does not cover stays clear.
    std::vector<uint8_t> pic((size_t)m_cx * m_cy * 4, 0);
    for (int y = 0; y < std::min(m_cy, height); ++y)
      for (int x = 0; x < m_cx && k * m_cx + x < width; ++x) {
        const uint8_t* s = &px[((size_t)y * width + k * m_cx + x) * 4];
        uint8_t* d = &pic[((size_t)y * m_cx + x) * 4];
        d[0] = s[2];
        d[1] = s[1];
        d[2] = s[0];
        // The mask colour counts only when there is no usable alpha; CLR_NONE then makes every
        // copied pixel opaque.
        d[3] = alpha ? s[3] : (crMask != CLR_NONE && RGB(s[2], s[1], s[0]) == crMask ? 0 : 255);
      }
    Store().pictures.push_back(std::move(pic));
  }
  m_nCount = (int)Store().pictures.size();
  return first;
}

int CImageList::Add(HBITMAP hbmImage, HBITMAP) { return Add(hbmImage, CLR_NONE); }

namespace {
// Icons taken out of image lists: their RGBA pictures by handle. Icons are
// few and small; a handle stays readable for the life of the process.
struct IconPicture {
  int cx = 0, cy = 0;
  std::vector<uint8_t> rgba;
};
std::map<HICON, IconPicture>& Icons() {
  static std::map<HICON, IconPicture> icons;
  return icons;
}
}  // namespace

// The handle is just a number from a counter shared by all lists, meaningful only as a key into
// Icons(). The picture is copied, so it outlives changes to this list.
HICON CImageList::ExtractIcon(int nImage) {
  if (nImage < 0 || nImage >= m_nCount || !m_pImages) return nullptr;
  static uintptr_t next = 0x7100000;
  HICON h = reinterpret_cast<HICON>(next++);
  Icons()[h] = IconPicture{m_cx, m_cy, m_pImages->pictures[nImage]};
  return h;
}

// Scales to the cell size by nearest pixel: from 32 to 16 wide, column 5 reads column 10. An
// unknown handle still adds an image, a fully transparent one.
int CImageList::Add(HICON hIcon) {
  if (m_cx <= 0 || m_cy <= 0) return -1;
  std::vector<uint8_t> pic((size_t)m_cx * m_cy * 4, 0);
  auto it = Icons().find(hIcon);
  if (it != Icons().end() && it->second.cx > 0 && it->second.cy > 0) {
    const IconPicture& ic = it->second;
    for (int y = 0; y < m_cy; ++y)
      for (int x = 0; x < m_cx; ++x)
        memcpy(&pic[((size_t)y * m_cx + x) * 4], &ic.rgba[((size_t)(y * ic.cy / m_cy) * ic.cx + x * ic.cx / m_cx) * 4], 4);
  }
  Store().pictures.push_back(std::move(pic));
  return m_nCount++;
}

// Goes through a temporary icon to reuse the scaling above, then erases it so that the icon map
// does not grow.
int CImageList::Add(CImageList* pOther, int nImage) {
  if (!pOther || nImage < 0 || nImage >= pOther->m_nCount || m_cx <= 0 || m_cy <= 0) return -1;
  HICON icon = pOther->ExtractIcon(nImage);
  int n = Add(icon);
  Icons().erase(icon);
  return n;
}

// Passing -1 empties the list but keeps the cell size. Removing one image shifts every later index
// down by one.
BOOL CImageList::Remove(int n) {
  if (n == -1) {
    Store().pictures.clear();
    m_nCount = 0;
    return TRUE;
  }
  if (n < 0 || n >= m_nCount) return FALSE;
  Store().pictures.erase(Store().pictures.begin() + n);
  m_nCount = (int)Store().pictures.size();
  return TRUE;
}

// Zeroing the cell size makes every Add return -1 until Create is called again.
BOOL CImageList::DeleteImageList() {
  if (m_pImages) m_pImages->pictures.clear();
  m_nCount = 0;
  m_cx = m_cy = 0;
  return TRUE;
}

// Out-of-range requests give CLR_NONE and alpha 0. A transparent pixel inside the image still
// returns its stored colour, so check the alpha.
COLORREF CImageList::GetPixel(int nImage, int x, int y, BYTE* pAlpha) const {
  if (pAlpha) *pAlpha = 0;
  if (!m_pImages || nImage < 0 || nImage >= m_nCount || x < 0 || y < 0 || x >= m_cx || y >= m_cy) return CLR_NONE;
  const uint8_t* p = &m_pImages->pictures[nImage][((size_t)y * m_cx + x) * 4];
  if (pAlpha) *pAlpha = p[3];
  return RGB(p[0], p[1], p[2]);
}

BOOL CImageList::Draw(CDC* pDC, int nImage, POINT pt, UINT nStyle) {
  if (!pDC || !pDC->GetSafeHdc() || !m_pImages || nImage < 0 || nImage >= m_nCount) return FALSE;
  // Blends the picture over what the DC shows: the area is copied into a
  // DIB section, mixed there and copied back.
  BITMAPINFO bmi = GdiTopDown32Info(m_cx, m_cy);
  void* bits = nullptr;
  HBITMAP area = ::CreateDIBSection(nullptr, &bmi, DIB_RGB_COLORS, &bits, nullptr, 0);
  if (!area || !bits) return FALSE;
  HDC mem = ::CreateCompatibleDC(pDC->GetSafeHdc());
  HGDIOBJ old = ::SelectObject(mem, area);
  ::BitBlt(mem, 0, 0, m_cx, m_cy, pDC->GetSafeHdc(), pt.x, pt.y, SRCCOPY);
  ::GdiFlush();
  const std::vector<uint8_t>& pic = m_pImages->pictures[nImage];
  auto* d = static_cast<uint8_t*>(bits);
  bool grey = (nStyle & ILD_BLEND50) != 0;
  // One index serves both buffers because each holds m_cx * m_cy four-byte pixels; changing the
  // cell size through Create clears the pictures, which keeps this true.
  for (size_t i = 0; i < pic.size(); i += 4) {
    int a = pic[i + 3];
    if (!a) continue;
    int r = pic[i], g = pic[i + 1], b = pic[i + 2];
    if (grey) {
      // Disabled look: a light grey of the picture's brightness, half covering.
      int l = (r * 30 + g * 59 + b * 11) / 100;
      // Maps brightness 0..255 to 128..255, so black becomes mid grey and white stays white.
      // Opaque alpha 255 drops to 127.
      r = g = b = 128 + l / 2;
      a /= 2;
    }
    // The section stores blue first, the picture red first. Blue 200 at alpha 128 over 100 gives
    // (200 * 128 + 100 * 127) / 255 = 150.
    d[i + 0] = (uint8_t)((b * a + d[i + 0] * (255 - a)) / 255);
    d[i + 1] = (uint8_t)((g * a + d[i + 1] * (255 - a)) / 255);
    d[i + 2] = (uint8_t)((r * a + d[i + 2] * (255 - a)) / 255);
  }
  ::BitBlt(pDC->GetSafeHdc(), pt.x, pt.y, m_cx, m_cy, mem, 0, 0, SRCCOPY);
  ::SelectObject(mem, old);
  ::DeleteDC(mem);
  ::DeleteObject(area);
  return TRUE;
}

// ---- cursor resources ------------------------------------------------------------------

namespace {

struct CursorRegistration {
  Registration picture;
  POINT hotSpot;
  HCURSOR handle;
};

std::map<UINT, CursorRegistration>& Cursors() {
  static std::map<UINT, CursorRegistration> cursors;
  return cursors;
}

}  // namespace

void AfxRegisterCursor(UINT nID, const void* pngData, size_t size, int hotX, int hotY) {
  if (!pngData || !size) return;
  Table& t = Bitmaps();
  std::lock_guard<std::mutex> guard(t.lock);
  // The handle is the window system's handle of the resource id, so that a
  // cursor loaded twice is the same cursor.
  HCURSOR handle = ::LoadCursorA(AfxGetResourceHandle(), MAKEINTRESOURCE(nID));
  // Offset 0 and width -1 stand for the whole picture. Registering an id again replaces its entry.
  Cursors()[nID] = {{static_cast<const uint8_t*>(pngData), size, 0, -1}, {hotX, hotY}, handle};
}

HCURSOR AfxLoadCursor(UINT nID) {
  Table& t = Bitmaps();
  std::lock_guard<std::mutex> guard(t.lock);
  auto it = Cursors().find(nID);
  return it == Cursors().end() ? nullptr : it->second.handle;
}

HCURSOR CWinApp::LoadCursor(UINT nIDResource) const { return AfxLoadCursor(nIDResource); }

// Searches by handle, as the map is keyed by id. The hot spot is written only when the picture
// decodes, and the caller owns the returned bitmap.
HBITMAP AfxGetCursorPicture(HCURSOR cursor, POINT* hotSpot) {
  if (!cursor) return nullptr;
  Table& t = Bitmaps();
  std::lock_guard<std::mutex> guard(t.lock);
  for (const auto& [id, c] : Cursors()) {
    if (c.handle != cursor) continue;
    const Picture* p = t.Sheet(c.picture);
    if (!p) return nullptr;
    if (hotSpot) *hotSpot = c.hotSpot;
    return MakeDib(*p, 0, p->width);
  }
  return nullptr;
}
