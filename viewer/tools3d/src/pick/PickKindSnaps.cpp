// The snaps of the markup tools' 3D pick kinds and the point search over
// the kinds a request asks for.
#include <DOLVControl.h>
#include <DOLVException.h>
#include <PickKindSnaps3D.h>
#include <SnapFace3D.h>
#include <SnapTopology3D.h>

#include <cmath>
#include <memory>

CSnap* NewPickKindSnap(int kind, CDOLVControl* control, HWND owner) {
  if (!control || !control->GetSafeHwnd()) return nullptr;
  switch (kind) {
    case PICK3D_VERTEX: return new CSnapVertex(control, owner);
    case PICK3D_EDGE: return new CSnapEdge(control, owner);
    case PICK3D_MIDEDGE: return new CSnapMidEdge(control, owner);
    case PICK3D_ARCCENTRE: return new CSnapArcCenter(control, owner);
    case PICK3D_FACE: return new CSnapFace(control, owner);
  }
  return nullptr;
}

bool SnapPickKinds(int kinds, CDOLVControl* control, HWND owner, int x, int y, tagPAN_Point* out) {
  static const int kOrder[] = {PICK3D_VERTEX, PICK3D_ARCCENTRE, PICK3D_MIDEDGE, PICK3D_EDGE, PICK3D_FACE};
  for (int kind : kOrder) {
    if (!(kinds & kind)) continue;
    std::unique_ptr<CSnap> snap(NewPickKindSnap(kind, control, owner));
    bool hit = false;
    if (snap) IgnoreDOLVError([&] { hit = snap->HitTest(x, y, 0); });
    if (!hit) continue;
    if (out) *out = snap->GetSnapPoint();
    return true;
  }
  return false;
}
