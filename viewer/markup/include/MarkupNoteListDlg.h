// The note list: one row per note of the open markups; the dialog ends with
// IDOK, 506 (go to the selected note) or 501 (print the selected notes), and
// each row's selected flag tells which.
#pragma once
#include <afxwin.h>
#include <sftctl.h>

#include <vector>

#define IDD_NOTE_LIST 541
#define IDC_NOTE_LIST_GRID 2142
#define IDC_NOTE_LIST_GRIDCTL 2143  // the grid placed on IDC_NOTE_LIST_GRID
#define IDC_NOTE_LIST_TITLE 2104
#define IDC_NOTE_LIST_GOTO 506
#define IDC_NOTE_LIST_PRINT 501
#define IDC_NOTE_LIST_SELECTALL 502
#define IDC_NOTE_LIST_UNSELECTALL 504

class CNoteEntryInfo;

class CNoteListDlg : public CDialog {
 public:
  CNoteListDlg(std::vector<CNoteEntryInfo*>& rows, CWnd* parent);
  // Markup, note, author, layer and layer state, one row a note.
  CSftCtl& GetGrid() { return m_grid; }

 protected:
  BOOL OnInitDialog() override;
  afx_msg void OnSelChange();
  afx_msg void OnSelectAll();
  afx_msg void OnUnselectAll();
  afx_msg void OnGoTo();
  afx_msg void OnPrint();
  DECLARE_MESSAGE_MAP()

 private:
  void UpdateButtons();
  void EndWith(int result);
  std::vector<CNoteEntryInfo*>& m_rows;
  CSftCtl m_grid;
};
