// Print preview: the preview device context, the preview view with its
// toolbar commands, the frame's preview mode and the view's start and end
// of a preview.
#include <afxpreview.h>
#include <afxrescode.h>
#include <gdi/gdiextra.h>
#include <winspool.h>

#include <algorithm>
#include <cmath>

namespace {

// Shows a print job on screen by having the printing view draw each page into a scaled bitmap.
// CView::DoPrintPreview puts the frame into preview mode, creates the toolbar and the preview
// view, and hands the printing view to SetPrintView. BeginPreviewJob then obtains the printer DC
// and starts the job. From there PreparePage asks the job for a page, ComputeLayout fits the paper
// to the window, and OnDraw prints into CPreviewDC's bitmap and copies it out. Closing runs
// through OnPreviewClose to CView::OnEndPrintPreview, which must restore the frame before
// destroying the preview view, because that view's destructor deletes the saved frame state.
constexpr int kMargin = 8;       // grey around and between the pages
constexpr int kShadow = 3;       // the page's shadow
constexpr int kLineStep = 16;    // one scroll line
constexpr COLORREF kGround = RGB(128, 128, 128);

// The framework's own preview toolbar, registered on first use.
void RegisterDefaultToolBar() {
  // A template already registered under this id wins, so an application can supply its own
  // toolbar.
  if (AfxFindDialogTemplate(AFX_IDD_PREVIEW_TOOLBAR)) return;
  CDialogTemplateDesc t;
  t.dwStyle = WS_CHILD;
  // Buttons are 72 wide at a pitch of 76. The seventh starts at 4 + 6 * 76 = 460 and ends at 532,
  // which leaves a gap of 4 before the total width of 536. Adding a button means changing the 7.
  t.cx = 7 * 76 + 4;
  t.cy = 30;
  const struct {
    const char* text;
    int id;
  } buttons[] = {{"Print...", AFX_ID_PREVIEW_PRINT},  {"Next Page", AFX_ID_PREVIEW_NEXT},
                 {"Prev Page", AFX_ID_PREVIEW_PREV},  {"Two Page", AFX_ID_PREVIEW_NUMPAGE},
                 {"Zoom In", AFX_ID_PREVIEW_ZOOMIN},  {"Zoom Out", AFX_ID_PREVIEW_ZOOMOUT},
                 {"Close", AFX_ID_PREVIEW_CLOSE}};
  int x = 4;
  for (const auto& b : buttons) {
    t.items.push_back({"Button", b.text, b.id, BS_PUSHBUTTON | WS_TABSTOP, x, 4, 72, 22});
    x += 76;
  }
  AfxRegisterDialogTemplate(AFX_IDD_PREVIEW_TOOLBAR, t);
}

// The printer of the application's settings, else the default printer.
HDC CreateApplicationPrinterDC(CPrintDialog& dialog) {
  CWinApp* app = AfxGetApp();
  CString device;
  if (app && app->m_hDevNames) {
    if (auto* names = static_cast<const BYTE*>(::GlobalLock(app->m_hDevNames))) {
      // The second WORD of a DEVNAMES block is the offset of the device name from the start of the
      // block. The name is copied into the CString, so it outlives the unlock.
      device = reinterpret_cast<const char*>(names + reinterpret_cast<const WORD*>(names)[1]);
      ::GlobalUnlock(app->m_hDevNames);
    }
  }
  if (device.IsEmpty()) {
    char name[256] = {};
    DWORD size = sizeof name;
    if (::GetDefaultPrinterA(name, &size)) device = name;
  }
  if (device.IsEmpty()) return nullptr;
  // The application's DEVMODE carries its paper size and orientation. It has to stay locked while
  // CreateDCA reads it; without one, the driver's defaults apply.
  DEVMODEA* mode = app && app->m_hDevMode ? static_cast<DEVMODEA*>(::GlobalLock(app->m_hDevMode)) : nullptr;
  HDC dc = ::CreateDCA(nullptr, device, nullptr, mode);
  if (mode) ::GlobalUnlock(app->m_hDevMode);
  dialog.m_strDeviceName = device;
  return dc;
}

// The keys of a preview: Page Down and Page Up turn the pages, Escape
// closes it.
constexpr UINT kPreviewAccelerators = 30721;
HACCEL PreviewAccelerators() {
  if (HACCEL h = AfxLoadAccelerators(kPreviewAccelerators)) return h;
  AfxRegisterAccelerators(kPreviewAccelerators, {{FVIRTKEY, VK_NEXT, AFX_ID_PREVIEW_NEXT},
                                                 {FVIRTKEY, VK_PRIOR, AFX_ID_PREVIEW_PREV},
                                                 {FVIRTKEY, VK_ESCAPE, AFX_ID_PREVIEW_CLOSE}});
  return AfxLoadAccelerators(kPreviewAccelerators);
}

// Closing the frame while it previews ends the preview.
void ClosePreviewOfFrame(CFrameWnd* frame) {
  if (auto* view = dynamic_cast<CPreviewView*>(frame->GetDlgItem(AFX_IDW_PANE_FIRST))) view->OnPreviewClose();
}

}  // namespace

// CPreviewDC -------------------------------------------------------------------------------

IMPLEMENT_DYNAMIC(CPreviewDC, CDC)

CPreviewDC::CPreviewDC() = default;

// The printer DC in m_hAttribDC is not deleted here; CPreviewView's destructor deletes it.
CPreviewDC::~CPreviewDC() { Release(); }

// Takes the bitmap out of the DC but keeps both. Afterwards GetPageBitmap can be selected into
// another DC, which GDI refuses while the bitmap is still selected here. Calling it twice does no
// harm, since m_hOldBitmap is cleared.
void CPreviewDC::EndPage() {
  if (m_hDC && m_hOldBitmap) ::SelectObject(m_hDC, m_hOldBitmap);
  m_hOldBitmap = nullptr;
}

// The order matters: a bitmap cannot be deleted while a DC holds it, so it is deselected first,
// then the DC goes, then the bitmap.
void CPreviewDC::Release() {
  EndPage();
  if (m_hDC) ::DeleteDC(m_hDC);
  m_hDC = nullptr;
  if (m_hPage) ::DeleteObject(m_hPage);
  m_hPage = nullptr;
}

void CPreviewDC::SetAttribDC(HDC hDC) {
  Release();
  m_hAttribDC = hDC;
  // Until a page begins, a DC without a picture answers for the printer.
  if (hDC) m_hDC = GdiCreatePreviewDC(hDC, m_scaleX, m_scaleY, 0, 0);
}

// Stores the scale only. The existing m_hDC keeps its old one until BeginPage makes a new DC.
// Values of zero or less leave the previous factor in place.
void CPreviewDC::SetScale(double sx, double sy) {
  if (sx > 0) m_scaleX = sx;
  if (sy > 0) m_scaleY = sy;
}

CSize CPreviewDC::GetPaperSize() const {
  if (!m_hAttribDC) return CSize();
  int w = ::GetDeviceCaps(m_hAttribDC, PHYSICALWIDTH), h = ::GetDeviceCaps(m_hAttribDC, PHYSICALHEIGHT);
  // A device that reports no physical page, such as a display, falls back to its drawable area.
  if (w <= 0 || h <= 0) w = ::GetDeviceCaps(m_hAttribDC, HORZRES), h = ::GetDeviceCaps(m_hAttribDC, VERTRES);
  return CSize(w, h);
}

CPoint CPreviewDC::GetPrintableOffset() const {
  if (!m_hAttribDC) return CPoint();
  return CPoint(::GetDeviceCaps(m_hAttribDC, PHYSICALOFFSETX), ::GetDeviceCaps(m_hAttribDC, PHYSICALOFFSETY));
}

// Converts printer pixels, counted from the printable corner, to bitmap pixels counted from the
// paper's corner. With a scale of 0.1 and an offset of 150, x = 300 becomes (300 + 150) * 0.1 =
// 45.
CPoint CPreviewDC::PrinterToPage(CPoint pt) const {
  CPoint offset = GetPrintableOffset();
  return CPoint((int)std::lround((pt.x + offset.x) * m_scaleX), (int)std::lround((pt.y + offset.y) * m_scaleY));
}

// Builds a fresh DC and bitmap for one page at the current scale. On success the caller draws and
// then calls EndPage; if either object cannot be created, both are released.
BOOL CPreviewDC::BeginPage() {
  if (!m_hAttribDC) return FALSE;
  Release();
  CSize paper = GetPaperSize();
  // Paper that rounds down to nothing still gets one pixel, so the bitmap has a real size.
  m_sizePage = CSize(std::max(1, (int)std::lround(paper.cx * m_scaleX)), std::max(1, (int)std::lround(paper.cy * m_scaleY)));
  // The printable area's corner becomes the new DC's offset, so that what the view draws at its
  // origin lands inside the margins.
  CPoint corner = PrinterToPage(CPoint(0, 0));
  m_hDC = GdiCreatePreviewDC(m_hAttribDC, m_scaleX, m_scaleY, corner.x, corner.y);
  // The bitmap is made compatible with the screen, because one compatible with a new memory DC
  // would be monochrome.
  HDC screen = ::GetDC(nullptr);
  m_hPage = ::CreateCompatibleBitmap(screen, m_sizePage.cx, m_sizePage.cy);
  ::ReleaseDC(nullptr, screen);
  if (!m_hDC || !m_hPage) {
    Release();
    return FALSE;
  }
  // The white paper, margins included.
  HDC plain = ::CreateCompatibleDC(nullptr);
  // The fill goes through a separate DC with no offset or scale. m_hDC starts at the printable
  // corner, so the same rectangle there would not match the paper.
  HGDIOBJ old = ::SelectObject(plain, m_hPage);
  RECT all{0, 0, m_sizePage.cx, m_sizePage.cy};
  ::FillRect(plain, &all, (HBRUSH)::GetStockObject(WHITE_BRUSH));
  ::SelectObject(plain, old);
  ::DeleteDC(plain);
  // The bitmap can be selected here only because the plain DC has let go of it.
  m_hOldBitmap = ::SelectObject(m_hDC, m_hPage);
  return m_hOldBitmap != nullptr;
}

// CPreviewView -----------------------------------------------------------------------------

IMPLEMENT_DYNCREATE(CPreviewView, CView)

BEGIN_MESSAGE_MAP(CPreviewView, CView)
  ON_COMMAND(AFX_ID_PREVIEW_CLOSE, &CPreviewView::OnPreviewCloseCmd)
  ON_COMMAND(AFX_ID_PREVIEW_NUMPAGE, &CPreviewView::OnNumPageChange)
  ON_COMMAND(AFX_ID_PREVIEW_NEXT, &CPreviewView::OnNextPage)
  ON_COMMAND(AFX_ID_PREVIEW_PREV, &CPreviewView::OnPrevPage)
  ON_COMMAND(AFX_ID_PREVIEW_PRINT, &CPreviewView::OnPreviewPrint)
  ON_COMMAND(AFX_ID_PREVIEW_ZOOMIN, &CPreviewView::OnZoomIn)
  ON_COMMAND(AFX_ID_PREVIEW_ZOOMOUT, &CPreviewView::OnZoomOut)
  ON_UPDATE_COMMAND_UI(AFX_ID_PREVIEW_NUMPAGE, &CPreviewView::OnUpdateNumPageChange)
  ON_UPDATE_COMMAND_UI(AFX_ID_PREVIEW_NEXT, &CPreviewView::OnUpdateNextPage)
  ON_UPDATE_COMMAND_UI(AFX_ID_PREVIEW_PREV, &CPreviewView::OnUpdatePrevPage)
  ON_UPDATE_COMMAND_UI(AFX_ID_PREVIEW_ZOOMIN, &CPreviewView::OnUpdateZoomIn)
  ON_UPDATE_COMMAND_UI(AFX_ID_PREVIEW_ZOOMOUT, &CPreviewView::OnUpdateZoomOut)
  ON_WM_LBUTTONDOWN()
  ON_WM_SIZE()
  ON_WM_VSCROLL()
  ON_WM_HSCROLL()
  ON_WM_ERASEBKGND()
END_MESSAGE_MAP()

CPreviewView::CPreviewView() = default;

// Frees what BeginPreviewJob and DoPrintPreview handed to the view. Each pointer may still be null
// when the preview failed early.
CPreviewView::~CPreviewView() {
  delete m_pPreviewDC;
  if (m_pPreviewInfo) {
    // The dialog is deleted separately below, so the print info must no longer refer to it when it
    // is destroyed.
    m_pPreviewInfo->m_pPD = nullptr;
    delete m_pPreviewInfo;
  }
  if (m_pPrintDialog) {
    if (m_pPrintDialog->m_pd.hDC) ::DeleteDC(m_pPrintDialog->m_pd.hDC);
    delete m_pPrintDialog;
  }
  delete m_pPreviewState;
}

// A FALSE result leaves a partly built job. DoPrintPreview answers it with OnPreviewClose, and the
// destructor frees the pieces.
BOOL CPreviewView::SetPrintView(CView* pPrintView) {
  if (!pPrintView) return FALSE;
  m_pPrintView = pPrintView;
  return BeginPreviewJob();
}

// Runs the first half of a print job: prepare, find a printer, begin. m_pPreviewDC is created only
// after the view has accepted and a printer exists, because OnEndPrintPreview takes a non-null
// m_pPreviewDC as the sign that OnEndPrinting is due.
BOOL CPreviewView::BeginPreviewJob() {
  m_pPrintDialog = new CPrintDialog(FALSE, PD_ALLPAGES | PD_USEDEVMODECOPIES | PD_NOSELECTION, this);
  m_pPreviewInfo = new CPrintInfo;
  m_pPreviewInfo->m_pPD = m_pPrintDialog;
  m_pPreviewInfo->m_bPreview = TRUE;
  if (!TargetPreparePrinting(m_pPreviewInfo)) return FALSE;
  // The view's preparation may already have supplied a printer DC, and that one is kept.
  if (!m_pPrintDialog->m_pd.hDC) m_pPrintDialog->m_pd.hDC = CreateApplicationPrinterDC(*m_pPrintDialog);
  if (!m_pPrintDialog->m_pd.hDC) {
    AfxMessageBox("No printer is available for the preview.", MB_ICONEXCLAMATION);
    return FALSE;
  }
  m_pPreviewDC = new CPreviewDC;
  m_pPreviewDC->SetAttribDC(m_pPrintDialog->m_pd.hDC);
  TargetBeginPrinting(m_pPreviewDC, m_pPreviewInfo);
  // Must be set before ComputeLayout, which divides the window's width by the number of pages.
  m_nPages = m_nZoomOutPages = std::clamp<UINT>(m_pPreviewInfo->m_nNumPreviewPages, 1, m_nMaxPages);
  // The preview opens at the later of the job's first page and the requested start. With a minimum
  // of 1 and a start of 3 it opens at page 3; if both are 0 it opens at page 1.
  UINT first = std::max(m_pPreviewInfo->GetMinPage(), m_pPreviewInfo->GetFromPage());
  m_nCurrentPage = first ? first : 1;
  ComputeLayout();
  OnDisplayPageNumber(m_nCurrentPage, CountShownPages());
  return TRUE;
}

// Makes nPage the current page of the job and lets the view set up the DC for it. Returns FALSE if
// the page does not exist. As a side effect it can lower the job's last page or recompute the
// layout, so callers should read both afterwards.
BOOL CPreviewView::PreparePage(UINT nPage) {
  if (!m_pPreviewInfo || !m_pPreviewDC || nPage < 1) return FALSE;
  if (nPage > m_pPreviewInfo->GetMaxPage()) return FALSE;
  m_pPreviewInfo->m_nCurPage = nPage;
  // Set again for each page, since a view that refused an earlier page left it FALSE.
  m_pPreviewInfo->m_bContinuePrinting = TRUE;
  HDC printer = m_pPreviewDC->m_hAttribDC;
  // The drawing rectangle is the printable area in printer pixels, as on a real print run,
  // whatever the zoom.
  m_pPreviewInfo->m_rectDraw.SetRect(0, 0, ::GetDeviceCaps(printer, HORZRES), ::GetDeviceCaps(printer, VERTRES));
  TargetPrepareDC(m_pPreviewDC, m_pPreviewInfo);
  // The view may have turned the paper for this page.
  if (m_pPreviewDC->GetPaperSize() != m_sizePaper) ComputeLayout();
  if (m_pPreviewInfo->m_bContinuePrinting && nPage <= m_pPreviewInfo->GetMaxPage()) return TRUE;
  // The job ended before this page: it is the end of the document.
  if (nPage > 1 && m_pPreviewInfo->GetMaxPage() >= nPage) m_pPreviewInfo->SetMaxPage(nPage - 1);
  // A refusal of page 4 has just set the last page to 3, so later range checks stop there without
  // asking the view again. Page 1 is never cut off this way.
  return FALSE;
}

// Counts how many of the m_nPages places have a page behind them. It leaves the job on the last
// page it asked for, and it reports 1 even when no page could be prepared, so callers that draw
// must prepare each page again.
UINT CPreviewView::CountShownPages() {
  UINT n = 0;
  while (n < m_nPages && m_nCurrentPage + n <= m_pPreviewInfo->GetMaxPage()) {
    // The job lays pages out when first asked and says where it ends.
    if (!PreparePage(m_nCurrentPage + n)) break;
    ++n;
  }
  return std::max<UINT>(n, 1);
}

// Works out the scale, page size and scroll range from the window, paper and zoom state. It must
// run again when one of these changes. With no printer or no paper size it leaves the old layout.
void CPreviewView::ComputeLayout() {
  if (!m_pPreviewDC || !m_pPreviewDC->m_hAttribDC) return;
  CRect client;
  GetClientRect(&client);
  HDC printer = m_pPreviewDC->m_hAttribDC;
  // The lower bound of 1 keeps the divisions below from failing on a device that reports no
  // resolution.
  double dpiX = std::max(1, ::GetDeviceCaps(printer, LOGPIXELSX)), dpiY = std::max(1, ::GetDeviceCaps(printer, LOGPIXELSY));
  CSize paper = m_pPreviewDC->GetPaperSize();
  // Remembered so that PreparePage can tell when a page changes the paper.
  m_sizePaper = paper;
  double inchesW = paper.cx / dpiX, inchesH = paper.cy / dpiY;
  if (inchesW <= 0 || inchesH <= 0) return;
  // Screen pixels per inch of paper: fitted, true size, and between.
  int pages = m_nZoomState == ZOOM_OUT ? (int)m_nPages : 1;
  // Two pages in a window 800 wide need three margins and two shadows: (800 - 24 - 6) / 2 = 385
  // pixels each. On paper 8.5 inches wide that allows about 45.3 pixels per inch; the tighter of
  // width and height decides.
  double availW = std::max(1, (client.Width() - kMargin * (pages + 1) - kShadow * pages)) / (double)pages;
  double availH = std::max(1, client.Height() - 2 * kMargin - kShadow);
  double fit = std::min(availW / inchesW, availH / inchesH);
  HDC screen = ::GetDC(nullptr);
  double trueSize = ::GetDeviceCaps(screen, LOGPIXELSX);
  ::ReleaseDC(nullptr, screen);
  double inch = fit;
  // Zooming never shrinks below the fitted size. With a fit of 53 and a screen of 96 pixels per
  // inch, the largest zoom uses 96 and the middle one (53 + 96) / 2 = 74.5. In a window big enough
  // for the fit to exceed 96, all three states look alike.
  if (m_nZoomState == ZOOM_IN) inch = std::max(fit, trueSize);
  else if (m_nZoomState == ZOOM_MIDDLE) inch = std::max(fit, (fit + std::max(fit, trueSize)) / 2);
  m_scale = inch / dpiX;
  // Each axis uses its own resolution, so a printer with different horizontal and vertical dpi
  // still shows paper of the right shape.
  m_pPreviewDC->SetScale(inch / dpiX, inch / dpiY);
  m_sizePage = CSize((int)std::lround(inchesW * inch), (int)std::lround(inchesH * inch));
  m_sizeTotal = CSize(m_sizePage.cx + 2 * kMargin + kShadow, m_sizePage.cy + 2 * kMargin + kShadow);
  if (m_nZoomState == ZOOM_OUT) m_ptScroll = CPoint();
  // A move of zero pulls the old scroll position back inside the new limits.
  ScrollBy(0, 0);
}

// Gives the screen position of the i-th shown page. When zoomed there is one page, so i is ignored
// and the scroll position is subtracted; otherwise the row of pages is centred and does not
// scroll.
CRect CPreviewView::GetPageRect(int i) const {
  CRect client;
  GetClientRect(&client);
  if (m_nZoomState != ZOOM_OUT) {
    int x = std::max(kMargin, (client.Width() - m_sizePage.cx) / 2);
    return CRect(CPoint(x - m_ptScroll.x, kMargin - m_ptScroll.y), m_sizePage);
  }
  int pages = (int)m_nPages;
  int used = pages * m_sizePage.cx + (pages - 1) * (kMargin + kShadow);
  // Two pages 385 wide in a window of 800 use 2 * 385 + 11 = 781, so the first starts at 9 and the
  // second at 9 + 396 = 405. When the row is too wide, it starts at the margin.
  int x = std::max(kMargin, (client.Width() - used) / 2) + i * (m_sizePage.cx + kMargin + kShadow);
  int y = std::max(kMargin, (client.Height() - m_sizePage.cy) / 2);
  return CRect(CPoint(x, y), m_sizePage);
}

// Moves the scroll position and clamps it between 0 and the part of the page that does not fit. A
// total height of 1075 in a window of 600 allows 475. Callers may pass steps that are far too
// large, and must invalidate the view themselves.
void CPreviewView::ScrollBy(int dx, int dy) {
  CRect client;
  GetClientRect(&client);
  CPoint limit(std::max(0, (int)m_sizeTotal.cx - client.Width()), std::max(0, (int)m_sizeTotal.cy - client.Height()));
  if (m_nZoomState == ZOOM_OUT) limit = CPoint();
  m_ptScroll.x = std::clamp((int)m_ptScroll.x + dx, 0, (int)limit.x);
  m_ptScroll.y = std::clamp((int)m_ptScroll.y + dy, 0, (int)limit.y);
}

// OnDraw fills the whole client area, so erasing first would only flicker.
BOOL CPreviewView::OnEraseBkgnd(CDC*) { return TRUE; }

void CPreviewView::OnDraw(CDC* pDC) {
  CRect client;
  GetClientRect(&client);
  pDC->FillSolidRect(&client, kGround);
  // Once closing has begun the job must not be asked for pages, so only the background is painted.
  if (!m_pPreviewDC || !HasPrintTarget() || m_bEnding) return;
  UINT shown = CountShownPages();
  for (UINT i = 0; i < shown; ++i) {
    UINT page = m_nCurrentPage + i;
    // Counting left the job on the last shown page. Each page is prepared again so that the print
    // info and DC belong to the page about to be drawn.
    if (!PreparePage(page)) {
      // The page turned out not to exist: show the last one there is.
      if (i == 0 && page > 1) {
        // This invalidates the view, so the next paint draws the earlier page and nothing more is
        // drawn now.
        SetCurrentPage(page - 1);
        return;
      }
      break;
    }
    CRect r = GetPageRect((int)i);
    // The black rectangle sits 3 pixels right and down; the page covers all but the strips that
    // form the shadow.
    pDC->FillSolidRect(r.left + kShadow, r.top + kShadow, r.Width(), r.Height(), RGB(0, 0, 0));
    if (!m_pPreviewDC->BeginPage()) continue;
    // Restores whatever the view's printing code selected or changed, before the bitmap is taken
    // out.
    int saved = ::SaveDC(m_pPreviewDC->m_hDC);
    TargetPrint(m_pPreviewDC, m_pPreviewInfo);
    ::RestoreDC(m_pPreviewDC->m_hDC, saved);
    // Has to come before the bitmap is selected into the source DC, since GDI allows it in one DC
    // at a time.
    m_pPreviewDC->EndPage();
    HDC source = ::CreateCompatibleDC(pDC->GetSafeHdc());
    HGDIOBJ old = ::SelectObject(source, m_pPreviewDC->GetPageBitmap());
    // The bitmap and the rectangle are rounded separately and can differ by a pixel, so the copy
    // uses the smaller of the two.
    CSize size = m_pPreviewDC->GetPageSize();
    ::BitBlt(pDC->GetSafeHdc(), r.left, r.top, std::min<int>(size.cx, r.Width()), std::min<int>(size.cy, r.Height()),
             source, 0, 0, SRCCOPY);
    ::SelectObject(source, old);
    ::DeleteDC(source);
    // The page's edge.
    HGDIOBJ pen = ::SelectObject(pDC->GetSafeHdc(), ::GetStockObject(BLACK_PEN));
    // The hollow brush keeps Rectangle from painting over the page just copied.
    HGDIOBJ brush = ::SelectObject(pDC->GetSafeHdc(), ::GetStockObject(NULL_BRUSH));
    ::Rectangle(pDC->GetSafeHdc(), r.left - 1, r.top - 1, r.right + 1, r.bottom + 1);
    ::SelectObject(pDC->GetSafeHdc(), brush);
    ::SelectObject(pDC->GetSafeHdc(), pen);
  }
  // Drawing moved the job's current page along, so it is set back to the first shown page.
  m_pPreviewInfo->m_nCurPage = m_nCurrentPage;
}

// Clamps the request to 1 and the job's last known page, and returns to the top of the page.
// Counting the shown pages may still lower that last page.
void CPreviewView::SetCurrentPage(UINT nPage, BOOL) {
  UINT last = m_pPreviewInfo ? m_pPreviewInfo->GetMaxPage() : 1;
  m_nCurrentPage = std::clamp<UINT>(nPage, 1, std::max<UINT>(1, last));
  if (m_pPreviewInfo) m_pPreviewInfo->m_nCurPage = m_nCurrentPage;
  m_ptScroll = CPoint();
  ScrollBy(0, 0);
  OnDisplayPageNumber(m_nCurrentPage, m_pPreviewInfo ? CountShownPages() : 1);
  Invalidate(TRUE);
}

// Zoomed views show one page, so the page count of the whole-page view is put aside and brought
// back later: from two pages, zooming in shows one, and zooming out fully shows two again.
// m_nPages has to be set before ComputeLayout reads it.
void CPreviewView::SetZoomState(UINT nNewState) {
  if (nNewState > ZOOM_IN || nNewState == m_nZoomState) return;
  if (m_nZoomState == ZOOM_OUT) m_nZoomOutPages = m_nPages;
  m_nZoomState = nNewState;
  m_nPages = m_nZoomState == ZOOM_OUT ? m_nZoomOutPages : 1;
  ComputeLayout();
  OnDisplayPageNumber(m_nCurrentPage, m_pPreviewInfo ? CountShownPages() : 1);
  Invalidate(TRUE);
}

void CPreviewView::OnDisplayPageNumber(UINT nPage, UINT nPagesDisplayed) {
  CFrameWnd* frame = GetParentFrame();
  if (!frame) return;
  CString text;
  if (nPagesDisplayed > 1) text.Format("Pages %u-%u", nPage, nPage + nPagesDisplayed - 1);
  else text.Format("Page %u", nPage);
  frame->SetMessageText(text);
}

// ---- commands

void CPreviewView::OnNextPage() {
  if (!m_pPreviewInfo) return;
  UINT next = m_nCurrentPage + 1;
  // Trying the page first finds the end of a job whose length was not known. A refusal lowers the
  // last page and leaves the display where it is.
  if (next > m_pPreviewInfo->GetMaxPage() || !PreparePage(next)) return;
  SetCurrentPage(next);
}

void CPreviewView::OnPrevPage() {
  if (m_nCurrentPage > 1) SetCurrentPage(m_nCurrentPage - 1);
}

// Switches between one and two pages, or stays at one if m_nMaxPages is 1. It applies only to the
// whole-page view.
void CPreviewView::OnNumPageChange() {
  if (m_nZoomState != ZOOM_OUT) return;
  m_nPages = m_nPages == 1 ? std::min<UINT>(2, m_nMaxPages) : 1;
  m_nZoomOutPages = m_nPages;
  ComputeLayout();
  OnDisplayPageNumber(m_nCurrentPage, CountShownPages());
  Invalidate(TRUE);
}

void CPreviewView::OnZoomIn() {
  if (m_nZoomState < ZOOM_IN) SetZoomState(m_nZoomState + 1);
}

void CPreviewView::OnZoomOut() {
  if (m_nZoomState > ZOOM_OUT) SetZoomState(m_nZoomState - 1);
}

void CPreviewView::OnPreviewPrint() {
  // The pointer is copied because closing can destroy this object; no member may be used after
  // OnPreviewClose. The print command goes out only when the frame is back in its normal mode.
  CView* view = m_pPrintView;
  OnPreviewClose();
  if (view && ::IsWindow(view->GetSafeHwnd())) view->SendMessage(WM_COMMAND, ID_FILE_PRINT);
}

void CPreviewView::OnPreviewCloseCmd() { OnPreviewClose(); }

// Ends the preview once. m_bEnding stops a second close that arrives while the first is tearing
// windows down. The toolbar deletes itself, having m_bAutoDelete set, so the pointer is only
// cleared.
void CPreviewView::OnPreviewClose() {
  if (m_bEnding) return;
  m_bEnding = TRUE;
  if (m_pToolBar && ::IsWindow(m_pToolBar->GetSafeHwnd())) m_pToolBar->DestroyWindow();
  m_pToolBar = nullptr;
  POINT none{0, 0};
  // OnEndPrintPreview destroys this view's window. Only when there is no view to call must it be
  // done here.
  if (!TargetEndPreview(m_pPreviewDC, m_pPreviewInfo, none)) DestroyWindow();
}

bool CPreviewView::TargetEndPreview(CDC* pDC, CPrintInfo* pInfo, POINT point) {
  CView* view = m_pPrintView ? m_pPrintView : m_pOrigView;
  if (!view) return false;
  view->OnEndPrintPreview(pDC, pInfo, point, this);
  return true;
}

void CPreviewView::OnUpdateNextPage(CCmdUI* pCmdUI) {
  // The sum is the first page not yet shown. With pages 3 and 4 displayed, the button stays
  // enabled only if page 5 is within the job's range.
  BOOL more = m_pPreviewInfo && m_nCurrentPage + m_nPages <= m_pPreviewInfo->GetMaxPage();
  pCmdUI->Enable(more);
}

void CPreviewView::OnUpdatePrevPage(CCmdUI* pCmdUI) { pCmdUI->Enable(m_nCurrentPage > 1); }

void CPreviewView::OnUpdateNumPageChange(CCmdUI* pCmdUI) {
  // The label names what a click would switch to. While zoomed, the button is disabled and its
  // label follows the remembered page count.
  UINT pages = m_nZoomState == ZOOM_OUT ? m_nPages : m_nZoomOutPages;
  pCmdUI->SetText(pages == 1 ? "Two Page" : "One Page");
  pCmdUI->Enable(m_nZoomState == ZOOM_OUT && m_nMaxPages != 1 && m_pPreviewInfo &&
                 (m_pPreviewInfo->GetMaxPage() > 1 || m_nPages > 1));
}

void CPreviewView::OnUpdateZoomIn(CCmdUI* pCmdUI) { pCmdUI->Enable(m_nZoomState != ZOOM_IN); }
void CPreviewView::OnUpdateZoomOut(CCmdUI* pCmdUI) { pCmdUI->Enable(m_nZoomState != ZOOM_OUT); }

// ---- mouse, size and scrolling

void CPreviewView::OnLButtonDown(UINT, CPoint) {
  // A click steps the zoom in, and from the largest back to the whole page.
  SetZoomState(m_nZoomState == ZOOM_IN ? ZOOM_OUT : m_nZoomState + 1);
}

void CPreviewView::OnSize(UINT, int, int) {
  ComputeLayout();
  Invalidate(TRUE);
}

// Turns a scroll bar code into a relative move for ScrollBy. A thumb position is absolute, so the
// current position is subtracted: 120 with the view at 50 gives 70.
static int ScrollStep(UINT code, UINT pos, int page, int current) {
  switch (code) {
    case SB_LINEUP: return -kLineStep;
    case SB_LINEDOWN: return kLineStep;
    case SB_PAGEUP: return -page;
    case SB_PAGEDOWN: return page;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION: return (int)pos - current;
    case SB_TOP: return -current;
    // Far larger than any page on screen; ScrollBy cuts it down to the limit.
    case SB_BOTTOM: return 1 << 24;
    default: return 0;
  }
}

void CPreviewView::OnVScroll(UINT nSBCode, UINT nPos, CScrollBar*) {
  CRect client;
  GetClientRect(&client);
  ScrollBy(0, ScrollStep(nSBCode, nPos, client.Height(), m_ptScroll.y));
  Invalidate(TRUE);
}

void CPreviewView::OnHScroll(UINT nSBCode, UINT nPos, CScrollBar*) {
  CRect client;
  GetClientRect(&client);
  ScrollBy(ScrollStep(nSBCode, nPos, client.Width(), m_ptScroll.x), 0);
  Invalidate(TRUE);
}

// CView: the start and end of a preview -------------------------------------------------

BOOL CView::DoPrintPreview(UINT nIDResource, CView* pPrintView, CRuntimeClass* pPreviewViewClass,
                           CPrintPreviewState* pState) {
  // FALSE means that the caller still owns pState. After TRUE it belongs to the preview view,
  // which deletes it.
  if (!pPrintView || !pPreviewViewClass || !pState) return FALSE;
  CFrameWnd* frame = GetParentFrame();
  if (!frame) frame = dynamic_cast<CFrameWnd*>(AfxGetMainWnd());
  if (!frame) return FALSE;
  CCreateContext context;
  context.m_pCurrentFrame = frame;
  context.m_pCurrentDoc = GetDocument();
  context.m_pLastView = this;

  auto* view = dynamic_cast<CPreviewView*>(pPreviewViewClass->CreateObject());
  if (!view) return FALSE;
  view->m_pPreviewState = pState;
  view->m_pOrigView = this;
  // Comes before the toolbar and view are created. It hides the bars visible now, so the new
  // toolbar is not among them, and it moves the old pane to another id, leaving its own free for
  // the preview.
  frame->OnSetPreviewMode(TRUE, pState);

  auto fail = [&](bool windowMade) {
    frame->OnSetPreviewMode(FALSE, pState);
    if (view->m_pToolBar) {
      if (::IsWindow(view->m_pToolBar->GetSafeHwnd())) view->m_pToolBar->DestroyWindow();
      else delete view->m_pToolBar;
    }
    view->m_pToolBar = nullptr;
    // The view's destructor deletes m_pPreviewState, and OnFilePrintPreview deletes the same state
    // when it gets FALSE, so the link is cut before the view goes.
    view->m_pPreviewState = nullptr;  // the caller keeps it
    if (windowMade) view->DestroyWindow();
    else delete view;
    frame->RecalcLayout();
    return FALSE;
  };

  if (nIDResource == AFX_IDD_PREVIEW_TOOLBAR) RegisterDefaultToolBar();
  view->m_pToolBar = new CDialogBar;
  if (!view->m_pToolBar->Create(frame, nIDResource, WS_VISIBLE | CBRS_TOP, AFX_IDW_PREVIEW_BAR)) {
    delete view->m_pToolBar;
    view->m_pToolBar = nullptr;
    return fail(false);
  }
  view->m_pToolBar->m_bAutoDelete = TRUE;
  if (!view->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE | WS_BORDER, CRect(0, 0, 0, 0), frame,
                    AFX_IDW_PANE_FIRST, &context))
    return fail(false);

  // Recorded before the preview becomes active, so that OnEndPrintPreview can give activation
  // back.
  pState->pViewActiveOld = frame->GetActiveView();
  if (CView* active = frame->GetActiveView()) active->OnActivateView(FALSE, active, active);
  frame->RecalcLayout();
  if (!view->SetPrintView(pPrintView)) {
    // Closing restores the frame and destroys the view together with the state. Returning FALSE
    // here would make the caller delete that state a second time.
    view->OnPreviewClose();
    return TRUE;  // the preview ended by itself
  }
  frame->SetActiveView(view);
  // Sets the buttons' enabled states and labels at once instead of waiting for idle time.
  view->m_pToolBar->SendMessage(WM_IDLEUPDATECMDUI, TRUE, 0);
  frame->RecalcLayout();
  frame->UpdateWindow();
  return TRUE;
}

void CView::OnFilePrintPreview() {
  auto* state = new CPrintPreviewState;
  if (!DoPrintPreview(AFX_IDD_PREVIEW_TOOLBAR, this, RUNTIME_CLASS(CPreviewView), state)) {
    AfxMessageBox("Command failed.", MB_ICONEXCLAMATION);
    delete state;
  }
}

// Undoes DoPrintPreview. pDC, pInfo and the state belong to pView, so the job is ended, the frame
// restored and another view activated before the window is destroyed. Only the frame is used after
// that.
void CView::OnEndPrintPreview(CDC* pDC, CPrintInfo* pInfo, POINT, CPreviewView* pView) {
  // The job ends only when it began (the print view accepted the preview).
  if (pView && pView->m_pPreviewDC) OnEndPrinting(pDC, pInfo);
  CFrameWnd* frame = pView ? pView->GetParentFrame() : GetParentFrame();
  CPrintPreviewState* state = pView ? pView->m_pPreviewState : nullptr;
  if (frame && state) frame->OnSetPreviewMode(FALSE, state);
  if (frame) {
    CView* back = state && state->pViewActiveOld ? state->pViewActiveOld : this;
    // The preview is dropped as active view first, without notification, so the frame does not
    // keep pointing at a view about to be destroyed.
    if (frame->GetActiveView() == pView) frame->SetActiveView(nullptr, FALSE);
    frame->SetActiveView(back);
  }
  if (pView) pView->DestroyWindow();
  if (frame) {
    frame->RecalcLayout();
    frame->Invalidate(TRUE);
  }
}

// CFrameWnd: preview mode ------------------------------------------------------------------

void CFrameWnd::OnSetPreviewMode(BOOL bPreview, CPrintPreviewState* pState) {
  if (!pState) return;
  if (bPreview) {
    pState->hiddenBars.clear();
    for (POSITION p = m_listControlBars.GetHeadPosition(); p;) {
      auto* bar = static_cast<CControlBar*>(m_listControlBars.GetNext(p));
      if (bar && ::IsWindow(bar->GetSafeHwnd()) && bar->IsWindowVisible()) {
        // Window handles are stored instead of object pointers, so a bar destroyed during the
        // preview is detected by IsWindow when the bars are shown again.
        pState->hiddenBars.push_back(bar->GetSafeHwnd());
        bar->ShowWindow(SW_HIDE);
      }
    }
    pState->hMenu = ::GetMenu(m_hWnd);
    if (pState->hMenu) ::SetMenu(m_hWnd, nullptr);
    pState->hAccelTable = m_hAccelTable;
    m_hAccelTable = PreviewAccelerators();
    pState->lpfnCloseProc = m_lpfnCloseProc;
    m_lpfnCloseProc = ClosePreviewOfFrame;
    if (CWnd* pane = GetDlgItem(pState->nIDMainPane)) {
      // The old pane keeps its window and contents but gives up its id, which is how the leaving
      // branch finds it again.
      pane->SetDlgCtrlID(AFX_IDW_PANE_SAVE);
      pane->ShowWindow(SW_HIDE);
    }
  } else {
    // The preview still holds the main pane's id at this point. It is cleared first so that two
    // windows do not share that id. The type check leaves other windows alone.
    if (CWnd* preview = GetDlgItem(pState->nIDMainPane))
      if (dynamic_cast<CPreviewView*>(preview)) preview->SetDlgCtrlID(0);
    if (CWnd* pane = GetDlgItem(AFX_IDW_PANE_SAVE)) {
      pane->SetDlgCtrlID(pState->nIDMainPane);
      pane->ShowWindow(SW_SHOW);
    }
    // A frame that had no menu is left without one.
    if (pState->hMenu) ::SetMenu(m_hWnd, pState->hMenu);
    pState->hMenu = nullptr;
    m_hAccelTable = pState->hAccelTable;
    m_lpfnCloseProc = pState->lpfnCloseProc;
    for (HWND bar : pState->hiddenBars)
      if (::IsWindow(bar)) ::ShowWindow(bar, SW_SHOW);
    pState->hiddenBars.clear();
  }
  RecalcLayout();
}
