// The markup library: the markup-control window, the allocator every record
// exchanged with it uses, and the geometry and drawing helpers of plug-ins.
#pragma once

#include <notelib/mrkprotocol.h>

#define NOTELIB_API extern "C" __attribute__((visibility("default")))

// Library lifetime: once per run, and at exit.
NOTELIB_API BOOL LoadMarkupControl();
NOTELIB_API void FreeMarkupControl();
// A markup-control window, child of parent, at (x, y) sized w by h; null on failure.
NOTELIB_API HWND CreateMarkupCtl(HWND parent, int x, int y, int w, int h);

// Every block of text, user data or plug-in data inside a record.
NOTELIB_API void* MrkAlloc(size_t size);
NOTELIB_API void MrkFree(void* block);
NOTELIB_API void MrkMemCopy(void* destination, const void* source, size_t count);
// A copy of text made with MrkAlloc; null for a null source.
NOTELIB_API char* MrkStrDup(const char* text);

// The extents of an entity of a markup-control window (drawing coordinates);
// 0 when the window or the entity does not exist.
NOTELIB_API int MrkGetEntityBoundingBox(HWND control, int32_t id, tagPAN_Rect* box);
// Plain text of rich text: at most capacity - 1 bytes and a zero; result the length.
NOTELIB_API int MrkParseRTF(const char* rtf, int length, char* out, int capacity);

// Geometry and drawing helpers for entity plug-ins. Points are three doubles.
// The attributes word is the entity id: the control draws with that entity's
// colour, width and style.
NOTELIB_API double MrkDistance(const tagPAN_Point* a, const tagPAN_Point* b);
NOTELIB_API void MrkAdjustPoints(HWND control, tagPAN_Point* points, int count);
NOTELIB_API void MrkDoEdit(tagPAN_Point* point, void* edit1, void* edit2);
NOTELIB_API void MrkDrawLine(int32_t attributes, HDC dc, const tagPAN_Point* a, const tagPAN_Point* b, int mode,
                             const int32_t* style);
NOTELIB_API void MrkDrawArc(int32_t attributes, HDC dc, const tagPAN_Point* centre, const tagPAN_Point* axis1,
                            const tagPAN_Point* axis2, double start, double end, int mode, const int32_t* style);
NOTELIB_API void MrkDrawPoly(int32_t attributes, HDC dc, int count, const tagPAN_Point* points, int mode,
                             const int32_t* style);
// Text from its top-left point in the entity's font and colour, lines split
// at line breaks, turned with the drawing (attributes: the entity's id).
NOTELIB_API void MrkDrawText(int32_t attributes, HDC dc, const tagPAN_Point* at, const char* text);
NOTELIB_API int MrkArcVisibleInBox(const tagPAN_Point* centre, const tagPAN_Point* axis1, const tagPAN_Point* axis2,
                                   const tagPAN_Point* corner, const tagPAN_Point* opposite, double start, double end);
NOTELIB_API int MrkGeomArcVisibleInBox(int32_t attributes, int32_t lineStyle, const tagPAN_Point* centre,
                                       const tagPAN_Point* axis1, const tagPAN_Point* axis2,
                                       const tagPAN_Point* corner, const tagPAN_Point* opposite, double start,
                                       double end);
NOTELIB_API int MrkSegmentVisibleInBox(const tagPAN_Point* a, const tagPAN_Point* b, const tagPAN_Point* corner,
                                       const tagPAN_Point* opposite);
NOTELIB_API int MrkBoxVisibleInBox(const tagPAN_Point* a, const tagPAN_Point* b, const tagPAN_Point* corner,
                                   const tagPAN_Point* opposite);

// Measured values of a markup-control window: the length of a polyline and
// the area of a polygon, in the units of its drawing frame (property 1: each
// axis times the frame's scale) and calibrated (property 7: times the
// calibration scale of the axis). 0 without a window.
NOTELIB_API double MrkMeasureLength(HWND control, const tagPAN_Point* points, int count);
NOTELIB_API double MrkMeasureArea(HWND control, const tagPAN_Point* points, int count);

// Why the last MRK_CTLM_LOADMARKUP or MRK_CTLM_SAVEMARKUP of this thread
// failed (empty when it did not).
NOTELIB_API const char* MrkGetLastFileError();

// Entity plug-ins: libraries named "rir_*" loaded by full path. Plug-ins
// are found in the folder of the library itself and in the folders named by
// the environment variable NOTELIB_PLUGIN_PATH (separated by ':'); a test or
// a host adds one by full path. Result: the plug-in's kind code, 0 on failure.
NOTELIB_API int MrkAddEntityPlugIn(const char* fullPath);
