package com.halvern.core;

/** A 2D conversion request: output format, size, pages and what to lay over the document. */
public class ConvertOptions {
  private String format = "PC_PNG";
  private int subFormatID;
  private String fileName;
  private int colorDepth = -1;
  private int foreground;
  private int modes;
  private int scaleType;
  private int scaleFactor = 100;
  private double width = 800;
  private double height = 600;
  private int pageSize;
  private int units;
  private double stepsPerInch = 200;
  private int area;
  private boolean overwrite = true;
  private int pages = 2;
  private int fromPage = 1;
  private int toPage = 1;
  private PAN_CtlRange inputRange;
  private String[] markups;
  private OverlayInfo[] overlays;
  private double[] pens;

  public String getFormat() { return format; }
  public void setFormat(String format) { this.format = format; }
  public int getSubFormatID() { return subFormatID; }
  public void setSubFormatID(int id) { this.subFormatID = id; }
  public String getFileName() { return fileName; }
  public void setFileName(String fileName) { this.fileName = fileName; }
  public int getColorDepth() { return colorDepth; }
  public void setColorDepth(int depth) { this.colorDepth = depth; }
  public int getForeground() { return foreground; }
  public void setForeground(int foreground) { this.foreground = foreground; }
  public int getModes() { return modes; }
  public void setModes(int modes) { this.modes = modes; }
  public int getScaleType() { return scaleType; }
  public void setScaleType(int scaleType) { this.scaleType = scaleType; }
  public int getScaleFactor() { return scaleFactor; }
  public void setScaleFactor(int percent) { this.scaleFactor = percent; }
  public double getWidth() { return width; }
  public void setWidth(double width) { this.width = width; }
  public double getHeight() { return height; }
  public void setHeight(double height) { this.height = height; }
  public int getPageSize() { return pageSize; }
  public void setPageSize(int pageSize) { this.pageSize = pageSize; }
  public int getUnits() { return units; }
  public void setUnits(int units) { this.units = units; }
  public double getStepsPerInch() { return stepsPerInch; }
  public void setStepsPerInch(double steps) { this.stepsPerInch = steps; }
  public int getArea() { return area; }
  public void setArea(int area) { this.area = area; }
  public boolean isOverwrite() { return overwrite; }
  public void setOverwrite(boolean overwrite) { this.overwrite = overwrite; }
  public int getPages() { return pages; }
  public void setPages(int pages) { this.pages = pages; }
  public int getFromPage() { return fromPage; }
  public void setFromPage(int page) { this.fromPage = page; }
  public int getToPage() { return toPage; }
  public void setToPage(int page) { this.toPage = page; }
  public PAN_CtlRange getInputRange() { return inputRange; }
  public void setInputRange(PAN_CtlRange range) { this.inputRange = range; }
  public String[] getMarkups() { return markups; }
  public void setMarkups(String[] markups) { this.markups = markups; }
  public OverlayInfo[] getOverlays() { return overlays; }
  public void setOverlays(OverlayInfo[] overlays) { this.overlays = overlays; }
  public Object getPens() { return pens; }
  public void setPens(double[] pens) { this.pens = pens; }
  private TreeModifier treeModifier;
  public TreeModifier getTreeModifier() { return treeModifier; }
  public void setTreeModifier(TreeModifier modifier) { this.treeModifier = modifier; }
}
