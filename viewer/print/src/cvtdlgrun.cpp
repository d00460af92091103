// The conversion dialog's OK: the checks of the target, the option records it
// fills for the converters, the runs and the layer states kept meanwhile.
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

// ---- OK ---------------------------------------------------------------------------------------

BOOL CCvtDlg::IsPdfPrinterInstalled() {
  // The list is fetched in two calls: the first, with no buffer, only reports the bytes needed,
  // and the second fills a buffer of that size. Zero bytes means there is nothing to list, so the
  // answer is FALSE.
  DWORD needed = 0, returned = 0;
  DWORD flags = PRINTER_ENUM_LOCAL | PRINTER_ENUM_CONNECTIONS;
  EnumPrintersA(flags, nullptr, 4, nullptr, 0, &needed, &returned);
  if (needed == 0) return FALSE;
  // The size is taken in bytes and not as a count of records, because the printer names that the
  // records point to lie in the same buffer. The buffer must therefore outlive the loop below.
  std::vector<BYTE> buffer(needed);
  if (!EnumPrintersA(flags, nullptr, 4, buffer.data(), needed, &needed, &returned)) return FALSE;
  auto* info = reinterpret_cast<PRINTER_INFO_4A*>(buffer.data());
  for (DWORD i = 0; i < returned; ++i)
    if (info[i].pPrinterName && std::strcmp(info[i].pPrinterName, CVT_PDF_PRINTER) == 0) return TRUE;
  return FALSE;
}

// Runs the checks from cheap to final, then converts. Each failed check returns before
// CDialog::OnOK, so the dialog stays open for a correction. From CDialog::OnOK on, the dialog is
// already ending and the outcome of the run no longer changes that.
void CCvtDlg::OnOK() {
  if (!UpdateData(TRUE)) return;
  // The scale counts only in size mode 0; in the other modes an empty or zero scale is let
  // through.
  if (m_nSizeMode == 0 && (m_strScale.IsEmpty() || GetScaleFactor() == 0)) {
    MessageBeep(MB_ICONEXCLAMATION);
    AfxMessageBox(Text("IDS_CHOOSEASCALEMESSAGE"));
    if (CWnd* w = GetDlgItem(CVC_SCALE_COMBO)) w->SetFocus();
    return;
  }
  // Pressing Enter runs OK without taking the focus from the edit field, so the kill-focus
  // handlers are called by hand. They must run before SaveSettings, which would otherwise store
  // fields they have not yet dealt with.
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
  // Here direct_f answers 2 for a folder and, further down, 1 for an existing file. A bare file
  // name has no folder part and skips this check.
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
  // The question comes after the check against the source, so the user is not asked to approve
  // overwriting the document itself.
  if (direct_f(m_strOutputFile) == 1) {
    CString question;
    question.Format(NyxCvtString(10109), (LPCSTR)m_strOutputFile);
    if (AfxMessageBox(question, MB_YESNO | MB_ICONQUESTION) == IDNO) {
      focusOutput();
      return;
    }
  }
  // The folder is remembered for next time: C:\out\a.png becomes C:/out/a.png and leaves C:/out in
  // m_strOutputDir. Settings are saved a second time because that member changed after the first
  // save.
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
  // PDF output goes through a printer, so without it the run stops here, while the dialog is still
  // open and another format can be chosen.
  if (format->m_nType == CVT_FORMAT_PDF && !IsPdfPrinterInstalled()) {
    char installer[MAX_PATH] = {};
    PAN_GetModuleDirFile(installer, "../nyxwin/pdfdrvsetup.exe");
    AfxMessageBox(Text("IDS_PDFPRINTERNOTINSTALLED") + installer, MB_OK | MB_ICONINFORMATION);
    return;
  }
  // This ends the modal dialog, but its window lasts until this handler returns. That is why the
  // cancel window can still take it as parent and the runs below can still read the members.
  CDialog::OnOK();
  if (!m_bEmbedded) {
    m_pCancelDlg = new CCvtCancelDlg(this, CCvtCancelDlg::IDD);
    m_pCancelDlg->ShowWindow(SW_SHOW);
    m_pCancelDlg->SetSource(m_fileInfo.szFile);
    m_pCancelDlg->SetTarget(m_strOutputFile);
    // Painted at once, since the conversion that follows runs inside this handler and ordinary
    // paint messages would have to wait for it.
    m_pCancelDlg->UpdateWindow();
  }
  CCvtCancel* cancel = m_pCancelDlg;
  if (format->m_nType == CVT_FORMAT_3D) {
    CConvert3D converter(m_hEngine);
    converter.m_pCancel = cancel;
    Run3DConversion(converter);
  } else {
    // The converter receives a bare pointer to the link. The link is declared first so that it is
    // destroyed last; keep that order. It is null when the window is not a PDF window of the
    // plug-in.
    std::unique_ptr<IConvertEngineLink> link = MakeConvertLink(m_hEngine);
    CConvert converter(m_hEngine, m_hMarkup, link.get());
    converter.m_pCancel = cancel;
    // The layer entries exist just for the length of the run: written before it and cleared after
    // it, whether or not it succeeded.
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
  // Without a format and subformat the record is left untouched, so callers that need a filled
  // record must check the selection first, as Run2DConversion does.
  const CCvtFormat* format = GetSelectedFormat();
  const CCvtFormat* sub = GetSelectedSubFormat();
  if (!format || !sub) return;
  o.SetModule(format->m_strModule.c_str());
  if (!format->m_subFormats.empty()) o.subFormat = sub->m_nSubFormat;
  // Area 1 takes what the view shows, area 2 the selected entities, and any other value the whole
  // page. m_inputRange is a member, so in area 2 it keeps its earlier value, which is then copied
  // to the options.
  if (m_nArea == 1) {
    if (m_hEngine) ::SendMessage(m_hEngine, PAN_CTLM_GETVIEWEXTENTS, 0, (LPARAM)&m_inputRange);
  } else if (m_nArea == 2) {
    o.SetSelectedEntities(GetSelectedEntityIds());
  } else {
    tagPAN_Rect range{};
    if (m_hEngine) ::SendMessage(m_hEngine, PAN_CTLM_GETPAGESIZE, 0, (LPARAM)&range);
    // A model's page range is in model axes, so it is turned by the view's matrix to cover the
    // model as seen. ViewedModelRange gives back the same range if the engine reports an error.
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
  // The combo index can be -1 or belong to a longer list, so it is checked against the current
  // subformat; otherwise the record keeps its default depth.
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
  // Created on first need and kept in the member for later calls.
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
  // The first message, with nMax still 0, serves to learn the count; the second one fills the
  // items.
  if (list.nSels <= 0) return ids;
  std::vector<PAN_CtlSelItem> items(size_t(list.nSels));
  list.nMax = list.nSels;
  list.pSels = items.data();
  ::SendMessage(m_hEngine, PAN_CTLM_GETSELS, 0, (LPARAM)&list);
  // The smaller of the two counts guards the buffer: if 5 items were allocated and the engine now
  // reports 7, only 5 are read.
  for (int i = 0; i < std::min(list.nSels, list.nMax); ++i) ids.emplace_back(items[size_t(i)].nID);
  return ids;
}

// Asks a throwaway converter, with the dialog's current choices and without pens, as no drawing is
// made. m_pOptions points to a local record, so the converter must not outlive this call.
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
    // The busy scope closes before the failure message is shown, so the message box does not run
    // inside it.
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
  // Gives 1 for STL with a subformat other than ASCII; ASCII STL, a missing subformat and every
  // other module give 0.
  o.subFormat = format->m_strModule == "PC3D_STL" && sub && sub->m_strModule != "ASCII" ? 1 : 0;
  if (m_nPositiveTriangles) o.flags |= CVT3D_POSITIVE_TRIANGLES;
  else o.flags &= ~uint32_t(CVT3D_POSITIVE_TRIANGLES);
  o.tolerance = NyxGetProfileReal(kExport, "EXPORTTESSELLATIONTOL", 0);
  // The unit code is read as unsigned 16 bits, so -1 becomes 65535, fails the test against 15 and
  // is replaced by the stored default unit.
  int units = (uint16_t)m_fileInfo.Insert.nUnits;
  o.units = units <= 15 ? units : int(NyxGetProfileReal("Options", "DEFAULTFILEUNITS", 1));
  if (m_nEntityChoice == 1) o.SetSelectedEntities(GetSelectedEntityIds());
}

BOOL CCvtDlg::Run3DConversion(CConvert3D& converter) {
  // Called first because Fill3DOptions reads the unit code from m_fileInfo.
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
  // The count must be the same in both calls; if not, nothing is written, so NUMLAYERS does not
  // disagree with the entries.
  if (GetLayerStates(&layers) != count) return;
  PutInt(kOutput, "NUMLAYERS", count);
  for (int i = 0; i < count; ++i) {
    char key[32];
    std::snprintf(key, sizeof key, "%s%d", "LAYER", i + 1);
    // Bit 0 is the layer's state and bit 1 is thawed: a layer that is on and thawed gives 3, one
    // that is on but frozen gives 1. Keys count from 1, as ClearLayerStates expects.
    PutInt(kOutput, key, (layers[size_t(i)].nState ? 1 : 0) + (layers[size_t(i)].nThawed ? 2 : 0));
  }
}

void CCvtDlg::ClearLayerStates() {
  int n = GetInt(kOutput, "NUMLAYERS", 0);
  CProfileUtils::DeleteProfileEntry(kOutput, "NUMLAYERS");
  // With nothing saved n is 0 and the loop is skipped. The numbered entries are deleted when the
  // stored count still matches the document's layers.
  if (n >= 1 && n == GetLayerStates(nullptr))
    for (int i = 1; i <= n; ++i) {
      char key[32];
      std::snprintf(key, sizeof key, "%s%d", "LAYER", i);
      CProfileUtils::DeleteProfileEntry(kOutput, key);
    }
}
