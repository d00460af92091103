// Print preview: a view of three pages previewed in its frame, paged one
// or two at a time, zoomed, and the frame given back when it closes; the
// preview DC's mapping of printer pixels onto the screen.
#include <afxpreview.h>
#include <gdi/gdiextra.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

class CPreviewDoc : public CDocument {
  DECLARE_DYNCREATE(CPreviewDoc)
};
IMPLEMENT_DYNCREATE(CPreviewDoc, CDocument)

// Page n prints a black bar n inches wide and one inch high, one inch in
// from the printable area's corner; the calls are logged.
class CPagesView : public CView {
  DECLARE_DYNCREATE(CPagesView)
 public:
  std::vector<std::string> m_log;
  UINT m_nPageCount = 3;
  BOOL m_bDecline = FALSE;
  BOOL OnPreparePrinting(CPrintInfo* pInfo) override {
    m_log.push_back("prepare");
    if (m_bDecline) return FALSE;
    pInfo->SetMaxPage(m_nPageCount);
    return DoPreparePrinting(pInfo);
  }
  void OnBeginPrinting(CDC* pDC, CPrintInfo*) override {
    m_log.push_back("begin");
    EXPECT_NE(pDC->GetSafeHdc(), nullptr);
  }
  void OnPrint(CDC* pDC, CPrintInfo* pInfo) override {
    m_log.push_back("print " + std::to_string(pInfo->m_nCurPage));
    int dpi = pDC->GetDeviceCaps(LOGPIXELSX);
    RECT bar{dpi, dpi, dpi + (int)pInfo->m_nCurPage * dpi, 2 * dpi};
    ::FillRect(pDC->GetSafeHdc(), &bar, (HBRUSH)::GetStockObject(BLACK_BRUSH));
  }
  void OnEndPrinting(CDC*, CPrintInfo*) override { m_log.push_back("end"); }
};
IMPLEMENT_DYNCREATE(CPagesView, CView)

// The black runs of a picture's row and column through a point.
struct Picture {
  HBITMAP bmp = nullptr;
  HDC dc = nullptr;
  HGDIOBJ old = nullptr;
  explicit Picture(HWND wnd) : bmp(GdiRenderWindow(wnd)), dc(::CreateCompatibleDC(nullptr)) {
    old = ::SelectObject(dc, bmp);
  }
  ~Picture() {
    ::SelectObject(dc, old);
    ::DeleteDC(dc);
    ::DeleteObject(bmp);
  }
  bool Black(int x, int y) const { return ::GetPixel(dc, x, y) == RGB(0, 0, 0); }
  // Width of the black run on row y that starts at or after x0, within [x0, x1).
  int RunWidth(int y, int x0, int x1) const {
    int x = x0;
    while (x < x1 && !Black(x, y)) ++x;
    int start = x;
    while (x < x1 && Black(x, y)) ++x;
    return x - start;
  }
  int RunHeight(int x, int y0, int y1) const {
    int y = y0;
    while (y < y1 && !Black(x, y)) ++y;
    int start = y;
    while (y < y1 && Black(x, y)) ++y;
    return y - start;
  }
};

class PreviewTest : public ::testing::Test {
 protected:
  fs::path dir;
  CFrameWnd* frame = nullptr;
  CPagesView* view = nullptr;
  void SetUp() override {
    dir = fs::absolute("preview_out");
    fs::remove_all(dir);
    fs::create_directories(dir);
    // A letter printer at 300 dpi with a quarter-inch border.
    std::ofstream ini(dir / "printers.ini");
    ini << "[Printers]\nDefault=Proof\nNames=Proof\n\n[Proof]\nFolder=" << dir.string()
        << "\nPaper=1\nResolution=300\nMargin=6.35\n";
    ini.close();
    GdiSetPrinterSettingsFile((dir / "printers.ini").c_str());
    CCreateContext context;
    context.m_pNewViewClass = RUNTIME_CLASS(CPagesView);
    context.m_pCurrentDoc = new CPreviewDoc;
    frame = new CFrameWnd;
    ASSERT_TRUE(frame->Create(nullptr, "Pages", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(0, 0, 700, 600), nullptr,
                              nullptr, 0, &context));
    view = dynamic_cast<CPagesView*>(frame->GetDlgItem(AFX_IDW_PANE_FIRST));
    ASSERT_NE(view, nullptr);
    frame->SetActiveView(view);
    frame->RecalcLayout();
  }
  void TearDown() override {
    // The document goes with its last view.
    if (frame && ::IsWindow(frame->GetSafeHwnd())) frame->DestroyWindow();
    GdiSetPrinterSettingsFile(nullptr);
  }
  CPreviewView* Preview() { return dynamic_cast<CPreviewView*>(frame->GetDlgItem(AFX_IDW_PANE_FIRST)); }
  void Command(UINT id) { frame->SendMessage(WM_COMMAND, id); }
  // Whether the preview toolbar shows the command enabled.
  bool Enabled(UINT id) {
    CWnd* bar = frame->GetDlgItem(AFX_IDW_PREVIEW_BAR);
    if (!bar) return false;
    bar->SendMessage(WM_IDLEUPDATECMDUI, TRUE, 0);
    CWnd* button = bar->GetDlgItem(id);
    return button && button->IsWindowEnabled();
  }
  // Width in inches of the bar on shown page i (0 when none).
  double BarInches(CPreviewView* preview, int i) {
    Picture pic(frame->GetSafeHwnd());
    CRect page = preview->GetPageRect(i);
    CPoint origin(0, 0);
    preview->ClientToScreen(&origin);
    CRect frameRect;
    frame->GetWindowRect(&frameRect);
    page.OffsetRect(origin.x - frameRect.left, origin.y - frameRect.top);
    double inch = preview->GetScale() * 300;
    int y = page.top + (int)((0.25 + 1.5) * inch);
    return pic.RunWidth(y, page.left, page.right) / inch;
  }
};

TEST_F(PreviewTest, ThreePagesArePaintedPagedAndTheFrameComesBack) {
  Command(ID_FILE_PRINT_PREVIEW);
  CPreviewView* preview = Preview();
  ASSERT_NE(preview, nullptr);
  EXPECT_EQ(frame->GetActiveView(), preview);
  EXPECT_EQ(frame->GetDlgItem(AFX_IDW_PANE_SAVE), view);
  EXPECT_FALSE(view->IsWindowVisible());
  ASSERT_NE(frame->GetDlgItem(AFX_IDW_PREVIEW_BAR), nullptr);

  EXPECT_NEAR(BarInches(preview, 0), 1, 0.05);
  EXPECT_FALSE(Enabled(AFX_ID_PREVIEW_PREV));
  EXPECT_TRUE(Enabled(AFX_ID_PREVIEW_NEXT));

  // Next stops at the third page, previous at the first.
  const struct {
    UINT command;
    UINT page;
  } steps[] = {{AFX_ID_PREVIEW_NEXT, 2}, {AFX_ID_PREVIEW_NEXT, 3}, {AFX_ID_PREVIEW_NEXT, 3},
               {AFX_ID_PREVIEW_PREV, 2}, {AFX_ID_PREVIEW_PREV, 1}, {AFX_ID_PREVIEW_PREV, 1}};
  for (const auto& s : steps) {
    Command(s.command);
    EXPECT_EQ(preview->GetCurrentPage(), s.page);
    EXPECT_NEAR(BarInches(preview, 0), s.page, 0.05) << "page " << s.page;
    EXPECT_EQ(Enabled(AFX_ID_PREVIEW_NEXT), s.page < 3);
    EXPECT_EQ(Enabled(AFX_ID_PREVIEW_PREV), s.page > 1);
  }

  // Two pages side by side, each with its own bar.
  Command(AFX_ID_PREVIEW_NUMPAGE);
  EXPECT_NEAR(BarInches(preview, 0), 1, 0.05);
  EXPECT_NEAR(BarInches(preview, 1), 2, 0.05);
  EXPECT_LT(preview->GetPageRect(0).right, preview->GetPageRect(1).left);
  Command(AFX_ID_PREVIEW_NEXT);
  Command(AFX_ID_PREVIEW_NEXT);
  EXPECT_EQ(preview->GetCurrentPage(), 2u) << "the last two pages are in view";
  EXPECT_NEAR(BarInches(preview, 1), 3, 0.05);

  Command(AFX_ID_PREVIEW_CLOSE);
  EXPECT_EQ(frame->GetDlgItem(AFX_IDW_PANE_FIRST), view);
  EXPECT_EQ(frame->GetDlgItem(AFX_IDW_PANE_SAVE), nullptr);
  EXPECT_EQ(frame->GetDlgItem(AFX_IDW_PREVIEW_BAR), nullptr);
  EXPECT_TRUE(view->IsWindowVisible());
  EXPECT_EQ(frame->GetActiveView(), view);
  CRect client, pane;
  frame->GetClientRect(&client);
  view->GetWindowRect(&pane);
  EXPECT_EQ(pane.Width(), client.Width()) << "the view fills the frame again";

  // The job ran once: prepared, begun, printed page by page, ended.
  ASSERT_GE(view->m_log.size(), 3u);
  EXPECT_EQ(view->m_log[0], "prepare");
  EXPECT_EQ(view->m_log[1], "begin");
  EXPECT_EQ(view->m_log.back(), "end");
  EXPECT_EQ(std::count(view->m_log.begin(), view->m_log.end(), "end"), 1);
  EXPECT_EQ(std::count(view->m_log.begin(), view->m_log.end(), "print 4"), 0);
}

TEST_F(PreviewTest, AnInchOnPaperIsAnInchOnTheScreenWhenZoomedIn) {
  Command(ID_FILE_PRINT_PREVIEW);
  CPreviewView* preview = Preview();
  ASSERT_NE(preview, nullptr);
  EXPECT_FALSE(Enabled(AFX_ID_PREVIEW_ZOOMOUT));
  // Fitted: the whole letter page (11 in) stands within the window.
  CRect client;
  preview->GetClientRect(&client);
  CRect page = preview->GetPageRect(0);
  EXPECT_LE(page.Height(), client.Height());
  EXPECT_NEAR(page.Height() / (double)page.Width(), 11 / 8.5, 0.01);
  EXPECT_NEAR(preview->GetScale() * 300 * 11, page.Height(), 1);

  Command(AFX_ID_PREVIEW_ZOOMIN);
  Command(AFX_ID_PREVIEW_ZOOMIN);
  EXPECT_FALSE(Enabled(AFX_ID_PREVIEW_ZOOMIN));
  EXPECT_EQ(preview->GetPageRect(0).Width(), 816) << "8.5 in at 96 pixels per inch";
  Picture pic(frame->GetSafeHwnd());
  CPoint origin(0, 0);
  preview->ClientToScreen(&origin);
  CRect frameRect;
  frame->GetWindowRect(&frameRect);
  CRect shown = preview->GetPageRect(0);
  shown.OffsetRect(origin.x - frameRect.left, origin.y - frameRect.top);
  // The bar starts 1.25 in from the paper's corner (border plus one inch)
  // and is 1 in by 1 in.
  int y = shown.top + 168, x = shown.left + 150;
  EXPECT_NEAR(pic.RunWidth(y, shown.left, shown.left + 400), 96, 1);
  EXPECT_NEAR(pic.RunHeight(x, shown.top, shown.top + 400), 96, 1);
  EXPECT_FALSE(pic.Black(shown.left + 118, y));
  EXPECT_TRUE(pic.Black(shown.left + 122, y));
  Command(AFX_ID_PREVIEW_CLOSE);
}

TEST_F(PreviewTest, TheDeviceOfAPreviewDCIsThePrinter) {
  HDC printer = ::CreateDCA(nullptr, "Proof", nullptr, nullptr);
  ASSERT_NE(printer, nullptr);
  CPreviewDC dc;
  dc.SetAttribDC(printer);
  dc.SetScale(0.25, 0.25);
  ASSERT_TRUE(dc.BeginPage());
  EXPECT_EQ(dc.GetPageSize(), CSize(638, 825));  // 2550 x 3300 printer pixels
  EXPECT_EQ(dc.GetDeviceCaps(HORZRES), ::GetDeviceCaps(printer, HORZRES));
  EXPECT_EQ(dc.GetDeviceCaps(LOGPIXELSY), 300);
  // Logical and device units stay the printer's under a mapping mode.
  ::SetMapMode(dc.GetSafeHdc(), MM_LOENGLISH);
  POINT p{100, -100};  // one inch right, one inch down
  ::LPtoDP(dc.GetSafeHdc(), &p, 1);
  EXPECT_EQ(p.x, 300);
  EXPECT_EQ(p.y, 300);
  ::DPtoLP(dc.GetSafeHdc(), &p, 1);
  EXPECT_EQ(p.x, 100);
  EXPECT_EQ(p.y, -100);
  // A clip region in printer pixels keeps drawing within it.
  ::SetMapMode(dc.GetSafeHdc(), MM_TEXT);
  HRGN clip = ::CreateRectRgn(0, 0, 300, 300);
  ::SelectClipRgn(dc.GetSafeHdc(), clip);
  RECT box;
  ::GetClipBox(dc.GetSafeHdc(), &box);
  EXPECT_EQ(box.right, 300);
  RECT all{0, 0, 2000, 2000};
  ::FillRect(dc.GetSafeHdc(), &all, (HBRUSH)::GetStockObject(BLACK_BRUSH));
  dc.EndPage();
  HDC look = ::CreateCompatibleDC(nullptr);
  HGDIOBJ old = ::SelectObject(look, dc.GetPageBitmap());
  // The printable area starts a quarter inch (75 printer pixels, 19 page
  // pixels) in; the clip is 300 printer pixels (75 page pixels) wide.
  EXPECT_EQ(::GetPixel(look, 10, 10), RGB(255, 255, 255));
  EXPECT_EQ(::GetPixel(look, 20, 20), RGB(0, 0, 0));
  EXPECT_EQ(::GetPixel(look, 19 + 73, 20), RGB(0, 0, 0));
  EXPECT_EQ(::GetPixel(look, 19 + 76, 20), RGB(255, 255, 255));
  ::SelectObject(look, old);
  ::DeleteDC(look);
  ::DeleteObject(clip);
  ::DeleteDC(printer);
}

TEST_F(PreviewTest, AViewThatDeclinesThePreviewLeavesTheFrameAsItWas) {
  view->m_bDecline = TRUE;
  Command(ID_FILE_PRINT_PREVIEW);
  EXPECT_EQ(frame->GetDlgItem(AFX_IDW_PANE_FIRST), view);
  EXPECT_EQ(frame->GetDlgItem(AFX_IDW_PREVIEW_BAR), nullptr);
  EXPECT_TRUE(view->IsWindowVisible());
  EXPECT_EQ(frame->GetActiveView(), view);
  // The job never began, so it does not end either.
  EXPECT_EQ(view->m_log, std::vector<std::string>{"prepare"});
}

}  // namespace
