package com.halvern.core;

/** An external reference of a drawing: identifier, state, name and file. */
public class PAN_XREF {
  private long id;
  private int state;
  private String name, fileName;

  public long getID() { return id; }
  public void setID(long v) { id = v; }
  public int getState() { return state; }
  public void setState(int v) { state = v; }
  public String getName() { return name; }
  public void setName(String v) { name = v; }
  public String getFileName() { return fileName; }
  public void setFileName(String v) { fileName = v; }
}
