// Windows of child processes: the link between a process and a program it
// started with CreateProcess, over which the parent lists, queries and
// messages the child's top-level windows. Internal.
#pragma once

#include <windows.h>

#include <memory>
#include <string>
#include <vector>

namespace nyx::win32 {

// Handles of a child's windows carry this bit.
constexpr uintptr_t kRemoteWindowBit = uintptr_t(1) << 62;
inline bool IsRemoteWindow(HWND h) { return (reinterpret_cast<uintptr_t>(h) & kRemoteWindowBit) != 0; }
// ... and windows of a process that published its windows also this one,
// with the process id in bits 32-60.
constexpr uintptr_t kPeerWindowBit = uintptr_t(1) << 61;
inline bool IsPeerWindow(HWND h) { return IsRemoteWindow(h) && (reinterpret_cast<uintptr_t>(h) & kPeerWindowBit) != 0; }

LRESULT PeerSend(HWND h, UINT msg, WPARAM w, LPARAM l);
BOOL PeerPost(HWND h, UINT msg, WPARAM w, LPARAM l);
bool PeerInfo(HWND h, DWORD* tid, DWORD* pid, std::string* title);
// SetWindowPos there (the z-order stays as it is).
BOOL PeerPlace(HWND h, int x, int y, int cx, int cy, UINT flags);
// A top-level window of another process that publishes its windows.
HWND PeerFind(LPCSTR className, LPCSTR windowName);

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
