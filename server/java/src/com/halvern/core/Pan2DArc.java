package com.halvern.core;

/** An arc or ellipse: centre, axes, radius and ratio, end points, closed flag and fill mode. */
public class Pan2DArc extends Pan2DGeometry {
  private PAN_CtlPoint center, majorAxis, minorAxis, startPoint, endPoint;
  private double radius, ratio;
  private boolean closed;
  private byte fillMode;

  public PAN_CtlPoint getCenter() { return center; }
  public void setCenter(PAN_CtlPoint v) { center = v; }
  public PAN_CtlPoint getMajorAxis() { return majorAxis; }
  public void setMajorAxis(PAN_CtlPoint v) { majorAxis = v; }
  public PAN_CtlPoint getMinorAxis() { return minorAxis; }
  public void setMinorAxis(PAN_CtlPoint v) { minorAxis = v; }
  public PAN_CtlPoint getStartPoint() { return startPoint; }
  public void setStartPoint(PAN_CtlPoint v) { startPoint = v; }
  public PAN_CtlPoint getEndPoint() { return endPoint; }
  public void setEndPoint(PAN_CtlPoint v) { endPoint = v; }
  public double getRadius() { return radius; }
  public void setRadius(double v) { radius = v; }
  public double getRatio() { return ratio; }
  public void setRatio(double v) { ratio = v; }
  public boolean isClosed() { return closed; }
  public void setClosed(boolean v) { closed = v; }
  public byte getFillMode() { return fillMode; }
  public void setFillMode(byte v) { fillMode = v; }
}
