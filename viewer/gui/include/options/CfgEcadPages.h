// The ECAD option pages: selection highlight and dimming, the 3D board
// view's default thicknesses, browsing tips; compare and cross-probe
// settings; and the colours of the 3D board view.
#pragma once

#include <afxcmn.h>
#include <afxdlgs.h>

#include <separator.h>
#include <transparentimage.h>

#include <memory>
#include <vector>

#include "ColorPicker.h"

class IPanConvertView;

class CCfgEcadDlg : public CPropertyPage {
 public:
  explicit CCfgEcadDlg(IPanConvertView* view = nullptr);
  BOOL OnInitDialog() override;
  BOOL OnKillActive() override;
  void OnOK() override;

  // The unit list: names in list order and their length unit codes.
  static int UnitCount();
  static int UnitCode(int index);
  static CString UnitName(int code);  // the inch's name for a code not listed
  static int CodeOfName(const CString& name);  // 1 for an unknown name

  double m_dBoardThickness = 40.0;
  double m_dComponentThickness = 40.0;
  CString m_strUnit;
  int m_nHighlightStyle = 0;
  int m_nDimLevel = 50;
  int m_bLoad3DView = 0;
  int m_bBrowseTips = 0;
  int m_bThickHighlight = 1;

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  afx_msg void OnHighlightStyle();
  afx_msg void OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar);
  DECLARE_MESSAGE_MAP()

  void EnableDimming();
  int m_nTransparency = 127;
  CSliderCtrl m_slider;

 public:
  // The dimming preview (bitmap 1019), as opaque as the slider leaves it.
  CTransparentImage m_preview;
  std::vector<std::unique_ptr<CSeparator>> m_headings;
};

class CCfgEcadAnalysisDlg : public CPropertyPage {
 public:
  explicit CCfgEcadAnalysisDlg(IPanConvertView* view = nullptr);
  BOOL OnInitDialog() override;
  void OnOK() override;

  int m_nZoom = 1;
  int m_bPropagatePage = 0;
  int m_bPropagateLayer = 0;
  std::vector<std::unique_ptr<CSeparator>> m_headings;

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
};

class CCfgVuvColorsDlg : public CPropertyPage {
 public:
  explicit CCfgVuvColorsDlg(IPanConvertView* view = nullptr);
  BOOL OnInitDialog() override;
  void OnOK() override;

  // Buttons 6262 background, 6263 selection, 6264 measurement (hidden),
  // 6265 and 6266 minimum-distance sets, 6267 board, 6268 component.
  CColorPicker m_pickers[7];
  std::vector<std::unique_ptr<CSeparator>> m_headings;

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
};
