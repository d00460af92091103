// Shared state, thread queues and the atom table of the window manager.
#include "user.h"

#include <sys/syscall.h>
#include <unistd.h>

#include <cctype>
#include <cstring>

namespace nyx::win32::detail {

namespace {

LRESULT CALLBACK RootProc(HWND h, UINT m, WPARAM w, LPARAM l) { return DefWindowProc(h, m, w, l); }

// Works on the State passed in and must not call St(), because it runs while St() is still
// initializing its static. The window's tid stays 0, so no thread owns it, and the map entry keeps
// the returned pointer valid. Client and window rectangles are equal: a root has no frame.
Wnd* MakeRoot(State& s, int cx, int cy) {
  auto w = std::make_shared<Wnd>();
  w->h = reinterpret_cast<HWND>(s.nextHandle);
  s.nextHandle += 4;
  w->proc = RootProc;
  w->style = WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN | WS_CLIPSIBLINGS;
  w->rc = w->client = RECT{0, 0, cx, cy};
  s.wnds[w->h] = w;
  return w.get();
}

// Cleans up after a thread that used windows or messages: its windows go away
// without messages (their procedures may already be unusable), senders waiting
// on it are released and its queue is forgotten.
struct ThreadGuard {
  std::shared_ptr<ThreadQueue> q;
  // Runs at thread exit and does nothing for a thread that never asked for its queue. The windows
  // go first, while the queue is still registered; q keeps the queue itself alive past the erase
  // from the map.
  ~ThreadGuard() {
    if (!q) return;
    State& s = St();
    Lock lk(s.mx);
    DestroyThreadWindows(lk, q->tid);
    q->alive = false;
    FailPendingSends(q.get());
    q->timers.clear();
    s.queues.erase(q->tid);
  }
};

thread_local ThreadGuard t_guard;
thread_local DWORD t_tid = 0;

}  // namespace

State& St() {
  static State* s = [] {
    auto* st = new State;
    st->desktop = MakeRoot(*st, st->displayCx, st->displayCy);
    st->messageRoot = MakeRoot(*st, 100, 100);
    // The message root is hidden, so windows below it do not count as visible, whatever their own
    // style says.
    st->messageRoot->style &= ~WS_VISIBLE;
    return st;
  }();
  return *s;
}

// Asks the kernel once per thread; 0 can mark "not asked yet" because no thread has that id.
DWORD CurTid() {
  if (!t_tid) t_tid = static_cast<DWORD>(syscall(SYS_gettid));
  return t_tid;
}

// The unused Lock parameter makes callers show that they hold the state lock, which the insertion
// into queues needs. Storing the queue in t_guard is also what arranges the cleanup at thread
// exit.
std::shared_ptr<ThreadQueue> CurQShared(Lock&) {
  if (!t_guard.q) {
    auto q = std::make_shared<ThreadQueue>();
    q->tid = CurTid();
    St().queues[q->tid] = q;
    t_guard.q = q;
  }
  return t_guard.q;
}

// The raw pointer stays good for as long as the calling thread runs, since t_guard holds a
// reference.
ThreadQueue* CurQ(Lock& lk) { return CurQShared(lk).get(); }

// Null for a thread that has not created a queue or has already ended. The lock must be held.
std::shared_ptr<ThreadQueue> QueueOf(DWORD tid) {
  auto& qs = St().queues;
  auto it = qs.find(tid);
  return it == qs.end() ? nullptr : it->second;
}

void SetErr(DWORD code) { SetLastError(code); }

void NotifyAll() {
  for (auto& [tid, q] : St().queues) q->cv.notify_all();
}

// The casts matter: tolower is undefined for negative values, which a plain char above 0x7F may
// be.
bool EqualNoCase(const std::string& a, const char* b) {
  size_t n = std::strlen(b);
  if (a.size() != n) return false;
  for (size_t i = 0; i < n; ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
      return false;
  return true;
}

// An atom is the name's index plus 0xC000, so the third name is 0xC002. Entries must therefore
// never be removed or reordered. 0 means not found.
ATOM AtomFind(const char* name) {
  if (!name || !*name) return 0;
  auto& atoms = St().atoms;
  for (size_t i = 0; i < atoms.size(); ++i)
    if (EqualNoCase(atoms[i], name)) return static_cast<ATOM>(0xC000 + i);
  return 0;
}

ATOM AtomAdd(const char* name) {
  if (ATOM a = AtomFind(name)) return a;
  if (!name || !*name) return 0;
  auto& atoms = St().atoms;
  // 0x4000 names fill 0xC000 to 0xFFFF; one more would wrap the 16-bit ATOM to 0, the failure
  // value.
  if (atoms.size() >= 0x4000) return 0;
  atoms.emplace_back(name);
  return static_cast<ATOM>(0xC000 + atoms.size() - 1);
}

}  // namespace nyx::win32::detail

using namespace nyx::win32::detail;

extern "C" {

DWORD GetCurrentThreadId(void) { return CurTid(); }
DWORD GetCurrentProcessId(void) { return static_cast<DWORD>(getpid()); }
HANDLE GetCurrentProcess(void) { return reinterpret_cast<HANDLE>(static_cast<LONG_PTR>(-1)); }

// Names that differ only in ASCII case get the same number, because AtomAdd looks for an existing
// entry first.
UINT RegisterWindowMessageA(LPCSTR name) {
  Lock lk(St().mx);
  ATOM a = AtomAdd(name);
  if (!a) SetErr(ERROR_INVALID_PARAMETER);
  return a;
}

}  // extern "C"
