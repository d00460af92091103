// The print pens page and the thickness and save-as dialogs.
#include <PrintPageUtils.h>
#include <PrintPensDlg.h>
#include <PrintTemplates.h>
#include <profileutils.h>
#include <uilang.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <strings.h>

namespace {
// Lets the user choose a pen file, edit the widths of 256 pens and save them. The table keeps
// widths in inches whatever unit is shown, and a width of zero or less means the default. The file
// name and the unit live in the profile, the widths in the pen file. A handler first brings the
// name or the table up to date, then the list box, then the profile and the buttons. Tables read
// from a .pcp file can be edited, but must be saved under a .c2t name.
constexpr char kSection[] = "NyxPrintOptions";
constexpr int IDC_FILES = 6196, IDC_SAVE = 6189, IDC_SAVEAS = 6190, IDC_DELETE = 6191, IDC_PENS = 6197,
              IDC_UNITS = 6105, IDC_MODIFY = 7162, IDC_RESET = 7163, IDC_THICKNESS = 6199, IDC_FILENAME = 6202;

CString Tr(LPCSTR key, LPCSTR english) { return CTranslationUtils::sTranslate(key, english); }

// "%12.9lf" of a value rounded to 5 decimals, trailing zeros cut.
CString WidthText(double v) {
  // Rounding first removes the noise of the unit conversion, so that 0.35 mm, kept as about
  // 0.01378 inch, is shown as 0.35 again.
  v = std::round(v * 1e5) / 1e5;
  std::string t = NyxFormatPenWidth(v);
  while (!t.empty() && t.back() == '0') t.pop_back();
  return CString(t.c_str());
}

// The dot belongs to ext and case is ignored, so "A.PCP" matches ".pcp". A bare ".c2t" counts as a
// name without an extension and does not match.
bool HasExtension(const std::string& name, const char* ext) {
  std::string e = std::filesystem::path(name).extension().string();
  return strcasecmp(e.c_str(), ext) == 0;
}
}  // namespace

// Thickness and save-as dialogs ------------------------------------------------------------

CModifyPens::CModifyPens(CWnd* parent, double thickness) : CDialog(IDD, parent), m_dThickness(thickness) {
  NyxRegisterPrintTemplates();
}

BOOL CModifyPens::OnInitDialog() {
  CDialog::OnInitDialog();
  CDialogTranslate::TranslateDlg(this, IDD);
  // A width of zero or less stands for the default and leaves the field empty.
  if (m_dThickness > 0) {
    char text[64];
    std::snprintf(text, sizeof text, "%g", m_dThickness);
    SetDlgItemText(IDC_THICKNESS, text);
  } else {
    SetDlgItemText(IDC_THICKNESS, "");
  }
  return TRUE;
}

void CModifyPens::OnOK() {
  CString text;
  GetDlgItemText(IDC_THICKNESS, text);
  // An empty or non-numeric text gives 0, which SetSelectedThickness turns into the default. The
  // member outlives the window, so the caller can read it after DoModal.
  m_dThickness = std::atof(text);
  CDialog::OnOK();
}

CPenSaveAsDlg::CPenSaveAsDlg(CWnd* parent, LPCSTR initial) : CDialog(IDD, parent), m_strFileName(initial ? initial : "") {
  NyxRegisterPrintTemplates();
}

BOOL CPenSaveAsDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  CDialogTranslate::TranslateDlg(this, IDD);
  SetDlgItemText(IDC_FILENAME, m_strFileName);
  if (CWnd* edit = GetDlgItem(IDC_FILENAME)) edit->SetFocus();
  // FALSE keeps the focus set above; TRUE would let the dialog manager move it to the first
  // control.
  return FALSE;
}

void CPenSaveAsDlg::OnOK() {
  GetDlgItemText(IDC_FILENAME, m_strFileName);
  CDialog::OnOK();
}

// Pens page ----------------------------------------------------------------------------------

CNyxPrintPensDlg::CNyxPrintPensDlg(CWnd*) : CPropertyPage(IDD) {
  NyxRegisterPrintTemplates();
  NyxResetPenTable(m_table);
}

// Leaves path untouched when no path can be made from the current name.
BOOL CNyxPrintPensDlg::GetPenFilePath(CString& path) const {
  std::string p = NyxPenFilePath(m_strPenFileName, ".c2t");
  if (p.empty()) return FALSE;
  path = p.c_str();
  return TRUE;
}

// Returns FALSE for a name without .pcp, which sends LoadPenSettings on to the .c2t reader.
// Whatever the outcome, m_bFromPcp is set to match it, since OnSave and UpdateCommands depend on
// it.
BOOL CNyxPrintPensDlg::ReadPcpFile(const CString& path) {
  if (!HasExtension(LPCSTR(path), ".pcp")) {
    m_bFromPcp = false;
    return FALSE;
  }
  // Reading into a local table keeps a failed read from leaving half a file in m_table.
  NyxPenTable table;
  NyxResetPenTable(table);
  if (!NyxReadPcpFile(path, table)) {
    m_bFromPcp = false;
    return FALSE;
  }
  m_table = table;
  m_bFromPcp = true;
  return TRUE;
}

// The two flags let a caller reload the widths without taking the name and unit from the profile
// again. The profile part comes first because the path of the table is made from the name it
// reads.
BOOL CNyxPrintPensDlg::LoadPenSettings(BOOL readProfile, BOOL readTable) {
  if (readProfile) {
    m_strPenFileName = CProfileUtils::GetProfileStringA(kSection, "PenThicknessFname", "");
    if (m_strPenFileName.GetLength() > 255) m_strPenFileName = m_strPenFileName.Left(255);
    m_nPenUnits = CProfileUtils::GetProfileIntA(kSection, "PenThicknessUnits", 0) == 1 ? 1 : 0;
  }
  if (readTable) {
    // The reset comes before the path test, so widths of a former file do not stay behind when
    // there is no path.
    NyxResetPenTable(m_table);
    CString path;
    if (!GetPenFilePath(path)) return FALSE;
    if (!ReadPcpFile(path)) {
      NyxReadC2tFile(path, m_table);
      m_bFromPcp = false;
    }
  }
  return TRUE;
}

BOOL CNyxPrintPensDlg::SavePenSettings(BOOL writeProfile, BOOL writeTable) {
  if (writeProfile) {
    CProfileUtils::WriteProfileStringA(kSection, "PenThicknessFname", m_strPenFileName);
    // Settings can be saved before the page has a window; the unit member is then written as it
    // stands. The same holds when the combo box has no selection.
    if (m_hWnd) {
      auto* units = static_cast<CComboBox*>(GetDlgItem(IDC_UNITS));
      if (units && units->GetCurSel() >= 0) m_nPenUnits = units->GetCurSel();
    }
    CProfileUtils::WriteProfileInt(kSection, "PenThicknessUnits", m_nPenUnits);
  }
  if (writeTable) {
    CString path;
    if (!GetPenFilePath(path)) return FALSE;
    NyxWriteC2tFile(path, m_table);
  }
  return TRUE;
}

// Loads on first use, so the widths are available even if the page was not opened. The result is
// empty when no pen has a width above zero; one such pen is enough to hand out the whole table.
// The returned reference is to a member that the next call refills.
const std::vector<double>& CNyxPrintPensDlg::GetPenTable() {
  if (!m_bLoaded) {
    LoadPenSettings(TRUE, TRUE);
    m_bLoaded = true;
  }
  m_handed.clear();
  if (std::any_of(m_table.begin(), m_table.end(), [](double v) { return v > 0; }))
    m_handed.assign(m_table.begin(), m_table.end());
  return m_handed;
}

CString CNyxPrintPensDlg::EntryText(double inches) const {
  if (inches <= 0) return Tr("DEFAULT", "Default");
  // With millimetres chosen, 0.01 inch is shown as 0.254.
  return WidthText(m_nPenUnits == 1 ? inches * 25.4 : inches);
}

void CNyxPrintPensDlg::DoDataExchange(CDataExchange* pDX) {
  CPropertyPage::DoDataExchange(pDX);
  DDX_CBString(pDX, IDC_FILES, m_strPenFileName);
}

BOOL CNyxPrintPensDlg::OnInitDialog() {
  CPropertyPage::OnInitDialog();
  CDialogTranslate::TranslateDlg(this, IDD, 2);
  LoadPenSettings(TRUE, TRUE);
  // Keeps GetPenTable from loading again and overwriting what the user has edited on the page.
  m_bLoaded = true;
  FillPenFileCombo();
  auto* units = static_cast<CComboBox*>(GetDlgItem(IDC_UNITS));
  units->ResetContent();
  // The order matters: index 0 is inches and index 1 millimetres, the same values m_nPenUnits
  // holds.
  units->AddString(Tr("IDS_INCHES", "Inches"));
  units->AddString(Tr("IDS_MMS", "Millimeters"));
  units->SetCurSel(m_nPenUnits);
  FillPenList();
  UpdateCommands();
  // Comes after UpdateCommands, which could otherwise enable buttons again.
  if (NyxAnyFeatureDisabled({"PrintPenSettings", "PrintSettings"})) DisableAllControls(this);
  return TRUE;
}

void CNyxPrintPensDlg::FillPenFileCombo() {
  auto* files = static_cast<CComboBox*>(GetDlgItem(IDC_FILES));
  files->ResetContent();
  std::string folder = NyxPenFolder();
  std::error_code ec;
  // Lists the .c2t files before the .pcp files. A folder that cannot be opened gives no entries
  // instead of an exception, and an empty folder name means the current directory.
  for (const char* ext : {".c2t", ".pcp"})
    for (const auto& e : std::filesystem::directory_iterator(folder.empty() ? "." : folder, ec))
      if (e.is_regular_file(ec) && HasExtension(e.path().filename().string(), ext))
        files->AddString(e.path().filename().string().c_str());
  // A remembered name that is not in the list leaves the combo box without a selection, and
  // UpdateCommands then disables Save.
  int at = m_strPenFileName.IsEmpty() ? CB_ERR : files->FindStringExact(-1, m_strPenFileName);
  files->SetCurSel(at);
}

void CNyxPrintPensDlg::FillPenList() {
  auto* list = static_cast<CListBox*>(GetDlgItem(IDC_PENS));
  if (!list) return;
  list->ResetContent();
  // The row index is the pen number: SetSelectedThickness uses it as the index into m_table. The
  // tab after the number is where OnModify cuts the text to get the width.
  for (int i = 0; i < 256; ++i) {
    char head[16];
    std::snprintf(head, sizeof head, "%3d\t", i);
    list->AddString(CString(head) + EntryText(m_table[i]));
  }
}

// Takes the value in the unit shown and applies it to the selected rows. With millimetres chosen,
// 0.5 is stored as 0.5 / 25.4, about 0.0197 inch; zero or less is stored as -1, the default.
void CNyxPrintPensDlg::SetSelectedThickness(double value) {
  auto* list = static_cast<CListBox*>(GetDlgItem(IDC_PENS));
  if (!list) return;
  for (int i = 0; i < list->GetCount() && i < 256; ++i) {
    if (list->GetSel(i) <= 0) continue;
    m_table[i] = value > 0 ? (m_nPenUnits == 1 ? value / 25.4 : value) : -1;
    char head[16];
    std::snprintf(head, sizeof head, "%3d\t", i);
    CString text = CString(head) + (value > 0 ? WidthText(value) : Tr("DEFAULT", "Default"));
    // A list box cannot change the text of a row, so the row is replaced at the same index. The
    // new row starts unselected and has to be selected again for a further change to reach it.
    list->DeleteString(i);
    list->InsertString(i, text);
    list->SetSel(i, TRUE);
  }
}

void CNyxPrintPensDlg::UpdateCommands() {
  auto* files = static_cast<CComboBox*>(GetDlgItem(IDC_FILES));
  if (CWnd* w = GetDlgItem(IDC_SAVE)) w->EnableWindow(files && files->GetCurSel() >= 0 && !m_bFromPcp);
  if (CWnd* w = GetDlgItem(IDC_DELETE)) w->EnableWindow(!m_strPenFileName.IsEmpty());
}

void CNyxPrintPensDlg::OnFileChange() {
  // Brings the chosen name into m_strPenFileName, from which the load below makes its path. The
  // profile is not read there, as it still holds the former name.
  UpdateData(TRUE);
  LoadPenSettings(FALSE, TRUE);
  FillPenList();
  SavePenSettings(TRUE, FALSE);
  UpdateCommands();
}

void CNyxPrintPensDlg::OnUnitsChange() {
  auto* units = static_cast<CComboBox*>(GetDlgItem(IDC_UNITS));
  m_nPenUnits = units->GetCurSel() == 1 ? 1 : 0;
  // The table stays in inches, so a change of unit rewrites the shown texts and leaves the widths
  // as they are.
  FillPenList();
  SavePenSettings(TRUE, FALSE);
}

void CNyxPrintPensDlg::OnSave() {
  if (m_bFromPcp) {
    ::MessageBeep(MB_ICONEXCLAMATION);
    AfxMessageBox(Tr("IDS_PCP_FILE_READONLY_MSG", "A .pcp pen file cannot be saved; use Save As."), MB_OK);
    return;
  }
  // Writes the table under the current name; the profile needs no change because the name stays
  // the same.
  SavePenSettings(FALSE, TRUE);
}

void CNyxPrintPensDlg::OnSaveAs() {
  CPenSaveAsDlg dlg(nullptr, ".c2t");
  if (dlg.DoModal() != IDOK) return;
  // Only the name counts: the file goes into the pen folder.
  std::string base = NyxPenFileBaseName(LPCSTR(dlg.m_strFileName));
  // Stops an empty name. A name left as ".c2t" has itself as its stem, passes here and is refused
  // by the extension test below.
  if (std::filesystem::path(base).stem().empty()) return;
  if (!HasExtension(base, ".c2t")) {
    ::MessageBeep(MB_ICONEXCLAMATION);
    AfxMessageBox(Tr("IDS_C2T_FILE_EXTENSION_MSG", "Pen files are saved with the extension .c2t."), MB_OK);
    return;
  }
  auto* files = static_cast<CComboBox*>(GetDlgItem(IDC_FILES));
  int at = files->FindStringExact(-1, base.c_str());
  // An existing entry is reused so that the name is not listed twice.
  if (at == CB_ERR) at = files->InsertString(0, base.c_str());
  files->SetCurSel(at);
  m_strPenFileName = base.c_str();
  // The table now belongs to a .c2t file even if it was read from a .pcp file, so UpdateCommands
  // can enable Save.
  m_bFromPcp = false;
  SavePenSettings(TRUE, TRUE);
  UpdateCommands();
}

void CNyxPrintPensDlg::OnDelete() {
  CString path;
  if (!GetPenFilePath(path)) return;
  // Deleting a file takes the user's word, and only files of the pen
  // folder are deleted.
  CString question;
  question.Format(Tr("IDS_PEN_FILE_DELETE_CONFIRM", "Delete the pen file %s?"),
                  NyxPenFileBaseName(m_strPenFileName).c_str());
  if (AfxMessageBox(question, MB_YESNO | MB_ICONQUESTION) != IDYES) return;
  std::error_code ec;
  std::filesystem::remove(std::string(LPCSTR(path)), ec);
  auto* files = static_cast<CComboBox*>(GetDlgItem(IDC_FILES));
  int at = files->GetCurSel();
  if (at >= 0) files->DeleteString(at);
  // Clearing the selection also clears the text, so UpdateData reads an empty name. The load then
  // resets the table, and the profile remembers that no file is chosen.
  files->SetCurSel(-1);
  UpdateData(TRUE);
  LoadPenSettings(FALSE, TRUE);
  FillPenList();
  SavePenSettings(TRUE, FALSE);
  UpdateCommands();
}

void CNyxPrintPensDlg::OnModify() {
  auto* list = static_cast<CListBox*>(GetDlgItem(IDC_PENS));
  double initial = -1;
  // The dialog starts with a width when exactly one pen is selected; otherwise -1 leaves its field
  // empty.
  if (list->GetSelCount() == 1) {
    int sel = -1;
    list->GetSelItems(1, &sel);
    CString text;
    list->GetText(sel, text);
    int tab = text.Find('\t');
    CString value = tab >= 0 ? text.Mid(tab + 1) : CString();
    // The row text is already in the unit shown, which SetSelectedThickness expects back, so no
    // conversion is needed. A row "  7", tab, "0.35" gives 0.35.
    initial = value.CompareNoCase(Tr("DEFAULT", "Default")) == 0 ? -1 : std::atof(value);
  }
  CModifyPens dlg(this, initial);
  if (dlg.DoModal() == IDOK) SetSelectedThickness(dlg.m_dThickness);
}

void CNyxPrintPensDlg::OnReset() {
  if (m_hWnd) SetSelectedThickness(-1);
  CPropertyPage::OnReset();
}

// Returning TRUE marks a command as handled; other ids and notification codes go on to the base
// class.
BOOL CNyxPrintPensDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
  int id = LOWORD(wParam), code = HIWORD(wParam);
  if (id == IDC_FILES && code == CBN_SELCHANGE) return OnFileChange(), TRUE;
  if (id == IDC_UNITS && code == CBN_SELCHANGE) return OnUnitsChange(), TRUE;
  if (code == BN_CLICKED) switch (id) {
      case IDC_SAVE: OnSave(); return TRUE;
      case IDC_SAVEAS: OnSaveAs(); return TRUE;
      case IDC_DELETE: OnDelete(); return TRUE;
      case IDC_MODIFY: OnModify(); return TRUE;
      case IDC_RESET: SetSelectedThickness(-1); return TRUE;
    }
  return CPropertyPage::OnCommand(wParam, lParam);
}
