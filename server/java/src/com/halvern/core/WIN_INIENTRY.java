package com.halvern.core;

/** One entry of a profile: section, key and value. */
public class WIN_INIENTRY {
  private final String section, key, value;

  public WIN_INIENTRY(String section, String key, String value) {
    this.section = section; this.key = key; this.value = value;
  }
  public String getSection() { return section; }
  public String getKey() { return key; }
  public String getValue() { return value; }
}
