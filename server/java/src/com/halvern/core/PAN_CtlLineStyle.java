package com.halvern.core;

/** A line style of the engine's table: identifier, dash elements, scale and flags. */
public class PAN_CtlLineStyle {
  private int styleID, numElements, flags;
  private double[] elements;
  private double scale;

  public int getStyleID() { return styleID; }
  public void setStyleID(int v) { styleID = v; }
  public int getNumElements() { return numElements; }
  public void setNumElements(int v) { numElements = v; }
  public double[] getElements() { return elements; }
  public void setElements(double[] v) { elements = v; }
  public double getScale() { return scale; }
  public void setScale(double v) { scale = v; }
  public int getFlags() { return flags; }
  public void setFlags(int v) { flags = v; }
}
