// Page turning by scrolling, shared by every view over one engine window:
// which turn a vertical scroll asks for, and where the view lands after it.
#pragma once

#include <windows.h>

struct tagPAN_Rect;
class IPanConvertView;

// Own messages of a view (w 0, l 0, posted to itself): turn to the previous
// or next page after scrolling past the page's edge.
#define WM_NYX_SCROLLPREVPAGE 1804
#define WM_NYX_SCROLLNEXTPAGE 1805

// The page-turn message a vertical scroll by distance pixels of a
// multi-page vector drawing asks for, or 0: none while the page lies wholly
// outside the engine window or a turn already waits in the thread's queue;
// the previous page when the page's top comes within 20 pixels of the
// window's bottom, the next when its bottom comes within 20 of the top.
UINT PageTurnForScroll(IPanConvertView& view, int distance);

// Places the view of the page turned to at the edge it came from: the top
// strip after a turn to the next page (the bottom strip after one to the
// previous page), the right or left strip for pages rotated by 90 or 270
// degrees, mirrored for flipped pages. page is the page rectangle kept from
// before the turn; without one the current page's is read. 1, or 0
// without an engine control.
int PositionAfterPageTurn(IPanConvertView& view, BOOL next, const tagPAN_Rect* page);
