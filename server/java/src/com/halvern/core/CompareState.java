package com.halvern.core;

/** What a 3D model comparison found for one entity. */
public class CompareState {
  public static final int ENTITY_UNCHANGED = 0;
  public static final int ENTITY_REMOVED = 1;
  public static final int ENTITY_ADDED = 2;
  public static final int ENTITY_MODIFIED = 3;
  public static final int ENTITY_MOVED = 4;
}
