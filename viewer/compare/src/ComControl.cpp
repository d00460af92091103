// The compare side's alignment and the re-placing of its view.
#include <ComControl.h>

void CComControl::SetAlignment(double x, double y, double scale) {
  m_dPrevScale = m_dScale;
  m_dPrevOffsetX = m_dOffsetX;
  m_dPrevOffsetY = m_dOffsetY;
  m_dOffsetX = x;
  m_dOffsetY = y;
  m_dScale = scale;
}

void CComControl::GetAlignment(double& x, double& y, double& scale) const {
  x = m_dOffsetX;
  y = m_dOffsetY;
  scale = m_dScale;
}

void CComControl::ResetState() {
  m_dOffsetX = m_dOffsetY = m_dPrevOffsetX = m_dPrevOffsetY = 0;
  m_dScale = m_dPrevScale = 1;
}

void CComControl::ApplyAlignment() {
  if (!m_pOwner || m_dScale == 0) return;
  tagPAN_Rect r{};
  GetViewExtents(r);
  auto x = [&](double v) { return (m_dPrevScale * v + m_dPrevOffsetX - m_dOffsetX) / m_dScale; };
  auto y = [&](double v) { return (m_dPrevScale * v + m_dPrevOffsetY - m_dOffsetY) / m_dScale; };
  r.min.x = x(r.min.x), r.max.x = x(r.max.x);
  r.min.y = y(r.min.y), r.max.y = y(r.max.y);
  m_pOwner->IgnoreNextViewChange();
  SetViewExtents(r);
  m_pOwner->DiscardDifferenceMasks();
  if (GetSafeHwnd()) InvalidateRect(nullptr, TRUE);
  if (CWnd* result = m_pOwner->GetResultControl(); result && result->GetSafeHwnd()) result->InvalidateRect(nullptr, TRUE);
}
