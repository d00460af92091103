// The hyperlinks of the first selected 3D node: read from the node's entity,
// offered in a chooser, the chosen targets handed back.
#include "HyperlinkList3D.h"

#include <DOLVControl.h>
#include <EntityAccess.h>
#include <afxrescode.h>
#include <uilang.h>
#include <viewcore/attribkeys.h>
#include <viewcore/attribtypes.h>

#include <algorithm>
#include <mutex>

namespace {

// Every CHyperlinkListDlg constructor calls this, so the once flag keeps the template from being
// registered again.
void RegisterTemplate() {
  static std::once_flag once;
  std::call_once(once, [] {
    CDialogTemplateDesc d;
    d.caption = "3DHYPERLINK";
    d.cx = 320;
    d.cy = 230;
    d.items.push_back({"Button", "D_LISTOFHYPERLINKS", 5641, BS_GROUPBOX, 8, 6, 304, 180});
    d.items.push_back({"ListBox", "", IDC_3DHYPERLINK_LIST,
                       WS_BORDER | WS_TABSTOP | WS_VSCROLL | WS_HSCROLL | LBS_SORT | LBS_NOTIFY, 16, 24, 288, 154});
    d.items.push_back({"Button", "IDS_HYPERLINK_FIRE", IDOK, WS_TABSTOP | BS_DEFPUSHBUTTON, 60, 196, 76, 24});
    d.items.push_back({"Button", "D_CANCEL", IDCANCEL, WS_TABSTOP, 142, 196, 76, 24});
    d.items.push_back({"Button", "D_HELP", 57670, WS_TABSTOP, 224, 196, 76, 24});
    AfxRegisterDialogTemplate(IDD_3DHYPERLINKS, d);
  });
}

// A field that is not a list of texts reads as empty.
std::vector<std::string> Texts(const boost::any* v) {
  // The pointer form of any_cast gives null for another type, where the value form would throw.
  const auto* texts = v ? boost::any_cast<std::vector<std::string>>(v) : nullptr;
  return texts ? *texts : std::vector<std::string>{};
}

}  // namespace

CHyperlinkList::CHyperlinkList(CWnd* parent, IPanConvertView* view) : m_pParent(parent), m_pView(view) {
  CDOLVControl* control = view ? view->GetViewControl() : nullptr;
  if (!control || !control->GetSafeHwnd()) return;
  std::vector<PanNodeRef> nodes;
  // Only nodes[0] is used below. Each early return in this constructor leaves the lists as they
  // are, so a node without links simply offers nothing.
  if (view->GetSelectedNodes(nodes, FALSE) == 0 || nodes.empty()) return;
  IVecEntityPtr entity;
  boost::any links;
  try {
    entity = control->GetEntityAccess()->GetEntityById(PAN_EntityRef(nodes[0].id, nullptr));
    if (!entity || !entity->GetAttribute(DOLV_ATTRIB_HYPERLINK, links)) return;
  } catch (CDOLVException* e) {
    LogDOLVError(e);
    return;
  }
  const auto* fields = boost::any_cast<CPanAttribList>(&links);
  if (!fields) return;
  for (const auto& [key, value] : *fields) {
    if (key == DOLV_ATTRIB_FIELD_TARGETS) m_targets = Texts(&value);
    else if (key == DOLV_ATTRIB_FIELD_DESCRIPTIONS) m_descriptions = Texts(&value);
  }
  // Target and description belong together by index. Targets {a, b, c} with descriptions {"Home",
  // ""} end up offered as {"Home", "b", "c"}.
  for (size_t j = 0; j < m_descriptions.size() && j < m_targets.size(); ++j)
    if (m_descriptions[j].empty()) m_descriptions[j] = m_targets[j];
  // Targets without a description are offered by their target text.
  for (size_t j = m_descriptions.size(); j < m_targets.size(); ++j) m_descriptions.push_back(m_targets[j]);
}

BOOL CHyperlinkList::FollowLink(std::vector<std::string>& chosen) {
  CHyperlinkListDlg dlg(m_pParent && m_pParent->GetSafeHwnd() ? m_pParent : nullptr, m_descriptions);
  dlg.DoModal();
  // The chosen numbers index the descriptions, which may outnumber the targets, so a number past
  // the last target is dropped.
  for (int32_t i : dlg.m_chosen)
    if (i >= 0 && size_t(i) < m_targets.size()) chosen.push_back(m_targets[size_t(i)]);
  // Targets are appended and the whole vector is tested, so the return value speaks for this
  // dialog only if chosen came in empty.
  return !chosen.empty();
}

// The comma expression registers the template before CDialog receives its id; a call in the
// constructor body would come after the base class is built.
CHyperlinkListDlg::CHyperlinkListDlg(CWnd* parent, const std::vector<std::string>& descriptions)
    : CDialog((RegisterTemplate(), IDD_3DHYPERLINKS), parent), m_descriptions(descriptions) {}

BOOL CHyperlinkListDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  if (m_descriptions.empty()) return FALSE;
  CDialogTranslate::TranslateDlg(this, IDD_3DHYPERLINKS);
  CListBox* list = static_cast<CListBox*>(GetDlgItem(IDC_3DHYPERLINK_LIST));
  if (!list) return FALSE;
  size_t longest = 0;
  for (size_t i = 0; i < m_descriptions.size(); ++i) {
    // LBS_SORT makes the list position differ from the index, so the index travels as item data.
    // Adding "Zoom" then "Arc" puts "Arc" at 0 with data 1, while "Zoom" moves to 1 and keeps data
    // 0.
    int at = list->AddString(m_descriptions[i].c_str());
    if (at >= 0) list->SetItemData(at, DWORD_PTR(i));
    longest = std::max(longest, m_descriptions[i].size());
  }
  // Room to scroll to the end of the longest text.
  list->SetHorizontalExtent(int(longest) * 8);
  list->SetCurSel(0);
  return TRUE;
}

void CHyperlinkListDlg::OnOK() {
  CListBox* list = static_cast<CListBox*>(GetDlgItem(IDC_3DHYPERLINK_LIST));
  int at = list ? list->GetCurSel() : LB_ERR;
  // The item data is the index into the descriptions, which FollowLink needs; the sorted position
  // would pick the wrong target. Leaving by another way than OK adds nothing.
  if (at != LB_ERR) m_chosen.push_back(int32_t(list->GetItemData(at)));
  EndDialog(IDOK);
}
