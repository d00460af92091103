package com.halvern.core;

public class DocID {
  private final long id;

  public DocID(long id) { this.id = id; }
  public long getID() { return id; }
}
