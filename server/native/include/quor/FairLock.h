// A recursive lock that lets its waiters in in the order they came.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>

namespace quor {

// Threads that wait for the lock get it in the order they asked for it: a
// thread that lets go and asks again at once queues behind those already
// waiting, so no waiter starves. The thread that holds it may take it again
// (each lock with its unlock). Meets the standard Lockable requirements.
class CFairRecursiveMutex {
 public:
  void lock() {
    std::unique_lock<std::mutex> guard(m_mutex);
    const std::thread::id me = std::this_thread::get_id();
    if (m_owner == me) {
      ++m_nDepth;
      return;
    }
    const uint64_t ticket = m_nNext++;
    m_turn.wait(guard, [&] { return m_nServing == ticket; });
    m_owner = me;
    m_nDepth = 1;
  }
  // Takes it only when it is free and nobody waits (or this thread holds it).
  bool try_lock() {
    std::lock_guard<std::mutex> guard(m_mutex);
    const std::thread::id me = std::this_thread::get_id();
    if (m_owner == me) {
      ++m_nDepth;
      return true;
    }
    if (m_owner != std::thread::id() || m_nServing != m_nNext) return false;
    ++m_nNext;
    m_owner = me;
    m_nDepth = 1;
    return true;
  }
  void unlock() {
    std::lock_guard<std::mutex> guard(m_mutex);
    if (--m_nDepth > 0) return;
    m_owner = std::thread::id();
    ++m_nServing;
    m_turn.notify_all();
  }
  // The threads waiting now.
  uint64_t Waiting() const {
    std::lock_guard<std::mutex> guard(m_mutex);
    return m_nNext - m_nServing - (m_owner != std::thread::id() ? 1 : 0);
  }

 private:
  mutable std::mutex m_mutex;
  std::condition_variable m_turn;
  uint64_t m_nNext = 0;     // the ticket the next thread to ask gets
  uint64_t m_nServing = 0;  // the ticket whose thread holds the lock, or gets it next
  std::thread::id m_owner;
  int m_nDepth = 0;
};

}  // namespace quor
