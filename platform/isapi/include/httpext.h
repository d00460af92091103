// The web server's extension interface: the version record an extension
// fills when loaded and the control block of one request, whose callbacks
// read server variables and the client's body, write to the client and send
// the answer's status line and headers.
#pragma once

#include <windows.h>

#define HSE_VERSION_MAJOR 6
#define HSE_VERSION_MINOR 0
#define HSE_MAX_EXT_DLL_NAME_LEN 256
#define HSE_LOG_BUFFER_LEN 80

#define HSE_STATUS_SUCCESS 1
#define HSE_STATUS_SUCCESS_AND_KEEP_CONN 2
#define HSE_STATUS_PENDING 3
#define HSE_STATUS_ERROR 4

#define HSE_REQ_SEND_RESPONSE_HEADER 3
#define HSE_IO_SYNC 0x00000001

NYX_DECLARE_HANDLE(HCONN);

typedef struct _HSE_VERSION_INFO {
  DWORD dwExtensionVersion;
  CHAR lpszExtensionDesc[HSE_MAX_EXT_DLL_NAME_LEN];
} HSE_VERSION_INFO, *LPHSE_VERSION_INFO;

typedef struct _EXTENSION_CONTROL_BLOCK {
  DWORD cbSize;
  DWORD dwVersion;
  HCONN ConnID;
  DWORD dwHttpStatusCode;
  CHAR lpszLogData[HSE_LOG_BUFFER_LEN];
  LPSTR lpszMethod;
  // Null when the request target has no '?'.
  LPSTR lpszQueryString;
  LPSTR lpszPathInfo;
  LPSTR lpszPathTranslated;
  DWORD cbTotalBytes;  // the announced body length
  DWORD cbAvailable;   // the bytes of it already in lpbData
  LPBYTE lpbData;
  LPSTR lpszContentType;
  // "ALL_RAW" (the request headers as sent, "Name: value" CRLF lines),
  // "REQUEST_METHOD", "QUERY_STRING", "CONTENT_LENGTH", "SERVER_PROTOCOL".
  // A buffer too small: FALSE, ERROR_INSUFFICIENT_BUFFER and the size needed.
  BOOL(WINAPI* GetServerVariable)(HCONN hConn, LPSTR lpszVariableName, LPVOID lpvBuffer, LPDWORD lpdwSize);
  BOOL(WINAPI* WriteClient)(HCONN ConnID, LPVOID Buffer, LPDWORD lpdwBytes, DWORD dwReserved);
  // The next bytes of the body as they arrive; TRUE with 0 bytes when the
  // client sends no more.
  BOOL(WINAPI* ReadClient)(HCONN ConnID, LPVOID lpvBuffer, LPDWORD lpdwSize);
  // HSE_REQ_SEND_RESPONSE_HEADER: lpvBuffer the status ("200 OK" when null),
  // lpdwDataType the header lines (LPSTR, each ended by CRLF, may be null).
  BOOL(WINAPI* ServerSupportFunction)(HCONN hConn, DWORD dwHSERequest, LPVOID lpvBuffer, LPDWORD lpdwSize,
                                      LPDWORD lpdwDataType);
} EXTENSION_CONTROL_BLOCK, *LPEXTENSION_CONTROL_BLOCK;

typedef BOOL(WINAPI* PFN_GETEXTENSIONVERSION)(HSE_VERSION_INFO* pVer);
typedef DWORD(WINAPI* PFN_HTTPEXTENSIONPROC)(EXTENSION_CONTROL_BLOCK* pECB);
