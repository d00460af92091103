// The 3D tool bars' common base: owner, selected nodes and the reload of
// the selection.
#include "NyxDialogBar.h"

BEGIN_MESSAGE_MAP(CNyxDialogBar, CDialog)
  ON_WM_DESTROY()
END_MESSAGE_MAP()

CNyxDialogBar::CNyxDialogBar(IPanConvertView* owner, UINT templateId, UINT closeMessage)
    : CPanToolDialog(owner, templateId, closeMessage), m_pOwner(owner) {}

CNyxDialogBar::~CNyxDialogBar() = default;

int CNyxDialogBar::OnSelectionChanged() {
  if (!m_pOwner) return 0;
  m_pOwner->GetSelectedNodes(m_selectedNodes, FALSE);
  return 1;
}

void CNyxDialogBar::OnDestroy() { CDialog::OnDestroy(); }
