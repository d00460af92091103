// Geometry value types of the engine library: the homogeneous matrix the
// engine exchanges, 3D ranges and affine transforms.
#pragma once

#include <cstdint>

// Homogeneous 4 x 4 matrix as the engine exchanges it: row-major doubles
// (a point is a row vector: p' = p * m, translation in row 3), then a word
// that tells a unit matrix (1) from any other (0). The base I/O library
// declares the same record; whichever header comes first declares it.
#ifndef NYX_HMATRIX_DEFINED
#define NYX_HMATRIX_DEFINED
typedef struct hmatrix {
  double m[4][4];
  int32_t unit;
  int32_t reserved;
} hmatrix;
#endif
static_assert(sizeof(hmatrix) == 136);

class CPanPoint {
 public:
  double x = 0, y = 0, z = 0;
  CPanPoint() = default;
  CPanPoint(double ax, double ay, double az = 0) : x(ax), y(ay), z(az) {}
  bool operator==(const CPanPoint&) const = default;
  // The component-wise product and the length of the vector.
  CPanPoint mult(const CPanPoint& o) const { return {x * o.x, y * o.y, z * o.z}; }
  double Norm() const;
};

// Axis-aligned 3D range. A default range is empty (low above high).
class CPanRange {
 public:
  CPanPoint low{1, 1, 1};
  CPanPoint high{-1, -1, -1};

  CPanRange() = default;
  CPanRange(const CPanPoint& a, const CPanPoint& b);
  bool IsEmpty() const;
  bool IsValid() const { return !IsEmpty(); }
  void Add(const CPanPoint& p);
  void Union(const CPanRange& r);
  double Width() const { return IsEmpty() ? 0 : high.x - low.x; }
  double Height() const { return IsEmpty() ? 0 : high.y - low.y; }
  CPanPoint Center() const;
  // The range of the eight transformed corners (an empty range stays empty).
  void Transform(const class CPanTransform& t);
};

// Affine transform of points (p' = p * M, as hmatrix).
class CPanTransform {
 public:
  double m[4][4];

  CPanTransform();  // identity
  explicit CPanTransform(const hmatrix& h);
  void ToHMatrix(hmatrix& h) const;

  static CPanTransform Translation(double dx, double dy, double dz = 0);
  static CPanTransform Scaling(double sx, double sy, double sz = 1);
  // Rotation about the z axis, counter-clockwise for positive degrees.
  static CPanTransform RotationZ(double degrees);

  // this, then other.
  CPanTransform Then(const CPanTransform& other) const;
  // Inline: drawings apply it to every point they draw. The sums run in the
  // order of the row-by-column product.
  CPanPoint Apply(const CPanPoint& p) const {
    const double x = p.x * m[0][0] + p.y * m[1][0] + p.z * m[2][0] + m[3][0];
    const double y = p.x * m[0][1] + p.y * m[1][1] + p.z * m[2][1] + m[3][1];
    const double z = p.x * m[0][2] + p.y * m[1][2] + p.z * m[2][2] + m[3][2];
    const double w = p.x * m[0][3] + p.y * m[1][3] + p.z * m[2][3] + m[3][3];
    if (w != 0 && w != 1) return {x / w, y / w, z / w};
    return {x, y, z};
  }
  // False when the transform is singular; the result is then the identity.
  bool Inverse(CPanTransform& out) const;
  // The part s (0 to 1) of the way from the identity to this rigid
  // transform: its rotation turned by the spherical interpolation of
  // quaternions, its translation scaled by s. s = 1 gives the transform itself.
  CPanTransform Slerp(double s) const;
};
