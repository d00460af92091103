// Shared-memory blocks between processes over the file-mapping functions.
#include "memshared.h"

#include <win32/filemap.h>
#include <win32/process.h>

#include <cstring>

CMemShared::~CMemShared() { Close(); }

BOOL CMemShared::Attach(HANDLE handle) {
  if (m_hMap || !handle) return FALSE;
  ULONGLONG size = 0;
  if (!NyxGetFileMappingSize(handle, &size)) return FALSE;
  m_hMap = handle;
  m_nSize = size > 0xFFFFFFFFu ? 0xFFFFFFFFu : DWORD(size);
  return TRUE;
}

HANDLE CMemShared::Detach() {
  while (m_nLocks > 0) Unlock();
  HANDLE h = m_hMap;
  m_hMap = nullptr;
  m_nSize = 0;
  return h;
}

BOOL CMemShared::Alloc(DWORD size, LPCSTR name, HANDLE file, DWORD protect, LPSECURITY_ATTRIBUTES security) {
  if (m_hMap || size == 0) return FALSE;
  m_hMap = CreateFileMappingA(file, security, protect, 0, size, name);
  if (!m_hMap) return FALSE;
  ULONGLONG real = size;
  NyxGetFileMappingSize(m_hMap, &real);
  m_nSize = real > 0xFFFFFFFFu ? 0xFFFFFFFFu : DWORD(real);
  return TRUE;
}

HANDLE CMemShared::Duplicate(HANDLE sourceProcess, HANDLE source, HANDLE targetProcess, DWORD access, BOOL inherit,
                             DWORD options) {
  HANDLE out = nullptr;
  if (!DuplicateHandle(sourceProcess, source, targetProcess, &out, access, inherit, options)) return nullptr;
  return out;
}

void* CMemShared::Lock(HANDLE handle, HANDLE process, DWORD access, BOOL inherit, DWORD options) {
  if (m_hMap || !handle || !process) return nullptr;
  HANDLE mine = Duplicate(process, handle, GetCurrentProcess(), access, inherit, options);
  if (!mine) return nullptr;
  if (!Attach(mine)) {
    CloseHandle(mine);
    return nullptr;
  }
  void* view = Lock();
  if (!view) Close();
  return view;
}

void* CMemShared::Lock() {
  if (!m_hMap) return nullptr;
  if (!m_pView) {
    m_pView = MapViewOfFile(m_hMap, FILE_MAP_WRITE, 0, 0, 0);
    if (!m_pView) return nullptr;
  }
  ++m_nLocks;
  return m_pView;
}

void CMemShared::Unlock() {
  if (m_nLocks <= 0) return;
  if (--m_nLocks == 0 && m_pView) {
    UnmapViewOfFile(m_pView);
    m_pView = nullptr;
  }
}

BOOL CMemShared::Write(const void* data, DWORD size) {
  if (!m_hMap && !Alloc(size)) return FALSE;
  if (m_nSize < size) return FALSE;
  void* view = Lock();
  if (!view) return FALSE;
  if (size) std::memcpy(view, data, size);
  Unlock();
  return TRUE;
}

BOOL CMemShared::Read(void* data, DWORD size) {
  if (!m_hMap || m_nSize < size) return FALSE;
  void* view = Lock();
  if (!view) return FALSE;
  if (size) std::memcpy(data, view, size);
  Unlock();
  return TRUE;
}

void CMemShared::Close() {
  while (m_nLocks > 0) Unlock();
  if (m_hMap) CloseHandle(m_hMap);
  m_hMap = nullptr;
  m_nSize = 0;
}
