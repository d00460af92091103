// The fixtures' solids made and written by the B-rep kernel.
#include "brepfixtures.h"

#include <cmath>

#include <BRepBndLib.hxx>
#include <BRepBuilderAPI_MakeEdge.hxx>
#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepBuilderAPI_MakePolygon.hxx>
#include <BRepBuilderAPI_MakeVertex.hxx>
#include <BRepBuilderAPI_Transform.hxx>
#include <Bnd_Box.hxx>
#include <BRepBuilderAPI_MakeWire.hxx>
#include <BRepLib.hxx>
#include <BRepOffsetAPI_MakePipeShell.hxx>
#include <BRepPrimAPI_MakeBox.hxx>
#include <BRepPrimAPI_MakeCylinder.hxx>
#include <GCE2d_MakeSegment.hxx>
#include <Geom2d_TrimmedCurve.hxx>
#include <Geom_CylindricalSurface.hxx>
#include <IGESCAFControl_Writer.hxx>
#include <IGESControl_Controller.hxx>
#include <IGESControl_Writer.hxx>
#include <Interface_Static.hxx>
#include <Message.hxx>
#include <Message_Messenger.hxx>
#include <Message_Printer.hxx>
#include <STEPCAFControl_Writer.hxx>
#include <STEPControl_Controller.hxx>
#include <STEPControl_Writer.hxx>
#include <TDataStd_Name.hxx>
#include <TDocStd_Document.hxx>
#include <XCAFApp_Application.hxx>
#include <XCAFDoc_DocumentTool.hxx>
#include <XCAFDoc_ShapeTool.hxx>
#include <gp_Ax1.hxx>
#include <gp_Ax3.hxx>
#include <gp_Circ.hxx>
#include <gp_Trsf.hxx>

namespace brepfixtures {
namespace {

// Sweeps a circle of radius `wire` along a helix, which is drawn as a straight line in the (u, v)
// plane of a cylinder, u being the angle in radians and v the height. Two turns run from (0, 0) to
// (4 pi, 6), so the spring climbs 6 along z.
TopoDS_Shape SpringShape(double turns, double wire) {
  const double radius = 10, pitch = 3;
  Handle(Geom_CylindricalSurface) cylinder = new Geom_CylindricalSurface(gp_Ax3(gp::XOY()), radius);
  Handle(Geom2d_TrimmedCurve) line = GCE2d_MakeSegment(gp_Pnt2d(0, 0), gp_Pnt2d(2 * M_PI * turns, pitch * turns));
  TopoDS_Edge helix = BRepBuilderAPI_MakeEdge(line, cylinder);
  // An edge made from a 2D line on a surface has no 3D curve yet; the sweep needs one to follow.
  BRepLib::BuildCurves3d(helix);
  const TopoDS_Wire path = BRepBuilderAPI_MakeWire(helix);
  BRepOffsetAPI_MakePipeShell pipe(path);
  // A constant binormal along z holds the profile at a steady tilt to the spring's axis, so it
  // does not twist on its way round.
  pipe.SetMode(gp_Dir(0, 0, 1));
  // The profile is centred on the start of the helix, (10, 0, 0), and its normal is the tangent
  // there: 10 along y for every pitch / (2 pi), about 0.48, along z.
  pipe.Add(BRepBuilderAPI_MakeWire(
      BRepBuilderAPI_MakeEdge(gp_Circ(gp_Ax2(gp_Pnt(radius, 0, 0), gp_Dir(0, radius, pitch / (2 * M_PI))), wire))));
  pipe.Build();
  // Build leaves an open tube; capping its ends into a solid has to come after it.
  pipe.MakeSolid();
  return pipe.Shape();
}

TopoDS_Shape Shape(const Solid& s) {
  // The writers' statistics go nowhere.
  static const bool quiet = [] {
    // Runs once, when the first solid is made, and holds for the whole process because the default
    // messenger is shared. Naming the base printer class removes printers of derived classes too.
    Message::DefaultMessenger()->RemovePrinters(STANDARD_TYPE(Message_Printer));
    return true;
  }();
  (void)quiet;
  switch (s.kind) {
    case Solid::Cylinder: {
      // The base lies at z = d, so Bolt (a 2, b 13, d -10) spans z from -10 to 3. An angle c of 0
      // stands for the full turn and takes the overload without an angle.
      const gp_Ax2 axis(gp_Pnt(0, 0, s.d), gp_Dir(0, 0, 1));
      return s.c > 0 ? BRepPrimAPI_MakeCylinder(axis, s.a, s.b, s.c).Shape()
                     : BRepPrimAPI_MakeCylinder(axis, s.a, s.b).Shape();
    }
    case Solid::Spring: return SpringShape(s.a, s.b);
    default: return BRepPrimAPI_MakeBox(s.a, s.b, s.c).Shape();
  }
}

}  // namespace

bool WriteStep(const Solid& solid, const std::string& path, const char* unit) {
  STEPControl_Controller::Init();  // the unit setting exists from here on
  Interface_Static::SetCVal("write.step.unit", unit);
  STEPControl_Writer w;
  const bool ok = w.Transfer(Shape(solid), STEPControl_AsIs) == IFSelect_RetDone && w.Write(path.c_str()) == IFSelect_RetDone;
  // The unit is a process-wide setting that the other STEP writers here do not set, so it goes
  // back to millimetres whether or not the write succeeded. Left at INCH, it would carry over to
  // the next face or assembly.
  Interface_Static::SetCVal("write.step.unit", "MM");
  return ok;
}

bool WriteFaceStep(const std::string& path) {
  BRepBuilderAPI_MakePolygon square(gp_Pnt(0, 0, 0), gp_Pnt(10, 0, 0), gp_Pnt(10, 10, 0), gp_Pnt(0, 10, 0), true);
  BRepBuilderAPI_MakeFace face(square.Wire(), true);
  // Face() throws when no face was built, so that case returns false first.
  if (!face.IsDone()) return false;
  STEPControl_Controller::Init();
  STEPControl_Writer w;
  return w.Transfer(face.Face(), STEPControl_AsIs) == IFSelect_RetDone && w.Write(path.c_str()) == IFSelect_RetDone;
}

bool WritePointStep(const std::string& path) {
  STEPControl_Controller::Init();
  STEPControl_Writer w;
  return w.Transfer(BRepBuilderAPI_MakeVertex(gp_Pnt(1, 2, 3)).Vertex(), STEPControl_AsIs) == IFSelect_RetDone &&
         w.Write(path.c_str()) == IFSelect_RetDone;
}

bool WriteWireStep(const std::string& path) {
  BRepBuilderAPI_MakeWire wire;
  // Edges join where their ends coincide, so the second and third start where the one before
  // ended; an edge that touches nothing leaves the wire not done.
  wire.Add(BRepBuilderAPI_MakeEdge(gp_Pnt(0, 0, 0), gp_Pnt(10, 0, 0)).Edge());
  wire.Add(BRepBuilderAPI_MakeEdge(gp_Pnt(10, 0, 0), gp_Pnt(10, 5, 0)).Edge());
  wire.Add(BRepBuilderAPI_MakeEdge(gp_Pnt(10, 5, 0), gp_Pnt(10, 5, 3)).Edge());
  if (!wire.IsDone()) return false;
  STEPControl_Controller::Init();
  STEPControl_Writer w;
  return w.Transfer(wire.Wire(), STEPControl_AsIs) == IFSelect_RetDone && w.Write(path.c_str()) == IFSelect_RetDone;
}

bool WriteIges(const Solid& solid, const std::string& path, bool brep, const char* unit) {
  IGESControl_Controller::Init();
  // The mode is given both as the process-wide setting and as the writer's own argument. The
  // setting is not put back afterwards.
  Interface_Static::SetIVal("write.iges.brep.mode", brep ? 1 : 0);
  IGESControl_Writer w(unit, brep ? 1 : 0);
  w.AddShape(Shape(solid));
  w.ComputeModel();
  return w.Write(path.c_str());
}

// An assembly "Rack" of `count` instances of the part `name` placed `step`
// apart along x, as STEP.
bool WriteInstances(const Solid& solid, const std::string& name, int count, double step, const std::string& path) {
  std::vector<Placement> placements;
  // No turn, just a move: a count of 3 and a step of 20 give dx 0, 20 and 40.
  for (int i = 0; i < count; ++i) placements.push_back({0, 0, 1, 0, step * i, 0, 0});
  return WriteTurnedInstances(solid, name, placements, path, false);
}

namespace {
gp_Trsf TrsfOf(const Placement& p) {
  gp_Trsf turn, move;
  // A direction of zero length throws, so the axis is not read when there is no turn and may then
  // be all zeros.
  if (p.degrees != 0) turn.SetRotation(gp_Ax1(gp_Pnt(0, 0, 0), gp_Dir(p.ax, p.ay, p.az)), p.degrees * M_PI / 180);
  move.SetTranslation(gp_Vec(p.dx, p.dy, p.dz));
  // The right-hand factor acts first. With 90 degrees about z and dx 5, the point (1, 0, 0) turns
  // to (0, 1, 0) and moves to (5, 1, 0); the other order would give (0, 6, 0).
  return move * turn;
}
}  // namespace

bool WriteTurnedInstances(const Solid& solid, const std::string& name, const std::vector<Placement>& placements,
                          const std::string& path, bool iges) {
  const TopoDS_Shape part = Shape(solid);
  Handle(XCAFApp_Application) app = XCAFApp_Application::GetApplication();
  Handle(TDocStd_Document) doc;
  app->NewDocument("MDTV-XCAF", doc);
  Handle(XCAFDoc_ShapeTool) shapes = XCAFDoc_DocumentTool::ShapeTool(doc->Main());
  TDF_Label rack = shapes->NewShape();
  TDataStd_Name::Set(rack, "Rack");
  // The part is stored once, and the components below refer to its label with a location of their
  // own. False keeps it a single shape instead of expanding it into an assembly.
  TDF_Label label = shapes->AddShape(part, false);
  TDataStd_Name::Set(label, name.c_str());
  for (const Placement& p : placements) shapes->AddComponent(rack, label, TopLoc_Location(TrsfOf(p)));
  // Adding components changes the labels; this rebuilds the rack's own shape from them before it
  // is written.
  shapes->UpdateAssemblies();
  bool ok;
  if (iges) {
    IGESControl_Controller::Init();
    // Set before the writer is constructed, since that is when it picks up the mode; an earlier
    // WriteIges with trimmed surfaces would have left it at 0.
    Interface_Static::SetIVal("write.iges.brep.mode", 1);
    IGESCAFControl_Writer w;
    ok = w.Transfer(doc) && w.Write(path.c_str());
  } else {
    STEPCAFControl_Writer w;
    ok = w.Transfer(doc) && w.Write(path.c_str()) == IFSelect_RetDone;
  }
  // The application is a process-wide singleton that holds its open documents, so the result is
  // kept in `ok` and the document closed on failure too.
  app->Close(doc);
  return ok;
}

void PlacedBox(const Solid& part, const Placement& p, double lo[3], double hi[3]) {
  Bnd_Box box;
  // Uses the same TrsfOf as the writer, so the bounds agree with the written placement. A 10 x 20
  // x 30 box turned 90 degrees about z spans x -20 to 0 and y 0 to 10. The two false flags leave
  // triangulation and shape tolerances out of the bounds.
  BRepBndLib::AddOptimal(BRepBuilderAPI_Transform(Shape(part), TrsfOf(p), true).Shape(), box, false, false);
  // Get widens the box by its gap, so the gap is cleared first.
  box.SetGap(0);
  box.Get(lo[0], lo[1], lo[2], hi[0], hi[1], hi[2]);
}

std::vector<Damaged> DamagedFiles(const std::string& folder) {
  const std::string box = folder + "/box.step", brep = folder + "/box.igs", cylinder = folder + "/cylinder.igs";
  if (!WriteStep(MakeBox(10, 20, 30), box) || !WriteIges(MakeBox(10, 20, 30), brep, true) ||
      !WriteIges(MakeCylinder(5, 10), cylinder, false))
    return {};
  const std::string step = ReadText(box), surfaces = ReadText(cylinder);
  const std::string vertex = std::to_string(FirstOf(step, "VERTEX_POINT")), edge = std::to_string(FirstOf(step, "ORIENTED_EDGE"));
  const std::regex vertexLine("#" + vertex + " = VERTEX_POINT\\('',#(\\d+)\\);");
  std::smatch m;
  const std::vector<std::string> lines = Lines(ReadText(brep));
  // FirstOf gives 0 when the type is absent. The line count pins the layout that cut.igs relies
  // on, as it keeps the first 123 lines.
  if (vertex == "0" || edge == "0" || !std::regex_search(step, m, vertexLine) || lines.size() != 165) return {};
  const std::string point = m[1].str();
  // In the replacement texts `$1` puts back the captured coordinate, while a `$` before a
  // parenthesis stays as it is, the STEP mark for an unset value.
  std::vector<Damaged> files = {
      // A VECTOR where the vertex's CARTESIAN_POINT belongs: the kernel
      // complains of the vertex, then crashes transferring it.
      {"retyped.step", std::regex_replace(step, std::regex("#" + point + " = CARTESIAN_POINT"), "#" + point + " = VECTOR"),
       "the reader failed at entity"},
      {"nopoint.step", std::regex_replace(step, vertexLine, "#" + vertex + " = VERTEX_POINT('',$);"),
       "the reader failed at entity"},
      {"lostpoint.step", std::regex_replace(step, vertexLine, "#" + vertex + " = VERTEX_POINT('');"),
       "the reader failed at entity"},
      {"selfedge.step",
       std::regex_replace(step, std::regex("#" + edge + " = ORIENTED_EDGE\\('',\\*,\\*,#\\d+"),
                          "#" + edge + " = ORIENTED_EDGE('',*,*,#" + edge),
       "names itself"},
      {"deep.step",
       std::regex_replace(step, vertexLine,
                          "#" + vertex + " = VERTEX_POINT(''," + std::string(100000, '(') + "#" + point +
                              std::string(100000, ')') + ");"),
       "nests its parameters"},
      // Numbers written as words, and quotes that make no binary.
      {"nan.step", std::regex_replace(step, std::regex("#" + point + " = CARTESIAN_POINT\\('',\\(([^,]+),"),
                                      "#" + point + " = CARTESIAN_POINT('',($1,NaN,"),
       "(CARTESIAN_POINT) holds a number out of range (NaN)"},
      {"inf.step", std::regex_replace(step, std::regex("#" + point + " = CARTESIAN_POINT\\('',\\("),
                                      "#" + point + " = CARTESIAN_POINT('',(inf,"),
       "(CARTESIAN_POINT) holds a number out of range (inf)"},
      {"quotes.step", std::regex_replace(step, vertexLine, "#" + vertex + " = VERTEX_POINT(''," + std::string(100000, '"') + ");"),
       "(VERTEX_POINT) holds a binary that is not one"},
      {"cut.igs", Joined(std::vector<std::string>(lines.begin(), lines.begin() + 123)), "cut short at line 123"},
      {"line.igs", IgesValue(surfaces, 110, "-2.37142157E2147483647"), "out of range"},
      {"arc.igs", IgesValue(surfaces, 100, "1.836970199E99999999"), "out of range"},
  };
  // A pattern that matches nothing, or an IGES value that does not fit its line, gives the source
  // text back unchanged. One such entry empties the whole list, so a test cannot take an undamaged
  // file for a damaged one.
  for (const Damaged& d : files)
    if (d.text.empty() || d.text == step || d.text == surfaces) return {};  // the surgery found nothing to damage
  return files;
}

}  // namespace brepfixtures
