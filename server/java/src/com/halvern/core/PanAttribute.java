package com.halvern.core;

public class PanAttribute {
  private final String key;
  private final Object value;

  public PanAttribute(String key, Object value) { this.key = key; this.value = value; }
  public String getKey() { return key; }
  public Object getValue() { return value; }
}
