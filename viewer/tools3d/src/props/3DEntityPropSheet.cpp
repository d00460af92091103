// The 3D entity property sheet: a window of its own template, which its
// pages will fill.
#include "Tool3DDialogs.h"

#include <DOLVControl.h>
#include <DOLVEntityQueries.h>
#include <DOLVException.h>

#include <vector>

CNyx3DEntityPropertySheet::CNyx3DEntityPropertySheet(LPCSTR caption, IPanConvertView* view, CEcadLogic* access)
    : CPanToolDialog(view, Tool3DTemplate(IDD_3DENTITYPROPS, "IDS_3DENTITY_PROPS", "Entity Properties"),
                     WM_NYX_3DENTITYPROPS_CLOSED),
      m_strCaption(caption),
      m_pAccess(access) {}

BOOL CNyx3DEntityPropertySheet::RequestMassProperties() {
  IPanConvertView* view = GetPanView();
  CDOLVControl* control = view ? view->GetViewControl() : nullptr;
  if (!control || !control->GetSafeHwnd()) return FALSE;
  std::vector<PanNodeRef> nodes;
  view->GetSelectedNodes(nodes, FALSE);
  if (nodes.empty()) return FALSE;
  std::vector<DOLV_EntityItem> items;
  for (const PanNodeRef& node : nodes) items.push_back({uint32_t(node.id), nullptr});
  DOLV_MassPropsRequest request{};
  request.nCount = int32_t(items.size());
  request.pEntities = items.data();
  BOOL answered = TRUE;
  try {
    control->GetMassProperties(request);
  } catch (CDOLVException*) {
    answered = FALSE;
  }
  if (!answered) return FALSE;
  for (int i = 0; i < 4; ++i) m_dMassValues[i] = request.dValues[i];
  m_nMassStatus = request.nStatus;
  m_nMassNodes = int(items.size());
  return TRUE;
}
