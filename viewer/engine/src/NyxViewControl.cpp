#include "NyxViewControl.h"

LRESULT CNyxViewControl::OnNotification(UINT code, WPARAM w, LPARAM l) {
  if (IsDead() || !m_hWnd) return 0;
  auto* view = dynamic_cast<INyxControlNotifyTarget*>(CWnd::FromHandlePermanent(::GetParent(m_hWnd)));
  return view ? view->OnControlNotify(this, code, w, l) : 0;
}

int CNyxViewControl::OnEvent() {
  if (IsDead()) return 0;
  auto* app = dynamic_cast<INyxQueuedOpenRunner*>(AfxGetApp());
  return app ? app->RunQueuedOpenCommand() : 0;
}
