// The light tools dialog: presets or the user's lights read from the engine
// and the profile, the OpenGL preview of a ball lit by them, dragging,
// placing, adding and removing lights, their colours, and the lighting kept
// in the profile when the dialog closes.
#include "Lights3D.h"

#include <afxcmn.h>
#include <afxdlgs.h>
#include <afxrescode.h>
#include <afxresponder.h>
#include <profileutils.h>
#include <uilang.h>
#include <wgl/wgl.h>

#include <DOLVControl.h>

#include <GL/gl.h>
#include <GL/glu.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <mutex>

#include "Tool3DDialogs.h"

namespace {

// LightKey, SaveToProfile, OnAdd and the preview loop share this limit; it also matches the eight
// lights, GL_LIGHT0 to GL_LIGHT7, that every OpenGL implementation offers.
constexpr int kMaxLights = 8;

// Light numbers start at 1 and key numbers at 0, so light 1 is kept under LIGHT0 and light 8 under
// LIGHT7. A larger k also gives LIGHT7, so callers have to stop at kMaxLights themselves.
CString LightKey(int k) {
  CString key;
  key.Format("LIGHT%d", std::min(k, kMaxLights) - 1);
  return key;
}

// Gives the vector the wanted length without turning it: (0, 3, 4) at length 10 becomes (0, 6, 8).
// A zero vector has no direction to keep and comes back as zero instead of dividing by zero.
CPanPoint Scaled(const double d[3], double length) {
  const double n = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
  return n > 0 ? CPanPoint{d[0] * length / n, d[1] * length / n, d[2] * length / n} : CPanPoint{0, 0, 0};
}

// Both dialog constructors call this through a comma expression in their base initialiser, so the
// texts and templates are registered before the base class receives the template id. The once_flag
// makes later calls do nothing.
void RegisterTemplates() {
  static std::once_flag once;
  std::call_once(once, [] {
    CTranslationUtils::AddTexts("en", {{"D_3DLIGHTTOOLSDLG_CAPTION", "Lights"},
                                       {"D_3DLIGHTTOOLSDLG_3DAMBIENTLIGHTLABEL", "Ambient light"},
                                       {"D_3DLIGHTTOOLSDLG_STATIC", "Dark"},
                                       {"D_3DLIGHTTOOLSDLG_STATIC00", "Bright"},
                                       {"FAST", "Fast"},
                                       {"NICE", "Nice"},
                                       {"CUSTOM", "Custom"},
                                       {"MS_3DRMBLIGHTDLG_3DLIGHTREMOVE", "Remove light"},
                                       {"MS_3DRMBLIGHTDLG_3DLIGHTRGB", "Light colour..."},
                                       {"MS_3DRMBLIGHTDLG_3DLIGHTFRONT", "Front"},
                                       {"MS_LEFT", "Left"},
                                       {"MS_NYX3DMARKUP_VIEW3D_VIEWRIGHT", "Right"},
                                       {"MS_3DRMBLIGHTDLG_3DLIGHTTOP", "Top"},
                                       {"MS_3DRMBLIGHTDLG_3DLIGHTBOTTOM", "Bottom"},
                                       {"MS_3DRMBLIGHTDLG_3DLIGHTSOURCE", "Add light source"},
                                       {"LIGHTPROPERTY", "Light Properties"},
                                       {"BRIGHTNESS", "Brightness"},
                                       {"SPECULARITY", "Specularity"},
                                       {"D_LIGHTPROPERTY_COLOR", "Colour:"}});
    CDialogTemplateDesc d;
    d.caption = "D_3DLIGHTTOOLSDLG_CAPTION";
    d.cx = 300;
    d.cy = 330;
    // Each entry gives class, text key, control id, style, then x, y, width and height. Custom
    // starts disabled; OnInitDialog enables it for a stored custom lighting and SelectCustom after
    // an edit. WS_GROUP on the first radio button opens the group that the other two belong to.
    d.items = {{"Static", "D_3DLIGHTTOOLSDLG_3DAMBIENTLIGHTLABEL", IDC_STATIC, 0, 10, 10, 200, 14},
               {"Static", "D_3DLIGHTTOOLSDLG_STATIC", IDC_STATIC, 0, 10, 30, 40, 14},
               {TRACKBAR_CLASS, "", IDC_LIGHT_AMBIENT, WS_TABSTOP, 52, 26, 196, 24},
               {"Static", "D_3DLIGHTTOOLSDLG_STATIC00", IDC_STATIC, 0, 250, 30, 44, 14},
               {"Static", "", IDC_LIGHT_PREVIEW, 0, 10, 56, 280, 200},
               {"Button", "FAST", IDC_LIGHT_FAST, WS_TABSTOP | BS_AUTORADIOBUTTON | WS_GROUP, 10, 264, 80, 18},
               {"Button", "NICE", IDC_LIGHT_NICE, WS_TABSTOP | BS_AUTORADIOBUTTON, 100, 264, 80, 18},
               {"Button", "CUSTOM", IDC_LIGHT_CUSTOM, WS_TABSTOP | BS_AUTORADIOBUTTON | WS_DISABLED, 190, 264, 90, 18},
               {"Button", "D_CLOSE", IDC_LIGHT_CLOSE, WS_TABSTOP, 100, 294, 90, 26},
               {"Button", "D_HELP0", 57670, WS_TABSTOP, 200, 294, 90, 26}};
    AfxRegisterDialogTemplate(IDD_3DLIGHTTOOLS, d);

    CDialogTemplateDesc p;
    p.caption = "LIGHTPROPERTY";
    p.cx = 260;
    p.cy = 170;
    p.items = {{"Static", "D_LIGHTPROPERTY_COLOR", IDC_STATIC, 0, 10, 14, 60, 16},
               {"Button", "", IDC_LIGHTPROP_COLOR, WS_TABSTOP, 72, 10, 80, 20},
               {"Button", "BRIGHTNESS", 0xFFFF, BS_GROUPBOX, 10, 40, 240, 44},
               {TRACKBAR_CLASS, "", IDC_LIGHTPROP_BRIGHTNESS, WS_TABSTOP, 18, 56, 224, 24},
               {"Button", "SPECULARITY", 0xFFFF, BS_GROUPBOX, 10, 88, 240, 44},
               {TRACKBAR_CLASS, "", IDC_LIGHTPROP_SPECULAR, WS_TABSTOP, 18, 104, 224, 24},
               {"Button", "D_OK", IDOK, WS_TABSTOP | BS_DEFPUSHBUTTON, 60, 138, 90, 26},
               {"Button", "D_CANCEL", IDCANCEL, WS_TABSTOP, 160, 138, 90, 26}};
    AfxRegisterDialogTemplate(IDD_3DLIGHTPROPERTY, p);
  });
}

// A missing control is accepted and skipped, so callers can pass the result of GetDlgItem
// directly. The range is set before the position because a trackbar limits its position to the
// current range.
void SetupSlider(CSliderCtrl* slider, int low, int high, int position) {
  if (!slider) return;
  slider->SetRange(low, high);
  slider->SetPos(position);
  slider->SetPageSize(2);
  slider->SendMessage(TBM_SETLINESIZE, 0, 1);
  slider->SetTicFreq(10);
}

}  // namespace

// ---- Light texts and colours ------------------------------------------------------------------

LightText ParseLightText(const char* text) {
  // sscanf stops at the first field that does not match, so a short or damaged text keeps the
  // defaults of LightText in the remaining fields, and a null text gives the defaults alone.
  LightText l;
  if (!text) return l;
  std::sscanf(text, "%lf,%lf,%lf,%d,%d,%d,%d,%d,%d,%d,%lf,%lf", &l.direction.x, &l.direction.y, &l.direction.z,
              &l.diffuse[0], &l.diffuse[1], &l.diffuse[2], &l.specular[0], &l.specular[1], &l.specular[2], &l.enabled,
              &l.brightness, &l.specularLevel);
  return l;
}

// The field order has to stay the same as in ParseLightText, since the text has no field names.
// %lf writes six decimals, so a direction part of 0.57735027 is stored as 0.577350.
std::string FormatLightText(const LightText& l) {
  char text[256];
  std::snprintf(text, sizeof text, "%lf,%lf,%lf,%d,%d,%d,%d,%d,%d,%d,%lf,%lf", l.direction.x, l.direction.y,
                l.direction.z, l.diffuse[0], l.diffuse[1], l.diffuse[2], l.specular[0], l.specular[1], l.specular[2],
                l.enabled, l.brightness, l.specularLevel);
  return text;
}

// A product above 255 would wrap into a dark colour: it stays at 255.
COLORREF ScaleColor(COLORREF colour, double f) {
  // Channels are scaled separately and the fraction is cut off: 191 at 0.5 is 95.5 and gives 95,
  // while 200 at 2.0 gives 255.
  auto part = [&](int v) { return BYTE(std::clamp(int(v * f), 0, 255)); };
  return RGB(part(GetRValue(colour)), part(GetGValue(colour)), part(GetBValue(colour)));
}

// The index is not checked here, so callers must pass an entry that exists. Positions are in
// preview units, not the unit vectors that are sent to the engine.
CPanPoint CAllLightSources::GetPosition(int n) const {
  const double* d = (*this)[size_t(n)].light.Direction;
  return {d[0], d[1], d[2]};
}

void CAllLightSources::SetPosition(int n, const CPanPoint& p) {
  double* d = (*this)[size_t(n)].light.Direction;
  d[0] = p.x, d[1] = p.y, d[2] = p.z;
}

// ---- The preview window -----------------------------------------------------------------------

BEGIN_MESSAGE_MAP(C3DLightSphere, CStatic)
  ON_WM_PAINT()
END_MESSAGE_MAP()

void C3DLightSphere::OnPaint() {
  // BeginPaint and EndPaint are called even when there is nothing to draw, because they mark the
  // window as painted; without them Windows would keep sending WM_PAINT.
  PAINTSTRUCT ps;
  HDC dc = ::BeginPaint(m_hWnd, &ps);
  if (m_pDialog) m_pDialog->DrawPreviewOn(dc);
  ::EndPaint(m_hWnd, &ps);
}

// ---- The dialog -------------------------------------------------------------------------------

BEGIN_MESSAGE_MAP(C3DLightToolsDlg, CDialog)
  ON_WM_LBUTTONDOWN()
  ON_WM_MOUSEMOVE()
  ON_WM_LBUTTONUP()
  ON_WM_LBUTTONDBLCLK()
  ON_WM_RBUTTONDOWN()
  ON_WM_HSCROLL()
  ON_WM_PAINT()
  ON_WM_DESTROY()
  ON_COMMAND(ID_LIGHT_COLOR, &C3DLightToolsDlg::OnColor)
  ON_COMMAND(ID_LIGHT_REMOVE, &C3DLightToolsDlg::OnRemove)
  ON_COMMAND(ID_LIGHT_ADD, &C3DLightToolsDlg::OnAdd)
  ON_COMMAND_RANGE(ID_LIGHT_FRONT, ID_LIGHT_FRONT, &C3DLightToolsDlg::OnPlace)
  ON_COMMAND_RANGE(ID_LIGHT_LEFT, ID_LIGHT_BOTTOM, &C3DLightToolsDlg::OnPlace)
  ON_BN_CLICKED(IDC_LIGHT_FAST, &C3DLightToolsDlg::OnPreset)
  ON_BN_CLICKED(IDC_LIGHT_NICE, &C3DLightToolsDlg::OnPreset)
  ON_BN_CLICKED(IDC_LIGHT_CLOSE, &C3DLightToolsDlg::OnCloseButton)
END_MESSAGE_MAP()

C3DLightToolsDlg::C3DLightToolsDlg(IPanConvertView* view)
    : CPanToolDialog(view, (RegisterTemplates(), IDD_3DLIGHTTOOLS), WM_NYX_3DLIGHTTOOLS_CLOSED, 2) {}

// The sphere object outlives its window: OnDestroy detaches it first, and the memory is freed
// here.
C3DLightToolsDlg::~C3DLightToolsDlg() { delete m_pSphere; }

// Gives the engine's control only while its window exists. Callers have to expect null, for
// instance when the view has no control, and fetch the pointer again for each action instead of
// storing it.
CDOLVControl* C3DLightToolsDlg::Control() const {
  CDOLVControl* control = m_pPanView ? m_pPanView->GetViewControl() : nullptr;
  return control && control->GetSafeHwnd() ? control : nullptr;
}

BOOL C3DLightToolsDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  CDialogTranslate::TranslateDlg(this, IDD_3DLIGHTTOOLS);
  auto* ambient = static_cast<CSliderCtrl*>(GetDlgItem(IDC_LIGHT_AMBIENT));
  if (ambient) ambient->SetRange(0, 100);
  CDOLVControl* control = Control();
  // Without a control the dialog still opens, but without the preview, the list of lights and a
  // checked preset button.
  if (!control) return FALSE;
  SetupSlider(ambient, 0, 100, int(control->GetAmbientLight() * 100));

  if (CWnd* placeholder = GetDlgItem(IDC_LIGHT_PREVIEW)) {
    m_pSphere = new C3DLightSphere(this);
    // The window procedure is read before SubclassDlgItem replaces it; afterwards the same call
    // would return MFC's procedure.
    m_pOldProc = reinterpret_cast<WNDPROC>(::GetWindowLongPtr(placeholder->GetSafeHwnd(), GWLP_WNDPROC));
    m_pSphere->SubclassDlgItem(IDC_LIGHT_PREVIEW, this);
    m_pSphere->ModifyStyle(0, WS_CLIPSIBLINGS | WS_CLIPCHILDREN);
    CRect r;
    m_pSphere->GetWindowRect(&r);
    ScreenToClient(&r);
    // The mouse handlers receive points in the dialog's client area, so the preview's corner is
    // kept to turn them into points within the preview.
    m_offset = r.TopLeft();
    // At least one pixel is kept each way, since the coordinate conversions divide by these sizes.
    m_nPixelHeight = std::max(1, r.Height());
    m_nPixelWidth = std::max(1, r.Width());
    // The shorter side spans 250 units and the longer one grows in proportion, which keeps the
    // ball round. A preview of 280 by 200 pixels becomes 280 * 250 / 200 = 350 by 250 units.
    if (m_nPixelHeight < m_nPixelWidth) {
      m_dWorldWidth = m_nPixelWidth * 250.0 / m_nPixelHeight;
      m_dWorldHeight = 250;
    } else {
      m_dWorldHeight = m_nPixelHeight * 250.0 / m_nPixelWidth;
      m_dWorldWidth = 250;
    }
    InitGL();
  }

  const int n = control->GetLightCount();
  m_nLightCount = n;
  m_lights.clear();
  // Entry 0 is a placeholder, so that an index in the list equals the engine's light number, which
  // starts at 1. Loops over the list therefore begin at 1.
  m_lights.resize(1);
  for (int k = 1; k <= n; ++k) {
    // Only eight lights have keys; others are as the engine has them.
    LightText t = ParseLightText(k <= kMaxLights
                                     ? LPCSTR(CProfileUtils::GetProfileStringA("Options", LightKey(k),
                                                                               "0.0,0.0,1.0,191,191,191,191,191,191,1,1.0,-1.0"))
                                     : "0.0,0.0,1.0,191,191,191,191,191,191,1,1.0,-1.0");
    CLightSourceInfo info;
    // A specular level of -1, as in the default text, means that nothing usable is stored for this
    // light, and its values come from the engine. Any other level makes the stored text win over
    // the engine.
    if (t.specularLevel != -1) {
      info.light.Color1 = RGB(t.diffuse[0], t.diffuse[1], t.diffuse[2]);
      info.light.Color2 = RGB(t.specular[0], t.specular[1], t.specular[2]);
      info.light.Direction[0] = t.direction.x, info.light.Direction[1] = t.direction.y;
      info.light.Direction[2] = t.direction.z;
      info.light.bOn = t.enabled;
      info.brightness = t.brightness;
      info.specularLevel = t.specularLevel;
    } else {
      control->GetLight(k, info.light);
      info.brightness = 1;
      // The preview uses one grey specular level instead of a colour, so the red channel stands
      // for all three: 191 gives about 0.75.
      info.specularLevel = GetRValue(info.light.Color2) / 255.0;
    }
    // A light that is off is not copied, but the numbers of the others do not move. With lights 1
    // and 3 on and 2 off, the list has four entries, and entry 2 stays a default one.
    if (!info.light.bOn) continue;
    // In the list a direction doubles as the place of the light's mark, so it is stretched to the
    // radius of the sphere. ApplySelectedLight shortens it again before sending.
    const CPanPoint p = Scaled(info.light.Direction, m_dRadius);
    info.light.Direction[0] = p.x, info.light.Direction[1] = p.y, info.light.Direction[2] = p.z;
    if (m_lights.size() < size_t(k) + 1) m_lights.resize(size_t(k) + 1);
    m_lights[size_t(k)] = info;
  }

  // The stored number is 0 for Fast, 1 for Nice and 2 for Custom, as SaveToProfile writes it. With
  // nothing stored, Fast is checked.
  const int preset = CProfileUtils::GetProfileInt("Options", "DEFAULTLIGHT", 0);
  CheckDlgButton(IDC_LIGHT_FAST, preset == 0);
  CheckDlgButton(IDC_LIGHT_NICE, preset == 1);
  CheckDlgButton(IDC_LIGHT_CUSTOM, preset == 2);
  if (CWnd* custom = GetDlgItem(IDC_LIGHT_CUSTOM)) custom->EnableWindow(preset == 2);
  return TRUE;
}

// Double buffering is requested because DrawPreviewOn shows a finished picture by swapping
// buffers. ChoosePixelFormat returns 0 on failure, and SetPixelFormat is then not tried. The
// format must be set before wglCreateContext can succeed on this device context.
BOOL C3DLightToolsDlg::SetupPixelFormat(HDC dc) {
  PIXELFORMATDESCRIPTOR pfd{};
  pfd.nSize = sizeof pfd;
  pfd.nVersion = 1;
  pfd.dwFlags = PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL | PFD_DOUBLEBUFFER;
  pfd.iPixelType = PFD_TYPE_RGBA;
  pfd.cColorBits = 24;
  pfd.cDepthBits = 32;
  pfd.iLayerType = PFD_MAIN_PLANE;
  const int format = ChoosePixelFormat(dc, &pfd);
  return format && SetPixelFormat(dc, format, &pfd);
}

// The device context and rendering context are kept in m_lights until OnDestroy. When a step
// fails, what was already obtained stays there for OnDestroy to release, and the null m_hRC makes
// DrawPreviewOn return without drawing.
BOOL C3DLightToolsDlg::InitGL() {
  if (!m_pSphere) return FALSE;
  m_lights.m_hDC = ::GetDC(m_pSphere->GetSafeHwnd());
  if (!SetupPixelFormat(m_lights.m_hDC)) return FALSE;
  m_lights.m_hRC = wglCreateContext(m_lights.m_hDC);
  if (!m_lights.m_hRC) return FALSE;
  // The context that was current on this thread is remembered and put back at the end, so that
  // other OpenGL drawing on the thread goes on in its own context.
  HGLRC oldRC = wglGetCurrentContext();
  HDC oldDC = wglGetCurrentDC();
  if (wglMakeCurrent(m_lights.m_hDC, m_lights.m_hRC)) {
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_LIGHTING);
    glLightModeli(GL_LIGHT_MODEL_TWO_SIDE, GL_TRUE);
    glEnable(GL_NORMALIZE);
    // With colour material on, glColor sets the ambient and diffuse material, which lets
    // DrawPreviewOn colour the ball with a single glColor3d.
    glEnable(GL_COLOR_MATERIAL);
    glDisable(GL_CULL_FACE);
    const GLfloat white[] = {1, 1, 1, 1};
    glMaterialfv(GL_FRONT_AND_BACK, GL_AMBIENT, white);
    glMaterialfv(GL_FRONT_AND_BACK, GL_DIFFUSE, white);
  }
  wglMakeCurrent(oldDC, oldRC);
  return TRUE;
}

void C3DLightToolsDlg::DrawPreview() { DrawPreviewOn(m_lights.m_hDC); }

// Redraws the whole scene from m_lights and the engine's ambient light. Edits therefore change the
// list first and then call DrawPreview; there is no other copy of the scene to update.
void C3DLightToolsDlg::DrawPreviewOn(HDC target) {
  CDOLVControl* control = Control();
  if (!m_lights.m_hRC || !control) return;
  ++m_nPaints;
  HGLRC oldRC = wglGetCurrentContext();
  HDC oldDC = wglGetCurrentDC();
  if (!wglMakeCurrent(m_lights.m_hDC, m_lights.m_hRC)) return;
  glEnable(GL_LIGHTING);
  glViewport(0, 0, m_nPixelWidth, m_nPixelHeight);
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  // The projection uses the same centred units as ClientToPreview, with y upwards and no
  // perspective, so x and y from the mouse can be compared directly with light positions.
  glOrtho(-m_dWorldWidth / 2, m_dWorldWidth / 2, -m_dWorldHeight / 2, m_dWorldHeight / 2, -399, 399);
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  const GLfloat a = GLfloat(control->GetAmbientLight());
  const GLfloat ambient[] = {a, a, a, 1};
  glLightModelfv(GL_LIGHT_MODEL_AMBIENT, ambient);
  // Light switches persist in the context between paints. Without turning all eight off first, a
  // removed light would go on lighting the ball.
  for (int i = 0; i < kMaxLights; ++i) glDisable(GLenum(GL_LIGHT0 + i));
  for (size_t n = 1; n < m_lights.size() && n <= size_t(kMaxLights); ++n) {
    const CLightSourceInfo& l = m_lights[n];
    // List entry 1 drives GL_LIGHT0, entry 8 GL_LIGHT7. Entries beyond that get no OpenGL light
    // but still get a mark further down.
    const GLenum id = GLenum(GL_LIGHT0 + n - 1);
    if (l.light.bOn != 1) continue;
    glEnable(id);
    const GLfloat diffuse[] = {GetRValue(l.light.Color1) / 255.f, GetGValue(l.light.Color1) / 255.f,
                               GetBValue(l.light.Color1) / 255.f, 1};
    // The last component of 1 makes this a light at a point, not one at infinite distance. It is
    // set while the modelview matrix is the identity, so the ball's later shift and rotation do
    // not move it.
    const GLfloat position[] = {GLfloat(l.light.Direction[0]), GLfloat(l.light.Direction[1]),
                                GLfloat(l.light.Direction[2]), 1};
    const GLfloat s = GLfloat(l.specularLevel);
    const GLfloat specular[] = {s, s, s, 1};
    glLightfv(id, GL_DIFFUSE, diffuse);
    glLightfv(id, GL_POSITION, position);
    glLightfv(id, GL_SPECULAR, specular);
  }
  glClearColor(0.204f, 0.808f, 0.937f, 0);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

  // The ball.
  glPushMatrix();
  glTranslated(0, -7, 0);
  // gluSphere puts its poles on the z axis; the quarter turn about x brings them to the vertical
  // axis.
  glRotated(90, 1, 0, 0);
  glEnable(GL_POLYGON_SMOOTH);
  glEnable(GL_CULL_FACE);
  glEnable(GL_AUTO_NORMAL);
  const GLfloat shine[] = {0.6f, 0.6f, 0.6f, 1};
  glMaterialfv(GL_FRONT, GL_SPECULAR, shine);
  glMaterialf(GL_FRONT, GL_SHININESS, 20);
  glColor3d(0.113, 0.0196, 0.952);
  GLUquadric* q = gluNewQuadric();
  gluQuadricDrawStyle(q, GLU_FILL);
  gluQuadricNormals(q, GLU_FLAT);
  gluSphere(q, m_dRadius / 1.3, 30, 15);
  glPopMatrix();
  glDisable(GL_CULL_FACE);
  glDisable(GL_POLYGON_SMOOTH);

  // A small ball for each light, in its colour, dimmed while it is off.
  glDisable(GL_LIGHTING);
  gluQuadricNormals(q, GLU_SMOOTH);
  for (size_t n = 1; n < m_lights.size(); ++n) {
    const CLightSourceInfo& l = m_lights[n];
    double c[3] = {GetRValue(l.light.Color1) / 255.0, GetGValue(l.light.Color1) / 255.0,
                   GetBValue(l.light.Color1) / 255.0};
    // Each channel loses 0.3, and one that would fall below zero becomes 0.1. A channel of 200
    // goes from 0.78 to 0.48, and black turns into a dark grey that can still be seen.
    if (l.light.bOn != 1)
      for (double& v : c) v = v - 0.3 < 0 ? 0.1 : v - 0.3;
    glPushMatrix();
    glTranslated(0, -7, 0);
    glTranslated(l.light.Direction[0], l.light.Direction[1], l.light.Direction[2]);
    glColor3d(c[0], c[1], c[2]);
    gluSphere(q, 8, 20, 20);
    glPopMatrix();
  }
  gluDeleteQuadric(q);
  glEnable(GL_LIGHTING);
  glFlush();
  SwapBuffers(target);
  wglMakeCurrent(oldDC, oldRC);
}

void C3DLightToolsDlg::OnPaint() {
  CPaintDC dc(this);
  DrawPreview();
}

// ---- Preview coordinates ------------------------------------------------------------------------

CPanPoint C3DLightToolsDlg::ClientToPreview(CPoint p) const {
  return {(p.x - m_offset.x) * m_dWorldWidth / m_nPixelWidth - m_dWorldWidth / 2,
          m_dWorldHeight / 2 - m_dWorldHeight * (p.y - m_offset.y) / m_nPixelHeight, 0};
}

// The inverse of ClientToPreview, rounded to the nearest pixel; z plays no part, as the projection
// is flat.
CPoint C3DLightToolsDlg::PreviewToClient(const CPanPoint& p) const {
  return CPoint(int(std::lround((p.x + m_dWorldWidth / 2) * m_nPixelWidth / m_dWorldWidth)) + m_offset.x,
                int(std::lround((m_dWorldHeight / 2 - p.y) * m_nPixelHeight / m_dWorldHeight)) + m_offset.y);
}

// Returns the light's number, or 0 for none, which works because entry 0 is never a light. Where
// marks overlap, the lowest number wins, whatever their depth.
int C3DLightToolsDlg::HitTestLight(double x, double y) {
  for (size_t n = 1; n < m_lights.size(); ++n) {
    const CPanPoint p = m_lights.GetPosition(int(n));
    // Placed lights lie away from the centre, so an entry at the origin is a gap in the numbering
    // and must not be picked.
    if (p.x == 0 && p.y == 0 && p.z == 0) continue;
    // The square of 20 units each way is larger than the mark, which has a radius of 8 and is
    // drawn 7 units below the stored position.
    if (std::fabs(p.x - x) <= 20 && std::fabs(p.y - y) <= 20) return int(n);
  }
  return 0;
}

// Takes pixels counted from the preview's corner, not from the dialog's, so callers subtract
// m_offset first. The result has the length m_dRadius.
CPanPoint C3DLightToolsDlg::PointToSphere(int a, int b) {
  const double x = a * m_dWorldWidth / m_nPixelWidth - m_dWorldWidth / 2;
  const double y = m_dWorldHeight / 2 - m_dWorldHeight * b / m_nPixelHeight;
  const double r2 = m_dRadius * m_dRadius, d = r2 - (x * x + y * y);
  // Within the ball's outline the point is lifted to the front half, where z is zero or positive.
  // Dragging therefore cannot put a light behind the ball.
  if (d >= 0) return {x, y, std::sqrt(d)};
  // Close to the vertical axis the slope y / x below would divide by almost zero, so the point
  // goes straight to the top or bottom.
  if (std::fabs(x) < 0.001) return {0, y >= 0 ? m_dRadius : -m_dRadius, 0};
  // Outside the outline the point is pulled towards the centre until it meets the circle. With a
  // radius of 100, (120, 160) has a squared slope of 1.778, so u is the root of 10000 / 2.778 =
  // 60, and y becomes 80.
  const double u = std::copysign(std::sqrt(r2 / (y * y / (x * x) + 1)), x);
  // Rounding can leave r2 - u * u slightly below zero when y is near 0; the lower limit keeps the
  // square root valid.
  return {u, std::copysign(std::sqrt(std::max(0.0, r2 - u * u)), y), 0};
}

// ---- Edits --------------------------------------------------------------------------------------

void C3DLightToolsDlg::SelectCustom() {
  // Called after manual edits, as the lighting then no longer matches a preset. CheckDlgButton
  // sends no click message, so OnPreset does not run and load a preset over the edit.
  if (CWnd* custom = GetDlgItem(IDC_LIGHT_CUSTOM)) custom->EnableWindow(TRUE);
  CheckDlgButton(IDC_LIGHT_CUSTOM, 1);
  CheckDlgButton(IDC_LIGHT_NICE, 0);
  CheckDlgButton(IDC_LIGHT_FAST, 0);
}

// Sends the selected entry to the engine; the preview is left to the caller. Its colours already
// include the brightness, so they go out unchanged.
void C3DLightToolsDlg::ApplySelectedLight() {
  CDOLVControl* control = Control();
  if (!control || m_nSelected < 1 || size_t(m_nSelected) >= m_lights.size()) return;
  const CLightSourceInfo& info = m_lights[size_t(m_nSelected)];
  PAN_CtlLight record = info.light;
  // The engine gets a direction of length 1, while the list keeps the position on the sphere. Only
  // the copy is changed, or the mark would jump to the centre of the ball.
  const CPanPoint unit = Scaled(info.light.Direction, 1.0);
  record.Direction[0] = unit.x, record.Direction[1] = unit.y, record.Direction[2] = unit.z;
  record.bOn = 1;
  SelectCustom();
  // A light the engine does not have is not sent.
  if (m_nSelected <= control->GetLightCount()) control->SetLight(m_nSelected, record);
}

void C3DLightToolsDlg::OnPlace(UINT id) {
  if (m_nSelected < 1 || size_t(m_nSelected) >= m_lights.size()) return;
  const double r = m_dRadius;
  // Front is the starting value, so ID_LIGHT_FRONT needs no case of its own. Each place is one
  // radius from the centre along an axis, with z towards the viewer.
  CPanPoint p{0, 0, r};
  switch (id) {
    case ID_LIGHT_LEFT: p = {-r, 0, 0}; break;
    case ID_LIGHT_RIGHT: p = {r, 0, 0}; break;
    case ID_LIGHT_TOP: p = {0, r, 0}; break;
    case ID_LIGHT_BOTTOM: p = {0, -r, 0}; break;
    default: break;
  }
  m_lights.SetPosition(m_nSelected, p);
  DrawPreview();
  ApplySelectedLight();
}

void C3DLightToolsDlg::OnRemove() {
  CDOLVControl* control = Control();
  if (!control || m_nSelected < 1 || size_t(m_nSelected) >= m_lights.size()) return;
  // Erasing moves the later entries down by one, so the list has no hole where the light was.
  m_lights.erase(m_lights.begin() + m_nSelected);
  if (m_nSelected <= control->GetLightCount()) control->RemoveLight(m_nSelected);
  --m_nLightCount;
  SelectCustom();
  DrawPreview();
}

void C3DLightToolsDlg::OnAdd() {
  CDOLVControl* control = Control();
  // The menu item is greyed at the same limit; the check here also covers a command that arrives
  // another way.
  if (control && m_nLightCount < kMaxLights) {
    // The light goes where the background was right-clicked; OnRButtonDown stored that point
    // relative to the preview, as PointToSphere needs it.
    const CPanPoint p = PointToSphere(m_rightClick.x, m_rightClick.y);
    CLightSourceInfo info;
    info.light.Color1 = 0xFFFFFF;
    info.light.Color2 = 0;
    info.light.bOn = 1;
    ++m_nLightCount;
    // The new light takes the number m_nLightCount. When lights that are off left the list
    // shorter, it is first extended with default entries up to that index.
    if (m_lights.size() < size_t(m_nLightCount) + 1) m_lights.resize(size_t(m_nLightCount) + 1);
    PAN_CtlLight record = info.light;
    const double d[3] = {p.x, p.y, p.z};
    const CPanPoint unit = Scaled(d, 1.0);
    record.Direction[0] = unit.x, record.Direction[1] = unit.y, record.Direction[2] = unit.z;
    control->AddLight(record);
    // The engine has received the unit direction; the list entry gets the point on the sphere,
    // where the mark is drawn.
    info.light.Direction[0] = p.x, info.light.Direction[1] = p.y, info.light.Direction[2] = p.z;
    m_lights[size_t(m_nLightCount)] = info;
    DrawPreview();
  }
  SelectCustom();
}

// Serves both preset buttons and reads the Nice button to tell them apart. The engine has to take
// the preset first, since ReadPreset then rebuilds the list from the engine's lights.
void C3DLightToolsDlg::OnPreset() {
  CDOLVControl* control = Control();
  if (!control) return;
  const bool nice = IsDlgButtonChecked(IDC_LIGHT_NICE) == BST_CHECKED;
  control->SetLightingPreset(nice ? 1 : 0);
  CheckDlgButton(IDC_LIGHT_CUSTOM, 0);
  if (CWnd* custom = GetDlgItem(IDC_LIGHT_CUSTOM)) custom->EnableWindow(FALSE);
  ReadPreset();
  DrawPreview();
}

// Rebuilds the list and the ambient slider from the engine. The control is used without a check,
// so a caller must have made sure that there is one, as OnPreset does.
void C3DLightToolsDlg::ReadPreset() {
  CDOLVControl* control = Control();
  // Replaces the lights but leaves the device and rendering contexts, which are members of the
  // same object, as they were.
  m_lights.assign(1, CLightSourceInfo{});
  if (auto* ambient = static_cast<CSliderCtrl*>(GetDlgItem(IDC_LIGHT_AMBIENT)))
    ambient->SetPos(int(control->GetAmbientLight() * 100));
  double first = 0;
  int last = 0;
  const int n = control->GetLightCount();
  for (int k = 1; k <= n; ++k) {
    CLightSourceInfo info;
    control->GetLight(k, info.light);
    if (!info.light.bOn) {
      if (size_t(k) < m_lights.size()) m_lights[size_t(k)] = CLightSourceInfo{};
      continue;
    }
    const double* d = info.light.Direction;
    const double length = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
    // One factor, taken from the first lit light with a length, serves all later ones, so their
    // relative distances survive. With lengths 2 and 4, the first lands on the sphere and the
    // second at twice the radius.
    if (first == 0) first = length;
    const double f = first > 0 ? m_dRadius / first : 0;
    for (int i = 0; i < 3; ++i) info.light.Direction[i] *= f;
    if (m_lights.size() < size_t(k) + 1) m_lights.resize(size_t(k) + 1);
    m_lights[size_t(k)] = info;
    last = k;
  }
  // Counts up to the last light that is on, gaps included: with lights 1 and 3 on, the count is 3.
  m_nLightCount = last;
}

// Changes the list and the preview but not the engine. The colour dialog calls it on each change,
// so the user sees the effect before deciding; ApplySelectedLight sends the result after OK.
void C3DLightToolsDlg::SetSelectedLightColors(COLORREF diffuse, COLORREF specular, double brightness,
                                              double specularLevel) {
  if (m_nSelected < 1 || size_t(m_nSelected) >= m_lights.size()) return;
  CLightSourceInfo& l = m_lights[size_t(m_nSelected)];
  l.light.Color1 = diffuse;
  l.light.Color2 = specular;
  l.brightness = brightness;
  l.specularLevel = specularLevel;
  DrawPreview();
}

void C3DLightToolsDlg::EditLightProperties() {
  if (m_nSelected < 1 || size_t(m_nSelected) >= m_lights.size()) return;
  // This has to be a copy, because the dialog writes to the list entry while it is open, and
  // Cancel needs the earlier values.
  const CLightSourceInfo kept = m_lights[size_t(m_nSelected)];
  C3DLightProperty dialog(this, kept.light.Color1, kept.light.Color2, kept.brightness, kept.specularLevel);
  if (dialog.DoModal() == IDOK) {
    SetSelectedLightColors(ScaleColor(dialog.m_crPicked, dialog.m_dBrightness),
                           ScaleColor(dialog.m_crSpecularBase, dialog.m_dSpecularLevel), dialog.m_dBrightness,
                           dialog.m_dSpecularLevel);
    ApplySelectedLight();
  } else {
    m_lights[size_t(m_nSelected)] = kept;
    DrawPreview();
  }
}

// ---- Mouse and slider ---------------------------------------------------------------------------

void C3DLightToolsDlg::OnLButtonDown(UINT, CPoint point) {
  // With the mouse captured, a drag goes on outside the dialog, and the button's release still
  // arrives here to end it.
  SetCapture();
  m_leftDown = point;
  const CPanPoint p = ClientToPreview(point);
  const int n = HitTestLight(p.x, p.y);
  if (n > 0 && size_t(n) < m_lights.size()) {
    m_nSelected = n;
    m_bDragging = TRUE;
  }
}

void C3DLightToolsDlg::OnMouseMove(UINT, CPoint point) {
  // m_bDragging is set only after a light was hit, so during a drag m_nSelected names the light
  // under the mouse.
  if (!m_bDragging) return;
  m_lights.SetPosition(m_nSelected, PointToSphere(point.x - m_offset.x, point.y - m_offset.y));
  DrawPreview();
  ApplySelectedLight();
}

void C3DLightToolsDlg::OnLButtonUp(UINT, CPoint) {
  ::ReleaseCapture();
  m_bDragging = FALSE;
}

void C3DLightToolsDlg::OnLButtonDblClk(UINT, CPoint point) {
  const CPanPoint p = ClientToPreview(point);
  const int n = HitTestLight(p.x, p.y);
  CDOLVControl* control = Control();
  // The properties are offered just for lights that the engine has, as the result of OK is sent
  // there.
  if (n > 0 && control && n <= control->GetLightCount()) {
    m_nSelected = n;
    EditLightProperties();
  }
}

void C3DLightToolsDlg::OnRButtonDown(UINT, CPoint point) {
  const CPanPoint p = ClientToPreview(point);
  // Zero is the middle of the preview, so half the size each way is its edge. Clicks elsewhere in
  // the dialog open no menu.
  if (std::fabs(p.x) >= m_dWorldWidth / 2 || std::fabs(p.y) >= m_dWorldHeight / 2) return;
  CPoint screen = point;
  ClientToScreen(&screen);
  const int n = HitTestLight(p.x, p.y);
  if (n > 0 && n <= kMaxLights) {
    m_nSelected = n;
    ShowLightMenu(screen);
    return;
  }
  // Kept for OnAdd, which runs after the menu closes and no longer knows where the click was.
  m_rightClick = CPoint(point.x - m_offset.x, point.y - m_offset.y);
  ShowBackgroundMenu(screen);
}

void C3DLightToolsDlg::ShowLightMenu(CPoint screen) {
  HMENU menu = ::CreatePopupMenu();
  const std::pair<UINT, const char*> items[] = {
      {ID_LIGHT_REMOVE, "MS_3DRMBLIGHTDLG_3DLIGHTREMOVE"}, {ID_LIGHT_COLOR, "MS_3DRMBLIGHTDLG_3DLIGHTRGB"},
      {ID_LIGHT_FRONT, "MS_3DRMBLIGHTDLG_3DLIGHTFRONT"},   {ID_LIGHT_LEFT, "MS_LEFT"},
      {ID_LIGHT_RIGHT, "MS_NYX3DMARKUP_VIEW3D_VIEWRIGHT"}, {ID_LIGHT_TOP, "MS_3DRMBLIGHTDLG_3DLIGHTTOP"},
      {ID_LIGHT_BOTTOM, "MS_3DRMBLIGHTDLG_3DLIGHTBOTTOM"}};
  for (const auto& [id, key] : items) ::AppendMenu(menu, MF_STRING, id, CTranslationUtils::sTranslate(key, key));
  const UINT command = ::TrackPopupMenu(menu, TPM_RETURNCMD | TPM_LEFTALIGN, screen.x, screen.y, 0, GetSafeHwnd(), nullptr);
  ::DestroyMenu(menu);
  // TPM_RETURNCMD makes the menu return the choice instead of posting it, so it is sent on here to
  // reach the message map. A menu closed without a choice returns 0. SendMessage waits, so the
  // command is finished when this method returns.
  if (command) SendMessage(WM_COMMAND, command, 0);
}

void C3DLightToolsDlg::ShowBackgroundMenu(CPoint screen) {
  HMENU menu = ::CreatePopupMenu();
  // At eight lights the item is greyed, matching the limit in OnAdd.
  const UINT state = m_nLightCount > 7 ? MF_GRAYED : MF_ENABLED;
  ::AppendMenu(menu, MF_STRING | state, ID_LIGHT_ADD,
               CTranslationUtils::sTranslate("MS_3DRMBLIGHTDLG_3DLIGHTSOURCE", "Add light source"));
  const UINT command = ::TrackPopupMenu(menu, TPM_RETURNCMD | TPM_LEFTALIGN, screen.x, screen.y, 0, GetSafeHwnd(), nullptr);
  ::DestroyMenu(menu);
  if (command == ID_LIGHT_ADD && state == MF_ENABLED) SendMessage(WM_COMMAND, command, 0);
}

void C3DLightToolsDlg::OnHScroll(UINT code, UINT, CScrollBar* bar) {
  CDOLVControl* control = Control();
  // SB_ENDSCROLL only reports that the movement is over; the position was already applied by the
  // messages before it. The slider's 0 to 100 becomes 0.0 to 1.0 for the engine.
  if (control && bar && bar->GetDlgCtrlID() == IDC_LIGHT_AMBIENT && code < SB_ENDSCROLL) {
    control->SetAmbientLight(static_cast<CSliderCtrl*>(GetDlgItem(IDC_LIGHT_AMBIENT))->GetPos() / 100.0);
    SelectCustom();
  }
  DrawPreview();
}

// ---- Closing ------------------------------------------------------------------------------------

void C3DLightToolsDlg::SaveToProfile() {
  // With neither Nice nor Fast checked, the lighting counts as custom and 2 is stored.
  const int preset = IsDlgButtonChecked(IDC_LIGHT_NICE) == BST_CHECKED   ? 1
                     : IsDlgButtonChecked(IDC_LIGHT_FAST) == BST_CHECKED ? 0
                                                                          : 2;
  CProfileUtils::WriteProfileInt("Options", "DEFAULTLIGHT", preset);
  CDOLVControl* control = Control();
  if (!control) return;
  const int n = control->GetLightCount();
  const double ambient = control->GetAmbientLight();
  char ambientText[64];
  std::snprintf(ambientText, sizeof ambientText, "%lf", ambient);
  PAN_CtlLight first{};
  if (n == 1) control->GetLight(1, first);
  // One white light from the front, switched on, with an ambient level of exactly 0.3, is treated
  // as nothing to keep: the count is written as 0 and null is passed for the texts.
  const bool engineDefault = n == 1 && first.Direction[0] == 0 && first.Direction[1] == 0 &&
                             first.Direction[2] == 1 && first.Color1 == 0xFFFFFF && first.Color2 == 0xFFFFFF &&
                             first.bOn == 1 && ambient == 0.3;
  if (engineDefault) {
    CProfileUtils::WriteProfileStringA("Options", "AMBIENTLIGHT", nullptr);
    CProfileUtils::WriteProfileInt("Options", "LIGHTCOUNT", 0);
    for (int k = 1; k <= kMaxLights; ++k) CProfileUtils::WriteProfileStringA("Options", LightKey(k), nullptr);
    return;
  }
  // Eight keys at most: a ninth light would overwrite the eighth's.
  const int kept = std::min(n, kMaxLights);
  CProfileUtils::WriteProfileStringA("Options", "AMBIENTLIGHT", ambientText);
  CProfileUtils::WriteProfileInt("Options", "LIGHTCOUNT", kept);
  for (int k = 1; k <= kept; ++k) {
    PAN_CtlLight l{};
    control->GetLight(k, l);
    LightText t;
    t.direction = {l.Direction[0], l.Direction[1], l.Direction[2]};
    t.diffuse[0] = GetRValue(l.Color1), t.diffuse[1] = GetGValue(l.Color1), t.diffuse[2] = GetBValue(l.Color1);
    t.specular[0] = GetRValue(l.Color2), t.specular[1] = GetGValue(l.Color2), t.specular[2] = GetBValue(l.Color2);
    t.enabled = l.bOn;
    // A light the list does not hold (switched off) is stored as the engine
    // has it.
    if (size_t(k) < m_lights.size() && m_lights[size_t(k)].light.bOn) {
      t.brightness = m_lights[size_t(k)].brightness;
      t.specularLevel = m_lights[size_t(k)].specularLevel;
    }
    CProfileUtils::WriteProfileStringA("Options", LightKey(k), FormatLightText(t).c_str());
  }
  // Keys beyond the present count get null, so that texts from an earlier, longer list are not
  // left to be read for a light that later takes that number.
  for (int k = kept + 1; k <= kMaxLights; ++k) CProfileUtils::WriteProfileStringA("Options", LightKey(k), nullptr);
}

void C3DLightToolsDlg::OnDestroy() {
  // Saving comes first, because it reads the radio buttons and the engine's control, and the
  // buttons' windows are still there at this point.
  SaveToProfile();
  if (m_pSphere && m_pSphere->GetSafeHwnd()) {
    // The order matters: the rendering context is made non-current, then deleted, then its device
    // context is released, for which the preview's window must still exist. Unsubclassing last
    // gives the window its former procedure back and leaves the sphere object without a window
    // when the destructor deletes it.
    if (wglGetCurrentContext() == m_lights.m_hRC) wglMakeCurrent(nullptr, nullptr);
    if (m_lights.m_hRC) wglDeleteContext(m_lights.m_hRC);
    m_lights.m_hRC = nullptr;
    if (m_lights.m_hDC) ::ReleaseDC(m_pSphere->GetSafeHwnd(), m_lights.m_hDC);
    m_lights.m_hDC = nullptr;
    m_pSphere->UnsubclassWindow();
  }
  CDialog::OnDestroy();
}

// ---- Light colour dialog ------------------------------------------------------------------------

BEGIN_MESSAGE_MAP(C3DLightProperty, CDialog)
  ON_WM_HSCROLL()
  ON_MESSAGE(WM_NYX_COLORPICKED, &C3DLightProperty::OnColorPicked)
END_MESSAGE_MAP()

C3DLightProperty::C3DLightProperty(C3DLightToolsDlg* tools, COLORREF diffuse, COLORREF specular, double brightness,
                                   double specularLevel)
    : CDialog((RegisterTemplates(), IDD_3DLIGHTPROPERTY), tools),
      m_crPicked(diffuse),
      m_crSpecularBase(specular),
      m_dBrightness(brightness),
      m_dSpecularLevel(specularLevel),
      m_pTools(tools),
      m_crDiffuse0(diffuse),
      m_crSpecular0(specular),
      m_dBrightness0(brightness),
      m_dSpecularLevel0(specularLevel) {
  // The picker shows the colour at full brightness.
  if (brightness != 0) {
    // Takes the brightness back out of the colour: a channel of 100 at brightness 0.5 shows as
    // 200, and Update multiplies by 0.5 again. The specular base becomes white, so the level alone
    // sets it: 0.5 gives 127 in each channel. At brightness 0 both colours stay as passed, which
    // avoids dividing by zero.
    m_crPicked = ScaleColor(diffuse, 1 / brightness);
    m_crSpecularBase = 0xFFFFFF;
  }
}

BOOL C3DLightProperty::OnInitDialog() {
  CDialog::OnInitDialog();
  CDialogTranslate::TranslateDlg(this, IDD_3DLIGHTPROPERTY);
  m_picker.SubclassDlgItem(IDC_LIGHTPROP_COLOR, this);
  m_picker.SetColor(m_crPicked);
  // The lower end of 1 keeps a brightness set with the slider at 0.01 or more, so the constructor
  // can divide by it the next time the light is opened.
  SetupSlider(static_cast<CSliderCtrl*>(GetDlgItem(IDC_LIGHTPROP_BRIGHTNESS)), 1, 100, int(m_dBrightness * 100));
  SetupSlider(static_cast<CSliderCtrl*>(GetDlgItem(IDC_LIGHTPROP_SPECULAR)), 1, 99, int(m_dSpecularLevel * 100));
  return TRUE;
}

// Starts from the unscaled colours each time, so moving a slider down and up again returns to the
// same colour and does not darken it step by step.
void C3DLightProperty::Update() {
  if (m_pTools)
    m_pTools->SetSelectedLightColors(ScaleColor(m_crPicked, m_dBrightness), ScaleColor(m_crSpecularBase, m_dSpecularLevel),
                                     m_dBrightness, m_dSpecularLevel);
}

void C3DLightProperty::OnHScroll(UINT, UINT, CScrollBar* bar) {
  if (!bar) return;
  // MFC passes the trackbar as a CScrollBar pointer, though the control is a slider. The cast goes
  // through CWnd so that GetPos asks the trackbar for its position.
  auto* slider = static_cast<CSliderCtrl*>(static_cast<CWnd*>(bar));
  if (bar->GetDlgCtrlID() == IDC_LIGHTPROP_BRIGHTNESS) m_dBrightness = slider->GetPos() / 100.0;
  else if (bar->GetDlgCtrlID() == IDC_LIGHTPROP_SPECULAR) m_dSpecularLevel = slider->GetPos() / 100.0;
  Update();
}

// The colour is taken as the one at full brightness; the brightness slider keeps its value and is
// applied in Update.
void C3DLightProperty::ChooseColor(COLORREF colour) {
  m_crPicked = colour;
  Update();
}

LRESULT C3DLightProperty::OnColorPicked(WPARAM colour, LPARAM id) {
  // The control id keeps out messages from other pickers, and a value of -1 is not a colour, so
  // the present one stays.
  if (id == IDC_LIGHTPROP_COLOR && (COLORREF)colour != (COLORREF)-1) ChooseColor((COLORREF)colour);
  return 0;
}

// The members already hold the final values, since each slider or picker message updates them;
// EditLightProperties reads them once DoModal returns.
void C3DLightProperty::OnOK() { EndDialog(IDOK); }

void C3DLightProperty::OnCancel() {
  // The list entry already shows the changes made while the dialog was open, so the values from
  // the constructor are written back before closing. The engine was not told of them and needs no
  // undo.
  if (m_pTools) m_pTools->SetSelectedLightColors(m_crDiffuse0, m_crSpecular0, m_dBrightness0, m_dSpecularLevel0);
  EndDialog(IDCANCEL);
}
