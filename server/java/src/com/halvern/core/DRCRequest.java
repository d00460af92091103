package com.halvern.core;

/** The rules of a design-rule check: limits, test switches and the units the values are in. */
public class DRCRequest {
  private int maxViolations, maxViaCount;
  private double minClearancePadToPad, minClearancePadToTrace, minClearanceTraceToTrace, minClearanceCompToComp;
  private double minDrillHoleSize, maxDrillHoleSize, minRouteWidth, maxRouteWidth, minRouteLength, maxRouteLength;
  private double minPadDia, minAnnularRing, acuteAngle, unitsFactor = 1.0;
  private boolean shortCircuit, unconnectedPin, emptyNets, unRoutedTraces, singleConnection;
  private String unitsString;

  public int getMaxViolations() { return maxViolations; }
  public void setMaxViolations(int v) { maxViolations = v; }
  public int getMaxViaCount() { return maxViaCount; }
  public void setMaxViaCount(int v) { maxViaCount = v; }
  public double getMinClearancePadToPad() { return minClearancePadToPad; }
  public void setMinClearancePadToPad(double v) { minClearancePadToPad = v; }
  public double getMinClearancePadToTrace() { return minClearancePadToTrace; }
  public void setMinClearancePadToTrace(double v) { minClearancePadToTrace = v; }
  public double getMinClearanceTraceToTrace() { return minClearanceTraceToTrace; }
  public void setMinClearanceTraceToTrace(double v) { minClearanceTraceToTrace = v; }
  public double getMinClearanceCompToComp() { return minClearanceCompToComp; }
  public void setMinClearanceCompToComp(double v) { minClearanceCompToComp = v; }
  public double getMinDrillHoleSize() { return minDrillHoleSize; }
  public void setMinDrillHoleSize(double v) { minDrillHoleSize = v; }
  public double getMaxDrillHoleSize() { return maxDrillHoleSize; }
  public void setMaxDrillHoleSize(double v) { maxDrillHoleSize = v; }
  public double getMinRouteWidth() { return minRouteWidth; }
  public void setMinRouteWidth(double v) { minRouteWidth = v; }
  public double getMaxRouteWidth() { return maxRouteWidth; }
  public void setMaxRouteWidth(double v) { maxRouteWidth = v; }
  public double getMinRouteLength() { return minRouteLength; }
  public void setMinRouteLength(double v) { minRouteLength = v; }
  public double getMaxRouteLength() { return maxRouteLength; }
  public void setMaxRouteLength(double v) { maxRouteLength = v; }
  public double getMinPadDia() { return minPadDia; }
  public void setMinPadDia(double v) { minPadDia = v; }
  public double getMinAnnularRing() { return minAnnularRing; }
  public void setMinAnnularRing(double v) { minAnnularRing = v; }
  public double getAcuteAngle() { return acuteAngle; }
  public void setAcuteAngle(double v) { acuteAngle = v; }
  public boolean isShortCircuitSet() { return shortCircuit; }
  public void setShortCircuit(boolean v) { shortCircuit = v; }
  public boolean isUnconnectedPinSet() { return unconnectedPin; }
  public void setUnconnectedPin(boolean v) { unconnectedPin = v; }
  public boolean isEmptyNetsSet() { return emptyNets; }
  public void setEmptyNets(boolean v) { emptyNets = v; }
  public boolean isUnRoutedTracesSet() { return unRoutedTraces; }
  public void setUnRoutedTraces(boolean v) { unRoutedTraces = v; }
  public boolean isSingleConnectionSet() { return singleConnection; }
  public void setSingleConnection(boolean v) { singleConnection = v; }
  public double getUnitsFactor() { return unitsFactor; }
  public void setUnitsFactor(double v) { unitsFactor = v; }
  public String getUnitsString() { return unitsString; }
  public void setUnitsString(String v) { unitsString = v; }
}
