// The measurement, base font and metafile option pages.
#include "options/CfgMiscPages.h"
#include "options/CfgProfileValues.h"

#include <afxrescode.h>
#include <bcgp.h>

#include <cmath>
#include <cstdlib>
#include <set>
#include <string>

#include <profileutils.h>
#include <uilang.h>
#include <unitutils.h>

// Folder chooser flags: file-system folders, a status line, an edit box
// and validation of typed names.
#ifndef BIF_RETURNONLYFSDIRS
#define BIF_RETURNONLYFSDIRS 0x0001
// These flags hang on the single test for BIF_RETURNONLYFSDIRS: a header that defines that one is
// expected to define the others too.
#define BIF_STATUSTEXT 0x0004
#define BIF_EDITBOX 0x0010
#define BIF_VALIDATE 0x0020
#endif

namespace {

// a * b / c rounded, as the system's MulDiv; -1 when c is 0.
int MulDiv(int a, int b, int c) {
  if (c == 0) return -1;
  // The product is formed in double, so it cannot overflow an int before the division. For 12
  // points at 96 dots per inch, 12 * 96 / 72 gives 16.
  return (int)std::lround((double)a * b / c);
}

constexpr UINT IDD_CFG_MEASURE = 6536, IDD_CFG_FONT = 6528, IDD_CFG_METAFILE = 6540;
constexpr int IDC_DIGITS = 6249, IDC_FILEUNITS = 6251, IDC_UNITS = 6551;
constexpr int IDF_FACE = 6341, IDF_STYLE = 6342, IDF_SIZE = 6343, IDF_STRIKE = 6333, IDF_UNDERLINE = 6334,
              IDF_SAMPLE = 6340;
// Ids 6542 to 6545 must stay consecutive, because ApplyEnabling walks them as a range: the folder
// label, the browse button, the folder box and the write check box.
constexpr int IDC_MF_ENABLE = 6541, IDC_MF_FOLDER = 6544, IDC_MF_BROWSE = 6543, IDC_MF_WRITE = 6545,
              IDC_MF_CONTROL = 6546, IDC_MF_SIZE = 6547, IDC_MF_SIZE_NOTE = 6548, IDC_MF_NOTE = 6549;

void RegisterTemplates() {
  // The constructors of all three pages call this; the flag lets only the first call register the
  // templates.
  static bool done = false;
  if (done) return;
  done = true;
  const DWORD list = CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP;
  const DWORD check = BS_AUTOCHECKBOX | WS_TABSTOP;
  CDialogTemplateDesc m;
  m.caption = "D_CAPTION_MEASUREMENT";
  m.dwStyle = WS_CHILD;
  m.cx = 340;
  m.cy = 140;
  m.items = {
      {"Static", "D_3DOPTIONS_CFG2_STATIC00", 6320, 0, 10, 14, 180, 16},
      {"Edit", "", IDC_DIGITS, ES_NUMBER | WS_BORDER | WS_TABSTOP, 200, 10, 60, 22},
      {"Static", "D_3DOPTIONS_CFG2_STATIC01", 6322, 0, 10, 48, 180, 16},
      {"ComboBox", "", IDC_FILEUNITS, list, 200, 44, 130, 200},
      {"Static", "MEASUREMENTUNITS", 6323, 0, 10, 82, 180, 16},
      {"ComboBox", "", IDC_UNITS, list, 200, 78, 130, 200},
  };
  AfxRegisterDialogTemplate(IDD_CFG_MEASURE, m);

  // A simple combo box shows its list permanently under an edit field, so a face, style or size
  // can be typed as well as picked. That is why the font page reacts to lost focus as well as to
  // selection changes.
  const DWORD simple = CBS_SIMPLE | WS_VSCROLL | WS_TABSTOP;
  CDialogTemplateDesc f;
  f.caption = "D_CAPTION_BASEFONT";
  f.dwStyle = WS_CHILD;
  f.cx = 340;
  f.cy = 300;
  f.items = {
      {"Static", "D_STATIC_FONT", 6337, 0, 10, 8, 150, 16},
      {"ComboBox", "", IDF_FACE, simple | CBS_SORT, 10, 26, 150, 150},
      {"Static", "D_STATIC_FONTSTYLE", 6338, 0, 170, 8, 100, 16},
      {"ComboBox", "", IDF_STYLE, simple, 170, 26, 100, 150},
      {"Static", "D_STATIC_SIZE", 6339, 0, 280, 8, 50, 16},
      {"ComboBox", "", IDF_SIZE, simple, 280, 26, 50, 150},
      {"Button", "D_STATIC_EFFECT", 6335, BS_GROUPBOX, 10, 185, 120, 70},
      {"Button", "IDS_STRIKEOUT", IDF_STRIKE, check, 20, 205, 100, 20},
      {"Button", "IDS_UNDERLINE", IDF_UNDERLINE, check, 20, 228, 100, 20},
      {"Button", "D_STATIC_SAMPLE", 6336, BS_GROUPBOX, 140, 185, 190, 70},
      {"Static", "AaBbYyZz", IDF_SAMPLE, SS_CENTER, 150, 205, 170, 40},
  };
  AfxRegisterDialogTemplate(IDD_CFG_FONT, f);

  CDialogTemplateDesc t;
  t.caption = "D_CAPTION_METAFILE_CFGDLG";
  t.dwStyle = WS_CHILD;
  t.cx = 340;
  t.cy = 260;
  // The folder box is read-only, so the path changes only through Browse. The size box takes
  // digits only.
  t.items = {
      {"Button", "D_ENABLE_METAFILE", IDC_MF_ENABLE, check, 10, 10, 300, 20},
      {"Static", "D_MFCACHE_FOLDER", 6542, 0, 25, 38, 200, 16},
      {"Edit", "", IDC_MF_FOLDER, ES_READONLY | ES_AUTOHSCROLL | WS_BORDER, 25, 56, 260, 22},
      {"Button", "...", IDC_MF_BROWSE, BS_PUSHBUTTON | WS_TABSTOP, 290, 56, 30, 22},
      {"Button", "D_ENABLE_METAFILE_CREATION", IDC_MF_WRITE, check, 25, 86, 300, 20},
      {"Button", "D_MFCACHE_CONTROL_SIZE", IDC_MF_CONTROL, check, 40, 110, 200, 20},
      {"Edit", "", IDC_MF_SIZE, ES_NUMBER | WS_BORDER | WS_TABSTOP, 245, 110, 75, 22},
      {"Static", "D_MFCACHE_CONTROL_SIZE_NOTE", IDC_MF_SIZE_NOTE, 0, 40, 136, 280, 16},
      {"Edit", "", IDC_MF_NOTE, ES_MULTILINE | ES_READONLY, 10, 165, 320, 85},
  };
  AfxRegisterDialogTemplate(IDD_CFG_METAFILE, t);
}

// The range test comes first so that the cast to short cannot wrap: 65537 would otherwise turn
// into 1. Codes in range must also have a positive millimetre factor, which rules out those that
// are not lengths.
bool IsLengthUnit(int code) { return code > 0 && code <= 15 && CUnitUtils::MillimetresPerUnit((short)code) > 0; }

// Saves the item data of the selected row, not its position, so the order of the list does not
// matter. With no selection the stored unit is left alone.
void WriteSelectedUnit(CWnd* page, int id, LPCSTR key) {
  auto* combo = static_cast<CComboBox*>(page->GetDlgItem(id));
  int sel = combo ? combo->GetCurSel() : CB_ERR;
  if (sel != CB_ERR) CProfileUtils::WriteProfileInt("Options", key, (int)combo->GetItemData(sel));
}

}  // namespace

// Measurement page ----------------------------------------------------------------------

CCfgMeasureDlg::CCfgMeasureDlg(IPanConvertView*) : CPropertyPage(IDD_CFG_MEASURE) { RegisterTemplates(); }

void CCfgMeasureDlg::DoDataExchange(CDataExchange* pDX) {
  CPropertyPage::DoDataExchange(pDX);
  DDX_Text(pDX, IDC_DIGITS, m_nDigits);
  // Must directly follow the DDX_Text of the same box, since a failed check puts the focus back on
  // the control exchanged last.
  DDV_MinMaxInt(pDX, m_nDigits, 1, 18);
}

BOOL CCfgMeasureDlg::OnInitDialog() {
  CPropertyPage::OnInitDialog();
  CDialogTranslate::TranslateDlg(this, IDD_CFG_MEASURE, 2);
  // Uses the same limits, 1 to 18, as the check in DoDataExchange, so a stored value cannot make
  // the page fail its own validation.
  m_nDigits = NyxReadProfileInt("Options", "DECIMALDIGITS", 6, 1, 18);
  m_nFileUnits = CProfileUtils::GetProfileIntA("Options", "DEFAULTFILEUNITS", 1);
  m_nUnits = CProfileUtils::GetProfileIntA("Options", "DEFAULTUNITS", 1);
  // A stored code that is not a usable length unit is replaced by 1, the inch.
  if (!IsLengthUnit(m_nFileUnits)) m_nFileUnits = 1;
  if (!IsLengthUnit(m_nUnits)) m_nUnits = 1;
  // The two unit lists are not part of DoDataExchange; they are filled here and read back by
  // WriteSelectedUnit in OnOK.
  CUnitUtils::FillLengthUnitsCombo(static_cast<CComboBox*>(GetDlgItem(IDC_FILEUNITS)), (short)m_nFileUnits);
  CUnitUtils::FillLengthUnitsCombo(static_cast<CComboBox*>(GetDlgItem(IDC_UNITS)), (short)m_nUnits);
  UpdateData(FALSE);
  return TRUE;
}

void CCfgMeasureDlg::OnOK() {
  // An empty box or a number such as 0 or 19 makes the transfer fail. Nothing is written then, and
  // the base OnOK is not reached.
  if (!UpdateData(TRUE)) return;
  CProfileUtils::WriteProfileInt("Options", "DECIMALDIGITS", m_nDigits);
  WriteSelectedUnit(this, IDC_FILEUNITS, "DEFAULTFILEUNITS");
  WriteSelectedUnit(this, IDC_UNITS, "DEFAULTUNITS");
  CPropertyPage::OnOK();
}

// Base font page ------------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CCfgFontDlg, CPropertyPage)
  ON_CBN_SELCHANGE(IDF_FACE, &CCfgFontDlg::OnFontChanged)
  ON_CBN_SELCHANGE(IDF_STYLE, &CCfgFontDlg::OnFontChanged)
  ON_CBN_SELCHANGE(IDF_SIZE, &CCfgFontDlg::OnFontChanged)
  ON_CBN_KILLFOCUS(IDF_FACE, &CCfgFontDlg::OnFontChanged)
  ON_CBN_KILLFOCUS(IDF_STYLE, &CCfgFontDlg::OnFontChanged)
  ON_CBN_KILLFOCUS(IDF_SIZE, &CCfgFontDlg::OnFontChanged)
  ON_BN_CLICKED(IDF_STRIKE, &CCfgFontDlg::OnFontChanged)
  ON_BN_CLICKED(IDF_UNDERLINE, &CCfgFontDlg::OnFontChanged)
END_MESSAGE_MAP()

CCfgFontDlg::CCfgFontDlg(const LOGFONTA* font) : CPropertyPage(IDD_CFG_FONT) {
  RegisterTemplates();
  // The screen's vertical resolution links font heights in pixels to sizes in points. If no device
  // context is available, m_nLogPixelsY keeps its initial value.
  HWND desktop = ::GetDesktopWindow();
  HDC dc = ::GetDC(desktop);
  if (dc) {
    int dpi = ::GetDeviceCaps(dc, LOGPIXELSY);
    if (dpi > 0) m_nLogPixelsY = dpi;
  }
  // The starting font is the one handed in or, without one, the font currently selected in the
  // desktop's context. The profile values read below are then laid over it field by field.
  if (font) {
    m_lf = *font;
  } else if (dc) {
    // The handle is only borrowed from the device context, so it is not deleted here.
    if (HGDIOBJ current = ::GetCurrentObject(dc, OBJ_FONT)) ::GetObjectA(current, sizeof m_lf, &m_lf);
  }
  if (dc) ::ReleaseDC(desktop, dc);
  // Guarantees a terminated name before it is used as a string, as the default for the profile
  // read below.
  m_lf.lfFaceName[LF_FACESIZE - 1] = 0;

  // Values out of range or a face too long for the description keep the
  // handed-in font's field.
  CString face = CProfileUtils::GetProfileStringA("BaseFont", "Face", m_lf.lfFaceName);
  // LF_FACESIZE is 32, so names of up to 31 characters fit together with their terminator.
  if (!face.IsEmpty() && face.GetLength() < LF_FACESIZE) snprintf(m_lf.lfFaceName, LF_FACESIZE, "%s", (LPCSTR)face);
  // Despite its key, this is lfHeight in pixels and not a point size. Negative values are valid:
  // GDI reads them as character height without internal leading.
  m_lf.lfHeight = NyxReadProfileInt("BaseFont", "Size", m_lf.lfHeight, -1000, 1000);
  m_lf.lfWeight = NyxReadProfileInt("BaseFont", "Weight", m_lf.lfWeight, 0, 1000);
  m_lf.lfStrikeOut = (BYTE)NyxReadProfileInt("BaseFont", "IsStrikeOut", m_lf.lfStrikeOut ? 1 : 0, 0, 1);
  m_lf.lfUnderline = (BYTE)NyxReadProfileInt("BaseFont", "IsUnderLine", m_lf.lfUnderline ? 1 : 0, 0, 1);
  m_lf.lfItalic = (BYTE)NyxReadProfileInt("BaseFont", "IsItalic", m_lf.lfItalic ? 1 : 0, 0, 1);

  m_font.CreateFontIndirect(&m_lf);
  m_bStrikeOut = m_lf.lfStrikeOut;
  m_bUnderline = m_lf.lfUnderline;
  m_strFace = m_lf.lfFaceName;
  // The sign is dropped and the height turned into points: -16 at 96 dots per inch is shown as 12.
  m_strSize.Format("%d", MulDiv(std::abs((int)m_lf.lfHeight), 72, m_nLogPixelsY));
  // The list has only four styles, so weights from 700 up count as bold and lighter ones, such as
  // 600, do not.
  const bool bold = m_lf.lfWeight >= FW_BOLD, italic = m_lf.lfItalic != 0;
  if (bold && italic) m_strStyle = CTranslationUtils::sTranslate("IDS_BOLD_ITALIC", "Bold Italic");
  else if (bold) m_strStyle = CTranslationUtils::sTranslate("IDS_BOLD", "Bold");
  else if (italic) m_strStyle = CTranslationUtils::sTranslate("IDS_ITALIC", "Italic");
  else m_strStyle = CTranslationUtils::sTranslate("IDS_REGULAR", "Regular");
}

CCfgFontDlg::~CCfgFontDlg() = default;

void CCfgFontDlg::DoDataExchange(CDataExchange* pDX) {
  CPropertyPage::DoDataExchange(pDX);
  // For the three combo boxes this exchanges the text of the edit field, not the list selection.
  // Typed entries therefore reach the members unchanged, and MakeFont interprets them.
  DDX_Text(pDX, IDF_FACE, m_strFace);
  DDX_Text(pDX, IDF_STYLE, m_strStyle);
  DDX_Text(pDX, IDF_SIZE, m_strSize);
  DDX_Check(pDX, IDF_STRIKE, m_bStrikeOut);
  DDX_Check(pDX, IDF_UNDERLINE, m_bUnderline);
}

namespace {
// Windows calls this once for each font and character set, so one name can arrive several times;
// the set keeps it once, in order. The ANSI enumeration passes an ENUMLOGFONTEXA, which makes the
// cast valid, and returning 1 keeps the enumeration going.
int CALLBACK AddFace(const LOGFONTA* lf, const TEXTMETRICA*, DWORD, LPARAM lParam) {
  auto* faces = reinterpret_cast<std::set<std::string>*>(lParam);
  faces->insert(reinterpret_cast<const char*>(reinterpret_cast<const ENUMLOGFONTEXA*>(lf)->elfFullName));
  return 1;
}
}  // namespace

BOOL CCfgFontDlg::OnInitDialog() {
  CPropertyPage::OnInitDialog();
  CDialogTranslate::TranslateDlg(this, IDD_CFG_FONT, 2);
  std::set<std::string> faces;
  LOGFONTA all{};
  // Asks for fonts of every character set. The address of faces goes along as lParam, which works
  // because the enumeration finishes before the call returns.
  all.lfCharSet = DEFAULT_CHARSET;
  CClientDC dc(this);
  ::EnumFontFamiliesExA(dc.GetSafeHdc(), &all, AddFace, (LPARAM)&faces, 0);
  auto* face = static_cast<CComboBox*>(GetDlgItem(IDF_FACE));
  for (const std::string& name : faces)
    if (!name.empty()) face->AddString(name.c_str());
  auto* size = static_cast<CComboBox*>(GetDlgItem(IDF_SIZE));
  for (const char* s : {"8", "9", "10", "11", "12", "14", "16", "18", "20", "22", "24", "26", "28", "36", "48"})
    size->AddString(s);
  auto* style = static_cast<CComboBox*>(GetDlgItem(IDF_STYLE));
  // These use the same translation keys as the constructor, so the style text it prepared matches
  // one of the entries.
  style->AddString(CTranslationUtils::sTranslate("IDS_REGULAR", "Regular"));
  style->AddString(CTranslationUtils::sTranslate("IDS_BOLD", "Bold"));
  style->AddString(CTranslationUtils::sTranslate("IDS_ITALIC", "Italic"));
  style->AddString(CTranslationUtils::sTranslate("IDS_BOLD_ITALIC", "Bold Italic"));
  // Shows the texts prepared in the constructor, once the lists are in place.
  UpdateData(FALSE);
  return TRUE;
}

// Handles every control of the page. When a list selection changes, the edit field may still hold
// the old text, so the selected entry is copied there before UpdateData reads it. Otherwise the
// font would be built from the previous choice.
void CCfgFontDlg::OnFontChanged() {
  CWnd* focus = GetFocus();
  for (int id : {IDF_FACE, IDF_STYLE, IDF_SIZE}) {
    auto* list = static_cast<CComboBox*>(GetDlgItem(id));
    // Only the combo box being used is synchronised, so text typed into the others stays. The
    // focus normally sits in the edit or list window inside the combo box, hence the IsChild test.
    if (!list || !focus || (focus != list && !list->IsChild(focus))) continue;
    int sel = list->GetCurSel();
    if (sel != CB_ERR) {
      CString text;
      list->GetLBText(sel, text);
      list->SetWindowText(text);
    }
  }
  UpdateData(TRUE);
  MakeFont();
}

// Builds the new font from the page's members, so they must have been refreshed by
// UpdateData(TRUE) first. It starts from the current font's description, which preserves the
// fields the page does not show, such as the character set.
void CCfgFontDlg::MakeFont() {
  LOGFONTA lf = m_lf;
  if (m_font.GetSafeHandle()) m_font.GetLogFont(&lf);
  if (m_strSize.GetLength() > 32) m_strSize = m_strSize.Left(32);
  lf.lfStrikeOut = m_bStrikeOut ? 1 : 0;
  lf.lfUnderline = m_bUnderline ? 1 : 0;
  // snprintf cuts a typed name that is too long to 31 characters and always terminates it.
  snprintf(lf.lfFaceName, LF_FACESIZE, "%s", (LPCSTR)m_strFace);
  // Points back to pixels: 12 at 96 dots per inch gives 16. Text that is not a number gives 0, for
  // which GDI picks a default height.
  lf.lfHeight = MulDiv(atoi(m_strSize), m_nLogPixelsY, 72);
  lf.lfWeight = m_strStyle.Find("Bold") >= 0 ? FW_BOLD : FW_NORMAL;
  lf.lfItalic = m_strStyle.Find("Italic") >= 0 ? 1 : 0;
  // The CFont must be empty before it can take a new handle. This destroys the font the sample may
  // still be using, so the sample is given the new one right afterwards.
  m_font.DeleteObject();
  m_font.CreateFontIndirect(&lf);
  m_lf = lf;
  if (CWnd* sample = GetDlgItem(IDF_SAMPLE)) {
    // The control does not own the font it is given; m_font is a member so that it outlives this
    // call.
    sample->SetFont(&m_font);
    sample->Invalidate();
  }
}

void CCfgFontDlg::OnOK() {
  CPropertyPage::OnOK();
  LOGFONTA lf = m_lf;
  // Saves the font as last built by MakeFont, or as loaded if nothing was changed. The height is
  // written in pixels under "Size", as the constructor expects it.
  if (m_font.GetSafeHandle()) m_font.GetLogFont(&lf);
  CProfileUtils::WriteProfileStringA("BaseFont", "Face", lf.lfFaceName);
  CProfileUtils::WriteProfileInt("BaseFont", "Size", lf.lfHeight);
  CProfileUtils::WriteProfileInt("BaseFont", "Weight", lf.lfWeight);
  CProfileUtils::WriteProfileInt("BaseFont", "IsStrikeOut", lf.lfStrikeOut ? 1 : 0);
  CProfileUtils::WriteProfileInt("BaseFont", "IsUnderLine", lf.lfUnderline ? 1 : 0);
  CProfileUtils::WriteProfileInt("BaseFont", "IsItalic", lf.lfItalic ? 1 : 0);
}

// Metafile page -------------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CCfgMetafileDlg, CPropertyPage)
  ON_BN_CLICKED(IDC_MF_ENABLE, &CCfgMetafileDlg::OnEnable)
  ON_BN_CLICKED(IDC_MF_WRITE, &CCfgMetafileDlg::OnWriteEnable)
  ON_BN_CLICKED(IDC_MF_CONTROL, &CCfgMetafileDlg::OnControlSize)
  ON_BN_CLICKED(IDC_MF_BROWSE, &CCfgMetafileDlg::OnBrowse)
END_MESSAGE_MAP()

CCfgMetafileDlg::CCfgMetafileDlg(IPanConvertView*, int number) : CPropertyPage(IDD_CFG_METAFILE), m_nNumber(number) {
  RegisterTemplates();
}

void CCfgMetafileDlg::DoDataExchange(CDataExchange* pDX) {
  CPropertyPage::DoDataExchange(pDX);
  DDX_Check(pDX, IDC_MF_ENABLE, m_bEnabled);
  DDX_Text(pDX, IDC_MF_FOLDER, m_strFolder);
  DDX_Check(pDX, IDC_MF_WRITE, m_bWriteEnabled);
  DDX_Check(pDX, IDC_MF_CONTROL, m_bControlSize);
  // An empty or non-numeric size makes the whole transfer fail, which OnOK tests for.
  DDX_Text(pDX, IDC_MF_SIZE, m_nControlSize);
}

BOOL CCfgMetafileDlg::OnInitDialog() {
  CPropertyPage::OnInitDialog();
  CDialogTranslate::TranslateDlg(this, IDD_CFG_METAFILE, 2);
  m_bEnabled = NyxReadProfileInt("Metafiles", "Enabled", 0, 0, 1);
  m_strFolder = CProfileUtils::GetProfileStringA("Metafiles", "Folder", "");
  m_bWriteEnabled = NyxReadProfileInt("Metafiles", "WriteEnabled", 1, 0, 1);
  m_nControlSize = CProfileUtils::GetProfileIntA("Metafiles", "ControlSize", 0);
  if (m_nControlSize < 0) m_nControlSize = 0;
  // The check box has no profile entry of its own; it follows from the size. A stored 500 ticks
  // it, while 0 or a negative value leaves it clear.
  m_bControlSize = m_nControlSize > 0;
  SetDlgItemText(IDC_MF_NOTE, CTranslationUtils::sTranslate("D_MFEDIT_NOTE"));
  UpdateData(FALSE);
  // Comes after UpdateData because it reads the check boxes on screen, not the members.
  ApplyEnabling();
  return TRUE;
}

// Applies a chain of dependencies: the folder and write controls need the cache enabled, the size
// check box also needs writing enabled, and the size box needs all three. With the cache on and
// writing off, the folder stays usable while the size controls are greyed.
void CCfgMetafileDlg::ApplyEnabling() {
  const BOOL cache = IsDlgButtonChecked(IDC_MF_ENABLE) == BST_CHECKED;
  const BOOL write = IsDlgButtonChecked(IDC_MF_WRITE) == BST_CHECKED;
  const BOOL control = IsDlgButtonChecked(IDC_MF_CONTROL) == BST_CHECKED;
  for (int id = 6542; id <= 6545; ++id)
    if (CWnd* w = GetDlgItem(id)) w->EnableWindow(cache);
  GetDlgItem(IDC_MF_CONTROL)->EnableWindow(cache && write);
  GetDlgItem(IDC_MF_SIZE)->EnableWindow(cache && write && control);
  GetDlgItem(IDC_MF_SIZE_NOTE)->EnableWindow(cache && write && control);
}

bool CCfgMetafileDlg::Browse() {
  // Stands in when the application has no shell manager of its own. It is declared at function
  // level because the pointer may refer to it until the dialog closes.
  CBCGPShellManager local;
  CBCGPShellManager* shell = g_pShellManager ? g_pShellManager : &local;
  // The choice goes into a separate string, so m_strFolder keeps its old value when the user
  // cancels.
  CString folder;
  if (!shell->BrowseForFolder(folder, this, m_strFolder, CTranslationUtils::sTranslate("CURRENT_MTFCACHE_SELECTION_"),
                              BIF_RETURNONLYFSDIRS | BIF_STATUSTEXT | BIF_EDITBOX | BIF_VALIDATE))
    return false;
  m_strFolder = folder;
  // The box must be updated as well as the member, since UpdateData(TRUE) in OnOK reads the folder
  // back from it.
  SetDlgItemText(IDC_MF_FOLDER, m_strFolder);
  return true;
}

// Ticking the box without a folder opens the folder chooser at once. If there is still no folder
// afterwards the tick is removed, so the cache cannot be switched on here with an empty path.
void CCfgMetafileDlg::OnEnable() {
  if (IsDlgButtonChecked(IDC_MF_ENABLE) == BST_CHECKED) {
    GetDlgItemText(IDC_MF_FOLDER, m_strFolder);
    if (m_strFolder.IsEmpty()) {
      Browse();
      if (m_strFolder.IsEmpty()) CheckDlgButton(IDC_MF_ENABLE, BST_UNCHECKED);
    }
  }
  // Runs last so that it sees the final state of the box, including a tick just removed.
  // CheckDlgButton sends no click message, so nothing else would refresh the controls.
  ApplyEnabling();
}

void CCfgMetafileDlg::OnWriteEnable() { ApplyEnabling(); }

void CCfgMetafileDlg::OnControlSize() {
  // Has to come before SetFocus, because a disabled edit box cannot take the focus.
  ApplyEnabling();
  if (IsDlgButtonChecked(IDC_MF_CONTROL) == BST_CHECKED) {
    auto* edit = static_cast<CEdit*>(GetDlgItem(IDC_MF_SIZE));
    edit->SetFocus();
    // Selects the whole number, so typing replaces it.
    edit->SetSel(0, -1);
  } else {
    // Zero is how the off state is stored, so clearing the box also resets the size, both in the
    // member and on screen.
    m_nControlSize = 0;
    SetDlgItemInt(IDC_MF_SIZE, 0);
  }
}

void CCfgMetafileDlg::OnBrowse() { Browse(); }

void CCfgMetafileDlg::OnOK() {
  // If the size cannot be read as a number, nothing is saved and the base OnOK is not called.
  if (!UpdateData(TRUE)) return;
  if (m_nControlSize < 0) m_nControlSize = 0;
  CProfileUtils::WriteProfileInt("Metafiles", "Enabled", m_bEnabled ? 1 : 0);
  CProfileUtils::WriteProfileInt("Metafiles", "WriteEnabled", m_bWriteEnabled ? 1 : 0);
  CProfileUtils::WriteProfileStringA("Metafiles", "Folder", m_strFolder);
  // The state of the size check box is not saved: a ticked box with size 0 comes back unticked the
  // next time the page opens.
  CProfileUtils::WriteProfileInt("Metafiles", "ControlSize", m_nControlSize);
  CPropertyPage::OnOK();
}
