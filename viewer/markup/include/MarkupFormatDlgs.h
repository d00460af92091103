// The dialogs of the markup formatting commands: one colour for lines or
// fills, a custom line width, the drawing properties of the selection, the
// layer the selection moves to, and the layers of the markups with the
// current layer. Each lives for one modal run and changes nothing in the
// markup control before OK.
#pragma once

#include <MarkupCombos.h>
#include <afxwin.h>

#include <vector>

class IPanMrkView;

#define IDD_MARKUP_ENTITY_PROP 130
#define IDD_MARKUP_ENTITY_COLOR 4524
#define IDD_MARKUP_CUSTOM_WIDTH 4530
#define IDD_MARKUP_MOVETO_LAYER 4537

// The eight named markup colours: the colour of an index (-2 outside 0-7),
// the first index of a colour (-1 none) and the translated name of an index
// (empty outside 0-7).
COLORREF GetMarkupColor(int index);
int FindMarkupColor(COLORREF color);
CString GetMarkupColorName(int index);

// A colour for lines (mode 0: by layer, hidden, the named colours, custom)
// or fills (mode 1: the line colour first). The custom entry opens the
// colour chooser; its colour is kept in the dialog.
class CEntityColorDlg : public CDialog {
 public:
  CEntityColorDlg(int mode, int color, CWnd* parent);
  int GetColor() const { return m_nColor; }

 protected:
  BOOL OnInitDialog() override;
  void OnOK() override;
  afx_msg void OnSelChange();
  DECLARE_MESSAGE_MAP()

 private:
  int CustomIndex() const { return m_nMode == 1 ? 11 : 10; }
  CColorComboBox m_combo;
  CColorEntries m_entries;
  int m_nMode;
  int m_nColor;
  int m_nCustom;
};

// A line width in pixels, 1 to 10.
class CCustomThickDlg : public CDialog {
 public:
  explicit CCustomThickDlg(CWnd* parent);
  UINT m_nWidth = 0;

 protected:
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* pDX) override;
};

// The drawing properties the selection shares (or the control's current
// attribute where it differs); after OK the fields hold the answers.
class CMrkEntityPropDlg : public CDialog {
 public:
  CMrkEntityPropDlg(int lineColor, int fillColor, int fillType, int lineStyle, int lineWidth, int arrows, int layer,
                    int leaderAlign, int textBoxVisible, IPanMrkView* view, BOOL noLeaderAlign, CWnd* parent);
  int m_nLineColor, m_nFillColor, m_nFillType, m_nLineStyle, m_nLineWidth, m_nArrows, m_nLayer, m_nLeaderAlign,
      m_nTextBoxVisible;

 protected:
  BOOL OnInitDialog() override;
  void OnOK() override;
  afx_msg void OnWidthChange();
  afx_msg void OnLineColorChange();
  afx_msg void OnFillColorChange();
  DECLARE_MESSAGE_MAP()

 private:
  IPanMrkView* m_pView;
  BOOL m_bNoLeaderAlign;
  CColorComboBox m_fillType, m_lineColor, m_fillColor;
  CLineStyleComboBox m_style;
  CLineWidthComboBox m_width;
  CArrowStyleComboBox m_arrows;
  CColorEntries m_entries;
  int m_nCustomLine = 0, m_nCustomFill = 0;
};

// The layers of the active markup; the layer chosen after OK.
class CMarkupLayerList : public CDialog {
 public:
  CMarkupLayerList(CWnd* parent, IPanMrkView* view, int layer);
  int m_nLayer;

 protected:
  BOOL OnInitDialog() override;
  void OnOK() override;

 private:
  IPanMrkView* m_pView;
};
