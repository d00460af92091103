// The main view as the tools see it: the operations of its outside view
// interface and of its view-state proxy.
#include <DOLVControl.h>
#include <DOLVEntityQueries.h>
#include <EcadSelector.h>
#include <IPanApp.h>
#include <ModelTools3D.h>
#include <ModelTreeInfo.h>
#include <ModelCommands3D.h>
#include <NyxView.h>
#include <NyxViewStateProxy.h>
#include <Overlays.h>
#include <BoxRange3D.h>
#include <Tool3DDialogs.h>
#include <UserCoordSys.h>
#include <UserDataMngr.h>
#include <ViewHelpers.h>

#include <algorithm>
#include <cfloat>

namespace {

void EmptyRange(tagPAN_Rect& range) {
  range.min = tagPAN_Point{DBL_MAX, DBL_MAX, DBL_MAX};
  range.max = tagPAN_Point{-DBL_MAX, -DBL_MAX, -DBL_MAX};
}

}  // namespace

int CNyxView::GetSelectedNodeCount() { return m_p3DSelector ? m_p3DSelector->GetCount() : 0; }

std::string CNyxView::GetDisplayPath() {
  INyxViewDocument* doc = GetViewDocument();
  return doc ? std::string((LPCSTR)doc->GetFilePath()) : std::string();
}

std::string CNyxView::GetDocumentPath() { return GetDisplayPath(); }

BOOL CNyxView::GetPageRange(tagPAN_Rect& range, BOOL withoutOverlays) {
  EmptyRange(range);
  CDOLVControl* control = GetViewControl();
  if (!control || !control->GetSafeHwnd()) return FALSE;
  try {
    control->GetPageSize(range, 0);
  } catch (CDOLVException* e) {
    LogDOLVError(e);
    EmptyRange(range);
    return FALSE;
  }
  if (!withoutOverlays && m_pOverlays && m_pOverlays->GetCount() > 0) m_pOverlays->UnionExtents(range, m_fileInfo.nType);
  return TRUE;
}

void CNyxView::ApplyViewToOverlays(PAN_CtlRenderOptions& request) {
  if (m_pOverlays && m_pOverlays->GetCount() > 0) m_pOverlays->RenderInto(request);
}

int CNyxView::GetPageRecords(std::vector<BYTE>& records) {
  records.clear();
  CDOLVControl* control = GetViewControl();
  if (!control || !control->GetSafeHwnd()) return 0;
  try {
    int count = control->GetNumPages();
    for (int page = 1; page <= count; ++page) {
      PAN_CtlPageInfo info{};
      control->GetPageInfo(info, (UINT)page);
      PanPageRecord record{};
      record.nPage = page;
      record.bEmpty = info.nReserved;
      record.dWidth = info.Extents.max.x - info.Extents.min.x;
      record.dHeight = info.Extents.max.y - info.Extents.min.y;
      record.dwHints = info.dwHints;
      const BYTE* bytes = reinterpret_cast<const BYTE*>(&record);
      records.insert(records.end(), bytes, bytes + sizeof record);
    }
  } catch (CDOLVException* e) {
    LogDOLVError(e);
    records.clear();
    return 0;
  }
  return (int)(records.size() / sizeof(PanPageRecord));
}

void CNyxView::GetViewRange(tagPAN_Rect& range, int kind, const std::vector<PanNodeRef>* nodes) {
  EmptyRange(range);
  CDOLVControl* control = GetViewControl();
  if (!control || !control->GetSafeHwnd()) return;
  try {
    switch (kind) {
      case 1:
        control->GetViewExtents(range);
        return;
      case 2:
        if (GetSelectedNodeCount() > 0) {
          std::vector<PanNodeRef> selected;
          GetSelectedNodes(selected, FALSE);
          GetNodesRange(selected, 0, range);
          break;
        }
        [[fallthrough]];
      case 0:
        control->GetPageSize(range, 0);
        break;
      case 3:
        if (nodes) GetNodesRange(*nodes, 0, range);
        break;
      default:
        return;
    }
  } catch (CDOLVException* e) {
    LogDOLVError(e);
    EmptyRange(range);
    return;
  }
  // Ranges of the model as the view turns it.
  TurnRangeToView(control, range);
}

BOOL CNyxView::IsMarkupMode() {
  INyxViewDocument* doc = GetViewDocument();
  int type = doc ? doc->GetDocType() : 0;
  return type == 3 || type == 7;
}

BOOL CNyxView::Is2DVectorDocument() {
  INyxViewDocument* doc = GetViewDocument();
  int type = doc ? doc->GetDocType() : 0;
  return (type == 1 || type == 3) && !doc->IsNot2DVectorDocument();
}

IPanViewStateProxy* CNyxView::GetViewStateProxy() { return m_pViewStateProxy; }

CViewStateMngr* CNyxView::GetViewStateMngr() {
  return m_pUserDataMngr ? m_pUserDataMngr->GetViewStateMngr() : nullptr;
}

C2DLayersetMngr* CNyxView::GetLayersetMngr() { return m_pUserDataMngr ? m_pUserDataMngr->GetLayersetMngr() : nullptr; }

CUserCoordSysMngr* CNyxView::GetUserCoordSysMngr() {
  return m_pUserDataMngr ? m_pUserDataMngr->GetUserCoordSysMngr() : nullptr;
}

void CNyxView::ReplaceUserCoordSysMngr(CUserCoordSysMngr* manager) {
  if (m_pUserDataMngr) m_pUserDataMngr->ReplaceCoordSystems(manager);
  else delete manager;
}

BOOL CNyxView::PostToView(UINT message, WPARAM w, LPARAM l) {
  return GetSafeHwnd() ? PostMessage(message, w, l) : FALSE;
}

LRESULT CNyxView::SendToView(UINT message, WPARAM w, LPARAM l) {
  return GetSafeHwnd() ? SendMessage(message, w, l) : 0;
}

void CNyxView::InvalidateViewRect(const RECT* rect, BOOL erase) {
  if (GetSafeHwnd()) ::InvalidateRect(GetSafeHwnd(), rect, erase);
}

LRESULT CNyxView::NotifyApplication(UINT event, WPARAM w, LPARAM l) {
  // The measurement texts go to the notification procedure a plug-in set,
  // with the engine window.
  CDOLVControl* control = GetViewControl();
  if (IPanApp* app = GetPanApp()) app->CallNotifyProc(control ? control->GetSafeHwnd() : nullptr, int(event),
                                                     reinterpret_cast<LPCSTR>(l), LPARAM(w));
  return 0;
}

void CNyxView::SetSnap2D(IPanSnap2D* snap) {
  if (snap == m_pSnap2D) return;
  delete m_pSnap2D;
  m_pSnap2D = snap;
}

BOOL CNyxView::SuspendTreeSync(BOOL suspend) {
  BOOL previous = m_bSuspendTreeSync;
  m_bSuspendTreeSync = suspend;
  return previous;
}

int CNyxView::GetSelectedNodes(std::vector<PanNodeRef>& nodes, BOOL withRoot) {
  return m_p3DSelector ? m_p3DSelector->GetSelectedNodes(nodes, withRoot != FALSE) : 0;
}

void CNyxView::GetNodesRange(const std::vector<PanNodeRef>& nodes, int untransformed, tagPAN_Rect& range) {
  GetNodesBoxRange(GetViewControl(), nodes, untransformed != 0, range);
}

BOOL CNyxView::GetNodesOrientedRange(const std::vector<PanNodeRef>& nodes, void* range) {
  if (!range) return FALSE;
  return GetNodesOrientedBox(GetViewControl(), nodes, *static_cast<CPanOrientedRange*>(range)) ? TRUE : FALSE;
}

std::string CNyxView::GetNodeName(int id) { return ModelNodeName(m_pModelTreeInfo, GetViewControl(), id); }

void CNyxView::SetInteractive(BOOL interactive) {
  m_bInteractive = interactive;
  if (GetSafeHwnd()) SetFocus();
}

BOOL CNyxView::IsInteractive(int kind) {
  if (kind == 2 && m_p3DClearanceDlg && m_p3DClearanceDlg->GetSafeHwnd() && m_p3DClearanceDlg->IsWindowVisible())
    return TRUE;
  return m_bInteractive;
}

void CNyxView::ZoomToSelection(BOOL probePartners) {
  if (Is3D() && GetSelectedNodeCount() > 0) {
    OnView3DZoomSelected();
    return;
  }
  if (m_pEcadSelector) m_pEcadSelector->ZoomToSelection(probePartners != FALSE);
}

void CNyxView::RemoveNodes(const std::vector<PanNodeRef>& nodes) {
  CDOLVControl* control = GetViewControl();
  if (!control || !control->GetSafeHwnd()) return;
  RemoveModelNodes(control, nodes);
  // The model tab lists the model as it is now.
  if (m_pModelTree) m_pModelTree->Rebuild();
  RefreshViewTreeTabs(TRUE, FALSE, FALSE, TRUE, 0, TRUE);
}

HWND CNyxView::GetMarkupControlWindow() {
  INyxViewDocument* doc = GetViewDocument();
  return doc ? doc->GetMarkupWindow() : nullptr;
}

BOOL CNyxView::ResolveDmsFile(std::string& path, DWORD flags) {
  INyxViewDocument* doc = GetViewDocument();
  if (!doc) return TRUE;
  CString local = path.c_str();
  if (!doc->ResolveDmsPath(local, flags)) return FALSE;
  path = (LPCSTR)local;
  return TRUE;
}

// CNyxViewStateProxy ---------------------------------------------------------------------------

void CNyxViewStateProxy::RemoveNodes(const std::vector<PanNodeRef>& pairs) {
  if (m_pView) m_pView->RemoveNodes(pairs);
}

void CNyxViewStateProxy::Rotate(int angle) {
  if (m_pView) m_pView->Rotate(angle, 0);
}

void CNyxViewStateProxy::Flip(int mode) {
  if (m_pView) m_pView->Flip(mode, 0);
}

void CNyxViewStateProxy::SetPage(int page, BOOL reload) {
  if (m_pView) m_pView->SetPage(0, page, reload, TRUE);
}

void CNyxViewStateProxy::RefreshTransformTools() {
  if (m_pView) m_pView->RefreshTransformTools(TRUE, TRUE);
}

C3DModelTreeInfo* CNyxViewStateProxy::GetModelTreeInfo() { return m_pView ? m_pView->GetModelTreeInfo() : nullptr; }

void CNyxViewStateProxy::InvalidateModelTreeInfo() {
  if (!m_pView) return;
  if (m_pView->Is3DView() && m_pView->GetModelTreeInfo()) m_pView->GetModelTreeInfo()->Invalidate();
  m_pView->Clear3DEntityPropertyFlag();
}

void CNyxViewStateProxy::ClearModelTreePending() {
  if (m_pView && m_pView->GetModelTree()) m_pView->GetModelTree()->m_bPending = FALSE;
}

CDOLVControl* CNyxViewStateProxy::GetControl() { return m_pView ? m_pView->GetViewControl() : nullptr; }

BOOL CNyxViewStateProxy::ResolveDmsFile(std::string& path, DWORD flags) {
  return m_pView ? m_pView->ResolveDmsFile(path, flags) : FALSE;
}
