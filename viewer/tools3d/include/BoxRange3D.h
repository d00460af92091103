// Boxes of model nodes as the 3D tools ask the engine for them: the union of
// the nodes' axis-aligned boxes (with or without their placements) and of
// their oriented boxes, and the centre, extents and axes of an oriented box.
#pragma once

#include <ctlbase/panquery.h>
#include <viewcore/panview.h>

#include <vector>

class CDOLVControl;

// Empty (minimum above maximum) without a control or nodes; a node the
// engine has no box for adds nothing.
void GetNodesBoxRange(CDOLVControl* control, const std::vector<PanNodeRef>& nodes, bool untransformed,
                      tagPAN_Rect& range);
// False (box zeroed) without a control, nodes or geometry. Several boxes are
// enclosed along the axes of the first.
bool GetNodesOrientedBox(CDOLVControl* control, const std::vector<PanNodeRef>& nodes, CPanOrientedRange& box);

CPanPoint OrientedRangeCentre(const CPanOrientedRange& box);
double OrientedRangeExtent(const CPanOrientedRange& box, int axis);
CPanPoint OrientedRangeAxis(const CPanOrientedRange& box, int axis);
