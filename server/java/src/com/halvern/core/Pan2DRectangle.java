package com.halvern.core;

import java.util.ArrayList;
import java.util.List;

/** A rectangle by its corners. */
public class Pan2DRectangle extends Pan2DGeometry {
  private final List<PAN_CtlPoint> points = new ArrayList<>();

  public void addPoint(PAN_CtlPoint p) { points.add(p); }
  public List<PAN_CtlPoint> getPoints() { return points; }
}
