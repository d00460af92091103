// The translated property sheet and the last translated dialog size.
#include <trapropsheet.h>

// Translates a property sheet's caption when it is constructed and its tab titles when its dialog
// starts. The size of the last translated dialog is kept here as well, in two plain variables
// shared by the whole process, so each new translation overwrites it.
IMPLEMENT_DYNAMIC(CTranslatablePropSheet, CPropertySheet)

namespace {
int g_lastWidth = 0, g_lastHeight = 0;
}  // namespace

CTranslatablePropSheet::CTranslatablePropSheet(UINT captionId, CWnd* pParentWnd, UINT iSelectPage) {
  CTraString caption;
  // If the string table has no such id, the caption stays empty.
  caption.LoadString(captionId);
  Construct(caption, pParentWnd, iSelectPage);
}

CTranslatablePropSheet::CTranslatablePropSheet(LPCSTR captionKey, CWnd* pParentWnd, UINT iSelectPage) {
  Construct(CTranslationUtils::sTranslate(captionKey ? captionKey : ""), pParentWnd, iSelectPage);
}

BOOL CTranslatablePropSheet::OnInitDialog() {
  if (CTabCtrl* tab = GetTabControl()) {
    // Both counts limit the loop, so that every index has a page as well as a tab.
    for (int i = 0; i < GetPageCount() && i < tab->GetItemCount(); ++i) {
      // A page with a title of its own shows that in place of its caption.
      CPropertyPage* page = GetPage(i);
      bool own = (page->m_psp.dwFlags & PSP_USETITLE) && page->m_psp.pszTitle;
      CString title = CTranslationUtils::sTranslate(own ? page->m_psp.pszTitle : LPCSTR(page->m_strCaption));
      TCITEM item{};
      item.mask = TCIF_TEXT;
      // title must live until SetItem returns, since the item only points at its characters.
      item.pszText = const_cast<LPSTR>(LPCSTR(title));
      tab->SetItem(i, &item);
    }
  }
  return CPropertySheet::OnInitDialog();
}

int CPanWinDialog::GetLastWidth() { return g_lastWidth; }
int CPanWinDialog::GetLastHeight() { return g_lastHeight; }
void CPanWinDialog::SetLastSize(int width, int height) {
  g_lastWidth = width;
  g_lastHeight = height;
}
