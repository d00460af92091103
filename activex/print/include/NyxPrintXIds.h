// The print control as its hosts know it: class ids, ProgIDs, dispatch ids
// of its methods and events, and the window messages it asks its host
// window with.
#pragma once

#include <ole/com.h>

// {7A3D5C10-2F4B-4E61-9B8A-5C1E0D2F4A01} and neighbours.
inline constexpr CLSID CLSID_NyxPrintXCtrl = {0x7A3D5C10, 0x2F4B, 0x4E61, {0x9B, 0x8A, 0x5C, 0x1E, 0x0D, 0x2F, 0x4A, 0x01}};
inline constexpr CLSID CLSID_NyxPrintXPropPage = {0x7A3D5C11, 0x2F4B, 0x4E61, {0x9B, 0x8A, 0x5C, 0x1E, 0x0D, 0x2F, 0x4A, 0x01}};
inline constexpr IID DIID__DNyxPrintX = {0x7A3D5C12, 0x2F4B, 0x4E61, {0x9B, 0x8A, 0x5C, 0x1E, 0x0D, 0x2F, 0x4A, 0x01}};
inline constexpr IID DIID__DNyxPrintXEvents = {0x7A3D5C13, 0x2F4B, 0x4E61, {0x9B, 0x8A, 0x5C, 0x1E, 0x0D, 0x2F, 0x4A, 0x01}};
inline constexpr GUID LIBID_NYXPRINTXLib = {0x7A3D5C14, 0x2F4B, 0x4E61, {0x9B, 0x8A, 0x5C, 0x1E, 0x0D, 0x2F, 0x4A, 0x01}};

#define NYXPRINTX_PROGID "NYXPRINTX.NyxPrintXCtrl.1"
#define NYXPRINTX_PROPPAGE_PROGID "NYXPRINTX.NyxPrintXPropPage.1"

// Methods of _DNyxPrintX.
enum NyxPrintXDispId : int {
  NYXPRINTX_PRINTIT = 1,
  NYXPRINTX_PRINTFILE = 2,
  NYXPRINTX_PRINTPREVIEW = 3,
  NYXPRINTX_PRINTPREVIEWFILE = 4,
  NYXPRINTX_PREVIEWPRINT = 5,
  NYXPRINTX_PREVIEWNEXTPAGE = 6,
  NYXPRINTX_PREVIEWPREVPAGE = 7,
  NYXPRINTX_PREVIEWNUMPAGE = 8,
  NYXPRINTX_PREVIEWZOOMIN = 9,
  NYXPRINTX_PREVIEWZOOMOUT = 10,
  NYXPRINTX_PREVIEWCLOSE = 11,
  NYXPRINTX_SETPRINTPAGEORIENTATION = 12,
  NYXPRINTX_ENABLEPRINTOPTIONS = 13,
};

// Events of _DNyxPrintXEvents.
enum NyxPrintXEventId : int {
  NYXPRINTX_EVENT_ENDPRINTPREVIEW = 1,
  NYXPRINTX_EVENT_ENDPRINT = 2,
};

// What the control asks its host window (blocking sends; the host answers
// 10 when it handled one).
#define WM_NYX_PRINTVIEW_IS3D 2995            // w: address of a 32-bit word
#define WM_NYX_PRINTVIEW_UNITS 2996           // w: address of a 32-bit word
#define WM_NYX_PRINTVIEW_EXTENTS 2997         // w: 48-byte range, l: flag
#define WM_NYX_PRINTVIEW_RANGE0 2998          // to RANGE3 (3001): w range of kind message - 2998
#define WM_NYX_PRINTVIEW_RANGE1 2999
#define WM_NYX_PRINTVIEW_RANGE2 3000
#define WM_NYX_PRINTVIEW_RANGE3 3001
#define WM_NYX_PRINTVIEW_SELECTREGION 3002    // w: 1 enter, 0 leave region selection
#define WM_NYX_PRINTVIEW_GETREGION 3003       // w: 32-bit word (1: region), l: 48-byte range
#define WM_NYX_PRINTVIEW_RENDEROVERLAYS 3004  // l: the render record of the sheet
#define NYX_PRINTVIEW_HANDLED 10
