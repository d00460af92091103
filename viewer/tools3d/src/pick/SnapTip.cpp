// The tool tip of the 3D snaps over the engine window.
#include "SnapTip3D.h"

#include <afxcmn.h>

CSnapTip::CSnapTip(CWnd* engineWindow) : m_pWindow(engineWindow) {
  if (!m_pWindow || !m_pWindow->GetSafeHwnd()) return;
  m_pTip = new CToolTipCtrl;
  if (!m_pTip->Create(m_pWindow, TTS_ALWAYSTIP)) {
    delete m_pTip;
    m_pTip = nullptr;
    return;
  }
  // One tool for the whole engine window, empty until a hit names itself.
  m_pTip->AddTool(m_pWindow, "");
  m_pTip->SetDelayTime(TTDT_RESHOW, int(LOWORD(10000 * m_pTip->GetDelayTime(TTDT_RESHOW))));
  m_pTip->Activate(FALSE);
}

CSnapTip::~CSnapTip() {
  if (!m_pTip) return;
  if (m_pTip->GetSafeHwnd()) m_pTip->DestroyWindow();
  delete m_pTip;
}

void CSnapTip::Show(const std::string& text, POINT at) {
  if (!m_pTip || !m_pTip->GetSafeHwnd() || !m_pWindow->GetSafeHwnd()) return;
  m_pTip->Activate(TRUE);
  m_pTip->SetTipTextColor(RGB(255, 0, 0));
  m_pTip->SetTipBkColor(RGB(255, 255, 255));
  m_strText = text;
  m_pTip->UpdateTipText(m_strText.c_str(), m_pWindow);
  MSG move{};
  move.hwnd = m_pWindow->GetSafeHwnd();
  move.message = WM_MOUSEMOVE;
  move.lParam = MAKELPARAM(at.x, at.y);
  move.time = ::GetTickCount();
  move.pt = at;
  m_pTip->RelayEvent(&move);
  m_pTip->Update();
}

void CSnapTip::Hide() {
  m_strText.clear();
  if (!m_pTip || !m_pTip->GetSafeHwnd()) return;
  m_pTip->Pop();
  m_pTip->Activate(FALSE);
}

bool CSnapTip::IsShown() const { return m_pTip && m_pTip->GetSafeHwnd() && m_pTip->IsWindowVisible(); }
