package com.halvern.core;

/** A format a document can be converted to. */
public class PAN_Format {
  private String name, module, extension;
  private PAN_Format[] subFormats;
  private int type, fixedWidth, fixedHeight, hints;
  private int[] colorDepth;

  public String getName() { return name; }
  public void setName(String name) { this.name = name; }
  public String getModule() { return module; }
  public void setModule(String module) { this.module = module; }
  public String getExtension() { return extension; }
  public void setExtension(String extension) { this.extension = extension; }
  public PAN_Format[] getSubFormats() { return subFormats; }
  public void setSubFormats(PAN_Format[] subFormats) { this.subFormats = subFormats; }
  public int getType() { return type; }
  public void setType(int type) { this.type = type; }
  public int[] getColorDepth() { return colorDepth; }
  public void setColorDepth(int[] depths) { this.colorDepth = depths; }
  public int getFixedWidth() { return fixedWidth; }
  public void setFixedWidth(int width) { this.fixedWidth = width; }
  public int getFixedHeight() { return fixedHeight; }
  public void setFixedHeight(int height) { this.fixedHeight = height; }
  public int getHints() { return hints; }
  public void setHints(int hints) { this.hints = hints; }
}
