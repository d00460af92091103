// Copying the selection or the view to the clipboard (PAN_CTLM_COPY) and the
// formats a copy offers (PAN_CTLM_GETCLPBRDFMTS).
#pragma once

#include <vector>

#include "../engine.h"

namespace ctlbase {

// The clipboard formats a copy can make while a document is shown.
std::vector<UINT> CopyFormats(EngineWindow* w);
// Puts the formats asked for (PAN_COPY_* bits) on the clipboard, replacing
// what it held; the error code.
int CopyToClipboard(EngineWindow* w, DWORD what);

}  // namespace ctlbase
