// Registered applications: outside programs the user registers per file
// extension to open the document on screen with ("launch"), kept in the
// profile section [Applications], and the associate and launch dialogs that
// work on that list.
//
// An entry is "[extension][description][application]". Brackets and "%"
// inside a field are written as "%5B", "%5D" and "%25", so that every text
// reads back whole.
#pragma once

#include <afxwin.h>

// Field index 0 extension, 1 description, 2 application; a missing field or
// an index above 2 gives an empty text. stripDot drops a leading ".".
CString ParseAppEntry(LPCSTR entry, int field, BOOL stripDot);
// The entry text of three fields.
CString FormatAppEntry(LPCSTR extension, LPCSTR description, LPCSTR application);

class CAppAssociations {
 public:
  void Add(LPCSTR extension, LPCSTR description, LPCSTR application);
  // The key number of the n-th entry (from 0) of the extension (compared
  // with case); -1 when there is none or an empty entry comes first.
  int FindIndex(LPCSTR extension, int n);
  CString GetEntry(LPCSTR extension, int n);
  int Count(LPCSTR extension);
  CString GetDescription(LPCSTR extension, int n);
  CString GetApplication(LPCSTR extension, int n);
  void RemoveAt(int key);
  void Remove(LPCSTR extension, int n);
  void RemoveDescription(LPCSTR extension, LPCSTR description);
  // Starts the n-th application of the extension with the document: the
  // application, a blank and the path in double quotes. FALSE when there is
  // none, the path cannot be quoted, or the start fails.
  BOOL Launch(LPCSTR extension, int n, LPCSTR documentPath);
};

#define IDD_FILE_ASSOCIATE 38
#define IDD_FILE_LAUNCH 41
#define IDC_ASSOC_DOCUMENT 1206
#define IDC_ASSOC_DESCRIPTION 1120
#define IDC_ASSOC_APPLICATION 1047
#define IDC_ASSOC_REMOVE 1010
#define IDC_ASSOC_BROWSE 1012
#define IDC_LAUNCH_LIST 1176

class CAssociateDlg : public CDialog {
 public:
  CAssociateDlg(LPCSTR documentPath, LPCSTR extension, CWnd* parent);
  BOOL OnInitDialog() override;
  void OnOK() override;
  afx_msg void OnSelChangeApp();
  afx_msg void OnBrowse();
  afx_msg void OnRemove();
  afx_msg void OnHelp();

 protected:
  // The program the user chose with the browse button; FALSE when cancelled.
  virtual BOOL ChooseProgram(CString& path);
  DECLARE_MESSAGE_MAP()

 private:
  CString m_strPath;
  CString m_strExtension;
};

class CLaunchDlg : public CDialog {
 public:
  CLaunchDlg(LPCSTR documentPath, LPCSTR extension, CWnd* parent);
  BOOL OnInitDialog() override;
  void OnOK() override;
  afx_msg void OnDblClkList();
  afx_msg void OnHelp();

 protected:
  DECLARE_MESSAGE_MAP()

 private:
  CString m_strPath;
  CString m_strExtension;
};
