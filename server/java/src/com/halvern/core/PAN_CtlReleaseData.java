package com.halvern.core;

/** A request to simplify a 3D model: identical parts (type 1) or a cleanup (type 2). */
public class PAN_CtlReleaseData {
  private final int simplifyType;
  private final int[] entityIDs;
  private final int cleanupTypes;

  public PAN_CtlReleaseData(int simplifyType, int[] entityIDs, int cleanupTypes) {
    this.simplifyType = simplifyType;
    this.entityIDs = entityIDs;
    this.cleanupTypes = cleanupTypes;
  }
  public int getSimplifyType() { return simplifyType; }
  public int[] getEntityIDs() { return entityIDs; }
  public int getCleanupTypes() { return cleanupTypes; }
}
