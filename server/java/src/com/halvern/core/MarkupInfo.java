package com.halvern.core;

public class MarkupInfo {
  private final int rotate, flip;

  public MarkupInfo(int rotate, int flip) { this.rotate = rotate; this.flip = flip; }
  public int getRotate() { return rotate; }
  public int getFlip() { return flip; }
}
