// Document-management integration: the short-lived object through which
// every part of the viewer reaches the library of a document's file record.
//
// So far the plain-file road: no document-management library is loaded, so
// every record is answered as a plain file (a selection comes from the file
// dialog, an open makes the record local, the information items give the
// answers of a record without a library). The library table, the libraries'
// own selection, open, save and information calls join with the libraries.
#pragma once

#include <NyxFile.h>
#include <afxwin.h>

class CFileDialog;

// The package library's name in the library table.
#define NYX_PACKAGE_DMS "packdms.dll"

class CNyxDMS : public CObject {
  DECLARE_DYNAMIC(CNyxDMS)
 public:
  CNyxDMS() = default;
  ~CNyxDMS() override;

  // Fills the selection list. 0 when it holds the chosen records, 1 when the
  // file dialog was cancelled, 2 without a dialog. The dialog's paths come
  // in reverse order (each is put at the head of the list).
  int SelectFiles(CFileDialog* dialog, int dmsMode, CNyxFile* related, int option);
  CNyxFile* GetFile(int index) const;
  int GetFileCount() const { return (int)m_files.GetCount(); }
  void ClearFiles();

  // Fetches the document: 0 done (the record is then local with both path
  // and reference filled), 1 cancelled.
  int OpenFile(CNyxFile& record, int option);
  // Hands the document back to its library; the library's answer, 0 without one.
  int CloseFile(const CNyxFile& record);
  // Marks a record whose reference names a package as a document of the
  // package library: 1 when it is a package, else 0.
  int LoadPackageDms(CNyxFile* record);

  // Information items (see the file record's pass-through functions).
  int GetDocPath(const CNyxFile& record, CString& text);  // item 0
  int QueryInfo1(const CNyxFile& record);                 // -1 without a library
  int QueryInfo6(const CNyxFile& record, CString& text);
  int QueryInfo7(const CNyxFile& record, LPCSTR key, CString& text);
  int QueryInfo28(const CNyxFile& record, LPCSTR key, CString& text);
  int SetInfo31(const CNyxFile& record, LPCSTR key, LPCSTR value);
  int QueryInfo34(const CNyxFile& record, CString& text);
  int QueryInfo35(const CNyxFile* record);
  // Item 11 and the items callers name: the library's text for the item,
  // given the caller's text (an action name such as "WINDOW_ACTIVATED"). 0
  // without a library, the text unchanged.
  int GetDocInfoString(const CNyxFile& record, int item, CString& text);
  // Whether the library allows the action ("MP_ACTION_EDITMARKUP",
  // "MP_ACTION_SAVENEWMARKUP", "MP_ACTION_SAVEEXISTINGMARKUP") on the file,
  // the document's record given as context: non-zero allowed. A file
  // without a library is never refused.
  int IsActionAllowed(const CNyxFile* document, const CNyxFile& file, LPCSTR action);
  // Checks the saved file in: 0 done, 2 keep a local copy instead, anything
  // else failed; without a library nothing can go in (1).
  int CheckInFile(const CNyxFile& file);
  // The record's library is loaded with an open connection.
  BOOL HasLibrary(const CNyxFile* record) const;

  // The library of records that name none ([DMS] DMSDLL at start-up);
  // empty: plain files.
  static void SetDefaultLibrary(LPCSTR name);
  static CString GetDefaultLibrary();

 private:
  // The file-dialog road of a selection.
  int SelectLocalFiles(CFileDialog* dialog, int dmsMode, CNyxFile* related);

  CObList m_files{10};
};

// Passes a document-management action to the library of a record it
// manages (item 11 for "PRINT_BEFORE", "PRINT_AFTER", "WINDOW_ACTIVATED",
// "ENTER_MARKUP"); the library's answer, 0 for a plain file.
int NotifyDMSAction(const CNyxFile& record, int item, LPCSTR action);
