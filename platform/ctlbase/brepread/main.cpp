// The B-rep reader: a short-lived program the engine starts for each STEP or
// IGES file it opens, and again to mesh its bodies at another resolution or
// to cut them, so that the kernel, whatever a file does to it, never runs
// in the viewer's process. It writes frames to descriptor 3
// (model3d/breprecords.h); a crash, a limit passed or an error ends it, and
// the engine turns that into a refusal with the reason.
//
//   ctlbase_brepread read FILE step|iges CACHE [options]   the model, its bodies kept in CACHE
//   ctlbase_brepread mesh CACHE [options] BODY...          those bodies at --level
//   ctlbase_brepread section CACHE (BODY X Y Z NX NY NZ TOLERANCE)...
// options: --level N (0 medium, 1 low, 2 high), --face-seconds S,
// --total-seconds S (meshing), --seconds S (processor time), --megabytes M,
// --plain (an IGES file through the kernel's plain reader: no names, no colours).
#include <sys/resource.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <new>
#include <string>
#include <vector>

#include <BinTools.hxx>
#include <BRep_Builder.hxx>
#include <Standard_Failure.hxx>
#include <Standard_OutOfMemory.hxx>
#include <TopoDS_Compound.hxx>
#include <TopoDS_Iterator.hxx>

#include "bodies.h"
#include "frames.h"
#include "model.h"
#include "section.h"
#include "textcheck.h"

using namespace brepread;
using namespace ctlbase::model3d;

namespace {

struct Options {
  int level = kMeshMedium;
  MeshBudget budget;
  double seconds = 0;
  size_t megabytes = 0;
  bool plain = false;  // an IGES file through the kernel's plain reader
};

// The process's own limits: processor time (the kernel past it gets
// SIGXCPU) and, where no sanitizer needs the address space, an address space
// well above the resident memory the engine holds it to (a runaway
// allocation fails here before the engine's watch comes round).
void Limit(const Options& o) {
  if (o.seconds > 0) {
    const rlim_t s = rlim_t(std::ceil(o.seconds));
    rlimit cpu{s, s + 1};
    setrlimit(RLIMIT_CPU, &cpu);
  }
#if !defined(__SANITIZE_ADDRESS__)
  if (o.megabytes > 0) {
    const rlim_t bytes = (rlim_t(o.megabytes) * 2 + 512) << 20;
    rlimit as{bytes, bytes};
    setrlimit(RLIMIT_AS, &as);
  }
#endif
}

bool SaveCache(const std::string& path, const std::vector<DistinctBody>& bodies) {
  BRep_Builder b;
  TopoDS_Compound all;
  b.MakeCompound(all);
  for (const DistinctBody& d : bodies) b.Add(all, d.shape);
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  if (!out) return false;
  BinTools::Write(all, out);
  out.flush();
  return bool(out);
}

bool LoadCache(const std::string& path, std::vector<TopoDS_Shape>& shapes) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  TopoDS_Shape all;
  BinTools::Read(all, in);
  if (all.IsNull()) return false;
  for (TopoDS_Iterator it(all, false, false); it.More(); it.Next()) shapes.push_back(it.Value());
  return true;
}

int Read(const std::string& path, bool step, const std::string& cache, const Options& o, Frames& frames) {
  const char* format = step ? "STEP" : "IGES";
  std::ifstream file(path, std::ios::binary);
  const std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  if (!file.good() && !file.eof()) {
    frames.Error("it cannot be read");
    return 0;
  }
  frames.Stage("checking");
  const TextCheck check = step ? CheckStepText(text) : CheckIgesText(text);
  if (!check.refusal.empty()) {
    frames.Error(check.refusal);
    return 0;
  }
  for (const std::string& n : check.notes) frames.Note(n);
  ReadModel model;
  const std::string why = ReadModelFile(path, step, o.plain, check, frames, model);
  const std::string tessellated = std::to_string(check.tessellated) + " tessellated item" +
                                  (check.tessellated == 1 ? "" : "s");
  if (!why.empty() || model.bodies.empty()) {
    if (check.tessellated)
      frames.Error("its geometry is tessellated only (" + tessellated + "), which the kernel does not read");
    else
      frames.Error(why.empty() ? kBrepNothingToShow : why);
    return 0;
  }
  if (check.tessellated) frames.Note(tessellated + " of tessellated geometry left out: the kernel does not read them");
  if (!cache.empty() && !SaveCache(cache, model.bodies)) frames.Note("its bodies could not be kept for meshing again");
  std::vector<TopoDS_Shape> shapes;
  std::vector<std::string> names(model.bodies.size());
  std::vector<uint32_t> all;
  for (const DistinctBody& d : model.bodies) shapes.push_back(d.shape);
  for (uint32_t i = 0; i < shapes.size(); ++i) all.push_back(i);
  for (const BrepNodeRecord& n : model.scene.nodes)
    if (n.body >= 0 && size_t(n.body) < names.size() && names[size_t(n.body)].empty()) names[size_t(n.body)] = n.name;
  std::vector<BrepBodyRecord> records(shapes.size());
  MeshBodies(shapes, all, o.level, true, o.budget, names, frames, records);
  size_t usable = 0;
  for (size_t i = 0; i < records.size(); ++i) {
    BrepBodyRecord& r = records[i];
    const DistinctBody& d = model.bodies[i];
    for (size_t f = 0; f < r.faces.size() && f < d.faceColours.size(); ++f) {
      r.faces[f].colour = d.faceColours[f];
      r.faces[f].layer = f < d.faceLayers.size() ? d.faceLayers[f] : 0;
    }
    if (!r.mesh.offsets.empty()) ++usable;
  }
  if (!usable) {
    frames.Error(std::string("none of the ") + format + " file's bodies could be read");
    return 0;
  }
  model.scene.bodies = std::move(records);
  frames.Send(kBrepScene, PackScene(model.scene));
  return 0;
}

int Mesh(const std::string& cache, const std::vector<uint32_t>& which, const Options& o, Frames& frames) {
  std::vector<TopoDS_Shape> shapes;
  if (!LoadCache(cache, shapes)) {
    frames.Error("the bodies kept for meshing are gone");
    return 0;
  }
  std::vector<uint32_t> asked;
  for (uint32_t b : which)
    if (b < shapes.size()) asked.push_back(b);
  std::vector<BrepBodyRecord> records(shapes.size());
  MeshBodies(shapes, asked, o.level, false, o.budget, {}, frames, records);
  std::vector<BrepMeshRecord> meshes;
  for (uint32_t b : asked) meshes.push_back(std::move(records[b].mesh));
  frames.Send(kBrepMeshes, PackMeshes(asked, meshes));
  return 0;
}

int Section(const std::string& cache, const std::vector<double>& jobs, Frames& frames) {
  std::vector<TopoDS_Shape> shapes;
  if (!LoadCache(cache, shapes)) {
    frames.Error("the bodies kept for cutting are gone");
    return 0;
  }
  std::vector<BrepSectionRecord> cuts;
  for (size_t i = 0; i + 7 < jobs.size(); i += 8) {
    const size_t b = size_t(jobs[i]);
    const gp_Vec n(jobs[i + 4], jobs[i + 5], jobs[i + 6]);
    if (b >= shapes.size() || !(n.Magnitude() > 0)) {
      cuts.emplace_back();
      continue;
    }
    cuts.push_back(Cut(shapes[b], gp_Pnt(jobs[i + 1], jobs[i + 2], jobs[i + 3]), gp_Dir(n), jobs[i + 7]));
    frames.Progress();
  }
  frames.Send(kBrepSections, PackSections(cuts));
  return 0;
}

int Run(int argc, char** argv, Frames& frames) {
  if (argc < 3) return 2;
  const std::string mode = argv[1];
  Options o;
  std::vector<std::string> words;
  for (int i = 2; i < argc; ++i) {
    const std::string a = argv[i];
    auto value = [&]() { return i + 1 < argc ? std::atof(argv[++i]) : 0.0; };
    if (a == "--level") o.level = int(value());
    else if (a == "--face-seconds") o.budget.faceSeconds = value();
    else if (a == "--total-seconds") o.budget.totalSeconds = value();
    else if (a == "--seconds") o.seconds = value();
    else if (a == "--megabytes") o.megabytes = size_t(value());
    else if (a == "--plain") o.plain = true;
    else words.push_back(a);
  }
  o.budget.megabytes = o.megabytes;
  Limit(o);
  if (mode == "read" && words.size() == 3) return Read(words[0], words[1] == "step", words[2], o, frames);
  if (mode == "mesh" && !words.empty()) {
    std::vector<uint32_t> which;
    for (size_t i = 1; i < words.size(); ++i) which.push_back(uint32_t(std::strtoul(words[i].c_str(), nullptr, 10)));
    return Mesh(words[0], which, o, frames);
  }
  if (mode == "section" && !words.empty()) {
    std::vector<double> jobs;
    for (size_t i = 1; i < words.size(); ++i) jobs.push_back(std::strtod(words[i].c_str(), nullptr));
    return Section(words[0], jobs, frames);
  }
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  Frames frames;
  int status = 2;
  try {
    status = Run(argc, argv, frames);
  } catch (const Standard_OutOfMemory&) {
    frames.Error(std::string(kBrepTooLarge) + "the kernel ran out of memory");
  } catch (const std::bad_alloc&) {
    frames.Error(std::string(kBrepTooLarge) + "out of memory");
  } catch (const Standard_Failure& e) {
    const char* what = e.GetMessageString();
    frames.Error(std::string("the kernel failed on it") + (what && *what ? std::string(": ") + what : std::string()));
  } catch (const std::exception& e) {
    frames.Error(e.what());
  }
  // What the kernel holds goes with the process.
  ::_exit(status);
}
