// CWnd: the window map, the window procedure and message dispatch.
#include "pch.h"

#include <strings.h>

#include <memory>
#include <unordered_map>

// Ties window handles to CWnd objects and carries window messages to the handlers of those
// objects. AfxWndProc looks the handle up in the permanent map, or during CreateEx binds it to the
// object waiting in t_pWndInit, and AfxCallWndProc then runs WindowProc. That tries OnWndMsg, with
// its command routing, message map and reflection to child controls, and falls back on
// DefWindowProc. The message in progress stays in t_lastMsg, which Default and ReflectLastMsg
// read, so both belong inside a handler. Handles without an object get temporary wrappers from
// FromHandle, good until DeleteTempMap.
IMPLEMENT_DYNCREATE(CWnd, CCmdTarget)

namespace {

// Windows that have a lasting CWnd. Attach adds an entry and refuses a handle that is already
// here, so a handle has one object at most; Detach, the destructor and WM_NCDESTROY take entries
// out.
std::unordered_map<HWND, CWnd*>& PermanentMap() {
  static std::unordered_map<HWND, CWnd*> map;
  return map;
}
// Temporary wrappers of foreign windows; the idle pass drops them, and the
// last ones go at exit.
void DeleteTemporaries(std::unordered_map<HWND, CWnd*>& map) {
  for (auto& [h, p] : map) {
    // With a null handle the CWnd destructor neither destroys the foreign window nor looks into
    // the permanent map. The second point counts at exit, when that map may already have been
    // destroyed.
    p->m_hWnd = nullptr;
    delete p;
  }
  map.clear();
}
struct TempWindows {
  std::unordered_map<HWND, CWnd*> map;
  ~TempWindows() { DeleteTemporaries(map); }
};
std::unordered_map<HWND, CWnd*>& TempMap() {
  static TempWindows temps;
  return temps.map;
}

// The object whose CreateEx is running and which has no handle yet. AfxWndProc takes it on the
// first message for an unknown window; being per thread, it cannot be taken by a window made on
// another thread.
thread_local CWnd* t_pWndInit = nullptr;

// Window menus handed out by GetSystemMenu, by window: made from the
// standard items on first request, kept for the window to change until it is
// gone (window handles are never used twice) or its menu is reverted. The
// table outlives the menu table its menus leave at their end.
std::unordered_map<HWND, std::unique_ptr<CMenu>>& SystemMenus() {
  static auto* menus = new std::unordered_map<HWND, std::unique_ptr<CMenu>>;
  return *menus;
}

std::unique_ptr<CMenu> StandardSystemMenu() {
  auto menu = std::make_unique<CMenu>();
  menu->CreatePopupMenu();
  menu->AppendMenu(MF_STRING, SC_RESTORE, "&Restore");
  menu->AppendMenu(MF_STRING, SC_MOVE, "&Move");
  menu->AppendMenu(MF_STRING, SC_SIZE, "&Size");
  menu->AppendMenu(MF_STRING, SC_MINIMIZE, "Mi&nimize");
  menu->AppendMenu(MF_STRING, SC_MAXIMIZE, "Ma&ximize");
  menu->AppendMenu(MF_SEPARATOR);
  menu->AppendMenu(MF_STRING, SC_CLOSE, "&Close\tAlt+F4");
  return menu;
}

struct CurrentMsg {
  HWND hWnd;
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
};
// The message now being handled on this thread. Outside a handler it is all zeros.
thread_local CurrentMsg t_lastMsg{};

}  // namespace

// Returns the same class name for the same style, cursor, brush and icon, since those four values
// make up the name. The pointer stays good for the life of the process: the map is never freed,
// and later insertions into a std::map do not move its strings.
LPCSTR AfxRegisterWndClass(UINT nClassStyle, HCURSOR hCursor, HBRUSH hbrBackground, HICON hIcon) {
  static std::map<std::string, std::string>* names = new std::map<std::string, std::string>;
  char key[128];
  snprintf(key, sizeof key, "Afx:%x:%p:%p:%p", nClassStyle, (void*)hCursor, (void*)hbrBackground, (void*)hIcon);
  auto it = names->find(key);
  if (it != names->end()) return it->second.c_str();
  WNDCLASS wc{};
  wc.style = nClassStyle;
  wc.lpfnWndProc = AfxWndProc;
  wc.hCursor = hCursor;
  wc.hbrBackground = hbrBackground;
  wc.hIcon = hIcon;
  wc.lpszClassName = key;
  RegisterClass(&wc);
  return (*names)[key] = key, (*names)[key].c_str();
}

BOOL AfxRegisterClass(WNDCLASS* lpWndClass) {
  WNDCLASS existing;
  // A class that is already registered counts as success, so callers may repeat the call.
  if (GetClassInfo(lpWndClass->hInstance, lpWndClass->lpszClassName, &existing)) return TRUE;
  return RegisterClass(lpWndClass) != 0;
}

static void EnsureFrameworkClasses() {
  static bool done = false;
  if (done) return;
  // Set before the registrations, so they are tried once, whatever their outcome.
  done = true;
  WNDCLASS wc{};
  wc.style = CS_DBLCLKS;
  wc.lpfnWndProc = AfxWndProc;
  wc.lpszClassName = AFX_WND_CLASS;
  AfxRegisterClass(&wc);
  AfxRegisterControlClasses();
}

// Calls the object's window procedure for one message, keeping the message
// for Default() and turning escaping exceptions into a result of 0.
static LRESULT AfxCallWndProc(CWnd* pWnd, HWND hWnd, UINT nMsg, WPARAM wParam, LPARAM lParam) {
  AFX_MANAGE_STATE(pWnd->m_pModuleState ? pWnd->m_pModuleState : AfxGetModuleState());
  // Messages nest: a handler that sends another message comes back through here before it has
  // finished. Saving the outer message and restoring it at the end lets that handler still call
  // Default() for its own message.
  CurrentMsg saved = t_lastMsg;
  t_lastMsg = {hWnd, nMsg, wParam, lParam};
  LRESULT lResult = 0;
  try {
    lResult = pWnd->WindowProc(nMsg, wParam, lParam);
  } catch (CException* e) {
    // The exception belongs to whoever caught it, so it goes to the thread object or, when there
    // is none, is deleted here. lResult is still 0 in both cases.
    AfxGetThread() ? AfxGetThread()->ProcessWndProcException(e, nullptr) : e->Delete();
  } catch (...) {
    lResult = 0;
  }
  // WM_NCDESTROY is the last message a window gets, so the object is released after its own
  // handlers have run.
  if (nMsg == WM_NCDESTROY) {
    auto it = PermanentMap().find(hWnd);
    // A handler may have detached the window, or its object may have been deleted, while the
    // message ran. The entry must still name this object before pWnd is used again; only the
    // pointer value is compared.
    if (it != PermanentMap().end() && it->second == pWnd) {
      PermanentMap().erase(it);
      // The main window gone: the application ends.
      if (CWinThread* pThread = AfxGetThread(); pThread && pThread->m_pMainWnd == pWnd) {
        pThread->m_pMainWnd = nullptr;
        ::PostQuitMessage(0);
      }
      // The handle is cleared first because PostNcDestroy may delete the object, and the
      // destructor would otherwise act on a window that is going away. Nothing below may use pWnd.
      pWnd->m_hWnd = nullptr;
      pWnd->PostNcDestroy();
    }
  }
  t_lastMsg = saved;
  return lResult;
}

LRESULT CALLBACK AfxWndProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam) {
  CWnd* pWnd = CWnd::FromHandlePermanent(hWnd);
  // The first message of a new window arrives inside ::CreateWindowEx, before CreateEx has the
  // handle. Binding the object here lets it see the creation messages as well.
  if (!pWnd && t_pWndInit && !t_pWndInit->m_hWnd) {
    pWnd = t_pWndInit;
    // Cleared before anything else can create a window, so that a child made in PreSubclassWindow
    // or a creation handler is not bound to this object. CreateEx also reads the change as the
    // sign that the binding took place.
    t_pWndInit = nullptr;
    pWnd->Attach(hWnd);
    pWnd->m_pfnSuper = nullptr;
    pWnd->PreSubclassWindow();
  }
  if (!pWnd) return ::DefWindowProc(hWnd, message, wParam, lParam);
  return AfxCallWndProc(pWnd, hWnd, message, wParam, lParam);
}

// Place markers for the first parameter of SetWindowPos, which takes just their m_hWnd. Their
// constructor does not go through Attach, so they have no entry in the permanent map.
const CWnd CWnd::wndTop(HWND_TOP);
const CWnd CWnd::wndBottom(HWND_BOTTOM);
const CWnd CWnd::wndTopMost(HWND_TOPMOST);
const CWnd CWnd::wndNoTopMost(HWND_NOTOPMOST);
CWnd::CWnd(HWND hWndSpecial) : m_hWnd(hWndSpecial), m_pfnSuper(nullptr), m_hWndOwner(nullptr), m_pMenu(nullptr) {}

CWnd::CWnd() : m_hWnd(nullptr), m_pfnSuper(nullptr), m_hWndOwner(nullptr), m_pMenu(nullptr) {}

CWnd::~CWnd() {
  // The window is destroyed along with its object only if this object is the permanent one. A
  // temporary wrapper, or an object whose handle was detached, leaves the window standing.
  if (m_hWnd && FromHandlePermanent(m_hWnd) == this) {
    HWND h = m_hWnd;
    ::DestroyWindow(h);
    // WM_NCDESTROY has normally removed the entry by now, and erasing a missing key does nothing.
    // This covers a window whose messages did not pass through AfxWndProc.
    PermanentMap().erase(h);
  }
  m_hWnd = nullptr;
}

// Returns null for a null or unknown handle and never makes a wrapper, so it also serves as the
// test for whether a window has an object of its own.
CWnd* CWnd::FromHandlePermanent(HWND hWnd) {
  if (!hWnd) return nullptr;
  auto it = PermanentMap().find(hWnd);
  return it == PermanentMap().end() ? nullptr : it->second;
}

// A temporary object of the wrapper class of the window's class, so that
// `static_cast<CEdit*>(GetDlgItem(id))` names a real CEdit.
static CWnd* NewTemporary(HWND hWnd) {
  char cls[64] = {};
  ::GetClassName(hWnd, cls, sizeof cls);
  struct Kind {
    const char* name;
    CWnd* (*make)();
  };
  static const Kind kinds[] = {
      {"Button", [] { return (CWnd*)new CButton; }},
      {"Edit", [] { return (CWnd*)new CEdit; }},
      {"Static", [] { return (CWnd*)new CStatic; }},
      {"ListBox", [] { return (CWnd*)new CListBox; }},
      {"ComboBox", [] { return (CWnd*)new CComboBox; }},
      {"ScrollBar", [] { return (CWnd*)new CScrollBar; }},
      {WC_TABCONTROL, [] { return (CWnd*)new CTabCtrl; }},
      {TRACKBAR_CLASS, [] { return (CWnd*)new CSliderCtrl; }},
      {PROGRESS_CLASS, [] { return (CWnd*)new CProgressCtrl; }},
      {UPDOWN_CLASS, [] { return (CWnd*)new CSpinButtonCtrl; }},
      {RICHEDIT_CLASS, [] { return (CWnd*)new CRichEditCtrl; }},
      {DATETIMEPICK_CLASS, [] { return (CWnd*)new CDateTimeCtrl; }},
      {MONTHCAL_CLASS, [] { return (CWnd*)new CMonthCalCtrl; }},
  };
  // Window class names ignore case, hence strcasecmp. A class not in the table, such as an
  // application's own, gets a plain CWnd.
  for (const Kind& k : kinds)
    if (strcasecmp(k.name, cls) == 0) return k.make();
  return new CWnd;
}

// Prefers the permanent object, then an existing temporary, and makes a new temporary last.
// Callers should not keep the result: a temporary is deleted by DeleteTempMap, or as soon as
// another object attaches to the same handle.
CWnd* CWnd::FromHandle(HWND hWnd) {
  if (!hWnd) return nullptr;
  if (CWnd* p = FromHandlePermanent(hWnd)) return p;
  auto& temp = TempMap();
  auto it = temp.find(hWnd);
  if (it != temp.end()) return it->second;
  CWnd* p = NewTemporary(hWnd);
  p->m_hWnd = hWnd;
  temp[hWnd] = p;
  return p;
}

void CWnd::DeleteTempMap() { DeleteTemporaries(TempMap()); }

// Fails without changing anything when the handle is null, when this object already has a window,
// or when the handle already has a permanent object.
BOOL CWnd::Attach(HWND hWndNew) {
  if (!hWndNew || m_hWnd || FromHandlePermanent(hWndNew)) return FALSE;
  auto it = TempMap().find(hWndNew);
  if (it != TempMap().end()) {
    // The permanent object replaces a temporary one for the same handle, so a pointer got earlier
    // from FromHandle ends here.
    it->second->m_hWnd = nullptr;
    delete it->second;
    TempMap().erase(it);
  }
  PermanentMap()[hWndNew] = this;
  m_hWnd = hWndNew;
  m_pModuleState = AfxGetModuleState();
  return TRUE;
}

// Gives the handle back without destroying the window. Afterwards the destructor has nothing to
// destroy, and the caller answers for the window.
HWND CWnd::Detach() {
  HWND h = m_hWnd;
  if (h) PermanentMap().erase(h);
  m_hWnd = nullptr;
  return h;
}

// Takes over a window that already exists. Attach comes first so that AfxWndProc finds the object
// from the first message after the procedure is swapped; PreSubclassWindow still runs with the old
// procedure in place.
BOOL CWnd::SubclassWindow(HWND hWnd) {
  if (!Attach(hWnd)) return FALSE;
  PreSubclassWindow();
  WNDPROC old = (WNDPROC)SetWindowLongPtr(hWnd, GWLP_WNDPROC, (LONG_PTR)AfxWndProc);
  // A window whose procedure is already AfxWndProc keeps a null m_pfnSuper. Storing it would make
  // DefWindowProc call AfxWndProc again for the same message, without end.
  if (old != AfxWndProc) m_pfnSuper = old;
  return TRUE;
}

BOOL CWnd::SubclassDlgItem(UINT nID, CWnd* pParent) {
  HWND h = pParent ? ::GetDlgItem(pParent->m_hWnd, (int)nID) : nullptr;
  return h && SubclassWindow(h);
}

// The old procedure is put back while m_hWnd is still known, since Detach clears it. The returned
// window goes on living without this object.
HWND CWnd::UnsubclassWindow() {
  if (m_pfnSuper) SetWindowLongPtr(m_hWnd, GWLP_WNDPROC, (LONG_PTR)m_pfnSuper);
  m_pfnSuper = nullptr;
  return Detach();
}

BOOL CWnd::PreCreateWindow(CREATESTRUCT& cs) {
  if (!cs.lpszClass) cs.lpszClass = AFX_WND_CLASS;
  return TRUE;
}

// Makes the window and binds it to this object in one of two ways. For a class that uses
// AfxWndProc the binding happens during the first message; for one with its own procedure, such as
// a control, SubclassWindow does it afterwards, so the object misses the creation messages.
BOOL CWnd::CreateEx(DWORD dwExStyle, LPCSTR lpszClassName, LPCSTR lpszWindowName, DWORD dwStyle, int x, int y,
                    int nWidth, int nHeight, HWND hWndParent, HMENU nIDorHMenu, LPVOID lpParam) {
  EnsureFrameworkClasses();
  if (m_hWnd) return FALSE;
  CREATESTRUCT cs{};
  cs.dwExStyle = dwExStyle;
  cs.lpszClass = lpszClassName;
  cs.lpszName = lpszWindowName;
  cs.style = (LONG)dwStyle;
  cs.x = x;
  cs.y = y;
  cs.cx = nWidth;
  cs.cy = nHeight;
  cs.hwndParent = hWndParent;
  cs.hMenu = nIDorHMenu;
  cs.hInstance = AfxGetInstanceHandle();
  cs.lpCreateParams = lpParam;
  // A refusal in PreCreateWindow still calls PostNcDestroy, where a class that deletes itself can
  // do so. No member may be touched after that call.
  if (!PreCreateWindow(cs)) {
    PostNcDestroy();
    return FALSE;
  }
  // Creation can nest, when a creation handler makes further windows. The previous value is kept
  // and put back, so an outer CreateEx finds its own state unchanged.
  CWnd* prev = t_pWndInit;
  t_pWndInit = this;
  HWND h = ::CreateWindowEx(cs.dwExStyle, cs.lpszClass, cs.lpszName, (DWORD)cs.style, cs.x, cs.y, cs.cx, cs.cy,
                            cs.hwndParent, cs.hMenu, cs.hInstance, cs.lpCreateParams);
  bool hooked = t_pWndInit != this;
  t_pWndInit = prev;
  if (!h) return FALSE;
  if (!hooked && !m_hWnd) {
    // A class with its own procedure (a control): subclass it now.
    SubclassWindow(h);
  }
  return m_hWnd == h;
}

BOOL CWnd::CreateEx(DWORD dwExStyle, LPCSTR lpszClassName, LPCSTR lpszWindowName, DWORD dwStyle, const RECT& rect,
                    CWnd* pParentWnd, UINT nID, LPVOID lpParam) {
  // For a child window the menu argument carries the control id, which is why nID is cast to
  // HMENU. The rectangle is turned into a position and a size: left 10 and right 110 give a width
  // of 100.
  return CreateEx(dwExStyle, lpszClassName, lpszWindowName, dwStyle, rect.left, rect.top, rect.right - rect.left,
                  rect.bottom - rect.top, (pParentWnd ? pParentWnd->m_hWnd : nullptr), (HMENU)(UINT_PTR)nID, lpParam);
}

BOOL CWnd::Create(LPCSTR lpszClassName, LPCSTR lpszWindowName, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd,
                  UINT nID, CCreateContext* pContext) {
  // WS_CHILD is always added, so top-level windows have to go through CreateEx. The context
  // travels as the creation parameter and reaches WM_CREATE in lpCreateParams.
  return CreateEx(0, lpszClassName, lpszWindowName, dwStyle | WS_CHILD, rect, pParentWnd, nID, (LPVOID)pContext);
}

BOOL CWnd::DestroyWindow() {
  if (!m_hWnd) return FALSE;
  HWND h = m_hWnd;
  // Looked up before the call, because afterwards the object may no longer exist and its members
  // cannot be read.
  bool perm = FromHandlePermanent(h) == this;
  BOOL r = ::DestroyWindow(h);
  if (!perm) m_hWnd = nullptr;  // `this` may be gone when it was permanent
  return r;
}

BOOL CWnd::IsWindow() const { return m_hWnd && ::IsWindow(m_hWnd); }

// A subclassed control falls back on its original procedure, which holds its native behaviour;
// other windows fall back on the system default. The global function needs the :: here, as the
// member has the same name.
LRESULT CWnd::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (m_pfnSuper) return ::CallWindowProc(m_pfnSuper, m_hWnd, message, wParam, lParam);
  return ::DefWindowProc(m_hWnd, message, wParam, lParam);
}

// Repeats the message as it arrived, with its original parameters. Values that a handler changed
// in its own arguments are not passed on; for that, call DefWindowProc directly.
LRESULT CWnd::Default() { return DefWindowProc(t_lastMsg.message, t_lastMsg.wParam, t_lastMsg.lParam); }

LRESULT CWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  LRESULT lResult = 0;
  if (!OnWndMsg(message, wParam, lParam, &lResult)) lResult = DefWindowProc(message, wParam, lParam);
  return lResult;
}

// The end of the CWnd part of the chain: the table holds just its end mark, so a search goes on to
// the map of CCmdTarget. Derived classes put their entries in front of this one.
const AFX_MSGMAP* CWnd::GetThisMessageMap() {
  static const AFX_MSGMAP_ENTRY entries[] = {{0, 0, 0, 0, AfxSig_end, nullptr, nullptr}};
  static const AFX_MSGMAP map = {&CCmdTarget::GetThisMessageMap, &entries[0]};
  return &map;
}

const AFX_MSGMAP* CWnd::GetMessageMap() const { return GetThisMessageMap(); }

// Returns TRUE when the message was handled, with the answer in pResult. On FALSE pResult is left
// alone and WindowProc goes to the default procedure.
BOOL CWnd::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
  LRESULT lResult = 0;
  // WM_COMMAND and WM_NOTIFY leave here whether handled or not, so a plain message entry for
  // either of them in the map is not looked at. Their handlers are found by id and code instead.
  if (message == WM_COMMAND) {
    if (OnCommand(wParam, lParam)) {
      *pResult = 1;
      return TRUE;
    }
    return FALSE;
  }
  if (message == WM_NOTIFY) {
    NMHDR* pNMHDR = reinterpret_cast<NMHDR*>(lParam);
    if (pNMHDR && pNMHDR->hwndFrom && OnNotify(wParam, lParam, &lResult)) {
      *pResult = lResult;
      return TRUE;
    }
    return FALSE;
  }
  // The window's own handler comes before reflection: a parent that handles WM_CTLCOLOREDIT, for
  // example, decides for its edit controls unless it passes the message on.
  if (const AFX_MSGMAP_ENTRY* e = FindMessageEntry(GetMessageMap(), message)) {
    AFX_MSGCALL call{message, wParam, lParam, 0, nullptr};
    *pResult = e->pfn(this, call);
    return TRUE;
  }
  // Owner-draw and control-colour messages go back to the control.
  HWND hWndChild = nullptr;
  // Each group names the control in its own way: in the structure, by id in wParam, or by handle
  // in lParam. A window's built-in scroll bar sends a null lParam, so its messages are not
  // reflected.
  switch (message) {
    case WM_DRAWITEM:
      hWndChild = lParam ? reinterpret_cast<LPDRAWITEMSTRUCT>(lParam)->hwndItem : nullptr;
      break;
    case WM_MEASUREITEM:
    case WM_COMPAREITEM:
    case WM_DELETEITEM:
      hWndChild = ::GetDlgItem(m_hWnd, (int)wParam);
      break;
    case WM_HSCROLL:
    case WM_VSCROLL:
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORBTN:
      hWndChild = (HWND)lParam;
      break;
    default:
      return FALSE;
  }
  if (hWndChild && ReflectLastMsg(hWndChild, &lResult)) {
    *pResult = lResult;
    return TRUE;
  }
  return FALSE;
}

// Offers the current message to the child's own object. A child without a permanent object cannot
// have handlers, so the answer is FALSE and the parent goes on.
BOOL CWnd::ReflectLastMsg(HWND hWndChild, LRESULT* pResult) {
  CWnd* pWnd = FromHandlePermanent(hWndChild);
  if (!pWnd) return FALSE;
  return pWnd->OnChildNotify(t_lastMsg.message, t_lastMsg.wParam, t_lastMsg.lParam, pResult);
}

BOOL CWnd::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
  return ReflectChildNotify(message, wParam, lParam, pResult);
}

// Turns a message sent to the parent into a lookup in the control's own map. Only commands and
// notifications are covered; a control that wants the reflected drawing, colour or scroll messages
// has to override OnChildNotify.
BOOL CWnd::ReflectChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
  if (message == WM_COMMAND) {
    int nCode = HIWORD(wParam);
    // The id is 0 because the control speaks of itself, and WM_REFLECT_BASE in the high word keeps
    // these entries apart from ordinary ones. The call names CCmdTarget so that an override of
    // OnCmdMsg, which could route the command further, is not run.
    if (CCmdTarget::OnCmdMsg(0, MAKELONG(nCode, WM_COMMAND + WM_REFLECT_BASE), nullptr, nullptr)) {
      if (pResult) *pResult = 1;
      return TRUE;
    }
    return FALSE;
  }
  if (message == WM_NOTIFY) {
    NMHDR* pNMHDR = reinterpret_cast<NMHDR*>(lParam);
    LRESULT r = 0;
    // The local result stands in when the caller gave no place for one, so the handler can write
    // its answer in either case.
    AFX_NOTIFY notify{pResult ? pResult : &r, pNMHDR};
    return CCmdTarget::OnCmdMsg(0, MAKELONG(pNMHDR->code, WM_NOTIFY + WM_REFLECT_BASE), &notify, nullptr);
  }
  return FALSE;
}

// Menus and accelerators send no control handle and are checked for being enabled first. A message
// from a control goes to the control's own object, and then through OnCmdMsg if that does not take
// it.
BOOL CWnd::OnCommand(WPARAM wParam, LPARAM lParam) {
  UINT nID = LOWORD(wParam);
  HWND hWndCtrl = (HWND)lParam;
  int nCode = HIWORD(wParam);
  if (!hWndCtrl) {
    // Menu or accelerator: a disabled command does not run.
    if (nID == 0) return FALSE;
    CTestCmdUI state;
    state.m_nID = nID;
    // Asks the update handlers for the state at this moment, since an accelerator can fire without
    // its menu having been opened and refreshed. A disabled command returns TRUE: it counts as
    // handled and goes no further.
    OnCmdMsg(nID, (int)CN_UPDATE_COMMAND_UI, &state, nullptr);
    if (!state.m_bEnabled) return TRUE;
    nCode = CN_COMMAND;
  } else {
    if (::GetParent(hWndCtrl) == m_hWnd || FromHandlePermanent(hWndCtrl)) {
      LRESULT r = 0;
      CWnd* pChild = FromHandlePermanent(hWndCtrl);
      if (pChild && pChild->OnChildNotify(WM_COMMAND, wParam, lParam, &r)) return TRUE;
    }
    if (nCode == 0) nCode = CN_COMMAND;  // BN_CLICKED reaches ON_COMMAND handlers too
  }
  return OnCmdMsg(nID, nCode, nullptr, nullptr);
}

// The sending control gets the first chance, then the command route. pChild is compared with this
// so that a window notifying itself is not asked twice.
BOOL CWnd::OnNotify(WPARAM, LPARAM lParam, LRESULT* pResult) {
  NMHDR* pNMHDR = reinterpret_cast<NMHDR*>(lParam);
  HWND hWndCtrl = pNMHDR->hwndFrom;
  UINT nID = (UINT)pNMHDR->idFrom;
  int nCode = (int)pNMHDR->code;
  if (CWnd* pChild = FromHandlePermanent(hWndCtrl)) {
    if (pChild != this && pChild->OnChildNotify(WM_NOTIFY, (WPARAM)nID, lParam, pResult)) return TRUE;
  }
  AFX_NOTIFY notify{pResult, pNMHDR};
  // The low word holds the notification code and the high word WM_NOTIFY, so these cannot be mixed
  // up with command codes. NM_CLICK, which is -2, becomes 0x004EFFFE.
  return OnCmdMsg(nID, MAKELONG(nCode, WM_NOTIFY), &notify, nullptr);
}

BOOL CWnd::PreTranslateMessage(MSG*) { return FALSE; }

// Goes from the window the message is meant for up through its parents until one of them takes it.
// hWndStop is tested after its own turn, so it is asked as well; windows without a permanent
// object are passed over.
BOOL CWnd::WalkPreTranslateTree(HWND hWndStop, MSG* pMsg) {
  for (HWND h = pMsg->hwnd; h; h = ::GetParent(h)) {
    if (CWnd* p = FromHandlePermanent(h))
      if (p->PreTranslateMessage(pMsg)) return TRUE;
    if (h == hWndStop) break;
  }
  return FALSE;
}

LRESULT CWnd::SendMessage(UINT message, WPARAM wParam, LPARAM lParam) const {
  return ::SendMessage(m_hWnd, message, wParam, lParam);
}

BOOL CWnd::PostMessage(UINT message, WPARAM wParam, LPARAM lParam) const {
  return ::PostMessage(m_hWnd, message, wParam, lParam);
}

static void SendToDescendants(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam, BOOL bDeep, BOOL bOnlyPerm) {
  for (HWND h = ::GetWindow(hWnd, GW_CHILD); h;) {
    // The next sibling is fetched before the message is sent, as the receiver may destroy itself.
    // For the same reason the window is tested again before going down into its children.
    HWND next = ::GetWindow(h, GW_HWNDNEXT);
    if (bOnlyPerm) {
      // Calls the object directly rather than through ::SendMessage, so a procedure installed over
      // AfxWndProc does not see the message.
      if (CWnd* p = CWnd::FromHandlePermanent(h)) AfxCallWndProc(p, h, message, wParam, lParam);
    } else {
      ::SendMessage(h, message, wParam, lParam);
    }
    if (bDeep && ::IsWindow(h)) SendToDescendants(h, message, wParam, lParam, bDeep, bOnlyPerm);
    h = next;
  }
}

void CWnd::SendMessageToDescendants(UINT message, WPARAM wParam, LPARAM lParam, BOOL bDeep, BOOL bOnlyPerm) {
  SendToDescendants(m_hWnd, message, wParam, lParam, bDeep, bOnlyPerm);
}

// Text, relatives and ids ---------------------------------------------------------------

void CWnd::SetWindowText(LPCSTR lpszString) { ::SetWindowText(m_hWnd, lpszString); }
int CWnd::GetWindowText(LPSTR buf, int n) const { return ::GetWindowText(m_hWnd, buf, n); }
int CWnd::GetWindowTextLength() const { return ::GetWindowTextLength(m_hWnd); }
void CWnd::GetWindowText(CString& rString) const {
  int n = GetWindowTextLength();
  ::GetWindowText(m_hWnd, rString.GetBufferSetLength(n + 1), n + 1);
  rString.ReleaseBuffer();
}

CWnd* CWnd::GetParent() const { return FromHandle(::GetParent(m_hWnd)); }
CWnd* CWnd::SetParent(CWnd* pWndNewParent) { return FromHandle(::SetParent(m_hWnd, (pWndNewParent ? pWndNewParent->m_hWnd : nullptr))); }
// An owner set in m_hWndOwner wins over the one the system knows; a child window, which has no
// system owner, gets its parent.
CWnd* CWnd::GetOwner() const {
  if (m_hWndOwner) return FromHandle(m_hWndOwner);
  HWND h = ::GetWindow(m_hWnd, GW_OWNER);
  return FromHandle(h ? h : ::GetParent(m_hWnd));
}

CWnd* CWnd::GetTopLevelParent() const {
  // Stops at the first window without WS_CHILD, since ::GetParent on a popup would return its
  // owner and lead out of this window's own tree.
  HWND h = m_hWnd;
  while (h && (::GetWindowLongPtr(h, GWL_STYLE) & WS_CHILD) && ::GetParent(h)) h = ::GetParent(h);
  return FromHandle(h);
}

CWnd* CWnd::GetTopLevelOwner() const {
  HWND h = m_hWnd;
  for (HWND o; h && (o = ::GetWindow(h, GW_OWNER)) != nullptr;) h = o;
  return FromHandle(h);
}

CFrameWnd* CWnd::GetParentFrame() const {
  for (HWND h = ::GetParent(m_hWnd); h; h = ::GetParent(h)) {
    CWnd* p = FromHandlePermanent(h);
    if (p && p->IsKindOf(RUNTIME_CLASS(CFrameWnd))) return static_cast<CFrameWnd*>(p);
  }
  return nullptr;
}

// The window itself counts if it is a frame. From there the search jumps from frame to enclosing
// frame, so a frame nested in another gives the outermost one.
CFrameWnd* CWnd::GetTopLevelFrame() const {
  CFrameWnd* pFrame = IsKindOf(RUNTIME_CLASS(CFrameWnd)) ? (CFrameWnd*)this : GetParentFrame();
  while (pFrame) {
    CFrameWnd* up = pFrame->GetParentFrame();
    if (!up) break;
    pFrame = up;
  }
  return pFrame;
}

// Looks through all direct children before going deeper, so a near match wins over one inside an
// earlier sibling. With bOnlyPerm set, a matching window without a permanent object does not end
// the search.
CWnd* CWnd::GetDescendantWindow(int nID, BOOL bOnlyPerm) const {
  for (HWND h = ::GetWindow(m_hWnd, GW_CHILD); h; h = ::GetWindow(h, GW_HWNDNEXT)) {
    if (::GetDlgCtrlID(h) == nID) {
      CWnd* p = bOnlyPerm ? FromHandlePermanent(h) : FromHandle(h);
      if (p) return p;
    }
  }
  for (HWND h = ::GetWindow(m_hWnd, GW_CHILD); h; h = ::GetWindow(h, GW_HWNDNEXT)) {
    CWnd tmp;
    tmp.m_hWnd = h;
    CWnd* p = tmp.GetDescendantWindow(nID, bOnlyPerm);
    tmp.m_hWnd = nullptr;
    if (p) return p;
  }
  return nullptr;
}

CWnd* CWnd::GetWindow(UINT nCmd) const { return FromHandle(::GetWindow(m_hWnd, nCmd)); }
CWnd* CWnd::GetNextWindow(UINT nFlag) const { return FromHandle(::GetWindow(m_hWnd, nFlag)); }
CWnd* CWnd::GetTopWindow() const { return FromHandle(::GetTopWindow(m_hWnd)); }
BOOL CWnd::IsChild(const CWnd* pWnd) const { return pWnd && ::IsChild(m_hWnd, pWnd->m_hWnd); }

CWnd* CWnd::GetDlgItem(int nID) const { return FromHandle(::GetDlgItem(m_hWnd, nID)); }
void CWnd::GetDlgItem(int nID, HWND* phWnd) const { *phWnd = ::GetDlgItem(m_hWnd, nID); }
int CWnd::GetDlgCtrlID() const { return ::GetDlgCtrlID(m_hWnd); }
int CWnd::SetDlgCtrlID(int nID) { return (int)::SetWindowLongPtr(m_hWnd, GWLP_ID, nID); }
void CWnd::SetDlgItemText(int nID, LPCSTR s) { ::SetDlgItemText(m_hWnd, nID, s); }
int CWnd::GetDlgItemText(int nID, LPSTR s, int n) const { return (int)::GetDlgItemText(m_hWnd, nID, s, n); }
int CWnd::GetDlgItemText(int nID, CString& rString) const {
  // Emptied first, so a missing control gives an empty string and length 0 instead of the caller's
  // old text.
  rString.Empty();
  if (HWND h = ::GetDlgItem(m_hWnd, nID)) FromHandle(h)->GetWindowText(rString);
  return rString.GetLength();
}
UINT CWnd::GetDlgItemInt(int nID, BOOL* lpTrans, BOOL bSigned) const {
  return ::GetDlgItemInt(m_hWnd, nID, lpTrans, bSigned);
}
void CWnd::SetDlgItemInt(int nID, UINT nValue, BOOL bSigned) { ::SetDlgItemInt(m_hWnd, nID, nValue, bSigned); }
void CWnd::CheckDlgButton(int nIDButton, UINT nCheck) { SendDlgItemMessage(nIDButton, BM_SETCHECK, nCheck, 0); }
UINT CWnd::IsDlgButtonChecked(int nIDButton) const { return (UINT)SendDlgItemMessage(nIDButton, BM_GETCHECK, 0, 0); }
// Both ends are included, and the other buttons in the range are cleared. An nCheck outside the
// range leaves none checked.
void CWnd::CheckRadioButton(int nFirst, int nLast, int nCheck) {
  for (int id = nFirst; id <= nLast; ++id) CheckDlgButton(id, id == nCheck ? BST_CHECKED : BST_UNCHECKED);
}
int CWnd::GetCheckedRadioButton(int nFirst, int nLast) {
  for (int id = nFirst; id <= nLast; ++id)
    if (IsDlgButtonChecked(id)) return id;
  return 0;
}
LRESULT CWnd::SendDlgItemMessage(int nID, UINT message, WPARAM wParam, LPARAM lParam) const {
  return ::SendDlgItemMessage(m_hWnd, nID, message, wParam, lParam);
}

// Collects the direct children that can take a tab stop now, in sibling order, and steps from
// pWndCtl. If that is null or not among them, the result is the first one, or the last when going
// backwards.
CWnd* CWnd::GetNextDlgTabItem(CWnd* pWndCtl, BOOL bPrevious) const {
  std::vector<HWND> tabs;
  for (HWND h = ::GetWindow(m_hWnd, GW_CHILD); h; h = ::GetWindow(h, GW_HWNDNEXT)) {
    LONG_PTR s = ::GetWindowLongPtr(h, GWL_STYLE);
    if ((s & WS_TABSTOP) && (s & WS_VISIBLE) && !(s & WS_DISABLED)) tabs.push_back(h);
  }
  if (tabs.empty()) return nullptr;
  auto it = std::find(tabs.begin(), tabs.end(), pWndCtl ? pWndCtl->m_hWnd : nullptr);
  if (it == tabs.end()) return FromHandle(bPrevious ? tabs.back() : tabs.front());
  size_t i = it - tabs.begin();
  // Wraps at both ends. The size is added before subtracting because i is unsigned: with three
  // controls, back from 0 gives (0 + 3 - 1) % 3 = 2, and forward from 2 gives 0.
  i = bPrevious ? (i + tabs.size() - 1) % tabs.size() : (i + 1) % tabs.size();
  return FromHandle(tabs[i]);
}

// State and geometry -----------------------------------------------------------------

BOOL CWnd::ShowWindow(int nCmdShow) { return ::ShowWindow(m_hWnd, nCmdShow); }
BOOL CWnd::IsWindowVisible() const { return ::IsWindowVisible(m_hWnd); }
BOOL CWnd::EnableWindow(BOOL bEnable) { return ::EnableWindow(m_hWnd, bEnable); }
BOOL CWnd::IsWindowEnabled() const { return ::IsWindowEnabled(m_hWnd); }
BOOL CWnd::IsIconic() const { return ::IsIconic(m_hWnd); }
BOOL CWnd::IsZoomed() const { return ::IsZoomed(m_hWnd); }
void CWnd::MoveWindow(int x, int y, int w, int h, BOOL bRepaint) { ::MoveWindow(m_hWnd, x, y, w, h, bRepaint); }
void CWnd::MoveWindow(LPCRECT r, BOOL bRepaint) {
  ::MoveWindow(m_hWnd, r->left, r->top, r->right - r->left, r->bottom - r->top, bRepaint);
}
BOOL CWnd::SetWindowPos(const CWnd* pAfter, int x, int y, int cx, int cy, UINT nFlags) {
  return ::SetWindowPos(m_hWnd, pAfter ? pAfter->m_hWnd : nullptr, x, y, cx, cy, nFlags);
}
void CWnd::GetWindowRect(LPRECT r) const { ::GetWindowRect(m_hWnd, r); }
void CWnd::GetClientRect(LPRECT r) const { ::GetClientRect(m_hWnd, r); }
void CWnd::ClientToScreen(LPPOINT p) const { ::ClientToScreen(m_hWnd, p); }
// Converts the two corners separately, relying on left/top and right/bottom lying in a RECT just
// as x/y do in a POINT.
void CWnd::ClientToScreen(LPRECT r) const {
  ::ClientToScreen(m_hWnd, reinterpret_cast<LPPOINT>(&r->left));
  ::ClientToScreen(m_hWnd, reinterpret_cast<LPPOINT>(&r->right));
}
void CWnd::ScreenToClient(LPPOINT p) const { ::ScreenToClient(m_hWnd, p); }
void CWnd::ScreenToClient(LPRECT r) const {
  ::ScreenToClient(m_hWnd, reinterpret_cast<LPPOINT>(&r->left));
  ::ScreenToClient(m_hWnd, reinterpret_cast<LPPOINT>(&r->right));
}
BOOL CWnd::GetWindowPlacement(WINDOWPLACEMENT* p) const { return ::GetWindowPlacement(m_hWnd, p); }
BOOL CWnd::SetWindowPlacement(const WINDOWPLACEMENT* p) { return ::SetWindowPlacement(m_hWnd, p); }
void CWnd::CenterWindow(CWnd* pAlternateOwner) {
  CRect r, area;
  GetWindowRect(&r);
  // The alternate owner comes first, then the parent; with neither, the window is centred on the
  // screen. A 200 wide window over an area from 0 to 1024 starts at 412.
  HWND owner = pAlternateOwner ? pAlternateOwner->m_hWnd : ::GetParent(m_hWnd);
  if (owner) ::GetWindowRect(owner, &area);
  else area.SetRect(0, 0, ::GetSystemMetrics(SM_CXSCREEN), ::GetSystemMetrics(SM_CYSCREEN));
  CPoint p(area.left + (area.Width() - r.Width()) / 2, area.top + (area.Height() - r.Height()) / 2);
  // The place was worked out in screen coordinates, but a child is positioned relative to its
  // parent's client area.
  if ((GetStyle() & WS_CHILD) && ::GetParent(m_hWnd)) ::ScreenToClient(::GetParent(m_hWnd), &p);
  ::SetWindowPos(m_hWnd, nullptr, p.x, p.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}
void CWnd::BringWindowToTop() { ::BringWindowToTop(m_hWnd); }
void CWnd::Invalidate(BOOL bErase) { ::InvalidateRect(m_hWnd, nullptr, bErase); }
void CWnd::InvalidateRect(LPCRECT r, BOOL bErase) { ::InvalidateRect(m_hWnd, r, bErase); }
void CWnd::UpdateWindow() { ::UpdateWindow(m_hWnd); }
BOOL CWnd::RedrawWindow(LPCRECT r, void* rgn, UINT flags) { return ::RedrawWindow(m_hWnd, r, (HRGN)rgn, flags); }
void CWnd::SetRedraw(BOOL bRedraw) { SendMessage(WM_SETREDRAW, bRedraw, 0); }
void CWnd::DragAcceptFiles(BOOL bAccept) { ModifyStyleEx(bAccept ? 0 : WS_EX_ACCEPTFILES, bAccept ? WS_EX_ACCEPTFILES : 0); }

CWnd* CWnd::SetFocus() { return FromHandle(::SetFocus(m_hWnd)); }
CWnd* CWnd::GetFocus() { return FromHandle(::GetFocus()); }
CWnd* CWnd::SetCapture() { return FromHandle(::SetCapture(m_hWnd)); }
CWnd* CWnd::GetCapture() { return FromHandle(::GetCapture()); }
CWnd* CWnd::GetActiveWindow() { return FromHandle(::GetActiveWindow()); }
CWnd* CWnd::SetActiveWindow() { return FromHandle(::SetActiveWindow(m_hWnd)); }
CWnd* CWnd::GetForegroundWindow() { return FromHandle(::GetForegroundWindow()); }
BOOL CWnd::SetForegroundWindow() { return ::SetForegroundWindow(m_hWnd); }
CWnd* CWnd::GetDesktopWindow() { return FromHandle(::GetDesktopWindow()); }
CWnd* CWnd::WindowFromPoint(POINT point) { return FromHandle(::WindowFromPoint(point)); }
UINT_PTR CWnd::SetTimer(UINT_PTR nIDEvent, UINT nElapse, void (*lpfnTimer)(HWND, UINT, UINT_PTR, DWORD)) {
  return ::SetTimer(m_hWnd, nIDEvent, nElapse, lpfnTimer);
}
BOOL CWnd::KillTimer(UINT_PTR nIDEvent) { return ::KillTimer(m_hWnd, nIDEvent); }

DWORD CWnd::GetStyle() const { return (DWORD)::GetWindowLongPtr(m_hWnd, GWL_STYLE); }
DWORD CWnd::GetExStyle() const { return (DWORD)::GetWindowLongPtr(m_hWnd, GWL_EXSTYLE); }
// Bits are removed before others are added, so a bit named in both ends up set: style 6, remove 2,
// add 1 gives 5. FALSE means that nothing changed.
static BOOL ModifyLong(HWND h, int index, DWORD dwRemove, DWORD dwAdd, UINT nFlags) {
  DWORD style = (DWORD)::GetWindowLongPtr(h, index);
  DWORD newStyle = (style & ~dwRemove) | dwAdd;
  if (style == newStyle) return FALSE;
  ::SetWindowLongPtr(h, index, (LONG_PTR)newStyle);
  // Needed for changes that take effect only on repositioning, such as SWP_FRAMECHANGED for a new
  // border. Place, size and order stay as they are.
  if (nFlags) ::SetWindowPos(h, nullptr, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | nFlags);
  return TRUE;
}
BOOL CWnd::ModifyStyle(DWORD r, DWORD a, UINT f) { return ModifyLong(m_hWnd, GWL_STYLE, r, a, f); }
BOOL CWnd::ModifyStyleEx(DWORD r, DWORD a, UINT f) { return ModifyLong(m_hWnd, GWL_EXSTYLE, r, a, f); }

CMenu* CWnd::GetMenu() const { return CMenu::FromHandle(::GetMenu(m_hWnd)); }
BOOL CWnd::SetMenu(CMenu* pMenu) { return ::SetMenu(m_hWnd, pMenu ? pMenu->m_hMenu : nullptr); }
// The window menu of a window with WS_SYSMENU (null for others, and after a
// revert); its commands reach the window as WM_SYSCOMMAND.
CMenu* CWnd::GetSystemMenu(BOOL bRevert) const {
  auto& menus = SystemMenus();
  // Menus of windows that are gone are dropped on each call, whichever window is asking. The
  // iterator comes from erase, as the erased one is no longer valid.
  for (auto it = menus.begin(); it != menus.end();)
    it = ::IsWindow(it->first) ? std::next(it) : menus.erase(it);
  if (bRevert) {
    // Deletes the changed menu, so pointers returned for this window before are dead. The next
    // request builds a fresh standard menu.
    menus.erase(m_hWnd);
    return nullptr;
  }
  if (!::IsWindow(m_hWnd) || !(::GetWindowLongPtr(m_hWnd, GWL_STYLE) & WS_SYSMENU)) return nullptr;
  std::unique_ptr<CMenu>& menu = menus[m_hWnd];
  if (!menu) menu = StandardSystemMenu();
  // The table keeps ownership; the caller must not delete the menu.
  return menu.get();
}

int CWnd::MessageBox(LPCSTR lpszText, LPCSTR lpszCaption, UINT nType) {
  return ::MessageBox(m_hWnd, lpszText, lpszCaption ? lpszCaption : AfxGetAppName(), nType);
}

// TRUE copies from the controls to the members, FALSE the other way. A CUserException stops the
// exchange and gives FALSE, and members copied before it keep their new values. Other exceptions
// pass on to the caller.
BOOL CWnd::UpdateData(BOOL bSaveAndValidate) {
  CDataExchange dx(this, bSaveAndValidate);
  try {
    DoDataExchange(&dx);
  } catch (CUserException* e) {
    e->Delete();
    return FALSE;
  }
  return TRUE;
}

// Lays out the control bars (children with ids in [nIDFirst, nIDLast]) along
// the client edges; the child nIDLeftOver gets what remains.
void CWnd::RepositionBars(UINT nIDFirst, UINT nIDLast, UINT nIDLeftOver, UINT nFlag, LPRECT lpRectParam,
                          LPCRECT lpRectClient, BOOL bStretch) {
  AFX_SIZEPARENTPARAMS layout{};
  layout.bStretch = bStretch;
  if (lpRectClient) layout.rect = *lpRectClient;
  else ::GetClientRect(m_hWnd, &layout.rect);
  // Not a real deferred-position handle, just null or non-null to tell a query from a layout, so
  // it must not be given to the system.
  layout.hDWP = (nFlag == 1 /*reposQuery*/) ? nullptr : (void*)1;
  HWND hWndLeftOver = nullptr;
  for (HWND h = ::GetWindow(m_hWnd, GW_CHILD); h; h = ::GetWindow(h, GW_HWNDNEXT)) {
    UINT id = (UINT)::GetDlgCtrlID(h);
    // Tested before the range, so the left-over window is not treated as a bar even if its id lies
    // within it. The bars share one layout structure in sibling order: if the first takes 30 from
    // the top, the next starts from what is left.
    if (id == nIDLeftOver) hWndLeftOver = h;
    else if (id >= nIDFirst && id <= nIDLast) ::SendMessage(h, WM_SIZEPARENT, 0, (LPARAM)&layout);
  }
  // A query ends here with the remaining area handed back, before the left-over window is moved.
  if (nFlag == 1) {
    if (lpRectParam) *lpRectParam = layout.rect;
    return;
  }
  if (hWndLeftOver) {
    CRect r(layout.rect);
    if (nFlag == 2 /*reposExtra*/ && lpRectParam) r.DeflateRect(lpRectParam->left, lpRectParam->top,
                                                             lpRectParam->right, lpRectParam->bottom);
    ::MoveWindow(hWndLeftOver, r.left, r.top, r.Width(), r.Height(), TRUE);
  }
}


// Default handlers ------------------------------------------------------------------

int CWnd::OnCreate(LPCREATESTRUCT) { return (int)Default(); }
// These handlers ignore their decoded arguments and repeat the raw message through Default(), so
// an override that calls its base version gets the native behaviour for the original parameters.
void CWnd::OnDestroy() { Default(); }
void CWnd::OnNcDestroy() { Default(); }
void CWnd::OnClose() { Default(); }
void CWnd::OnSize(UINT, int, int) { Default(); }
void CWnd::OnMove(int, int) { Default(); }
void CWnd::OnPaint() { Default(); }
void CWnd::OnNcPaint() { Default(); }
BOOL CWnd::OnEraseBkgnd(CDC*) { return (BOOL)Default(); }
void CWnd::OnTimer(UINT_PTR) { Default(); }
BOOL CWnd::OnSetCursor(CWnd*, UINT, UINT) { return (BOOL)Default(); }
void CWnd::OnSetFocus(CWnd*) { Default(); }
void CWnd::OnKillFocus(CWnd*) { Default(); }
void CWnd::OnEnable(BOOL) { Default(); }
void CWnd::OnShowWindow(BOOL, UINT) { Default(); }
void CWnd::OnActivate(UINT, CWnd*, BOOL) { Default(); }
void CWnd::OnActivateApp(BOOL, DWORD) { Default(); }
void CWnd::OnChildActivate() { Default(); }
void CWnd::OnLButtonDown(UINT, CPoint) { Default(); }
void CWnd::OnLButtonUp(UINT, CPoint) { Default(); }
void CWnd::OnLButtonDblClk(UINT, CPoint) { Default(); }
void CWnd::OnRButtonDown(UINT, CPoint) { Default(); }
void CWnd::OnRButtonUp(UINT, CPoint) { Default(); }
void CWnd::OnRButtonDblClk(UINT, CPoint) { Default(); }
void CWnd::OnMButtonDown(UINT, CPoint) { Default(); }
void CWnd::OnMButtonUp(UINT, CPoint) { Default(); }
void CWnd::OnMButtonDblClk(UINT, CPoint) { Default(); }
void CWnd::OnMouseMove(UINT, CPoint) { Default(); }
BOOL CWnd::OnMouseWheel(UINT, short, CPoint) { return (BOOL)Default(); }
int CWnd::OnMouseActivate(CWnd*, UINT, UINT) { return (int)Default(); }
void CWnd::OnCaptureChanged(CWnd*) { Default(); }
void CWnd::OnKeyDown(UINT, UINT, UINT) { Default(); }
void CWnd::OnKeyUp(UINT, UINT, UINT) { Default(); }
void CWnd::OnChar(UINT, UINT, UINT) { Default(); }
void CWnd::OnSysKeyDown(UINT, UINT, UINT) { Default(); }
void CWnd::OnSysCommand(UINT, LPARAM) { Default(); }
void CWnd::OnGetMinMaxInfo(MINMAXINFO*) { Default(); }
LRESULT CWnd::OnNcHitTest(CPoint) { return Default(); }
void CWnd::OnNcCalcSize(BOOL, NCCALCSIZE_PARAMS*) { Default(); }
BOOL CWnd::OnNcActivate(BOOL) { return (BOOL)Default(); }
void CWnd::OnNcLButtonDown(UINT, CPoint) { Default(); }
void CWnd::OnNcLButtonDblClk(UINT, CPoint) { Default(); }
void CWnd::OnWindowPosChanged(WINDOWPOS*) { Default(); }
void CWnd::OnWindowPosChanging(WINDOWPOS*) { Default(); }
void CWnd::OnDropFiles(HDROP) { Default(); }
BOOL CWnd::OnQueryEndSession() { return (BOOL)Default(); }
void CWnd::OnEndSession(BOOL) { Default(); }
void CWnd::OnPaletteChanged(CWnd*) { Default(); }
BOOL CWnd::OnQueryNewPalette() { return (BOOL)Default(); }
void CWnd::OnContextMenu(CWnd*, CPoint) { Default(); }
void CWnd::OnHScroll(UINT, UINT, CScrollBar*) { Default(); }
void CWnd::OnVScroll(UINT, UINT, CScrollBar*) { Default(); }
HBRUSH CWnd::OnCtlColor(CDC*, CWnd*, UINT) { return (HBRUSH)Default(); }
// Reached when a derived class lists the message in its map, which keeps OnWndMsg from reflecting
// it. Reflecting here lets such a class draw some items itself and leave the rest to the controls
// by calling the base version.
void CWnd::OnDrawItem(int, LPDRAWITEMSTRUCT p) {
  if (!p || !ReflectLastMsg(p->hwndItem)) Default();
}
void CWnd::OnMeasureItem(int nIDCtl, LPMEASUREITEMSTRUCT) {
  if (!ReflectLastMsg(::GetDlgItem(m_hWnd, nIDCtl))) Default();
}
void CWnd::OnInitMenuPopup(CMenu*, UINT, BOOL) { Default(); }
void CWnd::OnMenuSelect(UINT, UINT, HMENU) { Default(); }
void CWnd::OnCancelMode() { Default(); }
void CWnd::OnParentNotify(UINT, LPARAM) { Default(); }
void CWnd::OnSettingChange(UINT, LPCSTR) { Default(); }
void CWnd::OnSysColorChange() { Default(); }
BOOL CWnd::OnCopyData(CWnd*, COPYDATASTRUCT*) { return (BOOL)Default(); }
UINT CWnd::OnGetDlgCode() { return (UINT)Default(); }
void CWnd::OnMDIActivate(BOOL, CWnd*, CWnd*) { Default(); }

// The member hides the Win32 function of the same name, hence the ::. Without an overlap this
// rectangle becomes empty and the result is FALSE.
BOOL CRect::IntersectRect(LPCRECT a, LPCRECT b) { return ::IntersectRect(this, a, b); }
BOOL CRect::UnionRect(LPCRECT a, LPCRECT b) { return ::UnionRect(this, a, b); }
