// The 3D entity property sheet: a window of its own template, which its
// pages will fill.
#include "Tool3DDialogs.h"

#include <MassPropDlg.h>

CNyx3DEntityPropertySheet::CNyx3DEntityPropertySheet(LPCSTR caption, IPanConvertView* view, CEcadLogic* access)
    : CPanToolDialog(view, Tool3DTemplate(IDD_3DENTITYPROPS, "IDS_3DENTITY_PROPS", "Entity Properties"),
                     WM_NYX_3DENTITYPROPS_CLOSED),
      m_strCaption(caption),
      m_pAccess(access) {}

BOOL CNyx3DEntityPropertySheet::RequestMassProperties() {
  DOLV_MassPropsRequest request{};
  int bodies = 0;
  if (!QuerySelectionMassProperties(GetPanView(), CNyxMassPropDlg::kDefaultAccuracy, true, request, bodies))
    return FALSE;
  for (int i = 0; i < 4; ++i) m_dMassValues[i] = request.dValues[i];
  m_nMassStatus = request.nStatus;
  m_nMassNodes = bodies;
  return TRUE;
}
