// The view matrix of an eye direction: the matrix that turns a model so that
// one looks at it from the direction given (plan view for 0, 0, 1).
#pragma once

#include "pangeom.h"

// A zero direction gives the plan view. The result maps the direction onto
// +z and keeps world z upward on the screen where it can.
void create_vmatrix(double x, double y, double z, hmatrix& out);
