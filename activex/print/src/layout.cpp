// Page layout of a print job: sheets mapped to document pages, each page
// laid out once by the engine before its first sheet, too many sheets
// falling back to fit, the page orientation, and the paper size that
// follows the drawing for the PDF converter printer.
#include "NyxPrintXCtrl.h"

#include <DOLVControl.h>
#include <DOLVException.h>
#include <PrintDC.h>
#include <PrintMarginsDlg.h>
#include <PrintOptionsDlg.h>
#include <afxdlgs.h>
#include <baseio.h>

#include <cmath>

using nyxprintx::CUserData;
using nyxprintx::PageLayout;

namespace {

// Works out which piece of which document page goes on a given sheet, and lays pages out as the
// print loop reaches them. OnPrepareDC maps the sheet to a page, has PreparePage lay it out if it
// is new, and stops the loop when pages and notes are used up. ComputePageLayout fills the
// engine's print record from the option pages and lets the engine divide the page into sheets. The
// layouts are kept in page order from the job's first page on, and the map depends on that order.
// Orientation and paper size have to be settled before a layout, since both change the printable
// area.
CUserData* JobOf(CPrintInfo* info) { return info ? static_cast<CUserData*>(info->m_lpUserData) : nullptr; }

// Units per inch of a document unit code.
double UnitsPerInch(const PAN_CtlFileInfo& info) {
  int code = info.Insert.nUnits;
  // A code outside the table is treated as code 1, one unit per inch.
  if (code > 15 || code < 0) code = 1;
  // Indexed by the unit code: code 2 gives 25.4 units per inch, code 9 gives 1/12. Entry 0 is a
  // placeholder, as code 0 is handled separately below.
  static const double perInch[16] = {0,      1,         25.4,        1,    1440,          2.54, 0.254, 0.0254,
                                     2.54e-5, 1.0 / 12, 1.0 / 36, 1.0 / 63360, 1000, 1, 25400, 1000000};
  if (code == 0) {
    // Code 0 takes the document's own resolution when it is positive, otherwise 200 per inch for
    // type 1 and 1000 for the rest. The result is therefore above zero and can be divided by.
    double own = info.Insert.Resolution.x;
    if (own > 0) return own;
    return info.nType == 1 ? 200 : 1000;
  }
  return perInch[code];
}

// Portrait or landscape for the page, into the printer's settings.
BOOL ApplyPageOrientation(CDOLVControl* engine, CPrintInfo* info, int page) {
  CPrintDialog* dialog = info ? info->m_pPD : nullptr;
  if (!engine || !dialog || !dialog->m_pd.hDevMode || page <= 0) return FALSE;
  auto* mode = static_cast<DEVMODEA*>(::GlobalLock(dialog->m_pd.hDevMode));
  if (!mode) return FALSE;
  // The value is copied out and the lock dropped before the choice is made, as that call gets the
  // dialog with the same DEVMODE. The block is then locked again, because the old pointer no
  // longer holds.
  short current = mode->dmOrientation;
  ::GlobalUnlock(dialog->m_pd.hDevMode);
  short wanted = ChooseOrientationForPage(engine, dialog, page, current);
  mode = static_cast<DEVMODEA*>(::GlobalLock(dialog->m_pd.hDevMode));
  if (!mode) return FALSE;
  // The DC is reset only for a real change. TRUE means the orientation is settled, not that it
  // changed.
  if (wanted != mode->dmOrientation) {
    mode->dmOrientation = wanted;
    if (dialog->m_pd.hDC) ::ResetDCA(dialog->m_pd.hDC, mode);
  }
  ::GlobalUnlock(dialog->m_pd.hDevMode);
  return TRUE;
}

// Empty means zero width and zero height together; a vertical line from (2,0) to (2,9) is not
// empty.
bool IsEmptyRange(const tagPAN_Rect& r) { return r.max.x == r.min.x && r.max.y == r.min.y; }

}  // namespace

// ---- the range to print ------------------------------------------------------------------------------

void CNyxPrintXCtrl::ComputePrintRange(CNyxPrintOptionsDlg* options, tagPAN_Rect& range) {
  // The range is zeroed first, so every early return or failure hands back an empty range instead
  // of old values.
  range = tagPAN_Rect{};
  CDOLVControl* engine = GetEngineControl();
  if (!options || !engine) return;
  int area = options->m_nArea;
  bool model3D = m_docInfo.nType == 2 && (m_docInfo.dwHints & 0x400);
  if (model3D || Is3DView()) {
    // Three-dimensional content goes through the view: area 1 asks for kind 1, area 3 for kind 2
    // and the others for kind 0.
    GetViewRange(range, area == 1 ? 1 : area == 3 ? 2 : 0, nullptr);
    return;
  }
  try {
    switch (area) {
      case 1: engine->GetViewExtents(range); break;
      case 2: NyxGetFilePrintLimits(engine, range); break;
      case 3:
        // Without a valid region the range stays empty.
        if (options->m_bRegionValid) range = options->m_region;
        break;
      default:
        GetPageRange(range, 1);
        // A host that does not answer: the page as the engine has it.
        if (IsEmptyRange(range)) engine->GetPageSize(range, 0);
        break;
    }
  } catch (CDOLVException* e) {
    e->Delete();
    // A range that was half filled when the engine failed is thrown away.
    range = tagPAN_Rect{};
  }
}

// ---- sheets and pages --------------------------------------------------------------------------------

void CNyxPrintXCtrl::OnPrepareDC(CDC*, CPrintInfo* info) {
  // While the last sheet is unknown (0xFFFF), just the first one is allowed by default. With a job
  // record the layout below decides further.
  info->m_bContinuePrinting = info->GetMaxPage() != 0xFFFF || info->m_nCurPage == 1;
  CUserData* job = JobOf(info);
  if (!job) return;
  CDOLVControl* engine = GetEngineControl();
  int sheet = (int)info->m_nCurPage - 1, inPage = 0;
  int page = job->MapPrintPage(sheet, inPage);
  // The orientation is chosen before the page is laid out, because the engine fits the page to the
  // DC as it stands. Sheets of notes map to -1 and are passed over.
  if (job->m_bAutoOrientation && page >= 1 && info->m_pPD && info->m_pPD->m_pd.hDevMode) {
    bool declares = false;
    if (auto* mode = static_cast<DEVMODEA*>(::GlobalLock(info->m_pPD->m_pd.hDevMode))) {
      declares = (mode->dmFields & DM_ORIENTATION) != 0;
      ::GlobalUnlock(info->m_pPD->m_pd.hDevMode);
    }
    if (declares) ApplyPageOrientation(engine, info, page);
    else job->m_bAutoOrientation = FALSE;
  }
  // Repeats until the sheet lies on a page that is laid out. If page 1 has 2 sheets, sheet index 2
  // maps to the new page 2; should that page yield no sheets, the index maps to page 3 and the
  // loop goes round again. The guard bounds the search in a document of empty pages.
  for (int guard = 0; guard <= nyxprintx::kMaxPrintPage + 1; ++guard) {
    page = job->MapPrintPage(sheet, inPage);
    if (page >= 1) {
      if (!job->PreparePage(info, engine, page)) {
        // The document has no such page, so the notes follow directly. If there are none either,
        // printing stops here.
        job->LayoutNotes(info, engine);
        if (!job->m_pNoteLayout) info->m_bContinuePrinting = FALSE;
        break;
      }
    } else if (page == -1) {
      // Past the last sheet of notes there is nothing more to print.
      if (!job->m_pNoteLayout || inPage >= job->m_pNoteLayout->Sheets()) info->m_bContinuePrinting = FALSE;
      break;
    }
    int again = 0;
    // The same page again means the sheet has found its place. Laying out the last page may also
    // add the notes, and then the sheet can map to -1 and be checked in the branch above.
    if (job->MapPrintPage(sheet, again) == page) break;
  }
  int total = 0;
  // The total is final only when all pages of the range are laid out. RunPrintJob has fixed its
  // end before the loop, so clearing the continue flag is what stops it.
  if (job->CountSheets(total)) {
    UINT max = (UINT)(total & 0xFFFF);
    info->SetMaxPage(max);
    if (info->m_pPD) info->m_pPD->m_pd.nMaxPage = (WORD)max;
    if (info->m_nCurPage > max) info->m_bContinuePrinting = FALSE;
  }
}

namespace nyxprintx {

// Walks the layouts and adds up their sheets. With first page 3 and layouts of 2 and 3 sheets,
// sheet 3 falls in 2 to 4 and gives page 4, sheet 1 within it. Sheet 5 lies past both: with notes
// it returns -1 and note sheet 0, otherwise page 5, the next to lay out. A page without sheets
// cannot match.
int CUserData::MapPrintPage(int sheet, int& sheetInPage) const {
  int sum = 0;
  for (size_t i = 0; i < m_layouts.size(); ++i) {
    int n = m_layouts[i]->Sheets();
    if (sheet >= sum && sheet < sum + n) {
      sheetInPage = sheet - sum;
      return m_nFirstPage + (int)i;
    }
    sum += n;
  }
  if (m_pNoteLayout) {
    sheetInPage = sheet - sum;
    return -1;
  }
  sheetInPage = 0;
  return m_nFirstPage + (int)m_layouts.size();
}

// Returns whether the total is complete; before that it counts just the pages laid out so far. A
// range emptied by PreparePage needs no layouts, so it is complete at once.
BOOL CUserData::CountSheets(int& total) const {
  total = 0;
  for (const auto& l : m_layouts) total += l->Sheets();
  if (m_pNoteLayout) total += m_pNoteLayout->Sheets();
  return (int)m_layouts.size() >= m_nLastPage - m_nFirstPage + 1;
}

const PageLayout* CUserData::PageRecord(int page) const {
  // Done unsigned, so a page before the first wraps to a huge index and fails the same bound test.
  unsigned index = unsigned(page - m_nFirstPage);
  return index < m_layouts.size() ? m_layouts[index].get() : nullptr;
}

// Makes sure the page has a layout; FALSE means the range or the document ends before it. Pages
// have to arrive in order, as the list grows up to the page asked for. A page already laid out
// returns at once, so its notes are not collected twice.
BOOL CUserData::PreparePage(CPrintInfo* info, CDOLVControl* engine, int page) {
  if (unsigned(page - m_nFirstPage) < m_layouts.size()) return TRUE;
  if (page < m_nFirstPage || page > m_nLastPage || !engine) return FALSE;
  try {
    if ((int)engine->GetPage() != page) engine->SetPage((UINT)page, FALSE);
  } catch (CDOLVException* e) {
    e->Delete();  // the page check below ends the document here
  }
  try {
    engine->Paint();
  } catch (CDOLVException* e) {
    e->Delete();
  }
  // The paper is resized before the layout is computed, because the layout fits the page to the
  // paper in the DC.
  if (m_pCtrl && CNyxPrintXCtrl::IsAutoPdfPaper()) ApplyAutoPaperSize(info, engine);
  int current = page;
  try {
    current = (int)engine->GetPage();
  } catch (CDOLVException* e) {
    e->Delete();
  }
  if (current != page) {
    // The document ends before this page.
    m_nLastPage = std::max(m_nFirstPage - 1, std::min(m_nLastPage, page - 1));
    return FALSE;
  }
  try {
    // The sign of the engine's page count is dropped. A count of 0 says nothing and leaves the
    // range as it is.
    int pages = std::abs(engine->GetNumPages());
    if (pages > 0 && pages < m_nLastPage) m_nLastPage = pages;
  } catch (CDOLVException* e) {
    e->Delete();
  }
  while ((int)m_layouts.size() < page - m_nFirstPage + 1) m_layouts.push_back(std::make_unique<PageLayout>());
  PageLayout& layout = *m_layouts[size_t(page - m_nFirstPage)];
  // The markup follows to the same page and view before the layout is made.
  if (m_pCtrl && m_pCtrl->GetMarkupControl()) {
    m_pCtrl->SetMarkupPage(page);
    m_pCtrl->AlignMarkupToView();
  }
  ComputePageLayout(info, engine, layout, page);
  if (m_pCtrl && m_pOptions && m_pOptions->m_bPrintNotes && layout.Sheets() > 0) {
    std::vector<tagPAN_Rect> ranges;
    for (int s = 0; s < layout.Sheets(); ++s) {
      tagPAN_Rect r{};
      RECT d{};
      // Notes are gathered by the part of the drawing on each sheet, so sheets without a range are
      // left out.
      if (layout.GetSheet(s, r, d)) ranges.push_back(r);
    }
    m_pCtrl->CollectNotes(m_notes, (int)ranges.size(), ranges.data());
  }
  // The notes are laid out once the last page has added its own, which also lets the sheets after
  // it map to them.
  if (page == m_nLastPage) LayoutNotes(info, engine);
  return TRUE;
}

BOOL CUserData::ComputePageLayout(CPrintInfo* info, CDOLVControl* engine, PageLayout& layout, int page) {
  (void)page;
  if (!m_pOptions || !info || !info->m_pPD) return FALSE;
  PAN_CtlPrintOptions& rec = layout.rec;
  layout.request.Reset();
  try {
    rec.pPrintDlg = reinterpret_cast<PAN_PrintDlgHead*>(&info->m_pPD->m_pd);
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
    // Offsets count just for a scaled print with alignment 0; other alignments place the drawing
    // themselves.
    if (scaling && alignment == 0) rec.dOffsetX = offsets[0], rec.dOffsetY = offsets[1];
    if (m_pCtrl) m_pCtrl->ReadDocInfo();
    // A scale of 0 to 0 asks the engine to fit the drawing to the paper.
    rec.dScaleDrawing = scaling ? factor1 : 0;
    rec.dScalePaper = scaling ? factor2 : 0;
    bool autoPaper = m_pCtrl && CNyxPrintXCtrl::IsAutoPdfPaper();
    if (autoPaper) GetAutoPaperRange(engine, rec.Range);
    else if (m_pCtrl) m_pCtrl->ComputePrintRange(m_pOptions, rec.Range);
    rec.dwFlags = 0;
    short marginUnits = 1;
    BOOL ignoreMin = FALSE;
    m_pOptions->GetMarginsPage()->GetMargins(marginUnits, rec.dLeft, rec.dTop, rec.dRight, rec.dBottom, ignoreMin);
    rec.nMarginUnits = marginUnits;
    if (ignoreMin) rec.dwFlags |= PAN_PRINT_IGNOREMIN;
    rec.HeaderFont = m_font;
    for (int i = 0; i < 6; ++i) rec.pszTexts[i] = m_texts[i];
    rec.pszEmpty = "";
    if (rec.dScaleDrawing != 0 && rec.dScalePaper != 0) {
      CPrintDC dc(info->m_pPD->m_pd.hDC);
      double w = 0, h = 0;
      dc.GetPhysicalPageSize(w, h, PrintUnitsToDCUnits(units));
      if (w > 0.001 && h > 0.001) {
        double k = rec.dScalePaper / rec.dScaleDrawing;
        double across = std::fabs((rec.Range.max.x - rec.Range.min.x) * k / w);
        double down = std::fabs((rec.Range.max.y - rec.Range.min.y) * k / h);
        // Estimates the paper needed before asking the engine. A drawing 340 by 220 inches at 1 to
        // 1 on 8.5 by 11 paper needs 40 times 20, or 800 sheets, so it is fitted instead. The
        // negated test also catches a result that is not a number.
        if (!(across * down <= 32)) rec.dScaleDrawing = rec.dScalePaper = 0;
      }
    }
    if (m_pOptions->m_bPrintFirstPageOnly) rec.dwFlags |= PAN_PRINT_FIRSTSHEET;
    // On automatic paper the sheet is made for the drawing, so header and footer texts are dropped
    // and the margins shrink to what the printer cannot reach. An offset of 150 pixels at 600 dpi
    // gives 0.25 inch.
    if (autoPaper) {
      HDC printer = info->m_pPD->m_pd.hDC;
      rec.nMarginUnits = 1;
      for (auto& t : rec.pszTexts) t = "";
      int dpiX = std::max(1, ::GetDeviceCaps(printer, LOGPIXELSX)), dpiY = std::max(1, ::GetDeviceCaps(printer, LOGPIXELSY));
      rec.dTop = rec.dBottom = ::GetDeviceCaps(printer, PHYSICALOFFSETY) / (double)dpiY;
      rec.dLeft = rec.dRight = ::GetDeviceCaps(printer, PHYSICALOFFSETX) / (double)dpiX;
      rec.dScaleDrawing = rec.dScalePaper = 0;
    }
    // The engine writes its results into the same record, so the inputs are kept for a second try.
    const PAN_CtlPrintOptions inputs = rec;
    engine->PrintPreview(rec);
    // For type 2 documents the real division is checked too, as the estimate above may let it
    // through. The first request is reset before the record is filled again, and the second call
    // fits the drawing.
    if (m_pCtrl && m_pCtrl->DocInfo().nType == 2 && !layout.request.IsLayoutSound(32)) {
      _Info("Get %ld pages...reset to fit...", (long)rec.nSheets);
      layout.request.Reset();
      rec = inputs;
      rec.dScaleDrawing = rec.dScalePaper = 0;
      engine->PrintPreview(rec);
      _Info("Now get %ld pages.\r\n", (long)rec.nSheets);
    }
  } catch (CException* e) {
    e->Delete();
    return FALSE;
  }
  // A layout counts when it has sheets and a grid that is not zero in either direction.
  return rec.nSheets > 0 && rec.nAcross != 0 && rec.nDown != 0;
}

// ---- automatic PDF paper -----------------------------------------------------------------------------

BOOL CUserData::GetAutoPaperRange(CDOLVControl* engine, tagPAN_Rect& range) {
  if (!m_pCtrl || !engine) return FALSE;
  m_pCtrl->ReadDocInfo();
  const PAN_CtlFileInfo& doc = m_pCtrl->DocInfo();
  try {
    // For these documents the view is set to the whole page before the range is asked for. If the
    // engine fails, the range is still read from the view as it stands.
    if (doc.nType == 2 && (doc.dwHints & 0x2000000)) {
      tagPAN_Rect page{};
      engine->GetPageSize(page, 0);
      engine->SetViewExtents(page);
    }
  } catch (CDOLVException* e) {
    e->Delete();
  }
  range = tagPAN_Rect{};
  m_pCtrl->GetPageRange(range, 0);
  return TRUE;
}

void CUserData::ApplyAutoPaperSize(CPrintInfo* info, CDOLVControl* engine) {
  (void)engine;
  if (!m_pCtrl || !info || !info->m_pPD || !info->m_pPD->m_pd.hDevMode) return;
  m_pCtrl->ReadDocInfo();
  const PAN_CtlFileInfo& doc = m_pCtrl->DocInfo();
  tagPAN_Rect r{};
  m_pCtrl->GetPageRange(r, 0);
  // Takes the insertion offset and scale back out to get drawing units: with offset 100 and scale
  // 2, 300 becomes 100. A scale of zero on either axis skips this, as it could not be divided by.
  if (doc.nType == 2 && doc.Insert.Scale.x != 0 && doc.Insert.Scale.y != 0) {
    r.min.x = (r.min.x - doc.Insert.Offset.x) / doc.Insert.Scale.x;
    r.max.x = (r.max.x - doc.Insert.Offset.x) / doc.Insert.Scale.x;
    r.min.y = (r.min.y - doc.Insert.Offset.y) / doc.Insert.Scale.y;
    r.max.y = (r.max.y - doc.Insert.Offset.y) / doc.Insert.Scale.y;
  }
  // DEVMODE wants paper lengths in tenths of a millimetre, 254 to the inch. At 25.4 units per inch
  // k is 10, so a width of 210 becomes 2100.
  double k = 254.0 / UnitsPerInch(doc);
  double width = k * std::fabs(r.max.x - r.min.x), height = k * std::fabs(r.max.y - r.min.y);
  HDC printer = info->m_pPD->m_pd.hDC;
  double offX = 0, offY = 0;
  if (printer) {
    int dpiX = std::max(1, ::GetDeviceCaps(printer, LOGPIXELSX)), dpiY = std::max(1, ::GetDeviceCaps(printer, LOGPIXELSY));
    // The unprintable edge in the same tenths: 150 pixels at 600 dpi give 63.5.
    offX = ::GetDeviceCaps(printer, PHYSICALOFFSETX) / (double)dpiX * 254;
    offY = ::GetDeviceCaps(printer, PHYSICALOFFSETY) / (double)dpiY * 254;
  }
  int paperWidth = 0, paperLength = 0;
  // An empty or unreadable drawing keeps the paper.
  if (!nyxprintx::ComputeAutoPaper(width, height, offX, offY, paperWidth, paperLength)) return;
  auto* mode = static_cast<DEVMODEA*>(::GlobalLock(info->m_pPD->m_pd.hDevMode));
  if (!mode) return;
  mode->dmFields |= DM_PAPERWIDTH | DM_PAPERLENGTH;
  // Paper code 0 lets the width and length fields decide the size instead of a listed paper.
  mode->dmPaperSize = 0;
  mode->dmPaperLength = (short)paperLength;
  mode->dmPaperWidth = (short)paperWidth;
  // The open DC takes the new size now, so the layout that follows in PreparePage measures the new
  // sheet.
  if (printer) ::ResetDCA(printer, mode);
  ::GlobalUnlock(info->m_pPD->m_pd.hDevMode);
}

}  // namespace nyxprintx
