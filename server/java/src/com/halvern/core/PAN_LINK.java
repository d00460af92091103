package com.halvern.core;

/** A hyperlink of a page: type, page, range, target and description. */
public class PAN_LINK {
  private int type, page;
  private PAN_CtlRange range;
  private String target, description;

  public int getType() { return type; }
  public void setType(int v) { type = v; }
  public int getPage() { return page; }
  public void setPage(int v) { page = v; }
  public PAN_CtlRange getRange() { return range; }
  public void setRange(PAN_CtlRange v) { range = v; }
  public String getTarget() { return target; }
  public void setTarget(String v) { target = v; }
  public String getDescription() { return description; }
  public void setDescription(String v) { description = v; }
}
