// The flat entry points of the GDI+ library that the client's printing uses,
// with its status codes, units and records. The library is loaded by the
// name "gdiplus.dll" and its functions are looked up by name; these
// declarations give their types.
#pragma once

#include <wingdi.h>

typedef float REAL;
typedef DWORD ARGB;

typedef enum {
  Ok = 0,
  GenericError = 1,
  InvalidParameter = 2,
  OutOfMemory = 3,
  ObjectBusy = 4,
  InsufficientBuffer = 5,
  NotImplemented = 6,
  Win32Error = 7,
  WrongState = 8,
  FontFamilyNotFound = 14,
  UnsupportedGdiplusVersion = 17,
  GdiplusNotInitialized = 18
} GpStatus;

typedef enum {
  UnitWorld = 0,
  UnitDisplay = 1,
  UnitPixel = 2,
  UnitPoint = 3,
  UnitInch = 4,
  UnitDocument = 5,
  UnitMillimeter = 6
} GpUnit;

typedef enum { MatrixOrderPrepend = 0, MatrixOrderAppend = 1 } GpMatrixOrder;
typedef enum { CombineModeReplace = 0, CombineModeIntersect = 1 } CombineMode;
typedef enum { StringAlignmentNear = 0, StringAlignmentCenter = 1, StringAlignmentFar = 2 } StringAlignment;

typedef struct {
  REAL X, Y, Width, Height;
} RectF;

typedef struct GpGraphics GpGraphics;
typedef struct GpFont GpFont;
typedef struct GpBrush GpBrush;
typedef GpBrush GpSolidFill;
typedef struct GpStringFormat GpStringFormat;

typedef struct {
  UINT GdiplusVersion;  // 1
  void* DebugEventCallback;
  BOOL SuppressBackgroundThread;
  BOOL SuppressExternalCodecs;
} GdiplusStartupInput;

typedef struct {
  void* NotificationHook;
  void* NotificationUnhook;
} GdiplusStartupOutput;

extern "C" {
// Every call below fails with GdiplusNotInitialized while no start-up token
// is live. Each start-up gives its own token.
GpStatus WINAPI GdiplusStartup(ULONG_PTR* token, const GdiplusStartupInput* input, GdiplusStartupOutput* output);
void WINAPI GdiplusShutdown(ULONG_PTR token);

// Graphics on a DC: the DC's state is saved at creation and restored when
// the graphics is deleted (clip, colours, fonts and alignment set meanwhile).
GpStatus WINAPI GdipCreateFromHDC(HDC hdc, GpGraphics** graphics);
GpStatus WINAPI GdipDeleteGraphics(GpGraphics* graphics);
// Pixels (and the world and display units, which are pixels here).
GpStatus WINAPI GdipSetPageUnit(GpGraphics* graphics, GpUnit unit);
GpStatus WINAPI GdipCreateFontFromLogfontA(HDC hdc, const LOGFONTA* logfont, GpFont** font);
GpStatus WINAPI GdipDeleteFont(GpFont* font);
GpStatus WINAPI GdipCreateSolidFill(ARGB color, GpSolidFill** brush);
GpStatus WINAPI GdipDeleteBrush(GpBrush* brush);
// Angles in degrees, clockwise on the page (y grows downwards).
GpStatus WINAPI GdipRotateWorldTransform(GpGraphics* graphics, REAL angle, GpMatrixOrder order);
GpStatus WINAPI GdipTranslateWorldTransform(GpGraphics* graphics, REAL dx, REAL dy, GpMatrixOrder order);
GpStatus WINAPI GdipResetWorldTransform(GpGraphics* graphics);
// The rectangle is in world units, mapped by the current world transform.
GpStatus WINAPI GdipSetClipRect(GpGraphics* graphics, REAL x, REAL y, REAL width, REAL height, CombineMode mode);
GpStatus WINAPI GdipStringFormatGetGenericTypographic(GpStringFormat** format);
GpStatus WINAPI GdipSetStringFormatAlign(GpStringFormat* format, StringAlignment align);
GpStatus WINAPI GdipDeleteStringFormat(GpStringFormat* format);
// Lines (split at line feeds) from the layout rectangle's top, aligned by
// the format within its width; a width of 0 aligns about its left edge.
// A length of -1 takes the text up to its terminating zero.
GpStatus WINAPI GdipDrawString(GpGraphics* graphics, const WCHAR* text, INT length, const GpFont* font,
                               const RectF* layout, const GpStringFormat* format, const GpBrush* brush);
}
