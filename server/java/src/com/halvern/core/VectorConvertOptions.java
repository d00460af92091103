package com.halvern.core;

/** A conversion to a vector format: its pens are a pen table (colour, thickness in millimetres, speed). */
public class VectorConvertOptions extends ConvertOptions {
  private Pen[] penTable;

  public VectorConvertOptions() { setFormat("PC_SVG"); }
  @Override public Object getPens() { return penTable; }
  public void setPens(Pen[] pens) { this.penTable = pens; }
}
