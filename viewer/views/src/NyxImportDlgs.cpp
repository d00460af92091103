// The overlay dialog over the view's overlay set and the design dialog over
// the designs imported into the view's 3D model.
#include <DOLVControl.h>
#include <ModelTreeInfo.h>
#include <NyxFileDialog.h>
#include <NyxImportDlgs.h>
#include <NyxViewHooks.h>
#include <Overlays.h>
#include <ViewStateMngr.h>
#include <afxrescode.h>
#include <uilang.h>
#include <viewcore/panview.h>

#include <algorithm>
#include <list>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace {

// Lets the user edit a list of files and brings the view in line with it on OK: one dialog handles
// overlays, the other the 3D designs imported into the model. Both share a template, registered
// once before the first dialog is used, and a base class that handles removal and the Remove
// button. Adding and removing change just the list box; ApplyList then compares the list with what
// is loaded and makes the difference real, so cancelling leaves the view untouched.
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

// The Add button is mapped in the derived dialogs, as each picks its files in its own way.
BEGIN_MESSAGE_MAP(CImportFilesDlg, CDialog)
  ON_BN_CLICKED(IDC_IMPORT_REMOVE, &CImportFilesDlg::OnRemove)
  ON_LBN_SELCHANGE(IDC_IMPORT_LIST, &CImportFilesDlg::OnSelChange)
  ON_WM_CLOSE()
END_MESSAGE_MAP()

CImportFilesDlg::CImportFilesDlg(CWnd* parent) : CDialog(IDD_IMPORT_FILES, parent) { RegisterTemplate(); }

// Has to be called after each change to the list made in code, since the list box reports only
// selection changes made by the user.
void CImportFilesDlg::UpdateRemoveButton() {
  CListBox* list = List();
  if (CWnd* remove = GetDlgItem(IDC_IMPORT_REMOVE)) remove->EnableWindow(list && list->GetSelCount() > 0);
}

void CImportFilesDlg::RemoveSelectedFiles() {
  CListBox* list = List();
  if (!list) return;
  int n = list->GetSelCount();
  if (n <= 0) return;
  std::vector<int> selected((size_t)n);
  n = list->GetSelItems(n, selected.data());
  selected.resize((size_t)std::max(n, 0));
  // Rows are deleted from the highest index down, because each deletion moves the later rows up.
  // With rows 1 and 3 selected, deleting 1 first would leave the old row 3 at index 2.
  std::sort(selected.begin(), selected.end());
  for (auto it = selected.rbegin(); it != selected.rend(); ++it) list->DeleteString(UINT(*it));
}

BEGIN_MESSAGE_MAP(CImportOverlayDlg, CImportFilesDlg)
  ON_BN_CLICKED(IDC_IMPORT_ADD, &CImportOverlayDlg::OnAdd)
END_MESSAGE_MAP()

CImportOverlayDlg::CImportOverlayDlg(CWnd* parent, COverlays* overlays)
    : CImportFilesDlg(parent), m_pOverlays(overlays) {}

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

void CImportOverlayDlg::OnAdd() {
  CListBox* list = List();
  if (!list) return;
  CString title = CTranslationUtils::sTranslate("IDS_TITLE_SELECT_OVERLAY", "Please select an overlay file");
  CNyxFileDialog dialog(TRUE, nullptr, "*.*", 0x1204, CTranslationUtils::sTranslate("IDS_ALLFILES_FILTER"), this);
  // The structure keeps only a pointer to the text, so title must live until the selection is
  // over.
  dialog.m_ofn.lpstrTitle = title;
  std::vector<std::string> files;
  if (!NyxGetViewHooks()->SelectImportFiles(&dialog, 8, TRUE, files)) return;
  for (const std::string& file : files) list->AddString(file.c_str());
  UpdateRemoveButton();
}

// Matches the listed paths with the loaded overlays one for one, so duplicates count. An overlay
// that is still listed is neither removed nor added again. The result is 1 even when there is no
// list or overlay set to work on.
int CImportOverlayDlg::ApplyList() {
  CListBox* list = List();
  if (!list || !m_pOverlays) return 1;
  std::list<CString> paths;
  for (int i = 0; i < list->GetCount(); ++i) {
    CString text;
    list->GetText(i, text);
    paths.push_back(text);
  }
  std::vector<CString> gone;
  for (int i = 0; i < m_pOverlays->GetCount(); ++i) {
    CString path = m_pOverlays->GetOverlay(i)->GetPath();
    // The search runs from the back, so the last of several equal paths is used up first. With A,
    // B, A listed and one A loaded, the final A is struck out and A, B remain to be added.
    auto found = std::find(paths.rbegin(), paths.rend(), path);
    // A reverse iterator's base lies one element past the one it refers to; stepping on first
    // makes base() name the found element itself.
    if (found != paths.rend()) paths.erase(std::next(found).base());
    else gone.push_back(path);
  }
  // Removal waits until the loop above is over, as it would shift the indexes that loop counts by.
  for (const CString& path : gone) m_pOverlays->RemoveOverlay(path);
  for (const CString& path : paths) m_pOverlays->AddOverlay(path, TRUE, 0.0, 0.0, 1.0, FALSE);
  return 1;
}

void CImportOverlayDlg::OnOK() {
  ApplyList();
  CDialog::OnOK();
}

// ---- The design dialog --------------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CImportDesignDlg, CImportFilesDlg)
  ON_BN_CLICKED(IDC_IMPORT_ADD, &CImportDesignDlg::OnAdd)
END_MESSAGE_MAP()

CImportDesignDlg::CImportDesignDlg(CWnd* parent, IPanConvertView* view) : CImportFilesDlg(parent), m_pView(view) {}

BOOL CImportDesignDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  CDialogTranslate::TranslateDlg(this, IDD_IMPORT_FILES);
  CListBox* list = List();
  CViewStateMngr* states = m_pView ? m_pView->GetViewStateMngr() : nullptr;
  if (list && states && states->GetDesignList())
    for (const ImportedDesign& d : *states->GetDesignList()) {
      int at = list->AddString(d.path.c_str());
      // The row carries the design's first node, which ApplyList uses to recognise a design
      // already in the model whatever its path text.
      if (at >= 0) list->SetItemData(at, DWORD_PTR(d.firstNode));
    }
  UpdateRemoveButton();
  return TRUE;
}

void CImportDesignDlg::OnAdd() {
  CListBox* list = List();
  if (!list) return;
  CString title = CTranslationUtils::sTranslate("IDS_IMPORTDLG_TITLE", "Import Design");
  CNyxFileDialog dialog(TRUE, nullptr, "*.*", 0x1204, CTranslationUtils::sTranslate("IDS_ALLFILES_FILTER"), this);
  dialog.m_ofn.lpstrTitle = title;
  std::vector<std::string> files;
  if (!NyxGetViewHooks()->SelectImportFiles(&dialog, 15, FALSE, files)) return;
  for (const std::string& file : files) {
    int at = list->AddString(file.c_str());
    // Zero marks a row as new, to be imported by ApplyList.
    if (at >= 0) list->SetItemData(at, 0);
  }
  UpdateRemoveButton();
}

// Returns 0 when something it needs is missing and 1 once the list has been worked through, even
// if a file was refused. m_bChanged tells whether the model was really altered.
int CImportDesignDlg::ApplyList() {
  m_bChanged = FALSE;
  CListBox* list = List();
  CDOLVControl* control = m_pView ? m_pView->GetViewControl() : nullptr;
  CViewStateMngr* states = m_pView ? m_pView->GetViewStateMngr() : nullptr;
  std::vector<ImportedDesign>* designs = states ? states->GetDesignList() : nullptr;
  C3DModelTreeInfo* tree = m_pView ? m_pView->GetModelTreeInfo() : nullptr;
  if (!list || !control || !control->GetSafeHwnd() || !states || !designs || !tree) return 0;
  // New designs go to the control's current page, or to page 1 if the control can't report it.
  int page = 1;
  try {
    page = int(control->GetPage());
  } catch (CDOLVException* e) {
    LogDOLVError(e);
  }
  // Designs the user took off the list leave the model.
  std::vector<std::pair<uint32_t, int>> gone;
  for (const ImportedDesign& d : *designs) {
    bool listed = false;
    // A design counts as listed only through a non-zero first node, so rows added in this session,
    // which hold 0, can't be taken for it.
    for (int i = 0; i < list->GetCount() && !listed; ++i) listed = int(list->GetItemData(i)) == d.firstNode && d.firstNode;
    if (listed) continue;
    uint32_t node = tree->GetIDFromIndex(d.firstNode);
    if (node) gone.push_back({node, d.page});
  }
  // The nodes were gathered beforehand so that the design list is not being walked while designs
  // leave the model.
  for (const auto& [node, designPage] : gone)
    if (states->RemoveImportedDesign(node, designPage)) m_bChanged = TRUE;
  // Files added here go in; one the model does not take is reported.
  for (int i = 0; i < list->GetCount(); ++i) {
    if (list->GetItemData(i) != 0) continue;
    CString path;
    list->GetText(i, path);
    if (states->AddImportedDesign((LPCSTR)path, page)) {
      m_bChanged = TRUE;
    } else {
      CString text;
      text.Format(CTranslationUtils::sTranslate("IDS_ERROR_NOT_3D", "%s is not a 3D model."), (LPCSTR)path);
      AfxMessageBox(text, MB_OK);
    }
  }
  return 1;
}

void CImportDesignDlg::OnOK() {
  ApplyList();
  CDialog::OnOK();
}

// The list is emptied before the dialog runs, so a cancelled dialog leaves no paths from an
// earlier call. GetNextPathName moves the position on and sets it to null after the last file,
// which ends the loop.
BOOL INyxViewHooks::SelectImportFiles(CFileDialog* dialog, int dmsMode, BOOL open, std::vector<std::string>& files) {
  (void)dmsMode, (void)open;
  files.clear();
  if (!dialog || dialog->DoModal() != IDOK) return FALSE;
  for (POSITION at = dialog->GetStartPosition(); at;) {
    CString path = dialog->GetNextPathName(at);
    if (!path.IsEmpty()) files.emplace_back((LPCSTR)path);
  }
  return TRUE;
}
