// Small mesh files of unit cubes written by the tests and the mutation
// driver: STL (binary and text), OBJ, glTF with its buffer inside and
// binary PLY.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace meshfixtures {

struct Tri {
  float v[3][3];
};

// The twelve outward triangles of a unit cube moved by dx along x.
inline std::vector<Tri> Cube(float dx) {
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
inline std::string BinaryStl(const std::vector<Tri>& tris) {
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

inline std::string AsciiSolid(const std::string& name, const std::vector<Tri>& tris) {
  std::string s = "solid " + name + "\n";
  for (const Tri& t : tris) {
    s += " facet normal 0 0 0\n  outer loop\n";
    for (const auto& v : t.v)
      s += "   vertex " + std::to_string(v[0]) + " " + std::to_string(v[1]) + " " + std::to_string(v[2]) + "\n";
    s += "  endloop\n endfacet\n";
  }
  return s + "endsolid " + name + "\n";
}

inline std::string ObjCube(int base, float dx) {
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

inline std::string Base64(const std::string& bytes) {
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
inline std::string GltfPair() {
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
inline std::string BinaryPly(bool emptyFace) {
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

}  // namespace meshfixtures
