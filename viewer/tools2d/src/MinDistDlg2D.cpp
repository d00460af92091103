// The minimum-distance page: its template, the two entity sets picked with
// the entity snap (whole nets or single entities, highlighted in the set's
// colour), the engine's minimum distance between them in the chosen unit
// with the document format's calibration, drawn, zoomed to or handed to the
// markup view, and the saved state.
#include "MinDistDlg2D.h"

#include <afxrescode.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include <ctlbase/panmsgs.h>
#include <profileutils.h>
#include <uilang.h>
#include <unitutils.h>

#include "DistDlg2D.h"
#include "EntityAccess.h"
#include "EntitySet.h"
#include "Measure2DMessages.h"
#include "viewcore/ecadkeys.h"
#include "viewcore/mindist2d.h"
#include "viewcore/panview.h"

namespace {

// Both sections are used on the way in by OnInitDialog and on the way out by SaveState, so a key
// or section changed in one place has to change in the other or the saved state is lost.
constexpr char kSettings[] = "ECADDLGSETTING";
constexpr char kPositions[] = "ECADDIALOGPOSITION";
// The filter buttons in the order of the filters: net, pin, via, trace.
const int kFilterButtons[4] = {IDC_MINDIST_NET, IDC_MINDIST_PIN, IDC_MINDIST_VIA, IDC_MINDIST_TRACE};
// Their pictures and tooltips, and the pictures of the active and the
// inactive set.
const UINT kFilterImages[4] = {1540, 1541, 1543, 1544};
// The trace tip is a default: OnInitDialog replaces it when the document lists trace segments.
const char* const kFilterTips[4] = {"ID_VIEW_ECAD_MESURE_MIN_DIST_NET", "ID_VIEW_ECAD_MESURE_MIN_DIST_PIN",
                                    "ID_VIEW_ECAD_MESURE_MIN_DIST_VIA", "ID_VIEW_ECAD_MESURE_MIN_DIST_TRACE"};
// These two are loaded into slots 4 and 5 of m_images, behind the four filter pictures;
// ShowSetImages relies on that order.
constexpr UINT kActiveSetImage = 1078, kInactiveSetImage = 1083;

// Registers the dialog layout once per process, guarded by the static flag. The constructor calls
// it, so the template is in place before CreatePage asks for IDD_2DMINDIST. The compute button
// starts disabled because both sets start empty; UpdateComputeButton enables it later.
void RegisterTemplate() {
  static bool done = false;
  if (done) return;
  done = true;
  const DWORD push = BS_AUTOCHECKBOX | BS_PUSHLIKE | WS_TABSTOP;
  const DWORD edit = ES_READONLY | WS_BORDER;
  CDialogTemplateDesc d;
  d.caption = "D_ECADVIEW_MEASUREMINDISTANCE_CAPTION";
  d.dwStyle = WS_CHILD;
  d.cx = 330;
  d.cy = 280;
  d.items = {
      {"Button", "D_ECADVIEW_MEASUREMINDISTANCE_STATIC07", 7168, BS_GROUPBOX, 5, 5, 320, 50},
      {"Static", "D_ECADVIEW_MEASUREMINDISTANCE_STATIC00", 7161, 0, 15, 24, 40, 18},
      {"Button", "D_ECADVIEW_MEASUREMINDISTANCE_ECADMINDISTANCE_POINTER_SET1", IDC_MINDIST_SET1, push, 55, 20, 50, 26},
      {"Static", "D_ECADVIEW_MEASUREMINDISTANCE_STATIC01", 7162, 0, 115, 24, 40, 18},
      {"Button", "D_ECADVIEW_MEASUREMINDISTANCE_ECADMINDISTANCE_POINTER_SET1", IDC_MINDIST_SET2, push, 155, 20, 50, 26},
      {"Button", "D_ECADVIEW_MEASUREMINDISTANCE_2DDISTDLG_MINDISTANCE_BUTTONCLEAR", IDC_MINDIST_CLEAR,
       BS_PUSHBUTTON | WS_TABSTOP, 225, 20, 90, 26},
      {"Button", "D_ECADVIEW_MEASUREMINDISTANCE_STATIC", 7160, BS_GROUPBOX, 5, 60, 320, 50},
      {"Button", "D_ECADVIEW_MEASUREMINDISTANCE_CKB_NET", IDC_MINDIST_NET, push, 15, 76, 60, 26},
      {"Button", "D_PIN", IDC_MINDIST_PIN, push, 80, 76, 60, 26},
      {"Button", "VIA", IDC_MINDIST_VIA, push, 145, 76, 60, 26},
      {"Button", "D_ECADVIEW_MEASUREMINDISTANCE_CKB_TRACE", IDC_MINDIST_TRACE, push, 210, 76, 60, 26},
      {"Button", "D_ECADVIEW_MEASUREMINDISTANCE_2DMINDISTDLG_COMPUTE", IDC_MINDIST_COMPUTE,
       BS_PUSHBUTTON | WS_TABSTOP | WS_DISABLED, 225, 115, 90, 24},
      {"Button", "D_ECADVIEW_MEASUREMINDISTANCE_STATIC02", 7163, BS_GROUPBOX, 5, 145, 320, 100},
      {"Edit", "", IDC_MINDIST_VALUE, edit, 15, 162, 150, 20},
      {"Static", "UNITS_", 7164, 0, 175, 164, 40, 18},
      {"ComboBox", "", IDC_MINDIST_UNITS, CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP, 220, 162, 95, 160},
      {"Static", "D_ECADVIEW_MEASUREMINDISTANCE_STATIC04", 7165, 0, 15, 190, 40, 18},
      {"Edit", "", IDC_MINDIST_DX, edit, 60, 188, 100, 20},
      {"Static", "D_ECADVIEW_MEASUREMINDISTANCE_STATIC05", 7166, 0, 170, 190, 40, 18},
      {"Edit", "", IDC_MINDIST_DY, edit, 215, 188, 100, 20},
      {"Static", "D_ECADVIEW_MEASUREMINDISTANCE_STATIC06", 7167, 0, 15, 216, 40, 18},
      {"Edit", "", IDC_MINDIST_SUM, edit, 60, 214, 100, 20},
      {"Button", "D_ECADVIEW_MEASUREMINDISTANCE_CKB_ADD_MINDISTANCE", IDC_MINDIST_ADD_TO_MARKUP,
       BS_AUTOCHECKBOX | WS_TABSTOP, 15, 250, 150, 20},
      {"Button", "D_ECADVIEW_MEASUREMINDISTANCE_CKB_ZOOM_RESULT", IDC_MINDIST_ZOOM, BS_AUTOCHECKBOX | WS_TABSTOP,
       170, 250, 150, 20},
  };
  AfxRegisterDialogTemplate(IDD_2DMINDIST, d);
}

}  // namespace

// The zoom box has no handler here: OnCompute reads its state when a result is ready. The other
// controls change members or sets and so need their handlers.
BEGIN_MESSAGE_MAP(C2DMinDistDlg, C2DMeasureDlg)
  ON_BN_CLICKED(IDC_MINDIST_SET1, &C2DMinDistDlg::OnSet1)
  ON_BN_CLICKED(IDC_MINDIST_SET2, &C2DMinDistDlg::OnSet2)
  ON_BN_CLICKED(IDC_MINDIST_NET, &C2DMinDistDlg::OnNetFilter)
  ON_BN_CLICKED(IDC_MINDIST_PIN, &C2DMinDistDlg::OnPinFilter)
  ON_BN_CLICKED(IDC_MINDIST_VIA, &C2DMinDistDlg::OnViaFilter)
  ON_BN_CLICKED(IDC_MINDIST_TRACE, &C2DMinDistDlg::OnTraceFilter)
  ON_BN_CLICKED(IDC_MINDIST_CLEAR, &C2DMinDistDlg::OnClear)
  ON_BN_CLICKED(IDC_MINDIST_COMPUTE, &C2DMinDistDlg::OnCompute)
  ON_CBN_SELCHANGE(IDC_MINDIST_UNITS, &C2DMinDistDlg::OnUnitsChange)
  ON_BN_CLICKED(IDC_MINDIST_ADD_TO_MARKUP, &C2DMinDistDlg::OnAddToMarkup)
  ON_COMMAND(IDC_MEASURE_RESET, &C2DMinDistDlg::OnResetPage)
  ON_MESSAGE(WM_NYX_SNAP2D, &C2DMinDistDlg::OnSnap2D)
  ON_WM_DESTROY()
END_MESSAGE_MAP()

C2DMinDistDlg::C2DMinDistDlg(CWnd* parent, IPanConvertView* view) : C2DMeasureDlg(IDD_2DMINDIST, parent, view) {
  RegisterTemplate();
  int unit = CProfileUtils::GetProfileIntA("Options", "DEFAULTUNITS", 1);
  // With a view, the profile's unit number is translated by GetFileUnits first. OnUnitsChange does
  // the same with the combo's number, which keeps m_nUnit comparable between the two.
  m_nUnit = uint16_t(view ? view->GetFileUnits(unit) : unit);
  SetSnapMode(2);
}

C2DMinDistDlg::~C2DMinDistDlg() = default;

BOOL C2DMinDistDlg::CreatePage(CWnd* parent) { return CDialog::Create(IDD_2DMINDIST, parent); }

void C2DMinDistDlg::DoDataExchange(CDataExchange* pDX) {
  C2DMeasureDlg::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_MINDIST_COMPUTE, m_compute);
  DDX_Control(pDX, IDC_MINDIST_UNITS, m_units);
  // This order differs from kFilterButtons, so an index into m_buttons is not a filter index: the
  // net button is m_buttons[5] but filter 0.
  const int ids[6] = {IDC_MINDIST_SET2, IDC_MINDIST_SET1, IDC_MINDIST_VIA,
                      IDC_MINDIST_TRACE, IDC_MINDIST_PIN, IDC_MINDIST_NET};
  for (int i = 0; i < 6; ++i) DDX_Control(pDX, ids[i], m_buttons[i]);
}

BOOL C2DMinDistDlg::OnInitDialog() {
  C2DMeasureDlg::OnInitDialog();
  CDialogTranslate::TranslateDlg(this, IDD_2DMINDIST);
  FillUnitsCombo(static_cast<CComboBox*>(GetDlgItem(IDC_MINDIST_UNITS)));
  // Zoom to the result and add to markup.
  m_settings.RegisterIntValue(IDC_MINDIST_ZOOM, 1);
  // The default of 1 applies when nothing is stored. The legacy list below starts from the same
  // defaults, so both routes agree on a fresh profile.
  m_settings.RegisterIntValue(IDC_MINDIST_ADD_TO_MARKUP, 1);
  int legacy[2] = {1, 1};
  if (ReadLegacyIntList(kSettings, "3DMINDIST_SETTING", legacy, 2)) {
    // The integer list earlier versions stored, in the same order.
    CheckDlgButton(IDC_MINDIST_ZOOM, legacy[0] ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(IDC_MINDIST_ADD_TO_MARKUP, legacy[1] ? BST_CHECKED : BST_UNCHECKED);
  } else {
    // Reached when no legacy list was read. SaveState writes under this same key through
    // m_settings.
    m_settings.RestoreFormProfile(this, kSettings, "3DMINDIST_SETTING");
  }
  // The cast works on the object that DDX_Control attached to the control, so the base
  // OnInitDialog has to run before this. For a control without such an object GetDlgItem returns a
  // plain CWnd, the cast gives null and the tip is skipped.
  for (int i = 0; i < 4; ++i)
    if (auto* button = dynamic_cast<CToolTipButton*>(GetDlgItem(kFilterButtons[i])))
      button->SetToolTipText(CTranslationUtils::sTranslate(kFilterTips[i]), 1);
  RegisterMeasurePictures2D();
  const UINT images[6] = {kFilterImages[0], kFilterImages[1], kFilterImages[2], kFilterImages[3], kActiveSetImage,
                          kInactiveSetImage};
  for (int i = 0; i < 6; ++i) {
    // LoadBitmap attaches a new handle and needs an empty CBitmap, so a picture left from an
    // earlier creation of the page is deleted first.
    if (m_images[i].GetSafeHandle()) m_images[i].DeleteObject();
    m_images[i].LoadBitmap(images[i]);
  }
  // BM_SETIMAGE does not hand over ownership. The buttons borrow the handles, so m_images has to
  // keep them until SaveState deletes them as the page goes away.
  for (int i = 0; i < 4; ++i)
    if (CWnd* w = GetDlgItem(kFilterButtons[i])) w->SendMessage(BM_SETIMAGE, IMAGE_BITMAP, LPARAM(m_images[i].GetSafeHandle()));
  m_nActiveSet = 1;
  ShowSetImages();
  CheckDlgButton(IDC_MINDIST_SET1, BST_CHECKED);
  CheckDlgButton(IDC_MINDIST_SET2, BST_UNCHECKED);
  // The numbers are COLORREF values, with blue in the high byte: the defaults are blue, 0xff0000,
  // for the first set and cyan, 0xffff00, for the second.
  m_colour1 = COLORREF(CProfileUtils::GetProfileIntA("ECAD", "ECAD_3D_MINDISTSET1COLOR", 0xff0000));
  m_colour2 = COLORREF(CProfileUtils::GetProfileIntA("ECAD", "ECAD_3D_MINDISTSET2COLOR", 0xffff00));
  // Indexed like the filters: 0 net, 1 pin, 2 via, 3 trace. CollectTypeFilter picks from slots 1
  // to 3 by the same index.
  m_typeNames[0] = ECAD_ENTITY_TYPE_NET;
  m_typeNames[1] = ECAD_ENTITY_TYPE_PIN;
  m_typeNames[2] = ECAD_ENTITY_TYPE_VIA;
  m_typeNames[3] = ECAD_ENTITY_TYPE_TRACE;
  if (m_pAccess) {
    CVecEntityList segments;
    // A document that lists trace segments gets them as its trace type, so a pick takes a single
    // segment. The tooltip changes along with the type name.
    if (m_pAccess->ListEntitiesByType(segments, ECAD_ENTITY_TYPE_TRACESEG) > 0) {
      m_typeNames[3] = ECAD_ENTITY_TYPE_TRACESEG;
      if (auto* button = dynamic_cast<CToolTipButton*>(GetDlgItem(IDC_MINDIST_TRACE)))
        button->SetToolTipText(CTranslationUtils::sTranslate("ID_VIEW_ECAD_MESURE_MIN_DIST_TRACE_SEG"), 1);
    }
  }
  m_nActiveSet = 1;
  if (m_pAccess) {
    m_pAccess->GetFile(m_fileInfo);
    // The calibration is stored per format description. The negated comparison also catches NaN,
    // so anything that is not a positive number becomes 1.0 and leaves the results unscaled.
    m_dCalibration = GetProfileReal2D("Calibrate", m_fileInfo.szDesc, 1.0);
    if (!(m_dCalibration > 0)) m_dCalibration = 1.0;
  }
  if (m_pView) {
    if (CWnd* w = GetDlgItem(IDC_MINDIST_ADD_TO_MARKUP)) w->ShowWindow(SW_HIDE);
    WINDOWPLACEMENT placement{};
    placement.length = sizeof placement;
    if (CProfileUtils::GetProfileWindowPlacement(kPositions, "MINDISTDLGPOSITION", &placement))
      SetWindowPlacement(&placement);
  }
  // Each set has its own four filter flags. They are read before ShowFilter, which puts the flags
  // of set 1, the active one at this point, on the buttons.
  ReadProfileIntList(kSettings, "MINDISTDLGSETTING1", m_filter1, 4);
  ReadProfileIntList(kSettings, "MINDISTDLGSETTING2", m_filter2, 4);
  ShowFilter();
  m_points.clear();
  // SaveState releases this lock with 0. The two calls form a pair, and both depend on m_pView
  // being set.
  if (m_pView) m_pView->SetMeasureMarkupLock(1);
  // Comes after the type names and filters are filled in, because GetSnapSettings builds its
  // answer from them.
  CreateSnapProvider();
  return TRUE;
}

// Sends slot 4 to the button of the active set and slot 5 to the other. Run it after each change
// of m_nActiveSet that the user should see.
void C2DMinDistDlg::ShowSetImages() {
  const int buttons[2] = {IDC_MINDIST_SET1, IDC_MINDIST_SET2};
  for (int set = 1; set <= 2; ++set)
    if (CWnd* w = GetDlgItem(buttons[set - 1]))
      w->SendMessage(BM_SETIMAGE, IMAGE_BITMAP, LPARAM(m_images[set == m_nActiveSet ? 4 : 5].GetSafeHandle()));
}

BOOL C2DMinDistDlg::OnSetActive() {
  if (auto* combo = static_cast<CComboBox*>(GetDlgItem(IDC_MINDIST_UNITS))) {
    // The combo's item data holds profile unit numbers, so the stored number is compared directly,
    // without GetFileUnits. SetCurSel sends no CBN_SELCHANGE, so OnUnitsChange does not run from
    // here and no result is converted.
    DWORD_PTR unit = DWORD_PTR(CProfileUtils::GetProfileIntA("Options", "DEFAULTUNITS", 1));
    for (int i = 0; i < combo->GetCount(); ++i)
      if (combo->GetItemData(i) == unit) combo->SetCurSel(i);
  }
  if (m_pView) m_pView->StartEcadMeasurement(4);
  return TRUE;
}

// Leaving the page empties both sets and ends their highlights, so a return to it starts with
// nothing picked.
BOOL C2DMinDistDlg::OnKillActive() {
  OnResetPage();
  return TRUE;
}

// Copies the active set's flags to the buttons. The arrays are the state and the buttons merely
// show it, so a change of set needs no reading back from the controls.
void C2DMinDistDlg::ShowFilter() {
  const int* f = ActiveFilter();
  for (int i = 0; i < 4; ++i) CheckDlgButton(kFilterButtons[i], f[i] ? BST_CHECKED : BST_UNCHECKED);
}

// Switching sets drops the drawn result but keeps both entity sets and the numbers in the fields.
void C2DMinDistDlg::OnSet1() {
  if (m_nActiveSet != 1) {
    m_nActiveSet = 1;
    ShowFilter();
    ShowSetImages();
    CheckDlgButton(IDC_MINDIST_SET2, BST_UNCHECKED);
    m_points.clear();
    RefreshView();
  }
  // The button is an auto checkbox, so a click on the set that is already active has just released
  // it. Checking it again keeps one set button pressed at all times; OnSet2 ends the same way.
  CheckDlgButton(IDC_MINDIST_SET1, BST_CHECKED);
}

void C2DMinDistDlg::OnSet2() {
  if (m_nActiveSet != 2) {
    m_nActiveSet = 2;
    ShowFilter();
    ShowSetImages();
    CheckDlgButton(IDC_MINDIST_SET1, BST_UNCHECKED);
    m_points.clear();
    RefreshView();
  }
  CheckDlgButton(IDC_MINDIST_SET2, BST_CHECKED);
}

// Net excludes the three entity filters, while pin, via and trace combine freely. From {0,1,1,0} a
// click on net gives {1,0,0,0}; a click on trace after that clears net and gives {0,0,0,1}. A
// second click on the same filter switches it off.
void C2DMinDistDlg::OnFilter(int which) {
  int* f = ActiveFilter();
  if (which == 0) {
    for (int i = 1; i < 4; ++i) {
      CheckDlgButton(kFilterButtons[i], BST_UNCHECKED);
      f[i] = 0;
    }
  } else {
    CheckDlgButton(IDC_MINDIST_NET, BST_UNCHECKED);
    f[0] = 0;
  }
  // The flag decides and the button follows, which overrides whatever state the auto checkbox took
  // on by itself.
  f[which] = f[which] ? 0 : 1;
  CheckDlgButton(kFilterButtons[which], f[which] ? BST_CHECKED : BST_UNCHECKED);
}

// A net is picked through one of its parts, so the net flag lets pins, vias and traces all
// through: {1,0,0,0} yields the three type names, {0,1,0,0} just the pin type. The net type itself
// is not in the list.
std::vector<std::string> C2DMinDistDlg::CollectTypeFilter() const {
  std::vector<std::string> types;
  const int* f = m_nActiveSet == 1 ? m_filter1 : m_filter2;
  for (int i = 1; i < 4; ++i)
    if (f[0] || f[i]) types.push_back(m_typeNames[i]);
  return types;
}

BOOL C2DMinDistDlg::GetSnapSettings(C2DSnapSettings* s) {
  if (!s) return FALSE;
  s->hitMode = IVec2DSnap::PAN_SNAP_DEFAULT;
  s->geometryFilter = IPan2DGeometry::PAN_GEOM_ALL;
  s->segmentKinds = 0;
  s->closedShapesOnly = 0;
  // Built anew on each call from the active set's flags, so a change of filter or set shows up at
  // the next request. The engine's filter gets the same list as the page's own.
  s->acceptedTypes = CollectTypeFilter();
  s->engineEntityFilter = s->acceptedTypes;
  return TRUE;
}

// Reads the net name from the entity's attribute and lists the entities that carry the same value.
// An entity without a net name gives an empty list, so in net mode a click on it adds nothing.
CVecEntityList C2DMinDistDlg::NetOf(const IVecEntityPtr& entity) {
  CVecEntityList list;
  if (!entity || !m_pAccess) return list;
  boost::any value;
  std::string net;
  if (entity->GetAttribute(ECAD_ENTITY_TYPE_NET, value)) net = PanAny::ToString(value);
  if (!net.empty()) m_pAccess->ListEntitiesByAttribute(list, ECAD_ENTITY_TYPE_NET, net, false);
  return list;
}

LRESULT C2DMinDistDlg::OnSnap2D(WPARAM flags, LPARAM l) {
  if (!l) return 0;
  auto* snap = reinterpret_cast<C2DSnap*>(l);
  if (snap->GetSnapMode() != 3) return 1;
  IVecEntityPtr entity = snap->IsHit() ? snap->GetHitEntity() : IVecEntityPtr();
  if (!entity) return 1;  // a hit without an entity picks nothing
  // In net mode the hit stands for its whole net, in the other modes for itself alone; adding and
  // removing expand it the same way.
  const bool net = ActiveFilter()[0] != 0;
  // Ctrl removes when the entity is held by either set, and the removal works on the active set.
  // Ctrl on an entity in neither set falls through and adds it like a plain click.
  if ((flags & MK_CONTROL) && (FindInSet(entity, m_set2) >= 0 || FindInSet(entity, m_set1) >= 0)) {
    RemoveFromActiveSet(net ? NetOf(entity) : CVecEntityList{entity});
    return 1;
  }
  m_points.clear();
  AddToActiveSet(net ? NetOf(entity) : CVecEntityList{entity});
  return 1;
}

// Compares name and type name, not pointers, so two objects that describe the same entity count as
// one. Returns the index, or -1 for a null entity or no match.
int C2DMinDistDlg::FindInSet(const IVecEntityPtr& entity, const CVecEntityList& set) {
  if (!entity) return -1;
  for (size_t i = 0; i < set.size(); ++i)
    if (set[i] && set[i]->GetName() == entity->GetName() && set[i]->GetTypeName() == entity->GetTypeName())
      return int(i);
  return -1;
}

// Clears the result fields first, since they no longer match the sets. Null entities and those
// already held are skipped, so a repeated pick creates no second highlight. The number from
// ShowEntities is kept per entity because RemoveFromActiveSet and SaveState need it to end the
// highlight.
void C2DMinDistDlg::AddToActiveSet(const CVecEntityList& list) {
  ClearResults();
  bool added = false;
  int colour = int(m_nActiveSet == 1 ? m_colour1 : m_colour2);
  for (const auto& e : list) {
    if (!e || FindInSet(e, ActiveSet()) >= 0) continue;
    ActiveSet().push_back(e);
    if (m_pAccess) ActiveHighlights()[e] = m_pAccess->ShowEntities(2, CVecEntityList{e}, 2, colour, true);
    added = true;
  }
  if (added) UpdateComputeButton();
}

void C2DMinDistDlg::RemoveFromActiveSet(const CVecEntityList& list) {
  ClearResults();
  for (const auto& e : list) {
    int at = FindInSet(e, ActiveSet());
    if (at < 0) continue;
    // The highlight map is keyed by the object that was stored, which may differ from the one in
    // the list although name and type match. It is therefore taken out of the set before the erase
    // and used for the lookup.
    IVecEntityPtr held = ActiveSet()[size_t(at)];
    ActiveSet().erase(ActiveSet().begin() + at);
    auto h = ActiveHighlights().find(held);
    if (h != ActiveHighlights().end()) {
      if (m_pAccess) m_pAccess->EndHighlight(h->second);
      ActiveHighlights().erase(h);
    }
  }
  UpdateComputeButton();
}

// Computing needs at least one entity on each side, and OnCompute checks the same condition again.
void C2DMinDistDlg::UpdateComputeButton() {
  if (CWnd* w = GetDlgItem(IDC_MINDIST_COMPUTE)) w->EnableWindow(!m_set1.empty() && !m_set2.empty());
}

void C2DMinDistDlg::OnClear() {
  // A copy is needed: RemoveFromActiveSet erases from the active set while it walks the list it
  // was given. OnResetPage copies for the same reason.
  CVecEntityList all = ActiveSet();
  RemoveFromActiveSet(all);
  m_points.clear();
  RefreshView();
}

void C2DMinDistDlg::OnResetPage() {
  // The helpers work on the active set, so m_nActiveSet is pointed at each set in turn and put
  // back afterwards. The buttons are not redrawn in between and would otherwise show the wrong
  // set.
  int active = m_nActiveSet;
  for (int set : {1, 2}) {
    m_nActiveSet = set;
    CVecEntityList all = ActiveSet();
    RemoveFromActiveSet(all);
  }
  m_nActiveSet = active;
  m_points.clear();
  ClearResults();
  RefreshView();
  if (m_pAccess) ::InvalidateRect(m_pAccess->GetControlWindow(), nullptr, TRUE);
}

// The conversion factor handed to ConvertUnits: the document's horizontal resolution if it is
// positive, else 1000.
double C2DMinDistDlg::UnitFactor() const {
  double f = m_fileInfo.Insert.Resolution.x;
  return f > 0 ? f : 1000.0;
}

bool C2DMinDistDlg::ComputeMinDistance(CPanPoint& first, CPanPoint& second) {
  if (!m_pAccess) return false;
  // The request holds pointers to these two locals, so they have to outlive the engine call.
  CPan2DEntitySet set1(m_set1), set2(m_set2);
  bool weight = CProfileUtils::GetProfileIntA("Options", "SHOWLINEWEIGHT", 1) != 0;
  CVec2DEntityMinimumDistance request(&set1, &set2, weight, weight, true);
  m_pAccess->GetVec2DMinimumDistance(&request);
  // A negative or NaN minimum means nothing was found. The output points are then left as the
  // caller passed them.
  if (!(request.m_dMinimum >= 0)) return false;
  first = request.m_point1;
  second = request.m_point2;
  return true;
}

void C2DMinDistDlg::OnCompute() {
  if (m_set1.empty() || m_set2.empty()) return;
  m_points.clear();
  CPanPoint p1, p2;
  if (!ComputeMinDistance(p1, p2)) {
    ClearResults();
    AfxMessageBox(CTranslationUtils::sTranslate("IDS_MINDIST_COMPUTE_WARNING", "No minimum distance was found."),
                  MB_OK);
    return;
  }
  // The engine's points stay untouched for drawing, zooming and the markup record; scaled copies
  // serve the numbers. With a scale of 2 on both axes, (0,0) and (6,8) become (0,0) and (3,4), so
  // the distance is 5, the deltas 3 and 4 and the sum 7. A zero scale leaves that axis undivided.
  CPanPoint a = p1, b = p2;
  if (m_fileInfo.Insert.Scale.x != 0) a.x /= m_fileInfo.Insert.Scale.x, b.x /= m_fileInfo.Insert.Scale.x;
  if (m_fileInfo.Insert.Scale.y != 0) a.y /= m_fileInfo.Insert.Scale.y, b.y /= m_fileInfo.Insert.Scale.y;
  double dx = std::fabs(a.x - b.x), dy = std::fabs(a.y - b.y);
  m_results[0] = std::sqrt(dx * dx + dy * dy);
  m_results[1] = dx;
  m_results[2] = dy;
  m_results[3] = dx + dy;
  int fileUnit = m_pView ? m_pView->GetFileUnits(m_fileInfo.Insert.nUnits) : m_fileInfo.Insert.nUnits;
  // Units first, then calibration, for all four values. What m_results holds from here on is
  // already calibrated, which is why OnUnitsChange converts without applying the factor again.
  for (double& v : m_results) {
    CUnitUtils::ConvertUnits(v, short(fileUnit), short(m_nUnit), FALSE, UnitFactor());
    if (m_dCalibration != 0) v *= m_dCalibration;
  }
  ShowResults();
  // The same test stands in DrawFeedback and the two have to agree. On this route m_points stays
  // empty and the markup view takes over the drawing.
  if (m_pView && m_pView->IsEcad2DView() && m_pView->IsMarkupMode() && m_bAddToMarkup) {
    // The record is a local passed by address, so the receiver has to copy whatever it keeps. Its
    // points are in drawing coordinates, while distance and deltas are in the chosen unit with
    // calibration.
    PAN_MeasureDistanceRecord r;
    std::memset(&r, 0, sizeof r);
    r.p1[0] = p1.x, r.p1[1] = p1.y, r.p1[2] = p1.z;
    r.p2[0] = p2.x, r.p2[1] = p2.y, r.p2[2] = p2.z;
    r.snapped1 = r.snapped2 = 1;
    r.deltaX = m_results[1];
    r.deltaY = m_results[2];
    r.zero = 0.0;
    r.distance = m_results[0];
    r.unit = m_nUnit;
    m_pView->SendToView(WM_NYX_ADDMEASUREMARKUP, 4, reinterpret_cast<LPARAM>(&r));
  } else {
    m_points = {p1, p2};
    RefreshView();
  }
  if (IsDlgButtonChecked(IDC_MINDIST_ZOOM) == BST_CHECKED && m_pView) {
    // Touching or overlapping entities give a distance of 0 and no extent to frame, so a small
    // area around the point is shown.
    if (m_results[0] <= 0) ZoomToPoint(p1);
    else ZoomToPoints(p1, p2);
  }
}

// Frames both points with half the extent added on each side, which doubles the box. A flat
// direction borrows the other one's size: (0,0) and (4,0) give width and height 4 and a box from
// (-2,-2) to (6,2). Two equal points fall back to a size of 1.
void C2DMinDistDlg::ZoomToPoints(const CPanPoint& a, const CPanPoint& b) {
  if (!m_pAccess) return;
  double x0 = std::min(a.x, b.x), x1 = std::max(a.x, b.x), y0 = std::min(a.y, b.y), y1 = std::max(a.y, b.y);
  double w = x1 - x0, h = y1 - y0;
  if (w == 0) w = h != 0 ? h : 1;
  if (h == 0) h = w;
  tagPAN_Rect box{{x0 - w / 2, y0 - h / 2, 0}, {x1 + w / 2, y1 + h / 2, 0}};
  ::SendMessageA(m_pAccess->GetControlWindow(), PAN_CTLM_SETVIEWEXTENTS, 0, LPARAM(&box));
}

void C2DMinDistDlg::ZoomToPoint(const CPanPoint& p) {
  if (!m_pAccess) return;
  tagPAN_Rect page{};
  ::SendMessageA(m_pAccess->GetControlWindow(), PAN_CTLM_GETPAGESIZE, 0, LPARAM(&page));
  // Takes 1.5 percent of the page on each side of the point, so the box spans 3 percent: on a page
  // 200 wide it reaches 3 to the left and 3 to the right.
  double a = 3.0 / 200 * (page.max.x - page.min.x), b = 3.0 / 200 * (page.max.y - page.min.y);
  tagPAN_Rect box{{p.x - a, p.y - b, 0}, {p.x + a, p.y + b, 0}};
  ::SendMessageA(m_pAccess->GetControlWindow(), PAN_CTLM_SETVIEWEXTENTS, 0, LPARAM(&box));
}

void C2DMinDistDlg::ShowResults() {
  // The same order as m_results: distance, horizontal delta, vertical delta, sum.
  const int ids[4] = {IDC_MINDIST_VALUE, IDC_MINDIST_DX, IDC_MINDIST_DY, IDC_MINDIST_SUM};
  for (int i = 0; i < 4; ++i) {
    char text[64];
    snprintf(text, sizeof text, "%.7lf", m_results[i]);
    SetDlgItemText(ids[i], text);
  }
}

void C2DMinDistDlg::ClearResults() {
  for (double& v : m_results) v = 0;
  for (int id : {IDC_MINDIST_VALUE, IDC_MINDIST_DX, IDC_MINDIST_DY, IDC_MINDIST_SUM}) SetDlgItemText(id, "");
}

void C2DMinDistDlg::OnUnitsChange() {
  auto* combo = static_cast<CComboBox*>(GetDlgItem(IDC_MINDIST_UNITS));
  // GetCurSel returns a negative value when no row is selected, and there is no item data to read
  // then.
  if (!combo || combo->GetCurSel() < 0) return;
  int selected = int(combo->GetItemData(combo->GetCurSel()));
  uint16_t unit = uint16_t(m_pView ? m_pView->GetFileUnits(selected) : selected);
  if (unit != m_nUnit) {
    // Converts the shown results in place instead of measuring again, so the entity sets and the
    // drawn line are left alone.
    for (double& v : m_results) CUnitUtils::ConvertUnits(v, short(m_nUnit), short(unit), FALSE, UnitFactor());
    m_nUnit = unit;
    ShowResults();
  }
  SaveUnits(combo);
}

void C2DMinDistDlg::OnAddToMarkup() {
  m_bAddToMarkup = !m_bAddToMarkup;
  // The flag takes part in the choice between markup and feedback line, so the view is redrawn to
  // let DrawFeedback decide again.
  RefreshView();
}

BOOL C2DMinDistDlg::DrawFeedback() {
  if (m_pView && m_pView->IsEcad2DView() && m_pView->IsMarkupMode() && m_bAddToMarkup) return FALSE;
  // In this file m_points is either empty or holds exactly the two ends of the last result.
  if (m_points.size() == 2) DrawSegment(m_points[0], m_points[1], 2, false, PS_SOLID, true);
  return TRUE;
}

void C2DMinDistDlg::OnDestroy() {
  // Saving comes before the base class handler because it still reads the combo, the check boxes
  // and the window placement. The child controls exist at this point of WM_DESTROY.
  SaveState();
  C2DMeasureDlg::OnDestroy();
}

void C2DMinDistDlg::SaveState() {
  // Saves and releases once; a later call returns here, so the lock is not released twice and
  // emptied state is not written.
  if (m_bSaved) return;
  m_bSaved = true;
  if (m_pView) {
    SaveUnits(static_cast<CComboBox*>(GetDlgItem(IDC_MINDIST_UNITS)));
    if (m_pAccess) ::InvalidateRect(m_pAccess->GetControlWindow(), nullptr, TRUE);
    m_settings.SaveInProfile(this, kSettings, "3DMINDIST_SETTING");
    m_pView->SetMeasureMarkupLock(0);
    m_pView->PostToView(WM_NYX_END2DMEASURE, 2, 0);
    WINDOWPLACEMENT p{};
    p.length = sizeof p;
    if (GetSafeHwnd() && GetWindowPlacement(&p))
      CProfileUtils::WriteProfileWindowPlacement(kPositions, "MINDISTDLGPOSITION", &p);
    WriteProfileIntList(kSettings, "MINDISTDLGSETTING1", m_filter1, 4);
    WriteProfileIntList(kSettings, "MINDISTDLGSETTING2", m_filter2, 4);
  }
  // The rest runs with or without a view, because pictures, sets and highlights exist in both
  // cases.
  for (CBitmap& image : m_images)
    if (image.GetSafeHandle()) image.DeleteObject();
  m_set1.clear();
  m_set2.clear();
  // Ends the highlights directly instead of through RemoveFromActiveSet, which would also write to
  // the result fields and the compute button. The numbers have to be used before the maps are
  // cleared.
  for (auto* highlights : {&m_highlights1, &m_highlights2}) {
    for (const auto& [entity, number] : *highlights)
      if (m_pAccess) m_pAccess->EndHighlight(number);
    highlights->clear();
  }
  m_points.clear();
}
