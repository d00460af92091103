// The 3D entity property sheet and its attributes, bounding-box and
// file-properties pages (the mass-properties page has a file of its own).
#include "Tool3DDialogs.h"

#include <afxrescode.h>
#include <profileutils.h>
#include <uilang.h>
#include <unitutils.h>

#include <3DLogic.h>
#include <BoxRange3D.h>
#include <DOLVControl.h>
#include <EntityDefinition.h>
#include <MassPropDlg.h>
#include <MeasureFormat3D.h>
#include <ctlbase/panquery.h>
#include <viewcore/attribkeys.h>
#include <viewcore/attribtypes.h>
#include <viewcore/vecentity.h>

#include <cmath>
#include <cstdlib>
#include <mutex>

namespace {

// Shows the properties of the selected 3D entities on four tabs: attributes, bounding box, mass
// properties and file properties. The sheet owns the pages and passes the selection mode and model
// filter on to them; each page here reads its nodes through a C3DPropScope when it updates. Dialog
// templates are registered in code before a constructor uses their ids. Lengths on the box page
// are computed in document units and multiplied by a factor for display. The last tab and the
// chosen unit are kept in the "Options" profile section.
constexpr int kAttrCaption = 5636, kAttrList = 5633, kFileList = 5507, kFileCaption = 5635;
// The array index is the axis number in Update's loop, so the order must stay x, y, z. The same
// ids appear as literals in the box template.
constexpr int kAxisFields[3] = {5472, 5473, 5474}, kCentreField = 5482, kExtentFields[3] = {5485, 5486, 5487};
constexpr int kUnitsCombo = 5518;

void RegisterTemplates() {
  static std::once_flag once;
  // Captions are translated during this single run, so they keep the language of the first use.
  std::call_once(once, [] {
    CDialogTemplateDesc sheet;
    sheet.dwStyle = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME;
    sheet.caption = CTranslationUtils::sTranslate("IDS_3DENTITY_PROPS", "Entity Properties");
    sheet.cx = 440;
    sheet.cy = 410;
    sheet.items = {{WC_TABCONTROL, "", AFX_IDC_TAB_CONTROL, WS_TABSTOP, 4, 4, 432, 366},
                   {"Button", "D_OK", IDOK, WS_TABSTOP | BS_DEFPUSHBUTTON, 180, 376, 80, 24},
                   {"Button", "D_CANCEL", IDCANCEL, WS_TABSTOP, 266, 376, 80, 24},
                   {"Button", "IDHELP", 9, WS_TABSTOP, 352, 376, 80, 24}};
    AfxRegisterDialogTemplate(IDD_3DENTITYPROPS, sheet);

    // Both list pages share this layout, a caption line above a report list, and differ in ids and
    // title.
    auto listPage = [](UINT id, const char* key, const char* fallback, int caption, int list) {
      CDialogTemplateDesc d;
      d.dwStyle = WS_CHILD;
      d.caption = CTranslationUtils::sTranslate(key, fallback);
      d.cx = 420;
      d.cy = 330;
      d.items = {{"Static", "", caption, 0, 8, 8, 404, 18},
                 {"SysListView32", "", list, WS_BORDER | LVS_REPORT, 8, 30, 404, 290}};
      AfxRegisterDialogTemplate(id, d);
    };
    listPage(IDD_3DATTRPROPS, "IDS_ATTRIBUTES", "Attributes", kAttrCaption, kAttrList);
    listPage(IDD_3DFILEPROPS, "IDS_FILEPROPERTIES", "File Properties", kFileCaption, kFileList);

    CDialogTemplateDesc box;
    box.dwStyle = WS_CHILD;
    box.caption = CTranslationUtils::sTranslate("IDS_BOUNDINGBOX", "Bounding Box");
    box.cx = 420;
    box.cy = 330;
    // The three radio buttons stand in the order 5488, 5489, 5490, and the first carries WS_GROUP.
    // DDX_Radio needs both to turn the checked button into 0, 1 or 2.
    box.items = {
        {"Button", "D_3DMEASURE_EXTENTPROP_RADIO_DEFAULT", 5488, BS_AUTORADIOBUTTON | WS_GROUP | WS_TABSTOP, 8, 8, 130, 18},
        {"Button", "D_3DMEASURE_EXTENTPROP_RADIO_UNTRANSFORMED", 5489, BS_AUTORADIOBUTTON, 142, 8, 130, 18},
        {"Button", "D_3DMEASURE_EXTENTPROP_RADIO_ORIENTED", 5490, BS_AUTORADIOBUTTON, 276, 8, 130, 18},
        {"Edit", "", 5482, WS_BORDER | ES_READONLY | ES_AUTOHSCROLL, 8, 40, 300, 18},
        {"Edit", "", 5485, WS_BORDER | ES_READONLY | ES_AUTOHSCROLL, 8, 70, 120, 18},
        {"Edit", "", 5486, WS_BORDER | ES_READONLY | ES_AUTOHSCROLL, 136, 70, 120, 18},
        {"Edit", "", 5487, WS_BORDER | ES_READONLY | ES_AUTOHSCROLL, 264, 70, 120, 18},
        {"Edit", "", 5472, WS_BORDER | ES_READONLY | ES_AUTOHSCROLL, 8, 100, 300, 18},
        {"Edit", "", 5473, WS_BORDER | ES_READONLY | ES_AUTOHSCROLL, 8, 122, 300, 18},
        {"Edit", "", 5474, WS_BORDER | ES_READONLY | ES_AUTOHSCROLL, 8, 144, 300, 18},
        {"ComboBox", "", 5518, CBS_DROPDOWNLIST | WS_TABSTOP, 316, 40, 96, 150}};
    AfxRegisterDialogTemplate(IDD_3DBBOXPROPS, box);
  });
}

// Meant for base-class initialisers: the template has to be registered before the base constructor
// receives its id.
UINT Registered(UINT id) {
  RegisterTemplates();
  return id;
}

// Moves a child window's right edge (and with move its left edge too) by d,
// through its placement.
void ShiftEdges(CWnd* wnd, int d, bool move) {
  // A window that does not exist yet is skipped, so callers need not check. A negative d shrinks
  // the window or moves it left.
  if (!wnd || !wnd->GetSafeHwnd() || d == 0) return;
  WINDOWPLACEMENT placement{};
  // The length has to be set before GetWindowPlacement, which checks it.
  placement.length = sizeof placement;
  wnd->GetWindowPlacement(&placement);
  placement.rcNormalPosition.right += d;
  if (move) placement.rcNormalPosition.left += d;
  wnd->SetWindowPlacement(&placement);
}

std::string AnyText(const boost::any& value) { return PanAny::ToString(value); }

// The engine control, its entity access and the first selected node with
// its entity (which may be empty); false without any of the first three.
bool FirstSelectedEntity(IPanConvertView* view, const C3DPropScope& scope, CDOLVControl*& control,
                         CEntityAccess*& access, PanNodeRef& node, IVecEntityPtr& entity) {
  control = view ? view->GetViewControl() : nullptr;
  if (!control || !control->GetSafeHwnd()) return false;
  access = control->GetEntityAccess();
  if (!access) return false;
  std::vector<PanNodeRef> nodes;
  // Works on a copy with mode 0, so the caller's model filter still applies but a single node
  // comes back whatever the scope's own mode is.
  C3DPropScope first = scope;
  first.mode = 0;
  first.Read(view, nodes);
  if (nodes.empty()) return false;
  node = nodes.front();
  // The entity may be empty although the function returns true; callers test it before use.
  entity = access->GetEntityById(PAN_EntityRef(uint32_t(node.id), nullptr));
  return true;
}

}  // namespace

void ApplySelectionMode(std::vector<PanNodeRef>& nodes, int mode) {
  // Mode 0 keeps the first node, other modes keep the whole list. With {7, 9} mode 0 leaves {7}.
  if (mode == 0 && nodes.size() > 1) nodes.resize(1);
}

void C3DPropScope::Apply(std::vector<PanNodeRef>& nodes) const {
  // The filter runs before the cut, so the node kept by mode 0 is the first one the filter lets
  // through. If {7, 9} loses 7 to the filter, 9 remains; cutting first would leave nothing.
  if (model) model(nodes);
  ApplySelectionMode(nodes, mode);
}

void C3DPropScope::Read(IPanConvertView* view, std::vector<PanNodeRef>& nodes) const {
  // Old content is dropped first. Without a view the filter still runs, on an empty list, and must
  // cope with that.
  nodes.clear();
  if (view) view->GetSelectedNodes(nodes, FALSE);
  Apply(nodes);
}

std::string AttributeTypeWord(const std::string& format) {
  // The physical format is matched as a prefix, so a format that has more text after it also
  // counts as NUMBER.
  if (format == ENTITY_ATTRIB_FORMAT_INTEGRAL || format == ENTITY_ATTRIB_FORMAT_FLOATING ||
      format.rfind(ENTITY_ATTRIB_FORMAT_PHYSICAL, 0) == 0)
    return "NUMBER";
  if (format == ENTITY_ATTRIB_FORMAT_BOOLEAN) return "BOOLEAN";
  if (format == ENTITY_ATTRIB_FORMAT_STRING) return "STRING";
  if (format == ENTITY_ATTRIB_FORMAT_COLOR) return "COLOR";
  return "OTHER";
}

// ---- Attributes page -------------------------------------------------------------------------------

BOOL C3DListPropPage::OnSetActive() {
  CPropertyPage::OnSetActive();
  // The sheet was widened while another page showed.
  ShiftEdges(&m_list, m_nPendingWidth, false);
  // Cleared once applied, or the next activation would widen the list again. Drags of +30 and -10
  // made while another page showed arrive here as one change of 20.
  m_nPendingWidth = 0;
  Invalidate();
  return TRUE;
}

// Call it after the base OnInitDialog, when the child controls exist. The list is subclassed
// before its style and headings are set, because both act on the attached window.
void C3DListPropPage::InitList(UINT templateId, int listId, const CString& headings) {
  CDialogTranslate::TranslateDlg(this, templateId);
  m_list.SubclassDlgItem(listId, this);
  m_list.SetExtendedStyle(LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES);
  m_list.SetHeadings(headings);
}

CNyxAttrPropDlg::CNyxAttrPropDlg(CWnd*, IPanConvertView* view)
    : C3DListPropPage(Registered(IDD_3DATTRPROPS), view) {}

BOOL CNyxAttrPropDlg::OnInitDialog() {
  CPropertyPage::OnInitDialog();
  InitList(IDD_3DATTRPROPS, kAttrList,
           CTranslationUtils::sTranslate("NAME", "Name") + ",150;" +
               CTranslationUtils::sTranslate("DATATYPE", "Data Type") + ",80;" +
               CTranslationUtils::sTranslate("VALUE", "Value") + ",100");
  Update();
  return TRUE;
}

void CNyxAttrPropDlg::Update() {
  // The sheet may ask for an update before this page has a window; OnInitDialog then calls Update
  // itself.
  if (!GetSafeHwnd() || !m_list.GetSafeHwnd()) return;
  CDOLVControl* control = nullptr;
  CEntityAccess* access = nullptr;
  PanNodeRef node{};
  IVecEntityPtr entity;
  // Without a selected node the page keeps what it showed before.
  if (!FirstSelectedEntity(m_pView, m_scope, control, access, node, entity)) return;
  const std::string type = entity ? entity->GetTypeName() : std::string();
  CEntityDefinition definition = access->FindEntityDefinition(type);
  const std::string caption = m_pView->GetNodeName(node.id) + " < " + Get3DEntityTypeName(type) + " > :";
  SetDlgItemText(kAttrCaption, caption.c_str());
  m_list.DeleteAllItems();
  // A node without an entity still gets its caption, with an empty list below it.
  if (!entity) return;
  for (int a = 0; a < definition.GetAttributeCount(); ++a) {
    if (!definition.IsAttributeDisplayable(a)) continue;
    const std::string name = definition.GetAttributeName(a);
    boost::any value;
    // The definition lists what the type can have; an attribute this entity does not supply gets
    // no row.
    if (!entity->GetAttribute(name, value)) continue;
    const std::string word = AttributeTypeWord(definition.GetAttributeValueType(a));
    const std::string shownName = definition.GetAttributeCaption(a);
    std::string text = Format3DAttributeValue(name, value);
    if (shownName == DOLV_ATTRIB_DISPLAY_MODE) {
      long mode = 0;
      // The pointer form of any_cast gives null for another type instead of throwing. A value that
      // is neither int nor long leaves mode at 0 and the formatted text unchanged.
      if (const auto* i = boost::any_cast<int>(&value)) mode = *i;
      else if (const auto* l = boost::any_cast<long>(&value)) mode = *l;
      if (mode & 0x21) {
        DWORD word6 = control->GetDisplayMode(PAN_EntityRef(uint32_t(node.id), nullptr), 6);
        // 0x8000 is tested first and therefore wins when both bits are set.
        if (word6 & 0x8000) text = (LPCSTR)CTranslationUtils::sTranslate("REFLECTIVEWIRE", "Reflective wire");
        else if (word6 & 0x4000) text = (LPCSTR)CTranslationUtils::sTranslate("REFLECTIVE", "Reflective");
      }
    }
    if (shownName == "LAYER_ID") {
      char* end = nullptr;
      const std::string number = AnyText(value);
      long n = std::strtol(number.c_str(), &end, 10);
      // The whole text must be a number that is not negative: "12" passes, "12a" does not.
      if (!number.empty() && end && *end == 0 && n >= 0) {
        std::vector<PAN_LAYER> layers(size_t(n) + 1);
        // Layer n sits at index n, so layer 12 needs a buffer of 13 entries and a result above 12.
        // The named "Layer" row is added before the plain LAYER_ID row, which follows in any case.
        if (control->GetLayerState(layers.data(), int(layers.size()), 0) > n && layers[size_t(n)].szName[0])
          m_list.AddItem({"Layer", word, layers[size_t(n)].szName});
      }
    }
    m_list.AddItem({shownName, word, text});
  }
}

// ---- File-properties page --------------------------------------------------------------------------

CNyxPropertieFileDlg::CNyxPropertieFileDlg(CWnd*, IPanConvertView* view)
    : C3DListPropPage(Registered(IDD_3DFILEPROPS), view) {}

BOOL CNyxPropertieFileDlg::OnInitDialog() {
  CPropertyPage::OnInitDialog();
  InitList(IDD_3DFILEPROPS, kFileList,
           CTranslationUtils::sTranslate("NAME", "Name") + ",150;" +
               CTranslationUtils::sTranslate("VALUE", "Value") + ",150");
  Update();
  return TRUE;
}

void CNyxPropertieFileDlg::Update() {
  if (!GetSafeHwnd() || !m_list.GetSafeHwnd()) return;
  CDOLVControl* control = nullptr;
  CEntityAccess* access = nullptr;
  PanNodeRef node{};
  IVecEntityPtr entity;
  if (!FirstSelectedEntity(m_pView, m_scope, control, access, node, entity)) return;
  std::string caption = m_pView->GetNodeName(node.id) + " : ";
  m_list.DeleteAllItems();
  boost::any value;
  const CPanAttribList* props = nullptr;
  // props points into value, so value has to stay alive and unchanged until the list is filled. An
  // attribute of another type gives null and is handled like a missing one.
  if (entity && entity->GetAttribute(DOLV_ATTRIB_FILE_PROPERTIES, value)) props = boost::any_cast<CPanAttribList>(&value);
  if (props) {
    for (const auto& [name, v] : *props)
      if (!name.empty()) m_list.AddItem({name, AnyText(v)});
    m_list.ShowWindow(SW_SHOW);
  } else {
    caption += (LPCSTR)CTranslationUtils::sTranslate("HASNOFILEPROP", "has no file properties");
    // The list is hidden rather than shown empty, and the caption says why; the branch above shows
    // it again for the next entity that has properties.
    m_list.ShowWindow(SW_HIDE);
  }
  SetDlgItemText(kFileCaption, caption.c_str());
}

// ---- Bounding-box page -----------------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CNyxBBoxPropDlg, CPropertyPage)
ON_BN_CLICKED(5488, &CNyxBBoxPropDlg::OnRadio)
ON_BN_CLICKED(5489, &CNyxBBoxPropDlg::OnRadio)
ON_BN_CLICKED(5490, &CNyxBBoxPropDlg::OnRadio)
ON_CBN_SELCHANGE(5518, &CNyxBBoxPropDlg::OnUnits)
ON_WM_DESTROY()
END_MESSAGE_MAP()

CNyxBBoxPropDlg::CNyxBBoxPropDlg(CWnd*, IPanConvertView* view)
    : CPropertyPage(Registered(IDD_3DBBOXPROPS)), m_pView(view) {
  m_nDocUnit = m_pView ? m_pView->GetDocumentUnits() : 0;
  // Starting in the document's unit means ApplyUnitChoice recomputes the factor once another unit
  // is chosen.
  m_nDisplayUnit = m_nDocUnit;
}

void CNyxBBoxPropDlg::DoDataExchange(CDataExchange* dx) {
  CPropertyPage::DoDataExchange(dx);
  // m_nBoxKind becomes the position of the checked button, 0 to 2, and Update chooses its branch
  // by it.
  DDX_Radio(dx, 5488, m_nBoxKind);
}

BOOL CNyxBBoxPropDlg::OnInitDialog() {
  CPropertyPage::OnInitDialog();
  CDialogTranslate::TranslateDlg(this, IDD_3DBBOXPROPS);
  auto* combo = static_cast<CComboBox*>(GetDlgItem(kUnitsCombo));
  if (!combo) return FALSE;
  m_nDisplayUnit = m_nDocUnit;
  CUnitUtils::FillLengthUnitsCombo(combo, short(CProfileUtils::GetProfileIntA("Options", "DEFAULTUNITS", 1)));
  m_settings.RegisterIntValue(5488, 1);
  m_settings.RegisterIntValue(5489, 0);
  m_settings.RegisterIntValue(5490, 0);
  m_settings.RestoreFormProfile(this, "Options", "BBOXPROPERTY_SETTING");
  // The restored profile may have changed the radio buttons, so m_nBoxKind is read from them
  // before anything is computed.
  UpdateData(TRUE);
  ApplyUnitChoice();
  return TRUE;
}

BOOL CNyxBBoxPropDlg::OnSetActive() {
  CPropertyPage::OnSetActive();
  // The unit is taken from the profile at each activation, so a choice stored there since the last
  // one is followed.
  CUnitUtils::SelectItemByData(static_cast<CComboBox*>(GetDlgItem(kUnitsCombo)),
                               DWORD_PTR(CProfileUtils::GetProfileIntA("Options", "DEFAULTUNITS", 1)));
  ApplyUnitChoice();
  // ApplyUnitChoice returns early when the unit is unchanged, so the selection, which may have
  // changed, needs this update of its own.
  Update();
  return TRUE;
}

void CNyxBBoxPropDlg::ApplyUnitChoice() {
  auto* combo = GetSafeHwnd() ? static_cast<CComboBox*>(GetDlgItem(kUnitsCombo)) : nullptr;
  int i = combo ? combo->GetCurSel() : -1;
  if (i < 0 || !m_pView) return;
  // Item data and display units are two numberings; GetFileUnits translates from the first to the
  // second.
  int unit = m_pView->GetFileUnits(int(combo->GetItemData(i)));
  if (unit == m_nDisplayUnit) return;
  // The factor runs from the document's unit, not from the unit shown before, so repeated changes
  // do not pile up rounding. For a document in millimetres shown in inches it is about 0.03937,
  // and 254 becomes 10.
  m_dUnitFactor = GetUnitConversionFactor(m_nDocUnit, unit, 0);
  UpdateData(TRUE);
  m_nDisplayUnit = unit;
  Update();
}

void CNyxBBoxPropDlg::OnRadio() {
  // Update reads m_nBoxKind and not the buttons, so the click has to be transferred first.
  UpdateData(TRUE);
  Update();
}

void CNyxBBoxPropDlg::OnUnits() {
  ApplyUnitChoice();
  auto* combo = static_cast<CComboBox*>(GetDlgItem(kUnitsCombo));
  int i = combo ? combo->GetCurSel() : -1;
  // Stores the combo's item data rather than m_nDisplayUnit, because OnSetActive finds the item by
  // that value.
  if (i >= 0) CProfileUtils::WriteProfileInt("Options", "DEFAULTUNITS", int(combo->GetItemData(i)));
}

void CNyxBBoxPropDlg::OnDestroy() {
  // WM_DESTROY reaches the page while its child controls still exist, so combo and radio buttons
  // can be read here.
  m_settings.SaveInProfile(this, "Options", "BBOXPROPERTY_SETTING");
  auto* combo = static_cast<CComboBox*>(GetDlgItem(kUnitsCombo));
  int i = combo ? combo->GetCurSel() : -1;
  if (i >= 0) CProfileUtils::WriteProfileInt("Options", "DEFAULTUNITS", int(combo->GetItemData(i)));
  CPropertyPage::OnDestroy();
}

std::string CNyxBBoxPropDlg::GetFieldText(int control) const {
  CString text;
  // Gives an empty string while the page has no window.
  if (GetSafeHwnd()) GetDlgItemText(control, text);
  return std::string((LPCSTR)text);
}

void CNyxBBoxPropDlg::Update() {
  if (!m_pView || !GetSafeHwnd()) return;
  for (int id : {kAxisFields[0], kAxisFields[1], kAxisFields[2], kCentreField, kExtentFields[0], kExtentFields[1],
                 kExtentFields[2]})
    if (!GetDlgItem(id)) return;
  std::vector<PanNodeRef> nodes;
  m_scope.Read(m_pView, nodes);
  // With nothing selected, the ranges are asked for node 0.
  if (nodes.empty()) nodes.push_back({0, 0});
  const int d = DecimalDigits();
  std::string text;
  // Both lambdas reuse one buffer but return a copy, and that temporary lives until the
  // surrounding call ends, so passing its c_str() on is valid.
  auto number = [&](double v) {
    FormatDecimalValue(v, text, d);
    return text;
  };
  auto point = [&](const CPanPoint& p) {
    FormatPoint3D(text, p, d);
    return text;
  };
  const double f = m_dUnitFactor;
  if (m_nBoxKind == 0 || m_nBoxKind == 1) {
    // Kinds 0 and 1 are boxes along the coordinate axes, so the axis texts are fixed.
    SetDlgItemText(kAxisFields[0], "(1.0, 0.0, 0.0)");
    SetDlgItemText(kAxisFields[1], "(0.0, 1.0, 0.0)");
    SetDlgItemText(kAxisFields[2], "(0.0, 0.0, 1.0)");
    tagPAN_Rect range{};
    m_pView->GetNodesRange(nodes, m_nBoxKind == 1 ? 1 : 0, range);
    // The midpoint is taken first and scaled afterwards: 10 to 30 with a factor of 0.1 gives 2.
    SetDlgItemText(kCentreField, point(CPanPoint{(range.min.x + range.max.x) / 2 * f, (range.min.y + range.max.y) / 2 * f,
                                                 (range.min.z + range.max.z) / 2 * f}).c_str());
    // An empty range comes with min above max; its sides are shown as 0 instead of negative
    // lengths.
    const bool empty = range.min.x > range.max.x;
    SetDlgItemText(kExtentFields[0], number(empty ? 0 : (range.max.x - range.min.x) * f).c_str());
    SetDlgItemText(kExtentFields[1], number(empty ? 0 : (range.max.y - range.min.y) * f).c_str());
    SetDlgItemText(kExtentFields[2], number(empty ? 0 : (range.max.z - range.min.z) * f).c_str());
  } else if (m_nBoxKind == 2) {
    CPanOrientedRange box{};
    m_pView->GetNodesOrientedRange(nodes, &box);
    CPanPoint c = OrientedRangeCentre(box);
    SetDlgItemText(kCentreField, point(CPanPoint{c.x * f, c.y * f, c.z * f}).c_str());
    for (int i = 0; i < 3; ++i) {
      SetDlgItemText(kExtentFields[i], number(OrientedRangeExtent(box, i) * f).c_str());
      // Axes are directions without a unit, so the factor is applied to the centre and extents and
      // not to them.
      SetDlgItemText(kAxisFields[i], point(OrientedRangeAxis(box, i)).c_str());
    }
  }
}

// ---- The sheet -------------------------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CNyx3DEntityPropertySheet, C3DTabSheet)
ON_WM_DESTROY()
ON_WM_GETMINMAXINFO()
ON_MESSAGE(WM_SIZING, &CNyx3DEntityPropertySheet::OnSizing)
END_MESSAGE_MAP()

CNyx3DEntityPropertySheet::CNyx3DEntityPropertySheet(LPCSTR caption, IPanConvertView* view, int selectionMode)
    : C3DTabSheet(view, Registered(IDD_3DENTITYPROPS), WM_NYX_3DENTITYPROPS_CLOSED, 1),
      m_strCaption(caption),
      m_nSelectionMode(selectionMode) {
  // Without a view no page is created, which is why the methods below test each page pointer.
  if (!view) return;
  m_pAttr = std::make_unique<CNyxAttrPropDlg>(nullptr, view);
  m_pBox = std::make_unique<CNyxBBoxPropDlg>(nullptr, view);
  m_pMass = std::make_unique<CNyxMassPropDlg>(nullptr, view);
  m_pFile = std::make_unique<CNyxPropertieFileDlg>(nullptr, view);
  SetSelectionMode(selectionMode);
}

CNyx3DEntityPropertySheet::~CNyx3DEntityPropertySheet() = default;

void CNyx3DEntityPropertySheet::SetSelectionMode(int mode) {
  m_nSelectionMode = mode;
  if (m_pAttr) m_pAttr->SetSelectionMode(mode);
  if (m_pBox) m_pBox->SetSelectionMode(mode);
  if (m_pMass) m_pMass->SetSelectionMode(mode);
  if (m_pFile) m_pFile->SetSelectionMode(mode);
}

void CNyx3DEntityPropertySheet::SetModelFilter(const std::function<void(std::vector<PanNodeRef>&)>& filter) {
  // The sheet keeps a copy for CreateTool, which reads the selection through it to choose the
  // first tab. Set the filter before that call if it is to count there.
  m_modelFilter = filter;
  if (m_pAttr) m_pAttr->SetModelFilter(filter);
  if (m_pBox) m_pBox->SetModelFilter(filter);
  if (m_pMass) m_pMass->SetModelFilter(filter);
  if (m_pFile) m_pFile->SetModelFilter(filter);
}

CPropertyPage* CNyx3DEntityPropertySheet::Page(int tab) const {
  // This numbering is shared with PageTemplate, OnSizing, RefreshActivePage and the stored
  // ENTITY_PROPERTY_PAGE value; reordering the tabs means changing all of them. The pointer stays
  // owned by the sheet.
  switch (tab) {
    case 0: return m_pAttr.get();
    case 1: return m_pBox.get();
    case 2: return m_pMass.get();
    case 3: return m_pFile.get();
    default: return nullptr;
  }
}

UINT CNyx3DEntityPropertySheet::PageTemplate(int tab) const {
  static const UINT ids[4] = {IDD_3DATTRPROPS, IDD_3DBBOXPROPS, UINT(CNyxMassPropDlg::IDD), IDD_3DFILEPROPS};
  return tab >= 0 && tab < 4 ? ids[tab] : 0;
}

BOOL CNyx3DEntityPropertySheet::CreateTool(CWnd* parent) {
  if (!CPanToolDialog::CreateTool(parent)) return FALSE;
  SetWindowText(m_strCaption);
  CDialogTranslate::TranslateDlg(this, IDD_3DENTITYPROPS);
  InitTabs();
  int start = CProfileUtils::GetProfileIntA("Options", "ENTITY_PROPERTY_PAGE", 0);
  // The profile value can be anything, so a number outside 0 to 3 falls back to the attributes
  // page.
  if (start < 0 || start > 3) start = 0;
  if (start == 2 && m_pPanView) {
    std::vector<PanNodeRef> nodes;
    // Mode -1 keeps the whole list, but just its first node decides below whether the mass page
    // may open first.
    C3DPropScope{-1, m_modelFilter}.Read(m_pPanView, nodes);
    CDOLVControl* control = m_pPanView->GetViewControl();
    if (!nodes.empty() && control && control->GetSafeHwnd()) {
      DOLV_EntityInfoRequest request{uint32_t(nodes.front().id), nullptr, 0, 0};
      control->GetEntityInfo1(request);
      // For this kind of node the sheet opens on the attributes page; the mass tab itself remains.
      if (request.nWord1 == 5) start = 0;
    }
  }
  SetActivePage(start);
  for (int id : {IDOK, IDCANCEL, 9})
    if (CWnd* b = GetDlgItem(id)) b->ShowWindow(SW_SHOW), b->EnableWindow(TRUE);
  // Room below the buttons; then the width the sheet cannot go below.
  CRect window, client;
  GetWindowRect(&window);
  SetWindowPos(nullptr, 0, 0, window.Width(), window.Height() + 30, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  GetClientRect(&client);
  // Both are client widths, the measure OnSizing uses, so the first drag is compared with the size
  // on screen.
  m_nMinWidth = m_nLastWidth = client.Width();
  return TRUE;
}

void CNyx3DEntityPropertySheet::OnGetMinMaxInfo(MINMAXINFO* info) {
  C3DTabSheet::OnGetMinMaxInfo(info);
  // Windows sends this message while the window is still being created, before the minimum is
  // known; the base limits hold until then.
  if (m_nMinWidth <= 0 || !info) return;
  CRect window;
  GetWindowRect(&window);
  info->ptMinTrackSize.x = m_nMinWidth;
  // Equal minimum and maximum heights fix the height, so the user can change just the width.
  info->ptMinTrackSize.y = info->ptMaxTrackSize.y = window.Height();
}

LRESULT CNyx3DEntityPropertySheet::OnSizing(WPARAM, LPARAM l) {
  const RECT* proposed = reinterpret_cast<const RECT*>(l);
  if (!proposed) return TRUE;
  CRect window, client;
  GetWindowRect(&window);
  GetClientRect(&client);
  // The proposed rectangle includes the frame, so the frame's width is taken off. With 500
  // proposed, a window of 476 and a client area of 460, the width is 484; if the last width was
  // 460, d is 24.
  const int width = (proposed->right - proposed->left) - (window.Width() - client.Width());
  const int d = width - m_nLastWidth;
  // Remembered on each message, so the next d is the step since this one and not since the drag
  // began.
  m_nLastWidth = width;
  CWnd* ok = GetDlgItem(IDOK);
  CWnd* cancel = GetDlgItem(IDCANCEL);
  CWnd* help = GetDlgItem(9);
  if (!m_pAttr || !m_pFile || !ok || !cancel || !help || !GetTabControl()) return TRUE;
  // Page and list are separate windows, and both must grow for the list to fill the wider page.
  auto growNow = [d](C3DListPropPage* page) {
    ShiftEdges(page, d, false);
    ShiftEdges(&page->m_list, d, false);
  };
  // The list page on screen is resized at once. A hidden one collects the change in
  // m_nPendingWidth until its OnSetActive applies it; with the box or mass page showing, both list
  // pages collect it.
  switch (m_nActive) {
    case 0:
      growNow(m_pAttr.get());
      m_pFile->m_nPendingWidth += d;
      break;
    case 3:
      growNow(m_pFile.get());
      m_pAttr->m_nPendingWidth += d;
      break;
    default:
      m_pAttr->m_nPendingWidth += d;
      m_pFile->m_nPendingWidth += d;
      break;
  }
  ShiftEdges(&m_tab, d, false);
  // Buttons keep their size and move with the right edge, while the tab control above is widened.
  for (CWnd* button : {ok, cancel, help}) ShiftEdges(button, d, true);
  for (CWnd* wnd : {static_cast<CWnd*>(&m_tab), ok, cancel, help}) wnd->Invalidate();
  return TRUE;
}

// Call it when the selection has changed. Just the visible page is recomputed; the box page, for
// one, updates itself on activation.
int CNyx3DEntityPropertySheet::RefreshActivePage() {
  switch (m_nActive) {
    case 0:
      if (m_pAttr) m_pAttr->Update();
      break;
    case 1:
      if (m_pBox) m_pBox->Update();
      break;
    case 2:
      if (m_pMass) m_pMass->Compute(0, 0);
      break;
    case 3:
      if (m_pFile) m_pFile->Update();
      break;
    default:
      break;
  }
  return 1;
}

void CNyx3DEntityPropertySheet::OnOK() {
  // The tab is remembered on OK but not on Cancel, and it is written before OnCancel destroys the
  // window.
  CProfileUtils::WriteProfileInt("Options", "ENTITY_PROPERTY_PAGE", m_nActive);
  OnCancel();
}

// CreateTool opens the sheet without a modal loop, so closing it means destroying the window
// rather than ending a dialog.
void CNyx3DEntityPropertySheet::OnCancel() { DestroyWindow(); }

// The box page is destroyed ahead of the base handling because its own OnDestroy still reads its
// combo and radio buttons.
void CNyx3DEntityPropertySheet::OnDestroy() {
  // The box page keeps its settings when its window goes.
  if (m_pBox && m_pBox->GetSafeHwnd()) m_pBox->DestroyWindow();
  CPanToolDialog::OnDestroy();
}
