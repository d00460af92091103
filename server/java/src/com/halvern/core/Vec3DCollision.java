package com.halvern.core;

/** One collision of a 3D collision check: the nearest pair, the intersection points and the clearance failure. */
public class Vec3DCollision {
  private PAN_CtlMinimumDistance minimumDistance;
  private PAN_CtlPoint[] intersectionLines;
  private PAN_CtlPoint clearanceFailureFirst, clearanceFailureSecond;

  public PAN_CtlMinimumDistance getMinimumDistance() { return minimumDistance; }
  public void setMinimumDistance(PAN_CtlMinimumDistance v) { minimumDistance = v; }
  /** Null when the parts do not intersect. */
  public PAN_CtlPoint[] getIntersectionLines() { return intersectionLines; }
  public void setIntersectionLines(PAN_CtlPoint[] v) { intersectionLines = v; }
  public PAN_CtlPoint getClearanceFailureFirstPoint() { return clearanceFailureFirst; }
  public void setClearanceFailureFirstPoint(PAN_CtlPoint v) { clearanceFailureFirst = v; }
  public PAN_CtlPoint getClearanceFailureSecondPoint() { return clearanceFailureSecond; }
  public void setClearanceFailureSecondPoint(PAN_CtlPoint v) { clearanceFailureSecond = v; }
}
