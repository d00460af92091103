package com.halvern.core;

/** A 3D entity to show or highlight: its node, the action, options, topology, geometry and colour index. */
public class Quor3DShowEntity {
  private final int id, action, options, topology, geometry, colorIndex;

  public Quor3DShowEntity(int id, int action, int options, int topology, int geometry, int colorIndex) {
    this.id = id; this.action = action; this.options = options;
    this.topology = topology; this.geometry = geometry; this.colorIndex = colorIndex;
  }
  public int getID() { return id; }
  public int getAction() { return action; }
  public int getOptions() { return options; }
  public int getTopology() { return topology; }
  public int getGeometry() { return geometry; }
  public int getColorIndex() { return colorIndex; }
}
