// The control view's answers to the markup control it hosts: points
// converted and snapped on a model, the pick kind with its engine highlight,
// the picked vertex of the vertex tool, the service requests, and the
// markup state the markup commands ask for.
#include <DOLVControl.h>
#include <DOLVException.h>
#include <EcadLayerDlg.h>
#include <MeasureDlg2D.h>
#include <MeasureSheet2D.h>
#include <PickKindSnaps3D.h>
#include <Snap3D.h>
#include <ViewStateMngr.h>
#include <ctlbase/panshow.h>
#include <nyxtree.h>
#include <profileutils.h>
#include <uilang.h>

#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "MarkupX.h"
#include "SorvanoXCtrl.h"
#include "SorvanoXDoc.h"

namespace {

constexpr char kLeader3DPlugIn[] = "rir_qoswen.dll";
// Markup kinds of the dimensions, in the order they are asked for.
constexpr short kDimensionKinds[] = {1036, 1038, 1037, 12};
// The markup control's property request and its 3D scale item.
constexpr UINT kMarkupSetProperty = 5155;
constexpr WPARAM kMarkupScaleItem = 7;

// The engine's feature class and parameter that show a pick kind; false
// for kinds shown by no highlight.
bool FeaturesOfKind(int kind, int& featureClass, int& parameter) {
  parameter = 0;
  switch (kind) {
    case PICK3D_VERTEX: featureClass = 64; return true;
    case PICK3D_EDGE:
    case PICK3D_MIDEDGE: featureClass = 32; return true;
    case PICK3D_ARCCENTRE: featureClass = 32, parameter = 30; return true;
  }
  return false;
}

// [Options] VERTICESCOLOR in either form the profile keeps; red when it is
// empty or not a colour.
COLORREF VerticesColour() {
  char text[64] = "";
  GetPrivateProfileStringA("Options", "VERTICESCOLOR", "", text, sizeof text, SorvanoXApp().ProfileName());
  COLORREF colour = RGB(255, 0, 0);
  return CProfileUtils::ParseProfileColor(text, colour) ? colour : RGB(255, 0, 0);
}

}  // namespace

LRESULT CNyxXView::OnMarkupConvertPoint(WPARAM w, LPARAM l) {
  CDOLVControl* c = Engine();
  if (!c || !c->GetSafeHwnd() || !l) return 0;
  auto* record = reinterpret_cast<tagPAN_Point*>(l);
  tagPAN_Point point = *record;
  if (w == 1) point.z = 0.5;
  bool converted = false;
  IgnoreDOLVError([&] {
    c->ClientToWorld(point);
    converted = true;
  });
  if (!converted) return 0;
  *record = point;
  return 1;
}

LRESULT CNyxXView::OnMarkupSnap3D(WPARAM w, LPARAM l) {
  CDOLVControl* c = Engine();
  if (!Is3D() || !c || !c->GetSafeHwnd() || !l) return 0;
  auto* record = reinterpret_cast<double*>(l);
  if (!std::isfinite(record[0]) || !std::isfinite(record[1]) || std::fabs(record[0]) > INT_MAX ||
      std::fabs(record[1]) > INT_MAX)
    return 0;
  tagPAN_Point snapped{};
  if (!SnapPickKinds(int(w), c, GetSafeHwnd(), int(std::lround(record[0])), int(std::lround(record[1])), &snapped))
    return 0;
  record[0] = snapped.x;
  record[1] = snapped.y;
  record[2] = snapped.z;
  return 1;
}

void CNyxXView::ShowPickFeatures(int featureClass, BOOL show, int parameter) {
  CDOLVControl* c = Engine();
  if (!c || !c->GetSafeHwnd()) return;
  PAN_CtlShowEntityRequest request{};
  request.nAction = show ? PAN_SHOW_HIGHLIGHT : PAN_SHOW_UNHIGHLIGHT;
  request.nValues[0] = 2;
  request.nValues[1] = featureClass;
  request.nValues[2] = parameter;
  request.nValues[3] = int32_t(featureClass == 64 ? VerticesColour() : RGB(255, 0, 0));
  IgnoreDOLVError([&] { c->ShowEntity(request); });
}

LRESULT CNyxXView::OnMarkupPickKindChanged(WPARAM, LPARAM l) {
  if (!m_pMarkup) return 0;
  const int previous = int(l);
  const int current = int(m_pMarkup->GetPickKind());
  if (current == previous) return 1;
  if (m_pActiveSnap) EndSnap(FALSE);
  int featureClass = 0, parameter = 0;
  if (FeaturesOfKind(previous, featureClass, parameter)) ShowPickFeatures(featureClass, FALSE, parameter);
  if (m_pMarkup->GetPickState() == 1) {
    if (CSnap* snap = NewPickKindSnap(current, Engine(), GetSafeHwnd())) {
      StartSnap(snap);
      m_pPickKindSnap = snap;
    }
    if (FeaturesOfKind(current, featureClass, parameter)) ShowPickFeatures(featureClass, TRUE, parameter);
  }
  return 1;
}

void CNyxXView::EndPickKindSnap() {
  // Any other end of the snap forgot it already.
  if (m_pPickKindSnap) EndSnap(TRUE);
}

LRESULT CNyxXView::OnPickedVertex(WPARAM, LPARAM l) {
  if (!HasEntityPlugIn(kLeader3DPlugIn)) {
    ::MessageBeep(UINT(-1));
    CString text;
    text.Format(CTranslationUtils::sTranslate("IDS_MSG_UDEDLL_MISSING", "The library %s is missing."), kLeader3DPlugIn);
    AfxMessageBox(text, MB_ICONWARNING);
    return 0;
  }
  auto* snap = reinterpret_cast<const CSnap*>(l);
  if (!snap || snap->m_nState != 1) return 0;
  MrkVertexMeasure record;
  std::memset(&record, 0, sizeof record);
  const int digits =
      std::clamp(int(GetPrivateProfileIntA("Options", "DECIMALDIGITS", 6, SorvanoXApp().ProfileName())), 0, 20);
  const std::string text = snap->FormatSnapInfo(digits);
  if (text.size() < sizeof record.szText) std::memcpy(record.szText, text.c_str(), text.size() + 1);
  record.nUnit = uint16_t(snap->GetSnapUnit());
  record.point = snap->GetSnapPoint();
  if (m_pMarkup && m_pMarkup->GetSafeHwnd()) m_pMarkup->SendMarkupMessage(2294, 3, reinterpret_cast<LONG_PTR>(&record));
  return 1;
}

LRESULT CNyxXView::OnMarkupServiceRequest(WPARAM w, LPARAM l) {
  void* a = reinterpret_cast<void*>(l);
  auto* number = static_cast<int32_t*>(a);
  switch (w) {
    case 0:
      if (Is3D()) CenterModel();
      break;
    case 1: {
      // The measurement sheet, light tools, re-centre, coordinate systems,
      // section bar and 3D search close; transparency, explode, view tools
      // and entity properties stay.
      static const int kGroups[10] = {1, 0, 1, 1, 1, 1, 0, 0, 1, 0};
      CloseToolDialogs(kGroups);
      break;
    }
    case 2: case 3: case 4: case 5: {
      // The 3D measurement sheet for markup, on its page.
      static const int kPages[] = {4, 0, 1, 2};
      if (Is3D()) ShowMeasureSheet(kPages[w - 2], TRUE);
      break;
    }
    case 6:
      if (a) *static_cast<HCURSOR*>(a) = ModeCursor();
      break;
    case 7:
      if (a) *static_cast<INyxTree**>(a) = Is3D() ? GetModelTreePanel() : ShownTreePanel();
      break;
    case 8: case 9: {
      // The distance (8) or area (9) page clears its measurement when it is
      // the one shown.
      const int page = w == 8 ? C2DMeasurePropSheetDlg::kDistance : C2DMeasurePropSheetDlg::kArea;
      C2DMeasurePropSheetDlg* sheet = m_p2DMeasureSheet.get();
      if (sheet && sheet->GetSafeHwnd() && sheet->GetActiveIndex() == page)
        if (C2DMeasureDlg* active = sheet->GetActivePage()) active->ClearPoints();
      break;
    }
    case 10:
      CloseMeasureSheet(TRUE);
      break;
    case 11:
      if (m_pEcadLayerDlg && m_pEcadLayerDlg->GetSafeHwnd() && m_pEcadLayerDlg->IsWindowVisible())
        CEcadLayerDlg::CloseWindow(m_pEcadLayerDlg);
      RefreshUserViews();
      if (Is3D()) RefreshModelTree(TRUE, FALSE, FALSE, 1, 0, FALSE);
      break;
    case 12: case 13: case 14: case 15: case 16: {
      CViewStateMngr* states = GetViewStateMngr();
      if (w == 14) {
        // The id of a new state, -1 without a manager; nowhere to put it
        // without an address.
        if (number) *number = states ? states->CaptureViewState(Is3D() && IsMarkupMode()) : -1;
        break;
      }
      if (!states) break;
      if (w == 12 && number && *number != -1) states->ApplyViewState(*number);
      if (w == 13) {
        int page = 0;
        if (CDOLVControl* c = Engine()) IgnoreDOLVError([&] { page = int(c->GetPage()); });
        states->CaptureForKey(page, Is3D() && IsMarkupMode());
        states->SetCurrentPageKey(page);
      }
      if (w == 15 && number) states->LoadImportedDesigns(*number);
      if (w == 16 && number && *number > 0) states->UnlinkKey(*number);
      break;
    }
    default:
      break;
  }
  return 0;
}

// ---- what the markup commands ask of the markup control ----------------------------------------

void CNyxXView::UpdateMarkupToolUI(CCmdUI* ui, int kind, int subKind, int subKind2) {
  if (!m_pMarkup) {
    ui->Enable(FALSE);
    ui->SetCheck(0);
    return;
  }
  ui->Enable(m_pMarkup->IsToolAvailable(short(kind)));
  ui->SetCheck(m_pMarkup->IsCurrentTool(kind, subKind, subKind2) ? 1 : 0);
}

namespace {

// Whether the markup control answers yes for any dimension kind.
BOOL AnyDimensionKind(CNyxMarkupX* markup, BOOL (CNyxMarkupX::*test)(short)) {
  if (!markup) return FALSE;
  for (short kind : kDimensionKinds)
    if ((markup->*test)(kind)) return TRUE;
  return FALSE;
}

}  // namespace

BOOL CNyxXView::SelectionHasDimension() { return AnyDimensionKind(m_pMarkup.get(), &CNyxMarkupX::HasEntityOfKind); }

BOOL CNyxXView::SelectedIsDimension() { return AnyDimensionKind(m_pMarkup.get(), &CNyxMarkupX::SelectedIsKind); }

BOOL CNyxXView::DimensionsHidden() { return AnyDimensionKind(m_pMarkup.get(), &CNyxMarkupX::KindIsHidden); }

LRESULT CNyxXView::SendEcadRequestToMarkup(LPARAM value) {
  if (!IsEcad()) return 0;
  if (!m_pMarkup || !m_pMarkup->GetSafeHwnd()) return 0;
  return m_pMarkup->SendMarkupMessage(3195, LONG_PTR(value), 0);
}

void CNyxXView::SetMarkupScale3D(double value) {
  if (!m_pMarkup || !m_pMarkup->GetSafeHwnd()) return;
  double scales[3] = {value, value, value};
  ::SendMessageA(m_pMarkup->GetSafeHwnd(), kMarkupSetProperty, kMarkupScaleItem, reinterpret_cast<LPARAM>(scales));
}
