// Batch printing and batch conversion, so far their least: the program-wide
// list of files chosen for a batch print, the dialogs that choose files (the
// person's answer comes from a responder), and the modeless window that
// shows a print job's progress.
#pragma once

#include <afxwin.h>

#include <CvtDlg.h>

class CDOLVControl;

// The program-wide list of files chosen for batch printing.
int GetBatchPrintList(CStringList& list);
void SetBatchPrintList(const CStringList& list);
void ClearBatchPrintList();

// Chooses the files of a batch print; on IDOK the chosen files are the
// program-wide list.
class CBatchPrintDlg : public CWnd {
 public:
  CBatchPrintDlg(CWnd* view, CDOLVControl* control) : m_pView(view), m_pControl(control) {}
  INT_PTR DoModal();
  CStringList m_files;  // the choice, filled by the person
  CWnd* GetView() const { return m_pView; }

 private:
  CWnd* m_pView;
  CDOLVControl* m_pControl;
};

// Converts a list of files; the current file may be added first.
class CCvtBatchDlg : public CCvtDlg {
 public:
  CCvtBatchDlg(CWnd* view, HWND control) : CCvtDlg(view, control, nullptr, nullptr, 0, {}, 0, 102) {}
  void AddFile(LPCSTR path, int selected) {
    (void)selected;
    if (path && *path) m_files.AddTail(path);
  }
  CStringList m_files;
};

// The modeless progress window of a print job: item 201 the title, 202 the
// device, 203 the port or file, 204 the page; the person's cancel sets the
// abort flag.
class CPrintingDialog : public CWnd {
 public:
  explicit CPrintingDialog(CWnd* parent);
  void SetItemText(int item, LPCSTR text);
  CString GetItemText(int item) const;
  BOOL m_bUserAbort = FALSE;

 private:
  CString m_texts[4];
};

// Pumps pending messages; 0 once the printing window reports an abort.
BOOL CALLBACK PrintAbortProc(HDC dc, int code);
// The printing window the abort procedure asks (null: none).
void SetPrintingDialog(CPrintingDialog* dialog);
