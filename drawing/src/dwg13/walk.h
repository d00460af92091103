// The entity stream of R13+ drawings (the reader's walk.cpp): a position is
// the offset of an object in the drawing, kept in the slot's current entity
// position; position 0 ends the stream.
//
// From the first position the stream gives the *MODEL_SPACE block header
// (record type 46), the model-space entities in link order (an INSERT with
// attributes followed by its ATTRIBs and SEQEND, a POLYLINE by its VERTEXes
// and SEQEND), the *MODEL_SPACE BLOCK and ENDBLK entities, then the same for
// *PAPER_SPACE. From a block found by index, that block, then the blocks
// after it in the block list.
#pragma once

#include <cstdint>
#include <vector>

#include "base/library.h"
#include "dwg13/state.h"

namespace dwgacc::dwg13 {

// The *MODEL_SPACE block header's offset becomes the position: 1, or 0
// when the drawing has none.
int dwg13_first_entity_position(Dwg13Reader& r, Slot& slot, int32_t* position);
// Reads the object at the position into the record and moves on: 1, or 0
// at the end, for an object that cannot be read (the stream then goes on
// behind it where its links tell, or ends) and when the following entity
// cannot be found (the stream ends). A stream that meets a cycle of links
// ends after as many reads as the drawing has objects.
int dwg13_get_next_entity(Dwg13Reader& r, Slot& slot, CE_Entity* record);
// Reads an object that stands outside the drawing's bytes (a version an
// edit holds, framed as in a drawing) into the record, as a positioned read
// reads one of the drawing's; the stream stays where it is. The record's
// position is 0, and an ATTRIB's owner is not looked up (its block name is
// left empty). 1, or 0 when the object cannot be read.
int dwg13_read_object_copy(Dwg13Reader& r, Slot& slot, const std::vector<uint8_t>& object, CE_Entity* record);
// The block's header becomes the position: 1, or 0 for an index outside the
// blocks present at open.
int dwg13_find_block_by_index(Dwg13Reader& r, Slot& slot, int index);
// The position of the INSERT owning an ATTRIB record, or 0.
int32_t dwg13_attrib_owner_position(const Dwg13Reader& r, const CE_Entity& attrib);
// Image kind 2: the bitmap as a BMP file; 3: the metafile. A movable memory
// block, or null when the drawing has no such image or it does not lie
// within the file.
void* dwg13_get_preview(const Dwg13Reader& r, int image_kind);

}  // namespace dwgacc::dwg13
