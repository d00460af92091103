// Helpers of the window manager tests: a logging window procedure with
// per-window handlers, and a fixture that leaves no windows behind.
#pragma once

#include <gtest/gtest.h>
#include <windows.h>
#include <win32/testapi.h>

#include <functional>
#include <initializer_list>
#include <optional>
#include <utility>
#include <vector>

namespace w32test {

// Answers a message instead of DefWindowProc when it returns a value.
using Handler = std::function<std::optional<LRESULT>(HWND, UINT, WPARAM, LPARAM)>;
using Seq = std::vector<std::pair<HWND, UINT>>;

struct Entry {
  HWND h;
  UINT m;
  WPARAM w;
  LPARAM l;
  DWORD tid;
};

// Every message that reaches TestProc, in order, from all threads.
void ClearLog();
std::vector<Entry> LogEntries();
// (window, message) of the logged messages whose number is in `which`.
Seq Only(std::initializer_list<UINT> which);

constexpr const char* kClass = "NyxTestWnd";
LRESULT CALLBACK TestProc(HWND h, UINT m, WPARAM w, LPARAM l);
void SetHandler(HWND h, Handler handler);

// Creates a window of the test class; the handler is in place from
// WM_NCCREATE on.
HWND Make(DWORD style, RECT r = {0, 0, 100, 100}, HWND parent = nullptr, int id = 0, Handler handler = {},
          DWORD exStyle = 0, const char* text = "");

// Dispatches everything the queue yields now; returns how many.
int PumpAll();

class Win32Test : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
};

}  // namespace w32test
