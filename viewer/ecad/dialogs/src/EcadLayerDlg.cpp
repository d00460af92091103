// The ECAD layer window's layer-set row, Apply and closing, and the name
// dialog of a new layer set.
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

namespace {

constexpr int kGroup = 7140, kCombo = 6048, kAdd = 1100, kDelete = 1101, kApply = 1001, kClose = 1007, kHelp = 57670;
constexpr int kNameLabel = 1106, kNameEdit = 1102, kNameOk = 1104, kNameCancel = 1105;
constexpr char kPlacementSection[] = "ECADDIALOGPOSITION", kPlacementKey[] = "LAYERDLGPOSITION";

void RegisterTemplates() {
  static std::once_flag once;
  std::call_once(once, [] {
    CDialogTemplateDesc d;
    d.caption = "D_ECADVIEW_LAYER_CAPTION";
    d.cx = 320;
    d.cy = 110;
    d.items = {{"Button", "D_ECADVIEW_LAYER_STATIC", kGroup, BS_GROUPBOX, 9, 3, 268, 39},
               {"ComboBox", "", kCombo, WS_TABSTOP | CBS_DROPDOWNLIST | WS_VSCROLL, 14, 17, 142, 88},
               {"Button", "ADD", kAdd, WS_TABSTOP, 162, 17, 48, 18},
               {"Button", "IDS_MODIFY_DELETE", kDelete, WS_TABSTOP, 219, 17, 48, 18},
               {"Button", "APPLY", kApply, BS_DEFPUSHBUTTON | WS_TABSTOP, 27, 60, 60, 24},
               {"Button", "D_CLOSE", kClose, WS_TABSTOP, 109, 60, 60, 24},
               {"Button", "D_HELP", kHelp, WS_TABSTOP, 192, 60, 60, 24}};
    AfxRegisterDialogTemplate(IDD_ECADLAYER, d);

    CDialogTemplateDesc n;
    n.caption = "D_ADD_LAYERSET_CAPTION";
    n.cx = 282;
    n.cy = 106;
    n.items = {{"Static", "D_ADD_LAYERSET_ADD_LAYERSET_STATIC", kNameLabel, 0, 10, 10, 262, 16},
               {"Edit", "", kNameEdit, WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL, 10, 30, 262, 22},
               {"Button", "D_OK", kNameOk, BS_DEFPUSHBUTTON | WS_TABSTOP, 20, 66, 75, 24},
               {"Button", "D_CANCEL", kNameCancel, WS_TABSTOP, 104, 66, 75, 24},
               {"Button", "D_HELP", kHelp, WS_TABSTOP, 188, 66, 75, 24}};
    AfxRegisterDialogTemplate(IDD_ADDLAYERSET, n);
  });
}

}  // namespace

// ---- name of a new set ----------------------------------------------------------

BEGIN_MESSAGE_MAP(CAddLayersetDlg, CDialog)
ON_BN_CLICKED(1104, &CAddLayersetDlg::OnOkButton)
ON_BN_CLICKED(1105, &CAddLayersetDlg::OnCancelButton)
END_MESSAGE_MAP()

CAddLayersetDlg::CAddLayersetDlg(CWnd* parent) : CDialog((RegisterTemplates(), IDD_ADDLAYERSET), parent) {}

BOOL CAddLayersetDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  CDialogTranslate::TranslateDlg(this, IDD_ADDLAYERSET);
  if (CWnd* edit = GetDlgItem(kNameEdit)) edit->SetFocus();
  return FALSE;
}

void CAddLayersetDlg::DoDataExchange(CDataExchange* dx) {
  CDialog::DoDataExchange(dx);
  DDX_Text(dx, kNameEdit, m_strName);
}

void CAddLayersetDlg::OnOkButton() {
  UpdateData(TRUE);
  EndDialog(IDOK);
}

void CAddLayersetDlg::OnCancelButton() { EndDialog(IDCANCEL); }

// ---- the layer window -------------------------------------------------------------

BEGIN_MESSAGE_MAP(CEcadLayerDlg, CPanToolDialog)
ON_COMMAND(1001, &CEcadLayerDlg::OnApply)
ON_COMMAND(1007, &CEcadLayerDlg::OnCancel)
ON_COMMAND(1100, &CEcadLayerDlg::OnAddLayerset)
ON_COMMAND(1101, &CEcadLayerDlg::OnDeleteLayerset)
ON_CBN_SELCHANGE(6048, &CEcadLayerDlg::OnSelChange)
ON_WM_DESTROY()
END_MESSAGE_MAP()

CEcadLayerDlg::CEcadLayerDlg(CWnd*, IPanConvertView* view)
    : CPanToolDialog(view, (RegisterTemplates(), IDD_ECADLAYER), WM_NYX_ECADLAYERDLG_CLOSED),
      m_pAccess(view ? view->GetEcadLogic() : nullptr),
      m_pSets(view ? view->GetLayersetMngr() : nullptr) {}

CEcadLayerDlg::~CEcadLayerDlg() = default;

std::string CEcadLayerDlg::UserDefinedName() {
  return (LPCSTR)CTranslationUtils::sTranslate("IDS_VIEW_ECAD_LAYER_USERDEFINED", "<<<User Defined>>>");
}

int CEcadLayerDlg::Page() const { return m_pAccess ? m_pAccess->GetPage() : 0; }

BOOL CEcadLayerDlg::CreateTool(CWnd* parent) {
  if (!CPanToolDialog::CreateTool(parent)) return FALSE;
  CDialogTranslate::TranslateDlg(this, IDD_ECADLAYER);
  m_combo.SubclassDlgItem(kCombo, this);
  m_pModel = std::make_unique<CEcadLayerList>(m_pAccess);
  FillLayersetCombo(true);
  LoadSelectedLayerset();
  WINDOWPLACEMENT placement{};
  placement.length = sizeof placement;
  if (GetWindowPlacement(&placement) &&
      CProfileUtils::GetProfileWindowPlacement(kPlacementSection, kPlacementKey, &placement))
    SetWindowPlacement(&placement);
  UpdateDeleteButton();
  return TRUE;
}

std::string CEcadLayerDlg::SelectedText() const {
  int sel = m_combo.GetSafeHwnd() ? m_combo.GetCurSel() : CB_ERR;
  if (sel == CB_ERR) return {};
  CString text;
  m_combo.GetLBText(sel, text);
  return (LPCSTR)text;
}

int CEcadLayerDlg::FindEntry(const std::string& name) const {
  for (int i = 0; i < m_combo.GetCount(); ++i) {
    CString text;
    m_combo.GetLBText(i, text);
    if (name == (LPCSTR)text) return i;
  }
  return CB_ERR;
}

std::vector<PAN_LAYER> CEcadLayerDlg::ModelRecords() const {
  std::vector<PAN_LAYER> records(size_t(std::max(m_pModel ? m_pModel->GetCount() : 0, 0)));
  if (!records.empty()) m_pModel->CopyRecords(records.data());
  return records;
}

void CEcadLayerDlg::FillLayersetCombo(bool withUserDefined) {
  if (!m_pAccess || !m_pSets || !m_combo.GetSafeHwnd()) return;
  int page = Page();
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
    m_combo.SetItemData(userEntry, kDocumentSet);
  }
  // The page's own sets that fit the document's layers, in name order.
  std::vector<std::string> stored;
  m_pSets->GetNames(page, stored, true);
  std::sort(stored.begin(), stored.end());
  std::vector<PAN_LAYER> layers = ModelRecords(), kept(layers.size());
  if (!layers.empty()) m_pAccess->GetLayerState(layers.data(), int(layers.size()), 0);
  for (const std::string& name : stored) {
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
  if (sel == CB_ERR && withUserDefined) {
    sel = FindEntry(userDefined);
    if (sel == CB_ERR) sel = 0;
    m_pSets->SetActiveLayerset(page, userDefined);
  }
  m_combo.SetCurSel(sel);
}

void CEcadLayerDlg::LoadSelectedLayerset() {
  std::string name = SelectedText();
  if (name.empty() || !m_pModel) return;
  std::vector<PAN_LAYER> records = ModelRecords();
  int count = int(records.size());
  int data = int(m_combo.GetItemData(m_combo.GetCurSel()));
  if (data == kDocumentSet) {
    m_bChanged = true;
    if (name == UserDefinedName()) {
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
    m_nFlip = set.GetFlip();
    set.GetRange(m_range[0], m_range[1], m_range[2], m_range[3]);
    if (partial) {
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

void CEcadLayerDlg::SwitchToUserDefined(bool clear) {
  int sel = m_combo.GetCurSel();
  if (sel != CB_ERR && int(m_combo.GetItemData(sel)) == kDocumentSet && SelectedText() != UserDefinedName()) {
    int user = FindEntry(UserDefinedName());
    if (user != CB_ERR) m_combo.SetCurSel(user);
  }
  UpdateDeleteButton();
  if (clear) {
    m_nFlip = 0;
    std::fill(std::begin(m_range), std::end(m_range), 0.0);
  }
}

void CEcadLayerDlg::UpdateDeleteButton() {
  CWnd* button = GetDlgItem(kDelete);
  int sel = m_combo.GetSafeHwnd() ? m_combo.GetCurSel() : CB_ERR;
  if (!button || sel == CB_ERR) return;
  button->EnableWindow(int(m_combo.GetItemData(sel)) == kStoredSet && SelectedText() != UserDefinedName());
}

void CEcadLayerDlg::OnApply() {
  if (!m_pPanView) return;
  if (m_bChanged) {
    std::vector<PAN_LAYER> records = ModelRecords();
    if (!records.empty()) m_pPanView->SetLayerStates(records.data(), int(records.size()), -1);
    if (m_pSets) {
      int page = Page();
      std::string name = SelectedText();
      m_pSets->SetActiveLayerset(page, name);
      if (m_bStoreByName || name == UserDefinedName()) {
        m_pSets->SetLayerset(page, int(records.size()), name, records.data());
      } else {
        m_pSets->RemoveLayerset(page, UserDefinedName());
        int user = FindEntry(UserDefinedName());
        if (user != CB_ERR) m_combo.SetItemData(user, kDocumentSet);
      }
    }
    m_bChanged = false;
  }
  m_pPanView->RefreshLayerSetCombo(1);
}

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
    std::vector<PAN_LAYER> records = ModelRecords();
    m_pSets->AddLayerset(Page(), int(records.size()), name, records.data());
    int item = m_combo.InsertString(m_combo.GetCount(), name.c_str());
    m_combo.SetItemData(item, kStoredSet);
    m_combo.SetCurSel(item);
    UpdateDeleteButton();
    if (m_pPanView) m_pPanView->RefreshLayerSetCombo(1);
    return;
  }
}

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
  LoadSelectedLayerset();
  UpdateDeleteButton();
}

void CEcadLayerDlg::OnSelChange() { OnLayersetSelChange(); }

void CEcadLayerDlg::OnDestroy() {
  WINDOWPLACEMENT placement{};
  placement.length = sizeof placement;
  if (GetWindowPlacement(&placement))
    CProfileUtils::WriteProfileWindowPlacement(kPlacementSection, kPlacementKey, &placement);
  CPanToolDialog::OnDestroy();
}
