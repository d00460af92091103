// The 3D entity property sheet: a window of its own template, which its
// pages will fill.
#include "Tool3DDialogs.h"

CNyx3DEntityPropertySheet::CNyx3DEntityPropertySheet(LPCSTR caption, IPanConvertView* view, CEcadLogic* access)
    : CPanToolDialog(view, Tool3DTemplate(IDD_3DENTITYPROPS, "IDS_3DENTITY_PROPS", "Entity Properties"),
                     WM_NYX_3DENTITYPROPS_CLOSED),
      m_strCaption(caption),
      m_pAccess(access) {}
