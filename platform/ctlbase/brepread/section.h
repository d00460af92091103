// Where a plane cuts a body, in the body's coordinates: the kernel's
// section curves as records (model3d/breprecords.h).
#pragma once

#include <TopoDS_Shape.hxx>
#include <gp_Dir.hxx>
#include <gp_Pnt.hxx>

#include "model3d/breprecords.h"

namespace brepread {

// Curves other than lines, circles and ellipses are polylines within
// `tolerance` of the curve.
ctlbase::model3d::BrepSectionRecord Cut(const TopoDS_Shape& shape, const gp_Pnt& point, const gp_Dir& normal,
                                        double tolerance);

}  // namespace brepread
