// The note list dialog over the note rows the markup view collects.
#include <IPanApp.h>
#include <MarkupEntityInfo.h>
#include <MarkupNoteListDlg.h>
#include <afxrescode.h>
#include <stringutils.h>
#include <uilang.h>

#include <mutex>

namespace {

CString Tr(LPCSTR key, LPCSTR fallback) { return CTranslationUtils::sTranslate(key, fallback); }

UINT Registered() {
  static std::once_flag once;
  std::call_once(once, [] {
    CDialogTemplateDesc desc;
    desc.caption = "D_NOTE_LIST_CAPTION";
    desc.cx = 520;
    desc.cy = 260;
    desc.items = {
        {"ListBox", "", IDC_NOTE_LIST_GRID, WS_BORDER | WS_TABSTOP | WS_VSCROLL | LBS_NOTIFY | LBS_EXTENDEDSEL, 10, 10,
         410, 220},
        {"Static", "D_NOTE_LIST_TITLE", IDC_NOTE_LIST_TITLE, 0, 10, 234, 300, 16},
        {"Button", "IDOK", IDOK, WS_TABSTOP | BS_DEFPUSHBUTTON, 430, 10, 80, 24},
        {"Button", "D_NOTE_LIST_GOTO", IDC_NOTE_LIST_GOTO, WS_TABSTOP, 430, 40, 80, 24},
        {"Button", "D_NOTE_LIST_PRINT", IDC_NOTE_LIST_PRINT, WS_TABSTOP, 430, 70, 80, 24},
        {"Button", "D_NOTE_LIST_SELECTALL", IDC_NOTE_LIST_SELECTALL, WS_TABSTOP, 430, 100, 80, 24},
        {"Button", "D_NOTE_LIST_UNSELECTALL", IDC_NOTE_LIST_UNSELECTALL, WS_TABSTOP, 430, 130, 80, 24},
        {"Button", "D_HELP", IDHELP, WS_TABSTOP, 430, 160, 80, 24}};
    AfxRegisterDialogTemplate(IDD_NOTE_LIST, desc);
  });
  return IDD_NOTE_LIST;
}

}  // namespace

BEGIN_MESSAGE_MAP(CNoteListDlg, CDialog)
ON_CONTROL(SFTTREEN_SELCHANGE, IDC_NOTE_LIST_GRIDCTL, &CNoteListDlg::OnSelChange)
ON_BN_CLICKED(IDC_NOTE_LIST_SELECTALL, &CNoteListDlg::OnSelectAll)
ON_BN_CLICKED(IDC_NOTE_LIST_UNSELECTALL, &CNoteListDlg::OnUnselectAll)
ON_BN_CLICKED(IDC_NOTE_LIST_GOTO, &CNoteListDlg::OnGoTo)
ON_BN_CLICKED(IDC_NOTE_LIST_PRINT, &CNoteListDlg::OnPrint)
END_MESSAGE_MAP()

CNoteListDlg::CNoteListDlg(std::vector<CNoteEntryInfo*>& rows, CWnd* parent)
    : CDialog(Registered(), parent), m_rows(rows) {}

BOOL CNoteListDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  CDialogTranslate::TranslateDlg(this, IDD_NOTE_LIST);
  if (CWnd* title = GetDlgItem(IDC_NOTE_LIST_TITLE)) title->ShowWindow(SW_HIDE);
  if (m_grid.SetWndDlgItem(this, IDC_NOTE_LIST_GRID) &&
      m_grid.CreateTree(IDC_NOTE_LIST_GRIDCTL, CSftCtl::SFTCTL_DEFAULT_WINDOW_STYLE)) {
    const CString titles[5] = {CStringUtils::LoadStringA(52), Tr("IDS__NOTE", "Note"), Tr("IDS_AUTHOR", "Author"),
                               CStringUtils::LoadStringA(53), Tr("IDS__STATUS", "Status")};
    const LPCSTR captions[5] = {titles[0], titles[1], titles[2], titles[3], titles[4]};
    const int widths[5] = {64, 64, 64, 64, 32};
    m_grid.SetSftColumns(5, captions, widths);
    const CString shown = CStringUtils::LoadStringA(55), hidden = CStringUtils::LoadStringA(56);
    for (CNoteEntryInfo* row : m_rows) {
      const LPCSTR texts[5] = {row->m_strMarkup, row->m_strText, row->m_strText3, row->m_strLayer,
                               row->m_bLayerShown ? shown : hidden};
      m_grid.AddLine(texts, 5);
    }
    for (int column = 0; column < 4; ++column) m_grid.SetFlags(column, SFTCTL_COLNOEXPAND);
    m_grid.OptimizeColumns();
  }
  GetDlgItem(IDC_NOTE_LIST_UNSELECTALL)->EnableWindow(FALSE);
  GetDlgItem(IDC_NOTE_LIST_GOTO)->EnableWindow(FALSE);
  GetDlgItem(IDC_NOTE_LIST_PRINT)->EnableWindow(FALSE);
  return TRUE;
}

// Which buttons the grid's selection allows.
void CNoteListDlg::UpdateButtons() {
  const int rows = m_grid.GetSafeHwnd() ? m_grid.GetCount() : 0;
  const int selected = m_grid.GetSafeHwnd() ? m_grid.GetSelCount() : 0;
  IPanApp* app = GetPanApp();
  const bool printLocked = app && app->IsFeatureDisabled("Print");
  GetDlgItem(IDC_NOTE_LIST_SELECTALL)->EnableWindow(selected < rows);
  GetDlgItem(IDC_NOTE_LIST_UNSELECTALL)->EnableWindow(selected > 0);
  GetDlgItem(IDC_NOTE_LIST_GOTO)->EnableWindow(selected == 1);
  GetDlgItem(IDC_NOTE_LIST_PRINT)->EnableWindow(selected > 0 && !printLocked);
}

void CNoteListDlg::OnSelChange() { UpdateButtons(); }

void CNoteListDlg::OnSelectAll() {
  if (m_grid.GetSafeHwnd()) m_grid.SetSel(-1, TRUE);
  UpdateButtons();
}

void CNoteListDlg::OnUnselectAll() {
  if (m_grid.GetSafeHwnd()) m_grid.SetSel(-1, FALSE);
  UpdateButtons();
}

// Every note record's selected flag from the grid, then the answer.
void CNoteListDlg::EndWith(int result) {
  const bool grid = m_grid.GetSafeHwnd() != nullptr;
  for (size_t i = 0; i < m_rows.size(); ++i) m_rows[i]->m_bSelected = grid && m_grid.GetSel((int)i) > 0 ? 1 : 0;
  EndDialog(result);
}

void CNoteListDlg::OnGoTo() {
  if (GetDlgItem(IDC_NOTE_LIST_GOTO)->IsWindowEnabled()) EndWith(IDC_NOTE_LIST_GOTO);
}

void CNoteListDlg::OnPrint() {
  if (GetDlgItem(IDC_NOTE_LIST_PRINT)->IsWindowEnabled()) EndWith(IDC_NOTE_LIST_PRINT);
}
