// The main view's pick requests with synthetic mouse input, the status
// relays, the wheel and key forwarding, and following link targets (queued
// commands, checked values, application lines, the way back).
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include <ctlbase/ctltest.h>
#include <win32/systest.h>

#include "DOLVControl.h"
#include "IPanApp.h"
#include <afxresponder.h>

#include "NavigationDlgs.h"
#include "NyxView.h"
#include "NyxViewInput.h"
#include "ViewStateMngr.h"

using namespace ctlbase;
namespace fs = std::filesystem;

extern IPanApp* g_pViewsTestApp;

namespace {

struct Received {
  UINT msg;
  WPARAM w;
  std::string text;
};

// The main window: keeps the relayed and queued messages it gets.
class CMainRecorder : public CFrameWnd {
 public:
  std::vector<Received> got;
  std::vector<std::string> Queued() const {
    std::vector<std::string> out;
    for (const Received& r : got)
      if (r.msg == 1799) out.push_back(r.text);
    return out;
  }
  std::vector<std::string> Status() const {
    std::vector<std::string> out;
    for (const Received& r : got)
      if (r.msg == 1800) out.push_back(r.text);
    return out;
  }
  LRESULT WindowProc(UINT message, WPARAM w, LPARAM l) override {
    if (message == 1799 || message == 1800) {
      got.push_back({message, w, l ? reinterpret_cast<const char*>(l) : ""});
      return 0;
    }
    if (message == 1798 || message == 1807) {
      got.push_back({message, w, ""});
      return LRESULT(l) + 1;
    }
    return CFrameWnd::WindowProc(message, w, l);
  }
  void PostNcDestroy() override {}  // a member of the fixture
};

class CLinkDoc : public CDocument, public INyxViewDocument {
 public:
  CDOLVControl* control = nullptr;
  CString path;
  int type = 1;
  struct Entry {
    int kind;
    BOOL markup;
    CString name;
    std::unique_ptr<CViewState> state;
    CLinkMarkups markups;
  };
  std::vector<Entry> history;
  CMarkupControl* markupControl = nullptr;
  HWND markupWindow = nullptr;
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
  void AddLinkHistory(int kind, BOOL markup, LPCSTR name, CViewState* state, const CLinkMarkups* markups) override {
    history.push_back({kind, markup, name, std::unique_ptr<CViewState>(state), markups ? *markups : CLinkMarkups{}});
  }
  BOOL TakeLinkHistory(int& kind, BOOL& markup, CString& name, std::unique_ptr<CViewState>& state,
                       CLinkMarkups& markups) override {
    if (history.empty()) return FALSE;
    Entry& e = history.back();
    kind = e.kind;
    markup = e.markup;
    name = e.name;
    state = std::move(e.state);
    markups = e.markups;
    history.pop_back();
    return TRUE;
  }
};

class CLinkApp : public IPanApp {
 public:
  std::vector<std::string> open;
  struct Notify {
    int event;
    LPARAM first, second;
  };
  std::vector<Notify> notified;
  int IsPrintRestricted() override { return 0; }
  int GetPrinterOrientation(tagPDA*) override { return 0; }
  void SetPrinterFromDialog(tagPDA*) override {}
  int SetPrinterNumCopies(CPrintDialog*, int) override { return 0; }
  int IsFeatureDisabled(LPCSTR) override { return 0; }
  void GetOpenDocumentPaths(CStringList& paths) override {
    for (const std::string& p : open) paths.AddTail(p.c_str());
  }
  void SetScriptHold(BYTE) override {}
  BOOL SetSystemTray(BOOL, BOOL) override { return FALSE; }
  int TrackPopupMenu(HMENU, int, int, CWnd*) override { return 0; }
  int SetMainMenuHandle(HMENU) override { return 0; }
  HMENU GetMainMenuHandle() override { return nullptr; }
  INyxGuiFactory* GetGuiFactory() override { return nullptr; }
  CNYXMapi* GetMailer() override { return nullptr; }
  BOOL IsCommandEnabled(UINT) override { return TRUE; }
  void CallNotifyProc(HWND, int event, LPCSTR text, LPARAM data) override {
    notified.push_back({event, reinterpret_cast<LPARAM>(text), data});
  }
};

class COpenRecorderApp : public CWinApp {
 public:
  using CWinApp::CWinApp;
  std::vector<std::string> opened;
  CDocument* OpenDocumentFile(LPCSTR name) override {
    opened.push_back(name ? name : "");
    return nullptr;
  }
};

const char* kPages =
    R"({"pages": [{"width": 100, "height": 80}, {"width": 100, "height": 80}, {"width": 100, "height": 80},
                  {"width": 100, "height": 80}]})";

class InputTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder = fs::current_path() / "input_test";
    fs::create_directories(folder);
    profile = (folder / "input.ini").string();
    std::ofstream(profile) << "";
    app.m_pszProfileName = strdup(profile.c_str());
    LoadDOLVControls("nyxtest.ini");
    ASSERT_TRUE(main.Create(nullptr, "main", WS_OVERLAPPEDWINDOW, CRect(0, 0, 400, 300)));
    main.ShowWindow(SW_SHOW);
    app.m_pMainWnd = &main;
    ASSERT_TRUE(control.Create(RECT{0, 0, 300, 200}, &main, 1));
    doc.control = &control;
    view.m_pDocument = &doc;
    ASSERT_TRUE(view.Create(nullptr, "view", WS_CHILD | WS_VISIBLE, CRect(0, 0, 300, 200), &main, 2));
    g_pViewsTestApp = &panApp;
    AnswerBoxes();
  }
  // Boxes are logged in `boxes` and answered with `boxAnswer`.
  void AnswerBoxes() {
    NyxTest_SetMessageBoxResponder([this](HWND, const char* text, const char*, UINT) {
      boxes.push_back(text);
      return boxAnswer;
    });
  }
  void TearDown() override {
    NyxTest_SetMessageBoxResponder(nullptr);
    g_pViewsTestApp = nullptr;
    view.DestroyWindow();
    control.DestroyWindow();
    app.m_pMainWnd = nullptr;
    main.DestroyWindow();
    FreeDOLVControls();
  }
  void Open(const char* json) {
    std::ofstream(folder / "doc.json") << json;
    doc.path = (folder / "doc.json").string().c_str();
    control.SetFile(doc.path);
    view.RefreshFileInfo();
    test::ClearMessageLog(control.GetHwnd());
  }
  void Mouse(UINT msg, int x, int y) { ::PostMessage(view.GetSafeHwnd(), msg, 0, MAKELPARAM(x, y)); }
  void Click(int x, int y) {
    Mouse(WM_LBUTTONDOWN, x, y);
    Mouse(WM_LBUTTONUP, x, y);
  }
  std::string File(const char* name) {
    std::string p = (folder / name).string();
    std::ofstream(p) << kPages;
    return p;
  }

  fs::path folder;
  std::string profile;
  COpenRecorderApp app{"InputApp"};
  CMainRecorder main;
  CDOLVControl control;
  CLinkDoc doc;
  // The view deletes itself when its window is destroyed.
  CNyxView& view = *new CNyxView;
  CLinkApp panApp;
  std::vector<std::string> boxes;
  int boxAnswer = IDNO;
};

TEST_F(InputTest, RectangleAndLinePicks) {
  // Two clicks without dragging: the rectangle between the click points.
  Click(60, 50);
  Click(10, 20);
  RECT r{};
  EXPECT_EQ(view.SendMessage(WM_NYX_PICKRECT, 0, (LPARAM)&r), 1);
  EXPECT_EQ(r.left, 10);
  EXPECT_EQ(r.top, 20);
  EXPECT_EQ(r.right, 60);
  EXPECT_EQ(r.bottom, 50);
  EXPECT_EQ(::GetCapture(), nullptr);

  // A drag, with a move and a release outside the client rectangle ignored.
  Mouse(WM_LBUTTONDOWN, 50, 50);
  Mouse(WM_MOUSEMOVE, 30, 30);
  Mouse(WM_LBUTTONUP, 500, 10);
  Mouse(WM_LBUTTONUP, 20, 10);
  EXPECT_EQ(view.SendMessage(WM_NYX_PICKRECT, 1, (LPARAM)&r), 1);
  EXPECT_EQ((std::vector<LONG>{r.left, r.top, r.right, r.bottom}), (std::vector<LONG>{20, 10, 50, 50}));

  // The capability bit 0x80 is off only while the pick runs.
  DWORD caps = control.GetCaps(0);
  Mouse(WM_RBUTTONUP, 5, 5);
  EXPECT_EQ(view.SendMessage(WM_NYX_PICKRECT, 0, 0), 0);
  EXPECT_EQ(control.GetCaps(0), caps);
}

TEST_F(InputTest, RightClickCancelsAndClearsTheStatusText) {
  Mouse(WM_LBUTTONDOWN, 40, 40);
  Mouse(WM_MOUSEMOVE, 80, 90);
  Mouse(WM_RBUTTONUP, 80, 90);
  RECT r{};
  EXPECT_FALSE(view.TrackRectOrLine(&r, TRUE, FALSE, "first corner", "second corner"));
  EXPECT_EQ(main.Status(), (std::vector<std::string>{"first corner", "second corner", ""}));
  EXPECT_EQ(view.GetTopCursor(), 0u) << "the arrow pushed for the pick is popped";

  main.got.clear();
  Mouse(WM_LBUTTONDOWN, 7, 9);
  Mouse(WM_RBUTTONUP, 7, 9);
  POINT p{1, 1};
  EXPECT_FALSE(view.TrackPoint(&p, "pick a point", TRUE));
  EXPECT_EQ(main.Status(), (std::vector<std::string>{"pick a point", ""}));

  Mouse(WM_LBUTTONDOWN, 30, 40);
  Mouse(WM_LBUTTONUP, 30, 40);
  int out[2] = {};
  EXPECT_EQ(view.SendMessage(WM_NYX_PICKPOINT, 0x8000, (LPARAM)out), 1);
  EXPECT_EQ(out[0], 30);
  EXPECT_EQ(out[1], 40);
}

TEST_F(InputTest, PolylinePicksKeepEveryUserPoint) {
  POINT pts[5] = {};
  EXPECT_EQ(view.SendMessage(WM_NYX_PICKPOLYLINE, 1, (LPARAM)pts), 0) << "capacity 1 answers at once";
  EXPECT_EQ(::GetCapture(), nullptr);

  // Open polyline: clicks, and a drag whose release is a further point.
  Click(10, 10);
  Click(50, 10);
  Mouse(WM_LBUTTONDOWN, 50, 60);
  Mouse(WM_MOUSEMOVE, 70, 60);
  Mouse(WM_LBUTTONUP, 90, 60);
  Mouse(WM_RBUTTONUP, 90, 60);
  EXPECT_EQ(view.SendMessage(WM_NYX_PICKPOLYLINE, 5, (LPARAM)pts), 4);
  EXPECT_EQ(pts[3].x, 90);

  struct Case {
    int capacity, clicks, expected;
  } cases[] = {
      {3, 3, 3},  // full with the user's points: nothing overwritten
      {4, 3, 3},  // one free entry: no room to close
      {5, 3, 5},  // closed into the two free entries
  };
  const POINT user[3] = {{10, 10}, {60, 10}, {60, 60}};
  for (const Case& c : cases) {
    POINT got[5];
    for (POINT& p : got) p = POINT{-1, -1};
    for (int i = 0; i < c.clicks; ++i) Click(user[i].x, user[i].y);
    Mouse(WM_MOUSEMOVE, 20, 70);
    Mouse(WM_RBUTTONUP, 20, 70);
    LRESULT n = view.SendMessage(WM_NYX_PICKPOLYLINE, 0x4000 | c.capacity, (LPARAM)got);
    EXPECT_EQ(n, c.expected) << "capacity " << c.capacity;
    for (int i = 0; i < c.clicks; ++i) EXPECT_EQ(got[i].x * 1000 + got[i].y, user[i].x * 1000 + user[i].y);
    if (n == 5) {
      EXPECT_EQ(got[3].x * 1000 + got[3].y, 20070);
      EXPECT_EQ(got[4].x * 1000 + got[4].y, 10010);
    }
    // Messages left over from a full array go before the next case.
    MSG m;
    while (::PeekMessage(&m, view.GetSafeHwnd(), WM_MOUSEMOVE, 0x20D, PM_REMOVE)) {
    }
  }
}

TEST_F(InputTest, RelaysReachTheMainWindow) {
  EXPECT_EQ(view.SendMessage(1798, 3, 41), 42);
  EXPECT_EQ(view.SendMessage(1807, 4, 9), 10);
  EXPECT_EQ(view.SendMessage(1800, 0, (LPARAM) "hello"), 0);
  ASSERT_EQ(main.got.size(), 3u);
  EXPECT_EQ(main.got[0].msg, 1798u);
  EXPECT_EQ(main.got[1].msg, 1807u);
  EXPECT_EQ(main.got[2].text, "hello");
}

WNDPROC g_engineProc = nullptr;
std::vector<WPARAM> g_vscrolls;
LRESULT CALLBACK RecordScroll(HWND hwnd, UINT msg, WPARAM w, LPARAM l) {
  if (msg == WM_VSCROLL) g_vscrolls.push_back(w);
  return ::CallWindowProc(g_engineProc, hwnd, msg, w, l);
}

TEST_F(InputTest, WheelZoomsDrawingsAndScrollsOtherDocuments) {
  // A one-page drawing zooms; a spreadsheet (as a multi-page file) scrolls.
  Open(R"({"pages": [{"width": 100, "height": 80}]})");
  tagPAN_Rect before{}, after{};
  control.GetViewExtents(before);
  view.SendMessage(WM_MOUSEWHEEL, MAKEWPARAM(0, 120), 0);
  control.GetViewExtents(after);
  EXPECT_NEAR((after.max.x - after.min.x) / (before.max.x - before.min.x), 1.2, 1e-9);
  view.SendMessage(WM_MOUSEWHEEL, MAKEWPARAM(0, WORD(-120)), 0);
  control.GetViewExtents(after);
  EXPECT_NEAR((after.max.x - after.min.x) / (before.max.x - before.min.x), 1.0, 1e-9);

  Open(R"({"kind": "spreadsheet", "pages": [{"width": 100, "height": 300}]})");
  g_vscrolls.clear();
  g_engineProc = (WNDPROC)::SetWindowLongPtr(control.GetHwnd(), GWLP_WNDPROC, (LONG_PTR)&RecordScroll);
  control.GetViewExtents(before);
  view.SendMessage(WM_MOUSEWHEEL, MAKEWPARAM(0, 120), 0);
  view.SendMessage(WM_MOUSEWHEEL, MAKEWPARAM(0, WORD(-240)), 0);
  view.SendMessage(WM_MOUSEWHEEL, MAKEWPARAM(0, 0), 0);
  ::SetWindowLongPtr(control.GetHwnd(), GWLP_WNDPROC, (LONG_PTR)g_engineProc);
  EXPECT_EQ(g_vscrolls, (std::vector<WPARAM>{SB_LINEUP, SB_LINEDOWN}));
}

TEST_F(InputTest, KeysAreForwardedToTheNotificationProcedure) {
  view.SendMessage(WM_KEYDOWN, 'A', MAKELPARAM(2, 0x1E));
  view.SendMessage(WM_CHAR, 'a', MAKELPARAM(1, 0x1E));
  ASSERT_EQ(panApp.notified.size(), 2u);
  EXPECT_EQ(panApp.notified[0].event, 256);
  EXPECT_EQ(panApp.notified[0].first, 'A');
  EXPECT_EQ(panApp.notified[0].second, (0x1E << 16) | 2);
  EXPECT_EQ(panApp.notified[1].event, 258);
}

TEST_F(InputTest, DeferredLinksQueueCheckedCommandsAsDocumentContent) {
  Open(kPages);
  std::string first = File("first.json"), second = File("second.json"), other = File("other.json");
  panApp.open = {first, second};

  EXPECT_EQ(view.FollowHyperlink(("DOC=" + second + "\nPAGE=3").c_str(), TRUE), 0);
  EXPECT_EQ(main.Queued(), (std::vector<std::string>{"CHILD SELECT  2", "PAGE \"3\""}));
  for (const Received& r : main.got) EXPECT_TRUE(r.w & kNyxQueueFromDocument);

  main.got.clear();
  EXPECT_EQ(view.FollowHyperlink(("doc = \"" + other + "\"\nzoom=150\nFIT").c_str(), TRUE), 0);
  EXPECT_EQ(main.Queued(), (std::vector<std::string>{"CHILD NEW", "VIEW \"" + other + "\"", "ZOOM \"150\"",
                                                     "ZOOM-FIT"}));

  // Values that would end the quoted word queue nothing.
  struct Case {
    std::string text;
    int result;
  } cases[] = {
      {"PAGE=3\";QUIT", 0},         {"POS=1,2\";QUIT", 0},      {"RANGE=0,0,1", 0},
      {"ZOOM=0", 0},                {"VIEWNAME=a\";QUIT", 0},   {"PAGETITLE=x\"", 0},
      {"FLIP=Z\";QUIT", 1},         {"VIEW=2;QUIT", 0},
  };
  for (const Case& c : cases) {
    main.got.clear();
    EXPECT_EQ(view.FollowHyperlink(c.text.c_str(), TRUE), c.result) << c.text;
    EXPECT_TRUE(main.Queued().empty()) << c.text;
  }

  // A document name holding a double quote is refused with the warning.
  main.got.clear();
  EXPECT_EQ(view.FollowHyperlink("DOC=a\" ; QUIT \".json\nPAGE=2", TRUE), 0);
  EXPECT_TRUE(main.Queued().empty());
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_NE(boxes[0].find("is not found"), std::string::npos);
}

TEST_F(InputTest, ImmediateLinksActOnTheView) {
  Open(kPages);
  EXPECT_EQ(view.FollowHyperlink("PAGE=0", FALSE), 0);
  EXPECT_EQ(view.FollowHyperlink("PAGE=9", FALSE), 0);
  EXPECT_EQ(view.FollowHyperlink("PAGE=3", FALSE), 1);
  EXPECT_EQ(control.GetPage(), 3u);
  EXPECT_EQ(control.GetMode(0) & 0x8, 0u) << "the mode word is restored";

  tagPAN_Rect before{}, after{};
  control.GetViewExtents(before);
  EXPECT_EQ(view.FollowHyperlink("POS=0,5", FALSE), 1);
  control.GetViewExtents(after);
  EXPECT_NEAR(after.min.x, before.min.x, 1e-9);
  EXPECT_NEAR(after.min.y, 5, 1e-9);

  EXPECT_EQ(view.FollowHyperlink("FLIP=SIDEWAYS", FALSE), 1) << "an unknown flip counts as handled";
  EXPECT_EQ(view.FollowHyperlink("NOTE=hello", FALSE), 0);
  EXPECT_TRUE(boxes.empty()) << "a note in the immediate form shows nothing";
  EXPECT_TRUE(main.Queued().empty());

  // Deferred, the note dialog shows it: a plain text as its notes, the
  // fields of a note each in its place.
  struct {
    const char* link;
    const char* caption;
    const char* notes;
  } notes[] = {{"NOTE=hello there", nullptr, "hello there"},
               {"NOTE=Subject\x02Survey\x01Notes\x02one", "Survey", "one"}};
  for (const auto& n : notes) {
    CString caption, text;
    int shown = 0;
    AfxSetModalResponder([&](CWnd* w) {
      if (!dynamic_cast<CNoteDlg*>(w)) return (INT_PTR)IDCANCEL;
      ++shown;
      w->GetWindowText(caption);
      w->GetDlgItemText(6013, text);
      return (INT_PTR)IDOK;
    });
    EXPECT_EQ(view.FollowHyperlink(n.link, TRUE), 0);
    AfxSetModalResponder(nullptr);
    EXPECT_EQ(shown, 1) << n.link;
    EXPECT_EQ(std::string(text), n.notes) << n.link;
    if (n.caption) EXPECT_EQ(std::string(caption), n.caption);
  }
  EXPECT_TRUE(boxes.empty());
}

TEST_F(InputTest, ApplicationLinesNeedTheProfileAndAConfirmation) {
  std::string marker = (folder / "ran;rm x").string();
  fs::remove(marker);
  std::string line = "APPLICATION=touch \"" + marker + "\"";

  view.FollowHyperlink(line.c_str(), TRUE);
  EXPECT_TRUE(boxes.empty()) << "off by default: nothing asked, nothing run";

  app.WriteProfileInt("Options", "ALLOWLINKAPPLICATIONS", 1);
  boxAnswer = IDNO;
  view.FollowHyperlink(line.c_str(), TRUE);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_NE(boxes[0].find("touch"), std::string::npos) << "the box shows the command";

  // Nobody answers (a headless run): the box's default button is taken,
  // and that is No.
  NyxTest_ClearMessageBoxLog();
  NyxTest_SetMessageBoxResponder(nullptr);
  view.FollowHyperlink(line.c_str(), TRUE);
  auto shown = NyxTest_MessageBoxLog();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].answer, IDNO);
  EXPECT_EQ(shown[0].type & MB_DEFMASK, UINT(MB_DEFBUTTON2)) << "No is the default button";
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  EXPECT_FALSE(fs::exists(marker)) << "unanswered, the link's program does not run";
  AnswerBoxes();

  boxAnswer = IDYES;
  view.FollowHyperlink(line.c_str(), TRUE);
  for (int i = 0; i < 200 && !fs::exists(marker); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  EXPECT_TRUE(fs::exists(marker)) << "the program got the name as one word, no shell split it";
}

TEST_F(InputTest, GoBackReopensAClosedDocument) {
  Open(kPages);
  CTestCmdUI ui;
  ui.m_nID = ID_HYPERLINK_GO_BACK_VIEW;
  view.OnUpdateHyperlinkGoBack(&ui);
  EXPECT_FALSE(ui.m_bEnabled);

  doc.AddLinkHistory(0, FALSE, (folder / "closed.json").string().c_str(), nullptr, nullptr);
  doc.AddLinkHistory(0, FALSE, doc.path, nullptr, nullptr);
  view.OnUpdateHyperlinkGoBack(&ui);
  EXPECT_TRUE(ui.m_bEnabled);

  view.OnHyperlinkGoBack();
  EXPECT_TRUE(app.opened.empty()) << "the entry names this document";
  test::ClearMessageLog(control.GetHwnd());
  view.OnHyperlinkGoBack();
  ASSERT_EQ(app.opened.size(), 1u);
  EXPECT_EQ(app.opened[0], (folder / "closed.json").string());
  EXPECT_EQ(test::CountMessages(control.GetHwnd(), 1038), 1);
  EXPECT_FALSE(doc.HasLinkHistory());
}

}  // namespace
