// C++ accessors of the window manager for the other stand-ins (gdi, mfc).
// Not part of the Windows interface: application code does not include it.
#pragma once

#include "message.h"

#include <vector>

namespace nyx::win32 {

// Services the drawing layer lends to the window manager, which itself does
// not depend on it. Any member may be null.
struct GdiHooks {
  // Fills the client area of hwnd on hdc with the class background brush (the
  // raw hbrBackground value, possibly (HBRUSH)(COLOR_xxx + 1)). Used by
  // DefWindowProc for WM_ERASEBKGND; returns TRUE when it painted.
  BOOL (*eraseBackground)(HWND hwnd, HDC hdc, HBRUSH brush);
  // Default handling of WM_PAINT (BeginPaint then EndPaint). Without it
  // DefWindowProc validates the update area itself.
  void (*defaultPaint)(HWND hwnd);
  // A client-area device context, for GetUpdateRect(..., TRUE) and
  // RedrawWindow(RDW_ERASENOW), which send WM_ERASEBKGND.
  HDC (*getDC)(HWND hwnd);
  int (*releaseDC)(HWND hwnd, HDC hdc);
  // Bounding box of a region (RedrawWindow with a region).
  BOOL (*regionBox)(HRGN rgn, RECT* box);
  // The rectangles a region is made of (window regions keep them for hit
  // tests), a copy of a region into another, and deleting one.
  BOOL (*regionRects)(HRGN rgn, std::vector<RECT>* rects);
  int (*copyRegion)(HRGN dst, HRGN src);
  BOOL (*deleteRegion)(HRGN rgn);
};
void SetGdiHooks(const GdiHooks& hooks);

// The window region of hwnd (window coordinates), null when it has none. The
// window owns it.
HRGN GetWindowRegion(HWND hwnd);

// Origin of hwnd's client area on the virtual screen.
bool GetClientOriginOnScreen(HWND hwnd, POINT* origin);

// The pending update area of hwnd (client coordinates; a bounding rectangle)
// and whether the background still needs erasing. False when nothing is
// pending or hwnd is no window.
bool PeekUpdateArea(HWND hwnd, RECT* area, bool* erase);

// What BeginPaint needs: returns the pending update area (empty when none)
// and the erase flag, and validates the window. False when hwnd is no window.
bool TakeUpdateArea(HWND hwnd, RECT* area, bool* erase);

// Wakes every thread that waits for messages, e.g. after a kernel object it
// might wait for in MsgWaitForMultipleObjects became signalled.
void WakeAllWaiters();

// Lets the owner of kernel objects serve MsgWaitForMultipleObjects(Ex) with
// handles: returns the index of a signalled handle (taking it where the object
// is auto-reset), -1 when none is signalled yet, -2 when a handle is invalid.
// It must call WakeAllWaiters() whenever one of its objects becomes signalled.
using HandlePoll = int (*)(DWORD count, const HANDLE* handles, BOOL waitAll);
void SetHandlePoll(HandlePoll poll);

}  // namespace nyx::win32
