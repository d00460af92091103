// The section bar: plane choice, cut option, the slider along the normal,
// picking the plane from vertices, an edge or a face, the plane drawn over
// the model, the section area and the export; and the typed-plane dialog.
#include "SectionDlgBar.h"

#include "Tool3DDialogs.h"

#include <DOLVControl.h>
#include <DOLVEntityQueries.h>
#include <GL/gl.h>
#include <SecConvert.h>
#include <MeasureFormat3D.h>
#include <ModelTools3D.h>
#include <SnapComposite3D.h>
#include <Measure3D.h>
#include <MeasureDlg2D.h>
#include <UserCoordSys.h>
#include <afxcmn.h>
#include <afxrescode.h>
#include <profileutils.h>
#include <unitutils.h>
#include <uilang.h>
#include <ctlbase/panmodel.h>
#include <ctlbase/panrecords.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <mutex>

namespace {

using PanVec::Add;
using PanVec::Cross;
using PanVec::Dot;
using PanVec::Scale;
using PanVec::Sub;
// Runs the section bar: it turns a plane chosen from a list, typed, picked in the model or moved
// by the slider into one cutting plane and hands that to the engine for the selected nodes. Nearly
// every route ends in SetPlane, which sets the normal and its frame, then the origin, then calls
// ApplySection. The model box has to be current before that, because the slider range and the
// drawn rectangle are measured from it. Picking is a mode that starts with StartPick, receives
// hits in OnSnap3D and finishes in EndPick. Drawing and the area readout work from the same stored
// normal and origin.
double Length(const CPanPoint& a) { return std::sqrt(Dot(a, a)); }
// The tolerance is absolute and per coordinate. It serves both for unit normals compared with the
// axes and for picked vertices in model units.
bool AlmostEqual(const CPanPoint& a, const CPanPoint& b) {
  return std::fabs(a.x - b.x) <= 1e-9 && std::fabs(a.y - b.y) <= 1e-9 && std::fabs(a.z - b.z) <= 1e-9;
}

// One inverted axis is enough to make a box empty. A box whose corners coincide is not empty,
// which is why ComputeModelBox can fall back to an all-zero one.
bool IsEmpty(const tagPAN_Rect& r) { return r.min.x > r.max.x || r.min.y > r.max.y || r.min.z > r.max.z; }

int ProfileInt(const char* key, int fallback) { return CProfileUtils::GetProfileIntA("Options", key, fallback); }

void Message(const char* key, const char* fallback) {
  MessageBeep(UINT(-1));
  AfxMessageBox(CTranslationUtils::sTranslate(key, fallback), MB_OK);
}

// A point or a direction of the active coordinate system in world
// coordinates (unchanged without one).
CPanPoint FromCurrent(IPanConvertView* view, const CPanPoint& p, bool direction) {
  CUserCoordSysMngr* systems = view ? view->GetUserCoordSysMngr() : nullptr;
  if (!systems || !systems->Find(systems->GetCurrentID())) return p;
  CPanPoint image = systems->CurrentToWorld(p);
  // A direction must not pick up the shift of the system's origin. With that origin at (10, 0, 0)
  // and unturned axes, (0, 0, 1) maps to (10, 0, 1), and taking away (10, 0, 0) gives (0, 0, 1)
  // again.
  return direction ? Sub(image, systems->CurrentToWorld({0, 0, 0})) : image;
}

void RegisterTemplates() {
  // Both dialog constructors come through here, so the texts and templates exist before either
  // window is created, and they are registered once however many dialogs are opened.
  static std::once_flag once;
  std::call_once(once, [] {
    CTranslationUtils::AddTexts("en", {{"D_3DVIEW_SECTION_CAPTION", "Section"},
                                       {"D_3DVIEW_SECTION_STATIC00", "Plane"},
                                       {"D_3DVIEW_SECTION_STATIC01", "Cut"},
                                       {"D_3DVIEW_SECTION_STATIC", "Position"},
                                       {"D_3DVIEW_SECTION_STATIC02", "Section area"},
                                       {"D_3DVIEW_SECTION_DISABLE_SLIDE", "Update while dragging"},
                                       {"D_3DVIEW_SECTION_DISABLE_PLANE", "Show plane"},
                                       {"D_3DVIEW_SECTION_DISABLE_SHADED", "Shaded section face"},
                                       {"D_3DVIEW_SECTION_SECTION_EXPORT", "Export..."},
                                       {"UNITS_", "Units"},
                                       {"IDS_SECTION_XY_PLANE", "XY plane"},
                                       {"IDS_SECTION_YZ_PLANE", "YZ plane"},
                                       {"IDS_SECTION_XZ_PLANE", "XZ plane"},
                                       {"IDS_SECTION_3VERTICES_PLANE", "Plane through 3 vertices"},
                                       {"IDS_SECTION_FACE_PLANE", "Plane of a face"},
                                       {"IDS_SECTION_EDGE_PLANE", "Plane normal to an edge"},
                                       {"IDS_SECTION_SELECT_PLANE", "Point and normal..."},
                                       {"IDS_SECTION_NOCUT_OPTION", "No cut"},
                                       {"IDS_SECTION_CUT_OPTION", "Cut"},
                                       {"IDS_SECTION_RCUT_OPTION", "Reverse cut"},
                                       {"IDS_SECTION_BOTH_OPTION", "Both sides"},
                                       {"IDS_SECTION_FACE_OPTION", "Section face only"},
                                       {"IDS_MSG_INVALID_NORMAL_VECTOR", "The normal vector is not valid."},
                                       {"IDS_MSG_CHOOSE_DIFF_VERTEX", "Choose a different vertex."},
                                       {"D_SELECT_PLANE_CAPTION", "Section Plane"}});
    CDialogTemplateDesc d;
    d.caption = "D_3DVIEW_SECTION_CAPTION";
    d.cx = 300;
    d.cy = 300;
    const DWORD combo = WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWNLIST;
    const DWORD check = WS_TABSTOP | BS_AUTOCHECKBOX;
    d.items = {{"Static", "D_3DVIEW_SECTION_STATIC00", IDC_STATIC, 0, 10, 8, 280, 14},
               {"ComboBox", "", IDC_SECTION_PLANE, combo, 10, 24, 280, 120},
               {"Static", "D_3DVIEW_SECTION_STATIC01", IDC_STATIC, 0, 10, 50, 280, 14},
               {"ComboBox", "", IDC_SECTION_CUT, combo, 10, 66, 280, 120},
               {"Static", "D_3DVIEW_SECTION_STATIC", IDC_STATIC, 0, 10, 92, 280, 14},
               {TRACKBAR_CLASS, "", IDC_SECTION_SLIDER, WS_TABSTOP, 10, 108, 280, 24},
               {"Button", "D_3DVIEW_SECTION_DISABLE_SLIDE", IDC_SECTION_LIVEDRAG, check, 10, 136, 280, 16},
               {"Button", "D_3DVIEW_SECTION_DISABLE_PLANE", IDC_SECTION_SHOWPLANE, check, 10, 154, 280, 16},
               {"Button", "D_3DVIEW_SECTION_DISABLE_SHADED", IDC_SECTION_SHADED, check, 10, 172, 280, 16},
               {"Static", "D_3DVIEW_SECTION_STATIC02", IDC_STATIC, 0, 10, 196, 280, 14},
               {"Edit", "", IDC_SECTION_AREA, ES_READONLY | WS_BORDER, 10, 212, 160, 20},
               {"Static", "UNITS_", IDC_STATIC, 0, 176, 196, 114, 14},
               {"ComboBox", "", IDC_SECTION_UNITS, combo, 176, 212, 114, 120},
               {"Button", "D_3DVIEW_SECTION_SECTION_EXPORT", IDC_SECTION_EXPORT, WS_TABSTOP, 10, 262, 90, 26},
               {"Button", "D_CLOSE", IDC_SECTION_CLOSE, WS_TABSTOP, 104, 262, 90, 26},
               {"Button", "D_HELP0", IDC_SECTION_HELP, WS_TABSTOP, 198, 262, 90, 26}};
    AfxRegisterDialogTemplate(IDD_SECTIONBAR, d);

    CDialogTemplateDesc p;
    p.caption = "D_SELECT_PLANE_CAPTION";
    p.cx = 260;
    p.cy = 150;
    // The last two ids are out of numeric order: 5142 is the middle field of the second row (i =
    // 4, so x = 10 + 82 = 92 and y = 50) and 5141 the right one. DoDataExchange follows the same
    // order, with 5142 as the y of the normal and 5141 as its z; change both together.
    const UINT ids[6] = {5137, 5138, 5139, 5140, 5142, 5141};
    for (int i = 0; i < 6; ++i)
      p.items.push_back({"Edit", "", ids[i], WS_TABSTOP | WS_BORDER, 10 + (i % 3) * 82, 10 + (i / 3) * 40, 76, 20});
    p.items.push_back({"Button", "D_OK", IDOK, WS_TABSTOP | BS_DEFPUSHBUTTON, 70, 110, 86, 26});
    p.items.push_back({"Button", "D_CANCEL", IDCANCEL, WS_TABSTOP, 164, 110, 86, 26});
    AfxRegisterDialogTemplate(IDD_SELECTPLANE, p);
  });
}

}  // namespace

// ---- The typed plane ------------------------------------------------------------------------

CPlanedlg::CPlanedlg(IPanConvertView* owner, CWnd* parent) : CDialog(IDD_SELECTPLANE, parent), m_pOwner(owner) {
  RegisterTemplates();
}

BOOL CPlanedlg::OnInitDialog() {
  CDialog::OnInitDialog();
  CDialogTranslate::TranslateDlg(this, IDD_SELECTPLANE);
  return TRUE;
}

// Runs in both directions: it fills the fields when the dialog opens and reads them back on OK,
// after which the two world getters give the typed values.
void CPlanedlg::DoDataExchange(CDataExchange* dx) {
  CDialog::DoDataExchange(dx);
  DDX_Text(dx, 5137, m_dPoint[0]);
  DDX_Text(dx, 5138, m_dPoint[1]);
  DDX_Text(dx, 5139, m_dPoint[2]);
  DDX_Text(dx, 5140, m_dNormal[0]);
  DDX_Text(dx, 5142, m_dNormal[1]);
  DDX_Text(dx, 5141, m_dNormal[2]);
}

CPanPoint CPlanedlg::GetWorldPoint() const {
  return FromCurrent(m_pOwner, {m_dPoint[0], m_dPoint[1], m_dPoint[2]}, false);
}

// The result need not have unit length, since SetNormal scales it and refuses one that is too
// short.
CPanPoint CPlanedlg::GetWorldNormal() const {
  return FromCurrent(m_pOwner, {m_dNormal[0], m_dNormal[1], m_dNormal[2]}, true);
}

// ---- The bar -----------------------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CNyxSecDlgBar, CNyxDialogBar)
  ON_WM_DESTROY()
  ON_WM_HSCROLL()
  ON_CBN_SELCHANGE(IDC_SECTION_PLANE, &CNyxSecDlgBar::OnPlaneChange)
  ON_CBN_SELCHANGE(IDC_SECTION_CUT, &CNyxSecDlgBar::OnCutChange)
  ON_CBN_SELCHANGE(IDC_SECTION_UNITS, &CNyxSecDlgBar::OnUnitsChange)
  ON_BN_CLICKED(IDC_SECTION_LIVEDRAG, &CNyxSecDlgBar::OnLiveDrag)
  ON_BN_CLICKED(IDC_SECTION_SHOWPLANE, &CNyxSecDlgBar::OnShowPlane)
  ON_BN_CLICKED(IDC_SECTION_SHADED, &CNyxSecDlgBar::OnShaded)
  ON_BN_CLICKED(IDC_SECTION_EXPORT, &CNyxSecDlgBar::OnExport)
  ON_BN_CLICKED(IDC_SECTION_CLOSE, &CNyxSecDlgBar::OnClose)
  ON_MESSAGE(WM_NYX_SNAP3D, &CNyxSecDlgBar::OnSnap3D)
END_MESSAGE_MAP()

CNyxSecDlgBar::CNyxSecDlgBar(IPanConvertView* owner, int exportFlag)
    : CNyxDialogBar(owner, IDD_SECTIONBAR, WM_NYX_SECTIONBAR_CLOSED, 1), m_nExport(exportFlag) {
  RegisterTemplates();
}

// The exception has to be caught here, because one that leaves a destructor ends the program. The
// control may also have lost its window by now, hence the handle test.
CNyxSecDlgBar::~CNyxSecDlgBar() {
  CDOLVControl* control = m_pOwner ? m_pOwner->GetViewControl() : nullptr;
  if (control && control->GetSafeHwnd()) {
    try {
      control->SetPair1147(8, 0);  // the engine's tool state back to rest
    } catch (CDOLVException* e) {
      LogDOLVError(e);
    }
  }
}

int CNyxSecDlgBar::CreateBar(CWnd* parentFrame, int) { return CDialog::Create(IDD_SECTIONBAR, parentFrame) ? 1 : 0; }

BOOL CNyxSecDlgBar::OnInitDialog() {
  CDialog::OnInitDialog();
  CDialogTranslate::TranslateDlg(this, IDD_SECTIONBAR);
  return TRUE;
}

// Without a selection the list still holds one reference, with both values zero, so loops over the
// targets run at least once.
std::vector<PanNodeRef> CNyxSecDlgBar::Targets() const {
  if (!m_selectedNodes.empty()) return m_selectedNodes;
  return {PanNodeRef{0, 0}};
}

// Read from the profile on every call and not cached: OnShaded only has to store the new value for
// ApplySection and RefreshSection to see it.
int CNyxSecDlgBar::Shaded() const { return ProfileInt("SHADEDSECTIONFACE", 0) ? 1 : 0; }

// Sets the defaults, then lets OnSelectionChanged replace them with a plane the engine already
// holds. The lists must be filled and m_bFirstActivation set before that call, since it selects
// list entries and treats the first run differently.
int CNyxSecDlgBar::InitBar() {
  if (!GetSafeHwnd()) return 0;
  CDOLVControl* control = m_pOwner ? m_pOwner->GetViewControl() : nullptr;
  if (m_pOwner) m_nDocumentUnit = short(m_pOwner->GetDocumentUnits());
  // The factor is the file format's, as the measuring tools keep it.
  m_dCalibration = LoadCalibrationFactor(control);
  auto* planes = static_cast<CComboBox*>(GetDlgItem(IDC_SECTION_PLANE));
  auto* cuts = static_cast<CComboBox*>(GetDlgItem(IDC_SECTION_CUT));
  // Filled only while both lists are empty, so a repeated call adds no second set of entries.
  if (planes && cuts && planes->GetCount() == 0 && cuts->GetCount() == 0) {
    static const char* const kPlanes[][2] = {{"IDS_SECTION_XY_PLANE", "XY plane"},
                                             {"IDS_SECTION_YZ_PLANE", "YZ plane"},
                                             {"IDS_SECTION_XZ_PLANE", "XZ plane"},
                                             {"IDS_SECTION_3VERTICES_PLANE", "Plane through 3 vertices"},
                                             {"IDS_SECTION_FACE_PLANE", "Plane of a face"},
                                             {"IDS_SECTION_EDGE_PLANE", "Plane normal to an edge"},
                                             {"IDS_SECTION_SELECT_PLANE", "Point and normal..."}};
    static const char* const kCuts[][2] = {{"IDS_SECTION_NOCUT_OPTION", "No cut"},
                                           {"IDS_SECTION_CUT_OPTION", "Cut"},
                                           {"IDS_SECTION_RCUT_OPTION", "Reverse cut"},
                                           {"IDS_SECTION_BOTH_OPTION", "Both sides"},
                                           {"IDS_SECTION_FACE_OPTION", "Section face only"}};
    // The item data equals the position, and both equal the kPlane values. Elsewhere the choice is
    // passed straight to SetCurSel, so the order here must match the enumeration and the list must
    // stay unsorted.
    for (int i = 0; i < 7; ++i)
      planes->SetItemData(planes->AddString(CTranslationUtils::sTranslate(kPlanes[i][0], kPlanes[i][1])), i);
    for (int i = 0; i < 5; ++i)
      cuts->SetItemData(cuts->AddString(CTranslationUtils::sTranslate(kCuts[i][0], kCuts[i][1])), i);
  }
  m_nPlaneChoice = kPlaneYZ;
  m_normal = {1, 0, 0};
  m_nCutOption = kNoCut;
  m_bShowPlane = m_bLiveDrag = TRUE;
  if (planes) planes->SetCurSel(m_nPlaneChoice);
  if (cuts) cuts->SetCurSel(m_nCutOption);
  CheckDlgButton(IDC_SECTION_LIVEDRAG, 1);
  CheckDlgButton(IDC_SECTION_SHOWPLANE, 1);
  CheckDlgButton(IDC_SECTION_SHADED, Shaded());
  if (auto* slider = static_cast<CSliderCtrl*>(GetDlgItem(IDC_SECTION_SLIDER))) {
    slider->SetRange(0, 100);
    slider->SetTicFreq(4);
    slider->SetPageSize(4);
    slider->SendMessage(TBM_SETLINESIZE, 0, 2);
  }
  const int unit = ProfileInt("DEFAULTUNITS", 1);
  m_nAreaUnit = short(m_pOwner ? m_pOwner->GetFileUnits(unit) : unit);
  if (auto* units = static_cast<CComboBox*>(GetDlgItem(IDC_SECTION_UNITS)))
    CUnitUtils::FillSurfaceUnitsCombo(units, m_nAreaUnit);
  // Makes OnSelectionChanged start from the centre of the model box and take over the cut option
  // of a plane it finds.
  m_bFirstActivation = true;
  OnSelectionChanged();
  // The choice may have become -1 in OnSelectionChanged, for a plane that lies along none of the
  // axes. ChoosePlane then only clears the list selection, and the plane just taken over stays.
  ChoosePlane(m_nPlaneChoice);
  if (!m_nExport)
    if (CWnd* button = GetDlgItem(IDC_SECTION_EXPORT)) button->ShowWindow(SW_HIDE);
  UpdateExportButton();
  return 1;
}

void CNyxSecDlgBar::ComputeModelBox() {
  // Starts inverted, as the mark for "nothing found yet". The range of the nodes is tried first,
  // then the page size. If both leave it empty or the engine throws, a zero box is used, which
  // ComputeLocalRange can still handle.
  m_modelBox = tagPAN_Rect{{1, 1, 1}, {-1, -1, -1}};
  CDOLVControl* control = m_pOwner ? m_pOwner->GetViewControl() : nullptr;
  try {
    if (m_pOwner) m_pOwner->GetNodesRange(Targets(), 0, m_modelBox);
    if (IsEmpty(m_modelBox) && control && control->GetSafeHwnd()) control->GetPageSize(m_modelBox, 0);
  } catch (CDOLVException* e) {
    LogDOLVError(e);
  }
  if (IsEmpty(m_modelBox)) m_modelBox = tagPAN_Rect{};
}

int CNyxSecDlgBar::OnSelectionChanged() {
  // EndPick resets the mode, so it is kept here. A running pick is restarted to give the snap the
  // new selection, and in that case no plane is applied until the user has picked one.
  const int mode = m_nPickMode;
  EndPick();
  if (!CNyxDialogBar::OnSelectionChanged()) return 0;
  ComputeModelBox();
  if (mode) {
    StartPick(mode);
    return 1;
  }
  CPanPoint origin = m_origin, normal = m_normal;
  if (m_bFirstActivation)
    origin = {(m_modelBox.min.x + m_modelBox.max.x) / 2, (m_modelBox.min.y + m_modelBox.max.y) / 2,
              (m_modelBox.min.z + m_modelBox.max.z) / 2};
  if (CDOLVControl* control = m_pOwner->GetViewControl(); control && control->GetSafeHwnd()) {
    try {
    // The first target that holds a display item decides, and only its first item is read. The
    // item is copied out before the memory is unlocked and freed; both handles of the request are
    // released here, also when nothing was found.
    for (const PanNodeRef& node : Targets()) {
      DOLV_DisplayItemsRequest request{};
      request.nId = uint32_t(node.id);
      control->GetDisplayItems(request);
      PAN_CtlDisplayItem plane{};
      bool found = false;
      if (request.hItems) {
        if (auto* items = static_cast<const PAN_CtlDisplayItem*>(::GlobalLock(request.hItems))) {
          if (request.nItems > 0) {
            plane = items[0];
            found = true;
          }
          ::GlobalUnlock(request.hItems);
        }
        ::GlobalFree(request.hItems);
      }
      if (request.hEntities) ::GlobalFree(request.hEntities);
      if (!found) continue;
      origin = {plane.point.x, plane.point.y, plane.point.z};
      normal = {plane.normal.x, plane.normal.y, plane.normal.z};
      const double n = Length(normal);
      CPanPoint unit = n > 0 ? Scale(normal, 1 / n) : normal;
      auto is = [&](double x, double y, double z) { return AlmostEqual(unit, {x, y, z}); };
      // Compared after scaling to unit length, so a stored normal of (0, 0, 5) still counts as the
      // XY plane. Anything else gives -1, which leaves the list without a selection.
      m_nPlaneChoice = is(0, 0, 1) ? kPlaneXY : is(1, 0, 0) ? kPlaneYZ : is(0, 1, 0) ? kPlaneXZ : -1;
      if (auto* planes = static_cast<CComboBox*>(GetDlgItem(IDC_SECTION_PLANE))) planes->SetCurSel(m_nPlaneChoice);
      // On later selection changes a bar set to "No cut" keeps that option, even if the node
      // carries an enabled plane; only the plane's position and normal are taken over.
      if (m_bFirstActivation || m_nCutOption != kNoCut) {
        const int f = plane.nFlags;
        // Reverses the flags that ApplySection writes, and the order of the tests matters when
        // several bits are set. A final reverse cut is stored as 0x05: it has neither 0x02 nor
        // 0x08, but has 0x01. A final plain cut, 0x04, matches none of them and falls through to
        // kCut.
        m_nCutOption = plane.nState != PAN_SECTION_ENABLED ? kNoCut
                       : (f & 0x02)                      ? kFaceOnly
                       : (f & 0x08)                      ? kBothSides
                       : (f & 0x01)                      ? kReverseCut
                                                         : kCut;
        if (auto* cuts = static_cast<CComboBox*>(GetDlgItem(IDC_SECTION_CUT))) cuts->SetCurSel(m_nCutOption);
      }
      break;
    }
    } catch (CDOLVException* e) {
      LogDOLVError(e);  // an engine without planes: the bar's own plane stays
    }
  }
  m_bFirstActivation = false;
  SetPlane(normal, origin, TRUE);
  return 1;
}

int CNyxSecDlgBar::SetNormal(const CPanPoint& normal) {
  const double n = Length(normal);
  // The negated comparison also catches NaN, and isfinite catches overflow. On failure the user is
  // told and the previous normal, frame and range stay untouched, so callers can simply try again.
  if (!(n >= 1e-12) || !std::isfinite(n)) {
    Message("IDS_MSG_INVALID_NORMAL_VECTOR", "The normal vector is not valid.");
    return 0;
  }
  m_normal = Scale(normal, 1 / n);
  // The plane frame: x and y across the normal, z along it.
  const CPanPoint seed = std::fabs(m_normal.x) < 0.9 ? CPanPoint{1, 0, 0} : CPanPoint{0, 1, 0};
  // u, v and the normal form a right-handed set of unit vectors. For the normal (0, 0, 1) the seed
  // is (1, 0, 0), u becomes (0, -1, 0) and v (1, 0, 0). The seed is switched near the x axis,
  // where the cross product would shrink towards zero.
  m_u = Cross(seed, m_normal);
  m_u = Scale(m_u, 1 / Length(m_u));
  m_v = Cross(m_normal, m_u);
  // Has to come last, since the range is measured with the new frame.
  ComputeLocalRange();
  return 1;
}

// Local coordinates are counted from the centre of the model box, so z = 0 is the plane through
// the middle. ToWorld is the exact counterpart because the frame vectors are perpendicular and of
// unit length; both depend on the current box and normal.
CPanPoint CNyxSecDlgBar::ToLocal(const CPanPoint& p) const {
  const CPanPoint centre{(m_modelBox.min.x + m_modelBox.max.x) / 2, (m_modelBox.min.y + m_modelBox.max.y) / 2,
                         (m_modelBox.min.z + m_modelBox.max.z) / 2};
  const CPanPoint d = Sub(p, centre);
  return {Dot(d, m_u), Dot(d, m_v), Dot(d, m_normal)};
}

CPanPoint CNyxSecDlgBar::ToWorld(const CPanPoint& p) const {
  const CPanPoint centre{(m_modelBox.min.x + m_modelBox.max.x) / 2, (m_modelBox.min.y + m_modelBox.max.y) / 2,
                         (m_modelBox.min.z + m_modelBox.max.z) / 2};
  return Add(centre, Add(Scale(m_u, p.x), Add(Scale(m_v, p.y), Scale(m_normal, p.z))));
}

// The model box in the plane frame, 10 % wider across and 5 % deeper at
// each end.
void CNyxSecDlgBar::ComputeLocalRange() {
  tagPAN_Rect r{{1e300, 1e300, 1e300}, {-1e300, -1e300, -1e300}};
  // The bits of i pick the corner: i = 5 takes the maximum of x, the minimum of y and the maximum
  // of z.
  for (int i = 0; i < 8; ++i) {
    const CPanPoint corner{i & 1 ? m_modelBox.max.x : m_modelBox.min.x, i & 2 ? m_modelBox.max.y : m_modelBox.min.y,
                           i & 4 ? m_modelBox.max.z : m_modelBox.min.z};
    const CPanPoint l = ToLocal(corner);
    r.min = {std::min(r.min.x, l.x), std::min(r.min.y, l.y), std::min(r.min.z, l.z)};
    r.max = {std::max(r.max.x, l.x), std::max(r.max.y, l.y), std::max(r.max.z, l.z)};
  }
  // The lower limit keeps a flat or empty box from giving a zero range, by which SliderFromOrigin
  // would have to divide.
  const double dx = std::max(r.max.x - r.min.x, 1e-12), dy = std::max(r.max.y - r.min.y, 1e-12),
               dz = std::max(r.max.z - r.min.z, 1e-12);
  r.min.x -= dx * 0.1, r.max.x += dx * 0.1;
  r.min.y -= dy * 0.1, r.max.y += dy * 0.1;
  // A box 100 deep along the normal spans -50 to 50 and becomes -55 to 55. At either end of the
  // slider the plane therefore stands clear of the model.
  r.min.z -= dz * 0.05, r.max.z += dz * 0.05;
  m_localRange = r;
}

// With a range of -55 to 55, the box centre gives 100 / 110 * 55 = 50. Points beyond the range are
// clamped to the ends of the slider.
int CNyxSecDlgBar::SliderFromOrigin(const CPanPoint& origin) const {
  const double depth = m_localRange.max.z - m_localRange.min.z;
  const double s = depth > 0 ? 100.0 / depth * (ToLocal(origin).z - m_localRange.min.z) : 0;
  return int(std::clamp(std::lround(s), 0L, 100L));
}

CPanPoint CNyxSecDlgBar::OriginFromSlider(int position) const {
  const double depth = m_localRange.max.z - m_localRange.min.z;
  return ToWorld({0, 0, depth / 100.0 * position + m_localRange.min.z});
}

// The stored origin is the slider step nearest to the given point, on the line through the box
// centre along the normal. With a depth of 110, a point 20 above the centre gives 68.18, so step
// 68, and the plane lies at 1.1 * 68 - 55 = 19.8. Slider and plane thus always agree.
void CNyxSecDlgBar::SetOrigin(const CPanPoint& origin, bool moveSlider) {
  const int s = SliderFromOrigin(origin);
  m_origin = OriginFromSlider(s);
  if (moveSlider)
    if (auto* slider = static_cast<CSliderCtrl*>(GetDlgItem(IDC_SECTION_SLIDER))) slider->SetPos(s);
}

// The normal goes first, because the origin is converted to a slider step in the frame and range
// that SetNormal builds. A refused normal returns 0 before anything has changed.
int CNyxSecDlgBar::SetPlane(const CPanPoint& normal, const CPanPoint& origin, BOOL apply) {
  if (!SetNormal(normal)) return 0;
  SetOrigin(origin, true);
  if (apply) ApplySection(TRUE);
  return 1;
}

// One plane per node: what the node held before is taken away first, so a
// moved plane or "no cut" leaves no earlier cut behind.
void CNyxSecDlgBar::ApplySection(BOOL final) {
  CDOLVControl* control = m_pOwner ? m_pOwner->GetViewControl() : nullptr;
  if (!control || !control->GetSafeHwnd()) return;
  // 0x04 is added only when final is set; intermediate steps of a drag leave it out. The face-only
  // option has the same value either way. OnSelectionChanged decodes these bits, so a new option
  // needs a matching test there.
  int flags = 0;
  switch (m_nCutOption) {
    case kCut: flags = final ? 0x04 : 0x00; break;
    case kReverseCut: flags = final ? 0x05 : 0x01; break;
    case kBothSides: flags = final ? 0x0C : 0x08; break;
    case kFaceOnly: flags = 0x02; break;
    default: break;
  }
  if (m_nCutOption != kNoCut && Shaded()) flags |= PAN_SECTION_SHADED;
  const std::vector<PanNodeRef> nodes = Targets();
  // The bar's handlers run from window messages: an engine that refuses the
  // plane leaves the model as it is.
  try {
  for (const PanNodeRef& node : nodes) {
    PAN_CtlDisplayItem remove{};
    remove.nID = uint32_t(node.id);
    remove.nState = PAN_SECTION_REMOVE;
    remove.nFlags = PAN_SECTION_ALL;
    control->SetDisplayItem(remove);
    if (m_nCutOption == kNoCut && !m_bShowPlane) continue;
    // Without a cut the plane stays with the node, disabled, for the next
    // time the bar opens.
    PAN_CtlDisplayItem plane{};
    plane.nID = uint32_t(node.id);
    plane.point = {m_origin.x, m_origin.y, m_origin.z};
    plane.normal = {m_normal.x, m_normal.y, m_normal.z};
    plane.nState = m_nCutOption == kNoCut ? PAN_SECTION_DISABLED : PAN_SECTION_ENABLED;
    plane.nFlags = flags;
    control->SetDisplayItem(plane);
  }
  } catch (CDOLVException* e) {
    LogDOLVError(e);
  }
  // Kept apart from the block above, so the model tree is still brought up to date when the engine
  // refuses a plane. The tree receives null when nothing is selected, not the zero reference that
  // Targets supplies.
  try {
    if (C3DModelTree* tree = m_pOwner ? m_pOwner->GetModelTree() : nullptr)
      tree->SyncNodeStates(m_selectedNodes.empty() ? nullptr : &m_selectedNodes, 1, m_nCutOption != kNoCut ? 1 : 0);
  } catch (CDOLVException* e) {
    LogDOLVError(e);
  }
  Repaint();
  // Comes after the planes are set, since the button's state depends on what the engine holds now.
  UpdateExportButton();
}

// The axes are those of the active coordinate system, turned into world directions. The XY plane
// has the z axis as its normal, YZ the x axis and XZ the y axis.
CPanPoint CNyxSecDlgBar::AxisNormal(int choice) const {
  const CPanPoint axis = choice == kPlaneXY ? CPanPoint{0, 0, 1} : choice == kPlaneYZ ? CPanPoint{1, 0, 0}
                                                                                      : CPanPoint{0, 1, 0};
  return FromCurrent(m_pOwner, axis, true);
}

void CNyxSecDlgBar::ChoosePlane(int choice) {
  // A pick still running for the former choice has to end first, otherwise its next hit would
  // replace the plane chosen here.
  EndPick();
  const int previous = m_nPlaneChoice;
  if (auto* planes = static_cast<CComboBox*>(GetDlgItem(IDC_SECTION_PLANE))) planes->SetCurSel(choice);
  m_nPlaneChoice = choice;
  switch (choice) {
    case kPlaneXY:
    case kPlaneYZ:
    // m_origin lies on the line through the box centre along the old normal. Changing to a
    // perpendicular axis with the same box therefore puts the plane at the centre, slider step 50,
    // whatever the former position was.
    case kPlaneXZ: SetPlane(AxisNormal(choice), m_origin, TRUE); break;
    case kPlane3Vertices: StartPick(1); break;
    case kPlaneFace: StartPick(3); break;
    case kPlaneEdge: StartPick(2); break;
    case kPlaneTyped: {
      // Asks again until SetPlane accepts the normal or the user cancels; SetPlane has already
      // shown the message. Each round builds a new dialog, so rejected entries are not kept.
      // Cancel puts back the previous choice in the list and leaves the plane alone.
      for (;;) {
        CPlanedlg typed(m_pOwner, this);
        if (typed.DoModal() != IDOK) {
          m_nPlaneChoice = previous;
          if (auto* planes = static_cast<CComboBox*>(GetDlgItem(IDC_SECTION_PLANE))) planes->SetCurSel(previous);
          break;
        }
        if (SetPlane(typed.GetWorldNormal(), typed.GetWorldPoint(), TRUE)) break;
      }
      break;
    }
    default: break;
  }
}

// Only the three axis planes follow the active coordinate system. Picked and typed planes were
// converted to world coordinates when they were set and stay where they are.
void CNyxSecDlgBar::RecomputePlane() {
  if (m_nPlaneChoice >= kPlaneXY && m_nPlaneChoice <= kPlaneXZ) SetPlane(AxisNormal(m_nPlaneChoice), m_origin, TRUE);
}

void CNyxSecDlgBar::ChooseCut(int option) {
  if (option < kNoCut || option > kFaceOnly) return;
  m_nCutOption = option;
  if (auto* cuts = static_cast<CComboBox*>(GetDlgItem(IDC_SECTION_CUT))) cuts->SetCurSel(option);
  ApplySection(TRUE);
}

// Codes 0 to 7 are the trackbar notifications that carry a move; the end-of-track code, 8, is
// ignored. While the thumb is dragged (5) the section is applied as not final, and the release
// that follows applies it as final. SetOrigin is told not to move the slider, which already stands
// at this position.
void CNyxSecDlgBar::Slide(int code, int position) {
  if (code < 0 || code > 7) return;
  if (code == 5 && !m_bLiveDrag) return;  // thumb tracking without live drag
  SetOrigin(OriginFromSlider(position), false);
  ApplySection(code != 5);
}

void CNyxSecDlgBar::OnHScroll(UINT code, UINT, CScrollBar* bar) {
  auto* slider = static_cast<CSliderCtrl*>(GetDlgItem(IDC_SECTION_SLIDER));
  if (!slider || (bar && bar->GetSafeHwnd() != slider->GetSafeHwnd())) return;
  // The position is read from the slider itself, because the message carries one only for the
  // thumb codes.
  Slide(int(code), slider->GetPos());
}

void CNyxSecDlgBar::OnPlaneChange() {
  auto* planes = static_cast<CComboBox*>(GetDlgItem(IDC_SECTION_PLANE));
  const int sel = planes ? planes->GetCurSel() : -1;
  if (sel >= 0) ChoosePlane(int(planes->GetItemData(sel)));
}

void CNyxSecDlgBar::OnCutChange() {
  auto* cuts = static_cast<CComboBox*>(GetDlgItem(IDC_SECTION_CUT));
  const int sel = cuts ? cuts->GetCurSel() : -1;
  if (sel >= 0) ChooseCut(int(cuts->GetItemData(sel)));
}

void CNyxSecDlgBar::OnUnitsChange() {
  auto* units = static_cast<CComboBox*>(GetDlgItem(IDC_SECTION_UNITS));
  const int sel = units ? units->GetCurSel() : -1;
  if (sel < 0) return;
  const short unit = short(units->GetItemData(sel));
  if (unit == m_nAreaUnit) return;
  m_nAreaUnit = unit;
  // m_dArea stays in document units, so a change of unit needs only a new display and no new
  // request to the engine.
  ShowSectionArea();
}

void CNyxSecDlgBar::OnLiveDrag() {
  m_bLiveDrag = !m_bLiveDrag;
  CheckDlgButton(IDC_SECTION_LIVEDRAG, m_bLiveDrag ? 1 : 0);
}

// The plane is drawn by DrawSectionPlane at the next paint, so a repaint is enough here.
void CNyxSecDlgBar::OnShowPlane() {
  m_bShowPlane = !m_bShowPlane;
  CheckDlgButton(IDC_SECTION_SHOWPLANE, m_bShowPlane ? 1 : 0);
  Repaint();
}

void CNyxSecDlgBar::OnShaded() {
  const int shaded = Shaded() ? 0 : 1;
  // Must be stored before ApplySection, which reads the setting back through Shaded. Without a cut
  // there is no shading flag to renew.
  CProfileUtils::WriteProfileInt("Options", "SHADEDSECTIONFACE", shaded);
  CheckDlgButton(IDC_SECTION_SHADED, shaded);
  if (m_nCutOption != kNoCut) ApplySection(TRUE);
}

void CNyxSecDlgBar::OnExport() {
  if (m_pOwner) m_pOwner->ExportSectionCurves(nullptr);
}

// Export needs a vector document whose engine holds a plane.
void CNyxSecDlgBar::UpdateExportButton() {
  CWnd* button = GetDlgItem(IDC_SECTION_EXPORT);
  if (!button || !m_pOwner) return;
  const bool vector = m_pOwner->GetFileInfo().nType == PAN_KIND_VECTOR;
  button->EnableWindow(vector && m_pOwner->SectionPlanes(6) != -1);
}

void CNyxSecDlgBar::OnClose() { DestroyWindow(); }
// The bar is modeless: the default handler would only hide it, so the window is destroyed
// explicitly.
void CNyxSecDlgBar::OnCancel() { DestroyWindow(); }

// The position and the unit are read while the window and its controls still exist. EndPick must
// also come before the base class call, since it uses the slider and stops a snap that was given
// this window's handle. InitBar reads the stored unit again.
void CNyxSecDlgBar::OnDestroy() {
  CRect r;
  GetWindowRect(&r);
  char pos[64];
  std::snprintf(pos, sizeof pos, "%ld,%ld", long(r.left), long(r.top));
  CProfileUtils::WriteProfileStringA("Options", "SECTIONDLGPOS", pos);
  if (auto* units = static_cast<CComboBox*>(GetDlgItem(IDC_SECTION_UNITS)); units && units->GetCurSel() >= 0)
    CProfileUtils::WriteProfileInt("Options", "DEFAULTUNITS", int(units->GetItemData(units->GetCurSel())));
  EndPick();
  CNyxDialogBar::OnDestroy();
}

void CNyxSecDlgBar::Repaint() {
  CDOLVControl* control = m_pOwner ? m_pOwner->GetViewControl() : nullptr;
  if (control && control->GetSafeHwnd()) control->Invalidate(FALSE);
}

// ---- Picking ---------------------------------------------------------------------------------

void CNyxSecDlgBar::StartPick(int mode) {
  EndPick();
  CDOLVControl* control = m_pOwner ? m_pOwner->GetViewControl() : nullptr;
  if (!control || !GetSafeHwnd()) return;
  const int mask = mode == 1 ? SNAP3D_VERTEX : mode == 2 ? SNAP3D_EDGE : SNAP3D_FACEPOINT;
  // The snap is given this window's handle and reports its hits through WM_NYX_SNAP3D to OnSnap3D.
  // The bar keeps no pointer to it and ends it through the owner's EndSnap.
  m_pOwner->StartSnap(new CSnapComposite(control, GetSafeHwnd(), m_pOwner, m_selectedNodes, mask));
  // Set before ShowPickEntities, which reads the mode to decide what to show.
  m_nPickMode = mode;
  if (mode == 1 || mode == 2) ShowPickEntities(true);
  m_picked.clear();
  // The slider stays disabled until EndPick, so the plane cannot be dragged while a new one is
  // being picked.
  if (CWnd* slider = GetDlgItem(IDC_SECTION_SLIDER)) slider->EnableWindow(FALSE);
}

// Does nothing when no pick is running, so it can be called from anywhere. The entities are hidden
// while the mode is still set, because ShowPickEntities needs it to hide the same kind it showed.
void CNyxSecDlgBar::EndPick() {
  if (!m_nPickMode) return;
  if (m_nPickMode == 1 || m_nPickMode == 2) ShowPickEntities(false);
  if (m_pOwner) m_pOwner->EndSnap(TRUE);
  m_nPickMode = 0;
  if (CWnd* slider = GetDlgItem(IDC_SECTION_SLIDER)) slider->EnableWindow(TRUE);
  Repaint();
}

void CNyxSecDlgBar::ShowPickEntities(bool show) {
  CDOLVControl* control = m_pOwner ? m_pOwner->GetViewControl() : nullptr;
  if (!control || !control->GetSafeHwnd()) return;
  try {
  for (const PanNodeRef& node : Targets()) {
    PAN_CtlShowEntityRequest request{};
    request.nID = int32_t(node.id);
    request.nAction = int16_t(show ? 1 : 2);
    request.nValues[0] = 2;
    request.nValues[1] = m_nPickMode == 1 ? 64 : 32;
    request.nValues[3] = 255;
    control->ShowEntity(request);
  }
  } catch (CDOLVException* e) {
    LogDOLVError(e);
  }
}

LRESULT CNyxSecDlgBar::OnSnap3D(WPARAM, LPARAM l) {
  const CPanSnapHit* hit = SnapHitOf(reinterpret_cast<const CSnap*>(l));
  if (!hit) return 0;
  const CPanPoint at = hit->GetPosition();
  switch (m_nPickMode) {
    case 1: {
      // A repeated vertex would give no plane. It is refused, and the points picked so far are
      // kept.
      for (const CPanPoint& p : m_picked)
        if (AlmostEqual(p, at)) {
          Message("IDS_MSG_CHOOSE_DIFF_VERTEX", "Choose a different vertex.");
          return 1;
        }
      m_picked.push_back(at);
      if (m_picked.size() < 3) return 1;
      // The second vertex is the corner of the two sides and also the origin: (1, 0, 0), (0, 0,
      // 0), (0, 1, 0) give the normal (0, 0, 1). Three vertices in a line give a zero vector,
      // which SetPlane refuses; the points are cleared by then and the pick goes on with a fresh
      // set.
      const CPanPoint normal = Cross(Sub(m_picked[0], m_picked[1]), Sub(m_picked[2], m_picked[1]));
      const CPanPoint origin = m_picked[1];
      m_picked.clear();
      if (SetPlane(normal, origin, TRUE)) EndPick();
      return 1;
    }
    case 2:
      // Without a usable direction SetPlane returns 0 and the pick stays active for another edge.
      // Faces work the same way below.
      if (SetPlane(hit->GetEdgeDirection(), at, TRUE)) EndPick();
      m_picked.clear();
      return 1;
    case 3:
      if (SetPlane(hit->GetFaceNormal(), at, TRUE)) EndPick();
      m_picked.clear();
      return 1;
    default: return 0;
  }
}

// ---- Drawing and the area ------------------------------------------------------------------------

void CNyxSecDlgBar::PlaneCorners(CPanPoint corners[4]) const {
  const double z = ToLocal(m_origin).z;
  const tagPAN_Rect& r = m_localRange;
  corners[0] = ToWorld({r.min.x, r.min.y, z});
  corners[1] = ToWorld({r.min.x, r.max.y, z});
  corners[2] = ToWorld({r.max.x, r.max.y, z});
  corners[3] = ToWorld({r.max.x, r.min.y, z});
}

void CNyxSecDlgBar::DrawSectionPlane() {
  if (!m_bShowPlane || !m_pOwner || !m_pOwner->GetViewControl()) return;
  CPanPoint c[4];
  PlaneCorners(c);
  // The matching glPopAttrib puts back the groups saved here. A further state change in this
  // method needs its group in the mask, or it would stay set for whatever is drawn next.
  glPushAttrib(0x610D);
  glDisable(GL_CLIP_PLANE1);
  glDisable(GL_CULL_FACE);
  glDisable(GL_LIGHTING);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LESS);
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_SRC_ALPHA);
  auto polygon = [&] {
    glBegin(GL_POLYGON);
    for (const CPanPoint& p : c) {
      glNormal3d(m_normal.x, m_normal.y, m_normal.z);
      glVertex3d(p.x, p.y, p.z);
    }
    glEnd();
  };
  glColor4d(1, 1, 1, 0.5);
  glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
  // The same four corners are drawn twice: first as a half-transparent white face, then as a blue
  // outline with blending off.
  polygon();
  glDisable(GL_BLEND);
  glColor3d(0, 0, 1);
  glPolygonMode(GL_FRONT_AND_BACK, GL_LINE);
  glLineWidth(2.0f);
  polygon();
  glPopAttrib();
}

void CNyxSecDlgBar::RefreshSection() {
  // The area stays 0 when section faces are not shaded, when there is no control window or when
  // the request fails.
  m_dArea = 0;
  CDOLVControl* control = m_pOwner ? m_pOwner->GetViewControl() : nullptr;
  if (Shaded() && control && control->GetSafeHwnd()) {
    // The section faces are where the enabled planes cut the bodies: their
    // area is that of the closed outlines the section curves make.
    PAN_CtlSectionCurves request;
    request.nID = 0;
    try {
      control->Request1132(reinterpret_cast<LPARAM>(&request));
    } catch (CDOLVException* e) {
      LogDOLVError(e);
      // Cleared so that a handle from a failed request is neither read nor freed below.
      request.hCurves = nullptr;
    }
    if (request.hCurves) {
      // The curves are flattened along the bar's current normal. If the lock fails, SectionArea
      // receives null and returns 0.
      m_dArea = SectionArea(static_cast<const PAN_CtlSectionCurve*>(::GlobalLock(request.hCurves)),
                            request.nCurves, m_normal);
      ::GlobalUnlock(request.hCurves);
      ::GlobalFree(request.hCurves);
    }
  }
  ShowSectionArea();
}

void CNyxSecDlgBar::ShowSectionArea() {
  // Works on a copy, so repeated calls do not convert or scale the stored area again.
  double area = m_dArea;
  CUnitUtils::ConvertUnits(area, m_nDocumentUnit, m_nAreaUnit, TRUE);
  // The calibration factor applies to lengths, so an area takes its square: with a factor of 1.5,
  // an area of 100 is shown as 225.
  area *= m_dCalibration * m_dCalibration;
  std::string text;
  FormatDecimalValue(area, text, ProfileInt("DECIMALDIGITS", 6));
  SetDlgItemText(IDC_SECTION_AREA, text.c_str());
}
