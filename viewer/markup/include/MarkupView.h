// The markup view: the main view with markup mode. So far what opening a
// file needs of it: leaving markup mode and the page the markups follow.
#pragma once

#include <NyxView.h>

class CMarkupView : public CNyxView {
  DECLARE_DYNCREATE(CMarkupView)
 public:
  // 0 when the user cancelled saving modified markups (no markup of this
  // build can be modified yet, so there is nothing to ask).
  static int SaveModifiedMarkups(CNyxView* view, int ask);
  // Leaves markup mode: the document goes back to kind 1 (2D) or 6 (3D)
  // and forgets its markup control.
  void EndMarkupMode(BOOL prompt);

  void OnPageSwitch(int page) override;
};
