// The pen mapping and pen thickness tables of conversion.
#include <ConvPens.h>
#include <PenFiles.h>
#include <PrintTemplates.h>
#include <baseio.h>
#include <profileutils.h>
#include <uilang.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <strings.h>

namespace {
// Holds two dialogs over tables of 256 pens: one maps each source pen to an output pen with a
// thickness and a third number, the other gives each pen a width from a named .cpt file. CPens
// reads its whole table from the profile on construction, edits it in memory and writes it back on
// OK. CCvtPenThickness loads lazily, either when its window opens or when GetPenTable is first
// called, and keeps a working table beside a committed one. In both dialogs the row index in a
// list is the pen number, so the rows must stay in numeric order.
constexpr char kMapSection[] = "Pen Mapping";
constexpr char kCptSection[] = "Conversion/WidthTable";
// IDC_OUTPUT and IDC_PENS share a number but belong to different dialogs, and GetDlgItem looks
// only inside its own window.
constexpr int IDC_SOURCE = 6201, IDC_OUTPUT = 6197, IDC_THIRD = 6200, IDC_THICK = 6199, IDC_NAMES = 6196,
              IDC_UNITS = 6105, IDC_PENS = 6197, IDC_SAVE = 6189, IDC_SAVEAS = 6190, IDC_DELETE = 6191,
              IDC_MODIFY = 7162, IDC_RESET = 7163;

CString Tr(LPCSTR key, LPCSTR english) { return CTranslationUtils::sTranslate(key, english); }

// Builds the key for eight pens: first = 0 gives PENS0-7 and first = 248 gives PENS248-255, so 32
// keys cover the table. Loading and saving must both go through it to find the same entries.
CString BlockKey(int first) {
  char key[32];
  std::snprintf(key, sizeof key, "%s%d-%d", "PENS", first, first + 7);
  return key;
}
}  // namespace

// Pen mapping --------------------------------------------------------------------------------

CPens::CPens(CWnd* parent, int units) : CDialog(IDD, parent), m_nUnits(units == 2 ? 2 : 1) {
  NyxRegisterPrintTemplates();
  LoadFromProfile();
}

void CPens::LoadFromProfile() {
  // Each pen starts out mapped to itself. These defaults survive wherever the profile has no
  // entry, or where parsing of a block stops early.
  for (int i = 0; i < 256; ++i) m_outPen[i] = (short)i, m_thickness[i] = 0.01, m_third[i] = 36;
  for (int first = 0; first < 256; first += 8) {
    CString value = CProfileUtils::GetProfileStringA(kMapSection, BlockKey(first), "");
    if (value.GetLength() > 255) value = value.Left(255);
    const char* p = value;
    // Reads entries of the form [output,thickness,third]. The search for the next bracket starts
    // after the second comma of the entry just read, so spaces and closing brackets are skipped
    // over. A missing bracket or comma ends the block, and its remaining pens keep their defaults.
    for (int k = 0; k < 8; ++k) {
      const char* open = std::strchr(p, '[');
      if (!open) break;
      const char* c1 = std::strchr(open, ',');
      const char* c2 = c1 ? std::strchr(c1 + 1, ',') : nullptr;
      if (!c1 || !c2) break;
      int pen = first + k;
      m_outPen[pen] = (short)std::atoi(open + 1);
      // The lower limit keeps a zero, negative or unreadable thickness from entering the table.
      m_thickness[pen] = std::max(std::atof(c1 + 1), 0.00001);
      m_third[pen] = (uint16_t)std::atoi(c2 + 1);
      p = c2 + 1;
    }
  }
}

void CPens::SaveToProfile() {
  for (int first = 0; first < 256; first += 8) {
    std::string value;
    for (int k = 0; k < 8; ++k) {
      char entry[64];
      int pen = first + k;
      // The layout must match what LoadFromProfile parses. With a third value of 64000, an entry
      // such as [255, 0.010000000,64000] has 24 characters, so eight of them make 192 and stay
      // below the 255 that loading accepts.
      std::snprintf(entry, sizeof entry, "[%d,%12.9lf,%d]", (int)m_outPen[pen], m_thickness[pen], (int)m_third[pen]);
      value += entry;
    }
    CProfileUtils::WriteProfileStringA(kMapSection, BlockKey(first), value.c_str());
  }
}

int CPens::SourcePen() const {
  auto* list = static_cast<CListBox*>(GetDlgItem(IDC_SOURCE));
  int sel = list ? list->GetCurSel() : -1;
  // No selection, or a list that does not exist, counts as pen 0, so callers can index the tables
  // without a check.
  return sel < 0 || sel > 255 ? 0 : sel;
}

BOOL CPens::OnInitDialog() {
  CDialog::OnInitDialog();
  CDialogTranslate::TranslateDlg(this, IDD);
  for (int id : {IDC_SOURCE, IDC_OUTPUT}) {
    auto* list = static_cast<CListBox*>(GetDlgItem(id));
    list->ResetContent();
    for (int i = 0; i < 256; ++i) {
      char line[8];
      std::snprintf(line, sizeof line, "%3d", i);
      list->AddString(line);
    }
    list->SetCurSel(0);
  }
  // Selecting a row from code sends no LBN_SELCHANGE, so the fields for pen 0 are filled by a
  // direct call.
  OnSourcePen();
  return TRUE;
}

void CPens::OnSourcePen() {
  int pen = SourcePen();
  static_cast<CListBox*>(GetDlgItem(IDC_OUTPUT))->SetCurSel(m_outPen[pen]);
  // The table keeps the thickness unscaled, and only the field is scaled when the unit is 2: a
  // stored 0.01 is shown as 0.254. StoreThickness divides by the same factor, so the two must
  // change together.
  m_dThicknessField = m_thickness[pen] * (m_nUnits == 2 ? 25.4 : 1);
  m_nThirdField = m_third[pen];
  char text[64];
  std::snprintf(text, sizeof text, "%g", m_dThicknessField);
  SetDlgItemText(IDC_THICK, text);
  SetDlgItemInt(IDC_THIRD, m_nThirdField);
}

void CPens::OnOutputPen() {
  int sel = static_cast<CListBox*>(GetDlgItem(IDC_OUTPUT))->GetCurSel();
  m_outPen[SourcePen()] = (short)(sel < 0 || sel > 255 ? 0 : sel);
}

void CPens::StoreThird() {
  BOOL ok = FALSE;
  int v = (int)GetDlgItemInt(IDC_THIRD, &ok, TRUE);
  // The text is read as signed so that a negative number fails the range test instead of turning
  // into a large positive one. The upper limit also keeps the value within the 16 bits of m_third.
  if (!ok || v < 1 || v > 64000) {
    AfxMessageBox(Tr("IDS_VALUE_RANGE", "Enter a whole number from 1 to 64000."), MB_OK | MB_ICONEXCLAMATION);
    // Puts back the last accepted number, leaving the table entry untouched.
    SetDlgItemInt(IDC_THIRD, m_nThirdField);
    return;
  }
  m_nThirdField = v;
  m_third[SourcePen()] = (uint16_t)v;
}

void CPens::StoreThickness() {
  CString text;
  GetDlgItemText(IDC_THICK, text);
  m_dThicknessField = std::atof(text);
  m_thickness[SourcePen()] = m_dThicknessField / (m_nUnits == 2 ? 25.4 : 1);
}

void CPens::OnOK() {
  // Pressing Enter inside an edit field closes the dialog without moving the focus, so no
  // EN_KILLFOCUS arrives and both fields have to be stored here before the table is written.
  StoreThird();
  StoreThickness();
  SaveToProfile();
  CDialog::OnOK();
}

BOOL CPens::OnCommand(WPARAM wParam, LPARAM lParam) {
  int id = LOWORD(wParam), code = HIWORD(wParam);
  if (id == IDC_SOURCE && code == LBN_SELCHANGE) return OnSourcePen(), TRUE;
  if (id == IDC_OUTPUT && code == LBN_SELCHANGE) return OnOutputPen(), TRUE;
  // Edits are stored when the field loses the focus. A click on the source list takes the focus
  // before it changes the selection, so the value still goes to the pen it was typed for.
  if (id == IDC_THIRD && code == EN_KILLFOCUS) return StoreThird(), TRUE;
  if (id == IDC_THICK && code == EN_KILLFOCUS) return StoreThickness(), TRUE;
  return CDialog::OnCommand(wParam, lParam);
}

// Pen thickness tables -------------------------------------------------------------------------

CCvtPenThickness::CCvtPenThickness(CWnd* parent) : CDialog(IDD, parent) {
  NyxRegisterPrintTemplates();
  m_committed.fill(kNotSet);
  m_working.fill(kNotSet);
}

// Reads the table name from the profile, the widths from the file, or both. While m_bLoaded is
// false it also reads the override flag and remembers the name for Cancel, which is why callers
// set m_bLoaded only after the first load.
bool CCvtPenThickness::LoadTable(bool readName, bool readFile) {
  if (!m_bLoaded) m_bOverride = CProfileUtils::GetProfileIntA("Output Options", "OverrideThickLines", 1) != 0;
  if (readName) {
    m_strName = CProfileUtils::GetProfileStringA("Output Options", "PenThicknessFname", "");
    if (m_strName.GetLength() > 259) m_strName = m_strName.Left(259);
    if (!m_bLoaded) m_strSavedName = m_strName;
  }
  if (!readFile) return true;
  if (!m_bLoaded) m_committed.fill(kNotSet);
  // The reset comes before the name is checked, so an empty name or path returns false with every
  // pen at kNotSet. OnDelete relies on this to clear the table.
  m_working.fill(kNotSet);
  std::string path = NyxPenFilePath(m_strName, ".cpt");
  if (m_strName.IsEmpty() || path.empty()) return false;
  for (int i = 0; i < 256; ++i) {
    char key[16];
    std::snprintf(key, sizeof key, "%s%d", "Color", i);
    // A key absent from the file yields kNotSet, so a file that lists only some pens is valid.
    m_working[i] = (unsigned short)PanGetPrivateProfileInt(kCptSection, key, kNotSet, path.c_str());
  }
  m_committed = m_working;
  return true;
}

// The name and the widths are saved separately: the Save buttons write the file, while OK writes
// the name to the profile.
bool CCvtPenThickness::SaveTable(bool writeName, bool writeFile) {
  if (writeName) CProfileUtils::WriteProfileStringA("Output Options", "PenThicknessFname", m_strName);
  if (!writeFile) return true;
  std::string path = NyxPenFilePath(m_strName, ".cpt");
  if (m_strName.IsEmpty() || path.empty()) return false;
  if (m_strSavedName == m_strName) m_strSavedName.Empty();
  for (int i = 0; i < 256; ++i) {
    char key[16], value[16];
    std::snprintf(key, sizeof key, "%s%d", "Color", i);
    // Unset pens are written too, as the number kNotSet, and read back as unset.
    std::snprintf(value, sizeof value, "%d", (int)m_working[i]);
    PanWritePrivateProfileString(kCptSection, key, value, path.c_str());
  }
  return true;
}

std::vector<unsigned short> CCvtPenThickness::GetPenTable(bool& inUse) {
  if (!m_bLoaded) {
    LoadTable(true, true);
    m_bLoaded = true;
  }
  // A table counts as in use when the override is on and at least one pen has a width. The caller
  // then gets all 256 entries, with kNotSet still marking the others; if only pen 5 is set, the
  // other 255 carry the marker. Otherwise the vector is empty.
  inUse = m_bOverride && std::any_of(m_working.begin(), m_working.end(), [](unsigned short w) { return w != kNotSet; });
  return inUse ? std::vector<unsigned short>(m_working.begin(), m_working.end()) : std::vector<unsigned short>();
}

BOOL CCvtPenThickness::OnInitDialog() {
  CDialog::OnInitDialog();
  CDialogTranslate::TranslateDlg(this, IDD);
  if (!m_bLoaded) {
    LoadTable(true, true);
    m_bLoaded = true;
  }
  FillNames();
  auto* units = static_cast<CComboBox*>(GetDlgItem(IDC_UNITS));
  units->ResetContent();
  units->AddString(Tr("IDS_PIXELS", "Pixels"));
  units->SetCurSel(0);
  units->EnableWindow(FALSE);
  FillList();
  return TRUE;
}

void CCvtPenThickness::FillNames() {
  auto* names = static_cast<CComboBox*>(GetDlgItem(IDC_NAMES));
  names->ResetContent();
  std::string folder = NyxPenFolder();
  std::error_code ec;
  // Passing the error code makes an unreadable folder give an empty list of names instead of an
  // exception.
  for (const auto& e : std::filesystem::directory_iterator(folder.empty() ? "." : folder, ec)) {
    auto p = e.path();
    if (!e.is_regular_file(ec) || strcasecmp(p.extension().string().c_str(), ".cpt") != 0) continue;
    if (!p.stem().empty()) names->AddString(p.stem().string().c_str());
  }
  // A name without a matching file gives -1 from the search, which clears the selection.
  names->SetCurSel(m_strName.IsEmpty() ? -1 : names->FindStringExact(-1, m_strName));
}

void CCvtPenThickness::FillList() {
  auto* list = static_cast<CListBox*>(GetDlgItem(IDC_PENS));
  list->ResetContent();
  for (int i = 0; i < 256; ++i) {
    char line[64];
    if (m_working[i] == kNotSet)
      std::snprintf(line, sizeof line, "%3d\t%s", i, LPCSTR(Tr("DEFAULT", "Default")));
    else
      std::snprintf(line, sizeof line, "%3d\t%d", i, (int)m_working[i]);
    list->AddString(line);
  }
}

void CCvtPenThickness::SetSelected(unsigned short width) {
  auto* list = static_cast<CListBox*>(GetDlgItem(IDC_PENS));
  for (int i = 0; i < 256 && i < list->GetCount(); ++i) {
    // GetSel returns a negative number on error, so the test skips failed rows as well as
    // unselected ones.
    if (list->GetSel(i) <= 0) continue;
    m_working[i] = width;
    char line[64];
    if (width == kNotSet)
      std::snprintf(line, sizeof line, "%3d\t%s", i, LPCSTR(Tr("DEFAULT", "Default")));
    else
      std::snprintf(line, sizeof line, "%3d\t%d", i, (int)width);
    // A list box row cannot be changed in place. Deleting and inserting at the same index keeps
    // row and pen number equal, and the new row must be selected again so that a further change
    // reaches the same pens.
    list->DeleteString(i);
    list->InsertString(i, line);
    list->SetSel(i, TRUE);
  }
}

void CCvtPenThickness::OnName() {
  auto* names = static_cast<CComboBox*>(GetDlgItem(IDC_NAMES));
  if (names->GetCurSel() >= 0) names->GetLBText(names->GetCurSel(), m_strName);
  LoadTable(false, true);
  m_committed = m_working;
  FillList();
}

void CCvtPenThickness::OnSaveAs() {
  CPenSaveAsDlg dlg(this, "*.cpt");
  if (dlg.DoModal() != IDOK) return;
  std::string stem = std::filesystem::path(NyxPenFileBaseName(dlg.m_strFileName)).stem().string();
  // A bare * is the dialog's own pattern without a name, so it is treated like an empty one.
  if (stem.empty() || stem == "*") return;
  auto* names = static_cast<CComboBox*>(GetDlgItem(IDC_NAMES));
  int at = names->InsertString(0, stem.c_str());
  names->SetCurSel(at);
  // SaveTable builds its path from m_strName, so the name has to be set first.
  m_strName = stem.c_str();
  SaveTable(false, true);
}

void CCvtPenThickness::OnDelete() {
  std::string path = NyxPenFilePath(m_strName, ".cpt");
  if (m_strName.IsEmpty() || path.empty()) return;
  // Only a file of the pen folder is deleted, and only when the user agrees.
  CString question;
  question.Format(Tr("IDS_PEN_FILE_DELETE_CONFIRM", "Delete the pen file %s?"),
                  std::filesystem::path(path).filename().string().c_str());
  if (AfxMessageBox(question, MB_YESNO | MB_ICONQUESTION) != IDYES) return;
  std::error_code ec;
  std::filesystem::remove(path, ec);
  auto* names = static_cast<CComboBox*>(GetDlgItem(IDC_NAMES));
  if (names->GetCurSel() >= 0) names->DeleteString(names->GetCurSel());
  names->SetCurSel(-1);
  m_strName.Empty();
  LoadTable(false, true);
  FillList();
}

void CCvtPenThickness::OnModify() {
  auto* list = static_cast<CListBox*>(GetDlgItem(IDC_PENS));
  // The value -1 means there is no single width to offer, either because several pens or none are
  // selected or because the one pen is unset.
  double initial = -1;
  if (list->GetSelCount() == 1) {
    int sel = -1;
    list->GetSelItems(1, &sel);
    if (sel >= 0 && sel < 256 && m_working[sel] != kNotSet) initial = m_working[sel];
  }
  CModifyCVTPens dlg(this, initial);
  if (dlg.DoModal() != IDOK) return;
  // The dialog returns -1 to put the pens back to the default. Other values lose their fraction,
  // so 3.7 is stored as 3.
  SetSelected(dlg.m_dThickness == -1 ? kNotSet : (unsigned short)(long)dlg.m_dThickness);
}

void CCvtPenThickness::OnOK() {
  m_strSavedName = m_strName;
  m_committed = m_working;
  // Only the name is written here. The edited widths stay in memory for GetPenTable and reach the
  // file through Save or Save As.
  SaveTable(true, false);
  CDialog::OnOK();
}

void CCvtPenThickness::OnCancel() {
  m_strName = m_strSavedName;
  m_working = m_committed;
  CDialog::OnCancel();
}

BOOL CCvtPenThickness::OnCommand(WPARAM wParam, LPARAM lParam) {
  int id = LOWORD(wParam), code = HIWORD(wParam);
  if (id == IDC_NAMES && code == CBN_SELCHANGE) return OnName(), TRUE;
  if (code == BN_CLICKED) switch (id) {
      case IDC_SAVE: SaveTable(false, true); return TRUE;
      case IDC_SAVEAS: OnSaveAs(); return TRUE;
      case IDC_DELETE: OnDelete(); return TRUE;
      case IDC_MODIFY: OnModify(); return TRUE;
      case IDC_RESET: SetSelected(kNotSet); return TRUE;
    }
  return CDialog::OnCommand(wParam, lParam);
}
