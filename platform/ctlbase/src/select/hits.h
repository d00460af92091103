// Hit requests and highlights on the 2D entities a window shows, for plain
// drawings and documents (ECAD boards answer their own): the entities a box
// crosses or holds, the snap hits near a point, and highlights by the
// references a box hit hands out.
#pragma once

#include <cstdint>

#include "../engine.h"

namespace ctlbase {

// The reference a box hit gives for an entity: for an entity of a drawing
// read back by position (DWG before release 13, DXF, DGN) the position in
// the low word and the sign bit set in the high word, else the drawing's
// handle; the engine's identifier for an entity that came from no drawing.
uint64_t HitReference(EngineWindow* w, const Entity& e);

// Answers PAN_CTLM_GETHITS with w 0 (a PAN_CtlBoxHits request; the answer
// is the error code, 0 on success) and w 2 on documents without an ECAD
// model, and PAN_CTLM_SHOWENTITY with w 0 (one PAN_CtlShowEntity, or l 0 to
// end every highlight) and w = minus a count (that many entries, each
// highlighted). False when the message is none of these.
bool HandleDrawingHitMessage(EngineWindow* w, UINT msg, WPARAM wp, LPARAM lp, LRESULT& result, int& error);

}  // namespace ctlbase
