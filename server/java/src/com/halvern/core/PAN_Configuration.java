package com.halvern.core;

/** A named configuration of a 3D model (with its view state) or a set of configurations. */
public class PAN_Configuration {
  public static final int CONFIGURATION = 1;
  public static final int SET = 2;
  public static final int GROUP = 3;

  private String key, name;
  private boolean visible;
  private int type;
  private TreeModifier treeModifier;
  private PAN_Configuration[] definition;

  public String getKey() { return key; }
  public void setKey(String v) { key = v; }
  public String getName() { return name; }
  public void setName(String v) { name = v; }
  public boolean isVisible() { return visible; }
  public void setVisible(boolean v) { visible = v; }
  public int getType() { return type; }
  public void setType(int v) { type = v; }
  /** The view state of a configuration; null for a set. */
  public TreeModifier getTreeModifier() { return treeModifier; }
  public void setTreeModifier(TreeModifier v) { treeModifier = v; }
  /** The members of a set; null for a configuration or an empty set. */
  public PAN_Configuration[] getDefinition() { return definition; }
  public void setDefinition(PAN_Configuration[] v) { definition = v; }
}
