// The toolbar and menu pictures: bitmap resources of the toolbar image
// table (24 and 16 pixels high) and of the drop-down menu strips.
#pragma once

#include <afxcmn.h>

// Registers the pictures as bitmap resources of the framework (once).
void NyxRegisterBitmaps();
// Fills the image list with every image of the toolbar image table, in
// table order, size pixels square (24, or 16 for small icons); FALSE when
// a picture does not load.
BOOL NyxLoadToolbarImages(CImageList& images, int size = 24);
