// Image making through the hidden engine window, and the icon pictures that
// stand for files that get no image.
#include <sys/stat.h>

#include <cmath>
#include <cstring>
#include <vector>

#include <baseio.h>
#include <bitmapapi.h>
#include <viewcore/pangeom.h>

#include "dolv.h"
#include "icons.h"
#include "thumbctl.h"

namespace thumb {

namespace {

// All three bytes are equal, so the order of red and blue does not matter.
constexpr COLORREF kEngineBackground = 0xC0C0C0;

// Sets a value of the profile's [Options] for the life of the object and puts
// back exactly what was there (or nothing) however the scope is left.
class ProfileOverride {
 public:
  ProfileOverride(const std::string& file, const char* key, const char* value) : file_(file), key_(key) {
    if (file_.empty()) return;
    char old[64] = {};
    // A default no value can have tells a missing key from an empty one.
    GetPrivateProfileStringA("Options", key, "\x01", old, sizeof old, file_.c_str());
    // Remembers whether the key existed, because the destructor must remove a key that was
    // missing: a null value deletes it, while an empty string would leave it behind.
    had_ = std::strcmp(old, "\x01") != 0;
    old_ = old;
    WritePrivateProfileStringA("Options", key, value, file_.c_str());
  }
  ~ProfileOverride() {
    if (!file_.empty()) WritePrivateProfileStringA("Options", key_, had_ ? old_.c_str() : nullptr, file_.c_str());
  }

 private:
  std::string file_;
  const char* key_;
  bool had_ = false;
  std::string old_;
};

tagPAN_Rect ToRect(const CPanRange& r) {
  return {{r.low.x, r.low.y, r.low.z}, {r.high.x, r.high.y, r.high.z}};
}

}  // namespace

// RenderToDIB gets its target bitmap through this pointer. A replacement must return a bitmap that
// can be selected into a memory DC and freed with DeleteObject; null makes the rendering give up.
HBITMAP (*hooks::CreateImageBitmap)(HDC, int, int) = CreateCompatibleBitmap;

void CThumbCtl::EnsureEngine() {
  if (engine) return;
  auto* e = new CDOLVControl;
  PAN_CtlRect at{0, 0, 127, 127};
  HWND h = PAN_CreateControl(window, 125, &at, nullptr, nullptr);
  try {
    // Nothing owns the window or the wrapper yet, so both are released by hand before the error
    // goes on. The engine member is set only at the very end, so a failed call leaves it null and
    // the next one starts afresh.
    CheckEngineError();
  } catch (...) {
    if (h) ::DestroyWindow(h);
    delete e;
    throw;
  }
  if (!h || !e->Attach(h)) {
    if (h) {
      ::SendMessageA(h, PAN_CTLM_CLOSE, 0, 0);
      ::DestroyWindow(h);
    }
    delete e;
    ThrowDOLVException(24);
  }
  // The engine only draws into memory here; its own window stays out of sight.
  ::ShowWindow(h, SW_HIDE);
  engine = e;
}

void CThumbCtl::ReleaseEngine() {
  if (!engine) return;
  // Closing can take several calls: DestroyWindow answers FALSE until the engine reports that it
  // is closed. Errors only use up an attempt, and the caught pointer is not deleted because it
  // points to a static object.
  for (int i = 0; i < 10; ++i) {
    try {
      if (engine->DestroyWindow()) break;
    } catch (CDOLVException*) {
    }
  }
  // After ten attempts without success the window is destroyed without the engine's consent.
  if (engine->m_hWnd) {
    HWND h = engine->Detach();
    if (::IsWindow(h)) ::DestroyWindow(h);
  }
  delete engine;
  engine = nullptr;
}

HGLOBAL CThumbCtl::IconImageOf(uint32_t code) {
  if (!code) return nullptr;
  // All icons are made on first use. A picture that fails is entered with a null image, so the
  // list is no longer empty and is not built again. The returned handle stays in the list and is
  // shared by later calls, so callers must not free it.
  if (icons.empty()) {
    for (uint32_t id = kFirstIcon; id <= kLastIcon; ++id) {
      HBITMAP b = LoadIconBitmap(id);
      icons.push_back({id, b ? BitmapToDIB(b, nullptr) : nullptr});
      if (b) DeleteObject(b);
    }
  }
  for (const IconImage& i : icons)
    if (i.code == code) return i.image;
  return nullptr;
}

// Draws the given extents into a memory bitmap and returns them as a DIB that belongs to the
// caller, or null when no bitmap or DC can be had. Engine errors are thrown on after the GDI
// objects are freed.
HGLOBAL CThumbnail::RenderToDIB(int width, int height, CDOLVControl* engine, const tagPAN_Rect& extents) {
  HDC screen = GetDC(nullptr);
  HBITMAP bitmap = hooks::CreateImageBitmap(screen, width, height);
  HDC dc = CreateCompatibleDC(screen);
  ReleaseDC(nullptr, screen);
  if (!bitmap || !dc) {
    if (bitmap) DeleteObject(bitmap);
    if (dc) DeleteDC(dc);
    return nullptr;
  }
  HGDIOBJ old = SelectObject(dc, bitmap);
  HGLOBAL image = nullptr;
  HPALETTE palette = nullptr;
  try {
    PAN_CtlRenderOptions ro;
    std::memset(&ro, 0, sizeof ro);
    ro.hDC = dc;
    ro.Range = extents;
    ro.dwFlags = 1;
    ro.rcDest = {0, 0, width + 1, height + 1};
    engine->Request(PAN_CTLM_RENDERONTODC, 0, &ro);

    // Without a buffer the request gives the colour depth in its low word. Depth 4 means 16
    // entries, which a second request fills in; a depth outside 1 to 8 gets 256 computed ones.
    int depth = int(engine->Request(PAN_CTLM_GETPALETTE, 0, LPARAM(0)) & 0xFFFF);
    int entries = depth >= 1 && depth <= 8 ? 1 << depth : 256;
    std::vector<char> buffer(sizeof(LOGPALETTE) + size_t(entries) * sizeof(PALETTEENTRY));
    auto* lp = reinterpret_cast<LOGPALETTE*>(buffer.data());
    lp->palVersion = 0x300;
    lp->palNumEntries = WORD(entries);
    // In the computed palette, entry 83 has red (83 & 7) * 32 = 96, green (10 & 7) * 32 = 64 and
    // blue 1 * 64 = 64.
    if (depth >= 1 && depth <= 8) {
      engine->Request(PAN_CTLM_GETPALETTE, 0, lp);
    } else {
      // The colour cube: red varies fastest, then green, then blue.
      for (int i = 0; i < 256; ++i)
        lp->palPalEntry[i] = {BYTE((i & 7) * 32), BYTE(((i >> 3) & 7) * 32), BYTE((i >> 6) * 64), 0};
    }
    palette = CreatePalette(lp);
  } catch (...) {
    // Creating the palette is the last step of the try block, so there is none to free here.
    SelectObject(dc, old);
    DeleteObject(bitmap);
    DeleteDC(dc);
    throw;
  }
  SelectObject(dc, old);
  image = BitmapToDIB(bitmap, palette);
  if (palette) DeleteObject(palette);
  DeleteObject(bitmap);
  DeleteDC(dc);
  return image;
}

int CThumbnail::MakeImages(int width, int height, CDOLVControl* engine, CThumbCtl& ctl) {
  struct stat st {};
  if (!engine || stat(path.c_str(), &st) != 0 || S_ISDIR(st.st_mode)) return 0;
  // The longer side picks the slot bit: 48 by 60 gives 2, and anything over 64 gives 4.
  int bit = std::max(width, height) <= 32 ? 1 : std::max(width, height) <= 64 ? 2 : 4;
  // Bits already in the mask stay wanted, so when the file has changed the images of other sizes
  // are made again too.
  uint16_t wanted = uint16_t(mask | bit);
  uint32_t newDate = PackDateWord(st.st_mtime), newTime = PackTimeWord(st.st_mtime);
  // With date, time and size unchanged, an icon or the wanted image is enough to skip the engine.
  if (newDate == date && newTime == time && size == uint32_t(st.st_size) && (icon != 0 || (mask & bit))) return 1;
  date = newDate;
  time = newTime;
  // Help files get a fixed icon and are never passed to the engine.
  if (extension(path.c_str(), ".HLP") || extension(path.c_str(), ".hlp")) {
    icon = 518;
    return 0;
  }

  LRESULT type = engine->Request(PAN_CTLM_GETFILETYPE, 0, path.c_str());
  // The low word is the kind and the high word the format number: 0x00030005 is kind 5, format 3.
  int kind = int(type & 0xFFFF), format = int((type >> 16) & 0xFFFF);
  std::memset(&fileInfo, 0, sizeof fileInfo);
  COLORREF back = kEngineBackground;
  if (kind == PAN_KIND_RASTER) {
    engine->Request(PAN_CTLM_SETFGBGCOLOR, 1, &back);
    engine->Request(PAN_CTLM_SETFILE, 0xFFFF, path.c_str());
    engine->Request(PAN_CTLM_GETFILE, 0, &fileInfo);
    if (fileInfo.nColorDepth == 1) {
      try {
        engine->Request(PAN_CTLM_SETIMAGEEX, 0, LPARAM(0x42));
      } catch (const std::bad_alloc&) {
      }
    }
    engine->Request(PAN_CTLM_GETFILE, 0, &fileInfo);
  } else if (kind == PAN_KIND_VECTOR) {
    engine->Request(PAN_CTLM_SETFGBGCOLOR, 1, &back);
    {
      // Fonts stay off while the file opens and lays out.
      ProfileOverride fonts(ctl.ProfilePath(), "SHOWFONTS", "0");
      engine->Request(PAN_CTLM_SETFILE, 0xFFFF, path.c_str());
      engine->Request(PAN_CTLM_PAINT, 0, LPARAM(0));
    }
    DWORD caps = 0;
    engine->Request(PAN_CTLM_GETCAPS, 0, &caps);
    engine->Request(PAN_CTLM_SETCAPS, 0, LPARAM(caps | 0x81));
    engine->Request(PAN_CTLM_SETMBACTION, 2, LPARAM(0));
    engine->Request(PAN_CTLM_SETMBACTION, 2, LPARAM(1));
    ::SendMessageA(engine->m_hWnd, WM_RBUTTONDOWN, 0, 0);
    ::SendMessageA(engine->m_hWnd, WM_RBUTTONUP, 0, 0);
    engine->Request(PAN_CTLM_GETFILE, 0, &fileInfo);
  } else {
    static const uint32_t kKindIcons[] = {0, 0, 0, 507, 508, 509, 506};
    // The kind gives a general icon first; a match on the format name below replaces it with a
    // more specific one.
    if (kind >= 3 && kind <= 6) icon = kKindIcons[kind];
    PAN_CtlFileFmtList list{};
    engine->Request(PAN_CTLM_GETFILEFMTS, 0, &list);
    if (list.hFormats) {
      auto* f = static_cast<const PAN_CtlFileFmt*>(GlobalLock(list.hFormats));
      // The format number indexes the engine's list, so it is checked against the count first.
      if (f && kind != PAN_KIND_NONE && format < list.nFormats) {
        PanStrncpy(fileInfo.szDesc, f[format].szDesc, sizeof f[format].szDesc);
        if (uint32_t code = IconForFormat(kind, fileInfo.szDesc)) icon = code;
      }
      GlobalUnlock(list.hFormats);
      GlobalFree(list.hFormats);
    }
    return 0;
  }

  // The aspect of the document.
  tagPAN_Rect& c = fileInfo.Coords;
  // c refers to the stored fileInfo, so the correction is kept in the item. Coordinates that are
  // all zero become a square of 1 by 1.
  if (c.max.x == 0) c.max.x = 1;
  if (c.max.y == 0) c.max.y = 1;
  tagPAN_Rect extents = c;
  // For a 3D model the box of the page is taken through the view transform, so the shape of the
  // image follows the model as it is seen.
  if (kind == PAN_KIND_VECTOR && (fileInfo.dwHints & PAN_HINT_3DMODEL)) {
    uint16_t page = 0;
    engine->Request(PAN_CTLM_GETPAGE, 0, &page);
    if (page == 0) page = 1;
    tagPAN_Rect pageRect{};
    engine->Request(PAN_CTLM_GETPAGESIZE, page, &pageRect);
    CPanRange range({pageRect.min.x, pageRect.min.y, pageRect.min.z}, {pageRect.max.x, pageRect.max.y, pageRect.max.z});
    PAN_CtlTransform view{};
    engine->Request(PAN_CTLM_GETTRANSFORM, PAN_TRANSFORM_VIEW, &view);
    range.Transform(CPanTransform(view.Matrix));
    extents = ToRect(range);
  }
  double r = std::fabs(extents.max.x - extents.min.x) / std::fabs(extents.max.y - extents.min.y);
  // A height of 0 gives infinity or NaN and a width of 0 gives 0; all of them fall back to a
  // square.
  if (!std::isfinite(r) || !(r > 0)) r = 1;

  for (int slot = 0; slot < kImageSlots; ++slot) {
    if (!(wanted & (1 << slot))) continue;
    // The longer side gets the full slot size. With g = 64, a ratio of 2 gives 64 by 32 and 0.5
    // gives 32 by 64; very long shapes keep at least one pixel.
    int g = kSlotSizes[slot], w = g, h = g;
    if (r > 1)
      h = std::max(1, int(std::floor(g / r)));
    else
      w = std::max(1, int(std::floor(r * g)));
    if (images[slot]) GlobalFree(images[slot]);
    images[slot] = RenderToDIB(w, h, engine, extents);
    // Only an image that was made counts as made.
    if (images[slot])
      wanted = uint16_t(wanted | (1 << slot));
    else
      wanted = uint16_t(wanted & ~(1 << slot));
  }
  // The mask now names exactly the slots that were made, which is what the database relies on when
  // it loads images.
  mask = wanted;
  return 1;
}

}  // namespace thumb
