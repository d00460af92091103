// The markup view's hover tip: the tooltip made on the markup-control window
// and the start of the text extraction library that goes with it.
#include <MarkupView.h>

#include <afxcmn.h>
#include <txtextract/txtextract.h>

void CMarkupView::CreateEntityTip() {
  CMarkupControl* markup = GetMarkupControl();
  HWND window = markup ? markup->GetHwnd() : nullptr;
  // A tip made for the control of an earlier markup mode (its window gone,
  // or its tool on a window that is no more) is made anew for this one.
  if (m_pEntityTip && window) {
    CString tool;
    if (::IsWindow(m_pEntityTip->GetSafeHwnd())) m_pEntityTip->GetText(tool, CWnd::FromHandle(window), 0);
    if (tool.IsEmpty()) DestroyEntityTip();
  }
  if (!m_pEntityTip && window) {
    auto* tip = new CToolTipCtrl;
    CWnd* owner = CWnd::FromHandle(window);
    if (tip->Create(owner)) {
      CRect area(0, 0, 100, 100);
      tip->AddTool(owner, "dummy", &area, 0);
      tip->Activate(FALSE);
      m_pEntityTip = tip;
    } else {
      delete tip;
    }
  }
  // Loads the import drivers once per process; each use is given back when
  // the view goes.
  if (InitTxtExtract()) ++m_nTxtExtractUses;
}

void CMarkupView::DestroyEntityTip() {
  if (!m_pEntityTip) return;
  if (m_pEntityTip->GetSafeHwnd()) m_pEntityTip->DestroyWindow();
  delete m_pEntityTip;
  m_pEntityTip = nullptr;
}
