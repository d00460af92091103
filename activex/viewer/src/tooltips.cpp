// The tooltips of the control frame's toolbars: each button's string (a
// key whose text is "status line\ntooltip") and the frame's answer to a
// toolbar asking for a tip.
#include <CommandStrings.h>
#include <afxext.h>
#include <uilang.h>

#include <cstring>
#include <string>
#include <utility>

#include "MarkupCmds.h"
#include "SorvanoXCmds.h"
#include "SorvanoXDoc.h"

namespace {

const NyxCommandString kButtonTexts[] = {
    {IDM_PROPERTIES, "IDM_PROPERTIES", "Show the control's properties\nProperties"},
    {IDM_PROPS, "IDM_PROPS", "Show the file's properties\nFile Properties"},
    {IDM_PRINTPREVIEW, "IDM_PRINTPREVIEW", "Show the pages as they will print\nPrint Preview"},
    {IDM_PRINT, "IDM_PRINT", "Print the document\nPrint"},
    {IDM_ZOOM_FIT, "IDM_ZOOM_FIT", "Show the whole page\nZoom Fit"},
    {IDM_ZOOM_WIDTH, "IDM_ZOOM_WIDTH", "Show the page's whole width\nZoom Width"},
    {IDM_ZOOM_BOX, "IDM_ZOOM_BOX", "Zoom into a box drawn with the mouse\nZoom Box"},
    {IDM_PAGEPREV, "IDM_PAGEPREV", "Go to the previous page\nPrevious Page"},
    {IDM_PAGENEXT, "IDM_PAGENEXT", "Go to the next page\nNext Page"},
    {IDM_PAGESELECT, "IDM_PAGESELECT", "Go to a page by its number\nSelect Page"},
    {ID_VIEW_NAMED_VIEWS, "ID_VIEW_NAMED_VIEWS", "Show a named view of the drawing\nNamed Views"},
    {ID_VIEW_LAYERS, "ID_VIEW_LAYERS", "Show or hide layers\nLayers"},
    {ID_VIEW_BLOCKS, "ID_VIEW_BLOCKS", "Show a block of the drawing\nBlocks"},
    {ID_VIEW_XREFS, "ID_VIEW_XREFS", "List the external references\nExternal References"},
    {ID_VIEWX_ECAD_ENTITYSELECT, "ID_VIEWX_ECAD_ENTITYSELECT", "Select design entities with the mouse\nSelect"},
    {ID_VIEWX_ECAD_ENTITYVISIBILITY, "ID_VIEWX_ECAD_ENTITYVISIBILITY",
     "Choose the kinds of entities shown\nEntity Visibility"},
    {ID_VIEWX_ECAD_VERIFYDESIGN, "ID_VIEWX_ECAD_VERIFYDESIGN", "Check the design's rules\nVerify Design"},
    {ID_VIEWX_ECAD_ENTITYBROWSER, "ID_VIEWX_ECAD_ENTITYBROWSER", "Find design entities by name\nEntity Browser"},
    {ID_VIEWX_ECAD_BILLOFMATERIAL, "ID_VIEWX_ECAD_BILLOFMATERIAL", "List the design's parts\nBill of Materials"},
    {ID_ECAD_ENTITY_PROPERTIES, "ID_ECAD_ENTITY_PROPERTIES",
     "Show the selected entity's attributes\nEntity Properties"},
    {ID_VIEWX_ECAD_DIMUNSELECTED, "ID_VIEWX_ECAD_DIMUNSELECTED", "Dim what is not selected\nDim Unselected"},
    {IDM_IMPORTDESIGN, "IDM_IMPORTDESIGN", "Import a design into the model\nImport Design"},
    {IDM_VIEW3D_ROTATE, "IDM_VIEW3D_ROTATE", "Turn the model with the mouse\nRotate"},
    {ID_VIEW3D_PMI_FILTER, "ID_VIEW3D_PMI_FILTER", "Choose the annotations shown\nPMI Filter"},
    {IDM_VIEW3D_LIGHT, "IDM_VIEW3D_LIGHT", "Set the model's lights\nLights"},
    {ID_VIEW3D_MANIPULATORTRANSFORM, "ID_VIEW3D_MANIPULATORTRANSFORM", "Move parts with handles\nManipulators"},
    {ID_VIEW3D_PARTALIGN, "ID_VIEW3D_PARTALIGN", "Align one part to another\nPart Alignment"},
    {IDM_VIEW3D_TRANSFORM, "IDM_VIEW3D_TRANSFORM", "Move and turn the selected parts\nTransform"},
    {ID_VIEW3D_CLEARANCE, "ID_VIEW3D_CLEARANCE", "Find interferences and clearances\nInterference Check"},
    {ID_VIEW3D_BOM, "ID_VIEW3D_BOM", "List the model's parts\nBill of Materials"},
    {ID_3DVIEW_3DSEARCH, "ID_3DVIEW_3DSEARCH", "Find parts of the model\n3D Search"},
    {ID_3DMEASURE_MASSPROPS, "ID_3DMEASURE_MASSPROPS", "Show the selection's mass properties\nMass Properties"},
    {ID_VIEW_COORD_SYSTEM, "ID_VIEW_COORD_SYSTEM", "Define user coordinate systems\nCoordinate Systems"},
    {ID_VIEW3D_SECTION, "ID_VIEW3D_SECTION", "Cut the model by a plane\nSection"},
    {IDM_ROTATE_0, "IDM_ROTATE_0", "Show the page unrotated\nRotate 0"},
    {IDM_ROTATE_0 + 1, "IDM_ROTATE_90", "Turn the page by 90 degrees\nRotate 90"},
    {IDM_ROTATE_0 + 2, "IDM_ROTATE_180", "Turn the page by 180 degrees\nRotate 180"},
    {IDM_ROTATE_0 + 3, "IDM_ROTATE_270", "Turn the page by 270 degrees\nRotate 270"},
    {IDM_FLIP_NONE, "IDM_FLIP_NONE", "Show the page unmirrored\nNo Flip"},
    {IDM_FLIP_NONE + 1, "IDM_FLIP_HORIZ", "Mirror the page left to right\nFlip Horizontal"},
    {IDM_FLIP_NONE + 2, "IDM_FLIP_VERT", "Mirror the page top to bottom\nFlip Vertical"},
    {IDM_FLIP_NONE + 3, "IDM_FLIP_BOTH", "Mirror the page both ways\nFlip Both"},
    {IDM_ZOOM_IN, "IDM_ZOOM_IN", "Show a smaller area larger\nZoom In"},
    {IDM_ZOOM_OUT, "IDM_ZOOM_OUT", "Show a larger area smaller\nZoom Out"},
    {IDM_MARKUPMODE, "IDM_MARKUPMODE", "Mark up the document\nMarkup Mode"},
    {IDM_MARKUPQUIT, "IDM_MARKUPQUIT", "Leave markup mode\nQuit Markup"},
    {IDM_MRK_PROPS, "IDM_MRK_PROPS", "Show the markup's properties\nMarkup Properties"},
    {IDM_VIEW_BIRDSEYE, "IDM_VIEW_BIRDSEYE", "Show the whole page in a small window\nBird's Eye"},
    {IDM_VIEW_PAN, "IDM_VIEW_PAN", "Move the view with the mouse\nPan"},
    {IDM_VIEW_MAGNIFYGLASS, "IDM_VIEW_MAGNIFYGLASS", "Enlarge the area under the pointer\nMagnifying Glass"},
    {IDM_VIEW_MAGNIFYWINDOW, "IDM_VIEW_MAGNIFYWINDOW",
     "Enlarge the area under the pointer in a window\nMagnifier Window"},
    {IDM_VIEW3D_ZOOMINOUT, "IDM_VIEW3D_ZOOMINOUT", "Zoom in and out with the mouse\nZoom In/Out"},
    {IDM_VIEW3D_SPIN, "IDM_VIEW3D_SPIN", "Spin the model with the mouse\nSpin"},
    {IDM_VIEW3D_RENDER, "IDM_VIEW3D_RENDER", "Show the render modes\nRender"},
    {IDM_VIEW3D_TREEMODEL, "IDM_VIEW3D_TREEMODEL", "Show or hide the model tree\nModel Tree"},
    {IDM_VIEW_TREEMODEL, "IDM_VIEW_TREEMODEL", "Show or hide the tree panel\nTree"},
    {IDM_VIEW3D_SELECT, "IDM_VIEW3D_SELECT", "Select parts with the mouse\nSelect"},
    {ID_IMAGE_ANTIALIAS, "ID_IMAGE_ANTIALIAS", "Smooth the picture's edges\nAnti-alias"},
    {ID_VIEW3D_RENDER_WIREFRAME, "ID_VIEW3D_RENDER_WIREFRAME", "Show edges only\nWireframe"},
    {ID_VIEW3D_RENDER_SHADED, "ID_VIEW3D_RENDER_SHADED", "Show shaded faces\nShaded"},
    {ID_VIEW3D_RENDER_HIDDEN, "ID_VIEW3D_RENDER_HIDDEN", "Show the visible edges\nHidden Lines"},
    {ID_VIEW3D_RENDER_SIL, "ID_VIEW3D_RENDER_SIL", "Show the outlines\nSilhouette"},
    {ID_VIEW3D_RENDER_WIREPOLY, "ID_VIEW3D_RENDER_WIREPOLY", "Show the mesh's polygons\nWire Polygons"},
    {ID_VIEW3D_RENDER_SHADEDWIRE, "ID_VIEW3D_RENDER_SHADEDWIRE",
     "Show shaded faces with their edges\nShaded with Edges"},
    {ID_VIEW3D_RENDER_MATERIAL, "ID_VIEW3D_RENDER_MATERIAL", "Show the materials\nMaterials"},
    {ID_VIEW3D_RENDER_MATERIALWIRE, "ID_VIEW3D_RENDER_MATERIALWIRE",
     "Show the materials with their edges\nMaterials with Edges"},
    {ID_MEASUREMENTS_DLG, "ID_MEASUREMENTS_DLG", "Measure distances, angles and areas\nMeasure"},
    {ID_ENTITIES_LINE, "ID_ENTITIES_LINE", "Draw a line\nLine"},
    {ID_ENTITIES_TEXT, "ID_ENTITIES_TEXT", "Write a text\nText"},
    {ID_ENTITIES_FREESTYLE, "ID_ENTITIES_FREESTYLE", "Draw freehand\nFreehand"},
    {ID_ENTITIES_HIGHLIGHT, "ID_ENTITIES_HIGHLIGHT", "Highlight an area\nHighlight"},
    {ID_ENTITIES_CIRCLE, "ID_ENTITIES_CIRCLE", "Draw a circle\nCircle"},
    {ID_ENTITIES_NOTE, "ID_ENTITIES_NOTE", "Attach a note\nNote"},
    {ID_ENTITIES_ARC, "ID_ENTITIES_ARC", "Draw an arc\nArc"},
    {ID_ENTITIES_POLYLINE, "ID_ENTITIES_POLYLINE", "Draw a polyline\nPolyline"},
    {ID_ENTITIES_LEADER, "ID_ENTITIES_LEADER", "Draw a leader with a text\nLeader"},
    {ID_ENTITIES_CLOUD, "ID_ENTITIES_CLOUD", "Draw a cloud\nCloud"},
    {ID_ENTITIES_SYMBOL, "ID_ENTITIES_SYMBOL", "Place a symbol\nSymbol"},
    {ID_ENTITIES_BOX, "ID_ENTITIES_BOX", "Draw a box\nBox"},
    {ID_ENTITIES_MORE_OLE, "ID_ENTITIES_MORE_OLE", "Insert an object\nObject"},
    {ID_ENTITIES_FILLED_CIRCLE, "ID_ENTITIES_FILLED_CIRCLE", "Draw a filled circle\nFilled Circle"},
    {ID_ENTITIES_FILLED_POLYLINE, "ID_ENTITIES_FILLED_POLYLINE", "Draw a filled polygon\nFilled Polygon"},
    {ID_ENTITIES_MEASUREMENTS, "ID_ENTITIES_MEASUREMENTS", "Add a measurement to the markup\nMeasurement"},
    {ID_ENTITIES_SIGNOFF, "ID_ENTITIES_SIGNOFF", "Sign the markup off\nSign Off"},
    {ID_MRK3D_NOTE, "ID_MRK3D_NOTE", "Attach a note to the model\nNote"},
    {ID_MRK3D_TEXT, "ID_MRK3D_TEXT", "Write a text on the model\nText"},
    {ID_MODIFY_LINESTYLE_SOLID, "ID_MODIFY_LINESTYLE_SOLID", "Draw solid lines\nSolid"},
    {ID_MODIFY_LINESTYLE_SOLID + 1, "ID_MODIFY_LINESTYLE_DASH", "Draw dashed lines\nDash"},
    {ID_MODIFY_LINESTYLE_SOLID + 2, "ID_MODIFY_LINESTYLE_DOT", "Draw dotted lines\nDot"},
    {ID_MODIFY_LINESTYLE_DASHDOT, "ID_MODIFY_LINESTYLE_DASHDOT", "Draw dash-dot lines\nDash Dot"},
    {ID_MODIFY_LINESTYLE_DASHDOTDOT, "ID_MODIFY_LINESTYLE_DASHDOTDOT", "Draw dash-dot-dot lines\nDash Dot Dot"},
    {ID_MODIFY_LINESTYLE_CIRCLE, "ID_MODIFY_LINESTYLE_CIRCLE", "Draw lines of scallops\nScallops"},
    {ID_MODIFY_LINESTYLE_TRIANGLE, "ID_MODIFY_LINESTYLE_TRIANGLE", "Draw lines of triangles\nTriangles"},
    {ID_MODIFY_LINETHICKNESS_1PIXEL, "ID_MODIFY_LINETHICKNESS_1PIXEL", "Lines 1 pixel wide\n1 Pixel"},
    {ID_MODIFY_LINETHICKNESS_1PIXEL + 1, "ID_MODIFY_LINETHICKNESS_2PIXELS", "Lines 2 pixels wide\n2 Pixels"},
    {ID_MODIFY_LINETHICKNESS_1PIXEL + 2, "ID_MODIFY_LINETHICKNESS_3PIXELS", "Lines 3 pixels wide\n3 Pixels"},
    {ID_MODIFY_LINETHICKNESS_1PIXEL + 3, "ID_MODIFY_LINETHICKNESS_4PIXELS", "Lines 4 pixels wide\n4 Pixels"},
    {ID_MODIFY_LINETHICKNESS_1PIXEL + 4, "ID_MODIFY_LINETHICKNESS_5PIXELS", "Lines 5 pixels wide\n5 Pixels"},
    {ID_MODIFY_LINETHICKNESS_CUSTOM, "ID_MODIFY_LINETHICKNESS_CUSTOM", "Lines of a width you give\nCustom Width"},
    {ID_POPUP_FILETYPE_NOFILL, "ID_POPUP_FILETYPE_NOFILL", "Leave shapes unfilled\nNo Fill"},
    {ID_POPUP_FILETYPE_NOFILL + 1, "ID_POPUP_FILETYPE_SOLIDFILL", "Fill shapes\nSolid Fill"},
    {ID_POPUP_FILETYPE_NOFILL + 2, "ID_POPUP_FILETYPE_TRANSPARENTFILL",
     "Fill shapes so that the drawing shows through\nTransparent Fill"},
    {ID_MODIFY_LAYERS, "ID_MODIFY_LAYERS", "Show or hide markup layers\nMarkup Layers"},
    {ID_MODIFY_FONT, "ID_MODIFY_FONT", "Choose the markup font\nFont"},
    {ID_COLOR_BYLAYER, "ID_COLOR_BYLAYER", "Draw in the layer's colour\nBy Layer"},
    {ID_COLOR_HIDE, "ID_COLOR_HIDE", "Draw hidden\nHide"},
    {ID_COLOR_USERDEF, "ID_COLOR_USERDEF", "Choose a colour\nOther Colour"},
    {ID_MARKUP_OPENFILE, "ID_MARKUP_OPENFILE", "Open a markup file\nOpen Markup"},
    {ID_FILE_SAVE_MARKUP, "ID_FILE_SAVE_MARKUP", "Save the markup\nSave Markup"},
    {ID_FILE_CONSOLIDATE, "ID_FILE_CONSOLIDATE", "Join the open markups into one\nConsolidate"},
    {ID_MODIFY_UNDO, "ID_MODIFY_UNDO", "Undo the last change\nUndo"},
    {ID_MODIFY_REDO, "ID_MODIFY_REDO", "Redo the change undone\nRedo"},
    {ID_MODIFY_GROUP, "ID_MODIFY_GROUP", "Group the selected entities\nGroup"},
    {ID_MODIFY_UNGROUP, "ID_MODIFY_UNGROUP", "Ungroup the selected group\nUngroup"},
    {ID_MARKUP_COMMAND40310, "ID_MARKUP_COMMAND40310", "Run the markup control's command\nMarkup Command"},
    {ID_FILE_NEW, "ID_FILE_NEW", "Start a new markup\nNew Markup"},
    {ID_EDIT_CUT, "ID_EDIT_CUT", "Cut the selection\nCut"},
    {ID_EDIT_COPY, "ID_EDIT_COPY", "Copy the selection\nCopy"},
    {ID_EDIT_PASTE, "ID_EDIT_PASTE", "Paste\nPaste"},
    {ID_COLOR_0, "ID_COLOR_0", "Draw in black\nBlack"},
    {ID_COLOR_0 + 1, "ID_COLOR_1", "Draw in dark red\nDark Red"},
    {ID_COLOR_0 + 2, "ID_COLOR_2", "Draw in red\nRed"},
    {ID_COLOR_0 + 3, "ID_COLOR_3", "Draw in teal\nTeal"},
    {ID_COLOR_0 + 4, "ID_COLOR_4", "Draw in dark green\nDark Green"},
    {ID_COLOR_0 + 5, "ID_COLOR_5", "Draw in green\nGreen"},
    {ID_COLOR_0 + 6, "ID_COLOR_6", "Draw in purple\nPurple"},
    {ID_COLOR_0 + 7, "ID_COLOR_7", "Draw in cyan\nCyan"},
    {ID_COLOR_0 + 8, "ID_COLOR_8", "Draw in blue\nBlue"},
    {ID_COLOR_0 + 9, "ID_COLOR_9", "Draw in navy\nNavy"},
    {ID_COLOR_0 + 10, "ID_COLOR_10", "Draw in magenta\nMagenta"},
    {ID_COLOR_0 + 11, "ID_COLOR_11", "Draw in yellow\nYellow"},
    {ID_COLOR_0 + 12, "ID_COLOR_12", "Draw in white\nWhite"},
};

void RegisterButtonTexts() {
  static const bool done = (NyxRegisterCommandStrings(kButtonTexts), true);
  (void)done;
}

}  // namespace

BOOL CMainFrame::GetToolTipText(NMHDR* hdr) {
  if (!hdr) return 0;
  RegisterButtonTexts();
  auto* tip = reinterpret_cast<TOOLTIPTEXTA*>(hdr);
  UINT id = UINT(hdr->idFrom);
  if (tip->uFlags & TTF_IDISHWND) id = UINT(::GetDlgCtrlID(reinterpret_cast<HWND>(hdr->idFrom)));
  CTraString text;
  if (!id || !text.LoadString(id)) return 0;
  std::string shown = (LPCSTR)text;
  if (size_t cut = shown.find('\n'); cut != std::string::npos) shown.erase(0, cut + 1);
  const size_t n = std::min(shown.size(), sizeof tip->szText - 1);
  std::memcpy(tip->szText, shown.data(), n);
  tip->szText[n] = '\0';
  tip->lpszText = tip->szText;
  tip->hinst = nullptr;
  return 1;
}

BOOL CMainFrame::OnToolTipNeedText(UINT, NMHDR* hdr, LRESULT* result) {
  if (result) *result = 0;
  return GetToolTipText(hdr);
}
