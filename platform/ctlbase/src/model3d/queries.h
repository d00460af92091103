// The engine's answers to the entity and 3D model messages.
#pragma once

#include <windows.h>

#include "ctlbase/document.h"

namespace ctlbase::model3d {

// Answers msg when it is one of the entity and model queries (false
// otherwise). doc is the window's document (null: none), page its current
// page (for the entities of 2D documents). A heal request replaces the
// document's model with the mended copy.
bool HandleModelMessage(Document* doc, const Page* page, UINT msg, WPARAM w, LPARAM l, LRESULT& result, int& error);

}  // namespace ctlbase::model3d
