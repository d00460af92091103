// The "model" member of JSON documents: assemblies, parts and bodies with
// their meshes (or boxes), placements, colours and densities.
#include <algorithm>
#include <cctype>
#include <cmath>
#include <limits>
#include <map>
#include <optional>
#include <set>

#include <boost/make_shared.hpp>
#include <nlohmann/json.hpp>

#include "ctlbase/model3d.h"
#include "ctlbase/panmsgs.h"
#include "model3d/geometry.h"
#include "model3d/modeldoc.h"
#include "solidlib/panconfig.h"
#include "viewcore/attribkeys.h"
#include "viewcore/pancamera.h"
#include "viewcore/entitytypes.h"

namespace ctlbase::model3d {
namespace {

using Json = nlohmann::json;

// Converts degrees to radians and places the ring points of round primitives.
constexpr double kPi = 3.14159265358979323846;
// Points and triangles a JSON model may hold in all.
constexpr size_t kMaxElements = 50'000'000;
// Levels of assemblies and parts a JSON model may nest.
constexpr int kMaxDepth = 200;

// Builds nodes straight into the model while walking the document. Its methods return false to end
// the reading: either error then holds the reason, or stopped is set because the progress call
// asked for an end. The caches use addresses of JSON objects as keys, so the document must stay
// unchanged and in place while a reader exists.
struct JsonModelReader {
  Model& model;
  LoadContext& ctx;
  std::string error;
  // Running total over the bodies read from point and triangle lists; boxes and primitives don't
  // add to it.
  size_t elements = 0;
  bool stopped = false;
  // The model's "definitions" and those being built (a definition that
  // reaches itself is refused); the meshes made of each body object.
  const Json* definitions = nullptr;
  std::set<std::string> inUse;
  std::map<const Json*, std::shared_ptr<Mesh>> meshes;

  // Keeps the first message, so a general one from a caller further up can't cover the precise one
  // below it. Returning false lets callers write "return Fail(...)".
  bool Fail(std::string what) {
    if (error.empty()) error = std::move(what);
    return false;
  }

  // Gives null both for a missing member and for a value that isn't an object, so callers can look
  // into unchecked JSON. The pointer leads into the document itself.
  static const Json* Get(const Json& o, const char* key) {
    if (!o.is_object()) return nullptr;
    auto it = o.find(key);
    return it == o.end() ? nullptr : &*it;
  }

  bool Number(const Json& v, double& out) {
    if (!v.is_number()) return false;
    out = v.get<double>();
    return std::isfinite(out);
  }

  // Two numbers are a point with z 0. The target is written only when the coordinates have been
  // read successfully.
  bool Point(const Json& v, Vec3& p) {
    if (!v.is_array() || v.size() < 2 || v.size() > 3) return false;
    double c[3] = {0, 0, 0};
    for (size_t i = 0; i < v.size(); ++i)
      if (!Number(v[i], c[i])) return false;
    p = {c[0], c[1], c[2]};
    return true;
  }

  // Accepts whole numbers from 0 up to but not including the limit; 2.0 is refused because it is
  // stored as a floating point number. Callers that take any 32-bit value pass 0x100000000 as the
  // limit.
  bool Index(const Json& v, size_t limit, uint32_t& out) {
    if (!v.is_number_integer() && !v.is_number_unsigned()) return false;
    if (v.is_number_integer() && v.get<int64_t>() < 0) return false;
    uint64_t i = v.get<uint64_t>();
    if (i >= limit) return false;
    out = uint32_t(i);
    return true;
  }

  // A missing colour is a success that leaves the target as it was, which lets an instance
  // override only what it names.
  bool Color(const Json& o, COLORREF& out) {
    const Json* v = Get(o, "color");
    if (!v) return true;
    if (v->is_number()) {
      double n = v->get<double>();
      // A number is taken as a COLORREF, with red in its lowest byte: 255 is red, the same as
      // "#FF0000".
      if (n >= 0 && n <= 0xFFFFFF) {
        out = COLORREF(n);
        return true;
      }
    } else if (v->is_string()) {
      std::string s = v->get<std::string>();
      unsigned r, g, b;
      char end;
      // The trailing %c would raise the result to 4 if anything followed the three pairs.
      // "#FF8000" gives 255, 128 and 0.
      if (s.size() == 7 && std::sscanf(s.c_str(), "#%2x%2x%2x%c", &r, &g, &b, &end) == 3) {
        out = RGB(r, g, b);
        return true;
      }
    }
    return Fail("bad colour");
  }

  // Without the member the target stays as it is; with it the target is replaced, not combined.
  // The object form is built up in a fixed order of scale, rotations about x, y and z, then
  // translation, whatever the order of the members.
  bool Transform(const Json& o, CPanTransform& out) {
    const Json* v = Get(o, "transform");
    if (!v) return true;
    if (v->is_array()) {
      if (v->size() != 16) return Fail("a transform has 16 numbers");
      // The numbers fill the matrix row by row: the one at position 7 goes to m[1][3]. A failure
      // part way leaves the rows before it overwritten, which is acceptable because reading ends
      // there.
      for (int i = 0; i < 16; ++i)
        if (!Number((*v)[size_t(i)], out.m[i / 4][i % 4])) return Fail("a transform has 16 numbers");
      return true;
    }
    if (!v->is_object()) return Fail("bad transform");
    CPanTransform t;
    if (const Json* s = Get(*v, "scale")) {
      Vec3 f;
      double k;
      // A single number scales the three axes alike; otherwise a value for each axis is expected.
      if (Number(*s, k)) f = {k, k, k};
      else if (!Point(*s, f)) return Fail("bad scale");
      t = t.Then(CPanTransform::Scaling(f.x, f.y, f.z));
    }
    const char* names[3] = {"rotateX", "rotateY", "rotateZ"};
    for (int axis = 0; axis < 3; ++axis) {
      const Json* r = Get(*v, names[axis]);
      double deg = 0;
      if (!r) continue;
      if (!Number(*r, deg)) return Fail("bad rotation");
      double c = std::cos(deg * kPi / 180), s = std::sin(deg * kPi / 180);
      CPanTransform rot;
      // The two axes that turn are the ones after the rotation axis in cyclic order. For z they
      // are x and y: at 90 degrees row x becomes (0, 1, 0), so with points multiplied as rows a
      // point on x moves to y.
      int i = (axis + 1) % 3, j = (axis + 2) % 3;  // counter-clockwise about the axis
      rot.m[i][i] = c;
      rot.m[i][j] = s;
      rot.m[j][i] = -s;
      rot.m[j][j] = c;
      t = t.Then(rot);
    }
    if (const Json* tr = Get(*v, "translate")) {
      Vec3 d;
      if (!Point(*tr, d)) return Fail("bad translation");
      t = t.Then(CPanTransform::Translation(d.x, d.y, d.z));
    }
    out = t;
    return true;
  }

  // A primitive's mesh with its analytic faces (triangle lists), edges
  // (closed point loops) and vertices, each with the surface or curve kind
  // as its name.
  struct Piece {
    std::string name;
    std::vector<uint32_t> indices;
    std::shared_ptr<const Analytic> exact;
  };
  // Copies of a shape share the mesh through its pointer, so keeping one in the cache doesn't
  // duplicate the triangles.
  struct Shape {
    std::shared_ptr<Mesh> mesh = std::make_shared<Mesh>();
    std::vector<Piece> faces, edges;
    std::vector<uint32_t> vertices;
    std::shared_ptr<const Analytic> solid;  // the exact solid the mesh stands for
  };
  // Callers pass 0 for what doesn't apply: a circle has no height, and solids and circles carry no
  // area, since that belongs to the faces.
  static std::shared_ptr<const Analytic> Exact(Analytic::Kind kind, const Vec3& centre, const Vec3& axis, double r,
                                               double r2, double h, double area) {
    auto a = std::make_shared<Analytic>();
    a->kind = kind;
    a->centre = centre;
    a->axis = axis;
    a->radius = r;
    a->radius2 = r2;
    a->height = h;
    a->area = area;
    return a;
  }
  // Keyed by the JSON object of the body, so an instance of a definition already built reuses its
  // mesh and pieces.
  std::map<const Json*, Shape> shapes;
  static constexpr uint32_t kRound = 48;  // segments around an axis

  // Cylinder or cone along +z from base: rings of radius r0 at the base and
  // r1 at the top (0: the apex).
  static Shape RoundShape(const Vec3& base, double r0, double r1, double h) {
    Shape s;
    Mesh& m = *s.mesh;
    // Adds one ring of points and returns the number of its first. Point i lies at i/48 of a turn,
    // so point 12 is at 90 degrees; the first point isn't repeated at the end.
    auto ring = [&](double r, double z) {
      uint32_t first = uint32_t(m.points.size());
      for (uint32_t i = 0; i < kRound; ++i) {
        double a = 2 * kPi * i / kRound;
        m.points.push_back({base.x + r * std::cos(a), base.y + r * std::sin(a), base.z + z});
      }
      return first;
    };
    uint32_t bottom = ring(r0, 0);
    bool apex = !(r1 > 0);
    // For a pointed cone this is the number the apex is about to get, so the apex has to be the
    // next point added. A cylinder's points are the bottom ring 0 to 47, the top ring 48 to 95,
    // then the two centres 96 and 97; a pointed cone has its apex at 48 and one centre at 49.
    uint32_t top = apex ? uint32_t(m.points.size()) : ring(r1, h);
    if (apex) m.points.push_back({base.x, base.y, base.z + h});
    uint32_t cb = uint32_t(m.points.size());
    m.points.push_back(base);
    uint32_t ct = cb;
    if (!apex) {
      ct = uint32_t(m.points.size());
      m.points.push_back({base.x, base.y, base.z + h});
    }
    std::vector<uint32_t> side, under, over;
    // The face is given the triangle's number before the triangle is added, so the two lines must
    // keep this order.
    auto tri = [&](std::vector<uint32_t>& face, uint32_t a, uint32_t b, uint32_t c) {
      face.push_back(uint32_t(m.triangles.size()));
      m.triangles.push_back({a, b, c});
    };
    // Corners run counter-clockwise seen from outside, which is why the underside takes its ring
    // points in reverse. A cylinder ends up with 192 triangles, a pointed cone with 96.
    for (uint32_t i = 0; i < kRound; ++i) {
      uint32_t j = (i + 1) % kRound;
      if (apex) {
        tri(side, bottom + i, bottom + j, top);
      } else {
        tri(side, bottom + i, bottom + j, top + j);
        tri(side, bottom + i, top + j, top + i);
        tri(over, ct, top + i, top + j);
      }
      tri(under, cb, bottom + j, bottom + i);
    }
    std::vector<uint32_t> loop0, loop1;
    // One step more than the ring has points, so the last index wraps round to the first and the
    // loop is closed with 49 entries.
    for (uint32_t i = 0; i <= kRound; ++i) loop0.push_back(bottom + i % kRound);
    const Vec3 up{0, 0, 1}, down{0, 0, -1}, topCentre{base.x, base.y, base.z + h};
    // A cut-off cone counts as a cone too; equal radii make it a cylinder whatever the document
    // called it.
    const bool cone = apex || r0 != r1;
    const double r1top = apex ? 0 : r1;
    // The exact area, not the sum of the mesh's triangles. For a pointed cone of radius 3 and
    // height 4 the slant is 5 and the area 15 pi.
    const double sideArea = cone ? kPi * (r0 + r1top) * std::hypot(r0 - r1top, h) : 2 * kPi * r0 * h;
    s.solid = Exact(cone ? Analytic::Cone : Analytic::Cylinder, base, up, r0, r1top, h, 0);
    s.faces.push_back({cone ? "Cone" : "Cylinder", side,
                       Exact(cone ? Analytic::Cone : Analytic::Cylinder, base, up, r0, r1top, h, sideArea)});
    s.faces.push_back({"Plane", under, Exact(Analytic::Plane, base, down, r0, 0, 0, kPi * r0 * r0)});
    s.edges.push_back({"Circle", loop0, Exact(Analytic::Circle, base, up, r0, 0, 0, 0)});
    if (apex) {
      s.vertices.push_back(top);
    } else {
      s.faces.push_back({"Plane", over, Exact(Analytic::Plane, topCentre, up, r1, 0, 0, kPi * r1 * r1)});
      for (uint32_t i = 0; i <= kRound; ++i) loop1.push_back(top + i % kRound);
      s.edges.push_back({"Circle", loop1, Exact(Analytic::Circle, topCentre, up, r1, 0, 0, 0)});
    }
    return s;
  }

  static Shape SphereShape(const Vec3& c, double r) {
    Shape s;
    s.mesh = SphereMesh(c, r, kRound / 2);
    const Mesh& m = *s.mesh;
    std::vector<uint32_t> all(m.triangles.size());
    // A sphere is one face holding every triangle, with no edges or vertices.
    for (uint32_t t = 0; t < all.size(); ++t) all[t] = t;
    s.solid = Exact(Analytic::Sphere, c, {0, 0, 1}, r, 0, 0, 0);
    s.faces.push_back({"Sphere", all, Exact(Analytic::Sphere, c, {0, 0, 1}, r, 0, 0, 4 * kPi * r * r)});
    return s;
  }

  // "cylinder", "cone" or "sphere" members: their shape, or false.
  bool Primitive(const Json& o, const std::string& name, std::optional<Shape>& out) {
    // Looked for in this order, and the first one present decides. With none of them the result is
    // true and the shape stays empty, which tells Body to look for a mesh instead.
    const char* kinds[] = {"cylinder", "cone", "sphere"};
    for (const char* kind : kinds) {
      const Json* p = Get(o, kind);
      if (!p) continue;
      std::string what = std::string("body \"") + name + "\": a " + kind;
      if (!p->is_object()) return Fail(what + " is an object");
      Vec3 at;
      double r = 0, r1 = 0, h = 0;
      const Json* where = Get(*p, kind[0] == 's' ? "center" : "base");
      if (!where || !Point(*where, at)) return Fail(what + " needs its " + (kind[0] == 's' ? "center" : "base"));
      const Json* radius = Get(*p, "radius");
      if (!radius || !Number(*radius, r) || !(r > 0)) return Fail(what + " needs a radius above 0");
      // The kinds are told apart by letters: an initial s is the sphere, and an o in second place
      // is the cone.
      if (kind[0] == 's') {
        out = SphereShape(at, r);
        return true;
      }
      const Json* height = Get(*p, "height");
      if (!height || !Number(*height, h) || !(h > 0)) return Fail(what + " needs a height above 0");
      // A cylinder keeps its radius to the top. A cone goes down to 0, a point, unless topRadius
      // cuts it off earlier.
      r1 = r;
      if (kind[1] == 'o') {
        r1 = 0;
        if (const Json* top = Get(*p, "topRadius"); top && (!Number(*top, r1) || r1 < 0))
          return Fail(what + ": topRadius must be 0 or more");
      }
      out = RoundShape(at, r, r1, h);
      return true;
    }
    return true;
  }

  // The object o gives the geometry and over, when set, is the instance that refers to it. A
  // primitive comes before a box, and a box before points and triangles. Nodes may already have
  // been added when this fails; the caller then has to give up the whole model.
  bool Body(const Json& o, Node& parent, const std::string& name, const Json* over = nullptr) {
    std::shared_ptr<Mesh> mesh;
    std::optional<Shape> shape;
    // Instances of one definition share its bodies' meshes.
    if (auto kept = shapes.find(&o); kept != shapes.end())
      shape = kept->second;
    else if (!Primitive(o, name, shape))
      return false;
    if (shape) {
      shapes.emplace(&o, *shape);
      Node& body = model.AddBody(parent, name, shape->mesh, false);
      // The definition's members are applied first and the instance's second, so the instance wins
      // where both give one. Its transform replaces the definition's instead of adding to it.
      if (!Common(o, body) || (over && !Common(*over, body))) return false;
      body.analytic = shape->solid;
      for (const Piece& f : shape->faces) {
        Node& face = model.Add(body, NodeKind::Face, f.name);
        face.indices = f.indices;
        face.analytic = f.exact;
      }
      for (const Piece& e : shape->edges) {
        Node& edge = model.Add(body, NodeKind::Edge, e.name);
        edge.indices = e.indices;
        edge.analytic = e.exact;
      }
      for (uint32_t v : shape->vertices) model.Add(body, NodeKind::Vertex, "Apex").indices = {v};
      return true;
    }
    // An object seen before is an instance of a definition built earlier; its mesh was checked
    // then and is shared.
    if (auto kept = meshes.find(&o); kept != meshes.end()) {
      mesh = kept->second;
    } else if (const Json* box = Get(o, "box")) {
      double c[6];
      if (!box->is_array() || box->size() != 6) return Fail("body \"" + name + "\": a box has 6 numbers");
      for (size_t i = 0; i < 6; ++i)
        if (!Number((*box)[i], c[i])) return Fail("body \"" + name + "\": a box has 6 numbers");
      mesh = BoxMesh({c[0], c[1], c[2]}, {c[3], c[4], c[5]});
    } else {
      const Json* pts = Get(o, "points");
      const Json* tris = Get(o, "triangles");
      if (!pts || !pts->is_array() || !tris || !tris->is_array())
        return Fail("body \"" + name + "\" needs a box or points and triangles");
      // Counted from the list sizes before any memory is reserved, so a model over the limit is
      // refused early.
      elements += pts->size() + tris->size();
      if (elements > kMaxElements) return Fail("model too large");
      mesh = std::make_shared<Mesh>();
      mesh->points.reserve(pts->size());
      for (const auto& p : *pts) {
        Vec3 v;
        if (!Point(p, v)) return Fail("body \"" + name + "\": point " + std::to_string(mesh->points.size()) +
                                      " is not 2 or 3 finite numbers");
        mesh->points.push_back(v);
      }
      mesh->triangles.reserve(tris->size());
      for (const auto& t : *tris) {
        std::array<uint32_t, 3> tri{};
        bool ok = t.is_array() && t.size() == 3;
        // The indices are checked against this body's own points, which is why the points are read
        // first.
        for (size_t k = 0; ok && k < 3; ++k) ok = Index(t[k], mesh->points.size(), tri[k]);
        if (!ok)
          return Fail("body \"" + name + "\": triangle " + std::to_string(mesh->triangles.size()) +
                      " needs 3 indices of its points");
        mesh->triangles.push_back(tri);
        // Progress is asked once per 1,048,576 triangles, so small bodies don't ask at all. A stop
        // sets no error text.
        if ((mesh->triangles.size() & 0xFFFFF) == 0 && !ctx.Progress("Loading model")) {
          stopped = true;
          return false;
        }
      }
    }
    meshes.emplace(&o, mesh);
    const Json* faces = Get(o, "faces");
    const Json* edges = Get(o, "edges");
    const Json* vertices = Get(o, "vertices");
    // One of the three lists is enough to make the document responsible for the body's parts;
    // AddBody is told so by its last argument.
    bool own = faces || edges || vertices;
    Node& body = model.AddBody(parent, name, mesh, !own);
    if (!Common(o, body) || (over && !Common(*over, body))) return false;
    if (!own) return true;
    // Faces, edges and vertices as the document names them.
    auto list = [&](const Json* items, NodeKind kind, const char* member, size_t limit, const char* what) {
      if (!items) return true;
      if (!items->is_array()) return Fail(std::string(what) + " of body \"" + name + "\" are not a list");
      // Counts from 1, for default labels such as "Face 1" and for messages.
      int n = 0;
      for (const auto& it : *items) {
        ++n;
        // An item is either a bare index list or an object holding the list under the given member
        // name.
        const Json* idx = it.is_array() ? &it : Get(it, member);
        std::string label = it.is_object() && Get(it, "name") && Get(it, "name")->is_string()
                                ? Get(it, "name")->get<std::string>()
                                : std::string(kind == NodeKind::Face ? "Face " : kind == NodeKind::Edge ? "Edge " : "Vertex ") +
                                      std::to_string(n);
        Node& child = model.Add(body, kind, label);
        // A vertex may also be just a number. An object without its point ends up here too and is
        // refused below, since it is neither a number nor a list.
        if (kind == NodeKind::Vertex && !idx) idx = &it;
        if (kind == NodeKind::Vertex && idx->is_number()) {
          uint32_t i;
          if (!Index(*idx, limit, i)) return Fail("vertex " + std::to_string(n) + " of body \"" + name + "\" is not a point of it");
          child.indices = {i};
          continue;
        }
        if (!idx || !idx->is_array()) return Fail(std::string(what) + " of body \"" + name + "\" need index lists");
        for (const auto& v : *idx) {
          uint32_t i;
          if (!Index(v, limit, i)) return Fail(std::string(what) + " of body \"" + name + "\": index out of range");
          child.indices.push_back(i);
        }
        if (it.is_object() && !Common(it, child)) return false;
      }
      return true;
    };
    // Faces count in triangles, edges and vertices in points, hence the different limits. The
    // first list that fails ends the reading.
    return list(faces, NodeKind::Face, "triangles", mesh->triangles.size(), "faces") &&
           list(edges, NodeKind::Edge, "points", mesh->points.size(), "edges") &&
           list(vertices, NodeKind::Vertex, "point", mesh->points.size(), "vertices");
  }

  // Hyperlinks of a node: a list of target texts or of objects with a
  // "target" and a "description".
  bool Links(const Json& o, Node& n) {
    const Json* links = Get(o, "links");
    if (!links) return true;
    if (!links->is_array()) return Fail("links must be a list");
    // A list given here replaces an earlier one, so an instance's links take the place of its
    // definition's.
    n.linkTargets.clear();
    n.linkDescriptions.clear();
    for (const auto& l : *links) {
      if (l.is_string()) {
        n.linkTargets.push_back(l.get<std::string>());
        n.linkDescriptions.emplace_back();
        continue;
      }
      const Json* target = l.is_object() ? Get(l, "target") : nullptr;
      if (!target || !target->is_string()) return Fail("a link needs a target text");
      const Json* d = Get(l, "description");
      if (d && !d->is_string()) return Fail("a link's description is a text");
      n.linkTargets.push_back(target->get<std::string>());
      // Both lists grow together, so entry i of one belongs to entry i of the other; a missing
      // description is stored as an empty text.
      n.linkDescriptions.push_back(d ? d->get<std::string>() : std::string());
    }
    return true;
  }

  // A PMI annotation: its PMI type, placement and configuration.
  bool Pmi(const Json& o, Node& n) {
    const Json* type = Get(o, "pmiType");
    if (!type || !type->is_string() || type->get<std::string>().empty())
      return Fail("PMI \"" + n.name + "\" needs a pmiType");
    std::string t = type->get<std::string>();
    // "note" becomes "NOTE" behind the prefix. The cast matters because toupper is undefined for
    // negative values, which a plain char may have.
    for (char& ch : t) ch = char(std::toupper((unsigned char)ch));
    n.pmiType = std::string(DOLV3D_ENTITY_TYPE_PMI_PREFIX) + t;
    if (const Json* text = Get(o, "text")) {
      if (!text->is_string()) return Fail("a PMI text is a text");
      n.pmiText = text->get<std::string>();
    }
    if (const Json* c = Get(o, "configuration")) {
      if (!c->is_string()) return Fail("a configuration is a name");
      n.configuration = c->get<std::string>();
    }
    if (const Json* pl = Get(o, "placement")) {
      static const char* const keys[3] = {"origin", "x", "y"};
      if (!pl->is_object()) return Fail("a placement is an object");
      // Members left out keep the values the node already has.
      for (int i = 0; i < 3; ++i)
        if (const Json* v = Get(*pl, keys[i]); v && !Point(*v, n.placement[i]))
          return Fail(std::string("bad placement ") + keys[i]);
      // Starts at 1 because an origin of (0, 0, 0) is valid, while the x and y directions need a
      // length.
      for (int i = 1; i < 3; ++i) {
        const Vec3& d = n.placement[i];
        if (d.x == 0 && d.y == 0 && d.z == 0) return Fail(std::string("placement ") + keys[i] + " has no direction");
      }
    }
    return true;
  }

  // The file properties a node keeps: an object of names with text values.
  bool Properties(const Json& o, Node& n) {
    const Json* props = Get(o, "properties");
    if (!props) return true;
    if (!props->is_object()) return Fail("properties must be an object of texts");
    // Replaces an earlier set as a whole; names aren't merged one by one.
    n.fileProperties.clear();
    for (auto it = props->begin(); it != props->end(); ++it) {
      if (!it.value().is_string()) return Fail("property \"" + it.key() + "\" must be a text");
      n.fileProperties.emplace_back(it.key(), it.value().get<std::string>());
    }
    return true;
  }

  // Colour, visibility, density, links, file properties and placement of any node.
  bool Common(const Json& o, Node& n) {
    // Called once for a plain node and twice for an instance, first with the definition and then
    // with the instance. That works because members left out change nothing.
    if (!Color(o, n.color) || !Links(o, n) || !Properties(o, n)) return false;
    n.fileColor = n.color;
    // A value that isn't true or false is ignored here, whereas a bad density below is an error.
    if (const Json* v = Get(o, "visible"); v && v->is_boolean()) n.visible = v->get<bool>();
    if (const Json* d = Get(o, "density")) {
      if (!Number(*d, n.density) || n.density < 0) return Fail("density must be a number of 0 or more");
    }
    return Transform(o, n.local);
  }

  bool Children(const Json& o, Node& parent, int depth = 0) {
    const Json* list = Get(o, "children");
    if (!list) return true;
    // Nesting this deep is no model anyone builds; it would only exhaust
    // the stack.
    if (depth >= kMaxDepth) return Fail("nodes nested deeper than " + std::to_string(kMaxDepth) + " levels");
    if (!list->is_array()) return Fail("children must be a list");
    // For each item this settles which object describes the node, then its type and name, adds the
    // node and goes down into its children. Bodies and PMI nodes end the descent: no children are
    // read for them.
    for (const auto& item : *list) {
      if (!item.is_object()) return Fail("a model node is not an object");
      // An instance: the definition's node, with the instance's own members
      // (name, colour, visibility, density, placement) in place of its own.
      const Json* instance = Get(item, "instance");
      const Json* defined = nullptr;
      std::string defName;
      if (instance) {
        if (!instance->is_string()) return Fail("an instance names a definition");
        defName = instance->get<std::string>();
        defined = definitions ? Get(*definitions, defName.c_str()) : nullptr;
        if (!defined || !defined->is_object()) return Fail("no definition \"" + defName + "\"");
        // Holds the definitions on the way down from the root. Two instances of B side by side
        // inside A are fine, but one of A inside B would never end.
        if (!inUse.insert(defName).second) return Fail("definition \"" + defName + "\" contains itself");
      }
      // Takes the name out again however the loop body is left, by return, continue or its normal
      // end. It is set up only after the insertion succeeded, so a refused inner use can't remove
      // the outer one's entry.
      struct Release {
        std::set<std::string>& s;
        std::string name;
        ~Release() {
          if (!name.empty()) s.erase(name);
        }
      } release{inUse, defName};
      // From here on c describes the node, whether it comes from the list or from a definition,
      // and over is set only for an instance.
      const Json& c = defined ? *defined : item;
      const Json* over = defined ? &item : nullptr;
      std::string type = c.contains("type") && c["type"].is_string() ? c["type"].get<std::string>() : "";
      const Json& named = over && Get(*over, "name") ? *over : c;
      std::string name = named.contains("name") && named["name"].is_string() ? named["name"].get<std::string>() : "";
      bool shaped = Get(c, "box") || Get(c, "points") || Get(c, "cylinder") || Get(c, "cone") || Get(c, "sphere");
      // Without a type, an object with geometry is a body and anything else is a part.
      if (type.empty()) type = shaped ? "body" : "part";
      if (type == "body") {
        if (!Body(c, parent, name.empty() ? "Body" : name, over)) return false;
        continue;
      }
      NodeKind kind;
      if (type == "assembly") kind = NodeKind::Assembly;
      else if (type == "part") kind = NodeKind::Part;
      else if (type == "pmi") kind = NodeKind::Pmi;
      else return Fail("unknown model node type \"" + type + "\"");
      Node& n = model.Add(parent, kind, name);
      if (kind == NodeKind::Pmi) {
        if (!Common(c, n) || (over && !Common(*over, n)) || !Pmi(c, n)) return false;
        continue;
      }
      // Children come from the definition, not the instance. The depth grows through definitions
      // as well, so instances can't get round the nesting limit.
      if (!Common(c, n) || (over && !Common(*over, n)) || !Children(c, n, depth + 1)) return false;
    }
    return true;
  }

  // The model's configurations: each a name (and key) with the nodes it
  // shows, hides, places, cuts and highlights, named as the nodes are (every
  // node of the name), its view and its lights; a member with "set" or
  // "group" is a set of such. Read after the nodes.
  struct ConfigurationNames {
    // Names needn't be unique, so one name can lead to several node ids.
    std::multimap<std::string, uint32_t> nodes;
    // One collection for the whole tree of sets: a name used in a nested set can't be used again
    // elsewhere.
    std::set<std::string> seen;
  };

  bool Configurations(const Json& j) {
    const Json* list = Get(j, "configurations");
    if (!list) return true;
    ConfigurationNames names;
    // A lambda can't name itself, so it gets itself as its first argument to go down the tree. The
    // root is not entered, only the nodes below it.
    auto index = [&](auto& self, const Node& n) -> void {
      for (const auto& c : n.children) {
        names.nodes.emplace(c->name, c->id);
        self(self, *c);
      }
    };
    index(index, model.Root());
    auto set = boost::make_shared<zeph::CPanConfigurationSet>();
    if (!ConfigurationList(*list, names, *set, 0)) return false;
    // Attached to the model only after the whole list was read without failure.
    model.configurations = set;
    return true;
  }

  bool ConfigurationList(const Json& list, ConfigurationNames& names, zeph::CPanConfigurationSet& set, int depth) {
    if (!list.is_array()) return Fail("configurations must be a list");
    if (depth >= kMaxDepth) return Fail("configuration sets nested deeper than " + std::to_string(kMaxDepth) + " levels");
    for (const auto& item : list) {
      const Json* name = Get(item, "name");
      if (!name || !name->is_string() || name->get<std::string>().empty())
        return Fail("a configuration needs a name");
      const std::string title = name->get<std::string>();
      if (!names.seen.insert(title).second) return Fail("configuration \"" + title + "\" given twice");
      const Json* members = Get(item, "set");
      const Json* group = Get(item, "group");
      if (members && group) return Fail("configuration \"" + title + "\" is a set and a group");
      boost::shared_ptr<zeph::CPanConfigurationNode> node;
      if (members || group) {
        // Both kinds hold a list read by the same method; only the kind handed to the constructor
        // tells them apart.
        auto inner = boost::make_shared<zeph::CPanConfigurationSet>(members ? zeph::PAN_CONFIG_SET : zeph::PAN_CONFIG_GROUP);
        if (!ConfigurationList(members ? *members : *group, names, *inner, depth + 1)) return false;
        node = inner;
      } else {
        auto c = boost::make_shared<zeph::CPanConfiguration>();
        // Set before the contents are read because messages about unknown nodes quote it. The
        // assignment after the branches is what names the sets.
        c->SetName(title);
        if (!Configuration(item, names, *c)) return false;
        node = c;
      }
      node->SetName(title);
      if (const Json* key = Get(item, "key")) {
        if (!key->is_string()) return Fail("a configuration's key is a text");
        node->SetKey(key->get<std::string>());
      }
      if (const Json* visible = Get(item, "visible")) {
        if (!visible->is_boolean()) return Fail("a configuration's visible is true or false");
        node->SetVisible(visible->get<bool>());
      }
      set.AddElement(node);
    }
    return true;
  }

  bool Configuration(const Json& item, const ConfigurationNames& names, zeph::CPanConfiguration& c) {
    // Applies a change to each node of the given name. A node gets one modifier per configuration,
    // so hiding, placing and cutting the same node meet in one entry instead of piling up.
    auto nodes = [&](const std::string& node, auto&& apply) {
      auto [first, last] = names.nodes.equal_range(node);
      if (first == last) return Fail("configuration \"" + c.GetName() + "\" names no node \"" + node + "\"");
      for (auto it = first; it != last; ++it) {
        auto m = std::find_if(c.m_modifiers.begin(), c.m_modifiers.end(),
                              [&](const auto& x) { return x.node == it->second; });
        if (m == c.m_modifiers.end()) {
          c.m_modifiers.emplace_back();
          // Adding may move the entries in memory, so the iterator has to be taken again.
          m = c.m_modifiers.end() - 1;
          m->node = it->second;
        }
        apply(*m);
      }
      return true;
    };
    // A list of node names, each given to apply.
    auto named = [&](const char* key, auto&& apply) {
      const Json* list = Get(item, key);
      if (!list) return true;
      const std::string what = std::string("a configuration's ") + key + " is a list of node names";
      if (!list->is_array()) return Fail(what);
      for (const auto& n : *list) {
        if (!n.is_string()) return Fail(what);
        if (!nodes(n.get<std::string>(), apply)) return false;
      }
      return true;
    };
    // Hide comes second, and the earlier visibility is removed before the new one is stored, so a
    // node named in both lists ends up hidden.
    for (const char* key : {"show", "hide"}) {
      const bool shown = key[0] == 's';
      if (!named(key, [&](zeph::CPanConfigurationModifier& m) {
            m.attributes.erase(std::remove_if(m.attributes.begin(), m.attributes.end(),
                                              [](const auto& a) { return a.first == DOLV_ATTRIB_VISIBLE; }),
                               m.attributes.end());
            m.attributes.emplace_back(DOLV_ATTRIB_VISIBLE, boost::any(shown));
          }))
        return false;
    }
    if (!named("highlight", [](zeph::CPanConfigurationModifier& m) { m.flags |= zeph::PAN_CONFIGMOD_HIGHLIGHT; }))
      return false;
    if (const Json* places = Get(item, "transforms")) {
      if (!places->is_object()) return Fail("a configuration's transforms map node names to transforms");
      for (const auto& [node, value] : places->items()) {
        CPanTransform t;
        // Transform looks for a member called "transform", so the bare value is wrapped in an
        // object that has one.
        if (!Transform(Json{{"transform", value}}, t)) return false;
        if (!nodes(node, [&](zeph::CPanConfigurationModifier& m) {
              m.flags |= zeph::PAN_CONFIGMOD_TRANSFORM;
              m.transform = t;
            }))
          return false;
      }
    }
    if (const Json* cuts = Get(item, "sections")) {
      const char* what = "a configuration's sections map node names to {\"point\", \"normal\", \"options\"}";
      if (!cuts->is_object()) return Fail(what);
      for (const auto& [node, cut] : cuts->items()) {
        Vec3 point, normal;
        const Json* p = Get(cut, "point");
        const Json* n = Get(cut, "normal");
        const Json* options = Get(cut, "options");
        uint32_t bits = 0;
        // If the cut isn't an object, the lookups give null and the same message covers it.
        if (!p || !n || !Point(*p, point) || !Point(*n, normal) || (options && !Index(*options, 0x100000000ull, bits)))
          return Fail(what);
        if (normal.x == 0 && normal.y == 0 && normal.z == 0) return Fail("a section's normal has length 0");
        if (!nodes(node, [&](zeph::CPanConfigurationModifier& m) {
              m.flags |= zeph::PAN_CONFIGMOD_SECTION;
              m.sectionPoint = {point.x, point.y, point.z};
              m.sectionNormal = {normal.x, normal.y, normal.z};
              m.sectionOptions = bits;
            }))
          return false;
      }
    }
    // The model's own transform.
    if (Get(item, "transform")) {
      if (!Transform(item, c.m_modelTransform)) return false;
      c.m_flags |= zeph::PAN_CONFIG_HASTRANSFORM;
    }
    if (const Json* view = Get(item, "view")) {
      const char* what = "a configuration's view needs a camera (eye, target, up) and a clip range";
      const Json* cam = Get(*view, "camera");
      const Json* clip = Get(*view, "clip");
      const Json* flags = Get(*view, "flags");
      Vec3 eye, target, up;
      // Fails for a missing camera, a missing member and a malformed point alike, so one message
      // serves for the three.
      auto point = [&](const char* key, Vec3& p) {
        const Json* v = cam ? Get(*cam, key) : nullptr;
        return v && Point(*v, p);
      };
      if (!clip || !point("eye", eye) || !point("target", target) || !point("up", up)) return Fail(what);
      zeph::CPanViewOrientation o;
      // The camera is turned into a matrix at once, which is where an eye on its target or an up
      // direction along the sight line comes out.
      if (!CPanCamera({eye.x, eye.y, eye.z}, {target.x, target.y, target.z}, {up.x, up.y, up.z})
               .GetTransform(o.cameraTransform))
        return Fail("a configuration's camera needs its eye off the target and up across the sight line");
      double r[6];
      if (!clip->is_array() || clip->size() != 6) return Fail(what);
      for (size_t i = 0; i < 6; ++i)
        if (!Number((*clip)[i], r[i])) return Fail(what);
      o.clipRange = CPanRange({r[0], r[1], r[2]}, {r[3], r[4], r[5]});
      if (flags && !Index(*flags, 0x100000000ull, o.viewFlags)) return Fail("a view's flags are a number");
      c.SetViewOrientation(o);
    }
    if (const Json* lights = Get(item, "lights")) {
      const char* what = "a configuration's lights are a list of {\"color\", \"kind\", \"at\"}";
      if (!lights->is_array()) return Fail(what);
      std::vector<zeph::CPanLight> out;
      for (const auto& l : *lights) {
        zeph::CPanLight light;
        Vec3 at;
        // White unless the light names a colour.
        COLORREF colour = 0xFFFFFF;
        const Json* kind = Get(l, "kind");
        const Json* position = Get(l, "at");
        // A malformed colour has already stored its own message, and since the first one is kept,
        // the general text below doesn't replace it.
        if (!l.is_object() || !Color(l, colour) || !position || !Point(*position, at) ||
            (kind && !Index(*kind, 0x100000000ull, light.kind)))
          return Fail(what);
        light.colour = colour;
        light.position = {at.x, at.y, at.z};
        out.push_back(light);
      }
      c.SetLights(std::move(out));
    }
    return true;
  }
};

}  // namespace

// Builds the model on the side and gives it to the document only at the end, so after a failure
// the document still has what it had before. The units are taken over from the document's
// insertion settings, which therefore have to be known by this time.
int ReadJsonModel(const nlohmann::json& j, LoadContext& ctx, Document& doc, std::string& why) {
  if (!j.is_object()) {
    why = "the model is not an object";
    return PAN_ERR_BADFORMAT;
  }
  auto model = std::make_shared<Model>();
  JsonModelReader r{*model, ctx};
  r.definitions = j.contains("definitions") ? &j["definitions"] : nullptr;
  if (r.definitions && !r.definitions->is_object()) {
    why = "model: definitions must be an object";
    return PAN_ERR_BADFORMAT;
  }
  if (j.contains("name") && j["name"].is_string()) model->name = j["name"].get<std::string>();
  model->units = doc.insertion.units;
  // The top object is read like any other node, for the root. Configurations come last because
  // they look nodes up by name, and the && chain stops at the first failure.
  if (!r.Common(j, model->Root()) || !r.Children(j, model->Root()) || !r.Configurations(j)) {
    // An interruption is no format error and leaves the reason untouched.
    if (r.stopped) return PAN_ERR_INTERRUPTED;
    why = "model: " + r.error;
    return PAN_ERR_BADFORMAT;
  }
  doc.model = std::move(model);
  doc.hints |= PAN_HINT_3DMODEL;
  return PAN_ERR_NONE;
}

namespace {

// The first colour up the tree from a node (none: the painter's).
COLORREF NodeColor(const Node* n) {
  // A colour of 0xFFFFFFFF marks a node without one of its own. A null node passes through the
  // loop unentered and gives kByLayer.
  for (; n; n = n->parent)
    if (n->color != 0xFFFFFFFF) return n->color;
  return kByLayer;
}

}  // namespace

void DrawModelPage(const Model& model, Page& page, const std::map<uint32_t, COLORREF>* highlights) {
  Box box = WorldBox(model.Root());
  // The extents of a model without any geometry, so that the page still has a size.
  double x0 = 0, y0 = 0, x1 = 1, y1 = 1;
  if (!box.Empty()) {
    x0 = box.lo.x, y0 = box.lo.y, x1 = box.hi.x, y1 = box.hi.y;
    // A model with no width would give empty extents: with both sides at 5 the range becomes 4.5
    // to 5.5.
    if (!(x1 > x0)) x0 -= 0.5, x1 += 0.5;
    if (!(y1 > y0)) y0 -= 0.5, y1 += 0.5;
  }
  page.extents = CPanRange({x0, y0, 0}, {x1, y1, 0});
  // Cleared first, so the same page can be drawn again with other highlights.
  page.entities.clear();
  // The edges seen from above, each a polyline with its node's id; an edge
  // under a highlighted node takes the nearest highlight's colour.
  struct Walker {
    Page& page;
    const std::map<uint32_t, COLORREF>* highlights;
    void Walk(const Node& n, const COLORREF* highlight) {
      // Returns before the children are visited, so a hidden node takes its whole subtree off the
      // page.
      if (n.Hidden()) return;
      if (highlights) {
        auto it = highlights->find(n.id);
        // The root is left out, so a highlight on it doesn't colour the whole page. The pointer is
        // passed down by value, so a highlight ends with its own subtree.
        if (it != highlights->end() && n.kind != NodeKind::Model) highlight = &it->second;
      }
      if (n.kind == NodeKind::Edge) {
        Primitives p;
        CollectPrimitives(n, 0, p);
        Entity e;
        e.id = n.id;
        e.type = EntityType::Polyline;
        e.layer = n.LayerId();
        for (const auto& pr : p.prims) {
          const Vec3& a = p.points[pr.v[0]];
          const Vec3& b = p.points[pr.v[pr.n - 1]];
          // The first piece gives its start and each piece its end: pieces 0-1 and 1-2 become the
          // points 0, 1, 2. This relies on the pieces following each other along the edge.
          if (e.points.empty()) e.points.push_back({a.x, a.y, a.z});
          e.points.push_back({b.x, b.y, b.z});
        }
        COLORREF own = NodeColor(n.OwningBody());
        // The highlight is assigned after the body's colour, so it wins. With neither, the entity
        // keeps its default colour.
        if (own != kByLayer) e.color = own;
        if (highlight) e.color = *highlight;
        if (e.points.size() >= 2) page.entities.push_back(std::move(e));
        return;
      }
      for (const auto& c : n.children) Walk(*c, highlight);
    }
  } walker{page, highlights};
  walker.Walk(model.Root(), nullptr);
}

// The position counts from 1. A document that already has pages gets no model page for a position
// below 1, but the hints are set all the same; one without pages gets it whatever the position.
void AddModelPage(Document& doc, int at) {
  if (!doc.model) return;
  // A viewpoint turns the model's camera.
  doc.hints |= PAN_HINT_3DMODEL | PAN_HINT_VIEWPOINT;
  if (!doc.pages.empty() && at < 1) return;
  Page page;
  page.title = "Model";
  DrawModelPage(*doc.model, page, nullptr);
  doc.model->ownPage = true;
  if (doc.pages.empty()) {
    doc.pages.push_back(std::move(page));
    return;
  }
  // Among drawing pages only the model's page is 3D.
  at = std::min<int>(at, int(doc.pages.size()) + 1);
  // The 3D hint moves from the document to the model's page, so the drawing pages aren't taken for
  // 3D ones.
  doc.hints &= ~PAN_HINT_3DMODEL;
  page.hints |= PAN_HINT_3DMODEL;
  doc.model->page = at;
  doc.pages.insert(doc.pages.begin() + (at - 1), std::move(page));
}

}  // namespace ctlbase::model3d
