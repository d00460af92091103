// The package creation wizard: resources, markups with passwords, the
// package file, processing and the report, five pages over one writer.
#include <PkgMaker.h>
#include <afxdlgs.h>
#include <baseio.h>

#include "resources.h"

namespace {

// Joins names for the password prompt. One name stays as it is, two give "a, and b", three give
// "a, b, and c", and an empty list gives an empty text.
CString JoinNames(const std::vector<CString>& names) {
  CString text;
  for (size_t i = 0; i < names.size(); ++i) {
    if (i > 0) text += (i + 1 == names.size()) ? ", and " : ", ";
    text += names[i];
  }
  return text;
}

}  // namespace

// ---- password dialog --------------------------------------------------------------------------

class CPasswordDialog : public CDialog {
 public:
  // The caller sets m_strPrompt before DoModal and reads m_strPassword after it. The members
  // outlive the window, whose controls are gone by then.
  explicit CPasswordDialog(CWnd* parent) : CDialog(158, parent) {}
  CString m_strPrompt, m_strPassword, m_strConfirm;
  BOOL OnInitDialog() override {
    // The base call comes first, as in the pages below, before the controls are touched.
    CDialog::OnInitDialog();
    SetDlgItemText(kPrompt, m_strPrompt);
    return TRUE;
  }
  // Each failed check returns without EndDialog, so the dialog stays open for another try. Two
  // blank fields pass the comparison and are caught by the emptiness test after it; "abc" against
  // "abd" stops at the comparison. The members are overwritten on every attempt, so they count
  // just after IDOK.
  void OnOK() override {
    GetDlgItemText(kPassword, m_strPassword);
    GetDlgItemText(kConfirm, m_strConfirm);
    if (m_strPassword.GetLength() > 12 || m_strConfirm.GetLength() > 12) {
      AfxMessageBox("Please enter no more than 12 characters.", MB_OK);
      return;
    }
    if (m_strPassword != m_strConfirm) {
      AfxMessageBox(ToolString(128), MB_OK);
      return;
    }
    if (m_strPassword.IsEmpty()) {
      AfxMessageBox(ToolString(129), MB_OK);
      return;
    }
    EndDialog(IDOK);
  }
};

// ---- pages ------------------------------------------------------------------------------------

class CResourceDialog : public CPropertyPage, public CListViewHelper {
 public:
  // The page borrows the writer, which RunPackageWizard owns. Its rows are attached from outside
  // before the sheet opens.
  explicit CResourceDialog(CPackageCreation* writer) : CPropertyPage(150), m_pWriter(writer) {}
  BOOL OnInitDialog() override {
    CPropertyPage::OnInitDialog();
    m_list.SubclassDlgItem(kResourceList, this);
    SetListCtrlStyles(m_list);
    // With no row data the list stays without columns and rows. Otherwise columns come before
    // content, and every resource starts out checked.
    if (GetListViewData()) {
      SetListCtrlColumns(m_list);
      SetListCtrlContent(m_list);
      SetCheck4AllItems(m_list, 1);
    }
    return TRUE;
  }
  BOOL OnSetActive() override {
    GetParentSheet()->SetWizardButtons(PSWIZB_NEXT);
    return CPropertyPage::OnSetActive();
  }
  LRESULT OnWizardNext() override {
    // The check marks are read from the control first, so that the data handed to the writer
    // reflects them.
    ReadSelection(m_list);
    if (GetListViewData()) m_pWriter->SetResourceData(static_cast<CResourceViewData*>(GetListViewData()));
    return 0;
  }
  BOOL OnCommand(WPARAM w, LPARAM l) override {
    if (LOWORD(w) == kResSelectAll || LOWORD(w) == kResDeselectAll) {
      // The comparison yields 1 for Select All and 0 for DeSelect All, so one call serves both
      // buttons.
      SetCheck4AllItems(m_list, LOWORD(w) == kResSelectAll);
      return TRUE;
    }
    return CPropertyPage::OnCommand(w, l);
  }
  CListCtrl m_list;

 private:
  CPackageCreation* m_pWriter;
};

class CMarkupDialog : public CPropertyPage, public CListViewHelper {
 public:
  explicit CMarkupDialog(CPackageCreation* writer) : CPropertyPage(148), m_pWriter(writer) {}
  BOOL OnInitDialog() override {
    CPropertyPage::OnInitDialog();
    m_list.SubclassDlgItem(kMarkupList, this);
    SetListCtrlStyles(m_list);
    // The pictures are 16 pixels wide. The image list is a member because the list control refers
    // to it for as long as the page is shown.
    m_images.Create(IDB_MARKUPS, 16, 4, RGB(0, 0, 0));
    m_list.SetImageList(&m_images, LVSIL_SMALL);
    RefreshButtons();
    if (GetListViewData()) {
      SetListCtrlColumns(m_list);
      SetListCtrlContent(m_list);
    }
    return TRUE;
  }
  // Selection starts whenever the page becomes active, also when the user comes Back to it, and
  // not just on the Add Markups button. The base class result is kept aside and returned after it.
  BOOL OnSetActive() override {
    GetParentSheet()->SetWizardButtons(PSWIZB_BACK | PSWIZB_NEXT);
    BOOL result = CPropertyPage::OnSetActive();
    AddMarkups();
    return result;
  }
  // Asks the document system for markups of the document set by SetDocID and shows what comes
  // back, all rows checked. Without a helper the list is left as it was.
  void AddMarkups() {
    CDcmtQuorlinkHelper* helper = GetDMSHelper();
    if (!helper) return;
    CWnd* sheet = GetParentSheet();
    // The sheet is disabled during the selection so that its buttons cannot be used meanwhile. It
    // is enabled again before SetFocus below, as a child of a disabled window cannot take the
    // focus.
    if (sheet) sheet->EnableWindow(FALSE);
    CMarkupViewData* data = helper->SelectMarkups(GetDocID());
    if (sheet) sheet->EnableWindow(TRUE);
    SetListViewData(data);
    SetListCtrlColumns(m_list);
    SetListCtrlContent(m_list);
    SetCheck4AllItems(m_list, 1);
    RefreshButtons();
    m_list.SetFocus();
  }
  void RefreshButtons() {
    BOOL rows = m_list.GetItemCount() > 0;
    GetDlgItem(kMkSelectAll)->EnableWindow(rows);
    GetDlgItem(kMkDeselectAll)->EnableWindow(rows);
    GetDlgItem(kSetPassword)->EnableWindow(m_list.GetSelectedCount() > 0);
  }
  // Set Password over the highlighted rows.
  void SetPassword() {
    if (m_list.GetItemCount() == 0) {
      AfxMessageBox(ToolString(126), MB_OK);
      return;
    }
    // One flag per list row, at the same index as the row in the data. With three rows and the
    // first and last highlighted, m_flags becomes 1, 0, 1, m_nFlagged 2, and the prompt names two
    // markups. Highlighting decides here, not the check marks.
    m_flags.assign((size_t)m_list.GetItemCount(), 0);
    std::vector<CString> names;
    for (int i = 0; i < m_list.GetItemCount(); ++i)
      if (m_list.GetItemState(i, LVIS_SELECTED) & LVIS_SELECTED) {
        m_flags[i] = 1;
        names.push_back(m_list.GetItemText(i, 0));
      }
    m_nFlagged = (int)names.size();
    if (names.empty()) {
      AfxMessageBox(ToolString(127), MB_OK);
      return;
    }
    CPasswordDialog dialog(this);
    // The cast is needed because Format takes variable arguments and expects a plain character
    // pointer for %s.
    dialog.m_strPrompt.Format(ToolString(130), (LPCSTR)JoinNames(names));
    if (dialog.DoModal() == IDOK) {
      auto* data = static_cast<CMarkupViewData*>(GetListViewData());
      // The ticket is computed once and shared by all flagged rows; the rows keep it in place of
      // the password text. Rows without a flag keep the ticket they had.
      CString ticket = CMyMD5::GetMD5Ticket(dialog.m_strPassword);
      for (int i = 0; i < (int)m_flags.size(); ++i)
        if (m_flags[i] && data) {
          data->SetTicket(i, ticket);
          m_list.SetItemData(i, 1);
        }
    }
    m_list.SetFocus();
  }
  LRESULT OnWizardNext() override {
    ReadSelection(m_list);
    if (GetListViewData()) m_pWriter->SetMarkupData(static_cast<CMarkupViewData*>(GetListViewData()));
    return 0;
  }
  BOOL OnCommand(WPARAM w, LPARAM l) override {
    switch (LOWORD(w)) {
      case kAddMarkups: AddMarkups(); return TRUE;
      case kMkSelectAll:
      case kMkDeselectAll: SetCheck4AllItems(m_list, LOWORD(w) == kMkSelectAll); return TRUE;
      case kSetPassword: SetPassword(); return TRUE;
    }
    return CPropertyPage::OnCommand(w, l);
  }
  CListCtrl m_list;
  CImageList m_images;
  // Rebuilt on each SetPassword call that finds rows, so its contents describe the latest
  // highlighting.
  std::vector<int> m_flags;
  int m_nFlagged = 0;

 private:
  CPackageCreation* m_pWriter;
};

class COutputDialog : public CPropertyPage {
 public:
  explicit COutputDialog(CPackageCreation* writer) : CPropertyPage(147), m_pWriter(writer) {}
  // The proposed path is written on each activation, not once. The folder and file name are joined
  // as they stand, so the folder text has to end in its separator.
  BOOL OnSetActive() override {
    GetParentSheet()->SetWizardButtons(PSWIZB_BACK | PSWIZB_NEXT);
    char temp[MAX_PATH] = {};
    PanGetTempPath(sizeof temp, temp);
    SetDlgItemText(kOutput, CString(temp) + "mydoc.pkg");
    return CPropertyPage::OnSetActive();
  }
  // Returning -1 keeps the wizard on this page and 0 lets it go on. Text is cut at the first line
  // break, so "a.pkg" followed by a second line gives "a.pkg". SetOutputPath reports 0 both for a
  // bad path and for a declined replacement.
  LRESULT OnWizardNext() override {
    CString text;
    GetDlgItemText(kOutput, text);
    int cut = text.FindOneOf("\r\n");
    if (cut >= 0) text = text.Left(cut);
    text = text.Left(260);
    if (text.IsEmpty()) {
      AfxMessageBox(ToolString(109), MB_OK);
      return -1;
    }
    return m_pWriter->SetOutputPath(text) ? 0 : -1;
  }
  BOOL OnCommand(WPARAM w, LPARAM l) override {
    if (LOWORD(w) == kBrowse) {
      // FALSE makes this a save dialog, and "pkg" is added when no extension is typed. The choice
      // merely fills the field; validation and the replace question wait for Next.
      CFileDialog dialog(FALSE, "pkg", "untitled.pkg", OFN_HIDEREADONLY,
                         "Package Files (*.pkg)|*.pkg|All Files (*.*)|*.*||", this);
      if (dialog.DoModal() == IDOK) SetDlgItemText(kOutput, dialog.GetPathName());
      return TRUE;
    }
    return CPropertyPage::OnCommand(w, l);
  }

 private:
  CPackageCreation* m_pWriter;
};

class CProgressingDialog : public CPropertyPage {
 public:
  // The two list pages are passed in because their row data is fetched again just before writing.
  CProgressingDialog(CPackageCreation* writer, CResourceDialog* resources, CMarkupDialog* markups)
      : CPropertyPage(149), m_pWriter(writer), m_pResources(resources), m_pMarkups(markups) {}
  BOOL OnInitDialog() override {
    CPropertyPage::OnInitDialog();
    m_progress.SubclassDlgItem(kProgress, this);
    GetDlgItem(kWait)->ShowWindow(SW_HIDE);
    return TRUE;
  }
  // Built anew on each activation, so changes made after going Back show up in the counts and
  // path.
  BOOL OnSetActive() override {
    SetDlgItemText(kSummary, m_pWriter->GetSummary());
    GetParentSheet()->SetWizardButtons(PSWIZB_BACK | PSWIZB_NEXT);
    return CPropertyPage::OnSetActive();
  }
  // The package is made inside this call, and the wizard moves on only when it returns. The result
  // is 0 whatever happened, since failures are told in the report on the next page. Unlike the
  // list pages, this one passes the row data on even when it is null.
  LRESULT OnWizardNext() override {
    m_progress.SetRange(0, 100);
    GetDlgItem(kWait)->ShowWindow(SW_SHOW);
    m_pWriter->SetResourceData(static_cast<CResourceViewData*>(m_pResources->GetListViewData()));
    m_pWriter->SetMarkupData(static_cast<CMarkupViewData*>(m_pMarkups->GetListViewData()));
    m_pWriter->CreatePackage(&m_progress);
    return 0;
  }
  CProgressCtrl m_progress;

 private:
  CPackageCreation* m_pWriter;
  CResourceDialog* m_pResources;
  CMarkupDialog* m_pMarkups;
};

class CStatusDialog : public CPropertyPage {
 public:
  explicit CStatusDialog(CPackageCreation* writer) : CPropertyPage(151), m_pWriter(writer) {}
  // A property page is created when it is first shown, which here is after CreatePackage, so the
  // report is complete. Reading it once is enough, as this page offers no Back button.
  BOOL OnInitDialog() override {
    CPropertyPage::OnInitDialog();
    SetDlgItemText(kLog, m_pWriter->GetReport());
    return TRUE;
  }
  BOOL OnSetActive() override {
    GetParentSheet()->SetWizardButtons(PSWIZB_FINISH);
    GetParentSheet()->SetFinishText("Done");
    if (CWnd* cancel = GetParentSheet()->GetDlgItem(IDCANCEL)) cancel->ShowWindow(SW_HIDE);
    return CPropertyPage::OnSetActive();
  }

 private:
  CPackageCreation* m_pWriter;
};

// Runs the whole wizard and returns when it closes. The writer is declared first and therefore
// destroyed last, after the pages that point to it. Row data and document id must be in place
// before DoModal, because the pages use them as they open. The AddPage order is the order of the
// steps.
void RunPackageWizard(HWND engine, LPCSTR objectId, LPCSTR localPath) {
  CPackageCreation writer;
  writer.SetSource(localPath, objectId);
  CPropertySheet sheet("Package File Creation Wizard", CWnd::FromHandle(::GetActiveWindow()));
  sheet.SetWizardMode();
  CResourceDialog resources(&writer);
  CMarkupDialog markups(&writer);
  COutputDialog output(&writer);
  CProgressingDialog processing(&writer, &resources, &markups);
  CStatusDialog status(&writer);
  if (CResourceViewData* data = GetResourceListData(engine)) resources.SetListViewData(data);
  markups.SetDocID(objectId);
  sheet.AddPage(&resources);
  sheet.AddPage(&markups);
  sheet.AddPage(&output);
  sheet.AddPage(&processing);
  sheet.AddPage(&status);
  sheet.DoModal();
}
