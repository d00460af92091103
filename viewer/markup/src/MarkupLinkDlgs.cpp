// The hyperlink and note dialogs: the link or attachment of an entity, the
// link history, the link list, the choice among links and the note printing
// options.
#include <MarkupDMS.h>
#include <MarkupLinkDlgs.h>
#include <NyxFileDialog.h>
#include <afxdlgs.h>
#include <afxrescode.h>
#include <stringutils.h>
#include <uilang.h>

#include <cstdio>
#include <filesystem>
#include <mutex>

namespace fs = std::filesystem;

namespace {

// Runs the dialogs for hyperlinks, attachments and note printing, with templates built in code and
// registered before the first dialog is constructed. In the link dialog SetLink supplies the data
// before the window opens, SplitIntoFields spreads it over up to four edit fields, and GetLink
// joins them again after OK. The history, list and choice dialogs are filled by the caller and
// leave the chosen row in a member. The note printing dialog keeps its settings in an ini file,
// reading them when it opens and writing them on OK.
constexpr const char* kNoteSection = "NyxPrintNotes";
// Thirteen numbers in LOGFONT order and a face name. ReadSettings takes only the numbers from it;
// the face has its own key.
constexpr const char* kDefaultLogFont = "-10,0,0,0,0,0,0,0,0,0,0,0,0,Arial";

CString Tr(LPCSTR key, LPCSTR fallback) { return CTranslationUtils::sTranslate(key, fallback); }

// Runs its body once per process. The texts are translation keys, which the dialogs pass through
// TranslateDlg after their windows exist.
void RegisterTemplates() {
  static std::once_flag once;
  std::call_once(once, [] {
    CDialogTemplateDesc link;
    link.caption = "D_HYPERLINK_ESTABLISH_CAPTION";
    link.cx = 360;
    link.cy = 330;
    link.items = {
        {"Static", "D_HYPERLINK_ESTABLISH_STATIC", IDC_LINK_NAMELABEL, 0, 10, 10, 100, 16},
        {"Edit", "", IDC_LINK_NAME, WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL, 110, 8, 230, 20},
        {"Button", "D_HYPERLINK_ESTABLISH_STATIC00", -1, BS_GROUPBOX, 8, 32, 340, 60},
        {"Edit", "", IDC_LINK_DESCRIPTION, WS_BORDER | WS_TABSTOP | ES_MULTILINE, 16, 48, 324, 38},
        {"Static", "D_HYPERLINK_ESTABLISH_STATIC01", IDC_LINK_TYPELABEL, 0, 10, 100, 100, 16},
        {"ComboBox", "", IDC_LINK_TYPE, WS_TABSTOP | CBS_DROPDOWNLIST, 110, 98, 230, 120},
        {"Static", "", IDC_LINK_LABEL1, 0, 10, 130, 100, 16},
        {"Edit", "", IDC_LINK_FIELD1, WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL, 110, 128, 230, 20},
        {"Static", "", IDC_LINK_LABEL1 + 1, 0, 10, 156, 100, 16},
        {"Edit", "", IDC_LINK_FIELD2, WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL, 110, 154, 230, 20},
        {"Static", "", IDC_LINK_LABEL1 + 2, 0, 10, 182, 100, 16},
        {"Edit", "", IDC_LINK_FIELD3, WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL, 110, 180, 230, 20},
        {"Static", "", IDC_LINK_LABEL1 + 3, 0, 10, 208, 100, 16},
        {"Edit", "", IDC_LINK_FIELD4, WS_BORDER | WS_TABSTOP | ES_MULTILINE, 110, 206, 230, 40},
        {"Button", "D_HYPERLINK_EMBED_FILE", IDC_LINK_EMBED, BS_AUTOCHECKBOX, 10, 252, 160, 16},
        {"Button", "D_OPEN_ATTACHMENT_WITH_SORVANO", IDC_LINK_OPENINVIEWER, BS_AUTOCHECKBOX | WS_TABSTOP, 180, 252,
         170, 16},
        {"Button", "IDOK", IDOK, WS_TABSTOP | BS_DEFPUSHBUTTON, 10, 290, 60, 24},
        {"Button", "IDCANCEL", IDCANCEL, WS_TABSTOP, 76, 290, 60, 24},
        {"Button", "D_HELP", IDHELP, WS_TABSTOP, 142, 290, 60, 24},
        {"Button", "D_HYPERLINK_ESTABLISH_BROWSE_FILE", IDC_LINK_BROWSE, WS_TABSTOP, 208, 290, 70, 24},
        {"Button", "D_HYPERLINK_ESTABLISH_SETICON", IDC_LINK_SETICON, WS_TABSTOP, 284, 290, 64, 24}};
    AfxRegisterDialogTemplate(IDD_HYPERLINK_ESTABLISH, link);

    CDialogTemplateDesc history;
    history.caption = "D_HYPERLINK_HISTORY_CAPTION";
    history.cx = 320;
    history.cy = 200;
    history.items = {{"ListBox", "", IDC_HYPERLINK_HISTORYLIST, WS_BORDER | WS_TABSTOP | LBS_NOTIFY, 10, 10, 220, 180},
                     {"Button", "IDOK", IDOK, WS_TABSTOP | BS_DEFPUSHBUTTON, 240, 10, 70, 24},
                     {"Button", "D_HELP", IDHELP, WS_TABSTOP, 240, 40, 70, 24},
                     {"Button", "D_HYPERLINK_HISTORY_HYPERLINK_JUMPTO", IDC_HYPERLINK_JUMPTO, WS_TABSTOP, 240, 70,
                      70, 24}};
    AfxRegisterDialogTemplate(IDD_HYPERLINK_HISTORY, history);

    CDialogTemplateDesc list;
    list.caption = "D_HYPERLINK_LIST_CAPTION";
    list.cx = 420;
    list.cy = 220;
    list.items = {{"ListBox", "", IDC_HYPERLINK_GRID, WS_BORDER | WS_TABSTOP | LBS_NOTIFY, 10, 10,
                   320, 200},
                  {"Static", "", 2104, 0, 10, 200, 200, 16},
                  {"Button", "IDOK", IDOK, WS_TABSTOP | BS_DEFPUSHBUTTON, 340, 10, 70, 24},
                  {"Button", "D_HELP", IDHELP, WS_TABSTOP, 340, 40, 70, 24},
                  {"Button", "D_HYPERLINK_LIST_FIRE", IDC_HYPERLINK_FIRE, WS_TABSTOP, 340, 70, 70, 24}};
    AfxRegisterDialogTemplate(IDD_HYPERLINK_LIST, list);

    CDialogTemplateDesc multi;
    multi.caption = "D_HYPERLINK_MULTILINK_CAPTION";
    multi.cx = 260;
    multi.cy = 180;
    multi.items = {{"ListBox", "", IDC_HYPERLINK_MULTILIST, WS_BORDER | WS_TABSTOP | LBS_NOTIFY, 10, 10, 160, 160},
                   {"Button", "IDOK", IDOK, WS_TABSTOP | BS_DEFPUSHBUTTON, 180, 10, 70, 24},
                   {"Button", "IDCANCEL", IDCANCEL, WS_TABSTOP, 180, 40, 70, 24}};
    AfxRegisterDialogTemplate(IDD_HYPERLINK_MULTI, multi);

    CDialogTemplateDesc print;
    print.caption = "D_NOTE_PRINT_OPTIONS_CAPTION";
    print.cx = 330;
    print.cy = 220;
    print.items = {{"Button", "D_NOTE_PRINT_OPTIONS_STATIC", -1, BS_GROUPBOX, 8, 8, 200, 130}};
    const int ids[4] = {IDC_NOTEPRINT_LEFT, IDC_NOTEPRINT_TOP, IDC_NOTEPRINT_RIGHT, IDC_NOTEPRINT_BOTTOM};
    // Builds the four margin rows 26 units apart: the labels use keys ending in 00 to 03 and sit
    // at 26, 52, 78 and 104, each edit field 2 units higher.
    for (int i = 0; i < 4; ++i) {
      CString label;
      label.Format("D_NOTE_PRINT_OPTIONS_STATIC%02d", i);
      print.items.push_back({"Static", (LPCSTR)label, -1, 0, 16, 26 + 26 * i, 80, 16});
      print.items.push_back({"Edit", "", ids[i], WS_BORDER | WS_TABSTOP, 100, 24 + 26 * i, 90, 20});
    }
    print.items.push_back({"Static", "D_NOTE_PRINT_OPTIONS_STATIC04", -1, 0, 16, 146, 80, 16});
    print.items.push_back({"ComboBox", "", IDC_NOTEPRINT_UNITS, WS_TABSTOP | CBS_DROPDOWNLIST, 100, 144, 90, 80});
    print.items.push_back({"Button", "D_NOTE_PRINT_OPTIONS_NOTEPRINT_ONEPERPAGE", IDC_NOTEPRINT_ONEPERPAGE,
                           BS_AUTOCHECKBOX | WS_TABSTOP, 16, 172, 190, 16});
    print.items.push_back({"Button", "IDOK", IDOK, WS_TABSTOP | BS_DEFPUSHBUTTON, 220, 10, 100, 24});
    print.items.push_back({"Button", "IDCANCEL", IDCANCEL, WS_TABSTOP, 220, 40, 100, 24});
    print.items.push_back(
        {"Button", "D_NOTE_PRINT_OPTIONS_NOTEPRINTER", IDC_NOTEPRINT_PRINTER, WS_TABSTOP, 220, 70, 100, 24});
    print.items.push_back({"Button", "D_NOTE_PRINT_OPTIONS_NOTEFONT", IDC_NOTEPRINT_FONT, WS_TABSTOP, 220, 100, 100, 24});
    print.items.push_back({"Button", "D_HELP", IDHELP, WS_TABSTOP, 220, 130, 100, 24});
    AfxRegisterDialogTemplate(IDD_NOTE_PRINT_OPTIONS, print);
  });
}

UINT Registered(UINT id) {
  RegisterTemplates();
  return id;
}

// A control that the dialog does not have is passed over.
void Show(CWnd* dlg, int id, BOOL on) {
  if (CWnd* w = dlg->GetDlgItem(id)) w->ShowWindow(on ? SW_SHOW : SW_HIDE);
}

void Enable(CWnd* dlg, int id, BOOL on) {
  if (CWnd* w = dlg->GetDlgItem(id)) w->EnableWindow(on);
}

// Returns between one and most parts; the last one takes the whole remainder, semicolons included.
// With most = 3, "a;b;c;d" gives "a", "b" and "c;d", and an empty text gives one empty part.
std::vector<CString> SplitSemicolons(const CString& text, int most) {
  std::vector<CString> parts;
  CString rest = text;
  while (int(parts.size()) < most - 1) {
    int at = rest.Find(';');
    if (at < 0) break;
    parts.push_back(rest.Left(at));
    rest = rest.Mid(at + 1);
  }
  parts.push_back(rest);
  return parts;
}

}  // namespace

// ---- the link dialog ----------------------------------------------------------------------

int LinkTypeIndexOf(int kind, BOOL& attachment) {
  // Kinds 3 and 5 share index 0 in the type list, so this flag is what keeps an attachment apart
  // from a data file.
  attachment = kind == 5;
  switch (kind) {
    case 3: return 0;
    case 2: return 1;
    case 4: return 2;
    case 0: return 3;
    case 1: return 4;
    // An unknown kind is treated as a data file, so it comes back from LinkKindOfTypeIndex as 3.
    default: return 0;
  }
}

// Reverses LinkTypeIndexOf: index 0 gives 5 with the attachment flag and 3 without it, and the
// other indexes ignore the flag. The two switches must be changed together, along with the order
// of the entries in the type combo box.
int LinkKindOfTypeIndex(int index, BOOL attachment) {
  switch (index) {
    case 1: return 2;
    case 2: return 4;
    case 3: return 0;
    case 4: return 1;
    default: return attachment ? 5 : 3;
  }
}

BEGIN_MESSAGE_MAP(CHyperEstablishDlg, CDialog)
ON_CBN_SELCHANGE(IDC_LINK_TYPE, &CHyperEstablishDlg::OnTypeChange)
ON_BN_CLICKED(IDC_LINK_BROWSE, &CHyperEstablishDlg::OnBrowse)
ON_BN_CLICKED(IDC_LINK_SETICON, &CHyperEstablishDlg::OnSetIcon)
END_MESSAGE_MAP()

CHyperEstablishDlg::CHyperEstablishDlg(BOOL setIconAllowed, CWnd* parent, BOOL fileLocked)
    : CDialog(Registered(IDD_HYPERLINK_ESTABLISH), parent), m_bSetIconAllowed(setIconAllowed), m_bFileLocked(fileLocked) {}

// Has to be called before the dialog opens, as OnInitDialog chooses its controls by m_bAttachment
// and splits the target into the fields.
void CHyperEstablishDlg::SetLink(int kind, LPCSTR name, LPCSTR description, LPCSTR target, LPCSTR second,
                                 LPCSTR icon, BOOL openWithViewer) {
  m_strName = name;
  m_strDescription = description;
  m_strTarget = target;
  m_strSecond = second;
  m_strIcon = icon;
  m_bOpenWithViewer = openWithViewer;
  // m_nStartType keeps the opening type, so that OnTypeChange can tell when the user comes back to
  // it.
  m_nType = m_nStartType = LinkTypeIndexOf(kind, m_bAttachment);
}

// Meaningful after the dialog has closed with OK, since the target is built from the edit fields
// and not from the m_strTarget given to SetLink.
void CHyperEstablishDlg::GetLink(int& kind, BOOL& openWithViewer, CString& name, CString& description,
                                 CString& target, CString& second, CString& icon) const {
  kind = LinkKindOfTypeIndex(m_nType, m_bAttachment);
  openWithViewer = m_bOpenWithViewer;
  name = m_strName;
  description = m_strDescription;
  if (m_nType == 3) {
    // The DDE type packs server, name and topic into one target, as in "server;name;topic", and
    // hands over the commands separately. SplitIntoFields takes it apart the same way.
    target = m_strField[0] + ";" + m_strField[1] + ";" + m_strField[2];
    second = m_strField[3];
  } else {
    target = m_strField[0];
    second = m_strField[1];
  }
  icon = m_strIcon;
}

void CHyperEstablishDlg::DoDataExchange(CDataExchange* pDX) {
  CDialog::DoDataExchange(pDX);
  DDX_Text(pDX, IDC_LINK_NAME, m_strName);
  DDX_Text(pDX, IDC_LINK_DESCRIPTION, m_strDescription);
  const int fields[4] = {IDC_LINK_FIELD1, IDC_LINK_FIELD2, IDC_LINK_FIELD3, IDC_LINK_FIELD4};
  for (int i = 0; i < 4; ++i) DDX_Text(pDX, fields[i], m_strField[i]);
  DDX_CBIndex(pDX, IDC_LINK_TYPE, m_nType);
  DDX_Check(pDX, IDC_LINK_OPENINVIEWER, m_bOpenWithViewer);
  // When reading from the controls, longer texts are cut without a message: the name to 80
  // characters, the description and each field to 256.
  if (pDX->m_bSaveAndValidate) {
    if (m_strName.GetLength() > 80) m_strName = m_strName.Left(80);
    if (m_strDescription.GetLength() > 256) m_strDescription = m_strDescription.Left(256);
    for (CString& f : m_strField)
      if (f.GetLength() > 256) f = f.Left(256);
  }
}

// Spreads target and second text over the fields as the current type needs them. Only the members
// change; the caller must follow with UpdateData(FALSE) to show them.
void CHyperEstablishDlg::SplitIntoFields() {
  // Cleared first so that no text of another type remains in a field the new type hides.
  for (CString& f : m_strField) f.Empty();
  switch (m_nType) {
    case 1:
    case 4:
      m_strField[0] = m_strTarget;
      m_strField[1] = m_strSecond;
      break;
    case 3: {
      std::vector<CString> parts = SplitSemicolons(m_strTarget, 3);
      // A target with fewer than two semicolons leaves the remaining fields empty.
      for (size_t i = 0; i < parts.size() && i < 3; ++i) m_strField[i] = parts[i];
      m_strField[3] = m_strSecond;
      break;
    }
    default: m_strField[0] = m_strTarget; break;
  }
}

// Shows the label and edit field pairs that the type uses and hides the rest; a null key in the
// table means an unused pair. The rows of the table follow the type index.
void CHyperEstablishDlg::ShowFieldsOfType() {
  static const char* const kLabels[5][4] = {
      {"IDS_DATAFILE", nullptr, nullptr, nullptr},
      {"IDS_APPLICATION", "IDS_COMMANDLINE", nullptr, nullptr},
      {"IDS_SCRIPTFILE", nullptr, nullptr, nullptr},
      {"IDS_DDESERVERAPPLICATION", "IDS_DDESERVERNAME", "IDS_DDETOPIC", "IDS_COMMANDS"},
      {"IDS_DLLFILE", "IDS_DLLENTRYPOINT", nullptr, nullptr}};
  const int fields[4] = {IDC_LINK_FIELD1, IDC_LINK_FIELD2, IDC_LINK_FIELD3, IDC_LINK_FIELD4};
  // With no type selected the index is -1, and the labels of type 0 are used.
  int type = m_nType >= 0 && m_nType < 5 ? m_nType : 0;
  for (int i = 0; i < 4; ++i) {
    const char* key = kLabels[type][i];
    if (key)
      if (CWnd* label = GetDlgItem(IDC_LINK_LABEL1 + i)) label->SetWindowText(CTranslationUtils::sTranslate(key));
    Show(this, IDC_LINK_LABEL1 + i, key != nullptr);
    Show(this, fields[i], key != nullptr);
  }
  // An attachment has type 0 too, so its own label replaces the one just set from the table.
  if (m_bAttachment)
    if (CWnd* label = GetDlgItem(IDC_LINK_LABEL1)) label->SetWindowText(CTranslationUtils::sTranslate("D_ATTACHMENT_FILE_STATIC01"));
  // Laid out again after the visibility has changed.
  CDialogLayout::LayoutDlg(this, IDD_HYPERLINK_ESTABLISH);
  RedrawWindow();
}

BOOL CHyperEstablishDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  auto* combo = static_cast<CComboBox*>(GetDlgItem(IDC_LINK_TYPE));
  // The entries must follow the order of the type indexes, because DDX_CBIndex exchanges the index
  // itself. An attachment gets this one entry alone, and its combo box is hidden.
  combo->AddString(CTranslationUtils::sTranslate("IDS_DATAFILE"));
  if (m_bAttachment) {
    // Sets a key, not the final text: TranslateDlg runs further down and would otherwise translate
    // the link caption from the template.
    SetWindowText("D_ATTACHMENT_ESTABLISH_CAPTION");
    GetDlgItem(IDC_LINK_NAMELABEL)->SetWindowText("D_ATTACHMENT_ESTABLISH_STATIC");
    Show(this, IDC_LINK_TYPELABEL, FALSE);
    Show(this, IDC_LINK_TYPE, FALSE);
    Show(this, IDC_LINK_OPENINVIEWER, TRUE);
    // A locked file cannot be exchanged, but the name and description can still be edited.
    if (m_bFileLocked) {
      Enable(this, IDC_LINK_FIELD1, FALSE);
      Enable(this, IDC_LINK_BROWSE, FALSE);
    }
  } else {
    Show(this, IDC_LINK_OPENINVIEWER, FALSE);
    for (const char* key : {"IDS_APPLICATION", "SORVANOSCRIPT", "DDESERVER", "DLLFUNCTION"})
      combo->AddString(CTranslationUtils::sTranslate(key));
  }
  Show(this, IDC_LINK_EMBED, FALSE);
  CDialogTranslate::TranslateDlg(this, IDD_HYPERLINK_ESTABLISH);
  Show(this, IDC_LINK_SETICON, m_bSetIconAllowed);
  // The members must be split before UpdateData(FALSE) copies them out, and the combo box must
  // have its entries by then for the type to be selected.
  SplitIntoFields();
  UpdateData(FALSE);
  ShowFieldsOfType();
  return TRUE;
}

// Reads the new type and then empties the fields, since their meaning changes with the type.
// Returning to the opening type brings back the target given to SetLink, not what was typed in the
// meantime.
void CHyperEstablishDlg::OnTypeChange() {
  UpdateData(TRUE);
  for (CString& f : m_strField) f.Empty();
  if (m_nType == m_nStartType) SplitIntoFields();
  UpdateData(FALSE);
  ShowFieldsOfType();
}

void CHyperEstablishDlg::OnBrowse() {
  // Takes in what has been typed so far; the later UpdateData(FALSE) would otherwise overwrite it
  // with older values.
  UpdateData(TRUE);
  CString filter;
  switch (m_nType) {
    case 1: filter = CTranslationUtils::sTranslate("IDS_PROGRAM_FILTER"); break;
    case 2: filter = "Sorvano Scripts|*.scr|All files|*.*||"; break;
    case 3: filter = "Programs|*.exe|All files|*.*||"; break;
    case 4: filter = "Windows DLLs|*.dll|All files|*.*||"; break;
    default: filter = CTranslationUtils::sTranslate("IDS_ALLFILES_FILTER"); break;
  }
  // A data file may be a document of the document-management library.
  CNyxMarkupFile chosen;
  // Type 0 covers attachments as well. A result of 0 means that the library supplied a file; with
  // any other result the ordinary file dialog opens instead.
  if (m_nType == 0 && MarkupGetDMS()->BrowseLinkFile(m_pDocRecord, chosen) == 0) {
    // The whole record is kept, because the path in the edit field does not carry its other
    // members.
    m_browsed = chosen;
    m_bBrowsed = TRUE;
    m_strField[0] = chosen.m_strPath;
    UpdateData(FALSE);
    SetFocus();
    return;
  }
  CNyxFileDialog dlg(TRUE, nullptr, nullptr, OFN_FILEMUSTEXIST | OFN_HIDEREADONLY, filter, this);
  if (dlg.DoModal() == IDOK) {
    m_strField[0] = dlg.GetPathName();
    UpdateData(FALSE);
  }
  SetFocus();
}

// Returns the file that the first field names. The record from the library is used only while the
// field still holds its path; once the user has typed another path, a new record is made from that
// text and the document record.
CNyxMarkupFile CHyperEstablishDlg::DataFile() const {
  if (m_bBrowsed && m_browsed.m_strPath == m_strField[0]) return m_browsed;
  CNyxMarkupFile file;
  file.m_strPath = m_strField[0];
  file.m_pDocFile = m_pDocRecord;
  return file;
}

void CHyperEstablishDlg::OnSetIcon() {
  // Emptied before asking, so cancelling the file dialog leaves the link without an icon.
  m_strIcon.Empty();
  CNyxFileDialog dlg(TRUE, "bmp", nullptr, OFN_FILEMUSTEXIST | OFN_HIDEREADONLY, "Bitmap Files (*.bmp) |*.bmp||", this);
  if (dlg.DoModal() == IDOK) m_strIcon = dlg.GetPathName();
}

// Checks an attachment completely before closing: each failure shows a message and returns with
// the dialog still open. Other link types are accepted without looking at their target.
void CHyperEstablishDlg::OnOK() {
  if (!UpdateData(TRUE)) return;
  IMarkupDMS* dms = MarkupGetDMS();
  // Taken after UpdateData, because DataFile compares against the first field as it is now.
  CNyxMarkupFile data = DataFile();
  if (m_bAttachment) {
    // The file is fetched through its library; its local copy must be there.
    std::error_code error;
    // The empty test comes first, so the library is not asked for a file without a path.
    // GetFullPath is read only after this call.
    BOOL fetched = !m_strField[0].IsEmpty() && dms->OpenMarkupFile(data) == 0;
    fs::path file((LPCSTR)data.GetFullPath());
    // The overload with an error code reports a failed lookup as false instead of throwing.
    if (!fetched || !fs::is_regular_file(file, error)) {
      ::MessageBoxA(GetSafeHwnd(), Tr("IDS_ATTACH_FAIL_ERROR", "Failed to retrieve the attached file"), "",
                    MB_OK | MB_ICONERROR);
      return;
    }
    CWinApp* app = AfxGetApp();
    // The limit is stored as text and counted in megabytes; 0, the default, or text that is not a
    // number means no limit.
    CString limitText = app ? app->GetProfileString("Markup Options", "ATTACHMENT_MAX_SIZE", "0") : CString("0");
    double limit = std::atof(limitText);
    double size = double(fs::file_size(file, error));
    // With a limit of 2 the bound is 2097152 bytes. A file of 3145728 bytes exceeds it, and the
    // message gives 3072.000 and 2048.000 KB.
    if (limit > 0 && size > limit * 1024 * 1024) {
      CString format =
          Tr("IDS_ATTACHMENT_SIZE_ERROR", "Size of specified file is %9.3f KB which exceeds maximum of %9.3f KB");
      // The translation is a format for two numbers: anything else in it is
      // shown as written.
      CString text;
      // The placeholder is five characters long, which is where the 5 in the offsets comes from.
      // If the translation lacks one of the two, it is shown without numbers.
      int first = format.Find("%9.3f"), second = first < 0 ? -1 : format.Find("%9.3f", first + 5);
      if (first >= 0 && second >= 0) {
        char a[64], b[64];
        // Each number is formatted on its own with a fixed format, so the translated text never
        // reaches snprintf as a format string.
        std::snprintf(a, sizeof a, "%9.3f", size / 1024);
        std::snprintf(b, sizeof b, "%9.3f", limit * 1024);
        text = format.Left(first) + a + format.Mid(first + 5, second - first - 5) + b + format.Mid(second + 5);
      } else {
        text = format;
      }
      ::MessageBoxA(GetSafeHwnd(), text, "", MB_OK | MB_ICONERROR);
      return;
    }
  }
  if (m_bAttachment) m_strLocalCopy = data.GetFullPath();
  // An empty name is filled in two steps: first with the title the library gives for the file,
  // then, for an attachment whose title is empty too, with a general word.
  if (m_strName.IsEmpty() && m_nType == 0) m_strName = dms->GetFileTitle(data);
  if (m_strName.IsEmpty() && m_bAttachment) m_strName = CTranslationUtils::sTranslate("IDS_ENTITIES_ATTACH");
  EndDialog(IDOK);
}

// ---- history ------------------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CHyperHistoryDlg, CDialog)
ON_BN_CLICKED(IDC_HYPERLINK_JUMPTO, &CHyperHistoryDlg::OnJumpTo)
END_MESSAGE_MAP()

CHyperHistoryDlg::CHyperHistoryDlg(CWnd* parent) : CDialog(Registered(IDD_HYPERLINK_HISTORY), parent) {}

BOOL CHyperHistoryDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  CDialogTranslate::TranslateDlg(this, IDD_HYPERLINK_HISTORY);
  auto* list = static_cast<CListBox*>(GetDlgItem(IDC_HYPERLINK_HISTORYLIST));
  for (const CString& entry : m_entries) list->AddString(entry);
  if (!m_entries.empty()) list->SetCurSel(0);
  // Index 0 matches the preselected entry; OnOK, OnCancel and OnJumpTo each replace it when the
  // dialog closes.
  m_nIndex = 0;
  return TRUE;
}

// OK closes the history without a jump. Since OnJumpTo also ends with IDOK, the caller has to look
// at m_nIndex: -1 means that no entry was chosen.
void CHyperHistoryDlg::OnOK() {
  m_nIndex = -1;
  EndDialog(IDOK);
}

void CHyperHistoryDlg::OnCancel() {
  m_nIndex = -1;
  EndDialog(IDCANCEL);
}

void CHyperHistoryDlg::OnJumpTo() {
  auto* list = static_cast<CListBox*>(GetDlgItem(IDC_HYPERLINK_HISTORYLIST));
  int chosen = list->GetCurSel();
  // With no entry selected the button does nothing and the dialog stays open.
  if (chosen < 0) return;
  m_nIndex = chosen;
  EndDialog(IDOK);
}

// ---- link list ------------------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CHyperListDlg, CDialog)
ON_BN_CLICKED(IDC_HYPERLINK_FIRE, &CHyperListDlg::OnFire)
END_MESSAGE_MAP()

CHyperListDlg::CHyperListDlg(CWnd* parent) : CDialog(Registered(IDD_HYPERLINK_LIST), parent) {}

BOOL CHyperListDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  CDialogTranslate::TranslateDlg(this, IDD_HYPERLINK_LIST);
  // Without rows the grid is never created; OnFire allows for that by testing its window handle.
  if (m_rows.empty()) return FALSE;
  // Extended selection is switched off, because OnFire works with a single current row.
  if (!m_grid.SetWndDlgItem(this, IDC_HYPERLINK_GRID) ||
      !m_grid.CreateTree(IDC_HYPERLINK_GRIDCTL, CSftCtl::SFTCTL_DEFAULT_WINDOW_STYLE & ~DWORD(SFTTREESTYLE_EXTENDEDSEL)))
    return FALSE;
  const CString titles[4] = {CStringUtils::LoadStringA(52), Tr("IDS__HYPERLINK", "Hyperlink"),
                             CStringUtils::LoadStringA(53), Tr("IDS__STATUS", "Status")};
  // Points into titles, which must stay alive until the columns are set.
  const LPCSTR captions[4] = {titles[0], titles[1], titles[2], titles[3]};
  const int widths[4] = {64, 64, 64, 64};
  m_grid.SetSftColumns(4, captions, widths);
  const CString shown = CStringUtils::LoadStringA(55), hidden = CStringUtils::LoadStringA(56);
  // Rows are added in the order of m_rows, so a grid row number is also an index into it.
  for (const HyperlinkRow& row : m_rows) {
    const LPCSTR texts[4] = {row.strMarkup, row.strLink, row.strLayer, row.bLayerShown ? shown : hidden};
    m_grid.AddLine(texts, 4);
  }
  for (int column = 0; column < 3; ++column) m_grid.SetFlags(column, SFTCTL_COLNOEXPAND);
  // Called after the rows are in, so that their texts can count towards the widths.
  m_grid.OptimizeColumns();
  Show(this, 2104, FALSE);
  return TRUE;
}

void CHyperListDlg::OnFire() {
  const int row = m_grid.GetSafeHwnd() ? m_grid.GetCurSel() : -1;
  if (row < 0) return;
  m_nChosen = row;
  // Ends with the button's own id, which lets the caller tell following a link from closing with
  // OK; m_nChosen then holds the row.
  EndDialog(IDC_HYPERLINK_FIRE);
}

// ---- choosing among links -----------------------------------------------------------------

BEGIN_MESSAGE_MAP(CMultiHyperlinkDlg, CDialog)
END_MESSAGE_MAP()

CMultiHyperlinkDlg::CMultiHyperlinkDlg(CWnd* parent) : CDialog(Registered(IDD_HYPERLINK_MULTI), parent) {}

// Filling the list box takes the texts out of m_texts, so the caller must supply them again before
// opening the same dialog a second time.
BOOL CMultiHyperlinkDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  CDialogTranslate::TranslateDlg(this, IDD_HYPERLINK_MULTI);
  auto* list = static_cast<CListBox*>(GetDlgItem(IDC_HYPERLINK_MULTILIST));
  while (!m_texts.IsEmpty()) list->AddString(m_texts.RemoveHead());
  // UpdateData passes this index to the list box and so preselects the first link.
  m_nChosen = 0;
  UpdateData(FALSE);
  return TRUE;
}

// On OK the base class calls UpdateData, which stores the selected index in m_nChosen without
// further code here.
void CMultiHyperlinkDlg::DoDataExchange(CDataExchange* pDX) {
  CDialog::DoDataExchange(pDX);
  DDX_LBIndex(pDX, IDC_HYPERLINK_MULTILIST, m_nChosen);
}

// ---- note printing options ------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CNotePrintOptions, CDialog)
ON_CBN_SELCHANGE(IDC_NOTEPRINT_UNITS, &CNotePrintOptions::OnUnitsChange)
ON_BN_CLICKED(IDC_NOTEPRINT_PRINTER, &CNotePrintOptions::OnPrinter)
ON_BN_CLICKED(IDC_NOTEPRINT_FONT, &CNotePrintOptions::OnFont)
END_MESSAGE_MAP()

CNotePrintOptions::CNotePrintOptions(LPCSTR iniPath, CPrintDialog* printDialog, CWnd* parent)
    : CDialog(Registered(IDD_NOTE_PRINT_OPTIONS), parent),
      m_strIni(iniPath),
      m_pPrintDialog(printDialog),
      m_fontDialog(nullptr, CF_SCREENFONTS | CF_EFFECTS, nullptr, this) {}

// Loads units, margins, font and the one-per-page choice from the ini file; a missing key yields
// the default named beside it.
void CNotePrintOptions::ReadSettings() {
  const char* ini = m_strIni;
  int units = int(::GetPrivateProfileIntA(kNoteSection, "Units", 0, ini));
  // Index 1 stands for millimetres; any other stored value is taken as inches.
  m_nUnits = units == 1 ? 1 : 0;
  static const char* const kKeys[4] = {"Left", "Top", "Right", "Bottom"};
  for (int i = 0; i < 4; ++i) {
    char text[64] = {};
    ::GetPrivateProfileStringA(kNoteSection, kKeys[i], "0.25", text, sizeof text, ini);
    // Margins are stored as text because the profile functions read whole numbers only. They are
    // in the units chosen above.
    m_dMargin[i] = std::atof(text);
  }
  char logFont[240] = {};
  ::GetPrivateProfileStringA(kNoteSection, "LogFont", kDefaultLogFont, logFont, sizeof logFont, ini);
  int v[13] = {-10, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
  // All thirteen numbers must be readable. A text such as "-12,0,x" fills two of them and stops,
  // so the complete default set is put back rather than mixing both.
  if (std::sscanf(logFont, "%d,%d,%d,%d,%d,%d,%d,%d,%d,%d,%d,%d,%d", &v[0], &v[1], &v[2], &v[3], &v[4], &v[5], &v[6],
                  &v[7], &v[8], &v[9], &v[10], &v[11], &v[12]) != 13) {
    int d[13] = {-10, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    std::copy(d, d + 13, v);
  }
  // Clears the whole structure, including the unused end of the face name.
  m_font = LOGFONTA{};
  m_font.lfHeight = v[0];
  m_font.lfWidth = v[1];
  m_font.lfEscapement = v[2];
  m_font.lfOrientation = v[3];
  m_font.lfWeight = v[4];
  m_font.lfItalic = BYTE(v[5]);
  m_font.lfUnderline = BYTE(v[6]);
  m_font.lfStrikeOut = BYTE(v[7]);
  m_font.lfCharSet = BYTE(v[8]);
  m_font.lfOutPrecision = BYTE(v[9]);
  m_font.lfClipPrecision = BYTE(v[10]);
  m_font.lfQuality = BYTE(v[11]);
  m_font.lfPitchAndFamily = BYTE(v[12]);
  // The face goes into a 32-byte field that keeps its terminating zero: at
  // most 31 characters of a longer stored name.
  char face[64] = {};
  ::GetPrivateProfileStringA(kNoteSection, "Facename", "Arial", face, sizeof face, ini);
  std::snprintf(m_font.lfFaceName, sizeof m_font.lfFaceName, "%s", face);
  m_bOnePerPage = ::GetPrivateProfileIntA(kNoteSection, "OneNotePerPage", 0, ini) != 0;
}

// Writes the keys that ReadSettings reads, with units and margins together, since a margin has no
// meaning without its unit.
void CNotePrintOptions::WriteSettings() const {
  const char* ini = m_strIni;
  CString text;
  text.Format("%d", m_nUnits);
  ::WritePrivateProfileStringA(kNoteSection, "Units", text, ini);
  static const char* const kKeys[4] = {"Left", "Top", "Right", "Bottom"};
  for (int i = 0; i < 4; ++i) {
    // %g keeps six significant digits and drops trailing zeros, so 6.35 is stored as "6.35".
    text.Format("%g", m_dMargin[i]);
    ::WritePrivateProfileStringA(kNoteSection, kKeys[i], text, ini);
  }
  const LOGFONTA& f = m_font;
  // Thirteen numbers without the face name, in the order ReadSettings scans them; the two lists
  // must be changed together.
  text.Format("%d,%d,%d,%d,%d,%d,%d,%d,%d,%d,%d,%d,%d", int(f.lfHeight), int(f.lfWidth), int(f.lfEscapement),
              int(f.lfOrientation), int(f.lfWeight), f.lfItalic, f.lfUnderline, f.lfStrikeOut, f.lfCharSet,
              f.lfOutPrecision, f.lfClipPrecision, f.lfQuality, f.lfPitchAndFamily);
  ::WritePrivateProfileStringA(kNoteSection, "LogFont", text, ini);
  ::WritePrivateProfileStringA(kNoteSection, "Facename", CString(f.lfFaceName, int(strnlen(f.lfFaceName, 32))), ini);
  text.Format("%d", m_bOnePerPage ? 1 : 0);
  ::WritePrivateProfileStringA(kNoteSection, "OneNotePerPage", text, ini);
}

// The units are deliberately absent here: OnUnitsChange needs m_nUnits to keep the old choice
// while the combo box already shows the new one.
void CNotePrintOptions::DoDataExchange(CDataExchange* pDX) {
  CDialog::DoDataExchange(pDX);
  const int ids[4] = {IDC_NOTEPRINT_LEFT, IDC_NOTEPRINT_TOP, IDC_NOTEPRINT_RIGHT, IDC_NOTEPRINT_BOTTOM};
  for (int i = 0; i < 4; ++i) DDX_Text(pDX, ids[i], m_dMargin[i]);
  DDX_Check(pDX, IDC_NOTEPRINT_ONEPERPAGE, m_bOnePerPage);
}

BOOL CNotePrintOptions::OnInitDialog() {
  CDialog::OnInitDialog();
  CDialogTranslate::TranslateDlg(this, IDD_NOTE_PRINT_OPTIONS);
  auto* units = static_cast<CComboBox*>(GetDlgItem(IDC_NOTEPRINT_UNITS));
  // The order gives inches index 0 and millimetres index 1, matching m_nUnits.
  units->AddString(Tr("IDS_INCH", "Inches"));
  units->AddString(Tr("IDS_MM", "Millimetres"));
  // Read before UpdateData(FALSE), which copies the margins and the check box from the members to
  // the controls.
  ReadSettings();
  units->SetCurSel(m_nUnits);
  UpdateData(FALSE);
  return TRUE;
}

void CNotePrintOptions::OnUnitsChange() {
  // Takes in margins typed under the old unit before they are converted.
  if (!UpdateData(TRUE)) return;
  int chosen = static_cast<CComboBox*>(GetDlgItem(IDC_NOTEPRINT_UNITS))->GetCurSel();
  // Choosing the same unit again must not convert a second time.
  if (chosen < 0 || chosen == m_nUnits) return;
  // 0.25 inches becomes 6.35 millimetres, and dividing by 25.4 on the way back gives 0.25 again.
  for (double& m : m_dMargin) m = chosen == 1 ? m * 25.4 : m / 25.4;
  m_nUnits = chosen;
  UpdateData(FALSE);
}

void CNotePrintOptions::OnPrinter() {
  // Cancelling the printer dialog leaves the flag as it was. Once cleared, it stops OnOK from
  // replacing the chosen printer with the default one.
  if (m_pPrintDialog && m_pPrintDialog->DoModal() == IDOK) m_bDefaultPrinter = FALSE;
}

void CNotePrintOptions::OnFont() {
  // The note font is the dialog's starting font and receives its answer.
  m_fontDialog.m_cf.hDC = m_pPrintDialog ? m_pPrintDialog->m_pd.hDC : nullptr;
  // The font dialog works directly on m_font, so the answer is there for WriteSettings without
  // being copied, and its return value is not needed.
  m_fontDialog.m_cf.lpLogFont = &m_font;
  // CF_INITTOLOGFONTSTRUCT makes the dialog start from that font; the printer fonts are listed for
  // the device context set above.
  m_fontDialog.m_cf.Flags |= CF_SCREENFONTS | CF_PRINTERFONTS | CF_INITTOLOGFONTSTRUCT;
  m_fontDialog.DoModal();
}

void CNotePrintOptions::OnOK() {
  if (!UpdateData(TRUE)) return;
  // If no printer was chosen here, the default printer's settings are fetched and a single copy is
  // set. Without a print dialog this step is skipped and the settings are still saved.
  if (m_bDefaultPrinter && m_pPrintDialog) {
    m_pPrintDialog->GetDefaults();
    m_pPrintDialog->m_pd.nCopies = 1;
  }
  WriteSettings();
  EndDialog(IDOK);
}
