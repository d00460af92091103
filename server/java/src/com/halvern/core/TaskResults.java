package com.halvern.core;

/** Progress and the results gathered since the last poll of a long operation. */
public class TaskResults {
  private double progress;
  private Object[] results;

  public void setProgress(double progress) { this.progress = progress; }
  public double getProgress() { return progress; }
  public void setResults(Object[] results) { this.results = results; }
  public Object[] getResults() { return results; }
}
