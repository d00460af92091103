#include "win32_test_util.h"

#include <map>
#include <mutex>

namespace w32test {

namespace {

std::mutex g_mx;
std::vector<Entry> g_log;
std::map<HWND, Handler> g_handlers;

}  // namespace

void ClearLog() {
  std::lock_guard<std::mutex> g(g_mx);
  g_log.clear();
}

std::vector<Entry> LogEntries() {
  std::lock_guard<std::mutex> g(g_mx);
  return g_log;
}

Seq Only(std::initializer_list<UINT> which) {
  Seq out;
  for (const Entry& e : LogEntries())
    for (UINT m : which)
      if (e.m == m) out.emplace_back(e.h, e.m);
  return out;
}

void SetHandler(HWND h, Handler handler) {
  std::lock_guard<std::mutex> g(g_mx);
  g_handlers[h] = std::move(handler);
}

LRESULT CALLBACK TestProc(HWND h, UINT m, WPARAM w, LPARAM l) {
  if (m == WM_NCCREATE) {
    auto* cs = reinterpret_cast<CREATESTRUCT*>(l);
    if (auto* hd = static_cast<Handler*>(cs->lpCreateParams)) SetHandler(h, *hd);
  }
  Handler handler;
  {
    std::lock_guard<std::mutex> g(g_mx);
    g_log.push_back(Entry{h, m, w, l, GetCurrentThreadId()});
    auto it = g_handlers.find(h);
    if (it != g_handlers.end()) handler = it->second;
  }
  if (handler)
    if (auto r = handler(h, m, w, l)) return *r;
  return DefWindowProc(h, m, w, l);
}

HWND Make(DWORD style, RECT r, HWND parent, int id, Handler handler, DWORD exStyle, const char* text) {
  return CreateWindowEx(exStyle, kClass, text, style, r.left, r.top, r.right - r.left, r.bottom - r.top, parent,
                        reinterpret_cast<HMENU>(static_cast<intptr_t>(id)), nullptr,
                        handler ? &handler : nullptr);
}

int PumpAll() {
  MSG m;
  int n = 0;
  while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) {
    if (m.message == WM_QUIT) continue;
    TranslateMessage(&m);
    DispatchMessage(&m);
    ++n;
  }
  return n;
}

void Win32Test::SetUp() {
  WNDCLASS wc{};
  wc.lpfnWndProc = TestProc;
  wc.lpszClassName = kClass;
  wc.cbWndExtra = 16;
  wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
  RegisterClass(&wc);  // once per process; later calls fail harmlessly
  ClearLog();
}

void Win32Test::TearDown() {
  std::vector<HWND> mine;
  EnumThreadWindows(
      GetCurrentThreadId(),
      [](HWND h, LPARAM l) {
        reinterpret_cast<std::vector<HWND>*>(l)->push_back(h);
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&mine));
  {
    std::lock_guard<std::mutex> g(g_mx);
    g_handlers.clear();  // destruction runs on DefWindowProc only
  }
  for (HWND h : mine) DestroyWindow(h);
  MSG m;
  while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) {
  }
  NyxTest_SetClockManual(FALSE);
  NyxTest_ResetInput();
  NyxTest_SetDisplaySize(1280, 1024);
  ClearLog();
}

}  // namespace w32test
