// Translation of dialogs from their templates, and their layout after it.
#include <afxrescode.h>
#include <trapropsheet.h>
#include <uilang.h>

#include <algorithm>
#include <cstring>
#include <strings.h>
#include <vector>

// Puts translated texts into a dialog and then makes room for them. TranslateDlg takes its keys
// from the template and not from the windows, so running it again after a change of language still
// finds them. LayoutDlg works from the texts the windows show at that moment, so it has to run
// after the translation to have any effect on it.
void CDialogTranslate::TranslateDlg(CWnd* pDlg, UINT templateId, int) {
  const CDialogTemplateDesc* t = AfxFindDialogTemplate(templateId);
  if (!pDlg || !pDlg->GetSafeHwnd() || !t) return;
  CPanWinDialog::SetLastSize(t->cx, t->cy);
  if (!t->caption.empty()) pDlg->SetWindowText(CTranslationUtils::sTranslate(t->caption.c_str()));
  // The items' windows in template order: several labels may share one id
  // (-1 and the like), and each gets its own text.
  std::vector<HWND> children;
  for (HWND c = ::GetWindow(pDlg->m_hWnd, GW_CHILD); c; c = ::GetWindow(c, GW_HWNDNEXT)) children.push_back(c);
  for (size_t i = 0; i < t->items.size(); ++i) {
    const CDialogItemTemplate& item = t->items[i];
    if (item.text.empty()) continue;
    // The window at the item's own position is taken when its id agrees; otherwise the id alone
    // decides. Items without text are skipped but still advance i, so the pairing holds.
    HWND target = i < children.size() && ::GetDlgCtrlID(children[i]) == item.nID ? children[i]
                                                                                 : ::GetDlgItem(pDlg->m_hWnd, item.nID);
    if (target) ::SetWindowTextA(target, CTranslationUtils::sTranslate(item.text.c_str()));
  }
}

namespace {

struct LaidOutItem {
  HWND hwnd;
  CRect rect;  // in the dialog's client coordinates
  bool label;
};

// Edges that only touch do not count: spans 10 to 20 and 20 to 30 are on different rows, as 20 <
// 20 fails.
bool SharesRow(const CRect& a, const CRect& b) { return a.top < b.bottom && b.top < a.bottom; }

}  // namespace

void CDialogLayout::LayoutDlg(CWnd* pDlg, UINT) {
  if (!pDlg || !pDlg->GetSafeHwnd()) return;
  CRect client;
  pDlg->GetClientRect(&client);
  std::vector<LaidOutItem> items;
  for (HWND c = ::GetWindow(pDlg->m_hWnd, GW_CHILD); c; c = ::GetWindow(c, GW_HWNDNEXT)) {
    if (!::IsWindowVisible(c)) continue;
    LaidOutItem item{c, CRect(), false};
    ::GetWindowRect(c, &item.rect);
    ::MapWindowPoints(nullptr, pDlg->m_hWnd, reinterpret_cast<POINT*>(&item.rect), 2);
    char cls[32] = {};
    ::GetClassNameA(c, cls, sizeof cls);
    item.label = strcasecmp(cls, "Static") == 0;
    items.push_back(item);
  }
  for (LaidOutItem& label : items) {
    if (!label.label) continue;
    CWnd* wnd = CWnd::FromHandle(label.hwnd);
    CString text;
    wnd->GetWindowText(text);
    if (text.IsEmpty()) continue;
    CClientDC dc(wnd);
    // The text is measured in the label's own font, as another font would give another width.
    CFont* font = wnd->GetFont();
    CFont* old = font ? dc.SelectObject(font) : nullptr;
    const int needed = dc.GetTextExtent(text).cx + 2;
    if (old) dc.SelectObject(old);
    // A label from 10 to 60 that needs 80 grows by 30, but only by 10 if the client area ends at
    // 70.
    const int grow = std::min(needed - label.rect.Width(), int(client.right - label.rect.right));
    if (grow <= 0) continue;
    for (LaidOutItem& other : items) {
      if (&other == &label || other.rect.left < label.rect.right || !SharesRow(other.rect, label.rect)) continue;
      other.rect.left += grow;
      // With grow 30 and a client width of 140, a control from 65 to 120 becomes 95 to 140; one
      // pushed out entirely keeps a width of 1.
      other.rect.right = std::max(other.rect.left + 1, std::min<int>(other.rect.right + grow, client.right));
      ::MoveWindow(other.hwnd, other.rect.left, other.rect.top, other.rect.Width(), other.rect.Height(), TRUE);
    }
    // Widened only now, because the loop picks the neighbours by the label's old right edge. The
    // stored rectangles follow each move, so later labels are measured against the new positions.
    label.rect.right += grow;
    ::MoveWindow(label.hwnd, label.rect.left, label.rect.top, label.rect.Width(), label.rect.Height(), TRUE);
  }
}
