// The part align bar: constraint type and side, the picks on the moving and
// on the other parts, the list of constraints solved together by the
// boundary-representation library's solver, the animated preview on the
// parts, Apply, and the restore of the starting positions.
#include "PartAlign3D.h"
#include "Pictures3D.h"

#include "Tool3DDialogs.h"

#include <BoxRange3D.h>
#include <DOLVControl.h>
#include <DOLVEntityQueries.h>
#include <ModelTools3D.h>
#include <Snap3D.h>
#include <SnapComposite3D.h>
#include <afxrescode.h>
#include <brepcore/ConstraintSystem.h>
#include <brepcore/PanPlane.h>
#include <ctlbase/panmodel.h>
#include <ctlbase/panshow.h>
#include <profileutils.h>
#include <solidlib/pantreeinfo.h>
#include <uilang.h>
#include <viewcore/pansnaphit.h>

#include <algorithm>
#include <cstdio>
#include <mutex>
#include <set>
#include <string>

using core::ConstraintSystem;

namespace {

// Order matters when OnInitDialog reads the restored radios: the last checked entry wins, so if
// both Parallel and Concentric came back checked, Concentric would be taken.
const UINT kTypeRadios[4] = {IDC_PARTALIGN_COINCIDENT, IDC_PARTALIGN_PARALLEL, IDC_PARTALIGN_PERPENDICULAR,
                             IDC_PARTALIGN_CONCENTRIC};

// An id that is not one of the other three types falls to coincident, so the result is a usable
// constraint type for whatever radio id comes in.
int TypeOfRadio(UINT id) {
  switch (id) {
    case IDC_PARTALIGN_PARALLEL: return ConstraintSystem::CONSTRAINT_PARALLEL;
    case IDC_PARTALIGN_PERPENDICULAR: return ConstraintSystem::CONSTRAINT_PERPENDICULAR;
    case IDC_PARTALIGN_CONCENTRIC: return ConstraintSystem::CONSTRAINT_CONCENTRIC;
    default: return ConstraintSystem::CONSTRAINT_COINCIDENT;
  }
}

CString Tr(const char* key, const char* fallback) { return CTranslationUtils::sTranslate(key, fallback); }

int ProfileInt(const char* key, int fallback) { return CProfileUtils::GetProfileIntA("Options", key, fallback); }

// Snap pick kinds as entity kind masks.
uint32_t KindOfPick(int kind) {
  // Arcs count as edges here; what sets an arc apart from a straight edge is the shape mask. A
  // kind that is not listed gives 0, which shares no bit with the allowed kinds, so OnSnap3D turns
  // the pick down.
  switch (kind) {
    case PAN_SNAPHIT_VERTEX: return PARTALIGN_KIND_VERTEX;
    case PAN_SNAPHIT_EDGE:
    case PAN_SNAPHIT_ARC: return PARTALIGN_KIND_EDGE;
    case PAN_SNAPHIT_FACE: return PARTALIGN_KIND_FACE;
    default: return 0;
  }
}

// Returns the translation key and hands the English text back through fallback. Line and segment
// share one name, as do circle and arc. A shape without a name gives nullptr, and ComputeAllowed
// then leaves it out of the description.
const char* ShapeKey(PanGeomShape s, const char** fallback) {
  switch (s) {
    case PanGeomPoint: *fallback = "Vertex"; return "IDS_VERTEX";
    case PanGeomLine:
    case PanGeomSegment: *fallback = "Line"; return "IDS_3DALIGN_LINEGEOMERTY";
    case PanGeomCircle:
    case PanGeomArc: *fallback = "Arc"; return "IDS_3DALIGN_ARCGEOMERTY";
    case PanGeomPlane: *fallback = "Plane"; return "IDS_3DALIGN_PLANEGEOMERTY";
    case PanGeomCylinder: *fallback = "Cylinder"; return "IDS_3DALIGN_CYLINDERGEOMERTY";
    case PanGeomCone: *fallback = "Cone"; return "IDS_3DALIGN_CONEGEOMERTY";
    case PanGeomSphere: *fallback = "Sphere"; return "IDS_3DALIGN_SPHEREGEOMERTY";
    default: *fallback = ""; return nullptr;
  }
}

// The bits are tested in the order vertex, edge, and whatever is left is named a face.
CString KindName(uint32_t kind) {
  if (kind & PARTALIGN_KIND_VERTEX) return Tr("IDS_VERTEX", "Vertex");
  if (kind & PARTALIGN_KIND_EDGE) return Tr("IDS_3DMEASURE_DISTANCE_EDGE", "Edge");
  return Tr("IDS_FACE", "Face");
}

CString TypeName(int type) {
  switch (type) {
    case ConstraintSystem::CONSTRAINT_PARALLEL: return Tr("IDS_3DALIGN_PARALLEL", "Parallel");
    case ConstraintSystem::CONSTRAINT_PERPENDICULAR: return Tr("IDS_3DALIGN_PERPENDICULAR", "Perpendicular");
    case ConstraintSystem::CONSTRAINT_CONCENTRIC: return Tr("IDS_3DALIGN_CONCENTRIC", "Concentric");
    default: return Tr("IDS_3DALIGN_COINCIDENT", "Coincident");
  }
}

void Unable() {
  MessageBeep(UINT(-1));
  AfxMessageBox(Tr("IDS_3DPARTALIGN_UNABLEALIGN", "The parts cannot be aligned with these constraints."), MB_OK);
}

// Compares all 16 values exactly, without a tolerance. A part that differs only by rounding counts
// as moved, and BackToStart then just applies a transform close to identity.
bool IsIdentity(const CPanTransform& t) {
  const CPanTransform one;
  return std::equal(&t.m[0][0], &t.m[0][0] + 16, &one.m[0][0]);
}

CPanTransform Inverted(const CPanTransform& t) {
  CPanTransform out;
  t.Inverse(out);
  return out;
}

// The texts and the template are process-wide, so the once_flag registers them a single time
// however many bars are constructed. The constructor calls this, which puts it ahead of the Create
// call that looks the template up by IDD_PARTALIGN.
void RegisterTemplate() {
  static std::once_flag once;
  std::call_once(once, [] {
    CTranslationUtils::AddTexts(
        "en", {{"D_3DPARTALIGNDLG_CAPTION", "Part Align"},
               {"IDS_3DALIGN_COINCIDENT", "Coincident"},
               {"IDS_3DALIGN_PARALLEL", "Parallel"},
               {"D_3DPARTALIGNDLG_3DALIGN_CTYPE_PERPENDICULAR", "Perpendicular"},
               {"IDS_3DALIGN_PERPENDICULAR", "Perpendicular"},
               {"IDS_3DALIGN_CONCENTRIC", "Concentric"},
               {"D_3DPARTALIGNDLG_3DALIGN_ATYPE_ALIGNED", "Aligned"},
               {"D_3DPARTALIGNDLG_3DALIGN_ATYPE_ANTIALIGNED", "Anti-aligned"},
               {"IDS_3DPARTALIGN_CONSTRAINTS", "Constraints"},
               {"IDS_3DPARTALIGN_ANTIALIGN", "Anti-aligned"},
               {"D_3DIMPORTDLG_3DIMPORT_REMOVE", "Remove"},
               {"D_3DPARTALIGNDLG_3DALIGN_REMOVEALLCONST", "Remove All"},
               {"D_3DPARTALIGNDLG_3DALIGN_SHOWPREVIEW", "Show preview"},
               {"APPLY", "Apply"},
               {"IDS_3DALIGN_DESCSTATE0", "Select the parts to move."},
               {"IDS_3DALIGN_DESCSTATE1", "Pick the geometry of the parts to move: "},
               {"IDS_3DALIGN_DESCSTATE2", "Pick the geometry to align with: "},
               {"IDS_3DALIGN_CONFIRMTRANSFORMATION", "Keep the new position of the parts?"},
               {"IDS_3DPARTALIGN_UNABLEALIGN", "The parts cannot be aligned with these constraints."}});
    CDialogTemplateDesc d;
    d.caption = "D_3DPARTALIGNDLG_CAPTION";
    d.cx = 300;
    d.cy = 400;
    const DWORD radio = WS_TABSTOP | BS_AUTORADIOBUTTON, push = WS_TABSTOP,
                toggle = WS_TABSTOP | BS_AUTOCHECKBOX | BS_PUSHLIKE | BS_BITMAP;
    // WS_GROUP on Coincident, on Aligned and on the mobile button marks where each radio group
    // starts. BS_AUTORADIOBUTTON clears the other radios of its own group only, so losing one of
    // these flags would let a type radio and a side radio switch each other off.
    d.items = {
        {"Static", "", IDC_PARTALIGN_DESCRIPTION, 0, 10, 8, 280, 34},
        {"Button", "IDS_3DALIGN_COINCIDENT", IDC_PARTALIGN_COINCIDENT, radio | WS_GROUP, 10, 48, 135, 16},
        {"Button", "IDS_3DALIGN_PARALLEL", IDC_PARTALIGN_PARALLEL, radio, 150, 48, 135, 16},
        {"Button", "D_3DPARTALIGNDLG_3DALIGN_CTYPE_PERPENDICULAR", IDC_PARTALIGN_PERPENDICULAR, radio, 10, 66, 135, 16},
        {"Button", "IDS_3DALIGN_CONCENTRIC", IDC_PARTALIGN_CONCENTRIC, radio, 150, 66, 135, 16},
        {"Button", "D_3DPARTALIGNDLG_3DALIGN_ATYPE_ALIGNED", IDC_PARTALIGN_ALIGNED, radio | WS_GROUP, 10, 90, 135, 16},
        {"Button", "D_3DPARTALIGNDLG_3DALIGN_ATYPE_ANTIALIGNED", IDC_PARTALIGN_ANTIALIGNED, radio, 150, 90, 135, 16},
        {"Button", "", IDC_PARTALIGN_MOBILE, toggle | WS_GROUP, 10, 114, 40, 24},
        {"Button", "V", IDC_PARTALIGN_MOBILE_VERTEX, toggle, 56, 114, 24, 24},
        {"Button", "E", IDC_PARTALIGN_MOBILE_EDGE, toggle, 82, 114, 24, 24},
        {"Button", "F", IDC_PARTALIGN_MOBILE_FACE, toggle, 108, 114, 24, 24},
        {"Button", "", IDC_PARTALIGN_FIXED, toggle, 150, 114, 40, 24},
        {"Button", "V", IDC_PARTALIGN_FIXED_VERTEX, toggle, 196, 114, 24, 24},
        {"Button", "E", IDC_PARTALIGN_FIXED_EDGE, toggle, 222, 114, 24, 24},
        {"Button", "F", IDC_PARTALIGN_FIXED_FACE, toggle, 248, 114, 24, 24},
        {"ListBox", "", IDC_PARTALIGN_GRID, WS_BORDER, 10, 146, 280, 150},
        {"Button", "D_3DIMPORTDLG_3DIMPORT_REMOVE", IDC_PARTALIGN_REMOVE, push, 10, 302, 90, 24},
        {"Button", "D_3DPARTALIGNDLG_3DALIGN_REMOVEALLCONST", IDC_PARTALIGN_REMOVEALL, push, 106, 302, 90, 24},
        {"Button", "D_3DPARTALIGNDLG_3DALIGN_SHOWPREVIEW", IDC_PARTALIGN_PREVIEW, WS_TABSTOP | BS_AUTOCHECKBOX, 10,
         334, 180, 16},
        {"Button", "APPLY", IDC_PARTALIGN_APPLY, push, 10, 364, 86, 24},
        {"Button", "D_CLOSE", IDCANCEL, push, 102, 364, 86, 24},
        {"Button", "D_HELP", 57670, push, 194, 364, 86, 24}};
    AfxRegisterDialogTemplate(IDD_PARTALIGN, d);
  });
}

}  // namespace

// The ranges depend on the numeric order of the ids: Parallel has to be the lowest type radio and
// Coincident the highest, and vertex, edge and face have to follow each other on each side. The
// CheckRadioButton calls and the first + 1, first + 2 arithmetic rest on the same order.
BEGIN_MESSAGE_MAP(CPartAlignDlg, CNyxDialogBar)
  ON_WM_CLOSE()
  ON_WM_DESTROY()
  ON_COMMAND_RANGE(IDC_PARTALIGN_PARALLEL, IDC_PARTALIGN_COINCIDENT, &CPartAlignDlg::OnTypeRadio)
  ON_COMMAND_RANGE(IDC_PARTALIGN_ALIGNED, IDC_PARTALIGN_ANTIALIGNED, &CPartAlignDlg::OnAntiRadio)
  ON_COMMAND_RANGE(IDC_PARTALIGN_MOBILE, IDC_PARTALIGN_MOBILE, &CPartAlignDlg::OnMobileButton)
  ON_COMMAND_RANGE(IDC_PARTALIGN_MOBILE_VERTEX, IDC_PARTALIGN_MOBILE_FACE, &CPartAlignDlg::OnMobileButton)
  ON_COMMAND_RANGE(IDC_PARTALIGN_FIXED, IDC_PARTALIGN_FIXED, &CPartAlignDlg::OnFixedButton)
  ON_COMMAND_RANGE(IDC_PARTALIGN_FIXED_VERTEX, IDC_PARTALIGN_FIXED_FACE, &CPartAlignDlg::OnFixedButton)
  ON_CONTROL(SFTTREEN_CLICK, IDC_PARTALIGN_GRID, &CPartAlignDlg::OnGridNotify)
  ON_COMMAND(IDC_PARTALIGN_REMOVE, &CPartAlignDlg::OnRemove)
  ON_COMMAND(IDC_PARTALIGN_REMOVEALL, &CPartAlignDlg::OnRemoveAll)
  ON_COMMAND(IDC_PARTALIGN_PREVIEW, &CPartAlignDlg::OnPreview)
  ON_COMMAND(IDC_PARTALIGN_APPLY, &CPartAlignDlg::OnApply)
  ON_MESSAGE(WM_NYX_SNAP3D, &CPartAlignDlg::OnSnap3D)
END_MESSAGE_MAP()

CPartAlignDlg::CPartAlignDlg(IPanConvertView* view) : CNyxDialogBar(view, IDD_PARTALIGN, WM_NYX_PARTALIGN_CLOSED, 0) {
  RegisterTemplate();
  // Start values for a profile without saved settings: coincident, aligned, preview on. The
  // vertex, edge and face buttons are not in this list because RestoreChecks and SaveChecks keep
  // them under keys of their own.
  const std::pair<UINT, int> values[] = {{IDC_PARTALIGN_PARALLEL, 0},      {IDC_PARTALIGN_PERPENDICULAR, 0},
                                         {IDC_PARTALIGN_CONCENTRIC, 0},    {IDC_PARTALIGN_COINCIDENT, 1},
                                         {IDC_PARTALIGN_PREVIEW, 1},       {IDC_PARTALIGN_ALIGNED, 1},
                                         {IDC_PARTALIGN_ANTIALIGNED, 0}};
  for (const auto& [id, value] : values) m_settings.RegisterIntValue(id, value);
}

CPartAlignDlg::~CPartAlignDlg() = default;

// Creates a modeless window, so the bar lives on until DestroyWindow. The second argument is not
// used; the result is 1 on success and 0 on failure.
int CPartAlignDlg::CreateBar(CWnd* parentFrame, int) { return CDialog::Create(IDD_PARTALIGN, parentFrame) ? 1 : 0; }

// Asks the owner anew on each call and gives null when there is no owner, no control, or a control
// without a window. Callers test the result before they talk to the engine.
CDOLVControl* CPartAlignDlg::Control() const {
  CDOLVControl* control = m_pOwner ? m_pOwner->GetViewControl() : nullptr;
  return control && control->GetSafeHwnd() ? control : nullptr;
}

// An id without a control in the dialog is passed over silently.
void CPartAlignDlg::Enable(UINT id, bool on) {
  if (CWnd* w = GetDlgItem(id)) w->EnableWindow(on);
}

// The order of the steps matters: the settings and the constraint type have to be in place before
// InitBar, because UpdateState reads the check boxes and m_supported to decide what can be picked.
BOOL CPartAlignDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  CDialogTranslate::TranslateDlg(this, IDD_PARTALIGN);
  // The extended selection style is taken out so that one row at most is selected; RemoveSelected
  // works on the single index from GetCurSel.
  if (m_grid.SetWndDlgItem(this, IDC_PARTALIGN_GRID) &&
      m_grid.CreateTree(IDC_PARTALIGN_GRID, CSftCtl::SFTCTL_DEFAULT_WINDOW_STYLE & ~DWORD(SFTTREESTYLE_EXTENDEDSEL))) {
    const CString constraints = Tr("IDS_3DPARTALIGN_CONSTRAINTS", "Constraints");
    const CString anti = Tr("IDS_3DPARTALIGN_ANTIALIGN", "Anti-aligned");
    LPCSTR titles[2] = {constraints, anti};
    const int widths[2] = {110, 60};
    m_grid.SetSftColumns(2, titles, widths);
    m_grid.InitCheckBmp();
    m_grid.SetBitmapAlgn(1);
    m_grid.SetShowGrid(TRUE);
    m_grid.SetGridStyle(2);
  }
  Enable(IDC_PARTALIGN_REMOVE, false);
  Enable(IDC_PARTALIGN_APPLY, false);
  CheckDlgButton(IDC_PARTALIGN_PREVIEW, 1);
  m_settings.RestoreFormProfile(this, "Options", "3DPARTALGN_SETTING");
  // The saved radios are separate values, so none or several may come back checked. One is chosen,
  // coincident if none is, and CheckRadioButton then leaves exactly that one set.
  UINT chosen = IDC_PARTALIGN_COINCIDENT;
  for (UINT id : kTypeRadios)
    if (Checked(id)) chosen = id;
  CheckRadioButton(IDC_PARTALIGN_PARALLEL, IDC_PARTALIGN_COINCIDENT, int(chosen));
  m_nConstraintType = TypeOfRadio(chosen);
  // ComputeAllowed walks this table of shape pairs, so it has to be renewed whenever
  // m_nConstraintType changes; ChooseConstraintType does the same.
  m_supported = ConstraintSystem::GetSupportedGeometry(m_nConstraintType);
  if (!Checked(IDC_PARTALIGN_ANTIALIGNED)) CheckRadioButton(IDC_PARTALIGN_ALIGNED, IDC_PARTALIGN_ANTIALIGNED,
                                                            IDC_PARTALIGN_ALIGNED);
  const char* tips[3][2] = {{"IDS_VERTEX", "Vertex"}, {"IDS_3DMEASURE_DISTANCE_EDGE", "Edge"}, {"IDS_FACE", "Face"}};
  const UINT buttons[6] = {IDC_PARTALIGN_MOBILE_VERTEX, IDC_PARTALIGN_MOBILE_EDGE, IDC_PARTALIGN_MOBILE_FACE,
                           IDC_PARTALIGN_FIXED_VERTEX,  IDC_PARTALIGN_FIXED_EDGE,  IDC_PARTALIGN_FIXED_FACE};
  // The six buttons are two runs of vertex, edge, face, so i % 3 picks the tip: button 4 is the
  // edge button of the fixed side and takes tip 1, "Edge".
  for (int i = 0; i < 6; ++i)
    if (m_kindButtons[i].SubclassDlgItem(buttons[i], this))
      m_kindButtons[i].SetToolTipText(Tr(tips[i % 3][0], tips[i % 3][1]), TRUE);
  AttachTogglePictures(this, {buttons[0], buttons[1], buttons[2]}, m_kindBitmaps);
  // The fixed side shows the same three bitmaps that were attached to the mobile side: button 3
  // uses bitmap 0, button 5 uses bitmap 2.
  for (int i = 3; i < 6; ++i) ShowPicture3D(this, buttons[i], m_kindBitmaps[i - 3]);
  // Index 0 is the active picture and 1 the inactive one; UpdateState swaps them between the two
  // sides by these indexes.
  LoadPicture3D(m_pickBitmaps[0], IDB_3D_ACTIVE);
  LoadPicture3D(m_pickBitmaps[1], IDB_3D_INACTIVE);
  RestoreChecks("3DCHECK_MOBILEGEOM", IDC_PARTALIGN_MOBILE_VERTEX);
  RestoreChecks("3DCHECK_FIXEDGEOM", IDC_PARTALIGN_FIXED_VERTEX);
  InitBar();
  // Takes over what is already selected when the bar opens. With parts selected this moves
  // straight on to mode 1, picking on the moving parts.
  OnSelectionChanged();
  return TRUE;
}

// "3DCHECK_..." holds the three check states, each after a space.
void CPartAlignDlg::RestoreChecks(const char* key, UINT first) {
  const CString text = CProfileUtils::GetProfileStringA("Options", key, " 1 1 1");
  // sscanf leaves untouched what it cannot read, so these ones are the defaults for a short or
  // damaged text: " 0" switches vertices off and keeps edges and faces on.
  int values[3] = {1, 1, 1};
  std::sscanf(LPCSTR(text), "%d %d %d", &values[0], &values[1], &values[2]);
  for (int i = 0; i < 3; ++i) CheckDlgButton(first + UINT(i), values[i] ? 1 : 0);
}

// Writes the form that RestoreChecks reads, for instance " 1 0 1" for vertex and face on and edge
// off. The three ids have to be consecutive from first.
void CPartAlignDlg::SaveChecks(const char* key, UINT first) {
  char text[32];
  std::snprintf(text, sizeof text, " %d %d %d", Checked(first) ? 1 : 0, Checked(first + 1) ? 1 : 0,
                Checked(first + 2) ? 1 : 0);
  CProfileUtils::WriteProfileStringA("Options", key, text);
}

// Rebuilds m_modelNodes from the control's model tree. Without a control the list stays empty, and
// so does the list of nodes offered for the fixed side.
int CPartAlignDlg::InitBar() {
  UpdateState();
  UpdateConstraintRadios();
  m_modelNodes.clear();
  if (CDOLVControl* control = Control()) {
    std::vector<PAN_EntityRef> refs;
    CPanTreeInfo info;
    control->GetModelTreeInfo(&info, &refs);
    for (const PAN_EntityRef& r : refs) m_modelNodes.push_back({int32_t(r.first), 0});
  }
  return 1;
}

// InitBar calls UpdateState before it rebuilds m_modelNodes, so in mode 2 the other nodes are
// collected once more here, from the new list.
void CPartAlignDlg::RefreshParts() {
  ++m_nRefreshes;
  InitBar();
  if (m_nMode == 2) CollectOtherNodes();
}

int CPartAlignDlg::OnSelectionChanged() {
  // The modes are 0 for no parts selected, 1 for picking on the moving parts and 2 for picking on
  // the others. Once a mobile pick or a constraint exists, a new selection is refused with 0,
  // since the picks and the stored starts belong to the parts selected before.
  if (!(m_nMode == 0 || (m_nMode == 1 && m_constraints.empty()))) return 0;
  CNyxDialogBar::OnSelectionChanged();
  if (m_grid.GetSafeHwnd()) m_grid.ResetContent();
  m_constraints.clear();
  // The starts of the former parts no longer apply. UpdateState stores new ones when the first
  // mobile pick leads to mode 2.
  m_start.clear();
  m_mobile = m_fixed = {};
  if (m_selectedNodes.empty()) {
    m_nMode = 0;
    ClearHighlights();
    if (m_pOwner) m_pOwner->EndSnap(TRUE);
  } else {
    m_nMode = 1;
  }
  UpdateState();
  UpdateConstraintRadios();
  return 1;
}

// ---- Shapes ------------------------------------------------------------------------------------

uint32_t CPartAlignDlg::ShapeFlags(PanGeomShape shape) {
  // These bits are compared with the sub kinds of a snap hit. Points and unlisted shapes give 0,
  // so vertices have to be matched by kind and not by shape. A general surface shares 0x00A with
  // circles and arcs; only KindMask tells them apart.
  switch (shape) {
    case PanGeomLine:
    case PanGeomSegment: return 0x001;
    case PanGeomCircle:
    case PanGeomArc:
    case PanGeomSurface: return 0x00A;
    case PanGeomPlane: return PAN_SNAPSUB_PLANE;
    case PanGeomCylinder: return PAN_SNAPSUB_CYLINDER;
    case PanGeomCone: return PAN_SNAPSUB_CONE;
    case PanGeomSphere: return PAN_SNAPSUB_SPHERE;
    case PanGeomTorus: return 0x1000;
    default: return 0;
  }
}

// Whatever is not a point, a curve or nothing counts as a face, which includes the general surface
// and the torus.
uint32_t CPartAlignDlg::KindMask(PanGeomShape shape) {
  switch (shape) {
    case PanGeomPoint: return PARTALIGN_KIND_VERTEX;
    case PanGeomLine:
    case PanGeomSegment:
    case PanGeomCircle:
    case PanGeomArc: return PARTALIGN_KIND_EDGE;
    case PanGeomNone: return 0;
    default: return PARTALIGN_KIND_FACE;
  }
}

void CPartAlignDlg::ComputeAllowed() {
  // In mode 1 both members of each supported pair are allowed. In mode 2 only the partners of the
  // mobile pick are: with a pair (plane, line) and a plane picked, the line is allowed, and the
  // plane only if some other pair brings it in.
  m_dwAllowedKinds = m_dwAllowedShapes = 0;
  std::vector<PanGeomShape> shapes;
  auto allow = [&](PanGeomShape s) {
    // A shape usually stands in several pairs; it is kept once so that the list stays short.
    if (std::find(shapes.begin(), shapes.end(), s) != shapes.end()) return;
    shapes.push_back(s);
    m_dwAllowedKinds |= KindMask(s);
    m_dwAllowedShapes |= ShapeFlags(s);
  };
  // A side matches the mobile pick by kind and shape (any side for a vertex).
  auto matches = [&](PanGeomShape s) {
    // A vertex has no shape bits, so the shape test below would reject it; the kind alone decides.
    if (m_dwMobileKind & PARTALIGN_KIND_VERTEX) return KindMask(s) == PARTALIGN_KIND_VERTEX;
    return (KindMask(s) & m_dwMobileKind) && (ShapeFlags(s) & m_dwMobileShapes);
  };
  for (const auto& [a, b] : m_supported) {
    if (m_nMode != 2) {
      allow(a);
      allow(b);
      continue;
    }
    // Two separate tests, because both sides can match. For a pair (circle, arc) and a picked arc,
    // each side has the edge kind and 0x00A, and both shapes are allowed.
    if (matches(a)) allow(b);
    if (matches(b)) allow(a);
  }
  // The description names the shapes in the order of the table.
  std::string names;
  const PanGeomShape order[] = {PanGeomPoint, PanGeomLine, PanGeomArc, PanGeomPlane,
                                PanGeomCylinder, PanGeomCone, PanGeomSphere};
  for (PanGeomShape s : order) {
    // Compares kind and bits, so a segment in the list is named by the line entry and a circle by
    // the arc entry. The kind is needed as well: a general surface has the bits of an arc but is a
    // face, and must not be named "Arc".
    const bool in = std::any_of(shapes.begin(), shapes.end(), [&](PanGeomShape x) {
      return KindMask(x) == KindMask(s) && ShapeFlags(x) == ShapeFlags(s);
    });
    const char* fallback = "";
    const char* key = ShapeKey(s, &fallback);
    if (!in || !key) continue;
    if (!names.empty()) names += ", ";
    names += LPCSTR(Tr(key, fallback));
  }
  const bool mobile = m_nMode != 2;
  CString text = mobile ? Tr("IDS_3DALIGN_DESCSTATE1", "Pick the geometry of the parts to move: ")
                        : Tr("IDS_3DALIGN_DESCSTATE2", "Pick the geometry to align with: ");
  SetDlgItemText(IDC_PARTALIGN_DESCRIPTION, text + names.c_str());
}

// ---- State ----------------------------------------------------------------------------------------

void CPartAlignDlg::UpdateState() {
  // Brings the window, the highlights and the running snap in line with m_nMode, the constraint
  // type and the check boxes. It is run after each change of these, and does nothing before the
  // window exists.
  if (!GetSafeHwnd()) return;
  if (m_nMode == 0) {
    SetDlgItemText(IDC_PARTALIGN_DESCRIPTION, Tr("IDS_3DALIGN_DESCSTATE0", "Select the parts to move."));
    // With both masks at 0, ShowPickEntities and StartPicking have nothing to offer until parts
    // are selected.
    m_dwAllowedKinds = m_dwAllowedShapes = 0;
    return;
  }
  ComputeAllowed();
  const bool mobile = m_nMode == 1;
  CheckDlgButton(IDC_PARTALIGN_MOBILE, mobile ? 1 : 0);
  CheckDlgButton(IDC_PARTALIGN_FIXED, mobile ? 0 : 1);
  ShowPicture3D(this, IDC_PARTALIGN_MOBILE, m_pickBitmaps[mobile ? 0 : 1]);
  ShowPicture3D(this, IDC_PARTALIGN_FIXED, m_pickBitmaps[mobile ? 1 : 0]);
  // m_bViewSelection remembers what the owner was last told, so the call is made only on a change.
  // Selecting other parts is open only while no constraint depends on the present ones.
  if (mobile && m_constraints.empty() && m_pOwner && !m_bViewSelection) {
    m_pOwner->EnableViewSelection(TRUE);
    m_bViewSelection = true;
  }
  // Has to come before the new highlights: it also wipes the vertices and edges shown for the
  // previous side.
  ClearHighlights();
  const UINT first = mobile ? IDC_PARTALIGN_MOBILE_VERTEX : IDC_PARTALIGN_FIXED_VERTEX;
  // Narrows what the constraint allows to what the side's boxes ask for. If the constraint allows
  // edges and faces while vertex and face are checked, only the face kind is left.
  uint32_t kinds = 0;
  if (Checked(first) && (m_dwAllowedKinds & PARTALIGN_KIND_VERTEX)) kinds |= PARTALIGN_KIND_VERTEX;
  if (Checked(first + 1) && (m_dwAllowedKinds & PARTALIGN_KIND_EDGE)) kinds |= PARTALIGN_KIND_EDGE;
  if (!mobile) {
    // The list has to be current before ShowPickEntities and StartPicking use it below.
    CollectOtherNodes();
    HighlightMobilePick(true);
  }
  ShowPickEntities(mobile ? m_selectedNodes : m_otherNodes, kinds, true);
  if (Checked(first + 2) && (m_dwAllowedKinds & PARTALIGN_KIND_FACE)) kinds |= PARTALIGN_KIND_FACE;
  // Replaces the wide mask from ComputeAllowed; StartPicking and the kind test in OnSnap3D work
  // with the narrowed one.
  m_dwAllowedKinds = kinds;
  // True on the first switch to the other side after selection was open. Later constraints skip
  // it, so m_start keeps the places from before the preview and is not overwritten by previewed
  // ones.
  if (!mobile && m_bViewSelection) {
    // The parts stay where they are while the other side is picked.
    if (m_constraints.empty()) StoreStart();
    if (m_pOwner) m_pOwner->EnableViewSelection(FALSE);
    m_bViewSelection = false;
  }
  StartPicking();
}

// Only enables and disables; the chosen type stays. In mode 2 a vertex or a sphere rules out
// parallel and perpendicular, and a plane rules out concentric, while a picked cylinder leaves all
// four open.
void CPartAlignDlg::UpdateConstraintRadios() {
  if (!GetSafeHwnd()) return;
  bool parallel = true, concentric = true;
  if (m_nMode == 2) {
    const bool vertex = (m_dwMobileKind & PARTALIGN_KIND_VERTEX) != 0;
    const bool sphere = (m_dwMobileKind & PARTALIGN_KIND_FACE) && (m_dwMobileShapes & PAN_SNAPSUB_SPHERE);
    const bool plane = (m_dwMobileKind & PARTALIGN_KIND_FACE) && (m_dwMobileShapes & PAN_SNAPSUB_PLANE);
    parallel = !vertex && !sphere;
    concentric = !plane;
  }
  Enable(IDC_PARTALIGN_PARALLEL, parallel);
  Enable(IDC_PARTALIGN_PERPENDICULAR, parallel);
  Enable(IDC_PARTALIGN_CONCENTRIC, concentric);
  Enable(IDC_PARTALIGN_COINCIDENT, true);
}

void CPartAlignDlg::StartPicking() {
  CDOLVControl* control = Control();
  if (!control || !m_pOwner || !GetSafeHwnd()) return;
  const std::vector<PanNodeRef>& nodes = m_nMode == 1 ? m_selectedNodes : m_otherNodes;
  // The trace takes the kinds; among edges it can keep arcs only.
  uint32_t sub = 0;
  // Arcs only is asked for when edges are allowed, the arc bits are set and the line bit is not.
  // If lines are allowed too, sub stays 0 and OnSnap3D sorts the shapes after the pick.
  if ((m_dwAllowedKinds & PARTALIGN_KIND_EDGE) && !(m_dwAllowedShapes & 0x001) && (m_dwAllowedShapes & 0x00A))
    sub = PAN_TRACE_ARCEDGES;
  // The running snap is ended first, also when no new one follows: with all three boxes of a side
  // off, the mask is 0 and picking simply stops.
  m_pOwner->EndSnap(FALSE);
  if (!m_dwAllowedKinds) return;
  // The new snap is handed to the owner and not deleted here. Its last argument is true under the
  // same condition under which UpdateState opens view selection: mode 1 without constraints.
  m_pOwner->StartSnap(new CSnapComposite(control, GetSafeHwnd(), m_pOwner, nodes, SNAP3D_FILTERED, m_dwAllowedKinds,
                                         sub, m_nMode == 1 && m_constraints.empty()));
}

void CPartAlignDlg::ShowPickEntities(const std::vector<PanNodeRef>& nodes, uint32_t kinds, bool show) {
  CDOLVControl* control = Control();
  // Faces are masked out, so only vertices and edges are marked for picking; if neither is left,
  // no request is sent.
  kinds &= PARTALIGN_KIND_VERTEX | PARTALIGN_KIND_EDGE;
  if (!control || !kinds) return;
  for (const PanNodeRef& n : nodes) {
    PAN_CtlShowEntityRequest request{};
    request.nID = n.id;
    request.nAction = int16_t(show ? 1 : 3);
    request.nValues[0] = 2;
    request.nValues[1] = int32_t(kinds);
    request.nValues[3] = 255;
    control->ShowEntity(request);
  }
}

void CPartAlignDlg::ClearHighlights() {
  CDOLVControl* control = Control();
  if (!control) return;
  // One request for each kind with nID left at 0, in contrast to ShowPickEntities, which names a
  // node in each request.
  for (int kinds : {PARTALIGN_KIND_VERTEX, PARTALIGN_KIND_EDGE}) {
    PAN_CtlShowEntityRequest request{};
    request.nAction = 3;
    request.nValues[0] = 2;
    request.nValues[1] = kinds;
    control->ShowEntity(request);
  }
  const int style = ProfileInt("HIGHLIGHT", 0);
  // The HIGHLIGHT option maps to the request's mode: 0 gives 1, 1 gives 2 and any other value
  // gives 0. The selected parts get this highlight back after the wipe above.
  const int mode = style == 0 ? 1 : style == 1 ? 2 : 0;
  const int colour = ProfileInt("HIGHLIGHTCOLOR", 255);
  for (const PanNodeRef& n : m_selectedNodes) {
    PAN_CtlShowEntityRequest request{};
    request.nID = n.id;
    request.nAction = 1;
    request.nValues[0] = mode;
    request.nValues[3] = colour;
    control->ShowEntity(request);
  }
}

// Reads the ids from m_mobile, so switching off has to happen before m_mobile is cleared; after
// that there is no geometry and the call does nothing.
void CPartAlignDlg::HighlightMobilePick(bool on) {
  CDOLVControl* control = Control();
  if (!control || !m_mobile.geometry) return;
  PAN_CtlShowEntityRequest request{};
  // The picked face, edge or vertex if there is one, otherwise the whole node.
  request.nID = int32_t(m_mobile.sub ? m_mobile.sub : m_mobile.node);
  request.nAction = int16_t(on ? 1 : 2);
  request.nValues[0] = 2;
  request.nValues[3] = ProfileInt("MINDISTFIRSTSETCOLOR", 0xFF0000);
  control->ShowEntity(request);
}

// The nodes that may carry the fixed geometry: those neither selected, nor
// below nor above a selected node (an assembly above would let the picks
// reach the parts that move).
void CPartAlignDlg::CollectOtherNodes() {
  m_otherNodes.clear();
  CDOLVControl* control = Control();
  if (!control) return;
  std::set<uint32_t> excluded;
  for (const PanNodeRef& s : m_selectedNodes) {
    excluded.insert(uint32_t(s.id));
    DOLV_EntityListRequest below{uint32_t(s.id), nullptr, 0, 0, 0, nullptr};
    control->GetAllChildNodes(below);
    // The list comes back in a global memory handle that this code has to free, also when it
    // cannot be locked.
    if (below.hList) {
      if (auto* items = static_cast<const DOLV_EntityItem*>(GlobalLock(below.hList))) {
        for (int i = 0; i < below.nCount; ++i) excluded.insert(items[i].nId);
        GlobalUnlock(below.hList);
      }
      GlobalFree(below.hList);
    }
    // Climbs to the root, whose id is 0; the limit of 1000 levels ends the loop should the parents
    // form a ring. With 1 above 2 and 2 above 3 and 4, selecting 3 excludes 3, 2, 1 and 0, and
    // leaves 4.
    for (uint32_t id = uint32_t(s.id), depth = 0; id != 0 && depth < 1000; ++depth) {
      DOLV_ParentNodeRequest up{id, 0, 0, 0, 0, 0};
      control->GetParentNode(up);
      id = up.nParentId;
      excluded.insert(id);
    }
  }
  for (const PanNodeRef& n : m_modelNodes)
    if (n.id != 0 && !excluded.count(uint32_t(n.id))) m_otherNodes.push_back(n);
}

// ---- Buttons --------------------------------------------------------------------------------------

void CPartAlignDlg::OnTypeRadio(UINT id) { ChooseConstraintType(id); }

// Also works in mode 2: the mobile pick is kept and UpdateState works out its partners for the new
// type. The radios need no update, since their enabling depends on the pick and not on the type.
void CPartAlignDlg::ChooseConstraintType(UINT radio) {
  CheckRadioButton(IDC_PARTALIGN_PARALLEL, IDC_PARTALIGN_COINCIDENT, int(radio));
  m_nConstraintType = TypeOfRadio(radio);
  m_supported = ConstraintSystem::GetSupportedGeometry(m_nConstraintType);
  UpdateState();
}

// Touches no existing constraint; CreateConstraint reads the side when the next one is made, and
// ToggleAntiAligned changes one in the list.
void CPartAlignDlg::OnAntiRadio(UINT id) { CheckRadioButton(IDC_PARTALIGN_ALIGNED, IDC_PARTALIGN_ANTIALIGNED, int(id)); }

// Serves the side button and its three kind boxes alike. Each of them returns to mode 1 and drops
// a mobile pick that still waits for its partner.
void CPartAlignDlg::OnMobileButton(UINT) {
  if (m_selectedNodes.empty()) return;
  if (m_nMode == 2) HighlightMobilePick(false);
  m_nMode = 1;
  m_mobile = {};
  m_dwMobileKind = m_dwMobileShapes = 0;
  UpdateState();
  UpdateConstraintRadios();
}

void CPartAlignDlg::OnFixedButton(UINT) {
  // The fixed side opens only through a mobile pick. Before that, the button has already toggled
  // itself, so its check is put back.
  if (m_nMode != 2 || m_selectedNodes.empty()) {
    CheckDlgButton(IDC_PARTALIGN_FIXED, m_nMode == 2 ? 1 : 0);
    return;
  }
  UpdateState();
  UpdateConstraintRadios();
}

void CPartAlignDlg::OnPreview() { SetPreview(Checked(IDC_PARTALIGN_PREVIEW)); }

// The box is set first because SolveAndShow reads it to decide whether to move the parts.
// Switching off puts the parts back but keeps the constraints, which Commit can still solve and
// apply.
void CPartAlignDlg::SetPreview(bool on) {
  CheckDlgButton(IDC_PARTALIGN_PREVIEW, on ? 1 : 0);
  if (m_constraints.empty()) return;
  if (on) {
    SolveAndShow(true, false);
  } else {
    RestoreStart();
  }
}

// ---- Picks -----------------------------------------------------------------------------------------

LRESULT CPartAlignDlg::OnSnap3D(WPARAM, LPARAM l) {
  // The message carries the snap in its LPARAM. The result is 1 when the pick is taken and 0 when
  // it is refused, in which case the state stays as it was.
  const CSnap* snap = reinterpret_cast<const CSnap*>(l);
  const CPanSnapHit* hit = snap ? snap->GetCurrentHit() : nullptr;
  CDOLVControl* control = Control();
  if (!hit || !control || m_nMode == 0) return 0;
  const PanSnapRef ref = hit->GetReference();
  const uint32_t kind = KindOfPick(hit->GetKind());
  uint32_t shapes = uint32_t(hit->GetSubKind());
  if (!(kind & m_dwAllowedKinds)) return 0;
  IPanGeometryPtr geometry = control->GetEntityGeometry(ref.node, ref.sub, shapes);
  // A face without geometry, or with a shape the solver pairs do not name, is replaced by the
  // plane through the hit point with the face normal there. A pick on a free-form face thus aligns
  // by its tangent plane at that point.
  if ((!geometry || geometry->GetShape() == PanGeomSurface || geometry->GetShape() == 10) &&
      hit->GetKind() == PAN_SNAPHIT_FACE) {
    geometry = std::make_shared<CPanPlane>(hit->GetPosition(), hit->GetFaceNormal());
    shapes = PAN_SNAPSUB_PLANE;
  } else if (geometry) {
    // The bits follow the geometry found, not the hit, so that they are comparable with the masks
    // from ComputeAllowed.
    shapes = ShapeFlags(geometry->GetShape());
  }
  // A pick of a shape the constraint cannot take is not a pick.
  if (geometry && kind != PARTALIGN_KIND_VERTEX && !(shapes & m_dwAllowedShapes)) return 0;
  PartAlignPick pick{ref.node, ref.sub, geometry};
  // First of two picks. Everything needed from the hit has been copied by now, because UpdateState
  // ends the running snap and starts one on the other parts.
  if (m_nMode == 1) {
    m_mobile = pick;
    m_dwMobileKind = kind;
    m_dwMobileShapes = shapes;
    m_nMode = 2;
    UpdateState();
    UpdateConstraintRadios();
    return 1;
  }
  m_fixed = pick;
  m_dwFixedKind = kind;
  m_dwFixedShapes = shapes;
  CreateConstraint();
  return 1;
}

void CPartAlignDlg::CreateConstraint() {
  // Without both geometries, a type and a control nothing is created, but the code below still
  // clears the picks and returns to mode 1.
  if (m_mobile.geometry && m_fixed.geometry && m_nConstraintType && Control()) {
    PartAlignConstraint c;
    c.type = m_nConstraintType;
    c.antiAligned = Checked(IDC_PARTALIGN_ANTIALIGNED);
    // Both picks are taken back before they are copied into the constraint, so that the list holds
    // geometry at the start positions only, whatever the preview shows.
    BackToStart(m_mobile);
    BackToStart(m_fixed);
    c.mobile = m_mobile;
    c.fixed = m_fixed;
    // Goes in before solving, since Solve works on the whole list. If the new constraint
    // contradicts the earlier ones it is taken out again; the parts have not moved, because
    // SolveAndShow places them only after a solution.
    m_constraints.push_back(c);
    if (SolveAndShow(true, false)) {
      AddGridRow(c);
      Enable(IDC_PARTALIGN_APPLY, true);
    } else {
      m_constraints.pop_back();
    }
  }
  HighlightMobilePick(false);
  m_mobile = m_fixed = {};
  m_dwMobileKind = m_dwMobileShapes = m_dwFixedKind = m_dwFixedShapes = 0;
  m_nMode = 1;
  UpdateState();
  UpdateConstraintRadios();
}

// Called right after push_back, so the row number equals the index in m_constraints;
// ToggleAntiAligned and RemoveSelected depend on that. A row reads, for example, "Coincident
// (Face, Edge)", mobile side first.
void CPartAlignDlg::AddGridRow(const PartAlignConstraint& c) {
  if (!m_grid.GetSafeHwnd()) return;
  const CString text = TypeName(c.type) + " (" + KindName(KindMask(c.mobile.geometry->GetShape())) + ", " +
                       KindName(KindMask(c.fixed.geometry->GetShape())) + ")";
  LPCSTR texts[2] = {text, ""};
  const int row = m_grid.AddLine(texts, 2);
  m_grid.SetCheck(row, 1, c.antiAligned ? TRUE : FALSE);
}

void CPartAlignDlg::OnGridNotify() {
  POINT p;
  ::GetCursorPos(&p);
  m_grid.ScreenToClient(&p);
  // Any click on a row enables Remove; only one inside the check box of column 1 goes on to toggle
  // the side.
  const int row = m_grid.CalcIndexFromPointEx(p), column = m_grid.CalcColumnFromPoint(p);
  if (row >= 0) Enable(IDC_PARTALIGN_REMOVE, true);
  RECT cell;
  if (row < 0 || column != 1 || !m_grid.GetDisplayCellRect(row, 1, FALSE, &cell)) return;
  // Inside the check box: the middle third of the cell, 3 to 12 pixels down.
  const int third = (cell.right - cell.left) / 3;
  if (p.x < cell.left + third || p.x > cell.right - third || p.y < cell.top + 3 || p.y > cell.top + 12) return;
  ToggleAntiAligned(row);
}

void CPartAlignDlg::ToggleAntiAligned(int row) {
  if (row < 0 || size_t(row) >= m_constraints.size()) return;
  PartAlignConstraint& c = m_constraints[size_t(row)];
  c.antiAligned = !c.antiAligned;
  // Tried without moving anything. If the flipped side has no solution, the flag is flipped back
  // and the row, its check mark and the parts stay as they were.
  if (CanSolve()) {
    m_grid.SetCheck(row, 1, c.antiAligned ? TRUE : FALSE);
    RestoreStart();
    SolveAndShow(true, false);
  } else {
    c.antiAligned = !c.antiAligned;
    Unable();
  }
  Enable(IDC_PARTALIGN_REMOVE, true);
}

void CPartAlignDlg::RemoveSelected() {
  const int row = m_grid.GetSafeHwnd() ? m_grid.GetCurSel() : -1;
  if (row < 0 || size_t(row) >= m_constraints.size()) return;
  // Row and constraint are removed together to keep their indexes equal.
  m_grid.DeleteString(row);
  m_constraints.erase(m_constraints.begin() + row);
  // Back to the start first: with no constraint left, nothing else would undo the preview. The
  // remaining ones are then solved afresh.
  RestoreStart();
  if (!m_constraints.empty()) SolveAndShow(true, false);
  Enable(IDC_PARTALIGN_REMOVE, false);
  if (m_constraints.empty()) Enable(IDC_PARTALIGN_APPLY, false);
  HighlightMobilePick(false);
  m_mobile = {};
  m_nMode = 1;
  UpdateState();
  UpdateConstraintRadios();
}

// The parts return to the positions of m_start, which is kept, so new constraints can be built
// from the same place.
void CPartAlignDlg::RemoveAll() {
  if (m_grid.GetSafeHwnd()) m_grid.ResetContent();
  m_constraints.clear();
  RestoreStart();
  HighlightMobilePick(false);
  m_mobile = {};
  m_nMode = m_selectedNodes.empty() ? 0 : 1;
  Enable(IDC_PARTALIGN_REMOVE, false);
  Enable(IDC_PARTALIGN_APPLY, false);
  UpdateState();
  UpdateConstraintRadios();
}

// The bar stays open. Commit has made the new positions the start, so the next constraint builds
// on them and Remove All no longer undoes the applied move.
void CPartAlignDlg::Apply() {
  Commit();
  Enable(IDC_PARTALIGN_APPLY, false);
  Enable(IDC_PARTALIGN_REMOVE, false);
  UpdateState();
  UpdateConstraintRadios();
}

// ---- Solving and showing --------------------------------------------------------------------------

bool CPartAlignDlg::Solve(CPanTransform& world) {
  // Gives one rigid move in world coordinates for all selected parts together. As the stored picks
  // lie at the start positions, the move counts from there and not from the previewed place.
  CDOLVControl* control = Control();
  if (!control || m_constraints.empty()) return false;
  ConstraintSystem system;
  for (const PartAlignConstraint& c : m_constraints)
    system.AddConstraint(c.type, c.fixed.geometry, c.mobile.geometry, c.antiAligned);
  // Minimum above maximum marks an empty range. If the owner leaves it so, the range is worked out
  // from the nodes' boxes, and if that is empty too, the origin serves as centre.
  tagPAN_Rect range{{1, 1, 1}, {-1, -1, -1}};
  m_pOwner->GetNodesRange(m_selectedNodes, 0, range);
  if (range.min.x > range.max.x) GetNodesBoxRange(control, m_selectedNodes, false, range);
  // The middle of the box around the moving parts: corners (0, 0, 0) and (10, 4, 2) give (5, 2,
  // 1).
  const CPanPoint centre = range.min.x <= range.max.x
                               ? CPanPoint((range.min.x + range.max.x) / 2, (range.min.y + range.max.y) / 2,
                                           (range.min.z + range.max.z) / 2)
                               : CPanPoint(0, 0, 0);
  return system.Solve(world, centre).bSuccess != 0;
}

// The transform is thrown away; unlike SolveAndShow this shows no message and leaves the parts
// alone.
bool CPartAlignDlg::CanSolve() {
  CPanTransform world;
  return Solve(world);
}

// False means no control, no constraints or no solution, and only the last brings up the message.
// True does not prove that the parts were moved.
bool CPartAlignDlg::SolveAndShow(bool animate, bool apply) {
  CDOLVControl* control = Control();
  if (!control || m_constraints.empty()) return false;
  CPanTransform world;
  if (!Solve(world)) {
    Unable();
    return false;
  }
  // With the preview off the constraints are known to be solvable and that is enough; apply
  // overrides this when the parts have to be placed for good.
  if (!Checked(IDC_PARTALIGN_PREVIEW) && !apply) return true;
  // Each node's target in its parent's frame; the root (0; the engine's
  // first node has identifier 1) takes it as it is.
  std::vector<std::pair<uint32_t, CPanTransform>> targets;
  // The targets are computed once, before the first part moves, so that the parent frames are read
  // at one consistent state.
  for (const PanNodeRef& n : m_selectedNodes) {
    const uint32_t id = uint32_t(n.id);
    targets.emplace_back(id, id != 0 ? ToParentFrame(id, world) : world);
  }
  // Each step is built from the stored start and not from the step before, so no error adds up. At
  // t = 1 the target itself is used instead of an interpolated one, which makes the end position
  // exact.
  auto place = [&](double t) {
    for (const auto& [id, target] : targets) {
      hmatrix h;
      StartOf(id).Then(t >= 1 ? target : target.Slerp(t)).ToHMatrix(h);
      control->SetTransform(PAN_TRANSFORM_USER, &h, PAN_EntityRef(id, nullptr));
    }
  };
  if (!animate) {
    place(1);
    return true;
  }
  // 500 milliseconds from the first step (0.04) to the end.
  const DWORD t0 = GetTickCount();
  for (double t = 0.04;;) {
    // Places before the test, so the step with t = 1 is drawn before the loop ends.
    place(t);
    control->UpdateWindow();
    if (t >= 1) break;
    ::Sleep(10);
    // 250 milliseconds give 0.5 and 500 give 1. After 10 milliseconds the clock says 0.02, but max
    // keeps 0.04, so the parts do not step back.
    t = std::min(1.0, std::max(t, double(GetTickCount() - t0) * 0.002));
  }
  return true;
}

CPanTransform CPartAlignDlg::UserTransform(uint32_t node) {
  hmatrix h{};
  if (CDOLVControl* control = Control()) control->GetTransform(PAN_TRANSFORM_USER, &h, PAN_EntityRef(node, nullptr));
  return CPanTransform(h);
}

// A node without a stored start gets a default transform and creates no entry in m_start.
CPanTransform CPartAlignDlg::StartOf(uint32_t node) const {
  auto it = m_start.find(node);
  return it == m_start.end() ? CPanTransform() : it->second;
}

// The complete transform of the parent, which ToParentFrame and ToWorldFrame need because the user
// transform of a node is applied within its parent's frame.
CPanTransform CPartAlignDlg::ParentFrame(uint32_t node) {
  CDOLVControl* control = Control();
  if (!control) return CPanTransform();
  DOLV_ParentNodeRequest up{node, 0, 0, 0, 0, 0};
  control->GetParentNode(up);
  hmatrix h{};
  control->GetTransform(PAN_TRANSFORM_COMPLETE, &h, PAN_EntityRef(up.nParentId, nullptr));
  return CPanTransform(h);
}

// Points move as rows (p' = p M): a world transform T of a node whose
// parent is placed by P is P T P^-1 in the parent's frame.
CPanTransform CPartAlignDlg::ToParentFrame(uint32_t node, const CPanTransform& t) {
  // If the parent turns x into y, a world move of 10 along y becomes a move of 10 along x here:
  // through P the origin stays, T takes it to (0, 10, 0) and P^-1 to (10, 0, 0).
  const CPanTransform p = ParentFrame(node);
  return p.Then(t).Then(Inverted(p));
}

// The reverse of ToParentFrame, P^-1 T P: with the same parent, 10 along x in its frame is 10
// along y in the world.
CPanTransform CPartAlignDlg::ToWorldFrame(uint32_t node, const CPanTransform& t) {
  const CPanTransform p = ParentFrame(node);
  return Inverted(p).Then(t).Then(p);
}

// The picked node may lie deep inside a selected assembly, while m_start knows only the selected
// nodes. This climbs to the first one stored; 0 means the pick is on a part that does not move.
uint32_t CPartAlignDlg::StoredOwner(uint32_t node) {
  CDOLVControl* control = Control();
  for (int depth = 0; control && node != 0 && depth < 1000; ++depth) {
    if (m_start.count(node)) return node;
    DOLV_ParentNodeRequest up{node, 0, 0, 0, 0, 0};
    control->GetParentNode(up);
    node = up.nParentId;
  }
  return 0;
}

// A pick on a part shown at its preview place is taken back to where the
// part was at the last commit, where the solver starts from.
void CPartAlignDlg::BackToStart(PartAlignPick& pick) {
  if (!pick.geometry) return;
  const uint32_t owner = StoredOwner(pick.node);
  if (!owner) return;
  // What the preview added since the start. SolveAndShow sets start then target, so start inverted
  // then the current transform gives the target: a start of 5 along x and a current 12 leave 7.
  const CPanTransform local = Inverted(StartOf(owner)).Then(UserTransform(owner));
  if (IsIdentity(local)) return;
  // Changes the geometry in place. Continuing the example, under an unrotated parent it moves by
  // -7 along x, to where the face was at the start.
  pick.geometry->Transform(Inverted(ToWorldFrame(owner, local)));
}

// Replaces all former starts, so it must run only while the parts stand where a later restore
// should bring them.
void CPartAlignDlg::StoreStart() {
  m_start.clear();
  for (const PanNodeRef& n : m_selectedNodes) m_start[uint32_t(n.id)] = UserTransform(uint32_t(n.id));
}

// Sets the stored transforms and keeps them, so it can be called repeatedly. Nodes without an
// entry are not touched.
void CPartAlignDlg::RestoreStart() {
  CDOLVControl* control = Control();
  if (!control) return;
  for (const auto& [id, start] : m_start) {
    hmatrix h;
    start.ToHMatrix(h);
    control->SetTransform(PAN_TRANSFORM_USER, &h, PAN_EntityRef(id, nullptr));
  }
}

// Called when positions become final, in Commit and OnOK; a mere preview does not reach the model
// tree.
void CPartAlignDlg::SyncTransforms() {
  if (C3DModelTree* tree = m_pOwner ? m_pOwner->GetModelTree() : nullptr)
    tree->SyncNodeStates(&m_selectedNodes, 2, 1);
}

void CPartAlignDlg::Commit() {
  // With the preview on, the parts already stand at the solved place; with it off they have to be
  // put there before the constraints are cleared.
  if (!Checked(IDC_PARTALIGN_PREVIEW) && !m_constraints.empty()) SolveAndShow(false, true);
  if (m_grid.GetSafeHwnd()) m_grid.ResetContent();
  m_constraints.clear();
  HighlightMobilePick(false);
  m_mobile = m_fixed = {};
  m_nMode = m_selectedNodes.empty() ? 0 : 1;
  // Only after the parts are placed, so that a later RestoreStart returns to the applied position
  // and not to the one before it.
  StoreStart();
  SyncTransforms();
}

// ---- Closing --------------------------------------------------------------------------------------

void CPartAlignDlg::OnOK() {
  // The same first step as in Commit. The list and the starts need no reset, because the window
  // goes away.
  if (!Checked(IDC_PARTALIGN_PREVIEW) && !m_constraints.empty()) SolveAndShow(false, true);
  SyncTransforms();
  DestroyWindow();
}

void CPartAlignDlg::OnClose() { OnCancel(); }

void CPartAlignDlg::OnCancel() {
  // Only uncommitted constraints raise the question; after Apply the list is empty and the bar
  // closes at once.
  if (!m_constraints.empty()) {
    const int answer = AfxMessageBox(Tr("IDS_3DALIGN_CONFIRMTRANSFORMATION", "Keep the new position of the parts?"),
                                     MB_ICONQUESTION | MB_YESNOCANCEL);
    // Cancel keeps the bar open with its constraints and preview as they are.
    if (answer == IDCANCEL) return;
    if (answer == IDYES) {
      // The answer No restores the start only when the preview is on; with it off, the parts have
      // already been left at or returned to their start.
      Commit();  // solves and places the parts first when no preview shows them
    } else if (Checked(IDC_PARTALIGN_PREVIEW)) {
      RestoreStart();
    }
  }
  DestroyWindow();
}

void CPartAlignDlg::OnDestroy() {
  for (CBitmap& b : m_pickBitmaps)
    if (b.GetSafeHandle()) b.DeleteObject();
  // The settings and check boxes are read from the child controls, so this has to happen while
  // they still exist, ahead of the base class call at the end.
  m_settings.SaveInProfile(this, "Options", "3DPARTALGN_SETTING");
  SaveChecks("3DCHECK_MOBILEGEOM", IDC_PARTALIGN_MOBILE_VERTEX);
  SaveChecks("3DCHECK_FIXEDGEOM", IDC_PARTALIGN_FIXED_VERTEX);
  IgnoreDOLVError([&] { ClearHighlights(); });
  if (m_pOwner) {
    // Done whatever m_bViewSelection says, so that the view is selectable again even when the bar
    // closes in the middle of a pick.
    m_pOwner->EnableViewSelection(TRUE);
    m_pOwner->EndSnap(TRUE);
  }
  CNyxDialogBar::OnDestroy();
}
