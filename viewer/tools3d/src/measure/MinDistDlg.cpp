// The minimum-distance page: its two set lists and buttons, the filter of
// what a pick takes, the model-tree selection and the ancestor menu feeding
// the current set, the computation, and the markup variant's record.
#include "MeasureSheet3D.h"
#include "Pictures3D.h"

#include <afxlistkeys.h>
#include <afxrescode.h>

#include <cmath>
#include <cstring>

#include <DOLVControl.h>
#include <DOLVException.h>
#include <profileutils.h>
#include <uilang.h>

#include "MeasureFormat3D.h"
#include "ModelTools3D.h"
#include "Snap3D.h"
#include "SnapComposite3D.h"

namespace {

enum : UINT {
  IDC_M_FIRSTSET = 5274, IDC_M_SECONDSET = 5276, IDC_M_CLEARFIRST = 5273, IDC_M_CLEARSECOND = 5275,
  IDC_M_FIRSTLIST = 5556, IDC_M_SECONDLIST = 5557, IDC_M_ENTITY = 5558, IDC_M_GEOMETRY = 5559,
  IDC_M_VERTEX = 5536, IDC_M_EDGE = 5537, IDC_M_FACE = 5538, IDC_M_COMPUTE = 5272, IDC_M_DIST = 5246,
  IDC_M_FIRSTPOINT = 5566, IDC_M_SECONDPOINT = 5567, IDC_M_UNITS = 5245, IDC_M_ADDDIM = 5560,
};

void RegisterTemplate() {
  // The template is registered once; later pages find it and skip the work.
  if (AfxFindDialogTemplate(IDD_3DMEASURE_MINDIST)) return;
  constexpr DWORD toggle = BS_AUTOCHECKBOX | BS_PUSHLIKE | BS_BITMAP | WS_TABSTOP;
  constexpr DWORD field = ES_READONLY | ES_AUTOHSCROLL | WS_BORDER;
  // The key handler depends on LBS_WANTKEYBOARDINPUT, without which the lists send no
  // WM_VKEYTOITEM. LBS_NOTIFY is equally needed for the selection-change entries in the message
  // map, and the extended style lets several entries be deleted at once.
  constexpr DWORD list = LBS_EXTENDEDSEL | LBS_WANTKEYBOARDINPUT | LBS_NOTIFY | WS_VSCROLL | WS_HSCROLL | WS_BORDER;
  CDialogTemplateDesc d;
  d.caption = "D_3DMEASURE_MINDISTANCE_CAPTION";
  d.dwStyle = WS_CHILD;
  d.cx = 330;
  d.cy = 330;
  d.items = {
      {"Button", "D_3DMEASURE_MINDISTANCE_3DCLEARANCE_STATICFIRSTSET", 5449, BS_GROUPBOX, 5, 5, 158, 120},
      {"Button", "1", IDC_M_FIRSTSET, BS_PUSHBUTTON | WS_TABSTOP, 12, 20, 40, 22},
      {"Button", "CLEAR", IDC_M_CLEARFIRST, BS_PUSHBUTTON | WS_TABSTOP, 58, 20, 60, 22},
      {"ListBox", "", IDC_M_FIRSTLIST, list, 12, 46, 144, 72},
      {"Button", "D_3DMEASURE_MINDISTANCE_3DCLEARANCE_STATICSECONDSET", 5450, BS_GROUPBOX, 167, 5, 158, 120},
      {"Button", "2", IDC_M_SECONDSET, BS_PUSHBUTTON | WS_TABSTOP, 174, 20, 40, 22},
      {"Button", "CLEAR", IDC_M_CLEARSECOND, BS_PUSHBUTTON | WS_TABSTOP, 220, 20, 60, 22},
      {"ListBox", "", IDC_M_SECONDLIST, list, 174, 46, 144, 72},
      {"Button", "D_3DMEASURE_MINDISTANCE_STATIC", 7551, BS_GROUPBOX, 5, 128, 320, 50},
      {"Button", "D_3DMEASURE_MINDISTANCE_3DMEASURE_MINDISTANCE_ENTITY", IDC_M_ENTITY,
       BS_AUTORADIOBUTTON | WS_TABSTOP | WS_GROUP, 12, 142, 100, 18},
      {"Button", "D_3DMEASURE_MINDISTANCE_3DMEASURE_MINDISTANCE_GEOMETRY", IDC_M_GEOMETRY,
       BS_AUTORADIOBUTTON | WS_TABSTOP, 116, 142, 100, 18},
      {"Button", "D_VERTEX_ABBR", IDC_M_VERTEX, toggle, 220, 140, 32, 22},
      {"Button", "D_EDGE_ABBR", IDC_M_EDGE, toggle, 254, 140, 32, 22},
      {"Button", "D_FACE_ABBR", IDC_M_FACE, toggle, 288, 140, 32, 22},
      {"Button", "D_3DMEASURE_MINDISTANCE_3DMEASURE_MINDISTANCE_COMPUTE", IDC_M_COMPUTE, BS_PUSHBUTTON | WS_TABSTOP,
       5, 184, 100, 24},
      {"Button", "D_3DMEASURE_MINDISTANCE_STATIC03", 7555, BS_GROUPBOX, 5, 212, 320, 100},
      {"Edit", "", IDC_M_DIST, field, 12, 228, 150, 20},
      {"Static", "UNITS_", 7556, 0, 172, 230, 40, 16},
      {"ComboBox", "", IDC_M_UNITS, CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP, 218, 228, 100, 160},
      {"Static", "D_3DMEASURE_MINDISTANCE_STATIC01", 7557, 0, 12, 256, 60, 16},
      {"Edit", "", IDC_M_FIRSTPOINT, field, 76, 254, 242, 20},
      {"Static", "D_3DMEASURE_MINDISTANCE_STATIC02", 7558, 0, 12, 282, 60, 16},
      {"Edit", "", IDC_M_SECONDPOINT, field, 76, 280, 242, 20},
      {"Button", "D_ADD_DIMENSION", IDC_M_ADDDIM, BS_AUTOCHECKBOX, 12, 314, 150, 14},
  };
  AfxRegisterDialogTemplate(IDD_3DMEASURE_MINDIST, d);
}

std::string Number(double v) {
  std::string text;
  FormatDecimalValue(v, text, DecimalDigits());
  return text;
}

std::string PointText(const CPanPoint& p) {
  std::string text;
  FormatPointWithDecimals(text, p, DecimalDigits());
  return text;
}

}  // namespace

// A set's button and a selection in its list share one handler, so working in a list also makes
// its set the current one.
BEGIN_MESSAGE_MAP(CNyxMinDistDlg, C3DMeasureDlg)
  ON_CBN_SELCHANGE(IDC_M_UNITS, &CNyxMinDistDlg::OnUnitsChange)
  ON_BN_CLICKED(IDC_M_FIRSTSET, &CNyxMinDistDlg::OnFirstSet)
  ON_BN_CLICKED(IDC_M_SECONDSET, &CNyxMinDistDlg::OnSecondSet)
  ON_LBN_SELCHANGE(IDC_M_FIRSTLIST, &CNyxMinDistDlg::OnFirstSet)
  ON_LBN_SELCHANGE(IDC_M_SECONDLIST, &CNyxMinDistDlg::OnSecondSet)
  ON_BN_CLICKED(IDC_M_CLEARFIRST, &CNyxMinDistDlg::OnClearFirst)
  ON_BN_CLICKED(IDC_M_CLEARSECOND, &CNyxMinDistDlg::OnClearSecond)
  ON_BN_CLICKED(IDC_M_VERTEX, &CNyxMinDistDlg::OnFilterChanged)
  ON_BN_CLICKED(IDC_M_EDGE, &CNyxMinDistDlg::OnFilterChanged)
  ON_BN_CLICKED(IDC_M_FACE, &CNyxMinDistDlg::OnFilterChanged)
  ON_BN_CLICKED(IDC_M_ENTITY, &CNyxMinDistDlg::OnFilterChanged)
  ON_BN_CLICKED(IDC_M_GEOMETRY, &CNyxMinDistDlg::OnFilterChanged)
  ON_BN_CLICKED(IDC_M_COMPUTE, &CNyxMinDistDlg::OnComputeCommand)
  ON_WM_VKEYTOITEM()
END_MESSAGE_MAP()

CNyxMinDistDlg::CNyxMinDistDlg(IPanConvertView* view, bool markup)
    : C3DMeasureDlg(IDD_3DMEASURE_MINDIST, view, "3DMINDIST_SETTING", IDC_M_UNITS), m_bMarkup(markup) {
  // The base constructor only receives the template's number; the template has to be registered
  // before the window is created from it.
  RegisterTemplate();
  if (const CDialogTemplateDesc* t = AfxFindDialogTemplate(IDD_3DMEASURE_MINDIST)) m_strCaption = t->caption.c_str();
  if (view) {
    // Without a view there are no sets, which is why the methods below test m_pSets. The painter
    // is still null here and follows through SetFeedback.
    m_pSets = std::make_unique<CMinDistSets>(view, m_pHighlights.get(), nullptr);
    // Read once; the stored value is used as it stands, but only a factor
    // above the smallest one counts as a calibration.
    m_dCalibration = LoadCalibrationFactor(view->GetViewControl());
  }
}

CNyxMinDistDlg::~CNyxMinDistDlg() {
  // Releasing the sets inside the wrapper covers engine errors raised on the way. Left to the
  // member's own destruction, the release would happen outside it.
  IgnoreDOLVError([&] { m_pSets.reset(); });
}

void CNyxMinDistDlg::SetFeedback(IMeasureFeedback3D* painter) {
  m_pPainter = painter;
  if (m_pSets) m_pSets->SetFeedback(painter);
}

void CNyxMinDistDlg::RegisterSettings() {
  // The defaults switch on all three geometry filters but start in entity mode. The last two are
  // radio buttons of one group, so just one of them may be 1.
  C3DMeasureDlg::RegisterSettings(
      {{IDC_M_VERTEX, 1}, {IDC_M_EDGE, 1}, {IDC_M_FACE, 1}, {IDC_M_GEOMETRY, 0}, {IDC_M_ENTITY, 1}});
}

BOOL CNyxMinDistDlg::OnInitDialog() {
  C3DMeasureDlg::OnInitDialog();
  AttachToggles(IDC_M_VERTEX, IDC_M_EDGE, IDC_M_FACE);
  LoadPicture3D(m_setBitmaps[0], IDB_3D_ACTIVE);
  LoadPicture3D(m_setBitmaps[1], IDB_3D_INACTIVE);
  Show(IDC_M_ADDDIM, false);
  UpdateSetButtons(1);
  // Compute stays disabled until both sets hold an entry, which EnableCompute checks after each
  // change.
  Enable(IDC_M_COMPUTE, false);
  return TRUE;
}

BOOL CMrkMinDistDlg::OnInitDialog() {
  CNyxMinDistDlg::OnInitDialog();
  return HideDimensionBox(IDC_M_ADDDIM);
}

BOOL CNyxMinDistDlg::OnSetActive() {
  C3DMeasureDlg::OnSetActive();
  UpdateSetButtons(1);
  // Tree selection feeds the sets only while this page is active; OnKillActive switches it back.
  if (m_pView) m_pView->SetTreeSelectionMode(1);
  IgnoreDOLVError([&] { UpdateFilterControls(); });
  return TRUE;
}

BOOL CNyxMinDistDlg::OnKillActive() {
  // Leaving the page empties the sets as well as the results, so nothing carries over to the next
  // activation.
  IgnoreDOLVError([&] {
    if (m_pHolder) m_pHolder->Stop();
    ClearResults();
  });
  // This stands outside the wrapped block, so the tree mode is reset even when clearing fails with
  // an engine error that the wrapper absorbs.
  if (m_pView) m_pView->SetTreeSelectionMode(0);
  return TRUE;
}

// Matches snapping to the chosen mode: geometry follows the three toggles, entity picks whole
// bodies and hides the toggles, and with neither chosen snapping stops. This also restarts the
// snapping that OnCompute has stopped.
void CNyxMinDistDlg::UpdateFilterControls() {
  if (!m_pHolder) return;
  if (Checked(IDC_M_GEOMETRY)) {
    for (UINT id : {IDC_M_VERTEX, IDC_M_EDGE, IDC_M_FACE}) Show(id, true);
    SnapWithToggles({{IDC_M_VERTEX, SNAP3D_VERTEX}, {IDC_M_EDGE, SNAP3D_EDGE}, {IDC_M_FACE, SNAP3D_FACE}});
  } else if (Checked(IDC_M_ENTITY)) {
    for (UINT id : {IDC_M_VERTEX, IDC_M_EDGE, IDC_M_FACE}) Show(id, false);
    m_pHolder->SetSnapKind(SNAP3D_BODY);
  } else {
    m_pHolder->Stop();
  }
}

// A set button shows the current set's picture pressed, or the other set's
// released; the picture is set only when it changes.
void CNyxMinDistDlg::ShowSetPicture(UINT button, bool current) {
  auto* b = static_cast<CButton*>(GetDlgItem(int(button)));
  if (!b) return;
  CBitmap& picture = m_setBitmaps[current ? 0 : 1];
  if (HBITMAP(b->SendMessage(BM_GETIMAGE, IMAGE_BITMAP, 0)) != HBITMAP(picture.GetSafeHandle()))
    b->SetBitmap(HBITMAP(picture.GetSafeHandle()));
  b->SetState(current);
}

// The sets are numbered 1 and 16; any value other than 16 selects the first.
void CNyxMinDistDlg::UpdateSetButtons(int set) {
  const bool first = set != 16;
  ShowSetPicture(IDC_M_FIRSTSET, first);
  ShowSetPicture(IDC_M_SECONDSET, !first);
  // An index of -1 deselects every entry, so at most the current set's list keeps a selection.
  if (auto* other = static_cast<CListBox*>(GetDlgItem(first ? IDC_M_SECONDLIST : IDC_M_FIRSTLIST)))
    other->SetSel(-1, FALSE);
  if (!m_pSets) return;
  IgnoreDOLVError([&] {
    if (!m_pSets->IsDirty()) {
      // Choosing a set after a computation starts a new measurement.
      ClearResults();
      UpdateFilterControls();
    }
    // The choice comes after the clearing above, so that it applies to the emptied sets.
    m_pSets->SelectSet(first ? 1 : 16);
  });
}

void CNyxMinDistDlg::EnableCompute() {
  Enable(IDC_M_COMPUTE, m_pSets && !m_pSets->GetSet(1).empty() && !m_pSets->GetSet(16).empty());
}

// Adds the hit to the current set, then rebuilds the lists and the Compute state from the sets. A
// pick without Ctrl on something already covered by an entry also opens the ancestor menu, whose
// answer arrives in SelectAncestorLevel.
void CNyxMinDistDlg::OnPick(const CSnap* snap) {
  CDOLVControl* control = m_pView ? m_pView->GetViewControl() : nullptr;
  const CPanSnapHit* hit = SnapHitOf(snap);
  if (!control || !hit || !m_pSets) return;
  const PanSnapRef r = hit->GetReference();
  const bool ctrl = CtrlDown();
  uint32_t entryNode = 0;
  if (!ctrl && m_pSets->GetPickedNodeId(r.node, r.sub, entryNode)) {
    tagPAN_Point at{hit->GetPosition().x, hit->GetPosition().y, hit->GetPosition().z};
    control->WorldToClient(at);
    // The clicked place is recorded before the menu opens, because ReplaceWithAncestor receives
    // only a level index.
    m_pSets->SetLastPick(r.node, r.sub);
    m_pView->ShowModelContextMenu(POINT{LONG(at.x), LONG(at.y)}, 1, int(entryNode));
  }
  m_pSets->AddSnapHit(*hit, m_pHolder ? m_pHolder->GetKind() : 0, ctrl);
  FillSetLists();
  EnableCompute();
}

int CNyxMinDistDlg::RefreshFromTree() {
  // After a computation the tree selection is ignored until a new measurement has begun. The
  // return value is 1 in either case.
  if (!m_pSets || !m_pSets->IsDirty()) return 1;
  IgnoreDOLVError([&] { m_pSets->TakeTreeSelection(); });
  FillSetLists();
  EnableCompute();
  return 1;
}

void CNyxMinDistDlg::SelectAncestorLevel(int index) {
  if (!m_pSets) return;
  IgnoreDOLVError([&] { m_pSets->ReplaceWithAncestor(index); });
  FillSetLists();
  EnableCompute();
}

// Rebuilds one list from its set. Faces, edges and vertices get a translated prefix, other kinds
// show the node name alone: kind 7 on a node named Bolt reads "Face:Bolt" in English.
void CNyxMinDistDlg::FillSetList(UINT id, int set) {
  auto* list = static_cast<CListBox*>(GetDlgItem(int(id)));
  if (!list || !m_pSets) return;
  list->ResetContent();
  // Resetting the extent removes the scroll range of the former content, which matters when the
  // set is now empty.
  list->SetHorizontalExtent(0);
  std::string last;
  for (const auto& [key, e] : m_pSets->GetSet(set)) {
    std::string text;
    if (e.kind == 7) text = std::string(CTranslationUtils::sTranslate("IDS_FACE", "Face")) + ":";
    if (e.kind == 8) text = std::string(CTranslationUtils::sTranslate("IDS_EDGE", "Edge")) + ":";
    if (e.kind == 9) text = std::string(CTranslationUtils::sTranslate("IDS_VERTEX", "Vertex")) + ":";
    if (m_pView) text += m_pView->GetNodeName(int(e.node));
    // The entry's key travels with the row, so OnVKeyToItem can remove the right entry whatever
    // the row number.
    list->SetItemData(list->AddString(text.c_str()), DWORD_PTR(key));
    last = text;
  }
  if (!last.empty()) list->SetHorizontalExtent(int(last.size()) * 8);
}

void CNyxMinDistDlg::FillSetLists() {
  FillSetList(IDC_M_FIRSTLIST, 1);
  FillSetList(IDC_M_SECONDLIST, 16);
}

void CNyxMinDistDlg::OnClearFirst() {
  IgnoreDOLVError([&] {
    if (m_pSets) m_pSets->ClearSet(1);
  });
  // Clearing a set also makes it the current one, ready for new picks.
  UpdateSetButtons(1);
  FillSetLists();
  // One set is now empty, so there is nothing to compute, whatever the other holds.
  Enable(IDC_M_COMPUTE, false);
}

void CNyxMinDistDlg::OnClearSecond() {
  IgnoreDOLVError([&] {
    if (m_pSets) m_pSets->ClearSet(16);
  });
  UpdateSetButtons(16);
  FillSetLists();
  Enable(IDC_M_COMPUTE, false);
}

void CNyxMinDistDlg::OnFilterChanged() {
  IgnoreDOLVError([&] {
    UpdateFilterControls();
    // Once a result stands, changing the filter discards it and starts over with the first set.
    if (m_pSets && !m_pSets->IsDirty()) {
      ClearResults();
      UpdateSetButtons(1);
    }
  });
}

// Delete removes the selected rows from both the list and its set. Returning -1 tells the list box
// to carry out its default action for the key, so the arrows and other keys keep working.
int CNyxMinDistDlg::OnVKeyToItem(UINT key, CListBox* list, UINT) {
  if (key != VK_DELETE || !list || !m_pSets) return -1;
  const int id = list->GetDlgCtrlID();
  if (id != int(IDC_M_FIRSTLIST) && id != int(IDC_M_SECONDLIST)) return -1;
  const int set = id == int(IDC_M_FIRSTLIST) ? 1 : 16;
  // Running from the end keeps the remaining indices valid. With rows 1 and 3 selected, deleting
  // row 1 first would move row 3 to 2.
  for (int i = list->GetCount() - 1; i >= 0; --i) {
    if (list->GetSel(i) <= 0) continue;
    // The key must be read before the row is deleted, since it is stored with the row.
    IgnoreDOLVError([&] { m_pSets->RemoveEntry(set, int32_t(list->GetItemData(i))); });
    list->DeleteString(UINT(i));
  }
  EnableCompute();
  return -1;
}

// Empties the texts, both lists and the sets together, so the window shows nothing the sets no
// longer hold. Snapping is left as it is; callers that want new picks follow with
// UpdateFilterControls.
void CNyxMinDistDlg::ClearResults() {
  for (auto& t : m_text) t.clear();
  m_strResult.clear();
  if (auto* a = static_cast<CListBox*>(GetDlgItem(IDC_M_FIRSTLIST))) a->ResetContent();
  if (auto* b = static_cast<CListBox*>(GetDlgItem(IDC_M_SECONDLIST))) b->ResetContent();
  ShowTexts();
  if (m_pSets) m_pSets->Clear();
  Enable(IDC_M_COMPUTE, false);
}

void CNyxMinDistDlg::ResetPage() {
  ClearResults();
  UpdateFilterControls();
  UpdateSetButtons(1);
}

void CNyxMinDistDlg::ShowTexts() {
  SetText(IDC_M_DIST, m_text[0]);
  SetText(IDC_M_FIRSTPOINT, m_text[1]);
  SetText(IDC_M_SECONDPOINT, m_text[2]);
}

void CNyxMinDistDlg::OnUnitsChanged() {
  // Only a finished computation has values to convert. While the sets are still being filled, the
  // new unit is simply read at the next computation.
  if (m_pSets && !m_pSets->IsDirty()) ShowResult();
}

bool CNyxMinDistDlg::ShowResult() {
  const int unit = SelectedUnit();
  if (unit < 0 || !m_pSets) return false;
  double d = 0;
  CPanPoint p1, p2;
  // This stays false if the call fails inside the wrapper, so an engine error and a missing result
  // take the same path.
  bool ok = false;
  IgnoreDOLVError([&] { ok = m_pSets->GetResult(unit, d, p1, p2, !m_bMarkup, m_bMarkup); });
  if (!ok) {
    // A failed computation returns the page to picking, with empty sets and the first one current.
    // Snapping has to be restarted because OnCompute stopped it.
    ClearResults();
    UpdateFilterControls();
    UpdateSetButtons(1);
    return false;
  }
  const double k = m_dCalibration;
  m_text[0] = Number(k * d);
  m_text[1] = PointText(CPanPoint(p1.x * k, p1.y * k, p1.z * k));
  m_text[2] = PointText(CPanPoint(p2.x * k, p2.y * k, p2.z * k));
  // The combined string reuses the formatted fields, so it agrees with the window in digits and
  // calibration.
  m_strResult = "Distance=" + m_text[0] + ";First=" + m_text[1] + ";Second=" + m_text[2];
  ShowTexts();
  return true;
}

bool CNyxMinDistDlg::OnCompute() {
  IgnoreDOLVError([&] {
    // Snapping stops first so that no further pick can change the sets during the computation.
    // ShowResult starts it again if there is no result.
    if (m_pHolder) m_pHolder->Stop();
  });
  if (!ShowResult()) return false;
  Enable(IDC_M_COMPUTE, false);
  // With the result on show neither set is current, so both buttons are released. Choosing a set
  // afterwards begins a new measurement.
  ShowSetPicture(IDC_M_FIRSTSET, false);
  ShowSetPicture(IDC_M_SECONDSET, false);
  if (auto* a = static_cast<CListBox*>(GetDlgItem(IDC_M_FIRSTLIST))) a->ResetContent();
  if (auto* b = static_cast<CListBox*>(GetDlgItem(IDC_M_SECONDLIST))) b->ResetContent();
  IgnoreDOLVError([&] {
    // Selecting 0 leaves no set current, in step with the two released buttons.
    m_pSets->SelectSet(0);
    if (C3DModelTree* tree = m_pView ? m_pView->GetModelTree() : nullptr) {
      tree->DeselectAll();
      tree->EnableTreeInput(0);
    }
  });
  return true;
}

bool CMrkMinDistDlg::OnCompute() {
  // The order matters: the base class computes and shows the result first, and a record is filled
  // only from sets that no longer count as changed. A failure at any step sends nothing.
  if (!CNyxMinDistDlg::OnCompute() || !m_pSets || m_pSets->IsDirty() || !FillMarkupRecord()) return false;
  if (m_pView) m_pView->SendToView(WM_NYX_ADDMEASUREMARKUP, MEASURE3D_RECORD_LINEAR, reinterpret_cast<LPARAM>(&m_record));
  return true;
}

bool CMrkMinDistDlg::FillMarkupRecord() {
  const int data = SelectedUnit();
  if (data < 0 || !m_pSets) return false;
  double d = 0;
  CPanPoint p1, p2;
  // The points are fetched again as numbers, because the base class keeps only formatted texts.
  if (!m_pSets->GetResult(data, d, p1, p2, false, true)) return false;
  const int unit = m_pView ? m_pView->GetFileUnits(data) : data;
  std::memset(&m_record, 0, sizeof m_record);
  const double a[3] = {p1.x, p1.y, p1.z}, b[3] = {p2.x, p2.y, p2.z};
  for (int i = 0; i < 3; ++i) {
    m_record.p1[i] = a[i];
    m_record.p2[i] = b[i];
    // The components are stored without sign: (1, 5, 0) and (4, 1, 0) give (3, 4, 0) in either
    // order.
    m_record.delta[i] = std::fabs(a[i] - b[i]);
  }
  m_record.distance = d;
  // The record holds the file unit, not the selected entry, with 0 written as 0xFFFF.
  m_record.unit = unit == 0 ? 0xFFFF : uint16_t(unit);
  return true;
}
