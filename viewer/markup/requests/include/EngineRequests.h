// Requests sent straight to an engine control's window, without the control
// wrapper (so no error check follows them): the model tree, loading a
// design, the current page, showing an entity and an entity's box.
#pragma once

#include <windows.h>

#include <ctlbase/pandesign.h>

#include <cstddef>
#include <cstdint>

class CPanTreeInfo;

// Input of SendShowEntityRequest (32 bytes).
struct ShowEntityRequest {
  int32_t nId;         // 0 entity id
  int32_t nRef2;       // 4 second word of the entity reference
  int32_t nPage;       // 8
  int16_t nAction;     // 12
  int16_t nReserved;   // 14
  int32_t nValues[4];  // 16 handed on unchanged
};
static_assert(sizeof(ShowEntityRequest) == 32);
static_assert(offsetof(ShowEntityRequest, nValues) == 16);

// In and out of QueryEntityBBox (64 bytes).
struct EntityBoxRecord {
  int32_t nId;       // 0
  int32_t nRef2;     // 4
  int32_t nValue;    // 8 handed to the engine's box request
  int32_t nReserved; // 12
  double min[3];     // 16 out
  double max[3];     // 40 out
};
static_assert(sizeof(EntityBoxRecord) == 64);
static_assert(offsetof(EntityBoxRecord, min) == 16 && offsetof(EntityBoxRecord, max) == 40);

// The design load record (PAN_CtlImportFile); its meaning is the engine's.
using DesignLoadRecord = PAN_CtlImportFile;

// Message 1120 (w 0) for the whole model tree; nodes, when given, receives
// the node references. The engine's answer.
LRESULT RequestModelTreeInfo(HWND control, CPanTreeInfo* info, void* nodes);
// Message 1138 (w 0) with the record; 0 means success.
LRESULT SendLoadDesignRequest(HWND control, const DesignLoadRecord& record);
// The page shown: 1 for a handle that is not a window (nothing is sent) and
// for an answer whose low 16 bits are 0.
int GetControlPage(HWND control);
// PAN_CTLM_SHOWENTITY with w 1 and the engine's request built from this one.
void SendShowEntityRequest(HWND control, const ShowEntityRequest& request);
// PAN_CTLM_GETENTITYINFO sub-code 2: the record's corners are overwritten
// with the range the engine gives (its initial values when it gives none).
void QueryEntityBBox(HWND control, EntityBoxRecord& record);
