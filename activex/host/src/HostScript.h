// The script of the control container: one command a line, run against a
// control that the container created by its ProgID.
#pragma once

#include <ole/control.h>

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

// Runs the script's lines:
//   set NAME VALUE      puts a property
//   get NAME            prints "NAME = VALUE"
//   call NAME [ARG...]  calls a method, prints "NAME -> RESULT"
//   render FILE.png     paints the control's window into a PNG file
//   pump                dispatches the waiting window messages
//   verb N              runs the control's verb N (0 the primary verb, Edit)
//   mouse NAME X Y [F]  sends the mouse message NAME (lbuttondown,
//                       rbuttonup, mousemove, ...) at client point (X, Y)
//                       with key flags F to the control's drawing window
//   command ID          sends the command ID to the drawing window's parent
//                       (the view), as a menu or toolbar choice reaches it
//   # ...               a comment
// Every event the control fires is printed as "event ID ARG...". Returns
// the number of lines that failed; each failure is reported on `err`.
int RunScript(ole::ControlHost& host, std::istream& in, std::ostream& out, std::ostream& err);

}  // namespace sorvanoxhost
