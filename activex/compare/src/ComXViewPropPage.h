// The compare control's view property page: rotation, flip, page, zoom,
// extents and the three result filters.
#pragma once

#include <afxctl.h>

// The page's dialog and caption (library-own ids; see NyxCompareXCtrl.h).
#define IDD_PROPPAGE_COMXVIEW 20240
#define IDS_COMXVIEW_PPG_CAPTION 20241

// Controls of the page.
#define IDC_COMXVIEW_ROTATE 230
#define IDC_COMXVIEW_FLIP 231
#define IDC_COMXVIEW_ZOOMTYPE 234
#define IDC_COMXVIEW_PAGE 1032
#define IDC_COMXVIEW_ROT0 1023   // to 1026: 0, 90, 180, 270
#define IDC_COMXVIEW_FLIP0 1027  // to 1030: none, horizontal, vertical, both
#define IDC_COMXVIEW_FITHEIGHT 232
#define IDC_COMXVIEW_FIT 1040
#define IDC_COMXVIEW_FITWIDTH 1042
#define IDC_COMXVIEW_CUSTOM 1043
#define IDC_COMXVIEW_EXTMINX 1033  // to 1036: ExtMinX, ExtMinY, ExtMaxX, ExtMaxY
#define IDC_COMXVIEW_ADDITIONS 207
#define IDC_COMXVIEW_DELETIONS 209
#define IDC_COMXVIEW_UNCHANGED 210

class CComXViewPropPage : public COlePropertyPage {
 public:
  CComXViewPropPage();
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* pDX) override;
  afx_msg void OnRotation(UINT id);
  afx_msg void OnFlip(UINT id);
  afx_msg void OnZoom(UINT id);

  // The 16-bit properties travel as int through the page exchange.
  int m_nRotate = 0, m_nFlip = 0, m_nPage = 0, m_nZoomType = 0;
  int m_bViewAdditions = 0, m_bViewDeletions = 0, m_bViewUnchanged = 0;
  double m_dExtMinX = 0, m_dExtMinY = 0, m_dExtMaxX = 0, m_dExtMaxY = 0;
  DECLARE_MESSAGE_MAP()

 private:
  void EnableExtents();
};
