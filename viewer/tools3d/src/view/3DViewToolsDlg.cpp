// The transformation tool: the rotation and translation pads, the form of
// exact values in relative or absolute mode, the readouts of the one
// selected node's placement, and the step-size dialog.
#include "Tool3DDialogs.h"

#include <afxctlmsg.h>
#include <afxrescode.h>
#include <profileutils.h>
#include <uilang.h>
#include <unitutils.h>
#include <win32/winrgn.h>

#include <DOLVControl.h>
#include <DOLVEntityQueries.h>
#include <ModelTools3D.h>
#include <ctlbase/panmodel.h>
#include <UniButton.h>
#include <UserCoordSys.h>
#include <viewcore/pangeom.h>

#include "BoxRange3D.h"
#include "Manipulator3D.h"
#include "MeasureFormat3D.h"

#include <cmath>
#include <cstdio>
#include <mutex>

namespace {

constexpr double kPi = 3.14159265358979323846;

// The product as the transform algebra writes it: a then b reads "b first".
CPanTransform Mul(const CPanTransform& a, const CPanTransform& b) { return b.Then(a); }
CPanTransform Inverse(const CPanTransform& t) {
  CPanTransform out;
  t.Inverse(out);
  return out;
}
CPanTransform Move(const CPanPoint& v) { return CPanTransform::Translation(v.x, v.y, v.z); }
// With sign -1 this is the move back. Move(q) * g * Move(q, -1) therefore carries out g about the
// point q instead of the origin.
CPanTransform Move(const CPanPoint& v, double sign) { return CPanTransform::Translation(sign * v.x, sign * v.y, sign * v.z); }
// Ids 0 and 1 both count as the root. Such a node has no parent frame, so the changes of frame are
// skipped for it.
bool IsRoot(const PanNodeRef& node) { return node.id == 0 || node.id == 1; }
PAN_EntityRef Ref(const PanNodeRef& node) { return PAN_EntityRef(uint32_t(node.id), nullptr); }
// Only values near zero are touched, so that rounding noise shows as 0; larger ones pass
// unrounded.
double Rounded(double v, double tolerance) { return std::fabs(v) < tolerance ? 0.0 : v; }

// Angles x, y, z (radians) of the turn first about z, then y, then x, read
// from a transform whose axes may carry a scale.
void ToEulerAnglesXYZ(const CPanTransform& t, double angles[3]) {
  double r[3][3];
  for (int i = 0; i < 3; ++i) {
    // Dividing each row by its length takes the scale out, so that only the turn is left. A row of
    // length 0 stays all zero instead of dividing by 0.
    const double n = std::sqrt(t.m[i][0] * t.m[i][0] + t.m[i][1] * t.m[i][1] + t.m[i][2] * t.m[i][2]);
    for (int j = 0; j < 3; ++j) r[i][j] = n > 0 ? t.m[i][j] / n : 0.0;
  }
  // r holds the images of the axes as rows: r[i][j] is cell (j, i) of the
  // column form Rx * Ry * Rz.
  const double sy = std::fmax(-1.0, std::fmin(1.0, r[2][0]));
  // The clamp above matters here: rounding can push the cell just past 1, and asin would then give
  // NaN.
  angles[1] = std::asin(sy);
  if (std::fabs(sy) < 1 - 1e-12) {
    angles[0] = std::atan2(-r[2][1], r[2][2]);
    angles[2] = std::atan2(-r[1][0], r[0][0]);
  } else {
    // With y at plus or minus 90 degrees the turns about x and z share one axis and cannot be told
    // apart. The whole turn is given to x: at y = 90, x = 30 with z = 20 reads back as x = 50, z =
    // 0, which is the same placement.
    angles[0] = std::atan2(r[1][2], r[1][1]);
    angles[2] = 0;
  }
}

// The pads' pictures (110 by 110): a rotation pad of rings and a centre
// disc, a translation pad of a diamond, a square and a centre disc, each
// normal, lit for the hover and darkened while pressed.
HBITMAP PadPicture(bool rotation, int look) {
  HDC screen = ::GetDC(nullptr);
  // Made to match the screen and not the memory DC, because a fresh memory DC holds a monochrome
  // bitmap and the picture would lose its colours.
  HBITMAP picture = ::CreateCompatibleBitmap(screen, 110, 110);
  ::ReleaseDC(nullptr, screen);
  HDC dc = ::CreateCompatibleDC(nullptr);
  // The former bitmap is kept so that the picture can be taken out of the DC before the DC is
  // deleted; the picture itself lives on.
  HGDIOBJ old = ::SelectObject(dc, picture);
  RECT all{0, 0, 110, 110};
  ::FillSolidRect(dc, &all, RGB(240, 240, 240));
  // Look 0 is normal, 1 is lighter and 2 is darker. The outer ring (90, 130, 190) becomes (50, 90,
  // 150) while pressed.
  const int shift = look == 1 ? 30 : look == 2 ? -40 : 0;
  auto tone = [&](int r, int g, int b) {
    auto c = [&](int v) { return std::max(0, std::min(255, v + shift)); };
    return RGB(c(r), c(g), c(b));
  };
  // Takes over the region and deletes it after painting. The shapes are painted from the largest
  // to the smallest, each covering the middle of the one before, which is how full discs come out
  // as rings.
  auto fill = [&](HRGN region, COLORREF colour) {
    HBRUSH brush = ::CreateSolidBrush(colour);
    ::FillRgn(dc, region, brush);
    ::DeleteObject(brush);
    ::DeleteObject(region);
  };
  // These shapes have the same coordinates as the button regions in BuildPads; a change in one
  // place must be made in the other, or clicks will miss the drawn parts.
  if (rotation) {
    fill(::CreateEllipticRgn(0, 0, 101, 101), tone(90, 130, 190));
    fill(::CreateEllipticRgn(23, 23, 78, 78), tone(120, 170, 220));
    fill(::CreateEllipticRgn(39, 39, 61, 61), tone(200, 200, 120));
  } else {
    const POINT diamond[] = {{55, 0}, {110, 55}, {55, 110}, {0, 55}};
    fill(::CreatePolygonRgn(diamond, 4, WINDING), tone(90, 160, 110));
    fill(::CreateRectRgn(32, 32, 78, 78), tone(130, 200, 150));
    fill(::CreateEllipticRgn(43, 43, 67, 67), tone(200, 200, 120));
  }
  ::SelectObject(dc, old);
  ::DeleteDC(dc);
  // The caller owns the bitmap. The dialog keeps the six of them in m_bitmaps and deletes them in
  // its destructor.
  return picture;
}

HRGN Triangle(POINT a, POINT b, POINT c) {
  const POINT p[] = {a, b, c};
  return ::CreatePolygonRgn(p, 3, WINDING);
}
// shape AND triangle, as a new region.
HRGN Cut(HRGN shape, HRGN triangle) {
  // CombineRgn needs a region that already exists to write into, hence the empty one. The triangle
  // is used up here, but shape stays with the caller, who cuts several pieces from it.
  HRGN out = ::CreateRectRgn(0, 0, 0, 0);
  ::CombineRgn(out, shape, triangle, RGN_AND);
  ::DeleteObject(triangle);
  return out;
}
// Works in place: the result is the handle a itself, and b is deleted. The caller must not use b
// again and frees only the result.
HRGN Minus(HRGN a, HRGN b) {
  ::CombineRgn(a, a, b, RGN_DIFF);
  ::DeleteObject(b);
  return a;
}

// Registers both dialogs of this tool at once. Either constructor may come first, since each calls
// this before handing its template id to the base.
void RegisterTemplates() {
  static std::once_flag once;
  std::call_once(once, [] {
    CTranslationUtils::AddTexts("en", {{"TRANSFORMATION", "Transformation"},
                                       {"IDS_TRANSLATION", "Translation"},
                                       {"D_3DTOOLDLG3_STATIC02", "Scale"},
                                       {"D_3DTOOLDLG3_STATIC03", "Rotation (degrees)"},
                                       {"D_3DTOOLDLG3_CHECK_XMIRROR", "Mirror X"},
                                       {"D_3DTOOLDLG3_CHECK_YMIRROR", "Mirror Y"},
                                       {"D_3DTOOLDLG3_CHECK_ZMIRROR", "Mirror Z"},
                                       {"D_3DTOOLDLG3_TRANSF_ABSOLUTECHECK", "Absolute"},
                                       {"APPLY", "Apply"},
                                       {"IDS_RESET", "Reset"},
                                       {"D_CLOSE", "Close"},
                                       {"D_HELP0", "Help"},
                                       {"READY", "Ready"},
                                       {"IDS_MSG_INVALID_SCALE", "Enter a scale factor above 0 and at most 1e10."},
                                       {"D_3DTRANSFORM_STEPSIZE_CAPTION", "Step Size"},
                                       {"D_3DSTEPSIZE_ROTATION", "Rotation (degrees)"},
                                       {"D_3DSTEPSIZE_TRANSLATION", "Translation"},
                                       {"D_3DSTEPSIZE_SCALE", "Scale"}});
    const DWORD edit = WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL;
    const DWORD check = WS_TABSTOP | BS_AUTOCHECKBOX;
    CDialogTemplateDesc d;
    d.caption = "TRANSFORMATION";
    d.cx = 540;
    d.cy = 200;
    // The pads are empty statics that only mark a place; BuildPads lays the real buttons over
    // them. The translation box has an id of its own because its caption is rewritten with the
    // unit, while the other two group boxes share 0xFFFF.
    d.items = {
        {"Static", "", IDC_3DTOOL_ROTATEPAD, 0, 10, 10, 110, 110},
        {"Static", "", IDC_3DTOOL_MOVEPAD, 0, 130, 10, 110, 110},
        {"Static", "READY", IDC_3DTOOL_STATUS, SS_CENTER, 10, 128, 230, 16},
        {"Button", "IDS_TRANSLATION", IDC_3DTOOL_TRANSLATION_GROUP, BS_GROUPBOX, 250, 8, 284, 50},
        {"Edit", "", IDC_3DTOOL_TRANSLATE_X, edit, 258, 28, 84, 20},
        {"Edit", "", IDC_3DTOOL_TRANSLATE_Y, edit, 350, 28, 84, 20},
        {"Edit", "", IDC_3DTOOL_TRANSLATE_Z, edit, 442, 28, 84, 20},
        {"Button", "D_3DTOOLDLG3_STATIC02", 0xFFFF, BS_GROUPBOX, 250, 62, 92, 50},
        {"Edit", "", IDC_3DTOOL_SCALE, edit, 258, 82, 76, 20},
        {"Button", "D_3DTOOLDLG3_STATIC03", 0xFFFF, BS_GROUPBOX, 350, 62, 184, 74},
        {"Edit", "", IDC_3DTOOL_ROTATE_X, edit, 358, 82, 54, 20},
        {"Edit", "", IDC_3DTOOL_ROTATE_Y, edit, 416, 82, 54, 20},
        {"Edit", "", IDC_3DTOOL_ROTATE_Z, edit, 474, 82, 54, 20},
        {"Button", "D_3DTOOLDLG3_CHECK_XMIRROR", IDC_3DTOOL_MIRROR_X, check, 358, 110, 56, 18},
        {"Button", "D_3DTOOLDLG3_CHECK_YMIRROR", IDC_3DTOOL_MIRROR_Y, check, 416, 110, 56, 18},
        {"Button", "D_3DTOOLDLG3_CHECK_ZMIRROR", IDC_3DTOOL_MIRROR_Z, check, 474, 110, 56, 18},
        {"Button", "D_3DTOOLDLG3_TRANSF_ABSOLUTECHECK", IDC_3DTOOL_ABSOLUTE, check, 250, 118, 96, 18},
        {"Button", "APPLY", IDC_3DTOOL_APPLY, WS_TABSTOP | BS_DEFPUSHBUTTON, 250, 166, 66, 24},
        {"Button", "IDS_RESET", IDC_3DTOOL_RESET, WS_TABSTOP, 322, 166, 66, 24},
        {"Button", "D_CLOSE", IDC_3DTOOL_CLOSE, WS_TABSTOP, 394, 166, 66, 24},
        {"Button", "D_HELP0", 57670, WS_TABSTOP, 466, 166, 66, 24}};
    AfxRegisterDialogTemplate(IDD_3DVIEWTOOLS, d);

    CDialogTemplateDesc s;
    s.caption = "D_3DTRANSFORM_STEPSIZE_CAPTION";
    s.cx = 260;
    s.cy = 140;
    // The unit label between the translation text and its field is empty here and is filled in
    // when the dialog opens.
    s.items = {{"Static", "D_3DSTEPSIZE_ROTATION", IDC_STATIC, 0, 10, 12, 120, 16},
               {"Edit", "", IDC_STEPSIZE_ROTATION, edit, 134, 10, 116, 20},
               {"Static", "D_3DSTEPSIZE_TRANSLATION", IDC_STATIC, 0, 10, 40, 70, 16},
               {"Static", "", IDC_STEPSIZE_UNIT, 0, 80, 40, 50, 16},
               {"Edit", "", IDC_STEPSIZE_TRANSLATION, edit, 134, 38, 116, 20},
               {"Static", "D_3DSTEPSIZE_SCALE", IDC_STATIC, 0, 10, 68, 120, 16},
               {"Edit", "", IDC_STEPSIZE_SCALE, edit, 134, 66, 116, 20},
               {"Button", "D_OK", IDOK, WS_TABSTOP | BS_DEFPUSHBUTTON, 60, 104, 90, 26},
               {"Button", "D_CANCEL", IDCANCEL, WS_TABSTOP, 160, 104, 90, 26}};
    AfxRegisterDialogTemplate(IDD_3DSTEPSIZE, s);
  });
}

CString UnitName(IPanConvertView* view) {
  int unit = view ? view->GetDocumentUnits() : 0;
  // A document unit above 15 is replaced by the default unit from the profile. ViewUnit follows
  // the same rule, so the group caption and the step dialog name the same unit.
  if (unit > 15) unit = CProfileUtils::GetProfileInt("Options", "DEFAULTFILEUNITS", 0);
  return CUnitUtils::GetMeasureUnitString(short(unit));
}

int ViewUnit(IPanConvertView* view) {
  int unit = view ? view->GetDocumentUnits() : 0;
  return unit > 15 ? CProfileUtils::GetProfileInt("Options", "DEFAULTFILEUNITS", 0) : unit;
}

}  // namespace

// ---- The dialog ---------------------------------------------------------------------------------

BEGIN_MESSAGE_MAP(C3DViewToolsDlg2, CDialog)
  ON_CONTROL_RANGE(BN_CLICKED, IDC_3DTOOL_PAD_FIRST, IDC_3DTOOL_PAD_LAST, &C3DViewToolsDlg2::OnPad)
  ON_BN_CLICKED(IDC_3DTOOL_APPLY, &C3DViewToolsDlg2::OnApply)
  ON_BN_CLICKED(IDC_3DTOOL_RESET, &C3DViewToolsDlg2::OnReset)
  ON_BN_CLICKED(IDC_3DTOOL_ABSOLUTE, &C3DViewToolsDlg2::OnAbsolute)
  ON_BN_CLICKED(IDC_3DTOOL_CLOSE, &C3DViewToolsDlg2::OnClose)
END_MESSAGE_MAP()

C3DViewToolsDlg2::C3DViewToolsDlg2(IPanConvertView* view)
    : CPanToolDialog(view, (RegisterTemplates(), IDD_3DVIEWTOOLS), WM_NYX_3DVIEWTOOLS_CLOSED, 5072) {}

C3DViewToolsDlg2::~C3DViewToolsDlg2() {
  // The buttons were given these bitmap handles, so they go first, before the bitmaps are deleted.
  m_pad.clear();
  for (HBITMAP& b : m_bitmaps)
    if (b) ::DeleteObject(b);
}

// Fields are read in the order listed, and a field that does not parse ends the exchange there.
// The members after it keep their former values.
void C3DViewToolsDlg2::DoDataExchange(CDataExchange* dx) {
  CDialog::DoDataExchange(dx);
  DDX_Text(dx, IDC_3DTOOL_TRANSLATE_X, m_dTranslate[0]);
  DDX_Text(dx, IDC_3DTOOL_TRANSLATE_Y, m_dTranslate[1]);
  DDX_Text(dx, IDC_3DTOOL_TRANSLATE_Z, m_dTranslate[2]);
  DDX_Text(dx, IDC_3DTOOL_SCALE, m_dScale);
  DDX_Text(dx, IDC_3DTOOL_ROTATE_X, m_dRotate[0]);
  DDX_Text(dx, IDC_3DTOOL_ROTATE_Y, m_dRotate[1]);
  DDX_Text(dx, IDC_3DTOOL_ROTATE_Z, m_dRotate[2]);
  DDX_Check(dx, IDC_3DTOOL_MIRROR_X, m_nMirror[0]);
  DDX_Check(dx, IDC_3DTOOL_MIRROR_Y, m_nMirror[1]);
  DDX_Check(dx, IDC_3DTOOL_MIRROR_Z, m_nMirror[2]);
}

BOOL C3DViewToolsDlg2::OnInitDialog() {
  CDialog::OnInitDialog();
  CDialogTranslate::TranslateDlg(this, IDD_3DVIEWTOOLS);
  OnSelectionChanged();
  // Pictures 0 to 2 are the looks of the rotation pad and 3 to 5 those of the translation pad.
  // They have to exist before BuildPads, which hands them to the buttons.
  for (int i = 0; i < 6; ++i) m_bitmaps[i] = PadPicture(i < 3, i % 3);
  BuildPads();
  SetDlgItemText(IDC_3DTOOL_STATUS, CTranslationUtils::sTranslate("READY", "Ready"));
  ResetTranslationGroup();
  ResetRotationGroup();
  ShowForm();
  return TRUE;
}

// Cuts each pad into odd-shaped buttons. The regions are laid out from (0, 0) in the pictures'
// coordinates and then shifted onto the dialog; the id given to each piece decides its action in
// OnPad.
void C3DViewToolsDlg2::BuildPads() {
  auto centreOf = [&](UINT id) {
    CRect r;
    if (CWnd* w = GetDlgItem(id)) {
      w->GetWindowRect(&r);
      ScreenToClient(&r);
    }
    return CPoint(r.CenterPoint());
  };
  struct Shape {
    UINT id;
    HRGN region;
  };
  std::vector<Shape> rotation, translation;
  {
    HRGN outer = Minus(::CreateEllipticRgn(0, 0, 101, 101), ::CreateEllipticRgn(23, 23, 78, 78));
    const POINT c{50, 50};
    // Triangles from the centre to the corners split the outer ring into four quarters: top and
    // bottom (10000, 10002) turn about x, left and right (10001, 10003) about y.
    rotation.push_back({10000, Cut(outer, Triangle({0, 0}, {101, 0}, c))});
    rotation.push_back({10001, Cut(outer, Triangle({0, 0}, {0, 101}, c))});
    rotation.push_back({10002, Cut(outer, Triangle({0, 101}, {101, 101}, c))});
    rotation.push_back({10003, Cut(outer, Triangle({101, 101}, {101, 0}, c))});
    ::DeleteObject(outer);
    HRGN inner = Minus(::CreateEllipticRgn(23, 23, 78, 78), ::CreateEllipticRgn(39, 39, 61, 61));
    // The slanted sides of these triangles pass about 35 pixels from the centre and the inner ring
    // reaches only about 27, so each triangle takes a whole half of the ring: left is 10004, right
    // is 10005, both turning about z.
    rotation.push_back({10004, Cut(inner, Triangle({50, 0}, {50, 101}, {0, 50}))});
    rotation.push_back({10005, Cut(inner, Triangle({50, 0}, {50, 101}, {101, 50}))});
    ::DeleteObject(inner);
    rotation.push_back({10006, ::CreateEllipticRgn(39, 39, 61, 61)});
  }
  {
    const POINT diamond[] = {{55, 0}, {110, 55}, {55, 110}, {0, 55}};
    HRGN outer = Minus(::CreatePolygonRgn(diamond, 4, WINDING), ::CreateRectRgn(32, 32, 78, 78));
    const POINT c{55, 55};
    // The outer frame of the diamond moves in the plane: top 10009 is +y, left 10008 is -x, bottom
    // 10010 is -y and right 10007 is +x.
    translation.push_back({10009, Cut(outer, Triangle({0, 0}, {110, 0}, c))});
    translation.push_back({10008, Cut(outer, Triangle({0, 0}, {0, 110}, c))});
    translation.push_back({10010, Cut(outer, Triangle({0, 110}, {110, 110}, c))});
    translation.push_back({10007, Cut(outer, Triangle({110, 0}, {110, 110}, c))});
    ::DeleteObject(outer);
    HRGN inner = Minus(::CreateRectRgn(32, 32, 78, 78), ::CreateEllipticRgn(43, 43, 67, 67));
    // The square is quartered upright through its centre: upper right 10011 moves along +z and
    // lower left 10012 along -z, while upper left 10013 enlarges and lower right 10014 shrinks.
    translation.push_back({10011, Cut(inner, Triangle(c, {55, 0}, {110, 55}))});
    translation.push_back({10012, Cut(inner, Triangle(c, {0, 55}, {55, 110}))});
    translation.push_back({10013, Cut(inner, Triangle(c, {0, 55}, {55, 0}))});
    translation.push_back({10014, Cut(inner, Triangle(c, {55, 110}, {110, 55}))});
    ::DeleteObject(inner);
    translation.push_back({10015, ::CreateEllipticRgn(43, 43, 67, 67)});
  }
  // The offsets bring the middle of each shape, at 50 or 55 in its own coordinates, onto the
  // middle of its static, to within a pixel.
  const CPoint r = centreOf(IDC_3DTOOL_ROTATEPAD) - CSize(49, 49);
  const CPoint t = centreOf(IDC_3DTOOL_MOVEPAD) - CSize(55, 55);
  // The last argument is where the pad's run of three looks starts in m_bitmaps. Each button is a
  // child of this dialog, so its click arrives in OnPad through the id range, and m_pad owns the
  // button object.
  auto make = [&](std::vector<Shape>& shapes, CPoint at, int firstPicture) {
    for (Shape& s : shapes) {
      ::OffsetRgn(s.region, at.x, at.y);
      auto button = std::make_unique<CUniButton>();
      button->SetStateBitmaps(m_bitmaps[firstPicture], m_bitmaps[firstPicture + 1], m_bitmaps[firstPicture + 2]);
      button->Create("", WS_CHILD | WS_VISIBLE, at.x, at.y, s.region, this, s.id);
      ::DeleteObject(s.region);
      m_pad.push_back(std::move(button));
    }
  };
  make(rotation, r, 0);
  make(translation, t, 3);
}

// The control counts only while it has a window. The moves and readouts go through this check and
// do nothing when it gives null.
CDOLVControl* C3DViewToolsDlg2::Control() const {
  CDOLVControl* control = m_pPanView ? m_pPanView->GetViewControl() : nullptr;
  return control && control->GetSafeHwnd() ? control : nullptr;
}

bool C3DViewToolsDlg2::IsAbsolute() const {
  return GetSafeHwnd() && IsDlgButtonChecked(IDC_3DTOOL_ABSOLUTE) == BST_CHECKED;
}

int C3DViewToolsDlg2::OnSelectionChanged() {
  if (!m_pPanView) return 0;
  m_nodes.clear();
  m_pPanView->GetSelectedNodes(m_nodes, FALSE);
  // An empty selection stands for the whole model: the root is put in, so the moves below have a
  // node to work on.
  if (m_nodes.empty()) m_nodes.push_back(PanNodeRef{0, 0});
  if (!GetSafeHwnd()) return 1;
  const bool one = m_nodes.size() == 1;
  if (CWnd* absolute = GetDlgItem(IDC_3DTOOL_ABSOLUTE)) {
    // Absolute values describe the placement of a single node. With several selected the box is
    // cleared and disabled, and the form returns to neutral values.
    absolute->EnableWindow(one);
    if (!one) CheckDlgButton(IDC_3DTOOL_ABSOLUTE, 0);
  }
  if (one) {
    // Does nothing in relative mode, so values typed there survive a change from one single node
    // to another.
    RefreshValues();
  } else {
    ResetTranslationGroup();
    ResetRotationGroup();
    ShowForm();
  }
  return 1;
}

// ---- Frames -------------------------------------------------------------------------------------

CPanTransform C3DViewToolsDlg2::UcsOrientation() const {
  CUserCoordSysMngr* systems = m_pPanView ? m_pPanView->GetUserCoordSysMngr() : nullptr;
  const int id = systems ? systems->GetCurrentID() : 0;
  const CUserCoordSystem* system = id ? systems->Find(id) : nullptr;
  // Without a current user coordinate system (id 0) the frame is the identity, and moves follow
  // the world axes.
  if (!system) return CPanTransform();
  CPanTransform u = system->GetTransform();
  // Only the directions are wanted. With the origin left in, wrapping a turn in this frame would
  // shift it to another centre.
  u.m[3][0] = u.m[3][1] = u.m[3][2] = 0;
  return u;
}

CPanTransform C3DViewToolsDlg2::ParentTransform(const PanNodeRef& node) const {
  CDOLVControl* control = Control();
  if (!control || IsRoot(node)) return CPanTransform();
  DOLV_ParentNodeRequest parent{};
  parent.nId = uint32_t(node.id);
  control->GetParentNode(parent);
  hmatrix h{};
  // The complete transform takes the parent's coordinates to the world; LocalTransform reads the
  // user transform instead, which is the part this dialog changes.
  control->GetTransform(PAN_TRANSFORM_COMPLETE, &h, PAN_EntityRef(parent.nParentId, nullptr));
  return CPanTransform(h);
}

CPanTransform C3DViewToolsDlg2::LocalTransform(const PanNodeRef& node) const {
  hmatrix h{};
  if (CDOLVControl* control = Control()) control->GetTransform(PAN_TRANSFORM_USER, &h, Ref(node));
  else CPanTransform().ToHMatrix(h);
  return CPanTransform(h);
}

void C3DViewToolsDlg2::SetLocalTransform(const PanNodeRef& node, const CPanTransform& transform) {
  CDOLVControl* control = Control();
  if (!control) return;
  hmatrix h{};
  transform.ToHMatrix(h);
  control->SetTransform(PAN_TRANSFORM_USER, &h, Ref(node));
}

// Restates a change given in world coordinates in the frame of the node's parent, where the user
// transform applies. Read from the right: out to the world, the change, and back. Under a parent
// that scales by 2, a world move of 10 becomes a move of 5.
void C3DViewToolsDlg2::WorldToParent(const PanNodeRef& node, CPanTransform& transform) {
  if (IsRoot(node)) return;
  const CPanTransform p = ParentTransform(node);
  transform = Mul(Mul(Inverse(p), transform), p);
}

int C3DViewToolsDlg2::GetSelectionCenter(CPanPoint& centre) {
  tagPAN_Rect box{};
  GetNodesBoxRange(Control(), m_nodes, false, box);
  // A box turned inside out means that there was nothing to measure. The centre is then left
  // alone, so callers preset it to the origin and work about that point.
  if (box.min.x > box.max.x) return 0;
  centre = {(box.min.x + box.max.x) / 2, (box.min.y + box.max.y) / 2, (box.min.z + box.max.z) / 2};
  return 1;
}

// Gives the size of a pixel in model units at the present zoom: 200 units across a window 800
// pixels wide make 0.25. Without a control it is 1. The result is the mean of both directions,
// used for depth and for the step dialog.
double C3DViewToolsDlg2::WorldPerPixel(double* perX, double* perY) const {
  double x = 1, y = 1;
  if (CDOLVControl* control = Control()) {
    CRect client;
    control->GetClientRect(&client);
    tagPAN_Rect extents{};
    control->GetViewExtents(extents);
    // At least 1, so that a window shrunk to nothing does not divide by 0.
    x = (extents.max.x - extents.min.x) / std::max(1, client.Width());
    y = (extents.max.y - extents.min.y) / std::max(1, client.Height());
  }
  if (perX) *perX = x;
  if (perY) *perY = y;
  return (x + y) / 2;
}

// ---- Moves --------------------------------------------------------------------------------------

void C3DViewToolsDlg2::ApplyToSelection(const CPanTransform& transform) {
  if (!Control()) return;
  CPanPoint q{0, 0, 0};
  // Taken once, before the loop: moving the first node shifts the box, and the others would turn
  // about another point and lose their arrangement.
  GetSelectionCenter(q);
  for (const PanNodeRef& node : m_nodes) {
    CPanTransform m = Mul(Move(q), Mul(transform, Move(q, -1)));
    WorldToParent(node, m);
    // The change goes on the left, so it acts after the placement the node already has; steps add
    // up instead of replacing each other.
    SetLocalTransform(node, Mul(m, LocalTransform(node)));
  }
}

// Runs after each change to the placements: the tree is told about the nodes first, then the view
// refreshes its transform tools.
void C3DViewToolsDlg2::AfterChange() {
  if (!m_pPanView) return;
  if (C3DModelTree* tree = m_pPanView->GetModelTree()) tree->SyncNodeStates(&m_nodes, 2, 1);
  m_pPanView->RefreshTransformTools(TRUE, FALSE);
}

void C3DViewToolsDlg2::Translate(double dx, double dy, double dz, int pixels) {
  if (dx == 0 && dy == 0 && dz == 0) return;
  if (!Control()) return;
  // The pads pass steps in pixels, so a click moves the part by the same distance on screen at any
  // zoom: 10 pixels at 0.25 units each are 2.5 units. OnApply passes 0, because its values are
  // already in model units.
  if (pixels) {
    double perX = 1, perY = 1;
    const double mean = WorldPerPixel(&perX, &perY);
    dx *= perX;
    dy *= perY;
    dz *= mean;
  }
  const CPanTransform u = UcsOrientation();
  // Into the user frame, the move, and out again: with a user x axis along world y, (5, 0, 0)
  // moves the part by 5 along world y.
  ApplyToSelection(Mul(Mul(u, CPanTransform::Translation(dx, dy, dz)), Inverse(u)));
  AfterChange();
  RefreshValues();
}

// The axis runs through the origin here; ApplyToSelection moves the turn to the centre of the
// selection. Unlike Translate and Scale, this does not refresh the readouts, so the caller does
// that after its last turn.
void C3DViewToolsDlg2::Rotate(double degrees, const CPanPoint& axis) {
  if (!Control()) return;
  const CPanTransform r = RotationAbout(tagPAN_Point{0, 0, 0}, tagPAN_Point{axis.x, axis.y, axis.z}, degrees * kPi / 180);
  const CPanTransform u = UcsOrientation();
  ApplyToSelection(Mul(Mul(u, r), Inverse(u)));
  AfterChange();
}

void C3DViewToolsDlg2::Scale(double factor) {
  if (factor == 1 || !Control()) return;
  // An equal factor on all axes is the same in any orientation, so the user frame is not needed.
  // The factor must not be 0: OnApply refuses it, and the pads pass values above 0.
  ApplyToSelection(CPanTransform::Scaling(factor, factor, factor));
  AfterChange();
  RefreshValues();
}

// Follows the steps of ApplyToSelection, with an extra touch on the local transform. FALSE means
// only that no axis was asked for.
BOOL C3DViewToolsDlg2::Mirror(int x, int y, int z) {
  if (!x && !y && !z) return FALSE;
  if (!Control()) return TRUE;
  const CPanTransform u = UcsOrientation();
  const CPanTransform g = Mul(Mul(u, CPanTransform::Scaling(x ? -1 : 1, y ? -1 : 1, z ? -1 : 1)), Inverse(u));
  CPanPoint q{0, 0, 0};
  GetSelectionCenter(q);
  for (const PanNodeRef& node : m_nodes) {
    CPanTransform m = Mul(Move(q), Mul(g, Move(q, -1)));
    WorldToParent(node, m);
    CPanTransform l = LocalTransform(node);
    // Zero has no sign to turn over, and after a quarter turn about z two diagonal cells can be 0.
    // The tiny value becomes -1e-12 when mirrored, which gives RefreshValues a sign to read its
    // mirror flag from.
    for (int i = 0; i < 3; ++i)
      if (l.m[i][i] == 0) l.m[i][i] = 1e-12;
    SetLocalTransform(node, Mul(m, l));
  }
  AfterChange();
  return TRUE;
}

// ---- Commands -----------------------------------------------------------------------------------

void C3DViewToolsDlg2::OnPad(UINT id) {
  // The rotation step is in degrees and the translation step in pixels. The turns break out to the
  // shared RefreshValues at the end; the other commands return, since they have refreshed the form
  // themselves.
  const double r = m_dRotationStep, t = m_dTranslationStep;
  switch (id) {
    case 10000: Rotate(-r, {1, 0, 0}); break;
    case 10002: Rotate(r, {1, 0, 0}); break;
    case 10001: Rotate(-r, {0, 1, 0}); break;
    case 10003: Rotate(r, {0, 1, 0}); break;
    case 10004: Rotate(-r, {0, 0, 1}); break;
    case 10005: Rotate(r, {0, 0, 1}); break;
    case 10006:
    case 10015: OnStepSize(); return;
    case 10007: Translate(t, 0, 0, 1); return;
    case 10008: Translate(-t, 0, 0, 1); return;
    case 10009: Translate(0, t, 0, 1); return;
    case 10010: Translate(0, -t, 0, 1); return;
    case 10011: Translate(0, 0, t, 1); return;
    case 10012: Translate(0, 0, -t, 1); return;
    case 10013: Scale(1 + m_dScaleStep); return;
    case 10014:
      // Divides by the factor of the enlarging button, so one click undoes the other: with a step
      // of 0.25, 1.25 and then 0.8 give 1. Using 1 - 0.25 would end at 0.9375.
      if (m_dScaleStep > 0) Scale(1 / (1 + m_dScaleStep));
      return;
    default: return;
  }
  RefreshValues();
}

void C3DViewToolsDlg2::OnApply() {
  // A field that does not read stops the exchange; what was read stays.
  UpdateData(TRUE);
  // A factor of 0 would fold the parts into a point that no later step can
  // turn back: it is refused with the factors out of range.
  if (!(m_dScale > 0) || m_dScale > 1e10) {
    AfxMessageBox(CTranslationUtils::sTranslate("IDS_MSG_INVALID_SCALE", "Enter a scale factor above 0 and at most 1e10."),
                  MB_ICONWARNING);
    return;
  }
  if (IsAbsolute()) {
    const bool neutral = m_dScale == 1 && m_dTranslate[0] == 0 && m_dTranslate[1] == 0 && m_dTranslate[2] == 0 &&
                         m_dRotate[0] == 0 && m_dRotate[1] == 0 && m_dRotate[2] == 0 && !m_nMirror[0] &&
                         !m_nMirror[1] && !m_nMirror[2];
    // Neutral values in absolute mode mean no placement at all, so this is handed to the view's
    // reset.
    if (neutral) {
      if (m_pPanView) m_pPanView->ResetTransforms(FALSE);
      return;
    }
    // Clearing the placement first makes the relative steps below build from nothing, so that the
    // typed values become the whole placement.
    if (Control())
      for (const PanNodeRef& node : m_nodes) SetLocalTransform(node, CPanTransform());
  }
  // The values are copied because in absolute mode Scale and Translate call RefreshValues, which
  // overwrites the members. Scale(2) alone would put the angles back to 0 before Rotate could use
  // them.
  const double scale = m_dScale, rotate[3] = {m_dRotate[0], m_dRotate[1], m_dRotate[2]};
  const double move[3] = {m_dTranslate[0], m_dTranslate[1], m_dTranslate[2]};
  const int mirror[3] = {m_nMirror[0], m_nMirror[1], m_nMirror[2]};
  // The order is part of what the numbers mean: scale, the turns about z, y and x, the mirrors,
  // and the move last. RefreshValues takes a placement apart on the same assumption, so another
  // order would make the form read back other values than those typed.
  Scale(scale);
  Rotate(rotate[2], {0, 0, 1});
  Rotate(rotate[1], {0, 1, 0});
  Rotate(rotate[0], {1, 0, 0});
  Mirror(mirror[0], mirror[1], mirror[2]);
  Translate(move[0], move[1], move[2], 0);
  RefreshValues();
}

void C3DViewToolsDlg2::OnReset() {
  if (m_pPanView) m_pPanView->ResetTransforms(FALSE);
  // In relative mode the form holds the next step, not the placement, so a reset leaves the typed
  // values in it.
  if (IsAbsolute()) {
    ResetTranslationGroup();
    ResetRotationGroup();
    ShowForm();
  }
}

// Checking the box loads the node's present placement into the form. Clearing it returns to
// neutral values, so that Apply does not add the whole placement a second time.
void C3DViewToolsDlg2::OnAbsolute() {
  if (IsAbsolute()) {
    RefreshValues();
    return;
  }
  ResetTranslationGroup();
  ResetRotationGroup();
  ShowForm();
}

void C3DViewToolsDlg2::OnStepSize() {
  // The translation step is stored in pixels but edited in model units. At 0.25 units a pixel, 10
  // pixels show as 2.5, and 5 typed comes back as 20 pixels. The factor is read once, so both
  // conversions agree.
  const double perPixel = WorldPerPixel();
  C3DStepSize dialog(ViewUnit(m_pPanView), nullptr);
  // Set before DoModal, because the dialog builds its field texts from these members as it opens.
  dialog.m_dRotation = m_dRotationStep;
  dialog.m_dTranslation = m_dTranslationStep * perPixel;
  dialog.m_dScale = m_dScaleStep;
  if (dialog.DoModal() != IDOK) return;
  m_dRotationStep = dialog.m_dRotation;
  m_dTranslationStep = perPixel > 0 ? dialog.m_dTranslation / perPixel : dialog.m_dTranslation;
  m_dScaleStep = dialog.m_dScale;
}

// ---- Readouts -----------------------------------------------------------------------------------

void C3DViewToolsDlg2::ResetTranslationGroup() {
  // The values are reset even without a window; only the controls are skipped. Callers follow with
  // ShowForm, as the fields themselves are not written here.
  m_dTranslate[0] = m_dTranslate[1] = m_dTranslate[2] = 0;
  m_dScale = 1.0;
  if (!GetSafeHwnd()) return;
  CString caption = CTranslationUtils::sTranslate("IDS_TRANSLATION", "Translation");
  caption += " (" + UnitName(m_pPanView) + ")";
  SetDlgItemText(IDC_3DTOOL_TRANSLATION_GROUP, caption);
  // Enter in a field then presses Apply.
  SetDefID(IDC_3DTOOL_APPLY);
  for (UINT id : {IDC_3DTOOL_TRANSLATE_X, IDC_3DTOOL_TRANSLATE_Y, IDC_3DTOOL_TRANSLATE_Z})
    SendDlgItemMessage(id, EM_LIMITTEXT, 15, 0);
}

void C3DViewToolsDlg2::ResetRotationGroup() {
  m_dRotate[0] = m_dRotate[1] = m_dRotate[2] = 0;
  m_nMirror[0] = m_nMirror[1] = m_nMirror[2] = 0;
  if (!GetSafeHwnd()) return;
  for (UINT id : {IDC_3DTOOL_ROTATE_X, IDC_3DTOOL_ROTATE_Y, IDC_3DTOOL_ROTATE_Z}) SendDlgItemMessage(id, EM_LIMITTEXT, 15, 0);
}

// Takes the node's placement apart into the numbers that OnApply would need to rebuild it. It
// returns at once in relative mode, so pad clicks do not overwrite a step typed there.
void C3DViewToolsDlg2::RefreshValues() {
  if (!IsAbsolute() || m_nodes.empty() || !Control()) return;
  const PanNodeRef& node = m_nodes[0];
  CPanTransform l = LocalTransform(node);
  if (!IsRoot(node)) {
    const CPanTransform p = ParentTransform(node);
    // The reverse of WorldToParent: the local change is restated in world coordinates, where the
    // centre and the user system are given.
    l = Mul(Mul(p, l), Inverse(p));
  }
  CPanPoint q{0, 0, 0};
  GetSelectionCenter(q);

  // Rotation, with a mirror flag for each axis the placement turns over.
  const CPanTransform u = UcsOrientation();
  // The same placement seen along the axes of the user system, which are the axes that Rotate and
  // Mirror work on.
  const CPanTransform lu = Mul(Mul(Inverse(u), l), u);
  double flip[3] = {1, 1, 1};
  for (int i = 0; i < 3; ++i) {
    // A turn beyond 90 degrees also makes diagonal cells negative. 120 degrees about z gives -0.5,
    // -0.5 and 1, which reads as mirrors in X and Y with an angle of -60: other numbers for the
    // same placement.
    m_nMirror[i] = lu.m[i][i] < 0 ? 1 : 0;
    if (m_nMirror[i]) flip[i] = -1;
  }
  // The mirrors are applied after the turns, so they are taken off first. The moves about q do not
  // affect the angles, since ToEulerAnglesXYZ reads only the axis rows.
  const CPanTransform d = Mul(Move(q), Mul(CPanTransform::Scaling(flip[0], flip[1], flip[2]), Move(q, -1)));
  double angles[3];
  ToEulerAnglesXYZ(Mul(Inverse(d), lu), angles);
  // The tolerance is in radians, applied before the conversion: turns below about 0.006 degrees
  // show as 0.
  for (int i = 0; i < 3; ++i) m_dRotate[i] = Rounded(angles[i], 0.0001) * 180 / kPi;

  // Translation: the move of the centre, not the move a turn about the
  // centre makes of the origin.
  const CPanPoint t{l.m[3][0], l.m[3][1], l.m[3][2]};
  // Where the centre lay before the placement. Take a quarter turn about z around a centre at (10,
  // 0, 0): the matrix carries a move of (10, -10, 0), q0 less its turned image (0, 10, 0) is also
  // (10, -10, 0), and the form shows 0.
  const CPanPoint q0 = Inverse(l).Apply(q);
  CPanTransform turn = l;
  turn.m[3][0] = turn.m[3][1] = turn.m[3][2] = 0;
  const CPanPoint turned = turn.Apply(q0);
  CPanPoint v{Rounded(t.x - (q0.x - turned.x), 0.0001), Rounded(t.y - (q0.y - turned.y), 0.0001),
              Rounded(t.z - (q0.z - turned.z), 0.0001)};
  if (CUserCoordSysMngr* systems = m_pPanView->GetUserCoordSysMngr()) {
    // The converter handles points, so the converted origin is subtracted. What remains is the
    // move along the user axes, without the offset of the user system's origin.
    const CPanPoint a = systems->WorldToCurrent(v), o = systems->WorldToCurrent({0, 0, 0});
    v = {a.x - o.x, a.y - o.y, a.z - o.z};
  }
  m_dTranslate[0] = v.x;
  m_dTranslate[1] = v.y;
  m_dTranslate[2] = v.z;

  // The length of the first axis row stands for the scale, because Scale stretches all axes alike.
  // A length has no sign; mirrors are reported by the flags.
  double s = std::sqrt(l.m[0][0] * l.m[0][0] + l.m[0][1] * l.m[0][1] + l.m[0][2] * l.m[0][2]);
  // Rounding noise near a whole factor is removed: 2.00003 and 1.99995 both show as 2, while 1.5
  // stays as it is.
  const double n = std::floor(s);
  if (std::fabs(s - n) < 0.0001) s = n;
  else if (std::fabs(s - (n + 1)) < 0.0001) s = n + 1;
  m_dScale = s;
  ShowForm();
}

// ---- Step sizes ---------------------------------------------------------------------------------

C3DStepSize::C3DStepSize(int unit, CWnd* parent) : CDialog((RegisterTemplates(), IDD_3DSTEPSIZE), parent), m_nUnit(unit) {}

void C3DStepSize::DoDataExchange(CDataExchange* dx) {
  CDialog::DoDataExchange(dx);
  DDX_Text(dx, IDC_STEPSIZE_ROTATION, m_dRotation);
  DDX_Text(dx, IDC_STEPSIZE_TRANSLATION, m_dTranslation);
  DDX_Text(dx, IDC_STEPSIZE_SCALE, m_dScale);
}

BOOL C3DStepSize::OnInitDialog() {
  CDialog::OnInitDialog();
  CDialogTranslate::TranslateDlg(this, IDD_3DSTEPSIZE);
  // The fields are filled with the number of decimals set for measurements, not with the raw
  // doubles.
  const int decimals = DecimalDigits();
  const std::pair<UINT, double> values[] = {
      {IDC_STEPSIZE_ROTATION, m_dRotation}, {IDC_STEPSIZE_TRANSLATION, m_dTranslation}, {IDC_STEPSIZE_SCALE, m_dScale}};
  for (const auto& [id, value] : values) {
    std::string text;
    FormatDecimalValue(value, text, decimals);
    m_settings.RegisterTextValue(id, text.c_str());
  }
  // The section and key must match those in OnOK, which saves the form under them.
  m_settings.RestoreFormProfile(this, "Options", "3DSTEPSIZE_SETTING");
  SetDlgItemText(IDC_STEPSIZE_UNIT, "(" + CUnitUtils::GetMeasureUnitString(short(m_nUnit)) + ")");
  return TRUE;
}

// Text that is not a number has already been reported by the exchange, and the dialog stays open.
// The members are overwritten even when a range test fails, but the caller takes them only after
// IDOK.
void C3DStepSize::OnOK() {
  if (!UpdateData(TRUE)) return;
  struct Range {
    UINT id;
    double value, low, high;
  };
  // Both ends are allowed. The translation limit applies to model units as shown in the field, not
  // to pixels. The scale step stays above 0, so both scale buttons of the pad change the size.
  const Range ranges[] = {{IDC_STEPSIZE_ROTATION, m_dRotation, 0, 180},
                          {IDC_STEPSIZE_TRANSLATION, m_dTranslation, 0, 50},
                          {IDC_STEPSIZE_SCALE, m_dScale, 0.001, 0.999}};
  for (const Range& r : ranges) {
    // Only a value inside the range moves on; the first one outside is reported, gets the focus,
    // and ends the check.
    if (r.value >= r.low && r.value <= r.high) continue;
    CString text;
    text.Format("Enter a number between %g and %g.", r.low, r.high);
    AfxMessageBox(text, MB_ICONEXCLAMATION);
    if (CWnd* edit = GetDlgItem(r.id)) edit->SetFocus();
    return;
  }
  // Reached only when all three values pass, so refused entries are not saved.
  m_settings.SaveInProfile(this, "Options", "3DSTEPSIZE_SETTING");
  EndDialog(IDOK);
}
