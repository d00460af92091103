// The program's own switches checked before anything starts: help and
// version are answered at once, and an unknown switch is refused with the
// usage text.
#pragma once

#include <cstdio>

// The usage text: switches, the script language in a few lines, where the
// rest is told.
const char* NyxUsageText();

// Looks at the arguments (without the program name). Returns -1 when the
// program is to start; otherwise it has printed what was asked (usage or
// version on out, the usage of a refused switch on err) and returns the
// status to end with: 0 for help and version, 2 for an unknown switch.
int NyxAnswerSwitches(int argc, const char* const* argv, std::FILE* out, std::FILE* err);
