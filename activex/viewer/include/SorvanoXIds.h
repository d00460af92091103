// The viewer control as its hosts know it: class ids, ProgIDs, the class
// ids of the siblings it drives, and the dispatch ids of its members and
// events.
#pragma once

#include <ole/com.h>

// {3C5E9A20-6B1D-4F72-A0C4-7E2B9D1F5A01} and neighbours.
inline constexpr CLSID CLSID_SorvanoXCtrl = {0x3C5E9A20, 0x6B1D, 0x4F72, {0xA0, 0xC4, 0x7E, 0x2B, 0x9D, 0x1F, 0x5A, 0x01}};
inline constexpr CLSID CLSID_SorvanoXPropPage = {0x3C5E9A21, 0x6B1D, 0x4F72, {0xA0, 0xC4, 0x7E, 0x2B, 0x9D, 0x1F, 0x5A, 0x01}};
inline constexpr CLSID CLSID_SorvanoXMarkupPropPage = {0x3C5E9A22, 0x6B1D, 0x4F72, {0xA0, 0xC4, 0x7E, 0x2B, 0x9D, 0x1F, 0x5A, 0x01}};
inline constexpr CLSID CLSID_SorvanoXViewPropPage = {0x3C5E9A23, 0x6B1D, 0x4F72, {0xA0, 0xC4, 0x7E, 0x2B, 0x9D, 0x1F, 0x5A, 0x01}};
inline constexpr IID DIID__DSorvanoX = {0x3C5E9A24, 0x6B1D, 0x4F72, {0xA0, 0xC4, 0x7E, 0x2B, 0x9D, 0x1F, 0x5A, 0x01}};
inline constexpr IID DIID__DSorvanoXEvents = {0x3C5E9A25, 0x6B1D, 0x4F72, {0xA0, 0xC4, 0x7E, 0x2B, 0x9D, 0x1F, 0x5A, 0x01}};
inline constexpr GUID LIBID_SORVANOXLib = {0x3C5E9A26, 0x6B1D, 0x4F72, {0xA0, 0xC4, 0x7E, 0x2B, 0x9D, 0x1F, 0x5A, 0x01}};
// The outside markup control the view hosts in markup mode.
inline constexpr CLSID CLSID_NyxMrkpXCtrl = {0x3C5E9A30, 0x6B1D, 0x4F72, {0xA0, 0xC4, 0x7E, 0x2B, 0x9D, 0x1F, 0x5A, 0x01}};

#define SORVANOX_PROGID "SORVANOX.SorvanoXCtrl.1"
#define SORVANOX_PROPPAGE_PROGID "SORVANOX.SorvanoXPropPage.1"
#define SORVANOX_MARKUPPAGE_PROGID "SorvanoX.CMarkupPropPage"
#define SORVANOX_VIEWPAGE_PROGID "SorvanoX.CViewPropPage"

// The control's miscellaneous status: set client site first, simple frame,
// activate when visible, inside-out, can't link inside, recompose on resize.
#define SORVANOX_MISCSTATUS 197009

// The sibling libraries, which must lie in the control's own folder.
#define SORVANOX_PRINT_SIBLING "NyxPrintX.ocx"
#define SORVANOX_MARKUP_SIBLING "NyxMrkpX.ocx"

// Events of _DSorvanoXEvents.
enum SorvanoXEventId : int {
  SORVANOX_EVENT_MODECHANGED = 1,
  SORVANOX_EVENT_STATUSCHANGED = 2,
  SORVANOX_EVENT_HELPSTRING = 3,
  SORVANOX_EVENT_EXTENTSCHANGED = 4,
  SORVANOX_EVENT_PAGECHANGED = 5,
  SORVANOX_EVENT_ROTATECHANGED = 6,
  SORVANOX_EVENT_FLIPCHANGED = 7,
  SORVANOX_EVENT_BOOKMARKFIRED = 8,
  SORVANOX_EVENT_ONLMBUTTONDOWN = 9,  // to OnMouseMove (18)
  SORVANOX_EVENT_ONMOUSEMOVE = 18,
  SORVANOX_EVENT_ONNEWDOCUMENT = 19,
  SORVANOX_EVENT_ONFILELOADPROGRESS = 20,
  SORVANOX_EVENT_CROSSPROBEEVENT = 21,
  SORVANOX_EVENT_BASEFILEHYPERLINKEVENT = 22,
};

// Properties and methods of _DSorvanoX.
enum SorvanoXDispId : int {
  SORVANOX_SRC = 1,
  SORVANOX_PAGE = 14,
};
