package com.halvern.core;

/** What a 3D model comparison found for one node: its node in each model (0: none) and its state. */
public class CompareState {
  public static final int ENTITY_UNCHANGED = 0;
  public static final int ENTITY_REMOVED = 1;
  public static final int ENTITY_ADDED = 2;
  public static final int ENTITY_MODIFIED = 3;
  public static final int ENTITY_MOVED = 4;

  private int firstNode, secondNode, state;

  public CompareState() {}
  public CompareState(int firstNode, int secondNode, int state) {
    this.firstNode = firstNode;
    this.secondNode = secondNode;
    this.state = state;
  }
  public int getFirstNode() { return firstNode; }
  public int getSecondNode() { return secondNode; }
  public int getState() { return state; }
}
