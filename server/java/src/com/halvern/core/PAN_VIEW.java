package com.halvern.core;

/** A named view: identifier, name, corners, matrix and flags. */
public class PAN_VIEW {
  private int id, viewFlags;
  private String name;
  public PAN_CtlPoint m_vmin;
  public PAN_CtlPoint m_vmax;
  public HMatrix m_viewMatrix;

  public int getID() { return id; }
  public void setID(int v) { id = v; }
  public String getName() { return name; }
  public void setName(String v) { name = v; }
  public void setViewPoints(PAN_CtlPoint min, PAN_CtlPoint max) { m_vmin = min; m_vmax = max; }
  public void setViewMatrix(HMatrix m) { m_viewMatrix = m; }
  public int getViewFlags() { return viewFlags; }
  public void setViewFlags(int v) { viewFlags = v; }
}
