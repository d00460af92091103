// Markup mode's document-management questions answered through CNyxDMS: a
// markup file's record becomes a file record of the document-management
// layer for each question.
#include <MarkupDMS.h>
#include <NyxDMS.h>
#include <NyxMarkupDMS.h>

#include <algorithm>

namespace {

const CNyxFile* DocumentRecord(const CObject* record) { return dynamic_cast<const CNyxFile*>(record); }

// The markup file as a record of the document-management layer: its path is
// the library's reference, its local copy the file, the document's record
// the context of every call.
void FillRecord(CNyxFile& record, const CNyxMarkupFile& file) {
  record.m_strDMSLibrary = file.m_strDMSLibrary;
  record.m_strDMSRef = file.m_strPath;
  record.m_strPath = file.m_strLocalPath.IsEmpty() ? file.m_strPath : file.m_strLocalPath;
  record.m_nLocal = file.m_nPlainFile ? 1 : 0;
  record.m_nDMSMode = file.m_nKind;
  record.m_pDMSContext = const_cast<CNyxFile*>(DocumentRecord(file.m_pDocFile));
}

// A record filled from the markup file, living as long as this object.
struct FileRecord : CNyxFile {
  explicit FileRecord(const CNyxMarkupFile& file) { FillRecord(*this, file); }
};

// The path the library shows for a file it manages, and its name part;
// empty for a plain file or when the library does not answer.
CString LibraryPath(const CNyxMarkupFile& file) {
  if (file.m_nPlainFile) return CString();
  FileRecord record(file);
  CNyxDMS dms;
  CString path;
  if (!dms.HasLibrary(&record) || !dms.GetDocPath(record, path)) return CString();
  return path;
}

CString LibraryName(const CNyxMarkupFile& file) {
  CString path = LibraryPath(file);
  int slash = std::max(path.ReverseFind('/'), path.ReverseFind('\\'));
  return path.Mid(slash + 1);
}

class CNyxMarkupDMS : public IMarkupDMS {
 public:
  BOOL IsPlainDocument(const CObject* docRecord) override {
    const CNyxFile* document = DocumentRecord(docRecord);
    return !document || document->m_nLocal != 0;
  }
  CString GetLibraryName(const CObject* docRecord) override {
    const CNyxFile* document = DocumentRecord(docRecord);
    if (document && !document->m_strDMSLibrary.IsEmpty()) return document->m_strDMSLibrary;
    return CNyxDMS::GetDefaultLibrary();
  }
  int GetDocInfoString(const CObject* docRecord, int item, CString& text) override {
    const CNyxFile* document = DocumentRecord(docRecord);
    return document ? CNyxDMS().GetDocInfoString(*document, item, text) : 0;
  }
  int GetMarkupInfoString(const CNyxMarkupFile& file, int item, CString& text) override {
    return CNyxDMS().GetDocInfoString(FileRecord(file), item, text);
  }
  int SelectMarkupFiles(const CObject* docRecord, std::vector<CNyxMarkupFile*>& files) override {
    CNyxDMS dms;
    // No dialog of the program's own: the library chooses, or asks for it.
    int result = dms.SelectFiles(nullptr, CNyxMarkupFile::kMarkupKind, const_cast<CNyxFile*>(DocumentRecord(docRecord)), 2);
    if (result != 0) return result;
    for (int i = 0; i < dms.GetFileCount(); ++i) {
      const CNyxFile* chosen = dms.GetFile(i);
      auto* file = new CNyxMarkupFile;
      file->m_strDMSLibrary = chosen->m_strDMSLibrary;
      file->m_strPath = chosen->m_strDMSRef.IsEmpty() ? chosen->m_strPath : chosen->m_strDMSRef;
      file->m_nPlainFile = 0;
      file->m_pDocFile = docRecord;
      files.push_back(file);
    }
    return 0;
  }
  int OpenMarkupFile(CNyxMarkupFile& file) override {
    FileRecord record(file);
    int result = CNyxDMS().OpenFile(record, 0);
    if (result == 0 && !file.m_nPlainFile && record.m_strPath != file.m_strPath) file.m_strLocalPath = record.m_strPath;
    return result;
  }
  void CloseMarkupFile(const CNyxMarkupFile& file) override {
    if (!file.m_nPlainFile) CNyxDMS().CloseFile(FileRecord(file));
  }
  BOOL IsActionAllowed(const CObject* docRecord, const CNyxMarkupFile& file, LPCSTR action) override {
    return CNyxDMS().IsActionAllowed(DocumentRecord(docRecord), FileRecord(file), action) != 0;
  }
  // A save through the library: on success the markup takes the library's
  // new reference and local copy. Without a library nothing can go in (1).
  int CheckInMarkupFile(CNyxMarkupFile& file) override {
    FileRecord record(file);
    CNyxDMS dms;
    if (record.m_nLocal != 0 || !dms.HasLibrary(&record)) return 1;
    int result = dms.SaveFile(record);
    if (result != 0) return result;
    file.m_strPath = record.m_strDMSRef;
    file.m_strLocalPath = record.m_strPath;
    return 0;
  }
  // The library of the document (the default one without) chooses one
  // document; it takes no dialog of the program's own.
  int BrowseLinkFile(const CObject* docRecord, CNyxMarkupFile& file) override {
    CNyxDMS dms;
    int result = dms.SelectFiles(nullptr, kLinkFileMode, const_cast<CNyxFile*>(DocumentRecord(docRecord)), 0);
    if (result != 0 || dms.GetFileCount() == 0) return result != 0 ? result : 2;
    const CNyxFile* chosen = dms.GetFile(0);
    file.m_strDMSLibrary = chosen->m_strDMSLibrary;
    file.m_strPath = chosen->m_strDMSRef.IsEmpty() ? chosen->m_strPath : chosen->m_strDMSRef;
    file.m_strLocalPath.Empty();
    file.m_nPlainFile = chosen->m_nLocal;
    file.m_nKind = kLinkFileMode;
    file.m_pDocFile = docRecord;
    return 0;
  }
  CString GetFileTitle(const CNyxMarkupFile& file) override { return LibraryName(file); }
  CString GetFilePath(const CNyxMarkupFile& file) override { return LibraryPath(file); }

 private:
  // A link's file is asked of its library as a document.
  static constexpr int kLinkFileMode = 1;
};

}  // namespace

void InstallMarkupDMS() {
  static CNyxMarkupDMS dms;
  MarkupSetDMS(&dms);
  // A markup file of a library is shown by the name the library gives it.
  CNyxMarkupFile::SetDisplayNameQuery(LibraryName);
}
