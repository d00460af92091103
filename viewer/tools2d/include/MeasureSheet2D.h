// The 2D measurement sheet of a view: a modeless property sheet whose pages
// are the measurement kinds (distance, area, angle, arc and, on boards,
// minimum distance). The view drives it from its mouse and timer handlers;
// the sheet hands everything page-specific to its active page.
#pragma once

#include <afxdlgs.h>
#include <afxwin.h>

#include <trapropsheet.h>

class IPanConvertView;
class C2DMeasureDlg;
class C2DDistDlg;
class C2DAreaDlg;
class C2DAngleDlg;
class C2DArcDlg;
struct C2DSnapSettings;

#define IDS_MEAS_TYPE_NAME 26107
#define IDC_MEASURE_SHEET_RESET 5373
#define IDC_MEASURE_SHEET_CLOSE 5374
#define IDC_MEASURE_SHEET_HELP 57670

class C2DMeasurePropSheetDlg : public CTranslatablePropSheet {
  DECLARE_DYNAMIC(C2DMeasurePropSheetDlg)
 public:
  // Active index of each page (also the view's measurement kind).
  enum { kDistance = 0, kArea = 1, kAngle = 2, kArc = 3, kMinDistance = 4 };

  // Without a view the sheet has no pages. withMinDistance adds the
  // minimum-distance page after the others.
  C2DMeasurePropSheetDlg(UINT captionId, CWnd* parent, IPanConvertView* view, BYTE withMinDistance, UINT startPage,
                         int noHelp);
  ~C2DMeasurePropSheetDlg() override;

  BOOL CreateModeless(CWnd* parent);
  BOOL OnInitDialog() override;
  BOOL PreTranslateMessage(MSG* pMsg) override;

  // The page of the active index; none for an index without a page.
  C2DMeasureDlg* GetActivePage() const;
  BOOL GetSnapSettings(C2DSnapSettings* settings);
  void DrawFeedback();
  BOOL CreateSnapProvider();
  // True when the active page took the right click.
  BOOL OnRButtonDown(UINT mouseFlags, int x, int y);
  BOOL IsCumulativeDistance() const;
  void SetMarkupEntityMode(BYTE mode);
  BYTE GetMarkupEntityMode() const { return m_bMarkupEntityMode; }

  C2DDistDlg* GetDistancePage() const { return m_pDistPage; }
  C2DAreaDlg* GetAreaPage() const { return m_pAreaPage; }
  C2DAngleDlg* GetAnglePage() const { return m_pAnglePage; }
  C2DArcDlg* GetArcPage() const { return m_pArcPage; }
  C2DMeasureDlg* GetMinDistancePage() const { return m_pMinDistPage; }
  IPanConvertView* GetPanView() const { return m_pView; }

 protected:
  void OnDestroy();
  void OnResetPage();
  void OnClose();
  // Help: the program's help on the active page.
  void OnHelp();
  DECLARE_MESSAGE_MAP()

 private:
  // Adds the made pages in tab order: distance, area, angle, arc, minimum
  // distance.
  void AddPages();
  CButton* MakeButton(CButton& button, LPCSTR key, UINT id, const CRect& rect);

  IPanConvertView* m_pView = nullptr;
  C2DDistDlg* m_pDistPage = nullptr;
  C2DAreaDlg* m_pAreaPage = nullptr;
  C2DAngleDlg* m_pAnglePage = nullptr;
  C2DArcDlg* m_pArcPage = nullptr;
  C2DMeasureDlg* m_pMinDistPage = nullptr;
  CButton m_btnReset, m_btnClose, m_btnHelp;
  BYTE m_bMarkupEntityMode = 0;
  int m_nNoHelp = 0;
};
