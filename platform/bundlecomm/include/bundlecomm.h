// The package tool's outside library: the package file, list data and list
// helpers, the engine-window helper, markup tickets and the handler base of
// a document-management library's procedure table.
#pragma once

#include <afxcmn.h>
#include <afxwin.h>
#include <bundlego.h>

#include <memory>
#include <string>
#include <vector>

// The procedure table of a document-management library, in the interface's
// order (native procedure addresses).
struct DMSSTRUCTURE {
  void* NyxRegisterProc;
  void* NyxUnRegisterProc;
  void* NyxSelectProc;
  void* NyxOpenProc;
  void* NyxSaveProc;
  void* NyxCloseProc;
  void* NyxNewProc;
  void* NyxSaveAsProc;
  void* NyxDMActionProc;
  void* NyxGetDocInfoProc;
  void* NyxSetDocInfoProc;
  void* RirGetInfoProc;
};
static_assert(sizeof(DMSSTRUCTURE) == 12 * sizeof(void*));

class CDmsHandler {
 public:
  virtual ~CDmsHandler() = default;
};

// Calls the procedures of the table it was initialised with; the session
// it registered is used for every call that passes session 0.
class CQuorlinkHandler : public CDmsHandler {
 public:
  ~CQuorlinkHandler() override;
  virtual int NyxRegisterProc();
  // (session, window, a, b, input, output)
  virtual int NyxSelectProc(void* session, HWND window, int a, int b, char* input, char* output);
  // (session, window, a, b, first, second, output)
  virtual int NyxOpenProc(void* session, HWND window, int a, int b, const char* first, const char* second,
                          char* output);
  virtual int NyxCloseProc() { return 0; }
  virtual int NyxUnRegisterProc();
  virtual int NyxSaveProc() { return 1; }
  virtual int NyxSaveAsProc() { return 1; }
  virtual int NyxNewProc() { return 1; }
  // (session, window, scope, code, first, second, output, size)
  virtual int NyxGetDocInfoProc(void* session, HWND window, int scope, int code, const char* first,
                                const char* second, void* output, int size);
  virtual int NyxSetDocInfoProc() { return 1; }
  virtual int NyxDMActionProc() { return 1; }
  virtual int RirGetInfoProc() { return 1; }
  // (Re)initialises with a table: registers a session with its library.
  virtual void Initialize(const DMSSTRUCTURE& table);
  // Text prefixed to output: the library's name; its new length, 0 for none.
  virtual int GetDMSLibraryName(CString& output) {
    (void)output;
    return 0;
  }
  int GetConnectionState() const { return m_nConnected; }

 protected:
  DMSSTRUCTURE m_table{};
  void* m_pSession = nullptr;
  int m_nConnected = 0;
};

// Rows of texts with a chosen flag each.
class CListViewData {
 public:
  virtual ~CListViewData() = default;
  virtual std::vector<CString> GetChosenKeys() const { return {}; }
  // The column headings, separated by ";".
  void SetColumns(LPCSTR columns);
  void SetRowDate(const std::vector<CString>& texts);
  int GetRowCount() const { return (int)m_rows.size(); }
  const std::vector<CString>& GetRow(int row) const { return m_rows[row]; }
  const std::vector<CString>& GetColumns() const { return m_columns; }
  void SetChosen(int row, bool chosen) { m_chosen[row] = chosen; }
  bool IsChosen(int row) const { return m_chosen[row]; }
  int HowManyItemsSelected() const;

 protected:
  std::vector<CString> m_columns;
  std::vector<std::vector<CString>> m_rows;
  std::vector<bool> m_chosen;
};

// Fills a list control from list data and reads the check marks back.
class CListViewHelper {
 public:
  virtual ~CListViewHelper() = default;
  void SetListViewData(CListViewData* data) { m_pData.reset(data); }
  CListViewData* GetListViewData() const { return m_pData.get(); }
  void SetDocID(LPCSTR id) { m_strDocID = id ? id : ""; }
  const CString& GetDocID() const { return m_strDocID; }
  void SetListCtrlStyles(CListCtrl& list);
  void SetListCtrlColumns(CListCtrl& list);
  void SetListCtrlContent(CListCtrl& list);
  void SetCheck4AllItems(CListCtrl& list, int check);
  void ReadSelection(CListCtrl& list);

 protected:
  std::unique_ptr<CListViewData> m_pData;
  CString m_strDocID;
};

class CDolvHelper {
 public:
  // Non-zero when the engine window has a file open; its path (at most 259
  // characters) goes to the buffer.
  static int HasFileOpened(HWND engine, char* path);
  static BOOL IsValidResourcePath(LPCSTR path);
  // A file name in an existing folder (not itself a folder).
  static BOOL IsValidLocalPath(LPCSTR path);
};

class CMyMD5 {
 public:
  static CString GetTrivialTicket();
  static CString GetMD5Ticket(LPCSTR password);
};

// A package file: entries and attributes, written beside its path and put
// in place by Close; destroyed without Close, it leaves nothing behind.
class CMyBundleFile {
 public:
  CMyBundleFile(LPCSTR path, LPCSTR mode);
  ~CMyBundleFile();
  BOOL IsOpen() const { return m_bOpen; }
  void SetAttribute(LPCSTR name, LPCSTR value);
  void SetAttribute(LPCSTR entry, LPCSTR name, LPCSTR value);
  void SetBaseDocument(LPCSTR entry);
  CString NameResolver(LPCSTR wished);
  int WriteToPackage(LPCSTR localPath, LPCSTR entry);
  BOOL Close();

 private:
  bundle::Writer m_writer;
  BOOL m_bOpen = FALSE;
};
