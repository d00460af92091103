// Page turning by scrolling: the turn a scroll asks for and the placement
// on the page turned to.
#include <DOLVControl.h>
#include <PageTurn.h>
#include <viewcore/panview.h>

#include <algorithm>
#include <cmath>

// Returns the message for the turn, or 0 to go on scrolling; it neither posts the message nor
// turns the page itself.
UINT PageTurnForScroll(IPanConvertView& view, int distance) {
  CDOLVControl* control = view.GetViewControl();
  const PAN_CtlFileInfo& info = view.GetFileInfo();
  if (!control || distance == 0 || info.nType != PAN_KIND_VECTOR || !(info.dwHints & PAN_HINT_MULTIPAGE)) return 0;
  HWND window = control->GetHwnd();
  if (!window) return 0;
  tagPAN_Rect page{};
  control->GetPageSize(page, control->GetPage());
  tagPAN_Point a{page.min.x, page.min.y, 0}, b{page.max.x, page.max.y, 0};
  control->WorldToClient(a);
  control->WorldToClient(b);
  // The corners may change places when converted to client coordinates, so the rectangle is sorted
  // again. IntersectRect needs left below right and top below bottom.
  RECT onScreen{(LONG)std::lround(std::min(a.x, b.x)), (LONG)std::lround(std::min(a.y, b.y)),
                (LONG)std::lround(std::max(a.x, b.x)), (LONG)std::lround(std::max(a.y, b.y))};
  RECT client{}, both{};
  ::GetClientRect(window, &client);
  if (!::IntersectRect(&both, &onScreen, &client)) return 0;
  // One turn at a time: scrolling goes on while a turn waits in the queue.
  MSG waiting;
  if (::PeekMessage(&waiting, nullptr, WM_NYX_SCROLLPREVPAGE, WM_NYX_SCROLLNEXTPAGE, PM_NOREMOVE)) return 0;
  // The page turns when scrolling would leave less than 20 pixels of it in the window. With a
  // client height of 600, a page top at 500 and a distance of 90 give 590 > 580: previous page. A
  // page bottom at 100 and a distance of -90 give 10 < 20: next page.
  if (onScreen.top + distance > client.bottom - 20) return WM_NYX_SCROLLPREVPAGE;
  if (onScreen.bottom + distance < client.top + 20) return WM_NYX_SCROLLNEXTPAGE;
  return 0;
}

int PositionAfterPageTurn(IPanConvertView& view, BOOL next, const tagPAN_Rect* pageExtents) {
  CDOLVControl* control = view.GetViewControl();
  if (!control) return 0;
  tagPAN_Rect page{};
  if (pageExtents) page = *pageExtents;
  else control->GetPageSize(page, control->GetPage());
  tagPAN_Rect shown{};
  control->GetViewExtents(shown);
  // The width and height of the view are kept, so the turn moves the view without changing the
  // zoom.
  double dx = std::fabs(shown.max.x - shown.min.x), dy = std::fabs(shown.max.y - shown.min.y);
  int rotation = control->GetRotation() % 360;
  int flip = control->GetFlip();
  // Flipped drawings run the other way: the page's far end comes first.
  bool reversed = flip == 2 || flip == 3;
  // A flip of 2 or 3 inverts the choice. For a page from y 0 to 100 and a view 30 high, going to
  // the next page unflipped shows 70 to 100; flipped, it shows 0 to 30.
  bool toHighEnd = (next != FALSE) != reversed;
  // On a quarter turn the page's x axis runs vertically on the screen, so x is placed and y stays
  // as it was.
  if (rotation == 90 || rotation == 270) {
    if (toHighEnd) {
      shown.max.x = page.max.x;
      shown.min.x = shown.max.x - dx;
    } else {
      shown.min.x = page.min.x;
      shown.max.x = shown.min.x + dx;
    }
  } else {
    if (toHighEnd) {
      shown.max.y = page.max.y;
      shown.min.y = shown.max.y - dy;
    } else {
      shown.min.y = page.min.y;
      shown.max.y = shown.min.y + dy;
    }
  }
  control->SetViewExtents(shown);
  return 1;
}
