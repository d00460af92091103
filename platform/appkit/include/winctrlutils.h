// Helpers for standard controls.
#pragma once

#include <afxcmn.h>

class AFX_EXT_CLASS CWinCtrlUtils {
 public:
  // A tooltip control for pWnd with one tool covering the window; the caller
  // deletes it.
  static CToolTipCtrl* CreateToolTip(CWnd* pWnd);
  // Sets the text of pWnd's tool, for the cursor at point (client
  // coordinates of pWnd); an empty text shows no tip.
  static void SetToolTipText(CToolTipCtrl* pTip, CWnd* pWnd, LPCSTR text, CPoint point);
  // The point the tip's text was last set for ((0, 0) before that).
  static CPoint GetToolTipPoint(CToolTipCtrl* pTip);
  // The tip is gone: its point is forgotten.
  static void ForgetToolTip(CToolTipCtrl* pTip);
  // Adds an item with its data to a combo box; the index, or -1.
  static int AddStringToCombo(CComboBox* pCombo, LPCSTR text, DWORD_PTR data);
};
