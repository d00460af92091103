package com.halvern.core;

import java.util.ArrayList;
import java.util.List;

/** A polygon or polyline: its points, closed flag and fill mode. */
public class Pan2DPoly extends Pan2DGeometry {
  private final List<PAN_CtlPoint> points = new ArrayList<>();
  private boolean closed;
  private byte fillMode;

  public void addPoint(PAN_CtlPoint p) { points.add(p); }
  public List<PAN_CtlPoint> getPoints() { return points; }
  public boolean isClosed() { return closed; }
  public void setClosed(boolean v) { closed = v; }
  public byte getFillMode() { return fillMode; }
  public void setFillMode(byte v) { fillMode = v; }
}
