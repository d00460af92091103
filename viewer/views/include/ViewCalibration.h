// The calibration of a view's drawing coordinates: an origin and a scale
// per axis, the unit divisors, and the switch that leaves the units alone.
#pragma once

struct CViewCalibration {
  double originX = 0, originY = 0;
  double scaleX = 0, scaleY = 0;  // both non-zero: calibrated
  double divisorX = 1, divisorY = 1;
  short unitSwitch = 0;  // set: the divisors are not applied

  // A drawing point in calibrated coordinates.
  void Apply(double& x, double& y) const {
    if (scaleX != 0 && scaleY != 0) {
      x = (x - originX) / scaleX;
      y = (y - originY) / scaleY;
    }
    if (!unitSwitch && divisorX > 1 && divisorY > 1) {
      x /= divisorX;
      y /= divisorY;
    }
  }
};
