// The show-entity request of PAN_CTLM_SHOWENTITY with w 1: one entity
// reference and what to do with it.
#pragma once

#include <cstdint>

// Action codes of PAN_CtlShowEntityRequest::nAction.
#define PAN_SHOW_HIGHLIGHT 1
#define PAN_SHOW_UNHIGHLIGHT 2
#define PAN_SHOW_CLEARALL 3
#define PAN_SHOW_REMOVE 6  // the entity (a model: its root) leaves the document

struct PAN_CtlShowEntityRequest {
  int32_t nID;         // 0 entity identifier
  int32_t nHandle;     // 4 engine handle (0: the document's own entities)
  int32_t nPage;       // 8 the page (0: the current one)
  int16_t nAction;     // 12 PAN_SHOW_*
  int16_t nReserved;
  int32_t nValues[4];  // 16 style, entity class, class parameter, colour
};
static_assert(sizeof(PAN_CtlShowEntityRequest) == 32);
