// The snaps behind the 3D pick kinds of the markup tools (vertex, edge,
// mid-edge, arc centre, face), the search of a point over the kinds a
// request asks for, and the picked-vertex record handed to markup.
#pragma once

#include <afxwin.h>
#include <ctlbase/panrecords.h>

#include <cstddef>
#include <cstdint>

class CDOLVControl;
class CSnap;

// Pick-kind bits: 2 vertex, 4 edge, 8 mid-edge, 16 arc centre, 32 face.
enum : int { PICK3D_VERTEX = 0x2, PICK3D_EDGE = 0x4, PICK3D_MIDEDGE = 0x8, PICK3D_ARCCENTRE = 0x10, PICK3D_FACE = 0x20 };

// A new snap of one pick kind over the engine window; null for any other
// kind or without an engine window.
CSnap* NewPickKindSnap(int kind, CDOLVControl* control, HWND owner);

// Tries the kinds set in kinds in the order vertex, arc centre, mid-edge,
// edge, face at a client point; the first that snaps gives its point.
bool SnapPickKinds(int kinds, CDOLVControl* control, HWND owner, int x, int y, tagPAN_Point* out);

// The picked-vertex record (1056 bytes): the snap's coordinate text (empty
// when it does not fit), its unit code and the snapped point.
struct MrkVertexMeasure {
  char szText[1024];
  uint16_t nUnit;
  tagPAN_Point point;
};
static_assert(sizeof(MrkVertexMeasure) == 1056);
static_assert(offsetof(MrkVertexMeasure, nUnit) == 1024 && offsetof(MrkVertexMeasure, point) == 1032);
