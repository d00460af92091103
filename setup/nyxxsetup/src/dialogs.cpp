// The dialogs of control setup: the main dialog and its two commands, the
// category selection, the custom pair list and one custom pair.
#include <afxrescode.h>
#include <baseio.h>
#include <uilang.h>

#include <mutex>

#include "nyxxsetup.h"

namespace nyxxsetup {
namespace {

constexpr int kAddRemove = 1000, kRemoveAll = 1001, kSelectAll = 1014, kDeselectAll = 1015, kAdvanced = 1016,
              kDescription = 1017, kNewType = 1018, kEdit = 1020, kRemove = 6179, kPairList = 1021,
              kExtShown = 1022, kMimeShown = 1023, kExtEdit = 1024, kMimeEdit = 1025;
// The order counts: AddRemove treats entry 0 as the viewer, which setup cannot do without, and the
// other two as optional.
const char* const kControlFiles[3] = {"SorvanoX.ocx", "NyxMrkpX.ocx", "NyxPrintX.ocx"};

CString Tr(const char* key) { return CTranslationUtils::sTranslate(key); }

int Box(CWnd* owner, const CString& text, UINT style) {
  return ::MessageBoxA(owner ? owner->m_hWnd : nullptr, text, Tr("IDS_SORVANOX_SETUP"), style);
}

// The loaded string is itself the format, so strings 26 to 29 must each keep exactly one %s and no
// other placeholder.
CString Format1(UINT id, const std::string& arg) {
  CString format, text;
  format.LoadString(id);
  text.Format(format, arg.c_str());
  return text;
}

// The custom lists stored under the viewer control, dissociated when both
// can be read; the key is created when missing. Null when it cannot be had.
HKEY OpenCustomKey() {
  // The caller owns the returned key and must close it. RegCreateKeyA opens the key when it exists
  // already, so stored lists are kept.
  HKEY key = nullptr;
  const std::string path = std::string("CLSID\\") + kViewerClassId + "\\CustomMimeTypes";
  if (RegCreateKeyA(HKEY_CLASSES_ROOT, path.c_str(), &key) != ERROR_SUCCESS) return nullptr;
  std::string mimes, exts;
  // This has to happen while the earlier lists are still stored. AddRemove overwrites them
  // afterwards, and pairs the user dropped could then no longer be found and taken back.
  if (ReadCustomLists(mimes, exts)) Dissociate(mimes, exts);
  return key;
}

// A custom pair as the pair list shows it: "ext - mime".
CString PairItem(const char* ext, const char* mime) {
  CString item;
  item.Format("%s - %s", ext, mime);
  return item;
}

// A pair list item split into its extension and MIME type; false when it
// has no separator (then all of it is the extension).
bool SplitPairItem(const CString& text, std::string& ext, std::string& mime) {
  // The first " - " splits the item. In "dwg - image/vnd.dwg" it is at 3, so the extension is the
  // first three characters and the MIME type starts at 6. Without a separator, substr(0, npos)
  // returns the whole item.
  const std::string item = (LPCSTR)text;
  const size_t at = item.find(" - ");
  ext = item.substr(0, at);
  mime = at == std::string::npos ? "" : item.substr(at + 3);
  return at != std::string::npos;
}

}  // namespace

void RegisterResources() {
  static std::once_flag once;
  // Repeated or concurrent calls run the block once, and later callers wait until the tables are
  // complete.
  std::call_once(once, [] {
    // Captions and item texts are keys, not display text. Their English is in the texts table
    // below, and each dialog calls TranslateDlg when it opens.
    CDialogTemplateDesc main;
    main.caption = "D_NYXXSETUP_DIALOG_CAPTION";
    main.cx = 360;
    main.cy = 200;
    main.items = {{"Static", "D_NYXXSETUP_DIALOG_STATIC", 1100, 0, 10, 8, 340, 20},
                  {"Static", "D_NYXXSETUP_DIALOG_STATIC00", 1101, 0, 10, 30, 340, 20},
                  {"Static", "D_NYXXSETUP_DIALOG_STATIC01", 1102, 0, 10, 52, 340, 20},
                  {"Static", "D_NYXXSETUP_DIALOG_STATIC02", 1103, 0, 10, 74, 340, 20},
                  {"Static", "D_NYXXSETUP_DIALOG_STATIC03", 1104, 0, 10, 96, 340, 20},
                  {"Button", "D_NYXXSETUP_DIALOG_ADDREMOVE", kAddRemove, WS_TABSTOP, 10, 160, 110, 26},
                  {"Button", "D_NYXXSETUP_DIALOG_REMOVEALL", kRemoveAll, WS_TABSTOP, 125, 160, 110, 26},
                  {"Button", "D_NYXXSETUP_DIALOG_CANCEL", IDCANCEL, WS_TABSTOP, 240, 160, 110, 26}};
    AfxRegisterDialogTemplate(kMainTemplate, main);
    CDialogTemplateDesc select;
    select.caption = "D_SELECT_DIALOG_CAPTION";
    select.cx = 360;
    select.cy = 300;
    // Box i stands at 10 + 24 * i, so the eighth starts at 178 and ends at 198, just above the
    // description at 210. A ninth would start at 202 and run into it.
    for (int i = 0; i < kCategoryCount; ++i)
      select.items.push_back({"Button", kCategories[i].checkKey, kCategories[i].checkId,
                              BS_AUTOCHECKBOX | WS_TABSTOP, 10, 10 + 24 * i, 200, 20});
    select.items.insert(select.items.end(),
                        {{"Button", "D_SELECT_DIALOG_SELALL", kSelectAll, WS_TABSTOP, 230, 10, 120, 24},
                         {"Button", "D_SELECT_DIALOG_DESALL", kDeselectAll, WS_TABSTOP, 230, 40, 120, 24},
                         {"Button", "D_SELECT_DIALOG_ADVANCED", kAdvanced, WS_TABSTOP, 230, 70, 120, 24},
                         {"Static", "", kDescription, 0, 10, 210, 340, 40},
                         {"Button", "D_OK", IDOK, BS_DEFPUSHBUTTON | WS_TABSTOP, 170, 264, 85, 26},
                         {"Button", "D_CANCEL", IDCANCEL, WS_TABSTOP, 265, 264, 85, 26}});
    AfxRegisterDialogTemplate(kSelectTemplate, select);
    CDialogTemplateDesc advanced;
    advanced.caption = "D_ADVANCED_DIALOG_CAPTION";
    advanced.cx = 360;
    advanced.cy = 280;
    advanced.items = {{"ListBox", "", kPairList, LBS_NOTIFY | WS_VSCROLL | WS_BORDER | WS_TABSTOP, 10, 10, 220, 180},
                      {"Button", "D_ADVANCED_DIALOG_NEWTYPE", kNewType, WS_TABSTOP, 240, 10, 110, 24},
                      {"Button", "D_ADVANCED_DIALOG_REMOVE", kRemove, WS_TABSTOP, 240, 40, 110, 24},
                      {"Button", "D_ADVANCED_DIALOG_EDIT", kEdit, WS_TABSTOP, 240, 70, 110, 24},
                      {"Static", "", kExtShown, 0, 10, 200, 220, 20},
                      {"Static", "", kMimeShown, 0, 10, 222, 220, 20},
                      {"Button", "D_OK", IDOK, BS_DEFPUSHBUTTON | WS_TABSTOP, 170, 246, 85, 26},
                      {"Button", "D_CANCEL", IDCANCEL, WS_TABSTOP, 265, 246, 85, 26}};
    AfxRegisterDialogTemplate(kAdvancedTemplate, advanced);
    CDialogTemplateDesc pair;
    pair.caption = "D_EXTMIME_DIALOG_CAPTION";
    pair.cx = 300;
    pair.cy = 120;
    pair.items = {{"Edit", "", kExtEdit, WS_BORDER | WS_TABSTOP, 10, 10, 280, 22},
                  {"Edit", "", kMimeEdit, WS_BORDER | WS_TABSTOP, 10, 40, 280, 22},
                  {"Button", "D_OK", IDOK, BS_DEFPUSHBUTTON | WS_TABSTOP, 110, 84, 85, 26},
                  {"Button", "D_CANCEL", IDCANCEL, WS_TABSTOP, 205, 84, 85, 26}};
    AfxRegisterDialogTemplate(kExtMimeTemplate, pair);

    // The category lists: MIME types and extensions in step, each item ended by "|".
    static const char* const lists[16] = {
        "image/vnd.dwg|image/vnd.dxf|image/vnd.dgn|", "dwg|dxf|dgn|",
        "image/cgm|image/svg+xml|application/postscript|application/vnd.hp-hpgl|", "cgm|svg|eps|plt|",
        "image/tiff|image/png|image/jpeg|image/bmp|", "tif|png|jpg|bmp|",
        "model/stl|model/obj|model/gltf+json|model/step|", "stl|obj|gltf|stp|",
        "application/pdf|", "pdf|",
        "text/csv|application/vnd.ms-excel|", "csv|xls|",
        "text/plain|application/rtf|", "txt|rtf|",
        "application/msword|application/vnd.ms-powerpoint|application/vnd.openxmlformats-officedocument."
        "wordprocessingml.document|",
        "doc|ppt|docx|"};
    // List i becomes string i + 1, so the MIME lists get the odd ids and the extension lists the
    // even ones: 1 and 2 are the first pair, 15 and 16 the last. Categories refer to these ids, so
    // inserting a list in the middle shifts the ones after it.
    for (UINT i = 0; i < 16; ++i) AfxRegisterString(i + 1, lists[i]);
    AfxRegisterString(17, "IDS_EDIT");
    // AddRemove picks among these by number: 26 and 27 stop setup because of the viewer, 28 and 29
    // ask whether to go on.
    AfxRegisterString(26, "The viewer control %s could not be found. Setup cannot go on.");
    AfxRegisterString(27, "The viewer control %s could not be registered. Setup cannot go on.");
    AfxRegisterString(28, "The control %s could not be found. Go on without it?");
    AfxRegisterString(29, "The control %s could not be registered. Go on without it?");
    AfxRegisterString(30, "IDS_SORVANOX_SETUP");
    // A key newly used in a template or a Tr call needs an entry here to have an English default.
    static const std::pair<const char*, const char*> texts[] = {
        {"IDS_SORVANOX_SETUP", "Viewer Control Setup"},
        {"IDS_EDIT", "Edit"},
        {"D_NYXXSETUP_DIALOG_CAPTION", "Viewer Control Setup"},
        {"D_NYXXSETUP_DIALOG_STATIC", "This program registers the viewer controls for web pages"},
        {"D_NYXXSETUP_DIALOG_STATIC00", "and lets a web browser show documents of chosen types"},
        {"D_NYXXSETUP_DIALOG_STATIC01", "inside the viewer control."},
        {"D_NYXXSETUP_DIALOG_STATIC02", "Add/Remove chooses the document types;"},
        {"D_NYXXSETUP_DIALOG_STATIC03", "Remove All takes every association back."},
        {"D_NYXXSETUP_DIALOG_ADDREMOVE", "Add/Remove..."},
        {"D_NYXXSETUP_DIALOG_REMOVEALL", "Remove All"},
        {"D_NYXXSETUP_DIALOG_CANCEL", "Cancel"},
        {"D_SELECT_DIALOG_CAPTION", "Document Types"},
        {"D_SELECT_DIALOG_CAD", "CAD drawings"},
        {"D_SELECT_DIALOG_VG", "Vector graphics"},
        {"D_SELECT_DIALOG_RS", "Raster images"},
        {"D_SELECT_DIALOG_SM", "3D models"},
        {"D_SELECT_DIALOG_PDF", "PDF documents"},
        {"D_SELECT_DIALOG_DS", "Spreadsheets"},
        {"D_SELECT_DIALOG_WP", "Text documents"},
        {"D_SELECT_DIALOG_MSO", "Office documents"},
        {"D_SELECT_DIALOG_SELALL", "Select All"},
        {"D_SELECT_DIALOG_DESALL", "Deselect All"},
        {"D_SELECT_DIALOG_ADVANCED", "Advanced..."},
        {"IDS_DESC_CAD", "DWG, DXF and DGN drawings."},
        {"IDS_DESC_VG", "CGM, SVG, EPS and plotter files."},
        {"IDS_DESC_RS", "TIFF, PNG, JPEG and BMP images."},
        {"IDS_DESC_SM", "STL, OBJ, glTF and STEP models."},
        {"IDS_DESC_PDF", "PDF documents."},
        {"IDS_DESC_DS", "CSV and spreadsheet files."},
        {"IDS_DESC_WP", "Plain text and RTF documents."},
        {"IDS_DESC_MSO", "Word and PowerPoint documents."},
        {"D_ADVANCED_DIALOG_CAPTION", "Custom Types"},
        {"D_ADVANCED_DIALOG_NEWTYPE", "New Type..."},
        {"D_ADVANCED_DIALOG_REMOVE", "Remove"},
        {"D_ADVANCED_DIALOG_EDIT", "Edit..."},
        {"D_EXTMIME_DIALOG_CAPTION", "New Type"},
        {"D_OK", "OK"},
        {"D_CANCEL", "Cancel"},
        {"D_COMPLETE_CAPTION", "Setup Complete"},
        {"D_COMPLETE_STATIC", "The viewer controls are registered."},
        {"D_REMOVEALL_CAPTION", "Setup Complete"},
        {"D_REMOVEALL_STATIC", "The viewer controls and their document types are removed."}};
    CTranslationUtils::AddEnglishDefaults(texts);
  });
}

// Selection dialog ------------------------------------------------------------------------

CSelectDlg::CSelectDlg(CWnd* parent) : CDialog(kSelectTemplate, parent) {}

// The base call copies m_flags into the check boxes through DoDataExchange, so the caller must set
// them before DoModal. The timer has no callback, so its ticks arrive as WM_TIMER in OnWndMsg.
BOOL CSelectDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  CDialogTranslate::TranslateDlg(this, kSelectTemplate, 0);
  m_timer = SetTimer(1, 100, nullptr);
  return TRUE;
}

// Runs in both directions: flags to boxes when the dialog opens, boxes to flags on OK. On Cancel
// the flags keep the values the caller gave.
void CSelectDlg::DoDataExchange(CDataExchange* pDX) {
  CDialog::DoDataExchange(pDX);
  for (int i = 0; i < kCategoryCount; ++i) DDX_Check(pDX, kCategories[i].checkId, m_flags[i]);
  DDX_Text(pDX, kDescription, m_description);
}

BOOL CSelectDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
  if (HIWORD(wParam) == BN_CLICKED) switch (LOWORD(wParam)) {
      case kSelectAll:
      case kDeselectAll:
        // Changes the boxes alone; m_flags follows at the next UpdateData(TRUE), which OK
        // performs.
        for (const Category& c : kCategories)
          CheckDlgButton(c.checkId, LOWORD(wParam) == kSelectAll ? BST_CHECKED : BST_UNCHECKED);
        return TRUE;
      case kAdvanced: {
        ShowWindow(SW_HIDE);
        // The child dialog works on copies of the two lists, which come back together on OK, so
        // Cancel leaves this dialog's lists as they were. Nothing reaches the registry before
        // AddRemove sees OK from the selection dialog.
        CAdvancedDlg advanced(this);
        advanced.m_mimes = m_mimes;
        advanced.m_exts = m_exts;
        if (advanced.DoModal() == IDOK) {
          m_mimes = advanced.m_mimes;
          m_exts = advanced.m_exts;
        }
        ShowWindow(SW_SHOW);
        return TRUE;
      }
    }
  // OK, Cancel and the check boxes' own clicks take the base class's path.
  return CDialog::OnCommand(wParam, lParam);
}

void CSelectDlg::OnTimer(UINT_PTR id) {
  if (id != 1) return;
  CWnd* focus = CWnd::GetFocus();
  HWND now = focus ? focus->m_hWnd : nullptr;
  // The timer ticks about ten times a second, so the text is rewritten only when the focus has
  // moved.
  if (now == m_lastFocus) return;
  m_lastFocus = now;
  // Emptied first, so the description disappears when the focus goes to something other than a
  // category box, such as a button.
  m_description.Empty();
  for (const Category& c : kCategories) {
    CWnd* box = GetDlgItem(c.checkId);
    if (box && box->m_hWnd == now) m_description = Tr(c.descKey);
  }
  // Written straight to the control instead of through UpdateData(FALSE), which would also copy
  // the old m_flags over boxes the user has just changed.
  SetDlgItemText(kDescription, m_description);
}

BOOL CSelectDlg::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
  if (message == WM_TIMER) {
    OnTimer(static_cast<UINT_PTR>(wParam));
    if (pResult) *pResult = 0;
    return TRUE;
  }
  // The timer is stopped while the window still exists, and the zeroed id keeps it from being
  // stopped twice. The message then goes on to the base class, which needs it too.
  if (message == WM_DESTROY && m_timer) {
    KillTimer(m_timer);
    m_timer = 0;
  }
  return CDialog::OnWndMsg(message, wParam, lParam, pResult);
}

// Custom pair list ------------------------------------------------------------------------

CAdvancedDlg::CAdvancedDlg(CWnd* parent) : CDialog(kAdvancedTemplate, parent) {}

BOOL CAdvancedDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  CDialogTranslate::TranslateDlg(this, kAdvancedTemplate, 0);
  // The list box must be attached to m_list before the first AddString, as m_list has no window
  // until then.
  m_list.SubclassDlgItem(kPairList, this);
  // Pairs gives the MIME type first, but the list shows the extension first, hence the swapped
  // arguments.
  for (const auto& [mime, ext] : Pairs(m_mimes, m_exts)) m_list.AddString(PairItem(ext.c_str(), mime.c_str()));
  EnableEditing(m_list.GetCount() > 0);
  if (m_list.GetCount() > 0) ShowItem(0);
  return TRUE;
}

void CAdvancedDlg::EnableEditing(bool on) {
  if (CWnd* w = GetDlgItem(kRemove)) w->EnableWindow(on);
  if (CWnd* w = GetDlgItem(kEdit)) w->EnableWindow(on);
}

// Needs a valid index. SetCurSel sends no LBN_SELCHANGE, so this does not come back through
// OnCommand, and callers that change the list must call it themselves to refresh the two texts. An
// item without a separator shows an empty MIME type.
void CAdvancedDlg::ShowItem(int index) {
  m_list.SetCurSel(index);
  CString text;
  m_list.GetText(index, text);
  std::string ext, mime;
  SplitPairItem(text, ext, mime);
  m_extText = ext.c_str();
  m_mimeText = mime.c_str();
  SetDlgItemText(kExtShown, m_extText);
  SetDlgItemText(kMimeShown, m_mimeText);
}

BOOL CAdvancedDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
  const int id = LOWORD(wParam);
  if (id == kPairList && HIWORD(wParam) == LBN_SELCHANGE) {
    // GetCurSel is negative when nothing is selected, which ShowItem cannot take.
    if (m_list.GetCurSel() >= 0) ShowItem(m_list.GetCurSel());
    return TRUE;
  }
  if (HIWORD(wParam) == BN_CLICKED) switch (id) {
      case kNewType: {
        CExtMimeDlg pair(this);
        if (pair.DoModal() == IDOK) {
          // AddString returns the index the item got, so the new pair is selected wherever the
          // list put it. Editing is enabled here because the list may have been empty before.
          ShowItem(m_list.AddString(PairItem(pair.m_ext, pair.m_mime)));
          EnableEditing(true);
        }
        return TRUE;
      }
      case kRemove: {
        const int at = m_list.GetCurSel();
        if (at < 0) return TRUE;
        m_list.DeleteString(at);
        const int count = m_list.GetCount();
        if (count == 0) EnableEditing(false);
        else ShowItem(at < count ? at : count - 1);
        return TRUE;
      }
      case kEdit: {
        const int at = m_list.GetCurSel();
        if (at < 0) return TRUE;
        CString text;
        m_list.GetText(at, text);
        std::string ext, mime;
        // An item without a separator has no pair to edit, so the command ends without a dialog.
        if (!SplitPairItem(text, ext, mime)) return TRUE;
        CExtMimeDlg pair(this);
        pair.m_ext = ext.c_str();
        pair.m_mime = mime.c_str();
        pair.m_title = Tr("IDS_EDIT");
        if (pair.DoModal() == IDOK) {
          // Deleting and inserting at the same index keeps the pair's place, and with it the order
          // in which OnOK writes the lists.
          m_list.DeleteString(at);
          m_list.InsertString(at, PairItem(pair.m_ext, pair.m_mime));
          ShowItem(at);
        }
        return TRUE;
      }
    }
  return CDialog::OnCommand(wParam, lParam);
}

// Rebuilds both lists from the list box, as its items are the sole record of the edits. The item
// "dwg - image/vnd.dwg" adds "dwg|" to one list and "image/vnd.dwg|" to the other. An empty list
// box gives two empty strings.
void CAdvancedDlg::OnOK() {
  m_mimes.clear();
  m_exts.clear();
  for (int i = 0; i < m_list.GetCount(); ++i) {
    CString text;
    m_list.GetText(i, text);
    std::string ext, mime;
    // A bad item is left out of both lists. Adding it to one alone would shift the later pairs,
    // because Pairs matches them by position.
    if (!SplitPairItem(text, ext, mime)) continue;
    m_exts += ext + "|";
    m_mimes += mime + "|";
  }
  // Comes last because it closes the dialog with IDOK, after which the caller reads the lists.
  CDialog::OnOK();
}

// One pair ---------------------------------------------------------------------------------

CExtMimeDlg::CExtMimeDlg(CWnd* parent) : CDialog(kExtMimeTemplate, parent) {}

BOOL CExtMimeDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  CDialogTranslate::TranslateDlg(this, kExtMimeTemplate, 0);
  // Set after the translation so that the caller's title replaces the template's caption. Edit
  // passes one, while New Type leaves it empty and keeps the caption.
  if (!m_title.IsEmpty()) SetWindowText(m_title);
  return TRUE;
}

// Text set before DoModal shows in the edit fields, which is how Edit fills them in, and OK reads
// the fields back into the same members.
void CExtMimeDlg::DoDataExchange(CDataExchange* pDX) {
  CDialog::DoDataExchange(pDX);
  DDX_Text(pDX, kExtEdit, m_ext);
  DDX_Text(pDX, kMimeEdit, m_mime);
}

// Main dialog ------------------------------------------------------------------------------

CNyxXSetupDlg::CNyxXSetupDlg(CWnd* parent) : CDialog(kMainTemplate, parent) {
  // Zeroed, so that the buffer is a terminated string from the start. File names are appended to
  // m_folder as they are, so it must end with a separator.
  char dir[MAX_PATH + 1] = {};
  PAN_GetModuleDirFile(dir, "");
  m_folder = dir;
}

BOOL CNyxXSetupDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  CDialogTranslate::TranslateDlg(this, kMainTemplate, 0);
  return TRUE;
}

BOOL CNyxXSetupDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
  if (HIWORD(wParam) == BN_CLICKED && LOWORD(wParam) == kAddRemove) {
    // The result is not needed here: when AddRemove stops early it has not called EndDialog, so
    // the main dialog stays open for another try.
    AddRemove();
    return TRUE;
  }
  if (HIWORD(wParam) == BN_CLICKED && LOWORD(wParam) == kRemoveAll) {
    RemoveAll();
    return TRUE;
  }
  return CDialog::OnCommand(wParam, lParam);
}

// Registers the controls first, then asks for the categories, then writes the associations and
// custom lists. Cancelling the selection leaves the associations untouched, but controls
// registered before it stay registered.
bool CNyxXSetupDlg::AddRemove() {
  {
    CWaitCursor wait;
    for (int i = 0; i < 3; ++i) {
      const std::string path = m_folder + kControlFiles[i];
      const bool viewer = i == 0;
      // Zero means the control is in place. Any other value is the string to show, and the file's
      // presence is checked first so that a missing file and a failed registration get different
      // texts.
      UINT message = 0;
      if (direct_f(path.c_str()) != 1) message = viewer ? 26 : 28;
      else if (!RegisterControl(path, true, this)) message = viewer ? 27 : 29;
      if (!message) continue;
      if (viewer) {
        Box(this, Format1(message, path), MB_OK | MB_ICONERROR);
        return false;
      }
      // For the other two controls the user decides. Any answer but Yes ends the command, and
      // controls registered earlier in the loop are not taken back.
      if (Box(this, Format1(message, path), MB_YESNO | MB_ICONQUESTION) != IDYES) return false;
    }
  }
  CRect saved;
  GetWindowRect(&saved);
  CSelectDlg select(this);
  ReadCustomLists(select.m_mimes, select.m_exts);
  // Loaded before DoModal, so the boxes open showing what is associated now and an untouched
  // dialog confirms that state.
  for (int i = 0; i < kCategoryCount; ++i) select.m_flags[i] = IsCategoryAssociated(i) ? 1 : 0;
  // Moves the main dialog out of view without hiding or closing it, as it is still the parent of
  // the selection dialog. A left edge at 100 goes to 2100; Cancel puts the saved rectangle back.
  MoveWindow(saved.left + 2000, saved.top + 2000, saved.Width(), saved.Height());
  if (select.DoModal() != IDOK) {
    MoveWindow(&saved);
    return false;
  }
  for (int i = 0; i < kCategoryCount; ++i) {
    CString mimes, exts;
    mimes.LoadString(kCategories[i].mimeId);
    exts.LoadString(kCategories[i].extId);
    // The ticks describe the wanted end state, not just additions: a category left unticked is
    // dissociated, even if an earlier run had associated it.
    if (select.m_flags[i]) Associate((LPCSTR)mimes, (LPCSTR)exts);
    else Dissociate((LPCSTR)mimes, (LPCSTR)exts);
  }
  if (HKEY custom = OpenCustomKey()) {
    // Must follow OpenCustomKey, which dissociates the stored lists. The other way round, a pair
    // in both the old and the new list would be associated and then taken away again.
    if (!select.m_mimes.empty() && !select.m_exts.empty()) Associate(select.m_mimes, select.m_exts);
    // The size counts the terminating null, as REG_SZ requires: "pdf|" is stored as 5 bytes. Empty
    // lists are written too, so that they replace the old ones.
    RegSetValueExA(custom, "MimeTypes", 0, REG_SZ, reinterpret_cast<const BYTE*>(select.m_mimes.c_str()),
                   static_cast<DWORD>(select.m_mimes.size() + 1));
    RegSetValueExA(custom, "Extensions", 0, REG_SZ, reinterpret_cast<const BYTE*>(select.m_exts.c_str()),
                   static_cast<DWORD>(select.m_exts.size() + 1));
    RegCloseKey(custom);
  }
  ::MessageBoxA(nullptr, Tr("D_COMPLETE_STATIC"), Tr("D_COMPLETE_CAPTION"), MB_OK);
  // The main dialog is still out of view at this point, so it has to close rather than wait for
  // another command.
  EndDialog(IDOK);
  return true;
}

// Takes back the categories, then the custom pairs, then the controls. No failure stops it, and a
// control file that is absent is skipped, so it can be run again after a partial setup.
void CNyxXSetupDlg::RemoveAll() {
  {
    CWaitCursor wait;
    for (const Category& c : kCategories) {
      CString mimes, exts;
      mimes.LoadString(c.mimeId);
      exts.LoadString(c.extId);
      Dissociate((LPCSTR)mimes, (LPCSTR)exts);
    }
    // Opened for its side effect, the dissociation of the stored custom pairs. This comes before
    // the controls are unregistered, since the lists are kept under the viewer's class id.
    if (HKEY custom = OpenCustomKey()) RegCloseKey(custom);
    for (const char* file : kControlFiles) {
      const std::string path = m_folder + file;
      if (direct_f(path.c_str()) == 1) RegisterControl(path, false, this);
    }
    CRect r;
    GetWindowRect(&r);
    // No rectangle is saved here, unlike in AddRemove, because this command always ends by closing
    // the dialog.
    MoveWindow(r.left + 2000, r.top + 2000, r.Width(), r.Height());
  }
  ::MessageBoxA(nullptr, Tr("D_REMOVEALL_STATIC"), Tr("D_REMOVEALL_CAPTION"), MB_OK);
  EndDialog(IDOK);
}

}  // namespace nyxxsetup
