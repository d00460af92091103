// The main frame: its own messages with bad sizes, raw DDE execute, the
// placement text, mode toolbars with the status layout, the status panes of
// a shown drawing, menu lookups and the view hooks the program sets.
#include <NyxAppViewHooks.h>
#include <NyxCmdDefs.h>
#include <NyxToolbars.h>
#include <NyxView.h>
#include <dde.h>
#include <uilang.h>
#include <win32/menu.h>

#include <algorithm>

#include <cstring>

#include "doc_fixture.h"

namespace nyxtest {
namespace {

class MainFrameTest : public DocTest {
 protected:
  std::string StatusText(WPARAM size) {
    std::string buffer(64, '#');
    Frame()->SendMessage(WM_NYX_GETSTATUSTEXT, size, (LPARAM)buffer.data());
    return buffer;
  }
  bool Shown(int n) {
    CWnd* bar = Frame()->GetToolbars()->GetToolbarWnd(n);
    return bar && (bar->GetStyle() & WS_VISIBLE);
  }
};

// A window that keeps the DDE acknowledgements it gets.
struct AckWindow {
  static std::vector<std::pair<UINT_PTR, UINT_PTR>>& Acks() {
    static std::vector<std::pair<UINT_PTR, UINT_PTR>> acks;
    return acks;
  }
  static LRESULT CALLBACK Proc(HWND h, UINT msg, WPARAM w, LPARAM l) {
    if (msg == WM_DDE_ACK) {
      UINT_PTR status = 0, handle = 0;
      if (UnpackDDElParam(msg, l, &status, &handle)) Acks().push_back({status, handle});
      FreeDDElParam(msg, l);
      return 0;
    }
    return ::DefWindowProcA(h, msg, w, l);
  }
  AckWindow() {
    static bool registered = false;
    if (!registered) {
      WNDCLASSA wc{};
      wc.lpfnWndProc = Proc;
      wc.lpszClassName = "FrameTestDdeClient";
      ::RegisterClassA(&wc);
      registered = true;
    }
    Acks().clear();
    hwnd = ::CreateWindowExA(0, "FrameTestDdeClient", "", 0, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  }
  ~AckWindow() { ::DestroyWindow(hwnd); }
  void Pump() {
    MSG msg;
    while (::PeekMessageA(&msg, hwnd, 0, 0, PM_REMOVE)) ::DispatchMessageA(&msg);
  }
  HWND hwnd;
};

HGLOBAL CommandBlock(const std::string& text) {
  HGLOBAL h = ::GlobalAlloc(GMEM_MOVEABLE, text.size() + 1);
  memcpy(::GlobalLock(h), text.c_str(), text.size() + 1);
  ::GlobalUnlock(h);
  return h;
}

TEST_F(MainFrameTest, StatusTextCopiesStayInsideTheCallersBuffer) {
  Frame()->SendMessage(WM_NYX_SETSTATUSTEXT, 0, (LPARAM) "Reading...");
  EXPECT_EQ(StatusText(5).substr(0, 5), std::string("Rea\0\0", 5));
  EXPECT_EQ(StatusText(5)[5], '#');
  // A buffer of one character holds the terminating zero alone.
  EXPECT_EQ(StatusText(1).substr(0, 2), std::string("\0#", 2));
  // Sizes below one character are refused and leave the buffer as it was.
  for (WPARAM size : {(WPARAM)0, (WPARAM)-1, (WPARAM)INT_MIN}) {
    std::string buffer(8, '#');
    EXPECT_EQ(Frame()->SendMessage(WM_NYX_GETSTATUSTEXT, size, (LPARAM)buffer.data()), 1);
    EXPECT_EQ(buffer, std::string(8, '#'));
  }
  EXPECT_EQ(Frame()->SendMessage(WM_NYX_GETSTATUSTEXT, 5, 0), 1);
  EXPECT_EQ(Frame()->SendMessage(WM_NYX_SETSTATUSTEXT, 0, 0), 1);
  EXPECT_EQ(StatusText(64).c_str(), std::string("Reading..."));
}

TEST_F(MainFrameTest, CommandLineAndConfigPathCopiesAreBounded) {
  app->m_lpCmdLine = const_cast<char*>("-nologo C:\\some\\rather\\long\\name.dwg");
  char small[8];
  memset(small, '#', sizeof small);
  EXPECT_EQ(Frame()->SendMessage(WM_NYX_GETCOMMANDLINE, 6, (LPARAM)small), 1);
  EXPECT_STREQ(small, "-nolo");
  EXPECT_EQ(small[6], '#');
  memset(small, '#', sizeof small);
  EXPECT_EQ(Frame()->SendMessage(WM_NYX_GETCOMMANDLINE, 0, (LPARAM)small), 0);
  EXPECT_EQ(small[0], '#');
  char path[MAX_PATH];
  ASSERT_EQ(Frame()->SendMessage(WM_NYX_GETCONFIGPATH, 0, (LPARAM)path), 0);
  EXPECT_STREQ(path, app->m_pszProfileName);
  ASSERT_EQ(Frame()->SendMessage(WM_NYX_GETCONFIGPATH, 1, (LPARAM)path), 0);
  EXPECT_TRUE(std::string(path).ends_with("/nyxwinreg.ini")) << path;
  EXPECT_EQ(Frame()->SendMessage(WM_NYX_GETCONFIGPATH, 2, (LPARAM)path), 1);
  EXPECT_EQ(Frame()->SendMessage(WM_NYX_GETCONFIGPATH, 0, 0), 1);
  // A profile path longer than the caller's buffer is refused, not cut.
  std::string longName(MAX_PATH + 10, 'p');
  const char* saved = app->m_pszProfileName;
  app->m_pszProfileName = longName.c_str();
  memset(path, '#', sizeof path);
  EXPECT_EQ(Frame()->SendMessage(WM_NYX_GETCONFIGPATH, 0, (LPARAM)path), 1);
  EXPECT_EQ(path[0], '#');
  app->m_pszProfileName = saved;
}

TEST_F(MainFrameTest, RawDdeExecuteIsAcknowledgedAndQueuedOrRefused) {
  AckWindow client;
  app->WriteProfileInt("Options", "NEWCHILD", 1);
  HGLOBAL open = CommandBlock("[open(\"C:\\my files\\a.dwg\")]");
  Frame()->SendMessage(WM_DDE_EXECUTE, (WPARAM)client.hwnd, PackDDElParam(WM_DDE_EXECUTE, 0, (UINT_PTR)open));
  client.Pump();
  ASSERT_EQ(client.Acks().size(), 1u);
  EXPECT_EQ(client.Acks()[0].first, (UINT_PTR)DDE_FACK);
  EXPECT_EQ(client.Acks()[0].second, (UINT_PTR)open);
  EXPECT_EQ(Queued(), (std::vector<std::string>{"CHILD NEW", "VIEW \"C:\\my files\\a.dwg\""}));

  // While the frame is disabled the command is answered negatively and
  // nothing is queued.
  client.Acks().clear();
  Frame()->EnableWindow(FALSE);
  HGLOBAL zoom = CommandBlock("ZOOM-FIT");
  Frame()->SendMessage(WM_DDE_EXECUTE, (WPARAM)client.hwnd, (LPARAM)zoom);
  Frame()->EnableWindow(TRUE);
  client.Pump();
  ASSERT_EQ(client.Acks().size(), 1u);
  EXPECT_EQ(client.Acks()[0].first, 0u);
  EXPECT_EQ(Queued().size(), 2u);

  // 260 characters or more, a block without its terminating zero and a
  // handle that is no block get no answer and change nothing.
  client.Acks().clear();
  HGLOBAL longCommand = CommandBlock(std::string(260, 'A'));
  HGLOBAL unterminated = ::GlobalAlloc(GMEM_MOVEABLE, 4);
  memcpy(::GlobalLock(unterminated), "ABCD", 4);
  ::GlobalUnlock(unterminated);
  for (LPARAM l : {(LPARAM)longCommand, (LPARAM)unterminated, (LPARAM)0x1234, (LPARAM)0})
    Frame()->SendMessage(WM_DDE_EXECUTE, (WPARAM)client.hwnd, l);
  client.Pump();
  EXPECT_TRUE(client.Acks().empty());
  EXPECT_EQ(Queued().size(), 2u);
  for (HGLOBAL h : {open, zoom, longCommand, unterminated}) ::GlobalFree(h);
}

TEST_F(MainFrameTest, PlacementTextRestoresTheRectangleWithinTheScreen) {
  int cx = ::GetSystemMetrics(SM_CXSCREEN), cy = ::GetSystemMetrics(SM_CYSCREEN);
  ASSERT_GE(cx, 800);
  ASSERT_GE(cy, 600);
  RECT fallback{50, 0, cx - 50, cy - ::GetSystemMetrics(SM_CYICONSPACING) - 20};
  struct Case {
    std::string saved;
    UINT flags, show;
    RECT rect;
  } cases[] = {
      {"12 2 1 -1 -1 -1 -1 0 0 800 600", 2, 1, {0, 0, 800, 600}},
      {"12 0 2 -1 -1 -1 -1 10 20 400 300", 0, SW_SHOW, {10, 20, 400, 300}},
      {"11 2 1 -1 -1 -1 -1 0 0 800 600", 1, SW_SHOW, fallback},
      {"", 1, SW_SHOW, fallback},
      {"12 0 1 -1 -1 -1 -1 0 0 " + std::to_string(cx + 1) + " 600", 0, 1, {0, 0, fallback.right, 600}},
  };
  for (const Case& c : cases) {
    app->WriteProfileString("MainWindow", "Position", c.saved.c_str());
    WINDOWPLACEMENT wp{};
    Frame()->LoadWindowPlacement(&wp);
    EXPECT_EQ(wp.length, 44u) << c.saved;
    EXPECT_EQ(wp.flags, c.flags) << c.saved;
    EXPECT_EQ(wp.showCmd, c.show) << c.saved;
    EXPECT_EQ(wp.ptMaxPosition.x, -1) << c.saved;
    const RECT& r = wp.rcNormalPosition;
    EXPECT_EQ(std::vector<LONG>({r.left, r.top, r.right, r.bottom}),
              std::vector<LONG>({c.rect.left, c.rect.top, c.rect.right, c.rect.bottom}))
        << c.saved;
  }
}

TEST_F(MainFrameTest, PaneTextsOfTheViewLayout) {
  struct {
    long zoom;
    const char* text;
  } zooms[] = {{2500, "2%"}, {999, "0%"}, {0, ""}, {100000, "100%"}};
  for (const auto& z : zooms) EXPECT_EQ(CNyxMainFrame::FormatZoomText(z.zoom), z.text) << z.zoom;
  struct {
    UINT page;
    int count;
    const char* text;
  } pages[] = {{2, 2, "pg 2/2"}, {1, 0, "pg 1"}, {0, 5, ""}};
  for (const auto& p : pages) EXPECT_EQ(CNyxMainFrame::FormatPageText(p.page, p.count), p.text) << p.page;
  EXPECT_EQ(CNyxMainFrame::FormatSizeText(1234), "1234 bytes");
}

TEST_F(MainFrameTest, ModeToolbarsAndStatusLayoutFollowTheDocumentKind) {
  CNyxMainFrame* f = Frame();
  f->ApplyModeToolbars(1);
  EXPECT_EQ(f->GetStatusLayout(), CNyxMainFrame::kStatusView);
  EXPECT_EQ(f->GetStatusBar()->GetCount(), 10);
  EXPECT_TRUE(Shown(CNyxToolbars::kViewMain));
  EXPECT_FALSE(Shown(CNyxToolbars::kViewAux) || Shown(CNyxToolbars::kCompareMain) ||
               Shown(CNyxToolbars::kMarkupEntities));

  f->ApplyModeToolbars(2);
  EXPECT_EQ(f->GetStatusLayout(), CNyxMainFrame::kStatusCompare);
  EXPECT_EQ(f->GetStatusBar()->GetCount(), 8);
  EXPECT_TRUE(Shown(CNyxToolbars::kCompareMain));
  EXPECT_FALSE(Shown(CNyxToolbars::kViewMain));

  f->ApplyModeToolbars(3);
  EXPECT_EQ(f->GetStatusLayout(), CNyxMainFrame::kStatusView);
  EXPECT_TRUE(Shown(CNyxToolbars::kViewMain) && Shown(CNyxToolbars::kMarkupProps) &&
              Shown(CNyxToolbars::kMarkupEntities));
  EXPECT_FALSE(Shown(CNyxToolbars::kMarkupMain)) << "shown by the user only";

  // A child that ended with no other to take its place: the main view
  // toolbar alone.
  f->ApplyModeToolbars(9);
  EXPECT_TRUE(Shown(CNyxToolbars::kViewMain));
  EXPECT_FALSE(Shown(CNyxToolbars::kMarkupEntities) || Shown(CNyxToolbars::kCompareMain));

  // A bar switched off in the profile stays hidden.
  app->WriteProfileInt("Toolbars", "VM_MAIN", 0);
  f->ApplyModeToolbars(1);
  EXPECT_FALSE(Shown(CNyxToolbars::kViewMain));
  app->WriteProfileInt("Toolbars", "VM_MAIN", 1);
  f->ApplyModeToolbars(1);

  // Print preview switches the mode toolbars off and back.
  EXPECT_EQ(f->ShowModeToolbars(0), 1);
  EXPECT_FALSE(Shown(CNyxToolbars::kViewMain));
  EXPECT_EQ(f->ShowModeToolbars(1), 0);
  EXPECT_TRUE(Shown(CNyxToolbars::kViewMain));
}

TEST_F(MainFrameTest, ResettingAllToolbarsAsksFirst) {
  Frame()->ApplyModeToolbars(1);
  auto* bar = DYNAMIC_DOWNCAST(CBCGPToolBar, Frame()->GetToolbars()->GetToolbarWnd(CNyxToolbars::kViewMain));
  ASSERT_NE(bar, nullptr);
  int buttons = bar->GetCount();
  ASSERT_GT(buttons, 2);
  bar->RemoveButton(0);
  bar->RemoveButton(0);
  int answer = IDCANCEL;
  std::string asked;
  NyxTest_SetMessageBoxResponder([&](HWND, const char* text, const char*, UINT) {
    asked = text;
    return answer;
  });
  Frame()->SendMessage(WM_COMMAND, 41276);
  EXPECT_EQ(asked, "Reset All Toolbars");
  EXPECT_EQ(bar->GetCount(), buttons - 2);
  answer = IDOK;
  Frame()->SendMessage(WM_COMMAND, 41276);
  EXPECT_EQ(bar->GetCount(), buttons);
  EXPECT_TRUE(Shown(CNyxToolbars::kViewMain));
}

// A right click on a toolbar shows the toolbar context menu at the point,
// owned by the frame, and its chosen command runs.
TEST_F(MainFrameTest, ARightClickOnAToolbarShowsTheToolbarMenu) {
  std::vector<UINT> ids;
  POINT at{};
  HWND owner = nullptr;
  NyxTest_SetMenuResponder([&](HMENU menu, UINT, int x, int y, HWND window) -> UINT {
    for (int i = 0; i < GetMenuItemCount(menu); ++i)
      if (UINT id = GetMenuItemID(menu, i); id && id != UINT(-1)) ids.push_back(id);
    at = {x, y};
    owner = window;
    return 0;
  });
  CWnd* bar = Frame()->GetToolbars()->GetToolbarWnd(CNyxToolbars::kViewMain);
  ASSERT_NE(bar, nullptr);
  Frame()->SendMessage(BCGM_TOOLBAR_RBUTTONDOWN, (WPARAM)bar->GetSafeHwnd(), MAKELPARAM(120, 45));
  NyxTest_SetMenuResponder({});
  EXPECT_NE(std::find(ids.begin(), ids.end(), 41276u), ids.end()) << "the reset of all toolbars";
  EXPECT_EQ(at.x, 120);
  EXPECT_EQ(at.y, 45);
  EXPECT_EQ(owner, Frame()->GetSafeHwnd());
}

// A drop-down button dropped on a toolbar while customising takes the
// default command of its drop-down when it has none; other buttons and
// buttons with a default keep theirs.
TEST_F(MainFrameTest, ADroppedDropDownButtonGetsItsDefaultCommand) {
  int n = 0;
  const UINT* commands = GetMenuButtonCommands(&n);
  UINT id = 0;
  for (int i = 0; i < n && !id; ++i)
    if (GetMenuButtonDefault(commands[i])) id = commands[i];
  ASSERT_NE(id, 0u);
  CBCGPToolbarMenuButton bare(id, nullptr, -1), kept(id, nullptr, -1);
  kept.SetDefaultCommand(id + 1);
  CBCGPToolbarButton plain(id, -1);
  for (CBCGPToolbarButton* b : {static_cast<CBCGPToolbarButton*>(&bare), static_cast<CBCGPToolbarButton*>(&kept), &plain})
    EXPECT_EQ(Frame()->SendMessage(BCGM_TOOLBAR_ONDROP, (WPARAM)b, 0), 0);
  EXPECT_EQ(bare.GetDefaultCommand(), GetMenuButtonDefault(id));
  EXPECT_TRUE(bare.m_bDefaultCommand);
  EXPECT_EQ(kept.GetDefaultCommand(), id + 1);
}

TEST_F(MainFrameTest, CustomisingTheToolbarsOpensTheDialogWithTheCatalogue) {
  // A bar of another kind of document goes when the dialog opens.
  Frame()->ApplyModeToolbars(1);
  Frame()->GetToolbars()->ShowCompareToolbars(SW_SHOW, 0);
  ASSERT_TRUE(Shown(CNyxToolbars::kCompareMain));
  Frame()->SendMessage(WM_COMMAND, 41275);
  EXPECT_FALSE(Shown(CNyxToolbars::kCompareMain));
  EXPECT_TRUE(Shown(CNyxToolbars::kViewMain));
  CBCGPToolbarCustomize* sheet = nullptr;
  for (HWND h = ::GetWindow(::GetDesktopWindow(), GW_CHILD); h && !sheet; h = ::GetWindow(h, GW_HWNDNEXT))
    if (::GetWindow(h, GW_OWNER) == Frame()->GetSafeHwnd())
      sheet = dynamic_cast<CBCGPToolbarCustomize*>(CWnd::FromHandlePermanent(h));
  ASSERT_NE(sheet, nullptr) << "the customisation dialog is open";
  EXPECT_TRUE(CBCGPToolBar::IsCustomizeMode());
  CStringList categories;
  sheet->GetCategories(categories);
  const struct {
    const char* name;
    int commands;
  } expected[] = {{"File", 11}, {"Edit", 7}, {"View", 21}, {"Manipulate", 23}, {"Analysis", 9},
                  {"Tools", 10}, {"Options", 1}, {"Compare", 2}, {"Thumbnails", 5}, {"Acrobat Exchange", 19}};
  for (const auto& c : expected) {
    EXPECT_TRUE(categories.Find(c.name)) << c.name;
    EXPECT_EQ(sheet->GetCountInCategory(c.name), c.commands) << c.name;
  }
  // The coordinate-system combo is a combo button of the catalogue.
  bool combo = false;
  if (const CObList* analysis = sheet->GetCategoryButtons("Analysis"))
    for (POSITION p = analysis->GetHeadPosition(); p;) {
      auto* b = static_cast<CBCGPToolbarButton*>(analysis->GetNext(p));
      combo |= b->m_nID == 36506 && DYNAMIC_DOWNCAST(CBCGPToolbarComboBoxButton, b) != nullptr;
    }
  EXPECT_TRUE(combo);
  sheet->DestroyWindow();
  EXPECT_FALSE(CBCGPToolBar::IsCustomizeMode());
}

TEST_F(MainFrameTest, ToolbarTooltipsShowTheTextAfterTheFirstLineFeed) {
  CTranslationUtils::AddTexts("en", {{"ID_VIEW_PAN", "Moves the drawing\nPan"},
                                     {"ID_VIEW_ROTATE_CW", "Turns the drawing clockwise\nRotate Clockwise"},
                                     {"ID_VIEW_ROTATE_CCW", "Turns the drawing\nRotate Counter-clockwise"},
                                     {"ID_FILE_OPEN", "\nOpen"}});
  Frame()->ApplyModeToolbars(1);
  auto* bar = DYNAMIC_DOWNCAST(CBCGPToolBar, Frame()->GetToolbars()->GetToolbarWnd(CNyxToolbars::kViewMain));
  ASSERT_NE(bar, nullptr);
  auto tip = [&](UINT id) {
    CString text;
    EXPECT_TRUE(Frame()->GetToolbarButtonToolTipText(bar->GetButton(bar->CommandToIndex(id)), text));
    return text;
  };
  EXPECT_EQ(tip(32098), "Pan");
  EXPECT_EQ(tip(57601), "\nOpen") << "a line feed first is kept";
  // The rotate drop-down shows the default command it holds.
  auto* rotate = DYNAMIC_DOWNCAST(CBCGPToolbarMenuButton, bar->GetButton(bar->CommandToIndex(36510)));
  ASSERT_NE(rotate, nullptr);
  EXPECT_EQ(tip(36510), "Rotate Clockwise");
  rotate->SetDefaultCommand(32101);
  EXPECT_EQ(tip(36510), "Rotate Counter-clockwise");
  // A plain button without string resource has no text.
  CBCGPToolbarButton unknown(9999, 0);
  CString text = "x";
  EXPECT_TRUE(Frame()->GetToolbarButtonToolTipText(&unknown, text));
  EXPECT_EQ(text, "");
}

TEST_F(MainFrameTest, TheViewHooksFillAndClearTheStatusPanes) {
  ASSERT_NE(dynamic_cast<CNyxAppViewHooks*>(NyxGetViewHooks()), nullptr);
  Run("VIEW \"" + Drawing("plan.json", "", 2) + "\"");
  ASSERT_NE(Control(), nullptr);
  Run("PAGE-NEXT");
  Frame()->ApplyModeToolbars(1);
  NyxGetViewHooks()->RefreshStatusBar(View());
  EXPECT_EQ(Frame()->GetStatusPaneText(2), "plan.json");
  EXPECT_EQ(Frame()->GetStatusPaneText(4), CNyxMainFrame::FormatZoomText(Control()->GetZoom(2)));
  EXPECT_NE(Frame()->GetStatusPaneText(4), "");
  EXPECT_EQ(Frame()->GetStatusPaneText(5), "pg 2/2");
  EXPECT_TRUE(Frame()->GetStatusPaneText(6).Find(" bytes") > 0);

  Frame()->SendMessage(WM_NYX_SETSTATUSTEXT, 0, (LPARAM) "Printing");
  UINT id = 0, style = 0;
  int width = 0;
  Frame()->GetStatusBar()->GetPaneInfo(9, id, style, width);
  EXPECT_EQ(Frame()->GetStatusPaneText(9), "Printing");
  EXPECT_TRUE(style & SBPS_POPOUT);
  Frame()->SendMessage(WM_NYX_SETSTATUSTEXT, 0, (LPARAM) " ");
  Frame()->GetStatusBar()->GetPaneInfo(9, id, style, width);
  EXPECT_FALSE(style & SBPS_POPOUT);

  // Closing the last child empties the document's panes.
  Frame()->SendMessage(WM_COMMAND, ID_FILE_CLOSE);
  EXPECT_EQ(Frame()->MDIGetActive(), nullptr);
  for (int pane : {2, 4, 5}) EXPECT_EQ(Frame()->GetStatusPaneText(pane), "") << pane;
}

// The cursor pane of a drawing in the view's calibration: the origin and
// scales first, then the unit divisors unless the unit switch is set.
TEST_F(MainFrameTest, TheCursorPaneShowsTheCalibratedDrawingPoint) {
  Run("VIEW \"" + Drawing("plan.json") + "\"");
  Frame()->ApplyModeToolbars(1);
  HWND engine = Control()->GetSafeHwnd();
  RECT client{};
  ::GetClientRect(engine, &client);
  POINT at{client.right / 2, client.bottom / 2};
  tagPAN_Point world{(double)at.x, (double)at.y, 0};
  Control()->ClientToWorld(world);
  ::ClientToScreen(engine, &at);
  ::SetCursorPos(at.x, at.y);
  // The drawing point is (30, 60) seen from an origin that far below it.
  const double ox = world.x - 30 + 10, oy = world.y - 60 + 20;
  const struct {
    CViewCalibration calibration;
    const char* shown;
  } cases[] = {
      {{ox, oy, 2, 4, 1, 1, 0}, "[10, 10]"},
      {{ox, oy, 2, 4, 5, 2, 0}, "[2, 5]"},
      {{ox, oy, 2, 4, 5, 2, 1}, "[10, 10]"},
      {{ox, oy, 2, 4, 5, 1, 0}, "[10, 10]"},  // both divisors above 1, or none applies
  };
  for (const auto& c : cases) {
    View()->SetCalibration(c.calibration);
    Frame()->UpdateCursorPane();
    EXPECT_EQ(Frame()->GetStatusPaneText(8), c.shown) << c.calibration.divisorX << " " << c.calibration.unitSwitch;
  }
  // Uncalibrated, the drawing's own coordinates.
  View()->SetCalibration({});
  Frame()->UpdateCursorPane();
  CString plain;
  plain.Format("[%.3lg, %.3lg]", world.x, world.y);
  EXPECT_EQ(Frame()->GetStatusPaneText(8), plain);
}

TEST_F(MainFrameTest, MenuLookupsFindThePopupThatHoldsTheCommand) {
  CMenu top, file, view, zoom;
  top.CreateMenu();
  file.CreatePopupMenu();
  view.CreatePopupMenu();
  zoom.CreatePopupMenu();
  file.AppendMenu(MF_STRING, 57601, "Open");
  zoom.AppendMenu(MF_STRING, 32114, "In");
  zoom.AppendMenu(MF_STRING, 32110, "Fit");
  view.AppendMenu(MF_STRING, 32100, "Rotate");
  view.AppendMenu(MF_POPUP, (UINT_PTR)zoom.Detach(), "Zoom");
  top.AppendMenu(MF_STRING, 32125, "Plain");
  top.AppendMenu(MF_POPUP, (UINT_PTR)file.Detach(), "File");
  top.AppendMenu(MF_POPUP, (UINT_PTR)view.Detach(), "View");
  unsigned pos = 0;
  CMenu* holder = CNyxMainFrame::FindMenuContaining(&top, 32110, &pos);
  ASSERT_NE(holder, nullptr);
  EXPECT_EQ(pos, 1u);
  EXPECT_EQ(CNyxMainFrame::IndexOfCommand(holder->GetSubMenu(1), 32110), 1);
  holder = CNyxMainFrame::FindMenuContaining(&top, 32100, &pos);
  ASSERT_NE(holder, nullptr);
  EXPECT_EQ(holder->GetSafeHmenu(), top.GetSafeHmenu());
  EXPECT_EQ(pos, 2u);
  // Items of the searched menu itself are not matched.
  EXPECT_EQ(CNyxMainFrame::FindMenuContaining(&top, 32125, &pos), nullptr);
  EXPECT_EQ(pos, (unsigned)-1);
  EXPECT_EQ(CNyxMainFrame::IndexOfCommand(nullptr, 1), -1);
  top.DestroyMenu();
}

}  // namespace
}  // namespace nyxtest
