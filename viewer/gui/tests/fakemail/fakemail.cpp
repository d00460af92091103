// A mail library that does not support MAPISendDocuments (answer 26) and
// records the file records MAPISendMail receives, for the mail tests.
#include <mapi.h>

#include <string>

namespace {
// Stands in for the system's mail library: logging on and sending succeed without any mail
// leaving, and each send replaces the text kept here, which the test reads back through
// FakeMail_Last.
std::string g_last;
}

extern "C" {

// "count" then "|path=name" per file record of the last MAPISendMail.
const char* FakeMail_Last() { return g_last.c_str(); }

// The session handle is left unwritten, and no function here looks at the one it is given.
ULONG WINAPI MAPILogon(ULONG_PTR, LPSTR, LPSTR, FLAGS, ULONG, LPLHANDLE) { return SUCCESS_SUCCESS; }
ULONG WINAPI MAPILogoff(LHANDLE, ULONG_PTR, FLAGS, ULONG) { return SUCCESS_SUCCESS; }
ULONG WINAPI MAPISendMail(LHANDLE, ULONG_PTR, lpMapiMessage message, FLAGS, ULONG) {
  // Assigning drops the previous send, which also ends the use of a pointer got earlier from
  // FakeMail_Last. Two files give "2|/tmp/a=a.pdf|/tmp/b=b.pdf"; path and name must both be
  // non-null.
  g_last = std::to_string(message->nFileCount);
  for (ULONG i = 0; i < message->nFileCount; ++i)
    g_last += std::string("|") + message->lpFiles[i].lpszPathName + "=" + message->lpFiles[i].lpszFileName;
  return SUCCESS_SUCCESS;
}
ULONG WINAPI MAPISendDocuments(ULONG_PTR, LPSTR, LPSTR, LPSTR, ULONG) { return MAPI_E_NOT_SUPPORTED; }
ULONG WINAPI MAPIFindNext(LHANDLE, ULONG_PTR, LPSTR, LPSTR, FLAGS, ULONG, LPSTR) { return MAPI_E_NOT_SUPPORTED; }
ULONG WINAPI MAPIReadMail(LHANDLE, ULONG_PTR, LPSTR, FLAGS, ULONG, lpMapiMessage*) { return MAPI_E_NOT_SUPPORTED; }
ULONG WINAPI MAPISaveMail(LHANDLE, ULONG_PTR, lpMapiMessage, FLAGS, ULONG, LPSTR) { return MAPI_E_NOT_SUPPORTED; }
ULONG WINAPI MAPIDeleteMail(LHANDLE, ULONG_PTR, LPSTR, FLAGS, ULONG) { return MAPI_E_NOT_SUPPORTED; }
// No function here allocates a buffer, so there is nothing to release.
ULONG WINAPI MAPIFreeBuffer(LPVOID) { return SUCCESS_SUCCESS; }
ULONG WINAPI MAPIAddress(LHANDLE, ULONG_PTR, LPSTR, ULONG, LPSTR, ULONG, lpMapiRecipDesc, FLAGS, ULONG, LPULONG,
                         lpMapiRecipDesc*) {
  return MAPI_E_NOT_SUPPORTED;
}
ULONG WINAPI MAPIDetails(LHANDLE, ULONG_PTR, lpMapiRecipDesc, FLAGS, ULONG) { return MAPI_E_NOT_SUPPORTED; }
ULONG WINAPI MAPIResolveName(LHANDLE, ULONG_PTR, LPSTR, FLAGS, ULONG, lpMapiRecipDesc*) { return MAPI_E_NOT_SUPPORTED; }
}
