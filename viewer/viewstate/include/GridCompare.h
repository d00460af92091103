// Column orders for the grids of the layer and navigation dialogs (given to
// CSftTree::SortDependents), and the small dialog that names a new layer set.
#pragma once

#include <afxwin.h>

// What the visibility and colour columns sort by: the object a row's data
// points to (CSftCtl::SetItemDataPtr).
class IGridRowState {
 public:
  virtual ~IGridRowState() = default;
  virtual bool IsRowVisible() const = 0;
  virtual COLORREF GetRowColour() const = 0;
};

// Each: (grid window, text of row a, text of row b, data of row a, data of
// row b) -> negative, 0 or positive.
int CALLBACK CompareTextAsc(HWND grid, LPCSTR a, LPCSTR b, ULONG dataA, ULONG dataB);
int CALLBACK CompareTextDesc(HWND grid, LPCSTR a, LPCSTR b, ULONG dataA, ULONG dataB);
int CALLBACK CompareRealAsc(HWND grid, LPCSTR a, LPCSTR b, ULONG dataA, ULONG dataB);
int CALLBACK CompareRealDesc(HWND grid, LPCSTR a, LPCSTR b, ULONG dataA, ULONG dataB);
int CALLBACK CompareIntAsc(HWND grid, LPCSTR a, LPCSTR b, ULONG dataA, ULONG dataB);
int CALLBACK CompareIntDesc(HWND grid, LPCSTR a, LPCSTR b, ULONG dataA, ULONG dataB);
int CALLBACK CompareVisibleAsc(HWND grid, LPCSTR a, LPCSTR b, ULONG dataA, ULONG dataB);
int CALLBACK CompareVisibleDesc(HWND grid, LPCSTR a, LPCSTR b, ULONG dataA, ULONG dataB);
int CALLBACK CompareColourAsc(HWND grid, LPCSTR a, LPCSTR b, ULONG dataA, ULONG dataB);
int CALLBACK CompareColourDesc(HWND grid, LPCSTR a, LPCSTR b, ULONG dataA, ULONG dataB);

#define IDD_ADDLAYERSET 1556
#define IDC_ADDLAYERSET_NAME 1102
#define IDC_ADDLAYERSET_OK 1104
#define IDC_ADDLAYERSET_CANCEL 1105

// Asks for the name of a new layer set.
class CAddLayersetDlg : public CDialog {
 public:
  explicit CAddLayersetDlg(CWnd* parent = nullptr);
  // Translates the dialog and puts the focus on the name.
  BOOL OnInitDialog() override;
  CString m_strName;

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  afx_msg void OnOkButton() { OnOK(); }
  afx_msg void OnCancelButton() { OnCancel(); }
  DECLARE_MESSAGE_MAP()
};
