// The compare control's general property page: the two files and the frame
// options.
#pragma once

#include <afxctl.h>

// The page's dialog and caption (library-own ids; see NyxCompareXCtrl.h).
#define IDD_PROPPAGE_NYXCOMPAREX 20200
#define IDS_NYXCOMPAREX_PPG_CAPTION 20201

// Controls of the page.
#define IDC_NYXCOMPAREX_FILE1 201
#define IDC_NYXCOMPAREX_FILE2 202
#define IDC_NYXCOMPAREX_BROWSE1 203
#define IDC_NYXCOMPAREX_BROWSE2 204
#define IDC_NYXCOMPAREX_SHOWSCROLLBAR 209
#define IDC_NYXCOMPAREX_SHOWMAINTOOLBAR 1013
#define IDC_NYXCOMPAREX_SHOWAUXITOOLBAR 1014
#define IDC_NYXCOMPAREX_SHOWSTATUSBAR 1015
#define IDC_NYXCOMPAREX_ENABLEPOPUPMENU 1016

class CNyxCompareXPropPage : public COlePropertyPage {
 public:
  CNyxCompareXPropPage();
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* pDX) override;
  afx_msg void OnBrowse1();
  afx_msg void OnBrowse2();

  CString m_strFile1, m_strFile2;
  int m_bShowMainToolBar = 0, m_bShowAuxiToolBar = 0, m_bEnablePopupMenu = 0, m_bShowScrollBar = 0,
      m_bShowStatusBar = 0;
  DECLARE_MESSAGE_MAP()

 private:
  // The open-file dialog with the title; the chosen path goes to the
  // member and the edit.
  void Browse(LPCSTR title, CString& member, int edit);
};
