// The design-rule check dialog: rule records and their texts, settings in
// the profile, the run with its Stop, the violation list and its picks,
// Reset, Export and closing.
#include <EcadVerifyDlg.h>

#include <EcadDrc.h>
#include <EcadDrcRules.h>
#include <EcadLogic.h>
#include <EcadSelector.h>
#include <afxdlgs.h>
#include <afxrescode.h>
#include <profileutils.h>
#include <stringutils.h>
#include <uilang.h>
#include <unitutils.h>

#include <algorithm>
#include <cstdlib>
#include <mutex>
#include <stdexcept>

namespace {

// Runs a design-rule check from a tool dialog and shows what it finds. Rule records hold ticks and
// values in the display unit; the grid edits them, the profile stores them in millimetres, and
// FillChecker hands them to the checker in the document unit. The collector calls back into the
// dialog during a run, and those callbacks pump messages so that Stop can work while Verify is
// still on the stack. The state moves from ready to running, then to finished or stopped, and
// Reset brings it back to ready. Enabled controls follow that state.
constexpr int kRuleGroup = 1241, kGrid = 1238, kLimitLabel = 1239, kLimit = 1185, kUnitsLabel = 1240, kUnits = 1247;
constexpr int kResultGroup = 7208, kViolations = 1190, kDetailLabel = 7209, kDetail = 1191, kExport = 1192;
constexpr int kVerify = 1194, kReset = 1227, kClose = 1228, kHelp = 57670;
constexpr int kColumnTick = 0, kColumnDescription = 1, kColumnValue = 2;
constexpr int kUnitMillimetre = 2, kAcuteAngle = 8;
constexpr UINT kDefaultLimit = 500, kMaxLimit = 1000;
constexpr char kSection[] = "ECAD", kPlacementSection[] = "ECADDIALOGPOSITION", kPlacementKey[] = "EDAVERIFYDLGPOSITION";

// The constructor calls this while it builds the base class, so the template is registered before
// the base receives its id. The once flag keeps a second dialog from registering it again.
UINT VerifyTemplate() {
  static std::once_flag once;
  std::call_once(once, [] {
    CDialogTemplateDesc d;
    d.caption = "D_ECAD_VUV_VERIFY_CAPTION";
    d.cx = 640;
    d.cy = 420;
    d.items = {
        {"Button", "D_ECAD_VUV_VERIFY_STATIC_DR", kRuleGroup, BS_GROUPBOX, 8, 8, 330, 370},
        {"SysListView32", "", kGrid, WS_BORDER | LVS_REPORT | LVS_SHOWSELALWAYS, 16, 28, 314, 280},
        {"Static", "D_ECAD_VUV_VERIFY_STATIC_MV", kLimitLabel, 0, 16, 318, 150, 20},
        {"Edit", "", kLimit, WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL, 170, 316, 80, 22},
        {"Static", "D_ECAD_VUV_VERIFY_STATIC_DU", kUnitsLabel, 0, 16, 348, 150, 20},
        {"ComboBox", "", kUnits, WS_TABSTOP | CBS_DROPDOWNLIST | WS_VSCROLL, 170, 346, 160, 200},
        {"Button", "D_ECAD_VUV_VERIFY_STATIC", kResultGroup, BS_GROUPBOX, 346, 8, 286, 370},
        {"ListBox", "", kViolations, WS_BORDER | WS_VSCROLL | WS_HSCROLL | LBS_NOTIFY, 354, 28, 270, 200},
        {"Static", "D_ECAD_VUV_VERIFY_STATIC00", kDetailLabel, 0, 354, 234, 270, 18},
        {"Edit", "", kDetail, WS_BORDER | WS_VSCROLL | ES_MULTILINE | ES_READONLY, 354, 254, 270, 116},
        {"Button", "EXPORT__", kExport, WS_TABSTOP | WS_DISABLED, 8, 388, 96, 24},
        {"Button", "D_ECAD_VUV_VERIFY_RUN_DRC", kVerify, WS_TABSTOP, 112, 388, 96, 24},
        {"Button", "D_ECAD_VUV_VERIFY_DRC_RESET", kReset, WS_TABSTOP | WS_DISABLED, 216, 388, 96, 24},
        {"Button", "D_CLOSE", kClose, WS_TABSTOP, 424, 388, 96, 24},
        {"Button", "D_HELP", kHelp, WS_TABSTOP, 528, 388, 96, 24}};
    AfxRegisterDialogTemplate(IDD_ECADVERIFY, d);
  });
  return IDD_ECADVERIFY;
}

// The translation is looked up by key first and handed on together with the string id. An id of 0
// skips the string lookup and returns the translation itself.
CString Text(UINT id, const char* key, const char* fallback) {
  CString translated = CTranslationUtils::sTranslate(key, fallback);
  return id ? CStringUtils::GetString(id, translated) : translated;
}

void Warn(CWnd* owner, const CString& text) { ::MessageBoxA(owner->GetSafeHwnd(), text, "", MB_OK | MB_ICONWARNING); }

CString DoubleWarning() { return Text(62039, "IDS_DRC_DOUBLE_WARNING", "Please enter a positive real value."); }
CString IntWarning() { return Text(62040, "IDS_DRC_INT_WARNING", "Please enter a positive integer value."); }
CString KindWarning(int kind) { return kind == DRCRuleRecord::KIND_INTEGER ? IntWarning() : DoubleWarning(); }

// A control that does not exist gives an empty string, the same as an empty one.
std::string WindowText(CWnd* dialog, int id) {
  CString text;
  if (CWnd* item = dialog->GetDlgItem(id)) item->GetWindowText(text);
  return (LPCSTR)text;
}

}  // namespace

// ---- rule records -----------------------------------------------------------

std::string DRCRuleRecord::GetValueText() const {
  // A record without a value shows an empty cell instead of 0, and so does a rule that takes no
  // number.
  if (!hasValue) return {};
  if (kind == KIND_INTEGER) return std::to_string(integer);
  if (kind == KIND_REAL) return DrcRealText(real);
  return {};
}

void DRCRuleRecord::SetValueText(const std::string& text) {
  if (text.empty() || kind == KIND_NONE) return;
  if (kind == KIND_INTEGER) integer = std::atoi(text.c_str());
  else real = std::atof(text.c_str());
  hasValue = true;
}

// Checks the form only, not the sign: "-5" passes here and is turned down later by ValidateValues
// with its own message. A lone "-" fails because a sign needs a second character. Empty text
// passes, which SetValueText then ignores.
bool DRCRuleRecord::IsIntegerText(const std::string& text) {
  for (size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c >= '0' && c <= '9') continue;
    if (i == 0 && text.size() >= 2 && (c == '+' || c == '-')) continue;
    return false;
  }
  return true;
}

// Allows one decimal point at any position, so ".5" and "5." pass, while "." alone and "1.2.3"
// fail. Exponents such as "1e3" are refused, because the letter is neither digit, sign nor point.
bool DRCRuleRecord::IsRealText(const std::string& text) {
  bool point = false;
  for (size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c >= '0' && c <= '9') continue;
    if (i == 0 && text.size() >= 2 && (c == '+' || c == '-')) continue;
    if (c == '.' && !point && text.size() >= 2) {
      point = true;
      continue;
    }
    return false;
  }
  return true;
}

// ---- construction -------------------------------------------------------------

BEGIN_MESSAGE_MAP(CEcadVuvVerifyDlg, CPanToolDialog)
ON_BN_CLICKED(1194, &CEcadVuvVerifyDlg::OnVerifyOrStop)
ON_BN_CLICKED(1228, &CEcadVuvVerifyDlg::OnCloseButton)
ON_BN_CLICKED(1196, &CEcadVuvVerifyDlg::OnCloseButton)
ON_WM_CLOSE()
ON_BN_CLICKED(1192, &CEcadVuvVerifyDlg::OnExport)
ON_LBN_SELCHANGE(1190, &CEcadVuvVerifyDlg::OnViolationPicked)
ON_CBN_SELCHANGE(1247, &CEcadVuvVerifyDlg::OnUnitChange)
ON_BN_CLICKED(1227, &CEcadVuvVerifyDlg::OnReset)
ON_EN_KILLFOCUS(1185, &CEcadVuvVerifyDlg::OnLimitKillFocus)
ON_MESSAGE(CPanGridCtrl::kTickChanged, &CEcadVuvVerifyDlg::OnGridTick)
ON_MESSAGE(CPanGridCtrl::kBeginEdit, &CEcadVuvVerifyDlg::OnGridBeginEdit)
ON_MESSAGE(CPanGridCtrl::kEndEdit, &CEcadVuvVerifyDlg::OnGridEndEdit)
END_MESSAGE_MAP()

CEcadVuvVerifyDlg::CEcadVuvVerifyDlg(CWnd* parentFrame, IPanConvertView* view)
    : CPanToolDialog(view, VerifyTemplate(), WM_NYX_VERIFYDESIGN_CLOSED, 2), m_pParentFrame(parentFrame) {
  if (view) {
    m_pSelector = view->GetEcadSelector();
    m_pAccess = view->GetEcadLogic();
  }
  // The collector comes first because the checker is built with a raw pointer to it. Both also
  // receive the logic pointer, which stays null without a view.
  m_pRepository = std::make_unique<CDesignErrorRepository>(m_pAccess);
  m_pChecker = std::make_unique<CEcadDrcChecker>(m_pRepository.get(), m_pAccess);
  // From here on, records found during a run can reach OnDesignError, which fills the violation
  // list.
  m_pRepository->AddObserver(this);
  // Both units start equal, so nothing is converted until CreateTool or the unit box picks another
  // display unit.
  m_nDisplayUnit = m_nDocumentUnit = view ? view->GetDocumentUnits() : 0;
  m_context.pAccess = m_pAccess;
  m_context.dUnitFactor = 1.0;
  m_context.bBrief = false;
  m_context.strUnitName = "inches";
}

// The list's lines point into the collector's records: the list goes first.
CEcadVuvVerifyDlg::~CEcadVuvVerifyDlg() {
  if (GetSafeHwnd()) DestroyQuietly();
  // The checker was given the collector's pointer, so it must be gone before the collector is.
  m_pChecker.reset();
  m_pRepository.reset();
}

// An unknown rule id throws instead of returning a marker, so a result can be used as an index
// without a check.
int CEcadVuvVerifyDlg::RuleIndex(int id) const {
  for (size_t i = 0; i < m_rules.size(); ++i)
    if (m_rules[i].id == id) return int(i);
  throw std::out_of_range("no design rule " + std::to_string(id));
}

void CEcadVuvVerifyDlg::BuildRules() {
  m_rules.clear();
  for (const DrcRule& rule : g_drcRules) {
    DRCRuleRecord r;
    // Rule ids count from 1 and the strings from the base, hence the minus one: rule 1 uses the
    // base id itself, rule 5 the base plus 4.
    r.description = (LPCSTR)Text(DRC_DESCRIPTION_STRING_BASE + rule.id - 1, rule.descriptionKey, rule.description);
    r.id = rule.id;
    // Any kind other than none or integer is treated as a real number.
    r.kind = rule.valueKind == DRC_VALUE_NONE      ? DRCRuleRecord::KIND_NONE
             : rule.valueKind == DRC_VALUE_INTEGER ? DRCRuleRecord::KIND_INTEGER
                                                   : DRCRuleRecord::KIND_REAL;
    r.checkKey = rule.checkKey;
    // A rule without a value key gets an empty string, which LoadSettings and SaveSettings test to
    // leave out the value.
    r.valueKey = rule.valueKey ? rule.valueKey : "";
    m_rules.push_back(r);
  }
}

// The order matters: the controls are subclassed before they are filled, the rules exist before
// their settings are loaded, and the display unit is known before LoadSettings converts the stored
// lengths into it. FillGrid comes after the load so that the rows show the loaded ticks and
// numbers.
BOOL CEcadVuvVerifyDlg::CreateTool(CWnd* parent) {
  if (!CPanToolDialog::CreateTool(parent)) return FALSE;
  CDialogTranslate::TranslateDlg(this, IDD_ECADVERIFY);
  WINDOWPLACEMENT placement{};
  placement.length = sizeof placement;
  // The current placement is fetched first, so the structure is filled before the profile is read
  // into it. Without a stored placement the window stays where it was created.
  if (GetWindowPlacement(&placement) &&
      CProfileUtils::GetProfileWindowPlacement(kPlacementSection, kPlacementKey, &placement))
    SetWindowPlacement(&placement);
  m_grid.SubclassDlgItem(kGrid, this);
  m_units.SubclassDlgItem(kUnits, this);
  m_violations.SubclassDlgItem(kViolations, this);

  m_grid.InsertColumn(kColumnTick, Text(63020, "IDS_ENABLED", "Enabled"), LVCFMT_CENTER, 50);
  m_grid.InsertColumn(kColumnDescription, Text(63022, "IDS_DESCRIPTION", "Description"), LVCFMT_LEFT, 180);
  m_grid.InsertColumn(kColumnValue, Text(63023, "IDS_VALUE", "Value"), LVCFMT_LEFT, 70);
  m_grid.SetCheckboxStyle(1);
  m_grid.SetEditable(TRUE);
  m_grid.SetGridLines(1);
  BuildRules();

  if (m_pAccess && m_pPanView) {
    // The profile holds the unit as the combo box numbers it; GetFileUnits turns that into the
    // numbering that the conversions here use. The two must not be mixed.
    int u = CProfileUtils::GetProfileIntA("Options", "DEFAULTUNITS", 1);
    m_nDisplayUnit = m_pPanView->GetFileUnits(u);
    CUnitUtils::FillLengthUnitsCombo(&m_units, short(u), WORD(m_pPanView->GetDocumentUnits()), TRUE);
    UpdateReportContext();
  }
  LoadSettings();
  FillGrid();
  SetDlgItemInt(kLimit, m_nMaxViolations, FALSE);
  RefreshControls();
  // The handlers are called directly to settle the first state: this one counts the ticks that
  // FillGrid set and enables Verify, the next one takes up the unit that the combo box has
  // selected.
  OnGridTick(0, 0);
  OnUnitChange();
  return TRUE;
}

// Rows in rule order, the ticked rules brought to the top.
void CEcadVuvVerifyDlg::FillGrid() {
  bool anyTicked = false;
  for (size_t i = 0; i < m_rules.size(); ++i) {
    int row = m_grid.InsertItem(int(i), "");
    m_grid.SetItemData(row, DWORD_PTR(i));
    m_grid.SetItemText(row, kColumnDescription, m_rules[i].description.c_str());
    m_grid.SetItemText(row, kColumnValue, m_rules[i].GetValueText().c_str());
    m_grid.SetCheck(row, m_rules[i].ticked);
    anyTicked |= m_rules[i].ticked;
  }
  if (anyTicked) m_grid.SortItems(kColumnTick, FALSE);
}

void CEcadVuvVerifyDlg::UpdateReportContext() {
  m_context.strUnitName = (LPCSTR)CUnitUtils::GetPanUnitName(short(m_nDisplayUnit));
  // The factor is the size of one document unit in display units. With a document in inches and a
  // display in millimetres, 1.0 becomes 25.4; with equal units it stays 1.
  double factor = 1.0;
  if (m_nDocumentUnit != m_nDisplayUnit) CUnitUtils::ConvertUnits(factor, short(m_nDocumentUnit), short(m_nDisplayUnit));
  m_context.dUnitFactor = factor;
}

// ---- settings -----------------------------------------------------------------

void CEcadVuvVerifyDlg::LoadSettings() {
  for (DRCRuleRecord& r : m_rules) {
    r.ticked = CProfileUtils::GetProfileIntA(kSection, r.checkKey.c_str(), 0) != 0;
    if (r.valueKey.empty()) continue;
    // The default "0" means that a numeric rule with a value key has a value after loading, even
    // on first use.
    r.SetValueText((LPCSTR)CProfileUtils::GetProfileStringA(kSection, r.valueKey.c_str(), "0"));
    // Stored lengths are in millimetres and are turned into the display unit here. The acute angle
    // is not a length, so it is left alone, as are integers.
    if (r.kind == DRCRuleRecord::KIND_REAL && r.id != kAcuteAngle && m_nDisplayUnit != kUnitMillimetre)
      CUnitUtils::ConvertUnits(r.real, kUnitMillimetre, short(m_nDisplayUnit));
  }
  // The cast to unsigned makes one comparison enough for both ends: a stored -1 turns into a huge
  // number and falls back to 500, as 1001 does. A value out of range is replaced by the default,
  // not cut to the maximum.
  UINT limit = UINT(CProfileUtils::GetProfileIntA(kSection, ECAD_DRC_EDIT_MAXVIOLATION, int(kDefaultLimit)));
  m_nMaxViolations = limit > kMaxLimit ? kDefaultLimit : limit;
}

void CEcadVuvVerifyDlg::SaveSettings() {
  for (const DRCRuleRecord& r : m_rules) {
    CProfileUtils::WriteProfileInt(kSection, r.checkKey.c_str(), r.ticked ? 1 : 0);
    // The tick is saved for every rule, the number only where the record has one and there is a
    // key to store it under.
    if (!r.hasValue || r.valueKey.empty()) continue;
    std::string text;
    if (r.kind == DRCRuleRecord::KIND_INTEGER) {
      text = std::to_string(r.integer);
    } else if (r.kind == DRCRuleRecord::KIND_REAL) {
      // Works on a copy: the record must stay in the display unit, since the dialog may go on
      // using it.
      double v = r.real;
      if (r.id != kAcuteAngle && m_nDisplayUnit != kUnitMillimetre)
        CUnitUtils::ConvertUnits(v, short(m_nDisplayUnit), kUnitMillimetre);
      text = DrcRealText(v);
    }
    if (!text.empty()) CProfileUtils::WriteProfileStringA(kSection, r.valueKey.c_str(), text.c_str());
  }
  CProfileUtils::WriteProfileInt(kSection, ECAD_DRC_EDIT_MAXVIOLATION,
                                 int(m_nMaxViolations > kMaxLimit ? kDefaultLimit : m_nMaxViolations));
}

// ---- values -------------------------------------------------------------------

double CEcadVuvVerifyDlg::GetRealValue(int id, bool convert) const {
  const DRCRuleRecord& r = GetRule(id);
  if (!r.ticked) return -1;
  double v = r.real;
  if (convert && m_nDisplayUnit != m_nDocumentUnit)
    CUnitUtils::ConvertUnits(v, short(m_nDisplayUnit), short(m_nDocumentUnit));
  return v;
}

int CEcadVuvVerifyDlg::GetIntValue(int id) const {
  const DRCRuleRecord& r = GetRule(id);
  return r.ticked ? r.integer : -1;
}

bool CEcadVuvVerifyDlg::IsTicked(int id) const { return GetRule(id).ticked; }

// Copies ticks and cell texts back into the records. A negative row means all rows; otherwise just
// that row is read.
void CEcadVuvVerifyDlg::ReadGridRows(int row) {
  for (int i = 0; i < m_grid.GetItemCount(); ++i) {
    if (row >= 0 && i != row) continue;
    DRCRuleRecord& r = m_rules.at(size_t(m_grid.GetItemData(i)));
    r.ticked = m_grid.GetCheck(i) != FALSE;
    r.SetValueText((LPCSTR)m_grid.GetItemText(i, kColumnValue));
  }
}

// Returns true when something is wrong, so callers stop on true. It refreshes the records from the
// grid first, and it ends at the first bad row, so the user sees one message at a time.
bool CEcadVuvVerifyDlg::ValidateValues(int row) {
  ReadGridRows(row);
  if (m_bNestedInvalid) {
    m_bNestedInvalid = 0;
    return true;
  }
  for (int i = 0; i < m_grid.GetItemCount(); ++i) {
    if (row >= 0 && i != row) continue;
    DRCRuleRecord& r = m_rules.at(size_t(m_grid.GetItemData(i)));
    bool bad = (r.kind == DRCRuleRecord::KIND_REAL && r.real < 0) || (r.kind == DRCRuleRecord::KIND_INTEGER && r.integer < 0);
    if (!bad) continue;
    // A single row means that a cell was just edited, and the value kept by OnGridBeginEdit can be
    // put back. For the whole grid there is no such saved value, so it warns and leaves the cell
    // for the user to correct.
    if (row >= 0) {
      Warn(this, Text(63024, "IDS_DRC_WARNING_RESET_VAL",
                      "Negative value is not valid in this field.\nThe value will be reset to the previous positive value."));
      r.SetValueText(m_savedValue);
      m_grid.SetItemText(i, kColumnValue, r.GetValueText().c_str());
    } else {
      Warn(this, KindWarning(r.kind));
    }
    return true;
  }
  return false;
}

// ---- grid notifications -------------------------------------------------------

void CEcadVuvVerifyDlg::RefreshAnyTicked() {
  m_bAnyTicked = 0;
  for (int i = 0; i < m_grid.GetItemCount() && !m_bAnyTicked; ++i) m_bAnyTicked = m_grid.GetCheck(i) ? 1 : 0;
}

// Uses the same condition for Verify as RefreshControls; keep the two in step. The arguments are
// ignored, so CreateTool can call it with zeros.
LRESULT CEcadVuvVerifyDlg::OnGridTick(WPARAM, LPARAM) {
  RefreshAnyTicked();
  if (CWnd* verify = GetDlgItem(kVerify))
    verify->EnableWindow(m_bAnyTicked && (m_nState == STATE_READY || m_nState == STATE_RUNNING));
  return 0;
}

// Answers 0 for the value cell of a ticked rule that takes a number, and 7 for all other cells.
LRESULT CEcadVuvVerifyDlg::OnGridBeginEdit(WPARAM w, LPARAM l) {
  int row = int(w), column = int(l);
  if (row < 0 || row >= m_grid.GetItemCount() || column != kColumnValue) return 7;
  const DRCRuleRecord& r = m_rules.at(size_t(m_grid.GetItemData(row)));
  if (!m_grid.GetCheck(row) || r.kind == DRCRuleRecord::KIND_NONE) return 7;
  // Kept so that OnGridEndEdit or ValidateValues can restore it if the new entry is refused.
  m_savedValue = r.GetValueText();
  return 0;
}

LRESULT CEcadVuvVerifyDlg::OnGridEndEdit(WPARAM w, LPARAM) {
  int row = int(w);
  if (row < 0 || row >= m_grid.GetItemCount()) return 0;
  DRCRuleRecord& r = m_rules.at(size_t(m_grid.GetItemData(row)));
  std::string text = (LPCSTR)m_grid.GetItemText(row, kColumnValue);
  // The text is checked before anything is parsed, since atoi and atof would quietly read "12abc"
  // as 12.
  bool valid = r.kind == DRCRuleRecord::KIND_INTEGER ? DRCRuleRecord::IsIntegerText(text) : DRCRuleRecord::IsRealText(text);
  if (!valid) {
    Warn(this, KindWarning(r.kind));
    r.SetValueText(m_savedValue);
    m_grid.SetItemText(row, kColumnValue, r.GetValueText().c_str());
    return 0;
  }
  m_bNestedInvalid = 0;
  m_bNestedInvalid = ValidateValues(row) ? 1 : 0;
  // Writes the parsed number back, so that the cell shows the record's own formatting and a
  // cleared cell gets its old value again.
  if (!m_bNestedInvalid) m_grid.SetItemText(row, kColumnValue, r.GetValueText().c_str());
  return 0;
}

// ---- units and limit ------------------------------------------------------------

void CEcadVuvVerifyDlg::OnUnitChange() {
  int sel = m_units.GetSafeHwnd() ? m_units.GetCurSel() : CB_ERR;
  if (sel == CB_ERR || !m_pPanView) return;
  int unit = m_pPanView->GetFileUnits(int(m_units.GetItemData(sel)));
  int old = m_nDisplayUnit;
  m_nDisplayUnit = unit;
  // An unchanged unit must end here, or each call would rewrite the cells through a parse and
  // format round trip.
  if (old == unit) return;
  for (int i = 0; i < m_grid.GetItemCount(); ++i) {
    DRCRuleRecord& r = m_rules.at(size_t(m_grid.GetItemData(i)));
    if (r.kind != DRCRuleRecord::KIND_REAL || r.id == kAcuteAngle) continue;
    // Starts from the text in the grid, so a number that is not yet in its record is converted
    // too. Zero and below become 0. From inches to millimetres, 0.5 becomes 12.7, while an angle
    // of 90 stays 90.
    double v = std::atof((LPCSTR)m_grid.GetItemText(i, kColumnValue));
    if (v > 0) CUnitUtils::ConvertUnits(v, short(old), short(unit));
    else v = 0;
    r.real = v;
    m_grid.SetItemText(i, kColumnValue, r.GetValueText().c_str());
  }
  UpdateReportContext();
}

// Stores the number as well as judging it: text that is not plain digits stores 0, while 2000 is
// stored as it stands and returns false. Nine digits at most keep atoi within an int, as 999999999
// still fits.
bool CEcadVuvVerifyDlg::ReadLimit() {
  std::string text = WindowText(this, kLimit);
  bool digits = !text.empty() && text.find_first_not_of("0123456789") == std::string::npos && text.size() <= 9;
  m_nMaxViolations = digits ? UINT(std::atoi(text.c_str())) : 0;
  return digits && m_nMaxViolations >= 1 && m_nMaxViolations <= kMaxLimit;
}

void CEcadVuvVerifyDlg::OnLimitKillFocus() {
  if (!ReadLimit()) SetDlgItemText(kLimit, "500");
}

// ---- the run --------------------------------------------------------------------

void CEcadVuvVerifyDlg::OnVerifyOrStop() {
  if (m_nState == STATE_RUNNING) Stop();
  else Verify();
}

void CEcadVuvVerifyDlg::Verify() {
  // Closes an open cell editor first, so that the number being typed counts in the checks below.
  m_grid.EndEditing(TRUE);
  ReadLimit();
  if (m_nMaxViolations == 0 || m_nMaxViolations > kMaxLimit) {
    if (auto* edit = static_cast<CEdit*>(GetDlgItem(kLimit))) {
      edit->SetSel(0, -1);
      edit->SetFocus();
    }
    Warn(this, IntWarning());
    return;
  }
  m_pChecker->SetMaxViolations(int(m_nMaxViolations));
  m_bNestedInvalid = 0;
  if (ValidateValues(-1)) return;
  FillChecker();

  m_nState = STATE_RUNNING;
  RefreshControls();
  SetStatus(Text(62052, "IDS_STATIC_DRC_STATUS_RUN", "Verifying design...\r\nPress Stop to interrupt."));
  // The clearance tests follow only if Run returns true. Messages are handled during these calls,
  // so state and window can be different afterwards.
  if (m_pChecker->Run()) m_pChecker->RunClearanceTests();
  // A message handled during the run may have destroyed the window, and the rest works on its
  // controls.
  if (!GetSafeHwnd()) return;
  // Stop may already have set the stopped state, which must survive so that EndRunStatus picks the
  // right text.
  if (m_nState == STATE_RUNNING) m_nState = STATE_FINISHED;
  RefreshControls();
  EndRunStatus();
  m_context.bBrief = false;
}

// Hands the ticked rules to the checker, with -1 for a limit that is not wanted. Group flags are
// raised here and not lowered, which is why OnReset supplies a new checker before the next run.
void CEcadVuvVerifyDlg::FillChecker() {
  CEcadDrcChecker& c = *m_pChecker;
  auto length = [&](int id) { return GetRealValue(id, true); };
  c.MinClearancePadToPad = length(1);
  c.MinClearancePadToTrace = length(2);
  c.MinClearanceTraceToTrace = length(3);
  c.MinClearanceCompToComp = length(4);
  if (c.MinClearancePadToPad != -1 || c.MinClearancePadToTrace != -1 || c.MinClearanceTraceToTrace != -1 ||
      c.MinClearanceCompToComp != -1)
    c.m_nClearanceGroup = 1;
  c.MinAnnularRing = length(5);
  c.MinPadDia = length(6);
  // The angle is passed without unit conversion, unlike the lengths around it.
  c.AcuteAngle = GetRealValue(kAcuteAngle, false);
  c.MinRouteWidth = length(11);
  c.MaxRouteWidth = length(12);
  c.MinRouteLength = length(13);
  c.MaxRouteLength = length(14);
  // One wanted limit is enough to raise the group: with only a minimum route width of 0.2 set, the
  // other six are -1 and the flag still becomes 1.
  for (double v : {c.MinAnnularRing, c.MinPadDia, c.AcuteAngle, c.MinRouteWidth, c.MaxRouteWidth, c.MinRouteLength,
                   c.MaxRouteLength})
    if (v != -1) c.m_nGeometryGroup = 1;
  c.MaxViaCount = GetIntValue(7);
  c.MinDrillHoleSize = length(9);
  c.MaxDrillHoleSize = length(10);
  if (c.MaxViaCount != -1 || c.MinDrillHoleSize != -1 || c.MaxDrillHoleSize != -1) c.m_nAttributeGroup = 1;
  c.EmptyNets = IsTicked(15) ? 1 : 0;
  c.UnRoutedTraces = IsTicked(16) ? 1 : 0;
  c.SingleConnection = IsTicked(17) ? 1 : 0;
  if (c.SingleConnection) c.m_nGeometryGroup = 1;
  c.ShortCircuit = IsTicked(18) ? 1 : 0;
  c.m_nClearanceGroup = 1;
  c.UnconnectedPin = IsTicked(19) ? 1 : 0;
  if (c.UnconnectedPin) c.m_nAttributeGroup = 1;
}

// Tells the collector to stop and sets the state at once, before the run has unwound. The text set
// here is replaced by EndRunStatus when Verify gets control back.
void CEcadVuvVerifyDlg::Stop() {
  m_pRepository->Stop();
  m_nState = STATE_STOPPED;
  RefreshControls();
  int n = m_pRepository->GetFoundCount();
  if (n < 1) SetStatus(Text(62053, "IDS_STATIC_DRC_STATUS_NOTFOUND", "NO ERRORS FOUND"));
  else SetStatus(Text(62054, "IDS_STATIC_DRC_STATUS_COMPLETE", "Total number of errors reported: ") + std::to_string(n).c_str());
}

// A stopped check says so: it did not look at everything.
void CEcadVuvVerifyDlg::EndRunStatus() {
  int n = m_pRepository->GetFoundCount();
  CString text;
  if (m_nState == STATE_STOPPED) {
    // The text is used as a format, so a translation has to keep its single %d for the count.
    text.Format((LPCSTR)CTranslationUtils::sTranslate(
                    "IDS_STATIC_DRC_STATUS_STOPPED",
                    "Verify design stopped. Found %d violations before the stop.\r\nPress Reset to define a new check."),
                n);
  } else if (n < 1) {
    text = Text(62053, "IDS_STATIC_DRC_STATUS_NOTFOUND", "Verify design done. No errors found.\r\nPress Reset to define a new check.");
  } else {
    text.Format((LPCSTR)Text(62054, "IDS_STATIC_DRC_STATUS_COMPLETE",
                             "Verify design done. Found %d violations.\r\nClick on a pair to view violation "
                             "information.\r\nPress Reset to define a new check."),
                n);
  }
  SetStatus(text);
}

void CEcadVuvVerifyDlg::SetStatus(const CString& text) { SetDlgItemText(kDetail, text); }

// Takes messages for this dialog and its child controls, which is what lets a click on Stop
// through; those of other windows stay queued. The window is tested again on each turn because a
// dispatched message may have destroyed it.
void CEcadVuvVerifyDlg::PumpWaitingMessages() {
  MSG msg;
  HWND self = GetSafeHwnd();
  while (self && ::IsWindow(self) && ::PeekMessageA(&msg, self, 0, 0, PM_REMOVE)) {
    ::TranslateMessage(&msg);
    ::DispatchMessageA(&msg);
  }
}

void CEcadVuvVerifyDlg::OnIdle() { PumpWaitingMessages(); }

// Called for a record found during the run. The list line keeps a bare pointer to the record, so
// the list must be emptied before the collector drops its records.
void CEcadVuvVerifyDlg::OnDesignError(IDesignError* record, int) {
  if (!m_pAccess || !record || !m_violations.GetSafeHwnd()) return;
  m_context.bBrief = true;
  std::string line = record->GetDescription(&m_context);
  int item = m_violations.AddString(line.c_str());
  if (item >= 0) m_violations.SetItemDataPtr(item, record);
  // The scroll width follows the longest line so far, at an estimated 7 pixels a character: 60
  // characters give 420. A shorter line later does not reduce it.
  m_nExtent = std::max(m_nExtent, int(line.size()) * 7);
  m_violations.SetHorizontalExtent(m_nExtent);
  PumpWaitingMessages();
}

void CEcadVuvVerifyDlg::OnViolationPicked() {
  if (!m_pAccess) return;
  int sel = m_violations.GetCurSel();
  auto* record = sel == LB_ERR ? nullptr : reinterpret_cast<IDesignError*>(m_violations.GetItemData(sel));
  // A failed GetItemData returns LB_ERR, which is -1, so that pointer value is refused along with
  // null.
  if (!record || record == reinterpret_cast<void*>(-1)) return;
  // Selecting and zooming wait until the run is finished or stopped. During a run a pick shows
  // just its text.
  if (m_nState == STATE_FINISHED || m_nState == STATE_STOPPED) {
    CVecEntityList entities;
    if (record->CollectEntities(entities, m_pAccess) && m_pSelector) {
      m_pSelector->Clear(true, true);
      for (const IVecEntityPtr& e : entities) m_pSelector->AddEntity(e, true, true);
      m_pSelector->ShowSelection();
      m_pSelector->ZoomToSelection(true);
      m_pSelector->FillNavigationPanel(m_pPanView->GetNavigationPanel());
    }
  }
  SetStatus(record->GetDescription(&m_context).c_str());
}

// The list is emptied before ClearErrors, because its lines point to the records being cleared.
// The rule ticks and values are kept for the next check.
void CEcadVuvVerifyDlg::OnReset() {
  SetStatus("");
  m_violations.ResetContent();
  m_nExtent = 0;
  m_violations.SetHorizontalExtent(0);
  m_pRepository->ClearErrors();
  m_pRepository->SetRunning(true);
  m_pChecker = std::make_unique<CEcadDrcChecker>(m_pRepository.get(), m_pAccess);
  m_nState = STATE_READY;
  RefreshControls();
}

// Sets the controls from the state, so call it after each change of state. Grid, limit and unit
// are open in the ready state alone, which keeps the rules matching the listed results until
// Reset.
void CEcadVuvVerifyDlg::RefreshControls() {
  auto enable = [&](int id, bool on) {
    if (CWnd* item = GetDlgItem(id)) item->EnableWindow(on);
  };
  enable(kClose, m_nState != STATE_RUNNING);
  enable(kReset, m_nState == STATE_FINISHED || m_nState == STATE_STOPPED);
  enable(kExport, m_nState != STATE_RUNNING && m_violations.GetSafeHwnd() && m_violations.GetCount() > 0);
  enable(kVerify, m_bAnyTicked && (m_nState == STATE_READY || m_nState == STATE_RUNNING));
  SetDlgItemText(kVerify, m_nState == STATE_RUNNING ? Text(62030, "IDS_STOP", "Stop") : Text(62031, "IDS_VERIFY", "Verify"));
  enable(kGrid, m_nState == STATE_READY);
  enable(kLimit, m_nState == STATE_READY);
  enable(kUnits, m_nState == STATE_READY);
}

// ---- export -----------------------------------------------------------------------

void CEcadVuvVerifyDlg::OnExport() {
  if (!m_pAccess) return;
  CFileDialog dlg(FALSE, "txt", CTranslationUtils::sTranslate("RESULTS", "Results"),
                  OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT | OFN_EXPLORER,
                  "Text Files (*.txt)|*.txt|Text Files (*.csv)|*.csv||", nullptr);
  CString title = CTranslationUtils::sTranslate("EXPORTRESULT", "Export Results");
  // The dialog structure keeps a bare pointer to the title, so the string has to live until
  // DoModal returns.
  dlg.m_ofn.lpstrTitle = title;
  if (dlg.DoModal() != IDOK || !m_pRepository) return;
  std::string path = (LPCSTR)dlg.GetPathName();
  // Filter indexes count from 1, so 2 is the csv entry. That report is written without the
  // settings header.
  if (dlg.m_ofn.nFilterIndex == 2) {
    m_pRepository->WriteCsvReport(&m_context, path);
    return;
  }
  std::vector<DrcRuleSetting> settings;
  for (const DRCRuleRecord& r : m_rules)
    settings.push_back({r.id, r.ticked, r.kind == DRCRuleRecord::KIND_INTEGER ? double(r.integer) : r.real});
  int sel = m_units.GetSafeHwnd() ? m_units.GetCurSel() : CB_ERR;
  CString unitText;
  if (sel != CB_ERR) m_units.GetLBText(sel, unitText);
  DrcReportHeaderTexts texts{WindowText(this, kRuleGroup), WindowText(this, kLimitLabel), WindowText(this, kUnitsLabel),
                             (LPCSTR)unitText};
  std::string header = ComposeDrcReportHeader(settings, texts, int(m_nMaxViolations), m_pRepository->GetFoundCount());
  m_pRepository->WriteTextReport(&m_context, path, header);
}

// ---- closing ------------------------------------------------------------------------

void CEcadVuvVerifyDlg::Close(bool validateAndSave) {
  if (m_nState == STATE_RUNNING) {
    Warn(this, CTranslationUtils::sTranslate("IDS_DRC_CLOSE_WARNING", "Please stop the tests before closing this window"));
    return;
  }
  if (validateAndSave) {
    m_bNestedInvalid = 0;
    m_grid.EndEditing(TRUE);
    // True means an invalid value: the window stays open and nothing has been saved yet.
    if (ValidateValues(-1)) return;
    ReadLimit();
    SaveSettings();
  }
  int sel = m_units.GetSafeHwnd() ? m_units.GetCurSel() : CB_ERR;
  if (sel != CB_ERR) CProfileUtils::WriteProfileInt("Options", "DEFAULTUNITS", int(m_units.GetItemData(sel)));
  WINDOWPLACEMENT placement{};
  placement.length = sizeof placement;
  // The placement has to be read while the window still exists, so this comes before
  // DestroyWindow.
  if (GetWindowPlacement(&placement))
    CProfileUtils::WriteProfileWindowPlacement(kPlacementSection, kPlacementKey, &placement);
  DestroyWindow();
}

void CEcadVuvVerifyDlg::OnCloseButton() { Close(true); }
void CEcadVuvVerifyDlg::OnClose() { Close(true); }
void CEcadVuvVerifyDlg::OnOK() { Close(false); }
void CEcadVuvVerifyDlg::OnCancel() { Close(false); }
