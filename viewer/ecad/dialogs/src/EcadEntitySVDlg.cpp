// The ECAD entity visibility and selectability dialog.
#include <EcadDialogs.h>

#include <EcadLogic.h>
#include <EntitySet.h>
#include <afxrescode.h>
#include <profileutils.h>
#include <stringutils.h>
#include <uilang.h>
#include <viewcore/attribkeys.h>

#include <boost/any.hpp>
#include <mutex>

namespace {

// Lists the entity types of the document with one tick column for visibility and one for
// selectability. CreateTool fills the rows, ticks them from the view's flag arrays and keeps a
// snapshot of the visibility ticks. OnApply reads the ticks back, changes entity visibility only
// if it differs from the snapshot, and hands both arrays to the view. Each row's item data is its
// index in those arrays, so the types must be collected in the same order each time.
constexpr int kList = 6051, kApply = 1000;
// These are list column numbers; column 0 holds the type name.
constexpr int kVisibility = 1, kSelection = 2;
constexpr char kPlacementSection[] = "ECADDIALOGPOSITION", kPlacementKey[] = "ENTITYVISIBILITYDLGPOSITION";

// Runs inside the constructor's base initialiser, so the template is registered before the base
// class gets its id.
UINT EntitySVTemplate() {
  static std::once_flag once;
  std::call_once(once, [] {
    CDialogTemplateDesc d;
    d.caption = "D_ECAD_ENTITY_DLG_CAPTION";
    d.cx = 296;
    d.cy = 236;
    d.items = {{"SysListView32", "", kList, WS_BORDER | LVS_REPORT | LVS_SHOWSELALWAYS, 10, 11, 276, 180},
               {"Button", "D_OK", IDOK, BS_DEFPUSHBUTTON | WS_TABSTOP, 36, 201, 75, 23},
               {"Button", "APPLY", kApply, WS_TABSTOP, 123, 201, 75, 23},
               {"Button", "D_CLOSE", IDCANCEL, WS_TABSTOP, 210, 201, 75, 23}};
    AfxRegisterDialogTemplate(IDD_ECADENTITYSV, d);
  });
  return IDD_ECADENTITYSV;
}

}  // namespace

BEGIN_MESSAGE_MAP(CEcadEntitySVDlg, CPanToolDialog)
ON_COMMAND(1000, &CEcadEntitySVDlg::OnApply)
ON_WM_DESTROY()
END_MESSAGE_MAP()

CEcadEntitySVDlg::CEcadEntitySVDlg(IPanConvertView* view)
    : CPanToolDialog(view, EntitySVTemplate(), WM_NYX_ECADENTITYSV_CLOSED, 2),
      m_pAccess(view ? view->GetEcadLogic() : nullptr) {}

BOOL CEcadEntitySVDlg::CreateTool(CWnd* parent) {
  if (!CPanToolDialog::CreateTool(parent)) return FALSE;
  // Without an ECAD document the window goes at once; its close message
  // has the view delete the dialog.
  if (!m_pPanView || !m_pAccess || !m_list.SubclassDlgItem(kList, this)) {
    DestroyWindow();
    return TRUE;
  }
  CDialogTranslate::TranslateDlg(this, IDD_ECADENTITYSV);
  WINDOWPLACEMENT placement{};
  placement.length = sizeof placement;
  // The current placement is read first so that the structure is filled in; without a stored
  // placement the window stays where it was created.
  if (GetWindowPlacement(&placement) &&
      CProfileUtils::GetProfileWindowPlacement(kPlacementSection, kPlacementKey, &placement))
    SetWindowPlacement(&placement);

  m_list.InsertColumn(0, CStringUtils::GetString(62050, CTranslationUtils::sTranslate("IDS_ECAD_ENTITYVISIBILITY_TITLE", "Entity Types")), LVCFMT_LEFT, 120);
  m_list.InsertColumn(kVisibility, CStringUtils::GetString(63035, CTranslationUtils::sTranslate("IDS_ECAD_VISIBILITY_TITLE", "Visibility")), LVCFMT_LEFT, 80);
  m_list.InsertColumn(kSelection, CStringUtils::GetString(63036, CTranslationUtils::sTranslate("IDS_ECAD_SELECTION_TITLE", "Selection")), LVCFMT_LEFT, 85);
  m_list.SetColumnCheckEnabled(kVisibility);
  m_list.SetColumnCheckEnabled(kSelection);
  FillTypeList();
  // Every row starts ticked, and the view's arrays then change only the rows they cover.
  m_list.SetColumnChecked(kVisibility, CMCCListCtrl::kChecked, FALSE);
  m_list.SetColumnChecked(kSelection, CMCCListCtrl::kChecked, FALSE);
  // A page never set shows every type visible and selectable; entries past
  // the end of a stored array count as ticked.
  auto apply = [&](const std::vector<int>* flags, int column) {
    if (!flags) return;
    for (int row = 0; row < m_list.GetItemCount(); ++row) {
      size_t index = size_t(m_list.GetItemData(row));
      // Only the value 1 means ticked. With flags {1, 0} and three rows, row 0 is ticked, row 1 is
      // cleared and row 2 keeps its tick.
      if (index < flags->size()) m_list.SetSubItemCheck(row, column, (*flags)[index] == 1 ? 1 : 0);
    }
  };
  apply(m_pPanView->GetVisibleTypeFlags(), kVisibility);
  apply(m_pPanView->GetSelectableTypeFlags(), kSelection);
  m_list.AdjustColumnIcons();
  // Taken from the list after the flags are set, so OnApply compares two readings of the same
  // kind.
  m_visibleSnapshot = Ticks(kVisibility);
  return TRUE;
}

void CEcadEntitySVDlg::FillTypeList() {
  std::vector<std::string> types;
  CollectSearchableEntityTypes(m_pAccess, nullptr, types);
  for (const std::string& type : types) {
    int row = m_list.InsertItem(m_list.GetItemCount(), type.c_str());
    // The index travels with the row, so flags are matched by item data and not by the row's place
    // on screen.
    if (row >= 0) m_list.SetItemData(row, DWORD_PTR(row));
  }
}

// The ticks of a column indexed by row data.
std::vector<int> CEcadEntitySVDlg::Ticks(int column) {
  std::vector<int> flags(size_t(m_list.GetItemCount()), 1);
  for (int row = 0; row < m_list.GetItemCount(); ++row) {
    size_t index = size_t(m_list.GetItemData(row));
    if (index < flags.size()) flags[index] = m_list.GetSubItemCheck(row, column) == CMCCListCtrl::kChecked ? 1 : 0;
  }
  return flags;
}

// A visibility change is written for all listed types, not just the altered ones. The selectable
// flags are passed on at every call.
void CEcadEntitySVDlg::OnApply() {
  if (!m_pPanView || !m_pAccess || !m_list.GetSafeHwnd()) return;
  std::vector<int> visible = Ticks(kVisibility);
  if (visible != m_visibleSnapshot) {
    for (int row = 0; row < m_list.GetItemCount(); ++row) {
      // The text of column 0 is used as the entity type, so it must stay the plain type name and
      // not a translated one.
      CPan2DEntitySet entities(std::string((LPCSTR)m_list.GetItemText(row, 0)));
      m_pAccess->SetEntityAttribute(DOLV_ATTRIB_VISIBLE, boost::any(visible[size_t(m_list.GetItemData(row))] == 1),
                                    &entities);
    }
    m_pPanView->SetVisibleTypeFlags(visible);
    // The move empties the local array, so it has to follow the last use of it.
    m_visibleSnapshot = std::move(visible);
  }
  m_pPanView->SetSelectableTypeFlags(Ticks(kSelection));
}

void CEcadEntitySVDlg::OnOK() {
  // Applying comes first because it reads the ticks from the list, which goes with the window.
  OnApply();
  DestroyWindow();
}

void CEcadEntitySVDlg::OnCancel() { DestroyWindow(); }

// OK and Cancel both end in DestroyWindow, so the placement is saved here for either, while the
// window still exists.
void CEcadEntitySVDlg::OnDestroy() {
  WINDOWPLACEMENT placement{};
  placement.length = sizeof placement;
  if (GetWindowPlacement(&placement))
    CProfileUtils::WriteProfileWindowPlacement(kPlacementSection, kPlacementKey, &placement);
  CPanToolDialog::OnDestroy();
}
