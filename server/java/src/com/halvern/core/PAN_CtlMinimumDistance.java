package com.halvern.core;

/** The nearest pair of a minimum-distance or collision result: both entities and, when measured, both points. */
public class PAN_CtlMinimumDistance {
  private PAN_CtlEntityHeader firstEntityHeader, secondEntityHeader;
  private PAN_CtlPoint firstPosition, secondPosition;

  public PAN_CtlEntityHeader getFirstEntityHeader() { return firstEntityHeader; }
  public void setFirstEntityHeader(PAN_CtlEntityHeader v) { firstEntityHeader = v; }
  public PAN_CtlEntityHeader getSecondEntityHeader() { return secondEntityHeader; }
  public void setSecondEntityHeader(PAN_CtlEntityHeader v) { secondEntityHeader = v; }
  public PAN_CtlPoint getFirstPosition() { return firstPosition; }
  public void setFirstPosition(PAN_CtlPoint v) { firstPosition = v; }
  public PAN_CtlPoint getSecondPosition() { return secondPosition; }
  public void setSecondPosition(PAN_CtlPoint v) { secondPosition = v; }
}
