// Hit tests and the selection of a window's 2D entities: picks by mouse,
// selection requests, and the text of a selection for the clipboard.
#pragma once

#include <string>
#include <vector>

#include "../engine.h"

namespace ctlbase {

// Pixels around the pointer within which a click hits an entity.
constexpr double kPickTolerance = 3;

// Whether the entity is drawn: not hidden, not a stand-in, and on a layer
// that is on and thawed.
bool EntityShown(const Entity& e, const std::vector<Layer>* layers);
// How far the point is from the entity (0 inside a filled area, a text's
// box or an image), in world units.
double EntityDistance(const Entity& e, const CPanPoint& p);
// The corners of a text's box or an image's parallelogram, in order; empty
// for other entities.
std::vector<CPanPoint> EntityCorners(const Entity& e);
// Whether the point lies inside the points taken as one ring, or as the
// rings of these point counts, by the even-odd rule.
bool InsideRings(const CPanPoint& p, const std::vector<CPanPoint>& pts, const std::vector<uint32_t>& rings);

// The topmost visible entity of the shown list within tolerance device
// pixels of the client point (null: none).
const Entity* HitTest(EngineWindow* w, POINT client, double tolerance = kPickTolerance);

// The selected entities (identifiers), as long as the window still shows
// the document, page and block they were selected on; empty otherwise.
const std::vector<uint32_t>& Selection(EngineWindow* w);
// Replaces the selection (add false) or adds to it; adding an entity that
// is selected already takes it out again when toggle is set.
void Select(EngineWindow* w, const Entity& e, bool add, bool toggle = false);
void ClearSelection(EngineWindow* w);

// A click of the left button with the select action: hits select (shift or
// control add to the selection), a miss clears it; then PAN_CTLN_PICKDONE.
void PickAt(EngineWindow* w, POINT client, UINT keys);

// Answers the selection messages (PAN_CTLM_GETNUMSELS, GETSELS, SETSEL,
// SETSELCARET, CLEARSELS, SELECTENTITY); returns the error code.
int AnswerSelection(EngineWindow* w, UINT msg, WPARAM wp, LPARAM lp, LRESULT& result);

// One line per selected entity (the whole page's texts without a
// selection): its kind and its text or attributes, for the clipboard.
std::string SelectionText(EngineWindow* w);

}  // namespace ctlbase
