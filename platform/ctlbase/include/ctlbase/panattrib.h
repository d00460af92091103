// Typed attributes of PAN_CTLM_GETATTRIBUTE and PAN_CTLM_SETATTRIBUTE and the
// entity reference every entity request carries.
//
// An entity reference is (identifier, engine handle): the identifier of a
// model node or 2D entity and the engine's handle for it (null when only the
// identifier is known). (0, null) is the whole model.
// PAN_CTLM_GETATTRIBUTE: w 0, 5 or 6 (the target's kind: 6 a node of the
// model tree, 5 any entity), l a PAN_CtlAttribRequest; the value comes back
// in it (empty when the entity has no such attribute).
// PAN_CTLM_SETATTRIBUTE: w 0; an empty value removes the attribute (the
// entity takes the engine's default again).
#pragma once

#include <string>
#include <utility>

#include <boost/any.hpp>

#include <windows.h>

#include "viewcore/attribkeys.h"
#include "viewcore/attribtypes.h"

typedef std::pair<unsigned long, const void*> PAN_EntityRef;
typedef PAN_EntityRef PAN_AttribTarget;

struct PAN_CtlAttribRequest {
  boost::any target;  // a PAN_EntityRef
  std::string key;
  BYTE flags = 0;
  boost::any value;
};

// Target kinds of PAN_CTLM_GETATTRIBUTE (w).
#define PAN_ATTRIB_TARGET_ANY 5
#define PAN_ATTRIB_TARGET_NODE 6
// w 7: l is an IPanGlobalAttributeInfo (viewcore/globalattrib.h) that the
// engine reports the document-wide attributes to.
#define PAN_ATTRIB_TARGET_GLOBAL 7
// PAN_CTLM_SETATTRIBUTE with w 8 takes an IVecEntityAttribute
// (viewcore/vecentity.h): one attribute for the entities of a set.
#define PAN_ATTRIB_TARGET_SET 8

// Keys of 2D entities besides the DOLV_ATTRIB_ keys (read only; what the
// entity's file says of it). Drawings: "handle" (std::string, hexadecimal
// as the file writes it), "type" (std::string: "LINE", "INSERT", ...),
// "layer" (std::string, the layer's name), "color" (long: the colour index,
// 256 by layer, 0 by block; -1 with "truecolor", a long 0xRRGGBB),
// "linetype" (std::string: "BYLAYER", "BYBLOCK" or a name), "block"
// (std::string, inserts and dimensions), "text" (std::string, texts and
// attributes), "attribs" (CPanAttribList of an insert's attribute tags with
// their std::string values). Every entity: "type" and "layer".
#define PAN_ATTRIB_HANDLE "handle"
#define PAN_ATTRIB_TYPE "type"
#define PAN_ATTRIB_LAYER "layer"
#define PAN_ATTRIB_COLOR "color"
#define PAN_ATTRIB_TRUECOLOR "truecolor"
#define PAN_ATTRIB_LINETYPE "linetype"
#define PAN_ATTRIB_BLOCK "block"
#define PAN_ATTRIB_TEXT "text"
#define PAN_ATTRIB_ATTRIBS "attribs"
// Every attribute of the entity at once, as a CPanAttribList.
#define PAN_ATTRIB_ALL "*"
