// Sending, posting and retrieving messages.
//
// A message sent to a window of another thread is queued on that thread's
// sent list; the sender then waits, serving messages sent to itself in the
// meantime, so two threads sending to each other never dead-lock. A thread
// serves its sent list whenever it pumps (PeekMessage, GetMessage,
// WaitMessage) or waits in a send of its own.
//
// Retrieval order: sent messages (served, never returned), posted messages,
// WM_QUIT, WM_PAINT, WM_TIMER.
#include <algorithm>
#include <chrono>
#include <cstring>

#include "remote.h"
#include "user.h"

namespace nyx::win32::detail {

namespace {

// 0 and 0 let everything through. A minimum above the maximum wraps round: 0x200 to 0x100 accepts
// values from 0x200 up and those up to 0x100.
bool FilterMatch(UINT m, UINT fmin, UINT fmax) {
  if (fmin == 0 && fmax == 0) return true;
  return fmin <= fmax ? (m >= fmin && m <= fmax) : (m >= fmin || m <= fmax);
}

bool WindowMatch(HWND msgWnd, HWND filter) {
  if (!filter) return true;
  // -1 selects messages posted to the thread itself, which have no window. Any other filter also
  // accepts its descendants.
  if (filter == reinterpret_cast<HWND>(-1)) return msgWnd == nullptr;
  if (msgWnd == filter) return true;
  Wnd* f = Get(filter);
  Wnd* w = Get(msgWnd);
  return f && w && IsDescendant(f, w);
}

// The queue-status kind of a posted message.
UINT QsOf(UINT m) {
  if (m >= WM_KEYFIRST && m <= WM_KEYLAST) return QS_KEY;
  // Has to precede the mouse range test, which includes WM_MOUSEMOVE.
  if (m == WM_MOUSEMOVE) return QS_MOUSEMOVE;
  if (m >= WM_MOUSEFIRST && m <= WM_MOUSELAST) return QS_MOUSEBUTTON;
  return QS_POSTMESSAGE | QS_ALLPOSTMESSAGE;
}

MSG MakeMsg(HWND h, UINT m, WPARAM w, LPARAM l) {
  const State& s = St();
  MSG msg{h, m, w, l, static_cast<DWORD>(Tick()), s.cursor};
  return msg;
}

void Deliver(Lock& lk, const std::shared_ptr<SentMsg>& rec, const std::shared_ptr<ThreadQueue>& q) {
  Wnd* w = Get(rec->hwnd);
  LRESULT r = 0;
  // The window may have been destroyed since the message was queued. The procedure is then skipped
  // and the sender gets 0.
  if (w && w->tid == q->tid) r = CallProc(lk, w->proc, rec->hwnd, rec->msg, rec->w, rec->l, rec.get());
  // An answer already given through ReplyMessage stands; the procedure's return value is then
  // dropped.
  if (!rec->replied) {
    rec->result = r;
    rec->replied = true;
  }
  rec->done = true;
  // There is no sender for notify messages, nor for one whose sender has timed out.
  if (rec->sender) rec->sender->cv.notify_all();
}

// Copies the data of WM_COPYDATA for the receiver.
LPARAM CopyPayload(SentMsg& rec) {
  auto* src = reinterpret_cast<const COPYDATASTRUCT*>(rec.l);
  if (!src) return 0;
  // The record owns the copy and `cds` points into it, so the data outlives a sender that stops
  // waiting. The record must stay in place once this pointer is handed out.
  rec.cds = *src;
  if (src->lpData && src->cbData) {
    const BYTE* p = static_cast<const BYTE*>(src->lpData);
    rec.payload.assign(p, p + src->cbData);
    rec.cds.lpData = rec.payload.data();
  } else {
    rec.cds.lpData = nullptr;
  }
  return reinterpret_cast<LPARAM>(&rec.cds);
}

bool PeekCore(Lock& lk, const std::shared_ptr<ThreadQueue>& q, MSG* out, HWND filter, UINT fmin, UINT fmax,
              UINT flags) {
  // The high word of the flags picks the kinds of message wanted, as in PM_REMOVE | (QS_PAINT <<
  // 16); 0 means all of them.
  UINT qs = flags >> 16;
  if (!qs) qs = QS_ALLINPUT | QS_ALLPOSTMESSAGE;
  if (qs & QS_SENDMESSAGE)
    while (!q->sent.empty()) ServeSent(lk, q);
  const bool remove = flags & PM_REMOVE;
  MSG m{};
  bool found = false;
  if (qs & (QS_POSTMESSAGE | QS_ALLPOSTMESSAGE | QS_INPUT)) {
    // Takes the oldest message that passes all three tests and leaves earlier ones that don't in
    // their order.
    for (auto it = q->posted.begin(); it != q->posted.end(); ++it) {
      if (!(QsOf(it->message) & qs) || !FilterMatch(it->message, fmin, fmax) || !WindowMatch(it->hwnd, filter))
        continue;
      m = *it;
      if (remove) q->posted.erase(it);
      found = true;
      break;
    }
  }
  // The quit flag ignores the window and message filters, but waits until no posted message
  // matches. A peek without PM_REMOVE leaves it set.
  if (!found && q->quit) {
    m = MSG{nullptr, WM_QUIT, static_cast<WPARAM>(q->quitCode), 0, static_cast<DWORD>(Tick()), St().cursor};
    if (remove) q->quit = false;
    found = true;
  }
  if (!found && (qs & QS_PAINT) && FilterMatch(WM_PAINT, fmin, fmax)) {
    // WM_PAINT is made up on demand and not stored. Removing it clears nothing here, so it comes
    // back for as long as FindPaintWindow reports the window.
    if (Wnd* w = FindPaintWindow(q.get(), filter)) {
      m = MakeMsg(w->h, WM_PAINT, 0, 0);
      found = true;
    }
  }
  if (!found && (qs & QS_TIMER) && FilterMatch(WM_TIMER, fmin, fmax)) {
    ULONGLONG now = Tick();
    if (Timer* t = DueTimer(q.get(), filter, fmin, fmax, now)) {
      m = MakeMsg(t->hwnd, WM_TIMER, t->id, reinterpret_cast<LPARAM>(t->proc));
      // Counts from now, not from the old due time, so missed ticks don't pile up: with a period
      // of 100 due at 1000 and fetched at 1350, the next is due at 1450.
      if (remove) t->due = now + t->elapse;
      found = true;
    }
  }
  if (!found) return false;
  // Only a removed message changes what GetMessageTime and GetMessagePos report and the tracked
  // key state; a mere peek does not.
  if (remove) {
    q->msgTime = m.time;
    q->msgPos = static_cast<DWORD>(MAKELONG(m.pt.x, m.pt.y));
    TrackKeyMessage(m);
  }
  if (out) *out = m;
  return true;
}

// What the queue holds, as QS_ bits.
DWORD QueueBits(ThreadQueue* q) {
  DWORD st = 0;
  for (const MSG& m : q->posted) st |= QsOf(m.message);
  if (q->quit) st |= QS_POSTMESSAGE | QS_ALLPOSTMESSAGE;
  if (FindPaintWindow(q, nullptr)) st |= QS_PAINT;
  if (DueTimer(q, nullptr, 0, 0, Tick())) st |= QS_TIMER;
  if (!q->sent.empty()) st |= QS_SENDMESSAGE;
  return st;
}

// Sent messages don't count, since they are served and never returned to the caller.
bool Available(ThreadQueue* q) { return (QueueBits(q) & ~QS_SENDMESSAGE) != 0; }

}  // namespace

// Returns false without waiting when the deadline has passed, and true after any wake-up, even one
// without cause. Callers therefore loop and test their condition again. The wait gives up the
// lock, so queues and windows may have changed on return.
bool WaitUntilTick(Lock& lk, ThreadQueue* q, ULONGLONG deadline) {
  ULONGLONG now = Tick();
  if (deadline <= now) return false;
  // Under a manual clock real time says nothing about the deadline, so waking depends on a notify.
  if (deadline == ~0ULL || ClockManual())
    q->cv.wait(lk);
  else
    q->cv.wait_for(lk, std::chrono::milliseconds(deadline - now));
  return true;
}

void ServeSent(Lock& lk, const std::shared_ptr<ThreadQueue>& q) {
  if (q->sent.empty()) return;
  auto rec = q->sent.front();
  // Popped before delivery, so a procedure that pumps messages itself doesn't serve the same one
  // again.
  q->sent.pop_front();
  Deliver(lk, rec, q);
}

void FailPendingSends(ThreadQueue* q) {
  for (auto& rec : q->sent) {
    // Marked done but not replied, which SendEx reads as a failed send.
    rec->done = true;
    if (rec->sender) rec->sender->cv.notify_all();
  }
  q->sent.clear();
}

bool SendEx(Lock& lk, HWND h, UINT m, WPARAM w, LPARAM l, UINT smto, DWORD timeoutMs, LRESULT* out) {
  *out = 0;
  Wnd* wnd = Checked(h);
  if (!wnd) return false;
  auto rec = std::make_shared<SentMsg>();
  rec->hwnd = h;
  rec->msg = m;
  rec->w = w;
  rec->l = l;
  if (m == WM_COPYDATA) rec->l = CopyPayload(*rec);
  // A window of this thread, or of none, is called directly; the queue and the timeout play no
  // part.
  if (wnd->tid == 0 || wnd->tid == CurTid()) {
    *out = CallProc(lk, wnd->proc, h, m, w, rec->l, nullptr);
    return true;
  }
  auto me = CurQShared(lk);
  auto target = wnd->q;
  if (!target || !target->alive) {
    SetErr(ERROR_INVALID_WINDOW_HANDLE);
    return false;
  }
  rec->sender = me;
  target->sent.push_back(rec);
  target->cv.notify_all();
  // With Tick() at 5000 and a timeout of 200 the deadline is 5200; INFINITE becomes the largest
  // value, which WaitUntilTick takes as no limit.
  const ULONGLONG deadline = timeoutMs == INFINITE ? ~0ULL : Tick() + timeoutMs;
  while (!rec->done) {
    // SMTO_BLOCK turns off serving during the wait, so incoming sends stay queued until it ends.
    if (!(smto & SMTO_BLOCK) && !me->sent.empty()) {
      ServeSent(lk, me);
      continue;
    }
    if (!WaitUntilTick(lk, me.get(), deadline) && !rec->done) {
      // Too late: the receiver still gets the message but the answer is lost.
      rec->sender = nullptr;
      SetErr(ERROR_TIMEOUT);
      return false;
    }
  }
  if (!rec->replied) {  // the receiver's thread ended first
    SetErr(ERROR_INVALID_WINDOW_HANDLE);
    return false;
  }
  *out = rec->result;
  return true;
}

LRESULT Send(Lock& lk, HWND h, UINT m, WPARAM w, LPARAM l) {
  // Remains 0 when the send fails, so callers cannot tell that from an answer of 0.
  LRESULT r = 0;
  SendEx(lk, h, m, w, l, SMTO_NORMAL, INFINITE, &r);
  return r;
}

// The caller holds St().mx. The time and cursor position are stamped now, at posting, not when the
// message is fetched.
bool PostLocked(HWND h, UINT m, WPARAM w, LPARAM l) {
  Wnd* wnd = Get(h);
  if (!wnd || !wnd->q) {
    SetErr(ERROR_INVALID_WINDOW_HANDLE);
    return false;
  }
  wnd->q->posted.push_back(MakeMsg(h, m, w, l));
  wnd->q->cv.notify_all();
  return true;
}

}  // namespace nyx::win32::detail

using namespace nyx::win32::detail;

namespace {

// A copy of the handles, because procedures run during a broadcast can create or destroy windows
// and change the child list. Each handle is looked up again when its turn comes.
std::vector<HWND> TopLevelWindows() {
  std::vector<HWND> v;
  for (Wnd* c : St().desktop->children) v.push_back(c->h);
  return v;
}

bool ValidFilter(HWND filter) {
  return !filter || filter == reinterpret_cast<HWND>(-1) || Get(filter);
}

}  // namespace

extern "C" {

LRESULT SendMessageA(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  // Handled before the lock is taken, so this process's windows aren't held up during the remote
  // call.
  if (nyx::win32::IsRemoteWindow(hWnd)) return nyx::win32::RemoteSend(hWnd, msg, wParam, lParam);
  Lock lk(St().mx);
  if (hWnd == HWND_BROADCAST) {
    for (HWND h : TopLevelWindows()) Send(lk, h, msg, wParam, lParam);
    return 0;
  }
  return Send(lk, hWnd, msg, wParam, lParam);
}

LRESULT SendMessageTimeoutA(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam, UINT flags, UINT timeoutMs,
                           PDWORD_PTR result) {
  Lock lk(St().mx);
  LRESULT r = 0;
  bool ok = true;
  if (hWnd == HWND_BROADCAST) {
    // Each window gets the full timeout: three that don't answer at 500 ms each take about 1500
    // ms. Single failures are ignored and the result is 0.
    for (HWND h : TopLevelWindows()) SendEx(lk, h, msg, wParam, lParam, flags, timeoutMs, &r);
    r = 0;
  } else {
    ok = SendEx(lk, hWnd, msg, wParam, lParam, flags, timeoutMs, &r);
  }
  if (result) *result = static_cast<DWORD_PTR>(r);
  return ok ? TRUE : FALSE;
}

BOOL SendNotifyMessageA(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  Lock lk(St().mx);
  std::vector<HWND> targets = hWnd == HWND_BROADCAST ? TopLevelWindows() : std::vector<HWND>{hWnd};
  bool ok = true;
  for (HWND h : targets) {
    Wnd* w = Get(h);
    if (!w) {
      SetErr(ERROR_INVALID_WINDOW_HANDLE);
      ok = false;
      continue;
    }
    // Windows of this thread are called at once, before the function returns; only those of other
    // threads are queued.
    if (w->tid == 0 || w->tid == CurTid()) {
      Send(lk, h, msg, wParam, lParam);
      continue;
    }
    // The caller doesn't wait, so the data behind the pointer could be gone by the time the
    // receiver reads it.
    if (msg == WM_COPYDATA) {
      SetErr(ERROR_MESSAGE_SYNC_ONLY);
      ok = false;
      continue;
    }
    if (!w->q || !w->q->alive) continue;
    auto rec = std::make_shared<SentMsg>();
    rec->hwnd = h;
    rec->msg = msg;
    rec->w = wParam;
    rec->l = lParam;
    // No sender is stored, so delivery wakes nobody, and InSendMessageEx reports ISMEX_NOTIFY.
    rec->notify = true;
    w->q->sent.push_back(rec);
    w->q->cv.notify_all();
  }
  return ok;
}

BOOL PostMessageA(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_COPYDATA) {
    SetErr(ERROR_MESSAGE_SYNC_ONLY);
    return FALSE;
  }
  if (nyx::win32::IsRemoteWindow(hWnd)) return nyx::win32::RemotePost(hWnd, msg, wParam, lParam);
  Lock lk(St().mx);
  if (!hWnd) {
    ThreadQueue* q = CurQ(lk);
    // Needs no notify, as the thread that would wait on this queue is the one posting.
    q->posted.push_back(MakeMsg(nullptr, msg, wParam, lParam));
    return TRUE;
  }
  if (hWnd == HWND_BROADCAST) {
    for (HWND h : TopLevelWindows()) PostLocked(h, msg, wParam, lParam);
    return TRUE;
  }
  return PostLocked(hWnd, msg, wParam, lParam);
}

BOOL PostThreadMessageA(DWORD threadId, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_COPYDATA) {
    SetErr(ERROR_MESSAGE_SYNC_ONLY);
    return FALSE;
  }
  Lock lk(St().mx);
  auto q = QueueOf(threadId);
  if (!q || !q->alive) {
    SetErr(ERROR_INVALID_THREAD_ID);
    return FALSE;
  }
  // Carries no window, so DispatchMessage ignores it; the thread's own loop has to handle it.
  q->posted.push_back(MakeMsg(nullptr, msg, wParam, lParam));
  q->cv.notify_all();
  return TRUE;
}

VOID PostQuitMessage(int exitCode) {
  Lock lk(St().mx);
  ThreadQueue* q = CurQ(lk);
  // A flag, not a queue entry, so messages already posted are retrieved first. A second call
  // before retrieval replaces the exit code.
  q->quit = true;
  q->quitCode = exitCode;
}

BOOL InSendMessage(void) { return (InSendMessageEx(nullptr) & (ISMEX_SEND | ISMEX_NOTIFY)) != 0; }

DWORD InSendMessageEx(LPVOID) {
  Lock lk(St().mx);
  ThreadQueue* q = CurQ(lk);
  // The last entry is the innermost call; a null one means that call did not come from another
  // thread's send.
  if (q->inbound.empty() || !q->inbound.back()) return ISMEX_NOSEND;
  const SentMsg* rec = q->inbound.back();
  DWORD r = rec->notify ? ISMEX_NOTIFY : ISMEX_SEND;
  if (rec->replied && !rec->notify) r |= ISMEX_REPLIED;
  return r;
}

BOOL ReplyMessage(LRESULT result) {
  Lock lk(St().mx);
  ThreadQueue* q = CurQ(lk);
  if (q->inbound.empty() || !q->inbound.back()) return FALSE;
  SentMsg* rec = q->inbound.back();
  // Only the first reply counts, and a notify message has nobody to answer.
  if (rec->notify || rec->replied) return FALSE;
  rec->result = result;
  rec->replied = true;
  // Releases the sender while the procedure is still running; Deliver later sees `replied` and
  // keeps this result.
  rec->done = true;
  if (rec->sender) rec->sender->cv.notify_all();
  return TRUE;
}

BOOL PeekMessageA(LPMSG msg, HWND hWnd, UINT filterMin, UINT filterMax, UINT removeFlags) {
  Lock lk(St().mx);
  auto q = CurQShared(lk);
  if (!ValidFilter(hWnd)) {
    SetErr(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  return PeekCore(lk, q, msg, hWnd, filterMin, filterMax, removeFlags);
}

BOOL GetMessageA(LPMSG msg, HWND hWnd, UINT filterMin, UINT filterMax) {
  Lock lk(St().mx);
  auto q = CurQShared(lk);
  MSG m{};
  for (;;) {
    // Checked on each pass, since the window can be destroyed while this thread waits or serves
    // sends.
    if (!ValidFilter(hWnd)) {
      SetErr(ERROR_INVALID_WINDOW_HANDLE);
      return -1;
    }
    if (PeekCore(lk, q, &m, hWnd, filterMin, filterMax, PM_REMOVE)) break;
    // A send queued by now has already given its notify, so sleeping could miss it.
    if (!q->sent.empty()) continue;
    nyx::win32::NotifyInputIdle();
    WaitUntilTick(lk, q.get(), NextTimerDue(q.get(), Tick()));
  }
  if (msg) *msg = m;
  // FALSE only for WM_QUIT, while a bad window gives -1, so loops should test for a result above
  // 0.
  return m.message != WM_QUIT;
}

BOOL WaitMessage(void) {
  Lock lk(St().mx);
  auto q = CurQShared(lk);
  for (;;) {
    while (!q->sent.empty()) ServeSent(lk, q);
    // Messages that were already waiting count too, so this returns at once if the queue isn't
    // empty.
    if (Available(q.get())) return TRUE;
    nyx::win32::NotifyInputIdle();
    WaitUntilTick(lk, q.get(), NextTimerDue(q.get(), Tick()));
  }
}

DWORD GetQueueStatus(UINT flags) {
  Lock lk(St().mx);
  DWORD st = QueueBits(CurQ(lk)) & flags;
  // Both words carry the same bits: QS_PAINT alone gives 0x00200020.
  return MAKELONG(st, st);
}

BOOL GetInputState(void) { return (GetQueueStatus(QS_INPUT) & 0xFFFF) != 0; }

DWORD MsgWaitForMultipleObjectsEx(DWORD count, const HANDLE* handles, DWORD ms, DWORD wakeMask, DWORD flags) {
  Lock lk(St().mx);
  auto q = CurQShared(lk);
  nyx::win32::HandlePoll poll = St().handlePoll;
  if (count && (!handles || !poll)) {
    SetErr(ERROR_INVALID_PARAMETER);
    return WAIT_FAILED;
  }
  const ULONGLONG deadline = ms == INFINITE ? ~0ULL : Tick() + ms;
  for (;;) {
    if (count) {
      // The poll runs unlocked so other threads can go on using windows. The queue is examined
      // only after locking again, which catches messages that came in meanwhile.
      lk.unlock();
      int idx = poll(count, handles, (flags & MWMO_WAITALL) ? TRUE : FALSE);
      lk.lock();
      // -2 is an error; any other negative index means nothing is ready yet.
      if (idx == -2) return WAIT_FAILED;
      if (idx >= 0) return WAIT_OBJECT_0 + static_cast<DWORD>(idx);
    }
    // The value after the last handle stands for messages: with 2 handles it is WAIT_OBJECT_0 + 2.
    // Ready handles are reported first, and a message ends the wait even with MWMO_WAITALL.
    if (QueueBits(q.get()) & wakeMask) return WAIT_OBJECT_0 + count;
    ULONGLONG until = std::min(deadline, NextTimerDue(q.get(), Tick()));
    // Reaching a timer's due time only starts another pass; it is a timeout when the caller's own
    // deadline was the nearer one.
    if (!WaitUntilTick(lk, q.get(), until) && until == deadline) return WAIT_TIMEOUT;
  }
}

DWORD MsgWaitForMultipleObjects(DWORD count, const HANDLE* handles, BOOL waitAll, DWORD ms, DWORD wakeMask) {
  return MsgWaitForMultipleObjectsEx(count, handles, ms, wakeMask, waitAll ? MWMO_WAITALL : 0);
}

LRESULT DispatchMessageA(const MSG* msg) {
  if (!msg) return 0;
  Lock lk(St().mx);
  CurQ(lk);
  if (msg->message == WM_TIMER && msg->lParam) {
    // Only a procedure registered with SetTimer is called.
    ThreadQueue* q = CurQ(lk);
    auto proc = reinterpret_cast<TIMERPROC>(msg->lParam);
    for (const Timer& t : q->timers)
      if (t.hwnd == msg->hwnd && t.id == msg->wParam && t.proc == proc) {
        DWORD now = static_cast<DWORD>(Tick());
        // Unlocked so the procedure can call window functions. It may also change the timer list,
        // so `t` must not be used after this and the loop is left at once.
        lk.unlock();
        proc(msg->hwnd, WM_TIMER, msg->wParam, now);
        return 0;
      }
    // A WM_TIMER still queued after its timer was removed ends here without a call.
    return 0;
  }
  if (!msg->hwnd) return 0;
  Wnd* w = Checked(msg->hwnd);
  if (!w) return 0;
  // A window procedure runs only on its own thread, so another thread's message is refused.
  if (w->tid != CurTid() && w->tid != 0) {
    SetErr(ERROR_MESSAGE_SYNC_ONLY);
    return 0;
  }
  return CallProc(lk, w->proc, msg->hwnd, msg->message, msg->wParam, msg->lParam, nullptr);
}

LONG GetMessageTime(void) {
  Lock lk(St().mx);
  return static_cast<LONG>(CurQ(lk)->msgTime);
}

DWORD GetMessagePos(void) {
  Lock lk(St().mx);
  return CurQ(lk)->msgPos;
}

}  // extern "C"
