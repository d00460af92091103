// Translation of dialogs from their templates.
#include <afxrescode.h>
#include <trapropsheet.h>
#include <uilang.h>

void CDialogTranslate::TranslateDlg(CWnd* pDlg, UINT templateId, int) {
  const CDialogTemplateDesc* t = AfxFindDialogTemplate(templateId);
  if (!pDlg || !pDlg->GetSafeHwnd() || !t) return;
  CPanWinDialog::SetLastSize(t->cx, t->cy);
  if (!t->caption.empty()) pDlg->SetWindowText(CTranslationUtils::sTranslate(t->caption.c_str()));
  for (const CDialogItemTemplate& item : t->items)
    if (!item.text.empty() && ::GetDlgItem(pDlg->m_hWnd, item.nID))
      pDlg->SetDlgItemText(item.nID, CTranslationUtils::sTranslate(item.text.c_str()));
}
