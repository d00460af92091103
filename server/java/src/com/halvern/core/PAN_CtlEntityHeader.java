package com.halvern.core;

/** An entity as the engine names it: identifier, sub-entity identifier and type. */
public class PAN_CtlEntityHeader {
  private int id, subEntityID, type;

  public int getID() { return id; }
  public void setID(int v) { id = v; }
  public int getSubEntityID() { return subEntityID; }
  public void setSubEntityID(int v) { subEntityID = v; }
  public int getType() { return type; }
  public void setType(int v) { type = v; }
}
