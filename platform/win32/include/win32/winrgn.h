// Window regions: the shape of a window for hit tests and painting.
#pragma once

#include "message.h"

// Regions are in window coordinates. The window takes ownership of the
// region given to SetWindowRgn (null: the whole window again); hit tests and
// painting follow it. GetWindowRgn copies it into a caller's region and
// answers its kind, or ERROR (0) when the window has none.
int SetWindowRgn(HWND hWnd, HRGN hRgn, BOOL redraw);
int GetWindowRgn(HWND hWnd, HRGN hRgn);
