// The compare document of the compare control: the compare windows of its
// view, in the control's namespace over the shared compare code.
#pragma once

#include <afxwin.h>

namespace nyxcomparex {

class CComDoc : public CDocument {
  DECLARE_DYNCREATE(CComDoc)
 public:
  CComDoc();
  ~CComDoc() override;
};

}  // namespace nyxcomparex
