// The dialog of a 3D vertex markup: the coordinate system and length unit in
// which the picked vertex is shown, whether the unit is appended, and the
// font of the markup's text. It changes nothing itself; the caller writes
// the answers into the markup entity.
#pragma once

#include <afxwin.h>

class CUserCoordSysMngr;

#define IDD_MARKUP_3DVERTEX 4531

class CVertexDimensionDlg : public CDialog {
 public:
  // systems: the user coordinate systems of the document (the view's).
  CVertexDimensionDlg(CWnd* parent, CUserCoordSysMngr* systems, short displayUnit, short fileUnit, int appendUnit);

  double m_vertex[3] = {0, 0, 0};  // world coordinates in the file's unit
  int m_nCoordSysId = 0;           // 0: the world system
  short m_nFileUnit;
  short m_nDisplayUnit;
  int m_bAppendUnit;
  LOGFONTA m_font{};               // lfHeight holds the point size
  double m_shown[3] = {0, 0, 0};   // the coordinates as shown, read back on OK

  // The abbreviation of a length unit ("in", "mm", ...); empty for a code
  // that is not one.
  static CString UnitAbbreviation(short unit);

 protected:
  BOOL OnInitDialog() override;
  void OnOK() override;
  afx_msg void OnCoordSysChange();
  afx_msg void OnUnitChange();
  afx_msg void OnFont();
  DECLARE_MESSAGE_MAP()

 private:
  void ShowCoordinates();
  CUserCoordSysMngr* m_pSystems;
};
