// Message boxes answered by a responder, with a log of what was shown.
#include <windows.h>

#include <cstdio>
#include <mutex>

#include "sysutil.h"
#include "win32/systest.h"

namespace {

struct State {
  std::mutex mu;
  NyxMessageBoxResponder responder;
  std::vector<NyxMessageBoxRecord> log;
  std::vector<UINT> beeps;
};

State& state() {
  static auto* s = new State;
  return *s;
}

}  // namespace

int NyxTest_DefaultMessageBoxAnswer(UINT type) {
  static const int kButtons[][3] = {
      {IDOK, 0, 0},                  {IDOK, IDCANCEL, 0},      {IDABORT, IDRETRY, IDIGNORE},
      {IDYES, IDNO, IDCANCEL},       {IDYES, IDNO, 0},         {IDRETRY, IDCANCEL, 0},
      {IDCANCEL, IDTRYAGAIN, IDCONTINUE},
  };
  UINT kind = type & MB_TYPEMASK;
  if (kind > MB_CANCELTRYCONTINUE) kind = MB_OK;
  UINT def = (type & MB_DEFMASK) >> 8;
  if (def > 2 || kButtons[kind][def] == 0) def = 0;
  return kButtons[kind][def];
}

void NyxTest_SetMessageBoxResponder(NyxMessageBoxResponder responder) {
  std::lock_guard<std::mutex> lock(state().mu);
  state().responder = std::move(responder);
}

std::vector<NyxMessageBoxRecord> NyxTest_MessageBoxLog() {
  std::lock_guard<std::mutex> lock(state().mu);
  return state().log;
}

std::vector<UINT> NyxTest_MessageBeeps() {
  std::lock_guard<std::mutex> lock(state().mu);
  return state().beeps;
}

void NyxTest_ClearMessageBoxLog() {
  std::lock_guard<std::mutex> lock(state().mu);
  state().log.clear();
  state().beeps.clear();
}

extern "C" int WINAPI MessageBoxExA(HWND hWnd, LPCSTR lpText, LPCSTR lpCaption, UINT uType, WORD) {
  std::string text = lpText ? lpText : "";
  std::string caption = lpCaption ? lpCaption : "Error";
  NyxMessageBoxResponder responder;
  {
    std::lock_guard<std::mutex> lock(state().mu);
    responder = state().responder;
  }
  int answer = 0;
  if (responder) {
    try {
      answer = responder(hWnd, text.c_str(), caption.c_str(), uType);
    } catch (...) {
      answer = 0;  // no exception leaves a Windows entry point
    }
  } else {
    std::fprintf(stderr, "[message box] %s: %s\n", caption.c_str(), text.c_str());
  }
  if (answer == 0) answer = NyxTest_DefaultMessageBoxAnswer(uType);
  std::lock_guard<std::mutex> lock(state().mu);
  state().log.push_back(NyxMessageBoxRecord{hWnd, text, caption, uType, answer});
  return answer;
}

extern "C" int WINAPI MessageBoxA(HWND hWnd, LPCSTR lpText, LPCSTR lpCaption, UINT uType) {
  return MessageBoxExA(hWnd, lpText, lpCaption, uType, 0);
}

extern "C" int WINAPI MessageBoxW(HWND hWnd, LPCWSTR lpText, LPCWSTR lpCaption, UINT uType) {
  nyx::win32::OptUtf8 text(lpText), caption(lpCaption);
  return MessageBoxExA(hWnd, text.get(), caption.get(), uType, 0);
}

extern "C" BOOL WINAPI MessageBeep(UINT uType) {
  std::lock_guard<std::mutex> lock(state().mu);
  state().beeps.push_back(uType);
  return TRUE;
}
