// Drawing one cell: bevelled frame, caption with the optional detail lines,
// and the item's image fitted into the image area.
#include <cmath>
#include <cstring>

#include <baseio.h>
#include <bitmapapi.h>

#include "thumbctl.h"

namespace thumb {

namespace {

// Selects an object for the life of the scope and deletes it afterwards
// unless it is a stock object.
class Selected {
 public:
  // The members are initialised in the order of their declaration, so old_ comes last and receives
  // what the object replaced.
  Selected(HDC dc, HGDIOBJ obj, bool own = true) : dc_(dc), obj_(obj), own_(own), old_(SelectObject(dc, obj)) {}
  ~Selected() {
    // The old object goes back first, because a pen or brush still selected into a device context
    // cannot be deleted.
    SelectObject(dc_, old_);
    if (own_) DeleteObject(obj_);
  }

 private:
  HDC dc_;
  HGDIOBJ obj_;
  bool own_;
  HGDIOBJ old_;
};

// Measures with the font selected at the moment, so a caption must be fitted after its font is
// selected.
int TextWidth(HDC dc, const std::string& s) {
  SIZE sz{};
  GetTextExtentPoint32A(dc, s.c_str(), int(s.size()), &sz);
  return sz.cx;
}

// Byte length of the first c characters of UTF-8 text.
size_t CharBytes(const std::string& s, size_t c) {
  // Bytes of the form 10xxxxxx continue a character and are taken along with it. For 'a' followed
  // by a two-byte letter, c = 2 gives 3. A c beyond the end gives the whole length.
  size_t i = 0;
  while (c > 0 && i < s.size()) {
    ++i;
    while (i < s.size() && (static_cast<unsigned char>(s[i]) & 0xC0) == 0x80) ++i;
    --c;
  }
  return i;
}

void DrawCentred(HDC dc, const RECT& cell, int y, const std::string& text) {
  int x = cell.left + (cell.right - cell.left) / 2 - TextWidth(dc, text) / 2;
  TextOutA(dc, x, y, text.c_str(), int(text.size()));
}

}  // namespace

std::string FitCaption(HDC dc, const std::string& text, int width) {
  if (TextWidth(dc, text) <= width) return text;
  int dots = TextWidth(dc, "...");
  // With letters 10 wide, dots 15 and a width of 50, three letters need 45 and four need 55, so
  // three are kept. If not even one fits, the dots stand alone.
  for (size_t c = 1;; ++c) {
    size_t n = CharBytes(text, c);
    if (TextWidth(dc, text.substr(0, n)) + dots > width || n >= text.size())
      return text.substr(0, CharBytes(text, c - 1)) + "...";
  }
}

void CThumbnail::DrawFrame(HDC dc, const RECT& cell, const CThumbCtl& ctl, bool selected) const {
  int R = GetRValue(ctl.cellFill), G = GetGValue(ctl.cellFill), B = GetBValue(ctl.cellFill);
  int width = int(std::floor(ctl.frameWidth * 1.5));
  // The shades derive from the cell's fill colour: a channel of 192 becomes 128 in the dark pen,
  // 96 in the half pen and 234 in the light one.
  HPEN dark = CreatePen(PS_SOLID, width, PALETTERGB(2 * (R / 3), 2 * (G / 3), 2 * (B / 3)));
  HPEN half = CreatePen(PS_SOLID, width, PALETTERGB(R / 2, G / 2, B / 2));
  HPEN light =
      CreatePen(PS_SOLID, width, PALETTERGB(R + 2 * ((255 - R) / 3), G + 2 * ((255 - G) / 3), B + 2 * ((255 - B) / 3)));
  RECT f = cell;
  if (!ctl.frameSpansCell) f.bottom = f.top + ctl.imageHeight + 2 * (ctl.vMargin + ctl.frameWidth);

  HRGN saved = CreateRectRgn(0, 0, 0, 0);
  // Only 1 means that there was a clip region. Otherwise the saved region is still empty, and
  // selecting it at the end would suppress all later drawing; null lifts the clipping instead.
  bool hadClip = GetClipRgn(dc, saved) == 1;
  HGDIOBJ oldPen = SelectObject(dc, light);
  HGDIOBJ oldBrush = SelectObject(dc, GetStockObject(NULL_BRUSH));
  int in = ctl.frameWidth / 2;
  // Each call draws the same whole outline, clipped to one of the two triangles on either side of
  // the diagonal from lower left to upper right. SelectClipRgn takes a copy, so the region can be
  // deleted at once.
  auto bevel = [&](POINT a, POINT b, POINT c, HPEN pen) {
    POINT tri[] = {a, b, c};
    HRGN clip = CreatePolygonRgn(tri, 3, ALTERNATE);
    SelectClipRgn(dc, clip);
    DeleteObject(clip);
    SelectObject(dc, pen);
    RoundRect(dc, f.left + in, f.top + in, f.right - in, f.bottom - in, 3, 3);
  };
  // Raised when plain: light upper left, dark lower right; sunken when selected.
  bevel({f.left, f.top}, {f.left, f.bottom}, {f.right, f.top}, selected ? half : light);
  bevel({f.right, f.bottom}, {f.left, f.bottom}, {f.right, f.top}, selected ? light : dark);

  // The pens are wider than the frame and spill inwards; the fill, clipped to this inner area,
  // covers the spill.
  RECT inner{f.left + ctl.frameWidth, f.top + ctl.frameWidth, f.right - ctl.frameWidth, f.bottom - ctl.frameWidth};
  HRGN clip = CreateRectRgnIndirect(&inner);
  SelectClipRgn(dc, clip);
  DeleteObject(clip);
  HBRUSH fill = CreateSolidBrush(ctl.cellFill);
  SelectObject(dc, fill);
  SelectObject(dc, GetStockObject(NULL_PEN));
  // With the null pen the shape comes out one pixel smaller at the right and bottom, hence the +
  // 1.
  RoundRect(dc, inner.left, inner.top, inner.right + 1, inner.bottom + 1, 3, 3);

  SelectObject(dc, oldPen);
  SelectObject(dc, oldBrush);
  SelectClipRgn(dc, hadClip ? saved : nullptr);
  DeleteObject(saved);
  DeleteObject(fill);
  DeleteObject(dark);
  DeleteObject(half);
  DeleteObject(light);
}

void CThumbnail::DrawCaption(HDC dc, const RECT& cell, const CThumbCtl& ctl, bool selected) const {
  if (ctl.details == 1) return;
  int charset = PanCodepage2Charset(UINT(PAN_atoi(codePage.c_str())));
  HFONT temp = nullptr;
  // The caption is drawn in the character set of the item's own code page; a second font is made
  // only when the control's font has another.
  if (charset != ctl.font.lfCharSet) {
    LOGFONTA lf = ctl.font;
    lf.lfCharSet = BYTE(charset);
    temp = CreateFontIndirectA(&lf);
  }
  HGDIOBJ oldFont = SelectObject(dc, temp ? temp : ctl.fontHandle);
  int oldMode = SetBkMode(dc, OPAQUE);
  COLORREF back = selected ? ctl.selCaptionBack : ctl.captionBack;
  COLORREF oldBack = SetBkColor(dc, back);
  COLORREF oldText = SetTextColor(dc, selected ? ctl.selTextColour : ctl.textColour);

  std::string caption;
  if (name == "..") {
    caption = "..";
  } else {
    char base[256] = {}, ext[256] = {};
    PANsplitpath(path.c_str(), nullptr, nullptr, base, ext);
    caption = std::string(base) + ext;
  }
  int cellWidth = cell.right - cell.left;
  int y = cell.top + ctl.imageHeight + 2 * ctl.vMargin + ctl.captionGap;
  SIZE extent{};
  // An empty caption is measured as a space, so that its strip still has the height of a line.
  GetTextExtentPoint32A(dc, caption.empty() ? " " : caption.c_str(), caption.empty() ? 1 : int(caption.size()),
                        &extent);
  {
    Selected pen(dc, CreatePen(PS_SOLID, 1, back));
    Selected brush(dc, CreateSolidBrush(back));
    Rectangle(dc, cell.left, y, cell.left + cellWidth, y + extent.cy);
  }
  DrawCentred(dc, cell, y, FitCaption(dc, caption, cellWidth));

  if (ctl.details == 3) {
    SetBkMode(dc, TRANSPARENT);
    char date[40], clock[40];
    snprintf(date, sizeof date, "%ld/%ld/%ld", long(this->date >> 8 & 0xFF), long(this->date & 0xFF),
             long(this->date >> 16));
    // The time is packed as hour, minute and second from the high bits down: 0x0E0509 reads
    // 14:5:9, without leading zeros.
    snprintf(clock, sizeof clock, "%ld:%ld:%ld", long(time >> 16), long(time >> 8 & 0xFF), long(time & 0xFF));
    std::string lines[] = {folder ? std::string("*Folder*") : SizeText(size), date, clock};
    for (const std::string& line : lines) {
      // y moves on from the caption's top: with a gap of 4 and a font height of 12 each line
      // starts 14 below the last.
      y += ctl.captionGap / 2 + ctl.font.lfHeight;
      DrawCentred(dc, cell, y, line);
    }
  }
  SetTextColor(dc, oldText);
  SetBkColor(dc, oldBack);
  SetBkMode(dc, oldMode);
  SelectObject(dc, oldFont);
  if (temp) DeleteObject(temp);
}

int CThumbnail::DrawCell(HDC dc, const RECT& cell, CThumbCtl& ctl, bool captionSelected, bool frameSelected,
                         bool fill) const {
  // The frame comes first, because its fill would paint over the caption when it spans the cell.
  if (ctl.frameShown) DrawFrame(dc, cell, ctl, frameSelected);
  DrawCaption(dc, cell, ctl, captionSelected);

  HGLOBAL image = nullptr;
  if (icon) {
    image = ctl.IconImageOf(icon);
  } else {
    // The image of the shown size, else the nearest other one.
    static const int kOrder[3][3] = {{0, 1, 2}, {1, 2, 0}, {2, 1, 0}};
    // A width of 48 wants slot 1 and falls back to the larger image, then to the smaller one.
    int want = ctl.imageWidth <= 32 ? 0 : ctl.imageWidth <= 64 ? 1 : 2;
    for (int slot : kOrder[want])
      if (!image) image = images[slot];
  }
  if (!image) return 0;
  auto* bits = static_cast<char*>(GlobalLock(image));
  int w0 = int(DIBWidth(bits)), h0 = int(DIBHeight(bits));
  GlobalUnlock(image);
  // Both sizes are divisors below. The frame and caption are already drawn, and 0 reports that no
  // image was painted.
  if (w0 <= 0 || h0 <= 0) return 0;
  RECT dest = cell;
  if (!fill) {
    int iw = ctl.imageWidth, ih = ctl.imageHeight;
    dest.left = cell.left + ctl.hMargin + ctl.frameWidth;
    dest.top = cell.top + ctl.vMargin + ctl.frameWidth;
    dest.right = dest.left + iw;
    dest.bottom = dest.top + ih;
    // The image keeps its proportions: 200 by 100 in an area of 64 by 64 needs a height of 32, so
    // 16 come off the top and the bottom. With fill set it is stretched over the whole cell
    // instead.
    if (double(iw) / ih < double(w0) / h0) {
      int m = int(std::floor(ih - double(h0) * iw / w0)) / 2;
      dest.top += m;
      dest.bottom -= m;
    } else {
      int m = int(std::floor(iw - double(w0) * ih / h0)) / 2;
      dest.left += m;
      dest.right -= m;
    }
  }
  RECT source{0, 0, w0, h0};
  return PaintDIB(dc, &dest, image, &source, nullptr);
}

}  // namespace thumb
