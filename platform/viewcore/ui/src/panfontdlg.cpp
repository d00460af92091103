// The engine library's font dialog: the template, the face, style, size and
// colour lists, the sample, and the font written back on OK.
#include <afxrescode.h>
#include <viewcore/panfontdlg.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <set>

// Lets the user pick a font in a modal dialog whose template is registered from code. DoModal
// registers the template and opens the window, OnInitDialog fills the lists and loads the starting
// font, and ReadControls turns the controls back into a LOGFONTA. Both the sample and OK go
// through ReadControls, so they agree on what counts as a valid choice. m_lf holds the last
// accepted font and supplies the fields no control shows; m_cf holds the flags, the printer and
// the results. The caller's font is written only in OnOK, after the controls have been accepted.
IMPLEMENT_DYNAMIC(CPanFontDialog, CCommonDialog)

namespace {

// The position is a code: bit 0 means italic, and 2 or more means bold, so 3 is Bold Italic.
// OnInitDialog and ReadControls calculate with it, so the order must stay and the combo box must
// not sort.
constexpr const char* kStyles[] = {"Regular", "Italic", "Bold", "Bold Italic"};
constexpr int kSizes[] = {8, 9, 10, 11, 12, 14, 16, 18, 20, 22, 24, 26, 28, 36, 48, 72};
constexpr struct {
  const char* name;
  COLORREF color;
} kColors[] = {{"Black", RGB(0, 0, 0)},        {"Maroon", RGB(128, 0, 0)},    {"Green", RGB(0, 128, 0)},
               {"Olive", RGB(128, 128, 0)},    {"Navy", RGB(0, 0, 128)},      {"Purple", RGB(128, 0, 128)},
               {"Teal", RGB(0, 128, 128)},     {"Gray", RGB(128, 128, 128)},  {"Silver", RGB(192, 192, 192)},
               {"Red", RGB(255, 0, 0)},        {"Lime", RGB(0, 255, 0)},      {"Yellow", RGB(255, 255, 0)},
               {"Blue", RGB(0, 0, 255)},       {"Fuchsia", RGB(255, 0, 255)}, {"Aqua", RGB(0, 255, 255)},
               {"White", RGB(255, 255, 255)}};
constexpr char kSampleText[] = "AaBbYyZz";
// The sizes the system's font dialog accepts, in points.
constexpr double kSmallest = 1, kLargest = 1638;

void RegisterTemplate() {
  // Later dialogs, also on other threads, find the template already registered.
  static std::once_flag once;
  std::call_once(once, [] {
    const DWORD tab = WS_TABSTOP;
    CDialogTemplateDesc d;
    d.caption = "Font";
    d.cx = 480;
    d.cy = 200;
    d.items = {{"Static", "&Font:", 0xFFFF, 0, 8, 8, 170, 16},
               {"ComboBox", "", IDC_PANFONT_FACE, tab | CBS_DROPDOWN | CBS_SORT | WS_VSCROLL, 8, 26, 170, 200},
               {"Static", "Font st&yle:", 0xFFFF, 0, 186, 8, 120, 16},
               {"ComboBox", "", IDC_PANFONT_STYLE, tab | CBS_DROPDOWNLIST, 186, 26, 120, 120},
               {"Static", "&Size:", 0xFFFF, 0, 314, 8, 60, 16},
               {"ComboBox", "", IDC_PANFONT_SIZE, tab | CBS_DROPDOWN | WS_VSCROLL, 314, 26, 60, 200},
               {"Button", "OK", IDOK, tab | BS_DEFPUSHBUTTON, 388, 26, 84, 24},
               {"Button", "Cancel", IDCANCEL, tab, 388, 56, 84, 24},
               {"Button", "Effects", IDC_PANFONT_EFFECTS, BS_GROUPBOX, 8, 62, 170, 130},
               {"Button", "Stri&keout", IDC_PANFONT_STRIKEOUT, tab | BS_AUTOCHECKBOX, 16, 82, 150, 18},
               {"Button", "&Underline", IDC_PANFONT_UNDERLINE, tab | BS_AUTOCHECKBOX, 16, 104, 150, 18},
               {"Static", "&Color:", IDC_PANFONT_COLORLABEL, 0, 16, 130, 150, 16},
               {"ComboBox", "", IDC_PANFONT_COLOR, tab | CBS_DROPDOWNLIST | WS_VSCROLL, 16, 148, 150, 200},
               {"Button", "Sample", 0xFFFF, BS_GROUPBOX, 186, 62, 188, 130},
               {"Button", "", IDC_PANFONT_SAMPLE, BS_OWNERDRAW, 194, 82, 172, 100}};
    AfxRegisterDialogTemplate(IDD_PANFONTDLG, d);
  });
}

// The set drops repeats, since Windows reports a family once for each character set and the
// printer may list the same faces as the screen. A nonzero result keeps the enumeration going.
int CALLBACK CollectFace(const LOGFONTA* lf, const TEXTMETRICA*, DWORD, LPARAM data) {
  if (lf && lf->lfFaceName[0]) reinterpret_cast<std::set<std::string>*>(data)->insert(lf->lfFaceName);
  return 1;
}

// The cast is unchecked, so the id must belong to a combo box of the template.
CComboBox* Combo(const CWnd* dlg, int id) { return static_cast<CComboBox*>(dlg->GetDlgItem(id)); }

CString ComboText(const CWnd* dlg, int id) {
  CString text;
  if (CWnd* w = dlg->GetDlgItem(id)) w->GetWindowText(text);
  return text.Trim();
}

}  // namespace

BEGIN_MESSAGE_MAP(CPanFontDialog, CCommonDialog)
  ON_WM_DRAWITEM()
END_MESSAGE_MAP()

CPanFontDialog::CPanFontDialog(LPLOGFONTA lplfInitial, DWORD dwFlags, CDC* pdcPrinter, CWnd* pParentWnd)
    : CCommonDialog(pParentWnd) {
  std::memset(&m_cf, 0, sizeof m_cf);
  std::memset(&m_lf, 0, sizeof m_lf);
  m_cf.lStructSize = sizeof m_cf;
  // Falling back to m_lf gives OnOK a target in either case. A font passed by the caller has to
  // outlive the dialog, because only its address is kept.
  m_cf.lpLogFont = lplfInitial ? lplfInitial : &m_lf;
  m_cf.Flags = dwFlags;
  m_cf.hDC = pdcPrinter ? pdcPrinter->GetSafeHdc() : nullptr;
  // The copy is made even without CF_INITTOLOGFONTSTRUCT; fields without a control, such as the
  // character set, then reach the result through ReadControls.
  if (lplfInitial) m_lf = *lplfInitial;
}

INT_PTR CPanFontDialog::DoModal() {
  // This has to come before the dialog is created, which looks the template up by its id.
  RegisterTemplate();
  m_nIDHelp = IDD_PANFONTDLG;
  m_cf.hwndOwner = m_pParentWnd ? m_pParentWnd->GetSafeHwnd() : nullptr;
  return CDialog::DoModal();
}

// The printer's resolution counts only when both the flag and a device context are there;
// otherwise the screen's does, and 96 is the last resort. The result is always positive, so
// callers may divide by it.
int CPanFontDialog::PixelsPerInch() const {
  if (m_cf.hDC && (m_cf.Flags & CF_PRINTERFONTS)) {
    int dpi = ::GetDeviceCaps(m_cf.hDC, LOGPIXELSY);
    if (dpi > 0) return dpi;
  }
  HDC screen = ::GetDC(nullptr);
  int dpi = screen ? ::GetDeviceCaps(screen, LOGPIXELSY) : 0;
  if (screen) ::ReleaseDC(nullptr, screen);
  return dpi > 0 ? dpi : 96;
}

void CPanFontDialog::ListFaces() {
  std::set<std::string> faces;
  LOGFONTA all{};
  // With this character set and an empty face name the enumeration covers the faces of every
  // character set.
  all.lfCharSet = DEFAULT_CHARSET;
  // Screen fonts when asked for, or when no printer is there to ask.
  const bool printer = (m_cf.Flags & CF_PRINTERFONTS) && m_cf.hDC;
  if ((m_cf.Flags & CF_SCREENFONTS) || !printer) {
    HDC screen = ::GetDC(nullptr);
    ::EnumFontFamiliesExA(screen, &all, CollectFace, reinterpret_cast<LPARAM>(&faces), 0);
    if (screen) ::ReleaseDC(nullptr, screen);
  }
  if (printer) ::EnumFontFamiliesExA(m_cf.hDC, &all, CollectFace, reinterpret_cast<LPARAM>(&faces), 0);
  m_faces.assign(faces.begin(), faces.end());
  CComboBox* list = Combo(this, IDC_PANFONT_FACE);
  for (const std::string& face : m_faces) list->AddString(face.c_str());
}

BOOL CPanFontDialog::OnInitDialog() {
  CCommonDialog::OnInitDialog();
  ListFaces();
  CComboBox* styles = Combo(this, IDC_PANFONT_STYLE);
  for (const char* style : kStyles) styles->AddString(style);
  CComboBox* sizes = Combo(this, IDC_PANFONT_SIZE);
  for (int size : kSizes) sizes->AddString(std::to_string(size).c_str());
  CComboBox* colors = Combo(this, IDC_PANFONT_COLOR);
  // The colour travels with its entry as item data, so reading the choice back needs no lookup by
  // name.
  for (const auto& c : kColors) colors->SetItemData(colors->AddString(c.name), c.color);

  // The starting font: the caller's, or a regular one without a face.
  int style = 0, colour = 0;
  if ((m_cf.Flags & CF_INITTOLOGFONTSTRUCT) && m_cf.lpLogFont) {
    const LOGFONTA& lf = *m_cf.lpLogFont;
    m_lf = lf;
    GetDlgItem(IDC_PANFONT_FACE)->SetWindowText(lf.lfFaceName);
    // Semibold and heavier are shown as Bold: weight 700 with italic gives 2 + 1 = 3, Bold Italic.
    style = (lf.lfWeight >= FW_SEMIBOLD ? 2 : 0) + (lf.lfItalic ? 1 : 0);
    if (lf.lfHeight != 0) {
      // At 96 pixels per inch a height of -16 gives 16 * 72 / 96 = 12 points, and -13 gives 9.75,
      // shown as 9.8. The sign is dropped, so cell heights and character heights are treated
      // alike.
      const double points = std::abs((double)lf.lfHeight) * 72.0 / PixelsPerInch();
      char text[32];
      std::snprintf(text, sizeof text, "%g", std::round(points * 10) / 10);
      GetDlgItem(IDC_PANFONT_SIZE)->SetWindowText(text);
    }
    CheckDlgButton(IDC_PANFONT_STRIKEOUT, lf.lfStrikeOut ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(IDC_PANFONT_UNDERLINE, lf.lfUnderline ? BST_CHECKED : BST_UNCHECKED);
  }
  styles->SetCurSel(style);
  // The index into kColors is also the position in the list, because that combo box does not sort.
  // A colour not in the table leaves the first entry selected.
  for (int i = 0; i < (int)std::size(kColors); ++i)
    if (kColors[i].color == m_cf.rgbColors) colour = i;
  colors->SetCurSel(colour);
  // Without effects only face, style and size are offered.
  if (!(m_cf.Flags & CF_EFFECTS))
    for (int id : {IDC_PANFONT_EFFECTS, IDC_PANFONT_STRIKEOUT, IDC_PANFONT_UNDERLINE, IDC_PANFONT_COLORLABEL,
                   IDC_PANFONT_COLOR})
      GetDlgItem(id)->ShowWindow(SW_HIDE);
  GetDlgItem(IDC_PANFONT_FACE)->SetFocus();
  // FALSE tells Windows that the focus is already set; with TRUE it would move it to the default
  // control.
  return FALSE;
}

// Starts from m_lf and overwrites what the controls decide. On failure lf already holds that copy
// while tenths and color are untouched, so a caller must not take the outputs after false. The
// report flag keeps message boxes away while the sample is being drawn.
bool CPanFontDialog::ReadControls(LOGFONTA& lf, int& tenths, COLORREF& color, bool report) const {
  lf = m_lf;
  const CString face = ComboText(this, IDC_PANFONT_FACE);
  const bool listed = std::find(m_faces.begin(), m_faces.end(), std::string((LPCSTR)face)) != m_faces.end();
  // LF_FACESIZE includes the closing zero, so a name may have at most LF_FACESIZE - 1 characters.
  // An unlisted name is refused only under CF_FORCEFONTEXIST.
  if (face.IsEmpty() || face.GetLength() >= LF_FACESIZE || ((m_cf.Flags & CF_FORCEFONTEXIST) && !listed)) {
    if (report)
      AfxMessageBox("There is no font with that name.\nChoose a font from the list of fonts.", MB_ICONEXCLAMATION);
    return false;
  }
  const CString sizeText = ComboText(this, IDC_PANFONT_SIZE);
  char* end = nullptr;
  const double points = std::strtod(sizeText, &end);
  // A limit applies only with CF_LIMITSIZE and a positive value, each end on its own; otherwise
  // the general bounds hold.
  const double lowest = (m_cf.Flags & CF_LIMITSIZE) && m_cf.nSizeMin > 0 ? m_cf.nSizeMin : kSmallest;
  const double highest = (m_cf.Flags & CF_LIMITSIZE) && m_cf.nSizeMax > 0 ? m_cf.nSizeMax : kLargest;
  // A remainder such as the pt in 12pt is refused through end. The range test is written as a
  // negation so that a typed nan, which strtod accepts and which fails every comparison, is
  // refused too.
  if (sizeText.IsEmpty() || *end || !(points >= lowest && points <= highest)) {
    if (report) {
      CString message;
      message.Format("Size must be between %g and %g points.", lowest, highest);
      AfxMessageBox(message, MB_ICONEXCLAMATION);
    }
    return false;
  }
  tenths = (int)std::lround(points * 10);
  // With nothing selected GetCurSel gives -1, which becomes Regular.
  const int style = std::max(0, Combo(this, IDC_PANFONT_STYLE)->GetCurSel());
  std::memset(lf.lfFaceName, 0, sizeof lf.lfFaceName);
  std::strncpy(lf.lfFaceName, face, sizeof lf.lfFaceName - 1);
  // 720 is 72 points per inch times ten, for tenths: 12 points at 96 pixels per inch give 120 * 96
  // / 720 = 16, stored as -16. The minus sign asks for a character height rather than a cell
  // height.
  lf.lfHeight = -(LONG)std::lround(tenths * PixelsPerInch() / 720.0);
  // A width kept from the starting font would distort the letters at a new size; 0 lets Windows
  // choose a matching one.
  lf.lfWidth = 0;
  lf.lfWeight = style >= 2 ? FW_BOLD : FW_NORMAL;
  lf.lfItalic = (style & 1) ? 255 : 0;
  // Without CF_EFFECTS the colour stays as it was, and underline and strike-out stay as copied
  // from m_lf.
  color = m_cf.rgbColors;
  if (m_cf.Flags & CF_EFFECTS) {
    lf.lfUnderline = IsDlgButtonChecked(IDC_PANFONT_UNDERLINE) ? 1 : 0;
    lf.lfStrikeOut = IsDlgButtonChecked(IDC_PANFONT_STRIKEOUT) ? 1 : 0;
    CComboBox* colors = Combo(this, IDC_PANFONT_COLOR);
    if (colors->GetCurSel() >= 0) color = (COLORREF)colors->GetItemData(colors->GetCurSel());
  }
  return true;
}

void CPanFontDialog::GetCurrentFont(LPLOGFONTA lplf) const {
  if (!lplf) return;
  int tenths = 0;
  COLORREF color = 0;
  // The window test comes first because ReadControls needs live controls. After a refusal the
  // assignment replaces whatever was left in the caller's structure, so a half-typed size shows
  // the last accepted font.
  if (!m_hWnd || !ReadControls(*lplf, tenths, color, false)) *lplf = m_lf;
}

void CPanFontDialog::OnOK() {
  LOGFONTA lf{};
  int tenths = 0;
  COLORREF color = 0;
  // Returning here keeps the dialog open with nothing written, so the user can correct the entry.
  if (!ReadControls(lf, tenths, color, true)) return;
  m_lf = lf;
  *m_cf.lpLogFont = lf;
  m_cf.iPointSize = tenths;
  m_cf.rgbColors = color;
  // This is the same condition ListFaces uses, so the reported font type follows the printer only
  // when its fonts were listed.
  const bool printer = (m_cf.Flags & CF_PRINTERFONTS) && m_cf.hDC;
  m_cf.nFontType = WORD((printer ? PRINTER_FONTTYPE : SCREEN_FONTTYPE) |
                        (lf.lfWeight >= FW_BOLD ? BOLD_FONTTYPE : REGULAR_FONTTYPE) |
                        (lf.lfItalic ? ITALIC_FONTTYPE : 0));
  EndDialog(IDOK);
}

BOOL CPanFontDialog::OnCommand(WPARAM wParam, LPARAM lParam) {
  // Every change of a choice shows in the sample.
  const int code = HIWORD(wParam);
  // The sample is itself a button and is left out, so a click on it causes no repaint. Typing in
  // the face or size box counts as a change, just as a selection does.
  if (LOWORD(wParam) != IDC_PANFONT_SAMPLE && (code == CBN_SELCHANGE || code == CBN_EDITCHANGE || code == BN_CLICKED))
    if (CWnd* sample = GetDlgItem(IDC_PANFONT_SAMPLE)) sample->Invalidate();
  return CCommonDialog::OnCommand(wParam, lParam);
}

void CPanFontDialog::OnDrawItem(int nIDCtl, LPDRAWITEMSTRUCT draw) {
  if (nIDCtl != IDC_PANFONT_SAMPLE || !draw) {
    CCommonDialog::OnDrawItem(nIDCtl, draw);
    return;
  }
  HDC dc = draw->hDC;
  RECT box = draw->rcItem;
  ::FillRect(dc, &box, (HBRUSH)::GetStockObject(WHITE_BRUSH));
  ::DrawEdge(dc, &box, EDGE_SUNKEN, BF_RECT);
  LOGFONTA lf{};
  GetCurrentFont(&lf);
  // The sample shows the size as it looks on the screen.
  HDC screen = ::GetDC(nullptr);
  const int screenDpi = screen ? ::GetDeviceCaps(screen, LOGPIXELSY) : 96;
  if (screen) ::ReleaseDC(nullptr, screen);
  // ReadControls sized the height for the printer if one is used. At 600 pixels per inch 12 points
  // are 100 units, and 100 * 96 / 600 brings them back to 16 on a 96 pixel screen.
  if (lf.lfHeight) lf.lfHeight = -(LONG)std::lround(std::abs((double)lf.lfHeight) * screenDpi / PixelsPerInch());
  HFONT font = ::CreateFontIndirectA(&lf);
  // The old font is kept so that it can be selected again before the new one is deleted; a font
  // still selected into a device context must not be deleted.
  HGDIOBJ old = ::SelectObject(dc, font);
  ::SetBkMode(dc, TRANSPARENT);
  // GetCurrentFont hands back no colour, so the choice is read from the list here, with the stored
  // colour as fallback.
  COLORREF color = m_cf.rgbColors;
  CComboBox* colors = Combo(this, IDC_PANFONT_COLOR);
  if ((m_cf.Flags & CF_EFFECTS) && colors && colors->GetCurSel() >= 0)
    color = (COLORREF)colors->GetItemData(colors->GetCurSel());
  ::SetTextColor(dc, color);
  ::DrawTextA(dc, kSampleText, -1, &box, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
  ::SelectObject(dc, old);
  ::DeleteObject(font);
}
