// The overlay dialog over the view's overlay set.
#include <NyxDMS.h>
#include <NyxFile.h>
#include <NyxFileDialog.h>
#include <NyxImportDlgs.h>
#include <Overlays.h>
#include <afxrescode.h>
#include <uilang.h>

#include <algorithm>
#include <list>
#include <mutex>
#include <vector>

namespace {

// Edits a view's overlays through a list box that serves as a working copy. OnInitDialog copies
// the overlay paths into the list, and Add and Remove change just the list. OnOK calls ApplyList,
// which compares the list with the overlay set and removes or adds the differences, so cancelling
// leaves the overlays as they were. The template is registered once, however many dialogs are
// constructed.
void RegisterTemplate() {
  static std::once_flag once;
  std::call_once(once, [] {
    CDialogTemplateDesc d;
    d.caption = "D_3DIMPORTDLG_CAPTION";
    d.cx = 360;
    d.cy = 240;
    d.items = {
        {"Static", "D_3DIMPORTDLG_STATIC", 7445, SS_LEFT, 8, 8, 344, 16},
        {"ListBox", "", IDC_IMPORT_LIST, WS_BORDER | WS_TABSTOP | WS_VSCROLL | WS_HSCROLL | LBS_EXTENDEDSEL | LBS_NOTIFY,
         8, 28, 260, 200},
        {"Button", "D_OK", IDOK, WS_TABSTOP | BS_DEFPUSHBUTTON, 276, 28, 76, 24},
        {"Button", "D_CANCEL", IDCANCEL, WS_TABSTOP, 276, 56, 76, 24},
        {"Button", "D_3DIMPORTDLG_3DIMPORT_ADD", IDC_IMPORT_ADD, WS_TABSTOP, 276, 100, 76, 24},
        {"Button", "D_3DIMPORTDLG_3DIMPORT_REMOVE", IDC_IMPORT_REMOVE, WS_TABSTOP, 276, 128, 76, 24}};
    AfxRegisterDialogTemplate(IDD_IMPORT_FILES, d);
  });
}

}  // namespace

BEGIN_MESSAGE_MAP(CImportOverlayDlg, CDialog)
  ON_BN_CLICKED(IDC_IMPORT_ADD, &CImportOverlayDlg::OnAdd)
  ON_BN_CLICKED(IDC_IMPORT_REMOVE, &CImportOverlayDlg::OnRemove)
  ON_LBN_SELCHANGE(IDC_IMPORT_LIST, &CImportOverlayDlg::OnSelChange)
  ON_WM_CLOSE()
END_MESSAGE_MAP()

CImportOverlayDlg::CImportOverlayDlg(CWnd* parent, COverlays* overlays)
    : CDialog(IDD_IMPORT_FILES, parent), m_pOverlays(overlays) {
  RegisterTemplate();
}

BOOL CImportOverlayDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  SetWindowText(CTranslationUtils::sTranslate("OVERLAYS"));
  CDialogTranslate::TranslateDlg(this, IDD_IMPORT_FILES);
  CListBox* list = List();
  if (list && m_pOverlays)
    for (int i = 0; i < m_pOverlays->GetCount(); ++i)
      if (COverlay* o = m_pOverlays->GetOverlay(i)) list->AddString(o->GetPath());
  UpdateRemoveButton();
  return TRUE;
}

void CImportOverlayDlg::UpdateRemoveButton() {
  CListBox* list = List();
  // GetSelCount gives a negative value on error, which disables the button just like an empty
  // selection.
  if (CWnd* remove = GetDlgItem(IDC_IMPORT_REMOVE)) remove->EnableWindow(list && list->GetSelCount() > 0);
}

void CImportOverlayDlg::RemoveSelectedFiles() {
  CListBox* list = List();
  if (!list) return;
  int n = list->GetSelCount();
  if (n <= 0) return;
  std::vector<int> selected((size_t)n);
  n = list->GetSelItems(n, selected.data());
  selected.resize((size_t)std::max(n, 0));
  std::sort(selected.begin(), selected.end());
  // Deletes from the highest index down. With 1 and 3 selected, deleting 1 first would move item 3
  // to index 2 and the wrong line would go.
  for (auto it = selected.rbegin(); it != selected.rend(); ++it) list->DeleteString(UINT(*it));
}

void CImportOverlayDlg::OnAdd() {
  CListBox* list = List();
  if (!list) return;
  CString title = CTranslationUtils::sTranslate("IDS_TITLE_SELECT_OVERLAY", "Please select an overlay file");
  CNyxFileDialog dialog(TRUE, nullptr, "*.*", 0x1204, CTranslationUtils::sTranslate("IDS_ALLFILES_FILTER"), this);
  // The dialog stores just the pointer, so title must outlive it; it is declared first for that
  // reason.
  dialog.m_ofn.lpstrTitle = title;
  CNyxDMS dms;
  // Any result but 0 leaves the list unchanged.
  if (dms.SelectFiles(&dialog, 8, nullptr, 0) != 0) return;
  for (int i = 0; i < dms.GetFileCount(); ++i) {
    CNyxFile* file = dms.GetFile(i);
    // A file that can't be opened is skipped, and the others are still added.
    if (!file || dms.OpenFile(*file, 0) != 0) continue;
    list->AddString(file->m_nLocal == 0 ? file->m_strDMSRef : file->m_strPath);
  }
  UpdateRemoveButton();
}

// Pairs list lines with overlays one to one, so duplicates count. If the list holds A, B, A and
// the set holds A, B, one A stays over and is added as a second overlay. Overlays present on both
// sides are not touched.
int CImportOverlayDlg::ApplyList() {
  CListBox* list = List();
  if (!list || !m_pOverlays) return 1;
  std::list<CString> paths;
  for (int i = 0; i < list->GetCount(); ++i) {
    CString text;
    list->GetText(i, text);
    paths.push_back(text);
  }
  // Removals are gathered first, because removing inside the loop would shift the indexes it runs
  // over.
  std::vector<CString> gone;
  for (int i = 0; i < m_pOverlays->GetCount(); ++i) {
    CString path = m_pOverlays->GetOverlay(i)->GetPath();
    auto found = std::find(paths.rbegin(), paths.rend(), path);
    // A reverse iterator's base lies one element further on; stepping once before taking it makes
    // erase hit the element that was found.
    if (found != paths.rend()) paths.erase(std::next(found).base());
    else gone.push_back(path);
  }
  for (const CString& path : gone) m_pOverlays->RemoveOverlay(path);
  for (const CString& path : paths) m_pOverlays->AddOverlay(path, TRUE, 0.0, 0.0, 1.0, FALSE);
  return 1;
}

void CImportOverlayDlg::OnOK() {
  // Reads the list box, so it has to run before the dialog is closed.
  ApplyList();
  CDialog::OnOK();
}
