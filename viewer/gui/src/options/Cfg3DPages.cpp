// The 3D rendering, 3D model, PMI filter, 3D colours and 3D miscellaneous
// option pages.
#include "options/Cfg3DPages.h"

#include <afxrescode.h>

#include <cerrno>
#include <climits>
#include <iterator>
#include <cstdlib>

#include <3DLogic.h>
#include <PmiFilters.h>
#include <mcclist.h>
#include <profileutils.h>
#include <uilang.h>

#include "options/CfgHeadings.h"
#include "options/CfgProfileValues.h"

namespace {

constexpr int IDC_SMOOTH = 6245, IDC_SHOWAXES = 6246, IDC_CULL = 6247, IDC_PRECISE = 6248, IDC_DYNAMIC = 6252;
constexpr int IDC_LOADMESH = 6256, IDC_MESHRES = 6278, IDC_MESHNOTE = 7134;
constexpr int IDC_AXESSIZE = 7154, IDC_TREELEVEL = 6255, IDC_ALIGN = 6257, IDC_HL_BOX = 6282, IDC_HL_COLOR = 6286;
// IDC_PMI_NATIVE is the first of three ids in a row; the template makes the other two by adding 1
// and 2.
constexpr int IDC_PMILIST = 6259, IDC_PMI_NATIVE = 6279;
// The hatch button's label has its own id and does not follow the rule of button id plus 1000 used
// for the other colour rows.
constexpr int IDC_HATCH = 6275, IDC_HATCH_LABEL = 6321;

// The rows of the combo box in order. The value, not the row number, is what goes into the
// profile, and the first row is the fallback for an unknown value.
const struct {
  const char* key;
  DWORD value;
} kDynamicDisplay[] = {{"IDS_3DOPTION_FAST_FRAME", 0x200000},   {"IDS_3DOPTION_WIRE_FRAME", 0x4},
                       {"IDS_3DOPTION_FLAT_SHADING", 0x10000},  {"IDS_3DOPTION_WIRE_POLYGONS", 0x2},
                       {"IDS_3DOPTION_VERTEX_CLOUD", 0x100000}, {"IDS_3DOPTION_BOUNDING_BOX", 0x400000},
                       {"IDS_3DOPTION_CURRENT_DISPLAY_MODE", 0}};

// Colour buttons in the order of CCfg3DColorsDlg::Picker.
const struct {
  // Also determines the id of the label beside the button, see RegisterTemplates.
  int id;
  const char* label;
  // The background colour is kept in a different section from the others, so reading and writing
  // must both take the section from this table.
  const char* section;
  const char* key;
  COLORREF def;
} kColors[CCfg3DColorsDlg::kPickerCount] = {
    {6262, "D_COLORS_BACKGROUND", "UI Colors", "BKCOLOR3DOPTION", RGB(192, 192, 192)},
    {6263, "D_COLORS_SELECTION", "Options", "HIGHLIGHTCOLOR", RGB(255, 0, 0)},
    {6264, "D_COLORS_MEASUREMENT", "Options", "DISTANCECOLOR", RGB(255, 0, 255)},
    {6265, "D_COLORS_MIN_DIST1", "Options", "MINDISTFIRSTSETCOLOR", RGB(0, 0, 255)},
    {6266, "D_COLORS_MIN_DIST2", "Options", "MINDISTSECONDSETCOLOR", RGB(0, 255, 255)},
    {6274, "D_COLORS_ENTITY_DEFAULT", "Options", "ENTITYDEFAULTCOLOR", RGB(64, 128, 128)},
    {6273, "D_COLORS_VERTEX_HIGHLIGHT", "Options", "VERTICESCOLOR", RGB(255, 0, 0)},
    {6269, "D_COLORS_EDGE_HIGHLIGHT", "Options", "EDGESCOLOR", RGB(255, 0, 0)},
    {6270, "D_COLORS_FACE_HIGHLIGHT", "Options", "FACESCOLOR", RGB(255, 0, 0)},
    {6272, "D_COLORS_SECTION_EDGE", "Options", "SECTIONEDGECOLOR", RGB(255, 0, 0)},
    {6276, "D_COLORS_SECTION_FILL", "Options", "SECTIONHATCHBKCOLOR", RGB(0, 0, 0)},
    {6275, "D_COLORS_SECTION_FILLHATCH", "Options", "SECTIONHATCHFGCOLOR", RGB(255, 0, 0)},
};

// Supplies the English text for the keys used by the templates and by the sTranslate calls that
// pass no default of their own.
void RegisterTexts() {
  static const std::pair<const char*, const char*> texts[] = {
      {"D_STATIC_RENDERING", "Rendering"},
      {"D_3DOPTIONS_CFG_3DDISPLAY_SMOOTHSHADING", "Smooth shading"},
      {"D_3DOPTIONS_CFG2_3DDISPLAY_PRECISEHLINE", "Precise hidden lines"},
      {"D_3DOPTIONS_CFG2_3DDISPLAY_CULLBACKFACES", "Cull back faces"},
      {"D_3DOPTIONS_CFG2_3DDISPLAY_SHOWAXES", "Show axes"},
      {"D_3DOPTIONS_CFG2_STATIC02", "While the model moves:"},
      {"IDS_3DOPTION_FAST_FRAME", "Fast frame"},
      {"IDS_3DOPTION_WIRE_FRAME", "Wire frame"},
      {"IDS_3DOPTION_FLAT_SHADING", "Flat shading"},
      {"IDS_3DOPTION_WIRE_POLYGONS", "Wire polygons"},
      {"IDS_3DOPTION_VERTEX_CLOUD", "Vertex cloud"},
      {"IDS_3DOPTION_BOUNDING_BOX", "Bounding box"},
      {"IDS_3DOPTION_CURRENT_DISPLAY_MODE", "Current display mode"},
      {"D_STATIC_LOADING", "Loading"},
      {"LOAD_MESH_DATA", "Load faceted (mesh) data"},
      {"D_3DOPTIONS_CFG2_STATIC04", "Default mesh resolution"},
      {"MSX_POPUP_TREE_VIEW3D_MESHRESOLUTION_LOW", "Low"},
      {"MSX_POPUP_TREE_VIEW3D_MESHRESOLUTION_MEDIUM", "Medium"},
      {"MSX_POPUP_TREE_VIEW3D_MESHRESOLUTION_HIGH", "High"},
      {"IDS_LOAD_MESH_NOTES",
       "Faceted data makes models show sooner. A lower mesh resolution loads faster and uses less memory; a higher "
       "one shows curved faces more smoothly."},
      {"IDS_COMMON", "Common"},
      {"IDS_GEOMETRY_HL", "Geometry highlight"},
      {"IDS_DEFINE_SECTION", "Sections"},
      {"D_COLORS_ENTITY_DEFAULT", "Default entity colour"},
      {"D_COLORS_VERTEX_HIGHLIGHT", "Vertices"},
      {"D_COLORS_EDGE_HIGHLIGHT", "Edges"},
      {"D_COLORS_FACE_HIGHLIGHT", "Faces"},
      {"D_COLORS_SECTION_EDGE", "Section edge"},
      {"D_COLORS_SECTION_FILL", "Section fill"},
      {"D_COLORS_SECTION_FILLHATCH", "Section hatch"},
      {"DISPLAY", "Display"},
      {"IDS_AXES_SIZE", "Axes size"},
      {"D_3DOPTIONS_CFG2_STATIC05", "Model tree"},
      {"D_3DOPTIONS_CFG2_STATIC06", "Levels expanded on loading:"},
      {"D_3DOPTIONS_CFG2_STATIC07", "Manipulator"},
      {"D_3DOPTIONS_CFG2_3DMODEL_MANIPULATORALIGN", "Align the manipulator with the part"},
      {"D_3DOPTIONS_CFG2_STATIC03", "Highlight selected parts by"},
      {"IDS_HIGHLIGHT_BOUNDING_BOX", "Bounding box"},
      {"IDS_3DOPTION_ENTITY_COLOR", "Entity colour"},
      {"IDS_PMI_FILTERING", "PMI filtering"},
      {"D_3DOPTIONS_CFG2_STATIC08", "PMI text"},
      {"NATIVESETTING", "Native"},
      {"3D", "3D"},
      {"FLATTOSCREEN", "Flat to screen"},
      {"TYPES", "Types"},
      {"TREE", "Tree"},
      {"VIEW", "View"},
      {"IDS_PMI_TYPE_CAPTURE", "Capture"},
      {"IDS_PMI_TYPE_VIEW", "View"},
      {"IDS_PMI_TYPE_REFERENCE", "Reference"},
  };
  CTranslationUtils::AddEnglishDefaults(texts);
}

// Any page's constructor registers the templates of all five pages; the flag turns the later calls
// into no-ops. The texts go first, as the templates refer to them by key.
void RegisterTemplates() {
  static bool done = false;
  if (done) return;
  done = true;
  RegisterTexts();
  const DWORD check = BS_AUTOCHECKBOX | WS_TABSTOP;
  const DWORD radio = BS_AUTORADIOBUTTON | WS_TABSTOP;

  CDialogTemplateDesc r;
  r.caption = "D_CAPTION_3D";
  r.dwStyle = WS_CHILD;
  r.cx = 340;
  r.cy = 140;
  // The axes check box overlaps the row below it. CCfg3DDlg::OnInitDialog hides it, and the
  // miscellaneous page has the one that is saved.
  r.items = {
      {"Static", "D_STATIC_RENDERING", 6305, 0, 5, 5, 330, 16},
      {"Button", "D_3DOPTIONS_CFG_3DDISPLAY_SMOOTHSHADING", IDC_SMOOTH, check, 15, 25, 300, 20},
      {"Button", "D_3DOPTIONS_CFG2_3DDISPLAY_PRECISEHLINE", IDC_PRECISE, check, 15, 48, 300, 20},
      {"Button", "D_3DOPTIONS_CFG2_3DDISPLAY_CULLBACKFACES", IDC_CULL, check, 15, 71, 300, 20},
      {"Button", "D_3DOPTIONS_CFG2_3DDISPLAY_SHOWAXES", IDC_SHOWAXES, check, 15, 94, 300, 20},
      {"Static", "D_3DOPTIONS_CFG2_STATIC02", 6329, 0, 15, 108, 150, 16},
      {"ComboBox", "", IDC_DYNAMIC, CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP, 170, 104, 160, 200},
  };
  AfxRegisterDialogTemplate(CCfg3DDlg::IDD, r);

  CDialogTemplateDesc m;
  m.caption = "D_CAPTION_3D_MODEL";
  m.dwStyle = WS_CHILD;
  m.cx = 340;
  m.cy = 230;
  // The labels stand at the left, middle and right of the slider and so name its positions 0, 1
  // and 2.
  m.items = {
      {"Static", "D_STATIC_LOADING", 6299, 0, 5, 5, 330, 16},
      {"Button", "LOAD_MESH_DATA", IDC_LOADMESH, check, 15, 25, 300, 20},
      {"Static", "D_3DOPTIONS_CFG2_STATIC04", 6308, 0, 5, 56, 330, 16},
      {"Static", "MSX_POPUP_TREE_VIEW3D_MESHRESOLUTION_LOW", 7119, 0, 15, 82, 60, 16},
      {TRACKBAR_CLASS, "", IDC_MESHRES, WS_TABSTOP, 80, 76, 170, 26},
      {"Static", "MSX_POPUP_TREE_VIEW3D_MESHRESOLUTION_HIGH", 7121, 0, 258, 82, 60, 16},
      {"Static", "MSX_POPUP_TREE_VIEW3D_MESHRESOLUTION_MEDIUM", 7120, SS_CENTER, 135, 104, 60, 16},
      {"Edit", "", IDC_MESHNOTE, ES_MULTILINE | ES_READONLY, 10, 130, 320, 90},
  };
  AfxRegisterDialogTemplate(CCfg3DModelDlg::IDD, m);

  CDialogTemplateDesc c;
  c.caption = "D_CAPTION_3D_COLORS";
  c.dwStyle = WS_CHILD;
  c.cx = 340;
  c.cy = 340;
  c.items = {{"Static", "IDS_COMMON", 6300, 0, 5, 5, 330, 16},
             {"Static", "IDS_GEOMETRY_HL", 6301, 0, 5, 172, 330, 16},
             {"Static", "IDS_DEFINE_SECTION", 6307, 0, 5, 267, 330, 16}};
  // Rows under their headings; the hidden hatch button shares the fill's row.
  const int rows[CCfg3DColorsDlg::kPickerCount] = {23, 47, 71, 95, 119, 143, 190, 214, 238, 285, 309, 309};
  for (int i = 0; i < CCfg3DColorsDlg::kPickerCount; ++i) {
    // Button 6262 gets label 7262, for example. The hatch row uses the separate id by which
    // OnInitDialog hides its label.
    int label = kColors[i].id == IDC_HATCH ? IDC_HATCH_LABEL : kColors[i].id + 1000;
    c.items.push_back({"Static", kColors[i].label, label, 0, 15, rows[i] + 3, 180, 16});
    c.items.push_back({"Button", "", kColors[i].id, BS_PUSHBUTTON | WS_TABSTOP, 200, rows[i], 100, 22});
  }
  AfxRegisterDialogTemplate(CCfg3DColorsDlg::IDD, c);

  CDialogTemplateDesc x;
  x.caption = "D_CAPTION_3D_MISC";
  x.dwStyle = WS_CHILD;
  x.cx = 340;
  x.cy = 290;
  // WS_GROUP on the bounding box button starts the radio group, so DDX_Radio gives 0 for the box
  // and 1 for the entity colour.
  x.items = {
      {"Static", "DISPLAY", 6283, 0, 5, 5, 330, 16},
      {"Button", "D_3DOPTIONS_CFG2_3DDISPLAY_SHOWAXES", IDC_SHOWAXES, check, 15, 25, 300, 20},
      {"Static", "IDS_AXES_SIZE", 7155, 0, 30, 54, 100, 16},
      {TRACKBAR_CLASS, "", IDC_AXESSIZE, WS_TABSTOP, 135, 48, 190, 26},
      {"Static", "D_3DOPTIONS_CFG2_STATIC05", 6284, 0, 5, 86, 330, 16},
      {"Static", "D_3DOPTIONS_CFG2_STATIC06", 6331, 0, 15, 110, 200, 16},
      {"Edit", "", IDC_TREELEVEL, ES_NUMBER | WS_BORDER | WS_TABSTOP, 220, 106, 50, 22},
      {"Static", "D_3DOPTIONS_CFG2_STATIC07", 6285, 0, 5, 142, 330, 16},
      {"Button", "D_3DOPTIONS_CFG2_3DMODEL_MANIPULATORALIGN", IDC_ALIGN, check, 15, 162, 300, 20},
      {"Static", "D_3DOPTIONS_CFG2_STATIC03", 6330, 0, 5, 194, 330, 16},
      {"Button", "IDS_HIGHLIGHT_BOUNDING_BOX", IDC_HL_BOX, radio | WS_GROUP, 15, 214, 200, 20},
      {"Button", "IDS_3DOPTION_ENTITY_COLOR", IDC_HL_COLOR, radio, 15, 237, 200, 20},
  };
  AfxRegisterDialogTemplate(CCfg3DMiscDlg::IDD, x);

  CDialogTemplateDesc p;
  p.caption = "D_CAPTION_3D_PMI";
  p.dwStyle = WS_CHILD;
  p.cx = 400;
  p.cy = 320;
  // The order of the three radio buttons is the stored text style: 0 native, 1 3D, 2 flat to
  // screen.
  p.items = {
      {"Static", "IDS_PMI_FILTERING", 6312, 0, 5, 5, 390, 16},
      {WC_LISTVIEW, "", IDC_PMILIST, WS_BORDER | WS_TABSTOP | LVS_REPORT | LVS_SINGLESEL, 10, 25, 262, 292},
      {"Static", "D_3DOPTIONS_CFG2_STATIC08", 6332, 0, 282, 25, 113, 16},
      {"Button", "NATIVESETTING", IDC_PMI_NATIVE, radio | WS_GROUP, 284, 45, 112, 20},
      {"Button", "3D", IDC_PMI_NATIVE + 1, radio, 284, 68, 112, 20},
      {"Button", "FLATTOSCREEN", IDC_PMI_NATIVE + 2, radio, 284, 91, 112, 20},
  };
  AfxRegisterDialogTemplate(CCfg3DPMIDlg::IDD, p);
}

// An id the page does not have is ignored.
void Show(CWnd* page, int id, bool show) {
  if (CWnd* w = page->GetDlgItem(id)) w->ShowWindow(show ? SW_SHOW : SW_HIDE);
}

// A missing control counts as disabled. The pages use this to leave a setting alone when its
// control cannot be operated.
bool Enabled(CWnd* page, int id) {
  CWnd* w = page->GetDlgItem(id);
  return w && w->IsWindowEnabled();
}

// The whole number of an edit's text; 0 for text that is not one.
int WholeNumberOf(const CString& text) {
  // strtol sets errno only on failure and never clears it, so an old error would otherwise reject
  // a good number.
  errno = 0;
  char* end = nullptr;
  long v = std::strtol(text, &end, 10);
  // Rejects overflow, text without digits, and anything left after the number: "12" gives 12,
  // while "12a" and an empty text give 0. The range test matters where long is wider than int.
  if (errno || end == (LPCSTR)text || *end || v < INT_MIN || v > INT_MAX) return 0;
  return (int)v;
}


}  // namespace

// PMI types --------------------------------------------------------------------------------

int ToEnginePmiType(int pmiType) {
  // Types 0 to 7 become 1 to 8, 9 to 12 stay, 13 becomes 16, and 14 to 16 become 13 to 15. No two
  // of these share a result, so the filters built from them do not overwrite each other. Type 8
  // and anything outside the range give 0.
  if (pmiType >= 0 && pmiType <= 7) return pmiType + 1;
  if (pmiType >= 9 && pmiType <= 12) return pmiType;
  switch (pmiType) {
    case 13: return 16;
    case 14: return 13;
    case 15: return 14;
    case 16: return 15;
  }
  return 0;
}

// 3D page ----------------------------------------------------------------------------------

int CCfg3DDlg::DynamicDisplayCount() { return (int)std::size(kDynamicDisplay); }
DWORD CCfg3DDlg::DynamicDisplayValue(int index) {
  // An index out of range gives the first row's value, the same fallback that OnInitDialog uses.
  return index >= 0 && index < DynamicDisplayCount() ? kDynamicDisplay[index].value : kDynamicDisplay[0].value;
}

CCfg3DDlg::CCfg3DDlg(CView*) : CPropertyPage(IDD) { RegisterTemplates(); }

// The combo box is missing here because its value is the row's item data, which OnInitDialog and
// OnOK handle themselves. The hidden axes box is not exchanged either, so this page never writes
// that setting.
void CCfg3DDlg::DoDataExchange(CDataExchange* pDX) {
  CPropertyPage::DoDataExchange(pDX);
  DDX_Check(pDX, IDC_SMOOTH, m_bSmoothShading);
  DDX_Check(pDX, IDC_PRECISE, m_bPreciseHiddenLine);
  DDX_Check(pDX, IDC_CULL, m_bCullBackFaces);
}

BOOL CCfg3DDlg::OnInitDialog() {
  CPropertyPage::OnInitDialog();
  CDialogTranslate::TranslateDlg(this, IDD, 2);
  NyxBindHeadings(this, {6305}, m_headings);
  Show(this, IDC_SHOWAXES, false);
  auto* list = static_cast<CComboBox*>(GetDlgItem(IDC_DYNAMIC));
  list->ResetContent();
  for (const auto& entry : kDynamicDisplay) {
    int at = list->AddString(CTranslationUtils::sTranslate(entry.key));
    // The item data carries the stored value, so OnOK can read it from the selected row without
    // going back to the table.
    list->SetItemData(at, entry.value);
  }
  // A stored value that is none of the list's reads as the first entry.
  m_dwDynamicDisplay = kDynamicDisplay[0].value;
  int stored = NyxReadProfileInt("Options", "DYNAMICDISPLAY", (int)m_dwDynamicDisplay, 0, INT_MAX);
  int selected = 0;
  // A stored 0 selects the last row, "Current display mode"; a stored 5 matches none and leaves
  // row 0.
  for (int i = 0; i < DynamicDisplayCount(); ++i)
    if (kDynamicDisplay[i].value == (DWORD)stored) selected = i;
  // The table index serves as the row number, which holds only because the combo box is created
  // without sorting.
  list->SetCurSel(selected);
  m_dwDynamicDisplay = kDynamicDisplay[selected].value;
  m_bSmoothShading = NyxReadProfileBool("Options", "SMOOTHSHADING", 1);
  m_bPreciseHiddenLine = NyxReadProfileBool("Options", "PRECISEHIDDENLINE", 0);
  m_bCullBackFaces = NyxReadProfileBool("Options", "CULLBACKFACES", 0);
  UpdateData(FALSE);
  return TRUE;
}

void CCfg3DDlg::OnOK() {
  UpdateData(TRUE);
  CProfileUtils::WriteProfileInt("Options", "SMOOTHSHADING", m_bSmoothShading ? 1 : 0);
  CProfileUtils::WriteProfileInt("Options", "PRECISEHIDDENLINE", m_bPreciseHiddenLine ? 1 : 0);
  CProfileUtils::WriteProfileInt("Options", "CULLBACKFACES", m_bCullBackFaces ? 1 : 0);
  auto* list = static_cast<CComboBox*>(GetDlgItem(IDC_DYNAMIC));
  int selected = list->GetCurSel();
  // Without a selection the value loaded in OnInitDialog is kept and written back.
  if (selected != CB_ERR) m_dwDynamicDisplay = (DWORD)list->GetItemData(selected);
  CProfileUtils::WriteProfileInt("Options", "DYNAMICDISPLAY", (int)m_dwDynamicDisplay);
  CPropertyPage::OnOK();
}

// 3D model page ----------------------------------------------------------------------------

int CCfg3DModelDlg::PositionOfResolution(int stored) { return stored == 1 ? 0 : stored == 2 ? 2 : 1; }
// The stored numbers are not in slider order: 1 is low at position 0, 0 is medium at position 1,
// and 2 is high at position 2. PositionOfResolution is the reverse, and both take any other number
// as medium.
int CCfg3DModelDlg::ResolutionOfPosition(int position) { return position == 0 ? 1 : position == 2 ? 2 : 0; }

CCfg3DModelDlg::CCfg3DModelDlg(CView*) : CPropertyPage(IDD) { RegisterTemplates(); }

void CCfg3DModelDlg::DoDataExchange(CDataExchange* pDX) {
  CPropertyPage::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_MESHRES, m_slider);
  DDX_Check(pDX, IDC_LOADMESH, m_bLoadFaceted);
  DDX_Slider(pDX, IDC_MESHRES, m_nMeshPosition);
}

BOOL CCfg3DModelDlg::OnInitDialog() {
  CPropertyPage::OnInitDialog();
  CDialogTranslate::TranslateDlg(this, IDD, 2);
  NyxBindHeadings(this, {6299, 6308}, m_headings);
  // The template creates the note with empty text, so it is filled in here.
  SetDlgItemText(IDC_MESHNOTE, CTranslationUtils::sTranslate("IDS_LOAD_MESH_NOTES"));
  // One stop for each resolution. The range comes before UpdateData because a trackbar keeps its
  // thumb within the range it has at that moment.
  m_slider.SetRange(0, 2);
  m_slider.SetTicFreq(1);
  m_bLoadFaceted = NyxReadProfileBool("Options", "LOADFACETEDDATA", 1);
  // The default 0 stands for medium, so a profile without this key puts the slider in the middle.
  m_nMeshPosition = PositionOfResolution(NyxReadProfileInt("Options", "MESHRESOLUTIONDEFAULT", 0, 0, 2));
  UpdateData(FALSE);
  return TRUE;
}

void CCfg3DModelDlg::OnOK() {
  UpdateData(TRUE);
  CProfileUtils::WriteProfileInt("Options", "MESHRESOLUTIONDEFAULT", ResolutionOfPosition(m_nMeshPosition));
  // With the check box disabled the stored value stays untouched; the resolution is written either
  // way.
  if (Enabled(this, IDC_LOADMESH))
    CProfileUtils::WriteProfileInt("Options", "LOADFACETEDDATA", m_bLoadFaceted ? 1 : 0);
  CPropertyPage::OnOK();
}

// 3D colours page --------------------------------------------------------------------------

CCfg3DColorsDlg::CCfg3DColorsDlg(CView*) : CPropertyPage(IDD) {
  RegisterTemplates();
  // The defaults are placed in the buttons first because OnInitDialog passes each button's current
  // colour as the default for its profile key.
  for (int i = 0; i < kPickerCount; ++i) m_pickers[i].SetColor(kColors[i].def);
}

void CCfg3DColorsDlg::DoDataExchange(CDataExchange* pDX) {
  CPropertyPage::DoDataExchange(pDX);
  // The table row and the picker number are the same index, so kColors, the Picker values and the
  // row positions in RegisterTemplates have to be extended together.
  for (int i = 0; i < kPickerCount; ++i) DDX_Control(pDX, kColors[i].id, m_pickers[i]);
}

BOOL CCfg3DColorsDlg::OnInitDialog() {
  CPropertyPage::OnInitDialog();
  CDialogTranslate::TranslateDlg(this, IDD, 2);
  NyxBindHeadings(this, {6300, 6307, 6301}, m_headings);
  for (int i = 0; i < kPickerCount; ++i)
    m_pickers[i].SetColor(CProfileUtils::GetProfileColor(kColors[i].section, kColors[i].key, m_pickers[i].GetColor()));
  // The hatch button is hidden but still loaded above and written in OnOK, so its stored colour
  // survives a visit to this page.
  Show(this, IDC_HATCH, false);
  Show(this, IDC_HATCH_LABEL, false);
  return TRUE;
}

void CCfg3DColorsDlg::OnOK() {
  CPropertyPage::OnOK();
  // The pickers are listed by name, so one added to the enum is not saved until it is added here
  // too. The colours come straight from the buttons and need no UpdateData.
  for (Picker p : {kBackground, kEntityDefault, kSelection, kMeasurement, kEdge, kVertex, kFace, kSectionEdge,
                   kSectionHatch, kSectionFill, kMinDist1, kMinDist2})
    CProfileUtils::WriteProfileColor(kColors[p].section, kColors[p].key, m_pickers[p].GetColor());
}

// 3D miscellaneous page --------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CCfg3DMiscDlg, CPropertyPage)
  ON_BN_CLICKED(IDC_SHOWAXES, &CCfg3DMiscDlg::OnShowAxes)
END_MESSAGE_MAP()

CCfg3DMiscDlg::CCfg3DMiscDlg(CView*) : CPropertyPage(IDD) { RegisterTemplates(); }

// The tree level and the manipulator check box are not exchanged here; OnInitDialog and OnOK
// transfer them directly.
void CCfg3DMiscDlg::DoDataExchange(CDataExchange* pDX) {
  CPropertyPage::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_AXESSIZE, m_slider);
  DDX_Check(pDX, IDC_SHOWAXES, m_bShowAxes);
  DDX_Slider(pDX, IDC_AXESSIZE, m_nAxesSize);
  // With neither button checked this reads as -1, which OnOK stores as 0.
  DDX_Radio(pDX, IDC_HL_BOX, m_nHighlight);
}

BOOL CCfg3DMiscDlg::OnInitDialog() {
  CPropertyPage::OnInitDialog();
  CDialogTranslate::TranslateDlg(this, IDD, 2);
  NyxBindHeadings(this, {6283, 6284, 6285, 6330}, m_headings);
  m_bShowAxes = NyxReadProfileBool("Options", "SHOWAXES", 1);
  m_slider.SetRange(0, 100);
  m_slider.SetTicFreq(10);
  // Sets the starting state only; OnShowAxes keeps the slider in step with the check box after
  // that.
  m_slider.EnableWindow(m_bShowAxes);
  m_nAxesSize = NyxReadProfileInt("Options", "AxesSize", 100, 0, 100);
  // Read only for an enabled check box, the same condition under which OnOK writes it.
  if (Enabled(this, IDC_ALIGN)) m_bAlignManipulator = NyxReadProfileBool("Options", "ALIGNMANIPUALATOR", 0);
  int level = NyxReadProfileInt("Options", "EXPANDTREELEVEL", 3, 0, 29);
  SetDlgItemInt(IDC_TREELEVEL, (UINT)level);
  // The flag doubles as the radio index: 0 for the bounding box, 1 for the entity colour.
  m_nHighlight = NyxReadProfileBool("Options", "HIGHLIGHT", 0);
  UpdateData(FALSE);
  // Done by hand, as UpdateData does not cover this box.
  if (Enabled(this, IDC_ALIGN)) CheckDlgButton(IDC_ALIGN, m_bAlignManipulator ? BST_CHECKED : BST_UNCHECKED);
  return TRUE;
}

// Asks the control itself, because m_bShowAxes is not refreshed until the next UpdateData.
void CCfg3DMiscDlg::OnShowAxes() { m_slider.EnableWindow(IsDlgButtonChecked(IDC_SHOWAXES) == BST_CHECKED); }

void CCfg3DMiscDlg::OnOK() {
  UpdateData(TRUE);
  CProfileUtils::WriteProfileInt("Options", "SHOWAXES", m_bShowAxes ? 1 : 0);
  // Written even while the slider is disabled, so the size is still there when the axes are
  // switched on again.
  CProfileUtils::WriteProfileInt("Options", "AxesSize", m_nAxesSize);
  CProfileUtils::WriteProfileInt("Options", "HIGHLIGHT", m_nHighlight == 1 ? 1 : 0);
  CString level;
  GetDlgItemText(IDC_TREELEVEL, level);
  // Taken as text so that an empty field does not block closing the page: it is stored as 0.
  CProfileUtils::WriteProfileInt("Options", "EXPANDTREELEVEL", WholeNumberOf(level));
  if (Enabled(this, IDC_ALIGN))
    CProfileUtils::WriteProfileInt("Options", "ALIGNMANIPUALATOR", IsDlgButtonChecked(IDC_ALIGN) == BST_CHECKED);
  CPropertyPage::OnOK();
}

// PMI page ---------------------------------------------------------------------------------

bool CCfg3DPMIDlg::HasViewKey(int pmiType) { return PmiHasViewKey(pmiType); }
// The list of types reports its length through the pointer; the returned array is not needed here.
int CCfg3DPMIDlg::TypeCount() {
  int count = 0;
  PmiFilterTypes(&count);
  return count;
}
int CCfg3DPMIDlg::TypeAt(int index) {
  int count = 0;
  const PmiFilterType* types = PmiFilterTypes(&count);
  // Returns the type number held in the entry, which need not equal its place in the list, or -1
  // for an index out of range.
  return index >= 0 && index < count ? types[index].index : -1;
}

CCfg3DPMIDlg::CCfg3DPMIDlg(CView*) : CPropertyPage(IDD), m_pList(new CMCCListCtrl) {
  RegisterTemplates();
  // Until LoadSettings runs, every type from 0 to 16 counts as listed and is shown as in the
  // model, so the two filter getters give usable results for a page that was never opened.
  for (int type = 0; type <= 16; ++type) {
    m_treeMap[type] = 1;
    m_viewMap[type] = kViewAsModel;
  }
  // Equal copies mean that nothing counts as changed yet.
  m_treeLoaded = m_treeMap;
  m_viewLoaded = m_viewMap;
}

// The page owns the list control object created in the constructor.
CCfg3DPMIDlg::~CCfg3DPMIDlg() { delete m_pList; }

void CCfg3DPMIDlg::DoDataExchange(CDataExchange* pDX) {
  CPropertyPage::DoDataExchange(pDX);
  // Attaches the list, which has to happen before FillPmiFilterList can put rows into it.
  DDX_Control(pDX, IDC_PMILIST, *m_pList);
  DDX_Radio(pDX, IDC_PMI_NATIVE, m_nTextStyle);
}

void CCfg3DPMIDlg::LoadSettings() {
  // A stored key the page cannot show as it stands (a missing one reads as
  // its default and is sound).
  auto unsound = [](const CString& key, int lo, int hi) {
    // Reading with an empty default tells a missing or empty key from one that holds a bad value;
    // only the latter is reported.
    return CProfileUtils::GetProfileStringA("Options", key, "") != "" && !NyxIsProfileIntSound("Options", key, lo, hi);
  };
  // Drops the constructor's entries, so that from here on the maps hold only the types
  // PmiFilterTypes lists.
  m_treeMap.clear();
  m_viewMap.clear();
  m_bUnsoundKeys = false;
  int count = 0;
  const PmiFilterType* types = PmiFilterTypes(&count);
  for (int i = 0; i < count; ++i) {
    const PmiFilterType& t = types[i];
    // A listed flag is 0 or 1: another number counts as listed, text that
    // is no number as the default; both are written back as 0 or 1.
    CString tree = PmiTreeKey(t.suffix);
    // One bad key is enough to set the flag for the whole page, and OnOK then rewrites the filter
    // keys even without an edit. A stored 5 is such a case: it is outside 0 to 1, shows as listed,
    // and is written back as 1.
    m_bUnsoundKeys |= unsound(tree, 0, 1);
    m_treeMap[t.index] = NyxReadProfileInt("Options", tree, 1, INT_MIN, INT_MAX) != 0 ? 1 : 0;
    // A type without a view key gets no entry in m_viewMap, and so none in the result of
    // GetViewFilter.
    if (!HasViewKey(t.index)) continue;
    CString view = PmiViewKey(t.suffix);
    // kViewHidden and kViewAsModel are the two ends of the accepted range.
    m_bUnsoundKeys |= unsound(view, kViewHidden, kViewAsModel);
    m_viewMap[t.index] = NyxReadProfileInt("Options", view, kViewAsModel, kViewHidden, kViewAsModel);
  }
  // The state to compare against in OnOK. It is taken after the values were normalised, which is
  // why bad keys need their own flag.
  m_treeLoaded = m_treeMap;
  m_viewLoaded = m_viewMap;
}

BOOL CCfg3DPMIDlg::OnInitDialog() {
  CPropertyPage::OnInitDialog();
  CDialogTranslate::TranslateDlg(this, IDD, 2);
  NyxBindHeadings(this, {6312}, m_headings);
  // The maps must be loaded before the list is filled from them.
  LoadSettings();
  FillPmiFilterList(*m_pList, m_treeMap, m_viewMap);
  m_nTextStyle = NyxReadProfileInt("Options", "PMITEXTRENDERINGSTYLE", 0, 0, 2);
  UpdateData(FALSE);
  return TRUE;
}

void CCfg3DPMIDlg::WriteFilterKeys() const { WritePmiFilterKeys(m_treeMap, m_viewMap); }

void CCfg3DPMIDlg::OnOK() {
  UpdateData(TRUE);
  // Carries the user's edits from the list into the maps; the comparison below would see no change
  // without it.
  ReadPmiFilterList(*m_pList, m_treeMap, m_viewMap);
  // Stored values the page could not show are written back as it showed
  // them, and the view takes the filters again.
  m_bPmiChanged = m_treeMap != m_treeLoaded || m_viewMap != m_viewLoaded || m_bUnsoundKeys;
  if (m_bPmiChanged) WriteFilterKeys();
  // Written on every OK. A new text style on its own does not set m_bPmiChanged, which covers the
  // filters only.
  CProfileUtils::WriteProfileInt("Options", "PMITEXTRENDERINGSTYLE", m_nTextStyle);
  CPropertyPage::OnOK();
}

// Replaces the caller's map with one keyed by the engine's type numbers: the flag of page type 13
// is found under 16.
void CCfg3DPMIDlg::GetTreeFilter(std::map<int, BYTE>& filter) const {
  filter.clear();
  for (const auto& [type, listed] : m_treeMap) filter[ToEnginePmiType(type)] = listed;
}

// Same change of keys for the view states, limited to the types that have a view key once the
// settings are loaded.
void CCfg3DPMIDlg::GetViewFilter(std::map<int, int>& filter) const {
  filter.clear();
  for (const auto& [type, state] : m_viewMap) filter[ToEnginePmiType(type)] = state;
}
