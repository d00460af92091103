// Command targets and message maps. Included by afxwin.h.
//
// A class with a message map declares DECLARE_MESSAGE_MAP() and defines
//
//   BEGIN_MESSAGE_MAP(CMyView, CView)
//     ON_COMMAND(ID_EDIT_COPY, &CMyView::OnEditCopy)
//     ON_UPDATE_COMMAND_UI(ID_EDIT_COPY, &CMyView::OnUpdateEditCopy)
//     ON_WM_SIZE()
//     ON_MESSAGE(WM_APP + 1, &CMyView::OnMyMessage)
//   END_MESSAGE_MAP()
//
// Handlers are named as member pointers (&Class::Handler). Every entry holds a
// small thunk that calls the handler with the unpacked message arguments.
#pragma once

#include "afx.h"


// Turns commands, notifications and window messages into calls on member functions through static
// tables. The map macros build one table per class and link it to the base class's table; each ON_
// macro adds a row of match keys, an AfxSig and a thunk that unpacks AFX_MSGCALL for the handler.
// Commands and notifications enter through OnCmdMsg, and DispatchCmdMsg calls the matching row;
// FindMessageEntry looks up the other window messages. Interface updates take the command route
// too, with a CCmdUI in pExtra that carries the handler's answer back.
class CCmdTarget;
class CCmdUI;
class CWnd;
class CMenu;
class CDC;
class CScrollBar;
struct tagNMHDR;

// Command notification codes given to OnCmdMsg.
#define CN_COMMAND 0
// OnCmdMsg takes the code as an int, where this value is -1, while the table stores it as the UINT
// 0xFFFFFFFF. A control's code in WM_COMMAND is 16 bits wide, at most 0xFFFF, so it cannot collide
// with this one.
#define CN_UPDATE_COMMAND_UI ((UINT)(-1))
#define CN_EVENT ((UINT)(-2))

// What a handler thunk receives.
struct AFX_MSGCALL {
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
  UINT nID;         // command or control id
  void* pExtra;     // CCmdUI* for update handlers, AFX_NOTIFY* for notifications
};

// Extra argument of WM_NOTIFY routing.
struct AFX_NOTIFY {
  // The handler writes the message result here. The thunk's own return value says only whether the
  // notification was handled, so the two must not be mixed up.
  LRESULT* pResult;
  struct tagNMHDR* pNMHDR;
};

// A plain function pointer, so the lambdas in the macros must stay free of captures. The member
// pointer is written into each lambda's body instead of being stored in the row.
typedef LRESULT (*AFX_THUNK)(CCmdTarget* pTarget, AFX_MSGCALL& call);

// Kinds of entries; they decide how the thunk's result is read.
enum AfxSig : UINT {
  // Marks the closing row of each table. AFX_MSGMAP holds no row count, so a search has to stop
  // here.
  AfxSig_end = 0,
  AfxSig_cmd,      // command handler: always handled
  AfxSig_cmdex,    // command handler answering whether it handled it
  AfxSig_cmdui,    // update handler: handled unless it called ContinueRouting
  AfxSig_notify,   // notification handler: always handled
  AfxSig_notifyex, // notification handler answering whether it handled it
  AfxSig_msg,      // window message: the thunk's value is the message result
};

struct AFX_MSGMAP_ENTRY {
  UINT nMessage;   // window message (WM_COMMAND, WM_NOTIFY or any other)
  UINT nCode;      // control or notification code (CN_COMMAND, CN_UPDATE_COMMAND_UI, BN_CLICKED...)
  UINT nID;        // first command or control id
  // The range includes this id. Macros for a single id store it in both fields, so one range test
  // serves both forms.
  UINT nLastID;    // last id of a range
  UINT nSig;       // AfxSig
  AFX_THUNK pfn;
  // Holds an address because the number is known only at run time, once the message has been
  // registered. It is null in the rows of the other macros.
  const UINT* pnRegisteredMessage;  // ON_REGISTERED_MESSAGE: the variable holding the number
};

struct AFX_MSGMAP {
  // A function rather than a pointer to the map: the base's table is a local static, built on
  // first call, so maps in different source files do not depend on initialization order.
  const AFX_MSGMAP* (*pfnGetBaseMap)();
  const AFX_MSGMAP_ENTRY* lpEntries;
};

// A row alone cannot be called, because its thunk also needs the object, so a handler is described
// by the pair.
struct AFX_CMDHANDLERINFO {
  CCmdTarget* pTarget;
  const AFX_MSGMAP_ENTRY* pEntry;
};

// Leaves the access level at protected, so members declared after it need their own access label.
// The override requires a base with a virtual GetMessageMap, which CCmdTarget supplies.
#define DECLARE_MESSAGE_MAP() \
 protected: \
  static const AFX_MSGMAP* GetThisMessageMap(); \
  const AFX_MSGMAP* GetMessageMap() const override;

// The virtual function yields the map of the object's real class, while the static one names
// exactly this class's map, which a derived map needs for its link. The function and the array
// stay open until END_MESSAGE_MAP. Because the thunks are written inside a member function, they
// can reach private and protected handlers. A base class without its own map is fine, since lookup
// then finds the inherited function, but naming a more distant base leaves the handlers of the
// skipped class out of the chain.
#define BEGIN_MESSAGE_MAP(theClass, baseClass) \
  const AFX_MSGMAP* theClass::GetMessageMap() const { return GetThisMessageMap(); } \
  const AFX_MSGMAP* theClass::GetThisMessageMap() { \
    typedef theClass ThisClass; \
    typedef baseClass TheBaseClass; \
    static const AFX_MSGMAP_ENTRY _messageEntries[] = {

// Adds the end row and closes what BEGIN_MESSAGE_MAP opened. Both tables are static, so the
// returned address stays valid after the function returns.
#define END_MESSAGE_MAP() \
      {0, 0, 0, 0, AfxSig_end, nullptr, nullptr}}; \
    static const AFX_MSGMAP messageMap = {&TheBaseClass::GetThisMessageMap, &_messageEntries[0]}; \
    return &messageMap; \
  }

// An unchecked downcast: a thunk may be called only with an object of the class that owns the map,
// or of one derived from it.
#define AFX_OBJ(t) static_cast<ThisClass*>(t)

// Commands and update handlers -------------------------------------------------------

#define ON_COMMAND(id, memberFxn) \
  {WM_COMMAND, CN_COMMAND, (UINT)(id), (UINT)(id), AfxSig_cmd, \
   [](CCmdTarget* t, AFX_MSGCALL&) -> LRESULT { (AFX_OBJ(t)->*(memberFxn))(); return TRUE; }, nullptr},

// The handler receives the id and its result is passed on; FALSE means the command was not
// handled.
#define ON_COMMAND_EX(id, memberFxn) \
  {WM_COMMAND, CN_COMMAND, (UINT)(id), (UINT)(id), AfxSig_cmdex, \
   [](CCmdTarget* t, AFX_MSGCALL& c) -> LRESULT { return (AFX_OBJ(t)->*(memberFxn))(c.nID); }, nullptr},

// The handler receives the actual id, so one function can serve a block: with the range 200 to
// 204, command 202 calls it with 202.
#define ON_COMMAND_RANGE(id, idLast, memberFxn) \
  {WM_COMMAND, CN_COMMAND, (UINT)(id), (UINT)(idLast), AfxSig_cmd, \
   [](CCmdTarget* t, AFX_MSGCALL& c) -> LRESULT { (AFX_OBJ(t)->*(memberFxn))(c.nID); return TRUE; }, nullptr},

#define ON_COMMAND_EX_RANGE(id, idLast, memberFxn) \
  {WM_COMMAND, CN_COMMAND, (UINT)(id), (UINT)(idLast), AfxSig_cmdex, \
   [](CCmdTarget* t, AFX_MSGCALL& c) -> LRESULT { return (AFX_OBJ(t)->*(memberFxn))(c.nID); }, nullptr},

// The thunk returns 0 whatever happens, so the outcome must be read from the CCmdUI, not from the
// result. pExtra must have been a CCmdUI* when it became a void*, since the cast back assumes that
// type.
#define ON_UPDATE_COMMAND_UI(id, memberFxn) \
  {WM_COMMAND, CN_UPDATE_COMMAND_UI, (UINT)(id), (UINT)(id), AfxSig_cmdui, \
   [](CCmdTarget* t, AFX_MSGCALL& c) -> LRESULT { \
     (AFX_OBJ(t)->*(memberFxn))(static_cast<CCmdUI*>(c.pExtra)); return 0; }, nullptr},

// Unlike the command ranges, the handler is not passed the id; it has to read m_nID from the
// CCmdUI.
#define ON_UPDATE_COMMAND_UI_RANGE(id, idLast, memberFxn) \
  {WM_COMMAND, CN_UPDATE_COMMAND_UI, (UINT)(id), (UINT)(idLast), AfxSig_cmdui, \
   [](CCmdTarget* t, AFX_MSGCALL& c) -> LRESULT { \
     (AFX_OBJ(t)->*(memberFxn))(static_cast<CCmdUI*>(c.pExtra)); return 0; }, nullptr},

// Control notifications through WM_COMMAND.
#define ON_CONTROL(wNotifyCode, id, memberFxn) \
  {WM_COMMAND, (UINT)(wNotifyCode), (UINT)(id), (UINT)(id), AfxSig_cmd, \
   [](CCmdTarget* t, AFX_MSGCALL&) -> LRESULT { (AFX_OBJ(t)->*(memberFxn))(); return TRUE; }, nullptr},

#define ON_CONTROL_RANGE(wNotifyCode, id, idLast, memberFxn) \
  {WM_COMMAND, (UINT)(wNotifyCode), (UINT)(id), (UINT)(idLast), AfxSig_cmd, \
   [](CCmdTarget* t, AFX_MSGCALL& c) -> LRESULT { (AFX_OBJ(t)->*(memberFxn))(c.nID); return TRUE; }, nullptr},

// BN_CLICKED is 0 in Windows, the same as CN_COMMAND, so this row has the same keys as ON_COMMAND
// for that id.
#define ON_BN_CLICKED(id, memberFxn) ON_CONTROL(BN_CLICKED, id, memberFxn)
#define ON_BN_DOUBLECLICKED(id, memberFxn) ON_CONTROL(BN_DOUBLECLICKED, id, memberFxn)
#define ON_EN_CHANGE(id, memberFxn) ON_CONTROL(EN_CHANGE, id, memberFxn)
#define ON_EN_UPDATE(id, memberFxn) ON_CONTROL(EN_UPDATE, id, memberFxn)
#define ON_EN_SETFOCUS(id, memberFxn) ON_CONTROL(EN_SETFOCUS, id, memberFxn)
#define ON_EN_KILLFOCUS(id, memberFxn) ON_CONTROL(EN_KILLFOCUS, id, memberFxn)
#define ON_CBN_SELCHANGE(id, memberFxn) ON_CONTROL(CBN_SELCHANGE, id, memberFxn)
#define ON_CBN_DBLCLK(id, memberFxn) ON_CONTROL(CBN_DBLCLK, id, memberFxn)
#define ON_CBN_SETFOCUS(id, memberFxn) ON_CONTROL(CBN_SETFOCUS, id, memberFxn)
#define ON_CBN_KILLFOCUS(id, memberFxn) ON_CONTROL(CBN_KILLFOCUS, id, memberFxn)
#define ON_CBN_EDITCHANGE(id, memberFxn) ON_CONTROL(CBN_EDITCHANGE, id, memberFxn)
#define ON_CBN_EDITUPDATE(id, memberFxn) ON_CONTROL(CBN_EDITUPDATE, id, memberFxn)
#define ON_CBN_DROPDOWN(id, memberFxn) ON_CONTROL(CBN_DROPDOWN, id, memberFxn)
#define ON_CBN_CLOSEUP(id, memberFxn) ON_CONTROL(CBN_CLOSEUP, id, memberFxn)
#define ON_CBN_SELENDOK(id, memberFxn) ON_CONTROL(CBN_SELENDOK, id, memberFxn)
#define ON_CBN_SELENDCANCEL(id, memberFxn) ON_CONTROL(CBN_SELENDCANCEL, id, memberFxn)
// Codes are unique only within one kind of control: LBN_SELCHANGE and CBN_SELCHANGE are both 1, so
// it is the id that tells the rows apart.
#define ON_LBN_SELCHANGE(id, memberFxn) ON_CONTROL(LBN_SELCHANGE, id, memberFxn)
#define ON_LBN_DBLCLK(id, memberFxn) ON_CONTROL(LBN_DBLCLK, id, memberFxn)
#define ON_LBN_SELCANCEL(id, memberFxn) ON_CONTROL(LBN_SELCANCEL, id, memberFxn)
#define ON_LBN_SETFOCUS(id, memberFxn) ON_CONTROL(LBN_SETFOCUS, id, memberFxn)
#define ON_LBN_KILLFOCUS(id, memberFxn) ON_CONTROL(LBN_KILLFOCUS, id, memberFxn)
#define ON_STN_CLICKED(id, memberFxn) ON_CONTROL(STN_CLICKED, id, memberFxn)
#define ON_STN_DBLCLK(id, memberFxn) ON_CONTROL(STN_DBLCLK, id, memberFxn)

// Notifications through WM_NOTIFY: handler(NMHDR*, LRESULT*).
#define ON_NOTIFY(wNotifyCode, id, memberFxn) \
  {WM_NOTIFY, (UINT)(WORD)(wNotifyCode), (UINT)(id), (UINT)(id), AfxSig_notify, \
   [](CCmdTarget* t, AFX_MSGCALL& c) -> LRESULT { \
     AFX_NOTIFY* n = static_cast<AFX_NOTIFY*>(c.pExtra); \
     (AFX_OBJ(t)->*(memberFxn))(n->pNMHDR, n->pResult); return TRUE; }, nullptr},

// The WORD cast keeps the low 16 bits, matching the code that MAKELONG packs for OnCmdMsg.
// TCN_SELCHANGE is 0 - 551, or 0xFFFFFDD9, and is stored as 0xFDD9; without the cast the two would
// never compare equal.
#define ON_NOTIFY_RANGE(wNotifyCode, id, idLast, memberFxn) \
  {WM_NOTIFY, (UINT)(WORD)(wNotifyCode), (UINT)(id), (UINT)(idLast), AfxSig_notify, \
   [](CCmdTarget* t, AFX_MSGCALL& c) -> LRESULT { \
     AFX_NOTIFY* n = static_cast<AFX_NOTIFY*>(c.pExtra); \
     (AFX_OBJ(t)->*(memberFxn))(c.nID, n->pNMHDR, n->pResult); return TRUE; }, nullptr},

// The handler gets the id even though the row covers only one. It returns whether it handled the
// notification and puts the message result in *pResult.
#define ON_NOTIFY_EX(wNotifyCode, id, memberFxn) \
  {WM_NOTIFY, (UINT)(WORD)(wNotifyCode), (UINT)(id), (UINT)(id), AfxSig_notifyex, \
   [](CCmdTarget* t, AFX_MSGCALL& c) -> LRESULT { \
     AFX_NOTIFY* n = static_cast<AFX_NOTIFY*>(c.pExtra); \
     return (AFX_OBJ(t)->*(memberFxn))(c.nID, n->pNMHDR, n->pResult); }, nullptr},

#define ON_NOTIFY_EX_RANGE(wNotifyCode, id, idLast, memberFxn) \
  {WM_NOTIFY, (UINT)(WORD)(wNotifyCode), (UINT)(id), (UINT)(idLast), AfxSig_notifyex, \
   [](CCmdTarget* t, AFX_MSGCALL& c) -> LRESULT { \
     AFX_NOTIFY* n = static_cast<AFX_NOTIFY*>(c.pExtra); \
     return (AFX_OBJ(t)->*(memberFxn))(c.nID, n->pNMHDR, n->pResult); }, nullptr},

// Notifications reflected from a parent to the control that sent them.
#define ON_NOTIFY_REFLECT(wNotifyCode, memberFxn) \
  {WM_NOTIFY + 0xBC00, (UINT)(WORD)(wNotifyCode), 0, 0, AfxSig_notify, \
   [](CCmdTarget* t, AFX_MSGCALL& c) -> LRESULT { \
     AFX_NOTIFY* n = static_cast<AFX_NOTIFY*>(c.pExtra); \
     (AFX_OBJ(t)->*(memberFxn))(n->pNMHDR, n->pResult); return TRUE; }, nullptr},

// The offset gives reflected messages numbers of their own (0x0111 + 0xBC00 = 0xBD11), so these
// rows cannot match ordinary WM_COMMAND traffic from the control's children. The id is 0 because
// the control is handling its own notification.
#define ON_CONTROL_REFLECT(wNotifyCode, memberFxn) \
  {WM_COMMAND + 0xBC00, (UINT)(wNotifyCode), 0, 0, AfxSig_cmd, \
   [](CCmdTarget* t, AFX_MSGCALL&) -> LRESULT { (AFX_OBJ(t)->*(memberFxn))(); return TRUE; }, nullptr},

// Window messages ----------------------------------------------------------------

// LRESULT handler(WPARAM, LPARAM)
#define ON_MESSAGE(message, memberFxn) \
  {(UINT)(message), 0, 0, 0, AfxSig_msg, \
   [](CCmdTarget* t, AFX_MSGCALL& c) -> LRESULT { return (AFX_OBJ(t)->*(memberFxn))(c.wParam, c.lParam); }, nullptr},

// Windows hands out registered numbers from 0xC000 to 0xFFFF, so 0xC000 here marks the kind of row
// and the real number is read through the pointer. The variable must outlive the static table and
// hold its number before messages are matched.
#define ON_REGISTERED_MESSAGE(nMessageVariable, memberFxn) \
  {0xC000, 0, 0, 0, AfxSig_msg, \
   [](CCmdTarget* t, AFX_MSGCALL& c) -> LRESULT { return (AFX_OBJ(t)->*(memberFxn))(c.wParam, c.lParam); }, \
   &(nMessageVariable)},

// The handler's result is dropped and 0 returned, as nobody waits for the answer to a message
// posted to a thread. The handler may therefore return void.
#define ON_THREAD_MESSAGE(message, memberFxn) \
  {(UINT)(message), 0, 0, 0, AfxSig_msg, \
   [](CCmdTarget* t, AFX_MSGCALL& c) -> LRESULT { (AFX_OBJ(t)->*(memberFxn))(c.wParam, c.lParam); return 0; }, nullptr},

// A window message with a body written in terms of `c` (the call) and `p`
// (the object); evaluates to the message result.
#define AFX_ON_WM(message, body) \
  {(UINT)(message), 0, 0, 0, AfxSig_msg, \
   [](CCmdTarget* t, AFX_MSGCALL& c) -> LRESULT { ThisClass* p = AFX_OBJ(t); (void)c; body }, nullptr},

// The casts to short keep the sign of coordinates left of or above the origin, which occur while
// the mouse is captured or with several monitors. An lParam of 0x0014FFF6 gives (-10, 20); without
// them x would be 65526.
#define AFX_PT(l) CPoint((int)(short)LOWORD(l), (int)(short)HIWORD(l))
#define AFX_WND(h) CWnd::FromHandle((HWND)(h))

// The handler's value goes back to Windows, where -1 stops the creation of the window and 0 lets
// it continue. In these bodies a comma must stand inside parentheses, or the preprocessor takes it
// for the start of another macro argument.
#define ON_WM_CREATE() AFX_ON_WM(WM_CREATE, return (LRESULT)p->OnCreate(reinterpret_cast<LPCREATESTRUCT>(c.lParam));)
#define ON_WM_DESTROY() AFX_ON_WM(WM_DESTROY, p->OnDestroy(); return 0;)
#define ON_WM_NCDESTROY() AFX_ON_WM(WM_NCDESTROY, p->OnNcDestroy(); return 0;)
#define ON_WM_CLOSE() AFX_ON_WM(WM_CLOSE, p->OnClose(); return 0;)
#define ON_WM_SIZE() AFX_ON_WM(WM_SIZE, p->OnSize((UINT)c.wParam, (int)(short)LOWORD(c.lParam), (int)(short)HIWORD(c.lParam)); return 0;)
#define ON_WM_MOVE() AFX_ON_WM(WM_MOVE, p->OnMove((int)(short)LOWORD(c.lParam), (int)(short)HIWORD(c.lParam)); return 0;)
#define ON_WM_PAINT() AFX_ON_WM(WM_PAINT, p->OnPaint(); return 0;)
#define ON_WM_NCPAINT() AFX_ON_WM(WM_NCPAINT, p->OnNcPaint(); return 0;)
// A non-zero result tells Windows that the background has been erased.
#define ON_WM_ERASEBKGND() AFX_ON_WM(WM_ERASEBKGND, return p->OnEraseBkgnd(CDC::FromHandle((HDC)c.wParam));)
#define ON_WM_TIMER() AFX_ON_WM(WM_TIMER, p->OnTimer((UINT_PTR)c.wParam); return 0;)
// The low word is the hit-test code and the high word the mouse message. TRUE stops further
// processing of the cursor.
#define ON_WM_SETCURSOR() AFX_ON_WM(WM_SETCURSOR, return p->OnSetCursor(AFX_WND(c.wParam), LOWORD(c.lParam), HIWORD(c.lParam));)
#define ON_WM_SETFOCUS() AFX_ON_WM(WM_SETFOCUS, p->OnSetFocus(AFX_WND(c.wParam)); return 0;)
#define ON_WM_KILLFOCUS() AFX_ON_WM(WM_KILLFOCUS, p->OnKillFocus(AFX_WND(c.wParam)); return 0;)
#define ON_WM_ENABLE() AFX_ON_WM(WM_ENABLE, p->OnEnable((BOOL)c.wParam); return 0;)
#define ON_WM_SHOWWINDOW() AFX_ON_WM(WM_SHOWWINDOW, p->OnShowWindow((BOOL)c.wParam, (UINT)c.lParam); return 0;)
#define ON_WM_ACTIVATE() AFX_ON_WM(WM_ACTIVATE, p->OnActivate(LOWORD(c.wParam), AFX_WND(c.lParam), HIWORD(c.wParam)); return 0;)
#define ON_WM_ACTIVATEAPP() AFX_ON_WM(WM_ACTIVATEAPP, p->OnActivateApp((BOOL)c.wParam, (DWORD)c.lParam); return 0;)
// Windows passes the child losing activation in wParam and the one gaining it in lParam. The first
// argument is worked out by comparing pointers, so it relies on FromHandle giving this very object
// for its own handle.
#define ON_WM_MDIACTIVATE() AFX_ON_WM(WM_MDIACTIVATE, p->OnMDIActivate(AFX_WND(c.lParam) == p, AFX_WND(c.lParam), AFX_WND(c.wParam)); return 0;)
#define ON_WM_CHILDACTIVATE() AFX_ON_WM(WM_CHILDACTIVATE, p->OnChildActivate(); return 0;)
#define ON_WM_LBUTTONDOWN() AFX_ON_WM(WM_LBUTTONDOWN, p->OnLButtonDown((UINT)c.wParam, AFX_PT(c.lParam)); return 0;)
#define ON_WM_LBUTTONUP() AFX_ON_WM(WM_LBUTTONUP, p->OnLButtonUp((UINT)c.wParam, AFX_PT(c.lParam)); return 0;)
#define ON_WM_LBUTTONDBLCLK() AFX_ON_WM(WM_LBUTTONDBLCLK, p->OnLButtonDblClk((UINT)c.wParam, AFX_PT(c.lParam)); return 0;)
#define ON_WM_RBUTTONDOWN() AFX_ON_WM(WM_RBUTTONDOWN, p->OnRButtonDown((UINT)c.wParam, AFX_PT(c.lParam)); return 0;)
#define ON_WM_RBUTTONUP() AFX_ON_WM(WM_RBUTTONUP, p->OnRButtonUp((UINT)c.wParam, AFX_PT(c.lParam)); return 0;)
#define ON_WM_RBUTTONDBLCLK() AFX_ON_WM(WM_RBUTTONDBLCLK, p->OnRButtonDblClk((UINT)c.wParam, AFX_PT(c.lParam)); return 0;)
#define ON_WM_MBUTTONDOWN() AFX_ON_WM(WM_MBUTTONDOWN, p->OnMButtonDown((UINT)c.wParam, AFX_PT(c.lParam)); return 0;)
#define ON_WM_MBUTTONUP() AFX_ON_WM(WM_MBUTTONUP, p->OnMButtonUp((UINT)c.wParam, AFX_PT(c.lParam)); return 0;)
#define ON_WM_MBUTTONDBLCLK() AFX_ON_WM(WM_MBUTTONDBLCLK, p->OnMButtonDblClk((UINT)c.wParam, AFX_PT(c.lParam)); return 0;)
#define ON_WM_MOUSEMOVE() AFX_ON_WM(WM_MOUSEMOVE, p->OnMouseMove((UINT)c.wParam, AFX_PT(c.lParam)); return 0;)
// The wheel distance is signed: a wParam of 0xFF880000 has the high word 0xFF88, which is -120,
// one notch towards the user. The point is in screen coordinates, unlike that of the button
// messages.
#define ON_WM_MOUSEWHEEL() AFX_ON_WM(WM_MOUSEWHEEL, return p->OnMouseWheel(LOWORD(c.wParam), (short)HIWORD(c.wParam), AFX_PT(c.lParam));)
#define ON_WM_MOUSEACTIVATE() AFX_ON_WM(WM_MOUSEACTIVATE, return p->OnMouseActivate(AFX_WND(c.wParam), LOWORD(c.lParam), HIWORD(c.lParam));)
#define ON_WM_CAPTURECHANGED() AFX_ON_WM(WM_CAPTURECHANGED, p->OnCaptureChanged(AFX_WND(c.lParam)); return 0;)
// The low word is the repeat count and the high word the flags, so bit 30 of lParam (key was
// already down) arrives as 0x4000 in the flags.
#define ON_WM_KEYDOWN() AFX_ON_WM(WM_KEYDOWN, p->OnKeyDown((UINT)c.wParam, LOWORD(c.lParam), HIWORD(c.lParam)); return 0;)
#define ON_WM_KEYUP() AFX_ON_WM(WM_KEYUP, p->OnKeyUp((UINT)c.wParam, LOWORD(c.lParam), HIWORD(c.lParam)); return 0;)
#define ON_WM_CHAR() AFX_ON_WM(WM_CHAR, p->OnChar((UINT)c.wParam, LOWORD(c.lParam), HIWORD(c.lParam)); return 0;)
#define ON_WM_SYSKEYDOWN() AFX_ON_WM(WM_SYSKEYDOWN, p->OnSysKeyDown((UINT)c.wParam, LOWORD(c.lParam), HIWORD(c.lParam)); return 0;)
// wParam is passed unmasked. Windows uses its low four bits internally, so a handler must apply
// 0xFFF0 before comparing it with an SC_ value.
#define ON_WM_SYSCOMMAND() AFX_ON_WM(WM_SYSCOMMAND, p->OnSysCommand((UINT)c.wParam, c.lParam); return 0;)
#define ON_WM_GETMINMAXINFO() AFX_ON_WM(WM_GETMINMAXINFO, p->OnGetMinMaxInfo(reinterpret_cast<MINMAXINFO*>(c.lParam)); return 0;)
#define ON_WM_NCHITTEST() AFX_ON_WM(WM_NCHITTEST, return (LRESULT)p->OnNcHitTest(AFX_PT(c.lParam));)
// The result is fixed at 0, so a handler can act only by changing the structure. When wParam is
// FALSE, Windows passes a single RECT, and only the first rectangle may be touched.
#define ON_WM_NCCALCSIZE() AFX_ON_WM(WM_NCCALCSIZE, p->OnNcCalcSize((BOOL)c.wParam, reinterpret_cast<NCCALCSIZE_PARAMS*>(c.lParam)); return 0;)
#define ON_WM_NCACTIVATE() AFX_ON_WM(WM_NCACTIVATE, return p->OnNcActivate((BOOL)c.wParam);)
#define ON_WM_NCLBUTTONDOWN() AFX_ON_WM(WM_NCLBUTTONDOWN, p->OnNcLButtonDown((UINT)c.wParam, AFX_PT(c.lParam)); return 0;)
#define ON_WM_NCLBUTTONDBLCLK() AFX_ON_WM(WM_NCLBUTTONDBLCLK, p->OnNcLButtonDblClk((UINT)c.wParam, AFX_PT(c.lParam)); return 0;)
#define ON_WM_WINDOWPOSCHANGED() AFX_ON_WM(WM_WINDOWPOSCHANGED, p->OnWindowPosChanged(reinterpret_cast<WINDOWPOS*>(c.lParam)); return 0;)
// Windows reads the structure again after the call, so a handler can alter the coming move or
// resize by editing it.
#define ON_WM_WINDOWPOSCHANGING() AFX_ON_WM(WM_WINDOWPOSCHANGING, p->OnWindowPosChanging(reinterpret_cast<WINDOWPOS*>(c.lParam)); return 0;)
#define ON_WM_DROPFILES() AFX_ON_WM(WM_DROPFILES, p->OnDropFiles((HDROP)c.wParam); return 0;)
// Returning FALSE asks Windows not to end the session.
#define ON_WM_QUERYENDSESSION() AFX_ON_WM(WM_QUERYENDSESSION, return p->OnQueryEndSession();)
#define ON_WM_ENDSESSION() AFX_ON_WM(WM_ENDSESSION, p->OnEndSession((BOOL)c.wParam); return 0;)
#define ON_WM_PALETTECHANGED() AFX_ON_WM(WM_PALETTECHANGED, p->OnPaletteChanged(AFX_WND(c.wParam)); return 0;)
#define ON_WM_QUERYNEWPALETTE() AFX_ON_WM(WM_QUERYNEWPALETTE, return p->OnQueryNewPalette();)
// The point is in screen coordinates. A menu opened from the keyboard has an lParam of -1, which
// unpacks to (-1, -1), so the handler must choose a place itself.
#define ON_WM_CONTEXTMENU() AFX_ON_WM(WM_CONTEXTMENU, p->OnContextMenu(AFX_WND(c.wParam), AFX_PT(c.lParam)); return 0;)
// The position is only the signed 16-bit value in the message; longer ranges have to be read from
// the scroll bar. lParam is 0 when the window's own scroll bar is the source. The reinterpret_cast
// does not adjust the pointer, so it relies on the CWnd part lying at the start of CScrollBar.
#define ON_WM_HSCROLL() AFX_ON_WM(WM_HSCROLL, p->OnHScroll(LOWORD(c.wParam), (short)HIWORD(c.wParam), reinterpret_cast<CScrollBar*>(AFX_WND(c.lParam))); return 0;)
#define ON_WM_VSCROLL() AFX_ON_WM(WM_VSCROLL, p->OnVScroll(LOWORD(c.wParam), (short)HIWORD(c.wParam), reinterpret_cast<CScrollBar*>(AFX_WND(c.lParam))); return 0;)
#define AFX_ON_CTLCOLOR(message, nCtlColor) \
  AFX_ON_WM(message, return (LRESULT)p->OnCtlColor(CDC::FromHandle((HDC)c.wParam), AFX_WND(c.lParam), nCtlColor);)
// Expands to seven rows, one for each colour message, all calling OnCtlColor with a number for the
// kind of control. Each row ends in its own comma, which is why the expansions can simply stand
// side by side.
#define ON_WM_CTLCOLOR() \
  AFX_ON_CTLCOLOR(WM_CTLCOLORMSGBOX, 0) AFX_ON_CTLCOLOR(WM_CTLCOLOREDIT, 1) AFX_ON_CTLCOLOR(WM_CTLCOLORLISTBOX, 2) \
  AFX_ON_CTLCOLOR(WM_CTLCOLORBTN, 3) AFX_ON_CTLCOLOR(WM_CTLCOLORDLG, 4) AFX_ON_CTLCOLOR(WM_CTLCOLORSCROLLBAR, 5) \
  AFX_ON_CTLCOLOR(WM_CTLCOLORSTATIC, 6)
// TRUE tells Windows that the message was processed. wParam is the control's id, or 0 when a menu
// item is to be drawn.
#define ON_WM_DRAWITEM() AFX_ON_WM(WM_DRAWITEM, p->OnDrawItem((int)c.wParam, reinterpret_cast<LPDRAWITEMSTRUCT>(c.lParam)); return TRUE;)
#define ON_WM_MEASUREITEM() AFX_ON_WM(WM_MEASUREITEM, p->OnMeasureItem((int)c.wParam, reinterpret_cast<LPMEASUREITEMSTRUCT>(c.lParam)); return TRUE;)
#define ON_WM_INITMENUPOPUP() AFX_ON_WM(WM_INITMENUPOPUP, p->OnInitMenuPopup(CMenu::FromHandle((HMENU)c.wParam), LOWORD(c.lParam), HIWORD(c.lParam)); return 0;)
// The menu is passed as a raw handle, not as a CMenu. When a menu closes, the flags are 0xFFFF and
// the handle is null.
#define ON_WM_MENUSELECT() AFX_ON_WM(WM_MENUSELECT, p->OnMenuSelect(LOWORD(c.wParam), HIWORD(c.wParam), (HMENU)c.lParam); return 0;)
#define ON_WM_CANCELMODE() AFX_ON_WM(WM_CANCELMODE, p->OnCancelMode(); return 0;)
// lParam is passed raw because its meaning depends on the event: a child's handle for creation and
// destruction, a cursor position for clicks.
#define ON_WM_PARENTNOTIFY() AFX_ON_WM(WM_PARENTNOTIFY, p->OnParentNotify(LOWORD(c.wParam), c.lParam); return 0;)
#define ON_WM_SETTINGCHANGE() AFX_ON_WM(WM_SETTINGCHANGE, p->OnSettingChange((UINT)c.wParam, reinterpret_cast<LPCSTR>(c.lParam)); return 0;)
#define ON_WM_SYSCOLORCHANGE() AFX_ON_WM(WM_SYSCOLORCHANGE, p->OnSysColorChange(); return 0;)
// The data belongs to the sender and is valid only during the call, so a handler must copy what it
// wants to keep.
#define ON_WM_COPYDATA() AFX_ON_WM(WM_COPYDATA, return p->OnCopyData(AFX_WND(c.wParam), reinterpret_cast<COPYDATASTRUCT*>(c.lParam));)
#define ON_WM_GETDLGCODE() AFX_ON_WM(WM_GETDLGCODE, return (LRESULT)p->OnGetDlgCode();)

// Command targets -----------------------------------------------------------------

class AFX_EXT_CLASS CCmdTarget : public CObject {
  DECLARE_DYNAMIC(CCmdTarget)
 public:
  CCmdTarget();
  ~CCmdTarget() override;

  // Looks for a handler of (nID, nCode) in this object's message map and
  // calls it. nCode is CN_COMMAND, CN_UPDATE_COMMAND_UI (pExtra = CCmdUI*),
  // a control notification code, or MAKELONG(code, WM_NOTIFY) (pExtra =
  // AFX_NOTIFY*). Derived classes route further (view, document, frame...).
  virtual BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo);

  void BeginWaitCursor();
  void EndWaitCursor();
  void RestoreWaitCursor();
  // Does nothing, so calling it has no effect.
  void EnableAutomation() {}
  // Needs an object created with new, and nothing may touch the object afterwards. A class with
  // another lifetime has to override this.
  virtual void OnFinalRelease() { delete this; }

  // Finds the entry of a window message (not WM_COMMAND/WM_NOTIFY) in the map chain.
  static const AFX_MSGMAP_ENTRY* FindMessageEntry(const AFX_MSGMAP* pMap, UINT nMsg);

 protected:
  // Written out by hand because this class is the root of the maps: the override in
  // DECLARE_MESSAGE_MAP would have no base function to match.
  static const AFX_MSGMAP* GetThisMessageMap();
  virtual const AFX_MSGMAP* GetMessageMap() const;
  // Calls the handler of an entry; TRUE when the command counts as handled.
  static BOOL DispatchCmdMsg(CCmdTarget* pTarget, UINT nID, int nCode, const AFX_MSGMAP_ENTRY* pEntry,
                             void* pExtra);
};

// Update of a user-interface item (menu item, toolbar button, status pane,
// dialog-bar control) from the command's update handler.
class AFX_EXT_CLASS CCmdUI {
 public:
  CCmdUI();
  virtual ~CCmdUI() = default;

  UINT m_nID;
  UINT m_nIndex;
  CMenu* m_pMenu;        // menu being updated, or null
  CMenu* m_pSubMenu;     // sub-menu the item opens, or null
  CMenu* m_pParentMenu;
  CWnd* m_pOther;        // window being updated (toolbar, status bar, control), or null
  BOOL m_bEnableChanged;
  // ContinueRouting sets this to let the update go on to other targets. It is the handler's only
  // way to say so, as update thunks always return 0.
  BOOL m_bContinueRouting;
  UINT m_nIndexMax;

  // The setters are virtual so that each kind of item can apply the state in its own way, while a
  // handler sees only a CCmdUI.
  virtual void Enable(BOOL bOn = TRUE);
  virtual void SetCheck(int nCheck = 1);
  virtual void SetRadio(BOOL bOn = TRUE);
  virtual void SetText(LPCSTR lpszText);
  void ContinueRouting() { m_bContinueRouting = TRUE; }

  // Routes this update through pTarget; disables the item when nobody handles
  // the command, there is no command handler and bDisableIfNoHndler is set.
  BOOL DoUpdate(CCmdTarget* pTarget, BOOL bDisableIfNoHndler);
};

// Records what an update handler asked without touching any window.
class AFX_EXT_CLASS CTestCmdUI : public CCmdUI {
 public:
  // Starts enabled, so a handler that never calls Enable leaves the item reading as enabled.
  CTestCmdUI() { m_bEnabled = TRUE; }
  // Sets m_bEnableChanged for either value, so an explicit Enable(TRUE) can be told from no call
  // at all.
  void Enable(BOOL bOn = TRUE) override { m_bEnabled = bOn; m_bEnableChanged = TRUE; }
  void SetCheck(int nCheck = 1) override { m_nCheck = nCheck; }
  // Shares m_nCheck with SetCheck, so the last call wins: SetCheck(2) followed by SetRadio(FALSE)
  // leaves 0.
  void SetRadio(BOOL bOn = TRUE) override { m_nCheck = bOn ? 1 : 0; }
  void SetText(LPCSTR lpszText) override { m_strText = lpszText; }
  BOOL m_bEnabled;
  // -1 means that no handler set a check state, as distinct from 0, which is an explicit uncheck.
  int m_nCheck = -1;
  CString m_strText;
};
