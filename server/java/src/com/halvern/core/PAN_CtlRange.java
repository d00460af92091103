package com.halvern.core;

public class PAN_CtlRange {
  public PAN_CtlPoint min;
  public PAN_CtlPoint max;
}
