// Show-entity requests (PAN_CTLM_SHOWENTITY): the action codes and the
// caller's record, which the engine-control wrapper turns into the engine's
// PAN_CtlShowEntityRef (ctlbase/panmodel.h) and sends with w 1.
#pragma once

#include <cstdint>

// Action codes.
#define PAN_SHOW_HIGHLIGHT 1    // shown in the colour of nValues[3] (-1: the engine's)
#define PAN_SHOW_UNHIGHLIGHT 2
#define PAN_SHOW_CLEARALL 3     // every highlight of the window ends
#define PAN_SHOW_REMOVE 6       // the entity (a model: its root) leaves the document

struct PAN_CtlShowEntityRequest {
  int32_t nID;             // entity identifier
  const void* hEntity;     // engine handle (null: by identifier)
  int32_t nPage;           // the page (0: the current one)
  int16_t nAction;         // PAN_SHOW_*
  int16_t nReserved;
  int32_t nValues[4];      // style, entity class, class parameter, colour
};
