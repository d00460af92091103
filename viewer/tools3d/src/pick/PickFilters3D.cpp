// The model-wide vertex, edge and arc-edge highlights of the picking tools.
#include "PickFilters3D.h"

#include <DOLVControl.h>
#include <DOLVException.h>
#include <ctlbase/panshow.h>
#include <profileutils.h>

void C3DPickFilters::Send(int filter, int action) {
  CDOLVControl* control = m_pView ? m_pView->GetViewControl() : nullptr;
  if (!control || !control->GetSafeHwnd()) return;
  // The whole model's vertices (topology 64), edges or circular edges (32).
  PAN_CtlShowEntityRequest request{};
  request.nAction = int16_t(action);
  request.nValues[0] = 2;
  request.nValues[1] = filter == kVertices ? 64 : 32;
  request.nValues[2] = filter == kArcEdges ? 30 : 0;
  request.nValues[3] =
      int32_t(CProfileUtils::GetProfileIntA("Options", filter == kVertices ? "VERTICESCOLOR" : "EDGESCOLOR", 255));
  // The highlights only guide the pick: an engine that cannot show one
  // leaves the tool working.
  IgnoreDOLVError([&] { control->ShowEntity(request); });
}

void C3DPickFilters::Show(int filter, bool show) {
  State& f = m_state[filter];
  if (show) {
    if (f.on && f.shown) return;
    Send(filter, f.on ? 4 : 1);
    f.on = f.shown = true;
  } else if (f.on && f.shown) {
    Send(filter, 5);
    f.shown = false;
  }
}

void C3DPickFilters::ShowOnly(bool vertices, bool edges, bool arcEdges) {
  const bool show[3] = {vertices, edges, arcEdges};
  for (int i = 0; i < 3; ++i) Show(i, show[i]);
}

void C3DPickFilters::RemoveAll() {
  for (int i = 0; i < 3; ++i) {
    if (m_state[i].on) Send(i, 2);
    m_state[i] = {};
  }
}
