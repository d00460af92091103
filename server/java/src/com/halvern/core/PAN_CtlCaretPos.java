package com.halvern.core;

public class PAN_CtlCaretPos {
  private int page, flow, offset;

  public int getPage() { return page; }
  public int getFlow() { return flow; }
  public int getOffset() { return offset; }
  public void setPage(int v) { page = v; }
  public void setFlow(int v) { flow = v; }
  public void setOffset(int v) { offset = v; }
}
