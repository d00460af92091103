package com.halvern.core;

/** A 3D model to import: the page to read and the node to hang it under (0 the root). */
public class PAN_CtlImportFile {
  private int page, parentID;

  public PAN_CtlImportFile() {}
  public PAN_CtlImportFile(int page, int parentID) { this.page = page; this.parentID = parentID; }
  public int getPage() { return page; }
  public void setPage(int v) { page = v; }
  public int getParentID() { return parentID; }
  public void setParentID(int v) { parentID = v; }
}
