// Times the engine's 3D interference and clearance check on a model of
// 10 000 bodies (the number can be given as the first argument): cubes on a
// jittered grid, some touching, checked all against all with a clearance of
// 0.1. Prints the bodies, the pairs found and the seconds. The model file is
// written to the system's temporary folder.
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include <windows.h>

#include "ctlbase.h"
#include "ctlbase/panmodel.h"
#include "ctlbase/panmsgs.h"
#include "solidlib/pantreeinfo.h"
#include "viewcore/collision3d.h"
#include "viewcore/entitytypes.h"

namespace {

using Clock = std::chrono::steady_clock;

struct Request : IVec3DCollisionDetectionRequest {
  std::vector<PAN_3DNodeRef> set, none;
  size_t pairs = 0;
  const std::vector<PAN_3DNodeRef>& GetFirstNodeSet() override { return set; }
  const std::vector<PAN_3DNodeRef>& GetSecondNodeSet() override { return none; }
  double GetClearance() override { return 0.1; }
  bool OnCollision(boost::shared_ptr<IVec3DCollisionResult>) override {
    ++pairs;
    return true;
  }
};

void Bodies(const CPanTreeInfo& n, std::vector<PAN_3DNodeRef>& out) {
  if (n.GetType() == DOLV3D_ENTITY_TYPE_BODY) out.push_back({n.GetID(), 0, 4});
  for (int i = 0; i < n.GetSize(); ++i)
    if (n.GetAt(i)) Bodies(*n.GetAt(i), out);
}

}  // namespace

int main(int argc, char** argv) {
  const size_t count = argc > 1 ? std::strtoul(argv[1], nullptr, 10) : 10000;
  const size_t side = size_t(std::ceil(std::sqrt(double(count))));
  std::mt19937 rng(1);
  std::uniform_real_distribution<double> jitter(-0.3, 0.3);
  const std::string path = (std::filesystem::temp_directory_path() / "clearance3d_bench.json").string();
  {
    std::ofstream out(path);
    out << R"({"model": {"name": "Grid", "children": [)";
    for (size_t i = 0; i < count; ++i) {
      const double x = double(i % side) * 1.5 + jitter(rng), y = double(i / side) * 1.5 + jitter(rng);
      out << (i ? "," : "") << R"({"type": "body", "name": "B)" << i << R"(", "box": [)" << x << "," << y << ",0,"
          << x + 1 << "," << y + 1 << ",1]}";
    }
    out << "]}}";
  }
  PAN_LoadControls("bench.ini", "BENCH");
  PAN_CtlRect r{0, 0, 200, 200};
  HWND h = PAN_CreateControl(nullptr, 1, &r, nullptr, nullptr);
  SendMessageA(h, PAN_CTLM_SETFILE, 0xFFFF, LPARAM(path.c_str()));
  if (PAN_GetCtlErrorCode()) {
    std::fprintf(stderr, "open failed: %d\n", PAN_GetCtlErrorCode());
    return 1;
  }
  CPanTreeInfo tree;
  PAN_CtlModelTreeRequest treeRequest{&tree, nullptr};
  SendMessageA(h, PAN_CTLM_GETMODELTREE, 0, LPARAM(&treeRequest));
  Request request;
  Bodies(tree, request.set);
  const auto a = Clock::now();
  SendMessageA(h, PAN_CTLM_DETECTCOLLISIONS, 1, LPARAM(static_cast<IVec3DCollisionDetectionRequest*>(&request)));
  const auto b = Clock::now();
  std::printf("%zu bodies, %zu pairs, %.3f s\n", request.set.size(), request.pairs,
              std::chrono::duration<double>(b - a).count());
  DestroyWindow(h);
  PAN_FreeControls();
  std::filesystem::remove(path);
  return 0;
}
