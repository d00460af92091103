// The control's view: its engine window, the set-up after an open, the
// password prompt, the engine-window registry and notifications, page
// turns by scrolling, rotation and flip events and the outside answers.
#include <DOLVControl.h>
#include <DummyCmdUI.h>
#include <ModelTreeInfo.h>
#include <PasswordDlg.h>
#include <UserDataMngr.h>
#include <afxresponder.h>
#include <ctlbase/ctltest.h>
#include <ctlbase/panmsgs.h>
#include <nyxtree.h>
#include <win32/menu.h>
#include <win32/systest.h>

#include <algorithm>
#include <cmath>

#include "SorvanoXCmds.h"
#include "SorvanoXDoc.h"
#include "viewerhost.h"

using namespace sorvanoxtest;

namespace {

class ControlView : public ViewerControl {
 protected:
  CNyxXView* View() { return Control().ActiveView(); }
  HWND Engine() { return View() ? View()->EngineWindow() : nullptr; }
  // The page's rectangle in the engine window's client pixels.
  RECT PageOnScreen() {
    CDOLVControl* c = View()->Engine();
    tagPAN_Rect page{};
    c->GetPageSize(page, c->GetPage());
    tagPAN_Point a{page.min.x, page.min.y, 0}, b{page.max.x, page.max.y, 0};
    c->WorldToClient(a);
    c->WorldToClient(b);
    return RECT{LONG(std::lround(std::min(a.x, b.x))), LONG(std::lround(std::min(a.y, b.y))),
                LONG(std::lround(std::max(a.x, b.x))), LONG(std::lround(std::max(a.y, b.y)))};
  }
  int CountPosted(UINT message) {
    int n = 0;
    MSG msg;
    while (PeekMessageA(&msg, nullptr, message, message, PM_REMOVE)) ++n;
    return n;
  }
};

// A view whose window refuses to be made, so the frame's creation fails
// after its window existed.
class RefusingView : public CWnd {
  DECLARE_DYNCREATE(RefusingView)
  DECLARE_MESSAGE_MAP()
  afx_msg int OnCreate(LPCREATESTRUCT) { return -1; }
};
IMPLEMENT_DYNCREATE(RefusingView, CWnd)
BEGIN_MESSAGE_MAP(RefusingView, CWnd)
ON_WM_CREATE()
END_MESSAGE_MAP()

TEST_F(ControlView, AFrameWhoseWindowFailsIsNotTouchedAfterItDeletedItself) {
  CNyxXDocTemplate t(IDR_MAINFRAME_VIEWX, RUNTIME_CLASS(CNyxXDoc), RUNTIME_CLASS(CMainFrame),
                     RUNTIME_CLASS(RefusingView), &Control());
  CNyxXDoc doc;
  EXPECT_EQ(t.CreateNewFrame(&doc, nullptr), nullptr);
  // An open that cannot make its frame says so in the framework's words.
  std::vector<std::string> told;
  NyxTest_SetMessageBoxResponder([&](HWND, const char* text, const char*, UINT) {
    told.push_back(text);
    return IDOK;
  });
  EXPECT_EQ(t.OpenDocumentFile(nullptr, TRUE), nullptr);
  NyxTest_SetMessageBoxResponder(nullptr);
  EXPECT_EQ(told, std::vector<std::string>{"Failed to create empty document."});
}

TEST_F(ControlView, TheViewMakesItsEngineWindowAndSetsItUpForEachKindOfDocument) {
  ASSERT_TRUE(View());
  ASSERT_TRUE(Engine());
  EXPECT_EQ(GetDlgCtrlID(Engine()), 99);
  EXPECT_TRUE(GetWindowLongA(Engine(), GWL_STYLE) & WS_CHILD);
  const struct {
    const char* file;
    WORD leftAction;
    BOOL threeD;
    bool vectorMode;
  } kCases[] = {{"plan.json", 2, FALSE, true}, {"bolts.json", 3, TRUE, true}};
  for (const auto& k : kCases) {
    Open(std::string(NYX_SOURCE_DIR) + "/examples/" + k.file);
    CDOLVControl* c = View()->Engine();
    EXPECT_EQ(c->GetLMBAction(), k.leftAction) << k.file;
    EXPECT_EQ(c->GetRMBAction(), 0) << k.file;
    EXPECT_EQ(View()->Is3D(), k.threeD) << k.file;
    EXPECT_EQ((c->GetMode(0) & 0x4) != 0, k.vectorMode) << k.file;
    EXPECT_EQ(View()->IsVector2D(), !k.threeD) << k.file;
    // The history starts again with the view the file opened with.
    EXPECT_EQ(View()->History().count, 1) << k.file;
  }
}

TEST_F(ControlView, APasswordIsAskedAgainUntilItFitsAndCancelLeavesTheFileClosed) {
  const fs::path file = dir / "locked.json";
  std::ofstream(file) << R"({"kind": "vector", "password": "sesame", "pages": [{"width": 10, "height": 10}]})";
  std::vector<std::string> answers = {"wrong", "sesame"};
  int prompts = 0;
  AfxSetModalResponder([&](CWnd* w) {
    auto* dlg = dynamic_cast<CPasswordDlg*>(w);
    if (!dlg) return INT_PTR(IDCANCEL);
    dlg->GetDlgItem(IDC_PASSWORD_EDIT)->SetWindowText(answers[size_t(std::min(prompts, 1))].c_str());
    ++prompts;
    dlg->GetDlgItem(IDOK)->SendMessage(BM_CLICK);
    return INT_PTR(IDOK);
  });
  Open(file.string());
  EXPECT_EQ(prompts, 2);
  EXPECT_EQ(View()->DocumentPassword(), "sesame");
  EXPECT_EQ(View()->GetFileInfo().nType, PAN_KIND_VECTOR);
  EXPECT_EQ(View()->Engine()->GetMode(0) & 0x2, 0u) << "the prompt's mode bit goes with the prompt";

  std::ofstream(dir / "other.json") << R"({"kind": "vector", "password": "other", "pages": [{"width": 10, "height": 10}]})";
  AfxSetModalResponder([&](CWnd*) { return INT_PTR(IDCANCEL); });
  events.clear();
  ASSERT_EQ(host.put(SORVANOX_SRC, Variant((dir / "other.json").string())), S_OK);
  AfxSetModalResponder(nullptr);
  EXPECT_EQ(View()->GetFileInfo().nType, 0);
  EXPECT_EQ(SRC(), "");
}

TEST_F(ControlView, TheRegistryLeadsAnEngineWindowToItsViewAndControl) {
  ASSERT_TRUE(Engine());
  CNyxXView* view = nullptr;
  CSorvanoXCtrl* control = nullptr;
  ASSERT_TRUE(FindEngineWindow(Engine(), &view, &control));
  EXPECT_EQ(view, View());
  EXPECT_EQ(control, &Control());
  // Entries of other views coexist; removing one never added changes nothing.
  HWND other = reinterpret_cast<HWND>(0x7777);
  AddEngineWindow(other, nullptr, nullptr);
  RemoveEngineWindow(reinterpret_cast<HWND>(0x8888));
  EXPECT_TRUE(FindEngineWindow(other, nullptr, nullptr));
  EXPECT_TRUE(FindEngineWindow(Engine(), nullptr, nullptr));
  RemoveEngineWindow(other);
  EXPECT_FALSE(FindEngineWindow(other, nullptr, nullptr));
  // A notification of a window that is not listed is ignored.
  events.clear();
  EXPECT_EQ(SorvanoXEngineNotify(other, PAN_CTLN_UPDATED, 0, 5), 0);
  EXPECT_TRUE(events.empty());
  // The view's destruction takes its entry with it and leaves the control
  // no engine.
  HWND engine = Engine();
  SendMessageA(View()->GetSafeHwnd(), WM_DESTROY, 0, 0);
  EXPECT_FALSE(FindEngineWindow(engine, nullptr, nullptr));
  EXPECT_EQ(Control().EngineInUse(), nullptr);
}

TEST_F(ControlView, EngineUpdatesAndStatusTextsBecomeEvents) {
  statusEvents = true;
  Open(std::string(NYX_SOURCE_DIR) + "/examples/plan.json");
  EXPECT_EQ(SorvanoXEngineNotify(Engine(), PAN_CTLN_UPDATED, 0, 0x10005), 0);
  EXPECT_EQ(SorvanoXEngineNotify(Engine(), PAN_CTLN_STATUSTEXT, 0, LPARAM("Loading")), 0);
  SorvanoXEngineNotify(Engine(), PAN_CTLN_STATUSTEXT, 0, 0);
  EXPECT_EQ(events, (std::vector<std::string>{"2 5", "3 \"Loading\""}));
}

TEST_F(ControlView, ScrollingPastThePageEdgeTurnsOnePageAndNotBeforeTheFirst) {
  Open(std::string(NYX_SOURCE_DIR) + "/examples/plan.json");
  ASSERT_EQ(View()->Engine()->GetPage(), 1u);
  RECT page = PageOnScreen(), client{};
  GetClientRect(Engine(), &client);
  // Up on page 1: a previous-page message is posted, and it does nothing.
  int up = client.bottom - page.top;
  SorvanoXEngineNotify(Engine(), PAN_CTLN_VSCROLLED, WPARAM(INT_PTR(up)), 0);
  Pump();
  EXPECT_EQ(View()->Engine()->GetPage(), 1u);
  EXPECT_TRUE(events.empty());
  // Down past the bottom edge: one next-page message however many scrolls
  // arrive before it is handled.
  int down = -page.bottom;
  tagPAN_Rect first{};
  View()->Engine()->GetPageSize(first, 1);
  for (int i = 0; i < 3; ++i) SorvanoXEngineNotify(Engine(), PAN_CTLN_VSCROLLED, WPARAM(INT_PTR(down)), 0);
  EXPECT_EQ(CountPosted(WM_NYX_SCROLLNEXTPAGE), 1);
  PostMessageA(View()->GetSafeHwnd(), WM_NYX_SCROLLNEXTPAGE, 0, 0);
  Pump();
  EXPECT_EQ(View()->Engine()->GetPage(), 2u);
  EXPECT_EQ(events, std::vector<std::string>{"5 2"});
  EXPECT_EQ(View()->PendingPageTurn(), -1);
  // The next page shows the top strip of the page rectangle kept from
  // before the turn.
  tagPAN_Rect shown{};
  View()->Engine()->GetViewExtents(shown);
  EXPECT_DOUBLE_EQ(shown.max.y, first.max.y);
  // A single-page scroll within the page posts nothing.
  SorvanoXEngineNotify(Engine(), PAN_CTLN_VSCROLLED, WPARAM(INT_PTR(-1)), 0);
  EXPECT_EQ(CountPosted(WM_NYX_SCROLLNEXTPAGE) + CountPosted(WM_NYX_SCROLLPREVPAGE), 0);
}

TEST_F(ControlView, RotationAndFlipFireTheirEventsAndThePropertiesFollowOnlyAfterTheEditVerb) {
  Open(std::string(NYX_SOURCE_DIR) + "/examples/plan.json");
  HWND engine = Engine();
  View()->Rotate(90, 1);
  EXPECT_EQ(View()->Engine()->GetRotation(), 90);
  // The same angle again sends nothing to the engine but still tells the host.
  ctlbase::test::ClearMessageLog(engine);
  View()->Rotate(90, 1);
  EXPECT_EQ(ctlbase::test::CountMessages(engine, PAN_CTLM_ROTATE), 0);
  View()->Flip(2, 0);
  EXPECT_EQ(View()->Engine()->GetFlip(), 2);
  EXPECT_EQ(events, (std::vector<std::string>{"6 90", "6 90", "7 2"}));
  EXPECT_EQ(Control().Props().rotate, 0);
  EXPECT_EQ(Control().Props().flip, 0);
  // The host's primary verb is the control's Edit verb.
  ASSERT_EQ(host.verb(OLEIVERB_PRIMARY), S_OK);
  View()->Rotate(180, 0);
  View()->Flip(1, 0);
  EXPECT_EQ(Control().Props().rotate, 180);
  EXPECT_EQ(Control().Props().flip, 1);
  // A view state turns the drawing through the view as well.
  events.clear();
  View()->StateProxy()->Rotate(270);
  EXPECT_EQ(events, std::vector<std::string>{"6 270"});
}

TEST_F(ControlView, DoubleClicksReportTheirClientPositionAndOutsideLibrariesGetTheViewsInterfaces) {
  Open(std::string(NYX_SOURCE_DIR) + "/examples/plan.json");
  HWND view = View()->GetSafeHwnd();
  SendMessageA(view, WM_RBUTTONDBLCLK, 0, MAKELPARAM(10, 20));
  SendMessageA(view, WM_MBUTTONDBLCLK, 0, MAKELPARAM(30, 40));
  SendMessageA(view, WM_LBUTTONDBLCLK, 0, MAKELPARAM(50, 60));
  EXPECT_EQ(events, (std::vector<std::string>{"14 10 20", "17 30 40", "11 50 60"}));

  IPanConvertView* iface = nullptr;
  EXPECT_EQ(SendMessageA(view, WM_NYXX_GETCONVERTVIEW, 0, LPARAM(&iface)), 0);
  EXPECT_EQ(iface, static_cast<IPanConvertView*>(View()));
  CUserDataMngr* data = nullptr;
  SendMessageA(view, WM_NYXX_GETUSERDATAMNGR, 0, LPARAM(&data));
  EXPECT_NE(data, nullptr);
  EXPECT_EQ(SendMessageA(view, WM_NYXX_GETUSERDATAMNGR, 0, 0), 0) << "no address, no answer";
  EXPECT_EQ(iface->GetMarkupControlWindow(), nullptr) << "outside markup mode";
  std::string path = "x.dwg";
  EXPECT_FALSE(View()->StateProxy()->ResolveDmsFile(path, 15));
}

TEST_F(ControlView, AFileReplacingAnotherInTheEngineWindowGetsItsPanelsAndTheProxyRemovesNodes) {
  const std::string plan = std::string(NYX_SOURCE_DIR) + "/examples/plan.json";
  const std::string bolts = std::string(NYX_SOURCE_DIR) + "/examples/bolts.json";
  Open(plan);
  ASSERT_EQ(View()->GetModelTreePanel(), nullptr);
  // The engine opens a model in its window without the control's load:
  // its notification alone sets the panels up for the model.
  View()->Engine()->SetFile(bolts.c_str());
  EXPECT_TRUE(View()->Is3D());
  EXPECT_NE(View()->GetModelTreePanel(), nullptr);

  C3DModelTreeInfo* index = View()->GetModelTreeInfo();
  ASSERT_NE(index, nullptr);
  ASSERT_TRUE(index->Build());
  const int nodes = index->GetNodeCount();
  uint32_t body = 0;
  ASSERT_TRUE(index->GetIDFromIndex(uint32_t(nodes - 1), body));
  View()->Engine()->SelectEntity(2, PAN_EntityRef(body, nullptr));
  ASSERT_EQ(View()->Engine()->GetNumSels(), 1);
  IPanViewStateProxy* proxy = View()->StateProxy();
  proxy->RemoveNodes({PanNodeRef{int32_t(body), 0}});
  EXPECT_EQ(View()->Engine()->GetNumSels(), 0) << "the selection is emptied first";
  proxy->InvalidateModelTreeInfo();
  EXPECT_FALSE(index->IsValid());
  ASSERT_TRUE(index->Build());
  EXPECT_LT(index->GetNodeCount(), nodes);
  EXPECT_EQ(index->GetIndexFromID(body), -1) << "the node left the model";

  // The next model in place is indexed afresh; a drawing after it is 2D.
  View()->Engine()->SetFile(bolts.c_str());
  EXPECT_FALSE(index->IsValid());
  View()->Engine()->SetFile(plan.c_str());
  EXPECT_FALSE(View()->Is3D());
  EXPECT_TRUE(View()->IsVector2D());
}

TEST_F(ControlView, AVectorDrawingIsFittedWhenTheProfileAsksOrWhenItsPageIsOutOfSight) {
  Open(std::string(NYX_SOURCE_DIR) + "/examples/plan.json");
  CDOLVControl* c = View()->Engine();
  tagPAN_Rect page{}, shown{};
  c->GetPageSize(page, 0);
  // Off the page: fitted whatever the profile says.
  WritePrivateProfileStringA("Options", "VECTORFIT", "0", "nyxx.ini");
  tagPAN_Rect away{{page.max.x + 100, page.max.y + 100, 0}, {page.max.x + 200, page.max.y + 200, 0}};
  c->SetViewExtents(away);
  EXPECT_TRUE(View()->FitVectorIfNeeded());
  c->GetViewExtents(shown);
  EXPECT_LT(shown.min.x, page.max.x);
  // On the page with VECTORFIT 0: left alone; with 1: fitted.
  tagPAN_Rect part{{page.min.x, page.min.y, 0}, {page.min.x + 10, page.min.y + 10, 0}};
  c->SetViewExtents(part);
  EXPECT_FALSE(View()->FitVectorIfNeeded());
  WritePrivateProfileStringA("Options", "VECTORFIT", "1", "nyxx.ini");
  EXPECT_TRUE(View()->FitVectorIfNeeded());
}

TEST_F(ControlView, MouseInputOnTheEngineWindowReachesTheHostAtClientPositions) {
  Open(std::string(NYX_SOURCE_DIR) + "/examples/plan.json");
  const struct {
    UINT message;
    int x, y;
  } kClicks[] = {{WM_LBUTTONDOWN, 10, 20}, {WM_LBUTTONUP, 10, 20}, {WM_MOUSEMOVE, 30, 40},
                 {WM_RBUTTONUP, 10, 20},   {WM_MBUTTONDOWN, 50, 60}, {WM_MBUTTONUP, 50, 60}};
  for (const auto& k : kClicks) SendMessageA(Engine(), k.message, 0, MAKELPARAM(k.x, k.y));
  // The plan has hyperlinks: its moves wait for a hyperlink tip instead of
  // going to the host.
  EXPECT_EQ(events, (std::vector<std::string>{"9 10 20", "10 10 20", "13 10 20", "15 50 60", "16 50 60"}));
  // The middle button's pan mode ended with it: the left button selects
  // again.
  EXPECT_FALSE(View()->IsPanModeActive());
  EXPECT_EQ(View()->Engine()->GetLMBAction(), 2);
}

TEST_F(ControlView, ARightClickReportsItsClientPointWithOrWithoutThePopupAndEndsAPrintRegion) {
  Open(std::string(NYX_SOURCE_DIR) + "/examples/plan.json");
  std::vector<POINT> shownAt;
  NyxTest_SetMenuResponder([&](HMENU menu, UINT, int x, int y, HWND) {
    shownAt.push_back(POINT{x, y});
    // The plain 2D popup, without its properties item in the control.
    int count = GetMenuItemCount(menu);
    EXPECT_GT(count, 0);
    EXPECT_EQ(GetMenuItemID(menu, 0), UINT(IDM_ZOOM_FIT));
    EXPECT_NE(GetMenuItemID(menu, count - 1), UINT(IDM_PROPERTIES));
    return 0u;
  });
  // With the popup: the menu opens at the screen point, the host gets the
  // client point.
  SendMessageA(Engine(), WM_RBUTTONDOWN, 0, MAKELPARAM(10, 20));
  ASSERT_EQ(shownAt.size(), 1u);
  POINT screen{10, 20};
  ClientToScreen(View()->GetSafeHwnd(), &screen);
  EXPECT_EQ(shownAt[0].x, screen.x);
  EXPECT_EQ(shownAt[0].y, screen.y);
  EXPECT_EQ(events, std::vector<std::string>{"12 10 20"});
  // Without it, and with ZoomOnRMB 0, the click fits the page.
  events.clear();
  ASSERT_EQ(host.put(SORVANOX_ENABLEPOPUPMENU, Variant(false)), S_OK);
  CDOLVControl* c = View()->Engine();
  tagPAN_Rect page{}, shown{};
  c->GetPageSize(page, 0);
  c->SetViewExtents(tagPAN_Rect{{page.min.x, page.min.y, 0}, {page.min.x + 5, page.min.y + 5, 0}});
  SendMessageA(Engine(), WM_RBUTTONDOWN, 0, MAKELPARAM(10, 20));
  c->GetViewExtents(shown);
  EXPECT_GT(shown.max.x - shown.min.x, 50);
  EXPECT_EQ(shownAt.size(), 1u);
  EXPECT_EQ(events, std::vector<std::string>{"12 10 20"});
  // While a print region is chosen the click posts the print command and
  // tells the host nothing.
  events.clear();
  View()->BeginPrint();
  SendMessageA(Engine(), WM_RBUTTONDOWN, 0, MAKELPARAM(10, 20));
  EXPECT_TRUE(events.empty());
  EXPECT_EQ(View()->PrintRegionRequest(), 0);
  MSG posted{};
  ASSERT_TRUE(PeekMessageA(&posted, View()->GetParentFrame()->GetSafeHwnd(), WM_COMMAND, WM_COMMAND, PM_REMOVE));
  EXPECT_EQ(LOWORD(posted.wParam), IDM_PRINT);
  NyxTest_SetMenuResponder(nullptr);
}

TEST_F(ControlView, LinksArePerformedOrReportedAndNeverStartAProgram) {
  Open(std::string(NYX_SOURCE_DIR) + "/examples/plan.json");
  HWND engine = Engine();
  const fs::path other = dir / "other.dxf";
  std::ofstream(other) << "0\nEOF\n";
  const fs::path made = dir / "made";
  const struct {
    std::string link;
    std::vector<std::string> events;
    UINT page;
  } kLinks[] = {
      // A document: named to the host, and what follows is reported.
      {"DOC=file://" + other.string() + "\nPAGE=3", {"8 \"" + other.string() + "\"", "22 0 3 \"\""}, 1},
      {"PAGE=2", {"5 2"}, 2},
      {"APPLICATION=touch " + made.string(), {"22 8 0 \"touch " + made.string() + "\""}, 2},
      // Below the first page, a negative zoom or view: nothing at all.
      {"PAGE=0\nZOOM=-5\nVIEW=-1", {}, 2},
  };
  for (const auto& k : kLinks) {
    events.clear();
    ctlbase::test::ClearMessageLog(engine);
    EXPECT_TRUE(View()->FollowLink(k.link, FALSE)) << k.link;
    EXPECT_EQ(events, k.events) << k.link;
    EXPECT_EQ(View()->Engine()->GetPage(), k.page) << k.link;
  }
  EXPECT_EQ(ctlbase::test::CountMessages(engine, PAN_CTLM_SETZOOM), 0);
  EXPECT_FALSE(fs::exists(made));
  // A zoom of 50 percent reaches the engine as 50000.
  ctlbase::test::ClearMessageLog(engine);
  View()->FollowLink("ZOOM=50", FALSE);
  bool zoomed = false;
  for (const auto& e : ctlbase::test::MessageLog(engine))
    if (e.msg == PAN_CTLM_SETZOOM && e.w == 2 && e.l == 50000) zoomed = true;
  EXPECT_TRUE(zoomed);
  // A missing document warns with the name as the link wrote it.
  View()->FollowLink("DOC=/no/such/file.dwg", FALSE);
  EXPECT_EQ(MessageTexts(), std::vector<std::string>{"File \" /no/such/file.dwg \" is not found"});
  EXPECT_FALSE(View()->FollowLink("", FALSE));
}

TEST_F(ControlView, TheFramesKeysAreTheStandardCommands) {
  HACCEL keys = AfxLoadAccelerators(IDR_MAINFRAME_VIEWX);
  ASSERT_TRUE(keys);
  std::vector<ACCEL> table(size_t(CopyAcceleratorTableA(keys, nullptr, 0)));
  CopyAcceleratorTableA(keys, table.data(), int(table.size()));
  EXPECT_EQ(table.size(), 14u);
  auto command = [&](BYTE virt, WORD key) {
    for (const ACCEL& a : table)
      if (a.fVirt == virt && a.key == key) return int(a.cmd);
    return 0;
  };
  EXPECT_EQ(command(FVIRTKEY | FCONTROL, 'P'), 57607);
  EXPECT_EQ(command(FVIRTKEY | FALT, VK_BACK), 57643);
  EXPECT_EQ(command(FVIRTKEY | FSHIFT, VK_F6), 57681);
}

TEST_F(ControlView, TheFramesContrastMenuSetsTheImageContrast) {
  Open(std::string(NYX_SOURCE_DIR) + "/examples/plan.json");
  CMenu menu;
  ASSERT_TRUE(menu.LoadMenu(IDR_MAINFRAME_VIEWX));
  HMENU contrast = GetSubMenu(GetSubMenu(menu.GetSafeHmenu(), 2), 1);
  ASSERT_TRUE(contrast);
  const std::pair<const char*, int> kItems[] = {{"MSX_MAINFRAME_VIEWX_CONTRAST_LIGHT", -50},
                                                {"MSX_MAINFRAME_VIEWX_CONTRAST_NORMAL", 0},
                                                {"MSX_MAINFRAME_VIEWX_CONTRAST_DARK", 66},
                                                {"MSX_MAINFRAME_VIEWX_CONTRAST_DARKEST", 100}};
  ASSERT_EQ(GetMenuItemCount(contrast), 4);
  // Each item, chosen in the frame, reaches the view's contrast command.
  for (int i = 0; i < 4; ++i) {
    char text[64] = {};
    GetMenuStringA(contrast, UINT(i), text, sizeof text, MF_BYPOSITION);
    EXPECT_STREQ(text, kItems[i].first);
    SendMessageA(View()->GetParentFrame()->GetSafeHwnd(), WM_COMMAND, GetMenuItemID(contrast, i), 0);
    EXPECT_EQ(View()->Engine()->GetImageEx(0), kItems[i].second) << text;
  }
}

TEST_F(ControlView, ABookmarkRowOfTheTreePanelIsFollowedAsALink) {
  Open(std::string(NYX_SOURCE_DIR) + "/examples/plan.json");
  CRowData row;
  row.SetTarget("PAGE=3");
  SendMessageA(View()->GetParentFrame()->GetSafeHwnd(), WM_USER + 12, 0, LPARAM(&row));
  EXPECT_EQ(View()->Engine()->GetPage(), 3u);
  EXPECT_EQ(events, std::vector<std::string>{"5 3"});
}

TEST_F(ControlView, ThePanModeDragsTheDrawingAndGivesTheLeftButtonBack) {
  Open(std::string(NYX_SOURCE_DIR) + "/examples/plan.json");
  CDOLVControl* c = View()->Engine();
  ASSERT_EQ(Call("EnablePanMode", {Variant(true)}), S_OK);
  EXPECT_TRUE(View()->IsPanModeActive());
  EXPECT_EQ(c->GetLMBAction(), 0);
  tagPAN_Rect before{}, after{};
  c->GetViewExtents(before);
  SendMessageA(Engine(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(100, 100));
  SendMessageA(Engine(), WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(150, 100));
  SendMessageA(Engine(), WM_LBUTTONUP, 0, MAKELPARAM(150, 100));
  c->GetViewExtents(after);
  EXPECT_LT(after.min.x, before.min.x) << "the drawing follows the pointer to the right";
  EXPECT_TRUE(events.empty()) << "the drag is the pan mode's";
  ASSERT_EQ(Call("EnablePanMode", {Variant(false)}), S_OK);
  EXPECT_FALSE(View()->IsPanModeActive());
  EXPECT_EQ(c->GetLMBAction(), 2);
}

}  // namespace

namespace {

TEST_F(ControlView, BeforeItsWindowExistsTheControlDrawsFromAnEngineWindowOfItsOwn) {
  const std::string plan = std::string(NYX_SOURCE_DIR) + "/examples/plan.json";
  auto* control = new CSorvanoXCtrl;
  control->SetSRC(plan);
  EXPECT_EQ(control->StandaloneEngine(), nullptr) << "nothing is made before the first drawing";
  HDC memory = CreateCompatibleDC(nullptr);
  HBITMAP bitmap = CreateCompatibleBitmap(memory, 200, 150);
  HGDIOBJ old = SelectObject(memory, bitmap);
  CDC dc;
  dc.Attach(memory);
  const CRect bounds(0, 0, 200, 150);
  dc.FillSolidRect(bounds, RGB(1, 2, 3));
  control->OnDraw(&dc, bounds, bounds);
  CDOLVControl* engine = control->StandaloneEngine();
  ASSERT_NE(engine, nullptr);
  EXPECT_EQ(engine->GetNumPages(), 3);
  RECT where{};
  GetWindowRect(engine->GetSafeHwnd(), &where);
  EXPECT_EQ(where.left, 2000);
  EXPECT_EQ(where.top, 2000);
  EXPECT_EQ(where.right - where.left, 200);
  // The picture is the engine's rendering of the file.
  int changed = 0;
  for (int y = 0; y < 150; y += 5)
    for (int x = 0; x < 200; x += 5) changed += GetPixel(memory, x, y) != RGB(1, 2, 3);
  EXPECT_GT(changed, 100);
  // A new size moves the engine window with it.
  control->OnDraw(&dc, CRect(0, 0, 100, 80), CRect(0, 0, 100, 80));
  GetWindowRect(engine->GetSafeHwnd(), &where);
  EXPECT_EQ(where.right - where.left, 100);
  dc.Detach();
  SelectObject(memory, old);
  DeleteObject(bitmap);
  DeleteDC(memory);
  delete control;
}

}  // namespace

namespace {

// The width and height of the shown range.
std::pair<double, double> ShownSize(CDOLVControl* c) {
  tagPAN_Rect r{};
  c->GetViewExtents(r);
  return {r.max.x - r.min.x, r.max.y - r.min.y};
}

TEST_F(ControlView, ZoomCommandsAndTheWheelScaleTheShownRangeAndPreviousGoesBack) {
  Open(std::string(NYX_SOURCE_DIR) + "/examples/plan.json");
  CDOLVControl* c = View()->Engine();
  tagPAN_Rect before{}, after{};
  c->GetViewExtents(before);
  // ZoomByFactor 2: twice the size about the same centre.
  ASSERT_EQ(Call("ZoomByFactor", {Variant(2.0)}), S_OK);
  c->GetViewExtents(after);
  EXPECT_NEAR(after.max.x - after.min.x, 2 * (before.max.x - before.min.x), 1e-9);
  EXPECT_NEAR(after.max.y - after.min.y, 2 * (before.max.y - before.min.y), 1e-9);
  EXPECT_NEAR(after.min.x + after.max.x, before.min.x + before.max.x, 1e-9);
  // In, then out: the range comes back.
  c->GetViewExtents(before);
  Control().RunViewCommand(IDM_ZOOM_IN);
  c->GetViewExtents(after);
  EXPECT_NEAR(after.max.x - after.min.x, (before.max.x - before.min.x) * 2 / 3, 1e-9);
  Control().RunViewCommand(IDM_ZOOM_OUT);
  c->GetViewExtents(after);
  EXPECT_NEAR(after.min.x, before.min.x, 1e-9);
  EXPECT_NEAR(after.max.y, before.max.y, 1e-9);
  // Previous shows the range before the last change.
  Control().RunViewCommand(IDM_ZOOM_IN);
  Control().RunViewCommand(IDM_ZOOM_PREVIOUS);
  c->GetViewExtents(after);
  EXPECT_NEAR(after.max.x - after.min.x, before.max.x - before.min.x, 1e-6);
  // The wheel: a drawing of several pages scrolls, a single page zooms by
  // five sixths towards the user and by six fifths away.
  auto [w0, h0] = ShownSize(c);
  SendMessageA(View()->GetSafeHwnd(), WM_MOUSEWHEEL, MAKEWPARAM(0, WORD(-120)), 0);
  EXPECT_DOUBLE_EQ(ShownSize(c).first, w0);
  const fs::path single = dir / "single.json";
  std::ofstream(single) << R"({"kind": "vector", "pages": [{"width": 100, "height": 50}]})";
  Open(single.string());
  c = View()->Engine();
  auto [w1, h1] = ShownSize(c);
  SendMessageA(View()->GetSafeHwnd(), WM_MOUSEWHEEL, MAKEWPARAM(0, WORD(-120)), 0);
  EXPECT_NEAR(ShownSize(c).first, w1 * 0.8333333333333334, 1e-9 * w1);
  SendMessageA(View()->GetSafeHwnd(), WM_MOUSEWHEEL, MAKEWPARAM(0, 120), 0);
  EXPECT_NEAR(ShownSize(c).first, w1, 1e-9 * w1);
  (void)h0;
  (void)h1;
}

TEST_F(ControlView, PageRotationAndImageCommandsFollowTheirUpdates) {
  Open(std::string(NYX_SOURCE_DIR) + "/examples/plan.json");
  CDOLVControl* c = View()->Engine();
  Control().RunViewCommand(IDM_PAGEPREV);
  EXPECT_EQ(c->GetPage(), 1u) << "no page before the first";
  Control().RunViewCommand(IDM_PAGENEXT);
  Control().RunViewCommand(IDM_PAGENEXT);
  Control().RunViewCommand(IDM_PAGENEXT);
  EXPECT_EQ(c->GetPage(), 3u) << "no page after the last";
  Control().RunViewCommand(IDM_PAGEPREV);
  EXPECT_EQ(c->GetPage(), 2u);
  EXPECT_EQ(events, (std::vector<std::string>{"5 2", "5 3", "5 2"}));
  // The go-to-page dialog takes the page the user types.
  AfxSetModalResponder([](CWnd* dialog) {
    dialog->GetDlgItem(6006)->SetWindowText("1");
    dialog->GetDlgItem(IDOK)->SendMessage(BM_CLICK);
    return INT_PTR(IDOK);
  });
  Control().RunViewCommand(IDM_PAGESELECT);
  AfxSetModalResponder(nullptr);
  EXPECT_EQ(c->GetPage(), 1u);
  // The zoom box: the left button draws the box.
  Control().RunViewCommand(IDM_ZOOM_BOX);
  EXPECT_EQ(c->GetLMBAction(), 2);
  EXPECT_TRUE(c->GetCaps(0) & 0x80);
  events.clear();
  Control().RunViewCommand(IDM_ROTATE_0 + 1);
  Control().RunViewCommand(IDM_FLIP_NONE + 3);
  EXPECT_EQ(c->GetRotation(), 90);
  EXPECT_EQ(c->GetFlip(), 3);
  EXPECT_EQ(events, (std::vector<std::string>{"6 90", "7 3"}));
  Control().RunViewCommand(ID_CONTRAST_LIGHT + 2);
  EXPECT_EQ(c->GetImageEx(0), 66);
  // A 3D model takes no contrast.
  Open(std::string(NYX_SOURCE_DIR) + "/examples/bolts.json");
  c = View()->Engine();
  int contrast = c->GetImageEx(0);
  Control().RunViewCommand(ID_CONTRAST_LIGHT);
  EXPECT_EQ(c->GetImageEx(0), contrast);
}

TEST_F(ControlView, WhileAPrintRegionIsChosenOnlyZoomTurnAndThenPrintStayAvailable) {
  Open(std::string(NYX_SOURCE_DIR) + "/examples/plan.json");
  auto enabled = [this](UINT id) {
    CDummyCmdUI ui;
    ui.m_nID = id;
    View()->OnCmdMsg(id, CN_UPDATE_COMMAND_UI, &ui, nullptr);
    return ui.m_bResult;
  };
  EXPECT_TRUE(enabled(IDM_PAGENEXT));
  View()->BeginPrint();
  EXPECT_FALSE(enabled(IDM_PAGENEXT));
  EXPECT_TRUE(enabled(IDM_ZOOM_FIT));
  EXPECT_TRUE(enabled(IDM_ROTATE_0 + 1));
  EXPECT_FALSE(enabled(IDM_PRINT));
  View()->EndPrint();
  EXPECT_TRUE(enabled(IDM_PAGENEXT));
}

}  // namespace
