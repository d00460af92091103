package com.halvern.core;

/** The state of a 3D model view to render or convert with: projection, transform, camera, lights, node changes. */
public class TreeModifier {
  private boolean perspectiveMode, lightSet;
  private HMatrix modelTransform;
  private PAN_CtlPoint cameraPosition, cameraTarget, cameraUp;
  private double ambientLight;
  private int[] lightColors = new int[0];
  private PAN_CtlPoint[] lightPositions = new PAN_CtlPoint[0];
  private NodeModifier[] nodeModifiers;
  private int pmiTextRenderingStyle, clearAttribType;
  private int[] onLayers, selectedEntities;

  public boolean isPerspectiveMode() { return perspectiveMode; }
  public void setPerspectiveMode(boolean on) { perspectiveMode = on; }
  public HMatrix getModelTransform() { return modelTransform; }
  public void setModelTransform(HMatrix m) { modelTransform = m; }
  public PAN_CtlPoint getCameraPosition() { return cameraPosition; }
  public PAN_CtlPoint getCameraTargetPosition() { return cameraTarget; }
  public PAN_CtlPoint getCameraUpDirection() { return cameraUp; }
  public void setCamera(PAN_CtlPoint position, PAN_CtlPoint target, PAN_CtlPoint up) {
    cameraPosition = position;
    cameraTarget = target;
    cameraUp = up;
  }
  public boolean isLightSet() { return lightSet; }
  public double getAmbientLight() { return ambientLight; }
  public int getNumLightSources() { return lightColors.length; }
  public int[] getLightColors() { return lightColors; }
  public PAN_CtlPoint[] getLightPositions() { return lightPositions; }
  public void setLights(double ambient, int[] colors, PAN_CtlPoint[] positions) {
    lightSet = true;
    ambientLight = ambient;
    lightColors = colors;
    lightPositions = positions;
  }
  public NodeModifier[] getNodeModifiers() { return nodeModifiers; }
  public void setNodeModifiers(NodeModifier[] modifiers) { nodeModifiers = modifiers; }
  /** The attribute types a configuration resets before its node changes apply. */
  public int getClearAttribType() { return clearAttribType; }
  public void setClearAttribType(int types) { clearAttribType = types; }
  /** The layers a configuration turns on, ascending; null when it names none. */
  public int[] getOnLayers() { return onLayers; }
  public void setOnLayers(int[] layers) { onLayers = layers; }
  /** The entities a configuration selects, ascending; null when it names none. */
  public int[] getSelectedEntities() { return selectedEntities; }
  public void setSelectedEntities(int[] entities) { selectedEntities = entities; }
  public int getPmiTextRenderingStyle() { return pmiTextRenderingStyle; }
  public void setPmiTextRenderingStyle(int style) { pmiTextRenderingStyle = style; }
}
