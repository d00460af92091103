// Helpers shared by the framework's own sources.
#pragma once

#include <afxrescode.h>

// Creates the controls of a dialog template as children of hWndParent.
BOOL AfxCreateDialogControls(HWND hWndParent, const CDialogTemplateDesc& t, UINT* pDefID = nullptr);
