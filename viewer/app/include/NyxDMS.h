// Document-management integration: the short-lived object through which
// every part of the viewer reaches the library of a document's file record.
//
// Libraries are loaded from the program's folder into a table by base name
// and stay until exit. A record of a loaded library with an open connection
// whose local word is 0 is a live document of it: selection, open, save,
// close and the information items go to the library; any other record takes
// the plain-file road. Every call into a library raises the application's
// busy count; selection, open, save and close disable the main window while
// the library runs.
#pragma once

#include <NyxFile.h>
#include <afxwin.h>

class CFileDialog;

// One loaded document-management library: its module, the connection its
// NyxRegisterProc opened, and its entry points in the interface's order.
class CNyxDMSLibrary {
 public:
  using RegisterProc = int(WINAPI*)(void** connection, HWND mainWindow, LPCSTR product);
  using UnRegisterProc = int(WINAPI*)(void* connection);
  // (connection, 0, DMS mode, selection option, context text, 64000-byte result)
  using SelectProc = int(WINAPI*)(void* connection, int zero, int mode, int option, LPCSTR context, char* result);
  // (connection, 0, DMS mode, open option, context text, 2080-byte reference, 260-byte path)
  using OpenProc = int(WINAPI*)(void* connection, int zero, int mode, int option, LPCSTR context, char* reference,
                                char* path);
  // (connection, 0, DMS mode, context, reference, path, new reference (2080), new path (260))
  using SaveProc = int(WINAPI*)(void* connection, int zero, int mode, LPCSTR context, LPCSTR reference, LPCSTR path,
                                char* newReference, char* newPath);
  // (connection, 0, DMS mode, context, reference, path, null)
  using CloseProc = int(WINAPI*)(void* connection, int zero, int mode, LPCSTR context, LPCSTR reference, LPCSTR path,
                                 void* reserved);
  // (connection, 0, DMS mode, item, context text, DMS reference, output, output size)
  using GetDocInfoProc = int(WINAPI*)(void* connection, int zero, int mode, int item, LPCSTR context,
                                      LPCSTR reference, void* output, int size);
  // (connection, 0, DMS mode, item, context text, DMS reference, value)
  using SetDocInfoProc = int(WINAPI*)(void* connection, int zero, int mode, int item, LPCSTR context,
                                      LPCSTR reference, LPCSTR value);
  // (0, value name, output)
  using RirGetInfoProc = int(WINAPI*)(int zero, LPCSTR name, void* output);
  enum {
    kRegister, kUnRegister, kSelect, kOpen, kSave, kClose, kNew, kSaveAs, kDMAction, kGetDocInfo, kSetDocInfo,
    kRirGetInfo, kProcCount
  };
  CNyxDMSLibrary() = default;
  ~CNyxDMSLibrary();
  CNyxDMSLibrary(const CNyxDMSLibrary&) = delete;
  CNyxDMSLibrary& operator=(const CNyxDMSLibrary&) = delete;
  // Loads the library of that base name from the program's folder and
  // binds its entry points; every one but RirGetInfoProc is required (a
  // library lacking one is unloaded again). Then registers: the connection
  // opens.
  bool Load(LPCSTR name);
  template <class Proc>
  Proc Entry(int index) const {
    return reinterpret_cast<Proc>(m_procs[index]);
  }
  GetDocInfoProc GetDocInfo() const { return Entry<GetDocInfoProc>(kGetDocInfo); }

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

  // Fills the selection list: from the library of the related record (the
  // default library without one) unless Shift is held, else from the file
  // dialog. 0 when it holds the chosen records, 1 when the file dialog was
  // cancelled, 2 without a dialog (or declined by the library outside
  // modes 1, 3 and 8), any other library result unchanged. The dialog's
  // paths come in reverse order (each is put at the head of the list).
  int SelectFiles(CFileDialog* dialog, int dmsMode, CNyxFile* related, int option);
  CNyxFile* GetFile(int index) const;
  int GetFileCount() const { return (int)m_files.GetCount(); }
  void ClearFiles();

  // Fetches the document: 0 done (a live document then has its local copy
  // in the path; any other record is made local with both path and
  // reference filled), 1 cancelled, the record as it was.
  int OpenFile(CNyxFile& record, int option);
  // Stores the local copy through the library: 0 done (the record takes the
  // library's new reference and path), 2 for a record that is not a live
  // document, else the library's failure.
  int SaveFile(CNyxFile& record);
  // Hands the document back to its library; the library's answer, 0 without one.
  int CloseFile(const CNyxFile& record);
  // Marks a record whose reference names a package as a document of the
  // package library, loading "packdms.dll" from the program's folder when
  // it is there: 1 when it is a package, else 0.
  int LoadPackageDms(CNyxFile* record);

  // Information items (see the file record's pass-through functions).
  int GetDocPath(const CNyxFile& record, CString& text);  // item 0
  int QueryInfo1(const CNyxFile& record);                 // -1 without a library
  int QueryInfo2(const CNyxFile& record);                 // 0 without a library
  int QueryInfo3(const CNyxFile& record);
  int QueryInfo5(const CNyxFile& record);
  // Item 4: the reference of content `number`; 1 when answered with a text
  // that is not the number sent.
  int GetContentName(const CNyxFile& record, int number, CString& text);
  int HasRendition(const CNyxFile& record);                     // item 32
  int GetRenditionName(const CNyxFile& record, CString& text);  // item 33
  int SetInfo36(const CNyxFile& record);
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
  // The record's library is loaded with an open connection.
  BOOL HasLibrary(const CNyxFile* record) const;
  // A user value ("user_id", ...) from the RirGetInfoProc of a fetched
  // record's library, read from a 260-byte buffer: the library's result, 0
  // when it cannot be asked.
  int GetUserInfo(const CNyxFile* record, LPCSTR name, CString& value);
  // The default library's twelve entry points (for tool libraries), when it
  // is loaded with an open connection.
  BOOL GetProcTable(const CNyxFile* record, FARPROC table[CNyxDMSLibrary::kProcCount]);

  // Start-up with [DMS] DMSDLL: loads the library, makes it the default
  // when there is none, and adds the private temporary folder to [Options]
  // XREFPATHS. True when the library was newly loaded.
  static BOOL InitDefaultLibrary(LPCSTR name);
  // The name of the library of records that name none; empty: none loaded.
  static CString GetDefaultLibrary();
  // The program's private temporary folder (owner only) where libraries
  // put their local copies and references are looked for; empty when it
  // cannot be made.
  static CString GetTempFolder();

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
  // Asks a live document's library for a 4-byte number; `failed` when not
  // live, else 0 when the library fails.
  int AskNumber(const CNyxFile& record, int item, int failed);
  // Asks for a text item into a zeroed buffer of `size` bytes preset to
  // `preset`: 1 with the answer in `text`, 0 when the library fails.
  int AskText(const CNyxFile& record, int item, int size, LPCSTR preset, CString& text);
  // Asks for a string-object item (6, 7, 28) preset to `preset`.
  int AskString(const CNyxFile& record, int item, LPCSTR preset, CString& text);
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
