// The file chooser of the compare commands: the other open documents first,
// the ordinary file-open dialog when there are none (or on Browse).
#pragma once

#include <NyxFileDialog.h>

class CNyxFileCmprDialog;

class CNyxFileCmprListDlg : public CDialog {
 public:
  CNyxFileCmprListDlg(CNyxFileCmprDialog* owner, CWnd* parent);
  BOOL OnInitDialog() override;
  void OnOK() override;
  afx_msg void OnBrowse();
  // The width the list scrolls over: the widest path added.
  int GetHorizontalExtent() const { return m_nExtent; }

 protected:
  DECLARE_MESSAGE_MAP()

 private:
  CListBox m_list;
  CNyxFileCmprDialog* m_pOwner;
  int m_nExtent = 0;
};

class CNyxFileCmprDialog : public CNyxFileDialog {
 public:
  CNyxFileCmprDialog(BOOL openFileDialog, LPCSTR defaultExtension, LPCSTR fileName, DWORD flags, LPCSTR filter,
                     CWnd* parent);
  ~CNyxFileCmprDialog() override;
  // With more than one document open the list of the others, else the file
  // dialog.
  INT_PTR DoModal() override;
  // The ordinary file dialog.
  INT_PTR RunFileDialog() { return CNyxFileDialog::DoModal(); }
  // The list dialog's choice becomes the dialog's single chosen file.
  void TakeListChoice(LPCSTR path);

 private:
  char* m_pPath;
  CNyxFileCmprListDlg* m_pList;
};
