// The mail service over the Simple MAPI library. So far it only remembers
// which library it is to use; sending comes with the mail dialogs.
#pragma once

#include <afxwin.h>

class CNYXMapi {
 public:
  explicit CNYXMapi(LPCSTR libraryName) : m_strLibrary(libraryName ? libraryName : "") {}
  const CString& GetLibraryName() const { return m_strLibrary; }

 private:
  CString m_strLibrary;
};
