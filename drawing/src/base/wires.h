// Wire edges of entities that carry no drawable geometry of their own:
// meshes from their vertex and face lists, ACIS bodies from their text.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "dwgacc.h"

namespace dwgacc {

// Polylines: all their points, and the number of points of each.
struct Wires {
  std::vector<CE_Point> points;
  std::vector<int32_t> runs;
  void add(const std::vector<CE_Point>& run);
};

// The edges of a mesh: faces as counted lists of vertex indices (a count,
// then that many indices, as a MESH keeps them); each edge shared by two
// faces drawn once. Indices outside the vertex list are passed over.
void mesh_wires(const std::vector<CE_Point>& vertices, const std::vector<int32_t>& faces, Wires* out);

// The edges of an ACIS body given as its (decoded) SAT text: straight edges
// between their vertices, circles and ellipses as arcs from their start to
// their end vertex (whole when the two are one), in the body's transform.
// false when the text is no SAT text.
bool acis_wires(const std::string& sat, Wires* out);

// The text of the ACIS data as a DXF keeps it in groups 1 and 3: each
// printable character c other than a space stands for 159 - c ("^ " is
// the caret).
std::string acis_dxf_decode(const std::string& text);

}  // namespace dwgacc
