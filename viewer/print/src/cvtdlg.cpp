// The conversion dialog: its templates, construction, the formats and file
// information of its engine, its stored settings and its data exchange.
#include <ConvPens.h>
#include <CvtCancelDlg.h>
#include <CvtDlg.h>
#include <CvtEngineLink.h>
#include <CvtStrings.h>
#include <DOLVControl.h>
#include <DOLVException.h>
#include <IPanApp.h>
#include <Overlays.h>
#include <PrintOptionsDlg.h>
#include <PrintPageUtils.h>
#include <afxdlgs.h>
#include <afxrescode.h>
#include <afxresponder.h>
#include <baseio.h>
#include <ctlbase/panmsgs.h>
#include <profileutils.h>
#include <uilang.h>
#include <winspool.h>

#include "cvtdlgshared.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <strings.h>
#include <system_error>
#include <unistd.h>

namespace {
// The controls every conversion dialog has; the single dialog adds the
// area, entity, source and Batch controls.
std::vector<CDialogItemTemplate> CommonItems(const char* prefix) {
  // Joins the dialog's prefix to a shared ending, so "D_CONVERTFILE_" with "FORMAT" gives
  // "D_CONVERTFILE_FORMAT". Texts written out in full, such as D_X or D_OK0, are the same in both
  // dialogs.
  auto key = [&](const char* rest) { return std::string(prefix) + rest; };
  // WS_GROUP starts a run of radio buttons: scale and size form one, the three page choices the
  // next, so the order of these entries matters. The page size combo lies on the same spot as the
  // width and height edits; UpdateSizeControls shows one or the other.
  return {
      {"Static", key("FORMAT"), -1, 0, 10, 100, 100, 20},
      {"ComboBox", "", CVC_FORMAT, CBS_DROPDOWNLIST | CBS_SORT | WS_VSCROLL | WS_TABSTOP, 110, 100, 250, 200},
      {"Static", key("SUBFORMATS"), CVC_SUBFORMAT_LABEL, 0, 10, 128, 100, 20},
      {"ComboBox", "", CVC_SUBFORMAT, CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP, 110, 128, 250, 200},
      {"Static", key("COLORDEPTH"), CVC_COLORDEPTH_LABEL, 0, 10, 156, 100, 20},
      {"ComboBox", "", CVC_COLORDEPTH, CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP, 110, 156, 120, 200},
      {"Static", key("OUTPUT"), -1, 0, 10, 184, 100, 20},
      {"Edit", "", CVC_OUTPUT, ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP, 110, 184, 330, 22},
      {"Button", key("BROWSE"), CVC_BROWSE, WS_TABSTOP, 450, 184, 80, 24},
      {"Button", key("SCALE"), CVC_SCALE, BS_AUTORADIOBUTTON | WS_GROUP | WS_TABSTOP, 10, 215, 90, 20},
      {"ComboBox", "", CVC_SCALE_COMBO, CBS_DROPDOWN | WS_VSCROLL | WS_TABSTOP, 110, 215, 90, 200},
      {"Button", key("SIZE"), CVC_SIZE, BS_AUTORADIOBUTTON, 10, 240, 90, 20},
      {"Static", "D_X", CVC_X_LABEL, 0, 110, 240, 20, 20},
      {"Edit", "", CVC_WIDTH, ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP, 130, 240, 80, 22},
      {"Static", "D_Y", CVC_Y_LABEL, 0, 215, 240, 20, 20},
      {"Edit", "", CVC_HEIGHT, ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP, 235, 240, 80, 22},
      {"ComboBox", "", CVC_PAGESIZE, CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP, 110, 240, 90, 200},
      {"Static", key("UNITS"), CVC_UNITS_LABEL, 0, 10, 268, 100, 20},
      {"ComboBox", "", CVC_UNITS, CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP, 110, 268, 120, 200},
      {"Static", key("STEPSPERINCH"), CVC_RESOLUTION_LABEL, 0, 240, 268, 100, 20},
      {"Edit", "", CVC_RESOLUTION, ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP, 345, 268, 80, 22},
      {"Button", key("CVTOPTIONS_ALL"), CVC_PAGES_ALL, BS_AUTORADIOBUTTON | WS_GROUP | WS_TABSTOP, 10, 300, 90, 20},
      {"Button", key("CVTOPTIONS_RANGE"), CVC_PAGES_RANGE, BS_AUTORADIOBUTTON, 110, 300, 90, 20},
      {"Button", key("CVTOPTIONS_CURRENT"), CVC_PAGES_CURRENT, BS_AUTORADIOBUTTON, 210, 300, 90, 20},
      {"Static", key("CVTOPTIONS_FROM"), CVC_FROM_LABEL, 0, 310, 300, 40, 20},
      {"Edit", "", CVC_FIRST, ES_NUMBER | WS_BORDER | WS_TABSTOP, 350, 300, 50, 22},
      {"Static", key("CVTOPTIONS_TO"), CVC_TO_LABEL, 0, 405, 300, 30, 20},
      {"Edit", "", CVC_LAST, ES_NUMBER | WS_BORDER | WS_TABSTOP, 435, 300, 50, 22},
      {"Button", key("PENS"), CVC_PENS, WS_TABSTOP, 450, 268, 80, 24},
      {"Button", "D_OK0", IDOK, WS_TABSTOP | BS_DEFPUSHBUTTON, 260, 420, 86, 26},
      {"Button", "D_CANCEL0", IDCANCEL, WS_TABSTOP, 352, 420, 86, 26},
      {"Button", "D_HELP0", CVC_HELP, WS_TABSTOP, 444, 420, 86, 26}};
}

// Registers the templates under 102 for the single dialog and 103 for the batch dialog. The
// conversion constructor calls this each time, and the once flag makes later calls do nothing.
void RegisterTemplates() {
  static std::once_flag once;
  std::call_once(once, [] {
    CDialogTemplateDesc single;
    single.caption = "D_CONVERTFILE_CAPTION";
    single.cx = 540;
    single.cy = 460;
    single.items = CommonItems("D_CONVERTFILE_");
    // These controls exist in the single dialog alone. Other methods test GetDlgItem on them, for
    // instance CVC_SOURCE and CVC_POSITIVE, to find out whether the dialog has them. Fields 1220
    // to 1222 take the minimum x, y and z, and 1216 to 1218 the maximum; UpdateSourceInfo relies
    // on that order.
    std::vector<CDialogItemTemplate> more = {
        {"Edit", "", CVC_SOURCE, ES_READONLY | ES_AUTOHSCROLL | WS_BORDER, 10, 10, 520, 22},
        {"Edit", "", CVC_SOURCE_FORMAT, ES_READONLY | ES_AUTOHSCROLL | WS_BORDER, 10, 36, 520, 22},
        {"Static", "SIZE", 1253, 0, 10, 64, 40, 20},
        {"Static", "D_CONVERTFILE_TITLEMIN", 1254, 0, 50, 64, 40, 20},
        {"Edit", "", 1220, ES_READONLY | WS_BORDER, 90, 64, 70, 20},
        {"Edit", "", 1221, ES_READONLY | WS_BORDER, 165, 64, 70, 20},
        {"Edit", "", 1222, ES_READONLY | WS_BORDER, 240, 64, 70, 20},
        {"Static", "D_CONVERTFILE_TITLEMAX", 1255, 0, 315, 64, 40, 20},
        {"Edit", "", 1216, ES_READONLY | WS_BORDER, 355, 64, 55, 20},
        {"Edit", "", 1217, ES_READONLY | WS_BORDER, 415, 64, 55, 20},
        {"Edit", "", 1218, ES_READONLY | WS_BORDER, 475, 64, 55, 20},
        {"Static", "", 1256, 0, 0, 0, 0, 0},
        {"Static", "", 1257, 0, 0, 0, 0, 0},
        {"Static", "", 1290, 0, 0, 0, 0, 0},
        {"Button", "D_CONVERTFILE_EXTENTS", CVC_EXTENTS, BS_AUTORADIOBUTTON | WS_GROUP | WS_TABSTOP, 10, 335, 120, 20},
        {"Button", "D_CONVERTFILE_SCREEN", CVC_SCREEN, BS_AUTORADIOBUTTON, 140, 335, 120, 20},
        {"Button", "D_CONVERTFILE_ENT_SELECTED_2DRASTER", CVC_AREA_SELECTED, BS_AUTORADIOBUTTON, 270, 335, 140, 20},
        {"Button", "D_CONVERTFILE_ENT_ALL", CVC_ENT_ALL, BS_AUTORADIOBUTTON | WS_GROUP, 10, 360, 120, 20},
        {"Button", "D_CONVERTFILE_ENT_SELECTED", CVC_ENT_SELECTED, BS_AUTORADIOBUTTON, 140, 360, 120, 20},
        {"Button", "D_CONVERTFILE_CHECK_POSITIVE_TRIANGULATION", CVC_POSITIVE, BS_AUTOCHECKBOX | WS_TABSTOP, 270, 360,
         200, 20},
        {"Button", "D_CONVERTFILE_BATCH", CVC_BATCH, WS_TABSTOP, 10, 420, 86, 26}};
    single.items.insert(single.items.end(), more.begin(), more.end());
    AfxRegisterDialogTemplate(102, single);

    CDialogTemplateDesc batch;
    batch.caption = "D_CONVERTBATCH_CAPTION";
    batch.cx = 540;
    batch.cy = 460;
    batch.items = CommonItems("D_CONVERTBATCH_");
    // The batch dialog's Browse chooses the folder: it stands beside the folder edit.
    for (auto& item : batch.items)
      if (item.nID == CVC_BROWSE) item.y = 70;
    // The file list and its two buttons fill the top of the dialog, and the folder edit 1128
    // stands at y 70, the row to which Browse was moved above.
    std::vector<CDialogItemTemplate> files = {
        {"ListBox", "", 1252, WS_BORDER | WS_VSCROLL | LBS_NOTIFY | WS_TABSTOP, 10, 10, 430, 50},
        {"Button", "D_CONVERTBATCH_ADDFILE", 1002, WS_TABSTOP, 450, 10, 80, 24},
        {"Button", "D_CONVERTBATCH_REMOVEFILE", 1011, WS_TABSTOP, 450, 38, 80, 24},
        {"Static", "D_CONVERTBATCH_STATIC01", -1, 0, 10, 70, 100, 20},
        {"Edit", "", 1128, ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP, 110, 70, 330, 22},
        {"Button", "D_CONVERTBATCH_AUTOOVERWRITEFILE", 1238, BS_AUTOCHECKBOX | WS_TABSTOP, 10, 360, 250, 20}};
    batch.items.insert(batch.items.end(), files.begin(), files.end());
    AfxRegisterDialogTemplate(103, batch);
  });
}

}  // namespace

// Gives the default page size for a selector and leaves both results at 0 for an unknown one. The
// selectors do not run in size order: 0 is A4, 2 is A2, 3 is A1 and 4 is A0, all in millimetres,
// while 1 is the inch size B.
void GetDefaultPageSize(int selector, double& width, double& height) {
  width = height = 0;
  const char* section = "PAGESIZEMM";
  const char* key = nullptr;
  const char* def = nullptr;
  switch (selector) {
    case 1: section = "PAGESIZEINCH", key = "B", def = "16.0X10.0"; break;
    case 0: key = "A4", def = "285.0X198.0"; break;
    case 2: key = "A2", def = "570.0X396.0"; break;
    case 3: key = "A1", def = "817.0X570.0"; break;
    case 4: key = "A0", def = "1165.0X817.0"; break;
    default: return;
  }
  double values[2] = {0, 0};
  // The profile may override the built-in text. Both numbers must be read or the size stays 0 by
  // 0; the default "16.0X10.0" gives width 16 and height 10.
  if (ReadNReals(GetString(section, key, def), 2, values) == 2) width = values[0], height = values[1];
}

// Copies the placement and window of each overlay into the conversion options. A list that is
// null, of another type or empty leaves the options as they were.
void AddOverlaysToCvtOptions(CObject* list, CCvtOptions& options) {
  auto* overlays = dynamic_cast<COverlays*>(list);
  if (!overlays || overlays->GetCount() == 0) return;
  // One slot is made per overlay before the loop, so a slot keeps the index of its overlay even
  // when GetOverlay returns null and the slot retains its initial values.
  options.overlays.assign(size_t(overlays->GetCount()), COverlayInfo(0, 0, 1, 0, nullptr));
  for (int i = 0; i < overlays->GetCount(); ++i) {
    COverlay* overlay = overlays->GetOverlay(i);
    if (!overlay) continue;
    double scale = 1, x = 0, y = 0, fourth = 0;
    overlay->GetPlacement(&scale, &x, &y, &fourth);
    COverlayInfo& info = options.overlays[size_t(i)];
    info.m_dX = x, info.m_dY = y, info.m_dScale = scale;
    CDOLVControl* control = overlay->GetControl();
    // An overlay without a control gets a null window handle but still keeps its position and
    // scale.
    info.m_hWnd = control ? control->GetSafeHwnd() : nullptr;
  }
}

// ---- construction ---------------------------------------------------------------------------

CCvtDlg::CCvtDlg(CWnd* parent, CDOLVControl* control, int mode)
    : CDialog(IDD, parent), m_pSaveParent(parent), m_pControl(control), m_nMode(mode) {}

// Builds the dialog that converts. It alone sets m_bConversion, which makes DoModal run the dialog
// template instead of the plain file copy.
CCvtDlg::CCvtDlg(CWnd* parent, HWND control, const tagPAN_Rect* range, CObject* overlays, HWND markupWindow,
                 std::vector<std::string> markups, BYTE embedded, UINT resource)
    : CDialog(resource, parent), m_bConversion(true), m_markups(std::move(markups)) {
  RegisterTemplates();
  m_hEngine = control;
  // The range is copied, so the caller's rectangle need not outlive the constructor. A null range
  // leaves m_inputRange at its initial value.
  if (range) m_inputRange = *range;
  m_pOverlays = overlays;
  m_hMarkup = markupWindow;
  // Points at the dialog's own list, which lives as long as the dialog. Without a markup window
  // the pointer is not set here, even if markups were passed in.
  if (markupWindow) m_pMarkups = &m_markups;
  m_bEmbedded = embedded;
  m_nResource = resource;
}

// OnPens creates this object on first use. If it was never opened the pointer is null, and delete
// does nothing.
CCvtDlg::~CCvtDlg() { delete m_pPenThickness; }

// Has two separate paths. A conversion dialog runs modally from its template; otherwise the
// control's current file is copied to a name the user picks, and IDOK means that the copy was made
// and m_strSaved holds its path.
INT_PTR CCvtDlg::DoModal() {
  if (m_bConversion) return CDialog::DoModal();
  if (m_nMode != CVTDLG_MODE_SAVE || !m_pControl) return IDCANCEL;
  PAN_CtlFileInfo info{};
  try {
    m_pControl->GetFile(info);
  } catch (CDOLVException* e) {
    LogDOLVError(e);
    return IDCANCEL;
  }
  // With no file loaded there is nothing to copy, so the call ends as if the user had cancelled.
  if (!info.szFile[0]) return IDCANCEL;
  fs::path source(info.szFile);
  CString name = source.filename().c_str();
  CFileDialog dlg(FALSE, nullptr, name, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, nullptr, m_pSaveParent);
  if (dlg.DoModal() != IDOK) return IDCANCEL;
  fs::path target((LPCSTR)dlg.GetPathName());
  std::error_code ec;
  // Picking the source itself, perhaps through another path to it, must not start a copy onto
  // itself. The existence test comes first because equivalent needs files that exist; the error
  // code overloads keep both calls from throwing.
  if (fs::exists(target, ec) && fs::equivalent(source, target, ec)) return IDCANCEL;
  // Overwriting is allowed here because the file dialog has already asked the user through
  // OFN_OVERWRITEPROMPT.
  if (!fs::copy_file(source, target, fs::copy_options::overwrite_existing, ec) || ec) return IDCANCEL;
  m_strSaved = dlg.GetPathName();
  return IDOK;
}

// ---- engine and formats --------------------------------------------------------------------

const PAN_CtlFileInfo& CCvtDlg::GetFileInfo() {
  // Clearing first means that without an engine window the caller sees type 0 and empty names
  // instead of the last file's data. The reference returned is to this one member, so the next
  // call rewrites what an earlier caller still holds.
  std::memset(&m_fileInfo, 0, sizeof m_fileInfo);
  if (m_hEngine && ::IsWindow(m_hEngine)) ::SendMessage(m_hEngine, PAN_CTLM_GETFILE, 0, (LPARAM)&m_fileInfo);
  return m_fileInfo;
}

// Reads the formats on first use and then serves the stored list. FindFormatByModule and
// GetSelectedFormat hand out pointers into this vector, so refilling or resizing it later would
// leave those pointers dangling.
std::vector<CCvtFormat>& CCvtDlg::GetFormats() {
  if (m_bFormatsRead) return m_formats;
  // Set before the reading, so an empty result also counts as read and the engine is not asked
  // again.
  m_bFormatsRead = true;
  GetFileInfo();
  if (Is3D(m_fileInfo)) {
    // A 3D source gets all the formats of CConvert3D, followed by just the raster ones of
    // CConvert. Other sources get the full CConvert list.
    CConvert3D three(m_hEngine);
    m_formats = three.GetFormats();
    CConvert two(m_hEngine);
    for (const CCvtFormat& f : two.GetFormats())
      if (f.m_nType == CVT_FORMAT_RASTER) m_formats.push_back(f);
  } else {
    CConvert two(m_hEngine);
    m_formats = two.GetFormats();
  }
  return m_formats;
}

// Finds a top-level format by its module name; subformats are not searched. LoadSettings treats
// null as no stored choice.
const CCvtFormat* CCvtDlg::FindFormatByModule(const CString& module) {
  for (const CCvtFormat& f : GetFormats())
    if (module == f.m_strModule.c_str()) return &f;
  return nullptr;
}

// Returns an empty text for a missing combo or a line out of range, so callers can pass the -1 of
// an empty selection without testing it.
CString CCvtDlg::ComboLineText(int id, int line) {
  auto* combo = static_cast<CComboBox*>(GetDlgItem(id));
  CString text;
  if (combo && line >= 0 && line < combo->GetCount()) combo->GetLBText(line, text);
  return text;
}

int CCvtDlg::ComboCurSel(int id) {
  auto* combo = static_cast<CComboBox*>(GetDlgItem(id));
  return combo ? combo->GetCurSel() : -1;
}

void CCvtDlg::Show(int id, BOOL show) {
  if (CWnd* w = GetDlgItem(id)) w->ShowWindow(show ? SW_SHOW : SW_HIDE);
}

void CCvtDlg::Enable(int id, BOOL enable) {
  if (CWnd* w = GetDlgItem(id)) w->EnableWindow(enable);
}

// The focus handlers use this to tell a value the user could type from one that was computed or
// hidden. IsWindowVisible is also false while a parent window is hidden.
BOOL CCvtDlg::IsVisibleEnabled(int id) {
  CWnd* w = GetDlgItem(id);
  return w && w->IsWindowVisible() && w->IsWindowEnabled();
}

// Finds the format by its name, because the combo sorts its lines and a line number is therefore
// no index into m_formats. If no line is selected, the line of m_nFormatIndex is used.
const CCvtFormat* CCvtDlg::GetSelectedFormat() {
  CString name;
  if (GetSafeHwnd()) {
    int sel = ComboCurSel(CVC_FORMAT);
    name = ComboLineText(CVC_FORMAT, sel >= 0 ? sel : m_nFormatIndex);
  }
  std::vector<CCvtFormat>& formats = GetFormats();
  for (const CCvtFormat& f : formats)
    if (name == f.m_strName.c_str()) return &f;
  // Without the window: the format of the index in the sorted list.
  if (!GetSafeHwnd() && m_nFormatIndex >= 0) {
    std::vector<const CCvtFormat*> sorted;
    for (const CCvtFormat& f : formats) sorted.push_back(&f);
    // Sorting pointers gives the index the same meaning as in the sorted combo and leaves
    // m_formats in its own order. With TIFF and BMP in the list, index 0 is BMP.
    std::sort(sorted.begin(), sorted.end(), [](auto a, auto b) { return a->m_strName < b->m_strName; });
    if (size_t(m_nFormatIndex) < sorted.size()) return sorted[size_t(m_nFormatIndex)];
  }
  return nullptr;
}

// Returns the format itself when it has no more than one subformat, so callers can read extension,
// depths and fixed size from the result in either case. It goes by m_nSubFormatIndex, not by the
// combo, so a handler has to call UpdateData(TRUE) first. An index out of range counts as 0.
const CCvtFormat* CCvtDlg::GetSelectedSubFormat() {
  const CCvtFormat* format = GetSelectedFormat();
  if (!format) return nullptr;
  if (format->m_subFormats.size() <= 1) return format;
  int index = m_nSubFormatIndex;
  if (index < 0 || size_t(index) >= format->m_subFormats.size()) index = 0;
  return &format->m_subFormats[size_t(index)];
}

// Works out the unit from the text of the selected line: 1 for inches, 2 for millimetres, 0 for
// anything else. Pixels give 0, and so does the PDF list, where no line is selected. The result is
// meaningful once FillUnitList has run.
int CCvtDlg::GetUnits() {
  CString line = ComboLineText(CVC_UNITS, ComboCurSel(CVC_UNITS));
  if (line.CompareNoCase(Text("IDS_INCHES")) == 0) return 1;
  if (line.CompareNoCase(Text("IDS_MMS")) == 0) return 2;
  return 0;
}

// Asks the engine anew, which also refreshes m_fileInfo for the code that follows.
int CCvtDlg::IsLayeredDocument() { return Is3D(GetFileInfo()) ? 1 : 0; }

double CCvtDlg::GetScaleFactor() const { return cvtsettings::ScaleFromText(m_strScale); }

int CCvtDlg::GetPageCount() {
  // Starting at 1 gives a single page when there is no engine window to answer. A reply of 0 or
  // less becomes 8191, which then serves as the upper limit of the page range check.
  int32_t count = 1;
  if (m_hEngine && ::IsWindow(m_hEngine)) ::SendMessage(m_hEngine, PAN_CTLM_GETNUMPAGES, 0, (LPARAM)&count);
  return count <= 0 ? 8191 : count;
}

// Answers for files of type 2 and returns 0 for others. A null list asks for the count alone;
// otherwise the first message gets the count, the list is sized to it, and the second message
// fills it.
int CCvtDlg::GetLayerStates(std::vector<PAN_LAYER>* layers) {
  GetFileInfo();
  if (m_fileInfo.nType != 2 || !m_hEngine) return 0;
  int count = (int)::SendMessage(m_hEngine, PAN_CTLM_GETLAYERSTATE, 0, 0);
  if (!layers || count <= 0) return std::max(count, 0);
  layers->assign(size_t(count), PAN_LAYER{});
  return (int)::SendMessage(m_hEngine, PAN_CTLM_GETLAYERSTATE, WPARAM(count), (LPARAM)layers->data());
}

// ---- settings -------------------------------------------------------------------------------

void CCvtDlg::ReadPageRange() {
  int first = 1, last = 1;
  m_nPageMode = cvtsettings::ReadPages(2, GetPageCount(), m_hEngine, first, last);
  m_nFirstPage = UINT(first), m_nLastPage = UINT(last);
}

// Fills the members from the stored settings and returns FALSE when there are no formats. It works
// with or without a window, but with one the format combo must already be filled, since the format
// index is looked up among its lines.
BOOL CCvtDlg::LoadSettings() {
  if (GetFormats().empty()) return FALSE;
  GetFileInfo();
  bool model = Is3D(m_fileInfo);
  m_nEntityChoice = GetString(kExport, "EXPORTREGION", "ALL") == "ALL" ? 0 : 1;
  m_nPositiveTriangles = GetInt(kExport, "STL_POSITIVETRIANGLES", 0);
  m_nArea = GetString(kOutput, "CONVERTAREA", "EXTENTS") == "EXTENTS" ? 0 : 1;
  // Models and other files remember their format under separate keys, so converting one kind does
  // not change the last choice for the other.
  CString module = model ? GetString(kExport, "EXPORTTO", "") : GetString(kOutput, "CONVERTTO", "");
  const CCvtFormat* found = FindFormatByModule(module);
  // The index counts lines in sorted order, as GetSelectedFormat expects. An unknown or absent
  // module leaves it at 0, the first line.
  m_nFormatIndex = 0;
  if (found) {
    if (GetSafeHwnd()) {
      auto* combo = static_cast<CComboBox*>(GetDlgItem(CVC_FORMAT));
      for (int i = 0; combo && i < combo->GetCount(); ++i)
        if (ComboLineText(CVC_FORMAT, i) == found->m_strName.c_str()) m_nFormatIndex = i;
    } else {
      std::vector<std::string> names;
      for (const CCvtFormat& f : GetFormats()) names.push_back(f.m_strName);
      std::sort(names.begin(), names.end());
      // The found format comes from the same list as the names, so the search always succeeds
      // here.
      m_nFormatIndex = int(std::find(names.begin(), names.end(), found->m_strName) - names.begin());
    }
  }
  m_nSubFormatIndex = model ? GetInt(kExport, "EXPORTTOSUBFORMAT", 0) : GetInt(kOutput, "CONVERTTOSUB", 0);
  // The stored number may belong to another format or an older choice. A format without subformats
  // has size 0, so its index always ends up 0.
  if (!found || m_nSubFormatIndex < 0 || size_t(m_nSubFormatIndex) >= found->m_subFormats.size())
    m_nSubFormatIndex = 0;
  CString depth = GetString(kOutput, "COLORREDUCTION", "");
  // -1 stands for automatic depth. With depths 1, 8 and 24 a stored "8" gives index 1, while a
  // stored "16" is not in the list and leaves -1, which FillColorDepthList turns into the
  // automatic line.
  m_nColorDepthIndex = -1;
  if (!depth.IsEmpty() && depth.CompareNoCase(NyxCvtString(20064)) != 0 && found) {
    const CCvtFormat* sub = found->m_subFormats.size() > 1 ? &found->m_subFormats[size_t(m_nSubFormatIndex)] : found;
    int bits = PAN_atoi(depth);
    auto it = std::find(sub->m_colorDepths.begin(), sub->m_colorDepths.end(), bits);
    if (it != sub->m_colorDepths.end()) m_nColorDepthIndex = int(it - sub->m_colorDepths.begin());
  }
  m_nPageSizeIndex = GetInt(kOutput, "OUTPUTPAGESIZE", 0);
  // The page size list has five lines, so valid indexes run from 0 to 4.
  if (m_nPageSizeIndex < 0 || m_nPageSizeIndex > 4) m_nPageSizeIndex = 0;
  CString units = GetString(kOutput, "UNITS", "INCH");
  m_nUnits = units == "INCH" ? 1 : units == "MM" ? 2 : units == "PIXEL" ? 0 : 1;
  m_nUnitsIndex = 0;
  char cwd[MAX_PATH] = {};
  if (!getcwd(cwd, sizeof cwd)) cwd[0] = 0;
  m_strOutputDir = GetString(kOutput, "OUTPUTDIR", cwd);
  // An empty output file tells UpdateOutputName to build the path from the output folder and the
  // source name.
  m_strOutputFile.Empty();
  m_dVectorResolution = NyxGetProfileReal(kOutput, "VECSTEPSPERINCH", 1016);
  m_dRasterResolution = NyxGetProfileReal(kOutput, "RASTERDPI", 200);
  // Raster and vector formats keep separate resolutions, both held per inch. In millimetres the
  // shown value is divided by 25.4, so 1016 steps per inch appear as 40 per millimetre.
  m_dResolutionInches = found && found->m_nType == CVT_FORMAT_RASTER ? m_dRasterResolution : m_dVectorResolution;
  m_dResolution = m_nUnits == 2 ? m_dResolutionInches / 25.4 : m_dResolutionInches;
  // The stored flag and the member run in opposite directions: SCALING 1 means size mode 0, the
  // scale button. SaveSettings turns it round in the same way.
  m_nSizeMode = GetInt(kOutput, "SCALING", 0) ? 0 : 1;
  m_strScale = GetString(kOutput, "SCALINGFACTOR", "100%");
  if (!ReadSize(GetString(kOutput, "VECTOROUTSIZE", ""), m_dVectorWidth, m_dVectorHeight))
    GetDefaultPageSize(m_nUnits, m_dVectorWidth, m_dVectorHeight);
  // A source of type 1 proposes its own extents as the raster size. The stored size is not read
  // for it, and SaveSettings leaves that entry alone too, so it survives for other sources.
  if (m_fileInfo.nType == 1) {
    m_dRasterWidth = m_fileInfo.Coords.max.x, m_dRasterHeight = m_fileInfo.Coords.max.y;
  } else if (!ReadSize(GetString(kOutput, "RASTEROUTSIZE", "640.0X480.0"), m_dRasterWidth, m_dRasterHeight)) {
    m_dRasterWidth = 640, m_dRasterHeight = 480;
  }
  m_nXResolution = GetInt(kOutput, "XResolution", 0);
  m_nYResolution = GetInt(kOutput, "YResolution", 0);
  m_thicknessScale.clear();
  m_bThicknessScaleRead = false;
  // Only files whose description begins with these twelve letters, in upper or lower case, use
  // thickness scales. Others are left with an empty list and the read flag false.
  if (strncasecmp(m_fileInfo.szDesc, "MicroStation", 12) == 0) {
    CString unitsText = GetString(kOutput, "ThicknessScaleUnits", "");
    m_nThicknessScaleUnits = unitsText.CompareNoCase("inch") == 0 ? 1 : unitsText.CompareNoCase("mm") == 0 ? 2 : 0;
    CString list = GetString(kOutput, "ThicknessScale", "");
    if (list.GetLength() > 255) list = list.Left(255);
    if (CNyxPrintOptionsDlg::ParseThicknessScaleList(list, m_thicknessScale)) {
      m_bThicknessScaleRead = true;
      if (m_thicknessScale.size() > 32) m_thicknessScale.resize(32);
      // Turns lengths into raster pixels, so RASTERDPI must have been read by now. At 200 per
      // inch, 0.01 inch becomes 2 pixels and 0.254 mm also becomes 2. Without a unit the numbers
      // stay as read.
      if (m_nThicknessScaleUnits == 1 || m_nThicknessScaleUnits == 2)
        for (double& f : m_thicknessScale) f *= m_dRasterResolution / (m_nThicknessScaleUnits == 2 ? 25.4 : 1);
    }
  }
  ReadPageRange();
  return TRUE;
}

// Writes the members back under the keys LoadSettings reads. It stores nothing at all when there
// is no selected format, and it uses the members as they are, so the controls must have been read
// first.
void CCvtDlg::SaveSettings() {
  const CCvtFormat* sub = GetSelectedSubFormat();
  const CCvtFormat* format = GetSelectedFormat();
  if (GetFormats().empty() || !sub || !format) return;
  PutString(kOutput, "CONVERTAREA", m_nArea != 0 ? "DISPLAY" : "EXTENTS");
  PutString(kExport, "EXPORTREGION", m_nEntityChoice == 1 ? "SELECTED" : "ALL");
  PutInt(kExport, "STL_POSITIVETRIANGLES", m_nPositiveTriangles);
  if (Is3D(m_fileInfo)) {
    PutString(kExport, "EXPORTTO", format->m_strModule.c_str());
    PutInt(kExport, "EXPORTTOSUBFORMAT", std::max(m_nSubFormatIndex, 0));
  } else {
    PutString(kOutput, "CONVERTTO", sub->m_strModule.c_str());
    PutInt(kOutput, "CONVERTTOSUB", std::max(m_nSubFormatIndex, 0));
  }
  // The automatic line comes after the last depth: with three depths it has index 3. That index,
  // like -1, fails this test and stores the automatic text instead of a number.
  if (m_nColorDepthIndex >= 0 && size_t(m_nColorDepthIndex) < sub->m_colorDepths.size()) {
    CString depth;
    depth.Format("%d", sub->m_colorDepths[size_t(m_nColorDepthIndex)]);
    PutString(kOutput, "COLORREDUCTION", depth);
  } else {
    PutString(kOutput, "COLORREDUCTION", NyxCvtString(20064));
  }
  PutInt(kOutput, "OUTPUTPAGESIZE", std::max(m_nPageSizeIndex, 0));
  PutString(kOutput, "UNITS", m_nUnits == 0 ? "PIXEL" : m_nUnits == 2 ? "MM" : "INCH");
  PutString(kOutput, "OUTPUTDIR", m_strOutputDir);
  // The stored value is per inch whatever unit is shown: 40 steps per millimetre are written as
  // 1016.
  m_dResolutionInches = m_dResolution * (m_nUnits == 2 ? 25.4 : 1);
  NyxWriteProfileReal(kOutput, "STEPSPERINCH", m_dResolutionInches);
  NyxWriteProfileReal(kOutput, "VECSTEPSPERINCH", m_dVectorResolution);
  NyxWriteProfileReal(kOutput, "RASTERDPI", m_dRasterResolution);
  PutInt(kOutput, "SCALING", m_nSizeMode == 0 ? 1 : 0);
  PutString(kOutput, "SCALINGFACTOR", m_strScale);
  CString size;
  // The size is written as two numbers joined by an X, the form ReadSize is given on loading; 16
  // by 10 becomes "16.000000X10.000000".
  size.Format("%lfX%lf", m_dVectorWidth, m_dVectorHeight);
  PutString(kOutput, "VECTOROUTSIZE", size);
  if (m_fileInfo.nType != 1) {
    size.Format("%.1fX%.1f", m_dRasterWidth, m_dRasterHeight);
    PutString(kOutput, "RASTEROUTSIZE", size);
  }
  PutInt(kOutput, "Pages", m_nPageMode);
  PutInt(kOutput, "FromPage", int(m_nFirstPage));
  PutInt(kOutput, "ToPage", int(m_nLastPage));
}

// ---- data exchange --------------------------------------------------------------------------

void CCvtDlg::DoDataExchange(CDataExchange* pDX) {
  CDialog::DoDataExchange(pDX);
  // Ties a row of radio buttons to an index, the position of the button in the list. If the first
  // button does not exist the group is skipped, as happens for the area buttons in the batch
  // dialog. When reading with no button checked, the value stays as it was.
  auto radio = [&](std::initializer_list<int> ids, int& value) {
    std::vector<int> list(ids);
    if (!GetDlgItem(list[0])) return;
    if (pDX->m_bSaveAndValidate) {
      for (size_t i = 0; i < list.size(); ++i)
        if (IsDlgButtonChecked(list[i])) value = int(i);
    } else {
      for (size_t i = 0; i < list.size(); ++i) CheckDlgButton(list[i], int(i) == value ? BST_CHECKED : BST_UNCHECKED);
    }
  };
  radio({CVC_EXTENTS, CVC_SCREEN, CVC_AREA_SELECTED}, m_nArea);
  radio({CVC_ENT_ALL, CVC_ENT_SELECTED}, m_nEntityChoice);
  radio({CVC_SCALE, CVC_SIZE}, m_nSizeMode);
  radio({CVC_PAGES_ALL, CVC_PAGES_RANGE, CVC_PAGES_CURRENT}, m_nPageMode);
  if (GetDlgItem(CVC_POSITIVE)) DDX_Check(pDX, CVC_POSITIVE, m_nPositiveTriangles);
  DDX_CBIndex(pDX, CVC_COLORDEPTH, m_nColorDepthIndex);
  DDX_CBIndex(pDX, CVC_FORMAT, m_nFormatIndex);
  DDX_CBIndex(pDX, CVC_SUBFORMAT, m_nSubFormatIndex);
  DDX_CBIndex(pDX, CVC_PAGESIZE, m_nPageSizeIndex);
  DDX_CBIndex(pDX, CVC_UNITS, m_nUnitsIndex);
  DDX_Text(pDX, CVC_OUTPUT, m_strOutputFile);
  DDX_Text(pDX, CVC_WIDTH, m_dWidth);
  DDX_Text(pDX, CVC_HEIGHT, m_dHeight);
  DDX_Text(pDX, CVC_RESOLUTION, m_dResolution);
  // A DDV check must directly follow the DDX call of its own control, because on failure the focus
  // goes back to the control exchanged last.
  DDV_MinMaxDouble(pDX, m_dResolution, 0, 4096);
  DDX_CBString(pDX, CVC_SCALE_COMBO, m_strScale);
  DDV_MaxChars(pDX, m_strScale, 8);
  DDX_Text(pDX, CVC_FIRST, m_nFirstPage);
  DDX_Text(pDX, CVC_LAST, m_nLastPage);
  // The numbers matter only when a range is chosen, so other modes skip the check. The last page
  // may not lie before the first: with first page 3 of 10, the last may be 3 to 10.
  if (m_nPageMode == 1) {
    UINT count = UINT(GetPageCount());
    DDV_MinMaxUInt(pDX, m_nFirstPage, 1, count);
    DDV_MinMaxUInt(pDX, m_nLastPage, std::max<UINT>(m_nFirstPage, 1), count);
  }
}

void CCvtDlg::UpdateScaleText(BOOL save) {
  UpdateData(save);
  // Writes the exact text of m_strScale into the edit part after the exchange, so a typed scale
  // that is not a line of the list is shown as typed.
  if (!save) SetDlgItemText(CVC_SCALE_COMBO, m_strScale);
}

// Shows the members in the controls. Handlers read with UpdateData(TRUE), change members, then end
// with this call; without it the next read would replace the changed members with the old contents
// of the controls.
void CCvtDlg::ShowMembers() { UpdateScaleText(FALSE); }
