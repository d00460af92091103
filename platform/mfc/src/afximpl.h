// Helpers shared by the framework's own sources.
#pragma once

#include <afxrescode.h>

// Creates the controls of a dialog template as children of hWndParent.
BOOL AfxCreateDialogControls(HWND hWndParent, const CDialogTemplateDesc& t, UINT* pDefID = nullptr);

// The help commands a dialog or property sheet (pFrom) leaves go on to the
// application, as the framework's own commands do; its help answers for
// pFrom. TRUE when the application took the command.
BOOL AfxRouteHelpCommand(CWnd* pFrom, UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo);
// A control's window class (double clicks, global, one pointer of state).
void AfxRegisterControlClass(LPCSTR name, WNDPROC proc);
// The drop-down button at the right of a box (a combo box, a date picker):
// its face and arrow; the rectangle it took.
RECT AfxDrawDropButton(HDC dc, const RECT& box);
