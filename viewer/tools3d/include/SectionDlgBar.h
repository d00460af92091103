// The section bar: one section plane through the selected nodes (or the
// whole model) chosen by a coordinate plane, picked vertices, a face, an
// edge or typed values, moved along its normal with a slider, cut in one of
// five ways, drawn over the model, its section area shown, and the section
// exported; and the dialog in which a plane is typed.
#pragma once

#include "NyxDialogBar.h"

#include <ctlbase/panrecords.h>
#include <viewcore/pangeom.h>

#include <vector>

// Controls of the section bar's template.
#define IDD_SECTIONBAR 1236
#define IDC_SECTION_SLIDER 5111
#define IDC_SECTION_CLOSE 5131
#define IDC_SECTION_PLANE 5132
#define IDC_SECTION_CUT 5133
#define IDC_SECTION_LIVEDRAG 5181
#define IDC_SECTION_SHOWPLANE 5183
#define IDC_SECTION_SHADED 5186
#define IDC_SECTION_EXPORT 5249
#define IDC_SECTION_UNITS 5423
#define IDC_SECTION_AREA 5424
#define IDC_SECTION_HELP 57670

// The typed plane: a point and a normal in the active coordinate system.
#define IDD_SELECTPLANE 1036
class CPlanedlg : public CDialog {
 public:
  CPlanedlg(IPanConvertView* owner, CWnd* parent = nullptr);
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* dx) override;
  // The typed point and normal in world coordinates (as typed without an
  // active coordinate system).
  CPanPoint GetWorldPoint() const;
  CPanPoint GetWorldNormal() const;

  double m_dPoint[3] = {0, 0, 0};
  double m_dNormal[3] = {0, 0, 0};

 private:
  IPanConvertView* m_pOwner;
};

class CNyxSecDlgBar : public CNyxDialogBar {
 public:
  // Plane choices of the plane list and cut options of the cut list.
  enum { kPlaneXY, kPlaneYZ, kPlaneXZ, kPlane3Vertices, kPlaneFace, kPlaneEdge, kPlaneTyped };
  enum { kNoCut, kCut, kReverseCut, kBothSides, kFaceOnly };

  // exportFlag 0 hides the export button.
  CNyxSecDlgBar(IPanConvertView* owner, int exportFlag);
  ~CNyxSecDlgBar() override;

  int CreateBar(CWnd* parentFrame, int flag) override;
  int InitBar() override;
  // Re-reads the selection and the engine's plane and applies it again.
  int OnSelectionChanged() override;
  // The active coordinate system changed: a coordinate plane is placed in
  // the new one.
  void RecomputePlane();
  // Draws the plane rectangle into the engine window's GL context.
  void DrawSectionPlane();
  // Sums the section faces' areas and shows them.
  void RefreshSection();

  // A plane through origin along normal (normalised); the origin is kept
  // inside the padded model box. 0, with a message and the old plane kept,
  // for a normal without length.
  int SetPlane(const CPanPoint& normal, const CPanPoint& origin, BOOL apply);
  // Sends the plane with the cut option to the engine.
  void ApplySection(BOOL final);

  // As the plane and cut lists and the slider do (tests and scripts).
  void ChoosePlane(int choice);
  void ChooseCut(int option);
  void Slide(int code, int position);

  int GetExportFlag() const { return m_nExport; }
  int GetPlaneChoice() const { return m_nPlaneChoice; }
  int GetCutOption() const { return m_nCutOption; }
  int GetPickMode() const { return m_nPickMode; }
  BOOL IsPlaneShown() const { return m_bShowPlane; }
  BOOL IsLiveDrag() const { return m_bLiveDrag; }
  const CPanPoint& GetNormal() const { return m_normal; }
  const CPanPoint& GetOrigin() const { return m_origin; }
  double GetArea() const { return m_dArea; }
  double GetCalibration() const { return m_dCalibration; }
  int SliderFromOrigin(const CPanPoint& origin) const;
  CPanPoint OriginFromSlider(int position) const;
  // The plane rectangle's corners in world coordinates.
  void PlaneCorners(CPanPoint corners[4]) const;

 protected:
  BOOL OnInitDialog() override;
  void OnCancel() override;
  afx_msg void OnDestroy();
  afx_msg void OnPlaneChange();
  afx_msg void OnCutChange();
  afx_msg void OnUnitsChange();
  afx_msg void OnLiveDrag();
  afx_msg void OnShowPlane();
  afx_msg void OnShaded();
  afx_msg void OnExport();
  afx_msg void OnClose();
  afx_msg void OnHScroll(UINT code, UINT position, CScrollBar* bar);
  afx_msg LRESULT OnSnap3D(WPARAM w, LPARAM l);
  DECLARE_MESSAGE_MAP()

 private:
  int SetNormal(const CPanPoint& normal);
  void SetOrigin(const CPanPoint& origin, bool moveSlider);
  void ComputeModelBox();
  void ComputeLocalRange();
  CPanPoint ToLocal(const CPanPoint& p) const;
  CPanPoint ToWorld(const CPanPoint& p) const;
  CPanPoint AxisNormal(int choice) const;
  void StartPick(int mode);
  void EndPick();
  void ShowPickEntities(bool show);
  void ShowSectionArea();
  void UpdateExportButton();
  void Repaint();
  std::vector<PanNodeRef> Targets() const;
  int Shaded() const;

  BOOL m_bShowPlane = TRUE;
  BOOL m_bLiveDrag = TRUE;
  int m_nPlaneChoice = kPlaneYZ;
  int m_nCutOption = kNoCut;
  CPanPoint m_normal{1, 0, 0};
  CPanPoint m_origin{0, 0, 0};
  tagPAN_Rect m_localRange{};
  tagPAN_Rect m_modelBox{};
  CPanPoint m_u{0, 1, 0}, m_v{0, 0, 1};  // the plane frame's x and y axes
  int m_nPickMode = 0;
  std::vector<CPanPoint> m_picked;
  short m_nDocumentUnit = 1;
  short m_nAreaUnit = 1;
  double m_dArea = 0;
  double m_dCalibration = 1.0;
  int m_nExport;
  bool m_bFirstActivation = false;
};
