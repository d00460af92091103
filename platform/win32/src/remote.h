// Windows of child processes: the link between a process and a program it
// started with CreateProcess, over which the parent lists, queries and
// messages the child's top-level windows. Internal.
#pragma once

#include <windows.h>

#include <memory>
#include <vector>

namespace nyx::win32 {

// Handles of a child's windows carry this bit.
constexpr uintptr_t kRemoteWindowBit = uintptr_t(1) << 62;
inline bool IsRemoteWindow(HWND h) { return (reinterpret_cast<uintptr_t>(h) & kRemoteWindowBit) != 0; }

BOOL RemotePost(HWND h, UINT msg, WPARAM w, LPARAM l);
LRESULT RemoteSend(HWND h, UINT msg, WPARAM w, LPARAM l);
BOOL RemoteIsWindow(HWND h);
int RemoteGetText(HWND h, LPSTR buffer, int maxCount);
DWORD RemoteThreadProcessId(HWND h, LPDWORD processId);
// Adds the top-level windows of the running children.
void AppendRemoteTopLevel(std::vector<HWND>& list);

// The child's side: called when the user-interface thread is about to wait
// for messages with nothing to do. The first call in a process started by
// CreateProcess starts serving the parent and tells it the process is idle.
void NotifyInputIdle();

}  // namespace nyx::win32
