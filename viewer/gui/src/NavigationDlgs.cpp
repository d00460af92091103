// The modal dialogs of the 2D navigation commands: templates, list reading
// from the engine control and the editing of layer and reference states.
#include <DOLVControl.h>
#include <NavigationDlgs.h>
#include <afxrescode.h>
#include <uilang.h>

#include <cstring>
#include <mutex>
#include <string>

namespace {

constexpr int kEditX = 6001, kEditY = 6002, kEditZ = 6003, kBlockCombo = 6004, kViewCombo = 6005,
              kPageEdit = 6006, kAllOn = 6008, kAllOff = 6009, kToggle = 6010, kXRefList = 6011,
              kLayerList = 6016;

CDialogItemTemplate OkButton() { return {"Button", "IDOK", IDOK, WS_TABSTOP | BS_DEFPUSHBUTTON, 90, 150, 75, 24}; }
CDialogItemTemplate CancelButton() { return {"Button", "IDCANCEL", IDCANCEL, WS_TABSTOP, 175, 150, 75, 24}; }

void RegisterTemplates() {
  static std::once_flag once;
  std::call_once(once, [] {
    CDialogTemplateDesc d;
    d.cx = 260;
    d.cy = 190;
    d.caption = "IDS_VPOINT_TITLE";
    d.items = {{"Edit", "", kEditX, WS_BORDER | WS_TABSTOP, 10, 10, 240, 20},
               {"Edit", "", kEditY, WS_BORDER | WS_TABSTOP, 10, 40, 240, 20},
               {"Edit", "", kEditZ, WS_BORDER | WS_TABSTOP, 10, 70, 240, 20},
               OkButton(), CancelButton()};
    AfxRegisterDialogTemplate(IDD_VPOINT, d);
    d.caption = "IDS_BLOCKS_TITLE";
    d.items = {{"ComboBox", "", kBlockCombo, WS_TABSTOP | CBS_DROPDOWNLIST, 10, 10, 240, 120}, OkButton(),
               CancelButton()};
    AfxRegisterDialogTemplate(IDD_BLOCKS, d);
    d.caption = "IDS_VIEWS_TITLE";
    d.items = {{"ComboBox", "", kViewCombo, WS_TABSTOP | CBS_DROPDOWNLIST, 10, 10, 240, 120}, OkButton(),
               CancelButton()};
    AfxRegisterDialogTemplate(IDD_VIEWS, d);
    d.caption = "IDS_PAGENUMBER_TITLE";
    d.items = {{"Edit", "", kPageEdit, WS_BORDER | WS_TABSTOP | ES_NUMBER, 10, 10, 240, 20}, OkButton(),
               CancelButton()};
    AfxRegisterDialogTemplate(IDD_PAGENUMBER, d);
    auto listDialog = [&](const char* caption, int list) {
      d.caption = caption;
      d.cx = 360;
      d.cy = 260;
      d.items = {{"ListBox", "", list, WS_BORDER | WS_TABSTOP | WS_VSCROLL | LBS_NOTIFY, 10, 10, 240, 200},
                 {"Button", "IDS_ALL_ON", kAllOn, WS_TABSTOP, 260, 10, 90, 24},
                 {"Button", "IDS_ALL_OFF", kAllOff, WS_TABSTOP, 260, 40, 90, 24},
                 {"Button", "IDS_TOGGLE", kToggle, WS_TABSTOP, 260, 70, 90, 24},
                 {"Button", "IDOK", IDOK, WS_TABSTOP | BS_DEFPUSHBUTTON, 260, 160, 90, 24},
                 {"Button", "IDCANCEL", IDCANCEL, WS_TABSTOP, 260, 190, 90, 24}};
    };
    listDialog("IDS_LAYERS_TITLE", kLayerList);
    AfxRegisterDialogTemplate(IDD_LAYERS, d);
    listDialog("IDS_XREFS_TITLE", kXRefList);
    AfxRegisterDialogTemplate(IDD_XREFS, d);
  });
}

UINT Registered(UINT id) {
  RegisterTemplates();
  return id;
}

// A text field of an engine record, read within the field: the engine may
// fill it to the last character without a terminator.
template <size_t N>
CString Field(const char (&field)[N]) {
  return CString(std::string(field, strnlen(field, N)).c_str());
}

// Reads an engine list in two steps: the count first, then the records.
template <typename T, typename Read>
int ReadList(std::vector<T>& list, Read read) {
  list.clear();
  try {
    int n = read(nullptr, 0);
    if (n <= 0) return 0;
    list.assign((size_t)n, T{});
    int filled = read(list.data(), n);
    list.resize((size_t)std::max(0, std::min(filled, n)));
  } catch (CDOLVException* e) {
    e->Delete();
    list.clear();
  }
  return (int)list.size();
}

}  // namespace

// ---- View direction and page number -------------------------------------------

CVPointDlg::CVPointDlg(double x, double y, double z, CWnd* parent)
    : CDialog(Registered(IDD_VPOINT), parent), m_x(x), m_y(y), m_z(z) {}

void CVPointDlg::DoDataExchange(CDataExchange* pDX) {
  CDialog::DoDataExchange(pDX);
  DDX_Text(pDX, kEditX, m_x);
  DDX_Text(pDX, kEditY, m_y);
  DDX_Text(pDX, kEditZ, m_z);
}

BOOL CVPointDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  CDialogTranslate::TranslateDlg(this, IDD_VPOINT);
  return TRUE;
}

CPageNumberDlg::CPageNumberDlg(CWnd* parent, int page) : CDialog(Registered(IDD_PAGENUMBER), parent), m_nPage(page) {}

void CPageNumberDlg::DoDataExchange(CDataExchange* pDX) {
  CDialog::DoDataExchange(pDX);
  DDX_Text(pDX, kPageEdit, m_nPage);
}

BOOL CPageNumberDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  CDialogTranslate::TranslateDlg(this, IDD_PAGENUMBER);
  if (CEdit* edit = static_cast<CEdit*>(GetDlgItem(kPageEdit))) {
    edit->SetSel(0, -1);
    edit->SetFocus();
  }
  return FALSE;
}

// ---- Blocks and named views ---------------------------------------------------

CBlocksDlg::CBlocksDlg(CDOLVControl* control, CWnd* parent)
    : CDialog(Registered(IDD_BLOCKS), parent), m_pControl(control) {}

BOOL CBlocksDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  CDialogTranslate::TranslateDlg(this, IDD_BLOCKS);
  auto* combo = static_cast<CComboBox*>(GetDlgItem(kBlockCombo));
  if (!combo || !m_pControl) return TRUE;
  ReadList(m_blocks, [&](PAN_BLOCK* p, int n) { return m_pControl->GetBlockNames(p, n); });
  combo->SetItemData(combo->AddString(CTranslationUtils::sTranslate("IDS_COMPLETE_DRAWING", "Complete drawing")), 0);
  for (size_t i = 0; i < m_blocks.size(); ++i)
    if (m_blocks[i].szName[0]) combo->SetItemData(combo->AddString(Field(m_blocks[i].szName)), i + 1);
  int current = -1;
  try {
    current = m_pControl->GetBlock();
  } catch (CDOLVException* e) {
    e->Delete();
  }
  combo->SetCurSel(0);
  for (int i = 0; current != -1 && i < combo->GetCount(); ++i)
    if ((int)combo->GetItemData(i) == current) combo->SetCurSel(i);
  return TRUE;
}

void CBlocksDlg::OnOK() {
  auto* combo = static_cast<CComboBox*>(GetDlgItem(kBlockCombo));
  int sel = combo ? combo->GetCurSel() : -1;
  if (sel < 0) return;
  int n = (int)combo->GetItemData(sel);
  if (n > 0 && n <= (int)m_blocks.size() && m_blocks[(size_t)n - 1].nID < 0) {
    AfxMessageBox(CTranslationUtils::sTranslate("IDS_CANNOT_VIEW_RASTER_BLOCK", "A raster block cannot be viewed."),
                  MB_ICONERROR);
    return;
  }
  m_nBlock = n;
  EndDialog(IDOK);
}

CViewsDlg::CViewsDlg(CDOLVControl* control, CWnd* parent)
    : CDialog(Registered(IDD_VIEWS), parent), m_pControl(control) {}

BOOL CViewsDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  CDialogTranslate::TranslateDlg(this, IDD_VIEWS);
  auto* combo = static_cast<CComboBox*>(GetDlgItem(kViewCombo));
  if (!combo || !m_pControl) return TRUE;
  ReadList(m_views, [&](PAN_VIEW* p, int n) { return m_pControl->GetViewNames(p, n); });
  combo->AddString(CTranslationUtils::sTranslate("IDS_DEFAULT_VIEW", "Default view"));
  for (const PAN_VIEW& v : m_views) combo->AddString(Field(v.szName));
  std::memset(&m_view, 0, sizeof m_view);
  if (!m_views.empty()) {
    try {
      m_pControl->GetView(m_view);
    } catch (CDOLVException* e) {
      e->Delete();
    }
  }
  int match = m_view.szName[0] ? combo->FindString(-1, Field(m_view.szName)) : -1;
  combo->SetCurSel(match > 0 ? match : 0);
  return TRUE;
}

void CViewsDlg::OnOK() {
  auto* combo = static_cast<CComboBox*>(GetDlgItem(kViewCombo));
  int sel = combo ? combo->GetCurSel() : -1;
  if (sel < 0) return;
  if (sel >= 1 && sel <= (int)m_views.size()) m_view = m_views[(size_t)sel - 1];
  m_nView = sel - 1;
  EndDialog(IDOK);
}

// ---- Layers -------------------------------------------------------------------

CLayerDlg::CLayerDlg(CDOLVControl* control, CWnd* parent)
    : CDialog(Registered(IDD_LAYERS), parent), m_pControl(control) {}

BOOL CLayerDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  CDialogTranslate::TranslateDlg(this, IDD_LAYERS);
  if (!m_pControl) return TRUE;
  ReadList(m_layers, [&](PAN_LAYER* p, int n) { return m_pControl->GetLayerState(p, n, 0); });
  PAN_CtlFileInfo info{};
  try {
    m_pControl->GetFile(info);
  } catch (CDOLVException* e) {
    e->Delete();
  }
  m_bThawedColumn = (info.dwHints & 0x200) != 0;
  auto* list = static_cast<CListBox*>(GetDlgItem(kLayerList));
  for (size_t i = 0; list && i < m_layers.size(); ++i) {
    list->AddString("");
    ShowRow((int)i);
  }
  if (list && list->GetCount()) list->SetCurSel(0);
  return TRUE;
}

void CLayerDlg::ShowRow(int row) {
  auto* list = static_cast<CListBox*>(GetDlgItem(kLayerList));
  if (!list || row < 0 || row >= (int)m_layers.size()) return;
  const PAN_LAYER& l = m_layers[(size_t)row];
  CString text;
  text.Format("[%c]%s %s", l.nState ? 'x' : ' ', m_bThawedColumn ? (l.nThawed ? "[x]" : "[ ]") : "", (LPCSTR)Field(l.szName));
  int sel = list->GetCurSel();
  list->DeleteString((UINT)row);
  list->InsertString(row, text);
  if (sel >= 0) list->SetCurSel(sel);
}

void CLayerDlg::SetAll(BOOL on) {
  for (size_t i = 0; i < m_layers.size(); ++i) {
    m_layers[i].nState = on ? 1 : 0;
    m_layers[i].nThawed = on ? 1 : 0;
    ShowRow((int)i);
  }
}

void CLayerDlg::ToggleRow(int row) {
  if (row < 0 || row >= (int)m_layers.size()) return;
  m_layers[(size_t)row].nState = m_layers[(size_t)row].nState ? 0 : 1;
  ShowRow(row);
}

BOOL CLayerDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
  auto* list = static_cast<CListBox*>(GetDlgItem(kLayerList));
  switch (LOWORD(wParam)) {
    case kAllOn: SetAll(TRUE); return TRUE;
    case kAllOff: SetAll(FALSE); return TRUE;
    case kToggle: ToggleRow(list ? list->GetCurSel() : -1); return TRUE;
    case kLayerList:
      if (HIWORD(wParam) == LBN_DBLCLK) ToggleRow(list ? list->GetCurSel() : -1);
      return TRUE;
    default: return CDialog::OnCommand(wParam, lParam);
  }
}

void CLayerDlg::OnOK() {
  m_nCount = (int)m_layers.size();
  EndDialog(IDOK);
}

// ---- External references ------------------------------------------------------

CXRefDlg::CXRefDlg(CDOLVControl* control, CWnd* parent)
    : CDialog(Registered(IDD_XREFS), parent), m_pControl(control) {}

BOOL CXRefDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  CDialogTranslate::TranslateDlg(this, IDD_XREFS);
  if (!m_pControl) return TRUE;
  ReadList(m_xrefs, [&](PAN_XREF* p, int n) { return m_pControl->GetXRefState(p, n); });
  auto* list = static_cast<CListBox*>(GetDlgItem(kXRefList));
  for (size_t i = 0; list && i < m_xrefs.size(); ++i) {
    list->AddString("");
    ShowRow((int)i);
  }
  if (list && list->GetCount()) list->SetCurSel(0);
  return TRUE;
}

void CXRefDlg::ShowRow(int row) {
  auto* list = static_cast<CListBox*>(GetDlgItem(kXRefList));
  if (!list || row < 0 || row >= (int)m_xrefs.size()) return;
  const PAN_XREF& x = m_xrefs[(size_t)row];
  CString text;
  text.Format("[%c] %s %s", x.nState == 1 ? 'x' : ' ', (LPCSTR)Field(x.szName), (LPCSTR)Field(x.szFile));
  int sel = list->GetCurSel();
  list->DeleteString((UINT)row);
  list->InsertString(row, text);
  if (sel >= 0) list->SetCurSel(sel);
}

void CXRefDlg::SetAll(BOOL on) {
  for (size_t i = 0; i < m_xrefs.size(); ++i) {
    if (m_xrefs[i].nState == -1) continue;
    m_xrefs[i].nState = on ? 1 : 0;
    ShowRow((int)i);
  }
}

void CXRefDlg::ToggleRow(int row) {
  if (row < 0 || row >= (int)m_xrefs.size() || m_xrefs[(size_t)row].nState == -1) return;
  m_xrefs[(size_t)row].nState = m_xrefs[(size_t)row].nState ? 0 : 1;
  ShowRow(row);
}

BOOL CXRefDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
  auto* list = static_cast<CListBox*>(GetDlgItem(kXRefList));
  switch (LOWORD(wParam)) {
    case kAllOn: SetAll(TRUE); return TRUE;
    case kAllOff: SetAll(FALSE); return TRUE;
    case kToggle: ToggleRow(list ? list->GetCurSel() : -1); return TRUE;
    case kXRefList:
      if (HIWORD(wParam) == LBN_DBLCLK) ToggleRow(list ? list->GetCurSel() : -1);
      return TRUE;
    default: return CDialog::OnCommand(wParam, lParam);
  }
}

void CXRefDlg::OnOK() {
  m_nCount = (int)m_xrefs.size();
  EndDialog(IDOK);
}
