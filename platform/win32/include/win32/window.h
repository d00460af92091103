// Windows, window classes, window positions, focus, capture and the input
// state of the Windows stand-in. Headless: windows live on a virtual display
// whose size tests can set (see win32/testapi.h).
#pragma once

#include "types.h"

// ---- Callback types ------------------------------------------------------
typedef LRESULT(CALLBACK* WNDPROC)(HWND, UINT, WPARAM, LPARAM);
// INT_PTR and LRESULT are both intptr_t here, so this is the same type as WNDPROC. The compiler
// does not notice when one is passed for the other, though a dialog procedure's result normally
// says whether it handled the message.
typedef INT_PTR(CALLBACK* DLGPROC)(HWND, UINT, WPARAM, LPARAM);
// The last argument is a 32-bit millisecond tick. It wraps after about 49.7 days, so compare times
// by unsigned subtraction.
typedef VOID(CALLBACK* TIMERPROC)(HWND, UINT, UINT_PTR, DWORD);
// Returning FALSE ends the enumeration early; a callback that wants all windows must return TRUE.
typedef BOOL(CALLBACK* WNDENUMPROC)(HWND, LPARAM);
typedef VOID(CALLBACK* SENDASYNCPROC)(HWND, UINT, ULONG_PTR, LRESULT);
typedef LRESULT(CALLBACK* HOOKPROC)(int code, WPARAM wParam, LPARAM lParam);

#ifndef MAKEINTRESOURCE
// Tells an integer id from a real string pointer by the bits above the low 16. Check it before
// reading a name as text: MAKEINTRESOURCE(32512) is the address 0x7F00 and must not be
// dereferenced. A null pointer passes the test too.
#define IS_INTRESOURCE(r) ((((ULONG_PTR)(r)) >> 16) == 0)
// The cast to WORD keeps 16 bits, so an id of 65537 silently becomes 1.
#define MAKEINTRESOURCEA(i) ((LPSTR)((ULONG_PTR)((WORD)(i))))
#define MAKEINTRESOURCE(i) MAKEINTRESOURCEA(i)
#endif
#ifndef MAKEINTATOM
// Lets a class atom travel in a class name parameter, packed in the same way as a resource id.
#define MAKEINTATOM(i) ((LPCSTR)((ULONG_PTR)((WORD)(i))))
#endif

// ---- Window styles -------------------------------------------------------
#define WS_OVERLAPPED 0x00000000L
// The L suffix makes this a positive value where long has 64 bits, while a LONG holding the same
// bit is negative. Test styles with & or cast them to DWORD first; comparing such a LONG with
// WS_POPUP by == fails.
#define WS_POPUP 0x80000000L
#define WS_CHILD 0x40000000L
#define WS_MINIMIZE 0x20000000L
#define WS_VISIBLE 0x10000000L
#define WS_DISABLED 0x08000000L
#define WS_CLIPSIBLINGS 0x04000000L
#define WS_CLIPCHILDREN 0x02000000L
#define WS_MAXIMIZE 0x01000000L
// Two bits, WS_BORDER and WS_DLGFRAME together. A window with only a border gives nonzero for
// style & WS_CAPTION, so a caption test has to compare the masked result with WS_CAPTION.
#define WS_CAPTION 0x00C00000L
#define WS_BORDER 0x00800000L
#define WS_DLGFRAME 0x00400000L
#define WS_VSCROLL 0x00200000L
#define WS_HSCROLL 0x00100000L
#define WS_SYSMENU 0x00080000L
#define WS_THICKFRAME 0x00040000L
// Shares its bit with WS_MINIMIZEBOX, as WS_TABSTOP does with WS_MAXIMIZEBOX. Which one is meant
// depends on the window: the group and tab stop readings are for controls in a dialog, the box
// readings for windows with a caption.
#define WS_GROUP 0x00020000L
#define WS_TABSTOP 0x00010000L
#define WS_MINIMIZEBOX 0x00020000L
#define WS_MAXIMIZEBOX 0x00010000L
#define WS_TILED WS_OVERLAPPED
#define WS_ICONIC WS_MINIMIZE
#define WS_SIZEBOX WS_THICKFRAME
// Comes to 0x00CF0000. WS_OVERLAPPED adds nothing because it is zero, so an overlapped window is
// recognised by the absence of WS_CHILD and WS_POPUP.
#define WS_OVERLAPPEDWINDOW \
  (WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX)
#define WS_TILEDWINDOW WS_OVERLAPPEDWINDOW
#define WS_POPUPWINDOW (WS_POPUP | WS_BORDER | WS_SYSMENU)
#define WS_CHILDWINDOW WS_CHILD

#define WS_EX_DLGMODALFRAME 0x00000001L
#define WS_EX_NOPARENTNOTIFY 0x00000004L
#define WS_EX_TOPMOST 0x00000008L
#define WS_EX_ACCEPTFILES 0x00000010L
#define WS_EX_TRANSPARENT 0x00000020L
#define WS_EX_MDICHILD 0x00000040L
#define WS_EX_TOOLWINDOW 0x00000080L
#define WS_EX_WINDOWEDGE 0x00000100L
#define WS_EX_CLIENTEDGE 0x00000200L
#define WS_EX_CONTEXTHELP 0x00000400L
#define WS_EX_RIGHT 0x00001000L
// Zero like WS_EX_LTRREADING and WS_EX_RIGHTSCROLLBAR: these name defaults and cannot be tested
// with &. Look for the opposite flag being absent instead.
#define WS_EX_LEFT 0x00000000L
#define WS_EX_RTLREADING 0x00002000L
#define WS_EX_LTRREADING 0x00000000L
#define WS_EX_LEFTSCROLLBAR 0x00004000L
#define WS_EX_RIGHTSCROLLBAR 0x00000000L
#define WS_EX_CONTROLPARENT 0x00010000L
#define WS_EX_STATICEDGE 0x00020000L
#define WS_EX_APPWINDOW 0x00040000L
#define WS_EX_LAYERED 0x00080000L
#define WS_EX_NOINHERITLAYOUT 0x00100000L
#define WS_EX_LAYOUTRTL 0x00400000L
#define WS_EX_COMPOSITED 0x02000000L
#define WS_EX_NOACTIVATE 0x08000000L
#define WS_EX_OVERLAPPEDWINDOW (WS_EX_WINDOWEDGE | WS_EX_CLIENTEDGE)
// Includes WS_EX_TOPMOST (0x100 | 0x80 | 0x8 = 0x188), so a palette window also asks to stay above
// ordinary ones.
#define WS_EX_PALETTEWINDOW (WS_EX_WINDOWEDGE | WS_EX_TOOLWINDOW | WS_EX_TOPMOST)

// ---- Class styles --------------------------------------------------------
#define CS_VREDRAW 0x0001
#define CS_HREDRAW 0x0002
#define CS_DBLCLKS 0x0008
#define CS_OWNDC 0x0020
#define CS_CLASSDC 0x0040
#define CS_PARENTDC 0x0080
#define CS_NOCLOSE 0x0200
#define CS_SAVEBITS 0x0800
#define CS_BYTEALIGNCLIENT 0x1000
#define CS_BYTEALIGNWINDOW 0x2000
#define CS_GLOBALCLASS 0x4000
// Lies above the low 16 bits, so a class style must not be kept in a WORD.
#define CS_DROPSHADOW 0x00020000

// ---- CreateWindowEx ------------------------------------------------------
#define CW_USEDEFAULT ((int)0x80000000)
#define HWND_DESKTOP ((HWND)0)
// Null like HWND_DESKTOP; only the parameter it is passed in gives it its meaning. A null
// insertAfter therefore means the top of the z-order and not "leave it", which is SWP_NOZORDER.
#define HWND_TOP ((HWND)0)
#define HWND_BOTTOM ((HWND)1)
// This and the neighbouring values are markers in the shape of a handle, not windows. Code that
// takes an insertAfter or a parent has to sort them out before it looks the handle up.
#define HWND_TOPMOST ((HWND)(LONG_PTR)-1)
#define HWND_NOTOPMOST ((HWND)(LONG_PTR)-2)
#define HWND_MESSAGE ((HWND)(LONG_PTR)-3)
#define HWND_BROADCAST ((HWND)0xffff)

// ---- ShowWindow ----------------------------------------------------------
#define SW_HIDE 0
#define SW_SHOWNORMAL 1
#define SW_NORMAL 1
#define SW_SHOWMINIMIZED 2
#define SW_SHOWMAXIMIZED 3
#define SW_MAXIMIZE 3
#define SW_SHOWNOACTIVATE 4
#define SW_SHOW 5
#define SW_MINIMIZE 6
#define SW_SHOWMINNOACTIVE 7
#define SW_SHOWNA 8
#define SW_RESTORE 9
#define SW_SHOWDEFAULT 10
#define SW_FORCEMINIMIZE 11
// The highest ShowWindow command, equal to SW_FORCEMINIMIZE. It does not maximise; SW_MAXIMIZE (3)
// does.
#define SW_MAX 11
// lParam of WM_SHOWWINDOW
#define SW_PARENTCLOSING 1
// These reasons reuse the numbers of ShowWindow commands: 2 is also SW_SHOWMINIMIZED. They have
// meaning only as the lParam of WM_SHOWWINDOW.
#define SW_OTHERZOOM 2
#define SW_PARENTOPENING 3
#define SW_OTHERUNZOOM 4
// ScrollWindowEx flags
#define SW_SCROLLCHILDREN 0x0001
// A further set under the SW_ prefix with overlapping numbers, this time bits to be combined.
// Passed to ShowWindow, SW_INVALIDATE would read as SW_SHOWMINIMIZED.
#define SW_INVALIDATE 0x0002
#define SW_ERASE 0x0004

// ---- SetWindowPos --------------------------------------------------------
#define SWP_NOSIZE 0x0001
// Most flags from SWP_NOSIZE on switch something off, so flags of 0 move, size, reorder and
// activate at once. SWP_NOMOVE | SWP_NOSIZE (3) ignores x, y, cx and cy and leaves the change of
// z-order.
#define SWP_NOMOVE 0x0002
#define SWP_NOZORDER 0x0004
#define SWP_NOREDRAW 0x0008
#define SWP_NOACTIVATE 0x0010
// Asks for the frame to be worked out again even when the size stays. It is needed after border or
// caption styles were changed through SetWindowLong, or the client area keeps its old shape.
#define SWP_FRAMECHANGED 0x0020
#define SWP_SHOWWINDOW 0x0040
#define SWP_HIDEWINDOW 0x0080
#define SWP_NOCOPYBITS 0x0100
#define SWP_NOOWNERZORDER 0x0200
#define SWP_NOSENDCHANGING 0x0400
#define SWP_NOCLIENTSIZE 0x0800  // set in WM_WINDOWPOSCHANGED: client size kept
#define SWP_NOCLIENTMOVE 0x1000  // set in WM_WINDOWPOSCHANGED: client origin kept
#define SWP_DEFERERASE 0x2000
#define SWP_ASYNCWINDOWPOS 0x4000
#define SWP_DRAWFRAME SWP_FRAMECHANGED
#define SWP_NOREPOSITION SWP_NOOWNERZORDER

// ---- Window and class longs ----------------------------------------------
#define GWL_WNDPROC (-4)
// Negative indexes name the built-in values. Indexes from 0 up are byte offsets into the extra
// bytes that the class reserved with cbWndExtra.
#define GWL_HINSTANCE (-6)
#define GWL_HWNDPARENT (-8)
#define GWL_ID (-12)
#define GWL_STYLE (-16)
#define GWL_EXSTYLE (-20)
#define GWL_USERDATA (-21)
// The GWLP_ names carry the same numbers as their GWL_ twins; what differs is the function to use.
// Procedures, handles and user data are pointer-sized and belong with the LongPtr calls. GWL_STYLE
// and GWL_EXSTYLE have no such twin since 32 bits hold them.
#define GWLP_WNDPROC (-4)
#define GWLP_HINSTANCE (-6)
#define GWLP_HWNDPARENT (-8)
#define GWLP_ID (-12)
#define GWLP_USERDATA (-21)

#define GCL_MENUNAME (-8)
#define GCL_HBRBACKGROUND (-10)
#define GCL_HCURSOR (-12)
#define GCL_HICON (-14)
#define GCL_HMODULE (-16)
#define GCL_CBWNDEXTRA (-18)
#define GCL_CBCLSEXTRA (-20)
#define GCL_WNDPROC (-24)
#define GCL_STYLE (-26)
#define GCW_ATOM (-32)
#define GCL_HICONSM (-34)
// As with the window indexes, the number is shared with GCL_MENUNAME and the LongPtr functions are
// the ones wide enough for the value.
#define GCLP_MENUNAME (-8)
#define GCLP_HBRBACKGROUND (-10)
#define GCLP_HCURSOR (-12)
#define GCLP_HICON (-14)
#define GCLP_HMODULE (-16)
#define GCLP_WNDPROC (-24)
#define GCLP_HICONSM (-34)

// Dialog window extra bytes (the dialog class reserves DLGWINDOWEXTRA).
#define DWLP_MSGRESULT 0
// Offsets follow from the type sizes: with 8-byte pointers the result is at 0, the procedure at 8
// and DWLP_USER at 16. The fixed offsets 4 and 8 of 32-bit code would overlap these slots.
#define DWLP_DLGPROC (DWLP_MSGRESULT + sizeof(LRESULT))
#define DWLP_USER (DWLP_DLGPROC + sizeof(DLGPROC))
// Must cover the slots above: 48 bytes leave 32 from DWLP_USER on in a 64-bit process. A class of
// one's own used for dialogs has to reserve at least this much in cbWndExtra and put its own data
// behind it.
#define DLGWINDOWEXTRA 48

// ---- GetWindow / GetAncestor ---------------------------------------------
#define GW_HWNDFIRST 0
#define GW_HWNDLAST 1
#define GW_HWNDNEXT 2
#define GW_HWNDPREV 3
// Owner and parent are different links: an owned popup has an owner but is not a child of it, so
// walking GW_CHILD from the owner does not reach it.
#define GW_OWNER 4
#define GW_CHILD 5
#define GW_ENABLEDPOPUP 6
#define GA_PARENT 1
#define GA_ROOT 2
#define GA_ROOTOWNER 3

#define CWP_ALL 0x0000
// The skip flags combine; CWP_ALL is zero and skips nothing.
#define CWP_SKIPINVISIBLE 0x0001
#define CWP_SKIPDISABLED 0x0002
#define CWP_SKIPTRANSPARENT 0x0004

// ---- Hit-test codes (WM_NCHITTEST) ---------------------------------------
#define HTERROR (-2)
// Negative, so keep hit-test results signed. In an unsigned variable -1 turns into a huge value
// and range tests on the codes go wrong.
#define HTTRANSPARENT (-1)
#define HTNOWHERE 0
#define HTCLIENT 1
#define HTCAPTION 2
#define HTSYSMENU 3
#define HTGROWBOX 4
#define HTSIZE HTGROWBOX
#define HTMENU 5
#define HTHSCROLL 6
#define HTVSCROLL 7
#define HTMINBUTTON 8
#define HTMAXBUTTON 9
// The sizing borders and corners run without a gap from 10 to 17, so HTLEFT <= code && code <=
// HTBOTTOMRIGHT picks out the resize zones.
#define HTLEFT 10
#define HTRIGHT 11
#define HTTOP 12
#define HTTOPLEFT 13
#define HTTOPRIGHT 14
#define HTBOTTOM 15
#define HTBOTTOMLEFT 16
#define HTBOTTOMRIGHT 17
#define HTBORDER 18
#define HTREDUCE HTMINBUTTON
#define HTZOOM HTMAXBUTTON
#define HTCLOSE 20
#define HTHELP 21

// ---- System metrics ------------------------------------------------------
#define SM_CXSCREEN 0
#define SM_CYSCREEN 1
// The direction in the name goes with the bar: SM_CXVSCROLL is the width of a vertical bar and
// SM_CYHSCROLL the height of a horizontal one. SM_CYVSCROLL and SM_CXHSCROLL further down measure
// the arrow buttons instead.
#define SM_CXVSCROLL 2
#define SM_CYHSCROLL 3
#define SM_CYCAPTION 4
#define SM_CXBORDER 5
#define SM_CYBORDER 6
#define SM_CXDLGFRAME 7
#define SM_CYDLGFRAME 8
#define SM_CYVTHUMB 9
#define SM_CXHTHUMB 10
#define SM_CXICON 11
#define SM_CYICON 12
#define SM_CXCURSOR 13
#define SM_CYCURSOR 14
#define SM_CYMENU 15
#define SM_CXFULLSCREEN 16
#define SM_CYFULLSCREEN 17
#define SM_CYKANJIWINDOW 18
#define SM_MOUSEPRESENT 19
#define SM_CYVSCROLL 20
#define SM_CXHSCROLL 21
#define SM_DEBUG 22
#define SM_SWAPBUTTON 23
#define SM_CXMIN 28
#define SM_CYMIN 29
#define SM_CXSIZE 30
#define SM_CYSIZE 31
#define SM_CXFRAME 32
#define SM_CYFRAME 33
#define SM_CXMINTRACK 34
#define SM_CYMINTRACK 35
#define SM_CXDOUBLECLK 36
#define SM_CYDOUBLECLK 37
#define SM_CXICONSPACING 38
#define SM_CYICONSPACING 39
#define SM_MENUDROPALIGNMENT 40
#define SM_DBCSENABLED 42
#define SM_CMOUSEBUTTONS 43
// Alternative names for the same index, so a switch over metrics may list only one of each pair;
// both would be a duplicate case.
#define SM_CXFIXEDFRAME SM_CXDLGFRAME
#define SM_CYFIXEDFRAME SM_CYDLGFRAME
#define SM_CXSIZEFRAME SM_CXFRAME
#define SM_CYSIZEFRAME SM_CYFRAME
#define SM_SECURE 44
#define SM_CXEDGE 45
#define SM_CYEDGE 46
#define SM_CXMINSPACING 47
#define SM_CYMINSPACING 48
#define SM_CXSMICON 49
#define SM_CYSMICON 50
#define SM_CYSMCAPTION 51
#define SM_CXSMSIZE 52
#define SM_CYSMSIZE 53
#define SM_CXMENUSIZE 54
#define SM_CYMENUSIZE 55
#define SM_ARRANGE 56
#define SM_CXMINIMIZED 57
#define SM_CYMINIMIZED 58
#define SM_CXMAXTRACK 59
#define SM_CYMAXTRACK 60
#define SM_CXMAXIMIZED 61
#define SM_CYMAXIMIZED 62
#define SM_NETWORK 63
#define SM_CLEANBOOT 67
#define SM_CXDRAG 68
#define SM_CYDRAG 69
#define SM_SHOWSOUNDS 70
#define SM_CXMENUCHECK 71
#define SM_CYMENUCHECK 72
#define SM_SLOWMACHINE 73
#define SM_MIDEASTENABLED 74
#define SM_MOUSEWHEELPRESENT 75
// The origin of the area spanning all monitors. It can be negative when a monitor lies left of the
// primary one, so 0 is no sign of failure here.
#define SM_XVIRTUALSCREEN 76
#define SM_YVIRTUALSCREEN 77
#define SM_CXVIRTUALSCREEN 78
#define SM_CYVIRTUALSCREEN 79
#define SM_CMONITORS 80
#define SM_SAMEDISPLAYFORMAT 81
#define SM_CXFOCUSBORDER 83
#define SM_CYFOCUSBORDER 84
#define SM_REMOTESESSION 0x1000

// The action decides what pvParam must point to: a RECT for the work area, a UINT for the wheel
// lines. The parameter is untyped, so the compiler checks neither.
#define SPI_GETWORKAREA 0x0030
#define SPI_GETWHEELSCROLLLINES 0x0068

// ---- System colours (class background: (HBRUSH)(COLOR_xxx + 1)) ---------
#define COLOR_SCROLLBAR 0
// Numbering starts at 0 with COLOR_SCROLLBAR, which is why a class background adds 1: without it
// that colour would be a null brush, meaning none. COLOR_WINDOW (5) is written as (HBRUSH)6.
#define COLOR_BACKGROUND 1
#define COLOR_ACTIVECAPTION 2
#define COLOR_INACTIVECAPTION 3
#define COLOR_MENU 4
#define COLOR_WINDOW 5
#define COLOR_WINDOWFRAME 6
#define COLOR_MENUTEXT 7
#define COLOR_WINDOWTEXT 8
#define COLOR_CAPTIONTEXT 9
#define COLOR_ACTIVEBORDER 10
#define COLOR_INACTIVEBORDER 11
#define COLOR_APPWORKSPACE 12
#define COLOR_HIGHLIGHT 13
#define COLOR_HIGHLIGHTTEXT 14
#define COLOR_BTNFACE 15
#define COLOR_BTNSHADOW 16
#define COLOR_GRAYTEXT 17
#define COLOR_BTNTEXT 18
#define COLOR_INACTIVECAPTIONTEXT 19
#define COLOR_BTNHIGHLIGHT 20
#define COLOR_3DDKSHADOW 21
#define COLOR_3DLIGHT 22
#define COLOR_INFOTEXT 23
#define COLOR_INFOBK 24
#define COLOR_HOTLIGHT 26
#define COLOR_GRADIENTACTIVECAPTION 27
#define COLOR_GRADIENTINACTIVECAPTION 28
#define COLOR_MENUHILIGHT 29
#define COLOR_MENUBAR 30
#define COLOR_DESKTOP COLOR_BACKGROUND
#define COLOR_3DFACE COLOR_BTNFACE
#define COLOR_3DSHADOW COLOR_BTNSHADOW
#define COLOR_3DHIGHLIGHT COLOR_BTNHIGHLIGHT
#define COLOR_3DHILIGHT COLOR_BTNHIGHLIGHT
#define COLOR_BTNHILIGHT COLOR_BTNHIGHLIGHT

// ---- Standard cursors and icons ------------------------------------------
#define IDC_ARROW MAKEINTRESOURCE(32512)
#define IDC_IBEAM MAKEINTRESOURCE(32513)
#define IDC_WAIT MAKEINTRESOURCE(32514)
#define IDC_CROSS MAKEINTRESOURCE(32515)
#define IDC_UPARROW MAKEINTRESOURCE(32516)
#define IDC_SIZE MAKEINTRESOURCE(32640)
#define IDC_ICON MAKEINTRESOURCE(32641)
#define IDC_SIZENWSE MAKEINTRESOURCE(32642)
#define IDC_SIZENESW MAKEINTRESOURCE(32643)
#define IDC_SIZEWE MAKEINTRESOURCE(32644)
#define IDC_SIZENS MAKEINTRESOURCE(32645)
#define IDC_SIZEALL MAKEINTRESOURCE(32646)
#define IDC_NO MAKEINTRESOURCE(32648)
#define IDC_HAND MAKEINTRESOURCE(32649)
#define IDC_APPSTARTING MAKEINTRESOURCE(32650)
#define IDC_HELP MAKEINTRESOURCE(32651)
// Has the same number as IDC_ARROW. Cursor and icon ids are separate sets, told apart only by
// calling LoadCursor or LoadIcon, and mixing them up compiles.
#define IDI_APPLICATION MAKEINTRESOURCE(32512)
#define IDI_HAND MAKEINTRESOURCE(32513)
#define IDI_QUESTION MAKEINTRESOURCE(32514)
#define IDI_EXCLAMATION MAKEINTRESOURCE(32515)
#define IDI_ASTERISK MAKEINTRESOURCE(32516)
#define IDI_WINLOGO MAKEINTRESOURCE(32517)
#define IDI_WARNING IDI_EXCLAMATION
#define IDI_ERROR IDI_HAND
#define IDI_INFORMATION IDI_ASTERISK

// ---- Scroll bars ---------------------------------------------------------
#define SB_HORZ 0
// SB_HORZ to SB_BOTH choose a bar, while the codes from SB_LINEUP on tell what the user did. The
// numbers overlap: 1 is SB_VERT and also SB_LINEDOWN.
#define SB_VERT 1
#define SB_CTL 2
#define SB_BOTH 3
#define SB_LINEUP 0
#define SB_LINELEFT 0
#define SB_LINEDOWN 1
#define SB_LINERIGHT 1
#define SB_PAGEUP 2
#define SB_PAGELEFT 2
#define SB_PAGEDOWN 3
#define SB_PAGERIGHT 3
// In WM_VSCROLL and WM_HSCROLL the thumb position has just the high word of wParam, so 70000
// arrives as 4464. For longer ranges read nTrackPos through GetScrollInfo with SIF_TRACKPOS.
#define SB_THUMBPOSITION 4
#define SB_THUMBTRACK 5
#define SB_TOP 6
#define SB_LEFT 6
#define SB_BOTTOM 7
#define SB_RIGHT 7
#define SB_ENDSCROLL 8
#define SIF_RANGE 0x0001
#define SIF_PAGE 0x0002
#define SIF_POS 0x0004
#define SIF_DISABLENOSCROLL 0x0008
#define SIF_TRACKPOS 0x0010
// Comes to 0x17 and leaves out SIF_DISABLENOSCROLL, which is an instruction for setting and not a
// field to fetch.
#define SIF_ALL (SIF_RANGE | SIF_PAGE | SIF_POS | SIF_TRACKPOS)
#define ESB_ENABLE_BOTH 0x0000
// The union of the two single bits, so disabling left and right (1 | 2) is the same as disabling
// both.
#define ESB_DISABLE_BOTH 0x0003
#define ESB_DISABLE_LEFT 0x0001
#define ESB_DISABLE_RIGHT 0x0002
#define ESB_DISABLE_UP 0x0001
#define ESB_DISABLE_DOWN 0x0002

// ---- Window placement ----------------------------------------------------
#define WPF_SETMINPOSITION 0x0001
#define WPF_RESTORETOMAXIMIZED 0x0002
#define WPF_ASYNCWINDOWPLACEMENT 0x0004

// ---- Records -------------------------------------------------------------
typedef struct tagWNDCLASSA {
  UINT style;
  WNDPROC lpfnWndProc;
  // Extra bytes kept once for the class and shared by its windows; cbWndExtra below is set aside
  // for each window separately.
  int cbClsExtra;
  int cbWndExtra;
  HINSTANCE hInstance;
  HICON hIcon;
  HCURSOR hCursor;
  // Either a real brush or a system colour index plus 1 cast to HBRUSH. Code that paints with it
  // must recognise the small numbers before treating it as an object.
  HBRUSH hbrBackground;
  LPCSTR lpszMenuName;
  // May hold an atom made with MAKEINTATOM in place of a string, so test IS_INTRESOURCE before
  // comparing or copying it.
  LPCSTR lpszClassName;
} WNDCLASSA, WNDCLASS, *PWNDCLASS, *LPWNDCLASS;

typedef struct tagWNDCLASSEXA {
  // Set to sizeof(WNDCLASSEX) by the caller. The field shifts all that follows it, so a WNDCLASS
  // cannot be cast to this type.
  UINT cbSize;
  UINT style;
  WNDPROC lpfnWndProc;
  int cbClsExtra;
  int cbWndExtra;
  HINSTANCE hInstance;
  HICON hIcon;
  HCURSOR hCursor;
  HBRUSH hbrBackground;
  LPCSTR lpszMenuName;
  LPCSTR lpszClassName;
  HICON hIconSm;
} WNDCLASSEXA, WNDCLASSEX, *PWNDCLASSEX, *LPWNDCLASSEX;

typedef struct tagCREATESTRUCTA {
  LPVOID lpCreateParams;
  HINSTANCE hInstance;
  HMENU hMenu;
  HWND hwndParent;
  // Height comes before width and y before x, the reverse of the CreateWindowEx arguments. Fill
  // these by name; a positional initialiser swaps them without a warning.
  int cy;
  int cx;
  int y;
  int x;
  // Signed, so a popup's style is negative here. Cast to DWORD before comparing or widening it.
  LONG style;
  LPCSTR lpszName;
  LPCSTR lpszClass;
  DWORD dwExStyle;
} CREATESTRUCTA, CREATESTRUCT, *LPCREATESTRUCT;

typedef struct tagWINDOWPOS {
  HWND hwnd;
  HWND hwndInsertAfter;
  int x;
  int y;
  int cx;
  int cy;
  // Says which of the other fields count: with SWP_NOMOVE set x and y carry no request, with
  // SWP_NOSIZE neither do cx and cy.
  UINT flags;
} WINDOWPOS, *PWINDOWPOS, *LPWINDOWPOS;

typedef struct tagNCCALCSIZE_PARAMS {
  // Sits at offset 0, so the address of the structure is also that of rgrc[0]. A WM_NCCALCSIZE
  // handler can adjust the first rectangle through the same pointer, whether lParam points to the
  // whole structure or to a lone RECT.
  RECT rgrc[3];
  PWINDOWPOS lppos;
} NCCALCSIZE_PARAMS, *LPNCCALCSIZE_PARAMS;

typedef struct tagMINMAXINFO {
  POINT ptReserved;
  // Size of the maximised window, whereas ptMaxTrackSize limits how far the user can drag the
  // border. Raising only one of them leaves the other limit in force.
  POINT ptMaxSize;
  POINT ptMaxPosition;
  POINT ptMinTrackSize;
  POINT ptMaxTrackSize;
} MINMAXINFO, *PMINMAXINFO, *LPMINMAXINFO;

typedef struct tagSTYLESTRUCT {
  DWORD styleOld;
  DWORD styleNew;
} STYLESTRUCT, *LPSTYLESTRUCT;

typedef struct tagWINDOWPLACEMENT {
  // The caller sets it to sizeof(WINDOWPLACEMENT), 44, before the structure is handed over.
  UINT length;
  UINT flags;
  UINT showCmd;
  POINT ptMinPosition;
  POINT ptMaxPosition;
  RECT rcNormalPosition;
} WINDOWPLACEMENT, *PWINDOWPLACEMENT, *LPWINDOWPLACEMENT;

typedef struct tagSCROLLINFO {
  UINT cbSize;
  // Selects the fields that take part: when setting, the others are ignored; when getting, they
  // are not filled in. A forgotten mask of 0 therefore transfers nothing.
  UINT fMask;
  int nMin;
  int nMax;
  // The page shortens the reach of the thumb: the last position is nMax - nPage + 1. With nMin 0,
  // nMax 99 and nPage 10 that is 90, not 99.
  UINT nPage;
  int nPos;
  int nTrackPos;
} SCROLLINFO, *LPSCROLLINFO;
typedef const SCROLLINFO* LPCSCROLLINFO;

// Holds with 8-byte pointers: four of them make 32 bytes before cy, then four ints reach 48. A
// 32-bit build stops here.
static_assert(offsetof(CREATESTRUCT, cy) == 32 && offsetof(CREATESTRUCT, style) == 48);
// These structures contain no pointers: five POINTs make 40 bytes, 12 + 8 + 8 + 16 make 44 and
// seven 4-byte fields make 28.
static_assert(sizeof(MINMAXINFO) == 40 && sizeof(WINDOWPLACEMENT) == 44 && sizeof(SCROLLINFO) == 28);

#ifdef __cplusplus
extern "C" {
#endif

// ---- Window classes ------------------------------------------------------
ATOM RegisterClassA(const WNDCLASS* wc);
ATOM RegisterClassExA(const WNDCLASSEX* wc);
BOOL UnregisterClassA(LPCSTR className, HINSTANCE hInstance);
BOOL GetClassInfoA(HINSTANCE hInstance, LPCSTR className, LPWNDCLASS wc);
BOOL GetClassInfoExA(HINSTANCE hInstance, LPCSTR className, LPWNDCLASSEX wc);
int GetClassNameA(HWND hWnd, LPSTR buffer, int maxCount);
ULONG_PTR GetClassLongPtrA(HWND hWnd, int index);
ULONG_PTR SetClassLongPtrA(HWND hWnd, int index, LONG_PTR value);
// Returns 32 bits, too few for a procedure or handle in a 64-bit process; use GetClassLongPtr for
// those and this one for styles and byte counts.
DWORD GetClassLongA(HWND hWnd, int index);
DWORD SetClassLongA(HWND hWnd, int index, LONG value);

// ---- Creation and destruction --------------------------------------------
HWND CreateWindowExA(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, int x, int y,
                    int width, int height, HWND parent, HMENU menu, HINSTANCE instance, LPVOID param);
BOOL DestroyWindow(HWND hWnd);
BOOL IsWindow(HWND hWnd);
BOOL IsWindowUnicode(HWND hWnd);

// ---- Window data ---------------------------------------------------------
LONG_PTR GetWindowLongPtrA(HWND hWnd, int index);
// Returns the previous value, which may rightly be 0, so 0 alone does not show a failure. When
// replacing a window procedure keep this result: it is what CallWindowProc needs to pass messages
// on.
LONG_PTR SetWindowLongPtrA(HWND hWnd, int index, LONG_PTR value);
// Returns only 32 bits: a pointer 0x00007F1234567890 would come back as 0x34567890.
LONG GetWindowLongA(HWND hWnd, int index);
LONG SetWindowLongA(HWND hWnd, int index, LONG value);
WORD GetWindowWord(HWND hWnd, int index);
WORD SetWindowWord(HWND hWnd, int index, WORD value);
// Call a replaced procedure through this and not directly; on Windows the stored value need not be
// a plain function address.
LRESULT CallWindowProcA(WNDPROC proc, HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam);
LRESULT DefWindowProcA(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam);

BOOL SetWindowTextA(HWND hWnd, LPCSTR text);
// maxCount is the size of the buffer including the terminator, so allocate GetWindowTextLength + 1
// for the whole text.
int GetWindowTextA(HWND hWnd, LPSTR buffer, int maxCount);
int GetWindowTextLengthA(HWND hWnd);
int InternalGetWindowText(HWND hWnd, LPSTR buffer, int maxCount);

BOOL SetPropA(HWND hWnd, LPCSTR name, HANDLE data);
HANDLE GetPropA(HWND hWnd, LPCSTR name);
HANDLE RemovePropA(HWND hWnd, LPCSTR name);

// ---- Tree ----------------------------------------------------------------
HWND GetDesktopWindow(void);
HWND GetParent(HWND hWnd);
HWND SetParent(HWND hWnd, HWND newParent);
HWND GetAncestor(HWND hWnd, UINT flags);
HWND GetWindow(HWND hWnd, UINT cmd);
HWND GetTopWindow(HWND hWnd);
BOOL IsChild(HWND parent, HWND hWnd);
HWND GetDlgItem(HWND hDlg, int id);
int GetDlgCtrlID(HWND hWnd);
LRESULT SendDlgItemMessageA(HWND hDlg, int id, UINT msg, WPARAM wParam, LPARAM lParam);
BOOL SetDlgItemTextA(HWND hDlg, int id, LPCSTR text);
UINT GetDlgItemTextA(HWND hDlg, int id, LPSTR buffer, int maxCount);
// The value travels as UINT even when signed: -5 is passed as 4294967291, and isSigned decides
// which of the two is written.
BOOL SetDlgItemInt(HWND hDlg, int id, UINT value, BOOL isSigned);
// An answer of 0 may be a typed zero or text that is no number; only translated tells them apart.
// With isSigned set, cast the result to int.
UINT GetDlgItemInt(HWND hDlg, int id, BOOL* translated, BOOL isSigned);
HWND FindWindowA(LPCSTR className, LPCSTR windowName);
// Passing the previous result as childAfter continues the search behind it, which steps through
// all matches from a first call with null.
HWND FindWindowExA(HWND parent, HWND childAfter, LPCSTR className, LPCSTR windowName);
BOOL EnumWindows(WNDENUMPROC proc, LPARAM lParam);
BOOL EnumChildWindows(HWND parent, WNDENUMPROC proc, LPARAM lParam);
BOOL EnumThreadWindows(DWORD threadId, WNDENUMPROC proc, LPARAM lParam);
// Two answers: the thread id is returned and the process id goes through the pointer.
DWORD GetWindowThreadProcessId(HWND hWnd, LPDWORD processId);
HMENU GetMenu(HWND hWnd);
BOOL SetMenu(HWND hWnd, HMENU menu);

// ---- Position, size and state ---------------------------------------------
BOOL GetClientRect(HWND hWnd, LPRECT rect);
BOOL GetWindowRect(HWND hWnd, LPRECT rect);
// A window of another process that publishes its windows is placed, sized,
// shown or hidden there; its place in the z-order stays (insertAfter is not
// passed on).
BOOL MoveWindow(HWND hWnd, int x, int y, int width, int height, BOOL repaint);
BOOL SetWindowPos(HWND hWnd, HWND insertAfter, int x, int y, int cx, int cy, UINT flags);
BOOL BringWindowToTop(HWND hWnd);
BOOL GetWindowPlacement(HWND hWnd, WINDOWPLACEMENT* placement);
BOOL SetWindowPlacement(HWND hWnd, const WINDOWPLACEMENT* placement);
BOOL AdjustWindowRect(LPRECT rect, DWORD style, BOOL menu);
// Grows a wanted client rectangle to the window rectangle around it, so left and top usually turn
// negative when they start at 0. Use right - left and bottom - top as the size for CreateWindowEx.
BOOL AdjustWindowRectEx(LPRECT rect, DWORD style, BOOL menu, DWORD exStyle);
// The result packs the horizontal shift in its low word and the vertical shift in its high word.
// It is 0 when both windows share an origin, so 0 is not a sure sign of failure.
int MapWindowPoints(HWND from, HWND to, LPPOINT points, UINT count);
BOOL ClientToScreen(HWND hWnd, LPPOINT point);
BOOL ScreenToClient(HWND hWnd, LPPOINT point);
HWND WindowFromPoint(POINT point);
// Takes the point in the parent's client coordinates, while WindowFromPoint takes screen
// coordinates. Convert with ScreenToClient between the two.
HWND ChildWindowFromPoint(HWND parent, POINT point);
HWND ChildWindowFromPointEx(HWND parent, POINT point, UINT flags);
// The result tells whether the window was visible before, not whether the call worked.
BOOL ShowWindow(HWND hWnd, int cmdShow);
BOOL IsWindowVisible(HWND hWnd);
BOOL IsIconic(HWND hWnd);
BOOL IsZoomed(HWND hWnd);
BOOL EnableWindow(HWND hWnd, BOOL enable);
BOOL IsWindowEnabled(HWND hWnd);
int GetSystemMetrics(int index);
BOOL SystemParametersInfoA(UINT action, UINT uiParam, PVOID pvParam, UINT winIni);

// ---- Scroll bars ---------------------------------------------------------
int SetScrollInfo(HWND hWnd, int bar, LPCSCROLLINFO info, BOOL redraw);
// An in and out parameter: cbSize and fMask have to be set before the call, as they decide what is
// filled in.
BOOL GetScrollInfo(HWND hWnd, int bar, LPSCROLLINFO info);
int SetScrollPos(HWND hWnd, int bar, int pos, BOOL redraw);
int GetScrollPos(HWND hWnd, int bar);
BOOL SetScrollRange(HWND hWnd, int bar, int minPos, int maxPos, BOOL redraw);
BOOL GetScrollRange(HWND hWnd, int bar, LPINT minPos, LPINT maxPos);
BOOL ShowScrollBar(HWND hWnd, int bar, BOOL show);
BOOL EnableScrollBar(HWND hWnd, UINT bar, UINT arrows);
BOOL ScrollWindow(HWND hWnd, int dx, int dy, const RECT* scrollRect, const RECT* clipRect);
int ScrollWindowEx(HWND hWnd, int dx, int dy, const RECT* scrollRect, const RECT* clipRect,
                   HRGN updateRgn, LPRECT updateRect, UINT flags);

// ---- Rectangles ----------------------------------------------------------
BOOL SetRect(LPRECT rect, int left, int top, int right, int bottom);
BOOL SetRectEmpty(LPRECT rect);
BOOL CopyRect(LPRECT dst, const RECT* src);
BOOL OffsetRect(LPRECT rect, int dx, int dy);
BOOL InflateRect(LPRECT rect, int dx, int dy);
// For (0,0)-(10,10) and (5,5)-(20,20) the result is (5,5)-(10,10). Rectangles that merely share an
// edge have no common area and give FALSE.
BOOL IntersectRect(LPRECT dst, const RECT* a, const RECT* b);
BOOL UnionRect(LPRECT dst, const RECT* a, const RECT* b);
// A result must be a rectangle again, so b is cut off only where it spans a completely in one
// direction. A b that covers just a corner leaves a as it was.
BOOL SubtractRect(LPRECT dst, const RECT* a, const RECT* b);
// Left and top edges count as inside, right and bottom do not, so rectangles side by side do not
// both claim a point on their common edge.
BOOL PtInRect(const RECT* rect, POINT point);
BOOL IsRectEmpty(const RECT* rect);
BOOL EqualRect(const RECT* a, const RECT* b);

// ---- Focus, activation, capture -----------------------------------------
HWND SetFocus(HWND hWnd);
HWND GetFocus(void);
HWND SetActiveWindow(HWND hWnd);
HWND GetActiveWindow(void);
BOOL SetForegroundWindow(HWND hWnd);
HWND GetForegroundWindow(void);
HWND SetCapture(HWND hWnd);
BOOL ReleaseCapture(void);
HWND GetCapture(void);

// ---- Keyboard and mouse state ---------------------------------------------
SHORT GetKeyState(int virtKey);
SHORT GetAsyncKeyState(int virtKey);
BOOL GetKeyboardState(PBYTE keyState);
BOOL SetKeyboardState(PBYTE keyState);
BOOL GetCursorPos(LPPOINT point);
BOOL SetCursorPos(int x, int y);
HCURSOR SetCursor(HCURSOR cursor);
HCURSOR GetCursor(void);
// Moves a display counter by one and returns it, so each hiding call needs its own showing call
// before the cursor comes back.
int ShowCursor(BOOL show);
HCURSOR LoadCursorA(HINSTANCE instance, LPCSTR name);
HICON LoadIconA(HINSTANCE instance, LPCSTR name);
BOOL DestroyCursor(HCURSOR cursor);
BOOL DestroyIcon(HICON icon);
UINT GetDoubleClickTime(void);

// ---- Threads -------------------------------------------------------------
DWORD GetCurrentThreadId(void);
DWORD GetCurrentProcessId(void);
// The pseudo handle that stands for the calling process.
HANDLE GetCurrentProcess(void);

#ifdef __cplusplus
}
#endif

#define GetNextWindow(hWnd, cmd) GetWindow(hWnd, cmd)

// The plain names are the 8-bit (UTF-8) functions.
#define RegisterClass RegisterClassA
// These macros replace the word wherever it appears after the include, also as a member name in a
// C++ class. Such a class must be seen with this header included in all its users, or the names
// differ at link time.
#define RegisterClassEx RegisterClassExA
#define UnregisterClass UnregisterClassA
#define GetClassInfo GetClassInfoA
#define GetClassInfoEx GetClassInfoExA
#define GetClassName GetClassNameA
#define GetClassLongPtr GetClassLongPtrA
#define SetClassLongPtr SetClassLongPtrA
#define GetClassLong GetClassLongA
#define SetClassLong SetClassLongA
#define CreateWindowEx CreateWindowExA
// A macro that supplies an extended style of 0, so it cannot be used as a function pointer; take
// CreateWindowExA for that.
#define CreateWindowA(cls, name, style, x, y, cx, cy, parent, menu, inst, param) \
  CreateWindowExA(0, cls, name, style, x, y, cx, cy, parent, menu, inst, param)
#define CreateWindow CreateWindowA
#define GetWindowLongPtr GetWindowLongPtrA
#define SetWindowLongPtr SetWindowLongPtrA
#define GetWindowLong GetWindowLongA
#define SetWindowLong SetWindowLongA
#define CallWindowProc CallWindowProcA
#define DefWindowProc DefWindowProcA
#define SetWindowText SetWindowTextA
#define GetWindowText GetWindowTextA
#define GetWindowTextLength GetWindowTextLengthA
#define SetProp SetPropA
#define GetProp GetPropA
#define RemoveProp RemovePropA
#define SendDlgItemMessage SendDlgItemMessageA
#define SetDlgItemText SetDlgItemTextA
#define GetDlgItemText GetDlgItemTextA
#define FindWindow FindWindowA
#define FindWindowEx FindWindowExA
#define SystemParametersInfo SystemParametersInfoA
#define LoadCursor LoadCursorA
#define LoadIcon LoadIconA
