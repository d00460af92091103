// The header/footer and watermark pages of the print sheet.
#include <PrintPageUtils.h>
#include <PrintTemplates.h>
#include <IPanApp.h>
#include <PrintTextPages.h>
#include <profileutils.h>
#include <uilang.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {
constexpr char kHdrSection[] = "NyxPrintHeadersFooters";
constexpr char kWmSection[] = "NyxPrintWaterMark";
// These ids must match templates 6500 and 6504. Both hold a combo box 6164, so IDC_CODES serves
// either page.
constexpr int IDC_CODES = 6164, IDC_HDR_FONT = 6162, IDC_WM_TEXT = 6169, IDC_WM_FONT = 6168;
// kTextIds, kTextKeys and m_texts share one index: 0 to 2 are the left, centre and right header, 3
// to 5 the footer. Reordering one array alone would store texts under the wrong key.
constexpr int kTextIds[6] = {6118, 6116, 6120, 6117, 6115, 6119};
constexpr const char* kTextKeys[6] = {"LeftHeader", "CenterHeader", "RightHeader",
                                      "LeftFooter", "CenterFooter", "RightFooter"};
// Equals the "192,192,192" that the watermark page uses as its profile default.
constexpr COLORREF kWatermarkGrey = 0xC0C0C0;

// Returns a reference so that the setter can assign through it. The pointer stays null until a
// provider is set.
NyxDmsFieldNamesProc& DmsProvider() {
  static NyxDmsFieldNamesProc proc = nullptr;
  return proc;
}

// The default font: height -10, Arial.
void DefaultFont(LOGFONTA& lf) {
  std::memset(&lf, 0, sizeof lf);
  lf.lfHeight = -10;
  std::strcpy(lf.lfFaceName, "Arial");
}

void SetFace(LOGFONTA& lf, const CString& face) {
  // Clearing first and copying at most one byte less than the array keeps the name terminated; a
  // longer name is cut.
  std::memset(lf.lfFaceName, 0, sizeof lf.lfFaceName);
  std::strncpy(lf.lfFaceName, face, sizeof lf.lfFaceName - 1);
}

// A LOGFONT from the choices of a confirmed font dialog.
void FontFromDialog(const CFontDialog& dlg, LOGFONTA& lf) {
  // GetSize counts tenths of a point, so 120 becomes -12. The division drops fractions: 105 gives
  // -10. Fields not set here, such as the character set, keep their values.
  lf.lfHeight = -(dlg.GetSize() / 10);
  lf.lfWeight = dlg.GetWeight();
  lf.lfItalic = dlg.IsItalic() ? 1 : 0;
  lf.lfUnderline = dlg.IsUnderline() ? 1 : 0;
  lf.lfStrikeOut = dlg.IsStrikeOut() ? 1 : 0;
  if (!dlg.GetFaceName().IsEmpty()) SetFace(lf, dlg.GetFaceName());
}

void PrepareFontDialog(CFontDialog& dlg, LOGFONTA& lf, HDC printer) {
  // The dialog keeps a pointer to lf, so lf must outlive it; the callers pass their m_font member.
  dlg.m_lplfInitial = &lf;
  dlg.m_dwFlags |= CF_SCREENFONTS | CF_PRINTERFONTS | CF_INITTOLOGFONTSTRUCT;
  dlg.m_strFaceName = lf.lfFaceName;
  // Reverses FontFromDialog: height -10 becomes 100 tenths of a point.
  dlg.m_nPointSize = (lf.lfHeight < 0 ? -lf.lfHeight : lf.lfHeight) * 10;
  // The default profile font has weight 0, meaning unspecified, which is shown as normal weight
  // 400.
  dlg.m_nWeight = lf.lfWeight ? lf.lfWeight : 400;
  dlg.m_bItalic = lf.lfItalic != 0;
  if (auto* own = dynamic_cast<CNyxFontDialog*>(&dlg)) own->m_hPrinterDC = printer;
}

CString Tr(LPCSTR key, LPCSTR english) { return CTranslationUtils::sTranslate(key, english); }
}  // namespace

// Writes the 13 numeric fields in the order ParseProfileLogFont reads them. The face is not among
// them; the pages store it under "Facename".
CString NyxFormatProfileLogFont(const LOGFONTA& lf) {
  CString s;
  s.Format("%d,%d,%d,%d,%d,%d,%d,%d,%d,%d,%d,%d,%d", (int)lf.lfHeight, (int)lf.lfWidth, (int)lf.lfEscapement,
           (int)lf.lfOrientation, (int)lf.lfWeight, (unsigned)(BYTE)lf.lfItalic, (unsigned)(BYTE)lf.lfUnderline,
           (unsigned)(BYTE)lf.lfStrikeOut, (unsigned)(BYTE)lf.lfCharSet, (unsigned)(BYTE)lf.lfOutPrecision,
           (unsigned)(BYTE)lf.lfClipPrecision, (unsigned)(BYTE)lf.lfQuality, (unsigned)(BYTE)lf.lfPitchAndFamily);
  return s;
}

// Accepts the text only if 13 numbers are found with commas between them. Otherwise, as with null
// or "-10,0,400", lf becomes the default font and the result is false.
bool ParseProfileLogFont(LPCSTR text, LOGFONTA& lf) {
  long v[13];
  const char* p = text ? text : "";
  for (int i = 0; i < 13; ++i) {
    char* end = nullptr;
    v[i] = std::strtol(p, &end, 10);
    if (end == p || (i < 12 && *end != ',')) {
      DefaultFont(lf);
      return false;
    }
    // Steps over the comma but stays on the terminator, so p never passes the end of the text.
    p = *end ? end + 1 : end;
  }
  // lf is filled only after all the numbers have parsed. This also wipes the face, so callers must
  // set their own face after this call, not before.
  std::memset(&lf, 0, sizeof lf);
  lf.lfHeight = v[0];
  lf.lfWidth = v[1];
  lf.lfEscapement = v[2];
  lf.lfOrientation = v[3];
  lf.lfWeight = v[4];
  BYTE* bytes[8] = {&lf.lfItalic,        &lf.lfUnderline,     &lf.lfStrikeOut, &lf.lfCharSet,
                    &lf.lfOutPrecision,  &lf.lfClipPrecision, &lf.lfQuality,   &lf.lfPitchAndFamily};
  for (int i = 0; i < 8; ++i) *bytes[i] = (BYTE)(v[5 + i] & 0xFF);
  std::strcpy(lf.lfFaceName, "Arial");
  return true;
}

// "192,192,192" gives 0xC0C0C0; null or incomplete text gives 0, black. A part above 255 keeps its
// low byte, so 300 becomes 44.
COLORREF ParseProfileColor(LPCSTR text) {
  long v[3];
  const char* p = text ? text : "";
  for (int i = 0; i < 3; ++i) {
    char* end = nullptr;
    v[i] = std::strtol(p, &end, 10);
    if (end == p || (i < 2 && *end != ',')) return 0;
    p = *end ? end + 1 : end;
  }
  return RGB(v[0] & 0xFF, v[1] & 0xFF, v[2] & 0xFF);
}

CString NyxFormatProfileColor(COLORREF c) {
  CString s;
  s.Format("%d,%d,%d", (int)GetRValue(c), (int)GetGValue(c), (int)GetBValue(c));
  return s;
}

LANGID NyxSystemLanguageId() {
  const char* locale = std::getenv("LC_ALL");
  // An empty LC_ALL counts as unset, so LANG decides.
  if (!locale || !*locale) locale = std::getenv("LANG");
  if (!locale) return 0x0409;
  static const struct {
    const char* prefix;
    LANGID id;
  } kLanguages[] = {{"ja", 0x0411}, {"fr", 0x040C}, {"de", 0x0407}, {"it", 0x0410}, {"es", 0x0C0A},
                    {"zh_TW", 0x0404}, {"zh", 0x0804}, {"ko", 0x0412}, {"en_GB", 0x0809}};
  // The first matching prefix wins, so zh_TW must stand before zh, or "zh_TW.UTF-8" would yield
  // 0x0804. "ja_JP.UTF-8" yields 0x0411, the 1041 that the watermark page tests for.
  for (const auto& language : kLanguages)
    if (std::strncmp(locale, language.prefix, std::strlen(language.prefix)) == 0) return language.id;
  return 0x0409;
}

CString NyxDefaultProfileLogFont() {
  if (!::GetSystemMetrics(SM_DBCSENABLED)) return "-10,0,0,0,0,0,0,0,0,0,0,0,0";
  LOGFONTA system{};
  ::GetObjectA(::GetStockObject(SYSTEM_FONT), sizeof system, &system);
  // The ninth number is the character set: 128 if the system font uses it, else 1, which leaves
  // the choice to the system.
  return system.lfCharSet == 128 ? "-10,0,0,0,0,0,0,0,128,0,0,0,0" : "-10,0,0,0,0,0,0,0,1,0,0,0,0";
}

void NyxSetDmsFieldNamesProvider(NyxDmsFieldNamesProc proc) { DmsProvider() = proc; }

// Every fixed entry must start with its two-character code, in translations too, because
// OnInsertCode cuts off the first two characters. The templates don't sort the list, so the
// heading stays at index 0.
void NyxFillFieldCodeList(CComboBox* list, IPanConvertView* view) {
  // Each item begins with the code the printed text expands.
  static const char* const kCodes[][2] = {
      {"FULLPATH", "%f Full path"},      {"DOCDRIVE", "%v Drive"},
      {"DOCDIRECTORY", "%d Folder"},     {"DOCBASENAME", "%b File name"},
      {"DOCFILEEXT", "%e Extension"},    {"TOTALDOCPAGES", "%n Number of pages"},
      {"CURPAGENUM", "%p Page number"},  {"TOTALTITLEDPAGES", "%N Number of sheets of the page"},
      {"DATEYEAR", "%Y Year"},           {"DATEMONTH", "%M Month"},
      {"DATEDAY", "%D Day"},             {"DATEDAYOFWEEK", "%W Day of the week"},
      {"TIMEHOUR", "%H Hour"},           {"TIMEMINUTE", "%U Minute"},
      {"TIMESECONDS", "%S Seconds"},     {"NATIVEPRINTSETTING", "%F The document's own header or footer"}};
  list->ResetContent();
  list->AddString(Tr("INSERTCODE", "Insert code"));
  for (auto& c : kCodes) list->AddString(Tr(c[0], c[1]));
  list->SetCurSel(0);
  // Without a provider or a view the list ends with the fixed codes.
  if (!DmsProvider() || !view) return;
  CString names = DmsProvider()(view);
  int start = 0;
  // A semicolon closes each name: "A;B;" adds %X<A> and %X<B>.
  for (int semi = names.Find(';'); semi >= 0; start = semi + 1, semi = names.Find(';', start))
    list->AddString("%X<" + names.Mid(start, semi - start) + ">");
}

// Header and footer page -------------------------------------------------------------------

CNyxHdrFtrDlg::CNyxHdrFtrDlg(CWnd*, IPanConvertView* view) : CPropertyPage(IDD), m_pView(view) {
  // Registers the templates here because the page window is built from one of them later.
  NyxRegisterPrintTemplates();
  DefaultFont(m_font);
}

CNyxHdrFtrDlg::~CNyxHdrFtrDlg() = default;

void CNyxHdrFtrDlg::LoadSettings() {
  m_bLoaded = true;
  // The order matters: parsing resets the face to Arial, and the next line puts the stored one in.
  ParseProfileLogFont(CProfileUtils::GetProfileStringA(kHdrSection, "LogFont", NyxDefaultProfileLogFont()), m_font);
  SetFace(m_font, CProfileUtils::GetProfileStringA(kHdrSection, "Facename", "Arial"));
  // The text colour lives in the font dialog object, so that object is created here even if it is
  // never shown.
  if (!m_pFontDlg) m_pFontDlg = std::make_unique<CNyxFontDialog>(this);
  m_pFontDlg->m_color = ParseProfileColor(CProfileUtils::GetProfileStringA(kHdrSection, "TextColor", "0,0,0"));
  for (int i = 0; i < 6; ++i) {
    // With nothing stored, the centre header is the full path and the right footer the translated
    // "%p of %n"; the other four are empty.
    CString def = i == 1 ? CString("%f") : i == 5 ? Tr("IDS_PAGE_P_OF_N", "%p of %n") : CString();
    m_texts[i] = CProfileUtils::GetProfileStringA(kHdrSection, kTextKeys[i], def);
  }
}

void CNyxHdrFtrDlg::SaveSettings() {
  // A page that never loaded holds only constructor values, which would overwrite the stored
  // settings.
  if (!m_bLoaded) return;
  CProfileUtils::WriteProfileStringA(kHdrSection, "LogFont", NyxFormatProfileLogFont(m_font));
  CProfileUtils::WriteProfileStringA(kHdrSection, "Facename", m_font.lfFaceName);
  CProfileUtils::WriteProfileStringA(kHdrSection, "TextColor", NyxFormatProfileColor(GetTextColor()));
  for (int i = 0; i < 6; ++i) CProfileUtils::WriteProfileStringA(kHdrSection, kTextKeys[i], m_texts[i]);
}

COLORREF CNyxHdrFtrDlg::GetTextColor() {
  if (!m_bLoaded) LoadSettings();
  return m_pFontDlg ? m_pFontDlg->m_color : 0;
}

// Loads on first use, so a caller gets the stored settings even if the page was never opened.
void CNyxHdrFtrDlg::GetSettings(LOGFONTA& lf, COLORREF& color, CString& lh, CString& ch, CString& rh, CString& lf2,
                                CString& cf, CString& rf) {
  if (!m_bLoaded) LoadSettings();
  lf = m_font;
  color = GetTextColor();
  lh = m_texts[0], ch = m_texts[1], rh = m_texts[2], lf2 = m_texts[3], cf = m_texts[4], rf = m_texts[5];
}

void CNyxHdrFtrDlg::DoDataExchange(CDataExchange* pDX) {
  CPropertyPage::DoDataExchange(pDX);
  for (int i = 0; i < 6; ++i) DDX_Text(pDX, kTextIds[i], m_texts[i]);
}

BOOL CNyxHdrFtrDlg::OnInitDialog() {
  CPropertyPage::OnInitDialog();
  CDialogTranslate::TranslateDlg(this, IDD, 2);
  LoadSettings();
  NyxFillFieldCodeList(static_cast<CComboBox*>(GetDlgItem(IDC_CODES)), m_pView);
  // The base OnInitDialog ran before LoadSettings, so the loaded texts need this second transfer
  // to reach the fields.
  UpdateData(FALSE);
  IPanApp* app = GetPanApp();
  if (NyxAnyFeatureDisabled({"PrintHeadersFooters", "PrintSettings"}) || (app && app->IsPrintSetupLocked()))
    DisableAllControls(this);
  return TRUE;
}

BOOL CNyxHdrFtrDlg::OnKillActive() {
  // Returning FALSE keeps the page active when the transfer fails. On success the members hold
  // what was typed, which SaveSettings relies on.
  if (!UpdateData(TRUE)) return FALSE;
  return CPropertyPage::OnKillActive();
}

void CNyxHdrFtrDlg::OnInsertCode() {
  auto* list = static_cast<CComboBox*>(GetDlgItem(IDC_CODES));
  int at = list->GetCurSel();
  if (at <= 0) return;
  // Fetches typed text first, or the UpdateData(FALSE) below would overwrite it with the old
  // members.
  UpdateData(TRUE);
  CString item;
  list->GetLBText(at, item);
  // The code goes to the end of the field that last had the focus. "%f Full path" yields "%f",
  // while a "%X<...>" entry is taken whole.
  m_texts[m_nFocused] += item.Left(2) == "%X" ? item : item.Left(2);
  UpdateData(FALSE);
}

void CNyxHdrFtrDlg::OnFont() {
  if (!m_pFontDlg) m_pFontDlg = std::make_unique<CNyxFontDialog>(this);
  PrepareFontDialog(*m_pFontDlg, m_font, m_hPrinterDC);
  if (m_pFontDlg->DoModal() == IDOK) FontFromDialog(*m_pFontDlg, m_font);
}

BOOL CNyxHdrFtrDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
  int id = LOWORD(wParam), code = HIWORD(wParam);
  for (int i = 0; i < 6; ++i)
    if (id == kTextIds[i] && code == EN_SETFOCUS) m_nFocused = i;
  if (id == IDC_CODES && code == CBN_SELCHANGE) return OnInsertCode(), TRUE;
  if (id == IDC_CODES && code == CBN_CLOSEUP) {
    // Going back to the heading lets the same code be picked twice in a row, since CBN_SELCHANGE
    // needs a change.
    static_cast<CComboBox*>(GetDlgItem(IDC_CODES))->SetCurSel(0);
    return TRUE;
  }
  if (id == IDC_HDR_FONT && code == BN_CLICKED) return OnFont(), TRUE;
  return CPropertyPage::OnCommand(wParam, lParam);
}

// Watermark page ---------------------------------------------------------------------------

CNyxWatermarkDlg::CNyxWatermarkDlg(CWnd*, IPanConvertView* view) : CPropertyPage(IDD), m_pView(view) {
  NyxRegisterPrintTemplates();
}

CNyxWatermarkDlg::~CNyxWatermarkDlg() = default;

void CNyxWatermarkDlg::LoadSettings() {
  m_bLoaded = true;
  ParseProfileLogFont(CProfileUtils::GetProfileStringA(kWmSection, "LogFont", NyxDefaultProfileLogFont()), m_font);
  // A Japanese system writes the watermark in its own interface face.
  LPCSTR face = NyxSystemLanguageId() == 1041 ? "MS UI Gothic" : "Arial";
  SetFace(m_font, CProfileUtils::GetProfileStringA(kWmSection, "Facename", face));
  if (!m_pFontDlg) {
    m_pFontDlg = std::make_unique<CNyxFontDialog>(this);
    m_pFontDlg->m_color = kWatermarkGrey;
  }
  CString color = CProfileUtils::GetProfileStringA(kWmSection, "TextColor", "192,192,192");
  m_pFontDlg->m_color = ParseProfileColor(color);
  CString text = CProfileUtils::GetProfileStringA(kWmSection, "Text", "");
  // Line breaks are stored as a backslash and an n, which keeps the value on one profile line; the
  // edit control needs "\r\n".
  text.Replace("\\n", "\r\n");
  m_strText = text;
  m_nLayout = CProfileUtils::GetProfileIntA(kWmSection, "Layout", 0);
  // The group has three radio buttons, so a stored value outside 0 to 2 falls back to the first.
  if (m_nLayout < 0 || m_nLayout > 2) m_nLayout = 0;
  // The page owns this font because SetFont doesn't take ownership; it must live while the text
  // field uses it.
  m_pPageFont = std::make_unique<CFont>();
  m_pPageFont->CreateFontIndirect(&m_font);
}

void CNyxWatermarkDlg::SaveSettings() {
  if (!m_bLoaded) return;
  CProfileUtils::WriteProfileStringA(kWmSection, "LogFont", NyxFormatProfileLogFont(m_font));
  CProfileUtils::WriteProfileStringA(kWmSection, "Facename", m_font.lfFaceName);
  CProfileUtils::WriteProfileStringA(kWmSection, "TextColor",
                                     NyxFormatProfileColor(m_pFontDlg ? m_pFontDlg->m_color : kWatermarkGrey));
  // Works on a copy, so m_strText keeps its real line breaks for the field and for GetSettings.
  CString text = m_strText;
  text.Replace("\r\n", "\\n");
  CProfileUtils::WriteProfileStringA(kWmSection, "Text", text);
  CProfileUtils::WriteProfileInt(kWmSection, "Layout", m_nLayout);
}

void CNyxWatermarkDlg::GetSettings(LOGFONTA& lf, COLORREF& color, CString& text) {
  if (!m_bLoaded) LoadSettings();
  lf = m_font;
  color = m_pFontDlg ? m_pFontDlg->m_color : kWatermarkGrey;
  text = m_strText;
}

void CNyxWatermarkDlg::DoDataExchange(CDataExchange* pDX) {
  CPropertyPage::DoDataExchange(pDX);
  DDX_Text(pDX, IDC_WM_TEXT, m_strText);
  // 6192 is the first button of its group; m_nLayout is the position of the checked one.
  DDX_Radio(pDX, 6192, m_nLayout);
}

BOOL CNyxWatermarkDlg::OnInitDialog() {
  CPropertyPage::OnInitDialog();
  CDialogTranslate::TranslateDlg(this, IDD, 2);
  LoadSettings();
  NyxFillFieldCodeList(static_cast<CComboBox*>(GetDlgItem(IDC_CODES)), m_pView);
  // Needs the font that LoadSettings has just created.
  if (CWnd* text = GetDlgItem(IDC_WM_TEXT)) text->SetFont(m_pPageFont.get());
  UpdateData(FALSE);
  if (NyxAnyFeatureDisabled({"PrintWatermarks", "PrintSettings"})) DisableAllControls(this);
  return TRUE;
}

BOOL CNyxWatermarkDlg::OnKillActive() {
  if (!UpdateData(TRUE)) return FALSE;
  return CPropertyPage::OnKillActive();
}

void CNyxWatermarkDlg::OnInsertCode() {
  auto* list = static_cast<CComboBox*>(GetDlgItem(IDC_CODES));
  int at = list->GetCurSel();
  if (at <= 0) return;
  UpdateData(TRUE);
  CString item;
  list->GetLBText(at, item);
  CString code = item.Left(2) == "%X" ? item : item.Left(2);
  // The code replaces the text field's selection at its caret directly,
  // so the clipboard keeps what the user put there.
  auto* text = static_cast<CEdit*>(GetDlgItem(IDC_WM_TEXT));
  text->ReplaceSel(code, TRUE);
  // Reads the result back, or UpdateData(FALSE) would replace it with the text from before the
  // insertion.
  text->GetWindowText(m_strText);
  // SetCurSel from code sends no CBN_SELCHANGE, so this doesn't start another insertion.
  list->SetCurSel(0);
  text->SetFocus();
  UpdateData(FALSE);
}

void CNyxWatermarkDlg::OnFont() {
  if (!m_pFontDlg) {
    m_pFontDlg = std::make_unique<CNyxFontDialog>(this);
    m_pFontDlg->m_color = kWatermarkGrey;
  }
  PrepareFontDialog(*m_pFontDlg, m_font, nullptr);
  // Cancel leaves both m_font and the text field's font as they were.
  if (m_pFontDlg->DoModal() != IDOK) return;
  FontFromDialog(*m_pFontDlg, m_font);
  m_pPageFont = std::make_unique<CFont>();
  m_pPageFont->CreateFontIndirect(&m_font);
  if (CWnd* text = GetDlgItem(IDC_WM_TEXT)) text->SetFont(m_pPageFont.get(), TRUE);
}

BOOL CNyxWatermarkDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
  int id = LOWORD(wParam), code = HIWORD(wParam);
  if (id == IDC_CODES && code == CBN_SELCHANGE) return OnInsertCode(), TRUE;
  if (id == IDC_CODES && code == CBN_CLOSEUP) {
    static_cast<CComboBox*>(GetDlgItem(IDC_CODES))->SetCurSel(0);
    return TRUE;
  }
  if (id == IDC_WM_FONT && code == BN_CLICKED) return OnFont(), TRUE;
  return CPropertyPage::OnCommand(wParam, lParam);
}
