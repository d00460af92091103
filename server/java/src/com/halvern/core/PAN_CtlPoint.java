package com.halvern.core;

public class PAN_CtlPoint {
  public double x;
  public double y;
  public double z;

  public PAN_CtlPoint() {}
  public PAN_CtlPoint(double x, double y, double z) { this.x = x; this.y = y; this.z = z; }
}
