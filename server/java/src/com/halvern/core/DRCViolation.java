package com.halvern.core;

/** One violation a design-rule check found: its texts, identifier and, once asked for, its entities. */
public class DRCViolation {
  private String briefDescription, description, csvDescription;
  private long id;
  private final java.util.List<String> entityTypes = new java.util.ArrayList<>();
  private final java.util.List<String> entityNames = new java.util.ArrayList<>();

  public String getBriefDescription() { return briefDescription; }
  public void setBriefDescription(String v) { briefDescription = v; }
  public String getDescription() { return description; }
  public void setDescription(String v) { description = v; }
  public String getCSVDescription() { return csvDescription; }
  public void setCSVDescription(String v) { csvDescription = v; }
  public long getID() { return id; }
  public void setID(long v) { id = v; }
  public void addEntity(String type, String name) {
    entityTypes.add(type);
    entityNames.add(name);
  }
  public java.util.List<String> getEntityTypes() { return entityTypes; }
  public java.util.List<String> getEntityNames() { return entityNames; }
}
