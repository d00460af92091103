// Events, and their part in MsgWaitForMultipleObjects.
#include <windows.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <vector>

#include "kernel_handles.h"
#include "win32/internal.h"

namespace nyx::win32 {
namespace {

// One lock and one condition for all events: waits are short and rare.
std::mutex& EventLock() {
  // Neither this mutex nor the condition below is ever destroyed, so a thread still waiting at
  // process exit does not lose them underneath it.
  static auto* m = new std::mutex;
  return *m;
}
std::condition_variable& EventSignal() {
  static auto* cv = new std::condition_variable;
  return *cv;
}

// EventLock guards signalled; manual is set before the handle is handed out and does not change
// afterwards.
struct Event : KernelObject {
  bool manual = false;
  bool signalled = false;
};

// Takes the event when it is signalled (an auto-reset event falls back).
// Called with EventLock held.
bool Take(Event& e) {
  if (!e.signalled) return false;
  if (!e.manual) e.signalled = false;
  return true;
}

// Tests without blocking. Returns the index of the event taken, 0 when waitAll succeeds, -1 when
// the wait is not satisfied and -2 when a handle is no event. With the second and third of three
// events signalled and waitAll off, it returns 1 and the third stays signalled.
int PollEvents(DWORD count, const HANDLE* handles, BOOL waitAll) {
  // These references keep the events alive during the check even if another thread closes a
  // handle.
  std::vector<std::shared_ptr<Event>> events;
  for (DWORD i = 0; i < count; ++i) {
    auto e = kernelObjectAs<Event>(handles[i]);
    if (!e) return -2;
    events.push_back(std::move(e));
  }
  std::lock_guard<std::mutex> lock(EventLock());
  // All events are checked before any is taken, so a wait that is not yet satisfied resets none of
  // them.
  if (waitAll) {
    for (auto& e : events)
      if (!e->signalled) return -1;
    for (auto& e : events) Take(*e);
    return 0;
  }
  for (DWORD i = 0; i < count; ++i)
    if (Take(*events[i])) return int(i);
  return -1;
}

// The static's initializer runs once, even when several threads create their first event together.
void InstallPoll() {
  static bool installed = [] {
    SetHandlePoll(PollEvents);
    return true;
  }();
  (void)installed;
}

// The event of a handle; null (and the error set) when it is none.
std::shared_ptr<Event> EventOf(HANDLE handle) {
  auto e = kernelObjectAs<Event>(handle);
  if (!e) SetLastError(ERROR_INVALID_HANDLE);
  return e;
}

}  // namespace

long WaitChangeNotification(HANDLE handle, DWORD ms);

}  // namespace nyx::win32

using namespace nyx::win32;

extern "C" {

HANDLE WINAPI CreateEventA(LPSECURITY_ATTRIBUTES, BOOL manualReset, BOOL initialState, LPCSTR name) {
  if (name && *name) {
    SetLastError(ERROR_NOT_SUPPORTED);
    return nullptr;
  }
  // Comes before the first event handle exists, so a message wait that is given one already has
  // the poll.
  InstallPoll();
  auto e = std::make_shared<Event>();
  e->manual = manualReset != FALSE;
  e->signalled = initialState != FALSE;
  // Clears a stale code, as callers may look at the last error even after success.
  SetLastError(ERROR_SUCCESS);
  return addKernelObject(std::move(e));
}

BOOL WINAPI SetEvent(HANDLE event) {
  auto e = EventOf(event);
  if (!e) return FALSE;
  {
    std::lock_guard<std::mutex> lock(EventLock());
    e->signalled = true;
  }
  // All events share one condition, so notify_one could wake a thread that waits for a different
  // event.
  EventSignal().notify_all();
  WakeAllWaiters();
  return TRUE;
}

BOOL WINAPI ResetEvent(HANDLE event) {
  auto e = EventOf(event);
  if (!e) return FALSE;
  std::lock_guard<std::mutex> lock(EventLock());
  e->signalled = false;
  return TRUE;
}

// The kinds of handle are tried in turn, a negative change result meaning "go on". EventOf comes
// last because it sets the error when nothing matches.
DWORD WINAPI WaitForSingleObject(HANDLE handle, DWORD ms) {
  if (auto waitable = kernelObjectAs<WaitableObject>(handle)) return waitable->Wait(ms);
  long change = WaitChangeNotification(handle, ms);
  if (change >= 0) return DWORD(change);
  auto e = EventOf(handle);
  if (!e) return WAIT_FAILED;
  std::unique_lock<std::mutex> lock(EventLock());
  // Covers spurious wake-ups and wake-ups meant for other events. With ms 0 it is tested without
  // sleeping, which makes the call a plain poll.
  auto ready = [&] { return e->signalled; };
  if (ms == INFINITE) {
    EventSignal().wait(lock, ready);
  } else if (!EventSignal().wait_for(lock, std::chrono::milliseconds(ms), ready)) {
    return WAIT_TIMEOUT;
  }
  // The lock has been held since ready returned true, so one SetEvent on an auto-reset event
  // releases a single waiter; the others find it unsignalled and sleep on.
  Take(*e);
  return WAIT_OBJECT_0;
}

}  // extern "C"
