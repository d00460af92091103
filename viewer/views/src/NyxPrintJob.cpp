// The print job record: which document pages print on which sheets, laid
// out by the engine page by page as the sheets are needed, with the fall
// back to fit-to-page when a scale needs too many sheets.
#include <DOLVException.h>
#include <NyxPrintJob.h>
#include <NyxView.h>
#include <PrintDC.h>
#include <PrintMarginsDlg.h>
#include <PrintOptionsDlg.h>
#include <PrintRecords.h>
#include <afxdlgs.h>
#include <baseio.h>

#include <algorithm>
#include <cmath>
#include <cstring>

CUserData::CUserData() = default;

CUserData::~CUserData() {
  while (!m_notes.IsEmpty()) delete m_notes.RemoveHead();
  if (m_nSavedOrientation != -1 && m_hPrinterDC && m_hDevMode) {
    if (auto* mode = static_cast<DEVMODEA*>(::GlobalLock(m_hDevMode))) {
      if (mode->dmOrientation != m_nSavedOrientation) {
        mode->dmOrientation = m_nSavedOrientation;
        ::ResetDCA(m_hPrinterDC, mode);
      }
      ::GlobalUnlock(m_hDevMode);
    }
  }
}

const CNyxPrintRequest* CUserData::PageRecord(int page) const {
  int i = page - m_nFirstPage;
  return i >= 0 && i < (int)m_pages.size() ? m_pages[(size_t)i].get() : nullptr;
}

int CUserData::MapSheetToPage(int sheet, int& sheetInPage) const {
  sheetInPage = sheet;
  for (size_t i = 0; i < m_pages.size(); ++i) {
    int n = m_pages[i]->SheetCount();
    if (sheetInPage < n) return m_nFirstPage + (int)i;
    sheetInPage -= n;
  }
  int total = 0;
  if (CountSheets(total)) return -1;  // after the last page: the notes
  return m_nFirstPage + (int)m_pages.size();
}

bool CUserData::CountSheets(int& total) const {
  total = 0;
  for (const auto& record : m_pages) total += record->SheetCount();
  return (int)m_pages.size() >= m_nLastPage - m_nFirstPage + 1;
}

int CUserData::NoteSheetCount() const { return m_pNotes ? std::max(0, m_pNotes->Record().nSheets) : 0; }

bool CUserData::IsFirstSheetOnly() const { return m_pOptions && m_pOptions->m_bPrintFirstPageOnly; }

bool CUserData::GetSheetArea(const PAN_CtlPrintOptions& record, int sheet, tagPAN_Rect& range, RECT& device) {
  // The record is the engine's; read its blocks within their size.
  CNyxPrintRequest view;
  std::memcpy(&view.Record(), &record, sizeof record);
  bool ok = view.GetSheet(sheet, range, device);
  view.Record().hSheetRanges = view.Record().hSheetRects = nullptr;  // not ours to free
  return ok;
}

int CUserData::PreparePage(CPrintInfo* info, CDOLVControl* control, int page) {
  if (page - m_nFirstPage < (int)m_pages.size() && page >= m_nFirstPage) return 1;
  if (page < m_nFirstPage || page > m_nLastPage) {
    // Nothing beyond the last page: the job's pages end before it.
    m_nLastPage = std::max(m_nFirstPage - 1, page - 1);
    return 0;
  }
  if (!control || !control->GetSafeHwnd()) return 0;
  HWND engine = control->GetSafeHwnd();
  auto pump = [engine] {
    MSG msg;
    while (::PeekMessage(&msg, engine, 0, 0, PM_REMOVE)) {
      ::TranslateMessage(&msg);
      ::DispatchMessage(&msg);
    }
  };
  try {
    if ((int)control->GetPage() != page) control->SetPage((UINT)page, FALSE);
  } catch (CDOLVException* e) {
    LogDOLVError(e);
  }
  pump();
  try {
    control->PaintPending();
  } catch (CDOLVException* e) {
    LogDOLVError(e);
  }
  if (m_pView) m_pView->OnPrintPageChanged(page);
  pump();
  int shown = (int)control->GetPage();
  if (shown != page) {
    m_nLastPage = std::max(m_nFirstPage - 1, std::min(shown, page - 1));
    return 0;
  }
  int count = 0;
  try {
    count = control->GetNumPages();
  } catch (CDOLVException* e) {
    LogDOLVError(e);
  }
  if (count > 0 && count < m_nLastPage) m_nLastPage = count;

  auto record = std::make_unique<CNyxPrintRequest>();
  // A page the engine cannot lay out prints on no sheet and ends the job.
  if (!LayoutPage(info, control, *record, page)) m_nLastPage = page;
  if (m_pView && m_pOptions && m_pOptions->m_bPrintNotes) {
    // The notes under each of the page's sheets print after the last page.
    std::vector<tagPAN_Rect> ranges;
    for (int i = 0; i < record->SheetCount(); ++i) {
      tagPAN_Rect range{};
      RECT device{};
      if (record->GetSheet(i, range, device)) ranges.push_back(range);
    }
    if (!ranges.empty()) m_pView->CollectPrintNotes(m_notes, (int)ranges.size(), ranges.data());
  }
  m_pages.push_back(std::move(record));
  if (page >= m_nLastPage) LayoutNotes(info, control);
  return 1;
}

int CUserData::LayoutPage(CPrintInfo* info, CDOLVControl* control, CNyxPrintRequest& request, int page) {
  (void)page;
  request.Reset();
  PAN_CtlPrintOptions& rec = request.Record();
  CPrintDialog* dialog = info ? info->m_pPD : nullptr;
  if (!dialog || !m_pOptions) return 0;
  rec.pPrintDlg = reinterpret_cast<PAN_PrintDlgHead*>(&dialog->m_pd);
  int pages = 0, from = 1, to = 1, area = 0, scaling = 0, units = 1, adjust = 1, thicknessUnits = 0, alignment = 1;
  double factor1 = 1, factor2 = 1, offsets[2] = {};
  BOOL black = FALSE, notes = FALSE, onePerPage = FALSE, toFile = FALSE;
  short thicknessCount = 0;
  const double* thickness = nullptr;
  UINT copies = 0;
  m_pOptions->GetPrintSettings(pages, from, to, area, scaling, factor1, factor2, units, black, adjust, notes,
                               onePerPage, thicknessUnits, thicknessCount, thickness, toFile, copies, alignment,
                               offsets);
  rec.nUnits = (int16_t)units;
  rec.nAlignment = alignment;
  rec.dOffsetX = offsets[0];
  rec.dOffsetY = offsets[1];
  if (scaling != 0) {
    rec.dScaleDrawing = factor1;
    rec.dScalePaper = factor2;
  }
  PAN_CtlFileInfo file{};
  try {
    control->GetFile(file);
  } catch (CDOLVException* e) {
    LogDOLVError(e);
  }
  if (m_pView) m_pView->ComputePrintRange(area, m_pOptions->m_bRegionValid ? &m_pOptions->m_region : nullptr, rec.Range);
  short marginUnits = 1;
  BOOL ignoreMin = FALSE;
  m_pOptions->GetMarginsPage()->GetMargins(marginUnits, rec.dLeft, rec.dTop, rec.dRight, rec.dBottom, ignoreMin);
  rec.nMarginUnits = marginUnits;
  if (ignoreMin) rec.dwFlags |= PAN_PRINT_IGNOREMIN;
  rec.HeaderFont = m_font;
  for (int i = 0; i < 6; ++i) rec.pszTexts[i] = m_texts[i];
  rec.pszEmpty = "";

  const bool vector = file.nType == 2;
  // A scale that needs more sheets than a page may print on becomes fit
  // before the engine is asked.
  if (rec.dScaleDrawing != 0 && rec.dScalePaper != 0 && vector && dialog->m_pd.hDC) {
    double width = 0, height = 0;
    try {
      CPrintDC printer(dialog->m_pd.hDC);
      printer.GetPhysicalPageSize(width, height, PanUnitsToDCUnits(rec.nUnits));
    } catch (CException* e) {
      e->Delete();
    }
    if (width > 0.001 && height > 0.001) {
      double k = rec.dScalePaper / rec.dScaleDrawing;
      double across = std::ceil(std::fabs((rec.Range.max.x - rec.Range.min.x) * k) / width);
      double down = std::ceil(std::fabs((rec.Range.max.y - rec.Range.min.y) * k) / height);
      if (!(across * down <= kNyxMaxPrintTiles)) rec.dScaleDrawing = rec.dScalePaper = 0;
    }
  }
  if (m_pOptions->m_bPrintFirstPageOnly) rec.dwFlags |= PAN_PRINT_FIRSTSHEET;
  try {
    control->PrintPreview(rec);
    if (vector && !request.IsLayoutSound(kNyxMaxPrintTiles)) {
      Info("Get %ld pages...reset to fit...", (long)rec.nSheets);
      rec.dScaleDrawing = rec.dScalePaper = 0;
      control->PrintPreview(rec);
      Info("Now get %ld pages.\r\n", (long)rec.nSheets);
    }
  } catch (CDOLVException* e) {
    LogDOLVError(e);
    return 0;
  } catch (CException* e) {
    e->Delete();
    return 0;
  }
  return rec.nSheets > 0 && rec.nAcross != 0 && rec.nDown != 0 ? 1 : 0;
}

void CUserData::LayoutNotes(CPrintInfo* info, CDOLVControl* control) {
  (void)control;
  if (m_pNotes || m_notes.IsEmpty()) return;
  CPrintDialog* dialog = info ? info->m_pPD : nullptr;
  if (m_pView && m_pOptions) {
    auto notes = std::make_unique<CNyxPrintRequest>();
    PAN_CtlPrintOptions& rec = notes->Record();
    if (dialog) rec.pPrintDlg = reinterpret_cast<PAN_PrintDlgHead*>(&dialog->m_pd);
    rec.HeaderFont = m_font;
    if (!m_pOptions->m_bOneNotePerPage) rec.dwFlags |= 0x1;  // notes follow one another
    short marginUnits = 1;
    BOOL ignoreMin = FALSE;
    m_pOptions->GetMarginsPage()->GetMargins(marginUnits, rec.dLeft, rec.dTop, rec.dRight, rec.dBottom, ignoreMin);
    rec.nMarginUnits = marginUnits;
    rec.nUnits = marginUnits;
    m_pView->LayoutPrintNotes(m_notes, rec);
    if (rec.nSheets > 0) m_pNotes = std::move(notes);
    else m_pView->EndPrintNotes();
  }
  while (!m_notes.IsEmpty()) delete m_notes.RemoveHead();
}
