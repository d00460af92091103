package com.halvern.core;

/** The layer states of one viewport. */
public class PAN_VIEWPORT {
  private PAN_LAYER[] layers;

  public PAN_LAYER[] getLayers() { return layers; }
  public void setLayers(PAN_LAYER[] v) { layers = v; }
}
