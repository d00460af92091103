package com.halvern.core;

/**
 * One request of fileGet3DModelData: the blocks wanted (bits 0x1 mesh, 0x2
 * topology, 0x4 mass properties, 0x8 PMI), the group (the entity whose mesh
 * is asked for), the resolution levels (start -1: reduced by the polygon
 * budget) and the budget of polygons.
 */
public class ModelDataRequest {
  private byte type;
  private int groupID, startResolutionLevel = -1, endResolutionLevel = -1, numPolygons;

  public ModelDataRequest() {}

  public ModelDataRequest(byte type, int groupID, int startResolutionLevel, int endResolutionLevel, int numPolygons) {
    this.type = type;
    this.groupID = groupID;
    this.startResolutionLevel = startResolutionLevel;
    this.endResolutionLevel = endResolutionLevel;
    this.numPolygons = numPolygons;
  }

  public byte getType() { return type; }
  public void setType(byte v) { type = v; }
  public int getGroupID() { return groupID; }
  public void setGroupID(int v) { groupID = v; }
  public int getStartResolutionLevel() { return startResolutionLevel; }
  public void setStartResolutionLevel(int v) { startResolutionLevel = v; }
  public int getEndResolutionLevel() { return endResolutionLevel; }
  public void setEndResolutionLevel(int v) { endResolutionLevel = v; }
  public int getNumPolygons() { return numPolygons; }
  public void setNumPolygons(int v) { numPolygons = v; }
}
