package com.halvern.core;

import java.util.ArrayList;

/** A set of polygons. */
public class Pan2DPolyPolygon extends Pan2DGeometry {
  private final ArrayList<Pan2DPoly> polys = new ArrayList<>();

  public void ensureCapacity(int n) { polys.ensureCapacity(n); }
  public void addPoly(Pan2DPoly p) { polys.add(p); }
  public ArrayList<Pan2DPoly> getPolys() { return polys; }
}
