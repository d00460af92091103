package com.halvern.core;

/** A 3D conversion request. */
public class ConvertOptions3D {
  private String format = "PC3D_STL";
  private int subFormatID;
  private String fileName;
  private int flags;
  private int[] selectedEntities;
  private int baseFileUnits = 1;

  public String getFormat() { return format; }
  public void setFormat(String format) { this.format = format; }
  public int getSubFormatID() { return subFormatID; }
  public void setSubFormatID(int id) { this.subFormatID = id; }
  public String getFileName() { return fileName; }
  public void setFileName(String fileName) { this.fileName = fileName; }
  public int getFlags() { return flags; }
  public void setFlags(int flags) { this.flags = flags; }
  public int[] getSelectedEntities() { return selectedEntities; }
  public void setSelectedEntities(int[] ids) { this.selectedEntities = ids; }
  public int getBaseFileUnits() { return baseFileUnits; }
  public void setBaseFileUnits(int units) { this.baseFileUnits = units; }
  private TreeModifier treeModifier;
  public TreeModifier getTreeModifier() { return treeModifier; }
  public void setTreeModifier(TreeModifier modifier) { this.treeModifier = modifier; }
}
