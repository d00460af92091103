// What every entity decoder shares: the common entity data and handle
// references of R13/R14 and of R2000+ objects, the resolution of handle
// references against the table records, and the frames that bring a
// decoder from its object's first data bit to its own fields and from
// there to the handle references.
//
// An R2000+ decoder reads:
//   EntityFrame15 f;
//   if (!begin_entity15(r, data, kind, f)) return 0;   // graphics, mode, common data
//   ... own fields through f.oc.c ...
//   if (!end_entity15(r, data, f)) return 1;           // seek + common handles
//   ... own handle references through f.oc.c ...
// and an R13/R14 decoder likewise with EntityFrame13, begin_entity13 and
// end_entity13.
#pragma once

#include <cstdint>

#include "dwg13/objects.h"
#include "dwg13/state.h"

namespace dwgacc::dwg13 {

// Tables that dwg13_read_handle_ref resolves against.
enum HandleTable : int {
  kLayerTable = 0,
  kLtypeTable = 1,
  kStyleTable = 2,
  kBlockTable = 3,
  kMlineStyleTable = 4,
  kDimstyleTable = 5,
};

// Scans the handle references from the cursor (which it does not move)
// while fewer than limit bits are used, for the first hard pointer (code 5)
// that is not null and names a record of the table. The bits used up to and
// including that handle and the record index (BYLAYER and BYBLOCK
// linetypes: -1 and -2); -1 (index -1) when none resolves.
int dwg13_read_handle_ref(const Dwg13Reader& r, int16_t* index, const BitCursor& at,
                          int64_t limit, int table);

// The linetype index of a layer's linetype (0 for BYLAYER, BYBLOCK and
// linetypes not in the table) into the current entity; 0 for a layer index
// out of range, else 1.
int dwg13_layer_ltype_index(Dwg13Reader& r, int layer);

// --- R2000 and later ----------------------------------------------------------

struct EntityMode {
  uint8_t mode = 0;          // 0 owner handle follows, 1 paper space, 2 model space
  int16_t reactors = 0;
  int32_t links = 0;         // 1: previous/next (R2000) or extension dictionary (R2004+) stored
  uint8_t ltype_flags = 0;   // 0 BYLAYER, 1 BYBLOCK, 2 CONTINUOUS, 3 a handle follows
  uint8_t plot_flags = 0;    // 0 BYLAYER, 1 BYBLOCK, 3 a handle follows
  int32_t colour_handle = 0; // R2004+: a colour book handle follows
};

int dwg15_read_entity_mode(BitCursor& c, EntityMode& m);
// Colour, linetype scale, linetype and plot style flags, invisibility and
// lineweight into the current entity.
int dwg15_read_common_entity_data(Dwg13Reader& r, BitCursor& c, EntityMode& m);
// Owner, reactors, extension dictionary, neighbours, layer, linetype and
// plot style.
int dwg15_read_common_entity_handles(Dwg13Reader& r, BitCursor& c, const EntityMode& m);
// R2004+: the neighbours of the entity (own handle of the last head) from
// the owned-entity lists of the block records.
void dwg15_find_entity_links(Dwg13Reader& r, uint8_t mode);

struct EntityFrame15 {
  ObjectCursor oc;
  EntityMode mode;
};
// Loads the object, stores the kind, steps over the graphics and reads the
// entity mode and the common entity data. False when the object cannot be
// loaded or the fields run past it.
bool begin_entity15(Dwg13Reader& r, const ObjectData& data, uint8_t kind, EntityFrame15& f);
// Moves to the handle references and reads the common ones. False when
// they cannot be read.
bool end_entity15(Dwg13Reader& r, const ObjectData& data, EntityFrame15& f);

// --- R13 and R14 ---------------------------------------------------------------

// The entity mode, reactor count code and flag bits behind the object size
// in bits, one byte per bit: 6 bytes, or 14 when the reactor count takes a byte.
struct CommonEntityHead {
  uint8_t bits[14] = {};
  int count = 0;  // 6 or 14

  int mode() const { return bits[0] * 2 + bits[1]; }
  bool long_form() const { return bits[3] != 0; }
  int reactors() const;
  bool ltype_flag() const { return bits[long_form() ? 12 : 4] != 0; }
  bool no_links() const { return bits[long_form() ? 13 : 5] != 0; }
};

// Copies the head (6 or 14 bits) and moves past it; the bits copied.
int bits_copy_head(CommonEntityHead& head, BitCursor& c);
// Colour (256 BYLAYER, 0 BYBLOCK), linetype scale and invisibility.
void dwg13_read_common_prefix(Dwg13Reader& r, BitCursor& c);
// Owner, reactors, extension dictionary, layer, linetype and neighbours
// into the current entity; the bits used.
int dwg13_read_common_entity_data(Dwg13Reader& r, const CommonEntityHead& head, BitCursor& c);
// Three handles (four with the flag) into first_owned_handle,
// last_owned_handle, seqend_handle (and endblk_handle); the bits used.
int dwg13_read_handle_group(Dwg13Reader& r, BitCursor& c, bool four);

struct EntityFrame13 {
  ObjectCursor oc;
  CommonEntityHead head;
  int64_t handle_bit = 0;  // where the handle references start
};
// Loads the object, stores the kind, steps over the graphics, keeps the
// object size in bits (which locates the handle references) and reads the
// head, colour, linetype scale and invisibility.
bool begin_entity13(Dwg13Reader& r, const ObjectData& data, uint8_t kind, EntityFrame13& f);
// Moves to the handle references and reads the common ones.
bool end_entity13(Dwg13Reader& r, EntityFrame13& f);

}  // namespace dwgacc::dwg13
