// The difference masks of a 2D compare: both sides rendered black on white
// into monochrome bitmaps, combined into what only the first, only the
// second and both hold, and painted in colour on black into the result.
#include <BaseComView.h>
#include <uilang.h>

namespace {

// Renders one side, black ink on white, into the monochrome context; its
// colours and highlight-selection mode bit are put back afterwards.
void RenderSideBlack(CComControl* side, HDC dc, const RECT& rect, const tagPAN_Rect& range) {
  COLORREF fg = side->GetFgBgColor(0), bg = side->GetFgBgColor(1);
  side->SetFgBgColor(2, COLORREF(0x000000));
  side->SetFgBgColor(3, COLORREF(0xFFFFFF));
  // The bit is read before it is cleared, so that a control which had it off does not come back
  // with it on.
  BOOL highlight = (side->GetMode(0) & 0x400000) != 0;
  side->EnableModes(0x400000, FALSE);
  PAN_CtlRenderOptions ro{};
  ro.hDC = dc;
  ro.Range = range;
  ro.dwFlags = PAN_RENDER_BLACK;
  ro.rcDest = rect;
  try {
    side->RenderOntoDC(ro);
  } catch (CDOLVException* e) {
    side->EnableModes(0x400000, highlight);
    side->SetFgBgColor(2, fg);
    side->SetFgBgColor(3, bg);
    // Passed on once the control is restored; RenderDifferenceMasks catches it, logs it and frees
    // its bitmaps.
    throw;
  }
  side->EnableModes(0x400000, highlight);
  side->SetFgBgColor(2, fg);
  side->SetFgBgColor(3, bg);
}

}  // namespace

// Blitting a monochrome bitmap to a colour context gives 0 bits the context's text colour and 1
// bits its background colour, so black ink comes out in `text`. Returns 0 with nothing drawn when
// the context or bitmap is missing.
int DrawMonoBitmap(HDC dc, HBITMAP bitmap, const RECT& rect, COLORREF background, COLORREF text, DWORD rop) {
  if (!dc || !bitmap) return 0;
  HDC mem = ::CreateCompatibleDC(dc);
  if (!mem) return 0;
  HGDIOBJ old = ::SelectObject(mem, bitmap);
  // The caller's context gets its mode and colours back afterwards, so several masks can be drawn
  // into it in turn.
  int mode = ::SetBkMode(dc, OPAQUE);
  COLORREF oldText = ::SetTextColor(dc, text);
  COLORREF oldBack = ::SetBkColor(dc, background);
  ::BitBlt(dc, rect.left, rect.top, std::abs(rect.right - rect.left), std::abs(rect.bottom - rect.top), mem, 0, 0,
           rop);
  ::SetBkMode(dc, mode);
  ::SetTextColor(dc, oldText);
  ::SetBkColor(dc, oldBack);
  ::SelectObject(mem, old);
  ::DeleteDC(mem);
  return 1;
}

// The outputs are nulled first, so a failed call leaves null in each one given. On success the
// caller owns the returned bitmaps and must delete them; an output passed as null is deleted here
// instead.
int CBaseComView::RenderDifferenceMasks(HBITMAP* onlyFirst, HBITMAP* onlySecond, HBITMAP* inBoth, const RECT* rect,
                                        const tagPAN_Rect* range) {
  for (HBITMAP* out : {onlyFirst, onlySecond, inBoth})
    if (out) *out = nullptr;
  CComControl* first = GetFirstControl();
  CComControl* second = GetSecondControl();
  if (!rect || !range || !first || !second) return 0;
  int width = rect->right - rect->left, height = rect->bottom - rect->top;
  HBITMAP bm[3] = {};
  HDC dc[3] = {};
  HGDIOBJ old[3] = {};
  // Takes the bitmaps out of their contexts and deletes the contexts, but leaves the bitmaps
  // alive. It has to run before a bitmap is deleted or handed out, because GDI does not delete a
  // bitmap that is still selected and selects it into one context at a time.
  auto cleanUp = [&] {
    for (int i = 0; i < 3; ++i) {
      if (dc[i]) {
        if (old[i]) ::SelectObject(dc[i], old[i]);
        ::DeleteDC(dc[i]);
      }
      dc[i] = nullptr;
    }
  };
  for (int i = 0; i < 3; ++i) {
    bm[i] = ::CreateBitmap(width, height, 1, 1, nullptr);
    dc[i] = ::CreateCompatibleDC(nullptr);
    if (!bm[i] || !dc[i]) {
      cleanUp();
      for (HBITMAP b : bm)
        if (b) ::DeleteObject(b);
      return 0;
    }
    // CreateBitmap without initial bits leaves the contents undefined, so each bitmap is whitened
    // once selected.
    old[i] = ::SelectObject(dc[i], bm[i]);
    ::PatBlt(dc[i], 0, 0, width, height, WHITENESS);
  }
  // The masks are drawn at the origin of their bitmaps.
  RECT target{0, 0, width, height};
  try {
    RenderSideBlack(first, dc[0], target, *range);
    // The given range belongs to the first control. A copy is carried over to the second in three
    // steps, each working on the result of the one before, so their order matters.
    tagPAN_Rect other = *range;
    MapRangeToControl(first, other, FALSE, 1.0);
    MapRangeBetweenControls(first, second, other, TRUE);
    MapRangeToControl(second, other, TRUE, 1.0);
    RenderSideBlack(second, dc[1], target, other);
  } catch (CDOLVException* e) {
    LogDOLVError(e);
    cleanUp();
    for (HBITMAP b : bm) ::DeleteObject(b);
    return 0;
  }
  // Ink is 0 after rendering, and inverting makes it 1 so that AND yields the shared ink. Over
  // four pixels with first 1100 and second 1010, c becomes 1000; XOR with c leaves 0100 and 0010.
  // Inverting back to black ink gives the masks 1011, 1101 and 0111.
  HDC a = dc[0], b = dc[1], c = dc[2];
  ::BitBlt(a, 0, 0, width, height, nullptr, 0, 0, DSTINVERT);
  ::BitBlt(b, 0, 0, width, height, nullptr, 0, 0, DSTINVERT);
  ::BitBlt(c, 0, 0, width, height, a, 0, 0, SRCCOPY);
  ::BitBlt(c, 0, 0, width, height, b, 0, 0, SRCAND);
  if (onlyFirst) {
    ::BitBlt(a, 0, 0, width, height, c, 0, 0, SRCINVERT);
    ::BitBlt(a, 0, 0, width, height, nullptr, 0, 0, DSTINVERT);
  }
  if (onlySecond) {
    ::BitBlt(b, 0, 0, width, height, c, 0, 0, SRCINVERT);
    ::BitBlt(b, 0, 0, width, height, nullptr, 0, 0, DSTINVERT);
  }
  // Both XOR steps above need c with ink as 1, so its own inversion comes last.
  if (inBoth) ::BitBlt(c, 0, 0, width, height, nullptr, 0, 0, DSTINVERT);
  cleanUp();
  HBITMAP* outs[3] = {onlyFirst, onlySecond, inBoth};
  for (int i = 0; i < 3; ++i) {
    if (outs[i]) *outs[i] = bm[i];
    else ::DeleteObject(bm[i]);
  }
  return 1;
}

// Builds the three masks together and keeps them until they are discarded. They fit the result
// window's client size and the first control's view extents at that moment, and neither is checked
// again here: after a change of either, DiscardDifferenceMasks must run before the next paint.
int CBaseComView::EnsureDifferenceMasks() {
  if (m_hMasks[0] && m_hMasks[1] && m_hMasks[2]) return 1;
  DiscardDifferenceMasks();
  CComControl* first = GetFirstControl();
  CComControl* result = GetResultControl();
  if (!first || !GetSecondControl() || !result || !result->GetSafeHwnd()) return 0;
  CRect client;
  result->GetClientRect(&client);
  tagPAN_Rect range{};
  first->GetViewExtents(range);
  if (!RenderDifferenceMasks(&m_hMasks[0], &m_hMasks[1], &m_hMasks[2], &client, &range)) {
    DiscardDifferenceMasks();
    return 0;
  }
  return 1;
}

// The handles are nulled as they are deleted, so a second call does nothing and
// EnsureDifferenceMasks sees that it has to rebuild.
void CBaseComView::DiscardDifferenceMasks() {
  for (HBITMAP& m : m_hMasks) {
    if (m) ::DeleteObject(m);
    m = nullptr;
  }
}

// The masks go first, so the repaint that follows the invalidation renders them anew.
void CBaseComView::RedrawAllSides() {
  DiscardDifferenceMasks();
  for (CComControl* c : {GetResultControl(), GetSecondControl(), GetFirstControl()})
    if (c && c->GetSafeHwnd()) c->InvalidateRect(nullptr, TRUE);
}

// Returns 0 for a control other than the result, with nothing painted. The BeginPaint and EndPaint
// pair validates the window and supplies the update rectangle; the drawing itself goes through a
// separate window context clipped to that rectangle.
int CBaseComView::PaintResult(CComControl* control) {
  CComControl* result = GetResultControl();
  if (!control || control != result || !result->GetSafeHwnd()) return 0;
  PAINTSTRUCT ps{};
  ::BeginPaint(result->m_hWnd, &ps);
  ::EndPaint(result->m_hWnd, &ps);
  HDC dc = ::GetDC(result->m_hWnd);
  if (!dc) return 0;
  // SelectClipRgn works with a copy of the region, so the region can be deleted straight after.
  HRGN clip = ::CreateRectRgnIndirect(&ps.rcPaint);
  ::SelectClipRgn(dc, clip);
  ::DeleteObject(clip);
  int done = PaintDifferences(dc);
  ::ReleaseDC(result->m_hWnd, dc);
  return done;
}

// The black fill is part of the method: the masks are combined with XOR, and over black a colour
// XORed in appears as itself.
int CBaseComView::PaintDifferences(HDC dc) {
  if (!dc) return 0;
  CComControl* result = GetResultControl();
  CRect client(0, 0, 0, 0);
  if (result && result->GetSafeHwnd()) result->GetClientRect(&client);
  HBRUSH black = (HBRUSH)::GetStockObject(BLACK_BRUSH);
  ::FillRect(dc, &client, black);
  if (AreComparableFiles()) {
    const int shown[3] = {m_nViewDeletions, m_nViewAdditions, m_nViewUnchanged};
    const COLORREF colours[3] = {kCompareOnlyFirst, kCompareOnlySecond, kCompareInBoth};
    for (int i = 0; i < 3; ++i) {
      if (!shown[i]) continue;
      // One call builds all three masks, so the later passes normally find theirs ready. If
      // building fails the mask stays null and is not drawn.
      if (!m_hMasks[i]) EnsureDifferenceMasks();
      // Background 0 under XOR leaves pixels without ink as they are. The masks share no ink, so a
      // pixel is coloured by at most one of them and the drawing order has no effect.
      if (m_hMasks[i]) DrawMonoBitmap(dc, m_hMasks[i], client, 0x000000, colours[i], SRCINVERT);
    }
  } else if (GetFileInfo1().nType > 0 && GetFileInfo2().nType > 0) {
    // Shown when both file types are positive but the files cannot be compared; otherwise the
    // window stays black. The text is centred across, with its baseline at half the height.
    CString text = CTranslationUtils::sTranslate("IDS_COMPARE_CANNOT");
    COLORREF oldColour = ::SetTextColor(dc, 0xFFFFFF);
    int oldMode = ::SetBkMode(dc, TRANSPARENT);
    UINT oldAlign = ::SetTextAlign(dc, TA_BASELINE | TA_CENTER);
    ::TextOutA(dc, (client.left + client.right) / 2, (client.top + client.bottom) / 2, text, text.GetLength());
    ::SetTextAlign(dc, oldAlign);
    ::SetBkMode(dc, oldMode);
    ::SetTextColor(dc, oldColour);
  }
  return 1;
}
