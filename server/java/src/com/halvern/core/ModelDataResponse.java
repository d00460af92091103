package com.halvern.core;

/**
 * What fileGet3DModelData returns: the model-data stream (null when empty)
 * and how many requests it served completely; the caller asks again from
 * there for the rest.
 */
public class ModelDataResponse {
  private byte[] modelData;
  private int numProcessedRequests;

  public byte[] getModelData() { return modelData; }
  public void setModelData(byte[] v) { modelData = v; }
  public int getNumProcessedRequests() { return numProcessedRequests; }
  public void setNumProcessedRequests(int v) { numProcessedRequests = v; }
}
