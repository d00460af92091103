// The ECAD layer window of a view: its layer-set row (the document's sets,
// the user-defined set and the page's own sets), the physical layer matrix
// and the logical layer grid with their edits, the collapsible sections and
// the layout on resizing, and Apply to the view.
#pragma once

#include <GridCompare.h>
#include <PanToolDialog.h>
#include <afxcmn.h>
#include <afxwin.h>
#include <ctlbase/panrecords.h>
#include <sftctl.h>

#include <separator.h>
#include <viewcore/vecentity.h>

#include <map>
#include <optional>
#include <memory>
#include <string>
#include <vector>

class CEcadLogic;
class CEcadLayerList;
class C2DLayersetMngr;
class CNyxColorPopup;

#define WM_NYX_ECADLAYERDLG_CLOSED 2093

enum : UINT { IDD_ECADLAYER = 1507 };

// Bitmap resources of the layer window: the grids' check states, the
// logical grid's header pictures and the buttons' pictures.
enum : UINT {
  IDB_ECADLAYER_ON = 1575,
  IDB_ECADLAYER_OFF = 1576,
  IDB_ECADLAYER_MIXED = 1577,
  IDB_ECADLAYER_NONE = 1593,
  IDB_ECADLAYER_VISIBLEHEADER = 1526,
  IDB_ECADLAYER_COLORHEADER = 1528,
  IDB_ECADLAYER_COLLAPSE = 1594,
  IDB_ECADLAYER_EXPAND = 1598,
  IDB_ECADLAYER_FRONT = 1599,
  IDB_ECADLAYER_VISIBLE = 1600,
  IDB_ECADLAYER_COLOR = 1602,
  IDB_ECADLAYER_MOVEUP = 1603,
  IDB_ECADLAYER_MOVEDOWN = 1604,
};

// Controls and commands of the layer window.
enum : int {
  IDC_ECADLAYER_LOGICALPLACE = 6043,
  IDC_ECADLAYER_PHYSICALPLACE = 6053,
  IDC_ECADLAYER_PHYSICALGRID = 6064,
  IDC_ECADLAYER_LOGICALGRID = 6065,
  IDC_ECADLAYER_MOVEUP = 1253,
  IDC_ECADLAYER_COLOR = 1254,
  IDC_ECADLAYER_PHYSICALTOGGLE = 1258,
  IDC_ECADLAYER_FRONT = 1259,
  IDC_ECADLAYER_LOGICALTOGGLE = 1260,
  IDC_ECADLAYER_VISIBLE = 1261,
  IDC_ECADLAYER_MOVEDOWN = 1264,
  IDC_ECADLAYER_SUMMARYICON = 1265,
  IDC_ECADLAYER_SUMMARY = 1273,
  ID_ECADLAYER_VISIBLE = 40028,
  ID_ECADLAYER_MOVEDOWN = 40113,
  ID_ECADLAYER_FRONT = 40114,
  ID_ECADLAYER_SELECTALL = 40115,
  ID_ECADLAYER_SELECTNONE = 40116,
  ID_ECADLAYER_COLOR = 40121,
  ID_ECADLAYER_MOVEUP = 40122,
  IDR_ECADLAYER_MENU = 1583,
};



// Registers the window's bitmap resources (once per process).
void RegisterEcadLayerPictures();

class CEcadLayerDlg : public CPanToolDialog {
 public:
  // Combo entries: a document set or the user-defined set not stored for
  // the page (1), a set stored in the view's layer-set manager (2).
  enum { kDocumentSet = 1, kStoredSet = 2 };

  CEcadLayerDlg(CWnd* parent, IPanConvertView* view);
  ~CEcadLayerDlg() override;

  // The layer window a view keeps in `window` (the view owns it): Toggle
  // closes a visible one, else makes one afresh on parent and shows it;
  // Close destroys it without its close message and deletes it.
  static void ToggleWindow(CWnd*& window, CWnd* parent, IPanConvertView* view);
  static void CloseWindow(CWnd*& window);

  BOOL CreateTool(CWnd* parent) override;
  BOOL PreTranslateMessage(MSG* msg) override;
  void OnOK() override { OnApply(); }
  void OnCancel() override { DestroyWindow(); }

  void OnApply();
  void OnAddLayerset();
  void OnDeleteLayerset();
  void OnLayersetSelChange();

  CComboBox& GetCombo() { return m_combo; }
  CSftCtl& GetLogicalGrid() { return m_logical; }
  CSftCtl& GetPhysicalGrid() { return m_physical; }
  CEcadLayerList* GetModel() const { return m_pModel.get(); }
  bool IsChanged() const { return m_bChanged; }
  bool IsStoreByName() const { return m_bStoreByName; }
  bool IsPhysicalCollapsed() const { return m_bPhysicalCollapsed; }
  bool IsLogicalCollapsed() const { return m_bLogicalCollapsed; }
  int GetSortColumn() const { return m_nSortColumn; }
  int GetVisibilityColumn() const { return m_nVisibleColumn; }
  int GetColorColumn() const { return m_nColorColumn; }
  CNyxColorPopup* GetColorPopup() const { return m_pColorPopup; }
  CToolTipCtrl& GetToolTips() { return m_tips; }
  HBITMAP GetStatePicture(int state) const;
  // The state a physical cell's picture shows (0 off, 1 on, 2 mixed, 3 none).
  int GetPhysicalCellState(int row, int column) const;
  static std::string UserDefinedName();
  // The select-all text heading the physical grid, shared by every window.
  static std::string& SelectAllText();

  // Row order edits of the logical grid, by n rows (n <= 0 up, n > 0 down).
  void MoveSelectionUp(int n);
  void MoveSelectionDown(int n);

 protected:
  afx_msg void OnDestroy();
  afx_msg void OnSelChange();
  afx_msg void OnSize(UINT type, int cx, int cy);
  afx_msg void OnGetMinMaxInfo(MINMAXINFO* info);
  afx_msg void OnApplyAndClose();
  afx_msg void OnTogglePhysicalSection();
  afx_msg void OnToggleLogicalSection();
  afx_msg void OnMoveUp();
  afx_msg void OnMoveDown();
  afx_msg void OnBringToFront();
  afx_msg void OnToggleVisibility();
  afx_msg void OnModifyColor();
  afx_msg void OnSelectAll();
  afx_msg void OnSelectNone();
  afx_msg LRESULT OnColorPicked(WPARAM w, LPARAM l);
  BOOL OnCommand(WPARAM w, LPARAM l) override;

 private:
  // What a logical row stands for: a record of the layer model.
  struct LayerRow : IGridRowState {
    LayerRow(CEcadLayerList* m, int i) : model(m), index(i) {}
    bool IsRowVisible() const override;
    COLORREF GetRowColour() const override;
    CEcadLayerList* model;
    int index;
  };
  struct SortState {
    int direction = 0;  // 0 ascending at the next click, 1 descending
    int kind = 0;       // 2 floating, 1 integral, 0 other
  };

  int Page() const;
  void RegisterResources();
  void FillLayersetCombo(bool withUserDefined);
  void LoadSelectedLayerset();
  void SwitchToUserDefined(bool clear);
  void UpdateDeleteButton();
  bool IsNewLayersetNameValid(int page, const std::string& name) const;
  std::string SelectedText() const;
  int FindEntry(const std::string& name) const;
  std::vector<PAN_LAYER> ModelRecords() const;

  // Sections and layout.
  void RecordInitialLayout();
  void SetButtonPictures();
  void CollapsePhysicalSection(bool collapse);
  void CollapseLogicalSection(bool collapse);
  void HidePhysicalSection();
  void ShowSideButtons(bool show);
  void ResizeBy(int dh);
  void MoveControl(int id, int dx, int dy, int dw, int dh);
  void SetButtonPicture(int id, UINT bitmap);
  int ControlBottom(int id) const;
  void ShowLastAction(UINT icon, const char* key);
  void HideLastAction();

  // The grids.
  void CreateLogicalGrid();
  void FillLogicalGrid();
  void CreatePhysicalGrid();
  void FillPhysicalGrid();
  void RefreshPhysicalGrid();
  void RefreshVisibilityChecks();
  void UpdateButtons();
  void SetColorSwatch(int row, int column, COLORREF colour);
  void FreeRows();
  void FreeSwatches();
  LayerRow* RowOf(int row) const;
  std::vector<int> SelectedRows() const;
  bool PointerOnCheck(CSftCtl& grid, int column, bool physical, CPoint& at) const;
  std::string PhysicalRowName(int row) const;
  std::string PhysicalColumnName(int column) const;
  void SetPhysicalHeaderPictures();
  void SortBy(int column, SFTTREE_SORTPROC compare);
  void ApplyRowOrder();
  void OpenColorPopup(CPoint at);
  void ShowContextMenu(bool fromPhysical);
  void OnLogicalNotify(int code);
  void OnPhysicalNotify(int code);
  void OnLogicalCellClick();
  void OnLogicalColorClick();
  void OnLogicalHeaderClick();
  void OnLogicalBeginDrag();
  void OnLogicalDrop();
  void OnPhysicalCellClick();
  void OnPhysicalHeaderClick();
  void OnPhysicalSelChange();

  CComboBox m_combo;
  CEdit m_summary;
  CToolTipCtrl m_tips;
  CSeparator m_physicalRule, m_logicalRule;
  std::map<UINT, HBITMAP> m_buttonPictures;
  CVecEntityList m_layers;
  CEcadLogic* m_pAccess = nullptr;
  C2DLayersetMngr* m_pSets = nullptr;
  CSftCtl m_logical, m_physical;
  std::vector<std::string> m_columnNames;
  std::unique_ptr<CEcadLayerList> m_pModel;
  bool m_bChanged = false;
  bool m_bStoreByName = false;
  HBITMAP m_state[4] = {};  // on, off, mixed, none
  HBITMAP m_visibleHeader = nullptr, m_colorHeader = nullptr;
  int m_nVisibleColumn = 2, m_nColorColumn = 3;
  std::vector<HBITMAP> m_swatches;
  std::vector<std::unique_ptr<LayerRow>> m_rows;
  std::vector<SortState> m_sort;
  int m_nSortColumn = 0;
  int m_nDragRow = -1;
  CSize m_lastSize{0, 0}, m_minSize{0, 0}, m_frame{0, 0};
  int m_nPhysicalHeight = 0, m_nLogicalHeight = 0, m_nSummaryHeight = 0;
  bool m_bPlacing = false;
  bool m_bIgnoreSize = false;
  bool m_bLogicalCollapsed = false, m_bPhysicalCollapsed = false;
  CNyxColorPopup* m_pColorPopup = nullptr;
  int m_nFlip = 0;
  double m_range[4] = {0, 0, 0, 0};
  DECLARE_MESSAGE_MAP()
};
