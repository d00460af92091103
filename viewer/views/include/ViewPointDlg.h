// The 3D viewpoint dialog: the eye, the target and the up direction of the
// camera, three values each; OK gives the nine values back once they make
// a camera.
#pragma once

#include <afxwin.h>
#include <ctlbase.h>

class CDOLVControl;

#define IDD_VIEW_POINT3D 2133
// Edits 6040..6048: eye x, y, z, target x, y, z, up x, y, z.
#define IDC_VIEW_POINT3D_FIRST 6040

class CViewPointDlg : public CDialog {
 public:
  CViewPointDlg(const tagPAN_Point& eye, const tagPAN_Point& target, const tagPAN_Point& up, CWnd* parent = nullptr);
  double m_values[9];
  tagPAN_Point Eye() const { return {m_values[0], m_values[1], m_values[2]}; }
  tagPAN_Point Target() const { return {m_values[3], m_values[4], m_values[5]}; }
  tagPAN_Point Up() const { return {m_values[6], m_values[7], m_values[8]}; }

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;
  // Refuses, with a warning and the earlier values back, an eye on the
  // target and an up direction without length or along the line of sight.
  void OnOK() override;
};

// The dialog over a 3D control's camera (eye, target and up as the engine
// has them); OK sets the camera entered, without fitting the model to it.
// FALSE when the dialog was cancelled or the control has no camera.
BOOL Run3DViewpointDialog(CDOLVControl* control, CWnd* parent);
