// The pictures of the 3D tools' buttons, registered as bitmap resources.
#pragma once

#include <afxwin.h>

// The marker of the pick or set the next pick goes to and of the other one,
// and the vertex, edge and face toggles of the picks.
enum : UINT {
  IDB_3D_ACTIVE = 1078,
  IDB_3D_INACTIVE = 1083,
  IDB_3D_VERTEX = 1126,
  IDB_3D_EDGE = 1127,
  IDB_3D_FACE = 1128,
};

// Registers the pictures once (the markers are the 2D tools' own).
void RegisterPictures3D();
// Loads a picture into a bitmap, replacing what it held.
BOOL LoadPicture3D(CBitmap& bitmap, UINT id);
// Loads the vertex, edge and face pictures and shows them on the dialog's
// three buttons of those kinds; the bitmaps stay the caller's.
void AttachTogglePictures(CWnd* dialog, const UINT (&buttons)[3], CBitmap (&bitmaps)[3]);
// Shows the picture on a button (BM_SETIMAGE) or a static (STM_SETIMAGE).
void ShowPicture3D(CWnd* dialog, UINT control, CBitmap& bitmap);
