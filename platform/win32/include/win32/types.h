// Basic Windows types with Windows widths, handle types and small helpers.
// DWORD, LONG and UINT are 32-bit here as on Windows; never C `long`.
#pragma once

#include <cstddef>
#include <cstdint>

#define WINAPI
#define CALLBACK
#define APIENTRY
#define PASCAL
#define CDECL
#define FAR
#define NEAR
#define CONST const
#define VOID void

// An int, so a function may answer more than 0 and 1. Test for nonzero, not for equality with
// TRUE.
typedef int BOOL;
typedef unsigned char BYTE;
typedef unsigned char UCHAR;
typedef uint16_t WORD;
typedef uint16_t USHORT;
typedef int16_t SHORT;
typedef uint32_t DWORD;
typedef uint32_t ULONG;
typedef int32_t LONG;
typedef int32_t INT;
typedef uint32_t UINT;
typedef int64_t LONGLONG;
typedef uint64_t ULONGLONG;
typedef uint64_t DWORD64;
typedef uint64_t QWORD;
typedef float FLOAT;
typedef double DOUBLE;
typedef char CHAR;
// Sixteen bits as on Windows, where the platform's own wchar_t may be 32. Literals for it are
// written u"..." and not L"...".
typedef char16_t WCHAR;
typedef char TCHAR;
// One byte, unlike BOOL. Storing a BOOL of 256 here leaves 0, and a BOOLEAN* can't stand in for a
// BOOL*.
typedef BYTE BOOLEAN;

typedef intptr_t INT_PTR;
typedef uintptr_t UINT_PTR;
typedef intptr_t LONG_PTR;
typedef uintptr_t ULONG_PTR;
typedef ULONG_PTR DWORD_PTR;
typedef DWORD_PTR* PDWORD_PTR;
typedef ULONG_PTR SIZE_T;
typedef LONG_PTR SSIZE_T;

// Message parameters and results are pointer-sized, so they can carry an address. Passing one
// through a DWORD or LONG on the way loses its upper half in a 64-bit process.
typedef UINT_PTR WPARAM;
typedef LONG_PTR LPARAM;
typedef LONG_PTR LRESULT;
typedef LONG HRESULT;
typedef WORD ATOM;
typedef DWORD COLORREF;
typedef DWORD LCID;
typedef WORD LANGID;

typedef void* PVOID;
typedef void* LPVOID;
typedef const void* LPCVOID;
typedef BOOL* LPBOOL;
typedef BYTE* LPBYTE;
typedef BYTE* PBYTE;
typedef WORD* LPWORD;
typedef DWORD* LPDWORD;
typedef DWORD* PDWORD;
typedef LONG* LPLONG;
typedef LONG* PLONG;
typedef INT* LPINT;
typedef UINT* LPUINT;
typedef COLORREF* LPCOLORREF;

typedef CHAR* LPSTR;
typedef CHAR* PSTR;
typedef const CHAR* LPCSTR;
typedef const CHAR* PCSTR;
typedef WCHAR* LPWSTR;
typedef WCHAR* PWSTR;
typedef const WCHAR* LPCWSTR;
typedef const WCHAR* PCWSTR;
typedef TCHAR* LPTSTR;
typedef const TCHAR* LPCTSTR;

#ifndef _T
#define _T(x) x
#endif
#ifndef TEXT
#define TEXT(x) x
#endif

#ifndef TRUE
#define TRUE 1
#endif
#ifndef FALSE
#define FALSE 0
#endif
#ifndef MAX_PATH
#define MAX_PATH 260
#endif

// Handles are opaque, pointer-sized and distinct per kind.
#define NYX_DECLARE_HANDLE(name) \
  struct name##__ { int unused; }; \
  typedef struct name##__* name

// An untyped pointer: in C++ each handle kind below converts to it silently, but the way back
// needs a cast. HGDIOBJ is the same type, which lets pens, brushes and fonts share one parameter.
typedef void* HANDLE;
typedef HANDLE* PHANDLE;
typedef HANDLE* LPHANDLE;
// Expands to a struct HWND__ of its own and a pointer to it, so passing an HDC where an HWND is
// wanted does not compile.
NYX_DECLARE_HANDLE(HWND);
NYX_DECLARE_HANDLE(HINSTANCE);
NYX_DECLARE_HANDLE(HDC);
NYX_DECLARE_HANDLE(HPEN);
NYX_DECLARE_HANDLE(HBRUSH);
NYX_DECLARE_HANDLE(HFONT);
NYX_DECLARE_HANDLE(HBITMAP);
NYX_DECLARE_HANDLE(HRGN);
NYX_DECLARE_HANDLE(HPALETTE);
NYX_DECLARE_HANDLE(HMENU);
NYX_DECLARE_HANDLE(HICON);
NYX_DECLARE_HANDLE(HACCEL);
NYX_DECLARE_HANDLE(HKEY);
NYX_DECLARE_HANDLE(HMETAFILE);
NYX_DECLARE_HANDLE(HENHMETAFILE);
NYX_DECLARE_HANDLE(HRSRC);
NYX_DECLARE_HANDLE(HDROP);
NYX_DECLARE_HANDLE(HMONITOR);
NYX_DECLARE_HANDLE(HHOOK);
// The same type as HICON, so overloads cannot tell a cursor from an icon. HMODULE and HINSTANCE
// are related in the same way.
typedef HICON HCURSOR;
typedef HINSTANCE HMODULE;
typedef HANDLE HGLOBAL;
typedef HANDLE HLOCAL;
typedef HANDLE HGDIOBJ;
typedef HKEY* PHKEY;

// All bits set, hence not null: a plain null test takes this failure value for a good handle.
#define INVALID_HANDLE_VALUE ((HANDLE)(LONG_PTR)-1)

// Access rights shared by kernel objects, files and registry keys.
typedef DWORD ACCESS_MASK;
#define READ_CONTROL 0x00020000L
#define SYNCHRONIZE 0x00100000L
#define STANDARD_RIGHTS_READ READ_CONTROL
#define STANDARD_RIGHTS_WRITE READ_CONTROL
#define STANDARD_RIGHTS_EXECUTE READ_CONTROL
#define STANDARD_RIGHTS_REQUIRED 0x000F0000L
#define STANDARD_RIGHTS_ALL 0x001F0000L
#define MAXIMUM_ALLOWED 0x02000000L
#define GENERIC_READ 0x80000000L
#define GENERIC_WRITE 0x40000000L
#define GENERIC_EXECUTE 0x20000000L
#define GENERIC_ALL 0x10000000L

typedef struct _SECURITY_ATTRIBUTES {
  DWORD nLength;
  LPVOID lpSecurityDescriptor;
  BOOL bInheritHandle;
} SECURITY_ATTRIBUTES, *PSECURITY_ATTRIBUTES, *LPSECURITY_ATTRIBUTES;

typedef struct tagRECT {
  LONG left;
  LONG top;
  // By convention right and bottom lie just outside the area: left 10 and right 30 make a width of
  // 20, with 29 as the last column.
  LONG right;
  LONG bottom;
} RECT, *PRECT, *LPRECT;
typedef const RECT* LPCRECT;

typedef struct tagPOINT {
  LONG x;
  LONG y;
} POINT, *PPOINT, *LPPOINT;

typedef struct tagSIZE {
  LONG cx;
  LONG cy;
} SIZE, *PSIZE, *LPSIZE;

typedef struct tagPOINTS {
  SHORT x;
  SHORT y;
} POINTS;

typedef struct _FILETIME {
  DWORD dwLowDateTime;
  DWORD dwHighDateTime;
} FILETIME, *PFILETIME, *LPFILETIME;

typedef struct _SYSTEMTIME {
  WORD wYear;
  WORD wMonth;
  WORD wDayOfWeek;
  WORD wDay;
  WORD wHour;
  WORD wMinute;
  WORD wSecond;
  WORD wMilliseconds;
} SYSTEMTIME, *PSYSTEMTIME, *LPSYSTEMTIME;

typedef union _LARGE_INTEGER {
  // Without an anonymous struct the halves are reached through u. The low half comes first, which
  // matches QuadPart on a little-endian machine: -1 reads as LowPart 0xFFFFFFFF and HighPart -1.
  struct {
    DWORD LowPart;
    LONG HighPart;
  } u;
  LONGLONG QuadPart;
} LARGE_INTEGER;

typedef union _ULARGE_INTEGER {
  struct {
    DWORD LowPart;
    DWORD HighPart;
  } u;
  ULONGLONG QuadPart;
} ULARGE_INTEGER;

#define LOWORD(l) ((WORD)(((DWORD_PTR)(l)) & 0xffff))
#define HIWORD(l) ((WORD)((((DWORD_PTR)(l)) >> 16) & 0xffff))
#define LOBYTE(w) ((BYTE)(((DWORD_PTR)(w)) & 0xff))
#define HIBYTE(w) ((BYTE)((((DWORD_PTR)(w)) >> 8) & 0xff))
#define MAKEWORD(a, b) ((WORD)(((BYTE)(((DWORD_PTR)(a)) & 0xff)) | ((WORD)((BYTE)(((DWORD_PTR)(b)) & 0xff))) << 8))
// The first argument becomes the low half: MAKELONG(0x0034, 0x0012) is 0x00120034. Both are cut to
// 16 bits, so -5 is stored as 0xFFFB.
#define MAKELONG(a, b) ((LONG)(((WORD)(((DWORD_PTR)(a)) & 0xffff)) | ((DWORD)((WORD)(((DWORD_PTR)(b)) & 0xffff))) << 16))
#define MAKEWPARAM(l, h) ((WPARAM)(DWORD)MAKELONG(l, h))
// The step through DWORD stops sign extension: MAKELPARAM(0, 0x8000) stays 0x80000000 in a 64-bit
// LPARAM instead of filling the upper half with ones.
#define MAKELPARAM(l, h) ((LPARAM)(DWORD)MAKELONG(l, h))
#define MAKELRESULT(l, h) ((LRESULT)(DWORD)MAKELONG(l, h))
// The cast to short brings back negative coordinates, left of or above the origin: 0xFFFB gives
// -5, where LOWORD alone would give 65531.
#define GET_X_LPARAM(lp) ((int)(short)LOWORD(lp))
#define GET_Y_LPARAM(lp) ((int)(short)HIWORD(lp))

// Red sits in the lowest byte: RGB(0x12, 0x34, 0x56) is 0x00563412, the reverse of the usual web
// notation.
#define RGB(r, g, b) ((COLORREF)(((BYTE)(r) | ((WORD)((BYTE)(g)) << 8)) | (((DWORD)(BYTE)(b)) << 16)))
#define GetRValue(rgb) (LOBYTE(rgb))
#define GetGValue(rgb) (LOBYTE(((WORD)(rgb)) >> 8))
#define GetBValue(rgb) (LOBYTE((rgb) >> 16))

static_assert(sizeof(DWORD) == 4 && sizeof(LONG) == 4 && sizeof(UINT) == 4);
static_assert(sizeof(WPARAM) == sizeof(void*) && sizeof(LPARAM) == sizeof(void*));
// A RECT is as large as two POINTs, which the common call of MapWindowPoints on a rectangle with a
// count of 2 relies on.
static_assert(sizeof(RECT) == 16 && sizeof(POINT) == 8);
