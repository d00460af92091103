package com.halvern.core;

public class OverlayInfo {
  public double xOffset;
  public double yOffset;
  public double xScale;
  public DocID docID;
}
