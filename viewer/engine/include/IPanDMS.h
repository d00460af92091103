// The document-management questions that the engine and markup libraries ask
// a document about its file. Every answer is false for a plain file.
#pragma once

#include <afxwin.h>

class IPanDMS {
 public:
  virtual BOOL QueryInfo6(CString& text) = 0;
  virtual BOOL QueryInfo7(LPCSTR key, CString& text) = 0;
  virtual BOOL SetInfo31(LPCSTR key, LPCSTR value) = 0;
  virtual BOOL QueryInfo28(LPCSTR key, CString& text) = 0;
  virtual BOOL QueryInfo34(CString& text) = 0;
  virtual BOOL QueryInfo34For(LPCSTR key, CString& text) = 0;
  virtual BOOL QueryInfo35() = 0;
  // The document's attributes in its document-management system: their
  // names separated by ";", and the value of one. False for a plain file.
  virtual BOOL GetAttributeNames(CString& names) {
    (void)names;
    return FALSE;
  }
  virtual BOOL GetAttributeValue(LPCSTR name, CString& value) {
    (void)name, (void)value;
    return FALSE;
  }

 protected:
  ~IPanDMS() = default;
};
