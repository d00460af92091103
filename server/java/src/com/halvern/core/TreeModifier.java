package com.halvern.core;

/** The state of a 3D model view to render or convert with: projection, transform, camera, lights, node changes. */
public class TreeModifier {
  private boolean perspectiveMode, lightSet;
  private HMatrix modelTransform;
  private PAN_CtlPoint cameraPosition, cameraTarget, cameraUp;
  private double ambientLight;
  private int[] lightColors = new int[0];
  private int[] lightKinds = new int[0];
  private PAN_CtlPoint[] lightPositions = new PAN_CtlPoint[0];
  private int viewFlags;
  private PAN_CtlRange clipVolume;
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
  public void setCameraPosition(PAN_CtlPoint position) { cameraPosition = position; }
  public void setCameraTargetPosition(PAN_CtlPoint target) { cameraTarget = target; }
  public void setCameraUpDirection(PAN_CtlPoint up) { cameraUp = up; }
  /** The view flags of a configuration's view, as its model gives them. */
  public int getViewFlags() { return viewFlags; }
  public void setViewFlags(int flags) { viewFlags = flags; }
  /** The part of the model a configuration's view shows; null when it sets no view. */
  public PAN_CtlRange getClipVolume() { return clipVolume; }
  public void setClipVolume(PAN_CtlRange range) { clipVolume = range; }
  public boolean isLightSet() { return lightSet; }
  public double getAmbientLight() { return ambientLight; }
  public int getNumLightSources() { return lightColors.length; }
  public int[] getLightColors() { return lightColors; }
  public PAN_CtlPoint[] getLightPositions() { return lightPositions; }
  public void setLights(double ambient, int[] colors, PAN_CtlPoint[] positions) {
    lightSet = true;
    ambientLight = ambient;
    lightColors = colors;
    lightKinds = new int[colors.length];
    lightPositions = positions;
  }
  /** Lights on with this many sources, each black at the origin until setLight gives it. */
  public void setNumLightSources(int count) {
    int n = Math.max(0, count);
    lightSet = true;
    lightColors = new int[n];
    lightKinds = new int[n];
    lightPositions = new PAN_CtlPoint[n];
    for (int i = 0; i < n; ++i) lightPositions[i] = new PAN_CtlPoint();
  }
  /** Light source index: its colour, its kind and where it stands; an index out of range is ignored. */
  public void setLight(int index, int color, int kind, PAN_CtlPoint position) {
    if (index < 0 || index >= lightColors.length) return;
    lightColors[index] = color;
    lightKinds[index] = kind;
    lightPositions[index] = position;
  }
  public int[] getLightKinds() { return lightKinds; }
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
