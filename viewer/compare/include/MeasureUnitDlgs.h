// The measurement dialogs of the compare views: one measured distance,
// cumulative distance or area shown in a unit the user may change, on one
// base that the desktop view's dialog and the compare control's share.
#pragma once

#include <DOLVControl.h>
#include <afxwin.h>

class IPanConvertView;

// Dialog 122: the title in group box 1289, the value in static 1288 and the
// units in combo 1000. Conversions use the resolution of the measured
// document's file.
class CMeasureUnitDlg : public CDialog {
 public:
  enum { IDD = 122 };
  // type 0 distance, 1 cumulative distance, 2 area.
  CMeasureUnitDlg(int type, CDOLVControl* window, CWnd* parent);

  const CString& GetTitle() const { return m_strTitle; }
  const CString& GetValueText() const { return m_strValue; }
  WORD GetShownUnit() const { return m_nShownUnit; }
  // The file's resolution when above 0, else 200 for a raster and 1000 for
  // any other file.
  static double ConversionResolution(const PAN_CtlFileInfo& info);
  // "%.7lf" whatever the locale.
  static CString FormatValue(double value);
  // An engine window's file information, zeros when it cannot tell.
  static PAN_CtlFileInfo FileInfoOf(CDOLVControl* window);

 protected:
  PAN_CtlFileInfo FileInfo() { return FileInfoOf(m_pWindow); }
  // value converted from one unit to another (squared for an area).
  double Converted(double value, WORD from, WORD to);
  CComboBox* UnitList() { return static_cast<CComboBox*>(GetDlgItem(kUnits)); }
  // The item data of the chosen unit; FALSE when none is chosen.
  BOOL SelectedUnit(DWORD_PTR& data);
  void ShowTitle();
  void ShowValue();

  enum { kGroup = 1289, kValue = 1288, kUnits = 1000 };
  CString m_strTitle;
  CString m_strValue;
  int m_nType;
  WORD m_nShownUnit = 0;
  CDOLVControl* m_pWindow;
};

// The desktop compare view's dialog: the value given in the document's file
// unit, shown first in [Options] DEFAULTUNITS as the view normalises it;
// OK keeps the chosen unit there.
class CViewMeasureDlg : public CMeasureUnitDlg {
 public:
  CViewMeasureDlg(int type, double value, IPanConvertView* view, CDOLVControl* control, CWnd* parent);

  BOOL OnInitDialog() override;
  void OnOK() override;
  afx_msg void OnSelChangeUnit();

  double GetValue() const { return m_dValue; }
  WORD GetDocumentUnit() const { return m_nDocumentUnit; }

 protected:
  DECLARE_MESSAGE_MAP()

 private:
  double m_dValue;
  WORD m_nDocumentUnit = 1;
  IPanConvertView* m_pView;
};
