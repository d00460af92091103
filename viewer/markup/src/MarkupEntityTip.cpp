// The markup entities' hover tip: the tooltip and its delays, the rich-edit
// body and the author-and-date caption laid out inside it.
#include <HoverTips2D.h>
#include <MarkupEntityTip.h>
#include <uilang.h>

#include <algorithm>

namespace {

// Shows a hover tip made of a tooltip window with two child windows, a rich-edit body and a
// caption with author and date. Create makes the tooltip and has to come first; SetBodyText and
// Show then make the missing children through CreateParts. Show sizes the tooltip by its margins,
// brings it up with a relayed mouse move and fits the children into the result. Destroy frees the
// windows and the body's font, after which Create can start anew.
constexpr UINT kBodyId = 1, kCaptionId = 2;
// Multi-line and read-only, shown (the parts are hidden until a tip shows them).
constexpr DWORD kPartStyle = WS_CHILD | WS_VISIBLE | 0x804;

}  // namespace

CMrkEntityTip::~CMrkEntityTip() { Destroy(); }

// Keeps a tooltip that still has its tool on this owner, so repeated calls are cheap; if the
// window cannot be made, m_pTip stays null and the other methods do nothing.
void CMrkEntityTip::Create(HWND owner) {
  if (!owner) return;
  // A tooltip made for the control of an earlier markup mode (its window
  // gone, or its tool on a window that is no more) is made anew.
  if (m_pTip) {
    CString tool;
    // The tool's text is "dummy" at first and a blank later, so an empty answer means that the
    // window or the tool is gone.
    if (::IsWindow(m_pTip->GetSafeHwnd())) m_pTip->GetText(tool, CWnd::FromHandle(owner), 0);
    if (tool.IsEmpty()) Destroy();
  }
  if (m_pTip) return;
  auto* tip = new CToolTipCtrl;
  CWnd* window = CWnd::FromHandle(owner);
  if (!tip->Create(window)) {
    delete tip;
    return;
  }
  CRect area(0, 0, 100, 100);
  tip->AddTool(window, "dummy", &area, 0);
  // Long delays hold back the tooltip's own appearance: an initial 500 ms becomes 5 seconds. Show
  // does not wait for them.
  tip->SetDelayTime(TTDT_RESHOW, tip->GetDelayTime(TTDT_RESHOW) * 100);
  tip->SetDelayTime(TTDT_INITIAL, tip->GetDelayTime(TTDT_INITIAL) * 10);
  tip->Activate(FALSE);
  m_pTip = tip;
  m_hOwner = owner;
}

// The children go before their parent window, and the body before the font it uses. Pointers and
// handles are reset, so a second call does nothing.
void CMrkEntityTip::Destroy() {
  if (m_pBody) {
    if (m_pBody->GetSafeHwnd()) m_pBody->DestroyWindow();
    delete m_pBody;
    m_pBody = nullptr;
  }
  if (m_pCaption) {
    if (m_pCaption->GetSafeHwnd()) m_pCaption->DestroyWindow();
    delete m_pCaption;
    m_pCaption = nullptr;
  }
  if (m_hBodyFont) ::DeleteObject(m_hBodyFont);
  m_hBodyFont = nullptr;
  m_bodyCharSet = DEFAULT_CHARSET;
  if (m_pTip) {
    if (m_pTip->GetSafeHwnd()) m_pTip->DestroyWindow();
    delete m_pTip;
    m_pTip = nullptr;
  }
  m_hOwner = nullptr;
}

CEdit* CMrkEntityTip::GetCaption() const { return m_pCaption; }

// The font belongs to the tooltip or the system and must not be deleted by the caller.
HFONT CMrkEntityTip::TipFont() const {
  HFONT font = m_pTip ? (HFONT)m_pTip->SendMessage(WM_GETFONT) : nullptr;
  return font ? font : (HFONT)::GetStockObject(DEFAULT_GUI_FONT);
}

// Makes just what is missing, so a part that failed is tried again on the next call; until then
// its pointer stays null.
void CMrkEntityTip::CreateParts() {
  if (!m_pTip || !m_pTip->GetSafeHwnd()) return;
  const COLORREF background = m_pTip->GetTipBkColor();
  const CRect area(0, 0, 100, 100);
  if (!m_pBody) {
    auto* body = new CRichEditCtrl;
    if (body->Create(kPartStyle, area, m_pTip, kBodyId)) {
      body->SetBackgroundColor(FALSE, background);
      body->ShowWindow(SW_HIDE);
      m_pBody = body;
    } else {
      delete body;
    }
  }
  if (!m_hBodyFont) {
    LOGFONTA lf{};
    ::GetObject(::GetStockObject(SYSTEM_FONT), sizeof lf, &lf);
    m_hBodyFont = ::CreateFontIndirectA(&lf);
    m_bodyCharSet = lf.lfCharSet;
    if (m_pBody) m_pBody->SendMessage(WM_SETFONT, (WPARAM)m_hBodyFont, FALSE);
  }
  if (!m_pCaption) {
    auto* caption = new CColorEdit;
    if (caption->Create(kPartStyle, area, m_pTip, kCaptionId)) {
      caption->m_crBackground = background;
      caption->SendMessage(WM_SETFONT, (WPARAM)TipFont(), FALSE);
      caption->ShowWindow(SW_HIDE);
      m_pCaption = caption;
    } else {
      delete caption;
    }
  }
}

void CMrkEntityTip::SetBodyText(const CString& text, BYTE charSet) {
  CreateParts();
  if (!m_pBody) return;
  // The body's font follows the character set of the entity's text.
  if (charSet != m_bodyCharSet || !m_hBodyFont) {
    LOGFONTA lf{};
    ::GetObject(m_hBodyFont ? (HGDIOBJ)m_hBodyFont : ::GetStockObject(SYSTEM_FONT), sizeof lf, &lf);
    lf.lfCharSet = charSet;
    // If no font can be made, the old one and its character set stay, and the next call tries
    // again.
    HFONT font = ::CreateFontIndirectA(&lf);
    if (font) {
      if (m_hBodyFont) ::DeleteObject(m_hBodyFont);
      m_hBodyFont = font;
      m_bodyCharSet = charSet;
    }
  }
  m_pBody->SendMessage(WM_SETFONT, (WPARAM)m_hBodyFont, FALSE);
  m_pBody->SetWindowText(text);
}

void CMrkEntityTip::Show(BOOL body, const CString& author, const CString& time, BOOL show) {
  if (!m_pTip || !m_pTip->GetSafeHwnd() || !::IsWindow(m_hOwner)) return;
  if (!show) {
    m_pTip->Pop();
    return;
  }
  CreateParts();
  const CString first = CTranslationUtils::sTranslate("IDS_AUTHOR", "Author") + ": " + author;
  const CString second = CTranslationUtils::sTranslate("DATE", "Date") + ": " + time;
  // The longer line, cut to 30 characters, gives the width.
  CString longer = (first.GetLength() >= second.GetLength() ? first : second).Left(30);
  SIZE text{0, 0};
  if (HDC dc = ::GetDC(m_pTip->GetSafeHwnd())) {
    HGDIOBJ old = ::SelectObject(dc, TipFont());
    ::GetTextExtentPoint(dc, longer, longer.GetLength(), &text);
    ::SelectObject(dc, old);
    ::ReleaseDC(m_pTip->GetSafeHwnd(), dc);
  }
  // Room for four text lines and one pixel: a line height of 16 gives 65. Without a body the
  // caption starts at the top.
  const int bodyHeight = body ? 1 + 4 * text.cy : 0;

  m_pTip->Activate(TRUE);
  // Text in the background's colour hides the tooltip's own text behind the parts.
  m_pTip->SetTipTextColor(m_pTip->GetTipBkColor());
  // The tooltip's size comes from its margins around a blank text; that text's line and the bottom
  // margin leave room for the two caption lines.
  CRect margin(0, 0, text.cx, bodyHeight + text.cy);
  m_pTip->SetMargin(&margin);
  CWnd* owner = CWnd::FromHandle(m_hOwner);
  // A blank and not an empty text: a tooltip without text is not shown, and Create would take the
  // tool for gone.
  m_pTip->UpdateTipText(" ", owner, 0);
  MSG move{};
  move.hwnd = m_hOwner;
  move.message = WM_MOUSEMOVE;
  move.time = ::GetTickCount();
  POINT cursor{0, 0};
  ::GetCursorPos(&cursor);
  ::ScreenToClient(m_hOwner, &cursor);
  move.lParam = MAKELPARAM(cursor.x, cursor.y);
  m_pTip->RelayEvent(&move);
  m_pTip->Update();

  // The body on top, the two caption lines below it.
  CRect inside;
  // The size is known once the tooltip has been updated, so the parts are placed after that.
  m_pTip->GetClientRect(&inside);
  if (m_pBody) {
    m_pBody->MoveWindow(0, 0, inside.Width(), bodyHeight);
    m_pBody->ShowWindow(body ? SW_SHOWNOACTIVATE : SW_HIDE);
  }
  if (m_pCaption) {
    // The height stays at zero when the tooltip is lower than the body.
    m_pCaption->MoveWindow(0, bodyHeight, inside.Width(), std::max<int>(0, inside.Height() - bodyHeight));
    m_pCaption->SetWindowText(first + "\r\n" + second);
    m_pCaption->ShowWindow(SW_SHOWNOACTIVATE);
  }
  if (body && m_pBody && m_pCaption) {
    // The body's text starts where the caption's does.
    CRect bodyFormat, captionFormat;
    m_pBody->GetRect(&bodyFormat);
    m_pCaption->GetRect(&captionFormat);
    const int wider = captionFormat.left - bodyFormat.left;
    // The body's text is moved to the right if needed, not to the left.
    if (wider > 0) {
      bodyFormat.left += wider;
      m_pBody->SetRect(&bodyFormat);
    }
  }
}
