// The overlay and design import dialogs: a list of files with Add and
// Remove, whose OK makes the view's overlay set, or the designs imported
// into its 3D model, equal to the list.
#pragma once

#include <afxwin.h>

class COverlays;
class IPanConvertView;

#define IDD_IMPORT_FILES 1129
#define IDC_IMPORT_LIST 5477
#define IDC_IMPORT_ADD 5270
#define IDC_IMPORT_REMOVE 5295

// What both dialogs share: the list, Remove and closing.
class CImportFilesDlg : public CDialog {
 public:
  explicit CImportFilesDlg(CWnd* parent);

  // Deletes the selected entries.
  void RemoveSelectedFiles();
  // Remove is enabled exactly while an entry is selected.
  void UpdateRemoveButton();

 protected:
  afx_msg void OnRemove() { RemoveSelectedFiles(); UpdateRemoveButton(); }
  afx_msg void OnSelChange() { UpdateRemoveButton(); }
  afx_msg void OnClose() { OnCancel(); }
  DECLARE_MESSAGE_MAP()

  CListBox* List() const { return static_cast<CListBox*>(GetDlgItem(IDC_IMPORT_LIST)); }
};

class CImportOverlayDlg : public CImportFilesDlg {
 public:
  CImportOverlayDlg(CWnd* parent, COverlays* overlays);

  // Makes the overlay set equal to the list: overlays whose path the list
  // keeps stay as they are, the others go, the paths left are added. 1.
  int ApplyList();

 protected:
  BOOL OnInitDialog() override;
  void OnOK() override;
  afx_msg void OnAdd();
  DECLARE_MESSAGE_MAP()

  COverlays* m_pOverlays;
};

// Item data of a list entry: the first node index of a design imported
// before the dialog opened, 0 for a file added in it.
class CImportDesignDlg : public CImportFilesDlg {
 public:
  CImportDesignDlg(CWnd* parent, IPanConvertView* view);

  // Designs no longer listed leave the model; files added are imported (a
  // file the model does not take is reported and the others still go in).
  // 0 when the view lacks its engine control, view states or design list.
  int ApplyList();
  // Whether the last apply changed the model.
  BOOL IsChanged() const { return m_bChanged; }

 protected:
  BOOL OnInitDialog() override;
  void OnOK() override;
  afx_msg void OnAdd();
  DECLARE_MESSAGE_MAP()

  IPanConvertView* m_pView;
  BOOL m_bChanged = FALSE;
};
