// Printing a document page: margins checked against the printer, the page
// laid out on sheets at a scale or fitted, and the sheets printed with their
// header and footer texts.
#pragma once

#include "../engine.h"
#include "ctlbase/panprint.h"

namespace ctlbase {

// PAN_CTLM_VALIDATEMARGINS, PAN_CTLM_PRINTPREVIEW (page 0: current) and
// PAN_CTLM_PRINT; each returns the error code.
int ValidateMargins(EngineWindow* w, PAN_CtlPrintOptions& options);
int LayOutSheets(EngineWindow* w, int page, PAN_CtlPrintOptions& options);
int PrintPage(EngineWindow* w, int page, PAN_CtlPrintOptions& options);

}  // namespace ctlbase
