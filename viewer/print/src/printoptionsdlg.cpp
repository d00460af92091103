// The print property sheet and the print options page.
#include <DOLVException.h>
#include <DOLVControl.h>
#include <IPanApp.h>
#include <PrintDC.h>
#include <PrintMarginsDlg.h>
#include <PrintOptionsDlg.h>
#include <PrintPageUtils.h>
#include <PrintPensDlg.h>
#include <PrintStampDlg.h>
#include <PrintTemplates.h>
#include <PrintTextPages.h>
#include <profileutils.h>
#include <uilang.h>
#include <unitutils.h>
#include <viewcore/panprintsettings.h>
#include <viewcore/panview.h>
#include <BatchPrint.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <strings.h>

namespace {
// The page's values, the auto-orientation choice and the printer picked in NyxRunPrintSetup are
// kept under this one profile section. Renaming it would leave users' stored settings unread.
constexpr char kSection[] = "NyxPrintOptions";
// These numbers have to match the control ids in the dialog template, since GetDlgItem and the DDX
// calls find the controls through them.
constexpr int IDC_UNITS = 6150, IDC_FIT = 6111, IDC_FACTOR = 6110, IDC_SCALE = 6113, IDC_SCALELIST = 6154,
              IDC_FACTOR1 = 6125, IDC_FACTOR2 = 6126, IDC_ALIGN = 6138, IDC_OFFX = 6139, IDC_OFFY = 6140,
              IDC_ALL = 6106, IDC_CURRENT = 6107, IDC_RANGE = 6112, IDC_FROM = 6127, IDC_TO = 6128,
              IDC_EXTENTS = 6108, IDC_DISPLAYED = 6109, IDC_LIMITS = 6135, IDC_SELECTED = 6114, IDC_SELECT = 6137,
              IDC_BLACK = 6129, IDC_FIRSTONLY = 6136, IDC_NOTES = 6130, IDC_ONENOTE = 6131, IDC_ROWS = 6144,
              IDC_COLS = 6145, IDC_COPIES = 6133, IDC_COPIESSPIN = 6134, IDC_TOFILE = 6132, IDC_PRINTER = 6157, IDC_PAPER = 6158,
              IDC_ORIENTATION = 6159, IDC_SETUP = 6156, IDC_BATCHMSG = 6155;
// Largest sheet count that RefuseBadScaling accepts. The message shown there spells out 32, so
// change both together.
constexpr int kMaxSheets = 32;

CString Tr(LPCSTR key, LPCSTR english) { return CTranslationUtils::sTranslate(key, english); }

// A whole number of the profile within [lo, hi], else the default.
int ReadInt(LPCSTR key, int def) { return CProfileUtils::GetProfileIntA(kSection, key, def); }

// True when the key holds three comma-separated numbers. With fewer, sscanf may already have
// filled part of p, so a caller must not use the point after false.
bool ReadPoint(LPCSTR key, tagPAN_Point& p) {
  CString t = CProfileUtils::GetProfileStringA(kSection, key, "");
  return !t.IsEmpty() && std::sscanf(t, "%lf,%lf,%lf", &p.x, &p.y, &p.z) == 3;
}

// Writes the "x,y,z" form that ReadPoint parses. Ten significant digits keep large drawing
// coordinates usable after a round trip through the profile.
void WritePoint(LPCSTR key, const tagPAN_Point& p) {
  char text[128];
  std::snprintf(text, sizeof text, "%.10g,%.10g,%.10g", p.x, p.y, p.z);
  CProfileUtils::WriteProfileStringA(kSection, key, text);
}

// A number without trailing zeros.
CString Plain(double v) {
  char text[64];
  std::snprintf(text, sizeof text, "%.6f", v);
  std::string s = text;
  while (!s.empty() && s.back() == '0') s.pop_back();
  if (!s.empty() && s.back() == '.') s.pop_back();
  return CString(s.c_str());
}

// Indexed by the DEVMODE paper code minus one, so order matters: code 9 reads entry 8, the A4
// sheet. The two reserved entries hold the places of codes 48 and 49 and must stay.
const char* const kPaperNames[] = {
    "Letter 8 1/2 x 11 in", "Letter Small 8 1/2 x 11 in", "Tabloid 11 x 17 in", "Ledger 17 x 11 in",
    "Legal 8 1/2 x 14 in", "Statement 5 1/2 x 8 1/2 in", "Executive 7 1/4 x 10 1/2 in", "A3 297 x 420 mm",
    "A4 210 x 297 mm", "A4 Small 210 x 297 mm", "A5 148 x 210 mm", "B4 (JIS) 250 x 354", "B5 (JIS) 182 x 257 mm",
    "Folio 8 1/2 x 13 in", "Quarto 215 x 275 mm", "10x14 in", "11x17 in", "Note 8 1/2 x 11 in",
    "Envelope #9 3 7/8 x 8 7/8", "Envelope #10 4 1/8 x 9 1/2", "Envelope #11 4 1/2 x 10 3/8",
    "Envelope #12 4 \xBE x 11", "Envelope #14 5 x 11 1/2", "C size sheet", "D size sheet", "E size sheet",
    "Envelope DL 110 x 220mm", "Envelope C5 162 x 229 mm", "Envelope C3  324 x 458 mm", "Envelope C4  229 x 324 mm",
    "Envelope C6  114 x 162 mm", "Envelope C65 114 x 229 mm", "Envelope B4  250 x 353 mm",
    "Envelope B5  176 x 250 mm", "Envelope B6  176 x 125 mm", "Envelope 110 x 230 mm",
    "Envelope Monarch 3.875 x 7.5 in", "6 3/4 Envelope 3 5/8 x 6 1/2 in", "US Std Fanfold 14 7/8 x 11 in",
    "German Std Fanfold 8 1/2 x 12 in", "German Legal Fanfold 8 1/2 x 13 in", "B4 (ISO) 250 x 353 mm",
    "Japanese Postcard 100 x 148 mm", "9 x 11 in", "10 x 11 in", "15 x 11 in", "Envelope Invite 220 x 220 mm",
    "RESERVED--DO NOT USE", "RESERVED--DO NOT USE", "Letter Extra 9 \xBD x 12 in", "Legal Extra 9 \xBD x 15 in",
    "Tabloid Extra 11.69 x 18 in", "A4 Extra 9.27 x 12.69 in", "Letter Transverse 8 \xBD x 11 in",
    "A4 Transverse 210 x 297 mm", "Letter Extra Transverse 9\xBD x 12 in", "SuperA/SuperA/A4 227 x 356 mm",
    "SuperB/SuperB/A3 305 x 487 mm", "Letter Plus 8.5 x 12.69 in", "A4 Plus 210 x 330 mm",
    "A5 Transverse 148 x 210 mm", "B5 (JIS) Transverse 182 x 257 mm", "A3 Extra 322 x 445 mm",
    "A5 Extra 174 x 235 mm", "B5 (ISO) Extra 201 x 276 mm", "A2 420 x 594 mm", "A3 Transverse 297 x 420 mm",
    "A3 Extra Transverse 322 x 445 mm"};
// Ties the table to the upper bound of 68 tested in GetPaperName. A dropped or added row fails to
// compile instead of shifting names or reading past the end.
static_assert(sizeof kPaperNames / sizeof kPaperNames[0] == 68);

// French names where they differ from the English ones.
const struct {
  // Looked up by code, so rows may be left out; a missing code falls back to the English table. In
  // the "Tablo" names the literal is split before the d because d is a hex digit and would
  // otherwise be taken into the escape.
  int code;
  const char* name;
} kFrenchPaperNames[] = {
    {1, "Lettre US 8 1/2 x 11 pc"}, {2, "Lettre US small 8 1/2 x 11 pc"}, {3, "Tablo\xEF" "d US 11 x 17 pc"},
    {4, "Ledger US 17 x 11 pc"}, {5, "L\xE9" "gal US 8 1/2 x 14 pc"}, {6, "Statement US 5 1/2 x 8 1/2 pc"},
    {7, "Commercial US 7 1/4 x 10 1/2 pc"}, {10, "A4 petit 210 x 297 mm"}, {14, "Folio 8 1/2 x 13 pc"},
    {16, "10x14 pc"}, {17, "11x17 pc"}, {18, "Note 8 1/2 x 11 pc"}, {19, "Enveloppe #9 3 7/8 x 8 7/8"},
    {20, "Enveloppe #10 4 1/8 x 9 1/2"}, {21, "Enveloppe #11 4 1/2 x 10 3/8"}, {22, "Enveloppe #12 4 \xBE x 11"},
    {23, "Enveloppe #14 5 x 11 1/2"}, {24, "Feuille taille C"}, {25, "Feuille taille D"}, {26, "Feuille taille E"},
    {27, "Enveloppe DL 110 x 220mm"}, {28, "Enveloppe C5 162 x 229 mm"}, {29, "Enveloppe C3  324 x 458 mm"},
    {30, "Enveloppe C4  229 x 324 mm"}, {31, "Enveloppe C6  114 x 162 mm"}, {32, "Enveloppe C65 114 x 229 mm"},
    {33, "Enveloppe B4  250 x 353 mm"}, {34, "Enveloppe B5  176 x 250 mm"}, {35, "Enveloppe B6  176 x 125 mm"},
    {36, "Enveloppe 110 x 230 mm"}, {37, "Enveloppe Monarque 3.875 x 7.5 pc"},
    {38, "6 3/4 Enveloppe 3 5/8 x 6 1/2 pc"}, {39, "US Std Fanfold 14 7/8 x 11 pc"},
    {40, "Allemand Std Fanfold 8 1/2 x 12 pc"}, {41, "Allemand L\xE9" "gal Fanfold 8 1/2 x 13 pc"},
    {43, "Carte Postale Japonaise 100 x 148 mm"}, {44, "9 x 11 pc"}, {45, "10 x 11 pc"}, {46, "15 x 11 pc"},
    {47, "Enveloppe Invitation 220 x 220 mm"}, {50, "Lettre US Extra 9 \xBD x 12 pc"},
    {51, "L\xE9" "gal US Extra 9 \xBD x 15 pc"}, {52, "Tablo\xEF" "d US Extra 11.69 x 18 pc"},
    {53, "A4 Extra 9.27 x 12.69 pc"}, {54, "Lettre US Transversale 8 \xBD x 11 pc"},
    {55, "A4 Transversale 210 x 297 mm"}, {56, "Lettre US Extra Transversale 9\xBD x 12 pc"},
    {59, "Lettre US Plus 8.5 x 12.69 pc"}, {61, "A5 Transversale 148 x 210 mm"},
    {62, "B5 (JIS) Transversale 182 x 257 mm"}, {67, "A3 Transversale 297 x 420 mm"},
    {68, "A3 Extra Transversale 322 x 445 mm"}};

// The printer's DEVMODE, locked while the object lives.
class LockedDevMode {
 public:
  // A null handle, or a lock that fails, gives a null pointer. Test the object as a bool before
  // using the arrow, which does no check of its own.
  explicit LockedDevMode(HGLOBAL h) : m_h(h), m_mode(h ? static_cast<DEVMODEA*>(::GlobalLock(h)) : nullptr) {}
  // Unlocks just when the lock succeeded, which keeps the lock count balanced. Scope the object
  // tightly around code that may replace or free the handle.
  ~LockedDevMode() {
    if (m_mode) ::GlobalUnlock(m_h);
  }
  DEVMODEA* operator->() const { return m_mode; }
  explicit operator bool() const { return m_mode != nullptr; }

 private:
  HGLOBAL m_h;
  DEVMODEA* m_mode;
};

// A default print-settings record for the engine to fill.
CPanPrintSettings DefaultPrintSettings() {
  // The values are starting points; NyxGetFilePrintLimits hands the record to the control and then
  // reads the range back from it.
  return CPanPrintSettings(0, 0, 0, 100, 1, 1, 600, 0, 0, {}, {}, {}, CPanRange());
}
}  // namespace

// Sheet ----------------------------------------------------------------------------------------

namespace {
constexpr UINT kPrintPropertiesCaption = 20004;

// The print sheet's caption string, registered once under its key; any other
// caption id is the caller's.
UINT WithCaptionString(UINT captionId) {
  // A function-local static runs its initialiser once per process, on the first sheet built. Later
  // sheets skip the registration.
  static const bool registered = [] {
    // Registers the id when the resources hold no such string; LoadString returns 0 in that case.
    // An existing resource string is left alone.
    if (CString key; !key.LoadString(kPrintPropertiesCaption))
      AfxRegisterString(kPrintPropertiesCaption, "IDS_PRINT_PROPERTIES");
    const std::pair<const char*, const char*> english[] = {{"IDS_PRINT_PROPERTIES", "Print Properties"}};
    CTranslationUtils::AddEnglishDefaults(english);
    return true;
  }();
  (void)registered;
  return captionId;
}
}  // namespace

CPrintPropSheetDlg::CPrintPropSheetDlg(UINT captionId, CWnd* parent, UINT firstPage)
    : CTranslatablePropSheet(WithCaptionString(captionId), parent, firstPage) {
  // Removes the Apply button. The flag is read when the sheet window is created, so it has to be
  // set here, before the sheet is shown.
  m_psh.dwFlags |= PSH_NOAPPLYNOW;
}

CPrintPropSheetDlg::~CPrintPropSheetDlg() {
  if (m_previewButton.GetSafeHwnd()) m_previewButton.DestroyWindow();
}

// Adds the preview button to the bottom row, level with OK and flush with the left edge of the tab
// control. It needs the base call first, since the OK button and tab control are looked up as
// existing windows. Without either of them, the sheet opens without the preview button.
BOOL CPrintPropSheetDlg::OnInitDialog() {
  BOOL r = CTranslatablePropSheet::OnInitDialog();
  if (!m_bCreatePreviewButton) return r;
  CWnd* ok = GetDlgItem(IDOK);
  CWnd* tab = GetTabControl();
  if (!ok || !tab) return r;
  CRect okRect, tabRect;
  ok->GetWindowRect(&okRect);
  tab->GetWindowRect(&tabRect);
  // GetWindowRect gives screen coordinates, while Create and MoveWindow of a child want them
  // relative to the sheet.
  ScreenToClient(&okRect);
  ScreenToClient(&tabRect);
  CString text = Tr("IDS_PARTIAL_PREVIEW", "Partial Preview");
  // The OK rectangle is just a provisional place; the button is moved once its text has been
  // measured.
  m_previewButton.Create(text, WS_CHILD | WS_VISIBLE | WS_TABSTOP, okRect, this, IDC_PARTIAL_PREVIEW);
  if (CFont* font = GetFont()) m_previewButton.SetFont(font);
  CClientDC dc(this);
  int width = dc.GetTextExtent(text).cx + 6;
  // Keeps the button clear of OK. With the tab at 10, OK at 100 and a wanted width of 101, the
  // button would end at 111, so it is cut to 100 - 10 - 1 = 89 and ends at 99.
  if (tabRect.left + width >= okRect.left) width = okRect.left - tabRect.left - 1;
  m_previewButton.MoveWindow(tabRect.left, okRect.top, width, okRect.Height());
  return r;
}

// The preview button belongs to the sheet, but the work is done by the first page. The click is
// passed on as a WM_COMMAND with the same id, which CNyxPrintOptionsDlg::OnCommand turns into
// OnPartialPreview.
BOOL CPrintPropSheetDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
  if (LOWORD(wParam) == IDC_PARTIAL_PREVIEW && HIWORD(wParam) == BN_CLICKED) {
    CPropertyPage* first = GetPage(0);
    if (!first) AfxThrowInvalidArgException();
    // Posted so that the click handler returns before the preview starts. If the first page has no
    // window yet, the click is swallowed.
    if (first->GetSafeHwnd()) first->PostMessage(WM_COMMAND, MAKEWPARAM(IDC_PARTIAL_PREVIEW, BN_CLICKED), 0);
    return TRUE;
  }
  return CTranslatablePropSheet::OnCommand(wParam, lParam);
}

LRESULT CPrintPropSheetDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  // A nonzero wParam locks the sheet by greying OK and the preview button; zero enables them
  // again. The preview message below has the opposite sense: there nonzero enables.
  if (message == WM_NYX_PRINTSHEET_LOCK) {
    if (CWnd* ok = GetDlgItem(IDOK)) ok->EnableWindow(wParam == 0);
    if (m_previewButton.GetSafeHwnd()) m_previewButton.EnableWindow(wParam == 0);
    return 0;
  }
  if (message == WM_NYX_PRINTSHEET_PREVIEWENABLE) {
    if (m_previewButton.GetSafeHwnd()) m_previewButton.EnableWindow(wParam != 0);
    return 0;
  }
  return CTranslatablePropSheet::WindowProc(message, wParam, lParam);
}

// Options page: settings ------------------------------------------------------------------

CNyxPrintOptionsDlg::CNyxPrintOptionsDlg(CWnd* parent, CPrintDialog* printDialog, CDOLVControl* control,
                                         IPanConvertView* view, BOOL preview, BOOL batch, CPropertySheet* sheet)
    : CPropertyPage(IDD), m_pPrintDialog(printDialog), m_pControl(control), m_pView(view), m_bPreview(preview),
      m_bBatch(batch), m_pSheet(sheet) {
  // Registers the templates before the sub-dialogs are constructed and before a window is created
  // from them.
  NyxRegisterPrintTemplates();
  m_pMargins = std::make_unique<CNyxMarginsDlg>(parent);
  m_pHdrFtr = std::make_unique<CNyxHdrFtrDlg>(parent, view);
  m_pWatermark = std::make_unique<CNyxWatermarkDlg>(parent, view);
  m_pStamps = std::make_unique<CNyxStampDlg>(parent, control);
  m_pPens = std::make_unique<CNyxPrintPensDlg>(parent);
  // The selection count is taken once, here. LoadSettings and OnInitDialog go by this number, so a
  // selection made in the view afterwards is not noticed by this page.
  if (view) {
    m_bPanMode = view->IsInPanMode() != FALSE;
    m_nViewSelectionCount = m_bPanMode ? view->GetSelectedNodeCount() : 0;
  }
}

CNyxPrintOptionsDlg::~CNyxPrintOptionsDlg() = default;

// Returns -1 for "not known", when there is no control window or the call fails. Callers treat
// that apart from a real count: LoadSettings then skips its page checks and UpdateControls leaves
// the page radios enabled.
int CNyxPrintOptionsDlg::PageCount() {
  if (!m_pControl || !m_pControl->GetSafeHwnd()) return -1;
  try {
    return m_pControl->GetNumPages();
  } catch (CDOLVException* e) {
    LogDOLVError(e);
    return -1;
  }
}

// May be null, either without a print dialog or before one has delivered a DC. Callers test it.
HDC CNyxPrintOptionsDlg::PrinterDC() const { return m_pPrintDialog ? m_pPrintDialog->m_pd.hDC : nullptr; }

// Does nothing when the dialog has no window or lacks the control, so callers need not know which
// controls a template contains.
void EnableDlgItem(CWnd* dialog, int id, BOOL enable) {
  CWnd* item = dialog && dialog->GetSafeHwnd() ? dialog->GetDlgItem(id) : nullptr;
  if (item) item->EnableWindow(enable != 0);
}

// Asks the control afresh instead of using m_nFileKind, so it also works before LoadSettings has
// set that member. Kinds 1 to 4 and 6 pass; kind 5 and the empty record's 0 do not.
BOOL CNyxPrintOptionsDlg::CanPrintToScale() const {
  // A window without a document leaves the record zero: kind 0.
  PAN_CtlFileInfo info{};
  if (m_pControl && m_pControl->GetSafeHwnd()) {
    try {
      m_pControl->GetFile(info);
    } catch (CDOLVException* e) {
      LogDOLVError(e);
    }
  }
  const int kind = info.nType;
  return (kind >= 1 && kind <= 4) || kind == 6;
}

// Reads the stored values and then fits them to the open document, so a setting saved for one file
// can't leave an impossible choice for another. The order counts: the page choice is settled
// before the area, which depends on it, and the file kind has the last word on area and scaling.
// It works without a window.
void CNyxPrintOptionsDlg::LoadSettings() {
  // Marks the members as real. SaveSettings refuses to write until this is set, and
  // GetPrintSettings uses it to load on demand.
  m_bLoaded = true;
  int n = PageCount();
  m_nPages = ReadInt("Pages", 0);
  if (m_nPages < 0 || m_nPages > 2) m_nPages = 0;
  if (m_nPages == 2) {
    m_nFromPage = ReadInt("FromPage", 1);
    m_nToPage = ReadInt("ToPage", 1);
    // The stored range may come from a longer document. With 5 pages, a stored 8 to 12 becomes 1
    // to 5. If the count is unknown, the stored numbers stand.
    if (n != -1) {
      if (m_nFromPage < 1 || m_nFromPage > n) m_nFromPage = 1;
      if (m_nToPage < 1 || m_nToPage > n) m_nToPage = n > 0 ? n : 1;
    }
  } else if (m_nPages == 1) {
    int current = 1;
    if (m_pControl && m_pControl->GetSafeHwnd()) {
      try {
        current = (int)(WORD)m_pControl->GetPage();
      } catch (CDOLVException* e) {
        LogDOLVError(e);
      }
    }
    // "Current page" ignores the stored numbers and takes the page the control shows now, or 1 if
    // it can't be asked.
    m_nFromPage = m_nToPage = current;
  } else {
    m_nFromPage = 1;
    m_nToPage = n >= 1 ? n : 1;
  }
  m_nArea = ReadInt("Area", 0);
  if (m_nArea < 0 || m_nArea > 3) m_nArea = 0;
  if (m_nArea == 3) {
    // A selected region belongs to a single page, so the choice survives for the current page or
    // for a document of at most one page. Otherwise the area falls back to 0, the extents.
    if (m_nPages == 1 || n <= 1) {
      // In pan mode the view's selection is printed: it needs one.
      if (m_bPanMode) {
        if (m_nViewSelectionCount < 1) m_nArea = 0;
      } else if (!m_bRegionFromView) {
        m_bRegionValid = ReadPoint("AreaSelectMin", m_region.min) && ReadPoint("AreaSelectMax", m_region.max);
        if (!m_bRegionValid) m_nArea = 0;
      }
    } else {
      m_nArea = 0;
    }
  }
  m_nScaling = ReadInt("Scaling", 0);
  if (m_nScaling < 0 || m_nScaling > 2) m_nScaling = 0;
  m_dFactor1 = NyxGetProfileReal(kSection, "Factor1", 1.0);
  if (m_dFactor1 < 0) m_dFactor1 = 1;
  m_dFactor2 = NyxGetProfileReal(kSection, "Factor2", 1.0);
  if (m_dFactor2 < 0) m_dFactor2 = 1;
  m_strScalingFactor = CProfileUtils::GetProfileStringA(kSection, "ScalingFactor", "100%");
  if (m_strScalingFactor.GetLength() > 8) m_strScalingFactor = m_strScalingFactor.Left(8);
  m_nUnits = ReadInt("Units", 1);
  if (m_nUnits < 0 || m_nUnits > 3) m_nUnits = 1;
  m_nAlignment = ReadInt("Alignment", 0);
  if (m_nAlignment < 0 || m_nAlignment > 9) m_nAlignment = 0;
  m_dOffsetX = NyxGetProfileReal(kSection, "OffsetX", 0);
  m_dOffsetY = NyxGetProfileReal(kSection, "OffsetY", 0);
  m_bForceToBlack = ReadInt("ForceToBlack", 0) ? 1 : 0;
  m_bPrintNotes = ReadInt("PrintNotes", 0) ? 1 : 0;
  m_bOneNotePerPage = ReadInt("OneNotePerPage", 0) ? 1 : 0;
  m_nAdjustResolution = ReadInt("AdjustResolution", 1);
  m_bPrintFirstPageOnly = ReadInt("PrintOnly1stPrPg", 0) ? 1 : 0;
  // The profile stores "no header" while the member means "print header", so the value is inverted
  // here and again in SaveSettings.
  m_bPrintRowHeaders = ReadInt("SSNoPrintRowHeader", 0) ? 0 : 1;
  m_bPrintColumnHeaders = ReadInt("SSNoPrintColHeader", 0) ? 0 : 1;
  // Units other than "inch" or "mm", the empty default included, give 0.
  m_nThicknessScaleUnits = 0;
  CString tsu = CProfileUtils::GetProfileStringA(kSection, "ThicknessScaleUnits", "");
  if (tsu.CompareNoCase("inch") == 0) m_nThicknessScaleUnits = 1;
  if (tsu.CompareNoCase("mm") == 0) m_nThicknessScaleUnits = 2;
  CString ts = CProfileUtils::GetProfileStringA(kSection, "ThicknessScale", "");
  if (ts.GetLength() > 255) ts = ts.Left(255);
  // ParseThicknessScaleList clears the list first, so it isn't called for an empty string and the
  // current list stays as it was.
  if (!ts.IsEmpty()) ParseThicknessScaleList(ts, m_thicknessScale);
  PAN_CtlFileInfo info{};
  if (m_pControl && m_pControl->GetSafeHwnd()) {
    try {
      m_pControl->GetFile(info);
    } catch (CDOLVException* e) {
      LogDOLVError(e);
    }
  }
  m_nFileKind = info.nType;
  // The stored percentage scaling is dropped for a file kind that can't be printed to scale, and
  // the page is fitted instead.
  if (m_nScaling == 2 && !CanPrintToScale()) m_nScaling = 0;
  if (m_nFileKind == 5) m_nArea = 0, m_nScaling = 0;
  // These kinds have no area choice. A stored factor (1) turns into the percentage scaling (2),
  // which CanPrintToScale allows for kinds 3, 4 and 6.
  if (m_nFileKind == 3 || m_nFileKind == 4 || m_nFileKind == 6) {
    m_nArea = 0;
    if (m_nScaling == 1) m_nScaling = 2;
  }
  m_bPrintToFile = ReadInt("PrintToFile", 0) ? 1 : 0;
  // A count that ShowPrinterInfo or OnPrinterChanged already took from the printer's DEVMODE wins;
  // the profile fills in just for 0, which stands for "not set".
  if (m_nCopies == 0) m_nCopies = (UINT)std::max(0, ReadInt("Copies", 0));
}

void CNyxPrintOptionsDlg::SaveSettings() {
  // Without this, a page that was never loaded would overwrite the user's stored values with the
  // members' initial ones.
  if (!m_bLoaded) return;
  auto put = [](LPCSTR key, int v) { CProfileUtils::WriteProfileInt(kSection, key, v); };
  put("Pages", m_nPages);
  put("FromPage", m_nFromPage);
  put("ToPage", m_nToPage);
  put("Area", m_nArea);
  // The corners are written along with a valid selected region. Saving with another area leaves
  // the stored corners in place for a later load.
  if (m_nArea == 3 && m_bRegionValid) {
    WritePoint("AreaSelectMin", m_region.min);
    WritePoint("AreaSelectMax", m_region.max);
  }
  put("Scaling", m_nScaling);
  NyxWriteProfileReal(kSection, "Factor1", m_dFactor1);
  NyxWriteProfileReal(kSection, "Factor2", m_dFactor2);
  CProfileUtils::WriteProfileStringA(kSection, "ScalingFactor", m_strScalingFactor);
  put("Units", m_nUnits);
  put("Alignment", m_nAlignment);
  NyxWriteProfileReal(kSection, "OffsetX", m_dOffsetX);
  NyxWriteProfileReal(kSection, "OffsetY", m_dOffsetY);
  put("ForceToBlack", m_bForceToBlack);
  put("PrintNotes", m_bPrintNotes);
  put("OneNotePerPage", m_bOneNotePerPage);
  put("AdjustResolution", m_nAdjustResolution);
  put("PrintOnly1stPrPg", m_bPrintFirstPageOnly);
  put("SSNoPrintRowHeader", m_bPrintRowHeaders ? 0 : 1);
  put("SSNoPrintColHeader", m_bPrintColumnHeaders ? 0 : 1);
  if (IPanApp* app = GetPanApp(); app && m_pPrintDialog)
    put("Orientation", app->GetPrinterOrientation(&m_pPrintDialog->m_pd));
  put("PrintToFile", m_bPrintToFile);
  m_pMargins->SaveSettings();
  m_pHdrFtr->SaveSettings();
  m_pWatermark->SaveSettings();
  m_pStamps->SaveSettings();
}

// Returns the percentage as a ratio and, if both pointers are given, also as a reduced fraction.
// "75%" returns 0.75 and gives 3 and 4, by dividing 75 and 100 by 5 twice. Text that doesn't start
// with a number counts as 0 and gives 0 and 100.
double CNyxPrintOptionsDlg::ParseScalingFactor(LPCSTR text, double* numerator, double* denominator) {
  CString t = text ? text : "";
  t.Remove('%');
  double number = std::atof(t);
  if (numerator && denominator) {
    double n = number, d = 100;
    while (n > 0 && (n < 1 || d < 1)) n *= 10, d *= 10;
    // The tolerance absorbs floating-point noise, so a quotient that is whole but for rounding
    // still counts as whole.
    auto whole = [](double v) { return std::fabs(v - std::round(v)) < 1e-9; };
    // A percentage that isn't whole, such as 33.3, skips the reduction and stays 33.3 over 100.
    if (n > 1 && d > 1 && whole(n)) {
      for (double f : {10.0, 5.0, 2.0})
        while (whole(n / f) && whole(d / f) && n / f >= 1 && d / f >= 1) n /= f, d /= f;
    }
    *numerator = n;
    *denominator = d;
  }
  return number / 100;
}

// Reads comma-separated numbers and keeps the positive ones: "1, 2,0,3" gives 1, 2, 3. False means
// empty text; true doesn't promise entries, as the text may have held no positive number. The old
// list is cleared in either case.
bool CNyxPrintOptionsDlg::ParseThicknessScaleList(LPCSTR text, std::vector<double>& list) {
  list.clear();
  list.reserve(kMaxSheets);
  std::string t = text ? text : "";
  if (t.empty()) return false;
  // Blanks go first, so that a gap inside a number or beside a comma can't cut the parsing short.
  t.erase(std::remove(t.begin(), t.end(), ' '), t.end());
  size_t pos = 0;
  // Counts the numbers read, not those kept, so skipped zeros use up the limit of 32 too.
  for (int read = 0; read < 32; ++read) {
    double v = std::atof(t.c_str() + pos);
    if (v > 0) list.push_back(v);
    size_t comma = t.find(',', pos);
    // Stops at the last number. A trailing comma, as in "1,2,", has nothing after it and adds no
    // entry.
    if (comma == std::string::npos || comma + 1 >= t.size()) break;
    pos = comma + 1;
    if (pos >= 255) break;
  }
  return true;
}

CString CNyxPrintOptionsDlg::GetPaperName(int paperSize) {
  return GetPaperName(paperSize, CTranslationUtils::sGetCurLangAbbr().CompareNoCase("fr") == 0);
}

// Codes outside 1 to 68 give an empty string. In French, a code without its own row, such as 9,
// drops through to the English name.
CString CNyxPrintOptionsDlg::GetPaperName(int paperSize, bool french) {
  if (paperSize < 1 || paperSize > 68) return CString();
  if (french)
    for (const auto& row : kFrenchPaperNames)
      if (row.code == paperSize) return row.name;
  return kPaperNames[paperSize - 1];
}

// An unknown unit gives an empty string here, whereas GetPrintUnitsName answers with the inch
// name.
CString CNyxPrintOptionsDlg::GetPrintUnitsLongName(int units) {
  switch (units) {
    case 0: return Tr("IDS_UNIT_PIXEL", "pixels");
    case 1: return Tr("IDS_UNIT_INCH", "inches");
    case 2: return Tr("IDS_UNIT_MM", "millimetres");
    case 3: return Tr("IDS_UNIT_TWIP", "twips");
  }
  return CString();
}

// File limits, orientation -----------------------------------------------------------------

bool NyxGetFilePrintLimits(CDOLVControl* control, tagPAN_Rect& range) {
  range = tagPAN_Rect{};
  if (!control || !control->GetSafeHwnd()) return false;
  CPanPrintSettings settings = DefaultPrintSettings();
  PAN_CtlFileInfo info{};
  try {
    if (!control->GetFilePrintSettings(0, &settings) || !settings.m_range.IsValid()) return false;
    control->GetFile(info);
  } catch (CDOLVException* e) {
    LogDOLVError(e);
    return false;
  }
  const CPanRange& area = settings.m_range;
  double sx = info.Insert.Scale.x, sy = info.Insert.Scale.y;
  double ox = info.Insert.Offset.x, oy = info.Insert.Offset.y;
  // Applies the insert's scale and offset: a low x of 10 with scale 2 and offset 5 becomes 25. A
  // scale of 0 counts as 1, since it would otherwise collapse the area to a point. The z values
  // are copied untouched.
  range.min = {area.low.x * (sx != 0 ? sx : 1) + ox, area.low.y * (sy != 0 ? sy : 1) + oy, area.low.z};
  range.max = {area.high.x * (sx != 0 ? sx : 1) + ox, area.high.y * (sy != 0 ? sy : 1) + oy, area.high.z};
  return true;
}

// The default depends on the file: on for kind 5 and for kind 2 with the hint bit, off otherwise.
// A value stored in the profile overrides it.
BOOL GetAutoOrientationSetting(const PAN_CtlFileInfo& info) {
  int def = info.nType == 5 || (info.nType == 2 && (info.dwHints & 0x800)) ? 1 : 0;
  return CProfileUtils::GetProfileIntA(kSection, "AutoOrientation", def) ? TRUE : FALSE;
}

// Returns the orientation that suits the page's shape, or the given one when the printer's setting
// already fits, the page is square or something can't be read. The DEVMODE is only read; applying
// the answer is up to the caller. As a side effect the control may be moved to the page.
short ChooseOrientationForPage(CDOLVControl* control, CPrintDialog* dialog, int page, short given) {
  if (!control || !dialog || page <= 0 || !control->GetSafeHwnd()) return given;
  tagPAN_Rect size{};
  try {
    // A failure here is logged and not fatal, because the size below is requested by page number.
    if ((int)control->GetPage() != page) control->SetPage((UINT)page, FALSE);
  } catch (CDOLVException* e) {
    LogDOLVError(e);
  }
  try {
    control->GetPageSize(size, (UINT)page);
  } catch (CDOLVException* e) {
    LogDOLVError(e);
    return given;
  }
  // Height minus width. A page 420 wide and 297 high gives -123, so a portrait printer setting is
  // answered with landscape. Absolute values make flipped axes harmless.
  double d = std::fabs(size.max.y - size.min.y) - std::fabs(size.max.x - size.min.x);
  LockedDevMode mode(dialog->m_pd.hDevMode);
  if (!mode) return given;
  if (mode->dmOrientation == DMORIENT_PORTRAIT && d < 0) return DMORIENT_LANDSCAPE;
  if (mode->dmOrientation == DMORIENT_LANDSCAPE && d > 0) return DMORIENT_PORTRAIT;
  return given;
}

BOOL CNyxPrintOptionsDlg::HasFilePrintLimits() {
  tagPAN_Rect range{};
  return NyxGetFilePrintLimits(m_pControl, range) ? TRUE : FALSE;
}

// Affects kind 2 files that carry the hint bit, and changes what the control displays. It catches
// nothing itself; ComputePrintSettings calls it inside its try block.
void ResetViewExtentsToPage(CDOLVControl* control, const PAN_CtlFileInfo& info) {
  if (!control || !control->GetSafeHwnd() || info.nType != 2 || !(info.dwHints & 0x2000000)) return;
  tagPAN_Rect page{};
  control->GetPageSize(page, 0);
  control->SetViewExtents(page);
}

// Fills range with the rectangle that the current area choice prints. A zero rectangle means
// nothing could be determined: no control, no valid region, no file limits or a failed call.
void CNyxPrintOptionsDlg::ComputePrintSettings(tagPAN_Rect& range) {
  range = tagPAN_Rect{};
  if (m_bPanMode && m_pView) {
    // The view knows what pan mode shows and selects.
    m_pView->GetViewRange(range, m_nArea == 1 ? 1 : m_nArea == 3 ? 2 : 0, nullptr);
    return;
  }
  if (!m_pControl || !m_pControl->GetSafeHwnd()) return;
  try {
    switch (m_nArea) {
      case 1: m_pControl->GetViewExtents(range); break;
      case 2: NyxGetFilePrintLimits(m_pControl, range); break;
      case 3:
        if (m_bRegionValid) range = m_region;
        break;
      default: {
        PAN_CtlFileInfo info{};
        m_pControl->GetFile(info);
        // Must come before the page size is read, so that both refer to the view in its reset
        // state.
        ResetViewExtentsToPage(m_pControl, info);
        m_pControl->GetPageSize(range, m_pControl->GetPage());
        break;
      }
    }
  } catch (CDOLVException* e) {
    LogDOLVError(e);
    // A call may have failed after range was partly filled, so it is cleared again.
    range = tagPAN_Rect{};
  }
}

// Printer ----------------------------------------------------------------------------------

// The printer's name, paper and orientation as the print dialogs show
// them; false when its settings cannot be read.
bool NyxPrinterLines(HGLOBAL devMode, CString& device, CString& paper, CString& orientation, short* copies) {
  LockedDevMode mode(devMode);
  if (!mode) return false;
  device = reinterpret_cast<const char*>(mode->dmDeviceName);
  CString form(reinterpret_cast<const char*>(mode->dmFormName));
  // The driver's own form name is preferred; the name table is used when the driver leaves that
  // field empty.
  paper = form.IsEmpty() ? CNyxPrintOptionsDlg::GetPaperName(mode->dmPaperSize) : form;
  orientation = mode->dmOrientation == DMORIENT_LANDSCAPE ? Tr("IDS_LANDSCAPE", "Landscape")
                                                          : Tr("IDS_PORTRAIT", "Portrait");
  if (copies) *copies = mode->dmCopies;
  return true;
}

// Shows the printer setup using the caller's print dialog. On cancel, the DC and flags are put
// back as they were; on OK, the new DC replaces the old one, which is deleted here, so copies of
// the old handle must not be used afterwards. Returns true just for OK.
bool NyxRunPrintSetup(CPrintDialog* dialog, UINT copies) {
  if (!dialog) return false;
  PRINTDLG& pd = dialog->m_pd;
  HDC oldDC = pd.hDC;
  DWORD oldFlags = pd.Flags;
  // Cleared so that a DC created by this run can be told from the old one, which is kept aside
  // until the outcome is known.
  pd.hDC = nullptr;
  pd.Flags |= PD_PRINTSETUP | PD_RETURNDC;
  {
    // The lock ends with this block, before DoModal, since the dialog may resize or replace the
    // DEVMODE memory. The caller's copy count is written second and so overrides the one in the
    // dialog record.
    LockedDevMode mode(pd.hDevMode);
    if (mode) {
      if (pd.nCopies > 1) mode->dmCopies = (short)pd.nCopies;
      if (copies != 0) mode->dmCopies = (short)copies;
    }
  }
  if (dialog->DoModal() != IDOK) {
    if (pd.hDC && pd.hDC != oldDC) ::DeleteDC(pd.hDC);
    pd.hDC = oldDC;
    pd.Flags = oldFlags;
    return false;
  }
  // The old DC is deleted only now that the choice is final; the cancel path above still needs it.
  if (oldDC && oldDC != pd.hDC) ::DeleteDC(oldDC);
  // Takes PD_PRINTSETUP off again, so that a later use of the same dialog isn't turned into a
  // setup run.
  pd.Flags = oldFlags;
  if (IPanApp* app = GetPanApp()) app->SetPrinterFromDialog(&pd);
  // The choice holds for later print jobs too.
  LockedDevMode mode(pd.hDevMode);
  if (mode) {
    CString device = dialog->GetDeviceName();
    if (device.IsEmpty()) device = reinterpret_cast<const char*>(mode->dmDeviceName);
    CString form(reinterpret_cast<const char*>(mode->dmFormName));
    CProfileUtils::WriteProfileStringA(kSection, "PrinterName", device);
    if (!form.IsEmpty()) CProfileUtils::WriteProfileStringA(kSection, "PaperFormName", form);
    CProfileUtils::WriteProfileInt(kSection, "PaperSize", mode->dmPaperSize);
    CProfileUtils::WriteProfileInt(kSection, "Orientation", mode->dmOrientation);
  }
  return true;
}

// Refreshes the printer texts and the copy count when the page has a window, and passes the
// printer DC to the margin, header and stamp dialogs whether it has one or not.
void CNyxPrintOptionsDlg::ShowPrinterInfo() {
  CString device, paper, orientation;
  short copies = 0;
  if (m_pPrintDialog && m_hWnd &&
      NyxPrinterLines(m_pPrintDialog->m_pd.hDevMode, device, paper, orientation, &copies)) {
    SetDlgItemText(IDC_PRINTER, device);
    CString line;
    line.Format("%s: %s", (LPCSTR)Tr("IDS_PRINTER_PAPER_SIZE", "Paper"), (LPCSTR)paper);
    SetDlgItemText(IDC_PAPER, line);
    line.Format("%s: %s", (LPCSTR)Tr("IDS_PRINTER_PAPER_ORIENTATION", "Orientation"), (LPCSTR)orientation);
    SetDlgItemText(IDC_ORIENTATION, line);
    // A driver count of 0 doesn't replace the number already held.
    if (copies > 0) m_nCopies = (UINT)copies;
  }
  if (HDC dc = PrinterDC()) {
    m_pMargins->SetPrinterDC(dc);
    m_pHdrFtr->SetPrinterDC(dc);
    m_pStamps->SetPrinterPageSize(dc);
  }
}

void CNyxPrintOptionsDlg::OnPrinterProperties() {
  if (!m_pPrintDialog) return;
  // Takes over what the user has typed, because the UpdateData(FALSE) further down rewrites the
  // exchanged controls from the members.
  if (m_hWnd) UpdateData(TRUE);
  if (!NyxRunPrintSetup(m_pPrintDialog, m_nCopies)) return;
  OnPrinterChanged();
  if (m_hWnd) {
    UpdateData(FALSE);
    UpdateControls();
  }
}

void CNyxPrintOptionsDlg::OnPrinterChanged() {
  if (!m_pPrintDialog) return;
  ShowPrinterInfo();
  LockedDevMode mode(m_pPrintDialog->m_pd.hDevMode);
  // Repeated outside ShowPrinterInfo because that takes the count just when a window exists.
  // Negative driver values become 0, which means "not set".
  if (mode) m_nCopies = (UINT)std::max<short>(mode->dmCopies, 0);
}

CString CNyxPrintOptionsDlg::GetPrintUnitsName(int units) {
  switch (units) {
    case 0: return Tr("IDS_UNITPIXEL", "pixels");
    case 2: return Tr("IDS_UNITMM", "mm");
    case 3: return Tr("IDS_UNITTWIPS", "twips");
  }
  return Tr("IDS_UNITINCH", "inch");
}

// Turns the page's choice into the engine's unit, mode and two factors, where factor1 drawing
// units correspond to factor2 paper units. Percentage scaling is expressed as mode 1 in inches.
// Offsets may be null; otherwise they are converted in place when the unit changes.
void CNyxPrintOptionsDlg::ComputeScaling(int& unitCode, int& scalingMode, double& factor1, double& factor2,
                                         double* offsets) {
  // These values stand for fitting and for a plain factor; the branches below change them where
  // the file kind or percentage scaling needs it.
  unitCode = DCUnitsToPanUnits(m_nUnits);
  factor1 = m_dFactor1, factor2 = m_dFactor2, scalingMode = m_nScaling;
  PAN_CtlFileInfo info{};
  if (m_pControl && m_pControl->GetSafeHwnd()) {
    try {
      m_pControl->GetFile(info);
    } catch (CDOLVException* e) {
      LogDOLVError(e);
    }
  }
  const auto& ins = info.Insert;
  double rx = ins.Resolution.x, ry = ins.Resolution.y;
  double resolution = rx > 1 ? rx : 1000;
  double sx = ins.Scale.x, sy = ins.Scale.y;
  if (m_nScaling == 1 && m_nFileKind == 2) {
    // The document's insert scale enlarges its units, so the factor grows with it: scale 2 by 2
    // doubles factor1. The mean of both axes is used because there is a single factor.
    if (sx != 0) factor1 *= (std::fabs(sx) + std::fabs(sy)) / 2;
    if (ins.nUnits == 0 && rx > 1 && ry > 1) factor1 *= (rx + ry) / 2;
  }
  if (m_nScaling == 2) {
    double f = ParseScalingFactor(m_strScalingFactor) * 100;
    // Text such as "0%" or a file that can't be printed to scale ends in the else branch, which
    // falls back to fitting.
    if (CanPrintToScale() && f > 0) {
      scalingMode = 1;
      unitCode = 1;
      if (m_nFileKind == 2) {
        double h = sx == 0 ? 1 : (std::fabs(sx) + std::fabs(sy)) / 2;
        int code = m_pView ? m_pView->GetFileUnits(0) : 1;
        // The number of file units in an inch, for instance 25.4 for millimetres. Codes without a
        // case keep 1, as for inches.
        double m = 1;
        switch (code) {
          case 0: m = resolution; break;
          case 2: m = 25.4; break;
          case 4: m = 1440; break;
          case 5: m = 2.54; break;
          case 6: m = 0.254; break;
          case 7: m = 0.0254; break;
          case 8: m = 0.0000254; break;
          case 9: m = 1.0 / 12; break;
          case 10: m = 1.0 / 36; break;
          case 11: m = 1.0 / 63360; break;
          case 12: m = 1000; break;
          case 14: m = 25400; break;
          case 15: m = 1000000; break;
        }
        // At 75%, with millimetre units and an insert scale of 1, this gives factor1 25.4 and
        // factor2 0.75: 25.4 drawing units cover three quarters of an inch.
        factor1 = h * m;
      } else if (m_nFileKind == 1) {
        // For this kind the factor is the mean resolution. A value of 0 or 1 counts as "not given"
        // and is replaced by 200.
        factor1 = (rx == 0 || rx == 1) ? 200 : (std::fabs(rx) + std::fabs(ry)) / 2;
      } else {
        factor1 = 1440;
      }
      factor2 = f / 100;
    } else {
      scalingMode = 0;
    }
  }
  // The user typed the offsets in the page's unit, but the percentage branch reports inches.
  // Without this step the offsets would be read in the wrong unit.
  if (offsets && DCUnitsToPanUnits(m_nUnits) != unitCode) {
    short from = (short)DCUnitsToPanUnits(m_nUnits);
    CUnitUtils::ConvertUnits(offsets[0], from, (short)unitCode, FALSE, resolution);
    CUnitUtils::ConvertUnits(offsets[1], from, (short)unitCode, FALSE, resolution);
  }
}

void CNyxPrintOptionsDlg::GetPrintSettings(int& pages, int& fromPage, int& toPage, int& area, int& scalingMode,
                                           double& factor1, double& factor2, int& unitCode, BOOL& forceToBlack,
                                           int& adjustResolution, BOOL& printNotes, BOOL& oneNotePerPage,
                                           int& thicknessScaleUnits, short& thicknessScaleCount,
                                           const double*& thicknessScale, BOOL& printToFile, UINT& copies,
                                           int& alignment, double offsets[2]) {
  // Lets a caller ask for the settings without the page ever having been shown.
  if (!m_bLoaded) LoadSettings();
  pages = m_nPages, fromPage = m_nFromPage, toPage = m_nToPage, area = m_nArea;
  forceToBlack = m_bForceToBlack, adjustResolution = m_nAdjustResolution, printNotes = m_bPrintNotes;
  oneNotePerPage = m_bOneNotePerPage, printToFile = m_bPrintToFile, copies = m_nCopies;
  thicknessScaleUnits = m_nThicknessScaleUnits;
  thicknessScaleCount = (short)m_thicknessScale.size();
  // Points into the page's own vector, or is null for an empty list. The pointer stays good until
  // the list is parsed again or the page is destroyed, so the caller must not free it.
  thicknessScale = m_thicknessScale.empty() ? nullptr : m_thicknessScale.data();
  double o[2] = {m_dOffsetX, m_dOffsetY};
  ComputeScaling(unitCode, scalingMode, factor1, factor2, o);
  // Custom placement has no meaning when the drawing fills the paper, so fitting turns alignment 0
  // into 1, top left.
  alignment = (m_nScaling == 0 && m_nAlignment == 0) ? 1 : m_nAlignment;
  // Offsets count for custom placement at a real scale; in other cases zeros are returned, even if
  // the members still hold numbers.
  bool custom = m_nScaling != 0 && m_nAlignment == 0;
  offsets[0] = custom ? o[0] : 0;
  offsets[1] = custom ? o[1] : 0;
}

// Estimates how many sheets the range covers at the current scaling. 0 means it can't be told,
// which RefuseBadScaling accepts. For example, 420 mm at 75% on 8 inches of width is 420 * 0.75 /
// 25.4 / 8 = 1.55, so 2 sheets across.
int CNyxPrintOptionsDlg::SheetsNeeded(const tagPAN_Rect& range) {
  HDC dc = PrinterDC();
  if (!dc) return 0;
  int unitCode, mode;
  double f1, f2;
  ComputeScaling(unitCode, mode, f1, f2, nullptr);
  if (f1 == 0 || f2 == 0) return 0;
  double w = 0, h = 0;
  try {
    CPrintDC pdc(dc);
    // The paper has to be measured in the unit of the factors: inches for percentage scaling,
    // otherwise the page's chosen unit.
    pdc.GetPhysicalPageSize(w, h, PrintUnitsToDCUnits(mode == 1 && m_nScaling == 2 ? kDCUnitInches : m_nUnits));
  } catch (CResourceException*) {
    return 0;
  }
  if (w <= 0.001 || h <= 0.001) return 0;
  double across = std::ceil(std::fabs((range.max.x - range.min.x) * f2 / f1 / w));
  double down = std::ceil(std::fabs((range.max.y - range.min.y) * f2 / f1 / h));
  // Capped while still a double, because a tiny factor1 can give a product too large for an int.
  return (int)std::min(across * down, 1e9);
}

// Limits real scaling of kind 2 files. On refusal it tells the user, switches to fitting and
// refreshes the controls; true tells OnKillActive to keep the page open. A second attempt passes,
// since the scaling is then 0.
bool CNyxPrintOptionsDlg::RefuseBadScaling(const tagPAN_Rect& range) {
  if ((m_nScaling != 1 && m_nScaling != 2) || m_nFileKind != 2) return false;
  if (SheetsNeeded(range) <= kMaxSheets) return false;
  AfxMessageBox(Tr("IDS_PRINT_BAD_SCALING", "This scale needs more than 32 sheets; the drawing is fitted to the paper."),
                MB_OK | MB_ICONEXCLAMATION);
  m_nScaling = 0;
  if (m_hWnd) {
    UpdateData(FALSE);
    UpdateControls();
  }
  return true;
}

// Options page: window --------------------------------------------------------------------

void CNyxPrintOptionsDlg::DoDataExchange(CDataExchange* pDX) {
  CPropertyPage::DoDataExchange(pDX);
  // DDX_Radio numbers the buttons by their order in the group. So pages are 0 all, 1 current, 2
  // range; areas are 0 extents, 1 displayed, 2 limits, 3 selected; scaling is 0 fit, 1 factor, 2
  // percentage.
  DDX_Radio(pDX, IDC_ALL, m_nPages);
  DDX_Radio(pDX, IDC_EXTENTS, m_nArea);
  DDX_CBIndex(pDX, IDC_UNITS, m_nUnits);
  int scaling = m_nScaling == 0 ? 0 : m_nScaling == 1 ? 1 : 2;
  DDX_Radio(pDX, IDC_FIT, scaling);
  m_nScaling = scaling;
  DDX_Check(pDX, IDC_BLACK, m_bForceToBlack);
  DDX_Check(pDX, IDC_FIRSTONLY, m_bPrintFirstPageOnly);
  DDX_Check(pDX, IDC_NOTES, m_bPrintNotes);
  DDX_Check(pDX, IDC_ONENOTE, m_bOneNotePerPage);
  DDX_Check(pDX, IDC_ROWS, m_bPrintRowHeaders);
  DDX_Check(pDX, IDC_COLS, m_bPrintColumnHeaders);
  DDX_Check(pDX, IDC_TOFILE, m_bPrintToFile);
  DDX_CBString(pDX, IDC_SCALELIST, m_strScalingFactor);
  if (pDX->m_bSaveAndValidate && m_strScalingFactor.GetLength() > 8) m_strScalingFactor = m_strScalingFactor.Left(8);
  int n = PageCount();
  // Without a known page count, a generous upper bound is used instead of refusing the input.
  int last = n > 0 ? n : 8191;
  DDX_Text(pDX, IDC_FROM, m_nFromPage);
  DDV_MinMaxInt(pDX, m_nFromPage, 1, last);
  DDX_Text(pDX, IDC_TO, m_nToPage);
  // The lower bound is the first page just read, so the From field has to be exchanged before this
  // line. A range of 5 to 3 is refused.
  DDV_MinMaxInt(pDX, m_nToPage, m_nFromPage, last);
  DDX_Text(pDX, IDC_FACTOR1, m_dFactor1);
  DDV_MinMaxDouble(pDX, m_dFactor1, 1, 100000);
  DDX_Text(pDX, IDC_FACTOR2, m_dFactor2);
  DDX_Text(pDX, IDC_COPIES, m_nCopies);
  // Skipped when showing a count of 0, "not set", which lies outside 1 to 999. On saving, 0 is
  // refused.
  if (m_nCopies != 0 || pDX->m_bSaveAndValidate) DDV_MinMaxUInt(pDX, m_nCopies, 1, 999);
}

// The order matters. The printer is read before LoadSettings so that its copy count wins over the
// profile, the combo boxes are filled before UpdateData selects in them, and UpdateControls comes
// last because it reads the radio buttons.
BOOL CNyxPrintOptionsDlg::OnInitDialog() {
  CPropertyPage::OnInitDialog();
  CDialogTranslate::TranslateDlg(this, IDD, 2);
  auto* units = static_cast<CComboBox*>(GetDlgItem(IDC_UNITS));
  units->ResetContent();
  for (int u = 0; u < 3; ++u) units->AddString(GetPrintUnitsName(u));
  IPanApp* panApp = GetPanApp();
  if (panApp && m_pPrintDialog && m_pPrintDialog->m_pd.hDevMode) panApp->SetPrinterFromDialog(&m_pPrintDialog->m_pd);
  ShowPrinterInfo();
  // Pan mode prints the view's selection: no region to pick.
  if (m_bPanMode)
    if (CWnd* select = GetDlgItem(IDC_SELECT)) select->ShowWindow(SW_HIDE);
  m_bRegionSelectable = !m_bPanMode && !m_bBatch;
  m_bViewSelection = m_bPanMode && m_nViewSelectionCount > 0;
  bool toFileLocked = panApp && panApp->IsFeatureDisabled("PrintToFile") == 2;
  if (CWnd* batchText = GetDlgItem(IDC_BATCHMSG)) {
    int files = GetBatchPrintList(nullptr);
    if (m_bBatch) {
      CString text;
      text.Format(Tr("IDS_PRINT_BATCH_MODE_MSG", "Batch printing: these settings apply to all %d files."), files);
      batchText->SetWindowText(text);
    } else {
      batchText->ShowWindow(SW_HIDE);
    }
  }
  m_bNotesPrintable = m_bViewHasNotes || m_bBatch;
  LoadSettings();
  m_bFileHasLimits = HasFilePrintLimits() != FALSE;
  // Done after LoadSettings, which would otherwise bring the stored value back.
  if (toFileLocked) {
    m_bPrintToFile = 0;
    if (CWnd* toFile = GetDlgItem(IDC_TOFILE)) {
      toFile->EnableWindow(FALSE);
      toFile->ShowWindow(SW_HIDE);
    }
  }
  // Neither the printer nor the profile gave a count.
  if (m_nCopies == 0) m_nCopies = 1;
  if (CWnd* copies = GetDlgItem(IDC_COPIESSPIN)) {
    copies->SendMessage(UDM_SETBUDDY, (WPARAM)GetDlgItem(IDC_COPIES)->GetSafeHwnd(), 0);
    copies->SendMessage(UDM_SETRANGE32, 1, 999);
  }
  auto* align = static_cast<CComboBox*>(GetDlgItem(IDC_ALIGN));
  static const char* const kAlign[][2] = {
      {"IDS_ALIGN_TOP_LEFT", "Top left"},       {"IDS_ALIGN_TOP_CENTER", "Top centre"},
      {"IDS_ALIGN_TOP_RIGHT", "Top right"},     {"IDS_ALIGN_MID_LEFT", "Middle left"},
      {"IDS_ALIGN_CENTER", "Centre"},           {"IDS_ALIGN_MID_RIGHT", "Middle right"},
      {"IDS_ALIGN_BOT_LEFT", "Bottom left"},    {"IDS_ALIGN_BOT_CENTER", "Bottom centre"},
      {"IDS_ALIGN_BOT_RIGHT", "Bottom right"},  {"IDS_ALIGN_CUSTOM", "Custom"}};
  align->ResetContent();
  for (int i = 0; i < 10; ++i) {
    int at = align->AddString(Tr(kAlign[i][0], kAlign[i][1]));
    // The alignment value travels as item data: the nine places are 1 to 9 and "Custom", listed
    // last, is 0. Selection below and in OnCommand goes through this data, so list position and
    // value may differ.
    align->SetItemData(at, i < 9 ? i + 1 : 0);
  }
  for (int i = 0; i < align->GetCount(); ++i)
    if ((int)align->GetItemData(i) == m_nAlignment) align->SetCurSel(i);
  UpdateUnitLabels();
  // A region the view handed over is what prints; without one the area
  // cannot stay "selected".
  if (m_bRegionFromView) m_nArea = 3;
  else if (m_nArea == 3 && !m_bRegionValid && !m_bViewSelection) m_nArea = 0;
  // Kind 5 has no row or column headers here, although it belongs to the group of 3 to 6 that
  // loses the area choices below. In batch mode the header boxes stay enabled, as other files may
  // need them.
  bool table = m_nFileKind == 3 || m_nFileKind == 4 || m_nFileKind == 6;
  for (int id : {IDC_ROWS, IDC_COLS})
    if (CWnd* w = GetDlgItem(id)) w->EnableWindow(table || m_bBatch);
  if (m_nFileKind >= 3 && m_nFileKind <= 6) {
    for (int id : {IDC_LIMITS, IDC_SELECTED, IDC_SELECT})
      if (CWnd* w = GetDlgItem(id)) w->EnableWindow(FALSE);
    m_bRegionSelectable = false;
  }
  auto* scale = static_cast<CComboBox*>(GetDlgItem(IDC_SCALELIST));
  scale->ResetContent();
  for (const char* s : {"100%", "75%", "71%", "50%", "35%", "33%", "25%", "20%", "10%", "1%", "141%", "150%",
                        "200%", "250%", "283%", "300%", "400%", "500%", "800%", "1000%"})
    scale->AddString(s);
  if (m_strScalingFactor.IsEmpty()) m_strScalingFactor = "100%";
  PAN_CtlFileInfo info{};
  if (m_pControl && m_pControl->GetSafeHwnd()) {
    try {
      m_pControl->GetFile(info);
    } catch (CDOLVException* e) {
      LogDOLVError(e);
    }
  }
  // Compares the first nine characters, so a description that goes on with more text after them
  // still matches.
  bool pdf = std::strncmp(info.szDesc, "Adobe PDF", 9) == 0;
  if ((m_nFileKind >= 3 && m_nFileKind <= 6) || pdf) {
    m_bPrintFirstPageOnly = 0;
    m_bAlignmentEnabled = false;
    if (CWnd* first = GetDlgItem(IDC_FIRSTONLY)) first->EnableWindow(FALSE);
    // Placement is fixed to top left without offsets, and m_bAlignmentEnabled keeps UpdateControls
    // from enabling the alignment box again.
    m_nAlignment = 1;
    align->SetCurSel(0);
    m_dOffsetX = m_dOffsetY = 0;
  }
  // The offsets aren't part of DoDataExchange. They are written by hand here and read back by hand
  // in OnOK and before picking a region.
  SetDlgItemText(IDC_OFFX, Plain(m_dOffsetX));
  SetDlgItemText(IDC_OFFY, Plain(m_dOffsetY));
  UpdateData(FALSE);
  UpdateControls();
  // Posted, so that a sheet still setting itself up can create its preview button first. Preview
  // is offered for a single page: the current one, or a one-page document.
  if (m_pSheet && m_pSheet->GetSafeHwnd())
    m_pSheet->PostMessage(WM_NYX_PRINTSHEET_PREVIEWENABLE, m_nPages == 1 || PageCount() == 1, 0);
  return TRUE;
}

namespace {
// The label before the factor's output unit, and that unit's long name.
constexpr int kFactorLabel = 6151, kFactorUnitName = 6141;
}  // namespace

void CNyxPrintOptionsDlg::UpdateUnitLabels() {
  // The factor's unit by its long name, the offsets' by the short one.
  SetDlgItemText(kFactorUnitName, GetPrintUnitsLongName(m_nUnits));
  SetDlgItemText(6142, ::GetPrintUnitsName(m_nUnits));
  SetDlgItemText(6143, ::GetPrintUnitsName(m_nUnits));
}

// Greys controls by file kind, page choice and scaling. It reads both members and radio states, so
// the two must agree: call UpdateData first, TRUE after a click or FALSE after changing members.
void CNyxPrintOptionsDlg::UpdateControls() {
  auto enable = [&](int id, bool on) { EnableDlgItem(this, id, on); };
  auto checked = [&](int id) { return IsDlgButtonChecked(id) == BST_CHECKED; };
  // A chosen area whose radio goes off falls back to the extents.
  auto areaRadio = [&](int id, int area, bool on) {
    enable(id, on);
    if (!on && m_nArea == area) {
      m_nArea = 0;
      for (int radio : {IDC_EXTENTS, IDC_DISPLAYED, IDC_LIMITS, IDC_SELECTED})
        CheckDlgButton(radio, radio == IDC_EXTENTS ? BST_CHECKED : BST_UNCHECKED);
    }
  };
  bool vectorOrRaster = m_nFileKind == 1 || m_nFileKind == 2;
  bool table = m_nFileKind >= 3 && m_nFileKind <= 6;
  int n = PageCount();
  bool onePage = m_nPages == 1 || n == 1;
  bool currentOrOne = checked(IDC_CURRENT) || n == 1;
  int current = 1;
  if (m_pControl && m_pControl->GetSafeHwnd()) {
    try {
      current = (int)(WORD)m_pControl->GetPage();
    } catch (CDOLVException* e) {
      LogDOLVError(e);
    }
  }
  // A negative n means an unknown page count, and then the radios stay available.
  enable(IDC_CURRENT, n < 0 || current <= n);
  enable(IDC_RANGE, n < 0 || current <= n);
  enable(IDC_FROM, m_nPages == 2);
  enable(IDC_TO, m_nPages == 2);
  enable(IDC_EXTENTS, vectorOrRaster);
  enable(IDC_FACTOR, vectorOrRaster);
  // What is displayed belongs to one page, so this area isn't offered when several pages are
  // printed.
  areaRadio(IDC_DISPLAYED, 1, onePage && vectorOrRaster);
  enable(IDC_FIT, (m_nFileKind >= 1 && m_nFileKind <= 4) || m_nFileKind == 6);
  enable(IDC_SCALE, CanPrintToScale());
  enable(IDC_FACTOR1, m_nScaling == 1 && vectorOrRaster);
  enable(IDC_FACTOR2, m_nScaling == 1 && vectorOrRaster);
  // The factor's label names what a drawing unit of this kind is.
  SetDlgItemText(kFactorLabel, m_nFileKind == 1   ? Tr("IDS_PRINT_DLG_PIXELS_PER", "pixels per")
                               : m_nFileKind == 2 ? Tr("IDS_PRINT_DLG_UNITS_PER", "units per")
                                                  : Tr("IDS_PRINT_DLG_TWIPS_PER", "twips per"));
  enable(kFactorLabel, m_nScaling == 1 && vectorOrRaster);
  enable(kFactorUnitName, m_nScaling == 1 && vectorOrRaster);
  enable(IDC_SCALELIST, m_nScaling == 2 && CanPrintToScale());
  enable(IDC_SELECT, m_bRegionSelectable && currentOrOne);
  areaRadio(IDC_SELECTED, 3, !table && (m_bViewSelection || m_bRegionFromView) && currentOrOne);
  // The file's limits are offered with the current page chosen; unlike the selected area, a
  // one-page document alone isn't enough.
  areaRadio(IDC_LIMITS, 2, !table && m_bFileHasLimits && checked(IDC_CURRENT));
  enable(IDC_NOTES, m_bNotesPrintable);
  enable(IDC_ONENOTE, m_bNotesPrintable && m_bPrintNotes != 0);
  enable(IDC_ALIGN, m_bAlignmentEnabled);
  // The same condition as in GetPrintSettings, so the offset fields are open exactly when their
  // values are used.
  bool custom = m_nAlignment == 0 && m_bAlignmentEnabled && m_nScaling != 0;
  for (int id : {IDC_OFFX, IDC_OFFY, 6160, 6161, 6142, 6143}) enable(id, custom);
}

// Runs when the user leaves the page or presses OK; FALSE keeps the page open. The scale check
// needs the members just read and the area they give, hence the order.
BOOL CNyxPrintOptionsDlg::OnKillActive() {
  if (!UpdateData(TRUE)) return FALSE;
  if ((m_nScaling == 1 || m_nScaling == 2) && m_nFileKind == 2 && m_pControl && m_pControl->GetSafeHwnd()) {
    tagPAN_Rect range{};
    ComputePrintSettings(range);
    if (RefuseBadScaling(range)) return FALSE;
  }
  return CPropertyPage::OnKillActive();
}

void CNyxPrintOptionsDlg::OnOK() {
  if (!UpdateData(TRUE)) return;
  // Hands the count to the printer settings, so that the job uses the number typed on this page.
  if (m_nCopies != 0)
    if (IPanApp* app = GetPanApp(); app && m_pPrintDialog) app->SetPrinterNumCopies(m_pPrintDialog, (int)m_nCopies);
  CString x, y;
  GetDlgItemText(IDC_OFFX, x);
  GetDlgItemText(IDC_OFFY, y);
  m_dOffsetX = std::atof(x), m_dOffsetY = std::atof(y);
  CPropertyPage::OnOK();
}

BOOL CNyxPrintOptionsDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
  int id = LOWORD(wParam), code = HIWORD(wParam);
  if (id == IDC_SETUP && code == BN_CLICKED) {
    OnPrinterProperties();
    return TRUE;
  }
  if (id == IDC_PARTIAL_PREVIEW && code == BN_CLICKED) {
    OnPartialPreview();
    return TRUE;
  }
  if (code == BN_CLICKED &&
      (id == IDC_ALL || id == IDC_CURRENT || id == IDC_RANGE || id == IDC_FIT || id == IDC_FACTOR || id == IDC_SCALE ||
       id == IDC_NOTES)) {
    // The members must take the new radio state before UpdateControls judges them.
    UpdateData(TRUE);
    UpdateControls();
    if ((id == IDC_ALL || id == IDC_CURRENT || id == IDC_RANGE) && m_pSheet && m_pSheet->GetSafeHwnd())
      m_pSheet->PostMessage(WM_NYX_PRINTSHEET_PREVIEWENABLE, m_nPages == 1 || PageCount() == 1, 0);
    return TRUE;
  }
  if (id == IDC_UNITS && code == CBN_SELCHANGE) {
    int before = m_nUnits;
    int now = static_cast<CComboBox*>(GetDlgItem(IDC_UNITS))->GetCurSel();
    if (HDC dc = PrinterDC(); dc && now >= 0) {
      // Factor2 is a length on paper, so it is converted to keep the same size in the new unit;
      // factor1 counts drawing units and stays. Without a printer DC the number is kept as it is.
      double pair[2] = {m_dFactor2, 0};
      CPrintDC(dc).ConvertUnits(pair, 1, PrintUnitsToDCUnits(before), PrintUnitsToDCUnits(now), TRUE);
      m_dFactor2 = pair[0];
    }
    // Set before UpdateData(FALSE), which would otherwise put the combo box back to the old unit.
    m_nUnits = now < 0 ? before : now;
    UpdateUnitLabels();
    UpdateData(FALSE);
    UpdateControls();
    return TRUE;
  }
  if (id == IDC_ALIGN && code == CBN_SELCHANGE) {
    auto* align = static_cast<CComboBox*>(GetDlgItem(IDC_ALIGN));
    m_nAlignment = align->GetCurSel() < 0 ? 1 : (int)align->GetItemData(align->GetCurSel());
    if (m_nAlignment == 0 && m_nScaling == 0) {
      m_dOffsetX = m_dOffsetY = 0;
      SetDlgItemText(IDC_OFFX, "0");
      SetDlgItemText(IDC_OFFY, "0");
    }
    UpdateControls();
    return TRUE;
  }
  if (id == IDC_SCALELIST && (code == CBN_SELENDOK || code == CBN_KILLFOCUS)) {
    auto* scale = static_cast<CComboBox*>(GetDlgItem(IDC_SCALELIST));
    CString text;
    // While a list choice is being confirmed, the edit part still shows the old text, so the list
    // entry is read. On losing focus, the typed text counts.
    if (code == CBN_SELENDOK && scale->GetCurSel() >= 0)
      scale->GetLBText(scale->GetCurSel(), text);
    else
      scale->GetWindowText(text);
    double num = 0, den = 0;
    double v = ParseScalingFactor(text, &num, &den);
    // The fraction feeds the factor pair: 50% gives 1 over 2, so factor2 is 1 on paper for factor1
    // of 2 in the drawing.
    m_dFactor2 = num, m_dFactor1 = den;
    m_strScalingFactor = Plain(v * 100) + "%";
    // Cutting to eight characters may drop the percent sign, which does no harm because
    // ParseScalingFactor ignores it: "12.345679%" becomes "12.34567".
    if (m_strScalingFactor.GetLength() > 8) m_strScalingFactor = m_strScalingFactor.Left(8);
    scale->SetWindowText(m_strScalingFactor);
    return TRUE;
  }
  if (id == IDC_SELECT && code == BN_CLICKED) {
    // The input is stored, offsets included, before the sheet closes, so that the members hold it
    // when the opener sees the result code. Invalid input keeps the sheet open.
    if (!UpdateData(TRUE)) return TRUE;
    CString x, y;
    GetDlgItemText(IDC_OFFX, x);
    GetDlgItemText(IDC_OFFY, y);
    m_dOffsetX = std::atof(x), m_dOffsetY = std::atof(y);
    if (m_pSheet) m_pSheet->EndDialog(NYX_PRINT_SELECT_REGION);
    return TRUE;
  }
  return CPropertyPage::OnCommand(wParam, lParam);
}
