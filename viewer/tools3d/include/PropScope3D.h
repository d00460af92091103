// Which selected nodes the 3D property pages show.
#pragma once

#include <viewcore/panview.h>

#include <functional>
#include <vector>

// The selection mode (-1 the whole selection, 0 its first node) and, where
// the view shows two models, the filter that keeps the nodes of one of them.
struct C3DPropScope {
  int mode = -1;
  std::function<void(std::vector<PanNodeRef>&)> model;

  // The view's selected nodes (without the root) in this scope.
  void Read(IPanConvertView* view, std::vector<PanNodeRef>& nodes) const;
  // The mode and the model filter applied to a node list.
  void Apply(std::vector<PanNodeRef>& nodes) const;
};
