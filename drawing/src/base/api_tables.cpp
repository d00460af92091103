// The CE_ functions of header variables, table entries, layer and block
// flags, colours and the preview.
#include <algorithm>
#include <cstddef>
#include <cctype>
#include <cstring>

#include "base/dispatch.h"
#include "base/library.h"
#include "base/reader.h"
#include "baseio.h"
#include "dwgacc.h"

namespace dwgacc {
namespace {

// One readable header variable: its name, and where its bytes lie in HeaderVars and how many there
// are. CE_GetHeaderVar copies by this alone, so the size has to match the field.
struct HeaderVarInfo {
  const char* name;
  size_t offset;
  size_t size;
};

// offsetof ties each row to the field, so moving a field within HeaderVars needs no change here;
// the size is written by hand and does.
#define HV(name, field, size) {name, offsetof(HeaderVars, field), size}
constexpr HeaderVarInfo kHeaderVars[] = {
    HV("ACADVER", acadver, 4),     HV("ATTMODE", attmode, 4),     HV("DIMASZ", dimasz, 8),
    HV("EXTMAX", extmax, 24),      HV("EXTMIN", extmin, 24),      HV("HANDLING", handling, 4),
    HV("HANDSEED", handseed, 8),   HV("INSBASE", insbase, 24),    HV("LTSCALE", ltscale, 8),
    HV("PLINEGEN", plinegen, 8),   HV("PSLTSCALE", psltscale, 4), HV("TILEMODE", tilemode, 4),
    HV("VIEWCTR", viewctr, 24),    HV("VIEWSIZE", viewsize, 8),   HV("VIEWTWIST", viewtwist, 8),
    HV("VPOINT", vpoint, 24),      HV("USERI1", useri[0], 4),     HV("USERI2", useri[1], 4),
    HV("USERI3", useri[2], 4),     HV("USERI4", useri[3], 4),     HV("USERI5", useri[4], 4),
    HV("USERR1", userr[0], 8),     HV("USERR2", userr[1], 8),     HV("USERR3", userr[2], 8),
    HV("USERR4", userr[3], 8),     HV("USERR5", userr[4], 8),
};
#undef HV

// Returns the table's row, whose name has the fixed upper-case spelling that store_header_var
// compares against.
const HeaderVarInfo* find_header_var(const char* name) {
  for (const HeaderVarInfo& info : kHeaderVars)
    if (PanStricmp(info.name, name) == 0) return &info;
  return nullptr;
}

// Stores a new header value when it passes its check; false when refused.
bool store_header_var(HeaderVars& header, const char* name, const void* value) {
  // An unknown name becomes the empty text, which matches no branch below and so ends in the final
  // refusal.
  const char* upper = find_header_var(name) ? find_header_var(name)->name : "";
  // The value is copied out bytewise because the caller's pointer need not be aligned for the
  // type. ATTMODE and TILEMODE take only 2 bytes here, although CE_GetHeaderVar gives back 4.
  auto read16 = [&] {
    uint16_t v;
    std::memcpy(&v, value, 2);
    return v;
  };
  auto read_double = [&] {
    double v;
    std::memcpy(&v, value, 8);
    return v;
  };
  if (std::strcmp(upper, "ATTMODE") == 0) {
    const uint16_t v = read16();
    if (v > 2) return false;
    header.attmode = v;
  } else if (std::strcmp(upper, "TILEMODE") == 0) {
    const uint16_t v = read16();
    if (v > 1) return false;
    header.tilemode = v;
  } else if (std::strcmp(upper, "DIMASZ") == 0 || std::strcmp(upper, "LTSCALE") == 0) {
    const double v = read_double();
    // Written as a negated comparison so that a NaN is refused along with zero and negative
    // values.
    if (!(v > 0)) return false;
    (upper[0] == 'D' ? header.dimasz : header.ltscale) = v;
  } else if (std::strcmp(upper, "INSBASE") == 0) {
    std::memcpy(&header.insbase, value, sizeof(CE_Point));
  } else if (std::strcmp(upper, "PLINEGEN") == 0) {
    // The store keeps PLINEGEN as 0.0 or 1.0.
    const double v = read_double();
    if (v != 0.0 && v != 1.0) return false;
    header.plinegen = v;
  } else if (std::strcmp(upper, "PSLTSCALE") == 0) {
    uint32_t v;
    std::memcpy(&v, value, 4);
    // Four bytes are read but only the low 16 bits count: 0x00050001 is stored as 1, while
    // 0x00000002 is refused.
    if ((v & 0xFFFF) > 1) return false;
    header.psltscale = static_cast<int32_t>(v & 0xFFFF);
  } else if (std::strncmp(upper, "USERI", 5) == 0) {
    // The digit in the name gives the array index: USERI3 has '3' at place 5, so it goes to
    // useri[2].
    std::memcpy(&header.useri[upper[5] - '1'], value, 4);
  } else if (std::strncmp(upper, "USERR", 5) == 0) {
    std::memcpy(&header.userr[upper[5] - '1'], value, 8);
  } else {
    return false;
  }
  return true;
}

// Stricter than the lookup: the seven names must be in upper case, so "ltscale" can be read but
// not set. For the user variables only the first four letters are tested here; store_header_var
// checks the rest, and refuses a name such as USERX.
bool is_settable_spelling(const char* name) {
  static const char* const kExact[] = {"ATTMODE",  "DIMASZ",    "INSBASE", "LTSCALE",
                                       "PLINEGEN", "PSLTSCALE", "TILEMODE"};
  for (const char* exact : kExact)
    if (std::strcmp(name, exact) == 0) return true;
  return std::strncmp(name, "USER", 4) == 0;
}

// The entry and slot for the layer and block functions, or null.
const CE_TableEntry* entry_of(int drawing, const CE_TableEntry* entry, int kind,
                              Slot** slot_out = nullptr) {
  Slot* slot = ce_open_slot(drawing);
  // An entry of another kind is refused because the callers go on to read the layer or block
  // member of its union.
  if (!slot || !entry || entry->kind != kind) return nullptr;
  if (slot_out) *slot_out = slot;
  return entry;
}

// DGN: a level is on in a view when the level flag of the view is set. The
// layer is found by name among the level entries; levels without names all
// share the empty name, so an entry whose index field names a level of the
// same name is taken as that level.
int dgn_layer_on(Slot& slot, const CE_TableEntry& layer, int view) {
  if (view < -1 || view > 7) return 0;
  // View -1 stands for the first view, so asking with -1 or 0 gives the same answer.
  if (view == -1) view = 0;
  const TableDescriptor& layers = slot.tables[CE_TABLE_LAYER];
  const TableDescriptor& views = slot.tables[CE_TABLE_VIEW];
  const int levels = std::min(layers.count(), 63);
  auto same_name = [&](int i) {
    return PanStricmp(layers.entries[i].u.layer.name, layer.u.layer.name) == 0;
  };
  // The index is tried first because of shared names: for a nameless entry with index 5, a search
  // by name alone would stop at the first nameless level, perhaps 0, and read the wrong flag.
  int level = layer.index >= 0 && layer.index < levels && same_name(layer.index) ? layer.index : -1;
  for (int i = 0; i < levels && level < 0; ++i)
    if (same_name(i)) level = i;
  // A level that was not found, or a view the drawing does not have, counts as off and not as an
  // error.
  if (level < 0 || view >= views.count()) return 0;
  const CE_TeView& v = views.entries[view].u.view;
  if (!v.layer_visible || level >= v.layer_count) return 0;
  return v.layer_visible[level] ? 1 : 0;
}

int layer_on(Slot& slot, const CE_TableEntry& layer, int view) {
  if (slot.kind == CE_KIND_DGN) return dgn_layer_on(slot, layer, view);
  // Outside DGN the sign of the colour number carries the on state: 7 is on, -7 is off. The view
  // is not used.
  return layer.u.layer.color >= 0 ? 1 : 0;
}

int layer_flag(int drawing, const CE_TableEntry* entry, int bit) {
  Slot* slot = nullptr;
  if (!entry_of(drawing, entry, CE_TABLE_LAYER, &slot) || slot->kind == CE_KIND_DGN) return 0;
  // Shifts the wanted bit down and masks it: flags of 5 give 1 for bit 0, 0 for bit 1 and 1 for
  // bit 2. DGN layers have already returned 0 above.
  return (entry->u.layer.flags >> bit) & 1;
}

int block_flag(int drawing, const CE_TableEntry* entry, int bit) {
  if (!entry_of(drawing, entry, CE_TABLE_BLOCK)) return 0;
  return (entry->u.block.flags >> bit) & 1;
}

bool editable_writer(const Slot* slot) {
  return slot && slot->editable() &&
         (slot->kind == CE_KIND_DWG12 || slot->kind == CE_KIND_DWG13);
}

}  // namespace
}  // namespace dwgacc

using namespace dwgacc;

extern "C" {

int CE_GetHeaderVar(int drawing, const char* name, void* value) {
  return ce_guarded(0, [&] {
    Slot* slot = ce_slot(drawing);
    if (!slot || !name || !value) return 0;
    const HeaderVarInfo* info = find_header_var(name);
    if (!info) return 0;
    // Copies 4, 8 or 24 bytes depending on the variable, and the caller's buffer size is not known
    // here, so the buffer must be large enough for the name asked.
    std::memcpy(value, reinterpret_cast<const char*>(&slot->header) + info->offset, info->size);
    return 1;
  });
}

// The checks run from spelling to drawing to value, and the header is touched only in
// store_header_var, so a refused call changes nothing.
int CE_SetHeaderVar(int drawing, const char* name, const void* value) {
  return ce_guarded(0, [&] {
    if (!name || !value || !is_settable_spelling(name)) return 0;
    Slot* slot = ce_open_slot(drawing);
    if (!editable_writer(slot)) return 0;
    // An R11/R12 save writes the user reals of its header, not the user
    // integers, and an older drawing neither: what it cannot save it refuses.
    if (slot->kind == CE_KIND_DWG12 && std::strncmp(name, "USER", 4) == 0 &&
        (std::toupper(static_cast<unsigned char>(name[4])) == 'I' || slot->header.acadver < 12))
      return 0;
    if (!store_header_var(slot->header, name, value)) return 0;
    // Only a stored value makes the drawing changed.
    slot->reader->mark_changed();
    return 1;
  });
}

int CE_GetNumTableEntries(int drawing, int kind) {
  return ce_guarded(0, [&] {
    Slot* slot = ce_open_slot(drawing);
    // Kinds are numbered from 1, so kind 0 is refused.
    if (!slot || kind < 1 || kind > kTableKinds) return 0;
    return slot->tables[kind].count();
  });
}

int CE_GetTableEntryByIndex(int drawing, int kind, int index, CE_TableEntry* entry) {
  return ce_guarded(0, [&] {
    Slot* slot = ce_open_slot(drawing);
    if (!slot || !entry || kind < 1 || kind > kTableKinds) return 0;
    const TableDescriptor& table = slot->tables[kind];
    if (index < 0 || index >= table.count()) return 0;
    *entry = table.entries[index];
    return 1;
  });
}

int CE_GetTableEntryByName(int drawing, int kind, const char* name, CE_TableEntry* entry) {
  return ce_guarded(0, [&] {
    Slot* slot = ce_open_slot(drawing);
    // Stops at kind 12, the same bound CE_GetTEName sets for reading u.named. The empty name is
    // refused because nameless entries, such as DGN levels, would match it.
    if (!slot || !entry || !name || !name[0] || kind < 1 || kind > 12) return 0;
    for (const CE_TableEntry& candidate : slot->tables[kind].entries) {
      // The first match wins, so of several entries with equal names only the one with the lowest
      // index can be reached by name.
      if (PanStricmp(candidate.u.named.name, name) == 0) {
        *entry = candidate;
        return 1;
      }
    }
    return 0;
  });
}

int CE_SetTableEntryByIndex(int drawing, int kind, int index, CE_TableEntry entry) {
  return ce_guarded(0, [&] {
    Slot* slot = ce_open_slot(drawing);
    if (!editable_writer(slot) || kind < 1 || kind > kTableKinds) return 0;
    // The index is not checked here; judging it is left to the reader.
    return slot->reader->set_table_entry(kind, index, entry);
  });
}

int CE_NewTableEntry(int drawing, int kind, CE_TableEntry entry) {
  // Refusal is -1 here, where the neighbouring calls use 0, so a caller must not test the result
  // against zero.
  return ce_guarded(-1, [&] {
    Slot* slot = ce_open_slot(drawing);
    if (!editable_writer(slot) || kind < 1 || kind > kTableKinds) return -1;
    return slot->reader->new_table_entry(kind, entry);
  });
}

int CE_GetTEType(int drawing, const CE_TableEntry* entry) {
  return ce_guarded(0, [&] { return ce_open_slot(drawing) && entry ? entry->kind : 0; });
}

int CE_GetTEName(int drawing, const CE_TableEntry* entry, char* buffer) {
  return ce_guarded(0, [&] {
    if (!ce_open_slot(drawing) || !entry || !buffer || entry->kind < 1 || entry->kind > 12)
      return 0;
    // The limit is the size of the name field, as the caller passes none; the buffer must have
    // room for that many bytes.
    ce_copy_text(buffer, sizeof(entry->u.named.name), entry->u.named.name);
    return 1;
  });
}

int CE_GetLayerColor(int drawing, const CE_TableEntry* layer, int, uint32_t* rgb,
                     int32_t* color) {
  return ce_guarded(0, [&] {
    if (!entry_of(drawing, layer, CE_TABLE_LAYER)) return 0;
    // Both values are handed over as the table holds them: the colour keeps its byte order, which
    // CE_GetLayerInfo turns round, and the number stays negative for a layer that is off.
    if (rgb) *rgb = layer->u.layer.rgb;
    if (color) *color = layer->u.layer.color;
    return 1;
  });
}

int CE_GetLayerLinetype(int drawing, const CE_TableEntry* layer, int, int32_t* linetype) {
  return ce_guarded(0, [&] {
    if (!entry_of(drawing, layer, CE_TABLE_LAYER)) return 0;
    if (linetype) *linetype = layer->u.layer.linetype;
    return 1;
  });
}

int CE_IsLayerOn(int drawing, const CE_TableEntry* layer, int view) {
  return ce_guarded(0, [&] {
    Slot* slot = nullptr;
    if (!entry_of(drawing, layer, CE_TABLE_LAYER, &slot)) return 0;
    return layer_on(*slot, *layer, view);
  });
}

int CE_IsLayerFrozen(int drawing, const CE_TableEntry* layer, int) {
  return ce_guarded(0, [&] { return layer_flag(drawing, layer, 0); });
}

int CE_IsLayerLocked(int drawing, const CE_TableEntry* layer, int) {
  return ce_guarded(0, [&] { return layer_flag(drawing, layer, 2); });
}

// Reads bit 1 of the layer flags, next to the frozen bit 0; CE_IsLayerVisible takes either as
// hiding the layer.
int CE_IsLayerFrozenNew(int drawing, const CE_TableEntry* layer) {
  return ce_guarded(0, [&] { return layer_flag(drawing, layer, 1); });
}

int CE_IsLayerVisible(int drawing, const CE_TableEntry* layer, int view) {
  return ce_guarded(0, [&] {
    Slot* slot = nullptr;
    if (!entry_of(drawing, layer, CE_TABLE_LAYER, &slot)) return 0;
    if (slot->kind == CE_KIND_DGN) return layer_on(*slot, *layer, view) ? 1 : 0;
    // Visible needs bits 0 and 1 clear and a colour that is not negative. Flags of 4 with colour 7
    // give 1, since the locked bit does not hide a layer; flags of 1, or colour -7, give 0.
    return (layer->u.layer.flags & 3) == 0 && layer->u.layer.color >= 0 ? 1 : 0;
  });
}

int CE_IsBlockPrivate(int drawing, const CE_TableEntry* block) {
  return ce_guarded(0, [&] { return block_flag(drawing, block, 0); });
}
int CE_HasBlockAttributes(int drawing, const CE_TableEntry* block) {
  return ce_guarded(0, [&] { return block_flag(drawing, block, 1); });
}
int CE_IsBlockExternal(int drawing, const CE_TableEntry* block) {
  return ce_guarded(0, [&] { return block_flag(drawing, block, 2); });
}
// The block calls skip bit 3: private, attributes and external read bits 0 to 2, and this one and
// the two after it read bits 4 to 6.
int CE_IsBlockDependent(int drawing, const CE_TableEntry* block) {
  return ce_guarded(0, [&] { return block_flag(drawing, block, 4); });
}
int CE_IsBlockXDependent(int drawing, const CE_TableEntry* block) {
  return ce_guarded(0, [&] { return block_flag(drawing, block, 5); });
}
int CE_IsBlockUsed(int drawing, const CE_TableEntry* block) {
  return ce_guarded(0, [&] { return block_flag(drawing, block, 6); });
}

uint32_t CE_GetColorMap(int drawing, int color) {
  // The return type is spelled out because the lambda returns both a plain 0 and a uint32_t, which
  // type deduction would not accept.
  return ce_guarded(0u, [&]() -> uint32_t {
    Slot* slot = ce_open_slot(drawing);
    if (!slot || color < 0) return 0;
    // A DGN drawing takes the colour from its reader and only for 0 to 255. The 0 given for a
    // refused number cannot be told from a black entry.
    if (slot->kind == CE_KIND_DGN) return color <= 255 ? slot->reader->color_map(color) : 0;
    return GetAcadRGBColor(color);
  });
}

void* CE_GetPreview(int drawing, int image_kind) {
  // The explicit void* is needed here as well, since nullptr has a type of its own.
  return ce_guarded(static_cast<void*>(nullptr), [&]() -> void* {
    Slot* slot = ce_open_slot(drawing);
    if (!slot || slot->kind != CE_KIND_DWG13) return nullptr;
    return slot->reader->preview(image_kind);
  });
}

}  // extern "C"
