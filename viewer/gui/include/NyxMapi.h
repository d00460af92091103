// The mail service over the Simple MAPI library: loaded at the first send,
// it sends documents (attached, or named by reference) and single
// attachments through the mail client's own message window.
#pragma once

#include <afxwin.h>


class CNYXMapi {
 public:
  explicit CNYXMapi(LPCSTR libraryName);
  ~CNYXMapi();
  CNYXMapi(const CNYXMapi&) = delete;
  CNYXMapi& operator=(const CNYXMapi&) = delete;

  const CString& GetLibraryName() const { return m_strLibrary; }
  // Loaded, or not tried yet: the send commands are enabled.
  BOOL IsAvailable() const { return m_nState == 1 || m_nState == -1; }
  // 0 loaded (or already), 2 the library cannot be loaded, 4 an entry point
  // is missing.
  int Load(LPCSTR libraryName);
  void Unload();
  // Sends up to four documents: attached (one attachment each), or with
  // reference set named in the note text. 0 when sent; 1 when the mail call
  // reported an error (also a cancel) or the mail library is unavailable.
  int SendDocuments(LPCSTR ignored, LPCSTR path1, LPCSTR path2, LPCSTR path3, LPCSTR path4, BOOL reference);
  // Sends one attachment (none for an empty path) with a subject and text;
  // 1 when sent, 0 when the mail call failed or was cancelled (its result is
  // kept) or the library is unavailable.
  int SendAttachment(LPCSTR subject, LPCSTR text, LPCSTR path);
  int GetState() const { return m_nState; }
  ULONG GetLastResult() const { return m_nLastResult; }

 private:
  // Loads the library on the first send; false when it is unavailable.
  bool Ready();
  // Runs a mail call with the program's windows disabled, as the mail
  // client's message window is modal.
  template <class Call>
  ULONG RunModal(Call call);

  CString m_strLibrary;
  HMODULE m_hLibrary = nullptr;
  ULONG_PTR m_hSession = 0;
  BOOL m_bLoggedOn = FALSE;
  int m_nState = -1;
  ULONG m_nLastResult = 0;
  FARPROC m_procs[12] = {};
};

// The text after the last backslash or slash (the whole path when it has
// neither).
CString GetFileNamePart(LPCSTR path);
