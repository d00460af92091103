// Document model, builder, reader registry and in-memory documents.
#include "ctlbase/document.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <mutex>

#include "ctlbase/panmsgs.h"
#include "fileio.h"
#include "drawing/dwgreader.h"
#include "ecad/kicad.h"
#include "ecad/artwork.h"
#include "model3d/brep.h"
#include "model3d/modeldoc.h"
#include "pdf/pdfdoc.h"
#include "text/measure.h"

namespace ctlbase {

// Gives the box round what the entity draws, read from its points in a form that depends on the
// type. DocumentBuilder::Add uses it to grow the extents of a block, so a new type whose points
// are not simply its outline needs its own case here.
CPanRange Entity::Extents() const {
  CPanRange r;
  switch (type) {
    case EntityType::Arc:
      // The only point an arc uses is its centre, and the box is that of the full circle, whatever
      // the start and sweep. Centre (10, 5) with radius 2 gives (8, 3) to (12, 7). Without a
      // centre the range stays as constructed.
      if (!points.empty())
        r = CPanRange({points[0].x - radius, points[0].y - radius, points[0].z},
                      {points[0].x + radius, points[0].y + radius, points[0].z});
      break;
    case EntityType::Text:
      // AddText stores a single anchor point, which says nothing of the size, so the text has to
      // be measured.
      r = TextExtents(*this);
      break;
    case EntityType::Image:
      // The number of points tells the three forms of an image apart, so the largest form is
      // tested first. Points 0 to 2 give the placement and those from 3 on the clip boundary,
      // which needs at least three points to count.
      if (points.size() >= 6) {  // clipped: its clip boundary
        for (size_t k = 3; k < points.size(); ++k) r.Add(points[k]);
      } else if (points.size() >= 3) {  // a parallelogram: its fourth corner too
        for (size_t k = 0; k < 3; ++k) r.Add(points[k]);
        // The fourth corner is the sum of the two neighbours of point 0 less point 0 itself: (0,
        // 0), (4, 1) and (1, 3) give (5, 4).
        r.Add({points[1].x + points[2].x - points[0].x, points[1].y + points[2].y - points[0].y, points[0].z});
      } else {
        // Two opposite corners, as AddImage and RasterPage store them, already span the box.
        for (const auto& p : points) r.Add(p);
      }
      break;
    default:
      for (const auto& p : points) r.Add(p);
  }
  return r;
}

// ---- Builder ---------------------------------------------------------------

DocumentBuilder& DocumentBuilder::Kind(int32_t kind) {
  doc_.kind = kind;
  return *this;
}
// Replaces the whole set of hints; flags from an earlier call are not kept. PAN_HINT_PASSWORD
// among them makes GlobalAttributes report caching as off.
DocumentBuilder& DocumentBuilder::Hints(uint32_t hints) {
  doc_.hints = hints;
  return *this;
}
DocumentBuilder& DocumentBuilder::Description(std::string text) {
  doc_.description = std::move(text);
  return *this;
}
// A password that is not empty also turns off METAFILE_CACHING in GlobalAttributes, whatever
// Global set for that key.
DocumentBuilder& DocumentBuilder::Password(std::string password) {
  doc_.password = std::move(password);
  return *this;
}
// A second call with the same key replaces the value. For METAFILE_CACHING, GlobalAttributes looks
// only for a bool or a long, so a plain int given here would have no effect.
DocumentBuilder& DocumentBuilder::Global(std::string key, boost::any value) {
  doc_.globals[std::move(key)] = std::move(value);
  return *this;
}

DocumentBuilder& DocumentBuilder::AddPage(double width, double height, std::string title) {
  Page p;
  p.title = std::move(title);
  p.extents = CPanRange({0, 0, 0}, {width, height, 0});
  doc_.pages.push_back(std::move(p));
  // Layers belong to their page, so the current layer of the page before must not carry over; 0
  // means no layer.
  layer_ = 0;
  return *this;
}

// Adds the layer to the last page and makes it current for the entities that follow. Names are not
// checked for duplicates.
DocumentBuilder& DocumentBuilder::AddLayer(std::string name, COLORREF color, bool visible) {
  // This has to come before layer_ is set below, because AddPage resets it to 0.
  if (doc_.pages.empty()) AddPage(100, 100);
  Layer l;
  // One counter numbers layers, entities, blocks, views, external references and bookmarks, so an
  // id is unique across all of them within a builder.
  l.id = nextId_++;
  l.name = std::move(name);
  l.color = color;
  l.visible = visible;
  doc_.pages.back().layers.push_back(std::move(l));
  layer_ = doc_.pages.back().layers.back().id;
  return *this;
}

// Looks only at the layers of the last page. An unknown name leaves no current layer, and of
// several layers with the same name the last one wins, since the loop does not stop at a match.
DocumentBuilder& DocumentBuilder::OnLayer(const std::string& name) {
  layer_ = 0;
  if (doc_.pages.empty()) return *this;
  for (const auto& l : doc_.pages.back().layers)
    if (l.name == name) layer_ = l.id;
  return *this;
}

// The common end of the shape methods: gives the entity its id and current layer, overwriting what
// the caller set, and puts it in the open block or else on the last page. The reference points
// into a vector, so it holds only until the next entity goes into the same list.
Entity& DocumentBuilder::Add(Entity e) {
  if (doc_.pages.empty()) AddPage(100, 100);
  e.id = nextId_++;
  e.layer = layer_;
  if (block_ >= 0) {
    Block& b = doc_.blocks[size_t(block_)];
    // Must come before the move below, which empties the entity. Only blocks grow this way; a page
    // keeps the size given to AddPage.
    b.extents.Union(e.Extents());
    b.entities.push_back(std::move(e));
    return b.entities.back();
  }
  doc_.pages.back().entities.push_back(std::move(e));
  return doc_.pages.back().entities.back();
}

DocumentBuilder& DocumentBuilder::AddLine(double x0, double y0, double x1, double y1, COLORREF color,
                                          double width) {
  Entity e;
  e.type = EntityType::Line;
  e.points = {{x0, y0, 0}, {x1, y1, 0}};
  e.color = color;
  e.width = width;
  Add(std::move(e));
  return *this;
}

// The centre is the only point stored. Angles are in degrees, as the drawing painter's conversion
// by kPi / 180 shows.
DocumentBuilder& DocumentBuilder::AddArc(double cx, double cy, double radius, double start, double sweep,
                                         COLORREF color) {
  Entity e;
  e.type = EntityType::Arc;
  e.points = {{cx, cy, 0}};
  e.radius = radius;
  e.startAngle = start;
  e.sweepAngle = sweep;
  e.color = color;
  Add(std::move(e));
  return *this;
}

DocumentBuilder& DocumentBuilder::AddPolyline(std::vector<CPanPoint> points, COLORREF color) {
  Entity e;
  e.type = EntityType::Polyline;
  e.points = std::move(points);
  e.color = color;
  Add(std::move(e));
  return *this;
}

DocumentBuilder& DocumentBuilder::AddPolygon(std::vector<CPanPoint> points, COLORREF color, COLORREF fill) {
  Entity e;
  e.type = EntityType::Polygon;
  e.points = std::move(points);
  e.color = color;
  e.fill = fill;
  Add(std::move(e));
  return *this;
}

DocumentBuilder& DocumentBuilder::AddText(double x, double y, double height, std::string text, COLORREF color) {
  Entity e;
  e.type = EntityType::Text;
  e.points = {{x, y, 0}};
  e.EditText().height = height;
  e.color = color;
  // The string is copied here because the next line moves the text away. Text inside a block is
  // not listed among the page's strings.
  if (block_ < 0 && !doc_.pages.empty()) doc_.pages.back().strings.push_back(text);
  e.EditText().text = std::move(text);
  Add(std::move(e));
  return *this;
}

DocumentBuilder& DocumentBuilder::AddImage(double x0, double y0, double x1, double y1,
                                           std::shared_ptr<const Raster> image) {
  Entity e;
  e.type = EntityType::Image;
  // Sorted so that callers may give any two opposite corners: (10, 8) and (2, 3) are stored as (2,
  // 3) and (10, 8).
  e.points = {{std::min(x0, x1), std::min(y0, y1), 0}, {std::max(x0, x1), std::max(y0, y1), 0}};
  e.EditContent().image = std::move(image);
  Add(std::move(e));
  return *this;
}

// Sets an attribute on the entity added last, so it must follow that entity's Add call directly.
// With a block open only the block's entities count: right after BeginBlock the attribute is
// dropped, not given to the page's last entity. The same key again replaces the value.
DocumentBuilder& DocumentBuilder::Attribute(std::string key, boost::any value) {
  std::vector<Entity>* list = nullptr;
  if (block_ >= 0) list = &doc_.blocks[size_t(block_)].entities;
  else if (!doc_.pages.empty()) list = &doc_.pages.back().entities;
  if (list && !list->empty()) list->back().attributes[std::move(key)] = std::move(value);
  return *this;
}

DocumentBuilder& DocumentBuilder::AddString(std::string text) {
  if (doc_.pages.empty()) AddPage(100, 100);
  doc_.pages.back().strings.push_back(std::move(text));
  return *this;
}

DocumentBuilder& DocumentBuilder::BeginBlock(std::string name) {
  Block b;
  b.id = nextId_++;
  b.name = std::move(name);
  doc_.blocks.push_back(std::move(b));
  // An index is kept and not a pointer, because adding a further block may move the vector's
  // contents. Blocks do not nest: a second BeginBlock redirects entities to the new block, and
  // EndBlock then goes back to the page, not to the first block.
  block_ = int(doc_.blocks.size()) - 1;
  return *this;
}

DocumentBuilder& DocumentBuilder::EndBlock() {
  block_ = -1;
  return *this;
}

DocumentBuilder& DocumentBuilder::AddView(std::string name, double x0, double y0, double x1, double y1) {
  NamedView v;
  v.id = nextId_++;
  v.name = std::move(name);
  v.range = CPanRange({x0, y0, 0}, {x1, y1, 0});
  doc_.views.push_back(std::move(v));
  return *this;
}

DocumentBuilder& DocumentBuilder::AddXRef(std::string name, std::string file, int32_t state) {
  doc_.xrefs.push_back({nextId_++, std::move(name), std::move(file), state});
  return *this;
}

DocumentBuilder& DocumentBuilder::AddBookmark(std::u16string name, std::string target, int32_t level) {
  Bookmark b;
  b.id = nextId_++;
  b.level = level;
  b.name = std::move(name);
  b.target = std::move(target);
  doc_.bookmarks.push_back(std::move(b));
  return *this;
}

DocumentBuilder& DocumentBuilder::AddLink(int32_t page, double x0, double y0, double x1, double y1,
                                          std::string target, std::string description) {
  Link l;
  l.page = page;
  l.range = CPanRange({x0, y0, 0}, {x1, y1, 0});
  l.target = std::move(target);
  l.description = std::move(description);
  doc_.links.push_back(std::move(l));
  return *this;
}

// A resource that is present resolves to its own path; for a missing one the resolved path is left
// unset.
DocumentBuilder& DocumentBuilder::AddResource(int32_t type, std::string name, std::string path, bool missing) {
  Resource r;
  r.type = type;
  r.name = std::move(name);
  r.path = std::move(path);
  r.missing = missing;
  if (!missing) r.resolved = r.path;
  doc_.resources.push_back(std::move(r));
  return *this;
}

// Hands out a copy of the document, so the builder can be used further and called again without
// changing what it built before. The result has at least one page, which LoadDocument also demands
// of readers.
std::shared_ptr<Document> DocumentBuilder::Build() {
  if (doc_.pages.empty()) AddPage(100, 100);
  return std::make_shared<Document>(doc_);
}

// ---- Readers ----------------------------------------------------------------

namespace {

// Guards the reader list and the registered documents. It is not recursive, and ReaderList and
// Registered do not lock it themselves, so a function that holds it must not call another one here
// that takes it.
std::mutex g_mutex;

std::string Lower(std::string s) {
  // The cast matters: tolower is undefined for negative values, which a plain char can hold for
  // bytes above 127.
  for (auto& c : s) c = char(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// The lower-case extension with its dot, or empty: "plans/Site.PNG" gives ".png". A dot before the
// last slash belongs to a folder, so "v1.2/readme" has none.
std::string Extension(const std::string& path) {
  size_t slash = path.find_last_of('/');
  size_t dot = path.find_last_of('.');
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return {};
  return Lower(path.substr(dot));
}

std::string Folder(const std::string& path) {
  size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? std::string(".") : path.substr(0, slash);
}

// A page of a raster document: the image at its own pixel size, also when
// fewer pixels are kept.
Page RasterPage(std::shared_ptr<Raster> raster) {
  // Read before the raster is moved into the entity below.
  double w = raster->FullWidth(), h = raster->FullHeight();
  Page page;
  page.extents = CPanRange({0, 0, 0}, {w, h, 0});
  Entity e;
  e.id = 1;
  e.type = EntityType::Image;
  e.points = {{0, 0, 0}, {w, h, 0}};
  e.EditContent().image = std::move(raster);
  page.entities.push_back(std::move(e));
  return page;
}

// The shared path of the single-image formats, which differ only in the loader and the
// description. The loader is told kMaxRasterSide and writes its reason straight into the context;
// the document is filled only after it succeeds.
int LoadRasterDocument(int (*loader)(const std::string&, Raster&, std::string*, int), const char* what,
                       const std::string& path, LoadContext& ctx, Document& doc) {
  auto raster = std::make_shared<Raster>();
  if (!ctx.Progress("Loading image")) return PAN_ERR_INTERRUPTED;
  int err = loader(path, *raster, &ctx.reason, kMaxRasterSide);
  if (err) return err;
  doc.kind = PAN_KIND_RASTER;
  doc.description = what;
  // Has to stand before the page is made, since that moves the raster pointer away.
  doc.colorDepth = int16_t(raster->bitsPerPixel);
  doc.insertion.resolution = {96, 96, 0};
  doc.pages.push_back(RasterPage(std::move(raster)));
  return PAN_ERR_NONE;
}

// A TIFF file: a page for each of its images.
int LoadTiffDocument(const std::string& path, LoadContext& ctx, Document& doc) {
  if (!ctx.Progress("Loading image")) return PAN_ERR_INTERRUPTED;
  std::vector<Raster> pages;
  double dpi = 0;
  int err = LoadTiffPages(path, pages, &dpi, &ctx.reason, kMaxRasterSide);
  if (err) return err;
  doc.kind = PAN_KIND_RASTER;
  doc.description = "TIFF image";
  doc.colorDepth = int16_t(pages.front().bitsPerPixel);
  // The dpi stays 0 when the loader finds none, and 96 is then used for both axes.
  doc.insertion.resolution = {dpi > 0 ? dpi : 96, dpi > 0 ? dpi : 96, 0};
  for (Raster& r : pages) doc.pages.push_back(RasterPage(std::make_shared<Raster>(std::move(r))));
  return PAN_ERR_NONE;
}

// Built on the first call, in the order in which FindReader probes: the first reader to accept a
// file gets it, so a loose probe placed early can take files meant for a later reader.
std::vector<DocumentReader>& ReaderList() {
  static std::vector<DocumentReader> readers = [] {
    std::vector<DocumentReader> r;
    r.push_back({"Nyx JSON document", "*.json", PAN_KIND_VECTOR,
                 [](const unsigned char* h, size_t n, const std::string& ext) {
                   // The name alone is enough here, whatever the content; other files qualify by
                   // their first visible character.
                   if (ext == ".json") return true;
                   if (ext == ".gltf") return false;  // JSON too, but a mesh file
                   // Bytes EF BB BF 20 7B start at index 3, skip the space and find the brace at
                   // 4. Only the head that FindReader read is searched, so more blanks than it
                   // holds hide the brace.
                   size_t i = n >= 3 && h[0] == 0xEF && h[1] == 0xBB && h[2] == 0xBF ? 3 : 0;  // byte-order mark
                   while (i < n && std::isspace(h[i])) ++i;
                   return i < n && h[i] == '{';
                 },
                 [](const std::string& path, LoadContext& ctx, Document& doc) {
                   // A file that goes on after the document's closing brace
                   // is refused before the whole of it is read.
                   const std::string last = LastContent(path, 1);
                   // An empty result is not refused here; the full read below decides on such a
                   // file.
                   if (!last.empty() && last != "}") {
                     ctx.reason = kTrailingBytes;
                     return PAN_ERR_BADFORMAT;
                   }
                   std::string text;
                   int error = PAN_ERR_NONE;
                   if (!ReadRegularFile(path, text, error, &ctx.reason)) return error;
                   return LoadJsonDocument(text, Folder(path), ctx, doc, &ctx.reason);
                 },
                 [](const std::string& path) -> int32_t {
                   // A JSON document can state its own kind, so the file is loaded into a
                   // throwaway document just to ask. If it cannot be read or parsed, the answer is
                   // the kind the reader is listed with.
                   QuietLoad ctx;
                   std::string text;
                   Document doc;
                   int error = PAN_ERR_NONE;
                   if (!ReadRegularFile(path, text, error) ||
                       LoadJsonDocument(text, Folder(path), ctx, doc) != PAN_ERR_NONE)
                     return PAN_KIND_VECTOR;
                   return doc.kind;
                 }});
    r.push_back({"Portable Network Graphics", "*.png", PAN_KIND_RASTER,
                 [](const unsigned char* h, size_t n, const std::string&) {
                   static const unsigned char sig[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
                   // The length is tested first so that a short file is not compared against bytes
                   // it does not have.
                   return n >= 8 && std::equal(sig, sig + 8, h);
                 },
                 [](const std::string& path, LoadContext& ctx, Document& doc) {
                   return LoadRasterDocument(LoadPngRaster, "Portable Network Graphics", path, ctx, doc);
                 }});
    r.push_back({"JPEG image", "*.jpg;*.jpeg", PAN_KIND_RASTER,
                 [](const unsigned char* h, size_t n, const std::string&) {
                   return n >= 3 && h[0] == 0xFF && h[1] == 0xD8 && h[2] == 0xFF;
                 },
                 [](const std::string& path, LoadContext& ctx, Document& doc) {
                   return LoadRasterDocument(LoadJpegRaster, "JPEG image", path, ctx, doc);
                 }});
    r.push_back({"TIFF image", "*.tif;*.tiff", PAN_KIND_RASTER,
                 [](const unsigned char* h, size_t n, const std::string&) { return IsTiffSignature(h, n); },
                 LoadTiffDocument});
    for (auto& p : pdf::PdfReaders()) r.push_back(std::move(p));
    // Plain text has no signature to look for, so only the extension decides.
    r.push_back({"Comma-separated values", "*.csv", PAN_KIND_DATABASE,
                 [](const unsigned char*, size_t, const std::string& ext) { return ext == ".csv"; },
                 [](const std::string& path, LoadContext& ctx, Document& doc) {
                   std::string text;
                   int error = PAN_ERR_NONE;
                   if (!ReadRegularFile(path, text, error, &ctx.reason)) return error;
                   return LoadCsvDocument(text, ctx, doc, &ctx.reason);
                 }});
    r.push_back({"KiCad board or schematic", "*.kicad_pcb;*.kicad_sch", PAN_KIND_VECTOR, ecad::IsKicadFile,
                 [](const std::string& path, LoadContext& ctx, Document& doc) {
                   return ecad::LoadKicadDocument(path, ctx, doc, ctx.reason);
                 }});
    for (auto& a : ecad::ArtworkReaders()) r.push_back(std::move(a));
    for (auto& d : drawing::DrawingReaders()) r.push_back(std::move(d));
    for (auto& m : model3d::MeshReaders()) r.push_back(std::move(m));
    for (auto& m : model3d::BrepReaders()) r.push_back(std::move(m));
    return r;
  }();
  return readers;
}

// Callers hold g_mutex for as long as they use the map or an iterator into it.
std::map<std::string, std::shared_ptr<const Document>>& Registered() {
  static std::map<std::string, std::shared_ptr<const Document>> docs;
  return docs;
}

}  // namespace

// Appended at the end, so the built-in readers are asked first and an index returned earlier by
// FindReader still names the same reader.
void RegisterReader(DocumentReader reader) {
  std::lock_guard<std::mutex> lock(g_mutex);
  ReaderList().push_back(std::move(reader));
}

const std::vector<DocumentReader>& Readers() { return ReaderList(); }

// Returns the index in the reader list, or -1 with the error and, if wanted, a reason. The choice
// rests on the first 64 bytes and the extension; whether the file is sound shows only when it is
// loaded.
int FindReader(const std::string& path, int& error, std::string* reason) {
  FilePtr f = OpenRegularFile(path, error, reason);
  if (!f) return -1;
  unsigned char head[64] = {};
  size_t n = std::fread(head, 1, sizeof head, f.get());
  f.reset();
  // No reader makes a document of nothing, whatever the file's name says.
  if (n == 0) {
    error = PAN_ERR_BADFORMAT;
    if (reason) *reason = "file is empty";
    return -1;
  }
  // Rich text begins with a brace as a JSON document does: it is told
  // apart, and no reader shows it.
  if (n >= 5 && std::memcmp(head, "{\\rtf", 5) == 0) {
    error = PAN_ERR_BADFORMAT;
    if (reason) *reason = kRtfRefused;
    return -1;
  }
  std::string ext = Extension(path);
  // Held while the probes run, so a probe must not call anything that takes g_mutex, such as
  // RegisterReader or LoadDocument; that would deadlock.
  std::lock_guard<std::mutex> lock(g_mutex);
  const auto& readers = ReaderList();
  for (size_t i = 0; i < readers.size(); ++i)
    if (readers[i].probe && readers[i].probe(head, n, ext)) {
      error = PAN_ERR_NONE;
      return int(i);
    }
  error = PAN_ERR_BADFORMAT;
  if (reason) *reason = "not a document of a known kind";
  return -1;
}

// Replaces a document already held under the name; a null one removes the name. Whoever holds the
// old pointer keeps that document alive.
void RegisterDocument(const std::string& name, std::shared_ptr<const Document> doc) {
  std::lock_guard<std::mutex> lock(g_mutex);
  if (doc) Registered()[name] = std::move(doc);
  else Registered().erase(name);
}

std::shared_ptr<const Document> FindRegisteredDocument(const std::string& name) {
  std::lock_guard<std::mutex> lock(g_mutex);
  auto it = Registered().find(name);
  return it == Registered().end() ? nullptr : it->second;
}

// A general text for an error code, which LoadDocument uses when nothing more precise was said.
// The strings are literals, so the pointer stays valid.
const char* LoadErrorText(int error) {
  switch (error) {
    case PAN_ERR_NONE: return "";
    case PAN_ERR_FILENOTFOUND: return "file not found";
    case PAN_ERR_INTERRUPTED: return "interrupted";
    case PAN_ERR_BADFORMAT: return "not a document of a known kind, or a damaged file";
    case PAN_ERR_PASSWORD: return "the document needs a password";
    case PAN_ERR_PATHTOOLONG: return "path too long";
    case PAN_ERR_NOTLOADED: return "the engine is not loaded";
    default: return "cannot be read";
  }
}

// Returns the document, or null with an error and a reason that is not empty; on success the
// reason is empty. Names of registered documents are looked up before the file system, so one
// hides a file of the same path.
std::shared_ptr<Document> LoadDocument(const std::string& path, LoadContext& ctx, int& error) {
  ctx.reason.clear();
  if (auto mem = FindRegisteredDocument(path)) {
    error = PAN_ERR_NONE;
    // A copy, because the registered document is const and shared while the caller gets one it may
    // change.
    return std::make_shared<Document>(*mem);
  }
  int index = FindReader(path, error, &ctx.reason);
  if (index < 0) {
    if (ctx.reason.empty()) ctx.reason = LoadErrorText(error);
    return nullptr;
  }
  // The reader is copied under the lock and run without it. A long load then blocks nobody, a
  // reader may itself load another document, and a RegisterReader call meanwhile can move the
  // list's entries without harm.
  DocumentReader reader;
  {
    std::lock_guard<std::mutex> lock(g_mutex);
    reader = ReaderList()[size_t(index)];
  }
  auto doc = std::make_shared<Document>();
  // Defaults set before loading, so that a reader can replace them, as LoadRasterDocument does
  // with both.
  doc->kind = reader.kind;
  doc->description = reader.name;
  ctx.reason.clear();
  error = reader.load(path, ctx, *doc);
  // A reader that reports success but made no page counts as failed, so callers can rely on a
  // first page.
  if (error == PAN_ERR_NONE && doc->pages.empty()) {
    error = PAN_ERR_BADFORMAT;
    ctx.reason = "document has no pages";
  }
  if (error != PAN_ERR_NONE) {
    // An interruption replaces any reason the reader left; for other errors the reader's own words
    // are kept and the general text only fills a gap.
    if (error == PAN_ERR_INTERRUPTED) ctx.reason = LoadErrorText(error);
    else if (ctx.reason.empty()) ctx.reason = LoadErrorText(error);
    return nullptr;
  }
  ctx.reason.clear();
  return doc;
}

}  // namespace ctlbase
