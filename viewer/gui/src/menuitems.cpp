// Menu items that draw line widths, line styles and arrow kinds.
#include <NyxMenuItems.h>
#include <uilang.h>

#include <algorithm>
#include <iterator>
#include <vector>

// Draws popup menu entries as pictures of a line width, a line style or an arrow instead of text.
// NyxReplaceMarkupMenuItems walks a menu bar, turns command ids into a small code and swaps the
// plain button for an item of one of three classes. Each class keeps just that one int: the
// constructor sets it, CopyFrom carries it to the copy the bar keeps, and OnDraw reads it. Every
// OnDraw runs Interior first, since its fill would cover the picture, and Frame last.
IMPLEMENT_SERIAL(CLineWidthMenuItem, CBCGPToolbarMenuButton, 1)
IMPLEMENT_SERIAL(CLineStyleMenuItem, CBCGPToolbarMenuButton, 1)
IMPLEMENT_SERIAL(CArrowStyleMenuItem, CBCGPToolbarMenuButton, 1)

namespace {

constexpr int kItemWidth = 150;

void InitItem(CBCGPToolbarMenuButton& b, BOOL checked) {
  if (checked) b.m_nStyle |= TBBS_CHECKED;
}

// The interior: the item shrunk by one pixel, filled as the toolkit fills menus.
CRect Interior(CDC* pDC, const CRect& rect) {
  CRect r = rect;
  r.DeflateRect(1, 1);
  pDC->FillSolidRect(&r, ::GetSysColor(COLOR_MENU));
  return r;
}

// Checked and highlighted items get the same outline; one colour for both edges makes Draw3dRect
// draw it flat.
void Frame(CDC* pDC, const CRect& r, UINT style, BOOL highlight) {
  if (!(style & TBBS_CHECKED) && !highlight) return;
  COLORREF shadow = ::GetSysColor(COLOR_BTNSHADOW);
  pDC->Draw3dRect(&r, shadow, shadow);
}

int TextHeight(CDC* pDC) {
  TEXTMETRIC tm{};
  if (pDC && pDC->GetSafeHdc() && pDC->GetTextMetrics(&tm) && tm.tmHeight > 0) return tm.tmHeight;
  return 16;
}

}  // namespace

// ---- line width ------------------------------------------------------------------------

CLineWidthMenuItem::CLineWidthMenuItem() = default;

CLineWidthMenuItem::CLineWidthMenuItem(int width, UINT id, LPCSTR text, BOOL checked)
    : CBCGPToolbarMenuButton(id, nullptr, -1, text), m_nWidth(width) {
  InitItem(*this, checked);
}

// The replacement is passed to the bar as a temporary, so a code that is not copied here is lost
// with it. A source of another class makes the cast null and leaves m_nWidth alone.
void CLineWidthMenuItem::CopyFrom(const CBCGPToolbarButton& src) {
  CBCGPToolbarMenuButton::CopyFrom(src);
  if (auto* s = DYNAMIC_DOWNCAST(CLineWidthMenuItem, const_cast<CBCGPToolbarButton*>(&src))) m_nWidth = s->m_nWidth;
}

void CLineWidthMenuItem::OnDraw(CDC* pDC, const CRect& rect, void*, BOOL, BOOL, BOOL highlight, BOOL, BOOL) {
  if (!pDC) return;
  CRect r = Interior(pDC, rect);
  // In an item 20 pixels high a width of 5 starts 7 pixels down, as (20 - 5) / 2 rounds down.
  int top = rect.top + (rect.Height() - m_nWidth) / 2;
  pDC->FillSolidRect(r.left + 5, top, r.Width() - 10, m_nWidth, ::GetSysColor(COLOR_WINDOWTEXT));
  Frame(pDC, r, m_nStyle, highlight);
}

SIZE CLineWidthMenuItem::OnCalculateSize(CDC* pDC, const CSize&, BOOL) {
  return CSize(kItemWidth, std::max(TextHeight(pDC), m_nWidth) + 4);
}

// ---- line style ------------------------------------------------------------------------

CLineStyleMenuItem::CLineStyleMenuItem() = default;

CLineStyleMenuItem::CLineStyleMenuItem(int style, UINT id, LPCSTR text, BOOL checked)
    : CBCGPToolbarMenuButton(id, nullptr, -1, text), m_nLineStyle(style) {
  InitItem(*this, checked);
}

void CLineStyleMenuItem::CopyFrom(const CBCGPToolbarButton& src) {
  CBCGPToolbarMenuButton::CopyFrom(src);
  if (auto* s = DYNAMIC_DOWNCAST(CLineStyleMenuItem, const_cast<CBCGPToolbarButton*>(&src))) m_nLineStyle = s->m_nLineStyle;
}

void CLineStyleMenuItem::OnDraw(CDC* pDC, const CRect& rect, void*, BOOL, BOOL, BOOL highlight, BOOL, BOOL) {
  if (!pDC) return;
  CRect r = Interior(pDC, rect);
  // These codes go to CreatePen as they are, so they have to keep the values of the GDI pen
  // styles; a code outside the range draws with a solid pen.
  int penStyle = m_nLineStyle >= kDash && m_nLineStyle <= kNone ? m_nLineStyle : PS_SOLID;
  HDC dc = pDC->GetSafeHdc();
  // Dashed GDI pens work only at width 1, so the shapes below are drawn twice, about a pixel
  // apart, to look heavier.
  HPEN pen = ::CreatePen(penStyle, 1, ::GetSysColor(COLOR_WINDOWTEXT));
  HGDIOBJ old = ::SelectObject(dc, pen);
  int left = r.left, right = r.right, y = r.top + r.Height() / 2;
  // For an item 150 wide the interior is 148, giving (148 - 8) / 20 = 7 shapes from left + 4 to
  // right - 4; an interior under 28 pixels gets none.
  int n = (right - left - 8) / 20;
  if (m_nLineStyle == kCloud) {
    for (int k = 0, d = left + 24; k < n; ++k, d += 20) {
      ::Arc(dc, d - 20, y - 4, d, y + 12, d, y + 4, d - 20, y + 4);
      ::Arc(dc, d - 19, y - 3, d - 1, y + 11, d + 1, y + 4, d - 21, y + 4);
    }
  } else if (m_nLineStyle == kTriangle) {
    for (int k = 0, d = left + 24; k < n; ++k, d += 20) {
      POINT a[3] = {{d - 20, y + 5}, {d - 10, y - 5}, {d, y + 5}};
      POINT b[3] = {{d - 19, y + 5}, {d - 10, y - 6}, {d - 1, y + 5}};
      ::Polyline(dc, a, 3);
      ::Polyline(dc, b, 3);
    }
  } else if (m_nLineStyle != kNone) {
    for (int line : {y, y + 1}) {
      ::MoveToEx(dc, left + 4, line, nullptr);
      ::LineTo(dc, right - 4, line);
    }
  }
  ::SelectObject(dc, old);
  ::DeleteObject(pen);
  Frame(pDC, r, m_nStyle, highlight);
}

SIZE CLineStyleMenuItem::OnCalculateSize(CDC* pDC, const CSize&, BOOL) { return CSize(kItemWidth, TextHeight(pDC) + 4); }

// ---- arrow style -----------------------------------------------------------------------

CArrowStyleMenuItem::CArrowStyleMenuItem() = default;

CArrowStyleMenuItem::CArrowStyleMenuItem(int kind, UINT id, LPCSTR text, BOOL checked)
    : CBCGPToolbarMenuButton(id, nullptr, -1, text), m_nArrow(kind) {
  InitItem(*this, checked);
}

void CArrowStyleMenuItem::CopyFrom(const CBCGPToolbarButton& src) {
  CBCGPToolbarMenuButton::CopyFrom(src);
  if (auto* s = DYNAMIC_DOWNCAST(CArrowStyleMenuItem, const_cast<CBCGPToolbarButton*>(&src))) m_nArrow = s->m_nArrow;
}

void CArrowStyleMenuItem::OnDraw(CDC* pDC, const CRect& rect, void*, BOOL, BOOL, BOOL highlight, BOOL, BOOL) {
  if (!pDC) return;
  CRect r = Interior(pDC, rect);
  HDC dc = pDC->GetSafeHdc();
  COLORREF ink = ::GetSysColor(COLOR_WINDOWTEXT);
  HPEN pen = ::CreatePen(PS_SOLID, 1, ink);
  HBRUSH brush = ::CreateSolidBrush(ink);
  // The brush fills the arrow heads. The old objects are kept so that they can be selected back
  // before the pen and brush are deleted, since GDI objects must not be deleted while selected.
  HGDIOBJ oldPen = ::SelectObject(dc, pen), oldBrush = ::SelectObject(dc, brush);
  int left = r.left, right = r.right, y = r.top + r.Height() / 2;
  ::MoveToEx(dc, left + 4, y, nullptr);
  ::LineTo(dc, right - 4, y);
  if (m_nArrow == kAtEnd || m_nArrow == kBoth) {
    POINT head[3] = {{right - 4, y}, {right - 15, y - 4}, {right - 15, y + 4}};
    ::Polygon(dc, head, 3);
  }
  if (m_nArrow == kAtStart || m_nArrow == kBoth) {
    POINT head[3] = {{left + 4, y}, {left + 15, y + 4}, {left + 15, y - 4}};
    ::Polygon(dc, head, 3);
  }
  ::SelectObject(dc, oldPen);
  ::SelectObject(dc, oldBrush);
  ::DeleteObject(pen);
  ::DeleteObject(brush);
  Frame(pDC, r, m_nStyle, highlight);
}

SIZE CArrowStyleMenuItem::OnCalculateSize(CDC* pDC, const CSize&, BOOL) { return CSize(kItemWidth, TextHeight(pDC) + 4); }

// ---- the frame's replacement ----------------------------------------------------------

int NyxReplaceMarkupMenuItems(CBCGPPopupMenuBar* bar, HMENU toolbarPopups) {
  if (!bar) return 0;
  int replaced = 0;
  std::vector<UINT> handled;  // every button of a command is replaced at its first
  for (int i = 0; i < bar->GetCount(); ++i) {
    CBCGPToolbarButton* item = bar->GetButton(i);
    if (!item || item->IsSeparator()) continue;
    const UINT id = item->m_nID;
    // ReplaceButton is called with TRUE for all buttons of the id, so handling a repeated id again
    // would count its buttons twice.
    if (std::find(handled.begin(), handled.end(), id) != handled.end()) continue;
    handled.push_back(id);
    // Text and check state are copied out first, because item points to the very button that is
    // about to be replaced.
    const CString text = item->m_strText;
    const BOOL checked = (item->m_nStyle & TBBS_CHECKED) != 0;
    // The two arrays run in parallel: 41095 is the sixth id and takes the sixth code, 6. A new
    // style needs an entry in both.
    static const UINT kStyles[] = {32136, 32137, 32138, 32139, 32140, 41095, 61282};
    static const int kStyleCodes[] = {0, 1, 2, 3, 4, 6, 7};
    // popup is the zero-based position in toolbarPopups and follows the order of
    // MenuToolbarPopups, where 3, 4 and 5 are line style, line width and arrow style.
    static const struct {
      UINT id;
      int popup;
      const char* key;
      const char* english;
    } kSubMenus[] = {{41096, 3, "MS_NYXMARKUP_IDM_LINESTYLE", "Line S&tyle"},
                     {32148, 4, "MS_NYXMARKUP_IDM_LINETHICKNESS", "Line Thic&kness"},
                     {41180, 5, "MS_NYXMARKUP_IDM_ARROWSTYLE", "&Arrow Style"}};
    int done = 0;
    // Id 32143 becomes width 3. The custom width 32146 is outside the range and stays a text item.
    if (id >= 32141 && id <= 32145) {
      done = bar->ReplaceButton(id, CLineWidthMenuItem(int(id - 32140), id, text, checked), TRUE);
    } else if (id >= 183 && id <= 186) {
      done = bar->ReplaceButton(id, CArrowStyleMenuItem(int(id - 183), id, text, checked), TRUE);
    } else {
      for (size_t k = 0; k < std::size(kStyles) && !done; ++k)
        if (id == kStyles[k]) done = bar->ReplaceButton(id, CLineStyleMenuItem(kStyleCodes[k], id, text, checked), TRUE);
      for (const auto& sub : kSubMenus) {
        HMENU popup = toolbarPopups ? ::GetSubMenu(toolbarPopups, sub.popup) : nullptr;
        if (id != sub.id || !popup) continue;
        CString title = CTranslationUtils::sTranslate(sub.key, sub.english);
        done = bar->ReplaceButton(id, CBCGPToolbarMenuButton(id, popup, -1, title), TRUE);
      }
    }
    replaced += done;
  }
  return replaced;
}

