// Starting programs: WinExec runs a command line (the program, then its
// arguments, cut as the Windows argument rules cut them) as a process of its
// own, without waiting for it.
#pragma once

#include "types.h"

extern "C" {
// Above 31 when the program started; 2 when it was not found, 0 when the
// line is empty or the process could not be made.
UINT WINAPI WinExec(LPCSTR lpCmdLine, UINT uCmdShow);
}

// The words of a command line as the Windows argument rules read them:
// blanks separate, double quotes group, backslashes escape quotes.
#include <string>
#include <vector>
std::vector<std::string> Win32SplitCommandLine(const char* line);
