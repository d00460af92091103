// The markup file dialogs: save-as, the save prompt and the markup files of
// the document's markup folder.
#include <MarkupFileDlgs.h>
#include <MarkupDMS.h>
#include <MarkupView.h>
#include <IPanApp.h>
#include <MarkupEntityFlags.h>
#include <MrkUserData.h>
#include <UserDataSets.h>
#include <NyxFileDialog.h>
#include <NyxMarkupControl.h>
#include <NyxMapi.h>
#include <NyxMarkupFile.h>
#include <afxrescode.h>
#include <uilang.h>

#include <algorithm>
#include <filesystem>
#include <mutex>
#include <strings.h>

namespace fs = std::filesystem;

namespace {

// Runs the dialogs that name, choose, save and merge markup files. The constructors pass their
// template id through Registered, so the templates exist before a dialog is opened. Labels set at
// run time are written after TranslateDlg, which writes the control texts anew. Results reach the
// caller through the id given to EndDialog and through members left filled in. Setting the active
// markup and consolidating are carried out by the dialogs themselves in OnOK, through the view's
// markup control.
constexpr const char* kSection = "Markup Options";
constexpr const char* kInfoKeys[5] = {"INFO_USER", "INFO_DEPT", "INFO_COMP", "INFO_LOC", "INFO_TEL"};

// Gives an empty string when there is no application object or the key is not set, so callers need
// one test for both.
CString Profile(LPCSTR key) {
  CWinApp* app = AfxGetApp();
  return app ? app->GetProfileString(kSection, key, "") : CString();
}

void RegisterTemplates() {
  // The templates are registered once for the whole program, even if two threads make their first
  // dialog together.
  static std::once_flag once;
  std::call_once(once, [] {
    CDialogTemplateDesc saveAs;
    saveAs.caption = "D_MARKUP_SAVEAS_CAPTION";
    saveAs.cx = 320;
    saveAs.cy = 260;
    saveAs.items = {{"Static", "D_MARKUP_SAVEAS_STATIC", -1, 0, 10, 10, 120, 16},
                    {"Edit", "", IDC_MARKUP_EXTENSION, WS_BORDER | WS_TABSTOP, 140, 8, 60, 20},
                    {"Button", "D_MARKUP_SAVEAS_STATIC00", -1, BS_GROUPBOX, 8, 36, 300, 150}};
    // Five rows, 26 units apart: for i = 2 the label is at 106 and the edit at 104. The control
    // ids must be consecutive, since the exchange and label loops reach them by adding i.
    for (int i = 0; i < 5; ++i) {
      CString label;
      label.Format("D_MARKUP_SAVEAS_REDLINE_INFO_%d", i + 1);
      saveAs.items.push_back({"Static", (LPCSTR)label, IDC_MARKUP_INFOLABEL1 + i, 0, 16, 54 + 26 * i, 110, 16});
      saveAs.items.push_back(
          {"Edit", "", IDC_MARKUP_INFO1 + i, WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL, 130, 52 + 26 * i, 170, 20});
    }
    saveAs.items.push_back({"Button", "IDOK", IDOK, WS_TABSTOP | BS_DEFPUSHBUTTON, 10, 200, 60, 24});
    saveAs.items.push_back({"Button", "IDCANCEL", IDCANCEL, WS_TABSTOP, 76, 200, 60, 24});
    saveAs.items.push_back({"Button", "D_MARKUP_SAVEAS_NOTIFY", IDC_MARKUP_NOTIFY, WS_TABSTOP, 142, 200, 80, 24});
    saveAs.items.push_back(
        {"Button", "D_MARKUP_SAVEAS_EXPORTMARKUP", IDC_MARKUP_EXPORT, WS_TABSTOP, 228, 200, 80, 24});
    AfxRegisterDialogTemplate(IDD_MARKUP_SAVEAS, saveAs);

    CDialogTemplateDesc save;
    save.caption = "D_MARKUP_SAVE_CAPTION";
    save.cx = 300;
    save.cy = 120;
    save.items = {{"Static", "D_MARKUP_SAVE_MARKUPCHANGED", IDC_MARKUP_CHANGED, 0, 10, 10, 280, 16},
                  {"Static", "D_MARKUP_SAVE_ASKFORSAVE", IDC_MARKUP_ASKSAVE, 0, 10, 30, 280, 16},
                  {"Button", "D_MARKUP_SAVE_OK", IDOK, WS_TABSTOP | BS_DEFPUSHBUTTON, 10, 80, 60, 24},
                  {"Button", "D_MARKUP_SAVE_NO", IDC_MARKUP_NOSAVE, WS_TABSTOP, 76, 80, 60, 24},
                  {"Button", "D_CANCEL", IDCANCEL, WS_TABSTOP, 142, 80, 60, 24},
                  {"Button", "D_MARKUP_SAVE_NOTIFY", IDC_MARKUP_NOTIFY, WS_TABSTOP, 208, 80, 80, 24}};
    AfxRegisterDialogTemplate(IDD_MARKUP_SAVE, save);

    CDialogTemplateDesc files;
    files.caption = "D_MARKUP_SELECTFILE_CAPTION";
    files.cx = 340;
    files.cy = 300;
    // LBS_NOTIFY is what makes the list report a changed selection; without it OnListSelChange
    // would not run. GetSelCount and GetSelItems need the multiple selection of LBS_EXTENDEDSEL.
    files.items = {
        {"Static", "D_MARKUP_SELECTFILE_STATIC_EXISTING_MARKUP", IDC_MARKUP_FILELABEL, 0, 10, 10, 200, 16},
        {"ListBox", "", IDC_MARKUP_FILELIST, WS_BORDER | WS_TABSTOP | LBS_EXTENDEDSEL | LBS_NOTIFY, 10, 28, 200, 140},
        {"Static", "D_MARKUP_SELECTFILE_STATIC", -1, 0, 10, 174, 200, 16},
        {"ComboBox", "", IDC_MARKUP_ACTIVEFILE, WS_TABSTOP | CBS_DROPDOWNLIST, 10, 192, 200, 120},
        {"Button", "D_MARKUP_SELECTFILE_STATIC00", -1, BS_GROUPBOX, 8, 220, 320, 44},
        {"Edit", "", IDC_MARKUP_FOLDER, WS_BORDER | ES_READONLY | ES_AUTOHSCROLL, 16, 236, 304, 20},
        {"Button", "IDOK", IDOK, WS_TABSTOP | BS_DEFPUSHBUTTON, 250, 28, 80, 24},
        {"Button", "IDCANCEL", IDCANCEL, WS_TABSTOP, 250, 58, 80, 24},
        {"Button", "D_MARKUP_SELECTFILE_NEW", IDC_MARKUP_NEW, WS_TABSTOP, 250, 98, 80, 24},
        {"Button", "D_MARKUP_SELECTFILE_IMPORT", IDC_MARKUP_IMPORT, WS_TABSTOP, 250, 128, 80, 24}};
    AfxRegisterDialogTemplate(IDD_MARKUP_FILES, files);

    CDialogTemplateDesc newOrOld;
    newOrOld.caption = "D_MARKUP_NEWOROLD_CAPTION";
    newOrOld.cx = 280;
    newOrOld.cy = 80;
    newOrOld.items = {{"Button", "D_MARKUP_NEWOROLD_NEW", IDC_MARKUP_NEWMARKUP, WS_TABSTOP | BS_DEFPUSHBUTTON, 10, 20, 60, 24},
                      {"Button", "D_MARKUP_NEWOROLD_OLD", IDC_MARKUP_OLDMARKUP, WS_TABSTOP, 76, 20, 60, 24},
                      {"Button", "IDCANCEL", IDCANCEL, WS_TABSTOP, 142, 20, 60, 24},
                      {"Button", "D_HELP", IDHELP, WS_TABSTOP, 208, 20, 60, 24}};
    AfxRegisterDialogTemplate(IDD_MARKUP_NEWOROLD, newOrOld);

    CDialogTemplateDesc setActive;
    setActive.caption = "D_MARKUP_SETACTIVE_CAPTION";
    setActive.cx = 300;
    setActive.cy = 100;
    setActive.items = {{"Static", "D_MARKUP_SETACTIVE_STATIC", -1, 0, 10, 10, 200, 16},
                       {"ComboBox", "", IDC_MARKUP_SETACTIVE_COMBO, WS_TABSTOP | CBS_DROPDOWNLIST, 10, 30, 200, 120},
                       {"Button", "IDOK", IDOK, WS_TABSTOP | BS_DEFPUSHBUTTON, 220, 10, 70, 24},
                       {"Button", "IDCANCEL", IDCANCEL, WS_TABSTOP, 220, 40, 70, 24},
                       {"Button", "D_MARKUP_SETACTIVE_HELP", IDHELP, WS_TABSTOP, 220, 70, 70, 24}};
    AfxRegisterDialogTemplate(IDD_MARKUP_SETACTIVE, setActive);

    CDialogTemplateDesc info;
    info.caption = "D_MARKUP_INFO_CAPTION";
    info.cx = 320;
    info.cy = 200;
    // Uses the control ids of the save-as dialog again, so that ApplyInfoLabels serves both
    // dialogs.
    for (int i = 0; i < 5; ++i) {
      CString label;
      label.Format("D_MARKUP_INFO_REDLINE_INFO_%d", i + 1);
      info.items.push_back({"Static", (LPCSTR)label, IDC_MARKUP_INFOLABEL1 + i, 0, 10, 12 + 26 * i, 110, 16});
      info.items.push_back(
          {"Edit", "", IDC_MARKUP_INFO1 + i, WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL, 124, 10 + 26 * i, 180, 20});
    }
    info.items.push_back({"Button", "IDOK", IDOK, WS_TABSTOP | BS_DEFPUSHBUTTON, 10, 150, 60, 24});
    info.items.push_back({"Button", "IDCANCEL", IDCANCEL, WS_TABSTOP, 76, 150, 60, 24});
    info.items.push_back({"Button", "D_HELP", IDHELP, WS_TABSTOP, 142, 150, 60, 24});
    AfxRegisterDialogTemplate(IDD_MARKUP_INFO, info);

    CDialogTemplateDesc consolidate;
    consolidate.caption = "D_MARKUP_CONSOLIDATE_CAPTION";
    consolidate.cx = 360;
    consolidate.cy = 280;
    // The list has no sorting style: its rows must stay in the order in which they are added,
    // because OnOK uses a row number as index into the row vectors.
    consolidate.items = {
        {"Static", "D_MARKUP_CONSOLIDATE_OUTPUTID", IDC_CONSOLIDATE_OUTPUTLABEL, 0, 10, 10, 100, 16},
        {"Edit", "", IDC_CONSOLIDATE_OUTPUTID, WS_BORDER | WS_TABSTOP, 110, 8, 60, 20},
        {"Button", "D_MARKUP_CONSOLIDATE_STATIC", -1, BS_GROUPBOX, 8, 34, 250, 200},
        {"ListBox", "", IDC_CONSOLIDATE_LIST,
         WS_BORDER | WS_TABSTOP | LBS_EXTENDEDSEL | LBS_NOTIFY, 16, 50, 234, 176},
        {"Button", "D_MARKUP_CONSOLIDATE_CLOSECONSOLIDATED", IDC_CONSOLIDATE_CLOSE, BS_AUTOCHECKBOX | WS_TABSTOP, 10,
         244, 250, 16},
        {"Button", "IDOK", IDOK, WS_TABSTOP | BS_DEFPUSHBUTTON, 270, 10, 80, 24},
        {"Button", "IDCANCEL", IDCANCEL, WS_TABSTOP, 270, 40, 80, 24},
        {"Button", "D_HELP", IDHELP, WS_TABSTOP, 270, 70, 80, 24},
        {"Button", "D_MARKUP_CONSOLIDATE_SELECTALL", IDC_CONSOLIDATE_SELECTALL, WS_TABSTOP, 270, 110, 80, 24},
        {"Button", "D_MARKUP_CONSOLIDATE_UNSELECTALL", IDC_CONSOLIDATE_UNSELECTALL, WS_TABSTOP, 270, 140, 80, 24}};
    AfxRegisterDialogTemplate(IDD_MARKUP_CONSOLIDATE, consolidate);
  });
}

// Called in the constructors' initialiser lists, so registration is done before CDialog receives
// the id.
UINT Registered(UINT id) {
  RegisterTemplates();
  return id;
}

// Labels of the information fields that the profile names otherwise.
void ApplyInfoLabels(CWnd* dlg) {
  // Reads REDINFOFIELD1 to REDINFOFIELD5. An empty value keeps the translated label, so this has
  // to run after TranslateDlg.
  for (int i = 0; i < 5; ++i) {
    CString key;
    key.Format("REDINFOFIELD%d", i + 1);
    CString label = Profile(key);
    if (!label.IsEmpty())
      if (CWnd* w = dlg->GetDlgItem(IDC_MARKUP_INFOLABEL1 + i)) w->SetWindowText(label);
  }
}

// A control that the dialog does not have is passed over.
void Enable(CWnd* dlg, int id, BOOL on) {
  if (CWnd* w = dlg->GetDlgItem(id)) w->EnableWindow(on);
}

// The program's mail library, when mail can be sent and the site allows it.
CNYXMapi* Mailer() {
  IPanApp* app = GetPanApp();
  CNYXMapi* mail = app ? app->GetMailer() : nullptr;
  // The application is asked about the feature after mail is known to exist, which also means that
  // app is not null.
  return mail && mail->IsAvailable() && !app->IsFeatureDisabled("Mail") ? mail : nullptr;
}

// Sets the button once, when the dialog opens; MailActiveMarkup asks Mailer again at the click.
void EnableNotify(CWnd* dlg) { Enable(dlg, IDC_MARKUP_NOTIFY, Mailer() != nullptr); }

// Mails the view's active markup file: no subject, the document's path as the
// text, the markup file attached when it is there; the mail library's window
// lets the user address it.
void MailActiveMarkup(CMarkupView* view) {
  CNYXMapi* mail = Mailer();
  if (!mail || !view) return;
  INyxViewDocument* doc = view->GetViewDocument();
  CNyxMarkupControl* control = view->GetNyxMarkupControl();
  CNyxMarkupFile* file = control ? control->GetActiveMarkup() : nullptr;
  CString markup = file ? file->GetFullPath() : CString();
  std::error_code error;
  // A path with no regular file behind it, such as that of a markup not yet on disk, is cleared,
  // and the mail goes out without an attachment.
  if (!markup.IsEmpty() && !fs::is_regular_file((LPCSTR)markup, error)) markup.Empty();
  mail->SendAttachment("", doc ? doc->GetFilePath() : CString(), markup);
}

}  // namespace

// Stores the five fields under the keys of kInfoKeys, in the same order. Both the save-as and the
// information dialog end here on OK.
void WriteMarkupInfoFields(const MarkupInfoFields& info) {
  if (CWinApp* app = AfxGetApp())
    for (int i = 0; i < 5; ++i) app->WriteProfileString(kSection, kInfoKeys[i], info.field[i]);
}

// ---- save-as ----

BEGIN_MESSAGE_MAP(CMarkupSaveAsDlg, CDialog)
ON_EN_KILLFOCUS(IDC_MARKUP_EXTENSION, &CMarkupSaveAsDlg::OnExtensionKillFocus)
ON_BN_CLICKED(IDC_MARKUP_EXPORT, &CMarkupSaveAsDlg::OnExport)
ON_BN_CLICKED(IDC_MARKUP_NOTIFY, &CMarkupSaveAsDlg::OnNotify)
END_MESSAGE_MAP()

void CMarkupSaveAsDlg::OnNotify() { MailActiveMarkup(m_pView); }

void CMarkupSaveAsDlg::OnExport() {
  CMarkupView* view = m_pView;
  // Closes with the export button's id, so the caller can tell an export from a save. After a
  // cancelled export the dialog stays open.
  if (view && view->ExportMarkup(this)) EndDialog(IDC_MARKUP_EXPORT);
}

// The view is null when the parent is no markup view; the export and notify buttons then do
// nothing.
CMarkupSaveAsDlg::CMarkupSaveAsDlg(CWnd* parentView)
    : CDialog(Registered(IDD_MARKUP_SAVEAS), parentView), m_pView(dynamic_cast<CMarkupView*>(parentView)) {}

void CMarkupSaveAsDlg::DoDataExchange(CDataExchange* pDX) {
  CDialog::DoDataExchange(pDX);
  DDX_Text(pDX, IDC_MARKUP_EXTENSION, m_strExtension);
  for (int i = 0; i < 5; ++i) DDX_Text(pDX, IDC_MARKUP_INFO1 + i, m_info.field[i]);
}

BOOL CMarkupSaveAsDlg::OnInitDialog() {
  // Has to come before the base call, which puts the member into the edit control: ".001" is shown
  // as "001".
  if (m_strExtension.Left(1) == ".") m_strExtension = m_strExtension.Mid(1);
  CDialog::OnInitDialog();
  CDialogTranslate::TranslateDlg(this, IDD_MARKUP_SAVEAS);
  EnableNotify(this);
  ApplyInfoLabels(this);
  if (auto* edit = static_cast<CEdit*>(GetDlgItem(IDC_MARKUP_EXTENSION))) {
    edit->LimitText(3);
    edit->SetSel(0, -1);
    edit->SetFocus();
  }
  // FALSE tells the dialog manager that the focus has been set; TRUE would move it to the first
  // control.
  return FALSE;
}

// An extension left empty becomes "001" in the control; the member follows at the next UpdateData.
void CMarkupSaveAsDlg::OnExtensionKillFocus() {
  CWnd* edit = GetDlgItem(IDC_MARKUP_EXTENSION);
  if (!edit) return;
  CString text;
  edit->GetWindowText(text);
  if (text.IsEmpty()) edit->SetWindowText("001");
}

void CMarkupSaveAsDlg::OnOK() {
  // The Enter key reaches OnOK without taking the focus from the edit, so the default extension is
  // filled in here as well.
  OnExtensionKillFocus();
  if (!UpdateData(TRUE)) return;
  // A typed dot is dropped again: ".01" gives "01", while "." alone leaves nothing and sends the
  // user back to the field.
  if (m_strExtension.Left(1) == ".") m_strExtension = m_strExtension.Mid(1);
  if (m_strExtension.IsEmpty()) {
    if (CWnd* edit = GetDlgItem(IDC_MARKUP_EXTENSION)) edit->SetFocus();
    return;
  }
  // The information fields are stored after the extension has been accepted; leaving with Cancel
  // does not write them.
  WriteMarkupInfoFields(m_info);
  EndDialog(IDOK);
}

// ---- save prompt ----

BEGIN_MESSAGE_MAP(CMarkupSaveDlg, CDialog)
ON_BN_CLICKED(IDC_MARKUP_NOSAVE, &CMarkupSaveDlg::OnNoSave)
ON_BN_CLICKED(IDC_MARKUP_NOTIFY, &CMarkupSaveDlg::OnNotify)
END_MESSAGE_MAP()

void CMarkupSaveDlg::OnNotify() { MailActiveMarkup(dynamic_cast<CMarkupView*>(m_pParentWnd)); }

// The name is copied into the dialog and put into the message when the dialog opens.
CMarkupSaveDlg::CMarkupSaveDlg(CWnd* parent, BOOL cancelDisabled, const CString& markupName)
    : CDialog(Registered(IDD_MARKUP_SAVE), parent), m_bCancelDisabled(cancelDisabled), m_strMarkupName(markupName) {}

BOOL CMarkupSaveDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  // Translated first: the translation writes every control's text anew.
  CDialogTranslate::TranslateDlg(this, IDD_MARKUP_SAVE);
  EnableNotify(this);
  // Greys the Cancel button for callers that need a yes or no.
  if (m_bCancelDisabled) Enable(this, IDCANCEL, FALSE);
  // The translated text is a format for the markup's name; the name is put in
  // as text, never read as a format itself.
  CString format = CTranslationUtils::sTranslate("D_MARKUP_SAVE_MARKUPCHANGED", "The markup %s has been changed.");
  CString text;
  int at = format.Find("%s");
  // Replaces the first "%s": in the English text it is at 11, so the name goes between the first
  // 11 characters and those from 13 on. A translation without "%s" is shown as it stands.
  text = at < 0 ? format : format.Left(at) + m_strMarkupName + format.Mid(at + 2);
  if (CWnd* w = GetDlgItem(IDC_MARKUP_CHANGED)) w->SetWindowText(text);
  return TRUE;
}

// Has an id of its own, so that the caller can tell "do not save" from Cancel.
void CMarkupSaveDlg::OnNoSave() { EndDialog(IDC_MARKUP_NOSAVE); }

// ---- new or existing ----

BEGIN_MESSAGE_MAP(CRedNewOrOldDlg, CDialog)
ON_BN_CLICKED(IDC_MARKUP_NEWMARKUP, &CRedNewOrOldDlg::OnNew)
ON_BN_CLICKED(IDC_MARKUP_OLDMARKUP, &CRedNewOrOldDlg::OnOld)
END_MESSAGE_MAP()

CRedNewOrOldDlg::CRedNewOrOldDlg(CWnd* parent) : CDialog(Registered(IDD_MARKUP_NEWOROLD), parent) {}

BOOL CRedNewOrOldDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  CDialogTranslate::TranslateDlg(this, IDD_MARKUP_NEWOROLD);
  // m_bNewDisabled is read here, so it has to be set before the dialog is opened.
  if (m_bNewDisabled) Enable(this, IDC_MARKUP_NEWMARKUP, FALSE);
  return TRUE;
}

// The id of the button pressed is the dialog's answer; opening or making a markup is left to the
// caller.
void CRedNewOrOldDlg::OnNew() { EndDialog(IDC_MARKUP_NEWMARKUP); }

void CRedNewOrOldDlg::OnOld() { EndDialog(IDC_MARKUP_OLDMARKUP); }

// ---- markup files ----

BEGIN_MESSAGE_MAP(CRedFilesDlg, CDialog)
ON_LBN_SELCHANGE(IDC_MARKUP_FILELIST, &CRedFilesDlg::OnListSelChange)
ON_CBN_SELCHANGE(IDC_MARKUP_ACTIVEFILE, &CRedFilesDlg::OnComboSelChange)
ON_BN_CLICKED(IDC_MARKUP_NEW, &CRedFilesDlg::OnNew)
ON_BN_CLICKED(IDC_MARKUP_IMPORT, &CRedFilesDlg::OnImport)
END_MESSAGE_MAP()

CRedFilesDlg::CRedFilesDlg(CWnd* parent, CNyxMarkupControl* control, const CObject* docFile,
                           const CString& dmsLibrary)
    : CDialog(Registered(IDD_MARKUP_FILES), parent),
      m_pControl(control),
      m_pDocFile(docFile),
      m_strDMSLibrary(dmsLibrary) {}

// Records that were not fetched with TakeChosenFiles still belong to the dialog and are deleted
// here.
CRedFilesDlg::~CRedFilesDlg() {
  for (CNyxMarkupFile* f : m_chosen) delete f;
}

// Hands the records over to the caller, who has to delete them. The swap empties m_chosen, so the
// destructor does not delete them too, and a second call gives an empty list.
std::vector<CNyxMarkupFile*> CRedFilesDlg::TakeChosenFiles() {
  std::vector<CNyxMarkupFile*> files;
  files.swap(m_chosen);
  return files;
}

// Makes a record with new; the callers here put it into m_chosen, which owns it. The document's
// pointer is passed on without taking ownership.
CNyxMarkupFile* CRedFilesDlg::MakeRecord(const CString& path) const {
  auto* file = new CNyxMarkupFile;
  file->m_strDMSLibrary = m_strDMSLibrary;
  file->m_strPath = path;
  file->m_nKind = CNyxMarkupFile::kMarkupKind;
  file->m_pDocFile = m_pDocFile;
  return file;
}

// Offers the files of the markup folder that share the document's stem. For "plan.dwg" that takes
// in "plan.001", but not "plan.BAK", "other.001" or, in the document's own folder, "plan.dwg"
// itself.
BOOL CRedFilesDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  CDialogTranslate::TranslateDlg(this, IDD_MARKUP_FILES);
  auto* list = static_cast<CListBox*>(GetDlgItem(IDC_MARKUP_FILELIST));
  CString folder = m_pControl ? m_pControl->GetMarkupFolder() : CString();
  CString docPath = m_pControl ? m_pControl->GetDocumentPath() : CString();
  // With slashes the path library can split off the folder and the file name.
  docPath.Replace('\\', '/');
  fs::path doc((LPCSTR)docPath);
  std::string base = doc.stem().string();
  std::vector<std::string> names;
  std::error_code ec;
  fs::path dir((LPCSTR)folder);
  // If one of the folders does not exist, this gives false; the error it leaves in ec is replaced
  // when the iterator is made.
  bool sameFolder = fs::equivalent(dir, doc.parent_path(), ec);
  // With the error code no exception is thrown: a missing folder ends the loop at once, and a
  // failure on the way keeps the names found so far.
  for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
    if (!it->is_regular_file(ec)) continue;
    std::string name = it->path().filename().string();
    std::string stem = it->path().stem().string();
    // The stem ends at the last dot, so "plan.a.001" has the stem "plan.a" and is left out for
    // "plan.dwg". Case counts in this comparison.
    if (stem != base || !it->path().has_extension()) continue;
    if (strcasecmp(name.c_str(), (base + ".BAK").c_str()) == 0) continue;
    // The document is left out just where it lies; in a separate markup folder a file of the same
    // name is listed.
    if (sameFolder && name == doc.filename().string()) continue;
    names.push_back(name);
  }
  // A directory is read in no set order, so the names are sorted for the list.
  std::sort(names.begin(), names.end());
  for (const std::string& n : names) list->AddString(n.c_str());
  BOOL any = !names.empty();
  Enable(this, IDC_MARKUP_FILELIST, any);
  Enable(this, IDC_MARKUP_FILELABEL, any);
  Enable(this, IDC_MARKUP_ACTIVEFILE, any);
  // OK stays grey until a file is selected; with an empty list the user can still choose New,
  // Import or Cancel.
  Enable(this, IDOK, FALSE);
  if (CWnd* w = GetDlgItem(IDC_MARKUP_FOLDER)) w->SetWindowText(folder);
  return TRUE;
}

// Fills the combo box with the selected files, from which the user picks the one to be active.
// OnOK later takes its files from the combo box, not from the list.
void CRedFilesDlg::OnListSelChange() {
  auto* list = static_cast<CListBox*>(GetDlgItem(IDC_MARKUP_FILELIST));
  auto* combo = static_cast<CComboBox*>(GetDlgItem(IDC_MARKUP_ACTIVEFILE));
  combo->ResetContent();
  int n = list->GetSelCount();
  // With nothing selected there is nothing to open, so both the combo box and OK are greyed.
  if (n <= 0) {
    combo->EnableWindow(FALSE);
    Enable(this, IDOK, FALSE);
    return;
  }
  std::vector<int> chosen((size_t)n);
  list->GetSelItems(n, chosen.data());
  CClientDC dc(combo);
  int widest = 0;
  for (int i : chosen) {
    CString name;
    list->GetText(i, name);
    combo->AddString(name);
    widest = std::max(widest, (int)dc.GetTextExtent(name).cx);
  }
  // The first file is the default; the loop then goes back to the file that was active before, if
  // it is still selected.
  combo->SetCurSel(0);
  for (int i = 0; i < combo->GetCount(); ++i) {
    CString name;
    combo->GetLBText(i, name);
    if (!m_strActive.IsEmpty() && name.CompareNoCase(m_strActive) == 0) combo->SetCurSel(i);
  }
  combo->EnableWindow(TRUE);
  Enable(this, IDOK, TRUE);
  combo->SetDroppedWidth((UINT)widest);
  // SetCurSel sends no notification, so the handler is called by hand to bring m_nActive and
  // m_strActive up to date.
  OnComboSelChange();
}

void CRedFilesDlg::OnComboSelChange() {
  auto* combo = static_cast<CComboBox*>(GetDlgItem(IDC_MARKUP_ACTIVEFILE));
  m_nActive = combo->GetCurSel();
  // The name is kept beside the index because the index changes when the selection does.
  if (m_nActive >= 0) combo->GetLBText(m_nActive, m_strActive);
}

void CRedFilesDlg::OnOK() {
  // After New or Import m_chosen is already filled, and the selection in the list is passed over.
  if (!m_bAdded) {
    auto* combo = static_cast<CComboBox*>(GetDlgItem(IDC_MARKUP_ACTIVEFILE));
    CString folder = m_pControl ? m_pControl->GetMarkupFolder() : CString();
    folder.Replace('\\', '/');
    // The names are appended directly, so the folder needs a closing slash: "marks\a" becomes
    // "marks/a/". An empty folder stays empty and does not turn into the root.
    if (!folder.IsEmpty() && folder.Right(1) != "/") folder += "/";
    for (int i = 0; combo && i < combo->GetCount(); ++i) {
      CString name;
      combo->GetLBText(i, name);
      // Records are added in the order of the combo box, so m_nActive is also the index of the
      // active file in m_chosen.
      m_chosen.push_back(MakeRecord(folder + name));
    }
  }
  EndDialog(IDOK);
}

// Makes an untitled record without a path, marks it active and closes the dialog as OK does.
void CRedFilesDlg::OnNew() {
  CNyxMarkupFile* file = MakeRecord(CString());
  file->MakeUntitled();
  m_chosen.insert(m_chosen.begin(), file);
  m_nActive = 0;
  m_bAdded = true;
  OnOK();
}

void CRedFilesDlg::OnImport() {
  CNyxFileDialog dlg(TRUE, nullptr, nullptr, OFN_ALLOWMULTISELECT | OFN_FILEMUSTEXIST | OFN_HIDEREADONLY,
                     "Markup files |*.*||", this);
  if (dlg.DoModal() != IDOK) return;
  for (POSITION pos = dlg.GetStartPosition(); pos;) {
    CNyxMarkupFile* file = MakeRecord(dlg.GetNextPathName(pos));
    file->m_bImported = 1;
    // Putting each file in front reverses the order: a, b, c become c, b, a.
    m_chosen.insert(m_chosen.begin(), file);
    m_bAdded = true;
  }
  // The last record is the first file the dialog delivered: with three files the index is 2, which
  // is a.
  m_nActive = m_chosen.empty() ? 0 : (int)m_chosen.size() - 1;
  OnOK();
}

// ---- set active ----

BEGIN_MESSAGE_MAP(CMarkupSetActive, CDialog)
END_MESSAGE_MAP()

CMarkupSetActive::CMarkupSetActive(CWnd* parentView)
    : CDialog(Registered(IDD_MARKUP_SETACTIVE), parentView), m_pView(dynamic_cast<CMarkupView*>(parentView)) {}

BOOL CMarkupSetActive::OnInitDialog() {
  CDialog::OnInitDialog();
  CDialogTranslate::TranslateDlg(this, IDD_MARKUP_SETACTIVE);
  CMarkupView* view = m_pView;
  CNyxMarkupControl* markup = view ? view->GetNyxMarkupControl() : nullptr;
  auto* combo = static_cast<CComboBox*>(GetDlgItem(IDC_MARKUP_SETACTIVE_COMBO));
  if (!markup) return TRUE;
  CClientDC dc(combo);
  int widest = 0;
  for (int i = 0; i < markup->GetMarkupCount(); ++i) {
    CNyxMarkupFile* file = markup->GetMarkupAt(i);
    // A library's file is named by the path the library shows for it.
    CString name = file && !file->IsUntitled() ? MarkupGetDMS()->GetFilePath(*file) : CString();
    // The title stands in when no path is given, as for an untitled file or when no library is
    // installed.
    if (name.IsEmpty() && file) name = file->GetTitle();
    // A markup without a file record still gets an empty row, so that row numbers and markup
    // indices stay the same.
    combo->AddString(name);
    widest = std::max(widest, (int)dc.GetTextExtent(name).cx);
  }
  combo->SetCurSel(markup->GetActiveMarkupIndex());
  combo->SetDroppedWidth((UINT)widest);
  return TRUE;
}

void CMarkupSetActive::OnOK() {
  auto* combo = static_cast<CComboBox*>(GetDlgItem(IDC_MARKUP_SETACTIVE_COMBO));
  m_nChosen = combo->GetCurSel();
  CMarkupView* view = m_pView;
  CNyxMarkupControl* markup = view ? view->GetNyxMarkupControl() : nullptr;
  // GetCurSel gives -1 when nothing is chosen. The control came from the view, so view is not null
  // inside this branch.
  if (markup && m_nChosen >= 0 && m_nChosen < markup->GetMarkupCount()) {
    markup->SetActiveMarkup(m_nChosen);
    view->UpdateToolbars(TRUE);
  }
  EndDialog(IDOK);
}

// ---- information ----

BEGIN_MESSAGE_MAP(CMarkupInfoDlg, CDialog)
END_MESSAGE_MAP()

CMarkupInfoDlg::CMarkupInfoDlg(CWnd* parent) : CDialog(Registered(IDD_MARKUP_INFO), parent) {}

void CMarkupInfoDlg::DoDataExchange(CDataExchange* pDX) {
  CDialog::DoDataExchange(pDX);
  for (int i = 0; i < 5; ++i) DDX_Text(pDX, IDC_MARKUP_INFO1 + i, m_info.field[i]);
}

BOOL CMarkupInfoDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  CDialogTranslate::TranslateDlg(this, IDD_MARKUP_INFO);
  // Runs after the translation, which would otherwise overwrite the labels from the profile.
  ApplyInfoLabels(this);
  return TRUE;
}

void CMarkupInfoDlg::OnOK() {
  // If the exchange fails, the dialog stays open and nothing is stored.
  if (!UpdateData(TRUE)) return;
  WriteMarkupInfoFields(m_info);
  EndDialog(IDOK);
}

// ---- consolidation ----

BEGIN_MESSAGE_MAP(CMarkupConsolidateDlg, CDialog)
ON_BN_CLICKED(IDC_CONSOLIDATE_SELECTALL, &CMarkupConsolidateDlg::OnSelectAll)
ON_BN_CLICKED(IDC_CONSOLIDATE_UNSELECTALL, &CMarkupConsolidateDlg::OnUnselectAll)
END_MESSAGE_MAP()

CMarkupConsolidateDlg::CMarkupConsolidateDlg(CWnd* parentView, LPCSTR presetOutput)
    : CDialog(Registered(IDD_MARKUP_CONSOLIDATE), parentView),
      m_strPresetOutput(presetOutput ? presetOutput : ""),
      m_pView(dynamic_cast<CMarkupView*>(parentView)) {
  CWinApp* app = AfxGetApp();
  // Starts with the choice of the last successful consolidation; 1 when none is stored or there is
  // no application object.
  m_bCloseConsolidated = app ? app->GetProfileInt(kSection, "CONSOLIDATE_OPENASACTIVE", 1) : 1;
}

void CMarkupConsolidateDlg::DoDataExchange(CDataExchange* pDX) {
  CDialog::DoDataExchange(pDX);
  DDX_Text(pDX, IDC_CONSOLIDATE_OUTPUTID, m_strOutputId);
  DDX_Check(pDX, IDC_CONSOLIDATE_CLOSE, m_bCloseConsolidated);
}

BOOL CMarkupConsolidateDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  CDialogTranslate::TranslateDlg(this, IDD_MARKUP_CONSOLIDATE);
  CMarkupView* view = m_pView;
  CNyxMarkupControl* markup = view ? view->GetNyxMarkupControl() : nullptr;
  auto* list = static_cast<CListBox*>(GetDlgItem(IDC_CONSOLIDATE_LIST));
  // Three vectors run in step with the list: row r shows m_layers[r], which is layer
  // m_layerOfRow[r] of markup m_markupOfRow[r]. They must be filled together with AddString.
  m_layers.clear();
  m_markupOfRow.clear();
  m_layerOfRow.clear();
  if (markup && markup->HasWindow()) {
    // Visibility and layers are asked of the active markup, so the loop makes the markups active
    // in turn; the former one is put back after it.
    int active = markup->GetActiveMarkupIndex();
    for (int m = 0; m < markup->GetMarkupCount(); ++m) {
      markup->SetActiveMarkup(m);
      int32_t visible = 0;
      markup->SendMsg(MRK_CTLM_GETPROPERTY, MRK_PROP_VISIBLE, reinterpret_cast<LPARAM>(&visible));
      if (!visible) continue;
      int n = (int)markup->SendMsg(MRK_CTLM_GETLAYER, 0, 0);
      std::vector<MRK_CtlLayer> layers((size_t)std::max(n, 0));
      if (n > 0) n = (int)markup->SendMsg(MRK_CTLM_GETLAYER, (WPARAM)n, reinterpret_cast<LPARAM>(layers.data()));
      CNyxMarkupFile* file = markup->GetMarkupAt(m);
      CString extension = file ? file->GetExtension() : CString();
      for (int i = 0; i < n; ++i) {
        // Hidden layers get no row, so row and layer numbers can differ: if layer 0 is hidden,
        // layer 1 of the first visible markup is in row 0.
        if (!layers[(size_t)i].bShown) continue;
        m_layers.push_back(layers[(size_t)i]);
        m_markupOfRow.push_back(m);
        m_layerOfRow.push_back(i);
        const char* name = layers[(size_t)i].szName;
        // The name may fill its field without a closing zero, so its length is bounded by the
        // field's size.
        list->AddString(extension + "\t" + CString(name, (int)strnlen(name, sizeof layers[(size_t)i].szName)));
      }
    }
    markup->SetActiveMarkup(active);
  }
  if (auto* id = static_cast<CEdit*>(GetDlgItem(IDC_CONSOLIDATE_OUTPUTID))) id->LimitText(3);
  // With a preset path no id is needed, and the field and its label are hidden.
  if (!m_strPresetOutput.IsEmpty()) {
    if (CWnd* w = GetDlgItem(IDC_CONSOLIDATE_OUTPUTID)) w->ShowWindow(SW_HIDE);
    if (CWnd* w = GetDlgItem(IDC_CONSOLIDATE_OUTPUTLABEL)) w->ShowWindow(SW_HIDE);
  }
  UpdateData(FALSE);
  return TRUE;
}

void CMarkupConsolidateDlg::OnSelectAll() {
  auto* list = static_cast<CListBox*>(GetDlgItem(IDC_CONSOLIDATE_LIST));
  for (int i = 0; i < list->GetCount(); ++i) list->SetSel(i, TRUE);
}

void CMarkupConsolidateDlg::OnUnselectAll() {
  auto* list = static_cast<CListBox*>(GetDlgItem(IDC_CONSOLIDATE_LIST));
  for (int i = 0; i < list->GetCount(); ++i) list->SetSel(i, FALSE);
}

// Merges the selected layers into a new markup, saves that under the preset path or one built from
// the output id, and closes it again. The questions and checks come first, so leaving at one of
// them has created no markup. The dialog stays open after a refusal or a failed save, and ends
// with IDOK on success.
void CMarkupConsolidateDlg::OnOK() {
  if (!UpdateData(TRUE)) return;
  CMarkupView* view = m_pView;
  CNyxMarkupControl* markup = view ? view->GetNyxMarkupControl() : nullptr;
  if (!markup || !markup->HasWindow()) return;
  HWND self = GetSafeHwnd();
  if (m_bCloseConsolidated) {
    int answer = ::MessageBoxA(self, CTranslationUtils::sTranslate("IDS_MRKSAVEALL", "Save all changed markups first?"),
                               "", MB_YESNOCANCEL | MB_ICONQUESTION);
    if (answer == IDCANCEL) return;
    // The dialog stays open when the changed markups could not be saved; answering No goes on
    // without saving.
    if (answer == IDYES && !view->SaveModifiedMarkups(FALSE)) return;
  }
  auto* list = static_cast<CListBox*>(GetDlgItem(IDC_CONSOLIDATE_LIST));
  int selected = list->GetSelCount();
  CString output = m_strPresetOutput;
  // A preset path skips the id checks and the question about overwriting; a selection is needed
  // either way.
  if (output.IsEmpty()) {
    if (m_strOutputId.GetLength() > 3 || selected <= 0) {
      ::MessageBeep(UINT(-1));
      return;
    }
    if (m_strOutputId.IsEmpty()) {
      ::MessageBoxA(self, CTranslationUtils::sTranslate("IDS_OUTPUT_ID", "Type the output id."), "", MB_OK);
      GetDlgItem(IDC_CONSOLIDATE_OUTPUTID)->SetFocus();
      return;
    }
    // The path has to be known here, before the question whether a file is already there.
    output = MakeMarkupPath(markup->GetDocumentPath(), markup->GetMarkupFolder(), m_strOutputId);
    std::error_code error;
    if (fs::exists((LPCSTR)output, error)) {
      CString format = CTranslationUtils::sTranslate("IDS_OVERWRITEMRKP", "%s already exists. Overwrite it?");
      int at = format.Find("%s");
      CString question = at < 0 ? format : format.Left(at) + output + format.Mid(at + 2);
      if (::MessageBoxA(self, question, "", MB_YESNO | MB_ICONQUESTION) != IDYES) {
        GetDlgItem(IDC_CONSOLIDATE_OUTPUTID)->SetFocus();
        // Refusing to overwrite leads back to the id field with the selection kept.
        return;
      }
    }
  } else if (selected <= 0) {
    ::MessageBeep(UINT(-1));
    return;
  }
  std::vector<int> rows((size_t)selected);
  list->GetSelItems(selected, rows.data());
  markup->SendMsg(MRK_CTLM_NEWMARKUP, 0, 0);
  // The new markup is taken to be the last one, so its index is the count less one.
  int target = (int)markup->SendMsg(MRK_CTLM_GETMARKUPCOUNT, 0, 0) - 1;
  int act = (int)markup->SendMsg(MRK_CTLM_GETACTIVEMARKUP, 0, 0);
  std::vector<MRK_CtlLayer> layers;
  for (int row : rows) layers.push_back(m_layers[(size_t)row]);
  markup->SendMsg(MRK_CTLM_SETACTIVEMARKUP, (WPARAM)target, 0);
  // The new markup gets the chosen layers in row order, so layer i comes from rows[i]; the merge
  // below relies on that.
  markup->SendMsg(MRK_CTLM_SETLAYER, layers.size(), reinterpret_cast<LPARAM>(layers.data()));
  markup->SendMsg(MRK_CTLM_SETACTIVEMARKUP, (WPARAM)act, 0);
  std::vector<int> sources;
  // Lists each source markup once, in order of first use: rows from markups 0, 0 and 2 give 0 and
  // 2.
  for (int row : rows)
    if (std::find(sources.begin(), sources.end(), m_markupOfRow[(size_t)row]) == sources.end())
      sources.push_back(m_markupOfRow[(size_t)row]);
  CMrkUserDataSets* sets = view->GetUserDataSets();
  if (view->TakeOverMarkupUserData(target, sources))
    if (CMrkUserDataMngr* manager = sets->FindManager(target)) manager->WriteSets();
  for (size_t i = 0; i < rows.size(); ++i) {
    // Names the source markup and layer, then the target and its layer. With rows 1 and 4
    // selected, the second merge brings row 4 into layer 1 of the target.
    MRK_CtlMerge merge{m_markupOfRow[(size_t)rows[i]], m_layerOfRow[(size_t)rows[i]], target, (int32_t)i, 1};
    markup->SendMsg(MRK_CTLM_MERGEMARKUP, 1, reinterpret_cast<LPARAM>(&merge));
  }
  // The active markup is read again after the merging, to be put back once the target is closed.
  int a2 = (int)markup->SendMsg(MRK_CTLM_GETACTIVEMARKUP, 0, 0);
  markup->SendMsg(MRK_CTLM_SETACTIVEMARKUP, (WPARAM)target, 0);
  // Mode 0 refreshes the stamps that were merged in; it has to come before the save so that the
  // file holds them as refreshed.
  UpdateStampEntities(markup, target, 0);
  std::error_code folderError;
  // The markup folder may not exist yet. An error is not looked at here; if the folder is missing,
  // the save tells.
  fs::create_directories(fs::path((LPCSTR)output).parent_path(), folderError);
  BOOL saved = (BOOL)markup->SendMsg(MRK_CTLM_SAVEMARKUP, 0, reinterpret_cast<LPARAM>((LPCSTR)output));
  // The merged markup is closed whether or not the save worked. As it was the last one, the
  // indices of the others do not change.
  markup->SendMsg(MRK_CTLM_CLOSEMARKUP, (WPARAM)target, 0);
  markup->SendMsg(MRK_CTLM_SETACTIVEMARKUP, (WPARAM)a2, 0);
  view->DropConsolidatedUserData();
  // Tested after the tidying up, so a failed save leaves neither the merged markup nor its user
  // data behind, and the user can try again.
  if (!saved) {
    view->ReportSaveError(output, TRUE);
    return;
  }
  // Set after a successful save, so a caller finds the path of a written file here.
  m_strOutput = output;
  // The consolidated file opens straight away: its path never passes
  // through the script language, whatever characters it holds.
  if (m_strPresetOutput.IsEmpty() && m_bCloseConsolidated) view->OpenConsolidatedMarkup(output);
  // The choice is remembered for the next time once a consolidation has succeeded.
  if (CWinApp* app = AfxGetApp()) app->WriteProfileInt(kSection, "CONSOLIDATE_OPENASACTIVE", m_bCloseConsolidated ? 1 : 0);
  EndDialog(IDOK);
}
