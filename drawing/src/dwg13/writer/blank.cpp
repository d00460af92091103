// Blank R13 and R14 drawings: the file head, the header variables with the
// usual defaults, an empty classes section, the table controls with their
// standard entries, the two space blocks, the dictionaries and the object
// map, each section framed with its sentinels and check value.
#include "dwg13/writer/blank.h"

#include <cstring>
#include <string>
#include <utility>

#include "dwg13/writer/bit_writer.h"
#include "dwg13/writer/editor.h"
#include "dwgacc.h"

namespace dwgacc::dwg13 {
namespace {

constexpr uint8_t kHeadSentinel[16] = {0x95, 0xA0, 0x4E, 0x28, 0x99, 0x82, 0x1A, 0xE5,
                                       0x5E, 0x41, 0xE0, 0x5F, 0x9D, 0x3A, 0x4D, 0x00};
constexpr uint8_t kVariablesStart[16] = {0xCF, 0x7B, 0x1F, 0x23, 0xFD, 0xDE, 0x38, 0xA9,
                                         0x5F, 0x7C, 0x68, 0xB8, 0x4E, 0x6D, 0x33, 0x5F};
constexpr uint8_t kVariablesEnd[16] = {0x30, 0x84, 0xE0, 0xDC, 0x02, 0x21, 0xC7, 0x56,
                                       0xA0, 0x83, 0x97, 0x47, 0xB1, 0x92, 0xCC, 0xA0};
constexpr uint8_t kClassesStart[16] = {0x8D, 0xA1, 0xC4, 0xB8, 0xC4, 0xA9, 0xF8, 0xC5,
                                       0xC0, 0xDC, 0xF4, 0x5F, 0xE7, 0xCF, 0xB6, 0x8A};
constexpr uint8_t kClassesEnd[16] = {0x72, 0x5E, 0x3B, 0x47, 0x3B, 0x56, 0x07, 0x3A,
                                     0x3F, 0x23, 0x0B, 0xA0, 0x18, 0x30, 0x49, 0x75};

constexpr double kHuge = 1e20;
constexpr double kHalfPi = 1.5707963267948966;

// The objects' handles, in the order they stand in the file.
enum : uint32_t {
  kBlockControl = 1,
  kLayerControl,
  kStyleControl,
  kLtypeControl,
  kViewControl,
  kUcsControl,
  kVportControl,
  kAppidControl,
  kDimstyleControl,
  kVpEntHdrControl,
  kNamedObjects,
  kGroupDictionary,
  kMlineDictionary,
  kLayer0,
  kStandardStyle,
  kByBlock,
  kByLayer,
  kContinuous,
  kActiveVport,
  kAcadAppid,
  kStandardDimstyle,
  kStandardMline,
  kModelSpace,
  kPaperSpace,
  kModelBlock,
  kModelEnd,
  kPaperBlock,
  kPaperEnd,
  kFirstFree
};

Handle64 H(uint32_t h) { return {h, 0}; }
const Handle64 kNull = {0, 0};

// A section framed by its sentinels: size, data, check value (low byte first).
void put_section(std::vector<uint8_t>& out, const uint8_t* start, const std::vector<uint8_t>& data,
                 const uint8_t* end) {
  out.insert(out.end(), start, start + 16);
  append_section_body(out, data);
  out.insert(out.end(), end, end + 16);
}

// The dimension variables in the order of the header and of a dimension
// style; the header carries the text style's handle among them.
void put_dim_vars(SpreadWriter& w, bool header) {
  for (int i = 0; i < 11; ++i) w.bit(i == 2 || i == 3);  // DIMTOL .. DIMSOXD: DIMTIH, DIMTOH on
  w.raw_char(2);                                        // DIMALTD
  w.raw_char(0);                                        // DIMZIN
  w.bit(0);                                             // DIMSD1
  w.bit(0);                                             // DIMSD2
  w.raw_char(1);                                        // DIMTOLJ
  w.raw_char(0);                                        // DIMJUST
  w.raw_char(3);                                        // DIMFIT
  w.bit(0);                                             // DIMUPT
  for (int i = 0; i < 4; ++i) w.raw_char(0);            // DIMTZIN, DIMALTZ, DIMALTTZ, DIMTAD
  for (int v : {2, 0, 4, 4, 2, 2}) w.bitshort(v);       // DIMUNIT .. DIMALTTD
  if (header) w.handle(H(kStandardStyle), 0x50);        // DIMTXSTY
  // DIMSCALE, DIMASZ, DIMEXO, DIMDLI, DIMEXE, DIMRND, DIMDLE, DIMTP, DIMTM,
  // DIMTXT, DIMCEN, DIMTSZ, DIMALTF, DIMLFAC, DIMTVP, DIMTFAC, DIMGAP.
  for (double v : {1.0, 0.18, 0.0625, 0.38, 0.18, 0.0, 0.0, 0.0, 0.0, 0.18, 0.09, 0.0, 25.4, 1.0, 0.0, 1.0,
                   0.09})
    w.bitdouble(v);
  for (int i = 0; i < 5; ++i) w.text("");  // DIMPOST, DIMAPOST, DIMBLK, DIMBLK1, DIMBLK2
  for (int i = 0; i < 3; ++i) w.bitshort(0);  // DIMCLRD, DIMCLRE, DIMCLRT
}

std::vector<uint8_t> header_variables() {
  SpreadWriter w;
  w.bitdouble(412148564080.0);
  w.bitdouble(1.0);
  w.bitdouble(1.0);
  w.bitdouble(1.0);
  w.text("m");
  w.text("");
  w.text("");
  w.text("");
  w.bitlong(24);
  w.bitlong(0);
  w.bitshort(0);
  w.handle(kNull, 0x50);  // the current viewport entity header: none
  // DIMASO, DIMSHO, DIMSAV, PLINEGEN, ORTHOMODE, REGENMODE, FILLMODE,
  // QTEXTMODE, PSLTSCALE, LIMCHECK, BLIPMODE, USRTIMER, SKPOLY, ANGDIR,
  // SPLFRAME, ATTREQ, ATTDIA, MIRRTEXT, WORLDVIEW, WIREFRAME, TILEMODE,
  // PLIMCHECK, VISRETAIN, DELOBJ, DISPSILH, PELLIPSE.
  for (int v : {1, 1, 0, 0, 0, 1, 1, 0, 1, 0, 0, 1, 0, 0, 0, 1, 0, 1, 1, 0, 1, 0, 1, 1, 0, 0}) w.bit(v);
  // PROXYGRAPHICS, DRAGMODE, TREEDEPTH, LUNITS, LUPREC, AUNITS, AUPREC,
  // OSMODE, ATTMODE, COORDS, PDMODE, PICKSTYLE.
  for (int v : {1, 2, 3020, 2, 4, 0, 0, 0, 1, 1, 0, 1}) w.bitshort(v);
  // USERI1-5, SPLINESEGS, SURFU, SURFV, SURFTYPE, SURFTAB1, SURFTAB2,
  // SPLINETYPE, SHADEDGE, SHADEDIF, UNITMODE, MAXACTVP, ISOLINES, CMLJUST,
  // TEXTQLTY.
  for (int v : {0, 0, 0, 0, 0, 8, 6, 6, 6, 6, 6, 6, 3, 70, 0, 48, 4, 0, 50}) w.bitshort(v);
  // LTSCALE, TEXTSIZE, TRACEWID, SKETCHINC, FILLETRAD, THICKNESS, ANGBASE,
  // PDSIZE, PLINEWID, USERR1-5, CHAMFERA-D, FACETRES, CMLSCALE, CELTSCALE.
  for (double v : {1.0, 0.2, 0.05, 0.1, 0.5, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.5, 0.5, 1.0, 0.0,
                   0.5, 1.0, 1.0})
    w.bitdouble(v);
  w.text("acad");  // MENUNAME
  // TDCREATE, TDUPDATE (day and milliseconds), TDINDWG, TDUSRTIMER.
  for (int32_t v : {2451545, 0, 2451545, 0, 0, 0, 0, 0}) w.bitlong(v);
  w.bitshort(256);  // CECOLOR: BYLAYER
  w.handle(H(kFirstFree), 0);
  w.handle(H(kLayer0), 0x50);           // CLAYER
  w.handle(H(kStandardStyle), 0x50);    // TEXTSTYLE
  w.handle(H(kByLayer), 0x50);          // CELTYPE
  w.handle(H(kStandardDimstyle), 0x50); // DIMSTYLE
  w.handle(H(kStandardMline), 0x50);    // CMLSTYLE
  // Paper space, then model space: insertion base, extents (none yet),
  // limits, elevation, UCS.
  for (int space = 0; space < 2; ++space) {
    w.point3({0, 0, 0});
    w.point3({kHuge, kHuge, kHuge});
    w.point3({-kHuge, -kHuge, -kHuge});
    w.point2_raw(0, 0);
    w.point2_raw(12, 9);
    w.bitdouble(0);
    w.point3({0, 0, 0});
    w.point3({1, 0, 0});
    w.point3({0, 1, 0});
    w.handle(kNull, 0x50);
  }
  put_dim_vars(w, true);
  for (uint32_t h : {kBlockControl, kLayerControl, kStyleControl, kLtypeControl, kViewControl, kUcsControl,
                     kVportControl, kAppidControl, kDimstyleControl, kVpEntHdrControl, kGroupDictionary,
                     kMlineDictionary, kNamedObjects})
    w.handle(H(h), 0x30);
  for (uint32_t h : {kPaperSpace, kModelSpace, kByLayer, kByBlock, kContinuous}) w.handle(H(h), 0x50);
  return w.pack();
}

// The head of a non-entity object; the size field's position is returned.
int begin(SpreadWriter& w, int type, uint32_t h) { return w.begin_object(type, H(h), 0); }

std::vector<uint8_t> finish(SpreadWriter& w, int size_at, std::initializer_list<std::pair<Handle64, uint8_t>> handles) {
  w.patch_raw_long(size_at, w.size());
  for (const auto& [h, code] : handles) w.handle(h, code);
  return frame_object(w.pack());
}

// A table control with its entries and, behind them, the extra entries
// blocks and line types list.
std::vector<uint8_t> control(int type, uint32_t h, std::vector<uint32_t> entries, std::vector<uint32_t> extra) {
  SpreadWriter w;
  const int size_at = begin(w, type, h);
  w.bitlong(static_cast<int32_t>(entries.size()));
  w.patch_raw_long(size_at, w.size());
  w.handle(kNull, 0x40);
  w.handle(kNull, 0x30);
  for (uint32_t e : entries) w.handle(H(e), 0x20);
  for (uint32_t e : extra) w.handle(H(e), 0x30);
  return frame_object(w.pack());
}

// The name and flags of a table entry (not in an external reference).
void entry_head(SpreadWriter& w, const char* name) {
  w.text(name, 256);
  w.bit(0);
  w.bitshort(0);
  w.bit(0);
}

std::vector<uint8_t> entry_tail(SpreadWriter& w, int size_at, uint32_t control_handle,
                                std::initializer_list<std::pair<Handle64, uint8_t>> more = {}) {
  w.patch_raw_long(size_at, w.size());
  w.handle(H(control_handle), 0x40);
  w.handle(kNull, 0x30);
  w.handle(kNull, 0x50);  // no external reference block
  for (const auto& [h, code] : more) w.handle(h, code);
  return frame_object(w.pack());
}

std::vector<uint8_t> layer0() {
  SpreadWriter w;
  const int size_at = begin(w, 51, kLayer0);
  entry_head(w, "0");
  for (int i = 0; i < 4; ++i) w.bit(0);  // frozen, off, frozen in new viewports, locked
  w.bitshort(7);
  return entry_tail(w, size_at, kLayerControl, {{H(kContinuous), 0x50}});
}

std::vector<uint8_t> standard_style() {
  SpreadWriter w;
  const int size_at = begin(w, 53, kStandardStyle);
  entry_head(w, "STANDARD");
  w.bit(0);  // shape file
  w.bit(0);  // vertical
  w.bitdouble(0.0);
  w.bitdouble(1.0);
  w.bitdouble(0.0);
  w.raw_char(0);
  w.bitdouble(0.2);
  w.text("txt", 256);
  w.text("", 256);
  return entry_tail(w, size_at, kStyleControl);
}

std::vector<uint8_t> ltype(uint32_t h, const char* name, const char* description) {
  SpreadWriter w;
  const int size_at = begin(w, 57, h);
  entry_head(w, name);
  w.text(description, 256);
  w.bitdouble(0.0);  // pattern length
  w.raw_char('A');
  w.raw_char(0);  // no dashes
  for (int i = 0; i < 256; ++i) w.raw_char(0);  // the text area
  return entry_tail(w, size_at, kLtypeControl);
}

std::vector<uint8_t> active_vport() {
  SpreadWriter w;
  const int size_at = begin(w, 65, kActiveVport);
  entry_head(w, "*ACTIVE");
  CE_TeVport v = {};
  v.window[0] = 0;
  v.window[1] = 0;
  v.window[3] = 12;
  v.window[4] = 9;
  v.direction = {0, 0, 1};
  v.lens_length = 50;
  v.upper_right[0] = v.upper_right[1] = 1;
  v.circle_zoom = 100;
  v.fast_zoom = 1;
  v.ucs_icon = 3;
  v.grid_spacing[0] = v.grid_spacing[1] = 0.5;
  v.snap_spacing[0] = v.snap_spacing[1] = 0.5;
  write_vport(v, w);
  return entry_tail(w, size_at, kVportControl);
}

std::vector<uint8_t> acad_appid() {
  SpreadWriter w;
  const int size_at = begin(w, 67, kAcadAppid);
  entry_head(w, "ACAD");
  w.raw_char(0);
  return entry_tail(w, size_at, kAppidControl);
}

std::vector<uint8_t> standard_dimstyle() {
  SpreadWriter w;
  const int size_at = begin(w, 69, kStandardDimstyle);
  entry_head(w, "STANDARD");
  put_dim_vars(w, false);
  return entry_tail(w, size_at, kDimstyleControl, {{H(kStandardStyle), 0x50}});
}

// A dictionary of (name, handle) items; release 14 writes a byte behind the count.
std::vector<uint8_t> dictionary(uint32_t h, uint32_t parent, bool r14,
                                std::vector<std::pair<std::string, uint32_t>> items) {
  SpreadWriter w;
  const int size_at = begin(w, 42, h);
  w.bitlong(static_cast<int32_t>(items.size()));
  if (r14) w.raw_char(0);
  for (const auto& item : items) w.text(item.first, 256);
  w.patch_raw_long(size_at, w.size());
  w.handle(parent ? H(parent) : kNull, 0x40);
  w.handle(kNull, 0x30);
  for (const auto& item : items) w.handle(H(item.second), 0x20);
  return frame_object(w.pack());
}

std::vector<uint8_t> standard_mline() {
  SpreadWriter w;
  const int size_at = begin(w, 73, kStandardMline);
  w.text("STANDARD", 256);
  w.text("", 256);
  w.bitshort(0);    // flags
  w.bitshort(256);  // fill colour: BYLAYER
  w.bitdouble(kHalfPi);
  w.bitdouble(kHalfPi);
  w.raw_char(2);
  for (double offset : {0.5, -0.5}) {
    w.bitdouble(offset);
    w.bitshort(256);
    w.bitshort(0x7FFF);  // line type BYLAYER
  }
  return finish(w, size_at, {{H(kMlineDictionary), 0x40}, {kNull, 0x30}});
}

std::vector<uint8_t> block_header(uint32_t h, const char* name, uint32_t block, uint32_t end) {
  SpreadWriter w;
  const int size_at = begin(w, 49, h);
  entry_head(w, name);
  for (int i = 0; i < 4; ++i) w.bit(0);  // anonymous, attributes, external, overlaid
  w.point3({0, 0, 0});
  w.text("", 256);
  return finish(w, size_at,
                {{H(kBlockControl), 0x40},
                 {kNull, 0x30},
                 {kNull, 0x50},
                 {H(block), 0x30},
                 {kNull, 0x40},  // first entity: none yet
                 {kNull, 0x40},  // last entity
                 {H(end), 0x30}});
}

// A BLOCK (with its name) or ENDBLK entity owned by its block header, on
// layer "0", BYLAYER.
std::vector<uint8_t> block_frame(uint32_t h, uint32_t owner, const char* name) {
  SpreadWriter w;
  w.bitshort(name ? 4 : 5);
  w.handle(H(h), 0);
  w.bitshort(0);  // no extended data
  w.bit(0);       // no graphics
  const int size_at = w.size();
  w.raw_long(0);
  w.bits(0, 2);   // owned by its block header
  w.bitlong(0);   // reactors
  w.bit(1);       // line type BYLAYER
  w.bit(0);       // links written out
  w.bitshort(256);
  w.bitdouble(1.0);
  w.bitshort(0);  // visible
  if (name) w.text(name, 255);
  return finish(w, size_at,
                {{H(owner), 0x40}, {kNull, 0x30}, {H(kLayer0), 0x50}, {kNull, 0x40}, {kNull, 0x40}});
}

}  // namespace

std::vector<uint8_t> blank_drawing(int release) {
  if (release != 13 && release != 14) return {};
  const bool r14 = release == 14;
  std::vector<std::pair<uint32_t, std::vector<uint8_t>>> objects = {
      {kBlockControl, control(48, kBlockControl, {}, {kModelSpace, kPaperSpace})},
      {kLayerControl, control(50, kLayerControl, {kLayer0}, {})},
      {kStyleControl, control(52, kStyleControl, {kStandardStyle}, {})},
      {kLtypeControl, control(56, kLtypeControl, {kContinuous}, {kByLayer, kByBlock})},
      {kViewControl, control(60, kViewControl, {}, {})},
      {kUcsControl, control(62, kUcsControl, {}, {})},
      {kVportControl, control(64, kVportControl, {kActiveVport}, {})},
      {kAppidControl, control(66, kAppidControl, {kAcadAppid}, {})},
      {kDimstyleControl, control(68, kDimstyleControl, {kStandardDimstyle}, {})},
      {kVpEntHdrControl, control(70, kVpEntHdrControl, {}, {})},
      {kNamedObjects,
       dictionary(kNamedObjects, 0, r14, {{"ACAD_GROUP", kGroupDictionary}, {"ACAD_MLINESTYLE", kMlineDictionary}})},
      {kGroupDictionary, dictionary(kGroupDictionary, kNamedObjects, r14, {})},
      {kMlineDictionary, dictionary(kMlineDictionary, kNamedObjects, r14, {{"STANDARD", kStandardMline}})},
      {kLayer0, layer0()},
      {kStandardStyle, standard_style()},
      {kByBlock, ltype(kByBlock, "BYBLOCK", "")},
      {kByLayer, ltype(kByLayer, "BYLAYER", "")},
      {kContinuous, ltype(kContinuous, "CONTINUOUS", "Solid line")},
      {kActiveVport, active_vport()},
      {kAcadAppid, acad_appid()},
      {kStandardDimstyle, standard_dimstyle()},
      {kStandardMline, standard_mline()},
      {kModelSpace, block_header(kModelSpace, "*MODEL_SPACE", kModelBlock, kModelEnd)},
      {kPaperSpace, block_header(kPaperSpace, "*PAPER_SPACE", kPaperBlock, kPaperEnd)},
      {kModelBlock, block_frame(kModelBlock, kModelSpace, "*MODEL_SPACE")},
      {kModelEnd, block_frame(kModelEnd, kModelSpace, nullptr)},
      {kPaperBlock, block_frame(kPaperBlock, kPaperSpace, "*PAPER_SPACE")},
      {kPaperEnd, block_frame(kPaperEnd, kPaperSpace, nullptr)},
  };

  constexpr int kLocators = 3;
  constexpr size_t kHeadSize = 25 + 9 * kLocators + 2 + 16;
  std::vector<uint8_t> out(kHeadSize, 0);
  std::memcpy(out.data(), r14 ? "AC1014" : "AC1012", 6);
  out[11] = 0x0F;
  out[12] = 0x01;
  out[19] = 30;  // code page: ANSI 1252
  out[21] = kLocators;
  std::memcpy(out.data() + 25 + 9 * kLocators + 2, kHeadSentinel, 16);

  const size_t variables_at = out.size();
  put_section(out, kVariablesStart, header_variables(), kVariablesEnd);
  const size_t classes_at = out.size();
  put_section(out, kClassesStart, {}, kClassesEnd);
  const size_t classes_end = out.size();
  std::vector<std::pair<uint64_t, int64_t>> map;
  for (const auto& [h, bytes] : objects) {
    map.push_back({h, static_cast<int64_t>(out.size())});
    out.insert(out.end(), bytes.begin(), bytes.end());
  }
  const size_t map_at = out.size();
  write_object_map(map, out);

  const size_t locators[kLocators][2] = {{variables_at, classes_at - variables_at},
                                         {classes_at, classes_end - classes_at},
                                         {map_at, out.size() - map_at}};
  for (int i = 0; i < kLocators; ++i) {
    uint8_t* loc = out.data() + 25 + 9 * i;
    loc[0] = static_cast<uint8_t>(i);
    for (int k = 0; k < 2; ++k)
      for (int b = 0; b < 4; ++b) loc[1 + 4 * k + b] = static_cast<uint8_t>((locators[i][k] >> (8 * b)) & 0xFF);
  }
  const size_t crc_at = 25 + 9 * kLocators;
  const uint16_t crc = dwg_crc16(out.data(), crc_at, 0) ^ head_crc_mask(kLocators);
  out[crc_at] = static_cast<uint8_t>(crc & 0xFF);
  out[crc_at + 1] = static_cast<uint8_t>(crc >> 8);
  return out;
}

}  // namespace dwgacc::dwg13
