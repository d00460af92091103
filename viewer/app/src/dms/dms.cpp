// Document-management integration, plain-file road: without a loaded
// library every record is a plain file.
#include <NyxDMS.h>
#include <afxdlgs.h>

IMPLEMENT_DYNAMIC(CNyxDMS, CObject)

CNyxDMS::~CNyxDMS() { ClearFiles(); }

void CNyxDMS::ClearFiles() {
  while (!m_files.IsEmpty()) delete static_cast<CNyxFile*>(m_files.RemoveHead());
}

CNyxFile* CNyxDMS::GetFile(int index) const {
  if (index < 0 || index >= GetFileCount()) return nullptr;
  return static_cast<CNyxFile*>(m_files.GetAt(m_files.FindIndex(index)));
}

BOOL CNyxDMS::HasLibrary(const CNyxFile*) const { return FALSE; }

namespace {
CString& DefaultLibrary() {
  static CString name;
  return name;
}
}  // namespace

void CNyxDMS::SetDefaultLibrary(LPCSTR name) { DefaultLibrary() = name ? name : ""; }
CString CNyxDMS::GetDefaultLibrary() { return DefaultLibrary(); }

int CNyxDMS::SelectFiles(CFileDialog* dialog, int dmsMode, CNyxFile* related, int) {
  ClearFiles();
  return SelectLocalFiles(dialog, dmsMode, related);
}

int CNyxDMS::SelectLocalFiles(CFileDialog* dialog, int dmsMode, CNyxFile* related) {
  if (!dialog) return 2;
  if (dialog->DoModal() != IDOK) return 1;
  for (POSITION p = dialog->GetStartPosition(); p;) {
    auto* record = new CNyxFile;
    record->m_strDMSRef = dialog->GetNextPathName(p);
    record->m_nLocal = 1;
    record->m_nDMSMode = dmsMode;
    record->m_pDMSContext = related;
    LoadPackageDms(record);
    m_files.AddHead(record);
  }
  return 0;
}

int CNyxDMS::OpenFile(CNyxFile& record, int) {
  record.m_nLocal = 1;
  if (record.m_strDMSRef.IsEmpty() && !record.m_strPath.IsEmpty()) record.m_strDMSRef = record.m_strPath;
  if (record.m_strPath.IsEmpty() && !record.m_strDMSRef.IsEmpty()) record.m_strPath = record.m_strDMSRef;
  return 0;
}

int CNyxDMS::CloseFile(const CNyxFile&) { return 0; }

// Packages are recognised once the package library is part of the program.
int CNyxDMS::LoadPackageDms(CNyxFile*) { return 0; }

int CNyxDMS::GetDocPath(const CNyxFile& record, CString& text) {
  text = record.m_strPath;
  return 1;
}

int CNyxDMS::QueryInfo1(const CNyxFile&) { return -1; }
int CNyxDMS::QueryInfo6(const CNyxFile&, CString&) { return 1; }
int CNyxDMS::QueryInfo7(const CNyxFile&, LPCSTR, CString&) { return 1; }
int CNyxDMS::QueryInfo28(const CNyxFile&, LPCSTR, CString&) { return 1; }
int CNyxDMS::SetInfo31(const CNyxFile&, LPCSTR, LPCSTR) { return 1; }
int CNyxDMS::QueryInfo34(const CNyxFile&, CString&) { return 1; }
int CNyxDMS::QueryInfo35(const CNyxFile*) { return 0; }

int CNyxDMS::IsActionAllowed(const CNyxFile*, const CNyxFile& file, LPCSTR) {
  // Only a library refuses; the libraries' own answer joins with them.
  return HasLibrary(&file) ? 0 : 1;
}

int CNyxDMS::CheckInFile(const CNyxFile& file) { return HasLibrary(&file) ? 0 : 1; }

int CNyxDMS::GetDocInfoString(const CNyxFile& record, int, CString&) {
  // The libraries join later; a record without one has nothing to say.
  return HasLibrary(&record) ? 1 : 0;
}

int NotifyDMSAction(const CNyxFile& record, int item, LPCSTR action) {
  if (record.m_nLocal != 0) return 0;
  CNyxDMS dms;
  CString text = action ? action : "";
  return dms.GetDocInfoString(record, item, text);
}
