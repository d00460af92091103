// The entity stream of R13+ drawings. Entities are not decoded by this
// reader yet: the stream of an opened drawing is empty.
#include "dwg13/reader.h"

namespace dwgacc::dwg13 {

int Dwg13DrawingReader::first_entity_position(int32_t* position) {
  if (position) *position = 0;
  return 0;
}

int Dwg13DrawingReader::entity_position(int32_t* position) {
  if (position) *position = slot_.current_position;
  return 0;
}

int Dwg13DrawingReader::next_entity(CE_Entity*) { return 0; }

int Dwg13DrawingReader::entity_by_position(int32_t, CE_Entity*, int, int) { return 0; }

}  // namespace dwgacc::dwg13
