// Page turning of the main view: vertical scrolling past the edge of a page
// of a multi-page drawing turns to the next or previous page and places the
// view at the edge it came from.
#include <DOLVControl.h>
#include <NyxView.h>
#include <NyxViewNav.h>
#include <PageTurn.h>


void CNyxView::OnEngineVScrolled(CDOLVControl*, int distance) {
  if (UINT turn = PageTurnForScroll(*this, distance)) PostMessage(turn);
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
  PositionAfterPageTurn(*this, direction == 1, pageExtents);
}
