// Control wrapper classes.
#include "pch.h"

#include <afxcmn.h>

// Wraps Windows controls in window classes. The simple wrappers turn a call into one message to
// m_hWnd through SEND and cast the reply, so they need a created window. CListCtrl and CTreeCtrl
// instead hold their rows or nodes in a private Impl and do their own painting and mouse handling
// in WindowProc, so their contents can be filled before a window exists. CToolTipCtrl also keeps
// its tools in an Impl: RelayEvent records the pointer, then Update places and shows the tip.
// Owner-draw requests come back from the parent through OnChildNotify and end in the control
// object's own drawing methods.
IMPLEMENT_DYNAMIC(CStatic, CWnd)
IMPLEMENT_DYNAMIC(CButton, CWnd)
IMPLEMENT_DYNAMIC(CEdit, CWnd)
IMPLEMENT_DYNAMIC(CListBox, CWnd)
IMPLEMENT_DYNAMIC(CComboBox, CWnd)
IMPLEMENT_DYNAMIC(CScrollBar, CWnd)
IMPLEMENT_DYNAMIC(CTabCtrl, CWnd)
IMPLEMENT_DYNAMIC(CSliderCtrl, CWnd)
IMPLEMENT_DYNAMIC(CProgressCtrl, CWnd)
IMPLEMENT_DYNAMIC(CSpinButtonCtrl, CWnd)
IMPLEMENT_DYNAMIC(CToolTipCtrl, CWnd)
IMPLEMENT_DYNAMIC(CImageList, CObject)
IMPLEMENT_DYNAMIC(CListCtrl, CWnd)
IMPLEMENT_DYNAMIC(CTreeCtrl, CWnd)
IMPLEMENT_DYNAMIC(CRichEditCtrl, CEdit)

#define SEND(m, w, l) ::SendMessage(m_hWnd, (m), (WPARAM)(w), (LPARAM)(l))

static BOOL CreateControl(CWnd* w, LPCSTR cls, LPCSTR text, DWORD style, const RECT& r, CWnd* parent, UINT id) {
  // WS_CHILD is the one style added here. Callers pass WS_VISIBLE, borders and the like
  // themselves, or the control is created hidden and plain.
  return w->CreateEx(0, cls, text, style | WS_CHILD, r, parent, id);
}

// Static, button, edit -------------------------------------------------------------

BOOL CStatic::Create(LPCSTR t, DWORD s, const RECT& r, CWnd* p, UINT id) { return CreateControl(this, "Static", t, s, r, p, id); }
// The reply is the handle that was set before. The control does not delete it, so whoever owns
// that bitmap still has to.
HBITMAP CStatic::SetBitmap(HBITMAP h) { return (HBITMAP)SEND(STM_SETIMAGE, IMAGE_BITMAP, h); }
HBITMAP CStatic::GetBitmap() const { return (HBITMAP)SEND(STM_GETIMAGE, IMAGE_BITMAP, 0); }
HICON CStatic::SetIcon(HICON h) { return (HICON)SEND(STM_SETICON, h, 0); }

BOOL CButton::Create(LPCSTR t, DWORD s, const RECT& r, CWnd* p, UINT id) { return CreateControl(this, "Button", t, s, r, p, id); }
int CButton::GetCheck() const { return (int)SEND(BM_GETCHECK, 0, 0); }
void CButton::SetCheck(int n) { SEND(BM_SETCHECK, n, 0); }
UINT CButton::GetState() const { return (UINT)SEND(BM_GETSTATE, 0, 0); }
void CButton::SetState(BOOL b) { SEND(BM_SETSTATE, b, 0); }
// The low 16 bits of a window style belong to the window class, here the BS_ values; the high 16
// bits are the general WS_ styles and are masked off.
UINT CButton::GetButtonStyle() const { return GetStyle() & 0xFFFF; }
void CButton::SetButtonStyle(UINT n, BOOL b) { SEND(BM_SETSTYLE, n, b); }
HBITMAP CButton::SetBitmap(HBITMAP h) { return (HBITMAP)SEND(BM_SETIMAGE, IMAGE_BITMAP, h); }
HICON CButton::SetIcon(HICON h) { return (HICON)SEND(BM_SETIMAGE, IMAGE_ICON, h); }
void CButton::Click() { SEND(BM_CLICK, 0, 0); }

BOOL CEdit::Create(DWORD s, const RECT& r, CWnd* p, UINT id) { return CreateControl(this, "Edit", "", s, r, p, id); }
// EM_SETSEL moves the selection without scrolling, so bringing the caret into view takes a second
// message, which noScroll suppresses. The range 0 to -1 selects the whole text.
void CEdit::SetSel(int a, int b, BOOL noScroll) {
  SEND(EM_SETSEL, a, b);
  if (!noScroll) SEND(EM_SCROLLCARET, 0, 0);
}
int CEdit::GetFirstVisibleLine() const { return (int)SEND(EM_GETFIRSTVISIBLELINE, 0, 0); }
// The control writes both ends through DWORD pointers, so positions above 65535 survive, unlike in
// the packed overload below.
void CEdit::GetSel(int& a, int& b) const {
  DWORD s = 0, e = 0;
  SEND(EM_GETSEL, &s, &e);
  a = (int)s;
  b = (int)e;
}
// Both ends share one DWORD, start in the low word and end in the high word: a selection from 2 to
// 5 comes back as 0x00050002.
DWORD CEdit::GetSel() const { return (DWORD)SEND(EM_GETSEL, 0, 0); }
void CEdit::ReplaceSel(LPCSTR t, BOOL u) { SEND(EM_REPLACESEL, u, t); }
void CEdit::LimitText(int n) { SEND(EM_LIMITTEXT, n, 0); }
UINT CEdit::GetLimitText() const { return (UINT)SEND(EM_GETLIMITTEXT, 0, 0); }
BOOL CEdit::SetReadOnly(BOOL b) { return (BOOL)SEND(EM_SETREADONLY, b, 0); }
int CEdit::GetLineCount() const { return (int)SEND(EM_GETLINECOUNT, 0, 0); }
// EM_LINELENGTH takes the index of a character inside the wanted line, not a line number. For line
// k of a multiline edit, pass the index of a character on that line.
int CEdit::LineLength(int n) const { return (int)SEND(EM_LINELENGTH, n, 0); }
int CEdit::GetLine(int n, LPSTR buf, int max) const {
  // EM_GETLINE reads the buffer's capacity from its first WORD, so the size is stored in the
  // buffer before the call and capped at 65535 to fit. The copied line carries no terminating
  // null; the returned count is what marks its end.
  if (!buf || max <= 0) return 0;
  *reinterpret_cast<WORD*>(buf) = (WORD)std::min(max, 0xFFFF);
  return (int)SEND(EM_GETLINE, n, buf);
}
BOOL CEdit::GetModify() const { return (BOOL)SEND(EM_GETMODIFY, 0, 0); }
void CEdit::SetModify(BOOL b) { SEND(EM_SETMODIFY, b, 0); }
void CEdit::Clear() { SEND(WM_CLEAR, 0, 0); }
void CEdit::SetPasswordChar(char c) { SEND(EM_SETPASSWORDCHAR, c, 0); }
void CEdit::GetRect(LPRECT r) const { SEND(EM_GETRECT, 0, r); }
void CEdit::SetRect(LPCRECT r) { SEND(EM_SETRECT, 0, r); }

// List box, combo box --------------------------------------------------------------------

BOOL CListBox::Create(DWORD s, const RECT& r, CWnd* p, UINT id) { return CreateControl(this, "ListBox", "", s, r, p, id); }
int CListBox::GetCount() const { return (int)SEND(LB_GETCOUNT, 0, 0); }
int CListBox::GetCurSel() const { return (int)SEND(LB_GETCURSEL, 0, 0); }
int CListBox::SetCurSel(int n) { return (int)SEND(LB_SETCURSEL, n, 0); }
int CListBox::GetSel(int n) const { return (int)SEND(LB_GETSEL, n, 0); }
// LB_SETSEL wants the flag in wParam and the index in lParam, the reverse of most list box
// messages. Index -1 applies the flag to all the items of a multiple-selection list.
int CListBox::SetSel(int n, BOOL b) { return (int)SEND(LB_SETSEL, b, n); }
int CListBox::GetSelCount() const { return (int)SEND(LB_GETSELCOUNT, 0, 0); }
int CListBox::GetSelItems(int n, LPINT p) const { return (int)SEND(LB_GETSELITEMS, n, p); }
int CListBox::GetText(int n, LPSTR buf) const { return (int)SEND(LB_GETTEXT, n, buf); }
// Asks for the length first so that the string can be sized to fit. A negative length is LB_ERR,
// for example for an index past the end, and gives an empty string.
void CListBox::GetText(int n, CString& s) const {
  int len = GetTextLen(n);
  if (len < 0) {
    s.Empty();
    return;
  }
  // One extra character leaves room for the terminating null that LB_GETTEXT writes; ReleaseBuffer
  // then cuts the string back to the text before that null.
  SEND(LB_GETTEXT, n, s.GetBufferSetLength(len + 1));
  s.ReleaseBuffer();
}
int CListBox::GetTextLen(int n) const { return (int)SEND(LB_GETTEXTLEN, n, 0); }
DWORD_PTR CListBox::GetItemData(int n) const { return (DWORD_PTR)SEND(LB_GETITEMDATA, n, 0); }
int CListBox::SetItemData(int n, DWORD_PTR d) { return (int)SEND(LB_SETITEMDATA, n, d); }
int CListBox::GetTopIndex() const { return (int)SEND(LB_GETTOPINDEX, 0, 0); }
int CListBox::SetTopIndex(int n) { return (int)SEND(LB_SETTOPINDEX, n, 0); }
int CListBox::GetItemHeight(int n) const { return (int)SEND(LB_GETITEMHEIGHT, n, 0); }
// The height travels in the low word of lParam, so it is limited to 16 bits. The index matters for
// lists with variable item heights.
int CListBox::SetItemHeight(int n, UINT cy) { return (int)SEND(LB_SETITEMHEIGHT, n, MAKELPARAM(cy, 0)); }
int CListBox::GetItemRect(int n, LPRECT r) const { return (int)SEND(LB_GETITEMRECT, n, r); }
// In a sorted list the returned index is where the string landed, which need not be the end.
// InsertString does not sort, and takes -1 to append.
int CListBox::AddString(LPCSTR s) { return (int)SEND(LB_ADDSTRING, 0, s); }
int CListBox::DeleteString(UINT n) { return (int)SEND(LB_DELETESTRING, n, 0); }
int CListBox::InsertString(int n, LPCSTR s) { return (int)SEND(LB_INSERTSTRING, n, s); }
void CListBox::ResetContent() { SEND(LB_RESETCONTENT, 0, 0); }
// The search starts after item a and wraps round to the top, so -1 searches the list from its
// first item. FindString matches a prefix, FindStringExact the whole string, both ignoring case.
int CListBox::FindString(int a, LPCSTR s) const { return (int)SEND(LB_FINDSTRING, a, s); }
int CListBox::FindStringExact(int a, LPCSTR s) const { return (int)SEND(LB_FINDSTRINGEXACT, a, s); }
int CListBox::SelectString(int a, LPCSTR s) { return (int)SEND(LB_SELECTSTRING, a, s); }
int CListBox::SetCaretIndex(int n, BOOL) { return (int)SEND(LB_SETCARETINDEX, n, 0); }
int CListBox::GetCaretIndex() const { return (int)SEND(LB_GETCARETINDEX, 0, 0); }
void CListBox::SetHorizontalExtent(int cx) { SEND(LB_SETHORIZONTALEXTENT, cx, 0); }

// Owner-draw messages the parent hands back to a list or combo box object.
template <class T>
static BOOL OwnerDrawNotify(T* ctl, UINT message, LPARAM lParam, LRESULT* pResult) {
  // TRUE is the reply for draw, measure and delete requests; a compare request replaces it with
  // the sort order that CompareItem returns.
  LRESULT r = TRUE;
  switch (message) {
    case WM_DRAWITEM: ctl->DrawItem(reinterpret_cast<LPDRAWITEMSTRUCT>(lParam)); break;
    case WM_MEASUREITEM: ctl->MeasureItem(reinterpret_cast<LPMEASUREITEMSTRUCT>(lParam)); break;
    case WM_COMPAREITEM: r = ctl->CompareItem(reinterpret_cast<LPCOMPAREITEMSTRUCT>(lParam)); break;
    case WM_DELETEITEM: ctl->DeleteItem(reinterpret_cast<LPDELETEITEMSTRUCT>(lParam)); break;
    // Leaves pResult untouched, so the caller can pass the message on to the base class as if
    // nothing had happened.
    default: return FALSE;
  }
  if (pResult) *pResult = r;
  return TRUE;
}

// An owner-drawn button draws itself when its parent hands the request back.
BOOL CButton::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
  // The button type is a number in the low style bits, not a set of flags, so it has to be masked
  // and compared. BS_AUTORADIOBUTTON (9) shares bits with BS_OWNERDRAW (11), and a plain bit test
  // would take one for the other.
  if (message == WM_DRAWITEM && (GetStyle() & BS_TYPEMASK) == BS_OWNERDRAW) {
    DrawItem(reinterpret_cast<LPDRAWITEMSTRUCT>(lParam));
    if (pResult) *pResult = TRUE;
    return TRUE;
  }
  return CWnd::OnChildNotify(message, wParam, lParam, pResult);
}

BOOL CListBox::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
  // The base class sees the message only when it was not an owner-draw request, because || stops
  // at the first nonzero result.
  return OwnerDrawNotify(this, message, lParam, pResult) || CWnd::OnChildNotify(message, wParam, lParam, pResult);
}

BOOL CComboBox::Create(DWORD s, const RECT& r, CWnd* p, UINT id) { return CreateControl(this, "ComboBox", "", s, r, p, id); }
int CComboBox::GetCount() const { return (int)SEND(CB_GETCOUNT, 0, 0); }
int CComboBox::GetCurSel() const { return (int)SEND(CB_GETCURSEL, 0, 0); }
int CComboBox::SetCurSel(int n) { return (int)SEND(CB_SETCURSEL, n, 0); }
DWORD_PTR CComboBox::GetItemData(int n) const { return (DWORD_PTR)SEND(CB_GETITEMDATA, n, 0); }
int CComboBox::SetItemData(int n, DWORD_PTR d) { return (int)SEND(CB_SETITEMDATA, n, d); }
int CComboBox::GetLBText(int n, LPSTR buf) const { return (int)SEND(CB_GETLBTEXT, n, buf); }
// Works like CListBox::GetText: length first, empty string on a negative length, and one extra
// character for the terminating null.
void CComboBox::GetLBText(int n, CString& s) const {
  int len = GetLBTextLen(n);
  if (len < 0) {
    s.Empty();
    return;
  }
  SEND(CB_GETLBTEXT, n, s.GetBufferSetLength(len + 1));
  s.ReleaseBuffer();
}
int CComboBox::GetLBTextLen(int n) const { return (int)SEND(CB_GETLBTEXTLEN, n, 0); }
int CComboBox::AddString(LPCSTR s) { return (int)SEND(CB_ADDSTRING, 0, s); }
int CComboBox::DeleteString(UINT n) { return (int)SEND(CB_DELETESTRING, n, 0); }
int CComboBox::InsertString(int n, LPCSTR s) { return (int)SEND(CB_INSERTSTRING, n, s); }
void CComboBox::ResetContent() { SEND(CB_RESETCONTENT, 0, 0); }
int CComboBox::FindString(int a, LPCSTR s) const { return (int)SEND(CB_FINDSTRING, a, s); }
int CComboBox::FindStringExact(int a, LPCSTR s) const { return (int)SEND(CB_FINDSTRINGEXACT, a, s); }
int CComboBox::SelectString(int a, LPCSTR s) { return (int)SEND(CB_SELECTSTRING, a, s); }
BOOL CComboBox::LimitText(int n) { return (BOOL)SEND(CB_LIMITTEXT, n, 0); }
void CComboBox::ShowDropDown(BOOL b) { SEND(CB_SHOWDROPDOWN, b, 0); }
BOOL CComboBox::GetDroppedState() const { return (BOOL)SEND(CB_GETDROPPEDSTATE, 0, 0); }
int CComboBox::SetDroppedWidth(UINT w) { return (int)SEND(CB_SETDROPPEDWIDTH, w, 0); }
int CComboBox::GetDroppedWidth() const { return (int)SEND(CB_GETDROPPEDWIDTH, 0, 0); }
// Index -1 addresses the selection field of the combo box, and an index from 0 up addresses the
// list items.
int CComboBox::SetItemHeight(int n, UINT cy) { return (int)SEND(CB_SETITEMHEIGHT, n, MAKELPARAM(cy, 0)); }
int CComboBox::GetItemHeight(int n) const { return (int)SEND(CB_GETITEMHEIGHT, n, 0); }
DWORD CComboBox::GetEditSel() const { return (DWORD)SEND(CB_GETEDITSEL, 0, 0); }
// Start and end are packed into 16 bits each. SetEditSel(0, -1) sends 0xFFFF0000, which selects
// the whole edit text.
BOOL CComboBox::SetEditSel(int a, int b) { return (BOOL)SEND(CB_SETEDITSEL, 0, MAKELPARAM(a, b)); }

BOOL CComboBox::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
  return OwnerDrawNotify(this, message, lParam, pResult) || CWnd::OnChildNotify(message, wParam, lParam, pResult);
}

BOOL CScrollBar::Create(DWORD s, const RECT& r, CWnd* p, UINT id) { return CreateControl(this, "ScrollBar", "", s, r, p, id); }
// SB_CTL says that m_hWnd is itself the scroll bar. SB_HORZ or SB_VERT would address the bars on
// the border of a window instead.
int CScrollBar::GetScrollPos() const { return ::GetScrollPos(m_hWnd, SB_CTL); }
int CScrollBar::SetScrollPos(int n, BOOL b) { return ::SetScrollPos(m_hWnd, SB_CTL, n, b); }
void CScrollBar::GetScrollRange(LPINT a, LPINT b) const { ::GetScrollRange(m_hWnd, SB_CTL, a, b); }
void CScrollBar::SetScrollRange(int a, int b, BOOL r) { ::SetScrollRange(m_hWnd, SB_CTL, a, b, r); }

// Common controls ------------------------------------------------------------------------

void InitCommonControls() { AfxRegisterControlClasses(); }
// Leads to the same class registration as InitCommonControls and reports TRUE without looking at
// any result.
BOOL AfxInitRichEdit2() {
  AfxRegisterControlClasses();
  return TRUE;
}

BOOL CTabCtrl::Create(DWORD s, const RECT& r, CWnd* p, UINT id) { return CreateControl(this, WC_TABCONTROL, "", s, r, p, id); }
// The mask names the fields the control may read; the rest stay zero. The const_cast is there
// because TCITEM has one non-const text pointer for both reading and writing, and an insert just
// reads it.
LONG CTabCtrl::InsertItem(int n, LPCSTR text) {
  TCITEM ti{};
  ti.mask = TCIF_TEXT;
  ti.pszText = const_cast<LPSTR>(text);
  return InsertItem(n, &ti);
}
LONG CTabCtrl::InsertItem(int n, LPCSTR text, int image) {
  TCITEM ti{};
  ti.mask = TCIF_TEXT | TCIF_IMAGE;
  ti.pszText = const_cast<LPSTR>(text);
  ti.iImage = image;
  return InsertItem(n, &ti);
}
LONG CTabCtrl::InsertItem(int n, TCITEM* p) { return (LONG)SEND(TCM_INSERTITEM, n, p); }
BOOL CTabCtrl::GetItem(int n, TCITEM* p) const { return (BOOL)SEND(TCM_GETITEM, n, p); }
BOOL CTabCtrl::SetItem(int n, TCITEM* p) { return (BOOL)SEND(TCM_SETITEM, n, p); }
BOOL CTabCtrl::DeleteItem(int n) { return (BOOL)SEND(TCM_DELETEITEM, n, 0); }
BOOL CTabCtrl::DeleteAllItems() { return (BOOL)SEND(TCM_DELETEALLITEMS, 0, 0); }
int CTabCtrl::GetItemCount() const { return (int)SEND(TCM_GETITEMCOUNT, 0, 0); }
int CTabCtrl::GetCurSel() const { return (int)SEND(TCM_GETCURSEL, 0, 0); }
int CTabCtrl::SetCurSel(int n) { return (int)SEND(TCM_SETCURSEL, n, 0); }
BOOL CTabCtrl::GetItemRect(int n, LPRECT r) const { return (BOOL)SEND(TCM_GETITEMRECT, n, r); }
void CTabCtrl::AdjustRect(BOOL b, LPRECT r) { SEND(TCM_ADJUSTRECT, b, r); }
// The old size comes back packed with the width in the low word: 0x00140050 becomes CSize(80, 20).
// The new size is packed in the same way, 16 bits per side.
CSize CTabCtrl::SetItemSize(CSize size) {
  LRESULT old = SEND(TCM_SETITEMSIZE, 0, MAKELPARAM(size.cx, size.cy));
  return CSize(LOWORD(old), HIWORD(old));
}
void CTabCtrl::SetPadding(CSize size) { SEND(TCM_SETPADDING, 0, MAKELPARAM(size.cx, size.cy)); }
// The CImageList pointer itself goes through the message, not an image list handle, and
// GetImageList casts the reply back to the same type. Both ends have to keep to that convention.
CImageList* CTabCtrl::SetImageList(CImageList* p) { return (CImageList*)SEND(TCM_SETIMAGELIST, 0, p); }
CImageList* CTabCtrl::GetImageList() const { return (CImageList*)SEND(TCM_GETIMAGELIST, 0, 0); }
// Reads through a 256-byte buffer, so a longer label is cut to 255 characters plus the null. The
// buffer starts zeroed, which makes the result empty if GetItem writes nothing, as for a bad
// index.
CString CTabCtrl::GetItemText(int n) const {
  char buf[256] = {};
  TCITEM ti{};
  ti.mask = TCIF_TEXT;
  ti.pszText = buf;
  ti.cchTextMax = sizeof buf;
  GetItem(n, &ti);
  return CString(buf);
}

BOOL CSliderCtrl::Create(DWORD s, const RECT& r, CWnd* p, UINT id) { return CreateControl(this, TRACKBAR_CLASS, "", s, r, p, id); }
int CSliderCtrl::GetPos() const { return (int)SEND(TBM_GETPOS, 0, 0); }
void CSliderCtrl::SetPos(int n) { SEND(TBM_SETPOS, TRUE, n); }
// The minimum goes first with redraw off, so the slider is repainted at most once, after both
// limits are in place.
void CSliderCtrl::SetRange(int a, int b, BOOL r) {
  SEND(TBM_SETRANGEMIN, FALSE, a);
  SEND(TBM_SETRANGEMAX, r, b);
}
void CSliderCtrl::GetRange(int& a, int& b) const {
  a = GetRangeMin();
  b = GetRangeMax();
}
int CSliderCtrl::GetRangeMin() const { return (int)SEND(TBM_GETRANGEMIN, 0, 0); }
int CSliderCtrl::GetRangeMax() const { return (int)SEND(TBM_GETRANGEMAX, 0, 0); }
void CSliderCtrl::SetRangeMin(int n, BOOL r) { SEND(TBM_SETRANGEMIN, r, n); }
void CSliderCtrl::SetRangeMax(int n, BOOL r) { SEND(TBM_SETRANGEMAX, r, n); }
int CSliderCtrl::SetPageSize(int n) { return (int)SEND(TBM_SETPAGESIZE, 0, n); }
void CSliderCtrl::SetTicFreq(int n) { SEND(TBM_SETTICFREQ, n, 0); }

BOOL CProgressCtrl::Create(DWORD s, const RECT& r, CWnd* p, UINT id) { return CreateControl(this, PROGRESS_CLASS, "", s, r, p, id); }
// Packs both limits into 16 bits each; SetRange32 carries full integers.
void CProgressCtrl::SetRange(short a, short b) { SEND(PBM_SETRANGE, 0, MAKELPARAM(a, b)); }
void CProgressCtrl::SetRange32(int a, int b) { SEND(PBM_SETRANGE32, a, b); }
// The flag in wParam picks the limit: TRUE returns the lower one, FALSE the upper one.
void CProgressCtrl::GetRange(int& a, int& b) const {
  a = (int)SEND(PBM_GETRANGE, TRUE, 0);
  b = (int)SEND(PBM_GETRANGE, FALSE, 0);
}
int CProgressCtrl::GetPos() const { return (int)SEND(PBM_GETPOS, 0, 0); }
// The reply is the position before the change. OffsetPos and StepIt report the old position in the
// same way.
int CProgressCtrl::SetPos(int n) { return (int)SEND(PBM_SETPOS, n, 0); }
int CProgressCtrl::OffsetPos(int n) { return (int)SEND(PBM_DELTAPOS, n, 0); }
int CProgressCtrl::SetStep(int n) { return (int)SEND(PBM_SETSTEP, n, 0); }
int CProgressCtrl::StepIt() { return (int)SEND(PBM_STEPIT, 0, 0); }

BOOL CSpinButtonCtrl::Create(DWORD s, const RECT& r, CWnd* p, UINT id) { return CreateControl(this, UPDOWN_CLASS, "", s, r, p, id); }
// A null w is sent as a null window handle. The reply is the handle of the former buddy, which
// FromHandle turns back into a CWnd.
CWnd* CSpinButtonCtrl::SetBuddy(CWnd* w) { return CWnd::FromHandle((HWND)SEND(UDM_SETBUDDY, (w ? w->m_hWnd : nullptr), 0)); }
CWnd* CSpinButtonCtrl::GetBuddy() const { return CWnd::FromHandle((HWND)SEND(UDM_GETBUDDY, 0, 0)); }
int CSpinButtonCtrl::SetPos(int n) { return (int)SEND(UDM_SETPOS32, 0, n); }
int CSpinButtonCtrl::GetPos() const { return (int)SEND(UDM_GETPOS32, 0, 0); }
// Uses the 32-bit message even for short limits, so negative values need no packing.
void CSpinButtonCtrl::SetRange(short a, short b) { SEND(UDM_SETRANGE32, a, b); }
void CSpinButtonCtrl::SetRange32(int a, int b) { SEND(UDM_SETRANGE32, a, b); }
void CSpinButtonCtrl::GetRange(int& a, int& b) const { SEND(UDM_GETRANGE32, &a, &b); }

// State of the tip window. A tool is identified by its window handle together with its id, and
// Find returns a pointer into the vector that is good only until tools is next added to or erased
// from.
struct CToolTipCtrl::Impl {
  struct Tool {
    HWND hWnd;
    UINT_PTR id;
    CString text;
  };
  std::vector<Tool> tools;
  // The tool window and client point of the last relayed mouse move.
  HWND relayed = nullptr;
  POINT at{0, 0};
  // Delays in milliseconds (TTDT_RESHOW, TTDT_AUTOPOP, TTDT_INITIAL).
  int delays[4] = {500, 100, 5000, 500};
  RECT margin{0, 0, 0, 0};
  Tool* Find(HWND h, UINT_PTR id) {
    for (Tool& t : tools)
      if (t.hWnd == h && t.id == id) return &t;
    return nullptr;
  }
};
CToolTipCtrl::CToolTipCtrl() : m_pImpl(new Impl) {}
CToolTipCtrl::~CToolTipCtrl() { delete m_pImpl; }
BOOL CToolTipCtrl::Create(CWnd* p, DWORD s) {
  // The popup starts with no position or size, since Update works out both from the pointer and
  // the text each time.
  return CreateEx(0, TOOLTIPS_CLASS, "", WS_POPUP | s, 0, 0, 0, 0, (p ? p->m_hWnd : nullptr), nullptr);
}
// Adding a tool whose window and id are already listed replaces its text, so there is one entry
// per pair. The rectangle is ignored: a tool covers its whole window.
BOOL CToolTipCtrl::AddTool(CWnd* w, LPCSTR t, LPCRECT, UINT_PTR id) {
  if (!w) return FALSE;
  if (Impl::Tool* tool = m_pImpl->Find(w->m_hWnd, id)) tool->text = t;
  else m_pImpl->tools.push_back({w->m_hWnd, id, CString(t)});
  return TRUE;
}
BOOL CToolTipCtrl::AddTool(CWnd* w, UINT nIDText, LPCRECT r, UINT_PTR id) {
  CString s;
  s.LoadString(nIDText);
  return AddTool(w, s, r, id);
}
// A null window matches nothing, so the call then leaves the list as it is.
void CToolTipCtrl::DelTool(CWnd* w, UINT_PTR id) {
  auto& v = m_pImpl->tools;
  v.erase(std::remove_if(v.begin(), v.end(), [&](const Impl::Tool& t) { return w && t.hWnd == w->m_hWnd && t.id == id; }),
          v.end());
}
// Changes the text of a listed tool and does nothing for an unknown one; AddTool is the call that
// creates entries. A tip already on screen keeps its old text until the next Update.
void CToolTipCtrl::UpdateTipText(LPCSTR t, CWnd* w, UINT_PTR id) {
  if (Impl::Tool* tool = m_pImpl->Find(w ? w->m_hWnd : nullptr, id)) tool->text = t;
}
void CToolTipCtrl::GetText(CString& s, CWnd* w, UINT_PTR id) const {
  Impl::Tool* tool = m_pImpl->Find(w ? w->m_hWnd : nullptr, id);
  s = tool ? tool->text : CString();
}
int CToolTipCtrl::GetToolCount() const { return (int)m_pImpl->tools.size(); }
// Switching off also hides a tip that is showing. Switching on shows nothing by itself; the next
// Update does.
void CToolTipCtrl::Activate(BOOL bActivate) {
  m_bActive = bActivate;
  if (!bActivate) Pop();
}
void CToolTipCtrl::Pop() {
  if (GetSafeHwnd()) ShowWindow(SW_HIDE);
}
// Just remembers the window and the client point; nothing appears until Update runs. Messages
// other than mouse moves are dropped, so a caller may pass in everything from its message loop.
void CToolTipCtrl::RelayEvent(LPMSG msg) {
  if (!msg || msg->message != WM_MOUSEMOVE) return;
  m_pImpl->relayed = msg->hwnd;
  // The macros sign-extend the coordinates, which can be negative while the mouse is captured or
  // on a window's frame.
  m_pImpl->at = {GET_X_LPARAM(msg->lParam), GET_Y_LPARAM(msg->lParam)};
}
void CToolTipCtrl::Update() {
  if (!GetSafeHwnd() || !m_bActive || !m_pImpl->relayed) return;
  Impl::Tool* tool = nullptr;
  // Matches on the window alone, as a mouse move carries no tool id. There is no break, so among
  // several tools of one window the one added last wins.
  for (Impl::Tool& t : m_pImpl->tools)
    if (t.hWnd == m_pImpl->relayed) tool = &t;
  if (!tool || tool->text.IsEmpty()) return;
  // Below and right of the pointer, as the system places tips.
  POINT p = m_pImpl->at;
  ::ClientToScreen(m_pImpl->relayed, &p);
  // The text is set before the window is sized and shown, so that the tip does not appear with its
  // previous text.
  SetWindowText(tool->text);
  const RECT& m = m_pImpl->margin;
  // The size is an estimate, 8 pixels per character plus 8, by 20 high, with the margins added.
  // Ten characters and no margins give 88 by 20. SWP_NOACTIVATE, like SW_SHOWNOACTIVATE below,
  // keeps the focus in the window being worked in.
  SetWindowPos(nullptr, p.x + 12, p.y + 20, 8 * tool->text.GetLength() + 8 + m.left + m.right, 20 + m.top + m.bottom,
               SWP_NOZORDER | SWP_NOACTIVATE);
  ShowWindow(SW_SHOWNOACTIVATE);
}
// TTDT_AUTOMATIC derives the three delays from one value: 1000 gives 1000 initial, 200 reshow and
// 10000 autopop. A negative value stands for 500, which gives back the defaults 500, 100 and 5000.
// Other codes set one slot, and codes above TTDT_INITIAL are ignored to stay inside the array.
void CToolTipCtrl::SetDelayTime(DWORD dwDuration, int iTime) {
  if (dwDuration == TTDT_AUTOMATIC) {
    m_pImpl->delays[TTDT_INITIAL] = m_pImpl->delays[TTDT_RESHOW] = iTime < 0 ? 500 : iTime;
    m_pImpl->delays[TTDT_RESHOW] /= 5;
    m_pImpl->delays[TTDT_AUTOPOP] = (iTime < 0 ? 500 : iTime) * 10;
  } else if (dwDuration <= TTDT_INITIAL) {
    m_pImpl->delays[dwDuration] = iTime;
  }
}
void CToolTipCtrl::SetMargin(LPRECT r) {
  if (r) m_pImpl->margin = *r;
}
void CToolTipCtrl::GetMargin(LPRECT r) const {
  if (r) *r = m_pImpl->margin;
}
// The bounds test keeps an unknown code from reading past the array; such a code yields 0.
int CToolTipCtrl::GetDelayTime(DWORD dwDuration) const {
  return dwDuration <= TTDT_INITIAL ? m_pImpl->delays[dwDuration] : 0;
}

// List control ---------------------------------------------------------------------------

BOOL CInPlaceEdit::PreTranslateMessage(MSG* pMsg) {
  // Takes Return and Escape before a dialog can turn them into its OK and Cancel commands. The key
  // goes straight to this window's WindowProc, and TRUE tells the message loop that it is dealt
  // with.
  if (pMsg->message == WM_KEYDOWN && (pMsg->wParam == VK_RETURN || pMsg->wParam == VK_ESCAPE)) {
    ::SendMessage(m_hWnd, WM_KEYDOWN, pMsg->wParam, pMsg->lParam);
    return TRUE;
  }
  return CEdit::PreTranslateMessage(pMsg);
}

LRESULT CInPlaceEdit::WindowProc(UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    // Asks the dialog for all keys, so that arrows and the like edit the label instead of moving
    // between controls.
    case WM_GETDLGCODE: return DLGC_WANTALLKEYS | DLGC_WANTCHARS | DLGC_WANTARROWS | DLGC_HASSETSEL;
    case WM_KEYDOWN:
      if (wp == VK_RETURN || wp == VK_ESCAPE) {
        // m_end takes "keep the text": true for Return, false for Escape. The window is gone when
        // it returns, so nothing after it may use m_hWnd.
        m_end(wp == VK_RETURN);
        return 0;
      }
      break;
    case WM_CHAR:
      // Swallows the characters belonging to the Return and Escape key presses handled above; a
      // single-line edit would beep at them.
      if (wp == '\r' || wp == 27) return 0;
      break;
    case WM_KILLFOCUS: {
      // The edit control finishes its own focus handling first, because m_end may destroy the
      // window. Losing the focus counts as accepting the text.
      LRESULT r = CEdit::WindowProc(msg, wp, lp);
      m_end(true);
      return r;
    }
  }
  return CEdit::WindowProc(msg, wp, lp);
}

// The whole contents of the list live here, not in the window, so the item and column methods work
// with or without m_hWnd.
struct CListCtrl::Impl {
  struct Row {
    // Indexed by column, with the label at 0. The vector grows when a later column is set and may
    // be shorter than the number of columns.
    std::vector<CString> texts;
    DWORD_PTR data = 0;
    UINT state = 0;
    int image = 0;
  };
  // Title and width in pixels of each column, from left to right.
  std::vector<std::pair<CString, int>> columns;
  // Indexed by LVSIL_NORMAL, LVSIL_SMALL and LVSIL_STATE. The lists stay the caller's and are not
  // deleted here.
  CImageList* images[3] = {};
  std::vector<Row> rows;
  DWORD exStyle = 0;
  // The label being edited; a closed box is kept until the next edit, as
  // an edit may end inside the box's own message handling.
  std::unique_ptr<CInPlaceEdit> editor, closed;
  int editItem = -1;
  // Set while EndLabelEdit runs. Moving the focus and notifying the parent can both lead back into
  // the edit methods, and this flag turns those nested calls away.
  bool ending = false;
};
CListCtrl::CListCtrl() : m_pImpl(new Impl) {}
CListCtrl::~CListCtrl() { delete m_pImpl; }
// Rows have a fixed height and start below the header, if there is one; no scroll offset is
// involved. The part code is ignored, so LVIR_LABEL and LVIR_BOUNDS give the same rectangle: the
// client width, or that of the first column if it is wider.
BOOL CListCtrl::GetItemRect(int n, LPRECT r, UINT) const {
  if (!r || n < 0 || n >= GetItemCount()) return FALSE;
  RECT client{0, 0, 0, 0};
  if (m_hWnd) ::GetClientRect(m_hWnd, &client);
  int top = (GetStyle() & LVS_NOCOLUMNHEADER) ? 0 : kListHeaderHeight;
  *r = RECT{0, top + n * kListRowHeight, std::max<LONG>(client.right, GetColumnWidth(0)), top + (n + 1) * kListRowHeight};
  return TRUE;
}
// Tests the rows from the top with the bottom and right edges excluded, so a point on the border
// of two rows belongs to the lower one. The header and the empty area give -1 and LVHT_NOWHERE.
int CListCtrl::HitTest(CPoint pt, UINT* flags) const {
  for (int i = 0; i < GetItemCount(); ++i) {
    RECT r;
    GetItemRect(i, &r, LVIR_BOUNDS);
    if (pt.y >= r.top && pt.y < r.bottom && pt.x >= r.left && pt.x < r.right) {
      if (flags) *flags = LVHT_ONITEMLABEL;
      return i;
    }
  }
  if (flags) *flags = LVHT_NOWHERE;
  return -1;
}
CEdit* CListCtrl::GetEditControl() const { return m_pImpl->editor.get(); }
// Opens the edit box over row n and returns it, or null if the row does not exist, an edit is just
// ending, or the parent refuses. The parent is asked with LVN_BEGINLABELEDIT and refuses with a
// nonzero reply.
CEdit* CListCtrl::EditLabel(int n) {
  Impl& m = *m_pImpl;
  if (m.ending) return nullptr;
  // An edit still open is accepted, not cancelled. The parent is notified on the way and may
  // change the rows, so n is checked after this and not before.
  if (m.editor) EndLabelEdit(false);
  if (!m_hWnd || n < 0 || n >= GetItemCount()) return nullptr;
  // The box exists, hidden, while the parent is asked, so that it can set
  // the box up (limits, completion) through GetEditControl.
  RECT r;
  GetItemRect(n, &r, LVIR_LABEL);
  m.closed.reset();
  // The box reports whether to keep the text while EndLabelEdit takes whether to cancel, hence the
  // negation.
  m.editor = std::make_unique<CInPlaceEdit>([this](bool keep) { EndLabelEdit(!keep); });
  if (!m.editor->CreateEx(0, "Edit", GetItemText(n, 0), WS_CHILD | WS_BORDER | ES_AUTOHSCROLL, r, this, 1)) {
    m.editor.reset();
    return nullptr;
  }
  m.editItem = n;
  CString text = GetItemText(n, 0);
  NMLVDISPINFO info{};
  info.hdr.hwndFrom = m_hWnd;
  info.hdr.idFrom = (UINT_PTR)GetDlgCtrlID();
  info.hdr.code = LVN_BEGINLABELEDIT;
  info.item.mask = LVIF_TEXT;
  info.item.iItem = n;
  // pszText points into text's own buffer, so text must stay alive and unchanged until SendMessage
  // returns.
  info.item.pszText = text.GetBuffer(0);
  info.item.cchTextMax = text.GetLength() + 1;
  HWND parent = ::GetParent(m_hWnd);
  LRESULT refused = parent ? ::SendMessage(parent, WM_NOTIFY, info.hdr.idFrom, (LPARAM)&info) : 0;
  text.ReleaseBuffer();
  // The parent's handler can destroy the list window, delete rows or end the edit, so everything
  // needed is checked again and not just the reply. A refused box is destroyed directly, which
  // means no LVN_ENDLABELEDIT follows.
  if (refused || !m_hWnd || n >= GetItemCount() || !m.editor || !m.editor->m_hWnd) {
    if (m.editor && m.editor->m_hWnd) m.editor->DestroyWindow();
    m.editor.reset();
    m.editItem = -1;
    return nullptr;
  }
  m.editor->SendMessage(WM_SETFONT, (WPARAM)::GetStockObject(DEFAULT_GUI_FONT), 0);
  m.editor->ShowWindow(SW_SHOW);
  // Selects the whole label, so that typing replaces it.
  m.editor->SetSel(0, -1);
  // Comes last, when the box is visible and set up: from here on, losing the focus ends the edit.
  m.editor->SetFocus();
  return m.editor.get();
}
BOOL CListCtrl::CancelEditLabel() {
  if (!m_pImpl->editor) return FALSE;
  EndLabelEdit(true);
  return TRUE;
}
// The one way an open edit finishes, whether by key, focus loss, deletion of rows or destruction
// of the list. It reads the text, asks the parent with LVN_ENDLABELEDIT, stores the text if
// accepted and closes the box. With no edit open, or one already ending, it does nothing.
void CListCtrl::EndLabelEdit(bool cancel) {
  Impl& m = *m_pImpl;
  if (!m.editor || m.ending) return;
  m.ending = true;
  CString text;
  // Read now, while the window still exists to be asked for its text.
  if (m.editor->m_hWnd) m.editor->GetWindowText(text);
  // The list takes the focus back before the box goes; the box is hidden
  // while the parent looks at the text.
  if (m.editor->m_hWnd && ::GetFocus() == m.editor->m_hWnd && m_hWnd) ::SetFocus(m_hWnd);
  if (m.editor->m_hWnd) m.editor->ShowWindow(SW_HIDE);
  int item = m.editItem;
  NMLVDISPINFO info{};
  info.hdr.hwndFrom = m_hWnd;
  info.hdr.idFrom = m_hWnd ? (UINT_PTR)GetDlgCtrlID() : 0;
  info.hdr.code = LVN_ENDLABELEDIT;
  info.item.mask = LVIF_TEXT;
  info.item.iItem = item;
  // A null text pointer is how the parent learns that the edit was cancelled.
  info.item.pszText = cancel ? nullptr : text.GetBuffer(0);
  info.item.cchTextMax = cancel ? 0 : text.GetLength() + 1;
  HWND parent = m_hWnd ? ::GetParent(m_hWnd) : nullptr;
  LRESULT take = parent ? ::SendMessage(parent, WM_NOTIFY, info.hdr.idFrom, (LPARAM)&info) : FALSE;
  if (!cancel) text.ReleaseBuffer();
  // The text is stored only if the parent replied nonzero, so without a parent the old label
  // stays. The parent may have deleted rows meanwhile, hence the second look at the count.
  if (!cancel && take && item < GetItemCount()) {
    SetItemText(item, 0, text);
    if (m_hWnd) ::InvalidateRect(m_hWnd, nullptr, TRUE);
  }
  if (m.editor->m_hWnd) m.editor->DestroyWindow();
  // This call may have come from the box's own WindowProc. Deleting the object here would pull it
  // away from under that call, so it is parked in closed, and EditLabel frees it later.
  m.closed = std::move(m.editor);
  m.editItem = -1;
  // Cleared after the window is destroyed, so that messages sent during destruction cannot start a
  // second pass.
  m.ending = false;
}
// Draws background, header and rows on each WM_PAINT. BeginPaint and EndPaint must both run, as
// they mark the window as painted; otherwise Windows would go on sending WM_PAINT.
void CListCtrl::PaintRows() {
  PAINTSTRUCT ps;
  HDC dc = ::BeginPaint(m_hWnd, &ps);
  RECT client;
  ::GetClientRect(m_hWnd, &client);
  ::FillRect(dc, &client, ::GetSysColorBrush(COLOR_WINDOW));
  HGDIOBJ oldFont = ::SelectObject(dc, ::GetStockObject(DEFAULT_GUI_FONT));
  ::SetBkMode(dc, TRANSPARENT);
  if (!(GetStyle() & LVS_NOCOLUMNHEADER)) {
    RECT header{client.left, client.top, client.right, client.top + kListHeaderHeight};
    ::FillRect(dc, &header, ::GetSysColorBrush(COLOR_BTNFACE));
    int x = 0;
    ::SetTextColor(dc, ::GetSysColor(COLOR_BTNTEXT));
    for (auto& [title, width] : m_pImpl->columns) {
      // The title is inset by 4 pixels on the left and 2 on the right. With widths 100 and 60, the
      // second title is drawn from 104 to 158.
      RECT r{x + 4, 0, x + width - 2, kListHeaderHeight};
      ::DrawText(dc, title, title.GetLength(), &r, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS);
      x += width;
    }
  }
  for (int i = 0; i < GetItemCount(); ++i) {
    RECT row;
    GetItemRect(i, &row, LVIR_BOUNDS);
    // Rows are ordered from top to bottom, so all that follow the first one below the window are
    // hidden too.
    if (row.top > client.bottom) break;
    bool sel = (m_pImpl->rows[i].state & LVIS_SELECTED) != 0;
    if (sel) ::FillRect(dc, &row, ::GetSysColorBrush(COLOR_HIGHLIGHT));
    ::SetTextColor(dc, ::GetSysColor(sel ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
    int x = 0;
    CImageList* small = m_pImpl->images[LVSIL_SMALL];
    // A list without columns is drawn as if it had one, as wide as the row, so its labels still
    // show.
    for (int c = 0; c < std::max(1, GetColumnCount()); ++c) {
      int w = GetColumnCount() ? GetColumnWidth(c) : row.right;
      CString t = GetItemText(i, c);
      int indent = 0;
      if (c == 0 && small && small->GetImageCount() > 0) {
        // The icon goes in the first column, centred in the row height. An image index past the
        // end falls back to the last image: index 5 in a list of 3 draws image 2. InsertItem
        // already keeps the index from being negative.
        CSize size = small->GetIconSize();
        small->Draw(CDC::FromHandle(dc), std::min(m_pImpl->rows[i].image, small->GetImageCount() - 1),
                    CPoint(x + 2, row.top + (row.bottom - row.top - size.cy) / 2), ILD_NORMAL);
        indent = size.cx + 2;
      }
      RECT r{x + 4 + indent, row.top, x + w - 2, row.bottom};
      ::DrawText(dc, t, t.GetLength(), &r, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS);
      x += w;
    }
  }
  ::SelectObject(dc, oldFont);
  ::EndPaint(m_hWnd, &ps);
}
LRESULT CListCtrl::WindowProc(UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_PAINT: PaintRows(); return 0;
    case WM_LBUTTONDOWN: {
      CPoint pt((short)LOWORD(lp), (short)HIWORD(lp));
      int n = HitTest(pt);
      // Noted before the click changes the selection. A label edit starts on a click on a row that
      // was already selected, not on the click that selects it.
      bool wasSelected = n >= 0 && (GetItemState(n, LVIS_SELECTED) & LVIS_SELECTED);
      ::SetFocus(m_hWnd);
      if (n >= 0) SetItemState(n, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
      ::InvalidateRect(m_hWnd, nullptr, TRUE);
      NMITEMACTIVATE nm{};
      nm.hdr.hwndFrom = m_hWnd;
      nm.hdr.idFrom = (UINT_PTR)GetDlgCtrlID();
      nm.hdr.code = NM_CLICK;
      // Sent for clicks on empty space too, with iItem at -1, so the parent has to check it.
      nm.iItem = n;
      nm.ptAction = pt;
      if (HWND parent = ::GetParent(m_hWnd)) ::SendMessage(parent, WM_NOTIFY, nm.hdr.idFrom, (LPARAM)&nm);
      if (wasSelected && (GetStyle() & LVS_EDITLABELS)) EditLabel(n);
      return 0;
    }
    case WM_KEYDOWN:
      if (wp == VK_F2 && (GetStyle() & LVS_EDITLABELS)) {
        // With nothing selected this passes -1, which EditLabel answers with null.
        EditLabel(GetNextItem(-1, LVNI_SELECTED));
        return 0;
      }
      break;
    case WM_GETDLGCODE: return DLGC_WANTARROWS | DLGC_WANTCHARS;
    case WM_DESTROY:
      // Cancelled here, while the list and its box still have their windows and the parent can be
      // told.
      if (m_pImpl->editor) EndLabelEdit(true);
      break;
  }
  return CWnd::WindowProc(msg, wp, lp);
}
// The window itself is of class "Static". The header, rows, selection and label editing come from
// this class's WindowProc.
BOOL CListCtrl::Create(DWORD s, const RECT& r, CWnd* p, UINT id) { return CreateControl(this, "Static", "", s, r, p, id); }
int CListCtrl::InsertColumn(int n, LPCSTR t, int, int w, int) {
  auto& c = m_pImpl->columns;
  // An index out of range is moved to the nearest end instead of failing, so the returned index
  // can differ from the one passed in. A negative width becomes 100.
  n = std::clamp(n, 0, (int)c.size());
  c.insert(c.begin() + n, {CString(t), w < 0 ? 100 : w});
  return n;
}
BOOL CListCtrl::DeleteColumn(int n) {
  auto& c = m_pImpl->columns;
  if (n < 0 || n >= (int)c.size()) return FALSE;
  c.erase(c.begin() + n);
  return TRUE;
}
int CListCtrl::GetColumnCount() const { return (int)m_pImpl->columns.size(); }
int CListCtrl::GetColumnWidth(int n) const {
  return n >= 0 && n < (int)m_pImpl->columns.size() ? m_pImpl->columns[n].second : 0;
}
BOOL CListCtrl::SetColumnWidth(int n, int cx) {
  if (n < 0 || n >= (int)m_pImpl->columns.size()) return FALSE;
  m_pImpl->columns[n].second = cx;
  return TRUE;
}
int CListCtrl::InsertItem(int n, LPCSTR t, int image) {
  auto& r = m_pImpl->rows;
  // Clamped like a column index: with 3 rows, index 99 inserts at 3 and returns 3. The row starts
  // with its label as sole text, and image -1 becomes 0.
  n = std::clamp(n, 0, (int)r.size());
  Impl::Row row;
  row.texts.push_back(t);
  row.image = std::max(image, 0);
  r.insert(r.begin() + n, row);
  return n;
}
BOOL CListCtrl::DeleteItem(int n) {
  auto& r = m_pImpl->rows;
  if (n < 0 || n >= (int)r.size()) return FALSE;
  // An open edit refers to its row by index, and removing a row would shift that index, so the
  // edit is cancelled first.
  if (m_pImpl->editor && !m_pImpl->ending) EndLabelEdit(true);
  r.erase(r.begin() + n);
  return TRUE;
}
BOOL CListCtrl::DeleteAllItems() {
  if (m_pImpl->editor && !m_pImpl->ending) EndLabelEdit(true);
  m_pImpl->rows.clear();
  return TRUE;
}
int CListCtrl::GetItemCount() const { return (int)m_pImpl->rows.size(); }
BOOL CListCtrl::SetItemText(int n, int sub, LPCSTR t) {
  if (n < 0 || n >= GetItemCount() || sub < 0) return FALSE;
  auto& texts = m_pImpl->rows[n].texts;
  // Grows the row as needed: setting column 3 on a row that has just its label gives four texts,
  // with 1 and 2 empty.
  if ((int)texts.size() <= sub) texts.resize(sub + 1);
  texts[sub] = t;
  return TRUE;
}
CString CListCtrl::GetItemText(int n, int sub) const {
  if (n < 0 || n >= GetItemCount() || sub < 0) return CString();
  auto& texts = m_pImpl->rows[n].texts;
  return sub < (int)texts.size() ? texts[sub] : CString();
}
BOOL CListCtrl::SetItemData(int n, DWORD_PTR d) {
  if (n < 0 || n >= GetItemCount()) return FALSE;
  m_pImpl->rows[n].data = d;
  return TRUE;
}
DWORD_PTR CListCtrl::GetItemData(int n) const { return n >= 0 && n < GetItemCount() ? m_pImpl->rows[n].data : 0; }
// Changes only the bits in mask. State 3 (focused and selected) with s = 0 and mask =
// LVIS_SELECTED becomes 1, still focused. Index -1 addresses all rows. Nothing is repainted here;
// the mouse handler invalidates the window itself.
BOOL CListCtrl::SetItemState(int n, UINT s, UINT mask) {
  auto apply = [&](Impl::Row& r) { r.state = (r.state & ~mask) | (s & mask); };
  if (n == -1) {
    for (auto& r : m_pImpl->rows) apply(r);
    return TRUE;
  }
  if (n < 0 || n >= GetItemCount()) return FALSE;
  // In a single-selection list the other rows lose the selection before this one gains it. This
  // applies when the call really sets LVIS_SELECTED, not when it clears it.
  if ((GetStyle() & LVS_SINGLESEL) && (s & mask & LVIS_SELECTED))
    for (auto& r : m_pImpl->rows) r.state &= ~LVIS_SELECTED;
  apply(m_pImpl->rows[n]);
  return TRUE;
}
UINT CListCtrl::GetItemState(int n, UINT mask) const {
  return n >= 0 && n < GetItemCount() ? m_pImpl->rows[n].state & mask : 0;
}
// The search begins after n, so -1 covers the whole list. Of the flags just LVNI_SELECTED counts;
// without it the next row is returned whatever its state.
int CListCtrl::GetNextItem(int n, int flags) const {
  for (int i = n + 1; i < GetItemCount(); ++i)
    if (!(flags & LVNI_SELECTED) || (m_pImpl->rows[i].state & LVIS_SELECTED)) return i;
  return -1;
}
UINT CListCtrl::GetSelectedCount() const {
  return (UINT)std::count_if(m_pImpl->rows.begin(), m_pImpl->rows.end(),
                             [](const Impl::Row& r) { return r.state & LVIS_SELECTED; });
}
POSITION CListCtrl::GetFirstSelectedItemPosition() const {
  int n = GetNextItem(-1, LVNI_SELECTED);
  // A POSITION holds the row index plus one, because row 0 would otherwise look like null, the end
  // mark.
  return n < 0 ? nullptr : reinterpret_cast<POSITION>((INT_PTR)n + 1);
}
// Returns the row pos stands for and moves pos to the next selected one. With rows 0 and 4
// selected, pos goes 1, 5, null and the calls return 0, then 4. Positions are plain indices, so
// deleting rows during the walk shifts what they refer to.
int CListCtrl::GetNextSelectedItem(POSITION& pos) const {
  int n = (int)reinterpret_cast<INT_PTR>(pos) - 1;
  int next = GetNextItem(n, LVNI_SELECTED);
  pos = next < 0 ? nullptr : reinterpret_cast<POSITION>((INT_PTR)next + 1);
  return n;
}
int CListCtrl::FindItemByData(DWORD_PTR d) const {
  for (int i = 0; i < GetItemCount(); ++i)
    if (m_pImpl->rows[i].data == d) return i;
  return -1;
}
DWORD CListCtrl::SetExtendedStyle(DWORD s) {
  DWORD old = m_pImpl->exStyle;
  m_pImpl->exStyle = s;
  return old;
}
DWORD CListCtrl::GetExtendedStyle() const { return m_pImpl->exStyle; }
BOOL CListCtrl::SetCheck(int n, BOOL fCheck) {
  // The check mark is kept in the state image bits, 12 to 15: image 2 (0x2000) means checked,
  // image 1 (0x1000) unchecked. A row whose check was not set yet has 0 there and reads as
  // unchecked.
  return SetItemState(n, INDEXTOSTATEIMAGEMASK(fCheck ? 2 : 1), LVIS_STATEIMAGEMASK);
}
BOOL CListCtrl::GetCheck(int n) const { return (GetItemState(n, LVIS_STATEIMAGEMASK) >> 12) == 2; }
CImageList* CListCtrl::SetImageList(CImageList* p, int type) {
  if (type < LVSIL_NORMAL || type > LVSIL_STATE) return nullptr;
  // After the swap p holds the previous list, which is handed back to the caller along with the
  // duty of freeing it.
  std::swap(m_pImpl->images[type], p);
  return p;
}
CImageList* CListCtrl::GetImageList(int type) const {
  return type >= LVSIL_NORMAL && type <= LVSIL_STATE ? m_pImpl->images[type] : nullptr;
}

// Tree control ----------------------------------------------------------------------------

struct CTreeCtrl::Impl {
  struct Node {
    CString text;
    DWORD_PTR data = 0;
    Node* parent = nullptr;
    std::vector<Node*> children;
    UINT state = 0;
    int image = -1, selImage = -1;
  };
  // A hidden parent of the top-level items. It is a member, so it must not be deleted, and it is
  // not counted in count.
  Node root;
  Node* selected = nullptr;
  Node* firstVisible = nullptr;
  CImageList* images = nullptr;
  CImageList* stateImages = nullptr;
  UINT count = 0;
  static constexpr int kRow = 18, kIndent = 16;
  // The rows shown: every node whose ancestors are all expanded, in order.
  void Visible(Node* n, int depth, std::vector<std::pair<Node*, int>>& out) {
    // Walks depth first, so each node is directly followed by its shown descendants. Top-level
    // nodes have depth 0, which sets their indentation.
    for (Node* c : n->children) {
      out.emplace_back(c, depth);
      if (c->state & TVIS_EXPANDED) Visible(c, depth + 1, out);
    }
  }
  static HTREEITEM H(Node* n) { return reinterpret_cast<HTREEITEM>(n); }
  // Null and TVI_ROOT both mean the hidden root; any other handle is cast without a check.
  Node* N(HTREEITEM h) { return h == TVI_ROOT || !h ? &root : reinterpret_cast<Node*>(h); }
  // Deletes children before their parent and drops selected and firstVisible if they point at a
  // freed node. It does not touch the parent's child list, so the caller must unlink n first.
  // Freeing a node with two leaf children lowers count by 3. The root itself is just emptied.
  void Free(Node* n) {
    for (Node* c : n->children) Free(c);
    if (n == selected) selected = nullptr;
    if (n == firstVisible) firstVisible = nullptr;
    if (n != &root) {
      delete n;
      --count;
    } else {
      n->children.clear();
    }
  }
};
CTreeCtrl::CTreeCtrl() : m_pImpl(new Impl) {}
CTreeCtrl::~CTreeCtrl() {
  // Nodes are held by plain pointers, so deleting the Impl alone would not free them.
  m_pImpl->Free(&m_pImpl->root);
  delete m_pImpl;
}
BOOL CTreeCtrl::Create(DWORD s, const RECT& r, CWnd* p, UINT id) { return CreateControl(this, WC_TREEVIEW, "", s, r, p, id); }
HTREEITEM CTreeCtrl::InsertItem(LPCSTR t, HTREEITEM hParent, HTREEITEM hAfter) {
  return InsertItem(t, -1, -1, hParent, hAfter);
}
HTREEITEM CTreeCtrl::InsertItem(LPCSTR t, int img, int selImg, HTREEITEM hParent, HTREEITEM hAfter) {
  Impl::Node* parent = m_pImpl->N(hParent);
  auto* n = new Impl::Node;
  n->text = t;
  n->parent = parent;
  n->image = img;
  n->selImage = selImg;
  auto& kids = parent->children;
  // The end is the default. It serves TVI_LAST, a null hAfter and a sibling that is not among this
  // parent's children.
  auto pos = kids.end();
  if (hAfter == TVI_FIRST) {
    pos = kids.begin();
  } else if (hAfter == TVI_SORT) {
    // Goes before the first sibling with a greater text: "b" lands between "a" and "c", and equal
    // texts keep the order of insertion. This gives a sorted list only if the siblings are already
    // in order.
    pos = std::find_if(kids.begin(), kids.end(), [&](Impl::Node* k) { return k->text.Compare(t) > 0; });
  } else if (hAfter != TVI_LAST && hAfter) {
    auto it = std::find(kids.begin(), kids.end(), reinterpret_cast<Impl::Node*>(hAfter));
    if (it != kids.end()) pos = it + 1;
  }
  kids.insert(pos, n);
  ++m_pImpl->count;
  return Impl::H(n);
}
BOOL CTreeCtrl::DeleteItem(HTREEITEM h) {
  if (!h || h == TVI_ROOT) return DeleteAllItems();
  Impl::Node* n = m_pImpl->N(h);
  auto& kids = n->parent->children;
  // Unlinked while n is still valid; afterwards the parent would be left with a pointer to a freed
  // node.
  kids.erase(std::remove(kids.begin(), kids.end(), n), kids.end());
  m_pImpl->Free(n);
  return TRUE;
}
BOOL CTreeCtrl::DeleteAllItems() {
  m_pImpl->Free(&m_pImpl->root);
  return TRUE;
}
UINT CTreeCtrl::GetCount() const { return m_pImpl->count; }
HTREEITEM CTreeCtrl::GetRootItem() const { return GetChildItem(TVI_ROOT); }
HTREEITEM CTreeCtrl::GetChildItem(HTREEITEM h) const {
  Impl::Node* n = m_pImpl->N(h);
  return n->children.empty() ? nullptr : Impl::H(n->children.front());
}
HTREEITEM CTreeCtrl::GetNextSiblingItem(HTREEITEM h) const {
  Impl::Node* n = m_pImpl->N(h);
  // The hidden root has no parent and so no siblings.
  if (!n->parent) return nullptr;
  auto& kids = n->parent->children;
  auto it = std::find(kids.begin(), kids.end(), n);
  return it == kids.end() || it + 1 == kids.end() ? nullptr : Impl::H(*(it + 1));
}
HTREEITEM CTreeCtrl::GetPrevSiblingItem(HTREEITEM h) const {
  Impl::Node* n = m_pImpl->N(h);
  if (!n->parent) return nullptr;
  auto& kids = n->parent->children;
  auto it = std::find(kids.begin(), kids.end(), n);
  return it == kids.begin() || it == kids.end() ? nullptr : Impl::H(*(it - 1));
}
// Top-level items report null, so that the hidden root does not reach callers as if it were an
// item.
HTREEITEM CTreeCtrl::GetParentItem(HTREEITEM h) const {
  Impl::Node* n = m_pImpl->N(h);
  return n->parent && n->parent != &m_pImpl->root ? Impl::H(n->parent) : nullptr;
}
HTREEITEM CTreeCtrl::GetNextItem(HTREEITEM h, UINT code) const {
  switch (code) {
    case TVGN_ROOT: return GetRootItem();
    case TVGN_NEXT: return GetNextSiblingItem(h);
    case TVGN_PREVIOUS: return GetPrevSiblingItem(h);
    case TVGN_PARENT: return GetParentItem(h);
    case TVGN_CHILD: return GetChildItem(h);
    case TVGN_CARET: return GetSelectedItem();
    case TVGN_FIRSTVISIBLE: return m_pImpl->firstVisible ? Impl::H(m_pImpl->firstVisible) : GetRootItem();
  }
  return nullptr;
}
BOOL CTreeCtrl::ItemHasChildren(HTREEITEM h) const { return !m_pImpl->N(h)->children.empty(); }
HTREEITEM CTreeCtrl::GetSelectedItem() const { return Impl::H(m_pImpl->selected); }
// Null or TVI_ROOT clears the selection. The parent is asked first with TVN_SELCHANGING, where a
// nonzero reply keeps the old selection and returns FALSE, and is told afterwards with
// TVN_SELCHANGED. Selecting the current item again sends nothing.
BOOL CTreeCtrl::SelectItem(HTREEITEM h) {
  Impl::Node* old = m_pImpl->selected;
  Impl::Node* now = h && h != TVI_ROOT ? m_pImpl->N(h) : nullptr;
  if (old == now) return TRUE;
  HWND parent = m_hWnd ? ::GetParent(m_hWnd) : nullptr;
  NMTREEVIEW nm{};
  auto notify = [&](UINT code) -> LRESULT {
    if (!parent) return 0;
    nm.hdr.hwndFrom = m_hWnd;
    nm.hdr.idFrom = (UINT_PTR)::GetDlgCtrlID(m_hWnd);
    nm.hdr.code = code;
    return ::SendMessage(parent, WM_NOTIFY, nm.hdr.idFrom, (LPARAM)&nm);
  };
  nm.action = TVC_UNKNOWN;
  nm.itemOld.mask = nm.itemNew.mask = TVIF_HANDLE | TVIF_PARAM;
  nm.itemOld.hItem = Impl::H(old);
  nm.itemOld.lParam = old ? (LPARAM)old->data : 0;
  nm.itemNew.hItem = Impl::H(now);
  nm.itemNew.lParam = now ? (LPARAM)now->data : 0;
  // old and now are node pointers used after this call, so both nodes have to outlive the parent's
  // handler.
  if (notify(TVN_SELCHANGINGA)) return FALSE;
  if (old) old->state &= ~TVIS_SELECTED;
  m_pImpl->selected = now;
  if (now) now->state |= TVIS_SELECTED;
  // Sent after the state has changed, so a handler calling GetSelectedItem gets the new item.
  notify(TVN_SELCHANGEDA);
  if (m_hWnd) ::InvalidateRect(m_hWnd, nullptr, TRUE);
  return TRUE;
}
// Sets the item that drawing starts from; null goes back to the top. Collapsed ancestors are not
// expanded, and if the item is not among the shown rows, WindowProc starts at the first row.
BOOL CTreeCtrl::SelectSetFirstVisible(HTREEITEM h) {
  m_pImpl->firstVisible = h && h != TVI_ROOT ? m_pImpl->N(h) : nullptr;
  if (m_hWnd) ::InvalidateRect(m_hWnd, nullptr, TRUE);
  return TRUE;
}
LRESULT CTreeCtrl::WindowProc(UINT msg, WPARAM wp, LPARAM lp) {
  if (msg != WM_PAINT && msg != WM_LBUTTONDOWN) return CWnd::WindowProc(msg, wp, lp);
  // Built anew for each paint and click, so both use the same rows and a click hits what is drawn.
  std::vector<std::pair<Impl::Node*, int>> rows;
  m_pImpl->Visible(&m_pImpl->root, 0, rows);
  size_t first = 0;
  for (size_t i = 0; i < rows.size(); ++i)
    if (rows[i].first == m_pImpl->firstVisible) first = i;
  CImageList* il = m_pImpl->images;
  // Room for an icon plus a 2 pixel gap, or 0 when there are no images to draw.
  int imgW = il && il->GetImageCount() ? il->GetIconSize().cx + 2 : 0;
  if (msg == WM_LBUTTONDOWN) {
    // Row height is 18: a click at y = 40 is in row 2 of the window, and with first at 3 that is
    // row 5 of the list.
    size_t row = first + (size_t)((short)HIWORD(lp) / Impl::kRow);
    if (row < rows.size()) {
      Impl::Node* n = rows[row].first;
      // A click anywhere on the row toggles the children, not just one on the expand box.
      if (!n->children.empty()) n->state ^= TVIS_EXPANDED;
      // SelectItem does not repaint when the item was already selected or the parent refuses, so
      // the window is invalidated separately to show the changed expansion.
      SelectItem(Impl::H(n));
      ::InvalidateRect(m_hWnd, nullptr, TRUE);
    }
    return 0;
  }
  PAINTSTRUCT ps;
  HDC dc = ::BeginPaint(m_hWnd, &ps);
  RECT rc;
  ::GetClientRect(m_hWnd, &rc);
  ::FillRect(dc, &rc, ::GetSysColorBrush(COLOR_WINDOW));
  HGDIOBJ oldFont = ::SelectObject(dc, ::GetStockObject(DEFAULT_GUI_FONT));
  ::SetBkMode(dc, TRANSPARENT);
  // Used for the plus and minus signs. At the end the old pen is selected back before this one is
  // deleted, because GDI objects must not be deleted while selected into a device context.
  HPEN pen = ::CreatePen(PS_SOLID, 1, RGB(128, 128, 128));
  HGDIOBJ oldPen = ::SelectObject(dc, pen);
  CDC* cdc = CDC::FromHandle(dc);
  for (size_t i = first; i < rows.size(); ++i) {
    Impl::Node* n = rows[i].first;
    // Each level indents by 16 after a margin of 4: the third row drawn, at depth 2, sits at y =
    // 36 and x = 36.
    int y = (int)(i - first) * Impl::kRow, x = 4 + rows[i].second * Impl::kIndent;
    if (y > rc.bottom) break;
    if (!n->children.empty()) {  // the expand box
      RECT box{x, y + 5, x + 9, y + 14};
      ::FrameRect(dc, &box, (HBRUSH)::GetStockObject(GRAY_BRUSH));
      ::MoveToEx(dc, x + 2, y + 9, nullptr);
      ::LineTo(dc, x + 7, y + 9);
      // The horizontal line alone is a minus; a collapsed node gets the vertical line as well,
      // which makes a plus.
      if (!(n->state & TVIS_EXPANDED)) {
        ::MoveToEx(dc, x + 4, y + 7, nullptr);
        ::LineTo(dc, x + 4, y + 12);
      }
    }
    // Added with or without an expand box, so the labels of one level line up.
    x += 12;
    // The selected node shows its second image. An index of -1, the default, draws none, though
    // the space for it is still left free.
    int image = n == m_pImpl->selected ? n->selImage : n->image;
    if (il && image >= 0 && image < il->GetImageCount())
      il->Draw(cdc, image, CPoint(x, y + (Impl::kRow - il->GetIconSize().cy) / 2), ILD_TRANSPARENT);
    x += imgW;
    SIZE sz{};
    ::GetTextExtentPoint32(dc, n->text, n->text.GetLength(), &sz);
    // Fitted to the text plus 4 pixels, so the highlight covers the label and not the whole row.
    RECT tr{x, y + 1, x + sz.cx + 4, y + Impl::kRow - 1};
    bool sel = n == m_pImpl->selected;
    if (sel) ::FillRect(dc, &tr, ::GetSysColorBrush(COLOR_HIGHLIGHT));
    ::SetTextColor(dc, ::GetSysColor(sel ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
    ::DrawText(dc, n->text, n->text.GetLength(), &tr, DT_SINGLELINE | DT_VCENTER | DT_CENTER | DT_NOPREFIX);
  }
  ::SelectObject(dc, oldPen);
  ::DeleteObject(pen);
  ::SelectObject(dc, oldFont);
  ::EndPaint(m_hWnd, &ps);
  return 0;
}
CString CTreeCtrl::GetItemText(HTREEITEM h) const { return h ? m_pImpl->N(h)->text : CString(); }
BOOL CTreeCtrl::SetItemText(HTREEITEM h, LPCSTR t) {
  if (!h) return FALSE;
  m_pImpl->N(h)->text = t;
  return TRUE;
}
DWORD_PTR CTreeCtrl::GetItemData(HTREEITEM h) const { return h ? m_pImpl->N(h)->data : 0; }
BOOL CTreeCtrl::SetItemData(HTREEITEM h, DWORD_PTR d) {
  if (!h) return FALSE;
  m_pImpl->N(h)->data = d;
  return TRUE;
}
// Changes the flag without repainting or notifying the parent. Other codes change nothing and
// still return TRUE.
BOOL CTreeCtrl::Expand(HTREEITEM h, UINT code) {
  if (!h) return FALSE;
  UINT& s = m_pImpl->N(h)->state;
  if (code == TVE_EXPAND) s |= TVIS_EXPANDED;
  else if (code == TVE_COLLAPSE) s &= ~TVIS_EXPANDED;
  else if (code == TVE_TOGGLE) s ^= TVIS_EXPANDED;
  return TRUE;
}
UINT CTreeCtrl::GetItemState(HTREEITEM h, UINT mask) const { return h ? m_pImpl->N(h)->state & mask : 0; }
BOOL CTreeCtrl::SetItemImage(HTREEITEM h, int a, int b) {
  if (!h) return FALSE;
  m_pImpl->N(h)->image = a;
  m_pImpl->N(h)->selImage = b;
  return TRUE;
}
BOOL CTreeCtrl::GetItemImage(HTREEITEM h, int& a, int& b) const {
  if (!h) return FALSE;
  a = m_pImpl->N(h)->image;
  b = m_pImpl->N(h)->selImage;
  return TRUE;
}
CImageList* CTreeCtrl::SetImageList(CImageList* p, int type) {
  // TVSIL_STATE has its own slot and every other type shares the normal one. The previous list
  // goes back to the caller, as the tree does not free image lists.
  CImageList*& slot = type == TVSIL_STATE ? m_pImpl->stateImages : m_pImpl->images;
  CImageList* old = slot;
  slot = p;
  return old;
}
CImageList* CTreeCtrl::GetImageList(int type) const { return type == TVSIL_STATE ? m_pImpl->stateImages : m_pImpl->images; }

// A nonzero bSysColor selects the system window colour, and cr is then ignored. The reply is the
// former background colour.
COLORREF CRichEditCtrl::SetBackgroundColor(BOOL bSysColor, COLORREF cr) {
  return (COLORREF)SEND(EM_SETBKGNDCOLOR, bSysColor, cr);
}
BOOL CRichEditCtrl::Create(DWORD s, const RECT& r, CWnd* p, UINT id) {
  // The rich edit window class has to be registered before this call, or no window is created.
  return CreateControl(this, RICHEDIT_CLASS, "", s, r, p, id);
}
