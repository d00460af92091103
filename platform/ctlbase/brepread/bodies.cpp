// Measuring and meshing the bodies of a model in forked workers. The reader
// forks a worker (it holds the shapes already, and is single-threaded) that
// goes through the bodies and writes, for each, its exact figures and the
// triangulation of each face as frames into a pipe; the reader watches the
// time each step takes and the worker's memory, ends a worker that passes
// a budget or fails, and forks the next one to go on with coarser settings
// or past what failed. The triangulations come back as plain records, and
// the reader joins them into one mesh a body, faces meeting along their
// edges.
#include "bodies.h"


#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <unordered_map>

#include <BRepAdaptor_Curve.hxx>
#include <BRepAdaptor_Surface.hxx>
#include <BRepBndLib.hxx>
#include <BRepGProp.hxx>
#include <BRepMesh_IncrementalMesh.hxx>
#include <BRepTools.hxx>
#include <BRep_Tool.hxx>
#include <Bnd_Box.hxx>
#include <GCPnts_AbscissaPoint.hxx>
#include <GCPnts_TangentialDeflection.hxx>
#include <GProp_GProps.hxx>
#include <Poly_Triangulation.hxx>
#include <Standard_Failure.hxx>
#include <Standard_OutOfMemory.hxx>
#include <TopExp.hxx>
#include <TopExp_Explorer.hxx>
#include <TopTools_IndexedDataMapOfShapeListOfShape.hxx>
#include <TopTools_IndexedMapOfShape.hxx>
#include <TopoDS.hxx>

#include "geometry.h"
#include "helper/procstat.h"
#include "model3d/pointindex.h"
#include "textcheck.h"

namespace brepread {
namespace {

using namespace ctlbase::model3d;
using ctlbase::helper::MonotonicSeconds;
using ctlbase::helper::ResidentMb;
using ctlbase::helper::TakeFrame;
using ctlbase::helper::WriteFrame;

// A face meshes at most this many steps coarser than asked.
constexpr int kMaxCoarse = 3;
// The exit status of a worker that ran out of memory.
constexpr int kOutOfMemory = 4;

// ---- The worker's side ----------------------------------------------------------

// The chordal deviation (a share of the body's size) and the angle of a
// level, c steps coarser.
void Settings(int level, int coarse, double size, double& deflection, double& angle) {
  const double share = level == kMeshLow ? 0.01 : level == kMeshHigh ? 0.0005 : 0.002;
  angle = level == kMeshLow ? 0.5 : level == kMeshHigh ? 0.1 : 0.25;
  deflection = size * share * std::pow(4.0, coarse);
  angle = std::min(1.0, angle * std::pow(2.0, coarse));
}

double SizeOf(const TopoDS_Shape& shape) {
  Bnd_Box box;
  BRepBndLib::Add(shape, box);
  const double size = box.IsVoid() ? 1 : std::sqrt(box.SquareExtent());
  return size > 0 && std::isfinite(size) ? size : 1;
}

BrepExact FaceExact(const TopoDS_Face& face, const gp_Pnt& centroid) {
  BrepExact a;
  BRepAdaptor_Surface s(face);
  double u0, u1, v0, v1;
  BRepTools::UVBounds(face, u0, u1, v0, v1);
  switch (s.GetType()) {
    case GeomAbs_Plane: {
      const gp_Ax3 ax = s.Plane().Position();
      a.kind = 1;
      Put(a.centre, centroid.XYZ());
      gp_Dir n = ax.Direction();
      if (face.Orientation() == TopAbs_REVERSED) n.Reverse();
      Put(a.axis, n.XYZ());
      Put(a.xdir, ax.XDirection().XYZ());
      break;
    }
    case GeomAbs_Cylinder: {
      const gp_Cylinder c = s.Cylinder();
      const gp_Ax3 ax = c.Position();
      a.kind = 2;
      a.radius = c.Radius();
      Put(a.axis, ax.Direction().XYZ());
      Put(a.xdir, ax.XDirection().XYZ());
      Put(a.centre, ax.Location().XYZ() + ax.Direction().XYZ() * v0);
      a.height = v1 - v0;
      break;
    }
    case GeomAbs_Cone: {
      const gp_Cone c = s.Cone();
      const gp_Ax3 ax = c.Position();
      const double sa = std::sin(c.SemiAngle()), ca = std::cos(c.SemiAngle());
      a.kind = 3;
      Put(a.axis, ax.Direction().XYZ());
      Put(a.xdir, ax.XDirection().XYZ());
      Put(a.centre, ax.Location().XYZ() + ax.Direction().XYZ() * (v0 * ca));
      a.radius = c.RefRadius() + v0 * sa;
      a.radius2 = c.RefRadius() + v1 * sa;
      a.height = (v1 - v0) * ca;
      break;
    }
    case GeomAbs_Sphere: {
      const gp_Sphere sp = s.Sphere();
      a.kind = 4;
      Put(a.centre, sp.Location().XYZ());
      a.radius = sp.Radius();
      Put(a.xdir, sp.Position().XDirection().XYZ());
      Put(a.axis, sp.Position().Direction().XYZ());
      break;
    }
    default: break;
  }
  return a;
}

// A circular edge: its circle and the arc of it the edge spans.
BrepExact EdgeExact(const TopoDS_Edge& edge) {
  BrepExact a;
  if (BRep_Tool::Degenerated(edge) || !BRep_Tool::IsGeometric(edge)) return a;
  BRepAdaptor_Curve c(edge);
  if (c.GetType() != GeomAbs_Circle) return a;
  const gp_Circ circle = c.Circle();
  a.kind = 5;
  PutFrame(circle.Position(), a.centre, a.axis, a.xdir);
  a.radius = circle.Radius();
  Span(c.FirstParameter(), c.LastParameter(), a.start, a.end);
  return a;
}

class Worker {
 public:
  Worker(int fd, const std::vector<TopoDS_Shape>& shapes, int level) : fd_(fd), shapes_(shapes), level_(level) {}

  void Exact(uint32_t b) {
    const TopoDS_Shape& shape = shapes_[b];
    TopTools_IndexedMapOfShape faces, edges, vertices;
    TopExp::MapShapes(shape, TopAbs_FACE, faces);
    TopExp::MapShapes(shape, TopAbs_EDGE, edges);
    TopExp::MapShapes(shape, TopAbs_VERTEX, vertices);
    BrepBodyRecord r;
    for (int f = 1; f <= faces.Extent(); ++f) {
      const TopoDS_Face& face = TopoDS::Face(faces(f));
      GProp_GProps props;
      BRepGProp::SurfaceProperties(face, props);
      BrepFaceRecord fr;
      fr.area = props.Mass();
      Put(fr.centroid, props.CentreOfMass().XYZ());
      fr.exact = FaceExact(face, props.CentreOfMass());
      r.faces.push_back(fr);
    }
    for (int e = 1; e <= edges.Extent(); ++e) {
      const TopoDS_Edge& edge = TopoDS::Edge(edges(e));
      BrepEdgeRecord er;
      if (!BRep_Tool::Degenerated(edge) && BRep_Tool::IsGeometric(edge))
        er.length = GCPnts_AbscissaPoint::Length(BRepAdaptor_Curve(edge));
      er.exact = EdgeExact(edge);
      r.edges.push_back(er);
    }
    r.vertices = uint32_t(vertices.Extent());
    bool solid = false;
    for (TopExp_Explorer ex(shape, TopAbs_SOLID); ex.More() && !solid; ex.Next()) solid = true;
    if (solid) {
      GProp_GProps props;
      BRepGProp::VolumeProperties(shape, props);
      r.volume = props.Mass();
      if (r.volume > 0 && std::isfinite(r.volume)) {
        r.solid = 1;
        Put(r.centroid, props.CentreOfMass().XYZ());
        // The inertia matrix holds the integrals of y y + z z, ... on its
        // diagonal and minus those of x y, ... off it.
        const gp_Mat m = props.MatrixOfInertia();
        const double half = (m.Value(1, 1) + m.Value(2, 2) + m.Value(3, 3)) / 2;
        for (int i = 0; i < 3; ++i)
          for (int j = 0; j < 3; ++j) r.second[i * 3 + j] = (i == j ? half : 0) - m.Value(i + 1, j + 1);
      }
    }
    Packer o;
    o.U32(b);
    PackFigures(o, r);
    WriteFrame(fd_, 'x', o.bytes);
  }

  // Meshes the body whole (from face -1) or face by face from `face`, the
  // first of them `coarse` steps coarser.
  void Mesh(uint32_t b, int face, int coarse) {
    const TopoDS_Shape& shape = shapes_[b];
    TopTools_IndexedMapOfShape faces, edges;
    TopExp::MapShapes(shape, TopAbs_FACE, faces);
    TopExp::MapShapes(shape, TopAbs_EDGE, edges);
    const double size = SizeOf(shape);
    IMeshTools_Parameters p;
    p.InParallel = false;
    if (face < 0) {
      Settings(level_, coarse, size, p.Deflection, p.Angle);
      BRepMesh_IncrementalMesh(shape, p);
      for (int f = 1; f <= faces.Extent(); ++f) Send(b, f - 1, coarse, TopoDS::Face(faces(f)), edges);
    } else {
      for (int f = face + 1; f <= faces.Extent(); ++f, coarse = 0) {
        Packer k;
        k.U32(b);
        k.U32(uint32_t(f - 1));
        k.I32(coarse);
        WriteFrame(fd_, 'k', k.bytes);
        Settings(level_, coarse, size, p.Deflection, p.Angle);
        BRepMesh_IncrementalMesh(faces(f), p);
        Send(b, f - 1, coarse, TopoDS::Face(faces(f)), edges);
      }
    }
    // Edges on no face (wires of a body): along their curves.
    Packer wires;
    wires.U32(b);
    WriteFrame(fd_, 'e', wires.bytes);
    TopTools_IndexedDataMapOfShapeListOfShape owners;
    TopExp::MapShapesAndAncestors(shape, TopAbs_EDGE, TopAbs_FACE, owners);
    double deflection, angle;
    Settings(level_, 0, size, deflection, angle);
    for (int e = 1; e <= edges.Extent(); ++e) {
      const TopoDS_Edge& edge = TopoDS::Edge(edges(e));
      const int at = owners.FindIndex(edge);
      if ((at && !owners(at).IsEmpty()) || BRep_Tool::Degenerated(edge) || !BRep_Tool::IsGeometric(edge)) continue;
      BRepAdaptor_Curve curve(edge);
      GCPnts_TangentialDeflection walk(curve, angle, deflection);
      std::vector<double> pts;
      for (int i = 1; i <= walk.NbPoints(); ++i) {
        const gp_Pnt q = walk.Value(i);
        pts.insert(pts.end(), {q.X(), q.Y(), q.Z()});
      }
      Packer o;
      o.U32(b);
      o.U32(uint32_t(e - 1));
      o.List(pts);
      WriteFrame(fd_, 'w', o.bytes);
    }
    Packer o;
    o.U32(b);
    WriteFrame(fd_, 'm', o.bytes);
  }

 private:
  // A face's triangulation in the body's coordinates, its triangles turned
  // as the face is, and the polylines of its edges on it.
  void Send(uint32_t b, int f, int coarse, const TopoDS_Face& face, const TopTools_IndexedMapOfShape& edges) {
    std::vector<double> nodes;
    std::vector<uint32_t> tris, edgeIds, edgeOffsets{0}, edgeNodes;
    TopLoc_Location loc;
    Handle(Poly_Triangulation) tri = BRep_Tool::Triangulation(face, loc);
    if (!tri.IsNull()) {
      const gp_Trsf trsf = loc.Transformation();
      for (int i = 1; i <= tri->NbNodes(); ++i) {
        const gp_Pnt q = tri->Node(i).Transformed(trsf);
        nodes.insert(nodes.end(), {q.X(), q.Y(), q.Z()});
      }
      const bool reversed = face.Orientation() == TopAbs_REVERSED;
      for (int i = 1; i <= tri->NbTriangles(); ++i) {
        int a, c, d;
        tri->Triangle(i).Get(a, c, d);
        if (reversed) std::swap(c, d);
        if (a < 1 || c < 1 || d < 1 || a > tri->NbNodes() || c > tri->NbNodes() || d > tri->NbNodes()) continue;
        tris.insert(tris.end(), {uint32_t(a - 1), uint32_t(c - 1), uint32_t(d - 1)});
      }
      for (TopExp_Explorer ex(face, TopAbs_EDGE); ex.More(); ex.Next()) {
        const TopoDS_Edge& edge = TopoDS::Edge(ex.Current());
        const int e = edges.FindIndex(edge);
        if (e < 1 || BRep_Tool::Degenerated(edge)) continue;
        TopLoc_Location eloc;
        Handle(Poly_PolygonOnTriangulation) poly = BRep_Tool::PolygonOnTriangulation(edge, tri, eloc);
        if (poly.IsNull()) continue;
        edgeIds.push_back(uint32_t(e - 1));
        for (int i = 1; i <= poly->NbNodes(); ++i) {
          const int n = poly->Node(i);
          if (n >= 1 && n <= tri->NbNodes()) edgeNodes.push_back(uint32_t(n - 1));
        }
        edgeOffsets.push_back(uint32_t(edgeNodes.size()));
      }
    }
    Packer o;
    o.U32(b);
    o.U32(uint32_t(f));
    o.I32(coarse);
    o.List(nodes);
    o.List(tris);
    o.List(edgeIds);
    o.List(edgeOffsets);
    o.List(edgeNodes);
    WriteFrame(fd_, 'f', o.bytes);
  }

  int fd_;
  const std::vector<TopoDS_Shape>& shapes_;
  int level_;
};

// ---- The reader's side ------------------------------------------------------------

// One face's triangulation as the worker sent it.
struct FaceMesh {
  int coarse = 0;
  std::vector<double> nodes;
  std::vector<uint32_t> tris, edgeIds, edgeOffsets, edgeNodes;
};

// What came of one body: its faces' meshes and its wires, joined at the
// end into the body's mesh record.
struct Collected {
  std::vector<FaceMesh> faces;
  std::unordered_map<uint32_t, std::vector<double>> wires;
};

// Joins the faces' triangulations into one mesh: equal points once, so that
// faces meet along their edges; each edge's polyline from the first face
// that has it; each vertex its point.
BrepMeshRecord Join(const TopoDS_Shape& shape, int level, const Collected& c) {
  TopTools_IndexedMapOfShape faces, edges, vertices;
  TopExp::MapShapes(shape, TopAbs_FACE, faces);
  TopExp::MapShapes(shape, TopAbs_EDGE, edges);
  TopExp::MapShapes(shape, TopAbs_VERTEX, vertices);
  const size_t nf = size_t(faces.Extent()), ne = size_t(edges.Extent()), nv = size_t(vertices.Extent());
  std::vector<std::vector<uint32_t>> lists(nf + ne + nv);
  BrepMeshRecord m;
  m.level = level;
  PointIndex<double> seen;
  auto point = [&](double x, double y, double z) {
    bool added = false;
    const uint32_t i = seen.Of(x, y, z, &added);
    if (added) m.points.insert(m.points.end(), {x == 0 ? 0.0 : x, y == 0 ? 0.0 : y, z == 0 ? 0.0 : z});
    return i;
  };
  for (size_t f = 0; f < nf && f < c.faces.size(); ++f) {
    const FaceMesh& fm = c.faces[f];
    std::vector<uint32_t> index(fm.nodes.size() / 3);
    for (size_t i = 0; i < index.size(); ++i) index[i] = point(fm.nodes[i * 3], fm.nodes[i * 3 + 1], fm.nodes[i * 3 + 2]);
    for (size_t t = 0; t + 2 < fm.tris.size(); t += 3) {
      if (fm.tris[t] >= index.size() || fm.tris[t + 1] >= index.size() || fm.tris[t + 2] >= index.size()) continue;
      lists[f].push_back(uint32_t(m.triangles.size() / 3));
      m.triangles.insert(m.triangles.end(), {index[fm.tris[t]], index[fm.tris[t + 1]], index[fm.tris[t + 2]]});
    }
    for (size_t k = 0; k < fm.edgeIds.size() && k + 1 < fm.edgeOffsets.size(); ++k) {
      const uint32_t e = fm.edgeIds[k];
      if (e >= ne || !lists[nf + e].empty()) continue;
      for (uint32_t i = fm.edgeOffsets[k]; i < fm.edgeOffsets[k + 1] && i < fm.edgeNodes.size(); ++i)
        if (fm.edgeNodes[i] < index.size()) lists[nf + e].push_back(index[fm.edgeNodes[i]]);
    }
  }
  for (const auto& [e, pts] : c.wires)
    if (e < ne && lists[nf + e].empty())
      for (size_t i = 0; i + 2 < pts.size(); i += 3) lists[nf + e].push_back(point(pts[i], pts[i + 1], pts[i + 2]));
  for (size_t v = 0; v < nv; ++v) {
    const gp_Pnt q = BRep_Tool::Pnt(TopoDS::Vertex(vertices(int(v + 1))));
    lists[nf + ne + v] = {point(q.X(), q.Y(), q.Z())};
  }
  m.offsets.push_back(0);
  for (const auto& l : lists) {
    m.indices.insert(m.indices.end(), l.begin(), l.end());
    m.offsets.push_back(uint32_t(m.indices.size()));
  }
  return m;
}

// The area of a face's triangles.
double MeshArea(const FaceMesh& fm) {
  const size_t n = fm.nodes.size() / 3;
  double area = 0;
  for (size_t t = 0; t + 2 < fm.tris.size(); t += 3) {
    if (fm.tris[t] >= n || fm.tris[t + 1] >= n || fm.tris[t + 2] >= n) continue;
    const double* a = &fm.nodes[fm.tris[t] * 3];
    const double* b = &fm.nodes[fm.tris[t + 1] * 3];
    const double* c = &fm.nodes[fm.tris[t + 2] * 3];
    const gp_Vec u(b[0] - a[0], b[1] - a[1], b[2] - a[2]), v(c[0] - a[0], c[1] - a[1], c[2] - a[2]);
    area += u.Crossed(v).Magnitude() / 2;
  }
  return area;
}

// Whether a face's mesh covers its exact area: no less than 99 % of what
// chords at the mesh's angle reach on a face curved both ways (less: the
// kernel left part of it bare), no more than 102 % (more: triangles folded
// over each other).
bool Covers(double meshed, double exact, int level, int coarse) {
  if (!(exact > 0) || !std::isfinite(exact)) return true;
  double deflection, angle;
  Settings(level, coarse, 1, deflection, angle);
  const double chords = std::sin(angle / 2) / (angle / 2);
  return meshed >= 0.99 * chords * chords * exact && meshed <= 1.02 * exact;
}

const char* LevelName(int level) { return level == kMeshLow ? "low" : level == kMeshHigh ? "high" : "medium"; }

}  // namespace

void MeshBodies(const std::vector<TopoDS_Shape>& shapes, const std::vector<uint32_t>& which, int level, bool exact,
                const MeshBudget& budget, const std::vector<std::string>& names, Frames& frames,
                std::vector<BrepBodyRecord>& records) {
  const double started = MonotonicSeconds();
  auto late = [&] { return MonotonicSeconds() - started > budget.totalSeconds; };
  auto nameOf = [&](uint32_t b) {
    return b < names.size() && !names[b].empty() ? "\"" + names[b] + "\"" : "body " + std::to_string(b + 1);
  };
  std::vector<int> faceCounts(shapes.size(), 0);
  for (uint32_t b : which) {
    TopTools_IndexedMapOfShape faces;
    TopExp::MapShapes(shapes[b], TopAbs_FACE, faces);
    faceCounts[b] = faces.Extent();
  }
  // Where the next worker starts: the body (an index into `which`),
  // whether its figures are still wanted, and the face it meshes from (-1:
  // the body whole) at how many steps coarser.
  size_t next = 0;
  bool wantExact = exact;
  int fromFace = -1, coarse = 0, failures = 0;
  Collected collected;
  std::vector<std::string> coarser, lost, incomplete;
  auto advance = [&] {
    collected = Collected();
    ++next;
    wantExact = exact;
    fromFace = -1;
    coarse = late() ? kMaxCoarse : 0;
    failures = 0;
  };
  while (next < which.size()) {
    const uint32_t body = which[next];
    int fds[2];
    if (::pipe(fds) != 0) return;
    std::fflush(nullptr);
    const pid_t pid = ::fork();
    if (pid == 0) {
      // The worker: it ends with the reader and writes only to its pipe.
      ::prctl(PR_SET_PDEATHSIG, SIGKILL);
      ::close(fds[0]);
      ::close(ctlbase::helper::kOutput);
      try {
        Worker w(fds[1], shapes, level);
        for (size_t i = next; i < which.size(); ++i) {
          const uint32_t b = which[i];
          Packer o;
          o.U32(b);
          WriteFrame(fds[1], 'b', o.bytes);
          if (i == next ? wantExact : exact) w.Exact(b);
          if (i == next) w.Mesh(b, fromFace, coarse);
          else w.Mesh(b, -1, late() ? kMaxCoarse : 0);
        }
      } catch (const Standard_OutOfMemory&) {
        ::_exit(kOutOfMemory);
      } catch (const std::bad_alloc&) {
        ::_exit(kOutOfMemory);
      } catch (...) {
        ::_exit(3);
      }
      ::_exit(0);
    }
    ::close(fds[1]);
    if (pid < 0) {
      ::close(fds[0]);
      return;
    }
    // Watching the worker: the step it is at and since when.
    enum class Step { Between, Exact, Whole, Face, Wires } step = Step::Between;
    int face = fromFace, faceCoarse = coarse;
    double since = MonotonicSeconds();
    std::string in;
    bool over = false, large = false;
    for (bool open = true; open;) {
      // A step's budget: a body's figures 10 s and a twentieth of a second
      // a face; a body meshed whole twice a face's time and a twentieth of
      // it for each face; one face its time.
      const int nf = faceCounts[next < which.size() ? which[next] : body];
      const double allowed = step == Step::Exact   ? 10 + 0.05 * nf
                             : step == Step::Whole ? budget.faceSeconds * (2 + nf / 20.0)
                             : step == Step::Face  ? budget.faceSeconds
                                                   : 10;
      over = MonotonicSeconds() - since > allowed;
      large = budget.megabytes && ResidentMb(pid) > budget.megabytes;
      if (over || large) {
        ::kill(pid, SIGKILL);
        break;
      }
      pollfd p{fds[0], POLLIN, 0};
      const int r = ::poll(&p, 1, 50);
      if (r < 0 && errno == EINTR) continue;
      if (r == 0) {
        frames.Progress();
        continue;
      }
      char block[1 << 16];
      const ssize_t n = ::read(fds[0], block, sizeof block);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) break;
      in.append(block, size_t(n));
      char kind;
      std::string frame;
      while (TakeFrame(in, kind, frame)) {
        Unpacker u(frame.data(), frame.size());
        uint32_t b = 0;
        if (!u.U32(b) || next >= which.size() || b != which[next]) continue;
        frames.Progress();
        since = MonotonicSeconds();
        if (kind == 'b') {
          const bool resumed = fromFace >= 0;
          step = wantExact ? Step::Exact : resumed ? Step::Face : Step::Whole;
          face = fromFace;
          faceCoarse = coarse;
          // A body taken up again keeps the faces meshed before.
          if (!resumed || collected.faces.size() != size_t(faceCounts[b])) {
            collected = Collected();
            collected.faces.assign(size_t(faceCounts[b]), FaceMesh());
          }
          frames.Stage("meshing " + nameOf(b));
        } else if (kind == 'x') {
          UnpackFigures(u, records[b]);
          wantExact = false;
          step = fromFace >= 0 ? Step::Face : Step::Whole;
        } else if (kind == 'k') {
          uint32_t f = 0;
          int32_t c = 0;
          u.U32(f), u.I32(c);
          step = Step::Face;
          face = int(f);
          faceCoarse = c;
        } else if (kind == 'f') {
          uint32_t f = 0;
          FaceMesh fm;
          u.U32(f), u.I32(fm.coarse), u.List(fm.nodes), u.List(fm.tris), u.List(fm.edgeIds), u.List(fm.edgeOffsets),
              u.List(fm.edgeNodes);
          if (f < collected.faces.size()) {
            if (fm.coarse > 0)
              coarser.push_back("face " + std::to_string(f + 1) + " of " + nameOf(b) + " (" +
                                std::to_string(1 << (2 * fm.coarse)) + " times coarser)");
            // The exact area, where the figures were sent first.
            if (f < records[b].faces.size()) {
              const double meshed = MeshArea(fm), area = records[b].faces[f].area;
              if (!Covers(meshed, area, level, fm.coarse))
                incomplete.push_back("face " + std::to_string(f + 1) + " of " + nameOf(b) + " is meshed over " +
                                     std::to_string(int(std::lround(100 * meshed / area))) + " % of its area");
            }
            collected.faces[f] = std::move(fm);
          }
        } else if (kind == 'e') {
          step = Step::Wires;
        } else if (kind == 'w') {
          uint32_t e = 0;
          std::vector<double> pts;
          u.U32(e), u.List(pts);
          collected.wires[e] = std::move(pts);
        } else if (kind == 'm') {
          records[b].mesh = Join(shapes[b], level, collected);
          advance();
          step = Step::Between;
        }
      }
    }
    ::close(fds[0]);
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    if (next >= which.size()) break;
    if (WIFEXITED(status) && WEXITSTATUS(status) == kOutOfMemory) large = true;
    // The worker ended inside a step: what it was doing is done another
    // way, or left out.
    const uint32_t b = which[next];
    const std::string why = large ? "too large" : over ? "too slow" : "the kernel failed on it";
    if (step == Step::Between) {
      // Before it began the body: once more, then the body goes.
      if (++failures < 2) continue;
      step = Step::Exact;
    }
    if (step == Step::Exact) {
      lost.push_back(nameOf(b) + " (" + why + ")");
      records[b] = BrepBodyRecord();
      advance();
    } else if (step == Step::Wires || (step == Step::Face && face >= faceCounts[b])) {
      // Past its faces: the body keeps them without the loose edges that
      // failed (a worker taken up after the last face would fail there again).
      lost.push_back("the loose edges of " + nameOf(b) + " (" + why + ")");
      records[b].mesh = Join(shapes[b], level, collected);
      advance();
    } else if (step == Step::Whole) {
      // Face by face, from the first.
      fromFace = 0;
      coarse = late() ? kMaxCoarse : 0;
      collected = Collected();
    } else if (faceCoarse < kMaxCoarse && !large) {
      // This face again, coarser; the faces meshed before it stay.
      fromFace = face;
      coarse = faceCoarse + 1;
    } else {
      lost.push_back("face " + std::to_string(face + 1) + " of " + nameOf(b) + " (" + why + " to mesh)");
      fromFace = std::min(face + 1, faceCounts[b]);
      coarse = late() ? kMaxCoarse : 0;
    }
  }
  if (!coarser.empty())
    frames.Note("meshed coarser than the " + std::string(LevelName(level)) + " resolution, to mesh in time: " +
                FewOf(coarser));
  if (!lost.empty()) frames.Note("left out: " + FewOf(lost));
  if (!incomplete.empty()) frames.Note("meshed in part: " + FewOf(incomplete));
}

}  // namespace brepread
