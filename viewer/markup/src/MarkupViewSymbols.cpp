// Markup view: the symbols command and the modeless symbols sheet it shows.
#include <MarkupControl.h>
#include <MarkupView.h>
#include <SymbolsDialog.h>
#include <uilang.h>

void CMarkupView::UpdateSymbolsCommand(CCmdUI* ui) {
  CMarkupControl* markup = GetMarkupControl();
  const bool on = markup && markup->HasWindow() && !IsActiveMarkupLocked() &&
                  markup->SendMsg(MRK_CTLM_GETMARKUPCOUNT, 0, 0) > 0 && ::IsWindowVisible(markup->GetHwnd()) &&
                  IsCurrentLayerOn();
  ui->Enable(on);
  ui->SetCheck(m_pSymbols && m_pSymbols->GetSafeHwnd() && m_pSymbols->IsWindowVisible() ? 1 : 0);
}

void CMarkupView::OnEntitiesSymbol() {
  if (!IsMarkupCommandEnabled(32016)) return;
  if (m_pSymbols && m_pSymbols->GetSafeHwnd() && m_pSymbols->IsWindowVisible()) {
    m_pSymbols->ShowWindow(SW_HIDE);
    return;
  }
  EndMarkupTool();
  DestroySymbolsDialog();
  m_pSymbols = new CSymbolsDialog(CTranslationUtils::sTranslate("IDS_SYMBOLS", "Symbols"), AfxGetMainWnd(), this);
  m_pSymbols->AddPage(&m_pSymbols->m_symbols);
  m_pSymbols->AddPage(&m_pSymbols->m_libraryPage);
  m_pSymbols->Create(AfxGetMainWnd());
  m_pSymbols->ShowWindow(SW_SHOW);
}

void CMarkupView::DestroySymbolsDialog() {
  if (!m_pSymbols) return;
  if (m_pSymbols->GetSafeHwnd()) m_pSymbols->DestroyWindow();
  delete m_pSymbols;
  m_pSymbols = nullptr;
}
