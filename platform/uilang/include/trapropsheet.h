// A property sheet whose caption and tab titles are translation keys, and the
// size of the dialog last translated from its template.
#pragma once

#include <afxdlgs.h>

#include "uilang.h"

class AFX_EXT_CLASS CTranslatablePropSheet : public CPropertySheet {
  DECLARE_DYNAMIC(CTranslatablePropSheet)
 public:
  // The caption is the translation of the string-table key of captionId.
  CTranslatablePropSheet(UINT captionId, CWnd* pParentWnd = nullptr, UINT iSelectPage = 0);
  CTranslatablePropSheet(LPCSTR captionKey, CWnd* pParentWnd = nullptr, UINT iSelectPage = 0);
  // Translates the tab titles (the pages' captions are keys), then selects
  // the start page.
  BOOL OnInitDialog() override;
};

// Sizes of dialogs as translated from their templates.
class AFX_EXT_CLASS CPanWinDialog {
 public:
  // The client size of the template of the last CDialogTranslate::TranslateDlg
  // (0 before any).
  static int GetLastWidth();
  static int GetLastHeight();
  static void SetLastSize(int width, int height);
};
