#include "NyxViewControl.h"

// The view is the engine window's parent; the PDF plug-in's window may live
// in another process, where it has no parent of ours.
static HWND ViewOf(CNyxViewControl* c) {
  HWND anchor = c->GetEngineWindow() ? c->GetEngineWindow() : c->GetSafeHwnd();
  return anchor ? ::GetParent(anchor) : nullptr;
}

LRESULT CNyxViewControl::OnNotification(UINT code, WPARAM w, LPARAM l) {
  if (IsDead() || !m_hWnd) return 0;
  auto* view = dynamic_cast<INyxControlNotifyTarget*>(CWnd::FromHandlePermanent(ViewOf(this)));
  return view ? view->OnControlNotify(this, code, w, l) : 0;
}

BOOL CNyxViewControl::Create(const RECT& rect, CWnd* parent, UINT id, PAN_EVENTPROC eventProc,
                             PAN_NOTIFYPROC notifyProc) {
  if (!CDOLVPDFControl::Create(rect, parent, id, eventProc, notifyProc)) return FALSE;
  HWND h = Detach();
  if (!SubclassWindow(h)) Attach(h);
  return TRUE;
}

LRESULT CNyxViewControl::WindowProc(UINT message, WPARAM w, LPARAM l) {
  if (message >= WM_MOUSEMOVE && message <= WM_MBUTTONDBLCLK && !IsDead() && m_hWnd) {
    auto* view = dynamic_cast<INyxControlNotifyTarget*>(CWnd::FromHandlePermanent(ViewOf(this)));
    if (view && view->OnControlMouse(this, message, w, l)) return 0;
  }
  return CDOLVPDFControl::WindowProc(message, w, l);
}

HWND CNyxViewControl::DetachWindow() {
  return m_hWnd && m_hWnd == GetEngineWindow() ? UnsubclassWindow() : Detach();
}

void CNyxViewControl::AttachWindow(HWND h) {
  if (h == GetEngineWindow() && SubclassWindow(h)) return;
  Attach(h);
}

int CNyxViewControl::OnEvent() {
  if (IsDead()) return 0;
  auto* app = dynamic_cast<INyxQueuedOpenRunner*>(AfxGetApp());
  return app ? app->RunQueuedOpenCommand() : 0;
}
