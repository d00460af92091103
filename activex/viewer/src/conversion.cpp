// The viewer control's conversion, 3D bill-of-materials and overlay
// methods, worked through the view's outside view interface and its
// overlay list.
#include <Bom3D.h>
#include <CvtDlg.h>
#include <CvtOutputOptions.h>
#include <DOLVControl.h>
#include <Overlays.h>
#include <ctlbase.h>
#include <ole/variant.h>

#include "SorvanoXCtrl.h"
#include "SorvanoXDoc.h"

using ole::Variant;

namespace {

CSorvanoXCtrl& Self(ole::DispCall& c) { return static_cast<CSorvanoXCtrl&>(*COleControl::FromCall(c)); }

}  // namespace

long CSorvanoXCtrl::ShowConvertDialog() {
  CNyxXView* view = ActiveView();
  CDOLVControl* engine = EngineInUse();
  std::vector<std::string> markups;
  HWND markupWindow = nullptr;
  CObject* overlays = nullptr;
  tagPAN_Rect range{};
  if (view) {
    view->GetMarkupNames(markups);
    markupWindow = view->GetMarkupControlWindow();
    overlays = view->Overlays();
    view->GetPageRange(range, FALSE);
  }
  CCvtDlg dlg(this, engine ? engine->GetSafeHwnd() : nullptr, view ? &range : nullptr, overlays, markupWindow,
              std::move(markups), 1, 102);
  return long(dlg.DoModal());
}

BOOL CSorvanoXCtrl::ConvertIt(std::string* error) {
  CNyxXView* view = ActiveView();
  if (!view || !view->Engine() || view->GetDocumentKind() == 0) {
    if (error) *error = "no document";
    return FALSE;
  }
  return ConvertWithOutputOptions(view, error);
}

BOOL CSorvanoXCtrl::Export3DBom(const std::string& fileName) {
  CNyxXView* view = ActiveView();
  if (!view || !view->Is3D() || fileName.empty()) return FALSE;
  C3DBom bom(view);
  return bom.WriteCSV(fileName) ? TRUE : FALSE;
}

void CSorvanoXCtrl::AddConversionMembers(ole::DispatchTable& d) {
  d.method(108, "Export3DBom", VT_BOOL, {{VT_BSTR, "sFileName"}}, [](ole::DispCall& c) {
    c.result() = Variant(Self(c).Export3DBom(c.text(0)) != FALSE);
    return S_OK;
  });
  d.method(111, "ShowConvertDialog", VT_I4, {}, [](ole::DispCall& c) {
    c.result() = Variant(LONG(Self(c).ShowConvertDialog()), VT_I4);
    return S_OK;
  });
  d.method(112, "ConvertIt", VT_EMPTY, {}, [](ole::DispCall& c) {
    Self(c).ConvertIt();
    return S_OK;
  });
}
