// Mesh files read into 3D documents: STL (binary and text), OBJ and PLY
// written by the tests, and damaged files refused with a reason.
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "ctlbase/model3d.h"
#include "model3d/meshimport.h"
#include "ctlbase/panquery.h"
#include "fixture.h"

using namespace ctlbase;
namespace fs = std::filesystem;

namespace {

struct Tri {
  float v[3][3];
};

// The twelve outward triangles of a unit cube moved by dx along x.
std::vector<Tri> Cube(float dx) {
  static const int quads[6][4] = {{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4}, {2, 6, 7, 3}, {0, 4, 6, 2}, {1, 3, 7, 5}};
  auto corner = [&](int i, float* out) {
    out[0] = float(i & 1) + dx;
    out[1] = float((i >> 1) & 1);
    out[2] = float((i >> 2) & 1);
  };
  std::vector<Tri> t;
  for (const auto& q : quads)
    for (int k : {1, 2}) {
      Tri tri;
      corner(q[0], tri.v[0]);
      corner(q[k], tri.v[1]);
      corner(q[k + 1], tri.v[2]);
      t.push_back(tri);
    }
  return t;
}

// Binary STL: an 80-byte header, the count, then per triangle a normal,
// three corners (little-endian floats) and a 16-bit attribute word.
std::string BinaryStl(const std::vector<Tri>& tris) {
  std::string out(80, ' ');
  out.replace(0, 10, "binary STL");
  auto put = [&](const void* p, size_t n) { out.append(static_cast<const char*>(p), n); };
  uint32_t n = uint32_t(tris.size());
  put(&n, 4);
  for (const Tri& t : tris) {
    float normal[3] = {0, 0, 0};
    put(normal, 12);
    put(t.v, 36);
    uint16_t attr = 0;
    put(&attr, 2);
  }
  return out;
}

std::string AsciiSolid(const std::string& name, const std::vector<Tri>& tris) {
  std::string s = "solid " + name + "\n";
  for (const Tri& t : tris) {
    s += " facet normal 0 0 0\n  outer loop\n";
    for (const auto& v : t.v)
      s += "   vertex " + std::to_string(v[0]) + " " + std::to_string(v[1]) + " " + std::to_string(v[2]) + "\n";
    s += "  endloop\n endfacet\n";
  }
  return s + "endsolid " + name + "\n";
}

std::string ObjCube(int base, float dx) {
  std::string s;
  for (int i = 0; i < 8; ++i)
    s += "v " + std::to_string((i & 1) + dx) + " " + std::to_string((i >> 1) & 1) + " " + std::to_string((i >> 2) & 1) +
         "\n";
  static const int quads[6][4] = {{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4}, {2, 6, 7, 3}, {0, 4, 6, 2}, {1, 3, 7, 5}};
  for (const auto& q : quads)
    s += "f " + std::to_string(q[0] + base) + " " + std::to_string(q[1] + base) + " " + std::to_string(q[2] + base) +
         " " + std::to_string(q[3] + base) + "\n";
  return s;
}

std::string Base64(const std::string& bytes) {
  static const char* abc = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  for (size_t i = 0; i < bytes.size(); i += 3) {
    uint32_t v = uint32_t(uint8_t(bytes[i])) << 16;
    if (i + 1 < bytes.size()) v |= uint32_t(uint8_t(bytes[i + 1])) << 8;
    if (i + 2 < bytes.size()) v |= uint8_t(bytes[i + 2]);
    out += abc[v >> 18];
    out += abc[(v >> 12) & 63];
    out += i + 1 < bytes.size() ? abc[(v >> 6) & 63] : '=';
    out += i + 2 < bytes.size() ? abc[v & 63] : '=';
  }
  return out;
}

// A glTF scene: an assembly "Frame" with two parts placed 4 apart along x
// and a part "Loose" beside it, all showing one unit cube mesh (its buffer
// inside the file).
std::string GltfPair() {
  std::string buffer;
  for (int i = 0; i < 8; ++i) {
    float v[3] = {float(i & 1), float((i >> 1) & 1), float((i >> 2) & 1)};
    buffer.append(reinterpret_cast<const char*>(v), 12);
  }
  static const int quads[6][4] = {{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4}, {2, 6, 7, 3}, {0, 4, 6, 2}, {1, 3, 7, 5}};
  for (const auto& q : quads)
    for (int k : {1, 2}) {
      uint16_t t[3] = {uint16_t(q[0]), uint16_t(q[k]), uint16_t(q[k + 1])};
      buffer.append(reinterpret_cast<const char*>(t), 6);
    }
  return R"({"asset": {"version": "2.0"}, "scene": 0, "scenes": [{"nodes": [0, 3]}],
    "nodes": [{"name": "Frame", "children": [1, 2], "translation": [0, 0, 2]},
              {"name": "Left", "mesh": 0},
              {"name": "Right", "mesh": 0, "translation": [4, 0, 0]},
              {"name": "Loose", "mesh": 0, "translation": [0, 10, 0]}],
    "meshes": [{"name": "Cube", "primitives": [{"attributes": {"POSITION": 0}, "indices": 1}]}],
    "accessors": [{"bufferView": 0, "componentType": 5126, "count": 8, "type": "VEC3",
                   "min": [0, 0, 0], "max": [1, 1, 1]},
                  {"bufferView": 1, "componentType": 5123, "count": 36, "type": "SCALAR"}],
    "bufferViews": [{"buffer": 0, "byteOffset": 0, "byteLength": 96},
                    {"buffer": 0, "byteOffset": 96, "byteLength": 72}],
    "buffers": [{"byteLength": 168, "uri": "data:application/octet-stream;base64,)" +
         Base64(buffer) + "\"}]}";
}

// A binary PLY of the unit cube in twelve triangles; with `emptyFace` a
// face of no vertices comes first.
std::string BinaryPly(bool emptyFace) {
  std::string s = "ply\nformat binary_little_endian 1.0\nelement vertex 8\nproperty float x\nproperty float y\n"
                  "property float z\nelement face " + std::to_string(emptyFace ? 13 : 12) +
                  "\nproperty list uchar int vertex_indices\nend_header\n";
  for (int i = 0; i < 8; ++i) {
    float v[3] = {float(i & 1), float((i >> 1) & 1), float((i >> 2) & 1)};
    s.append(reinterpret_cast<const char*>(v), 12);
  }
  if (emptyFace) s += '\0';
  static const int quads[6][4] = {{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4}, {2, 6, 7, 3}, {0, 4, 6, 2}, {1, 3, 7, 5}};
  for (const auto& q : quads)
    for (int k : {1, 2}) {
      int32_t t[3] = {q[0], q[k], q[k + 1]};
      s += '\3';
      s.append(reinterpret_cast<const char*>(t), 12);
    }
  return s;
}

// A text PLY whose values do not follow its header: six values a vertex of
// one property, and a face line that starts with bytes of no number.
std::string AsciiOutOfStep() {
  return "ply\nformat ascii 1.0\nelement vertex 8\nproperty uchar blue\nelement face 6\n"
         "property list uchar int vertex_indices\nend_header\n0 1 1 200 100 50\n1 1 1 200 100 50\n"
         "\xff\xff\xff\x7f" "5 7 6";
}

// Files every mesh reader refuses, by name.
std::vector<std::pair<std::string, std::string>> DamagedFiles() {
  std::string shortBinary = BinaryStl(Cube(0));
  uint32_t claims = 1000;
  std::memcpy(&shortBinary[80], &claims, 4);
  return {
      {"count.stl", shortBinary},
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
                                                         {"farindex.ply", "vertex that does not exist"}};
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
