// Window device contexts, painting and the drawing helpers that windows use
// (rectangles, edges, frame controls, formatted text, system colours).
#pragma once

#include "gdifuncs.h"

// Declares the window side of drawing: getting a device context, painting, system colours,
// rectangle and frame helpers, and formatted text. A caller takes an HDC from GetDC, GetWindowDC,
// GetDCEx or BeginPaint, passes it to the helpers, and gives it back through ReleaseDC, or through
// EndPaint when BeginPaint supplied it. The PAINTSTRUCT filled by BeginPaint has to stay alive
// until EndPaint receives it. Flag groups are combined with OR and passed as plain integers, so
// the compiler does not notice a flag from the wrong group. The text names without a suffix are
// inline overloads that pick the A or W function from the type of the text pointer.
typedef struct tagPAINTSTRUCT {
  HDC hdc;
  // Nonzero tells the painter that the background still has to be erased.
  BOOL fErase;
  RECT rcPaint;
  BOOL fRestore;
  BOOL fIncUpdate;
  BYTE rgbReserved[32];
} PAINTSTRUCT, *LPPAINTSTRUCT, *PPAINTSTRUCT;

typedef struct tagDRAWTEXTPARAMS {
  // The caller stores the size of the structure here before the call.
  UINT cbSize;
  int iTabLength;
  int iLeftMargin;
  int iRightMargin;
  // Output: how many characters the call processed.
  UINT uiLengthDrawn;
} DRAWTEXTPARAMS, *LPDRAWTEXTPARAMS;

#define DCX_WINDOW 0x00000001
#define DCX_CACHE 0x00000002
#define DCX_NORESETATTRS 0x00000004
#define DCX_CLIPCHILDREN 0x00000008
#define DCX_CLIPSIBLINGS 0x00000010
#define DCX_PARENTCLIP 0x00000020
#define DCX_EXCLUDERGN 0x00000040
#define DCX_INTERSECTRGN 0x00000080
#define DCX_LOCKWINDOWUPDATE 0x00000400
#define DCX_VALIDATE 0x00200000

// DT_TOP and DT_LEFT are zero, so they cannot be tested with &; they hold when no other alignment
// bit of their axis is set.
#define DT_TOP 0x00000000
#define DT_LEFT 0x00000000
#define DT_CENTER 0x00000001
#define DT_RIGHT 0x00000002
#define DT_VCENTER 0x00000004
#define DT_BOTTOM 0x00000008
#define DT_WORDBREAK 0x00000010
#define DT_SINGLELINE 0x00000020
#define DT_EXPANDTABS 0x00000040
// With this flag bits 8 to 15 of the format carry the tab width, so the flags from 0x0100 to
// 0x0800 cannot be combined with it.
#define DT_TABSTOP 0x00000080
#define DT_NOCLIP 0x00000100
#define DT_EXTERNALLEADING 0x00000200
// Measures instead of drawing and writes the result into the rectangle, which is why rc is not
// const.
#define DT_CALCRECT 0x00000400
#define DT_NOPREFIX 0x00000800
#define DT_INTERNAL 0x00001000
#define DT_EDITCONTROL 0x00002000
#define DT_PATH_ELLIPSIS 0x00004000
#define DT_END_ELLIPSIS 0x00008000
#define DT_MODIFYSTRING 0x00010000
#define DT_RTLREADING 0x00020000
#define DT_WORD_ELLIPSIS 0x00040000
#define DT_NOFULLWIDTHCHARBREAK 0x00080000
#define DT_HIDEPREFIX 0x00100000
#define DT_PREFIXONLY 0x00200000

#define BDR_RAISEDOUTER 0x0001
#define BDR_SUNKENOUTER 0x0002
#define BDR_RAISEDINNER 0x0004
#define BDR_SUNKENINNER 0x0008
// Masks for one ring of the edge: outer is 0x1 | 0x2 = 0x3, inner is 0x4 | 0x8 = 0xC.
#define BDR_OUTER (BDR_RAISEDOUTER | BDR_SUNKENOUTER)
#define BDR_INNER (BDR_RAISEDINNER | BDR_SUNKENINNER)
#define BDR_RAISED (BDR_RAISEDOUTER | BDR_RAISEDINNER)
#define BDR_SUNKEN (BDR_SUNKENOUTER | BDR_SUNKENINNER)
#define EDGE_RAISED (BDR_RAISEDOUTER | BDR_RAISEDINNER)
#define EDGE_SUNKEN (BDR_SUNKENOUTER | BDR_SUNKENINNER)
// The two rings run opposite ways: etched is 0x2 | 0x4 = 0x6, bump is 0x1 | 0x8 = 0x9.
#define EDGE_ETCHED (BDR_SUNKENOUTER | BDR_RAISEDINNER)
#define EDGE_BUMP (BDR_RAISEDOUTER | BDR_SUNKENINNER)
#define BF_LEFT 0x0001
#define BF_TOP 0x0002
#define BF_RIGHT 0x0004
#define BF_BOTTOM 0x0008
#define BF_TOPLEFT (BF_TOP | BF_LEFT)
#define BF_TOPRIGHT (BF_TOP | BF_RIGHT)
#define BF_BOTTOMLEFT (BF_BOTTOM | BF_LEFT)
#define BF_BOTTOMRIGHT (BF_BOTTOM | BF_RIGHT)
#define BF_RECT (BF_LEFT | BF_TOP | BF_RIGHT | BF_BOTTOM)
#define BF_MIDDLE 0x0800
#define BF_SOFT 0x1000
// Makes DrawEdge shrink the caller's rectangle to the area inside the edge.
#define BF_ADJUST 0x2000
#define BF_FLAT 0x4000
#define BF_MONO 0x8000

#define DFC_CAPTION 1
#define DFC_MENU 2
#define DFC_SCROLL 3
#define DFC_BUTTON 4
#define DFC_POPUPMENU 5
// The low DFCS values mean something only together with their DFC type: 0x0001 is a minimise
// button, a menu check, a scroll-down arrow or a radio image.
#define DFCS_CAPTIONCLOSE 0x0000
#define DFCS_CAPTIONMIN 0x0001
#define DFCS_CAPTIONMAX 0x0002
// These are numbers, not bits: 0x0003 is restore, not minimise and maximise together.
#define DFCS_CAPTIONRESTORE 0x0003
#define DFCS_CAPTIONHELP 0x0004
#define DFCS_MENUARROW 0x0000
#define DFCS_MENUCHECK 0x0001
#define DFCS_MENUBULLET 0x0002
#define DFCS_MENUARROWRIGHT 0x0004
#define DFCS_SCROLLUP 0x0000
#define DFCS_SCROLLDOWN 0x0001
#define DFCS_SCROLLLEFT 0x0002
#define DFCS_SCROLLRIGHT 0x0003
#define DFCS_SCROLLCOMBOBOX 0x0005
#define DFCS_SCROLLSIZEGRIP 0x0008
#define DFCS_SCROLLSIZEGRIPRIGHT 0x0010
#define DFCS_BUTTONCHECK 0x0000
#define DFCS_BUTTONRADIOIMAGE 0x0001
#define DFCS_BUTTONRADIOMASK 0x0002
#define DFCS_BUTTONRADIO 0x0004
#define DFCS_BUTTON3STATE 0x0008
#define DFCS_BUTTONPUSH 0x0010
// From here on the values are separate bits that are ORed onto a shape, so a ticked check box is
// 0x0000 | 0x0400.
#define DFCS_INACTIVE 0x0100
#define DFCS_PUSHED 0x0200
#define DFCS_CHECKED 0x0400
#define DFCS_TRANSPARENT 0x0800
#define DFCS_HOT 0x1000
#define DFCS_ADJUSTRECT 0x2000
#define DFCS_FLAT 0x4000
#define DFCS_MONO 0x8000

// The COLOR_ indexes come with the window manager's header.

// Window device contexts. A window DC draws into the window's part of the
// virtual display; BeginPaint clips to the update region and validates it.
HDC GetDC(HWND hwnd);
HDC GetWindowDC(HWND hwnd);
HDC GetDCEx(HWND hwnd, HRGN clip, DWORD flags);
int ReleaseDC(HWND hwnd, HDC hdc);
HDC BeginPaint(HWND hwnd, LPPAINTSTRUCT ps);
BOOL EndPaint(HWND hwnd, const PAINTSTRUCT* ps);
HWND WindowFromDC(HDC hdc);

// System colours and their brushes.
DWORD GetSysColor(int index);
HBRUSH GetSysColorBrush(int index);
BOOL SetSysColors(int count, const INT* indexes, const COLORREF* colors);

// Rectangles, edges and frame controls.
int FillRect(HDC hdc, const RECT* rc, HBRUSH brush);
int FrameRect(HDC hdc, const RECT* rc, HBRUSH brush);
BOOL InvertRect(HDC hdc, const RECT* rc);
BOOL DrawFocusRect(HDC hdc, const RECT* rc);
BOOL DrawEdge(HDC hdc, LPRECT rc, UINT edge, UINT flags);
BOOL DrawFrameControl(HDC hdc, LPRECT rc, UINT type, UINT state);
// Fills a rectangle with one colour (the solid fill that framework rectangle
// helpers use) and draws a two-coloured 3D frame around a rectangle.
void FillSolidRect(HDC hdc, const RECT* rc, COLORREF color);
void Draw3dRect(HDC hdc, const RECT* rc, COLORREF topLeft, COLORREF bottomRight);

// Formatted text.
int DrawTextA(HDC hdc, LPCSTR text, int count, LPRECT rc, UINT format);
int DrawTextW(HDC hdc, LPCWSTR text, int count, LPRECT rc, UINT format);
// The Ex forms take writable text because DT_MODIFYSTRING lets the call store the shortened string
// back.
int DrawTextExA(HDC hdc, LPSTR text, int count, LPRECT rc, UINT format, LPDRAWTEXTPARAMS params);
int DrawTextExW(HDC hdc, LPWSTR text, int count, LPRECT rc, UINT format, LPDRAWTEXTPARAMS params);
typedef BOOL(CALLBACK* GRAYSTRINGPROC)(HDC, LPARAM, int);
BOOL GrayStringA(HDC hdc, HBRUSH brush, GRAYSTRINGPROC proc, LPARAM data, int count, int x, int y, int w, int h);
inline int DrawText(HDC h, LPCSTR t, int c, LPRECT r, UINT f) { return DrawTextA(h, t, c, r, f); }
inline int DrawText(HDC h, LPCWSTR t, int c, LPRECT r, UINT f) { return DrawTextW(h, t, c, r, f); }
inline int DrawTextEx(HDC h, LPSTR t, int c, LPRECT r, UINT f, LPDRAWTEXTPARAMS p) {
  return DrawTextExA(h, t, c, r, f, p);
}
inline int DrawTextEx(HDC h, LPWSTR t, int c, LPRECT r, UINT f, LPDRAWTEXTPARAMS p) {
  return DrawTextExW(h, t, c, r, f, p);
}
inline BOOL GrayString(HDC h, HBRUSH b, GRAYSTRINGPROC p, LPARAM d, int c, int x, int y, int w, int hh) {
  return GrayStringA(h, b, p, d, c, x, y, w, hh);
}
