// The clipboard, mail, toolbar and content-number dialogs.
#include <NyxOptionDlgs.h>
#include <afxrescode.h>
#include <ctlbase/panmsgs.h>
#include <uilang.h>
#include <winctrlutils.h>

#include <mutex>

namespace {

// Holds four option dialogs whose templates are built in code and registered together when the
// first of them is constructed. The mail and toolbar dialogs load their values from the
// application profile in OnInitDialog and write them back in OnOK. The clipboard and content
// number dialogs just exchange values with their members, which the caller sets and reads. Control
// tables, positions and member arrays are matched by index, so their orders depend on one another.
constexpr char kMail[] = "Mail";
constexpr char kToolbars[] = "Toolbars";

// Ties a check box's control number to the translation key of its label.
struct CheckBox {
  UINT id;
  const char* key;
};

// The order is shared with the positions in RegisterTemplates and the member list in
// CClipBoardOptDlg::DoDataExchange; move an entry in one and the other two must follow. Entries 0
// to 3 are raster, 4 to 7 vector, 8 and 9 document, 10 to 12 database and 13 to 15 spreadsheet.
// Index 8, control 1157, thus sits at 20, 142 and fills m_bDocText.
const CheckBox kClipboardBoxes[] = {
    {1164, "D_OPTIONS_CLIPBOARD_RAS_DIB"},    {1163, "D_OPTIONS_CLIPBOARD_RAS_BITMAP"},
    {1166, "D_OPTIONS_CLIPBOARD_RAS_PALETTE"}, {1165, "D_OPTIONS_CLIPBOARD_RAS_METAFILE"},
    {1173, "D_OPTIONS_CLIPBOARD_RAS_DIB"},    {1172, "D_OPTIONS_CLIPBOARD_RAS_BITMAP"},
    {1175, "D_OPTIONS_CLIPBOARD_RAS_PALETTE"}, {1174, "D_OPTIONS_CLIPBOARD_VEC_METAFILEPICTURE"},
    {1157, "TEXT"},                           {1156, "D_RTF"},
    {1154, "TEXT"},                           {1153, "D_RTF"},
    {1152, "D_OPTIONS_CLIPBOARD_SPS_INCLUDE"}, {1169, "TEXT"},
    {1168, "D_RTF"},                          {1167, "D_OPTIONS_CLIPBOARD_SPS_INCLUDE"}};

// text is the translation key of the label, while key names the profile entry that stores the
// state. Several boxes share one label, so text can't identify a box.
struct ToolbarBox {
  UINT id;
  const char* text;
  const char* key;
};

// Shares its order with the place table and with the member arrays in OnInitDialog, DoDataExchange
// and OnOK. Index 1, control 1303, is placed at 220, 26 and stands for m_bCompareMain under the
// entry COM_MAIN. Renaming a key would lose the user's stored setting.
const ToolbarBox kToolbarBoxes[] = {{1293, "MAIN_TOOLBAR", "VM_MAIN"},        {1303, "D_TOOLBARS_COM_MAIN", "COM_MAIN"},
                                    {1295, "MAIN_TOOLBAR", "MM_MAIN"},        {1296, "D_TOOLBARS_MM_ENT", "MM_ENT"},
                                    {1297, "MAIN_TOOLBAR", "TM_MAIN"},        {1299, "D_TOOLBARS_MM_PROPS", "MM_PROPS"},
                                    {1309, "MAIN_TOOLBAR", "PDF_MAIN"}};
constexpr UINT kSmallButtons = 1298;
constexpr UINT kLargeButtons = 1302;
constexpr UINT kMailCombo = 1044;
constexpr UINT kMailFirstRadio = 1078;
constexpr UINT kContentEdit = 1129;

const DWORD kCheck = BS_AUTOCHECKBOX | WS_TABSTOP;
const DWORD kGroup = BS_GROUPBOX;

// The first dialog of any of the four kinds registers every template here, and later calls return
// at once.
void RegisterTemplates() {
  static std::once_flag once;
  std::call_once(once, [] {
    CDialogTemplateDesc clip;
    clip.caption = "D_OPTIONS_CLIPBOARD_CAPTION";
    clip.cx = 420;
    clip.cy = 250;
    clip.items = {{"Button", "IDS_RASTER", 7280, kGroup, 10, 8, 190, 110},
                  {"Button", "IDS_VECTOR", 7281, kGroup, 220, 8, 190, 110},
                  {"Button", "D_BGCOLOUR_BGCOLOR_DOCS", 7282, kGroup, 10, 124, 120, 70},
                  {"Button", "IDS_DATABASE", 7284, kGroup, 145, 124, 130, 90},
                  {"Button", "IDS_SPREADSHEET", 7283, kGroup, 285, 124, 125, 90}};
    // Positions by index into kClipboardBoxes; each run of entries falls inside its own group box
    // above.
    const int at[][2] = {{20, 26}, {20, 48}, {20, 70}, {20, 92},   {230, 26}, {230, 48}, {230, 70}, {230, 92},
                         {20, 142}, {20, 164}, {155, 142}, {155, 164}, {155, 186}, {295, 142}, {295, 164}, {295, 186}};
    // The first eight boxes are 170 wide to suit the broad raster and vector groups. The rest are
    // 110, which just fits the 120 wide document group: 20 + 110 = 130 is also that group's right
    // edge.
    for (int i = 0; i < 16; ++i)
      clip.items.push_back({"Button", kClipboardBoxes[i].key, (int)kClipboardBoxes[i].id, kCheck, at[i][0], at[i][1],
                            i < 8 ? 170 : 110, 18});
    clip.items.push_back({"Button", "IDOK", IDOK, WS_TABSTOP | BS_DEFPUSHBUTTON, 10, 220, 80, 22});
    clip.items.push_back({"Button", "IDCANCEL", IDCANCEL, WS_TABSTOP, 100, 220, 80, 22});
    clip.items.push_back({"Button", "IDHELP", ID_HELP, WS_TABSTOP, 190, 220, 80, 22});
    AfxRegisterDialogTemplate(IDD_OPTIONS_CLIPBOARD, clip);

    const std::pair<const char*, const char*> mailTexts[] = {
        {"D_OPTIONS_MAIL_CAPTION", "Mail Options"},
        {"D_OPTIONS_MAIL_STATIC", "Mail system:"},
        {"D_OPTIONS_MAIL_STATIC00", "When mailing a document"},
        {"D_OPTIONS_MAIL_MESSAGE_ONLY", "Send a message only"},
        {"D_OPTIONS_MAIL_MESSAGE_LINK_DOC", "Send a reference to the document"},
        {"D_OPTIONS_MAIL_MESSAGE_WITH_DOC", "Send the document attached"}};
    // Supplies English texts for the keys that the template below uses as labels.
    CTranslationUtils::AddEnglishDefaults(mailTexts);
    CDialogTemplateDesc mail;
    mail.caption = "D_OPTIONS_MAIL_CAPTION";
    mail.cx = 320;
    mail.cy = 190;
    // WS_GROUP on the first radio button and again on OK marks where the radio group starts and
    // ends. Without the second one, the arrow keys would run on from the radios into the buttons.
    mail.items = {{"Static", "D_OPTIONS_MAIL_STATIC", 7297, SS_LEFT, 10, 12, 100, 16},
                  {"ComboBox", "", (int)kMailCombo, CBS_DROPDOWNLIST | CBS_SORT | WS_TABSTOP | WS_VSCROLL, 110, 10, 200,
                   100},
                  {"Button", "D_OPTIONS_MAIL_STATIC00", 7298, kGroup, 10, 40, 300, 100},
                  {"Button", "D_OPTIONS_MAIL_MESSAGE_ONLY", 1078, BS_AUTORADIOBUTTON | WS_GROUP | WS_TABSTOP, 20, 58,
                   280, 18},
                  {"Button", "D_OPTIONS_MAIL_MESSAGE_LINK_DOC", 1077, BS_AUTORADIOBUTTON, 20, 84, 280, 18},
                  {"Button", "D_OPTIONS_MAIL_MESSAGE_WITH_DOC", 1079, BS_AUTORADIOBUTTON, 20, 110, 280, 18},
                  {"Button", "IDOK", IDOK, WS_TABSTOP | BS_DEFPUSHBUTTON | WS_GROUP, 10, 156, 80, 22},
                  {"Button", "IDCANCEL", IDCANCEL, WS_TABSTOP, 100, 156, 80, 22},
                  {"Button", "IDHELP", ID_HELP, WS_TABSTOP, 190, 156, 80, 22}};
    AfxRegisterDialogTemplate(IDD_OPTIONS_MAIL, mail);

    CDialogTemplateDesc bars;
    bars.caption = "D_TOOLBARS_CAPTION";
    bars.cx = 400;
    bars.cy = 250;
    bars.items = {{"Button", "D_TOOLBARS_STATIC", 7321, kGroup, 10, 8, 180, 44},
                  {"Button", "D_TOOLBARS_STATIC03", 7325, kGroup, 210, 8, 180, 44},
                  {"Button", "D_TOOLBARS_STATIC00", 7322, kGroup, 10, 58, 180, 88},
                  {"Button", "D_TOOLBARS_STATIC01", 7323, kGroup, 210, 58, 180, 44},
                  {"Button", "D_TOOLBARS_STATIC04", 7326, kGroup, 210, 108, 180, 44},
                  {"Button", "D_TOOLBARS_STATIC02", 7324, kGroup, 10, 152, 380, 44}};
    // Positions by index into kToolbarBoxes, so the markup boxes at indexes 2, 3 and 5 land under
    // one another at x 20.
    const int place[][2] = {{20, 26}, {220, 26}, {20, 76}, {20, 98}, {220, 76}, {20, 120}, {220, 126}};
    for (int i = 0; i < 7; ++i)
      bars.items.push_back(
          {"Button", kToolbarBoxes[i].text, (int)kToolbarBoxes[i].id, kCheck, place[i][0], place[i][1], 160, 18});
    // WS_GROUP starts a new radio group here, so the two sizes exclude each other; the OK button
    // below ends it.
    bars.items.push_back({"Button", "D_TOOLBARS_TOOLBARSIZE_1", (int)kSmallButtons,
                          BS_AUTORADIOBUTTON | WS_GROUP | WS_TABSTOP, 20, 170, 160, 18});
    bars.items.push_back({"Button", "D_TOOLBARS_TOOLBARSIZE_3", (int)kLargeButtons, BS_AUTORADIOBUTTON, 220, 170, 160,
                          18});
    bars.items.push_back({"Button", "IDOK", IDOK, WS_TABSTOP | BS_DEFPUSHBUTTON | WS_GROUP, 10, 216, 80, 22});
    bars.items.push_back({"Button", "IDCANCEL", IDCANCEL, WS_TABSTOP, 100, 216, 80, 22});
    AfxRegisterDialogTemplate(IDD_TOOLBARS, bars);

    CDialogTemplateDesc content;
    content.caption = "D_VIEW_CONTENTNO_CAPTION";
    content.cx = 240;
    content.cy = 110;
    content.items = {{"Button", "D_VIEW_CONTENTNO_STATIC", 7320, kGroup, 10, 8, 220, 50},
                     {"Edit", "", (int)kContentEdit, WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL, 20, 26, 200, 20},
                     {"Button", "IDOK", IDOK, WS_TABSTOP | BS_DEFPUSHBUTTON, 10, 76, 70, 22},
                     {"Button", "IDCANCEL", IDCANCEL, WS_TABSTOP, 85, 76, 70, 22},
                     {"Button", "IDHELP", ID_HELP, WS_TABSTOP, 160, 76, 70, 22}};
    AfxRegisterDialogTemplate(IDD_VIEW_CONTENTNO, content);
  });
}

// Lets a constructor register the templates inside its base class initialiser, before CDialog is
// constructed, and passes the number through unchanged.
UINT Registered(UINT id) {
  RegisterTemplates();
  return id;
}

// Gives null when the dialog has no such control; callers test for it before use.
CButton* Button(CWnd* dialog, UINT id) { return static_cast<CButton*>(dialog->GetDlgItem(id)); }

}  // namespace

// ---- clipboard ---------------------------------------------------------------------------

CClipBoardOptDlg::CClipBoardOptDlg(CWnd* parent) : CDialog(Registered(IDD_OPTIONS_CLIPBOARD), parent) {}

BOOL CClipBoardOptDlg::OnInitDialog() {
  BOOL result = CDialog::OnInitDialog();
  CDialogTranslate::TranslateDlg(this, IDD_OPTIONS_CLIPBOARD);
  return result;
}

void CClipBoardOptDlg::DoDataExchange(CDataExchange* pDX) {
  int* members[] = {&m_bRasterDib, &m_bRasterBitmap, &m_bRasterPalette, &m_bRasterMetafile,
                    &m_bVectorDib, &m_bVectorBitmap, &m_bVectorPalette, &m_bVectorMetafile,
                    &m_bDocText,   &m_bDocRtf,       &m_bDbText,        &m_bDbRtf,
                    &m_bDbInclude, &m_bSpsText,      &m_bSpsRtf,        &m_bSpsInclude};
  // DDX_Check works both ways, so this loop fills the boxes on opening and the members on saving.
  for (int i = 0; i < 16; ++i) DDX_Check(pDX, (int)kClipboardBoxes[i].id, *members[i]);
}

// Turns the check boxes that belong to one file type into a mask of PAN_COPY flags. For type 5
// with text on and RTF off, the result is PAN_COPY_TEXT alone. An unknown type, or one with
// nothing checked, gives 0.
DWORD CClipBoardOptDlg::GetFormats(int fileType) const {
  auto bit = [](int on, DWORD value) { return on ? value : 0u; };
  switch (fileType) {
    case 1:
      return bit(m_bRasterDib, PAN_COPY_DIB) | bit(m_bRasterBitmap, PAN_COPY_BITMAP) |
             bit(m_bRasterPalette, PAN_COPY_PALETTE) | bit(m_bRasterMetafile, PAN_COPY_METAFILE);
    case 2:
      return bit(m_bVectorDib, PAN_COPY_DIB) | bit(m_bVectorBitmap, PAN_COPY_BITMAP) |
             bit(m_bVectorPalette, PAN_COPY_PALETTE) | bit(m_bVectorMetafile, PAN_COPY_METAFILE);
    case 3:
      return bit(m_bDbText, PAN_COPY_TEXT) | bit(m_bDbRtf, PAN_COPY_RTF) | bit(m_bDbInclude, PAN_COPY_INCLUDE);
    case 4:
      return bit(m_bSpsText, PAN_COPY_TEXT) | bit(m_bSpsRtf, PAN_COPY_RTF) | bit(m_bSpsInclude, PAN_COPY_INCLUDE);
    case 5: return bit(m_bDocText, PAN_COPY_TEXT) | bit(m_bDocRtf, PAN_COPY_RTF);
    default: return 0;
  }
}

// ---- mail --------------------------------------------------------------------------------

CMailOptionsDlg::CMailOptionsDlg(CWnd* parent) : CDialog(Registered(IDD_OPTIONS_MAIL), parent) {}

BOOL CMailOptionsDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  auto* combo = static_cast<CComboBox*>(GetDlgItem(kMailCombo));
  // The combo must have its items before UpdateData below, because DoDataExchange looks for the
  // stored name among them.
  if (combo) CWinCtrlUtils::AddStringToCombo(combo, CTranslationUtils::sTranslate("MAPI"), 0);
  CDialogTranslate::TranslateDlg(this, IDD_OPTIONS_MAIL);
  // Selects the first item as the fallback for a stored name that matches nothing.
  if (combo) combo->SetCurSel(0);
  CWinApp* app = AfxGetApp();
  m_strMailSystem = app ? app->GetProfileString(kMail, "Mail System", "Microsoft Mail") : CString("Microsoft Mail");
  // Without a stored value the option is 2, the third radio, which sends the document attached.
  m_nDocumentOption = app ? (int)app->GetProfileInt(kMail, "Document Options", 2) : 2;
  UpdateData(FALSE);
  return TRUE;
}

void CMailOptionsDlg::DoDataExchange(CDataExchange* pDX) {
  auto* combo = static_cast<CComboBox*>(GetDlgItem(kMailCombo));
  if (pDX->m_bSaveAndValidate) {
    int selected = combo ? combo->GetCurSel() : -1;
    // The member takes the full text of the item, which may be longer than the stored name that
    // selected it.
    if (selected >= 0) combo->GetLBText(selected, m_strMailSystem);
  } else if (combo) {
    // The item that begins with the stored name; none: the selection stays.
    for (int i = 0; i < combo->GetCount(); ++i) {
      CString item;
      combo->GetLBText(i, item);
      // An empty name is ruled out first: its length 0 would make Left return an empty string,
      // which equals the name, and the first item would always match.
      if (!m_strMailSystem.IsEmpty() && item.Left(m_strMailSystem.GetLength()).CompareNoCase(m_strMailSystem) == 0) {
        combo->SetCurSel(i);
        break;
      }
    }
  }
  // The radios in their order of the group: 1078, 1077, 1079.
  const UINT radios[] = {kMailFirstRadio, 1077, 1079};
  if (pDX->m_bSaveAndValidate) {
    // Stays -1 if no radio is checked. The stored value is the position in radios, not a control
    // number, so control 1077 gives 1.
    m_nDocumentOption = -1;
    for (int i = 0; i < 3; ++i)
      if (CButton* b = Button(this, radios[i]); b && b->GetCheck()) m_nDocumentOption = i;
  } else {
    // Sets or clears every radio by hand, so a value outside 0 to 2 leaves none checked.
    for (int i = 0; i < 3; ++i)
      if (CButton* b = Button(this, radios[i])) b->SetCheck(m_nDocumentOption == i ? 1 : 0);
  }
}

void CMailOptionsDlg::OnOK() {
  // The base call runs DoDataExchange in the saving direction, so it has to come before the
  // members are written to the profile.
  CDialog::OnOK();
  if (CWinApp* app = AfxGetApp()) {
    app->WriteProfileString(kMail, "Mail System", m_strMailSystem);
    app->WriteProfileInt(kMail, "Document Options", m_nDocumentOption);
  }
}

// ---- toolbars ----------------------------------------------------------------------------

CShowToolbarsDlg::CShowToolbarsDlg(CWnd* parent) : CDialog(Registered(IDD_TOOLBARS), parent) {}

BOOL CShowToolbarsDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  CDialogTranslate::TranslateDlg(this, IDD_TOOLBARS);
  CWinApp* app = AfxGetApp();
  int* members[] = {&m_bViewMain,      &m_bCompareMain,      &m_bMarkupMain, &m_bMarkupEntities,
                    &m_bThumbnailMain, &m_bMarkupProperties, &m_bPdfMain};
  // A toolbar without a profile entry counts as shown, and so does every toolbar when there is no
  // application object.
  for (int i = 0; i < 7; ++i) *members[i] = app ? (int)app->GetProfileInt(kToolbars, kToolbarBoxes[i].key, 1) : 1;
  // Brings the stored number down to 0 or 1: a stored 2 counts as large just as 1 does, and a
  // missing entry means small.
  m_nButtonSize = app && app->GetProfileInt(kToolbars, "Button Size", 0) > 0 ? 1 : 0;
  // The base OnInitDialog ran before the profile was read, so the controls are filled a second
  // time here.
  UpdateData(FALSE);
  return TRUE;
}

// Runs in both directions. The order of members must match kToolbarBoxes, since the index picks
// both the control and the member.
void CShowToolbarsDlg::DoDataExchange(CDataExchange* pDX) {
  int* members[] = {&m_bViewMain,      &m_bCompareMain,      &m_bMarkupMain, &m_bMarkupEntities,
                    &m_bThumbnailMain, &m_bMarkupProperties, &m_bPdfMain};
  for (int i = 0; i < 7; ++i) DDX_Check(pDX, (int)kToolbarBoxes[i].id, *members[i]);
  // The two size buttons are not neighbours by id: each is read on its own.
  CButton* small = Button(this, kSmallButtons);
  CButton* large = Button(this, kLargeButtons);
  if (pDX->m_bSaveAndValidate) {
    // Large is asked first, then small; -1 means that neither is checked.
    m_nButtonSize = large && large->GetCheck() ? 1 : small && small->GetCheck() ? 0 : -1;
  } else {
    if (small) small->SetCheck(m_nButtonSize == 0 ? 1 : 0);
    if (large) large->SetCheck(m_nButtonSize == 1 ? 1 : 0);
  }
}

void CShowToolbarsDlg::OnOK() {
  // Brings the members up to date before they are saved. If the exchange fails, nothing is written
  // and the dialog stays open.
  if (!UpdateData(TRUE)) return;
  if (CWinApp* app = AfxGetApp()) {
    // The values are copied here after the exchange; taken any earlier, they would be the old
    // ones.
    const int members[] = {m_bViewMain,      m_bCompareMain,      m_bMarkupMain, m_bMarkupEntities,
                           m_bThumbnailMain, m_bMarkupProperties, m_bPdfMain};
    for (int i = 0; i < 7; ++i) app->WriteProfileInt(kToolbars, kToolbarBoxes[i].key, members[i]);
    app->WriteProfileInt(kToolbars, "Button Size", IsLargeButtons() ? 1 : 0);
  }
  // Closes directly, since calling the base OnOK would repeat the exchange already done above.
  EndDialog(IDOK);
}

// ---- content number ----------------------------------------------------------------------

CContentNumberDlg::CContentNumberDlg(CWnd* parent, int number)
    : CDialog(Registered(IDD_VIEW_CONTENTNO), parent), m_nContentNumber(number) {}

BOOL CContentNumberDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  CDialogTranslate::TranslateDlg(this, IDD_VIEW_CONTENTNO);
  if (auto* edit = static_cast<CEdit*>(GetDlgItem(kContentEdit))) {
    // Selects the whole number so that typing replaces it. The text is already there, because the
    // base OnInitDialog has filled the controls.
    edit->SetSel(0, -1);
    edit->SendMessage(EM_SCROLLCARET);
    edit->SetFocus();
  }
  // FALSE tells the dialog manager that the focus was set here; TRUE would let it choose the
  // control itself.
  return FALSE;
}

// Serves both directions: the constructor's number goes into the field on opening, and the edited
// text comes back into the member on saving.
void CContentNumberDlg::DoDataExchange(CDataExchange* pDX) { DDX_Text(pDX, (int)kContentEdit, m_nContentNumber); }
