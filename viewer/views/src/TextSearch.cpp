// The engine text searches every document view shares: drawings behind the
// last hit, tables and documents from the caret, the zoom to a hit and its
// outline.
#include <DOLVControl.h>
#include <TextSearch.h>
#include <afxwin.h>
#include <ctlbase/panmsgs.h>

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace {

// Runs text searches through one PAN_CtlSearchInfo that is meant to live from one search to the
// next, because its nFound and Hit help decide where the next search starts. Both search functions
// set the options, choose and clamp a start, then go through Send, which releases the block of the
// search before. After a hit, ShowSearchHit must run before DrawSearchHitOutlines: both read the
// same quads, and the outline frees the block of a multiple hit.
constexpr size_t kQuadBytes = 4 * sizeof(tagPAN_Point);

// Stepping back from a hit can leave the valid range: row 1 less 1 gives row 0, which becomes 1
// again, and column 0 less 1 gives -1, which becomes 0.
void ClampStart(PAN_CtlCaretPos& start, int firstPage) {
  if (start.nPage == 0) start.nPage = firstPage;
  if (start.nRow == 0) start.nRow = 1;
  if (start.nCol < 0) start.nCol = 0;
}

// Sends the request for text from start; the block of the search before
// is freed and the text pointer forgotten also when the engine throws.
TextSearchResult Send(CDOLVControl& control, PAN_CtlSearchInfo& r, LPCSTR text, const PAN_CtlCaretPos& start) {
  r.Start = start;
  r.nFound = 0;
  r.pszText = text;
  // Runs on both ways out. The request outlives the caller's text, so the pointer must not stay in
  // it. The handles are compared so that a block serving as both previous and current is not freed
  // while hHits still refers to it.
  auto done = [&r] {
    r.pszText = nullptr;
    if (r.hPrevHits && r.hPrevHits != r.hHits) ::GlobalFree(r.hPrevHits);
    r.hPrevHits = nullptr;
  };
  try {
    control.Search(r);
  } catch (...) {
    done();
    throw;
  }
  done();
  // Tested first because a negative count is also nonzero and would pass for a hit below.
  if (r.nFound < 0) return TextSearchResult::kAbandoned;
  return r.nFound ? TextSearchResult::kFound : TextSearchResult::kNotFound;
}

}  // namespace

PAN_CtlSearchInfo NewSearchRequest() {
  PAN_CtlSearchInfo r{};
  r.bDown = 1;
  r.nMode = 1;
  r.Start = {1, 1, 0};
  return r;
}

void SetSearchOptions(PAN_CtlSearchInfo& r, DWORD flags) {
  r.bDown = (flags & kFindDown) ? 1 : 0;
  r.bMatchCase = (flags & kFindMatchCase) ? 1 : 0;
  r.bWholeWord = (flags & kFindWholeWord) ? 1 : 0;
}

DWORD GetSearchOptions(const PAN_CtlSearchInfo& r) {
  return (r.bWholeWord ? kFindWholeWord : 0) | (r.bMatchCase ? kFindMatchCase : 0) | (r.bDown ? kFindDown : 0);
}

CSearchHitQuads::CSearchHitQuads(const PAN_CtlSearchInfo& r) {
  // A single hit is read straight from r.Corners with nothing locked, so r must outlive this
  // object.
  if (r.nHits < 2) {
    m_pPoints = r.Corners;
    m_nCount = 1;
    return;
  }
  if (!r.hHits) return;
  m_pPoints = static_cast<const tagPAN_Point*>(::GlobalLock(r.hHits));
  if (!m_pPoints) return;
  m_hBlock = r.hHits;
  // The count is capped by what the block can hold: nHits of 5 with room for 3 quads gives 3.
  m_nCount = int(std::min<size_t>(size_t(r.nHits), ::GlobalSize(r.hHits) / kQuadBytes));
}

CSearchHitQuads::~CSearchHitQuads() {
  // m_hBlock is set only after a successful lock, so each unlock has its lock.
  if (m_hBlock) ::GlobalUnlock(m_hBlock);
}

void FreeSearchHitBlock(PAN_CtlSearchInfo& r) {
  if (r.hHits) ::GlobalFree(r.hHits);
  r.hHits = nullptr;
}

TextSearchResult SearchDrawingText(CDOLVControl& control, PAN_CtlSearchInfo& r, LPCSTR text, DWORD flags) {
  SetSearchOptions(r, flags);
  const int current = int(control.GetPage());
  // nFound still holds the result of the search before, as Send resets it later. Without exactly
  // one hit the search starts at the top of the current page.
  PAN_CtlCaretPos start = r.nFound == 1 ? r.Hit : PAN_CtlCaretPos{current, 1, 0};
  ClampStart(start, current);
  return Send(control, r, text, start);
}

TextSearchResult SearchFromCaret(CDOLVControl& control, PAN_CtlSearchInfo& r, int kind, LPCSTR text, DWORD flags,
                                 const PAN_CtlCaretPos& at) {
  SetSearchOptions(r, flags);
  // Tables ignore the column when deciding whether the caret still stands on the last hit;
  // documents need it to match too.
  const bool onHit = r.nFound == 1 && at.nPage == r.Hit.nPage && at.nRow == r.Hit.nRow &&
                     (kind != PAN_KIND_DOCUMENT || at.nCol == r.Hit.nCol);
  PAN_CtlCaretPos start = at;
  if (onHit) {
    start = r.Hit;
    // Moves off the hit so that it is not found again: a document hit in column 7 continues from 8
    // downwards or 6 upwards, a table hit in row 4 from column 0 of row 5 or row 3.
    const int step = r.bDown ? 1 : -1;
    if (kind == PAN_KIND_DOCUMENT) {
      start.nCol += step;
    } else {
      start.nRow += step;
      start.nCol = 0;
    }
  }
  ClampStart(start, 1);
  TextSearchResult result = Send(control, r, text, start);
  // With the caret on the hit, the next call sees onHit and steps on.
  if (result == TextSearchResult::kFound && kind != PAN_KIND_DOCUMENT) control.SetCaretPos(r.Hit);
  return result;
}

BOOL ShowSearchHit(CDOLVControl& control, PAN_CtlSearchInfo& r, BOOL* turned) {
  if (turned) *turned = FALSE;
  double x1 = FLT_MAX, y1 = FLT_MAX, x2 = -FLT_MAX, y2 = -FLT_MAX;
  auto take = [&](const tagPAN_Point& p) {
    x1 = std::min(x1, p.x), y1 = std::min(y1, p.y), x2 = std::max(x2, p.x), y2 = std::max(y2, p.y);
  };
  if (r.nHits < 2) {
    take(r.Corners[0]);
    take(r.Corners[2]);
  } else {
    int read = 0;
    {
      // This scope ends the lock before the block may be freed below.
      CSearchHitQuads quads(r);
      for (read = 0; read < quads.Count(); ++read)
        for (int k = 0; k < 4; ++k) take(quads.Quad(read)[k]);
    }
    if (read == 0) {
      FreeSearchHitBlock(r);
      return FALSE;
    }
  }
  // The page is turned first because GetPageSize below asks for the control's current page.
  if (r.Hit.nPage != int(control.GetPage())) {
    control.SetPage(UINT(r.Hit.nPage), FALSE);
    if (turned) *turned = TRUE;
  }
  // The longer side is added all round: a hit of 40 x 10 is shown in a box of 120 x 90.
  const double grow = std::max(x2 - x1, y2 - y1);
  tagPAN_Rect box{{x1 - grow, y1 - grow, 0}, {x2 + grow, y2 + grow, 0}};
  tagPAN_Rect page{};
  control.GetPageSize(page, control.GetPage());
  const double pageW = std::fabs(page.max.x - page.min.x), pageH = std::fabs(page.max.y - page.min.y);
  // A box larger than the page in either direction gives way to the whole page.
  if (pageW < box.max.x - box.min.x || pageH < box.max.y - box.min.y) box = page;
  control.SetViewExtents(box);
  return TRUE;
}

void DrawSearchHitOutlines(CWnd& window, CDOLVControl& control, PAN_CtlSearchInfo& r) {
  {
    CSearchHitQuads quads(r);
    if (quads.Count() > 0 && window.GetSafeHwnd()) {
      CClientDC dc(&window);
      CPen pen(PS_SOLID, 1, RGB(0x80, 0x80, 0x80));
      CPen* oldPen = dc.SelectObject(&pen);
      // XOR drawing means that the same outline drawn a second time removes the first.
      const int oldRop = dc.SetROP2(R2_XORPEN);
      HDC hdc = dc.GetSafeHdc();
      const int oldMap = ::SetMapMode(hdc, MM_TEXT);
      const int oldFill = ::SetPolyFillMode(hdc, ALTERNATE);
      for (int hit = 0; hit < quads.Count(); ++hit) {
        POINT polygon[5];
        for (int i = 0; i < 4; ++i) {
          // A copy, since WorldToClient converts the point in place and the quads are read-only.
          tagPAN_Point p = quads.Quad(hit)[i];
          control.WorldToClient(p);
          polygon[i] = POINT{LONG(std::lround(p.x)), LONG(std::lround(p.y))};
        }
        polygon[4] = polygon[0];
        dc.Polygon(polygon, 5);
      }
      ::SetPolyFillMode(hdc, oldFill);
      ::SetMapMode(hdc, oldMap);
      dc.SetROP2(oldRop);
      // The pen must leave the device context before it is destroyed at the end of this scope.
      dc.SelectObject(oldPen);
    }
  }
  // Drawn once: the block goes, also when it could not be locked.
  if (r.nHits >= 2) FreeSearchHitBlock(r);
}
