// The main view's message map entries of 2D measuring and hover tips: the
// mouse and the timers that drive the snap providers, the measurement
// markups and the hyperlink state.
#pragma once

#define WM_NYX_ADDMEASUREMARKUP_VIEW 2294
#define WM_NYX_HYPERLINKSTATE_VIEW 2295

// Placed inside BEGIN_MESSAGE_MAP(CNyxView, ...).
#define NYXVIEW_MEASURE_MESSAGE_ENTRIES                                         \
  ON_WM_MOUSEMOVE()                                                             \
  ON_WM_LBUTTONDOWN()                                                           \
  ON_WM_RBUTTONDOWN()                                                           \
  ON_WM_TIMER()                                                                 \
  ON_MESSAGE(WM_NYX_ADDMEASUREMARKUP_VIEW, &CNyxView::OnAddMeasureMarkup)       \
  ON_MESSAGE(WM_NYX_HYPERLINKSTATE_VIEW, &CNyxView::OnHyperlinkState)
