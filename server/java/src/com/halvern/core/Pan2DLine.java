package com.halvern.core;

/** A line: its origin and the vector to its end. */
public class Pan2DLine extends Pan2DGeometry {
  private PAN_CtlPoint origin, direction;

  public PAN_CtlPoint getOrigin() { return origin; }
  public void setOrigin(PAN_CtlPoint v) { origin = v; }
  public PAN_CtlPoint getDirection() { return direction; }
  public void setDirection(PAN_CtlPoint v) { direction = v; }
}
