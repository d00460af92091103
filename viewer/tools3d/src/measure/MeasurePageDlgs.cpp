// The windows of the 3D measurement pages: their templates, units lists,
// toggles and result fields, the form settings kept in the profile, the
// calibration dialog of the distance and arc pages, the arc page's markup
// record and the notifications of the edge and face pages.
#include "MeasureSheet3D.h"

#include <afxrescode.h>

#include <cmath>
#include <cstring>

#include <DOLVControl.h>
#include <DOLVException.h>
#include <DistCalibrate.h>
#include <profileutils.h>
#include <uilang.h>
#include <unitutils.h>

#include "MeasureFormat3D.h"
#include "Snap3D.h"
#include "Pictures3D.h"
#include "SnapComposite3D.h"

namespace {

// Control ids of the page templates.
enum : UINT {
  // distance
  IDC_D_TO = 5078, IDC_D_FROM = 5079, IDC_D_DIST = 5081, IDC_D_DY = 5083, IDC_D_DX = 5085, IDC_D_DZ = 5087,
  // IDC_CALIBRATE is used by both the distance and the arc template. Control ids have to differ
  // only within one dialog, and each of the two pages maps the id to its own handler.
  IDC_D_UNITS = 5184, IDC_D_MARK_NEXT2 = 5268, IDC_D_MARK_NEXT1 = 5269, IDC_CALIBRATE = 5270,
  IDC_D_MARK_OTHER1 = 5271, IDC_D_MARK_OTHER2 = 5272, IDC_D_FIXFROM = 5297, IDC_D_ADDDIM = 5369,
  IDC_D_VERTEX = 5519, IDC_D_EDGE = 5520, IDC_D_FACE = 5521,
  // angle
  IDC_A_VERTEX = 5539, IDC_A_EDGE = 1015, IDC_A_FACE = 1017, IDC_A_PLANEBOX = 5541, IDC_A_PLANES = 5540,
  IDC_A_ANGLE = 5159, IDC_A_UNITS = 5161, IDC_A_ADDDIM = 5371,
  // arc
  IDC_R_THREE = 5525, IDC_R_EDGEMODE = 5526, IDC_R_VERTEX = 5527, IDC_R_EDGE = 5528, IDC_R_FACE = 5529,
  IDC_R_EDGETEXT = 5530, IDC_R_CENTRE = 5145, IDC_R_RADIUS = 5153, IDC_R_RATIO = 5155, IDC_R_LENGTH = 5157,
  IDC_R_UNITS = 5154, IDC_R_START = 5149, IDC_R_END = 5150, IDC_R_SWEEP = 5151, IDC_R_ANGLEUNITS = 5148,
  IDC_R_ADDDIM = 5372,
  // vertex
  IDC_V_X = 5544, IDC_V_Y = 5545, IDC_V_Z = 5546, IDC_V_UNITS = 5547, IDC_V_ADDDIM = 5565,
  // edge
  IDC_E_UNITS = 5201, IDC_E_LENGTH = 5202, IDC_E_CUMULATIVE = 5206,
  // face
  IDC_F_LENGTH = 5204, IDC_F_UNITS = 5203, IDC_F_CUMULATIVE = 5205, IDC_F_FACES = 5561, IDC_F_BODIES = 5562,
};

// The push-like check box stays down while it is on, so its state can be read like that of a
// normal check box. BS_BITMAP means the button shows a picture, which AttachToggles supplies.
constexpr DWORD kToggle = BS_AUTOCHECKBOX | BS_PUSHLIKE | BS_BITMAP | WS_TABSTOP;
constexpr DWORD kCheck = BS_AUTOCHECKBOX | WS_TABSTOP;
// The automatic radio style clears the other buttons of the same group, so the first button of a
// pair must add WS_GROUP where it is used.
constexpr DWORD kRadio = BS_AUTORADIOBUTTON | WS_TABSTOP;
constexpr DWORD kField = ES_READONLY | ES_AUTOHSCROLL | WS_BORDER;
constexpr DWORD kList = CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP;

// A template already registered under the id is kept, and the new description is dropped.
void Register(UINT id, const char* caption, int cx, int cy, std::vector<CDialogItemTemplate> items) {
  if (AfxFindDialogTemplate(id)) return;
  CDialogTemplateDesc d;
  d.caption = caption;
  d.dwStyle = WS_CHILD;
  d.cx = cx;
  d.cy = cy;
  d.items = std::move(items);
  AfxRegisterDialogTemplate(id, d);
}

void RegisterTemplates() {
  // The page constructor calls this for each page it builds, and the flag limits the work to the
  // first call.
  static bool done = false;
  if (done) return;
  done = true;
  // The two marks beside each point field share one rectangle, for example 4, 62, 20, 20 for the
  // first point. ShowMarkers must therefore keep just one of each pair visible.
  Register(IDD_3DMEASURE_DISTANCE, "DISTANCE", 330, 300,
           {{"Button", "D_3DMEASURE_DISTANCE_STATIC06", 7480, BS_GROUPBOX, 5, 5, 320, 40},
            {"Button", "D_VERTEX_ABBR", IDC_D_VERTEX, kToggle, 15, 18, 50, 22},
            {"Button", "D_EDGE_ABBR", IDC_D_EDGE, kToggle, 70, 18, 50, 22},
            {"Button", "D_FACE_ABBR", IDC_D_FACE, kToggle, 125, 18, 50, 22},
            {"Button", "D_3DMEASURE_DISTANCE_STATIC03", 7481, BS_GROUPBOX, 5, 48, 320, 40},
            {"Static", "", IDC_D_MARK_NEXT1, SS_BITMAP, 4, 62, 20, 20},
            {"Static", "", IDC_D_MARK_OTHER1, SS_BITMAP, 4, 62, 20, 20},
            {"Edit", "", IDC_D_FROM, kField, 25, 62, 295, 20},
            {"Button", "D_3DMEASURE_DISTANCE_3DMEASURE_DISTANCE_FIXFROMCOORD", IDC_D_FIXFROM, kCheck, 10, 92, 250, 18},
            {"Button", "D_3DMEASURE_DISTANCE_STATIC02", 7483, BS_GROUPBOX, 5, 112, 320, 40},
            {"Static", "", IDC_D_MARK_NEXT2, SS_BITMAP, 4, 126, 20, 20},
            {"Static", "", IDC_D_MARK_OTHER2, SS_BITMAP, 4, 126, 20, 20},
            {"Edit", "", IDC_D_TO, kField, 25, 126, 295, 20},
            {"Button", "D_3DMEASURE_DISTANCE_STATIC04", 7482, BS_GROUPBOX, 5, 156, 320, 110},
            {"Edit", "", IDC_D_DIST, kField, 15, 172, 150, 20},
            {"Static", "UNITS_", 7484, 0, 175, 174, 40, 18},
            {"ComboBox", "", IDC_D_UNITS, kList, 220, 172, 95, 160},
            {"Static", "D_3DMEASURE_DISTANCE_STATIC", 7485, 0, 15, 200, 90, 16},
            {"Static", "D_3DMEASURE_DISTANCE_STATIC00", 7486, 0, 115, 200, 90, 16},
            {"Static", "D_3DMEASURE_DISTANCE_STATIC01", 7487, 0, 215, 200, 90, 16},
            {"Edit", "", IDC_D_DX, kField, 15, 218, 95, 20},
            {"Edit", "", IDC_D_DY, kField, 115, 218, 95, 20},
            {"Edit", "", IDC_D_DZ, kField, 215, 218, 95, 20},
            {"Button", "D_3DMEASURE_DISTANCE_3DMEASURE_DIST_CALIBRATE", IDC_CALIBRATE, BS_PUSHBUTTON | WS_TABSTOP, 215,
             242, 100, 22},
            {"Button", "D_ADD_DIMENSION", IDC_D_ADDDIM, kCheck, 15, 272, 150, 18}});
  // The plane list can be used only while the plane check box is on; OnPlaneBox keeps the two in
  // step.
  Register(IDD_3DMEASURE_ANGLE, "D_3DMEASURE_ANGLE_CAPTION", 330, 200,
           {{"Button", "D_3DMEASURE_ANGLE_STATIC00", 7513, BS_GROUPBOX, 5, 5, 320, 40},
            {"Button", "D_VERTEX_ABBR", IDC_A_VERTEX, kToggle, 15, 18, 50, 22},
            {"Button", "D_EDGE_ABBR", IDC_A_EDGE, kToggle, 70, 18, 50, 22},
            {"Button", "D_FACE_ABBR", IDC_A_FACE, kToggle, 125, 18, 50, 22},
            {"Button", "D_3DMEASURE_ANGLE_STATIC01", 7514, BS_GROUPBOX, 5, 50, 320, 40},
            {"Button", "D_3DMEASURE_ANGLE_3DMEASURE_ANGLE_PLANECBX", IDC_A_PLANEBOX, kCheck, 15, 64, 150, 18},
            {"ComboBox", "", IDC_A_PLANES, kList, 175, 62, 140, 120},
            {"Button", "D_3DMEASURE_ANGLE_STATIC02", 7515, BS_GROUPBOX, 5, 96, 320, 44},
            {"Edit", "", IDC_A_ANGLE, kField, 15, 112, 150, 20},
            {"Static", "UNITS_", 7516, 0, 175, 114, 40, 18},
            {"ComboBox", "", IDC_A_UNITS, kList, 220, 112, 95, 120},
            {"Button", "D_ADD_DIMENSION", IDC_A_ADDDIM, kCheck, 15, 150, 150, 18}});
  // The three toggles and the text for the edge mode lie in the same band of the group box, at
  // heights 39 and 40. OnArcEdgeMode and OnThreePointMode show one and hide the other, so a
  // control added here has to join that switch.
  Register(IDD_3DMEASURE_ARC, "D_3DMEASURE_ARC_CAPTION", 330, 300,
           {{"Button", "D_3DMEASURE_ARC_3DMEASURE_ARC_SELECT_3VERTEXRB", IDC_R_THREE, kRadio | WS_GROUP, 10, 5, 150, 18},
            {"Button", "D_3DMEASURE_ARC_3DMEASURE_ARC_SELECT_ELLIPTICRB", IDC_R_EDGEMODE, kRadio, 170, 5, 150, 18},
            {"Button", "D_3DMEASURE_ARC_STATIC09", 7498, BS_GROUPBOX, 5, 26, 320, 40},
            {"Button", "D_VERTEX_ABBR", IDC_R_VERTEX, kToggle, 15, 39, 50, 22},
            {"Button", "D_EDGE_ABBR", IDC_R_EDGE, kToggle, 70, 39, 50, 22},
            {"Button", "D_FACE_ABBR", IDC_R_FACE, kToggle, 125, 39, 50, 22},
            {"Static", "D_3DMEASURE_ARC_3DMEASURE_ARC_SELECT_ELLIPTICTEXT", IDC_R_EDGETEXT, 0, 15, 40, 300, 20},
            {"Button", "D_3DMEASURE_ARC_STATIC08", 7499, BS_GROUPBOX, 5, 70, 320, 130},
            {"Static", "D_3DMEASURE_ARC_STATIC", 7500, 0, 15, 88, 60, 16},
            {"Edit", "", IDC_R_CENTRE, kField, 80, 86, 235, 20},
            {"Static", "RADIUS_", 7501, 0, 15, 112, 60, 16},
            {"Edit", "", IDC_R_RADIUS, kField, 80, 110, 100, 20},
            {"Static", "D_3DMEASURE_ARC_STATIC04", 7502, 0, 15, 136, 60, 16},
            {"Edit", "", IDC_R_RATIO, kField, 80, 134, 100, 20},
            {"Static", "LENGTH_", 7503, 0, 15, 160, 60, 16},
            {"Edit", "", IDC_R_LENGTH, kField, 80, 158, 100, 20},
            {"Static", "D_3DMEASURE_ARC_STATIC05", 7504, 0, 195, 112, 120, 16},
            {"ComboBox", "", IDC_R_UNITS, kList, 195, 130, 120, 160},
            {"Button", "D_3DMEASURE_ARC_3DMEASURE_RADIUS_CALIBRATE", IDC_CALIBRATE, BS_PUSHBUTTON | WS_TABSTOP, 195,
             158, 120, 22},
            {"Button", "D_3DMEASURE_ARC_STATIC06", 7505, BS_GROUPBOX, 5, 204, 320, 66},
            {"Static", "D_3DMEASURE_ARC_STATIC00", 7506, 0, 15, 220, 95, 16},
            {"Static", "D_3DMEASURE_ARC_STATIC01", 7507, 0, 115, 220, 95, 16},
            {"Static", "D_3DMEASURE_ARC_STATIC02", 7508, 0, 215, 220, 95, 16},
            {"Edit", "", IDC_R_START, kField, 15, 238, 75, 20},
            {"Edit", "", IDC_R_END, kField, 95, 238, 75, 20},
            {"Edit", "", IDC_R_SWEEP, kField, 175, 238, 75, 20},
            {"ComboBox", "", IDC_R_ANGLEUNITS, kList, 255, 238, 65, 120},
            {"Button", "D_ADD_DIMENSION", IDC_R_ADDDIM, kCheck, 15, 276, 150, 18}});
  Register(IDD_3DMEASURE_VERTEX, "IDS_VERTEX", 330, 150,
           {{"Button", "D_3DMEASURE_VERTEXCOORDINATE_STATIC03", 7444, BS_GROUPBOX, 5, 5, 320, 110},
            {"Static", "X_", 7445, 0, 15, 24, 30, 16},
            {"Edit", "", IDC_V_X, kField, 50, 22, 150, 20},
            {"Static", "Y_", 7446, 0, 15, 50, 30, 16},
            {"Edit", "", IDC_V_Y, kField, 50, 48, 150, 20},
            {"Static", "Z_", 7447, 0, 15, 76, 30, 16},
            {"Edit", "", IDC_V_Z, kField, 50, 74, 150, 20},
            {"Static", "UNITS_", 7448, 0, 215, 24, 40, 16},
            {"ComboBox", "", IDC_V_UNITS, kList, 215, 42, 100, 160},
            {"Button", "D_ADD_DIMENSION", IDC_V_ADDDIM, kCheck, 15, 122, 150, 18}});
  Register(IDD_3DMEASURE_EDGE, "D_3DMEASURE_EDGELENGTH_CAPTION", 330, 110,
           {{"Button", "D_3DMEASURE_EDGELENGTH_STATIC00", 7544, BS_GROUPBOX, 5, 5, 320, 90},
            {"Edit", "", IDC_E_LENGTH, kField, 15, 24, 150, 20},
            {"Static", "UNITS_", 7545, 0, 175, 26, 40, 16},
            {"ComboBox", "", IDC_E_UNITS, kList, 220, 24, 95, 160},
            {"Button", "D_3DMEASURE_EDGELENGTH_EDGELENGTH_CUMULATIVE", IDC_E_CUMULATIVE, kCheck, 15, 56, 200, 18}});
  // The two radio buttons form one group that starts at IDC_F_FACES. StartSnap reads them to
  // choose between faces and bodies.
  Register(IDD_3DMEASURE_FACE, "D_3DMEASURE_FACESURFACE_CAPTION", 330, 150,
           {{"Button", "D_3DMEASURE_FACESURFACE_STATIC00", 7546, BS_GROUPBOX, 5, 5, 320, 40},
            {"Button", "D_3DMEASURE_FACESURFACE_3DMEASURE_SURFACE_FACE", IDC_F_FACES, kRadio | WS_GROUP, 15, 20, 140,
             18},
            {"Button", "D_3DMEASURE_FACESURFACE_3DMEASURE_SURFACE_ENTITY", IDC_F_BODIES, kRadio, 165, 20, 140, 18},
            {"Button", "D_3DMEASURE_FACESURFACE_STATIC01", 7547, BS_GROUPBOX, 5, 50, 320, 90},
            {"Edit", "", IDC_F_LENGTH, kField, 15, 68, 150, 20},
            {"Static", "UNITS_", 7548, 0, 175, 70, 40, 16},
            {"ComboBox", "", IDC_F_UNITS, kList, 220, 68, 95, 160},
            {"Button", "D_3DMEASURE_FACESURFACE_FACESURFACE_CUMULATIVE", IDC_F_CUMULATIVE, kCheck, 15, 100, 200, 18}});
}

// The factor the calibration dialog starts from: the page's factor over the
// x of the document's insertion scale (when that is not 0).
double DialogFactor(IPanConvertView* view, double factor) {
  // A factor of 0 counts as 1. With a factor of 3 and an insertion scale of 1.5 in x, the dialog
  // starts from 3 / 1.5 = 2.
  double k = factor != 0 ? factor : 1.0;
  if (CDOLVControl* control = view ? view->GetViewControl() : nullptr) {
    PAN_CtlFileInfo info{};
    control->GetFile(info);
    if (info.Insert.Scale.x != 0) k /= info.Insert.Scale.x;
  }
  return k;
}

}  // namespace

// ---- the shared page ----

BEGIN_MESSAGE_MAP(C3DMeasureDlg, CPropertyPage)
  ON_MESSAGE(WM_NYX_SNAP3D, &C3DMeasureDlg::OnSnap3D)
  ON_COMMAND(IDC_3DMEASURE_RESET, &C3DMeasureDlg::OnResetCommand)
  ON_WM_DESTROY()
END_MESSAGE_MAP()

C3DMeasureDlg::C3DMeasureDlg(UINT templateId, IPanConvertView* view, const char* settingsKey, UINT unitsCombo)
    : CPropertyPage(templateId), m_pView(view), m_pszSettingsKey(settingsKey), m_nUnitsCombo(unitsCombo) {
  // Registration has to come before the caption lookup below and before the window is created,
  // since both depend on the template being known by its id.
  RegisterTemplates();
  if (const CDialogTemplateDesc* t = AfxFindDialogTemplate(templateId)) m_strCaption = t->caption.c_str();
  // Without a view control there is neither a highlight list nor a holder. The page can still be
  // shown, and this is why the snapping code tests m_pHolder first.
  if (CDOLVControl* control = view ? view->GetViewControl() : nullptr) {
    m_pHighlights = std::make_unique<C3DHighlightList>(control);
    m_pHolder = std::make_unique<CSnapHolder>(view, nullptr, m_pHighlights.get());
  }
}

C3DMeasureDlg::~C3DMeasureDlg() {
  IgnoreDOLVError([&] {
    // The holder was given a plain pointer to the highlight list, so it has to go first. Members
    // of derived pages that took the same pointer are gone by now, because derived members are
    // destroyed before this body runs.
    m_pHolder.reset();
    m_pHighlights.reset();
  });
}

// The test for an empty list lets this run again without doubling the entries. The angle and face
// pages override it to fill their own kinds of unit.
void C3DMeasureDlg::FillUnits() {
  if (auto* combo = static_cast<CComboBox*>(GetDlgItem(int(m_nUnitsCombo))); combo && combo->GetCount() == 0)
    CUnitUtils::FillLengthUnitsCombo(combo, short(CProfileUtils::GetProfileIntA("Options", "DEFAULTUNITS", 1)));
}

// The order matters. The lists are filled and the settings registered before the profile is
// restored, because a selection cannot be restored into an empty list. The unit and the snap come
// last, as both read the restored controls.
BOOL C3DMeasureDlg::OnInitDialog() {
  CPropertyPage::OnInitDialog();
  CDialogTranslate::TranslateDlg(this, m_nIDHelp);
  // The holder needs the window handle before StartSnap below, so that the snap has a dialog to
  // report to.
  if (m_pHolder) m_pHolder->SetDialog(GetSafeHwnd());
  FillUnits();
  RegisterSettings();
  m_settings.RestoreFormProfile(this, "Options", m_pszSettingsKey);
  TakeUnit();
  IgnoreDOLVError([&] { StartSnap(); });
  return TRUE;
}

// The unit is read from the profile again because another page may have stored a new one while
// this page was in the background. The calibration is reloaded likewise, and the snap stopped by
// OnKillActive is started again.
BOOL C3DMeasureDlg::OnSetActive() {
  if (auto* combo = static_cast<CComboBox*>(GetDlgItem(int(m_nUnitsCombo))))
    CUnitUtils::SelectItemByData(combo, DWORD_PTR(CProfileUtils::GetProfileIntA("Options", "DEFAULTUNITS", 1)));
  TakeUnit();
  if (C3DMeasurePage* logic = Logic()) logic->ReloadCalibration();
  IgnoreDOLVError([&] { StartSnap(); });
  return CPropertyPage::OnSetActive();
}

// Stops the snap before clearing the picks, so that no further pick arrives for a page being left.
// ShowTexts then empties the fields, and TRUE lets the sheet change pages.
BOOL C3DMeasureDlg::OnKillActive() {
  IgnoreDOLVError([&] {
    if (m_pHolder) m_pHolder->Stop();
    ResetPage();
  });
  ShowTexts();
  return TRUE;
}

void C3DMeasureDlg::OnDestroy() {
  // The settings are read from the controls, so they must be saved while the child windows still
  // exist.
  m_settings.SaveInProfile(this, "Options", m_pszSettingsKey);
  IgnoreDOLVError([&] {
    if (m_pHolder) m_pHolder->Stop();
  });
  SaveUnit();
  CPropertyPage::OnDestroy();
}

// Gives the item data of the selected entry, not its position in the list. The result is -1 when
// the list is missing or nothing is selected, and callers have to test for that.
int C3DMeasureDlg::SelectedUnit() const {
  auto* combo = static_cast<CComboBox*>(GetDlgItem(int(m_nUnitsCombo)));
  if (!combo || combo->GetCurSel() < 0) return -1;
  return int(combo->GetItemData(combo->GetCurSel()));
}

// The logic object also receives the -1 of an empty selection. Logic() may be null, in which case
// the page has no length unit to pass on.
void C3DMeasureDlg::TakeUnit() {
  if (C3DMeasurePage* logic = Logic()) logic->SetUnit(SelectedUnit());
}

// The key is shared by the pages, which is how a unit chosen on one of them reaches the next in
// its OnSetActive. Without a selection the stored unit stays.
void C3DMeasureDlg::SaveUnit() {
  if (int unit = SelectedUnit(); unit >= 0) CProfileUtils::WriteProfileInt("Options", "DEFAULTUNITS", unit);
}

// Empty hook for pages that need nothing beyond the new unit from TakeUnit. The angle and arc
// pages override it.
void C3DMeasureDlg::OnUnitsChanged() {}

void C3DMeasureDlg::OnUnitsChange() {
  // The logic must have the new unit before the hook runs, because an override may compute its
  // result again with it. The texts are fetched only after that.
  TakeUnit();
  IgnoreDOLVError([&] { OnUnitsChanged(); });
  ShowTexts();
  SaveUnit();
}

LRESULT C3DMeasureDlg::OnSnap3D(WPARAM, LPARAM l) {
  // Only the view's running snap: a stopped one is gone.
  const CSnap* snap = reinterpret_cast<const CSnap*>(l);
  // The order of the tests matters: the pointer from the message is only compared with the active
  // snap at first, and SnapHitOf gets it last, once it is known to be the running one.
  if (!snap || !m_pHolder || !m_pView || m_pView->GetActiveSnap() != snap || !SnapHitOf(snap)) return 0;
  OnPick(snap);
  ShowTexts();
  return 0;
}

void C3DMeasureDlg::OnResetCommand() {
  IgnoreDOLVError([&] { ResetPage(); });
  ShowTexts();
}

// An id that the page's template does not contain is passed over, as in Enable.
void C3DMeasureDlg::Show(UINT id, bool show) {
  if (CWnd* w = GetDlgItem(int(id))) w->ShowWindow(show ? SW_SHOW : SW_HIDE);
}

void C3DMeasureDlg::Enable(UINT id, bool enable) {
  if (CWnd* w = GetDlgItem(int(id))) w->EnableWindow(enable);
}

// Builds a text such as "Length=12.50;Unit=" followed by the selected list entry, or by nothing
// without a selection. Value is 0 for edge lengths and 1 for face areas.
void C3DMeasureDlg::Notify(int value, const char* name, const std::string& text) {
  if (!m_pView) return;
  CString unit;
  if (auto* combo = static_cast<CComboBox*>(GetDlgItem(int(m_nUnitsCombo))); combo && combo->GetCurSel() >= 0)
    combo->GetLBText(combo->GetCurSel(), unit);
  // The buffer lives on the stack, so the receiver may use the text only during the call. Longer
  // texts are cut at 1023 characters.
  char message[1024];
  std::snprintf(message, sizeof message, "%s=%s;Unit=%s", name, text.c_str(), LPCSTR(unit));
  m_pView->NotifyApplication(NYX_NOTIFY_MEASURE3D, WPARAM(value), LPARAM(message));
}

// Gives the buttons their pictures first, so they keep them even if the tooltip window cannot be
// created. faceNormal changes only the third tip; the angle page sets it.
void C3DMeasureDlg::AttachToggles(UINT vertex, UINT edge, UINT face, bool faceNormal) {
  const UINT buttons[3] = {vertex, edge, face};
  AttachTogglePictures(this, buttons, m_toggleBitmaps);
  // The tooltip window is created once and used again on later calls.
  if (!m_tips.GetSafeHwnd() && !m_tips.Create(this)) return;
  const std::pair<const char*, const char*> tips[3] = {
      {"IDS_VERTEX", "Vertex"},
      {"IDS_3DMEASURE_DISTANCE_EDGE", "Edge"},
      faceNormal ? std::pair{"IDS_3DMEASURE_DISTANCE_FACENORMAL", "Face normal"}
                 : std::pair{"IDS_3DMEASURE_DISTANCE_POINTONFACE", "Point on face"}};
  for (int i = 0; i < 3; ++i)
    if (CWnd* button = GetDlgItem(int(buttons[i])))
      m_tips.AddTool(button, CTranslationUtils::sTranslate(tips[i].first, tips[i].second));
}

// The mouse messages go to the buttons and not to the page, so the tooltip would never see them
// without being handed each one here, before dispatch.
BOOL C3DMeasureDlg::PreTranslateMessage(MSG* msg) {
  if (msg && m_tips.GetSafeHwnd() && msg->message >= WM_MOUSEFIRST && msg->message <= WM_MOUSELAST)
    m_tips.RelayEvent(msg);
  return CPropertyPage::PreTranslateMessage(msg);
}

// Joins the kinds of the checked toggles into one mask: with vertex and face on, the distance page
// asks for SNAP3D_VERTEX | SNAP3D_FACEPOINT.
void C3DMeasureDlg::SnapWithToggles(const std::initializer_list<std::pair<UINT, int>>& toggles) {
  if (!m_pHolder) return;
  int mask = 0;
  for (const auto& [id, kind] : toggles)
    if (Checked(id)) mask |= kind;
  // No toggle on: nothing to snap to.
  if (mask) m_pHolder->SetSnapKind(mask);
  else m_pHolder->Stop();
}

// Shared helper for the overrides in the derived pages: each pair is a control id and its default.
// It has to run before RestoreFormProfile, as OnInitDialog arranges.
void C3DMeasureDlg::RegisterSettings(const std::initializer_list<std::pair<UINT, int>>& defaults) {
  for (const auto& [id, value] : defaults) m_settings.RegisterIntValue(id, value);
}

// Kind is 0 for a distance and 1 for a radius. Nothing happens without a selected unit, since the
// dialog needs one to label the measured value.
void C3DMeasureDlg::Calibrate(int kind, double measured, C3DMeasurePage& logic) {
  const int unit = SelectedUnit();
  if (unit < 0) return;
  CDistCalibrate dlg(kind, this, measured, DialogFactor(m_pView, logic.GetCalibration()),
                     m_pView ? m_pView->GetFileUnits(unit) : unit);
  // Cancelling leaves the calibration and the texts as they were.
  if (dlg.DoModal() != IDOK) return;
  // The mode decides which of the dialog's two numbers is taken. The flag goes along with the
  // number, so that ApplyCalibration can tell them apart.
  const bool to = dlg.IsCalibrateToMode() != FALSE;
  IgnoreDOLVError([&] { logic.ApplyCalibration(to, to ? dlg.GetFactor() : dlg.GetFactorValue()); });
  ShowTexts();
}

// The high bit says that the key is down at this moment. The low bit, which reports an earlier
// press, is masked out.
bool C3DMeasureDlg::CtrlDown() { return (::GetAsyncKeyState(VK_CONTROL) & 0x8000) != 0; }

// Common end of OnInitDialog in the markup pages. The result is passed on as their return value,
// so it also decides whether Windows sets the initial focus: TRUE in markup mode, FALSE otherwise
// or without a view.
BOOL C3DMeasureDlg::HideDimensionBox(UINT id) {
  CDialogTranslate::TranslateDlg(this, m_nIDHelp);
  Show(id, false);
  return m_pView && m_pView->IsMarkupMode() ? TRUE : FALSE;
}

// ---- distance ----

BEGIN_MESSAGE_MAP(C3DDistDlg, C3DMeasureDlg)
  ON_CBN_SELCHANGE(IDC_D_UNITS, &C3DDistDlg::OnUnitsChange)
  ON_BN_CLICKED(IDC_D_FIXFROM, &C3DDistDlg::OnFixFrom)
  ON_BN_CLICKED(IDC_D_VERTEX, &C3DDistDlg::OnToggle)
  ON_BN_CLICKED(IDC_D_EDGE, &C3DDistDlg::OnToggle)
  ON_BN_CLICKED(IDC_D_FACE, &C3DDistDlg::OnToggle)
  ON_BN_CLICKED(IDC_CALIBRATE, &C3DDistDlg::OnCalibrate)
END_MESSAGE_MAP()

C3DDistDlg::C3DDistDlg(IPanConvertView* view, bool markup)
    : C3DMeasureDlg(IDD_3DMEASURE_DISTANCE, view, "3DDISTANCE_SETTING", IDC_D_UNITS),
      m_points(view, nullptr, markup), m_bMarkup(markup) {}

// By default the three snap toggles are on and the first point is not held fixed.
void C3DDistDlg::RegisterSettings() {
  C3DMeasureDlg::RegisterSettings(
      {{IDC_D_FIXFROM, 0}, {IDC_D_VERTEX, 1}, {IDC_D_EDGE, 1}, {IDC_D_FACE, 1}, {IDC_D_ADDDIM, 1}});
}

BOOL C3DDistDlg::OnInitDialog() {
  // The toggles are checked before the base call, because that call restores the profile and
  // starts the snap from their state. With none checked there, SnapWithToggles would stop the snap
  // instead.
  CheckDlgButton(IDC_D_VERTEX, BST_CHECKED);
  CheckDlgButton(IDC_D_EDGE, BST_CHECKED);
  CheckDlgButton(IDC_D_FACE, BST_CHECKED);
  C3DMeasureDlg::OnInitDialog();
  AttachToggles(IDC_D_VERTEX, IDC_D_EDGE, IDC_D_FACE);
  LoadPicture3D(m_markerBitmaps[0], IDB_3D_ACTIVE);
  LoadPicture3D(m_markerBitmaps[1], IDB_3D_INACTIVE);
  // The marks named NEXT carry the active picture and the marks named OTHER the inactive one. From
  // here on only their visibility changes.
  for (UINT id : {IDC_D_MARK_NEXT1, IDC_D_MARK_NEXT2}) ShowPicture3D(this, id, m_markerBitmaps[0]);
  for (UINT id : {IDC_D_MARK_OTHER1, IDC_D_MARK_OTHER2}) ShowPicture3D(this, id, m_markerBitmaps[1]);
  Show(IDC_D_ADDDIM, false);
  ShowMarkers(true);
  // There is nothing to calibrate against until both points are picked; AfterPick enables the
  // button then.
  Enable(IDC_CALIBRATE, false);
  return TRUE;
}

BOOL CMrkDistDlg::OnInitDialog() {
  C3DDistDlg::OnInitDialog();
  return HideDimensionBox(IDC_D_ADDDIM);
}

// The edge toggle stands for edge middles and the face toggle for points on a face, since a
// distance needs points. The angle page uses whole edges and faces for the same buttons.
void C3DDistDlg::StartSnap() {
  SnapWithToggles({{IDC_D_VERTEX, SNAP3D_VERTEX}, {IDC_D_EDGE, SNAP3D_MIDDLE}, {IDC_D_FACE, SNAP3D_FACEPOINT}});
}

void C3DDistDlg::OnToggle() { IgnoreDOLVError([&] { StartSnap(); }); }

// Puts the active mark beside the field that the next pick fills and the inactive one beside the
// other. Passing true points to the first field.
void C3DDistDlg::ShowMarkers(bool forFirst) {
  Show(IDC_D_MARK_NEXT1, forFirst);
  Show(IDC_D_MARK_OTHER2, forFirst);
  Show(IDC_D_MARK_NEXT2, !forFirst);
  Show(IDC_D_MARK_OTHER1, !forFirst);
}

// Results 0 and 2 leave marks and button alone. Otherwise a complete pair enables calibration, and
// a single point moves the active mark to the second field.
void C3DDistDlg::AfterPick(int result) {
  if (result == 2 || result == 0) return;
  if (m_points.IsComplete()) {
    Enable(IDC_CALIBRATE, true);
    // With the first point held fixed the next pick is a second point again, so the mark stays
    // where it is.
    if (!Checked(IDC_D_FIXFROM)) ShowMarkers(true);
  } else if (m_points.GetPointCount() == 1) {
    ShowMarkers(false);
    Enable(IDC_CALIBRATE, false);
  }
}

void C3DDistDlg::OnPick(const CSnap* snap) {
  AfterPick(m_points.OnSnap(snap, Checked(IDC_D_FIXFROM)));
}

// This path does not come through OnSnap3D, so it has to refresh the texts itself. The result is
// handled just like that of a pick.
void C3DDistDlg::SetSnapMode(int mode) {
  IgnoreDOLVError([&] { AfterPick(m_points.SetSnapMode(mode, Checked(IDC_D_FIXFROM))); });
  ShowTexts();
}

void C3DDistDlg::Recompute() {
  IgnoreDOLVError([&] { m_points.ShowResult(); });
  ShowTexts();
}

// Leaves the text fields alone; callers follow with ShowTexts, outside the error guard, so the
// fields are refreshed even if the reset fails.
void C3DDistDlg::ResetPage() {
  m_points.Reset();
  Enable(IDC_CALIBRATE, false);
  ShowMarkers(true);
}

// Checking the box changes nothing until the next pick, which reads it. Unchecking it drops the
// held point and starts the measurement afresh.
void C3DDistDlg::OnFixFrom() {
  if (Checked(IDC_D_FIXFROM)) return;
  IgnoreDOLVError([&] { ResetPage(); });
  ShowTexts();
}

void C3DDistDlg::ShowTexts() {
  // The order of the ids must match the indexes of GetText: 0 distance, 1 to 3 the differences, 4
  // and 5 the two points. GetResultText relies on the same numbering.
  static const UINT ids[6] = {IDC_D_DIST, IDC_D_DX, IDC_D_DY, IDC_D_DZ, IDC_D_FROM, IDC_D_TO};
  for (int i = 0; i < 6; ++i) SetText(ids[i], m_points.GetText(i));
}

std::string C3DDistDlg::GetResultText() const {
  const C3DDistancePage& p = m_points;
  return "Distance=" + p.GetText(0) + ";DX=" + p.GetText(1) + ";DY=" + p.GetText(2) + ";DZ=" + p.GetText(3) +
         ";From=" + p.GetText(4) + ";To=" + p.GetText(5);
}

void C3DDistDlg::OnCalibrate() { Calibrate(0, m_points.GetLastDistance(), m_points); }

// ---- angle ----

BEGIN_MESSAGE_MAP(C3DAngleDlg, C3DMeasureDlg)
  ON_CBN_SELCHANGE(IDC_A_UNITS, &C3DAngleDlg::OnUnitsChange)
  ON_CBN_SELCHANGE(IDC_A_PLANES, &C3DAngleDlg::OnPlaneChange)
  ON_BN_CLICKED(IDC_A_PLANEBOX, &C3DAngleDlg::OnPlaneBox)
  ON_BN_CLICKED(IDC_A_VERTEX, &C3DAngleDlg::OnToggleAngle)
  ON_BN_CLICKED(IDC_A_EDGE, &C3DAngleDlg::OnToggleAngle)
  ON_BN_CLICKED(IDC_A_FACE, &C3DAngleDlg::OnToggleAngle)
END_MESSAGE_MAP()

C3DAngleDlg::C3DAngleDlg(IPanConvertView* view, bool markup)
    : C3DMeasureDlg(IDD_3DMEASURE_ANGLE, view, "3DMEASUREANGLE_SETTING", IDC_A_UNITS),
      m_angle(view, nullptr, markup), m_bMarkup(markup) {}

void C3DAngleDlg::RegisterSettings() {
  C3DMeasureDlg::RegisterSettings(
      {{IDC_A_VERTEX, 1}, {IDC_A_EDGE, 1}, {IDC_A_FACE, 1}, {IDC_A_PLANEBOX, 0}, {IDC_A_PLANES, 0}, {IDC_A_UNITS, 0}, {IDC_A_ADDDIM, 1}});
}

// Entries get the plane numbers 1 to 3 for XY, XZ and YZ as item data. The number 0 is kept free
// because SetPlane receives it when no plane is used.
void C3DAngleDlg::FillUnits() {
  auto* units = static_cast<CComboBox*>(GetDlgItem(IDC_A_UNITS));
  if (units && units->GetCount() == 0) CUnitUtils::FillAngleUnitsCombo(units, 1);
  auto* planes = static_cast<CComboBox*>(GetDlgItem(IDC_A_PLANES));
  if (planes && planes->GetCount() == 0) {
    const char* keys[3] = {"IDS_SECTION_XY_PLANE", "IDS_SECTION_XZ_PLANE", "IDS_SECTION_YZ_PLANE"};
    const char* names[3] = {"XY plane", "XZ plane", "YZ plane"};
    for (int i = 0; i < 3; ++i) planes->SetItemData(planes->AddString(CTranslationUtils::sTranslate(keys[i], names[i])), i + 1);
    planes->SetCurSel(0);
  }
}

BOOL C3DAngleDlg::OnInitDialog() {
  C3DMeasureDlg::OnInitDialog();
  // The last argument selects the tip for a face normal, since this page measures faces by
  // direction.
  AttachToggles(IDC_A_VERTEX, IDC_A_EDGE, IDC_A_FACE, true);
  Show(IDC_A_ADDDIM, false);
  // Runs after the base call so that it sees the restored check box. It enables or disables the
  // plane list to match and hands the plane to the logic.
  OnPlaneBox();
  return TRUE;
}

BOOL CMrkAngleDlg::OnInitDialog() {
  C3DAngleDlg::OnInitDialog();
  return HideDimensionBox(IDC_A_ADDDIM);
}

void C3DAngleDlg::OnUnitsChanged() {
  auto* units = static_cast<CComboBox*>(GetDlgItem(IDC_A_UNITS));
  if (!units || units->GetCurSel() < 0) return;
  m_angle.SetAngleUnit(int(units->GetItemData(units->GetCurSel())));
  // A complete angle gets its plane set again after the unit, with 0 standing for an unchecked
  // plane box.
  if (m_angle.IsComplete()) m_angle.SetPlane(Checked(IDC_A_PLANEBOX) ? PlaneOf() : 0);
}

// Returns 1 to 3 as stored by FillUnits, or 0 when the list is missing or has no selection.
int C3DAngleDlg::PlaneOf() const {
  auto* planes = static_cast<CComboBox*>(GetDlgItem(IDC_A_PLANES));
  return planes && planes->GetCurSel() >= 0 ? int(planes->GetItemData(planes->GetCurSel())) : 0;
}

void C3DAngleDlg::StartSnap() {
  SnapWithToggles({{IDC_A_VERTEX, SNAP3D_VERTEX}, {IDC_A_EDGE, SNAP3D_EDGE}, {IDC_A_FACE, SNAP3D_FACE}});
}

void C3DAngleDlg::OnToggleAngle() { IgnoreDOLVError([&] { StartSnap(); }); }

void C3DAngleDlg::OnPlaneBox() {
  IgnoreDOLVError([&] {
    // Picks made under the old plane setting are dropped before the new plane is set, so they are
    // not mixed with later ones.
    m_angle.Reset();
    const bool on = Checked(IDC_A_PLANEBOX);
    Enable(IDC_A_PLANES, on);
    m_angle.SetPlane(on ? PlaneOf() : 0);
  });
  ShowTexts();
}

// No look at the check box is needed, because the list is disabled while the box is off. Unlike
// OnPlaneBox, this does not reset the picks first.
void C3DAngleDlg::OnPlaneChange() {
  IgnoreDOLVError([&] { m_angle.SetPlane(PlaneOf()); });
  ShowTexts();
}

void C3DAngleDlg::OnPick(const CSnap* snap) {
  // A selection restored or set by code sends no change message, so the unit is read from the list
  // again before the pick is evaluated.
  OnUnitsChanged();
  m_angle.OnSnap(snap);
}

void C3DAngleDlg::ResetPage() { m_angle.Reset(); }

void C3DAngleDlg::ShowTexts() { SetText(IDC_A_ANGLE, m_angle.GetText()); }

// ---- arc ----

BEGIN_MESSAGE_MAP(C3DArcDlg, C3DMeasureDlg)
  ON_CBN_SELCHANGE(IDC_R_UNITS, &C3DArcDlg::OnUnitsChange)
  ON_CBN_SELCHANGE(IDC_R_ANGLEUNITS, &C3DArcDlg::OnAngleUnits)
  ON_BN_CLICKED(IDC_R_EDGEMODE, &C3DArcDlg::OnArcEdgeMode)
  ON_BN_CLICKED(IDC_R_THREE, &C3DArcDlg::OnThreePointMode)
  ON_BN_CLICKED(IDC_R_VERTEX, &C3DArcDlg::OnToggle)
  ON_BN_CLICKED(IDC_R_EDGE, &C3DArcDlg::OnToggle)
  ON_BN_CLICKED(IDC_R_FACE, &C3DArcDlg::OnToggle)
  ON_BN_CLICKED(IDC_CALIBRATE, &C3DArcDlg::OnCalibrate)
END_MESSAGE_MAP()

C3DArcDlg::C3DArcDlg(IPanConvertView* view, bool markup)
    : C3DMeasureDlg(IDD_3DMEASURE_ARC, view, "3DMEASUREARC_SETTING", IDC_R_UNITS),
      m_arc(view, nullptr, markup), m_bMarkup(markup) {}

// The two mode buttons exclude each other, so their defaults must differ: the edge mode is on and
// the three-point mode is off.
void C3DArcDlg::RegisterSettings() {
  C3DMeasureDlg::RegisterSettings(
      {{IDC_R_THREE, 0}, {IDC_R_EDGEMODE, 1}, {IDC_R_VERTEX, 1}, {IDC_R_EDGE, 1}, {IDC_R_FACE, 1}, {IDC_R_ANGLEUNITS, 0}, {IDC_R_ADDDIM, 1}});
}

// This page has two lists, one for angles and one for lengths. Both are filled here so that they
// hold entries when the profile is restored.
void C3DArcDlg::FillUnits() {
  if (auto* angles = static_cast<CComboBox*>(GetDlgItem(IDC_R_ANGLEUNITS)); angles && angles->GetCount() == 0)
    CUnitUtils::FillAngleUnitsCombo(angles, 1);
  C3DMeasureDlg::FillUnits();
}

BOOL C3DArcDlg::OnInitDialog() {
  // Checked ahead of the base call for the same reason as on the distance page: StartSnap runs
  // inside it and reads these toggles in three-point mode.
  for (UINT id : {IDC_R_VERTEX, IDC_R_EDGE, IDC_R_FACE}) CheckDlgButton(int(id), BST_CHECKED);
  C3DMeasureDlg::OnInitDialog();
  AttachToggles(IDC_R_VERTEX, IDC_R_EDGE, IDC_R_FACE);
  Show(IDC_R_ADDDIM, false);
  Enable(IDC_CALIBRATE, false);
  // Restoring the list sends no change message, so the restored angle unit is passed to the logic
  // here.
  OnAngleUnits();
  return TRUE;
}

BOOL CMrkArcDlg::OnInitDialog() {
  C3DArcDlg::OnInitDialog();
  return HideDimensionBox(IDC_R_ADDDIM);
}

// The base class has already started a snap. The call for the checked mode then also sets which
// controls are visible and clears the old picks, so the page comes back in a consistent state.
BOOL C3DArcDlg::OnSetActive() {
  BOOL r = C3DMeasureDlg::OnSetActive();
  // The mode of the checked radio resets and sets the snap.
  if (Checked(IDC_R_EDGEMODE)) OnArcEdgeMode();
  else OnThreePointMode();
  return r;
}

void C3DArcDlg::SetArcEdgeMode(bool arcEdge) {
  // CheckRadioButton sends no click message, so the handler of the chosen mode has to be called by
  // hand. It clears the ids from IDC_R_THREE to IDC_R_EDGEMODE, which therefore must stay
  // adjacent.
  CheckRadioButton(IDC_R_THREE, IDC_R_EDGEMODE, arcEdge ? IDC_R_EDGEMODE : IDC_R_THREE);
  if (arcEdge) OnArcEdgeMode();
  else OnThreePointMode();
}

// Picks from the other mode make no sense here, so the page is reset before the snap is started.
// StartSnap reads the mode from the radio button, which must already be checked.
void C3DArcDlg::OnArcEdgeMode() {
  Show(IDC_R_EDGETEXT, true);
  for (UINT id : {IDC_R_VERTEX, IDC_R_EDGE, IDC_R_FACE}) Show(id, false);
  IgnoreDOLVError([&] {
    ResetPage();
    StartSnap();
  });
  ShowTexts();
}

// Counterpart of OnArcEdgeMode: the toggles come back, and their states decide what the new snap
// looks for.
void C3DArcDlg::OnThreePointMode() {
  Show(IDC_R_EDGETEXT, false);
  for (UINT id : {IDC_R_VERTEX, IDC_R_EDGE, IDC_R_FACE}) Show(id, true);
  IgnoreDOLVError([&] {
    ResetPage();
    StartSnap();
  });
  ShowTexts();
}

void C3DArcDlg::OnToggle() { IgnoreDOLVError([&] { StartSnap(); }); }

// Tells the logic the mode before a snap starts, so that the first hit is read correctly. The edge
// mode has one fixed snap kind and ignores the hidden toggles.
void C3DArcDlg::StartSnap() {
  if (!m_pHolder) return;
  const bool edgeMode = Checked(IDC_R_EDGEMODE);
  m_arc.SetArcEdge(edgeMode);
  if (edgeMode) {
    m_pHolder->SetSnapKind(SNAP3D_ARCCENTRE);
    return;
  }
  SnapWithToggles({{IDC_R_VERTEX, SNAP3D_VERTEX}, {IDC_R_EDGE, SNAP3D_MIDDLE}, {IDC_R_FACE, SNAP3D_FACEPOINT}});
}

void C3DArcDlg::OnAngleUnits() {
  auto* angles = static_cast<CComboBox*>(GetDlgItem(IDC_R_ANGLEUNITS));
  if (angles && angles->GetCurSel() >= 0) m_arc.SetAngleUnit(int(angles->GetItemData(angles->GetCurSel())));
  // Only a complete arc has a result to show in the new angle unit; otherwise the unit just waits
  // for the next one.
  if (m_arc.IsComplete()) IgnoreDOLVError([&] { m_arc.ShowResult(); });
  ShowTexts();
}

void C3DArcDlg::OnUnitsChanged() { m_arc.ShowResult(); }

// Does nothing until the arc is complete. In markup mode it then sends the view the address of
// m_record, a member that is overwritten by the next arc. Picks clear the painter afterwards,
// while SetSnapMode leaves it as it is.
void C3DArcDlg::AfterArc(bool clearPainter) {
  if (!m_arc.IsComplete()) return;
  Enable(IDC_CALIBRATE, true);
  if (!m_bMarkup || !FillMarkupRecord() || !m_pView) return;
  m_pView->SendToView(WM_NYX_ADDMEASUREMARKUP, MEASURE3D_RECORD_ARC, reinterpret_cast<LPARAM>(&m_record));
  if (clearPainter && m_pPainter) m_pPainter->RemoveAll();
}

void C3DArcDlg::OnPick(const CSnap* snap) {
  m_arc.OnSnap(snap);
  AfterArc(true);
}

// The arc is handled further only when SetSnapMode reports success. The texts are refreshed in
// either case, as no snap message does it here.
void C3DArcDlg::SetSnapMode(int mode) {
  IgnoreDOLVError([&] {
    if (m_arc.SetSnapMode(mode)) AfterArc(false);
  });
  ShowTexts();
}

bool C3DArcDlg::FillMarkupRecord() {
  const C3DArcInfo arc = m_arc.GetArc();
  // The record is packed: its doubles are copied in, not stored through.
  auto put = [](double* out, const CPanPoint& p) {
    const double v[3] = {p.x, p.y, p.z};
    std::memcpy(out, v, sizeof v);
  };
  // Clearing the record first leaves no values from the previous arc in fields that are not set
  // below.
  std::memset(&m_record, 0, sizeof m_record);
  put(m_record.start, arc.GetStartPoint());
  put(m_record.middle, arc.GetMidPoint());
  put(m_record.end, arc.GetEndPoint());
  put(m_record.centre, arc.GetCenter());
  put(m_record.majorAxis, arc.GetMajorAxis());
  put(m_record.normal, arc.GetNormal());
  m_record.ratio = arc.GetRatio();
  m_record.startAngle = arc.GetStartAngle();
  m_record.endAngle = arc.GetEndAngle();
  m_record.one = 1;
  const int document = m_pView ? m_pView->GetDocumentUnits() : 1;
  int unit = document;
  // The list entry is mapped to a file unit as in DisplayFactor. Without a selection the document
  // unit stays, which makes the conversion factor 1.
  if (int data = SelectedUnit(); data >= 0) unit = m_pView ? m_pView->GetFileUnits(data) : data;
  const double k = m_arc.GetCalibration() != 0 ? m_arc.GetCalibration() : 1.0;
  // Combines unit conversion and calibration: from code 9 to code 10 with a calibration of 2 the
  // scale is 12 / 36 * 2, about 0.667. A calibration of 0 counts as 1.
  m_record.scale = GetUnitConversionFactor(document, unit, 0) * k;
  m_record.unit = uint16_t(unit);
  return true;
}

void C3DArcDlg::ResetPage() {
  m_arc.Reset();
  Enable(IDC_CALIBRATE, false);
}

void C3DArcDlg::ShowTexts() {
  // The order follows the indexes of GetText: 0 to 3 for centre, radius, ratio and length, then 4
  // to 6 for the angles. GetResultText uses only the first four.
  static const UINT ids[7] = {IDC_R_CENTRE, IDC_R_RADIUS, IDC_R_RATIO, IDC_R_LENGTH,
                              IDC_R_START,  IDC_R_END,    IDC_R_SWEEP};
  for (int i = 0; i < 7; ++i) SetText(ids[i], m_arc.GetText(i));
}

std::string C3DArcDlg::GetResultText() const {
  return "Centre=" + m_arc.GetText(0) + ";Radius=" + m_arc.GetText(1) + ";Ratio=" + m_arc.GetText(2) +
         ";Length=" + m_arc.GetText(3);
}

// The arc page calibrates by its radius, not by its length; the 1 tells the dialog so.
void C3DArcDlg::OnCalibrate() { Calibrate(1, m_arc.GetLastRadius(), m_arc); }

// ---- vertex ----

C3DVertexCoordinateDlg::C3DVertexCoordinateDlg(IPanConvertView* view, bool markup)
    : C3DMeasureDlg(IDD_3DMEASURE_VERTEX, view, "3DVERTEXCOORDINATES_SETTING", IDC_V_UNITS),
      m_vertex(view, nullptr, markup) {}

void C3DVertexCoordinateDlg::RegisterSettings() { m_settings.RegisterIntValue(IDC_V_ADDDIM, 1); }

BOOL CMrkVertexCoordinateDlg::OnInitDialog() {
  C3DVertexCoordinateDlg::OnInitDialog();
  return HideDimensionBox(IDC_V_ADDDIM);
}

// This page has no toggles, so the snap kind is fixed and only a missing holder prevents it.
void C3DVertexCoordinateDlg::StartSnap() {
  if (m_pHolder) m_pHolder->SetSnapKind(SNAP3D_VERTEX);
}

void C3DVertexCoordinateDlg::OnPick(const CSnap* snap) {
  m_vertex.OnSnap(snap);
}

// Brings the result up to date without a new pick, and therefore has to fetch the texts itself.
void C3DVertexCoordinateDlg::Recompute() {
  IgnoreDOLVError([&] { m_vertex.UpdateResult(); });
  ShowTexts();
}

void C3DVertexCoordinateDlg::ResetPage() {
  m_vertex.Reset();
}

// Indexes 0 to 2 are x, y and z, in the same order as in GetResultText.
void C3DVertexCoordinateDlg::ShowTexts() {
  SetText(IDC_V_X, m_vertex.GetText(0));
  SetText(IDC_V_Y, m_vertex.GetText(1));
  SetText(IDC_V_Z, m_vertex.GetText(2));
}

std::string C3DVertexCoordinateDlg::GetResultText() const {
  return "X=" + m_vertex.GetText(0) + ";Y=" + m_vertex.GetText(1) + ";Z=" + m_vertex.GetText(2);
}

// ---- edge length ----

C3DEdgeLengthDlg::C3DEdgeLengthDlg(IPanConvertView* view)
    : C3DMeasureDlg(IDD_3DMEASURE_EDGE, view, "3DEDGELENGTH_SETTING", IDC_E_UNITS),
      m_edges(std::make_unique<C3DEdgeLengthPage>(view, nullptr, m_pHighlights.get())) {}

void C3DEdgeLengthDlg::RegisterSettings() { m_settings.RegisterIntValue(IDC_E_CUMULATIVE, 0); }

void C3DEdgeLengthDlg::StartSnap() {
  if (m_pHolder) m_pHolder->SetSnapKind(SNAP3D_EDGE);
}

// The cumulative box and the Ctrl key are read at the moment of the pick, so changing either
// affects only later picks. The application is told the text after the pick has been taken in.
void C3DEdgeLengthDlg::OnPick(const CSnap* snap) {
  m_edges->OnSnap(snap, Checked(IDC_E_CUMULATIVE), CtrlDown());
  Notify(0, "Length", m_edges->GetText());
}

void C3DEdgeLengthDlg::ResetPage() {
  // A reset also returns the list to the stored unit, or to its first entry if that unit is not in
  // the list. TakeUnit must follow, as setting the selection by code sends no change message.
  if (auto* combo = static_cast<CComboBox*>(GetDlgItem(IDC_E_UNITS)))
    if (!CUnitUtils::SelectItemByData(combo, DWORD_PTR(CProfileUtils::GetProfileIntA("Options", "DEFAULTUNITS", 1))))
      combo->SetCurSel(0);
  TakeUnit();
  m_edges->Reset();
  // An empty text, sent as "Length=;Unit=...", tells the application that no length is shown any
  // more.
  Notify(0, "Length", "");
}

void C3DEdgeLengthDlg::ShowTexts() { SetText(IDC_E_LENGTH, m_edges->GetText()); }

// ---- face area ----

BEGIN_MESSAGE_MAP(C3DFaceSurfaceDlg, C3DMeasureDlg)
  ON_CBN_SELCHANGE(IDC_F_UNITS, &C3DFaceSurfaceDlg::OnUnitsChange)
  ON_BN_CLICKED(IDC_F_FACES, &C3DFaceSurfaceDlg::OnRadio)
  ON_BN_CLICKED(IDC_F_BODIES, &C3DFaceSurfaceDlg::OnRadio)
END_MESSAGE_MAP()

C3DFaceSurfaceDlg::C3DFaceSurfaceDlg(IPanConvertView* view)
    : C3DMeasureDlg(IDD_3DMEASURE_FACE, view, "3DFACESURFACE_SETTING", IDC_F_UNITS),
      m_faces(std::make_unique<C3DFaceSurfacePage>(view, nullptr, m_pHighlights.get())) {}

// Whole bodies are the default choice. The two radio values must stay opposite, because StartSnap
// looks at the faces button first.
void C3DFaceSurfaceDlg::RegisterSettings() {
  C3DMeasureDlg::RegisterSettings(
      {{IDC_F_BODIES, 1}, {IDC_F_FACES, 0}, {IDC_F_CUMULATIVE, 0}});
}

// The list holds area units, yet its start value comes from the same DEFAULTUNITS entry as on the
// length pages.
void C3DFaceSurfaceDlg::FillUnits() {
  if (auto* combo = static_cast<CComboBox*>(GetDlgItem(IDC_F_UNITS)); combo && combo->GetCount() == 0)
    CUnitUtils::FillSurfaceUnitsCombo(combo, short(CProfileUtils::GetProfileIntA("Options", "DEFAULTUNITS", 1)));
}

// With neither button checked the snap is stopped rather than left running with its former kind.
void C3DFaceSurfaceDlg::StartSnap() {
  if (!m_pHolder) return;
  if (Checked(IDC_F_FACES)) m_pHolder->SetSnapKind(SNAP3D_FACE);
  else if (Checked(IDC_F_BODIES)) m_pHolder->SetSnapKind(SNAP3D_BODY);
  else m_pHolder->Stop();
}

void C3DFaceSurfaceDlg::OnRadio() { IgnoreDOLVError([&] { StartSnap(); }); }

void C3DFaceSurfaceDlg::OnPick(const CSnap* snap) {
  m_faces->OnSnap(snap, Checked(IDC_F_CUMULATIVE), CtrlDown());
  Notify(1, "Area", m_faces->GetText());
}

// Changes the level of the selection without a new snap message, so it has to refresh the text and
// notify the application itself.
void C3DFaceSurfaceDlg::SelectAncestorLevel(int index) {
  IgnoreDOLVError([&] { m_faces->SelectAncestorLevel(index, Checked(IDC_F_CUMULATIVE)); });
  ShowTexts();
  Notify(1, "Area", m_faces->GetText());
}

void C3DFaceSurfaceDlg::ResetPage() {
  m_faces->Reset();
  // Sent even if nothing was selected before, so the application may get an empty area more than
  // once.
  Notify(1, "Area", "");
}

// The field's id speaks of a length, but the text it shows is the area.
void C3DFaceSurfaceDlg::ShowTexts() { SetText(IDC_F_LENGTH, m_faces->GetText()); }
