// Type names of the nodes of a 3D model tree, as the engine reports them.
#pragma once

inline constexpr char DOLV3D_ENTITY_TYPE_PAGE[] = "DOLV3D_ENTITY_TYPE_PAGE";
inline constexpr char DOLV3D_ENTITY_TYPE_ASSEMBLY[] = "DOLV3D_ENTITY_TYPE_ASSEMBLY";
inline constexpr char DOLV3D_ENTITY_TYPE_PART[] = "DOLV3D_ENTITY_TYPE_PART";
inline constexpr char DOLV3D_ENTITY_TYPE_BODY[] = "DOLV3D_ENTITY_TYPE_BODY";
inline constexpr char DOLV3D_ENTITY_TYPE_FACE[] = "DOLV3D_ENTITY_TYPE_FACE";
inline constexpr char DOLV3D_ENTITY_TYPE_EDGE[] = "DOLV3D_ENTITY_TYPE_EDGE";
inline constexpr char DOLV3D_ENTITY_TYPE_VERTEX[] = "DOLV3D_ENTITY_TYPE_VERTEX";
inline constexpr char DOLV3D_ENTITY_TYPE_WIRE[] = "DOLV3D_ENTITY_TYPE_WIRE";
inline constexpr char DOLV3D_ENTITY_TYPE_PMI_PREFIX[] = "DOLV3D_ENTITY_TYPE_PMI_";
