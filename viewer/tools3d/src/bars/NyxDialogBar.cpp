// The 3D tool bars' common base: owner, selected nodes and the reload of
// the selection.
#include "NyxDialogBar.h"

BEGIN_MESSAGE_MAP(CNyxDialogBar, CDialog)
  ON_WM_DESTROY()
END_MESSAGE_MAP()

CNyxDialogBar::CNyxDialogBar(IPanConvertView* owner, UINT templateId, UINT closeMessage, WPARAM closeW)
    : CPanToolDialog(owner, templateId, closeMessage, closeW), m_pOwner(owner) {}

CNyxDialogBar::~CNyxDialogBar() = default;

int CNyxDialogBar::OnSelectionChanged() {
  if (!m_pOwner) return 0;
  m_pOwner->GetSelectedNodes(m_selectedNodes, FALSE);
  return 1;
}

void CNyxDialogBar::OnDestroy() { CDialog::OnDestroy(); }
