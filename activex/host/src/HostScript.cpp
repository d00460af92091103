// Running container scripts against a control.
#include "HostScript.h"

#include <gdi/gdiextra.h>
#include <windows.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <utility>
#include <istream>
#include <ostream>

namespace sorvanoxhost {

namespace {

// The cast to unsigned shows a failing code, which is negative as an HRESULT, in its usual form:
// E_FAIL prints as 0x80004005. Ten characters and the terminator fit the buffer.
std::string HResultText(HRESULT hr) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "0x%08X", unsigned(hr));
  return buf;
}

}  // namespace

// Returns once the queue is empty instead of waiting for more. Messages that a handler posts while
// the loop runs are dispatched in the same call.
void PumpMessages() {
  MSG msg;
  while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
  }
}

// The quotes are tested first, so "12" in quotes stays a text while a bare 12 becomes a number,
// and a quoted "true" is no boolean.
ole::Variant ParseValue(const std::string& word) {
  if (word.size() >= 2 && word.front() == '"' && word.back() == '"') return ole::Variant(word.substr(1, word.size() - 2));
  if (word == "true") return ole::Variant(true);
  if (word == "false") return ole::Variant(false);
  if (!word.empty()) {
    char* end = nullptr;
    errno = 0;
    long long n = std::strtoll(word.c_str(), &end, 10);
    // The number counts only when strtoll used the whole word and it fits 32 bits. 2147483648 is
    // read whole but is one too large, so it goes on and becomes a double; 0.5 stops at the point
    // and does the same.
    if (*end == '\0' && errno == 0 && n >= INT32_MIN && n <= INT32_MAX) return ole::Variant(LONG(n), VT_I4);
    double d = std::strtod(word.c_str(), &end);
    if (*end == '\0') return ole::Variant(d);
  }
  return ole::Variant(word);
}

// The line set SRC "a b" gives three words, the last still in its quotes. A blank line gives no
// words and true; false means an open quote, with the words before it already in the list.
bool SplitWords(const std::string& line, std::vector<std::string>& words) {
  words.clear();
  size_t i = 0;
  while (i < line.size()) {
    if (line[i] == ' ' || line[i] == '\t') {
      ++i;
      continue;
    }
    std::string word;
    if (line[i] == '"') {
      // Kept with its quotes, so that ParseValue knows it is a text.
      word += '"';
      ++i;
      bool closed = false;
      while (i < line.size()) {
        char c = line[i++];
        // A backslash inside quotes takes the next character as it stands, so a backslash in a
        // path has to be doubled. Outside quotes it is an ordinary character.
        if (c == '\\' && i < line.size()) {
          word += line[i++];
        } else if (c == '"') {
          closed = true;
          break;
        } else {
          word += c;
        }
      }
      if (!closed) return false;
      word += '"';
    } else {
      while (i < line.size() && line[i] != ' ' && line[i] != '\t') word += line[i++];
    }
    words.push_back(word);
  }
  return true;
}

std::string FormatValue(const VARIANT& v) {
  switch (v.vt) {
    case VT_EMPTY: return "(none)";
    // VARIANT_TRUE is -1, so the test is for nonzero and not for 1.
    case VT_BOOL: return v.boolVal ? "true" : "false";
    case VT_I2: return std::to_string(v.iVal);
    case VT_I4: return std::to_string(v.lVal);
    // %g keeps six significant digits: 72.25 prints unchanged, 1234567 as 1.23457e+06.
    case VT_R8: {
      char buf[64];
      std::snprintf(buf, sizeof buf, "%g", v.dblVal);
      return buf;
    }
    // A null BSTR is a valid empty string and prints as a pair of quotes.
    case VT_BSTR: return "\"" + ole::Utf16ToUtf8(v.bstrVal ? v.bstrVal : u"") + "\"";
    case VT_DISPATCH: return v.pdispVal ? "(object)" : "(null)";
    default: return "(type " + std::to_string(v.vt) + ")";
  }
}

namespace {

UINT MouseMessage(const std::string& name) {
  static const std::pair<const char*, UINT> kNames[] = {
      {"mousemove", WM_MOUSEMOVE},     {"lbuttondown", WM_LBUTTONDOWN}, {"lbuttonup", WM_LBUTTONUP},
      {"lbuttondblclk", WM_LBUTTONDBLCLK}, {"rbuttondown", WM_RBUTTONDOWN}, {"rbuttonup", WM_RBUTTONUP},
      {"rbuttondblclk", WM_RBUTTONDBLCLK}, {"mbuttondown", WM_MBUTTONDOWN}, {"mbuttonup", WM_MBUTTONUP},
      {"mbuttondblclk", WM_MBUTTONDBLCLK}};
  for (const auto& [text, message] : kNames)
    if (name == text) return message;
  // Zero is WM_NULL, which the table does not hold, so it can stand for an unknown name.
  return 0;
}

}  // namespace

// EnumChildWindows also visits the children of children, so the window is found at any depth. The
// first match ends the search; the result is null when there is none.
HWND DrawingWindow(HWND control) {
  HWND found = nullptr;
  // With a null parent EnumChildWindows would go through the top-level windows of the desktop
  // instead.
  if (control)
    EnumChildWindows(
        control,
        [](HWND w, LPARAM l) -> BOOL {
          char name[32] = "";
          GetClassNameA(w, name, sizeof name);
          if (std::strcmp(name, "PanCtlWindow") != 0) return TRUE;
          *reinterpret_cast<HWND*>(l) = w;
          return FALSE;
        },
        LPARAM(&found));
  return found;
}

// A failing line is counted and the run goes on with the next. RunSessionLine is offered each
// command before the verbs here. The event handler keeps a reference to out and stays set on
// return, so out must outlive the control's last event.
int RunScript(ole::ControlHost& host, std::istream& in, std::ostream& out, std::ostream& err) {
  host.onEvent([&out](DISPID id, std::vector<ole::Variant>& args) {
    out << "event " << id;
    for (const ole::Variant& a : args) out << ' ' << FormatValue(a);
    out << '\n';
    out.flush();
  });
  SessionAnswers answers(out);
  int failures = 0;
  std::string line;
  int number = 0;
  while (std::getline(in, line)) {
    // Blank lines and comments count too, so the number in a failure is the line's place in the
    // script.
    ++number;
    std::vector<std::string> words;
    auto fail = [&](const std::string& why) {
      err << "line " << number << ": " << why << '\n';
      ++failures;
    };
    if (!SplitWords(line, words)) {
      fail("a quote is not closed");
      continue;
    }
    // The empty test must come first: RunSessionLine and the verbs below read words[0] unchecked.
    if (words.empty() || words[0][0] == '#') continue;
    // True means that the line was a session line, even one that failed; only a non-empty why
    // makes it a failure.
    if (std::string why; RunSessionLine(host, answers, words, out, why)) {
      if (!why.empty()) fail(why);
      out.flush();
      continue;
    }
    const std::string& verb = words[0];
    if (verb == "pump") {
      PumpMessages();
    } else if (verb == "mouse" && (words.size() == 4 || words.size() == 5)) {
      UINT message = MouseMessage(words[1]);
      HWND target = DrawingWindow(host.window());
      if (!message || !target) {
        fail(message ? "the control has no drawing window" : "no mouse message " + words[1]);
        continue;
      }
      // Base 0 accepts the flags in decimal or as 0x hexadecimal.
      WPARAM flags = words.size() == 5 ? WPARAM(std::strtoul(words[4].c_str(), nullptr, 0)) : 0;
      SendMessageA(target, message, flags, MAKELPARAM(std::atoi(words[2].c_str()), std::atoi(words[3].c_str())));
      // What the handler posted is dispatched now, so its events are printed before the next line
      // runs.
      PumpMessages();
    } else if (verb == "verb" && words.size() == 2) {
      // The host's verbs by number: 0 the primary (Edit) verb, -7 Properties.
      char* end = nullptr;
      long n = std::strtol(words[1].c_str(), &end, 10);
      if (*end != '\0') {
        fail("no verb " + words[1]);
        continue;
      }
      HRESULT hr = host.verb(LONG(n));
      if (FAILED(hr)) fail("verb " + words[1] + " failed with " + HResultText(hr));
      PumpMessages();
    } else if (verb == "command" && words.size() == 2) {
      HWND drawing = DrawingWindow(host.window());
      HWND view = drawing ? GetParent(drawing) : nullptr;
      if (!view) {
        fail("the control has no drawing window");
        continue;
      }
      // WM_COMMAND from a menu has a zero high word and a zero lParam; the mask keeps a large ID
      // from spilling into the notification code.
      SendMessageA(view, WM_COMMAND, WPARAM(std::strtoul(words[1].c_str(), nullptr, 0) & 0xFFFF), 0);
      PumpMessages();
    } else if (verb == "render" && words.size() == 2) {
      // Waiting messages may still change the view, so they run first; UpdateWindow then paints
      // what they made invalid before the picture is taken.
      PumpMessages();
      UpdateWindow(host.window());
      std::string file = words[1];
      if (file.size() >= 2 && file.front() == '"') file = file.substr(1, file.size() - 2);
      if (!host.window() || !GdiRenderWindowToPng(host.window(), file.c_str())) fail("cannot render " + file);
    } else if (verb == "members" && words.size() == 1) {
      if (std::string why; !ListMembers(host, out, why)) fail(why);
    } else if (verb == "call" && words.size() >= 2 && [&] {
                 ole::Variant result;
                 std::vector<ole::Variant> outs;
                 bool described = false;
                 HRESULT hr = CallDescribed(host, words[1], {words.begin() + 2, words.end()}, &result, &outs,
                                            &described);
                 // False makes the whole condition false, and the line falls through to the plain
                 // call by dispatch ID below.
                 if (!described) return false;
                 if (FAILED(hr)) {
                   fail("call " + words[1] + " failed with " + HResultText(hr));
                   // A described call that failed is still handled: returning true keeps it from
                   // being sent a second time.
                   return true;
                 }
                 out << words[1] << " -> " << FormatValue(result);
                 for (const ole::Variant& v : outs) out << ' ' << FormatValue(v);
                 out << '\n';
                 return true;
               }()) {
      out.flush();
    } else if ((verb == "set" && words.size() == 3) || (verb == "get" && words.size() == 2) ||
               (verb == "call" && words.size() >= 2)) {
      DISPID id = ole::DispIdOf(host.dispatch(), words[1]);
      if (id == DISPID_UNKNOWN) {
        fail("the control has no member " + words[1]);
        continue;
      }
      ole::Variant result;
      HRESULT hr;
      if (verb == "set") {
        hr = host.put(id, ParseValue(words[2]));
      } else if (verb == "get") {
        hr = host.get(id, &result);
      } else {
        std::vector<ole::Variant> args;
        // With no declared types to go by, each argument takes the type its spelling gives it.
        for (size_t i = 2; i < words.size(); ++i) args.push_back(ParseValue(words[i]));
        hr = host.call(id, std::move(args), &result);
      }
      if (FAILED(hr)) {
        fail(verb + " " + words[1] + " failed with " + HResultText(hr));
        continue;
      }
      if (verb == "get") out << words[1] << " = " << FormatValue(result) << '\n';
      if (verb == "call") out << words[1] << " -> " << FormatValue(result) << '\n';
      out.flush();
    } else {
      fail("cannot read \"" + line + "\"");
    }
  }
  return failures;
}

}  // namespace sorvanoxhost
