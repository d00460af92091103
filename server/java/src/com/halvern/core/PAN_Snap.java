package com.halvern.core;

/**
 * A 2D snap query: where to look and how far, which snap points and
 * geometry kinds count, and, when snapping to entities, the entity types
 * that may be taken.
 */
public class PAN_Snap {
  private PAN_CtlPoint origin;
  private double snapRadius, snapLimit, viewScaleFactor;
  private int snapShape, hitMode, geometryFilter;
  private boolean snapToEntity;
  private String[] entityTypeFilters;

  public PAN_CtlPoint getOrigin() { return origin; }
  public void setOrigin(PAN_CtlPoint v) { origin = v; }
  public double getSnapRadius() { return snapRadius; }
  public void setSnapRadius(double v) { snapRadius = v; }
  public double getSnapLimit() { return snapLimit; }
  public void setSnapLimit(double v) { snapLimit = v; }
  public double getViewScaleFactor() { return viewScaleFactor; }
  public void setViewScaleFactor(double v) { viewScaleFactor = v; }
  public int getSnapShape() { return snapShape; }
  public void setSnapShape(int v) { snapShape = v; }
  public int getHitMode() { return hitMode; }
  public void setHitMode(int v) { hitMode = v; }
  public int getGeometryFilter() { return geometryFilter; }
  public void setGeometryFilter(int v) { geometryFilter = v; }
  public boolean isSnapToEntity() { return snapToEntity; }
  public void setSnapToEntity(boolean v) { snapToEntity = v; }
  public String[] getEntityTypeFilters() { return entityTypeFilters; }
  public void setEntityTypeFilters(String[] v) { entityTypeFilters = v; }
}
