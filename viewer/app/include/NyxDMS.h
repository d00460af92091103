// Document-management integration: the short-lived object through which
// every part of the viewer reaches the library of a document's file record.
//
// Libraries are loaded into a table by file name and stay until exit. A
// record of a loaded library with an open connection is a live document of
// it: its information items (document path, items 6 and 7) and the
// notifications of GetDocInfoString go to the library's NyxGetDocInfoProc.
// Selection, open, save and close still take the plain-file road (a
// selection comes from the file dialog, an open makes the record local).
#pragma once

#include <NyxFile.h>
#include <afxwin.h>

class CFileDialog;

// One loaded document-management library: its module, the connection its
// NyxRegisterProc opened, and its entry points in the interface's order.
class CNyxDMSLibrary {
 public:
  using RegisterProc = int (*)(void** connection, HWND mainWindow, LPCSTR product);
  using UnRegisterProc = int (*)(void* connection);
  // (connection, 0, DMS mode, item, context text, DMS reference, output, output size)
  using GetDocInfoProc = int (*)(void* connection, int zero, int mode, int item, LPCSTR context, LPCSTR reference,
                                 void* output, int size);
  enum {
    kRegister, kUnRegister, kSelect, kOpen, kSave, kClose, kNew, kSaveAs, kDMAction, kGetDocInfo, kSetDocInfo,
    kRirGetInfo, kProcCount
  };
  CNyxDMSLibrary() = default;
  ~CNyxDMSLibrary();
  CNyxDMSLibrary(const CNyxDMSLibrary&) = delete;
  CNyxDMSLibrary& operator=(const CNyxDMSLibrary&) = delete;
  // Loads the library and binds its entry points; every one but
  // RirGetInfoProc is required. Then registers: the connection opens.
  bool Load(LPCSTR name);
  GetDocInfoProc GetDocInfo() const { return reinterpret_cast<GetDocInfoProc>(m_procs[kGetDocInfo]); }

  CString m_strName;
  HMODULE m_hModule = nullptr;
  void* m_hConnection = nullptr;
  FARPROC m_procs[kProcCount] = {};
};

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

  // The library table. AddLibrary: true when the library was newly loaded
  // (a library that fails to load leaves no entry). FindLibrary: the loaded
  // library of that name, the default library for an empty name; null when
  // none. FreeLibraries (at exit) closes every connection and unloads all.
  static BOOL AddLibrary(LPCSTR name);
  static CNyxDMSLibrary* FindLibrary(LPCSTR name);
  static int FreeLibraries();

 private:
  // The record's library when the record is a live document of it.
  CNyxDMSLibrary* LiveLibrary(const CNyxFile& record) const;
  // Extracts a package record's document (asking for its password when it
  // has one): 0 done, 1 refused or cancelled (the reason is shown).
  int OpenPackage(CNyxFile& record);
  // Asks a live document's library for an item; the library's result, -1
  // when the record is not live.
  int AskItem(const CNyxFile& record, int item, void* output, int size);

  // The file-dialog road of a selection.
  int SelectLocalFiles(CFileDialog* dialog, int dmsMode, CNyxFile* related);

  CObList m_files{10};
};

// Passes a document-management action to the library of a record it
// manages (item 11 for "PRINT_BEFORE", "PRINT_AFTER", "WINDOW_ACTIVATED",
// "ENTER_MARKUP"); the library's answer, 0 for a plain file.
int NotifyDMSAction(const CNyxFile& record, int item, LPCSTR action);
