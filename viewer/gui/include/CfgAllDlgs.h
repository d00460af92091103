// The viewer's options sheet: every user option on tree-navigated pages that
// read the profile when they open and write it on OK.
#pragma once

#include <NyxTreePropSheet.h>

class CView;
class CDOLVControl;
class CCfgGeneralDlg;
class CCfgPathsDlg;
class CCfgPathsExDlg;
class CCfg2DDlg;
class CCfg2DColorsDlg;
class CCfgGraphicColorDlg;
class CCfgOfficeColorDlg;
class CCfg3DPMIDlg;

namespace nyxcfg {
constexpr UINT kIdsConfiguration = 61295;  // "IDS_CONFIGURATION"
constexpr UINT kBitmapCfgIcons = 6525;     // two 16x16 icons, mask RGB(0,128,128)

// Templates of the pages.
constexpr UINT kTplGeneral = 6526, kTplPaths = 6514, kTplPathsEx = 6515, kTplMeasure = 6536, kTplFont = 6528,
               kTplMetafile = 6540, kTpl2D = 6517, kTpl2DColors = 6530, kTpl3D = 6518, kTpl3DModel = 6516,
               kTpl3DPMI = 6519, kTpl3DColors = 6529, kTpl3DBkGround = 6538, kTpl3DMisc = 6520, kTplEcad = 6521,
               kTplEcadAnalysis = 6522, kTplVuvColors = 6531, kTplGraphicColors = 6532, kTplOfficeColors = 6533;

// Page indices: the order the pages are added, as "CfgDlgCurrentPage" stores it.
enum Page {
  kPageGeneral, kPageXRefPaths, kPageFontPaths, kPageSymbolPaths, kPageMarkupPaths, kPageMeasure, kPageBaseFont,
  kPageMetafile, kPage2D, kPage2DColors, kPage3D, kPage3DModel, kPage3DPMI, kPage3DColors, kPage3DBkGround,
  kPage3DMisc, kPageEcad, kPageEcadAnalysis, kPageVuvColors, kPageGraphicColors, kPageOfficeColors, kPageCount
};

// Registers the page templates, the English texts and the icon bitmap (once).
void RegisterResources();
}  // namespace nyxcfg

class CCfgAllDlgs : public CNyxTreePropSheet {
  DECLARE_DYNAMIC(CCfgAllDlgs)
 public:
  CCfgAllDlgs(UINT nIDCaption = nyxcfg::kIdsConfiguration, CWnd* pParentWnd = nullptr, UINT iSelectPage = 0);
  ~CCfgAllDlgs() override;

  // Builds the page set. The view is not used by the pages; the control gives
  // the base font; embedded (the viewer control) hides the tray switch and
  // the registry button of the general page.
  void AddPages(CView* view, CDOLVControl* control, BOOL embedded);
  // Whether the 3D background changed; 0 without that page.
  BOOL IsPageModified() const;
  // The PMI page, whose changed flag and filters the caller reads after
  // the sheet closed with OK; null before AddPages.
  CCfg3DPMIDlg* GetPmiPage() const { return m_p3DPMI; }

  BOOL OnInitDialog() override;
  void OnSheetDestroy() override;

  CCfgGeneralDlg* m_pGeneral = nullptr;
  CCfgPathsDlg* m_pXRefPaths = nullptr;
  CCfgPathsDlg* m_pFontPaths = nullptr;
  CCfgPathsExDlg* m_pSymbolPaths = nullptr;
  CCfgPathsExDlg* m_pMarkupPaths = nullptr;
  CPropertyPage* m_pMeasure = nullptr;
  CPropertyPage* m_pBaseFont = nullptr;
  CPropertyPage* m_pMetafile = nullptr;
  CCfg2DDlg* m_p2D = nullptr;
  CCfg2DColorsDlg* m_p2DColors = nullptr;
  CPropertyPage* m_p3D = nullptr;
  CPropertyPage* m_p3DColors = nullptr;
  CPropertyPage* m_p3DModel = nullptr;
  CCfg3DPMIDlg* m_p3DPMI = nullptr;
  CPropertyPage* m_p3DBkGround = nullptr;
  CPropertyPage* m_p3DMisc = nullptr;
  CPropertyPage* m_pEcad = nullptr;
  CPropertyPage* m_pVuvColors = nullptr;
  CPropertyPage* m_pEcadAnalysis = nullptr;
  CCfgGraphicColorDlg* m_pGraphicColors = nullptr;
  CCfgOfficeColorDlg* m_pOfficeColors = nullptr;

 protected:
  CImageList m_images;
  LOGFONTA m_baseFont{};
  CString m_strFontPathsTitle, m_strMarkupPathsTitle;
};
