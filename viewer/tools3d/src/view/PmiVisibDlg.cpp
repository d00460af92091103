// The PMI visibility dialog and the PMI visibility settings of the profile.
#include "PmiVisibDlg.h"

#include <3DLogic.h>
#include <DOLVException.h>
#include <ModelTools3D.h>
#include <PmiFilters.h>
#include <afxrescode.h>
#include <mcclist.h>
#include <uilang.h>

#include <mutex>

namespace {

constexpr int kColTree = 1, kColView = 2;

// Without an application object there is no profile to ask, so the fallback is returned, just as
// for a key that isn't there.
int ReadInt(const CString& key, int fallback) {
  CWinApp* app = AfxGetApp();
  return app ? (int)app->GetProfileInt("Options", key, fallback) : fallback;
}

void RegisterTemplate() {
  static std::once_flag once;
  // The constructor calls this for each dialog; the flag makes the texts and the template register
  // once per process.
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

// Translates the index used for list rows and dialog maps into the code used by the maps handed to
// the model tree. The table has no code 0, so 0 means the index is unknown.
int C3DPMIVisibDlg::TypeIndexToKindCode(int index) {
  int count = 0;
  const PmiFilterType* types = PmiFilterTypes(&count);
  for (int i = 0; i < count; ++i)
    if (types[i].index == index) return types[i].code;
  return 0;
}

int C3DPMIVisibDlg::KindCodeToTypeIndex(int code) {
  int count = 0;
  const PmiFilterType* types = PmiFilterTypes(&count);
  for (int i = 0; i < count; ++i)
    if (types[i].code == code) return types[i].index;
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
  // The template has to be registered before DoModal needs it, and doing it here covers each way
  // of opening the dialog.
  RegisterTemplate();
  // Defaults for a dialog whose settings haven't been read yet: everything listed, everything as
  // model. The range also covers 5 and 8, which the type table lacks; GetTypeFlags and
  // GetTypeStates drop them because their code comes out as 0.
  for (int index = 0; index <= 16; ++index) {
    m_treeMap[index] = 1;
    m_viewMap[index] = kAsModel;
  }
  m_treeOpened = m_treeMap;
  m_viewOpened = m_viewMap;
}

// The list control is created in the constructor and owned here; DDX_Control only attaches it to
// the window.
C3DPMIVisibDlg::~C3DPMIVisibDlg() { delete m_pList; }

void C3DPMIVisibDlg::DoDataExchange(CDataExchange* dx) {
  CDialog::DoDataExchange(dx);
  DDX_Control(dx, IDC_3DPMI_LIST, *m_pList);
}

// Listed flags as 0 or 1; view states as they stand in the profile.
void C3DPMIVisibDlg::ReadSettings() {
  // Clearing removes the constructor's defaults, so that afterwards the maps hold just the types
  // in the table, and the view map just those with a view key.
  m_treeMap.clear();
  m_viewMap.clear();
  int count = 0;
  const PmiFilterType* types = PmiFilterTypes(&count);
  for (int i = 0; i < count; ++i) {
    const PmiFilterType& t = types[i];
    // Any nonzero value becomes 1. FillPmiFilterList checks for exactly 1, and OnOK compares with
    // the 0 or 1 read back from the list, so a raw 5 would show as unchecked and count as a
    // change.
    m_treeMap[t.index] = ReadInt(PmiTreeKey(t.suffix), 1) != 0 ? 1 : 0;
    if (PmiHasViewKey(t.index)) m_viewMap[t.index] = ReadInt(PmiViewKey(t.suffix), kAsModel);
  }
  // The copies are what OnOK compares against, so they must be taken after both maps are complete.
  m_treeOpened = m_treeMap;
  m_viewOpened = m_viewMap;
}

BOOL C3DPMIVisibDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  CDialogTranslate::TranslateDlg(this, IDD_3DPMIVISIBILITY);
  // The order matters: the base class call attaches the list control through DoDataExchange, and
  // the settings must be read before the list is filled from them.
  ReadSettings();
  FillPmiFilterList(*m_pList, m_treeMap, m_viewMap);
  return TRUE;
}

// The column buttons change only the checks in the list. The maps and the profile follow in OnOK,
// so Cancel discards these clicks.
void C3DPMIVisibDlg::OnTreeAll() { m_pList->SetColumnChecked(kColTree, 1, TRUE); }
void C3DPMIVisibDlg::OnTreeNone() { m_pList->SetColumnChecked(kColTree, 0, TRUE); }
void C3DPMIVisibDlg::OnViewAll() { m_pList->SetColumnChecked(kColView, 1, TRUE); }
void C3DPMIVisibDlg::OnViewNone() { m_pList->SetColumnChecked(kColView, 0, TRUE); }
// The value 2 asks for the third state, which ReadPmiFilterList turns into as-model.
void C3DPMIVisibDlg::OnViewDefault() { m_pList->SetColumnChecked(kColView, 2, TRUE); }

void C3DPMIVisibDlg::OnOK() {
  ReadPmiFilterList(*m_pList, m_treeMap, m_viewMap);
  // Whole maps are compared, so a check switched off and on again counts as no change and the
  // profile isn't written.
  m_bChanged = m_treeMap != m_treeOpened || m_viewMap != m_viewOpened;
  if (m_bChanged) WritePmiFilterKeys(m_treeMap, m_viewMap);
  EndDialog(IDOK);
}

// The result is keyed by code, not by index: WIRE is entry 13 in the dialog's map and entry 16
// here.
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

// Gives the same code-keyed maps as the two getters, straight from the profile without a dialog.
// Missing keys count as listed and as model, matching ReadSettings. Types without a view key get
// no entry in states, so callers must allow for a missing code.
void LoadPmiVisibilitySettings(std::map<int, bool>& flags, std::map<int, int>& states) {
  flags.clear();
  states.clear();
  int count = 0;
  const PmiFilterType* types = PmiFilterTypes(&count);
  for (int i = 0; i < count; ++i) {
    const PmiFilterType& t = types[i];
    flags[t.code] = ReadInt(PmiTreeKey(t.suffix), 1) != 0;
    if (PmiHasViewKey(t.index)) states[t.code] = ReadInt(PmiViewKey(t.suffix), C3DPMIVisibDlg::kAsModel);
  }
}

BOOL C3DPMIVisibDlg::RunForView(IPanConvertView* view, CWnd* parent, C3DModelTree* tree) {
  C3DPMIVisibDlg dlg(view, parent);
  if (dlg.DoModal() != IDOK) return FALSE;
  C3DModelTree::PmiFilter flags;
  C3DModelTree::PmiVisibility states;
  dlg.GetTypeFlags(flags);
  dlg.GetTypeStates(states);
  // The tree is rebuilt after each OK, whether or not a setting changed. Both maps are locals
  // passed by address and end with this call.
  if (tree) tree->Rebuild(TRUE, &flags, &states);
  return TRUE;
}
