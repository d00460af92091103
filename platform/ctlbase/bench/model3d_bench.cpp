// Benchmark of the 3D geometry on large meshes: two spheres of N triangles
// each in one model, opened in an engine window; times deriving the bodies'
// faces and edges, their mass properties, the minimum distance between them
// (through the bounding-volume trees) and a ray hit, with the peak memory.
//
//   taskset -c 2 model3d_bench [--triangles N]   (default 1000000 per sphere)
#include <sys/resource.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "ctlbase.h"
#include "ctlbase/document.h"
#include "ctlbase/model3d.h"
#include "ctlbase/panquery.h"
#include "sphere.h"

using namespace ctlbase;
using namespace ctlbase::model3d;
using ctlbase::model3d::bench::Sphere;

namespace {

// Starts timing when constructed, through its member initialisers, so where a variable is declared
// decides what is measured. Print reads without stopping. Processor time adds up all threads of
// the process: 0.5 s of wall time with 1.5 s of processor time means about three cores were busy.
struct Clock {
  std::chrono::steady_clock::time_point wall = std::chrono::steady_clock::now();
  std::clock_t cpu = std::clock();
  void Print(const char* what) const {
    double w = std::chrono::duration<double>(std::chrono::steady_clock::now() - wall).count();
    double c = double(std::clock() - cpu) / CLOCKS_PER_SEC;
    std::printf("%-22s %8.3f s  (processor %8.3f s)\n", what, w, c);
  }
};

// Linux gives ru_maxrss in kB, so 524288 becomes 512 MB. It is the high-water mark of the whole
// process and never falls, so the figure printed at the end includes building the meshes.
long PeakRssMb() {
  rusage ru{};
  getrusage(RUSAGE_SELF, &ru);
  return ru.ru_maxrss / 1024;
}

}  // namespace

int main(int argc, char** argv) {
  long triangles = 1000000;
  for (int i = 1; i < argc; ++i) {
    // The value is consumed by ++i. A trailing --triangles without a value falls through to the
    // usage text and exit code 2.
    if (!std::strcmp(argv[i], "--triangles") && i + 1 < argc) triangles = std::atol(argv[++i]);
    else {
      std::fprintf(stderr, "usage: model3d_bench [--triangles N]\n");
      return 2;
    }
  }
  auto doc = std::make_shared<Document>();
  doc->model = std::make_shared<Model>();
  Model& model = *doc->model;
  Clock derive;
  // The reference is still used after the second AddBody, so adding a body must not move the nodes
  // already in the model.
  Node& a = model.AddBody(model.Root(), "A", Sphere(triangles, 0, 0, 0));
  // The centres lie sqrt(6.25 + 0.09 + 0.01) = 2.51992 apart, more than the two unit radii
  // together, so the spheres do not touch and the distance query has a positive answer.
  Node& b = model.AddBody(model.Root(), "B", Sphere(triangles, 2.5, 0.3, 0.1));
  derive.Print("meshes and topology");
  std::printf("triangles per sphere   %zu\n", a.mesh->triangles.size());
  Page page;
  page.extents = CPanRange({-1, -1, 0}, {4, 1, 0});
  doc->pages.push_back(page);
  doc->hints = PAN_HINT_3DMODEL;
  // Must come before PAN_CTLM_SETFILE, which opens the document by this same name; no model file
  // is written.
  RegisterDocument("mem:model3d_bench", doc);

  PAN_LoadControls("bench.ini", "BENCH");
  PAN_CtlRect r{0, 0, 200, 200};
  HWND h = PAN_CreateControl(nullptr, 1, &r, nullptr, nullptr);
  SendMessageA(h, PAN_CTLM_SETFILE, 0xFFFF, LPARAM("mem:model3d_bench"));
  if (PAN_GetCtlErrorCode()) {
    std::fprintf(stderr, "open failed: %d\n", PAN_GetCtlErrorCode());
    return 1;
  }
  PAN_EntityRef ra(a.id, nullptr), rb(b.id, nullptr);

  Clock mass;
  PAN_CtlMassProperties m;
  m.entities = {ra};
  SendMessageA(h, PAN_CTLM_GETMASSPROPERTIES, 0, LPARAM(&m));
  mass.Print("mass properties");
  // The reference is the volume of a unit sphere, about 4.18879. The mesh only approximates that
  // sphere, so a small difference is expected.
  std::printf("volume %.9f (sphere %.9f), area %.9f, status %d\n", m.dVolume, 4.0 / 3 * 3.14159265358979323846,
              m.dArea, m.nStatus);

  Clock dist;
  PAN_CtlMinimumDistance d;
  d.first = {{ra, 0}};
  d.second = {{rb, 0}};
  SendMessageA(h, PAN_CTLM_GETMINIMUMDISTANCE, 0, LPARAM(&d));
  dist.Print("minimum distance");
  // The reference is the distance of the centres less both radii: 2.51992 - 2 = 0.51992.
  std::printf("distance %.12f (spheres %.12f), code %d\n", d.dDistance, std::sqrt(2.5 * 2.5 + 0.09 + 0.01) - 2,
              d.nMode);

  // Runs after the distance query on the same bodies, so its time may leave out work already done
  // there; changing the order could shift cost between the two figures.
  Clock ray;
  PAN_CtlRayHit hit;
  // The ray starts left of sphere A and runs along x, so it should enter A near x = -sqrt(1 -
  // 0.0001 - 0.0004) = -0.99975.
  hit.origin = {-5, 0.01, 0.02};
  hit.direction = {1, 0, 0};
  LRESULT got = SendMessageA(h, PAN_CTLM_GETENTITYINFO, PAN_ENTITYINFO_RAYHIT, LPARAM(&hit));
  ray.Print("ray hit");
  std::printf("hit %d at x %.9f\n", int(got), hit.point.x);
  std::printf("peak memory            %ld MB\n", PeakRssMb());
  // The window is destroyed while the engine that serves it is still loaded.
  DestroyWindow(h);
  PAN_FreeControls();
  return 0;
}
