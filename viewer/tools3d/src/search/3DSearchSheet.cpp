// The 3D entity search sheet: its main page with the attribute conditions
// and results, the advanced page with location and size, and the attribute
// condition dialog.
#include "SearchSheet3D.h"

#include <afxlistnotify.h>
#include <afxrescode.h>
#include <profileutils.h>
#include <stringutils.h>
#include <uilang.h>
#include <unitutils.h>

#include <DOLVControl.h>
#include <EntityDefinition.h>
#include <ModelTools3D.h>
#include <Tool3DDialogs.h>
#include <viewcore/entitytypes.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <mutex>

namespace {

// Item data of the PMI entry in the type combo. The other entries hold 0 for All or a definition
// index plus 1, so the marker stays distinct only while the indices remain below 9999.
constexpr int kPmiEntry = 10000;

// Builds the four dialog templates on the first call and does nothing later. The captions are
// translated inside the call_once, so they keep the language that was active at that moment.
void RegisterTemplates() {
  static std::once_flag once;
  std::call_once(once, [] {
    CDialogTemplateDesc sheet;
    sheet.caption = CTranslationUtils::sTranslate("IDS_3D_SEARCH_TITLE", "Entity Search");
    sheet.cx = 440;
    sheet.cy = 470;
    sheet.items = {{WC_TABCONTROL, "", AFX_IDC_TAB_CONTROL, WS_TABSTOP, 4, 4, 432, 426},
                   {"Button", "D_OK", IDOK, WS_TABSTOP, 180, 436, 80, 24},
                   {"Button", "IDS_STRCLOSE", IDCANCEL, WS_TABSTOP, 352, 436, 80, 24}};
    AfxRegisterDialogTemplate(IDD_3DSEARCH, sheet);

    CDialogTemplateDesc main;
    // The two pages are child windows that sit inside the sheet's tab control; the sheet and the
    // attribute dialog leave the style at its default.
    main.dwStyle = WS_CHILD;
    main.caption = CTranslationUtils::sTranslate("D_3DSEARCH_DLG_CAPTION", "Search");
    main.cx = 420;
    main.cy = 420;
    main.items = {
        {"Static", "D_3DSEARCH_DLG_STATIC", 7620, 0, 8, 8, 100, 16},
        {"ComboBox", "", 5570, CBS_DROPDOWNLIST | WS_TABSTOP, 110, 8, 150, 120},
        {"Static", "D_3DSEARCH_DLG_STATIC00", 7621, 0, 8, 32, 100, 16},
        {"ComboBox", "", 5292, CBS_DROPDOWNLIST | WS_TABSTOP, 110, 32, 150, 200},
        {"Button", "D_3DSEARCH_DLG_PMIPARENT_CHECK", 5604, BS_AUTOCHECKBOX | WS_TABSTOP, 270, 32, 140, 16},
        {"Static", "D_3DSEARCH_DLG_STATIC01", 7622, 0, 8, 56, 100, 16},
        {"ComboBox", "", 5293, CBS_DROPDOWNLIST | WS_TABSTOP, 110, 56, 150, 120},
        {"Static", "D_3DSEARCH_DLG_STATIC02", 7623, 0, 8, 80, 100, 16},
        {"ComboBox", "", 5294, CBS_DROPDOWNLIST | WS_TABSTOP, 110, 80, 150, 200},
        {"Button", "D_3DSEARCH_DLG_STATIC03", 7624, BS_GROUPBOX, 8, 104, 404, 120},
        {"SysListView32", "", 5507, WS_BORDER | LVS_REPORT | LVS_SHOWSELALWAYS, 16, 120, 300, 96},
        {"Button", "ADD", 5270, WS_TABSTOP, 324, 120, 80, 22},
        {"Button", "D_3DSEARCH_DLG_EDITATTR_BTN", 5271, WS_TABSTOP, 324, 146, 80, 22},
        {"Button", "D_3DSEARCH_DLG_DELATTR_BTN", 5272, WS_TABSTOP, 324, 172, 80, 22},
        {"Button", "D_3DSEARCH_DLG_SEARCH_BTN", 5295, WS_TABSTOP, 324, 230, 80, 22},
        {"Button", "D_3DSEARCH_DLG_STATIC04", 7625, BS_GROUPBOX, 8, 256, 404, 156},
        {"SysListView32", "", 5572, WS_BORDER | LVS_REPORT | LVS_SHOWSELALWAYS, 16, 272, 388, 108},
        {"Button", "D_3DSEARCH_DLG_EXPORT_BTN", 5573, WS_TABSTOP, 324, 384, 80, 22}};
    AfxRegisterDialogTemplate(IDD_3DSEARCHMAIN, main);

    CDialogTemplateDesc adv;
    adv.dwStyle = WS_CHILD;
    adv.caption = CTranslationUtils::sTranslate("D_3DADVSRCH_DLG_CAPTION", "Advanced");
    adv.cx = 420;
    adv.cy = 420;
    // Captures adv by reference, so each call appends an edit box straight to the template being
    // built; all boxes share one size and differ in id and position.
    auto edit = [&](UINT id, int x, int y) {
      adv.items.push_back({"Edit", "", int(id), WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL, x, y, 80, 18});
    };
    adv.items.push_back({"Button", "D_3DADVSRCH_DLG_VOL_ENABLED", 5578, BS_AUTOCHECKBOX | WS_TABSTOP, 8, 8, 200, 16});
    // Lays out three columns, the upper row for the minimum size and the lower for the maximum.
    // With i = 1 this gives 5575 at (106, 30) and 5581 at (106, 54). DoDataExchange and
    // UpdateEnables rely on the same id runs.
    for (int i = 0; i < 3; ++i) edit(5574 + i, 16 + 90 * i, 30), edit(5580 + i, 16 + 90 * i, 54);
    adv.items.push_back({"Button", "D_3DADVSRCH_DLG_VOL_CONT_CHECK", 5577, BS_AUTOCHECKBOX | WS_TABSTOP, 16, 78, 200, 16});
    // Control ids are unique only within one dialog. 5292 is the size unit here, the entity type
    // on the main page and the value box in the attribute dialog, so a lookup must start from the
    // right window.
    adv.items.push_back({"ComboBox", "", 5292, CBS_DROPDOWNLIST | WS_TABSTOP, 300, 30, 100, 150});
    adv.items.push_back({"Button", "D_3DADVSRCH_DLG_VOL_ENABLED", 5597, BS_AUTOCHECKBOX | WS_TABSTOP, 8, 110, 200, 16});
    // Same grid for the location: 5584 to 5586 feed m_loc1 and 5590 to 5592 feed m_loc2.
    for (int i = 0; i < 3; ++i) edit(5584 + i, 16 + 90 * i, 132), edit(5590 + i, 16 + 90 * i, 156);
    adv.items.push_back({"Button", "D_3DADVSRCH_DLG_LOC_FITS_CHECK", 5593, BS_AUTOCHECKBOX | WS_TABSTOP, 16, 180, 200, 16});
    adv.items.push_back({"ComboBox", "", 5293, CBS_DROPDOWNLIST | WS_TABSTOP, 300, 132, 100, 150});
    AfxRegisterDialogTemplate(IDD_3DSEARCHADV, adv);

    CDialogTemplateDesc attr;
    attr.caption = CTranslationUtils::sTranslate("D_ATTRIBUTE_DLG_CAPTION", "Attribute");
    attr.cx = 320;
    attr.cy = 200;
    // The unit combo 5601 is sorted, so its entries have to be found by item data and not by
    // position. The attribute combo 5598 must stay unsorted, because OnInitDialog selects by the
    // index in m_attributes.
    attr.items = {{"Static", "D_ATTRIBUTE_DLG_STATIC", 7646, 0, 8, 8, 90, 16},
                  {"ComboBox", "", 5598, CBS_DROPDOWNLIST | WS_TABSTOP, 100, 8, 210, 200},
                  {"Button", "IDS_ANY_VALUE", 5605, BS_AUTOCHECKBOX | WS_TABSTOP, 8, 32, 200, 16},
                  {"Button", "D_ATTRIBUTE_DLG_STATIC_VALUE", 5608, BS_GROUPBOX, 8, 52, 304, 100},
                  {"Static", "D_ATTRIBUTE_DLG_STATIC00", 7647, 0, 16, 70, 80, 16},
                  {"ComboBox", "", 5599, CBS_DROPDOWNLIST | WS_TABSTOP, 100, 70, 200, 150},
                  {"Static", "VALUE_", 7648, 0, 16, 94, 80, 16},
                  {"ComboBox", "", 5292, CBS_DROPDOWN | WS_TABSTOP, 100, 94, 200, 150},
                  {"Static", "UNITS_", 5602, 0, 16, 118, 80, 16},
                  {"ComboBox", "", 5601, CBS_DROPDOWNLIST | CBS_SORT | WS_TABSTOP, 100, 118, 80, 150},
                  {"Static", "", 5629, 0, 184, 118, 16, 16},
                  {"ComboBox", "", 5628, CBS_DROPDOWNLIST | WS_TABSTOP, 204, 118, 96, 150},
                  {"Button", "D_OK", IDOK, WS_TABSTOP | BS_DEFPUSHBUTTON, 140, 164, 80, 24},
                  {"Button", "D_CANCEL", IDCANCEL, WS_TABSTOP, 228, 164, 80, 24}};
    AfxRegisterDialogTemplate(IDD_3DATTRIBUTE, attr);
  });
}

// Used in the constructors' initializer lists, so the templates are registered before the base
// class is given the id.
UINT Registered(UINT id) {
  RegisterTemplates();
  return id;
}

CString Tr(const char* key, const char* fallback) { return CTranslationUtils::sTranslate(key, fallback); }

// Returns null when the window is null or not yet created, or when it has no such control. The
// cast is unchecked, so the id must belong to a combo box.
CComboBox* Combo(CWnd* w, int id) { return w && w->GetSafeHwnd() ? static_cast<CComboBox*>(w->GetDlgItem(id)) : nullptr; }

void Enable(CWnd* w, int id, bool on) {
  if (CWnd* c = w->GetDlgItem(id)) c->EnableWindow(on);
}

void Show(CWnd* w, int id, bool on) {
  if (CWnd* c = w->GetDlgItem(id)) c->ShowWindow(on ? SW_SHOW : SW_HIDE);
}

// IsWindowVisible also looks at the parents, so this yields false for a control whose dialog is
// itself hidden.
bool Visible(CWnd* w, int id) {
  CWnd* c = w->GetDlgItem(id);
  return c && c->IsWindowVisible();
}

// Gives the code stored with the selected entry, or the fallback when there is no combo or no
// selection. Callers store codes as item data because positions depend on which entries were
// added.
int SelectedData(CComboBox* combo, int fallback) {
  int i = combo ? combo->GetCurSel() : -1;
  return i >= 0 ? int(combo->GetItemData(i)) : fallback;
}

}  // namespace

// ---- The attribute condition dialog ----------------------------------------------------------------

BEGIN_MESSAGE_MAP(CAttributeDlg, CDialog)
ON_CBN_SELCHANGE(5598, &CAttributeDlg::OnAttributeChange)
ON_BN_CLICKED(5605, &CAttributeDlg::OnAnyValue)
END_MESSAGE_MAP()

CAttributeDlg::CAttributeDlg(C3DMainSearchDlg* page, int documentUnit)
    : CDialog(Registered(IDD_3DATTRIBUTE), page), m_pPage(page), m_nDocUnit(documentUnit) {}

// Exchanges just the attribute index and the check box. Operator, value and units are read by hand
// in OnOK, since their combos are refilled whenever the attribute changes.
void CAttributeDlg::DoDataExchange(CDataExchange* dx) {
  CDialog::DoDataExchange(dx);
  DDX_CBIndex(dx, 5598, m_nAttribute);
  DDX_Check(dx, 5605, m_bAnyValue);
}

// The caller must have filled m_attributes, and for an edit the remembered fields and m_nEditMode,
// before the dialog runs. The order below matters: attribute first, then operator and lists, then
// value and units.
BOOL CAttributeDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  CDialogTranslate::TranslateDlg(this, IDD_3DATTRIBUTE);
  CComboBox* attributes = Combo(this, 5598);
  int remembered = -1;
  for (size_t i = 0; attributes && i < m_attributes.size(); ++i) {
    int item = attributes->AddString(m_attributes[i].caption.c_str());
    if (item >= 0) attributes->SetItemData(item, DWORD_PTR(i));
    // Matches by name, as the attribute list is collected anew for each dialog and positions may
    // differ. If the name is gone, remembered stays -1 and the first attribute is chosen.
    if (m_nEditMode && m_attributes[i].name == m_attribute.name) remembered = int(i);
  }
  UpdateData(FALSE);
  // Comes after UpdateData(FALSE), which sets the combo from m_nAttribute and would otherwise
  // overwrite this selection.
  if (attributes) attributes->SetCurSel(m_nEditMode && remembered >= 0 ? remembered : attributes->GetCount() > 0 ? 0 : -1);
  // Setting the selection from code sends no CBN_SELCHANGE, so the dependent controls have to be
  // filled by a direct call.
  AttributeChanged(m_nOperator);
  // AttributeChanged has just emptied and refilled these combos, so the remembered value and units
  // can be restored only now.
  if (m_nEditMode && !m_bAnyValue) {
    SetDlgItemText(5292, m_strValue.c_str());
    CUnitUtils::SelectItemByData(Combo(this, 5601), DWORD_PTR(m_nUnit1));
    CUnitUtils::SelectItemByData(Combo(this, 5628), DWORD_PTR(m_nUnit2));
  }
  AnyValueChanged();
  return TRUE;
}

// Passes -1 as the operator to ask for no particular one; when no entry has that code,
// FillOperators takes the first.
void CAttributeDlg::OnAttributeChange() { AttributeChanged(-1); }
void CAttributeDlg::OnAnyValue() { AnyValueChanged(); }

// Refits the operators, units and value list to the kind of the selected attribute. It serves both
// the initial fill, with the remembered operator, and a change by the user.
void CAttributeDlg::AttributeChanged(int op) {
  CComboBox* attributes = Combo(this, 5598);
  int i = attributes ? attributes->GetCurSel() : -1;
  // Without a selected attribute there is no kind to go by, so the unit controls are hidden and
  // the rest is left as it was.
  if (i < 0) {
    for (int id : {5601, 5602, 5629, 5628}) Show(this, id, false);
    return;
  }
  const C3DLogic::SearchAttribute& a = m_attributes[attributes->GetItemData(i)];
  SetDlgItemText(5608, (GetValueKindName(a.kind) + " " + std::string((LPCSTR)CStringUtils::GetString(63023, "value"))).c_str());
  // Must be set before the fill methods run, as FillOperators and FillValues read the kind from
  // this member.
  m_nKind = a.kind;
  FillOperators(op);
  const bool physical = IsPhysicalKind(m_nKind);
  Show(this, 5601, physical);
  Show(this, 5602, physical);
  // The second unit and its separator start hidden; FillValues shows them again for the kinds that
  // need two units.
  Show(this, 5629, false);
  Show(this, 5628, false);
  CComboBox* values = Combo(this, 5292);
  if (!values) return;
  // Kind 4 offers the two fixed words and kind 0 offers nothing, so neither has to search the
  // model for suggestions.
  if (m_nKind == 4) {
    values->ResetContent();
    values->AddString("False");
    values->AddString("True");
  } else if (m_nKind == 0) {
    values->ResetContent();
  } else {
    FillValues();
  }
}

// Lists the operators that suit m_nKind, with the operator code as item data. If op is not among
// them, for example after a switch to another kind, the first one is selected.
void CAttributeDlg::FillOperators(int op) {
  CComboBox* ops = Combo(this, 5599);
  if (!ops) return;
  ops->ResetContent();
  for (int code : GetOperatorsOfKind(m_nKind)) {
    int item = ops->AddString(GetOperatorName(code).c_str());
    if (item >= 0) ops->SetItemData(item, DWORD_PTR(code));
  }
  if (!CUnitUtils::SelectItemByData(ops, DWORD_PTR(op)) && ops->GetCount() > 0) ops->SetCurSel(0);
}

// Depending on the kind, fills the unit combos or collects suggested values from the model.
// m_suggested is cleared first, so a kind with units leaves the drop-down empty and the user types
// the number.
void CAttributeDlg::FillValues() {
  CComboBox* values = Combo(this, 5292);
  if (!values) return;
  values->ResetContent();
  m_suggested.clear();
  CComboBox *first = Combo(this, 5601), *second = Combo(this, 5628);
  auto lengths = [&](CComboBox* c) {
    // The length unit preselected is the user's DEFAULTUNITS option, or 1 when the option is not
    // stored.
    CUnitUtils::FillLengthUnitsCombo(c, short(CProfileUtils::GetProfileIntA("Options", "DEFAULTUNITS", 1)));
  };
  switch (m_nKind) {
    case 8:
    case 9:
    case 10: lengths(first); break;
    case 12: CUnitUtils::FillMassUnitsCombo(first, 0); break;
    case 13: CUnitUtils::FillAngleUnitsCombo(first, 0); break;
    // These two kinds combine a mass unit with a length unit. The separator shown between them, a
    // slash for 11 and an asterisk for 14, is read back by OnOK to compose the unit text.
    case 11:
    case 14:
      CUnitUtils::FillMassUnitsCombo(first, 0);
      lengths(second);
      SetDlgItemText(5629, m_nKind == 11 ? "/" : "*");
      Show(this, 5628, true);
      Show(this, 5629, true);
      break;
    default: {
      CComboBox* attributes = Combo(this, 5598);
      int i = attributes ? attributes->GetCurSel() : -1;
      // The page does the lookup because it holds the model access and knows which entity type is
      // chosen.
      if (i >= 0 && m_pPage) m_pPage->SuggestValues(m_attributes[attributes->GetItemData(i)].name, m_suggested);
    }
  }
  for (const std::string& v : m_suggested) values->AddString(v.c_str());
}

// Reads the check box first, then disables everything that describes a value. The check box itself
// is not in the list, so the choice can be undone.
void CAttributeDlg::AnyValueChanged() {
  UpdateData(TRUE);
  for (int id : {5601, 5292, 5599, 5628, 5629}) Enable(this, id, !m_bAnyValue);
}

// Copies the controls into the members and closes the dialog itself, without the base class.
// m_bAccepted is set only on the paths that close it, which is what BuildCriterion tests.
void CAttributeDlg::OnOK() {
  UpdateData(TRUE);
  CComboBox* attributes = Combo(this, 5598);
  int i = attributes ? attributes->GetCurSel() : -1;
  if (i < 0) {
    m_bAccepted = true;
    EndDialog(IDOK);
    return;
  }
  m_attribute = m_attributes[attributes->GetItemData(i)];
  m_nOperator = SelectedData(Combo(this, 5599), 0);
  CString text;
  GetDlgItemText(5292, text);
  // An empty value is refused unless any value will do or the kind is 0, 1 or 5. Returning without
  // EndDialog keeps the dialog open for another try.
  if (!m_bAnyValue && text.IsEmpty() && m_nKind != 0 && m_nKind != 1 && m_nKind != 5) {
    AfxMessageBox(Tr("IDS_NEED_VALUE", "Enter a value."), MB_ICONERROR);
    return;
  }
  m_strValue = (LPCSTR)text;
  // Visibility tells whether the kind has units at all. A combo disabled by the any-value box
  // still counts as visible, so its units are read too.
  if (Visible(this, 5601)) {
    CComboBox* first = Combo(this, 5601);
    // Yields -1 when no unit is selected; the unit text and the second unit are then left alone.
    m_nUnit1 = SelectedData(first, -1);
    if (m_nUnit1 >= 0 && first->GetCurSel() >= 0) {
      CString name;
      first->GetLBText(first->GetCurSel(), name);
      m_strUnits = (LPCSTR)name;
    }
    if (Visible(this, 5628) && m_nUnit1 >= 0) {
      CComboBox* second = Combo(this, 5628);
      m_nUnit2 = SelectedData(second, 0);
      CString separator, name;
      GetDlgItemText(5629, separator);
      separator.Trim();
      m_strSeparator = (LPCSTR)separator;
      if (second->GetCurSel() >= 0) second->GetLBText(second->GetCurSel(), name);
      // Joins the parts without spaces: if the combos show kg and mm, kind 11 gives kg/mm.
      m_strUnits += m_strSeparator + std::string((LPCSTR)name);
    }
  }
  m_bAccepted = true;
  EndDialog(IDOK);
}

// Turns the members saved by OnOK into a new criterion that the caller owns, or returns null if
// the dialog was not accepted. With any value checked, operator, value and unit codes are left
// out.
C3DAttributeCriteria* CAttributeDlg::BuildCriterion() const {
  if (!m_bAccepted) return nullptr;
  C3DAttributeCriteria* c = m_bAnyValue ? new C3DAttributeCriteria(m_attribute)
                                        : new C3DAttributeCriteria(m_attribute, m_nOperator, m_strValue, m_nUnit1, m_nUnit2);
  // The unit text is replaced only when OnOK composed one; otherwise the constructor's own setting
  // stands.
  if (!m_strUnits.empty()) c->m_strUnits = m_strUnits;
  return c;
}

// ---- The advanced page -----------------------------------------------------------------------------

BEGIN_MESSAGE_MAP(C3DAdvSearchDlg, CPropertyPage)
ON_BN_CLICKED(5597, &C3DAdvSearchDlg::OnEnable)
ON_BN_CLICKED(5578, &C3DAdvSearchDlg::OnEnable)
END_MESSAGE_MAP()

C3DAdvSearchDlg::C3DAdvSearchDlg(C3DSearchPropSheetDlg*, IPanConvertView* view)
    : CPropertyPage(Registered(IDD_3DSEARCHADV)), m_pView(view) {}

// Each pass binds one axis of all four triples, so i = 2 covers 5586, 5592, 5576 and 5582. The ids
// must match the runs laid out in the template.
void C3DAdvSearchDlg::DoDataExchange(CDataExchange* dx) {
  CPropertyPage::DoDataExchange(dx);
  for (int i = 0; i < 3; ++i) {
    DDX_Text(dx, 5584 + i, m_loc1[i]);
    DDX_Text(dx, 5590 + i, m_loc2[i]);
    DDX_Text(dx, 5574 + i, m_sizeMin[i]);
    DDX_Text(dx, 5580 + i, m_sizeMax[i]);
  }
  DDX_Check(dx, 5593, m_bFits);
  DDX_Check(dx, 5577, m_bContains);
  DDX_Check(dx, 5597, m_bLocation);
  DDX_Check(dx, 5578, m_bSize);
}

BOOL C3DAdvSearchDlg::OnInitDialog() {
  CPropertyPage::OnInitDialog();
  CDialogTranslate::TranslateDlg(this, IDD_3DSEARCHADV);
  // Both unit combos start with the same default, but location and size can then be given in
  // different units.
  const short unit = short(CProfileUtils::GetProfileIntA("Options", "DEFAULTUNITS", 1));
  CUnitUtils::FillLengthUnitsCombo(Combo(this, 5292), unit);
  CUnitUtils::FillLengthUnitsCombo(Combo(this, 5293), unit);
  UpdateData(FALSE);
  UpdateEnables();
  return TRUE;
}

// Saves the entries when the user leaves the page, so that a search started from the main page
// finds them in the members. An entry that does not convert makes this return FALSE, which by the
// property page convention refuses the change of page.
BOOL C3DAdvSearchDlg::OnKillActive() { return UpdateData(TRUE); }

void C3DAdvSearchDlg::OnEnable() { UpdateEnables(); }

// Fetches the check boxes before using them. Neither of the two enabling boxes, 5578 and 5597, is
// in the lists, so a group that is switched off can be switched on again.
void C3DAdvSearchDlg::UpdateEnables() {
  UpdateData(TRUE);
  for (int id : {5574, 5575, 5576, 5580, 5581, 5582, 5577, 5292}) Enable(this, id, m_bSize != 0);
  for (int id : {5593, 5584, 5585, 5586, 5590, 5591, 5592, 5293}) Enable(this, id, m_bLocation != 0);
}

// ---- The main page ---------------------------------------------------------------------------------

BEGIN_MESSAGE_MAP(C3DMainSearchDlg, CPropertyPage)
ON_BN_CLICKED(5295, &C3DMainSearchDlg::OnSearch)
ON_CBN_SELCHANGE(5293, &C3DMainSearchDlg::OnSelChange)
ON_CBN_SELCHANGE(5292, &C3DMainSearchDlg::OnSelChange)
ON_BN_CLICKED(5270, &C3DMainSearchDlg::OnAdd)
ON_BN_CLICKED(5271, &C3DMainSearchDlg::OnEdit)
ON_BN_CLICKED(5272, &C3DMainSearchDlg::OnDelete)
ON_BN_CLICKED(5573, &C3DMainSearchDlg::OnExport)
ON_NOTIFY(NM_CLICK, 5507, &C3DMainSearchDlg::OnGridClick)
ON_NOTIFY(LVN_ITEMCHANGED, 5572, &C3DMainSearchDlg::OnResultChanged)
ON_NOTIFY(NM_RCLICK, 5572, &C3DMainSearchDlg::OnResultMenu)
END_MESSAGE_MAP()

C3DMainSearchDlg::C3DMainSearchDlg(C3DSearchPropSheetDlg* sheet, IPanConvertView* view)
    : CPropertyPage(Registered(IDD_3DSEARCHMAIN)), m_pSheet(sheet), m_pView(view) {}

C3DMainSearchDlg::~C3DMainSearchDlg() = default;

CComboBox* C3DMainSearchDlg::TypeCombo() { return Combo(this, 5292); }
CComboBox* C3DMainSearchDlg::PmiTypeCombo() { return Combo(this, 5294); }

// These members receive positions in the combos, not the codes kept as item data. CurrentTypeName
// and AddCriteria look up the code when they need the type itself.
void C3DMainSearchDlg::DoDataExchange(CDataExchange* dx) {
  CPropertyPage::DoDataExchange(dx);
  DDX_CBIndex(dx, 5570, m_nScope);
  DDX_CBIndex(dx, 5292, m_nType);
  DDX_CBIndex(dx, 5293, m_nPmi);
  DDX_CBIndex(dx, 5294, m_nPmiType);
  DDX_Check(dx, 5604, m_bPmiParent);
}

BOOL C3DMainSearchDlg::OnInitDialog() {
  CPropertyPage::OnInitDialog();
  CDialogTranslate::TranslateDlg(this, IDD_3DSEARCHMAIN);
  // AddCriteria tests the position: 0 is all, 1 selected, 2 not selected. The order of these calls
  // is therefore part of the logic.
  if (CComboBox* scope = Combo(this, 5570)) {
    scope->AddString(Tr("ALL", "All"));
    scope->AddString(Tr("SELECTED", "Selected"));
    scope->AddString(Tr("NOTSELECTED", "Not selected"));
  }
  // The same applies here: 1 asks for entities with PMI and 2 for those without.
  if (CComboBox* pmi = Combo(this, 5293)) {
    pmi->AddString(Tr("ALL", "All"));
    pmi->AddString(Tr("WITHPMI", "With PMI"));
    pmi->AddString(Tr("WITHOUTPMI", "Without PMI"));
  }
  if (TypeCombo()) TypeCombo()->SetItemData(TypeCombo()->AddString(Tr("ALL", "All")), 0);
  if (PmiTypeCombo()) PmiTypeCombo()->SetItemData(PmiTypeCombo()->AddString(Tr("ALL", "All")), 0);
  CDOLVControl* control = m_pView ? m_pView->GetViewControl() : nullptr;
  // Leaves before m_pLogic is created, which is why the methods that use it test it for null.
  if (!control || !control->GetSafeHwnd()) {
    EndDialog(-1);
    return FALSE;
  }
  m_pLogic = std::make_unique<C3DLogic>(control->GetSafeHwnd());
  // The All entries must already be in the combos, as position 0 cannot be selected in an empty
  // one.
  m_nScope = m_nType = m_nPmi = m_nPmiType = 0;
  UpdateData(FALSE);
  // Attaches the list objects to the controls made from the template. Their methods may be used
  // only after this, hence the GetSafeHwnd tests throughout the class.
  m_results.SubclassDlgItem(5572, this);
  m_grid.SubclassDlgItem(5507, this);
  if (m_results.GetSafeHwnd()) {
    CRect client;
    m_results.GetClientRect(&client);
    const int w = client.Width();
    // Up to 350 pixels the columns take fixed widths of 100 and 250. Above that they split one to
    // three, less the scroll bar: 400 pixels with a 17 pixel bar give 100 and 283.
    const int typeWidth = w <= 350 ? 100 : w / 4;
    const int nameWidth = w <= 350 ? 250 : 3 * w / 4 - GetSystemMetrics(SM_CXVSCROLL);
    char headings[256];
    // The heading string has the form text,width;text,width. snprintf cuts it at 255 characters,
    // so long translations cannot overrun the buffer.
    std::snprintf(headings, sizeof headings, "%s,%d;%s,%d", (LPCSTR)CStringUtils::GetString(26097, "Type"), typeWidth,
                  (LPCSTR)CStringUtils::GetString(26098, "Name"), nameWidth);
    m_results.SetHeadings(headings);
    m_results.SetExtendedStyle(LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES);
  }
  for (int i = 0; i < m_pLogic->GetEntityDefinitionCount(); ++i) {
    CEntityDefinition d = m_pLogic->GetEntityDefinitionAt(i);
    // PMI types are reached through the single PMI entry and its own combo. Because entries are
    // skipped here, a position in the combo says nothing about the definition's index.
    if (IsPmiDefinition(d) || d.IsNonSearchable() || !TypeCombo()) continue;
    int item = TypeCombo()->AddString(Get3DEntityTypeName(d.GetTypeName()).c_str());
    // Stores the index plus 1, as 0 means All: definition 4 is stored as 5, and CurrentTypeName
    // subtracts the 1 again.
    if (item >= 0) TypeCombo()->SetItemData(item, DWORD_PTR(i + 1));
  }
  m_bHasPmi = m_pLogic->HasPmiTypes(true);
  // The PMI entry and the list of PMI types appear only if the model has such types. Their codes
  // are also stored plus 1, keeping 0 for All.
  if (m_bHasPmi && TypeCombo()) {
    TypeCombo()->SetItemData(TypeCombo()->AddString("PMI"), kPmiEntry);
    std::vector<int> types;
    m_pLogic->ListPmiTypes(types, true);
    for (int t : types)
      if (PmiTypeCombo()) PmiTypeCombo()->SetItemData(PmiTypeCombo()->AddString(GetPmiTypeName(t).c_str()), DWORD_PTR(t + 1));
  }
  if (m_grid.GetSafeHwnd()) {
    m_grid.SetHeadings((std::string((LPCSTR)CStringUtils::GetString(26102, "Criteria")) + ",180").c_str());
    m_grid.SetExtendedStyle(LVS_EX_CHECKBOXES | LVS_EX_FULLROWSELECT);
  }
  UpdateControls();
  return TRUE;
}

// Brings the members up to date from the controls and then sets which controls are usable. It is
// called after each change to the type, the conditions or the results.
void C3DMainSearchDlg::UpdateControls() {
  if (!GetSafeHwnd()) return;
  UpdateData(TRUE);
  const bool pmiEntry = TypeCombo() && SelectedData(TypeCombo(), 0) == kPmiEntry;
  const bool h = m_bHasPmi;
  // The parent option applies when the search can return PMI entities, that is for the PMI entry
  // or for All.
  Enable(this, 5604, h && (pmiEntry || m_nType == 0));
  // With the PMI entry chosen, asking for entities with or without PMI is pointless. The combo
  // keeps its old position while disabled, so AddCriteria checks the enabled state as well.
  Enable(this, 5293, h && !pmiEntry);
  Enable(this, 5294, h && (pmiEntry || m_nPmi > 0));
  Enable(this, 5270, m_pLogic && m_pLogic->GetEntityDefinitionCount() > 0);
  const UINT chosen = m_grid.GetSafeHwnd() ? m_grid.GetSelectedCount() : 0;
  // Editing needs exactly one selected row, while deleting works on several.
  Enable(this, 5271, chosen == 1);
  Enable(this, 5272, chosen >= 1);
  Enable(this, 5573, m_results.GetSafeHwnd() && m_results.GetItemCount() > 0);
}

// Gives an empty string for All, PMI for PMI in general, or the name of one type. It relies on
// m_nType and m_nPmiType, so UpdateData(TRUE) must have run since the last change.
std::string C3DMainSearchDlg::CurrentTypeName() {
  if (m_nType <= 0 || !TypeCombo()) return std::string();
  int data = SelectedData(TypeCombo(), 0);
  if (data == kPmiEntry) {
    int pmi = PmiTypeCombo() ? SelectedData(PmiTypeCombo(), 0) : 0;
    // The stored code is one above the PMI type, so item data 4 leads to type 3.
    return m_nPmiType > 0 && pmi > 0 ? GetPmiEntityTypeName(pmi - 1) : std::string("PMI");
  }
  return m_pLogic && data > 0 ? m_pLogic->GetEntityDefinitionAt(data - 1).GetTypeName() : std::string();
}

void C3DMainSearchDlg::FitConditionColumn() {
  if (m_grid.GetSafeHwnd()) m_grid.SetColumnWidth(0, LVSCW_AUTOSIZE);
}

void C3DMainSearchDlg::AddCondition() {
  if (!m_pLogic) return;
  UpdateData(TRUE);
  CAttributeDlg dlg(this, m_pView ? m_pView->GetDocumentUnits() : 1);
  // Offers just the attributes of the chosen type. The list must be complete before the dialog
  // opens, since its OnInitDialog copies it into the combo.
  m_pLogic->CollectSearchAttributes(dlg.m_attributes, CurrentTypeName(), true);
  if (RunAttributeDialog(dlg) == IDOK) {
    if (std::unique_ptr<C3DAttributeCriteria> c{dlg.BuildCriterion()}) {
      m_conditions.push_back(*c);
      int row = m_grid.GetSafeHwnd() ? m_grid.AddItem({c->Text()}) : -1;
      if (row >= 0) {
        // A new condition is checked at once, because AddCriteria skips unchecked rows.
        m_grid.SetCheck(row, TRUE);
        // Ties the row to its entry in m_conditions. DeleteConditions has to keep these indices in
        // step.
        m_grid.SetItemData(row, DWORD_PTR(m_conditions.size() - 1));
      }
      FitConditionColumn();
    }
  }
  UpdateControls();
}

void C3DMainSearchDlg::EditCondition() {
  if (!m_pLogic || !m_grid.GetSafeHwnd()) return;
  UpdateData(TRUE);
  int row = -1;
  // Stops at the first selected row from the bottom. The Edit button is enabled for a single
  // selection, so normally there is just one candidate.
  for (int i = m_grid.GetItemCount() - 1; i >= 0 && row < 0; --i)
    if (m_grid.GetItemState(i, LVIS_SELECTED) & LVIS_SELECTED) row = i;
  if (row < 0) return;
  // A reference into the vector, written to after the dialog closes. It stays valid because
  // nothing adds or removes conditions while the dialog is open.
  C3DAttributeCriteria& edited = m_conditions[m_grid.GetItemData(row)];
  CAttributeDlg dlg(this, m_pView ? m_pView->GetDocumentUnits() : 1);
  m_pLogic->CollectSearchAttributes(dlg.m_attributes, CurrentTypeName(), true);
  dlg.m_attribute = edited.m_attribute;
  dlg.m_nOperator = edited.m_nOperator;
  dlg.m_strValue = edited.m_strValue;
  dlg.m_bAnyValue = edited.m_bAnyValue;
  dlg.m_nUnit1 = edited.m_nUnit1;
  dlg.m_nUnit2 = edited.m_nUnit2;
  // Makes the dialog restore the fields copied above; without it they would be passed over in
  // favour of the first attribute and an empty value.
  dlg.m_nEditMode = 1;
  if (RunAttributeDialog(dlg) == IDOK) {
    if (std::unique_ptr<C3DAttributeCriteria> c{dlg.BuildCriterion()}) {
      edited = *c;
      m_grid.SetItemText(row, 0, c->Text().c_str());
      FitConditionColumn();
    }
  }
  UpdateControls();
}

// Removes the selected rows together with their conditions, whether checked or not.
void C3DMainSearchDlg::DeleteConditions() {
  if (!m_grid.GetSafeHwnd()) return;
  // Runs from the bottom up, so deleting a row does not shift those still to be visited.
  for (int i = m_grid.GetItemCount() - 1; i >= 0; --i) {
    if (!(m_grid.GetItemState(i, LVIS_SELECTED) & LVIS_SELECTED)) continue;
    const size_t index = m_grid.GetItemData(i);
    if (index < m_conditions.size()) m_conditions.erase(m_conditions.begin() + long(index));
    m_grid.DeleteItem(i);
    // Erasing from the vector moves the later conditions down by one, so their rows must follow.
    // With conditions 0, 1 and 2, deleting 1 turns the row holding 2 into 1.
    for (int k = 0; k < m_grid.GetItemCount(); ++k)
      if (m_grid.GetItemData(k) > index) m_grid.SetItemData(k, m_grid.GetItemData(k) - 1);
  }
  FitConditionColumn();
  UpdateControls();
}

// Appends the distinct values that the model's entities have for the attribute, in the order they
// are met. Called by the attribute dialog while it is open, it uses the type read before the
// dialog started.
void C3DMainSearchDlg::SuggestValues(const std::string& attribute, std::vector<std::string>& values) {
  if (!m_pLogic) return;
  CVecEntityList list;
  m_pLogic->ListEntitiesByAttribute(list, attribute, "", false);
  const std::string type = CurrentTypeName();
  for (const IVecEntityPtr& e : list) {
    if (!e) continue;
    if (!type.empty()) {
      // The general PMI entry accepts any PMI entity, whereas another type must match by its exact
      // name.
      if (ToUpperString(type) == "PMI" ? !IsPmiEntity(e) : e->GetTypeName() != type) continue;
    }
    boost::any value;
    if (!e->GetAttribute(attribute, value)) continue;
    std::string text = PanAny::ToString(value);
    // The duplicate check scans the whole list for each entity, so the cost grows with the number
    // of distinct values.
    if (std::find(values.begin(), values.end(), text) == values.end()) values.push_back(text);
  }
}

// Adds this page's share of the search; the sheet adds location and size afterwards. Choices left
// at All contribute no criterion. The objects are handed over to the list and not deleted here.
void C3DMainSearchDlg::AddCriteria(C3DSearchCriteriaList& criteria) {
  if (!GetSafeHwnd()) return;
  UpdateData(TRUE);
  if (m_nScope == 1 || m_nScope == 2) {
    // The argument is 1 for selected and 0 for not selected. If there is no selector, the node
    // list stays empty.
    auto* selection = new C3DSelectionSearchCriteria(m_nScope == 1 ? 1 : 0);
    if (C3DSelector* selector = m_pView ? m_pView->Get3DSelector() : nullptr)
      selector->GetSelectedNodes(selection->m_nodes, false);
    criteria.Add(selection);
  }
  if (m_nType > 0) criteria.Add(new C3DTypeSearchCriteria(CurrentTypeName()));
  CWnd* presence = GetDlgItem(5293);
  // A disabled combo counts as All. Its position may be left over from before the PMI entry was
  // chosen and must not narrow the search.
  const int pmi = presence && presence->IsWindowEnabled() ? m_nPmi : 0;
  if (pmi == 1 || pmi == 2) {
    auto* c = new C3DPMISearchCriteria(pmi == 1 ? 1 : 0);
    int type = PmiTypeCombo() ? SelectedData(PmiTypeCombo(), 0) : 0;
    if (m_nPmiType > 0 && type > 0) c->m_strPmiType = GetPmiEntityTypeName(type - 1);
    criteria.Add(c);
  }
  // Goes by the rows, since the check marks exist only in the grid. Each checked condition is
  // copied, so the criteria do not depend on m_conditions later.
  for (int i = 0; m_grid.GetSafeHwnd() && i < m_grid.GetItemCount(); ++i)
    if (m_grid.GetCheck(i) && m_grid.GetItemData(i) < m_conditions.size())
      criteria.Add(new C3DAttributeCriteria(m_conditions[m_grid.GetItemData(i)]));
  CWnd* parentCheck = GetDlgItem(5604);
  // As with the combo above, a disabled check box counts as cleared even if its mark is still set.
  criteria.m_bPmiParent = parentCheck && parentCheck->IsWindowEnabled() ? m_bPmiParent : 0;
}

// Replaces the previous results. m_resultRefs keeps the entity ids in step with the rows, whose
// item data is the index into it. The entries must not be null, as each is dereferenced.
void C3DMainSearchDlg::ShowResults(const CVecEntityList& results) {
  if (!m_results.GetSafeHwnd()) return;
  m_results.DeleteAllItems();
  m_resultRefs.clear();
  for (size_t i = 0; i < results.size(); ++i) {
    const IVecEntityPtr& e = results[i];
    m_resultRefs.push_back(e->GetId());
    std::string name = e->GetName();
    // For an entity without a name the node's name is shown, looked up through the first part of
    // its id. An id of another type leaves the cell empty.
    if (name.empty()) {
      boost::any id = e->GetId();
      if (const auto* r = boost::any_cast<PAN_EntityRef>(&id)) name = m_pView ? m_pView->GetNodeName(int(r->first)) : "";
    }
    int row = m_results.AddItem({Get3DEntityTypeName(e->GetTypeName()), name});
    if (row >= 0) m_results.SetItemData(row, DWORD_PTR(i));
  }
  UpdateControls();
}

// Makes the view's selection match the rows selected in the result list, through the item data and
// m_resultRefs. Whatever was selected in the view before is dropped.
void C3DMainSearchDlg::HighlightResults() {
  CDOLVControl* control = m_pView ? m_pView->GetViewControl() : nullptr;
  if (!control || !control->GetSafeHwnd() || !m_results.GetSafeHwnd()) return;
  // Holds back the tree while the selection is rebuilt. The old state is restored below and the
  // tree is then synchronized once. All early returns come before this line, so the suspension is
  // always undone.
  BOOL old = m_pView->SuspendTreeSync(TRUE);
  control->ClearSels();
  for (int i = 0; i < m_results.GetItemCount(); ++i) {
    if (!(m_results.GetItemState(i, LVIS_SELECTED) & LVIS_SELECTED)) continue;
    const size_t index = m_results.GetItemData(i);
    if (index >= m_resultRefs.size()) continue;
    // Ids that are not a PAN_EntityRef have no node number to highlight and are passed over.
    if (const auto* r = boost::any_cast<PAN_EntityRef>(&m_resultRefs[index])) control->HighlightNode(1, uint32_t(r->first));
  }
  m_pView->SuspendTreeSync(old);
  m_pView->SyncTreeSelection();
}

void C3DMainSearchDlg::ExportResults() {
  CFileDialog dlg(FALSE, "csv", "export.csv", OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, "Text Files (*.csv)|*.csv||", this);
  if (dlg.DoModal() != IDOK) return;
  // The list quotes its cells by RFC 4180 and writes beside the file.
  m_results.Export(dlg.GetPathName(), 0, 0);
}

// Posts the command to the sheet, because the search also needs the advanced page. Being posted,
// it runs after this button handler has returned.
void C3DMainSearchDlg::OnSearch() {
  if (m_pSheet && m_pSheet->GetSafeHwnd()) m_pSheet->PostMessage(WM_COMMAND, 5295, 0);
}
void C3DMainSearchDlg::OnSelChange() { UpdateControls(); }
void C3DMainSearchDlg::OnAdd() { AddCondition(); }
void C3DMainSearchDlg::OnEdit() { EditCondition(); }
void C3DMainSearchDlg::OnDelete() { DeleteConditions(); }
void C3DMainSearchDlg::OnExport() { ExportResults(); }

void C3DMainSearchDlg::OnGridClick(NMHDR*, LRESULT* result) {
  UpdateControls();
  if (result) *result = 0;
}

void C3DMainSearchDlg::OnResultChanged(NMHDR* header, LRESULT* result) {
  const auto* change = reinterpret_cast<const NMLISTVIEW*>(header);
  // State 1 is focus, 2 is selection and 3 is both. A row that merely loses its selection reports
  // 0 and is ignored, so the view is refreshed by the row that gains it.
  if (change && (change->uNewState == 1 || change->uNewState == 3 || (change->uNewState & LVIS_SELECTED))) {
    UpdateControls();
    HighlightResults();
  }
  if (result) *result = 0;
}

void C3DMainSearchDlg::OnResultMenu(NMHDR*, LRESULT* result) {
  // Comes first, so that the view's selection already matches the selected rows when the menu
  // opens.
  HighlightResults();
  CPoint at;
  GetCursorPos(&at);
  m_results.ScreenToClient(&at);
  int row = m_results.HitTest(at);
  CDOLVControl* control = m_pView ? m_pView->GetViewControl() : nullptr;
  IVecEntityPtr entity;
  // entity stays null when the click missed the rows or the row has no stored id, and the general
  // menu 9 is then shown.
  if (row >= 0 && control && m_results.GetItemData(row) < m_resultRefs.size()) {
    CEntityAccess* access = control->GetEntityAccess();
    if (access) entity = access->GetEntityById(m_resultRefs[m_results.GetItemData(row)]);
  }
  // The menus act on the highlighted results; a PMI entity under the
  // cursor has its own.
  if (m_pView) m_pView->ShowViewPopup(entity && IsPmiEntity(entity) ? 10 : 9);
  if (result) *result = 0;
}

// ---- The sheet -------------------------------------------------------------------------------------

C3DSearchPropSheetDlg::C3DSearchPropSheetDlg(IPanConvertView* view)
    : C3DTabSheet(view, Registered(IDD_3DSEARCH), WM_NYX_3DSEARCH_CLOSED, 1),
      m_pMain(std::make_unique<C3DMainSearchDlg>(this, view)),
      m_pAdvanced(std::make_unique<C3DAdvSearchDlg>(this, view)) {}

C3DSearchPropSheetDlg::~C3DSearchPropSheetDlg() = default;

CPropertyPage* C3DSearchPropSheetDlg::Page(int tab) const {
  return tab == 0 ? static_cast<CPropertyPage*>(m_pMain.get()) : tab == 1 ? m_pAdvanced.get() : nullptr;
}

UINT C3DSearchPropSheetDlg::PageTemplate(int tab) const { return tab == 0 ? IDD_3DSEARCHMAIN : IDD_3DSEARCHADV; }

// Extends the common tool window: sets title and button texts, hides the OK button that a search
// sheet does not use, and creates the pages.
BOOL C3DSearchPropSheetDlg::CreateTool(CWnd* parent) {
  if (!CPanToolDialog::CreateTool(parent)) return FALSE;
  SetWindowText(CStringUtils::GetString(26101, "Entity Search"));
  Show(this, IDOK, false);
  SetDlgItemText(IDCANCEL, CStringUtils::GetString(26099, "Close"));
  InitTabs();
  // Both pages exist from the start; the main one shows.
  SetActivePage(1);
  SetActivePage(0);
  return TRUE;
}

BOOL C3DSearchPropSheetDlg::OnCommand(WPARAM w, LPARAM l) {
  // A zero lParam marks the command posted by OnSearch; a click on a real button carries the
  // control's handle there and goes on to the base class.
  if (LOWORD(w) == 5295 && l == 0) {
    Search();
    return TRUE;
  }
  return CPanToolDialog::OnCommand(w, l);
}

// Gathers the criteria of both pages, runs the search and hands the results to the main page.
// Coordinates and sizes are converted to document units first, so the criteria share one unit.
void C3DSearchPropSheetDlg::Search() {
  C3DSearchCriteriaList criteria;
  m_pMain->AddCriteria(criteria);
  C3DAdvSearchDlg& adv = *m_pAdvanced;
  // While the advanced page is showing, its latest entries are not yet in the members; when it is
  // left, OnKillActive has already saved them.
  if (adv.GetSafeHwnd() && m_nActive == 1) adv.UpdateData(TRUE);
  const short doc = short(m_pPanView ? m_pPanView->GetDocumentUnits() : 1);
  // Gives the unit chosen in a combo of the advanced page, falling back to the document unit when
  // nothing is selected, and passes it through the view's GetFileUnits if there is a view.
  auto unitOf = [&](int combo) {
    int data = SelectedData(Combo(&adv, combo), doc);
    return short(m_pPanView ? m_pPanView->GetFileUnits(data) : data);
  };
  // Works on its own copy of v, so the numbers shown on the page keep the unit the user entered
  // them in and repeated searches do not convert them twice.
  auto convert = [&](double v, short from) {
    CUnitUtils::ConvertUnits(v, from, doc, FALSE, 1.0);
    return v;
  };
  if (adv.m_bLocation) {
    const short u = unitOf(5293);
    criteria.Add(new C3DLocationCriteria(convert(adv.m_loc1[0], u), convert(adv.m_loc1[1], u), convert(adv.m_loc1[2], u),
                                         convert(adv.m_loc2[0], u), convert(adv.m_loc2[1], u), convert(adv.m_loc2[2], u),
                                         adv.m_bFits));
  }
  if (adv.m_bSize) {
    const short u = unitOf(5292);
    criteria.Add(new C3DVolumeCriteria(convert(adv.m_sizeMin[0], u), convert(adv.m_sizeMin[1], u),
                                       convert(adv.m_sizeMin[2], u), convert(adv.m_sizeMax[0], u),
                                       convert(adv.m_sizeMax[1], u), convert(adv.m_sizeMax[2], u), adv.m_bContains));
  }
  CVecEntityList results;
  CDOLVControl* control = m_pPanView ? m_pPanView->GetViewControl() : nullptr;
  // Without a live view control the search is skipped and the empty list goes to ShowResults,
  // which clears the old results.
  if (control && control->GetSafeHwnd()) {
    C3DLogic logic(control->GetSafeHwnd());
    Run3DSearch(logic, criteria, results);
  }
  m_pMain->ShowResults(results);
}
