// Raster images and OLE frames of edited R13/R14 drawings: image
// definitions listed by the image dictionary (made when the drawing has
// none), IMAGE entities that show them, OLE2FRAME entities with the data of
// a file, and the classes section entries their object types need.
#include <cstring>
#include <string>

#include "dwg13/writer/bit_writer.h"
#include "dwg13/writer/editor.h"

namespace dwgacc::dwg13 {
namespace {

constexpr int kDictionaryType = 42;
// The item class ids of the classes section: entities and other objects.
constexpr int kEntityItemClass = 0x1F2, kObjectItemClass = 0x1F3;
// The most boundary points an image takes (as the readers keep them).
constexpr int32_t kMostClipPoints = 0x7FFF;

uint64_t key(Handle64 h) { return (uint64_t{h.high} << 32) | h.low; }

std::string text_of(const char* text, size_t size) { return std::string(text, strnlen(text, size)); }

}  // namespace

int Dwg13Editor::take_class(int32_t ClassNumbers::*field) {
  ClassNumbers& c = r_.classes;
  if (c.*field == 0) {
    if (c.next_free >= 0x7FFF) return 0;
    c.*field = c.next_free++;
  }
  return c.*field;
}

// An empty dictionary owned by the named object dictionary and listed there
// by name; its handle, or null.
Handle64 Dwg13Editor::new_dictionary(const std::string& name) {
  const Handle64 root = r_.handles.named_object_dictionary;
  if (null_handle(root) || latest(root).empty()) return {};
  const Handle64 h = seed_;
  SpreadWriter w;
  const int size_at = w.begin_object(kDictionaryType, h, 1);  // the named object dictionary is its reactor
  w.bitlong(0);  // no items
  if (r_.version_code >= kAC1013) w.raw_char(0);
  w.patch_raw_long(size_at, w.size());
  w.handle(root, 0x40);  // parent
  w.handle(root, 0x40);  // reactor
  w.handle({}, 0x30);    // no extension dictionary
  take_handle();
  if (!store(h, frame_object(w.pack()), true)) return {};
  new_handles_.push_back(key(h));
  if (!add_to_dictionary(root, name, h)) return {};
  return h;
}

// A new image definition listed by the image dictionary. Its reactors are
// the dictionary alone: parent, one reactor, no extension dictionary.
int Dwg13Editor::new_image_def(const CE_TableEntry& entry, Handle64* handle) {
  const CE_TeImageDef& d = entry.u.imagedef;
  const std::string name = text_of(d.name, sizeof d.name);
  if (name.empty() || !(d.width >= 1) || !(d.height >= 1)) return 0;
  if (null_handle(image_dictionary_)) {
    if (null_handle(r_.handles.named_object_dictionary)) return 0;
    image_dictionary_ = new_dictionary("ACAD_IMAGE_DICT");
    if (null_handle(image_dictionary_)) return 0;
  }
  const int type = take_class(&ClassNumbers::imagedef);
  if (type == 0) return 0;
  const Handle64 h = seed_;
  SpreadWriter w;
  const int size_at = w.begin_object(type, h, 1);  // reactors: the dictionary
  w.bitlong(0);  // class version
  w.point2_raw(d.width, d.height);
  w.text(text_of(d.path, sizeof d.path), 256);
  w.bit(1);  // loaded
  w.raw_char(static_cast<uint8_t>(d.units >= 0 && d.units <= 5 ? d.units : 0));
  w.point2_raw(d.pixel_width > 0 ? d.pixel_width : 1.0, d.pixel_height > 0 ? d.pixel_height : 1.0);
  w.patch_raw_long(size_at, w.size());
  w.handle(image_dictionary_, 0x40);  // parent
  w.handle(image_dictionary_, 0x40);  // reactor
  w.handle({}, 0x30);                 // no extension dictionary
  take_handle();
  if (!store(h, frame_object(w.pack()), true)) return 0;
  new_handles_.push_back(key(h));
  if (!add_to_dictionary(image_dictionary_, name, h)) return 0;
  new_image_defs_.push_back({h, name});
  if (handle) *handle = h;
  return 1;
}

// The image definition an IMAGE shows: the one its file name names, else
// the one added last; null when the drawing has none.
Handle64 Dwg13Editor::image_def_for(const CE_EntImage& image) const {
  const std::string wanted = text_of(image.file_name, sizeof image.file_name);
  const int stored = std::min<int>(r_.image_defs.count, static_cast<int>(r_.image_defs.records.size()));
  if (!wanted.empty()) {
    for (const auto& [h, name] : new_image_defs_)
      if (name == wanted) return h;
    for (int i = 0; i < stored; ++i)
      if (wanted == r_.image_defs.records[static_cast<size_t>(i)].name)
        return r_.image_defs.records[static_cast<size_t>(i)].handle;
  }
  if (!new_image_defs_.empty()) return new_image_defs_.back().first;
  return stored > 0 ? r_.image_defs.records[static_cast<size_t>(stored - 1)].handle : Handle64{};
}

// A new IMAGE: refused when the drawing has no image definition or the
// record's boundary is not one the format holds.
int Dwg13Editor::new_image(const CE_Entity& e, int block, Handle64* handle) {
  const CE_EntImage& i = e.u.image;
  const Handle64 definition = image_def_for(i);
  if (null_handle(definition) || !(i.width >= 1) || !(i.height >= 1)) return 0;
  const bool rectangle = i.clip_type == CE_IMAGE_CLIP_RECTANGLE, polygon = i.clip_type == CE_IMAGE_CLIP_POLYGON;
  if (i.clip_type != 0 && !rectangle && !polygon) return 0;
  if ((rectangle && i.clip_count != 2) || (polygon && (i.clip_count < 3 || i.clip_count > kMostClipPoints)) ||
      (i.clip_type != 0 && !i.clip_points))
    return 0;
  const Handle64 header = block_header_of(block, e.paper_space != 0);
  if (null_handle(header) || !block_ends_.count(key(header))) return 0;
  if (take_class(&ClassNumbers::image) == 0) return 0;
  SpreadWriter more;
  more.handle(definition, 0x50);
  more.handle({}, 0x30);  // no image definition reactor
  const Handle64 h = take_handle();
  if (!new_block_entity(e, header, h, block >= 0 ? header : Handle64{}, &more)) return 0;
  if (handle) *handle = h;
  return 1;
}

// A new OLE frame: its OLE data are the bytes of the record's file, which
// must exist and not be empty.
int Dwg13Editor::new_ole_frame(const CE_Entity& e, int block, Handle64* handle) {
  const std::string file = text_of(e.u.ole.file, sizeof e.u.ole.file);
  ole_data_ = read_data_file(file.c_str());
  struct Clear {
    std::vector<uint8_t>& v;
    ~Clear() { v.clear(); }
  } clear{ole_data_};
  if (ole_data_.empty()) return 0;
  const Handle64 header = block_header_of(block, e.paper_space != 0);
  if (null_handle(header) || !block_ends_.count(key(header))) return 0;
  if (take_class(&ClassNumbers::ole2frame) == 0) return 0;
  const Handle64 h = take_handle();
  if (!new_block_entity(e, header, h, block >= 0 ? header : Handle64{}, nullptr)) return 0;
  if (handle) *handle = h;
  return 1;
}

// The classes section with entries appended for the classes given out since
// the drawing was read (OLE frames, image definitions, images, in that
// order); empty when the section cannot be read. section: the section from
// its start sentinel to the end of its end sentinel.
std::vector<uint8_t> rewrite_classes_section(const uint8_t* section, size_t size, const ClassNumbers& classes) {
  constexpr size_t kSentinel = 16;
  if (size < 2 * kSentinel + 6) return {};
  const uint32_t data_size = section[16] | (section[17] << 8) | (section[18] << 16) |
                             (static_cast<uint32_t>(section[19]) << 24);
  if (data_size > size - 2 * kSentinel - 6) return {};
  const uint8_t* data = section + 20;
  PackedBits c(data, int64_t{data_size} * 8);
  int zombie = 0;
  int64_t end = 0;
  while (c.pos / 8 + 1 < data_size) {
    c.bs();
    c.bs();
    c.text();
    c.text();
    c.text();
    zombie = static_cast<int>(c.bits(1));
    c.bs();
    if (c.overrun) return {};
    end = c.pos;
  }
  SpreadWriter w;
  copy_bits(data, 0, end, w);
  struct Added {
    int32_t number;
    const char* application;
    const char* name;
    const char* dxf;
    int item;
  } added[] = {{classes.ole2frame, "\"\"", "AcDbOle2Frame", "OLE2FRAME", kEntityItemClass},
               {classes.imagedef, "ISM", "AcDbRasterImageDef", "IMAGEDEF", kObjectItemClass},
               {classes.image, "ISM", "AcDbRasterImage", "IMAGE", kEntityItemClass}};
  for (const Added& a : added) {
    if (a.number <= classes.highest) continue;
    w.bitshort(a.number);
    w.bitshort(0x8000);
    w.text(a.application, 256);
    w.text(a.name, 256);
    w.text(a.dxf, 256);
    w.bit(zombie);
    w.bitshort(a.item);
  }
  const std::vector<uint8_t> packed = w.pack();
  std::vector<uint8_t> out(section, section + kSentinel);
  append_section_body(out, packed);
  const uint8_t* tail = section + 20 + data_size + 2;
  out.insert(out.end(), tail, section + size);
  return out;
}

}  // namespace dwgacc::dwg13
