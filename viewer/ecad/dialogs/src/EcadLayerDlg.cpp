// The ECAD layer window's shell: its controls, the layer-set row, Apply,
// closing, the collapsible sections and the layout on resizing.
#include <ColorPicker.h>
#include <EcadLayerDlg.h>

#include <EcadLayerList.h>
#include <EcadLogic.h>
#include <LayerSet.h>
#include <LayersetMngr.h>
#include <afxrescode.h>
#include <profileutils.h>
#include <uilang.h>
#include <viewcore/attribkeys.h>
#include <viewcore/ecadkeys.h>
#include <viewcore/panlayerset.h>

#include <algorithm>
#include <mutex>
#include <utility>

// Asks the main window to close its toolbars' open popup menu.
#ifndef WM_NYX_CLOSEPOPUPMENU
#define WM_NYX_CLOSEPOPUPMENU 1591
#endif

namespace {

// Shows a page's layers in grids backed by one model, m_pModel, and lets the user pick, add and
// delete named sets of layer states. Choosing a set loads its states into the model, and OnApply
// sends them to the view and records them in the set manager. m_bChanged says there is something
// to apply, and m_bStoreByName that the states are to be stored under the selected name. Layout
// works by differences: collapsing shifts controls by heights recorded at creation, and OnSize
// spreads the change since m_lastSize. m_bIgnoreSize keeps those two from moving the controls
// twice.
constexpr int kGroup = 7140, kCombo = 6048, kAdd = 1100, kDelete = 1101, kApply = 1001, kClose = 1007, kHelp = 57670;
constexpr int kPhysicalTitle = 1262, kPhysicalRule = 1266, kPhysicalPlace = 6053;
constexpr int kLogicalTitle = 1267, kLogicalRule = 1268, kLogicalPlace = 6043;
constexpr char kPlacementSection[] = "ECADDIALOGPOSITION", kPlacementKey[] = "LAYERDLGPOSITION";
constexpr char kEcadSection[] = "ECAD", kPhysicalKey[] = "ECAD_LAYER_EXPANDCOLLAPSE_PHYSICAL",
               kLogicalKey[] = "ECAD_LAYER_EXPANDCOLLAPSE_LOGICAL";
// These act as one group: OnSize moves them with the right edge, and they are hidden when both
// sections are collapsed.
constexpr int kSideButtons[] = {IDC_ECADLAYER_FRONT, IDC_ECADLAYER_MOVEUP, IDC_ECADLAYER_MOVEDOWN,
                                IDC_ECADLAYER_VISIBLE, IDC_ECADLAYER_COLOR};

// English texts of the window's keys (its controls, tooltips, grid headings,
// context menu and last-action line); a translation file's texts are kept.
void RegisterTexts() {
  static const std::pair<const char*, const char*> texts[] = {
      {"D_ECADVIEW_LAYER_CAPTION", "Layers"},
      {"D_ECADVIEW_LAYER_STATIC", "Layer Sets"},
      {"ADD", "Add..."},
      {"IDS_MODIFY_DELETE", "Delete"},
      {"D_ECADVIEW_LAYER_PHYSICALLAYER", "Physical"},
      {"D_ECADVIEW_LAYER_LOGICALLAYER", "Logical"},
      {"APPLY", "Apply"},
      {"D_CLOSE", "Close"},
      {"D_HELP", "Help"},
      {"D_ECADVIEW_LAYER_SELECTALL", "Select All"},
      {"D_ECADVIEW_LAYER_STATIC00", "Visibility"},
      {"D_ECADVIEW_LAYER_STATIC02", "ID"},
      {"D_ECADVIEW_LAYER_BUTTONMOVEUP", "Move up"},
      {"D_ECADVIEW_LAYER_BUTTONMOVEDOWN", "Move down"},
      {"IDS_MOVEUP", "Move Up"},
      {"IDS_MOVEDOWN", "Move Down"},
      {"IDS_MODIFYCOLOR", "Modify Color"},
      {"IDS_BRINGTOFRONT", "Bring to Front"},
      {"IDS_VISIBLITYON", "Visibility On"},
      {"IDS_VISIBLITYOFF", "Visibility Off"},
      {"IDS_SELECTALL", "Select All"},
      {"IDS_SELECTNONE", "Select None"},
  };
  CTranslationUtils::AddEnglishDefaults(texts);
}

void RegisterTemplates() {
  static std::once_flag once;
  std::call_once(once, [] {
    // The texts share the once flag with the template, so they are present before the first window
    // is translated.
    RegisterTexts();
    // Dialog units of the layout at 1.5 pixels across and 1.625 down.
    CDialogTemplateDesc d;
    d.caption = "D_ECADVIEW_LAYER_CAPTION";
    // WS_THICKFRAME makes the window sizable; OnGetMinMaxInfo sets how small it may become.
    d.dwStyle = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME;
    d.cx = 321;
    d.cy = 401;
    const DWORD picture = WS_TABSTOP | BS_BITMAP;
    // The summary icon and edit lie over the top of the logical list (y 226 and 228 in a box
    // starting at 219), so CreateTool hides them and CollapseLogicalSection shows them in its
    // place.
    d.items = {{"Button", "D_ECADVIEW_LAYER_STATIC", kGroup, BS_GROUPBOX, 9, 3, 268, 39},
               {"ComboBox", "", kCombo, WS_TABSTOP | CBS_DROPDOWNLIST, 14, 18, 142, 88},
               {"Button", "ADD", kAdd, WS_TABSTOP, 162, 18, 48, 18},
               {"Button", "IDS_MODIFY_DELETE", kDelete, WS_TABSTOP, 219, 18, 48, 18},
               {"Static", "D_ECADVIEW_LAYER_PHYSICALLAYER", kPhysicalTitle, SS_LEFT, 8, 47, 76, 13},
               {"Static", "", kPhysicalRule, SS_LEFT, 86, 44, 152, 15},
               {"Button", "", IDC_ECADLAYER_PHYSICALTOGGLE, picture, 246, 44, 24, 18},
               {"ListBox", "", kPhysicalPlace, WS_BORDER, 8, 67, 270, 122},
               {"Static", "D_ECADVIEW_LAYER_LOGICALLAYER", kLogicalTitle, SS_LEFT, 8, 197, 72, 13},
               {"Static", "", kLogicalRule, SS_LEFT, 81, 195, 156, 15},
               {"Button", "", IDC_ECADLAYER_LOGICALTOGGLE, picture, 246, 197, 24, 18},
               {"ListBox", "", kLogicalPlace, WS_BORDER, 8, 219, 270, 143},
               {"Button", "", IDC_ECADLAYER_SUMMARYICON, BS_BITMAP, 17, 226, 24, 18},
               {"Edit", "", IDC_ECADLAYER_SUMMARY, ES_READONLY | ES_AUTOHSCROLL, 47, 228, 225, 13},
               {"Button", "", IDC_ECADLAYER_FRONT, picture, 285, 44, 26, 24},
               {"Button", "", IDC_ECADLAYER_MOVEUP, picture, 285, 68, 26, 24},
               {"Button", "", IDC_ECADLAYER_MOVEDOWN, picture, 285, 94, 26, 24},
               {"Button", "", IDC_ECADLAYER_VISIBLE, picture | BS_AUTOCHECKBOX | BS_PUSHLIKE, 285, 119, 26, 24},
               {"Button", "", IDC_ECADLAYER_COLOR, picture, 285, 143, 26, 24},
               {"Button", "APPLY", kApply, BS_DEFPUSHBUTTON | WS_TABSTOP, 27, 372, 60, 24},
               {"Button", "D_CLOSE", kClose, WS_TABSTOP, 110, 372, 60, 24},
               {"Button", "D_HELP", kHelp, WS_TABSTOP, 192, 372, 60, 24}};
    AfxRegisterDialogTemplate(IDD_ECADLAYER, d);
  });
}

}  // namespace

// One text shared by all layer windows. It is returned by reference so that the constructor can
// fill it while it is empty.
std::string& CEcadLayerDlg::SelectAllText() {
  static std::string text;
  return text;
}

// ---- the layer window -------------------------------------------------------------

BEGIN_MESSAGE_MAP(CEcadLayerDlg, CPanToolDialog)
ON_COMMAND(1001, &CEcadLayerDlg::OnApply)
ON_COMMAND(1002, &CEcadLayerDlg::OnApplyAndClose)
ON_COMMAND(1007, &CEcadLayerDlg::OnCancel)
ON_COMMAND(1100, &CEcadLayerDlg::OnAddLayerset)
ON_COMMAND(1101, &CEcadLayerDlg::OnDeleteLayerset)
ON_COMMAND(IDC_ECADLAYER_PHYSICALTOGGLE, &CEcadLayerDlg::OnTogglePhysicalSection)
ON_COMMAND(IDC_ECADLAYER_LOGICALTOGGLE, &CEcadLayerDlg::OnToggleLogicalSection)
ON_COMMAND(IDC_ECADLAYER_MOVEUP, &CEcadLayerDlg::OnMoveUp)
ON_COMMAND(ID_ECADLAYER_MOVEUP, &CEcadLayerDlg::OnMoveUp)
ON_COMMAND(IDC_ECADLAYER_MOVEDOWN, &CEcadLayerDlg::OnMoveDown)
ON_COMMAND(ID_ECADLAYER_MOVEDOWN, &CEcadLayerDlg::OnMoveDown)
ON_COMMAND(IDC_ECADLAYER_FRONT, &CEcadLayerDlg::OnBringToFront)
ON_COMMAND(ID_ECADLAYER_FRONT, &CEcadLayerDlg::OnBringToFront)
ON_COMMAND(IDC_ECADLAYER_VISIBLE, &CEcadLayerDlg::OnToggleVisibility)
ON_COMMAND(ID_ECADLAYER_VISIBLE, &CEcadLayerDlg::OnToggleVisibility)
ON_COMMAND(IDC_ECADLAYER_COLOR, &CEcadLayerDlg::OnModifyColor)
ON_COMMAND(ID_ECADLAYER_COLOR, &CEcadLayerDlg::OnModifyColor)
ON_COMMAND(ID_ECADLAYER_SELECTALL, &CEcadLayerDlg::OnSelectAll)
ON_COMMAND(ID_ECADLAYER_SELECTNONE, &CEcadLayerDlg::OnSelectNone)
ON_MESSAGE(WM_NYX_COLORPICKED, &CEcadLayerDlg::OnColorPicked)
ON_CBN_SELCHANGE(6048, &CEcadLayerDlg::OnSelChange)
ON_WM_DESTROY()
ON_WM_SIZE()
ON_WM_GETMINMAXINFO()
END_MESSAGE_MAP()

CEcadLayerDlg::CEcadLayerDlg(CWnd*, IPanConvertView* view)
    : CPanToolDialog(view, (RegisterTemplates(), IDD_ECADLAYER), WM_NYX_ECADLAYERDLG_CLOSED, 2),
      m_pAccess(view ? view->GetEcadLogic() : nullptr),
      m_pSets(view ? view->GetLayersetMngr() : nullptr) {
  // The pictures have to be registered before AfxLoadBitmap can find them by id.
  RegisterEcadLayerPictures();
  m_state[0] = AfxLoadBitmap(IDB_ECADLAYER_ON, 13);
  m_state[1] = AfxLoadBitmap(IDB_ECADLAYER_OFF, 13);
  m_state[2] = AfxLoadBitmap(IDB_ECADLAYER_MIXED, 13);
  m_state[3] = AfxLoadBitmap(IDB_ECADLAYER_NONE, 13);
  m_visibleHeader = AfxLoadBitmap(IDB_ECADLAYER_VISIBLEHEADER, 16);
  m_colorHeader = AfxLoadBitmap(IDB_ECADLAYER_COLORHEADER, 16);
  if (SelectAllText().empty())
    SelectAllText() = (LPCSTR)CTranslationUtils::sTranslate("D_ECADVIEW_LAYER_SELECTALL", "Select All");
}

CEcadLayerDlg::~CEcadLayerDlg() {
  // The window is destroyed while this class is still whole; once the base destructor runs, the
  // message map would no longer lead to OnDestroy here.
  if (GetSafeHwnd()) DestroyQuietly();
  FreeRows();
  FreeSwatches();
  delete m_pColorPopup;
  // The dialog owns these bitmaps, and they are deleted after the window that shows them is gone.
  for (HBITMAP& b : m_state)
    if (b) ::DeleteObject(std::exchange(b, nullptr));
  for (HBITMAP* b : {&m_visibleHeader, &m_colorHeader})
    if (*b) ::DeleteObject(std::exchange(*b, nullptr));
  // An entry can be null, because SetButtonPicture creates it before it knows whether the bitmap
  // loads.
  for (auto& [id, b] : m_buttonPictures)
    if (b) ::DeleteObject(b);
}

// Takes the owner's pointer by reference, deletes the dialog and clears the pointer, so a second
// call does nothing. The window must have been made with new.
void CEcadLayerDlg::CloseWindow(CWnd*& window) {
  if (!window) return;
  // The view knows: no close message that could reach a later window.
  if (auto* tool = dynamic_cast<CPanToolDialog*>(window)) tool->DestroyQuietly();
  else if (window->GetSafeHwnd()) window->DestroyWindow();
  delete window;
  window = nullptr;
}

void CEcadLayerDlg::ToggleWindow(CWnd*& window, CWnd* parent, IPanConvertView* view) {
  // Read before CloseWindow, which clears the pointer. A dialog that exists but is hidden counts
  // as not shown, so it is replaced by a new one.
  const bool shown = window && window->GetSafeHwnd() && window->IsWindowVisible();
  CloseWindow(window);
  if (shown) return;
  auto* dialog = new CEcadLayerDlg(parent, view);
  // The owner's pointer is set before CreateTool, so a failed creation can be cleaned up through
  // CloseWindow.
  window = dialog;
  if (!dialog->CreateTool(parent)) {
    CloseWindow(window);
    return;
  }
  dialog->ShowWindow(SW_SHOW);
}

// This translated text also serves as a key: it is compared with combo entries and used as the
// name in the set manager, so it must come out the same at each call.
std::string CEcadLayerDlg::UserDefinedName() {
  return (LPCSTR)CTranslationUtils::sTranslate("IDS_VIEW_ECAD_LAYER_USERDEFINED", "<<<User Defined>>>");
}

// Asked anew at each use, so the methods work on the page current at that moment; without an ECAD
// document it is 0.
int CEcadLayerDlg::Page() const { return m_pAccess ? m_pAccess->GetPage() : 0; }

// The array is loaded in the order on, off, mixed, none, so state 1 takes m_state[0] and state 0
// takes m_state[1]. An unknown state gets the off picture.
HBITMAP CEcadLayerDlg::GetStatePicture(int state) const {
  // The model's states: 0 off, 1 on, 2 mixed, 3 none.
  switch (state) {
    case 1: return m_state[0];
    case 2: return m_state[2];
    case 3: return m_state[3];
    default: return m_state[1];
  }
}

BOOL CEcadLayerDlg::CreateTool(CWnd* parent) {
  if (!CPanToolDialog::CreateTool(parent)) return FALSE;
  CDialogTranslate::TranslateDlg(this, IDD_ECADLAYER);
  m_combo.SubclassDlgItem(kCombo, this);
  m_summary.SubclassDlgItem(IDC_ECADLAYER_SUMMARY, this);
  m_physicalRule.SubclassDlgItem(kPhysicalRule, this);
  m_logicalRule.SubclassDlgItem(kLogicalRule, this);
  // Created even without a document, because the steps below call it untested.
  m_pModel = std::make_unique<CEcadLayerList>(m_pAccess);
  if (m_pAccess) {
    m_pAccess->ListAttributeNames(m_columnNames, DOLV_ENTITY_TYPE_LAYER, true);
    auto printable = std::find(m_columnNames.begin(), m_columnNames.end(), DOLV_ATTRIB_PRINTABLE);
    // The printable attribute is taken out of the names before the logical grid is created.
    if (printable != m_columnNames.end()) m_columnNames.erase(printable);
    CreateLogicalGrid();
    m_pAccess->ListEntitiesByType(m_layers, DOLV_ENTITY_TYPE_LAYER);
  }
  // The order matters: the combo supplies the selected set, loading that set fills the model, and
  // the grids then show the model.
  FillLayersetCombo(true);
  LoadSelectedLayerset();
  FillLogicalGrid();
  if (m_pModel->HasRowDefinitions()) {
    CreatePhysicalGrid();
    FillPhysicalGrid();
  }
  // Measures the untouched layout, so it must follow the creation of the grids and precede the
  // saved placement and the collapses.
  RecordInitialLayout();
  if (AfxGetApp()) SetButtonPictures();
  UpdateButtons();
  WINDOWPLACEMENT placement{};
  placement.length = sizeof placement;
  if (GetWindowPlacement(&placement) &&
      CProfileUtils::GetProfileWindowPlacement(kPlacementSection, kPlacementKey, &placement)) {
    m_bPlacing = true;
    SetWindowPlacement(&placement);
    m_bPlacing = false;
  }
  if (CWnd* icon = GetDlgItem(IDC_ECADLAYER_SUMMARYICON)) icon->ShowWindow(SW_HIDE);
  m_summary.ShowWindow(SW_HIDE);
  m_summary.SetWindowText("");
  CWinApp* app = AfxGetApp();
  if (app && app->GetProfileInt(kEcadSection, kPhysicalKey, 0)) CollapsePhysicalSection(true);
  // The defaults differ: with nothing stored, the physical section starts open and the logical one
  // collapsed.
  if (app && app->GetProfileInt(kEcadSection, kLogicalKey, 1)) CollapseLogicalSection(true);
  // Comes after the stored collapse states are applied, since it collapses the section only if
  // that has not been done yet.
  if (!m_pModel->HasRowDefinitions()) HidePhysicalSection();
  if (m_tips.Create(this)) {
    const std::pair<int, const char*> tips[] = {{IDC_ECADLAYER_MOVEUP, "IDS_MOVEUP"},
                                                {IDC_ECADLAYER_MOVEDOWN, "IDS_MOVEDOWN"},
                                                {IDC_ECADLAYER_VISIBLE, "D_ECADVIEW_LAYER_STATIC00"},
                                                {IDC_ECADLAYER_COLOR, "IDS_MODIFYCOLOR"},
                                                {IDC_ECADLAYER_FRONT, "IDS_BRINGTOFRONT"}};
    for (const auto& [id, key] : tips)
      if (CWnd* button = GetDlgItem(id)) m_tips.AddTool(button, CTranslationUtils::sTranslate(key, key));
  }
  UpdateDeleteButton();
  return TRUE;
}

BOOL CEcadLayerDlg::PreTranslateMessage(MSG* msg) {
  // Messages for other windows are passed straight to the base class.
  if (msg && GetSafeHwnd() && (msg->hwnd == m_hWnd || ::IsChild(m_hWnd, msg->hwnd))) {
    if (msg->message == WM_LBUTTONDOWN)
      if (CWnd* main = AfxGetMainWnd(); main && main != this) main->SendMessage(WM_NYX_CLOSEPOPUPMENU, 0, 0);
    // Mouse messages go to the buttons themselves, so the tooltip control has to be given a copy
    // of them.
    if (m_tips.GetSafeHwnd() && msg->message >= WM_MOUSEFIRST && msg->message <= WM_MOUSELAST) m_tips.RelayEvent(msg);
  }
  return CPanToolDialog::PreTranslateMessage(msg);
}

// Empty when nothing is selected; LoadSelectedLayerset relies on that to leave the model alone.
std::string CEcadLayerDlg::SelectedText() const {
  int sel = m_combo.GetSafeHwnd() ? m_combo.GetCurSel() : CB_ERR;
  if (sel == CB_ERR) return {};
  CString text;
  m_combo.GetLBText(sel, text);
  return (LPCSTR)text;
}

// Compares whole names with case, so "Top" does not find "TOP" or "Top2".
int CEcadLayerDlg::FindEntry(const std::string& name) const {
  for (int i = 0; i < m_combo.GetCount(); ++i) {
    CString text;
    m_combo.GetLBText(i, text);
    if (name == (LPCSTR)text) return i;
  }
  return CB_ERR;
}

// Returns a copy, so callers may change it without touching the model. A missing model or a count
// of zero or less gives an empty vector.
std::vector<PAN_LAYER> CEcadLayerDlg::ModelRecords() const {
  std::vector<PAN_LAYER> records(size_t(std::max(m_pModel ? m_pModel->GetCount() : 0, 0)));
  if (!records.empty()) m_pModel->CopyRecords(records.data());
  return records;
}

void CEcadLayerDlg::FillLayersetCombo(bool withUserDefined) {
  if (!m_pAccess || !m_pSets || !m_combo.GetSafeHwnd()) return;
  int page = Page();
  // Counts the insert position, so the order is document sets, the user-defined entry, then stored
  // sets. With A and B in the document and C stored, the user-defined entry is 2 and C is 3.
  int at = 0;
  CVecEntityList sets;
  m_pAccess->ListEntitiesByType(sets, DOLV_ENTITY_TYPE_LAYERSET);
  for (const IVecEntityPtr& set : sets) {
    if (!set) continue;
    int item = m_combo.InsertString(at++, set->GetName().c_str());
    m_combo.SetItemData(item, kDocumentSet);
  }
  std::string userDefined = UserDefinedName();
  int userEntry = CB_ERR;
  if (withUserDefined) {
    userEntry = m_combo.InsertString(at++, userDefined.c_str());
    // Starts as kDocumentSet, meaning no stored states; the loop below changes it to kStoredSet if
    // the manager holds a set under that name.
    m_combo.SetItemData(userEntry, kDocumentSet);
  }
  // The page's own sets that fit the document's layers, in name order.
  std::vector<std::string> stored;
  m_pSets->GetNames(page, stored, true);
  std::sort(stored.begin(), stored.end());
  std::vector<PAN_LAYER> layers = ModelRecords(), kept(layers.size());
  if (!layers.empty()) m_pAccess->GetLayerState(layers.data(), int(layers.size()), 0);
  for (const std::string& name : stored) {
    // A stored set is left out when its states cannot be read or its layers differ from the
    // document's. A document without layers therefore lists no stored set.
    if (layers.empty() || !m_pSets->GetLayerStates(page, int(layers.size()), name, kept.data()) ||
        !C2DLayersetMngr::HaveSameLayers(int(layers.size()), kept.data(), layers.data()))
      continue;
    if (name == userDefined) {
      if (userEntry != CB_ERR) m_combo.SetItemData(userEntry, kStoredSet);
      continue;
    }
    int item = m_combo.InsertString(at++, name.c_str());
    m_combo.SetItemData(item, kStoredSet);
  }
  std::string active = m_pSets->GetActiveLayersetName(page);
  int sel = FindEntry(active);
  // An active name missing from the combo is replaced by the user-defined one, in the manager as
  // well as on screen. Without that entry, CB_ERR clears the selection.
  if (sel == CB_ERR && withUserDefined) {
    sel = FindEntry(userDefined);
    if (sel == CB_ERR) sel = 0;
    m_pSets->SetActiveLayerset(page, userDefined);
  }
  m_combo.SetCurSel(sel);
}

// Brings the selected set into the model without touching the view; OnApply does that later. Each
// path sets m_bStoreByName, which decides where OnApply records the states.
void CEcadLayerDlg::LoadSelectedLayerset() {
  std::string name = SelectedText();
  if (name.empty() || !m_pModel) return;
  std::vector<PAN_LAYER> records = ModelRecords();
  int count = int(records.size());
  int data = int(m_combo.GetItemData(m_combo.GetCurSel()));
  // Entries with this mark are added only by FillLayersetCombo, which needs a document, so
  // m_pAccess is set on this path.
  if (data == kDocumentSet) {
    m_bChanged = true;
    if (name == UserDefinedName()) {
      // The user-defined entry without stored states stands for what the engine shows at the
      // moment.
      if (count > 0) m_pAccess->GetLayerState(records.data(), count, 0);
      m_pModel->SetLayerRecords(records.data(), count);
      m_bStoreByName = false;
      return;
    }
    C2DLayerSet set(m_pAccess, name);
    bool partial = set.IsPartial();
    // The engine's records name the layers; a complete set then decides
    // every state, a partial one only those it lists.
    if (count > 0) m_pAccess->GetLayerState(records.data(), count, 0);
    set.ApplyToLayers(records.data(), count, partial);
    m_pModel->SetLayerRecords(records.data(), count);
    // Flip and range are kept until OnApply passes them to the view.
    m_nFlip = set.GetFlip();
    set.GetRange(m_range[0], m_range[1], m_range[2], m_range[3]);
    if (partial) {
      // A partial set leaves some layers as the engine has them, so the result is no longer that
      // set and moves to the user-defined entry. Passing false keeps the flip and range just read.
      SwitchToUserDefined(false);
      m_bChanged = m_bStoreByName = true;
    } else {
      m_bStoreByName = false;
    }
    return;
  }
  if (m_pSets) m_pSets->GetLayerStates(Page(), count, name, records.data());
  m_pModel->SetLayerRecords(records.data(), count);
  m_bChanged = m_bStoreByName = true;
}

// Moves the selection off a document set, whose entry must not stand for other states. A stored
// set stays selected, as its states can be stored again under its own name.
void CEcadLayerDlg::SwitchToUserDefined(bool clear) {
  int sel = m_combo.GetCurSel();
  if (sel != CB_ERR && int(m_combo.GetItemData(sel)) == kDocumentSet && SelectedText() != UserDefinedName()) {
    int user = FindEntry(UserDefinedName());
    if (user != CB_ERR) m_combo.SetCurSel(user);
  }
  UpdateDeleteButton();
  // With flip and range at zero, the next OnApply no longer carries over the document set's
  // extents.
  if (clear) {
    m_nFlip = 0;
    std::fill(std::begin(m_range), std::end(m_range), 0.0);
  }
}

void CEcadLayerDlg::UpdateDeleteButton() {
  CWnd* button = GetDlgItem(kDelete);
  int sel = m_combo.GetSafeHwnd() ? m_combo.GetCurSel() : CB_ERR;
  if (!button || sel == CB_ERR) return;
  // The name is tested as well as the mark, because the user-defined entry can be marked
  // kStoredSet too.
  button->EnableWindow(int(m_combo.GetItemData(sel)) == kStoredSet && SelectedText() != UserDefinedName());
}

// Sends the model to the view first, then brings the manager into line with the selection. When
// nothing has changed, only the view's combo is refreshed.
void CEcadLayerDlg::OnApply() {
  if (!m_pPanView) return;
  if (m_bChanged) {
    std::vector<PAN_LAYER> records = ModelRecords();
    if (!records.empty()) m_pPanView->SetLayerStates(records.data(), int(records.size()), -1);
    if (m_pSets) {
      int page = Page();
      std::string name = SelectedText();
      m_pSets->SetActiveLayerset(page, name);
      // The states are stored when they were chosen or edited under a name, and in any case for
      // the user-defined entry.
      if (m_bStoreByName || name == UserDefinedName()) {
        m_pSets->SetLayerset(page, int(records.size()), name, records.data());
      } else {
        // A complete document set needs no stored copy. The user-defined copy is dropped and its
        // entry marked kDocumentSet again, so choosing it later reads the engine's states.
        m_pSets->RemoveLayerset(page, UserDefinedName());
        int user = FindEntry(UserDefinedName());
        if (user != CB_ERR) m_combo.SetItemData(user, kDocumentSet);
      }
    }
    m_bChanged = false;
    UpdateButtons();
    // A document set's flip and range; nothing while they are zero.
    m_pPanView->ApplyLayersetExtents(m_nFlip, m_range[0], m_range[1], m_range[2], m_range[3]);
  }
  m_pPanView->RefreshLayerSetCombo(1);
}

void CEcadLayerDlg::OnApplyAndClose() {
  // Applying has to come first, since it reads the selected name from the combo.
  OnApply();
  DestroyWindow();
}

// A new name must be unused in three places: the document's own sets, the user-defined entry and
// the manager's sets for this page. Without a manager the last test is passed over.
bool CEcadLayerDlg::IsNewLayersetNameValid(int page, const std::string& name) const {
  if (m_pAccess && m_pAccess->FindEntityByName(DOLV_ENTITY_TYPE_LAYERSET, name)) return false;
  if (name == UserDefinedName()) return false;
  return !m_pSets || m_pSets->IsNameUnused(page, name);
}

void CEcadLayerDlg::OnAddLayerset() {
  if (!m_pSets) {
    if (m_pPanView) m_pPanView->RefreshLayerSetCombo(1);
    return;
  }
  CAddLayersetDlg dlg;
  // An empty or taken name brings a message and then the question again; the loop ends with a
  // valid name or with Cancel.
  while (dlg.DoModal() == IDOK) {
    std::string name = (LPCSTR)dlg.m_strName;
    if (name.empty()) {
      AfxMessageBox(CTranslationUtils::sTranslate("LAYERSETNAMENOTEMPTY", "A layer set needs a name."), MB_OK);
      continue;
    }
    if (!IsNewLayersetNameValid(Page(), name)) {
      AfxMessageBox(CTranslationUtils::sTranslate("LAYERSETNAMEEXIST", "A layer set of that name exists already."), MB_OK);
      continue;
    }
    // Only a set really added marks the window changed and stored by name:
    // a cancelled name leaves the selected set as it was.
    m_bChanged = m_bStoreByName = true;
    // The new set takes the model's current states, including edits not yet applied.
    std::vector<PAN_LAYER> records = ModelRecords();
    m_pSets->AddLayerset(Page(), int(records.size()), name, records.data());
    int item = m_combo.InsertString(m_combo.GetCount(), name.c_str());
    m_combo.SetItemData(item, kStoredSet);
    // Selecting by code sends no CBN_SELCHANGE, so the model is not reloaded and the Delete button
    // has to be updated by hand.
    m_combo.SetCurSel(item);
    UpdateDeleteButton();
    if (m_pPanView) m_pPanView->RefreshLayerSetCombo(1);
    return;
  }
}

// Takes effect in the manager at once, without Apply. The model keeps the deleted set's states,
// and as m_bChanged is set, the next OnApply stores them under the user-defined name if that entry
// is selected.
void CEcadLayerDlg::OnDeleteLayerset() {
  if (m_pSets) {
    m_bChanged = true;
    std::string name = SelectedText();
    m_pSets->RemoveLayerset(Page(), name);
    int entry = FindEntry(name);
    m_combo.DeleteString(entry == CB_ERR ? 0 : entry);
    int user = FindEntry(UserDefinedName());
    m_combo.SetCurSel(user == CB_ERR ? 0 : user);
    m_pSets->SetActiveLayerset(Page(), UserDefinedName());
  }
  UpdateDeleteButton();
  if (m_pPanView) m_pPanView->RefreshLayerSetCombo(1);
}

void CEcadLayerDlg::OnLayersetSelChange() {
  // The model must be loaded before the grids are refreshed, because they show its contents.
  LoadSelectedLayerset();
  RefreshPhysicalGrid();
  FillLogicalGrid();
  // Drops the row selections made under the previous set; UpdateButtons comes after that.
  if (m_physical.GetSafeHwnd()) m_physical.SetCurSel(-1);
  if (m_logical.GetSafeHwnd()) m_logical.SetSel(-1, FALSE);
  UpdateButtons();
  UpdateDeleteButton();
  HideLastAction();
}

void CEcadLayerDlg::OnSelChange() { OnLayersetSelChange(); }

// Runs however the window is closed, so placement and section states are saved in one place while
// the window still exists.
void CEcadLayerDlg::OnDestroy() {
  WINDOWPLACEMENT placement{};
  placement.length = sizeof placement;
  if (GetWindowPlacement(&placement))
    CProfileUtils::WriteProfileWindowPlacement(kPlacementSection, kPlacementKey, &placement);
  if (CWinApp* app = AfxGetApp()) {
    app->WriteProfileInt(kEcadSection, kPhysicalKey, m_bPhysicalCollapsed ? 1 : 0);
    app->WriteProfileInt(kEcadSection, kLogicalKey, m_bLogicalCollapsed ? 1 : 0);
  }
  delete m_pColorPopup;
  // Cleared so that the destructor's delete finds null and does nothing.
  m_pColorPopup = nullptr;
  CPanToolDialog::OnDestroy();
}

// ---- sections and layout ----------------------------------------------------------

int CEcadLayerDlg::ControlBottom(int id) const {
  CWnd* control = GetDlgItem(id);
  // A missing control counts as 0, so a height computed from it would be wrong;
  // RecordInitialLayout therefore checks for the grids first.
  if (!control) return 0;
  CRect rc;
  control->GetWindowRect(&rc);
  ScreenToClient(&rc);
  return rc.bottom;
}

void CEcadLayerDlg::RecordInitialLayout() {
  CRect window, client;
  GetWindowRect(&window);
  GetClientRect(&client);
  // The size at creation becomes the smallest allowed size; collapsing and expanding later adjust
  // its height.
  m_minSize = window.Size();
  // The border and caption share, by which OnSize turns the smallest window size into a client
  // size.
  m_frame = CSize(window.Width() - client.Width(), window.Height() - client.Height());
  m_lastSize = client.Size();
  // The height that vanishes on collapsing. Without a physical grid it reaches to the logical
  // toggle: by the template's units, 215 - 62 = 153.
  int physicalBottom = m_physical.GetSafeHwnd() ? ControlBottom(IDC_ECADLAYER_PHYSICALGRID)
                                                : ControlBottom(IDC_ECADLAYER_LOGICALTOGGLE);
  m_nPhysicalHeight = physicalBottom - ControlBottom(IDC_ECADLAYER_PHYSICALTOGGLE);
  CRect summary;
  m_summary.GetWindowRect(&summary);
  m_nSummaryHeight = summary.Height() + 5;
  int logicalBottom = ControlBottom(m_logical.GetSafeHwnd() ? IDC_ECADLAYER_LOGICALGRID : kLogicalPlace);
  // The summary line's height is left out, so a collapsed logical section still has room for that
  // line.
  m_nLogicalHeight = logicalBottom - ControlBottom(IDC_ECADLAYER_LOGICALTOGGLE) - m_nSummaryHeight;
}

void CEcadLayerDlg::SetButtonPicture(int id, UINT bitmap) {
  auto* button = static_cast<CButton*>(GetDlgItem(id));
  // Bitmaps are kept by id and loaded once, so switching between expand and collapse pictures
  // loads nothing new. A failed load leaves null and is tried again next time.
  HBITMAP& picture = m_buttonPictures[bitmap];
  if (!picture) picture = AfxLoadBitmap(bitmap, 16);
  if (!button || !picture) return;
  button->SetBitmap(picture);
  button->Invalidate();
}

void CEcadLayerDlg::SetButtonPictures() {
  SetButtonPicture(IDC_ECADLAYER_MOVEUP, IDB_ECADLAYER_MOVEUP);
  SetButtonPicture(IDC_ECADLAYER_MOVEDOWN, IDB_ECADLAYER_MOVEDOWN);
  SetButtonPicture(IDC_ECADLAYER_VISIBLE, IDB_ECADLAYER_VISIBLE);
  SetButtonPicture(IDC_ECADLAYER_COLOR, IDB_ECADLAYER_COLOR);
  SetButtonPicture(IDC_ECADLAYER_FRONT, IDB_ECADLAYER_FRONT);
  SetButtonPicture(IDC_ECADLAYER_PHYSICALTOGGLE, IDB_ECADLAYER_COLLAPSE);
  SetButtonPicture(IDC_ECADLAYER_LOGICALTOGGLE, IDB_ECADLAYER_COLLAPSE);
}

// All arguments are differences from the control's present place and size. Width and height stop
// at 0.
void CEcadLayerDlg::MoveControl(int id, int dx, int dy, int dw, int dh) {
  CWnd* control = GetDlgItem(id);
  if (!control || (dx == 0 && dy == 0 && dw == 0 && dh == 0)) return;
  CRect rc;
  control->GetWindowRect(&rc);
  ScreenToClient(&rc);
  // The control keeps whether it is shown.
  control->SetWindowPos(nullptr, rc.left + dx, rc.top + dy, std::max(0, rc.Width() + dw), std::max(0, rc.Height() + dh),
                        SWP_NOZORDER | SWP_NOACTIVATE);
}

void CEcadLayerDlg::ShowSideButtons(bool show) {
  for (int id : kSideButtons)
    if (CWnd* button = GetDlgItem(id)) button->ShowWindow(show ? SW_SHOW : SW_HIDE);
}

void CEcadLayerDlg::ResizeBy(int dh) {
  CRect rc;
  GetWindowRect(&rc);
  int height = rc.Height() + dh;
  RECT work{};
  // The window grows no taller than the bottom of the work area. At 700 plus 250 with a bottom of
  // 900 it becomes 900, and clearing m_bIgnoreSize lets OnSize fit the controls to the height
  // really given.
  if (::SystemParametersInfo(SPI_GETWORKAREA, 0, &work, 0) && work.bottom > 0 && height > work.bottom) {
    height = work.bottom;
    m_bIgnoreSize = false;
  }
  SetWindowPos(nullptr, 0, 0, rc.Width(), height, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// Shifts by a fixed height, so it must be called only when the state really changes: collapsing
// twice would move the controls up twice.
void CEcadLayerDlg::CollapsePhysicalSection(bool collapse) {
  int h = collapse ? -m_nPhysicalHeight : m_nPhysicalHeight;
  // Set before ResizeBy, because SetWindowPos calls OnSize before it returns.
  m_bIgnoreSize = true;
  m_minSize.cy += h;
  for (int id : {kLogicalTitle, kLogicalRule, int(IDC_ECADLAYER_LOGICALTOGGLE), int(IDC_ECADLAYER_LOGICALGRID),
                 kLogicalPlace, int(IDC_ECADLAYER_SUMMARYICON), int(IDC_ECADLAYER_SUMMARY), kApply, kClose, kHelp})
    MoveControl(id, 0, h, 0, 0);
  if (m_physical.GetSafeHwnd()) m_physical.ShowWindow(collapse ? SW_HIDE : SW_SHOW);
  SetButtonPicture(IDC_ECADLAYER_PHYSICALTOGGLE, collapse ? IDB_ECADLAYER_EXPAND : IDB_ECADLAYER_COLLAPSE);
  ShowSideButtons(!(collapse && m_bLogicalCollapsed));
  m_bPhysicalCollapsed = collapse;
  ResizeBy(h);
}

void CEcadLayerDlg::CollapseLogicalSection(bool collapse) {
  int h = collapse ? -m_nLogicalHeight : m_nLogicalHeight;
  m_bIgnoreSize = true;
  m_minSize.cy += h;
  // Only the bottom buttons lie below this section, so nothing else has to move.
  for (int id : {kApply, kClose, kHelp}) MoveControl(id, 0, h, 0, 0);
  if (m_logical.GetSafeHwnd()) m_logical.ShowWindow(collapse ? SW_HIDE : SW_SHOW);
  if (CWnd* icon = GetDlgItem(IDC_ECADLAYER_SUMMARYICON)) icon->ShowWindow(collapse ? SW_SHOW : SW_HIDE);
  m_summary.ShowWindow(collapse ? SW_SHOW : SW_HIDE);
  SetButtonPicture(IDC_ECADLAYER_LOGICALTOGGLE, collapse ? IDB_ECADLAYER_EXPAND : IDB_ECADLAYER_COLLAPSE);
  // Reads the grid's own style bit. IsWindowVisible would also say no while the dialog itself is
  // still hidden, as it is during CreateTool.
  bool physicalShown = m_physical.GetSafeHwnd() && (m_physical.GetStyle() & WS_VISIBLE);
  ShowSideButtons(!(collapse && !physicalShown));
  m_bLogicalCollapsed = collapse;
  ResizeBy(h);
}

void CEcadLayerDlg::HidePhysicalSection() {
  if (CWnd* toggle = GetDlgItem(IDC_ECADLAYER_PHYSICALTOGGLE)) {
    toggle->EnableWindow(FALSE);
    toggle->ShowWindow(SW_HIDE);
  }
  for (int id : {kPhysicalTitle, kPhysicalRule, kPhysicalPlace})
    if (CWnd* control = GetDlgItem(id)) control->ShowWindow(SW_HIDE);
  // The test prevents a second shift when the stored state has already collapsed the section.
  if (!m_bPhysicalCollapsed) CollapsePhysicalSection(true);
}

void CEcadLayerDlg::OnTogglePhysicalSection() {
  // Without a physical grid there is nothing to open, so the section stays collapsed.
  if (m_physical.GetSafeHwnd()) CollapsePhysicalSection(!m_bPhysicalCollapsed);
}

void CEcadLayerDlg::OnToggleLogicalSection() { CollapseLogicalSection(!m_bLogicalCollapsed); }

void CEcadLayerDlg::OnGetMinMaxInfo(MINMAXINFO* info) {
  CPanToolDialog::OnGetMinMaxInfo(info);
  // Windows can ask before RecordInitialLayout has run; the base class's limits stand until then.
  if (!info || m_minSize.cx <= 0) return;
  info->ptMinTrackSize = CPoint(m_minSize.cx, m_minSize.cy);
  // With both sections collapsed there is nothing to stretch, so the smallest and largest size are
  // the present one. While m_bIgnoreSize is set the lock is off, or it would block the resize made
  // by the collapse itself.
  if (m_bLogicalCollapsed && m_bPhysicalCollapsed && !m_bIgnoreSize) {
    CRect rc;
    GetWindowRect(&rc);
    info->ptMinTrackSize = info->ptMaxTrackSize = CPoint(rc.Width(), rc.Height());
  }
}

void CEcadLayerDlg::OnSize(UINT type, int cx, int cy) {
  CPanToolDialog::OnSize(type, cx, cy);
  if (m_bIgnoreSize) {
    // The collapse moved everything already: this size is the new start.
    m_bIgnoreSize = false;
    m_lastSize = CSize(cx, cy);
    return;
  }
  // Before the layout is recorded, or when minimized, there is no useful difference to spread.
  if (m_minSize.cx <= 0 || type == SIZE_MINIMIZED) return;
  cx = std::max<int>(cx, m_minSize.cx - m_frame.cx);
  cy = std::max<int>(cy, m_minSize.cy - m_frame.cy);
  int dw = cx - m_lastSize.cx, dh = cy - m_lastSize.cy;
  // Sizes change in steps of 3 pixels.
  int snapW = ((dw % 3) + 3) % 3, snapH = ((dh % 3) + 3) % 3;
  // A change of 7 leaves 1, so the window shrinks by 1 to a change of 6; a change of -4 leaves 2
  // and becomes -6. SetWindowPos calls OnSize again, and that call does the layout, so m_lastSize
  // is not updated here.
  if (snapW || snapH) {
    CRect rc;
    GetWindowRect(&rc);
    SetWindowPos(nullptr, 0, 0, rc.Width() - snapW, rc.Height() - snapH, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    return;
  }
  if (dw == 0 && dh == 0) return;
  bool physical = m_physical.GetSafeHwnd() != nullptr;
  int logicalTop = 0;
  if (m_bLogicalCollapsed) {
    MoveControl(IDC_ECADLAYER_PHYSICALGRID, 0, 0, 0, dh);
    MoveControl(IDC_ECADLAYER_LOGICALGRID, 0, dh, 0, 2 * dh);
    logicalTop = dh;
  } else if (physical) {
    MoveControl(IDC_ECADLAYER_PHYSICALGRID, 0, 0, 0, dh / 3);
    // With both sections open the physical grid takes a third and the logical one the rest: for 30
    // pixels, 10 go to the first, and the second moves down 10 and grows 20. The division is exact
    // because of the steps of 3. A collapsed physical section leaves the logical one in place,
    // taking all 30.
    logicalTop = m_bPhysicalCollapsed ? 0 : dh / 3;
    MoveControl(IDC_ECADLAYER_LOGICALGRID, 0, logicalTop, 0, dh - logicalTop);
  } else {
    MoveControl(IDC_ECADLAYER_LOGICALGRID, 0, 0, 0, dh);
  }
  for (int id : {kLogicalTitle, kLogicalRule, int(IDC_ECADLAYER_LOGICALTOGGLE), int(IDC_ECADLAYER_SUMMARYICON),
                 int(IDC_ECADLAYER_SUMMARY)})
    MoveControl(id, 0, logicalTop, 0, 0);
  for (int id : {kGroup, kCombo, kPhysicalRule, kLogicalRule}) MoveControl(id, 0, 0, dw, 0);
  MoveControl(IDC_ECADLAYER_PHYSICALGRID, 0, 0, dw, 0);
  MoveControl(IDC_ECADLAYER_LOGICALGRID, 0, 0, dw, 0);
  for (int id : {kAdd, kDelete, int(IDC_ECADLAYER_PHYSICALTOGGLE), int(IDC_ECADLAYER_LOGICALTOGGLE)})
    MoveControl(id, dw, 0, 0, 0);
  for (int id : kSideButtons) MoveControl(id, dw, 0, 0, 0);
  // The three bottom buttons share the width: for 30 pixels each grows by 10, and Close moves 10
  // and Help 20, so the gaps between them stay the same.
  MoveControl(kApply, 0, dh, dw / 3, 0);
  MoveControl(kClose, dw / 3, dh, dw / 3, 0);
  MoveControl(kHelp, 2 * dw / 3, dh, dw / 3, 0);
  Invalidate();
  // Recorded last, since the differences above are measured from the old value.
  m_lastSize = CSize(cx, cy);
}

void CEcadLayerDlg::ShowLastAction(UINT icon, const char* key) {
  SetButtonPicture(IDC_ECADLAYER_SUMMARYICON, icon);
  // The line appears only while the logical section is collapsed, as its place is otherwise taken
  // by the logical grid.
  if (m_physical.GetSafeHwnd() && m_bLogicalCollapsed) {
    int caret = m_physical.GetCaretIndex();
    std::string text = (LPCSTR)CTranslationUtils::sTranslate(key, key);
    // Action and the caret row's first cell are joined by a colon; moving up a row named TOP reads
    // "Move Up:TOP".
    text += ":" + std::string((LPCSTR)m_physical.GetText(caret, 0));
    m_summary.SetWindowText(text.c_str());
    if (CWnd* button = GetDlgItem(IDC_ECADLAYER_SUMMARYICON)) button->ShowWindow(SW_SHOW);
    return;
  }
  HideLastAction();
}

void CEcadLayerDlg::HideLastAction() {
  if (CWnd* icon = GetDlgItem(IDC_ECADLAYER_SUMMARYICON)) icon->ShowWindow(SW_HIDE);
  // The edit is emptied but not hidden, because CollapseLogicalSection decides whether it is
  // shown.
  m_summary.SetWindowText("");
}
