// Dynamic data exchange between programs (the DDE management library).
//
// A server registers a service name with DdeNameService; a client connects to
// a service and topic with DdeConnect and sends execute transactions with
// DdeClientTransaction. Each registered service is a Unix-domain socket in
// the per-user runtime folder (NyxGetRuntimeDirectory): only processes of the
// same user can reach it, and the server also refuses any peer whose
// credentials name another user. Service names compare without regard to
// case; a service is served by one process at a time.
//
// The callback of an instance runs on the thread that called DdeInitialize,
// while that thread takes messages (GetMessage, PeekMessage, a modal loop);
// a client waiting for an answer serves messages sent to its own thread, so
// a process can talk to its own service. Supported transactions: connect,
// execute, poke, request and disconnect; other kinds are refused with
// DMLERR_NOTPROCESSED.
#pragma once

#include <windows.h>

NYX_DECLARE_HANDLE(HCONV);
NYX_DECLARE_HANDLE(HSZ);
NYX_DECLARE_HANDLE(HDDEDATA);

typedef HDDEDATA(CALLBACK* PFNCALLBACK)(UINT uType, UINT uFmt, HCONV hconv, HSZ hsz1, HSZ hsz2, HDDEDATA hdata,
                                        ULONG_PTR dwData1, ULONG_PTR dwData2);

typedef struct tagCONVCONTEXT {
  UINT cb;
  UINT wFlags;
  UINT wCountryID;
  int iCodePage;
  DWORD dwLangID;
  DWORD dwSecurity;
} CONVCONTEXT, *PCONVCONTEXT;

// Code pages of string handles.
#define CP_WINANSI 1004
#define CP_WINUNICODE 1200

#ifndef CF_TEXT
#define CF_TEXT 1
#endif

// Transaction classes and types.
#define XCLASS_BOOL 0x1000
#define XCLASS_DATA 0x2000
#define XCLASS_FLAGS 0x4000
#define XCLASS_NOTIFICATION 0x8000
#define XTYPF_NOBLOCK 0x0002
#define XTYP_ERROR 0x8002
#define XTYP_ADVDATA 0x4010
#define XTYP_ADVREQ 0x2022
#define XTYP_ADVSTART 0x1030
#define XTYP_ADVSTOP 0x8040
#define XTYP_EXECUTE 0x4050
#define XTYP_CONNECT 0x1062
#define XTYP_CONNECT_CONFIRM 0x8072
#define XTYP_XACT_COMPLETE 0x8080
#define XTYP_POKE 0x4090
#define XTYP_REGISTER 0x80A2
#define XTYP_REQUEST 0x20B0
#define XTYP_DISCONNECT 0x80C2
#define XTYP_UNREGISTER 0x80D2
#define XTYP_WILDCONNECT 0x20E2

// Acknowledgement flags of execute results.
#define DDE_FACK 0x8000
#define DDE_FBUSY 0x4000
#define DDE_FNOTPROCESSED 0x0000

// DdeNameService commands.
#define DNS_REGISTER 0x0001
#define DNS_UNREGISTER 0x0002
#define DNS_FILTERON 0x0004
#define DNS_FILTEROFF 0x0008

// DdeInitialize commands.
#define APPCLASS_STANDARD 0x00000000
#define APPCMD_CLIENTONLY 0x00000010
#define APPCMD_FILTERINITS 0x00000020

#define TIMEOUT_ASYNC 0xFFFFFFFF

// Errors (DdeInitialize result, DdeGetLastError).
#define DMLERR_NO_ERROR 0
#define DMLERR_ADVACKTIMEOUT 0x4000
#define DMLERR_BUSY 0x4001
#define DMLERR_DATAACKTIMEOUT 0x4002
#define DMLERR_DLL_NOT_INITIALIZED 0x4003
#define DMLERR_DLL_USAGE 0x4004
#define DMLERR_EXECACKTIMEOUT 0x4005
#define DMLERR_INVALIDPARAMETER 0x4006
#define DMLERR_LOW_MEMORY 0x4007
#define DMLERR_MEMORY_ERROR 0x4008
#define DMLERR_NOTPROCESSED 0x4009
#define DMLERR_NO_CONV_ESTABLISHED 0x400A
#define DMLERR_POKEACKTIMEOUT 0x400B
#define DMLERR_POSTMSG_FAILED 0x400C
#define DMLERR_REENTRANCY 0x400D
#define DMLERR_SERVER_DIED 0x400E
#define DMLERR_SYS_ERROR 0x400F
#define DMLERR_UNADVACKTIMEOUT 0x4010
#define DMLERR_UNFOUND_QUEUE_ID 0x4011

extern "C" {
UINT WINAPI DdeInitializeA(LPDWORD pidInst, PFNCALLBACK pfnCallback, DWORD afCmd, DWORD ulRes);
BOOL WINAPI DdeUninitialize(DWORD idInst);
UINT WINAPI DdeGetLastError(DWORD idInst);

// String handles are shared by the process and compare without case.
HSZ WINAPI DdeCreateStringHandleA(DWORD idInst, LPCSTR psz, int iCodePage);
BOOL WINAPI DdeFreeStringHandle(DWORD idInst, HSZ hsz);
BOOL WINAPI DdeKeepStringHandle(DWORD idInst, HSZ hsz);
DWORD WINAPI DdeQueryStringA(DWORD idInst, HSZ hsz, LPSTR psz, DWORD cchMax, int iCodePage);
int WINAPI DdeCmpStringHandles(HSZ hsz1, HSZ hsz2);

// Registers (DNS_REGISTER) or withdraws (DNS_UNREGISTER) a service. The
// result is non-zero on success. Registering a service that another live
// process serves fails with DMLERR_DLL_USAGE.
HDDEDATA WINAPI DdeNameService(DWORD idInst, HSZ hsz1, HSZ hsz2, UINT afCmd);

HCONV WINAPI DdeConnect(DWORD idInst, HSZ hszService, HSZ hszTopic, PCONVCONTEXT pCC);
BOOL WINAPI DdeDisconnect(HCONV hConv);
// pData is the data itself, or a data handle when cbData is (DWORD)-1. An
// execute or a poke gives TRUE when the server acknowledged it; *pdwResult
// receives the server's acknowledgement flags (DDE_FACK, DDE_FBUSY and the
// low byte the server's callback chose). A request gives the server's data as
// a new handle that the caller frees, or null when the server had none. A
// transaction that timed out leaves DMLERR_EXECACKTIMEOUT,
// DMLERR_POKEACKTIMEOUT or DMLERR_DATAACKTIMEOUT; one whose server went,
// DMLERR_SERVER_DIED.
HDDEDATA WINAPI DdeClientTransaction(LPBYTE pData, DWORD cbData, HCONV hConv, HSZ hszItem, UINT wFmt,
                                     UINT wType, DWORD dwTimeout, LPDWORD pdwResult);

HDDEDATA WINAPI DdeCreateDataHandle(DWORD idInst, LPBYTE pSrc, DWORD cb, DWORD cbOff, HSZ hszItem, UINT wFmt,
                                    UINT afCmd);
DWORD WINAPI DdeGetData(HDDEDATA hData, LPBYTE pDst, DWORD cbMax, DWORD cbOff);
LPBYTE WINAPI DdeAccessData(HDDEDATA hData, LPDWORD pcbDataSize);
BOOL WINAPI DdeUnaccessData(HDDEDATA hData);
BOOL WINAPI DdeFreeDataHandle(HDDEDATA hData);

// Not Windows, for tests: the user whose peers the servers and clients of this process
// accept ((DWORD)-1: the user of the process, the default).
void NyxTest_DdeSetAcceptedUser(DWORD uid);
}

#define DdeInitialize DdeInitializeA
#define DdeCreateStringHandle DdeCreateStringHandleA
#define DdeQueryString DdeQueryStringA
