// The ink of an artwork layer while it is read: filled outlines, dark or
// clear, in millimetres, and the page they become.
#pragma once

#include <string>
#include <vector>

#include "ctlbase/document.h"

namespace ctlbase::ecad {

using Ring = std::vector<CPanPoint>;

struct Ink {
  std::vector<Ring> rings;  // filled even-odd together (a hole is a ring inside)
  bool clear = false;       // clears what lies below it
};

class ArtworkInk {
 public:
  std::vector<Ink> shapes;

  void Add(std::vector<Ring> rings, bool clear);
  // The filled circle, or the shape swept by a convex outline moved along a
  // straight line (the hull of its two places).
  static Ring Circle(CPanPoint c, double d, int steps = 0);
  static Ring Hull(std::vector<CPanPoint> pts);
  static Ring Moved(const Ring& r, CPanPoint by);
  // The points of an arc from `a` to `b` about `c` (counter-clockwise when
  // ccw), the end points included; a full circle when a == b.
  static std::vector<CPanPoint> ArcPoints(CPanPoint a, CPanPoint b, CPanPoint c, bool ccw);
  // The outline a circle of radius r sweeps along the points of an arc (two
  // rings for a full circle); none where it cannot be had so.
  static std::vector<Ring> Swept(const std::vector<CPanPoint>& path, double r);
  // One page with one layer: dark ink in the layer's colour, clear ink in
  // the background's.
  void MakePage(Document& doc, const std::string& layer, const std::string& description) const;
};

}  // namespace ctlbase::ecad
