// The control view's mouse: the handlers that choose between a print-region
// drag, the magnifier, a running 3D snap, a model's click selection, the 2D
// pan mode and the engine's own handling with the host's mouse events, the
// right button with its context menus, the cursor choice, the rubber band
// and the 2D pan mode with its command.
#include <DOLVControl.h>
#include <DOLVException.h>
#include <EcadSelector.h>
#include <MagnifyWnd.h>
#include <ModelTools3D.h>
#include <PanMode2D.h>
#include <ctlbase.h>
#include <ctlbase/panmsgs.h>
#include <uilang.h>

#include "MarkupX.h"
#include "SorvanoXCmds.h"
#include "SorvanoXCtrl.h"
#include "SorvanoXDoc.h"

namespace {

constexpr UINT kRegionCursor = 6206;
constexpr UINT kPanCursor = 1052, kDragCursor = 1003, kPan3DCursor = 1109;
constexpr DWORD kModeViewMouse = 0x20;
constexpr DWORD kCapsInteractive = 0x80;

}  // namespace

// ---- left button, moves, middle button ----------------------------------------------------------

void CNyxXView::OnLButtonDown(UINT flags, CPoint point) {
  CDOLVControl* c = Engine();
  if (m_nPrintRegion > 0 && c) {
    // The tracker takes this press as its start from the queue.
    PostMessage(WM_LBUTTONDOWN, flags, MAKELPARAM(point.x, point.y));
    PushCursor(kRegionCursor);
    const int request = m_nPrintRegion;
    RECT r{};
    if (TrackRubberBand(&r, TRUE, TRUE, nullptr, nullptr) && r.right > r.left && r.bottom > r.top) {
      m_printRegionRect = tagPAN_Rect{{double(r.left), double(r.top), 0}, {double(r.right), double(r.bottom), 0}};
      IgnoreDOLVError([&] { c->ClientToWorld(m_printRegionRect); });
    } else {
      m_nPrintRegion = 0;
    }
    // The frame reads the request and the region from the view; a
    // cleared request tells it nothing was chosen.
    m_bPrintRegionDone = TRUE;
    if (CFrameWnd* frame = GetParentFrame())
      frame->PostMessage(WM_COMMAND, request == 1 ? IDM_PRINT : IDM_PRINTPREVIEW, 0);
    if (HasCursorStack()) PopCursor();
    if (m_bRegionCapsSaved) IgnoreDOLVError([&] { c->SetCaps(0, m_dwRegionSavedCaps); });
    m_bRegionCapsSaved = FALSE;
    m_dwRegionSavedCaps = 0;
    return;
  }
  if (GetMagnifier()) {
    MagnifierClick(point.x, point.y);
    return;
  }
  // A running snap has the press first; a press it lets through goes on to
  // the common end.
  if (m_pActiveSnap) {
    if (SnapKeepsPress(flags, point)) return;
  } else if (Is3D() && (flags & MK_SHIFT) && m_p3DSelector) {
    // Shift adds to a model's selection through its selector.
    IgnoreDOLVError([&] { m_p3DSelector->OnLButtonDown(point.x, point.y, m_hWnd); });
  } else if (m_bMeasuring) {
    OnMeasureClick(flags, point);
    return;
  } else if (IsEcad() && !IsControlBusy() && !m_pPanMode) {
    // A design's click is its selection's.
    PickEcadEntity(flags, point.x, point.y);
    return;
  } else if (m_bHoverPending) {
    // A click while the pointer hovers follows the link under it.
    FollowHyperlinkAt(flags, point);
    return;
  }
  // A model's press waits for its release: without a move it picks.
  m_pending3DClick.reset();
  if (Is3D()) m_pending3DClick = point;
  if (m_pPanMode) {
    m_pPanMode->Start(point.x, point.y);
    if (m_hDragCursor) ::SetCursor(m_hDragCursor);
    return;
  }
  CBaseRegView::OnLButtonDown(flags, point);
  FireMouseEvent(SORVANOX_EVENT_ONLMBUTTONDOWN, point);
}

void CNyxXView::OnLButtonUp(UINT flags, CPoint point) {
  if (m_pending3DClick) {
    const bool still = *m_pending3DClick == point;
    m_pending3DClick.reset();
    if (still) {
      // Control toggles the body, Shift adds it, else it alone is chosen;
      // the tree, the highlight and the host follow.
      IgnoreDOLVError([&] { Select3DBodyAtPoint(static_cast<IPanConvertView*>(this), flags, POINT{point.x, point.y}); });
      OnEngineSelectionChanged();
    }
  }
  if (m_pPanMode) {
    m_pPanMode->Reset();
    if (m_hPanCursor) ::SetCursor(m_hPanCursor);
    return;
  }
  if (EndZoomBoxOnRelease()) return;
  CBaseRegView::OnLButtonUp(flags, point);
  FireMouseEvent(SORVANOX_EVENT_ONLMBUTTONDOWN + 1, point);
}

void CNyxXView::OnMouseMove(UINT flags, CPoint point) {
  if (!EngineWindow()) return;
  if (m_nPrintRegion > 0) {
    ::SetCursor(LoadViewCursor(kRegionCursor));
    return;
  }
  if (CMagnifyWnd* magnifier = GetMagnifier()) {
    if (magnifier->GetKind() == 1 || !magnifier->GetSafeHwnd() || !magnifier->IsWindowVisible()) {
      if (flags & MK_LBUTTON) {
        ::SetCursor(GetMagnifierCursor());
        magnifier->SetCenter(point.x, point.y);
        if (magnifier->GetSafeHwnd()) magnifier->InvalidateRect(nullptr, FALSE);
      }
      return;
    }
    // A glass follows the pointer; it repaints only when it moved.
    POINT screen{point.x, point.y};
    ClientToScreen(&screen);
    RECT before{}, after{};
    magnifier->GetWindowRect(&before);
    magnifier->MoveCenterTo(screen.x, screen.y, TRUE);
    magnifier->GetWindowRect(&after);
    if (EqualRect(&before, &after)) return;
    ::ShowCursor(FALSE);
    magnifier->InvalidateRect(nullptr, FALSE);
    return;
  }
  if (m_pActiveSnap) {
    TraceActiveSnap(flags, point);
    return;
  }
  if (m_bMeasuring) {
    OnMeasureMouseMove(flags, point);
    return;
  }
  if (m_pPanMode && !Is3D()) {
    if (flags & (MK_LBUTTON | MK_MBUTTON)) {
      if (m_hDragCursor) ::SetCursor(m_hDragCursor);
      m_pPanMode->MoveTo(point.x, point.y);
    }
    return;
  }
  if (m_pHyperlinkSnap && !Is3D() && !IsEcad()) {
    StartHyperlinkHover(point);
    return;
  }
  if (m_pBrowseTipsSnap && !Is3D()) {
    StartBrowseTipHover(point);
    return;
  }
  CBaseRegView::OnMouseMove(flags, point);
  FireMouseEvent(SORVANOX_EVENT_ONMOUSEMOVE, point);
}

void CNyxXView::OnMButtonDown(UINT flags, CPoint point) {
  if (CMagnifyWnd* magnifier = GetMagnifier(); magnifier && magnifier->GetKind() == 0) EndMagnifier();
  if (!m_pPanMode) {
    OnViewPan();
    if (m_pPanMode) {
      if (Is3D()) {
        // The engine pans a model with its own left-drag action.
        if (HWND engine = EngineWindow()) ::SendMessageA(engine, WM_LBUTTONDOWN, flags, MAKELPARAM(point.x, point.y));
      } else {
        m_pPanMode->Start(point.x, point.y);
        if (m_hDragCursor) ::SetCursor(m_hDragCursor);
      }
    }
  }
  FireMouseEvent(SORVANOX_EVENT_ONLMBUTTONDOWN + 6, point);
}

void CNyxXView::OnMButtonUp(UINT flags, CPoint point) {
  if (CMagnifyWnd* magnifier = GetMagnifier(); magnifier && magnifier->GetKind() == 0) EndMagnifier();
  if (m_pPanMode) {
    if (Is3D())
      if (HWND engine = EngineWindow()) ::SendMessageA(engine, WM_LBUTTONUP, flags, MAKELPARAM(point.x, point.y));
    EndPanMode();
  }
  FireMouseEvent(SORVANOX_EVENT_ONLMBUTTONDOWN + 7, point);
}

// ---- right button and its menus ----------------------------------------------------------------

void CNyxXView::OnRButtonUp(UINT flags, CPoint point) {
  if (!GetParentFrame()) return;
  // A markup action on a design ends with the right button.
  if (IsEcad() && m_pMarkup) {
    ClearMeasureOnRightRelease();
    m_pMarkup->CancelAction();
  }
  CBaseRegView::OnRButtonUp(flags, point);
  FireMouseEvent(SORVANOX_EVENT_ONLMBUTTONDOWN + 4, point);
}

void CNyxXView::OnRButtonDown(UINT flags, CPoint point) {
  CFrameWnd* frame = GetParentFrame();
  if (m_nPrintRegion > 0) {
    // The region is chosen: printing goes on, and the click is no one
    // else's.
    m_bPrintRegionDone = TRUE;
    if (frame) frame->PostMessage(WM_COMMAND, m_nPrintRegion == 1 ? IDM_PRINT : IDM_PRINTPREVIEW, 0);
    EndPrint();
    return;
  }
  if (GetMagnifier()) {
    EndMagnifier();
    if (!m_pMarkup) return;
  } else if (m_pPanMode && !Is3D()) {
    EndPanMode();
    return;
  }
  switch (OnMeasureRightClick(flags, point)) {
    case MeasureRightClick::kDone: return;
    case MeasureRightClick::kDefaultOnly: CBaseRegView::OnRButtonDown(flags, point); return;
    case MeasureRightClick::kNotTaken: break;
  }
  if (m_pMarkup && m_pMarkup->CancelAction()) return;
  CSorvanoXCtrl* ctrl = OwnerControl();
  if (!ctrl || !ctrl->Props().enablePopupMenu) {
    if (GetPrivateProfileIntA("Disable", "ZoomOnRMB", 0, SorvanoXApp().ProfileName()) == 0) ZoomTo(3, 0);
  } else if (!m_pMarkup || frame) {
    CMenu loaded;
    CMenu* popup = nullptr;
    auto* main = dynamic_cast<CMainFrame*>(frame);
    // An ECAD design with entities selected offers what they allow.
    CEcadSelector* selector = GetEcadSelector();
    const bool ecadSelection = IsEcad() && selector && selector->GetCount() > 0;
    if (!m_pMarkup && loaded.LoadMenu(Is3D() ? 10056 : 10055))
      CTranslationUtils::TranslateMenu(loaded.GetSafeHmenu());
    if (m_pMarkup) {
      if (main && main->MarkupMenus().GetSafeHmenu())
        popup = main->MarkupMenus().GetSubMenu(Is3D() ? 1 : (IsEcad() ? (ecadSelection ? 3 : 2) : 0));
    } else if (Is3D()) {
      // The frame's copy, whose views submenu lists the user views.
      if (main && main->ModelMenus().GetSafeHmenu()) popup = main->ModelMenus().GetSubMenu(0);
    } else if (loaded.GetSafeHmenu()) {
      popup = loaded.GetSubMenu(IsEcad() ? (ecadSelection ? 2 : 1) : 0);
    }
    // A design's menus offer its layer sets.
    if (popup && IsEcad() && !Is3D()) BuildLayersetMenu(popup);
    if (popup) {
      int count = int(popup->GetMenuItemCount());
      if (count > 1 && popup->GetMenuItemID(count - 1) == IDM_PROPERTIES) {
        popup->RemoveMenu(UINT(count - 1), MF_BYPOSITION);
        popup->RemoveMenu(UINT(count - 2), MF_BYPOSITION);
      }
      // The menu opens at the screen point; the host hears of the click
      // at its client point all the same.
      CPoint screen = point;
      ClientToScreen(&screen);
      popup->TrackPopupMenu(TPM_LEFTBUTTON, screen.x, screen.y, GetParent());
    }
  }
  CBaseRegView::OnRButtonDown(flags, point);
  FireMouseEvent(SORVANOX_EVENT_ONLMBUTTONDOWN + 3, point);
}

void CNyxXView::TrackFrameSubMenu(int position) {
  auto* frame = dynamic_cast<CMainFrame*>(GetParentFrame());
  if (!frame || !frame->TreeMenus().GetSafeHmenu()) return;
  if (CMenu* popup = frame->TreeMenus().GetSubMenu(position)) {
    // The markup files' menus offer to show or hide the selected one.
    if (position == 8 || position == 15) SetShowHideMenuText(popup);
    POINT at{};
    ::GetCursorPos(&at);
    popup->TrackPopupMenu(TPM_LEFTBUTTON, at.x, at.y, GetParent());
  }
}

// ---- cursors and the rubber band ----------------------------------------------------------------

HCURSOR CNyxXView::PanCursor() const {
  if (!m_pPanMode) return nullptr;
  if (m_pPanMode->IsActive()) return m_hDragCursor;
  return Is3D() ? LoadViewCursor(kPan3DCursor) : m_hPanCursor;
}

HCURSOR CNyxXView::ModeCursor() const {
  if (GetMagnifier()) return MagnifierCursor();
  return Is3DToolActive() ? nullptr : PanCursor();
}

HCURSOR CNyxXView::ChooseCursor() {
  if (GetMagnifier()) return MagnifierCursor();
  if (HCURSOR cursor = MouseModeCursor()) return cursor;
  if (m_pPanMode) return PanCursor();
  ::SetCursor(m_bHoverCursor ? HoverCursor() : LoadViewCursor(0));
  return nullptr;
}

BOOL CNyxXView::OnSetCursor(CWnd*, UINT hitTest, UINT) {
  if (hitTest != HTCLIENT) return FALSE;
  if (HCURSOR cursor = ChooseCursor()) ::SetCursor(cursor);
  else if (HasCursorStack()) ::SetCursor(LoadViewCursor(GetTopCursor()));
  return TRUE;
}

BOOL CNyxXView::TrackRubberBand(RECT* out, BOOL focusRect, BOOL keepCursor, LPCSTR startText, LPCSTR dragText) {
  HWND engine = EngineWindow();
  if (!Engine()) return FALSE;
  // The engine window covers the view's client area: the view's client
  // rectangle limits the band, and the engine's pixels are the answer.
  RECT r{};
  BOOL done = TrackRectOrLine(&r, focusRect, keepCursor, startText, dragText);
  if (out) {
    if (::IsWindow(engine)) ::MapWindowPoints(m_hWnd, engine, reinterpret_cast<POINT*>(&r), 2);
    *out = r;
  }
  return done;
}

// ---- 2D pan mode -----------------------------------------------------------------------------------------

void CNyxXView::OnViewPan() {
  CDOLVControl* c = Engine();
  if (!c) return;
  if (m_pPanMode) {
    EndPanMode();
    if (Is3D()) IgnoreDOLVError([&] {
        c->EnableCaps(kCapsInteractive, TRUE);
        c->SetLMBAction(3);
      });
    return;
  }
  EndMagnifier();
  if (m_bMeasuring) CloseMeasureSheet(FALSE);
  if (m_bHoverPending) StopHyperlinkHover();
  StartPanMode();
}

void CNyxXView::OnUpdateViewPan(CCmdUI* ui) {
  ui->Enable(Engine() && GetFileInfo().nType != 0);
  ui->SetCheck(m_pPanMode ? 1 : 0);
}

BOOL CNyxXView::StartPanMode() {
  CDOLVControl* c = Engine();
  if (!c) return FALSE;
  if (!m_pPanMode) {
    IgnoreDOLVError([&] {
      m_nPanSavedAction = c->GetLMBAction();
      m_dwPanSavedMode = c->GetMode(0);
    });
  }
  m_pPanMode = std::make_unique<CPanMode2D>(c);
  IgnoreDOLVError([&] {
    // A model pans with the engine's own left drag; a drawing with the
    // view's.
    c->SetLMBAction(Is3D() ? 4 : 0);
    c->EnableModes(kModeViewMouse, FALSE);
  });
  m_hPanCursor = LoadViewCursor(kPanCursor);
  m_hDragCursor = LoadViewCursor(kDragCursor);
  ::SetCursor(m_hPanCursor);
  return TRUE;
}

BOOL CNyxXView::EndPanMode() {
  CDOLVControl* c = Engine();
  if (!c) return FALSE;
  if (!m_pPanMode) {
    RefreshMeasureSheet();
    return TRUE;
  }
  m_pPanMode.reset();
  IgnoreDOLVError([&] {
    c->SetLMBAction(WORD(m_nPanSavedAction));
    c->EnableModes(kModeViewMouse, TRUE);
  });
  ::SetCursor(LoadViewCursor(0));
  m_nPanSavedAction = 0;
  m_dwPanSavedMode = 0;
  m_hPanCursor = m_hDragCursor = nullptr;
  RefreshMeasureSheet();
  return TRUE;
}

// ---- print region -------------------------------------------------------------------------------------------

void CNyxXView::BeginPrint() {
  auto* frame = dynamic_cast<CMainFrame*>(GetParentFrame());
  m_nPrintRegion = frame && frame->m_nPreviewOrigin ? 2 : 1;
  m_bPrintRegionDone = FALSE;
  if (CDOLVControl* c = Engine()) IgnoreDOLVError([&] {
      m_dwRegionSavedCaps = c->GetCaps(0);
      m_bRegionCapsSaved = TRUE;
      c->EnableCaps(kCapsInteractive, FALSE);
    });
}

void CNyxXView::EndPrint() {
  m_nPrintRegion = 0;
  if (m_bRegionCapsSaved)
    if (CDOLVControl* c = Engine()) IgnoreDOLVError([&] { c->SetCaps(0, m_dwRegionSavedCaps); });
  m_bRegionCapsSaved = FALSE;
  m_dwRegionSavedCaps = 0;
}
