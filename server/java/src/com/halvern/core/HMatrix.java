package com.halvern.core;

/** A 4 x 4 matrix, row by row. */
public class HMatrix {
  private final double[][] m = new double[4][4];

  public void setElement(int row, int column, double value) { m[row][column] = value; }
  public double getElement(int row, int column) { return m[row][column]; }
}
