package com.halvern.core;

/**
 * A 3D model to compare with the open one: the import fields, the node sets of each model the
 * compare is restricted to (empty or null: the whole model) and, filled in, one state per node.
 */
public class PAN_CtlCompareFile extends PAN_CtlImportFile {
  private int[] firstSet, secondSet;
  private CompareState[] comparisonResults;

  public PAN_CtlCompareFile() {}
  public PAN_CtlCompareFile(int page, int parentID) { super(page, parentID); }
  public int[] getFirstSet() { return firstSet; }
  public void setFirstSet(int[] v) { firstSet = v; }
  public int[] getSecondSet() { return secondSet; }
  public void setSecondSet(int[] v) { secondSet = v; }
  public CompareState[] getComparisonResults() { return comparisonResults; }
  public void setComparisonResults(CompareState[] v) { comparisonResults = v; }
}
