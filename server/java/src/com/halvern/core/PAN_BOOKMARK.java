package com.halvern.core;

/** A bookmark of a document: identifier, level, state, name and target. */
public class PAN_BOOKMARK {
  private long id;
  private int level, state;
  private String name, target;

  public long getID() { return id; }
  public void setID(long v) { id = v; }
  public int getLevel() { return level; }
  public void setLevel(int v) { level = v; }
  public int getState() { return state; }
  public void setState(int v) { state = v; }
  public String getName() { return name; }
  public void setName(String v) { name = v; }
  public String getTarget() { return target; }
  public void setTarget(String v) { target = v; }
}
