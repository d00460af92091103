package com.halvern.core;

/** The geometry of a picked 2D entity; the subclasses are its forms. */
public class Pan2DGeometry {
}
