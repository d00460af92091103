// The entity dispatch: reading the object at Dwg13Reader::object_position,
// presetting the current entity and handing the object's data to the
// decoder of its type.
//
// Decoders are registered per layout and routing key (an object type, or
// one of the class keys below). An object whose type has no decoder is read
// by the generic decoder of its layout (common data and handles, entity
// kind 0), so the walk passes over it.
#pragma once

#include <cstdint>

#include "dwg13/objects.h"
#include "dwg13/state.h"

namespace dwgacc::dwg13 {

// A decoder: 1 when the object was decoded or passed over (entity kind 0
// when nothing usable was found), 0 when it could not be read.
using EntityDecoder = int (*)(Dwg13Reader& r, const ObjectData& data);

enum class Layout { kR13, kR2000 };

// Routing keys of class objects, whose type numbers each drawing assigns.
enum ClassKey : int {
  kImageClass = -1,
  kOle2FrameClass = -2,   // R13/R14
  kLwpolylineClass = -3,  // R13/R14
  kHatchClass = -4,       // R13/R14
  kCoFrameClass = -5,     // R13/R14
  kProxyClass = -6,       // any other class
  kHelixClass = -7,       // R2000 and later: a spline with the helix's data after it
};

// Registers the decoder of an object type (1 to 79) or class key. variant
// is handed to the decoder in ObjectData::variant (the dimension types
// that share a decoder). Gives true.
bool register_entity_decoder(Layout layout, int key, EntityDecoder decoder, int variant = 0);

// Decodes the object at r.object_position: 1 with object_position on the
// next object, 0 on failure (object_position then stands on the object's
// first data byte). In ACIS output mode the head's bit count for REGION,
// 3DSOLID and BODY and 0 for anything else, nothing decoded.
int dwg15_read_entity(Dwg13Reader& r);  // R2000 and later
int dwg13_read_entity(Dwg13Reader& r);  // R13 and R14

// The presets of the current entity before a decode of an object type.
void preset_entity(Dwg13Reader& r, int type, Layout layout);
void dwg13_reset_polyline_fields(EntityParseBuffer& e);
void dwg13_reset_text_fields(EntityParseBuffer& e);
void dwg13_reset_point_fields(EntityParseBuffer& e);
void dwg13_reset_dimension_fields(EntityParseBuffer& e);

// The generic decoders: common data and handles, entity kind 0.
int dwg15_read_generic_entity(Dwg13Reader& r, const ObjectData& data);
int dwg13_read_generic_entity(Dwg13Reader& r, const ObjectData& data);

}  // namespace dwgacc::dwg13
