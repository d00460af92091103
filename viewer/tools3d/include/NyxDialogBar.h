// The common base of the 3D tool bars (section, clearance, heal, part
// align): the owner view's tool interface and the node references last
// taken from its selection.
#pragma once

#include <PanToolDialog.h>
#include <viewcore/panview.h>

#include <vector>

class CNyxDialogBar : public CPanToolDialog {
 public:
  // owner may be null: every operation that needs the view then does
  // nothing.
  CNyxDialogBar(IPanConvertView* owner, UINT templateId, UINT closeMessage, WPARAM closeW);
  ~CNyxDialogBar() override;

  // The window from the bar's own template as a modeless child of the
  // frame; the flag is not used.
  virtual int CreateBar(CWnd* parentFrame, int flag) = 0;
  // Fills the bar's controls once its window exists.
  virtual int InitBar() = 0;
  // The view's selection changed: the selected nodes are read again (the
  // root is not added when nothing is selected). 0 without an owner.
  virtual int OnSelectionChanged();

  BOOL CreateTool(CWnd* parent) override { return CreateBar(parent, 0) ? TRUE : FALSE; }
  IPanConvertView* GetOwner() const { return m_pOwner; }
  const std::vector<PanNodeRef>& GetSelectedNodes() const { return m_selectedNodes; }

 protected:
  afx_msg void OnDestroy();
  DECLARE_MESSAGE_MAP()

  IPanConvertView* m_pOwner;
  std::vector<PanNodeRef> m_selectedNodes;
};
