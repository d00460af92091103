// The engine's document model: what an engine window shows. Documents come
// from readers (JSON documents, PNG and JPEG images, drawing readers added
// with RegisterReader) or from a DocumentBuilder in tests.
#pragma once

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <boost/any.hpp>
#include <windows.h>

#include "viewcore/pangeom.h"

typedef struct _cairo cairo_t;

namespace ctlbase {

namespace model3d {
class Model;
}
namespace ecad {
struct EcadModel;
}

constexpr COLORREF kByLayer = 0xFFFFFFFF;
// Entities of a block: the colour of the insert that draws them (outside
// any block, the foreground).
constexpr COLORREF kByBlock = 0xFFFFFFFE;
// The colour of selected entities while a window highlights its selection.
constexpr COLORREF kSelectionHighlight = 0x00FFFF;  // yellow
// Polygon fill in the layer's colour (kByLayer as a fill means no fill).
constexpr COLORREF kFillByLayer = 0xFFFFFFFD;
// Pen or fill in the background's colour (white in a black render): ink
// that clears what was drawn before it, as the clear parts of artwork.
constexpr COLORREF kBackground = 0xFFFFFFFC;

enum class EntityType { Line, Arc, Polyline, Polygon, Text, Image, Viewport };

struct Entity;

// A fill whose colour runs from `first` to `second` (world points): along
// the line from `from` to `to` (linear), there and back (mirrored: `first`
// at both ends, `second` in the middle, as a cylinder shades) or out from
// the centre `from` to the circle through `to` (radial).
struct GradientFill {
  enum Kind : uint8_t { kLinear, kMirrored, kRadial } kind = kLinear;
  CPanPoint from, to;
  COLORREF first = 0, second = 0;
};

// What a viewport of a paper page shows: entities of another page, mapped
// from their world coordinates onto the page (toPage) and clipped to the
// viewport's rectangle.
struct ViewportContent {
  std::shared_ptr<const std::vector<Entity>> entities;
  CPanTransform toPage;
};

// Pixels of a raster, rows from the top, each 0x00RRGGBB.
struct Raster {
  int width = 0;
  int height = 0;
  // The image's size in its file; larger than width and height when the
  // image was reduced while it was read (0: the same).
  int fileWidth = 0;
  int fileHeight = 0;
  int bitsPerPixel = 24;  // of the file it came from
  std::vector<uint32_t> pixels;

  int FullWidth() const { return fileWidth > 0 ? fileWidth : width; }
  int FullHeight() const { return fileHeight > 0 ? fileHeight : height; }
};

// Longest side a raster keeps in memory: larger images are reduced while
// they are read (the file's size is kept in the raster).
constexpr int kMaxRasterSide = 4096;
// Images declaring more pixels than this are refused.
constexpr uint64_t kMaxRasterPixels = uint64_t(1) << 30;

// A picture that draws itself at any scale with cairo (a page of a PDF
// file). Its own space is Width() x Height() units, y running down from its
// top-left corner; Draw paints it into the context's user space so placed
// (what lies outside may be painted too: the caller clips) and answers
// false when it could not.
class CairoPicture {
 public:
  virtual ~CairoPicture() = default;
  virtual double Width() const = 0;
  virtual double Height() const = 0;
  virtual bool Draw(cairo_t* cr) const = 0;
  // Why the picture is not drawn (a page beyond a bound), or empty.
  virtual std::string Refusal() const { return {}; }
};

// A value few entities have, kept behind a pointer: copied with its
// entity, allocated only when first edited, read as its default while
// absent.
template <class T>
class Sparse {
 public:
  Sparse() = default;
  Sparse(const Sparse& o) : p_(o.p_ ? std::make_unique<T>(*o.p_) : nullptr) {}
  Sparse(Sparse&&) noexcept = default;
  Sparse& operator=(const Sparse& o) {
    if (this != &o) p_ = o.p_ ? std::make_unique<T>(*o.p_) : nullptr;
    return *this;
  }
  Sparse& operator=(Sparse&&) noexcept = default;
  const T& get() const { return p_ ? *p_ : Default(); }
  T& edit() {
    if (!p_) p_ = std::make_unique<T>();
    return *p_;
  }
  bool has() const { return p_ != nullptr; }
  void reset() { p_.reset(); }

 private:
  static const T& Default() {
    static const T value{};
    return value;
  }
  std::unique_ptr<T> p_;
};

// A vector that is empty for most entities: one pointer until it holds
// something. Read as the vector it stands for; assigned, appended to and
// cleared as one.
template <class T>
class SparseVector {
 public:
  SparseVector() = default;
  SparseVector(std::vector<T> v) { *this = std::move(v); }
  SparseVector(std::initializer_list<T> v) { *this = std::vector<T>(v); }
  SparseVector& operator=(std::vector<T> v) {
    if (v.empty()) v_.reset();
    else v_.edit() = std::move(v);
    return *this;
  }
  SparseVector& operator=(std::initializer_list<T> v) { return *this = std::vector<T>(v); }
  operator const std::vector<T>&() const { return v_.get(); }
  const std::vector<T>& get() const { return v_.get(); }
  bool empty() const { return get().empty(); }
  size_t size() const { return get().size(); }
  const T* begin() const { return get().data(); }
  const T* end() const { return get().data() + get().size(); }
  T* begin() { return v_.has() ? v_.edit().data() : nullptr; }
  T* end() { return v_.has() ? v_.edit().data() + v_.edit().size() : nullptr; }
  const T& operator[](size_t i) const { return get()[i]; }
  void push_back(T value) { v_.edit().push_back(std::move(value)); }
  void clear() { v_.reset(); }

 private:
  Sparse<std::vector<T>> v_;
};

// Typed attributes by key (std::string, double, long, bool or the value
// types of viewcore/attribtypes.h), read and written as the map they stand
// for; one pointer until the first is set, as most entities have none.
class AttributeMap {
 public:
  using Map = std::map<std::string, boost::any>;
  using const_iterator = Map::const_iterator;
  AttributeMap() = default;
  AttributeMap(Map map) { *this = std::move(map); }
  AttributeMap& operator=(Map map) {
    if (map.empty()) m_.reset();
    else m_.edit() = std::move(map);
    return *this;
  }
  const Map& map() const { return m_.get(); }
  Map& edit() { return m_.edit(); }
  bool empty() const { return map().empty(); }
  size_t size() const { return map().size(); }
  size_t count(const std::string& key) const { return map().count(key); }
  const_iterator find(const std::string& key) const { return map().find(key); }
  const_iterator begin() const { return map().begin(); }
  const_iterator end() const { return map().end(); }
  // Throws std::out_of_range for a key it does not hold, as the map does.
  const boost::any& at(const std::string& key) const { return map().at(key); }
  boost::any& operator[](std::string key) { return m_.edit()[std::move(key)]; }
  size_t erase(const std::string& key) {
    if (!m_.has()) return 0;
    size_t n = m_.edit().erase(key);
    if (m_.get().empty()) m_.reset();
    return n;
  }

 private:
  Sparse<Map> m_;
};

// What only a text entity has: its characters, their size, turn and face.
struct EntityText {
  std::string text;
  double height = 0;           // in world units
  // Turn in degrees counter-clockwise, width factor, slant in degrees
  // (positive leans right), alignment (h: 0 left, 1 centre, 2 right; v: 0
  // base line, 1 bottom, 2 middle, 3 top) and the font face (empty: the base
  // font).
  double rotation = 0;
  double widthFactor = 1;
  double oblique = 0;
  std::string font;
  // Text in a plane seen askew (or mirrored): the page vectors of one unit
  // along its base line and one unit up its glyphs; the glyphs are height
  // units high in that plane, and rotation is only the base line's turn.
  // Both zero: upright glyphs turned by rotation.
  CPanPoint along{}, up{};
  // Text that a picture of its page shows (the text of a PDF page): not
  // drawn, but found, selected, copied and extracted as any text.
  // `glyphEdges` are where each of its characters starts along the base
  // line from its point, in world units, and where the last one ends.
  std::shared_ptr<const std::vector<float>> glyphEdges;
  int8_t hAlign = 0;
  int8_t vAlign = 0;
  // How the face is picked beside its name (LOGFONT values): bold, italic,
  // character set and pitch and family (0: the device's choice).
  bool fontBold = false;
  bool fontItalic = false;
  uint8_t fontCharset = 1;  // DEFAULT_CHARSET
  uint8_t fontPitchFamily = 0;
  bool capHeight = false;   // height is the capital height (drawings), not the em
  bool inPicture = false;
};

// What an entity shows inside its outline, kept apart as few have any.
struct EntityContent {
  // Polygon: a gradient in place of the fill where the device draws one
  // (the fill, its first colour, stands in elsewhere).
  std::shared_ptr<const GradientFill> gradient;
  std::shared_ptr<const Raster> image;  // Image (a parallelogram without one: its frame drawn)
  // Image of two corners: a picture drawn in place of a raster, filling the
  // rectangle, on white.
  std::shared_ptr<const CairoPicture> picture;
  // Viewport: points are the lower-left and upper-right corners on the page.
  std::shared_ptr<const ViewportContent> viewport;
};

// A dash pattern in world units (> 0 dash, < 0 gap, 0 dot); empty:
// continuous. With dashPixels the lengths are device pixels of a one-pixel
// pen (scaled by the pen width), the same at any zoom.
struct EntityDashes {
  std::vector<double> dashes;
  // Where the pattern stands at the first point: its length walked before
  // it (the units of the dashes), as for the lines of a hatch pattern, whose
  // dashes start at the pattern line's origin.
  double dashPhase = 0;
  bool dashPixels = false;
};

// A 2D entity in world coordinates (y up).
struct Entity {
  uint32_t id = 0;
  EntityType type = EntityType::Line;
  uint32_t layer = 0;          // layer id of the page, 0 = none
  COLORREF color = kByLayer;   // kByLayer: the layer's colour, else the foreground
  double width = 0;            // pen width in device pixels (0: one pixel)
  COLORREF fill = kByLayer;    // Polygon fill; kByLayer: not filled
  // The pen (colour number) its file draws it with, -1 none: a render
  // request's pen table may give that pen another width and colour.
  int16_t pen = -1;
  // The width is in world units (a board's copper and silkscreen): drawn as
  // wide as it is at the scale of the view, at least a pixel.
  bool worldWidth = false;
  // Line: 2; Polyline, Polygon: n; Arc, Text: 1; Image: 2 corners, or the
  // corner of its first pixel, the ends of its bottom and left edges (a
  // parallelogram) and then, when clipped, its clip boundary (3 or more).
  std::vector<CPanPoint> points;
  double radius = 0;           // Arc
  double startAngle = 0;       // Arc, degrees counter-clockwise from +x
  double sweepAngle = 360;     // Arc
  // Polygon: its gradient; Image: its raster or picture; Viewport: what it
  // shows (empty for other entities).
  const EntityContent& Content() const { return content_.get(); }
  EntityContent& EditContent() { return content_.edit(); }
  // Text: its characters and look (defaults for other entities).
  const EntityText& Text() const { return text_.get(); }
  EntityText& EditText() { return text_.edit(); }
  // Line, Polyline, Polygon outline, Arc: its dash pattern (continuous for
  // most entities).
  const EntityDashes& DashPattern() const { return dash_.get(); }
  EntityDashes& EditDashPattern() { return dash_.edit(); }
  // Polygon: point counts of its rings (empty: one ring of all points);
  // rings are filled with the even-odd rule.
  SparseVector<uint32_t> rings;
  // What the entity came from in its file (an index into
  // Document::sources, 0 none); every piece drawn for one entity of a
  // drawing, and everything an insert draws, shares its source.
  uint32_t source = 0;
  // Drawn by an insert: the source of the entity inside the (innermost)
  // block, 0 otherwise; sourceStart marks the first text piece of one
  // drawing of that entity, so that copies of one block entity (array
  // cells, a block inserted twice by another) can be told apart.
  uint32_t innerSource = 0;
  // Typed attributes by key.
  AttributeMap attributes;
  bool hidden = false;         // not drawn (the entity's visibility attribute)
  // Polyline: its points sample a smooth curve (a spline), so only its two
  // ends are corners a snap finds.
  bool curve = false;
  // Display parts (PAN_PARTS_* of option 6) the entity belongs to: it is left
  // out while any of them is hidden (dimensions, external references, the
  // shapes of a line style, the strokes of a shape font). A stand-in is drawn
  // only while all of its parts are hidden, in place of what they draw (a
  // text in the plain font for the strokes of a shape font).
  uint8_t parts = 0;
  uint8_t standIn = 0;
  // The first text piece of one drawing of an inserted block entity (see
  // innerSource).
  bool sourceStart = false;

  CPanRange Extents() const;

 private:
  Sparse<EntityContent> content_;
  Sparse<EntityDashes> dash_;
  Sparse<EntityText> text_;
};

// A name that many records hold alike (a linetype's): copies share one
// string.
class SharedName {
 public:
  SharedName() = default;
  SharedName(std::string name)
      : p_(name.empty() ? nullptr : std::make_shared<const std::string>(std::move(name))) {}
  SharedName(const char* name) : SharedName(std::string(name)) {}
  const std::string& str() const {
    static const std::string none;
    return p_ ? *p_ : none;
  }
  operator const std::string&() const { return str(); }
  bool empty() const { return !p_ || p_->empty(); }

 private:
  std::shared_ptr<const std::string> p_;
};

// What a few entities of a drawing carry beside their kind and look: the
// block an insert or a dimension draws, a text's characters, an insert's
// attributes, an MTEXT's frame.
struct SourceDetail {
  std::string block;           // INSERT, DIMENSION: the block's name
  std::string text;            // TEXT, MTEXT, ATTRIB, ATTDEF: the text; TOLERANCE: its codes
  std::vector<std::pair<std::string, std::string>> attribs;  // INSERT: attribute tags and values
  // MTEXT: where the file places it on the page it lies on, or in its
  // block (null where the text does not lie in that plane): insertion,
  // the direction of its lines (degrees counter-clockwise from +x),
  // character height, reference width (0 none), attachment (1 top left ..
  // 9 bottom right), line spacing factor and whether every line is spaced
  // by the text's height exactly.
  struct TextFrame {
    CPanPoint at;
    double angle = 0, height = 0, width = 0, spacing = 1;
    int attach = 1;
    bool exactly = false;
  };
  std::shared_ptr<const TextFrame> frame;
};

// An entity of a drawing as its file describes it.
struct EntitySource {
  using TextFrame = SourceDetail::TextFrame;
  uint64_t handle = 0;
  const char* type = "";       // "LINE", "INSERT", ...
  // Where the entity stands in the file's entity stream, for drawings whose
  // entities are read back by position (DWG before release 13, DXF, DGN);
  // -1 for those read back by handle.
  int32_t position = -1;
  uint32_t layer = 0;          // layer id
  int32_t color = 256;         // colour index: 256 by layer, 0 by block; -1 true colour
  COLORREF trueColor = 0;      // with colour -1
  SharedName linetype;         // "BYLAYER", "BYBLOCK" or the linetype's name
  // Block, text, attributes and frame (empty for most entities).
  const SourceDetail& Detail() const { return detail_.get(); }
  SourceDetail& EditDetail() { return detail_.edit(); }

 private:
  Sparse<SourceDetail> detail_;
};

struct Layer {
  uint32_t id = 0;
  std::string name;
  COLORREF color = 0xFFFFFFFF;  // none
  bool visible = true;
  bool thawed = true;
  bool readOnly = false;
  bool noPrint = false;
  // What the file gives beside the colour: its colour number (0 none) and
  // the name of its linetype (empty none).
  int16_t colorIndex = 0;
  std::string linetype;
};

struct Page {
  std::string title;
  CPanRange extents;           // the page rectangle
  uint32_t hints = 0;          // added to the document's hints on this page
  std::vector<Layer> layers;
  std::vector<Entity> entities;
  std::vector<std::string> strings;  // searchable text, in reading order
};

struct Block {
  uint32_t id = 0;
  std::string name;
  CPanRange extents;
  std::vector<Entity> entities;
};

struct NamedView {
  uint32_t id = 0;
  std::string name;
  CPanRange range;
  int32_t flags = 0;
  // A view of a 3D model: the camera (eye, target, up) it turns to; the
  // range then gives the size of the window around the target.
  bool hasCamera = false;
  double eye[3]{}, target[3]{}, up[3]{};
};

struct XRef {
  uint32_t id = 0;
  std::string name;
  std::string file;
  int32_t state = 1;
};

struct Bookmark {
  uint32_t id = 0;
  int32_t level = 0;
  int32_t state = 0;
  std::u16string name;
  std::string target;  // KEY=VALUE lines
};

// A custom property stored in the file (name and value).
struct FileProperty {
  std::u16string name, value;
};

struct Link {
  int32_t type = 0;
  int32_t page = 1;
  CPanRange range;
  std::string target;
  std::string description;
};

struct Resource {
  int32_t type = 0;    // 0 font, 1 line style, 2 shape, 3 and 4 external reference
  std::string name;
  std::string path;
  std::string resolved;
  bool missing = false;
};

// A line style of the document's line-style table (PAN_CTLM_GETLINESTYLETABLE):
// its pattern (> 0 dash, < 0 gap, 0 dot), in drawing units or, with
// kLineStylePixels, in device pixels.
struct LineStyle {
  int32_t id = 0;
  std::string name;
  std::vector<double> elements;
  double scale = 1;
  uint32_t flags = 0;  // PAN_LINESTYLE_*
};

// The cells of a table document (a CSV file): data columns and rows counted
// from 1, sizes in world units, the header row and column (index 0) drawn
// around them. A cell's number counts the cells row by row, every row as
// wide as the widest: (row - 1) * columns + column. The page's texts are the
// cells that hold text, in that order, and text position r (from 1, as the
// search and the caret count them) is cell number r whether or not the
// cells before it hold text.
struct CellGrid {
  int32_t columns = 0;
  int32_t rows = 0;
  int32_t headerWidth = 0;
  int32_t headerHeight = 0;
  std::vector<int32_t> widths;   // of columns 1 .. columns
  std::vector<int32_t> heights;  // of rows 1 .. rows
  // The cell number of each of the page's texts, rising; the texts are the
  // first entities of the page.
  std::vector<int64_t> cells;
  // A cell's text is kTextHeight high; its size counts no more characters
  // in a line, nor lines, than these, and no more of it is drawn.
  static constexpr double kTextHeight = 10;
  static constexpr size_t kMaxCellChars = 200;
  static constexpr int32_t kMaxCellLines = 200;

  // Fills the edges from the sizes; called once the sizes are known.
  void Measure();
  // The corner of cell (row, column) nearest the page's origin side: its
  // lower-left world point.
  CPanPoint CellCorner(int32_t row, int32_t column) const;
  // The page's size: the header and every column (row).
  double Width() const { return width_; }
  double Height() const { return height_; }
  // The first text at or after cell number `cell` (cells.size() when none).
  size_t TextAtOrAfter(int64_t cell) const;
  // The row (1 .. rows) and column (1 .. columns) under a world point,
  // nearest the point when it lies outside the cells; 0 without cells.
  int32_t RowAt(double y) const;
  int32_t ColumnAt(double x) const;
  // A text entity placed as the text of cell (row, column) is drawn.
  void PlaceText(Entity& e, int32_t row, int32_t column) const;
  // The characters of the longest line of a text and its number of lines
  // (line breaks LF, CR LF or CR, as the text is drawn).
  static size_t Chars(const std::string& text, int32_t* lines = nullptr);
  // The part of a cell's text that is drawn: true, with the part, when that
  // is less than the text. `widest` is the characters of its longest line.
  static bool Drawn(const std::string& text, std::string& part, size_t& widest);

 private:
  std::vector<double> lefts_;    // of columns 1 .. columns + 1
  std::vector<double> bottoms_;  // of rows 1 .. rows + 1 (falling to 0)
  double width_ = 0, height_ = 0;
};

struct Insertion {
  CPanPoint offset;
  CPanPoint scale{1, 1, 1};
  CPanPoint resolution;
  double rotation = 0;   // radians
  int16_t flip = 0;
  int16_t units = 0;
};

struct Document {
  int32_t kind = 2;                // PAN_KIND_*
  uint32_t hints = 0;              // PAN_HINT_*
  std::string description;         // format description
  int16_t colorDepth = 0;
  Insertion insertion;
  std::string password;            // non-empty: opening needs it
  std::vector<Page> pages;         // at least one
  int startPage = 1;               // the page an open shows unless asked for another
  std::vector<Block> blocks;
  std::vector<NamedView> views;
  std::vector<XRef> xrefs;
  std::vector<Bookmark> bookmarks;
  std::vector<FileProperty> properties;
  std::vector<Link> links;
  std::vector<Resource> resources;
  std::vector<LineStyle> lineStyles;
  std::shared_ptr<const CellGrid> grid;  // table documents only
  // The 3D model tree of a 3D document (ctlbase/model3d.h); null for others.
  std::shared_ptr<model3d::Model> model;
  std::shared_ptr<const ecad::EcadModel> ecad;  // boards and schematics: their entities
  std::vector<EntitySource> sources;  // [0] is no source
  // Document-wide attributes the file gives (PAN_CTLM_GETATTRIBUTE w 7).
  std::map<std::string, boost::any> globals;
  // The print settings stored in the file (PAN_CTLM_GETFILEPRINTSETTINGS):
  // its own header and footer texts (left, centre, right) and print area.
  struct PrintSettings {
    std::u16string header[3];
    std::u16string footer[3];
    CPanRange area;
  };
  std::shared_ptr<const PrintSettings> printSettings;  // null: the file keeps none
  // Read from a streaming metafile: the document it was made of.
  std::string sourcePath;
  // What the reader left out of the file or changed, a sentence each, for
  // the log (empty: nothing).
  std::vector<std::string> notes;
};

// Builds documents for tests and readers. Entities go to the current page
// (the last one added) or, between BeginBlock and EndBlock, to the block.
class DocumentBuilder {
 public:
  DocumentBuilder& Kind(int32_t kind);
  DocumentBuilder& Hints(uint32_t hints);
  DocumentBuilder& Description(std::string text);
  DocumentBuilder& Password(std::string password);
  // A document-wide attribute.
  DocumentBuilder& Global(std::string key, boost::any value);
  DocumentBuilder& AddPage(double width, double height, std::string title = {});
  DocumentBuilder& AddLayer(std::string name, COLORREF color = 0xFFFFFFFF, bool visible = true);
  // Later entities go to this layer of the current page (0: none).
  DocumentBuilder& OnLayer(const std::string& name);
  DocumentBuilder& AddLine(double x0, double y0, double x1, double y1, COLORREF color = kByLayer, double width = 0);
  DocumentBuilder& AddArc(double cx, double cy, double radius, double start, double sweep,
                          COLORREF color = kByLayer);
  DocumentBuilder& AddPolyline(std::vector<CPanPoint> points, COLORREF color = kByLayer);
  DocumentBuilder& AddPolygon(std::vector<CPanPoint> points, COLORREF color = kByLayer, COLORREF fill = kByLayer);
  DocumentBuilder& AddText(double x, double y, double height, std::string text, COLORREF color = kByLayer);
  DocumentBuilder& AddImage(double x0, double y0, double x1, double y1, std::shared_ptr<const Raster> image);
  // Attribute of the last entity added.
  DocumentBuilder& Attribute(std::string key, boost::any value);
  DocumentBuilder& Attribute(std::string key, const char* text) { return Attribute(std::move(key), std::string(text)); }
  DocumentBuilder& AddString(std::string text);
  DocumentBuilder& BeginBlock(std::string name);
  DocumentBuilder& EndBlock();
  DocumentBuilder& AddView(std::string name, double x0, double y0, double x1, double y1);
  DocumentBuilder& AddXRef(std::string name, std::string file, int32_t state = 1);
  DocumentBuilder& AddBookmark(std::u16string name, std::string target, int32_t level = 0);
  DocumentBuilder& AddLink(int32_t page, double x0, double y0, double x1, double y1, std::string target,
                           std::string description = {});
  DocumentBuilder& AddResource(int32_t type, std::string name, std::string path, bool missing = false);
  std::shared_ptr<Document> Build();

 private:
  Entity& Add(Entity e);
  Document doc_;
  uint32_t nextId_ = 1;
  uint32_t layer_ = 0;
  int block_ = -1;
};

// Work done while a document loads: progress text and the chance to stop.
class LoadContext {
 public:
  virtual ~LoadContext() = default;
  // Reports progress; false when the caller asked to stop.
  virtual bool Progress(const char* status) = 0;
  // Why the load failed, in a few words for the user ("file is a folder");
  // set by the reader that returns an error code, empty when unknown.
  std::string reason;
  // The password the window was given (PAN_CTLM_SETPASSWORD), for files
  // that cannot be read without theirs (an encrypted PDF).
  std::string password;
};

// A load that reports to nobody and is never stopped.
class QuietLoad : public LoadContext {
 public:
  bool Progress(const char*) override { return true; }
};

// A reader of one file format. Probe sees the first bytes of the file and its
// extension (lower case, with the dot). Load fills the document or returns an
// engine error code (PAN_ERR_*).
struct DocumentReader {
  std::string name;
  std::string extensions;  // "*.png;*.PNG"
  int32_t kind = 2;
  std::function<bool(const unsigned char* head, size_t size, const std::string& ext)> probe;
  std::function<int(const std::string& path, LoadContext& ctx, Document& doc)> load;
  // The document kind of a file when it depends on the contents (null: kind).
  std::function<int32_t(const std::string& path)> kindOf;
};

// Adds a reader; readers are asked in the order they were added, the JSON,
// PNG and JPEG readers first.
void RegisterReader(DocumentReader reader);
const std::vector<DocumentReader>& Readers();
// Index of the reader that takes the file (-1 none) and the error code.
// Only regular files are read: a folder, a FIFO or a device is refused with
// PAN_ERR_FILENOTFOUND; `reason` tells why.
int FindReader(const std::string& path, int& error, std::string* reason = nullptr);

// An in-memory document under a name; opening that name shows it. Null
// removes the name.
void RegisterDocument(const std::string& name, std::shared_ptr<const Document> doc);
std::shared_ptr<const Document> FindRegisteredDocument(const std::string& name);

// Reads a document. Returns null and sets error (PAN_ERR_*) on failure, with
// ctx.reason saying why (the reader's own words when it gave some).
std::shared_ptr<Document> LoadDocument(const std::string& path, LoadContext& ctx, int& error);
// A few words for an error code when nothing better is known.
const char* LoadErrorText(int error);
// Why a rich text file (one that begins "{\rtf") is refused: no reader of
// the engine shows rich text.
inline constexpr char kRtfRefused[] = "an RTF (rich text) document, which the viewer does not show";

// Readers of the formats the engine brings with it.
// Reads a CSV file (comma-separated, fields in double quotes may hold
// commas, quotes doubled and line breaks) into a one-page table document.
int LoadCsvDocument(const std::string& text, LoadContext& ctx, Document& doc, std::string* message = nullptr);
// Reads a JSON document; baseFolder resolves relative image files.
int LoadJsonDocument(const std::string& text, const std::string& baseFolder, LoadContext& ctx, Document& doc,
                     std::string* message = nullptr);
// Image readers: on failure the raster is empty and `reason` says why
// ("image too large: 40000 x 40000"). Images longer than maxSide on a side
// are reduced while they are read.
int LoadPngRaster(const std::string& path, Raster& raster, std::string* reason = nullptr,
                  int maxSide = kMaxRasterSide);
int LoadJpegRaster(const std::string& path, Raster& raster, std::string* reason = nullptr,
                   int maxSide = kMaxRasterSide);
// The pages of a TIFF image, one raster each, and the resolution of the
// first in dots per inch (0 when the file gives none). All pages together
// keep a bounded number of pixels: the pages of a long file are reduced more.
int LoadTiffPages(const std::string& path, std::vector<Raster>& pages, double* dpi = nullptr,
                  std::string* reason = nullptr, int maxSide = kMaxRasterSide);
// The first page of a TIFF image.
int LoadTiffRaster(const std::string& path, Raster& raster, std::string* reason = nullptr,
                   int maxSide = kMaxRasterSide);
// True for the first bytes of a TIFF file (classic or big, either byte order).
bool IsTiffSignature(const unsigned char* head, size_t n);
// A PNG, JPEG or TIFF image (its first page), told apart by its first bytes.
// The raster reduced to w x h pixels (each side at most its own, at least
// 1). Each new pixel stands for the part of the image it covers, whole
// pixels and parts of pixels alike, so that no pixel of the image is left
// out: by default the mean of their colours; with keepInk the darkest of
// each channel, so that a black-and-white image stays black and white and
// keeps every line.
Raster ReduceRaster(const Raster& in, int w, int h, bool keepInk = false);
int LoadImageRaster(const std::string& path, Raster& raster, std::string* reason = nullptr,
                    int maxSide = kMaxRasterSide);

}  // namespace ctlbase
