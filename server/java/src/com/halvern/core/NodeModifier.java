package com.halvern.core;

/** The changes of one node of a 3D model: visibility, colour, translucency, render mode, user transform, section plane. */
public class NodeModifier {
  public static final int MODIFIER_VISIBILITY = 0x01;
  public static final int MODIFIER_COLOR = 0x02;
  public static final int MODIFIER_TRANSLUCENCY = 0x04;
  public static final int MODIFIER_RENDERMODE = 0x08;
  public static final int MODIFIER_SECTIONPLANE = 0x20;
  public static final int MODIFIER_HIGHLIGHT = 0x40;
  public static final int MODIFIER_USERTRANSFORM = 0x80;

  private int id, type, renderMode, color = -1;
  private HMatrix transform;
  private double translucency = -1;
  private boolean visibility = true, showFront = true, showBack, showEdges, shaded, enabled, highlighted;
  private PAN_CtlPoint sectionPoint, sectionNormal;

  public NodeModifier() {}
  public NodeModifier(int id) { this.id = id; }

  public int getID() { return id; }
  public void setID(int id) { this.id = id; }
  public int getType() { return type; }
  public void addType(int bit) { type |= bit; }
  public HMatrix getTransform() { return transform; }
  public void setTransform(HMatrix transform) { this.transform = transform; addType(MODIFIER_USERTRANSFORM); }
  public double getTranslucency() { return translucency; }
  public void setTranslucency(double t) { translucency = t; addType(MODIFIER_TRANSLUCENCY); }
  public int getRenderMode() { return renderMode; }
  public void setRenderMode(int mode) { renderMode = mode; addType(MODIFIER_RENDERMODE); }
  public boolean getVisibility() { return visibility; }
  public void setVisibility(boolean visible) { visibility = visible; addType(MODIFIER_VISIBILITY); }
  public int getColor() { return color; }
  public void setColor(int color) { this.color = color; addType(MODIFIER_COLOR); }
  public PAN_CtlPoint getSectionPoint() { return sectionPoint; }
  public void setSectionPoint(PAN_CtlPoint p) { sectionPoint = p; addType(MODIFIER_SECTIONPLANE); }
  public PAN_CtlPoint getSectionNormal() { return sectionNormal; }
  public void setSectionNormal(PAN_CtlPoint n) { sectionNormal = n; addType(MODIFIER_SECTIONPLANE); }
  public boolean getOptionShowFront() { return showFront; }
  public void setOptionShowFront(boolean on) { showFront = on; }
  public boolean getOptionShowBack() { return showBack; }
  public void setOptionShowBack(boolean on) { showBack = on; }
  public boolean getOptionShowEdges() { return showEdges; }
  public void setOptionShowEdges(boolean on) { showEdges = on; }
  public boolean isSectionShaded() { return shaded; }
  public void setSectionShaded(boolean on) { shaded = on; }
  public boolean isEnabled() { return enabled; }
  public void enable(boolean on) { enabled = on; }
  public boolean isHighlighted() { return highlighted; }
  public void setHighlighted(boolean on) { highlighted = on; }
}
