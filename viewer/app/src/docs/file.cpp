// The file record and its pass-through functions to the record's library.
#include <NyxDMS.h>
#include <NyxFile.h>
#include <baseio.h>

// Copies file records and puts questions about a record to its document-management library. A
// record with m_nLocal set gives its own path as the source; for the others the library is asked.
// The queries each make a CNyxDMS for the one call and turn a failed answer into an empty string,
// FALSE or a negative number.
IMPLEMENT_DYNAMIC(CNyxFile, CObject)

int CNyxFile::CopyTo(CNyxFile& target) const {
  target.m_strDMSLibrary = m_strDMSLibrary;
  target.m_strDMSRef = m_strDMSRef;
  target.m_strPath = m_strPath;
  target.m_nLocal = m_nLocal;
  target.m_nDMSMode = m_nDMSMode;
  // Only the pointer is copied, so both records refer to the same context.
  target.m_pDMSContext = m_pDMSContext;
  return m_nLocal;
}

CString CNyxFile::QueryDMSPath() const {
  CNyxDMS dms;
  CString text;
  return dms.GetDocPath(*this, text) ? text : CString();
}

CString CNyxFile::QueryDMSItem6() const {
  CNyxDMS dms;
  CString text;
  return dms.QueryInfo6(*this, text) ? text : CString();
}

CString CNyxFile::QueryDMSItem7(LPCSTR key) const {
  CNyxDMS dms;
  CString text;
  return dms.QueryInfo7(*this, key, text) ? text : CString();
}

BOOL CNyxFile::IsFromPackage() const { return m_nLocal == 0 && m_strDMSLibrary == NYX_PACKAGE_DMS; }

CString GetRecordSourcePath(const CNyxFile* record) {
  if (!record) return CString();
  return record->m_nLocal ? record->m_strPath : record->QueryDMSPath();
}

CString GetRecordPath(const CNyxFile* record) { return record ? record->m_strPath : CString(); }

CString GetRecordFileName(const CNyxFile* record) {
  if (!record) return CString();
  char name[256] = {}, ext[256] = {}, out[MAX_PATH] = {};
  PANsplitpath(record->m_strPath, nullptr, nullptr, name, ext);
  PANmakepath(out, nullptr, nullptr, name, ext);
  return out;
}

// Without a record there is nothing to set, and that counts as success.
BOOL SetDMSItem31(const CNyxFile* record, LPCSTR key, LPCSTR value) {
  if (!record) return TRUE;
  CNyxDMS dms;
  return dms.SetInfo31(*record, key, value) != 0;
}

CString QueryDMSItem28(const CNyxFile* record, LPCSTR key) {
  CString text;
  if (!record) return text;
  CNyxDMS dms;
  return dms.QueryInfo28(*record, key, text) ? text : CString();
}

// Gives -1 without a record; CNyxDoc::GetMarkupFileCount takes a negative answer as no count and
// looks on disk instead.
int QueryDMSItem1(const CNyxFile* record) {
  if (!record) return -1;
  CNyxDMS dms;
  return dms.QueryInfo1(*record);
}

BOOL QueryDMSItem34(const CNyxFile* record, CString& text) {
  if (!record) return FALSE;
  CNyxDMS dms;
  return dms.QueryInfo34(*record, text) != 0;
}

// The key travels in through text, which is filled before the query and is also where the answer
// is expected.
BOOL QueryDMSItem34For(const CNyxFile* record, LPCSTR key, CString& text) {
  text = key ? key : "";
  return QueryDMSItem34(record, text);
}

BOOL QueryDMSItem35(const CNyxFile* record) {
  CNyxDMS dms;
  return dms.QueryInfo35(record) != 0;
}
