// Page turning of the main view: vertical scrolling past the edge of a page
// of a multi-page drawing turns to the next or previous page and places the
// view at the edge it came from.
#include <DOLVControl.h>
#include <NyxView.h>
#include <NyxViewNav.h>

#include <algorithm>
#include <cmath>

void CNyxView::OnEngineVScrolled(CDOLVControl* control, int distance) {
  if (!control || distance == 0 || m_fileInfo.nType != PAN_KIND_VECTOR) return;
  if (!(m_fileInfo.dwHints & PAN_HINT_MULTIPAGE)) return;
  HWND window = control->GetHwnd();
  if (!window) return;
  tagPAN_Rect page{};
  control->GetPageSize(page, control->GetPage());
  tagPAN_Point a{page.min.x, page.min.y, 0}, b{page.max.x, page.max.y, 0};
  control->WorldToClient(a);
  control->WorldToClient(b);
  RECT onScreen{(LONG)std::lround(std::min(a.x, b.x)), (LONG)std::lround(std::min(a.y, b.y)),
                (LONG)std::lround(std::max(a.x, b.x)), (LONG)std::lround(std::max(a.y, b.y))};
  RECT client{}, both{};
  ::GetClientRect(window, &client);
  if (!::IntersectRect(&both, &onScreen, &client)) return;
  // One turn at a time: scrolling goes on while a turn waits in the queue.
  MSG waiting;
  if (::PeekMessage(&waiting, nullptr, WM_NYX_SCROLLPREVPAGE, WM_NYX_SCROLLNEXTPAGE, PM_NOREMOVE)) return;
  if (onScreen.top + distance > client.bottom - 20) PostMessage(WM_NYX_SCROLLPREVPAGE);
  else if (onScreen.bottom + distance < client.top + 20) PostMessage(WM_NYX_SCROLLNEXTPAGE);
}

LRESULT CNyxView::TurnPageByScrolling(int direction) {
  // Only while the page command of that direction is enabled.
  bool enabled = direction > 0 ? IsCommandEnabled(&CNyxView::OnUpdateViewPageNext, ID_VIEW_PAGE_NEXT)
                               : IsCommandEnabled(&CNyxView::OnUpdateViewPagePrevious, ID_VIEW_PAGE_PREVIOUS);
  CDOLVControl* control = GetViewControl();
  if (!enabled || !control || !control->GetSafeHwnd()) return 0;
  HWND window = control->GetHwnd();
  MSG scroll;
  while (window && ::PeekMessage(&scroll, window, WM_VSCROLL, WM_VSCROLL, PM_REMOVE)) {
  }
  int old = (int)control->GetPage();
  control->GetPageSize(m_pageTurnExtents, (UINT)old);
  m_nPageTurnTarget = -1;  // a page change inside SetPage completes no older turn
  SetPage(direction, 0, TRUE, FALSE);
  int current = (int)control->GetPage();
  m_nPageTurnDirection = direction > 0 ? 1 : 0;
  m_nPageTurnTarget = direction > 0 ? old + 1 : old - 1;
  if (current == m_nPageTurnTarget) {
    ApplyPageTurnPlacement(m_nPageTurnDirection, &m_pageTurnExtents);
    m_nPageTurnTarget = -1;
  }
  return 1;
}

LRESULT CNyxView::OnScrollPrevPage(WPARAM, LPARAM) { return TurnPageByScrolling(-1); }
LRESULT CNyxView::OnScrollNextPage(WPARAM, LPARAM) { return TurnPageByScrolling(1); }

void CNyxView::CompletePageTurn(CDOLVControl* control) {
  if (m_nPageTurnTarget < 0 || !control || (int)control->GetPage() != m_nPageTurnTarget) return;
  ApplyPageTurnPlacement(m_nPageTurnDirection, &m_pageTurnExtents);
  m_nPageTurnTarget = -1;
}

void CNyxView::ApplyPageTurnPlacement(int direction, const tagPAN_Rect* pageExtents) {
  CDOLVControl* control = GetViewControl();
  if (!control) return;
  tagPAN_Rect page{};
  if (pageExtents) page = *pageExtents;
  else control->GetPageSize(page, control->GetPage());
  tagPAN_Rect view{};
  control->GetViewExtents(view);
  double dx = std::fabs(view.max.x - view.min.x), dy = std::fabs(view.max.y - view.min.y);
  int rotation = control->GetRotation() % 360;
  int flip = control->GetFlip();
  // Flipped drawings run the other way: the page's far end comes first.
  bool reversed = flip == 2 || flip == 3;
  bool toHighEnd = (direction == 1) != reversed;
  if (rotation == 90 || rotation == 270) {
    if (toHighEnd) {
      view.max.x = page.max.x;
      view.min.x = view.max.x - dx;
    } else {
      view.min.x = page.min.x;
      view.max.x = view.min.x + dx;
    }
  } else {
    if (toHighEnd) {
      view.max.y = page.max.y;
      view.min.y = view.max.y - dy;
    } else {
      view.min.y = page.min.y;
      view.max.y = view.min.y + dy;
    }
  }
  control->SetViewExtents(view);
}
