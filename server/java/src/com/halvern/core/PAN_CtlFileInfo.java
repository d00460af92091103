package com.halvern.core;

import java.util.Hashtable;

/** The extended file information of an open document. */
public class PAN_CtlFileInfo {
  /** Where the document lies on its sheet: turn, mirror, units, offset, scale and resolution. */
  public static class Ins {
    public double rot;
    public short flip;
    public int units;
    public short page;
    public PAN_CtlPoint offset, scale, dpi;
  }

  private String fileName, description;
  private int type, fileSize, pagesNumber, hints, numOverlays, numClips, numDisplayLists;
  private long date;
  private short colorDepth;
  private PAN_CtlRange coordinates, defaultExtents, logicalExtents, tightExtents;
  private PAN_CtlRange[] pageSizes;
  private PAN_CtlDimensions dimensions;
  private double[] tiles;
  private Ins insertion;
  private int[] palette;
  private Hashtable<String, Object> filePrintSettings;
  private boolean fromMetafile, pageEmpty;
  private Property[] customProperties;

  public void setFileName(String v) { fileName = v; }
  public void setDescription(String v) { description = v; }
  public void setType(int v) { type = v; }
  public void setDate(long v) { date = v; }
  public void setFileSize(int v) { fileSize = v; }
  public void setCoordinates(PAN_CtlRange v) { coordinates = v; }
  public void setPagesNumber(int v) { pagesNumber = v; }
  public void setDefaultExtents(PAN_CtlRange v) { defaultExtents = v; }
  public void setPageSizes(PAN_CtlRange[] v) { pageSizes = v; }
  public void setDimensions(PAN_CtlDimensions v) { dimensions = v; }
  public void setColorDepth(short v) { colorDepth = v; }
  public void setHints(int v) { hints = v; }
  public void setLogicalExtents(PAN_CtlRange v) { logicalExtents = v; }
  public void setNumOverlays(int v) { numOverlays = v; }
  public void setNumClips(int v) { numClips = v; }
  public void setNumDisplayLists(int v) { numDisplayLists = v; }
  public void setTiles(double[] v) { tiles = v; }
  public void setInsertion(Ins v) { insertion = v; }
  public void setPalette(int[] v) { palette = v; }
  public void setFilePrintSettings(Hashtable<String, Object> v) { filePrintSettings = v; }
  public void setFromMetafile(boolean v) { fromMetafile = v; }
  public void setPageEmpty(boolean v) { pageEmpty = v; }
  public void setTightExtents(PAN_CtlRange v) { tightExtents = v; }
  public void setCustomProperties(Property[] v) { customProperties = v; }

  public String getFileName() { return fileName; }
  public String getDescription() { return description; }
  public int getType() { return type; }
  public long getDate() { return date; }
  public int getFileSize() { return fileSize; }
  public PAN_CtlRange getCoordinates() { return coordinates; }
  public int getPagesNumber() { return pagesNumber; }
  public PAN_CtlRange getDefaultExtents() { return defaultExtents; }
  public PAN_CtlRange[] getPageSizes() { return pageSizes; }
  public PAN_CtlDimensions getDimensions() { return dimensions; }
  public short getColorDepth() { return colorDepth; }
  public int getHints() { return hints; }
  public PAN_CtlRange getLogicalExtents() { return logicalExtents; }
  public int getNumOverlays() { return numOverlays; }
  public int getNumClips() { return numClips; }
  public int getNumDisplayLists() { return numDisplayLists; }
  public double[] getTiles() { return tiles; }
  public Ins getInsertion() { return insertion; }
  public int[] getPalette() { return palette; }
  public Hashtable<String, Object> getFilePrintSettings() { return filePrintSettings; }
  public boolean isFromMetafile() { return fromMetafile; }
  public boolean isPageEmpty() { return pageEmpty; }
  public PAN_CtlRange getTightExtents() { return tightExtents; }
  public Property[] getCustomProperties() { return customProperties; }
}
