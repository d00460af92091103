// The pack-and-go sheet and its pages, the TIFF options and the password
// dialog: they fill a request and remember the last choices.
#include <DOLVControl.h>
#include <PackNGoDlgs.h>
#include <afxrescode.h>
#include <baseio.h>
#include <convcore.h>
#include <profileutils.h>
#include <uilang.h>

#include <cstdio>
#include <ctime>
#include <filesystem>
#include <mutex>

// Builds four dialogs from templates made in code and gathers their choices into one package
// request. The sheet owns both pages and calls their ApplyToRequest in turn, the basic one first.
// That page supplies the output path, passwords, resources and markups, and the advanced one
// supplies expiry, metafile and rendition. The pages call back into the sheet to refresh its OK
// button whenever the output choice changes. The TIFF and advanced choices are stored in the
// profile and come back as defaults the next time, while passwords and output paths are not stored
// here.
extern const unsigned char nyxprint_png_markupheader[];
extern const size_t nyxprint_png_markupheader_size;

namespace {

// Profile section that ProfileInt, WriteInt and WriteString work in, so stored defaults are lost
// if it is renamed.
constexpr const char* kSection = "SorvanoMobile";
constexpr int kTicked = 1;
// The include column's header pictures.
constexpr UINT kAllIncludedBitmap = 1575, kNoneIncludedBitmap = 1576;

// These ids tie the templates below to the handlers. Items no handler touches keep plain numbers
// in the templates. kMarkupGrid and kMarkupPassword appear in no template: the grid is created at
// run time and the other is a posted command. The radio ids must stay consecutive (7376 to 7378,
// 7380 to 7381), because CheckRadioButton clears everything between the first and last id it is
// given.
enum {
  kBaseFile = 7362, kResources = 7365, kMarkups = 7366, kPasswordProtected = 7367, kSaveAs = 1001, kEmail = 1002,
  kOutput = 7487, kBrowse = 7485, kMarkupPassword = 7482, kMarkupGrid = 7498,
  kExpiry = 7372, kPicker = 7379, kNative = 7380, kMetafile = 7381, kNoRendition = 7376, kPdf = 7377, kTiff = 7378,
  kOptions = 1005,
  kSubFormat = 1326, kColorDepth = 1327, kWidth = 1012, kHeight = 1013,
  kPassword = 7480, kConfirm = 7481
};

// Each dialog constructor calls this through a comma expression in its base initialiser, so the
// templates exist before the base class receives the IDD. The once_flag makes later calls cost
// nothing and registers each template a single time.
void RegisterTemplates() {
  static std::once_flag once;
  std::call_once(once, [] {
    // Both header pictures come from the same PNG data and differ in the fourth argument, 0
    // against 16.
    AfxRegisterBitmap(kAllIncludedBitmap, nyxprint_png_markupheader, nyxprint_png_markupheader_size, 0, 16);
    AfxRegisterBitmap(kNoneIncludedBitmap, nyxprint_png_markupheader, nyxprint_png_markupheader_size, 16, 16);
    // The texts are translation keys, not display text; each dialog's OnInitDialog runs
    // TranslateDlg over its own template. Each item gives class, text, id, style, position and
    // size.
    CDialogTemplateDesc basic;
    basic.caption = "D_CAPTION_GENERAL";
    basic.cx = 420;
    basic.cy = 470;
    basic.items = {
        {"Static", "BASE_FILE_", 7361, 0, 10, 10, 80, 20},
        {"Edit", "", kBaseFile, ES_READONLY | ES_AUTOHSCROLL | WS_BORDER, 95, 10, 315, 22},
        {"Button", "STR_SELECT_RES_FILE", 7363, BS_GROUPBOX, 5, 40, 410, 130},
        {"SysListView32", "", kResources, WS_BORDER | LVS_REPORT | LVS_SHOWSELALWAYS, 10, 60, 400, 105},
        {"Button", "STR_SELECT_MARK_FILE", 7364, BS_GROUPBOX, 5, 175, 410, 130},
        {"SysListView32", "", kMarkups, WS_BORDER | LVS_REPORT | LVS_SHOWSELALWAYS, 10, 195, 400, 105},
        {"Button", "PASSWORD_PROTECTED", kPasswordProtected, BS_AUTOCHECKBOX | WS_TABSTOP, 10, 315, 300, 20},
        {"Button", "STR_OUTPUT", 1000, BS_GROUPBOX, 5, 345, 410, 115},
        {"Button", "STR_SAVE_AS", kSaveAs, BS_AUTOCHECKBOX | WS_TABSTOP, 15, 365, 150, 20},
        {"Button", "STR_EMAIL", kEmail, BS_AUTOCHECKBOX | WS_TABSTOP, 15, 390, 150, 20},
        {"Edit", "", kOutput, ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP, 15, 420, 300, 22},
        {"Button", "IDS_FILE_BROWSE", kBrowse, WS_TABSTOP, 325, 420, 80, 24}};
    AfxRegisterDialogTemplate(CPacknGoBasicDlg::IDD, basic);

    CDialogTemplateDesc advanced;
    advanced.caption = "ADVANCED";
    advanced.cx = 420;
    advanced.cy = 300;
    advanced.items = {
        {"Button", "PUBLISHING", 7368, BS_GROUPBOX, 5, 5, 410, 70},
        {"Button", "SET_EXPIRY_DATE", kExpiry, BS_AUTOCHECKBOX | WS_TABSTOP, 15, 25, 180, 20},
        {DATETIMEPICK_CLASS, "", kPicker, WS_TABSTOP, 200, 25, 200, 22},
        {"Button", "HALVERN_METAFILE", 7369, BS_GROUPBOX, 5, 85, 410, 75},
        {"Button", "INCLUDE_NATIVEFILE", kNative, BS_AUTORADIOBUTTON | WS_GROUP | WS_TABSTOP, 15, 105, 300, 20},
        {"Button", "INCLUDE_METAFILE", kMetafile, BS_AUTORADIOBUTTON, 15, 130, 300, 20},
        {"Button", "RENDITION", 7370, BS_GROUPBOX, 5, 170, 410, 120},
        {"Button", "PNG_NO_RENDITION", kNoRendition, BS_AUTORADIOBUTTON | WS_GROUP | WS_TABSTOP, 15, 190, 250, 20},
        {"Button", "PNG_PDF_RENDITION", kPdf, BS_AUTORADIOBUTTON, 15, 215, 250, 20},
        {"Button", "PNG_TIFF_RENDITION", kTiff, BS_AUTORADIOBUTTON, 15, 240, 250, 20},
        {"Button", "OPTIONS__", kOptions, WS_TABSTOP, 300, 240, 100, 24}};
    AfxRegisterDialogTemplate(CPacknGoAdvDlg::IDD, advanced);

    CDialogTemplateDesc tiff;
    tiff.caption = "IDS_TIFFCONVERT";
    tiff.cx = 330;
    tiff.cy = 200;
    tiff.items = {{"Static", "D_FILE_TIFFEXPORT_STATIC_SUBFORMAT", 1006, 0, 10, 10, 120, 20},
                  {"ComboBox", "", kSubFormat, CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP, 135, 10, 185, 200},
                  {"Static", "D_FILE_TIFFEXPORT_EXPORT3D_COLORDEPTH", 1008, 0, 10, 40, 120, 20},
                  {"ComboBox", "", kColorDepth, CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP, 135, 40, 185, 200},
                  {"Button", "D_FILE_TIFFEXPORT_STATIC_SIZEGROUT", 1007, BS_GROUPBOX, 5, 70, 320, 60},
                  {"Static", "X_", 1009, 0, 15, 95, 20, 20},
                  {"Edit", "", kWidth, ES_NUMBER | WS_BORDER | WS_TABSTOP, 40, 95, 100, 22},
                  {"Static", "Y_", 1010, 0, 160, 95, 20, 20},
                  {"Edit", "", kHeight, ES_NUMBER | WS_BORDER | WS_TABSTOP, 185, 95, 100, 22},
                  {"Button", "D_OK", IDOK, BS_DEFPUSHBUTTON | WS_TABSTOP, 70, 150, 86, 26},
                  {"Button", "D_CANCEL", IDCANCEL, WS_TABSTOP, 170, 150, 86, 26}};
    AfxRegisterDialogTemplate(CTiffOptionsDlg::IDD, tiff);

    CDialogTemplateDesc password;
    password.caption = "D_PASSWORD_CAPTION";
    password.cx = 320;
    password.cy = 130;
    password.items = {{"Static", "PNG_PASSWORD_LBL1", 7483, 0, 10, 10, 120, 20},
                      {"Edit", "", kPassword, ES_PASSWORD | ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP, 135, 10, 175, 22},
                      {"Static", "PNG_PASSWORD_LBL2", 7484, 0, 10, 40, 120, 20},
                      {"Edit", "", kConfirm, ES_PASSWORD | ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP, 135, 40, 175, 22},
                      {"Button", "D_OK", IDOK, BS_DEFPUSHBUTTON | WS_TABSTOP, 60, 85, 86, 26},
                      {"Button", "D_CANCEL", IDCANCEL, WS_TABSTOP, 170, 85, 86, 26}};
    AfxRegisterDialogTemplate(CPngPasswordDlg::IDD, password);
  });
}

int ProfileInt(const char* key, int def) { return CProfileUtils::GetProfileIntA(kSection, key, def); }
void WriteInt(const char* key, int value) { CProfileUtils::WriteProfileInt(kSection, key, value); }
void WriteString(const char* key, const char* value) { CProfileUtils::WriteProfileStringA(kSection, key, value); }

int Message(const char* key, const char* text, UINT type) {
  return AfxMessageBox(CTranslationUtils::sTranslate(key, text), type);
}

// Midnight at the start of the current local day. Setting tm_isdst to -1 lets mktime work out
// whether summer time applies, so the result is not an hour off.
time_t StartOfToday() {
  time_t now = std::time(nullptr);
  std::tm tm{};
  localtime_r(&now, &tm);
  tm.tm_hour = tm.tm_min = tm.tm_sec = 0;
  tm.tm_isdst = -1;
  return std::mktime(&tm);
}

// 31 December 2100, 00:00 local time: the last expiry the picker offers.
time_t LastExpiry() {
  std::tm tm{};
  // tm_year counts from 1900 and tm_mon from 0, so 200 and 11 mean December 2100.
  tm.tm_year = 200;
  tm.tm_mon = 11;
  tm.tm_mday = 31;
  tm.tm_isdst = -1;
  return std::mktime(&tm);
}

}  // namespace

// ---- password dialog ------------------------------------------------------------------------

CPngPasswordDlg::CPngPasswordDlg(CWnd* parent) : CDialog((RegisterTemplates(), IDD), parent) {}

// Runs in both directions: UpdateData(TRUE) in OnOK brings the two edits into the members that are
// compared there.
void CPngPasswordDlg::DoDataExchange(CDataExchange* pDX) {
  CDialog::DoDataExchange(pDX);
  DDX_Text(pDX, kPassword, m_strPassword);
  DDX_Text(pDX, kConfirm, m_strConfirm);
}

// Returns FALSE because the focus has been set by hand; TRUE would let the dialog manager choose
// the control instead.
BOOL CPngPasswordDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  CDialogTranslate::TranslateDlg(this, IDD);
  if (CWnd* first = GetDlgItem(kPassword)) first->SetFocus();
  return FALSE;
}

// Closes the dialog with IDOK only when both entries agree and are not empty. Each refusal returns
// without EndDialog, so the user can correct the text, and callers may rely on a non-empty
// password after IDOK.
void CPngPasswordDlg::OnOK() {
  if (!UpdateData(TRUE)) return;
  if (m_strPassword != m_strConfirm) {
    Message("MSG_PASSWORDS_DONT_MATCH", "The passwords do not match.", MB_OK | MB_ICONWARNING);
    return;
  }
  // A package or markup "protected" by nothing is refused.
  if (m_strPassword.IsEmpty()) {
    Message("MSG_PASSWORD_EMPTY", "The password may not be empty.", MB_OK | MB_ICONWARNING);
    return;
  }
  EndDialog(IDOK);
}

// ---- TIFF options ---------------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CTiffOptionsDlg, CDialog)
  ON_CBN_SELCHANGE(kSubFormat, &CTiffOptionsDlg::OnSubFormatChange)
END_MESSAGE_MAP()

CTiffOptionsDlg::CTiffOptionsDlg(HWND engine, CWnd* parent)
    : CDialog((RegisterTemplates(), IDD), parent), m_hEngine(engine) {
  // The sub-formats come from the engine's converter list, looked up under one module name and
  // then another. If neither is found, m_subFormats stays empty and both combos have nothing to
  // offer.
  CConvert converter(engine);
  const CCvtFormat* format = converter.GetFormatFromModuleName("PCRS_TIF");
  if (!format) format = converter.GetFormatFromModuleName("PC_TIFF");
  if (format)
    for (const CCvtFormat& sub : format->m_subFormats) m_subFormats.push_back({sub.m_strName.c_str(), sub.m_colorDepths});
}

// Fills m_options from the profile and marks it loaded, so the options are usable even if the
// dialog is never opened. The advanced page calls this straight after construction.
void CTiffOptionsDlg::LoadDefaults() {
  m_options.subFormat = ProfileInt("DefaultTiffRenditionSubFormat", 0);
  // The stored value is an index into the converter's list, which may be shorter now than when it
  // was saved. With 3 sub-formats, a stored 5 becomes 0.
  if (m_options.subFormat < 0 || m_options.subFormat >= GetSubFormatCount()) m_options.subFormat = 0;
  m_options.colorDepth = ProfileInt("DefaultTiffRenditionColor", 0);
  m_options.width = ProfileInt("DefaultTiffRenditionWidth", 640);
  m_options.height = ProfileInt("DefaultTiffRenditionHeight", 480);
  m_bLoaded = true;
}

// Hands out a copy of the last accepted or loaded options. Cancelling the dialog does not affect
// them, since m_options is written in LoadDefaults and OnOK alone.
bool CTiffOptionsDlg::GetOptions(CPNGTiffOptions& options) const {
  options = m_options;
  return true;
}

BOOL CTiffOptionsDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  CDialogTranslate::TranslateDlg(this, IDD);
  // Skipped on later openings, so choices already accepted in this session are kept.
  if (!m_bLoaded) LoadDefaults();
  auto* combo = static_cast<CComboBox*>(GetDlgItem(kSubFormat));
  // The item data carries the index into m_subFormats, so reading a choice back does not depend on
  // its position in the combo.
  for (int i = 0; i < GetSubFormatCount(); ++i) combo->SetItemData(combo->AddString(m_subFormats[i].name), i);
  // Gives the combo a valid choice first; the loop below then moves to the remembered sub-format
  // if it is present.
  combo->SetCurSel(0);
  SetDlgItemInt(kWidth, m_options.width);
  SetDlgItemInt(kHeight, m_options.height);
  for (int i = 0; i < combo->GetCount(); ++i)
    if ((int)combo->GetItemData(i) == m_options.subFormat) combo->SetCurSel(i);
  // Must follow the sub-format selection, as the depths listed belong to the selected sub-format.
  // A remembered depth that this sub-format lacks leaves "Auto" selected.
  FillColorDepths();
  auto* depths = static_cast<CComboBox*>(GetDlgItem(kColorDepth));
  for (int i = 0; i < depths->GetCount(); ++i)
    if ((int)depths->GetItemData(i) == m_options.colorDepth) depths->SetCurSel(i);
  return TRUE;
}

// Rebuilds the depth list for the selected sub-format and puts the selection back on its first
// entry. With no selection the index is -1 and the list stays empty.
void CTiffOptionsDlg::FillColorDepths() {
  auto* combo = static_cast<CComboBox*>(GetDlgItem(kSubFormat));
  auto* depths = static_cast<CComboBox*>(GetDlgItem(kColorDepth));
  depths->ResetContent();
  int sel = combo->GetCurSel();
  int index = sel < 0 ? -1 : (int)combo->GetItemData(sel);
  if (index >= 0 && index < GetSubFormatCount()) {
    // "Auto" is stored as depth 0. Depths of 1, 8 and 24 would give four entries with item data 0,
    // 1, 8 and 24.
    depths->SetItemData(depths->AddString(CTranslationUtils::sTranslate("AUTO", "Auto")), 0);
    for (int16_t depth : m_subFormats[index].colorDepths) {
      char text[16];
      std::snprintf(text, sizeof text, "%d", depth);
      depths->SetItemData(depths->AddString(text), depth);
    }
  }
  depths->SetCurSel(0);
}

void CTiffOptionsDlg::OnSubFormatChange() { FillColorDepths(); }

// Takes the controls into m_options and stores them in the profile at once, so they are remembered
// even if the sheet itself is cancelled afterwards. An empty combo leaves the old value in place.
void CTiffOptionsDlg::OnOK() {
  auto* combo = static_cast<CComboBox*>(GetDlgItem(kSubFormat));
  auto* depths = static_cast<CComboBox*>(GetDlgItem(kColorDepth));
  if (combo->GetCurSel() >= 0) m_options.subFormat = (int)combo->GetItemData(combo->GetCurSel());
  if (depths->GetCurSel() >= 0) m_options.colorDepth = (int)depths->GetItemData(depths->GetCurSel());
  m_options.width = (int)GetDlgItemInt(kWidth);
  m_options.height = (int)GetDlgItemInt(kHeight);
  WriteInt("DefaultTiffRenditionSubFormat", m_options.subFormat);
  WriteInt("DefaultTiffRenditionWidth", m_options.width);
  WriteInt("DefaultTiffRenditionHeight", m_options.height);
  WriteInt("DefaultTiffRenditionColor", m_options.colorDepth);
  EndDialog(IDOK);
}

// ---- basic page -----------------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CPacknGoBasicDlg, CPropertyPage)
  ON_BN_CLICKED(kPasswordProtected, &CPacknGoBasicDlg::OnPasswordProtected)
  ON_BN_CLICKED(kSaveAs, &CPacknGoBasicDlg::OnSaveAs)
  ON_BN_CLICKED(kEmail, &CPacknGoBasicDlg::OnEmail)
  ON_BN_CLICKED(kBrowse, &CPacknGoBasicDlg::OnBrowse)
  ON_EN_CHANGE(kOutput, &CPacknGoBasicDlg::OnOutputChange)
  ON_COMMAND(kMarkupPassword, &CPacknGoBasicDlg::OnMarkupPassword)
  ON_CONTROL(SFTTREEN_CLICK, kMarkupGrid, &CPacknGoBasicDlg::OnMarkupGridClick)
  ON_CONTROL(SFTTREEN_HEADERCLICK, kMarkupGrid, &CPacknGoBasicDlg::OnMarkupGridHeaderClick)
END_MESSAGE_MAP()

CPacknGoBasicDlg::CPacknGoBasicDlg(CPacknGoCreatePSDlg* sheet, CPackNGoManager* manager)
    : CPropertyPage((RegisterTemplates(), IDD)), m_pSheet(sheet), m_pManager(manager) {}

// Covers the base file and the three check boxes. The output path is not exchanged here; it is
// read with GetDlgItemText where it is needed.
void CPacknGoBasicDlg::DoDataExchange(CDataExchange* pDX) {
  CPropertyPage::DoDataExchange(pDX);
  DDX_Text(pDX, kBaseFile, m_strBaseFile);
  DDX_Check(pDX, kPasswordProtected, m_nPasswordProtected);
  DDX_Check(pDX, kSaveAs, m_nSaveAs);
  DDX_Check(pDX, kEmail, m_nEmail);
}

// Sets the starting choices, builds both lists and fills them from the manager. A null manager
// leaves the base file and the lists empty.
BOOL CPacknGoBasicDlg::OnInitDialog() {
  CPropertyPage::OnInitDialog();
  CDialogTranslate::TranslateDlg(this, IDD);
  m_strBaseFile = m_pManager ? m_pManager->GetDocumentPath().c_str() : "";
  m_nSaveAs = 1;
  m_nEmail = 0;
  m_nPasswordProtected = 0;
  // Pushes the starting values into the controls. Without it the OnSaveAs call at the end, which
  // reads the controls back, would overwrite the members with the unset boxes.
  UpdateData(FALSE);
  m_resources.SubclassDlgItem(kResources, this);
  // The check box style has to be on before the rows go in, because SetCheck below works on the
  // boxes it adds.
  m_resources.SetExtendedStyle(m_resources.GetExtendedStyle() | LVS_EX_CHECKBOXES | LVS_EX_FULLROWSELECT);
  m_resources.InsertColumn(0, "", LVCFMT_CENTER, 26);
  m_resources.InsertColumn(1, CTranslationUtils::sTranslate("RESOURCE_TYPE"), LVCFMT_LEFT, 100);
  m_resources.InsertColumn(2, CTranslationUtils::sTranslate("RESOURCE_FILE"), LVCFMT_LEFT, 230);
  // The markups: a tree grid in place of the list, check pictures in the
  // include and password columns, the include header showing a picture.
  m_allIncluded.LoadBitmap(kAllIncludedBitmap);
  m_noneIncluded.LoadBitmap(kNoneIncludedBitmap);
  // If the grid cannot be created, m_markups has no window and every drawing step is skipped, but
  // the markup rows are still collected and can still reach the request.
  if (m_markups.SetWndDlgItem(this, kMarkups) &&
      m_markups.CreateTree(kMarkupGrid, CSftCtl::SFTCTL_DEFAULT_WINDOW_STYLE | 0x300058)) {
    m_markups.InitCheckBmp();
    m_markups.SetBitmapAlgn(0);
    // Named variables, because titles holds bare pointers into these strings and they must live
    // until SetSftColumns has returned.
    const CString password = CTranslationUtils::sTranslate("D_PASSWORD_CAPTION"),
                  name = CTranslationUtils::sTranslate("NAME");
    LPCSTR titles[3] = {"", password, name};
    const int widths[3] = {24, 80, 250};
    m_markups.SetSftColumns(3, titles, widths);
    m_markups.SetShowHeaderButtons(TRUE);
    m_bAllIncluded = true;
    ShowIncludeHeader();
  }
  if (m_pManager) {
    // Cleared first, so that initialising the page again does not list everything twice.
    m_resourceRows.clear();
    m_markupRows.clear();
    m_pManager->CollectResources(m_resourceRows);
    m_pManager->CollectMarkups(m_markupRows);
  }
  int i = 0;
  // List rows are added in the order of m_resourceRows; ApplyToRequest counts on that to match a
  // box with its resource. Every resource starts ticked.
  for (const CPNGResourceRow& row : m_resourceRows) {
    m_resources.InsertItem(i, "");
    m_resources.SetItemText(i, 1, row.typeName);
    m_resources.SetItemText(i, 2, row.path);
    m_resources.SetCheck(i, TRUE);
    ++i;
  }
  // One flag per markup row, parallel to m_markupRows. It must be sized before ShowMarkupRow runs,
  // which indexes it by row.
  m_markupPassword.assign(m_markupRows.size(), 0);
  i = 0;
  if (m_markups.GetSafeHwnd()) {
    for (const CPNGMarkupRow& row : m_markupRows) {
      LPCSTR texts[3] = {"", "", row.file};
      m_markups.AddLine(texts, 3);
      ShowMarkupRow(i++);
    }
    m_markups.RecalcHorizontalExtent();
    m_markups.ShowWindow(SW_SHOW);
    m_markups.SetGridStyle(2);
    m_markups.SetSelectionStyle(0);
  }
  // Brings the output controls and the sheet's OK button into line with the starting choices.
  OnSaveAs();
  return TRUE;
}

// Steps through the container to the row with this number, or gives null if the number is out of
// range. Callers use that null as their range check.
CPNGMarkupRow* CPacknGoBasicDlg::MarkupRow(int row) {
  if (row < 0 || row >= (int)m_markupRows.size()) return nullptr;
  auto it = m_markupRows.begin();
  std::advance(it, row);
  return &*it;
}

// Draws the row's state from the data, so callers change m_markupRows or m_markupPassword first
// and then call this.
void CPacknGoBasicDlg::ShowMarkupRow(int row) {
  CPNGMarkupRow* r = MarkupRow(row);
  if (!r || !m_markups.GetSafeHwnd()) return;
  m_markups.SetCheck(row, 0, r->include ? TRUE : FALSE);
  m_markups.SetCheck(row, 1, m_markupPassword[row] ? TRUE : FALSE);
}

// Reads all the column descriptions, changes the picture of column 0 and writes them all back,
// which keeps the other settings. The bitmaps are members because the grid is given just their
// handles.
void CPacknGoBasicDlg::ShowIncludeHeader() {
  if (!m_markups.GetSafeHwnd()) return;
  std::vector<tagColumnEx> columns((size_t)m_markups.GetColumns());
  if (columns.empty()) return;
  m_markups.GetColumns(columns.data());
  columns[0].hHeaderBitmap = (HBITMAP)(m_bAllIncluded ? m_allIncluded : m_noneIncluded).GetSafeHandle();
  m_markups.SetColumns((int)columns.size(), columns.data());
}

int CPacknGoBasicDlg::MarkupIncluded(int row) const {
  if (row < 0 || row >= (int)m_markupRows.size()) return 0;
  return std::next(m_markupRows.begin(), row)->include;
}

int CPacknGoBasicDlg::MarkupHasPassword(int row) const {
  return row >= 0 && row < (int)m_markupPassword.size() ? m_markupPassword[row] : 0;
}

namespace {
// The markup row whose password the next command 7482 asks for.
int g_passwordRow = -1;
}  // namespace

// Column 0 toggles whether the markup is included, column 1 whether it has a password; clicks on
// other columns change nothing.
void CPacknGoBasicDlg::OnMarkupCellClick(int row, int column) {
  CPNGMarkupRow* r = MarkupRow(row);
  if (!r) return;
  if (column == 0) {
    r->include = r->include ? 0 : 1;
    // Leaving a markup out drops its password too, so it comes back unprotected when it is
    // included again.
    if (!r->include) {
      m_markupPassword[row] = 0;
      r->password.Empty();
    }
  } else if (column == 1) {
    if (!r->include) return;
    m_markupPassword[row] = m_markupPassword[row] ? 0 : 1;
    if (m_markupPassword[row]) {
      // The password dialog is opened through a posted command, after this click has been fully
      // handled. The flag is already set, so the box shows ticked meanwhile, and OnMarkupPassword
      // takes it back if the dialog is cancelled.
      g_passwordRow = row;
      PostMessage(WM_COMMAND, kMarkupPassword, 0);
    } else {
      r->password.Empty();
    }
  }
  ShowMarkupRow(row);
}

// Second half of a click on the password column. The row comes from g_passwordRow, since the
// posted command carries no row, and it is checked again because the list could have changed in
// between.
void CPacknGoBasicDlg::OnMarkupPassword() {
  if (g_passwordRow < 0) return;
  int row = g_passwordRow;
  CPNGMarkupRow* r = MarkupRow(row);
  if (!r) return;
  CPngPasswordDlg dialog(this);
  if (dialog.DoModal() == IDOK) r->password = dialog.GetPassword();
  else m_markupPassword[row] = 0;
  ShowMarkupRow(row);
}

// A click counts on a cell's check: within its first 12 pixels and from 3
// to 12 pixels below its top.
void CPacknGoBasicDlg::OnMarkupGridClick() {
  // The grid's notification brings no position, so the pointer is asked for and turned into grid
  // coordinates. The column comes from the pointer and the row from the grid's caret.
  POINT cursor{};
  ::GetCursorPos(&cursor);
  m_markups.ScreenToClient(&cursor);
  const int column = m_markups.CalcColumnFromPoint(cursor);
  const int row = m_markups.GetCaretIndex();
  CRect cell;
  if (column < 0 || row < 0 || !m_markups.GetDisplayCellRect(row, column, FALSE, &cell)) return;
  const int across = cursor.x - cell.left, down = cursor.y - cell.top;
  // In a cell starting at (24, 40), a click at (30, 45) is 6 across and 5 down and counts; at (36,
  // 45) it is 12 across and is ignored.
  if (across >= 0 && across < 12 && down >= 3 && down <= 12) OnMarkupCellClick(row, column);
}

void CPacknGoBasicDlg::OnMarkupGridHeaderClick() { OnMarkupHeaderClick(m_markups.GetHeaderButton()); }

// Flips the header state and gives every row that state, whatever the rows held individually
// before.
void CPacknGoBasicDlg::OnMarkupHeaderClick(int column) {
  if (column != 0) return;
  m_bAllIncluded = !m_bAllIncluded;
  int i = 0;
  for (CPNGMarkupRow& r : m_markupRows) {
    r.include = m_bAllIncluded ? 1 : 0;
    ShowMarkupRow(i++);
  }
  ShowIncludeHeader();
}

void CPacknGoBasicDlg::OnPasswordProtected() {
  UpdateData(TRUE);
  // The old password goes as soon as the box is clicked, so unticking removes it and ticking again
  // asks for a new one.
  m_strPassword.Empty();
  if (m_nPasswordProtected) {
    CPngPasswordDlg dialog(this);
    if (dialog.DoModal() == IDOK) {
      m_strPassword = dialog.GetPassword();
    } else {
      // A cancelled dialog must not leave the box ticked without a password. The member and the
      // control are both set, as no UpdateData follows.
      m_nPasswordProtected = 0;
      CheckDlgButton(kPasswordProtected, 0);
    }
  }
}

void CPacknGoBasicDlg::EnableOutput(BOOL enable) {
  if (CWnd* w = GetDlgItem(kOutput)) w->EnableWindow(enable);
  if (CWnd* w = GetDlgItem(kBrowse)) w->EnableWindow(enable);
}

// Keeps at least one output chosen: unticking "save as" while e-mail is off ticks e-mail. OnEmail
// is then called to refresh the OK button; it reads the new tick back, so the two handlers do not
// bounce between each other.
void CPacknGoBasicDlg::OnSaveAs() {
  UpdateData(TRUE);
  EnableOutput(m_nSaveAs != 0);
  if (!m_nSaveAs && !m_nEmail) {
    m_nEmail = kTicked;
    CheckDlgButton(kEmail, 1);
    OnEmail();
    return;
  }
  if (m_pSheet) m_pSheet->UpdateOkButton();
}

// The mirror of OnSaveAs: unticking the last remaining output ticks "save as" and opens the path
// controls again.
void CPacknGoBasicDlg::OnEmail() {
  UpdateData(TRUE);
  if (!m_nSaveAs && !m_nEmail) {
    m_nSaveAs = kTicked;
    CheckDlgButton(kSaveAs, 1);
    EnableOutput(TRUE);
  }
  if (m_pSheet) m_pSheet->UpdateOkButton();
}

void CPacknGoBasicDlg::OnBrowse() {
  CFileDialog dialog(FALSE, "nyxp", nullptr, OFN_HIDEREADONLY, "Sorvano Mobile Pack (*.nyxp)|*.nyxp||", this);
  if (dialog.DoModal() == IDOK) {
    m_strOutputPath = dialog.GetPathName();
    SetDlgItemText(kOutput, m_strOutputPath);
  }
  // Browsing counts as choosing to save, so the box is ticked even if the file dialog was
  // cancelled.
  m_nSaveAs = kTicked;
  CheckDlgButton(kSaveAs, 1);
  OnSaveAs();
}

void CPacknGoBasicDlg::OnOutputChange() {
  GetDlgItemText(kOutput, m_strOutputPath);
  if (m_pSheet) m_pSheet->UpdateOkButton();
}

// Checks the output path, then copies the page into the request. False means the sheet must stay
// open, either because the user declined or because the page has no window to read.
bool CPacknGoBasicDlg::ApplyToRequest(CPackNGoRequest& request) {
  if (!GetSafeHwnd()) return false;
  UpdateData(TRUE);
  GetDlgItemText(kOutput, m_strOutputPath);
  if (m_nSaveAs) {
    // The overloads taking an error_code report failure through it instead of throwing, so an
    // unreadable path does not end the handler with an exception.
    std::error_code ec;
    std::filesystem::path out((LPCSTR)m_strOutputPath);
    if (std::filesystem::exists(out, ec)) {
      if (Message("PNG_OUTPUTFILE_EXISTS_QUESTION", "The package file exists already. Replace it?",
                  MB_YESNO | MB_ICONWARNING) != IDYES)
        return false;
    } else {
      std::filesystem::path folder = out.parent_path();
      // Folder names of one character or none pass unchecked: "pack.nyxp" has no folder and
      // "/pack.nyxp" has just the root. For "/tmp/out/pack.nyxp" the folder "/tmp/out" must exist.
      if (folder.string().size() > 1 && !std::filesystem::is_directory(folder, ec)) {
        Message("NOT_VALID_FOLDER_TRY_AGAIN", "The folder does not exist. Please choose another.", MB_OK);
        return false;
      }
    }
  }
  // Output mode 2 is file and e-mail, 1 is file alone, 0 is e-mail alone, which gets no path.
  if (m_nSaveAs && m_nEmail) {
    request.outputPath = (LPCSTR)m_strOutputPath;
    request.outputMode = 2;
  } else if (m_nSaveAs) {
    request.outputPath = (LPCSTR)m_strOutputPath;
    request.outputMode = 1;
  } else {
    request.outputMode = 0;
  }
  request.password = (LPCSTR)m_strPassword;
  request.useIsolatedControl = false;
  int i = 0;
  for (const CPNGResourceRow& row : m_resourceRows) {
    // The counter moves on for every row, ticked or not, to stay in step with the list. Leaving
    // out even one resource sets useIsolatedControl.
    if (m_resources.GetCheck(i++)) request.AddResource((LPCSTR)row.path, row.type, row.referenceName);
    else request.useIsolatedControl = true;
  }
  for (const CPNGMarkupRow& row : m_markupRows)
    if (row.include) request.AddMarkup((LPCSTR)row.file, (LPCSTR)row.password);
  return true;
}

// ---- advanced page --------------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CPacknGoAdvDlg, CPropertyPage)
  ON_BN_CLICKED(kExpiry, &CPacknGoAdvDlg::OnExpiry)
  ON_BN_CLICKED(kOptions, &CPacknGoAdvDlg::OnTiffOptions)
  ON_BN_CLICKED(kNoRendition, &CPacknGoAdvDlg::OnRendition)
  ON_BN_CLICKED(kPdf, &CPacknGoAdvDlg::OnRendition)
  ON_BN_CLICKED(kTiff, &CPacknGoAdvDlg::OnRendition)
END_MESSAGE_MAP()

CPacknGoAdvDlg::CPacknGoAdvDlg(CPacknGoCreatePSDlg* sheet, CPackNGoManager* manager)
    : CPropertyPage((RegisterTemplates(), IDD)), m_pSheet(sheet), m_pManager(manager) {}

CPacknGoAdvDlg::~CPacknGoAdvDlg() { delete m_pTiffDialog; }

void CPacknGoAdvDlg::SetExpiryTime(time_t t) {
  if (m_picker.GetSafeHwnd()) m_picker.SetTime(t);
}

// Gives 0 when there is no picker or it holds no valid time. ApplyToRequest then refuses it, as 0
// lies before today.
time_t CPacknGoAdvDlg::GetExpiryTime() {
  time_t t = 0;
  if (!m_picker.GetSafeHwnd() || m_picker.GetTime(t) != GDT_VALID) return 0;
  return t;
}

BOOL CPacknGoAdvDlg::OnInitDialog() {
  CPropertyPage::OnInitDialog();
  CDialogTranslate::TranslateDlg(this, IDD);
  CheckRadioButton(kNative, kMetafile, kNative);
  CheckRadioButton(kNoRendition, kTiff, kNoRendition);
  // With metafiles excluded, both radios are locked on the native choice set above and the stored
  // default is not looked at.
  if (m_pManager && m_pManager->IsMetafileExcluded()) {
    GetDlgItem(kNative)->EnableWindow(FALSE);
    GetDlgItem(kMetafile)->EnableWindow(FALSE);
  } else if (ProfileInt("DefaultIncludeStreamingFile", 0)) {
    CheckRadioButton(kNative, kMetafile, kMetafile);
  }
  CString rendition = CProfileUtils::GetProfileStringA(kSection, "DefaultRendition", "");
  if (rendition.CompareNoCase("TIFF") == 0) CheckRadioButton(kNoRendition, kTiff, kTiff);
  else if (rendition.CompareNoCase("PDF") == 0) CheckRadioButton(kNoRendition, kTiff, kPdf);
  // Called after the radios are set, because it enables the options button according to the TIFF
  // radio.
  OnRendition();
  // -1 stands for no expiry and 0 for today, so zero still ticks the box.
  int days = ProfileInt("DefaultExpireAfter", -1);
  m_nExpirySet = days >= 0;
  CheckDlgButton(kExpiry, m_nExpirySet);
  // The picker offers a date and time from now to the end of 2100.
  m_picker.SubclassDlgItem(kPicker, this);
  m_picker.SetFormat("yyyy-MM-dd HH:mm");
  const time_t now = std::time(nullptr), last = LastExpiry();
  // Without a stored period the picker is set a week ahead (604800 seconds). A stored 30 gives now
  // plus 30 * 86400 seconds. The picker has to be subclassed first, as SetExpiryTime does nothing
  // without its window.
  SetExpiryTime(days < 0 ? now + 604800 : now + time_t(days) * 86400);
  m_picker.SetRange(&now, &last);
  OnExpiry();
  if (m_pManager && m_pManager->GetViewControl()) {
    delete m_pTiffDialog;
    // Kept as a member, so that the options survive between openings and can be read without
    // opening the dialog. It needs the view's window for the converter, so without a view control
    // there is no dialog and the button does nothing.
    m_pTiffDialog = new CTiffOptionsDlg(m_pManager->GetViewControl()->GetHwnd(), this);
    m_pTiffDialog->LoadDefaults();
  }
  return TRUE;
}

void CPacknGoAdvDlg::OnExpiry() {
  m_nExpirySet = IsDlgButtonChecked(kExpiry) ? 1 : 0;
  GetDlgItem(kPicker)->EnableWindow(m_nExpirySet);
}

void CPacknGoAdvDlg::OnRendition() { GetDlgItem(kOptions)->EnableWindow(IsDlgButtonChecked(kTiff) != 0); }

void CPacknGoAdvDlg::OnTiffOptions() {
  if (m_pTiffDialog) m_pTiffDialog->DoModal();
}

// Copies the page into the request and stores each choice as the next default. A page that was
// never created has nothing to add and returns true, unlike the basic page.
bool CPacknGoAdvDlg::ApplyToRequest(CPackNGoRequest& request) {
  if (!GetSafeHwnd()) return true;
  OnExpiry();
  // The expiry is checked first: a refused one changes nothing.
  time_t expiry = 0;
  time_t today = StartOfToday();
  if (m_nExpirySet) {
    expiry = GetExpiryTime();
    // Compared with midnight, not with the current time, so a moment earlier today still passes.
    if (expiry < today) {
      Message("MSG_PNG_EXPIRY_IN_PAST", "The expiry date lies in the past. Please choose a later one.",
              MB_OK | MB_ICONWARNING);
      return false;
    }
  }
  if (IsDlgButtonChecked(kMetafile)) {
    request.metafileMode = 1;
    WriteInt("DefaultIncludeStreamingFile", 1);
  } else {
    WriteInt("DefaultIncludeStreamingFile", 0);
  }
  if (IsDlgButtonChecked(kPdf)) {
    request.renditionType = 1;
    WriteString("DefaultRendition", "PDF");
  } else if (IsDlgButtonChecked(kTiff)) {
    request.renditionType = 2;
    if (m_pTiffDialog) m_pTiffDialog->GetOptions(m_tiffOptions);
    request.tiffOptions = m_tiffOptions;
    WriteString("DefaultRendition", "TIFF");
  } else {
    request.renditionType = 0;
    WriteString("DefaultRendition", "");
  }
  if (!m_nExpirySet) {
    WriteInt("DefaultExpireAfter", -1);
    request.hasExpiry = false;
  } else {
    request.expiryTime = expiry;
    request.hasExpiry = true;
    // Stored as whole days from today's midnight, so the default moves along with the calendar. An
    // expiry at 15:00 a week ahead gives (604800 + 54000) / 86400 = 7.
    WriteInt("DefaultExpireAfter", int((expiry - today) / 86400));
  }
  return true;
}

// ---- sheet ----------------------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CPacknGoCreatePSDlg, CTranslatablePropSheet)
  ON_COMMAND(IDOK, &CPacknGoCreatePSDlg::OnOK)
END_MESSAGE_MAP()

CPacknGoCreatePSDlg::CPacknGoCreatePSDlg(LPCSTR title, CWnd* parent, CPackNGoManager* manager, UINT firstPage)
    : CTranslatablePropSheet(title, parent, firstPage), m_pRequest(new CPackNGoRequest) {
  // Removes the Apply button; it has to be set before the sheet window is created.
  m_psh.dwFlags |= PSH_NOAPPLYNOW;
  m_pBasic = new CPacknGoBasicDlg(this, manager);
  m_pAdvanced = new CPacknGoAdvDlg(this, manager);
  AddPage(m_pBasic);
  AddPage(m_pAdvanced);
}

// The sheet made the pages and the request, so it deletes them; a caller must not keep the request
// beyond the sheet's life.
CPacknGoCreatePSDlg::~CPacknGoCreatePSDlg() {
  delete m_pBasic;
  delete m_pAdvanced;
  delete m_pRequest;
}

BOOL CPacknGoCreatePSDlg::OnInitDialog() {
  BOOL result = CTranslatablePropSheet::OnInitDialog();
  // Both pages exist from the start: the advanced one is shown once.
  SetActivePage(1);
  // Ends on the basic page, whichever first page the constructor was given.
  SetActivePage(0);
  UpdateOkButton();
  return result;
}

// OK needs either e-mail, or "save as" with some text in the path. It relies on m_nSaveAs and
// m_nEmail being current, so the page's handlers update those before calling. It returns early
// while the sheet or page has no window.
void CPacknGoCreatePSDlg::UpdateOkButton() {
  if (!GetSafeHwnd()) return;
  CWnd* ok = GetDlgItem(IDOK);
  if (!ok || !m_pBasic->GetSafeHwnd()) return;
  CString output;
  m_pBasic->GetDlgItemText(kOutput, output);
  ok->EnableWindow((m_pBasic->m_nSaveAs && !output.IsEmpty()) || m_pBasic->m_nEmail);
}

void CPacknGoCreatePSDlg::OnOK() { ApplyPages(); }

// The pages fill a local request, moved into m_pRequest once both agree, so a refusal leaves the
// stored one untouched. The basic page goes first: if it refuses, the advanced page has not yet
// written any defaults to the profile.
void CPacknGoCreatePSDlg::ApplyPages() {
  CPackNGoRequest request;
  if (!m_pBasic->ApplyToRequest(request) || !m_pAdvanced->ApplyToRequest(request)) return;
  *m_pRequest = std::move(request);
  EndDialog(IDOK);
}
