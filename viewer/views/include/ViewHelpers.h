// Helpers the views and their tools share: the document background colour,
// the model-file test, layer names, the 3D axes size and ranges as
// rectangles.
#pragma once

#include <afxwin.h>
#include <ctlbase.h>

class CDOLVControl;
class CNyxView;

// The background colour of section "UI Colors" for the kind of document the
// control shows; 0xC0C0C0 without a control or for an unknown kind.
COLORREF GetDocBackgroundColor(CDOLVControl* control);
// Whether the file is a 3D model (its file information flags hold a bit of
// 0x20400), read in a hidden engine window of its own. False for an empty
// path or when no engine window can be made.
bool IsModelFile(LPCSTR path);
// The name of the layer at index; empty outside the control's layers.
CString GetLayerName(CDOLVControl* control, int index);
// The rows a 3D views tab starts with: the heading of the standard views
// and the seven views (isometric, top, bottom, front, back, left, right),
// with their translation keys, texts, levels and pictures; then the
// heading of the user-defined views.
struct ViewsTabRow {
  const char* key;
  const char* text;
  int level, picture;
};
extern const ViewsTabRow kStandardViewRows[8];
extern const ViewsTabRow kUserViewsHeading;
// A zoom step of the factor: about the range's centre (rasters and
// drawings), else from its lower corner.
void ScaleViewRange(tagPAN_Rect& range, double factor, bool aboutCentre);
// Zooms an engine window showing a document of kind whose page range is
// page: mode 1 the page's width and 2 its height (from the shown range's
// corner), 3 the page, 4 full resolution (a raster's pixels one to one over
// the client size less inset pixels, else 100 percent), 5 factor as a
// percentage (0.5 is 50 percent), any other mode the shown range scaled
// by factor. A window without a client area is fitted.
void ZoomEngineTo(CDOLVControl* control, int mode, double factor, const tagPAN_Rect& page, int kind, int inset);
// The printer the program prints on: the one of the application's printer
// choice, else the system's default; empty without a printer.
CString GetCurrentPrinterName(CWinApp* app);
// The x and y extent of a range as a rectangle, rounded to whole units.
RECT RectFromRange(const tagPAN_Rect& range);
// The size of the control's 3D axes as the percent the user sees: the axes
// configuration holds a size s from 20 (0 %) to 90 (100 %); 100 while the
// control has no configuration, 0 without a control.
int GetAxesSize(CDOLVControl* control);
// Writes the size of percent into the configuration text, reads the text
// back and hands it to the control. Nothing without a control.
void SetAxesSize(CDOLVControl* control, int percent);
// The view's ECAD selection holds exactly one net that is found on other
// pages too.
bool CanGoToNetInstances(CNyxView* view);
// Goes to the page the selected net is found on and selects the net there.
void GoToNetInstances(CNyxView* view);
