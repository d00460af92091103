// The dialogs of the user tools: the list that adds, changes, deletes and
// orders the entries, the entry dialog and its three configure dialogs.
#include <NyxApp.h>
#include <NyxFileDialog.h>
#include <NyxTools.h>
#include <NyxUserTools.h>
#include <afxrescode.h>
#include <uilang.h>

#include <algorithm>
#include <mutex>

namespace {

// Registers the five dialog templates and the English default texts once per process, on the first
// call; call_once makes later or concurrent calls wait for that run or return without repeating
// it. The captions and most item texts in the templates are keys of the table below, so a new
// label needs a row there as well as an item in its template.
void RegisterTemplates() {
  static std::once_flag once;
  std::call_once(once, [] {
    const std::pair<const char*, const char*> texts[] = {
        {"D_LIST_TOOLS_CAPTION", "Tools"},
        {"D_LIST_TOOLS_ADD", "Add..."},
        {"D_LIST_TOOLS_CHANGE", "Change..."},
        {"D_LIST_TOOLS_DELETE", "Delete"},
        {"D_LIST_TOOLS_UP", "Move Up"},
        {"D_LIST_TOOLS_DOWN", "Move Down"},
        {"D_TOOLS_CAPTION", "Tool"},
        {"D_TOOLS_MENUTEXT", "Menu text:"},
        {"D_TOOLS_DESCRIPTION", "Description:"},
        {"D_TOOLS_APPLICATION", "Application"},
        {"D_TOOLS_SCRIPTFILE", "Script file"},
        {"D_TOOLS_DDE", "DDE service"},
        {"D_TOOLS_DLL", "Library"},
        {"D_TOOLS_BROWSE", "Browse..."},
        {"D_TOOLS_CONFIGURE", "Configure..."},
        {"D_TOOLS_TO_APP_CAPTION", "Application Arguments"},
        {"D_TOOLS_TO_APP_ARGUMENTS", "Arguments:"},
        {"D_TOOLS_TO_DDE_CAPTION", "DDE Commands"},
        {"D_TOOLS_TO_DDE_TOPIC", "Topic:"},
        {"D_TOOLS_TO_DDE_TOOLS_TO_DDE_STARTAPP", "Start the application when it is not running"},
        {"D_TOOLS_TO_DLL_CAPTION", "Library Procedure"},
        {"D_TOOLS_TO_DLL_PROCEDURE", "Procedure:"}};
    CTranslationUtils::AddEnglishDefaults(texts);
    CDialogTemplateDesc list;
    list.caption = "D_LIST_TOOLS_CAPTION";
    list.cx = 360;
    list.cy = 260;
    // The list box has no LBS_SORT, so AddString appends and the position of a row equals the
    // index of its entry; Selection() is passed straight to Load, Move and Delete on that ground.
    // LBS_NOTIFY is what makes the box send the selection and double-click messages that the
    // message map handles.
    list.items = {
        {"ListBox", "", IDC_TOOLS_LIST, WS_BORDER | WS_TABSTOP | WS_VSCROLL | LBS_NOTIFY, 10, 10, 250, 140},
        {"Edit", "", IDC_TOOLS_LIST_DESCRIPTION, WS_BORDER | ES_MULTILINE | ES_READONLY, 10, 160, 250, 60},
        {"Button", "D_LIST_TOOLS_ADD", IDC_TOOLS_ADD, WS_TABSTOP, 270, 10, 80, 22},
        {"Button", "D_LIST_TOOLS_CHANGE", IDC_TOOLS_CHANGE, WS_TABSTOP, 270, 36, 80, 22},
        {"Button", "D_LIST_TOOLS_DELETE", IDC_TOOLS_DELETE, WS_TABSTOP, 270, 62, 80, 22},
        {"Button", "D_LIST_TOOLS_UP", IDC_TOOLS_UP, WS_TABSTOP, 270, 96, 80, 22},
        {"Button", "D_LIST_TOOLS_DOWN", IDC_TOOLS_DOWN, WS_TABSTOP, 270, 122, 80, 22},
        {"Button", "IDOK", IDOK, WS_TABSTOP | BS_DEFPUSHBUTTON, 10, 230, 80, 22},
        {"Button", "IDCANCEL", IDCANCEL, WS_TABSTOP, 100, 230, 80, 22},
        {"Button", "IDHELP", ID_HELP, WS_TABSTOP, 190, 230, 80, 22}};
    AfxRegisterDialogTemplate(IDD_LIST_TOOLS, list);

    CDialogTemplateDesc entry;
    entry.caption = "D_TOOLS_CAPTION";
    entry.cx = 400;
    entry.cy = 300;
    const DWORD radio = BS_AUTORADIOBUTTON | WS_TABSTOP;
    const DWORD edit = WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL;
    // Only the first radio button carries WS_GROUP, so all five kinds form one group and checking
    // one clears the others, even with edit fields between them. Each kind has its own field on
    // the same row, and FieldOfKind and ButtonOfKind must keep matching these pairs.
    entry.items = {
        {"Static", "D_TOOLS_MENUTEXT", -1, SS_LEFT, 10, 12, 100, 16},
        {"Edit", "", IDC_TOOLS_MENUTEXT, edit, 110, 10, 280, 20},
        {"Static", "D_TOOLS_DESCRIPTION", -1, SS_LEFT, 10, 38, 100, 16},
        {"Edit", "", IDC_TOOLS_DESCRIPTION, edit, 110, 36, 280, 20},
        {"Button", "D_TOOLS_APPLICATION", IDC_TOOLS_KIND_APP, radio | WS_GROUP, 10, 70, 100, 20},
        {"Edit", "", IDC_TOOLS_APP, edit, 110, 70, 280, 20},
        {"Button", "D_TOOLS_SCRIPTFILE", IDC_TOOLS_KIND_SCRIPT, radio, 10, 96, 100, 20},
        {"Edit", "", IDC_TOOLS_SCRIPT, edit, 110, 96, 280, 20},
        {"Button", "D_TOOLS_DDE", IDC_TOOLS_KIND_DDE, radio, 10, 122, 100, 20},
        {"Edit", "", IDC_TOOLS_DDE_SERVICE, edit, 110, 122, 280, 20},
        {"Button", "D_TOOLS_DLL", IDC_TOOLS_KIND_DLL, radio, 10, 148, 100, 20},
        {"Edit", "", IDC_TOOLS_DLL, edit, 110, 148, 280, 20},
        {"Button", "DO NOT DELETE", IDC_TOOLS_KIND_HIDDEN, radio, 10, 174, 100, 20},
        {"Edit", "", IDC_TOOLS_HIDDEN, edit, 110, 174, 280, 20},
        {"Button", "D_TOOLS_BROWSE", IDC_TOOLS_BROWSE, WS_TABSTOP, 110, 206, 90, 22},
        {"Button", "D_TOOLS_CONFIGURE", IDC_TOOLS_CONFIGURE, WS_TABSTOP, 210, 206, 90, 22},
        {"Button", "IDOK", IDOK, WS_TABSTOP | BS_DEFPUSHBUTTON, 10, 266, 80, 22},
        {"Button", "IDCANCEL", IDCANCEL, WS_TABSTOP, 100, 266, 80, 22}};
    AfxRegisterDialogTemplate(IDD_TOOLS, entry);

    // The arguments typed here become m_strValue2 of an application entry; ApplicationCommandLine
    // puts them after the application and before the document path.
    CDialogTemplateDesc app;
    app.caption = "D_TOOLS_TO_APP_CAPTION";
    app.cx = 320;
    app.cy = 110;
    app.items = {{"Static", "D_TOOLS_TO_APP_ARGUMENTS", -1, SS_LEFT, 10, 12, 300, 16},
                 {"Edit", "", IDC_TOOLS_APP_ARGS, edit, 10, 32, 300, 20},
                 {"Button", "IDOK", IDOK, WS_TABSTOP | BS_DEFPUSHBUTTON, 10, 76, 80, 22},
                 {"Button", "IDCANCEL", IDCANCEL, WS_TABSTOP, 100, 76, 80, 22}};
    AfxRegisterDialogTemplate(IDD_TOOLS_TO_APP, app);

    CDialogTemplateDesc dde;
    dde.caption = "D_TOOLS_TO_DDE_CAPTION";
    dde.cx = 320;
    dde.cy = 230;
    // ES_WANTRETURN lets Enter start a new line in the commands box instead of pressing the
    // default OK button. Each line that is not empty is one command when the tool runs.
    dde.items = {{"Static", "D_TOOLS_TO_DDE_TOPIC", -1, SS_LEFT, 10, 12, 80, 16},
                 {"Edit", "", IDC_TOOLS_DDE_TOPIC, edit, 90, 10, 220, 20},
                 {"Edit", "", IDC_TOOLS_DDE_COMMANDS,
                  WS_BORDER | WS_TABSTOP | ES_MULTILINE | ES_AUTOVSCROLL | ES_WANTRETURN | WS_VSCROLL, 10, 40, 300, 110},
                 {"Button", "D_TOOLS_TO_DDE_TOOLS_TO_DDE_STARTAPP", IDC_TOOLS_DDE_STARTAPP,
                  BS_AUTOCHECKBOX | WS_TABSTOP, 10, 160, 300, 20},
                 {"Button", "IDOK", IDOK, WS_TABSTOP | BS_DEFPUSHBUTTON, 10, 196, 80, 22},
                 {"Button", "IDCANCEL", IDCANCEL, WS_TABSTOP, 100, 196, 80, 22}};
    AfxRegisterDialogTemplate(IDD_TOOLS_TO_DDE, dde);

    // The procedure name goes unchanged to GetProcAddress, which compares case, so it must be
    // spelled exactly as the library exports it.
    CDialogTemplateDesc dll;
    dll.caption = "D_TOOLS_TO_DLL_CAPTION";
    dll.cx = 320;
    dll.cy = 110;
    dll.items = {{"Static", "D_TOOLS_TO_DLL_PROCEDURE", -1, SS_LEFT, 10, 12, 300, 16},
                 {"Edit", "", IDC_TOOLS_DLL_PROC, edit, 10, 32, 300, 20},
                 {"Button", "IDOK", IDOK, WS_TABSTOP | BS_DEFPUSHBUTTON, 10, 76, 80, 22},
                 {"Button", "IDCANCEL", IDCANCEL, WS_TABSTOP, 100, 76, 80, 22}};
    AfxRegisterDialogTemplate(IDD_TOOLS_TO_DLL, dll);
  });
}

// Passes the id through after making sure that the templates exist. The dialog constructors call
// it inside the argument of the CDialog base, so registration is done before the base class
// receives the id; a new dialog of this family has to do the same.
UINT Registered(UINT id) {
  RegisterTemplates();
  return id;
}

// EnableFields walks this array to reach every kind; a kind left out would keep its field in
// whatever enabled state it had.
const UINT kKindButtons[] = {IDC_TOOLS_KIND_APP, IDC_TOOLS_KIND_SCRIPT, IDC_TOOLS_KIND_DDE, IDC_TOOLS_KIND_DLL,
                             IDC_TOOLS_KIND_HIDDEN};

// A kind that is not listed falls back to the application button, as FieldOfKind falls back to the
// application field, so a stored entry with an unknown kind still opens with one button checked
// and its value beside it.
UINT ButtonOfKind(int kind) {
  switch (kind) {
    case CToolEntry::kHidden: return IDC_TOOLS_KIND_HIDDEN;
    case CToolEntry::kScriptFile: return IDC_TOOLS_KIND_SCRIPT;
    case CToolEntry::kDde: return IDC_TOOLS_KIND_DDE;
    case CToolEntry::kLibrary: return IDC_TOOLS_KIND_DLL;
    default: return IDC_TOOLS_KIND_APP;
  }
}

void ShowControl(CWnd* dialog, UINT id, bool shown) {
  if (CWnd* w = dialog->GetDlgItem(id)) w->ShowWindow(shown ? SW_SHOW : SW_HIDE);
}

}  // namespace

// A negative index means a new entry and skips Load; an index that cannot be loaded gives IDCANCEL
// without a dialog. The local entry only has to live as long as the modal dialog, because
// CToolsDlg::OnOK writes it to the profile itself. Callers therefore read the result back from the
// profile.
INT_PTR CToolEntry::Edit(int index, CWnd* parent) {
  CToolEntry entry;
  if (index >= 0 && !entry.Load(index)) return IDCANCEL;
  try {
    CToolsDlg dlg(entry, index, parent);
    return dlg.DoModal();
  } catch (CMemoryException* e) {
    // MFC throws its exceptions as pointers, and the handler that ends one has to call Delete.
    // Running out of memory looks like a cancelled dialog to the caller.
    e->Delete();
    return IDCANCEL;
  }
}

// ---- the list ----------------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CListToolsDlg, CDialog)
ON_LBN_SELCHANGE(IDC_TOOLS_LIST, &CListToolsDlg::OnSelChange)
ON_LBN_DBLCLK(IDC_TOOLS_LIST, &CListToolsDlg::OnChange)
ON_BN_CLICKED(IDC_TOOLS_ADD, &CListToolsDlg::OnAdd)
ON_BN_CLICKED(IDC_TOOLS_CHANGE, &CListToolsDlg::OnChange)
ON_BN_CLICKED(IDC_TOOLS_DELETE, &CListToolsDlg::OnDelete)
ON_BN_CLICKED(IDC_TOOLS_UP, &CListToolsDlg::OnUp)
ON_BN_CLICKED(IDC_TOOLS_DOWN, &CListToolsDlg::OnDown)
END_MESSAGE_MAP()

CListToolsDlg::CListToolsDlg(CWnd* parent) : CDialog(Registered(IDD_LIST_TOOLS), parent) {}

// The first entry starts selected. Since Refresh also rebuilds the menus, merely opening the
// dialog brings the Tools menu in line with the profile.
BOOL CListToolsDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  CDialogTranslate::TranslateDlg(this, IDD_LIST_TOOLS);
  Refresh(0);
  return TRUE;
}

// Gives -1 when nothing is selected (LB_ERR) or the list box is absent. Load and Delete refuse
// that value, and OnUp and OnDown test for it.
int CListToolsDlg::Selection() {
  auto* list = static_cast<CListBox*>(GetDlgItem(IDC_TOOLS_LIST));
  return list ? list->GetCurSel() : -1;
}

// Rereads everything from the profile, which holds the only lasting copy of the entries; the
// handlers below change the profile first and then call this with the position to select. The
// description is emptied because it belonged to the former selection.
void CListToolsDlg::Refresh(int selection) {
  SetDlgItemText(IDC_TOOLS_LIST_DESCRIPTION, "");
  if (auto* list = static_cast<CListBox*>(GetDlgItem(IDC_TOOLS_LIST))) {
    list->ResetContent();
    for (int i = 0; i < GetToolCount(); ++i) {
      CToolEntry entry;
      // Within the counted range Load fails only without an application object, so no single row
      // is skipped and rows stay aligned with indexes.
      if (entry.Load(i)) list->AddString(entry.m_strMenuText);
    }
    list->SetCurSel(selection);
  }
  // SetCurSel sends no LBN_SELCHANGE, so OnSelChange does not run here and the buttons have to be
  // updated by hand.
  UpdateButtons();
  // Both menus are built with FALSE so that neither sets the menu handle; the line after them sets
  // it once for the two changes together.
  BuildToolsMenu(FALSE);
  BuildToolDLLMenu(FALSE);
  if (CNyxApp* app = NyxGetApp()) app->SetMainMenuHandle(app->GetMainMenuHandle());
}

void CListToolsDlg::UpdateButtons() {
  int count = GetToolCount();
  // No selection counts as the first row here. With three entries, row 0 enables only Down, row 1
  // both and row 2 only Up, since 2 < 3 - 1 is false; a single entry enables neither.
  int selection = std::max(Selection(), 0);
  auto enable = [this](UINT id, bool on) {
    if (CWnd* w = GetDlgItem(id)) w->EnableWindow(on);
  };
  // This is where the kToolsMax limit is applied: CToolsDlg::OnOK appends without testing the
  // count, so another way of adding entries needs its own test.
  enable(IDC_TOOLS_ADD, count < kToolsMax);
  enable(IDC_TOOLS_CHANGE, count > 0);
  enable(IDC_TOOLS_DELETE, count > 0);
  enable(IDC_TOOLS_UP, count > 0 && selection > 0);
  enable(IDC_TOOLS_DOWN, count > 0 && selection < count - 1);
}

// The list holds only menu texts, so the description is loaded from the profile on each change of
// selection. If Load fails, the shown text stays as it was.
void CListToolsDlg::OnSelChange() {
  CToolEntry entry;
  if (entry.Load(Selection())) SetDlgItemText(IDC_TOOLS_LIST_DESCRIPTION, entry.m_strDescription);
  UpdateButtons();
}

// The new entry is appended, so count - 1 selects it. After a cancelled dialog the same line
// selects the last existing entry, or nothing when the list is empty.
void CListToolsDlg::OnAdd() {
  CToolEntry::Edit(-1, this);
  Refresh(GetToolCount() - 1);
}

void CListToolsDlg::OnChange() {
  int selection = Selection();
  CToolEntry::Edit(selection, this);
  Refresh(selection);
}

// Delete moves the later entries down by one, so the unchanged position now names the entry that
// followed the deleted one.
void CListToolsDlg::OnDelete() {
  int selection = Selection();
  CToolEntry::Delete(selection);
  Refresh(selection);
}

// The selection follows the moved entry, so that repeated presses carry the same one further up.
// The first entry, and no selection at all, are turned away before the profile is touched.
void CListToolsDlg::OnUp() {
  int selection = Selection();
  if (selection < 1 || selection >= GetToolCount()) return;
  CToolEntry::Move(selection, -1);
  Refresh(selection - 1);
}

void CListToolsDlg::OnDown() {
  int selection = Selection();
  // The last row cannot move down: with three entries the limit is 3 - 2 = 1, so row 2 returns
  // here. An empty list gives -2 and returns as well.
  if (selection < 0 || selection > GetToolCount() - 2) return;
  CToolEntry::Move(selection, 1);
  Refresh(selection + 1);
}

// ---- one entry ---------------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CToolsDlg, CDialog)
ON_CONTROL_RANGE(BN_CLICKED, IDC_TOOLS_KIND_APP, IDC_TOOLS_KIND_SCRIPT, &CToolsDlg::OnKindRange)
ON_BN_CLICKED(IDC_TOOLS_BROWSE, &CToolsDlg::OnBrowse)
ON_BN_CLICKED(IDC_TOOLS_CONFIGURE, &CToolsDlg::OnConfigure)
END_MESSAGE_MAP()

CToolsDlg::CToolsDlg(CToolEntry& entry, int index, CWnd* parent)
    : CDialog(Registered(IDD_TOOLS), parent),
      m_entry(entry),
      m_nIndex(index),
      m_strValue2(entry.m_strValue2),
      m_strValue3(entry.m_strValue3),
      m_nFlags(entry.m_nFlags) {}

// Names the edit field that holds m_strValue1 for a kind. The meaning of that value changes with
// the kind: application, script file, DDE service or library.
UINT CToolsDlg::FieldOfKind(int kind) {
  switch (kind) {
    case CToolEntry::kHidden: return IDC_TOOLS_HIDDEN;
    case CToolEntry::kScriptFile: return IDC_TOOLS_SCRIPT;
    case CToolEntry::kDde: return IDC_TOOLS_DDE_SERVICE;
    case CToolEntry::kLibrary: return IDC_TOOLS_DLL;
    default: return IDC_TOOLS_APP;
  }
}

// Both ends of the range are control ids, not places on the dialog: the DDE, library and hidden
// buttons are found only because their ids lie between those of the application and the script
// file. The message map and CheckRadioButton use the same range, so renumbering the ids affects
// all three.
int CToolsDlg::ChosenKind() {
  switch (GetCheckedRadioButton(IDC_TOOLS_KIND_APP, IDC_TOOLS_KIND_SCRIPT)) {
    case IDC_TOOLS_KIND_DDE: return CToolEntry::kDde;
    case IDC_TOOLS_KIND_DLL: return CToolEntry::kLibrary;
    case IDC_TOOLS_KIND_HIDDEN: return CToolEntry::kHidden;
    case IDC_TOOLS_KIND_SCRIPT: return CToolEntry::kScriptFile;
    default: return CToolEntry::kApplication;
  }
}

BOOL CToolsDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  CDialogTranslate::TranslateDlg(this, IDD_TOOLS);
  // The limits hold for what the user types; a longer stored text can still be put in by
  // SetDlgItemText below.
  if (auto* e = static_cast<CEdit*>(GetDlgItem(IDC_TOOLS_MENUTEXT))) e->LimitText(100);
  if (auto* e = static_cast<CEdit*>(GetDlgItem(IDC_TOOLS_DESCRIPTION))) e->LimitText(300);
  // The fifth kind is hidden but its controls still work: an entry of kind kHidden has its value
  // put in the hidden field and its button checked, so OK writes both back unchanged unless the
  // user picks another kind.
  ShowControl(this, IDC_TOOLS_KIND_HIDDEN, false);
  ShowControl(this, IDC_TOOLS_HIDDEN, false);
  SetDlgItemText(IDC_TOOLS_MENUTEXT, m_entry.m_strMenuText);
  SetDlgItemText(IDC_TOOLS_DESCRIPTION, m_entry.m_strDescription);
  int kind = m_nIndex < 0 ? (int)CToolEntry::kApplication : m_entry.m_nKind;
  SetDlgItemText(FieldOfKind(kind), m_entry.m_strValue1);
  CheckRadioButton(IDC_TOOLS_KIND_APP, IDC_TOOLS_KIND_SCRIPT, ButtonOfKind(kind));
  // This has to follow CheckRadioButton, because EnableFields reads the kind from the buttons, and
  // checking a button from code sends no BN_CLICKED that would call it.
  EnableFields();
  return TRUE;
}

// Leaves only the field of the chosen kind enabled. The disabled fields keep their text, so
// switching to another kind and back loses nothing while the dialog is open; OnOK reads the chosen
// field alone.
void CToolsDlg::EnableFields() {
  int kind = ChosenKind();
  for (UINT button : kKindButtons) {
    int k = button == IDC_TOOLS_KIND_APP      ? CToolEntry::kApplication
            : button == IDC_TOOLS_KIND_SCRIPT ? CToolEntry::kScriptFile
            : button == IDC_TOOLS_KIND_DDE    ? CToolEntry::kDde
            : button == IDC_TOOLS_KIND_DLL    ? CToolEntry::kLibrary
                                              : CToolEntry::kHidden;
    if (CWnd* field = GetDlgItem(FieldOfKind(k))) field->EnableWindow(k == kind);
  }
  // A script file has nothing but its path, and the hidden kind has no configure dialog, so the
  // button is off for these two. OnConfigure has cases for exactly the three kinds named here.
  bool configurable = kind == CToolEntry::kApplication || kind == CToolEntry::kDde || kind == CToolEntry::kLibrary;
  if (CWnd* w = GetDlgItem(IDC_TOOLS_CONFIGURE)) w->EnableWindow(configurable);
}

void CToolsDlg::OnKindRange(UINT) { EnableFields(); }

// Leaves path untouched and returns FALSE when the user cancels, so OnBrowse keeps the old field
// text.
BOOL CToolsDlg::ChooseFile(CString& path) {
  CString filter = CTranslationUtils::sTranslate("IDS_ALLFILES_FILTER", "All files (*.*)|*||");
  CNyxFileDialog dialog(TRUE, nullptr, nullptr, OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST | OFN_HIDEREADONLY, filter,
                        this);
  // The dialog structure holds only a pointer to the title, so this string must stay alive until
  // DoModal has returned; a temporary in its place would leave the pointer dangling.
  CString title = CTranslationUtils::sTranslate("IDS_TITLE_BROWSE_FILE", "Browse");
  dialog.m_ofn.lpstrTitle = title;
  if (dialog.DoModal() != IDOK) return FALSE;
  path = dialog.GetPathName();
  return TRUE;
}

void CToolsDlg::OnBrowse() {
  CString path;
  if (ChooseFile(path)) SetDlgItemText(FieldOfKind(ChosenKind()), path);
}

// Edits the copies m_strValue2, m_strValue3 and m_nFlags, not the entry. They reach the entry only
// in OnOK, so cancelling the entry dialog also drops changes confirmed in a configure dialog.
// m_strValue2 serves three kinds in turn: arguments, DDE topic or procedure name.
void CToolsDlg::OnConfigure() {
  switch (ChosenKind()) {
    case CToolEntry::kApplication: {
      CToolsToAppDlg dlg(this);
      // Members are set before DoModal because CDialog::OnInitDialog copies them into the controls
      // through DoDataExchange; on OK the base class copies the controls back, so they can be read
      // after DoModal.
      dlg.m_strArguments = m_strValue2;
      if (dlg.DoModal() == IDOK) m_strValue2 = dlg.m_strArguments;
      break;
    }
    case CToolEntry::kDde: {
      CToolsToDDEDlg dlg(this);
      dlg.m_strTopic = m_strValue2;
      dlg.m_strCommands = m_strValue3;
      // Bit 0 of the flags is the check box for starting the application; after OK the flags are
      // exactly 0 or 1.
      dlg.m_bStartApp = (m_nFlags & 1) ? 1 : 0;
      if (dlg.DoModal() == IDOK) {
        m_strValue2 = dlg.m_strTopic;
        m_strValue3 = dlg.m_strCommands;
        m_nFlags = dlg.m_bStartApp ? 1 : 0;
      }
      break;
    }
    case CToolEntry::kLibrary: {
      CToolsToDLLDlg dlg(this);
      dlg.m_strProcedure = m_strValue2;
      if (dlg.DoModal() == IDOK) m_strValue2 = dlg.m_strProcedure;
      break;
    }
    default: break;
  }
}

// Checks the input, fills the entry, saves it and closes the dialog with EndDialog instead of the
// base class OnOK. Both the menu text and the value of the chosen kind are required; the
// description may be empty.
void CToolsDlg::OnOK() {
  CString text, value;
  GetDlgItemText(IDC_TOOLS_MENUTEXT, text);
  int kind = ChosenKind();
  UINT field = FieldOfKind(kind);
  GetDlgItemText(field, value);
  if (text.IsEmpty() || value.IsEmpty()) {
    // The OK button comes back up; the empty field takes the focus.
    if (auto* ok = static_cast<CButton*>(GetDlgItem(IDOK))) ok->SetState(FALSE);
    // When both are empty the menu text gets the focus first.
    GotoDlgCtrl(GetDlgItem(text.IsEmpty() ? IDC_TOOLS_MENUTEXT : field));
    return;
  }
  m_entry.m_nKind = kind;
  m_entry.m_strValue1 = value;
  m_entry.m_strValue2 = m_strValue2;
  m_entry.m_strValue3 = m_strValue3;
  // The other kinds keep the flags the entry was loaded with, or had from the start if it is new.
  if (kind == CToolEntry::kDde) m_entry.m_nFlags = m_nFlags;
  m_entry.m_strMenuText = text;
  GetDlgItemText(IDC_TOOLS_DESCRIPTION, m_entry.m_strDescription);
  int index = m_nIndex;
  // A new entry takes the old count as its index: with three entries, 0 to 2, it becomes entry 3
  // and the count becomes 4. Without the higher count Load would refuse the index and the entry
  // would not appear.
  if (index < 0) {
    index = GetToolCount();
    SetToolCount(index + 1);
  }
  m_entry.Save(index);
  EndDialog(IDOK);
}

// ---- the configure dialogs ---------------------------------------------------------------

CToolsToAppDlg::CToolsToAppDlg(CWnd* parent) : CDialog(Registered(IDD_TOOLS_TO_APP), parent) {}

BOOL CToolsToAppDlg::OnInitDialog() {
  // The base class call moves m_strArguments into the edit field, so the caller must have set it
  // by then. The other two configure dialogs work the same way.
  CDialog::OnInitDialog();
  CDialogTranslate::TranslateDlg(this, IDD_TOOLS_TO_APP);
  return TRUE;
}

void CToolsToAppDlg::DoDataExchange(CDataExchange* pDX) { DDX_Text(pDX, IDC_TOOLS_APP_ARGS, m_strArguments); }

CToolsToDDEDlg::CToolsToDDEDlg(CWnd* parent) : CDialog(Registered(IDD_TOOLS_TO_DDE), parent) {}

BOOL CToolsToDDEDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  CDialogTranslate::TranslateDlg(this, IDD_TOOLS_TO_DDE);
  return TRUE;
}

// Runs in both directions: members to controls when the dialog opens, controls to members on OK. A
// cancelled dialog leaves the members as the caller set them.
void CToolsToDDEDlg::DoDataExchange(CDataExchange* pDX) {
  DDX_Text(pDX, IDC_TOOLS_DDE_TOPIC, m_strTopic);
  DDX_Text(pDX, IDC_TOOLS_DDE_COMMANDS, m_strCommands);
  DDX_Check(pDX, IDC_TOOLS_DDE_STARTAPP, m_bStartApp);
}

CToolsToDLLDlg::CToolsToDLLDlg(CWnd* parent) : CDialog(Registered(IDD_TOOLS_TO_DLL), parent) {}

BOOL CToolsToDLLDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  CDialogTranslate::TranslateDlg(this, IDD_TOOLS_TO_DLL);
  return TRUE;
}

void CToolsToDLLDlg::DoDataExchange(CDataExchange* pDX) { DDX_Text(pDX, IDC_TOOLS_DLL_PROC, m_strProcedure); }
