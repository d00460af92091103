// Painting of the grid tree control.
#include "sfttreeimpl.h"

#include <algorithm>

// Draws the picture with its top left corner at x, y and leaves the background visible wherever
// the picture is pure magenta. A null or unreadable picture draws nothing.
void SftDrawPicture(HDC hdc, HBITMAP picture, int x, int y) {
  BITMAP bm{};
  if (!hdc || !picture || !::GetObject(picture, sizeof bm, &bm)) return;
  const COLORREF key = RGB(255, 0, 255);
  HDC src = ::CreateCompatibleDC(hdc);
  HGDIOBJ oldSrc = ::SelectObject(src, picture);
  HDC maskDC = ::CreateCompatibleDC(hdc);
  // A blit from a colour bitmap into a one bit bitmap turns pixels equal to the source's
  // background colour white and the others black, so the key must be set on src before the mask is
  // filled.
  HBITMAP mask = ::CreateBitmap(bm.bmWidth, bm.bmHeight, 1, 1, nullptr);
  HGDIOBJ oldMask = ::SelectObject(maskDC, mask);
  // Mask: white where the picture shows the key colour.
  ::SetBkColor(src, key);
  ::BitBlt(maskDC, 0, 0, bm.bmWidth, bm.bmHeight, src, 0, 0, SRCCOPY);
  // dest ^ pic, cleared where the picture shows, ^ pic again: the picture over
  // the untouched background.
  COLORREF oldBk = ::SetBkColor(hdc, RGB(255, 255, 255));
  // Going back from one bit to colour, black bits take the text colour and white bits the
  // background colour. With black and white set, SRCAND clears the picture's own pixels and keeps
  // the rest; other colours would tint the result.
  COLORREF oldText = ::SetTextColor(hdc, RGB(0, 0, 0));
  ::BitBlt(hdc, x, y, bm.bmWidth, bm.bmHeight, src, 0, 0, SRCINVERT);
  ::BitBlt(hdc, x, y, bm.bmWidth, bm.bmHeight, maskDC, 0, 0, SRCAND);
  ::BitBlt(hdc, x, y, bm.bmWidth, bm.bmHeight, src, 0, 0, SRCINVERT);
  ::SetBkColor(hdc, oldBk);
  ::SetTextColor(hdc, oldText);
  ::SelectObject(maskDC, oldMask);
  ::DeleteObject(mask);
  ::DeleteDC(maskDC);
  ::SelectObject(src, oldSrc);
  ::DeleteDC(src);
}

namespace {

// Gives 0, 0 for a null or unreadable picture, which callers take as nothing to draw.
SIZE PictureSize(HBITMAP picture) {
  BITMAP bm{};
  if (!picture || !::GetObject(picture, sizeof bm, &bm)) return {0, 0};
  return {bm.bmWidth, bm.bmHeight};
}

// A picture vertically centred in a row; horizontally at x, or centred
// between x and right when center is set.
void DrawPictureIn(HDC dc, HBITMAP picture, int x, int right, int top, int height, bool center) {
  SIZE sz = PictureSize(picture);
  if (!sz.cx) return;
  // With x 10, right 50 and a picture 16 wide, it starts at 10 + 24 / 2 = 22. A picture wider than
  // the space starts left of x.
  if (center) x = x + (right - x - sz.cx) / 2;
  SftDrawPicture(dc, picture, x, top + (height - sz.cy) / 2);
}

// Draws a 9 by 9 box around the centre of the area's width and the row's height. Right and bottom
// edges are exclusive, hence the + 5 against the - 4.
void DrawExpandButton(HDC dc, const RECT& area, int top, int height, bool expanded, COLORREF line) {
  int cx = (area.left + area.right) / 2, cy = top + height / 2;
  RECT box{cx - 4, cy - 4, cx + 5, cy + 5};
  HBRUSH white = ::CreateSolidBrush(RGB(255, 255, 255));
  ::FillRect(dc, &box, white);
  ::DeleteObject(white);
  HBRUSH frame = ::CreateSolidBrush(line);
  ::FrameRect(dc, &box, frame);
  ::DeleteObject(frame);
  HPEN pen = ::CreatePen(PS_SOLID, 1, RGB(0, 0, 0));
  HGDIOBJ old = ::SelectObject(dc, pen);
  ::MoveToEx(dc, cx - 2, cy, nullptr);
  ::LineTo(dc, cx + 3, cy);
  // The horizontal stroke alone is a minus; a collapsed row gets the vertical one too, making a
  // plus.
  if (!expanded) {
    ::MoveToEx(dc, cx, cy - 2, nullptr);
    ::LineTo(dc, cx, cy + 3);
  }
  ::SelectObject(dc, old);
  ::DeleteObject(pen);
}

void DrawCellText(HDC dc, const std::string& text, RECT r, HFONT font, COLORREF color) {
  // The rectangle is also empty in cells with a centred picture, which is how their text is
  // suppressed.
  if (text.empty() || r.right <= r.left) return;
  HGDIOBJ old = ::SelectObject(dc, font);
  ::SetTextColor(dc, color);
  ::SetBkMode(dc, TRANSPARENT);
  ::DrawText(dc, text.c_str(), (int)text.size(), &r, DT_SINGLELINE | DT_VCENTER | DT_LEFT | DT_NOPREFIX | DT_END_ELLIPSIS);
  ::SelectObject(dc, old);
}

}  // namespace

// OnPaint fills the whole client area itself, so erasing first would only add flicker.
BOOL CSftTree::OnEraseBkgnd(CDC*) { return TRUE; }

void CSftTree::OnPaint() {
  // Must be constructed before the redraw test: its BeginPaint validates the update region, and
  // without that Windows would keep sending WM_PAINT while redraw is off.
  CPaintDC paint(this);
  const Impl& d = *m_pImpl;
  if (!d.redraw) return;
  HDC dc = paint.m_hDC;
  CRect rc;
  GetClientRect(&rc);
  auto color = [](COLORREF c) { return ResolveColor(c); };
  ::FillSolidRect(dc, &rc, color(d.colors.colBackground));
  int columns = d.ShownColumnCount();
  int headerH = d.HeaderHeight();

  if (headerH) {
    RECT bar{rc.left, 0, rc.right, headerH};
    ::FillSolidRect(dc, &bar, color(d.colors.colHeaderBackground));
    for (int j = 0; j < columns; ++j) {
      int w = d.ColumnWidth(j, rc.Width());
      if (w <= 0) continue;
      int left = d.ColumnLeft(j, rc.Width());
      RECT cell{left, 0, left + w, headerH};
      ::Draw3dRect(dc, &cell, ::GetSysColor(COLOR_BTNHIGHLIGHT), ::GetSysColor(COLOR_BTNSHADOW));
      int x = left + 3;
      const SftCell* hc = d.FindCell(-1, j);
      // A picture set on the header cell wins over the one in the column record.
      HBITMAP pic = hc && hc->picture ? hc->picture : (j < (int)d.columns.size() ? d.columns[j].hHeaderBitmap : nullptr);
      if (pic) {
        SIZE sz = PictureSize(pic);
        DrawPictureIn(dc, pic, x, cell.right, 0, headerH, false);
        x += sz.cx + 2;
      }
      if (j < (int)d.titles.size()) {
        RECT t{x, 0, cell.right - 2, headerH};
        DrawCellText(dc, d.titles[j], t, d.headerFont, color(d.colors.colHeaderText));
      }
    }
  }

  std::vector<int> shown = d.ShownRows();
  COLORREF lines = color(d.colors.colTreeLines);
  // k counts shown rows, while shown[k] is the index into d.rows; collapsed branches make the two
  // differ.
  for (int k = d.top; k < (int)shown.size(); ++k) {
    // With a header of 20, top 5 and k 7, the row starts at 20 + 2 * 18 = 56.
    int top = headerH + (k - d.top) * Impl::kRowHeight;
    // Tests the row's upper edge, so a row cut off by the bottom of the window is still drawn.
    if (top >= rc.bottom) break;
    int row = shown[k];
    const SftRow& r = d.rows[row];
    int h = Impl::kRowHeight;
    for (int j = 0; j < columns; ++j) {
      int w = d.ColumnWidth(j, rc.Width());
      if (w <= 0) continue;
      int left = d.ColumnLeft(j, rc.Width());
      RECT cell{left, top, left + w, top + h};
      int x = left;
      // Only the first column carries the tree parts; its cell content starts after them. An empty
      // rectangle marks a part that is not there.
      if (j == 0) {
        Impl::TreeParts parts = d.PartsOf(row, left);
        if (d.showButton0 && d.HasDependents(row)) DrawExpandButton(dc, parts.button, top, h, r.expanded, lines);
        if (parts.itemPicture.right > parts.itemPicture.left) {
          // Slot 2 is for rows without dependents, 1 for expanded and 0 for collapsed rows.
          HBITMAP pic = !d.HasDependents(row) ? d.itemPictures[2] : r.expanded ? d.itemPictures[1] : d.itemPictures[0];
          DrawPictureIn(dc, pic, parts.itemPicture.left, parts.itemPicture.right, top, h, false);
        }
        if (parts.rowPicture.right > parts.rowPicture.left)
          DrawPictureIn(dc, r.picture, parts.rowPicture.left, parts.rowPicture.right, top, h, false);
        x = parts.contentLeft;
      }
      // A row may hold fewer cells than there are columns. The missing ones still get highlight
      // and grid lines.
      const SftCell* c = j < (int)r.cells.size() ? &r.cells[j] : nullptr;
      // Selection style 2 marks the first column only, other styles the whole row.
      bool highlight = r.selected && (d.selectionStyle != 2 || j == 0);
      int textLeft = x + 2;
      if (c && c->picture) {
        bool center = c->pictureStyle == SFTTREE_PICTURE_CENTER;
        DrawPictureIn(dc, c->picture, x + 2, cell.right, top, h, center);
        // Narrow pictures still reserve 16 pixels so that texts line up: with x 40, a picture 10
        // wide puts the text at 40 + 2 + 16 + 2 = 60, one 24 wide at 68. A centred picture leaves
        // no room for text.
        textLeft = center ? cell.right : x + 2 + std::max<int>(PictureSize(c->picture).cx, Impl::kPicture) + 2;
      }
      if (highlight) {
        // In the first column the highlight begins just before the text, leaving the tree parts
        // unmarked.
        RECT sel{j == 0 ? textLeft - 1 : left, top, cell.right, top + h};
        if (d.selectionStyle == 2 && c) {
          // Only the text is highlighted.
          HDC mdc = dc;
          // Measured in the font the text is drawn with, or the highlight would not fit it.
          HGDIOBJ old = ::SelectObject(mdc, c->font ? c->font : d.font);
          SIZE sz{};
          ::GetTextExtentPoint32(mdc, c->text.c_str(), (int)c->text.size(), &sz);
          ::SelectObject(mdc, old);
          // Text 40 wide at 60 is highlighted from 59 to 103, cut at the cell's edge.
          sel.right = std::min<LONG>(sel.right, textLeft + sz.cx + 3);
        }
        if (sel.right > sel.left) ::FillSolidRect(dc, &sel, color(d.colors.colSelBackground));
      }
      if (c) {
        RECT t{textLeft, top, cell.right - 2, top + h};
        DrawCellText(dc, c->text, t, c->font ? c->font : d.font,
                     highlight ? color(d.colors.colSelText) : color(d.colors.colText));
      }
      // The lines take the last pixel row and column inside the cell, so neighbours do not double
      // them, and come after the highlight so that it cannot cover them.
      if (d.showGrid) {
        HPEN pen = ::CreatePen(PS_SOLID, 1, color(d.colors.colGridLines));
        HGDIOBJ old = ::SelectObject(dc, pen);
        ::MoveToEx(dc, left, top + h - 1, nullptr);
        ::LineTo(dc, cell.right, top + h - 1);
        ::MoveToEx(dc, cell.right - 1, top, nullptr);
        ::LineTo(dc, cell.right - 1, top + h);
        ::SelectObject(dc, old);
        ::DeleteObject(pen);
      }
    }
    // DrawFocusRect inverts pixels, so a second call on the same spot would erase it; it works
    // here because the background was refilled in this same paint.
    if (row == d.caret && ::GetFocus() == m_hWnd) {
      RECT focus{rc.left, top, rc.right, top + h};
      ::DrawFocusRect(dc, &focus);
    }
  }
}
