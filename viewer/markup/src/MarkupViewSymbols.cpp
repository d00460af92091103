// Markup view: the symbols command and the modeless symbols sheet it shows.
#include <MarkupControl.h>
#include <MarkupView.h>
#include <SymbolsDialog.h>
#include <uilang.h>

namespace {

// A sheet hidden by the command keeps both its object and its window, so pointer, window handle
// and visibility are all tested.
bool Shows(CSymbolsDialog* sheet) { return sheet && sheet->GetSafeHwnd() && sheet->IsWindowVisible(); }

}  // namespace

void CMarkupView::UpdateSymbolsCommand(CCmdUI* ui) {
  CMarkupControl* markup = GetMarkupControl();
  const bool on = markup && markup->HasWindow() && !IsActiveMarkupLocked() && markup->GetMarkupCount() > 0 &&
                  ::IsWindowVisible(markup->GetHwnd()) && markup->IsMarkupVisible() && IsCurrentLayerOn();
  ui->Enable(on);
  ui->SetCheck(Shows(m_pSymbols) ? 1 : 0);
}

void CMarkupView::OnEntitiesSymbol() {
  // This runs UpdateSymbolsCommand against a test object, so a locked markup or a layer that is
  // off stops the command here too.
  if (!IsMarkupCommandEnabled(32016)) return;
  // A second call only hides the sheet. The next one finds it not visible, destroys it and builds
  // a new sheet.
  if (Shows(m_pSymbols)) {
    m_pSymbols->ShowWindow(SW_HIDE);
    return;
  }
  EndMarkupTool();
  // The pointer is overwritten next, so a sheet that was merely hidden has to go first or it would
  // leak.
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
  // Cleared so that Shows, HideToolPalettes and a repeated call here see that there is no sheet.
  m_pSymbols = nullptr;
}

void CMarkupView::HideToolPalettes() {
  if (m_pSymbols && m_pSymbols->GetSafeHwnd()) m_pSymbols->ShowWindow(SW_HIDE);
}
