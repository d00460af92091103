// Private state of the window manager: windows, classes, thread queues.
//
// One mutex guards all of it. It is never held while a window procedure, a
// timer procedure or a hook runs: code that calls out releases it and, once
// back, looks windows up again by handle, since the callee may have destroyed
// them. Never keep a Wnd* across a call out.
#pragma once

#include <windows.h>

#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "win32/internal.h"

namespace nyx::win32::detail {

using Lock = std::unique_lock<std::mutex>;

struct WndClass {
  ATOM atom = 0;
  std::string name;
  WNDCLASSEX wc{};  // lpszClassName/lpszMenuName point into the strings here
  std::string menuName;
  std::vector<BYTE> extra;
  int windows = 0;
};

struct ThreadQueue;

enum class WndState { Alive, Destroying, Dead };

struct Wnd {
  HWND h{};
  std::shared_ptr<WndClass> cls;
  WNDPROC proc{};
  DWORD style = 0, exStyle = 0;
  LONG_PTR id = 0;  // control id of a child, menu of a top-level window
  LONG_PTR userData = 0;
  HINSTANCE inst{};
  Wnd* parent = nullptr;
  Wnd* owner = nullptr;
  std::vector<Wnd*> children;  // z-order, top first
  RECT rc{};                   // window rectangle in the parent's client coordinates
  RECT client{};               // client rectangle, same coordinates
  std::string text;
  std::vector<BYTE> extra;
  std::vector<std::pair<ATOM, HANDLE>> props;
  DWORD tid = 0;  // owning thread; 0 for the desktop and the message root
  std::shared_ptr<ThreadQueue> q;
  WndState state = WndState::Alive;
  bool updatePending = false, erasePending = false;
  RECT update{};  // client coordinates
  RECT normal{};  // restored rectangle while minimized or maximized
  bool normalValid = false;
  SCROLLINFO scroll[3]{};  // SB_HORZ, SB_VERT, SB_CTL
  UINT scrollDisabled[3]{};
  HRGN region{};                    // window region, owned; null: the whole window
  std::vector<RECT> regionRects;    // its rectangles, window coordinates
};

// A message sent to a window of another thread (or notified), waiting in the
// owner's queue until served.
struct SentMsg {
  HWND hwnd{};
  UINT msg = 0;
  WPARAM w = 0;
  LPARAM l = 0;
  LRESULT result = 0;
  bool done = false, replied = false, notify = false;
  std::shared_ptr<ThreadQueue> sender;  // null for notifications
  std::vector<BYTE> payload;            // copy of WM_COPYDATA data
  COPYDATASTRUCT cds{};
};

struct Timer {
  HWND hwnd{};
  UINT_PTR id = 0;
  UINT elapse = 0;
  ULONGLONG due = 0;
  TIMERPROC proc{};
};

struct ThreadQueue {
  DWORD tid = 0;
  bool alive = true;
  std::condition_variable cv;
  std::deque<MSG> posted;
  std::deque<std::shared_ptr<SentMsg>> sent;
  bool quit = false;
  int quitCode = 0;
  std::vector<Timer> timers;
  HWND active{}, focus{};
  DWORD msgTime = 0, msgPos = 0;
  // Messages this thread is handling, innermost last: the cross-thread message
  // or null for a call from this thread itself.
  std::vector<SentMsg*> inbound;
};

struct State {
  std::mutex mx;
  std::unordered_map<HWND, std::shared_ptr<Wnd>> wnds;
  uintptr_t nextHandle = 0x10020;
  std::unordered_map<DWORD, std::shared_ptr<ThreadQueue>> queues;
  std::vector<std::shared_ptr<WndClass>> classes;
  std::vector<std::string> atoms;  // atom 0xC000 + i
  Wnd* desktop = nullptr;
  Wnd* messageRoot = nullptr;
  HWND capture{}, foreground{};
  int displayCx = 1280, displayCy = 1024;
  UINT_PTR nextTimerId = 0x100;
  BYTE keys[256]{};
  POINT cursor{};
  HCURSOR cursorHandle{};
  int cursorCount = 0;
  GdiHooks hooks{};
  HandlePoll handlePoll = nullptr;
  std::vector<HRGN> orphanRegions;  // regions of freed windows, deleted outside the lock
};

State& St();  // created on first use, never destroyed

// ---- state.cpp ------------------------------------------------------------
DWORD CurTid();
ThreadQueue* CurQ(Lock& lk);  // the calling thread's queue, created on demand
std::shared_ptr<ThreadQueue> CurQShared(Lock& lk);
std::shared_ptr<ThreadQueue> QueueOf(DWORD tid);
void SetErr(DWORD code);
void NotifyAll();  // wakes every waiting thread; lock held
ATOM AtomAdd(const char* name);
ATOM AtomFind(const char* name);
bool EqualNoCase(const std::string& a, const char* b);

// ---- window.cpp ------------------------------------------------------------
Wnd* Get(HWND h);       // a window that is not yet freed (alive or being destroyed)
Wnd* GetAlive(HWND h);  // a window not being destroyed
Wnd* Checked(HWND h);   // Get, reporting ERROR_INVALID_WINDOW_HANDLE when there is none
bool IsDescendant(const Wnd* ancestor, const Wnd* w);
Wnd* RootOf(Wnd* w);  // top-level ancestor (a child of the desktop or message root)
bool IsTopLevel(const Wnd* w);
void Unlink(Wnd* w);
void LinkAt(Wnd* parent, Wnd* w, HWND insertAfter);
// Calls proc for hwnd on this thread with the lock released.
LRESULT CallProc(Lock& lk, WNDPROC proc, HWND h, UINT m, WPARAM w, LPARAM l, SentMsg* inbound);
// Window procedure of hwnd, called on this thread (hwnd must belong to it).
LRESULT CallWnd(Lock& lk, HWND h, UINT m, WPARAM w, LPARAM l);
BOOL DestroyLocked(Lock& lk, HWND h);
void DestroyThreadWindows(Lock& lk, DWORD tid);

// ---- message.cpp ------------------------------------------------------------
// Sends a message; false when the window is gone or the send timed out.
bool SendEx(Lock& lk, HWND h, UINT m, WPARAM w, LPARAM l, UINT smto, DWORD timeoutMs, LRESULT* out);
LRESULT Send(Lock& lk, HWND h, UINT m, WPARAM w, LPARAM l);
bool PostLocked(HWND h, UINT m, WPARAM w, LPARAM l);
void ServeSent(Lock& lk, const std::shared_ptr<ThreadQueue>& q);
void FailPendingSends(ThreadQueue* q);
// Waits on q until notified or the tick clock reaches deadline (~0: forever).
// Returns false when the deadline has passed.
bool WaitUntilTick(Lock& lk, ThreadQueue* q, ULONGLONG deadline);

// ---- timer.cpp --------------------------------------------------------------
ULONGLONG Tick();
bool ClockManual();
void KillWindowTimers(ThreadQueue* q, HWND h);
// First due timer of q matching the filters; null when none.
Timer* DueTimer(ThreadQueue* q, HWND filter, UINT fmin, UINT fmax, ULONGLONG now);
ULONGLONG NextTimerDue(ThreadQueue* q, ULONGLONG now);  // ~0 when none pending

// ---- winpos.cpp -------------------------------------------------------------
POINT ClientOrigin(const Wnd* w);  // on screen
RECT ScreenRect(const Wnd* w);
// The screen point lies in the window's region (always, without one).
bool InWindowRegion(const Wnd* w, POINT screen);
RECT ClientRectLocal(const Wnd* w);  // (0, 0, width, height)
RECT NonClientInsets(DWORD style, DWORD exStyle, bool menu);
bool VisibleLocked(const Wnd* w);  // WS_VISIBLE on w and all ancestors
// The part of the client area (client coordinates) that the client areas
// of its ancestors below the top-level window leave uncovered: all of it
// for a top-level window, nothing for a child moved out of its parent.
RECT ShownClientLocal(const Wnd* w);
BOOL SetWindowPosLocked(Lock& lk, HWND h, HWND after, int x, int y, int cx, int cy, UINT flags);
BOOL ShowWindowLocked(Lock& lk, HWND h, int cmd);
void FillMinMaxInfo(const Wnd* w, MINMAXINFO* mmi);
int Metric(int index);
HWND WindowAtLocked(POINT screen);  // WindowFromPoint
RECT DefaultClientRect(const Wnd* w, const RECT& window);  // default WM_NCCALCSIZE

// ---- defproc.cpp / window.cpp ------------------------------------------------
int CopyWindowText(const std::string& text, LPSTR buf, int max);

// ---- paint.cpp --------------------------------------------------------------
void InvalidateLocked(Wnd* w, const RECT* rc, bool erase, bool children);
bool NeedsPaint(const Wnd* w);
Wnd* FindPaintWindow(ThreadQueue* q, HWND filter);
void ClearUpdate(Wnd* w);

// ---- input.cpp --------------------------------------------------------------
void ForgetWindowInput(Lock& lk, Wnd* w);  // focus, active, capture on destroy
void TrackKeyMessage(const MSG& m);
HWND SetFocusLocked(Lock& lk, HWND h);
HWND SetActiveLocked(Lock& lk, HWND h);

// ---- hit tests --------------------------------------------------------------
LRESULT HitTest(const Wnd* w, POINT screen);

inline bool RectEmpty(const RECT& r) { return r.right <= r.left || r.bottom <= r.top; }
inline RECT MakeRect(LONG l, LONG t, LONG r, LONG b) { return RECT{l, t, r, b}; }
RECT Intersect(const RECT& a, const RECT& b);
RECT Union(const RECT& a, const RECT& b);

}  // namespace nyx::win32::detail
