package com.halvern.core;

/**
 * A 3D model to import: the page to read and the node to hang it under (0 the root); the import
 * fills in the imported model's identifier, the document's page count and its file information.
 */
public class PAN_CtlImportFile {
  private int page, parentID, id;
  private PAN_CtlFileInfo fileInfo;

  public PAN_CtlImportFile() {}
  public PAN_CtlImportFile(int page, int parentID) { this.page = page; this.parentID = parentID; }
  public int getPage() { return page; }
  public void setPage(int v) { page = v; }
  public int getParentID() { return parentID; }
  public void setParentID(int v) { parentID = v; }
  public int getID() { return id; }
  public void setID(int v) { id = v; }
  /** Null until a file was read. */
  public PAN_CtlFileInfo getFileInfo() { return fileInfo; }
  public void setFileInfo(PAN_CtlFileInfo v) { fileInfo = v; }
}
