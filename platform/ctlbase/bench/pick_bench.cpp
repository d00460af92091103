// Benchmark of picking on 3D models of growing size: two spheres sharing the
// triangles of each model, opened in an engine window. For each size it
// times the first ray pick (which builds the bodies' trees), later picks at
// other points (mean and maximum), the hover snap of a moving cursor (vertex,
// edge and face trace per move) and the minimum distance between the spheres.
//
//   taskset -c 2 pick_bench [--triangles N[,N...]] [--picks K]
//   (default 10000,100000,400000,1000000 triangles per model, 20 picks)
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "ctlbase.h"
#include "ctlbase/document.h"
#include "ctlbase/model3d.h"
#include "ctlbase/panmodel.h"
#include "ctlbase/panquery.h"
#include "sphere.h"
#include "viewcore/pansnaphit.h"

using namespace ctlbase;
using namespace ctlbase::model3d;
using ctlbase::model3d::bench::Sphere;

namespace {

double Now() { return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count(); }

struct Row {
  size_t triangles = 0;
  double first = 0, mean = 0, max = 0, hoverMean = 0, hoverMax = 0, distFirst = 0, dist = 0;
  int hits = 0, hoverHits = 0;
};

Row Measure(long triangles, int picks, int serial) {
  Row row;
  auto doc = std::make_shared<Document>();
  doc->model = std::make_shared<Model>();
  Model& model = *doc->model;
  Node& a = model.AddBody(model.Root(), "A", Sphere(triangles / 2, 0, 0, 0));
  // The second sphere placed by a transform: picks go through its placement.
  Node& b = model.AddBody(model.Root(), "B", Sphere(triangles / 2, 0, 0, 0));
  b.local = CPanTransform::Translation(2.5, 0.3, 0.1);
  row.triangles = a.mesh->triangles.size() + b.mesh->triangles.size();
  Page page;
  page.extents = CPanRange({-1, -1, 0}, {4, 1, 0});
  doc->pages.push_back(page);
  doc->hints = PAN_HINT_3DMODEL;
  const std::string name = "mem:pick_bench" + std::to_string(serial);
  RegisterDocument(name, doc);
  PAN_CtlRect r{0, 0, 400, 400};
  HWND h = PAN_CreateControl(nullptr, 1, &r, nullptr, nullptr);
  SendMessageA(h, PAN_CTLM_SETFILE, 0xFFFF, LPARAM(name.c_str()));
  if (PAN_GetCtlErrorCode()) {
    std::fprintf(stderr, "open failed: %d\n", PAN_GetCtlErrorCode());
    std::exit(1);
  }
  PAN_CtlCamera camera{{1.25, -10, 3}, {1.25, 0, 0}, {0, 0, 1}};
  SendMessageA(h, PAN_CTLM_SETCAMERA, 0, LPARAM(&camera));

  auto pick = [&](double y, double z) {
    PAN_CtlRayHit hit;
    hit.origin = {-5, y, z};
    hit.direction = {1, 0, 0};
    return SendMessageA(h, PAN_CTLM_GETENTITYINFO, PAN_ENTITYINFO_RAYHIT, LPARAM(&hit));
  };
  double t0 = Now();
  row.hits += int(pick(0.01, 0.02));
  row.first = Now() - t0;
  for (int i = 0; i < picks; ++i) {
    double y = -0.9 + 1.8 * (i + 0.5) / picks, z = 0.7 * std::sin(i * 1.7);
    t0 = Now();
    row.hits += int(pick(y, z));
    double dt = Now() - t0;
    row.mean += dt / picks;
    row.max = std::max(row.max, dt);
  }
  // The cursor moving across the picture: a trace of vertices, edges and
  // faces at each position.
  const int moves = std::max(5, picks);
  for (int i = 0; i < moves; ++i) {
    CPanRayTrace trace;
    ArrayCPanSnapInfo got;
    trace.m_screen[0] = 100 + 200.0 * i / moves;
    trace.m_screen[1] = 150 + 100.0 * i / moves;
    trace.m_dTolerance = 5;
    trace.m_dwHitKinds = PAN_TRACE_VERTICES | PAN_TRACE_EDGES | PAN_TRACE_FACES;
    trace.m_pHits = &got;
    t0 = Now();
    SendMessageA(h, PAN_CTLM_GETHITS, PAN_GETHITS_RAYTRACE, LPARAM(&trace));
    double dt = Now() - t0;
    row.hoverHits += got.m_hits.empty() ? 0 : 1;
    row.hoverMean += dt / moves;
    row.hoverMax = std::max(row.hoverMax, dt);
  }
  PAN_EntityRef ra(a.id, nullptr), rb(b.id, nullptr);
  for (int i = 0; i < 3; ++i) {
    PAN_CtlMinimumDistance d;
    d.first = {{ra, 0}};
    d.second = {{rb, 0}};
    t0 = Now();
    SendMessageA(h, PAN_CTLM_GETMINIMUMDISTANCE, 0, LPARAM(&d));
    double dt = Now() - t0;
    if (i == 0) row.distFirst = dt;
    else row.dist += dt / 2;
    if (std::fabs(d.dDistance - (std::sqrt(2.5 * 2.5 + 0.09 + 0.01) - 2)) > 1e-2)
      std::fprintf(stderr, "distance %.9f is wrong\n", d.dDistance);
  }
  DestroyWindow(h);
  return row;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<long> sizes = {10000, 100000, 400000, 1000000};
  int picks = 20;
  for (int i = 1; i < argc; ++i) {
    if (!std::strcmp(argv[i], "--triangles") && i + 1 < argc) {
      sizes.clear();
      for (char* s = argv[++i]; *s;) {
        sizes.push_back(std::strtol(s, &s, 10));
        if (*s == ',') ++s;
        else if (*s) break;
      }
    } else if (!std::strcmp(argv[i], "--picks") && i + 1 < argc) {
      picks = std::max(1, std::atoi(argv[++i]));
    } else {
      std::fprintf(stderr, "usage: pick_bench [--triangles N[,N...]] [--picks K]\n");
      return 2;
    }
  }
  PAN_LoadControls("bench.ini", "BENCH");
  std::printf("%10s | %10s | %10s %10s | %10s %10s | %10s %10s | %s\n", "triangles", "first pick", "pick mean",
              "pick max", "hover mean", "hover max", "dist first", "dist later", "picks/hovers hit");
  int serial = 0;
  for (long n : sizes) {
    Row r = Measure(n, picks, serial++);
    std::printf("%10zu | %8.3f ms | %7.3f ms %7.3f ms | %7.3f ms %7.3f ms | %7.3f ms %7.3f ms | %d/%d %d/%d\n", r.triangles,
                r.first * 1e3, r.mean * 1e3, r.max * 1e3, r.hoverMean * 1e3, r.hoverMax * 1e3, r.distFirst * 1e3,
                r.dist * 1e3, r.hits, picks + 1, r.hoverHits, std::max(5, picks));
    std::fflush(stdout);
  }
  PAN_FreeControls();
  return 0;
}
