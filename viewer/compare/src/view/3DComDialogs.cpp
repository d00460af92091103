// The 3D compare dialogs: the compare sets (two lists of model-tree nodes,
// one per model, picked from the two side trees) and the node compare (the
// attribute and placement differences of the selected node).
#include <3DComDialogs.h>
#include <DOLVControl.h>
#include <EntityAccess.h>
#include <MeasureFormat3D.h>
#include <ModelTreeInfo.h>
#include <afxrescode.h>
#include <afxlistkeys.h>
#include <uilang.h>
#include <3DLogic.h>
#include <solidlib/pantreeinfo.h>
#include <viewcore/entitytypes.h>
#include <viewcore/pancompare.h>

#include <algorithm>
#include <cmath>
#include <mutex>

// The array is declared without a bound, so sizeof cannot give its length and the second symbol
// supplies it.
extern const unsigned char nyxcompareview_png_comsetmarkers[];
extern const size_t nyxcompareview_png_comsetmarkers_size;

namespace {

// Help on a dialog: the program's help for the dialog's template, as the
// framework numbers dialog help contexts.
void ShowDialogHelp(UINT templateId) {
  constexpr DWORD kDialogHelpBase = 0x20000;
  constexpr UINT kHelpContext = 0x0001;
  // Without an application object the request is dropped.
  if (CWinApp* app = AfxGetApp()) app->WinHelp(kDialogHelpBase + templateId, kHelpContext);
}

// Each dialog constructor calls this, and the once flag makes the first call register both
// templates and the marker images for the whole program.
void RegisterTemplates() {
  static std::once_flag once;
  std::call_once(once, [] {
    // The set markers: the active set's, then the other set's.
    AfxRegisterBitmap(IDB_3DCOMSETS_ACTIVE, nyxcompareview_png_comsetmarkers, nyxcompareview_png_comsetmarkers_size, 0,
                      16);
    AfxRegisterBitmap(IDB_3DCOMSETS_INACTIVE, nyxcompareview_png_comsetmarkers, nyxcompareview_png_comsetmarkers_size,
                      16, 16);
    // Captions and labels are translation keys; TranslateDlg works on the dialog when it opens.
    // The two trees are not among the items: OnInitDialog creates them inside the first group box,
    // so the two sets of coordinates have to be changed together.
    CDialogTemplateDesc sets;
    sets.caption = "D_3DCOMVIEW_COMPARESETS_CAPTION";
    sets.cx = 560;
    sets.cy = 420;
    sets.items = {
        {"Button", "", IDC_3DCOMSETS_GROUP, BS_GROUPBOX, 8, 8, 544, 220},
        {"Button", "D_3DCOMVIEW_COMPARESETS_COMPARESETS_STATICFIRSTSET", IDC_3DCOMSETS_GROUP1, BS_GROUPBOX, 8, 236, 268,
         140},
        {"Button", "", IDC_3DCOMSETS_ACTIVATE1, BS_PUSHBUTTON | BS_BITMAP | WS_TABSTOP, 16, 256, 28, 24},
        {"Button", "CLEAR", IDC_3DCOMSETS_CLEAR1, BS_PUSHBUTTON | WS_TABSTOP, 16, 288, 60, 24},
        {"ListBox", "", IDC_3DCOMSETS_LIST1,
         LBS_EXTENDEDSEL | LBS_WANTKEYBOARDINPUT | LBS_NOTIFY | WS_VSCROLL | WS_HSCROLL | WS_TABSTOP, 84, 256, 184,
         112},
        {"Button", "D_3DCOMVIEW_COMPARESETS_3DCLEARANCE_STATICSECONDSET", IDC_3DCOMSETS_GROUP2, BS_GROUPBOX, 284, 236,
         268, 140},
        {"Button", "", IDC_3DCOMSETS_ACTIVATE2, BS_PUSHBUTTON | BS_BITMAP | WS_TABSTOP, 292, 256, 28, 24},
        {"Button", "CLEAR", IDC_3DCOMSETS_CLEAR2, BS_PUSHBUTTON | WS_TABSTOP, 292, 288, 60, 24},
        {"ListBox", "", IDC_3DCOMSETS_LIST2,
         LBS_EXTENDEDSEL | LBS_WANTKEYBOARDINPUT | LBS_NOTIFY | WS_VSCROLL | WS_HSCROLL | WS_TABSTOP, 360, 256, 184,
         112},
        {"Button", "D_OK", IDOK, BS_DEFPUSHBUTTON | WS_TABSTOP, 300, 388, 80, 24},
        {"Button", "D_CANCEL", IDCANCEL, BS_PUSHBUTTON | WS_TABSTOP, 386, 388, 80, 24},
        {"Button", "D_HELP", ID_HELP, BS_PUSHBUTTON | WS_TABSTOP, 472, 388, 80, 24}};
    AfxRegisterDialogTemplate(IDD_3DCOMSETS, sets);

    CDialogTemplateDesc node;
    node.caption = "D_3DCOMVIEW_NODECOMPARE_CAPTION";
    node.cx = 440;
    node.cy = 460;
    // The two radio buttons form one group, begun by WS_GROUP on the first. Their IDs must stay
    // next to each other, because CheckRadioButton is given them as a range and clears each button
    // in it but one.
    node.items = {
        {"Button", "D_3DCOMVIEW_NODECOMPARE_NODECOMPARE_GENERAL_ATTRIBS", IDC_NODECOMPARE_ATTRIBS,
         BS_AUTORADIOBUTTON | WS_GROUP | WS_TABSTOP, 8, 8, 200, 20},
        {"Button", "TRANSFORMATION", IDC_NODECOMPARE_TRANSFORM, BS_AUTORADIOBUTTON, 216, 8, 200, 20},
        {"Static", "D_3DCOMVIEW_NODECOMPARE_STATIC01", IDC_NODECOMPARE_STATIC_CHANGED, 0, 8, 36, 424, 16},
        {"SysListView32", "", IDC_NODECOMPARE_CHANGED, LVS_REPORT | WS_BORDER, 8, 54, 424, 110},
        {"Static", "D_3DCOMVIEW_NODECOMPARE_STATIC", IDC_NODECOMPARE_STATIC_ADDED, 0, 8, 172, 424, 16},
        {"SysListView32", "", IDC_NODECOMPARE_ADDED, LVS_REPORT | WS_BORDER, 8, 190, 424, 100},
        {"Static", "D_3DCOMVIEW_NODECOMPARE_STATIC00", IDC_NODECOMPARE_STATIC_REMOVED, 0, 8, 298, 424, 16},
        {"SysListView32", "", IDC_NODECOMPARE_REMOVED, LVS_REPORT | WS_BORDER, 8, 316, 424, 100},
        {"Button", "D_CLOSE", IDOK, BS_DEFPUSHBUTTON | WS_TABSTOP, 266, 428, 80, 24},
        {"Button", "D_HELP", ID_HELP, BS_PUSHBUTTON | WS_TABSTOP, 352, 428, 80, 24}};
    AfxRegisterDialogTemplate(IDD_3DNODECOMPARE, node);
  });
}

// Null counts as no page, so callers can pass the result of a lookup unchecked.
bool IsPage(const CPanTreeInfo* node) { return node && node->GetType() == DOLV3D_ENTITY_TYPE_PAGE; }

// Items made without item data, such as the file name at the root, give null.
CPanTreeInfo* NodeOf(const CTreeCtrl& tree, HTREEITEM item) {
  return item ? reinterpret_cast<CPanTreeInfo*>(tree.GetItemData(item)) : nullptr;
}

// The index must be that of an existing row. For any other the list box answers -1, which would
// pass a null check as a pointer.
CPanTreeInfo* NodeOf(const CListBox& list, int index) {
  return static_cast<CPanTreeInfo*>(list.GetItemDataPtr(index));
}

}  // namespace

// ---- Compare sets ------------------------------------------------------------------

BEGIN_MESSAGE_MAP(C3DComSetsDlg, CDialog)
ON_BN_CLICKED(IDC_3DCOMSETS_ACTIVATE1, &C3DComSetsDlg::OnActivate1)
ON_BN_CLICKED(IDC_3DCOMSETS_ACTIVATE2, &C3DComSetsDlg::OnActivate2)
ON_BN_CLICKED(IDC_3DCOMSETS_CLEAR1, &C3DComSetsDlg::OnClear1)
ON_BN_CLICKED(IDC_3DCOMSETS_CLEAR2, &C3DComSetsDlg::OnClear2)
ON_NOTIFY(TVN_SELCHANGED, IDC_3DCOMSETS_TREE1, &C3DComSetsDlg::OnTree1Changed)
ON_NOTIFY(TVN_SELCHANGED, IDC_3DCOMSETS_TREE2, &C3DComSetsDlg::OnTree2Changed)
ON_WM_VKEYTOITEM()
ON_BN_CLICKED(ID_HELP, &C3DComSetsDlg::OnHelp)
END_MESSAGE_MAP()

void C3DComSetsDlg::OnHelp() { ShowDialogHelp(IDD_3DCOMSETS); }

// The base class only stores the template ID here. The template itself is looked up when the
// dialog is opened, so registering it in the body is early enough.
C3DComSetsDlg::C3DComSetsDlg(CWnd* parent, IPanCompareView* owner) : CDialog(IDD_3DCOMSETS, parent), m_pOwner(owner) {
  RegisterTemplates();
}

// A button does not take over a bitmap set on it, so the dialog deletes the two it loaded.
C3DComSetsDlg::~C3DComSetsDlg() {
  if (m_hActive) DeleteObject(m_hActive);
  if (m_hInactive) DeleteObject(m_hInactive);
}

BOOL C3DComSetsDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  CDialogTranslate::TranslateDlg(this, IDD_3DCOMSETS);
  // TVS_SHOWSELALWAYS keeps the picked node marked while the focus is in a list or on a button.
  const DWORD treeStyle = WS_CHILD | WS_VISIBLE | WS_BORDER | TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT |
                          TVS_SHOWSELALWAYS;
  m_tree1.Create(treeStyle, CRect(16, 24, 276, 220), this, IDC_3DCOMSETS_TREE1);
  m_tree2.Create(treeStyle, CRect(284, 24, 544, 220), this, IDC_3DCOMSETS_TREE2);
  // The lists are hooked up before anything below counts or measures their rows.
  m_list1.SubclassDlgItem(IDC_3DCOMSETS_LIST1, this);
  m_list2.SubclassDlgItem(IDC_3DCOMSETS_LIST2, this);
  // The bitmaps must be loaded before SetActiveSet. It puts an image on a button only when the
  // image ID changes, so a bitmap loaded later would not get there.
  if (!m_hActive) m_hActive = AfxLoadBitmap(IDB_3DCOMSETS_ACTIVE);
  if (!m_hInactive) m_hInactive = AfxLoadBitmap(IDB_3DCOMSETS_INACTIVE);
  SetActiveSet(true);
  FillTrees();
  UpdateOkButton();
  return TRUE;
}

// Each tree gets the model's file name as root, the page below it and the named nodes below that.
// If the first model has no page at index 0, the second tree is not filled either.
void C3DComSetsDlg::FillTrees() {
  IPan3DComCtl* compare = m_pOwner ? m_pOwner->Get3DCompareInterface() : nullptr;
  if (!compare) return;
  m_pNamer = std::make_unique<C3DNodeNamer>(m_pOwner->Get3DControl());
  CPanTreeInfo* first = compare->GetFirstTreeInfo();
  CPanTreeInfo* page = first ? first->GetAt(0) : nullptr;
  if (!IsPage(page)) return;
  m_tree1.DeleteAllItems();
  HTREEITEM root = m_tree1.InsertItem(compare->GetModelFileName(true).c_str());
  // Selecting the root sends a change notification, but the root has no node behind it, so nothing
  // gets into a set.
  m_tree1.SelectItem(root);
  HTREEITEM pageItem = m_tree1.InsertItem(m_pNamer->GetNodeName(*page).c_str(), root);
  // Items hold plain pointers into the compare's tree, which therefore has to live as long as this
  // dialog uses them.
  m_tree1.SetItemData(pageItem, reinterpret_cast<DWORD_PTR>(page));
  AddChildren(m_tree1, page, pageItem);
  ExpandTree(m_tree1, root);

  m_tree2.DeleteAllItems();
  CPanTreeInfo* second = compare->GetSecondTreeInfo();
  page = second ? second->GetAt(0) : nullptr;
  if (!IsPage(page)) return;
  // The second tree is named afresh.
  m_pNamer = std::make_unique<C3DNodeNamer>(m_pOwner->Get3DControl());
  root = m_tree2.InsertItem(compare->GetModelFileName(false).c_str());
  m_tree2.SelectItem(root);
  PAN_CtlFileInfo info{};
  compare->GetSecondFileInfo(info);
  CString format;
  // The fixed text stands in when the string resource cannot be loaded.
  if (!format.LoadString(57)) format = "Page %d";
  CString text;
  // The page number comes from the second file's record and is at least 1, so a record with page 0
  // is shown as page 1.
  text.Format(format, std::max<int>(1, info.Insert.nPage));
  pageItem = m_tree2.InsertItem(text, root);
  m_tree2.SetItemData(pageItem, reinterpret_cast<DWORD_PTR>(page));
  AddChildren(m_tree2, page, pageItem);
  ExpandTree(m_tree2, root);
}

// A child without a name gets no item, and its own children move up to the nearest named ancestor:
// a bolt in a nameless group under an assembly is shown directly under the assembly.
void C3DComSetsDlg::AddChildren(C3DComTreeCtrl& tree, CPanTreeInfo* node, HTREEITEM parent) {
  for (int i = 0; i < node->GetSize(); ++i) {
    CPanTreeInfo* child = node->GetAt(i);
    if (!child) continue;
    std::string text = m_pNamer ? m_pNamer->GetNodeName(*child) : child->GetName();
    if (text.empty()) {
      AddChildren(tree, child, parent);
      continue;
    }
    HTREEITEM item = tree.InsertItem(text.c_str(), parent);
    tree.SetItemData(item, reinterpret_cast<DWORD_PTR>(child));
    AddChildren(tree, child, item);
  }
}

void C3DComSetsDlg::ExpandTree(C3DComTreeCtrl& tree, HTREEITEM item) {
  CPanTreeInfo* node = NodeOf(tree, item);
  // Parts stay closed, so the tree opens down to the parts and hides what is inside them. The root
  // has no node and passes this test.
  if (node && node->GetType() == DOLV3D_ENTITY_TYPE_PART) return;
  if (tree.ItemHasChildren(item)) {
    tree.Expand(item, TVE_EXPAND);
    for (HTREEITEM child = tree.GetChildItem(item); child; child = tree.GetNextSiblingItem(child))
      ExpandTree(tree, child);
  }
  // Expanding can scroll the tree, so the selected item, the root when the trees are filled, is
  // brought back into view.
  tree.EnsureVisible(tree.GetSelectedItem());
}

// Marks one set as the target of tree picks. It also works before the dialog has a window: the
// flag is set and the buttons are left out.
void C3DComSetsDlg::SetActiveSet(bool first) {
  m_bFirstActive = first;
  const UINT ids[2] = {IDC_3DCOMSETS_ACTIVATE1, IDC_3DCOMSETS_ACTIVATE2};
  for (int i = 0; i < 2; ++i) {
    // With first false, button 0 gives true == false and is inactive, while button 1 gives false
    // == false and is active.
    const bool active = (i == 0) == first;
    const UINT image = active ? IDB_3DCOMSETS_ACTIVE : IDB_3DCOMSETS_INACTIVE;
    auto* button = static_cast<CButton*>(GetSafeHwnd() ? GetDlgItem(ids[i]) : nullptr);
    if (m_nImage[i] != image) {
      m_nImage[i] = image;
      if (button) button->SetBitmap(active ? m_hActive : m_hInactive);
    }
    // A push button springs back after a click, so the pressed look is set on each call, even when
    // the image stays the same.
    if (button) button->SetState(active);
  }
}

void C3DComSetsDlg::OnTree1Changed(NMHDR*, LRESULT* result) {
  OnTreeChanged(true);
  if (result) *result = 0;
}

void C3DComSetsDlg::OnTree2Changed(NMHDR*, LRESULT* result) {
  OnTreeChanged(false);
  if (result) *result = 0;
}

void C3DComSetsDlg::OnTreeChanged(bool first) {
  // The flag is off while ResetTreeSelection moves the selection itself.
  if (!m_bReacting) return;
  C3DComTreeCtrl& tree = GetTree(first);
  HTREEITEM item = tree.GetSelectedItem();
  CPanTreeInfo* node = NodeOf(tree, item);
  // The root stands for the file, not for a node, and cannot be added.
  if (!node) return;
  IPan3DComCtl* compare = m_pOwner ? m_pOwner->Get3DCompareInterface() : nullptr;
  std::string file = compare ? compare->GetModelFileName(first) : std::string();
  // The node goes into the active set, whichever tree it was picked in. The file name in the text,
  // as in "Bolt (a.prt)", tells which model it belongs to.
  AddToActiveSet(node, std::string(tree.GetItemText(item)) + " (" + file + ")");
}

// Keeps a set free of overlaps. A node is refused if it or a node above it is listed, and adding a
// node removes listed ones below it: with a bolt in the list, adding its assembly drops the bolt,
// and picking the bolt afterwards changes nothing.
void C3DComSetsDlg::AddToActiveSet(CPanTreeInfo* node, const std::string& text) {
  CListBox& list = GetList(m_bFirstActive);
  for (int i = 0; i < list.GetCount(); ++i) {
    CPanTreeInfo* listed = NodeOf(list, i);
    if (!listed) continue;
    // A page is recognized by its pointer, other nodes by their ID or by being found under a
    // listed node.
    if (IsPage(node)) {
      if (listed == node) return;
    } else if (listed->GetID() == node->GetID() || listed->FindNode(node->GetID())) {
      return;
    }
  }
  // The IDs are gathered first and removed after the loop, because deleting a row shifts the ones
  // behind it.
  std::vector<uint32_t> below;
  for (int i = 0; i < list.GetCount(); ++i) {
    CPanTreeInfo* listed = NodeOf(list, i);
    if (listed && !IsPage(listed) && listed != node && node->FindNode(listed->GetID())) below.push_back(listed->GetID());
  }
  if (!below.empty()) RemoveItems(list, below);
  int at = list.AddString(text.c_str());
  list.SetItemDataPtr(at, node);
  UpdateOkButton();
}

void C3DComSetsDlg::RemoveItems(CListBox& list, const std::vector<uint32_t>& ids) {
  // Going backwards keeps the rows still to be checked in place: deleting row 2 moves row 3 to 2,
  // and row 3 has been checked already.
  for (int i = list.GetCount() - 1; i >= 0; --i) {
    CPanTreeInfo* node = NodeOf(list, i);
    if (node && std::find(ids.begin(), ids.end(), node->GetID()) != ids.end()) list.DeleteString(UINT(i));
  }
  UpdateOkButton();
}

// Delete removes the selected rows. This handler is reached only because the lists have
// LBS_WANTKEYBOARDINPUT.
int C3DComSetsDlg::OnVKeyToItem(UINT key, CListBox* list, UINT) {
  if (key == VK_DELETE && list) {
    std::vector<uint32_t> ids;
    int count = list->GetSelCount();
    if (count > 0) {
      std::vector<int> selected(static_cast<size_t>(count), 0);
      // The count is taken again from the call, so only entries that were really filled in are
      // read.
      count = list->GetSelItems(count, selected.data());
      for (int i = 0; i < count; ++i)
        if (CPanTreeInfo* node = NodeOf(*list, selected[size_t(i)])) ids.push_back(node->GetID());
    }
    RemoveItems(*list, ids);
    // A tree reports only changes of selection. Moving it back to the root lets the user add the
    // removed node again by clicking it once more.
    ResetTreeSelection();
  }
  // -1 leaves the key to the list box's default action, so arrows and paging go on working.
  return -1;
}

void C3DComSetsDlg::ClearSet(bool first) {
  CListBox& list = GetList(first);
  list.ResetContent();
  list.SetHorizontalExtent(0);
  ResetTreeSelection();
  // An emptied set leaves nothing to restrict the compare to: OK is asked
  // again, so it cannot silently compare the whole models.
  UpdateOkButton();
}

// Both trees go back to their roots with the reaction switched off, so the move adds nothing to a
// set.
void C3DComSetsDlg::ResetTreeSelection() {
  m_bReacting = false;
  m_tree1.SelectItem(m_tree1.GetRootItem());
  m_tree2.SelectItem(m_tree2.GetRootItem());
  m_bReacting = true;
}

// OK needs at least one row in each set. The scroll widths are refreshed here too, so code that
// changes a list should end with this call.
void C3DComSetsDlg::UpdateOkButton() {
  if (!GetSafeHwnd()) return;
  if (CWnd* ok = GetDlgItem(IDOK)) ok->EnableWindow(m_list1.GetCount() > 0 && m_list2.GetCount() > 0);
  UpdateListExtent(m_list1);
  UpdateListExtent(m_list2);
}

// A list box does not work out its own horizontal scroll range, so the widest text is measured
// after each change.
void C3DComSetsDlg::UpdateListExtent(CListBox& list) {
  if (!list.GetSafeHwnd()) return;
  if (list.GetCount() == 0) {
    list.SetHorizontalExtent(0);
    return;
  }
  CClientDC dc(&list);
  CFont* font = list.GetFont();
  // A fresh device context has the system font. The list's font is selected for the measuring and
  // put back only after the metrics are read, since the margin depends on it as well.
  CFont* old = font ? dc.SelectObject(font) : nullptr;
  int widest = 0;
  for (int i = 0; i < list.GetCount(); ++i) {
    CString text;
    list.GetText(i, text);
    widest = std::max(widest, int(dc.GetTextExtent(text).cx));
  }
  TEXTMETRICA tm{};
  dc.GetTextMetrics(&tm);
  if (old) dc.SelectObject(old);
  // One average character is added as a margin: a widest text of 200 and an average of 7 give 207.
  list.SetHorizontalExtent(widest + tm.tmAveCharWidth);
}

std::vector<uint32_t> C3DComSetsDlg::SetIds(bool first) {
  std::vector<uint32_t> ids;
  CListBox& list = GetList(first);
  for (int i = 0; i < list.GetCount(); ++i) {
    CPanTreeInfo* node = NodeOf(list, i);
    if (!node) continue;
    // A page is replaced by its direct children, as the page's own ID is not passed on: a page
    // with children 4 and 9 yields 4 and 9. A page without children adds nothing.
    if (IsPage(node)) {
      for (int c = 0; c < node->GetSize(); ++c)
        if (node->GetAt(c)) ids.push_back(node->GetAt(c)->GetID());
    } else {
      ids.push_back(node->GetID());
    }
  }
  return ids;
}

void C3DComSetsDlg::OnOK() {
  // The sets are read from the lists before the dialog is ended. The owner receives pointers to
  // these local vectors, so it has to copy what it wants to keep beyond the call.
  std::vector<uint32_t> set1 = SetIds(true), set2 = SetIds(false);
  CDialog::OnOK();
  if (m_pOwner) m_pOwner->SetCompareNodeSets(0, &set1, &set2);
}

// ---- Node compare -------------------------------------------------------------------

BEGIN_MESSAGE_MAP(C3DNodeComDlg, CDialog)
ON_BN_CLICKED(IDC_NODECOMPARE_ATTRIBS, &C3DNodeComDlg::OnModeAttributes)
ON_BN_CLICKED(IDC_NODECOMPARE_TRANSFORM, &C3DNodeComDlg::OnModeTransform)
ON_BN_CLICKED(ID_HELP, &C3DNodeComDlg::OnHelp)
END_MESSAGE_MAP()

void C3DNodeComDlg::OnHelp() { ShowDialogHelp(kNodeCompareHelpContext); }

// The templates are registered here too, so this dialog can be opened without the compare sets
// dialog ever having been made.
C3DNodeComDlg::C3DNodeComDlg(CWnd* parent, IPanCompareView* owner)
    : CDialog(IDD_3DNODECOMPARE, parent), m_pOwner(owner) {
  RegisterTemplates();
}

BOOL C3DNodeComDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  CDialogTranslate::TranslateDlg(this, IDD_3DNODECOMPARE);
  m_changed.SubclassDlgItem(IDC_NODECOMPARE_CHANGED, this);
  m_added.SubclassDlgItem(IDC_NODECOMPARE_ADDED, this);
  m_removed.SubclassDlgItem(IDC_NODECOMPARE_REMOVED, this);
  for (CListCtrl* list : {&m_changed, &m_added, &m_removed}) {
    list->SetExtendedStyle(LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES);
    CRect r;
    list->GetClientRect(&r);
    const bool top = list == &m_changed;
    // The changed list shows a name and two values, the others a name and one value: a client
    // width of 420 gives three columns of 140 or two of 210.
    const int width = r.Width() / (top ? 3 : 2);
    list->InsertColumn(0, CTranslationUtils::sTranslate("IDS_STRNAME", "Name"), LVCFMT_LEFT, width);
    if (top) {
      list->InsertColumn(1, CTranslationUtils::sTranslate("VALUE1", "Value 1"), LVCFMT_LEFT, width);
      list->InsertColumn(2, CTranslationUtils::sTranslate("VALUE2", "Value 2"), LVCFMT_LEFT, width);
    } else {
      list->InsertColumn(1, CTranslationUtils::sTranslate("IDS_VALUE", "Value"), LVCFMT_LEFT, width);
    }
  }
  // The columns must exist by now, because the values are written into columns 1 and 2.
  Refresh();
  return TRUE;
}

// The order counts: the selection decides the view mode, and the controls and the lists depend on
// that mode.
void C3DNodeComDlg::Refresh() {
  UpdateFromSelection();
  UpdateControls();
  FillLists();
}

// Loads the compare record of the first selected entity and picks the mode to open with. With no
// compare or an empty selection, the record and the mode stay as they were.
void C3DNodeComDlg::UpdateFromSelection() {
  IPan3DComCtl* compare = m_pOwner ? m_pOwner->Get3DCompareInterface() : nullptr;
  if (!compare) return;
  auto selected = m_pOwner->GetSelectedEntities(1);
  if (selected.empty()) return;
  uint32_t node = 0;
  if (compare->FindNodeByMatch(selected.front().first, node)) {
    // The record is read into a local first, so a failed lookup cannot leave a half-filled one in
    // the member.
    C3DNodeCompareRecord record;
    if (compare->GetNodeEntry(node, record)) m_record = record;
  }
  // The record stores equality, so 0 means a difference that is worth showing.
  const bool attributes = m_record.bAttributesEqual == 0, placement = m_record.bLocalPlacementEqual == 0;
  if (!GetSafeHwnd()) {
    // Placement mode is chosen only if the placement differs and the attributes do not. If nothing
    // differs, the attribute mode is kept and both buttons are disabled below.
    m_nViewMode = attributes || !placement ? 0 : 1;
    return;
  }
  if (CWnd* w = GetDlgItem(IDC_NODECOMPARE_ATTRIBS)) w->EnableWindow(attributes);
  if (CWnd* w = GetDlgItem(IDC_NODECOMPARE_TRANSFORM)) w->EnableWindow(placement);
  m_nViewMode = attributes || !placement ? 0 : 1;
  CheckRadioButton(IDC_NODECOMPARE_ATTRIBS, IDC_NODECOMPARE_TRANSFORM,
                   m_nViewMode == 0 ? IDC_NODECOMPARE_ATTRIBS : IDC_NODECOMPARE_TRANSFORM);
}

void C3DNodeComDlg::UpdateControls() {
  if (!GetSafeHwnd()) return;
  m_changed.EnableWindow(TRUE);
  // Placement has only changed values, so the added and removed lists are of use in attribute mode
  // alone.
  m_added.EnableWindow(m_nViewMode == 0);
  m_removed.EnableWindow(m_nViewMode == 0);
}

// Each step may come up empty: no owner, control, entity access, entity or attribute. The cell
// then shows an empty text.
std::string C3DNodeComDlg::AttributeText(uint32_t node, const std::string& name) {
  CDOLVControl* control = m_pOwner ? m_pOwner->Get3DControl() : nullptr;
  CEntityAccess* access = control ? control->GetEntityAccess() : nullptr;
  IVecEntityPtr entity = access ? access->GetEntityById(PAN_EntityRef(node, nullptr)) : IVecEntityPtr();
  boost::any value;
  if (!entity || !entity->GetAttribute(name, value)) return {};
  return Format3DAttributeValue(name, value);
}

void C3DNodeComDlg::FillLists() {
  IPan3DComCtl* compare = m_pOwner ? m_pOwner->Get3DCompareInterface() : nullptr;
  if (!compare) return;
  auto selected = m_pOwner->GetSelectedEntities(0);
  if (selected.empty()) return;
  uint32_t node = 0, first = 0, second = 0;
  // The selected node is traced to its partners in the two models. This is settled before the
  // lists are emptied, so a selection without a match leaves the former rows standing.
  if (!compare->FindNodeByMatch(selected.front().first, node) || !compare->GetMatchedNode1(node, first) ||
      !compare->GetMatchedNode2(node, second))
    return;
  m_changed.DeleteAllItems();
  m_added.DeleteAllItems();
  m_removed.DeleteAllItems();
  if (m_nViewMode == 1) {
    CWinApp* app = AfxGetApp();
    const int digits = app ? int(app->GetProfileInt("Options", "DECIMALDIGITS", 6)) : 6;
    // Splits a placement into its parts. With row vectors the move is in row 3, and the length of
    // each of the first three rows is the scale along that axis: a row 0, 2, 0 gives 2. The angles
    // come back in radians and are turned into degrees.
    auto parts = [](const CPanTransform& t, CPanPoint& move, CPanPoint& scale, CPanPoint& turn) {
      move = CPanPoint(t.m[3][0], t.m[3][1], t.m[3][2]);
      scale = CPanPoint(std::hypot(t.m[0][0], t.m[0][1], t.m[0][2]), std::hypot(t.m[1][0], t.m[1][1], t.m[1][2]),
                        std::hypot(t.m[2][0], t.m[2][1], t.m[2][2]));
      CPanPoint e = ToEulerAnglesXYZ(t);
      const double deg = 57.29577951308232;
      // + 0.0 turns a negative zero into a plain one.
      turn = CPanPoint(e.x * deg + 0.0, e.y * deg + 0.0, e.z * deg + 0.0);
    };
    CPanPoint m1, s1, r1, m2, s2, r2;
    parts(m_record.firstLocal, m1, s1, r1);
    parts(m_record.secondLocal, m2, s2, r2);
    const struct {
      const char* key;
      CPanPoint a, b;
    } rows[] = {{"TRANSLATION", m1, m2}, {"SCALE", s1, s2}, {"ROTATION", r1, r2}};
    int row = 0;
    for (const auto& r : rows) {
      // The parts are compared exactly and equal ones are left out. The row number grows only with
      // rows really added, so if just the scale differs it is shown in row 0.
      if (r.a.x == r.b.x && r.a.y == r.b.y && r.a.z == r.b.z) continue;
      std::string a, b;
      FormatPoint3D(a, r.a, digits);
      FormatPoint3D(b, r.b, digits);
      m_changed.InsertItem(row, CTranslationUtils::sTranslate(r.key, r.key));
      m_changed.SetItemText(row, 1, a.c_str());
      m_changed.SetItemText(row, 2, b.c_str());
      ++row;
    }
    // The added and removed lists have been emptied above and stay so in this mode.
    return;
  }
  int row = 0;
  for (const auto& name : m_record.changedAttributes) {
    m_changed.InsertItem(row, name.c_str());
    // Value 1 is read from the node of the first model, value 2 from that of the second.
    m_changed.SetItemText(row, 1, AttributeText(first, name).c_str());
    m_changed.SetItemText(row, 2, AttributeText(second, name).c_str());
    ++row;
  }
  row = 0;
  // An added attribute exists only in the second model, so its value is read there; a removed one
  // is read from the first in the loop below.
  for (const auto& name : m_record.addedAttributes) {
    m_added.InsertItem(row, name.c_str());
    // The row number is raised here, in the last use, so the name and the value land in the same
    // row.
    m_added.SetItemText(row++, 1, AttributeText(second, name).c_str());
  }
  row = 0;
  for (const auto& name : m_record.removedAttributes) {
    m_removed.InsertItem(row, name.c_str());
    m_removed.SetItemText(row++, 1, AttributeText(first, name).c_str());
  }
}

// Switching the mode goes on using the record already loaded; only Refresh fetches a new one.
void C3DNodeComDlg::OnModeAttributes() {
  m_nViewMode = 0;
  UpdateControls();
  FillLists();
}

void C3DNodeComDlg::OnModeTransform() {
  m_nViewMode = 1;
  UpdateControls();
  FillLists();
}

// The owner is told by a posted message, so its handler runs after this function has returned and
// no longer works under a dialog still in the middle of closing.
void C3DNodeComDlg::PostNcDestroy() {
  if (m_pOwner) m_pOwner->PostToView(WM_NYX_NODECOMPAREDLGCLOSED, 0, 0);
}

// Returns the angles in radians. A quarter turn about z has the rows 0, 1, 0 and -1, 0, 0 and 0,
// 0, 1: x = atan2(0, 1) = 0, y = asin(0) = 0 and z = atan2(1, 0), which is 90 degrees.
CPanPoint ToEulerAnglesXYZ(const CPanTransform& t) {
  // Rows of the rotation, scale taken out (p' = p * M, so the rows are the
  // images of the axes).
  double r[3][3];
  for (int i = 0; i < 3; ++i) {
    double len = std::hypot(t.m[i][0], t.m[i][1], t.m[i][2]);
    // A row of length zero stays zero, which avoids a division by zero for a placement flattened
    // along an axis.
    for (int j = 0; j < 3; ++j) r[i][j] = len > 0 ? t.m[i][j] / len : 0;
  }
  // M = Rx * Ry * Rz (x first) in the row-vector convention.
  double y = std::asin(std::clamp(-r[0][2], -1.0, 1.0));
  double x, z;
  // Near y = 90 or -90 degrees the x and z turns share one axis and the four entries used here all
  // approach zero. The other branch then puts the whole turn into x and sets z to 0.
  if (std::fabs(r[0][2]) < 1 - 1e-12) {
    x = std::atan2(r[1][2], r[2][2]);
    z = std::atan2(r[0][1], r[0][0]);
  } else {
    x = std::atan2(-r[2][1], r[1][1]);
    z = 0;
  }
  return CPanPoint(x, y, z);
}
