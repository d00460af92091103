// The main view's own input messages: the pick requests that add-ins send
// (a point, a rectangle or line, a polyline), the status relays to the main
// window, link following, and their message map entries.
#pragma once

// Pick requests (sent; coordinates are view client pixels).
// w bit 15 keeps the current cursor; l receives the point (two ints).
#define WM_NYX_PICKPOINT 1794
// w bit 0: 1 a line, 0 a rectangle; l receives left, top, right, bottom.
#define WM_NYX_PICKRECT 1795
// w bits 0-13 capacity, bit 14 closed polygon; l the array of points (two
// ints each); the answer is the number of points stored.
#define WM_NYX_PICKPOLYLINE 1796
// Passed on to the main window with the same w and l.
#define WM_NYX_RELAY1798 1798
#define WM_NYX_SETSTATUSTEXT_VIEW 1800
#define WM_NYX_RELAY1807 1807
// Follow a link record (l a CPanLink, w not read).
#define WM_NYX_FOLLOWLINK 1803

#define ID_HYPERLINK_GO_BACK_VIEW 32040

#include <afxwin.h>
// Orders the corners so that left <= right and top <= bottom.
void NormalizeRect(RECT& rect);
// Copies four ints into out (may be null) and orders them the same way.
void CopyNormalizedRect(RECT* out, int left, int top, int right, int bottom);

// Placed inside BEGIN_MESSAGE_MAP(CNyxView, ...).
#define NYXVIEW_INPUT_MESSAGE_ENTRIES                                              \
  ON_MESSAGE(WM_NYX_PICKPOINT, &CNyxView::OnPickPoint)                             \
  ON_MESSAGE(WM_NYX_PICKRECT, &CNyxView::OnPickRect)                               \
  ON_MESSAGE(WM_NYX_PICKPOLYLINE, &CNyxView::OnPickPolyline)                       \
  ON_MESSAGE(WM_NYX_RELAY1798, &CNyxView::OnRelay1798)                             \
  ON_MESSAGE(WM_NYX_SETSTATUSTEXT_VIEW, &CNyxView::OnRelayStatusText)              \
  ON_MESSAGE(WM_NYX_RELAY1807, &CNyxView::OnRelay1807)                             \
  ON_MESSAGE(WM_NYX_FOLLOWLINK, &CNyxView::OnFollowLink)                           \
  ON_WM_MOUSEWHEEL()                                                               \
  ON_WM_KEYDOWN()                                                                  \
  ON_WM_KEYUP()                                                                    \
  ON_WM_CHAR()                                                                     \
  ON_COMMAND(ID_HYPERLINK_GO_BACK_VIEW, &CNyxView::OnHyperlinkGoBack)              \
  ON_UPDATE_COMMAND_UI(ID_HYPERLINK_GO_BACK_VIEW, &CNyxView::OnUpdateHyperlinkGoBack)
