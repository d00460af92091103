// Geometric constraints between the geometry of a part that moves and the
// geometry of parts that stay, and the solver that finds the one rigid
// transform of the moving part satisfying all of them together.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include <viewcore/pangeometry.h>

namespace core {

// The outcome of a solve; the first byte tells success.
struct ConstraintSystemStatus {
  uint8_t bSuccess = 0;
  uint8_t reserved[3]{};
  int32_t nIterations = 0;
  double dResidual = 0;  // what is left unsatisfied (0 when solved)
};
static_assert(sizeof(ConstraintSystemStatus) == 16);

class ConstraintSystem {
 public:
  enum : int32_t {
    CONSTRAINT_COINCIDENT = 1,
    CONSTRAINT_PARALLEL = 2,
    CONSTRAINT_PERPENDICULAR = 3,
    CONSTRAINT_CONCENTRIC = 4,
  };

  // The pairs of shapes a constraint type relates, each pair once (either
  // side may be the moving one).
  static std::vector<std::pair<PanGeomShape, PanGeomShape>> GetSupportedGeometry(int type);

  // Adds a constraint; false (and nothing added) for an unknown type, a
  // missing geometry or a pair of shapes the type does not relate.
  // Anti-aligned asks the directions to point against each other.
  bool AddConstraint(int type, const IPanGeometryPtr& fixed, const IPanGeometryPtr& mobile, bool antiAligned);
  size_t GetCount() const { return m_constraints.size(); }

  // The rigid transform of the moving geometry (rotation about the centre,
  // then a translation) that satisfies every constraint, the smallest
  // motion that the solver finds from the current position. Without
  // success the transform is the identity.
  ConstraintSystemStatus Solve(CPanTransform& transform, const CPanPoint& centre) const;

 private:
  struct Constraint {
    int type;
    IPanGeometryPtr fixed, mobile;
    bool anti;
  };
  std::vector<Constraint> m_constraints;
};

}  // namespace core
