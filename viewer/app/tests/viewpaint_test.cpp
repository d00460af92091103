// The main view's answers to paints, scrolls, resizes, view changes, reloads
// and the requests of markup and PDF documents: what it draws, what it keeps
// current and which outside steps it runs (recorded by a stand-in of the
// program's hooks).
#include <BirdsEye.h>
#include <CrossProbeManager.h>
#include <MarkupControl.h>

#include <memory>
#include <NyxApp.h>
#include <NyxView.h>
#include <NyxViewHooks.h>
#include <NyxViewNav.h>
#include <Overlays.h>
#include <Watermark.h>
#include <uilang.h>

#include <algorithm>
#include <cmath>

#include "doc_fixture.h"

namespace nyxtest {
namespace {

// Records the outside steps the view runs, and answers as a test sets it.
class RecordingHooks : public INyxViewHooks {
 public:
  // The hooks log here in the order the view calls them. CallsOf empties the log first and the
  // tests compare it whole, so a step that is missing, repeated or out of order fails.
  std::vector<std::string> calls;
  // Answers the query hooks give back. They hold their value from one notification to the next, so
  // a case that needs another answer has to set it before notifying.
  BOOL pdf = FALSE, ole = FALSE, measure = FALSE, cachingOff = FALSE;
  int pdfPage = 1;
  // The six numbers of the last shape record, copied so that a test can still read them after the
  // notification has returned.
  std::vector<double> shape;

  void RefreshStatusBar(CNyxView*) override { calls.push_back("status bar"); }
  void RefreshMenus(CNyxView*) override { calls.push_back("menus"); }
  void ReselectToolbarMode(CNyxView*) override { calls.push_back("toolbar mode"); }
  BOOL HasOleItems(CNyxView*) override { return ole; }
  // The servers flag goes into the entry itself: the 2D paint is expected to log "ole+servers", so
  // a call with FALSE would show up as a different step.
  void UpdateOleItems(CNyxView*, BOOL servers) override { calls.push_back(servers ? "ole+servers" : "ole"); }
  BOOL HasMeasureSheet(CNyxView*) override { return measure; }
  void DrawMeasureFeedback(CNyxView*) override { calls.push_back("measure"); }
  BOOL CreateMarkupEntity(CNyxView*, const double* record) override {
    calls.push_back("markup entity");
    // Reads exactly six doubles, so the record behind the pointer must hold at least that many;
    // assign drops the numbers of the call before.
    shape.assign(record, record + 6);
    return TRUE;
  }
  void ResyncMarkupPage(CNyxView*) override { calls.push_back("markup page"); }
  BOOL IsPdfViewerMode(CNyxView*) override { return pdf; }
  int GetPdfCurrentPage(CNyxView*) override { return pdfPage; }
  void SetPdfSinglePageLayout(CNyxView*, int on) override { calls.push_back("single page " + std::to_string(on)); }
  void EmptyMagnifierSource(CNyxView*) override { calls.push_back("magnifier"); }
  void SetUpTreePanels(CNyxView*) override { calls.push_back("set up trees"); }
  void RefreshTreePanel(CNyxView*) override { calls.push_back("refresh tree"); }
  // Logged although it is a question, unlike HasOleItems or IsPdfViewerMode, because the reload
  // tests check whether and how often the view asks it.
  BOOL IsControlMetafileCachingOff(HWND) override {
    calls.push_back("caching");
    return cachingOff;
  }
};

class ViewPaintTest : public DocTest {
 protected:
  // The hooks go in after the base set-up, so steps the view runs while the fixture builds its
  // first window are not recorded here.
  void SetUp() override {
    DocTest::SetUp();
    NyxSetViewHooks(&hooks);
  }
  // The hooks object is a member of the fixture. Its pointer is withdrawn before the base closes
  // the documents, so that closing is not recorded and no pointer to a dead object stays behind
  // for the next test.
  void TearDown() override {
    NyxSetViewHooks(nullptr);
    DocTest::TearDown();
  }
  // Calls the view's handler directly instead of making the engine send the notification, so the
  // test chooses the code and both parameters itself.
  LRESULT Notify(UINT code, WPARAM w, LPARAM l) { return View()->OnControlNotify(Control(), code, w, l); }
  // The calls one notification makes.
  std::vector<std::string> CallsOf(UINT code, WPARAM w, LPARAM l) {
    // Drops what opening the file or an earlier notification logged. The log is returned as a
    // copy, which later calls leave unchanged.
    hooks.calls.clear();
    Notify(code, w, l);
    return hooks.calls;
  }
  // A window standing in for the markup control's (the document's markup
  // control is over it while it lives).
  struct MarkupWindow {
    CWnd wnd;
    // Owned here, while the document is given a bare pointer. It is built on the handle of wnd, so
    // that window has to be created first.
    std::unique_ptr<CNyxMarkupControl> control;
    CNyxDoc* doc;
    MarkupWindow(CWnd* parent, CNyxDoc* d, bool visible) : doc(d) {
      wnd.CreateEx(0, AFX_WND_CLASS, "markups", WS_CHILD | (visible ? WS_VISIBLE : 0), 0, 0, 50, 50,
                   parent->GetSafeHwnd(), nullptr);
      control = std::make_unique<CNyxMarkupControl>(wnd.GetSafeHwnd());
      doc->SetMarkupControl(control.get());
    }
    ~MarkupWindow() {
      // The document lets go of the control before its window is destroyed and before the member
      // is deleted at the end of this destructor; otherwise it would be left with a dangling
      // pointer.
      doc->ForgetMarkupControl();
      wnd.DestroyWindow();
    }
  };
  // An overlay of the view shown in an engine window of its own.
  CDOLVControl* AddShownOverlay(const std::string& path, double x, double y, double scale) {
    COverlays* overlays = View()->m_pOverlays;
    overlays->AddOverlays(path.c_str(), 0, x, y, scale, 0);
    // Made with new and handed to the overlay list below; neither this helper nor its callers
    // delete the returned pointer.
    auto* control = new CDOLVControl;
    // EXPECT and not ASSERT, because a fatal assertion cannot be used in a function that returns a
    // value.
    EXPECT_TRUE(control->Create(RECT{0, 0, 40, 40}, View(), 7));
    control->SetFile(path.c_str());
    // The overlay just added is the last one: with one overlay in the list its index is 1 - 1 = 0.
    // The call therefore has to follow AddOverlays.
    overlays->SetControl(overlays->GetCount() - 1, control);
    return control;
  }
  // Gives the bounding box of the window's update region without validating it. An empty region
  // gives an all-zero rectangle, so tests validate the window first and then see just what one
  // notification marked.
  static RECT Dirty(HWND window) {
    RECT r{};
    ::GetUpdateRect(window, &r, FALSE);
    return r;
  }

  RecordingHooks hooks;
};

TEST_F(ViewPaintTest, EachNotificationRunsItsOutsideStepsInOrder) {
  Run("VIEW " + Drawing("plan.json"));
  struct Case {
    const char* what;
    UINT code;
    WPARAM w;
    LPARAM l;
    BOOL ole, measure;
    // The whole log expected. An empty list says that no logged hook is called, not that the view
    // does nothing: a resize, for instance, still moves the overlay windows.
    std::vector<std::string> calls;
  } cases[] = {
      {"re-render", PAN_CTLN_UPDATED, 0, 0, FALSE, FALSE, {"status bar", "menus"}},
      {"reload in place", PAN_CTLN_UPDATED, 0, PAN_UPDATED_NEWFILE, FALSE, FALSE,
       {"set up trees", "refresh tree", "caching", "status bar", "menus", "toolbar mode"}},
      {"2D paint", PAN_CTLN_PAINTED, 0, 0, TRUE, TRUE, {"ole+servers", "measure"}},
      {"2D paint, no OLE items or sheet", PAN_CTLN_PAINTED, 0, 0, FALSE, FALSE, {}},
      {"3D paint", PAN_CTLN_PAINTED, 1, 0, TRUE, TRUE, {}},
      {"view changed", PAN_CTLN_VIEWCHANGED, 0, 0, FALSE, FALSE, {"status bar", "magnifier"}},
      {"single page asked outside the PDF viewer", 2024, 0, 0, FALSE, FALSE, {}},
      {"resized", 1032, 0, 0, FALSE, FALSE, {}},
  };
  // The cases run on one view and one document, so what a case leaves behind is there for the
  // next. Adding a second reload or changing the order can change the expected steps.
  for (const Case& c : cases) {
    hooks.ole = c.ole;
    hooks.measure = c.measure;
    EXPECT_EQ(CallsOf(c.code, c.w, c.l), c.calls) << c.what;
  }
}

TEST_F(ViewPaintTest, AReloadKeepsTheCachingWordOnceSetAndKeepsTreesWhenTheModeSaysSo) {
  Run("VIEW " + Drawing("plan.json"));
  // Zero stands for a word not yet set, which makes the next reload ask the hook; its answer TRUE
  // is then stored as 1.
  Doc()->SetMetafileCachingWord(0);
  hooks.cachingOff = TRUE;
  // Notify leaves the log as it is, so the count of "caching" below also covers what opening the
  // drawing logged.
  Notify(PAN_CTLN_UPDATED, 0, PAN_UPDATED_NEWFILE);
  EXPECT_EQ(Doc()->GetMetafileCachingWord(), 1);
  // Set once, it is not asked again.
  EXPECT_EQ(std::count(hooks.calls.begin(), hooks.calls.end(), "caching"), 1);
  // The same reload with the word already at 1: the earlier list without its "caching" step.
  EXPECT_EQ(CallsOf(PAN_CTLN_UPDATED, 0, PAN_UPDATED_NEWFILE),
            (std::vector<std::string>{"set up trees", "refresh tree", "status bar", "menus", "toolbar mode"}));
  // Mode bit 0x2 keeps the trees, menus and toolbar mode.
  Control()->SetMode(0, Control()->GetMode(0) | 0x2);
  EXPECT_EQ(CallsOf(PAN_CTLN_UPDATED, 0, PAN_UPDATED_NEWFILE), (std::vector<std::string>{"status bar", "menus"}));
}

TEST_F(ViewPaintTest, AReloadedCrossProbeFileRegistersACapableViewOrTellsTheUser) {
  CCrossProbeManager* probes = app->GetCrossProbeManager();
  ASSERT_NE(probes, nullptr);
  std::vector<std::string> boxes;
  // Takes the place of the user: it keeps the text of the box and answers OK, so the test does not
  // stop at a message. It refers to boxes, which must outlive its use.
  NyxTest_SetMessageBoxResponder([&](HWND, const char* text, const char*, UINT) {
    boxes.push_back(text);
    return IDOK;
  });
  // With a German text and German as the current language, the expected message shows that the
  // text is looked up by its id in the translation table.
  CTranslationUtils::AddTexts("de", {{"IDS_CROSSPROBE_FILEINVALID", "Kein ECAD-Dokument:"}});
  CTranslationUtils::SetCurLang("de");
  struct {
    const char* name;
    const char* lines;
    bool registered;
  } cases[] = {{"plain.placed", "kind 2\n", false}, {"board.placed", "kind 2\nhints 1048576\n", true}};
  for (const auto& c : cases) {
    std::string path = Placed(c.name, c.lines);
    Run("VIEW " + path);
    // The path as the document holds it is used for the pending entry and expected again in the
    // message.
    CString own = Doc()->GetFilePath();
    // Entered after the file was opened, so it is the reload below, and not the opening, that
    // finds the entry.
    probes->AddPendingDocument(own);
    boxes.clear();
    Notify(PAN_CTLN_UPDATED, 0, PAN_UPDATED_NEWFILE);
    EXPECT_EQ(probes->IsRegistered(View()), c.registered) << c.name;
    // The entry is used up in both outcomes, also when the document is refused.
    EXPECT_FALSE(probes->IsPendingDocument(own)) << c.name;
    if (c.registered) EXPECT_TRUE(boxes.empty()) << c.name;
    else EXPECT_EQ(boxes, std::vector<std::string>{"Kein ECAD-Dokument:\r\n" + std::string(own)}) << c.name;
    // Leaves the manager without this view, so the next case starts unregistered.
    probes->UnregisterView(View());
  }
  CTranslationUtils::SetCurLang("en");
  // A file nobody opened for cross-probing: nothing shown.
  boxes.clear();
  // The last case's document is still open, but its pending entry went with the first reload, so
  // this second one stays silent.
  Notify(PAN_CTLN_UPDATED, 0, PAN_UPDATED_NEWFILE);
  EXPECT_TRUE(boxes.empty());
}

TEST_F(ViewPaintTest, OverlayWindowsFollowResizesViewChangesAndPaints) {
  Run("VIEW " + Drawing("plan.json"));
  std::string under = Drawing("under.json");
  // Placed at (20, 10) with scale 2; the centre checks below undo exactly these numbers.
  CDOLVControl* overlay = AddShownOverlay(under, 20, 10, 2);
  HWND base = Control()->GetSafeHwnd();

  // The engine reports its new size, and the overlay window follows.
  Control()->MoveWindow(0, 0, 150, 120, TRUE);
  RECT want{}, got{};
  ::GetWindowRect(base, &want);
  ::GetWindowRect(overlay->GetSafeHwnd(), &got);
  EXPECT_TRUE(::EqualRect(&want, &got));
  // Shows that the engine window really took its new width. Two windows that had both stayed put
  // could satisfy the comparison above as well.
  EXPECT_EQ(want.right - want.left, 150);

  tagPAN_Rect range{}, own{};
  Control()->GetViewExtents(range);
  Notify(PAN_CTLN_VIEWCHANGED, 0, 0);
  overlay->GetViewExtents(own);
  // The overlay shows the base range taken back through its placement (the
  // engine keeps the window's shape, so compare the centre).
  EXPECT_NEAR((own.min.x + own.max.x) / 2, ((range.min.x + range.max.x) / 2 - 20) / 2, 1e-6);
  // The offset comes off before the scale is divided out: a base centre at y = 50 must appear in
  // the overlay at (50 - 10) / 2 = 20.
  EXPECT_NEAR((own.min.y + own.max.y) / 2, ((range.min.y + range.max.y) / 2 - 10) / 2, 1e-6);

  ::ValidateRect(overlay->GetSafeHwnd(), nullptr);
  // Passed as a pointer in the last parameter. It lies inside the overlay window, now 150 by 120,
  // so clipping does not alter the rectangle read back.
  RECT painted{3, 4, 30, 40};
  Notify(PAN_CTLN_PAINTED, 0, (LPARAM)&painted);
  RECT dirty = Dirty(overlay->GetSafeHwnd());
  EXPECT_TRUE(::EqualRect(&dirty, &painted));
  // A paint of the whole window names no rectangle: the overlays are left.
  ::ValidateRect(overlay->GetSafeHwnd(), nullptr);
  Notify(PAN_CTLN_PAINTED, 0, 0);
  EXPECT_FALSE(::GetUpdateRect(overlay->GetSafeHwnd(), nullptr, FALSE));
}

TEST_F(ViewPaintTest, APaintKeepsTheBirdsEyeRectangleOnTheViewAndRepaintsItUnderOverlays) {
  Run("VIEW " + Drawing("plan.json"));
  auto* bird = new CBird;
  ASSERT_TRUE(bird->CreateFor(View()));
  ASSERT_TRUE(bird->Open(Control(), View()));
  View()->m_pBirdsEye = bird;  // the view deletes it
  // Narrows the visible range, so the rectangle for the view must be smaller than the one for the
  // whole page.
  View()->Zoom(0, 0.5);
  tagPAN_Rect page{}, view{};
  Control()->GetPageSize(page, 1);
  Control()->GetViewExtents(view);
  bird->UpdateViewRect(&page);  // as it was before the zoom
  RECT before = bird->GetViewRect();
  ::ValidateRect(bird->GetSafeHwnd(), nullptr);
  Notify(PAN_CTLN_PAINTED, 0, 0);
  RECT now = bird->GetViewRect();
  // The expected rectangle comes from the window's own mapping of the current range. The test thus
  // checks which range the paint passes on, not how the mapping is calculated.
  bird->UpdateViewRect(&view);
  RECT want = bird->GetViewRect();
  EXPECT_TRUE(::EqualRect(&now, &want));
  // Rules out that both rectangles are still the one of the whole page.
  EXPECT_LT(now.right - now.left, before.right - before.left);
  // Nothing lies over the drawing: the window is not repainted.
  EXPECT_FALSE(::GetUpdateRect(bird->GetSafeHwnd(), nullptr, FALSE));
  AddShownOverlay(Drawing("under.json"), 0, 0, 1);
  Notify(PAN_CTLN_PAINTED, 0, 0);
  EXPECT_TRUE(::GetUpdateRect(bird->GetSafeHwnd(), nullptr, FALSE));
}

TEST_F(ViewPaintTest, SearchHitsAreXorDrawnOnceAndTheirBlockIsFreed) {
  Run("VIEW " + Drawing("plan.json"));
  View()->Zoom(3, 1.0);
  tagPAN_Rect page{};
  Control()->GetPageSize(page, 1);
  double w = page.max.x - page.min.x, h = page.max.y - page.min.y;
  // Hit i covers a box of the page; its centre pixel gets inverted.
  auto box = [&](int i, tagPAN_Point* corners) {
    // Hit 0 spans 0.1 to 0.3 of the page width, hit 1 0.4 to 0.6 and hit 2 0.7 to 0.9. The gaps
    // matter because two XOR drawings over the same pixel would cancel out.
    double x1 = page.min.x + w * (0.1 + 0.3 * i), y1 = page.min.y + h * 0.3, x2 = x1 + w * 0.2, y2 = y1 + h * 0.4;
    // The corners run round the box, so 0 and 2 lie on a diagonal and their mean is the centre.
    corners[0] = {x1, y1, 0}, corners[1] = {x2, y1, 0}, corners[2] = {x2, y2, 0}, corners[3] = {x1, y2, 0};
  };
  auto centre = [&](int i) {
    tagPAN_Point c[4];
    box(i, c);
    tagPAN_Point p{(c[0].x + c[2].x) / 2, (c[0].y + c[2].y) / 2, 0};
    // Converts the point in place, so p holds window pixels afterwards.
    Control()->WorldToClient(p);
    return POINT{(LONG)std::lround(p.x), (LONG)std::lround(p.y)};
  };
  HWND view = View()->GetSafeHwnd();
  auto pixel = [&](POINT p) {
    HDC dc = ::GetDC(view);
    COLORREF c = ::GetPixel(dc, p.x, p.y);
    ::ReleaseDC(view, dc);
    return c;
  };
  // One hit and several hits are stored differently: the block exists from two hits on, and both
  // forms have to be drawn.
  for (int hits : {1, 3}) {
    std::vector<tagPAN_Point> corners((size_t)hits * 4);
    for (int i = 0; i < hits; ++i) box(i, &corners[(size_t)i * 4]);
    ASSERT_TRUE(View()->SetSearchHits(corners.data(), hits));
    EXPECT_EQ(View()->GetSearchHitCount(), hits);
    EXPECT_EQ(View()->GetSearchHitBlock() != nullptr, hits >= 2);
    std::vector<COLORREF> before;
    for (int i = 0; i < hits; ++i) before.push_back(pixel(centre(i)));
    POINT outside{1, 1};
    COLORREF away = pixel(outside);

    // Not asked to draw: nothing is converted.
    ctlbase::test::ClearMessageLog(Control()->GetHwnd());
    Notify(PAN_CTLN_PAINTED, 0, 0);
    EXPECT_TRUE(Sent(PAN_CTLM_WORLDTOCLIENT).empty());

    View()->m_bDrawHitHighlight = TRUE;
    Notify(PAN_CTLN_PAINTED, 0, 0);
    // Four corners per hit, so 3 hits give 12 conversions. This has to be counted before the next
    // loop, whose centre calls convert points too.
    EXPECT_EQ(Sent(PAN_CTLM_WORLDTOCLIENT).size(), (size_t)hits * 4) << hits;
    for (int i = 0; i < hits; ++i) EXPECT_NE(pixel(centre(i)), before[(size_t)i]) << hits << " hit " << i;
    EXPECT_EQ(pixel(outside), away);
    // The paint takes the request back itself. Were the flag left set, a second paint would XOR
    // the same boxes again and wipe them out.
    EXPECT_FALSE(View()->m_bDrawHitHighlight);
    EXPECT_EQ(View()->GetSearchHitBlock(), nullptr);
    // Drawn once: the next paint converts nothing.
    ctlbase::test::ClearMessageLog(Control()->GetHwnd());
    Notify(PAN_CTLN_PAINTED, 0, 0);
    EXPECT_TRUE(Sent(PAN_CTLM_WORLDTOCLIENT).empty());
  }
}

TEST_F(ViewPaintTest, TheWatermarkIsDrawnAtItsFactorsAndRepaintedWhereScrollingMovesIt) {
  app->WriteProfileString("WATERMARK", "Text", "DRAFT");
  app->WriteProfileString("WATERMARK", "XFactor", "0.25");
  app->WriteProfileString("WATERMARK", "YFactor", "0.5");
  // The watermark settings must be in the profile before this window is made, since the view built
  // here is the one that picks them up.
  Run("CHILD NEW");
  Run("VIEW " + Drawing("plan.json"));
  // Blanked again so that windows opened later get no watermark; this view keeps the text it has
  // read.
  app->WriteProfileString("WATERMARK", "Text", "");
  CWatermark* mark = View()->GetWatermark();
  ASSERT_NE(mark, nullptr);
  ASSERT_EQ(std::string(mark->GetText()), "DRAFT");
  HWND control = Control()->GetSafeHwnd();
  RECT client{};
  ::GetClientRect(control, &client);
  Notify(PAN_CTLN_PAINTED, 0, 0);
  RECT drawn = mark->GetRect();
  // The cast cuts the fraction off: a client width of 150 would give 0.25 * 150 = 37.5 and so a
  // left edge of 37.
  EXPECT_EQ(drawn.left, (LONG)(0.25 * client.right));
  EXPECT_EQ(drawn.top, (LONG)(0.5 * client.bottom));
  EXPECT_GT(drawn.right, drawn.left);

  struct {
    UINT code;
    int distance, dx, dy;
  } cases[] = {{1030, 15, 15, 0}, {1030, -7, -7, 0}, {1031, 12, 0, 12}};
  for (const auto& c : cases) {
    ::ValidateRect(control, nullptr);
    // Going through INT_PTR keeps the sign when the distance is widened, so -7 arrives as a
    // negative number.
    Notify(c.code, (WPARAM)(INT_PTR)c.distance, 0);
    // Each case starts again from the drawn rectangle, because a scroll does not move the stored
    // one: the second case expects an offset of -7, not 15 - 7 = 8.
    RECT want = drawn;
    ::OffsetRect(&want, c.dx, c.dy);
    RECT dirty = Dirty(control);
    EXPECT_TRUE(::EqualRect(&dirty, &want)) << c.code << " " << c.distance;
  }
}

TEST_F(ViewPaintTest, MarkupShapesAndPdfRequestsReachTheirObjects) {
  Run("VIEW " + Drawing("plan.json"));
  // Six different values, so that an exchange of two of them shows in the recorded shape.
  double record[6] = {1, 2, 3, 4, 5, 6};
  // Without a markup window, and with a hidden one, nothing is made.
  EXPECT_TRUE(CallsOf(1048, 2, (LPARAM)record).empty());
  {
    MarkupWindow hidden(View(), Doc(), false);
    EXPECT_TRUE(CallsOf(1048, 2, (LPARAM)record).empty());
  }
  MarkupWindow markup(View(), Doc(), true);
  // A visible markup window is not enough; without a record nothing is made either.
  EXPECT_TRUE(CallsOf(1048, 0, 0).empty());
  CallsOf(1048, 1, (LPARAM)record);
  EXPECT_EQ(hooks.shape, (std::vector<double>{1, 2, 3, 4, 5, 6}));
  CallsOf(1048, 2, (LPARAM)record);  // w 2: third and sixth change places
  EXPECT_EQ(hooks.shape, (std::vector<double>{1, 2, 6, 4, 5, 3}));

  // The single-page layout of a document in the PDF viewer, with a message.
  std::vector<std::string> boxes;
  NyxTest_SetMessageBoxResponder([&](HWND, const char* text, const char*, UINT) {
    boxes.push_back(text);
    return IDOK;
  });
  CTranslationUtils::AddTexts("de", {{"IDS_STRING_SINGLEPAGE_LAYOUT", "Einzelseite"}});
  CTranslationUtils::SetCurLang("de");
  hooks.pdf = TRUE;
  EXPECT_TRUE(CallsOf(2024, 1, 0).empty());
  // The first parameter decides: 1 above changes nothing, 0 sets the layout and shows the message.
  EXPECT_EQ(CallsOf(2024, 0, 0), std::vector<std::string>{"single page 1"});
  EXPECT_EQ(boxes, std::vector<std::string>{"Einzelseite"});
  CTranslationUtils::SetCurLang("en");

  // The markups follow the PDF viewer's page once per page change.
  Doc()->SetDocType(3);
  hooks.pdfPage = 4;
  EXPECT_EQ(CallsOf(PAN_CTLN_VIEWCHANGED, 0, 0), (std::vector<std::string>{"markup page", "status bar", "magnifier"}));
  EXPECT_EQ(View()->m_nLastPdfPage, 4);
  // The page is still 4, which the view has remembered, so the markup step drops out.
  EXPECT_EQ(CallsOf(PAN_CTLN_VIEWCHANGED, 0, 0), (std::vector<std::string>{"status bar", "magnifier"}));
  hooks.pdfPage = 2;
  // A page change is a second way to the same step; the remembered page follows it from 4 to 2.
  Notify(PAN_CTLN_PAGECHANGED, 0, 0);
  EXPECT_EQ(View()->m_nLastPdfPage, 2);
  Doc()->SetDocType(1);
}

TEST_F(ViewPaintTest, APageTurnWaitsForItsCommandToBeEnabled) {
  Run("VIEW " + Drawing("three.json", "", 3));
  ASSERT_EQ(Control()->GetPage(), 1u);
  // The second argument works as "enabled": FALSE here blocks the command and TRUE below lets it
  // through.
  View()->DisableCommand(ID_VIEW_PAGE_NEXT, FALSE);
  // The answer tells whether the page was turned: 0 while the command is blocked, 1 once it has
  // run.
  EXPECT_EQ(View()->SendMessage(WM_NYX_SCROLLNEXTPAGE), 0);
  EXPECT_EQ(Control()->GetPage(), 1u);
  View()->DisableCommand(ID_VIEW_PAGE_NEXT, TRUE);
  EXPECT_EQ(View()->SendMessage(WM_NYX_SCROLLNEXTPAGE), 1);
  EXPECT_EQ(Control()->GetPage(), 2u);
}

}  // namespace
}  // namespace nyxtest
