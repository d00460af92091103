// Window classes, creation, destruction, the window tree and window data.
#include <cstring>
#include <string>

#include "win32_test_util.h"

using namespace w32test;

namespace {

class WindowTest : public Win32Test {};

LRESULT CALLBACK PlainProc(HWND h, UINT m, WPARAM w, LPARAM l) { return DefWindowProc(h, m, w, l); }

TEST_F(WindowTest, ClassRegistrationAndData) {
  WNDCLASSEX wc{};
  wc.cbSize = sizeof wc;
  wc.style = CS_DBLCLKS;
  wc.lpfnWndProc = PlainProc;
  wc.cbClsExtra = 12;
  wc.cbWndExtra = 8;
  wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
  wc.lpszClassName = "NyxClassTest";
  ATOM atom = RegisterClassEx(&wc);
  ASSERT_NE(atom, 0);
  wc.lpszClassName = "nyxclasstest";
  EXPECT_EQ(RegisterClassEx(&wc), 0) << "class names compare without case";

  WNDCLASS info{};
  ASSERT_TRUE(GetClassInfo(nullptr, "NYXCLASSTEST", &info));
  EXPECT_EQ(info.lpfnWndProc, &PlainProc);
  EXPECT_EQ(info.style, static_cast<UINT>(CS_DBLCLKS));
  EXPECT_STREQ(info.lpszClassName, "NyxClassTest");

  HWND h = CreateWindowEx(0, MAKEINTATOM(atom), "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  ASSERT_TRUE(h);
  char name[64];
  EXPECT_EQ(GetClassName(h, name, sizeof name), 12);
  EXPECT_STREQ(name, "NyxClassTest");
  EXPECT_EQ(GetClassLongPtr(h, GCW_ATOM), atom);
  EXPECT_EQ(GetClassLongPtr(h, GCLP_HBRBACKGROUND), static_cast<ULONG_PTR>(COLOR_WINDOW + 1));
  // Class extra bytes start zeroed and are bounded by cbClsExtra.
  EXPECT_EQ(GetClassLong(h, 8), 0u);
  SetClassLong(h, 8, 0x1234);
  EXPECT_EQ(GetClassLong(h, 8), 0x1234u);
  EXPECT_EQ(SetClassLongPtr(h, 8, 1), 0u) << "an 8-byte value at 8 overruns 12 extra bytes";
  EXPECT_EQ(GetClassLong(h, 8), 0x1234u);

  EXPECT_FALSE(UnregisterClass("NyxClassTest", nullptr)) << "a window of the class still exists";
  DestroyWindow(h);
  EXPECT_TRUE(UnregisterClass("NyxClassTest", nullptr));
  EXPECT_FALSE(GetClassInfo(nullptr, "NyxClassTest", &info));
  EXPECT_FALSE(CreateWindowEx(0, "NyxClassTest", "", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr));
}

TEST_F(WindowTest, CreationSendsMessagesInOrderWithCreateStruct) {
  CREATESTRUCT seen{};
  bool visibleDuringCreate = true;
  Handler h = [&](HWND w, UINT m, WPARAM, LPARAM l) -> std::optional<LRESULT> {
    if (m == WM_CREATE) {
      seen = *reinterpret_cast<CREATESTRUCT*>(l);
      visibleDuringCreate = IsWindowVisible(w);
    }
    return std::nullopt;
  };
  HWND parent = Make(WS_POPUP | WS_VISIBLE, {10, 20, 310, 220});
  ClearLog();
  HWND child = CreateWindowEx(WS_EX_CLIENTEDGE, kClass, "Label", WS_CHILD | WS_VISIBLE, 5, 6, 50, 40, parent,
                              reinterpret_cast<HMENU>(33), nullptr, &h);
  ASSERT_TRUE(child);
  EXPECT_EQ(Only({WM_NCCREATE, WM_NCCALCSIZE, WM_CREATE, WM_SIZE, WM_MOVE, WM_PARENTNOTIFY, WM_SHOWWINDOW}),
            (Seq{{child, WM_NCCREATE},
                 {child, WM_NCCALCSIZE},
                 {child, WM_CREATE},
                 {child, WM_SIZE},
                 {child, WM_MOVE},
                 {parent, WM_PARENTNOTIFY},
                 {child, WM_SHOWWINDOW}}));
  EXPECT_EQ(seen.x, 5);
  EXPECT_EQ(seen.y, 6);
  EXPECT_EQ(seen.cx, 50);
  EXPECT_EQ(seen.cy, 40);
  EXPECT_EQ(seen.hwndParent, parent);
  EXPECT_EQ(seen.hMenu, reinterpret_cast<HMENU>(33));
  EXPECT_EQ(seen.style, static_cast<LONG>(WS_CHILD | WS_VISIBLE));
  EXPECT_EQ(seen.dwExStyle, static_cast<DWORD>(WS_EX_CLIENTEDGE));
  EXPECT_STREQ(seen.lpszName, "Label");
  EXPECT_STREQ(seen.lpszClass, kClass);
  EXPECT_FALSE(visibleDuringCreate) << "WS_VISIBLE is applied after WM_CREATE";
  EXPECT_TRUE(IsWindowVisible(child));
  for (const Entry& e : LogEntries()) {
    if (e.h == child && e.m == WM_SIZE) {
      EXPECT_EQ(e.l, MAKELPARAM(46, 36)) << "client size inside the edge";
    }
    if (e.h == child && e.m == WM_MOVE) {
      EXPECT_EQ(e.l, MAKELPARAM(7, 8)) << "client origin in the parent";
    }
    if (e.h == parent && e.m == WM_PARENTNOTIFY) {
      EXPECT_EQ(e.w, MAKEWPARAM(WM_CREATE, 33));
      EXPECT_EQ(reinterpret_cast<HWND>(e.l), child);
    }
  }
  char text[16];
  GetWindowText(child, text, sizeof text);
  EXPECT_STREQ(text, "Label");
}

TEST_F(WindowTest, CreationFailures) {
  struct Case {
    const char* name;
    UINT failAt;
    LRESULT answer;
    Seq expected;  // messages of the failed window among WM_DESTROY, WM_NCDESTROY
  };
  const Case cases[] = {
      {"WM_NCCREATE false", WM_NCCREATE, FALSE, {{nullptr, WM_NCDESTROY}}},
      {"WM_CREATE -1", WM_CREATE, -1, {{nullptr, WM_DESTROY}, {nullptr, WM_NCDESTROY}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ClearLog();
    HWND created = nullptr;
    Handler h = [&](HWND w, UINT m, WPARAM, LPARAM) -> std::optional<LRESULT> {
      created = w;
      if (m == c.failAt) return c.answer;
      return std::nullopt;
    };
    EXPECT_FALSE(Make(WS_POPUP, {0, 0, 10, 10}, nullptr, 0, h));
    ASSERT_TRUE(created);
    EXPECT_FALSE(IsWindow(created));
    Seq expected = c.expected;
    for (auto& e : expected) e.first = created;
    EXPECT_EQ(Only({WM_DESTROY, WM_NCDESTROY}), expected);
  }
  EXPECT_FALSE(Make(WS_CHILD)) << "a child window needs a parent";
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_TLW_WITH_WSCHILD));
  EXPECT_FALSE(Make(WS_CHILD, {0, 0, 1, 1}, reinterpret_cast<HWND>(0x7777)));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_WINDOW_HANDLE));
  EXPECT_FALSE(CreateWindowEx(0, "NoSuchClass", "", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_CANNOT_FIND_WND_CLASS));
}

TEST_F(WindowTest, DestroyOrderOwnedFirstThenDestroyDownNcDestroyUp) {
  HWND p = Make(WS_POPUP | WS_VISIBLE, {0, 0, 200, 200});
  HWND a = Make(WS_CHILD | WS_VISIBLE, {0, 0, 50, 50}, p, 1);
  HWND a1 = Make(WS_CHILD | WS_VISIBLE, {0, 0, 10, 10}, a, 11);
  HWND b = Make(WS_CHILD, {60, 0, 110, 50}, p, 2);
  HWND owned = Make(WS_POPUP, {0, 0, 10, 10}, p);
  ASSERT_EQ(GetWindow(owned, GW_OWNER), p);
  HWND childDuringDestroy = nullptr;
  SetHandler(p, [&](HWND w, UINT m, WPARAM, LPARAM) -> std::optional<LRESULT> {
    if (m == WM_DESTROY) childDuringDestroy = GetDlgItem(w, 2);
    return std::nullopt;
  });
  ClearLog();
  ASSERT_TRUE(DestroyWindow(p));
  EXPECT_EQ(Only({WM_DESTROY, WM_NCDESTROY}), (Seq{{owned, WM_DESTROY},
                                                   {owned, WM_NCDESTROY},
                                                   {p, WM_DESTROY},
                                                   {a, WM_DESTROY},
                                                   {a1, WM_DESTROY},
                                                   {b, WM_DESTROY},
                                                   {a1, WM_NCDESTROY},
                                                   {a, WM_NCDESTROY},
                                                   {b, WM_NCDESTROY},
                                                   {p, WM_NCDESTROY}}));
  EXPECT_EQ(childDuringDestroy, b) << "children still exist while the parent handles WM_DESTROY";
  for (HWND h : {p, a, a1, b, owned}) EXPECT_FALSE(IsWindow(h));
  EXPECT_FALSE(DestroyWindow(p));
}

TEST_F(WindowTest, DestroyingAChildNotifiesTheParentAndUnlinksIt) {
  HWND p = Make(WS_POPUP, {0, 0, 100, 100});
  HWND quiet = Make(WS_CHILD, {0, 0, 5, 5}, p, 4, {}, WS_EX_NOPARENTNOTIFY);
  HWND c = Make(WS_CHILD, {0, 0, 5, 5}, p, 3);
  ClearLog();
  DestroyWindow(c);
  DestroyWindow(quiet);
  EXPECT_EQ(Only({WM_PARENTNOTIFY}), (Seq{{p, WM_PARENTNOTIFY}}));
  EXPECT_EQ(LogEntries().front().w, MAKEWPARAM(WM_DESTROY, 3));
  EXPECT_EQ(GetWindow(p, GW_CHILD), nullptr);
}

TEST_F(WindowTest, DestructionFromInsideHandlersIsSafe) {
  // A child destroys itself while handling a message, a grandchild destroys
  // the whole tree from its WM_DESTROY, the parent destroys a sibling from its
  // WM_DESTROY: every window still gets exactly one of each message.
  HWND p = Make(WS_POPUP | WS_VISIBLE, {0, 0, 200, 200});
  HWND self = Make(WS_CHILD | WS_VISIBLE, {0, 0, 50, 50}, p, 1, [](HWND w, UINT m, WPARAM, LPARAM) {
    if (m == WM_LBUTTONDOWN) {
      DestroyWindow(w);
      return std::optional<LRESULT>(5);
    }
    return std::optional<LRESULT>();
  });
  EXPECT_EQ(SendMessage(self, WM_LBUTTONDOWN, 0, 0), 5);
  EXPECT_FALSE(IsWindow(self));

  HWND a = Make(WS_CHILD | WS_VISIBLE, {0, 0, 50, 50}, p, 2);
  HWND b = Make(WS_CHILD | WS_VISIBLE, {0, 60, 50, 110}, p, 3);
  HWND a1 = Make(WS_CHILD | WS_VISIBLE, {0, 0, 10, 10}, a, 4, [p](HWND, UINT m, WPARAM, LPARAM) {
    if (m == WM_DESTROY) {
      EXPECT_TRUE(DestroyWindow(p));
    }
    return std::optional<LRESULT>();
  });
  SetHandler(p, [b](HWND, UINT m, WPARAM, LPARAM) {
    if (m == WM_DESTROY) DestroyWindow(b);
    return std::optional<LRESULT>();
  });
  ClearLog();
  DestroyWindow(a);  // a1's handler then destroys p, whose handler destroys b
  DestroyWindow(p);
  for (HWND h : {p, a, a1, b}) {
    int destroys = 0, ncdestroys = 0;
    for (const Entry& e : LogEntries()) {
      if (e.h != h) continue;
      destroys += e.m == WM_DESTROY;
      ncdestroys += e.m == WM_NCDESTROY;
    }
    EXPECT_EQ(destroys, 1);
    EXPECT_EQ(ncdestroys, 1);
    EXPECT_FALSE(IsWindow(h));
  }
}

TEST_F(WindowTest, CloseDestroysUnlessTheHandlerRefuses) {
  bool refuse = true;
  HWND h = Make(WS_POPUP, {0, 0, 10, 10}, nullptr, 0, [&](HWND, UINT m, WPARAM, LPARAM) {
    return m == WM_CLOSE && refuse ? std::optional<LRESULT>(0) : std::nullopt;
  });
  SendMessage(h, WM_CLOSE, 0, 0);
  EXPECT_TRUE(IsWindow(h));
  refuse = false;
  PostMessage(h, WM_CLOSE, 0, 0);
  PumpAll();
  EXPECT_FALSE(IsWindow(h));
}

TEST_F(WindowTest, QueuedMessagesOfADestroyedWindowAreDropped) {
  HWND h = Make(WS_POPUP);
  HWND other = Make(WS_POPUP);
  PostMessage(h, WM_USER, 1, 0);
  PostMessage(other, WM_USER, 2, 0);
  DestroyWindow(h);
  MSG m;
  ASSERT_TRUE(PeekMessage(&m, nullptr, WM_USER, WM_USER, PM_REMOVE));
  EXPECT_EQ(m.hwnd, other);
  EXPECT_FALSE(PeekMessage(&m, nullptr, WM_USER, WM_USER, PM_REMOVE));
}

LRESULT CALLBACK Subclass(HWND h, UINT m, WPARAM w, LPARAM l) {
  auto old = reinterpret_cast<WNDPROC>(GetProp(h, "old"));
  if (m == WM_USER) return 100 + CallWindowProc(old, h, m, w, l);
  if (m == WM_USER + 1) return 1;  // swallowed
  return CallWindowProc(old, h, m, w, l);
}

TEST_F(WindowTest, SubclassingThroughTheWindowProcedure) {
  HWND h = Make(WS_POPUP, {0, 0, 10, 10}, nullptr, 0, [](HWND, UINT m, WPARAM w, LPARAM) {
    return m == WM_USER ? std::optional<LRESULT>(static_cast<LRESULT>(w)) : std::nullopt;
  });
  auto old = reinterpret_cast<WNDPROC>(SetWindowLongPtr(h, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(Subclass)));
  EXPECT_EQ(old, &TestProc);
  SetProp(h, "old", reinterpret_cast<HANDLE>(old));
  EXPECT_EQ(GetWindowLongPtr(h, GWLP_WNDPROC), reinterpret_cast<LONG_PTR>(Subclass));
  ClearLog();
  EXPECT_EQ(SendMessage(h, WM_USER, 5, 0), 105) << "the subclass wraps the original answer";
  EXPECT_EQ(SendMessage(h, WM_USER + 1, 0, 0), 1);
  EXPECT_EQ(Only({WM_USER, WM_USER + 1}), (Seq{{h, WM_USER}})) << "the original never saw the swallowed one";
  SetWindowLongPtr(h, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(old));
  EXPECT_EQ(SendMessage(h, WM_USER, 5, 0), 5);
}

TEST_F(WindowTest, WindowLongsAndExtraBytes) {
  HWND h = Make(WS_POPUP, {0, 0, 10, 10}, nullptr, 0, [](HWND, UINT m, WPARAM, LPARAM l) {
    if (m == WM_STYLECHANGING) reinterpret_cast<STYLESTRUCT*>(l)->styleNew |= WS_VSCROLL;
    return std::optional<LRESULT>();
  });
  struct Case {
    int index;
    LONG_PTR value;
    bool ok;
  };
  // The test class has 16 extra bytes.
  const Case cases[] = {{0, 0x1122334455667788, true}, {8, -5, true},          {9, 1, false},
                        {16, 1, false},                {GWLP_USERDATA, 42, true}, {GWLP_ID, 9, true},
                        {-2, 1, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.index);
    SetWindowLongPtr(h, c.index, c.value);
    EXPECT_EQ(GetWindowLongPtr(h, c.index), c.ok ? c.value : 0);
  }
  EXPECT_EQ(GetWindowLong(h, 12), -1) << "high half of -5";
  EXPECT_EQ(GetWindowLong(h, 13), 0) << "a 4-byte value at 13 overruns";
  ClearLog();
  EXPECT_EQ(static_cast<DWORD>(SetWindowLong(h, GWL_STYLE, WS_POPUP | WS_BORDER)), static_cast<DWORD>(WS_POPUP));
  EXPECT_EQ(Only({WM_STYLECHANGING, WM_STYLECHANGED}), (Seq{{h, WM_STYLECHANGING}, {h, WM_STYLECHANGED}}));
  EXPECT_EQ(static_cast<DWORD>(GetWindowLong(h, GWL_STYLE)), static_cast<DWORD>(WS_POPUP | WS_BORDER | WS_VSCROLL))
      << "WM_STYLECHANGING may adjust the new style";
}

TEST_F(WindowTest, TreeNavigation) {
  HWND top1 = Make(WS_OVERLAPPEDWINDOW);
  HWND top2 = Make(WS_POPUP, {0, 0, 10, 10}, top1);  // owned popup
  HWND c1 = Make(WS_CHILD, {0, 0, 10, 10}, top1, 1);
  HWND c2 = Make(WS_CHILD, {0, 0, 10, 10}, top1, 2);
  HWND c3 = Make(WS_CHILD, {0, 0, 10, 10}, top1, 3);
  HWND g = Make(WS_CHILD, {0, 0, 5, 5}, c2, 21);
  HWND msgOnly = Make(0, {0, 0, 1, 1}, HWND_MESSAGE);

  struct Case {
    HWND from;
    UINT cmd;
    HWND expected;
  };
  // Children keep creation order; a new top-level window goes on top.
  const Case cases[] = {{top1, GW_CHILD, c1}, {c1, GW_HWNDNEXT, c2},  {c3, GW_HWNDNEXT, nullptr},
                        {c3, GW_HWNDPREV, c2}, {c2, GW_HWNDFIRST, c1}, {c1, GW_HWNDLAST, c3},
                        {top2, GW_OWNER, top1}, {c1, GW_OWNER, nullptr}, {top2, GW_HWNDNEXT, top1}};
  for (const Case& c : cases) EXPECT_EQ(GetWindow(c.from, c.cmd), c.expected) << c.cmd;

  EXPECT_EQ(GetParent(g), c2);
  EXPECT_EQ(GetParent(top2), top1) << "a popup's parent is its owner";
  EXPECT_EQ(GetParent(top1), nullptr);
  EXPECT_EQ(GetAncestor(g, GA_PARENT), c2);
  EXPECT_EQ(GetAncestor(g, GA_ROOT), top1);
  EXPECT_EQ(GetAncestor(top2, GA_ROOTOWNER), top1);
  EXPECT_EQ(GetAncestor(top1, GA_PARENT), GetDesktopWindow());
  EXPECT_TRUE(IsChild(top1, g));
  EXPECT_FALSE(IsChild(top1, top2)) << "owned is not child";
  EXPECT_FALSE(IsChild(c1, g));
  EXPECT_EQ(GetDlgItem(top1, 3), c3);
  EXPECT_EQ(GetDlgItem(top1, 21), nullptr) << "only direct children";
  EXPECT_EQ(GetDlgCtrlID(g), 21);

  EXPECT_EQ(SetParent(g, c3), c2);
  EXPECT_EQ(GetParent(g), c3);
  EXPECT_EQ(SetParent(c3, g), nullptr) << "a window cannot move under its own descendant";
  EXPECT_NE(GetAncestor(msgOnly, GA_PARENT), GetDesktopWindow());
  DestroyWindow(msgOnly);
}

TEST_F(WindowTest, ZOrderFollowsSetWindowPos) {
  HWND p = Make(WS_POPUP);
  HWND a = Make(WS_CHILD, {0, 0, 1, 1}, p, 1);
  HWND b = Make(WS_CHILD, {0, 0, 1, 1}, p, 2);
  HWND c = Make(WS_CHILD, {0, 0, 1, 1}, p, 3);
  auto order = [&] {
    std::string s;
    for (HWND h = GetWindow(p, GW_CHILD); h; h = GetWindow(h, GW_HWNDNEXT)) s += char('0' + GetDlgCtrlID(h));
    return s;
  };
  const UINT keep = SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE;
  SetWindowPos(a, HWND_BOTTOM, 0, 0, 0, 0, keep);
  EXPECT_EQ(order(), "231");
  SetWindowPos(c, HWND_TOP, 0, 0, 0, 0, keep);
  EXPECT_EQ(order(), "321");
  SetWindowPos(c, a, 0, 0, 0, 0, keep);
  EXPECT_EQ(order(), "213");
  SetWindowPos(b, HWND_BOTTOM, 0, 0, 0, 0, keep | SWP_NOZORDER);
  EXPECT_EQ(order(), "213");

  HWND topmost = Make(WS_POPUP, {0, 0, 1, 1}, nullptr, 0, {}, WS_EX_TOPMOST);
  HWND later = Make(WS_POPUP);
  EXPECT_EQ(GetTopWindow(nullptr), topmost) << "new windows stay below topmost ones";
  EXPECT_EQ(GetWindow(topmost, GW_HWNDNEXT), later);
}

TEST_F(WindowTest, ClientAreaFollowsTheFrameStyle) {
  struct Case {
    DWORD style, ex;
    LONG cx, cy;
  };
  // A 200 x 100 window: frame 1 (border), 3 (fixed), 4 (sizing), edge 2,
  // caption 19, scroll bars 16.
  const Case cases[] = {
      {WS_POPUP, 0, 200, 100},
      {WS_POPUP | WS_BORDER, 0, 198, 98},
      {WS_POPUP | WS_CAPTION, 0, 194, 75},
      {WS_OVERLAPPEDWINDOW, 0, 192, 73},
      {WS_POPUP, WS_EX_CLIENTEDGE, 196, 96},
      {WS_POPUP | WS_VSCROLL | WS_HSCROLL, 0, 184, 84},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.style);
    HWND h = Make(c.style, {0, 0, 200, 100}, nullptr, 0, {}, c.ex);
    RECT r;
    GetClientRect(h, &r);
    EXPECT_EQ(r.right, c.cx);
    EXPECT_EQ(r.bottom, c.cy);
    if (!(c.style & (WS_VSCROLL | WS_HSCROLL))) {
      RECT back = r;
      AdjustWindowRectEx(&back, c.style, FALSE, c.ex);
      EXPECT_EQ(back.right - back.left, 200);
      EXPECT_EQ(back.bottom - back.top, 100);
    }
    DestroyWindow(h);
  }
  // An application may lay out its own client area.
  HWND custom = Make(WS_POPUP, {0, 0, 100, 100}, nullptr, 0, [](HWND, UINT m, WPARAM, LPARAM l) {
    if (m != WM_NCCALCSIZE) return std::optional<LRESULT>();
    InflateRect(reinterpret_cast<RECT*>(l), -10, -10);
    return std::optional<LRESULT>(0);
  });
  RECT r;
  GetClientRect(custom, &r);
  EXPECT_EQ(r.right, 80);
  MoveWindow(custom, 0, 0, 60, 60, TRUE);
  GetClientRect(custom, &r);
  EXPECT_EQ(r.right, 40) << "the NCCALCSIZE_PARAMS form gets the same treatment";
}

TEST_F(WindowTest, CoordinatesMapThroughNestedWindows) {
  HWND top = Make(WS_POPUP | WS_BORDER | WS_VISIBLE, {100, 50, 400, 350});  // client at (101, 51)
  HWND mid = Make(WS_CHILD | WS_VISIBLE, {10, 20, 210, 220}, top, 1, {}, WS_EX_CLIENTEDGE);  // client at +2
  HWND leaf = Make(WS_CHILD | WS_VISIBLE, {5, 5, 55, 55}, mid, 2);
  RECT wr;
  GetWindowRect(leaf, &wr);
  EXPECT_EQ(wr.left, 101 + 10 + 2 + 5);
  EXPECT_EQ(wr.top, 51 + 20 + 2 + 5);
  POINT p{0, 0};
  ClientToScreen(leaf, &p);
  EXPECT_EQ(p.x, 118);
  EXPECT_EQ(p.y, 78);
  ScreenToClient(top, &p);
  EXPECT_EQ(p.x, 17);
  EXPECT_EQ(p.y, 27);
  POINT pts[2] = {{0, 0}, {3, 4}};
  int delta = MapWindowPoints(leaf, top, pts, 2);
  EXPECT_EQ(pts[1].x, 20);
  EXPECT_EQ(pts[1].y, 31);
  EXPECT_EQ(delta, MAKELONG(17, 27));
  MapWindowPoints(nullptr, leaf, pts, 1);
  EXPECT_EQ(pts[0].x, 17 - 118);

  // Hit tests: the deepest visible, enabled window under a screen point.
  HWND hidden = Make(WS_CHILD, {60, 60, 100, 100}, mid, 3);
  Make(WS_CHILD | WS_VISIBLE | WS_DISABLED, {100, 100, 150, 150}, mid, 4);
  struct Case {
    POINT pt;
    HWND expected;
  };
  const Case cases[] = {{{120, 80}, leaf},     {{170, 170}, mid},  {{113 + 110, 73 + 110}, mid},
                        {{101 + 5, 51 + 5}, top}, {{50, 50}, nullptr}};
  for (const Case& c : cases) EXPECT_EQ(WindowFromPoint(c.pt), c.expected) << c.pt.x << "," << c.pt.y;
  EXPECT_EQ(ChildWindowFromPoint(mid, POINT{70, 70}), hidden);
  EXPECT_EQ(ChildWindowFromPointEx(mid, POINT{70, 70}, CWP_SKIPINVISIBLE), mid);
  EXPECT_EQ(ChildWindowFromPointEx(mid, POINT{110, 110}, CWP_SKIPDISABLED), mid);
  EXPECT_EQ(ChildWindowFromPoint(mid, POINT{-1, 0}), nullptr);
}

TEST_F(WindowTest, MoveWindowReportsPositionAndSize) {
  HWND p = Make(WS_POPUP | WS_VISIBLE, {0, 0, 300, 300});
  HWND c = Make(WS_CHILD | WS_BORDER | WS_VISIBLE, {0, 0, 50, 50}, p, 1, [](HWND, UINT m, WPARAM, LPARAM l) {
    if (m == WM_WINDOWPOSCHANGING) reinterpret_cast<WINDOWPOS*>(l)->cx = 80;  // caller's width overruled
    return std::optional<LRESULT>();
  });
  ClearLog();
  MoveWindow(c, 10, 20, 60, 70, TRUE);
  EXPECT_EQ(Only({WM_WINDOWPOSCHANGING, WM_WINDOWPOSCHANGED, WM_MOVE, WM_SIZE}),
            (Seq{{c, WM_WINDOWPOSCHANGING}, {c, WM_WINDOWPOSCHANGED}, {c, WM_MOVE}, {c, WM_SIZE}}));
  for (const Entry& e : LogEntries()) {
    if (e.m == WM_MOVE) {
      EXPECT_EQ(e.l, MAKELPARAM(11, 21));
    }
    if (e.m == WM_SIZE) {
      EXPECT_EQ(e.l, MAKELPARAM(78, 68));
    }
  }
  ClearLog();
  MoveWindow(c, 30, 20, 80, 70, TRUE);
  EXPECT_EQ(Only({WM_MOVE, WM_SIZE}), (Seq{{c, WM_MOVE}})) << "no WM_SIZE when only the position changes";
}

TEST_F(WindowTest, ShowStatesAndEnable) {
  HWND top = Make(WS_OVERLAPPEDWINDOW, {10, 10, 410, 310});
  HWND child = Make(WS_CHILD | WS_VISIBLE, {0, 0, 10, 10}, top, 1);
  EXPECT_FALSE(IsWindowVisible(child)) << "its parent is hidden";
  ClearLog();
  EXPECT_FALSE(ShowWindow(top, SW_SHOW));
  EXPECT_TRUE(ShowWindow(top, SW_SHOW));
  EXPECT_EQ(Only({WM_SHOWWINDOW}), (Seq{{top, WM_SHOWWINDOW}})) << "only a change is announced";
  EXPECT_TRUE(IsWindowVisible(child));

  ClearLog();
  ShowWindow(top, SW_MAXIMIZE);
  EXPECT_TRUE(IsZoomed(top));
  RECT r;
  GetWindowRect(top, &r);
  EXPECT_EQ(r.left, -4);
  EXPECT_EQ(r.right, 1280 + 4) << "the sizing frame lies off the display";
  bool sawMaximized = false;
  for (const Entry& e : LogEntries()) sawMaximized |= e.m == WM_SIZE && e.w == SIZE_MAXIMIZED;
  EXPECT_TRUE(sawMaximized);
  ShowWindow(top, SW_MINIMIZE);
  EXPECT_TRUE(IsIconic(top));
  EXPECT_FALSE(IsZoomed(top));
  GetClientRect(top, &r);
  EXPECT_TRUE(IsRectEmpty(&r));
  WINDOWPLACEMENT wp{sizeof wp};
  GetWindowPlacement(top, &wp);
  EXPECT_EQ(wp.showCmd, static_cast<UINT>(SW_SHOWMINIMIZED));
  EXPECT_EQ(wp.rcNormalPosition.right, 410);
  ShowWindow(top, SW_RESTORE);
  GetWindowRect(top, &r);
  EXPECT_EQ(r.left, 10);
  EXPECT_EQ(r.bottom, 310);
  EXPECT_FALSE(IsIconic(top));

  ClearLog();
  EXPECT_FALSE(EnableWindow(child, FALSE)) << "it was enabled";
  EXPECT_TRUE(EnableWindow(child, FALSE));
  EXPECT_FALSE(IsWindowEnabled(child));
  EXPECT_EQ(Only({WM_ENABLE}), (Seq{{child, WM_ENABLE}}));
  EXPECT_TRUE(EnableWindow(child, TRUE));
  EXPECT_TRUE(IsWindowEnabled(child));
}

TEST_F(WindowTest, TextGoesThroughMessages) {
  HWND plain = Make(WS_POPUP, {0, 0, 1, 1}, nullptr, 0, {}, 0, "initial");
  EXPECT_EQ(GetWindowTextLength(plain), 7);
  struct Case {
    const char* text;
    int bufSize;
    const char* expected;
  };
  // "é" is two bytes: a cut never splits it.
  const Case cases[] = {{"hello", 16, "hello"}, {"hello", 3, "he"}, {"h\xC3\xA9llo", 3, "h"},
                        {"h\xC3\xA9llo", 4, "h\xC3\xA9"}, {"", 4, ""}, {"x", 1, ""}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.expected);
    ASSERT_TRUE(SetWindowText(plain, c.text));
    char buf[16];
    std::memset(buf, 'z', sizeof buf);
    int n = GetWindowText(plain, buf, c.bufSize);
    EXPECT_STREQ(buf, c.expected);
    EXPECT_EQ(n, static_cast<int>(std::strlen(c.expected)));
  }
  HWND custom = Make(WS_POPUP, {0, 0, 1, 1}, nullptr, 0, [](HWND, UINT m, WPARAM w, LPARAM l) {
    if (m != WM_GETTEXT) return std::optional<LRESULT>();
    std::strncpy(reinterpret_cast<char*>(l), "mine", w);
    return std::optional<LRESULT>(4);
  });
  SetWindowText(custom, "stored");
  char buf[16];
  GetWindowText(custom, buf, sizeof buf);
  EXPECT_STREQ(buf, "mine");
  InternalGetWindowText(custom, buf, sizeof buf);
  EXPECT_STREQ(buf, "stored");
}

TEST_F(WindowTest, FindEnumerateAndProperties) {
  HWND a = Make(WS_POPUP, {0, 0, 1, 1}, nullptr, 0, {}, 0, "Alpha");
  HWND b = Make(WS_POPUP, {0, 0, 1, 1}, nullptr, 0, {}, 0, "Beta");
  HWND c1 = Make(WS_CHILD, {0, 0, 1, 1}, a, 1, {}, 0, "Kid");
  HWND c2 = Make(WS_CHILD, {0, 0, 1, 1}, a, 2, {}, 0, "Kid");
  HWND g = Make(WS_CHILD, {0, 0, 1, 1}, c1, 3);
  HWND hidden = Make(0, {0, 0, 1, 1}, HWND_MESSAGE, 0, {}, 0, "Beta");

  EXPECT_EQ(FindWindow(kClass, "alpha"), a);
  EXPECT_EQ(FindWindow(nullptr, "BETA"), b) << "message-only windows are not top-level windows";
  EXPECT_EQ(FindWindow("NoSuchClass", nullptr), nullptr);
  EXPECT_EQ(FindWindowEx(HWND_MESSAGE, nullptr, nullptr, "Beta"), hidden);
  EXPECT_EQ(FindWindowEx(a, nullptr, nullptr, "Kid"), c1);
  EXPECT_EQ(FindWindowEx(a, c1, nullptr, "Kid"), c2);
  EXPECT_EQ(FindWindowEx(a, c2, nullptr, "Kid"), nullptr);

  std::vector<HWND> seen;
  auto collect = [](HWND h, LPARAM l) {
    reinterpret_cast<std::vector<HWND>*>(l)->push_back(h);
    return TRUE;
  };
  EnumChildWindows(a, collect, reinterpret_cast<LPARAM>(&seen));
  EXPECT_EQ(seen, (std::vector<HWND>{c1, g, c2})) << "depth first, in z-order";
  seen.clear();
  EXPECT_FALSE(EnumWindows(
      [](HWND h, LPARAM l) {
        reinterpret_cast<std::vector<HWND>*>(l)->push_back(h);
        return FALSE;
      },
      reinterpret_cast<LPARAM>(&seen)));
  EXPECT_EQ(seen.size(), 1u) << "a FALSE answer stops the enumeration";

  int data = 0;
  EXPECT_TRUE(SetProp(a, "Data", &data));
  EXPECT_EQ(GetProp(a, "DATA"), &data);
  EXPECT_EQ(GetProp(b, "Data"), nullptr);
  ATOM atom = static_cast<ATOM>(RegisterWindowMessage("Data"));
  EXPECT_EQ(GetProp(a, MAKEINTATOM(atom)), &data) << "string and atom name the same property";
  EXPECT_EQ(RemoveProp(a, "Data"), &data);
  EXPECT_EQ(GetProp(a, "Data"), nullptr);
  DestroyWindow(hidden);
}

TEST(RectTest, Helpers) {
  RECT a{0, 0, 10, 10}, b{5, 5, 20, 15}, r;
  struct Case {
    BOOL (*op)(LPRECT, const RECT*, const RECT*);
    RECT x, y, expected;
    BOOL result;
  };
  const Case cases[] = {
      {IntersectRect, a, b, {5, 5, 10, 10}, TRUE},     {IntersectRect, a, {10, 0, 20, 10}, {0, 0, 0, 0}, FALSE},
      {UnionRect, a, b, {0, 0, 20, 15}, TRUE},          {UnionRect, {0, 0, 0, 0}, b, b, TRUE},
      {SubtractRect, a, {0, 0, 10, 4}, {0, 4, 10, 10}, TRUE},
      {SubtractRect, a, {2, 2, 4, 4}, a, TRUE},  // a hole leaves the rectangle
      {SubtractRect, a, {-1, -1, 11, 11}, {0, 0, 0, 0}, FALSE},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.op(&r, &c.x, &c.y), c.result);
    EXPECT_TRUE(EqualRect(&r, &c.expected)) << r.left << "," << r.top << "," << r.right << "," << r.bottom;
  }
  SetRect(&r, 1, 2, 3, 4);
  OffsetRect(&r, 10, 20);
  InflateRect(&r, 1, 2);
  const RECT moved{10, 20, 14, 26}, flat{5, 5, 5, 9};
  EXPECT_TRUE(EqualRect(&r, &moved));
  EXPECT_TRUE(PtInRect(&r, POINT{10, 20}));
  EXPECT_FALSE(PtInRect(&r, POINT{14, 20})) << "right and bottom edges are outside";
  EXPECT_TRUE(IsRectEmpty(&flat));
  SetRectEmpty(&r);
  EXPECT_TRUE(IsRectEmpty(&r));
}

}  // namespace
