package com.halvern.core;

import java.util.ArrayList;
import java.util.List;

/** The box around a text by its corners. */
public class Pan2DTextBBox extends Pan2DGeometry {
  private final List<PAN_CtlPoint> points = new ArrayList<>();

  public void addPoint(PAN_CtlPoint p) { points.add(p); }
  public List<PAN_CtlPoint> getPoints() { return points; }
}
