// One printed sheet: headers and footers, watermark, the document drawn by
// the engine straight onto the printer or in memory bands, the host's
// overlays, stamps and the markup; sheets of notes; the markup window
// aligned with the engine view for printing.
#include "NyxPrintXCtrl.h"

#include <DOLVControl.h>
#include <DOLVException.h>
#include <PrintBands.h>
#include <PrintDC.h>
#include <PrintMarginsDlg.h>
#include <PrintOptionsDlg.h>
#include <PrintPensDlg.h>
#include <PrintStampDlg.h>
#include <baseio.h>
#include <drawlib/rasterizer.h>
#include <notelib/mrkprotocol.h>
#include <uilang.h>

#include <algorithm>
#include <cmath>
#include <memory>

using nyxprintx::CNoteInfo;
using nyxprintx::CUserData;
using nyxprintx::PageLayout;

namespace {

constexpr char kSection[] = "NyxPrintOptions";

// A failure that ends the job after the sheet.
struct SheetFailure {};

// Gives null for a null info; the callers test the result before using it.
CUserData* JobOf(CPrintInfo* info) { return info ? static_cast<CUserData*>(info->m_lpUserData) : nullptr; }

// Treats the rectangle as two points and converts them with the mapping the DC has at that moment.
// Call it before changing the DC's origin or mapping.
RECT ToDevice(HDC dc, RECT r) {
  ::LPtoDP(dc, reinterpret_cast<POINT*>(&r), 2);
  return r;
}

// An engine that is missing or throws counts as not black, so this query cannot end a job.
bool EngineBlack(CDOLVControl* engine) {
  try {
    return engine && (engine->GetMode(0) & 0x100);
  } catch (CDOLVException* e) {
    e->Delete();
    return false;
  }
}

}  // namespace

// ---- the sheet ---------------------------------------------------------------------------------------

void CNyxPrintXCtrl::OnPrint(CDC* dc, CPrintInfo* info) {
  CUserData* job = JobOf(info);
  if (!job || !dc || !job->m_pOptions) return;
  CPrintDC printDC(dc->GetSafeHdc(), dc->m_hAttribDC);
  int pages = 0, from = 1, to = 1, area = 0, scaling = 0, units = 1, adjust = 1, thicknessUnits = 0, alignment = 1;
  double factor1 = 1, factor2 = 1, offsets[2] = {};
  BOOL black = FALSE, notes = FALSE, onePerPage = FALSE, toFile = FALSE;
  short thicknessCount = 0;
  const double* thickness = nullptr;
  UINT copies = 0;
  job->m_pOptions->GetPrintSettings(pages, from, to, area, scaling, factor1, factor2, units, black, adjust, notes,
                                    onePerPage, thicknessUnits, thicknessCount, thickness, toFile, copies, alignment,
                                    offsets);
  int inPage = 0;
  // Framework pages count from 1 and MapPrintPage from 0. It returns the document page and sets
  // inPage to the sheet within that page, so one large page can fill several printed sheets. A
  // result of -1 stands for a sheet of notes, or for no sheet when there is no note layout.
  int page = job->MapPrintPage((int)info->m_nCurPage - 1, inPage);
  if (page == -1) {
    // inPage counts from 0 and note pages from 1, hence the + 1. A notes sheet gets none of the
    // headers, watermark, stamps or markup drawn below.
    if (job->m_pNoteLayout) PrintNotePage(dc, info, *job->m_pNoteLayout, inPage + 1);
    return;
  }
  const PageLayout* layout = job->PageRecord(page);
  if (!layout) return;
  try {
    DrawHeadersFooters(dc, info, layout->rec, page, inPage);
    // Only direct rendering can leave the watermark underneath. In banded rendering each band is
    // copied over the paper with SRCCOPY and would cover a mark drawn earlier, so there it goes on
    // top.
    BOOL onTop = job->m_bDirectRender ? (BOOL)NyxPrintXApp().GetProfileInt(kSection, "WaterMarkOnTop", 0) : TRUE;
    // A DC that blends takes the watermark translucent over an opaque drawing.
    if (std::unique_ptr<csi::IRasterizer> probe{csi::CreateGdiPlusRasterizer(dc->GetSafeHdc())}) onTop = TRUE;
    BOOL watermark = FALSE;
    if (!onTop) watermark = DrawWatermark(dc, info, layout->rec, page, inPage);
    // The options are changed in a copy, since the stored layout serves other sheets too. If a
    // watermark was drawn first, the opaque flag is cleared so that the drawing does not paint
    // over it; in all other cases it is set.
    PAN_CtlPrintOptions copy = layout->rec;
    if (watermark) copy.dwFlags &= ~(DWORD)PAN_PRINT_OPAQUE;
    else copy.dwFlags |= PAN_PRINT_OPAQUE;
    int xRes = 0, yRes = 0;
    // In a preview, or without adjustment, both resolutions stay 0. RenderMarkupsOntoDC, for one,
    // then sends no tile data.
    if (adjust && !info->m_bPreview) {
      xRes = ::GetDeviceCaps(dc->GetSafeHdc(), LOGPIXELSX);
      yRes = ::GetDeviceCaps(dc->GetSafeHdc(), LOGPIXELSY);
    }
    // A negative count is treated as 0 and gives an empty list.
    std::vector<double> thick(thickness, thickness + std::max<short>(thicknessCount, 0));
    std::vector<double> pens = job->m_pOptions->GetPensPage()->GetPenTable();
    // The calls below go from the bottom layer to the top: drawing, host overlays, watermark if it
    // belongs on top, stamps, markup. Changing their order changes what covers what.
    RenderSheet(dc, info, copy, page, inPage, black, xRes, yRes, thick, pens);
    RenderHostOverlays(dc, info, copy, inPage, black, xRes, yRes);
    if (onTop) DrawWatermark(dc, info, layout->rec, page, inPage);
    PrintStamps(dc, info, copy, page, inPage, black, xRes, yRes);
    PrintMarkup(dc, info, copy, page, inPage, xRes, yRes, black);
  } catch (SheetFailure&) {
    AfxMessageBox(CTranslationUtils::sTranslate("IDP_NO_MEMORY", "Out of memory."), MB_OK);
    // Stops the framework from asking for further sheets. An engine exception in RenderSheet
    // arrives here as SheetFailure; MFC exceptions take the branch below with the same result.
    info->m_bContinuePrinting = FALSE;
  } catch (CException* e) {
    e->Delete();
    AfxMessageBox(CTranslationUtils::sTranslate("IDP_NO_MEMORY", "Out of memory."), MB_OK);
    info->m_bContinuePrinting = FALSE;
  }
}

void CNyxPrintXCtrl::RenderSheet(CDC* dc, CPrintInfo* info, const PAN_CtlPrintOptions& layout, int page, int sheet,
                                 BOOL black, int xRes, int yRes, const std::vector<double>& thickness,
                                 const std::vector<double>& pens) {
  CUserData* job = JobOf(info);
  CDOLVControl* engine = GetEngineControl();
  if (!job || !engine) return;
  const PageLayout* own = job->PageRecord(page);
  tagPAN_Rect range{};
  RECT device{};
  if (!own || !own->GetSheet(sheet, range, device)) return;
  HDC hdc = dc->GetSafeHdc();
  int saved = ::SaveDC(hdc);
  // Converted before the viewport origin may be reset further down. Afterwards the same logical
  // rectangle could give a different place on the paper.
  device = ToDevice(hdc, device);
  try {
    // Sheets of the same page follow one another, so the engine changes page and paints only when
    // it is not already there.
    if ((int)engine->GetPage() != page) {
      engine->SetPage((UINT)page, FALSE);
      engine->Paint();
    }
    PAN_CtlRenderOptions render{};
    render.hDC = hdc;
    // Follows the opaque flag OnPrint has just set or cleared, which is how a watermark lying
    // underneath stays visible.
    render.dwFlags = (layout.dwFlags & PAN_PRINT_OPAQUE) ? 0x1 : 0;
    if (black || EngineBlack(engine)) render.dwFlags |= 0x100;
    if (job->m_bRegion3D) render.dwFlags |= 0x8000;
    render.dwFlags |= 0x20000;
    render.Range = range;
    render.rcDest = device;
    render.nXRes = xRes;
    render.nYRes = yRes;
    // Refreshed after the page change, because the kind decides below about the origin, the header
    // settings and the banding.
    ReadDocInfo();
    int kind = m_docInfo.nType;
    if (kind == 4 || kind == 3 || kind == 6) {
      ::SetViewportOrgEx(hdc, 0, 0, nullptr);
      if (NyxPrintXApp().GetProfileInt(kSection, "SSNoPrintColHeader", 0)) render.dwFlags |= 0x4000;
      if (NyxPrintXApp().GetProfileInt(kSection, "SSNoPrintRowHeader", 0)) render.dwFlags |= 0x2000;
    }
    std::vector<double> scales = thickness;
    std::vector<short> widths;
    int dpi = ::GetDeviceCaps(hdc, LOGPIXELSX);
    // Pen widths are in inches and become whole device dots, with the fraction cut off: 0.01 at
    // 150 dpi is 1.5 and gives 1. A width below one dot gives 0.
    for (double w : pens) widths.push_back((short)(dpi * w));
    render.nThickScales = (WORD)scales.size();
    // render just points into scales and widths. Both vectors must live, and keep their size,
    // until the last RenderOntoDC call.
    render.pThickScales = scales.empty() ? nullptr : scales.data();
    render.nPenWidths = (WORD)widths.size();
    render.pPenWidths = widths.empty() ? nullptr : widths.data();

    if (job->m_bDirectRender) {
      engine->RenderOntoDC(render);
    } else {
      // Bands of at most a megapixel; an empty sheet or range draws nothing.
      NyxPrintBanding banding;
      // A FALSE result means there is nothing to draw and is not treated as a failure. Only a
      // missing memory DC or bitmap ends the job.
      if (NyxComputePrintBands(device, range, kind == 2, banding)) {
        HDC memory = ::CreateCompatibleDC(hdc);
        HBITMAP bitmap = memory ? ::CreateCompatibleBitmap(hdc, banding.width, banding.bandHeight) : nullptr;
        HGDIOBJ old = bitmap ? ::SelectObject(memory, bitmap) : nullptr;
        bool ok = memory && bitmap;
        // All bands share one bitmap. Each is cleared to white first, or the previous band would
        // show through, then drawn from the top left corner and copied to its place. A band from
        // 1000 to 1256 is drawn at 0 to 256 and copied to top 1000. The last band may be lower
        // than the bitmap.
        for (size_t i = 0; ok && i < banding.bands.size(); ++i) {
          const NyxPrintBand& band = banding.bands[i];
          int height = band.dest.bottom - band.dest.top;
          RECT fill{0, 0, banding.width, height};
          ::FillRect(memory, &fill, (HBRUSH)::GetStockObject(WHITE_BRUSH));
          PAN_CtlRenderOptions part = render;
          part.dwFlags |= 0x8;
          part.hDC = memory;
          part.rcDest = fill;
          part.Range = band.range;
          engine->RenderOntoDC(part);
          ::BitBlt(hdc, band.dest.left, band.dest.top, banding.width, height, memory, 0, 0, SRCCOPY);
        }
        if (old) ::SelectObject(memory, old);
        if (bitmap) ::DeleteObject(bitmap);
        if (memory) ::DeleteDC(memory);
        // Thrown after the memory DC and bitmap have been released, whichever of the two was
        // created.
        if (!ok) throw SheetFailure{};
      }
    }
  } catch (CDOLVException* e) {
    e->Delete();
    ::RestoreDC(hdc, saved);
    throw SheetFailure{};
  }
  ::RestoreDC(hdc, saved);
}

void CNyxPrintXCtrl::RenderHostOverlays(CDC* dc, CPrintInfo* info, const PAN_CtlPrintOptions&, int sheet, BOOL black,
                                        int xRes, int yRes) {
  CUserData* job = JobOf(info);
  // Without a live host window there is no one to draw overlays, and the sheet goes on without
  // them.
  if (!job || !m_hHost || !::IsWindow(m_hHost)) return;
  int inPage = 0;
  // Only the sheet index is passed in, so the document page is worked out again from the current
  // print page.
  const PageLayout* own = job->PageRecord(job->MapPrintPage((int)info->m_nCurPage - 1, inPage));
  tagPAN_Rect range{};
  RECT device{};
  if (!own || !own->GetSheet(sheet, range, device)) return;
  HDC hdc = dc->GetSafeHdc();
  // The host draws directly on this DC and may change its state; the saved state is restored once
  // the message returns.
  int saved = ::SaveDC(hdc);
  PAN_CtlRenderOptions render{};
  render.hDC = hdc;
  render.dwFlags = ((black || EngineBlack(m_pEngine)) ? 0x100 : 0) | 0x20000;
  render.Range = range;
  render.rcDest = ToDevice(hdc, device);
  render.nXRes = xRes;
  render.nYRes = yRes;
  ::SendMessage(m_hHost, WM_NYX_PRINTVIEW_RENDEROVERLAYS, 0, (LPARAM)&render);
  ::RestoreDC(hdc, saved);
}

void CNyxPrintXCtrl::PrintStamps(CDC* dc, CPrintInfo* info, const PAN_CtlPrintOptions&, int page, int sheet,
                                 BOOL black, int xRes, int yRes) {
  CUserData* job = JobOf(info);
  if (!job || !job->m_pOptions) return;
  const PageLayout* own = job->PageRecord(page);
  tagPAN_Rect range{};
  RECT sheetRect{};
  if (!own || !own->GetSheet(sheet, range, sheetRect)) return;
  HDC hdc = dc->GetSafeHdc();
  int outer = ::SaveDC(hdc);
  int counter = 2000;
  for (STAMPInfo* stamp : job->m_pOptions->GetStampsPage()->GetStampList()) {
    // Choice 0 puts the stamp on page 1 only, choice 1 on every page except page 1, and other
    // values on all pages.
    if (stamp->m_nPageChoice == 0 && page != 1) continue;
    if (stamp->m_nPageChoice == 1 && page == 1) continue;
    RECT target{};
    stamp->MapToPage(target, sheetRect, ::GetDeviceCaps(hdc, HORZSIZE), ::GetDeviceCaps(hdc, VERTSIZE));
    target = ToDevice(hdc, target);
    if (direct_f(stamp->m_strFileName) != 1) continue;
    // The counter supplies the id of a new engine window, starting at 2001 on each sheet. Stamps
    // skipped above do not use up a number.
    ++counter;
    // The engine is kept in the stamp, so its file is opened for the first sheet that needs it and
    // reused for later ones.
    auto* engine = static_cast<CDOLVControl*>(stamp->m_pImage);
    try {
      if (!engine) {
        engine = new CDOLVControl;
        RECT place{2048, 2048, 3000, 3000};
        if (!engine->Create(place, this, (UINT)counter)) {
          delete engine;
          continue;
        }
        // Stored before SetFile, which may throw: the stamp then still holds the engine, and the
        // next sheet does not create another.
        stamp->m_pImage = engine;
        engine->SetFile(stamp->m_strFileName, 0xFFFF);
      }
      PAN_CtlFileInfo file{};
      engine->GetFile(file);
      // Draws files of type 1, and those of type 2 without the 0x400 hint; other types are left
      // out without a message.
      if (!(file.nType == 1 || (file.nType == 2 && !(file.dwHints & 0x400)))) continue;
      // Keeps one stamp's changes to the DC away from the next. If drawing throws, the inner
      // restore is skipped, but the restore to outer after the loop also drops the states saved
      // later.
      int saved = ::SaveDC(hdc);
      PAN_CtlRenderOptions render{};
      render.hDC = hdc;
      render.dwFlags = 0x20000 | (black ? 0x100 : 0);
      render.Range = file.Coords;
      render.rcDest = target;
      render.nXRes = xRes;
      render.nYRes = yRes;
      engine->RenderOntoDC(render);
      ::RestoreDC(hdc, saved);
    } catch (CDOLVException* e) {
      e->Delete();  // a stamp that does not open is left out
    }
  }
  ::RestoreDC(hdc, outer);
}

// ---- markup ------------------------------------------------------------------------------------------

namespace nyxprintx {

// Translates the engine's render options into the draw message of the markup window, so that
// PrintMarkup can describe a sheet in the same terms as RenderSheet.
void CMarkupControl::RenderMarkupsOntoDC(const PAN_CtlRenderOptions& render) {
  MRK_CtlDraw draw{};
  draw.hDC = render.hDC;
  draw.drawing = render.Range;
  draw.device = render.rcDest;
  MRK_CtlTiles tiles{};
  // Tile data goes along only if both resolutions are known. tiles is declared outside the block
  // because draw keeps a pointer to it until the message has been sent.
  if (render.nXRes > 0 && render.nYRes > 0) {
    for (int32_t& v : tiles.nUnused) v = -1;
    tiles.nAcross = render.nXRes;
    tiles.nDown = render.nYRes;
    draw.pTiles = &tiles;
  }
  int32_t flags = 0;
  // The two sides use different bits for the same options: 0x20100 becomes 0x30. Bits not listed
  // here, such as 0x1, are dropped.
  if (render.dwFlags & 0x100) flags |= 0x10;
  if (render.dwFlags & 0x200) flags |= 0x8;
  if (render.dwFlags & 0x400) flags |= 0x4;
  if (render.dwFlags & 0x20000) flags |= 0x20;
  draw.nFlags = flags;
  SendMsg(MRK_CTLM_DRAW, 0, (LPARAM)&draw);
}

}  // namespace nyxprintx

void CNyxPrintXCtrl::SetMarkupPage(int page) {
  nyxprintx::CMarkupControl* markup = GetMarkupControl();
  if (!markup || !GetEngineControl()) return;
  // Markup pages count from 0 and document pages from 1, so page 3 is sent as 2. Documents of type
  // 5 use page 0 throughout. The type comes from m_docInfo as last read; this method does not
  // refresh it.
  markup->SendMsg(MRK_CTLM_SETPAGE, m_docInfo.nType == 5 ? 0 : WPARAM(page - 1), 0);
}

void CNyxPrintXCtrl::AlignMarkupToView() {
  nyxprintx::CMarkupControl* markup = GetMarkupControl();
  CDOLVControl* engine = GetEngineControl();
  if (!markup || !engine) return;
  ReadDocInfo();
  hmatrix unit{};
  for (int i = 0; i < 4; ++i) unit.m[i][i] = 1;
  int kind = m_docInfo.nType;
  try {
    // For this kind the engine's own view transform carries the whole alignment, so the rotation
    // and mirror sent with it are set to zero.
    if (kind == 2 && (m_docInfo.dwHints & 0x400)) {
      hmatrix view{};
      engine->GetTransform(3, &view, PAN_EntityRef{});
      markup->SendMsg(MRK_CTLM_SETTRANSFORM, 0, (LPARAM)&view);
      double zero = 0;
      markup->SendMsg(MRK_CTLM_SETROTATION, 1, (LPARAM)&zero);
      markup->SendMsg(MRK_CTLM_SETMIRROR, 1, 0);
      return;
    }
    // Kinds other than 1 and 2 need just the unit transform; their rotation and mirror are left as
    // they are.
    if (kind != 1 && kind != 2) {
      markup->SendMsg(MRK_CTLM_SETTRANSFORM, 0, (LPARAM)&unit);
      return;
    }
    // The rotation and flip this control sent through its wrapper: none.
    double r = 0;
    int f = 0;
    double own = 0;
    int32_t ownFlip = 0;
    // The window's own values are read before anything is set, so that they can be sent back
    // below.
    markup->SendMsg(MRK_CTLM_GETROTATION, 0, (LPARAM)&own);
    markup->SendMsg(MRK_CTLM_GETMIRROR, 0, (LPARAM)&ownFlip);
    markup->SendMsg(MRK_CTLM_SETROTATION, 1, (LPARAM)&r);
    // From zero upwards this rounds to the nearest whole number: 89.6 gives 90 and 90.4 gives 90
    // as well.
    double rounded = (double)(int16_t)(int)(own + 0.5);
    markup->SendMsg(MRK_CTLM_SETROTATION, 0, (LPARAM)&rounded);
    markup->SendMsg(MRK_CTLM_SETMIRROR, 1, (f >= 1 && f <= 3) ? f : 0);
    // With f at 0, an own flip of 1 is sent back as 1 and any other value as 0.
    markup->SendMsg(MRK_CTLM_SETMIRROR, 0, ownFlip == 1 ? 1 : (f == 2 || f == 3) ? f : 0);
    markup->SendMsg(MRK_CTLM_SETTRANSFORM, 0, (LPARAM)&unit);
  } catch (CDOLVException* e) {
    e->Delete();
  }
}

void CNyxPrintXCtrl::PrintMarkup(CDC* dc, CPrintInfo* info, const PAN_CtlPrintOptions&, int page, int sheet, int xRes,
                                 int yRes, BOOL black) {
  nyxprintx::CMarkupControl* markup = GetMarkupControl();
  CUserData* job = JobOf(info);
  CDOLVControl* engine = GetEngineControl();
  if (!markup || !job || !engine) return;
  const PageLayout* own = job->PageRecord(page);
  tagPAN_Rect range{};
  RECT device{};
  if (!own || !own->GetSheet(sheet, range, device)) return;
  HDC hdc = dc->GetSafeHdc();
  int saved = ::SaveDC(hdc);
  // The page is set before the alignment. AlignMarkupToView also refreshes m_docInfo, from which
  // the kind is taken below.
  SetMarkupPage(page);
  AlignMarkupToView();
  try {
    PAN_CtlInfo ctl{};
    engine->GetInfo(ctl);
    int kind = m_docInfo.nType;
    if (kind == 2) {
      // For kind 2 the markup gets the range with its vertical ends exchanged, unlike the one
      // RenderSheet gives the engine.
      std::swap(range.min.y, range.max.y);
    } else if (kind == 3 || kind == 4 || kind == 6) {
      engine->GetColWidth(0, 0);
      engine->GetRowHeight(0, 0);
      // For these kinds the range is passed in client coordinates. Its left and top are then moved
      // back by the column width and row height just queried, while its right and bottom stay.
      engine->WorldToClient(range);
      range.min.x -= (double)engine->GetColWidth(4, 0);
      range.min.y -= (double)engine->GetRowHeight(4, 0);
    }
  } catch (CDOLVException* e) {
    e->Delete();
  }
  device = ToDevice(hdc, device);
  PAN_CtlRenderOptions render{};
  render.hDC = hdc;
  render.dwFlags = black ? 0x100 : 0;
  render.Range = range;
  render.rcDest = device;
  render.nXRes = xRes;
  render.nYRes = yRes;
  // A clip region is in device units, so it is built after the conversion. It keeps markup that
  // reaches past this sheet's part of the page off the rest of the paper. Selecting it makes a
  // copy, so the region can be deleted at once.
  HRGN clip = ::CreateRectRgn(device.left, device.top, device.right, device.bottom);
  if (clip) {
    ::SelectClipRgn(hdc, clip);
    ::DeleteObject(clip);
  }
  // Property 8 is held at 1 for this drawing only and then put back to its former state as 0 or 1.
  int32_t word = 0;
  markup->SendMsg(MRK_CTLM_GETPROPERTY, 8, (LPARAM)&word);
  markup->SendMsg(MRK_CTLM_SETPROPERTY, 8, 1);
  markup->RenderMarkupsOntoDC(render);
  markup->SendMsg(MRK_CTLM_SETPROPERTY, 8, word ? 1 : 0);
  ::RestoreDC(hdc, saved);
}

// ---- notes -------------------------------------------------------------------------------------------

namespace {

// Asks twice: first without a buffer for the count, then with one for the ids. A count of zero,
// below zero or above a million gives an empty list.
std::vector<int32_t> QueryIds(nyxprintx::CMarkupControl* markup, WPARAM scope, int32_t id, int32_t kind) {
  MRK_CtlQuery q{};
  q.nId = id;
  q.nKind = kind;
  int n = (int)markup->SendMsg(MRK_CTLM_QUERYENTITIES, scope, (LPARAM)&q);
  std::vector<int32_t> ids;
  if (n <= 0 || n > 1000000) return ids;
  ids.resize((size_t)n);
  q.nCapacity = n;
  q.pIds = ids.data();
  n = (int)markup->SendMsg(MRK_CTLM_QUERYENTITIES, scope, (LPARAM)&q);
  // The second answer may differ from the first. With room for 10 ids, an answer of 12 is cut to
  // 10, an answer of 7 shortens the list, and a negative one empties it.
  ids.resize((size_t)std::clamp(n, 0, (int)ids.size()));
  return ids;
}

}  // namespace

BOOL CNyxPrintXCtrl::MarkupHasEntityKind(int kind, BOOL all) {
  nyxprintx::CMarkupControl* markup = GetMarkupControl();
  if (!markup) return FALSE;
  // The search has to make each markup active in turn. The one active at the start is remembered
  // here and put back at the end if the search moved away from it.
  int active = (int)markup->SendMsg(MRK_CTLM_GETACTIVEMARKUP, 0, 0);
  int count = all ? (int)markup->SendMsg(MRK_CTLM_GETMARKUPCOUNT, 0, 0) : 1;
  BOOL found = FALSE;
  int last = active;
  for (int i = 0; i < count && !found; ++i) {
    int index = all ? i : active;
    markup->SendMsg(MRK_CTLM_SETACTIVEMARKUP, index, 0);
    last = index;
    found = !QueryIds(markup, MRK_SCOPE_MARKUP, 0, kind).empty();
    // Entities of these three kinds may also be members of other entities, so a miss at the top
    // level leads to a search through the members of each entity.
    if (!found && (kind == 3 || kind == 9 || kind == 10)) {
      for (int32_t id : QueryIds(markup, MRK_SCOPE_MARKUP, 0, 0))
        if (id && !QueryIds(markup, MRK_SCOPE_MEMBERS, id, kind).empty()) {
          found = TRUE;
          break;
        }
    }
  }
  if (last != active) markup->SendMsg(MRK_CTLM_SETACTIVEMARKUP, active, 0);
  return found;
}

int CNyxPrintXCtrl::CollectNotes(std::vector<std::unique_ptr<CNoteInfo>>& list, int count, const tagPAN_Rect* ranges) {
  nyxprintx::CMarkupControl* markup = GetMarkupControl();
  if (!markup || !ranges) return 0;
  int added = 0;
  // Checks the whole list, including notes it held before the call, so a note touched by two
  // ranges is added once.
  auto listed = [&](int32_t id) {
    return std::any_of(list.begin(), list.end(), [id](const auto& n) { return n->GetId() == id; });
  };
  for (int r = 0; r < count; ++r) {
    tagPAN_Rect box = ranges[r];
    // The hit test leaves its result in the window's selection, which the query below reads. The
    // selection is cleared after each range so that hits do not carry over to the next.
    markup->SendMsg(MRK_CTLM_HITTEST, 0, (LPARAM)&box);
    for (int32_t id : QueryIds(markup, MRK_SCOPE_SELECTION, 0, 0)) {
      MRK_CtlEntity e{};
      e.nId = id;
      if (!markup->SendMsg(MRK_CTLM_GETENTITY, 0, (LPARAM)&e)) continue;
      markup->SendMsg(MRK_CTLM_SETENTITY, 0, (LPARAM)&e);
      // An entity that is not a note itself stands for the first note among its members. One
      // without notes is skipped, and further notes are not collected.
      int32_t note = e.nKind == MRK_KIND_NOTE ? id : 0;
      if (!note) {
        std::vector<int32_t> notes = QueryIds(markup, MRK_SCOPE_MEMBERS, id, MRK_KIND_NOTE);
        if (notes.empty()) continue;
        note = notes.front();
        MRK_CtlEntity n{};
        n.nId = note;
        if (markup->SendMsg(MRK_CTLM_GETENTITY, 0, (LPARAM)&n)) markup->SendMsg(MRK_CTLM_SETENTITY, 0, (LPARAM)&n);
      }
      if (listed(note)) continue;
      list.push_back(std::make_unique<CNoteInfo>(note));
      ++added;
    }
    markup->SendMsg(MRK_CTLM_CLEARSELECTION, 0, 0);
  }
  // The number of notes added by this call, which may be less than the length of the list.
  return added;
}

namespace nyxprintx {

void CUserData::LayoutNotes(CPrintInfo* info, CDOLVControl*) {
  // Does its work once per job: a finished layout or an empty note list makes later calls return
  // here.
  if (m_pNoteLayout || m_notes.empty() || !m_pCtrl || !m_pOptions) return;
  auto layout = std::make_unique<PageLayout>();
  layout->notes = true;
  PAN_CtlPrintOptions& rec = layout->rec;
  rec.pPrintDlg = info && info->m_pPD ? reinterpret_cast<PAN_PrintDlgHead*>(&info->m_pPD->m_pd) : nullptr;
  rec.HeaderFont = m_font;
  // Bit 1 asks for notes running on across pages; LayoutNotePages passes it on as bContinuous.
  rec.dwFlags = m_pOptions->m_bOneNotePerPage ? 0 : 1;
  short units = 1;
  BOOL ignoreMin = FALSE;
  m_pOptions->GetMarginsPage()->GetMargins(units, rec.dLeft, rec.dTop, rec.dRight, rec.dBottom, ignoreMin);
  rec.nMarginUnits = units;
  m_pCtrl->LayoutNotePages(m_notes, *layout);
  if (layout->Sheets() > 0) m_pNoteLayout = std::move(layout);
  else m_pCtrl->EndNotePages();
  // Cleared whether or not a layout came out, so a failed attempt is not repeated. If no sheets
  // resulted, EndNotePages has already closed the note print that was begun.
  m_notes.clear();
}

}  // namespace nyxprintx

BOOL CNyxPrintXCtrl::LayoutNotePages(std::vector<std::unique_ptr<CNoteInfo>>& list, PageLayout& layout) {
  nyxprintx::CMarkupControl* markup = GetMarkupControl();
  if (!markup) return FALSE;
  // The request points into this vector, so it must exist until the message has been answered.
  std::vector<int32_t> ids;
  for (const auto& n : list) ids.push_back(n->GetId());
  PAN_CtlPrintOptions& rec = layout.rec;
  MRK_CtlNotePrint request{};
  request.nNotes = (int32_t)ids.size();
  request.pIds = ids.empty() ? nullptr : ids.data();
  request.bContinuous = rec.dwFlags & 1;
  request.nUnits = rec.nMarginUnits;
  request.dTop = rec.dTop, request.dLeft = rec.dLeft, request.dBottom = rec.dBottom, request.dRight = rec.dRight;
  request.font = rec.HeaderFont;
  request.pExtra = rec.pPrintDlg;
  LRESULT result = markup->SendMsg(MRK_CTLM_BEGINNOTEPRINT, 0, (LPARAM)&request);
  if (result > 0 && request.nLayout[0] > 0) {
    rec.nSheets = request.nLayout[0];
    // Note pages form a single column: 3 pages give 3 sheets, 3 down and 1 across.
    rec.nDown = (int16_t)request.nLayout[0];
    rec.nAcross = 1;
    // Kept for PrintNotePage, which takes the first four values as the area and the last four as
    // the two corners on the paper.
    for (int i = 0; i < 8; ++i) layout.noteValues[i] = request.nLayout[1 + i];
  }
  return rec.nSheets > 0;
}

// number counts from 1. It needs the note print begun by LayoutNotePages and the values saved
// there.
void CNyxPrintXCtrl::PrintNotePage(CDC* dc, CPrintInfo*, const PageLayout& layout, int number) {
  nyxprintx::CMarkupControl* markup = GetMarkupControl();
  if (!markup || !dc) return;
  HDC hdc = dc->GetSafeHdc();
  MRK_CtlNotePage request{};
  request.nPage = number;
  request.hDC = hdc;
  for (int i = 0; i < 4; ++i) request.nArea[i] = layout.noteValues[i];
  // The corners are logical coordinates and are converted with the mapping of the DC now being
  // printed on; the area above is passed on unchanged.
  POINT corners[2] = {{layout.noteValues[4], layout.noteValues[5]}, {layout.noteValues[6], layout.noteValues[7]}};
  ::LPtoDP(hdc, corners, 2);
  request.nDevice[0] = corners[0].x, request.nDevice[1] = corners[0].y;
  request.nDevice[2] = corners[1].x, request.nDevice[3] = corners[1].y;
  markup->SendMsg(MRK_CTLM_PRINTNOTEPAGE, 0, (LPARAM)&request);
}

void CNyxPrintXCtrl::EndNotePages() {
  // Closes the note print opened in LayoutNotePages; without a markup window there is nothing to
  // close.
  if (nyxprintx::CMarkupControl* markup = GetMarkupControl()) markup->SendMsg(MRK_CTLM_ENDNOTEPRINT, 0, 0);
}
