// Times the engine's ECAD collision search on a board of 100 000 trace
// segments (the number can be given as the first argument): once with a set
// naming every trace by its identifier, as the design-rule check sends it,
// and once with a set of the trace type. The board file is written to the
// system's temporary folder.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include <windows.h>

#include "ctlbase.h"
#include "ctlbase/panmodel.h"
#include "ctlbase/panmsgs.h"
#include "viewcore/collision2d.h"
#include "viewcore/ecadkeys.h"

namespace {

using Clock = std::chrono::steady_clock;

// Every trace of the board, by type or by identifier.
struct Traces : IVecEnumEntities {
  CVecEntityList got;
  bool byId = false;
  int GetTypeCount() override { return 1; }
  bool GetType(int, std::string& t) override {
    t = ECAD_ENTITY_TYPE_TRACE;
    return true;
  }
  int GetFilterCount(const std::string&) override { return byId ? int(got.size()) : -1; }
  bool GetFilter(int i, const std::string&, boost::any& v) override {
    v = got[size_t(i)]->GetId();
    return true;
  }
  bool AddEntity(IVecEntityPtr e) override {
    got.push_back(e);
    return true;
  }
};

struct Request : IVec2DCollisionDetectionRequest {
  IVecEntitySet* set;
  size_t pairs = 0;
  explicit Request(IVecEntitySet* s) : set(s) {}
  IVecEntitySet* GetFirstSet() override { return set; }
  IVecEntitySet* GetSecondSet() override { return set; }
  bool UseOutlines() override { return true; }
  bool ReportTouching() override { return true; }
  double GetSearchDistance() override { return 0.2; }
  bool GetNetAttribute(std::string& name) override {
    name = ECAD_ENTITY_TYPE_NET;
    return true;
  }
  bool StopAtFirstHit() override { return false; }
  bool SkipSameNet() override { return true; }
  bool OnCollision(IVec2DCollisionHit&) override {
    ++pairs;
    return true;
  }
  bool KeepGoing(int, int, int) override { return true; }
};

}  // namespace

int main(int argc, char** argv) {
  const size_t count = argc > 1 ? std::strtoul(argv[1], nullptr, 10) : 100000;
  // Nets of one trace of 10 segments each, on two layers, wandering over a
  // square board sized so that the density stays that of a real board.
  std::mt19937 rng(1);
  const double side = std::sqrt(double(count)) * 2.0;
  std::uniform_real_distribution<double> pos(1, side - 1), step(-1.5, 1.5);
  const std::string path = (std::filesystem::temp_directory_path() / "ecad_clearance_bench.json").string();
  {
    std::ofstream out(path);
    out << R"({"ecad": {"type": "board", "pages": [{"title": "B", "width": )" << side << R"(, "height": )" << side
        << R"(, "layers": [{"name": "TOP"}, {"name": "BOTTOM"}], "nets": [)";
    for (size_t net = 0, segments = 0; segments < count; ++net) {
      double x = pos(rng), y = pos(rng);
      out << (net ? "," : "") << R"({"name": "N)" << net << R"(", "traces": [{"layer": ")"
          << (net % 2 ? "BOTTOM" : "TOP") << R"(", "width": 0.15, "points": [[)" << x << "," << y << "]";
      for (int k = 0; k < 10 && segments < count; ++k, ++segments) {
        x = std::min(std::max(x + step(rng), 0.0), side);
        y = std::min(std::max(y + step(rng), 0.0), side);
        out << ",[" << x << "," << y << "]";
      }
      out << "]}]}";
    }
    out << "]}]}}";
  }
  PAN_LoadControls("bench.ini", "BENCH");
  PAN_CtlRect r{0, 0, 200, 200};
  HWND h = PAN_CreateControl(nullptr, 1, &r, nullptr, nullptr);
  auto t0 = Clock::now();
  SendMessageA(h, PAN_CTLM_SETFILE, 0xFFFF, LPARAM(path.c_str()));
  auto t1 = Clock::now();
  if (PAN_GetCtlErrorCode()) {
    std::fprintf(stderr, "open failed: %d\n", PAN_GetCtlErrorCode());
    return 1;
  }
  Traces traces;
  SendMessageA(h, PAN_CTLM_GETENTITYDATA, 1, LPARAM(static_cast<IVecEnumEntities*>(&traces)));
  std::printf("%zu segments in %zu traces, opened in %.3f s\n", count, traces.got.size(),
              std::chrono::duration<double>(t1 - t0).count());
  for (bool byId : {true, false}) {
    traces.byId = byId;
    Request request(&traces);
    auto a = Clock::now();
    SendMessageA(h, PAN_CTLM_DETECTCOLLISIONS, 0, LPARAM(static_cast<IVec2DCollisionDetectionRequest*>(&request)));
    auto b = Clock::now();
    std::printf("clearance 0.2, traces %s: %zu pairs in %.3f s\n", byId ? "by identifier" : "by type", request.pairs,
                std::chrono::duration<double>(b - a).count());
  }
  DestroyWindow(h);
  PAN_FreeControls();
  std::filesystem::remove(path);
  return 0;
}
