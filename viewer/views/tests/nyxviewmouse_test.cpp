// The main view's mouse rules over a live engine window: the print region,
// the magnifier, middle-button pan, the 3D click, the context menu of each
// kind of view, clicks on hovered links with their way back, links to web
// addresses and 3D selections, and markups opened again on the way back.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include <NyxViewFile.h>
#include <ctlbase/ctltest.h>
#include <gdi/gdiextra.h>
#include <notelib/mrkprotocol.h>
#include <win32/systest.h>
#include <win32/testapi.h>

#include "DOLVControl.h"
#include "IPanApp.h"
#include "MagnifyWnd.h"
#include "NyxView.h"
#include "NyxViewNav.h"
#include "NyxViewControl.h"
#include "NyxViewTools.h"
#include "ViewStateMngr.h"
#include "barext.h"
#include "pdfviewer/host.h"

namespace fs = std::filesystem;

extern IPanApp* g_pViewsTestApp;

namespace {

void Pump() {
  MSG m;
  while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&m);
}

class CMouseDoc : public CDocument, public INyxViewDocument {
 public:
  CDOLVControl* control = nullptr;
  int type = 1;
  CString path = "mouse.json";
  CMarkupControl* markupControl = nullptr;
  HWND markupWindow = nullptr;
  struct Entry {
    BOOL markup;
    CString name;
    std::unique_ptr<CViewState> state;
    CLinkMarkups markups;
  };
  std::vector<Entry> history;
  void CreateViewControl(CWnd*, const RECT&) override {}
  CDOLVControl* GetViewControl() const override { return control; }
  void CreateOverlays(CNyxView*) override {}
  BOOL OnFileLoaded(LPCSTR, CNyxView*) override { return TRUE; }
  void SetInPlaceUpdate(BOOL) override {}
  int GetDocType() const override { return type; }
  void SetDocType(int t) override { type = t; }
  CMarkupControl* GetMarkupControl() const override { return markupControl; }
  HWND GetMarkupWindow() const override { return markupWindow; }
  void ForgetMarkupControl() override {}
  CString GetFilePath() const override { return path; }
  BOOL HasLinkHistory() const override { return !history.empty(); }
  void AddLinkHistory(int, BOOL markup, LPCSTR name, CViewState* state, const CLinkMarkups* markups) override {
    history.push_back({markup, name, std::unique_ptr<CViewState>(state), markups ? *markups : CLinkMarkups{}});
  }
  BOOL TakeLinkHistory(int& kind, BOOL& markup, CString& name, std::unique_ptr<CViewState>& state,
                       CLinkMarkups& markups) override {
    if (history.empty()) return FALSE;
    kind = 0;
    markup = history.back().markup;
    name = history.back().name;
    state = std::move(history.back().state);
    markups = history.back().markups;
    history.pop_back();
    return TRUE;
  }
};

// The application: the views' and the trees' context menus (11 popups
// each) and the popups shown.
class CMouseApp : public IPanApp {
 public:
  HMENU context = nullptr;
  HMENU tree = nullptr;
  std::vector<HMENU> popups;
  std::vector<HMENU> shown;
  std::vector<int> events;
  std::vector<LPARAM> points;
  int IsPrintRestricted() override { return 0; }
  int GetPrinterOrientation(tagPDA*) override { return 0; }
  void SetPrinterFromDialog(tagPDA*) override {}
  int SetPrinterNumCopies(CPrintDialog*, int) override { return 0; }
  int IsFeatureDisabled(LPCSTR) override { return 0; }
  void GetOpenDocumentPaths(CStringList&) override {}
  void SetScriptHold(BYTE) override {}
  BOOL SetSystemTray(BOOL, BOOL) override { return FALSE; }
  int TrackPopupMenu(HMENU menu, int, int, CWnd*) override {
    shown.push_back(menu);
    return 0;
  }
  int menuReloads = 0;
  int SetMainMenuHandle(HMENU) override {
    ++menuReloads;
    return 0;
  }
  HMENU GetMainMenuHandle() override { return nullptr; }
  INyxGuiFactory* GetGuiFactory() override { return nullptr; }
  CNYXMapi* GetMailer() override { return nullptr; }
  BOOL IsCommandEnabled(UINT) override { return TRUE; }
  HMENU GetContextMenuHandle(UINT resource) override {
    return resource == 16 ? context : resource == 278 ? tree : nullptr;
  }
  void CallNotifyProc(HWND, int event, LPCSTR, LPARAM data) override {
    events.push_back(event);
    points.push_back(data);
  }
  // The index of the popup shown last; -1 when none.
  int ShownIndex() const {
    if (shown.empty()) return -1;
    for (size_t i = 0; i < popups.size(); ++i)
      if (popups[i] == shown.back()) return int(i);
    return -2;
  }
};

// A view whose 3D targets report what the rules asked of them.
class CProbeView : public CNyxView {
 public:
  std::vector<POINT> bodyClicks;
  std::vector<int> ancestorLevels;
  std::vector<std::vector<CString>> listedMarkups;
  int entries = 0;
  // The markup control that opening markups leaves on the document.
  CMarkupControl* opened = nullptr;
  void Select3DBodyAtPoint(UINT, int x, int y) override { bodyClicks.push_back(POINT{x, y}); }
  void Select3DAncestorLevel(int level) override { ancestorLevels.push_back(level); }
  BOOL OpenListedMarkups(const std::vector<CString>& files) override {
    listedMarkups.push_back(files);
    return Leave();
  }
  std::vector<BOOL> entryFlags;
  std::vector<BOOL> tabs;
  int toolbarUpdates = 0;
  BOOL EnterMarkup(BOOL oldOpen) override {
    ++entries;
    entryFlags.push_back(oldOpen);
    return Leave();
  }
  void MarkupTabHook(BOOL markupMode) override { tabs.push_back(markupMode); }
  void UpdateMarkupToolbars(BOOL) override { ++toolbarUpdates; }
  BOOL Leave() {
    auto* doc = dynamic_cast<CMouseDoc*>(m_pDocument);
    if (doc && opened) doc->markupControl = opened;
    return opened != nullptr;
  }
};

// Records the markup-control requests of the way back.
class CMarkupRecorder : public CWnd {
 public:
  std::vector<std::pair<UINT, WPARAM>> got;
  std::vector<int> words;
  LRESULT WindowProc(UINT message, WPARAM w, LPARAM l) override {
    if (message >= 5100 && message < 5300) {
      got.emplace_back(message, w);
      if (l) words.push_back(*reinterpret_cast<const int*>(l));
      return 1;
    }
    return CWnd::WindowProc(message, w, l);
  }
};

class CQueueMain : public CFrameWnd {
 public:
  std::vector<std::string> queued;
  LRESULT WindowProc(UINT message, WPARAM w, LPARAM l) override {
    if (message == 1799) {
      queued.push_back(l ? reinterpret_cast<const char*>(l) : "");
      return 0;
    }
    return CFrameWnd::WindowProc(message, w, l);
  }
};

const char* kLinks = R"({ "kind": "vector", "pages": [ { "title": "A", "width": 40, "height": 40,
    "entities": [ { "type": "line", "points": [[0, 0], [40, 40]] } ] }, { "title": "B", "width": 40, "height": 40 } ],
    "links": [ { "page": 1, "range": [10, 10, 14, 12], "target": "PAGE=2\nZOOM=200", "description": "Go" } ] })";

class ViewMouseTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder = fs::current_path() / "viewmouse_test";
    fs::create_directories(folder);
    std::string profile = (folder / "viewmouse.ini").string();
    std::ofstream(profile) << "";
    app.m_pszProfileName = strdup(profile.c_str());
    LoadDOLVControls("nyxtest.ini");
    NyxTest_SetClockManual(TRUE);
    ASSERT_TRUE(frame.Create(nullptr, "frame", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(0, 0, 500, 500)));
    app.m_pMainWnd = &frame;
    view.m_pDocument = &doc;
    ASSERT_TRUE(view.Create(nullptr, "view", WS_CHILD | WS_VISIBLE, CRect(0, 0, 400, 400), &frame, 2));
    ASSERT_TRUE(control.Create(RECT{0, 0, 400, 400}, &view, 1));
    doc.control = &control;
    menus.context = ::CreateMenu();
    menus.tree = ::CreateMenu();
    for (HMENU menu : {menus.context, menus.tree})
      for (int i = 0; i < 11; ++i) {
        HMENU popup = ::CreatePopupMenu();
        ::AppendMenuA(popup, MF_STRING, 100 + i, "item");
        ::AppendMenuA(menu, MF_POPUP, (UINT_PTR)popup, "popup");
        menus.popups.push_back(popup);
      }
    g_pViewsTestApp = &menus;
  }
  void TearDown() override {
    g_pViewsTestApp = nullptr;
    CPanURLLinkButton::SetBrowserProgram(nullptr);
    view.DestroyWindow();
    control.DestroyWindow();
    app.m_pMainWnd = nullptr;
    frame.DestroyWindow();
    ::DestroyMenu(menus.context);
    ::DestroyMenu(menus.tree);
    FreeDOLVControls();
    NyxTest_SetClockManual(FALSE);
    NyxTest_ResetInput();
  }
  void Open(const char* json) {
    std::string name = (folder / "mouse.json").string();
    std::ofstream(name) << json;
    doc.path = name.c_str();
    control.SetFile(name.c_str());
    control.SetViewExtents(tagPAN_Rect{{0, 0, 0}, {40, 40, 0}});  // ten pixels a unit
    view.RefreshFileInfo();
    view.CreateDocumentHelpers();
    ctlbase::test::ClearMessageLog(control.GetHwnd());
  }
  CPoint Client(double x, double y) {
    tagPAN_Point p{x, y, 0};
    control.WorldToClient(p);
    return CPoint(int(p.x), int(p.y));
  }
  // A mouse message as the input system delivers it: to the engine window
  // under the point, the cursor moved there.
  void Mouse(UINT message, CPoint client, UINT keys = 0) {
    POINT screen = client;
    ::ClientToScreen(control.GetSafeHwnd(), &screen);
    NyxTest_PostMouse(message, screen.x, screen.y);
    (void)keys;
    Pump();
  }
  void Rest(DWORD ms) {
    NyxTest_AdvanceClock(ms);
    Pump();
  }
  // WM_COMMAND ids posted to the view and not yet dispatched.
  std::vector<WPARAM> PostedCommands() {
    std::vector<WPARAM> ids;
    MSG m;
    while (::PeekMessage(&m, view.GetSafeHwnd(), WM_COMMAND, WM_COMMAND, PM_REMOVE)) ids.push_back(m.wParam);
    return ids;
  }

  fs::path folder;
  CWinApp app{"ViewMouseTest"};
  CQueueMain& frame = *new CQueueMain;  // deleted with its window
  CMouseDoc doc;
  CProbeView& view = *new CProbeView;  // deleted with its window
  CNyxViewControl control;
  CMouseApp menus;
};

TEST_F(ViewMouseTest, PrintRegionIsPickedOrCancelledAndThePrintCommandFollows) {
  Open(kLinks);
  control.SetCaps(0, control.GetCaps(0) & ~DWORD(0x80));
  view.m_nPrintRegionSelection = 1;
  view.m_dwSavedCaps = 0x81;
  // The first corner comes with the press; the second click ends the pick.
  ::PostMessage(view.GetSafeHwnd(), WM_LBUTTONDOWN, 0, MAKELPARAM(60, 50));
  ::PostMessage(view.GetSafeHwnd(), WM_LBUTTONUP, 0, MAKELPARAM(60, 50));
  view.SendMessage(WM_LBUTTONDOWN, 0, MAKELPARAM(100, 120));
  tagPAN_Point a{60, 50, 0}, b{100, 120, 0};
  control.ClientToWorld(a);
  control.ClientToWorld(b);
  EXPECT_NEAR(view.m_printRegion[0], std::min(a.x, b.x), 1e-9);
  EXPECT_NEAR(view.m_printRegion[3], std::max(a.x, b.x), 1e-9);
  EXPECT_NEAR(std::min(view.m_printRegion[1], view.m_printRegion[4]), std::min(a.y, b.y), 1e-9);
  EXPECT_EQ(view.m_printRegion[2], 0);
  EXPECT_EQ(view.m_nPrintRegionSelection, 1) << "the request stays for the print to read";
  EXPECT_TRUE(view.m_bPrintDuringSelection);
  EXPECT_EQ(control.GetCaps(0), 0x81u) << "the saved capability word is back";
  EXPECT_EQ(view.m_dwSavedCaps, 0u);
  EXPECT_EQ(PostedCommands(), std::vector<WPARAM>{57607});

  // A right click while a preview region is asked for previews it all.
  view.m_nPrintRegionSelection = 2;
  view.m_bPrintDuringSelection = FALSE;
  view.m_dwSavedCaps = 0x80;
  view.SendMessage(WM_RBUTTONDOWN, 0, MAKELPARAM(30, 30));
  EXPECT_EQ(view.m_nPrintRegionSelection, 0);
  EXPECT_TRUE(view.m_bPrintDuringSelection);
  EXPECT_EQ(control.GetCaps(0), 0x80u);
  EXPECT_EQ(PostedCommands(), std::vector<WPARAM>{57609});
  EXPECT_TRUE(menus.shown.empty()) << "no context menu while a region is asked for";

  // A click without a drag is no region: the print runs without one.
  view.m_nPrintRegionSelection = 1;
  ::PostMessage(view.GetSafeHwnd(), WM_LBUTTONDOWN, 0, MAKELPARAM(70, 70));
  view.SendMessage(WM_LBUTTONDOWN, 0, MAKELPARAM(70, 70));
  EXPECT_EQ(view.m_nPrintRegionSelection, 0);
  EXPECT_EQ(PostedCommands(), std::vector<WPARAM>{57607});
}

TEST_F(ViewMouseTest, ContextMenuByKindOfView) {
  Open(kLinks);
  CMarkupRecorder markup;
  struct Case {
    int type;
    bool markupControl;
    int popup;
  } cases[] = {{1, false, 0}, {3, true, 1}, {3, false, 0}, {6, false, 2}, {7, true, 5}, {7, false, 2}};
  for (const Case& c : cases) {
    doc.type = c.type;
    doc.markupControl = c.markupControl ? reinterpret_cast<CMarkupControl*>(&markup) : nullptr;
    EXPECT_EQ(view.GetContextMenuIndex(), c.popup) << "type " << c.type;
  }
  doc.type = 1;
  doc.markupControl = nullptr;
  Mouse(WM_RBUTTONDOWN, CPoint(20, 20));
  EXPECT_EQ(menus.ShownIndex(), 0);
  EXPECT_EQ(::GetFocus(), view.GetSafeHwnd());

  // The tools' popups come from the trees' menus (listed after the views' 11).
  static_cast<IPanConvertView&>(view).ShowViewPopup(9);
  EXPECT_EQ(menus.ShownIndex(), 11 + 9);
  static_cast<IPanConvertView&>(view).ShowViewPopup(10);
  EXPECT_EQ(menus.ShownIndex(), 11 + 10);
  const size_t shown = menus.shown.size();
  static_cast<IPanConvertView&>(view).ShowViewPopup(11);
  EXPECT_EQ(menus.shown.size(), shown) << "no such popup: nothing opens";
}

TEST_F(ViewMouseTest, UnclaimedInputIsForwardedWithThePackedPoint) {
  Open(kLinks);
  Mouse(WM_LBUTTONDOWN, CPoint(33, 44));
  Mouse(WM_LBUTTONUP, CPoint(33, 44));
  Mouse(WM_RBUTTONUP, CPoint(5, 6));
  ASSERT_GE(menus.events.size(), 3u);
  std::vector<int> buttons;
  // The engine's own notifications go to the procedure too.
  for (size_t i = 0; i < menus.events.size(); ++i)
    if (menus.events[i] > WM_MOUSEMOVE && menus.events[i] <= WM_MBUTTONDBLCLK) buttons.push_back(menus.events[i]);
  EXPECT_EQ(buttons, (std::vector<int>{513, 514, 517}));
  auto at = std::find(menus.events.begin(), menus.events.end(), 513) - menus.events.begin();
  EXPECT_EQ(menus.points[size_t(at)], (44 << 16) | 33);
}

TEST_F(ViewMouseTest, MiddleButtonPansA2DViewWhileHeld) {
  Open(kLinks);
  control.SetLMBAction(2);
  tagPAN_Rect before{}, after{};
  control.GetViewExtents(before);
  Mouse(WM_MBUTTONDOWN, CPoint(100, 100));
  EXPECT_TRUE(view.IsInPanMode());
  view.SendMessage(WM_MOUSEMOVE, MK_MBUTTON, MAKELPARAM(150, 100));
  control.GetViewExtents(after);
  EXPECT_NEAR(after.min.x - before.min.x, -5.0, 1e-6) << "the drawing follows the pointer 50 pixels";
  view.SendMessage(WM_MBUTTONUP, 0, MAKELPARAM(150, 100));
  EXPECT_FALSE(view.IsInPanMode());
  EXPECT_EQ(control.GetLMBAction(), 2) << "the left-button action comes back";
}

TEST_F(ViewMouseTest, A3DReleaseWherePressedSelectsTheBody) {
  Open(kLinks);
  doc.type = 6;
  control.SetLMBAction(0);
  Mouse(WM_LBUTTONDOWN, CPoint(40, 40));
  Mouse(WM_LBUTTONUP, CPoint(40, 40));
  Mouse(WM_LBUTTONDOWN, CPoint(40, 40));
  Mouse(WM_LBUTTONUP, CPoint(41, 40));
  ASSERT_EQ(view.bodyClicks.size(), 1u);
  EXPECT_EQ(view.bodyClicks[0].x, 40);
  EXPECT_EQ(view.GetClickPoint(), nullptr);
}

TEST_F(ViewMouseTest, MagnifierCommandsToggleAndReplace) {
  EXPECT_EQ(CMagnifyWnd::OversamplingFor(4), 5);
  EXPECT_EQ(CMagnifyWnd::OversamplingFor(10), 9);
  EXPECT_EQ(CMagnifyWnd::OversamplingFor(-3), 1);
  EXPECT_EQ(CMagnifyWnd::OversamplingFor(7), 7);

  Open(kLinks);
  control.SetLMBAction(2);
  view.OnViewMagnify();
  ASSERT_NE(view.GetMagnifier(), nullptr);
  EXPECT_EQ(view.GetMagnifier()->GetKind(), 0);
  EXPECT_EQ(view.GetMagnifier()->GetOversampling(), 7);
  EXPECT_EQ(control.GetLMBAction(), 0) << "the engine leaves the left button to the glass";
  // The glass is shown at the click, centred on it.
  Mouse(WM_LBUTTONDOWN, CPoint(200, 150));
  CMagnifyWnd* glass = view.GetMagnifier();
  ASSERT_TRUE(glass->IsWindowVisible());
  RECT r{};
  glass->GetWindowRect(&r);
  POINT centre{200, 150};
  ::ClientToScreen(view.GetSafeHwnd(), &centre);
  EXPECT_EQ((r.left + r.right) / 2, centre.x);
  EXPECT_EQ((r.top + r.bottom) / 2, centre.y);
  EXPECT_EQ(view.SendMessage(WM_ERASEBKGND, 0, 0), 1) << "no erasing under a shown magnifier";

  view.OnViewMagnify();
  EXPECT_EQ(view.GetMagnifier(), nullptr) << "the same command again removes it";
  EXPECT_EQ(control.GetLMBAction(), 2);

  view.OnViewMagnifyWnd();
  ASSERT_NE(view.GetMagnifier(), nullptr);
  EXPECT_EQ(view.GetMagnifier()->GetKind(), 1);
  view.SendMessage(WM_LBUTTONDOWN, 0, MAKELPARAM(80, 90));
  EXPECT_EQ(view.GetMagnifier()->GetCenter().x, 80);
  view.OnViewMagnify();
  ASSERT_NE(view.GetMagnifier(), nullptr) << "the glass replaces the window";
  EXPECT_EQ(view.GetMagnifier()->GetKind(), 0);

  // A right click ends it and shows no menu.
  Mouse(WM_RBUTTONDOWN, CPoint(10, 10));
  EXPECT_EQ(view.GetMagnifier(), nullptr);
  EXPECT_TRUE(menus.shown.empty());
  EXPECT_EQ(control.GetLMBAction(), 2);

  // A 3D view has no magnifier.
  doc.type = 6;
  CTestCmdUI ui;
  ui.m_nID = ID_VIEW_MAGNIFY;
  view.OnUpdateViewMagnify(&ui);
  EXPECT_FALSE(ui.m_bEnabled);
}

TEST_F(ViewMouseTest, TheGlassShowsThePartUnderItThreeTimesLargerInItsBorder) {
  // A red square of 2 units (20 pixels) in the middle of the view.
  Open(R"({ "kind": "vector", "pages": [ { "width": 40, "height": 40, "entities": [
      { "type": "polygon", "color": "#FF0000", "fill": "#FF0000", "points": [[19, 19], [21, 19], [21, 21], [19, 21]] } ] } ] })");
  view.OnViewMagnify();
  Mouse(WM_LBUTTONDOWN, CPoint(200, 200));
  CMagnifyWnd* glass = view.GetMagnifier();
  ASSERT_NE(glass, nullptr);
  ASSERT_TRUE(glass->IsWindowVisible());
  ASSERT_TRUE(GdiRenderWindowToPng(glass->GetSafeHwnd(), (folder / "glass.png").string().c_str()));
  HBITMAP shot = GdiRenderWindow(glass->GetSafeHwnd());
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, shot);
  // The square across the glass's middle row: 3 x 20 pixels.
  int red = 0;
  for (int x = 0; x < 200; ++x) red += GetPixel(dc, x, 80) == RGB(255, 0, 0);
  EXPECT_NEAR(red, 60, 3);
  EXPECT_EQ(GetPixel(dc, 1, 80), RGB(0x4B, 0x4B, 0x4B)) << "the left band";
  EXPECT_EQ(GetPixel(dc, 100, 1), RGB(0x4B, 0x4B, 0x4B)) << "the top band";
  EXPECT_EQ(GetPixel(dc, 198, 80), RGB(0x70, 0x70, 0x70)) << "the right band";
  EXPECT_EQ(GetPixel(dc, 100, 158), RGB(0x70, 0x70, 0x70)) << "the bottom band";
  SelectObject(dc, old);
  DeleteDC(dc);
  DeleteObject(shot);
  // A view that changes leaves the glass nothing drawn of the old one.
  ASSERT_TRUE(glass->HasRenderedSource());
  view.OnControlNotify(&control, PAN_CTLN_VIEWCHANGED, 0, 0);
  EXPECT_FALSE(glass->HasRenderedSource());
  // Letting the button go hides the glass.
  glass->SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(100, 80));
  EXPECT_FALSE(glass->IsWindowVisible());

  // The magnify window keeps between 64 and 256 pixels a side.
  view.OnViewMagnifyWnd();
  MINMAXINFO limits{};
  view.GetMagnifier()->SendMessage(WM_GETMINMAXINFO, 0, (LPARAM)&limits);
  EXPECT_EQ(limits.ptMinTrackSize.x, 64);
  EXPECT_EQ(limits.ptMaxTrackSize.y, 256);
  view.OnViewMagnifyWnd();
}

TEST_F(ViewMouseTest, AClickOnAHoveredLinkFollowsItAndKeepsTheWayBack) {
  Open(kLinks);
  ASSERT_NE(view.GetHyperlinkSnap(), nullptr);
  tagPAN_Rect before{};
  control.GetViewExtents(before);
  Mouse(WM_MOUSEMOVE, Client(12, 11));
  Rest(250);
  ASSERT_TRUE(view.IsOverHyperlink());
  Mouse(WM_LBUTTONDOWN, Client(12, 11));
  EXPECT_FALSE(view.IsHoverPending()) << "the click stops the hover";
  EXPECT_EQ(frame.queued, (std::vector<std::string>{"PAGE \"2\"", "ZOOM \"200\""}));
  ASSERT_EQ(doc.history.size(), 1u);
  EXPECT_EQ(doc.history[0].name, doc.path);
  ASSERT_NE(doc.history[0].state, nullptr);

  // The way back restores the view it left.
  control.SetViewExtents(tagPAN_Rect{{5, 5, 0}, {15, 15, 0}});
  view.OnHyperlinkGoBack();
  tagPAN_Rect back{};
  control.GetViewExtents(back);
  EXPECT_NEAR(back.min.x, before.min.x, 1e-6);
  EXPECT_NEAR(back.max.y, before.max.y, 1e-6);

  // Away from the link a click is the engine's.
  frame.queued.clear();
  Mouse(WM_MOUSEMOVE, Client(30, 30));
  Mouse(WM_LBUTTONDOWN, Client(30, 30));
  EXPECT_TRUE(frame.queued.empty());
}

TEST_F(ViewMouseTest, WebAddressesOpenInTheBrowserAsOneArgument) {
  Open(kLinks);
  fs::path out = folder / "browser.out";
  fs::remove(out);
  fs::path browser = folder / "browser.sh";
  std::ofstream(browser) << "#!/bin/sh\nprintf '%s|%s' \"$#\" \"$1\" > '" << out.string() << "'\n";
  fs::permissions(browser, fs::perms::owner_all);
  CPanURLLinkButton::SetBrowserProgram(browser.string().c_str());

  EXPECT_EQ(view.FollowHyperlink("DOC=https://example.org/a;b$(x)\nPAGE=2", TRUE), 0);
  for (int i = 0; i < 200 && !fs::exists(out); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  std::ifstream in(out);
  std::string got((std::istreambuf_iterator<char>(in)), {});
  EXPECT_EQ(got, "1|https://example.org/a;b$(x)");
  EXPECT_TRUE(frame.queued.empty()) << "the lines after the address are not followed";

  // Not a file and not an address: the warning.
  std::vector<std::string> boxes;
  NyxTest_SetMessageBoxResponder([&](HWND, const char* text, const char*, UINT) {
    boxes.push_back(text);
    return IDOK;
  });
  EXPECT_EQ(view.FollowHyperlink("DOC=javascript:alert(1)", TRUE), 0);
  NyxTest_SetMessageBoxResponder(nullptr);
  EXPECT_EQ(boxes.size(), 1u);
  EXPECT_FALSE(CStringUtils::IsValidURL("http://a b"));
  EXPECT_FALSE(CStringUtils::IsValidURL("https://"));
}

TEST_F(ViewMouseTest, Select3DOnlyActsInA3DView) {
  Open(kLinks);
  EXPECT_EQ(view.FollowHyperlink("SELECT-3D=(2,0)", FALSE), 1);
  EXPECT_TRUE(view.ancestorLevels.empty());
  doc.type = 6;
  EXPECT_EQ(view.FollowHyperlink("SELECT-3D=(2,0)", FALSE), 1);
  EXPECT_EQ(view.FollowHyperlink("SELECT-3D=2;QUIT", FALSE), 1);
  EXPECT_EQ(view.ancestorLevels, std::vector<int>{2});
}

TEST_F(ViewMouseTest, GoingBackIntoMarkupModeOpensTheMarkupsAgain) {
  Open(kLinks);
  CMarkupRecorder markup;
  ASSERT_TRUE(markup.CreateEx(0, AfxRegisterWndClass(0), "markup", WS_CHILD, 0, 0, 10, 10, view.GetSafeHwnd(), nullptr));
  doc.markupWindow = markup.GetSafeHwnd();
  view.opened = reinterpret_cast<CMarkupControl*>(&markup);
  CLinkMarkups kept;
  kept.files = {"a.mrk", "b.mrk"};
  kept.words = {1, 0};
  kept.active = 1;
  kept.property = 7;
  doc.AddLinkHistory(0, TRUE, doc.path, nullptr, &kept);
  view.OnHyperlinkGoBack();
  // The kept files are opened as a list, not chosen again.
  EXPECT_EQ(view.listedMarkups, (std::vector<std::vector<CString>>{{"a.mrk", "b.mrk"}}));
  EXPECT_EQ(view.entries, 0);
  EXPECT_EQ(doc.type, 3);
  using Got = std::vector<std::pair<UINT, WPARAM>>;
  EXPECT_EQ(markup.got, (Got{{MRK_CTLM_SETACTIVEMARKUP, 0}, {MRK_CTLM_SETPROPERTY, 5}, {MRK_CTLM_SETACTIVEMARKUP, 1},
                             {MRK_CTLM_SETPROPERTY, 5}, {MRK_CTLM_SETACTIVEMARKUP, 1}, {MRK_CTLM_SETATTRIBUTE, 5}}));
  EXPECT_EQ(markup.words, (std::vector<int>{1, 0, 7}));

  // A document with its markups still open keeps them as they are.
  markup.got.clear();
  doc.AddLinkHistory(0, TRUE, doc.path, nullptr, &kept);
  view.OnHyperlinkGoBack();
  EXPECT_EQ(view.listedMarkups.size(), 1u);
  EXPECT_TRUE(markup.got.empty());

  // Markups that cannot be opened again leave the document as it was.
  doc.markupControl = nullptr;
  doc.type = 1;
  view.opened = nullptr;
  doc.AddLinkHistory(0, TRUE, doc.path, nullptr, &kept);
  view.OnHyperlinkGoBack();
  EXPECT_EQ(view.listedMarkups.size(), 2u);
  EXPECT_EQ(doc.type, 1);
  EXPECT_TRUE(markup.got.empty());
  markup.DestroyWindow();
}

// Markup entry: the document type, the markup tab and the markup toolbars
// follow whether markups opened, for 2D and 3D documents alike; command
// 32434 outside markup mode enters as the person chooses.
TEST_F(ViewMouseTest, MarkupEntrySetsTypeTabAndToolbarsByWhetherMarkupsOpened) {
  Open(kLinks);
  CMarkupRecorder markup;
  ASSERT_TRUE(markup.CreateEx(0, AfxRegisterWndClass(0), "markup", WS_CHILD, 0, 0, 10, 10, view.GetSafeHwnd(), nullptr));
  struct Case {
    int type;
    bool opens;
    int wantType;
  } cases[] = {{1, true, 3}, {1, false, 1}, {6, true, 7}, {6, false, 6}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type * 10 + c.opens);
    doc.type = c.type;
    doc.markupControl = nullptr;
    view.opened = c.opens ? reinterpret_cast<CMarkupControl*>(&markup) : nullptr;
    view.tabs.clear();
    view.toolbarUpdates = 0;
    int reloads = menus.menuReloads;
    view.SendMessage(WM_COMMAND, ID_ENTER_MARKUP_VIEW);
    EXPECT_EQ(view.entryFlags.back(), TRUE);
    EXPECT_EQ(doc.type, c.wantType);
    EXPECT_EQ(view.tabs, std::vector<BOOL>{c.opens});
    EXPECT_EQ(view.toolbarUpdates, c.opens ? 1 : 0);
    EXPECT_GT(menus.menuReloads, reloads) << "the menu bar is given its menu again";
  }
  // The plain command passes the profile's old-open switch.
  doc.type = 1;
  doc.markupControl = nullptr;
  app.WriteProfileInt("Options", "EnableOldMarkupOpen", 0);
  view.SendMessage(WM_COMMAND, ID_FILE_MARKUP_VIEW);
  EXPECT_EQ(view.entryFlags.back(), FALSE);
  doc.markupControl = nullptr;
  markup.DestroyWindow();
}

// The layer-set refresh of a plain 2D view reloads the menu bar only when
// asked; a 3D view has none to refresh.
TEST_F(ViewMouseTest, LayerSetRefreshReloadsTheMenuBarOnlyWhenAskedAndNeverFor3D) {
  Open(kLinks);
  int reloads = menus.menuReloads;
  EXPECT_TRUE(view.RefreshLayerSets(FALSE));
  EXPECT_EQ(menus.menuReloads, reloads);
  EXPECT_TRUE(view.RefreshLayerSets(TRUE));
  EXPECT_EQ(menus.menuReloads, reloads + 1);
  doc.type = 6;
  EXPECT_FALSE(view.RefreshLayerSets(TRUE));
  EXPECT_EQ(menus.menuReloads, reloads + 1);
  doc.type = 1;
}

TEST_F(ViewMouseTest, ZoomPreviousGoesBackOneView) {
  Open(kLinks);
  tagPAN_Rect older{{0, 0, 0}, {20, 20, 0}}, newer{{5, 5, 0}, {10, 10, 0}};
  view.m_viewHistory = CViewHistory{};
  view.m_viewHistory.Push(older, 0);
  view.m_viewHistory.Push(newer, 0);
  view.OnZoomPrevious();
  tagPAN_Rect now{};
  control.GetViewExtents(now);
  EXPECT_NEAR(now.min.x, 0, 1e-6);
  EXPECT_NEAR(now.max.x, 20, 1e-6);
  EXPECT_LE(view.m_viewHistory.count, 1) << "both entries left; the view shown is recorded again";

  CTestCmdUI ui;
  ui.m_nID = ID_VIEW_ZOOM_PREVIOUS;
  view.m_viewHistory = CViewHistory{};
  view.m_viewHistory.Push(older, 0);
  view.OnUpdateZoomPrevious(&ui);
  EXPECT_FALSE(ui.m_bEnabled) << "one entry is the view shown";
}

TEST_F(ViewMouseTest, CommandFamiliesOutsideTheirMode) {
  Open(kLinks);
  struct Case {
    UINT id;
    void (CNyxView::*update)(CCmdUI*);
    bool enabled;
  } cases[] = {
      {ID_OPTION_CFG_SCANNER, &CNyxView::OnUpdateNever, false},
      {ID_FILE_MAIL_ROUTE, &CNyxView::OnUpdateNever, false},
      {ID_OPTIONS_TOOLS, &CNyxView::OnUpdateAllowed, true},
      {ID_VIEW_PDF_PAGE_FIRST, &CNyxView::OnUpdatePdfViewerCommand, false},
      {ID_FILE_PDF_PRINT, &CNyxView::OnUpdatePdfViewerCommand, false},
      {ID_VIEW_DRAWING_INFO_ENTITY, &CNyxView::OnUpdateDrawingInfo, false},  // not a CAD drawing
      {ID_VIEW_MAGNIFYWND, &CNyxView::OnUpdateViewMagnifyWnd, true},
  };
  for (const Case& c : cases) EXPECT_EQ(view.IsCommandEnabled(c.update, c.id) != FALSE, c.enabled) << c.id;
  view.DisableCommand(ID_OPTIONS_TOOLS, FALSE);
  EXPECT_FALSE(view.IsCommandEnabled(&CNyxView::OnUpdateAllowed, ID_OPTIONS_TOOLS));
}

// A two-page PDF (300 x 400 pt), written object by object.
// Page 1 may carry a link over its lower-left 100 x 100 points to page 2.
std::string TwoPagePdf(const fs::path& file, bool linked = false) {
  const std::string first = std::string("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 300 400]") +
                            (linked ? " /Annots [<< /Type /Annot /Subtype /Link /Rect [0 0 100 100] /Dest [4 0 R /Fit] >>]"
                                    : "") +
                            " >>";
  const std::string objects[] = {"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R 4 0 R] /Count 2 >>",
                                 first, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 300 400] >>"};
  std::string pdf = "%PDF-1.4\n";
  std::vector<size_t> offsets;
  for (size_t i = 0; i < std::size(objects); ++i) {
    offsets.push_back(pdf.size());
    pdf += std::to_string(i + 1) + " 0 obj\n" + objects[i] + "\nendobj\n";
  }
  size_t xref = pdf.size();
  pdf += "xref\n0 5\n0000000000 65535 f \n";
  for (size_t o : offsets) {
    char line[24];
    std::snprintf(line, sizeof line, "%010zu 00000 n \n", o);
    pdf += line;
  }
  pdf += "trailer\n<< /Size 5 /Root 1 0 R >>\nstartxref\n" + std::to_string(xref) + "\n%%EOF\n";
  std::ofstream(file, std::ios::binary) << pdf;
  return file.string();
}

// A PDF the engine shows: a click on its link annotation turns to the page
// the link names.
TEST_F(ViewMouseTest, APdfsLinkIsFollowedByAClick) {
  std::string pdf = TwoPagePdf(folder / "linked.pdf", true);
  doc.path = pdf.c_str();
  control.SetFile(pdf.c_str());
  control.SetViewExtents(tagPAN_Rect{{0, 0, 0}, {300, 400, 0}});
  view.RefreshFileInfo();
  view.CreateDocumentHelpers();
  ASSERT_EQ(control.GetWindowKind(), 1) << "the engine's own window";
  ASSERT_NE(view.GetHyperlinkSnap(), nullptr);
  Mouse(WM_MOUSEMOVE, Client(50, 50));
  Rest(250);
  ASSERT_TRUE(view.IsOverHyperlink());
  Mouse(WM_LBUTTONDOWN, Client(50, 50));
  EXPECT_EQ(frame.queued, (std::vector<std::string>{"PAGE \"2\""}));
}

// The page layouts asked of the PDF viewer's window.
std::vector<WPARAM> g_pdfLayouts;
WNDPROC g_pdfProc = nullptr;
LRESULT CALLBACK RecordPdfLayout(HWND hwnd, UINT message, WPARAM w, LPARAM l) {
  if (message == 1528) g_pdfLayouts.push_back(w);
  return ::CallWindowProcA(g_pdfProc, hwnd, message, w, l);
}

// The PDF commands on a PDF shown in the PDF viewer's window: each reaches
// the viewer through the PDF control, and the update handlers read back the
// display mode, the tool and the page.
TEST_F(ViewMouseTest, PdfCommandsDriveThePdfViewersWindow) {
  // The PDF link publishes this process's windows: in a runtime folder of
  // its own, so that no other test program finds the plug-in's window here.
  NyxTestRuntimeFolder runtime;
  ASSERT_TRUE(runtime.ok());
  ASSERT_TRUE(FindWindowExA(nullptr, nullptr, "ZEPHIACWindow", nullptr) || pdfviewer::LoadPlugIn(ZEPHPDF_PLUGIN));
  WritePrivateProfileStringA("Options", "UseExchange", "1", app.m_pszProfileName);
  std::string pdf = TwoPagePdf(folder / "two.pdf");
  doc.path = pdf.c_str();
  control.SetFile(pdf.c_str());
  ASSERT_EQ(control.GetWindowKind(), 2);
  ::UpdateWindow(control.GetPDFWindow());
  view.RefreshFileInfo();
  ASSERT_TRUE(view.IsPdfViewerMode());
  auto update = [&](UINT id) {
    CTestCmdUI ui;
    ui.m_nID = id;
    view.OnUpdatePdfViewerCommand(&ui);
    return ui;
  };

  view.OnPdfViewerCommand(ID_VIEW_PDF_DISPLAY_BOOKMARKS);
  EXPECT_EQ(control.GetPDFDisplayMode(), 2);
  EXPECT_EQ(update(ID_VIEW_PDF_DISPLAY_BOOKMARKS).m_nCheck, 1);
  EXPECT_EQ(update(ID_VIEW_PDF_DISPLAY_PAGEONLY).m_nCheck, 0);

  struct Tool {
    UINT id;
    WORD action;
  } tools[] = {{ID_VIEW_PDF_PAN, 4}, {ID_VIEW_PDF_ZOOM_IN, 100}, {ID_VIEW_PDF_ZOOM_OUT, 101},
               {ID_EDIT_PDF_SELECT_TEXT, 102}};
  for (const Tool& t : tools) {
    view.OnPdfViewerCommand(t.id);
    EXPECT_EQ(control.GetLMBAction(), t.action) << t.id;
    EXPECT_NE(control.GetCaps(0) & 0x80, 0u) << t.id;
    EXPECT_EQ(update(t.id).m_nCheck, 1) << t.id;
    EXPECT_EQ(update(ID_VIEW_PDF_PAN).m_nCheck, t.action == 4 ? 1 : 0) << t.id;
  }

  // The view's own commands follow the viewer's window: its capability word
  // allows turning (0x8), selecting and copying (0x10), and zooming in and
  // out chooses its zoom tools.
  auto enabled = [&](void (CNyxView::*handler)(CCmdUI*), UINT id) { return view.IsCommandEnabled(handler, id); };
  for (bool allowed : {true, false}) {
    control.EnableCaps(0x18, allowed ? TRUE : FALSE);
    EXPECT_EQ(enabled(&CNyxView::OnUpdateEditCopy, ID_EDIT_COPY), allowed);
    EXPECT_EQ(enabled(&CNyxView::OnUpdateEditSelect, ID_EDIT_SELECT), allowed);
    EXPECT_EQ(enabled(&CNyxView::OnUpdateViewRotate, ID_VIEW_ROTATE_CW), allowed);
  }
  control.EnableCaps(0x18, TRUE);
  for (UINT id : {ID_VIEW_ZOOM_OUT, ID_VIEW_ZOOM_IN}) {
    control.EnableCaps(0x80, FALSE);
    view.SendMessage(WM_COMMAND, id);
    EXPECT_EQ(control.GetLMBAction(), id == ID_VIEW_ZOOM_IN ? 100 : 101);
    EXPECT_NE(control.GetCaps(0) & 0x80, 0u);
  }

  // Pages: the first page command is off on page 1; the last turns to 2, the
  // previous view comes back to 1 and the next view goes to 2 again.
  EXPECT_FALSE(update(ID_VIEW_PDF_PAGE_FIRST).m_bEnabled);
  view.OnPdfViewerCommand(ID_VIEW_PDF_PAGE_LAST);
  EXPECT_EQ(control.GetPage(), 2u);
  EXPECT_FALSE(update(ID_VIEW_PDF_PAGE_LAST).m_bEnabled);
  view.OnPdfViewerCommand(ID_VIEW_PDF_PREVIOUS_VIEW);
  EXPECT_EQ(control.GetPage(), 1u);
  view.OnPdfViewerCommand(ID_VIEW_PDF_NEXT_VIEW);
  EXPECT_EQ(control.GetPage(), 2u);

  // The viewer prints the current page itself.
  EXPECT_TRUE(update(ID_FILE_PDF_PRINT).m_bEnabled);
  int printed = pdfviewer::PrintedPages();
  view.OnPdfViewerCommand(ID_FILE_PDF_PRINT);
  EXPECT_EQ(pdfviewer::PrintedPages(), printed + 1);

  // Entering markup mode turns the viewer to single pages first, whether
  // or not markups open.
  HWND viewer = control.GetPDFWindow();
  g_pdfLayouts.clear();
  g_pdfProc = reinterpret_cast<WNDPROC>(
      ::SetWindowLongPtrA(viewer, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&RecordPdfLayout)));
  EXPECT_TRUE(view.OpenMarkupMode(FALSE));
  ::SetWindowLongPtrA(viewer, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(g_pdfProc));
  EXPECT_EQ(g_pdfLayouts, std::vector<WPARAM>{1});
  EXPECT_EQ(view.entries, 1);

  // Over markups, a layout the viewer reports as not single-page is turned
  // back to single pages once the user is told.
  g_pdfLayouts.clear();
  g_pdfProc = reinterpret_cast<WNDPROC>(
      ::SetWindowLongPtrA(viewer, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&RecordPdfLayout)));
  doc.markupWindow = view.GetSafeHwnd();
  int told = 0;
  NyxTest_SetMessageBoxResponder([&](HWND, const char*, const char*, UINT) {
    ++told;
    return IDOK;
  });
  view.OnControlNotify(&control, 2024, 0, 0);
  NyxTest_SetMessageBoxResponder(nullptr);
  doc.markupWindow = nullptr;
  ::SetWindowLongPtrA(viewer, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(g_pdfProc));
  EXPECT_EQ(told, 1);
  EXPECT_EQ(g_pdfLayouts, std::vector<WPARAM>{1});

  // Another file: the family is off again, and markup entry leaves the
  // engine's own window alone.
  Open(kLinks);
  EXPECT_TRUE(view.OpenMarkupMode(FALSE));
  EXPECT_EQ(ctlbase::test::CountMessages(control.GetHwnd(), 1528), 0);
  EXPECT_FALSE(view.IsPdfViewerMode());
  EXPECT_FALSE(update(ID_VIEW_PDF_PAN).m_bEnabled);
}

}  // namespace
