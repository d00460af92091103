// Item states, hit tests, the left mouse button, keyboard navigation and the
// selection messages.
#include <algorithm>
#include <cstring>

#include "database.h"
#include "thumbctl.h"

namespace thumb {

namespace {

// Strip at the right edge of the client area that a row scroll leaves in place.
constexpr int kScrollBarWidth = 16;

bool Contains(const RECT& outer, const RECT& inner) {
  return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right &&
         inner.bottom <= outer.bottom;
}

// Rectangles that merely touch along an edge have an empty intersection and do not meet.
bool Meets(const RECT& a, const RECT& b) {
  RECT x;
  return IntersectRect(&x, &a, &b) != 0;
}

}  // namespace

// Bounded by both count and the vector's size, because states can be shorter than the item count
// until a method grows it.
int CThumbCtl::SelectedCount() const {
  int n = 0;
  for (int i = 0; i < count && size_t(i) < states.size(); ++i) n += IsSelected(states[size_t(i)]);
  return n;
}

int CThumbCtl::HitTest(int x, int y) const {
  if (style & THUMB_STYLE_ROWS) return 0;
  int rowPitch = std::max(1, RowPitch()), colPitch = std::max(1, ColPitch());
  // position counts quarter rows: at a row pitch of 108, position 5 means one whole row scrolled
  // off plus 1 * 108 / 4 = 27 pixels of the next.
  int Y = y + position % 4 * rowPitch / 4;
  if (Y < 0 || x < 0) return 0;
  int row = Y / rowPitch;
  // Spacing lies above and to the left of each cell, so the first pixels of every pitch are gap
  // and hit nothing.
  if (Y % rowPitch < vSpacing) return 0;
  int column = x / colPitch;
  if (x % colPitch < hSpacing || x > columns * colPitch) return 0;
  // With 4 columns and position 4, a click in the top visible row's third cell gives (1 + 0) * 4 +
  // 2 + 1 = 7.
  int n = (position / 4 + row) * columns + column + 1;
  return n < 1 || n > count ? 0 : n;
}

void CThumbCtl::InvalidateCell(int index, bool erase) {
  RECT r = CellRect(index);
  InvalidateRect(window, &r, erase);
}

// Shift takes precedence over Ctrl. Both notifications go out even when the click hits no item and
// the selection stays as it was.
void CThumbCtl::OnLButtonDown(WPARAM keys, int x, int y) {
  bool range = (keys & MK_SHIFT) && extendWithShift;
  bool toggle = !range && (keys & MK_CONTROL);
  int n = HitTest(x, y);
  if (n > 0 && size_t(n) <= states.size()) {
    int p = n - 1;
    if (range) {
      for (int j = std::min(current, p); j <= std::max(current, p); ++j) {
        // A range adds to the selection: only plain items change, and those selected earlier stay
        // so. The anchor is current, which then moves to the clicked item.
        if (j < 0 || size_t(j) >= states.size() || states[size_t(j)] != kPlain) continue;
        states[size_t(j)] = j == p ? kActivated : kSelected;
        InvalidateCell(j, true);
      }
    } else if (toggle) {
      // The sole selected item cannot be toggled off. Otherwise it becomes kToClear, which
      // IsSelected already rejects, and turns plain when the button is released.
      if (!IsSelected(states[size_t(p)]))
        states[size_t(p)] = kActivated;
      else if (SelectedCount() > 1)
        states[size_t(p)] = kToClear;
    } else {
      for (int j = 0; j < count && size_t(j) < states.size(); ++j) {
        if (!IsSelected(states[size_t(j)]) && j != p) continue;
        states[size_t(j)] = j == p ? kActivated : kPlain;
        InvalidateCell(j, true);
      }
    }
    InvalidateCell(p, true);
    current = p;
  }
  Notify(THUMB_CTLN_SELCHANGED, 0, 0);
  Notify(THUMB_CTLN_CLICKED, 0, 0);
}

// Settles the two transient states of a button press. kActivated and kSelected both count as
// selected, so only a cleared item is repainted.
void CThumbCtl::OnLButtonUp() {
  for (size_t j = 0; j < states.size(); ++j) {
    if (states[j] == kActivated) {
      states[j] = kSelected;
    } else if (states[j] == kToClear) {
      states[j] = kPlain;
      InvalidateCell(int(j), false);
    }
  }
}

void CThumbCtl::OnLButtonDblClk(int x, int y) {
  int n = HitTest(x, y);
  if (n <= 0 || !database) return;
  // item must outlive the notification: info carries its image handles uncopied, and its
  // destructor frees them on return.
  CThumbnail item;
  database->Read(item, n - 1, false);
  THUMB_ItemInfo info;
  item.ToItemInfo(info);
  Notify(THUMB_CTLN_OPENITEM, WPARAM(n), reinterpret_cast<LPARAM>(&info));
}

void CThumbCtl::OnKeyDown(WPARAM key) {
  if (!(style & THUMB_STYLE_KEYBOARD) || count <= 0) return;
  int c = std::max(1, columns);
  int target;
  bool down;
  switch (key) {
    case VK_RETURN: {
      // Without a database the default item still yields a zeroed record, and the notification is
      // sent all the same.
      CThumbnail item;
      if (database) database->Read(item, current, false);
      THUMB_ItemInfo info;
      item.ToItemInfo(info);
      Notify(THUMB_CTLN_OPENITEM, WPARAM(current + 1), reinterpret_cast<LPARAM>(&info));
      return;
    }
    case VK_PRIOR: target = current - visibleRows * c; down = false; break;
    case VK_NEXT: target = current + visibleRows * c; down = true; break;
    case VK_END: target = count - 1; down = true; break;
    case VK_HOME: target = 0; down = false; break;
    // Left and Right stop at the row's ends: with 4 columns, item 4 has 4 % 4 == 0 and stays put.
    case VK_LEFT: target = current % c == 0 ? current : current - 1; down = false; break;
    case VK_RIGHT: target = (current + 1) % c == 0 ? current : current + 1; down = true; break;
    case VK_UP: target = current - c; down = false; break;
    case VK_DOWN: target = current + c; down = true; break;
    default: return;
  }
  // A move past either end lands on the first or last item: Up from item 2 with 4 columns gives
  // -2, hence 0. If that is already current, nothing changes and nobody is notified.
  target = std::clamp(target, 0, count - 1);
  if (target == current) return;
  // The loops below index states up to count without checking its size.
  if (states.size() < size_t(count)) states.resize(size_t(count), kPlain);
  RECT client;
  GetClientRect(window, &client);
  RECT targetCell = CellRect(target), currentCell = CellRect(current);
  bool targetWhole = Contains(client, targetCell);
  // A one-row move to a cell not fully visible shifts the existing pixels by a whole row, provided
  // the old or new cell is in view and position has room. Other moves take the general branch.
  bool rowScroll = (key == VK_UP || key == VK_DOWN) && !targetWhole &&
                   (Meets(client, currentCell) || Meets(client, targetCell)) &&
                   (down ? position <= maxPosition - 4 : position > 4);
  if (rowScroll) {
    position += down ? 4 : -4;
    RECT area = client;
    area.right -= kScrollBarWidth;
    // A negative offset moves the content up. Windows invalidates the strip this uncovers, so the
    // loop below need only add the cells whose state changes.
    ScrollWindow(window, 0, down ? -RowPitch() : RowPitch(), &area, &area);
    current = target;
    for (int j = 0; j < count; ++j) {
      if (IsSelected(states[size_t(j)]) || j == target) {
        RECT cell = CellRect(j), part;
        if (IntersectRect(&part, &cell, &client)) InvalidateRect(window, &part, FALSE);
      }
      states[size_t(j)] = j == target ? kActivated : kPlain;
    }
    if (scrollBar) SetScrollPos(scrollBar, SB_CTL, unitsPerQuarter * position, TRUE);
  } else {
    for (int j = 0; j < count; ++j)
      if (IsSelected(states[size_t(j)]) && j != target) {
        states[size_t(j)] = kPlain;
        InvalidateCell(j, false);
      }
    states[size_t(target)] = kActivated;
    InvalidateCell(target, false);
    current = target;
    if (!targetWhole) {
      int row = target / c;
      // Moving down puts the target row at the bottom: a 300 pixel client with 97 pixel cells
      // holds 3 rows, so target row 5 gives top row 5 - 2 = 3 and position 12, capped at
      // maxPosition. Moving up makes the target row the top one.
      if (down) row -= std::max(0, (client.bottom - client.top) / std::max(1, cellHeight) - 1);
      position = row < 0 ? 0 : std::min(4 * row, maxPosition);
      InvalidateRect(window, nullptr, FALSE);
      if (scrollBar) SetScrollPos(scrollBar, SB_CTL, unitsPerQuarter * position, TRUE);
    }
  }
  Notify(THUMB_CTLN_SELCHANGED, 0, 0);
}

// nCount is the number of selected items, while the block has one record per unbroken run: items
// 2, 3 and 5 give 3 and the runs 2-3 and 5-5. With no selection hRanges is left untouched.
LRESULT CThumbCtl::GetSelRanges(THUMB_SelRanges* out) {
  if (!out) return 1;
  out->nCount = int16_t(SelectedCount());
  if (out->nCount == 0) return 0;
  std::vector<THUMB_SelRange> runs;
  for (int i = 0; i < count && size_t(i) < states.size(); ++i) {
    if (!IsSelected(states[size_t(i)])) continue;
    if (i > 0 && IsSelected(states[size_t(i - 1)])) {
      // A selected predecessor has already opened a run, so runs is not empty here.
      runs.back().nLast = i + 1;
      continue;
    }
    THUMB_SelRange r;
    std::memset(&r, 0, sizeof r);
    r.nFirst = r.nLast = i + 1;
    runs.push_back(r);
  }
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, runs.size() * sizeof(THUMB_SelRange));
  if (!block) return 1;
  std::memcpy(GlobalLock(block), runs.data(), runs.size() * sizeof(THUMB_SelRange));
  GlobalUnlock(block);
  // The block passes to the receiver of the record; nothing here frees it.
  out->hRanges = block;
  return 0;
}

// Both ends are 1-based and inclusive, and a bad range is refused before any state changes. Items
// outside it keep their state, current does not move and no notification is sent.
LRESULT CThumbCtl::SelectRange(WPARAM w, const THUMB_RangeRequest* range) {
  if (!range) return 1;
  int first = range->nFirst, last = range->nLast;
  if (first < 1 || first > count || last < 1 || last > count || last < first) return 1;
  if (states.size() < size_t(count)) states.resize(size_t(count), kPlain);
  for (int i = first - 1; i < last; ++i) states[size_t(i)] = LOWORD(w) ? kSelected : kPlain;
  InvalidateRect(window, nullptr, TRUE);
  return 0;
}

}  // namespace thumb
