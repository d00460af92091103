// The model converter the engine hands out (PAN_CONVERT_STL): the visible
// bodies of a 3D model (or of the entities asked for) as an STL file, each
// triangle placed in model coordinates. Written beside the target and
// renamed into place.
#include <cmath>
#include <cstdio>
#include <cstring>
#include <ostream>
#include <set>

#include "ctlbase/model3d.h"
#include "ctlbase/panmsgs.h"
#include "ctlbase/pantext.h"
#include "../engine.h"
#include "text/textops.h"
#include "model3d/vec.h"

namespace ctlbase {

namespace {

using model3d::Vec3;

struct Triangle {
  Vec3 n, a, b, c;
};

Vec3 Normal(const Vec3& a, const Vec3& b, const Vec3& c) {
  const Vec3 n = Cross(b - a, c - a);
  const double l = Length(n);
  return l > 0 ? Vec3{n.x / l, n.y / l, n.z / l} : Vec3{};
}

// The bodies under a node (a body itself; faces, edges and vertices give
// their body), visible ones only.
void Collect(const model3d::Node& n, std::set<const model3d::Node*>& bodies) {
  if (n.Hidden()) return;
  if (n.kind == model3d::NodeKind::Body) {
    bodies.insert(&n);
    return;
  }
  if (n.kind == model3d::NodeKind::Face || n.kind == model3d::NodeKind::Edge || n.kind == model3d::NodeKind::Vertex) {
    if (const model3d::Node* b = n.OwningBody()) bodies.insert(b);
    return;
  }
  for (const auto& c : n.children) Collect(*c, bodies);
}

}  // namespace

int ConvertStl(HWND hwnd, const PAN_CtlConvertRequest* request) {
  int error = 0;
  EngineWindow* w = CheckedConvert(hwnd, request, error);
  if (!w) return error;
  if (!w->doc->model) return PAN_ERR_UNSUPPORTED;
  const model3d::Model& model = *w->doc->model;
  std::set<const model3d::Node*> bodies;
  if (request->nWidth > 0 && request->pnEntities) {
    for (int i = 0; i < request->nWidth; ++i)
      if (const model3d::Node* n = model.Find((unsigned long)request->pnEntities[i], nullptr)) Collect(*n, bodies);
  } else {
    Collect(model.Root(), bodies);
  }
  bool positive = (request->nReserved & PAN_CONVERT_STL_POSITIVE) != 0;
  std::vector<Triangle> triangles;
  for (const model3d::Node* body : bodies) {
    if (!body->mesh) continue;
    CPanTransform world = body->World();
    const auto& pts = body->mesh->points;
    for (const auto& t : body->mesh->triangles) {
      if (t[0] >= pts.size() || t[1] >= pts.size() || t[2] >= pts.size()) continue;
      Triangle tri{{}, Apply(world, pts[t[0]]), Apply(world, pts[t[1]]), Apply(world, pts[t[2]])};
      // Positive triangles: every corner in the positive octant; the model
      // is moved there below.
      tri.n = Normal(tri.a, tri.b, tri.c);
      triangles.push_back(tri);
    }
  }
  // Nothing to write (no visible body, or bodies without triangles): no
  // file, and the answer says so.
  if (triangles.empty()) return PAN_ERR_NOTAVAILABLE;
  if (positive) {
    Vec3 low = triangles[0].a;
    for (const Triangle& t : triangles)
      for (const Vec3* v : {&t.a, &t.b, &t.c})
        low = {std::min(low.x, v->x), std::min(low.y, v->y), std::min(low.z, v->z)};
    for (Triangle& t : triangles)
      for (Vec3* v : {&t.a, &t.b, &t.c}) *v = {v->x - std::min(low.x, 0.0), v->y - std::min(low.y, 0.0), v->z - std::min(low.z, 0.0)};
  }
  return WriteConverted(request->pszPath, [&](std::ostream& out) {
    if (request->nReserved & PAN_CONVERT_STL_BINARY) {
      char header[80] = {};
      std::snprintf(header, sizeof header, "model");
      out.write(header, 80);
      uint32_t n = uint32_t(triangles.size());
      out.write(reinterpret_cast<const char*>(&n), 4);
      for (const Triangle& t : triangles) {
        for (const Vec3* v : {&t.n, &t.a, &t.b, &t.c}) {
          float f[3] = {float(v->x), float(v->y), float(v->z)};
          out.write(reinterpret_cast<const char*>(f), 12);
        }
        out.write("\0\0", 2);
      }
    } else {
      out.precision(9);
      out << "solid model\n";
      for (const Triangle& t : triangles) {
        out << "  facet normal " << t.n.x << ' ' << t.n.y << ' ' << t.n.z << "\n    outer loop\n";
        for (const Vec3* v : {&t.a, &t.b, &t.c}) out << "      vertex " << v->x << ' ' << v->y << ' ' << v->z << "\n";
        out << "    endloop\n  endfacet\n";
      }
      out << "endsolid model\n";
    }
    return bool(out);
  });
}

}  // namespace ctlbase
