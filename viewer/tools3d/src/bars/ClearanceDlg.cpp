// The interference and clearance bar: the scope, the sets picked in the
// view or taken from the model tree, the run through the engine's request
// with Stop, the result list and text, the pair shown (zoom, rest of the
// model and pair display, the view put back afterwards), the
// minimum-distance line over the model, the CSV export of the results and
// the options dialog.
#include "Clearance3D.h"

#include "Tool3DDialogs.h"

#include <3DLogic.h>
#include <BoxRange3D.h>
#include <DOLVControl.h>
#include <DOLVEntityQueries.h>
#include <Pictures3D.h>
#include <SnapComposite3D.h>
#include <ViewDirection3D.h>
#include <ViewStateMngr.h>
#include <afxlistkeys.h>
#include <GL/gl.h>
#include <MassPropDlg.h>
#include <MeasureFormat3D.h>
#include <ModelTools3D.h>
#include <UserCoordSys.h>
#include <afxcmn.h>
#include <afxlistnotify.h>
#include <afxrescode.h>
#include <panlistctrl.h>
#include <profileutils.h>
#include <solidlib/pantreeinfo.h>
#include <uilang.h>
#include <unitutils.h>
#include <viewcore/entitytypes.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <mutex>

namespace {

int ProfileInt(const char* key, int fallback) { return CProfileUtils::GetProfileIntA("Options", key, fallback); }

// The fallback serves for a missing or empty entry only. Text that atof cannot read gives 0, not
// the fallback.
double ProfileReal(const char* key, double fallback) {
  CString text = CProfileUtils::GetProfileStringA("Options", key, "");
  return text.IsEmpty() ? fallback : std::atof(text);
}

// Registers the English texts and both templates once. Each constructor calls this in a comma
// expression ahead of the template id, so the template is known before the base class is built
// with it.
void RegisterTemplate() {
  static std::once_flag once;
  std::call_once(once, [] {
    CTranslationUtils::AddTexts("en", {{"D_3DCLEARANCEDLG_CAPTION", "Interference and Clearance"},
                                       {"D_3DCLEARANCEDLG_3DCLEARANCE_ALLTOALLRBTN", "All to all"},
                                       {"D_3DCLEARANCEDLG_3DCLEARANCE_ALLTOSELRBTN", "All to selected"},
                                       {"D_3DCLEARANCEDLG_3DCLEARANCE_SETWITHINRBTN", "Within a set"},
                                       {"D_3DCLEARANCEDLG_3DCLEARANCE_SELTOSELRBTN", "Set to set"},
                                       {"D_3DCLEARANCEDLG_3DCLEARANCE_RESULTBTN", "Check"},
                                       {"D_ECAD_DRC_REPORT_STOP_DRC_TESTING", "Stop"},
                                       {"D_3DCLEARANCEDLG_3DCLEARANCE_RESETBTN", "Reset"},
                                       {"OPTIONS__", "Options..."},
                                       {"EXPORT__", "Export..."},
                                       {"FIRSTENTRY", "First Entity"},
                                       {"SECONDENTRY", "Second Entity"},
                                       {"MINIMUMDIST", "Minimum distance "},
                                       {"FIRSTPOINT", "First point"},
                                       {"IDS_3DINTERFERCHECK_MSGRUNCHECK", "Checking..."},
                                       {"IDS_3DINTERFERCHECK_MSGRESULT", "$NUMPAIRS$ pairs found."},
                                       {"IDS_3DINTERFERCHECK_MSGNOERROR", "No interference found."},
                                       {"IDS_3DINTERFERCHECK_CLOSE_WARNING",
                                        "Please stop the tests before closing this window"},
                                       {"IDS_3DINTERFERCHECK_SET1", "Set 1"},
                                       {"IDS_3DINTERFERCHECK_SELSET", "Selected Set"},
                                       {"D_3DCLEARANCEDLG_3DCLEARANCE_STATICFIRSTSET", "Selected Set"},
                                       {"D_3DCLEARANCEDLG_3DCLEARANCE_STATICSECONDSET", "Set 2"},
                                       {"D_3DCLEARANCEOPTDLG_3DCLEARANCEOPT_ZOOMTO", "Zoom to pair"},
                                       {"D_3DCLEARANCEOPTDLG_3DCLEARANCEOPT_SHOWINTERSEC", "Show intersections"},
                                       {"D_3DCLEARANCEOPTDLG_3DCLEARANCEOPT_PAIROPAQUE", "Opaque"},
                                       {"D_3DCLEARANCEOPTDLG_3DCLEARANCEOPT_PAIRTRANSP", "Transparent"},
                                       {"D_3DCLEARANCEOPTDLG_3DCLEARANCEOPT_PAIRHIDE", "Hidden"}});
    CDialogTemplateDesc d;
    d.caption = "D_3DCLEARANCEDLG_CAPTION";
    d.cx = 340;
    d.cy = 420;
    const DWORD radio = WS_TABSTOP | BS_AUTORADIOBUTTON, push = WS_TABSTOP;
    // The sorted style puts rows in name order, not in the order of the set, which is why every
    // row carries its node id as item data. The keyboard style makes the list send WM_VKEYTOITEM,
    // the way Delete reaches OnVKeyToItem.
    const DWORD list = WS_BORDER | WS_VSCROLL | LBS_SORT | LBS_EXTENDEDSEL | LBS_NOTIFY | LBS_WANTKEYBOARDINPUT;
    d.items = {{"Button", "D_3DCLEARANCEDLG_3DCLEARANCE_ALLTOALLRBTN", IDC_CLEARANCE_ALLTOALL, radio, 10, 8, 150, 16},
               {"Button", "D_3DCLEARANCEDLG_3DCLEARANCE_ALLTOSELRBTN", IDC_CLEARANCE_ALLTOSEL, radio, 170, 8, 160, 16},
               {"Button", "D_3DCLEARANCEDLG_3DCLEARANCE_SETWITHINRBTN", IDC_CLEARANCE_WITHIN, radio, 10, 26, 150, 16},
               {"Button", "D_3DCLEARANCEDLG_3DCLEARANCE_SELTOSELRBTN", IDC_CLEARANCE_SETTOSET, radio, 170, 26, 160, 16},
               {"Button", "D_3DCLEARANCEDLG_3DCLEARANCE_STATICFIRSTSET", IDC_CLEARANCE_FRAME1, BS_GROUPBOX, 6, 44, 163,
                100},
               {"Button", "D_3DCLEARANCEDLG_3DCLEARANCE_STATICSECONDSET", IDC_CLEARANCE_FRAME2, BS_GROUPBOX, 171, 44,
                163, 100},
               {"ListBox", "", IDC_CLEARANCE_SET1, list, 10, 58, 155, 60},
               {"ListBox", "", IDC_CLEARANCE_SET2, list, 175, 58, 155, 60},
               {"Button", "Pick", IDC_CLEARANCE_PICK1, push | BS_PUSHLIKE | BS_AUTOCHECKBOX | BS_BITMAP, 10, 120, 40, 20},
               {"Button", "CLEAR", IDC_CLEARANCE_CLEAR1, push, 90, 120, 70, 20},
               {"Button", "Pick", IDC_CLEARANCE_PICK2, push | BS_PUSHLIKE | BS_AUTOCHECKBOX | BS_BITMAP, 175, 120, 40, 20},
               {"Button", "CLEAR", IDC_CLEARANCE_CLEAR2, push, 255, 120, 70, 20},
               {"Edit", "", IDC_CLEARANCE_VALUE, WS_TABSTOP | WS_BORDER, 10, 150, 100, 20},
               {"ComboBox", "", IDC_CLEARANCE_UNITS, WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWNLIST, 120, 150, 100, 120},
               {WC_LISTVIEW, "", IDC_CLEARANCE_RESULTS, WS_BORDER | WS_TABSTOP | LVS_REPORT | LVS_SINGLESEL, 10, 176,
                320, 120},
               {"Edit", "", IDC_CLEARANCE_TEXT, ES_READONLY | ES_MULTILINE | WS_BORDER, 10, 302, 320, 50},
               {"Button", "D_3DCLEARANCEDLG_3DCLEARANCE_RESULTBTN", IDC_CLEARANCE_RUN, push, 10, 362, 76, 24},
               {"Button", "D_ECAD_DRC_REPORT_STOP_DRC_TESTING", IDC_CLEARANCE_STOP, push, 10, 362, 76, 24},
               {"Button", "D_3DCLEARANCEDLG_3DCLEARANCE_RESETBTN", IDC_CLEARANCE_RESET, push, 90, 362, 76, 24},
               {"Button", "OPTIONS__", IDC_CLEARANCE_OPTIONS, push, 170, 362, 76, 24},
               {"Button", "EXPORT__", IDC_CLEARANCE_EXPORT, push, 250, 362, 80, 24},
               {"Button", "D_CLOSE", IDC_CLEARANCE_CLOSE, push, 170, 390, 76, 24},
               {"Button", "D_HELP", 57670, push, 250, 390, 80, 24}};
    AfxRegisterDialogTemplate(IDD_CLEARANCE, d);

    CDialogTemplateDesc o;
    o.caption = "OPTIONS__";
    o.cx = 220;
    o.cy = 170;
    // WS_GROUP on the first button of each column splits the radio buttons into two groups: three
    // choices for the pair and two for the rest. The ids of a group have to stay consecutive,
    // because the dialog turns a stored value into a button by adding it to the group's first id.
    o.items = {
        {"Button", "D_3DCLEARANCEOPTDLG_3DCLEARANCEOPT_ZOOMTO", IDC_CLEARANCEOPT_ZOOMTO, WS_TABSTOP | BS_AUTOCHECKBOX,
         10, 8, 200, 16},
        {"Button", "D_3DCLEARANCEOPTDLG_3DCLEARANCEOPT_SHOWINTERSEC", IDC_CLEARANCEOPT_SHOWINTERSEC,
         WS_TABSTOP | BS_AUTOCHECKBOX, 10, 26, 200, 16},
        {"Button", "D_3DCLEARANCEOPTDLG_3DCLEARANCEOPT_PAIROPAQUE", IDC_CLEARANCEOPT_PAIROPAQUE, WS_GROUP | radio, 10,
         50, 95, 16},
        {"Button", "D_3DCLEARANCEOPTDLG_3DCLEARANCEOPT_PAIRTRANSP", IDC_CLEARANCEOPT_PAIRTRANSP, radio, 10, 68, 95, 16},
        {"Button", "D_3DCLEARANCEOPTDLG_3DCLEARANCEOPT_PAIRHIDE", IDC_CLEARANCEOPT_PAIRHIDE, radio, 10, 86, 95, 16},
        {"Button", "D_3DCLEARANCEOPTDLG_3DCLEARANCEOPT_PAIRTRANSP", IDC_CLEARANCEOPT_RESTTRANSP, WS_GROUP | radio, 115,
         50, 95, 16},
        {"Button", "D_3DCLEARANCEOPTDLG_3DCLEARANCEOPT_PAIRHIDE", IDC_CLEARANCEOPT_RESTHIDE, radio, 115, 68, 95, 16},
        {"Button", "D_OK", IDOK, push | BS_DEFPUSHBUTTON, 40, 130, 70, 24},
        {"Button", "D_CANCEL", IDCANCEL, push, 120, 130, 70, 24}};
    AfxRegisterDialogTemplate(IDD_CLEARANCE_OPTIONS, o);
  });
}

COLORREF ProfileColour(const char* key, COLORREF fallback) { return COLORREF(ProfileInt(key, int(fallback))); }

PanNodeRef Ref(const ClearanceSetItem& item) { return {int(item.nID), int(item.nReserved)}; }

}  // namespace

// ---- Results and the request ----------------------------------------------------------------

double ClearanceResult::GetMinimumDistance(CPanPoint& first, CPanPoint& second) {
  // The engine is asked for the closest points on the first call only; later calls return the
  // stored values, so repeated use by the text, the drawing and the export is cheap. The points
  // (0,0,0) and (3,4,0) give a distance of 5. Distance and points are in the document's unit and
  // world coordinates, and callers convert them for display.
  if (!m_bDistanceKnown && m_pair) {
    m_pair->GetClosestPoints(m_first, m_second);
    const double dx = m_second.x - m_first.x, dy = m_second.y - m_first.y, dz = m_second.z - m_first.z;
    m_dDistance = std::sqrt(dx * dx + dy * dy + dz * dz);
    m_bDistanceKnown = true;
  }
  first = m_first;
  second = m_second;
  return m_dDistance;
}

// Asks the pair for its points once and keeps them, even when there are none. The points are added
// to the end of the target, so a caller that wants only this pair's points clears the target
// first.
void ClearanceResult::AppendIntersectionPoints(std::vector<CPanPoint>& target) {
  if (!m_bIntersectionKnown && m_pair) {
    m_pair->GetIntersectionPoints(m_intersection);
    m_bIntersectionKnown = true;
  }
  target.insert(target.end(), m_intersection.begin(), m_intersection.end());
}

// Takes one found pair during RunCheck. The answer is false without an owner or once the owner is
// idle; a null pair is passed over with true and adds no result.
bool C3DCollisionDetectionRequest::OnCollision(boost::shared_ptr<IVec3DCollisionResult> pair) {
  if (!m_pOwner || m_pOwner->IsIdle()) return false;
  if (!pair) return true;
  // Stop can be pressed between two pairs.
  if (HWND bar = m_pOwner->GetSafeHwnd()) {
    MSG msg;
    // The filter takes messages for the bar and its child controls, so a click on Stop is handled
    // here while messages for other windows stay queued. The bar's handlers can therefore run in
    // the middle of a check, which is why OnRun disables controls and many handlers test m_bIdle.
    while (::PeekMessage(&msg, bar, 0, 0, PM_REMOVE)) {
      ::TranslateMessage(&msg);
      ::DispatchMessage(&msg);
    }
  }
  // The result goes in before the row is added, because AddResultRow refuses an index beyond the
  // end of the results. The row keeps the index and not a pointer.
  m_pResults->push_back(std::make_unique<ClearanceResult>(std::move(pair)));
  m_pOwner->AddResultRow(m_pResults->size() - 1);
  // Asked a second time because a message dispatched above may have ended the run.
  return !m_pOwner->IsIdle();
}

// ---- The options dialog ---------------------------------------------------------------------

C3DClearanceOptions::C3DClearanceOptions(CWnd* parent) : CDialog((RegisterTemplate(), IDD_CLEARANCE_OPTIONS), parent) {}

BOOL C3DClearanceOptions::OnInitDialog() {
  CDialog::OnInitDialog();
  CDialogTranslate::TranslateDlg(this, IDD_CLEARANCE_OPTIONS);
  CheckDlgButton(IDC_CLEARANCEOPT_ZOOMTO, m_nZoomToPair ? 1 : 0);
  CheckDlgButton(IDC_CLEARANCEOPT_SHOWINTERSEC, m_nShowIntersections ? 1 : 0);
  // A stored value outside 0 to 2 checks no button, and OnOK then keeps that value unless the user
  // picks one.
  if (m_nPairDisplay >= 0 && m_nPairDisplay <= 2)
    CheckRadioButton(IDC_CLEARANCEOPT_PAIROPAQUE, IDC_CLEARANCEOPT_PAIRHIDE, IDC_CLEARANCEOPT_PAIROPAQUE + m_nPairDisplay);
  // The rest has no opaque choice, so its values start at 1: 1 is transparent and 2 is hidden. A
  // value of 2 adds 1 to the first id and checks the second button.
  if (m_nRestDisplay == 1 || m_nRestDisplay == 2)
    CheckRadioButton(IDC_CLEARANCEOPT_RESTTRANSP, IDC_CLEARANCEOPT_RESTHIDE,
                     IDC_CLEARANCEOPT_RESTTRANSP + m_nRestDisplay - 1);
  return TRUE;
}

// A group without a checked button leaves its field as it was.
void C3DClearanceOptions::OnOK() {
  m_nZoomToPair = IsDlgButtonChecked(IDC_CLEARANCEOPT_ZOOMTO) ? 1 : 0;
  m_nShowIntersections = IsDlgButtonChecked(IDC_CLEARANCEOPT_SHOWINTERSEC) ? 1 : 0;
  for (int i = 0; i < 3; ++i)
    if (IsDlgButtonChecked(IDC_CLEARANCEOPT_PAIROPAQUE + i)) m_nPairDisplay = i;
  // The reverse of the offset in OnInitDialog: the first button stores 1 and the second stores 2.
  for (int i = 0; i < 2; ++i)
    if (IsDlgButtonChecked(IDC_CLEARANCEOPT_RESTTRANSP + i)) m_nRestDisplay = i + 1;
  CDialog::OnOK();
}

// ---- The bar ---------------------------------------------------------------------------------

BEGIN_MESSAGE_MAP(C3DClearanceDlg, CNyxDialogBar)
  ON_WM_DESTROY()
  ON_WM_VKEYTOITEM()
  ON_BN_CLICKED(IDC_CLEARANCE_ALLTOALL, &C3DClearanceDlg::OnScope1)
  ON_BN_CLICKED(IDC_CLEARANCE_ALLTOSEL, &C3DClearanceDlg::OnScope2)
  ON_BN_CLICKED(IDC_CLEARANCE_WITHIN, &C3DClearanceDlg::OnScope3)
  ON_BN_CLICKED(IDC_CLEARANCE_SETTOSET, &C3DClearanceDlg::OnScope4)
  ON_BN_CLICKED(IDC_CLEARANCE_PICK1, &C3DClearanceDlg::OnActivate1)
  ON_BN_CLICKED(IDC_CLEARANCE_PICK2, &C3DClearanceDlg::OnActivate2)
  ON_LBN_SELCHANGE(IDC_CLEARANCE_SET1, &C3DClearanceDlg::OnActivate1)
  ON_LBN_SELCHANGE(IDC_CLEARANCE_SET2, &C3DClearanceDlg::OnActivate2)
  ON_BN_CLICKED(IDC_CLEARANCE_CLEAR1, &C3DClearanceDlg::OnClear1)
  ON_BN_CLICKED(IDC_CLEARANCE_CLEAR2, &C3DClearanceDlg::OnClear2)
  ON_BN_CLICKED(IDC_CLEARANCE_RUN, &C3DClearanceDlg::OnRun)
  ON_BN_CLICKED(IDC_CLEARANCE_STOP, &C3DClearanceDlg::OnStop)
  ON_BN_CLICKED(IDC_CLEARANCE_RESET, &C3DClearanceDlg::OnReset)
  ON_BN_CLICKED(IDC_CLEARANCE_OPTIONS, &C3DClearanceDlg::OnOptions)
  ON_BN_CLICKED(IDC_CLEARANCE_EXPORT, &C3DClearanceDlg::OnExport)
  ON_BN_CLICKED(IDC_CLEARANCE_CLOSE, &C3DClearanceDlg::OnCloseRequest)
  ON_CBN_SELCHANGE(IDC_CLEARANCE_UNITS, &C3DClearanceDlg::OnUnitChanged)
  ON_NOTIFY(LVN_ITEMCHANGED, IDC_CLEARANCE_RESULTS, &C3DClearanceDlg::OnResultChanged)
  ON_MESSAGE(WM_NYX_SNAP3D, &C3DClearanceDlg::OnSnap3D)
END_MESSAGE_MAP()

C3DClearanceDlg::C3DClearanceDlg(IPanConvertView* view)
    : CNyxDialogBar(view, (RegisterTemplate(), IDD_CLEARANCE), WM_NYX_CLEARANCE_CLOSED, 1) {
  // The settings read here are the ones WriteOptions saves under the same keys. The controls do
  // not exist yet, so the values wait in the fields until OnInitDialog shows them.
  m_nZoomToPair = ProfileInt("INTERFERCHECKZOOMTO", 1);
  m_nShowIntersections = ProfileInt("INTERFERCHECKSHOWINTERSEC", 1);
  m_nPairDisplay = ProfileInt("INTERFERCHECKOPTSPAIR", 1);
  m_nRestDisplay = ProfileInt("INTERFERCHECKOPTSREST", 2);
  m_nScope = ProfileInt("INTERFERCHECKSCOPE", 1);
  // SetScope ignores a scope outside 1 to 4, so an odd profile value would leave the bar with no
  // scope chosen.
  if (m_nScope < 1 || m_nScope > 4) m_nScope = 1;
  m_dClearance = ProfileReal("INTERFERCHECKMINCLEARANCE", 0);
  // A COLORREF holds red in its lowest byte, so the default 0xFF0000 for the first set is blue and
  // 0xFFFF00 for the second is cyan.
  m_crFirst = ProfileColour("MINDISTFIRSTSETCOLOR", 0xFF0000);
  m_crSecond = ProfileColour("MINDISTSECONDSETCOLOR", 0xFFFF00);
  if (view) {
    m_nDocumentUnit = short(view->GetDocumentUnits());
    // Without a saved unit the bar starts in the document's own unit, as GetFileUnits resolves it.
    m_nDisplayUnit = short(view->GetFileUnits(ProfileInt("DEFAULTUNITS", m_nDocumentUnit)));
  }
  // Made before the bar has a window; OnInitDialog hands over the window handle once there is one.
  m_pSnapHolder = std::make_unique<CSnapHolder>(view, nullptr, nullptr);
}

C3DClearanceDlg::~C3DClearanceDlg() = default;

int C3DClearanceDlg::CreateBar(CWnd* parentFrame, int) { return CDialog::Create(IDD_CLEARANCE, parentFrame) ? 1 : 0; }

// UpdateData(TRUE) reads the info text back along with the clearance, so m_strInfo is overwritten
// by whatever the text control holds at that moment. The clearance is exchanged in the display
// unit.
void C3DClearanceDlg::DoDataExchange(CDataExchange* dx) {
  CDialog::DoDataExchange(dx);
  DDX_Text(dx, IDC_CLEARANCE_VALUE, m_dClearance);
  DDX_Text(dx, IDC_CLEARANCE_TEXT, m_strInfo);
}

BOOL C3DClearanceDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  CDialogTranslate::TranslateDlg(this, IDD_CLEARANCE);
  LoadPicture3D(m_pickBitmaps[0], IDB_3D_ACTIVE);
  LoadPicture3D(m_pickBitmaps[1], IDB_3D_INACTIVE);
  // Has to come before SetScope, which can activate a set and start snapping through the holder.
  m_pSnapHolder->SetDialog(GetSafeHwnd());
  Enable(IDC_CLEARANCE_EXPORT, false);
  Enable(IDC_CLEARANCE_RESET, false);
  Show(IDC_CLEARANCE_STOP, false);
  if (auto* units = static_cast<CComboBox*>(GetDlgItem(IDC_CLEARANCE_UNITS)); units && units->GetCount() == 0)
    CUnitUtils::FillLengthUnitsCombo(units, m_nDisplayUnit);
  // SetScope does nothing when the scope is unchanged. Clearing the field first makes it apply the
  // saved scope to the controls.
  const int scope = m_nScope;
  m_nScope = 0;
  SetScope(scope);
  // The other methods test m_resultList for a window before using it, so a failed subclassing
  // leaves the bar working without rows.
  if (m_resultList.SubclassDlgItem(IDC_CLEARANCE_RESULTS, this)) {
    CListCtrl* list = &m_resultList;
    CRect r;
    list->GetClientRect(&r);
    list->InsertColumn(0, CTranslationUtils::sTranslate("FIRSTENTRY", "First Entity"), LVCFMT_LEFT, r.Width() / 2);
    list->InsertColumn(1, CTranslationUtils::sTranslate("SECONDENTRY", "Second Entity"), LVCFMT_LEFT, r.Width() / 2);
  }
  // Comes after SetScope, which reports the tool as inactive for the all-to-all scope.
  if (m_pOwner) m_pOwner->NotifyToolActive(TRUE);
  UpdateData(FALSE);
  return TRUE;
}

void C3DClearanceDlg::Enable(UINT id, bool on) {
  if (CWnd* w = GetDlgItem(id)) w->EnableWindow(on);
}

void C3DClearanceDlg::Show(UINT id, bool on) {
  if (CWnd* w = GetDlgItem(id)) w->ShowWindow(on ? SW_SHOW : SW_HIDE);
}

// Asks the control for the entity's class and gives 0 without a usable control. The numbers met in
// this bar are 3 for a part, 4 for a body and 5 for a class that sets do not take.
uint32_t C3DClearanceDlg::NodeClass(uint32_t node) {
  CDOLVControl* control = m_pOwner ? m_pOwner->GetViewControl() : nullptr;
  if (!control || !control->GetSafeHwnd()) return 0;
  DOLV_EntityInfoRequest info{node, nullptr, 0, 0};
  control->GetEntityInfo1(info);
  return uint32_t(info.nWord1);
}

// ---- Scope and sets --------------------------------------------------------------------------

void C3DClearanceDlg::SetScope(int scope) {
  // Switches between 1 all to all, 2 all to selected, 3 within a set and 4 set to set. Repeating
  // the present scope changes nothing, so the sets survive a click on the button already checked.
  if (scope == m_nScope || scope < 1 || scope > 4) return;
  m_nScope = scope;
  static const UINT radios[4] = {IDC_CLEARANCE_ALLTOALL, IDC_CLEARANCE_ALLTOSEL, IDC_CLEARANCE_WITHIN,
                                 IDC_CLEARANCE_SETTOSET};
  for (int i = 0; i < 4; ++i) CheckDlgButton(radios[i], i + 1 == scope ? 1 : 0);
  UpdateSetControls();
  if (scope == 1) {
    // ClearSet puts back the active set it found, so clearing the field first leaves no set active
    // afterwards. Clicks and tree selections then change no set.
    m_nActiveSet = 0;
    ClearSet(1);
    ClearSet(2);
    m_pSnapHolder->Stop();
    if (m_pOwner) {
      m_pOwner->NotifyToolActive(FALSE);
      m_pOwner->SetTreeSelectionMode(0);
    }
  } else {
    // Set 1 is kept when moving between scopes 2, 3 and 4; set 2 has a use in scope 4 only.
    if (scope != 4) ClearSet(2);
    // ActivateSet returns at once for the set that is already active. Zero forces it to set up the
    // buttons, the snapping and the tree again.
    m_nActiveSet = 0;
    ActivateSet(1);
  }
  UpdateRunButton();
}

// Scope 1 shows neither set, scopes 2 and 3 show the first and scope 4 shows both. The first frame
// is titled as set 1 only when there is a second one beside it.
void C3DClearanceDlg::UpdateSetControls() {
  const bool first = m_nScope >= 2, second = m_nScope == 4;
  for (UINT id : {IDC_CLEARANCE_FRAME1, IDC_CLEARANCE_SET1, IDC_CLEARANCE_PICK1, IDC_CLEARANCE_CLEAR1}) Show(id, first);
  for (UINT id : {IDC_CLEARANCE_FRAME2, IDC_CLEARANCE_SET2, IDC_CLEARANCE_PICK2, IDC_CLEARANCE_CLEAR2}) Show(id, second);
  SetDlgItemText(IDC_CLEARANCE_FRAME1, m_nScope == 4 ? CTranslationUtils::sTranslate("IDS_3DINTERFERCHECK_SET1", "Set 1")
                                                     : CTranslationUtils::sTranslate("IDS_3DINTERFERCHECK_SELSET",
                                                                                     "Selected Set"));
}

// Keeps exactly one of the two pick buttons pressed. They are auto check boxes, so a click on the
// pressed one would otherwise leave both up.
void C3DClearanceDlg::UpdatePickButtons() {
  if (m_nActiveSet != 1 && m_nActiveSet != 2) return;
  const bool first = m_nActiveSet == 1;
  CheckDlgButton(IDC_CLEARANCE_PICK1, first ? 1 : 0);
  CheckDlgButton(IDC_CLEARANCE_PICK2, first ? 0 : 1);
  ShowPicture3D(this, IDC_CLEARANCE_PICK1, m_pickBitmaps[first ? 0 : 1]);
  ShowPicture3D(this, IDC_CLEARANCE_PICK2, m_pickBitmaps[first ? 1 : 0]);
  Enable(IDC_CLEARANCE_CLEAR1, first);
  Enable(IDC_CLEARANCE_CLEAR2, !first);
  // Rows selected in the other list are let go, as Delete works on the active set's list only.
  if (auto* other = static_cast<CListBox*>(GetDlgItem(first ? IDC_CLEARANCE_SET2 : IDC_CLEARANCE_SET1)))
    other->SetSel(-1, FALSE);
}

// Makes set 1 or 2 the one that picks go to, and shows its entries as the model tree's selection
// in the set's colour. Other numbers, and the set already active, are ignored.
void C3DClearanceDlg::ActivateSet(int set) {
  if ((set != 1 && set != 2) || set == m_nActiveSet) return;
  m_nActiveSet = set;
  UpdatePickButtons();
  m_pSnapHolder->SetSnapKind(SNAP3D_BODY, nullptr);
  CDOLVControl* control = m_pOwner ? m_pOwner->GetViewControl() : nullptr;
  // The view's selection is read before the model tree is touched.
  std::vector<ClearanceSetItem> imported;
  if (set == 1 && control && control->GetSafeHwnd()) {
    // While this is zero OnSelectionChanged leaves the sets alone. The tree calls below may report
    // changed selections, and reacting to those would rebuild the set from a half-updated tree.
    m_bNotImporting = 0;
    for (uint32_t id : control->GetSelectedIds()) imported.push_back({id, 0, NodeClass(id)});
  }
  if (m_pOwner) m_pOwner->SetTreeSelectionMode(1);
  if (C3DModelTree* tree = m_pOwner ? m_pOwner->GetModelTree() : nullptr) {
    // The tree shows one set at a time, so it is emptied and coloured before the set's own entries
    // are selected.
    tree->DeselectAll();
    tree->SetHighlightColor(set == 1 ? m_crFirst : m_crSecond);
    for (const ClearanceSetItem& i : m_set[set - 1]) tree->SelectNodeItem(int(i.nID), true);
  }
  // Passing false for remove means an entity already in the set stays there instead of being
  // dropped. Only set 1 takes over the view's selection; for set 2 this list is empty.
  for (const ClearanceSetItem& i : imported) ToggleSetItem(i, false);
  m_bNotImporting = 1;
}

int C3DClearanceDlg::FindCoveringItem(uint32_t node) {
  CDOLVControl* control = m_pOwner ? m_pOwner->GetViewControl() : nullptr;
  // Gives the index of the active set's entry that is the node or one of its ancestors, or -1.
  // With part 10 at index 0 and body 12 inside it, asking for 12 gives 0. The index holds only
  // until the set changes.
  if (!m_nActiveSet || !control) return -1;
  std::vector<PanNodeRef> ancestors;
  CollectNodeAncestors(control, PanNodeRef{int(node), 0}, ancestors);
  const std::vector<ClearanceSetItem>& set = m_set[m_nActiveSet - 1];
  for (size_t i = 0; i < set.size(); ++i)
    for (const PanNodeRef& a : ancestors)
      if (uint32_t(a.id) == set[i].nID) return int(i);
  return -1;
}

// Adds an entity to the active set, or with remove takes it out, and keeps the rule that no entry
// lies inside another. FALSE means there was no active set, tree or control window and nothing
// changed; otherwise the list and the Check button are brought up to date.
bool C3DClearanceDlg::ToggleSetItem(const ClearanceSetItem& item, bool remove) {
  C3DModelTree* tree = m_pOwner ? m_pOwner->GetModelTree() : nullptr;
  CDOLVControl* control = m_pOwner ? m_pOwner->GetViewControl() : nullptr;
  if (!tree || !control || !control->GetSafeHwnd() || !m_nActiveSet) return false;
  const int covering = FindCoveringItem(item.nID);
  std::vector<ClearanceSetItem>& set = m_set[m_nActiveSet - 1];
  if (covering < 0) {
    // A new entry replaces whatever the set already holds beneath it: with bodies 12 and 13 in the
    // set, adding their part 10 leaves 10 alone. The ids are collected first because removing them
    // changes the vector being searched.
    std::vector<uint32_t> below;
    for (uint32_t id : ListChildNodeIds(control, item.nID, true))
      for (const ClearanceSetItem& i : set)
        if (i.nID == id) below.push_back(id);
    RemoveFromActiveSet(below);
    set.push_back(item);
    tree->SelectNodeItem(int(item.nID), true);
    Highlight(item, PAN_SHOW_HIGHLIGHT, m_nActiveSet == 1 ? m_crFirst : m_crSecond);
  } else if (set[size_t(covering)].nID != item.nID) {
    // An ancestor in the set already stands for this entity, so the set stays as it is and only
    // the tree's selection of the entity is taken back.
    tree->SelectNodeItem(int(item.nID), false);
  } else if (remove) {
    RemoveFromActiveSet({item.nID});
  }
  RefreshSetList(m_nActiveSet - 1);
  UpdateRunButton();
  return true;
}

// Takes the given ids out of the active set and undoes their tree selection and highlight. It
// leaves the list control and the Check button alone, so callers refresh those themselves.
void C3DClearanceDlg::RemoveFromActiveSet(const std::vector<uint32_t>& ids) {
  if (!m_nActiveSet) return;
  std::vector<ClearanceSetItem>& set = m_set[m_nActiveSet - 1];
  C3DModelTree* tree = m_pOwner ? m_pOwner->GetModelTree() : nullptr;
  for (uint32_t id : ids)
    for (size_t i = set.size(); i-- > 0;) {
      // Walking from the end keeps the remaining indexes valid after an erase, and going on after
      // a match removes repeated ids too.
      if (set[i].nID != id) continue;
      if (tree) tree->SelectNodeItem(int(id), false);
      // Has to precede the erase, since it still reads the entry.
      Highlight(set[i], PAN_SHOW_UNHIGHLIGHT, m_nActiveSet == 1 ? m_crFirst : m_crSecond);
      set.erase(set.begin() + std::ptrdiff_t(i));
    }
}

void C3DClearanceDlg::ClearSet(int set) {
  if (set != 1 && set != 2) return;
  const int previous = m_nActiveSet;
  // RemoveFromActiveSet works on the active set and takes its colour from it, so the set to clear
  // is made active for the moment and the previous one put back below.
  m_nActiveSet = set;
  // The ids are copied because the set shrinks while they are being removed.
  std::vector<uint32_t> ids;
  for (const ClearanceSetItem& i : m_set[set - 1]) ids.push_back(i.nID);
  RemoveFromActiveSet(ids);
  RefreshSetList(set - 1);
  m_nActiveSet = previous;
  UpdateRunButton();
}

void C3DClearanceDlg::Highlight(const ClearanceSetItem& item, int action, COLORREF colour) {
  CDOLVControl* control = m_pOwner ? m_pOwner->GetViewControl() : nullptr;
  if (!control || !control->GetSafeHwnd()) return;
  // Zeroed first, so the fields not named here go to the control as 0.
  PAN_CtlShowEntityRequest request{};
  request.nID = int32_t(item.nID);
  request.nAction = int16_t(action);
  request.nValues[0] = 2;
  request.nValues[3] = int32_t(colour);
  control->ShowEntity(request);
}

// The set is counted from 0 here and in RefreshSetList, but from 1 in ActivateSet and ClearSet.
void C3DClearanceDlg::HighlightSet(int set, int action) {
  for (const ClearanceSetItem& i : m_set[set]) Highlight(i, action, set == 0 ? m_crFirst : m_crSecond);
}

// Rebuilds the active set from the current selection instead of working out what changed. It does
// nothing to the sets while ActivateSet is importing or when no set is active.
int C3DClearanceDlg::OnSelectionChanged() {
  CNyxDialogBar::OnSelectionChanged();
  CDOLVControl* control = m_pOwner ? m_pOwner->GetViewControl() : nullptr;
  if (m_bNotImporting && m_nActiveSet && control && control->GetSafeHwnd()) {
    // The selection is held in a local copy, since ToggleSetItem changes the tree's selection
    // during the loop. The tree's list is preferred, with the bar's own as the fallback.
    std::vector<PanNodeRef> picked = m_selectedNodes;
    if (C3DModelTree* tree = m_pOwner->GetModelTree()) {
      picked.clear();
      tree->GetSelectedNodes(picked);
    }
    std::vector<ClearanceSetItem>& set = m_set[m_nActiveSet - 1];
    // The old entries lose their highlight before the set is cleared, because the set is the only
    // record of what was highlighted.
    for (const ClearanceSetItem& i : set) Highlight(i, PAN_SHOW_UNHIGHLIGHT, m_nActiveSet == 1 ? m_crFirst : m_crSecond);
    set.clear();
    for (const PanNodeRef& n : picked) {
      const uint32_t kind = NodeClass(uint32_t(n.id));
      if (kind == 5) continue;  // a class the check does not take
      // Entries inside one another are sorted out here in either order: body 12 followed by its
      // part 10 leaves 10, and 10 followed by 12 also leaves 10.
      ToggleSetItem({uint32_t(n.id), 0, kind}, false);
    }
    RefreshSetList(m_nActiveSet - 1);
  }
  UpdateRunButton();
  return 1;
}

// Receives a snap whose hit names the entity under the pointer. Gives 0 without effect for a
// missing hit, for node 0 and while a check runs, and 1 once the hit has been handled.
LRESULT C3DClearanceDlg::OnSnap3D(WPARAM, LPARAM l) {
  CDOLVControl* control = m_pOwner ? m_pOwner->GetViewControl() : nullptr;
  const auto* snap = reinterpret_cast<const CSnap*>(l);
  if (!control || !control->GetSafeHwnd() || !snap || !snap->HasHit() || !m_bIdle) return 0;
  const uint32_t node = uint32_t(snap->GetHitRef().id);
  if (node == 0) return 0;
  // The high bit tells whether the key is down now. With Ctrl down, a click on an entity that is
  // itself in the set removes it.
  const bool controlDown = (::GetAsyncKeyState(VK_CONTROL) & 0x8000) != 0;
  const int covering = FindCoveringItem(node);
  // A plain click on something the set already covers opens the model menu at the hit point, as
  // the click may mean a different level of the same branch. The picked node is remembered because
  // SelectAncestorLevel starts from it, and the covering entry's id goes to the menu.
  if (!controlDown && covering >= 0) {
    // The hit point is in world coordinates and is converted in place to the client position the
    // menu needs.
    tagPAN_Point at = snap->GetHitPoint();
    control->WorldToClient(at);
    m_nAncestorPick = node;
    m_pOwner->ShowModelContextMenu(POINT{LONG(at.x), LONG(at.y)}, 1,
                                   int(m_set[m_nActiveSet - 1][size_t(covering)].nID));
  }
  const uint32_t kind = NodeClass(node);
  if (kind != 5) ToggleSetItem({node, 0, kind}, controlDown);
  return 1;
}

void C3DClearanceDlg::SelectAncestorLevel(int level) {
  // The level is an index into the ancestor list of the last remembered pick. It is stored even
  // when the checks below find nothing to select; a level outside the list leaves the set
  // unchanged.
  m_nAncestorLevel = level;
  CDOLVControl* control = m_pOwner ? m_pOwner->GetViewControl() : nullptr;
  if (!control || !control->GetSafeHwnd() || !m_nAncestorPick || !m_nActiveSet) return;
  std::vector<PanNodeRef> ancestors;
  CollectNodeAncestors(control, PanNodeRef{int(m_nAncestorPick), 0}, ancestors);
  if (level < 0 || size_t(level) >= ancestors.size()) return;
  const uint32_t chosen = uint32_t(ancestors[size_t(level)].id);
  const int covering = FindCoveringItem(chosen);
  // ToggleSetItem would not add a node that an entry already covers. With part 10 in the set and
  // its body 12 chosen, 10 is removed first and then 12 goes in. For a choice above the present
  // entries nothing covers it, and ToggleSetItem clears those beneath.
  if (covering >= 0) RemoveFromActiveSet({m_set[m_nActiveSet - 1][size_t(covering)].nID});
  ToggleSetItem({chosen, 0, NodeClass(chosen)}, false);
}

int C3DClearanceDlg::OnVKeyToItem(UINT key, CListBox* list, UINT) {
  // Returning -1 tells the list box to carry on with its own handling of the key. Delete acts only
  // in the active set's list and not during a check.
  if (key != VK_DELETE || !list || !m_nActiveSet || !m_bIdle) return -1;
  if (list->GetDlgCtrlID() != int(m_nActiveSet == 1 ? IDC_CLEARANCE_SET1 : IDC_CLEARANCE_SET2)) return -1;
  // The ids are gathered before anything is removed, because RefreshSetList empties the list and
  // its selection.
  std::vector<uint32_t> ids;
  for (int i = 0, n = list->GetCount(); i < n; ++i)
    if (list->GetSel(i) > 0) ids.push_back(uint32_t(list->GetItemData(i)));
  RemoveFromActiveSet(ids);
  RefreshSetList(m_nActiveSet - 1);
  UpdateRunButton();
  return -1;
}

void C3DClearanceDlg::RefreshSetList(int set) {
  auto* list = static_cast<CListBox*>(GetDlgItem(set ? IDC_CLEARANCE_SET2 : IDC_CLEARANCE_SET1));
  CDOLVControl* control = m_pOwner ? m_pOwner->GetViewControl() : nullptr;
  // A disabled list keeps its rows. OnReset therefore enables both lists before it refreshes them.
  if (!list || !control || !list->IsWindowEnabled()) return;
  list->ResetContent();
  int widest = 0;
  for (const ClearanceSetItem& i : m_set[set]) {
    const std::string name = m_pOwner->GetNodeName(int(i.nID));
    // AddString gives the row where the sorted list placed the name, so the id lands on the right
    // row wherever that is.
    list->SetItemData(list->AddString(name.c_str()), DWORD_PTR(i.nID));
    // The width for horizontal scrolling is an estimate of 8 pixels a character: a name of 20
    // characters asks for 160.
    widest = std::max(widest, int(name.size()) * 8);
  }
  list->SetHorizontalExtent(widest);
}

// All to all can always run. All to selected needs one entry, within a set needs two to form a
// pair, and set to set needs something in both. No scope can start while a check is running.
void C3DClearanceDlg::UpdateRunButton() {
  const bool run = m_nScope == 1 || (!m_set[0].empty() && (m_nScope == 2 || (m_nScope == 3 && m_set[0].size() >= 2) ||
                                                          (m_nScope == 4 && !m_set[1].empty())));
  Enable(IDC_CLEARANCE_RUN, run && m_bIdle);
}

// ---- Units -----------------------------------------------------------------------------------

double C3DClearanceDlg::ClearanceInDocumentUnit() const {
  // Works on a copy, so the value in the edit field stays in the display unit. With millimetres
  // shown and a document in centimetres, 10 becomes 1.
  double clearance = m_dClearance;
  if (m_nDisplayUnit != m_nDocumentUnit) CUnitUtils::ConvertUnits(clearance, m_nDisplayUnit, m_nDocumentUnit);
  return clearance;
}

void C3DClearanceDlg::ChangeDisplayUnit(int code) {
  const short unit = short(m_pOwner ? m_pOwner->GetFileUnits(code) : code);
  // Reads the field first, so a number typed but not yet taken over is converted too.
  UpdateData(TRUE);
  if (unit != m_nDisplayUnit) {
    // The value goes through the document's unit: 25.4 mm in a centimetre document becomes 2.54
    // and then 1 inch. The display unit is changed only afterwards, because
    // ClearanceInDocumentUnit still needs the old one.
    double value = ClearanceInDocumentUnit();
    if (unit != m_nDocumentUnit) CUnitUtils::ConvertUnits(value, m_nDocumentUnit, unit);
    m_dClearance = value;
    m_nDisplayUnit = unit;
    UpdateData(FALSE);
  }
  // The combo is matched by the code as given, not by the unit GetFileUnits made of it.
  if (auto* units = static_cast<CComboBox*>(GetDlgItem(IDC_CLEARANCE_UNITS)))
    CUnitUtils::SelectItemByData(units, DWORD_PTR(code));
  // A result on show is written again in the new unit; without one this does nothing.
  RefreshResultText();
}

void C3DClearanceDlg::OnUnitChanged() {
  auto* units = static_cast<CComboBox*>(GetDlgItem(IDC_CLEARANCE_UNITS));
  if (units && units->GetCurSel() >= 0) ChangeDisplayUnit(int(units->GetItemData(units->GetCurSel())));
}

// ---- The run ---------------------------------------------------------------------------------

// Parts holding bodies and loose bodies of assemblies.
std::vector<ClearanceSetItem> C3DClearanceDlg::WholeModel() {
  // Lists what all-to-all checks, and what RunCheck filters for the rest of the model. The result
  // is empty without a control window or when the tree's first item is not a page.
  std::vector<ClearanceSetItem> out;
  CDOLVControl* control = m_pOwner ? m_pOwner->GetViewControl() : nullptr;
  if (!control || !control->GetSafeHwnd()) return out;
  CPanTreeInfo tree;
  control->GetModelTree(&tree, 0);
  CPanTreeInfo* top = tree.GetAt(0);
  if (!top || top->GetType() != DOLV3D_ENTITY_TYPE_PAGE) return out;
  std::vector<CPanTreeInfo*> nodes;
  // The classes are taken from the tree items and use the numbers NodeClass gives: 4 for a body, 3
  // for a part, 0 for others.
  CollectTreeNodes(control, top, &nodes, true, false);
  for (CPanTreeInfo* n : nodes)
    out.push_back({n->GetID(), 0,
                   n->GetType() == DOLV3D_ENTITY_TYPE_BODY ? 4u : n->GetType() == DOLV3D_ENTITY_TYPE_PART ? 3u : 0u});
  return out;
}

void C3DClearanceDlg::RunCheck() {
  CDOLVControl* control = m_pOwner ? m_pOwner->GetViewControl() : nullptr;
  if (!control || !control->GetSafeHwnd()) return;
  // The second list stays empty for scopes 1 and 3, where the pairs come from within the first.
  std::vector<ClearanceSetItem> first, second;
  switch (m_nScope) {
    case 1: first = WholeModel(); break;
    case 2: {
      first = m_set[0];
      // Holds everything that must not appear on the other side of the check, so that a selected
      // entity is not tested against itself. The whole model is listed by parts, so for a selected
      // body its part has to be excluded as well: choosing body 12 in part 10 takes out both.
      std::vector<PanNodeRef> excluded;
      for (const ClearanceSetItem& i : m_set[0]) {
        excluded.push_back({int(i.nID), 0});
        PanNodeRef parent{};
        if (GetParentNodeRef(control, Ref(i), parent) && parent.id && NodeClass(uint32_t(parent.id)) == 3)
          excluded.push_back(parent);
      }
      // Runs after the parents have been added, so it works from them as well as from the chosen
      // entities.
      CollectSubNodes(control, excluded);
      for (const ClearanceSetItem& i : WholeModel()) {
        bool out = false;
        for (const PanNodeRef& e : excluded) out = out || e.id == int(i.nID);
        if (!out) second.push_back(i);
      }
      // With everything selected there is no other side, and the engine is not asked.
      if (second.empty()) return;
      break;
    }
    case 3: first = m_set[0]; break;
    case 4:
      first = m_set[0];
      second = m_set[1];
      break;
    default: return;
  }
  // The request holds pointers to the two local lists and to m_results and lives on this stack
  // frame, so it may be used only during the call below. The clearance is handed over in the
  // document's unit.
  C3DCollisionDetectionRequest request(&m_results, &first, &second, this, ClearanceInDocumentUnit());
  // The inner cast picks the interface before the pointer becomes an integer. Casting the object
  // directly could pass a different address, as base classes need not start at the object's
  // beginning.
  control->Request1117(reinterpret_cast<LPARAM>(static_cast<IVec3DCollisionDetectionRequest*>(&request)));
}

void C3DClearanceDlg::AddResultRow(size_t index) {
  auto* list = (m_resultList.GetSafeHwnd() ? &m_resultList : nullptr);
  if (!list || index >= m_results.size() || !m_pOwner) return;
  IVec3DCollisionResult* pair = m_results[index]->GetPair();
  const int row = list->InsertItem(list->GetItemCount(), m_pOwner->GetNodeName(int(pair->GetFirstNode().nID)).c_str());
  list->SetItemText(row, 1, m_pOwner->GetNodeName(int(pair->GetSecondNode().nID)).c_str());
  // The row carries its index into m_results, and ShowSelectedResults finds the result by it, so
  // the position of a row in the list does not matter.
  list->SetItemData(row, index);
}

// Locks the bar, clears the last results, saves the view, runs the check to its end and shows the
// outcome. The sets stay locked afterwards, so the results keep matching them until OnReset
// unlocks everything.
void C3DClearanceDlg::OnRun() {
  if (!m_bIdle) return;
  static const UINT locked[] = {IDC_CLEARANCE_ALLTOALL, IDC_CLEARANCE_ALLTOSEL, IDC_CLEARANCE_WITHIN,
                                IDC_CLEARANCE_SETTOSET, IDC_CLEARANCE_SET1,     IDC_CLEARANCE_SET2,
                                IDC_CLEARANCE_PICK1,    IDC_CLEARANCE_PICK2,    IDC_CLEARANCE_CLEAR1,
                                IDC_CLEARANCE_CLEAR2};
  for (UINT id : locked) Enable(id, false);
  // The rows hold indexes into m_results, so they are deleted before the results are.
  if (auto* list = (m_resultList.GetSafeHwnd() ? &m_resultList : nullptr)) list->DeleteAllItems();
  m_strInfo.Empty();
  SetDlgItemText(IDC_CLEARANCE_TEXT, "");
  // Nothing that reads or changes the results may start while the check runs.
  Show(IDC_CLEARANCE_STOP, true);
  // Stop lies on the same rectangle as Check in the template, so one is hidden whenever the other
  // shows.
  Show(IDC_CLEARANCE_RUN, false);
  for (UINT id : {IDC_CLEARANCE_RESET, IDC_CLEARANCE_CLOSE, IDC_CLEARANCE_UNITS, IDC_CLEARANCE_VALUE,
                  IDC_CLEARANCE_OPTIONS, IDC_CLEARANCE_EXPORT})
    Enable(id, false);
  m_results.clear();
  m_overlay.clear();
  m_crossings.clear();
  m_nShown = -1;
  // The sets lose their colours so that only the pair on show stands out. The entries themselves
  // stay, and OnReset highlights them again.
  HighlightSet(0, PAN_SHOW_UNHIGHLIGHT);
  HighlightSet(1, PAN_SHOW_UNHIGHLIGHT);
  // A state still held is the view before any result changed it, so it is not captured again.
  if (!m_pSavedState && m_pOwner && m_pOwner->GetViewStateProxy()) {
    m_pSavedState = std::make_unique<CViewState3D>(m_pOwner->GetViewStateProxy());
    // A failed capture is dropped, so a state held later on is one that can be applied.
    if (!m_pSavedState->Capture()) m_pSavedState.reset();
  }
  // Takes the typed clearance for RunCheck. It also reads the text control into m_strInfo, so the
  // progress text is set after it.
  UpdateData(TRUE);
  m_strInfo = CTranslationUtils::sTranslate("IDS_3DINTERFERCHECK_MSGRUNCHECK", "Checking...");
  SetDlgItemText(IDC_CLEARANCE_TEXT, m_strInfo);
  EnableViewSelection(false);
  // OnCollision turns pairs away while the bar is idle, so this has to change before the check
  // starts. It also holds off the handlers that messages reach during the run.
  m_bIdle = 0;
  // Returns when the check is over; the code below counts m_results straight away.
  RunCheck();
  m_bIdle = 1;
  if (!m_results.empty()) {
    CString text = CTranslationUtils::sTranslate("IDS_3DINTERFERCHECK_MSGRESULT", "$NUMPAIRS$ pairs found.");
    text.Replace("$NUMPAIRS$", std::to_string(m_results.size()).c_str());
    m_strInfo = text;
  } else {
    m_strInfo = CTranslationUtils::sTranslate("IDS_3DINTERFERCHECK_MSGNOERROR", "No interference found.");
  }
  SetDlgItemText(IDC_CLEARANCE_TEXT, m_strInfo);
  Show(IDC_CLEARANCE_STOP, false);
  Show(IDC_CLEARANCE_RUN, true);
  // The next run has to go through Reset. The units and the clearance also stay disabled until
  // then.
  Enable(IDC_CLEARANCE_RUN, false);
  Enable(IDC_CLEARANCE_RESET, true);
  Enable(IDC_CLEARANCE_CLOSE, true);
  Enable(IDC_CLEARANCE_OPTIONS, true);
  Enable(IDC_CLEARANCE_EXPORT, !m_results.empty());
  // No picking while results stand; OnReset starts it again through ActivateSet.
  m_pSnapHolder->Stop();
}

// Goes back from the results to choosing sets. The entries of both sets survive, so the same check
// can be repeated with another clearance.
void C3DClearanceDlg::OnReset() {
  if (!m_bIdle) return;
  // Done while m_shownPair still names the highlighted entities.
  ResetShownPair();
  for (UINT id : {IDC_CLEARANCE_ALLTOALL, IDC_CLEARANCE_ALLTOSEL, IDC_CLEARANCE_WITHIN, IDC_CLEARANCE_SETTOSET,
                  IDC_CLEARANCE_SET1, IDC_CLEARANCE_SET2, IDC_CLEARANCE_PICK1, IDC_CLEARANCE_PICK2,
                  IDC_CLEARANCE_CLEAR1, IDC_CLEARANCE_CLEAR2})
    Enable(id, true);
  if (auto* list = (m_resultList.GetSafeHwnd() ? &m_resultList : nullptr)) list->DeleteAllItems();
  m_results.clear();
  m_overlay.clear();
  m_crossings.clear();
  m_nShown = -1;
  Enable(IDC_CLEARANCE_EXPORT, false);
  Enable(IDC_CLEARANCE_RESET, false);
  Enable(IDC_CLEARANCE_UNITS, true);
  Enable(IDC_CLEARANCE_VALUE, true);
  m_strInfo.Empty();
  SetDlgItemText(IDC_CLEARANCE_TEXT, "");
  // Comes before the sets are activated, because it also reads the model tree again and the tree
  // selections have to be made after that.
  RestoreSavedView();
  EnableViewSelection(true);
  UpdateSetControls();
  // Read from the button before ActivateSet changes it, so that picking in set-to-set goes on in
  // the set that was active.
  const int picking = IsDlgButtonChecked(IDC_CLEARANCE_PICK2) ? 2 : 1;
  // Without this ActivateSet would take the set as already active and leave the tree and the
  // snapping as they are.
  m_nActiveSet = 0;
  if (m_nScope == 2 || m_nScope == 3) {
    ActivateSet(1);
    HighlightSet(0, PAN_SHOW_HIGHLIGHT);
  } else if (m_nScope == 4) {
    ActivateSet(picking);
    HighlightSet(0, PAN_SHOW_HIGHLIGHT);
    HighlightSet(1, PAN_SHOW_HIGHLIGHT);
  }
  RefreshSetList(0);
  RefreshSetList(1);
  UpdateRunButton();
}

// ---- Showing a result ------------------------------------------------------------------------

double C3DClearanceDlg::DisplayFactor() const {
  // Distances are divided by this factor: with 0.1, a distance of 2.5 is shown as 25. DisplayPoint
  // instead multiplies by the factor of the opposite direction, so the two are not
  // interchangeable.
  return m_nDisplayUnit == m_nDocumentUnit ? 1.0 : GetUnitConversionFactor(m_nDisplayUnit, m_nDocumentUnit, 0);
}

CPanPoint C3DClearanceDlg::DisplayPoint(const CPanPoint& world) const {
  // Moves the point into the current user coordinate system when there is one, then scales it. The
  // order matters, as the system's origin is applied to unscaled coordinates.
  CPanPoint p = world;
  if (CUserCoordSysMngr* systems = m_pOwner ? m_pOwner->GetUserCoordSysMngr() : nullptr)
    if (systems->Find(systems->GetCurrentID())) p = systems->WorldToCurrent(world);
  const double f = GetUnitConversionFactor(m_nDocumentUnit, m_nDisplayUnit, 0);
  return {p.x * f, p.y * f, p.z * f};
}

std::string C3DClearanceDlg::FormatNumber(double v) const {
  std::string text;
  FormatDecimalValue(v, text, 6);
  return text;
}

void C3DClearanceDlg::ResetShownPair() {
  // Takes back the highlight only. Transparency and hiding are undone by applying the saved tree
  // state in ShowResultPair, or the whole saved view on reset. The list holds either two entries
  // or none.
  if (m_shownPair.size() == 2) {
    Highlight(m_shownPair[0], PAN_SHOW_UNHIGHLIGHT, m_crFirst);
    Highlight(m_shownPair[1], PAN_SHOW_UNHIGHLIGHT, m_crSecond);
  }
  m_shownPair.clear();
}

// The bodies of the model, and for each entity of the pair the bodies it
// is or holds; the rest is every body that is neither.
std::vector<uint32_t> C3DClearanceDlg::RestNodes(const ClearanceSetItem& a, const ClearanceSetItem& b) {
  // Needs an owner with a control, which ShowResultPair has checked by then.
  CDOLVControl* control = m_pOwner->GetViewControl();
  auto bodies = [&](uint32_t node) {
    std::vector<uint32_t> out;
    for (uint32_t id : ListChildNodeIds(control, node, true))
      if (NodeClass(id) == 4) out.push_back(id);
    return out;
  };
  // The model's bodies are collected from node 0 at first need and kept for the following pairs,
  // as this asks for the class of every node.
  if (m_restCandidates.empty()) m_restCandidates = bodies(0);
  std::vector<uint32_t> pair;
  for (const ClearanceSetItem* item : {&a, &b}) {
    // A body stands for itself; anything else is replaced by the bodies below it. With bodies 12,
    // 13, 14 and 20, and a pair of body 12 and a part holding 20, the rest is 13 and 14.
    if (std::find(m_restCandidates.begin(), m_restCandidates.end(), item->nID) != m_restCandidates.end()) {
      pair.push_back(item->nID);
    } else {
      const std::vector<uint32_t> below = bodies(item->nID);
      pair.insert(pair.end(), below.begin(), below.end());
    }
  }
  std::vector<uint32_t> rest;
  for (uint32_t id : m_restCandidates)
    if (std::find(pair.begin(), pair.end(), id) == pair.end()) rest.push_back(id);
  return rest;
}

void C3DClearanceDlg::ZoomToPair(const ClearanceSetItem& a, const ClearanceSetItem& b) {
  CDOLVControl* control = m_pOwner->GetViewControl();
  // Uses the overlay points that ShowResultPair has just filled. With fewer than two points, as
  // when intersections are not shown, the range is the box around both entities.
  std::vector<CPanPoint> points = m_overlay;
  points.insert(points.end(), m_crossings.begin(), m_crossings.end());
  tagPAN_Rect range{};
  if (points.size() < 2) {
    GetNodesBoxRange(control, {Ref(a), Ref(b)}, false, range);
  } else {
    CPanRange r;
    r.Add(points[0]);
    r.Add(points[1]);
    if (points.size() == 2) {
      // A distance line: room around it as long as the line.
      const double dx = points[1].x - points[0].x, dy = points[1].y - points[0].y, dz = points[1].z - points[0].z;
      const double d = std::sqrt(dx * dx + dy * dy + dz * dz);
      // The points (0,0,0) and (10,0,0) give a length of 10, so the range grows to -10..20 in x
      // and -10..10 in y and z. The cube made from it below has a half side of 15 about (5,0,0),
      // so y and z become -15..15.
      r.Add({r.low.x - d, r.low.y - d, r.low.z - d});
      r.Add({r.high.x + d, r.high.y + d, r.high.z + d});
    }
    // From the third point on, points at the origin are left out, so they cannot stretch the range
    // towards it.
    for (size_t i = 2; i < points.size(); ++i)
      if (std::fabs(points[i].x) > 1e-9 || std::fabs(points[i].y) > 1e-9 || std::fabs(points[i].z) > 1e-9)
        r.Add(points[i]);
    // The cube about the range's centre that holds it.
    const CPanPoint c = r.Center();
    const double half = std::max({r.high.x - r.low.x, r.high.y - r.low.y, r.high.z - r.low.z}) / 2;
    r = CPanRange({c.x - half, c.y - half, c.z - half}, {c.x + half, c.y + half, c.z + half});
    // Into the view's model coordinates, where the node boxes are.
    hmatrix h{};
    control->GetTransform(PAN_TRANSFORM_MODEL, &h, PAN_EntityRef(0, nullptr));
    r.Transform(CPanTransform(h));
    range.min = {r.low.x, r.low.y, r.low.z};
    range.max = {r.high.x, r.high.y, r.high.z};
  }
  Zoom3DViewToRange(control, range);
}

// Shows one result in the view: text, line or crossing points, zoom, rest of the model and then
// the pair itself. An index outside the results is ignored.
void C3DClearanceDlg::ShowResultPair(int index) {
  CDOLVControl* control = m_pOwner ? m_pOwner->GetViewControl() : nullptr;
  if (!control || !control->GetSafeHwnd() || index < 0 || size_t(index) >= m_results.size()) return;
  // The previous pair's transparency and hiding are undone first.
  if (m_pSavedState && m_pSavedState->GetModelTreeState() && m_pOwner->GetViewStateProxy())
    m_pSavedState->GetModelTreeState()->Apply(m_pOwner->GetViewStateProxy());
  // Set first, because RefreshResultText reads which result is on show from this field.
  m_nShown = index;
  RefreshResultText();
  ClearanceResult& result = *m_results[size_t(index)];
  const ClearanceSetItem a = result.GetPair()->GetFirstNode(), b = result.GetPair()->GetSecondNode();
  m_overlay.clear();
  m_crossings.clear();
  if (m_nShowIntersections) {
    CPanPoint p, q;
    // Entities apart get a line between their closest points. A distance of 0 means they touch or
    // intersect, and the crossing points are drawn instead.
    if (result.GetMinimumDistance(p, q) > 0) m_overlay = {p, q};
    else result.AppendIntersectionPoints(m_crossings);
  }
  // Follows the filling of the two point lists, from which ZoomToPair takes its range.
  if (m_nZoomToPair) ZoomToPair(a, b);
  const std::vector<uint32_t> rest = RestNodes(a, b);
  // A value of 1 makes the other bodies half transparent and 2 hides them; with any other value
  // they stay as they are.
  for (uint32_t id : rest) {
    if (m_nRestDisplay == 1) control->SetTranslucency(0.5, PAN_EntityRef(id, nullptr));
    else if (m_nRestDisplay == 2) control->SetVisible(false, PAN_EntityRef(id, nullptr));
  }
  if (m_nPairDisplay == 0 || m_nPairDisplay == 1) {
    Highlight(a, PAN_SHOW_HIGHLIGHT, m_crFirst);
    Highlight(b, PAN_SHOW_HIGHLIGHT, m_crSecond);
    // Remembered so that ResetShownPair can take the colours off again.
    m_shownPair = {a, b};
    if (m_nPairDisplay == 1)
      for (const ClearanceSetItem* i : {&a, &b}) {
        control->SetTranslucency(0.5, PAN_EntityRef(i->nID, nullptr));
        control->SetDisplayMode(0x20001, PAN_EntityRef(i->nID, nullptr));
      }
  } else if (m_nPairDisplay == 2) {
    // Hidden entities need no highlight, so one left from an earlier pair is removed and none is
    // remembered.
    ResetShownPair();
    control->SetVisible(false, PAN_EntityRef(a.nID, nullptr));
    control->SetVisible(false, PAN_EntityRef(b.nID, nullptr));
  }
  control->Invalidate(FALSE);
}

// Writes the distance and points of the result on show. The result keeps its distance, so a change
// of unit only formats it again and does not ask the engine.
void C3DClearanceDlg::RefreshResultText() {
  if (m_nShown < 0 || size_t(m_nShown) >= m_results.size()) return;
  CPanPoint a, b;
  double d = m_results[size_t(m_nShown)]->GetMinimumDistance(a, b);
  const double f = DisplayFactor();
  // A factor of 0 would divide by zero, so the distance then stays in the document's unit.
  if (f != 0) d /= f;
  const CPanPoint pa = DisplayPoint(a), pb = DisplayPoint(b);
  std::string text = std::string(CTranslationUtils::sTranslate("MINIMUMDIST", "Minimum distance ")) + "= " +
                     FormatNumber(d) + "\r\n" + std::string(CTranslationUtils::sTranslate("FIRSTPOINT", "First point")) +
                     ": (" + FormatNumber(pa.x) + ", " + FormatNumber(pa.y) + ", " + FormatNumber(pa.z) + ")\r\n";
  // For a touching or intersecting pair the second point is left out.
  if (d > 0)
    text += "Second point: (" + FormatNumber(pb.x) + ", " + FormatNumber(pb.y) + ", " + FormatNumber(pb.z) + ")\r\n ";
  m_strInfo = text.c_str();
  SetDlgItemText(IDC_CLEARANCE_TEXT, m_strInfo);
}

void C3DClearanceDlg::ShowSelectedResults() {
  // Runs even when no row is selected, so clearing the selection also clears the colours.
  ResetShownPair();
  auto* list = (m_resultList.GetSafeHwnd() ? &m_resultList : nullptr);
  // The search starts before the first row and ends at -1. The list allows a single selection, so
  // one pair at most is shown; without a list the loop does not start.
  for (int row = list ? list->GetNextItem(-1, LVNI_SELECTED) : -1; row >= 0; row = list->GetNextItem(row, LVNI_SELECTED))
    ShowResultPair(int(list->GetItemData(row)));
}

void C3DClearanceDlg::OnResultChanged(NMHDR*, LRESULT* result) {
  if (result) *result = 0;
  // Rows added during a check can send this notification too. Showing a pair then would change the
  // model's display under the running check.
  if (m_bIdle) ShowSelectedResults();
}

// Draws the overlay with the OpenGL state it needs, in world coordinates, and needs a current
// context. Line width, point size, depth test and lighting are noted first and put back at the
// end.
void C3DClearanceDlg::DrawMinDistance() {
  GLfloat width = 1;
  glGetFloatv(GL_LINE_WIDTH, &width);
  const GLboolean depth = glIsEnabled(GL_DEPTH_TEST), lighting = glIsEnabled(GL_LIGHTING);
  glDisable(GL_LIGHTING);
  glEnable(GL_DEPTH_TEST);
  glLineWidth(2.0f);
  const COLORREF c = COLORREF(ProfileInt("DISTANCECOLOR", 0xFF00FF));
  // OpenGL wants each part between 0 and 1, so 255 becomes 1. The default 0xFF00FF is magenta.
  glColor3d(GetRValue(c) / 255.0, GetGValue(c) / 255.0, GetBValue(c) / 255.0);
  glBegin(GL_LINES);
  // Two points make one line. Testing i + 1 leaves out a single last point and also holds for an
  // empty list, where size minus 1 would wrap round.
  for (size_t i = 0; i + 1 < m_overlay.size(); i += 2) {
    glVertex3d(m_overlay[i].x, m_overlay[i].y, m_overlay[i].z);
    glVertex3d(m_overlay[i + 1].x, m_overlay[i + 1].y, m_overlay[i + 1].z);
  }
  glEnd();
  // Where the surfaces cross, as the engine gives it: points.
  GLfloat size = 1;
  // Queried after glEnd, since OpenGL does not allow state queries between glBegin and glEnd.
  glGetFloatv(GL_POINT_SIZE, &size);
  glPointSize(4.0f);
  glBegin(GL_POINTS);
  for (const CPanPoint& p : m_crossings) glVertex3d(p.x, p.y, p.z);
  glEnd();
  glPointSize(size);
  glLineWidth(width);
  if (depth) glEnable(GL_DEPTH_TEST);
  else glDisable(GL_DEPTH_TEST);
  // Lighting was only switched off above, so there is nothing to undo when it was off before.
  if (lighting) glEnable(GL_LIGHTING);
  glFlush();
}

// ---- Export, options and closing -------------------------------------------------------------

// Every row has the header's nine fields: names quoted where they need it,
// the second point's fields empty for pairs that touch or intersect.
bool C3DClearanceDlg::ExportResults(const char* path) {
  // Writes all results, not just the one on show, with the same unit and coordinate system as the
  // text field. FALSE without a path or an owner; otherwise the answer is that of the file writer.
  if (!path || !*path || !m_pOwner) return false;
  std::string text = "First Entity,Second Entity,Minimum Distance,Pt1 X,Pt1 Y,Pt1 Z,Pt2 X,Pt2 Y,Pt2 Z\n";
  const double f = DisplayFactor();
  for (const auto& r : m_results) {
    CPanPoint a, b;
    double d = r->GetMinimumDistance(a, b);
    const CPanPoint pa = DisplayPoint(a), pb = DisplayPoint(b);
    char numbers[256];
    std::snprintf(numbers, sizeof numbers, "%f,%f,%f,%f", f != 0 ? d / f : d, pa.x, pa.y, pa.z);
    text += CPanListCtrl::QuoteCsv(m_pOwner->GetNodeName(int(r->GetPair()->GetFirstNode().nID))) + "," +
            CPanListCtrl::QuoteCsv(m_pOwner->GetNodeName(int(r->GetPair()->GetSecondNode().nID))) + "," + numbers;
    // The distance is tested before conversion, as in the text field. The three commas in the
    // other case are the empty fields that keep the row at nine.
    if (d > 0) {
      std::snprintf(numbers, sizeof numbers, ",%f,%f,%f", pb.x, pb.y, pb.z);
      text += numbers;
    } else {
      text += ",,,";
    }
    text += "\n";
  }
  return WriteReplacingFile(path, text, m_pOwner->GetDocumentPath());
}

void C3DClearanceDlg::OnExport() {
  if (!m_bIdle || !m_pOwner) return;
  CFileDialog ask(FALSE, "csv", "results.csv", OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, "Text Files (*.csv)|*.csv||",
                  this);
  ask.m_ofn.lpstrTitle = "Export Results";
  if (ask.DoModal() != IDOK || !m_pOwner->GetViewStateProxy()) return;
  // The pair shown is put back as the saved state had it while the export
  // runs, and as it is now afterwards.
  CViewState3D now(m_pOwner->GetViewStateProxy());
  now.Capture();
  if (m_pSavedState && m_pSavedState->GetModelTreeState())
    m_pSavedState->GetModelTreeState()->Apply(m_pOwner->GetViewStateProxy());
  ExportResults(ask.GetPathName());
  // Tested again because the capture may have given no tree state, and then there is nothing to
  // put back.
  if (now.GetModelTreeState()) now.GetModelTreeState()->Apply(m_pOwner->GetViewStateProxy());
}

// Saves what the constructor reads back. The clearance goes out in the display unit, so it keeps
// its meaning only together with the unit saved at the end.
void C3DClearanceDlg::WriteOptions() {
  CProfileUtils::WriteProfileInt("Options", "INTERFERCHECKZOOMTO", m_nZoomToPair);
  CProfileUtils::WriteProfileInt("Options", "INTERFERCHECKSHOWINTERSEC", m_nShowIntersections);
  CProfileUtils::WriteProfileInt("Options", "INTERFERCHECKOPTSPAIR", m_nPairDisplay);
  CProfileUtils::WriteProfileInt("Options", "INTERFERCHECKOPTSREST", m_nRestDisplay);
  CProfileUtils::WriteProfileInt("Options", "INTERFERCHECKSCOPE", m_nScope);
  char value[64];
  // Fifteen significant digits keep what was typed: 0.1 is written as 0.1 and not with the tail of
  // its binary form.
  std::snprintf(value, sizeof value, "%.15g", m_dClearance);
  CProfileUtils::WriteProfileStringA("Options", "INTERFERCHECKMINCLEARANCE", value);
  // The unit comes from the combo box, so this has to run while the bar's controls still exist, as
  // it does at the start of OnDestroy.
  if (auto* units = static_cast<CComboBox*>(GetDlgItem(IDC_CLEARANCE_UNITS)); units && units->GetCurSel() >= 0)
    CProfileUtils::WriteProfileInt("Options", "DEFAULTUNITS", int(units->GetItemData(units->GetCurSel())));
}

void C3DClearanceDlg::OnOptions() {
  if (!m_bIdle) return;
  // The dialog works on copies, so Cancel leaves the bar's settings untouched.
  C3DClearanceOptions options(this);
  options.m_nZoomToPair = m_nZoomToPair;
  options.m_nShowIntersections = m_nShowIntersections;
  options.m_nPairDisplay = m_nPairDisplay;
  options.m_nRestDisplay = m_nRestDisplay;
  if (options.DoModal() != IDOK) return;
  m_nZoomToPair = options.m_nZoomToPair;
  m_nShowIntersections = options.m_nShowIntersections;
  m_nPairDisplay = options.m_nPairDisplay;
  m_nRestDisplay = options.m_nRestDisplay;
  WriteOptions();
  // The selected result is shown again, so the new choices apply to it at once.
  ShowSelectedResults();
}

void C3DClearanceDlg::OnCloseRequest() {
  // During a check this is reached from inside OnCollision. Destroying the bar there would clear
  // the results that RunCheck and OnRun are still using.
  if (!m_bIdle) {
    AfxMessageBox(CTranslationUtils::sTranslate("IDS_3DINTERFERCHECK_CLOSE_WARNING",
                                                "Please stop the tests before closing this window"),
                  MB_OK);
    return;
  }
  // Takes over a clearance typed last, so that WriteOptions saves it while the window is
  // destroyed.
  UpdateData(TRUE);
  DestroyWindow();
}

// Gives back everything the bar changed in the view, the tree and the profile. The base class
// comes last, after all the steps that still need the bar's controls or its owner.
void C3DClearanceDlg::OnDestroy() {
  WriteOptions();
  m_pSnapHolder->Stop();
  if (m_pOwner) {
    m_pOwner->NotifyToolActive(FALSE);
    m_pOwner->SetTreeSelectionMode(0);
  }
  RestoreSavedView();
  if (m_bViewSelectionOff) EnableViewSelection(true);
  if (CDOLVControl* control = m_pOwner ? m_pOwner->GetViewControl() : nullptr; control && control->GetSafeHwnd())
    control->SetPair1147(9, 0);
  m_results.clear();
  // The highlights go before the sets are cleared, because HighlightSet walks the entries.
  HighlightSet(0, PAN_SHOW_UNHIGHLIGHT);
  HighlightSet(1, PAN_SHOW_UNHIGHLIGHT);
  m_set[0].clear();
  m_set[1].clear();
  ResetShownPair();
  for (CBitmap& b : m_pickBitmaps)
    if (b.GetSafeHandle()) b.DeleteObject();
  if (m_pOwner) {
    m_pOwner->NotifyToolActive(FALSE);
    m_pOwner->EndSnap(TRUE);
  }
  CNyxDialogBar::OnDestroy();
}

// The view as the first run found it, with the model tree read again.
void C3DClearanceDlg::RestoreSavedView() {
  // Without a saved state no result has changed the view, so neither the view nor the tree is
  // touched.
  if (!m_pSavedState) return;
  m_pSavedState->Apply();
  // Dropped after use, so the next run captures the view as it is then.
  m_pSavedState.reset();
  if (m_pOwner) m_pOwner->RefreshModelTree(TRUE, FALSE, FALSE, 1, 0, TRUE);
}

// The view's own selection by clicks, off while a check runs and its
// results stand.
void C3DClearanceDlg::EnableViewSelection(bool on) {
  if (!m_pOwner) return;
  m_pOwner->EnableViewSelection(on ? TRUE : FALSE);
  // Remembered so that OnDestroy turns the selection on again only if this bar had turned it off.
  m_bViewSelectionOff = !on;
}
