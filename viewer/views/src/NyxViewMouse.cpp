// The main view's mouse rules: which interaction mode takes a button, move
// or timer event (print region, magnifier, 3D tool, 3D selector, 2D
// measuring, ECAD pick, pan, hyperlink hover), the context menu of each kind
// of view, the ECAD click selection and what is passed on to the
// notification procedure.
#include <DOLVControl.h>
#include <DOLVEntityQueries.h>
#include <EcadLogic.h>
#include <EcadSelector.h>
#include <EntityAccess.h>
#include <EntityPropDlg.h>
#include <HoverTips2D.h>
#include <IPanApp.h>
#include <MagnifyWnd.h>
#include <MeasureSheet2D.h>
#include <ModelTools3D.h>
#include <NyxView.h>
#include <NyxViewEcad.h>
#include <NyxViewMouse.h>
#include <PanMode2D.h>
#include <SnapHits.h>
#include <Snap2D.h>
#include <ViewHelpers.h>
#include <uilang.h>
#include <viewcore/vecshow.h>

#include <cmath>
#include <cstring>

namespace {

constexpr UINT kPrintSelectCursor = 6206;
constexpr UINT kFilePrint = 57607;         // ID_FILE_PRINT
constexpr UINT kFilePrintPreview = 57609;  // ID_FILE_PRINT_PREVIEW
constexpr UINT kViewPan = 32098;           // ID_VIEW_PAN
constexpr UINT kMarkupPan3D = 5122;        // markup-control request before a 3D pan
constexpr UINT kSetStatusText = 1800;
constexpr UINT k3DToolTimer = 5000;
constexpr UINT k3DToolPeriod = 250;

LPARAM Pack(int x, int y) { return LPARAM((y & 0xFFFF) << 16 | (x & 0xFFFF)); }

bool InClient(HWND hwnd, int x, int y) {
  RECT r{};
  ::GetClientRect(hwnd, &r);
  return x >= r.left && y >= r.top && x < r.right && y < r.bottom;
}

}  // namespace

void CNyxView::ForwardMouse(int event, UINT flags, int x, int y) { ForwardInput(event, flags, Pack(x, y)); }

// ---- 3D selection -------------------------------------------------------------

void CNyxView::EnableViewSelection(BOOL on) {
  m_bViewSelection = on ? TRUE : FALSE;
  if (GetSafeHwnd()) SetFocus();
}

void CNyxView::On3DSelectorButtonDown(int x, int y) {
  if (!m_bViewSelection) return;
  if (m_p3DSelector) m_p3DSelector->OnLButtonDown(x, y, GetSafeHwnd());
}

void CNyxView::Select3DBodyAtPoint(UINT flags, int x, int y) {
  if (!m_bViewSelection) return;
  try {
    ::Select3DBodyAtPoint(static_cast<IPanConvertView*>(this), flags, POINT{x, y});
  } catch (CDOLVException* e) {
    LogDOLVError(e);
    return;
  }
  OnSelectionChanged3D();  // the model tab follows the click
  ProbeSelection3D();
}

void CNyxView::Select3DAncestorLevel(int level) {
  if (m_p3DSelector) m_p3DSelector->SelectAncestorLevel(level);
}

// ---- left button -----------------------------------------------------------

void CNyxView::RunPrintRegionPick(UINT flags, int x, int y) {
  int code = m_nPrintRegionSelection;
  PostMessage(WM_LBUTTONDOWN, flags, Pack(x, y));
  CString text = CTranslationUtils::sTranslate("IDS_PRINT_SELECT_MSG", "Select the area to print");
  PushCursor(kPrintSelectCursor);
  RECT r{};
  BOOL picked = TrackRectOrLine(&r, TRUE, TRUE, text, text);
  CDOLVControl* control = GetViewControl();
  if (picked && r.left != r.right && r.top != r.bottom) {
    tagPAN_Rect range{{double(r.left), double(r.top), 0}, {double(r.right), double(r.bottom), 0}};
    if (control && control->GetSafeHwnd()) IgnoreDOLVError([&] { control->ClientToWorld(range); });
    double region[6] = {range.min.x, range.min.y, 0, range.max.x, range.max.y, 0};
    std::copy(region, region + 6, m_printRegion);
  } else {
    m_nPrintRegionSelection = 0;
  }
  m_bPrintDuringSelection = TRUE;
  if (code == 1) PostMessage(WM_COMMAND, kFilePrint, 0);
  if (code == 2) PostMessage(WM_COMMAND, kFilePrintPreview, 0);
  PopCursor();
  if (control && control->GetSafeHwnd()) IgnoreDOLVError([&] { control->SetCaps(0, m_dwSavedCaps); });
  m_dwSavedCaps = 0;
}

bool CNyxView::LButtonDownRules(UINT flags, int x, int y) {
  if (m_nPrintRegionSelection > 0) {
    RunPrintRegionPick(flags, x, y);
    return true;
  }
  if (GetMagnifier()) {
    MagnifierClick(x, y);
    return true;
  }
  if (m_p3DTool) {
    if (m_p3DTool->GetToolKind() == 1) m_p3DTool->OnButtonDown(CPoint(x, y), flags);
    m_p3DTool->Begin();
    if (!m_p3DTool->PassOn()) return true;
  } else if (Is3DView() && (flags & MK_SHIFT)) {
    On3DSelectorButtonDown(x, y);
  } else if (m_bEcadMeasuring) {
    Measure2DClick(flags, x, y);
    return true;
  }
  if (IsEcad2DView() && !IsEngineBusy() && !IsInPanMode()) {
    PickEcadEntity(flags, x, y);
    m_bEngineTakesClick = TRUE;
    return true;
  }
  m_pClickPoint.reset();
  if (Is3DView()) m_pClickPoint = std::make_unique<POINT>(POINT{x, y});
  if (IsInPanMode()) {
    m_pPanMode->Start(x, y);
    ::SetCursor(m_hPanClosedCursor);
    return true;
  }
  // A click beside every link is the engine's (zoom box, selection).
  if (m_bHoverPending && FollowLinkAtPoint(flags, x, y)) return true;
  return false;
}

bool CNyxView::LButtonUpRules(UINT flags, int x, int y) {
  // A box of the 3D zoom-box command is done: the button does again what
  // it did before (the engine still gets the release).
  EndReturningZoomBox();
  if (m_pClickPoint) {
    if (m_pClickPoint->x == x && m_pClickPoint->y == y && InClient(GetSafeHwnd(), x, y))
      Select3DBodyAtPoint(flags, x, y);
    m_pClickPoint.reset();
  }
  if (IsInPanMode()) {
    m_pPanMode->Reset();
    ::SetCursor(m_hPanOpenCursor);
    return true;
  }
  CDOLVControl* control = GetViewControl();
  if (Is3DView() && m_bTemporaryLMB && control && control->GetSafeHwnd()) {
    bool restore = false;
    IgnoreDOLVError([&] { restore = control->GetLMBAction() == 2 && (control->GetCaps(0) & 0x80); });
    if (restore) {
      WORD saved = m_wSavedLMBAction;
      m_bTemporaryLMB = FALSE;
      m_wSavedLMBAction = 0;
      if (saved == 4)
        OnViewPan();
      else
        IgnoreDOLVError([&] { control->SetLMBAction(saved); });
      return true;
    }
  }
  return false;
}

bool CNyxView::LButtonDblClkRules(UINT flags, int x, int y) {
  if (IsEcad2DView()) {
    OnEcadEntityProperties();
    return true;
  }
  if (Is3DView()) On3DMassPropertiesDblClk(flags, x, y);
  if (m_bHoverPending && FollowLinkAtPoint(flags, x, y)) return true;
  return false;
}

void CNyxView::OnLButtonDown(UINT flags, CPoint point) {
  if (LButtonDownRules(flags, point.x, point.y)) return;
  ForwardMouse(WM_LBUTTONDOWN, flags, point.x, point.y);
  CBaseRegView::OnLButtonDown(flags, point);
}

void CNyxView::OnLButtonUp(UINT flags, CPoint point) {
  if (LButtonUpRules(flags, point.x, point.y)) return;
  ForwardMouse(WM_LBUTTONUP, flags, point.x, point.y);
  CBaseRegView::OnLButtonUp(flags, point);
}

void CNyxView::OnLButtonDblClk(UINT flags, CPoint point) {
  if (LButtonDblClkRules(flags, point.x, point.y)) return;
  ForwardMouse(WM_LBUTTONDBLCLK, flags, point.x, point.y);
  CBaseRegView::OnLButtonDblClk(flags, point);
}

// ---- right and middle buttons ------------------------------------------------

bool CNyxView::RButtonDownRules(UINT flags, int x, int y) {
  if (m_nPrintRegionSelection > 0) {
    int code = m_nPrintRegionSelection;
    m_bPrintDuringSelection = TRUE;
    if (code == 1) PostMessage(WM_COMMAND, kFilePrint, 0);
    if (code == 2) PostMessage(WM_COMMAND, kFilePrintPreview, 0);
    EndPrintRegionSelection();
    m_nPrintRegionSelection = 0;
    return true;
  }
  if (GetMagnifier()) {
    EndMagnifier();
    return true;
  }
  if (!Is3DView() && IsInPanMode()) {
    EndMouseMode();
    return true;
  }
  if (m_p2DMeasureSheet && m_p2DMeasureSheet->GetSafeHwnd() && m_p2DMeasureSheet->OnRButtonDown(flags, x, y))
    return true;
  ShowContextMenu(x, y);
  return true;
}

void CNyxView::OnRButtonDown(UINT flags, CPoint point) {
  RButtonDownRules(flags, point.x, point.y);
  CBaseRegView::OnRButtonDown(flags, point);
}

void CNyxView::OnRButtonUp(UINT flags, CPoint point) {
  ForwardMouse(WM_RBUTTONUP, flags, point.x, point.y);
  CBaseRegView::OnRButtonUp(flags, point);
}

void CNyxView::OnRButtonDblClk(UINT flags, CPoint point) {
  ForwardMouse(WM_RBUTTONDBLCLK, flags, point.x, point.y);
  CBaseRegView::OnRButtonDblClk(flags, point);
}

void CNyxView::OnMButtonDblClk(UINT flags, CPoint point) {
  ForwardMouse(WM_MBUTTONDBLCLK, flags, point.x, point.y);
  CBaseRegView::OnMButtonDblClk(flags, point);
}

bool CNyxView::MButtonDownRules(UINT flags, int x, int y) {
  if (CMagnifyWnd* magnifier = GetMagnifier(); magnifier && magnifier->GetKind() == 0 && magnifier->GetSafeHwnd() &&
                                               magnifier->IsWindowVisible())
    EndMagnifier();
  if (IsInPanMode()) return false;
  CDOLVControl* control = GetViewControl();
  if (Is3DView()) {
    INyxViewDocument* doc = GetViewDocument();
    if (HWND markup = doc ? doc->GetMarkupWindow() : nullptr) ::SendMessage(markup, kMarkupPan3D, 0, 0);
    OnViewPan();
    if (control && control->GetSafeHwnd()) {
      m_bPassToEngine = TRUE;
      ::SendMessage(control->GetSafeHwnd(), WM_LBUTTONDOWN, flags, Pack(x, y));
      m_bPassToEngine = FALSE;
    }
  } else {
    OnViewPan();
    if (IsInPanMode()) {
      m_pPanMode->Start(x, y);
      ::SetCursor(m_hPanClosedCursor);
    }
  }
  return false;
}

bool CNyxView::MButtonUpRules(UINT flags, int x, int y) {
  if (CMagnifyWnd* magnifier = GetMagnifier(); magnifier && magnifier->GetKind() == 0 && magnifier->GetSafeHwnd() &&
                                               magnifier->IsWindowVisible())
    EndMagnifier();
  if (IsInPanMode()) {
    CDOLVControl* control = GetViewControl();
    if (Is3DView() && control && control->GetSafeHwnd()) {
      m_bPassToEngine = TRUE;
      ::SendMessage(control->GetSafeHwnd(), WM_LBUTTONUP, flags, Pack(x, y));
      m_bPassToEngine = FALSE;
    }
    EndMouseMode();
  }
  return false;
}

void CNyxView::OnMButtonDown(UINT flags, CPoint point) {
  MButtonDownRules(flags, point.x, point.y);
  ForwardMouse(WM_MBUTTONDOWN, flags, point.x, point.y);
  CBaseRegView::OnMButtonDown(flags, point);
}

void CNyxView::OnMButtonUp(UINT flags, CPoint point) {
  MButtonUpRules(flags, point.x, point.y);
  ForwardMouse(WM_MBUTTONUP, flags, point.x, point.y);
  CBaseRegView::OnMButtonUp(flags, point);
}

// ---- moves and timers ----------------------------------------------------------

bool CNyxView::MouseMoveRules(UINT flags, int x, int y) {
  if (m_nPrintRegionSelection >= 1) {
    ::SetCursor(LoadViewCursor(kPrintSelectCursor));
    CString text = CTranslationUtils::sTranslate("IDS_PRINT_SELECT_MSG", "Select the area to print");
    if (CWnd* main = AfxGetMainWnd(); main && main->GetSafeHwnd())
      main->SendMessage(kSetStatusText, 0, (LPARAM)(LPCSTR)text);
    return true;
  }
  if (CMagnifyWnd* magnifier = GetMagnifier(); magnifier && magnifier->GetSafeHwnd() && magnifier->IsWindowVisible()) {
    if (magnifier->GetKind() == 1) {
      if (flags & MK_LBUTTON) {
        ::SetCursor(GetMagnifierCursor());
        magnifier->SetCenter(x, y);
      }
    } else {
      POINT screen{x, y};
      ClientToScreen(&screen);
      RECT before{}, after{};
      magnifier->GetWindowRect(&before);
      magnifier->MoveCenterTo(screen.x, screen.y, TRUE);
      magnifier->GetWindowRect(&after);
      if (std::memcmp(&before, &after, sizeof before) == 0) return true;
      ::ShowCursor(FALSE);
    }
    magnifier->InvalidateRect(nullptr, FALSE);
    return true;
  }
  if (m_p3DTool) {
    m_n3DToolTimer = SetTimer(k3DToolTimer, k3DToolPeriod, nullptr);
    m_p3DTool->OnMove(CPoint(x, y), flags);
    return true;
  }
  if (m_bEcadMeasuring && Is2DVectorDocument()) {
    OnMeasureTipMove(x, y);
    return true;
  }
  if (!IsInPanMode() || Is3DView()) {
    if (m_pHyperlinkSnap && !Is3DView() && !IsEcad2DView()) {
      OnHyperlinkHoverMove(x, y);
      return true;
    }
    if (!m_pBrowseTipsSnap || Is3DView()) return false;
    OnBrowseTipMove(x, y);
    return true;
  }
  if (flags & (MK_LBUTTON | MK_MBUTTON)) m_pPanMode->MoveTo(x, y);
  return true;
}

void CNyxView::OnMouseMove(UINT flags, CPoint point) {
  if (MouseMoveRules(flags, point.x, point.y)) return;
  ForwardMouse(WM_MOUSEMOVE, flags, point.x, point.y);
  CBaseRegView::OnMouseMove(flags, point);
}

void CNyxView::OnTimer(UINT_PTR id) {
  // The waiting requests count their tries while the engine is busy.
  if (id == kCrossProbeRetryTimer) {
    RetryWaitingCrossProbes();
    return;
  }
  if (IsEngineBusy()) return;
  CDOLVControl* control = GetViewControl();
  if (IsEcad2DView()) {
    if (m_pEcadSelector && id == m_pEcadSelector->GetTimerId() && m_pEcadSelector->GetCount() > 0)
      m_pEcadSelector->OnHighlightTimer();
    if (id == kHoverTimer && m_pBrowseTipsSnap && control) {
      POINT cursor{};
      ::GetCursorPos(&cursor);
      if (::WindowFromPoint(cursor) == control->GetSafeHwnd())
        m_pBrowseTipsSnap->HoverAt(CPoint(m_lastBrowsePoint.x, m_lastBrowsePoint.y));
    }
  }
  if ((m_p3DMeasureSheet || m_pPartAlignDlg) && m_p3DTool) m_p3DTool->OnTick();
  if (id == kMeasureSnapTimer && m_bEcadMeasuring && Is2DVectorDocument()) {
    auto* snap = dynamic_cast<C2DSnap*>(m_pSnap2D);
    if (snap && m_p2DMeasureSheet) {
      C2DSnapSettings settings;
      m_p2DMeasureSheet->GetSnapSettings(&settings);
      snap->Snap(&settings, CPoint(m_lastMeasurePoint.x, m_lastMeasurePoint.y));
    }
  }
  if (id == kHoverTimer && m_bHoverPending && m_pHyperlinkSnap) {
    DWORD now = GetTickCount();
    if (now >= m_dwLastHoverTick && now - m_dwLastHoverTick < 201) return;
    m_pHyperlinkSnap->HoverAt(CPoint(m_lastHoverPoint.x, m_lastHoverPoint.y));
  }
}

// ---- the engine window's input ---------------------------------------------------

BOOL CNyxView::OnControlMouse(CDOLVControl*, UINT message, WPARAM w, LPARAM l) {
  if (m_bPassToEngine) return FALSE;
  return RouteControlMouse(message, UINT(w), short(LOWORD(l)), short(HIWORD(l)));
}

BOOL CNyxView::RouteControlMouse(UINT message, UINT flags, int x, int y) {
  // The engine window lies at the view's origin: its client points are the
  // view's. A mode that takes an event keeps it from the engine; anything
  // else is passed on and the engine acts on it as its own.
  switch (message) {
    case WM_MOUSEMOVE: {
      // The engine follows the pointer too unless a mode owns the pointer.
      bool owned = m_nPrintRegionSelection > 0 || (m_p3DTool && m_p3DTool->OwnsMoves()) || (IsInPanMode() && !Is3DView());
      if (CMagnifyWnd* magnifier = GetMagnifier(); magnifier && magnifier->GetSafeHwnd() && magnifier->IsWindowVisible())
        owned = true;
      if (!MouseMoveRules(flags, x, y)) ForwardMouse(WM_MOUSEMOVE, flags, x, y);
      return owned;
    }
    case WM_LBUTTONDOWN:
      // The ECAD pick leaves the press to the engine as well (its own
      // left-button action); the other modes keep it.
      m_bEngineTakesClick = FALSE;
      if (LButtonDownRules(flags, x, y)) return !m_bEngineTakesClick;
      ForwardMouse(message, flags, x, y);
      return FALSE;
    case WM_LBUTTONUP:
      if (LButtonUpRules(flags, x, y)) return TRUE;
      ForwardMouse(message, flags, x, y);
      return FALSE;
    case WM_LBUTTONDBLCLK:
      if (LButtonDblClkRules(flags, x, y)) return TRUE;
      ForwardMouse(message, flags, x, y);
      return FALSE;
    case WM_RBUTTONDOWN:
      // Through the view's own window, so that a derived view's handler
      // (the markup view ends its drawing tool) runs first.
      SendMessage(WM_RBUTTONDOWN, flags, Pack(x, y));
      return TRUE;
    case WM_RBUTTONUP:
      SendMessage(WM_RBUTTONUP, flags, Pack(x, y));
      return FALSE;
    case WM_MBUTTONDOWN:
      MButtonDownRules(flags, x, y);
      ForwardMouse(message, flags, x, y);
      return TRUE;
    case WM_MBUTTONUP:
      MButtonUpRules(flags, x, y);
      ForwardMouse(message, flags, x, y);
      return TRUE;
    case WM_RBUTTONDBLCLK:
    case WM_MBUTTONDBLCLK:
      ForwardMouse(message, flags, x, y);
      return FALSE;
    default:
      return FALSE;
  }
}

// ---- context menu ------------------------------------------------------------------

int CNyxView::GetContextMenuIndex() {
  INyxViewDocument* doc = GetViewDocument();
  int type = doc ? doc->GetDocType() : 0;
  bool markupView = (type == 3 || type == 7) && doc->GetMarkupControl();
  if (Is3DView()) {
    if (markupView) return 5;
    std::vector<PanNodeRef> nodes;
    if (GetSelectedNodes(nodes, FALSE) == 0 || nodes.empty()) return 2;
    CDOLVControl* control = GetViewControl();
    bool allPmi = control && control->GetSafeHwnd();
    for (const PanNodeRef& node : nodes) {
      if (!allPmi) break;
      DOLV_EntityInfoRequest request{};
      request.nId = uint32_t(node.id);
      request.hEntity = reinterpret_cast<const void*>(intptr_t(node.data));
      bool ok = false;
      IgnoreDOLVError([&] {
        control->GetEntityInfo1(request);
        ok = true;
      });
      allPmi = ok && request.nWord1 == 5;
    }
    return allPmi ? 4 : 3;
  }
  bool ecad = IsEcad2DView() || (doc && doc->IsEcadDocument());
  if (markupView) return ecad ? 10 : 1;
  if (IsEcad2DView()) return GetEcadSelectionCount() >= 1 ? 9 : 8;
  return 0;
}

void CNyxView::ShowContextMenu(int x, int y) {
  IPanApp* app = GetPanApp();
  HMENU menu = app ? app->GetContextMenuHandle(NYX_VIEW_CONTEXT_MENU) : nullptr;
  HMENU popup = menu ? ::GetSubMenu(menu, GetContextMenuIndex()) : nullptr;
  if (!popup) return;
  POINT screen{x, y};
  ClientToScreen(&screen);
  SetFocus();
  app->TrackPopupMenu(popup, screen.x, screen.y, AfxGetMainWnd());
}

// ---- ECAD click pick ---------------------------------------------------------------

void CNyxView::PickEcadEntity(UINT flags, int x, int y) {
  CDOLVControl* control = GetViewControl();
  if (!m_pEcadLogic || !m_pEcadSelector || !control || !control->GetSafeHwnd()) return;
  // Only the types ticked for selection on this page, once they were set.
  if (!m_pEcadSelector->PickAt(control, flags, x, y, GetSelectableTypeFlags(), false)) {
    if (!(flags & (MK_SHIFT | MK_CONTROL))) m_pEcadSelector->ShowSelection();
    return;
  }
  m_pEcadSelector->ShowSelection();  // the entity properties window too
  m_pEcadSelector->FillNavigationPanel(m_pNavigationPanel);
}

// ---- background and menus ------------------------------------------------------------

BOOL CNyxView::OnEraseBkgnd(CDC* dc) {
  if (IsPdfViewerMode()) return TRUE;
  if (CMagnifyWnd* magnifier = GetMagnifier(); magnifier && magnifier->GetSafeHwnd() && magnifier->IsWindowVisible())
    return TRUE;
  return CBaseRegView::OnEraseBkgnd(dc);
}

LRESULT CNyxView::OnInitMenuMessage(WPARAM, LPARAM) { return 0; }
