// The container's session lines: clicks where the user would click, the
// wheel, scrolling, the waiting messages, what the engine shows and was
// asked, and the answers given to popup menus and message boxes.
#include <ctlbase/ctltest.h>
#include <ctlbase/panmsgs.h>
#include <ctlbase/panrecords.h>
#include <win32/menu.h>
#include <win32/systest.h>
#include <windows.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ostream>
#include <utility>

#include "HostScript.h"

namespace sorvanoxhost {

namespace {

bool Number(const std::string& word, long& out) {
  char* end = nullptr;
  out = std::strtol(word.c_str(), &end, 0);
  return !word.empty() && *end == '\0';
}

// The deepest visible window at a client point of the control's window,
// and the point in its own client coordinates.
HWND WindowAt(HWND control, POINT& point) {
  HWND at = control;
  for (;;) {
    HWND child = ChildWindowFromPointEx(at, point, CWP_SKIPINVISIBLE);
    if (!child || child == at) return at;
    MapWindowPoints(at, child, &point, 1);
    at = child;
  }
}

// The cursor goes there first: windows read it as the user's pointer.
void Click(HWND target, POINT at) {
  POINT screen = at;
  ClientToScreen(target, &screen);
  SetCursorPos(screen.x, screen.y);
  SendMessageA(target, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(at.x, at.y));
  SendMessageA(target, WM_LBUTTONUP, 0, MAKELPARAM(at.x, at.y));
  PumpMessages();
}

UINT ScrollCode(const std::string& name) {
  static const std::pair<const char*, UINT> kCodes[] = {{"lineup", SB_LINEUP},   {"linedown", SB_LINEDOWN},
                                                        {"pageup", SB_PAGEUP},   {"pagedown", SB_PAGEDOWN},
                                                        {"top", SB_TOP},         {"bottom", SB_BOTTOM}};
  for (const auto& [text, code] : kCodes)
    if (name == text) return code;
  return UINT(-1);
}

std::string Format(double v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.10g", v);
  return buf;
}

}  // namespace

SessionAnswers::SessionAnswers(std::ostream& out) : out_(out) {
  NyxTest_SetMessageBoxResponder([this](HWND, const char* text, const char* caption, UINT) {
    out_ << "message \"" << (caption ? caption : "") << "\" \"" << (text ? text : "") << "\"\n";
    out_.flush();
    return box_;
  });
  NyxTest_SetMenuResponder([this](HMENU menu, UINT, int, int, HWND) {
    out_ << "menu " << GetMenuItemCount(menu) << " items\n";
    out_.flush();
    return menu_;
  });
}

SessionAnswers::~SessionAnswers() {
  NyxTest_SetMessageBoxResponder(nullptr);
  NyxTest_SetMenuResponder(nullptr);
}

bool RunSessionLine(ole::ControlHost& host, SessionAnswers& answers, const std::vector<std::string>& words,
                    std::ostream& out, std::string& why) {
  const std::string& verb = words[0];
  HWND drawing = DrawingWindow(host.window());
  long a = 0, b = 0, c = 0;
  if (verb == "click" && words.size() == 3) {
    if (!Number(words[1], a) || !Number(words[2], b)) return why = "click takes a point", true;
    POINT at{LONG(a), LONG(b)};
    HWND target = host.window() ? WindowAt(host.window(), at) : nullptr;
    if (!target) return why = "the control has no window", true;
    Click(target, at);
    return true;
  }
  if (verb == "click" && words.size() == 4) {
    // A left click at a client point of the first shown window of a class
    // inside the control (a tree grid, a toolbar).
    if (!Number(words[2], a) || !Number(words[3], b)) return why = "click takes a class and a point", true;
    struct Search {
      std::string cls;
      HWND found = nullptr;
    } search{words[1]};
    EnumChildWindows(
        host.window(),
        [](HWND w, LPARAM l) -> BOOL {
          auto* s = reinterpret_cast<Search*>(l);
          char name[64] = "";
          GetClassNameA(w, name, sizeof name);
          if (s->cls != name || !IsWindowVisible(w)) return TRUE;
          s->found = w;
          return FALSE;
        },
        LPARAM(&search));
    if (!search.found) return why = "the control shows no " + words[1], true;
    Click(search.found, POINT{LONG(a), LONG(b)});
    return true;
  }
  if (verb == "wheel" && words.size() == 4) {
    if (!Number(words[1], a) || !Number(words[2], b) || !Number(words[3], c)) return why = "wheel takes a delta and a point", true;
    if (!drawing) return why = "the control has no drawing window", true;
    // The wheel carries screen coordinates.
    POINT screen{LONG(b), LONG(c)};
    ClientToScreen(drawing, &screen);
    SendMessageA(drawing, WM_MOUSEWHEEL, MAKEWPARAM(0, WORD(short(a))), MAKELPARAM(screen.x, screen.y));
    PumpMessages();
    return true;
  }
  if (verb == "scroll" && (words.size() == 2 || words.size() == 3)) {
    UINT code = ScrollCode(words[1]);
    long times = 1;
    if (code == UINT(-1) || (words.size() == 3 && (!Number(words[2], times) || times < 1)))
      return why = "no scroll " + words[1], true;
    if (!drawing) return why = "the control has no drawing window", true;
    // Together, as a quick user does: what they post waits for a pump.
    for (long i = 0; i < times; ++i) SendMessageA(drawing, WM_VSCROLL, code, 0);
    return true;
  }
  if (verb == "queue" && words.size() == 2) {
    if (!Number(words[1], a)) return why = "queue takes a message number", true;
    // Counted by taking them out; they go back in their order.
    std::vector<MSG> waiting;
    MSG msg;
    while (PeekMessageA(&msg, nullptr, UINT(a), UINT(a), PM_REMOVE)) waiting.push_back(msg);
    for (const MSG& m : waiting) PostMessageA(m.hwnd, m.message, m.wParam, m.lParam);
    out << "queue " << a << " = " << waiting.size() << '\n';
    return true;
  }
  if (verb == "engine" && words.size() == 2) {
    if (!drawing) return why = "the control has no drawing window", true;
    if (words[1] == "extents") {
      tagPAN_Rect r{};
      SendMessageA(drawing, PAN_CTLM_GETVIEWEXTENTS, 0, LPARAM(&r));
      out << "engine extents = " << Format(r.min.x) << ' ' << Format(r.min.y) << ' ' << Format(r.max.x) << ' '
          << Format(r.max.y) << '\n';
    } else if (words[1] == "page") {
      out << "engine page = " << SendMessageA(drawing, PAN_CTLM_GETPAGE, 0, 0) << '\n';
    } else if (words[1] == "zoom") {
      int32_t zoom = 0;
      SendMessageA(drawing, PAN_CTLM_GETZOOM, PAN_ZOOM_PERCENT, LPARAM(&zoom));
      out << "engine zoom = " << zoom << '\n';
    } else {
      return why = "no engine value " + words[1], true;
    }
    return true;
  }
  if (verb == "log" && words.size() >= 2) {
    if (!drawing) return why = "the control has no drawing window", true;
    // What the engine was asked since the last log line; an address is
    // shown as "*".
    const auto entries = ctlbase::test::MessageLog(drawing);
    for (size_t i = 1; i < words.size(); ++i) {
      if (!Number(words[i], a)) return why = "log takes message numbers", true;
      out << "log " << a << " =";
      for (const auto& e : entries) {
        if (e.msg != UINT(a)) continue;
        out << ' ' << e.w << ',';
        if (e.l >= INT32_MIN && e.l <= INT32_MAX) out << e.l;
        else out << '*';
      }
      out << '\n';
    }
    ctlbase::test::ClearMessageLog(drawing);
    return true;
  }
  if (verb == "answer" && words.size() == 3 && (words[1] == "menu" || words[1] == "message")) {
    if (!Number(words[2], a)) return why = "answer takes a number", true;
    if (words[1] == "menu") answers.menu_ = UINT(a);
    else answers.box_ = int(a);
    return true;
  }
  return false;
}

}  // namespace sorvanoxhost
