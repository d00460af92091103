// The group heading control.
#include "separator.h"

#include <afxgdi.h>

BEGIN_MESSAGE_MAP(CSeparator, CStatic)
  ON_WM_PAINT()
END_MESSAGE_MAP()

void CSeparator::OnPaint() {
  CPaintDC dc(this);
  CRect client;
  GetClientRect(&client);
  CString text;
  GetWindowText(text);
  HDC hdc = dc.GetSafeHdc();
  ::FillRect(hdc, &client, ::GetSysColorBrush(COLOR_BTNFACE));
  CWnd* parent = GetParent();
  HFONT font = (HFONT)SendMessage(WM_GETFONT);
  if (!font && parent) font = (HFONT)parent->SendMessage(WM_GETFONT);
  HGDIOBJ oldFont = font ? ::SelectObject(hdc, font) : nullptr;
  ::SetBkMode(hdc, TRANSPARENT);
  ::SetTextColor(hdc, ::GetSysColor(IsWindowEnabled() ? COLOR_BTNTEXT : COLOR_GRAYTEXT));
  SIZE extent{0, 0};
  // "&" marks a mnemonic and takes no room.
  CString shown = text;
  shown.Remove('&');
  if (!shown.IsEmpty()) {
    ::GetTextExtentPoint32(hdc, shown, shown.GetLength(), &extent);
    RECT tr = client;
    ::DrawText(hdc, text, text.GetLength(), &tr, DT_SINGLELINE | DT_VCENTER | DT_LEFT);
  }
  m_nLineStart = shown.IsEmpty() ? 0 : extent.cx + 4;
  if (m_nLineStart < client.right) {
    const int y = (client.top + client.bottom) / 2;
    CPen dark(PS_SOLID, 1, ::GetSysColor(COLOR_BTNSHADOW)), light(PS_SOLID, 1, ::GetSysColor(COLOR_BTNHIGHLIGHT));
    CPen* old = dc.SelectObject(&dark);
    dc.MoveTo(m_nLineStart, y);
    dc.LineTo(client.right, y);
    dc.SelectObject(&light);
    dc.MoveTo(m_nLineStart, y + 1);
    dc.LineTo(client.right, y + 1);
    dc.SelectObject(old);
  }
  if (oldFont) ::SelectObject(hdc, oldFont);
}
