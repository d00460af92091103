// Windows of another process of the same user: found by class and title,
// messaged (also back to the asker while it waits), and the memory of a file
// mapping handed over by DuplicateHandle from the process that made it, and
// placed and sized there.
#include <windows.h>
#include <win32/filemap.h>
#include <win32/process.h>

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <thread>

#include "ipc_fixture.h"

namespace {

constexpr UINT kReadBlock = WM_USER + 1, kCallBack = WM_USER + 2, kAnswer = WM_USER + 3, kAskPlace = WM_USER + 4;

LRESULT CALLBACK ProbeProc(HWND h, UINT m, WPARAM w, LPARAM l) {
  switch (m) {
    case kReadBlock: {
      // The block of process w: its size back, "hello" read and "world" written.
      HANDLE process = OpenProcess(PROCESS_DUP_HANDLE, FALSE, DWORD(w));
      HANDLE mine = nullptr;
      BOOL ok = DuplicateHandle(process, reinterpret_cast<HANDLE>(l), GetCurrentProcess(), &mine, 0, FALSE,
                                DUPLICATE_SAME_ACCESS);
      CloseHandle(process);
      if (!ok) return -1;
      ULONGLONG size = 0;
      NyxGetFileMappingSize(mine, &size);
      char* view = static_cast<char*>(MapViewOfFile(mine, FILE_MAP_WRITE, 0, 0, 0));
      LRESULT r = view && std::strcmp(view, "hello") == 0 ? LRESULT(size) : -2;
      if (view) std::strcpy(view, "world");
      if (view) UnmapViewOfFile(view);
      CloseHandle(mine);
      return r;
    }
    case kAskPlace: {
      // Where the window lies there: x, y, width, height in a byte each.
      RECT r{};
      GetWindowRect(h, &r);
      return LRESULT(((r.left & 0xFF) << 24) | ((r.top & 0xFF) << 16) | (((r.right - r.left) & 0xFF) << 8) |
                     ((r.bottom - r.top) & 0xFF));
    }
    case kCallBack:
      return SendMessageA(NyxWindowOfProcess(DWORD(getppid()), DWORD(w)), kAnswer, 0, 0) + 1;
    case WM_DESTROY:
      PostQuitMessage(0);
      return 0;
  }
  return DefWindowProcA(h, m, w, l);
}

int g_answers = 0;
LRESULT CALLBACK AskerProc(HWND h, UINT m, WPARAM w, LPARAM l) {
  if (m == kAnswer) return ++g_answers, 7;
  return DefWindowProcA(h, m, w, l);
}

[[noreturn]] void RunProbe() {
  WNDCLASSA wc{};
  wc.lpfnWndProc = ProbeProc;
  wc.lpszClassName = "PeerProbe";
  RegisterClassA(&wc);
  HWND w = CreateWindowA("PeerProbe", "Peer Probe", WS_OVERLAPPED, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  if (!w || !NyxPublishWindows()) _exit(2);
  MSG m;
  while (GetMessageA(&m, nullptr, 0, 0) > 0) DispatchMessageA(&m);
  _exit(0);
}

class PeersTest : public nyxtest::RuntimeTest {};

TEST_F(PeersTest, AWindowOfAnotherProcessIsFoundMessagedAndGivenABlock) {
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) RunProbe();
  HWND probe = nullptr;
  for (int i = 0; i < 500 && !probe; ++i) {
    probe = FindWindowA("PeerProbe", "Peer Probe");
    if (!probe) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  ASSERT_NE(probe, nullptr);
  EXPECT_EQ(FindWindowA("PeerProbe", "Another Title"), nullptr);
  DWORD pid = 0;
  EXPECT_NE(GetWindowThreadProcessId(probe, &pid), 0u);
  EXPECT_EQ(pid, DWORD(child));
  char title[32] = {};
  GetWindowTextA(probe, title, sizeof title);
  EXPECT_STREQ(title, "Peer Probe");

  // A block of this process, read and written there; it knows the size.
  ASSERT_TRUE(NyxPublishWindows());
  HANDLE block = CreateFileMappingA(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, 100, nullptr);
  char* view = static_cast<char*>(MapViewOfFile(block, FILE_MAP_WRITE, 0, 0, 0));
  std::strcpy(view, "hello");
  EXPECT_EQ(SendMessageA(probe, kReadBlock, GetCurrentProcessId(), reinterpret_cast<LPARAM>(block)), 100);
  EXPECT_STREQ(view, "world");
  // A handle that is no mapping here gives nothing there.
  EXPECT_EQ(SendMessageA(probe, kReadBlock, GetCurrentProcessId(), 0x7FFFFFF0), -1);

  // The probe sends back to a window of this thread while it waits.
  WNDCLASSA wc{};
  wc.lpfnWndProc = AskerProc;
  wc.lpszClassName = "PeerAsker";
  RegisterClassA(&wc);
  HWND asker = CreateWindowA("PeerAsker", "", WS_OVERLAPPED, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  g_answers = 0;
  EXPECT_EQ(SendMessageA(probe, kCallBack, NyxWindowValue(asker), 0), 8);
  EXPECT_EQ(g_answers, 1);

  // Placed and sized there.
  EXPECT_TRUE(SetWindowPos(probe, HWND_TOP, 0, 0, 120, 80, SWP_NOMOVE | SWP_NOACTIVATE));
  EXPECT_EQ(SendMessageA(probe, kAskPlace, 0, 0), (0 << 24) | (0 << 16) | (120 << 8) | 80);
  EXPECT_TRUE(MoveWindow(probe, 5, 6, 30, 40, TRUE));
  EXPECT_EQ(SendMessageA(probe, kAskPlace, 0, 0), (5 << 24) | (6 << 16) | (30 << 8) | 40);

  EXPECT_TRUE(PostMessageA(probe, WM_CLOSE, 0, 0));
  int status = 0;
  waitpid(child, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  EXPECT_FALSE(IsWindow(probe));
  EXPECT_FALSE(MoveWindow(probe, 0, 0, 10, 10, FALSE)) << "a window that went is placed nowhere";
  EXPECT_EQ(FindWindowA("PeerProbe", "Peer Probe"), nullptr);
  UnmapViewOfFile(view);
  CloseHandle(block);
  DestroyWindow(asker);
}

}  // namespace
