// The thread's last-error value and the system's texts for error codes.
#include <windows.h>

#include <cstring>

namespace {
// Each thread has its own value, so a failure on one thread cannot overwrite the code another is
// about to read.
thread_local DWORD t_lastError = ERROR_SUCCESS;
}

// Reading does not reset the value; it stays until the next SetLastError on the same thread.
extern "C" DWORD WINAPI GetLastError(void) { return t_lastError; }

extern "C" void WINAPI SetLastError(DWORD dwErrCode) { t_lastError = dwErrCode; }

namespace {

// The text is stored without a line end, because FormatMessageA appends one.
struct ErrorText {
  DWORD code;
  const char* text;
};
// Searched from the top with the first match winning, so rows need no numeric order, but a second
// row for the same code would never be reached.
const ErrorText kTexts[] = {
    {ERROR_SUCCESS, "The operation completed successfully."},
    {ERROR_INVALID_FUNCTION, "Incorrect function."},
    {ERROR_FILE_NOT_FOUND, "The system cannot find the file specified."},
    {ERROR_PATH_NOT_FOUND, "The system cannot find the path specified."},
    {ERROR_TOO_MANY_OPEN_FILES, "The system cannot open the file."},
    {ERROR_ACCESS_DENIED, "Access is denied."},
    {ERROR_INVALID_HANDLE, "The handle is invalid."},
    {ERROR_NOT_ENOUGH_MEMORY, "Not enough memory resources are available to process this command."},
    {ERROR_INVALID_DATA, "The data is invalid."},
    {ERROR_OUTOFMEMORY, "Not enough memory resources are available to complete this operation."},
    {ERROR_NO_MORE_FILES, "There are no more files."},
    {ERROR_WRITE_PROTECT, "The media is write protected."},
    {ERROR_SHARING_VIOLATION, "The process cannot access the file because it is being used by another process."},
    {ERROR_LOCK_VIOLATION,
     "The process cannot access the file because another process has locked a portion of the file."},
    {ERROR_HANDLE_EOF, "Reached the end of the file."},
    {ERROR_NOT_SUPPORTED, "The request is not supported."},
    {ERROR_FILE_EXISTS, "The file exists."},
    {ERROR_INVALID_PARAMETER, "The parameter is incorrect."},
    {ERROR_DISK_FULL, "There is not enough space on the disk."},
    {ERROR_CALL_NOT_IMPLEMENTED, "This function is not supported on this system."},
    {ERROR_INSUFFICIENT_BUFFER, "The data area passed to a system call is too small."},
    {ERROR_INVALID_NAME, "The filename, directory name, or volume label syntax is incorrect."},
    {ERROR_INVALID_LEVEL, "The system call level is not correct."},
    {ERROR_MOD_NOT_FOUND, "The specified module could not be found."},
    {ERROR_PROC_NOT_FOUND, "The specified procedure could not be found."},
    {ERROR_DIR_NOT_EMPTY, "The directory is not empty."},
    {ERROR_BAD_PATHNAME, "The specified path is invalid."},
    {ERROR_BUSY, "The requested resource is in use."},
    {ERROR_ALREADY_EXISTS, "Cannot create a file when that file already exists."},
    {ERROR_BAD_EXE_FORMAT, "The file is not a valid application."},
    {ERROR_FILENAME_EXCED_RANGE, "The filename or extension is too long."},
    {ERROR_MORE_DATA, "More data is available."},
    {ERROR_NO_MORE_ITEMS, "No more data is available."},
    {ERROR_DIRECTORY, "The directory name is invalid."},
    {ERROR_KEY_DELETED, "Illegal operation attempted on a registry key that has been marked for deletion."},
    {ERROR_NOT_FOUND, "Element not found."},
    {ERROR_CANCELLED, "The operation was canceled by the user."},
    {ERROR_TIMEOUT, "This operation returned because the timeout period expired."},
    {1051, "A stop control has been sent to a service that other running services are dependent on."},
    {1056, "An instance of the service is already running."},
    {1058, "The service cannot be started, either because it is disabled or because it has no enabled devices "
           "associated with it."},
    {1060, "The specified service does not exist as an installed service."},
    {1062, "The service has not been started."},
    {1332, "No mapping between account names and security IDs was done."},
    {1797, "The printer driver is unknown."},
    {1801, "The printer name is invalid."},
    {1802, "The printer already exists."},
    {1796, "The specified port is unknown."},
    {1905, "The printer has been deleted."},
    {1906, "The printer driver is in use."}};

}  // namespace

// Looks the code up in the table and copies its text with a line end into the caller's buffer. The
// source, language and argument parameters are ignored, and the texts hold no inserts. The result
// counts characters without the terminating zero; 0 means failure, with the reason in the last
// error.
extern "C" DWORD WINAPI FormatMessageA(DWORD dwFlags, LPCVOID, DWORD dwMessageId, DWORD, LPSTR lpBuffer, DWORD nSize,
                                       void*) {
  // Only the system table is offered, and there must be a buffer to write to.
  if (!(dwFlags & FORMAT_MESSAGE_FROM_SYSTEM) || !lpBuffer) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  for (const ErrorText& e : kTexts)
    if (e.code == dwMessageId) {
      // Two more for the carriage return and line feed. "The file exists." has 16 characters, so n
      // is 18 and the buffer must hold at least 19 with the terminator.
      const size_t n = std::strlen(e.text) + 2;
      // Checked before any copying, so a buffer that is too small is left untouched rather than
      // cut off.
      if (n + 1 > nSize) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return 0;
      }
      std::memcpy(lpBuffer, e.text, n - 2);
      // Three bytes are copied: the two line-end characters and the literal's own terminating
      // zero, which ends the string.
      std::memcpy(lpBuffer + n - 2, "\r\n", 3);
      return static_cast<DWORD>(n);
    }
  // This replaces the thread's last error, so a caller that still needs the code it asked about
  // must have kept it.
  SetLastError(317);  // ERROR_MR_MID_NOT_FOUND
  return 0;
}
