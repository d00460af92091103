// Starting programs: WinExec runs a command line (the program, then its
// arguments, cut as the Windows argument rules cut them) as a process of its
// own, without waiting for it.
#pragma once

#include "types.h"

extern "C" {
// Above 31 when the program started; 2 when it was not found, 0 when the
// line is empty or the process could not be made.
UINT WINAPI WinExec(LPCSTR lpCmdLine, UINT uCmdShow);
}

// The words of a command line as the Windows argument rules read them:
// blanks separate, double quotes group, backslashes escape quotes.
#include <string>
#include <vector>
std::vector<std::string> Win32SplitCommandLine(const char* line);
// One word in double quotes, escaped so that Win32SplitCommandLine reads it
// back unchanged (quotes and the backslashes before them, and backslashes
// before the closing quote).
std::string Win32QuoteCommandLineWord(const std::string& word);

// Not Windows: a variable the program sets for itself, once at start-up
// before any thread starts (a library's initialiser), is kept out of the
// environment of every program it starts (WinExec, CreateProcess). A
// variable the environment already held is the user's: it stays as it is
// and goes on to the programs started. False when it was held already.
bool NyxSetOwnEnvironmentVariable(const char* name, const char* value);
// The environment a started program receives: this process's, less the
// variables the program set for itself.
std::vector<std::string> NyxChildEnvironment();

// ---- Processes ----------------------------------------------------------------
// CreateProcess starts a program with a link to it: the windows of a process
// this process started are reachable from here (EnumWindows lists its
// top-level windows after this process's own; PostMessage, SendMessage,
// IsWindow, GetWindowText and GetWindowThreadProcessId take their handles).
// Messages travel with their values only, except WM_COPYDATA, whose data is
// copied. Windows of other processes are not reachable.

#define STILL_ACTIVE 259
#define STARTF_USESHOWWINDOW 0x00000001
#define STARTF_USESTDHANDLES 0x00000100
#define CREATE_NEW_CONSOLE 0x00000010
#define NORMAL_PRIORITY_CLASS 0x00000020
#define IDLE_PRIORITY_CLASS 0x00000040
// Not Windows: the child ends when this process ends, however it ends (it
// gets SIGTERM). For helper programs that serve this process only. Start
// such a child from a thread that lives as long as the process.
#define NYX_CREATE_ENDS_WITH_PARENT 0x00800000
#define PROCESS_TERMINATE 0x0001
#define PROCESS_QUERY_INFORMATION 0x0400
#define PROCESS_QUERY_LIMITED_INFORMATION 0x1000

typedef struct _STARTUPINFOA {
  DWORD cb;
  LPSTR lpReserved;
  LPSTR lpDesktop;
  LPSTR lpTitle;
  DWORD dwX, dwY, dwXSize, dwYSize, dwXCountChars, dwYCountChars, dwFillAttribute, dwFlags;
  WORD wShowWindow;
  WORD cbReserved2;
  BYTE* lpReserved2;
  HANDLE hStdInput, hStdOutput, hStdError;
} STARTUPINFOA, *LPSTARTUPINFOA;
typedef STARTUPINFOA STARTUPINFO;
typedef LPSTARTUPINFOA LPSTARTUPINFO;

typedef struct _PROCESS_INFORMATION {
  HANDLE hProcess;
  HANDLE hThread;
  DWORD dwProcessId;
  DWORD dwThreadId;
} PROCESS_INFORMATION, *LPPROCESS_INFORMATION;

extern "C" {
// The program is the application name when given, else the first word of
// the command line; the other words are its arguments. Handles are not
// inherited, except that with bInheritHandles and STARTF_USESTDHANDLES the
// open files given as standard input, output and error become the child's;
// STARTF_USESHOWWINDOW hands wShowWindow on (GetStartupInfo). There are no
// consoles: CREATE_NEW_CONSOLE changes nothing. IDLE_PRIORITY_CLASS runs it
// at the lowest scheduling priority; NYX_CREATE_ENDS_WITH_PARENT ends it
// with this process.
// hThread stands for the process as well (CloseHandle both).
BOOL WINAPI CreateProcessA(LPCSTR lpApplicationName, LPSTR lpCommandLine, LPSECURITY_ATTRIBUTES lpProcessAttributes,
                           LPSECURITY_ATTRIBUTES lpThreadAttributes, BOOL bInheritHandles, DWORD dwCreationFlags,
                           LPVOID lpEnvironment, LPCSTR lpCurrentDirectory, LPSTARTUPINFOA lpStartupInfo,
                           LPPROCESS_INFORMATION lpProcessInformation);
// A handle of a running process by its id: WaitForSingleObject waits for its
// end. Null when there is no such process.
// What the starting process asked for: STARTF_USESHOWWINDOW and the show
// state when it gave one, else no flags.
VOID WINAPI GetStartupInfoA(LPSTARTUPINFOA lpStartupInfo);
HANDLE WINAPI OpenProcess(DWORD dwDesiredAccess, BOOL bInheritHandle, DWORD dwProcessId);
// STILL_ACTIVE while it runs, then its exit code (0 for a process this
// process did not start).
BOOL WINAPI GetExitCodeProcess(HANDLE hProcess, LPDWORD lpExitCode);
BOOL WINAPI TerminateProcess(HANDLE hProcess, UINT uExitCode);
DWORD WINAPI GetProcessId(HANDLE hProcess);
// For a process started by CreateProcess: 0 once its user-interface thread
// first waits for input with nothing to do, WAIT_TIMEOUT when that took
// longer than ms, WAIT_FAILED when it ended first or is not such a process.
DWORD WINAPI WaitForInputIdle(HANDLE hProcess, DWORD dwMilliseconds);

// Into this process only. From this process: any kernel handle; from another
// process (opened by OpenProcess, publishing its windows, same user): a file
// mapping, whose memory the new handle then shares.
BOOL WINAPI DuplicateHandle(HANDLE hSourceProcessHandle, HANDLE hSourceHandle, HANDLE hTargetProcessHandle,
                            LPHANDLE lpTargetHandle, DWORD dwDesiredAccess, BOOL bInheritHandle, DWORD dwOptions);

// Not Windows: makes this process's windows reachable from the other
// processes of this user (FindWindow finds its top-level windows there;
// messages, window queries, SetWindowPos and DuplicateHandle of its
// mappings reach it).
// Only processes of the same user are answered. TRUE once it serves.
BOOL NyxPublishWindows(void);
// Not Windows: a window handle as a number to pass to another process (the
// 32-bit window fields of records between processes), and back: the window
// `value` of process `processId` as this process reaches it.
DWORD NyxWindowValue(HWND hWnd);
// Not Windows: the size of a file mapping's memory (also of one duplicated
// from another process, whose size the handle alone does not tell).
BOOL NyxGetFileMappingSize(HANDLE hFileMappingObject, ULONGLONG* size);
HWND NyxWindowOfProcess(DWORD processId, DWORD value);
}

#define DUPLICATE_CLOSE_SOURCE 0x00000001
#define DUPLICATE_SAME_ACCESS 0x00000002
#define PROCESS_DUP_HANDLE 0x0040

#define CreateProcess CreateProcessA
#define GetStartupInfo GetStartupInfoA
