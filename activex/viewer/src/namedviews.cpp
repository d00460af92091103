// Named views of the shown vector drawing: the view applies one by its
// index or its name, for the host's methods and the link keys.
#include <DOLVControl.h>
#include <DOLVException.h>
#include <ctlbase.h>
#include <ole/variant.h>
#include <strings.h>

#include <cmath>

#include "SorvanoXCtrl.h"
#include "SorvanoXDoc.h"

namespace {

// Looks up a stored view in a list read fresh from the engine, by position or by name, and applies
// it to the main engine and the overview. Both dispatch methods only forward to the view. An
// unknown index or name, or a file that is not a vector drawing, changes nothing and reports
// nothing.
CSorvanoXCtrl& Self(ole::DispCall& c) { return static_cast<CSorvanoXCtrl&>(*COleControl::FromCall(c)); }

}  // namespace

void CNyxXView::ApplyNamedView(int index, const PAN_VIEW& view) {
  CDOLVControl* engine = Engine();
  if (!engine) return;
  // The overview shows the same view.
  for (CDOLVControl* target : {engine, BirdsEyeEngine()})
    if (target) IgnoreDOLVError([&] {
        target->SetView(index, &view);
        target->Regen(9);
      });
  IgnoreDOLVError([&] {
    // A view stored without an area only selects the view.
    if (index != -1 && std::fabs(view.vMax.x - view.vMin.x) > 1e-12 && std::fabs(view.vMax.y - view.vMin.y) > 1e-12) {
      tagPAN_Rect extents{view.vMin, view.vMax};
      engine->SetViewExtents(extents);
    }
  });
}

std::vector<PAN_VIEW> CNyxXView::ReadNamedViews() {
  std::vector<PAN_VIEW> views;
  CDOLVControl* engine = Engine();
  if (!engine || GetFileInfo().nType != 2) return views;
  IgnoreDOLVError([&] {
    // Called without a buffer to get the count, which is in the low 16 bits.
    int count = engine->GetViewNames(nullptr, 0) & 0xFFFF;
    if (count <= 0) return;
    views.assign(size_t(count), PAN_VIEW{});
    int filled = engine->GetViewNames(views.data(), count);
    // Trims the list to the entries really filled in, so no blank view can match.
    views.resize(size_t(std::clamp(filled, 0, count)));
  });
  return views;
}

void CNyxXView::SetNamedView(int index) {
  std::vector<PAN_VIEW> views = ReadNamedViews();
  if (index >= 0 && size_t(index) < views.size()) ApplyNamedView(index, PAN_VIEW(views[size_t(index)]));
}

void CNyxXView::SetNamedViewByName(const std::string& name) {
  std::vector<PAN_VIEW> views = ReadNamedViews();
  for (size_t i = 0; i < views.size(); ++i) {
    // strnlen bounds the read in case the name fills its array without a terminator.
    std::string own(views[i].szName, strnlen(views[i].szName, sizeof views[i].szName));
    // Case is ignored, and the first match wins.
    if (strcasecmp(own.c_str(), name.c_str()) == 0) {
      ApplyNamedView(int(i), PAN_VIEW(views[i]));
      return;
    }
  }
}

void CSorvanoXCtrl::AddNamedViewMembers(ole::DispatchTable& d) {
  d.method(82, "SetNamedView", VT_EMPTY, {{VT_I4, "lIndex"}}, [](ole::DispCall& c) {
    if (CNyxXView* view = Self(c).ActiveView()) view->SetNamedView(int(c.i4(0)));
    return S_OK;
  });
  d.method(83, "SetNamedViewByName", VT_EMPTY, {{VT_BSTR, "sName"}}, [](ole::DispCall& c) {
    if (CNyxXView* view = Self(c).ActiveView()) view->SetNamedViewByName(c.text(0));
    return S_OK;
  });
}
