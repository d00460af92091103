// Owner-drawn combo boxes of the markup property dialogs.
#include <MarkupCombos.h>
#include <uilang.h>

#include <algorithm>
#include <cstring>

namespace {

// Saves the context on entry and gives it back on exit.
struct SavedDC {
  // Whatever the drawing code selects or sets afterwards (font, text colour, background mode) is
  // undone by the destructor, on early returns too.
  explicit SavedDC(HDC dc) : hdc(dc), saved(::SaveDC(dc)) {}
  ~SavedDC() { ::RestoreDC(hdc, saved); }
  HDC hdc;
  int saved;
};

// The item's background (highlight when selected) and focus rectangle; the
// colour lines and shapes are drawn in.
COLORREF PrepareItem(LPDRAWITEMSTRUCT d) {
  const bool selected = (d->itemState & ODS_SELECTED) != 0;
  ::FillSolidRect(d->hDC, &d->rcItem, selected ? ::GetSysColor(COLOR_HIGHLIGHT) : ::GetBkColor(d->hDC));
  // The focus rectangle is drawn by inversion, so it has to follow the fill, which would wipe it
  // out.
  if (d->itemState & ODS_FOCUS) ::DrawFocusRect(d->hDC, &d->rcItem);
  return selected ? RGB(255, 255, 255) : RGB(0, 0, 0);
}

void Line(HDC dc, int x0, int y0, int x1, int y1) {
  ::MoveToEx(dc, x0, y0, nullptr);
  ::LineTo(dc, x1, y1);
}

// Polygon closes the figure itself and uses the pen and brush currently selected, so the caller
// selects both first.
void Triangle(HDC dc, POINT a, POINT b, POINT c) {
  POINT pts[3] = {a, b, c};
  ::Polygon(dc, pts, 3);
}

// Null means that the control uses the system font or that there is no control; callers then keep
// the context's font.
HFONT ComboFont(LPDRAWITEMSTRUCT d) {
  return d->hwndItem ? (HFONT)::SendMessage(d->hwndItem, WM_GETFONT, 0, 0) : nullptr;
}

}  // namespace

// ---- colour entries -------------------------------------------------------------------------------

CColorLayer::CColorLayer(int color, LPCSTR name, HBITMAP bitmap) : m_nColor(color), m_hBitmap(bitmap) {
  if (name) {
    std::strncpy(m_szName, name, sizeof m_szName - 1);
    // strncpy writes no terminator when the name fills the buffer, so a long name is cut and ended
    // here.
    m_szName[sizeof m_szName - 1] = 0;
  }
}

// The entry owns its bitmap: a handle passed to the constructor must not be deleted by anyone
// else.
CColorLayer::~CColorLayer() {
  if (m_hBitmap) ::DeleteObject(m_hBitmap);
}

// Pictures are addressed by pixel offset in steps of 16, so 0 to 96 select index 0 to 6; 48, for
// example, is index 3, the empty box. A negative offset, one between steps or one past 96 gives
// null. The caller owns the returned bitmap.
HBITMAP LoadMarkupColorPicture(int xOffset) {
  const int index = xOffset / 16;
  if (xOffset < 0 || xOffset % 16 || index > 6) return nullptr;
  HDC screen = ::GetDC(nullptr);
  HDC dc = ::CreateCompatibleDC(screen);
  // Made compatible with the screen, not with the new memory context, which starts with a
  // monochrome bitmap and would yield a picture without colours.
  HBITMAP bitmap = ::CreateCompatibleBitmap(screen, 16, 15);
  ::ReleaseDC(nullptr, screen);
  // The old bitmap is put back before returning: a bitmap can be selected into only one context at
  // a time, and CColorComboBox::DrawItem selects this one again.
  HGDIOBJ oldBitmap = ::SelectObject(dc, bitmap);
  RECT all = {0, 0, 16, 15};
  ::FillSolidRect(dc, &all, RGB(255, 255, 255));
  HPEN pen = ::CreatePen(PS_SOLID, 1, RGB(0, 0, 0));
  HGDIOBJ oldPen = ::SelectObject(dc, pen);
  // With no brush Rectangle draws just the outline, which lets the stacked sheets and the crossed
  // box show through.
  HGDIOBJ oldBrush = ::SelectObject(dc, ::GetStockObject(NULL_BRUSH));
  switch (index) {
    case 0:  // line colour: a slanted line
      // Two one-pixel lines side by side give a thicker stroke.
      Line(dc, 2, 12, 13, 2);
      Line(dc, 3, 12, 14, 2);
      break;
    case 1: {  // by layer: three stacked sheets
      for (int k = 0; k < 3; ++k) ::Rectangle(dc, 2 + 2 * k, 2 + 3 * k, 11 + 2 * k, 7 + 3 * k);
      break;
    }
    case 2:  // hidden: a crossed box
      ::Rectangle(dc, 2, 2, 14, 13);
      Line(dc, 2, 2, 14, 13);
      // LineTo leaves out its end point, so the target lies one pixel beyond the box on the left
      // and at the bottom.
      Line(dc, 13, 2, 1, 13);
      break;
    case 3:  // no fill: an empty box
      ::Rectangle(dc, 2, 2, 14, 13);
      break;
    case 4: {  // solid fill: a filled box
      RECT r = {2, 2, 14, 13};
      ::FillSolidRect(dc, &r, RGB(0, 0, 0));
      break;
    }
    case 5: {  // transparent fill: a hatched box
      ::Rectangle(dc, 2, 2, 14, 13);
      for (int x = 4; x < 14; x += 3) Line(dc, x, 3, x, 12);
      break;
    }
    default: {  // custom colour: four coloured quarters
      const COLORREF colors[4] = {RGB(255, 0, 0), RGB(0, 255, 0), RGB(0, 0, 255), RGB(255, 255, 0)};
      for (int q = 0; q < 4; ++q) {
        // q % 2 picks the column and q / 2 the row: q = 3 gives the lower right quarter, from (8,
        // 7) to (14, 12).
        RECT r = {2 + 6 * (q % 2), 2 + 5 * (q / 2), 8 + 6 * (q % 2), 7 + 5 * (q / 2)};
        ::FillSolidRect(dc, &r, colors[q]);
      }
      break;
    }
  }
  ::SelectObject(dc, oldBrush);
  ::SelectObject(dc, oldPen);
  ::DeleteObject(pen);
  ::SelectObject(dc, oldBitmap);
  ::DeleteDC(dc);
  return bitmap;
}

// The list owns the entry. The returned pointer stays valid while the list grows, since only the
// owning pointers move, and ends when the entry is removed. A negative picture means no bitmap, so
// the entry is drawn as a plain colour square.
CColorLayer* MakeColorEntry(CColorEntries& entries, int color, LPCSTR name, int picture) {
  entries.push_back(std::make_unique<CColorLayer>(color, name, picture >= 0 ? LoadMarkupColorPicture(picture) : nullptr));
  return entries.back().get();
}

int CColorComboBox::AddEntry(CColorLayer* entry) {
  int at = AddString(entry ? entry->m_szName : "");
  // The combo box keeps just the pointer, so the entry must outlive the item. AddString reports
  // failure with a negative index, which is passed on to the caller.
  if (at >= 0) SetItemDataPtr(at, entry);
  return at;
}

void CColorComboBox::DrawItem(LPDRAWITEMSTRUCT d) {
  // Items without an entry carry 0 and an empty combo box can carry -1 as data; neither may be
  // followed as a pointer.
  if (!d || !d->hDC || (LONG_PTR)d->itemData <= 0) return;
  const auto* entry = reinterpret_cast<const CColorLayer*>(d->itemData);
  SavedDC saved(d->hDC);
  const RECT& item = d->rcItem;
  // Centres the 12-pixel square: a row 20 high puts it 4 below the top. Rows lower than 12 start
  // at the top edge.
  const int top = item.top + std::max(0, (int)(item.bottom - item.top - 12) / 2);
  RECT square = {item.left, top, item.left + 12, top + 12};
  // A picture wins over the colour, and an entry with neither (colour -1) leaves the square's
  // place undrawn.
  if (entry->m_hBitmap) {
    BITMAP info{};
    ::GetObject(entry->m_hBitmap, sizeof info, &info);
    HDC src = ::CreateCompatibleDC(d->hDC);
    HGDIOBJ old = ::SelectObject(src, entry->m_hBitmap);
    ::SetStretchBltMode(d->hDC, COLORONCOLOR);
    ::StretchBlt(d->hDC, square.left, square.top, 12, 12, src, 0, 0, info.bmWidth, info.bmHeight, SRCCOPY);
    ::SelectObject(src, old);
    ::DeleteDC(src);
  } else if (entry->m_nColor != -1) {
    ::FillSolidRect(d->hDC, &square, (COLORREF)entry->m_nColor);
    HBRUSH frame = ::CreateSolidBrush(RGB(0xC0, 0xC0, 0xC0));
    ::FrameRect(d->hDC, &square, frame);
    ::DeleteObject(frame);
  }
  // The highlight covers the text part alone, so the square keeps its true colour in a selected
  // row.
  RECT text = {square.right + 6, item.top, item.right, item.bottom};
  const bool selected = (d->itemState & ODS_SELECTED) != 0;
  ::FillSolidRect(d->hDC, &text, ::GetSysColor(selected ? COLOR_HIGHLIGHT : COLOR_WINDOW));
  ::SetTextColor(d->hDC, ::GetSysColor(selected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
  ::SetBkMode(d->hDC, TRANSPARENT);
  if (HFONT font = ComboFont(d)) ::SelectObject(d->hDC, font);
  ::DrawTextA(d->hDC, entry->m_szName, -1, &text, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
  if (d->itemState & ODS_FOCUS) ::DrawFocusRect(d->hDC, &item);
}

// ---- styles, widths, arrows -----------------------------------------------------------------------

void CLineStyleComboBox::DrawItem(LPDRAWITEMSTRUCT d) {
  if (!d || !d->hDC) return;
  SavedDC saved(d->hDC);
  const COLORREF ink = PrepareItem(d);
  // An id of -1 means there is no item to draw, as in an empty combo box; background and focus are
  // already done.
  if ((int)d->itemID < 0) return;
  const int x0 = d->rcItem.left, x1 = d->rcItem.right, y = (d->rcItem.top + d->rcItem.bottom) / 2;
  const int index = (int)d->itemID;
  static const int kPenStyles[5] = {PS_SOLID, PS_DASH, PS_DOT, PS_DASHDOT, PS_DASHDOTDOT};
  // Dashed styles need a pen one pixel wide. The pen is replaced by a stock pen before it is
  // deleted, because SavedDC restores the old one only on return and a selected pen must not be
  // deleted.
  HPEN pen = ::CreatePen(index >= 0 && index <= 4 ? kPenStyles[index] : PS_SOLID, 1, ink);
  ::SelectObject(d->hDC, pen);
  ::SelectObject(d->hDC, ::GetStockObject(NULL_BRUSH));
  ::SetBkMode(d->hDC, TRANSPARENT);
  // Whole 16-pixel waves that fit between the 10-pixel margins: a row 120 wide holds 6. In a
  // narrow row n is 0 or negative and the loops draw nothing.
  const int n = (x1 - x0 - 20) / 16;
  if (index == 5) {
    for (int k = 0; k < n; ++k) {
      const int l = x0 + 10 + 16 * k, r = l + 16;
      // The upper half: counter-clockwise from the right end to the left end.
      ::Arc(d->hDC, l, y - 3, r, y + 9, r, y + 3, l, y + 3);
    }
  } else if (index == 6) {
    for (int k = 0; k < n; ++k) {
      const int l = x0 + 10 + 16 * k;
      // Each peak ends at the point where the next begins, so the separate pieces read as one
      // zigzag.
      POINT pts[3] = {{l, y + 4}, {l + 8, y - 4}, {l + 16, y + 4}};
      ::Polyline(d->hDC, pts, 3);
    }
  } else {
    Line(d->hDC, x0 + 10, y, x1 - 10, y);
  }
  ::SelectObject(d->hDC, ::GetStockObject(BLACK_PEN));
  ::DeleteObject(pen);
}

void CLineWidthComboBox::DrawItem(LPDRAWITEMSTRUCT d) {
  if (!d || !d->hDC) return;
  SavedDC saved(d->hDC);
  const COLORREF ink = PrepareItem(d);
  if ((int)d->itemID < 0) return;
  const int x0 = d->rcItem.left, x1 = d->rcItem.right;
  const int index = (int)d->itemID;
  if (index <= 4) {
    // The bar is as thick as the index plus one: index 4 in a row from 0 to 20 gives a bar from 7
    // to 12.
    const int height = index + 1;
    const int top = (d->rcItem.top + d->rcItem.bottom - height) / 2;
    RECT bar = {x0 + 10, top, x1 - 10, top + height};
    ::FillSolidRect(d->hDC, &bar, ink);
    return;
  }
  // Rows from index 5 on show text instead of a bar.
  const bool selected = (d->itemState & ODS_SELECTED) != 0;
  if (HFONT font = ComboFont(d)) ::SelectObject(d->hDC, font);
  ::SetTextColor(d->hDC, selected ? ::GetSysColor(COLOR_HIGHLIGHTTEXT) : RGB(0, 0, 0));
  ::SetBkMode(d->hDC, TRANSPARENT);
  CString text = CTranslationUtils::sTranslate("D_MARKUP_ENTITY_PROP_CUSTOMIZE", "Customize");
  RECT area = {x0 + 10, d->rcItem.top, x1, d->rcItem.bottom};
  ::DrawTextA(d->hDC, text, -1, &area, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
}

void CArrowStyleComboBox::DrawItem(LPDRAWITEMSTRUCT d) {
  if (!d || !d->hDC) return;
  SavedDC saved(d->hDC);
  const COLORREF ink = PrepareItem(d);
  if ((int)d->itemID < 0) return;
  const int x0 = d->rcItem.left, x1 = d->rcItem.right, y = (d->rcItem.top + d->rcItem.bottom) / 2;
  int style = (int)d->itemID;
  // Numbers beyond the known styles are drawn as a plain line.
  if (style > 3) style = 0;
  HPEN pen = ::CreatePen(PS_SOLID, 1, ink);
  HBRUSH brush = ::CreateSolidBrush(ink);
  ::SelectObject(d->hDC, pen);
  ::SelectObject(d->hDC, brush);
  Line(d->hDC, x0 + 10, y, x1 - 10, y);
  // Styles 1 and 3 put a head on the right, 2 and 3 on the left, matching the end and start bits
  // of CMarkupControl::GetArrowState.
  if (style == 1 || style == 3) Triangle(d->hDC, {x1 - 10, y}, {x1 - 18, y - 5}, {x1 - 18, y + 5});
  if (style == 2 || style == 3) Triangle(d->hDC, {x0 + 10, y}, {x0 + 18, y + 5}, {x0 + 18, y - 5});
  ::SelectObject(d->hDC, ::GetStockObject(BLACK_PEN));
  ::SelectObject(d->hDC, ::GetStockObject(WHITE_BRUSH));
  ::DeleteObject(pen);
  ::DeleteObject(brush);
}
