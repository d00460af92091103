// The light tools of a 3D view: the engine's two lighting presets or up to
// eight lights of the user's, shown on a ball lit by them in a preview of
// its own, moved by dragging, added, removed, placed and coloured from a
// menu, kept in the profile when the dialog closes; and the light colour
// dialog.
#pragma once

#include <ColorPicker.h>
#include <PanToolDialog.h>
#include <ctlbase/panrecords.h>
#include <viewcore/pangeom.h>

#include <string>
#include <vector>

class CDOLVControl;
struct WglContext;

#define IDD_3DLIGHTTOOLS 1027
#define IDD_3DLIGHTPROPERTY 11151
#define IDC_LIGHT_AMBIENT 5023
#define IDC_LIGHT_PREVIEW 5026
#define IDC_LIGHT_FAST 5639
#define IDC_LIGHT_NICE 5632
#define IDC_LIGHT_CUSTOM 5634
#define IDC_LIGHT_CLOSE 5270
#define IDC_LIGHTPROP_COLOR 6262
#define IDC_LIGHTPROP_BRIGHTNESS 5250
#define IDC_LIGHTPROP_SPECULAR 5251
// The menu's commands.
#define ID_LIGHT_COLOR 26023
#define ID_LIGHT_FRONT 26024
#define ID_LIGHT_REMOVE 26025
#define ID_LIGHT_LEFT 26026
#define ID_LIGHT_RIGHT 26027
#define ID_LIGHT_TOP 26028
#define ID_LIGHT_BOTTOM 26029
#define ID_LIGHT_ADD 26031

// One light as the dialog keeps it: the engine's record (its direction the
// preview position, the unit direction times the preview radius), the
// brightness and the specular level.
struct CLightSourceInfo {
  PAN_CtlLight light{};
  double brightness = 1.0;
  double specularLevel = 1.0;
};

// Element n describes engine light n; element 0 holds no light.
class CAllLightSources : public std::vector<CLightSourceInfo> {
 public:
  CPanPoint GetPosition(int n) const;
  void SetPosition(int n, const CPanPoint& p);
  HDC m_hDC = nullptr;
  WglContext* m_hRC = nullptr;
};

// A light's stored text: direction, diffuse and specular colours (0-255),
// enabled, brightness and specular level (-1: the light as the engine has
// it). The default is the text an absent key reads as.
struct LightText {
  CPanPoint direction{0, 0, 1};
  int diffuse[3] = {191, 191, 191};
  int specular[3] = {191, 191, 191};
  int enabled = 1;
  double brightness = 1.0;
  double specularLevel = -1.0;
};
LightText ParseLightText(const char* text);
std::string FormatLightText(const LightText& light);
// Each of red, green and blue times f, kept within 0 to 255.
COLORREF ScaleColor(COLORREF colour, double f);

class C3DLightToolsDlg;

// The preview placeholder: its paint is the dialog's preview.
class C3DLightSphere : public CStatic {
 public:
  explicit C3DLightSphere(C3DLightToolsDlg* dialog) : m_pDialog(dialog) {}

 protected:
  afx_msg void OnPaint();
  DECLARE_MESSAGE_MAP()

 private:
  C3DLightToolsDlg* m_pDialog;
};

class C3DLightToolsDlg : public CPanToolDialog {
 public:
  explicit C3DLightToolsDlg(IPanConvertView* view);
  ~C3DLightToolsDlg() override;
  BOOL Create(CWnd* parent) { return CreateTool(parent); }
  BOOL OnInitDialog() override;

  virtual void DrawPreview();
  // The preview drawn and shown through the given device context of the
  // preview window.
  void DrawPreviewOn(HDC target);
  // The light whose ball lies within 20 units of a preview point; 0 none.
  virtual int HitTestLight(double x, double y);
  virtual void ApplySelectedLight();
  virtual void ShowLightMenu(CPoint screen);
  virtual void ShowBackgroundMenu(CPoint screen);
  virtual BOOL SetupPixelFormat(HDC dc);
  virtual BOOL InitGL();
  virtual void SaveToProfile();
  // A preview pixel (from its top-left corner) on the sphere of radius R,
  // or on its outline when outside it.
  virtual CPanPoint PointToSphere(int a, int b);

  void SelectCustom();
  void EditLightProperties();
  void SetSelectedLightColors(COLORREF diffuse, COLORREF specular, double brightness, double specularLevel);
  // A dialog client point in preview coordinates.
  CPanPoint ClientToPreview(CPoint p) const;
  CPoint PreviewToClient(const CPanPoint& p) const;
  // The light menu's and the background menu's commands.
  void OnPlace(UINT id);
  void OnRemove();
  void OnAdd();
  void OnPreset();

  const CAllLightSources& GetLights() const { return m_lights; }
  int GetSelected() const { return m_nSelected; }
  int GetLightCount() const { return m_nLightCount; }
  double GetRadius() const { return m_dRadius; }
  int GetPaintCount() const { return m_nPaints; }

 protected:
  afx_msg void OnLButtonDown(UINT flags, CPoint point);
  afx_msg void OnMouseMove(UINT flags, CPoint point);
  afx_msg void OnLButtonUp(UINT flags, CPoint point);
  afx_msg void OnLButtonDblClk(UINT flags, CPoint point);
  afx_msg void OnRButtonDown(UINT flags, CPoint point);
  afx_msg void OnHScroll(UINT code, UINT position, CScrollBar* bar);
  afx_msg void OnPaint();
  afx_msg void OnDestroy();
  afx_msg void OnColor() { EditLightProperties(); }
  afx_msg void OnCloseButton() { DestroyWindow(); }
  void OnCancel() override { DestroyWindow(); }
  void OnOK() override {}
  DECLARE_MESSAGE_MAP()

 private:
  CDOLVControl* Control() const;
  void ReadPreset();

  const double m_dRadius = 110.0;
  C3DLightSphere* m_pSphere = nullptr;
  WNDPROC m_pOldProc = nullptr;
  int m_nSelected = 1;
  int m_nLightCount = 1;
  BOOL m_bDragging = FALSE;
  CPoint m_offset{0, 0};
  double m_dWorldHeight = 250, m_dWorldWidth = 250;
  CPoint m_rightClick{0, 0}, m_leftDown{0, 0};
  int m_nPixelHeight = 1, m_nPixelWidth = 1;
  CAllLightSources m_lights;
  int m_nPaints = 0;
};

// The colour, brightness and specular level of one light; every change
// shows in the preview at once, Cancel puts the light back.
class C3DLightProperty : public CDialog {
 public:
  C3DLightProperty(C3DLightToolsDlg* tools, COLORREF diffuse, COLORREF specular, double brightness,
                   double specularLevel);
  BOOL OnInitDialog() override;
  void OnOK() override;
  void OnCancel() override;
  // As the colour picker chose it: the light follows at once.
  void ChooseColor(COLORREF colour);
  COLORREF m_crPicked;
  COLORREF m_crSpecularBase;
  double m_dBrightness;
  double m_dSpecularLevel;

 protected:
  afx_msg void OnHScroll(UINT code, UINT position, CScrollBar* bar);
  // The picker's answer: a colour chosen (w), or -1 when none was.
  afx_msg LRESULT OnColorPicked(WPARAM colour, LPARAM id);
  DECLARE_MESSAGE_MAP()

 private:
  void Update();
  CColorPicker m_picker;
  C3DLightToolsDlg* m_pTools;
  COLORREF m_crDiffuse0, m_crSpecular0;
  double m_dBrightness0, m_dSpecularLevel0;
};
