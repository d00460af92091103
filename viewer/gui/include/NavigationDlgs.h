// The small modal dialogs of the 2D navigation commands: page number, view
// direction, drawing block, named view, layers and external references. Each
// reads its list from the engine control and leaves the choice in public
// members; none sends anything to the engine itself.
#pragma once

#include <afxwin.h>
#include <ctlbase.h>

#include <vector>

class CDOLVControl;

#define IDD_VPOINT 2001
#define IDD_BLOCKS 2002
#define IDD_VIEWS 2003
#define IDD_PAGENUMBER 2004
#define IDD_LAYERS 2005
#define IDD_XREFS 2006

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

// A list of on/off rows (list box of the template) with all-on (6008),
// all-off (6009) and toggle (6010) buttons; the records stay with the dialog
// after OK for the caller, m_nCount rows of them.
class CLayerDlg : public CDialog {
 public:
  CLayerDlg(CDOLVControl* control, CWnd* parent = nullptr);
  std::vector<PAN_LAYER> m_layers;
  int m_nCount = 0;
  BOOL m_bThawedColumn = FALSE;  // the document's layers can be frozen
  void SetAll(BOOL on);
  void ToggleRow(int row);

 protected:
  BOOL OnInitDialog() override;
  void OnOK() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  void ShowRow(int row);
  CDOLVControl* m_pControl;
};

// External references: as the layers; a reference of state -1 (not
// available) never changes.
class CXRefDlg : public CDialog {
 public:
  CXRefDlg(CDOLVControl* control, CWnd* parent = nullptr);
  std::vector<PAN_XREF> m_xrefs;
  int m_nCount = 0;
  void SetAll(BOOL on);
  void ToggleRow(int row);

 protected:
  BOOL OnInitDialog() override;
  void OnOK() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  void ShowRow(int row);
  CDOLVControl* m_pControl;
};
