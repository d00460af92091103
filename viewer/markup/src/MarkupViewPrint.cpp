// The markup view's part in printing: the markups of a printed page drawn
// over the drawing, and the note pages.
#include <DOLVControl.h>
#include <MarkupEntityInfo.h>
#include <MarkupView.h>
#include <NyxPrintJob.h>
#include <ctlbase/panprint.h>

#include <algorithm>
#include <vector>

// Draws the markups of one page so that the range given in drawing falls on the rectangle in
// device, which is in the context's logical units. Returns the control's result, or 0 without a
// context or markup window. The context and the colour setting are put back; the end-of-printing
// handlers sync the window's extents and transform again.
int CMarkupView::PrintMarkups(HDC hdc, int page, const tagPAN_Rect& drawing, const RECT& device, int tilesAcross,
                              int tilesDown, BOOL optionsFlag) {
  CMarkupControl* markup = GetMarkupControl();
  if (!markup || !hdc || !markup->HasWindow()) return 0;
  // The clip rectangle set below would otherwise stay in force for whatever is printed next on
  // this context.
  int saved = ::SaveDC(hdc);
  // The page is set before the extents and transform are synced, so that these follow the printed
  // page.
  SetMarkupPage(page);
  SyncMarkupExtents();
  SyncMarkupTransform();
  PAN_CtlFileInfo info = ReadFileInfo();
  MRK_DrawRequest request;
  request.hDC = hdc;
  request.dwOptions = optionsFlag ? 0x100 : 0;
  request.drawing = drawing;
  // Vector drawings hand over their y range reversed: 0 to 100 goes as 100 to 0.
  if (info.nType == PAN_KIND_VECTOR) std::swap(request.drawing.min.y, request.drawing.max.y);
  if (info.nType == 3 || info.nType == 4 || info.nType == 6) {
    // Table-like documents place their markups in client units, counted from
    // the first column and row shown.
    CDOLVControl* control = GetViewControl();
    if (control) IgnoreDOLVError([&] { control->WorldToClient(request.drawing); });
    tagPAN_Point header = TableHeaderSize(control);
    request.drawing.min.x -= header.x;
    request.drawing.min.y -= header.y;
  }
  // Both forms of the rectangle are needed: clipping takes logical units, while the request takes
  // the pixels LPtoDP works out.
  RECT logical = device;
  POINT corners[2] = {{device.left, device.top}, {device.right, device.bottom}};
  ::LPtoDP(hdc, corners, 2);
  request.device = RECT{corners[0].x, corners[0].y, corners[1].x, corners[1].y};
  request.nTilesAcross = tilesAcross;
  request.nTilesDown = tilesDown;
  ::IntersectClipRect(hdc, logical.left, logical.top, logical.right, logical.bottom);
  // Printed markups always show their true colours.
  int32_t trueColour = 0;
  // The user's setting is read first so it can be restored after drawing.
  markup->SendMsg(MRK_CTLM_GETPROPERTY, MRK_PROP_TRUECOLOR, reinterpret_cast<LPARAM>(&trueColour));
  markup->SendMsg(MRK_CTLM_SETPROPERTY, MRK_PROP_TRUECOLOR, 1);
  LRESULT drawn = markup->Draw(request);
  markup->SendMsg(MRK_CTLM_SETPROPERTY, MRK_PROP_TRUECOLOR, trueColour ? 1 : 0);
  ::RestoreDC(hdc, saved);
  return (int)drawn;
}

// Renders the page, then its markups with the same extents and rectangle, so the two line up. If
// the engine throws, the error is logged, the markups are left out and the answer is FALSE.
BOOL CMarkupView::PrintPage(HDC hdc, int page, const RECT& device) {
  CDOLVControl* control = GetViewControl();
  if (!control || !hdc) return FALSE;
  tagPAN_Rect extents{};
  BOOL ok = TRUE;
  try {
    control->GetPageSize(extents, (UINT)page);
    PAN_CtlRenderOptions render{};
    render.hDC = hdc;
    render.Range = extents;
    render.rcDest = device;
    control->RenderOntoDC(render);
  } catch (CDOLVException* e) {
    LogDOLVError(e);
    ok = FALSE;
  }
  if (ok && GetMarkupControl()) PrintMarkups(hdc, page, extents, device, 0, 0, FALSE);
  return ok;
}

// GetSheetArea works out which part of the page falls on this sheet and where. When it finds none,
// nothing is drawn.
void CMarkupView::PrintSheetMarkups(CDC* dc, CPrintInfo*, const PAN_CtlPrintOptions& record, int page,
                                    int sheetInPage, int, int, BOOL forceToBlack) {
  tagPAN_Rect range{};
  RECT device{};
  if (!dc || !CUserData::GetSheetArea(record, sheetInPage, range, device)) return;
  PrintMarkups(dc->GetSafeHdc(), page, range, device, record.nAcross, record.nDown, forceToBlack);
}

// The main view finishes first. The markup window then gets its position, extents and transform
// back, since PrintMarkups had set it up for the printed page.
void CMarkupView::OnEndPrinting(CDC* dc, CPrintInfo* info) {
  CNyxView::OnEndPrinting(dc, info);
  if (info && GetMarkupControl() && GetViewControl()) {
    PositionMarkupWindow();
    SyncMarkupViewRect();
    SyncMarkupExtents();
    SyncMarkupTransform();
  }
}

void CMarkupView::OnEndPrintPreview(CDC* dc, CPrintInfo* info, POINT point, CPreviewView* preview) {
  CNyxView::OnEndPrintPreview(dc, info, point, preview);
  if (GetMarkupControl() && GetViewControl()) {
    PositionMarkupWindow();
    SyncMarkupViewRect();
    SyncMarkupExtents();
    SyncMarkupTransform();
  }
}

// Starts a run of note pages, which EndNotePrint closes. Returns 1 only if the control accepts and
// reports at least one sheet in nLayout[0].
int CMarkupView::BeginNotePrint(const std::vector<int32_t>& ids, MRK_CtlNotePrint& layout) {
  CMarkupControl* markup = GetMarkupControl();
  if (!markup) return 0;
  std::vector<int32_t> copy = ids;
  layout.nNotes = (int32_t)copy.size();
  layout.pIds = copy.empty() ? nullptr : copy.data();
  LRESULT result = markup->SendMsg(MRK_CTLM_BEGINNOTEPRINT, 0, reinterpret_cast<LPARAM>(&layout));
  // The ids are a local copy that ends with this method, so the pointer must not stay in the
  // layout.
  layout.pIds = nullptr;
  return result > 0 && layout.nLayout[0] != 0 ? 1 : 0;
}

void CMarkupView::PrintNotePage(HDC hdc, const MRK_CtlNotePrint& layout, int notePage) {
  CMarkupControl* markup = GetMarkupControl();
  if (!markup || !hdc) return;
  int saved = ::SaveDC(hdc);
  MRK_CtlNotePage request{};
  request.nPage = notePage;
  request.hDC = hdc;
  // Entries 1 to 4 of the layout are the area passed on unchanged; entries 5 to 8 are the target
  // rectangle in logical units, converted to pixels below.
  for (int i = 0; i < 4; ++i) request.nArea[i] = layout.nLayout[1 + i];
  POINT corners[2] = {{layout.nLayout[5], layout.nLayout[6]}, {layout.nLayout[7], layout.nLayout[8]}};
  ::LPtoDP(hdc, corners, 2);
  request.nDevice[0] = corners[0].x, request.nDevice[1] = corners[0].y;
  request.nDevice[2] = corners[1].x, request.nDevice[3] = corners[1].y;
  markup->SendMsg(MRK_CTLM_PRINTNOTEPAGE, 0, reinterpret_cast<LPARAM>(&request));
  ::RestoreDC(hdc, saved);
}

void CMarkupView::EndNotePrint() {
  if (CMarkupControl* markup = GetMarkupControl()) markup->SendMsg(MRK_CTLM_ENDNOTEPRINT, 0, 0);
}

// ---- notes sheets of the print job ------------------------------------------------------------

void CMarkupView::CollectPrintNotes(CObList& notes, int count, const tagPAN_Rect* ranges) {
  std::vector<CNoteInfo*> list;
  for (POSITION p = notes.GetHeadPosition(); p;)
    if (auto* note = dynamic_cast<CNoteInfo*>(notes.GetNext(p))) list.push_back(note);
  // The notes already listed go in first, and only what CollectNotes adds behind them is appended:
  // with 3 known and 5 afterwards, entries 3 and 4 are new.
  size_t known = list.size();
  CollectNotes(list, count, ranges);
  for (size_t i = known; i < list.size(); ++i) notes.AddTail(list[i]);
}

// Has to run before PrintNotesSheet, which draws from the layout kept in m_notePrint, until
// EndPrintNotes clears it.
void CMarkupView::LayoutPrintNotes(CObList& notes, PAN_CtlPrintOptions& record) {
  std::vector<int32_t> ids;
  for (POSITION p = notes.GetHeadPosition(); p;)
    if (auto* note = dynamic_cast<CNoteInfo*>(notes.GetNext(p))) ids.push_back(note->GetEntityId());
  m_notePrint = MRK_CtlNotePrint{};
  m_notePrint.bContinuous = (record.dwFlags & 0x1) ? 1 : 0;
  m_notePrint.nUnits = record.nMarginUnits;
  m_notePrint.dTop = record.dTop, m_notePrint.dLeft = record.dLeft;
  m_notePrint.dBottom = record.dBottom, m_notePrint.dRight = record.dRight;
  m_notePrint.font = record.HeaderFont;
  m_notePrint.pExtra = record.pPrintDlg;
  // No notes, or a refused start, give 0 sheets; otherwise the control's own count is used.
  record.nSheets = ids.empty() ? 0 : (BeginNotePrint(ids, m_notePrint) ? m_notePrint.nLayout[0] : 0);
}

void CMarkupView::PrintNotesSheet(CDC* dc, CPrintInfo* info, const PAN_CtlPrintOptions&, int sheet) {
  if (!dc || !info) return;
  // The notes fill the sheet's drawing rectangle.
  const CRect& area = info->m_rectDraw;
  // PrintNotePage reads its target from these four entries, so they are set anew for each sheet.
  m_notePrint.nLayout[5] = area.left, m_notePrint.nLayout[6] = area.top;
  m_notePrint.nLayout[7] = area.right, m_notePrint.nLayout[8] = area.bottom;
  PrintNotePage(dc->GetSafeHdc(), m_notePrint, sheet);
}

void CMarkupView::EndPrintNotes() {
  EndNotePrint();
  // Clearing the layout also drops its pointer to the job's print dialog data.
  m_notePrint = MRK_CtlNotePrint{};
}
