// The small modal dialogs of the 2D navigation commands: page number, view
// direction, drawing block, named view, layers and external references. Each
// reads its list from the engine control and leaves the choice in public
// members; none sends anything to the engine itself.
#pragma once

#include <afxwin.h>
#include <ctlbase.h>
#include <sftctl.h>

#include <vector>

class CDOLVControl;

#define IDD_VPOINT 2001
#define IDD_BLOCKS 2002
#define IDD_VIEWS 2003
#define IDD_PAGENUMBER 2004
#define IDD_LAYERS 2005
#define IDD_XREFS 2006
#define IDD_NOTE 2008

class CVPointDlg : public CDialog {
 public:
  CVPointDlg(double x, double y, double z, CWnd* parent = nullptr);
  double m_x, m_y, m_z;

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;
};

class CPageNumberDlg : public CDialog {
 public:
  CPageNumberDlg(CWnd* parent, int page);
  int m_nPage;

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;
};

// Combo box 6004: "complete drawing" (0), then every named block (its list
// position + 1). A raster block cannot be chosen.
class CBlocksDlg : public CDialog {
 public:
  CBlocksDlg(CDOLVControl* control, CWnd* parent = nullptr);
  int m_nBlock = 0;
  std::vector<PAN_BLOCK> m_blocks;

 protected:
  BOOL OnInitDialog() override;
  void OnOK() override;
  CDOLVControl* m_pControl;
};

// Combo box 6005: the default view (index -1), then the named views.
class CViewsDlg : public CDialog {
 public:
  CViewsDlg(CDOLVControl* control, CWnd* parent = nullptr);
  int m_nView = -1;
  PAN_VIEW m_view{};
  std::vector<PAN_VIEW> m_views;

 protected:
  BOOL OnInitDialog() override;
  void OnOK() override;
  CDOLVControl* m_pControl;
};

// The layers in a grid: a status check column, a thawed check column when
// the document's layers can be frozen, and the name; all on (6008), all off
// (6009), toggle (6010) and sorting by a header click. The records stay with
// the dialog after OK for the caller, m_nCount rows of them.
class CLayerDlg : public CDialog {
 public:
  CLayerDlg(CDOLVControl* control, CWnd* parent = nullptr);
  static constexpr UINT kGridId = 6017;
  std::vector<PAN_LAYER> m_layers;
  int m_nCount = 0;
  BOOL m_bThawedColumn = FALSE;  // the document's layers can be frozen
  CSftCtl& GetGrid() { return m_grid; }
  void SetAll(BOOL on);
  void ToggleRow(int row);  // the on flag of a grid row's layer
  int ThawedColumn() const { return m_bThawedColumn ? 1 : -1; }
  int NameColumn() const { return m_bThawedColumn ? 2 : 1; }

 protected:
  BOOL OnInitDialog() override;
  void OnOK() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  void OnCellClick();
  void OnHeaderClick();
  void ShowRow(int row);
  PAN_LAYER* RowRecord(int row) { return static_cast<PAN_LAYER*>(m_grid.GetItemDataPtr(row)); }
  CDOLVControl* m_pControl;
  CSftCtl m_grid;
  CString m_strTitles[3];  // status, thawed, name
  WORD m_wSort[3] = {};    // sorts so far per title: odd after an ascending one
};

// External references in a grid: a status check column and the name with
// its file; a reference of state -1 (not available) never changes.
class CXRefDlg : public CDialog {
 public:
  CXRefDlg(CDOLVControl* control, CWnd* parent = nullptr);
  static constexpr UINT kGridId = 6017;
  std::vector<PAN_XREF> m_xrefs;
  int m_nCount = 0;
  CSftCtl& GetGrid() { return m_grid; }
  void SetAll(BOOL on);
  void ToggleRow(int row);

 protected:
  BOOL OnInitDialog() override;
  void OnOK() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  void ShowRow(int row);
  PAN_XREF* RowRecord(int row) { return static_cast<PAN_XREF*>(m_grid.GetItemDataPtr(row)); }
  CDOLVControl* m_pControl;
  CSftCtl m_grid;
};

// A document note: fields separated by 0x01, each a name, 0x02 and a value.
// "Subject" gives the caption, "Author" static 6015, "Modified" static 6014
// and "Notes" edit 6013. Modal, or modeless through Create.
class CNoteDlg : public CDialog {
 public:
  CNoteDlg(CWnd* parent, LPCSTR note);
  using CDialog::Create;
  BOOL Create(CWnd* parent);

 protected:
  BOOL OnInitDialog() override;
  LPCSTR m_pszNote;  // not owned
};
