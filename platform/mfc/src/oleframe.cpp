// In-place editing: the in-place frame with its shared menu, the resize
// bar, drop targets, and menu merging.
#include "pch.h"

#include <afxole.h>
#include <gdi/gdifuncs.h>
#include <gdi/userdraw.h>

#include <string>

using ole::ComPtr;

IMPLEMENT_DYNCREATE(COleIPFrameWnd, CFrameWnd)
IMPLEMENT_DYNAMIC(COleResizeBar, CControlBar)
IMPLEMENT_DYNAMIC(COleDropTarget, CCmdTarget)

// ---- menu merging ------------------------------------------------------------------------

namespace {

std::string MenuText(HMENU menu, int pos) {
  char text[256] = {};
  GetMenuStringA(menu, UINT(pos), text, sizeof text, MF_BYPOSITION);
  std::string t;
  for (const char* c = text; *c; ++c)
    if (*c != '&') t += char(std::tolower(static_cast<unsigned char>(*c)));
  return t;
}

// The group (1 edit, 3 object, 5 help) a popup of the object's menu joins.
int GroupOf(HMENU menu, int pos) {
  std::string t = MenuText(menu, pos);
  if (t == "edit") return 1;
  if (t == "help" || t == "?") return 5;
  return 3;
}

// The shared-menu position where group g ends.
int GroupEnd(const LONG* widths, int g) {
  int end = 0;
  for (int i = 0; i <= g; ++i) end += widths[i];
  return end;
}

}  // namespace

void AfxMergeMenus(HMENU hMenuShared, HMENU hMenuSource, LONG* lpMenuWidths) {
  if (!hMenuShared || !hMenuSource || !lpMenuWidths) return;
  int count = GetMenuItemCount(hMenuSource);
  for (int i = 0; i < count; ++i) {
    HMENU popup = GetSubMenu(hMenuSource, i);
    if (!popup) continue;
    int g = GroupOf(hMenuSource, i);
    int at = GroupEnd(lpMenuWidths, g);
    char text[256] = {};
    GetMenuStringA(hMenuSource, UINT(i), text, sizeof text, MF_BYPOSITION);
    InsertMenuA(hMenuShared, UINT(at), MF_BYPOSITION | MF_POPUP | MF_STRING, reinterpret_cast<UINT_PTR>(popup), text);
    ++lpMenuWidths[g];
  }
}

void AfxUnmergeMenus(HMENU hMenuShared, HMENU hMenuSource, LONG* lpMenuWidths) {
  if (!hMenuShared || !lpMenuWidths) return;
  // Take the object's groups out (from the back, so positions hold), without
  // destroying the popups: they belong to the object's menu.
  for (int g = 5; g >= 1; g -= 2) {
    int end = GroupEnd(lpMenuWidths, g);
    for (int k = 0; k < lpMenuWidths[g]; ++k) RemoveMenu(hMenuShared, UINT(end - 1 - k), MF_BYPOSITION);
    lpMenuWidths[g] = 0;
  }
  (void)hMenuSource;
}

// ---- in-place frame -------------------------------------------------------------------

BEGIN_MESSAGE_MAP(COleIPFrameWnd, CFrameWnd)
  ON_WM_CREATE()
END_MESSAGE_MAP()

COleIPFrameWnd::COleIPFrameWnd() = default;

COleIPFrameWnd::~COleIPFrameWnd() {
  DestroySharedMenu();
  // A frame that goes with its container's window leaves its document out
  // of place.
  if (m_pServerDoc && m_pServerDoc->m_pInPlaceFrame == this) m_pServerDoc->m_pInPlaceFrame = nullptr;
}

int COleIPFrameWnd::OnCreate(LPCREATESTRUCT lpcs) { return CFrameWnd::OnCreate(lpcs); }

BOOL COleIPFrameWnd::OnCreateControlBars(CFrameWnd*, CFrameWnd*) { return TRUE; }

BOOL COleIPFrameWnd::BuildSharedMenu() {
  DestroySharedMenu();
  m_hSharedMenu = ::CreateMenu();
  if (!m_hSharedMenu) return FALSE;
  m_menuWidths = OLEMENUGROUPWIDTHS{};
  if (m_lpFrame && FAILED(m_lpFrame->InsertMenus(m_hSharedMenu, &m_menuWidths))) m_menuWidths = OLEMENUGROUPWIDTHS{};
  HMENU own = m_pServerDoc ? m_pServerDoc->GetDefaultMenu() : nullptr;
  AfxMergeMenus(m_hSharedMenu, own, m_menuWidths.width);
  m_hOleMenu = OleCreateMenuDescriptor(m_hSharedMenu, &m_menuWidths);
  return TRUE;
}

void COleIPFrameWnd::DestroySharedMenu() {
  if (!m_hSharedMenu) return;
  if (m_hOleMenu) OleDestroyMenuDescriptor(std::exchange(m_hOleMenu, nullptr));
  AfxUnmergeMenus(m_hSharedMenu, nullptr, m_menuWidths.width);
  if (m_lpFrame) m_lpFrame->RemoveMenus(m_hSharedMenu);
  // Whatever is left is the container's; the menu itself is ours.
  while (GetMenuItemCount(m_hSharedMenu) > 0) RemoveMenu(m_hSharedMenu, 0, MF_BYPOSITION);
  ::DestroyMenu(std::exchange(m_hSharedMenu, nullptr));
  m_menuWidths = OLEMENUGROUPWIDTHS{};
}

void COleIPFrameWnd::RepositionFrame(LPCRECT lpPosRect, LPCRECT lpClipRect) {
  if (!lpPosRect) return;
  m_rectPos = *lpPosRect;
  m_rectClip = lpClipRect ? *lpClipRect : *lpPosRect;
  // The frame covers the item's rectangle and the resize bar's border
  // around it.
  int b = COleResizeBar::kBorder;
  ::SetWindowPos(m_hWnd, nullptr, lpPosRect->left - b, lpPosRect->top - b, lpPosRect->right - lpPosRect->left + 2 * b,
                 lpPosRect->bottom - lpPosRect->top + 2 * b, SWP_NOZORDER | SWP_NOACTIVATE);
  RecalcLayout();
}

void COleIPFrameWnd::RecalcLayout(BOOL bNotify) {
  CFrameWnd::RecalcLayout(bNotify);
  // The resize bar lies around the view.
  CRect client;
  GetClientRect(&client);
  CWnd* bar = GetDescendantWindow(AFX_IDW_RESIZE_BAR, TRUE);
  if (bar) ::SetWindowPos(bar->m_hWnd, HWND_BOTTOM, 0, 0, client.Width(), client.Height(), SWP_NOACTIVATE);
  if (CView* view = GetActiveView()) {
    int b = bar ? COleResizeBar::kBorder : 0;
    ::SetWindowPos(view->m_hWnd, nullptr, b, b, std::max<int>(0, client.Width() - 2 * b),
                   std::max<int>(0, client.Height() - 2 * b), SWP_NOZORDER | SWP_NOACTIVATE);
  }
}

// ---- resize bar -------------------------------------------------------------------------

BEGIN_MESSAGE_MAP(COleResizeBar, CControlBar)
  ON_WM_PAINT()
END_MESSAGE_MAP()

COleResizeBar::COleResizeBar() = default;
COleResizeBar::~COleResizeBar() = default;

BOOL COleResizeBar::Create(CWnd* pParentWnd, DWORD dwStyle, UINT nID) {
  return CreateBar(pParentWnd, dwStyle | WS_CHILD, nID);
}

void COleResizeBar::OnPaint() {
  PAINTSTRUCT ps;
  HDC dc = ::BeginPaint(m_hWnd, &ps);
  RECT rc;
  ::GetClientRect(m_hWnd, &rc);
  // A hatched border with a black handle at each corner and side middle.
  HBRUSH hatch = ::CreateHatchBrush(HS_BDIAGONAL, RGB(0, 0, 0));
  int b = kBorder;
  RECT sides[4] = {{rc.left, rc.top, rc.right, rc.top + b},
                   {rc.left, rc.bottom - b, rc.right, rc.bottom},
                   {rc.left, rc.top, rc.left + b, rc.bottom},
                   {rc.right - b, rc.top, rc.right, rc.bottom}};
  for (RECT& r : sides) ::FillRect(dc, &r, hatch);
  ::DeleteObject(hatch);
  HBRUSH black = static_cast<HBRUSH>(::GetStockObject(BLACK_BRUSH));
  int mx = (rc.left + rc.right) / 2, my = (rc.top + rc.bottom) / 2;
  POINT handles[8] = {{rc.left, rc.top},       {mx - b / 2, rc.top},       {rc.right - b, rc.top},
                      {rc.left, my - b / 2},   {rc.right - b, my - b / 2}, {rc.left, rc.bottom - b},
                      {mx - b / 2, rc.bottom - b}, {rc.right - b, rc.bottom - b}};
  for (POINT p : handles) {
    RECT h{p.x, p.y, p.x + b, p.y + b};
    ::FillRect(dc, &h, black);
  }
  ::EndPaint(m_hWnd, &ps);
}

// ---- drop targets ---------------------------------------------------------------------

void COleDataObject::Attach(IDataObject* p, BOOL bAutoRelease) {
  Release();
  m_lpDataObject = p;
  m_bAutoRelease = bAutoRelease;
}

void COleDataObject::Release() {
  if (m_lpDataObject && m_bAutoRelease) m_lpDataObject->Release();
  m_lpDataObject = nullptr;
}

class DropTargetObject final : public ole::Object<IDropTarget> {
 public:
  explicit DropTargetObject(COleDropTarget* owner) : owner_(owner) {}
  void Detach() { owner_ = nullptr; }

  STDMETHOD(DragEnter)(IDataObject* data, DWORD keys, POINTL pt, DWORD* effect) override {
    if (!effect) return E_POINTER;
    data_.Attach(data, FALSE);
    *effect = owner_ ? owner_->OnDragEnter(Wnd(), &data_, keys, Client(pt)) : DROPEFFECT_NONE;
    return S_OK;
  }
  STDMETHOD(DragOver)(DWORD keys, POINTL pt, DWORD* effect) override {
    if (!effect) return E_POINTER;
    *effect = owner_ ? owner_->OnDragOver(Wnd(), &data_, keys, Client(pt)) : DROPEFFECT_NONE;
    return S_OK;
  }
  STDMETHOD(DragLeave)() override {
    if (owner_) owner_->OnDragLeave(Wnd());
    data_.Release();
    return S_OK;
  }
  STDMETHOD(Drop)(IDataObject* data, DWORD, POINTL pt, DWORD* effect) override {
    if (!effect) return E_POINTER;
    data_.Attach(data, FALSE);
    BOOL ok = owner_ && owner_->OnDrop(Wnd(), &data_, *effect, Client(pt));
    if (!ok) *effect = DROPEFFECT_NONE;
    data_.Release();
    return S_OK;
  }

 private:
  CWnd* Wnd() const { return owner_ ? CWnd::FromHandle(owner_->m_hWnd) : nullptr; }
  CPoint Client(POINTL pt) const {
    POINT p{pt.x, pt.y};
    if (owner_ && owner_->m_hWnd) ::ScreenToClient(owner_->m_hWnd, &p);
    return CPoint(p.x, p.y);
  }
  COleDropTarget* owner_;
  COleDataObject data_;
};

COleDropTarget::COleDropTarget() : m_pObject(new DropTargetObject(this)) {}

COleDropTarget::~COleDropTarget() {
  Revoke();
  m_pObject->Detach();
  m_pObject->Release();
}

BOOL COleDropTarget::Register(CWnd* pWnd) {
  if (!pWnd || !::IsWindow(pWnd->m_hWnd) || m_hWnd) return FALSE;
  if (FAILED(RegisterDragDrop(pWnd->m_hWnd, m_pObject))) return FALSE;
  m_hWnd = pWnd->m_hWnd;
  return TRUE;
}

void COleDropTarget::Revoke() {
  if (m_hWnd) RevokeDragDrop(std::exchange(m_hWnd, nullptr));
}

DWORD COleDropTarget::OnDragEnter(CWnd*, COleDataObject*, DWORD, CPoint) { return DROPEFFECT_NONE; }
DWORD COleDropTarget::OnDragOver(CWnd*, COleDataObject*, DWORD, CPoint) { return DROPEFFECT_NONE; }
BOOL COleDropTarget::OnDrop(CWnd*, COleDataObject*, DWORD, CPoint) { return FALSE; }
void COleDropTarget::OnDragLeave(CWnd*) {}

// Help ---------------------------------------------------------------------------------------

namespace {
constexpr UINT kHelpContext = 0x0001, kHelpOnHelp = 0x0004, kHelpFinder = 0x000B;
}

BOOL COleIPFrameWnd::OnCommand(WPARAM wParam, LPARAM lParam) {
  CWinApp* app = AfxGetApp();
  UINT nID = LOWORD(wParam);
  if (app && app->m_bHelpMode && HIWORD(wParam) == 0 && nID != ID_CONTEXT_HELP && nID != ID_HELP) {
    SetHelpMode(FALSE);
    app->WinHelp(kHelpCommandBase + nID, kHelpContext);
    return TRUE;
  }
  return CFrameWnd::OnCommand(wParam, lParam);
}

void COleIPFrameWnd::OnHelp() {
  CWinApp* app = AfxGetApp();
  if (!app) return;
  if (app->m_bHelpMode) {  // F1 in help mode leaves it
    SetHelpMode(FALSE);
    return;
  }
  if (m_nIDHelp) app->WinHelp(kHelpResourceBase + m_nIDHelp, kHelpContext);
  else app->WinHelp(0, kHelpFinder);
}

void COleIPFrameWnd::OnHelpIndex() {
  if (CWinApp* app = AfxGetApp()) app->WinHelp(0, kHelpFinder);
}

void COleIPFrameWnd::OnHelpUsing() {
  if (CWinApp* app = AfxGetApp()) app->WinHelp(0, kHelpOnHelp);
}

void COleIPFrameWnd::OnContextHelp() {
  if (CWinApp* app = AfxGetApp()) SetHelpMode(!app->m_bHelpMode);
}

void COleIPFrameWnd::OnUpdateContextHelp(CCmdUI* pCmdUI) {
  CWinApp* app = AfxGetApp();
  pCmdUI->Enable(app != nullptr);
  pCmdUI->SetCheck(app && app->m_bHelpMode);
}

void COleIPFrameWnd::SetHelpMode(BOOL bHelpMode) {
  CWinApp* app = AfxGetApp();
  if (!app || app->m_bHelpMode == bHelpMode) return;
  app->m_bHelpMode = bHelpMode;
  if (m_lpFrame) m_lpFrame->ContextSensitiveHelp(bHelpMode);
}
