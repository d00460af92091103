// Test responders for what a person would answer: modal dialogs, property
// sheets and common dialogs. (Message boxes are answered through the Windows
// stand-in's MessageBox responder, menus through NyxTest_SetMenuResponder.)
#pragma once

#include "afxwin.h"

#include <functional>

// Called by DoModal once the dialog window and its controls exist and
// OnInitDialog ran. The responder may set control values and press buttons
// (e.g. `dlg->GetDlgItem(IDOK)->SendMessage(BM_CLICK)`); when the dialog
// ended, DoModal returns its result, otherwise the responder's value ends it.
// Common dialogs (no window) receive their object to fill in.
using AfxModalResponder = std::function<INT_PTR(CWnd* pDialog)>;
AFX_EXT_API AfxModalResponder AfxSetModalResponder(AfxModalResponder responder);
// What DoModal asks; -1 without a responder (the caller then cancels).
AFX_EXT_API INT_PTR AfxCallModalResponder(CWnd* pDialog);
