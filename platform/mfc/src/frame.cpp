// Frame windows: single-document frames, the MDI frame with its client
// window, and MDI child frames.
#include "pch.h"

#include <afxpreview.h>

#include <algorithm>
#include <climits>

// Runs frame windows from creation to destruction and stands in for the system's MDI client with a
// window procedure of its own. Creation goes from LoadFrame through Create to OnCreate, which
// builds the view or the MDI client and then lays out the bars around it. Commands go to the
// active view first, then the frame, then the application; an MDI frame puts its active child
// ahead of all that. The active child is recorded in the client window's extra bytes, so both MDI
// classes reach it by sending messages to the client. Activating a child sends WM_MDIACTIVATE to
// the old and the new one, whose handlers then switch the frame's menu and title.
IMPLEMENT_DYNCREATE(CFrameWnd, CWnd)
IMPLEMENT_DYNCREATE(CMDIFrameWnd, CFrameWnd)
IMPLEMENT_DYNCREATE(CMDIChildWnd, CFrameWnd)

const CRect CFrameWnd::rectDefault(CW_USEDEFAULT, CW_USEDEFAULT, 0, 0);

// Private message of the MDI client: a child is going away.
#define WM_AFX_MDICHILDGONE 0x0379

namespace {

// The MDI client keeps the active child and the maximized flag in its extra bytes.
HWND ActiveChild(HWND client) { return (HWND)::GetWindowLongPtr(client, 0); }
void SetActiveChild(HWND client, HWND child) { ::SetWindowLongPtr(client, 0, (LONG_PTR)child); }

// Takes a snapshot in z-order, topmost first. Callers activate, move or restack windows while they
// go through the result, which would upset a live walk along GW_HWNDNEXT.
std::vector<HWND> Children(HWND client) {
  std::vector<HWND> v;
  for (HWND h = ::GetWindow(client, GW_CHILD); h; h = ::GetWindow(h, GW_HWNDNEXT)) v.push_back(h);
  return v;
}

void Activate(HWND client, HWND child) {
  HWND old = ActiveChild(client);
  // Activating the child that is already active does nothing at all: no messages go out and it is
  // not raised.
  if (old == child) return;
  // The new child is recorded before any message is sent, because the handlers ask the client for
  // the active child. The old child's OnMDIActivate, for instance, refreshes the frame title and
  // must already find the new child there.
  SetActiveChild(client, child);
  // Both children get the same pair, the old window in wParam and the new one in lParam. A zero
  // lParam tells the old child that no other child follows, and it uses that to choose the menu.
  if (old && ::IsWindow(old)) {
    ::SendMessage(old, WM_NCACTIVATE, FALSE, 0);
    ::SendMessage(old, WM_MDIACTIVATE, (WPARAM)old, (LPARAM)child);
  }
  if (child) {
    ::SetWindowPos(child, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    ::SendMessage(child, WM_NCACTIVATE, TRUE, 0);
    ::SendMessage(child, WM_MDIACTIVATE, (WPARAM)old, (LPARAM)child);
  }
}

LRESULT CALLBACK MDIClientProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_MDIACTIVATE: Activate(h, (HWND)wp); return 0;
    case WM_MDIGETACTIVE:
      // The maximized flag is in the second slot, one pointer past the active child. The caller
      // may pass no BOOL and ask for the child alone.
      if (lp) *reinterpret_cast<BOOL*>(lp) = ::GetWindowLongPtr(h, sizeof(void*)) != 0;
      return (LRESULT)ActiveChild(h);
    case WM_MDIDESTROY: {
      // The active child hands the activation on before it goes: to the next
      // shown child, or to none (it then hears that no child follows).
      HWND gone = (HWND)wp;
      if (gone && ActiveChild(h) == gone) {
        HWND next = nullptr;
        for (HWND c : Children(h))
          if (c != gone && ::IsWindowVisible(c)) {
            next = c;
            break;
          }
        Activate(h, next);
      }
      // The deactivation just sent runs handlers of the child, so the handle is checked again
      // before it is destroyed.
      if (gone && ::IsWindow(gone)) ::DestroyWindow(gone);
      return 0;
    }
    case WM_MDINEXT: {
      auto kids = Children(h);
      // Children are kept in z-order with the active one first.
      if (kids.size() < 2) return 0;
      HWND next = lp ? kids[1] : kids.back();
      Activate(h, next);
      if (!lp) ::SetWindowPos(kids.front(), HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
      return 0;
    }
    case WM_MDIMAXIMIZE:
      ::SetWindowLongPtr(h, sizeof(void*), 1);
      ::ShowWindow((HWND)wp, SW_SHOWMAXIMIZED);
      return 0;
    case WM_MDIRESTORE:
      ::SetWindowLongPtr(h, sizeof(void*), 0);
      ::ShowWindow((HWND)wp, SW_RESTORE);
      return 0;
    case WM_MDITILE:
    // Neither layout divides by zero without children, since the loop body then never runs. Tiling
    // stacks full-width strips: with a client height of 300 and three children the tops are 0, 100
    // and 200. At a height of 100 the tops are 0, 33 and 66, each strip is 33 high, and one row
    // stays uncovered.
    case WM_MDICASCADE: {
      RECT rc;
      ::GetClientRect(h, &rc);
      auto kids = Children(h);
      int n = (int)kids.size();
      for (int i = 0; i < n; ++i) {
        // The list starts with the topmost child, so it is read backwards here. With three
        // children the bottom one goes to 0,0, the middle one to 24,24 and the top one to 48,48,
        // which leaves the upper and left edges of the lower ones in view.
        if (msg == WM_MDICASCADE)
          ::MoveWindow(kids[n - 1 - i], i * 24, i * 24, rc.right * 3 / 4, rc.bottom * 3 / 4, TRUE);
        else
          ::MoveWindow(kids[i], 0, rc.bottom * i / n, rc.right, rc.bottom / n, TRUE);
      }
      return 0;
    }
    // Sent from CMDIChildWnd::OnDestroy. After WM_MDIDESTROY the activation has already moved on
    // and the first test returns; the rest serves a child whose window was destroyed without that
    // message.
    case WM_AFX_MDICHILDGONE: {
      HWND gone = (HWND)wp;
      if (ActiveChild(h) != gone) return 0;
      // Clearing the slot first makes Activate see no old child, so no deactivation is sent to a
      // window in the middle of its destruction. If no other shown child is found, the slot stays
      // empty.
      SetActiveChild(h, nullptr);
      for (HWND c : Children(h))
        if (c != gone && ::IsWindowVisible(c)) {
          Activate(h, c);
          break;
        }
      return 0;
    }
  }
  return ::DefWindowProc(h, msg, wp, lp);
}

void RegisterMDIClient() {
  static bool done = false;
  if (done) return;
  done = true;
  WNDCLASS wc{};
  wc.lpfnWndProc = MDIClientProc;
  // Two pointer-sized slots, at offsets 0 and sizeof(void*): the active child and the maximized
  // flag. Windows clears extra bytes when it creates a window, so a new client starts with no
  // active child and not maximized.
  wc.cbWndExtra = 2 * sizeof(void*);
  wc.lpszClassName = "MDIClient";
  AfxRegisterClass(&wc);
}

}  // namespace

// CFrameWnd -------------------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CFrameWnd, CWnd)
  ON_WM_CREATE()
  ON_WM_DESTROY()
  ON_WM_CLOSE()
  ON_WM_SIZE()
  ON_WM_INITMENUPOPUP()
  ON_WM_ACTIVATE()
  ON_MESSAGE(WM_IDLEUPDATECMDUI, &CFrameWnd::OnIdleUpdateCmdUI)
  ON_MESSAGE(WM_SETMESSAGESTRING, &CFrameWnd::OnSetMessageString)
  ON_UPDATE_COMMAND_UI_RANGE(AFX_IDW_CONTROLBAR_FIRST, AFX_IDW_CONTROLBAR_FIRST + 31, &CFrameWnd::OnUpdateControlBarMenu)
  ON_COMMAND_EX_RANGE(AFX_IDW_CONTROLBAR_FIRST, AFX_IDW_CONTROLBAR_FIRST + 31, &CFrameWnd::OnBarCheck)
END_MESSAGE_MAP()

CFrameWnd::CFrameWnd() = default;

CFrameWnd::~CFrameWnd() {
  // Windows destroys a menu that is still attached to a window together with that window. The
  // IsMenu test covers that case, so the handle is destroyed here only if it still names a menu,
  // such as one swapped out for a child's menu.
  if (m_hMenuDefault && ::IsMenu(m_hMenuDefault)) ::DestroyMenu(m_hMenuDefault);
}

BOOL CFrameWnd::PreCreateWindow(CREATESTRUCT& cs) {
  if (!cs.lpszClass) cs.lpszClass = AFX_WND_CLASS;
  return TRUE;
}

// The object goes with its window, so a frame must be allocated with new, and nobody may touch its
// members after a call that destroys the window.
void CFrameWnd::PostNcDestroy() { delete this; }

BOOL CFrameWnd::Create(LPCSTR lpszClassName, LPCSTR lpszWindowName, DWORD dwStyle, const RECT& rect,
                       CWnd* pParentWnd, LPCSTR lpszMenuName, DWORD dwExStyle, CCreateContext* pContext) {
  // LoadFrame has normally filled m_hMenuDefault by now, and the test keeps the menu from being
  // loaded a second time. Only a menu given by number is loaded; a string name is passed over.
  if (!m_hMenuDefault && lpszMenuName && IS_INTRESOURCE(lpszMenuName))
    m_hMenuDefault = AfxLoadMenu((UINT)(UINT_PTR)lpszMenuName);
  HMENU hMenu = m_hMenuDefault;
  m_strTitle = lpszWindowName;
  // The default position has no size to compute; other sizes are taken in
  // 64 bits and kept within an int.
  int cx = CW_USEDEFAULT, cy = CW_USEDEFAULT;
  if (rect.left != CW_USEDEFAULT) {
    // For example, left -2000000000 and right 2000000000 give 4000000000, which does not fit a
    // 32-bit LONG and is cut to INT_MAX, 2147483647.
    auto extent = [](LONG from, LONG to) {
      long long d = (long long)to - from;
      return (int)std::clamp<long long>(d, INT_MIN, INT_MAX);
    };
    cx = extent(rect.left, rect.right);
    cy = extent(rect.top, rect.bottom);
  }
  // For a child window the system reads the menu argument as the control ID, so a menu handle must
  // not be passed there.
  if (!CreateEx(dwExStyle, lpszClassName, lpszWindowName, dwStyle, rect.left, rect.top, cx, cy,
                (pParentWnd ? pParentWnd->m_hWnd : nullptr), (dwStyle & WS_CHILD) ? nullptr : hMenu, pContext))
    return FALSE;
  return TRUE;
}

// The frame's title is the text of its resource string up to the first "\n".
static void LoadFrameTitle(CFrameWnd* pFrame, UINT nIDResource) {
  pFrame->m_nIDHelp = nIDResource;
  CString text;
  text.LoadString(nIDResource);
  AfxExtractSubString(pFrame->m_strTitle, text, 0);
}

BOOL CFrameWnd::LoadFrame(UINT nIDResource, DWORD dwDefaultStyle, CWnd* pParentWnd, CCreateContext* pContext) {
  LoadFrameTitle(this, nIDResource);
  // A menu or accelerator table set before the call is kept. The resource fills in just what is
  // still empty.
  if (!m_hMenuDefault) m_hMenuDefault = AfxLoadMenu(nIDResource);
  if (!m_hAccelTable) m_hAccelTable = AfxLoadAccelerators(nIDResource);
  return Create(nullptr, m_strTitle, dwDefaultStyle, rectDefault, pParentWnd, MAKEINTRESOURCE(nIDResource), 0,
                pContext);
}

// Returning -1 makes the system destroy the window and the creation fail. The client area is built
// before the layout so that RecalcLayout finds a pane to fit between the bars.
int CFrameWnd::OnCreate(LPCREATESTRUCT lpcs) {
  if (CWnd::OnCreate(lpcs) == -1) return -1;
  CCreateContext* pContext = static_cast<CCreateContext*>(lpcs->lpCreateParams);
  if (!OnCreateClient(lpcs, pContext)) return -1;
  RecalcLayout();
  return 0;
}

// Without a context or a view class the frame simply has no view, which counts as success; only a
// view that was asked for and could not be made fails the creation.
BOOL CFrameWnd::OnCreateClient(LPCREATESTRUCT, CCreateContext* pContext) {
  if (pContext && pContext->m_pNewViewClass) return CreateView(pContext, AFX_IDW_PANE_FIRST) != nullptr;
  return TRUE;
}

CWnd* CFrameWnd::CreateView(CCreateContext* pContext, UINT nID) {
  CWnd* pView = static_cast<CWnd*>(pContext->m_pNewViewClass->CreateObject());
  if (!pView) return nullptr;
  // The view starts with an empty rectangle, as the RecalcLayout call at the end of OnCreate gives
  // it its size. Its ID has to be the pane ID for RepositionBars to treat it as the pane that
  // fills the rest.
  if (!pView->Create(nullptr, nullptr, AFX_WS_DEFAULT_VIEW, CRect(0, 0, 0, 0), this, nID, pContext)) {
    return nullptr;  // a view deletes itself when its creation fails after the window existed
  }
  return pView;
}

void CFrameWnd::OnDestroy() {
  // A parent gets WM_DESTROY before its children do. Dropping the pointer now keeps OnCmdMsg and
  // OnActivate from reaching a view that is about to go.
  if (m_pViewActive) m_pViewActive = nullptr;
  CWnd::OnDestroy();
}

// Closing runs in stages: a close procedure, when set, replaces everything else; then the document
// may refuse; then the main window closes all documents. Any other frame closes its document only
// if it holds the last views of it.
void CFrameWnd::OnClose() {
  if (m_lpfnCloseProc) {
    m_lpfnCloseProc(this);
    return;
  }
  CDocument* pDocument = m_pViewActive ? m_pViewActive->GetDocument() : nullptr;
  if (pDocument && !pDocument->CanCloseFrame(this)) return;
  CWinApp* pApp = AfxGetApp();
  if (pApp && pApp->m_pMainWnd == this) {
    // A main window without a document of its own, such as an MDI frame, has not asked anyone
    // about unsaved changes yet, so the application asks for all documents. With a document,
    // CanCloseFrame has already given its consent above.
    if (!pDocument && !pApp->SaveAllModified()) return;
    pApp->CloseAllDocuments(FALSE);
    DestroyWindow();
    return;
  }
  if (pDocument) {
    bool other = false;
    // Looks for a view of the document in some other frame. If there is one, the document must
    // outlive this window, so it is told through PreCloseFrame and just this frame is destroyed.
    for (POSITION p = pDocument->GetFirstViewPosition(); p;) {
      CView* v = pDocument->GetNextView(p);
      if (v->GetParentFrame() != this) other = true;
    }
    if (!other) {
      pDocument->OnCloseDocument();  // destroys this frame
      return;
    }
    pDocument->PreCloseFrame(this);
  }
  DestroyWindow();
}

void CFrameWnd::OnSize(UINT nType, int cx, int cy) {
  CWnd::OnSize(nType, cx, cy);
  if (nType != SIZE_MINIMIZED) RecalcLayout();
}

void CFrameWnd::RecalcLayout(BOOL) {
  // Bars may ask for a new layout while they are laid out; once is enough.
  thread_local std::vector<CFrameWnd*> inLayout;
  // The list holds the frames now being laid out on this thread. A nested call for the same frame
  // returns at once, while a different frame reached from within may still do its own layout.
  // Nested calls end in reverse order, so pop_back removes the right entry.
  if (!m_hWnd || std::find(inLayout.begin(), inLayout.end(), this) != inLayout.end()) return;
  inLayout.push_back(this);
  RepositionBars(AFX_IDW_CONTROLBAR_FIRST, AFX_IDW_CONTROLBAR_LAST, AFX_IDW_PANE_FIRST);
  inLayout.pop_back();
}

void CFrameWnd::ActivateFrame(int nCmdShow) {
  if (nCmdShow == -1) nCmdShow = IsWindowVisible() ? SW_SHOW : (IsIconic() ? SW_RESTORE : SW_SHOW);
  ShowWindow(nCmdShow);
  BringWindowToTop();
}

// The first view among the descendants, nearest levels first (a view may sit
// in a splitter pane).
static CView* FirstView(HWND hWnd) {
  // Searches breadth first, one level of windows at a time. A view directly in the frame is thus
  // found before one inside a splitter, and the search stops before it looks into the view's own
  // children. Only windows with a permanent CWnd object can match.
  std::vector<HWND> level{hWnd};
  while (!level.empty()) {
    std::vector<HWND> next;
    for (HWND parent : level)
      for (HWND h = ::GetWindow(parent, GW_CHILD); h; h = ::GetWindow(h, GW_HWNDNEXT)) {
        CWnd* p = CWnd::FromHandlePermanent(h);
        if (p && p->IsKindOf(RUNTIME_CLASS(CView))) return static_cast<CView*>(p);
        next.push_back(h);
      }
    level.swap(next);
  }
  return nullptr;
}

// The order matters: a view is made active silently, then all views get WM_INITIALUPDATE, and only
// then is the frame shown and the view told of its activation. OnActivateView therefore runs on a
// view that has had its initial update.
void CFrameWnd::InitialUpdateFrame(CDocument* pDoc, BOOL bMakeVisible) {
  CView* pView = GetActiveView();
  if (!pView) {
    pView = FirstView(m_hWnd);
    if (pView) SetActiveView(pView, FALSE);
  }
  SendMessageToDescendants(WM_INITIALUPDATE, 0, 0, TRUE, TRUE);
  if (bMakeVisible) {
    ActivateFrame();
    if (pView) pView->OnActivateView(TRUE, pView, pView);
  }
  if (pDoc) pDoc->UpdateFrameCounts();
  OnUpdateFrameTitle(TRUE);
}

CDocument* CFrameWnd::GetActiveDocument() {
  CView* pView = GetActiveView();
  return pView ? pView->GetDocument() : nullptr;
}

CView* CFrameWnd::GetActiveView() const { return m_pViewActive; }

void CFrameWnd::SetActiveView(CView* pViewNew, BOOL bNotify) {
  CView* pViewOld = m_pViewActive;
  if (pViewNew == pViewOld) return;
  // While the old view is told of its deactivation, GetActiveView returns null, so code called
  // from there cannot mistake either view for the active one. The new view is stored before its
  // own notification, which can rely on it.
  m_pViewActive = nullptr;
  if (pViewOld && bNotify) pViewOld->OnActivateView(FALSE, pViewNew, pViewOld);
  m_pViewActive = pViewNew;
  if (pViewNew && bNotify) pViewNew->OnActivateView(TRUE, pViewNew, pViewOld);
}

void CFrameWnd::OnUpdateFrameTitle(BOOL bAddToTitle) {
  if (!(GetStyle() & FWS_ADDTOTITLE)) return;
  CDocument* pDoc = GetActiveDocument();
  if (bAddToTitle && pDoc) UpdateFrameTitleForDocument(pDoc->GetTitle());
  else UpdateFrameTitleForDocument(nullptr);
}

// With frame title "App", document "Doc1" and window number 2, the result is "Doc1:2 - App" under
// FWS_PREFIXTITLE and "App - Doc1:2" without it. An empty document name leaves just the frame
// title, and a window number of 0 or less adds no suffix.
void CFrameWnd::UpdateFrameTitleForDocument(LPCSTR lpszDocName) {
  CString title;
  if (lpszDocName && *lpszDocName) {
    CString doc = lpszDocName;
    if (m_nWindow > 0) doc.AppendFormat(":%d", m_nWindow);
    if (GetStyle() & FWS_PREFIXTITLE) title = doc + (m_strTitle.IsEmpty() ? "" : " - " + m_strTitle);
    else title = m_strTitle.IsEmpty() ? doc : m_strTitle + " - " + doc;
  } else {
    title = m_strTitle;
  }
  CString old;
  GetWindowText(old);
  // The idle handler comes through here again and again, so the caption is set only when it
  // differs; otherwise it would be redrawn each time.
  if (old != title) SetWindowText(title);
}

void CFrameWnd::OnUpdateFrameMenu(HMENU hMenuAlt) { OnSetMenu(hMenuAlt ? hMenuAlt : m_hMenuDefault); }

BOOL CFrameWnd::OnSetMenu(HMENU hMenu) {
  // SetMenu does not destroy the menu it replaces, so the default menu survives while a child's
  // menu is shown. The comparison avoids a needless redraw of the menu bar.
  if (::GetMenu(m_hWnd) != hMenu) ::SetMenu(m_hWnd, hMenu);
  return TRUE;
}

void CFrameWnd::SetMessageText(LPCSTR lpszText) { SendMessage(WM_SETMESSAGESTRING, 0, (LPARAM)lpszText); }
void CFrameWnd::SetMessageText(UINT nID) { SendMessage(WM_SETMESSAGESTRING, (WPARAM)nID, 0); }

CWnd* CFrameWnd::GetMessageBar() { return GetDescendantWindow(AFX_IDW_STATUS_BAR, TRUE); }

// Text in lParam wins over a string ID in wParam. Of a resource string, the part before the first
// newline is shown. With neither, or when the string cannot be loaded, the bar is cleared.
LRESULT CFrameWnd::OnSetMessageString(WPARAM wParam, LPARAM lParam) {
  CWnd* pBar = GetMessageBar();
  if (!pBar) return 0;
  CString text;
  if (lParam) text = reinterpret_cast<LPCSTR>(lParam);
  else if (wParam) {
    CString full;
    if (full.LoadString((UINT)wParam)) AfxExtractSubString(text, full, 0);
  }
  pBar->SetWindowText(text);
  return 0;
}

LRESULT CFrameWnd::OnIdleUpdateCmdUI(WPARAM, LPARAM) {
  OnUpdateFrameTitle(TRUE);
  return 0;
}

void CFrameWnd::OnInitMenuPopup(CMenu* pMenu, UINT, BOOL bSysMenu) {
  if (bSysMenu || !pMenu) return;
  CCmdUI state;
  state.m_pMenu = pMenu;
  state.m_nIndexMax = pMenu->GetMenuItemCount();
  // The end is read again after each update, because a handler may add or remove items, as a list
  // of recent files does.
  for (state.m_nIndex = 0; state.m_nIndex < state.m_nIndexMax; ++state.m_nIndex) {
    state.m_nID = pMenu->GetMenuItemID((int)state.m_nIndex);
    if (state.m_nID == 0) continue;  // separator
    state.m_pSubMenu = nullptr;
    if (state.m_nID == (UINT)-1) continue;  // pop-ups stay as they are
    // The second argument turns on disabling of items that have no handler. IDs from 0xF000 up are
    // left out of it.
    state.DoUpdate(this, m_bAutoMenuEnable && state.m_nID < 0xF000);
    UINT count = pMenu->GetMenuItemCount();
    if (count < state.m_nIndexMax) {  // items removed by the handler
      // Steps back by the number of removed items so that none is skipped. If the handler at index
      // 2 removes one of five items, the index becomes 1 and the loop's increment returns it to 2,
      // where the next item now sits. At index 0 the unsigned value wraps around and the increment
      // brings it back to 0.
      state.m_nIndex -= (state.m_nIndexMax - count);
      state.m_nIndexMax = count;
    } else {
      state.m_nIndexMax = count;
    }
  }
}

void CFrameWnd::OnActivate(UINT nState, CWnd* pWndOther, BOOL bMinimized) {
  CWnd::OnActivate(nState, pWndOther, bMinimized);
  if (nState != WA_INACTIVE && m_pViewActive) m_pViewActive->OnActivateFrame(nState, this);
}

// The first taker ends the routing: the active view, then the frame's own message map, then the
// application. A handler in the view thus hides one for the same command in the frame.
BOOL CFrameWnd::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) {
  CView* pView = GetActiveView();
  if (pView && pView->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo)) return TRUE;
  if (CWnd::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo)) return TRUE;
  CWinApp* pApp = AfxGetApp();
  return pApp && pApp->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

BOOL CFrameWnd::OnCommand(WPARAM wParam, LPARAM lParam) { return CWnd::OnCommand(wParam, lParam); }

static bool IsKeyMessage(const MSG* pMsg) { return pMsg->message >= WM_KEYFIRST && pMsg->message <= WM_KEYLAST; }

BOOL CFrameWnd::PreTranslateMessage(MSG* pMsg) {
  if (IsKeyMessage(pMsg)) {
    HACCEL h = GetDefaultAccelerator();
    if (h && ::TranslateAccelerator(m_hWnd, h, pMsg)) return TRUE;
  }
  return CWnd::PreTranslateMessage(pMsg);
}

// Control bars -------------------------------------------------------------------------------

void CFrameWnd::AddControlBar(CControlBar* pBar) {
  if (!m_listControlBars.Find(pBar)) m_listControlBars.AddTail(pBar);
}

void CFrameWnd::RemoveControlBar(CControlBar* pBar) {
  if (POSITION p = m_listControlBars.Find(pBar)) m_listControlBars.RemoveAt(p);
}

CControlBar* CFrameWnd::GetControlBar(UINT nID) {
  for (POSITION p = m_listControlBars.GetHeadPosition(); p;) {
    CControlBar* pBar = static_cast<CControlBar*>(m_listControlBars.GetNext(p));
    // A bar may be in the list before its window exists or after it is gone, and has no control ID
    // to compare then.
    if (pBar->m_hWnd && (UINT)pBar->GetDlgCtrlID() == nID) return pBar;
  }
  return nullptr;
}


void CFrameWnd::ShowControlBar(CControlBar* pBar, BOOL bShow, BOOL) {
  if (!pBar || !pBar->m_hWnd) return;
  pBar->ShowWindow(bShow ? SW_SHOWNA : SW_HIDE);
  // Showing or hiding a bar changes the space left for the pane, so the frame is laid out again.
  RecalcLayout();
}

void CFrameWnd::OnUpdateControlBarMenu(CCmdUI* pCmdUI) {
  CControlBar* pBar = GetControlBar(pCmdUI->m_nID);
  if (!pBar) {
    pCmdUI->ContinueRouting();
    return;
  }
  pCmdUI->SetCheck(pBar->IsWindowVisible());
}

// A bar's control ID doubles as the command that toggles it. FALSE for an unknown bar lets the
// command travel on to other handlers.
BOOL CFrameWnd::OnBarCheck(UINT nID) {
  CControlBar* pBar = GetControlBar(nID);
  if (!pBar) return FALSE;
  ShowControlBar(pBar, !pBar->IsWindowVisible(), FALSE);
  return TRUE;
}

// CMDIFrameWnd ---------------------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CMDIFrameWnd, CFrameWnd)
  ON_COMMAND(ID_WINDOW_NEW, &CMDIFrameWnd::OnWindowNew)
  ON_COMMAND_EX(ID_WINDOW_ARRANGE, &CMDIFrameWnd::OnMDIWindowCmd)
  ON_COMMAND_EX(ID_WINDOW_CASCADE, &CMDIFrameWnd::OnMDIWindowCmd)
  ON_COMMAND_EX(ID_WINDOW_TILE_HORZ, &CMDIFrameWnd::OnMDIWindowCmd)
  ON_COMMAND_EX(ID_WINDOW_TILE_VERT, &CMDIFrameWnd::OnMDIWindowCmd)
  ON_UPDATE_COMMAND_UI(ID_WINDOW_ARRANGE, &CMDIFrameWnd::OnUpdateMDIWindowCmd)
  ON_UPDATE_COMMAND_UI(ID_WINDOW_CASCADE, &CMDIFrameWnd::OnUpdateMDIWindowCmd)
  ON_UPDATE_COMMAND_UI(ID_WINDOW_TILE_HORZ, &CMDIFrameWnd::OnUpdateMDIWindowCmd)
  ON_UPDATE_COMMAND_UI(ID_WINDOW_TILE_VERT, &CMDIFrameWnd::OnUpdateMDIWindowCmd)
END_MESSAGE_MAP()

CMDIFrameWnd::CMDIFrameWnd() = default;
CMDIFrameWnd::~CMDIFrameWnd() = default;

BOOL CMDIFrameWnd::LoadFrame(UINT nIDResource, DWORD dwDefaultStyle, CWnd* pParentWnd, CCreateContext* pContext) {
  return CFrameWnd::LoadFrame(nIDResource, dwDefaultStyle, pParentWnd, pContext);
}

BOOL CMDIFrameWnd::OnCreateClient(LPCREATESTRUCT lpcs, CCreateContext*) { return CreateClient(lpcs, nullptr); }

BOOL CMDIFrameWnd::CreateClient(LPCREATESTRUCT, CMenu*) {
  RegisterMDIClient();
  CRect rc;
  GetClientRect(&rc);
  // The client takes the pane ID that a view has in a plain frame, so the inherited RecalcLayout
  // sizes it without knowing about MDI.
  m_hWndMDIClient = ::CreateWindowEx(WS_EX_CLIENTEDGE, "MDIClient", "", WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, 0, 0,
                                     rc.Width(), rc.Height(), m_hWnd, (HMENU)(UINT_PTR)AFX_IDW_PANE_FIRST,
                                     AfxGetInstanceHandle(), nullptr);
  return m_hWndMDIClient != nullptr;
}

CMDIChildWnd* CMDIFrameWnd::MDIGetActive(BOOL* pbMaximized) const {
  if (!m_hWndMDIClient) return nullptr;
  HWND h = (HWND)::SendMessage(m_hWndMDIClient, WM_MDIGETACTIVE, 0, (LPARAM)pbMaximized);
  CWnd* p = FromHandlePermanent(h);
  return p && p->IsKindOf(RUNTIME_CLASS(CMDIChildWnd)) ? static_cast<CMDIChildWnd*>(p) : nullptr;
}

CFrameWnd* CMDIFrameWnd::GetActiveFrame() {
  CMDIChildWnd* p = MDIGetActive();
  return p ? static_cast<CFrameWnd*>(p) : this;
}

CDocument* CMDIFrameWnd::GetActiveDocument() {
  CMDIChildWnd* p = MDIGetActive();
  return p ? p->GetActiveDocument() : CFrameWnd::GetActiveDocument();
}

void CMDIFrameWnd::MDIActivate(CWnd* pWnd) { ::SendMessage(m_hWndMDIClient, WM_MDIACTIVATE, (WPARAM)(pWnd ? pWnd->m_hWnd : nullptr), 0); }
void CMDIFrameWnd::MDINext() { ::SendMessage(m_hWndMDIClient, WM_MDINEXT, 0, 0); }
void CMDIFrameWnd::MDIPrev() { ::SendMessage(m_hWndMDIClient, WM_MDINEXT, 0, 1); }
void CMDIFrameWnd::MDIMaximize(CWnd* pWnd) { ::SendMessage(m_hWndMDIClient, WM_MDIMAXIMIZE, (WPARAM)(pWnd ? pWnd->m_hWnd : nullptr), 0); }
void CMDIFrameWnd::MDIRestore(CWnd* pWnd) { ::SendMessage(m_hWndMDIClient, WM_MDIRESTORE, (WPARAM)(pWnd ? pWnd->m_hWnd : nullptr), 0); }
void CMDIFrameWnd::MDITile(int nType) { ::SendMessage(m_hWndMDIClient, WM_MDITILE, nType, 0); }
void CMDIFrameWnd::MDICascade(int nType) { ::SendMessage(m_hWndMDIClient, WM_MDICASCADE, nType, 0); }

// A null menu changes nothing, and the call then just reports the current one. The replaced menu
// is not destroyed and remains with its owner.
CMenu* CMDIFrameWnd::MDISetMenu(CMenu* pFrameMenu, CMenu*) {
  HMENU old = ::GetMenu(m_hWnd);
  if (pFrameMenu) ::SetMenu(m_hWnd, pFrameMenu->m_hMenu);
  return CMenu::FromHandle(old);
}

// Recognizes the Window menu by its command IDs, so its caption and language do not matter. The
// bar is searched from the right, and the rightmost pop-up with an ID from ID_WINDOW_NEW to
// ID_WINDOW_SPLIT wins. Separators and nested pop-ups report 0 and -1, which are outside that
// range.
HMENU CMDIFrameWnd::GetWindowMenuPopup(HMENU hMenuBar) {
  int n = hMenuBar ? ::GetMenuItemCount(hMenuBar) : 0;
  for (int i = n - 1; i >= 0; --i) {
    HMENU sub = ::GetSubMenu(hMenuBar, i);
    if (!sub) continue;
    for (int j = 0; j < ::GetMenuItemCount(sub); ++j) {
      UINT id = ::GetMenuItemID(sub, j);
      if (id >= ID_WINDOW_NEW && id <= ID_WINDOW_SPLIT) return sub;
    }
  }
  return nullptr;
}

void CMDIFrameWnd::RecalcLayout(BOOL bNotify) { CFrameWnd::RecalcLayout(bNotify); }

BOOL CMDIFrameWnd::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) {
  CMDIChildWnd* pActiveChild = MDIGetActive();
  if (pActiveChild && pActiveChild->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo)) return TRUE;
  return CFrameWnd::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

BOOL CMDIFrameWnd::PreTranslateMessage(MSG* pMsg) { return CFrameWnd::PreTranslateMessage(pMsg); }

void CMDIFrameWnd::OnUpdateFrameTitle(BOOL bAddToTitle) {
  CMDIChildWnd* pActive = MDIGetActive();
  CDocument* pDoc = pActive ? pActive->GetActiveDocument() : nullptr;
  if (!(GetStyle() & FWS_ADDTOTITLE)) return;
  if (bAddToTitle && pDoc) {
    // The window number belongs to the child, but the title builder reads it from the frame. It is
    // lent for this one call and then put back.
    int saved = m_nWindow;
    m_nWindow = pActive->m_nWindow;
    UpdateFrameTitleForDocument(pDoc->GetTitle());
    m_nWindow = saved;
  } else {
    UpdateFrameTitleForDocument(nullptr);
  }
}

void CMDIFrameWnd::OnUpdateFrameMenu(HMENU hMenuAlt) {
  CMDIChildWnd* pActive = MDIGetActive();
  if (pActive) pActive->OnUpdateFrameMenu(TRUE, pActive, hMenuAlt);
  else CFrameWnd::OnUpdateFrameMenu(hMenuAlt);
}

void CMDIFrameWnd::OnWindowNew() {
  CMDIChildWnd* pActive = MDIGetActive();
  CDocument* pDoc = pActive ? pActive->GetActiveDocument() : nullptr;
  if (!pDoc || !pDoc->GetDocTemplate()) return;
  CFrameWnd* pFrame = pDoc->GetDocTemplate()->CreateNewFrame(pDoc, pActive);
  if (pFrame) pDoc->GetDocTemplate()->InitialUpdateFrame(pFrame, pDoc);
}

BOOL CMDIFrameWnd::OnMDIWindowCmd(UINT nID) {
  switch (nID) {
    case ID_WINDOW_CASCADE: MDICascade(); return TRUE;
    case ID_WINDOW_TILE_HORZ: MDITile(1); return TRUE;
    case ID_WINDOW_TILE_VERT: MDITile(0); return TRUE;
    case ID_WINDOW_ARRANGE: MDIIconArrange(); return TRUE;
  }
  return FALSE;
}

void CMDIFrameWnd::OnUpdateMDIWindowCmd(CCmdUI* pCmdUI) { pCmdUI->Enable(MDIGetActive() != nullptr); }

// CMDIChildWnd --------------------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CMDIChildWnd, CFrameWnd)
  ON_WM_MDIACTIVATE()
  ON_WM_DESTROY()
END_MESSAGE_MAP()

CMDIChildWnd::CMDIChildWnd() = default;
CMDIChildWnd::~CMDIChildWnd() = default;

BOOL CMDIChildWnd::PreCreateWindow(CREATESTRUCT& cs) {
  cs.style |= WS_CHILD | WS_CLIPSIBLINGS;
  // WS_POPUP and WS_CHILD exclude each other, and an MDI child has to be a child of the client
  // window.
  cs.style &= ~WS_POPUP;
  cs.dwExStyle |= WS_EX_MDICHILD;
  return CFrameWnd::PreCreateWindow(cs);
}

BOOL CMDIChildWnd::Create(LPCSTR lpszClassName, LPCSTR lpszWindowName, DWORD dwStyle, const RECT& rect,
                          CMDIFrameWnd* pParentWnd, CCreateContext* pContext) {
  if (!pParentWnd) {
    CWnd* pMain = AfxGetMainWnd();
    if (!pMain || !pMain->IsKindOf(RUNTIME_CLASS(CMDIFrameWnd))) return FALSE;
    pParentWnd = static_cast<CMDIFrameWnd*>(pMain);
  }
  CRect r(rect);
  CRect client;
  ::GetClientRect(pParentWnd->m_hWndMDIClient, &client);
  // CW_USEDEFAULT works for overlapped windows only, so a child with the default position gets the
  // client's whole area, starting at 0,0.
  if (r.left == CW_USEDEFAULT) r.SetRect(0, 0, client.Width(), client.Height());
  m_strTitle = lpszWindowName;
  // WS_VISIBLE is removed so the window starts hidden; ActivateFrame shows it later, once its
  // views can be ready.
  if (!CreateEx(0, lpszClassName, lpszWindowName, (dwStyle | WS_CHILD) & ~WS_VISIBLE, r.left, r.top, r.Width(),
                r.Height(), pParentWnd->m_hWndMDIClient, nullptr, pContext))
    return FALSE;
  return TRUE;
}

BOOL CMDIChildWnd::LoadFrame(UINT nIDResource, DWORD dwDefaultStyle, CWnd* pParentWnd, CCreateContext* pContext) {
  LoadFrameTitle(this, nIDResource);
  if (pContext && pContext->m_pNewDocTemplate) {
    // These handles are borrowed from the template. The destructor frees only m_hMenuDefault,
    // which this path does not set, so the shared menu outlives the child.
    m_hMenuShared = pContext->m_pNewDocTemplate->m_hMenuShared;
    m_hAccelShared = pContext->m_pNewDocTemplate->m_hAccelTable;
  }
  CMDIFrameWnd* pParent = nullptr;
  if (pParentWnd && pParentWnd->IsKindOf(RUNTIME_CLASS(CMDIFrameWnd))) pParent = static_cast<CMDIFrameWnd*>(pParentWnd);
  return Create(nullptr, m_strTitle, dwDefaultStyle, rectDefault, pParent, pContext);
}

CMDIFrameWnd* CMDIChildWnd::GetMDIFrame() const {
  // The frame is two levels up: the child's parent is the MDI client, and the client's parent is
  // the frame.
  HWND client = ::GetParent(m_hWnd);
  CWnd* p = FromHandlePermanent(::GetParent(client));
  return p && p->IsKindOf(RUNTIME_CLASS(CMDIFrameWnd)) ? static_cast<CMDIFrameWnd*>(p) : nullptr;
}

void CMDIChildWnd::MDIDestroy() { ::SendMessage(::GetParent(m_hWnd), WM_MDIDESTROY, (WPARAM)m_hWnd, 0); }
void CMDIChildWnd::MDIActivate() { ::SendMessage(::GetParent(m_hWnd), WM_MDIACTIVATE, (WPARAM)m_hWnd, 0); }
void CMDIChildWnd::MDIMaximize() { ::SendMessage(::GetParent(m_hWnd), WM_MDIMAXIMIZE, (WPARAM)m_hWnd, 0); }
void CMDIChildWnd::MDIRestore() { ::SendMessage(::GetParent(m_hWnd), WM_MDIRESTORE, (WPARAM)m_hWnd, 0); }

void CMDIChildWnd::ActivateFrame(int nCmdShow) {
  if (nCmdShow == -1) nCmdShow = SW_SHOW;
  // The client's activation raises a window but does not show it, so the child has to be shown
  // here.
  ShowWindow(nCmdShow);
  MDIActivate();
}

// Through the MDI client, which moves the activation on first.
BOOL CMDIChildWnd::DestroyWindow() {
  if (!m_hWnd) return FALSE;
  if (!GetMDIFrame()) return CFrameWnd::DestroyWindow();
  // The object may delete itself during MDIDestroy, in PostNcDestroy. The handle is kept in a
  // local so that the result can be worked out without touching a member.
  HWND h = m_hWnd;
  MDIDestroy();
  return !::IsWindow(h);
}

void CMDIChildWnd::OnDestroy() {
  HWND client = ::GetParent(m_hWnd);
  CFrameWnd::OnDestroy();
  if (client) ::SendMessage(client, WM_AFX_MDICHILDGONE, (WPARAM)m_hWnd, 0);
  CMDIFrameWnd* pFrame = nullptr;
  if (CWnd* p = FromHandlePermanent(::GetParent(client)); p && p->IsKindOf(RUNTIME_CLASS(CMDIFrameWnd)))
    pFrame = static_cast<CMDIFrameWnd*>(p);
  // With no child left to supply a menu or a document name, the frame goes back to its default
  // menu and plain title. The base version is called by name because the MDI override would look
  // for an active child first.
  if (pFrame && !pFrame->MDIGetActive()) {
    pFrame->CFrameWnd::OnUpdateFrameMenu(nullptr);
    pFrame->OnUpdateFrameTitle(FALSE);
  }
}

void CMDIChildWnd::OnMDIActivate(BOOL bActivate, CWnd* pActivateWnd, CWnd*) {
  // The view is deactivated before the menu changes and activated after it, so it never becomes
  // active under another child's menu.
  if (!bActivate && m_pViewActive) m_pViewActive->OnActivateView(FALSE, m_pViewActive, m_pViewActive);
  OnUpdateFrameMenu(bActivate, pActivateWnd, nullptr);
  if (bActivate && m_pViewActive) m_pViewActive->OnActivateView(TRUE, m_pViewActive, m_pViewActive);
  if (CMDIFrameWnd* pFrame = GetMDIFrame()) pFrame->OnUpdateFrameTitle(TRUE);
}

HACCEL CMDIChildWnd::GetDefaultAccelerator() {
  // A preview has keys of its own.
  if (m_hAccelTable && dynamic_cast<CPreviewView*>(GetDlgItem(AFX_IDW_PANE_FIRST))) return m_hAccelTable;
  CDocument* pDoc = GetActiveDocument();
  HACCEL h = pDoc ? pDoc->GetDefaultAccelerator() : nullptr;
  return h ? h : m_hAccelShared;
}

// Activation: the alternate menu, else the document's, else the shared one,
// else the frame's default. Deactivation in favour of no other child: the
// frame's default menu when the child has a menu of its own (an alternate or
// shared one); deactivation in favour of another child leaves the menu to it.
void CMDIChildWnd::OnUpdateFrameMenu(BOOL bActive, CWnd* pActivateWnd, HMENU hMenuAlt) {
  CMDIFrameWnd* pFrame = GetMDIFrame();
  if (!pFrame) return;
  HMENU h = nullptr;
  if (bActive) {
    CDocument* pDoc = GetActiveDocument();
    HMENU docMenu = pDoc ? pDoc->GetDefaultMenu() : nullptr;
    h = hMenuAlt ? hMenuAlt : docMenu ? docMenu : m_hMenuShared ? m_hMenuShared : pFrame->m_hMenuDefault;
  } else if (!pActivateWnd && (hMenuAlt || m_hMenuShared)) {
    h = pFrame->m_hMenuDefault;
  } else {
    return;
  }
  pFrame->OnSetMenu(h);
}

// The child's caption holds just the document name and number, such as "Doc1:2". The MDI frame is
// refreshed even when the caption stays as it is, since its title is built from the active child.
void CMDIChildWnd::OnUpdateFrameTitle(BOOL bAddToTitle) {
  CDocument* pDoc = GetActiveDocument();
  if (bAddToTitle && pDoc) {
    CString title = pDoc->GetTitle();
    if (m_nWindow > 0) title.AppendFormat(":%d", m_nWindow);
    CString old;
    GetWindowText(old);
    if (old != title) SetWindowText(title);
  }
  if (CMDIFrameWnd* pFrame = GetMDIFrame()) pFrame->OnUpdateFrameTitle(TRUE);
}

// The child's accelerators send their commands to the MDI frame.
BOOL CMDIChildWnd::PreTranslateMessage(MSG* pMsg) {
  if (IsKeyMessage(pMsg)) {
    HACCEL h = GetDefaultAccelerator();
    CMDIFrameWnd* pFrame = GetMDIFrame();
    // FALSE lets the key go on to normal handling. That is also the answer when there is no table
    // or no MDI frame.
    return h && pFrame && ::TranslateAccelerator(pFrame->m_hWnd, h, pMsg);
  }
  return CWnd::PreTranslateMessage(pMsg);
}
