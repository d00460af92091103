// Mesh files read into 3D documents: STL (binary and text), OBJ and PLY
// written by the tests, and damaged files refused with a reason.
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "ctlbase/model3d.h"
#include "model3d/meshimport.h"
#include "ctlbase/panquery.h"
#include "fixture.h"
#include "meshfixtures.h"

using namespace ctlbase;
namespace fs = std::filesystem;
using namespace meshfixtures;

namespace {

// A text PLY whose values do not follow its header: six values a vertex of
// one property, and a face line that starts with bytes of no number.
std::string AsciiOutOfStep() {
  return "ply\nformat ascii 1.0\nelement vertex 8\nproperty uchar blue\nelement face 6\n"
         "property list uchar int vertex_indices\nend_header\n0 1 1 200 100 50\n1 1 1 200 100 50\n"
         "\xff\xff\xff\x7f" "5 7 6";
}

// Files every mesh reader refuses, by name.
std::vector<std::pair<std::string, std::string>> DamagedFiles() {
  // Noise after the first tenth of a binary STL: its count still fits.
  std::vector<Tri> many;
  for (int i = 0; i < 100; ++i)
    for (const Tri& t : Cube(float(i))) many.push_back(t);
  std::string noise = BinaryStl(many);
  uint32_t state = 2024;
  for (size_t i = noise.size() / 10; i < noise.size(); ++i) noise[i] = char((state = state * 1103515245 + 12345) >> 16);
  std::string shortBinary = BinaryStl(Cube(0));
  uint32_t claims = 1000;
  std::memcpy(&shortBinary[80], &claims, 4);
  return {
      {"count.stl", shortBinary},
      {"noise.stl", noise},
      {"cut.stl", BinaryStl(Cube(0)).substr(0, 300)},
      {"text.stl", "solid x\n facet normal 0 0 1\n  outer loop\n   vertex 0 0\n"},
      {"words.stl", "solid x\n facet normal a b c\n outer loop\n vertex x y z\n vertex 1 2\n endloop\nendsolid\n"},
      {"nothing.stl", "solid empty\nendsolid empty\n"},
      {"index.obj", "v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 99\n"},
      {"words.obj", "v a b c\nf 1 2 3\n"},
      {"none.obj", "# nothing\n"},
      {"bad.ply", "ply\nformat ascii 1.0\nelement vertex 3000000000\nend_header\n1 2\n"},
      {"short.ply", "ply\nformat ascii 1.0\nelement vertex 4\nproperty float x\nproperty float y\n"
                    "property float z\nelement face 1\nproperty list uchar int vertex_indices\nend_header\n0 0 0\n"},
      {"short-binary.ply", "ply\nformat binary_little_endian 1.0\nelement vertex 3\nproperty float x\n"
                           "property float y\nproperty float z\nend_header\n" + std::string(20, '\0')},
      {"junk.ply", "ply\nformat ascii 1.0\nelement vertex 3\nproperty float x\nproperty float y\nproperty float z\n"
                   "element face 1\nproperty list uchar int vertex_indices\nend_header\nx y z\na b c\n1 2 3\n3 0 1 9\n"},
      {"noheader.ply", "ply\nformat ascii 1.0\nelement vertex 3\n"},
      {"bad.gltf", "{\"asset\": {\"version\": \"2.0\"}, \"meshes\": [{\"primitives\": [{\"attributes\": "
                   "{\"POSITION\": 7}}]}]}"},
      {"bad.glb", std::string("glTF\x02\0\0\0\xff\xff\0\0", 12)},
      // A chunk that claims 2 GB in a file of 2 KB: the library reserved it
      // all before it found nothing there.
      {"huge.glb", std::string("glTF\x02\0\0\0\0\x08\0\0\xff\xff\xff\x7fJSON", 20) + std::string(2028, ' ')},
      {"noise.3ds", std::string("\x4d\x4d\xff\xff\xff\x7f\x3d\x3d\x10\0\0\0", 12)},
      // The import library's own faults, refused before it reads them: a
      // text body out of step with its header (a bus error in a
      // post-processing step) and a face without vertices among triangles
      // (an assertion in the triangulation).
      {"misaligned.ply", AsciiOutOfStep()},
      {"emptyface.ply", BinaryPly(true)},
      {"farindex.ply", "ply\nformat ascii 1.0\nelement vertex 3\nproperty float x\nproperty float y\n"
                       "property float z\nelement face 1\nproperty list uchar int vertex_indices\nend_header\n"
                       "0 0 0\n1 0 0\n0 1 0\n3 0 1 3\n"},
  };
}

class MeshFileTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    dir = fs::temp_directory_path() / ("nyx-meshes-" + std::to_string(::getpid()));
    fs::create_directories(dir);
  }
  void TearDown() override {
    fs::remove_all(dir);
    EngineTest::TearDown();
  }
  std::string Write(const std::string& name, const std::string& bytes) {
    std::string path = (dir / name).string();
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
  }
  int OpenFile(const std::string& path) {
    Send(PAN_CTLM_SETFILE, 0xFFFF, path.c_str());
    return PAN_GetCtlErrorCode();
  }
  std::vector<PAN_EntityRef> Kind(model3d::NodeKind kind) {
    PAN_CtlEntityList list;
    list.entity = PAN_EntityRef(0, nullptr);
    list.dwFlags = PAN_ENTITYLIST_SUBTREE;
    list.nParam = int32_t(kind);
    Send(PAN_CTLM_GETENTITYINFO, PAN_ENTITYINFO_LIST, &list);
    std::vector<PAN_EntityRef> out;
    for (const auto& a : list.result) out.push_back(boost::any_cast<PAN_EntityRef>(a));
    return out;
  }
  PAN_CtlMassProperties Mass(std::vector<boost::any> entities = {}) {
    PAN_CtlMassProperties m;
    m.entities = std::move(entities);
    Send(PAN_CTLM_GETMASSPROPERTIES, 0, &m);
    EXPECT_EQ(PAN_GetCtlErrorCode(), PAN_ERR_NONE);
    return m;
  }
  double Distance(const boost::any& a, const boost::any& b) {
    PAN_CtlMinimumDistance d;
    d.first = {{a, 0}};
    d.second = {{b, 0}};
    Send(PAN_CTLM_GETMINIMUMDISTANCE, 0, &d);
    EXPECT_EQ(d.nMode, 0);
    return d.dDistance;
  }
  // The face whose box is flat at x.
  PAN_EntityRef FaceAtX(double x) {
    for (const auto& f : Kind(model3d::NodeKind::Face)) {
      CVecEntityBBoxRange box(f);
      Send(PAN_CTLM_GETENTITYINFO, PAN_ENTITYINFO_BBOX, static_cast<CVecEntityBBox*>(&box));
      if (box.range.low.x == x && box.range.high.x == x) return f;
    }
    ADD_FAILURE() << "no face at x = " << x;
    return {};
  }
  fs::path dir;
};

}  // namespace

TEST_F(MeshFileTest, StlCubesBinaryAndText) {
  std::vector<Tri> two = Cube(0);
  for (const Tri& t : Cube(4)) two.push_back(t);
  struct Case {
    const char* what;
    std::string name, bytes;
  } cases[] = {
      {"binary", "cube.stl", BinaryStl(Cube(0))},
      {"text", "cube-text.stl", AsciiSolid("cube", Cube(0))},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_EQ(OpenFile(Write(c.name, c.bytes)), PAN_ERR_NONE);
    PAN_CtlFileInfo fi;
    Send(PAN_CTLM_GETFILE, 0, &fi);
    EXPECT_TRUE(fi.dwHints & PAN_HINT_3DMODEL);
    EXPECT_TRUE(fi.dwHints & PAN_HINT_FACETED);
    ASSERT_EQ(Kind(model3d::NodeKind::Body).size(), 1u);
    EXPECT_EQ(Kind(model3d::NodeKind::Face).size(), 6u);
    EXPECT_EQ(Kind(model3d::NodeKind::Edge).size(), 12u);
    EXPECT_EQ(Kind(model3d::NodeKind::Vertex).size(), 8u);
    PAN_CtlMassProperties m = Mass();
    EXPECT_NEAR(m.dVolume, 1, 1e-12);
    EXPECT_NEAR(m.dArea, 6, 1e-12);
    EXPECT_NEAR(m.centroid.x, 0.5, 1e-12);
    EXPECT_NEAR(m.centroid.y, 0.5, 1e-12);
    EXPECT_NEAR(m.centroid.z, 0.5, 1e-12);
    EXPECT_EQ(m.nStatus, 0);
  }
  // Two cubes 3 apart: as two solids of a text file (two bodies), and in
  // one binary body (two shells, their facing faces).
  ASSERT_EQ(OpenFile(Write("two.stl", AsciiSolid("a", Cube(0)) + AsciiSolid("b", Cube(4)))), PAN_ERR_NONE);
  auto bodies = Kind(model3d::NodeKind::Body);
  ASSERT_EQ(bodies.size(), 2u);
  EXPECT_NEAR(Distance(bodies[0], bodies[1]), 3, 1e-9);
  ASSERT_EQ(OpenFile(Write("two-binary.stl", BinaryStl(two))), PAN_ERR_NONE);
  ASSERT_EQ(Kind(model3d::NodeKind::Body).size(), 1u);
  PAN_CtlMassProperties m = Mass();
  EXPECT_NEAR(m.dVolume, 2, 1e-12);
  EXPECT_NEAR(m.centroid.x, 2.5, 1e-12);
  EXPECT_NEAR(Distance(FaceAtX(1), FaceAtX(4)), 3, 1e-9);
}

TEST_F(MeshFileTest, ObjAndPlyModels) {
  // Two objects of an OBJ file become two parts.
  ASSERT_EQ(OpenFile(Write("pair.obj", "o Left\n" + ObjCube(1, 0) + "o Right\n" + ObjCube(9, 4))), PAN_ERR_NONE);
  auto parts = Kind(model3d::NodeKind::Part);
  ASSERT_EQ(parts.size(), 2u);
  EXPECT_EQ(static_cast<const model3d::Node*>(parts[0].second)->name, "Left");
  EXPECT_NEAR(Distance(parts[0], parts[1]), 3, 1e-9);
  EXPECT_NEAR(Mass({parts[1]}).centroid.x, 4.5, 1e-6);

  std::string ply = "ply\nformat ascii 1.0\nelement vertex 8\nproperty float x\nproperty float y\nproperty float z\n"
                    "element face 6\nproperty list uchar int vertex_indices\nend_header\n";
  for (int i = 0; i < 8; ++i)
    ply += std::to_string(i & 1) + " " + std::to_string((i >> 1) & 1) + " " + std::to_string((i >> 2) & 1) + "\n";
  ply += "4 0 2 3 1\n4 4 5 7 6\n4 0 1 5 4\n4 2 6 7 3\n4 0 4 6 2\n4 1 3 7 5\n";
  ASSERT_EQ(OpenFile(Write("cube.ply", ply)), PAN_ERR_NONE);
  PAN_CtlMassProperties m = Mass();
  EXPECT_NEAR(m.dVolume, 1, 1e-12);
  EXPECT_NEAR(m.dArea, 6, 1e-12);
}

TEST_F(MeshFileTest, GltfHierarchyAndPlacements) {
  ASSERT_EQ(OpenFile(Write("pair.gltf", GltfPair())), PAN_ERR_NONE);
  auto assemblies = Kind(model3d::NodeKind::Assembly);
  ASSERT_EQ(assemblies.size(), 1u);
  EXPECT_EQ(static_cast<const model3d::Node*>(assemblies[0].second)->name, "Frame");
  auto parts = Kind(model3d::NodeKind::Part);
  ASSERT_EQ(parts.size(), 3u);
  EXPECT_EQ(static_cast<const model3d::Node*>(parts[1].second)->name, "Right");
  EXPECT_EQ(static_cast<const model3d::Node*>(parts[2].second)->name, "Loose");
  EXPECT_NEAR(Distance(parts[0], parts[1]), 3, 1e-9);
  // Placements add up: the frame lifts its parts by 2.
  PAN_CtlMassProperties m = Mass({parts[1]});
  EXPECT_NEAR(m.dVolume, 1, 1e-12);
  EXPECT_NEAR(m.centroid.x, 4.5, 1e-12);
  EXPECT_NEAR(m.centroid.z, 2.5, 1e-12);
  EXPECT_NEAR(Mass({parts[2]}).centroid.y, 10.5, 1e-12);
  EXPECT_NEAR(Distance(parts[0], parts[2]), std::hypot(9.0, 1.0), 1e-9);
}

TEST_F(MeshFileTest, DamagedFilesAreRefused) {
  for (const auto& [name, bytes] : DamagedFiles()) {
    EXPECT_EQ(OpenFile(Write(name, bytes)), PAN_ERR_BADFORMAT) << name;
    char reason[256] = {};
    PAN_GetCtlErrorText(hwnd, reason, sizeof reason);
    EXPECT_NE(reason[0], 0) << name;
  }
  // What the structure check says of the library's faults.
  const std::pair<const char*, const char*> reasons[] = {{"misaligned.ply", "more values on a line"},
                                                         {"emptyface.ply", "face without vertices"},
                                                         {"farindex.ply", "vertex that does not exist"},
                                                         {"huge.glb", "chunk 1 is 2147483647 bytes"},
                                                         {"noise.stl", "the file is damaged"}};
  for (const auto& [name, words] : reasons) {
    OpenFile((dir / name).string());
    char reason[256] = {};
    PAN_GetCtlErrorText(hwnd, reason, sizeof reason);
    EXPECT_NE(std::string(reason).find(words), std::string::npos) << name << ": " << reason;
  }
  ASSERT_EQ(OpenFile(Write("cube.ply", BinaryPly(false))), PAN_ERR_NONE);
  EXPECT_NEAR(Mass().dVolume, 1, 1e-12);
}

// A fault of the import library ends the child process it reads in, not
// the caller: the file is refused with the reason.
TEST_F(MeshFileTest, AFaultOfTheImportLibraryEndsOnlyItsChild) {
  Quiet ctx;
  model3d::ImportedScene scene;
  std::string why;
  EXPECT_EQ(model3d::ImportMeshFile(Write("emptyface.ply", BinaryPly(true)), ctx, scene, why), PAN_ERR_BADFORMAT);
  EXPECT_NE(why.find("failed on this file"), std::string::npos) << why;
  EXPECT_TRUE(scene.nodes.empty());
  // The same library reads a sound file in its child.
  ASSERT_EQ(model3d::ImportMeshFile(Write("cube.ply", BinaryPly(false)), ctx, scene, why), PAN_ERR_NONE) << why;
  ASSERT_EQ(scene.meshes.size(), 1u);
  EXPECT_EQ(scene.meshes[0].corners.size(), 36u);
  EXPECT_EQ(scene.meshes[0].points.size(), 24u);
}

// The import starts its child while other threads of the caller allocate
// (as a renderer's worker threads do): the child owes nothing to a lock one
// of them held when it began, so the damaged cube is read promptly each
// time, as it is read with no other thread about.
TEST_F(MeshFileTest, AnImportBesideBusyThreadsEndsPromptly) {
  std::string damaged = GltfPair();
  const size_t second = damaged.find("\"componentType\"", damaged.find("\"componentType\"") + 1);
  ASSERT_NE(second, std::string::npos);
  damaged.replace(second, 15, "\"componentT\xffpe\"");
  const std::string path = Write("damaged.gltf", damaged);
  const int alone = OpenFile(path);
  std::atomic<bool> stop{false};
  std::vector<std::thread> busy;
  for (int t = 0; t < 4; ++t)
    busy.emplace_back([&stop] {
      while (!stop) {
        std::vector<std::string> held;
        for (int i = 0; i < 64; ++i) held.emplace_back(size_t(16 + i * 24), 'x');
      }
    });
  for (int i = 0; i < 20 && !HasFailure(); ++i) {
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(OpenFile(path), alone);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    EXPECT_LT(seconds, 2) << "import " << i;
  }
  stop = true;
  for (auto& t : busy) t.join();
}

// Asked to stop at its first progress, the child is ended.
TEST_F(MeshFileTest, AStopEndsTheImport) {
  StopAfter() = 0;
  EXPECT_EQ(OpenFile(Write("cube.stl", BinaryStl(Cube(0)))), PAN_ERR_INTERRUPTED);
}

// The damaged files once more, in a process of their own whose leak
// checker runs at its end (sanitizer builds): a failed import leaves no
// memory behind.
TEST_F(MeshFileTest, DISABLED_DamagedFilesUnderTheLeakChecker) {
  for (const auto& [name, bytes] : DamagedFiles()) EXPECT_EQ(OpenFile(Write(name, bytes)), PAN_ERR_BADFORMAT) << name;
}

TEST(MeshFileLeaks, FailedImportsLeaveNoMemoryBehind) {
#if !defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "only a sanitizer build checks for leaks";
#else
  std::string command = "ASAN_OPTIONS=detect_leaks=1:abort_on_error=0 /proc/" + std::to_string(::getpid()) +
                        "/exe --gtest_also_run_disabled_tests "
                        "--gtest_filter=MeshFileTest.DISABLED_DamagedFilesUnderTheLeakChecker > leakcheck.log 2>&1";
  int status = std::system(command.c_str());
  std::ifstream log("leakcheck.log");
  std::string text((std::istreambuf_iterator<char>(log)), std::istreambuf_iterator<char>());
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << text;
#endif
}
