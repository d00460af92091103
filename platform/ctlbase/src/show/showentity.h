// Show-entity requests of the engine windows.
#pragma once

#include <windows.h>

namespace ctlbase {

struct EngineWindow;

// PAN_CTLM_SHOWENTITY: the PAN_ERR_ code of the request.
int ShowEntity(EngineWindow* w, WPARAM wp, const void* request);

}  // namespace ctlbase
