// The markup layers dialog, in which the layers of every open markup are
// switched on and off and the active markup's layers are recoloured,
// renamed, added, deleted and chosen as current; the layer-name dialog and
// the dialog of the eight named layer colours.
#pragma once

#include <MarkupCombos.h>
#include <afxwin.h>
#include <sftctl.h>

#include <map>
#include <vector>

class IPanMrkView;

#define IDD_MARKUP_LAYERS 4532
#define IDD_MARKUP_LAYER_NAME 4533
#define IDD_MARKUP_LAYER_COLOR 4512

// One of the eight named colours; OK needs a choice.
class CColorDlg : public CDialog {
 public:
  CColorDlg(COLORREF color, CWnd* parent);
  COLORREF m_color;

 protected:
  BOOL OnInitDialog() override;
  void OnOK() override;

 private:
  CColorComboBox m_combo;
  CColorEntries m_entries;
};

// A layer name of at most 32 characters, not blank.
class CRedLayerNameDlg : public CDialog {
 public:
  explicit CRedLayerNameDlg(CWnd* parent);
  CString m_strName;

 protected:
  BOOL OnInitDialog() override;
  void OnOK() override;
  afx_msg void OnNameChange();
  DECLARE_MESSAGE_MAP()

 private:
  CString m_strOpened;
};

// The layers of every open markup, each switched on or off; the active
// markup's layers also take new colours and names, new layers and deletions,
// and one of them is chosen as current. Nothing reaches the markup control
// before OK but the name "0" of an unnamed only layer.
class CRedLayerDlg : public CDialog {
 public:
  CRedLayerDlg(CWnd* parent, IPanMrkView* view);
  ~CRedLayerDlg() override;

  // The layer grid's control id; it takes the place of the list area.
  static constexpr UINT kTreeId = 2177;
  CSftCtl& GetTree() { return m_tree; }
  // The colour picture of a layer colour: a square as high as the grid's
  // font, white, with an 8 by 8 square of the colour in its middle.
  HBITMAP Swatch(COLORREF color);

  struct Layer {
    int markup = 0;
    int index = 0;  // within its markup when the dialog opened; -1 for a new layer
    CString name;
    COLORREF color = 0x0000FF;
    BOOL on = FALSE;
    BOOL deleted = FALSE;
  };
  const std::vector<Layer>& GetLayers() const { return m_layers; }
  // The layer shown in a row; null past the rows.
  Layer* RowLayer(int row);

 protected:
  BOOL OnInitDialog() override;
  void OnOK() override;
  afx_msg void OnAllOn();
  afx_msg void OnAllOff();
  afx_msg void OnToggle();
  afx_msg void OnColor();
  afx_msg void OnRename();
  afx_msg void OnNew();
  afx_msg void OnActivate();
  afx_msg void OnDelete();
  afx_msg void OnRowChange();
  afx_msg void OnCurrentChange();
  DECLARE_MESSAGE_MAP()

 private:
  void ShowRow(int row);
  void FillRows();
  int SelectedRow() const { return m_tree.GetSafeHwnd() ? m_tree.GetCurSel() : -1; }
  void UpdateButtons();
  // The row's layer belongs to the active markup; its index among the
  // active markup's shown layers goes to position.
  bool InActive(int row, int* position = nullptr);
  bool ActiveLocked();
  IPanMrkView* m_pView;
  CSftCtl m_tree;
  HFONT m_font = nullptr;
  std::map<COLORREF, HBITMAP> m_swatches;
  std::vector<Layer> m_layers;
  int m_nActive = 0;
  int m_nCurrent = -1;  // the layer chosen as current, among the active markup's
};
