// Mutation driver of the engine's readers of mesh files (PLY, STL, OBJ,
// glTF), JSON documents and PDF files: damaged copies of seed files made
// here (meshes, PDF files) or kept in the examples folder (documents) are
// opened and painted.
#include <algorithm>
#include <cctype>
#include <cstring>
#include <filesystem>
#include <set>

#include <cairo-pdf.h>
#include <cairo.h>
#include <windows.h>
#include <wingdi.h>

#include "ctlbase.h"
#include "ctlbase/document.h"
#include "ctlbase/panmsgs.h"
#include "ctlbase/panrecords.h"
#include "ctlbase/model3d.h"
#include "model3d/geometry.h"
#include "model3d/normals.h"
#include "../meshfixtures.h"
#include "../pdffixtures.h"
#include "mutation.h"
#include "pdf/pdfdoc.h"
#include "pdf/pdfscan.h"

#include <nlohmann/json.hpp>

using namespace ctlbase;

namespace {

class Quiet : public LoadContext {
 public:
  bool Progress(const char*) override { return true; }
};

// The file opened in an engine window, as the viewer opens it, and its
// picture painted into a small bitmap; a model's smooth corner normals are
// computed once more over all of it.
void Read(const std::string& path) {
  if (!PAN_LoadControls("nyxmutate.ini", "NYXMUTATE")) return;
  PAN_CtlRect r{0, 0, 64, 64};
  HWND engine = PAN_CreateControl(nullptr, 1, &r, nullptr, nullptr);
  if (engine && SendMessageA(engine, PAN_CTLM_SETFILE, 0xFFFF, reinterpret_cast<LPARAM>(path.c_str())) == 0 &&
      PAN_GetCtlErrorCode() == PAN_ERR_NONE) {
    HDC screen = GetDC(nullptr);
    HDC dc = CreateCompatibleDC(screen);
    HBITMAP bitmap = CreateCompatibleBitmap(screen, 64, 64);
    HGDIOBJ old = SelectObject(dc, bitmap);
    PAN_CtlRenderOptions ro{};
    ro.hDC = dc;
    ro.dwFlags = PAN_RENDER_BACKGROUND;
    ro.rcDest = {0, 0, 64, 64};
    SendMessageA(engine, PAN_CTLM_RENDERONTODC, 0, reinterpret_cast<LPARAM>(&ro));
    SelectObject(dc, old);
    DeleteObject(bitmap);
    DeleteDC(dc);
    ReleaseDC(nullptr, screen);
  }
  if (engine) DestroyWindow(engine);
  PAN_FreeControls();
  Quiet ctx;
  int error = 0;
  std::shared_ptr<Document> doc = LoadDocument(path, ctx, error);
  if (!doc || !doc->model) return;
  model3d::Primitives prims;
  model3d::CollectPrimitives(doc->model->Root(), 0, prims);
  model3d::CornerNormals(prims, std::vector<bool>(prims.prims.size(), true), 0.866);
}

std::string Xyz(int i) {
  return std::to_string(i & 1) + " " + std::to_string((i >> 1) & 1) + " " + std::to_string((i >> 2) & 1);
}
const int kQuads[6][4] = {{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4}, {2, 6, 7, 3}, {0, 4, 6, 2}, {1, 3, 7, 5}};

template <class T>
void Put(std::string& s, T v, bool big = false) {
  char b[sizeof v];
  std::memcpy(b, &v, sizeof v);
  if (big) std::reverse(b, b + sizeof v);
  s.append(b, sizeof v);
}

std::vector<std::string> PlySeeds() {
  std::vector<std::string> seeds;
  std::string s = "ply\nformat ascii 1.0\ncomment cube\nelement vertex 8\nproperty float x\nproperty float y\n"
                  "property float z\nproperty uchar red\nproperty uchar green\nproperty uchar blue\nelement face 6\n"
                  "property list uchar int vertex_indices\nend_header\n";
  for (int i = 0; i < 8; ++i) s += Xyz(i) + " 200 100 50\n";
  for (int f = 0; f < 6; ++f)
    s += f < 4 ? "4 " + std::to_string(kQuads[f][0]) + " " + std::to_string(kQuads[f][1]) + " " +
                     std::to_string(kQuads[f][2]) + " " + std::to_string(kQuads[f][3]) + "\n"
               : "3 " + std::to_string(kQuads[f][0]) + " " + std::to_string(kQuads[f][1]) + " " +
                     std::to_string(kQuads[f][2]) + "\n";
  seeds.push_back(s);
  s = "ply\nformat ascii 1.0\nelement vertex 8\nproperty double x\nproperty double y\nproperty double z\n"
      "property float nx\nproperty float ny\nproperty float nz\nproperty float s\nproperty float t\n"
      "element face 12\nproperty list uchar uint vertex_indices\nproperty int material_index\n"
      "element material 2\nproperty uchar diffuse_red\nproperty uchar diffuse_green\nproperty uchar diffuse_blue\n"
      "end_header\n";
  for (int i = 0; i < 8; ++i) s += Xyz(i) + " 0 0 1 0.5 0.25\n";
  for (const auto& q : kQuads)
    for (int k : {1, 2})
      s += "3 " + std::to_string(q[0]) + " " + std::to_string(q[k]) + " " + std::to_string(q[k + 1]) + " " +
           std::to_string(k - 1) + "\n";
  seeds.push_back(s + "255 0 0\n0 255 0\n");
  s = "ply\nformat ascii 1.0\nelement vertex 8\nproperty float x\nproperty float y\nproperty float z\n"
      "element tristrips 1\nproperty list int int vertex_indices\nend_header\n";
  for (int i = 0; i < 8; ++i) s += Xyz(i) + "\n";
  seeds.push_back(s + "12 0 1 2 3 6 7 4 5 -1 0 2 4\n");
  seeds.push_back(meshfixtures::BinaryPly(false));
  // Big-endian, with colours and quadrilaterals.
  s = "ply\nformat binary_big_endian 1.0\nelement vertex 8\nproperty float x\nproperty float y\nproperty float z\n"
      "property uchar red\nproperty uchar green\nproperty uchar blue\nelement face 6\n"
      "property list uchar int vertex_indices\nend_header\n";
  for (int i = 0; i < 8; ++i) {
    for (int a = 0; a < 3; ++a) Put(s, float((i >> a) & 1), true);
    s += "\x0a\x14\x1e";
  }
  for (const auto& q : kQuads) {
    s += '\4';
    for (int v : q) Put(s, int32_t(v), true);
  }
  seeds.push_back(s);
  return seeds;
}

std::vector<std::string> ObjSeeds() {
  std::string s = "mtllib none.mtl\no Cube\n";
  for (int i = 0; i < 8; ++i) s += "v " + Xyz(i) + "\n";
  s += "vt 0 0\nvt 1 0\nvt 1 1\nvt 0 1\nvn 0 0 1\ng side\nusemtl red\ns 1\n";
  for (const auto& q : kQuads) {
    s += "f";
    for (int c = 0; c < 4; ++c) s += " " + std::to_string(q[c] + 1) + "/" + std::to_string(c + 1) + "/1";
    s += "\n";
  }
  return {s, "o A\nv 0 0 0\nv 1 0 0\nv 0 1 0\nv 1 1 1\nf 1 2 3\nf -1 -2 -3\nl 1 2\np 4\n",
          "o Left\n" + meshfixtures::ObjCube(1, 0) + "o Right\n" + meshfixtures::ObjCube(9, 4)};
}

std::vector<std::string> JsonSeeds(std::vector<std::string>& tokens) {
  std::vector<std::string> seeds;
  std::set<std::string> keys;  // the quoted words of the seeds, which are mostly member names
  for (const auto& entry : std::filesystem::directory_iterator(NYX_SOURCE_DIR "/examples")) {
    if (entry.path().extension() != ".json") continue;
    seeds.push_back(nyxmutate::ReadFile(entry.path().string()));
    const std::string& text = seeds.back();
    for (size_t at = text.find('"'); at != std::string::npos; at = text.find('"', at + 1)) {
      size_t end = at + 1;
      while (end < text.size() && (std::isalpha(static_cast<unsigned char>(text[end])) || text[end] == '_')) ++end;
      if (end < text.size() && text[end] == '"' && end > at + 1) keys.insert(text.substr(at, end - at + 1));
      at = end < text.size() && text[end] == '"' ? end : at;
    }
  }
  tokens = {"{", "}", "[", "]", ",", ":", "\"", "null", "true", "-1e309", "1e400", "[[[[[[[[", "\"\\u0000\"",
            "\"\\ud800\"", "{\"type\": \"model\"}"};
  for (const std::string& k : keys) tokens.push_back(k + ": ");
  return seeds;
}

// A JSON document with some of its values changed: another type, a
// boundary number, an empty or long list, a member taken out.
std::string MutateJson(const std::string& seed, std::mt19937& rng) {
  nlohmann::json doc = nlohmann::json::parse(seed, nullptr, false);
  if (doc.is_discarded()) return seed;
  std::vector<nlohmann::json*> values;
  std::vector<std::pair<nlohmann::json*, std::string>> members;
  auto walk = [&](auto&& self, nlohmann::json& v) -> void {
    values.push_back(&v);
    if (v.is_object())
      for (auto it = v.begin(); it != v.end(); ++it) {
        members.emplace_back(&v, it.key());
        self(self, it.value());
      }
    else if (v.is_array())
      for (auto& x : v) self(self, x);
  };
  walk(walk, doc);
  const nlohmann::json replacements[] = {nullptr, -1, 0, 2147483648.0, -2147483649.0, 1e308, -1e308, 65535, "",
                                         "x", nlohmann::json::array(), nlohmann::json::object(), true, 0.5,
                                         nlohmann::json::array({0, 0}), nlohmann::json::array({1e308, -1e308, 0})};
  for (int n = 1 + int(rng() % 3); n > 0; --n) {
    if (rng() % 4 == 0 && !members.empty()) {
      auto& [object, key] = members[rng() % members.size()];
      object->erase(key);
      break;  // the walk's pointers below it are gone
    }
    nlohmann::json* v = values[rng() % values.size()];
    if (v->is_array() && !v->empty() && rng() % 2) {
      nlohmann::json copy = (*v)[rng() % v->size()];
      for (int k = 0; k < 200; ++k) v->push_back(copy);
      break;
    }
    *v = replacements[rng() % std::size(replacements)];
    break;
  }
  return doc.dump();
}

std::vector<std::string> PdfSeeds() {
  using pdffixtures::Box;
  using pdffixtures::Text;
  using pdffixtures::WritePdf;
  const pdffixtures::Page text{300, 400,
                               Text(20, 350, 14, "Plan A (rev. 2)") + Box(50, 50, 100, 80, 1, 0, 0) + Text(60, 60, 9, "x")};
  const pdffixtures::Page turned{
      400, 300, Text(10, 10, 20, "Section B-B") + "q 0.5 0 0 0.5 100 100 cm " + Box(0, 0, 50, 50) + "Q\n", 90};
  const std::string image = "q 40 0 0 40 200 300 cm BI /W 2 /H 2 /CS /G /BPC 8 ID \x00\xff\xff\x00 EI Q\n";
  // And one as cairo writes them: compressed contents and an embedded font.
  std::string written;
  cairo_surface_t* surface = cairo_pdf_surface_create_for_stream(
      [](void* out, const unsigned char* data, unsigned int n) {
        static_cast<std::string*>(out)->append(reinterpret_cast<const char*>(data), n);
        return CAIRO_STATUS_SUCCESS;
      },
      &written, 200, 100);
  cairo_t* cr = cairo_create(surface);
  cairo_move_to(cr, 10, 50);
  cairo_set_font_size(cr, 12);
  cairo_show_text(cr, "Detail 4");
  cairo_rectangle(cr, 100, 10, 50, 30);
  cairo_fill(cr);
  cairo_destroy(cr);
  cairo_surface_destroy(surface);
  return {WritePdf({{text.width, text.height, text.content + image}}), WritePdf({text, turned, {200, 200, ""}}),
          WritePdf({text}, "x"), written};
}

// A PDF file read by the engine as the viewer opens it (the scan in its
// helper, then the pages drawn here), and the whole poppler road in this
// process besides: the scan without and with the seeds' password and the
// pages of what it found drawn small and large.
void ReadPdf(const std::string& path) {
  Read(path);
  const std::string bytes = nyxmutate::ReadFile(path);
  for (const char* password : {"", "x"}) {
    pdf::ScannedPdf scanned;
    std::string why;
    if (pdf::ScanPdf(bytes, password, scanned, why) != pdf::kScanned) continue;
    auto doc = std::make_shared<Document>();
    pdf::BuildPdfDocument(scanned, bytes, password, *doc);
    RegisterDocument("mem:mutant.pdf", doc);
    if (!PAN_LoadControls("nyxmutate.ini", "NYXMUTATE")) return;
    for (int side : {64, 700}) {
      PAN_CtlRect r{0, 0, side, side};
      HWND engine = PAN_CreateControl(nullptr, 1, &r, nullptr, nullptr);
      for (size_t page = 1; engine && page <= doc->pages.size() && page <= 3; ++page) {
        SendMessageA(engine, PAN_CTLM_SETFILE, page, reinterpret_cast<LPARAM>("mem:mutant.pdf"));
        UpdateWindow(engine);
      }
      if (engine) DestroyWindow(engine);
    }
    PAN_FreeControls();
    RegisterDocument("mem:mutant.pdf", nullptr);
  }
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> jsonTokens;
  std::vector<std::string> json = JsonSeeds(jsonTokens);
  const std::vector<nyxmutate::Format> formats = {
      {"ply", ".ply", PlySeeds(),
       {"element vertex 3\n", "element face 1\n", "property float x\n", "property list uchar int vertex_indices\n",
        "end_header\n", "format binary_little_endian 1.0\n", "\n", " ", "-1 ", "255 "},
       Read},
      {"stl", ".stl",
       {meshfixtures::AsciiSolid("cube", meshfixtures::Cube(0)), meshfixtures::BinaryStl(meshfixtures::Cube(0)),
        meshfixtures::AsciiSolid("a", meshfixtures::Cube(0)) + meshfixtures::AsciiSolid("b", meshfixtures::Cube(4))}, {"solid ", "facet normal ", "outer loop\n", "vertex ", "endloop\n", "endfacet\n",
                                   "endsolid\n", "nan ", "1e39 "}, Read},
      {"obj", ".obj", ObjSeeds(), {"v ", "vt ", "vn ", "f ", "o ", "g ", "usemtl ", "mtllib ", "-9 ", "/", "//", "\\\n"},
       Read},
      {"gltf", ".gltf", {meshfixtures::GltfPair()}, {"{", "}", "[", "]", ",", "\"children\": [0], ", "\"mesh\": 9, ", "\"count\": 99999999, ",
                                      "\"byteOffset\": 4294967295, ", "\"componentType\": 5125, ", "null"}, Read},
      {"json", ".json", json, jsonTokens, Read, MutateJson},
      {"pdf", ".pdf", PdfSeeds(),
       {" obj\n", "endobj\n", "stream\n", "endstream\n", "/Length 99999999 ", "/Type /Page ", "/Kids [", "/Count 9999999 ",
        " 0 R ", "<< ", ">> ", "[", "]", "BT ", "ET ", " Tf ", " Td ", " Tj ", " re f\n", "q ", "Q ", " cm ", "xref\n",
        "trailer\n", "startxref\n", "/Filter /FlateDecode ", "/Rotate 45 ", "/MediaBox [0 0 0 0] ", "-1 ", "1e308 ",
        "(", ")", "<", ">", "/V 4 /R 4 "},
       ReadPdf},
  };
  return nyxmutate::Run(argc, argv, formats);
}
