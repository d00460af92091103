// The model check and heal bar of a 3D view and its options dialog.
#pragma once

#include <afxwin.h>
#include <sftctl.h>

#include "NyxDialogBar.h"
#include <viewcore/panview.h>

#include <cstdint>
#include <string>
#include <vector>

struct PAN_CtlHealRequest;

#define IDD_HEALBAR 1097
#define IDD_HEALOPTIONS 1104

#define IDC_HEAL_ANALYZE 5334
#define IDC_HEAL_HEAL 5335
#define IDC_HEAL_CANCEL 5295
#define IDC_HEAL_BROWSE 5270
#define IDC_HEAL_OPTIONS 5298
#define IDC_HEAL_OUTPUT 5350
// The grid of the three rows (vertices, edges, faces): a check box with the
// row's name, the count found and a highlight check box; it takes the place
// of the list box.
#define IDC_HEAL_GRIDPLACE 5338
#define IDC_HEAL_GRID 5339

#define IDC_HEALOPT_AUTOHEAL 5344
#define IDC_HEALOPT_STITCH 5345
#define IDC_HEALOPT_SIMPLIFIED 5346
#define IDC_HEALOPT_BUILDGEOM 5348
#define IDC_HEALOPT_TOLERANT 5349

// The five heal options, as the profile keeps them; autoheal is set when
// none of the other three geometry options is.
struct CHealOptions {
  int autoHeal = 1, buildGeometry = 0, makeTolerantEdges = 0, simplifiedGeometry = 0, stitch = 0;
  static CHealOptions FromProfile();
  bool operator==(const CHealOptions&) const = default;
};

class CHealOptionsDlg : public CDialog {
 public:
  explicit CHealOptionsDlg(CWnd* parent = nullptr);
  BOOL OnInitDialog() override;
  CHealOptions m_options;

 protected:
  void OnOK() override;
  void OnCancel() override;
  afx_msg void OnAutoHeal();
  afx_msg void OnGeometryOption();
  DECLARE_MESSAGE_MAP()

 private:
  void Read();
  void EnableGeometry();
};

class CNyxHealDlg : public CNyxDialogBar {
 public:
  enum Row { kVertices = 0, kEdges = 1, kFaces = 2 };

  explicit CNyxHealDlg(IPanConvertView* view);
  ~CNyxHealDlg() override;
  // The window from the bar's template under the frame; the flag is not used.
  int CreateBar(CWnd* parentFrame, int flag) override;
  int InitBar() override { return 1; }
  // The selection changed: Analyze can run again (each pass reads the
  // selection itself).
  int OnSelectionChanged() override;
  BOOL OnInitDialog() override;

  // Check and highlight flags of a row, as its two check boxes toggle them.
  void SetRowChecked(int row, bool on);
  void SetRowHighlighted(int row, bool on);
  bool IsRowChecked(int row) const { return m_rows[row].checked; }
  bool IsRowHighlighted(int row) const { return m_rows[row].highlight; }
  // The output file as Browse takes it: refused (false, with a message)
  // when it is the document itself.
  bool TakeOutputPath(const std::string& path);
  const std::string& GetOutputPath() const { return m_strOutput; }
  const std::vector<PanNodeRef>& GetFound(int row) const { return m_rows[row].found; }
  bool IsCancelled() const { return m_bCancel != 0; }
  // The count shown in a row ("" before a check or for a row left out).
  std::string GetCountText(int row) const;
  CSftCtl& GetGrid() { return m_grid; }
  const CHealOptions& GetOptions() const { return m_options; }

 protected:
  afx_msg void OnAnalyze();
  afx_msg void OnHeal();
  afx_msg void OnCancelRun();
  afx_msg void OnBrowse();
  afx_msg void OnOptions();
  afx_msg void OnOutputKillFocus();
  // A click in the grid: on a row's check (column 0, the first 10 pixels)
  // or on its highlight check (column 2, about the cell's centre).
  void OnGridClick();
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  void OnCancel() override;
  DECLARE_MESSAGE_MAP()

 private:
  struct RowState {
    bool checked = true, highlight = true, shown = false;
    COLORREF colour = 255;
    std::vector<PanNodeRef> found;
  };
  static int Progress(int32_t done, int32_t total, void* context);
  // Yes: the existing output file is deleted; No: the focus goes to the
  // output edit and the command ends (false).
  bool CheckOutputFile();
  void Pass(bool check);
  void Highlight(int row, bool on);
  void RemoveAllHighlights();
  void SetStatus(const CString& text);

  int m_bCancel = 0;
  std::string m_strOutput;
  RowState m_rows[3];
  CHealOptions m_options;
  CSftCtl m_grid;
};
