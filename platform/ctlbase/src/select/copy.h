// Copying the selection or the view to the clipboard (PAN_CTLM_COPY) and the
// formats a copy offers (PAN_CTLM_GETCLPBRDFMTS).
#pragma once

#include <vector>

#include "../engine.h"

namespace ctlbase {

// CF_TEXT, CF_ENHMETAFILE and CF_DIB while a document is shown.
std::vector<UINT> CopyFormats(EngineWindow* w);
// Puts one format (0: all of them) on the clipboard; the error code.
int CopyToClipboard(EngineWindow* w, UINT format);

}  // namespace ctlbase
