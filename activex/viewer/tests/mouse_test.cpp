// The control view's mouse modes: the print-region rubber band, the cursor
// choice, the magnifier, the bird's-eye window and the pan mode of drawings
// and models; its external references and scroll bars; the 3D views
// submenu with the user views; and the hover tips with the link a click
// follows.
#include <AreaDlg2D.h>
#include <BirdsEye.h>
#include <DistDlg2D.h>
#include <DOLVControl.h>
#include <MagnifyWnd.h>
#include <MeasureDlg2D.h>
#include <MeasureSheet2D.h>
#include <NyxMrkpXIds.h>
#include <NavigationDlgs.h>
#include <UserViewMngr.h>
#include <NyxPrintXIds.h>
#include <PrintOptionsDlg.h>
#include <afxresponder.h>
#include <HoverTips2D.h>
#include <ctlbase/ctltest.h>
#include <ctlbase/panmsgs.h>
#include <Measure2DMessages.h>

#include <algorithm>
#include <functional>
#include <set>
#include <sstream>
#include <nyxtree.h>
#include <win32/menu.h>
#include <win32/testapi.h>

#include "MarkupCmds.h"
#include "SorvanoXCmds.h"
#include "SorvanoXDoc.h"
#include "viewerhost.h"

using namespace sorvanoxtest;

namespace {

// A visible window whose paint runs a step: the rubber band dispatches
// paints while it waits, so the step feeds it the user's next input.
class PaintHook {
 public:
  explicit PaintHook(std::function<void()> step) : m_step(std::move(step)) {
    WNDCLASSA wc{};
    wc.lpfnWndProc = &PaintHook::Proc;
    wc.lpszClassName = "SorvanoXPaintHook";
    RegisterClassA(&wc);
    m_hwnd = CreateWindowExA(0, wc.lpszClassName, "", WS_POPUP | WS_VISIBLE, 0, 0, 4, 4, nullptr, nullptr, nullptr,
                             nullptr);
    SetWindowLongPtrA(m_hwnd, GWLP_USERDATA, LONG_PTR(this));
    InvalidateRect(m_hwnd, nullptr, FALSE);
  }
  ~PaintHook() { DestroyWindow(m_hwnd); }

 private:
  static LRESULT CALLBACK Proc(HWND h, UINT m, WPARAM w, LPARAM l) {
    if (m == WM_PAINT) {
      ValidateRect(h, nullptr);
      auto* self = reinterpret_cast<PaintHook*>(GetWindowLongPtrA(h, GWLP_USERDATA));
      if (self && self->m_step) std::exchange(self->m_step, nullptr)();
      return 0;
    }
    return DefWindowProcA(h, m, w, l);
  }
  HWND m_hwnd = nullptr;
  std::function<void()> m_step;
};

class ControlMouse : public ViewerControl {
 public:
  CNyxXView* View() { return Control().ActiveView(); }
  HWND ViewWnd() { return View()->GetSafeHwnd(); }
  HWND Engine() { return View()->EngineWindow(); }
  void Post(UINT message, WPARAM w, int x, int y) { PostMessageA(ViewWnd(), message, w, MAKELPARAM(x, y)); }
  void OpenExample(const char* name) { Open(std::string(NYX_SOURCE_DIR) + "/examples/" + name); }
  // The command ids posted to the frame since the last call.
  std::vector<UINT> FrameCommands() {
    std::vector<UINT> ids;
    MSG msg;
    while (PeekMessageA(&msg, View()->GetParentFrame()->GetSafeHwnd(), WM_COMMAND, WM_COMMAND, PM_REMOVE))
      ids.push_back(LOWORD(msg.wParam));
    return ids;
  }
  void Command(UINT id) { SendMessageA(ViewWnd(), WM_COMMAND, id, 0); }
  struct Recorder : CCmdUI {
    void Enable(BOOL on = TRUE) override { enabled = on; }
    void SetCheck(int state) override { check = state; }
    BOOL enabled = TRUE;
    int check = -1;
  };
  // What an update handler answers: enabled, checked.
  std::pair<BOOL, int> Update(void (CNyxXView::*handler)(CCmdUI*)) {
    Recorder ui;
    (View()->*handler)(&ui);
    return {ui.enabled, ui.check};
  }
  // The same for a command's update as the view routes it.
  std::pair<BOOL, int> Update(UINT id) {
    Recorder ui;
    ui.m_nID = id;
    View()->OnCmdMsg(id, CN_UPDATE_COMMAND_UI, &ui, nullptr);
    return {ui.enabled, ui.check};
  }
  static HCURSOR Cursor(UINT id) { return LoadCursorA(nullptr, MAKEINTRESOURCEA(id)); }
  // A mouse message as the input system delivers it: to the window under
  // a world point of the drawing, the cursor moved there.
  void MouseAt(UINT message, double x, double y) {
    tagPAN_Point p{x, y, 0};
    View()->Engine()->WorldToClient(p);
    POINT screen{int(p.x), int(p.y)};
    ::ClientToScreen(Engine(), &screen);
    NyxTest_PostMouse(message, screen.x, screen.y);
    Pump();
  }
  void Rest(DWORD ms) {
    NyxTest_AdvanceClock(ms);
    Pump();
  }
  // Opens a drawing written into the test's folder.
  void OpenJson(const char* name, const char* json) {
    const fs::path file = dir / name;
    std::ofstream(file) << json;
    Open(file.string());
  }
};

TEST_F(ControlMouse, APrintRegionIsDraggedWithTheRubberBandAndPrintGoesOnWithOrWithoutIt) {
  OpenExample("plan.json");
  CDOLVControl* c = View()->Engine();
  const DWORD caps = c->GetCaps(0);
  const struct {
    const char* what;
    int previewOrigin;
    std::function<void(ControlMouse*)> input;  // after the press at (100, 80)
    bool chosen;
    UINT posted;
  } kCases[] = {
      {"a drag",
       0,
       [](ControlMouse* t) {
         t->Post(WM_MOUSEMOVE, MK_LBUTTON, 150, 120);
         t->Post(WM_LBUTTONUP, 0, 101, 82);  // under 3 pixels: the band goes on
         t->Post(WM_MOUSEMOVE, MK_LBUTTON, 500, 500);  // outside the view: ignored
         t->Post(WM_LBUTTONUP, 0, 220, 170);
       },
       true, IDM_PRINT},
      {"a drag from the preview", 1,
       [](ControlMouse* t) { t->Post(WM_LBUTTONUP, 0, 220, 170); }, true, IDM_PRINTPREVIEW},
      {"a right-button release", 0,
       [](ControlMouse* t) {
         t->Post(WM_MOUSEMOVE, MK_LBUTTON, 150, 120);
         t->Post(WM_RBUTTONUP, 0, 150, 120);
       },
       false, IDM_PRINT},
      {"the capture taken away", 0, [](ControlMouse*) { ReleaseCapture(); }, false, IDM_PRINT},
      {"no width", 0, [](ControlMouse* t) { t->Post(WM_LBUTTONDOWN, 0, 100, 170); }, false, IDM_PRINT},
  };
  for (const auto& k : kCases) {
    dynamic_cast<CMainFrame*>(View()->GetParentFrame())->m_nPreviewOrigin = k.previewOrigin;
    View()->BeginPrint();
    ASSERT_EQ(View()->PrintRegionRequest(), k.previewOrigin ? 2 : 1);
    events.clear();
    // The press reaches the view through the engine window, as the
    // user's does.
    PaintHook hook([&] { k.input(this); });
    SendMessageA(Engine(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(100, 80));
    EXPECT_TRUE(events.empty()) << k.what;
    EXPECT_EQ(GetCapture(), nullptr) << k.what;
    EXPECT_TRUE(View()->PrintRegionDone()) << k.what;
    EXPECT_EQ(FrameCommands(), std::vector<UINT>{k.posted}) << k.what;
    EXPECT_EQ(c->GetCaps(0), caps) << k.what << ": the saved capability word is back";
    EXPECT_EQ(View()->GetTopCursor(), 0u) << k.what;
    if (k.chosen) {
      EXPECT_EQ(View()->PrintRegionRequest(), k.previewOrigin ? 2 : 1) << k.what;
      tagPAN_Point a{100, 80, 0}, b{220, 170, 0};
      c->ClientToWorld(a);
      c->ClientToWorld(b);
      // Corner by corner: the top left pixel's world point first.
      const tagPAN_Rect& got = View()->PrintRegionRect();
      EXPECT_NEAR(got.min.x, a.x, 1e-9) << k.what;
      EXPECT_NEAR(got.min.y, a.y, 1e-9) << k.what;
      EXPECT_NEAR(got.max.x, b.x, 1e-9) << k.what;
      EXPECT_NEAR(got.max.y, b.y, 1e-9) << k.what;
      EXPECT_EQ(got.min.z, 0);
    } else {
      EXPECT_EQ(View()->PrintRegionRequest(), 0) << k.what << ": nothing was chosen";
    }
    View()->EndPrint();
    Pump();
  }
}

// The print control's sheet asks for a region: the view lets the user drag
// one, the print posted after the drag runs the print control again, which
// takes the region and ends the selection.
TEST_F(ControlMouse, ThePrintControlStartsAPrintRegionAndThePrintAfterTheDragTakesIt) {
  OpenExample("plan.json");
  CDOLVControl* c = View()->Engine();
  const DWORD caps = c->GetCaps(0);
  int sheets = 0;
  AfxSetModalResponder([&](CWnd*) { return INT_PTR(++sheets == 1 ? NYX_PRINT_SELECT_REGION : IDOK); });
  ASSERT_EQ(Call("PrintIt", {Variant(false)}), S_OK);
  EXPECT_EQ(sheets, 1);
  EXPECT_TRUE(Jobs().empty());
  ASSERT_EQ(View()->PrintRegionRequest(), 1);
  EXPECT_EQ(c->GetCaps(0) & 0x80, 0u);

  PaintHook hook([&] { Post(WM_LBUTTONUP, 0, 220, 170); });
  SendMessageA(Engine(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(100, 80));
  // What the print control reads: the request and its world rectangle.
  int32_t held = 0;
  tagPAN_Rect region{};
  EXPECT_EQ(SendMessageA(host.window(), WM_NYX_PRINTVIEW_GETREGION, WPARAM(&held), LPARAM(&region)), 10);
  EXPECT_EQ(held, 1);
  tagPAN_Point a{100, 80, 0}, b{220, 170, 0};
  c->ClientToWorld(a);
  c->ClientToWorld(b);
  EXPECT_NEAR(region.min.x, a.x, 1e-9);
  EXPECT_NEAR(region.min.y, a.y, 1e-9);
  EXPECT_NEAR(region.max.x, b.x, 1e-9);
  EXPECT_NEAR(region.max.y, b.y, 1e-9);

  Pump();
  EXPECT_EQ(sheets, 2);
  EXPECT_EQ(Jobs().size(), 1u);
  EXPECT_EQ(View()->PrintRegionRequest(), 0);
  EXPECT_EQ(c->GetCaps(0), caps);
  held = 1;
  EXPECT_EQ(SendMessageA(host.window(), WM_NYX_PRINTVIEW_GETREGION, WPARAM(&held), 0), 10);
  EXPECT_EQ(held, 0);
  AfxSetModalResponder(nullptr);
}

// The print control's questions get the view's own answers.
TEST_F(ControlMouse, ThePrintControlsQuestionsAreAnsweredByTheView) {
  OpenExample("plan.json");
  ASSERT_EQ(Call("ZoomByFactor", {Variant(0.5)}), S_OK);
  const HWND control = host.window();
  int32_t word = -1;
  EXPECT_EQ(SendMessageA(control, WM_NYX_PRINTVIEW_IS3D, WPARAM(&word), 0), 10);
  EXPECT_EQ(word, 0);
  EXPECT_EQ(SendMessageA(control, WM_NYX_PRINTVIEW_UNITS, WPARAM(&word), 0), 10);
  EXPECT_EQ(word, View()->GetDocumentUnits());
  auto same = [](const tagPAN_Rect& x, const tagPAN_Rect& y) {
    return x.min.x == y.min.x && x.min.y == y.min.y && x.max.x == y.max.x && x.max.y == y.max.y;
  };
  for (int kind = 0; kind < 4; ++kind) {
    tagPAN_Rect got{}, want{};
    EXPECT_EQ(SendMessageA(control, WM_NYX_PRINTVIEW_RANGE0 + kind, WPARAM(&got), 0), 10);
    View()->GetViewRange(want, kind, nullptr);
    EXPECT_TRUE(same(got, want)) << kind;
  }
  tagPAN_Rect shown{}, extents{}, page{};
  View()->Engine()->GetViewExtents(shown);
  SendMessageA(control, WM_NYX_PRINTVIEW_RANGE1, WPARAM(&extents), 0);
  EXPECT_TRUE(same(extents, shown)) << "kind 1: what the view shows";
  EXPECT_EQ(SendMessageA(control, WM_NYX_PRINTVIEW_EXTENTS, WPARAM(&extents), 1), 10);
  View()->GetPageRange(page, TRUE);
  EXPECT_TRUE(same(extents, page));
  EXPECT_EQ(SendMessageA(control, WM_NYX_PRINTVIEW_RENDEROVERLAYS, 0, 0), 0);
}

TEST_F(ControlMouse, TheCursorFollowsTheModeAndElseTheCursorStack) {
  OpenExample("plan.json");
  auto setCursor = [&](UINT hit) {
    SetCursor(nullptr);
    LRESULT r = SendMessageA(ViewWnd(), WM_SETCURSOR, WPARAM(ViewWnd()), MAKELPARAM(hit, WM_MOUSEMOVE));
    return std::make_pair(r, GetCursor());
  };
  EXPECT_EQ(setCursor(HTCAPTION).first, 0) << "outside the client area the framework decides";
  EXPECT_EQ(setCursor(HTCLIENT), std::make_pair(LRESULT(1), LoadCursorA(nullptr, IDC_ARROW)));
  View()->PushCursor(6206);
  EXPECT_EQ(setCursor(HTCLIENT).second, Cursor(6206)) << "the newest id of the stack";
  View()->PopCursor();

  Command(IDM_VIEW_PAN);
  EXPECT_EQ(setCursor(HTCLIENT).second, Cursor(1052));
  SendMessageA(Engine(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(50, 50));
  EXPECT_EQ(setCursor(HTCLIENT).second, Cursor(1003)) << "dragging";
  EXPECT_EQ(View()->ModeCursor(), Cursor(1003));
  SendMessageA(Engine(), WM_LBUTTONUP, 0, MAKELPARAM(60, 50));
  EXPECT_EQ(setCursor(HTCLIENT).second, Cursor(1052));

  // A magnifier ends the pan mode; its cursor shows until a glass is placed.
  Command(IDM_VIEW_MAGNIFYGLASS);
  EXPECT_FALSE(View()->IsPanModeActive());
  EXPECT_EQ(setCursor(HTCLIENT).second, Cursor(2025));
  SendMessageA(Engine(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(50, 50));
  EXPECT_EQ(View()->MagnifierCursor(), nullptr);
  EXPECT_EQ(View()->ModeCursor(), nullptr);
  EXPECT_EQ(setCursor(HTCLIENT).second, nullptr) << "the glass hid the pointer; nothing shows it again";
  Command(IDM_VIEW_MAGNIFYGLASS);
}

TEST_F(ControlMouse, TheMagnifierCommandsToggleAndSwapAndSetTheLeftButtonAside) {
  OpenExample("plan.json");
  CDOLVControl* c = View()->Engine();
  const WORD action = c->GetLMBAction();
  ASSERT_NE(action, 0);
  const struct {
    UINT command;
    int kind;  // -1: none afterwards
    bool shown;
  } kSteps[] = {
      {IDM_VIEW_MAGNIFYWINDOW, 1, true},   // the window shows at once
      {IDM_VIEW_MAGNIFYGLASS, 0, false},   // the other command swaps; the glass waits for a click
      {IDM_VIEW_MAGNIFYGLASS, -1, false},  // the same command again ends it
      {IDM_VIEW_MAGNIFYGLASS, 0, false},
      {IDM_VIEW_MAGNIFYWINDOW, 1, true},
      {IDM_VIEW_MAGNIFYWINDOW, -1, false},
  };
  for (const auto& k : kSteps) {
    Command(k.command);
    CMagnifyWnd* m = View()->GetMagnifier();
    SCOPED_TRACE(testing::Message() << "command " << k.command << " to kind " << k.kind);
    ASSERT_EQ(m != nullptr, k.kind >= 0);
    EXPECT_EQ(Update(&CNyxXView::OnUpdateMagnifyGlass), std::make_pair(TRUE, k.kind == 0 ? 1 : 0));
    EXPECT_EQ(Update(&CNyxXView::OnUpdateMagnifyWindow), std::make_pair(TRUE, k.kind == 1 ? 1 : 0));
    if (m) {
      EXPECT_EQ(m->GetKind(), k.kind);
      EXPECT_EQ(bool(m->IsWindowVisible()), k.shown);
      EXPECT_EQ(bool(GetWindowLongA(m->GetSafeHwnd(), GWL_STYLE) & WS_CAPTION), k.kind == 1);
      EXPECT_EQ(c->GetLMBAction(), 0);
      EXPECT_FALSE(c->GetMode(0) & 0x20);
    } else {
      // Ending gives the engine the mouse mode whether or not it had it.
      EXPECT_EQ(c->GetLMBAction(), action);
      EXPECT_TRUE(c->GetMode(0) & 0x20);
    }
  }

  // The first click places and shows the glass; the erase is skipped then.
  Command(IDM_VIEW_MAGNIFYGLASS);
  CMagnifyWnd* glass = View()->GetMagnifier();
  EXPECT_EQ(SendMessageA(ViewWnd(), WM_ERASEBKGND, 0, 0), 0);
  events.clear();
  SendMessageA(Engine(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(120, 90));
  EXPECT_TRUE(glass->IsWindowVisible());
  RECT r{};
  glass->GetWindowRect(&r);
  POINT centre{120, 90};
  ClientToScreen(ViewWnd(), &centre);
  EXPECT_EQ((r.left + r.right) / 2, centre.x);
  EXPECT_EQ((r.top + r.bottom) / 2, centre.y);
  EXPECT_EQ(SendMessageA(ViewWnd(), WM_ERASEBKGND, 0, 0), 1);
  // The right button ends it; without markup nothing else happens.
  SendMessageA(Engine(), WM_RBUTTONDOWN, 0, MAKELPARAM(120, 90));
  EXPECT_EQ(View()->GetMagnifier(), nullptr);
  EXPECT_EQ(c->GetLMBAction(), action);
  EXPECT_TRUE(events.empty());

  // What the window rendered goes once the view changed under it.
  Command(IDM_VIEW_MAGNIFYWINDOW);
  CMagnifyWnd* window = View()->GetMagnifier();
  ASSERT_NE(window, nullptr);
  window->UpdateWindow();
  ASSERT_TRUE(window->HasRenderedSource());
  Command(IDM_ZOOM_IN);
  EXPECT_FALSE(window->HasRenderedSource());
  Command(IDM_VIEW_MAGNIFYWINDOW);
}

TEST_F(ControlMouse, TheBirdsEyeWindowShowsHidesAndClosesForDrawingsOnly) {
  OpenExample("bolts.json");
  EXPECT_FALSE(Update(&CNyxXView::OnUpdateBirdsEye).first);
  Command(IDM_VIEW_BIRDSEYE);
  EXPECT_EQ(View()->BirdsEye(), nullptr) << "a model has none";

  OpenExample("plan.json");
  EXPECT_EQ(Update(&CNyxXView::OnUpdateBirdsEye), std::make_pair(TRUE, 0));
  Command(IDM_VIEW_BIRDSEYE);
  CBird* bird = View()->BirdsEye();
  ASSERT_NE(bird, nullptr);
  EXPECT_TRUE(bird->IsWindowVisible());
  EXPECT_TRUE(bird->GetClone() && bird->GetClone()->GetSafeHwnd());
  // A window of its own that the view's window owns, its menu shown as its
  // menu bar, in the user's language (not the menu's keys).
  EXPECT_FALSE(bird->GetStyle() & WS_CHILD);
  EXPECT_NE(GetWindow(bird->GetSafeHwnd(), GW_OWNER), nullptr);
  EXPECT_EQ(::GetMenu(bird->GetSafeHwnd()), bird->GetFrameMenu());
  CMenu* menu = CMenu::FromHandle(bird->GetFrameMenu());
  ASSERT_NE(menu->GetSafeHmenu(), nullptr);
  CString text;
  menu->GetMenuString(0, text, MF_BYPOSITION);
  EXPECT_STREQ(text, "&Bird's Eye");
  menu->GetMenuString(ID_BIRDSEYE_BOX, text, MF_BYCOMMAND);
  EXPECT_STREQ(text, "&Zoom Box");
  menu->GetMenuString(ID_OPTIONS_DYNAMIC, text, MF_BYCOMMAND);
  EXPECT_STREQ(text, "&Dynamic Update");
  EXPECT_EQ(Update(&CNyxXView::OnUpdateBirdsEye), std::make_pair(TRUE, 1));
  Command(IDM_VIEW_BIRDSEYE);
  EXPECT_EQ(View()->BirdsEye(), bird);
  EXPECT_FALSE(bird->IsWindowVisible());
  EXPECT_EQ(Update(&CNyxXView::OnUpdateBirdsEye), std::make_pair(TRUE, 0));
  Command(IDM_VIEW_BIRDSEYE);
  EXPECT_TRUE(bird->IsWindowVisible());
  // Zooming moves its mark of the shown range.
  const RECT before = bird->GetViewRect();
  Command(IDM_ZOOM_IN);
  Pump();
  const RECT after = bird->GetViewRect();
  EXPECT_LT(after.right - after.left, before.right - before.left);
  EXPECT_EQ(SendMessageA(ViewWnd(), WM_NYX_BIRDSEYECLOSED, 0, 0), 1);
  EXPECT_EQ(View()->BirdsEye(), nullptr);
}

TEST_F(ControlMouse, TheMiddleButtonAndThePanCommandPanDrawingsAndModels) {
  const struct {
    const char* file;
    WORD panning;  // the engine's left action while the button is held
    WORD after;    // after the pan command ends it
  } kCases[] = {{"plan.json", 0, 2}, {"bolts.json", 4, 3}};
  for (const auto& k : kCases) {
    OpenExample(k.file);
    CDOLVControl* c = View()->Engine();
    const WORD action = c->GetLMBAction();
    SendMessageA(Engine(), WM_MBUTTONDOWN, MK_MBUTTON, MAKELPARAM(100, 100));
    EXPECT_TRUE(View()->IsPanModeActive()) << k.file;
    EXPECT_EQ(c->GetLMBAction(), k.panning) << k.file;
    EXPECT_FALSE(c->GetMode(0) & 0x20) << k.file;
    SendMessageA(Engine(), WM_MBUTTONUP, 0, MAKELPARAM(130, 100));
    EXPECT_FALSE(View()->IsPanModeActive()) << k.file;
    EXPECT_EQ(c->GetLMBAction(), action) << k.file;
    EXPECT_TRUE(c->GetMode(0) & 0x20) << k.file;

    Command(IDM_VIEW_PAN);
    EXPECT_EQ(Update(&CNyxXView::OnUpdateViewPan), std::make_pair(TRUE, 1)) << k.file;
    Command(IDM_VIEW_PAN);
    EXPECT_FALSE(View()->IsPanModeActive()) << k.file;
    EXPECT_EQ(c->GetLMBAction(), k.after) << k.file;
  }
}

TEST_F(ControlMouse, ExternalReferencesAreChosenForTheViewAndItsBirdsEyeAndScrollBarsAreCapabilityBits) {
  OpenExample("plan.json");
  CDOLVControl* c = View()->Engine();
  Command(IDM_VIEW_BIRDSEYE);
  ASSERT_TRUE(View()->BirdsEye());
  CDOLVControl* clone = View()->BirdsEye()->GetClone();
  int shown = 0;
  AfxSetModalResponder([&](CWnd* wnd) -> INT_PTR {
    auto* dlg = dynamic_cast<CXRefDlg*>(wnd);
    if (!dlg) return IDCANCEL;
    ++shown;
    dlg->SetAll(FALSE);
    wnd->GetDlgItem(IDOK)->SendMessage(BM_CLICK);
    return IDOK;
  });
  EXPECT_EQ(Update(&CNyxXView::OnUpdateViewXRefs).first, TRUE);
  Command(ID_VIEW_XREFS);
  AfxSetModalResponder(nullptr);
  EXPECT_EQ(shown, 1);
  for (CDOLVControl* engine : {c, clone}) {
    PAN_XREF refs[1]{};
    ASSERT_EQ(engine->GetXRefState(refs, 1), 1);
    EXPECT_EQ(refs[0].nState, 0);
  }

  // The scroll bar property is the engine's capability bits 0x20 and
  // 0x40; the mouse mode bit 0x20 stays as it was.
  const DWORD mode = c->GetMode(0);
  for (bool on : {false, true}) {
    ASSERT_EQ(host.put(SORVANOX_SHOWSCROLLBARS, Variant(on)), S_OK);
    EXPECT_EQ(c->GetCaps(0) & 0x60, on ? 0x60u : 0u);
    EXPECT_EQ(c->GetMode(0), mode);
  }
}

TEST_F(ControlMouse, TheViewsSubmenuListsAtMostThirtyUserViewsAndAViewsTabRowAppliesOne) {
  OpenExample("bolts.json");
  CDOLVControl* c = View()->Engine();
  CUserViewMngr* views = View()->GetUserViewManager();
  ASSERT_TRUE(views);
  tagPAN_Rect first{}, now{};
  c->GetViewExtents(first);
  for (int i = 0; i < 35; ++i) ASSERT_TRUE(views->AddUserView("view " + std::to_string(i)));
  View()->RefreshViewsMenu(true);
  auto* frame = dynamic_cast<CMainFrame*>(View()->GetParentFrame());
  CMenu* popup = frame->ModelMenus().GetSubMenu(0);
  ASSERT_TRUE(popup);
  CMenu* submenu = popup->GetSubMenu(11);
  ASSERT_TRUE(submenu);
  // The standard views each have their own text; the popup offers the
  // model's commands behind the views, and the views tab's popup removes a
  // user view.
  std::set<std::string> standard;
  for (UINT i = 0; i < 7; ++i) {
    CString item;
    submenu->GetMenuString(i, item, MF_BYPOSITION);
    standard.insert(std::string(item));
  }
  EXPECT_EQ(standard.size(), 7u);
  // Every command the view answers for a model or a design is offered by
  // one of its menus.
  std::function<void(CMenu*, std::set<UINT>&)> collect = [&](CMenu* menu, std::set<UINT>& ids) {
    for (UINT i = 0; menu && i < menu->GetMenuItemCount(); ++i) {
      if (CMenu* sub = menu->GetSubMenu(int(i))) collect(sub, ids);
      else ids.insert(menu->GetMenuItemID(int(i)));
    }
  };
  std::set<UINT> offered, rows, viewsTab, designRows, design;
  collect(popup, offered);
  for (UINT id : {40156u, 10201u, 40182u, 40216u, 40229u, 40222u, 40193u, 40158u, 40305u, 40309u, 40016u})
    EXPECT_TRUE(offered.count(id)) << id;
  collect(frame->TreeMenus().GetSubMenu(0), rows);
  for (UINT id : {40196u, 40197u, 40198u, 40201u, 40202u, 40203u, 40188u, 40189u, 40190u, 40191u, 40192u, 40195u,
                  40294u, 40231u, 40232u})
    EXPECT_TRUE(rows.count(id)) << id;
  collect(frame->TreeMenus().GetSubMenu(2), viewsTab);
  EXPECT_TRUE(viewsTab.count(ID_VIEW3D_DELETEVIEW));
  collect(frame->TreeMenus().GetSubMenu(5), designRows);
  EXPECT_TRUE(designRows.count(40211u));
  CMenu designMenus;
  ASSERT_TRUE(designMenus.LoadMenu(10055));
  collect(designMenus.GetSubMenu(1), design);
  for (UINT id : {40180u, 40210u, 40213u, 40295u, 40125u, 40177u}) EXPECT_TRUE(design.count(id)) << id;
  CMenu* user = submenu->GetSubMenu(10);
  ASSERT_TRUE(user);
  ASSERT_EQ(user->GetMenuItemCount(), 2u + 30u);
  EXPECT_EQ(user->GetMenuItemID(0), 40199u) << "the add item stays first";
  CString text;
  user->GetMenuString(2, text, MF_BYPOSITION);
  EXPECT_EQ(std::string(text), "view 0");
  EXPECT_EQ(user->GetMenuItemID(31), 40055u);
  EXPECT_TRUE(submenu->GetMenuState(8, MF_BYPOSITION) & MF_GRAYED) << "no native views";
  // Emptied without fill, refilled with it.
  View()->RefreshViewsMenu(false);
  EXPECT_EQ(user->GetMenuItemCount(), 2u);
  View()->RefreshViewsMenu(true);

  // A right click on a model offers the frame's copy of the 3D popup.
  HMENU shown = nullptr;
  NyxTest_SetMenuResponder([&](HMENU menu, UINT, int, int, HWND) {
    shown = menu;
    return 0u;
  });
  SendMessageA(Engine(), WM_RBUTTONDOWN, 0, MAKELPARAM(10, 20));
  NyxTest_SetMenuResponder(nullptr);
  EXPECT_EQ(shown, popup->GetSafeHmenu());
  EXPECT_EQ(events, std::vector<std::string>{"12 10 20"});

  // Row 9 of the views tab is the first user view; headings do nothing.
  Command(IDM_ZOOM_IN);
  tagPAN_Rect zoomed{};
  c->GetViewExtents(zoomed);
  ASSERT_NE(zoomed.max.x - zoomed.min.x, first.max.x - first.min.x);
  View()->ActivateTreeView(8);
  c->GetViewExtents(now);
  EXPECT_EQ(now.max.x - now.min.x, zoomed.max.x - zoomed.min.x);
  View()->ActivateTreeView(9);
  c->GetViewExtents(now);
  EXPECT_NEAR(now.max.x - now.min.x, first.max.x - first.min.x, 1e-9 * std::abs(first.max.x - first.min.x));
  // The menu's commands apply user views by number.
  Command(IDM_ZOOM_IN);
  Command(40026 + 3);
  c->GetViewExtents(now);
  EXPECT_NEAR(now.max.x - now.min.x, first.max.x - first.min.x, 1e-9 * std::abs(first.max.x - first.min.x));
}

TEST_F(ControlMouse, TheViewsTabListsTheStandardViewsAndAPageChangeBringsItsUserViews) {
  OpenExample("bolts.json");
  INyxTree* panel = View()->GetModelTreePanel();
  ASSERT_NE(panel, nullptr);
  ASSERT_EQ(panel->GetNumItems(TREE_VIEWS), 9);
  EXPECT_EQ(std::string(panel->GetItemLabel(TREE_VIEWS, 1)), "Isometric");
  EXPECT_EQ(std::string(panel->GetItemLabel(TREE_VIEWS, 7)), "Right");
  EXPECT_EQ(std::string(panel->GetItemLabel(TREE_VIEWS, 8)), "User Defined Views");

  // The tab shows the user views of a page the engine left; the engine's
  // page has two others.
  CUserViewMngr* views = View()->GetUserViewManager();
  ASSERT_TRUE(views);
  const int page = int(View()->Engine()->GetPage());
  for (const char* name : {"a", "b"}) ASSERT_TRUE(views->AddUserView(name));
  views->SetCurrentPage(page + 4);
  ASSERT_TRUE(views->AddUserView("far"));
  panel->AddView("far");
  View()->RefreshUserViews();
  EXPECT_EQ(views->GetCurrentPage(), page);
  ASSERT_EQ(panel->GetNumItems(TREE_VIEWS), 11);
  EXPECT_EQ(std::string(panel->GetItemLabel(TREE_VIEWS, 9)), "a");
  EXPECT_EQ(std::string(panel->GetItemLabel(TREE_VIEWS, 10)), "b");
  auto* frame = dynamic_cast<CMainFrame*>(View()->GetParentFrame());
  CMenu* user = frame->ModelMenus().GetSubMenu(0)->GetSubMenu(11)->GetSubMenu(10);
  ASSERT_EQ(user->GetMenuItemCount(), 4u) << "the submenu follows";
}

TEST_F(ControlMouse, AClickOnAModelPicksTheBodyUnderItAndADragPicksNothing) {
  OpenExample("bolts.json");
  RECT client{};
  GetClientRect(Engine(), &client);
  const int cx = client.right / 2, cy = client.bottom / 2;
  auto click = [&](int x, int y, int upX, int upY, WPARAM keys = 0) {
    SendMessageA(Engine(), WM_LBUTTONDOWN, MK_LBUTTON | keys, MAKELPARAM(x, y));
    SendMessageA(Engine(), WM_LBUTTONUP, keys, MAKELPARAM(upX, upY));
  };
  click(cx, cy, cx, cy);
  ASSERT_EQ(View()->GetSelectedNodeCount(), 1) << "the body at the centre";
  EXPECT_NE(std::find(events.begin(), events.end(), "21 0"), events.end()) << "the host hears of the pick";
  click(5, 5, 40, 40);
  EXPECT_EQ(View()->GetSelectedNodeCount(), 1) << "a drag is the engine's, not a pick";
  click(5, 5, 5, 5);
  EXPECT_EQ(View()->GetSelectedNodeCount(), 0) << "a click beside the model clears";
}

TEST_F(ControlMouse, AHyperlinkTipShowsAfterTheRestAndAClickFollowsTheLinkUnderThePointer) {
  OpenJson("links.json", R"({ "kind": "vector", "pages": [
    { "title": "A", "width": 40, "height": 40, "entities": [ { "type": "line", "points": [[0, 0], [40, 40]] } ] },
    { "title": "B", "width": 40, "height": 40, "entities": [ { "type": "line", "points": [[0, 40], [40, 0]] } ] } ],
    "links": [ { "page": 1, "range": [10, 10, 14, 12], "target": "PAGE=2", "description": "Go there" } ] })");
  C2DHyperLinkSnapEx* snap = View()->GetHyperlinkSnap();
  ASSERT_NE(snap, nullptr) << "a drawing with links hovers";
  EXPECT_EQ(View()->GetBrowseTipsSnap(), nullptr) << "browse tips are for designs";
  events.clear();
  MouseAt(WM_MOUSEMOVE, 12, 11);
  EXPECT_TRUE(View()->IsHoverPending());
  EXPECT_TRUE(events.empty()) << "a hover move is not the host's";
  Rest(200);
  EXPECT_FALSE(View()->IsOverHyperlink()) << "not rested long enough";
  Rest(60);
  EXPECT_TRUE(View()->IsOverHyperlink());
  EXPECT_EQ(std::string(snap->GetShownText()), "Go there");
  SendMessageA(ViewWnd(), WM_SETCURSOR, WPARAM(ViewWnd()), MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
  EXPECT_EQ(::GetCursor(), View()->HoverCursor());
  // Away from the link the tip goes once the pointer rested again.
  MouseAt(WM_MOUSEMOVE, 30, 30);
  Rest(260);
  EXPECT_FALSE(View()->IsOverHyperlink());
  EXPECT_TRUE(std::string(snap->GetShownText()).empty());
  SendMessageA(ViewWnd(), WM_SETCURSOR, WPARAM(ViewWnd()), MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
  EXPECT_NE(::GetCursor(), View()->HoverCursor());
  // The pan mode drags instead of hovering (and ends a hover).
  Command(IDM_VIEW_PAN);
  MouseAt(WM_MOUSEMOVE, 20, 20);
  EXPECT_FALSE(View()->IsHoverPending());
  Command(IDM_VIEW_PAN);
  // A click beside the link follows nothing; on it the page turns.
  MouseAt(WM_MOUSEMOVE, 31, 30);
  ASSERT_TRUE(View()->IsHoverPending());
  MouseAt(WM_LBUTTONDOWN, 31, 30);
  EXPECT_EQ(View()->Engine()->GetPage(), 1u);
  EXPECT_FALSE(View()->IsHoverPending()) << "the click ends the hover";
  MouseAt(WM_LBUTTONUP, 31, 30);
  MouseAt(WM_MOUSEMOVE, 12, 11);
  events.clear();
  MouseAt(WM_LBUTTONDOWN, 12, 11);
  EXPECT_EQ(View()->Engine()->GetPage(), 2u);
  EXPECT_NE(std::find(events.begin(), events.end(), "5 2"), events.end()) << "the host hears of the page";
  EXPECT_FALSE(View()->IsHoverPending());
  MouseAt(WM_LBUTTONUP, 12, 11);

  // Either magnifier ends a pending tip; the glass only when it starts.
  for (UINT command : {IDM_VIEW_MAGNIFYWINDOW, IDM_VIEW_MAGNIFYGLASS}) {
    MouseAt(WM_MOUSEMOVE, command == IDM_VIEW_MAGNIFYWINDOW ? 11 : 13, 11);
    ASSERT_TRUE(View()->IsHoverPending()) << command;
    Command(command);
    EXPECT_FALSE(View()->IsHoverPending()) << command;
    Rest(300);
    EXPECT_FALSE(View()->IsOverHyperlink()) << command;
    Command(command);
  }

  // A drawing without links moves as the host sees it.
  OpenJson("nolinks.json", R"({ "kind": "vector", "pages": [ { "title": "P", "width": 40, "height": 40, "entities": [] } ] })");
  EXPECT_EQ(View()->GetHyperlinkSnap(), nullptr);
  events.clear();
  MouseAt(WM_MOUSEMOVE, 12, 11);
  EXPECT_FALSE(View()->IsHoverPending());
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events.front().rfind(std::to_string(SORVANOX_EVENT_ONMOUSEMOVE) + " ", 0), 0u) << events.front();
}

TEST_F(ControlMouse, ABrowseTipOfADesignShowsAfterTheLongerRestUnlessSwitchedOff) {
  OpenExample("amp_board.json");
  CEDABrowseTipsSnap* tips = View()->GetBrowseTipsSnap();
  ASSERT_NE(tips, nullptr);
  EXPECT_EQ(View()->GetHyperlinkSnap(), nullptr);
  MouseAt(WM_MOUSEMOVE, 6, 22);  // over J1's first pin
  Rest(1000);
  EXPECT_TRUE(tips->GetTipControl().GetShownText().IsEmpty()) << "the control waits 1250 ms";
  Rest(300);
  EXPECT_FALSE(tips->GetTipControl().GetShownText().IsEmpty());
  // A move hides it until the pointer rests again.
  MouseAt(WM_MOUSEMOVE, 6.2, 22);
  EXPECT_TRUE(tips->GetTipControl().GetShownText().IsEmpty());
  // A click picks the entity under it, one beside the board clears.
  events.clear();
  MouseAt(WM_LBUTTONDOWN, 6, 22);
  MouseAt(WM_LBUTTONUP, 6, 22);
  EXPECT_EQ(View()->GetEcadSelectionCount(), 1);
  EXPECT_EQ(std::find(events.begin(), events.end(), "9 0"), events.end()) << "the pick is no plain click";
  MouseAt(WM_LBUTTONDOWN, 1, 1);
  EXPECT_EQ(View()->GetEcadSelectionCount(), 0);
  MouseAt(WM_LBUTTONUP, 1, 1);

  WritePrivateProfileStringA("ECAD", "BROWSINGTIPSENABLE", "0", "nyxx.ini");
  OpenExample("amp_board.json");
  EXPECT_EQ(View()->GetBrowseTipsSnap(), nullptr);
}

TEST_F(ControlMouse, ABrowseTipWaitsForThePointerToRestOverTheEngineWindow) {
  OpenExample("amp_board.json");
  CEDABrowseTipsSnap* tips = View()->GetBrowseTipsSnap();
  ASSERT_NE(tips, nullptr);
  auto shown = [&] { return !tips->GetTipControl().GetShownText().IsEmpty(); };
  MouseAt(WM_MOUSEMOVE, 6, 22);  // over J1's first pin
  POINT over{};
  ::GetCursorPos(&over);
  // The pointer left the drawing (the host's frame below the control) before
  // the tip was due: none shows while it stays away.
  POINT away{620, 460};
  ::ClientToScreen(frame, &away);
  ::SetCursorPos(away.x, away.y);
  Rest(1300);
  EXPECT_FALSE(shown());
  Rest(1300);
  EXPECT_FALSE(shown());
  // Back over the engine window the next tick shows it.
  ::SetCursorPos(over.x, over.y);
  Rest(1250);
  EXPECT_TRUE(shown());
}

TEST_F(ControlMouse, AMoveToTheSamePointKeepsTheHoverTimerAndAnotherPointRestartsIt) {
  OpenJson("links.json", R"({ "kind": "vector", "pages": [
    { "title": "A", "width": 40, "height": 40, "entities": [ { "type": "line", "points": [[0, 0], [40, 40]] } ] } ],
    "links": [ { "page": 1, "range": [10, 10, 14, 12], "target": "PAGE=1", "description": "Here" } ] })");
  MouseAt(WM_MOUSEMOVE, 12, 11);
  Rest(200);
  MouseAt(WM_MOUSEMOVE, 12, 11);
  Rest(60);
  EXPECT_TRUE(View()->IsOverHyperlink()) << "the same point did not start the wait again";
  MouseAt(WM_MOUSEMOVE, 30, 30);
  Rest(260);
  ASSERT_FALSE(View()->IsOverHyperlink());
  MouseAt(WM_MOUSEMOVE, 12, 11);
  Rest(200);
  MouseAt(WM_MOUSEMOVE, 13, 11);
  Rest(60);
  EXPECT_FALSE(View()->IsOverHyperlink()) << "another point waits the whole period";
  Rest(200);
  EXPECT_TRUE(View()->IsOverHyperlink());
}

TEST_F(ControlMouse, NoTipOrSnapComesWhileTheEngineIsBusyWhicheverTimerFires) {
  const std::string plain = R"({ "kind": "vector", "pages": [
    { "title": "A", "width": 40, "height": 40, "entities": [ { "type": "line", "points": [[0, 0], [40, 40]] } ] } ] })";
  const std::string links = plain.substr(0, plain.size() - 2) +
                            R"(, "links": [ { "page": 1, "range": [10, 10, 14, 12], "target": "PAGE=1" } ] })";
  const struct {
    const char* what;
    DWORD period;
  } kCases[] = {{"hyperlink tip", 250}, {"browse tip", 1250}, {"measurement snap", 250}};
  for (const auto& k : kCases) {
    SCOPED_TRACE(k.what);
    const std::string what = k.what;
    // The measured drawing has no links, whose hover would ask the engine too.
    if (what == "browse tip") OpenExample("amp_board.json");
    else if (what == "hyperlink tip") OpenJson("busy.json", links.c_str());
    else OpenJson("busy.json", plain.c_str());
    if (what == "measurement snap") View()->StartEcadMeasurement(0);
    // What the rest brought: a tip or the engine's snap requests.
    auto came = [&]() -> int {
      if (what == "hyperlink tip") return View()->IsOverHyperlink();
      if (what == "browse tip") return !View()->GetBrowseTipsSnap()->GetTipControl().GetShownText().IsEmpty();
      return ctlbase::test::CountMessages(Engine(), PAN_CTLM_GETHITS);
    };
    if (what == "measurement snap") {
      // The sheet opens over the drawing: it stands aside.
      RECT viewRect{};
      ::GetWindowRect(ViewWnd(), &viewRect);
      View()->Get2DMeasureSheet()->SetWindowPos(nullptr, viewRect.right + 10, viewRect.top, 0, 0,
                                                SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    ctlbase::test::ClearMessageLog(Engine());
    if (what == "browse tip") MouseAt(WM_MOUSEMOVE, 6, 22);
    else MouseAt(WM_MOUSEMOVE, 12, 11);
    ctlbase::test::ClearMessageLog(Engine());
    ctlbase::test::SetBusy(Engine(), true);
    Rest(k.period + 10);
    Rest(k.period + 10);
    EXPECT_EQ(came(), 0);
    ctlbase::test::SetBusy(Engine(), false);
    Rest(k.period + 10);
    EXPECT_GT(came(), 0) << "the timer still runs once the engine is idle";
  }
}

TEST_F(ControlMouse, AMeasurementClickHandsItsKeysToThePageAndAClosedSheetSnapsNoMore) {
  OpenJson("measure.json", R"({ "kind": "vector", "pages": [
    { "title": "A", "width": 40, "height": 40, "entities": [ { "type": "line", "points": [[0, 0], [40, 40]] } ] } ] })");
  View()->StartEcadMeasurement(0);
  C2DMeasurePropSheetDlg* sheet = View()->Get2DMeasureSheet();
  ASSERT_NE(sheet, nullptr);
  HWND page = sheet->GetActivePage()->GetSafeHwnd();
  for (UINT keys : {UINT(MK_LBUTTON), UINT(MK_LBUTTON | MK_SHIFT), UINT(MK_LBUTTON | MK_CONTROL)}) {
    View()->OnMeasureClick(keys, CPoint(5, 5));
    MSG posted{};
    ASSERT_TRUE(PeekMessageA(&posted, page, WM_NYX_SNAP2D, WM_NYX_SNAP2D, PM_REMOVE)) << keys;
    EXPECT_EQ(posted.wParam, keys);
  }
  RECT viewRect{};
  ::GetWindowRect(ViewWnd(), &viewRect);
  sheet->SetWindowPos(nullptr, viewRect.right + 10, viewRect.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  MouseAt(WM_MOUSEMOVE, 20, 21);
  ctlbase::test::ClearMessageLog(Engine());
  Rest(260);
  EXPECT_EQ(ctlbase::test::CountMessages(Engine(), PAN_CTLM_GETHITS), 1) << "the rest snapped";
  MouseAt(WM_MOUSEMOVE, 22, 21);
  View()->CloseMeasureSheet(TRUE);
  ctlbase::test::ClearMessageLog(Engine());
  Rest(600);
  EXPECT_EQ(ctlbase::test::CountMessages(Engine(), PAN_CTLM_GETHITS), 0);
  MSG timer{};
  EXPECT_FALSE(PeekMessageA(&timer, ViewWnd(), WM_TIMER, WM_TIMER, PM_NOREMOVE)) << "timer 5000 was stopped";
}

}  // namespace

TEST_F(ControlMouse, TheMeasureSheetTakesSnappedClicksPausesForThePanModeAndGoesInMarkupMode) {
  OpenJson("measure.json", R"({ "kind": "vector", "pages": [
    { "title": "A", "width": 40, "height": 40, "entities": [ { "type": "line", "points": [[0, 0], [40, 40]] } ] } ] })");
  EXPECT_EQ(View()->Get2DMeasureSheet(), nullptr);
  View()->StartEcadMeasurement(0);
  C2DMeasurePropSheetDlg* sheet = View()->Get2DMeasureSheet();
  ASSERT_NE(sheet, nullptr);
  EXPECT_TRUE(sheet->GetSafeHwnd() && sheet->IsWindowVisible());
  EXPECT_EQ(sheet->GetActiveIndex(), 0);
  EXPECT_EQ(sheet->GetPanView(), static_cast<IPanConvertView*>(View()));
  EXPECT_TRUE(View()->IsMeasuring());
  ASSERT_NE(View()->GetSnap2D(), nullptr) << "the distance page handed its snap provider to the view";

  // A click goes to the distance page as a point, not to the host (the
  // sheet moved off the drawing first, as it opens over it).
  RECT viewRect{};
  ::GetWindowRect(ViewWnd(), &viewRect);
  sheet->SetWindowPos(nullptr, viewRect.right + 10, viewRect.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  events.clear();
  MouseAt(WM_LBUTTONDOWN, 0, 0);
  MouseAt(WM_LBUTTONUP, 0, 0);
  C2DMeasureDlg* page = sheet->GetActivePage();
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(page->GetCurrentPoints().size(), 1u) << "the line's end snapped";
  for (const std::string& e : events)
    EXPECT_NE(e.rfind(std::to_string(SORVANOX_EVENT_ONLMBUTTONDOWN) + " ", 0), 0u) << e;
  MouseAt(WM_LBUTTONDOWN, 40, 40);
  MouseAt(WM_LBUTTONUP, 40, 40);
  EXPECT_TRUE(page->GetCurrentPoints().empty()) << "the second point ends the distance";
  EXPECT_EQ(page->GetPreviousPoints().size(), 2u);
  // The engine's paint ends with the page's feedback: the measured
  // segment in the measurement colour.
  ::RedrawWindow(Engine(), nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
  {
    HDC dc = ::GetDC(Engine());
    RECT client{};
    ::GetClientRect(Engine(), &client);
    int marked = 0;
    for (int y = 0; y < client.bottom; ++y)
      for (int x = 0; x < client.right; ++x) marked += ::GetPixel(dc, x, y) == C2DMeasureDlg::MeasurementColour();
    ::ReleaseDC(Engine(), dc);
    EXPECT_GT(marked, 100);
  }

  // The pan mode pauses measuring with the sheet kept; its end measures again.
  Command(IDM_VIEW_PAN);
  EXPECT_FALSE(View()->IsMeasuring());
  EXPECT_EQ(View()->Get2DMeasureSheet(), sheet);
  Command(IDM_VIEW_PAN);
  EXPECT_TRUE(View()->IsMeasuring());
  EXPECT_NE(View()->GetSnap2D(), nullptr);

  // Markup mode closes the sheet.
  Variant ok;
  ASSERT_EQ(Call("EnterMarkupMode", {}, &ok), S_OK);
  ASSERT_TRUE(ok.vt == VT_BOOL && ok.boolVal);
  Pump();
  EXPECT_EQ(View()->Get2DMeasureSheet(), nullptr);
  EXPECT_FALSE(View()->IsMeasuring());
  EXPECT_EQ(View()->GetSnap2D(), nullptr);
}

namespace {

// What the measuring commands leave shown: the sheet's page, -1 without a
// shown sheet.
int ShownMeasurePage(CNyxXView* view) {
  C2DMeasurePropSheetDlg* s = view->Get2DMeasureSheet();
  return s && s->GetSafeHwnd() && s->IsWindowVisible() ? s->GetActiveIndex() : -1;
}

}  // namespace

TEST_F(ControlMouse, TheMeasuringCommandsOpenTurnAndCloseTheSheetOfADrawing) {
  OpenJson("measure.json", R"({ "kind": "vector", "pages": [
    { "title": "A", "width": 40, "height": 40, "entities": [ { "type": "line", "points": [[0, 0], [40, 40]] } ] } ] })");
  EXPECT_EQ(Update(&CNyxXView::OnUpdateMeasurementsDlg), std::make_pair(TRUE, 0));
  // Distance and minimum distance are measured on models only.
  EXPECT_FALSE(Update(&CNyxXView::OnUpdateMeasureDistance).first);
  EXPECT_FALSE(Update(&CNyxXView::OnUpdateMeasureMinDistance).first);
  EXPECT_EQ(Update(&CNyxXView::OnUpdateMeasureArc), std::make_pair(TRUE, 0));

  // The sheet opens on the distance page; pressed again it closes.
  Command(ID_MEASUREMENTS_DLG);
  EXPECT_EQ(ShownMeasurePage(View()), 0);
  EXPECT_EQ(View()->Get2DMeasureSheet()->GetMarkupEntityMode(), 0);
  EXPECT_EQ(Update(&CNyxXView::OnUpdateMeasurementsDlg), std::make_pair(TRUE, 1));
  Command(ID_MEASUREMENTS_DLG);
  EXPECT_EQ(View()->Get2DMeasureSheet(), nullptr);
  EXPECT_FALSE(View()->IsMeasuring());

  // The arc command turns a measuring sheet to its page, and closes it
  // there; the sheet's own command closes it on any page.
  Command(ID_MEASUREMENTS_DLG);
  C2DMeasurePropSheetDlg* sheet = View()->Get2DMeasureSheet();
  Command(ID_3DMEASURE_ARC);
  EXPECT_EQ(View()->Get2DMeasureSheet(), sheet);
  EXPECT_EQ(ShownMeasurePage(View()), 3);
  EXPECT_EQ(Update(&CNyxXView::OnUpdateMeasureArc), std::make_pair(TRUE, 1));
  Command(ID_3DMEASURE_ARC);
  EXPECT_EQ(View()->Get2DMeasureSheet(), nullptr);
  Command(ID_3DMEASURE_ARC);
  EXPECT_EQ(ShownMeasurePage(View()), 3) << "the arc command starts measuring too";
  Command(ID_MEASUREMENTS_DLG);
  EXPECT_EQ(View()->Get2DMeasureSheet(), nullptr);

  // Measuring for markup needs no markup mode (its menu item is disabled
  // outside markup mode, so the handler is called itself); the plain
  // command takes the sheet over, and the markup command again closes it.
  View()->OnMarkupMeasurements();
  sheet = View()->Get2DMeasureSheet();
  ASSERT_EQ(ShownMeasurePage(View()), 0);
  EXPECT_EQ(sheet->GetMarkupEntityMode(), 1);
  EXPECT_EQ(Update(&CNyxXView::OnUpdateMeasurementsDlg), std::make_pair(TRUE, 0));
  Command(ID_MEASUREMENTS_DLG);
  EXPECT_EQ(View()->Get2DMeasureSheet(), sheet);
  EXPECT_EQ(sheet->GetMarkupEntityMode(), 0);
  View()->OnMarkupMeasurements();
  EXPECT_EQ(View()->Get2DMeasureSheet(), sheet);
  EXPECT_EQ(sheet->GetMarkupEntityMode(), 1);
  View()->OnMarkupMeasurements();
  EXPECT_EQ(View()->Get2DMeasureSheet(), nullptr);

  // The models' commands leave a drawing alone.
  Command(ID_3DMEASURE_DISTANCE);
  Command(ID_3DMEASURE_MINDIST);
  EXPECT_EQ(View()->Get2DMeasureSheet(), nullptr);

  // The pages measure through the file's entity access: the next file
  // closes the sheet (its pages kept the old access before).
  Command(ID_MEASUREMENTS_DLG);
  ASSERT_EQ(ShownMeasurePage(View()), 0);
  OpenJson("next.json", R"({ "kind": "vector", "pages": [ { "title": "B", "width": 20, "height": 20, "entities": [] } ] })");
  EXPECT_EQ(View()->Get2DMeasureSheet(), nullptr);
  EXPECT_FALSE(View()->IsMeasuring());
}

TEST_F(ControlMouse, ARightClickHandsAPathOrOutlineKeptForMarkupToTheMarkupControl) {
  const fs::path log = dir / "markup.log";
  setenv(NYXMRKPX_LOG_VARIABLE, log.c_str(), 1);
  OpenJson("measure.json", R"({ "kind": "vector", "pages": [
    { "title": "A", "width": 40, "height": 40, "entities": [ { "type": "line", "points": [[0, 0], [40, 40]] } ] } ] })");
  Variant ok;
  ASSERT_EQ(Call("EnterMarkupMode", {}, &ok), S_OK);
  ASSERT_TRUE(ok.vt == VT_BOOL && ok.boolVal);
  Pump();
  // The markup window lies over the drawing: the clicks go to the view as
  // the markup control hands them on while the sheet measures.
  auto rightClick = [&](double x, double y) {
    tagPAN_Point p{x, y, 0};
    View()->Engine()->WorldToClient(p);
    SendMessageA(ViewWnd(), WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(int(p.x), int(p.y)));
  };
  auto markupCalls = [&] {
    std::vector<std::string> calls;
    std::istringstream lines(FileBytes(log));
    for (std::string line; std::getline(lines, line);)
      if (line.rfind("SendMarkupMessage 2294 ", 0) == 0) calls.push_back(line.substr(0, line.rfind(' ')));
      else if (line == "CancelAction") calls.push_back(line);
    fs::remove(log);
    return calls;
  };
  const std::string rightEvent = std::to_string(SORVANOX_EVENT_ONLMBUTTONDOWN + 3) + " ";
  auto rightClickFired = [&] {
    return std::any_of(events.begin(), events.end(), [&](const std::string& e) { return e.rfind(rightEvent, 0) == 0; });
  };

  // The stand-in markup control offers no measurement tool, so the menu
  // item stays disabled: the handler is called itself.
  View()->OnMarkupMeasurements();
  C2DMeasurePropSheetDlg* sheet = View()->Get2DMeasureSheet();
  ASSERT_EQ(ShownMeasurePage(View()), 0);
  EXPECT_EQ(Update(ID_ENTITIES_MEASUREMENTS).second, 1) << "the sheet measures for markup";

  // A cumulative distance: two points, the right click's own ends the path.
  C2DDistDlg* distance = sheet->GetDistancePage();
  distance->CheckDlgButton(IDC_CUMULATIVE, BST_CHECKED);
  distance->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_CUMULATIVE, BN_CLICKED), 0);
  distance->CheckDlgButton(IDC_SNAP_FREE, BST_CHECKED);
  ASSERT_TRUE(sheet->IsCumulativeDistance());
  ASSERT_TRUE(distance->IsAddToMarkup());
  distance->AddPoint(0, CPanPoint(0, 0, 0), TRUE);
  distance->AddPoint(0, CPanPoint(40, 40, 0), TRUE);
  markupCalls();
  events.clear();
  rightClick(40, 10);
  EXPECT_EQ(markupCalls(), (std::vector<std::string>{"SendMarkupMessage 2294 5"}));
  EXPECT_TRUE(distance->GetCurrentPoints().empty()) << "the path went to the markup control";
  EXPECT_FALSE(rightClickFired());
  // Without a path the click is the markup control's, then the host's.
  rightClick(20, 20);
  EXPECT_EQ(markupCalls(), (std::vector<std::string>{"CancelAction"}));
  EXPECT_TRUE(rightClickFired());

  // An outline of the area page: three points, the click closes it.
  sheet->SetActivePage(C2DMeasurePropSheetDlg::kArea);
  C2DAreaDlg* area = sheet->GetAreaPage();
  ASSERT_TRUE(area->IsMarkupEntityMode());
  area->CheckDlgButton(IDC_SNAP_FREE, BST_CHECKED);
  for (const CPanPoint& p : {CPanPoint(0, 0, 0), CPanPoint(40, 0, 0), CPanPoint(40, 40, 0)}) area->AddPoint(0, p, TRUE);
  events.clear();
  rightClick(0, 40);
  EXPECT_EQ(markupCalls(), (std::vector<std::string>{"SendMarkupMessage 2294 6"}));
  EXPECT_TRUE(area->GetCurrentPoints().empty());
  EXPECT_FALSE(rightClickFired());

  // Measured not for markup, the page ends the path itself: nothing goes
  // to the markup control and the host hears nothing.
  Command(ID_MEASUREMENTS_DLG);
  sheet->SetActivePage(C2DMeasurePropSheetDlg::kDistance);
  ASSERT_TRUE(sheet->IsCumulativeDistance());
  ASSERT_FALSE(distance->IsAddToMarkup());
  distance->AddPoint(0, CPanPoint(0, 0, 0), TRUE);
  distance->AddPoint(0, CPanPoint(40, 40, 0), TRUE);
  events.clear();
  rightClick(40, 10);
  EXPECT_TRUE(markupCalls().empty());
  EXPECT_EQ(distance->GetPreviousPoints().size(), 3u);
  EXPECT_FALSE(rightClickFired());

  // A plain distance for markup: the page's record passes through the view.
  View()->OnMarkupMeasurements();
  ASSERT_EQ(sheet->GetMarkupEntityMode(), 1);
  distance->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_CUMULATIVE, BN_CLICKED), 0);
  ASSERT_FALSE(sheet->IsCumulativeDistance());
  distance->AddPoint(0, CPanPoint(0, 0, 0), TRUE);
  distance->AddPoint(0, CPanPoint(40, 40, 0), TRUE);
  EXPECT_EQ(markupCalls(), (std::vector<std::string>{"SendMarkupMessage 2294 4"}));
  unsetenv(NYXMRKPX_LOG_VARIABLE);
}
