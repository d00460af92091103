// Web addresses: whether a text is one, and opening one in the user's
// browser (a program started directly, no shell reads the address).
#pragma once

#include <windows.h>

#include <string>

class CStringUtils {
 public:
  // A scheme the browser opens (http, https, ftp, mailto) followed by a
  // non-empty rest without blanks, quotes or control characters.
  static bool IsValidURL(LPCSTR text);
};

class CPanURLLinkButton {
 public:
  // Starts the browser program with the address as its one argument; false
  // for an address that is not valid or when the program cannot start.
  // Besides web addresses it takes a page of this machine: "file://" and
  // the absolute path of an existing .htm or .html file (the help pages).
  static BOOL GotoURL(LPCSTR url, int showCommand);
  // The "file://" address of a local file (characters other than letters,
  // digits and "/-._~" written as %XX).
  static std::string FileURL(LPCSTR path);
  // The browser program ("xdg-open" unless set; a name is looked up on the
  // search path). Null restores the default.
  static void SetBrowserProgram(LPCSTR program);
};
