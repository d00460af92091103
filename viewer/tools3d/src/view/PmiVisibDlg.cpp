// The PMI visibility dialog and the PMI visibility settings of the profile.
#include "PmiVisibDlg.h"

#include <3DLogic.h>
#include <afxrescode.h>
#include <mcclist.h>
#include <uilang.h>

#include <iterator>
#include <mutex>

namespace {

constexpr int kColTree = 1, kColView = 2;

// Index, kind code and profile key suffix; indexes 5 and 8 have no row.
const struct {
  int index;
  int code;
  const char* suffix;
} kTypes[] = {{0, 1, "COORDINATESYSTEM"}, {1, 2, "DATUMFEATURESYMBOL"}, {2, 3, "DATUMTARGET"},
              {3, 4, "DIMENSION"},        {4, 5, "FEATURECONTROLFRAME"}, {6, 7, "LINEWELD"},
              {7, 8, "LOCATOR"},          {9, 9, "NOTE"},                {10, 10, "REFERENCEGEOMETRY"},
              {11, 11, "SPOTWELD"},       {12, 12, "SURFACEFINISH"},     {13, 16, "WIRE"},
              {14, 13, "CAPTURE"},        {15, 14, "VIEW"},              {16, 15, "REFERENCE"}};

// Captures, views and references are never drawn: they have no view key.
bool HasViewKey(int index) { return index < 14; }

int ReadInt(const CString& key, int fallback) {
  CWinApp* app = AfxGetApp();
  return app ? (int)app->GetProfileInt("Options", key, fallback) : fallback;
}

void WriteInt(const CString& key, int value) {
  if (CWinApp* app = AfxGetApp()) app->WriteProfileInt("Options", key, value);
}

CString TreeKey(const char* suffix) { return CString("PMI_TREE_") + suffix; }
CString ViewKey(const char* suffix) { return CString("PMI_VIEW_") + suffix; }

void RegisterTemplate() {
  static std::once_flag once;
  std::call_once(once, [] {
    CTranslationUtils::AddTexts("en", {{"D_3DPMIDLG_CAPTION", "PMI Visibility"},
                                       {"D_3DPMIDLG_3DPMI_TREE_ALL", "Tree: All"},
                                       {"D_3DPMIDLG_3DPMI_TREE_NONE", "Tree: None"},
                                       {"D_3DPMIDLG_3DPMI_VIEW_ALL", "View: All"},
                                       {"D_3DPMIDLG_3DPMI_VIEW_NONE", "View: None"},
                                       {"D_3DPMIDLG_3DPMI_VIEW_DEFAULT", "View: As Model"},
                                       {"TYPES", "Types"},
                                       {"TREE", "Tree"},
                                       {"VIEW", "View"}});
    CDialogTemplateDesc d;
    d.caption = "D_3DPMIDLG_CAPTION";
    d.cx = 420;
    d.cy = 360;
    const DWORD push = WS_TABSTOP;
    d.items = {{WC_LISTVIEW, "", IDC_3DPMI_LIST, WS_BORDER | WS_TABSTOP | LVS_REPORT | LVS_SINGLESEL, 10, 10, 270, 300},
               {"Button", "D_3DPMIDLG_3DPMI_TREE_ALL", IDC_3DPMI_TREE_ALL, push, 292, 10, 118, 24},
               {"Button", "D_3DPMIDLG_3DPMI_TREE_NONE", IDC_3DPMI_TREE_NONE, push, 292, 40, 118, 24},
               {"Button", "D_3DPMIDLG_3DPMI_VIEW_ALL", IDC_3DPMI_VIEW_ALL, push, 292, 80, 118, 24},
               {"Button", "D_3DPMIDLG_3DPMI_VIEW_NONE", IDC_3DPMI_VIEW_NONE, push, 292, 110, 118, 24},
               {"Button", "D_3DPMIDLG_3DPMI_VIEW_DEFAULT", IDC_3DPMI_VIEW_DEFAULT, push, 292, 140, 118, 24},
               {"Button", "D_OK", IDOK, push | BS_DEFPUSHBUTTON, 210, 322, 96, 26},
               {"Button", "D_CANCEL", IDCANCEL, push, 314, 322, 96, 26}};
    AfxRegisterDialogTemplate(IDD_3DPMIVISIBILITY, d);
  });
}

}  // namespace

int C3DPMIVisibDlg::TypeIndexToKindCode(int index) {
  for (const auto& t : kTypes)
    if (t.index == index) return t.code;
  return 0;
}

int C3DPMIVisibDlg::KindCodeToTypeIndex(int code) {
  for (const auto& t : kTypes)
    if (t.code == code) return t.index;
  return 0;
}

BEGIN_MESSAGE_MAP(C3DPMIVisibDlg, CDialog)
  ON_BN_CLICKED(IDC_3DPMI_TREE_ALL, &C3DPMIVisibDlg::OnTreeAll)
  ON_BN_CLICKED(IDC_3DPMI_TREE_NONE, &C3DPMIVisibDlg::OnTreeNone)
  ON_BN_CLICKED(IDC_3DPMI_VIEW_ALL, &C3DPMIVisibDlg::OnViewAll)
  ON_BN_CLICKED(IDC_3DPMI_VIEW_NONE, &C3DPMIVisibDlg::OnViewNone)
  ON_BN_CLICKED(IDC_3DPMI_VIEW_DEFAULT, &C3DPMIVisibDlg::OnViewDefault)
END_MESSAGE_MAP()

C3DPMIVisibDlg::C3DPMIVisibDlg(IPanConvertView* view, CWnd* parent)
    : CDialog(IDD_3DPMIVISIBILITY, parent), m_pList(new CMCCListCtrl), m_pView(view) {
  RegisterTemplate();
  for (int index = 0; index <= 16; ++index) {
    m_treeMap[index] = 1;
    m_viewMap[index] = kAsModel;
  }
  m_treeOpened = m_treeMap;
  m_viewOpened = m_viewMap;
}

C3DPMIVisibDlg::~C3DPMIVisibDlg() { delete m_pList; }

void C3DPMIVisibDlg::DoDataExchange(CDataExchange* dx) {
  CDialog::DoDataExchange(dx);
  DDX_Control(dx, IDC_3DPMI_LIST, *m_pList);
}

// Listed flags as 0 or 1; view states as they stand in the profile.
void C3DPMIVisibDlg::ReadSettings() {
  m_treeMap.clear();
  m_viewMap.clear();
  for (const auto& t : kTypes) {
    m_treeMap[t.index] = ReadInt(TreeKey(t.suffix), 1) != 0 ? 1 : 0;
    if (HasViewKey(t.index)) m_viewMap[t.index] = ReadInt(ViewKey(t.suffix), kAsModel);
  }
  m_treeOpened = m_treeMap;
  m_viewOpened = m_viewMap;
}

BOOL C3DPMIVisibDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  CDialogTranslate::TranslateDlg(this, IDD_3DPMIVISIBILITY);
  ReadSettings();
  CMCCListCtrl& list = *m_pList;
  list.InsertColumn(0, CTranslationUtils::sTranslate("TYPES"), LVCFMT_LEFT, 130);
  list.InsertColumn(kColTree, CTranslationUtils::sTranslate("TREE"), LVCFMT_LEFT, 65);
  list.InsertColumn(kColView, CTranslationUtils::sTranslate("VIEW"), LVCFMT_LEFT, 65);
  list.SetColumnCheckEnabled(kColTree);
  list.SetColumnCheckEnabled(kColView);
  list.Set3rdStateBehaviorRotating(kColView);
  list.DeleteAllItems();
  for (const auto& t : kTypes) {
    int row = list.InsertItem(list.GetItemCount(), GetPmiTypeName(t.index).c_str());
    list.SetItemData(row, (DWORD_PTR)t.index);
    auto tree = m_treeMap.find(t.index);
    list.SetSubItemCheck(row, kColTree, tree == m_treeMap.end() || tree->second == 1);
    if (!HasViewKey(t.index)) {
      list.EnableSubItemCheck(row, kColView, FALSE);
      continue;
    }
    auto view = m_viewMap.find(t.index);
    int state = view == m_viewMap.end() ? kShown : view->second;
    list.SetSubItemCheck(row, kColView,
                         state == kAsModel ? 2 : state == kShown ? 1 : 0);
  }
  list.AdjustColumnIcons();
  return TRUE;
}

void C3DPMIVisibDlg::OnTreeAll() { m_pList->SetColumnChecked(kColTree, 1, TRUE); }
void C3DPMIVisibDlg::OnTreeNone() { m_pList->SetColumnChecked(kColTree, 0, TRUE); }
void C3DPMIVisibDlg::OnViewAll() { m_pList->SetColumnChecked(kColView, 1, TRUE); }
void C3DPMIVisibDlg::OnViewNone() { m_pList->SetColumnChecked(kColView, 0, TRUE); }
void C3DPMIVisibDlg::OnViewDefault() { m_pList->SetColumnChecked(kColView, 2, TRUE); }

void C3DPMIVisibDlg::OnOK() {
  const CMCCListCtrl& list = *m_pList;
  for (int row = 0; row < list.GetItemCount(); ++row) {
    const int index = (int)list.GetItemData(row);
    m_treeMap[index] = list.GetSubItemCheck(row, kColTree) == 1 ? 1 : 0;
    // Captures, views and references have no view state of their own.
    if (!HasViewKey(index)) continue;
    const int state = list.GetSubItemCheck(row, kColView);
    m_viewMap[index] = state == 2 ? kAsModel : state == 1 ? kShown : kHidden;
  }
  m_bChanged = m_treeMap != m_treeOpened || m_viewMap != m_viewOpened;
  if (m_bChanged) {
    for (const auto& t : kTypes) {
      WriteInt(TreeKey(t.suffix), m_treeMap[t.index] ? 1 : 0);
      if (!HasViewKey(t.index)) continue;
      auto view = m_viewMap.find(t.index);
      WriteInt(ViewKey(t.suffix), view == m_viewMap.end() ? kAsModel : view->second);
    }
  }
  EndDialog(IDOK);
}

void C3DPMIVisibDlg::GetTypeFlags(std::map<int, bool>& flags) const {
  flags.clear();
  for (const auto& [index, listed] : m_treeMap)
    if (int code = TypeIndexToKindCode(index)) flags[code] = listed != 0;
}

void C3DPMIVisibDlg::GetTypeStates(std::map<int, int>& states) const {
  states.clear();
  for (const auto& [index, state] : m_viewMap)
    if (int code = TypeIndexToKindCode(index)) states[code] = state;
}

void LoadPmiVisibilitySettings(std::map<int, bool>& flags, std::map<int, int>& states) {
  flags.clear();
  states.clear();
  for (const auto& t : kTypes) {
    flags[t.code] = ReadInt(TreeKey(t.suffix), 1) != 0;
    if (HasViewKey(t.index)) states[t.code] = ReadInt(ViewKey(t.suffix), C3DPMIVisibDlg::kAsModel);
  }
}
