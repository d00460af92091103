// Dialogs from in-code templates, the modal responder, and dialog data exchange.
#include "pch.h"
#include <afxpriv.h>

#include <afxrescode.h>
#include <afxresponder.h>

#include "afximpl.h"

#include <cerrno>
#include <climits>
#include <cmath>

// Runs dialogs built from templates held in memory and moves data between their controls and
// variables. CreateFromTemplate builds the window and its controls and sends WM_INITDIALOG, which
// loads the controls through UpdateData. For a modal run, DoModal does not loop over messages
// itself: it asks an installed responder callback for the answer, unless the dialog has already
// ended itself. m_nModalResult carries the outcome from EndDialog to DoModal, with -1 meaning
// still open. The DDX functions copy one value in the direction given by m_bSaveAndValidate, and
// the DDV functions check it afterwards, relying on the control that the preceding DDX call
// recorded.
IMPLEMENT_DYNAMIC(CDialog, CWnd)

namespace {
// A function-local static is constructed on first use, so a responder can be installed from
// another file's static initialiser without depending on initialisation order.
AfxModalResponder& Responder() {
  static AfxModalResponder r;
  return r;
}
}  // namespace

// Hands back the previous responder so that a caller can put it back when done.
AfxModalResponder AfxSetModalResponder(AfxModalResponder responder) {
  AfxModalResponder old = std::move(Responder());
  Responder() = std::move(responder);
  return old;
}

// A result of -1 means no answer was given, which DoModal turns into IDCANCEL.
INT_PTR AfxCallModalResponder(CWnd* pDialog) {
  AfxModalResponder r = Responder();  // a copy: the responder may replace itself
  if (!r) return -1;
  return r(pDialog);
}

// Stops at the first control that cannot be created and leaves the earlier ones in place; they are
// children of hWndParent and go when the caller destroys it. *pDefID is written only if a default
// push button is found, and the last one found wins.
BOOL AfxCreateDialogControls(HWND hWndParent, const CDialogTemplateDesc& t, UINT* pDefID) {
  AfxRegisterControlClasses();
  for (const CDialogItemTemplate& item : t.items) {
    // For a child window the menu argument carries the control ID, which GetDlgItem later searches
    // for.
    HWND h = ::CreateWindowEx(item.dwExStyle, item.className.c_str(), item.text.c_str(),
                              item.dwStyle | WS_CHILD | WS_VISIBLE, item.x, item.y, item.cx, item.cy, hWndParent,
                              (HMENU)(INT_PTR)item.nID, AfxGetInstanceHandle(), nullptr);
    if (!h) return FALSE;
    // The low style bits mean different things in different window classes, so the class name has
    // to be checked as well.
    if (pDefID && (item.dwStyle & BS_TYPEMASK) == BS_DEFPUSHBUTTON && item.className == "Button")
      *pDefID = (UINT)item.nID;
  }
  return TRUE;
}

// CDialog ---------------------------------------------------------------------------

CDialog::CDialog() : m_nIDHelp(0), m_lpszTemplateName(nullptr), m_pParentWnd(nullptr) {}

CDialog::CDialog(UINT nIDTemplate, CWnd* pParentWnd)
    : m_nIDHelp(nIDTemplate), m_lpszTemplateName(nullptr), m_pParentWnd(pParentWnd) {}

CDialog::CDialog(LPCSTR lpszTemplateName, CWnd* pParentWnd)
    : m_nIDHelp(0), m_lpszTemplateName(lpszTemplateName), m_pParentWnd(pParentWnd) {}

CDialog::~CDialog() {
  // Destroys the window only while the permanent handle map still ties it to this object. The
  // derived part is already gone here, so virtual handlers called during the destruction are those
  // of CDialog and its bases.
  if (m_hWnd && FromHandlePermanent(m_hWnd) == this) DestroyWindow();
}

BOOL CDialog::Create(UINT nIDTemplate, CWnd* pParentWnd) {
  m_nIDHelp = nIDTemplate;
  m_pParentWnd = pParentWnd;
  return CreateFromTemplate(pParentWnd, FALSE);
}

BOOL CDialog::Create(LPCSTR, CWnd* pParentWnd) { return Create(m_nIDHelp, pParentWnd); }

// Creates the dialog window and its controls, then sends WM_INITDIALOG.
BOOL CDialog::CreateFromTemplate(CWnd* pParentWnd, BOOL bModal) {
  // m_nIDHelp doubles as the key for the template lookup, so it must be set before this call.
  const CDialogTemplateDesc* t = AfxFindDialogTemplate(m_nIDHelp);
  if (!t) return FALSE;
  m_bModal = bModal;
  // Must be reset before WM_INITDIALOG is sent, because OnInitDialog may already call EndDialog,
  // and a result left from an earlier run would look like a fresh one.
  m_nModalResult = -1;
  DWORD style = t->dwStyle ? t->dwStyle : (WS_POPUP | WS_CAPTION | WS_SYSMENU);
  // A modal dialog is never a child window, even if its template says so; this also lets the main
  // window serve as owner below when no parent is given.
  if (bModal) style &= ~WS_CHILD;
  HWND hParent = pParentWnd ? (pParentWnd ? pParentWnd->m_hWnd : nullptr) : nullptr;
  if (!hParent && !(style & WS_CHILD)) hParent = AfxGetMainWnd() ? AfxGetMainWnd()->GetSafeHwnd() : nullptr;
  // A template gives the size of the client area, which the controls fill;
  // a caption and border come on top of it.
  RECT frame{0, 0, t->cx, t->cy};
  if (!(style & WS_CHILD)) ::AdjustWindowRectEx(&frame, style, FALSE, 0);
  // The adjusted rectangle has a negative left and top, hence the subtractions: a client width of
  // 200 with 3-pixel borders gives left -3 and right 203, so 206. WS_VISIBLE is held back so that
  // the dialog first appears with its controls created and filled.
  if (!CreateEx(0, AFX_WND_CLASS, t->caption.c_str(), style & ~WS_VISIBLE, 0, 0, frame.right - frame.left,
                frame.bottom - frame.top, hParent, nullptr))
    return FALSE;
  if (!AfxCreateDialogControls(m_hWnd, *t, &m_nDefID)) {
    DestroyWindow();
    return FALSE;
  }
  SendMessage(WM_INITDIALOG, 0, 0);
  // The WM_INITDIALOG handler may have destroyed the window, so the handle is tested again; in
  // that case the function reports failure.
  if (m_hWnd && (style & WS_VISIBLE || bModal)) ShowWindow(SW_SHOW);
  return m_hWnd != nullptr;
}

// Returns -1 if creation fails, otherwise the value passed to EndDialog, or else the responder's
// answer.
INT_PTR CDialog::DoModal() {
  CWnd* pParent = m_pParentWnd ? m_pParentWnd : AfxGetMainWnd();
  if (pParent == this) pParent = nullptr;  // a dialog program's main window is the dialog itself
  CWnd* top = pParent ? pParent->GetTopLevelParent() : nullptr;
  HWND hParent = top ? top->GetSafeHwnd() : nullptr;
  // Remembers whether the parent was enabled, so that a nested dialog does not re-enable a window
  // that an outer modal dialog had disabled.
  BOOL parentEnabled = hParent && ::IsWindowEnabled(hParent);
  if (parentEnabled) ::EnableWindow(hParent, FALSE);
  INT_PTR result = IDCANCEL;
  if (CreateFromTemplate(pParent, TRUE)) {
    // The responder is skipped if initialisation already ended the dialog.
    INT_PTR answer = m_nModalResult == -1 ? AfxCallModalResponder(this) : m_nModalResult;
    // A result set through EndDialog while the responder ran outranks the responder's return
    // value: if it returns IDOK but the dialog called EndDialog(IDCANCEL), the caller gets
    // IDCANCEL.
    if (m_nModalResult != -1) result = m_nModalResult;  // the dialog ended itself
    else result = answer == -1 ? IDCANCEL : answer;
    if (m_hWnd) DestroyWindow();
  } else {
    result = -1;
  }
  if (parentEnabled) ::EnableWindow(hParent, TRUE);
  m_bModal = FALSE;
  return result;
}

// Only records the result; a modal window stays until DoModal destroys it, and a modeless one is
// hidden but still exists. Do not pass -1, which stands for not ended.
void CDialog::EndDialog(int nResult) {
  m_nModalResult = nResult;
  if (!m_bModal && m_hWnd) ShowWindow(SW_HIDE);
}

BOOL CDialog::OnInitDialog() {
  UpdateData(FALSE);
  return TRUE;
}

void CDialog::OnOK() {
  // When the exchange fails, the dialog stays open so that the user can correct the entry.
  if (!UpdateData(TRUE)) return;
  EndDialog(IDOK);
}

void CDialog::OnCancel() { EndDialog(IDCANCEL); }

BOOL CDialog::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
  switch (message) {
    case WM_INITDIALOG:
      *pResult = OnInitDialog();
      return TRUE;
    case WM_CLOSE:
      // Closing counts as Cancel unless the class maps WM_CLOSE itself, in which case the base
      // class gets the message.
      if (!FindMessageEntry(GetMessageMap(), WM_CLOSE)) {
        OnCancel();
        *pResult = 0;
        return TRUE;
      }
      break;
    // A dialog's own handler of these numbers (WM_USER and the next one)
    // comes first, as in the dialog manager.
    case DM_GETDEFID:
      if (FindMessageEntry(GetMessageMap(), message)) break;
      *pResult = MAKELONG(m_nDefID, DC_HASDEFID);
      return TRUE;
    case DM_SETDEFID:
      if (FindMessageEntry(GetMessageMap(), message)) break;
      m_nDefID = (UINT)wParam;
      *pResult = TRUE;
      return TRUE;
    case WM_COMMANDHELP:
      if (FindMessageEntry(GetMessageMap(), message)) break;
      *pResult = OnCommandHelp(wParam, lParam);
      return TRUE;
    case WM_NEXTDLGCTL: {
      // With a nonzero lParam, wParam is the handle of the control to focus; otherwise wParam is a
      // direction, zero for the next tab stop and nonzero for the previous one.
      CWnd* next = lParam ? FromHandle((HWND)wParam) : GetNextDlgTabItem(GetFocus(), wParam != 0);
      if (next) next->SetFocus();
      *pResult = 0;
      return TRUE;
    }
  }
  return CWnd::OnWndMsg(message, wParam, lParam, pResult);
}

BOOL CDialog::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) {
  // Mapped handlers go first, so a derived class that maps IDOK or IDCANCEL replaces the defaults
  // below.
  if (CWnd::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo)) return TRUE;
  // OK and Cancel without a handler of the derived class.
  if (pHandlerInfo == nullptr && (UINT)nCode == CN_COMMAND) {
    if (nID == IDOK) {
      OnOK();
      return TRUE;
    }
    if (nID == IDCANCEL) {
      OnCancel();
      return TRUE;
    }
  }
  return AfxRouteHelpCommand(this, nID, nCode, pExtra, pHandlerInfo);
}

// Turns Escape, Return and Tab into dialog commands before the focused control sees them;
// returning TRUE stops normal dispatch of the key.
BOOL CDialog::PreTranslateMessage(MSG* pMsg) {
  if (pMsg->message == WM_KEYDOWN && (pMsg->hwnd == m_hWnd || ::IsChild(m_hWnd, pMsg->hwnd))) {
    UINT code = (UINT)::SendMessage(pMsg->hwnd, WM_GETDLGCODE, pMsg->wParam, (LPARAM)pMsg);
    // Tested before the control's dialog code is considered, so a control that wants all keys
    // still does not receive Escape.
    if (pMsg->wParam == VK_ESCAPE) {
      SendMessage(WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), (LPARAM)::GetDlgItem(m_hWnd, IDCANCEL));
      return TRUE;
    }
    if (pMsg->wParam == VK_RETURN && !(code & DLGC_WANTALLKEYS)) {
      // A focused button takes precedence over the default one: with the focus on Cancel and OK as
      // default, Return sends IDCANCEL.
      UINT id = (code & DLGC_BUTTON) ? (UINT)::GetDlgCtrlID(pMsg->hwnd) : m_nDefID;
      SendMessage(WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), (LPARAM)::GetDlgItem(m_hWnd, (int)id));
      return TRUE;
    }
    if (pMsg->wParam == VK_TAB && !(code & DLGC_WANTTAB)) {
      // The high bit of the key state means Shift is down, which gives wParam 1 and moves
      // backwards.
      SendMessage(WM_NEXTDLGCTL, (::GetKeyState(VK_SHIFT) & 0x8000) != 0, 0);
      return TRUE;
    }
  }
  return FALSE;
}

void CDialog::GotoDlgCtrl(CWnd* pWndCtrl) {
  if (pWndCtrl) SendMessage(WM_NEXTDLGCTL, (WPARAM)pWndCtrl->m_hWnd, 1);
}
void CDialog::NextDlgCtrl() const { SendMessage(WM_NEXTDLGCTL, 0, 0); }
void CDialog::PrevDlgCtrl() const { SendMessage(WM_NEXTDLGCTL, 1, 0); }

// Dialog data exchange ---------------------------------------------------------------

CDataExchange::CDataExchange(CWnd* pDlgWnd, BOOL bSaveAndValidate)
    : m_bSaveAndValidate(bSaveAndValidate), m_pDlgWnd(pDlgWnd) {}

// Records the control for Fail and the DDV functions, so it must run before any validation of that
// control's value.
HWND CDataExchange::PrepareCtrl(int nIDC) {
  HWND h = ::GetDlgItem(m_pDlgWnd->m_hWnd, nIDC);
  if (!h) AfxThrowNotSupportedException();  // a template without the control
  m_idLastControl = h;
  m_bEditLastControl = FALSE;
  return h;
}

HWND CDataExchange::PrepareEditCtrl(int nIDC) {
  HWND h = PrepareCtrl(nIDC);
  // Has to follow PrepareCtrl, which clears the flag.
  m_bEditLastControl = TRUE;
  return h;
}

// Never returns: it throws in both directions. When saving, it first puts the focus on the last
// prepared control and selects the text of an edit control, ready for retyping.
void CDataExchange::Fail() {
  if (!m_bSaveAndValidate) AfxThrowUserException();
  if (m_idLastControl) {
    ::SetFocus(m_idLastControl);
    if (m_bEditLastControl) ::SendMessage(m_idLastControl, EM_SETSEL, 0, -1);
  }
  AfxThrowUserException();
}

static CString CtrlText(HWND h) {
  CString s;
  int n = ::GetWindowTextLength(h);
  ::GetWindowText(h, s.GetBufferSetLength(n + 1), n + 1);
  s.ReleaseBuffer();
  return s;
}

static void Prompt(LPCSTR text) { AfxMessageBox(text, MB_ICONEXCLAMATION); }

// Reads a whole number from an edit control; reports and fails on bad input.
static long long ReadInteger(CDataExchange* pDX, HWND h, bool isUnsigned, long long lo, long long hi) {
  CString s = CtrlText(h);
  s.Trim();
  // strtoll sets errno on overflow but does not clear it on success, so an old ERANGE would reject
  // a good number.
  errno = 0;
  char* end = nullptr;
  long long v = strtoll(s, &end, 10);
  // The whole text must be consumed, so "12x" fails. For a BYTE, "300" parses but exceeds the
  // limit of 255, and "-0" is refused because of its sign alone.
  if (s.IsEmpty() || *end != 0 || errno == ERANGE || (isUnsigned && s[0] == '-') || v < lo || v > hi) {
    Prompt("Please enter an integer.");
    pDX->Fail();
  }
  return v;
}

static double ReadReal(CDataExchange* pDX, HWND h) {
  CString s = CtrlText(h);
  s.Trim();
  char* end = nullptr;
  double v = strtod(s, &end);
  // The finite test rejects overflow such as "1e999" as well as the words "inf" and "nan", which
  // strtod accepts.
  if (s.IsEmpty() || *end != 0 || !std::isfinite(v)) {
    Prompt("Please enter a number.");
    pDX->Fail();
  }
  return v;
}

void DDX_Control(CDataExchange* pDX, int nIDC, CWnd& rControl) {
  // The exchange runs once to load and again to save; a control that is already attached must not
  // be subclassed twice.
  if (rControl.m_hWnd) return;
  HWND h = pDX->PrepareCtrl(nIDC);
  if (!rControl.SubclassWindow(h)) AfxThrowNotSupportedException();
}

void DDX_Text(CDataExchange* pDX, int nIDC, CString& value) {
  HWND h = pDX->PrepareEditCtrl(nIDC);
  if (pDX->m_bSaveAndValidate) value = CtrlText(h);
  else ::SetWindowText(h, value);
}

template <class T>
static void IntegerText(CDataExchange* pDX, int nIDC, T& value) {
  HWND h = pDX->PrepareEditCtrl(nIDC);
  if (pDX->m_bSaveAndValidate) {
    bool isUnsigned = std::is_unsigned_v<T>;
    // The largest 64-bit unsigned value would become -1 when cast to long long and so reject all
    // input; for such types the accepted range therefore ends at LLONG_MAX.
    value = (T)ReadInteger(pDX, h, isUnsigned, (long long)std::numeric_limits<T>::min(),
                           isUnsigned && sizeof(T) == 8 ? LLONG_MAX : (long long)std::numeric_limits<T>::max());
  } else {
    ::SetWindowText(h, std::to_string(value).c_str());
  }
}

void DDX_Text(CDataExchange* pDX, int nIDC, int& value) { IntegerText(pDX, nIDC, value); }
void DDX_Text(CDataExchange* pDX, int nIDC, UINT& value) { IntegerText(pDX, nIDC, value); }
void DDX_Text(CDataExchange* pDX, int nIDC, long& value) { IntegerText(pDX, nIDC, value); }
void DDX_Text(CDataExchange* pDX, int nIDC, unsigned long& value) { IntegerText(pDX, nIDC, value); }
void DDX_Text(CDataExchange* pDX, int nIDC, short& value) { IntegerText(pDX, nIDC, value); }
void DDX_Text(CDataExchange* pDX, int nIDC, BYTE& value) { IntegerText(pDX, nIDC, value); }

void DDX_Text(CDataExchange* pDX, int nIDC, double& value) {
  HWND h = pDX->PrepareEditCtrl(nIDC);
  if (pDX->m_bSaveAndValidate) {
    value = ReadReal(pDX, h);
  } else {
    char buf[64];
    // Fifteen significant digits show 0.1 as "0.1"; seventeen would reveal the binary rounding
    // error.
    snprintf(buf, sizeof buf, "%.15g", value);
    ::SetWindowText(h, buf);
  }
}

void DDX_Text(CDataExchange* pDX, int nIDC, float& value) {
  double d = value;
  DDX_Text(pDX, nIDC, d);
  // When loading, value is left alone; only a save converts the double back.
  if (pDX->m_bSaveAndValidate) value = (float)d;
}

// Valid states are 0, 1 and 2 (indeterminate); other values are shown as unchecked.
void DDX_Check(CDataExchange* pDX, int nIDC, int& value) {
  HWND h = pDX->PrepareCtrl(nIDC);
  if (pDX->m_bSaveAndValidate) value = (int)::SendMessage(h, BM_GETCHECK, 0, 0);
  else ::SendMessage(h, BM_SETCHECK, (WPARAM)(value < 0 || value > 2 ? 0 : value), 0);
}

// The radio group starts at nIDC and runs through the following buttons up to
// the next WS_GROUP control; value is the index of the checked one, -1 none.
void DDX_Radio(CDataExchange* pDX, int nIDC, int& value) {
  HWND h = pDX->PrepareCtrl(nIDC);
  if (pDX->m_bSaveAndValidate) value = -1;
  int index = 0;
  for (HWND c = h; c; c = ::GetWindow(c, GW_HWNDNEXT)) {
    DWORD style = (DWORD)::GetWindowLongPtr(c, GWL_STYLE);
    // The first button normally carries WS_GROUP itself, so it is exempt from the stop test.
    if (c != h && (style & WS_GROUP)) break;
    DWORD type = style & BS_TYPEMASK;
    // Other controls inside the group are passed over without being counted: for radio, label,
    // radio, the second radio has index 1.
    if (type != BS_RADIOBUTTON && type != BS_AUTORADIOBUTTON) continue;
    if (pDX->m_bSaveAndValidate) {
      if (::SendMessage(c, BM_GETCHECK, 0, 0)) value = index;
    } else {
      ::SendMessage(c, BM_SETCHECK, index == value, 0);
    }
    ++index;
  }
}

void DDX_CBIndex(CDataExchange* pDX, int nIDC, int& index) {
  HWND h = pDX->PrepareCtrl(nIDC);
  // An index of -1 stands for no selection in both directions.
  if (pDX->m_bSaveAndValidate) index = (int)::SendMessage(h, CB_GETCURSEL, 0, 0);
  else ::SendMessage(h, CB_SETCURSEL, (WPARAM)index, 0);
}

static void ComboString(CDataExchange* pDX, int nIDC, CString& value, bool exact) {
  HWND h = pDX->PrepareCtrl(nIDC);
  if (pDX->m_bSaveAndValidate) {
    value = CtrlText(h);
    return;
  }
  // The search starts at the top of the list. Without exact, a prefix is enough: "Red" picks
  // "Redwood" if that comes first. CB_SELECTSTRING also selects the match, whereas the exact
  // search only finds it, hence the separate CB_SETCURSEL.
  int i = (int)::SendMessage(h, exact ? CB_FINDSTRINGEXACT : CB_SELECTSTRING, (WPARAM)-1, (LPARAM)(LPCSTR)value);
  if (exact && i >= 0) ::SendMessage(h, CB_SETCURSEL, (WPARAM)i, 0);
  // With no matching entry, the text goes into the combo box's own edit field, if it has one.
  if (i < 0) ::SetWindowText(h, value);
}

void DDX_CBString(CDataExchange* pDX, int nIDC, CString& value) { ComboString(pDX, nIDC, value, false); }
void DDX_CBStringExact(CDataExchange* pDX, int nIDC, CString& value) { ComboString(pDX, nIDC, value, true); }

void DDX_LBIndex(CDataExchange* pDX, int nIDC, int& index) {
  HWND h = pDX->PrepareCtrl(nIDC);
  if (pDX->m_bSaveAndValidate) index = (int)::SendMessage(h, LB_GETCURSEL, 0, 0);
  else ::SendMessage(h, LB_SETCURSEL, (WPARAM)index, 0);
}

static void ListString(CDataExchange* pDX, int nIDC, CString& value, bool exact) {
  HWND h = pDX->PrepareCtrl(nIDC);
  if (pDX->m_bSaveAndValidate) {
    int i = (int)::SendMessage(h, LB_GETCURSEL, 0, 0);
    // Emptied first, so that a list without a selection yields an empty string rather than the old
    // value.
    value.Empty();
    if (i >= 0) {
      int n = (int)::SendMessage(h, LB_GETTEXTLEN, (WPARAM)i, 0);
      ::SendMessage(h, LB_GETTEXT, (WPARAM)i, (LPARAM)value.GetBufferSetLength(n + 1));
      value.ReleaseBuffer();
    }
    return;
  }
  // If nothing matches, the result is -1, and passing that to LB_SETCURSEL clears the selection.
  int i = (int)::SendMessage(h, exact ? LB_FINDSTRINGEXACT : LB_FINDSTRING, (WPARAM)-1, (LPARAM)(LPCSTR)value);
  ::SendMessage(h, LB_SETCURSEL, (WPARAM)i, 0);
}

void DDX_LBString(CDataExchange* pDX, int nIDC, CString& value) { ListString(pDX, nIDC, value, false); }
void DDX_LBStringExact(CDataExchange* pDX, int nIDC, CString& value) { ListString(pDX, nIDC, value, true); }

void DDX_Scroll(CDataExchange* pDX, int nIDC, int& value) {
  HWND h = pDX->PrepareCtrl(nIDC);
  if (pDX->m_bSaveAndValidate) value = ::GetScrollPos(h, SB_CTL);
  else ::SetScrollPos(h, SB_CTL, value, TRUE);
}

void DDX_Slider(CDataExchange* pDX, int nIDC, int& value) {
  HWND h = pDX->PrepareCtrl(nIDC);
  if (pDX->m_bSaveAndValidate) value = (int)::SendMessage(h, WM_USER /*TBM_GETPOS*/, 0, 0);
  else ::SendMessage(h, WM_USER + 5 /*TBM_SETPOS*/, TRUE, value);
}

// Call it right after the DDX_Text for the same control. Loading limits how much the user can
// type, while saving checks the length, since EM_LIMITTEXT does not shorten text set by the
// program.
void DDV_MaxChars(CDataExchange* pDX, const CString& value, int nChars) {
  if (pDX->m_bSaveAndValidate && value.GetLength() > nChars) {
    CString msg;
    msg.Format("Enter no more than %d characters.", nChars);
    Prompt(msg);
    pDX->Fail();
  } else if (!pDX->m_bSaveAndValidate && pDX->m_idLastControl && pDX->m_bEditLastControl) {
    ::SendMessage(pDX->m_idLastControl, EM_LIMITTEXT, (WPARAM)nChars, 0);
  }
}

template <class T>
static void MinMax(CDataExchange* pDX, T value, T minVal, T maxVal, LPCSTR fmt) {
  // Both bounds are allowed values, and loading is never checked: with 1 to 10, 10 passes and 11
  // fails.
  if (!pDX->m_bSaveAndValidate || (value >= minVal && value <= maxVal)) return;
  char buf[160];
  // fmt must contain two conversions that match T, because variadic arguments are not converted to
  // fit the format.
  snprintf(buf, sizeof buf, fmt, minVal, maxVal);
  Prompt(buf);
  pDX->Fail();
}

void DDV_MinMaxInt(CDataExchange* pDX, int v, int a, int b) { MinMax(pDX, v, a, b, "Enter an integer between %d and %d."); }
void DDV_MinMaxUInt(CDataExchange* pDX, UINT v, UINT a, UINT b) { MinMax(pDX, v, a, b, "Enter an integer between %u and %u."); }
void DDV_MinMaxLong(CDataExchange* pDX, long v, long a, long b) { MinMax(pDX, v, a, b, "Enter an integer between %ld and %ld."); }
void DDV_MinMaxDWord(CDataExchange* pDX, DWORD v, DWORD a, DWORD b) { MinMax(pDX, v, a, b, "Enter an integer between %u and %u."); }
void DDV_MinMaxShort(CDataExchange* pDX, short v, short a, short b) {
  // Widened to int so that the arguments match %d.
  MinMax(pDX, (int)v, (int)a, (int)b, "Enter an integer between %d and %d.");
}
void DDV_MinMaxByte(CDataExchange* pDX, BYTE v, BYTE a, BYTE b) {
  MinMax(pDX, (int)v, (int)a, (int)b, "Enter an integer between %d and %d.");
}
void DDV_MinMaxFloat(CDataExchange* pDX, float const& v, float a, float b) {
  // All three values become double, the type %g expects; the conversion from float is exact, so
  // the comparison is unchanged.
  MinMax(pDX, (double)v, (double)a, (double)b, "Enter a number between %g and %g.");
}
void DDV_MinMaxDouble(CDataExchange* pDX, double const& v, double a, double b) {
  MinMax(pDX, v, a, b, "Enter a number between %g and %g.");
}
