// Keys of the engine's typed attributes (PAN_CTLM_GETATTRIBUTE and
// PAN_CTLM_SETATTRIBUTE).
#pragma once

inline constexpr char DOLV_ATTRIB_MESH_RESOLUTION[] = "DOLV_ATTRIB_MESH_RESOLUTION";
inline constexpr char DOLV_ATTRIB_AXES_CONFIGURATION[] = "DOLV_ATTRIB_AXES_CONFIGURATION";
