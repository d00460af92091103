package com.halvern.core;

/** An entity to highlight: its handle, flags and colour index. */
public class PAN_CtlShowEntity {
  private final long handle;
  private final int flags, colorIndex;

  public PAN_CtlShowEntity(long handle, int flags, int colorIndex) {
    this.handle = handle; this.flags = flags; this.colorIndex = colorIndex;
  }
  public long getHandle() { return handle; }
  public int getFlags() { return flags; }
  public int getColorIndex() { return colorIndex; }
}
