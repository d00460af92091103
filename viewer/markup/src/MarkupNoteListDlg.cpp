// The note list dialog over the note rows the markup view collects.
#include <IPanApp.h>
#include <MarkupEntityInfo.h>
#include <MarkupNoteListDlg.h>
#include <afxrescode.h>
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

CListBox* Grid(CWnd* dlg) { return static_cast<CListBox*>(dlg->GetDlgItem(IDC_NOTE_LIST_GRID)); }

}  // namespace

BEGIN_MESSAGE_MAP(CNoteListDlg, CDialog)
ON_LBN_SELCHANGE(IDC_NOTE_LIST_GRID, &CNoteListDlg::OnSelChange)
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
  CListBox* grid = Grid(this);
  // Columns: markup, note, author, layer, status.
  const CString shown = Tr("IDS_LAYER_SHOWN", "Shown"), hidden = Tr("IDS_LAYER_HIDDEN", "Hidden");
  for (CNoteEntryInfo* row : m_rows)
    grid->AddString(row->m_strMarkup + "\t" + row->m_strText + "\t" + row->m_strText3 + "\t" + row->m_strLayer + "\t" +
                    (row->m_bLayerShown ? shown : hidden));
  UpdateButtons();
  return TRUE;
}

void CNoteListDlg::UpdateButtons() {
  CListBox* grid = Grid(this);
  const int rows = grid->GetCount();
  const int selected = grid->GetSelCount();
  IPanApp* app = dynamic_cast<IPanApp*>(AfxGetApp());
  const bool printLocked = app && app->IsFeatureDisabled("Print");
  GetDlgItem(IDC_NOTE_LIST_SELECTALL)->EnableWindow(selected < rows);
  GetDlgItem(IDC_NOTE_LIST_UNSELECTALL)->EnableWindow(selected > 0);
  GetDlgItem(IDC_NOTE_LIST_GOTO)->EnableWindow(selected == 1);
  GetDlgItem(IDC_NOTE_LIST_PRINT)->EnableWindow(selected > 0 && !printLocked);
}

void CNoteListDlg::OnSelChange() { UpdateButtons(); }

void CNoteListDlg::OnSelectAll() {
  CListBox* grid = Grid(this);
  for (int i = 0; i < grid->GetCount(); ++i) grid->SetSel(i, TRUE);
  UpdateButtons();
}

void CNoteListDlg::OnUnselectAll() {
  CListBox* grid = Grid(this);
  for (int i = 0; i < grid->GetCount(); ++i) grid->SetSel(i, FALSE);
  UpdateButtons();
}

void CNoteListDlg::EndWith(int result) {
  CListBox* grid = Grid(this);
  for (size_t i = 0; i < m_rows.size(); ++i) m_rows[i]->m_bSelected = grid->GetSel((int)i) > 0 ? 1 : 0;
  EndDialog(result);
}

void CNoteListDlg::OnGoTo() {
  if (Grid(this)->GetSelCount() == 1) EndWith(IDC_NOTE_LIST_GOTO);
}

void CNoteListDlg::OnPrint() {
  if (GetDlgItem(IDC_NOTE_LIST_PRINT)->IsWindowEnabled()) EndWith(IDC_NOTE_LIST_PRINT);
}
