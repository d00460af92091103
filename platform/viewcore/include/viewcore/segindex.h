// The engine's clearance search over 2D segments with widths: a packed
// R-tree of the segments' boxes and the pair search that reports every pair
// of owners lying within a distance of each other on a shared layer.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "viewcore/pangeom.h"

// One stroke of an entity: the centre line from (x1, y1) to (x2, y2) drawn
// with a width. A pad is a stroke of length 0 whose width is its diameter.
// Strokes of one owner never collide with each other.
struct PanStroke {
  double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  double width = 0;
  uint16_t layer = 0;   // PAN_STROKE_ALLLAYERS: on every layer (through-hole)
  size_t owner = 0;     // the caller's entity number
};
inline constexpr uint16_t PAN_STROKE_ALLLAYERS = 0xFFFF;

// Gap between two strokes: the distance of their centre lines less half of
// each width (0 or below when they touch or overlap), with the closest
// points of the two outlines (the centre-line points when they overlap).
struct PanStrokeGap {
  double gap = 0;
  CPanPoint p1, p2;
};
PanStrokeGap PanStrokeDistance(const PanStroke& a, const PanStroke& b);

// One pair of owners found by the search: the smallest gap between any of
// their strokes, its closest points and the layer it was found on.
struct PanStrokeHit {
  size_t owner1 = 0, owner2 = 0;
  PanStrokeGap gap;
  uint16_t layer = 0;
};

class CPanStrokeIndex {
 public:
  explicit CPanStrokeIndex(std::vector<PanStroke> strokes);
  ~CPanStrokeIndex();
  CPanStrokeIndex(const CPanStrokeIndex&) = delete;
  CPanStrokeIndex& operator=(const CPanStrokeIndex&) = delete;

  size_t Size() const { return m_strokes.size(); }
  const PanStroke& At(size_t i) const { return m_strokes[i]; }
  // Calls visit with the number of every stroke whose outline box comes
  // within d of the box (x0, y0)-(x1, y1).
  void Near(double x0, double y0, double x1, double y1, double d,
            const std::function<void(size_t)>& visit) const;

 private:
  friend size_t PanFindStrokeHits(const std::vector<PanStroke>&, const std::vector<PanStroke>*, double,
                                  const std::function<bool(size_t, size_t)>&,
                                  const std::function<bool(const PanStrokeHit&)>&);
  struct Tree;
  std::vector<PanStroke> m_strokes;
  std::unique_ptr<Tree> m_tree;
};

// Every pair of owners, one from `first` and one from `second` (or two
// different owners of `first` when second is null), that share a layer and
// whose gap is at most d; pairs whose `sameGroup` answer is true (two
// entities of one net) are left out. Each pair is reported once, with its
// smallest gap, in the order of the first owner's first stroke. report
// answering false ends the search; the answer is the number reported.
size_t PanFindStrokeHits(const std::vector<PanStroke>& first, const std::vector<PanStroke>* second,
                         double d, const std::function<bool(size_t, size_t)>& sameGroup,
                         const std::function<bool(const PanStrokeHit&)>& report);
