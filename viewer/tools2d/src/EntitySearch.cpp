// The ECAD entity search: the progress window, the machinery both search
// pages share and the sheet that holds them.
#include <EntitySearch.h>

#include <EcadLogic.h>
#include <EcadSelector.h>
#include <afxlistnotify.h>
#include <afxrescode.h>
#include <ctlbase/panmsgs.h>
#include <profileutils.h>
#include <uilang.h>
#include <viewcore/panview.h>

#include <algorithm>

namespace {

void RegisterProgressTemplate() {
  if (AfxFindDialogTemplate(IDD_SEARCHPROGRESS)) return;
  static const std::pair<const char*, const char*> texts[] = {{"D_ECADSEARCHPROGRESS_CAPTION", "Searching..."}};
  CTranslationUtils::AddEnglishDefaults(texts);
  CDialogTemplateDesc d;
  d.caption = "D_ECADSEARCHPROGRESS_CAPTION";
  d.dwStyle = WS_POPUP | WS_CAPTION;
  d.cx = 400;
  d.cy = 50;
  d.items = {
      {"msctls_progress32", "", IDC_SEARCHPROGRESS_BAR, 0, 30, 11, 262, 18},
      {"Button", "D_CANCEL", IDCANCEL, BS_PUSHBUTTON | WS_TABSTOP, 312, 10, 75, 22},
  };
  AfxRegisterDialogTemplate(IDD_SEARCHPROGRESS, d);
}

// Moves a control's edges by the rectangle's amounts (left and right by
// its left and right), in its parent's client coordinates.
void MoveEdges(CWnd* control, const CRect& by) {
  CRect r;
  control->GetWindowRect(&r);
  if (CWnd* parent = control->GetParent()) parent->ScreenToClient(&r);
  r.left += by.left;
  r.right += by.right;
  control->MoveWindow(&r, FALSE);
}

}  // namespace

// ---- progress ------------------------------------------------------------------------

CProgressSearchDlg::CProgressSearchDlg(CWnd* parent, unsigned short range)
    : CDialog(IDD_SEARCHPROGRESS, parent), m_nRange(range) {
  RegisterProgressTemplate();
}

BOOL CProgressSearchDlg::Create(CWnd* parent) { return CDialog::Create(IDD_SEARCHPROGRESS, parent); }

BOOL CProgressSearchDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  CDialogTranslate::TranslateDlg(this, IDD_SEARCHPROGRESS);
  SendDlgItemMessage(IDC_SEARCHPROGRESS_BAR, PBM_SETRANGE, 0, LPARAM(m_nRange) << 16);
  m_bInitialised = true;
  return TRUE;
}

void CProgressSearchDlg::SetRange(unsigned short range) {
  m_nRange = range;
  if (m_bInitialised) SendDlgItemMessage(IDC_SEARCHPROGRESS_BAR, PBM_SETRANGE, 0, LPARAM(range) << 16);
}

int CProgressSearchDlg::GetPos() {
  return GetSafeHwnd() ? int(SendDlgItemMessage(IDC_SEARCHPROGRESS_BAR, PBM_GETPOS, 0, 0)) : 0;
}

void CProgressSearchDlg::Refresh() {
  if (!GetSafeHwnd()) return;
  Invalidate(TRUE);
  UpdateWindow();
}

bool CProgressSearchDlg::SetPos(int pos) {
  if (GetSafeHwnd()) SendDlgItemMessage(IDC_SEARCHPROGRESS_BAR, PBM_SETPOS, WPARAM(pos), 0);
  Refresh();
  return PumpMessages();
}

bool CProgressSearchDlg::Step() {
  if (GetSafeHwnd()) SendDlgItemMessage(IDC_SEARCHPROGRESS_BAR, PBM_SETPOS, WPARAM(GetPos() + 1), 0);
  Refresh();
  return PumpMessages();
}

bool CProgressSearchDlg::PumpMessages() {
  if (m_bCancelled) return true;
  if (HWND self = GetSafeHwnd()) {
    MSG msg;
    while (::PeekMessage(&msg, self, 0, 0, PM_REMOVE)) {
      ::TranslateMessage(&msg);
      ::DispatchMessage(&msg);
    }
  }
  return m_bCancelled;
}

// ---- the pages' shared machinery -------------------------------------------------------

CEntitySearchPage::CEntitySearchPage(UINT templateId, IPanConvertView* view, int resultsId)
    : CPropertyPage(templateId), m_pView(view), m_nResultsId(resultsId) {
  CEcadLogic* access = Access();
  if (!access) return;
  PAN_CtlFileInfo info{};
  access->GetFile(info);
  int scope = CProfileUtils::GetProfileIntA("ECAD", "EDASCHSCOPE", 0);
  if ((info.dwHints & 0x100000) || scope == 0) m_scope.push_back(access->GetPage());
  else access->GetCurrentDesignPages(m_scope);
}

CEcadLogic* CEntitySearchPage::Access() const { return m_pView ? m_pView->GetEcadLogic() : nullptr; }

int CEntitySearchPage::CurrentPage() const {
  CEcadLogic* access = Access();
  return access ? access->GetPage() : 0;
}

int CEntitySearchPage::GoToPage(int page) {
  CEcadLogic* access = Access();
  if (!access) return 1;
  DWORD mode = access->GetMode(0);
  access->SetMode(0, (mode & ~DWORD(0x20)) | 0x2);
  access->SetPage(page, 1);
  ::SendMessage(access->GetControlWindow(), PAN_CTLM_PAINT, 0, 0);
  access->ResetEntityDefinitions();
  return 1;
}

void CEntitySearchPage::SaveEngineState(bool extents) {
  CEcadLogic* access = Access();
  if (!access) return;
  m_nSavedPage = access->GetPage();
  m_dwSavedMode = access->GetMode(0);
  if (extents) access->GetViewExtents(m_savedExtents);
}

void CEntitySearchPage::RestoreEngineState(bool extents) {
  CEcadLogic* access = Access();
  if (!access) return;
  access->SetPage(m_nSavedPage, 1);
  access->SetMode(0, m_dwSavedMode);
  access->ResetEntityDefinitions();
  if (extents) access->SetViewExtents(m_savedExtents);
}

size_t CEntitySearchPage::AddRecord(const std::string& type, const std::string& name) {
  m_results.emplace_back(CurrentPage(), type, name);
  return m_results.size() - 1;
}

void CEntitySearchPage::ShowResultItems() {
  CEcadLogic* access = Access();
  if (!access || !m_results_list.GetSafeHwnd() || IsDrivingListEmpty()) return;
  UINT count = m_results_list.GetSelectedCount();
  CEcadSelector* selector = m_pView->GetEcadSelector();
  if (selector) selector->Clear(true, false);
  int row = -1;
  for (UINT n = 0; n < count; ++n) {
    row = m_results_list.GetNextItem(row, LVNI_SELECTED);
    if (row < 0) break;
    size_t index = size_t(m_results_list.GetItemData(row));
    if (index >= m_results.size()) continue;
    const CSearchResultRecord& record = m_results[index];
    if (record.GetPage() != access->GetPage()) {
      // Only the rows on the first chosen row's page are shown.
      if (n != 0) continue;
      if (IPanViewStateProxy* proxy = m_pView->GetViewStateProxy()) {
        m_bMayClose = 0;
        proxy->SetPage(record.GetPage(), FALSE);
        m_bMayClose = 1;
      }
    }
    IVecEntityPtr entity = access->FindEntityByName(record.GetType(), record.GetName());
    if (entity && selector) selector->AddEntity(entity, true, true);
  }
  if (selector) {
    selector->ShowSelection();
    selector->FillNavigationPanel(m_pView->GetNavigationPanel());
  }
}

BOOL CEntitySearchPage::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
  auto* header = reinterpret_cast<NMHDR*>(lParam);
  if (!header || int(header->idFrom) != m_nResultsId) return CPropertyPage::OnNotify(wParam, lParam, pResult);
  switch (header->code) {
    case NM_CLICK:
      ShowResultItems();
      break;
    case NM_RCLICK:
      if (m_pView) {
        ShowResultItems();
        POINT at{};
        ::GetCursorPos(&at);
        m_pView->ShowTreeContextMenu(at, 5);
      }
      break;
    case LVN_KEYDOWN: {
      WORD key = reinterpret_cast<NMLVKEYDOWN*>(lParam)->wVKey;
      if ((key >= 33 && key <= 36) || key == 38 || key == 40) m_nKeyboard = 1;
      break;
    }
    case LVN_ITEMCHANGED: {
      UINT state = reinterpret_cast<NMLISTVIEW*>(lParam)->uNewState;
      if (m_nKeyboard == 1 && (state == 1 || state == 3)) {
        ShowResultItems();
        m_nKeyboard = 0;
      }
      break;
    }
    default:
      return CPropertyPage::OnNotify(wParam, lParam, pResult);
  }
  if (pResult) *pResult = 0;
  return TRUE;
}

void CEntitySearchPage::ResizeControls(int delta, int) {
  std::vector<int> widen, shift;
  GetResizeIds(widen, shift);
  for (int id : widen)
    if (!GetDlgItem(id)) return;
  for (int id : shift)
    if (!GetDlgItem(id)) return;
  for (int id : widen) MoveEdges(GetDlgItem(id), CRect(0, 0, delta, 0));
  for (int id : shift) MoveEdges(GetDlgItem(id), CRect(delta, 0, delta, 0));
  for (int id : widen) GetDlgItem(id)->Invalidate();
  for (int id : shift) GetDlgItem(id)->Invalidate();
  m_nPendingWidth = 0;
}

BOOL CEntitySearchPage::OnSetActive() {
  if (m_nPendingWidth != 0) {
    ResizeControls(m_nPendingWidth, 0);
    m_nPendingWidth = 0;
    UpdateWindow();
  }
  return CPropertyPage::OnSetActive();
}

bool CEntitySearchPage::ExportTo(const std::string& path) {
  if (m_results_list.Export(path.c_str(), 0, 0)) return true;
  CString text = CTranslationUtils::sTranslate("IDS_EXPORT_FAILED", "The list could not be written to");
  text += "\r\n";
  text += path.c_str();
  AfxMessageBox(text, MB_ICONEXCLAMATION);
  return false;
}

void CEntitySearchPage::OnExport() {
  CFileDialog dialog(FALSE, "csv", "export.csv", 6, "Text Files (*.csv)|*.csv||", this);
  if (dialog.DoModal() != IDOK) return;
  ExportTo((LPCSTR)dialog.GetPathName());
}

void CEntitySearchPage::OnCloseSheet() {
  if (m_pView) m_pView->PostToView(WM_NYX_CLOSEENTITYSEARCH, 2, 0);
}

// ---- the sheet -------------------------------------------------------------------------

namespace {

constexpr char kPlacementSection[] = "ECADDIALOGPOSITION";
constexpr char kPlacementKey[] = "ENTITYSEARCHDLGPOSITION";

// Makes a window delta pixels wider.
void Widen(CWnd* wnd, int delta) {
  if (!wnd || !wnd->GetSafeHwnd() || delta == 0) return;
  CRect r;
  wnd->GetWindowRect(&r);
  wnd->SetWindowPos(nullptr, 0, 0, std::max(0, r.Width() + delta), r.Height(),
                    SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

}  // namespace

CEntitySearchDlg::CEntitySearchDlg(CWnd* parent, IPanConvertView* view)
    : CTranslatablePropSheet("IDS_ENTITY_BROWSER", parent),
      m_pView(view),
      m_typePage(parent, view),
      m_attrPage(parent, view) {
  AddPage(&m_typePage);
  AddPage(&m_attrPage);
}

CEntitySearchDlg::~CEntitySearchDlg() {
  if (GetSafeHwnd()) DestroyWindow();
}

BOOL CEntitySearchDlg::OnInitDialog() {
  BOOL result = CTranslatablePropSheet::OnInitDialog();
  WINDOWPLACEMENT placement{};
  placement.length = sizeof placement;
  if (CProfileUtils::GetProfileWindowPlacement(kPlacementSection, kPlacementKey, &placement))
    SetWindowPlacement(&placement);
  CRect client;
  GetClientRect(&client);
  m_nLastWidth = m_nMinWidth = client.Width();
  return result;
}

void CEntitySearchDlg::OnWidthChanged(int delta) {
  bool typeActive = GetActivePage() == &m_typePage;
  CEntitySearchPage& active = typeActive ? static_cast<CEntitySearchPage&>(m_typePage) : m_attrPage;
  CEntitySearchPage& other = typeActive ? static_cast<CEntitySearchPage&>(m_attrPage) : m_typePage;
  Widen(&active, delta);
  active.ResizeControls(delta, 0);
  other.AddPendingWidth(delta);
  Widen(GetTabControl(), delta);
}

LRESULT CEntitySearchDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_GETMINMAXINFO: {
      auto* info = reinterpret_cast<MINMAXINFO*>(lParam);
      if (info && m_nMinWidth >= 0) {
        CRect window, client;
        GetWindowRect(&window);
        GetClientRect(&client);
        info->ptMinTrackSize.x = m_nMinWidth + (window.Width() - client.Width());
        info->ptMinTrackSize.y = info->ptMaxTrackSize.y = window.Height();
      }
      return 0;
    }
    case WM_SIZE:
      if (m_nMinWidth >= 0) {
        const int width = LOWORD(lParam), delta = width - m_nLastWidth;
        m_nLastWidth = width;
        if (delta != 0) OnWidthChanged(delta);
      }
      break;
    case WM_DESTROY:
      if (m_pView) {
        if (!m_bQuiet) m_pView->PostToView(WM_NYX_CLOSEENTITYSEARCH, 2, 0);
        WINDOWPLACEMENT placement{};
        placement.length = sizeof placement;
        if (GetWindowPlacement(&placement))
          CProfileUtils::WriteProfileWindowPlacement(kPlacementSection, kPlacementKey, &placement);
      }
      break;
    default:
      break;
  }
  return CTranslatablePropSheet::WindowProc(message, wParam, lParam);
}

BOOL CEntitySearchDlg::PreTranslateMessage(MSG* msg) {
  if (msg && msg->message == WM_KEYDOWN && msg->wParam == VK_ESCAPE) {
    if (auto* view = dynamic_cast<CWnd*>(m_pView); view && view->GetSafeHwnd())
      view->SendMessage(WM_KEYDOWN, VK_ESCAPE, 0);
    DestroyWindow();
    return TRUE;
  }
  if (msg && msg->message == WM_LBUTTONDOWN && GetSafeHwnd() && (msg->hwnd == m_hWnd || ::IsChild(m_hWnd, msg->hwnd)))
    if (CWnd* main = AfxGetMainWnd()) main->SendMessage(WM_NYX_CLOSEPOPUPMENU, 0, 0);
  return CTranslatablePropSheet::PreTranslateMessage(msg);
}
