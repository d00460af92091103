package com.halvern.core;

/** A layer of a drawing: identifier, colour, states, print switch and name. */
public class PAN_LAYER {
  private long id, color;
  private int state, thawedState;
  private boolean readOnly, printable = true;
  private String name;

  public long getID() { return id; }
  public void setID(long v) { id = v; }
  public long getColor() { return color; }
  public void setColor(long v) { color = v; }
  public int getState() { return state; }
  public void setState(int v) { state = v; }
  public int getThawedState() { return thawedState; }
  public void setThawedState(int v) { thawedState = v; }
  public boolean isReadOnly() { return readOnly; }
  public void setReadOnly(boolean v) { readOnly = v; }
  public boolean isPrintable() { return printable; }
  public void setPrintable(boolean v) { printable = v; }
  public String getName() { return name; }
  public void setName(String v) { name = v; }
}
