package com.halvern.core;

/** A point. */
public class Pan2DPoint extends Pan2DGeometry {
  private PAN_CtlPoint point;

  public PAN_CtlPoint getPoint() { return point; }
  public void setPoint(PAN_CtlPoint v) { point = v; }
}
