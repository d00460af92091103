// The record that names one document file everywhere in the viewer: which
// file a view document shows, which files a compare document holds, which
// files a selection returned. A file that a document-management library
// manages also carries the library's name and the library's own reference to
// it; the record's DMS context is a related record whose reference goes to
// the library with every call (see NyxDMS.h).
#pragma once

#include <afxwin.h>

class CNyxFile : public CObject {
  DECLARE_DYNAMIC(CNyxFile)
 public:
  CNyxFile() = default;
  ~CNyxFile() override = default;

  // Copies the six fields (the context pointer too); gives the local word.
  int CopyTo(CNyxFile& target) const;

  // The path for display: the library's document path for a fetched DMS
  // document, the path itself for a local record; empty when the library
  // cannot answer.
  CString QueryDMSPath() const;
  CString QueryDMSItem6() const;
  CString QueryDMSItem7(LPCSTR key) const;
  // A fetched document of the package library.
  BOOL IsFromPackage() const;

  CString m_strDMSLibrary;  // empty: the default library
  CString m_strDMSRef;      // the library's reference; for a plain file a copy of the path
  CString m_strPath;        // the local file
  int m_nLocal = 1;         // 1 a plain file, 0 a document fetched through its library
  int m_nDMSMode = 1;       // the owner's purpose, passed to every library call
  CNyxFile* m_pDMSContext = nullptr;  // related record; not owned
};

// Path of the record for opening: empty for null, the path of a local
// record, else QueryDMSPath.
CString GetRecordSourcePath(const CNyxFile* record);
// The path, or empty for null.
CString GetRecordPath(const CNyxFile* record);
// Name and extension of the path; empty for null.
CString GetRecordFileName(const CNyxFile* record);

// Pass-through of document-management items for a record.
BOOL SetDMSItem31(const CNyxFile* record, LPCSTR key, LPCSTR value);
CString QueryDMSItem28(const CNyxFile* record, LPCSTR key);
int QueryDMSItem1(const CNyxFile* record);
BOOL QueryDMSItem34(const CNyxFile* record, CString& text);
BOOL QueryDMSItem34For(const CNyxFile* record, LPCSTR key, CString& text);
BOOL QueryDMSItem35(const CNyxFile* record);
