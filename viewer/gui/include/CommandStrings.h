// The strings of command ids: each id names a key whose English text is the
// status line and, after the first line break, the tooltip.
#pragma once

#include <afxwin.h>

#include <span>

struct NyxCommandString {
  UINT id;
  const char* key;
  const char* english;  // "status line\ntooltip"
};

// Registers each id's key (an id another library named already keeps its
// string) and the keys' English texts where no translation has one.
void NyxRegisterCommandStrings(std::span<const NyxCommandString> strings);
