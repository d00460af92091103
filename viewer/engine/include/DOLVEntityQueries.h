// Request records of the entity and 3D model queries of the engine-control
// wrapper (CDOLVControl): entity references as identifier and engine handle,
// results copied back, entity lists as caller-owned movable global memory
// arrays of DOLV_EntityItem (freed by the caller with GlobalFree; a count
// of 0 comes with a null handle).
#pragma once

#include <cstddef>
#include <cstdint>

#include <windows.h>

#include <ctlbase/panmodel.h>
#include <ctlbase/panquery.h>
#include <viewcore/panview.h>

struct DOLV_EntityItem {
  uint32_t nId;
  const void* hEntity;
};

// GetEntityBBox: flag bit 1 asks for the oriented box.
#define DOLV_BBOX_ORIENTED 0x2
struct DOLV_BBoxRequest {
  uint32_t nId;
  const void* hEntity;
  uint32_t dwFlags;
  uint32_t nUnused;
  union {
    tagPAN_Rect range;            // low and high corner
    CPanOrientedRange oriented;   // five points
  };
};

// GetEntityInfo1: the engine's two words.
struct DOLV_EntityInfoRequest {
  uint32_t nId;
  const void* hEntity;
  int32_t nWord1;
  int32_t nWord2;
};

struct DOLV_EntityListRequest {
  uint32_t nId;
  const void* hEntity;
  uint32_t dwFlags;   // bit 0: set by GetEntityListFlagged
  int32_t nParam;
  int32_t nCount;     // result
  HGLOBAL hList;      // result: nCount DOLV_EntityItem
};

// GetParentNode: the node, the mode and kind words, and the answer pair
// (parent id and second word, both 0 when there is no parent).
struct DOLV_ParentNodeRequest {
  uint32_t nId;
  uint32_t nData;
  int32_t nMode;
  int32_t nKind;
  uint32_t nParentId;   // result
  uint32_t nParentData; // result
};

struct DOLV_RelatedRequest {
  uint32_t nId;
  const void* hEntity;
  int32_t nParam;
  const void* pParam;
  uint32_t nResultId;       // result, unchanged when there is none
  const void* hResult;
};

struct DOLV_EntityPointsRequest {
  uint32_t nId;
  const void* hEntity;
  int32_t nValue;
  tagPAN_Point points[3];
};

struct DOLV_MassPropsRequest {
  int32_t nCount;
  const DOLV_EntityItem* pEntities;
  int32_t nMode;
  double dParam1;
  int32_t nValue1;
  int32_t nValue2;
  double dParam2;
  // Results.
  double dValues[4];           // volume, area, mass, density
  tagPAN_Point points[2];      // centroid, centroid of the area
  tagPAN_Point axes[3];        // principal axes
  double matrix[3][3];         // inertia about the centroid
  int32_t nStatus;
};

// GetMassProps: the mass-property request of the 3D tools. nRequested are
// PAN_MASSPROP_* flags; a negative density goes (negated) to every part,
// a positive one to the parts without their own, in (mass unit, length
// unit). The answers follow, with the inertia tensor about the origin
// (positive product integrals off the diagonal) and the computed flags.
struct MassPropsRequest {
  uint32_t nCount;
  const PanNodeRef* pNodes;
  uint32_t nRequested;
  double dDensity;
  int32_t nDensityMassUnit;
  int32_t nDensityLengthUnit;
  double dAccuracy;
  double dMass;
  double dLength;
  double dVolume;
  double dArea;
  double gravity[3];
  double moments[3];
  double axes[3][3];
  double tensor[3][3];
  uint32_t nComputed;
};

struct DOLV_DistanceItem {
  uint32_t nId;
  const void* hEntity;
  int32_t nValue;
};

struct DOLV_MinDistanceRequest {
  const DOLV_DistanceItem* pFirst;
  int32_t nFirst;
  const DOLV_DistanceItem* pSecond;
  int32_t nSecond;
  int32_t nMode;               // in: the mode; out: the result code
  DOLV_DistanceItem nearestFirst;
  DOLV_DistanceItem nearestSecond;
  tagPAN_Point pointFirst;
  tagPAN_Point pointSecond;
  double dDistance;
};

struct DOLV_HealRequest {
  int32_t nValue1;
  int32_t nValue2;
  HGLOBAL hEntities;           // DOLV_EntityItem, input
  int32_t nEntities;
  HGLOBAL hResult;             // result entity array
  int32_t nResult;
  double dResults[10];
  int32_t nParam[3];
};

// HealGeometry: a check (PAN_HEALREQ_CHECK) or heal pass over the parts of
// hParts (PanNodeRef entries; none: the whole model). The found entities
// come back in hFound (PanNodeRef entries, the caller frees it; null when
// none), ordered as the counts: nCounts[0] vertices, [1] and [2] edges,
// [3] and [4] (none here), [5] faces; the counts stay 0 when nothing was
// found. A nonzero answer of the progress callback stops the pass.
#define PAN_HEALREQ_BASE 0x7
#define PAN_HEALREQ_CHECK 0x40
struct PAN_CtlHealRequest {
  uint32_t dwMode;
  uint32_t dwKinds;          // PAN_HEALCHECK_*
  HGLOBAL hParts;
  int32_t nParts;
  HGLOBAL hFound;            // out
  int32_t nFound;            // out
  int32_t nCounts[20];       // out
  const char* pszOutput;     // report file, or null
  PAN_HealProgressProc pfnProgress;
  void* pContext;
};
static_assert(offsetof(PAN_CtlHealRequest, hParts) == 8 && offsetof(PAN_CtlHealRequest, hFound) == 24 &&
              offsetof(PAN_CtlHealRequest, nCounts) == 36 && offsetof(PAN_CtlHealRequest, pszOutput) == 120);

// GetDisplayItems: the planes of a node (nId; 0 the whole model) as a
// global array of nItems PAN_CtlDisplayItem (72 bytes each); with bSubtree
// those below it too; with bOwners the node of each in hEntities
// (DOLV_EntityItem).
struct DOLV_DisplayItemsRequest {
  uint32_t nId;
  int32_t bSubtree;
  int32_t nItems;        // result
  HGLOBAL hItems;        // result
  int32_t bOwners;
  int32_t nEntities;     // result
  HGLOBAL hEntities;     // result
};
