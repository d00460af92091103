// Engine-control wrapper: the show-entity request.
#include <DOLVControl.h>
#include <ctlbase/panmodel.h>

void CDOLVControl::ShowEntity(const PAN_CtlShowEntityRequest& request) {
  // The caller's identifier and handle become the engine's entity reference.
  PAN_CtlShowEntityRef engine;
  engine.entity = PAN_EntityRef(static_cast<unsigned long>(uint32_t(request.nID)), request.hEntity);
  engine.nPage = request.nPage;
  engine.nAction = request.nAction;
  for (int i = 0; i < 4; ++i) engine.nValues[i] = request.nValues[i];
  Request(PAN_CTLM_SHOWENTITY, 1, &engine);
}
