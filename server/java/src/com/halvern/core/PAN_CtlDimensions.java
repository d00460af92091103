package com.halvern.core;

public class PAN_CtlDimensions {
  private double width, height, depth;

  public void setWidth(double v) { width = v; }
  public void setHeight(double v) { height = v; }
  public void setDepth(double v) { depth = v; }
  public double getWidth() { return width; }
  public double getHeight() { return height; }
  public double getDepth() { return depth; }
}
