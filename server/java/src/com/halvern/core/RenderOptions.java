package com.halvern.core;

/** One render request: what to draw, how large, in which format and colours. */
public class RenderOptions {
  private String format = "PNG";
  private PAN_CtlRange source;
  private PAN_CtlRange destination;
  private int clone;
  private int page = 1;
  private int rotate;
  private int flip;
  private int background = 0xFFFFFF;
  private int foreground;
  private int modes;
  private int displayListIndex;
  private boolean printing;
  private boolean noPageBorder;
  private double[] pen;
  private double dimLevel;
  private boolean forceToBlack;
  private int viewState;
  private PrintInfo printInfo;

  public String getFormat() { return format; }
  public void setFormat(String format) { this.format = format; }
  public PAN_CtlRange getSource() { return source; }
  public void setSource(PAN_CtlRange source) { this.source = source; }
  public PAN_CtlRange getDestination() { return destination; }
  public void setDestination(PAN_CtlRange destination) { this.destination = destination; }
  public int getClone() { return clone; }
  public void setClone(int clone) { this.clone = clone; }
  public int getPage() { return page; }
  public void setPage(int page) { this.page = page; }
  public int getRotate() { return rotate; }
  public void setRotate(int rotate) { this.rotate = rotate; }
  public int getFlip() { return flip; }
  public void setFlip(int flip) { this.flip = flip; }
  public int getBackground() { return background; }
  public void setBackground(int background) { this.background = background; }
  public int getForeground() { return foreground; }
  public void setForeground(int foreground) { this.foreground = foreground; }
  public int getModes() { return modes; }
  public void setModes(int modes) { this.modes = modes; }
  public int getDisplayListIndex() { return displayListIndex; }
  public void setDisplayListIndex(int index) { this.displayListIndex = index; }
  public boolean isPrinting() { return printing; }
  public void setPrinting(boolean printing) { this.printing = printing; }
  public boolean isNoPageBorder() { return noPageBorder; }
  public void setNoPageBorder(boolean noPageBorder) { this.noPageBorder = noPageBorder; }
  public double[] getPen() { return pen; }
  public void setPen(double[] pen) { this.pen = pen; }
  public double getDimLevel() { return dimLevel; }
  public void setDimLevel(double dimLevel) { this.dimLevel = dimLevel; }
  public boolean isForceToBlack() { return forceToBlack; }
  public void setForceToBlack(boolean forceToBlack) { this.forceToBlack = forceToBlack; }
  public int getViewState() { return viewState; }
  public void setViewState(int viewState) { this.viewState = viewState; }
  public PrintInfo getPrintInfo() { return printInfo; }
  public void setPrintInfo(PrintInfo printInfo) { this.printInfo = printInfo; }
}
