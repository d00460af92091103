package com.halvern.core;

/** The hit of a 2D pick: the entity's type and name, the hit point, its geometry, snapping type and handle. */
public class Pan2DHitInfo {
  private String entityType, entityName;
  private PAN_CtlPoint hitPoint;
  private Pan2DGeometry geometry;
  private int snappingType, handle;

  public String getEntityType() { return entityType; }
  public void setEntityType(String v) { entityType = v; }
  public String getEntityName() { return entityName; }
  public void setEntityName(String v) { entityName = v; }
  public PAN_CtlPoint getHitPoint() { return hitPoint; }
  public void setHitPoint(PAN_CtlPoint v) { hitPoint = v; }
  public Pan2DGeometry getGeometry() { return geometry; }
  public void setGeometry(Pan2DGeometry v) { geometry = v; }
  public int getSnappingType() { return snappingType; }
  public void setSnappingType(int v) { snappingType = v; }
  public int getHandle() { return handle; }
  public void setHandle(int v) { handle = v; }
}
