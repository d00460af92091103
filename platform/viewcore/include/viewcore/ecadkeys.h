// Names of the ECAD entity types and attributes the engine reports for
// boards and schematics, the layer and layer-set types, and the separators
// of its composite texts.
#pragma once

// Entity types.
inline constexpr char ECAD_ENTITY_TYPE_PAGE[] = "PAGE";
inline constexpr char ECAD_ENTITY_TYPE_COMPINST[] = "COMPINST";
inline constexpr char ECAD_ENTITY_TYPE_PIN[] = "PIN";
inline constexpr char ECAD_ENTITY_TYPE_PADSTACK[] = "PADSTACK";
inline constexpr char ECAD_ENTITY_TYPE_NET[] = "NET";
inline constexpr char ECAD_ENTITY_TYPE_TRACE[] = "TRACE";
inline constexpr char ECAD_ENTITY_TYPE_TRACESEG[] = "TRACESEG";
inline constexpr char ECAD_ENTITY_TYPE_VIA[] = "VIA";
inline constexpr char ECAD_ENTITY_TYPE_RATSNEST[] = "RATSNEST";
inline constexpr char ECAD_ENTITY_TYPE_PHYSICALLAYER[] = "PHYSICALLAYER";
inline constexpr char ECAD_ENTITY_TYPE_PHYSICALLAYERMATRIX[] = "PHYSICALLAYERMATRIX";
inline constexpr char DOLV_ENTITY_TYPE_LAYER[] = "LAYER";
inline constexpr char DOLV_ENTITY_TYPE_LAYERSET[] = "LAYERSET";

// ECAD attributes (texts unless stated). A pin, trace, via or padstack names
// its net by an attribute named like the net type (ECAD_ENTITY_TYPE_NET).
inline constexpr char ECAD_ATTRIB_REFDES[] = "REFDES";
inline constexpr char ECAD_ATTRIB_DISPLAYNAME[] = "DISPLAYNAME";
// A layer's number (its position on the page, from 0) and name.
inline constexpr char ECAD_ATTRIB_IDENTIFIER[] = "IDENTIFIER";
inline constexpr char ECAD_ATTRIB_NAME[] = "NAME";
inline constexpr char ECAD_ATTRIB_GATENUMBER[] = "GATENUMBER";
inline constexpr char ECAD_ATTRIB_CROSSPROBENAME[] = "CROSSPROBENAME";
inline constexpr char ECAD_ATTRIB_LINK[] = "LINK";
// bool, true on a component the bill of materials leaves out
inline constexpr char ECAD_ATTRIB_EXCLUDEFROMBOM[] = "EXCLUDEFROMBOM";
// CPanAttribList of the designs (global attribute, PAN_CTLM_GETATTRIBUTE w 7)
inline constexpr char ECAD_ATTRIB_DESIGNINFO[] = "DESIGNINFO";
inline constexpr char ECAD_ATTRIB_DESIGN[] = "DESIGN";
// double, in document units
inline constexpr char ECAD_ATTRIB_HOLEDIAMETER[] = "HOLEDIAMETER";
inline constexpr char ECAD_ATTRIB_WIDTH[] = "WIDTH";
// long
inline constexpr char ECAD_ATTRIB_VIACOUNT[] = "VIACOUNT";
// CPanPoint
inline constexpr char ECAD_ATTRIB_LOCATION[] = "LOCATION";
inline constexpr char ECAD_ATTRIB_LAYER[] = "LAYER";
inline constexpr char ECAD_ATTRIB_PHYSICALLAYER[] = "PHYSICALLAYER";
inline constexpr char ECAD_ATTRIB_PHYSICALLAYERMATRIX_ROWDEFS[] = "PHYSICALLAYERMATRIX_ROWDEFS";
inline constexpr char ECAD_ATTRIB_PHYSICALLAYERMATRIX_COLUMNDEFS[] = "PHYSICALLAYERMATRIX_COLUMNDEFS";
inline constexpr char ECAD_ATTRIB_PHYSICALLAYERMATRIXROW[] = "PHYSICALLAYERMATRIXROW";
inline constexpr char ECAD_ATTRIB_PHYSICALLAYERMATRIXCOLUMN[] = "PHYSICALLAYERMATRIXCOLUMN";
inline constexpr char ECAD_ATTRIB_PARENTPAGES[] = "PARENTPAGES";
inline constexpr char ECAD_ATTRIB_FOUNDONPAGES[] = "FOUNDONPAGES";

// Attributes of layer and layer-set entities.
inline constexpr char DOLV_ATTRIB_ID[] = "DOLV_ATTRIB_ID";              // long
inline constexpr char DOLV_ATTRIB_THAWED[] = "DOLV_ATTRIB_THAWED";      // bool
inline constexpr char DOLV_ATTRIB_READONLY[] = "DOLV_ATTRIB_READONLY";  // bool
inline constexpr char DOLV_ATTRIB_PRINTABLE[] = "DOLV_ATTRIB_PRINTABLE";  // bool
inline constexpr char DOLV_ATTRIB_LAYERSETMODIFIERS[] = "DOLV_ATTRIB_LAYERSETMODIFIERS";
inline constexpr char DOLV_ATTRIB_LAYERMODIFIERS[] = "DOLV_ATTRIB_LAYERMODIFIERS";

// Separators: between the items of a layer-set header, and between a
// reference designator and its gate in a cross-probe name.
inline constexpr char ECAD_SEPARATOR = ';';
inline constexpr char ECAD_CROSSPROBE_DELIMITER[] = ":";
// Between the page numbers of PARENTPAGES and FOUNDONPAGES.
inline constexpr char ECAD_PAGE_DELIMITER[] = ",";
