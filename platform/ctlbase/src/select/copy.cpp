// Copying to the clipboard: the selection (or, without one, the view) as
// text, as an enhanced metafile and as a device-independent bitmap.
#include "copy.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include <win32/clipboard.h>

#include "../attrs/entityattrs.h"
#include "selection.h"

namespace ctlbase {
namespace {

// The size is forced to at least 1 by 1, so a minimised window still gives a usable mapping and a
// bitmap that can be created.
RECT ClientOf(EngineWindow* w) {
  RECT rc{0, 0, 1, 1};
  GetClientRect(w->hwnd, &rc);
  rc.right = std::max(rc.right, rc.left + 1);
  rc.bottom = std::max(rc.bottom, rc.top + 1);
  return rc;
}

// What a copy shows: the selected entities over their extents, or everything
// shown over the visible range.
struct Picture {
  std::vector<Entity> selected;  // empty: the shown entities
  CPanRange range;
};

// Builds the picture once for all formats. Selected ids that no longer resolve to an entity are
// skipped, and entities are copied by value, so drawing does not go back to the selection.
Picture PictureOf(EngineWindow* w) {
  Picture p;
  for (uint32_t id : Selection(w))
    if (const Entity* e = FindEntity(w, {id, nullptr})) {
      p.selected.push_back(*e);
      p.range.Union(e->Extents());
    }
  if (!p.selected.empty() && !p.range.IsEmpty()) {
    // A margin of a twentieth around it (a point or a straight line has no area).
    double m = std::max({p.range.Width(), p.range.Height(), 1e-6}) / 20;
    // Extents of 100 by 40 get a margin of 5 on each side and become 110 by 50. For a single point
    // the 1e-6 floor keeps the range from having zero size.
    p.range = CPanRange({p.range.low.x - m, p.range.low.y - m, 0}, {p.range.high.x + m, p.range.high.y + m, 0});
    return p;
  }
  // Also reached when entities were found but their extents are empty; clearing the list makes
  // Draw fall back to the shown entities.
  p.selected.clear();
  RECT rc = ClientOf(w);
  CPanTransform back;
  // The window's own view mapping, inverted, takes two opposite client corners back to drawing
  // coordinates.
  ViewMapping(w->extents, w->rotation, w->flip, rc, RowsDown(w)).Inverse(back);
  for (auto q : {CPanPoint(rc.left, rc.top), CPanPoint(rc.right, rc.bottom)}) p.range.Add(back.Apply(q));
  return p;
}

// Shared by the metafile and bitmap paths, which differ only in the device context and the
// destination rectangle.
bool Draw(EngineWindow* w, const Picture& p, HDC hdc, const RECT& dest) {
  RenderRequest req;
  req.hdc = hdc;
  req.dest = dest;
  req.toDevice = ViewMapping(p.range, w->rotation, w->flip, dest, RowsDown(w));
  req.rowsDown = RowsDown(w);
  // The length of a mapped unit vector is the device units per drawing unit; subtracting the
  // mapped origin removes the translation, and the length is unaffected by rotation or flip.
  CPanPoint a = req.toDevice.Apply({0, 0, 0}), b = req.toDevice.Apply({1, 0, 0});
  req.scale = std::hypot(b.x - a.x, b.y - a.y);
  req.fg = w->fg;
  req.bg = w->bg;
  req.black = (w->modes[0] & PAN_MODE_BLACK) != 0;
  req.baseFont = w->baseFont.lfFaceName[0] ? &w->baseFont : nullptr;
  req.hideParts = w->options[6];
  static const std::vector<Layer> none;
  const std::vector<Layer>* layers = ShownLayers(w);
  const std::vector<Entity>* all = ShownEntityList(w);
  // Binds by reference, so the page's list is not copied. With neither a selection nor a list it
  // is the empty selection.
  const std::vector<Entity>& ents = p.selected.empty() && all ? *all : p.selected;
  req.grid = TableGridOf(w->doc.get(), ents);
  return RenderEntities(ents, layers ? *layers : none, req);
}

HANDLE MetafileData(EngineWindow* w, const Picture& p) {
  RECT rc = ClientOf(w);
  HDC screen = GetDC(nullptr);
  // The frame in hundredths of a millimetre of the reference device.
  int dpi = std::max(1, GetDeviceCaps(screen, LOGPIXELSX));
  // At 96 dpi a client width of 1920 pixels gives 1920 * 2540 / 96 = 50800, that is 508 mm.
  RECT frame{0, 0, LONG(rc.right * 2540 / dpi), LONG(rc.bottom * 2540 / dpi)};
  HDC dc = CreateEnhMetaFileA(screen, nullptr, &frame, "Nyx\0Copy\0");
  ReleaseDC(nullptr, screen);
  if (!dc) return nullptr;
  Draw(w, p, dc, rc);
  return CloseEnhMetaFile(dc);
}

// The picture as a bitmap of the window's size: a packed bottom-up DIB in
// global memory (CF_DIB) or the bitmap object itself (CF_BITMAP).
HANDLE BitmapData(EngineWindow* w, const Picture& p, bool packed) {
  RECT rc = ClientOf(w);
  int width = rc.right - rc.left, height = rc.bottom - rc.top;
  BITMAPINFO bmi{};
  bmi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  bmi.bmiHeader.biWidth = width;
  bmi.bmiHeader.biHeight = -height;  // drawn top-down, packed bottom-up
  bmi.bmiHeader.biPlanes = 1;
  bmi.bmiHeader.biBitCount = 32;
  bmi.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  HDC dc = CreateCompatibleDC(nullptr);
  HBITMAP bmp = CreateDIBSection(dc, &bmi, DIB_RGB_COLORS, &bits, nullptr, 0);
  // Nothing is selected into the context yet, so both objects can be deleted directly.
  if (!bmp || !bits) {
    if (bmp) DeleteObject(bmp);
    DeleteDC(dc);
    return nullptr;
  }
  HGDIOBJ old = SelectObject(dc, bmp);
  RECT dest{0, 0, width, height};
  Draw(w, p, dc, dest);
  // GDI may batch drawing calls; the flush completes them before the pixels are read through the
  // bits pointer.
  GdiFlush();
  // The bitmap must leave the context before it is deleted or handed to the clipboard.
  SelectObject(dc, old);
  DeleteDC(dc);
  if (!packed) return bmp;
  // At 32 bits a pixel, rows already end on the four-byte boundary a DIB needs, so there is no
  // padding: 5 pixels take 20 bytes.
  size_t row = size_t(width) * 4, size = row * size_t(height);
  HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, sizeof(BITMAPINFOHEADER) + size);
  if (h) {
    auto* out = static_cast<unsigned char*>(GlobalLock(h));
    BITMAPINFOHEADER head = bmi.bmiHeader;
    // A positive height marks the rows as bottom-up, matching the reversed copy below, where
    // source row 0 lands last.
    head.biHeight = height;
    head.biSizeImage = DWORD(size);
    std::memcpy(out, &head, sizeof head);
    for (int y = 0; y < height; ++y)
      std::memcpy(out + sizeof head + size_t(height - 1 - y) * row, static_cast<unsigned char*>(bits) + size_t(y) * row,
                  row);
    GlobalUnlock(h);
  }
  DeleteObject(bmp);
  return h;
}

// The extra byte carries the terminating zero that CF_TEXT readers rely on to find the end.
HANDLE Global(const std::string& text) {
  HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, text.size() + 1);
  if (!h) return nullptr;
  std::memcpy(GlobalLock(h), text.c_str(), text.size() + 1);
  GlobalUnlock(h);
  return h;
}

// The text as rich text: one paragraph per line, the specials escaped.
std::string Rtf(const std::string& text) {
  std::string out = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\\f0\\fs20 ";
  for (size_t i = 0; i < text.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(text[i]);
    // Dropping the carriage return makes a CR LF pair yield one paragraph break.
    if (c == '\r') continue;
    if (c == '\n') out += "\\par\n";
    else if (c == '\t') out += "\\tab ";
    else if (c == '\\' || c == '{' || c == '}') out += '\\', out += char(c);
    else if (c >= 0x80) {
      // UTF-8 to a \u escape (the character's code, signed 16 bits).
      uint32_t code = 0;
      int more = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : 0;
      code = c & (0x3F >> more);
      for (int k = 0; k < more && i + 1 < text.size(); ++k) code = code << 6 | (static_cast<unsigned char>(text[++i]) & 0x3F);
      if (code > 0xFFFF) code = '?';
      // Codes above 7FFF come out negative, as the escape requires: FF01 becomes -255. The
      // trailing question mark is what readers without Unicode support show.
      out += "\\u" + std::to_string(int16_t(code)) + "?";
    } else {
      out += char(c);
    }
  }
  return out + "}";
}

// Each kind of handle has its own release call, so the format must be the one the handle was made
// for.
void Release(UINT format, HANDLE h) {
  if (!h) return;
  if (format == CF_ENHMETAFILE) DeleteEnhMetaFile(static_cast<HENHMETAFILE>(h));
  else if (format == CF_BITMAP) DeleteObject(static_cast<HGDIOBJ>(h));
  else GlobalFree(h);
}

}  // namespace

std::vector<UINT> CopyFormats(EngineWindow* w) {
  if (!w->doc) return {};
  return {CF_DIB, CF_BITMAP, CF_ENHMETAFILE, CF_TEXT, RegisterClipboardFormatA("Rich Text Format")};
}

int CopyToClipboard(EngineWindow* w, DWORD what) {
  if (!w->doc) return PAN_ERR_NODOCUMENT;
  if (!(what & (PAN_COPY_DIB | PAN_COPY_BITMAP | PAN_COPY_PALETTE | PAN_COPY_METAFILE | PAN_COPY_TEXT | PAN_COPY_RTF)))
    return PAN_ERR_BADPARAM;
  Picture p = PictureOf(w);
  std::string text = (what & (PAN_COPY_TEXT | PAN_COPY_RTF)) ? SelectionText(w) : std::string();
  std::vector<std::pair<UINT, HANDLE>> data;
  if (what & PAN_COPY_DIB) data.emplace_back(CF_DIB, BitmapData(w, p, true));
  if (what & PAN_COPY_BITMAP) data.emplace_back(CF_BITMAP, BitmapData(w, p, false));
  if (what & PAN_COPY_METAFILE) data.emplace_back(CF_ENHMETAFILE, MetafileData(w, p));
  if (what & PAN_COPY_TEXT) data.emplace_back(CF_TEXT, Global(text));
  if (what & PAN_COPY_RTF) data.emplace_back(RegisterClipboardFormatA("Rich Text Format"), Global(Rtf(text)));
  // A palette: pictures here are true colour and have none.
  bool made = true;
  // All or nothing: one failed format drops the whole copy before the clipboard is touched,
  // leaving its old contents in place.
  for (const auto& d : data) made = made && d.second;
  if (!made || !OpenClipboard(w->hwnd)) {
    for (const auto& [f, h] : data) Release(f, h);
    return made ? PAN_ERR_CLIPBOARD : PAN_ERR_BADPARAM;
  }
  // Emptying also makes this window the clipboard owner, which must happen before data is set.
  EmptyClipboard();
  // The system owns a handle once it is accepted, so these are not released here.
  for (const auto& [f, h] : data) SetClipboardData(f, h);
  CloseClipboard();
  return PAN_ERR_NONE;
}

}  // namespace ctlbase
