package com.halvern.core;

/** One violation a design-rule check found: its texts and identifier. */
public class DRCViolation {
  private String briefDescription, description, csvDescription;
  private long id;

  public String getBriefDescription() { return briefDescription; }
  public void setBriefDescription(String v) { briefDescription = v; }
  public String getDescription() { return description; }
  public void setDescription(String v) { description = v; }
  public String getCSVDescription() { return csvDescription; }
  public void setCSVDescription(String v) { csvDescription = v; }
  public long getID() { return id; }
  public void setID(long v) { id = v; }
}
