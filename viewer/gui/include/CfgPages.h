// Pages of the options sheet: general, search paths, markup folders, 2D and
// the background colours of rasters and office documents.
#pragma once

#include <afxcmn.h>
#include <afxdlgs.h>

#include <separator.h>

#include "ColorPicker.h"

#include <memory>
#include <string>
#include <vector>

class CView;

class CCfgGeneralDlg : public CPropertyPage {
 public:
  enum { IDD = 6526 };
  CCfgGeneralDlg(CView* view, BOOL embedded);

  BOOL OnInitDialog() override;
  void OnOK() override;
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

  int m_bShowText, m_bShowLineStyle, m_bShowDimension, m_bShowFill, m_bShowLineWeight, m_bShowXRefs, m_bForceToBlack;
  int m_nRasterFit;
  int m_bSystemTray = 0;
  BOOL m_bEmbedded;
  // The group headings, drawn as separators.
  std::vector<std::unique_ptr<CSeparator>> m_headings;

 protected:
  void OnRegistry();
};

// The folders searched for external references (mode 0, "XREFPATHS") or
// fonts (mode 1, "XFONTPATHS").
class CCfgPathsDlg : public CPropertyPage {
 public:
  enum { IDD = 6514 };
  CCfgPathsDlg(CView* view, int mode);

  // The folders of a stored list and its stored form, as every reader of
  // the two keys takes them (pathlist.h).
  static std::vector<std::string> SplitPathList(const char* text);
  static CString JoinPathList(const std::vector<std::string>& folders);

  BOOL OnInitDialog() override;
  void OnOK() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;

  void OnAdd();
  void OnRemove();
  void OnMove(int delta);
  // An in-place edit of item i ended with text; FALSE when it was rejected.
  BOOL OnEndLabelEdit(int item, LPCSTR text);
  void UpdateButtons();
  int GetSelected() const;

  int m_nMode;
  CString m_strPaths;
  CListCtrl m_list;

 protected:
  void RebuildText();
  // Asks whether a folder that does not exist is to be taken.
  BOOL AcceptFolder(const CString& folder);
};

// The markup symbol folder (mode 0) or markup file folder (mode 1): automatic
// or the user's own.
class CCfgPathsExDlg : public CPropertyPage {
 public:
  enum { IDD = 6515 };
  CCfgPathsExDlg(CView* view, int mode);

  BOOL OnInitDialog() override;
  void OnOK() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  void UpdateEnabling();
  void OnBrowse();

  int m_nMode;
  CString m_strFolder;
  int m_bAuto = 1;
};

class CCfg2DDlg : public CPropertyPage {
 public:
  enum { IDD = 6517 };
  CCfg2DDlg();
  BOOL OnInitDialog() override;
  void OnOK() override;
  void DoDataExchange(CDataExchange* pDX) override;
  int m_nSnapRadius = 5;
  std::vector<std::unique_ptr<CSeparator>> m_headings;
};

// The colour buttons of these pages are colour pickers; OK writes their
// colours.
class CCfg2DColorsDlg : public CPropertyPage {
 public:
  enum { IDD = 6530 };
  CCfg2DColorsDlg();
  BOOL OnInitDialog() override;
  void OnOK() override;
  void DoDataExchange(CDataExchange* pDX) override;
  CColorPicker m_btnBackground;   // 6262
  CColorPicker m_btnMeasurement;  // 6264
};

// Background colours kept as signed decimal text in [UI Colors].
class CCfgGraphicColorDlg : public CPropertyPage {
 public:
  enum { IDD = 6532 };
  CCfgGraphicColorDlg();
  BOOL OnInitDialog() override;
  void OnOK() override;
  void DoDataExchange(CDataExchange* pDX) override;
  CColorPicker m_btnMonoRaster;   // 6262
  CColorPicker m_btnColorRaster;  // 6271
  std::vector<std::unique_ptr<CSeparator>> m_headings;
};

class CCfgOfficeColorDlg : public CPropertyPage {
 public:
  enum { IDD = 6533 };
  CCfgOfficeColorDlg();
  BOOL OnInitDialog() override;
  void OnOK() override;
  void DoDataExchange(CDataExchange* pDX) override;
  CColorPicker m_btnDocument;     // 6262
  CColorPicker m_btnSpreadsheet;  // 6271
  CColorPicker m_btnDatabase;     // 6346
  CColorPicker m_btnArchive;      // 6347
  std::vector<std::unique_ptr<CSeparator>> m_headings;
};

// A colour stored as signed decimal text: the stored value unless the key is
// empty, not a whole number, -1, or outside 0..0xFFFFFF; else the default.
COLORREF NyxReadDecimalColor(LPCSTR section, LPCSTR key, COLORREF defaultColor);
void NyxWriteDecimalColor(LPCSTR section, LPCSTR key, COLORREF color);
