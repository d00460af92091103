// Shared-memory blocks that carry records between processes: a page-file
// backed mapping whose handle travels as a message parameter, and which the
// receiver maps after duplicating the handle from the sender's process.
#pragma once

#include <windows.h>
#include <win32/process.h>

class CMemShared {
 public:
  CMemShared() = default;
  CMemShared(const CMemShared&) = delete;
  CMemShared& operator=(const CMemShared&) = delete;
  // Unmaps and closes as Close does.
  virtual ~CMemShared();

  virtual HANDLE GetHandle() const { return m_hMap; }
  virtual BOOL IsLocked() const { return m_nLocks > 0; }
  // Takes a handle of this process; only while none is held.
  virtual BOOL Attach(HANDLE handle);
  // Gives the handle away (unmapped first) and forgets it.
  virtual HANDLE Detach();
  // A new page-file backed block of `size` bytes (or a named one).
  virtual BOOL Alloc(DWORD size, LPCSTR name = nullptr, HANDLE file = INVALID_HANDLE_VALUE,
                     DWORD protect = PAGE_READWRITE, LPSECURITY_ATTRIBUTES security = nullptr);
  // DuplicateHandle; 0 on failure.
  virtual HANDLE Duplicate(HANDLE sourceProcess, HANDLE source, HANDLE targetProcess, DWORD access, BOOL inherit,
                           DWORD options);
  // The block `handle` of process `process` (a handle value valid there),
  // duplicated into this process and mapped; its size is the block's own.
  // Null when it cannot be had.
  virtual void* Lock(HANDLE handle, HANDLE process, DWORD access, BOOL inherit, DWORD options);
  // Maps the whole block for writing on the first call; counts the calls.
  virtual void* Lock();
  // Counts down; unmaps at 0.
  virtual void Unlock();
  // A block of `size` bytes made when none is held (fails when the held one
  // is smaller), then the bytes copied in.
  virtual BOOL Write(const void* data, DWORD size);
  // Copies `size` bytes out; fails without a block or when it is smaller.
  virtual BOOL Read(void* data, DWORD size);
  // Unmaps completely and closes the handle.
  virtual void Close();

  // The block's size in bytes (0 without one).
  DWORD GetSize() const { return m_nSize; }

 private:
  HANDLE m_hMap = nullptr;
  int m_nLocks = 0;
  DWORD m_nSize = 0;
  void* m_pView = nullptr;
};
