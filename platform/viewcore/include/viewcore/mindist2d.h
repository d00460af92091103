// The engine's 2D minimum-distance request (PAN_CTLM_GETMINIMUMDISTANCE w 1):
// two entity sets in; the smallest distance between them and the closest
// point of each set out.
#pragma once

#include "viewcore/pangeom.h"
#include "viewcore/vecentity.h"

class CVec2DEntityMinimumDistance {
 public:
  // weight1, weight2: the sets' line weights count (distances are taken
  // between the drawn outlines rather than the centre lines).
  CVec2DEntityMinimumDistance(IVecEntitySet* first, IVecEntitySet* second, bool weight1, bool weight2, bool third)
      : m_pFirst(first), m_pSecond(second), m_bWeight1(weight1), m_bWeight2(weight2), m_bThird(third) {}
  virtual ~CVec2DEntityMinimumDistance() = default;

  IVecEntitySet* m_pFirst;
  IVecEntitySet* m_pSecond;
  bool m_bWeight1, m_bWeight2, m_bThird;
  // -1 until the engine found a distance (0 when the sets touch).
  double m_dMinimum = -1.0;
  // The closest entity of each set, then two the engine keeps to itself.
  IVecEntityPtr m_entities[4];
  CPanPoint m_point1, m_point2;
};
