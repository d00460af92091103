// Cursor resources described in code: our own PNG pictures registered by id
// with their hot spots, loaded as cursor handles, and their pictures read
// back (for drawing a cursor, and for tests).
#pragma once

#include "afxwin.h"

// The picture is kept by the caller for the life of the process.
AFX_EXT_API void AfxRegisterCursor(UINT nID, const void* pngData, size_t size, int hotX, int hotY);
// The cursor of a registered id (one handle per id); null when the id has
// no registered picture.
AFX_EXT_API HCURSOR AfxLoadCursor(UINT nID);
// A new 32-bit bitmap of a loaded cursor's picture, its hot spot in
// *hotSpot; null for a cursor that is not one of ours (a system cursor).
AFX_EXT_API HBITMAP AfxGetCursorPicture(HCURSOR cursor, POINT* hotSpot);
