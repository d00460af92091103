// Synchronisation objects: events, waited for with WaitForSingleObject and
// MsgWaitForMultipleObjects(Ex). Events live in this process only: a name is
// refused (ERROR_NOT_SUPPORTED). CloseHandle ends an event; threads still
// waiting on it go on waiting until their time runs out.
#pragma once

#include "message.h"  // INFINITE and the WAIT_ results

#ifdef __cplusplus
extern "C" {
#endif

// A manual-reset event stays signalled until ResetEvent; an auto-reset event
// lets one wait through and falls back to not signalled.
HANDLE WINAPI CreateEventA(LPSECURITY_ATTRIBUTES attributes, BOOL manualReset, BOOL initialState,
                           LPCSTR name);
BOOL WINAPI SetEvent(HANDLE event);
BOOL WINAPI ResetEvent(HANDLE event);
// WAIT_OBJECT_0 when signalled, WAIT_TIMEOUT when ms passed first, WAIT_FAILED
// for a handle that is not an event.
DWORD WINAPI WaitForSingleObject(HANDLE handle, DWORD ms);

#ifdef __cplusplus
}
#endif

#define CreateEvent CreateEventA

// Mutexes: owned by one thread at a time, recursively, taken with
// WaitForSingleObject (WAIT_ABANDONED_0 when the owner ended without
// releasing it). A named mutex is shared by all processes of the user that
// name it (the second creator gets it with ERROR_ALREADY_EXISTS).
#ifdef __cplusplus
extern "C" {
#endif
HANDLE WINAPI CreateMutexA(LPSECURITY_ATTRIBUTES attributes, BOOL initialOwner, LPCSTR name);
BOOL WINAPI ReleaseMutex(HANDLE mutex);
#ifdef __cplusplus
}
#endif
#define CreateMutex CreateMutexA
