package com.halvern.core;

/** Where a markup conversion goes: 0 into markup files, 1 DXF, 2 DWG, 3 DGN. */
public class MarkupConvertOptions {
  private final int targetFormat;

  public MarkupConvertOptions(int targetFormat) { this.targetFormat = targetFormat; }
  public int getTargetFormat() { return targetFormat; }
}
