// The tooltips of the control frame's toolbars: each button's string (a
// key whose text is "status line\ntooltip") and the frame's answer to a
// toolbar asking for a tip.
#include <afxext.h>
#include <uilang.h>

#include <cstring>
#include <string>
#include <utility>

#include "SorvanoXCmds.h"
#include "SorvanoXDoc.h"

namespace {

struct ButtonText {
  UINT id;
  const char* key;
  const char* english;
};

const ButtonText kButtonTexts[] = {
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
    {ID_ECAD_ENTITY_PROPERTIES, "ID_ECAD_ENTITY_PROPERTIES", "Show the selected entity's attributes\nEntity Properties"},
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
};

// Ids another library named already keep their string.
void RegisterButtonTexts() {
  static const bool done = [] {
    std::vector<std::pair<const char*, const char*>> english;
    for (const ButtonText& t : kButtonTexts) {
      CString existing;
      if (!existing.LoadString(t.id)) AfxRegisterString(t.id, t.key);
      english.emplace_back(t.key, t.english);
    }
    CTranslationUtils::AddEnglishDefaults(english);
    return true;
  }();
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
