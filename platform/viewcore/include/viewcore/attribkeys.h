// Keys of the engine's typed attributes (PAN_CTLM_GETATTRIBUTE and
// PAN_CTLM_SETATTRIBUTE) and the value types they carry (viewcore/attribtypes.h).
#pragma once

// zeph::Color
inline constexpr char DOLV_ATTRIB_COLOUR[] = "DOLV_ATTRIB_COLOUR";
// bool
inline constexpr char DOLV_ATTRIB_VISIBLE[] = "DOLV_ATTRIB_VISIBLE";
// double, 0 opaque to 1 clear
inline constexpr char DOLV_ATTRIB_TRANSLUCENCY[] = "DOLV_ATTRIB_TRANSLUCENCY";
// CPanAttribList of material fields
inline constexpr char DOLV_ATTRIB_MATERIAL[] = "DOLV_ATTRIB_MATERIAL";
// std::string: the material's look ("$metal"), a field of a material list
inline constexpr char DOLV_ATTRIB_FIELD_REFLECTIONMAP[] = "DOLV_ATTRIB_FIELD_REFLECTIONMAP";
// unsigned long flags word
inline constexpr char DOLV_ATTRIB_DISPLAY_MODE[] = "DOLV_ATTRIB_DISPLAY_MODE";
// unsigned long flags word (0x10000 flat, 0x20000 smooth)
inline constexpr char DOLV_ATTRIB_SHADING_STYLE[] = "DOLV_ATTRIB_SHADING_STYLE";
// unsigned char
inline constexpr char DOLV_ATTRIB_MESH_RESOLUTION[] = "DOLV_ATTRIB_MESH_RESOLUTION";
// The 3D axes configuration of the view
inline constexpr char DOLV_ATTRIB_AXES_CONFIGURATION[] = "DOLV_ATTRIB_AXES_CONFIGURATION";
// unsigned long
inline constexpr char DOLV_ATTRIB_LAYER_ID[] = "DOLV_ATTRIB_LAYER_ID";
// std::string
inline constexpr char DOLV_ATTRIB_NAME[] = "DOLV_ATTRIB_NAME";
// zeph::PhysicalValue<-3, 1, 0>
inline constexpr char DOLV_ATTRIB_DENSITY[] = "DOLV_ATTRIB_DENSITY";
// CPanAttribCustomAttributes
inline constexpr char DOLV_ATTRIB_CUSTOM_ATTRIBUTES[] = "DOLV_ATTRIB_CUSTOM_ATTRIBUTES";
// CPanAttribList of the two logic bytes below
inline constexpr char DOLV_ATTRIB_MASSPROPS_SHEET_MESH_LOGIC[] = "DOLV_ATTRIB_MASSPROPS_SHEET_MESH_LOGIC";
// unsigned char, fields of the list above
inline constexpr char DOLV_ATTRIB_MASSPROPS_SHEET_LOGIC[] = "DOLV_ATTRIB_MASSPROPS_SHEET_LOGIC";
inline constexpr char DOLV_ATTRIB_MASSPROPS_MESH_LOGIC[] = "DOLV_ATTRIB_MASSPROPS_MESH_LOGIC";
// std::string, the PMI configuration shown
inline constexpr char PMI_ATTRIB_CONFIGURATION[] = "PMI_ATTRIB_CONFIGURATION";
// CPanAttribList of the two fields below, each a std::vector<std::string>
// A node's file properties: a CPanAttribList of (name, text) pairs.
inline constexpr char DOLV_ATTRIB_FILE_PROPERTIES[] = "DOLV_ATTRIB_FILE_PROPERTIES";
inline constexpr char DOLV_ATTRIB_HYPERLINK[] = "DOLV_ATTRIB_HYPERLINK";
inline constexpr char DOLV_ATTRIB_FIELD_TARGETS[] = "DOLV_ATTRIB_FIELD_TARGETS";
inline constexpr char DOLV_ATTRIB_FIELD_DESCRIPTIONS[] = "DOLV_ATTRIB_FIELD_DESCRIPTIONS";

// Document-wide attributes (IPanGlobalAttributeInfo, viewcore/globalattrib.h).
// bool: false when the document must not be kept as a streaming metafile
inline constexpr char METAFILE_CACHING[] = "METAFILE_CACHING";
