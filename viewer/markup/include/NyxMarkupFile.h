// The record of one markup file open in a document's markup control: its
// path (or untitled number), lock, import and sign-off state, and the names
// the markup dialogs show for it.
#pragma once

#include <afxwin.h>

class CNyxMarkupFile : public CObject {
 public:
  static constexpr int kMarkupKind = 6;

  CNyxMarkupFile() = default;
  // Copies everything but the display-name cache.
  CNyxMarkupFile(const CNyxMarkupFile& other);
  CNyxMarkupFile& operator=(const CNyxMarkupFile& other);
  ~CNyxMarkupFile() override = default;

  // Gives the file the next untitled number of the run (numbers are never
  // reused); 0 makes it a named file again.
  void MakeUntitled();
  void ClearUntitled() { m_nUntitled = 0; }
  // After a save as: the file has this path and is no longer untitled.
  void SetSavedPath(const CString& path) {
    m_strPath = path;
    m_strLocalPath.Empty();
    m_nUntitled = 0;
  }
  int GetUntitledNumber() const { return m_nUntitled; }
  BOOL IsUntitled() const { return m_nUntitled > 0; }
  // The translated untitled text followed by the number, without a blank.
  CString GetUntitledName() const;

  // Empty for an untitled file; else the local path when there is one, else
  // the path.
  CString GetFullPath() const;
  // The untitled name, or the full path.
  CString GetTitle() const;
  // The untitled name; for a document-management file its display name;
  // else the full path's extension without the dot.
  CString GetExtension() const;
  // As GetExtension, with name and extension of the full path.
  CString GetFileName() const;

  void SetSignOff(int32_t time, int32_t count) {
    m_nSignOffTime = time;
    m_nSignOffCount = count;
  }
  int32_t GetSignOffTime() const { return m_nSignOffTime; }
  int32_t GetSignOffCount() const { return m_nSignOffCount; }

  // How a document-management file's display name is asked of its library;
  // the application installs it. Without one the name stays unknown.
  // The library's display name is asked again when next needed.
  void ForgetDisplayName() { m_strDisplayName = "?"; }

  using DisplayNameQuery = CString (*)(const CNyxMarkupFile& file);
  static void SetDisplayNameQuery(DisplayNameQuery query);

  CString m_strDMSLibrary;             // the document-management library; empty: plain files
  CString m_strPath;                   // the file's path
  CString m_strLocalPath;              // a local copy of a document-management file
  int m_nPlainFile = 1;                // 1 plain file, 0 asked of its library
  int m_nKind = kMarkupKind;           // file kind code
  const CObject* m_pDocFile = nullptr;  // the document's file record; not owned
  int m_bLocked = 0;
  int m_bImported = 0;

 private:
  CString DisplayName() const;
  int m_nUntitled = 0;
  mutable CString m_strDisplayName = "?";
  int32_t m_nSignOffTime = 0;
  int32_t m_nSignOffCount = 0;
};

// folder + the source's file name without extension + "." + extension;
// backslashes become slashes and a folder without a closing slash gets one.
CString MakeMarkupPath(const CString& source, const CString& folder, const CString& extension);
// The document's drive and folder followed by "nyxred/".
CString DefaultMarkupFolder(const CString& documentPath);
