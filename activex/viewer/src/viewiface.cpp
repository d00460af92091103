// The control's view as the conversion, bill-of-materials and overlay code
// see it: document, ranges, names, markups, overlays and the model tree's
// index of the shown file.
#include <ConvPens.h>
#include <CvtDlg.h>
#include <CvtOutputOptions.h>
#include <DOLVControl.h>
#include <DOLVException.h>
#include <ModelTreeInfo.h>
#include <ViewHelpers.h>
#include <Overlays.h>
#include <convcore.h>
#include <ctlbase/panmsgs.h>
#include <ctlbase.h>

#include <cfloat>

#include "MarkupX.h"
#include "SorvanoXCtrl.h"
#include "SorvanoXDoc.h"

namespace {

void EmptyRange(tagPAN_Rect& range) {
  range.min = tagPAN_Point{DBL_MAX, DBL_MAX, DBL_MAX};
  range.max = tagPAN_Point{-DBL_MAX, -DBL_MAX, -DBL_MAX};
}

}  // namespace

const PAN_CtlFileInfo& CNyxXView::GetFileInfo() const {
  // Read afresh: the file can change under the view with every load.
  m_shownInfo = PAN_CtlFileInfo{};
  if (CDOLVControl* engine = Engine()) IgnoreDOLVError([&] { engine->GetFile(m_shownInfo); });
  return m_shownInfo;
}

std::string CNyxXView::GetDisplayPath() {
  CSorvanoXCtrl* ctrl = OwnerControl();
  return ctrl && GetFileInfo().nType != 0 ? ctrl->LocalPath() : std::string();
}

BOOL CNyxXView::GetPageRange(tagPAN_Rect& range, BOOL withoutOverlays) {
  EmptyRange(range);
  CDOLVControl* engine = Engine();
  if (!engine) return FALSE;
  bool ok = false;
  IgnoreDOLVError([&] {
    engine->GetPageSize(range, 0);
    ok = true;
  });
  if (!ok) {
    EmptyRange(range);
    return FALSE;
  }
  if (!withoutOverlays && m_pOwnedOverlays && m_pOwnedOverlays->GetCount() > 0)
    m_pOwnedOverlays->UnionExtents(range, GetFileInfo().nType);
  return TRUE;
}

void CNyxXView::GetViewRange(tagPAN_Rect& range, int kind, const std::vector<PanNodeRef>* nodes) {
  EmptyRange(range);
  CDOLVControl* engine = Engine();
  if (!engine) return;
  // The selected range (2) is the page's while nothing is selected.
  std::vector<PanNodeRef> selected;
  if (kind == 2 && GetSelectedNodeCount() > 0) GetSelectedNodes(selected, FALSE);
  if (kind == 3 && nodes) selected = *nodes;
  bool ok = kind < 0 || kind > 2;
  if (!selected.empty()) {
    GetNodesRange(selected, 0, range);
    ok = true;
  } else {
    IgnoreDOLVError([&] {
      if (kind == 1) engine->GetViewExtents(range);
      else if (kind == 0 || kind == 2) engine->GetPageSize(range, 0);
      ok = true;
    });
  }
  if (!ok) {
    EmptyRange(range);
    return;
  }
  // A model's range as its view turns it.
  if (!Is3D() || range.min.x > range.max.x) return;
  IgnoreDOLVError([&] {
    hmatrix view;
    CPanTransform().ToHMatrix(view);
    engine->GetTransform(PAN_TRANSFORM_VIEW, &view, PAN_EntityRef(0, nullptr));
    CPanRange turned({range.min.x, range.min.y, range.min.z}, {range.max.x, range.max.y, range.max.z});
    turned.Transform(CPanTransform(view));
    if (turned.IsEmpty()) return;
    range = tagPAN_Rect{{turned.low.x, turned.low.y, turned.low.z}, {turned.high.x, turned.high.y, turned.high.z}};
  });
}

std::string CNyxXView::GetNodeName(int id) { return ModelNodeName(m_pModelTreeInfo.get(), Engine(), id); }

void CNyxXView::GetMarkupNames(std::vector<std::string>& names) {
  names.clear();
  if (!m_pMarkup) return;
  LONG count = m_pMarkup->GetMarkupCount();
  for (LONG i = 0; i < count; ++i) names.push_back(m_pMarkup->GetMarkupName(i));
}

// The markup control's drawing window, which the converter and the print
// control ask for the markups; not the control's own window.
HWND CNyxXView::GetMarkupControlWindow() {
  return m_pMarkup ? HWND(intptr_t(m_pMarkup->GetMarkupWindow())) : nullptr;
}

void CNyxXView::ApplyViewToOverlays(PAN_CtlRenderOptions& request) {
  if (m_pOwnedOverlays && m_pOwnedOverlays->GetCount() > 0) m_pOwnedOverlays->RenderInto(request);
}

void CNyxXView::RenderMarkups(PAN_CtlRenderOptions& request) {
  if (m_pMarkup) m_pMarkup->SetViewValue(reinterpret_cast<LONG_PTR>(&request));
}

void CNyxXView::ResetModelTreeInfo() {
  if (Is3D() && m_pModelTreeInfo) m_pModelTreeInfo->Invalidate();
  Clear3DEntityPropertyFlag();
}

void CNyxXView::AddOverlaysToCvtOptions(CCvtOptions* options) {
  if (options) ::AddOverlaysToCvtOptions(m_pOwnedOverlays.get(), *options);
}

void CNyxXView::AddMarkupsToCvtOptions(CCvtOptions* options) {
  if (!options || !GetMarkupControlWindow()) return;
  GetMarkupNames(options->markupFiles);
}

void CNyxXView::GetConversionPenTable(bool& inUse, std::vector<unsigned short>& table) {
  // The pens of the control's own profile.
  CCvtPenThickness pens(nullptr);
  table = pens.GetPenTable(inUse);
}

void CNyxXView::GetExportSelection(CCvtOptions3D* options) { SelectViewNodes(this, options); }

void CNyxXView::InvalidateViewRect(const RECT* rect, BOOL erase) {
  if (HWND h = EngineWindow()) ::InvalidateRect(h, rect, erase);
}
