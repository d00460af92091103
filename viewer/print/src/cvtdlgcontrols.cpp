// The conversion dialog's controls: the lists it fills, the controls it keeps in
// step with the chosen format, size, scale, units and pages, and its handlers.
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

// ---- opening and lists ----------------------------------------------------------------------

BOOL CCvtDlg::OnInitDialog() {
  // The base class makes the first data exchange while the lists are still empty; the members are
  // shown again once everything below is filled.
  CDialog::OnInitDialog();
  if (m_bTranslate) CDialogTranslate::TranslateDlg(this, m_nResource);
  // The scales are added only if the template brought none. The combo can also be typed into, so
  // other scales remain possible.
  if (auto* scale = static_cast<CComboBox*>(GetDlgItem(CVC_SCALE_COMBO)); scale && scale->GetCount() == 0)
    for (const char* s : {"100%", "25%", "50%", "150%", "200%", "250%", "300%", "400%", "500%"}) scale->AddString(s);
  // The list comes before LoadSettings, which looks for the stored format among the combo's lines
  // and sets m_nFormatIndex to the line found.
  FillFormatList();
  if (!LoadSettings()) return FALSE;
  // The combo must show the loaded format before the fill methods run, because GetSelectedFormat
  // goes by the selected line.
  if (auto* combo = static_cast<CComboBox*>(GetDlgItem(CVC_FORMAT))) combo->SetCurSel(m_nFormatIndex);
  FillSubFormatList();
  FillColorDepthList();
  UpdateSizeControls();
  UpdateOutputName();
  UpdateScopeControls();
  UpdateBatchCheck();
  // This has to come before OnFormatChange, which begins by reading the controls. Otherwise the
  // loaded settings would be replaced by whatever the controls held.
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
  // An index beyond the new list falls back to the first line. On opening this is provisional,
  // since LoadSettings then sets the stored choice.
  if (m_nFormatIndex < 0 || m_nFormatIndex >= combo->GetCount()) m_nFormatIndex = 0;
  combo->SetCurSel(m_nFormatIndex);
  combo->SetRedraw(TRUE);
}

// Fills the subformat combo for the selected format and shows it only if there is a real choice,
// that is, more than one subformat.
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
    // The hidden combo still gets one empty line. Selecting it lets the data exchange read back
    // index 0, where an empty combo would give -1.
    combo->AddString("");
    m_nSubFormatIndex = 0;
    combo->SetCurSel(0);
  }
}

// Lists the depths of the selected subformat, followed by the automatic line. For formats other
// than raster it hides the combo and leaves both lines and index alone.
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

// Brings every dependent control in step with a new format. The subformat list goes first, because
// it corrects m_nSubFormatIndex, which the depths, the fixed size and the file extension then
// depend on.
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

// The format itself is unchanged here, so the subformat list and the scope and Batch controls need
// no update.
void CCvtDlg::OnSubFormatChange() {
  UpdateData(TRUE);
  FillColorDepthList();
  UpdateSizeControls();
  UpdateOutputName();
  UpdatePageControls();
  ShowMembers();
}

// Shows the choice of entities for 3D formats and the choice of area for the others. The
// selected-area button appears only when a 3D model is converted to a format that is not 3D.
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
    // With nothing selected the button is disabled, so a loaded or earlier choice of selected
    // entities goes back to all.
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
  // Pens apply neither to 3D sources nor to PDF output.
  Enable(CVC_PENS, !model && format->m_nType != CVT_FORMAT_PDF);
}

void CCvtDlg::UpdateScaleControls() {
  const CCvtFormat* format = GetSelectedFormat();
  const CCvtFormat* sub = GetSelectedSubFormat();
  if (!format || !sub) return;
  // One nonzero fixed dimension is enough to rule out scaling. Size mode is then forced, and this
  // must happen before the scale combo is enabled below according to that mode.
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

// Changes the shown resolution and the vector size between inches and millimetres. Going to
// millimetres, 1016 per inch becomes 40 per millimetre and a 16 by 10 size becomes 406.4 by 254.
// Raster sizes are left alone, and asking for the unit already in use changes no numbers.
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
  // Any unit but millimetres is kept as 1, so pixels (0) also leave the vector size marked as
  // inches.
  m_nUnits = newUnits == 2 ? 2 : 1;
}

// Sets the label and value of the resolution for the unit now selected, always starting from the
// stored per-inch resolution so that repeated calls do not build up rounding.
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
      // Goes to inches, puts in the per-inch value and converts back. The second call then divides
      // the right number, 1016 to 40, and multiplies the vector size that the first call had
      // divided.
      ConvertUnits(1);
      m_dResolution = m_dVectorResolution;
      ConvertUnits(2);
      break;
    default:
      SetDlgItemText(CVC_RESOLUTION_LABEL, NyxCvtString(61242));
      // Raster work counts in pixels, so a vector size held in millimetres is first turned back
      // into inches. A later return to a vector format therefore starts with inches.
      ConvertUnits(1);
      m_dResolution = m_dRasterResolution;
      break;
  }
}

// A vector format always shows its resolution, 3D and PDF never. A raster format shows it if its
// hints ask for it, or if a source not of type 1 is being scaled.
BOOL CCvtDlg::ShowsResolution(const CCvtFormat* format) {
  if (!format) return FALSE;
  if (format->m_nType == CVT_FORMAT_VECTOR) return TRUE;
  if (format->m_nType == CVT_FORMAT_3D || format->m_nType == CVT_FORMAT_PDF) return FALSE;
  if (format->m_dwHints & CVT_HINT_RESOLUTION) return TRUE;
  return m_nSizeMode == 0 && GetFileInfo().nType != 1;
}

// Decides between the width and height edits and the page size list. The list is used for vector
// formats with the page size hint, except when a single document is scaled: then the edits show
// the computed size.
BOOL CCvtDlg::UsesSizeEdits(const CCvtFormat* format) {
  if (!format) return TRUE;
  bool pageSized = format->m_nType == CVT_FORMAT_VECTOR && (format->m_dwHints & CVT_HINT_PAGESIZE);
  return !(pageSized && !(m_nSizeMode == 0 && IsSingleDocument()));
}

// Sets m_dWidth and m_dHeight and the state of their edits; the numbers reach the screen with the
// next ShowMembers. With neither a computed size nor a fixed one, raster and vector formats take
// their own stored size.
void CCvtDlg::UpdateSizeEdits(const CCvtFormat* format, BOOL enable, BOOL show) {
  const int items[] = {CVC_WIDTH, CVC_HEIGHT, CVC_X_LABEL, CVC_Y_LABEL};
  if (!show)
    for (int id : items) Show(id, FALSE);
  Enable(CVC_WIDTH, enable);
  Enable(CVC_HEIGHT, enable);
  double w = 0, h = 0;
  // In scale mode the size follows from the scale. If none can be computed, or it is not positive,
  // the fixed or stored size below is used.
  if (m_nSizeMode == 0 && IsSingleDocument() && GetOutputSizeFromScale(GetScaleFactor(), w, h) && w > 0 && h > 0) {
    m_dWidth = w, m_dHeight = h;
  } else if (format) {
    const CCvtFormat* sub = GetSelectedSubFormat();
    double fixedW = sub ? sub->m_dFixedWidth : 0, fixedH = sub ? sub->m_dFixedHeight : 0;
    // A fixed dimension wins over the stored one and locks its edit. This has to follow the
    // general Enable calls above, which would otherwise unlock it again.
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
  // Read before the list is cleared, since ResetContent drops the selection.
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

// Updates all size controls in an order that matters: the scale step may force the size mode, the
// unit list must be filled before the resolution reads it, and the resolution step may convert the
// vector size that the edits then show.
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
    // Exactly one of edits and page list is shown, and either can be changed only in size mode.
    BOOL u = UsesSizeEdits(format);
    UpdateSizeEdits(format, m_nSizeMode == 1, u);
    FillPageSizeList(m_nSizeMode == 1, !u);
    Show(CVC_SIZE, TRUE);
  }
  // PDF output is fixed at full scale. This comes last because it replaces the resolution and size
  // set by the steps above: the resolution is the source's own for a type 1 file with a value
  // above 1, and 1 otherwise.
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
  // The first time, the name comes from the source file and the output folder. After that the
  // user's folder and name are kept and only the extension follows the format: "plan.tif" becomes
  // "plan.pdf" for a format with the extension pdf.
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

// A range needs both a format that can hold several pages and a source with more than one. A
// source whose count is reported as 0 or less passes too, since GetPageCount then returns 8191.
BOOL CCvtDlg::PageRangeApplies() {
  const CCvtFormat* format = GetSelectedFormat();
  return format && (format->m_dwHints & CVT_HINT_MULTIPAGE) && GetPageCount() > 1;
}

// Chooses the pages when the user has no say: all of them for PDF, and the current one for other
// formats.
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
  // Must come before the tests below, as it can change the page mode they use.
  if (!applies) SetDefaultPageMode();
  // The screen and selected areas go with the current page only, so any other page choice falls
  // back to the extents.
  if (m_nPageMode != 2) m_nArea = 0;
  Enable(CVC_SCREEN, m_nPageMode == 2);
  CWnd* selected = GetDlgItem(CVC_AREA_SELECTED);
  Enable(CVC_AREA_SELECTED, m_nPageMode == 2 && selected && selected->IsWindowEnabled());
}

// Shows the source's name, description and extents. The batch dialog has no source edit and
// returns early, though m_fileInfo has been refreshed by then.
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
    // Without a unit, the coordinates are divided by the resolution: at 300 per unit, 3000 becomes
    // 10. The offset below is added afterwards, so it counts in the divided scale.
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
  // The fields stand in the same order as the values, minimum first, although the control numbers
  // of the minimum are the higher ones.
  const int fields[6] = {1220, 1221, 1222, 1216, 1217, 1218};
  for (int i = 0; i < 6; ++i) {
    CString text;
    // Type 1 sources are shown as whole numbers, the rest with six decimals.
    if (m_fileInfo.nType == 1) text.Format("%ld", long(values[i]));
    else text.Format("%lf", values[i]);
    SetDlgItemText(fields[i], text);
  }
}

// Batch conversion is offered neither for 3D models nor in an embedded dialog.
void CCvtDlg::UpdateBatchCheck() { Enable(CVC_BATCH, !IsLayeredDocument() && !m_bEmbedded); }

// ---- handlers -------------------------------------------------------------------------------

BOOL CCvtDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
  // The low word names the control and the high word the event. Events handled here return TRUE
  // and stop; everything else, such as OK and Cancel, goes on to the base class.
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
    // Converts before the controls are rebuilt, because FillUnitList selects the line by m_nUnits
    // and would otherwise put the old unit back.
    ConvertUnits(units);
    UpdateSizeControls();
  }
  ShowMembers();
}

void CCvtDlg::OnKillResolution() {
  UpdateData(TRUE);
  if (IsVisibleEnabled(CVC_RESOLUTION)) {
    // Stored per inch again, so 40 typed in millimetres is kept as 1016. The format type decides
    // which of the two resolutions it replaces.
    double value = m_dResolution * (GetUnits() == 2 ? 25.4 : 1);
    const CCvtFormat* format = GetSelectedFormat();
    if (format && format->m_nType == CVT_FORMAT_VECTOR) m_dVectorResolution = value;
    else m_dRasterResolution = value;
  }
  // The size computed from a scale can depend on the resolution, so it is worked out again.
  if (m_nSizeMode == 0 && IsSingleDocument()) UpdateSizeControls();
  ShowMembers();
}

void CCvtDlg::OnKillWidth() {
  UpdateData(TRUE);
  const CCvtFormat* format = GetSelectedFormat();
  // A disabled or hidden edit holds a computed or fixed width, which must not replace the size the
  // user typed. Raster and vector widths are kept apart, so switching formats brings each one
  // back.
  if (IsVisibleEnabled(CVC_WIDTH) && format) {
    if (format->m_nType == CVT_FORMAT_VECTOR) m_dVectorWidth = m_dWidth;
    else m_dRasterWidth = m_dWidth;
  }
  ShowMembers();
}

void CCvtDlg::OnKillHeight() {
  UpdateData(TRUE);
  const CCvtFormat* format = GetSelectedFormat();
  // Keeps the height by the same rule as the width.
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
    // When the selection changes, the edit part may still hold the old text, so the scale is taken
    // from the selected line itself.
    if (sel >= 0) m_strScale = ComboLineText(CVC_SCALE_COMBO, sel);
    // A factor of 0 means that the text gave no usable scale. The user is told and sent back to
    // the combo, but the controls are still brought up to date below.
    if (m_strScale.IsEmpty() || GetScaleFactor() == 0) {
      MessageBeep(MB_ICONEXCLAMATION);
      AfxMessageBox(Text("IDS_CHOOSEASCALEMESSAGE"));
      if (CWnd* w = GetDlgItem(CVC_SCALE_COMBO)) w->SetFocus();
    }
  }
  UpdateSizeControls();
  ShowMembers();
}

// Takes over a scale typed by hand, which sends no selection event.
void CCvtDlg::OnScaleKillFocus() {
  if (!IsSingleDocument()) return;
  UpdateData(TRUE);
  UpdateSizeControls();
  ShowMembers();
}

void CCvtDlg::OnAreaRadio() {
  UpdateData(TRUE);
  UpdateSourceInfo();
  // The area affects a size computed from a scale, while a size the user entered is kept.
  if (m_nSizeMode == 0 && IsSingleDocument()) UpdateSizeControls();
  ShowMembers();
}

void CCvtDlg::OnPageRadio(int id) {
  UpdateData(TRUE);
  // All and Current fill in the page numbers; choosing a range keeps those already there as a
  // starting point. UpdatePageControls then opens or locks the two edits.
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
    // Created on first use and kept until the destructor, so opening it again uses the same
    // object. Formats that are neither vector nor raster open nothing.
    if (!m_pPenThickness) m_pPenThickness = new CCvtPenThickness(nullptr);
    m_pPenThickness->DoModal();
  }
}

void CCvtDlg::OnBrowse() {
  const CCvtFormat* sub = GetSelectedSubFormat();
  if (!sub) return;
  GetFileInfo();
  char name[256] = {};
  PANsplitpath(m_fileInfo.szFile, nullptr, nullptr, name, nullptr);
  CString proposed = CString(name) + "." + sub->m_strExtension.c_str();
  // The format's own filter stands first, and the double bar ends the list, as CFileDialog
  // requires.
  CString filter = CString(sub->m_strFilter.c_str()) + "All Files (*.*) |*.*||";
  CFileDialog dlg(FALSE, sub->m_strExtension.c_str(), proposed, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, filter,
                  nullptr);
  if (dlg.DoModal() != IDOK) return;
  CString chosen = dlg.GetPathName();
  // The source may not be its own target. Refusing here leaves the earlier output name in place.
  if (SameFile(chosen, m_fileInfo.szFile)) {
    SayTargetIsSource();
    return;
  }
  m_strOutputFile = chosen;
  ShowMembers();
}

void CCvtDlg::OnBatch() {
  // This dialog closes first. The command is only posted, so the main window handles it from its
  // message queue after this handler has returned.
  EndDialog(IDCANCEL);
  if (CWnd* main = AfxGetMainWnd()) main->PostMessage(WM_COMMAND, 32019, 0);
}
