package com.halvern.core;

import java.util.ArrayList;
import java.util.List;

/**
 * A 2D minimum-distance query between two sides of entities named by type
 * and name (a NET stands for its members); the server fills in the nearest
 * entity of each side, the distance and the two nearest points.
 */
public class Vec2DMinimumDistance {
  private final List<String[]> firstSet = new ArrayList<>(), secondSet = new ArrayList<>();
  private String firstEntityType, firstEntityName, secondEntityType, secondEntityName;
  private double minimumDistance = -1;
  private PAN_CtlPoint firstPoint, secondPoint;

  public void addToFirstSet(String type, String name) { firstSet.add(new String[] {type, name}); }
  public void addToSecondSet(String type, String name) { secondSet.add(new String[] {type, name}); }

  public int getFirstSetSize() { return firstSet.size(); }
  public String getEntityTypeFromFirstSet(int i) { return firstSet.get(i)[0]; }
  public String getEntityNameFromFirstSet(int i) { return firstSet.get(i)[1]; }
  public int getSecondSetSize() { return secondSet.size(); }
  public String getEntityTypeFromSecondSet(int i) { return secondSet.get(i)[0]; }
  public String getEntityNameFromSecondSet(int i) { return secondSet.get(i)[1]; }

  public String getFirstEntityType() { return firstEntityType; }
  public void setFirstEntityType(String v) { firstEntityType = v; }
  public String getFirstEntityName() { return firstEntityName; }
  public void setFirstEntityName(String v) { firstEntityName = v; }
  public String getSecondEntityType() { return secondEntityType; }
  public void setSecondEntityType(String v) { secondEntityType = v; }
  public String getSecondEntityName() { return secondEntityName; }
  public void setSecondEntityName(String v) { secondEntityName = v; }
  public double getMinimumDistance() { return minimumDistance; }
  public void setMinimumDistance(double v) { minimumDistance = v; }
  public PAN_CtlPoint getFirstPoint() { return firstPoint; }
  public void setFirstPoint(PAN_CtlPoint v) { firstPoint = v; }
  public PAN_CtlPoint getSecondPoint() { return secondPoint; }
  public void setSecondPoint(PAN_CtlPoint v) { secondPoint = v; }
}
