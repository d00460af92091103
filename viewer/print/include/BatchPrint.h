// Batch printing: the program-wide list of files chosen for a batch print
// and the dialog that chooses them, the modeless window that shows a print
// job's progress with its abort procedure, the short names of the print
// units, and two small control helpers that other dialogs share.
#pragma once

#include <afxwin.h>

#include <CvtBatchDlg.h>

class CDOLVControl;

// The program-wide batch list.
BOOL AddBatchPrintFile(LPCSTR path);
BOOL ClearBatchPrintList();
// With a list: the list is emptied and takes every entry in order. The
// number of entries in any case.
int GetBatchPrintList(CStringList* list);
inline int GetBatchPrintList(CStringList& list) { return GetBatchPrintList(&list); }
void SetBatchPrintList(const CStringList& list);
// A path is listed once: a line that names the same path (ignoring case)
// keeps it out.
bool IsBatchPrintLine(HWND list, LPCSTR path);

// Chooses the files of a batch print (dialog 6506): the batch list and the
// open documents to start with, files added through a file dialog, lines
// removed; OK makes the lines the batch list.
class CBatchPrintDlg : public CDialog {
 public:
  enum { IDD = 6506 };
  CBatchPrintDlg(CWnd* view, CDOLVControl* control);

  BOOL OnInitDialog() override;
  void OnOK() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  // Adds a path unless it is empty or listed already; true when added.
  bool AddLine(LPCSTR path);
  void OnAdd();
  void OnRemove();
  // Remove is enabled while a line is selected.
  void UpdateRemove();
  HWND List() const;
  CWnd* GetView() const { return m_pParentView; }

 private:
  CWnd* m_pParentView;
  CDOLVControl* m_pControl;  // kept, not used
};

// The modeless progress window of a print job (dialog 6513): item 201 the
// title, 202 the printer, 203 the port or file, 204 the page. Creating it
// clears the program-wide abort flag; its Cancel sets it.
class CPrintingDialog : public CDialog {
 public:
  enum { IDD = 6513 };
  explicit CPrintingDialog(CWnd* parent);
  BOOL OnInitDialog() override;
  void OnCancel() override;
  void SetItemText(int item, LPCSTR text);
  CString GetItemText(int item) const;
};

// Set by the printing window's Cancel until the next one is made.
bool IsPrintAborted();
// Pumps waiting messages while the job is not aborted; false once it is, or
// when the application ends.
BOOL CALLBACK PrintAbortProc(HDC dc, int code);

// The short name of a print unit (0 pixels, 1 inches, 2 millimetres, 3
// twips); empty for any other.
CString GetPrintUnitsName(int units);

// A button's check state.
int IsButtonChecked(HWND button);
// Selects or deselects one line of a multiple-selection list box.
void SetListBoxSel(HWND list, int index, BOOL select);
