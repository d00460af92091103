// The engine's answers to the model-tree, section-plane, node-transform,
// entity-data and show requests of a window.
#pragma once

#include <windows.h>

#include "ctlbase/document.h"

namespace ctlbase {
struct EngineWindow;
}

namespace ctlbase::model3d {

// Answers msg when it is one of these requests (false otherwise).
bool HandleModelViewMessage(EngineWindow* w, UINT msg, WPARAM wp, LPARAM lp, LRESULT& result, int& error);
// After an entity or model query: a mended model is drawn and announced.
void AfterModelMessage(EngineWindow* w, UINT msg, int error);
// The document's model made its own (copied when other documents share
// it) before it changes; node ids stay, handles are new after a copy.
Model& OwnModel(Document& doc);
// The window's model page drawn anew after its model changed.
void RedrawModel(EngineWindow* w);
// Kilograms per cubic model unit of a density value (mass per volume in
// its own units) for a model in the document's length unit.
double DensityInModelUnits(const Model& model, double value, int engineLength, int engineMass);

}  // namespace ctlbase::model3d
