// The compare view's print options dialog.
#include <ComPrintOptionsDlg.h>
#include <IPanApp.h>
#include <PrintDC.h>
#include <PrintOptionsDlg.h>
#include <PrintPageUtils.h>
#include <PrintTemplates.h>
#include <PrintTextPages.h>
#include <profileutils.h>
#include <uilang.h>

namespace {
// Loads the print options from the profile, lets the user edit two of them in a dialog, and hands
// the full set to the caller through GetPrintSettings. Font, colour, units and margins are read
// here but not written back; SaveSettings stores just the force-to-black flag and the area choice.
// The m_bLoaded flag ties the parts together: reading fills the members on demand, and saving does
// nothing until they have been filled.
constexpr char kSection[] = "NyxPrintOptions";
constexpr int IDC_PRINTER = 6157, IDC_PAPER = 6158, IDC_ORIENTATION = 6159, IDC_SETUP = 6156, IDC_BLACK = 6129,
              IDC_EXTENTS = 6108;
}  // namespace

CComPrintOptionsDlg::CComPrintOptionsDlg(CWnd* parent, CPrintDialog* printDialog)
    : CDialog(IDD, parent), m_pPrintDialog(printDialog) {
  NyxRegisterPrintTemplates();
}

void CComPrintOptionsDlg::LoadSettings() {
  m_bLoaded = true;
  m_bForceToBlack = CProfileUtils::GetProfileIntA(kSection, "ForceToBlack", 0) ? 1 : 0;
  m_nArea = CProfileUtils::GetProfileIntA(kSection, "Area", 0);
  // The value is the index of a radio button in a group of two, so anything a profile holds
  // outside 0 and 1 falls back to the first button.
  if (m_nArea < 0 || m_nArea > 1) m_nArea = 0;
  ParseProfileLogFont(CProfileUtils::GetProfileStringA("NyxPrintHeadersFooters", "LogFont", NyxDefaultProfileLogFont()),
                      m_font);
  CString face = CProfileUtils::GetProfileStringA("NyxPrintHeadersFooters", "Facename", "Arial");
  // The face name has its own profile key and is laid over the parsed font. The copy stops at
  // LF_FACESIZE - 1 characters plus the terminator.
  lstrcpynA(m_font.lfFaceName, face, LF_FACESIZE);
  m_colour = ParseProfileColor(CProfileUtils::GetProfileStringA("NyxPrintHeadersFooters", "TextColor", "0,0,0"));
  m_nUnits = CProfileUtils::GetProfileIntA(kSection, "Units", 1);
  m_nMarginUnits = CProfileUtils::GetProfileIntA("NyxPrintMargins", "Units", 0);
  m_dLeft = NyxGetProfileReal("NyxPrintMargins", "Left", 0);
  m_dTop = NyxGetProfileReal("NyxPrintMargins", "Top", 0);
  m_dRight = NyxGetProfileReal("NyxPrintMargins", "Right", 0);
  m_dBottom = NyxGetProfileReal("NyxPrintMargins", "Bottom", 0);
}

void CComPrintOptionsDlg::SaveSettings() {
  // Without this guard, a save before any load would replace the user's profile entries with
  // members that were never read.
  if (!m_bLoaded) return;
  CProfileUtils::WriteProfileInt(kSection, "ForceToBlack", m_bForceToBlack);
  CProfileUtils::WriteProfileInt(kSection, "Area", m_nArea);
}

void CComPrintOptionsDlg::GetPrintSettings(BOOL& forceToBlack, BOOL& printExtents, LOGFONTA& font, COLORREF& colour,
                                           int& unitCode, short& marginUnitCode, double& left, double& top,
                                           double& right, double& bottom) {
  // The dialog need not have been shown; a caller that prints directly gets the profile values.
  if (!m_bLoaded) LoadSettings();
  forceToBlack = m_bForceToBlack ? TRUE : FALSE;
  printExtents = m_nArea != 1;
  font = m_font;
  colour = m_colour;
  unitCode = DCUnitsToPanUnits(m_nUnits);
  // Profile margin unit 1 becomes code 2, unit 2 becomes code 4, and every other value, 0
  // included, becomes code 1.
  marginUnitCode = (short)(m_nMarginUnits == 1 ? 2 : m_nMarginUnits == 2 ? 4 : 1);
  left = m_dLeft, top = m_dTop, right = m_dRight, bottom = m_dBottom;
}

void CComPrintOptionsDlg::ShowPrinterInfo() {
  CString device, paper, orientation;
  // With no print dialog, or when the device mode yields no lines, the three texts stay as they
  // are.
  if (!m_pPrintDialog || !NyxPrinterLines(m_pPrintDialog->m_pd.hDevMode, device, paper, orientation, nullptr)) return;
  SetDlgItemText(IDC_PRINTER, device);
  SetDlgItemText(IDC_PAPER, paper);
  SetDlgItemText(IDC_ORIENTATION, orientation);
}

BOOL CComPrintOptionsDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  CDialogTranslate::TranslateDlg(this, IDD, 2);
  if (IPanApp* app = GetPanApp(); app && m_pPrintDialog && m_pPrintDialog->m_pd.hDevMode)
    app->SetPrinterFromDialog(&m_pPrintDialog->m_pd);
  ShowPrinterInfo();
  LoadSettings();
  // The base class ran its exchange before LoadSettings, so the controls need a second transfer to
  // show the loaded values.
  UpdateData(FALSE);
  return TRUE;
}

void CComPrintOptionsDlg::DoDataExchange(CDataExchange* pDX) {
  CDialog::DoDataExchange(pDX);
  DDX_Check(pDX, IDC_BLACK, m_bForceToBlack);
  DDX_Radio(pDX, IDC_EXTENTS, m_nArea);
}

BOOL CComPrintOptionsDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
  if (LOWORD(wParam) == IDC_SETUP && HIWORD(wParam) == BN_CLICKED) {
    // Takes the current state of the check box and radio buttons into the members before the
    // nested setup dialog runs.
    UpdateData(TRUE);
    if (NyxRunPrintSetup(m_pPrintDialog, 0)) ShowPrinterInfo();
    return TRUE;
  }
  return CDialog::OnCommand(wParam, lParam);
}
