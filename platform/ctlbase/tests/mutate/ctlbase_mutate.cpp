// Mutation driver of the engine's readers: mesh files (PLY, STL, OBJ, glTF),
// JSON documents, PDF files, STEP and IGES models, KiCad boards and
// schematics, Gerber and Excellon artwork, TIFF, PNG and JPEG images. Damaged
// copies of seed files made here (meshes, PDF files, models, images), kept in
// the examples and test folders (documents, artwork) or shipped by Debian
// (kicad-demos, read in place) are opened and painted.
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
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
#include "../brepfixtures.h"
#include "../meshfixtures.h"
#include "../pdffixtures.h"
#include "../rasterfixtures.h"
#include "model3d/brep.h"
#include "mutation.h"
#include "pdf/pdfdoc.h"
#include "pdf/pdfscan.h"

#include <nlohmann/json.hpp>

using namespace ctlbase;

namespace {

// Builds a table of formats in main, each with its seeds, the tokens for its mutants, a read
// function and, for JSON, STEP, IGES and KiCad, a mutator that knows the format, and hands it to
// nyxmutate::Run. The seeds are gathered before Run starts; those that need a library's writer
// pass through temporary files, and empty ones are dropped there. Read opens a file in an engine
// window, paints it, closes the window and then loads the file again directly to reach its model.
// ReadPdf does the same and then scans and draws the PDF in this process. The mutators take a seed
// and a random generator and return a damaged copy, or the seed unchanged where it offers nothing
// to damage.
class Quiet : public LoadContext {
 public:
  bool Progress(const char*) override { return true; }
};

// The file opened in an engine window, as the viewer opens it, and its
// picture painted into a small bitmap; a model's smooth corner normals are
// computed once more over all of it.
void Read(const std::string& path) {
  // Without the controls neither the window nor the direct load below is tried, and the input
  // counts as read.
  if (!PAN_LoadControls("nyxmutate.ini", "NYXMUTATE")) return;
  PAN_CtlRect r{0, 0, 64, 64};
  HWND engine = PAN_CreateControl(nullptr, 1, &r, nullptr, nullptr);
  // The tests run from left to right: no message goes to a null window, and a file counts as
  // opened only if the message returned 0 and no error code was left behind.
  const bool opened = engine && SendMessageA(engine, PAN_CTLM_SETFILE, 0xFFFF, reinterpret_cast<LPARAM>(path.c_str())) == 0 &&
                      PAN_GetCtlErrorCode() == PAN_ERR_NONE;
  if (engine && !opened) {
    // A reader ended at the viewer's limits is a stall, not a refusal.
    char reason[512] = {};
    // The text is asked for while the window still exists, as it is the window's error that is
    // wanted. Other refusals fall through quietly, since refusing a damaged file is a proper
    // answer.
    PAN_GetCtlErrorText(engine, reason, sizeof reason);
    if (std::strstr(reason, "too large or too slow")) {
      std::fprintf(stderr, "the reader was ended at its limits: %s\n", reason);
      std::abort();
    }
  }
  if (opened) {
    HDC screen = GetDC(nullptr);
    HDC dc = CreateCompatibleDC(screen);
    HBITMAP bitmap = CreateCompatibleBitmap(screen, 64, 64);
    // The bitmap selected before is kept so that it can be put back before the deletion: GDI does
    // not delete a bitmap that is still selected into a device context.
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
  // The window goes before the controls are freed. This runs for a refused file as well, so each
  // path past the creation takes down what it made.
  if (engine) DestroyWindow(engine);
  PAN_FreeControls();
  Quiet ctx;
  int error = 0;
  // The window gives no access to the model as an object, so the file is loaded a second time
  // without one. A file that is refused, or that holds no model, ends here.
  std::shared_ptr<Document> doc = LoadDocument(path, ctx, error);
  if (!doc || !doc->model) return;
  model3d::Primitives prims;
  model3d::CollectPrimitives(doc->model->Root(), 0, prims);
  // The flags need one entry for each primitive, so they are sized from the list just collected;
  // all are true, which selects the whole model.
  model3d::CornerNormals(prims, std::vector<bool>(prims.prims.size(), true), 0.866);
}

// Spells corner i of the unit cube, taking x from bit 0, y from bit 1 and z from bit 2: i = 5 is
// binary 101 and gives "1 0 1". Meant for i from 0 to 7; higher bits are ignored.
std::string Xyz(int i) {
  return std::to_string(i & 1) + " " + std::to_string((i >> 1) & 1) + " " + std::to_string((i >> 2) & 1);
}
// The cube's faces as corner numbers of Xyz, in the order z = 0, z = 1, y = 0, y = 1, x = 0, x =
// 1. Neighbours in a row differ in one bit, so each row walks round its face, counter-clockwise
// seen from outside. Another order within a row would cross the face or turn its normal inwards.
const int kQuads[6][4] = {{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4}, {2, 6, 7, 3}, {0, 4, 6, 2}, {1, 3, 7, 5}};

// Appends the raw bytes of a value. They are in the order of the host, which big reverses; on a
// little-endian machine int32_t 1 then becomes 00 00 00 01. T must be trivially copyable, as its
// bytes are copied with memcpy.
template <class T>
void Put(std::string& s, T v, bool big = false) {
  char b[sizeof v];
  std::memcpy(b, &v, sizeof v);
  if (big) std::reverse(b, b + sizeof v);
  // The explicit length keeps zero bytes, which appending as a C string would stop at.
  s.append(b, sizeof v);
}

// Five cubes or parts of one that differ in what a reader must handle: text and binary, both byte
// orders, float and double, colours, normals, materials and triangle strips. The counts in each
// header must match the rows written after it, or the seed would be damaged before any mutation.
std::vector<std::string> PlySeeds() {
  std::vector<std::string> seeds;
  std::string s = "ply\nformat ascii 1.0\ncomment cube\nelement vertex 8\nproperty float x\nproperty float y\n"
                  "property float z\nproperty uchar red\nproperty uchar green\nproperty uchar blue\nelement face 6\n"
                  "property list uchar int vertex_indices\nend_header\n";
  for (int i = 0; i < 8; ++i) s += Xyz(i) + " 200 100 50\n";
  // The first four faces are written as quadrilaterals and the last two as triangles, so that the
  // list length changes within one element.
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
  // Each quadrilateral is split into a fan from its first corner, (q0, q1, q2) and (q0, q2, q3),
  // which gives the 12 faces the header announces. The last number is the material, 0 for the
  // first half and 1 for the second: {0, 2, 3, 1} becomes "3 0 2 3 0" and "3 0 3 1 1".
  for (const auto& q : kQuads)
    for (int k : {1, 2})
      s += "3 " + std::to_string(q[0]) + " " + std::to_string(q[k]) + " " + std::to_string(q[k + 1]) + " " +
           std::to_string(k - 1) + "\n";
  // The two material rows come last because the header declares that element last; PLY data
  // follows the order of the header.
  seeds.push_back(s + "255 0 0\n0 255 0\n");
  s = "ply\nformat ascii 1.0\nelement vertex 8\nproperty float x\nproperty float y\nproperty float z\n"
      "element tristrips 1\nproperty list int int vertex_indices\nend_header\n";
  for (int i = 0; i < 8; ++i) s += Xyz(i) + "\n";
  // The leading 12 counts all the values after it, the -1 included. The -1 ends a strip and starts
  // another, so the list holds a strip of eight corners and one of three, six triangles and one.
  seeds.push_back(s + "12 0 1 2 3 6 7 4 5 -1 0 2 4\n");
  seeds.push_back(meshfixtures::BinaryPly(false));
  // Big-endian, with colours and quadrilaterals.
  s = "ply\nformat binary_big_endian 1.0\nelement vertex 8\nproperty float x\nproperty float y\nproperty float z\n"
      "property uchar red\nproperty uchar green\nproperty uchar blue\nelement face 6\n"
      "property list uchar int vertex_indices\nend_header\n";
  for (int i = 0; i < 8; ++i) {
    // The same bits as in Xyz, x first, here as big-endian floats.
    for (int a = 0; a < 3; ++a) Put(s, float((i >> a) & 1), true);
    // The colour 10, 20, 30 as three bytes. None of them is zero, so appending the literal as a C
    // string loses nothing.
    s += "\x0a\x14\x1e";
  }
  for (const auto& q : kQuads) {
    // The list length is declared uchar and takes one byte, without Put. A face is thus 1 + 4 * 4
    // = 17 bytes.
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
    // OBJ counts from 1, so corner numbers are raised by one. The texture corner follows the place
    // in the face and the normal is the same for all: the first face reads "f 1/1/1 3/2/1 4/3/1
    // 2/4/1".
    for (int c = 0; c < 4; ++c) s += " " + std::to_string(q[c] + 1) + "/" + std::to_string(c + 1) + "/1";
    s += "\n";
  }
  // The second seed covers what the cubes lack: a line, a point and negative numbers, which count
  // back from the latest vertex. With four vertices, -1 -2 -3 are vertices 4, 3 and 2.
  return {s, "o A\nv 0 0 0\nv 1 0 0\nv 0 1 0\nv 1 1 1\nf 1 2 3\nf -1 -2 -3\nl 1 2\np 4\n",
          "o Left\n" + meshfixtures::ObjCube(1, 0) + "o Right\n" + meshfixtures::ObjCube(9, 4)};
}

// Returns the example documents and replaces the content of tokens with JSON fragments and the
// words found in those documents. The caller has to run it before it uses the tokens.
std::vector<std::string> JsonSeeds(std::vector<std::string>& tokens) {
  std::vector<std::string> seeds;
  std::set<std::string> keys;  // the quoted words of the seeds, which are mostly member names
  // The order in which a directory is listed is unspecified, so the order of the seeds may differ
  // between machines.
  for (const auto& entry : std::filesystem::directory_iterator(NYX_SOURCE_DIR "/examples")) {
    if (entry.path().extension() != ".json") continue;
    seeds.push_back(nyxmutate::ReadFile(entry.path().string()));
    const std::string& text = seeds.back();
    // Each quote is tried as the start of a word made of letters and underscores alone that ends
    // at another quote. Strings with digits, blanks or escapes yield no key, and neither does an
    // empty one.
    for (size_t at = text.find('"'); at != std::string::npos; at = text.find('"', at + 1)) {
      size_t end = at + 1;
      while (end < text.size() && (std::isalpha(static_cast<unsigned char>(text[end])) || text[end] == '_')) ++end;
      // The key keeps both its quotes: for "type" starting at 0, end is 5 and six characters are
      // taken. The set drops repeats.
      if (end < text.size() && text[end] == '"' && end > at + 1) keys.insert(text.substr(at, end - at + 1));
      // After a match the search goes on behind the closing quote, which would otherwise be tried
      // as an opening one. Without a match it goes on from the quote it started at.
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
  // The false turns exceptions off: a text that does not parse comes back as a discarded value and
  // is returned unchanged below.
  nlohmann::json doc = nlohmann::json::parse(seed, nullptr, false);
  if (doc.is_discarded()) return seed;
  // Pointers into doc, the root included, so the whole document may be replaced too. They hold
  // only while the tree keeps its shape; any erasure or growth of a list can leave some of them
  // dangling.
  std::vector<nlohmann::json*> values;
  // A member is kept as its object and its key, because taking it out needs the object that holds
  // it.
  std::vector<std::pair<nlohmann::json*, std::string>> members;
  // A lambda cannot name itself, so it is passed to itself as self to recurse. Parents are listed
  // before their children.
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
      // Copied by value: the list grows in the next line and may move its elements, which would
      // leave a reference to one of them dangling.
      nlohmann::json copy = (*v)[rng() % v->size()];
      for (int k = 0; k < 200; ++k) v->push_back(copy);
      break;
    }
    *v = replacements[rng() % std::size(replacements)];
    break;
  }
  // Written afresh from the tree, so the result is well-formed JSON whatever was changed. The
  // seed's spacing is lost and members come out sorted by name.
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
  // Cairo hands over the file in pieces through the callback, which appends them to written by
  // length, as PDF data may hold zero bytes.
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
  // Destroying the surface finishes the PDF and sends its last bytes to the callback. It has to
  // come after the context that refers to the surface and before written is used.
  cairo_surface_destroy(surface);
  // The second file mixes an upright, a turned and an empty page. The third is encrypted with "x",
  // the password that ReadPdf tries.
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
  // The empty password serves files that are not encrypted, "x" the encrypted seed. A mutant that
  // scans with both is drawn twice.
  for (const char* password : {"", "x"}) {
    pdf::ScannedPdf scanned;
    std::string why;
    // Any result but a finished scan, a refused password included, moves on to the next password.
    if (pdf::ScanPdf(bytes, password, scanned, why) != pdf::kScanned) continue;
    auto doc = std::make_shared<Document>();
    pdf::BuildPdfDocument(scanned, bytes, password, *doc);
    // Registered under a name, the document can be opened by the windows below through that name,
    // without a file on disk.
    RegisterDocument("mem:mutant.pdf", doc);
    if (!PAN_LoadControls("nyxmutate.ini", "NYXMUTATE")) return;
    for (int side : {64, 700}) {
      PAN_CtlRect r{0, 0, side, side};
      HWND engine = PAN_CreateControl(nullptr, 1, &r, nullptr, nullptr);
      // At most three pages are drawn, to bound the time a mutant with a huge page count takes.
      // Pages count from 1, and a window that could not be made skips the loop.
      for (size_t page = 1; engine && page <= doc->pages.size() && page <= 3; ++page) {
        SendMessageA(engine, PAN_CTLM_SETFILE, page, reinterpret_cast<LPARAM>("mem:mutant.pdf"));
        // Paints now what the new page has invalidated. No message loop runs here, so the painting
        // would otherwise not happen before the next page or the destruction of the window.
        UpdateWindow(engine);
      }
      if (engine) DestroyWindow(engine);
    }
    PAN_FreeControls();
    // Clears the name before the next password, once the windows that showed the document are
    // gone.
    RegisterDocument("mem:mutant.pdf", nullptr);
  }
}

// ---- Seeds written by the libraries ---------------------------------------------

// The bytes a writer puts in a file of a private folder.
std::string Written(const std::string& name, const std::function<bool(const std::string&)>& write) {
  // Made at the first call and shared by the later ones. mkdtemp fills in the X letters in place;
  // if it fails, the files go straight into /tmp.
  static const std::filesystem::path folder = [] {
    char templ[] = "/tmp/nyx-seeds-XXXXXX";
    return std::filesystem::path(mkdtemp(templ) ? templ : "/tmp");
  }();
  const std::string path = (folder / name).string();
  // A writer that fails yields an empty string, which the callers filter out with NonEmpty.
  std::string bytes = write(path) ? nyxmutate::ReadFile(path) : std::string();
  // Removed at once, so that a name can be used again: JpegSeeds writes "a.jpg" four times, and a
  // leftover must not pass for the next picture.
  std::filesystem::remove(path);
  return bytes;
}

// Drops the empty seeds and keeps the others in order. An empty one stands for a writer or a file
// that gave nothing.
std::vector<std::string> NonEmpty(std::vector<std::string> seeds) {
  seeds.erase(std::remove(seeds.begin(), seeds.end(), std::string()), seeds.end());
  return seeds;
}

// Small STEP models (a box, a cylinder sector with arc edges, an assembly of
// three instances, a cylinder in inches and the box with an annotation) and
// IGES models (a box as a B-rep solid, a cylinder as trimmed surfaces). The
// kernel writes them in a child of its own: what it keeps for the life of a
// process stays out of the children that read the mutants, whose leaks are
// checked.
struct KernelSeeds {
  std::vector<std::string> step, iges;
};

const KernelSeeds& ModelSeeds() {
  // Built at the first call and kept, since main asks twice, once for the STEP and once for the
  // IGES seeds; the child is thus forked only once.
  static const KernelSeeds seeds = [] {
    using namespace brepfixtures;
    char templ[] = "/tmp/nyx-models-XXXXXX";
    KernelSeeds s;
    // Without a folder both lists stay empty and the other formats still get their seeds.
    if (!mkdtemp(templ)) return s;
    const std::filesystem::path folder = templ;
    auto at = [&](const char* name) { return (folder / name).string(); };
    // Output still in the stdio buffers would be copied into the child by fork and could be
    // written twice.
    std::fflush(nullptr);
    const pid_t pid = fork();
    if (pid == 0) {
      WriteStep(MakeBox(10, 20, 30), at("box.step"));
      WriteStep(MakeCylinder(10, 5, 1.4454685), at("sector.step"));
      WriteInstances(Bolt(), "Bolt", 3, 10, at("bolts.step"));
      WriteStep(MakeCylinder(2, 3), at("inch.step"), "INCH");
      // Made from box.step, so that file has to be written first.
      WriteText(at("gdt.step"), WithGdtLoop(ReadText(at("box.step"))));
      WriteIges(MakeBox(10, 20, 30), at("box.igs"), true);
      WriteIges(MakeCylinder(5, 10), at("cyl.igs"), false);
      // Leaves without running exit handlers or static destructors and without flushing the copied
      // buffers, which belong to the parent.
      _exit(0);
    }
    int status = 0;
    // The files are read only after the child has ended, as they may be half written before. If
    // fork failed there is nobody to wait for.
    if (pid > 0) waitpid(pid, &status, 0);
    for (const char* name : {"box.step", "sector.step", "bolts.step", "inch.step", "gdt.step"})
      s.step.push_back(nyxmutate::ReadFile(at(name)));
    for (const char* name : {"box.igs", "cyl.igs"}) s.iges.push_back(nyxmutate::ReadFile(at(name)));
    std::filesystem::remove_all(folder);
    s.step = NonEmpty(s.step);
    s.iges = NonEmpty(s.iges);
    return s;
  }();
  return seeds;
}

std::vector<std::string> FilesOf(std::initializer_list<const char*> paths) {
  std::vector<std::string> seeds;
  for (const char* p : paths) seeds.push_back(nyxmutate::ReadFile(p));
  return NonEmpty(seeds);
}

std::vector<std::string> PngSeeds() {
  using rasterfixtures::WritePng;
  // Each channel stays within its eight bits, as x is at most 15 and y at most 7. For x = 3 and y
  // = 2 the value is 0x80304001, with the top byte at half strength.
  auto px = [](int x, int y) { return 0x80000000u | uint32_t(x * 16) << 16 | uint32_t(y * 32) << 8 | uint32_t(x ^ y); };
  return NonEmpty({Written("a.png", [&](const std::string& p) { return WritePng(p, 16, 8, px); }),
                   Written("b.png", [&](const std::string& p) { return WritePng(p, 13, 7, px, true); })});
}

std::vector<std::string> JpegSeeds() {
  using rasterfixtures::JpegModel;
  using rasterfixtures::WriteJpeg;
  // With x up to 23 and y up to 15 the products reach 184 and 120, so neither spills into the next
  // channel.
  auto px = [](int x, int y) { return uint32_t(x * 8) << 16 | uint32_t(y * 8) << 8 | 0x40u; };
  std::vector<std::string> seeds;
  for (JpegModel m : {JpegModel::Rgb, JpegModel::Grey, JpegModel::AdobeCmyk, JpegModel::AdobeYcck})
    seeds.push_back(Written("a.jpg", [&](const std::string& p) { return WriteJpeg(p, 24, 16, px, m); }));
  seeds.push_back(Written("p.jpg", [&](const std::string& p) { return WriteJpeg(p, 24, 16, px, JpegModel::Rgb, true); }));
  return NonEmpty(seeds);
}

std::vector<std::string> TiffSeeds() {
  using rasterfixtures::TiffPage;
  // The second page uses Group 4 fax coding, which knows two levels, so its pixels are purely
  // black or white.
  const std::vector<TiffPage> pages = {
      {30, 20, COMPRESSION_LZW, [](uint32_t x, uint32_t) { return x < 15 ? 0xFF0000u : 0x0000FFu; }},
      {64, 40, COMPRESSION_CCITTFAX4, [](uint32_t x, uint32_t) { return x < 16 ? 0u : 0xFFFFFFu; }}};
  return NonEmpty({Written("a.tif", [&](const std::string& p) { return rasterfixtures::WriteTiff(p, pages); }),
                   Written("b.tif", [&](const std::string& p) { return rasterfixtures::WriteTiff(p, {pages[0]}); })});
}

// ---- Mutations that know a format ------------------------------------------------

// Numbers that readers have choked on.
const char* const kExtremeNumbers[] = {"1.E308", "-1.E308", "1.E-308", "-2.37142157E2147483647", "1.836970199E99999999",
                                       "0.", "-0.", "2147483648", "-2147483649", "99999999999999999999", "NaN", "1E400"};

// A number from 0 to n - 1. For n = 0 it gives 0 rather than divide by zero, which is no valid
// index: callers check that a list is not empty before they pick from it.
size_t Below(std::mt19937& rng, size_t n) { return n ? size_t(rng() % n) : 0; }

// The spans of a text that match a predicate, each as (start, length).
template <class Starts, class Goes>
std::vector<std::pair<size_t, size_t>> Spans(const std::string& t, Starts starts, Goes goes) {
  std::vector<std::pair<size_t, size_t>> out;
  for (size_t i = 0; i < t.size();) {
    if (!starts(t, i)) {
      ++i;
      continue;
    }
    size_t j = i + 1;
    while (j < t.size() && goes(t[j])) ++j;
    out.emplace_back(i, j - i);
    // The character that ended the span is tested next as the start of another.
    i = j;
  }
  return out;
}

// A STEP file with one entity damaged as readers have found them: a
// reference turned to the entity itself, to one the file lacks or to
// another; an entity retyped as another's type, taken out, or its
// parameters nested deep; a number set to an extreme.
std::string MutateStep(const std::string& seed, std::mt19937& rng) {
  std::string t = seed;
  // Matches the number an entity is defined under as well as the references to it.
  auto refs = Spans(t, [](const std::string& s, size_t i) { return s[i] == '#' && i + 1 < s.size() && std::isdigit(static_cast<unsigned char>(s[i + 1])); },
                    [](char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; });
  // The look back keeps out the tail of a word and text right after an apostrophe:
  // "#5=LINE('A',#6)" gives LINE alone. Capitals elsewhere count too, such as the T of ".T.".
  auto types = Spans(t, [](const std::string& s, size_t i) { return std::isupper(static_cast<unsigned char>(s[i])) && (i == 0 || !std::isalnum(static_cast<unsigned char>(s[i - 1]))) && (i == 0 || s[i - 1] != '\''); },
                     [](char c) { return std::isupper(static_cast<unsigned char>(c)) || c == '_' || std::isdigit(static_cast<unsigned char>(c)); });
  // A span starts behind a minus sign, so the sign stays in front of whatever replaces the number:
  // "(1.5,-2.E-3)" gives "1.5" and "2.E-3".
  auto numbers = Spans(t, [](const std::string& s, size_t i) { return std::isdigit(static_cast<unsigned char>(s[i])) && i > 0 && (s[i - 1] == '(' || s[i - 1] == ',' || s[i - 1] == '-'); },
                       [](char c) { return std::isdigit(static_cast<unsigned char>(c)) || c == '.' || c == 'E' || c == '-' || c == '+'; });
  // The cases below pick from these two lists without a check of their own; numbers may be empty
  // and is checked where it is used.
  if (refs.empty() || types.empty()) return t;
  switch (Below(rng, 6)) {
    case 0: {  // a reference to itself: the entity whose line it stands in
      auto [at, n] = refs[Below(rng, refs.size())];
      const size_t line = t.rfind('\n', at);
      // The first '#' of the line is taken as the entity's own number. One is always found, since
      // the picked reference is itself on that line.
      const size_t id = t.find('#', line == std::string::npos ? 0 : line);
      size_t end = id + 1;
      while (end < t.size() && std::isdigit(static_cast<unsigned char>(t[end]))) ++end;
      // Picking #6 in "#5=LINE('',#6,#7);" gives "#5=LINE('',#5,#7);". If the picked one is the
      // entity's own number, the text stays as it is.
      if (id < at) t.replace(at, n, t.substr(id, end - id));
      break;
    }
    case 1: {  // a reference to what is not there, or to another entity
      auto [at, n] = refs[Below(rng, refs.size())];
      auto other = refs[Below(rng, refs.size())];
      t.replace(at, n, rng() % 2 ? "#999999" : t.substr(other.first, other.second));
      break;
    }
    case 2: {  // another entity's type
      auto [at, n] = types[Below(rng, types.size())];
      auto other = types[Below(rng, types.size())];
      t.replace(at, n, t.substr(other.first, other.second));
      break;
    }
    case 3: {  // an entity line taken out
      auto [at, n] = refs[Below(rng, refs.size())];
      const size_t from = t.rfind('\n', at), to = t.find(";\n", at);
      // Erases from behind the newline before the reference through the ";\n" after it, so the
      // neighbouring lines stay whole. References elsewhere to the entity now lead nowhere.
      if (from != std::string::npos && to != std::string::npos) t.erase(from + 1, to + 2 - from - 1);
      break;
    }
    case 4: {  // parameters nested deep
      auto [at, n] = refs[Below(rng, refs.size())];
      const size_t deep = 1 + Below(rng, 20000);
      // Up to 20000 pairs, closed again, so that a parser has to go all the way down instead of
      // stopping at a missing parenthesis.
      t.replace(at, n, std::string(deep, '(') + t.substr(at, n) + std::string(deep, ')'));
      break;
    }
    default:  // a number set to an extreme
      if (!numbers.empty()) {
        auto [at, n] = numbers[Below(rng, numbers.size())];
        t.replace(at, n, kExtremeNumbers[Below(rng, std::size(kExtremeNumbers))]);
      }
      break;
  }
  return t;
}

// An IGES file cut at a line, a directory field (type, pointer, level, line
// count, form) set to a boundary value, or a parameter value set to an
// extreme.
std::string MutateIges(const std::string& seed, std::mt19937& rng) {
  std::vector<std::string> lines = brepfixtures::Lines(seed);
  // Too short for the sections of an IGES file; returned unchanged.
  if (lines.size() < 4) return seed;
  std::vector<size_t> directory, parameters;
  for (size_t i = 0; i < lines.size(); ++i)
    if (lines[i].size() > 72) (lines[i][72] == 'D' ? directory : lines[i][72] == 'P' ? parameters : directory).push_back(i);
  // Each value is eight characters wide, the width of a directory field, so that the columns
  // behind it do not shift.
  static const char* const kFields[] = {"       0", "      -1", "99999999", "     186", "     514", "     510",
                                        "     100", "     110", "     144", "       1"};
  switch (Below(rng, 3)) {
    // Keeps at least the first line, and at times all of them.
    case 0: lines.resize(1 + Below(rng, lines.size())); break;
    case 1:
      if (!directory.empty()) {
        std::string& l = lines[directory[Below(rng, directory.size())]];
        // Nine fields of eight columns: the last starts at 64 and ends before index 72, so the
        // section letter and the sequence number are left alone.
        l.replace(size_t(Below(rng, 9)) * 8, 8, kFields[Below(rng, std::size(kFields))]);
      }
      break;
    default:
      if (!parameters.empty()) {
        std::string& l = lines[parameters[Below(rng, parameters.size())]];
        const size_t comma = l.find(',');
        // The value between the first comma and the next delimiter is the one replaced; the entity
        // type before the first comma stays. "110,0.,0.;" can become "110,NaN,0.;".
        const size_t next = comma == std::string::npos ? std::string::npos : l.find_first_of(",;", comma + 1);
        // Parameter data fills the first 64 columns; a delimiter beyond them belongs to no value.
        if (next != std::string::npos && next < 64) {
          std::string data = l.substr(0, comma + 1) + kExtremeNumbers[Below(rng, std::size(kExtremeNumbers))] + l.substr(next, 64 - next);
          while (!data.empty() && data.back() == ' ') data.pop_back();
          // Trailing blanks were cut to make room for the longer number. If the data still exceeds
          // 64 columns the line is left as it was; otherwise it is padded again, so that the
          // columns from 65 on keep their place.
          if (data.size() <= 64) {
            data.resize(64, ' ');
            l = data + l.substr(64);
          }
        }
      }
      break;
  }
  return brepfixtures::Joined(lines);
}

// A KiCad file (s-expressions) with a quoted name made 30 000 characters
// long, a number set to an extreme, a list repeated many times, a list
// left open or parentheses nested deep.
std::string MutateKicad(const std::string& seed, std::mt19937& rng) {
  std::string t = seed;
  auto quoted = Spans(t, [](const std::string& s, size_t i) { return s[i] == '"'; }, [](char c) { return c != '"'; });
  // Unlike in MutateStep the minus sign belongs to the span and is replaced with the number: "(at
  // 10 -2.5)" gives "10" and "-2.5".
  auto numbers = Spans(t, [](const std::string& s, size_t i) { return (std::isdigit(static_cast<unsigned char>(s[i])) || s[i] == '-') && i > 0 && s[i - 1] == ' '; },
                       [](char c) { return std::isdigit(static_cast<unsigned char>(c)) || c == '.' || c == 'e' || c == '-'; });
  // A span runs from an opening parenthesis to just before the next one of either kind, so it
  // covers a whole list only if that holds no other.
  auto lists = Spans(t, [](const std::string& s, size_t i) { return s[i] == '('; }, [](char c) { return c != '(' && c != ')'; });
  switch (Below(rng, 5)) {
    case 0:
      if (!quoted.empty()) {
        auto [at, n] = quoted[Below(rng, quoted.size())];
        t.replace(at + 1, n - 1, std::string(30000, 'W'));
      }
      break;
    case 1:
      if (!numbers.empty()) {
        auto [at, n] = numbers[Below(rng, numbers.size())];
        t.replace(at, n, kExtremeNumbers[Below(rng, std::size(kExtremeNumbers))]);
      }
      break;
    case 2:
      if (!lists.empty()) {
        auto [at, n] = lists[Below(rng, lists.size())];
        // One character more takes in the parenthesis that ended the span: "(xy 0 0)" is copied
        // whole, while a list with others inside gives its head and the next opening parenthesis.
        const std::string list = t.substr(at, n + 1);
        std::string run;
        // Between 2 and 5001 copies, but none is added once the run has reached 512 KiB, which
        // bounds the mutant's size for long lists.
        for (size_t k = 0, times = 2 + Below(rng, 5000); k < times && run.size() < (512u << 10); ++k) run += list;
        t.insert(at, run);
      }
      break;
    case 3: {
      // The last closing parenthesis of the file goes, which in a well-formed file leaves the
      // outermost list open until the end of the text.
      const size_t close = t.rfind(')');
      if (close != std::string::npos) t.erase(close, 1);
      break;
    }
    default:
      if (!lists.empty()) {
        const size_t deep = 1 + Below(rng, 100000);
        // Opened and closed in equal number, so the file stays balanced and only the depth, up to
        // 100000, tries the parser.
        t.insert(lists[Below(rng, lists.size())].first, std::string(deep, '(') + std::string(deep, ')'));
      }
      break;
  }
  return t;
}

}  // namespace

int main(int argc, char** argv) {
  // The B-rep reader program keeps the viewer's own limits: an input that
  // stalls it runs into the driver's limit of an input, and one that it
  // ends at its own limits is reported (Read), so that a stall is a finding.
  std::vector<std::string> jsonTokens;
  // Called ahead of the table because it fills jsonTokens too; both are copied into the json entry
  // below.
  std::vector<std::string> json = JsonSeeds(jsonTokens);
  // An entry holds a name, the extension of its files, seeds, tokens, the read function and an
  // optional mutator. Tokens that contain zero bytes are built with an explicit length, as a plain
  // literal would be cut at the first zero.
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
      {"step", ".step", ModelSeeds().step,
       {"#1", "#999999", "$", "*", "(", ")", ",", "'", ";\n", "CARTESIAN_POINT('',(0.,0.,0.))", "VECTOR('',#1,1.)",
        "VERTEX_POINT('',$)", "ORIENTED_EDGE('',*,*,#1,.T.)", ".T.", ".F.", "((((((((", "ENDSEC;", "DATA;", "#1=#1;",
        "1.E308", "-2.37142157E2147483647"},
       Read, MutateStep},
      {"iges", ".igs", ModelSeeds().iges,
       {"1H,", "1H;", ",", ";", "0.", "1.836970199E99999999", "-2.37142157E2147483647", "D", "P", "       1",
        "     186", "     110", "     100", "H"},
       Read, MutateIges},
      {"kicad_pcb", ".kicad_pcb",
       FilesOf({"/usr/share/kicad/demos/test_pads_inside_pads/test_pads_inside_pads.kicad_pcb",
                "/usr/share/kicad/demos/microwave/microwave.kicad_pcb",
                "/usr/share/kicad/demos/custom_pads_test/custom_pads_test.kicad_pcb"}),
       {"(", ")", "\"", " ", "(footprint \"R\" ", "(at 1e308 -1e308 90)", "(layer \"F.Cu\")",
        "(pad \"1\" smd rect (at 0 0) (size 1 1) (layers \"F.Cu\"))", "(xy 0 0)", "(pts ", "(net 99999 \"N\")",
        "(gr_arc (start 0 0) (mid 0 0) (end 0 0))", "(segment (start 0 0) (end 1e9 1e9) (width 0))", "-1 "},
       Read, MutateKicad},
      {"kicad_sch", ".kicad_sch",
       FilesOf({"/usr/share/kicad/demos/test_pads_inside_pads/test_pads_inside_pads.kicad_sch",
                "/usr/share/kicad/demos/custom_pads_test/custom_pads_test.kicad_sch",
                "/usr/share/kicad/demos/flat_hierarchy/flat_hierarchy.kicad_sch",
                "/usr/share/kicad/demos/ecc83/ecc83-pp.kicad_sch"}),
       {"(", ")", "\"", " ", "(symbol (lib_id \"x:y\") (at 0 0 0)", "(property \"Reference\" \"U1\" (at 0 0 0))",
        "(wire (pts (xy 0 0) (xy 1e308 0)))", "(sheet (at 0 0) (size 1 1) (property \"Sheetfile\" \"../../x.kicad_sch\"))",
        "(junction (at 0 0))", "(label \"A\" (at 0 0 0))", "(lib_symbols ", "(pin passive line (at 0 0 0) (length 1e9))"},
       Read, MutateKicad},
      {"gerber", ".gbr", FilesOf({NYX_SOURCE_DIR "/platform/ctlbase/tests/gerber/features.gbr",
                                  NYX_SOURCE_DIR "/platform/ctlbase/tests/gerber/inch.gbr"}),
       {"%FSLAX46Y46*%", "%FSLAX99Y99*%", "%MOMM*%", "%MOIN*%", "%ADD10C,0.1*%", "%ADD99C,1e9*%", "D10*", "D99*",
        "X0Y0D02*", "X99999999Y-99999999D01*", "G36*", "G37*", "%SRX1000Y1000I1J1*%", "%SR*%", "%AMM*1,1,$1,0,0*%",
        "G02*", "G03*", "G75*", "I5J5D01*", "%LPC*%", "%LPD*%", "M02*", "*", "%"},
       Read},
      {"excellon", ".drl", FilesOf({NYX_SOURCE_DIR "/platform/ctlbase/tests/gerber/drill.drl"}),
       {"M48\n", "METRIC\n", "INCH,LZ\n", "T1C0.8\n", "T99C99999\n", "X1Y1\n", "X99999999Y-99999999\n", "G85", "%\n",
        "M30\n", "R999999X1\n", "G00X0Y0\n", "G01", "M15\n", "M16\n", ";"},
       Read},
      {"tiff", ".tif", TiffSeeds(),
       {std::string("II*\0", 4), std::string("MM\0*", 4), std::string("\0\1\3\0\1\0\0\0", 8),
        std::string("\x11\1\4\0\xff\xff\0\0", 8), std::string("\x03\1\3\0\1\0\0\0\5\0", 10), "\xff\xff\xff\x7f"},
       Read},
      {"png", ".png", PngSeeds(), {"IHDR", "IDAT", "IEND", "PLTE", "tRNS", "\xff\xff\xff\x7f", std::string("\0\0\0\0", 4)},
       Read},
      {"jpeg", ".jpg", JpegSeeds(),
       {"\xff\xd8", "\xff\xc0", "\xff\xc2", "\xff\xc4", "\xff\xda", "\xff\xd9", std::string("\xff\xdd\0\4\xff\xff", 6),
        std::string("\xff\xee\0\x0e" "Adobe", 9), "\xff\xff"},
       Read},
  };
  return nyxmutate::Run(argc, argv, formats);
}
