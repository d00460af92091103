// The magnifier every engine view shares: making and ending the glass or
// the window with the engine's left button and mouse mode set aside, and
// the left click that places it.
#include <BaseView.h>
#include <DOLVControl.h>
#include <DOLVException.h>
#include <MagnifyWnd.h>

namespace {

constexpr UINT kMagnifierCursor = 2025;
constexpr DWORD kModeViewMouse = 0x20;

}  // namespace

BOOL CBaseRegView::OpenMagnifier(IPanConvertView* owner, int kind, DWORD style, int step) {
  auto* magnifier = new CMagnifyWnd(kind);
  if (!magnifier->Create(owner, this, 200, 160, style, 3.0, step)) {
    delete magnifier;
    return FALSE;
  }
  m_pMagnifier = magnifier;
  if (CDOLVControl* control = GetViewControl(); control && control->GetSafeHwnd())
    IgnoreDOLVError([&] {
      m_wMagnifierSavedAction = control->GetLMBAction();
      m_dwMagnifierSavedMode = control->GetMode(0);
      control->SetLMBAction(0);
      control->EnableModes(kModeViewMouse, FALSE);
    });
  m_hMagnifierCursor = LoadViewCursor(kMagnifierCursor);
  ::SetCursor(m_hMagnifierCursor);
  // The glass appears at the first click; the window shows at once.
  if (kind == 1) m_pMagnifier->ShowWindow(SW_SHOW);
  return TRUE;
}

void CBaseRegView::CloseMagnifier() {
  if (!m_pMagnifier) return;
  if (m_pMagnifier->GetSafeHwnd()) m_pMagnifier->DestroyWindow();
  delete m_pMagnifier;
  m_pMagnifier = nullptr;
  if (CDOLVControl* control = GetViewControl(); control && control->GetSafeHwnd())
    IgnoreDOLVError([&] {
      control->SetLMBAction(m_wMagnifierSavedAction);
      control->EnableModes(kModeViewMouse, TRUE);
    });
  ::SetCursor(LoadViewCursor(0));
  m_hMagnifierCursor = nullptr;
  m_wMagnifierSavedAction = 0;
  m_dwMagnifierSavedMode = 0;
}

void CBaseRegView::MagnifierClick(int x, int y) {
  CMagnifyWnd* magnifier = m_pMagnifier;
  if (!magnifier) return;
  POINT screen{x, y};
  ClientToScreen(&screen);
  if (magnifier->GetKind() == 1) {
    POINT cursor{};
    POINT at{x, y};
    if (::GetCursorPos(&cursor) && cursor.x == screen.x && cursor.y == screen.y) {
      ScreenToClient(&cursor);
      at = cursor;
    }
    magnifier->SetCenter(at.x, at.y);
    if (magnifier->GetSafeHwnd()) magnifier->InvalidateRect(nullptr, FALSE);
  } else {
    magnifier->MoveCenterTo(screen.x, screen.y, TRUE);
    magnifier->ShowWindow(SW_SHOW);
    ::ShowCursor(FALSE);
  }
}
