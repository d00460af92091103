// Drawing the items of the line thickness, line style and arrow menus.
#include "LineMenus.h"

namespace {

constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kBlack = RGB(0, 0, 0);

struct LineArea {
  int x0, x1, y;
};

LineArea AreaOf(const RECT& r) { return {r.left + 16, r.right - 16, r.top + (r.bottom - r.top) / 2}; }

void Line(CDC& dc, int x1, int y1, int x2, int y2) {
  dc.MoveTo(x1, y1);
  dc.LineTo(x2, y2);
}

}  // namespace

CLineMenuBase::CLineMenuBase(int width, int height) : m_nWidth(width), m_nHeight(height) {
  Attach(::CreatePopupMenu());
}

CLineMenuBase::~CLineMenuBase() {
  if (m_hMenu) ::DestroyMenu(Detach());
}

void CLineMenuBase::MeasureItem(LPMEASUREITEMSTRUCT item) {
  if (!item) return;
  item->itemWidth = UINT(m_nWidth);
  item->itemHeight = UINT(m_nHeight);
}

BOOL CLineMenuBase::AppendOwnerDrawn(UINT id, ULONG_PTR data) {
  return ::AppendMenuA(m_hMenu, MF_OWNERDRAW, id, reinterpret_cast<LPCSTR>(data));
}

void CLineMenuBase::DrawCommonEnding(LPDRAWITEMSTRUCT item, bool shadow, COLORREF lower) {
  CDC* dc = CDC::FromHandle(item->hDC);
  const RECT& r = item->rcItem;
  const bool selected = (item->itemState & ODS_SELECTED) != 0;
  if (selected && (item->itemAction & (ODA_DRAWENTIRE | ODA_SELECT))) {
    dc->Draw3dRect(&r, kWhite, lower);
  } else if (!selected && (item->itemAction & ODA_SELECT)) {
    CBrush background(dc->GetBkColor());
    dc->FrameRect(&r, &background);
  }
  if (item->itemState & ODS_CHECKED) {
    const int x = r.left + 4, c = r.top + m_nHeight / 2;
    POINT mark[] = {{x, c}, {x + 1, c}, {x + 4, c + 5}, {x + 8, c - 6}};
    dc->Polyline(mark, 4);
    if (shadow && (item->itemState & ODS_DISABLED)) {
      CPen white(PS_SOLID, 1, kWhite);
      CPen* old = dc->SelectObject(&white);
      POINT copy[] = {{x, c + 1}, {x + 1, c + 1}, {x + 4, c + 7}, {x + 8, c - 3}};
      dc->Polyline(copy, 4);
      dc->SelectObject(old);
    }
  }
}

void CLineThicknessMenu::DrawItem(LPDRAWITEMSTRUCT item) {
  if (!item) return;
  CDC* dc = CDC::FromHandle(item->hDC);
  const COLORREF colour = (item->itemState & ODS_DISABLED) ? RGB(180, 180, 180) : kBlack;
  if (item->itemAction & ODA_DRAWENTIRE) {
    const RECT& r = item->rcItem;
    const LineArea a = AreaOf(r);
    const int t = int(item->itemData);
    const int top = r.top + ((r.bottom - r.top) - t) / 2;
    CRect band(a.x0, top, a.x1, top + t);
    dc->FillSolidRect(&band, colour);
  }
  DrawCommonEnding(item, false, colour);
}

void CLineStyleMenu::DrawItem(LPDRAWITEMSTRUCT item) {
  if (!item) return;
  CDC* dc = CDC::FromHandle(item->hDC);
  if (item->itemAction & ODA_DRAWENTIRE) {
    static const int kStyles[] = {PS_SOLID, PS_DASH, PS_DOT, PS_DASHDOT, PS_DASHDOTDOT};
    const ULONG_PTR data = item->itemData;
    const int style = data <= 4 ? kStyles[data] : PS_SOLID;
    CPen black(style, 1, kBlack), white(style, 1, kWhite);
    CPen* old = dc->SelectObject(&black);
    const bool disabled = (item->itemState & ODS_DISABLED) != 0;
    const RECT& r = item->rcItem;
    const LineArea a = AreaOf(r);
    auto second = [&] { dc->SelectObject(disabled ? &white : &black); };
    if (data <= 4) {
      Line(*dc, a.x0, a.y, a.x1, a.y);
      second();
      Line(*dc, a.x0, a.y + 1, a.x1, a.y + 1);
    } else if (data == 6 || data == 7) {
      const int n = ((r.right - r.left) - 32) / 20;
      for (int i = 0; i < n; ++i) {
        const int right = a.x0 + 20 * (i + 1), left = right - 20;
        dc->SelectObject(&black);
        if (data == 6) {
          ::Arc(dc->GetSafeHdc(), left, a.y - 4, right, a.y + 12, right, a.y + 4, left, a.y + 4);
          second();
          ::Arc(dc->GetSafeHdc(), left + 1, a.y - 3, right - 1, a.y + 11, right + 1, a.y + 4, left - 1, a.y + 4);
        } else {
          POINT first[] = {{left, a.y + 4}, {left + 10, a.y - 4}, {right, a.y + 4}};
          dc->Polyline(first, 3);
          second();
          POINT next[] = {{left + 1, a.y + 4}, {left + 10, a.y - 3}, {right - 1, a.y + 4}};
          dc->Polyline(next, 3);
        }
      }
    }
    dc->SelectObject(old);
  }
  DrawCommonEnding(item, true, kBlack);
}

void CArrowStyleMenu::DrawItem(LPDRAWITEMSTRUCT item) {
  if (!item) return;
  CDC* dc = CDC::FromHandle(item->hDC);
  if (item->itemAction & ODA_DRAWENTIRE) {
    CPen pen(PS_SOLID, 1, kBlack);
    CBrush brush(kBlack);
    CPen* oldPen = dc->SelectObject(&pen);
    CBrush* oldBrush = dc->SelectObject(&brush);
    const LineArea a = AreaOf(item->rcItem);
    Line(*dc, a.x0, a.y, a.x1, a.y);
    const ULONG_PTR data = item->itemData;
    if (data == 1 || data == 3) {
      POINT head[] = {{a.x1, a.y}, {a.x1 - 8, a.y - 5}, {a.x1 - 8, a.y + 5}};
      dc->Polygon(head, 3);
    }
    if (data == 2 || data == 3) {
      POINT head[] = {{a.x0, a.y}, {a.x0 + 8, a.y + 5}, {a.x0 + 8, a.y - 5}};
      dc->Polygon(head, 3);
    }
    dc->SelectObject(oldPen);
    dc->SelectObject(oldBrush);
  }
  DrawCommonEnding(item, true, kBlack);
}
