// Grid layout, scrolling in quarter rows, painting, and the property, colour,
// font and coordinate messages.
#include <algorithm>
#include <cmath>
#include <cstring>

#include <baseio.h>

#include "database.h"
#include "thumbctl.h"

namespace thumb {

namespace {

constexpr int kScrollBarWidth = 16;

int Height(const RECT& r) { return r.bottom - r.top; }

bool IsLight(COLORREF c) { return GetRValue(c) >= 128 || GetGValue(c) >= 128 || GetBValue(c) >= 128; }

}  // namespace

void CThumbCtl::MakeFont() {
  font.lfHeight = imageWidth / 16 + 10;
  HDC dc = window ? GetDC(window) : nullptr;
  int oldMode = dc ? SetMapMode(dc, MM_TEXT) : 0;
  HFONT made = CreateFontIndirectA(&font);
  if (dc) {
    SetMapMode(dc, oldMode);
    ReleaseDC(window, dc);
  }
  if (fontHandle) DeleteObject(fontHandle);
  fontHandle = made;
}

void CThumbCtl::ComputeCellSize() {
  cellWidth = imageWidth;
  cellHeight = imageHeight;
  if (frameShown) {
    cellWidth += 2 * (hMargin + frameWidth);
    cellHeight += 2 * (vMargin + frameWidth);
  }
  if (details == 2) cellHeight += font.lfHeight + captionGap;
  if (details == 3) cellHeight += 2 * (captionGap + 2 * font.lfHeight);
  if (style & THUMB_STYLE_SCROLL) vSpacing = (vSpacing + cellHeight + 3) / 4 * 4 - cellHeight;
}

void CThumbCtl::Layout(const RECT* rect) {
  RECT r{};
  if (rect)
    r = *rect;
  else if (window)
    GetClientRect(window, &r);
  int W = r.right - r.left, H = r.bottom - r.top;
  int colPitch = std::max(1, ColPitch()), rowPitch = std::max(1, RowPitch());
  columns = std::max(1, (W - hSpacing) / colPitch);
  visibleRows = std::max(1, (H - vSpacing) / rowPitch);
  int L, p, lines;
  if (!(style & THUMB_STYLE_ROWS)) {
    usedColumns = columns;
    totalRows = std::max(1, (count - 1) / columns + 1);  // an empty grid keeps one row
    L = H;
    p = rowPitch;
    lines = totalRows;
  } else {
    totalRows = visibleRows;
    usedColumns = std::max(1, (count - 1) / visibleRows + 1);
    L = W;
    p = colPitch;
    lines = usedColumns;
  }
  double fraction = maxPosition ? double(position) / maxPosition : 0;
  int visibleQuarters = std::max(1, 4 * L / p);
  int newMax = std::max(0, 4 * lines - visibleQuarters);
  int newPos = std::min(newMax, int(std::floor(fraction * maxPosition + 0.1)));
  if (newMax != 0 && !rect) {
    RECT narrow = r;
    narrow.right -= kScrollBarWidth;
    Layout(&narrow);
    return;
  }
  maxPosition = newMax;
  position = newPos;
  unitsPerQuarter = std::min(p / 4, 10000 / std::max(1, lines));
  if (scrollBar) {
    SetScrollRange(scrollBar, SB_CTL, 0, unitsPerQuarter * maxPosition, TRUE);
    SetScrollPos(scrollBar, SB_CTL, unitsPerQuarter * position, TRUE);
  }
}

POINT CThumbCtl::GetCellOrigin(int n) const {
  if (style & THUMB_STYLE_ROWS) return {0, 0};
  int c = std::max(1, columns);
  return {hSpacing + (n - 1) % c * ColPitch(), vSpacing + (n - 1) / c * RowPitch() - position * RowPitch() / 4};
}

RECT CThumbCtl::CellRect(int index) const {
  POINT o = GetCellOrigin(index + 1);
  return {o.x, o.y, o.x + cellWidth, o.y + cellHeight};
}

void CThumbCtl::Paint(const RECT& rect) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(window, &ps);
  if (!dc) return;
  if (maxPosition == 0 && scrollBar) ShowWindow(scrollBar, SW_HIDE);
  RECT logical = rect;
  DPtoLP(dc, reinterpret_cast<POINT*>(&logical), 2);
  HBRUSH back = CreateSolidBrush(background);
  FillRect(dc, &logical, back);
  DeleteObject(back);
  if (window && database) {
    CThumbnail item;
    for (int i = 0; i < count; ++i) {
      RECT cell = CellRect(i), meet;
      if (!IntersectRect(&meet, &cell, &rect)) continue;
      if (!database->Read(item, i, true)) continue;
      bool selected = size_t(i) < states.size() && IsSelected(states[size_t(i)]);
      item.DrawCell(dc, cell, *this, selected, selected, false);
    }
  }
  if (scrollBar) {
    RECT client;
    GetClientRect(window, &client);
    if (maxPosition != 0) {
      MoveWindow(scrollBar, client.right - kScrollBarWidth, 0, kScrollBarWidth, Height(client), TRUE);
      ShowWindow(scrollBar, SW_SHOW);
    } else {
      ShowWindow(scrollBar, SW_HIDE);
    }
  }
  EndPaint(window, &ps);
}

void CThumbCtl::Resize(int width, int height) {
  if (window) MoveWindow(window, 0, 0, width, height, TRUE);
  Layout();
}

void CThumbCtl::VScroll(int request, int thumb) {
  if (!(style & THUMB_STYLE_SCROLL) || unitsPerQuarter == 0 || !window) return;
  RECT area;
  GetClientRect(window, &area);
  if (maxPosition != 0) area.right -= kScrollBarWidth;
  int page = std::max(4, Height(area) / unitsPerQuarter);
  int step = RowPitch() / 4;
  bool repaint = false;
  switch (request) {
    case SB_LINEUP:
      if (position > 0) {
        --position;
        ScrollWindow(window, 0, step, &area, &area);
        RECT strip{area.left, area.top, area.right, area.top + step + vSpacing / 2};
        InvalidateRect(window, &strip, FALSE);
      }
      break;
    case SB_LINEDOWN:
      if (position < maxPosition) {
        ++position;
        ScrollWindow(window, 0, -step, &area, &area);
      }
      break;
    case SB_PAGEUP:
      if (position > 0) {
        position = std::max(0, position - page);
        repaint = true;
      }
      break;
    case SB_PAGEDOWN:
      if (position < maxPosition) {
        position = std::min(maxPosition, position + page);
        repaint = true;
      }
      break;
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK:
      if (thumb / unitsPerQuarter != position) {
        position = thumb / unitsPerQuarter;
        repaint = true;
      }
      break;
    case SB_TOP:
      if (position > 0) {
        position = 0;
        repaint = true;
      }
      break;
    case SB_BOTTOM:
      if (position < maxPosition) {
        position = maxPosition;
        repaint = true;
      }
      break;
    default:
      break;
  }
  Layout();
  if (repaint) InvalidateRect(window, &area, FALSE);
}

LRESULT CThumbCtl::SetProperty(int index, LPARAM l) {
  if (index == THUMB_PROP_CATALOGUE) return SetCatalogue(reinterpret_cast<const char*>(l));
  const int32_t* v = reinterpret_cast<const int32_t*>(l);
  // Indexes whose value is read through the pointer need one.
  auto value = [&](int32_t& out) {
    if (v) out = *v;
  };
  switch (index) {
    case THUMB_PROP_IMAGEWIDTH:
      value(imageWidth);
      MakeFont();
      break;
    case THUMB_PROP_IMAGEHEIGHT:
      value(imageHeight);
      MakeFont();
      break;
    case THUMB_PROP_VMARGIN:
      value(vMargin);
      break;
    case THUMB_PROP_HMARGIN:
      value(hMargin);
      break;
    case THUMB_PROP_CAPTIONGAP:
      value(captionGap);
      break;
    case THUMB_PROP_ARRANGEMENT:
      if (v && *v == 1) style &= ~uint32_t(THUMB_STYLE_ROWS | THUMB_STYLE_SCROLL);
      if (v && *v == 2) style = (style | THUMB_STYLE_ROWS) & ~uint32_t(THUMB_STYLE_SCROLL);
      if (v && *v == 3) style = (style | THUMB_STYLE_SCROLL) & ~uint32_t(THUMB_STYLE_ROWS);
      break;
    case THUMB_PROP_FRAME:
      if (v && *v == 1) {
        frameShown = false;
        hMargin = vMargin = 0;
      } else if (v && (*v == 2 || *v == 3)) {
        frameShown = true;
        frameSpansCell = *v == 3;
      }
      break;
    case THUMB_PROP_DETAILS:
      if (l >= 1 && l <= 3) details = int32_t(l);
      break;
    case THUMB_PROP_VSPACING:
      value(vSpacing);
      break;
    case THUMB_PROP_HSPACING:
      value(hSpacing);
      break;
    case THUMB_PROP_EXTENDSHIFT:
      extendWithShift = l != 0;
      break;
    case THUMB_PROP_NOTIFYWINDOW:
      notifyWindow = reinterpret_cast<HWND>(l);
      break;
    default:
      break;
  }
  ComputeCellSize();
  Layout();
  if (window) InvalidateRect(window, nullptr, FALSE);
  return 0;
}

LRESULT CThumbCtl::GetProperty(int index, LPARAM l) {
  auto* out = reinterpret_cast<int32_t*>(l);
  if (!out) return 1;
  switch (index) {
    case THUMB_PROP_IMAGEWIDTH: *out = imageWidth; return 0;
    case THUMB_PROP_IMAGEHEIGHT: *out = imageHeight; return 0;
    case THUMB_PROP_VMARGIN: *out = vMargin; return 0;
    case THUMB_PROP_HMARGIN: *out = hMargin; return 0;
    case THUMB_PROP_CAPTIONGAP: *out = captionGap; return 0;
    case THUMB_PROP_CELLWIDTH: *out = cellWidth; return 0;
    case THUMB_PROP_CELLHEIGHT: *out = cellHeight; return 0;
    case THUMB_PROP_ARRANGEMENT:
      *out = (style & THUMB_STYLE_ROWS) ? 2 : (style & THUMB_STYLE_SCROLL) ? 3 : 1;
      return 0;
    case THUMB_PROP_FRAME: *out = frameShown ? 2 : 1; return 0;
    case THUMB_PROP_VSPACING: *out = vSpacing; return 0;
    case THUMB_PROP_HSPACING: *out = hSpacing; return 0;
    case THUMB_PROP_FOLDERPATH:
      PanStrncpy(reinterpret_cast<char*>(l), folderPath.c_str(), 260);
      return 0;
    default:
      return 1;
  }
}

LRESULT CThumbCtl::SetColour(WPARAM w, const COLORREF* c) {
  if (!c) return 1;
  if (!LOWORD(w)) {
    cellFill = *c;
    return 0;
  }
  background = captionBack = *c;
  bool light = IsLight(*c);
  textColour = light ? 0x000000 : 0xFFFFFF;
  selTextColour = light ? 0xFFFFFF : 0x000000;
  selCaptionBack = light ? 0x000000 : 0xFFFFFF;
  return 0;
}

// 20 under MM_TWIPS, else 1; *other tells a mapping mode that is neither
// MM_TEXT nor MM_TWIPS.
int CThumbCtl::TwipsFactor(bool* other) const {
  int mode = MM_TEXT;
  if (HDC dc = window ? GetDC(window) : nullptr) {
    mode = GetMapMode(dc);
    ReleaseDC(window, dc);
  }
  if (other) *other = mode != MM_TEXT && mode != MM_TWIPS;
  return mode == MM_TWIPS ? 20 : 1;
}

LRESULT CThumbCtl::CoordinateMessage(UINT msg, WPARAM w, LPARAM l) {
  bool other = false;
  int f = TwipsFactor(&other);
  double offset = double(RowPitch() * position / 4 * f);
  switch (msg) {
    case THUMB_CTLM_GETROWPITCH:
    case THUMB_CTLM_GETCOLPITCH: {
      auto* out = reinterpret_cast<int16_t*>(l);
      if (!out) return 1;
      *out = int16_t((msg == THUMB_CTLM_GETROWPITCH ? RowPitch() : ColPitch()) * f);
      return 0;
    }
    case THUMB_CTLM_CLIENTTODOC: {
      auto* pt = reinterpret_cast<double*>(l);
      if (!pt) return 1;
      if (other) return 1;
      if (!(style & THUMB_STYLE_ROWS)) pt[1] += offset;
      return 0;
    }
    case THUMB_CTLM_DOCTOCLIENT: {
      auto* y = reinterpret_cast<double*>(l);
      if (!y) return 1;
      if (other) return 1;
      if (!(style & THUMB_STYLE_ROWS)) *y -= offset;
      return 0;
    }
    case THUMB_CTLM_GETITEMPOS: {
      // One pair for the whole process, overwritten by the next request.
      static double pair[2];
      auto* req = reinterpret_cast<const THUMB_ItemPosRequest*>(l);
      if (!req || req->nItem < 1 || req->nItem > count) return 0;
      int c = std::max(1, columns), n = req->nItem - 1;
      pair[0] = double((vSpacing + n / c * RowPitch()) * f);
      pair[1] = double((hSpacing + n % c * ColPitch()) * f);
      return reinterpret_cast<LRESULT>(pair);
    }
    case THUMB_CTLM_HITTEST: {
      auto* pt = reinterpret_cast<const double*>(l);
      if (!pt) return 0;
      double x = pt[0], y = pt[1];
      if (w) {
        x /= 20;
        y /= 20;
      }
      if (!other && !(style & THUMB_STYLE_ROWS)) y -= offset;
      return HitTest(int(x), int(y));
    }
    case THUMB_CTLM_GETEXTENTS: {
      auto* e = reinterpret_cast<double*>(l);
      if (!e) return 1;
      e[0] = e[1] = e[2] = e[5] = 0;
      e[3] = double((hSpacing + usedColumns * ColPitch()) * f);
      e[4] = double((vSpacing + totalRows * RowPitch()) * f);
      return 0;
    }
    case THUMB_CTLM_GETGRIDSIZE: {
      auto* g = reinterpret_cast<double*>(l);
      if (!g) return 1;
      g[0] = usedColumns;
      g[1] = totalRows;
      g[2] = 0;
      return 0;
    }
    default:
      return 0;
  }
}

}  // namespace thumb
