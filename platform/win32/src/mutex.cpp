// Mutexes. A named one lives in a file of the user's runtime folder that
// every process naming it maps: a robust, process-shared, recursive POSIX
// mutex, so that an owner that dies releases it (WAIT_ABANDONED_0).
#include <windows.h>

#include <fcntl.h>
#include <pthread.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <ctime>
#include <string>
#include <thread>

#include "ipc.h"
#include "kernel_handles.h"

using namespace nyx::win32;

namespace {

struct SharedMutex {
  std::atomic<uint32_t> state;  // 0 new, 1 being set up, 2 ready
  pthread_mutex_t mutex;
};

struct MutexObject : WaitableObject {
  SharedMutex* shared = nullptr;
  pthread_mutex_t local;
  bool named = false;
  pthread_mutex_t* Get() { return named ? &shared->mutex : &local; }
  ~MutexObject() override {
    if (named) ::munmap(shared, sizeof(SharedMutex));
    else pthread_mutex_destroy(&local);
  }
  DWORD Wait(DWORD ms) override {
    int r;
    if (ms == INFINITE) {
      r = pthread_mutex_lock(Get());
    } else {
      timespec until{};
      clock_gettime(CLOCK_REALTIME, &until);
      until.tv_sec += ms / 1000;
      until.tv_nsec += long(ms % 1000) * 1000000;
      if (until.tv_nsec >= 1000000000) {
        until.tv_sec += 1;
        until.tv_nsec -= 1000000000;
      }
      r = pthread_mutex_timedlock(Get(), &until);
    }
    if (r == 0) return WAIT_OBJECT_0;
    if (r == EOWNERDEAD) {
      pthread_mutex_consistent(Get());
      return WAIT_ABANDONED_0;
    }
    return r == ETIMEDOUT ? WAIT_TIMEOUT : WAIT_FAILED;
  }
};

void Init(pthread_mutex_t* m, bool shared) {
  pthread_mutexattr_t attr;
  pthread_mutexattr_init(&attr);
  pthread_mutexattr_settype(&attr, PTHREAD_MUTEX_RECURSIVE);
  if (shared) {
    pthread_mutexattr_setpshared(&attr, PTHREAD_PROCESS_SHARED);
    pthread_mutexattr_setrobust(&attr, PTHREAD_MUTEX_ROBUST);
  }
  pthread_mutex_init(m, &attr);
  pthread_mutexattr_destroy(&attr);
}

}  // namespace

extern "C" {

HANDLE WINAPI CreateMutexA(LPSECURITY_ATTRIBUTES, BOOL initialOwner, LPCSTR name) {
  auto m = std::make_shared<MutexObject>();
  bool existed = false;
  if (name && *name) {
    std::string dir;
    if (!runtimeDir(&dir)) {
      SetLastError(ERROR_ACCESS_DENIED);
      return nullptr;
    }
    std::string path = runtimeObjectPath(dir, "mutex-", name, false);
    int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    struct stat st {};
    if (fd < 0 || ::fstat(fd, &st) != 0 || (st.st_size < off_t(sizeof(SharedMutex)) && ::ftruncate(fd, sizeof(SharedMutex)) != 0)) {
      if (fd >= 0) ::close(fd);
      SetLastError(ERROR_ACCESS_DENIED);
      return nullptr;
    }
    void* view = ::mmap(nullptr, sizeof(SharedMutex), PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    ::close(fd);
    if (view == MAP_FAILED) {
      SetLastError(ERROR_NOT_ENOUGH_MEMORY);
      return nullptr;
    }
    m->shared = static_cast<SharedMutex*>(view);
    m->named = true;
    uint32_t expected = 0;
    if (m->shared->state.compare_exchange_strong(expected, 1)) {
      Init(&m->shared->mutex, true);
      m->shared->state.store(2);
    } else {
      existed = true;
      while (m->shared->state.load() != 2) std::this_thread::yield();
    }
  } else {
    Init(&m->local, false);
  }
  if (initialOwner) m->Wait(INFINITE);
  HANDLE h = addKernelObject(m);
  SetLastError(existed ? ERROR_ALREADY_EXISTS : 0);
  return h;
}

BOOL WINAPI ReleaseMutex(HANDLE mutex) {
  auto m = kernelObjectAs<MutexObject>(mutex);
  if (!m) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  if (pthread_mutex_unlock(m->Get()) != 0) {
    SetLastError(ERROR_NOT_OWNER);
    return FALSE;
  }
  return TRUE;
}

}  // extern "C"
