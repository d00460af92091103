// The classes section of R2004 and R2007 drawings: the object type numbers
// of the classes the library knows by their DXF names.
#include <cstring>
#include <string>
#include <vector>

#include "baseio.h"
#include "dwg16/objects16.h"

namespace dwgacc::dwg13 {
namespace {

constexpr uint8_t kSentinelStart[2] = {0x8D, 0xA1};

struct Known {
  const char* name;
  int32_t ClassNumbers::*shared;
  int32_t Classes16::*own;
};

constexpr Known kKnown[] = {
    {"OLE2FRAME", &ClassNumbers::ole2frame, nullptr},
    {"OLEFRAME", nullptr, &Classes16::oleframe},
    {"CO_FRAME", &ClassNumbers::co_frame, nullptr},
    {"ARCALIGNEDTEXT", nullptr, &Classes16::arcalignedtext},
    {"DICTIONARYVAR", nullptr, &Classes16::dictionaryvar},
    {"HATCH", &ClassNumbers::hatch, nullptr},
    {"HELIX", &ClassNumbers::helix, nullptr},
    {"IMAGE", &ClassNumbers::image, nullptr},
    {"IMAGEDEF", &ClassNumbers::imagedef, nullptr},
    {"HYPR_SIGNDEF", nullptr, &Classes16::hypr_signdef},
    {"CADRASTERIMAGEDEF", nullptr, &Classes16::cadrasterimagedef},
    {"IMAGEDEF_REACTOR", &ClassNumbers::imagedef_reactor, nullptr},
    {"LWPOLYLINE", &ClassNumbers::lwpolyline, nullptr},
    {"PLANT", nullptr, &Classes16::plant},
    {"RASTERVARIABLES", &ClassNumbers::rastervariables, nullptr},
    {"RTEXT", nullptr, &Classes16::rtext},
    {"SPATIAL_FILTER", nullptr, &Classes16::spatial_filter},
    {"SORTENTSTABLE", nullptr, &Classes16::sortentstable},
    {"XRECORD", nullptr, &Classes16::xrecord},
    {"WIPEOUT", nullptr, &Classes16::wipeout},
    {"ACDBDICTIONARYWDFLT", &ClassNumbers::dictionarywdflt, nullptr},
    {"LAYOUT", &ClassNumbers::layout, nullptr},
    {"WIPEOUTVARIABLES", nullptr, &Classes16::wipeoutvariables},
    {"ACAMCOMPENTCLONE", nullptr, &Classes16::acamcompentclone},
    {"ACAMCOMPENT", nullptr, &Classes16::acamcompent},
    {"ACAD_TABLE", nullptr, &Classes16::acad_table},
};

struct ClassEntry {
  int32_t number = 0;
  int16_t item_class = 0;
};

// Records one class: a known DXF name (or the wipeout settings' class
// name) sets its field; other entity and object classes join the list.
void map_class_name(Dwg13Reader& r, int32_t number, const char* dxf_name, const char* class_name,
                    int item_class) {
  for (const Known& k : kKnown) {
    const bool wipeout_by_class =
        k.own == &Classes16::wipeoutvariables && PanStricmp(class_name, "AcDbWipeoutVariables") == 0;
    if (PanStricmp(dxf_name, k.name) != 0 && !wipeout_by_class) continue;
    if (k.shared) r.classes.*(k.shared) = number;
    if (k.own) state16(r).classes.*(k.own) = number;
    return;
  }
  if (item_class == 498 || item_class == 499) state16(r).classes.others.emplace_back(number, dxf_name);
}

}  // namespace

int dwg16_read_classes(Dwg13Reader& r, ByteSpan section) {
  if (!section.data || section.size < 2 || std::memcmp(section.data, kSentinelStart, 2) != 0) return 0;
  ObjectCursor oc;
  if (!oc.open(r.window, 0, section.size, 0)) return 0;
  BitCursor& c = oc.c;
  c.skip(128);
  const int32_t size = c.read_raw_long();
  if (!c.ok() || size < 0 || size >= section.size) return 0;
  if (r.is_r2007) c.read_raw_long();
  const int64_t start = c.file_bit();
  const int32_t highest = c.read_bitlong();
  c.skip(1);
  // Bytes begun since the maximum class number (a class list that fills its
  // section exactly is complete).
  auto consumed = [&] { return (c.file_bit() - start + 7) / 8; };
  std::vector<ClassEntry> entries;
  char app[kNameSize], name[kNameSize], dxf[kNameSize];
  while (c.ok() && consumed() < size) {
    const int32_t number = static_cast<uint16_t>(c.read_bitshort());
    if (number < 500 || number > highest) break;
    if (consumed() >= size) return 0;
    c.read_bitshort();  // proxy flags
    if (!r.is_r2007) {
      c.read_text(app, sizeof(app));
      c.read_text(name, sizeof(name));
      c.read_text(dxf, sizeof(dxf));
    }
    c.skip(1);
    ClassEntry e;
    e.number = number;
    e.item_class = c.read_bitshort();
    for (int i = 0; i < 5; ++i) c.read_bitlong();
    if (!r.is_r2007) map_class_name(r, number, dxf, name, e.item_class);
    entries.push_back(e);
    // The highest class is the last; R2007 texts follow it.
    if (number == highest) break;
  }
  if (!c.ok()) return 0;
  if (r.is_r2007) {
    for (const ClassEntry& e : entries) {
      c.read_text(app, sizeof(app));
      c.read_text(name, sizeof(name));
      c.read_text(dxf, sizeof(dxf));
      if (!c.ok()) return 0;
      map_class_name(r, e.number, dxf, name, e.item_class);
    }
  }
  return size >= consumed() ? 1 : 0;
}

int dwg16_read_classes_section(Dwg13Reader& r) {
  ByteSpan section;
  if (!dwg16_get_section_file(state16(r).container, &section, kSectionClasses)) return 0;
  // The classes are read through the window; the objects section is put
  // back behind them.
  r.window.attach(section);
  const int result = dwg16_read_classes(r, section);
  r.window.attach(r.objects, r.object_data_end);
  return result;
}

}  // namespace dwgacc::dwg13
