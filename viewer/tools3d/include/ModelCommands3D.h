// Model commands both 3D views run the same way: the section planes of a set
// of nodes (queried or changed by one code) and the camera turned to face an
// annotation's plane.
#pragma once

#include <DOLVControl.h>
#include <viewcore/panview.h>

#include <functional>
#include <vector>

class C3DModelTree;
class C3DSelector;
class CWnd;

// The section planes of the nodes (the whole model when the list is empty).
// Queries: 6 enabled (1), disabled (0) or none (-1); 7 reversed, 8 both
// sides, 9 edges only: 1 when a plane has the flag, 0 when none has, -1
// without planes. Changes: 1 reverse, 2 edges only, 3 both sides, 4 enable,
// 5 disable, 100 not reversed, 200 and 300 back to one side; shaded faces
// marks each changed plane. Other codes, and a control without a window,
// answer -1. An engine error of a query answers -1; one of a change goes
// on to the caller.
int SectionPlaneCommand(CDOLVControl* control, std::vector<PanNodeRef> nodes, int code, bool shadedFaces);

// Removes every section plane of the nodes (of the whole model when the
// list is empty); an engine error ends the removal.
void ClearSectionPlanes(CDOLVControl* control, std::vector<PanNodeRef> nodes);

// The nodes leave the model on the engine's current page, the selection
// emptied first; a node's owner goes with it when the node was its only
// child (the model itself stays). A node the engine no longer has keeps
// none of the others in.
void RemoveModelNodes(CDOLVControl* control, const std::vector<PanNodeRef>& nodes);

// The colour dialog; on OK its colour is set on every selected node (the
// model's root when none is). FALSE when cancelled or without a control.
BOOL ChangeSelectionColour(CDOLVControl* control, C3DSelector* selector, CWnd* parent);

// The body under a client point of the owner window and its ancestors
// below the root, nearest first. False without a hit, and for a hit of
// kind 5 when refuseKind5 is set (a measuring or clearance pick cannot take
// one).
bool PickBodyAncestors(CDOLVControl* control, HWND owner, POINT point, bool refuseKind5, std::vector<PanNodeRef>& chain);

// The nodes (with all their sub-nodes when all is set) take the identity
// transform and the model tree's node states follow; without nodes the
// whole view is reset, fitted by fitWhole, and every node state follows.
void ResetNodeTransforms(CDOLVControl* control, C3DModelTree* tree, std::vector<PanNodeRef> nodes, bool all,
                         const std::function<void()>& fitWhole);

// The camera faces the plane of the node's annotation (its placement: an
// origin and two axes) from as far as the eye stands from that origin, the
// plane's second axis upward, the model fitted. FALSE, leaving the camera,
// without a control, for a placement of fewer than three points, or for
// axes of length zero or along one line: no plane to face.
BOOL AlignCameraToPlacement(CDOLVControl* control, uint32_t node);
