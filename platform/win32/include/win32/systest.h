// Test hooks of the system half of the Windows stand-in. Not Windows API;
// only tests include this header.
#pragma once

#include "types.h"

// Forgets the registry held in memory, so the next call reads the files again
// as a new process would.
void NyxTest_ReloadRegistry();

#include <functional>
#include <string>
#include <vector>

// A message box as it was shown, and the answer it got.
struct NyxMessageBoxRecord {
  HWND owner;
  std::string text;
  std::string caption;  // "Error" when the caller gave none
  UINT type;
  int answer;
};

// Answers message boxes; returning 0 takes the default answer. An empty
// function restores the default answers. The responder runs on the thread
// that shows the box.
using NyxMessageBoxResponder = std::function<int(HWND owner, const char* text, const char* caption, UINT type)>;
void NyxTest_SetMessageBoxResponder(NyxMessageBoxResponder responder);
// The answer a box of `type` gets without a responder: its default button.
int NyxTest_DefaultMessageBoxAnswer(UINT type);
std::vector<NyxMessageBoxRecord> NyxTest_MessageBoxLog();
// The sound types passed to MessageBeep.
std::vector<UINT> NyxTest_MessageBeeps();
// Clears both the message box log and the beeps.
void NyxTest_ClearMessageBoxLog();
