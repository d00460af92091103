// Window procedures of the standard controls. Each keeps its state in an
// object referenced from the window's extra bytes and notifies its parent as
// the real controls do.
#include "pch.h"

#include "afximpl.h"

#include <afxcmn.h>
#include <afxlistkeys.h>
#include <strings.h>

#include <cstdlib>

namespace {

// One entry of a list box, combo box or tab strip. In an owner-drawn list without strings the text
// stays empty and data carries the value passed with the add message.
struct Item {
  std::string text;
  ULONG_PTR data = 0;
  // Meaningful in multiple-selection list boxes. A single selection is held in State::cur instead.
  bool selected = false;
  // Index into the tab strip's image list. At -1, or past the end of that list, the tab is drawn
  // without a picture.
  int image = -1;
};

// One structure serves all the controls, and each procedure uses the fields it needs, so a field's
// meaning depends on the class: step is the page size of a trackbar but the advance of PBM_STEPIT
// in a progress bar. Handles and pointers kept here are borrowed, since deleting a State frees
// none of them.
struct State {
  std::vector<Item> items;
  // Index of the selected item, -1 for none. Inserting or deleting before it shifts it, so it
  // stays on the same item.
  int cur = -1;
  int top = 0;
  int caret = 0;
  // One height in pixels for all rows. Row rectangles and mouse hits are both computed from it, so
  // the two agree.
  int itemHeight = 16;
  int check = 0;
  // Either 0 or BST_PUSHED. It is kept apart from check so that BM_GETSTATE can combine the two.
  UINT btnState = 0;
  HANDLE image = nullptr;
  // Zero means that typing is not limited. Text put in by EM_REPLACESEL or WM_SETTEXT is not
  // measured against it.
  int limit = 0;
  // Character offsets in an edit's text. selEnd is the caret end, and selStart may be the larger
  // of the two, so code that cuts text must order them first.
  int selStart = 0, selEnd = 0;
  int firstChar = 0;  // single-line edits: the first character shown
  BOOL modified = FALSE;
  char passwordChar = 0;
  bool dropped = false;
  int droppedWidth = 0;
  // rangeMin may be greater than rangeMax, as with an up-down control that counts downwards. Go
  // through Clamp rather than comparing with the two directly.
  int rangeMin = 0, rangeMax = 100, pos = 0, step = 10, lineStep = 1;
  HWND buddy = nullptr;
  // Zero in a dimension means the default from TabItemRect. cx runs along the strip and cy across
  // it, also when the strip is vertical.
  SIZE itemSize{0, 0};
  SIZE padding{6, 3};
  // A CImageList pointer held as the message passed it. The owner must keep the list alive while
  // the strip can still paint.
  LPARAM imageList = 0;
  // Edits: the font given, the formatting rectangle once set, and a rich
  // edit's own background.
  HFONT font = nullptr;
  bool formatSet = false;
  RECT format{0, 0, 0, 0};
  bool ownBackground = false;
  COLORREF background = 0;
};

// The pointer lives at offset 0 of the window's extra bytes, which AfxRegisterControlClass
// reserves. It is null until WM_NCCREATE has run and again after WM_NCDESTROY, so code that can
// run outside that span has to test it.
State* Get(HWND h) { return reinterpret_cast<State*>(::GetWindowLongPtr(h, 0)); }

// Read afresh at each use, because messages such as BM_SETSTYLE and EM_SETREADONLY change the
// style while the window lives.
DWORD Style(HWND h) { return (DWORD)::GetWindowLongPtr(h, GWL_STYLE); }

// Packs the control id into the low word and the code into the high word: id 1001 with EN_CHANGE
// (0x0300) gives 0x030003E9. The send is synchronous, so the parent's handler runs before this
// returns and may query the control. Callers therefore update the state first.
void NotifyParent(HWND h, int code) {
  HWND parent = ::GetParent(h);
  if (parent) ::SendMessage(parent, WM_COMMAND, MAKEWPARAM(::GetDlgCtrlID(h), code), (LPARAM)h);
}

// The buffer has one character more than the reported length, for the terminator that
// GetWindowText writes.
std::string Text(HWND h) {
  int n = ::GetWindowTextLength(h);
  std::string s(n + 1, '\0');
  ::GetWindowText(h, s.data(), n + 1);
  // GetWindowTextLength may report more than the text really holds, so the string is cut at the
  // actual terminator.
  s.resize(strnlen(s.c_str(), n));
  return s;
}

// Common lifetime handling; returns true when the message was consumed.
bool Lifetime(HWND h, UINT msg, LPARAM lp, LRESULT* r) {
  // The state has to be attached here because later creation messages already reach the
  // procedures' own code, which reads it through Get.
  if (msg == WM_NCCREATE) {
    ::SetWindowLongPtr(h, 0, (LONG_PTR) new State);
    // The default procedure takes the window text from the creation record.
    *r = ::DefWindowProc(h, msg, 0, lp) ? TRUE : TRUE;
    return true;
  }
  // This is the last message a window receives, so nothing after it needs the state. Clearing the
  // slot makes a later Get return null instead of a freed pointer.
  if (msg == WM_NCDESTROY) {
    delete Get(h);
    ::SetWindowLongPtr(h, 0, 0);
    *r = 0;
    return true;
  }
  // The procedures call this before anything else and go on to their own switch only on false.
  return false;
}

// Buttons ---------------------------------------------------------------------------

void ClickButton(HWND h) {
  // The test sits here rather than in the mouse handler so that it covers BM_CLICK as well.
  if (!::IsWindowEnabled(h)) return;
  State* s = Get(h);
  DWORD type = Style(h) & BS_TYPEMASK;
  if (type == BS_AUTOCHECKBOX) {
    // Any non-zero state turns to unchecked, so a box set to the third state by BM_SETCHECK also
    // clears on the first click.
    s->check = s->check ? BST_UNCHECKED : BST_CHECKED;
  } else if (type == BS_AUTO3STATE) {
    // Steps through unchecked (0), checked (1) and indeterminate (2), then back to 0.
    s->check = (s->check + 1) % 3;
  } else if (type == BS_AUTORADIOBUTTON) {
    // Uncheck the other automatic radio buttons of the group.
    HWND parent = ::GetParent(h);
    // The siblings are listed in z-order, which is the order that defines groups. A group begins
    // at a control with WS_GROUP and runs up to the next one that has it.
    std::vector<HWND> siblings;
    for (HWND c = ::GetWindow(parent, GW_CHILD); c; c = ::GetWindow(c, GW_HWNDNEXT)) siblings.push_back(c);
    auto self = std::find(siblings.begin(), siblings.end(), h);
    auto first = self;
    while (first != siblings.begin() && !(Style(*first) & WS_GROUP)) --first;
    // With A (WS_GROUP), B, C (WS_GROUP) and D, a click on B walks back to A, clears A, skips B
    // itself and stops at C.
    for (auto it = first; it != siblings.end(); ++it) {
      // The starting control normally carries WS_GROUP itself, so it must be exempt or the loop
      // would end at once.
      if (it != first && (Style(*it) & WS_GROUP)) break;
      // The others are cleared by message because each keeps its check in its own State. Radio
      // buttons without the automatic style are left to the parent.
      if (*it != h && (Style(*it) & BS_TYPEMASK) == BS_AUTORADIOBUTTON) ::SendMessage(*it, BM_SETCHECK, 0, 0);
    }
    s->check = BST_CHECKED;
  }
  // Sent last, so a parent that asks for BM_GETCHECK in its handler sees the new state. The
  // non-automatic types arrive here unchanged, and the parent sets their check itself.
  NotifyParent(h, BN_CLICKED);
}

// Painting ---------------------------------------------------------------------------

// The control's font (or the dialog font the tabs use) selected into dc for
// the life of the object.
class ControlFont {
 public:
  // A font returned by WM_GETFONT belongs to someone else and is only borrowed. The fallback is
  // created here, and m_made remembers it so that the destructor deletes that one and no other.
  ControlFont(HWND h, HDC dc) : m_dc(dc) {
    HFONT font = (HFONT)::SendMessage(h, WM_GETFONT, 0, 0);
    if (!font) {
      LOGFONT lf{};
      // A negative height asks for the character height instead of the cell height.
      lf.lfHeight = -11;
      strcpy(lf.lfFaceName, "MS Sans Serif");
      font = m_made = ::CreateFontIndirect(&lf);
    }
    m_old = ::SelectObject(dc, font);
  }
  ~ControlFont() {
    ::SelectObject(m_dc, m_old);
    // The old font was selected back first, because a font must not be deleted while a device
    // context still has it selected.
    if (m_made) ::DeleteObject(m_made);
  }

 private:
  HDC m_dc;
  HFONT m_made = nullptr;
  HGDIOBJ m_old = nullptr;
};

// Draws a bitmap at (x, y): a 32-bit DIB section through its alpha (the
// transparent pixels leave the button's face), any other bitmap copied.
// The bitmap's width and height.
SIZE DrawButtonBitmap(HDC dc, HBITMAP bmp, int x, int y, bool measureOnly) {
  // GetObject fills the whole DIBSECTION for a DIB section but just the leading BITMAP for other
  // bitmaps, so the returned byte count tells the two apart.
  DIBSECTION ds{};
  int got = ::GetObject(bmp, sizeof ds, &ds);
  // An unreadable or empty bitmap yields a zero size, which PaintButton takes to mean that there
  // is no picture.
  if (got < (int)sizeof(BITMAP) || ds.dsBm.bmWidth <= 0 || ds.dsBm.bmHeight == 0) return SIZE{0, 0};
  int w = ds.dsBm.bmWidth, hgt = std::abs((int)ds.dsBm.bmHeight);
  if (measureOnly) return SIZE{w, hgt};
  if (got >= (int)sizeof(DIBSECTION) && ds.dsBm.bmBitsPixel == 32 && ds.dsBm.bmBits) {
    // Rows run top-down for a negative height.
    ::GdiFlush();
    bool topDown = ds.dsBmih.biHeight < 0;
    // The pixels are read straight from the section's memory, so the flush above has to come first
    // to complete any GDI drawing still pending on it.
    const auto* bits = static_cast<const uint8_t*>(ds.dsBm.bmBits);
    // Maps a row counted from the top to its address. In a bottom-up picture 16 rows high, row 0
    // is the sixteenth stored line, at 15 * bmWidthBytes.
    auto line = [&](int row) { return bits + (size_t)(topDown ? row : hgt - 1 - row) * ds.dsBm.bmWidthBytes; };
    // A picture whose alpha is zero throughout has none: it is opaque.
    bool alpha = false;
    // Both loops stop at the first non-zero alpha byte. Without this test, a picture that leaves
    // its alpha bytes at zero would not appear at all.
    for (int row = 0; row < hgt && !alpha; ++row)
      for (int col = 0; col < w && !alpha; ++col) alpha = line(row)[col * 4 + 3] != 0;
    for (int row = 0; row < hgt; ++row)
      for (int col = 0; col < w; ++col) {
        // A 32-bit pixel is stored as blue, green, red, alpha, hence the reversed indices in RGB
        // below.
        const uint8_t* px = line(row) + col * 4;
        // Alpha acts as a threshold, not a blend: 128 and above paints the full colour, anything
        // lower keeps what is already on the target.
        if (!alpha || px[3] >= 128) ::SetPixelV(dc, x + col, y + row, RGB(px[2], px[1], px[0]));
      }
  } else {
    // The bitmap is selected into a temporary memory context to be copied, and selected out again
    // before that context goes, so the caller's handle is free for other use.
    HDC mem = ::CreateCompatibleDC(dc);
    HGDIOBJ old = ::SelectObject(mem, bmp);
    ::BitBlt(dc, x, y, w, hgt, mem, 0, 0, SRCCOPY);
    ::SelectObject(mem, old);
    ::DeleteDC(mem);
  }
  return SIZE{w, hgt};
}

// Tries the kinds in turn: owner-drawn, group box, check box or radio button, then everything that
// looks like a push button. A check box or radio button with BS_PUSHLIKE falls through to the last
// branch.
void PaintButton(HWND h, State* s) {
  PAINTSTRUCT ps;
  HDC dc = ::BeginPaint(h, &ps);
  RECT rc;
  ::GetClientRect(h, &rc);
  DWORD st = Style(h), type = st & BS_TYPEMASK;
  if (type == BS_OWNERDRAW) {
    // The parent (or the button object, through reflection) draws it.
    DRAWITEMSTRUCT dis{};
    dis.CtlType = ODT_BUTTON;
    dis.CtlID = (UINT)::GetDlgCtrlID(h);
    dis.itemAction = ODA_DRAWENTIRE;
    // The parent learns of the disabled, focused and pressed conditions from these flags alone.
    // Pressed is reported as ODS_SELECTED, which is the flag owner-draw buttons expect.
    dis.itemState = (::IsWindowEnabled(h) ? 0 : ODS_DISABLED) | (::GetFocus() == h ? ODS_FOCUS : 0) |
                    ((s->btnState & BST_PUSHED) ? ODS_SELECTED : 0);
    dis.hwndItem = h;
    dis.hDC = dc;
    dis.rcItem = rc;
    if (HWND parent = ::GetParent(h)) ::SendMessage(parent, WM_DRAWITEM, dis.CtlID, (LPARAM)&dis);
    ::EndPaint(h, &ps);
    // Leaves before any standard drawing, which would otherwise cover what the parent has just
    // painted.
    return;
  }
  ControlFont font(h, dc);
  ::SetBkMode(dc, TRANSPARENT);
  ::SetTextColor(dc, ::GetSysColor(::IsWindowEnabled(h) ? COLOR_BTNTEXT : COLOR_GRAYTEXT));
  std::string t = Text(h);
  COLORREF light = ::GetSysColor(COLOR_BTNHIGHLIGHT), dark = ::GetSysColor(COLOR_BTNSHADOW);
  bool check = type == BS_CHECKBOX || type == BS_AUTOCHECKBOX || type == BS_3STATE || type == BS_AUTO3STATE;
  bool radio = type == BS_RADIOBUTTON || type == BS_AUTORADIOBUTTON;
  if (type == BS_GROUPBOX) {
    SIZE sz{};
    ::GetTextExtentPoint32(dc, t.c_str(), (int)t.size(), &sz);
    // The frame's top edge lies at half the caption's height, so the caption straddles the line: a
    // text 14 pixels high puts the edge 7 pixels down.
    RECT frame{rc.left, rc.top + sz.cy / 2, rc.right, rc.bottom};
    ::Draw3dRect(dc, &frame, dark, light);
    if (!t.empty()) {
      // Wipes the frame line behind the caption, from 2 pixels before the text to 2 pixels after
      // it. Without a caption the line stays whole.
      RECT gap{rc.left + 6, rc.top, rc.left + 10 + sz.cx, rc.top + sz.cy};
      ::FillRect(dc, &gap, ::GetSysColorBrush(COLOR_BTNFACE));
      ::TextOut(dc, rc.left + 8, rc.top, t.c_str(), (int)t.size());
    }
  } else if ((check || radio) && !(st & BS_PUSHLIKE)) {
    const int box = 13;
    // Centres the 13-pixel box vertically: in a client area 20 high it runs from 3 to 16.
    RECT b{rc.left, (rc.top + rc.bottom - box) / 2, rc.left + box, (rc.top + rc.bottom + box) / 2};
    if (radio) {
      // Ellipse fills with the selected brush and outlines with the selected pen. These are stock
      // and system objects, so they are selected out again but not deleted.
      HGDIOBJ oldBrush = ::SelectObject(dc, ::GetSysColorBrush(COLOR_WINDOW));
      HGDIOBJ oldPen = ::SelectObject(dc, ::GetStockObject(BLACK_PEN));
      ::Ellipse(dc, b.left, b.top, b.right, b.bottom);
      ::SelectObject(dc, oldPen);
      ::SelectObject(dc, oldBrush);
    } else {
      ::FillRect(dc, &b, ::GetSysColorBrush(COLOR_WINDOW));
      ::Draw3dRect(dc, &b, dark, light);
    }
    if (s->check) {
      HGDIOBJ oldBrush = ::SelectObject(dc, ::GetStockObject(BLACK_BRUSH));
      // Insets of 4 for the dot and 3 for the square leave marks 5 and 7 pixels wide within the
      // box of 13.
      if (radio) ::Ellipse(dc, b.left + 4, b.top + 4, b.right - 4, b.bottom - 4);
      else {
        RECT mark{b.left + 3, b.top + 3, b.right - 3, b.bottom - 3};
        ::FillRect(dc, &mark, (HBRUSH)::GetStockObject(BLACK_BRUSH));
      }
      ::SelectObject(dc, oldBrush);
    }
    RECT tr{rc.left + box + 4, rc.top, rc.right, rc.bottom};
    ::DrawText(dc, t.c_str(), (int)t.size(), &tr, DT_SINGLELINE | DT_VCENTER | DT_LEFT | DT_NOPREFIX);
  } else {
    // Push buttons, and check boxes and radios drawn as push buttons.
    bool down = s->check == BST_CHECKED || (s->btnState & BST_PUSHED);
    ::FillRect(dc, &rc, ::GetSysColorBrush(down ? COLOR_BTNSHADOW : COLOR_BTNFACE));
    // Swapping the light and the dark edge colour is what makes the button look sunken instead of
    // raised.
    RECT edge = rc;
    ::Draw3dRect(dc, &edge, down ? dark : light, down ? light : dark);
    RECT tr = rc;
    ::InflateRect(&tr, -3, -2);
    // The contents move one pixel right and down with the pressed face. The picture is placed from
    // the same rectangle, so it moves too.
    if (down) ::OffsetRect(&tr, 1, 1);
    // A bitmap set with BM_SETIMAGE: alone and centred for BS_BITMAP or
    // without text, else before the text.
    HBITMAP bmp = s->image && ::GetObjectType(s->image) == OBJ_BITMAP ? (HBITMAP)s->image : nullptr;
    // This first call only measures, because the position depends on the size.
    SIZE size = bmp ? DrawButtonBitmap(dc, bmp, 0, 0, true) : SIZE{0, 0};
    if (size.cx > 0) {
      bool alone = (st & BS_BITMAP) || t.empty();
      // For a text rectangle from 3 to 72 and a picture 16 wide, the centred position is (3 + 72 -
      // 16) / 2 = 29.
      int x = alone ? (tr.left + tr.right - size.cx) / 2 : tr.left + 2;
      DrawButtonBitmap(dc, bmp, x, (tr.top + tr.bottom - size.cy) / 2, false);
      // Emptying the text makes the DrawText below draw nothing. Otherwise the text's rectangle
      // starts 2 pixels after the picture.
      if (alone) t.clear();
      else tr.left = x + size.cx + 2;
    }
    ::DrawText(dc, t.c_str(), (int)t.size(), &tr, DT_SINGLELINE | DT_VCENTER | DT_CENTER | DT_NOPREFIX);
  }
  ::EndPaint(h, &ps);
}

// Static styles: the kind in the low five bits.
constexpr DWORD kStaticKindMask = 0x1F, kStaticSimple = 0x0B, kStaticLeftNoWrap = 0x0C, kStaticNoPrefix = 0x80;

// Draws the text kinds and SS_BITMAP. For the remaining kinds just the BeginPaint and EndPaint
// pair runs, which still validates the window.
void PaintStatic(HWND h) {
  PAINTSTRUCT ps;
  HDC dc = ::BeginPaint(h, &ps);
  RECT rc;
  ::GetClientRect(h, &rc);
  DWORD st = Style(h);
  // The low bits hold one number, not separate flags, so kinds must be compared for equality and
  // not tested bit by bit.
  DWORD kind = st & kStaticKindMask;
  if (kind == SS_LEFT || kind == SS_CENTER || kind == SS_RIGHT || kind == kStaticLeftNoWrap || kind == kStaticSimple) {
    ControlFont font(h, dc);
    ::SetBkMode(dc, TRANSPARENT);
    ::SetTextColor(dc, ::GetSysColor(::IsWindowEnabled(h) ? COLOR_WINDOWTEXT : COLOR_GRAYTEXT));
    std::string t = Text(h);
    UINT format = kind == SS_CENTER ? DT_CENTER : kind == SS_RIGHT ? DT_RIGHT : DT_LEFT;
    // The two kinds named here stay on one line, and the others break at words to fill the
    // control's width.
    if (kind == kStaticLeftNoWrap || kind == kStaticSimple) format |= DT_SINGLELINE;
    else format |= DT_WORDBREAK;
    // Without the style, DrawText takes an ampersand as the mark for underlining the next
    // character.
    if (st & kStaticNoPrefix) format |= DT_NOPREFIX;
    ::DrawText(dc, t.c_str(), (int)t.size(), &rc, format);
  } else if (kind == SS_BITMAP) {
    // The bitmap set with STM_SETIMAGE, at the top left as the control is.
    State* s = Get(h);
    if (s && s->image && ::GetObjectType(s->image) == OBJ_BITMAP) DrawButtonBitmap(dc, (HBITMAP)s->image, 0, 0, false);
  }
  ::EndPaint(h, &ps);
}

// Where an edit lays out its text: the rectangle given, else the client
// area less the margins (a plain edit keeps 2 pixels at each side, a rich
// edit none).
RECT FormatRect(HWND h, const State* s) {
  // A rectangle set by EM_SETRECT is returned as given, with no margin taken off.
  if (s->formatSet) return s->format;
  RECT rc;
  ::GetClientRect(h, &rc);
  // Plain and rich edits share one window procedure, so the class name is what distinguishes them
  // here. The comparison ignores case, as window class names do.
  char cls[32] = {};
  ::GetClassName(h, cls, sizeof cls);
  if (strcasecmp(cls, RICHEDIT_CLASS) != 0) ::InflateRect(&rc, -2, 0);
  return rc;
}

// The text as an edit shows it: password characters hide what is typed.
std::string EditShownText(HWND h) {
  std::string t = Text(h);
  // One asterisk per character keeps the length equal, so selStart, selEnd and firstChar index the
  // shown text exactly as they do the real one.
  if (Style(h) & ES_PASSWORD) t.assign(t.size(), '*');
  return t;
}

// Scrolls a single-line edit just far enough that its caret (the end of the
// selection) lies within the text area, two pixels inside each side.
void ScrollCaretIntoView(HWND h) {
  // Multi-line edits are painted from their first character, so there is no horizontal position to
  // adjust.
  if (Style(h) & ES_MULTILINE) return;
  State* s = Get(h);
  const std::string t = EditShownText(h);
  // Kept within the text because the lambda below measures from a pointer and a length derived
  // from it.
  const int caret = std::clamp(s->selEnd, 0, (int)t.size());
  const RECT rc = FormatRect(h, s);
  const int room = std::max<int>(rc.right - rc.left, 0);
  HDC dc = ::GetDC(h);
  // If the caret lies left of the first shown character, the text now starts at the caret. The
  // loop below handles the other side: with 50 pixels of room, 10-pixel characters and the caret
  // at 8, it advances from 0 to 3, where the remaining 5 characters just fit.
  int first = std::min(s->firstChar, caret);
  {
    // The enclosing block ends this object's life, and so restores the old font, before the device
    // context is released.
    ControlFont font(h, dc);
    auto width = [&](int from) {
      SIZE size{0, 0};
      ::GetTextExtentPoint32(dc, t.data() + from, caret - from, &size);
      return (int)size.cx;
    };
    while (first < caret && width(first) > room) ++first;
  }
  ::ReleaseDC(h, dc);
  // Repaints only on a real change, so typing within the visible part causes no extra redraw from
  // here.
  if (first != s->firstChar) {
    s->firstChar = first;
    ::InvalidateRect(h, nullptr, TRUE);
  }
}

void PaintEdit(HWND h) {
  PAINTSTRUCT ps;
  HDC dc = ::BeginPaint(h, &ps);
  RECT rc;
  ::GetClientRect(h, &rc);
  DWORD st = Style(h);
  State* s = Get(h);
  // Read-only and disabled edits share the grey face, unless a background colour of their own was
  // set, which takes precedence below.
  bool grey = (st & ES_READONLY) || !::IsWindowEnabled(h);
  if (s->ownBackground) {
    // This brush is created for the one fill and must be deleted. The one from GetSysColorBrush
    // belongs to the system and must not be.
    HBRUSH back = ::CreateSolidBrush(s->background);
    ::FillRect(dc, &rc, back);
    ::DeleteObject(back);
  } else {
    ::FillRect(dc, &rc, ::GetSysColorBrush(grey ? COLOR_BTNFACE : COLOR_WINDOW));
  }
  ControlFont font(h, dc);
  ::SetBkMode(dc, TRANSPARENT);
  ::SetTextColor(dc, ::GetSysColor(COLOR_WINDOWTEXT));
  std::string t = EditShownText(h);
  RECT tr = FormatRect(h, s);
  // The minimum guards the erase below in case the text has become shorter than the scroll
  // position.
  const int first = (st & ES_MULTILINE) ? 0 : std::min(s->firstChar, (int)t.size());
  // Scrolling is shown by leaving out the characters before the first visible one.
  t.erase(0, first);
  // Centring and right alignment apply only while nothing is scrolled off. The shortened text
  // would otherwise be aligned as if it were the whole and would shift.
  UINT format = DT_NOPREFIX | ((st & ES_CENTER) && !first ? DT_CENTER : (st & ES_RIGHT) && !first ? DT_RIGHT : DT_LEFT);
  // Vertical centring works only together with DT_SINGLELINE, so a multi-line edit starts at the
  // top.
  format |= (st & ES_MULTILINE) ? DT_WORDBREAK : (DT_SINGLELINE | DT_VCENTER);
  ::DrawText(dc, t.c_str(), (int)t.size(), &tr, format);
  ::EndPaint(h, &ps);
}

// The closed box of a combo box: the shown text and the drop-down arrow.
void PaintCombo(HWND h) {
  PAINTSTRUCT ps;
  HDC dc = ::BeginPaint(h, &ps);
  RECT rc;
  ::GetClientRect(h, &rc);
  // The window can be taller than its closed box, so painting keeps to the top 21 pixels.
  rc.bottom = std::min<LONG>(rc.bottom, rc.top + 21);
  ::FillRect(dc, &rc, ::GetSysColorBrush(::IsWindowEnabled(h) ? COLOR_WINDOW : COLOR_BTNFACE));
  ::Draw3dRect(dc, &rc, ::GetSysColor(COLOR_BTNSHADOW), ::GetSysColor(COLOR_BTNHIGHLIGHT));
  const RECT arrow = AfxDrawDropButton(dc, rc);
  ControlFont font(h, dc);
  ::SetBkMode(dc, TRANSPARENT);
  ::SetTextColor(dc, ::GetSysColor(COLOR_WINDOWTEXT));
  std::string t = Text(h);
  // The text ends 2 pixels before the arrow button, and the ellipsis flag shortens whatever does
  // not fit.
  RECT tr{rc.left + 3, rc.top, arrow.left - 2, rc.bottom};
  ::DrawText(dc, t.c_str(), (int)t.size(), &tr, DT_SINGLELINE | DT_VCENTER | DT_LEFT | DT_NOPREFIX | DT_END_ELLIPSIS);
  ::EndPaint(h, &ps);
}

// Lifetime must go first because it creates and frees the state that every case below reads.
// Unhandled messages end in the default procedure, which also stores the caption.
LRESULT CALLBACK ButtonProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  LRESULT r;
  if (Lifetime(h, msg, lp, &r)) return r;
  State* s = Get(h);
  switch (msg) {
    case BM_GETCHECK: return s->check;
    // Sets this one button and sends nothing to the parent. Clearing the rest of a radio group is
    // the work of ClickButton.
    case BM_SETCHECK: s->check = (int)wp; return 0;
    // The check takes values 0 to 2 and BST_PUSHED is 4, so the two combine without overlapping.
    case BM_GETSTATE: return s->check | s->btnState;
    case BM_SETSTATE: s->btnState = wp ? BST_PUSHED : 0; return 0;
    // Replaces the low 16 bits, where the button's own styles live, and keeps the general window
    // styles such as WS_VISIBLE above them.
    case BM_SETSTYLE:
      ::SetWindowLongPtr(h, GWL_STYLE, (Style(h) & ~0xFFFFu) | (wp & 0xFFFF));
      return 0;
    case BM_CLICK: ClickButton(h); return 0;
    // Hands back the previous image so that the caller can dispose of it, since the button does
    // not.
    case BM_SETIMAGE: { HANDLE old = s->image; s->image = (HANDLE)lp; return (LRESULT)old; }
    case BM_GETIMAGE: return (LRESULT)s->image;
    case WM_LBUTTONUP: ClickButton(h); return 0;
    case WM_PAINT: PaintButton(h, s); return 0;
    // The dialog manager uses these answers to find the default button for Enter and to move among
    // radio buttons with the arrow keys. A group box answers as a static so that it is not treated
    // as a button.
    case WM_GETDLGCODE: {
      DWORD type = Style(h) & BS_TYPEMASK;
      if (type == BS_DEFPUSHBUTTON) return DLGC_BUTTON | DLGC_DEFPUSHBUTTON;
      if (type == BS_RADIOBUTTON || type == BS_AUTORADIOBUTTON) return DLGC_BUTTON | DLGC_RADIOBUTTON;
      if (type == BS_GROUPBOX) return DLGC_STATIC;
      return DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON;
    }
  }
  return ::DefWindowProc(h, msg, wp, lp);
}

// Static -----------------------------------------------------------------------------

LRESULT CALLBACK StaticProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  LRESULT r;
  if (Lifetime(h, msg, lp, &r)) return r;
  State* s = Get(h);
  switch (msg) {
    case STM_SETIMAGE:
    // STM_SETICON carries its handle in wParam, while STM_SETIMAGE uses wParam for the image type
    // and lParam for the handle.
    case STM_SETICON: { HANDLE old = s->image; s->image = (HANDLE)(msg == STM_SETICON ? wp : lp); return (LRESULT)old; }
    case STM_GETIMAGE:
    case STM_GETICON: return (LRESULT)s->image;
    case WM_LBUTTONDOWN:
      // A static tells its parent about clicks only with SS_NOTIFY, and the message is consumed
      // either way.
      if (Style(h) & SS_NOTIFY) NotifyParent(h, STN_CLICKED);
      return 0;
    case WM_LBUTTONDBLCLK:
      if (Style(h) & SS_NOTIFY) NotifyParent(h, STN_DBLCLK);
      return 0;
    case WM_GETDLGCODE: return DLGC_STATIC;
    case WM_PAINT: PaintStatic(h); return 0;
  }
  return ::DefWindowProc(h, msg, wp, lp);
}

// Edit -------------------------------------------------------------------------------

void SetEditText(HWND h, const std::string& text) {
  ::DefWindowProc(h, WM_SETTEXT, 0, (LPARAM)text.c_str());
  // The text was stored through the default procedure directly. Sending WM_SETTEXT to the window
  // would run EditProc's own case, which clears this flag and moves the caret to the start.
  Get(h)->modified = TRUE;
  NotifyParent(h, EN_UPDATE);
  NotifyParent(h, EN_CHANGE);
}

// Typing, erasing, WM_CLEAR and EM_REPLACESEL all change the text through here. The typed flag
// marks changes by the user, which obey the length limit and scroll the caret into view.
void ReplaceSel(HWND h, const std::string& with, bool typed) {
  State* s = Get(h);
  std::string t = Text(h);
  // The ends are put in order and clamped, because a selection may run backwards and the replace
  // below needs a valid start and length.
  int a = std::clamp(std::min(s->selStart, s->selEnd), 0, (int)t.size());
  int b = std::clamp(std::max(s->selStart, s->selEnd), 0, (int)t.size());
  std::string ins = with;
  if (typed && s->limit > 0) {
    // The selected characters are about to go, so they count as free room: limit 10, text of 9
    // with 3 selected leaves 10 - 6 = 4.
    int room = s->limit - ((int)t.size() - (b - a));
    if (room <= 0) {
      // With no room at all the text stays untouched and the parent is told. An insertion that
      // fits in part is shortened instead.
      NotifyParent(h, EN_MAXTEXT);
      return;
    }
    if ((int)ins.size() > room) ins.resize(room);
  }
  // Replacing offsets 1 to 3 of "hello" with "X" gives "hXlo", and the caret then stands at 2,
  // right after the insertion.
  t.replace(a, b - a, ins);
  s->selStart = s->selEnd = a + (int)ins.size();
  // Done before the text is stored, since the notifications from SetEditText may lead the parent
  // to query or repaint the edit.
  s->firstChar = std::min(s->firstChar, (int)t.size());
  SetEditText(h, t);
  // Typing keeps the caret in view where the edit scrolls by itself.
  if (typed && (Style(h) & ES_AUTOHSCROLL)) ScrollCaretIntoView(h);
}

// Splits at line feeds and drops a carriage return before each. "a\r\nb" gives two lines, "a\n"
// gives "a" and an empty one, and an empty text still gives one line, so the line count is at
// least 1.
std::vector<std::string> Lines(const std::string& t) {
  std::vector<std::string> lines;
  size_t start = 0;
  for (;;) {
    size_t nl = t.find('\n', start);
    std::string line = t.substr(start, nl == std::string::npos ? std::string::npos : nl - start);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
    if (nl == std::string::npos) break;
    start = nl + 1;
  }
  return lines;
}

// Serves both plain and rich edits. The text itself is kept by the default procedure, and the
// state holds the selection, scrolling, colours and limits around it.
LRESULT CALLBACK EditProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  LRESULT r;
  if (Lifetime(h, msg, lp, &r)) return r;
  State* s = Get(h);
  switch (msg) {
    case WM_SETTEXT: {
      LRESULT res = ::DefWindowProc(h, msg, wp, lp);
      // New text from the program starts unscrolled with the caret at its beginning, and it counts
      // as unmodified, unlike a change made through ReplaceSel.
      s->selStart = s->selEnd = s->firstChar = 0;
      s->modified = FALSE;
      NotifyParent(h, EN_UPDATE);
      NotifyParent(h, EN_CHANGE);
      return res;
    }
    case EM_SETSEL: {
      int len = ::GetWindowTextLength(h);
      int a = (int)(INT_PTR)wp, b = (int)lp;
      // A negative start removes the selection and puts the caret at the end of the text.
      if (a < 0) { s->selStart = s->selEnd = len; return 0; }
      // A negative or too large end means the end of the text, so 0 and -1 select everything: in a
      // text of 5 characters that is 0 to 5.
      if (b < 0 || b > len) b = len;
      s->selStart = std::min(a, len);
      s->selEnd = b;
      return 0;
    }
    case EM_GETSEL:
      if (wp) *reinterpret_cast<DWORD*>(wp) = (DWORD)s->selStart;
      if (lp) *reinterpret_cast<DWORD*>(lp) = (DWORD)s->selEnd;
      // The packed result has 16 bits for each offset. Callers with longer texts need the two
      // pointer arguments.
      return MAKELONG(s->selStart, s->selEnd);
    case EM_REPLACESEL: ReplaceSel(h, lp ? reinterpret_cast<LPCSTR>(lp) : "", false); return 0;
    case EM_SCROLLCARET: ScrollCaretIntoView(h); return TRUE;
    // Single-line edits answer their first shown character; multi-line
    // edits show their text from the first line.
    case EM_GETFIRSTVISIBLELINE: return (Style(h) & ES_MULTILINE) ? 0 : s->firstChar;
    case EM_LIMITTEXT: s->limit = (int)wp; return 0;
    // Without a set limit this answers 30000.
    case EM_GETLIMITTEXT: return s->limit ? s->limit : 30000;
    case EM_GETMODIFY: return s->modified;
    case EM_SETMODIFY: s->modified = (BOOL)wp; return 0;
    // The style bit is the only record of the read-only state. WM_CHAR and PaintEdit both test it
    // there.
    case EM_SETREADONLY:
      ::SetWindowLongPtr(h, GWL_STYLE, wp ? (Style(h) | ES_READONLY) : (Style(h) & ~ES_READONLY));
      return TRUE;
    case EM_SETPASSWORDCHAR: s->passwordChar = (char)wp; return 0;
    case WM_SETFONT:
      s->font = (HFONT)wp;
      if (lp) ::InvalidateRect(h, nullptr, TRUE);
      return 0;
    // ControlFont asks for the font with this message, so what WM_SETFONT stored takes effect at
    // the next paint and measurement.
    case WM_GETFONT: return (LRESULT)s->font;
    case EM_GETRECT:
      if (lp) *reinterpret_cast<RECT*>(lp) = FormatRect(h, s);
      return 0;
    case EM_SETRECT:
    case EM_SETRECTNP:
      // A null pointer drops the set rectangle, and FormatRect computes the default again.
      if (lp) s->format = *reinterpret_cast<const RECT*>(lp), s->formatSet = true;
      else s->formatSet = false;
      // EM_SETRECTNP differs only in leaving the repaint to the caller.
      if (msg == EM_SETRECT) ::InvalidateRect(h, nullptr, TRUE);
      return 0;
    case EM_SETBKGNDCOLOR: {
      COLORREF before = s->ownBackground ? s->background : ::GetSysColor(COLOR_WINDOW);
      // wParam zero means that the colour in lParam is to be used. Any other value returns the
      // edit to the system colours.
      s->ownBackground = wp == 0;
      s->background = (COLORREF)lp;
      ::InvalidateRect(h, nullptr, TRUE);
      return (LRESULT)before;
    }
    case EM_GETLINECOUNT: return (LRESULT)Lines(Text(h)).size();
    case EM_LINELENGTH: {
      auto lines = Lines(Text(h));
      int line = (int)(INT_PTR)wp < 0 ? 0 : (int)wp;
      return line < (int)lines.size() ? (LRESULT)lines[line].size() : 0;
    }
    case EM_GETLINE: {
      auto lines = Lines(Text(h));
      char* buf = reinterpret_cast<char*>(lp);
      if ((int)wp >= (int)lines.size() || !buf) return 0;
      // The caller puts the buffer's capacity into its first two bytes. It has to be read before
      // the copy overwrites them.
      WORD cap = *reinterpret_cast<WORD*>(buf);
      size_t n = std::min<size_t>(cap, lines[wp].size());
      memcpy(buf, lines[wp].data(), n);
      // No terminator is written, so the caller must rely on the returned count.
      return (LRESULT)n;
    }
    case WM_CHAR: {
      if (Style(h) & ES_READONLY) return 0;
      char c = (char)wp;
      if (c == '\b') {
        // Without a selection, backspace first selects the character before the caret and then
        // deletes it like any selection: a caret at 3 becomes the range 2 to 3.
        if (s->selStart == s->selEnd && s->selStart > 0) --s->selStart;
        ReplaceSel(h, "", true);
        return 0;
      }
      // The unsigned cast matters where char is signed, because characters from 0x80 up would
      // otherwise be negative and be dropped as control characters.
      if ((unsigned char)c < 32 && c != '\r' && c != '\t') return 0;
      if (c == '\r') {
        if (!(Style(h) & ES_MULTILINE)) return 0;
        // Enter is stored as a carriage return and line feed pair, which Lines splits on again.
        ReplaceSel(h, "\r\n", true);
        return 0;
      }
      // Filters typed characters only, so text set by the program may still contain other
      // characters.
      if ((Style(h) & ES_NUMBER) && (c < '0' || c > '9')) return 0;
      if (Style(h) & ES_UPPERCASE) c = (char)toupper((unsigned char)c);
      if (Style(h) & ES_LOWERCASE) c = (char)tolower((unsigned char)c);
      ReplaceSel(h, std::string(1, c), true);
      return 0;
    }
    case WM_SETFOCUS: NotifyParent(h, EN_SETFOCUS); return 0;
    case WM_KILLFOCUS: NotifyParent(h, EN_KILLFOCUS); return 0;
    case WM_CLEAR: ReplaceSel(h, "", false); return 0;
    case WM_PAINT: PaintEdit(h); return 0;
    case WM_GETDLGCODE: {
      LRESULT code = DLGC_HASSETSEL | DLGC_WANTCHARS | DLGC_WANTARROWS;
      // Makes the dialog manager pass on keys such as Enter and Tab, which it would otherwise use
      // itself.
      if (Style(h) & ES_MULTILINE) code |= DLGC_WANTALLKEYS;
      return code;
    }
  }
  return ::DefWindowProc(h, msg, wp, lp);
}

// List and combo boxes -------------------------------------------------------------------

bool HasStrings(HWND h, bool combo) {
  DWORD st = Style(h);
  DWORD od = combo ? (CBS_OWNERDRAWFIXED | CBS_OWNERDRAWVARIABLE) : (LBS_OWNERDRAWFIXED | LBS_OWNERDRAWVARIABLE);
  DWORD hs = combo ? CBS_HASSTRINGS : LBS_HASSTRINGS;
  // An ordinary list holds strings. An owner-drawn one does so only when the HASSTRINGS style says
  // it does.
  return !(st & od) || (st & hs);
}

bool Sorted(HWND h, bool combo) { return Style(h) & (combo ? CBS_SORT : LBS_SORT); }

// Asks the parent for the height of an item in an owner-drawn list. The item must already be in
// the list, since its data goes into the request.
void Measure(HWND h, bool combo, int index, State* s) {
  DWORD st = Style(h);
  DWORD od = combo ? (CBS_OWNERDRAWFIXED | CBS_OWNERDRAWVARIABLE) : (LBS_OWNERDRAWFIXED | LBS_OWNERDRAWVARIABLE);
  if (!(st & od)) return;
  MEASUREITEMSTRUCT mis{};
  mis.CtlType = combo ? ODT_COMBOBOX : ODT_LISTBOX;
  mis.CtlID = (UINT)::GetDlgCtrlID(h);
  mis.itemID = (UINT)index;
  // Filled in beforehand, so a parent that does not answer leaves the height as it is.
  mis.itemHeight = (UINT)s->itemHeight;
  mis.itemData = s->items[index].data;
  if (HWND parent = ::GetParent(h)) ::SendMessage(parent, WM_MEASUREITEM, mis.CtlID, (LPARAM)&mis);
  // There is a single height for the list. With the fixed style the answer for index 0 decides,
  // and with the variable style each new item's answer replaces the one before.
  if (index == 0 || (st & (combo ? CBS_OWNERDRAWVARIABLE : LBS_OWNERDRAWVARIABLE))) s->itemHeight = (int)mis.itemHeight;
}

// Adds an item for both kinds of list and returns where it landed. lParam is a string when the
// list keeps strings, otherwise the item's data value.
int Insert(HWND h, bool combo, int index, LPARAM lp) {
  State* s = Get(h);
  Item it;
  if (HasStrings(h, combo)) it.text = lp ? reinterpret_cast<LPCSTR>(lp) : "";
  else it.data = (ULONG_PTR)lp;
  // A negative or too large index appends, which is how the add messages use -1.
  if (index < 0 || index > (int)s->items.size()) index = (int)s->items.size();
  if (Sorted(h, combo) && HasStrings(h, combo)) {
    // Looks for the first entry greater than the new one, ignoring case. Equal entries are passed
    // over, so "apple" added to "Apple" and "pear" lands at index 1.
    index = 0;
    while (index < (int)s->items.size() && strcasecmp(s->items[index].text.c_str(), it.text.c_str()) <= 0) ++index;
  }
  s->items.insert(s->items.begin() + index, it);
  // Keeps the selection on the same item. With nothing selected, cur is -1 and never reaches an
  // index.
  if (s->cur >= index) ++s->cur;
  Measure(h, combo, index, s);
  return index;
}

// Searches circularly from the item after startAfter, which is itself tried last: with 3 items and
// startAfter 1 the order is 2, 0, 1. Passing -1 searches from the top. Case is ignored, and
// without exact a matching beginning is enough.
int Find(State* s, int startAfter, LPCSTR text, bool exact) {
  int n = (int)s->items.size();
  if (!text || n == 0) return -1;
  size_t len = strlen(text);
  for (int k = 1; k <= n; ++k) {
    int i = (startAfter + k) % n;
    // Values below -1 also start at the top, because the remainder of a negative number could give
    // a negative index.
    if (startAfter < -1) i = (k - 1) % n;
    const std::string& t = s->items[i].text;
    if (exact ? strcasecmp(t.c_str(), text) == 0 : strncasecmp(t.c_str(), text, len) == 0) return i;
  }
  return -1;
}

// Copies the text with its terminator, without knowing the buffer's size. The caller must provide
// one byte more than the length that kGetTextLen reports. The returned length leaves the
// terminator out.
LRESULT CopyText(const Item& it, LPARAM lp, bool hasStrings) {
  if (!hasStrings) {
    if (lp) *reinterpret_cast<ULONG_PTR*>(lp) = it.data;
    return sizeof(ULONG_PTR);
  }
  if (lp) memcpy(reinterpret_cast<char*>(lp), it.text.c_str(), it.text.size() + 1);
  return (LRESULT)it.text.size();
}

// Item messages that list and combo boxes share (LB_ERR == CB_ERR == -1).
enum ItemOp { kGetText, kGetTextLen, kGetData, kSetData, kFind, kFindExact, kDelete };

LRESULT ItemMessage(HWND h, bool combo, State* s, ItemOp op, int i, LPARAM lp) {
  int n = (int)s->items.size();
  // Applies to the operations that name an item. For the two searches, i is the item to start
  // after and may be -1.
  bool valid = i >= 0 && i < n;
  switch (op) {
    case kGetText: return valid ? CopyText(s->items[i], lp, HasStrings(h, combo)) : -1;
    case kGetTextLen: return valid ? (LRESULT)s->items[i].text.size() : -1;
    case kGetData: return valid ? (LRESULT)s->items[i].data : -1;
    case kSetData:
      if (!valid) return -1;
      s->items[i].data = (ULONG_PTR)lp;
      return 0;
    case kFind: return Find(s, i, reinterpret_cast<LPCSTR>(lp), false);
    case kFindExact: return Find(s, i, reinterpret_cast<LPCSTR>(lp), true);
    case kDelete:
      if (!valid) return -1;
      s->items.erase(s->items.begin() + i);
      // Deleting the selected item leaves nothing selected, and deleting one before it moves the
      // index down: cur 4 becomes 3 when item 2 goes.
      if (s->cur == i) s->cur = -1;
      else if (s->cur > i) --s->cur;
      // n was taken before the erase, so this is the number of items left.
      return n - 1;
  }
  return -1;
}

LRESULT CALLBACK ListBoxProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  LRESULT r;
  if (Lifetime(h, msg, lp, &r)) return r;
  State* s = Get(h);
  // A window can receive messages before WM_NCCREATE, when there is no state yet, hence the test.
  int n = s ? (int)s->items.size() : 0;
  bool multi = Style(h) & (LBS_MULTIPLESEL | LBS_EXTENDEDSEL);
  int i = (int)(INT_PTR)wp;
  switch (msg) {
    case LB_ADDSTRING: return Insert(h, false, -1, lp);
    case LB_INSERTSTRING: return Insert(h, false, i, lp);
    case LB_DELETESTRING: return ItemMessage(h, false, s, kDelete, i, lp);
    case LB_RESETCONTENT: s->items.clear(); s->cur = -1; s->top = 0; return 0;
    case LB_GETCOUNT: return n;
    case LB_GETCURSEL:
      // A multiple-selection list has no single selection, so it answers with its caret.
      if (multi) return s->caret < n ? s->caret : LB_ERR;
      return s->cur;
    case LB_SETCURSEL:
      if (multi) return LB_ERR;
      s->cur = (i >= 0 && i < n) ? i : -1;
      if (s->cur >= 0) s->caret = s->cur;
      // Passing -1 clears the selection and still answers LB_ERR, so that result alone does not
      // mean a failure.
      return i >= 0 && i < n ? i : LB_ERR;
    case LB_GETSEL:
      if (i < 0 || i >= n) return LB_ERR;
      return multi ? s->items[i].selected : (s->cur == i);
    case LB_SETSEL: {
      if (!multi) return LB_ERR;
      int idx = (int)lp;
      // An item index of -1 selects or clears all the items at once.
      if (idx == -1) for (Item& it : s->items) it.selected = wp != 0;
      else if (idx >= 0 && idx < n) s->items[idx].selected = wp != 0;
      else return LB_ERR;
      return 0;
    }
    case LB_GETSELCOUNT: {
      if (!multi) return LB_ERR;
      return std::count_if(s->items.begin(), s->items.end(), [](const Item& it) { return it.selected; });
    }
    case LB_GETSELITEMS: {
      if (!multi) return LB_ERR;
      int* out = reinterpret_cast<int*>(lp);
      int k = 0;
      // Stops at the capacity the caller gave in wParam, and writes the indices in ascending
      // order.
      for (int j = 0; j < n && k < (int)wp; ++j)
        if (s->items[j].selected) out[k++] = j;
      return k;
    }
    case LB_GETTEXT: return ItemMessage(h, false, s, kGetText, i, lp);
    case LB_GETTEXTLEN: return ItemMessage(h, false, s, kGetTextLen, i, lp);
    case LB_GETITEMDATA: return ItemMessage(h, false, s, kGetData, i, lp);
    case LB_SETITEMDATA: return ItemMessage(h, false, s, kSetData, i, lp);
    case LB_FINDSTRING: return ItemMessage(h, false, s, kFind, i, lp);
    case LB_FINDSTRINGEXACT: return ItemMessage(h, false, s, kFindExact, i, lp);
    case LB_SELECTSTRING: {
      int f = Find(s, i, reinterpret_cast<LPCSTR>(lp), false);
      // In a multiple-selection list the match is reported without being selected.
      if (f >= 0 && !multi) s->cur = f;
      return f;
    }
    case LB_GETTOPINDEX: return s->top;
    // The maximum with 1 lets index 0 be set while the list is still empty.
    case LB_SETTOPINDEX: if (i < 0 || i >= std::max(n, 1)) return LB_ERR; s->top = i; return 0;
    case LB_SETCARETINDEX: if (i < 0 || i >= n) return LB_ERR; s->caret = i; return 0;
    case LB_GETCARETINDEX: return s->caret;
    case LB_GETITEMHEIGHT: return s->itemHeight;
    case LB_SETITEMHEIGHT: s->itemHeight = (int)LOWORD(lp); return 0;
    case LB_GETITEMRECT: {
      if (i < 0 || i >= n) return LB_ERR;
      RECT rc;
      ::GetClientRect(h, &rc);
      // Rows are placed relative to the top index: with top 2 and height 16, item 5 spans 48 to
      // 64. Items scrolled off above get negative coordinates.
      RECT* out = reinterpret_cast<RECT*>(lp);
      *out = {0, (i - s->top) * s->itemHeight, rc.right, (i - s->top + 1) * s->itemHeight};
      return 0;
    }
    case LB_SETHORIZONTALEXTENT: return 0;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
      // The inverse of the item rectangle: y 40 with height 16 and top 2 gives 2 + 2 = 4. The
      // minimum of 1 prevents a division by zero if the height was set to 0.
      int idx = s->top + (int)(short)HIWORD(lp) / std::max(1, s->itemHeight);
      if (idx < 0 || idx >= n) return 0;
      // In a multiple-selection list a click toggles the item and leaves the others as they are.
      if (multi) s->items[idx].selected = !s->items[idx].selected;
      else s->cur = idx;
      s->caret = idx;
      if (Style(h) & LBS_NOTIFY) NotifyParent(h, msg == WM_LBUTTONDOWN ? LBN_SELCHANGE : LBN_DBLCLK);
      return 0;
    }
    case WM_KEYDOWN: {
      // A list that wants the keys asks its parent first: -2 the parent
      // handled it, a positive answer moves the caret there.
      if (Style(h) & LBS_WANTKEYBOARDINPUT) {
        // The key goes in the low word and the caret position in the high word. An answer of -1
        // falls through to the normal key handling below.
        LRESULT answer = ::SendMessage(::GetParent(h), WM_VKEYTOITEM, MAKEWPARAM(LOWORD(wp), s->caret), (LPARAM)h);
        if (answer == -2) return 0;
        if (answer >= 0 && answer < n) {
          s->caret = (int)answer;
          if (!multi) s->cur = (int)answer;
          return 0;
        }
      }
      if (multi || n == 0) break;
      int next = s->cur;
      // With nothing selected, cur is -1 and both arrow keys lead to item 0.
      if (wp == VK_DOWN) next = std::min(n - 1, s->cur + 1);
      else if (wp == VK_UP) next = std::max(0, s->cur - 1);
      else break;
      // At either end of the list the selection does not move and the parent hears nothing.
      if (next != s->cur) {
        s->cur = s->caret = next;
        if (Style(h) & LBS_NOTIFY) NotifyParent(h, LBN_SELCHANGE);
      }
      return 0;
    }
    case WM_PAINT: {
      DWORD st = Style(h);
      PAINTSTRUCT ps;
      HDC hdc = ::BeginPaint(h, &ps);
      if (st & (LBS_OWNERDRAWFIXED | LBS_OWNERDRAWVARIABLE)) {
        RECT rc;
        ::GetClientRect(h, &rc);
        // Starts at the top index and stops at the first row that begins below the client area, so
        // a row that is partly visible is still drawn.
        for (int j = s->top; j < n && (j - s->top) * s->itemHeight < rc.bottom; ++j) {
          DRAWITEMSTRUCT dis{};
          dis.CtlType = ODT_LISTBOX;
          dis.CtlID = (UINT)::GetDlgCtrlID(h);
          dis.itemID = (UINT)j;
          dis.itemAction = ODA_DRAWENTIRE;
          // The selection comes from the item's own flag or from cur, depending on the list's
          // style.
          dis.itemState = (multi ? s->items[j].selected : s->cur == j) ? ODS_SELECTED : 0;
          dis.hwndItem = h;
          dis.hDC = hdc;
          dis.rcItem = {0, (j - s->top) * s->itemHeight, rc.right, (j - s->top + 1) * s->itemHeight};
          dis.itemData = s->items[j].data;
          ::SendMessage(::GetParent(h), WM_DRAWITEM, dis.CtlID, (LPARAM)&dis);
        }
      }
      ::EndPaint(h, &ps);
      return 0;
    }
    case WM_GETDLGCODE: return DLGC_WANTARROWS | DLGC_WANTCHARS;
  }
  return ::DefWindowProc(h, msg, wp, lp);
}

void ComboShowSel(HWND h, State* s) {
  // An index outside the items, -1 included, shows an empty text. The default procedure is called
  // directly, because a WM_SETTEXT sent to the window would search the items and set cur again.
  std::string t = s->cur >= 0 && s->cur < (int)s->items.size() ? s->items[s->cur].text : "";
  ::DefWindowProc(h, WM_SETTEXT, 0, (LPARAM)t.c_str());
}

LRESULT CALLBACK ComboBoxProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  LRESULT r;
  if (Lifetime(h, msg, lp, &r)) return r;
  State* s = Get(h);
  int n = s ? (int)s->items.size() : 0;
  int i = (int)(INT_PTR)wp;
  switch (msg) {
    case CB_ADDSTRING: return Insert(h, true, -1, lp);
    case CB_INSERTSTRING: return Insert(h, true, i, lp);
    case CB_DELETESTRING: return ItemMessage(h, true, s, kDelete, i, lp);
    case CB_RESETCONTENT:
      s->items.clear();
      s->cur = -1;
      ::DefWindowProc(h, WM_SETTEXT, 0, (LPARAM) "");
      return 0;
    case CB_GETCOUNT: return n;
    case CB_GETCURSEL: return s->cur;
    case CB_SETCURSEL:
      // A selection made by message changes the shown text but sends no CBN_SELCHANGE. That
      // notification belongs to the user's own choice in WM_KEYDOWN.
      s->cur = (i >= 0 && i < n) ? i : -1;
      ComboShowSel(h, s);
      return s->cur >= 0 ? s->cur : CB_ERR;
    case CB_GETLBTEXT: return ItemMessage(h, true, s, kGetText, i, lp);
    case CB_GETLBTEXTLEN: return ItemMessage(h, true, s, kGetTextLen, i, lp);
    case CB_GETITEMDATA: return ItemMessage(h, true, s, kGetData, i, lp);
    case CB_SETITEMDATA: return ItemMessage(h, true, s, kSetData, i, lp);
    case CB_FINDSTRING: return ItemMessage(h, true, s, kFind, i, lp);
    case CB_FINDSTRINGEXACT: return ItemMessage(h, true, s, kFindExact, i, lp);
    case CB_SELECTSTRING: {
      int f = Find(s, i, reinterpret_cast<LPCSTR>(lp), false);
      if (f >= 0) {
        s->cur = f;
        ComboShowSel(h, s);
      }
      return f;
    }
    case CB_LIMITTEXT: s->limit = (int)wp; return TRUE;
    case CB_SHOWDROPDOWN:
      // Notifies only when the state really changes, so repeated requests to open or close are
      // silent.
      if ((bool)wp != s->dropped) {
        s->dropped = wp != 0;
        NotifyParent(h, s->dropped ? CBN_DROPDOWN : CBN_CLOSEUP);
      }
      return TRUE;
    case CB_GETDROPPEDSTATE: return s->dropped;
    case CB_SETDROPPEDWIDTH: s->droppedWidth = i; return i;
    case CB_GETDROPPEDWIDTH: return s->droppedWidth;
    case CB_SETITEMHEIGHT: s->itemHeight = (int)LOWORD(lp); return 0;
    case CB_GETITEMHEIGHT: return s->itemHeight;
    case CB_GETEDITSEL: return MAKELONG(s->selStart, s->selEnd);
    case CB_SETEDITSEL: s->selStart = (short)LOWORD(lp); s->selEnd = (short)HIWORD(lp); return TRUE;
    case WM_SETTEXT: {
      // A drop-down list shows only its items.
      if ((Style(h) & 3) == CBS_DROPDOWNLIST) {
        // The text must equal an item, ignoring case. Without a match both the selection and the
        // shown text stay as they were.
        int f = Find(s, -1, reinterpret_cast<LPCSTR>(lp), true);
        if (f < 0) return CB_ERR;
        s->cur = f;
        ComboShowSel(h, s);
        return TRUE;
      }
      LRESULT res = ::DefWindowProc(h, msg, wp, lp);
      // An editable combo box accepts any text, and its selection follows: the matching item, or
      // -1 when there is none.
      s->cur = Find(s, -1, reinterpret_cast<LPCSTR>(lp), true);
      return res;
    }
    case WM_CHAR: {
      // A drop-down list has no edit part, so typed characters are swallowed.
      if ((Style(h) & 3) == CBS_DROPDOWNLIST) return 0;
      std::string t = Text(h);
      char c = (char)wp;
      if (c == '\b') {
        if (!t.empty()) t.pop_back();
      } else if ((unsigned char)c >= 32) {
        if (s->limit && (int)t.size() >= s->limit) return 0;
        t += c;
      } else {
        return 0;
      }
      ::DefWindowProc(h, WM_SETTEXT, 0, (LPARAM)t.c_str());
      // Typed text no longer counts as a choice from the list. This is cleared before the
      // notifications so that the parent reads the right selection in them.
      s->cur = -1;
      NotifyParent(h, CBN_EDITUPDATE);
      NotifyParent(h, CBN_EDITCHANGE);
      return 0;
    }
    case WM_KEYDOWN: {
      if (n == 0) break;
      int next = s->cur;
      if (wp == VK_DOWN) next = std::min(n - 1, s->cur + 1);
      else if (wp == VK_UP) next = std::max(0, s->cur - 1);
      else break;
      if (next != s->cur) {
        s->cur = next;
        // The shown text is updated before the parent is notified, so its handler reads the newly
        // chosen item.
        ComboShowSel(h, s);
        NotifyParent(h, CBN_SELCHANGE);
        NotifyParent(h, CBN_SELENDOK);
      }
      return 0;
    }
    case WM_SETFOCUS: NotifyParent(h, CBN_SETFOCUS); return 0;
    case WM_KILLFOCUS: NotifyParent(h, CBN_KILLFOCUS); return 0;
    case WM_PAINT: PaintCombo(h); return 0;
    case WM_GETDLGCODE: return DLGC_WANTARROWS | DLGC_WANTCHARS;
  }
  return ::DefWindowProc(h, msg, wp, lp);
}

// Common controls ------------------------------------------------------------------------

LRESULT NotifyCode(HWND h, UINT code, NMHDR* hdr) {
  // The header may be the first member of a larger structure, such as NMUPDOWN. The parent gets
  // its address and can cast it according to the code.
  hdr->hwndFrom = h;
  hdr->idFrom = (UINT_PTR)::GetDlgCtrlID(h);
  hdr->code = code;
  HWND parent = ::GetParent(h);
  // Returns the parent's answer. Without a parent it is 0, which the callers take as consent.
  return parent ? ::SendMessage(parent, WM_NOTIFY, hdr->idFrom, (LPARAM)hdr) : 0;
}

// Tab items: a row along the top (bottom with TCS_BOTTOM), or with
// TCS_VERTICAL a column along the left (right with TCS_RIGHT). Items are 80 by
// 22 pixels unless a fixed size was set; a vertical strip turns them. An
// item's picture, from the image list the strip was given (a CImageList),
// stands before its text.
RECT TabItemRect(HWND h, const State* s, int i) {
  RECT rc;
  ::GetClientRect(h, &rc);
  // Default item 2 of a horizontal strip therefore spans 160 to 240. Painting, hit testing and
  // TCM_GETITEMRECT all use this function, so they agree.
  int along = s->itemSize.cx > 0 ? s->itemSize.cx : 80, across = s->itemSize.cy > 0 ? s->itemSize.cy : 22;
  DWORD st = Style(h);
  if (st & TCS_VERTICAL) {
    int x = (st & TCS_RIGHT) ? rc.right - across : 0;
    return {x, i * along, x + across, (i + 1) * along};
  }
  int y = (st & TCS_BOTTOM) ? rc.bottom - across : 0;
  return {i * along, y, (i + 1) * along, y + across};
}

void PaintTabs(HWND h, State* s) {
  PAINTSTRUCT ps;
  HDC dc = ::BeginPaint(h, &ps);
  RECT rc;
  ::GetClientRect(h, &rc);
  ::FillRect(dc, &rc, ::GetSysColorBrush(COLOR_BTNFACE));
  DWORD st = Style(h);
  bool vertical = (st & TCS_VERTICAL) != 0;
  // The font's description is copied rather than the font used directly, because vertical strips
  // need a turned version. The copy made from it is owned here and deleted at the end.
  HFONT font = (HFONT)::SendMessage(h, WM_GETFONT, 0, 0);
  LOGFONT lf{};
  if (font) ::GetObject(font, sizeof lf, &lf);
  else {
    lf.lfHeight = -11;
    strcpy(lf.lfFaceName, "MS Sans Serif");
  }
  // Angles are in tenths of a degree, counter-clockwise: 900 makes the text read upwards on the
  // left side, 2700 downwards on the right side.
  if (vertical) lf.lfEscapement = lf.lfOrientation = (st & TCS_RIGHT) ? 2700 : 900;
  HFONT drawFont = ::CreateFontIndirect(&lf);
  HGDIOBJ oldFont = ::SelectObject(dc, drawFont);
  ::SetBkMode(dc, TRANSPARENT);
  for (int i = 0; i < (int)s->items.size(); ++i) {
    RECT r = TabItemRect(h, s, i);
    bool cur = i == s->cur;
    RECT face = r;
    // Tabs that are not current are drawn one pixel smaller on both sides across the strip, so the
    // current one stands out.
    if (!cur) ::InflateRect(&face, vertical ? -1 : 0, vertical ? 0 : -1);
    ::FillRect(dc, &face, ::GetSysColorBrush(cur ? COLOR_WINDOW : COLOR_BTNFACE));
    ::Draw3dRect(dc, &face, ::GetSysColor(COLOR_BTNHIGHLIGHT), ::GetSysColor(COLOR_BTNSHADOW));
    ::SetTextColor(dc, ::GetSysColor(COLOR_BTNTEXT));
    const std::string& t = s->items[i].text;
    // The picture comes first where the text begins, the text after it.
    const int image = s->items[i].image;
    CImageList* pictures = reinterpret_cast<CImageList*>(s->imageList);
    const bool pictured = pictures && image >= 0 && image < pictures->GetImageCount();
    const CSize pic = pictured ? pictures->GetIconSize() : CSize(0, 0);
    if (vertical) {
      SIZE sz{};
      ::GetTextExtentPoint32(dc, t.c_str(), (int)t.size(), &sz);
      bool down = (st & TCS_RIGHT) != 0;
      // Turned text extends sideways by its height, to the right when it reads upwards and to the
      // left when it reads downwards. In a tab from 0 to 22 with text 14 high, it starts at 4 or
      // at 18 and covers 4 to 18 either way.
      int x = (r.left + r.right + (down ? sz.cy : -sz.cy)) / 2;
      int y = down ? r.top + s->padding.cx : r.bottom - s->padding.cx;
      if (pictured) {
        // A picture is placed by its top left corner, so on an upward strip its height is
        // subtracted first.
        CPoint at((r.left + r.right - pic.cx) / 2, down ? y : y - pic.cy);
        pictures->Draw(CDC::FromHandle(dc), image, at, ILD_TRANSPARENT);
        y += down ? pic.cy + s->padding.cx : -(pic.cy + s->padding.cx);
      }
      ::TextOut(dc, x, y, t.c_str(), (int)t.size());
    } else {
      RECT tr = r;
      ::InflateRect(&tr, -s->padding.cx, 0);
      if (pictured) {
        pictures->Draw(CDC::FromHandle(dc), image, CPoint(tr.left, (r.top + r.bottom - pic.cy) / 2), ILD_TRANSPARENT);
        // The text is centred in what remains after the picture and one padding.
        tr.left += pic.cx + s->padding.cx;
      }
      ::DrawText(dc, t.c_str(), (int)t.size(), &tr, DT_SINGLELINE | DT_VCENTER | DT_CENTER | DT_END_ELLIPSIS | DT_NOPREFIX);
    }
  }
  ::SelectObject(dc, oldFont);
  ::DeleteObject(drawFont);
  ::EndPaint(h, &ps);
}

LRESULT CALLBACK TabProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  LRESULT r;
  if (Lifetime(h, msg, lp, &r)) return r;
  State* s = Get(h);
  int n = s ? (int)s->items.size() : 0;
  int i = (int)(INT_PTR)wp;
  switch (msg) {
    case TCM_INSERTITEM: {
      const TCITEM* ti = reinterpret_cast<const TCITEM*>(lp);
      Item it;
      if (ti && (ti->mask & TCIF_TEXT) && ti->pszText) it.text = ti->pszText;
      if (ti && (ti->mask & TCIF_PARAM)) it.data = (ULONG_PTR)ti->lParam;
      if (ti && (ti->mask & TCIF_IMAGE)) it.image = ti->iImage;
      if (i < 0) return -1;
      // An index past the end appends. Negative ones were refused just above.
      if (i > n) i = n;
      s->items.insert(s->items.begin() + i, it);
      // If no tab is current, the first one becomes current. Otherwise the index moves along with
      // its tab when the new one goes in at or before it.
      if (s->cur < 0) s->cur = 0;
      else if (s->cur >= i && n > 0) ++s->cur;
      return i;
    }
    case TCM_SETITEM:
    case TCM_GETITEM: {
      if (i < 0 || i >= n) return FALSE;
      TCITEM* ti = reinterpret_cast<TCITEM*>(lp);
      Item& it = s->items[i];
      if (msg == TCM_SETITEM) {
        if ((ti->mask & TCIF_TEXT) && ti->pszText) it.text = ti->pszText;
        if (ti->mask & TCIF_PARAM) it.data = (ULONG_PTR)ti->lParam;
        if (ti->mask & TCIF_IMAGE) it.image = ti->iImage;
      } else {
        if ((ti->mask & TCIF_TEXT) && ti->pszText && ti->cchTextMax > 0) {
          // Leaves room for the terminator: a buffer of 4 receives "Alp" from "Alpha".
          size_t k = std::min<size_t>(it.text.size(), ti->cchTextMax - 1);
          memcpy(ti->pszText, it.text.data(), k);
          ti->pszText[k] = 0;
        }
        if (ti->mask & TCIF_PARAM) ti->lParam = (LPARAM)it.data;
        if (ti->mask & TCIF_IMAGE) ti->iImage = it.image;
      }
      return TRUE;
    }
    case TCM_DELETEITEM:
      if (i < 0 || i >= n) return FALSE;
      s->items.erase(s->items.begin() + i);
      if (s->cur == i) s->cur = -1;
      else if (s->cur > i) --s->cur;
      return TRUE;
    case TCM_DELETEALLITEMS: s->items.clear(); s->cur = -1; return TRUE;
    case TCM_GETITEMCOUNT: return n;
    case TCM_GETCURSEL: return s->cur;
    case TCM_SETCURSEL: {
      if (i < 0 || i >= n) return -1;
      int old = s->cur;
      // Unlike a click, this sends no TCN_SELCHANGING or TCN_SELCHANGE. The caller gets the
      // previous index instead.
      s->cur = i;
      return old;
    }
    case TCM_GETITEMRECT: {
      if (i < 0 || i >= n) return FALSE;
      *reinterpret_cast<RECT*>(lp) = TabItemRect(h, s, i);
      return TRUE;
    }
    case TCM_ADJUSTRECT: {
      RECT* rc = reinterpret_cast<RECT*>(lp);
      DWORD st = Style(h);
      int strip = (s->itemSize.cy > 0 ? s->itemSize.cy : 22) + 4;
      // wParam zero turns the control's rectangle into its display area, and non-zero does the
      // reverse, so one set of steps serves both directions.
      int sign = wp ? -1 : 1;
      rc->left += 2 * sign;
      rc->top += 2 * sign;
      rc->right -= 2 * sign;
      rc->bottom -= 2 * sign;
      // The side with the strip has already moved by 2, so only the rest is added. With default
      // tabs on top, 0, 0, 200, 100 becomes 2, 26, 198, 98.
      if (st & TCS_VERTICAL) {
        if (st & TCS_RIGHT) rc->right -= (strip - 2) * sign;
        else rc->left += (strip - 2) * sign;
      } else if (st & TCS_BOTTOM) {
        rc->bottom -= (strip - 2) * sign;
      } else {
        rc->top += (strip - 2) * sign;
      }
      return 0;
    }
    case TCM_SETITEMSIZE: {
      LRESULT old = MAKELONG(s->itemSize.cx, s->itemSize.cy);
      s->itemSize = {(short)LOWORD(lp), (short)HIWORD(lp)};
      ::InvalidateRect(h, nullptr, TRUE);
      return old;
    }
    case TCM_SETPADDING: s->padding = {(short)LOWORD(lp), (short)HIWORD(lp)}; return 0;
    case TCM_SETIMAGELIST: { LPARAM old = s->imageList; s->imageList = lp; return old; }
    case TCM_GETIMAGELIST: return s->imageList;
    case WM_PAINT: PaintTabs(h, s); return 0;
    case WM_LBUTTONDOWN: {
      POINT pt{(short)LOWORD(lp), (short)HIWORD(lp)};
      int idx = -1;
      for (int k = 0; k < n && idx < 0; ++k) {
        RECT r = TabItemRect(h, s, k);
        if (::PtInRect(&r, pt)) idx = k;
      }
      // A click outside the tabs or on the current one is consumed without asking the parent.
      if (idx < 0 || idx == s->cur) return 0;
      NMHDR hdr{};
      if (NotifyCode(h, TCN_SELCHANGING, &hdr)) return 0;  // the parent refused
      // The change is made between the two notifications: the parent can still refuse it in the
      // first, and in the second TCM_GETCURSEL already answers the new tab.
      s->cur = idx;
      NotifyCode(h, TCN_SELCHANGE, &hdr);
      return 0;
    }
  }
  return ::DefWindowProc(h, msg, wp, lp);
}

// Sorts the ends first because std::clamp requires the lower one first. With rangeMin 100 and
// rangeMax 0, a value of 130 becomes 100.
int Clamp(State* s, int v) { return std::clamp(v, std::min(s->rangeMin, s->rangeMax), std::max(s->rangeMin, s->rangeMax)); }

enum RangeKind { kTrackbar, kProgress, kUpDown };

// Handles trackbar, progress bar and up-down control. The kind must be checked before the message,
// since their message numbers overlap: WM_USER + 1 is TBM_GETRANGEMIN for one and PBM_SETRANGE for
// another.
LRESULT RangeMessage(RangeKind kind, HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  LRESULT r;
  if (Lifetime(h, msg, lp, &r)) return r;
  State* s = Get(h);
  if (kind == kTrackbar) {
    switch (msg) {
      case TBM_GETPOS: return s->pos;
      case TBM_GETRANGEMIN: return s->rangeMin;
      case TBM_GETRANGEMAX: return s->rangeMax;
      case TBM_SETPOS: s->pos = Clamp(s, (int)lp); return 0;
      // The packed ends are signed here. The position is clamped at once, so it lies within the
      // new range.
      case TBM_SETRANGE: s->rangeMin = (short)LOWORD(lp); s->rangeMax = (short)HIWORD(lp); s->pos = Clamp(s, s->pos); return 0;
      case TBM_SETRANGEMIN: s->rangeMin = (int)lp; s->pos = Clamp(s, s->pos); return 0;
      case TBM_SETRANGEMAX: s->rangeMax = (int)lp; s->pos = Clamp(s, s->pos); return 0;
      case TBM_SETPAGESIZE: { int old = s->step; s->step = (int)lp; return old; }
      case TBM_GETPAGESIZE: return s->step;
      case TBM_SETTICFREQ: return 0;
      case TBM_SETLINESIZE: { int old = s->lineStep; s->lineStep = (int)lp; return old; }
      case TBM_GETLINESIZE: return s->lineStep;
    }
  } else if (kind == kProgress) {
    switch (msg) {
      // Progress bars take the packed ends as unsigned, so they reach up to 65535.
      case PBM_SETRANGE: { LRESULT old = MAKELONG(s->rangeMin, s->rangeMax); s->rangeMin = LOWORD(lp); s->rangeMax = HIWORD(lp); return old; }
      case PBM_SETRANGE32: s->rangeMin = (int)wp; s->rangeMax = (int)lp; return 0;
      case PBM_GETRANGE: return wp ? s->rangeMin : s->rangeMax;
      case PBM_SETPOS: { int old = s->pos; s->pos = Clamp(s, (int)wp); return old; }
      case PBM_GETPOS: return s->pos;
      case PBM_DELTAPOS: { int old = s->pos; s->pos = Clamp(s, s->pos + (int)wp); return old; }
      case PBM_SETSTEP: { int old = s->step; s->step = (int)wp; return old; }
      case PBM_STEPIT: {
        int old = s->pos;
        s->pos += s->step;
        // Stepping past the end wraps round and keeps the excess: from 95 in a range of 0 to 100,
        // a step of 10 gives 105 and then 5.
        if (s->pos > s->rangeMax) s->pos = s->rangeMin + (s->pos - s->rangeMax);
        return old;
      }
    }
  } else {
    switch (msg) {
      // Here the low word holds the maximum and the high word the minimum, the reverse of the
      // other two controls. UDM_GETRANGE packs them the same way.
      case UDM_SETRANGE: s->rangeMax = (short)LOWORD(lp); s->rangeMin = (short)HIWORD(lp); return 0;
      case UDM_SETRANGE32: s->rangeMin = (int)wp; s->rangeMax = (int)lp; return 0;
      case UDM_GETRANGE: return MAKELONG(s->rangeMax, s->rangeMin);
      case UDM_GETRANGE32:
        if (wp) *reinterpret_cast<int*>(wp) = s->rangeMin;
        if (lp) *reinterpret_cast<int*>(lp) = s->rangeMax;
        return 0;
      case UDM_SETPOS:
      case UDM_SETPOS32: {
        int old = s->pos;
        s->pos = Clamp(s, msg == UDM_SETPOS ? (short)LOWORD(lp) : (int)lp);
        // The buddy shows the clamped position, and only under UDS_SETBUDDYINT. Otherwise the
        // parent has to update it.
        if (s->buddy && (Style(h) & UDS_SETBUDDYINT)) ::SetWindowText(s->buddy, std::to_string(s->pos).c_str());
        return old;
      }
      case UDM_GETPOS:
      case UDM_GETPOS32:
        // The user may have typed into the buddy, so its text is taken over before answering. Text
        // that is not a number reads as 0 and is then clamped into the range.
        if (s->buddy && (Style(h) & UDS_SETBUDDYINT)) s->pos = Clamp(s, atoi(Text(s->buddy).c_str()));
        // UDM_GETPOS returns the position in the low word with a zero high word. The cast keeps
        // the sign of a negative position from filling the upper bits.
        return msg == UDM_GETPOS ? (LRESULT)(WORD)s->pos : s->pos;
      case UDM_SETBUDDY: { HWND old = s->buddy; s->buddy = (HWND)wp; return (LRESULT)old; }
      case UDM_GETBUDDY: return (LRESULT)s->buddy;
    }
  }
  if (msg == WM_KEYDOWN && kind != kProgress) {
    // Arrow keys move a trackbar or an up-down control by one and notify.
    int delta = (wp == VK_RIGHT || wp == VK_UP) ? 1 : (wp == VK_LEFT || wp == VK_DOWN) ? -1 : 0;
    if (delta && kind == kUpDown) {
      // A number typed into the buddy counts as the current position.
      if (s->buddy && (Style(h) & UDS_SETBUDDYINT)) s->pos = Clamp(s, atoi(Text(s->buddy).c_str()));
      NMUPDOWN nm{};
      nm.iPos = s->pos;
      nm.iDelta = delta;
      // A non-zero answer from the parent refuses the step. Otherwise it goes through
      // UDM_SETPOS32, which both clamps the value and refreshes the buddy.
      if (!NotifyCode(h, UDN_DELTAPOS, &nm.hdr)) ::SendMessage(h, UDM_SETPOS32, 0, s->pos + delta);
      return 0;
    }
    if (delta) {
      // Set before the scroll message, because the parent usually asks for the position with
      // TBM_GETPOS while handling it.
      s->pos = Clamp(s, s->pos + delta);
      HWND parent = ::GetParent(h);
      UINT m = (Style(h) & TBS_VERT) ? WM_VSCROLL : WM_HSCROLL;
      if (parent) ::SendMessage(parent, m, MAKEWPARAM(delta > 0 ? SB_LINEDOWN : SB_LINEUP, 0), (LPARAM)h);
      return 0;
    }
  }
  return ::DefWindowProc(h, msg, wp, lp);
}

// A window procedure has no parameter for the kind, so each class gets a thin one of its own that
// supplies it.
LRESULT CALLBACK TrackbarProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) { return RangeMessage(kTrackbar, h, msg, wp, lp); }
LRESULT CALLBACK ProgressProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) { return RangeMessage(kProgress, h, msg, wp, lp); }
LRESULT CALLBACK UpDownProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) { return RangeMessage(kUpDown, h, msg, wp, lp); }

void Register(LPCSTR name, WNDPROC proc) { AfxRegisterControlClass(name, proc); }

}  // namespace

void AfxRegisterControlClass(LPCSTR name, WNDPROC proc) {
  WNDCLASS wc{};
  // Without CS_DBLCLKS the windows would not receive WM_LBUTTONDBLCLK, which the list box and
  // static procedures handle. CS_GLOBALCLASS makes the classes available to other modules of the
  // process.
  wc.style = CS_DBLCLKS | CS_GLOBALCLASS;
  wc.lpfnWndProc = proc;
  // Room for the State pointer that Lifetime stores and Get reads at offset 0.
  wc.cbWndExtra = sizeof(void*);
  wc.lpszClassName = name;
  AfxRegisterClass(&wc);
}

// Draws the arrow at the right end of rc and returns its rectangle, so that the caller can end its
// text before it. For a box from 0 to 100 the arrow covers 83 to 99, and a narrower box limits its
// width.
RECT AfxDrawDropButton(HDC dc, const RECT& rc) {
  int arrowWidth = std::min<int>(17, rc.right - rc.left);
  RECT arrow{rc.right - arrowWidth, rc.top + 1, rc.right - 1, rc.bottom - 1};
  ::FillRect(dc, &arrow, ::GetSysColorBrush(COLOR_BTNFACE));
  ::Draw3dRect(dc, &arrow, ::GetSysColor(COLOR_BTNHIGHLIGHT), ::GetSysColor(COLOR_BTNSHADOW));
  int cx = (arrow.left + arrow.right) / 2, cy = (arrow.top + arrow.bottom) / 2;
  // A triangle 8 pixels wide and 4 high, pointing down around the button's centre.
  POINT tri[3] = {{cx - 4, cy - 2}, {cx + 4, cy - 2}, {cx, cy + 2}};
  HGDIOBJ oldBrush = ::SelectObject(dc, ::GetStockObject(BLACK_BRUSH));
  ::Polygon(dc, tri, 3);
  ::SelectObject(dc, oldBrush);
  return arrow;
}

void AfxRegisterControlClasses() {
  // Makes repeated calls harmless, so the classes are registered once per process.
  static bool done = false;
  if (done) return;
  done = true;
  Register("Button", ButtonProc);
  Register("Static", StaticProc);
  Register("Edit", EditProc);
  Register("ListBox", ListBoxProc);
  Register("ComboBox", ComboBoxProc);
  // StaticProc also stands behind this and several classes below. Their windows can be created and
  // hold a State, but messages specific to those controls go to the default procedure.
  Register("ScrollBar", StaticProc);
  Register(WC_TABCONTROL, TabProc);
  Register(TRACKBAR_CLASS, TrackbarProc);
  Register(PROGRESS_CLASS, ProgressProc);
  Register(UPDOWN_CLASS, UpDownProc);
  // Rich edits run the same procedure as plain ones, and FormatRect tells them apart by the class
  // name.
  Register(RICHEDIT_CLASS, EditProc);
  Register(TOOLTIPS_CLASS, StaticProc);
  Register(WC_LISTVIEW, StaticProc);
  Register(WC_TREEVIEW, StaticProc);
  AfxRegisterDateTimeClasses();
}
