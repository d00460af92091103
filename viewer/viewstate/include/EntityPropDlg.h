// The modeless entity properties dialog of a view. It posts its close
// message (2097) to the view when the user closes it. So far a window of its
// template; the attribute list comes with the entity tools.
#pragma once

#include <PanToolDialog.h>

#define WM_NYX_ENTITYPROPS_CLOSED 2097

enum : UINT { IDD_ENTITYPROPS = 1162 };

class CEntityPropDlg : public CPanToolDialog {
 public:
  explicit CEntityPropDlg(IPanConvertView* view) : CPanToolDialog(view, IDD_ENTITYPROPS, WM_NYX_ENTITYPROPS_CLOSED) {}
};
