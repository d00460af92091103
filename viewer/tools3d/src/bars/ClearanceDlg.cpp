// The interference and clearance bar: the scope, the sets taken from the
// model tree, the run through the engine's request with Stop, the result
// list and text, the minimum-distance line over the model and the CSV
// export of the results.
#include "Clearance3D.h"

#include "Tool3DDialogs.h"

#include <3DLogic.h>
#include <DOLVControl.h>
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

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <mutex>

namespace {

int ProfileInt(const char* key, int fallback) { return CProfileUtils::GetProfileIntA("Options", key, fallback); }

double ProfileReal(const char* key, double fallback) {
  CString text = CProfileUtils::GetProfileStringA("Options", key, "");
  return text.IsEmpty() ? fallback : std::atof(text);
}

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
                                        "Please stop the tests before closing this window"}});
    CDialogTemplateDesc d;
    d.caption = "D_3DCLEARANCEDLG_CAPTION";
    d.cx = 340;
    d.cy = 420;
    const DWORD radio = WS_TABSTOP | BS_AUTORADIOBUTTON, push = WS_TABSTOP;
    d.items = {{"Button", "D_3DCLEARANCEDLG_3DCLEARANCE_ALLTOALLRBTN", IDC_CLEARANCE_ALLTOALL, radio, 10, 8, 150, 16},
               {"Button", "D_3DCLEARANCEDLG_3DCLEARANCE_ALLTOSELRBTN", IDC_CLEARANCE_ALLTOSEL, radio, 170, 8, 160, 16},
               {"Button", "D_3DCLEARANCEDLG_3DCLEARANCE_SETWITHINRBTN", IDC_CLEARANCE_WITHIN, radio, 10, 26, 150, 16},
               {"Button", "D_3DCLEARANCEDLG_3DCLEARANCE_SELTOSELRBTN", IDC_CLEARANCE_SETTOSET, radio, 170, 26, 160, 16},
               {"ListBox", "", IDC_CLEARANCE_SET1, WS_BORDER | WS_VSCROLL | LBS_SORT | LBS_EXTENDEDSEL, 10, 48, 155, 70},
               {"ListBox", "", IDC_CLEARANCE_SET2, WS_BORDER | WS_VSCROLL | LBS_SORT | LBS_EXTENDEDSEL, 175, 48, 155,
                70},
               {"Edit", "", IDC_CLEARANCE_VALUE, WS_TABSTOP | WS_BORDER, 10, 128, 100, 20},
               {"ComboBox", "", IDC_CLEARANCE_UNITS, WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWNLIST, 120, 128, 100, 120},
               {WC_LISTVIEW, "", IDC_CLEARANCE_RESULTS, WS_BORDER | WS_TABSTOP | LVS_REPORT | LVS_SINGLESEL, 10, 156,
                320, 140},
               {"Edit", "", IDC_CLEARANCE_TEXT, ES_READONLY | ES_MULTILINE | WS_BORDER, 10, 302, 320, 50},
               {"Button", "D_3DCLEARANCEDLG_3DCLEARANCE_RESULTBTN", IDC_CLEARANCE_RUN, push, 10, 362, 76, 24},
               {"Button", "D_ECAD_DRC_REPORT_STOP_DRC_TESTING", IDC_CLEARANCE_STOP, push, 10, 362, 76, 24},
               {"Button", "D_3DCLEARANCEDLG_3DCLEARANCE_RESETBTN", IDC_CLEARANCE_RESET, push, 90, 362, 76, 24},
               {"Button", "OPTIONS__", IDC_CLEARANCE_OPTIONS, push, 170, 362, 76, 24},
               {"Button", "EXPORT__", IDC_CLEARANCE_EXPORT, push, 250, 362, 80, 24},
               {"Button", "D_CLOSE", IDC_CLEARANCE_CLOSE, push, 170, 390, 76, 24},
               {"Button", "D_HELP", 57670, push, 250, 390, 80, 24}};
    AfxRegisterDialogTemplate(IDD_CLEARANCE, d);
  });
}

}  // namespace

// ---- Results and the request ----------------------------------------------------------------

double ClearanceResult::GetMinimumDistance(CPanPoint& first, CPanPoint& second) {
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

void ClearanceResult::AppendIntersectionPoints(std::vector<CPanPoint>& target) {
  if (!m_bIntersectionKnown && m_pair) {
    m_pair->GetIntersectionPoints(m_intersection);
    m_bIntersectionKnown = true;
  }
  target.insert(target.end(), m_intersection.begin(), m_intersection.end());
}

bool C3DCollisionDetectionRequest::OnCollision(boost::shared_ptr<IVec3DCollisionResult> pair) {
  if (!m_pOwner || m_pOwner->IsIdle()) return false;
  if (!pair) return true;
  // Stop can be pressed between two pairs.
  if (HWND bar = m_pOwner->GetSafeHwnd()) {
    MSG msg;
    while (::PeekMessage(&msg, bar, 0, 0, PM_REMOVE)) {
      ::TranslateMessage(&msg);
      ::DispatchMessage(&msg);
    }
  }
  m_pResults->push_back(std::make_unique<ClearanceResult>(std::move(pair)));
  m_pOwner->AddResultRow(m_pResults->size() - 1);
  return !m_pOwner->IsIdle();
}

// ---- The bar ---------------------------------------------------------------------------------

BEGIN_MESSAGE_MAP(C3DClearanceDlg, CNyxDialogBar)
  ON_WM_DESTROY()
  ON_BN_CLICKED(IDC_CLEARANCE_ALLTOALL, &C3DClearanceDlg::OnScope1)
  ON_BN_CLICKED(IDC_CLEARANCE_ALLTOSEL, &C3DClearanceDlg::OnScope2)
  ON_BN_CLICKED(IDC_CLEARANCE_WITHIN, &C3DClearanceDlg::OnScope3)
  ON_BN_CLICKED(IDC_CLEARANCE_SETTOSET, &C3DClearanceDlg::OnScope4)
  ON_BN_CLICKED(IDC_CLEARANCE_RUN, &C3DClearanceDlg::OnRun)
  ON_BN_CLICKED(IDC_CLEARANCE_STOP, &C3DClearanceDlg::OnStop)
  ON_BN_CLICKED(IDC_CLEARANCE_RESET, &C3DClearanceDlg::OnReset)
  ON_BN_CLICKED(IDC_CLEARANCE_EXPORT, &C3DClearanceDlg::OnExport)
  ON_BN_CLICKED(IDC_CLEARANCE_CLOSE, &C3DClearanceDlg::OnCloseRequest)
  ON_NOTIFY(LVN_ITEMCHANGED, IDC_CLEARANCE_RESULTS, &C3DClearanceDlg::OnResultChanged)
END_MESSAGE_MAP()

C3DClearanceDlg::C3DClearanceDlg(IPanConvertView* view)
    : CNyxDialogBar(view, (RegisterTemplate(), IDD_CLEARANCE), WM_NYX_CLEARANCE_CLOSED) {
  m_nScope = ProfileInt("INTERFERCHECKSCOPE", 1);
  if (m_nScope < 1 || m_nScope > 4) m_nScope = 1;
  m_dClearance = ProfileReal("INTERFERCHECKMINCLEARANCE", 0);
  if (view) {
    m_nDocumentUnit = short(view->GetDocumentUnits());
    m_nDisplayUnit = short(view->GetFileUnits(ProfileInt("DEFAULTUNITS", m_nDocumentUnit)));
  }
}

C3DClearanceDlg::~C3DClearanceDlg() = default;

int C3DClearanceDlg::CreateBar(CWnd* parentFrame, int) { return CDialog::Create(IDD_CLEARANCE, parentFrame) ? 1 : 0; }

void C3DClearanceDlg::DoDataExchange(CDataExchange* dx) {
  CDialog::DoDataExchange(dx);
  DDX_Text(dx, IDC_CLEARANCE_VALUE, m_dClearance);
  DDX_Text(dx, IDC_CLEARANCE_TEXT, m_strInfo);
}

BOOL C3DClearanceDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  CDialogTranslate::TranslateDlg(this, IDD_CLEARANCE);
  Enable(IDC_CLEARANCE_EXPORT, false);
  Enable(IDC_CLEARANCE_RESET, false);
  if (CWnd* stop = GetDlgItem(IDC_CLEARANCE_STOP)) stop->ShowWindow(SW_HIDE);
  if (auto* units = static_cast<CComboBox*>(GetDlgItem(IDC_CLEARANCE_UNITS)); units && units->GetCount() == 0)
    CUnitUtils::FillLengthUnitsCombo(units, m_nDisplayUnit);
  if (m_resultList.SubclassDlgItem(IDC_CLEARANCE_RESULTS, this)) {
    CListCtrl* list = &m_resultList;
    CRect r;
    list->GetClientRect(&r);
    list->InsertColumn(0, CTranslationUtils::sTranslate("FIRSTENTRY", "First Entity"), LVCFMT_LEFT, r.Width() / 2);
    list->InsertColumn(1, CTranslationUtils::sTranslate("SECONDENTRY", "Second Entity"), LVCFMT_LEFT, r.Width() / 2);
  }
  const int scope = m_nScope;
  m_nScope = 0;
  SetScope(scope);
  UpdateData(FALSE);
  return TRUE;
}

void C3DClearanceDlg::Enable(UINT id, bool on) {
  if (CWnd* w = GetDlgItem(id)) w->EnableWindow(on);
}

void C3DClearanceDlg::SetScope(int scope) {
  if (scope == m_nScope || scope < 1 || scope > 4) return;
  m_nScope = scope;
  static const UINT radios[4] = {IDC_CLEARANCE_ALLTOALL, IDC_CLEARANCE_ALLTOSEL, IDC_CLEARANCE_WITHIN,
                                 IDC_CLEARANCE_SETTOSET};
  for (int i = 0; i < 4; ++i) CheckDlgButton(radios[i], i + 1 == scope ? 1 : 0);
  if (scope == 1) {
    m_set[0].clear();
    m_set[1].clear();
    m_nActiveSet = 0;
    if (m_pOwner) m_pOwner->SetTreeSelectionMode(0);
  } else {
    if (scope != 4) m_set[1].clear();
    m_nActiveSet = 1;
    if (m_pOwner) m_pOwner->SetTreeSelectionMode(1);
  }
  for (int set = 0; set < 2; ++set)
    if (CWnd* list = GetDlgItem(set ? IDC_CLEARANCE_SET2 : IDC_CLEARANCE_SET1))
      list->ShowWindow((set == 0 ? scope >= 2 : scope == 4) ? SW_SHOW : SW_HIDE);
  RefreshSetList(0);
  RefreshSetList(1);
  UpdateRunButton();
}

int C3DClearanceDlg::OnSelectionChanged() {
  CNyxDialogBar::OnSelectionChanged();
  CDOLVControl* control = m_pOwner ? m_pOwner->GetViewControl() : nullptr;
  if (m_nActiveSet && control && control->GetSafeHwnd()) {
    std::vector<ClearanceSetItem>& set = m_set[m_nActiveSet - 1];
    set.clear();
    std::vector<PanNodeRef> picked = m_selectedNodes;
    if (C3DModelTree* tree = m_pOwner->GetModelTree()) {
      picked.clear();
      tree->GetSelectedNodes(picked);
    }
    for (const PanNodeRef& n : picked) {
      DOLV_EntityInfoRequest info{uint32_t(n.id), nullptr, 0, 0};
      control->GetEntityInfo1(info);
      if (info.nWord1 == 5) continue;  // a class the check does not take
      set.push_back({uint32_t(n.id), 0, uint32_t(info.nWord1)});
    }
    RefreshSetList(m_nActiveSet - 1);
  }
  UpdateRunButton();
  return 1;
}

void C3DClearanceDlg::RefreshSetList(int set) {
  auto* list = static_cast<CListBox*>(GetDlgItem(set ? IDC_CLEARANCE_SET2 : IDC_CLEARANCE_SET1));
  if (!list) return;
  list->ResetContent();
  for (const ClearanceSetItem& i : m_set[set])
    list->SetItemData(list->AddString(m_pOwner ? m_pOwner->GetNodeName(int(i.nID)).c_str() : ""), DWORD_PTR(i.nID));
}

void C3DClearanceDlg::UpdateRunButton() {
  const bool run = m_nScope == 1 || (!m_set[0].empty() && (m_nScope == 2 || (m_nScope == 3 && m_set[0].size() >= 2) ||
                                                          (m_nScope == 4 && !m_set[1].empty())));
  Enable(IDC_CLEARANCE_RUN, run && m_bIdle);
}

// Parts holding bodies and loose bodies of assemblies.
std::vector<ClearanceSetItem> C3DClearanceDlg::WholeModel() {
  std::vector<ClearanceSetItem> out;
  CDOLVControl* control = m_pOwner ? m_pOwner->GetViewControl() : nullptr;
  if (!control || !control->GetSafeHwnd()) return out;
  CPanTreeInfo tree;
  control->GetModelTree(&tree, 0);
  CPanTreeInfo* top = tree.GetAt(0);
  if (!top || top->GetType() != DOLV3D_ENTITY_TYPE_PAGE) return out;
  std::vector<CPanTreeInfo*> nodes;
  CollectTreeNodes(control, top, &nodes, true, false);
  for (CPanTreeInfo* n : nodes)
    out.push_back({n->GetID(), 0,
                   n->GetType() == DOLV3D_ENTITY_TYPE_BODY ? 4u : n->GetType() == DOLV3D_ENTITY_TYPE_PART ? 3u : 0u});
  return out;
}

void C3DClearanceDlg::RunCheck() {
  CDOLVControl* control = m_pOwner ? m_pOwner->GetViewControl() : nullptr;
  if (!control || !control->GetSafeHwnd()) return;
  std::vector<ClearanceSetItem> first, second;
  switch (m_nScope) {
    case 1: first = WholeModel(); break;
    case 2: {
      first = m_set[0];
      std::vector<PanNodeRef> excluded;
      for (const ClearanceSetItem& i : m_set[0]) excluded.push_back({int(i.nID), 0});
      CollectSubNodes(control, excluded);
      for (const ClearanceSetItem& i : WholeModel()) {
        bool out = false;
        for (const PanNodeRef& e : excluded) out = out || e.id == int(i.nID);
        if (!out) second.push_back(i);
      }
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
  double clearance = m_dClearance;
  if (m_nDisplayUnit != m_nDocumentUnit) CUnitUtils::ConvertUnits(clearance, m_nDisplayUnit, m_nDocumentUnit);
  C3DCollisionDetectionRequest request(&m_results, &first, &second, this, clearance);
  control->Request1117(reinterpret_cast<LPARAM>(static_cast<IVec3DCollisionDetectionRequest*>(&request)));
}

void C3DClearanceDlg::AddResultRow(size_t index) {
  auto* list = (m_resultList.GetSafeHwnd() ? &m_resultList : nullptr);
  if (!list || index >= m_results.size() || !m_pOwner) return;
  IVec3DCollisionResult* pair = m_results[index]->GetPair();
  const int row = list->InsertItem(list->GetItemCount(), m_pOwner->GetNodeName(int(pair->GetFirstNode().nID)).c_str());
  list->SetItemText(row, 1, m_pOwner->GetNodeName(int(pair->GetSecondNode().nID)).c_str());
  list->SetItemData(row, index);
}

void C3DClearanceDlg::OnRun() {
  if (!m_bIdle) return;
  static const UINT locked[] = {IDC_CLEARANCE_ALLTOALL, IDC_CLEARANCE_ALLTOSEL, IDC_CLEARANCE_WITHIN,
                                IDC_CLEARANCE_SETTOSET, IDC_CLEARANCE_SET1,     IDC_CLEARANCE_SET2};
  for (UINT id : locked) Enable(id, false);
  if (auto* list = (m_resultList.GetSafeHwnd() ? &m_resultList : nullptr)) list->DeleteAllItems();
  m_results.clear();
  m_overlay.clear();
  m_crossings.clear();
  m_nShown = -1;
  // Nothing that reads or changes the results may start while the check runs.
  if (CWnd* stop = GetDlgItem(IDC_CLEARANCE_STOP)) stop->ShowWindow(SW_SHOW);
  if (CWnd* run = GetDlgItem(IDC_CLEARANCE_RUN)) run->ShowWindow(SW_HIDE);
  for (UINT id : {IDC_CLEARANCE_RESET, IDC_CLEARANCE_CLOSE, IDC_CLEARANCE_UNITS, IDC_CLEARANCE_VALUE,
                  IDC_CLEARANCE_OPTIONS, IDC_CLEARANCE_EXPORT})
    Enable(id, false);
  UpdateData(TRUE);
  m_strInfo = CTranslationUtils::sTranslate("IDS_3DINTERFERCHECK_MSGRUNCHECK", "Checking...");
  SetDlgItemText(IDC_CLEARANCE_TEXT, m_strInfo);
  m_bIdle = 0;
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
  if (CWnd* stop = GetDlgItem(IDC_CLEARANCE_STOP)) stop->ShowWindow(SW_HIDE);
  if (CWnd* run = GetDlgItem(IDC_CLEARANCE_RUN)) {
    run->ShowWindow(SW_SHOW);
    run->EnableWindow(FALSE);
  }
  Enable(IDC_CLEARANCE_RESET, true);
  Enable(IDC_CLEARANCE_CLOSE, true);
  Enable(IDC_CLEARANCE_OPTIONS, true);
  Enable(IDC_CLEARANCE_EXPORT, !m_results.empty());
}

void C3DClearanceDlg::OnReset() {
  if (!m_bIdle) return;
  if (auto* list = (m_resultList.GetSafeHwnd() ? &m_resultList : nullptr)) list->DeleteAllItems();
  m_results.clear();
  m_overlay.clear();
  m_crossings.clear();
  m_nShown = -1;
  Enable(IDC_CLEARANCE_EXPORT, false);
  Enable(IDC_CLEARANCE_RESET, false);
  for (UINT id : {IDC_CLEARANCE_UNITS, IDC_CLEARANCE_VALUE, IDC_CLEARANCE_ALLTOALL, IDC_CLEARANCE_ALLTOSEL,
                  IDC_CLEARANCE_WITHIN, IDC_CLEARANCE_SETTOSET, IDC_CLEARANCE_SET1, IDC_CLEARANCE_SET2})
    Enable(id, true);
  m_strInfo.Empty();
  SetDlgItemText(IDC_CLEARANCE_TEXT, "");
  UpdateRunButton();
}

double C3DClearanceDlg::DisplayFactor() const {
  return m_nDisplayUnit == m_nDocumentUnit ? 1.0 : GetUnitConversionFactor(m_nDisplayUnit, m_nDocumentUnit, 0);
}

CPanPoint C3DClearanceDlg::DisplayPoint(const CPanPoint& world) const {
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

void C3DClearanceDlg::ShowResultPair(int index) {
  if (index < 0 || size_t(index) >= m_results.size()) return;
  m_nShown = index;
  m_overlay.clear();
  m_crossings.clear();
  CPanPoint a, b;
  const double d = m_results[size_t(index)]->GetMinimumDistance(a, b);
  if (d > 0) {
    m_overlay = {a, b};
  } else {
    m_results[size_t(index)]->AppendIntersectionPoints(m_crossings);
  }
  RefreshResultText();
  if (CDOLVControl* control = m_pOwner ? m_pOwner->GetViewControl() : nullptr; control && control->GetSafeHwnd())
    control->Invalidate(FALSE);
}

void C3DClearanceDlg::RefreshResultText() {
  if (m_nShown < 0 || size_t(m_nShown) >= m_results.size()) return;
  CPanPoint a, b;
  double d = m_results[size_t(m_nShown)]->GetMinimumDistance(a, b);
  const double f = DisplayFactor();
  if (f != 0) d /= f;
  const CPanPoint pa = DisplayPoint(a), pb = DisplayPoint(b);
  std::string text = std::string(CTranslationUtils::sTranslate("MINIMUMDIST", "Minimum distance ")) + "= " +
                     FormatNumber(d) + "\r\n" + std::string(CTranslationUtils::sTranslate("FIRSTPOINT", "First point")) +
                     ": (" + FormatNumber(pa.x) + ", " + FormatNumber(pa.y) + ", " + FormatNumber(pa.z) + ")\r\n";
  if (d > 0)
    text += "Second point: (" + FormatNumber(pb.x) + ", " + FormatNumber(pb.y) + ", " + FormatNumber(pb.z) + ")\r\n ";
  m_strInfo = text.c_str();
  SetDlgItemText(IDC_CLEARANCE_TEXT, m_strInfo);
}

void C3DClearanceDlg::OnResultChanged(NMHDR*, LRESULT* result) {
  if (result) *result = 0;
  if (!m_bIdle) return;
  auto* list = (m_resultList.GetSafeHwnd() ? &m_resultList : nullptr);
  const int row = list ? list->GetNextItem(-1, LVNI_SELECTED) : -1;
  if (row >= 0) ShowResultPair(int(list->GetItemData(row)));
}

void C3DClearanceDlg::DrawMinDistance() {
  GLfloat width = 1;
  glGetFloatv(GL_LINE_WIDTH, &width);
  const GLboolean depth = glIsEnabled(GL_DEPTH_TEST), lighting = glIsEnabled(GL_LIGHTING);
  glDisable(GL_LIGHTING);
  glEnable(GL_DEPTH_TEST);
  glLineWidth(2.0f);
  const COLORREF c = COLORREF(ProfileInt("DISTANCECOLOR", 0xFF00FF));
  glColor3d(GetRValue(c) / 255.0, GetGValue(c) / 255.0, GetBValue(c) / 255.0);
  glBegin(GL_LINES);
  for (size_t i = 0; i + 1 < m_overlay.size(); i += 2) {
    glVertex3d(m_overlay[i].x, m_overlay[i].y, m_overlay[i].z);
    glVertex3d(m_overlay[i + 1].x, m_overlay[i + 1].y, m_overlay[i + 1].z);
  }
  glEnd();
  // Where the surfaces cross, as the engine gives it: points.
  GLfloat size = 1;
  glGetFloatv(GL_POINT_SIZE, &size);
  glPointSize(4.0f);
  glBegin(GL_POINTS);
  for (const CPanPoint& p : m_crossings) glVertex3d(p.x, p.y, p.z);
  glEnd();
  glPointSize(size);
  glLineWidth(width);
  if (depth) glEnable(GL_DEPTH_TEST);
  else glDisable(GL_DEPTH_TEST);
  if (lighting) glEnable(GL_LIGHTING);
  glFlush();
}

// Every row has the header's nine fields: names quoted where they need it,
// the second point's fields empty for pairs that touch or intersect.
bool C3DClearanceDlg::ExportResults(const char* path) {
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
  if (!m_bIdle) return;
  CFileDialog ask(FALSE, "csv", "results.csv", OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, "Text Files (*.csv)|*.csv||",
                  this);
  ask.m_ofn.lpstrTitle = "Export Results";
  if (ask.DoModal() != IDOK) return;
  ExportResults(ask.GetPathName());
}

void C3DClearanceDlg::OnCloseRequest() {
  if (!m_bIdle) {
    AfxMessageBox(CTranslationUtils::sTranslate("IDS_3DINTERFERCHECK_CLOSE_WARNING",
                                                "Please stop the tests before closing this window"),
                  MB_OK);
    return;
  }
  UpdateData(TRUE);
  DestroyWindow();
}

void C3DClearanceDlg::OnDestroy() {
  CProfileUtils::WriteProfileInt("Options", "INTERFERCHECKSCOPE", m_nScope);
  char value[64];
  std::snprintf(value, sizeof value, "%.15g", m_dClearance);
  CProfileUtils::WriteProfileStringA("Options", "INTERFERCHECKMINCLEARANCE", value);
  if (auto* units = static_cast<CComboBox*>(GetDlgItem(IDC_CLEARANCE_UNITS)); units && units->GetCurSel() >= 0)
    CProfileUtils::WriteProfileInt("Options", "DEFAULTUNITS", int(units->GetItemData(units->GetCurSel())));
  if (m_pOwner) m_pOwner->SetTreeSelectionMode(0);
  CNyxDialogBar::OnDestroy();
}
