// The markup view: the main view with markup mode. So far only the class
// the view template names.
#pragma once

#include <NyxView.h>

class CMarkupView : public CNyxView {
  DECLARE_DYNCREATE(CMarkupView)
};
