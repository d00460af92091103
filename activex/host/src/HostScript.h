// The script of the control container: one command a line, run against a
// control that the container created by its ProgID.
#pragma once

#include <ole/control.h>
#include <windows.h>

#include <iosfwd>
#include <string>
#include <vector>

namespace sorvanoxhost {

// A script argument as the value it is sent as: "true"/"false" a boolean,
// a whole number a 32-bit integer, another number a double, a text in
// double quotes (with \" and \\) or any other word a string.
ole::Variant ParseValue(const std::string& word);
// The words of a line: blanks separate them, double quotes keep blanks.
bool SplitWords(const std::string& line, std::vector<std::string>& words);
// A value as the container prints it.
std::string FormatValue(const VARIANT& v);

// Dispatches the waiting window messages.
void PumpMessages();
// The engine's window inside a control: where the user's mouse lands.
HWND DrawingWindow(HWND control);

// The answers a session gives: popup menus get the command menu_ (0
// dismisses them), message boxes the button box_; each one shown is
// printed as "menu N items" or "message "CAPTION" "TEXT"".
class SessionAnswers {
 public:
  explicit SessionAnswers(std::ostream& out);
  ~SessionAnswers();
  UINT menu_ = 0;
  int box_ = IDOK;

 private:
  std::ostream& out_;
};

// Runs a session line (below); false when the line is none. A line that
// fails says why.
//   click X Y           a left click at the control's client point, on the
//                       window there (the cursor moves there first)
//   click CLASS X Y     the same at a client point of the first shown
//                       window of that class inside the control
//   wheel DELTA X Y     the wheel at a client point of the drawing window
//   scroll CODE [N]     N scroll messages (lineup, linedown, pageup,
//                       pagedown, top, bottom) at once to the drawing window
//   queue MSG           prints "queue MSG = N", the waiting messages MSG
//   engine WHAT         prints "engine WHAT = ..." for extents, page, zoom
//   log MSG...          prints "log MSG = W,L ..." of the engine's requests
//                       MSG since the last log line (an address L as *)
//   answer menu ID      popup menus from now on choose command ID
//   answer message N    message boxes from now on answer N
bool RunSessionLine(ole::ControlHost& host, SessionAnswers& answers, const std::vector<std::string>& words,
                    std::ostream& out, std::string& why);

// Prints the control's members as its type information gives them, one a
// line: "property NAME ID TYPE [read-only]", "method NAME ID (TYPE name,
// ...) -> TYPE" and, from its class's event interface, "event NAME ID
// (TYPE name, ...)". False (with why) when it gives no type information.
bool ListMembers(ole::ControlHost& host, std::ostream& out, std::string& why);
// Calls the method NAME found through the type information with the words
// as its arguments, each made the type its parameter declares; the values
// by-reference parameters came back with go to outs. described is false
// when the control gives no type information for the member.
HRESULT CallDescribed(ole::ControlHost& host, const std::string& name, const std::vector<std::string>& words,
                      VARIANT* result, std::vector<ole::Variant>* outs, bool* described);

// Runs the script's lines:
//   set NAME VALUE      puts a property
//   get NAME            prints "NAME = VALUE"
//   call NAME [ARG...]  calls a method, prints "NAME -> RESULT"; a method the
//                       type information describes is called through it,
//                       its arguments made the types it declares, and the
//                       values of by-reference arguments follow the result
//   members             the member list of ListMembers
//   render FILE.png     paints the control's window into a PNG file
//   pump                dispatches the waiting window messages
//   verb N              runs the control's verb N (0 the primary verb, Edit)
//   mouse NAME X Y [F]  sends the mouse message NAME (lbuttondown,
//                       rbuttonup, mousemove, ...) at client point (X, Y)
//                       with key flags F to the control's drawing window
//   command ID          sends the command ID to the drawing window's parent
//                       (the view), as a menu or toolbar choice reaches it
//   # ...               a comment
// and the session lines above. Every event the control fires is printed
// as "event ID ARG...". Returns
// the number of lines that failed; each failure is reported on `err`.
int RunScript(ole::ControlHost& host, std::istream& in, std::ostream& out, std::ostream& err);

}  // namespace sorvanoxhost
