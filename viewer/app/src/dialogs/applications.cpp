// Registered applications per file extension in [Applications], and the
// associate and launch dialogs over them.
#include <NyxAppAssoc.h>
#include <NyxBracketFields.h>
#include <NyxFileDialog.h>
#include <afxrescode.h>
#include <uilang.h>
#include <win32/process.h>

#include <mutex>
#include <string>

namespace {

constexpr char kSection[] = "Applications";

CString KeyOf(int number) {
  CString key;
  key.Format("APPLICATION%03d", number);
  return key;
}

CWinApp* App() { return AfxGetApp(); }

CString EntryAt(int key) { return App() ? App()->GetProfileString(kSection, KeyOf(key), "") : CString(); }

int EntryCount() { return App() ? (int)App()->GetProfileInt(kSection, "NUMBER", 0) : 0; }

void RegisterTemplates() {
  static std::once_flag once;
  std::call_once(once, [] {
    CDialogTemplateDesc associate;
    associate.caption = "D_FILE_ASSOC_CAPTION";
    associate.cx = 380;
    associate.cy = 250;
    associate.items = {
        {"Static", "", IDC_ASSOC_DOCUMENT, SS_LEFT, 10, 10, 360, 16},
        {"Static", "D_FILE_ASSOC_DESCRIPTION", 7275, SS_LEFT, 10, 34, 100, 16},
        {"Edit", "", IDC_ASSOC_DESCRIPTION, WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL, 110, 32, 260, 20},
        {"Static", "D_FILE_ASSOC_APPLICATION", 7276, SS_LEFT, 10, 60, 100, 16},
        {"ComboBox", "", IDC_ASSOC_APPLICATION, CBS_SIMPLE | CBS_AUTOHSCROLL | WS_TABSTOP, 110, 58, 260, 110},
        {"Button", "IDOK", IDOK, WS_TABSTOP | BS_DEFPUSHBUTTON, 10, 210, 70, 24},
        {"Button", "IDCANCEL", IDCANCEL, WS_TABSTOP, 85, 210, 70, 24},
        {"Button", "D_FILE_ASSOC_REMOVE", IDC_ASSOC_REMOVE, WS_TABSTOP, 160, 210, 70, 24},
        {"Button", "D_FILE_ASSOC_BROWSE", IDC_ASSOC_BROWSE, WS_TABSTOP, 235, 210, 70, 24},
        {"Button", "IDHELP", ID_HELP, WS_TABSTOP, 310, 210, 60, 24}};
    AfxRegisterDialogTemplate(IDD_FILE_ASSOCIATE, associate);

    CDialogTemplateDesc launch;
    launch.caption = "D_FILE_LAUNCH_CAPTION";
    launch.cx = 300;
    launch.cy = 220;
    launch.items = {{"Static", "D_FILE_LAUNCH_STATIC", -1, SS_LEFT, 10, 10, 280, 16},
                    {"ListBox", "", IDC_LAUNCH_LIST, WS_BORDER | WS_TABSTOP | WS_VSCROLL | LBS_NOTIFY, 10, 30, 280, 140},
                    {"Button", "IDOK", IDOK, WS_TABSTOP | BS_DEFPUSHBUTTON, 10, 185, 80, 24},
                    {"Button", "IDCANCEL", IDCANCEL, WS_TABSTOP, 100, 185, 80, 24},
                    {"Button", "IDHELP", ID_HELP, WS_TABSTOP, 190, 185, 80, 24}};
    AfxRegisterDialogTemplate(IDD_FILE_LAUNCH, launch);
  });
}

CString ItemText(CWnd* dialog, int id) {
  CString text;
  if (CWnd* item = dialog->GetDlgItem(id)) item->GetWindowText(text);
  return text.Left(260);
}

}  // namespace

// ---- entries ----------------------------------------------------------------------------------

CString FormatAppEntry(LPCSTR extension, LPCSTR description, LPCSTR application) {
  return "[" + EscapeBracketField(extension) + "][" + EscapeBracketField(description) + "][" +
         EscapeBracketField(application) + "]";
}

// The fields are the bracketed groups in order; text outside brackets is
// ignored.
CString ParseAppEntry(LPCSTR entry, int field, BOOL stripDot) {
  if (!entry || field < 0 || field > 2) return CString();
  int index = -1;
  std::string piece;
  bool inside = false;
  for (const char* c = entry; *c; ++c) {
    if (*c == '[') {
      inside = true;
      piece.clear();
      ++index;
    } else if (*c == ']') {
      if (inside && index == field) {
        CString text = UnescapeBracketField(piece);
        if (stripDot && text.Left(1) == ".") text = text.Mid(1);
        return text;
      }
      inside = false;
    } else if (inside) {
      piece += *c;
    }
  }
  return CString();
}

void CAppAssociations::Add(LPCSTR extension, LPCSTR description, LPCSTR application) {
  if (!App()) return;
  int count = EntryCount();
  App()->WriteProfileInt(kSection, "NUMBER", count + 1);
  App()->WriteProfileString(kSection, KeyOf(count), FormatAppEntry(extension, description, application));
}

int CAppAssociations::FindIndex(LPCSTR extension, int n) {
  CString wanted = extension ? extension : "";
  int found = 0;
  for (int key = 0;; ++key) {
    CString entry = EntryAt(key);
    if (entry.IsEmpty()) return -1;
    if (ParseAppEntry(entry, 0, FALSE) == wanted && found++ == n) return key;
  }
}

CString CAppAssociations::GetEntry(LPCSTR extension, int n) {
  int key = FindIndex(extension, n);
  return key < 0 ? CString() : EntryAt(key);
}

int CAppAssociations::Count(LPCSTR extension) {
  int n = 0;
  while (!GetEntry(extension, n).IsEmpty()) ++n;
  return n;
}

CString CAppAssociations::GetDescription(LPCSTR extension, int n) {
  return ParseAppEntry(GetEntry(extension, n), 1, FALSE);
}

CString CAppAssociations::GetApplication(LPCSTR extension, int n) {
  return ParseAppEntry(GetEntry(extension, n), 2, FALSE);
}

void CAppAssociations::RemoveAt(int key) {
  CWinApp* app = App();
  if (!app) return;
  int count = EntryCount();
  for (int j = key + 1; j < count; ++j) app->WriteProfileString(kSection, KeyOf(j - 1), EntryAt(j));
  if (key < 0 || key >= count) return;
  int gone = key + 1 == count ? key : count;
  if (EntryAt(gone).IsEmpty()) gone = count - 1;
  app->WriteProfileString(kSection, KeyOf(gone), nullptr);
  app->WriteProfileString(kSection, "NUMBER", nullptr);
  app->WriteProfileInt(kSection, "NUMBER", count - 1);
}

void CAppAssociations::Remove(LPCSTR extension, int n) { RemoveAt(FindIndex(extension, n)); }

void CAppAssociations::RemoveDescription(LPCSTR extension, LPCSTR description) {
  CString wanted = description ? description : "";
  for (int n = 0;;) {
    int key = FindIndex(extension, n);
    if (key < 0) return;
    if (ParseAppEntry(EntryAt(key), 1, FALSE) == wanted) RemoveAt(key);  // the next one moved to n
    else ++n;
  }
}

BOOL CAppAssociations::Launch(LPCSTR extension, int n, LPCSTR documentPath) {
  CString application = GetApplication(extension, n);
  if (application.IsEmpty()) return FALSE;
  // The path is one word in its quotes only when it holds none itself.
  if (!documentPath || strchr(documentPath, '"')) return FALSE;
  CString line = application + " \"" + documentPath + "\"";
  return ::WinExec(line, SW_SHOW) > 31;
}

// Help on a dialog: the program's help for the dialog's template, as the
// framework numbers dialog help contexts.
static void ShowDialogHelp(UINT templateId) {
  constexpr DWORD kDialogHelpBase = 0x20000;
  constexpr UINT kHelpContext = 0x0001;
  if (CWinApp* app = AfxGetApp()) app->WinHelp(kDialogHelpBase + templateId, kHelpContext);
}

// ---- the associate dialog ---------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CAssociateDlg, CDialog)
ON_CBN_SELCHANGE(IDC_ASSOC_APPLICATION, &CAssociateDlg::OnSelChangeApp)
ON_BN_CLICKED(IDC_ASSOC_BROWSE, &CAssociateDlg::OnBrowse)
ON_BN_CLICKED(IDC_ASSOC_REMOVE, &CAssociateDlg::OnRemove)
ON_BN_CLICKED(ID_HELP, &CAssociateDlg::OnHelp)
END_MESSAGE_MAP()

CAssociateDlg::CAssociateDlg(LPCSTR documentPath, LPCSTR extension, CWnd* parent)
    : CDialog((RegisterTemplates(), IDD_FILE_ASSOCIATE), parent),
      m_strPath(documentPath ? documentPath : ""),
      m_strExtension(extension ? extension : "") {}

BOOL CAssociateDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  CDialogTranslate::TranslateDlg(this, IDD_FILE_ASSOCIATE);
  SetDlgItemText(IDC_ASSOC_DOCUMENT, m_strPath);
  auto* combo = static_cast<CComboBox*>(GetDlgItem(IDC_ASSOC_APPLICATION));
  CAppAssociations list;
  int count = list.Count(m_strExtension);
  for (int i = 0; i < count && combo; ++i) combo->AddString(list.GetApplication(m_strExtension, i));
  if (combo && count > 0) {
    combo->SetCurSel(0);
    combo->SetWindowText(list.GetApplication(m_strExtension, 0));
    SetDlgItemText(IDC_ASSOC_DESCRIPTION, list.GetDescription(m_strExtension, 0));
  } else {
    if (combo) combo->SetWindowText("");
    SetDlgItemText(IDC_ASSOC_DESCRIPTION, "");
  }
  if (CWnd* edit = GetDlgItem(IDC_ASSOC_DESCRIPTION)) edit->SetFocus();
  return FALSE;
}

void CAssociateDlg::OnSelChangeApp() {
  auto* combo = static_cast<CComboBox*>(GetDlgItem(IDC_ASSOC_APPLICATION));
  int selected = combo ? combo->GetCurSel() : -1;
  if (selected >= 0) SetDlgItemText(IDC_ASSOC_DESCRIPTION, CAppAssociations().GetDescription(m_strExtension, selected));
}

BOOL CAssociateDlg::ChooseProgram(CString& path) {
  CString filter = CTranslationUtils::sTranslate("IDS_PROGRAM_FILTER", "Programs|*|All files|*||");
  CNyxFileDialog dialog(TRUE, nullptr, nullptr, OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST | OFN_HIDEREADONLY, filter,
                        this);
  CString title = CTranslationUtils::sTranslate("IDS_SELECT_COMMAND_FILE", "Select the program");
  dialog.m_ofn.lpstrTitle = title;
  if (dialog.DoModal() != IDOK) return FALSE;
  path = dialog.GetPathName();
  return TRUE;
}

void CAssociateDlg::OnBrowse() {
  CString path;
  if (ChooseProgram(path)) SetDlgItemText(IDC_ASSOC_APPLICATION, path);
}

void CAssociateDlg::OnRemove() {
  auto* combo = static_cast<CComboBox*>(GetDlgItem(IDC_ASSOC_APPLICATION));
  int selected = combo ? combo->GetCurSel() : -1;
  if (selected < 0) {
    AfxMessageBox(CTranslationUtils::sTranslate("IDS_SELECT_A_DESCRIPTION_FIRST", "Select an application first."),
                  MB_OK | MB_ICONERROR);
    return;
  }
  CAppAssociations().Remove(m_strExtension, selected);
  combo->DeleteString((UINT)selected);
  combo->SetWindowText("");
  SetDlgItemText(IDC_ASSOC_DESCRIPTION, "");
  combo->Invalidate();
}

void CAssociateDlg::OnHelp() { ShowDialogHelp(IDD_FILE_ASSOCIATE); }

void CAssociateDlg::OnOK() {
  CString application = ItemText(this, IDC_ASSOC_APPLICATION);
  CString description = ItemText(this, IDC_ASSOC_DESCRIPTION);
  CWnd* focus = GetFocus();
  CWnd* ok = GetDlgItem(IDOK);
  CWnd* edit = GetDlgItem(IDC_ASSOC_DESCRIPTION);
  CWnd* combo = GetDlgItem(IDC_ASSOC_APPLICATION);
  auto within = [](CWnd* focus, CWnd* control) {
    return focus && control && (focus->m_hWnd == control->m_hWnd || ::IsChild(control->m_hWnd, focus->m_hWnd));
  };
  if (within(focus, ok)) {
    if (description.IsEmpty() && application.IsEmpty()) {
      EndDialog(IDOK);
    } else if (description.IsEmpty()) {
      GotoDlgCtrl(edit);
    } else if (application.IsEmpty()) {
      GotoDlgCtrl(combo);
    } else {
      CAppAssociations list;
      list.RemoveDescription(m_strExtension, description);
      list.Add(m_strExtension, description, application);
      EndDialog(IDOK);
    }
  } else if (within(focus, edit)) {
    if (!description.IsEmpty()) GotoDlgCtrl(application.IsEmpty() ? combo : ok);
  } else {
    if (!application.IsEmpty()) GotoDlgCtrl(ok);
    if (description.IsEmpty()) GotoDlgCtrl(edit);
  }
}

// ---- the launch dialog ------------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CLaunchDlg, CDialog)
ON_LBN_DBLCLK(IDC_LAUNCH_LIST, &CLaunchDlg::OnDblClkList)
ON_BN_CLICKED(ID_HELP, &CLaunchDlg::OnHelp)
END_MESSAGE_MAP()

CLaunchDlg::CLaunchDlg(LPCSTR documentPath, LPCSTR extension, CWnd* parent)
    : CDialog((RegisterTemplates(), IDD_FILE_LAUNCH), parent),
      m_strPath(documentPath ? documentPath : ""),
      m_strExtension(extension ? extension : "") {}

BOOL CLaunchDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  CDialogTranslate::TranslateDlg(this, IDD_FILE_LAUNCH);
  auto* list = static_cast<CListBox*>(GetDlgItem(IDC_LAUNCH_LIST));
  CAppAssociations applications;
  int count = applications.Count(m_strExtension);
  for (int i = 0; i < count && list; ++i) list->AddString(applications.GetDescription(m_strExtension, i));
  return TRUE;
}

void CLaunchDlg::OnDblClkList() { OnOK(); }

void CLaunchDlg::OnHelp() { ShowDialogHelp(IDD_FILE_LAUNCH); }

void CLaunchDlg::OnOK() {
  auto* list = static_cast<CListBox*>(GetDlgItem(IDC_LAUNCH_LIST));
  int selected = list ? list->GetCurSel() : -1;
  if (selected < 0) return;
  EndDialog(IDOK);
  CAppAssociations().Launch(m_strExtension, selected, m_strPath);
}
