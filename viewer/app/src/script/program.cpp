// Script commands of program control that need no document: the main and
// document windows, the working folder, waiting, BREAK and QUIT.
#include <NyxApp.h>
#include <NyxDocs.h>
#include <NyxMainFrm.h>
#include <NyxView.h>
#include <baseio.h>

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <string>

#include "words.h"

namespace {

// The frame of the document's first view; null without one.
CFrameWnd* GetDocumentFrame(CDocument* doc) {
  if (!doc) return nullptr;
  POSITION p = doc->GetFirstViewPosition();
  CView* view = p ? doc->GetNextView(p) : nullptr;
  return view ? view->GetParentFrame() : nullptr;
}

// x and y of POSITION must be 0 or more, w and h 1 or more.
bool ReadPosition(ScriptArgs& args, int* x, int* y, int* w, int* h) {
  *x = PAN_atoi(args.words[2]);
  *y = PAN_atoi(args.words[3]);
  *w = *h = 0;
  if (*x < 0 || *y < 0) return false;
  if (args.count == 6) {
    *w = PAN_atoi(args.words[4]);
    *h = PAN_atoi(args.words[5]);
    if (*w < 1 || *h < 1) return false;
  }
  return true;
}

// The rectangle is kept on the virtual display: a script may ask for any
// numbers, and the place is saved in the profile for the next start.
void Place(CWnd* wnd, int x, int y, int w, int h) {
  UINT flags = SWP_NOZORDER | SWP_SHOWWINDOW | (w ? 0 : SWP_NOSIZE);
  if (!w) {
    CRect now;
    wnd->GetWindowRect(&now);
    w = now.Width();
    h = now.Height();
  }
  // Halves of the range: the sums below stay within an int.
  auto half = [](long long v) { return (LONG)std::clamp<long long>(v, INT_MIN / 2, INT_MAX / 2); };
  RECT r{half(x), half(y), 0, 0};
  r.right = r.left + half(std::max(w, 1));
  r.bottom = r.top + half(std::max(h, 1));
  CNyxMainFrame::ClampToDisplay(&r);
  wnd->SetWindowPos(nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top, flags);
}

int RunWindow(CNyxScript& script, ScriptArgs& args) {
  static const char* const kStates[] = {"HIDE", "SHOW", "RESTORE", "MINIMIZE", "MAXIMIZE", "TILE", "CASCADE"};
  const char* sub = args.count >= 2 ? args.words[1] : "";
  bool position = Is(sub, "POSITION");
  if (position && args.count != 4 && args.count != 6) return script.Refuse("WINDOW POSITION takes x y or x y w h");
  if (!position) {
    if (args.count != 2) return script.Refuse("WINDOW takes one word");
    if (std::none_of(std::begin(kStates), std::end(kStates), [&](const char* s) { return Is(sub, s); }))
      return script.Refuse("unknown WINDOW word \"%s\"", sub);
  }
  int x = 0, y = 0, w = 0, h = 0;
  if (position && !ReadPosition(args, &x, &y, &w, &h))
    return script.Refuse("x and y must be 0 or more, w and h 1 or more");
  CWnd* main = AfxGetMainWnd();
  if (!main || !main->GetSafeHwnd()) return 0;
  if (position) {
    Place(main, x, y, w, h);
  } else if (Is(sub, "HIDE")) {
    main->ShowWindow(SW_HIDE);
  } else if (Is(sub, "SHOW")) {
    main->ShowWindow(SW_SHOW);
    auto* frame = dynamic_cast<CMDIFrameWnd*>(main);
    CFrameWnd* docFrame = GetDocumentFrame(script.GetCallingDocument());
    if (frame && !frame->MDIGetActive() && docFrame) frame->MDIActivate(docFrame);
    main->SetWindowPos(&CWnd::wndTop, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  } else if (Is(sub, "RESTORE")) {
    main->ShowWindow(SW_RESTORE);
  } else if (Is(sub, "MINIMIZE")) {
    main->ShowWindow(SW_MINIMIZE);
  } else if (Is(sub, "MAXIMIZE")) {
    main->ShowWindow(SW_SHOWMAXIMIZED);
  } else {
    auto* frame = dynamic_cast<CMDIFrameWnd*>(main);
    if (!frame) return 0;
    if (Is(sub, "TILE")) frame->MDITile(1);  // horizontally
    else frame->MDICascade();
  }
  main->UpdateWindow();
  return 1;
}

int RunChild(CNyxScript& script, ScriptArgs& args) {
  static const char* const kStates[] = {"NEW",      "HIDE",  "SHOW",    "RESTORE", "MINIMIZE",
                                        "MAXIMIZE", "CLOSE", "SHOWONE", "SELECT",  "POSITION"};
  const char* sub = args.count >= 2 ? args.words[1] : "";
  if (args.count < 2) return script.Refuse("CHILD takes a word");
  if (std::none_of(std::begin(kStates), std::end(kStates), [&](const char* s) { return Is(sub, s); }))
    return script.Refuse("unknown CHILD word \"%s\"", sub);
  bool select = Is(sub, "SELECT"), position = Is(sub, "POSITION");
  if (select && args.count > 3) return script.Refuse("CHILD SELECT takes one number");
  if (position && args.count != 4 && args.count != 6) return script.Refuse("CHILD POSITION takes x y or x y w h");
  if (!select && !position && args.count != 2) return script.Refuse("CHILD %s takes no more words", sub);
  int x = 0, y = 0, w = 0, h = 0;
  if (position && !ReadPosition(args, &x, &y, &w, &h))
    return script.Refuse("x and y must be 0 or more, w and h 1 or more");

  CNyxApp* app = NyxGetApp();
  if (!app) return 0;
  auto* frame = dynamic_cast<CNyxMainFrame*>(app->m_pMainWnd);
  if (select) {
    if (!app->m_pMainWnd) return 0;
    int n = PAN_atoi(args.count == 3 ? args.words[2] : "");
    app->m_pMainWnd->SendMessage(WM_COMMAND, 0xFF00 + n - 1);
    return 1;
  }

  CFrameWnd* target = GetDocumentFrame(script.GetCallingDocument());
  if (target && frame) frame->MDIActivate(target);
  if (!target && frame) target = frame->MDIGetActive();

  if (Is(sub, "NEW")) {
    if (app->GetProfileInt("Options", "NEWCHILD", 0) != 0) {
      auto* view = dynamic_cast<CNyxView*>(GetScriptTargetView(1));
      if (!view || view->GetOpenFileKind() == 0) return 0;  // the empty window is used
    }
    app->OnNewChild();
  } else if (Is(sub, "SHOWONE")) {
    if (!frame || frame->MDIGetActive()) return 0;
    app->OnNewChild();
    if (CMDIChildWnd* child = frame->MDIGetActive()) child->MDIMaximize();
  } else if (!target) {
    return 0;
  } else if (position) {
    Place(target, x, y, w, h);
  } else if (Is(sub, "HIDE")) {
    target->ShowWindow(SW_HIDE);
  } else if (Is(sub, "SHOW")) {
    target->ShowWindow(SW_SHOW);
  } else if (Is(sub, "MINIMIZE")) {
    target->ShowWindow(SW_MINIMIZE);
  } else if (Is(sub, "RESTORE") || Is(sub, "MAXIMIZE")) {
    auto* child = dynamic_cast<CMDIChildWnd*>(target);
    if (!child) return 0;
    if (Is(sub, "RESTORE")) child->MDIRestore();
    else child->MDIMaximize();
  } else if (Is(sub, "CLOSE")) {
    target->SendMessage(WM_CLOSE);
  }
  if (app->m_pMainWnd && app->m_pMainWnd->GetSafeHwnd()) app->m_pMainWnd->UpdateWindow();
  return 1;
}

// There are no drives: a leading "X:" is dropped.
int RunChdir(CNyxScript& script, ScriptArgs& args) {
  if (args.count != 2) return script.Refuse("CHDIR takes one folder");
  if (strlen(args.words[1]) > 259) return script.Refuse("the folder is longer than 259 characters");
  std::string path = args.words[1];
  if (path.size() >= 2 && path[1] == ':') path = path.substr(2);
  for (char& c : path)
    if (c == '\\') c = '/';
  if (path.empty()) return script.Refuse("no folder");
  if (::chdir(path.c_str()) != 0) {
    CNyxApp::Report("chdir: %s: %s", path.c_str(), strerror(errno));
    return 0;
  }
  return 1;
}

// Pauses are in milliseconds; a longer pause than this is cut to it.
constexpr long long kLongestPause = 10 * 60 * 1000;

// Waits, handing out the messages that come meanwhile: the windows keep
// painting, timers run and DDE requests are taken (their commands queue
// behind this one). A quit request ends the wait and stays for the loop.
void WaitPumping(DWORD ms) {
  CWinApp* app = AfxGetApp();
  DWORD start = ::GetTickCount();
  for (;;) {
    MSG msg;
    while (::PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
      if (msg.message == WM_QUIT) {
        ::PostQuitMessage((int)msg.wParam);
        return;
      }
      if (app && app->PreTranslateMessage(&msg)) continue;
      ::TranslateMessage(&msg);
      ::DispatchMessageA(&msg);
    }
    DWORD elapsed = ::GetTickCount() - start;
    if (elapsed >= ms) return;
    ::MsgWaitForMultipleObjects(0, nullptr, FALSE, ms - elapsed, QS_ALLINPUT);
  }
}

int RunPause(CNyxScript& script, ScriptArgs& args) {
  if (args.count != 2) return script.Refuse("PAUSE takes one number of milliseconds");
  const char* text = args.words[1];
  char* end = nullptr;
  errno = 0;
  long long asked = std::strtoll(text, &end, 10);
  if (end == text || *end || errno == ERANGE || asked < 0)
    return script.Refuse("\"%s\" is not a number of milliseconds; not waiting", text);
  if (asked > kLongestPause) {
    CNyxApp::Report("pause: %lld ms cut to %lld ms", asked, kLongestPause);
    asked = kLongestPause;
  }
  WaitPumping((DWORD)asked);
  return 1;
}

int RunBreak(CNyxScript& script, ScriptArgs& args) {
  if (args.count != 2) return script.Refuse("BREAK takes ON or OFF");
  bool on = Is(args.words[1], "ON");
  if (!on && !Is(args.words[1], "OFF")) return script.Refuse("BREAK takes ON or OFF");
  CNyxApp* app = NyxGetApp();
  if (!app) return 0;
  app->SetBreakFlag(on ? TRUE : FALSE);
  return 1;
}

int RunQuit(CNyxScript&, ScriptArgs& args) {
  CNyxApp* app = NyxGetApp();
  auto* frame = app ? dynamic_cast<CNyxMainFrame*>(app->m_pMainWnd) : nullptr;
  if (!frame || !frame->GetSafeHwnd()) return 0;
  bool now = args.count >= 2 && Is(args.words[1], "NOW");
  if (app->GetActiveDocType() == 3) {
    frame->SendMessage(WM_COMMAND, ID_MARKUP_EXIT);
    return 1;
  }
  // Posted: the current command ends first.
  if (now) frame->PostMessage(WM_COMMAND, ID_EXIT_APP);
  else frame->PostMessage(WM_CLOSE);
  return 1;
}

}  // namespace

NYX_SCRIPT_COMMAND("WINDOW", RunWindow);
NYX_SCRIPT_COMMAND("CHILD", RunChild);
NYX_SCRIPT_COMMAND("CHDIR", RunChdir);
NYX_SCRIPT_COMMAND("PAUSE", RunPause);
NYX_SCRIPT_COMMAND("BREAK", RunBreak);
NYX_SCRIPT_COMMAND("QUIT", RunQuit);
