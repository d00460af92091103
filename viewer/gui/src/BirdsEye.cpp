// The bird's-eye window: the frame, its clone of the view's engine control
// showing the whole page, and the rectangle of the main view.
#include <BirdsEye.h>
#include <DOLVControl.h>
#include <uilang.h>

#include <algorithm>

BEGIN_MESSAGE_MAP(CBird, CFrameWnd)
  ON_WM_SIZE()
  ON_WM_SYSCOMMAND()
END_MESSAGE_MAP()

CBird::CBird() = default;

CBird::~CBird() {
  if (m_pClone) {
    if (m_pClone->GetSafeHwnd()) m_pClone->DestroyWindow();
    delete m_pClone;
  }
}

BOOL CBird::CreateFor(CWnd* view) {
  constexpr DWORD kStyle = WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX;  // 0xCE0000
  CString title = CTranslationUtils::sTranslate("IDS_BIRD_EYE", "Bird's Eye");
  if (!Create(nullptr, title, WS_CHILD | kStyle, RECT{20, 20, 300, 300}, view)) return FALSE;
  SetWindowPos(nullptr, 20, 20, 280, 280, SWP_NOACTIVATE | SWP_NOZORDER);
  return TRUE;
}

BOOL CBird::Open(CDOLVControl* mainControl, CWnd* view) {
  m_pMain = mainControl;
  m_pView = view;
  if (!m_pMain || !m_pMain->GetSafeHwnd() || !GetSafeHwnd()) return FALSE;
  try {
    m_pClone = m_pMain->Clone(this, 99);
    m_pClone->EnableCaps(0x80, FALSE);  // the clone takes no mouse actions of its own
    m_pClone->SetLMBAction(0);
    m_pClone->SetRMBAction(0);
  } catch (CDOLVException* e) {
    e->Delete();
    m_pClone = nullptr;
    return FALSE;
  }
  RECT client{};
  GetClientRect(&client);
  m_pClone->MoveWindow(0, 0, client.right, client.bottom, TRUE);
  ShowWholePage();
  m_bOpen = TRUE;
  ShowWindow(SW_SHOWNOACTIVATE);
  return TRUE;
}

void CBird::ShowWholePage() {
  if (!m_pClone || !m_pClone->GetSafeHwnd()) return;
  try {
    tagPAN_Rect page{};
    m_pClone->GetPageSize(page, 0);
    m_pClone->SetViewExtents(page);
  } catch (CDOLVException* e) {
    e->Delete();
  }
  UpdateViewRect();
}

void CBird::UpdateViewRect(const tagPAN_Rect* range) {
  if (!m_pClone || !m_pClone->GetSafeHwnd() || !m_pMain || !m_pMain->GetSafeHwnd()) return;
  try {
    tagPAN_Rect r{};
    if (range) r = *range;
    else m_pMain->GetViewExtents(r);
    tagPAN_Point a = r.min, b = r.max;
    m_pClone->WorldToClient(a);
    m_pClone->WorldToClient(b);
    m_viewRect = RECT{(LONG)std::min(a.x, b.x), (LONG)std::min(a.y, b.y), (LONG)std::max(a.x, b.x),
                      (LONG)std::max(a.y, b.y)};
  } catch (CDOLVException* e) {
    e->Delete();
  }
}

void CBird::OnViewRotated(int angle) {
  if (!m_pClone || !m_pClone->GetSafeHwnd()) return;
  try {
    m_pClone->Rotate((WORD)angle);
  } catch (CDOLVException* e) {
    e->Delete();
  }
  ShowWholePage();
}

void CBird::OnViewFlipped(int flip) {
  if (!m_pClone || !m_pClone->GetSafeHwnd()) return;
  try {
    m_pClone->Flip((WORD)flip);
  } catch (CDOLVException* e) {
    e->Delete();
  }
  ShowWholePage();
}

void CBird::SetInvert(BOOL on) {
  if (!m_pClone || !m_pClone->GetSafeHwnd()) return;
  try {
    m_pClone->SetImageEx(2, on ? 1 : 0);
  } catch (CDOLVException* e) {
    e->Delete();
  }
}

void CBird::SetContrast(int value) {
  if (!m_pClone || !m_pClone->GetSafeHwnd()) return;
  try {
    m_pClone->SetImageEx(0, value);
  } catch (CDOLVException* e) {
    e->Delete();
  }
}

void CBird::OnSize(UINT type, int cx, int cy) {
  CFrameWnd::OnSize(type, cx, cy);
  if (m_pClone && m_pClone->GetSafeHwnd() && cx > 0 && cy > 0) {
    m_pClone->MoveWindow(0, 0, cx, cy, TRUE);
    ShowWholePage();
  }
}

void CBird::OnSysCommand(UINT id, LPARAM l) {
  if ((id & 0xFFF0) == SC_CLOSE) {
    ShowWindow(SW_HIDE);
    m_bOpen = FALSE;
    if (m_pView && m_pView->GetSafeHwnd()) m_pView->PostMessage(WM_NYX_BIRDSEYECLOSED, 0, 0);
    return;
  }
  CFrameWnd::OnSysCommand(id, l);
}
