#include <MarkupControl.h>
#include <MarkupView.h>

IMPLEMENT_DYNCREATE(CMarkupView, CNyxView)

int CMarkupView::SaveModifiedMarkups(CNyxView*, int) { return 1; }

void CMarkupView::EndMarkupMode(BOOL) {
  INyxViewDocument* doc = GetViewDocument();
  if (!doc) return;
  int kind = doc->GetDocType();
  if (kind == 3) doc->SetDocType(1);
  else if (kind == 7) doc->SetDocType(6);
  doc->ForgetMarkupControl();
}

void CMarkupView::OnPageSwitch(int page) {
  INyxViewDocument* doc = GetViewDocument();
  if (CMarkupControl* markup = doc ? doc->GetMarkupControl() : nullptr) markup->SetPage(page > 0 ? page - 1 : 0);
}
