// The kernel's figures as the reader's records hold them: points as three
// doubles, and the arc a circle's or ellipse's parameter range spans.
#pragma once

#include <cmath>

#include <gp_Ax2.hxx>
#include <gp_XYZ.hxx>

namespace brepread {

constexpr double kTwoPi = 6.283185307179586;

inline void Put(double out[3], const gp_XYZ& p) { out[0] = p.X(), out[1] = p.Y(), out[2] = p.Z(); }

// A circle's or an ellipse's frame: its centre, its axis and the direction
// its parameter starts from.
inline void PutFrame(const gp_Ax2& frame, double centre[3], double axis[3], double xdir[3]) {
  Put(centre, frame.Location().XYZ());
  Put(axis, frame.Direction().XYZ());
  Put(xdir, frame.XDirection().XYZ());
}

// The arc from u0 to u1 of a curve whose parameter is an angle: the start in
// [0, 2 pi), the end past it; a full turn from 0 to 2 pi.
inline void Span(double u0, double u1, double& start, double& end) {
  if (!(u1 - u0 < kTwoPi - 1e-9)) {
    start = 0, end = kTwoPi;
    return;
  }
  start = std::fmod(u0, kTwoPi);
  if (start < 0) start += kTwoPi;
  end = start + (u1 - u0);
}

}  // namespace brepread
