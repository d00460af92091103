package com.halvern.core;

/** A block of a drawing: identifier and name. */
public class PAN_BLOCK {
  private long id;
  private String name;

  public long getID() { return id; }
  public void setID(long v) { id = v; }
  public String getName() { return name; }
  public void setName(String v) { name = v; }
}
