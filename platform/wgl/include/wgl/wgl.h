// OpenGL rendering contexts of windows: pixel formats, contexts made current
// on a window's device context, and the swap that shows the picture.
#pragma once

#include <windows.h>

typedef struct tagPIXELFORMATDESCRIPTOR {
  WORD nSize;
  WORD nVersion;
  DWORD dwFlags;
  BYTE iPixelType;
  BYTE cColorBits;
  BYTE cRedBits, cRedShift, cGreenBits, cGreenShift, cBlueBits, cBlueShift, cAlphaBits, cAlphaShift;
  BYTE cAccumBits, cAccumRedBits, cAccumGreenBits, cAccumBlueBits, cAccumAlphaBits;
  BYTE cDepthBits;
  BYTE cStencilBits;
  BYTE cAuxBuffers;
  BYTE iLayerType;
  BYTE bReserved;
  DWORD dwLayerMask, dwVisibleMask, dwDamageMask;
} PIXELFORMATDESCRIPTOR, *LPPIXELFORMATDESCRIPTOR;

#define PFD_DOUBLEBUFFER 0x00000001
#define PFD_DRAW_TO_WINDOW 0x00000004
#define PFD_SUPPORT_OPENGL 0x00000020
#define PFD_TYPE_RGBA 0
#define PFD_MAIN_PLANE 0

typedef struct WglContext* HGLRC;

// One format is offered: RGBA, double-buffered, 24 colour and up to 32
// depth bits. 0 for a format that asks for neither a window nor OpenGL.
int ChoosePixelFormat(HDC hdc, const PIXELFORMATDESCRIPTOR* pfd);
BOOL SetPixelFormat(HDC hdc, int format, const PIXELFORMATDESCRIPTOR* pfd);
// A context for the device context's window; null without a window or
// without OpenGL.
HGLRC wglCreateContext(HDC hdc);
BOOL wglDeleteContext(HGLRC rc);
// Draws into the window's picture from now on (its size as the window's
// client area is now); a null context makes none current.
BOOL wglMakeCurrent(HDC hdc, HGLRC rc);
HGLRC wglGetCurrentContext();
HDC wglGetCurrentDC();
// The back buffer of the context current on hdc's window onto the window.
BOOL SwapBuffers(HDC hdc);
