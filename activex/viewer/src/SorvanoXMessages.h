// The messages the control's view answers: the requests of outside
// libraries and those of its markup control.
#pragma once

// Messages the view answers for outside libraries (l: the address of a
// pointer that receives the answer).
#define WM_NYXX_GETCONVERTVIEW 2993
#define WM_NYXX_GETUSERDATAMNGR 2994
// Requests of the markup control to its parent view.
#define WM_NYXX_MARKUPCONVERT 6153
#define WM_NYXX_MARKUPSNAP3D 6154
#define WM_NYXX_PICKKINDCHANGED 6156
#define WM_NYXX_MARKUPSERVICE 2992
#ifndef WM_NYX_SNAP3D
#define WM_NYX_SNAP3D 2292
#endif
