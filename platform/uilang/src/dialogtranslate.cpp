// Translation of dialogs from their templates.
#include <afxrescode.h>
#include <trapropsheet.h>
#include <uilang.h>

#include <vector>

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
    HWND target = i < children.size() && ::GetDlgCtrlID(children[i]) == item.nID ? children[i]
                                                                                 : ::GetDlgItem(pDlg->m_hWnd, item.nID);
    if (target) ::SetWindowTextA(target, CTranslationUtils::sTranslate(item.text.c_str()));
  }
}
