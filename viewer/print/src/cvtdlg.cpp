// The conversion dialog: its controls and settings, the option records it
// fills for the converters, and the save form of a temporary document.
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

#include "cvtsettings.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <strings.h>
#include <system_error>
#include <unistd.h>

namespace fs = std::filesystem;
using cvtsettings::CurrentPage;
using cvtsettings::GetInt;
using cvtsettings::GetString;
using cvtsettings::kExport;
using cvtsettings::kOutput;
using cvtsettings::ReadSize;

namespace {

enum {
  CVC_SUBFORMAT_LABEL = 1001, CVC_PENS = 1009, CVC_BROWSE = 1012, CVC_COLORDEPTH = 1043, CVC_FORMAT = 1070,
  CVC_PAGESIZE = 1080, CVC_POSITIVE = 1098, CVC_SUBFORMAT = 1104, CVC_OUTPUT = 1134, CVC_RESOLUTION = 1135,
  CVC_WIDTH = 1146, CVC_HEIGHT = 1147, CVC_EXTENTS = 1188, CVC_ENT_ALL = 1191, CVC_ENT_SELECTED = 1192,
  CVC_AREA_SELECTED = 1193, CVC_SCREEN = 1195, CVC_COLORDEPTH_LABEL = 1202, CVC_RESOLUTION_LABEL = 1227,
  CVC_UNITS_LABEL = 1232, CVC_X_LABEL = 1233, CVC_Y_LABEL = 1234, CVC_BATCH = 1235, CVC_SIZE = 1324,
  CVC_SCALE = 1325, CVC_SCALE_COMBO = 1326, CVC_PAGES_ALL = 3011, CVC_PAGES_RANGE = 3012, CVC_PAGES_CURRENT = 3013,
  CVC_FIRST = 3014, CVC_LAST = 3015, CVC_FROM_LABEL = 3016, CVC_TO_LABEL = 3017, CVC_SOURCE = 3028,
  CVC_SOURCE_FORMAT = 3029, CVC_UNITS = 6105, CVC_HELP = 57670
};
const int kSizeLabels[] = {1253, 1254, 1255, 1256, 1257, 1290, 1220, 1221, 1222, 1216, 1217, 1218};

// The controls every conversion dialog has; the single dialog adds the
// area, entity, source and Batch controls.
std::vector<CDialogItemTemplate> CommonItems(const char* prefix) {
  auto key = [&](const char* rest) { return std::string(prefix) + rest; };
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

void RegisterTemplates() {
  static std::once_flag once;
  std::call_once(once, [] {
    CDialogTemplateDesc single;
    single.caption = "D_CONVERTFILE_CAPTION";
    single.cx = 540;
    single.cy = 460;
    single.items = CommonItems("D_CONVERTFILE_");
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

CString Text(LPCSTR key) { return NyxCvtText(key); }

void PutString(LPCSTR section, LPCSTR key, LPCSTR value) { CProfileUtils::WriteProfileStringA(section, key, value); }
void PutInt(LPCSTR section, LPCSTR key, int value) { CProfileUtils::WriteProfileInt(section, key, value); }

// A value cut (not rounded) to two decimals and snapped to the nearest whole
// number when within 0.02 of it.
double CutTwoDecimals(double value) {
  double cut = std::trunc(value * 100 + (value >= 0 ? 1e-9 : -1e-9)) / 100;
  double whole = std::round(cut);
  return std::fabs(cut - whole) <= 0.02 ? whole : cut;
}

}  // namespace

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
  if (ReadNReals(GetString(section, key, def), 2, values) == 2) width = values[0], height = values[1];
}

void AddOverlaysToCvtOptions(CObject* list, CCvtOptions& options) {
  auto* overlays = dynamic_cast<COverlays*>(list);
  if (!overlays || overlays->GetCount() == 0) return;
  options.overlays.assign(size_t(overlays->GetCount()), COverlayInfo(0, 0, 1, 0, nullptr));
  for (int i = 0; i < overlays->GetCount(); ++i) {
    COverlay* overlay = overlays->GetOverlay(i);
    if (!overlay) continue;
    double scale = 1, x = 0, y = 0, fourth = 0;
    overlay->GetPlacement(&scale, &x, &y, &fourth);
    COverlayInfo& info = options.overlays[size_t(i)];
    info.m_dX = x, info.m_dY = y, info.m_dScale = scale;
    CDOLVControl* control = overlay->GetControl();
    info.m_hWnd = control ? control->GetSafeHwnd() : nullptr;
  }
}

// ---- construction ---------------------------------------------------------------------------

CCvtDlg::CCvtDlg(CWnd* parent, CDOLVControl* control, int mode)
    : CDialog(IDD, parent), m_pSaveParent(parent), m_pControl(control), m_nMode(mode) {}

CCvtDlg::CCvtDlg(CWnd* parent, HWND control, const tagPAN_Rect* range, CObject* overlays, HWND markupWindow,
                 std::vector<std::string> markups, BYTE embedded, UINT resource)
    : CDialog(resource, parent), m_bConversion(true), m_markups(std::move(markups)) {
  RegisterTemplates();
  m_hEngine = control;
  if (range) m_inputRange = *range;
  m_pOverlays = overlays;
  m_hMarkup = markupWindow;
  if (markupWindow) m_pMarkups = &m_markups;
  m_bEmbedded = embedded;
  m_nResource = resource;
}

CCvtDlg::~CCvtDlg() { delete m_pPenThickness; }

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
  if (!info.szFile[0]) return IDCANCEL;
  fs::path source(info.szFile);
  CString name = source.filename().c_str();
  CFileDialog dlg(FALSE, nullptr, name, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, nullptr, m_pSaveParent);
  if (dlg.DoModal() != IDOK) return IDCANCEL;
  fs::path target((LPCSTR)dlg.GetPathName());
  std::error_code ec;
  if (fs::exists(target, ec) && fs::equivalent(source, target, ec)) return IDCANCEL;
  if (!fs::copy_file(source, target, fs::copy_options::overwrite_existing, ec) || ec) return IDCANCEL;
  m_strSaved = dlg.GetPathName();
  return IDOK;
}

// ---- engine and formats --------------------------------------------------------------------

const PAN_CtlFileInfo& CCvtDlg::GetFileInfo() {
  std::memset(&m_fileInfo, 0, sizeof m_fileInfo);
  if (m_hEngine && ::IsWindow(m_hEngine)) ::SendMessage(m_hEngine, PAN_CTLM_GETFILE, 0, (LPARAM)&m_fileInfo);
  return m_fileInfo;
}

namespace {
bool Is3D(const PAN_CtlFileInfo& info) { return (info.dwHints & 0x400) != 0; }
}  // namespace

std::vector<CCvtFormat>& CCvtDlg::GetFormats() {
  if (m_bFormatsRead) return m_formats;
  m_bFormatsRead = true;
  GetFileInfo();
  if (Is3D(m_fileInfo)) {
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

const CCvtFormat* CCvtDlg::FindFormatByModule(const CString& module) {
  for (const CCvtFormat& f : GetFormats())
    if (module == f.m_strModule.c_str()) return &f;
  return nullptr;
}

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

BOOL CCvtDlg::IsVisibleEnabled(int id) {
  CWnd* w = GetDlgItem(id);
  return w && w->IsWindowVisible() && w->IsWindowEnabled();
}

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
    std::sort(sorted.begin(), sorted.end(), [](auto a, auto b) { return a->m_strName < b->m_strName; });
    if (size_t(m_nFormatIndex) < sorted.size()) return sorted[size_t(m_nFormatIndex)];
  }
  return nullptr;
}

const CCvtFormat* CCvtDlg::GetSelectedSubFormat() {
  const CCvtFormat* format = GetSelectedFormat();
  if (!format) return nullptr;
  if (format->m_subFormats.size() <= 1) return format;
  int index = m_nSubFormatIndex;
  if (index < 0 || size_t(index) >= format->m_subFormats.size()) index = 0;
  return &format->m_subFormats[size_t(index)];
}

int CCvtDlg::GetUnits() {
  CString line = ComboLineText(CVC_UNITS, ComboCurSel(CVC_UNITS));
  if (line.CompareNoCase(Text("IDS_INCHES")) == 0) return 1;
  if (line.CompareNoCase(Text("IDS_MMS")) == 0) return 2;
  return 0;
}

int CCvtDlg::IsLayeredDocument() { return Is3D(GetFileInfo()) ? 1 : 0; }

double CCvtDlg::GetScaleFactor() const { return cvtsettings::ScaleFromText(m_strScale); }

int CCvtDlg::GetPageCount() {
  int32_t count = 1;
  if (m_hEngine && ::IsWindow(m_hEngine)) ::SendMessage(m_hEngine, PAN_CTLM_GETNUMPAGES, 0, (LPARAM)&count);
  return count <= 0 ? 8191 : count;
}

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

BOOL CCvtDlg::LoadSettings() {
  if (GetFormats().empty()) return FALSE;
  GetFileInfo();
  bool model = Is3D(m_fileInfo);
  m_nEntityChoice = GetString(kExport, "EXPORTREGION", "ALL") == "ALL" ? 0 : 1;
  m_nPositiveTriangles = GetInt(kExport, "STL_POSITIVETRIANGLES", 0);
  m_nArea = GetString(kOutput, "CONVERTAREA", "EXTENTS") == "EXTENTS" ? 0 : 1;
  CString module = model ? GetString(kExport, "EXPORTTO", "") : GetString(kOutput, "CONVERTTO", "");
  const CCvtFormat* found = FindFormatByModule(module);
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
      m_nFormatIndex = int(std::find(names.begin(), names.end(), found->m_strName) - names.begin());
    }
  }
  m_nSubFormatIndex = model ? GetInt(kExport, "EXPORTTOSUBFORMAT", 0) : GetInt(kOutput, "CONVERTTOSUB", 0);
  if (!found || m_nSubFormatIndex < 0 || size_t(m_nSubFormatIndex) >= found->m_subFormats.size())
    m_nSubFormatIndex = 0;
  CString depth = GetString(kOutput, "COLORREDUCTION", "");
  m_nColorDepthIndex = -1;
  if (!depth.IsEmpty() && depth.CompareNoCase(NyxCvtString(20064)) != 0 && found) {
    const CCvtFormat* sub = found->m_subFormats.size() > 1 ? &found->m_subFormats[size_t(m_nSubFormatIndex)] : found;
    int bits = PAN_atoi(depth);
    auto it = std::find(sub->m_colorDepths.begin(), sub->m_colorDepths.end(), bits);
    if (it != sub->m_colorDepths.end()) m_nColorDepthIndex = int(it - sub->m_colorDepths.begin());
  }
  m_nPageSizeIndex = GetInt(kOutput, "OUTPUTPAGESIZE", 0);
  if (m_nPageSizeIndex < 0 || m_nPageSizeIndex > 4) m_nPageSizeIndex = 0;
  CString units = GetString(kOutput, "UNITS", "INCH");
  m_nUnits = units == "INCH" ? 1 : units == "MM" ? 2 : units == "PIXEL" ? 0 : 1;
  m_nUnitsIndex = 0;
  char cwd[MAX_PATH] = {};
  if (!getcwd(cwd, sizeof cwd)) cwd[0] = 0;
  m_strOutputDir = GetString(kOutput, "OUTPUTDIR", cwd);
  m_strOutputFile.Empty();
  m_dVectorResolution = NyxGetProfileReal(kOutput, "VECSTEPSPERINCH", 1016);
  m_dRasterResolution = NyxGetProfileReal(kOutput, "RASTERDPI", 200);
  m_dResolutionInches = found && found->m_nType == CVT_FORMAT_RASTER ? m_dRasterResolution : m_dVectorResolution;
  m_dResolution = m_nUnits == 2 ? m_dResolutionInches / 25.4 : m_dResolutionInches;
  m_nSizeMode = GetInt(kOutput, "SCALING", 0) ? 0 : 1;
  m_strScale = GetString(kOutput, "SCALINGFACTOR", "100%");
  if (!ReadSize(GetString(kOutput, "VECTOROUTSIZE", ""), m_dVectorWidth, m_dVectorHeight))
    GetDefaultPageSize(m_nUnits, m_dVectorWidth, m_dVectorHeight);
  if (m_fileInfo.nType == 1) {
    m_dRasterWidth = m_fileInfo.Coords.max.x, m_dRasterHeight = m_fileInfo.Coords.max.y;
  } else if (!ReadSize(GetString(kOutput, "RASTEROUTSIZE", "640.0X480.0"), m_dRasterWidth, m_dRasterHeight)) {
    m_dRasterWidth = 640, m_dRasterHeight = 480;
  }
  m_nXResolution = GetInt(kOutput, "XResolution", 0);
  m_nYResolution = GetInt(kOutput, "YResolution", 0);
  m_thicknessScale.clear();
  m_bThicknessScaleRead = false;
  if (strncasecmp(m_fileInfo.szDesc, "MicroStation", 12) == 0) {
    CString unitsText = GetString(kOutput, "ThicknessScaleUnits", "");
    m_nThicknessScaleUnits = unitsText.CompareNoCase("inch") == 0 ? 1 : unitsText.CompareNoCase("mm") == 0 ? 2 : 0;
    CString list = GetString(kOutput, "ThicknessScale", "");
    if (list.GetLength() > 255) list = list.Left(255);
    if (CNyxPrintOptionsDlg::ParseThicknessScaleList(list, m_thicknessScale)) {
      m_bThicknessScaleRead = true;
      if (m_thicknessScale.size() > 32) m_thicknessScale.resize(32);
      if (m_nThicknessScaleUnits == 1 || m_nThicknessScaleUnits == 2)
        for (double& f : m_thicknessScale) f *= m_dRasterResolution / (m_nThicknessScaleUnits == 2 ? 25.4 : 1);
    }
  }
  ReadPageRange();
  return TRUE;
}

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
  m_dResolutionInches = m_dResolution * (m_nUnits == 2 ? 25.4 : 1);
  NyxWriteProfileReal(kOutput, "STEPSPERINCH", m_dResolutionInches);
  NyxWriteProfileReal(kOutput, "VECSTEPSPERINCH", m_dVectorResolution);
  NyxWriteProfileReal(kOutput, "RASTERDPI", m_dRasterResolution);
  PutInt(kOutput, "SCALING", m_nSizeMode == 0 ? 1 : 0);
  PutString(kOutput, "SCALINGFACTOR", m_strScale);
  CString size;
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
  DDV_MinMaxDouble(pDX, m_dResolution, 0, 4096);
  DDX_CBString(pDX, CVC_SCALE_COMBO, m_strScale);
  DDV_MaxChars(pDX, m_strScale, 8);
  DDX_Text(pDX, CVC_FIRST, m_nFirstPage);
  DDX_Text(pDX, CVC_LAST, m_nLastPage);
  if (m_nPageMode == 1) {
    UINT count = UINT(GetPageCount());
    DDV_MinMaxUInt(pDX, m_nFirstPage, 1, count);
    DDV_MinMaxUInt(pDX, m_nLastPage, std::max<UINT>(m_nFirstPage, 1), count);
  }
}

void CCvtDlg::UpdateScaleText(BOOL save) {
  UpdateData(save);
  if (!save) SetDlgItemText(CVC_SCALE_COMBO, m_strScale);
}

void CCvtDlg::ShowMembers() { UpdateScaleText(FALSE); }

// ---- opening and lists ----------------------------------------------------------------------

BOOL CCvtDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  if (m_bTranslate) CDialogTranslate::TranslateDlg(this, m_nResource);
  if (auto* scale = static_cast<CComboBox*>(GetDlgItem(CVC_SCALE_COMBO)); scale && scale->GetCount() == 0)
    for (const char* s : {"100%", "25%", "50%", "150%", "200%", "250%", "300%", "400%", "500%"}) scale->AddString(s);
  FillFormatList();
  if (!LoadSettings()) return FALSE;
  if (auto* combo = static_cast<CComboBox*>(GetDlgItem(CVC_FORMAT))) combo->SetCurSel(m_nFormatIndex);
  FillSubFormatList();
  FillColorDepthList();
  UpdateSizeControls();
  UpdateOutputName();
  UpdateScopeControls();
  UpdateBatchCheck();
  ShowMembers();
  OnFormatChange();
  UpdateSourceInfo();
  return TRUE;
}

void CCvtDlg::FillFormatList() {
  auto* combo = static_cast<CComboBox*>(GetDlgItem(CVC_FORMAT));
  if (!combo) return;
  combo->SetRedraw(FALSE);
  combo->ResetContent();
  for (const CCvtFormat& f : GetFormats()) combo->AddString(f.m_strName.c_str());
  if (m_nFormatIndex < 0 || m_nFormatIndex >= combo->GetCount()) m_nFormatIndex = 0;
  combo->SetCurSel(m_nFormatIndex);
  combo->SetRedraw(TRUE);
}

void CCvtDlg::FillSubFormatList() {
  const CCvtFormat* format = GetSelectedFormat();
  auto* combo = static_cast<CComboBox*>(GetDlgItem(CVC_SUBFORMAT));
  if (!combo) return;
  combo->ResetContent();
  if (format && format->m_subFormats.size() > 1) {
    Show(CVC_SUBFORMAT_LABEL, TRUE);
    Show(CVC_SUBFORMAT, TRUE);
    for (const CCvtFormat& s : format->m_subFormats) combo->AddString(s.m_strName.c_str());
    if (m_nSubFormatIndex < 0 || size_t(m_nSubFormatIndex) >= format->m_subFormats.size()) m_nSubFormatIndex = 0;
    combo->SetCurSel(m_nSubFormatIndex);
  } else {
    Show(CVC_SUBFORMAT_LABEL, FALSE);
    Show(CVC_SUBFORMAT, FALSE);
    combo->AddString("");
    m_nSubFormatIndex = 0;
    combo->SetCurSel(0);
  }
}

void CCvtDlg::FillColorDepthList() {
  const CCvtFormat* format = GetSelectedFormat();
  const CCvtFormat* sub = GetSelectedSubFormat();
  auto* combo = static_cast<CComboBox*>(GetDlgItem(CVC_COLORDEPTH));
  bool raster = format && format->m_nType == CVT_FORMAT_RASTER;
  Show(CVC_COLORDEPTH_LABEL, raster);
  Show(CVC_COLORDEPTH, raster);
  if (!combo || !raster || !sub) return;
  CString autoText = NyxCvtString(20064);
  int sel = combo->GetCurSel();
  bool isAuto = m_nColorDepthIndex < 0 || (sel >= 0 && ComboLineText(CVC_COLORDEPTH, sel) == autoText);
  combo->ResetContent();
  for (int16_t depth : sub->m_colorDepths) {
    CString line;
    line.Format("%d", depth);
    combo->AddString(line);
  }
  combo->AddString(autoText);
  int count = int(sub->m_colorDepths.size());
  if (isAuto || m_nColorDepthIndex >= count) m_nColorDepthIndex = count;
  combo->SetCurSel(m_nColorDepthIndex);
}

void CCvtDlg::OnFormatChange() {
  UpdateData(TRUE);
  FillSubFormatList();
  FillColorDepthList();
  UpdateSizeControls();
  UpdateOutputName();
  UpdatePageControls();
  UpdateScopeControls();
  UpdateBatchCheck();
  ShowMembers();
}

void CCvtDlg::OnSubFormatChange() {
  UpdateData(TRUE);
  FillColorDepthList();
  UpdateSizeControls();
  UpdateOutputName();
  UpdatePageControls();
  ShowMembers();
}

void CCvtDlg::UpdateScopeControls() {
  const CCvtFormat* format = GetSelectedFormat();
  if (!format) return;
  int selected = m_hEngine ? (int)::SendMessage(m_hEngine, PAN_CTLM_GETNUMSELS, 0, 0) : 0;
  bool model = IsLayeredDocument();
  Show(CVC_AREA_SELECTED, model && format->m_nType != CVT_FORMAT_3D);
  Enable(CVC_AREA_SELECTED, selected > 0);
  if (format->m_nType == CVT_FORMAT_3D) {
    Show(CVC_ENT_ALL, TRUE);
    Show(CVC_ENT_SELECTED, TRUE);
    Enable(CVC_ENT_SELECTED, selected > 0);
    if (selected <= 0 && m_nEntityChoice == 1) m_nEntityChoice = 0;
    Show(CVC_EXTENTS, FALSE);
    Show(CVC_SCREEN, FALSE);
    Show(CVC_POSITIVE, format->m_strModule == "PC3D_STL");
    if (GetDlgItem(CVC_POSITIVE)) CheckDlgButton(CVC_POSITIVE, m_nPositiveTriangles ? BST_CHECKED : BST_UNCHECKED);
  } else {
    Show(CVC_ENT_ALL, FALSE);
    Show(CVC_ENT_SELECTED, FALSE);
    Show(CVC_EXTENTS, TRUE);
    Show(CVC_SCREEN, TRUE);
    Show(CVC_POSITIVE, FALSE);
  }
  GetFileInfo();
  Enable(CVC_PENS, !model && format->m_nType != CVT_FORMAT_PDF);
}

void CCvtDlg::UpdateScaleControls() {
  const CCvtFormat* format = GetSelectedFormat();
  const CCvtFormat* sub = GetSelectedSubFormat();
  if (!format || !sub) return;
  bool fixed = sub->m_dFixedWidth != 0 || sub->m_dFixedHeight != 0;
  Enable(CVC_SCALE, !fixed);
  if (fixed) m_nSizeMode = 1;
  bool hidden = format->m_nType == CVT_FORMAT_3D || format->m_nType == CVT_FORMAT_PDF;
  Show(CVC_SCALE, !hidden);
  Enable(CVC_SCALE_COMBO, m_nSizeMode == 0);
  Show(CVC_SCALE_COMBO, !hidden);
}

void CCvtDlg::FillUnitList() {
  const CCvtFormat* format = GetSelectedFormat();
  auto* combo = static_cast<CComboBox*>(GetDlgItem(CVC_UNITS));
  if (!format || !combo) return;
  bool hidden = format->m_nType == CVT_FORMAT_3D || format->m_nType == CVT_FORMAT_PDF;
  Show(CVC_UNITS, !hidden);
  Show(CVC_UNITS_LABEL, !hidden);
  combo->ResetContent();
  if (format->m_nType == CVT_FORMAT_VECTOR) {
    combo->AddString(Text("IDS_INCHES"));
    combo->AddString(Text("IDS_MMS"));
    m_nUnitsIndex = m_nUnits == 2 ? 1 : 0;
    combo->SetCurSel(m_nUnitsIndex);
    combo->EnableWindow(TRUE);
  } else if (format->m_nType == CVT_FORMAT_PDF) {
    combo->AddString(Text("IDS_INCHES"));
    m_nUnitsIndex = 2;  // no line selected
    combo->SetCurSel(-1);
    combo->EnableWindow(FALSE);
  } else {
    combo->AddString(Text("IDS_PIXELS"));
    m_nUnitsIndex = 0;
    combo->SetCurSel(0);
    combo->EnableWindow(FALSE);
  }
}

void CCvtDlg::ConvertUnits(int newUnits) {
  if (newUnits == 2 && m_nUnits != 2) {
    m_dResolutionInches = m_dResolution;
    m_dResolution = CutTwoDecimals(m_dResolution / 25.4);
    m_dVectorWidth *= 25.4, m_dVectorHeight *= 25.4;
  } else if (newUnits != 2 && m_nUnits == 2) {
    m_dResolutionInches = m_dResolution * 25.4;
    m_dResolution = CutTwoDecimals(m_dResolutionInches);
    m_dVectorWidth /= 25.4, m_dVectorHeight /= 25.4;
  }
  m_nUnits = newUnits == 2 ? 2 : 1;
}

void CCvtDlg::UpdateResolutionControls() {
  const CCvtFormat* format = GetSelectedFormat();
  if (!format) return;
  BOOL shows = ShowsResolution(format);
  Show(CVC_RESOLUTION_LABEL, shows);
  Show(CVC_RESOLUTION, shows);
  switch (GetUnits()) {
    case 1:
      SetDlgItemText(CVC_RESOLUTION_LABEL, NyxCvtString(10123));
      m_dResolution = m_dVectorResolution;
      break;
    case 2:
      SetDlgItemText(CVC_RESOLUTION_LABEL, NyxCvtString(10124));
      ConvertUnits(1);
      m_dResolution = m_dVectorResolution;
      ConvertUnits(2);
      break;
    default:
      SetDlgItemText(CVC_RESOLUTION_LABEL, NyxCvtString(61242));
      ConvertUnits(1);
      m_dResolution = m_dRasterResolution;
      break;
  }
}

BOOL CCvtDlg::ShowsResolution(const CCvtFormat* format) {
  if (!format) return FALSE;
  if (format->m_nType == CVT_FORMAT_VECTOR) return TRUE;
  if (format->m_nType == CVT_FORMAT_3D || format->m_nType == CVT_FORMAT_PDF) return FALSE;
  if (format->m_dwHints & CVT_HINT_RESOLUTION) return TRUE;
  return m_nSizeMode == 0 && GetFileInfo().nType != 1;
}

BOOL CCvtDlg::UsesSizeEdits(const CCvtFormat* format) {
  if (!format) return TRUE;
  bool pageSized = format->m_nType == CVT_FORMAT_VECTOR && (format->m_dwHints & CVT_HINT_PAGESIZE);
  return !(pageSized && !(m_nSizeMode == 0 && IsSingleDocument()));
}

void CCvtDlg::UpdateSizeEdits(const CCvtFormat* format, BOOL enable, BOOL show) {
  const int items[] = {CVC_WIDTH, CVC_HEIGHT, CVC_X_LABEL, CVC_Y_LABEL};
  if (!show)
    for (int id : items) Show(id, FALSE);
  Enable(CVC_WIDTH, enable);
  Enable(CVC_HEIGHT, enable);
  double w = 0, h = 0;
  if (m_nSizeMode == 0 && IsSingleDocument() && GetOutputSizeFromScale(GetScaleFactor(), w, h) && w > 0 && h > 0) {
    m_dWidth = w, m_dHeight = h;
  } else if (format) {
    const CCvtFormat* sub = GetSelectedSubFormat();
    double fixedW = sub ? sub->m_dFixedWidth : 0, fixedH = sub ? sub->m_dFixedHeight : 0;
    if (fixedW != 0) m_dWidth = fixedW, Enable(CVC_WIDTH, FALSE);
    else if (format->m_nType == CVT_FORMAT_RASTER) m_dWidth = m_dRasterWidth;
    else if (format->m_nType == CVT_FORMAT_VECTOR) m_dWidth = m_dVectorWidth;
    if (fixedH != 0) m_dHeight = fixedH, Enable(CVC_HEIGHT, FALSE);
    else if (format->m_nType == CVT_FORMAT_RASTER) m_dHeight = m_dRasterHeight;
    else if (format->m_nType == CVT_FORMAT_VECTOR) m_dHeight = m_dVectorHeight;
  }
  if (show)
    for (int id : items) Show(id, TRUE);
}

void CCvtDlg::FillPageSizeList(BOOL enable, BOOL show) {
  auto* combo = static_cast<CComboBox*>(GetDlgItem(CVC_PAGESIZE));
  if (!combo) return;
  if (!show) combo->ShowWindow(SW_HIDE);
  int kept = combo->GetCurSel();
  if (kept < 0) kept = m_nPageSizeIndex;
  combo->ResetContent();
  for (int i = 0; i < 5; ++i) {
    char line[8];
    if (m_nUnits == 2) std::snprintf(line, sizeof line, "%c%d", 'A', 4 - i);
    else std::snprintf(line, sizeof line, "%c", 'A' + i);
    combo->AddString(line);
  }
  m_nPageSizeIndex = kept < 0 ? 0 : kept;
  combo->SetCurSel(m_nPageSizeIndex);
  combo->EnableWindow(enable);
  if (show) combo->ShowWindow(SW_SHOW);
}

void CCvtDlg::UpdateSizeControls() {
  const CCvtFormat* format = GetSelectedFormat();
  const CCvtFormat* sub = GetSelectedSubFormat();
  if (!format || !sub) return;
  UpdateScaleControls();
  FillUnitList();
  UpdateResolutionControls();
  if (format->m_nType == CVT_FORMAT_3D || format->m_nType == CVT_FORMAT_PDF) {
    UpdateSizeEdits(format, FALSE, FALSE);
    FillPageSizeList(FALSE, FALSE);
    Show(CVC_SIZE, FALSE);
  } else {
    BOOL u = UsesSizeEdits(format);
    UpdateSizeEdits(format, m_nSizeMode == 1, u);
    FillPageSizeList(m_nSizeMode == 1, !u);
    Show(CVC_SIZE, TRUE);
  }
  if (sub->m_nType == CVT_FORMAT_PDF) {
    m_nSizeMode = 1;
    m_strScale = "100%";
    const PAN_CtlFileInfo& info = GetFileInfo();
    m_dResolution = info.nType == 1 && info.Insert.Resolution.x > 1 ? info.Insert.Resolution.x : 1;
    GetOutputSizeFromScale(1.0, m_dWidth, m_dHeight);
  }
}

void CCvtDlg::UpdateOutputName() {
  const CCvtFormat* sub = GetSelectedSubFormat();
  if (!sub) return;
  GetFileInfo();
  char out[MAX_PATH] = {};
  if (m_strOutputFile.IsEmpty()) {
    char name[256] = {};
    PANsplitpath(m_fileInfo.szFile, nullptr, nullptr, name, nullptr);
    PANmakepath(out, nullptr, m_strOutputDir, name, sub->m_strExtension.c_str());
  } else {
    char drive[3] = {}, folder[256] = {}, name[256] = {};
    PANsplitpath(m_strOutputFile, drive, folder, name, nullptr);
    PANmakepath(out, drive, folder, name, sub->m_strExtension.c_str());
  }
  m_strOutputFile = out;
}

BOOL CCvtDlg::PageRangeApplies() {
  const CCvtFormat* format = GetSelectedFormat();
  return format && (format->m_dwHints & CVT_HINT_MULTIPAGE) && GetPageCount() > 1;
}

void CCvtDlg::SetDefaultPageMode() {
  const CCvtFormat* format = GetSelectedFormat();
  if (format && format->m_nType == CVT_FORMAT_PDF) {
    m_nPageMode = 0;
    m_nFirstPage = 1, m_nLastPage = UINT(GetPageCount());
  } else {
    m_nPageMode = 2;
    m_nFirstPage = m_nLastPage = UINT(CurrentPage(m_hEngine));
  }
}

void CCvtDlg::UpdatePageControls() {
  if (!GetSelectedSubFormat()) return;
  bool applies = PageRangeApplies();
  for (int id : {CVC_PAGES_ALL, CVC_PAGES_RANGE, CVC_PAGES_CURRENT}) Enable(id, applies);
  for (int id : {CVC_FIRST, CVC_LAST, CVC_FROM_LABEL, CVC_TO_LABEL}) Enable(id, applies && m_nPageMode == 1);
  if (!applies) SetDefaultPageMode();
  if (m_nPageMode != 2) m_nArea = 0;
  Enable(CVC_SCREEN, m_nPageMode == 2);
  CWnd* selected = GetDlgItem(CVC_AREA_SELECTED);
  Enable(CVC_AREA_SELECTED, m_nPageMode == 2 && selected && selected->IsWindowEnabled());
}

void CCvtDlg::UpdateSourceInfo() {
  GetFileInfo();
  if (!GetDlgItem(CVC_SOURCE)) return;
  SetDlgItemText(CVC_SOURCE, m_fileInfo.szFile);
  SetDlgItemText(CVC_SOURCE_FORMAT, m_fileInfo.szDesc);
  bool sized = m_fileInfo.nType == 1 || m_fileInfo.nType == 2;
  for (int id : kSizeLabels) Show(id, sized);
  if (!sized) return;
  tagPAN_Rect range{};
  GetInputRange(range, TRUE);
  if (m_fileInfo.nType == 2) {
    const PAN_CtlInsertion& in = m_fileInfo.Insert;
    if (in.nUnits == 0 && in.Resolution.x > 1 && in.Resolution.y > 1) {
      range.min.x /= in.Resolution.x, range.max.x /= in.Resolution.x;
      range.min.y /= in.Resolution.y, range.max.y /= in.Resolution.y;
    }
    if (in.Offset.x != 0 && in.Offset.y != 0) {
      range.min.x += in.Offset.x, range.max.x += in.Offset.x;
      range.min.y += in.Offset.y, range.max.y += in.Offset.y;
    }
  }
  if (!Is3D(m_fileInfo)) range.min.z = range.max.z = 0;
  const double values[6] = {range.min.x, range.min.y, range.min.z, range.max.x, range.max.y, range.max.z};
  const int fields[6] = {1220, 1221, 1222, 1216, 1217, 1218};
  for (int i = 0; i < 6; ++i) {
    CString text;
    if (m_fileInfo.nType == 1) text.Format("%ld", long(values[i]));
    else text.Format("%lf", values[i]);
    SetDlgItemText(fields[i], text);
  }
}

void CCvtDlg::UpdateBatchCheck() { Enable(CVC_BATCH, !IsLayeredDocument() && !m_bEmbedded); }

// ---- handlers -------------------------------------------------------------------------------

BOOL CCvtDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
  int id = LOWORD(wParam), code = HIWORD(wParam);
  switch (id) {
    case CVC_FORMAT:
      if (code == CBN_SELCHANGE) return OnFormatChange(), TRUE;
      break;
    case CVC_SUBFORMAT:
      if (code == CBN_SELCHANGE) return OnSubFormatChange(), TRUE;
      break;
    case CVC_UNITS:
      if (code == CBN_SELCHANGE) return OnUnitsChange(), TRUE;
      break;
    case CVC_PENS:
      if (code == BN_CLICKED) return OnPens(), TRUE;
      break;
    case CVC_BROWSE:
      if (code == BN_CLICKED) return OnBrowse(), TRUE;
      break;
    case CVC_BATCH:
      if (code == BN_CLICKED) return OnBatch(), TRUE;
      break;
    case CVC_SCREEN:
    case CVC_EXTENTS:
    case CVC_AREA_SELECTED:
      if (code == BN_CLICKED) return OnAreaRadio(), TRUE;
      break;
    case CVC_WIDTH:
      if (code == EN_KILLFOCUS) return OnKillWidth(), TRUE;
      break;
    case CVC_HEIGHT:
      if (code == EN_KILLFOCUS) return OnKillHeight(), TRUE;
      break;
    case CVC_RESOLUTION:
      if (code == EN_KILLFOCUS) return OnKillResolution(), TRUE;
      break;
    case CVC_SCALE:
    case CVC_SIZE:
      if (code == BN_CLICKED) return OnSizeRadio(), TRUE;
      break;
    case CVC_SCALE_COMBO:
      if (code == CBN_SELCHANGE) return OnScaleSelect(), TRUE;
      if (code == CBN_KILLFOCUS) return OnScaleKillFocus(), TRUE;
      break;
    case CVC_PAGES_ALL:
    case CVC_PAGES_RANGE:
    case CVC_PAGES_CURRENT:
      if (code == BN_CLICKED) return OnPageRadio(id), TRUE;
      break;
    case CVC_FIRST:
      if (code == EN_KILLFOCUS) return OnKillFirstPage(), TRUE;
      break;
    default: break;
  }
  return CDialog::OnCommand(wParam, lParam);
}

void CCvtDlg::OnUnitsChange() {
  UpdateData(TRUE);
  int units = GetUnits();
  if (units != m_nUnits) {
    ConvertUnits(units);
    UpdateSizeControls();
  }
  ShowMembers();
}

void CCvtDlg::OnKillResolution() {
  UpdateData(TRUE);
  if (IsVisibleEnabled(CVC_RESOLUTION)) {
    double value = m_dResolution * (GetUnits() == 2 ? 25.4 : 1);
    const CCvtFormat* format = GetSelectedFormat();
    if (format && format->m_nType == CVT_FORMAT_VECTOR) m_dVectorResolution = value;
    else m_dRasterResolution = value;
  }
  if (m_nSizeMode == 0 && IsSingleDocument()) UpdateSizeControls();
  ShowMembers();
}

void CCvtDlg::OnKillWidth() {
  UpdateData(TRUE);
  const CCvtFormat* format = GetSelectedFormat();
  if (IsVisibleEnabled(CVC_WIDTH) && format) {
    if (format->m_nType == CVT_FORMAT_VECTOR) m_dVectorWidth = m_dWidth;
    else m_dRasterWidth = m_dWidth;
  }
  ShowMembers();
}

void CCvtDlg::OnKillHeight() {
  UpdateData(TRUE);
  const CCvtFormat* format = GetSelectedFormat();
  if (IsVisibleEnabled(CVC_HEIGHT) && format) {
    if (format->m_nType == CVT_FORMAT_VECTOR) m_dVectorHeight = m_dHeight;
    else m_dRasterHeight = m_dHeight;
  }
  ShowMembers();
}

void CCvtDlg::OnSizeRadio() {
  UpdateData(TRUE);
  UpdateSizeControls();
  ShowMembers();
}

void CCvtDlg::OnScaleSelect() {
  UpdateData(TRUE);
  if (IsSingleDocument()) {
    int sel = ComboCurSel(CVC_SCALE_COMBO);
    if (sel >= 0) m_strScale = ComboLineText(CVC_SCALE_COMBO, sel);
    if (m_strScale.IsEmpty() || GetScaleFactor() == 0) {
      MessageBeep(MB_ICONEXCLAMATION);
      AfxMessageBox(Text("IDS_CHOOSEASCALEMESSAGE"));
      if (CWnd* w = GetDlgItem(CVC_SCALE_COMBO)) w->SetFocus();
    }
  }
  UpdateSizeControls();
  ShowMembers();
}

void CCvtDlg::OnScaleKillFocus() {
  if (!IsSingleDocument()) return;
  UpdateData(TRUE);
  UpdateSizeControls();
  ShowMembers();
}

void CCvtDlg::OnAreaRadio() {
  UpdateData(TRUE);
  UpdateSourceInfo();
  if (m_nSizeMode == 0 && IsSingleDocument()) UpdateSizeControls();
  ShowMembers();
}

void CCvtDlg::OnPageRadio(int id) {
  UpdateData(TRUE);
  if (id == CVC_PAGES_ALL) {
    m_nFirstPage = 1, m_nLastPage = UINT(GetPageCount());
  } else if (id == CVC_PAGES_CURRENT) {
    m_nFirstPage = m_nLastPage = UINT(CurrentPage(m_hEngine));
  }
  UpdatePageControls();
  ShowMembers();
}

void CCvtDlg::OnKillFirstPage() {
  UpdateData(TRUE);
  ShowMembers();
}

void CCvtDlg::OnPens() {
  const CCvtFormat* format = GetSelectedFormat();
  if (!format) return;
  if (format->m_nType == CVT_FORMAT_VECTOR) {
    CPens pens(this, GetUnits());
    pens.DoModal();
  } else if (format->m_nType == CVT_FORMAT_RASTER) {
    if (!m_pPenThickness) m_pPenThickness = new CCvtPenThickness(nullptr);
    m_pPenThickness->DoModal();
  }
}

namespace {
// Two names of one file: the same file on disk (whatever the case or the
// path's spelling), or, when either is missing, the same text.
bool SameFile(const char* a, const char* b) {
  std::string pa = a ? a : "", pb = b ? b : "";
  std::replace(pa.begin(), pa.end(), '\\', '/');
  std::replace(pb.begin(), pb.end(), '\\', '/');
  if (pa.empty() || pb.empty()) return false;
  std::error_code ec;
  if (fs::exists(pa, ec) && fs::exists(pb, ec)) return fs::equivalent(pa, pb, ec);
  return pa == pb;
}

void SayTargetIsSource() {
  AfxMessageBox(NyxCvtString(10127) + " : " + NyxCvtString(10008), MB_OK | MB_ICONEXCLAMATION);
}
}  // namespace

void CCvtDlg::OnBrowse() {
  const CCvtFormat* sub = GetSelectedSubFormat();
  if (!sub) return;
  GetFileInfo();
  char name[256] = {};
  PANsplitpath(m_fileInfo.szFile, nullptr, nullptr, name, nullptr);
  CString proposed = CString(name) + "." + sub->m_strExtension.c_str();
  CString filter = CString(sub->m_strFilter.c_str()) + "All Files (*.*) |*.*||";
  CFileDialog dlg(FALSE, sub->m_strExtension.c_str(), proposed, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, filter,
                  nullptr);
  if (dlg.DoModal() != IDOK) return;
  CString chosen = dlg.GetPathName();
  if (SameFile(chosen, m_fileInfo.szFile)) {
    SayTargetIsSource();
    return;
  }
  m_strOutputFile = chosen;
  ShowMembers();
}

void CCvtDlg::OnBatch() {
  EndDialog(IDCANCEL);
  if (CWnd* main = AfxGetMainWnd()) main->PostMessage(WM_COMMAND, 32019, 0);
}

// ---- OK ---------------------------------------------------------------------------------------

BOOL CCvtDlg::IsPdfPrinterInstalled() {
  DWORD needed = 0, returned = 0;
  DWORD flags = PRINTER_ENUM_LOCAL | PRINTER_ENUM_CONNECTIONS;
  EnumPrintersA(flags, nullptr, 4, nullptr, 0, &needed, &returned);
  if (needed == 0) return FALSE;
  std::vector<BYTE> buffer(needed);
  if (!EnumPrintersA(flags, nullptr, 4, buffer.data(), needed, &needed, &returned)) return FALSE;
  auto* info = reinterpret_cast<PRINTER_INFO_4A*>(buffer.data());
  for (DWORD i = 0; i < returned; ++i)
    if (info[i].pPrinterName && std::strcmp(info[i].pPrinterName, CVT_PDF_PRINTER) == 0) return TRUE;
  return FALSE;
}

void CCvtDlg::OnOK() {
  if (!UpdateData(TRUE)) return;
  if (m_nSizeMode == 0 && (m_strScale.IsEmpty() || GetScaleFactor() == 0)) {
    MessageBeep(MB_ICONEXCLAMATION);
    AfxMessageBox(Text("IDS_CHOOSEASCALEMESSAGE"));
    if (CWnd* w = GetDlgItem(CVC_SCALE_COMBO)) w->SetFocus();
    return;
  }
  OnKillResolution();
  if (IsSingleDocument()) OnScaleKillFocus();
  OnKillWidth();
  OnKillHeight();
  SaveSettings();
  auto focusOutput = [&] {
    if (CWnd* w = GetDlgItem(CVC_OUTPUT)) w->SetFocus();
  };
  // The folder of the output file must exist.
  char drive[3] = {}, folder[256] = {};
  PANsplitpath(m_strOutputFile, drive, folder, nullptr, nullptr);
  if (folder[0] && direct_f(folder) != 2) {
    CString text;
    text.Format(Text("IDS_PATH_NOT_EXISTS"), (LPCSTR)m_strOutputFile);
    AfxMessageBox(text, MB_OK | MB_ICONERROR);
    focusOutput();
    return;
  }
  GetFileInfo();
  // The output must not be the document itself: the converter would write
  // over what it reads.
  if (SameFile(m_strOutputFile, m_fileInfo.szFile)) {
    SayTargetIsSource();
    focusOutput();
    return;
  }
  if (direct_f(m_strOutputFile) == 1) {
    CString question;
    question.Format(NyxCvtString(10109), (LPCSTR)m_strOutputFile);
    if (AfxMessageBox(question, MB_YESNO | MB_ICONQUESTION) == IDNO) {
      focusOutput();
      return;
    }
  }
  std::string path = (LPCSTR)m_strOutputFile;
  std::replace(path.begin(), path.end(), '\\', '/');
  size_t slash = path.rfind('/');
  if (slash != std::string::npos && direct_f(path.substr(0, slash).c_str()) == 2) {
    m_strOutputDir = path.substr(0, slash).c_str();
    SaveSettings();
  }
  GetFileInfo();
  const CCvtFormat* format = GetSelectedFormat();
  if (!format) return;
  if (format->m_nType == CVT_FORMAT_PDF && !IsPdfPrinterInstalled()) {
    char installer[MAX_PATH] = {};
    PAN_GetModuleDirFile(installer, "../nyxwin/pdfdrvsetup.exe");
    AfxMessageBox(Text("IDS_PDFPRINTERNOTINSTALLED") + installer, MB_OK | MB_ICONINFORMATION);
    return;
  }
  CDialog::OnOK();
  if (!m_bEmbedded) {
    m_pCancelDlg = new CCvtCancelDlg(this, CCvtCancelDlg::IDD);
    m_pCancelDlg->ShowWindow(SW_SHOW);
    m_pCancelDlg->SetSource(m_fileInfo.szFile);
    m_pCancelDlg->SetTarget(m_strOutputFile);
    m_pCancelDlg->UpdateWindow();
  }
  CCvtCancel* cancel = m_pCancelDlg;
  if (format->m_nType == CVT_FORMAT_3D) {
    CConvert3D converter(m_hEngine);
    converter.m_pCancel = cancel;
    Run3DConversion(converter);
  } else {
    std::unique_ptr<IConvertEngineLink> link = MakeConvertLink(m_hEngine);
    CConvert converter(m_hEngine, m_hMarkup, link.get());
    converter.m_pCancel = cancel;
    SaveLayerStates();
    Run2DConversion(converter);
    ClearLayerStates();
  }
  if (m_pCancelDlg) {
    m_pCancelDlg->DestroyWindow();  // it deletes itself
    m_pCancelDlg = nullptr;
  }
}

// ---- options and converter calls -----------------------------------------------------------------

void CCvtDlg::FillCvtOptions(CCvtOptions& o, bool withPens) {
  const CCvtFormat* format = GetSelectedFormat();
  const CCvtFormat* sub = GetSelectedSubFormat();
  if (!format || !sub) return;
  o.SetModule(format->m_strModule.c_str());
  if (!format->m_subFormats.empty()) o.subFormat = sub->m_nSubFormat;
  if (m_nArea == 1) {
    if (m_hEngine) ::SendMessage(m_hEngine, PAN_CTLM_GETVIEWEXTENTS, 0, (LPARAM)&m_inputRange);
  } else if (m_nArea == 2) {
    o.SetSelectedEntities(GetSelectedEntityIds());
  } else {
    tagPAN_Rect range{};
    if (m_hEngine) ::SendMessage(m_hEngine, PAN_CTLM_GETPAGESIZE, 0, (LPARAM)&range);
    if (Is3D(GetFileInfo())) {
      range = ViewedModelRange(m_hEngine, range);
      o.entityColour = (uint32_t)GetInt("Options", "ENTITYDEFAULTCOLOR", 0x808040);
    }
    m_inputRange = range;
  }
  o.inputRange = m_inputRange;
  o.SetFileName(m_strOutputFile);
  o.area = m_nArea < 0 ? 0 : m_nArea;
  o.units = format->m_nType == CVT_FORMAT_PDF ? 1 : m_nUnits;
  o.resolution = m_dResolution;
  o.byScale = m_nSizeMode == 0 ? 1 : 0;
  o.scale = GetScaleFactor();
  o.pageSize = m_nPageSizeIndex;
  o.width = m_dWidth, o.height = m_dHeight;
  o.pages = m_nPageMode;
  o.firstPage = int32_t(m_nFirstPage), o.lastPage = int32_t(m_nLastPage);
  if (m_nColorDepthIndex >= 0 && size_t(m_nColorDepthIndex) < sub->m_colorDepths.size())
    o.colourDepth = sub->m_colorDepths[size_t(m_nColorDepthIndex)];
  o.xResolution = m_nXResolution, o.yResolution = m_nYResolution;
  if (withPens) FillPenOptions(o);
  if (m_pOverlays) AddOverlaysToCvtOptions(m_pOverlays, o);
  if (m_pMarkups) {
    o.markupFiles.clear();
    o.markupFiles.reserve(m_pMarkups->size());
    for (const std::string& m : *m_pMarkups) o.markupFiles.push_back(m);
  }
  uint32_t mode = 0;
  if (m_hEngine) ::SendMessage(m_hEngine, PAN_CTLM_GETMODE, 0, (LPARAM)&mode);
  o.modeWord = mode;
}

void CCvtDlg::FillPenOptions(CCvtOptions& o) {
  if (!m_pPenThickness) m_pPenThickness = new CCvtPenThickness(nullptr);
  bool inUse = false;
  std::vector<unsigned short> table = m_pPenThickness->GetPenTable(inUse);
  o.penThickness.assign(table.begin(), table.end());
  o.penThicknessInUse = inUse ? 1 : 0;
  if (inUse && !o.thicknessScale.empty()) o.thicknessScale.clear();
  else o.thicknessScale = m_bThicknessScaleRead ? m_thicknessScale : std::vector<double>();
}

std::vector<CPanEntityID> CCvtDlg::GetSelectedEntityIds() {
  std::vector<CPanEntityID> ids;
  if (!m_hEngine) return ids;
  PAN_CtlSelList list{};
  ::SendMessage(m_hEngine, PAN_CTLM_GETSELS, 0, (LPARAM)&list);
  if (list.nSels <= 0) return ids;
  std::vector<PAN_CtlSelItem> items(size_t(list.nSels));
  list.nMax = list.nSels;
  list.pSels = items.data();
  ::SendMessage(m_hEngine, PAN_CTLM_GETSELS, 0, (LPARAM)&list);
  for (int i = 0; i < std::min(list.nSels, list.nMax); ++i) ids.emplace_back(items[size_t(i)].nID);
  return ids;
}

BOOL CCvtDlg::GetInputRange(tagPAN_Rect& range, BOOL flag) {
  std::unique_ptr<IConvertEngineLink> link = MakeConvertLink(m_hEngine);
  CConvert converter(m_hEngine, nullptr, link.get());
  CCvtOptions options;
  FillCvtOptions(options, false);
  converter.m_pOptions = &options;
  return converter.GetInputRange(range, flag != FALSE);
}

BOOL CCvtDlg::GetOutputSizeFromScale(double scale, double& width, double& height) {
  std::unique_ptr<IConvertEngineLink> link = MakeConvertLink(m_hEngine);
  CConvert converter(m_hEngine, nullptr, link.get());
  CCvtOptions options;
  FillCvtOptions(options, false);
  converter.m_pOptions = &options;
  return converter.GetOutputSizeFromScale(scale, width, height);
}

namespace {
void SayConversionFailed(int error, const std::string& reason) {
  if (error == CVT_ERR_CANCELED) return;  // the user stopped it: nothing failed
  CString text = NyxCvtText("IDS_CVT_INVALID_PARAMETERS");
  if (!reason.empty()) text += CString("\n") + reason.c_str();
  AfxMessageBox(text, MB_OK | MB_ICONWARNING);
}
}  // namespace

BOOL CCvtDlg::Run2DConversion(CConvert& converter) {
  GetFileInfo();
  CCvtOptions options;
  if (!GetSelectedSubFormat()) return FALSE;
  FillCvtOptions(options, true);
  bool done;
  {
    CPanBusyScope busy;
    done = converter.Convert(options);
  }
  m_nLastError = converter.GetLastError();
  if (!done) SayConversionFailed(m_nLastError, converter.GetLastErrorText());
  return done;
}

void CCvtDlg::Fill3DOptions(CCvtOptions3D& o) {
  const CCvtFormat* format = GetSelectedFormat();
  if (!format) return;
  o.SetFileName(m_strOutputFile);
  o.SetModule(format->m_strModule.c_str());
  const CCvtFormat* sub = GetSelectedSubFormat();
  o.subFormat = format->m_strModule == "PC3D_STL" && sub && sub->m_strModule != "ASCII" ? 1 : 0;
  if (m_nPositiveTriangles) o.flags |= CVT3D_POSITIVE_TRIANGLES;
  else o.flags &= ~uint32_t(CVT3D_POSITIVE_TRIANGLES);
  o.tolerance = NyxGetProfileReal(kExport, "EXPORTTESSELLATIONTOL", 0);
  int units = (uint16_t)m_fileInfo.Insert.nUnits;
  o.units = units <= 15 ? units : int(NyxGetProfileReal("Options", "DEFAULTFILEUNITS", 1));
  if (m_nEntityChoice == 1) o.SetSelectedEntities(GetSelectedEntityIds());
}

BOOL CCvtDlg::Run3DConversion(CConvert3D& converter) {
  GetFileInfo();
  CCvtOptions3D options;
  Fill3DOptions(options);
  bool done;
  {
    CPanBusyScope busy;
    done = converter.Convert(options);
  }
  m_nLastError = converter.GetLastError();
  if (!done) SayConversionFailed(m_nLastError, converter.GetLastErrorText());
  return done;
}

// ---- layer states -----------------------------------------------------------------------------

void CCvtDlg::SaveLayerStates() {
  const CCvtFormat* format = GetSelectedFormat();
  if (!format || format->m_nType != CVT_FORMAT_VECTOR || GetFileInfo().nType != 2) return;
  int count = GetLayerStates(nullptr);
  if (count <= 0) return;
  std::vector<PAN_LAYER> layers;
  if (GetLayerStates(&layers) != count) return;
  PutInt(kOutput, "NUMLAYERS", count);
  for (int i = 0; i < count; ++i) {
    char key[32];
    std::snprintf(key, sizeof key, "%s%d", "LAYER", i + 1);
    PutInt(kOutput, key, (layers[size_t(i)].nState ? 1 : 0) + (layers[size_t(i)].nThawed ? 2 : 0));
  }
}

void CCvtDlg::ClearLayerStates() {
  int n = GetInt(kOutput, "NUMLAYERS", 0);
  CProfileUtils::DeleteProfileEntry(kOutput, "NUMLAYERS");
  if (n >= 1 && n == GetLayerStates(nullptr))
    for (int i = 1; i <= n; ++i) {
      char key[32];
      std::snprintf(key, sizeof key, "%s%d", "LAYER", i);
      CProfileUtils::DeleteProfileEntry(kOutput, key);
    }
}
