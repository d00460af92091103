package com.halvern.core;

public class Pen {
  private final int color, speed;
  private final double thickness;

  public Pen(int color, double thickness, int speed) { this.color = color; this.thickness = thickness; this.speed = speed; }
  public int getColor() { return color; }
  public double getThickness() { return thickness; }
  public int getSpeed() { return speed; }
}
