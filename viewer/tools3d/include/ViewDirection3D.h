// The camera of a 3D view's engine control: the standard views, a camera by
// eye, target and up, moving the model so that a point lies at the centre of
// the view, re-centring on the model or the selection and zooming to a
// range. Each takes the control first and answers FALSE, doing nothing,
// without one.
#pragma once

#include <DOLVControl.h>
#include <viewcore/pangeom.h>

class C3DSelector;

// The camera from eye toward target with up upward on the screen. With fit
// the eye stands six half-cube dimensions of the model's extents from the
// target, whatever the length of eye - target. FALSE for a control without
// a window.
BOOL Set3DViewDirection(CDOLVControl* control, const tagPAN_Point& eye, const tagPAN_Point& target,
                        const tagPAN_Point& up, BOOL fit);
// The control's camera (eye, target, up).
BOOL Get3DViewDirection(CDOLVControl* control, tagPAN_Point& eye, tagPAN_Point& target, tagPAN_Point& up);
// The neutral view: the plan view with the page fitted.
BOOL Reset3DView(CDOLVControl* control);

BOOL Set3DViewIso(CDOLVControl* control);
BOOL Set3DViewTop(CDOLVControl* control);
BOOL Set3DViewBottom(CDOLVControl* control);
BOOL Set3DViewFront(CDOLVControl* control);
BOOL Set3DViewBack(CDOLVControl* control);
BOOL Set3DViewLeft(CDOLVControl* control);
BOOL Set3DViewRight(CDOLVControl* control);

// Moves the model in the view (the whole model's transform).
BOOL TranslateModelView(CDOLVControl* control, double dx, double dy, double dz);
// Moves the model so that the point (in the view's model coordinates, as the
// control reports extents) comes to the origin the camera looks at.
BOOL CenterOnPoint(CDOLVControl* control, const tagPAN_Point& point);
BOOL Recenter3DView(CDOLVControl* control);
// TRUE without change when nothing is selected.
BOOL Recenter3DViewOnSelection(CDOLVControl* control, C3DSelector* selector);
// Centres on the range and makes it the view extents; FALSE for an empty
// range.
BOOL Zoom3DViewToRange(CDOLVControl* control, const tagPAN_Rect& range);
