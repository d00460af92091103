// Helpers the views and their tools share: the document background colour,
// the model-file test, layer names, the 3D axes size, ranges as rectangles
// and the 3D commands both views answer alike.
#pragma once

#include <afxwin.h>
#include <ctlbase.h>
#include <functional>

#include <string>

class CDOLVControl;
class CNyxView;
class IPanConvertView;
class C3DModelTreeInfo;

// The background colour of section "UI Colors" for the kind of document the
// control shows; 0xC0C0C0 without a control or for an unknown kind.
COLORREF GetDocBackgroundColor(CDOLVControl* control);
// Whether the file is a 3D model (its file information flags hold a bit of
// 0x20400), read in a hidden engine window of its own. False for an empty
// path or when no engine window can be made.
bool IsModelFile(LPCSTR path);
// The display name of a model node: the model tree index's name, else the
// engine's own name of the node; empty when neither has one.
std::string ModelNodeName(C3DModelTreeInfo* info, CDOLVControl* control, int id);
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
// What a fit shows of a 3D model whose page range is page: the square
// around the range (its sides the range's longest, its depth the range's),
// moved so that its centre lies where the model's view transform takes it.
tagPAN_Rect ModelFitRange(CDOLVControl* control, const tagPAN_Rect& page);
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
bool CanGoToNetInstances(IPanConvertView* view, CWnd* parentFrame);
// Goes to the page the selected net is found on (showPage turns the view
// there) and selects the net there.
void GoToNetInstances(IPanConvertView* view, CWnd* parentFrame, const std::function<void(int)>& showPage);

// ---- 3D commands both views answer alike ----
class C3DClearanceDlg;
class C3DModelTree;
// The model tab refreshed with the PMI filter and visibility the user
// stored (rebuilt when the tree's page changed); an engine error is logged.
void RefreshModelTab(C3DModelTree* tree, BOOL resync);
class C3DMeasurePropSheetDlg;
class C3DSelector;
// The standard views in the menus' order: 0 isometric, 1 top, 2 bottom,
// 3 front, 4 back, 5 left, 6 right. FALSE for another index.
BOOL Set3DStandardView(CDOLVControl* control, int index);
// Switches the control's perspective (mode word 0 bit 0x1000) over; the
// new state, which the view keeps as [Options] PERSPECTIVE.
BOOL Toggle3DPerspective(CDOLVControl* control);
// The render modes of the 3D menus.
enum class Render3D { Wireframe, Shaded, Hidden, Silhouette, WirePoly, ShadedWire, Material, MaterialWire };
// The node flag every selected node has while the mode's item is checked.
DWORD Render3DFlag(Render3D mode);
// Gives the selected nodes the mode; shaded is smooth (0x20001) unless
// smooth ([Options] SMOOTHSHADING) is 0 (0x10001). Nothing without a
// selector.
void SetRender3DOnSelection(C3DSelector* selector, Render3D mode, int smooth);
// An ancestor level picked from a context menu goes to the first of the
// measurement sheet, the clearance bar and the selector that exists.
void Select3DAncestorLevel(C3DMeasurePropSheetDlg* sheet, C3DClearanceDlg* clearance, C3DSelector* selector,
                           int level);
// After the 3D options sheet closed with OK: the colour the engine's
// background takes, or (COLORREF)-1 when it keeps its own. stored is the
// text of [UI Colors] BKCOLOR3DOPTION ("r,g,b" or a number); "no colour"
// (-1), an empty or a malformed text give 0xC0C0C0. It is taken when it
// differs from the shown one, or for a model whose background page was
// changed.
COLORREF Options3DBackground(CDOLVControl* control, const char* stored, BOOL model, BOOL backgroundPageChanged);
