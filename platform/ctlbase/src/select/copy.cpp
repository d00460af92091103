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
    p.range = CPanRange({p.range.low.x - m, p.range.low.y - m, 0}, {p.range.high.x + m, p.range.high.y + m, 0});
    return p;
  }
  p.selected.clear();
  RECT rc = ClientOf(w);
  CPanTransform back;
  ViewMapping(w->extents, w->rotation, w->flip, rc).Inverse(back);
  for (auto q : {CPanPoint(rc.left, rc.top), CPanPoint(rc.right, rc.bottom)}) p.range.Add(back.Apply(q));
  return p;
}

bool Draw(EngineWindow* w, const Picture& p, HDC hdc, const RECT& dest) {
  RenderRequest req;
  req.hdc = hdc;
  req.dest = dest;
  req.toDevice = ViewMapping(p.range, w->rotation, w->flip, dest);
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
  const std::vector<Entity>& ents = p.selected.empty() && all ? *all : p.selected;
  return RenderEntities(ents, layers ? *layers : none, req);
}

HANDLE TextData(EngineWindow* w) {
  std::string text = SelectionText(w);
  HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, text.size() + 1);
  if (!h) return nullptr;
  std::memcpy(GlobalLock(h), text.c_str(), text.size() + 1);
  GlobalUnlock(h);
  return h;
}

HANDLE MetafileData(EngineWindow* w, const Picture& p) {
  RECT rc = ClientOf(w);
  HDC screen = GetDC(nullptr);
  // The frame in hundredths of a millimetre of the reference device.
  int dpi = std::max(1, GetDeviceCaps(screen, LOGPIXELSX));
  RECT frame{0, 0, LONG(rc.right * 2540 / dpi), LONG(rc.bottom * 2540 / dpi)};
  HDC dc = CreateEnhMetaFileA(screen, nullptr, &frame, "Nyx\0Copy\0");
  ReleaseDC(nullptr, screen);
  if (!dc) return nullptr;
  Draw(w, p, dc, rc);
  return CloseEnhMetaFile(dc);
}

HANDLE BitmapData(EngineWindow* w, const Picture& p) {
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
  if (!bmp || !bits) {
    if (bmp) DeleteObject(bmp);
    DeleteDC(dc);
    return nullptr;
  }
  HGDIOBJ old = SelectObject(dc, bmp);
  RECT dest{0, 0, width, height};
  Draw(w, p, dc, dest);
  GdiFlush();
  size_t size = size_t(width) * size_t(height) * 4;
  HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, sizeof(BITMAPINFOHEADER) + size);
  if (h) {
    auto* out = static_cast<unsigned char*>(GlobalLock(h));
    BITMAPINFOHEADER head = bmi.bmiHeader;
    head.biHeight = height;
    head.biSizeImage = DWORD(size);
    std::memcpy(out, &head, sizeof head);
    size_t row = size_t(width) * 4;
    for (int y = 0; y < height; ++y)
      std::memcpy(out + sizeof head + size_t(height - 1 - y) * row, static_cast<unsigned char*>(bits) + size_t(y) * row, row);
    GlobalUnlock(h);
  }
  SelectObject(dc, old);
  DeleteObject(bmp);
  DeleteDC(dc);
  return h;
}

}  // namespace

std::vector<UINT> CopyFormats(EngineWindow* w) {
  if (!w->doc) return {};
  return {CF_TEXT, CF_ENHMETAFILE, CF_DIB};
}

int CopyToClipboard(EngineWindow* w, UINT format) {
  if (!w->doc) return PAN_ERR_NODOCUMENT;
  if (format != 0 && format != CF_TEXT && format != CF_ENHMETAFILE && format != CF_DIB) return PAN_ERR_UNSUPPORTED;
  Picture p = PictureOf(w);
  std::vector<std::pair<UINT, HANDLE>> data;
  if (format == 0 || format == CF_TEXT) data.emplace_back(CF_TEXT, TextData(w));
  if (format == 0 || format == CF_ENHMETAFILE) data.emplace_back(CF_ENHMETAFILE, MetafileData(w, p));
  if (format == 0 || format == CF_DIB) data.emplace_back(CF_DIB, BitmapData(w, p));
  bool made = true;
  for (const auto& d : data) made = made && d.second;
  if (!made || !OpenClipboard(w->hwnd)) {
    for (const auto& [f, h] : data) {
      if (!h) continue;
      if (f == CF_ENHMETAFILE) DeleteEnhMetaFile(static_cast<HENHMETAFILE>(h));
      else GlobalFree(h);
    }
    return made ? PAN_ERR_CLIPBOARD : PAN_ERR_BADPARAM;
  }
  EmptyClipboard();
  for (const auto& [f, h] : data) SetClipboardData(f, h);
  CloseClipboard();
  return PAN_ERR_NONE;
}

}  // namespace ctlbase
