// The compare view of the compare control, in the control's namespace over
// the shared compare view.
#pragma once

#include <ComView.h>

namespace nyxcomparex {

class CComView : public ::CComView {
  DECLARE_DYNCREATE(CComView)
 public:
  CComView();
  ~CComView() override;
};

}  // namespace nyxcomparex
