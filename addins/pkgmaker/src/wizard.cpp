// The package creation wizard: resources, markups with passwords, the
// package file, processing and the report, five pages over one writer.
#include <PkgMaker.h>
#include <afxdlgs.h>
#include <afxrescode.h>
#include <baseio.h>

#include <mutex>

namespace {

enum {
  kResourceList = 1032, kResSelectAll = 1033, kResDeselectAll = 1034,
  kMarkupList = 1029, kAddMarkups = 1031, kMkSelectAll = 1035, kMkDeselectAll = 1036, kSetPassword = 1057,
  kOutput = 1027, kBrowse = 1038,
  kSummary = 1053, kWait = 1051, kProgress = 1030,
  kLog = 1056,
  kPrompt = 1058, kPassword = 1059, kConfirm = 1060
};

void RegisterTemplates() {
  static std::once_flag once;
  std::call_once(once, [] {
    auto page = [](UINT id, const char* caption, std::vector<CDialogItemTemplate> items) {
      CDialogTemplateDesc d;
      d.caption = caption;
      d.cx = 460;
      d.cy = 300;
      d.items = std::move(items);
      AfxRegisterDialogTemplate(id, d);
    };
    page(150, "Step 1 - Resource Selection",
         {{"Static", "Select Resources (Fonts, Xrefs, etc) to add to package file.\r\nClick Next button to continue.",
           -1, 0, 10, 5, 440, 40},
          {"SysListView32", "", kResourceList, WS_BORDER | LVS_REPORT | LVS_SHOWSELALWAYS, 10, 50, 440, 200},
          {"Button", "Select All", kResSelectAll, WS_TABSTOP, 10, 260, 100, 26},
          {"Button", "DeSelect All", kResDeselectAll, WS_TABSTOP, 120, 260, 100, 26}});
    page(148, "Step 2 - Markup Selection",
         {{"Static", "Click Add Markups button to add more markups. Select markups to add to package file.", -1, 0,
           10, 5, 440, 40},
          {"SysListView32", "", kMarkupList, WS_BORDER | LVS_REPORT | LVS_SHOWSELALWAYS, 10, 50, 440, 200},
          {"Button", "Add Markups", kAddMarkups, BS_DEFPUSHBUTTON | WS_TABSTOP, 10, 260, 100, 26},
          {"Button", "Select All", kMkSelectAll, WS_TABSTOP, 120, 260, 100, 26},
          {"Button", "DeSelect All", kMkDeselectAll, WS_TABSTOP, 230, 260, 100, 26},
          {"Button", "Set Password", kSetPassword, WS_TABSTOP, 340, 260, 100, 26}});
    page(147, "Step 3 - Specify a name and location for the package file",
         {{"Static", "Specify a name and location for the output package file:\r\nClick Next button to continue.", -1,
           0, 10, 5, 440, 40},
          {"Edit", "", kOutput, ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP, 10, 60, 340, 22},
          {"Button", "Browse", kBrowse, BS_DEFPUSHBUTTON | WS_TABSTOP, 360, 60, 90, 26}});
    page(149, "Step 4 - Processing...",
         {{"Edit", "", kSummary, ES_READONLY | ES_MULTILINE | WS_BORDER, 10, 10, 440, 150},
          {"Static", "Please wait for the creation of the package file", kWait, 0, 10, 170, 440, 20},
          {"msctls_progress32", "", kProgress, WS_BORDER, 10, 200, 440, 20},
          {"Static", "Click Back to make any modifications. Click Next to start the creation process.", -1, 0, 10,
           230, 440, 40}});
    page(151, "Step 5 - Status Summary",
         {{"Edit", "", kLog, ES_READONLY | ES_MULTILINE | WS_BORDER, 10, 10, 440, 240},
          {"Static", "Click Done button to finish.", -1, 0, 10, 260, 440, 20}});
    CDialogTemplateDesc password;
    password.caption = "Set Password";
    password.cx = 340;
    password.cy = 220;
    password.items = {{"Button", "Set password for selected markups:", -1, BS_GROUPBOX, 5, 5, 330, 120},
                      {"Static", "Password:", -1, 0, 15, 30, 120, 20},
                      {"Edit", "", kPassword, ES_PASSWORD | ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP, 140, 30, 180, 22},
                      {"Static", "Confirm password:", -1, 0, 15, 60, 120, 20},
                      {"Edit", "", kConfirm, ES_PASSWORD | ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP, 140, 60, 180, 22},
                      {"Edit", "", kPrompt, ES_READONLY | ES_MULTILINE | WS_BORDER, 15, 130, 310, 40},
                      {"Button", "OK", IDOK, BS_DEFPUSHBUTTON | WS_TABSTOP, 70, 180, 86, 26},
                      {"Button", "Cancel", IDCANCEL, WS_TABSTOP, 180, 180, 86, 26}};
    AfxRegisterDialogTemplate(158, password);
  });
}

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
  explicit CPasswordDialog(CWnd* parent) : CDialog((RegisterTemplates(), 158u), parent) {}
  CString m_strPrompt, m_strPassword, m_strConfirm;
  BOOL OnInitDialog() override {
    CDialog::OnInitDialog();
    SetDlgItemText(kPrompt, m_strPrompt);
    return TRUE;
  }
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
  explicit CResourceDialog(CPackageCreation* writer) : CPropertyPage((RegisterTemplates(), 150u)), m_pWriter(writer) {}
  BOOL OnInitDialog() override {
    CPropertyPage::OnInitDialog();
    m_list.SubclassDlgItem(kResourceList, this);
    SetListCtrlStyles(m_list);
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
    ReadSelection(m_list);
    if (GetListViewData()) m_pWriter->SetResourceData(static_cast<CResourceViewData*>(GetListViewData()));
    return 0;
  }
  BOOL OnCommand(WPARAM w, LPARAM l) override {
    if (LOWORD(w) == kResSelectAll || LOWORD(w) == kResDeselectAll) {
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
  explicit CMarkupDialog(CPackageCreation* writer) : CPropertyPage((RegisterTemplates(), 148u)), m_pWriter(writer) {}
  BOOL OnInitDialog() override {
    CPropertyPage::OnInitDialog();
    m_list.SubclassDlgItem(kMarkupList, this);
    SetListCtrlStyles(m_list);
    RefreshButtons();
    return TRUE;
  }
  BOOL OnSetActive() override {
    GetParentSheet()->SetWizardButtons(PSWIZB_BACK | PSWIZB_NEXT);
    BOOL result = CPropertyPage::OnSetActive();
    AddMarkups();
    return result;
  }
  void AddMarkups() {
    CDcmtQuorlinkHelper* helper = GetDMSHelper();
    if (!helper) return;
    CWnd* sheet = GetParentSheet();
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
    dialog.m_strPrompt.Format(ToolString(130), (LPCSTR)JoinNames(names));
    if (dialog.DoModal() == IDOK) {
      auto* data = static_cast<CMarkupViewData*>(GetListViewData());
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
  std::vector<int> m_flags;
  int m_nFlagged = 0;

 private:
  CPackageCreation* m_pWriter;
};

class COutputDialog : public CPropertyPage {
 public:
  explicit COutputDialog(CPackageCreation* writer) : CPropertyPage((RegisterTemplates(), 147u)), m_pWriter(writer) {}
  BOOL OnSetActive() override {
    GetParentSheet()->SetWizardButtons(PSWIZB_BACK | PSWIZB_NEXT);
    char temp[MAX_PATH] = {};
    PanGetTempPath(sizeof temp, temp);
    SetDlgItemText(kOutput, CString(temp) + "mydoc.pkg");
    return CPropertyPage::OnSetActive();
  }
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
  CProgressingDialog(CPackageCreation* writer, CResourceDialog* resources, CMarkupDialog* markups)
      : CPropertyPage((RegisterTemplates(), 149u)), m_pWriter(writer), m_pResources(resources), m_pMarkups(markups) {}
  BOOL OnInitDialog() override {
    CPropertyPage::OnInitDialog();
    m_progress.SubclassDlgItem(kProgress, this);
    GetDlgItem(kWait)->ShowWindow(SW_HIDE);
    return TRUE;
  }
  BOOL OnSetActive() override {
    SetDlgItemText(kSummary, m_pWriter->GetSummary());
    GetParentSheet()->SetWizardButtons(PSWIZB_BACK | PSWIZB_NEXT);
    return CPropertyPage::OnSetActive();
  }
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
  explicit CStatusDialog(CPackageCreation* writer) : CPropertyPage((RegisterTemplates(), 151u)), m_pWriter(writer) {}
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
