// The entity properties window of an ECAD view: tree, attribute text and the
// history of the entities shown.
#include <EntityAccess.h>
#include <EntityDefinition.h>
#include <EntityPropDlg.h>
#include <afxrescode.h>
#include <uilang.h>
#include <viewcore/ecadkeys.h>

#include <cstdio>
#include <mutex>

namespace {

// Registers the template once per process, however many windows are made. The tree is not among
// its items: OnInitDialog creates it in the free area to the left of the text box.
void RegisterTemplate() {
  static std::once_flag once;
  std::call_once(once, [] {
    CDialogTemplateDesc dlg;
    dlg.caption = "Entity Properties";
    dlg.cx = 520;
    dlg.cy = 340;
    dlg.items = {{"Button", "<", IDC_ENTITYPROP_BACK, WS_TABSTOP, 8, 8, 28, 24},
                 {"Button", ">", IDC_ENTITYPROP_FORWARD, WS_TABSTOP, 40, 8, 28, 24},
                 {"Button", "+", IDC_ENTITYPROP_EXPAND, WS_TABSTOP, 72, 8, 28, 24},
                 {"Edit", "", IDC_ENTITYPROP_TEXT, ES_MULTILINE | ES_READONLY | WS_VSCROLL, 232, 40, 280, 292},
                 {"Button", "Close", IDCANCEL, WS_TABSTOP, 412, 8, 100, 24}};
    AfxRegisterDialogTemplate(IDD_ENTITYPROPS, dlg);
  });
}

}  // namespace

BEGIN_MESSAGE_MAP(CEntityPropDlg, CPanToolDialog)
ON_BN_CLICKED(IDC_ENTITYPROP_BACK, &CEntityPropDlg::OnBack)
ON_BN_CLICKED(IDC_ENTITYPROP_FORWARD, &CEntityPropDlg::OnForward)
ON_BN_CLICKED(IDC_ENTITYPROP_EXPAND, &CEntityPropDlg::OnExpand)
ON_NOTIFY(TVN_SELCHANGED, IDC_ENTITYPROP_TREE, &CEntityPropDlg::OnTreeSelChanged)
ON_NOTIFY(NM_DBLCLK, IDC_ENTITYPROP_TREE, &CEntityPropDlg::OnTreeDblClk)
END_MESSAGE_MAP()

CEntityPropDlg::CEntityPropDlg(IPanConvertView* view, CEntityAccess* access, SelectionSource selection)
    : CPanToolDialog(view, IDD_ENTITYPROPS, WM_NYX_ENTITYPROPS_CLOSED),
      m_pAccess(access),
      m_selection(std::move(selection)) {
  RegisterTemplate();
}

CEntityPropDlg::~CEntityPropDlg() = default;

// Posts the close message to the view unless the window was told to be quiet or has no view. This
// override neither deletes the dialog object nor calls the base version.
void CEntityPropDlg::PostNcDestroy() {
  if (!m_bQuiet && m_pPanView) m_pPanView->PostToView(m_nCloseMessage, 2, 0);
}

BOOL CEntityPropDlg::OnInitDialog() {
  CPanToolDialog::OnInitDialog();
  CDialogTranslate::TranslateDlg(this, IDD_ENTITYPROPS);
  // The tree has to exist before the selection is shown, because ShowEntity gives up without a
  // tree window.
  m_tree.Create(WS_CHILD | WS_VISIBLE | WS_BORDER | TVS_HASLINES | TVS_HASBUTTONS | TVS_LINESATROOT | TVS_SHOWSELALWAYS,
                CRect(8, 40, 224, 332), this, IDC_ENTITYPROP_TREE);
  const CVecEntityList selection = Selection();
  if (selection.size() == 1) {
    ShowEntity(selection.front());
    ShowProperties(selection.front());
    // The top of m_back is the entity on display, so the first one shown goes in at once and Back
    // needs at least two entries.
    m_back.push_back(selection.front());
    m_tips.Create(this);
    const struct {
      UINT id;
      const char *key, *fallback;
    } tips[] = {{IDC_ENTITYPROP_BACK, "IDS_ENTITYPROP_BACK", "Back to ..."},
                {IDC_ENTITYPROP_FORWARD, "IDS_ENTITYPROP_FOWARD", "Forward to ..."},
                {IDC_ENTITYPROP_EXPAND, "IDS_ENTITYPROP_EXPAND", "Expand the currently selected entity"}};
    for (const auto& tip : tips) {
      if (CWnd* button = GetDlgItem(tip.id)) m_tips.AddTool(button, CTranslationUtils::sTranslate(tip.key, tip.fallback));
      // All three start disabled: there is no history yet, and the selected root is already the
      // entity on display.
      EnableButton(tip.id, false);
    }
  }
  return TRUE;
}

CString CEntityPropDlg::GetToolTipText(UINT button) const {
  CString text;
  CWnd* item = GetSafeHwnd() ? const_cast<CEntityPropDlg*>(this)->GetDlgItem(button) : nullptr;
  if (item && m_tips.GetSafeHwnd()) m_tips.GetText(text, item);
  return text;
}

// Does nothing before the window exists or after it is gone, so callers need not check for it.
void CEntityPropDlg::EnableButton(UINT id, bool on) {
  if (CWnd* button = GetSafeHwnd() ? GetDlgItem(id) : nullptr) button->EnableWindow(on);
}

// Opens the given item, its following siblings and everything below them. A null item, as a leaf's
// missing child gives, ends the recursion.
void CEntityPropDlg::ExpandAll(HTREEITEM item) {
  for (HTREEITEM child = item; child; child = m_tree.GetNextSiblingItem(child)) {
    m_tree.Expand(child, TVE_EXPAND);
    ExpandAll(m_tree.GetChildItem(child));
  }
}

// Rebuilds the tree with the entity as root, one group per type name below it and the related
// entities in their groups. Group items are left out of m_items, which is how GetItemEntity tells
// them from entities. The history is the caller's business.
bool CEntityPropDlg::ShowEntity(const IVecEntityPtr& entity) {
  if (!entity || !m_pAccess) return false;
  // Emptied before the items are deleted, so a lookup during the deletion finds no entity behind a
  // dying handle.
  m_items.clear();
  if (!m_tree.GetSafeHwnd()) return false;
  m_tree.DeleteAllItems();
  HTREEITEM root = m_tree.InsertItem(GetEcadEntityDisplayName(entity).c_str());
  m_items[root] = entity;
  CVecEntityList related;
  m_pAccess->CollectRelatedEntities(related, entity);
  std::map<std::string, HTREEITEM> groups;
  for (const IVecEntityPtr& other : related) {
    if (!other) continue;
    const std::string type = other->GetTypeName();
    // A type met for the first time gets a null handle here, filled in through the reference.
    // Related types A, B, A thus make two groups, the third entity joining the first.
    HTREEITEM& group = groups[type];
    if (!group) {
      group = m_tree.InsertItem(type.c_str(), root);
      m_tree.Expand(group, TVE_EXPAND);
    }
    m_items[m_tree.InsertItem(GetEcadEntityDisplayName(other).c_str(), group)] = other;
  }
  // Has to follow the filling, as a tree item without children cannot be expanded.
  ExpandAll(root);
  m_tree.SelectItem(root);
  m_tree.EnsureVisible(root);
  m_tree.SetFocus();
  return true;
}

// Builds the whole text before setting it: the type as heading, then one line for each attribute
// that the definition calls displayable and the entity really has, in the definition's order.
bool CEntityPropDlg::ShowProperties(const IVecEntityPtr& entity) {
  if (!entity || !m_pAccess) return false;
  const std::string type = entity->GetTypeName();
  std::string text = "< " + type + " >\r\n\r\n";
  const CEntityDefinition definition = m_pAccess->FindEntityDefinition(type);
  for (int i = 0; i < definition.GetAttributeCount(); ++i) {
    const std::string& name = definition.GetAttributeName(i);
    if (definition.IsAttributeDisplayable(i) && m_pAccess->HasEntityAttribute(entity, name))
      text += name + "  =  " + m_pAccess->GetAttributeText(entity, name) + "\r\n";
  }
  if (type == ECAD_ENTITY_TYPE_NET) {
    const double angle = m_pAccess->GetMinimumAngle(entity);
    // A negative angle means there is none to show. An angle of 45 appears as 45.00000.
    if (angle >= 0) {
      char value[64];
      std::snprintf(value, sizeof value, "%.5lf", angle);
      text += std::string("Minimum Angle  =  ") + value + "\r\n";
    }
  }
  SetDlgItemText(IDC_ENTITYPROP_TEXT, text.c_str());
  return true;
}

CString CEntityPropDlg::GetText() const {
  CString text;
  if (CWnd* item = GetSafeHwnd() ? const_cast<CEntityPropDlg*>(this)->GetDlgItem(IDC_ENTITYPROP_TEXT) : nullptr)
    item->GetWindowText(text);
  return text;
}

// Null for a group, a null item or an unknown handle. The pointer is returned by value, so it
// stays valid when ShowEntity clears m_items.
IVecEntityPtr CEntityPropDlg::GetItemEntity(HTREEITEM item) const {
  auto it = m_items.find(item);
  return it == m_items.end() ? IVecEntityPtr() : it->second;
}

// Anything but a single selected entity leaves the window and its history as they are.
void CEntityPropDlg::ShowSelection() {
  const CVecEntityList selection = Selection();
  if (selection.size() != 1) return;
  ShowEntity(selection.front());
  ShowProperties(selection.front());
  m_back.push_back(selection.front());
}

void CEntityPropDlg::OnTreeSelChanged(NMHDR*, LRESULT* result) {
  if (result) *result = 0;
  HTREEITEM selected = m_tree.GetSelectedItem();
  // Selecting a group keeps the text of the entity shown before.
  if (IVecEntityPtr entity = GetItemEntity(selected)) ShowProperties(entity);
  HTREEITEM parent = selected ? m_tree.GetParentItem(selected) : nullptr;
  // The root has no parent and a group's parent has none, so only items two levels down, the
  // related entities, can be expanded.
  const bool rootOrGroup = !parent || !m_tree.GetParentItem(parent);
  EnableButton(IDC_ENTITYPROP_EXPAND, selected && !rootOrGroup);
}

void CEntityPropDlg::OnTreeDblClk(NMHDR*, LRESULT* result) {
  // A zero result lets the tree carry on with its own double-click handling.
  if (result) *result = 0;
}

// Moves the shown entity to m_forward and shows the one below it. With A, B, C in m_back, C goes
// to m_forward, B is shown and A, B remain.
void CEntityPropDlg::OnBack() {
  if (m_back.size() < 2) return;
  m_forward.push_back(m_back.back());
  EnableButton(IDC_ENTITYPROP_FORWARD, true);
  m_back.pop_back();
  if (m_back.size() == 1) EnableButton(IDC_ENTITYPROP_BACK, false);
  ShowEntity(m_back.back());
  ShowProperties(m_back.back());
}

// The reverse of OnBack: the last entity left by Back is shown and becomes the top of m_back
// again.
void CEntityPropDlg::OnForward() {
  if (m_forward.empty()) return;
  IVecEntityPtr next = m_forward.back();
  ShowEntity(next);
  ShowProperties(next);
  m_back.push_back(next);
  EnableButton(IDC_ENTITYPROP_BACK, true);
  m_forward.pop_back();
  if (m_forward.empty()) EnableButton(IDC_ENTITYPROP_FORWARD, false);
}

// Makes the selected related entity the new root. This starts a new branch of the history, so the
// entities kept for Forward are dropped.
void CEntityPropDlg::OnExpand() {
  IVecEntityPtr entity = GetItemEntity(m_tree.GetSelectedItem());
  if (!entity) return;
  ShowEntity(entity);
  ShowProperties(entity);
  m_back.push_back(entity);
  EnableButton(IDC_ENTITYPROP_BACK, true);
  m_forward.clear();
  EnableButton(IDC_ENTITYPROP_FORWARD, false);
}
