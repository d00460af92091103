// The two ECAD search pages: entities of a type with their attributes,
// value filters and the pins of nets; entities carrying an attribute, found
// by owner and value patterns.
#include <EntitySearch.h>

#include <EcadLogic.h>
#include <EcadSelector.h>
#include <afxrescode.h>
#include <baseio.h>
#include <uilang.h>
#include <viewcore/ecadkeys.h>
#include <viewcore/panview.h>

#include <algorithm>
#include <cctype>

namespace {

// Dialog units to the pixels of the templates.
int X(int units) { return units * 3 / 2; }
// Multiplying before dividing keeps the fraction to the last step, where int division drops it:
// Y(206) is 2678 / 8 = 334, and X(392) is 1176 / 2 = 588. Turning the order round would lose
// precision on each control.
int Y(int units) { return units * 13 / 8; }

// Position and size are given in dialog units and scaled here, so the tables below must not pass
// pixels or values already run through X or Y.
CDialogItemTemplate Item(const char* cls, const char* text, int id, DWORD style, int x, int y, int w, int h) {
  return {cls, text, id, style, X(x), Y(y), X(w), Y(h)};
}

// Both page constructors call this, so it has to bear repeated calls: each template is looked up
// first and registered only when it is not found.
void RegisterTemplates() {
  static const std::pair<const char*, const char*> texts[] = {
      {"D_ECADEDIT_ENTTYPESEARCH_CAPTION", "Entity Type"},
      {"D_ECADEDIT_ENTTYPESEARCH_STATIC", "Entity type:"},
      {"D_ECADEDIT_ENTTYPESEARCH_STATICATTRIBUTE", "Attribute:"},
      {"VALUE_", "Value:"},
      {"D_ECADEDIT_ENTTYPESEARCH_BUTTONADDFILTER", "Add Filter"},
      {"D_ECADEDIT_ENTTYPESEARCH_BUTTONREMOVEFILTER", "Remove Filter"},
      {"D_ECADEDIT_ENTTYPESEARCH_BUTTONAPPLYENTITY", "Apply"},
      {"D_ECADEDIT_ATTRSEARCHPAGE_CAPTION", "Attribute"},
      {"D_ECADEDIT_ATTRSEARCHPAGE_STATIC", "Attribute:"},
      {"D_ECADEDIT_ATTRSEARCHPAGE_STATIC00", "Owner"},
      {"D_ECADEDIT_ATTRSEARCHPAGE_STATIC01", "Value"},
      {"D_ECADEDIT_ATTRSEARCHPAGE_BUTTONAPPLYATTRIBUTES", "Apply"},
      {"EXPORT_RESULT", "Export..."},
      {"D_CLOSE", "Close"},
      {"D_HELP", "Help"},
  };
  CTranslationUtils::AddEnglishDefaults(texts);
  // The two templates are guarded separately, so finding one already registered doesn't keep the
  // other from being added.
  if (!AfxFindDialogTemplate(IDD_ENTTYPESEARCH)) {
    CDialogTemplateDesc d;
    d.caption = "D_ECADEDIT_ENTTYPESEARCH_CAPTION";
    d.dwStyle = WS_CHILD;
    d.cx = X(392);
    d.cy = Y(206);
    // LVS_SHOWSELALWAYS keeps the selected row marked when the focus moves to another control,
    // such as the Remove Filter button. The results and the filters share this style.
    const DWORD list = WS_BORDER | WS_TABSTOP | LVS_REPORT | LVS_SHOWSELALWAYS;
    // The combo boxes carry CBS_SORT, so the position of an entry can change whenever another is
    // added; code that links data to an entry must use its item data instead. Remove Filter starts
    // disabled because no filter row is selected yet, and OnNotify enables it.
    d.items = {
        Item("Static", "D_ECADEDIT_ENTTYPESEARCH_STATIC", IDC_TYPESEARCH_LABEL, SS_LEFT, 16, 17, 44, 10),
        Item("ComboBox", "", IDC_TYPESEARCH_TYPES, CBS_DROPDOWNLIST | CBS_SORT | WS_TABSTOP, 65, 15, 128, 80),
        Item("Button", "", IDC_TYPESEARCH_FRAME, BS_GROUPBOX, 5, 5, 200, 170),
        Item("SysListView32", "List1", IDC_TYPESEARCH_RESULTS, list, 10, 35, 190, 135),
        Item("Static", "D_ECADEDIT_ENTTYPESEARCH_STATICATTRIBUTE", IDC_TYPESEARCH_ATTRIBUTE_LABEL, SS_LEFT, 215, 15, 35, 10),
        Item("ComboBox", "", IDC_TYPESEARCH_ATTRIBUTES, CBS_DROPDOWNLIST | CBS_SORT | WS_TABSTOP, 250, 10, 90, 80),
        Item("Static", "VALUE_", IDC_TYPESEARCH_VALUE_LABEL, SS_LEFT, 215, 30, 20, 10),
        Item("ComboBox", "", IDC_TYPESEARCH_VALUES, CBS_DROPDOWNLIST | CBS_SORT | WS_TABSTOP, 250, 25, 90, 80),
        Item("Button", "D_ECADEDIT_ENTTYPESEARCH_BUTTONADDFILTER", IDC_TYPESEARCH_ADDFILTER, BS_PUSHBUTTON | WS_TABSTOP, 335, 5, 52, 14),
        Item("Button", "D_ECADEDIT_ENTTYPESEARCH_BUTTONREMOVEFILTER", IDC_TYPESEARCH_REMOVEFILTER,
             BS_PUSHBUTTON | WS_TABSTOP | WS_DISABLED, 335, 25, 52, 14),
        Item("SysListView32", "List1", IDC_TYPESEARCH_FILTERS, list, 215, 55, 180, 95),
        Item("Button", "EXPORT_RESULT", IDC_TYPESEARCH_EXPORT, BS_PUSHBUTTON | WS_TABSTOP, 239, 158, 55, 15),
        Item("Button", "D_ECADEDIT_ENTTYPESEARCH_BUTTONAPPLYENTITY", IDC_TYPESEARCH_APPLY, BS_PUSHBUTTON | WS_TABSTOP, 302, 158, 55, 15),
        Item("Button", "D_CLOSE", IDC_TYPESEARCH_CLOSE, BS_PUSHBUTTON | WS_TABSTOP, 132, 182, 55, 16),
        Item("Button", "D_HELP", IDC_SEARCH_HELP, BS_PUSHBUTTON | WS_TABSTOP, 217, 182, 55, 16),
    };
    AfxRegisterDialogTemplate(IDD_ENTTYPESEARCH, d);
  }
  if (!AfxFindDialogTemplate(IDD_ATTRSEARCH)) {
    CDialogTemplateDesc d;
    d.caption = "D_ECADEDIT_ATTRSEARCHPAGE_CAPTION";
    d.dwStyle = WS_CHILD;
    d.cx = X(392);
    d.cy = Y(206);
    // Owner and value are CBS_DROPDOWN boxes, so a pattern can be typed as well as picked. The
    // attribute box is a CBS_DROPDOWNLIST and takes only listed names.
    d.items = {
        Item("Button", "", IDC_ATTRSEARCH_FRAME, BS_GROUPBOX, 5, 5, 200, 170),
        Item("Static", "D_ECADEDIT_ATTRSEARCHPAGE_STATIC", IDC_ATTRSEARCH_LABEL, SS_LEFT, 15, 17, 44, 10),
        Item("ComboBox", "", IDC_ATTRSEARCH_ATTRIBUTES, CBS_DROPDOWNLIST | CBS_SORT | WS_TABSTOP, 65, 15, 128, 80),
        Item("SysListView32", "List1", IDC_ATTRSEARCH_RESULTS, WS_BORDER | WS_TABSTOP | LVS_REPORT | LVS_SHOWSELALWAYS,
             10, 35, 190, 135),
        Item("Button", "D_ECADEDIT_ATTRSEARCHPAGE_STATIC00", IDC_ATTRSEARCH_OWNER_FRAME, BS_GROUPBOX, 230, 15, 138, 35),
        Item("ComboBox", "", IDC_ATTRSEARCH_OWNER, CBS_DROPDOWN | CBS_SORT | WS_TABSTOP, 246, 30, 110, 80),
        Item("Button", "D_ECADEDIT_ATTRSEARCHPAGE_STATIC01", IDC_ATTRSEARCH_VALUE_FRAME, BS_GROUPBOX, 230, 65, 138, 35),
        Item("ComboBox", "", IDC_ATTRSEARCH_VALUE, CBS_DROPDOWN | CBS_SORT | WS_TABSTOP, 246, 80, 110, 80),
        Item("Button", "EXPORT_RESULT", IDC_ATTRSEARCH_EXPORT, BS_PUSHBUTTON | WS_TABSTOP, 239, 158, 55, 15),
        Item("Button", "D_ECADEDIT_ATTRSEARCHPAGE_BUTTONAPPLYATTRIBUTES", IDC_ATTRSEARCH_APPLY, BS_PUSHBUTTON | WS_TABSTOP, 302, 158, 55, 15),
        Item("Button", "D_CLOSE", IDC_ATTRSEARCH_CLOSE, BS_PUSHBUTTON | WS_TABSTOP, 132, 182, 55, 16),
        Item("Button", "D_HELP", IDC_SEARCH_HELP, BS_PUSHBUTTON | WS_TABSTOP, 217, 182, 55, 16),
    };
    AfxRegisterDialogTemplate(IDD_ATTRSEARCH, d);
  }
}

std::string Upper(std::string text) {
  // The cast matters for bytes from 0x80 up: where char is signed they would be negative, and
  // toupper is undefined for negative values other than EOF.
  for (char& c : text) c = char(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

// Gives the text of the selected entry, not text typed into an edit field. A null combo or one
// without a selection gives an empty string, so callers needn't check first.
std::string ComboText(CComboBox* combo) {
  if (!combo) return {};
  int at = combo->GetCurSel();
  CString text;
  if (at >= 0) combo->GetLBText(at, text);
  return std::string((LPCSTR)text);
}

// The entry of exactly this text, letter case counting; -1 when none.
int FindCaseSensitive(CComboBox* combo, const std::string& text) {
  // FindStringExact ignores letter case, which is why the entries are compared here one by one. A
  // null combo ends the loop at once and falls through to -1.
  for (int i = 0; combo && i < combo->GetCount(); ++i) {
    CString item;
    combo->GetLBText(i, item);
    if (text == (LPCSTR)item) return i;
  }
  return -1;
}

}  // namespace

// ---- the entity type page ---------------------------------------------------------------

BEGIN_MESSAGE_MAP(CEntTypeSearchPage, CEntitySearchPage)
ON_CBN_SELCHANGE(IDC_TYPESEARCH_TYPES, &CEntTypeSearchPage::OnTypeChanged)
ON_CBN_SELCHANGE(IDC_TYPESEARCH_ATTRIBUTES, &CEntTypeSearchPage::OnAttributeChanged)
ON_BN_CLICKED(IDC_TYPESEARCH_ADDFILTER, &CEntTypeSearchPage::OnAddFilter)
ON_BN_CLICKED(IDC_TYPESEARCH_REMOVEFILTER, &CEntTypeSearchPage::OnRemoveFilter)
ON_BN_CLICKED(IDC_TYPESEARCH_APPLY, &CEntTypeSearchPage::OnApplySearch)
ON_BN_CLICKED(IDC_TYPESEARCH_EXPORT, &CEntTypeSearchPage::OnExport)
ON_BN_CLICKED(IDC_TYPESEARCH_CLOSE, &CEntTypeSearchPage::OnCloseSheet)
END_MESSAGE_MAP()

CEntTypeSearchPage::CEntTypeSearchPage(CWnd* parent, IPanConvertView* view)
    : CEntitySearchPage(IDD_ENTTYPESEARCH, view, IDC_TYPESEARCH_RESULTS), m_pParent(parent) {
  RegisterTemplates();
}

// OnInitDialog normally removes the progress dialog itself; this covers a page destroyed while the
// pointer is still set. The window goes before the object that wraps it.
CEntTypeSearchPage::~CEntTypeSearchPage() {
  if (m_pProgress) {
    if (m_pProgress->GetSafeHwnd()) m_pProgress->DestroyWindow();
    delete m_pProgress;
  }
}

// A combo that can't be found counts as empty, so the caller gets a plain yes or no even when
// there is no control.
bool CEntTypeSearchPage::IsDrivingListEmpty() {
  CComboBox* types = TypeList();
  return !types || types->GetCount() == 0;
}

// The left group with its type list and results grows, while the controls to its right and the
// buttons at the bottom move. No id stands in both lists. A control added to the template belongs
// in one of them if it is to follow a resize.
void CEntTypeSearchPage::GetResizeIds(std::vector<int>& widen, std::vector<int>& shift) {
  widen = {IDC_TYPESEARCH_TYPES, IDC_TYPESEARCH_RESULTS, IDC_TYPESEARCH_FRAME};
  shift = {IDC_TYPESEARCH_ATTRIBUTE_LABEL, IDC_TYPESEARCH_VALUE_LABEL, IDC_TYPESEARCH_ATTRIBUTES, IDC_TYPESEARCH_VALUES,
           IDC_TYPESEARCH_ADDFILTER, IDC_TYPESEARCH_REMOVEFILTER, IDC_TYPESEARCH_FILTERS, IDC_TYPESEARCH_EXPORT,
           IDC_TYPESEARCH_APPLY, IDC_TYPESEARCH_CLOSE, IDC_SEARCH_HELP};
}

// Runs the whole first search: fills the types, picks one and lists its entities under a progress
// dialog. The lists must be subclassed before OnTypeChanged, which sets columns and rows through
// them. FALSE comes back when there are no types or the user cancels the fill.
BOOL CEntTypeSearchPage::OnInitDialog() {
  CEntitySearchPage::OnInitDialog();
  CDialogTranslate::TranslateDlg(this, IDD_ENTTYPESEARCH);
  m_results_list.SubclassDlgItem(IDC_TYPESEARCH_RESULTS, this);
  m_filters.SubclassDlgItem(IDC_TYPESEARCH_FILTERS, this);
  // Each exit after the dialog is created goes through this lambda, so the progress window can't
  // outlive the initialization. It also sets the pointer to null, after which CheckCancel returns
  // false at once: later type changes run without a cancel check.
  auto done = [this](BOOL result) {
    if (m_pProgress) {
      if (m_pProgress->GetSafeHwnd()) {
        m_pProgress->ShowWindow(SW_HIDE);
        m_pProgress->DestroyWindow();
      }
      delete m_pProgress;
      m_pProgress = nullptr;
    }
    return result;
  };
  // The object stays allocated even if Create fails, so the Step call further down has a valid
  // pointer; only showing the window depends on success.
  m_pProgress = new CProgressSearchDlg(m_pParent, 0);
  if (m_pProgress->Create(m_pParent)) {
    m_pProgress->ShowWindow(SW_SHOW);
    m_pProgress->UpdateWindow();
  }
  CComboBox* types = TypeList();
  if (!FillEntityTypes() || !types || types->GetCount() == 0) return done(FALSE);
  // The net type is preselected when the scope has one, otherwise the first entry in sorted order.
  // The list is known not to be empty here, so index 0 exists.
  int net = types->FindStringExact(-1, ECAD_ENTITY_TYPE_NET);
  types->SetCurSel(net >= 0 ? net : 0);
  m_pProgress->Step();
  OnTypeChanged();
  m_filters.SetExtendedStyle(LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES);
  m_filters.SetHeadings("Attribute,110;Value,110");
  return done(TRUE);
}

// Returns true when the user has cancelled. By then the saved page, mode and extents are back in
// the engine and the view has been asked to close the search, so callers just return and don't
// restore again. Without a progress dialog there is nothing to cancel and the result is false.
bool CEntTypeSearchPage::CheckCancel() {
  if (!m_pProgress || !m_pProgress->PumpMessages()) return false;
  if (CEcadLogic* access = Access()) {
    access->SetPage(m_nSavedPage, 1);
    access->SetMode(0, m_dwSavedMode);
    access->SetViewExtents(m_savedExtents);
  }
  if (m_pView) m_pView->PostToView(WM_NYX_CLOSEENTITYSEARCH, 2, 0);
  return true;
}

// Collects the searchable types over the pages in scope, with one attribute list per type name.
// The combo's item data holds the index into m_attributeLists, so the two are cleared together and
// must be rebuilt together.
bool CEntTypeSearchPage::FillEntityTypes() {
  CComboBox* types = TypeList();
  CEcadLogic* access = Access();
  if (!types || !access) return false;
  types->ResetContent();
  m_attributeLists.clear();
  if (access->GetEntityDefinitionCount() == 0) return false;
  // The state is saved only after the early returns, so those have nothing to undo, and before the
  // first GoToPage, which moves the engine away from the user's page.
  SaveEngineState(true);
  // The range has one unit more than there are pages, and OnInitDialog makes one more Step after
  // this fill.
  if (m_pProgress) m_pProgress->SetRange((unsigned short)(m_scope.size() + 1));
  for (int page : m_scope) {
    if (CheckCancel()) return false;
    if (IsMultiPage()) {
      if (m_pProgress) m_pProgress->SetPos(page);
      GoToPage(page);
    }
    for (int k = 0; k < access->GetEntityDefinitionCount(); ++k) {
      if (CheckCancel()) return false;
      CEntityDefinition definition = access->GetEntityDefinitionAt(k);
      if (definition.IsNonSearchable()) continue;
      std::string name = definition.GetTypeName();
      int at = types->FindStringExact(-1, name.c_str());
      // A new type gets the next free list, and its index goes into the item data. If B is added
      // first it has index 0; adding A then moves B to position 1 in the sorted combo, but its
      // data still says 0 and finds the right list.
      if (at < 0) {
        at = types->AddString(name.c_str());
        m_attributeLists.emplace_back();
        types->SetItemData(at, DWORD_PTR(m_attributeLists.size() - 1));
      }
      std::vector<std::string>& attributes = m_attributeLists[size_t(types->GetItemData(at))];
      for (int a = 0; a < definition.GetAttributeCount(); ++a) {
        if (!definition.IsAttributeDisplayable(a)) continue;
        const std::string& attribute = definition.GetAttributeName(a);
        // The same type can be defined on several pages, so a name already present is skipped. New
        // names go to the end: the order of first sight becomes the order of the result columns.
        if (std::find(attributes.begin(), attributes.end(), attribute) == attributes.end())
          attributes.push_back(attribute);
      }
    }
    // Pins are indexed while their page is current, once for each page in scope. GetPinListText
    // later reads this index instead of searching the pins for each net.
    BuildPinIndex();
  }
  RestoreEngineState(true);
  return true;
}

std::string CEntTypeSearchPage::ChosenType() { return ComboText(TypeList()); }

// Gives the attribute list of the selected type, or null without a selection. The bounds check
// also catches an item data error, which as a size_t is far beyond the list. The pointer points
// into m_attributeLists and is valid only until FillEntityTypes rebuilds it.
std::vector<std::string>* CEntTypeSearchPage::ChosenAttributes() {
  CComboBox* types = TypeList();
  if (!types || types->GetCurSel() < 0) return nullptr;
  size_t index = size_t(types->GetItemData(types->GetCurSel()));
  return index < m_attributeLists.size() ? &m_attributeLists[index] : nullptr;
}

// The order counts. Columns come first, because rows are filled by their headings; listing the
// entities collects the value sets, which FillValueList then reads for the attribute selected just
// before. Filters chosen for the previous type are dropped at the end.
void CEntTypeSearchPage::OnTypeChanged() {
  SetupResultColumns(ChosenType());
  if (CComboBox* attributes = AttributeList(); attributes && attributes->GetCount() > 0) attributes->SetCurSel(0);
  ListTypeEntities();
  FillValueList();
  if (m_filters.GetSafeHwnd()) m_filters.DeleteAllItems();
}

// Rebuilds the result columns and the attribute combo from the same list of names. A type without
// attributes leaves both empty, and the early return also keeps the width division below away from
// zero columns.
void CEntTypeSearchPage::SetupResultColumns(const std::string& type) {
  m_results_list.ResetListCtrl();
  CComboBox* attributes = AttributeList();
  if (attributes) attributes->ResetContent();
  std::vector<std::string>* names = ChosenAttributes();
  if (!names || names->empty()) return;
  int net = type == ECAD_ENTITY_TYPE_NET ? 1 : 0;
  CRect client;
  m_results_list.GetClientRect(&client);
  int columns = int(names->size()) + net;
  // Up to three columns share the full width; from four on each takes a third and the list
  // scrolls. In a 600 pixel list, two columns get 300 each and five get 200 each, 1000 together.
  // The Page column isn't counted.
  int width = client.Width() / (columns < 4 ? columns : 3);
  m_results_list.SetExtendedStyle(LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES);
  std::string headings = IsMultiPage() ? "Page,50;" : "";
  for (size_t i = 0; i < names->size(); ++i) {
    headings += (*names)[i] + "," + std::to_string(width) + ";";
    if (attributes) attributes->AddString((*names)[i].c_str());
    // The pin column follows the first attribute. With attributes Name and Class, several pages
    // and a width of 200, the headings are "Page,50;Name,200;Pin List,200;Class,200;".
    // AddResultRow expects the pins at that place, so the two must change together.
    if (i == 0 && net) headings += "Pin List," + std::to_string(width) + ";";
  }
  m_results_list.m_nOption = 1;
  m_results_list.SetHeadings(headings.c_str());
}

// Lists the entities of the chosen type page by page and gathers the distinct values of each
// attribute for the value combo. The value sets are cleared once before the loop, so they hold the
// union over the pages in scope.
void CEntTypeSearchPage::ListTypeEntities() {
  CEcadLogic* access = Access();
  if (!access) return;
  m_results_list.DeleteAllItems();
  m_valueSets.clear();
  SaveEngineState(false);
  std::string type = ChosenType();
  std::vector<std::string>* names = ChosenAttributes();
  for (int page : m_scope) {
    // Returning straight away is enough here and in the inner loop, since CheckCancel has already
    // put the engine back.
    if (CheckCancel()) return;
    if (IsMultiPage()) GoToPage(page);
    CVecEntityList entities;
    access->ListEntitiesByType(entities, type);
    for (const IVecEntityPtr& entity : entities) AddResultRow(entity);
    if (!names) continue;
    for (const std::string& attribute : *names) {
      if (CheckCancel()) return;
      // The index operator creates the set even if no entity has a value, so such an attribute has
      // an empty entry. Empty texts are left out, and the set drops duplicates.
      std::set<std::string>& values = m_valueSets[attribute];
      for (const IVecEntityPtr& entity : entities) {
        std::string text = access->GetAttributeText(entity, attribute);
        if (!text.empty()) values.insert(text);
      }
    }
  }
  access->SetPage(m_nSavedPage, 1);
  access->SetMode(0, m_dwSavedMode);
  access->ResetEntityDefinitions();
}

void CEntTypeSearchPage::OnAttributeChanged() { FillValueList(); }

void CEntTypeSearchPage::FillValueList() {
  CComboBox* values = ValueList();
  if (!values) return;
  values->ResetContent();
  // Looks the attribute up with find so that a missing one adds no entry. The combo has been
  // emptied by then, so an attribute without values leaves no stale choices behind.
  auto it = m_valueSets.find(ComboText(AttributeList()));
  if (it == m_valueSets.end()) return;
  for (const std::string& value : it->second) values->AddString(value.c_str());
  if (values->GetCount() > 0) values->SetCurSel(0);
}

// Builds one row for an entity on the current page and a record to go with it. Cells are fetched
// by column heading, so the headings must be the attribute names themselves, unlike the Page and
// Pin List columns, which are filled separately.
void CEntTypeSearchPage::AddResultRow(const IVecEntityPtr& entity) {
  CEcadLogic* access = Access();
  if (!access || !entity) return;
  std::string type = ChosenType();
  int columns = m_results_list.GetColumnCountEx();
  std::vector<std::string> cells;
  // Without a page column the cells start at 0 and the pins sit at column 1; with one, both move
  // right by one. This mirrors the heading order made in SetupResultColumns.
  int first = 0, pinColumn = 1;
  if (IsMultiPage()) {
    cells.push_back(std::to_string(CurrentPage()));
    first = 1;
    pinColumn = 2;
  }
  for (int c = first; c < columns; ++c) {
    if (c == pinColumn && type == ECAD_ENTITY_TYPE_NET) cells.push_back(GetPinListText(entity->GetName()));
    else cells.push_back(access->GetAttributeText(entity, m_results_list.GetHeadingText(c).substr(0, 256)));
  }
  int row = m_results_list.AddItem(cells);
  size_t index = AddRecord(type, entity->GetName());
  // The row keeps the index of its record as item data, so the link doesn't depend on the row's
  // position in the list.
  if (row >= 0) m_results_list.SetItemData(row, DWORD_PTR(index));
}

// Adds the current page's pins to the index under the text of their net; pins without a net
// attribute are skipped. Entries are appended and carry their page, so a second call for the same
// page would list its pins twice.
void CEntTypeSearchPage::BuildPinIndex() {
  CEcadLogic* access = Access();
  if (!access) return;
  CVecEntityList pins;
  access->ListEntitiesByType(pins, ECAD_ENTITY_TYPE_PIN);
  int page = CurrentPage();
  for (const IVecEntityPtr& pin : pins) {
    boost::any net;
    if (!pin->GetAttribute(ECAD_ENTITY_TYPE_NET, net)) continue;
    CSearchResultRecord record(page, pin->GetTypeName(), pin->GetName());
    record.SetPinText(GetEcadEntityDisplayName(pin));
    m_pinIndex[PanAny::ToString(net)].push_back(record);
  }
}

// Joins the pin texts of a net on the current page with blanks: P1 and P2 give "P1 P2". An unknown
// net gives an empty text.
std::string CEntTypeSearchPage::GetPinListText(const std::string& net) {
  if (m_pinIndex.empty()) BuildPinIndex();
  auto it = m_pinIndex.find(net);
  if (it == m_pinIndex.end()) return {};
  int page = CurrentPage();
  std::string text;
  for (const CSearchResultRecord& record : it->second) {
    // The index spans the pages in scope, and a net of the same name may occur on several, so
    // records from other pages must be passed over here.
    if (record.GetPinText().empty() || record.GetPage() != page) continue;
    if (!text.empty()) text += ' ';
    text += record.GetPinText();
  }
  return text;
}

// Attribute and value must both match exactly, letter case included, for a pair to count as
// present.
bool CEntTypeSearchPage::HasFilter(const std::string& attribute, const std::string& value) {
  for (int row = 0; row < m_filters.GetItemCount(); ++row)
    if (attribute == (LPCSTR)m_filters.GetItemText(row, 0) && value == (LPCSTR)m_filters.GetItemText(row, 1))
      return true;
  return false;
}

void CEntTypeSearchPage::OnAddFilter() {
  // The flag lets the next Apply run. It is set before the duplicate check, so adding an existing
  // filter also allows a new search.
  m_bFiltersChanged = 1;
  std::string attribute = ComboText(AttributeList()), value = ComboText(ValueList());
  if (!HasFilter(attribute, value)) m_filters.AddItem({attribute, value});
}

void CEntTypeSearchPage::OnRemoveFilter() {
  m_bFiltersChanged = 1;
  int row = m_filters.GetNextItem(-1, LVNI_SELECTED);
  if (row < 0) return;
  m_filters.DeleteItem(row);
  // The deleted row was the selected one, so the button is disabled until another filter is
  // clicked.
  if (CWnd* remove = GetDlgItem(IDC_TYPESEARCH_REMOVEFILTER)) remove->EnableWindow(FALSE);
}

// Keeps Remove Filter in step with the selection. A click on empty space in the filter list
// selects nothing and disables it again. Filter clicks end here, while other notifications go on
// to the base class.
BOOL CEntTypeSearchPage::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
  auto* header = reinterpret_cast<NMHDR*>(lParam);
  if (header && header->idFrom == IDC_TYPESEARCH_FILTERS && header->code == NM_CLICK) {
    if (CWnd* remove = GetDlgItem(IDC_TYPESEARCH_REMOVEFILTER)) remove->EnableWindow(m_filters.GetSelectedCount() > 0);
    if (pResult) *pResult = 0;
    return TRUE;
  }
  return CEntitySearchPage::OnNotify(wParam, lParam, pResult);
}

// Lists the entities of the type again, keeping those that pass the filters. Nothing happens
// unless a filter action came since the last Apply, which saves a full scan of the pages.
void CEntTypeSearchPage::OnApplySearch() {
  CEcadLogic* access = Access();
  if (!m_bFiltersChanged || !access) return;
  m_bFiltersChanged = 0;
  m_results_list.DeleteAllItems();
  SaveEngineState(false);
  std::string type = ChosenType();
  for (int page : m_scope) {
    if (IsMultiPage()) GoToPage(page);
    CVecEntityList entities;
    access->ListEntitiesByType(entities, type);
    for (const IVecEntityPtr& entity : entities) {
      bool passes = true;
      // Filters are joined by AND and compare the exact text; the first miss ends the loop. Two
      // filters on one attribute with values 10 and 22 therefore let nothing through, while an
      // empty filter list passes each entity.
      for (int row = 0; passes && row < m_filters.GetItemCount(); ++row)
        passes = access->GetAttributeText(entity, (LPCSTR)m_filters.GetItemText(row, 0)) ==
                 (LPCSTR)m_filters.GetItemText(row, 1);
      if (passes) AddResultRow(entity);
    }
  }
  RestoreEngineState(false);
}

// ---- the attribute page -----------------------------------------------------------------

BEGIN_MESSAGE_MAP(CAttrSearchPage, CEntitySearchPage)
ON_CBN_SELCHANGE(IDC_ATTRSEARCH_ATTRIBUTES, &CAttrSearchPage::OnAttributeChanged)
ON_BN_CLICKED(IDC_ATTRSEARCH_APPLY, &CAttrSearchPage::OnApplySearch)
ON_BN_CLICKED(IDC_ATTRSEARCH_EXPORT, &CAttrSearchPage::OnExport)
ON_BN_CLICKED(IDC_ATTRSEARCH_CLOSE, &CAttrSearchPage::OnCloseSheet)
END_MESSAGE_MAP()

CAttrSearchPage::CAttrSearchPage(CWnd*, IPanConvertView* view)
    : CEntitySearchPage(IDD_ATTRSEARCH, view, IDC_ATTRSEARCH_RESULTS) {
  RegisterTemplates();
}

bool CAttrSearchPage::IsDrivingListEmpty() {
  CComboBox* attributes = AttributeList();
  return !attributes || attributes->GetCount() == 0;
}

void CAttrSearchPage::GetResizeIds(std::vector<int>& widen, std::vector<int>& shift) {
  widen = {IDC_ATTRSEARCH_ATTRIBUTES, IDC_ATTRSEARCH_RESULTS, IDC_ATTRSEARCH_FRAME};
  shift = {IDC_ATTRSEARCH_OWNER_FRAME, IDC_ATTRSEARCH_OWNER, IDC_ATTRSEARCH_VALUE, IDC_ATTRSEARCH_VALUE_FRAME,
           IDC_ATTRSEARCH_EXPORT, IDC_ATTRSEARCH_APPLY, IDC_ATTRSEARCH_CLOSE, IDC_SEARCH_HELP};
}

// The columns are the same for each attribute, so they are set once here. FillFilterLists reads
// owners and values back by column position, so a new column order must be carried over there and
// into Search.
BOOL CAttrSearchPage::OnInitDialog() {
  CEntitySearchPage::OnInitDialog();
  CDialogTranslate::TranslateDlg(this, IDD_ATTRSEARCH);
  m_results_list.SubclassDlgItem(IDC_ATTRSEARCH_RESULTS, this);
  m_results_list.SetExtendedStyle(LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES);
  m_results_list.m_nOption = 1;
  m_results_list.SetHeadings(IsMultiPage() ? "Page,50;Owner,90;Type,90;Value,130" : "Owner,90;Type,90;Value,130");
  FillAttributeNames();
  CComboBox* attributes = AttributeList();
  if (attributes && attributes->GetCount() > 0) {
    // The reference attribute is preselected only on an exact match of letter case, since names
    // differing in case are separate entries here; otherwise the first entry is taken.
    int refdes = FindCaseSensitive(attributes, ECAD_ATTRIB_REFDES);
    attributes->SetCurSel(refdes >= 0 ? refdes : 0);
  }
  OnAttributeChanged();
  return TRUE;
}

// Gathers the distinct attribute names of the searchable types over the pages in scope. The test
// is IsAttributeSearchable, whereas the type page asks for displayable attributes, so the two
// pages can offer different names.
void CAttrSearchPage::FillAttributeNames() {
  CComboBox* attributes = AttributeList();
  CEcadLogic* access = Access();
  if (!attributes || !access) return;
  attributes->ResetContent();
  SaveEngineState(false);
  for (int page : m_scope) {
    if (IsMultiPage()) GoToPage(page);
    for (int j = 0; j < access->GetEntityDefinitionCount(); ++j) {
      CEntityDefinition definition = access->GetEntityDefinitionAt(j);
      if (definition.IsNonSearchable()) continue;
      for (int k = 0; k < definition.GetAttributeCount(); ++k) {
        if (!definition.IsAttributeSearchable(k)) continue;
        const std::string& name = definition.GetAttributeName(k);
        if (FindCaseSensitive(attributes, name) < 0) attributes->AddString(name.c_str());
      }
    }
  }
  RestoreEngineState(false);
}

// Starts the new attribute without patterns and clears the ECAD selection, then searches.
// FillFilterLists comes last because it takes its choices from the rows just found. Without a
// selected attribute only the pattern texts are cleared.
void CAttrSearchPage::OnAttributeChanged() {
  CWaitCursor wait;
  if (CComboBox* owner = OwnerFilter()) owner->SetWindowText("");
  if (CComboBox* value = ValueFilter()) value->SetWindowText("");
  CComboBox* attributes = AttributeList();
  if (!attributes || attributes->GetCurSel() < 0) return;
  if (CEcadSelector* selector = m_pView ? m_pView->GetEcadSelector() : nullptr) {
    selector->Clear(true, true);
    selector->ShowSelection();
    selector->FillNavigationPanel(m_pView->GetNavigationPanel());
  }
  Search(false);
  FillFilterLists();
}

// The filter lists aren't rebuilt after this search, so they go on offering the owners and values
// of the unfiltered result, and a narrow pattern can be replaced by another choice.
void CAttrSearchPage::OnApplySearch() { Search(true); }

// Lists the entities carrying the chosen attribute; with filtered set, only those whose owner and
// value both match their patterns. The patterns are read once before the loop, so the same ones
// hold for each page.
void CAttrSearchPage::Search(bool filtered) {
  CComboBox* attributes = AttributeList();
  CEcadLogic* access = Access();
  if (!attributes || !access || attributes->GetCount() == 0) return;
  std::string attribute = ComboText(attributes);
  m_results_list.DeleteAllItems();
  SaveEngineState(false);
  std::string ownerPattern, valuePattern;
  if (filtered) {
    CString text;
    if (CComboBox* owner = OwnerFilter()) owner->GetWindowText(text);
    ownerPattern = (LPCSTR)text;
    // The buffer is shared by both reads. Without emptying it, a missing value box would leave the
    // owner pattern in place as the value pattern.
    text.Empty();
    if (CComboBox* value = ValueFilter()) value->GetWindowText(text);
    valuePattern = (LPCSTR)text;
  }
  for (int page : m_scope) {
    if (IsMultiPage()) GoToPage(page);
    CVecEntityList entities;
    access->ListEntitiesByAttribute(entities, attribute, "", false);
    for (const IVecEntityPtr& entity : entities) {
      // The row shows the display name as owner, but the record made below keeps the entity's own
      // name. The two may differ, so one mustn't stand in for the other.
      std::string name = entity->GetName(), owner = GetEcadEntityDisplayName(entity), type = entity->GetTypeName();
      std::string value = access->GetAttributeText(entity, attribute);
      if (filtered) {
        // Patterns match whatever the letter case; an empty one matches all.
        std::string o = Upper(ownerPattern.empty() ? owner : ownerPattern);
        // An empty pattern is replaced by the entity's own text, which is then compared with
        // itself. Both sides are put in upper case: pattern ab12 and text Ab12 both become AB12.
        std::string v = Upper(valuePattern.empty() ? value : valuePattern);
        if (!PanStrwildcmp(o.c_str(), Upper(owner).c_str()) || !PanStrwildcmp(v.c_str(), Upper(value).c_str()))
          continue;
      }
      std::vector<std::string> cells;
      if (IsMultiPage()) cells.push_back(std::to_string(CurrentPage()));
      cells.insert(cells.end(), {owner, type, value});
      int row = m_results_list.AddItem(cells);
      size_t index = AddRecord(type, name);
      if (row >= 0) m_results_list.SetItemData(row, DWORD_PTR(index));
    }
  }
  RestoreEngineState(false);
}

// Offers the distinct owners and values of the rows now in the result list, so it must run after
// Search. The edit fields are blanked too, so no pattern is in force afterwards.
void CAttrSearchPage::FillFilterLists() {
  CComboBox* owners = OwnerFilter();
  CComboBox* values = ValueFilter();
  if (!owners || !values) return;
  owners->ResetContent();
  values->ResetContent();
  owners->SetWindowText("");
  values->SetWindowText("");
  // With a page column the order is Page 0, Owner 1, Type 2, Value 3; without it Owner is 0 and
  // Value 2. The value is thus two columns after the owner in both cases.
  int ownerColumn = IsMultiPage() ? 1 : 0, valueColumn = ownerColumn + 2;
  std::set<std::string> seenOwners, seenValues;
  std::string last;
  for (int row = 0; row < m_results_list.GetItemCount(); ++row) {
    std::string owner = (LPCSTR)m_results_list.GetItemText(row, ownerColumn);
    std::string value = (LPCSTR)m_results_list.GetItemText(row, valueColumn);
    // The second member of the insert result is true only the first time a text is seen, so an
    // owner with many rows gets one entry.
    if (seenOwners.insert(owner).second) owners->AddString(owner.c_str());
    if (!value.empty() && value != last && seenValues.insert(value).second) {
      values->AddString(value.c_str());
      last = value;
    }
  }
}
