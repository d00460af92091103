// Shared memory between processes: named file mappings backed by the paging
// store, and the per-user folder that holds them and the DDE endpoints.
//
// A named mapping lives as long as some handle or view of it exists in any
// process: the first CreateFileMapping after the last user went away gets
// zero-filled memory, a later one the existing memory with
// ERROR_ALREADY_EXISTS. Processes that end without closing their handles
// release them too.
//
// A mapping of an open file (CreateFileMapping with a file handle, unnamed)
// shows the file's bytes; a view written through FILE_MAP_WRITE changes the
// file. Size 0 maps the file as it is (an empty file cannot be mapped:
// ERROR_FILE_INVALID); a larger size grows a file whose mapping may write.
// The protection must fit the handle's access. Named mappings of files are
// not supported.
#pragma once

#include "types.h"

#define PAGE_NOACCESS 0x01
#define PAGE_READONLY 0x02
#define PAGE_READWRITE 0x04
#define PAGE_WRITECOPY 0x08

#define FILE_MAP_COPY 0x0001
#define FILE_MAP_WRITE 0x0002
#define FILE_MAP_READ 0x0004
#define FILE_MAP_ALL_ACCESS 0x000F001F

extern "C" {
// With hFile INVALID_HANDLE_VALUE the mapping is memory of its own; without a
// name it is private to this process's handles. A mapping that exists keeps its size when it is
// at least the size asked for, else it grows.
HANDLE WINAPI CreateFileMappingA(HANDLE hFile, LPSECURITY_ATTRIBUTES lpAttributes, DWORD flProtect,
                                 DWORD dwMaximumSizeHigh, DWORD dwMaximumSizeLow, LPCSTR lpName);
// Null (ERROR_FILE_NOT_FOUND) when no process holds the mapping.
HANDLE WINAPI OpenFileMappingA(DWORD dwDesiredAccess, BOOL bInheritHandle, LPCSTR lpName);
// A view of the whole mapping from the offset when dwNumberOfBytesToMap is 0.
LPVOID WINAPI MapViewOfFile(HANDLE hFileMappingObject, DWORD dwDesiredAccess, DWORD dwFileOffsetHigh,
                            DWORD dwFileOffsetLow, SIZE_T dwNumberOfBytesToMap);
BOOL WINAPI UnmapViewOfFile(LPCVOID lpBaseAddress);
BOOL WINAPI FlushViewOfFile(LPCVOID lpBaseAddress, SIZE_T dwNumberOfBytesToFlush);

// Not Windows: the folder of this user's shared objects (no trailing '/'):
// $NYX_RUNTIME_DIR, else $XDG_RUNTIME_DIR/nyx, else /tmp/nyx-<uid>. It is
// created with access for its owner only; a folder that belongs to another
// user or is a link is refused (0, ERROR_ACCESS_DENIED). Copied with the
// rules of GetCurrentDirectory.
DWORD NyxGetRuntimeDirectory(LPSTR lpBuffer, DWORD nBufferLength);
}

#define CreateFileMapping CreateFileMappingA
#define OpenFileMapping OpenFileMappingA
